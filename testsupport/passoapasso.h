#pragma once
// Tests that kill a real program in the middle of a run, at a point its log
// shows: the program is let run in short steps and stopped (SIGSTOP)
// between them, and the log is read while it is stopped, so the kill lands
// at most one short step past the point however loaded the machine is.
//
//   ASSERT_TRUE(kv::test::fermaQuando(pid, [&] { return p.contiene("..."); }));
//   ::kill(pid, SIGKILL);
//   ::kill(pid, SIGCONT);
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <functional>
#include <signal.h>
#include <sys/types.h>

namespace kv::test {

// Waits until the process sent SIGSTOP is stopped; false when it ended (or
// never stops).
inline bool fermo(pid_t pid)
{
    for (int i = 0; i < 10000; ++i) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray s = f.readAll();
        const qsizetype fine = s.lastIndexOf(')');
        if (fine < 0 || fine + 2 >= s.size())
            return false;
        const char stato = s[fine + 2];
        if (stato == 'T' || stato == 't')
            return true;
        if (stato == 'Z' || stato == 'X')
            return false;
        QThread::usleep(500);
    }
    return false;
}

// Lets the process run in steps of about `passoUs` microseconds until
// `raggiunto` holds, read while the process is stopped. True with the
// process left stopped; false when it ended or `limiteMs` passed first.
inline bool fermaQuando(pid_t pid, const std::function<bool()> &raggiunto, int limiteMs = 180000, int passoUs = 2000)
{
    QElapsedTimer t;
    t.start();
    ::kill(pid, SIGSTOP);
    if (!fermo(pid))
        return false;
    while (!raggiunto()) {
        if (t.elapsed() > limiteMs)
            return false;
        ::kill(pid, SIGCONT);
        QThread::usleep(passoUs);
        ::kill(pid, SIGSTOP);
        if (!fermo(pid))
            return false;
    }
    return true;
}

} // namespace kv::test
