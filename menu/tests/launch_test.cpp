// The launch between the menu and the programs, with the programs started
// as real processes on the offscreen display. The processes run unattended:
// they write what they show to a log file and answer their messages alone.
#include "menu/ui/compattawindow.h"
#include "menu/ui/mdi770.h"
#include "platform/archive.h"
#include "platform/archivecheck.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "shared/avvio.h"
#include "shared/percorsi.h"
#include "testsupport/archiviodanneggiato.h"
#include "testsupport/passoapasso.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <random>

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
    // The archive SKVPORTA.MDB made from the template with `n` cover pages,
    // codes of `cifre` digits, the company names `ragione` and their
    // number; its page size.
    qint64 archivioConFrontespizi(int n, int cifre, const QString &ragione)
    {
        const QString archivio = archivi + "/SKVPORTA.MDB";
        if (!QFile::copy(archivi + "/SKVBLANK.MDB", archivio))
            return 0;
        auto db = db::Database::open(archivio);
        db::Transaction t(*db);
        for (int i = 1; i <= n; ++i)
            db->execute("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES (?, ?, ?)",
                        {QString("%1").arg(i, cifre, 10, QChar('0')), QString::number(10000000000LL + i), ragione + QString::number(i)});
        t.commit();
        return db->scalar("PRAGMA page_size").toInt();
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
    QObject::connect(&istanza, &Instance::activationRequested, &menu, &MDI770::attivato);
    ASSERT_TRUE(menu.avvio(&istanza));
    EXPECT_EQ(menu.pannello(1), "Release 1.02");
    EXPECT_TRUE(msg.shown().empty());
    EXPECT_EQ(menu.windowTitle(), "Gestione modello 770/2003 (Semplificato)");

    menu.voce("DICHIARAZ")->trigger();
    EXPECT_EQ(terminato, 0) << "the menu waits for the program";
    EXPECT_FALSE(menu.isVisible()) << "one window of the suite at a time";
    EXPECT_EQ(menu.programmaInCorso(), "KVCOVERS");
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
    ASSERT_TRUE(attendi("PASSAGGIO|RIENTRO|KVCOVERS|0|0"));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join("|").toStdString();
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

// A program that cannot be started is named with its file and what to do,
// and the menu stays open: no silent vanish.
TEST_F(LaunchTest, ProgramThatCannotStartIsNamedAndTheMenuStays)
{
    const QString vuota = dir.filePath("vuota");
    QDir().mkpath(vuota);
    QFile testo(vuota + "/KVCREDIT");
    ASSERT_TRUE(testo.open(QIODevice::WriteOnly));
    testo.write("non un programma");
    testo.close();
    QFile::setPermissions(vuota + "/KVCREDIT", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const struct {
        const char *voce;
        const char *programma;
        const char *perche;
    } casi[] = {
        {"QUAST", "KVWITHHD", "Il file del programma non esiste."},
        {"QUASX", "KVCREDIT", "Il file non e' un programma eseguibile."},
    };
    Settings::write(kChiaveRegistro, kValoreProgrammi, vuota);
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    ASSERT_TRUE(menu.avvio(nullptr));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.programma);
        msg.clear();
        menu.voce(c.voce)->trigger();
        EXPECT_EQ(terminato, 0) << "the menu stays";
        EXPECT_TRUE(menu.isVisible());
        ASSERT_EQ(msg.shown().size(), 1u);
        const QString t = msg.shown()[0].text;
        EXPECT_TRUE(t.startsWith(QString("Impossibile avviare il programma ") + c.programma)) << t.toStdString();
        EXPECT_TRUE(t.contains(vuota + "/" + c.programma));
        EXPECT_TRUE(t.contains(c.perche)) << t.toStdString();
        EXPECT_TRUE(t.contains("PERCORSOPROGRAMMI"));
        EXPECT_TRUE(t.contains("./run.sh"));
        EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
    }
    EXPECT_EQ(quante("AVVIO|KVWITHHD"), 0);
}

