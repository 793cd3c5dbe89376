#pragma once
// The work list's rows are checked field by field only when a row may hold
// a value longer than its field: the selections that store them tell so
// through an SQL function of the run's own, kv_oltre(value, width, ...),
// which is true and counts, as the engine makes each row, the rows with a
// value that may be longer than its width in characters (a text of more
// bytes than the width, or a number: a text has no more characters than
// bytes). Told from the value's type and size alone, no text read.
#include "platform/archive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace kv::invio {

// The function on `db`'s handle for as long as this lives, callable only
// from the handle's own selections, under a name of its own (nome()): two
// runs on one handle count apart. Destroyed after the statements naming it.
class ContaOltre {
public:
    explicit ContaOltre(db::Database &db);
    ~ContaOltre();
    ContaOltre(const ContaOltre &) = delete;
    ContaOltre &operator=(const ContaOltre &) = delete;

    // Registered on the handle `db` has now.
    bool su(const db::Database &db) const { return &db == &m_db && db.handle() == m_handle; }
    // The function's name on the handle, as a selection calls it.
    QString nome() const { return QString::fromLatin1(m_nome); }
    // The rows counted so far: counting no more over a walk, the walk
    // stored no value longer than its width.
    std::uint64_t righe() const { return m_righe; }

private:
    static void conta(sqlite3_context *ctx, int argc, sqlite3_value **argv);
    db::Database &m_db;
    sqlite3 *m_handle;
    QByteArray m_nome;
    std::uint64_t m_righe = 0;
};

} // namespace kv::invio
