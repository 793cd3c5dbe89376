#pragma once
// Processes of the suite: starting a program file, a program's own command
// line, one running instance per program and user, bringing a running
// program's window to the front, and ending at once.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

class QSocketNotifier;

namespace kv {

enum class WindowState { Normal = 1, Minimized = 2 };

// A program's command line as text: its arguments joined by single blanks,
// so an argument " OK1.02" stays " OK1.02".
QString commandLineText(const QStringList &argumentsAfterProgram);

// GLIBC_TUNABLES's value `impostazioni` with the C library's own setting
// that lets the heap take the system's transparent large pages where the
// system gives them on request (glibc.malloc.hugetlb=1), unless it says
// otherwise already: a program's start and run then take far fewer page
// faults. Every program is started with it (run.sh starts the menu so).
QByteArray glibcConPagineGrandi(const QByteArray &impostazioni);

// Starts a program file with its arguments, detached; false when it could
// not be started. The window state reaches the new program through
// KV770_WINDOW_STATE, and GLIBC_TUNABLES takes glibcConPagineGrandi.
bool startProgram(const QString &programFile, const QStringList &arguments,
                   WindowState state = WindowState::Normal);

// Starts a program as startProgram does, from a process that ends right
// after: the program is started straight from this process, without the
// process startProgram forks (a copy of this one) only to detach it, as
// this process's end detaches it. A process that went on would keep it as
// a child until it ended.
bool startProgramAtEnd(const QString &programFile, const QStringList &arguments,
                       WindowState state = WindowState::Normal);

// The window state this program was started with.
WindowState startedWindowState();

// Ends the process at once: no window is closed, nothing else runs.
[[noreturn]] void endProcessNow(int code = 0);

// One running instance per program name and user (and settings file, so
// that test runs with their own settings never meet a real session).
class Instance : public QObject {
    Q_OBJECT
public:
    explicit Instance(const QString &programName, QObject *parent = nullptr);
    ~Instance() override;
    // Becomes the running instance; false when another one already runs.
    bool claim();
    // Stops answering and gives up the instance, at the start of the
    // program's end: a request made from now on finds no program and starts
    // a new one, which may then run.
    void release();
    QString programName() const { return m_name; }

signals:
    // Another process asked this program to bring its window to the front.
    void activationRequested();
    // An unattended run was asked to close its window (tests of whole
    // processes); programs honour it only in an unattended run.
    void closeRequested();

private:
    // Closes the socket requests come in by (its file removed): from then
    // on a request finds no program.
    void stopListening();

    QString m_name;
    int m_lock = -1; // the locked file while the instance is ours
    QSocketNotifier *m_listener = nullptr; // owned; its socket is the instance's
    QByteArray m_socketFile;
};

// Asks the running program of that name to bring its window to the front;
// false when no such program runs. A program that accepts the request is
// running, even when it is too busy to answer at once: true.
bool activateProgram(const QString &programName);
// Asks the running program of that name to close its window as the user
// would (unattended runs only); false when no such program answers.
bool askProgramToClose(const QString &programName);

// The name of the local endpoint of a program (exposed for tests).
QString instanceKey(const QString &programName);

} // namespace kv