// A program file that runs but dies before its window (an early exit, a
// missing library, a file cut short by an interrupted copy, a crash) is
// named with how it ended, its error log and what to do, and the menu
// stays usable; one that ends with no fault and no word leaves the menu as
// it was.
TEST_F(LaunchTest, ProgramThatDiesBeforeItsWindowIsNamedAndTheMenuStays)
{
    const QString rotti = dir.filePath("rotti");
    QDir().mkpath(rotti);
    QFile vero(QStringLiteral(KV_PROGRAM_DIR "/KVCOVERS"));
    ASSERT_TRUE(vero.open(QIODevice::ReadOnly));
    const QByteArray programma = vero.readAll();
    auto scrivi = [&](const char *nome, const QByteArray &contenuto) {
        QFile f(rotti + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    scrivi("KVWITHHD", "#!/bin/sh\necho 'KVWITHHD: error while loading shared libraries: libQt6Widgets.so.6: "
                       "cannot open shared object file: No such file or directory' >&2\nexit 127\n");
    scrivi("KVCREDIT", "#!/bin/sh\necho 'archivio non trovato' >&2\nexit 1\n");
    scrivi("KVBRANCH", programma.left(programma.size() / 2));
    scrivi("KVPRTFRM", programma.left(64));
    scrivi("KVPRTSUM", "#!/bin/sh\nkill -SEGV $$\n");
    scrivi("KVSNDOLD", "#!/bin/sh\nexit 0\n");
    const struct {
        const char *voce;
        const char *programma;
        const char *detto; // a part of the message, or "" when nothing is said
    } casi[] = {
        {"QUAST", "KVWITHHD", "si e' chiuso con il codice di uscita 127 prima di aprire la sua finestra"},
        {"QUASX", "KVCREDIT", "si e' chiuso con il codice di uscita 1 prima di aprire la sua finestra"},
        {"UtilityFiliali", "KVBRANCH", "KVBRANCH"},
        {"STDICHIARAZMODLASER", "KVPRTFRM", "Il file del programma e' incompleto o danneggiato"},
        {"STDICHIARAZMODLASERQUAD", "KVPRTSUM", "e' stato interrotto dal sistema (segnale 11) prima di aprire la sua finestra"},
        {"RECAFORN", "KVSNDOLD", ""},
    };
    Settings::write(kChiaveRegistro, kValoreProgrammi, rotti);
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    ASSERT_TRUE(menu.avvio(nullptr));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.programma);
        msg.clear();
        menu.voce(c.voce)->trigger();
        EXPECT_EQ(terminato, 0) << "the menu stays";
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(menu.menuBar()->isEnabled()) << "and takes the next command";
        if (!*c.detto) {
            EXPECT_TRUE(msg.shown().empty()) << msg.texts().join("|").toStdString();
            continue;
        }
        ASSERT_EQ(msg.shown().size(), 1u) << msg.texts().join("|").toStdString();
        const QString t = msg.shown()[0].text;
        EXPECT_TRUE(t.contains(c.detto)) << t.toStdString();
        EXPECT_TRUE(t.contains(QString("programma ") + c.programma)) << t.toStdString();
        EXPECT_TRUE(t.contains("File: " + rotti + "/" + c.programma)) << t.toStdString();
        EXPECT_TRUE(t.contains("./run.sh")) << t.toStdString();
        EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
        if (t.startsWith("Il programma "))
            EXPECT_TRUE(t.contains("registro degli errori " + errorLogFile(c.programma))) << t.toStdString();
    }
    // What the program wrote to its error log is shown.
    msg.clear();
    menu.voce("QUAST")->trigger();
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_TRUE(msg.shown()[0].text.contains("libQt6Widgets.so.6: cannot open shared object file")) << msg.shown()[0].text.toStdString();
    // A whole program is then started, and the menu steps back once its
    // window is ready.
    Settings::write(kChiaveRegistro, kValoreProgrammi, QStringLiteral(KV_PROGRAM_DIR));
    MDI770 buono(msg, [&] { ++terminato; });
    ASSERT_TRUE(buono.avvio(nullptr));
    msg.clear();
    buono.voce("TABPARCELLE")->trigger();
    EXPECT_EQ(terminato, 0);
    EXPECT_FALSE(buono.isVisible());
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join("|").toStdString();
    EXPECT_EQ(quante("PRONTO|KVFEEPAY"), 1) << "ready before the menu steps back";
    ASSERT_TRUE(askProgramToClose("KVFEEPAY"));
    ASSERT_TRUE(attendi("FINE|KVFEEPAY|menu"));
    ASSERT_TRUE(attendi("PASSAGGIO|RIENTRO|KVFEEPAY|0|0"));
    EXPECT_TRUE(buono.isVisible());
}

// A program that ends at start after saying why itself (here: no cover
// page yet) leaves the waiting menu in front, with no word of its own and
// no second menu started.
TEST_F(LaunchTest, ProgramEndingWithItsOwnWordLeavesTheMenuInFront)
{
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    ASSERT_TRUE(menu.avvio(nullptr));
    menu.voce("TABPERCIPIENTI")->trigger();
    EXPECT_EQ(terminato, 0);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join("|").toStdString();
    EXPECT_EQ(quante("MSG|Controlli 770/2003 semplificato|Inserire prima il frontespizio"), 1) << registro().join('\n').toStdString();
    EXPECT_EQ(quante("FINE|KVPAYEES|menu"), 1);
    EXPECT_EQ(quante("PASSAGGIO|RITORNO|KVPAYEES"), 1);
    QThread::msleep(300);
    EXPECT_EQ(quante("AVVIO|KVPORTA"), 0) << "no second menu started";
}

