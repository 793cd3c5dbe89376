#pragma once
// Tests that kill a real program in the middle of a run, at a named step:
// the program holds itself at the step (KV770_PAUSA, passoDiProva in
// platform/messages.h: a line of its log or a step such as
// "OLTRE LA META|COPIA") and the test kills it while it is held there, so
// the kill lands at that step however fast or loaded the machine is.
//
//   test::FermoAlPasso fermo(QStringLiteral("PANNELLO2|Accorpamento azienda 007"));
//   auto proc = p.avvia(...);                  // inherits the pause
//   ASSERT_TRUE(fermo.attendi(p.fileRegistro(), *proc));
//   ::kill(pid_t(proc->processId()), SIGKILL);
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

class FermoAlPasso {
public:
    // Programs started from now on (with this process's environment) hold
    // at the `volta`-th step holding `passo`.
    explicit FermoAlPasso(const QString &passo, int volta = 1)
        : m_prima(qgetenv("KV770_PAUSA"))
    {
        QString v = passo + QLatin1Char('|') + m_dir.filePath(QStringLiteral("via"));
        if (volta > 1)
            v += QLatin1Char('|') + QString::number(volta);
        qputenv("KV770_PAUSA", v.toUtf8());
    }
    ~FermoAlPasso()
    {
        rilascia();
        if (m_prima.isEmpty())
            qunsetenv("KV770_PAUSA");
        else
            qputenv("KV770_PAUSA", m_prima);
    }
    FermoAlPasso(const FermoAlPasso &) = delete;
    FermoAlPasso &operator=(const FermoAlPasso &) = delete;

    // Waits until the program's log says it holds at the step: true then;
    // false when the program ended first (or `limiteMs` passed, a bound for
    // a program that hangs, never the condition itself).
    bool attendi(const QString &registro, QProcess &p, int limiteMs = 180000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            QFile f(registro);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("\nPAUSA|"))
                return true;
            if (p.state() == QProcess::NotRunning || t.elapsed() > limiteMs)
                return false;
            p.waitForFinished(10);
        }
    }
    // Lets a held program go on.
    void rilascia() { QFile(m_dir.filePath(QStringLiteral("via"))).open(QIODevice::WriteOnly); }

private:
    QTemporaryDir m_dir;
    QByteArray m_prima;
};

} // namespace kv::test
