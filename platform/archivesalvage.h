#pragma once
// Recovery of a damaged archive: every row the engine can still read is
// copied into a new archive made from the template. The damaged file is
// only read; the new one is written, checked and synced before the caller
// gives it any name.
#include <QString>
#include <cstdint>
#include <vector>

namespace kv::db {

struct SalvagedTable {
    QString name;
    std::int64_t recovered = 0;  // rows copied into the new archive
    std::int64_t lost = 0;       // rows the damaged file held and the new archive lacks
    bool lostUnknown = false;    // rows were lost, how many cannot be told
    bool keptFromTemplate = false; // a delivered code table, back as the template has it
};

struct SalvageReport {
    bool schemaRead = false;     // the damaged file's list of tables could be read
    std::vector<SalvagedTable> tables;
    // The tables that lost rows (a number or an unknown count).
    std::vector<SalvagedTable> damaged() const;
};

// Whether an error of the engine (a DbError code) means a damaged or
// unreadable archive file, which recovery may mend.
bool isDamage(int code);

// Copies the template `templatePath` to `output` (which must not exist),
// then every readable row of each of the template's tables from `damaged`
// into it, stepping over the pages that cannot be read; a table the
// template delivers filled whose rows cannot all be read keeps the
// template's rows. The result is checked by the engine and synced to disk.
// Throws DbError when the new archive cannot be made (then `output` is
// removed); the damaged file is never written.
SalvageReport salvageArchive(const QString &damaged, const QString &templatePath, const QString &output);

// Makes the file's content and its name in its folder durable.
bool syncFile(const QString &path);
bool syncFolder(const QString &folder);

} // namespace kv::db
