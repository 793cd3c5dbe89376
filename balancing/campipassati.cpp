#include "balancing/campipassati.h"

#include <sqlite3.h>

namespace kv {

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
