#include "menu/compatta.h"
#include "platform/archive.h"
#include "platform/archiverelations.h"
#include "platform/lockfile.h"
#include "testsupport/archiviodanneggiato.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

using namespace kv;

namespace {

class RiparazioneRicca : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.PercorsoArchivi = dir.path();
        p.PercorsoProgrammi = QStringLiteral(KV_PROGRAM_DIR);
        p.NomeArchivio = dir.path() + kArchivio;
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), dir.path() + kModello);
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), p.NomeArchivio);
        QFile::setPermissions(p.NomeArchivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        test::riempiArchivioRicco(p.NomeArchivio);
        prima = test::istantanea(p.NomeArchivio);
    }
    void scrivi(const QByteArray &contenuto)
    {
        for (const QString &f : QDir(dir.path()).entryList({"SKVPORTA_*"}, QDir::Files))
            QFile::remove(dir.filePath(f));
        QFile f(p.NomeArchivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
    }
    QByteArray contenuto(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    Percorsi p;
    test::Istantanea prima;
};

// Each damage in turn: every row that lay on no damaged page comes back as
// it was, none is changed or invented, the damaged file is kept, and the
// message counts the rows lost and names the returns left incomplete.
TEST_F(RiparazioneRicca, EveryReadableRowComesBackAndEveryLossIsNamed)
{
    std::mt19937 caso(82);
    const std::vector<test::Danno> danni = test::danni(prima, caso);
    // The table of rows set apart is named on a page of its own, which is
    // damaged alone.
    EXPECT_EQ(std::count_if(danni.begin(), danni.end(), [](const test::Danno &d) { return d.nome.contains("ORFANE_QUADROLDIP1"); }), 1);
    for (const test::Danno &d : danni) {
        SCOPED_TRACE(d.nome.toStdString());
        scrivi(d.contenuto);
        Riparazione r;
        ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
        EXPECT_EQ(contenuto(r.copiaDanneggiata), d.contenuto) << "the damaged file kept as it was";
        EXPECT_EQ(QDir(dir.path()).entryList({"SKVPORTA_riparazione_*", "*-letto", "*-pagine"}, QDir::Files), QStringList())
            << "no work file left";
        test::verificaRiparazione(prima, d, p.NomeArchivio, dir.path() + kModello, testoRiparazione(r));
        if (d.scartate)
            EXPECT_FALSE(r.resoconto.refused.empty()) << "bytes changed in place are refused, not copied";
        auto db = db::Database::open(p.NomeArchivio, db::OpenMode::ReadOnly);
        // RELEASE back as it was, or 0 where a code table lost rows: the
        // upgrade then runs again.
        const auto release = db->scalar("SELECT RELEASE FROM RELEASE");
        if (r.resoconto.upgradeAgain)
            EXPECT_TRUE(release.isNull() || release.toInt() == 0);
        else
            EXPECT_EQ(release.toInt(), kRilascioArchivio);
        // The office's own code comes back wherever its page was not lost.
        const bool suPaginaPersa = d.pagine.count(prima.foglie.at("TABMIN_SB").front()) > 0;
        EXPECT_EQ(db->scalar("SELECT count(*) FROM TABMIN_SB WHERE cod_tmsb = '51'").toInt(), suPaginaPersa ? 0 : 1);
        // The rows an earlier upgrade set apart come back to their own
        // table, wherever their pages were not lost, with the cover page they
        // lacked made again to be completed.
        bool separatePerse = false;
        for (const qint64 pagina : prima.pagineDellAlbero.at("ORFANE_QUADROLDIP1"))
            separatePerse = separatePerse || d.pagine.count(pagina) > 0;
        if (!separatePerse) {
            EXPECT_EQ(db->scalar("SELECT count(*) FROM QUADROLDIP1 WHERE CODAZI = '009' AND CFP LIKE 'ORF%'").toInt(), 40);
            EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONTESPIZIO WHERE CODAZI = '009' AND FR_3 = 'DA COMPLETARE'").toInt(), 1);
        }
        EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ORFANE%'").toInt(), 0);
        db->close();
    }
}

// The leaf of the cover pages zeroed: every row that hangs on them (payees,
// certifications, linked companies) stays in its own table as it was, each
// cover page is made again from its rows' key, named "DA COMPLETARE" and
// listed to complete, and each return is marked to review.
TEST_F(RiparazioneRicca, ACoverPageLeafLostLeavesEveryChildInItsTableAndTheCoverPagesMadeAgain)
{
    const std::vector<qint64> &foglie = prima.foglie.at("FRONTESPIZIO");
    ASSERT_EQ(foglie.size(), 1u);
    test::Danno d{QStringLiteral("foglia di FRONTESPIZIO"), prima.file, {foglie.front()}};
    d.contenuto.replace((foglie.front() - 1) * prima.pagina, prima.pagina, QByteArray(int(prima.pagina), '\0'));
    scrivi(d.contenuto);
    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
    const QString messaggio = testoRiparazione(r);
    test::verificaRiparazione(prima, d, p.NomeArchivio, dir.path() + kModello, messaggio);
    auto db = db::Database::open(p.NomeArchivio, db::OpenMode::ReadOnly);
    for (const char *t : {"ANAGSOSTITUTI", "PERCETTORI", "PERCPARCELLE", "QUADROLDIP1", "QUADROLAUT"}) {
        SCOPED_TRACE(t);
        const std::map<qint64, QString> ora = test::righeDi(*db, QString::fromLatin1(t));
        ASSERT_GT(prima.righe.at(t).size(), 0u);
        for (const auto &[rowid, testo] : prima.righe.at(t)) {
            const auto o = ora.find(rowid);
            EXPECT_TRUE(o != ora.end() && o->second == testo) << "row " << rowid << " not in its table: " << testo.toStdString();
        }
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ORFANE%'").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM pragma_foreign_key_check").toInt(), 0);
    for (int n = 1; n <= 6; ++n) {
        const QString codazi = QStringLiteral("00%1").arg(n), cfd = QStringLiteral("RSSMRA70A0%1H501%2").arg(n).arg(QChar('A' + n));
        SCOPED_TRACE(cfd.toStdString());
        EXPECT_EQ(db->scalar("SELECT FR_3 FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2", {codazi, cfd}).toText(), "DA COMPLETARE");
        EXPECT_TRUE(messaggio.contains(QStringLiteral("\r- frontespizio: ditta %1, codice fiscale %2\r").arg(codazi, cfd)))
            << messaggio.toStdString();
        EXPECT_TRUE(db::markedForReview(*db, codazi, cfd));
    }
    EXPECT_TRUE(messaggio.contains(QStringLiteral("\"DA COMPLETARE\""))) << messaggio.toStdString();
}

// The provinces' leaf of an archive of the current release lost (FO already
// FC, PR added): the provinces put back from the template are those of that
// release, and stay so once the menu's start has run the upgrade again.
// The template's own (FO, no PR) would come back as provinces the office
// never had, and FO stays beside FC wherever the upgrade's rename meets FC.
TEST_F(RiparazioneRicca, ProvincesCompletedFromTheTemplateAreThoseOfTheArchivesRelease)
{
    std::multiset<std::string> attese;
    for (const auto &[rowid, testo] : prima.righe.at("TABMIN_PROV"))
        attese.insert(testo.toStdString());
    ASSERT_EQ(std::count_if(attese.begin(), attese.end(), [](const std::string &t) { return t.rfind("FC|", 0) == 0; }), 1);
    ASSERT_EQ(std::count_if(attese.begin(), attese.end(), [](const std::string &t) { return t.rfind("FO|", 0) == 0; }), 0);
    auto province = [](db::Database &db) {
        std::multiset<std::string> ora;
        for (const auto &[rowid, testo] : test::righeDi(db, "TABMIN_PROV"))
            ora.insert(testo.toStdString());
        return ora;
    };
    int completate = 0;
    for (const qint64 foglia : prima.foglie.at("TABMIN_PROV")) {
        SCOPED_TRACE(foglia);
        test::Danno d{QStringLiteral("foglia di TABMIN_PROV"), prima.file, {foglia}};
        d.contenuto.replace((foglia - 1) * prima.pagina, prima.pagina, QByteArray(int(prima.pagina), '\0'));
        scrivi(d.contenuto);
        Riparazione r;
        ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
        for (const db::SalvagedTable &t : r.resoconto.tables)
            completate += t.name == "TABMIN_PROV" && t.fromTemplate > 0;
        {
            auto db = db::Database::open(p.NomeArchivio);
            EXPECT_EQ(province(*db), attese) << "as the repair leaves them";
            AGGIORNARELEASE(*db);
            EXPECT_EQ(province(*db), attese) << "after the upgrade at the next start";
            EXPECT_EQ(db->scalar("SELECT RELEASE FROM RELEASE").toInt(), kRilascioArchivio);
            db->close();
        }
        test::verificaRiparazione(prima, d, p.NomeArchivio, dir.path() + kModello, testoRiparazione(r), true);
    }
    EXPECT_GT(completate, 0) << "no damage had the provinces completed from the template";
}

// Bytes at random in a leaf: a text that is no valid text, an amount that
// is no whole number of cents, are refused and listed with the field.
TEST_F(RiparazioneRicca, ValuesChangedInPlaceAreRefusedAndListed)
{
    const qint64 U = prima.pagina;
    QByteArray b = prima.file;
    const QByteArray importo = QByteArray::fromHex("40d86a2000000000");
    // A leaf past the first ones that holds the amount.
    qint64 foglia = 0;
    for (size_t k = 3; !foglia && k < prima.foglie.at("QUADROLAUT").size(); ++k) {
        const qint64 f = prima.foglie.at("QUADROLAUT")[k], x = b.indexOf(importo, (f - 1) * U);
        if (x > 0 && x < f * U)
            foglia = f;
    }
    ASSERT_GT(foglia, 0);
    // The first stored amount 25000.5 (a big-endian double) of the leaf
    // gets two low bytes changed, 25000.50000000143; a text of the leaf gets
    // a byte no UTF-8 has.
    const qint64 at = b.indexOf(importo, (foglia - 1) * U);
    ASSERT_GT(at, 0);
    ASSERT_LT(at, foglia * U);
    b[at + 7] = char(0x89);
    b[at + 6] = char(0x01);
    const qint64 testo = b.indexOf("PARC", (foglia - 1) * U);
    ASSERT_LT(testo, foglia * U);
    b[testo + 5] = char(0xFF);
    scrivi(b);
    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
    ASSERT_EQ(r.resoconto.refused.size(), 2u);
    const QString messaggio = testoRiparazione(r);
    EXPECT_TRUE(messaggio.contains("numero 201: la casella 4 \"Ammontare lordo corrisposto\" non e' un importo al centesimo (25000.50000000143)"))
        << messaggio.toStdString();
    EXPECT_TRUE(messaggio.contains("numero 218: il codice fiscale del percettore non e' un testo valido")) << messaggio.toStdString();
    EXPECT_FALSE(messaggio.contains("LAUT_") || messaggio.contains("QUADROLAUT") || messaggio.contains("riga 0")) << messaggio.toStdString();
    EXPECT_TRUE(messaggio.contains("non e' un testo valido")) << messaggio.toStdString();
    EXPECT_TRUE(messaggio.contains("- certificazioni di lavoro autonomo: 0 righe perse, 1998 recuperate, 2 scartate")) << messaggio.toStdString();
    test::Danno d{"due valori", b, {foglia}, true};
    test::verificaRiparazione(prima, d, p.NomeArchivio, dir.path() + kModello, messaggio);
}

// Each damage of the file header alone: every row comes back, as from the
// whole file.
TEST_F(RiparazioneRicca, ADamagedHeaderLosesNoRow)
{
    std::mt19937 caso(92);
    for (const test::Danno &d : test::danni(prima, caso)) {
        if (!d.nome.startsWith("intestazione"))
            continue;
        SCOPED_TRACE(d.nome.toStdString());
        scrivi(d.contenuto);
        Riparazione r;
        ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
        const QString messaggio = testoRiparazione(r);
        // No row lost or refused; the rows an earlier release set apart come
        // back with their parents made again, as at any repair.
        EXPECT_FALSE(messaggio.contains("perse") || messaggio.contains("scartate")) << messaggio.toStdString();
        for (const db::SalvagedTable &t : r.resoconto.tables)
            EXPECT_TRUE(t.lost == 0 && !t.lostUnknown && t.refused == 0) << t.name.toStdString();
        std::int64_t recuperate = 0, originali = 0;
        for (const db::SalvagedTable &t : r.resoconto.tables)
            recuperate += t.recovered;
        for (const auto &[tabella, righe] : prima.righe)
            if (!tabella.startsWith("KV_"))
                originali += qint64(righe.size());
        std::cout << d.nome.toStdString() << ": " << recuperate << " righe recuperate di " << originali << "\n";
        test::verificaRiparazione(prima, d, p.NomeArchivio, dir.path() + kModello, messaggio);
    }
}

// A repair that cannot read the damaged file says so in the office's words
// and what to do, leaves the archive as it was, and at the next start says
// it failed before; once it succeeds nothing of that is left.
TEST_F(RiparazioneRicca, AFailedRepairSaysWhyAndThatItFailedBefore)
{
    std::mt19937 caso(3);
    const QByteArray danneggiato = test::danni(prima, caso).front().contenuto;
    scrivi(danneggiato);
    QTemporaryDir programmi;
    {
        // A reading that fails with the engine's own words.
        QFile f(programmi.path() + kProgrammaRiparazione);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho 'KVRIPARA: lettura delle pagine: file is not a database' >&2\nexit 1\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Percorsi guasto = p;
    guasto.PercorsoProgrammi = programmi.path();
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        try {
            compattaArchivio(guasto);
            ADD_FAILURE() << "repaired with a reading that fails";
        } catch (const db::DbError &e) {
            const QString testo = e.description();
            EXPECT_FALSE(testo.contains("not a database")) << testo.toStdString();
            EXPECT_TRUE(testo.contains("La riparazione dell'archivio non e' riuscita")) << testo.toStdString();
            EXPECT_TRUE(testo.contains("Ripristinare una copia di sicurezza")) << testo.toStdString();
            EXPECT_EQ(testo.contains("Non era riuscita gia' il"), volta == 1) << testo.toStdString();
        }
        EXPECT_EQ(contenuto(p.NomeArchivio), danneggiato);
        EXPECT_TRUE(QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*", "SKVPORTA_riparazione_*"}, QDir::Files).isEmpty());
    }
    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
    EXPECT_FALSE(QFile::exists(dir.path() + kFileRiparazioneFallita));
}

// A run killed after giving the damaged file its kept name and before the
// repaired archive took its place: the next repair keeps that one name.
TEST_F(RiparazioneRicca, AKilledRunsNameForTheDamagedFileIsKept)
{
    std::mt19937 caso(4);
    const QByteArray danneggiato = test::danni(prima, caso).front().contenuto;
    scrivi(danneggiato);
    const QString lasciato = nomeDanneggiato(p.NomeArchivio, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    ASSERT_EQ(::link(QFile::encodeName(p.NomeArchivio).constData(), QFile::encodeName(lasciato).constData()), 0);
    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
    EXPECT_EQ(r.copiaDanneggiata, lasciato);
    EXPECT_EQ(QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*"}, QDir::Files), QStringList{QFileInfo(lasciato).fileName()});
    EXPECT_EQ(contenuto(lasciato), danneggiato);
}

// A second workstation repairing at once is told the archive is in use;
// a repair that finds the file already replaced does not repair it again.
TEST_F(RiparazioneRicca, OneRepairAtATime)
{
    std::mt19937 caso(1);
    scrivi(test::danni(prima, caso).front().contenuto);
    const QString altra = db::LockFile::add(p.NomeArchivio); // another handle holds it
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::InUso);
    db::LockFile::remove(p.NomeArchivio, altra);
    EXPECT_TRUE(QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*", "SKVPORTA_riparazione_*"}, QDir::Files).isEmpty());
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::Riparata);
}

// Two workstations answering "Si'" at once: one repairs, the other is told
// the archive is in use (or, come later, finds it sound); never two repairs,
// one damaged file kept, no work file of either left.
TEST_F(RiparazioneRicca, TwoRepairsAtOnceMakeOne)
{
    std::mt19937 caso(2);
    const QByteArray danneggiato = test::danni(prima, caso)[1].contenuto;
    for (int giro = 0; giro < 4; ++giro) {
        SCOPED_TRACE(giro);
        scrivi(danneggiato);
        EsitoCompattazione esiti[2] = {EsitoCompattazione::NessunFile, EsitoCompattazione::NessunFile};
        std::thread altra([&] {
            try {
                esiti[1] = compattaArchivio(p);
            } catch (const db::DbError &e) {
                ADD_FAILURE() << e.code() << " " << e.description().toStdString();
                esiti[1] = EsitoCompattazione::NessunFile;
            }
        });
        try {
            esiti[0] = compattaArchivio(p);
        } catch (const db::DbError &e) {
            ADD_FAILURE() << e.code() << " " << e.description().toStdString();
            esiti[0] = EsitoCompattazione::NessunFile;
        }
        altra.join();
        const int riparate = (esiti[0] == EsitoCompattazione::Riparata) + (esiti[1] == EsitoCompattazione::Riparata);
        EXPECT_EQ(riparate, 1);
        for (EsitoCompattazione e : esiti)
            EXPECT_TRUE(e == EsitoCompattazione::Riparata || e == EsitoCompattazione::InUso || e == EsitoCompattazione::Terminata) << int(e);
        EXPECT_EQ(QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*"}, QDir::Files).size(), 1);
        EXPECT_EQ(QDir(dir.path()).entryList({"SKVPORTA_riparazione_*"}, QDir::Files), QStringList());
        auto db = db::Database::open(p.NomeArchivio, db::OpenMode::ReadOnly);
        EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
        EXPECT_EQ(db->scalar("SELECT count(*) FROM QUADROLAUT").toInt(), 2000);
    }
}

} // namespace
