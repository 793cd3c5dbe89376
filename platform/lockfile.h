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
    // Adds this handle's line only when no live handle of another is
    // listed, in one step under the file's lock, so that of two processes
    // asking at once one only gets it; empty when the archive is in use.
    static QString addAlone(const QString &archivePath);
    // Removes one line; deletes the file when no line is left.
    static void remove(const QString &archivePath, const QString &entry);
    // True when the file lists a handle that is still alive.
    static bool inUse(const QString &archivePath);
};

} // namespace kv::db