// Whatever ends a program once its window is up (a crash, an abort, a kill,
// an exit with a code, its normal end), the menu it was started from is
// back within seconds; an abnormal end is named with how it ended in words,
// the last lines of the program's error log and what to do, and the whole
// archive is then checked. A normal end says nothing and reads no page.
TEST_F(LaunchTest, MenuComesBackHoweverTheProgramEndsAndNamesAnAbnormalEnd)
{
    const QString azioniFallite = dir.filePath("azioni.txt");
    {
        QFile f(azioniFallite);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("clic|NESSUNCONTROLLO\n");
    }
    const struct {
        const char *caso;
        const char *voce;
        const char *programma;
        int segnale;     // sent once the window is up; 0: none
        bool azioniRotte; // an unattended action fails: the program exits 3
        const char *detto; // a part of the message; "" for a normal end
    } casi[] = {
        {"SIGSEGV", "TABPARCELLE", "KVFEEPAY", SIGSEGV, false, "accesso non valido alla memoria (segnale 11, SIGSEGV)"},
        {"SIGABRT", "DICHIARAZ", "KVCOVERS", SIGABRT, false, "errore interno che lo ha fatto arrestare (segnale 6, SIGABRT)"},
        {"SIGKILL", "FORNITOREMAGNETICO", "KVSENDER", SIGKILL, false, "chiusura forzata"},
        {"uscita 3", "TABPARCELLE", "KVFEEPAY", 0, true, "si e' chiuso con il codice di uscita 3"},
        {"fine normale", "DICHIARAZ", "KVCOVERS", 0, false, ""},
    };
    // A program built with the address sanitizer would catch the signal
    // and exit with a code of its own: it dies of it, as a user's does.
    const QByteArray opzioniPrima = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", opzioniPrima + (opzioniPrima.isEmpty() ? "" : ":") + "handle_segv=0:handle_abort=0");
    struct Ripristina {
        QByteArray valore;
        ~Ripristina()
        {
            if (valore.isNull())
                qunsetenv("ASAN_OPTIONS");
            else
                qputenv("ASAN_OPTIONS", valore);
        }
    } ripristina{opzioniPrima};
    ScriptedMessages msg;
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    Instance istanza("KVPORTA");
    QObject::connect(&istanza, &Instance::activationRequested, &menu, &MDI770::attivato);
    ASSERT_TRUE(menu.avvio(&istanza)) << msg.texts().join("|").toStdString();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        msg.clear();
        QFile::remove(dir.filePath("registro.txt"));
        if (c.azioniRotte)
            qputenv("KV770_AZIONI", azioniFallite.toUtf8());
        menu.voce(c.voce)->trigger();
        qunsetenv("KV770_AZIONI");
        ASSERT_EQ(menu.programmaInCorso(), c.programma) << registro().join('\n').toStdString();
        EXPECT_FALSE(menu.isVisible());
        ASSERT_TRUE(attendi(QString("PRONTO|") + c.programma));
        qint64 pid = 0;
        for (const QString &l : registro())
            if (l.startsWith("PID|"))
                pid = l.mid(4).toLongLong();
        ASSERT_GT(pid, 0);
        QElapsedTimer t;
        t.start();
        if (c.segnale != 0)
            ASSERT_EQ(::kill(pid_t(pid), c.segnale), 0);
        else if (!c.azioniRotte)
            ASSERT_TRUE(askProgramToClose(c.programma));
        const QString rientro = QString("PASSAGGIO|RIENTRO|") + c.programma + "|";
        QElapsedTimer attesa;
        attesa.start();
        while (quante(rientro) == 0 && attesa.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(quante(rientro), 1) << registro().join('\n').toStdString();
        EXPECT_LT(t.elapsed(), 5000) << "back within seconds";
        EXPECT_TRUE(menu.isVisible()) << "the menu is back";
        EXPECT_TRUE(menu.programmaInCorso().isEmpty());
        EXPECT_EQ(terminato, 0);
        EXPECT_EQ(quante("AVVIO|KVPORTA"), 0) << "no second menu";
        if (!*c.detto) {
            EXPECT_TRUE(msg.shown().empty()) << msg.texts().join("|").toStdString();
            EXPECT_EQ(quante("CONTROLLO|INTERO"), 0) << "a normal end reads no page";
            continue;
        }
        ASSERT_EQ(msg.shown().size(), 1u) << msg.texts().join("|").toStdString();
        const QString testo = msg.shown()[0].text;
        EXPECT_TRUE(testo.startsWith(QString("Il programma ") + c.programma + " si e' chiuso in modo anomalo")) << testo.toStdString();
        EXPECT_TRUE(testo.contains(c.detto)) << testo.toStdString();
        EXPECT_TRUE(testo.contains("registro degli errori " + errorLogFile(c.programma))) << testo.toStdString();
        EXPECT_TRUE(testo.contains("Avviare di nuovo il programma dal menu")) << testo.toStdString();
        EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
        EXPECT_EQ(quante("CONTROLLO|INTERO"), 1) << "the whole archive checked after an abnormal end";
    }
    // Still in use: the menu takes the next command.
    EXPECT_TRUE(menu.menuBar()->isEnabled());
}

