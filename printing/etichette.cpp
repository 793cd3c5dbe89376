#include "printing/etichette.h"

#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrost.h"
#include "shared/catalogoquadrosx.h"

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

namespace {

// Field name -> caption over the entry programs' catalogues. A field shown
// in several boxes (the ST period in a month and a year box) has no single
// caption and keeps its name.
QHash<QString, QString> didascalieDeiCataloghi()
{
    QHash<QString, QString> r;
    QHash<QString, int> volte;
    const auto aggiungi = [&](const Catalogo &cat) {
        for (const Campo &c : cat.campi()) {
            if (c.nome.isEmpty() || c.parteDi != 0)
                continue;
            if (++volte[c.nome] > 1) {
                r.remove(c.nome);
                continue;
            }
            if (!c.etichetta.trimmed().isEmpty())
                r.insert(c.nome, c.etichetta.trimmed());
        }
    };
    aggiungi(catalogoFrontespizio());
    for (int record = 1; record <= 4; ++record)
        aggiungi(catalogoQuadroLdip(record));
    aggiungi(catalogoLavoroAutonomo());
    aggiungi(catalogoQuadroST());
    aggiungi(catalogoQuadroSX());
    return r;
}

} // namespace

QString etichettaVoce(const Voce &v)
{
    // The boxes carry the captions of their entry screens.
    static const QHash<QString, QString> didascalie = didascalieDeiCataloghi();
    const auto i = didascalie.constFind(v.campo);
    return i != didascalie.constEnd() ? *i : etichettaCampo(v);
}

} // namespace kv
