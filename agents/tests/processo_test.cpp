// KVAGENTS as a real process on the offscreen display, run unattended: it
// writes what it shows to a log file and answers its messages alone.
#include "platform/archive.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "shared/percorsi.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

using namespace kv;
using test::q;

namespace {

const QString kDidascalia =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafiche di ditte da operazioni straordinarie e successioni");

QCoreApplication *applicazione()
{
    static int argc = 1;
    static char nome[] = "agents_process_tests";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication *a = new QCoreApplication(argc, argv);
    return a;
}

class Processo : public ::testing::Test {
protected:
    void SetUp() override
    {
        applicazione();
        ASSERT_TRUE(dir.isValid());
        archivi = dir.filePath("archivi");
        QDir().mkpath(archivi);
        for (const char *nome : {"/SKVBLANK.MDB", "/SKVPORTA.MDB"}) {
            QFile::copy(QStringLiteral(KV_PROGRAM_DIR "/SKVBLANK.MDB"), archivi + QLatin1String(nome));
            QFile::setPermissions(archivi + QLatin1String(nome), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
        qputenv("KV770_REGISTRO", dir.filePath("registro.txt").toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Settings::write(kChiaveRegistro, kValoreArchivi, archivi);
        Settings::write(kChiaveRegistro, kValoreProgrammi, QStringLiteral(KV_PROGRAM_DIR));
    }
    void TearDown() override
    {
        // Leave no program of this test running (the menu it brings back too).
        for (const QString &l : registro())
            if (l.startsWith("PID|"))
                ::kill(pid_t(l.mid(4).toLongLong()), SIGKILL);
        qunsetenv("KV770_REGISTRO");
        qunsetenv("KV770_SETTINGS");
    }

    void dichiarazione()
    {
        auto db = db::Database::open(archivi + "/SKVPORTA.MDB");
        db->execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', 'RSSMRA70A01H501S', 'ALFA')"));
        db->execute(QStringLiteral("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES ('010', "
                                   "'FRRLCU60B12F205O', 'FERRARI', '001')"));
    }

    QStringList registro()
    {
        QFile f(dir.filePath("registro.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the log holds the line (generous limit for a loaded machine).
    bool attendi(const QString &riga, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (registro().contains(riga))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    int quante(const QString &prefisso)
    {
        int n = 0;
        for (const QString &l : registro())
            n += l.startsWith(prefisso);
        return n;
    }

    QTemporaryDir dir;
    QString archivi;
};

TEST_F(Processo, AvvioConReleaseERitornoAlMenu)
{
    dichiarazione();
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVAGENTS"), {"OK1.02"}));
    ASSERT_TRUE(attendi("PRONTO|KVAGENTS"));
    EXPECT_TRUE(attendi("PANNELLO1|Release 1.02"));
    EXPECT_EQ(quante("MSG|"), 0);
    ASSERT_TRUE(askProgramToClose("KVAGENTS"));
    ASSERT_TRUE(attendi("FINE|KVAGENTS|menu"));
    EXPECT_TRUE(attendi("AVVIO|KVPORTA|"));
}

TEST_F(Processo, SenzaFrontespiziMessaggioERitornoAlMenu)
{
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVAGENTS"), {"OK1.02"}));
    QString atteso = "MSG|Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere al programma\\r\\r"
                     + kDidascalia.trimmed();
    EXPECT_TRUE(attendi(atteso)) << registro().join('\n').toStdString();
    ASSERT_TRUE(attendi("FINE|KVAGENTS|menu"));
    EXPECT_TRUE(attendi("AVVIO|KVPORTA|"));
    EXPECT_EQ(quante("PRONTO|KVAGENTS"), 0);
}

TEST_F(Processo, RigaDiComandoNonAutorizzata)
{
    dichiarazione();
    QProcess p;
    p.start(QStringLiteral(KV_PROGRAM_DIR "/KVAGENTS"), {"KO1.02"});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(quante("MSG|" + kDidascalia + "|Programma non autorizzato"), 1) << registro().join('\n').toStdString();
    EXPECT_EQ(quante("FINE|"), 0);
    EXPECT_EQ(quante("AVVIO|KVPORTA"), 0);
}

// ---- driven by unattended actions ---------------------------------------------------------------

const QString kCfd = QStringLiteral("RSSMRA70A01H501S");
const QString kCfs = QStringLiteral("FRRLCU60B12F205O");

void dichiarazioneESostituto(test::ArchivioDiProva &a)
{
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", kCfd}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"},
                                                {"FR_14", "M"}, {"FR_43", "1"}, {"FR_44", "1"}});
    a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "010"}, {"CFS", kCfs}, {"ASOST_1", "FERRARI"},
                                                 {"ASOST_4", "00000000"}, {"ASOST_7", "MILANO"}, {"ASOST_8", "MI"},
                                                 {"ASOST_9", "VIA VERDI 1"}, {"ASOST_10", "001"}});
    // The agent's rows in the return of 001, and its payee.
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "010"}, {"CFP", "BNCLGU80B02F205X"}, {"PERC_1", "BIANCHI"}});
    for (int k = 1; k <= 4; ++k)
        a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), {{"CODAZI", "010"}, {"CFD", kCfd}, {"CFS", kCfs},
                                                           {"CFP", "BNCLGU80B02F205X"}, {"SEQ", 1}});
    a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "010"}, {"CFD", kCfd}, {"CFS", kCfs}, {"SEQ", 1}, {"ST_1", "200201"}});
}

