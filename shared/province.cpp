#include "province.h"

#include "numbers.h"

namespace kv {

namespace {
db::Recordset &tabella(const std::unique_ptr<db::Recordset> &rs)
{
    return tabellaAperta(rs, QStringLiteral("TABMIN_PROV"));
}
} // namespace

QStringList righeProvince(const std::unique_ptr<db::Recordset> &rs)
{
    db::Recordset &t = tabella(rs);
    QStringList righe;
    for (t.moveFirst(); !t.eof(); t.moveNext())
        righe << t.text(QStringLiteral("CODprov")) + QLatin1Char(' ') + trimBlanks(t.text(QStringLiteral("DESCPROV")));
    return righe;
}

} // namespace kv
