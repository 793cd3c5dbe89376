// KVBRANCH as a real process, started as the menu starts it and driven by
// the launch frame's unattended actions: a merge of two branches chosen in
// the lists, its question and closing message, and the menu back; a merge
// of ten branches killed once the status bar shows it past half, which must
// leave every table as it was.
#include "testsupport/fotografia.h"
#include "testsupport/integrita.h"
#include "testsupport/passoapasso.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <signal.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Acccorpamento filiali");

QString codice(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}
// A 16-character fiscal code of a company, a payee or an agent.
QString cf(const char *prefisso, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefisso)).arg(n, 16 - int(qstrlen(prefisso)), 10, QLatin1Char('0'));
}

// The rows of one company: its cover page, `certificazioni` payees each with
// an employee-income certification (four tables) and `autonomi`
// self-employment certifications, four ST rows, SX rows 001 and 002 and,
// when asked, an agent with payees and certifications of its own. The many rows of one
// shape are made by the engine, one statement for all of them, in the same
// order and with the same values as one by one.
void azienda(db::Database &d, int n, int certificazioni, int autonomi, int certAgente, std::int64_t &seq)
{
    const QString cod = codice(n), cfd = cf("DITTA", n);
    auto riga = [&](const QString &tabella, const QStringList &campi, const db::Params &valori) {
        QStringList segni;
        for (int i = 0; i < campi.size(); ++i)
            segni << QStringLiteral("?");
        d.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, campi.join(','), segni.join(',')),
                  valori);
    };
    // `quante` rows of `tabella`, row i (from 0) made of `valori` over the
    // series: the first parameter is their number, then those of `valori`.
    auto serie = [&](int quante, const QString &tabella, const QString &campi, const QString &valori,
                     db::Params parametri) {
        if (quante <= 0)
            return;
        parametri.insert(parametri.begin(), db::Value(std::int64_t(quante)));
        d.execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i + 1 < ?) "
                                 "INSERT INTO %1 (%2) SELECT %3 FROM s ORDER BY i")
                      .arg(tabella, campi, valori),
                  parametri);
    };
    // The fiscal code cf(prefisso, base + i) of row i.
    auto cfSerie = [](const char *prefisso) {
        return QStringLiteral("'%1' || printf('%2', ? + i)")
            .arg(QLatin1String(prefisso), QStringLiteral("%0") + QString::number(16 - qstrlen(prefisso)) + QLatin1Char('d'));
    };
    // Certifications of employee income, SEQ counted on from `seq`.
    auto dip = [&](int quante, const QString &codazi, const QString &cfs, const char *prefisso, std::int64_t base) {
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            serie(quante, QLatin1String(t), QStringLiteral("CODAZI, CFD, CFS, CFP, SEQ"),
                  QStringLiteral("?, ?, ?, %1, ? + 1 + i").arg(cfSerie(prefisso)), {codazi, cfd, cfs, base, seq});
        seq += std::max(quante, 0);
    };
    riga("FRONTESPIZIO", {"CODAZI", "CFD", "FR_3", "FR_14"}, {cod, cfd, QStringLiteral("DITTA %1 SRL").arg(n), ""});
    serie(certificazioni, QStringLiteral("PERCETTORI"), QStringLiteral("CODAZI, CFP, PERC_1"),
          QStringLiteral("?, %1, 'COGNOME'").arg(cfSerie("PERC")), {cod, std::int64_t(n) * 100000});
    dip(certificazioni, cod, cfd, "PERC", std::int64_t(n) * 100000);
    // The fee payees, one registry for all companies.
    if (autonomi > 0)
        d.execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i + 1 < ?) "
                                 "INSERT OR IGNORE INTO PERCPARCELLE (CFP) SELECT %1 FROM s ORDER BY i")
                      .arg(cfSerie("PARC")),
                  {std::int64_t(autonomi), std::int64_t(0)});
    serie(autonomi, QStringLiteral("QUADROLAUT"), QStringLiteral("CODAZI, CFD, CFS, CFP, SEQ"),
          QStringLiteral("?, ?, ?, %1, ? + 1 + i").arg(cfSerie("PARC")), {cod, cfd, cfd, std::int64_t(0), seq});
    seq += std::max(autonomi, 0);
    for (int i = 0; i < 4; ++i)
        riga("QUADROST", {"CODAZI", "CFD", "CFS", "SEQ", "ST_2"}, {cod, cfd, cfd, ++seq, "100,00"});
    riga("QUADROSX", {"CODAZI", "CFD", "SEQ", "SX_1", "SX_2"}, {cod, cfd, "001", "0,10", "1,00"});
    riga("QUADROSX", {"CODAZI", "CFD", "SEQ", "SX_2", "SX_3"}, {cod, cfd, "002", "0,20", "2,00"});
    if (certAgente > 0) {
        const QString codS = codice(900 + n), cfs = cf("AGENTE", n);
        riga("ANAGSOSTITUTI", {"CODAZI", "CFS", "ASOST_10"}, {codS, cfs, cod});
        serie(certAgente, QStringLiteral("PERCETTORI"), QStringLiteral("CODAZI, CFP, PERC_1"),
              QStringLiteral("?, %1, 'COGNOME'").arg(cfSerie("PAGE")), {codS, std::int64_t(n) * 100000});
        dip(certAgente, codS, cfs, "PAGE", std::int64_t(n) * 100000);
    }
}