// The start checks the archive's shape only: a page damaged deep inside
// is not read for. The whole archive is read when the last use did not end
// cleanly (a menu that did not end by "Uscita"); after an end by "Uscita"
// the next start is cheap again.
TEST_F(LaunchTest, StartReadsEveryPageOnlyAfterAnUseThatDidNotEndCleanly)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    const qint64 pagina = archivioConFrontespizi(3000, 5, "DITTA DI PROVA CON UN NOME LUNGO ");
    ASSERT_GT(pagina, 0);
    const qint64 pagine = QFileInfo(archivio).size() / pagina;
    ASSERT_GT(pagine, 20);
    const QByteArray sano = [&] {
        QFile f(archivio);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A leaf page in the middle of the declarations, not a table's first.
    auto danneggia = [&] {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((pagine - 3) * pagina));
        f.write(QByteArray(int(pagina), '\x5a'));
    };
    auto ripristina = [&] {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sano);
    };
    {
        // A clean first start: the shape only.
        ScriptedMessages msg;
        MDI770 menu(msg, [] {});
        ASSERT_TRUE(menu.avvio(nullptr)) << msg.texts().join("|").toStdString();
        EXPECT_EQ(quante("CONTROLLO|FORMA"), 1);
        EXPECT_EQ(quante("CONTROLLO|INTERO"), 0);
        menu.close(); // Uscita
    }
    danneggia();
    {
        ScriptedMessages msg;
        MDI770 menu(msg, [] {});
        EXPECT_TRUE(menu.avvio(nullptr)) << msg.texts().join("|").toStdString();
        EXPECT_TRUE(msg.shown().empty()) << "a page inside is not read at start: " << msg.texts().join("|").toStdString();
        // Left without "Uscita", as by a crash or a power cut.
    }
    {
        ScriptedMessages msg;
        msg.answer(Answer::No);
        int terminato = 0;
        MDI770 menu(msg, [&] { ++terminato; });
        EXPECT_FALSE(menu.avvio(nullptr));
        EXPECT_EQ(quante("CONTROLLO|INTERO"), 1);
        ASSERT_EQ(msg.shown().size(), 1u) << msg.texts().join("|").toStdString();
        EXPECT_TRUE(msg.shown()[0].text.endsWith("Riparare l'archivio adesso?")) << msg.shown()[0].text.toStdString();
        EXPECT_EQ(terminato, 1);
    }
    ripristina();
    QFile::remove(dir.filePath("registro.txt"));
    {
        ScriptedMessages msg;
        MDI770 menu(msg, [] {});
        ASSERT_TRUE(menu.avvio(nullptr)) << msg.texts().join("|").toStdString();
        EXPECT_EQ(quante("CONTROLLO|INTERO"), 1) << "still a reason until a clean end";
        menu.close();
    }
    QFile::remove(dir.filePath("registro.txt"));
    {
        ScriptedMessages msg;
        MDI770 menu(msg, [] {});
        ASSERT_TRUE(menu.avvio(nullptr)) << msg.texts().join("|").toStdString();
        EXPECT_EQ(quante("CONTROLLO|FORMA"), 1) << "a clean end before: the shape only";
        menu.close();
    }
}

// A program that meets a damaged archive after the menu's check names the
// archive and the way out (the repair from the menu, or the backup copy),
// ends, and brings the menu back.
TEST_F(LaunchTest, DamagedArchiveMetByAProgramNamesTheWayOutAndBringsTheMenuBack)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    const qint64 pagina = archivioConFrontespizi(40, 3, "DITTA ");
    ASSERT_GT(pagina, 0);
    const qint64 radice = db::Database::open(archivio)->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'FRONTESPIZIO'").toInt();
    ASSERT_GT(radice, 1);
    {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((radice - 1) * pagina));
        f.write(QByteArray(int(pagina), '\0'));
    }
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVCOVERS"), {"OK1.02"}));
    ASSERT_TRUE(attendi("FINE|KVCOVERS|menu")) << registro().join('\n').toStdString();
    ASSERT_TRUE(attendi("AVVIO|KVPORTA|")) << "the menu comes back";
    QString detto;
    for (const QString &l : registro())
        if (l.startsWith("MSG|") && l.contains(archivio) && l.contains("\"Ripara/Compatta archivio 770/2003\""))
            detto = l;
    ASSERT_FALSE(detto.isEmpty()) << registro().join('\n').toStdString();
    EXPECT_TRUE(detto.contains("copia di sicurezza")) << detto.toStdString();
    EXPECT_EQ(quante("PRONTO|KVCOVERS"), 0);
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
// Italian with its number, the archive named, what to do, and the repair
// offered. Refused, the menu ends with a non-zero code and the file is left
// as it was.
TEST_F(LaunchTest, DamagedArchiveIsNamedAndTheRepairOffered)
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
        msg.answer(Answer::No);
        int terminato = 0;
        MDI770 menu(msg, [&] { ++terminato; });
        EXPECT_FALSE(menu.avvio(nullptr));
        EXPECT_EQ(terminato, 1);
        EXPECT_EQ(menu.codiceUscita(), 1);
        ASSERT_EQ(msg.shown().size(), 1u) << msg.texts().join("|").toStdString();
        const QString testo = msg.shown()[0].text;
        EXPECT_TRUE(testo.startsWith("Errore di run-time '")) << testo.toStdString();
        EXPECT_TRUE(testo.contains("Archivio: " + archivio)) << testo.toStdString();
        EXPECT_TRUE(testo.contains("\"Ripara/Compatta archivio 770/2003\"")) << testo.toStdString();
        EXPECT_TRUE(testo.contains("copia di sicurezza")) << testo.toStdString();
        EXPECT_TRUE(testo.endsWith("Riparare l'archivio adesso?")) << testo.toStdString();
        EXPECT_EQ(msg.shown()[0].buttons, Buttons::YesNo);
        EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
        for (const char *inglese : {"malformed", "not a database", "disk image", "no such", "file is"})
            EXPECT_FALSE(testo.contains(QLatin1String(inglese))) << testo.toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.contenuto) << "the archive untouched";
        EXPECT_EQ(QDir(archivi).entryList(QDir::Files).size(), 2) << "no other file made";
    }
}

