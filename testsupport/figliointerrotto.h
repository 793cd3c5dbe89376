#pragma once
// Tests of atomicity: a child process runs a store or a cascade and is held
// by a test hook in the middle of it, then killed; the test then finds the
// archive as it was. The child writes a marker file from its hook and waits;
// the test waits for the marker and kills the child.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace kv::test {

// In the child, from the hook: writes the marker file and waits to be killed.
[[noreturn]] inline void segnalaEAttendi(const QString &segnale)
{
    QFile f(segnale);
    if (f.open(QIODevice::WriteOnly))
        f.write("1");
    f.close();
    for (;;)
        QThread::sleep(1);
}

// Starts `programma` with `argomenti`, waits (at most two minutes) for the
// marker file `segnale` and kills the child. Empty on success, else why it
// failed (the child never started, or ended without reaching its hook).
inline QString interrompiAlSegnale(const QString &programma, const QStringList &argomenti, const QString &segnale)
{
    QProcess figlio;
    figlio.start(programma, argomenti);
    if (!figlio.waitForStarted(60000))
        return QStringLiteral("the child did not start");
    QElapsedTimer attesa;
    attesa.start();
    while (!QFile::exists(segnale) && figlio.state() == QProcess::Running && attesa.elapsed() < 120000)
        QThread::msleep(20);
    const bool raggiunto = QFile::exists(segnale);
    figlio.kill();
    figlio.waitForFinished(60000);
    if (!raggiunto)
        return QStringLiteral("the child never reached its hook: ") + QString::fromLocal8Bit(figlio.readAllStandardError());
    return QString();
}

// The same for a forked child `figlio`: waits (at most two minutes) for the
// marker file, kills and reaps the child. True when the marker came before
// the child ended.
inline bool interrompiFiglioAlSegnale(pid_t figlio, const QString &segnale)
{
    bool raggiunto = false;
    QElapsedTimer attesa;
    attesa.start();
    while (!(raggiunto = QFile::exists(segnale)) && attesa.elapsed() < 120000) {
        if (::waitpid(figlio, nullptr, WNOHANG) == figlio)
            return QFile::exists(segnale);
        QThread::msleep(20);
    }
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    return raggiunto;
}

} // namespace kv::test
