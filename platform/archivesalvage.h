#pragma once
// Recovery of a damaged archive: SQLite's own recovery (the helper program
// KVRIPARA) reads every row the damaged file's pages still give; each row
// that passes the checks of its fields goes into a new archive made from the
// template, table by table. The damaged file is only read; the new one is
// written, checked and synced before the caller gives it any name.
#include "archiverelations.h"
#include "value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kv::db {

struct SalvagedTable {
    QString name;
    std::int64_t recovered = 0;    // rows of the damaged file copied into the new archive
    // Rows the damaged file held that did not come back: their count, or
    // (lostUnknown) those an index still lists, some of an unknown number.
    std::int64_t lost = 0;
    std::int64_t refused = 0;      // rows read back with a value no field takes (listed)
    std::int64_t fromTemplate = 0; // rows only the template had, added
    bool lostUnknown = false;      // rows may be lost, how many cannot be told
};

// A row named by the repair: one read back and refused, one no table can be
// told for, or (for a lost row) the key its table's index still lists.
struct SalvagedRow {
    QString table;           // empty for a row no table can be told for
    std::int64_t rowid = 0;
    std::int64_t page = 0;   // the damaged file's page it lay on, when known
    QStringList columns;     // the names of `values` (none for an unplaced row)
    std::vector<Value> values;
    QString reason;          // why it was not copied
};

struct SalvageReport {
    bool schemaRead = false;             // some of the damaged file's tables could be told
    bool releaseRecovered = false;       // RELEASE came back from the damaged file
    // RELEASE is 0 in the new archive, so that the release upgrade runs
    // again: RELEASE did not come back, or a delivered code table lost rows
    // (the template's rows put back may be older than the upgrade's).
    bool upgradeAgain = false;
    std::vector<SalvagedTable> tables;   // every table of the template
    std::vector<SalvagedRow> refused;    // read back, not copied
    std::vector<SalvagedRow> unplaced;   // read back, no table of the template takes them
    // The key an index keeps of each row lost, and of each row refused
    // (`reason` says why): the index's columns and values.
    std::vector<SalvagedRow> lostKeys;
    // Rows read back whose parent row did not come back: kept in their
    // table, the parent made again to be completed (setApartOrphans).
    std::vector<SetApartRows> setApart;
    std::set<RemadeParent> remade;
    // Rows that could not be placed, written with their values to reportFile.
    std::vector<UnplacedRow> cannotPlace;
    QString reportFile;
    // The tables that lost rows, refused some or may have lost some.
    std::vector<SalvagedTable> damaged() const;
};

// Why a row the repair read back may not go into `table` (the value check of
// its fields, as the doors check): nullopt when every value is one of its
// field. `columns` names `values`.
using RowCheck = std::function<std::optional<QString>(const QString &table, const QStringList &columns,
                                                      const std::vector<Value> &values)>;

class Database;

// Brings the code tables of the template `modello` to the release `release`
// of the damaged archive (nullopt: its RELEASE did not come back), as that
// release's upgrade left the archive's: a code table completed from the
// template then gets back no row the release retired.
using TemplateUpgrade = std::function<void(Database &modello, std::optional<std::int64_t> release)>;

// Whether an error of the engine (a DbError code) means a damaged or
// unreadable archive file, which recovery may mend.
bool isDamage(int code);

// Whether an error of the engine (a DbError code) means the archive is held
// by another handle (busy or locked) past the wait: another workstation or
// another tool has it, and the same step later may pass.
bool isBusy(int code);

// The engine's check of every page of the archive `db` (PRAGMA
// quick_check): throws DbError with a code isDamage() takes when a page is
// damaged, so that damage anywhere is found where the repair is offered.
void checkPages(Database &db);

// Copies the template `templatePath` to `output` (which must not exist),
// runs `helper` (KVRIPARA) on `damaged`, and puts every row it reads back
// into the template's tables: a table's rows are the damaged file's (a
// delivered code table gains the template's rows it lacks, counted), rows of
// pages no table named go to the table whose columns (count and kinds) they
// fit, and every row passes its columns' kinds and `check`. RELEASE comes
// back from the damaged file; it is 0 (the release upgrade runs again) when
// it does not, or when a delivered code table lost rows; the template's rows
// put back are first brought to the damaged archive's release by `upgrade`. Tables ORFANE_<table>
// of rows set apart come back as the template's own; a row whose parent did
// not come back keeps its place with its parent made again (setApartOrphans), so that the result holds to
// the archive's relations. The result is checked by the engine and synced to
// disk.
// Throws DbError when the new archive cannot be made (then `output` and the
// helper's work file are removed); the damaged file is never written.
SalvageReport salvageArchive(const QString &damaged, const QString &templatePath, const QString &output,
                             const QString &helper, const RowCheck &check = {}, const TemplateUpgrade &upgrade = {});

// Makes the file's content and its name in its folder durable.
bool syncFile(const QString &path);
bool syncFolder(const QString &folder);

} // namespace kv::db
