/*
 * Unpacks the arguments of one SQL call into the group its first argument picks, overwriting that
 * group's previous row.
 */
#include "balancing/campipassati.h"

namespace kv {

void CampiDellaRiga::passa(db::FunctionCall &call, void *dati)
{
    using Kind = db::FunctionCall::Kind;
    auto *campi = static_cast<CampiDellaRiga *>(dati);
    const int argc = call.count();
    // A call with no arguments gets k = -1 and is refused below, so argc - 1 is never negative at
    // the resizes.
    const int k = argc > 0 ? call.toInt(0) : -1;
    if (k < 0 || k >= int(campi->m_gruppi.size())) {
        call.setError("kv_campi: gruppo di campi non valido");
        return;
    }
    CampiPassati &c = campi->m_gruppi[size_t(k)];
    c.numeri.resize(size_t(argc - 1));
    c.intero.resize(size_t(argc - 1));
    c.interi.resize(size_t(argc - 1));
    c.altri.clear();
    for (int j = 1; j < argc; ++j) {
        const size_t i = size_t(j - 1);
        const Kind tipo = call.kind(j);
        c.intero[i] = tipo == Kind::Integer;
        switch (tipo) {
        case Kind::Integer:
            // Kept whole as well, since a double is exact only up to 2^53; numero() reads interi
            // only where intero is set.
            c.interi[i] = call.toInt64(j);
            c.numeri[i] = double(c.interi[i]);
            break;
        case Kind::Real: c.numeri[i] = call.toReal(j); break;
        case Kind::Null:
            c.numeri[i] = std::nullopt;
            // Places count from 0 after the group number: in (2, a, NULL) the null has j = 2,
            // place 1.
            c.altri.emplace_back(j - 1, db::Value());
            break;
        default:
            c.numeri[i] = std::nullopt;
            c.altri.emplace_back(j - 1, db::Value(call.toText(j)));
            break;
        }
    }
    ++c.righe;
}

} // namespace kv