// The actions that choose the absorbing company 001 and the branches, then
// press "Conferma".
QStringList azioniAccorpamento(int filiali);

// A payee both companies register: after the merge one row, the absorbing
// company's, with every certification of it; nothing left under the
// absorbed code, nothing without its parent.
TEST(ProcessoAccorpamento, APayeeBothCompaniesRegisterEndsAsOneRow)
{
    ProcessoDiProva p;
    const QString comune = cf("PERC", 100000);
    {
        db::Database &d = p.archivio().db();
        db::Transaction t(d);
        std::int64_t seq = 0;
        azienda(d, 1, 2, 0, 0, seq);
        azienda(d, 2, 1, 0, 0, seq);
        d.execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1) VALUES ('002', ?, 'FILIALE')"), {comune});
        for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            d.execute(QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('002', ?1, ?1, ?2, 999)")
                          .arg(QLatin1String(tabella)),
                      {cf("DITTA", 2), comune});
        t.commit();
    }
    ASSERT_TRUE(p.esegui(QStringLiteral("KVBRANCH"), azioniAccorpamento(1), QStringLiteral("Yes,Ok"))) << p.errore();
    ASSERT_EQ(p.messaggi().size(), 2) << p.messaggi().join('\n');
    EXPECT_TRUE(p.messaggi()[1].contains(q("Elaborazione terminata"))) << p.messaggi().join('\n');
    db::Database &d = p.archivio().db();
    EXPECT_EQ(d.scalar(q("SELECT count(*) FROM PERCETTORI WHERE CFP = ?"), {comune}).toInt(), 1);
    EXPECT_EQ(d.scalar(q("SELECT CODAZI || PERC_1 FROM PERCETTORI WHERE CFP = ?"), {comune}).toText(), q("001COGNOME"));
    EXPECT_EQ(d.scalar(q("SELECT count(*) FROM QUADROLDIP1 WHERE CFP = ? AND CODAZI = '001'"), {comune}).toInt(), 2);
    EXPECT_EQ(d.scalar(q("SELECT count(*) FROM PERCETTORI WHERE CODAZI = '002'")).toInt(), 0);
    EXPECT_EQ(difettiIntegrita(d), QStringList());
}

QStringList azioniAccorpamento(int filiali)
{
    QStringList azioni{QStringLiteral("doppioclic|List1|001")};
    for (int f = 0; f < filiali; ++f)
        azioni << QStringLiteral("scegli|List2|") + codice(2 + f);
    azioni << QStringLiteral("clic|Conferma");
    return azioni;
}

