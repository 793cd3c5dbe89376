#pragma once
// What a program says when it cannot start or cannot work as asked: which
// file or folder, what happened and what the user can do.
#include "platform/archive.h"
#include "shared/percorsi.h"

#include <QString>

namespace kv {

// The message of a program that cannot start on its archive: the engine's
// error, the archive's path and what the user can do (repair a damaged one,
// or restore a copy).
QString testoArchivioIllegibile(const db::DbError &e, const QString &nomeArchivio);

// When this account cannot write the archive or its folder (a read-only
// folder, file or disk), the message that says so and what to do; empty
// otherwise.
QString cartellaInSolaLettura(const Percorsi &p);

// True when this account can store into the archive `nomeArchivio`: the
// file and its folder (where the engine makes its journal) take writes.
bool archivioScrivibile(const QString &nomeArchivio);

// The message for a program of the suite that could not be started from
// `file`: which, why, and where to look.
QString testoProgrammaNonAvviato(const QString &nome, const QString &file);

} // namespace kv
