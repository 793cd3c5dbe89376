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

// Starts a program file with its arguments, detached; false when it could
// not be started. The window state reaches the new program through
// KV770_WINDOW_STATE.
bool startProgram(const QString &programFile, const QStringList &arguments,
                   WindowState state = WindowState::Normal);

// Starts a program as startProgram does, from a process that ends right
// after: the program is started straight from this process, without the
// process startProgram forks (a copy of this one) only to detach it, as
// this process's end detaches it. A process that went on would keep it as
// a child until it ended.
bool startProgramAtEnd(const QString &programFile, const QStringList &arguments,
                       WindowState state = WindowState::Normal);

// How the start of a program watched by startProgramWatched went.
struct WatchedStart {
    enum class Outcome {
        Ready,       // its window is shown and ready: it goes on alone
        EndedSaying, // it ended after saying why to the user itself
        Ended,       // it ended without a word (a code, a signal)
        NotStarted,  // the system could not run the file
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = 0; // Ended by exit: its code
    int signal = 0;   // Ended by a signal: its number
    int error = 0;    // NotStarted: the system's error number
    // Ready, and `keepWatching` asked: the program's process and the end of
    // the channel it keeps until it ends, for a ProgramEnd.
    qint64 pid = 0;
    int channel = -1;
};

// Starts a program file as startProgram does, its standard error written
// to `errorLog` (emptied first), and waits until the program says it is
// ready or ends: a program that dies before its window (a file cut short,
// a missing library, an early exit) is known to the one that started it,
// which can then say so. The wait serves this process's events unless
// `serveEvents` is false (a process at its end, its window closed). With
// `keepWatching`, a program found ready stays this process's to watch: a
// ProgramEnd takes its channel and tells how it ended, however it ended.
WatchedStart startProgramWatched(const QString &programFile, const QStringList &arguments, const QString &errorLog,
                                 WindowState state = WindowState::Normal, bool serveEvents = true,
                                 bool keepWatching = false);

// The end of a program startProgramWatched found ready and kept watching,
// told within the event loop: by exit or by signal (a crash, a kill), and
// whether it said why itself (StarterNews::EndingSaying).
class ProgramEnd : public QObject {
    Q_OBJECT
public:
    ProgramEnd(const WatchedStart &ready, QObject *parent = nullptr);
    ~ProgramEnd() override;
    qint64 pid() const { return m_pid; }

signals:
    // Once: outcome EndedSaying or Ended, with the code or the signal.
    void ended(const kv::WatchedStart &how);

private:
    void read();

    qint64 m_pid = 0;
    int m_channel = -1;
    bool m_saying = false;
    QSocketNotifier *m_notifier = nullptr;
};

// What a program tells the process that started it and waits for it (if
// any): its window is ready, or it ends after saying why itself. Ready
// keeps the channel, so that a starter watching on (the menu) hears a
// later EndingSaying and the program's end however it comes; without a
// starter it does nothing.
enum class StarterNews { Ready, EndingSaying };
void tellStarter(StarterNews news);
// True while a starter waits for this program's window.
bool starterWaits();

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
// The file a program's standard error is written to when the menu starts
// it (this user's and settings file's own, in the temporary folder).
QString errorLogFile(const QString &programName);

} // namespace kv
