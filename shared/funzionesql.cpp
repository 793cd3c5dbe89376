/*
 * Registers a C callback as an SQL function for the object's lifetime, with the same handle and
 * name serving to add and to remove it.
 */
#include "shared/funzionesql.h"

#include <sqlite3.h>

#include <atomic>

namespace kv {

namespace {

// Counts across all handles and prefixes; atomic, so concurrent constructions never draw the same
// number.
std::atomic<std::uint64_t> g_funzioni{0};

} // namespace

FunzioneSql::FunzioneSql(db::Database &db, const char *prefisso, Corpo corpo, void *dati)
    : m_db(db), m_handle(db.handle()), m_nome(QByteArray(prefisso) + QByteArray::number(quint64(++g_funzioni)))
{
    // The -1 accepts any number of arguments; SQLITE_DIRECTONLY bars calls from views and
    // triggers.
    if (const int f = sqlite3_create_function_v2(m_handle, m_nome.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, dati,
                                                 corpo, nullptr, nullptr, nullptr);
        f != SQLITE_OK)
        throw db::DbError(f, QString::fromUtf8(sqlite3_errstr(f)) + QStringLiteral(" (") + QString::fromLatin1(m_nome) +
                                 QLatin1Char(')'));
}

FunzioneSql::~FunzioneSql()
{
    // Not on another handle the archive was opened with since.
    if (m_db.handle() == m_handle)
        sqlite3_create_function_v2(m_handle, m_nome.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
}

} // namespace kv
