#include "submission/contaoltre.h"

namespace kv::invio {

namespace {

// Whether the code `i` of the call differs from its capitals with no blanks
// at either end, trailing blanks apart (as the list's order compares): a
// Null is no code; a number or a blob is counted, never to pass unsorted.
// Only ASCII letters change case, and a blank before the code counts unless
// blanks are all it holds.
bool codiceFuoriForma(const db::FunctionCall &call, int i)
{
    using Kind = db::FunctionCall::Kind;
    const Kind tipo = call.kind(i);
    if (tipo == Kind::Null)
        return false;
    if (tipo != Kind::Text)
        return true;
    const QString codice = call.toText(i);
    bool soloSpazi = true;
    for (const QChar ch : codice) {
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            return true;
        soloSpazi = soloSpazi && ch == QLatin1Char(' ');
    }
    return !soloSpazi && codice.front() == QLatin1Char(' ');
}

} // namespace

void ContaOltre::conta(db::FunctionCall &call, void *dati)
{
    using Kind = db::FunctionCall::Kind;
    ContaOltre &conto = *static_cast<ContaOltre *>(dati);
    const int n = call.count();
    for (int j = 0; j + 1 < n; j += 2) {
        const Kind tipo = call.kind(j);
        if (tipo == Kind::Integer || tipo == Kind::Real || (tipo == Kind::Text && call.bytes(j) > call.toInt(j + 1))) {
            ++conto.m_righe;
            break;
        }
    }
    if (n % 2 == 1 && codiceFuoriForma(call, n - 1))
        ++conto.m_codici;
    call.setResult(1);
}

} // namespace kv::invio
