#include "process.h"
#include "settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <utility>
#include <QProcessEnvironment>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv {

QString commandLineText(const QStringList &args)
{
    return args.join(QLatin1Char(' '));
}

bool startProgram(const QString &programFile, const QStringList &arguments, WindowState state)
{
    QProcess p;
    p.setProgram(programFile);
    p.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV770_WINDOW_STATE"), QString::number(int(state)));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

namespace {

constexpr char kStato[] = "KV770_WINDOW_STATE=";
// The pipe by which a program started by startProgramWatched tells its
// starter its news: the descriptor's number in the program.
constexpr char kAvviatore[] = "KV770_AVVIATORE=";

// Starts the program file with this environment and the window state, no
// input, a session of its own and SIGPIPE as by default; `errore` (when
// >= 0) becomes its standard error and `avviatore` (when >= 0) its pipe to
// the starter. 0, or the system's error number (a program that cannot be
// run, missing or not executable, is an error of the call itself).
int avviaFile(const QString &programFile, const QStringList &arguments, WindowState state, int errore, int avviatore,
          pid_t *pid)
{
    const QByteArray programma = QFile::encodeName(programFile);
    std::vector<QByteArray> argomenti{programma};
    for (const QString &a : arguments)
        argomenti.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argomenti)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QByteArray stato = kStato + QByteArray::number(int(state));
    // The pipe lands on a number of its own in the program: one that is
    // the descriptor's own would keep its close-on-exec mark.
    const int destinazione = std::max({avviatore, errore, 2}) + 1;
    QByteArray pipe = kAvviatore + QByteArray::number(destinazione);
    std::vector<char *> envp;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, kStato, sizeof kStato - 1) != 0 && std::strncmp(*e, kAvviatore, sizeof kAvviatore - 1) != 0)
            envp.push_back(*e);
    envp.push_back(stato.data());
    if (avviatore >= 0)
        envp.push_back(pipe.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t azioni;
    posix_spawnattr_t attributi;
    if (int e = posix_spawn_file_actions_init(&azioni); e != 0)
        return e;
    if (int e = posix_spawnattr_init(&attributi); e != 0) {
        posix_spawn_file_actions_destroy(&azioni);
        return e;
    }
    sigset_t predefiniti;
    sigemptyset(&predefiniti);
    sigaddset(&predefiniti, SIGPIPE);
    int esito = posix_spawn_file_actions_addopen(&azioni, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (esito == 0 && errore >= 0)
        esito = posix_spawn_file_actions_adddup2(&azioni, errore, STDERR_FILENO);
    if (esito == 0 && avviatore >= 0)
        esito = posix_spawn_file_actions_adddup2(&azioni, avviatore, destinazione);
    if (esito == 0)
        esito = posix_spawnattr_setsigdefault(&attributi, &predefiniti);
    if (esito == 0)
        esito = posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t figlio = 0;
    if (esito == 0)
        esito = ::posix_spawnp(&figlio, programma.constData(), &azioni, &attributi, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributi);
    posix_spawn_file_actions_destroy(&azioni);
    if (esito == 0 && pid)
        *pid = figlio;
    return esito;
}

// The pipe to this program's starter, taken before main runs so that no
// program this one starts inherits it: -1 when nobody waits.
int prendiAvviatore()
{
    const char *v = ::getenv("KV770_AVVIATORE");
    if (!v)
        return -1;
    char *fine = nullptr;
    const long fd = std::strtol(v, &fine, 10);
    ::unsetenv("KV770_AVVIATORE");
    if (fine == v || *fine != '\0' || fd < 3 || fd > 1 << 20 || ::fcntl(int(fd), F_SETFD, FD_CLOEXEC) != 0)
        return -1;
    return int(fd);
}

int tuboAvviatore = prendiAvviatore();

} // namespace

bool startProgramAtEnd(const QString &programFile, const QStringList &arguments, WindowState state)
{
    return avviaFile(programFile, arguments, state, -1, -1, nullptr) == 0;
}

