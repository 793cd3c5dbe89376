#include "submission/contaoltre.h"

namespace kv::invio {

void ContaOltre::conta(db::FunctionCall &call, void *dati)
{
    using Kind = db::FunctionCall::Kind;
    for (int j = 0; j + 1 < call.count(); j += 2) {
        const Kind tipo = call.kind(j);
        if (tipo == Kind::Integer || tipo == Kind::Real || (tipo == Kind::Text && call.bytes(j) > call.toInt(j + 1))) {
            ++static_cast<ContaOltre *>(dati)->m_righe;
            break;
        }
    }
    call.setResult(1);
}

} // namespace kv::invio
