#pragma once
// The lock file beside the archive ("SKVPORTA.LDB" beside "SKVPORTA.MDB"):
// one line per open database handle, removed with the last one. The
// compaction refuses to run while it exists, and an exclusive open refuses
// while another handle is listed. A line left by a process of this machine
// that has died is dropped the next time the file is touched, so a crash
// never blocks the archive for good.
#include <QString>

namespace kv::db {

class LockFile {
public:
    // "…/SKVPORTA.MDB" -> "…/SKVPORTA.LDB".
    static QString pathFor(const QString &archivePath);
    // Adds this handle's line and returns it (to pass to remove()).
    static QString add(const QString &archivePath);
    // Removes one line; deletes the file when no line is left.
    static void remove(const QString &archivePath, const QString &entry);
    // True when the file lists a handle that is still alive.
    static bool inUse(const QString &archivePath);
};

} // namespace kv::db
