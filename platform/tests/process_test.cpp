// A program started by a process at its end gets what startProgram gives
// one: the arguments, this environment with the window state, no input, a
// session of its own and SIGPIPE as by default. A running instance answers
// the requests of other processes until it is given up.
#include "platform/process.h"
#include "testsupport/righedifile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kv;

namespace {

// The lines the started shell wrote, once the file has its name.
QStringList righeScritte(const QString &file)
{
    for (int i = 0; i < 500 && !QFile::exists(file); ++i)
        QThread::msleep(20);
    return test::righeDelFile(file);
}

} // namespace

TEST(ProgrammaAllaFine, RiceveCioCheRiceveUnProgrammaAvviato)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Caso {
        WindowState stato;
        const char *ereditato; // KV770_WINDOW_STATE of this process, nullptr: none
        const char *atteso;
    };
    const Caso casi[] = {
        {WindowState::Normal, nullptr, "1"},
        {WindowState::Minimized, nullptr, "2"},
        {WindowState::Normal, "2", "1"},
        {WindowState::Minimized, "1", "2"},
    };
    const QByteArray prima = qgetenv("KV770_WINDOW_STATE");
    // Ignored here, as by default in the program started.
    const auto gestore = std::signal(SIGPIPE, SIG_IGN);
    const QString argomento = QStringLiteral("due parole à");
    // An input of this process's own, that the program started must not get.
    const QString ingresso = dir.filePath(QStringLiteral("ingresso.txt"));
    {
        QFile f(ingresso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int ingressoPrima = ::dup(STDIN_FILENO);
    const int aperto = ::open(QFile::encodeName(ingresso).constData(), O_RDONLY);
    ASSERT_GE(aperto, 0);
    ASSERT_EQ(::dup2(aperto, STDIN_FILENO), STDIN_FILENO);
    ::close(aperto);
    int n = 0;
    for (const Caso &c : casi) {
        const QString file = dir.filePath(QStringLiteral("uscita%1.txt").arg(++n));
        if (c.ereditato)
            qputenv("KV770_WINDOW_STATE", c.ereditato);
        else
            qunsetenv("KV770_WINDOW_STATE");
        const QString script = QStringLiteral(
            "exec > \"$0.tmp\"; echo \"stato=$(tr '\\0' '\\n' < /proc/$$/environ | sed -n 's/^KV770_WINDOW_STATE=//p' | paste -sd,)\"; echo \"arg=$1\"; echo \"argomenti=$#\"; "
            "echo \"ingresso=$(readlink /proc/self/fd/0)\"; echo \"sessione=$(cut -d' ' -f6 /proc/self/stat)\"; "
            "grep '^SigIgn:' /proc/self/status; mv \"$0.tmp\" \"$0\"");
        ASSERT_TRUE(startProgramAtEnd(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, file, argomento}, c.stato));
        const QStringList righe = righeScritte(file);
        ASSERT_EQ(righe.size(), 6) << c.atteso;
        EXPECT_EQ(righe[0], QStringLiteral("stato=") + QLatin1String(c.atteso));
        EXPECT_EQ(righe[1], QStringLiteral("arg=") + argomento);
        EXPECT_EQ(righe[2], QStringLiteral("argomenti=1"));
        EXPECT_EQ(righe[3], QStringLiteral("ingresso=/dev/null"));
        ASSERT_TRUE(righe[4].startsWith(QStringLiteral("sessione=")));
        EXPECT_NE(righe[4].mid(9).toLongLong(), qlonglong(::getsid(0)));
        // SIGPIPE is signal 13: bit 12 of the ignored signals' mask.
        ASSERT_TRUE(righe[5].startsWith(QStringLiteral("SigIgn:")));
        EXPECT_EQ(righe[5].mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u);
    }
    std::signal(SIGPIPE, gestore);
    ::dup2(ingressoPrima, STDIN_FILENO);
    ::close(ingressoPrima);
    if (prima.isNull())
        qunsetenv("KV770_WINDOW_STATE");
    else
        qputenv("KV770_WINDOW_STATE", prima);
}

