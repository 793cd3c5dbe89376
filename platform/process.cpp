#include "process.h"
#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <QFile>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

bool startProgramAtEnd(const QString &programFile, const QStringList &arguments, WindowState state)
{
    // What startProgram gives the program: this environment with the window
    // state, no input, a session of its own and SIGPIPE as by default.
    const QByteArray programma = QFile::encodeName(programFile);
    std::vector<QByteArray> argomenti{programma};
    for (const QString &a : arguments)
        argomenti.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argomenti)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    static const char kStato[] = "KV770_WINDOW_STATE=";
    QByteArray stato = kStato + QByteArray::number(int(state));
    std::vector<char *> envp;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, kStato, sizeof kStato - 1) != 0)
            envp.push_back(*e);
    envp.push_back(stato.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t azioni;
    posix_spawnattr_t attributi;
    if (posix_spawn_file_actions_init(&azioni) != 0)
        return false;
    if (posix_spawnattr_init(&attributi) != 0) {
        posix_spawn_file_actions_destroy(&azioni);
        return false;
    }
    sigset_t predefiniti;
    sigemptyset(&predefiniti);
    sigaddset(&predefiniti, SIGPIPE);
    int esito = posix_spawn_file_actions_addopen(&azioni, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (esito == 0)
        esito = posix_spawnattr_setsigdefault(&attributi, &predefiniti);
    if (esito == 0)
        esito = posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t figlio = 0;
    // A program that cannot be run (missing, not executable) is an error
    // of the call itself here.
    if (esito == 0)
        esito = ::posix_spawnp(&figlio, programma.constData(), &azioni, &attributi, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributi);
    posix_spawn_file_actions_destroy(&azioni);
    return esito == 0;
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

Instance::Instance(const QString &programName, QObject *parent) : QObject(parent), m_name(programName) {}

Instance::~Instance()
{
    if (m_server)
        m_server->close();
}

bool Instance::claim()
{
    const QString key = instanceKey(m_name);
    m_lock = std::make_unique<QLockFile>(QDir::tempPath() + '/' + key + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(key); // a leftover of a crashed run; the lock is ours
    m_server->listen(key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                const QByteArray request = s->readAll();
                if (request.startsWith("ACTIVATE")) {
                    s->write("OK\n");
                    s->flush();
                    emit activationRequested();
                } else if (request.startsWith("CLOSE")) {
                    s->write("OK\n");
                    s->flush();
                    emit closeRequested();
                }
            });
        }
    });
    return true;
}

void Instance::release()
{
    // Closed, not deleted: the request being handled may be one of its
    // connections.
    if (m_server)
        m_server->close();
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

namespace {

bool request(const QString &programName, const QByteArray &what)
{
    QLocalSocket s;
    s.connectToServer(instanceKey(programName));
    if (!s.waitForConnected(5000))
        return false;
    s.write(what);
    s.flush();
    s.waitForBytesWritten(2000);
    // A program that accepted the connection is running, however busy it
    // is: it handles the request once it gets back to its events. Its answer
    // is waited for a while, but a late answer is no sign that it is gone,
    // and starting it again would only start an instance that ends at once.
    s.waitForReadyRead(3000);
    return true;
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
