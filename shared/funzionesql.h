#pragma once
// An SQL function of a program's own on an archive handle, for as long as
// this lives: callable only from the handle's own selections, under a name
// of its own (nome(): a prefix and a number), so that two on one handle
// never take each other's calls and the first to end does not take the
// function away from the other. Destroyed after the statements that name it.
#include "platform/archive.h"

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace kv {

class FunzioneSql {
public:
    using Corpo = void (*)(sqlite3_context *ctx, int argc, sqlite3_value **argv);
    // `corpo` is called with `dati` as the engine's user data; a failure
    // to register raises DbError.
    FunzioneSql(db::Database &db, const char *prefisso, Corpo corpo, void *dati);
    ~FunzioneSql();
    FunzioneSql(const FunzioneSql &) = delete;
    FunzioneSql &operator=(const FunzioneSql &) = delete;

    // The function's name on the handle, as a selection calls it.
    QString nome() const { return QString::fromLatin1(m_nome); }
    // Registered on the handle `db` has now.
    bool su(const db::Database &db) const { return &db == &m_db && db.handle() == m_handle; }

private:
    db::Database &m_db;
    sqlite3 *m_handle;
    QByteArray m_nome;
};

} // namespace kv
