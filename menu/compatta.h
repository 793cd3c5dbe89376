#pragma once
// Compaction of the archive. The archive is compacted into the work file,
// the old archive is kept as the backup, and the compacted copy takes the
// archive's place by one atomic rename: at no moment is the folder left
// without an archive, and on any failure the old archive stays where it is.
#include "shared/percorsi.h"

namespace kv {

inline const QString kFileLavoro = QStringLiteral("/mdb2003.mdb");
inline const QString kFileBlocco = QStringLiteral("/SKVPORTA.LDB");

enum class EsitoCompattazione { Terminata, InUso, NessunFile };

// The backup's name: the archive's name with the extension "BAK".
QString nomeCopia(const QString &nomeArchivio);

// Compacts NomeArchivio. InUso when the lock file shows the archive open
// (nothing is touched); NessunFile when the compaction made no work file.
// Any error raises db::DbError after the work file has been removed.
EsitoCompattazione compattaArchivio(const Percorsi &p);

} // namespace kv
