#pragma once
// What the archive engine's own files share and the programs never see:
// quoting of names, binding and reading of values, the prepared statement
// that finalizes itself, the conversion a field applies to what it is given,
// and the raising of our layer's errors with their Italian descriptions.
#include "archive.h"

#include <sqlite3.h>

#include <atomic>

namespace kv::db::detail {

// Raises our layer's error `code`; `arg` fills its description (a field,
// a table, an index, a path).
[[noreturn]] void raise(int code, const QString &arg = QString());

// Tells the damage listener, if the error means a damaged file.
void noticeDamage(const QString &path, const DbError &e);

// The engine's result code `rc` described in Italian; `engineText`, the
// engine's own English words, goes to the log only.
QString engineDescription(int rc, const QString &engineText);

void bindValue(sqlite3_stmt *st, int i, const Value &v);
Value columnValue(sqlite3_stmt *st, int i);

// A prepared statement that is finalized whatever happens.
struct Stmt {
    sqlite3_stmt *st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
    operator sqlite3_stmt *() const { return st; }
};

// A statement of Database::prepareKept, handed back when done with.
struct KeptStmt {
    Database &db;
    sqlite3_stmt *st;
    KeptStmt(Database &d, const QString &sql, const Params &params) : db(d), st(d.prepareKept(sql, params)) {}
    ~KeptStmt() { db.giveBack(st); }
    KeptStmt(const KeptStmt &) = delete;
    KeptStmt &operator=(const KeptStmt &) = delete;
    operator sqlite3_stmt *() const { return st; }
};

// What a field receives: text for a text field (refused when longer than the
// field), a number for a numeric field (text read the Italian way).
Value coerce(const Column &c, const Value &v);

// Handles of this process inside a transaction.
extern std::atomic<int> g_openTransactions;
// The open handles of this process, which archiveHeld() asks.
void registerHandle(sqlite3 *h);
void unregisterHandle(sqlite3 *h);

} // namespace kv::db::detail
