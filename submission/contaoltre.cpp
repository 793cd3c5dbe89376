#include "submission/contaoltre.h"

#include <sqlite3.h>

#include <atomic>

namespace kv::invio {

namespace {

std::atomic<std::uint64_t> g_conteggi{0};

} // namespace

ContaOltre::ContaOltre(db::Database &db)
    : m_db(db), m_handle(db.handle()), m_nome(QByteArrayLiteral("kv_oltre_") + QByteArray::number(quint64(++g_conteggi)))
{
    if (const int f = sqlite3_create_function_v2(m_handle, m_nome.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                                 this, &ContaOltre::conta, nullptr, nullptr, nullptr);
        f != SQLITE_OK)
        throw db::DbError(f, QString::fromUtf8(sqlite3_errstr(f)) + QStringLiteral(" (") + QString::fromLatin1(m_nome) +
                                 QLatin1Char(')'));
}

ContaOltre::~ContaOltre()
{
    // Not on another handle the archive was opened with since.
    if (m_db.handle() == m_handle)
        sqlite3_create_function_v2(m_handle, m_nome.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
}

void ContaOltre::conta(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int j = 0; j + 1 < argc; j += 2) {
        const int tipo = sqlite3_value_type(argv[j]);
        if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT ||
            (tipo == SQLITE_TEXT && sqlite3_value_bytes(argv[j]) > sqlite3_value_int(argv[j + 1]))) {
            ++static_cast<ContaOltre *>(sqlite3_user_data(ctx))->m_righe;
            break;
        }
    }
    sqlite3_result_int(ctx, 1);
}

} // namespace kv::invio
