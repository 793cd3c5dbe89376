#include "menu/compatta.h"
#include "platform/archive.h"
#include "testsupport/gancio.h"
#include "testsupport/secondoprocesso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


#include <functional>
#include <map>
#include <random>
#include <set>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;

namespace {

class CompattaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.PercorsoArchivi = dir.path();
        p.PercorsoProgrammi = QStringLiteral(KV_PROGRAM_DIR);
        p.NomeArchivio = dir.path() + kArchivio;
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), p.NomeArchivio);
        QFile::setPermissions(p.NomeArchivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto db = db::Database::open(p.NomeArchivio);
        db->execute("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', '00000000001', 'DITTA')");
        db->execute("DELETE FROM TABCOMUNI"); // leaves free pages to reclaim
    }
    QByteArray contenuto(const QString &f)
    {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    Percorsi p;
};

TEST_F(CompattaTest, SuccessLeavesTheCompactedArchiveAndTheBackup)
{
    QFile stale(dir.path() + kFileLavoro);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("resto di una compattazione precedente");
    stale.close();
    QFile oldBackup(nomeCopia(p.NomeArchivio));
    ASSERT_TRUE(oldBackup.open(QIODevice::WriteOnly));
    oldBackup.write("copia vecchia");
    oldBackup.close();
    const QByteArray prima = contenuto(p.NomeArchivio);

    ASSERT_EQ(compattaArchivio(p), EsitoCompattazione::Terminata);
    EXPECT_EQ(nomeCopia(p.NomeArchivio), dir.path() + "/SKVPORTA.BAK");
    EXPECT_EQ(contenuto(nomeCopia(p.NomeArchivio)), prima);
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileBlocco));
    EXPECT_LT(QFileInfo(p.NomeArchivio).size(), prima.size());
    auto db = db::Database::open(p.NomeArchivio);
    EXPECT_EQ(db->scalar("SELECT FR_3 FROM FRONTESPIZIO WHERE CODAZI = '001'").toText(), "DITTA");
}

// Rows set apart for want of their parent are the office's too: the
// compacted archive keeps them, with what each lacks.
TEST_F(CompattaTest, TheCompactedArchiveKeepsTheRowsSetApart)
{
    {
        auto db = db::Database::open(p.NomeArchivio);
        db->execute("CREATE TABLE ORFANE_QUADROST AS SELECT *, '' AS KV_MANCA FROM QUADROST WHERE 0");
        for (int i = 0; i < 30; ++i)
            db->execute("INSERT INTO ORFANE_QUADROST (CODAZI, CFD, CFS, SEQ, ST_2, KV_MANCA) VALUES ('009', 'Z', 'Z', ?, ?, 'Dichiarazione')",
                        {i + 1, 100.25 + i});
    }
    ASSERT_EQ(compattaArchivio(p), EsitoCompattazione::Terminata);
    auto db = db::Database::open(p.NomeArchivio, db::OpenMode::ReadOnly);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM ORFANE_QUADROST WHERE KV_MANCA = 'Dichiarazione'").toInt(), 30);
    EXPECT_EQ(db->scalar("SELECT sum(ST_2) FROM ORFANE_QUADROST").toDouble(), 30 * 100.25 + 435);
}

TEST_F(CompattaTest, RefusedWhileTheArchiveIsOpenAndNothingIsTouched)
{
    auto altro = db::Database::open(p.NomeArchivio);
    const QByteArray prima = contenuto(p.NomeArchivio);
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::InUso);
    EXPECT_EQ(contenuto(p.NomeArchivio), prima);
    EXPECT_FALSE(QFile::exists(nomeCopia(p.NomeArchivio)));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
}

// Another tool holding the archive (no line in the lock file) past the
// engine's wait: in use, not a failure, and nothing touched.
TEST_F(CompattaTest, AnotherToolHoldingTheArchiveIsInUse)
{
    // A read-only handle writes no line in the lock file; its open read
    // keeps every writer out until it ends.
    auto altro = db::Database::open(p.NomeArchivio, db::OpenMode::ReadOnly);
    altro->markAsOtherWorkstation();
    altro->execute(QStringLiteral("BEGIN"));
    altro->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const QByteArray prima = contenuto(p.NomeArchivio);
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::InUso);
    EXPECT_EQ(contenuto(p.NomeArchivio), prima);
    EXPECT_FALSE(QFile::exists(nomeCopia(p.NomeArchivio)));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
    altro->execute(QStringLiteral("ROLLBACK"));
}

