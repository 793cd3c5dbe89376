// KVPRTSUM as a real process, driven by unattended actions, printing to PDF
// files: each kind over three companies, a run killed midway that leaves
// the archive exactly as it was, and another workstation's change while a
// run reads (it waits and is refused) or after the companies were chosen
// (the run is refused by name).
#include "testsupport/discopiccolo.h"
#include "testsupport/fotografia.h"
#include "testsupport/passoapasso.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"
#include "testsupport/paginepdf.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
const QString CFD2 = QStringLiteral("01234567890     ");
const QString CFD3 = QStringLiteral("VRDGPP75C15L219H");
const QString CFS1 = QStringLiteral("GLLCRL60B02F839K");

QString cfp(int i)
{
    return QStringLiteral("PRCPRC80A01H%1X").arg(i, 3, 10, QLatin1Char('0'));
}

// Three companies: 001 with employment certifications of its own and of a
// linked agent and self-employment ones of its own; 002 with employment
// certifications only; 003 with self-employment ones of a linked agent only.
void riempi(test::ArchivioDiProva &a, int certificati = 3)
{
    db::Transaction t(a.db());
    a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_3", "ALFA SRL"}});
    a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"FR_3", "BETA SRL"}});
    a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", "003"}, {"CFD", CFD3}, {"FR_3", "GAMMA SRL"}});
    a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", "004"}, {"CFS", CFS1}, {"ASOST_10", "001"}});
    a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", "005"}, {"CFS", CFS1}, {"ASOST_10", "003"}});
    int seq = 0;
    const auto dip = [&](const char *codazi, const QString &cfd, const QString &cfs, int i) {
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", cfp(i)}, {"PERC_11", "D"}});
        ++seq;
        for (int k = 1; k <= 4; ++k)
            a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k),
                       {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp(i)}, {"SEQ", seq}});
        a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 1000.5 WHERE SEQ = ?"), {seq});
    };
    const auto aut = [&](const char *codazi, const QString &cfd, const QString &cfs, int i) {
        a.aggiungi(q("QUADROLAUT"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp(i)}, {"SEQ", ++seq},
                                     {"LAUT_4", 250.25}});
    };
    for (int i = 0; i < certificati; ++i) {
        dip("001", CFD1, CFD1, i);
        dip("004", CFD1, CFS1, i);
        dip("002", CFD2, CFD2, i);
        a.aggiungi(q("PERCPARCELLE"), {{"CFP", cfp(i)}});
        aut("001", CFD1, CFD1, i);
        aut("005", CFD3, CFS1, i);
    }
    t.commit();
}

class ProcessoQuadratura : public ::testing::Test {
protected:
    ProcessoQuadratura()
    {
        m_pdfPrima = qgetenv("KV770_PDF");
        qputenv("KV770_PDF", pdf.path().toUtf8());
    }
    ~ProcessoQuadratura() override
    {
        if (m_pdfPrima.isEmpty())
            qunsetenv("KV770_PDF");
        else
            qputenv("KV770_PDF", m_pdfPrima);
    }
    QStringList filePdf() const { return QDir(pdf.path()).entryList({q("*.pdf")}, QDir::Files, QDir::Name); }

    QTemporaryDir pdf;
    test::ProcessoDiProva p;

private:
    QByteArray m_pdfPrima;
};

