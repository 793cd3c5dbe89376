#pragma once
// The folder of the tests' private CUPS server (tools/cupsprova.sh), where
// its queues leave each job as a file: KV770_CODA_CUPS, else the folder of
// the server's socket CUPS_SERVER names; empty without a private server.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

namespace kv::test {

inline QString cartellaCodaCups()
{
    const QString cartella = qEnvironmentVariable("KV770_CODA_CUPS");
    if (!cartella.isEmpty())
        return cartella;
    const QString presa = qEnvironmentVariable("CUPS_SERVER");
    if (!presa.endsWith(QStringLiteral("/cups.sock")))
        return QString();
    return QFileInfo(presa).absolutePath();
}

// Waits until the server CUPS_SERVER names holds no job not yet handed
// over (`lpstat -o` lists none): a program's jobs go on after it ends, and
// would land among the next test's. False after `limiteMs`.
inline bool attendiCodeFerme(int limiteMs = 60000)
{
    QDeadlineTimer scadenza(limiteMs);
    for (;;) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        const bool risposto = lpstat.waitForFinished(10000) && lpstat.exitStatus() == QProcess::NormalExit;
        if (risposto && lpstat.exitCode() == 0 && lpstat.readAllStandardOutput().trimmed().isEmpty())
            return true;
        if (scadenza.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

} // namespace kv::test