TEST_F(CompattaTest, LockFileOfAnotherWorkstationStillRefuses)
{
    QFile ldb(dir.path() + kFileBlocco);
    ASSERT_TRUE(ldb.open(QIODevice::WriteOnly));
    ldb.write("altra-postazione 1234 99 1\n");
    ldb.close();
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::InUso);
}

// A repair that cannot make the new archive (no template to make it from)
// leaves the damaged archive where and as it was.
TEST_F(CompattaTest, FailureLeavesTheArchiveInPlace)
{
    QFile::remove(p.NomeArchivio);
    QFile junk(p.NomeArchivio);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'z'));
    junk.close();
    EXPECT_THROW(compattaArchivio(p), db::DbError) << "no template in the folder";
    EXPECT_EQ(contenuto(p.NomeArchivio), QByteArray(8192, 'z'));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
    EXPECT_FALSE(QFile::exists(nomeCopia(p.NomeArchivio)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"SKVPORTA.MDB"});
}

// A compacted copy the engine's whole check finds wrong never takes the
// archive's place: the archive stays as it was, no backup is made and the
// copy goes. The copy's index of cover pages is made to say it keys them
// by another field, a fault that only the whole check tells.
TEST_F(CompattaTest, ACompactedCopyThatFailsItsCheckIsRefused)
{
    const QByteArray prima = contenuto(p.NomeArchivio);
    int indici = 0;
    test::GancioDiProva gancio(dopoLaCopiaCompattata, [&](const QString &copia) {
        auto guasta = db::Database::open(copia, db::OpenMode::Exclusive);
        guasta->execute(QStringLiteral("PRAGMA writable_schema = ON"));
        indici = guasta->execute(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, '(\"CFD\")', '(\"CODAZI\")') "
                                                "WHERE name = 'FRONTESPIZIO__CHIAVECFD'"));
    });
    EXPECT_THROW(compattaArchivio(p), db::DbError);
    EXPECT_EQ(indici, 1);
    EXPECT_EQ(contenuto(p.NomeArchivio), prima);
    EXPECT_FALSE(QFile::exists(nomeCopia(p.NomeArchivio)));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
}

// The compacted archive keeps the old one's permission bits, and its owner
// and group where the process may set them: every account that could store
// before still can.
TEST_F(CompattaTest, TheCompactedArchiveKeepsPermissionsAndOwner)
{
    struct Caso {
        mode_t modo;
        bool altroProprietario;
    };
    const Caso casi[] = {{0666, false}, {0660, false}, {0640, true}};
    const QByteArray a = QFile::encodeName(p.NomeArchivio);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.modo);
        struct stat prima;
        ASSERT_EQ(::chmod(a.constData(), c.modo), 0);
        if (c.altroProprietario && ::geteuid() == 0) {
            ASSERT_EQ(::chown(a.constData(), 4321, 4322), 0);
        }
        ASSERT_EQ(::stat(a.constData(), &prima), 0);
        ASSERT_EQ(compattaArchivio(p), EsitoCompattazione::Terminata);
        struct stat dopo;
        ASSERT_EQ(::stat(a.constData(), &dopo), 0);
        EXPECT_NE(dopo.st_ino, prima.st_ino) << "compacted";
        EXPECT_EQ(dopo.st_mode & 07777, c.modo);
        EXPECT_EQ(dopo.st_uid, prima.st_uid);
        EXPECT_EQ(dopo.st_gid, prima.st_gid);
    }
}

QList<int> numeriScritti(const QString &file)
{
    QFile f(file);
    QList<int> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (!riga.isEmpty())
            out << riga.toInt();
    return out;
}

