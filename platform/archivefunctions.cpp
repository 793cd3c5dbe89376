/*
 * Makes a C++ body callable from SQL on one open archive. The SqlFunction constructor registers a
 * numbered name; when a statement uses it, the static call recovers the object from the engine's
 * user data and hands the body a FunctionCall, through which it reads arguments and sets the
 * result. The destructor withdraws the name. The engine holds the object's address, so the object
 * must not move while registered.
 */
#include "platform/archivefunctions.h"

#include <sqlite3.h>

#include <atomic>
#include <new>

namespace kv::db {

namespace {

// Shared by the whole process and atomic, so two threads using one prefix still get different
// names.
std::atomic<std::uint64_t> g_functions{0};

sqlite3_value *arg(void **argv, int i) { return static_cast<sqlite3_value *>(argv[i]); }

} // namespace

// Ask this before toText or a number: a conversion may change the type the engine reports.
FunctionCall::Kind FunctionCall::kind(int i) const
{
    switch (sqlite3_value_type(arg(m_argv, i))) {
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_BLOB: return Kind::Blob;
    default: return Kind::Null;
    }
}

std::int64_t FunctionCall::toInt64(int i) const { return sqlite3_value_int64(arg(m_argv, i)); }

// Keeps the low 32 bits: 4294967297 reads as 1, where toInt64 keeps it whole.
int FunctionCall::toInt(int i) const { return sqlite3_value_int(arg(m_argv, i)); }

double FunctionCall::toReal(int i) const { return sqlite3_value_double(arg(m_argv, i)); }

int FunctionCall::bytes(int i) const { return sqlite3_value_bytes(arg(m_argv, i)); }

QString FunctionCall::toText(int i) const
{
    sqlite3_value *v = arg(m_argv, i);
    // The text is fetched before its length, because fetching may convert the value to UTF-8 and
    // change the byte count.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void FunctionCall::setResult(int value) { sqlite3_result_int(static_cast<sqlite3_context *>(m_ctx), value); }

void FunctionCall::setError(const char *message)
{
    // The engine copies the message, so e.what() may vanish after the catch.
    sqlite3_result_error(static_cast<sqlite3_context *>(m_ctx), message, -1);
}

void FunctionCall::setNoMemory() { sqlite3_result_error_nomem(static_cast<sqlite3_context *>(m_ctx)); }

SqlFunction::SqlFunction(Database &db, const char *prefix, Body body, void *data)
    : m_db(db), m_handle(db.handle()), m_name(QByteArray(prefix) + QByteArray::number(quint64(++g_functions))),
      m_body(body), m_data(data)
{
    // The -1 accepts any number of arguments; SQLITE_DIRECTONLY refuses use from triggers and
    // views.
    if (const int f = sqlite3_create_function_v2(m_handle, m_name.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                                 &SqlFunction::call, nullptr, nullptr, nullptr);
        f != SQLITE_OK)
        throw DbError(f, QString::fromUtf8(sqlite3_errstr(f)) + QStringLiteral(" (") + QString::fromLatin1(m_name) +
                             QLatin1Char(')'));
}

SqlFunction::~SqlFunction()
{
    // Not on another handle the archive was opened with since.
    if (m_db.handle() == m_handle)
        sqlite3_create_function_v2(m_handle, m_name.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
}

// The address alone is not enough, since one Database may be reopened on another handle.
bool SqlFunction::on(const Database &db) const { return &db == &m_db && db.handle() == m_handle; }

void SqlFunction::call(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *f = static_cast<SqlFunction *>(sqlite3_user_data(ctx));
    FunctionCall c(ctx, argc, reinterpret_cast<void **>(argv));
    // No exception may cross the engine: one becomes the statement's error.
    try {
        // bad_alloc is caught first because it is itself a std::exception.
        f->m_body(c, f->m_data);
    } catch (const std::bad_alloc &) {
        c.setNoMemory();
    } catch (const std::exception &e) {
        c.setError(e.what());
    }
}

} // namespace kv::db