TEST(ProgrammaAllaFine, UnProgrammaCheNonSiAvviaEFalso)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(startProgramAtEnd(dir.filePath(QStringLiteral("KVPORTA")), {}));
    // Present but not executable.
    QFile f(dir.filePath(QStringLiteral("KVPORTA")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    EXPECT_FALSE(startProgramAtEnd(f.fileName(), {}));
}

// A watched start ends when the program says it is ready, or when it ends:
// after saying why itself, with a code, by a signal; a file that cannot run
// is no start at all. Its standard error lands in the log, and this
// process's events are served while it waits.
TEST(AvvioSorvegliato, DistingueProntoFineDettaFineMutaENonAvviato)
{
    int argc = 1;
    char nomeProgramma[] = "t";
    char *argv[] = {nomeProgramma};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using O = WatchedStart::Outcome;
    const struct {
        const char *script;
        O esito;
        int codice, segnale;
        const char *registro; // what the log must hold
    } casi[] = {
        {"sleep 0.3; printf R >&\"$KV770_AVVIATORE\"; exec sleep 2", O::Ready, 0, 0, ""},
        {"echo 'detto' >&2; printf F >&\"$KV770_AVVIATORE\"; exit 1", O::EndedSaying, 0, 0, "detto"},
        {"echo 'libkvmancante.so: cannot open shared object file' >&2; exit 127", O::Ended, 127, 0,
         "libkvmancante.so: cannot open shared object file"},
        {"exit 0", O::Ended, 0, 0, ""},
        {"kill -SEGV $$", O::Ended, 0, SIGSEGV, ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.script);
        const QString registro = dir.filePath(QStringLiteral("errori.log"));
        {
            QFile vecchio(registro);
            ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
            vecchio.write("di un avvio precedente\n");
        }
        bool servito = false;
        QTimer::singleShot(50, &app, [&] { servito = true; });
        // bash: dash takes no descriptor above 9 in a redirection.
        const WatchedStart w = startProgramWatched(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromUtf8(c.script)},
                                                   registro);
        EXPECT_EQ(int(w.outcome), int(c.esito));
        EXPECT_EQ(w.exitCode, c.codice);
        EXPECT_EQ(w.signal, c.segnale);
        if (c.esito == O::Ready)
            EXPECT_TRUE(servito) << "events served while waiting";
        QFile f(registro);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray scritto = f.readAll();
        EXPECT_FALSE(scritto.contains("di un avvio precedente"));
        EXPECT_TRUE(scritto.contains(c.registro)) << scritto.constData();
    }
    const WatchedStart manca = startProgramWatched(dir.filePath(QStringLiteral("KVNESSUNO")), {}, dir.filePath(QStringLiteral("e.log")));
    EXPECT_EQ(int(manca.outcome), int(O::NotStarted));
    EXPECT_EQ(manca.error, ENOENT);
    // A program told nothing waits for nobody.
    EXPECT_FALSE(starterWaits());
    tellStarter(StarterNews::Ready);
}