TEST(ProcessoSostituti, NuovoSostitutoInseritoEMemorizzato)
{
    test::ProcessoDiProva p;
    dichiarazioneESostituto(p.archivio());
    const bool ok = p.esegui(QStringLiteral("KVAGENTS"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scrivi|TEXTAZI|20",
                                 "scrivi|TEXTCF|clmnna85d50h501u",
                                 "scrivi|TextCOGNO|nuova srl",
                                 "scrivi|TextAZICOL|1",
                                 "clic|CmdInserimento_0",
                                 "leggi|LabAZI",
                                 "scrivi|Text1_7|roma",
                                 "scrivi|Text1_8|rm",
                                 "scrivi|Text1_9|via nazionale 5",
                                 "clic|cmdmemorizza",
                                 "clic|cmdselprec",
                                 "leggi|List1",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList());
    EXPECT_EQ(p.azione(7), QStringLiteral("leggi|LabAZI|OK|020"));
    auto campo = [&](const char *nome) {
        return p.archivio()
            .campo(q("ANAGSOSTITUTI"), q(nome), q("CODAZI = '020' AND CFS = ?"), {q("CLMNNA85D50H501U")})
            .toText();
    };
    EXPECT_EQ(campo("ASOST_1"), q("NUOVA SRL"));
    EXPECT_EQ(campo("ASOST_4"), q("00000000"));
    EXPECT_EQ(campo("ASOST_7"), q("ROMA"));
    EXPECT_EQ(campo("ASOST_8"), q("RM"));
    EXPECT_EQ(campo("ASOST_9"), q("VIA NAZIONALE 5"));
    EXPECT_EQ(campo("ASOST_10"), q("001"));
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI")), 2);
}

TEST(ProcessoSostituti, CambioDelCodiceFiscaleECancellazione)
{
    test::ProcessoDiProva p;
    dichiarazioneESostituto(p.archivio());
    const QString nuovo = q("GLLPLA72E10L219N");
    const bool ok = p.esegui(QStringLiteral("KVAGENTS"),
                             {
                                 "scegli|List1|010",
                                 "clic|CmdCambia",
                                 "scrivi|Text2|gllpla72e10l219n",
                                 "clic|CmdConfermaCF",
                             });
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_TRUE(m[0].endsWith(q("|Il codice fiscale del sostituto selezionato sara' cambiato\\r\\rProseguo ???")))
        << m[0].toStdString();
    EXPECT_TRUE(m[1].contains(q("Cambio codice fiscale eseguito !"))) << m[1].toStdString();
    EXPECT_TRUE(m[1].endsWith(q("Nuovo codice fiscale ") + nuovo)) << m[1].toStdString();
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST"}) {
        EXPECT_EQ(p.archivio().conta(q(t), q("CODAZI = '010' AND CFS = ?"), {nuovo}), 1) << t;
        EXPECT_EQ(p.archivio().conta(q(t), q("CFS = ?"), {kCfs}), 0) << t;
    }
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI"), q("CODAZI = '010' AND CFS = ?"), {nuovo}), 1);

    // Then the agent deleted, with its rows and its payee.
    const bool cancellato = p.esegui(QStringLiteral("KVAGENTS"),
                                     {
                                         "scegli|List1|010",
                                         "clic|Cmdcancella",
                                     });
    ASSERT_TRUE(cancellato) << p.errore();
    EXPECT_TRUE(p.messaggi().last().endsWith(q("|Cancellazione effettuata"))) << p.messaggi().join('\n').toStdString();
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI")), 0);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST", "PERCETTORI"})
        EXPECT_EQ(p.archivio().conta(q(t)), 0) << t;
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("0"));
}

} // namespace

// While KVAGENTS asks "Proseguo ???", this process changes the fiscal code
// of the agent's declaration: the change of the agent's code follows it,
// every row of the agent in that return takes the new code.
TEST(ProcessoSostituti, CambioMentreUnAltroProcessoCambiaLaDichiarazione)
{
    test::ProcessoDiProva p;
    dichiarazioneESostituto(p.archivio());
    const QString nuovo = q("GLLPLA72E10L219N");
    const QString cfdNuovo = q("VRDGPP65C03L219X");
    test::AltraPostazioneInPausa altra(p, q("Proseguo ???"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        for (const char *tab : {"FRONTESPIZIO", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST"})
            d->execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CFD = ?").arg(QLatin1String(tab)), {cfdNuovo, kCfd});
        t.commit();
    });
    const bool ok = p.esegui(QStringLiteral("KVAGENTS"),
                             {
                                 "scegli|List1|010",
                                 "clic|CmdCambia",
                                 "scrivi|Text2|gllpla72e10l219n",
                                 "clic|CmdConfermaCF",
                             });
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_TRUE(m[1].contains(q("Cambio codice fiscale eseguito !"))) << m[1].toStdString();
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST"}) {
        EXPECT_EQ(p.archivio().conta(q(t), q("CODAZI = '010' AND CFD = ? AND CFS = ?"), {cfdNuovo, nuovo}), 1) << t;
        EXPECT_EQ(p.archivio().conta(q(t), q("CFS = ?"), {kCfs}), 0) << t;
    }
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI"), q("CODAZI = '010' AND CFS = ?"), {nuovo}), 1);
}
