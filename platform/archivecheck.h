#pragma once
// What the menu's start reads of the archive: the cheap check of its shape,
// and the mark on this workstation that the archive is in use, which a use
// that did not end cleanly leaves behind. The whole check (checkPages)
// runs only with a reason.
#include <QString>

namespace kv::db {

class Database;

// The archive's shape, without reading its pages: the header and the page
// count the engine reads from it, the file's size against that count, the
// schema, and the first page of every table. Throws DbError with a code
// isDamage() takes when the file is cut short or a part of it is not an
// archive's.
void checkShape(Database &db);

// The mark, on this workstation and for this settings file, that the
// archive `archive` is in use: set (written and synced) once the menu has
// checked the archive, taken away when the menu ends as the user asks.
// Found at a start, it says that the last use did not end cleanly.
class UseMark {
public:
    explicit UseMark(const QString &archive);
    bool present() const;
    // False when the mark could not be written (it is then only missed).
    bool set();
    void clear();
    QString file() const { return m_file; }

private:
    QString m_file;
    QString m_archive;
};

} // namespace kv::db