// A program found ready and kept watching is followed to its end, however
// it comes: an exit with its code, a signal (a crash, a kill), or an end
// the program said why itself. The news comes within the event loop, once.
TEST(AvvioSorvegliato, SegueIlProgrammaProntoFinoAllaSuaFine)
{
    int argc = 1;
    char nomeProgramma[] = "t";
    char *argv[] = {nomeProgramma};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using O = WatchedStart::Outcome;
    const struct {
        const char *script; // after saying it is ready
        O esito;
        int codice, segnale;
    } casi[] = {
        {"exit 0", O::Ended, 0, 0},
        {"sleep 0.2; exit 3", O::Ended, 3, 0},
        {"sleep 0.2; kill -SEGV $$", O::Ended, 0, SIGSEGV},
        {"sleep 0.2; kill -ABRT $$", O::Ended, 0, SIGABRT},
        {"sleep 0.2; kill -KILL $$", O::Ended, 0, SIGKILL},
        {"printf F >&\"$KV770_AVVIATORE\"; exit 1", O::EndedSaying, 1, 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.script);
        const QString script = QStringLiteral("printf R >&\"$KV770_AVVIATORE\"; ") + QString::fromUtf8(c.script);
        const WatchedStart w = startProgramWatched(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script},
                                                   dir.filePath(QStringLiteral("errori.log")), WindowState::Normal, true, true);
        ASSERT_EQ(int(w.outcome), int(O::Ready));
        ASSERT_GE(w.channel, 0);
        ProgramEnd fine(w);
        int volte = 0;
        WatchedStart come;
        QObject::connect(&fine, &ProgramEnd::ended, [&](const WatchedStart &e) {
            ++volte;
            come = e;
        });
        QElapsedTimer t;
        t.start();
        while (volte == 0 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(volte, 1);
        EXPECT_EQ(int(come.outcome), int(c.esito));
        EXPECT_EQ(come.exitCode, c.codice);
        EXPECT_EQ(come.signal, c.segnale);
        EXPECT_EQ(come.pid, w.pid);
        errno = 0;
        EXPECT_EQ(::waitpid(pid_t(w.pid), nullptr, WNOHANG), -1) << "reaped, no zombie left";
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(Istanza, LeRichiesteLaRaggiungonoFinoAlRilascio)
{
    int argc = 1;
    char nomeProgramma[] = "t";
    char *argv[] = {nomeProgramma};
    QCoreApplication app(argc, argv);
    const QString nome = QStringLiteral("KVPROVARICHIESTE");
    // The socket file of a run that crashed: there, but nobody listens.
    const QByteArray file = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + instanceKey(nome));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        ASSERT_LT(size_t(file.size()), sizeof a.sun_path);
        std::memcpy(a.sun_path, file.constData(), size_t(file.size()));
        ::unlink(file.constData());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a), 0);
        ::close(fd);
    }
    EXPECT_FALSE(activateProgram(nome));
    EXPECT_FALSE(askProgramToClose(nome));

    Instance istanza(nome);
    ASSERT_TRUE(istanza.claim());
    int attivazioni = 0, chiusure = 0;
    QObject::connect(&istanza, &Instance::activationRequested, [&] { ++attivazioni; });
    QObject::connect(&istanza, &Instance::closeRequested, [&] { ++chiusure; });
    // Asked from another thread: the answers come from this one's events.
    std::atomic<bool> finito{false};
    bool esiti[3] = {};
    std::thread altro([&] {
        esiti[0] = activateProgram(nome);
        esiti[1] = askProgramToClose(nome);
        esiti[2] = activateProgram(nome);
        finito = true;
    });
    QElapsedTimer t;
    t.start();
    while (!finito && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    altro.join();
    EXPECT_TRUE(esiti[0]);
    EXPECT_TRUE(esiti[1]);
    EXPECT_TRUE(esiti[2]);
    EXPECT_EQ(attivazioni, 2);
    EXPECT_EQ(chiusure, 1);
    // Each request had its answer at once, not after the client gave up
    // waiting for it.
    EXPECT_LT(t.elapsed(), 2500);

    // Given up: nobody answers, and the socket file is gone.
    istanza.release();
    EXPECT_FALSE(activateProgram(nome));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(file)));
}

// Another process finds the instance taken while the process holding it
// runs, though that one never gives it up (the menu ends at once), and
// takes it once that process is gone, killed or ended.
TEST(Istanza, UnAltroProcessoLaTrovaPresaFinCheChiLaTieneVive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
    int argc = 1;
    char nomeProgramma[] = "t";
    char *argv[] = {nomeProgramma};
    QCoreApplication app(argc, argv);
    const QString nome = QStringLiteral("KVPROVAPROCESSI");
    for (const bool uccisa : {true, false}) {
        SCOPED_TRACE(uccisa ? "killed" : "ended");
        int pronta[2], fine[2];
        ASSERT_EQ(::pipe(pronta), 0);
        ASSERT_EQ(::pipe(fine), 0);
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            ::close(pronta[0]);
            ::close(fine[1]);
            Instance tenuta(nome);
            const char esito = tenuta.claim() ? '1' : '0';
            (void)!::write(pronta[1], &esito, 1);
            char c;
            (void)!::read(fine[0], &c, 1);
            ::_exit(0);
        }
        ::close(pronta[1]);
        ::close(fine[0]);
        char esito = 0;
        EXPECT_EQ(::read(pronta[0], &esito, 1), 1);
        EXPECT_EQ(esito, '1');
        {
            Instance altra(nome);
            EXPECT_FALSE(altra.claim());
        }
        if (uccisa)
            ::kill(figlio, SIGKILL);
        ::close(fine[1]);
        ::close(pronta[0]);
        ASSERT_EQ(::waitpid(figlio, nullptr, 0), figlio);
        Instance dopo(nome);
        EXPECT_TRUE(dopo.claim());
    }
    qunsetenv("KV770_SETTINGS");
}
