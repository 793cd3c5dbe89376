#pragma once
// The folder of the tests' private CUPS server (tools/cupsprova.sh), where
// its queues leave each job as a file: KV770_CODA_CUPS, else the folder of
// the server's socket CUPS_SERVER names; empty without a private server.
#include <QFileInfo>
#include <QString>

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

} // namespace kv::test