TEST(ProcessoAccorpamento, MergeFromTheMenuEndsWithItsMessageAndTheMenuBack)
{
    ProcessoDiProva p;
    {
        db::Database &d = p.archivio().db();
        db::Transaction t(d);
        std::int64_t seq = 0;
        azienda(d, 1, 2, 0, 0, seq);
        azienda(d, 2, 3, 2, 2, seq);
        azienda(d, 3, 1, 1, 0, seq);
        t.commit();
    }
    QStringList azioni = azioniAccorpamento(2);
    azioni << QStringLiteral("leggi|Label4") << QStringLiteral("leggi|List2");
    ASSERT_TRUE(p.esegui(QStringLiteral("KVBRANCH"), azioni, QStringLiteral("Yes,Ok"))) << p.errore();

    EXPECT_EQ(p.azione(1), q("doppioclic|List1|001|OK|001 DITTA00000000001 DITTA 1 SRL"));
    EXPECT_EQ(p.azione(2), q("scegli|List2|002|OK|002 DITTA00000000002 DITTA 2 SRL"));
    EXPECT_EQ(p.azione(5), q("leggi|Label4|OK|Doppio click del mouse per selezionare azienda accorpatrice"));
    // Back in the first state: the second list empty.
    EXPECT_EQ(p.azione(6), q("leggi|List2|OK|"));
    EXPECT_EQ(p.messaggi(),
              (QStringList{kTitolo + q("|Attenzione !!!\\r\\rSei sicuro della variazione ?"),
                           kTitolo + q("|Elaborazione terminata......\\r\\rLe dichiarazioni delle aziende selezionate "
                                       "sono confluite\\rnella dichiarazione dell'azienda accorpatrice :\\r\\r001 "
                                       "DITTA00000000001 DITTA 1 SRL")}))
        << p.registro().join('\n');
    EXPECT_TRUE(p.contiene(q("PANNELLO2|Accorpamento azienda 002 (1 di 2): percettori")));
    EXPECT_TRUE(p.contiene(q("PANNELLO2|Accorpamento azienda 003 (2 di 2): frontespizio")));
    EXPECT_TRUE(p.contiene(q("FINE|KVBRANCH|menu")));
    EXPECT_TRUE(p.contiene(q("PRONTO|KVPORTA")));

    ArchivioDiProva &a = p.archivio();
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1);
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = '001'")), 6);
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("CODAZI = '001' AND CFD = ?"), {cf("DITTA", 1)}), 6);
    EXPECT_EQ(a.conta(q("QUADROLDIP4"), q("CFD <> ?"), {cf("DITTA", 1)}), 0);
    EXPECT_EQ(a.conta(q("QUADROLAUT"), q("CODAZI = '001'")), 3);
    EXPECT_EQ(a.conta(q("QUADROST"), q("CODAZI = '001'")), 12);
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_10"), q("CFS = ?"), {cf("AGENTE", 2)}).toText(), q("001"));
    EXPECT_EQ(a.campo(q("QUADROSX"), q("SX_1"), q("CODAZI = '001' AND SEQ = '001'")).toText(), q("0,30"));
    EXPECT_EQ(a.campo(q("QUADROSX"), q("SX_3"), q("CODAZI = '001' AND SEQ = '002'")).toText(), q("6,00"));
    // Payees with certifications: the three companies' six and the two of
    // 002's agent, now 001's.
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_43 || '|' || FR_45 || '|' || FR_46"), q("CODAZI = '001'")).toText(),
              q("8|1|1"));
    EXPECT_EQ(a.db().scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
}

