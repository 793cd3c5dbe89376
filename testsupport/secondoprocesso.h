#pragma once
// A second process for tests that need another workstation at the same
// time: this test program started again with one test of its own and a few
// environment values. The child test runs only when its value is set, and
// skips itself otherwise.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace kv::test {

class SecondoProcesso {
public:
    // Starts this program with --gtest_filter=test and `valori` ("NAME=value")
    // added to the environment.
    SecondoProcesso(const QString &test, const QStringList &valori)
    {
        std::vector<QByteArray> env;
        // Not the share of a sharded run: the child runs its one test.
        for (char **e = environ; *e; ++e)
            if (!QByteArray(*e).startsWith("GTEST_"))
                env.emplace_back(*e);
        for (const QString &v : valori)
            env.push_back(v.toLocal8Bit());
        std::vector<char *> envp;
        for (QByteArray &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        QByteArray programma = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        QByteArray filtro = "--gtest_filter=" + test.toLocal8Bit();
        char *argv[] = {programma.data(), filtro.data(), nullptr};
        if (posix_spawn(&m_pid, programma.constData(), nullptr, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
    }
    ~SecondoProcesso()
    {
        if (m_pid > 0 && !m_finito) {
            ::kill(m_pid, SIGKILL);
            int status;
            ::waitpid(m_pid, &status, 0);
        }
    }
    bool avviato() const { return m_pid > 0; }
    // Waits for the end, at most `secondi`; true when it ended with success.
    bool attendi(int secondi)
    {
        const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(secondi);
        while (m_pid > 0 && !m_finito) {
            int status = 0;
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_finito = true;
                m_riuscito = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            } else if (r < 0 && errno != EINTR) {
                return false;
            } else if (std::chrono::steady_clock::now() > fine) {
                return false;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return m_riuscito;
    }

private:
    pid_t m_pid = -1;
    bool m_finito = false;
    bool m_riuscito = false;
};

// Waits until `condizione` holds, at most `secondi`.
template <typename F>
bool attendiChe(F condizione, int secondi)
{
    const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(secondi);
    while (!condizione()) {
        if (std::chrono::steady_clock::now() > fine)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace kv::test
