#include "printing/etichette.h"

#include "shared/catalogofrontespizio.h"

#include <QHash>
#include <memory>

namespace kv {

QString tabellaDelCampo(const QString &campo)
{
    static const std::pair<const char *, const char *> prefissi[] = {
        {"FR_", "FRONTESPIZIO"}, {"LDIP1_", "QUADROLDIP1"}, {"LDIP2_", "QUADROLDIP2"}, {"LDIP3_", "QUADROLDIP3"},
        {"LDIP4_", "QUADROLDIP4"}, {"LAUT_", "QUADROLAUT"}, {"ST_", "QUADROST"}, {"SX_", "QUADROSX"},
        {"PERC_", "PERCETTORI"}, {"APARC_", "PERCPARCELLE"}};
    for (const auto &[prefisso, tabella] : prefissi)
        if (campo.startsWith(QLatin1String(prefisso)))
            return QString::fromLatin1(tabella);
    return QString();
}

LarghezzaCampo larghezzaDaArchivio(db::Database &db)
{
    auto larghezze = std::make_shared<QHash<QString, int>>();
    for (const Modulo &m : moduli())
        for (const Voce &v : m.voci) {
            const QString tabella = tabellaDelCampo(v.campo);
            if (tabella.isEmpty() || larghezze->contains(v.campo))
                continue;
            const db::TableInfo &info = db.tableInfo(tabella);
            const int i = info.columnIndex(v.campo);
            if (i >= 0)
                larghezze->insert(v.campo, info.columns[size_t(i)].width);
        }
    return [larghezze](Fonte, const QString &campo) {
        if (campo == QStringLiteral("CFD") || campo == QStringLiteral("CFS") || campo == QStringLiteral("CFP"))
            return 16;
        return larghezze->value(campo, 0);
    };
}

QString etichettaVoce(const Voce &v)
{
    // The cover page's boxes carry the captions of its entry screen.
    if (v.campo.startsWith(QStringLiteral("FR_"))) {
        if (const Campo *c = catalogoFrontespizio().trova(v.campo.mid(3).toInt()))
            if (!c->etichetta.trimmed().isEmpty())
                return c->etichetta.trimmed();
    }
    return etichettaCampo(v);
}

} // namespace kv
