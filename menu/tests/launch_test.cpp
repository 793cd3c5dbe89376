// The launch between the menu and the programs, with the programs started
// as real processes on the offscreen display. The processes run unattended:
// they write what they show to a log file and answer their messages alone.
#include "menu/ui/compattawindow.h"
#include "menu/ui/mdi770.h"
#include "platform/archive.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "shared/percorsi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

using namespace kv;

namespace {

QApplication *app()
{
    static int argc = 1;
    static char name[] = "launch_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv);
    return a;
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir.isValid());
        // Mixed case: the windows show folders as they are stored.
        archivi = dir.filePath("Archivi770");
        QDir().mkpath(archivi);
        QFile::copy(QStringLiteral(KV_PROGRAM_DIR "/SKVBLANK.MDB"), archivi + "/SKVBLANK.MDB");
        QFile::setPermissions(archivi + "/SKVBLANK.MDB", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
        qputenv("KV770_REGISTRO", dir.filePath("registro.txt").toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Settings::write(kChiaveRegistro, kValoreArchivi, archivi);
        Settings::write(kChiaveRegistro, kValoreProgrammi, QStringLiteral(KV_PROGRAM_DIR));
    }
    void TearDown() override
    {
        // Leave no program of this test running, whatever the test left.
        for (const QString &l : registro())
            if (l.startsWith("PID|"))
                ::kill(pid_t(l.mid(4).toLongLong()), SIGKILL);
        qunsetenv("KV770_REGISTRO");
        qunsetenv("KV770_SETTINGS");
    }

    QStringList registro()
    {
        QFile f(dir.filePath("registro.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits (serving this process's events) until the log holds the line.
    bool attendi(const QString &riga, int ms = 90000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (registro().contains(riga))
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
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
    // Starts a program directly with one argument and waits for it to end.
    void avviaEAttendiFine(const QString &nome, const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(KV_PROGRAM_DIR "/") + nome, args);
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(p.waitForFinished(90000)) << nome.toStdString();
    }

    QTemporaryDir dir;
    QString archivi;
};

TEST_F(LaunchTest, MenuHandsOverActivatesAndComesBack)
{
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    Instance istanza("KVPORTA");
    int attivazioni = 0;
    QObject::connect(&istanza, &Instance::activationRequested, [&] { ++attivazioni; });
    ASSERT_TRUE(menu.avvio(&istanza));
    EXPECT_EQ(menu.pannello(1), "Release 1.02");
    EXPECT_TRUE(msg.shown().empty());
    EXPECT_EQ(menu.windowTitle(), "Gestione modello 770/2003 (Semplificato)");

    menu.voce("DICHIARAZ")->trigger();
    EXPECT_EQ(terminato, 1) << "the menu ends after the hand-over";
    ASSERT_TRUE(attendi("AVVIO|KVCOVERS|OK1.02"));
    // Ready, not merely started (the menu of this test logs its own panel).
    ASSERT_TRUE(attendi("PRONTO|KVCOVERS"));
    EXPECT_EQ(quante("PANNELLO1|Release 1.02"), 2);

    // The same command while KVCOVERS runs brings it to the front.
    menu.voce("DICHIARAZ")->trigger();
    ASSERT_TRUE(attendi("ATTIVATO|KVCOVERS"));
    EXPECT_EQ(quante("AVVIO|KVCOVERS"), 1);

    // Closing the program brings back the running menu.
    ASSERT_TRUE(askProgramToClose("KVCOVERS"));
    ASSERT_TRUE(attendi("FINE|KVCOVERS|menu"));
    QElapsedTimer t;
    t.start();
    while (attivazioni == 0 && t.elapsed() < 90000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(attivazioni, 1);
    EXPECT_EQ(quante("AVVIO|KVPORTA"), 0) << "no second menu started";
}

TEST_F(LaunchTest, WrongCommandLinesAreRefusedWithoutMenu)
{
    for (const QString &riga : {QString(""), QString("ok1.02"), QString(" OK1.02"), QString("KO1.02")}) {
        QFile::remove(dir.filePath("registro.txt"));
        avviaEAttendiFine("KVCOVERS", {riga});
        EXPECT_EQ(quante("MSG| Gestione Modello 770/2003 (Semplificato) - Gestione frontespizio|Programma non autorizzato"), 1)
            << riga.toStdString();
        EXPECT_EQ(quante("FINE|"), 0) << riga.toStdString();
        QThread::msleep(300);
        EXPECT_EQ(quante("AVVIO|KVPORTA"), 0) << riga.toStdString();
    }
}

// The refusal is titled with the caption as it reads at that moment: with
// the prefix and the design caption trimmed (blanks inside kept), or the
// design caption alone where the program sets the prefix only once the
// command line is accepted.
TEST_F(LaunchTest, RefusalTitleIsTheCaptionOfTheMoment)
{
    const QString prefisso = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - ");
    const std::pair<const char *, QString> casi[] = {
        {"KVPAYEES", prefisso + "Gestione percettori Lavoro dipendente / Assimilati"},
        {"KVFEEPAY", prefisso + "Gestione percettori lavoro autonomo / Provvigioni / Redditi diversi"},
        {"KVSNDOLD", prefisso + "Recupero  Anagrafica fornitore invio telematico (Intermediari) dal modello 770/2002 Semplificato"},
        {"KVWITHHD", prefisso + "Gestione Quadro ST - Ritenute operate ,trattenute per assistenza fiscale e imposte sostitutive"},
        {"KVRELOAD", prefisso + "Importa file dichiarazioni"},
        {"KVTELSND", prefisso + "Generazione file per invio telematico modello 770/2003 semplificato"},
        {"KVPRTFRM", "Stampa modello 770/2003 semplificato (modulo laser)"},
        {"KVPRTSUM", "Stampa modello 770/2003 semplificato (modulo di quadratura Lav.Dip/Aut mod.laser)"},
    };
    for (const auto &[nome, titolo] : casi) {
        QFile::remove(dir.filePath("registro.txt"));
        avviaEAttendiFine(nome, {"KO1.02"});
        EXPECT_EQ(quante("MSG|" + titolo + "|Programma non autorizzato"), 1) << nome << ": " << registro().join('\n').toStdString();
    }
}

TEST_F(LaunchTest, OkAloneIsAcceptedAndClosingStartsTheMenu)
{
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVFEEPAY"), {"OK"}));
    ASSERT_TRUE(attendi("PANNELLO1|Release "));
    ASSERT_TRUE(askProgramToClose("KVFEEPAY"));
    ASSERT_TRUE(attendi("FINE|KVFEEPAY|menu"));
    ASSERT_TRUE(attendi("AVVIO|KVPORTA|"));
    ASSERT_TRUE(attendi("PANNELLO1|Release 1.02"));
    ASSERT_TRUE(askProgramToClose("KVPORTA"));
    ASSERT_TRUE(attendi("FINE|KVPORTA"));
}

TEST_F(LaunchTest, GuardedProgramWithoutCoverPagesReturnsToTheMenu)
{
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVPAYEES"), {"OK1.02"}));
    ASSERT_TRUE(attendi("MSG|Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere al programma\\r\\r"
                        "Gestione Modello 770/2003 (Semplificato) - Gestione percettori Lavoro dipendente / Assimilati"));
    ASSERT_TRUE(attendi("FINE|KVPAYEES|menu"));
    ASSERT_TRUE(attendi("AVVIO|KVPORTA|"));
    ASSERT_TRUE(attendi("PANNELLO1|Release 1.02"));
    ASSERT_TRUE(askProgramToClose("KVPORTA"));
    ASSERT_TRUE(attendi("FINE|KVPORTA"));
}

TEST_F(LaunchTest, SecondInstanceEndsSilently)
{
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVFEEPAY"), {"OK1.02"}));
    ASSERT_TRUE(attendi("PANNELLO1|Release 1.02"));
    avviaEAttendiFine("KVFEEPAY", {"OK1.02"});
    EXPECT_EQ(quante("AVVIO|KVFEEPAY"), 2);
    EXPECT_EQ(quante("PANNELLO1|"), 1);
    EXPECT_EQ(quante("MSG|"), 0);
}

TEST_F(LaunchTest, PointAsDecimalSeparatorStopsTheMenu)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    env.insert("LANG", "C");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"), {});
    ASSERT_TRUE(p.waitForFinished(90000));
    QString atteso = "MSG|Gestione modello 770/2003 (Semplificato)|" + MDI770::testoSeparatore();
    atteso.replace("\r", "\\r");
    EXPECT_EQ(quante(atteso), 1);
    EXPECT_EQ(quante("PANNELLO1|"), 0) << "nothing opened";
    // The steps are a Linux desktop's: no Windows place, no button for an
    // action nothing performs, the suite's own locale setting named.
    const QString testo = MDI770::testoSeparatore();
    for (const char *parola : {"LC_NUMERIC=it_IT.UTF-8", "REGIONE E LINGUA", "Premere 'OK'"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(parola))) << parola;
    for (const char *parola : {"START/AVVIO", "PANNELLO DI CONTROLLO", "IMPOSTAZIONI INTERNAZIONALI", "'SI'", "'NO'"})
        EXPECT_FALSE(testo.contains(QString::fromUtf8(parola))) << parola;
}

TEST_F(LaunchTest, MissingProgramFileEndsTheMenuAllTheSame)
{
    Settings::write(kChiaveRegistro, kValoreProgrammi, dir.filePath("vuota"));
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    ASSERT_TRUE(menu.avvio(nullptr));
    menu.voce("QUAST")->trigger();
    EXPECT_EQ(terminato, 1);
    EXPECT_TRUE(msg.shown().empty());
}

// The captions in capitals, the folders as stored (a mixed-case path), so
// the path shown is one that exists.
TEST_F(LaunchTest, InformationBoxShowsTheFoldersAsStored)
{
    ScriptedMessages msg;
    MDI770 menu(msg, [] {});
    ASSERT_TRUE(menu.avvio(nullptr)) << msg.texts().join("|").toStdString();
    menu.voce("INFO1")->trigger();
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].title, "Informazioni 770/2003 Semplificato");
    EXPECT_EQ(msg.shown()[0].text, "770/2003 SEMPLIFICATO - VERSIONE 1.02\r\rDIRECTORY PROGRAMMI:" + QString(KV_PROGRAM_DIR) +
                                       "\r\rDIRECTORY ARCHIVI:" + archivi);
    EXPECT_TRUE(QFileInfo(archivi).isDir());
}

TEST_F(LaunchTest, CompactionWindowRefusesWhileInUseThenCompacts)
{
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    ASSERT_TRUE(menu.avvio(nullptr));
    menu.voce("CompattaArc770")->trigger();
    Compatta *c = menu.compattazione();
    ASSERT_TRUE(c && c->isVisible());
    EXPECT_EQ(c->windowTitle(), "Compatta archivio 770/2003 (SKVPORTA.MDB)");
    EXPECT_EQ(c->cmdconferma()->text(), "&Compatta SKVPORTA.MDB");
    EXPECT_EQ(c->label1()->text(), archivi + "/SKVPORTA.MDB") << "the path as stored";
    {
        auto altro = db::Database::open(archivi + "/SKVPORTA.MDB");
        c->cmdconferma()->click();
    }
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, "Attenzione !!!!\rIl file " + archivi +
                                       "/SKVPORTA.MDB\rRisulta in uso da altro utente\rNon e' possibile compattare\r"
                                       "Per compattare l'archivio tutti gli utenti devono chiudere la procedura 770");
    EXPECT_FALSE(c->isVisible()) << "hidden after a refusal";
    EXPECT_FALSE(c->label3()->isVisible());
    menu.voce("CompattaArc770")->trigger();
    EXPECT_TRUE(menu.compattazione()->isVisible()) << "the same window, shown again";
    c->cmdconferma()->click();
    ASSERT_EQ(msg.shown().size(), 2u);
    EXPECT_EQ(msg.shown()[1].text, "Compatta archivio 770 terminato");
    EXPECT_TRUE(QFile::exists(archivi + "/SKVPORTA.BAK"));
    EXPECT_FALSE(QFile::exists(archivi + "/mdb2003.mdb"));
    EXPECT_EQ(terminato, 0);
}

// An archive the menu cannot read (cut short, empty, garbage): the error in
// Italian with its number, the menu ends, the file is left as it was.
TEST_F(LaunchTest, DamagedArchiveIsShownAndEndsTheMenu)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    QFile modello(archivi + "/SKVBLANK.MDB");
    ASSERT_TRUE(modello.open(QIODevice::ReadOnly));
    const QByteArray intero = modello.readAll();
    ASSERT_GT(intero.size(), 8192);
    QByteArray spazzatura(65536, '\0');
    for (int i = 0; i < spazzatura.size(); ++i)
        spazzatura[i] = char((i * 7919 + 13) % 251);
    const struct {
        const char *nome;
        QByteArray contenuto;
    } casi[] = {
        {"troncato", intero.left(intero.size() / 2)},
        {"vuoto", QByteArray()},
        {"spazzatura", spazzatura},
        {"intestazione giusta, pagine rovinate", intero.left(100) + spazzatura.left(intero.size() - 100)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        {
            QFile f(archivio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.contenuto);
        }
        ScriptedMessages msg;
        int terminato = 0;
        MDI770 menu(msg, [&] { ++terminato; });
        EXPECT_FALSE(menu.avvio(nullptr));
        EXPECT_EQ(terminato, 1);
        ASSERT_EQ(msg.shown().size(), 1u) << msg.texts().join("|").toStdString();
        const QString testo = msg.shown()[0].text;
        EXPECT_TRUE(testo.startsWith("Errore di run-time '")) << testo.toStdString();
        EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
        for (const char *inglese : {"malformed", "not a database", "disk image", "no such", "file is"})
            EXPECT_FALSE(testo.contains(QLatin1String(inglese))) << testo.toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.contenuto) << "the archive untouched";
    }
}

TEST_F(LaunchTest, TemplateMissingStopsTheMenu)
{
    QFile::remove(archivi + "/SKVBLANK.MDB");
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    EXPECT_FALSE(menu.avvio(nullptr));
    EXPECT_EQ(terminato, 1);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_TRUE(msg.shown()[0].text.startsWith("Attenzione !!!!\rNon esiste file "));
}

} // namespace