// The repair accepted at start: the damaged file kept beside, the result
// said, and the menu opens on the repaired archive.
TEST_F(LaunchTest, DamagedArchiveRepairedAtStartOpensTheMenu)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    QFile modello(archivi + "/SKVBLANK.MDB");
    ASSERT_TRUE(modello.open(QIODevice::ReadOnly));
    const QByteArray troncato = modello.readAll().left(300000);
    {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(troncato);
    }
    ScriptedMessages msg;
    msg.answer(Answer::Yes);
    int terminato = 0;
    MDI770 menu(msg, [&] { ++terminato; });
    ASSERT_TRUE(menu.avvio(nullptr)) << msg.texts().join("|").toStdString();
    EXPECT_EQ(terminato, 0);
    ASSERT_EQ(msg.shown().size(), 2u) << msg.texts().join("|").toStdString();
    EXPECT_TRUE(msg.shown()[1].text.startsWith("Riparazione archivio 770 terminata\r\rL'archivio danneggiato e' conservato come " +
                                               archivi + "/SKVPORTA_danneggiato_"))
        << msg.shown()[1].text.toStdString();
    const QStringList tenuti = QDir(archivi).entryList({"SKVPORTA_danneggiato_*.MDB"}, QDir::Files);
    ASSERT_EQ(tenuti.size(), 1);
    QFile tenuto(archivi + "/" + tenuti[0]);
    ASSERT_TRUE(tenuto.open(QIODevice::ReadOnly));
    EXPECT_EQ(tenuto.readAll(), troncato);
    auto db = db::Database::open(archivio);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
    EXPECT_EQ(db->scalar("SELECT RELEASE FROM RELEASE").toInt(), 3) << "the upgrade ran on the repaired archive";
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

