#include "balancing/campipassati.h"

#include <sqlite3.h>

#include <atomic>

namespace kv {

namespace {

std::atomic<std::uint64_t> g_oggetti{0};

} // namespace

CampiDellaRiga::CampiDellaRiga(db::Database &db)
    : m_db(db), m_nome(QByteArrayLiteral("kv_campi_") + QByteArray::number(quint64(++g_oggetti)))
{
    if (const int f = sqlite3_create_function_v2(m_db.handle(), m_nome.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                                 &CampiDellaRiga::passa, nullptr, nullptr, nullptr);
        f != SQLITE_OK)
        throw db::DbError(f, QString::fromUtf8(sqlite3_errstr(f)) + QStringLiteral(" (") + QString::fromLatin1(m_nome) +
                                 QLatin1Char(')'));
}

CampiDellaRiga::~CampiDellaRiga()
{
    if (m_db.handle())
        sqlite3_create_function_v2(m_db.handle(), m_nome.constData(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

void CampiDellaRiga::passa(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // No exception may cross the engine: one becomes the statement's error.
    try {
        auto *campi = static_cast<CampiDellaRiga *>(sqlite3_user_data(ctx));
        const int k = argc > 0 ? sqlite3_value_int(argv[0]) : -1;
        if (k < 0 || k >= int(campi->m_gruppi.size())) {
            sqlite3_result_error(ctx, "kv_campi: gruppo di campi non valido", -1);
            return;
        }
        CampiPassati &c = campi->m_gruppi[size_t(k)];
        c.numeri.resize(size_t(argc - 1));
        c.intero.resize(size_t(argc - 1));
        c.interi.resize(size_t(argc - 1));
        c.altri.clear();
        for (int j = 1; j < argc; ++j) {
            sqlite3_value *v = argv[j];
            const int tipo = sqlite3_value_type(v);
            c.intero[size_t(j - 1)] = tipo == SQLITE_INTEGER;
            switch (tipo) {
            case SQLITE_INTEGER:
                c.interi[size_t(j - 1)] = sqlite3_value_int64(v);
                c.numeri[size_t(j - 1)] = double(c.interi[size_t(j - 1)]);
                break;
            case SQLITE_FLOAT: c.numeri[size_t(j - 1)] = sqlite3_value_double(v); break;
            case SQLITE_NULL:
                c.numeri[size_t(j - 1)] = std::nullopt;
                c.altri.emplace_back(j - 1, db::Value());
                break;
            default:
                c.numeri[size_t(j - 1)] = std::nullopt;
                c.altri.emplace_back(j - 1, db::Value(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                                                        sqlite3_value_bytes(v))));
                break;
            }
        }
        ++c.righe;
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace kv