TEST_F(ProcessoQuadratura, OgniTipoSuTreAziende)
{
    if (QStandardPaths::findExecutable(q("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo non installato";
    riempi(p.archivio());
    const bool ok = p.esegui(q("KVPRTSUM"), {"clic|cmdseltutti", "clic|Option5_1", "clic|Option2_1", "clic|cmdstampa_0",
                                             "leggi|List2", "leggi|Label6", "clic|cmdseltutti", "clic|Option5_2",
                                             "clic|cmdstampa_0"});
    ASSERT_TRUE(ok) << p.errore();
    const QStringList msg = p.messaggi();
    ASSERT_EQ(msg.size(), 2) << p.registro().join("\n");
    for (const QString &m : msg)
        EXPECT_TRUE(m.contains(q("|Stampa terminata\\r\\rStampa salvata nel file:\\r"))) << m;
    // Employment: 001's own set and its agent's, 002's own; self-employment:
    // 001's own page, 003's agent's page. Each run is one file, which its
    // message names.
    ASSERT_EQ(filePdf().size(), 2) << filePdf().join(q(", "));
    QList<QStringList> file;
    QStringList conteggi;
    for (const QString &m : msg) {
        file << m.section(q("Stampa salvata nel file:\\r"), 1).split(q("\\r"));
        QStringList c;
        for (const QString &f : file.back()) {
            EXPECT_TRUE(QFileInfo(f).fileName().startsWith(q("Quadratura 770 "))) << f;
            c << QString::number(test::pagineDelPdf(f));
        }
        conteggi << c.join(QLatin1Char(' '));
    }
    EXPECT_EQ(conteggi, QStringList({q("12"), q("2")}));
    // The progress line as each run left it.
    QStringList etichette;
    for (const QString &l : p.registro())
        if (l.startsWith(q("ETICHETTA|")))
            etichette << l;
    ASSERT_FALSE(etichette.isEmpty());
    EXPECT_TRUE(etichette.contains(q("ETICHETTA|Label7_0|Modulo in totalizzazione n.3 di 3")));
    EXPECT_EQ(etichette.last(), q("ETICHETTA|Label7_0|Modulo in totalizzazione  n.3 di 3"));
    EXPECT_EQ(p.azione(5), q("leggi|List2|OK|"));
    EXPECT_TRUE(p.azione(6).startsWith(q("leggi|Label6|OK|FILE PDF"))) << p.azione(6);
    // The totals read back from the pages.
    QProcess t;
    t.start(q("pdftotext"), {file[0][0], q("-")});
    ASSERT_TRUE(t.waitForFinished(60000));
    const QString testo = QString::fromUtf8(t.readAllStandardOutput());
    EXPECT_TRUE(testo.contains(q("RIEPILOGO LAVORO DIPENDENTE")));
    EXPECT_TRUE(testo.contains(q("3001,50"))) << testo.toStdString();
}

// The child of the full-disk test: both kinds into a PDF folder on a small
// tmpfs.
TEST_F(ProcessoQuadratura, FiglioDiscoPieno)
{
    const QString piena = test::cartellaDelDiscoPiccolo();
    if (piena.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    qputenv("KV770_PDF", QFile::encodeName(piena));
    ASSERT_TRUE(test::riempiDiscoPiccolo(piena));
    riempi(p.archivio());
    ASSERT_TRUE(p.esegui(q("KVPRTSUM"), {"clic|cmdseltutti", "clic|Option5_1", "clic|Option2_1", "clic|cmdstampa_0",
                                         "clic|cmdseltutti", "clic|Option5_2", "clic|cmdstampa_0"}))
        << p.errore();
    // Each run: the full disk told with the folder, then the certifications
    // whose totals it lost named with it; no "Stampa terminata", no file
    // left, whole or cut.
    const QStringList msg = p.messaggi();
    ASSERT_EQ(msg.size(), 4) << p.registro().join("\n");
    for (int i = 0; i < msg.size(); ++i) {
        const QString &m = msg[i];
        if (i % 2 == 0) {
            EXPECT_TRUE(m.contains(q("|Errore N.61\\rIl disco e' pieno: il file \"Quadratura 770 "))) << m;
            EXPECT_TRUE(m.contains(q("\" non e' stato scritto nella cartella \"") + piena + q("\""))) << m;
        } else {
            EXPECT_TRUE(m.contains(q("|Stampa interrotta dall'errore.\\r\\rCertificazioni escluse dai totali: "))) << m;
            EXPECT_TRUE(m.contains(q(": stampa interrotta dall'errore N.61 (Il disco e' pieno)\\r"))) << m;
        }
        EXPECT_FALSE(m.contains(q("Stampa terminata"))) << m;
    }
    EXPECT_TRUE(QDir(piena).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << QDir(piena).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ');
}

// Both kinds on a real full disk (a 64 KB tmpfs in a namespace of its own,
// where the system allows one).
TEST_F(ProcessoQuadratura, DiscoPienoNessunFile)
{
    if (!test::discoPiccoloConcesso())
        GTEST_SKIP() << test::kDiscoPiccoloNegato;
    const test::EsitoFiglio e = test::suDiscoPiccolo(q("ProcessoQuadratura.FiglioDiscoPieno"));
    EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
}

// An archive that does not open: the launch frame's message names the way
// out, the program ends, its window never shown, and the menu comes back.
TEST_F(ProcessoQuadratura, ArchivioCheNonSiApreFinisceIlProgramma)
{
    {
        QFile f(p.percorsoArchivio());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(p.eseguiConRiga(q("KVPRTSUM"), q("OK1.02")));
    const QStringList m = p.messaggi();
    ASSERT_GE(m.size(), 1) << p.registro().join("\n");
    EXPECT_TRUE(m[0].startsWith(q("KVPRTSUM|Errore di run-time '"))) << m[0];
    EXPECT_TRUE(m[0].contains(QStringLiteral("\"Ripara/Compatta archivio 770/2003\""))) << m[0];
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTSUM|menu")));
    EXPECT_TRUE(p.contiene(QStringLiteral("AVVIO|KVPORTA|")));
    EXPECT_FALSE(p.contiene(q("PRONTO|KVPRTSUM")));
    EXPECT_TRUE(filePdf().isEmpty());
}

TEST_F(ProcessoQuadratura, UccisaAMetaNonCambiaLArchivio)
{
    // Thirty companies of ten certifications each: thirty jobs.
    test::ArchivioDiProva &a = p.archivio();
    {
        db::Transaction t(a.db());
        for (int c = 0; c < 30; ++c) {
            const QString codazi = QStringLiteral("1%1").arg(c, 2, 10, QLatin1Char('0'));
            a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", CFD1}, {"FR_3", "COPIA"}});
            for (int i = 0; i < 10; ++i) {
                a.aggiungi(q("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", cfp(i)}, {"PERC_11", "D"}});
                for (int k = 1; k <= 4; ++k)
                    a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), {{"CODAZI", codazi}, {"CFD", CFD1}, {"CFS", CFD1},
                                                                      {"CFP", cfp(i)}, {"SEQ", c * 100 + i}},
                               {{k == 1 ? "LDIP1_1" : k == 2 ? "LDIP2_1" : k == 3 ? "LDIP3_9" : "LDIP4_2", 10.5}});
            }
        }
        t.commit();
    }
    const QStringList primaTutto = test::fotografia(a.db(), test::tabelleArchivio());
    ASSERT_GT(primaTutto.size(), 1200);
    const QString azioni = QDir(pdf.path()).filePath(q("azioni.txt"));
    {
        QFile f(azioni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("clic|cmdseltutti\nclic|Option5_1\nclic|cmdstampa_0\n");
    }
    p.archivio().db().close();
    // Held as the third company's set is being totalled (two sets are jobs
    // the run has ended), and killed there.
    test::FermoAlPasso fermo(q("ETICHETTA|Label7_0|Modulo in totalizzazione n.1 di 10"), 3);
    QProcess pr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(q("KV770_REGISTRO"), p.fileRegistro());
    env.insert(q("KV770_AZIONI"), azioni);
    env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    pr.setProcessEnvironment(env);
    pr.setStandardOutputFile(QProcess::nullDevice());
    pr.setStandardErrorFile(QProcess::nullDevice());
    pr.start(q(KV_PROGRAM_DIR "/KVPRTSUM"), {q("OK1.02")});
    ASSERT_TRUE(pr.waitForStarted(30000));
    ASSERT_TRUE(fermo.attendi(p.fileRegistro(), pr)) << "no print reached its third set";
    const auto totalizzate = [&] {
        QFile f(p.fileRegistro());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(f.readAll()).count(q("ETICHETTA|Label7_0|Modulo in totalizzazione n.1 di 10")));
    };
    // The three lines, and the held one named again by the pause.
    ASSERT_EQ(totalizzate(), 4);
    ASSERT_EQ(pr.state(), QProcess::Running) << "the run ended before it could be killed";
    pr.kill();
    ASSERT_TRUE(pr.waitForFinished(30000));
    // The run's file takes its name only when the run ends: nothing is left.
    EXPECT_EQ(QDir(pdf.path()).entryList(QDir::Files | QDir::Hidden), QStringList{q("azioni.txt")});
    auto db = db::Database::open(p.percorsoArchivio());
    EXPECT_EQ(db->scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    EXPECT_EQ(test::fotografia(*db, test::tabelleArchivio()), primaTutto);
    EXPECT_EQ(db->scalar(q("SELECT COUNT(*) FROM TABAPPOSTAMPA")).toInt(), 0); // the run's table was its own
}

// The employment run over the three companies: its messages, and the page
// counts and text of the one file it wrote.
struct StampaDipendente {
    QStringList messaggi;
    QStringList file;
};

const QStringList kAzioniDipendente = {"clic|cmdseltutti", "clic|Option5_1", "clic|Option2_1", "clic|cmdstampa_0"};

// A merge of 002 into 001 committed by another workstation while the run
// totals the first company waits for the run and is refused ("archivio
// occupato"): the run prints the archive as it found it, the totals of a
// run nobody disturbed, and the archive is as it was.
TEST_F(ProcessoQuadratura, UnaModificaDuranteLaLetturaAspettaLaFineEVieneRifiutata)
{
    if (QStandardPaths::findExecutable(q("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo non installato";
    riempi(p.archivio());
    const QStringList prima = test::fotografia(p.archivio().db(), test::tabelleArchivio());
    QString rifiuto;
    {
        test::AltraPostazioneInPausa altra(p, q("ETICHETTA|Label7_0|Modulo in totalizzazione n.1 di 3"), [&] {
            auto d = db::Database::open(p.percorsoArchivio());
            d->markAsOtherWorkstation();
            try {
                db::Transaction t(*d);
                for (int k = 1; k <= 4; ++k)
                    d->execute(q("UPDATE QUADROLDIP%1 SET CODAZI = '001', CFD = ?1, CFS = ?1 WHERE CODAZI = '002'").arg(k),
                               {CFD1});
                d->execute(q("DELETE FROM PERCETTORI WHERE CODAZI = '002'"));
                d->execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '002'"));
                t.commit();
            } catch (const db::DbError &e) {
                rifiuto = e.description();
            }
        });
        const bool ok = p.esegui(q("KVPRTSUM"), kAzioniDipendente);
        ASSERT_TRUE(altra.attendi());
        ASSERT_TRUE(ok) << p.errore();
    }
    EXPECT_TRUE(rifiuto.contains(q("occupato da un'altra postazione"))) << rifiuto.toStdString();
    const QStringList msg = p.messaggi();
    ASSERT_EQ(msg.size(), 1) << p.registro().join("\n");
    ASSERT_TRUE(msg[0].contains(q("|Stampa terminata\\r\\rStampa salvata nel file:\\r"))) << msg[0];
    const QString file = msg[0].section(q("Stampa salvata nel file:\\r"), 1);
    // 001's own set and its agent's, 002's own: four pages each.
    EXPECT_EQ(test::pagineDelPdf(file), 12);
    QProcess t;
    t.start(q("pdftotext"), {file, q("-")});
    ASSERT_TRUE(t.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(t.readAllStandardOutput()).contains(q("3001,50")));
    auto d = db::Database::open(p.percorsoArchivio());
    EXPECT_EQ(test::fotografia(*d, test::tabelleArchivio()), prima);
}

// A company chosen, then deleted or given another fiscal code by another
// workstation before "Stampa": the run is refused naming it, nothing is
// printed, and the lists show the archive as it is now.
TEST_F(ProcessoQuadratura, AziendaSceltaPoiCancellataORicodificataRifiutaLaStampa)
{
    struct Caso {
        const char *nome;
        const char *righe;        // the certifications' statement
        const char *dichiarazione; // the cover page's
    };
    const Caso casi[] = {
        {"cancellazione", "DELETE FROM %1 WHERE CODAZI = '002'", "DELETE FROM FRONTESPIZIO WHERE CODAZI = '002'"},
        {"cambio del codice fiscale",
         "UPDATE %1 SET CFD = '09876543210', CFS = CASE WHEN CFS = CFD THEN '09876543210' ELSE CFS END "
         "WHERE CODAZI = '002'",
         "UPDATE FRONTESPIZIO SET CFD = '09876543210' WHERE CODAZI = '002'"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        test::ProcessoDiProva pc;
        riempi(pc.archivio());
        QStringList dopo;
        QStringList azioni = kAzioniDipendente;
        azioni.insert(azioni.size() - 1, test::AltraPostazioneAlPasso::attesa());
        azioni << "scegli|List2|003" << "leggi|List2";
        test::AltraPostazioneAlPasso altra(pc, q("AZIONE|3|clic|Option2_1|OK"), [&] {
            auto d = db::Database::open(pc.percorsoArchivio());
            db::Transaction t(*d);
            for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
                d->execute(q(caso.righe).arg(q(tabella)));
            d->execute(q(caso.dichiarazione));
            if (q(caso.righe).startsWith(q("DELETE")))
                d->execute(q("DELETE FROM PERCETTORI WHERE CODAZI = '002'"));
            t.commit();
            dopo = test::fotografia(*d, test::tabelleArchivio());
        });
        const bool ok = pc.esegui(q("KVPRTSUM"), azioni);
        ASSERT_TRUE(altra.attendi());
        ASSERT_TRUE(ok) << pc.errore();
        const QStringList msg = pc.messaggi();
        ASSERT_EQ(msg.size(), 1) << pc.registro().join("\n");
        EXPECT_TRUE(msg[0].contains(q("Aziende selezionate non piu' presenti in archivio"))) << msg[0];
        EXPECT_TRUE(msg[0].contains(q("\\r002 01234567890"))) << msg[0];
        EXPECT_FALSE(msg[0].contains(q("\\r001 "))) << msg[0];
        EXPECT_TRUE(filePdf().isEmpty()) << filePdf().join(' ');
        auto d = db::Database::open(pc.percorsoArchivio());
        EXPECT_EQ(test::fotografia(*d, test::tabelleArchivio()), dopo);
        // The companies still there stay chosen, to be printed again.
        EXPECT_TRUE(pc.azione(7).startsWith(q("leggi|List2|OK|003 VRDGPP75C15L219H"))) << pc.azione(7);
    }
}

} // namespace
