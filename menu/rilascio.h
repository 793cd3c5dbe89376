#pragma once
// The archive's release upgrade, run at every start of the menu: brings
// the province table to the current release and records it in RELEASE.
#include "platform/archive.h"

namespace kv {

// The current archive release.
inline constexpr int kRilascioArchivio = 3;

// Runs the pending province updates of every release after the one stored
// in RELEASE, up to the current one, in one transaction. A province step
// that fails (for instance a rename onto a sign that already exists) is
// skipped and the others still run; an error on RELEASE itself raises
// db::DbError and changes nothing.
void AGGIORNARELEASE(db::Database &db);

// The five province steps of one release, then RELEASE = release.
void AGGIORNAPROVINCE(db::Database &db, db::Recordset &release, int rilascio);

} // namespace kv
