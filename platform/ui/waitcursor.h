#pragma once
// The hourglass while a statement waits for an archive another workstation
// holds: the archive engine's wait hook for the windowed programs, installed
// by every program's start-up before its first archive is opened.
namespace kv {

void installArchiveWaitCursor();

} // namespace kv