// The menu as a real process on a damaged archive: the repair refused, it
// ends with a non-zero code and the archive as it was; accepted, the menu
// comes up on the repaired archive.
TEST_F(LaunchTest, MenuProcessOffersTheRepair)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    QByteArray spazzatura(40000, '\0');
    for (int i = 0; i < spazzatura.size(); ++i)
        spazzatura[i] = char((i * 31 + 7) % 253);
    {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(spazzatura);
    }
    auto avvia = [&](QProcess &p, const QString &risposte) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV770_RISPOSTE", risposte);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"), {});
        return p.waitForStarted(30000);
    };
    {
        QProcess p;
        ASSERT_TRUE(avvia(p, "No"));
        ASSERT_TRUE(p.waitForFinished(90000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(quante("MSG|KVPORTA|Errore di run-time '3343':"), 1) << registro().join('\n').toStdString();
        EXPECT_EQ(quante("PRONTO|KVPORTA"), 0);
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), spazzatura);
    }
    QFile::remove(dir.filePath("registro.txt"));
    {
        QProcess p;
        ASSERT_TRUE(avvia(p, "Yes"));
        ASSERT_TRUE(attendi("PRONTO|KVPORTA")) << registro().join('\n').toStdString();
        EXPECT_EQ(quante("MSG|Compatta archivio 770|Riparazione archivio 770 terminata"), 1);
        ASSERT_TRUE(askProgramToClose("KVPORTA"));
        ASSERT_TRUE(p.waitForFinished(90000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    const QStringList tenuti = QDir(archivi).entryList({"SKVPORTA_danneggiato_*.MDB"}, QDir::Files);
    ASSERT_EQ(tenuti.size(), 1);
    QFile tenuto(archivi + "/" + tenuti[0]);
    ASSERT_TRUE(tenuto.open(QIODevice::ReadOnly));
    EXPECT_EQ(tenuto.readAll(), spazzatura);
}

// Every refusal at start ends the process with a non-zero code: the menu
// and another program alike; a second instance, which only hands over, 0.
TEST_F(LaunchTest, RefusalsAtStartEndWithANonZeroCode)
{
    auto codice = [&](const QString &nome, const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(KV_PROGRAM_DIR "/") + nome, args);
        EXPECT_TRUE(p.waitForFinished(90000)) << nome.toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    EXPECT_EQ(codice("KVCOVERS", {"KO1.02"}), 1) << "command line refused";
    QFile::rename(archivi + "/SKVBLANK.MDB", archivi + "/altrove.MDB");
    QFile::remove(dir.filePath("registro.txt"));
    EXPECT_EQ(codice("KVPORTA", {}), 1) << "no template";
    EXPECT_EQ(codice("KVFEEPAY", {"OK1.02"}), 1) << "no template";
    // A settings file naming a folder with no archive files says how to
    // prepare one.
    EXPECT_EQ(quante("MSG|Gestione modello 770/2003 (Semplificato)|Attenzione !!!!\\rNon esiste file " + archivi + "/SKVBLANK.MDB"), 1);
    for (const QString &l : registro()) {
        if (l.startsWith("MSG|") && l.contains("Non esiste file")) {
            EXPECT_TRUE(l.contains("./run.sh") && l.contains("PERCORSOARCHIVI")) << l.toStdString();
        }
    }
    Settings::write(kChiaveRegistro, kValoreArchivi, QString());
    EXPECT_EQ(codice("KVPORTA", {}), 1) << "no archive folder in the settings";
    EXPECT_EQ(codice("KVSENDER", {"OK1.02"}), 1) << "no archive folder in the settings";
}

// A read-only archive folder (a read-only mount, which binds root too) is
// said at start, with the folder and what to do; the menu still opens.
TEST_F(LaunchTest, ReadOnlyArchiveFolderIsSaidAtStart)
{
    {
        QProcess prova;
        prova.start("unshare", {"-rm", "true"});
        if (!prova.waitForFinished(60000) || prova.exitCode() != 0)
            GTEST_SKIP() << "il sistema non concede un namespace proprio (unshare -rm)";
    }
    ASSERT_TRUE(QFile::copy(archivi + "/SKVBLANK.MDB", archivi + "/SKVPORTA.MDB"));
    const QByteArray prima = [&] {
        QFile f(archivi + "/SKVPORTA.MDB");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QProcess p;
    p.start("unshare", {"-rm", "sh", "-c", "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$1\"", archivi,
                        QStringLiteral(KV_PROGRAM_DIR "/KVPORTA")});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(attendi("PRONTO|KVPORTA")) << registro().join('\n').toStdString();
    bool detto = false;
    for (const QString &l : registro())
        if (l.startsWith("MSG|Gestione modello 770/2003 (Semplificato)|Attenzione !!!!\\rLa cartella degli archivi " + archivi +
                         " e' di sola lettura")) {
            detto = true;
            EXPECT_TRUE(l.contains("PERCORSOARCHIVI")) << l.toStdString();
            EXPECT_TRUE(l.contains("permesso di scrittura")) << l.toStdString();
        }
    EXPECT_TRUE(detto) << registro().join('\n').toStdString();
    ASSERT_TRUE(askProgramToClose("KVPORTA"));
    ASSERT_TRUE(p.waitForFinished(90000));
    EXPECT_EQ(p.exitCode(), 0);
    QFile f(archivi + "/SKVPORTA.MDB");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
}

// Nothing is said when the folder can be written.
TEST_F(LaunchTest, WritableFolderSaysNothing)
{
    Percorsi p;
    p.PercorsoArchivi = archivi;
    p.NomeArchivio = archivi + "/SKVBLANK.MDB";
    EXPECT_TRUE(cartellaInSolaLettura(p).isEmpty());
}

// A program's end that cannot bring the menu back (no menu in the program
// folder) says so instead of leaving no window of the suite.
TEST_F(LaunchTest, MenuThatCannotComeBackIsNamed)
{
    const QString senzaMenu = dir.filePath("senzamenu");
    QDir().mkpath(senzaMenu);
    Settings::write(kChiaveRegistro, kValoreProgrammi, senzaMenu);
    QProcess p;
    p.start(QStringLiteral(KV_PROGRAM_DIR "/KVFEEPAY"), {"OK1.02"});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(attendi("PANNELLO1|Release 1.02"));
    ASSERT_TRUE(askProgramToClose("KVFEEPAY"));
    ASSERT_TRUE(p.waitForFinished(90000));
    int detti = 0;
    for (const QString &l : registro())
        if (l.startsWith("MSG|") && l.contains("|Impossibile avviare il programma KVPORTA\\r\\rFile: " + senzaMenu + "/KVPORTA\\r"
                                                  "Il file del programma non esiste."))
            ++detti;
    EXPECT_EQ(detti, 1) << registro().join('\n').toStdString();
}

// A menu file that runs but dies before its window (an early exit, a file
// cut short) is named by the program that brings it back, with how it ended
// and what to do; a menu that stops after saying why is not named again.
TEST_F(LaunchTest, MenuThatDiesBeforeItsWindowIsNamed)
{
    const QString menuRotto = dir.filePath("menurotto");
    QDir().mkpath(menuRotto);
    QFile vero(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"));
    ASSERT_TRUE(vero.open(QIODevice::ReadOnly));
    const QByteArray programma = vero.readAll();
    const struct {
        const char *nome;
        QByteArray contenuto;
        const char *detto;
    } casi[] = {
        {"esce con 1", "#!/bin/sh\necho 'KVPORTA: manca qualcosa' >&2\nexit 1\n", "si e' chiuso con il codice di uscita 1"},
        {"tagliato a meta'", programma.left(programma.size() / 2), "Il programma KVPORTA "},
    };
    Settings::write(kChiaveRegistro, kValoreProgrammi, menuRotto);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QFile::remove(dir.filePath("registro.txt"));
        {
            QFile f(menuRotto + "/KVPORTA");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.contenuto);
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QProcess p;
        p.start(QStringLiteral(KV_PROGRAM_DIR "/KVFEEPAY"), {"OK1.02"});
        ASSERT_TRUE(p.waitForStarted(30000));
        ASSERT_TRUE(attendi("PANNELLO1|Release 1.02"));
        ASSERT_TRUE(askProgramToClose("KVFEEPAY"));
        ASSERT_TRUE(p.waitForFinished(90000));
        QString detto;
        for (const QString &l : registro())
            if (l.startsWith("MSG|") && l.contains("KVPORTA"))
                detto += l;
        EXPECT_TRUE(detto.contains(c.detto)) << registro().join('\n').toStdString();
        EXPECT_TRUE(detto.contains("File: " + menuRotto + "/KVPORTA")) << detto.toStdString();
        EXPECT_TRUE(detto.contains("./run.sh")) << detto.toStdString();
    }
    // The real menu, stopped at its start by a missing template: its own
    // message only.
    Settings::write(kChiaveRegistro, kValoreProgrammi, QStringLiteral(KV_PROGRAM_DIR));
    QFile::remove(dir.filePath("registro.txt"));
    QProcess p;
    p.start(QStringLiteral(KV_PROGRAM_DIR "/KVFEEPAY"), {"OK1.02"});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(attendi("PANNELLO1|Release 1.02"));
    QFile::rename(archivi + "/SKVBLANK.MDB", archivi + "/altrove.MDB");
    ASSERT_TRUE(askProgramToClose("KVFEEPAY"));
    ASSERT_TRUE(p.waitForFinished(90000));
    EXPECT_EQ(quante("AVVIO|KVPORTA"), 1);
    EXPECT_EQ(quante("MSG|Gestione modello 770/2003 (Semplificato)|Attenzione !!!!\\rNon esiste file"), 1)
        << registro().join('\n').toStdString();
    for (const QString &l : registro())
        EXPECT_FALSE(l.contains("prima di aprire la sua finestra")) << l.toStdString();
}

// A repair killed at any of its steps leaves the damaged archive where and
// as it was; the next start repairs it.
TEST_F(LaunchTest, RepairKilledAtAnyStepLeavesTheArchive)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    QFile modello(archivi + "/SKVBLANK.MDB");
    ASSERT_TRUE(modello.open(QIODevice::ReadOnly));
    const QByteArray troncato = modello.readAll().left(400000);
    {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(troncato);
    }
    auto avvia = [&](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV770_RISPOSTE", "Yes");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"), {});
        return p.waitForStarted(30000);
    };
    for (const char *passo : {"RIPARA|ARCHIVIO RECUPERATO", "SOSTITUZIONE|"}) {
        SCOPED_TRACE(passo);
        QFile::remove(dir.filePath("registro.txt"));
        test::FermoAlPasso fermo(QString::fromLatin1(passo));
        QProcess p;
        ASSERT_TRUE(avvia(p));
        ASSERT_TRUE(fermo.attendi(dir.filePath("registro.txt"), p)) << registro().join('\n').toStdString();
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(30000);
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), troncato) << "the archive as it was";
    }
    QFile::remove(dir.filePath("registro.txt"));
    QProcess p;
    ASSERT_TRUE(avvia(p));
    ASSERT_TRUE(attendi("PRONTO|KVPORTA")) << registro().join('\n').toStdString();
    ASSERT_TRUE(askProgramToClose("KVPORTA"));
    ASSERT_TRUE(p.waitForFinished(90000));
    auto db = db::Database::open(archivio);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
    EXPECT_FALSE(QFile::exists(archivi + "/mdb2003.mdb"));
}

