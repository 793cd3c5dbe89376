#pragma once
// The engine's temporary files (a private table's database of its own, the
// temporary tables, sorts, statement journals) are made in the system's
// temporary folder. When a write finds that folder full, the file moves
// with what it holds into the overflow folder, the archive's, and the write
// goes on there: a run fails for want of room only when both are full. The
// moved file, like the first, has no name in its folder from the moment it
// is made, so a run that ends or is killed leaves nothing behind.
// A temporary database's file (a private table's, the temporary tables')
// takes the engine's pages written one after another in one call to the
// system, and gives pages read one after another from one read ahead.
#include <QString>

namespace kv::db {

// Installs the engine's file layer that moves them (once a process, before
// any handle is opened: the archive's open does it); the other files, the
// archive and its journal, are the engine's own, untouched.
void installTempOverflow();

// The folder a full temporary file moves to; empty for none (the write then
// fails as the engine fails it: the disk is full). The archive's open sets
// its folder.
void setTempOverflowFolder(const QString &folder);

} // namespace kv::db
