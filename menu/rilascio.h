#pragma once
// The archive's release upgrade, run at every start of the menu: brings
// the province table to the current release and records it in RELEASE.
#include "platform/archive.h"
#include "platform/archiverelations.h"

#include <cstdint>
#include <optional>

namespace kv {

// The current archive release.
inline constexpr int kRilascioArchivio = 3;

// Runs the pending province updates of every release after the one stored
// in RELEASE, up to the current one. Every step stores its row on its own
// (seek and store in one short transaction, so two menus upgrading at once
// never add a row twice). A step that fails (a rename onto a sign that
// already exists, a read-only archive) is skipped and the others still
// run; so is the store of RELEASE, and a release left unrecorded is applied
// again at the next start. An archive held by another workstation, or an
// error reading RELEASE, ends the upgrade with db::DbError: the menu starts
// all the same.
// Before the province steps the archive gains its relations, once, in a
// transaction of its own (db::addRelations): what it set apart is returned,
// for the menu to tell the user once.
db::RelationsUpgrade AGGIORNARELEASE(db::Database &db);

// The five province steps of one release, then RELEASE = release.
void AGGIORNAPROVINCE(db::Database &db, db::Recordset &release, int rilascio);

// The province steps of every release up to `rilascio` (not known: the
// current one), run on a copy of the template: its rows as an archive of
// that release has them, for the repair to put back (db::TemplateUpgrade).
void modelloAlRilascio(db::Database &modello, std::optional<std::int64_t> rilascio);

} // namespace kv