// The menu as a real process, the repair answered "Si'", on an office's
// archive damaged each way in turn: every row that lay on no damaged page
// is back as it was, none changed or invented, the damaged file kept, and
// the closing message counts the rows lost and names the incomplete returns.
TEST_F(LaunchTest, MenuProcessRepairsEachDamageAndNamesEveryLoss)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    QFile::copy(archivi + "/SKVBLANK.MDB", archivio);
    QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    test::riempiArchivioRicco(archivio);
    const test::Istantanea prima = test::istantanea(archivio);
    std::mt19937 caso(82);
    for (const test::Danno &d : test::danni(prima, caso)) {
        SCOPED_TRACE(d.nome.toStdString());
        for (const QString &f : QDir(archivi).entryList({"SKVPORTA*"}, QDir::Files))
            QFile::remove(archivi + "/" + f);
        {
            QFile f(archivio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(d.contenuto);
        }
        QFile::remove(dir.filePath("registro.txt"));
        // Damage left by a use that did not end cleanly: the start reads
        // every page for it.
        ASSERT_TRUE(db::UseMark(archivio).set());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV770_RISPOSTE", "Yes");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"), {});
        ASSERT_TRUE(p.waitForStarted(30000));
        ASSERT_TRUE(attendi("PRONTO|KVPORTA")) << registro().join('\n').toStdString();
        ASSERT_TRUE(askProgramToClose("KVPORTA"));
        ASSERT_TRUE(p.waitForFinished(90000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString capo = QStringLiteral("MSG|Compatta archivio 770|");
        QString messaggio;
        for (const QString &l : registro())
            if (l.startsWith(capo + "Riparazione archivio 770 terminata"))
                messaggio = l.mid(capo.size()).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        ASSERT_FALSE(messaggio.isEmpty()) << registro().join('\n').toStdString();
        const QStringList tenuti = QDir(archivi).entryList({"SKVPORTA_danneggiato_*.MDB"}, QDir::Files);
        ASSERT_EQ(tenuti.size(), 1);
        QFile tenuto(archivi + "/" + tenuti[0]);
        ASSERT_TRUE(tenuto.open(QIODevice::ReadOnly));
        EXPECT_EQ(tenuto.readAll(), d.contenuto) << "the damaged file kept as it was";
        EXPECT_TRUE(QDir(archivi).entryList({"SKVPORTA_riparazione_*"}, QDir::Files).isEmpty());
        test::verificaRiparazione(prima, d, archivio, archivi + "/SKVBLANK.MDB", messaggio, true);
        auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
        EXPECT_EQ(db->scalar("SELECT RELEASE FROM RELEASE").toInt(), 3) << "no upgrade lost";
        db->close();
    }
}