std::set<int> numeriIn(const QString &archivio)
{
    std::set<int> out;
    auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
    auto c = db->openCursor("SELECT N FROM RIGHEPROVA");
    while (c->next())
        out.insert(int(c->field(0).toInt()));
    return out;
}

// Another workstation, as a second process: starts, stores one numbered row,
// ends, and again, until told to stop; it notes each number once stored.
TEST(SecondaPostazione, MemorizzaUnaRigaAllaVolta)
{
    const QString archivio = qEnvironmentVariable("KV_PROVA_ARCHIVIO");
    if (archivio.isEmpty())
        GTEST_SKIP() << "runs only as the second process of the compaction race";
    QFile note(qEnvironmentVariable("KV_PROVA_NOTE"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    const QString fine = qEnvironmentVariable("KV_PROVA_FINE");
    int n = 1;
    while (!QFile::exists(fine)) {
        try {
            auto db = db::Database::open(archivio);
            db->execute("INSERT INTO RIGHEPROVA (N) VALUES (?)", {n});
            db->close();
            note.write(QByteArray::number(n) + "\n");
            ++n;
        } catch (const db::DbError &) {
            // Refused or kept waiting too long by the compaction: again.
        }
        // Room between two starts, for the compaction to find the lock
        // file gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Compaction while another process keeps storing rows: every row it stored
// is in the compacted archive, none only in the backup.
TEST_F(CompattaTest, NoRowIsLostWhileAnotherProcessStores)
{
    {
        auto db = db::Database::open(p.NomeArchivio);
        db::Transaction t(*db);
        db->execute("CREATE TABLE RIGHEPROVA (N INTEGER)");
        // Some bulk, so that each copy takes a while.
        db->execute("CREATE TABLE ZAVORRA (T TEXT)");
        for (int i = 0; i < 4000; ++i)
            db->execute("INSERT INTO ZAVORRA (T) VALUES (?)", {QString(500, QChar('a' + i % 26))});
        t.commit();
    }
    const QString note = dir.filePath("note.txt"), fine = dir.filePath("fine");
    test::SecondoProcesso altro(QStringLiteral("SecondaPostazione.MemorizzaUnaRigaAllaVolta"),
                                {"KV_PROVA_ARCHIVIO=" + p.NomeArchivio, "KV_PROVA_NOTE=" + note, "KV_PROVA_FINE=" + fine});
    ASSERT_TRUE(altro.avviato());
    ASSERT_TRUE(test::attendiChe([&] { return numeriScritti(note).size() >= 3; }, 120));
    int compattazioni = 0, rifiutate = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (compattazioni < 5 && std::chrono::steady_clock::now() < limite) {
        try {
            if (compattaArchivio(p) == EsitoCompattazione::Terminata)
                ++compattazioni;
            else
                ++rifiutate;
        } catch (const db::DbError &) {
            ++rifiutate; // somebody opened it right then
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    QFile(fine).open(QIODevice::WriteOnly);
    ASSERT_TRUE(altro.attendi(120));
    ASSERT_GE(compattazioni, 1) << rifiutate << " refused";

    const QList<int> scritti = numeriScritti(note);
    const std::set<int> archivio = numeriIn(p.NomeArchivio), copia = numeriIn(nomeCopia(p.NomeArchivio));
    for (int n : scritti)
        EXPECT_TRUE(archivio.count(n)) << "row " << n << " lost";
    for (int n : copia)
        EXPECT_TRUE(archivio.count(n)) << "row " << n << " only in the backup";
    EXPECT_EQ(archivio.size(), size_t(scritti.size()));
}

// The rows of a table as texts, keyed by their rowid.
std::map<qint64, QString> righe(db::Database &db, const QString &tabella)
{
    std::map<qint64, QString> out;
    const int n = int(db.tableInfo(tabella).columns.size());
    auto c = db.openCursor(QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(tabella));
    while (c->next()) {
        QStringList campi;
        for (int i = 1; i <= n; ++i)
            campi << c->field(i).toText();
        out[c->field(0).toInt()] = campi.join(QLatin1Char('|'));
    }
    return out;
}

class RiparazioneTest : public CompattaTest {
protected:
    void SetUp() override
    {
        CompattaTest::SetUp();
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), dir.path() + kModello);
        auto db = db::Database::open(p.NomeArchivio);
        db::Transaction t(*db);
        for (int i = 0; i < 3000; ++i)
            db->execute("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_5) VALUES ('001', ?, ?, ?)",
                        {QString("CFP%1").arg(i, 13, 10, QChar('0')), QString("COGNOME %1").arg(i), QString("VIA %1").arg(i * 7)});
        for (int i = 0; i < 400; ++i)
            db->execute("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES (?, ?)",
                        {QString("PARC%1").arg(i, 12, 10, QChar('0')), QString("STUDIO %1").arg(i)});
        db->execute("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('002', '00000000002', 'ALTRA')");
        t.commit();
        for (const QString tabella : {"PERCETTORI", "PERCPARCELLE", "FRONTESPIZIO", "TABCOMUNI", "TABMIN_PROV"})
            prima[tabella] = righe(*db, tabella);
        pagina = db->scalar("PRAGMA page_size").toInt();
        // Leaf pages of the payees' table, as the engine lists them.
        auto c = db->openCursor("SELECT pageno FROM dbstat WHERE name = 'PERCETTORI' AND pagetype = 'leaf' ORDER BY pageno");
        while (c->next())
            fogliePercettori << c->field(0).toInt();
    }
    void rovina(qint64 numeroPagina)
    {
        QFile f(p.NomeArchivio);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((numeroPagina - 1) * pagina));
        f.write(QByteArray(int(pagina), char(0xA5)));
    }
    std::map<QString, std::map<qint64, QString>> prima;
    qint64 pagina = 0;
    QList<qint64> fogliePercettori;
};

// One page of one table unreadable: that table gets back every row but
// those of the page, every other table comes back whole, the damaged file
// is kept beside under a dated name, and the message names the table.
TEST_F(RiparazioneTest, OneDamagedPageCostsOnlyItsRows)
{
    ASSERT_GT(fogliePercettori.size(), 10);
    rovina(fogliePercettori[fogliePercettori.size() / 2]);
    const QByteArray danneggiato = contenuto(p.NomeArchivio);

    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
    EXPECT_TRUE(r.copiaDanneggiata.startsWith(dir.path() + "/SKVPORTA_danneggiato_")) << r.copiaDanneggiata.toStdString();
    EXPECT_TRUE(r.copiaDanneggiata.endsWith(".MDB"));
    EXPECT_EQ(contenuto(r.copiaDanneggiata), danneggiato) << "the damaged file kept as it was";
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));

    auto db = db::Database::open(p.NomeArchivio);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
    for (const QString intera : {"PERCPARCELLE", "FRONTESPIZIO", "TABCOMUNI", "TABMIN_PROV"})
        EXPECT_EQ(righe(*db, intera), prima[intera]) << intera.toStdString();
    const auto percettori = righe(*db, "PERCETTORI");
    const size_t persi = prima["PERCETTORI"].size() - percettori.size();
    EXPECT_GT(persi, 0u);
    EXPECT_LT(persi, 200u) << "only the rows of one page";
    for (const auto &[rowid, riga] : percettori)
        EXPECT_EQ(prima["PERCETTORI"][rowid], riga) << rowid;
    // The rows lost are those in one run of rowids: the page's.
    std::vector<qint64> mancanti;
    for (const auto &[rowid, riga] : prima["PERCETTORI"])
        if (!percettori.count(rowid))
            mancanti.push_back(rowid);
    EXPECT_EQ(qint64(mancanti.back() - mancanti.front() + 1), qint64(mancanti.size()));

    const auto guaste = r.resoconto.damaged();
    ASSERT_EQ(guaste.size(), 1u);
    EXPECT_EQ(guaste[0].name, "PERCETTORI");
    EXPECT_EQ(guaste[0].lost, qint64(persi));
    EXPECT_EQ(guaste[0].recovered, qint64(percettori.size()));
    const QString testo = testoRiparazione(r);
    EXPECT_TRUE(testo.contains(r.copiaDanneggiata));
    EXPECT_TRUE(testo.contains(QString("- percettori: %1 righe perse, %2 recuperate").arg(persi).arg(percettori.size())))
        << testo.toStdString();
    EXPECT_FALSE(testo.contains("PERCPARCELLE"));
}

// Damage of any extent: every row that comes back is the row the archive
// held, under its rowid, and each table's recovered and lost rows add up to
// what it held (unless the count itself cannot be read).
TEST_F(RiparazioneTest, WhatComesBackIsTrueAndAddsUp)
{
    const QByteArray intero = contenuto(p.NomeArchivio);
    std::mt19937 caso(59);
    struct Danno {
        const char *nome;
        std::function<QByteArray()> fai;
    };
    const Danno danni[] = {
        {"troncato a meta'", [&] { return intero.left(intero.size() / 2); }},
        {"troncato a tre quarti", [&] { return intero.left(intero.size() * 3 / 4 + 100); }},
        {"pagine a caso", [&] {
             QByteArray b = intero;
             for (int k = 0; k < 6; ++k) {
                 const qint64 pg = 2 + qint64(caso() % quint32(b.size() / pagina - 2));
                 for (qint64 i = 0; i < pagina; ++i)
                     b[(pg - 1) * pagina + i] = char(caso());
             }
             return b;
         }},
        {"tre foglie dei percettori", [&] {
             QByteArray b = intero;
             for (int k : {1, 5, 9})
                 b.replace((fogliePercettori[k] - 1) * pagina, pagina, QByteArray(int(pagina), '\0'));
             return b;
         }},
    };
    for (const Danno &d : danni) {
        SCOPED_TRACE(d.nome);
        for (const QString &f : QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*"}, QDir::Files))
            QFile::remove(dir.filePath(f));
        {
            QFile f(p.NomeArchivio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(d.fai());
        }
        Riparazione r;
        ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
        auto db = db::Database::open(p.NomeArchivio);
        EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
        for (const db::SalvagedTable &t : r.resoconto.tables) {
            if (!prima.count(t.name) || t.fromTemplate > 0)
                continue;
            // Rows whose company did not come back keep their place; the
            // parents made again for them, to be completed, are none of the
            // rows recovered.
            auto ora = righe(*db, t.name);
            for (auto it = ora.begin(); it != ora.end();)
                it = it->second.contains("DA COMPLETARE") ? ora.erase(it) : std::next(it);
            for (const auto &[rowid, riga] : ora)
                EXPECT_EQ(prima[t.name][rowid], riga) << t.name.toStdString() << " " << rowid;
            // Rows whose parent did not come back stay in their table.
            EXPECT_EQ(qint64(ora.size()), t.recovered) << t.name.toStdString();
            if (!t.lostUnknown && r.resoconto.schemaRead)
                EXPECT_EQ(t.recovered + t.lost, qint64(prima[t.name].size())) << t.name.toStdString();
        }
        db->close();
        // Back to the whole archive for the next case.
        QFile::remove(p.NomeArchivio);
        QFile f(p.NomeArchivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(intero);
    }
}

// A file that is no archive at all: a new empty archive from the template,
// the file kept, and the message says nothing could be read.
TEST_F(RiparazioneTest, GarbageGivesAnEmptyArchiveAndKeepsTheFile)
{
    QByteArray spazzatura(65536, '\0');
    for (int i = 0; i < spazzatura.size(); ++i)
        spazzatura[i] = char((i * 7919 + 13) % 251);
    {
        QFile f(p.NomeArchivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(spazzatura);
    }
    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Riparata);
    EXPECT_EQ(contenuto(r.copiaDanneggiata), spazzatura);
    EXPECT_FALSE(r.resoconto.schemaRead);
    auto db = db::Database::open(p.NomeArchivio);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PERCETTORI").toInt(), 0);
    EXPECT_GT(db->scalar("SELECT count(*) FROM TABCOMUNI").toInt(), 1000) << "the template's code tables";
    EXPECT_TRUE(testoRiparazione(r).contains("Ripristinare una copia di sicurezza"));
}

// A sound archive is compacted as before: no repair, no dated file.
TEST_F(RiparazioneTest, SoundArchiveIsOnlyCompacted)
{
    Riparazione r;
    ASSERT_EQ(compattaArchivio(p, &r), EsitoCompattazione::Terminata);
    EXPECT_TRUE(r.copiaDanneggiata.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*"}, QDir::Files).isEmpty());
}

// A folder this account may not write in: the repair, which writes the
// repaired archive there, says the folder is read-only (not that the archive
// is in use) and touches nothing. The repair runs in a child process of an
// account without that right: root writes anywhere, so the child drops to
// the unprivileged user 65534.
TEST_F(RiparazioneTest, AReadOnlyFolderIsNamedAsSuch)
{
    {
        QFile f(p.NomeArchivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(65536, char(0xA5)));
    }
    const QByteArray danneggiato = contenuto(p.NomeArchivio);
    const QByteArray cartella = QFile::encodeName(dir.path());
    // The archive any account may read and write, its folder none may write in.
    ASSERT_EQ(::chmod(QFile::encodeName(p.NomeArchivio).constData(), 0666), 0);
    ASSERT_EQ(::chmod(cartella.constData(), 0555), 0);
    // The test process's own temporary folder, which holds it, is this
    // account's alone: the other account may pass through it meanwhile.
    const QByteArray propria = QFile::encodeName(QDir::tempPath());
    struct stat comeEra {};
    ASSERT_EQ(::stat(propria.constData(), &comeEra), 0);
    ASSERT_EQ(::chmod(propria.constData(), (comeEra.st_mode & 07777) | 0111), 0);
    struct Ripristina {
        const QByteArray &cartella, &propria;
        mode_t modo;
        ~Ripristina()
        {
            ::chmod(cartella.constData(), 0755);
            ::chmod(propria.constData(), modo);
        }
    } ripristina{cartella, propria, comeEra.st_mode & 07777};
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        ::close(tubo[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        // Some accounts may still write anywhere, or not reach the folder.
        if (::access(cartella.constData(), W_OK) == 0 || ::access(cartella.constData(), X_OK) != 0)
            ::_exit(77);
        QString esito;
        try {
            esito = QStringLiteral("esito %1").arg(int(compattaArchivio(p)));
        } catch (const db::DbError &e) {
            esito = e.description();
        } catch (...) {
            esito = QStringLiteral("altro errore");
        }
        const QByteArray u = esito.toUtf8();
        const bool scritto = ::write(tubo[1], u.constData(), size_t(u.size())) == u.size();
        ::_exit(scritto ? 0 : 1);
    }
    ::close(tubo[1]);
    QByteArray letto;
    char buf[4096];
    for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) != 0;)
        if (n > 0)
            letto.append(buf, n);
        else if (errno != EINTR)
            break;
    ::close(tubo[0]);
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato));
    if (WEXITSTATUS(stato) == 77)
        GTEST_SKIP() << "no account here is kept from writing in the folder";
    ASSERT_EQ(WEXITSTATUS(stato), 0);
    const QString messaggio = QString::fromUtf8(letto);
    EXPECT_TRUE(messaggio.startsWith(QStringLiteral("La cartella degli archivi %1 e' di sola lettura").arg(dir.path())))
        << messaggio.toStdString();
    EXPECT_TRUE(messaggio.contains("permesso di scrivere nella cartella")) << messaggio.toStdString();
    EXPECT_FALSE(messaggio.contains("in uso", Qt::CaseInsensitive)) << messaggio.toStdString();
    EXPECT_EQ(contenuto(p.NomeArchivio), danneggiato);
    EXPECT_TRUE(QDir(dir.path()).entryList({"SKVPORTA_danneggiato_*", "SKVPORTA_riparazione_*"}, QDir::Files).isEmpty());
}

TEST(NomeDanneggiato, BesideTheArchiveWithDateAndTime)
{
    EXPECT_EQ(nomeDanneggiato("/uff/Archivi/SKVPORTA.MDB", QDateTime(QDate(2003, 7, 4), QTime(9, 5, 7))),
              "/uff/Archivi/SKVPORTA_danneggiato_20030704_090507.MDB");
}

} // namespace