// While KVBRANCH waits at its question another workstation changes the
// fiscal code of absorbed declaration 002: the merge is refused with its
// reason and the archive keeps what the other workstation stored.
TEST(ProcessoAccorpamento, AbsorbedFiscalCodeChangedAtTheQuestionIsRefused)
{
    ProcessoDiProva p;
    {
        db::Database &d = p.archivio().db();
        db::Transaction t(d);
        std::int64_t seq = 0;
        azienda(d, 1, 2, 0, 0, seq);
        azienda(d, 2, 3, 2, 1, seq);
        azienda(d, 3, 1, 1, 0, seq);
        t.commit();
    }
    const QString nuovo = QStringLiteral("NWCFDX80A41F205G");
    QStringList dopo;
    AltraPostazioneInPausa altra(p, QStringLiteral("Sei sicuro della variazione ?"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        for (const char *tab : {"FRONTESPIZIO", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT",
                                "QUADROST", "QUADROSX"})
            d->execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CFD = ?").arg(QLatin1String(tab)),
                       {nuovo, cf("DITTA", 2)});
        // The declarant's own rows name it in CFS too, as KVCOVERS moves them.
        for (const char *tab : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"})
            d->execute(QStringLiteral("UPDATE %1 SET CFS = ? WHERE CFS = ?").arg(QLatin1String(tab)),
                       {nuovo, cf("DITTA", 2)});
        t.commit();
        dopo = fotografia(*d, tabelleArchivio());
    });
    const bool ok = p.esegui(QStringLiteral("KVBRANCH"), azioniAccorpamento(2), QStringLiteral("Yes,Ok"));
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_EQ(m[1], kTitolo + q("|La dichiarazione dell'azienda 002 da accorpare non e' piu' presente in archivio con il "
                                "codice fiscale mostrato"));
    EXPECT_EQ(fotografia(p.archivio().db(), tabelleArchivio()), dopo);
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO")), 3);
    EXPECT_EQ(p.archivio().conta(q("PERCETTORI"), q("CODAZI = '002'")), 3);
}

// Every table of the archive, for the snapshot of a killed run.
QStringList tutteLeTabelle(db::Database &d)
{
    QStringList t;
    auto q = d.openQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (q->moveFirst(); !q->eof(); q->moveNext())
        t << q->field(0).toText();
    return t;
}

// Ten branches large enough that the run lasts: the kill lands as the
// sixth company starts, before the one commit at the end.
TEST(ProcessoAccorpamento, MergeOfTenBranchesKilledPastHalfLeavesEveryTableAsBefore)
{
    ProcessoDiProva p;
    constexpr int kFiliali = 10;
    {
        db::Database &d = p.archivio().db();
        db::Transaction t(d);
        std::int64_t seq = 0;
        azienda(d, 1, 10, 0, 0, seq);
        for (int f = 0; f < kFiliali; ++f)
            azienda(d, 2 + f, 3000, 300, 300, seq);
        t.commit();
    }
    const QStringList tabelle = tutteLeTabelle(p.archivio().db());
    ASSERT_TRUE(tabelle.contains(q("QUADROLDIP1")));
    // The archive as it went in, for the engine to compare with what the
    // killed run leaves.
    QTemporaryDir copie;
    const QString prima = copie.filePath(QStringLiteral("prima.mdb"));
    ASSERT_TRUE(QFile::copy(p.percorsoArchivio(), prima));

    // The run holds itself as the sixth company starts, inside its one
    // transaction, and is killed there.
    FermoAlPasso fermo(QStringLiteral("PANNELLO2|Accorpamento azienda %1 (6 di 10)").arg(codice(7)));
    std::unique_ptr<QProcess> processo = p.avvia(QStringLiteral("KVBRANCH"), azioniAccorpamento(kFiliali), QStringLiteral("Yes"));
    ASSERT_TRUE(processo) << p.errore();
    QProcess &proc = *processo;
    const bool raggiunto = fermo.attendi(p.fileRegistro(), proc);
    ::kill(pid_t(proc.processId()), SIGKILL);
    ASSERT_TRUE(raggiunto) << p.registro().join('\n');
    ASSERT_TRUE(proc.waitForFinished(30000));
    EXPECT_EQ(proc.exitStatus(), QProcess::CrashExit);
    // Only the question was shown: the run had not ended.
    EXPECT_EQ(p.messaggi().size(), 1) << p.registro().join('\n');
    // The kill caught the run inside its transaction, with five companies
    // re-keyed: far more than the engine's cache holds, so they reached the
    // archive's file and its rollback journal, still beside it, which the
    // next open must play back.
    EXPECT_GT(QFileInfo(p.percorsoArchivio() + QStringLiteral("-journal")).size(), 0);

    db::Database &d = p.archivio().db();
    EXPECT_EQ(d.scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    EXPECT_EQ(tabelleCambiate(d, prima, tabelle), QStringList());
    // Played back and gone.
    EXPECT_FALSE(QFileInfo::exists(p.percorsoArchivio() + QStringLiteral("-journal")));
}

} // namespace