// Kills at any moment of a repair of an office's archive: the archive is
// the damaged file as it was, or the whole repaired archive; the next start
// repairs it and leaves no work file of the killed runs.
TEST_F(LaunchTest, RepairKilledAtAnyMomentLeavesTheDamagedOrTheRepairedArchive)
{
    const QString archivio = archivi + "/SKVPORTA.MDB";
    QFile::copy(archivi + "/SKVBLANK.MDB", archivio);
    QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    test::riempiArchivioRicco(archivio);
    const test::Istantanea prima = test::istantanea(archivio);
    std::mt19937 caso(32);
    const test::Danno d = test::danni(prima, caso).front();
    auto scrivi = [&] {
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.contenuto);
    };
    auto avvia = [&](QProcess &p) {
        // Damage left by a use that did not end cleanly: the start reads
        // every page for it.
        if (!db::UseMark(archivio).set())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV770_RISPOSTE", "Yes");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"), {});
        return p.waitForStarted(30000);
    };
    // The whole repaired archive, as one run leaves it.
    scrivi();
    qint64 durata = 0;
    std::map<qint64, QString> riparata;
    {
        QElapsedTimer t;
        t.start();
        QProcess p;
        ASSERT_TRUE(avvia(p));
        ASSERT_TRUE(attendi("PRONTO|KVPORTA")) << registro().join('\n').toStdString();
        durata = t.elapsed();
        ASSERT_TRUE(askProgramToClose("KVPORTA"));
        ASSERT_TRUE(p.waitForFinished(90000));
        auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
        riparata = test::righeDi(*db, "QUADROLAUT");
    }
    int danneggiato = 0, riparato = 0;
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        for (const QString &f : QDir(archivi).entryList({"SKVPORTA_danneggiato_*"}, QDir::Files))
            QFile::remove(archivi + "/" + f);
        scrivi();
        QFile::remove(dir.filePath("registro.txt"));
        QProcess p;
        ASSERT_TRUE(avvia(p));
        QThread::msleep(quint64(durata * k / 16));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(30000);
        QFile f(archivio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (f.readAll() == d.contenuto) {
            ++danneggiato;
            continue;
        }
        ++riparato;
        auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
        EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
        EXPECT_EQ(test::righeDi(*db, "QUADROLAUT"), riparata) << "the whole repaired archive";
    }
    EXPECT_GT(danneggiato, 0);
    scrivi();
    QFile::remove(dir.filePath("registro.txt"));
    QProcess p;
    ASSERT_TRUE(avvia(p));
    ASSERT_TRUE(attendi("PRONTO|KVPORTA")) << registro().join('\n').toStdString();
    ASSERT_TRUE(askProgramToClose("KVPORTA"));
    ASSERT_TRUE(p.waitForFinished(90000));
    EXPECT_EQ(QDir(archivi).entryList({"SKVPORTA_riparazione_*"}, QDir::Files).join(" ").toStdString(), "") << "the killed runs' work files removed";
    auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
    EXPECT_EQ(test::righeDi(*db, "QUADROLAUT"), riparata);
    std::cout << "uccisioni: " << danneggiato << " col file danneggiato, " << riparato << " con l'archivio riparato\n";
}

} // namespace
