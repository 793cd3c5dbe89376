#include "submission/contaoltre.h"

#include <sqlite3.h>

namespace kv::invio {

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