WatchedStart startProgramWatched(const QString &programFile, const QStringList &arguments, const QString &errorLog,
                                 WindowState state, bool serveEvents, bool keepWatching)
{
    WatchedStart esito;
    // A socket, not a pipe: the program's news to a starter that no longer
    // listens is lost, and never ends the program by SIGPIPE.
    int tubo[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, tubo) != 0) {
        esito.error = errno;
        return esito;
    }
    const int errore = ::open(QFile::encodeName(errorLog).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = 0;
    const int e = avviaFile(programFile, arguments, state, errore, tubo[1], &pid);
    if (errore >= 0)
        ::close(errore);
    ::close(tubo[1]);
    if (e != 0) {
        ::close(tubo[0]);
        esito.error = e;
        return esito;
    }
    // The news, or the end of the channel when the program (and all it
    // started with the channel) is gone.
    char notizia = 0;
    bool finito = false;
    // One read of the channel; true once the wait is over.
    const auto leggi = [&] {
        char c;
        const ssize_t n = ::read(tubo[0], &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return false;
        if (n == 1) {
            if (!notizia)
                notizia = c;
            return notizia == 'R';
        }
        finito = true;
        return true;
    };
    if (serveEvents && QCoreApplication::instance()) {
        QEventLoop attesa;
        QSocketNotifier leggibile(tubo[0], QSocketNotifier::Read);
        QObject::connect(&leggibile, &QSocketNotifier::activated, &attesa, [&] {
            if (!leggi())
                return;
            leggibile.setEnabled(false);
            attesa.quit();
        });
        attesa.exec();
    } else {
        while (!leggi()) {
        }
    }
    if (!finito && notizia == 'R') {
        esito.outcome = WatchedStart::Outcome::Ready;
        if (keepWatching) {
            esito.pid = pid;
            esito.channel = tubo[0];
        } else {
            ::close(tubo[0]);
        }
        return esito;
    }
    ::close(tubo[0]);
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    if (notizia == 'F') {
        esito.outcome = WatchedStart::Outcome::EndedSaying;
        return esito;
    }
    esito.outcome = WatchedStart::Outcome::Ended;
    if (WIFSIGNALED(stato))
        esito.signal = WTERMSIG(stato);
    else
        esito.exitCode = WEXITSTATUS(stato);
    return esito;
}

ProgramEnd::ProgramEnd(const WatchedStart &ready, QObject *parent)
    : QObject(parent), m_pid(ready.pid), m_channel(ready.channel)
{
    if (m_channel < 0)
        return;
    ::fcntl(m_channel, F_SETFL, ::fcntl(m_channel, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(m_channel), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProgramEnd::read);
}

ProgramEnd::~ProgramEnd()
{
    if (m_channel >= 0)
        ::close(m_channel);
}

void ProgramEnd::read()
{
    char c[16];
    const ssize_t n = ::read(m_channel, c, sizeof c);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n > 0) {
        m_saying = m_saying || std::memchr(c, 'F', size_t(n)) != nullptr;
        return;
    }
    // The channel's end: the program is gone (its descriptors close as
    // it ends, whatever ends it).
    m_notifier->setEnabled(false);
    ::close(m_channel);
    m_channel = -1;
    int stato = 0;
    while (::waitpid(pid_t(m_pid), &stato, 0) < 0 && errno == EINTR) {
    }
    WatchedStart esito;
    esito.pid = m_pid;
    esito.outcome = m_saying ? WatchedStart::Outcome::EndedSaying : WatchedStart::Outcome::Ended;
    if (WIFSIGNALED(stato))
        esito.signal = WTERMSIG(stato);
    else
        esito.exitCode = WEXITSTATUS(stato);
    emit ended(esito);
}

namespace {
bool prontoDetto = false; // Ready told: the starter no longer waits for the window
} // namespace

void tellStarter(StarterNews news)
{
    if (tuboAvviatore < 0)
        return;
    const bool pronto = news == StarterNews::Ready;
    if (pronto && prontoDetto)
        return;
    const char c = pronto ? 'R' : 'F';
    while (::send(tuboAvviatore, &c, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    prontoDetto = prontoDetto || pronto;
    // Kept after Ready: a starter watching on hears how this program ends.
    if (!pronto) {
        ::close(tuboAvviatore);
        tuboAvviatore = -1;
    }
}

bool starterWaits()
{
    return tuboAvviatore >= 0 && !prontoDetto;
}

WindowState startedWindowState()
{
    return qEnvironmentVariableIntValue("KV770_WINDOW_STATE") == 2 ? WindowState::Minimized : WindowState::Normal;
}

void endProcessNow(int code)
{
    ::_exit(code);
}

QString instanceKey(const QString &programName)
{
    const QByteArray scope = QCryptographicHash::hash(Settings::filePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    return QStringLiteral("kv770-%1-%2-%3").arg(user, QString::fromLatin1(scope), programName.toUpper());
}

QString errorLogFile(const QString &programName)
{
    return QDir::tempPath() + QLatin1Char('/') + instanceKey(programName) + QStringLiteral(".log");
}

namespace {

// A program's requests come by a local stream socket, a file named by the
// key in the temporary folder. Plain sockets watched by QtCore's notifiers,
// so that no program loads Qt's network module and its libraries at start.
QByteArray socketFile(const QString &key)
{
    return QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + key);
}

bool socketAddress(const QByteArray &file, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (file.isEmpty() || size_t(file.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return true;
}

// A watched socket closed: its notifier stops and no longer holds it.
void closeSocket(QSocketNotifier *n)
{
    if (!n->isValid())
        return;
    const int fd = int(n->socket());
    n->setSocket(-1);
    ::close(fd);
}

// A socket watched by the event loop, closed with the watcher.
class WatchedSocket : public QSocketNotifier {
public:
    WatchedSocket(int fd, QObject *parent) : QSocketNotifier(fd, QSocketNotifier::Read, parent) {}
    ~WatchedSocket() override { closeSocket(this); }
};

} // namespace

Instance::Instance(const QString &programName, QObject *parent) : QObject(parent), m_name(programName) {}

Instance::~Instance()
{
    release();
}

bool Instance::claim()
{
    const QString key = instanceKey(m_name);
    // The instance is the kernel's lock on a file of the key: it goes with
    // the process however the process ends, so nothing a crashed run left
    // needs to be found stale and cleared, and nothing is written to the
    // file, let alone synced to disk at each start. The file stays: one
    // removed while another process has it open would let two runs lock
    // two files of the same name.
    const QByteArray lockFile = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + key + QStringLiteral(".lock"));
    const int lock = ::open(lockFile.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0)
        return false;
    int locked;
    while ((locked = ::flock(lock, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        ::close(lock);
        return false;
    }
    m_lock = lock;
    // The instance is ours even when no request can reach it.
    const QByteArray file = socketFile(key);
    sockaddr_un address;
    if (!socketAddress(file, address))
        return true;
    ::unlink(file.constData()); // a leftover of a crashed run; the lock is ours
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 50) != 0) {
        ::close(fd);
        return true;
    }
    m_socketFile = file;
    auto *listener = new WatchedSocket(fd, this);
    m_listener = listener;
    connect(listener, &QSocketNotifier::activated, this, [this, listener] {
        for (;;) {
            const int c = ::accept4(int(listener->socket()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            auto *connection = new WatchedSocket(c, this);
            connect(connection, &QSocketNotifier::activated, this, [this, connection] {
                char request[256];
                const ssize_t n = ::recv(int(connection->socket()), request, sizeof request, 0);
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    return;
                if (n <= 0) {
                    // The other end is done (or gone).
                    closeSocket(connection);
                    connection->deleteLater();
                    return;
                }
                const QByteArrayView r(request, n);
                const bool activate = r.startsWith("ACTIVATE"), toClose = r.startsWith("CLOSE");
                if (activate || toClose)
                    ::send(int(connection->socket()), "OK\n", 3, MSG_NOSIGNAL);
                if (activate)
                    emit activationRequested();
                else if (toClose)
                    emit closeRequested();
            });
        }
    });
    return true;
}

void Instance::stopListening()
{
    // Closed, not deleted: the request being handled may be one of its
    // connections.
    if (m_listener) {
        closeSocket(m_listener);
        ::unlink(m_socketFile.constData());
        m_listener = nullptr;
    }
}

void Instance::release()
{
    stopListening();
    if (m_lock >= 0) {
        ::close(m_lock); // the lock goes with the file's last descriptor
        m_lock = -1;
    }
}

namespace {

// Waits up to `ms` for the socket to be ready for `events`.
bool ready(int fd, short events, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        pollfd p{fd, events, 0};
        const int left = int(std::max<qint64>(0, ms - t.elapsed()));
        const int n = ::poll(&p, 1, left);
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Sends the request on a connected socket; false when it is not taken.
bool send(int fd, const QByteArray &what)
{
    qsizetype sent = 0;
    while (sent < what.size()) {
        if (!ready(fd, POLLOUT, 2000))
            return false;
        const ssize_t n = ::send(fd, what.constData() + sent, size_t(what.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return true;
}

bool request(const QString &programName, const QByteArray &what)
{
    sockaddr_un address;
    if (!socketAddress(socketFile(instanceKey(programName)), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A program whose queue of connections is full is tried again for a
    // while; no program at that name (no file, nobody listening) is an
    // answer at once.
    QElapsedTimer t;
    t.start();
    bool connected = true;
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || t.elapsed() >= 5000) {
            connected = false;
            break;
        }
        ::poll(nullptr, 0, 10);
    }
    // A program that accepted the connection is running, however busy it
    // is: it handles the request once it gets back to its events. Its answer
    // is waited for a while, but a late answer is no sign that it is gone,
    // and starting it again would only start an instance that ends at once.
    if (connected && send(fd, what) && ready(fd, POLLIN, 3000)) {
        char answer[16];
        (void)::recv(fd, answer, sizeof answer, 0);
    }
    ::close(fd);
    return connected;
}

} // namespace

bool activateProgram(const QString &programName)
{
    return request(programName, "ACTIVATE\n");
}

bool askProgramToClose(const QString &programName)
{
    return request(programName, "CLOSE\n");
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_process.cpp"
