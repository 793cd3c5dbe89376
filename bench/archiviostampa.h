#pragma once
// The archive of the print benchmarks: a copy of the template in a
// temporary folder, opened with its own private TABAPPOSTAMPA as the print
// programs open it.
#include "comune.h"
#include "platform/archive.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace kv::bench {

inline std::unique_ptr<db::Database> archivioDiStampa(const QTemporaryDir &dir)
{
    const QString archivio = dir.filePath(QStringLiteral("SKVPORTA.MDB"));
    auto db = db::Database::open(copiaModello(archivio));
    db->makePrivate(QStringLiteral("TABAPPOSTAMPA"));
    return db;
}

} // namespace kv::bench
