#include "printing/etichette.h"

#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoparcelle.h"
#include "shared/catalogopercettori.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrost.h"
#include "shared/catalogoquadrosx.h"

#include <QHash>

#include <tuple>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace kv {

QString tabellaArchivioDelCampo(const QString &campo)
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
            const QString tabella = tabellaArchivioDelCampo(v.campo);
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

// Field name -> a text of its box over the entry and registry programs'
// catalogues. A field shown in several boxes (the ST period in a month and a
// year box) keeps the text of its first box.
QHash<QString, QString> dalleSchermate(const std::function<QString(const Campo &)> &testo)
{
    QHash<QString, QString> r;
    const auto aggiungi = [&](const Catalogo &cat) {
        for (const Campo &c : cat.campi()) {
            const QString t = testo(c).trimmed();
            if (c.nome.isEmpty() || c.parteDi != 0 || r.contains(c.nome) || t.isEmpty())
                continue;
            r.insert(c.nome, t);
        }
    };
    aggiungi(catalogoFrontespizio());
    for (int record = 1; record <= 4; ++record)
        aggiungi(catalogoQuadroLdip(record));
    aggiungi(catalogoLavoroAutonomo());
    aggiungi(catalogoQuadroST());
    aggiungi(catalogoQuadroSX());
    aggiungi(catalogoPercettori());
    aggiungi(catalogoParcelle());
    return r;
}

// A screen label that stands over two kinds of box, its parts set apart by
// a run of blanks ("Tutti   Mesi lavorati"): the first part names the "all
// months" box, the last the month boxes. Any other label reads with single
// blanks.
QString didascaliaDellaSchermata(const Campo &c)
{
    static const QRegularExpression stacco(QStringLiteral("\\s{3,}"));
    const QStringList parti = c.etichetta.trimmed().split(stacco, Qt::SkipEmptyParts);
    if (parti.size() > 1 && (c.genere == Genere::TuttiMesi || c.genere == Genere::Mesi))
        return c.genere == Genere::TuttiMesi ? parti.first() : parti.last();
    return c.etichetta.simplified();
}

// The box printed for a group of amounts (the below-one mark of a row):
// the caption of the hidden mark the editor keeps for that row, which
// follows the row's amounts in the catalogue. Keyed by the row's first
// amount.
const QHash<QString, QString> &didascalieDeiGruppi()
{
    static const QHash<QString, QString> r = [] {
        QHash<QString, QString> g;
        QStringList inAttesa;
        for (int record = 1; record <= 4; ++record)
            for (const Campo &c : catalogoQuadroLdip(record).campi()) {
                if (c.genere == Genere::FlagNascosto) {
                    for (const QString &n : inAttesa)
                        g.insert(n, c.etichetta.simplified());
                    inAttesa.clear();
                } else if (!c.nome.isEmpty()) {
                    inAttesa << c.nome;
                }
            }
        return g;
    }();
    return r;
}

// The boxes no entry screen shows: the keys of a return and the print's own
// counters, named as the model names them.
const QHash<QString, QString> &didascalieDelModello()
{
    static const QHash<QString, QString> r = {
        {QStringLiteral("CFD"), QStringLiteral("Codice fiscale del dichiarante")},
        {QStringLiteral("CFDINSTAMPA"), QStringLiteral("Codice fiscale del dichiarante")},
        {QStringLiteral("CFS"), QStringLiteral("Codice fiscale del sostituto")},
        {QStringLiteral("CFSINSTAMPA"), QStringLiteral("Codice fiscale del sostituto")},
        {QStringLiteral("CFP"), QStringLiteral("Codice fiscale del percettore")},
        {QStringLiteral("ncomunicaz"), QStringLiteral("Mod. N.")},
        {QStringLiteral("NPROGRMODULO"), QStringLiteral("Mod. N.")},
        {QStringLiteral("NCERTIF"), QStringLiteral("N. certificazione")},
        {QStringLiteral("NPROGRCERTIF"), QStringLiteral("N. certificazione")},
        {QStringLiteral("TITOLO"), QStringLiteral("Prospetto riepilogativo")},
        // The code of the ministry's table SE, a box without a caption on its screen.
        {QStringLiteral("LDIP1_38"), QStringLiteral("Codice tab. SE")},
    };
    return r;
}

// The captions the page images write otherwise than the screens: the
// boxes whose screen label is the heading of their block ("Sede legale")
// say what the value is; the labels with no room beside their boxes in a
// normal caption's letters are written shorter.
const QHash<QString, QString> &didascalieDellaStampa()
{
    static const QHash<QString, QString> r = [] {
        QHash<QString, QString> d = {
            {QStringLiteral("FR_20"), QStringLiteral("Data variazione sede legale (mese/anno)")},
            {QStringLiteral("FR_25"), QStringLiteral("Data variazione domicilio fiscale (mese/anno)")},
            {QStringLiteral("FR_34"), QStringLiteral("Sesso M/F")},
            {QStringLiteral("PERC_14"), QStringLiteral("Prev. compl.")},
            {QStringLiteral("LDIP1_35"), QStringLiteral("Imponibile conguagliato già nel punto 1")},
            {QStringLiteral("LDIP1_36"), QStringLiteral("Imponibile conguagliato già nel punto 2")},
            {QStringLiteral("LDIP1_47"), QStringLiteral("Arretrati con detrazioni")},
            {QStringLiteral("LDIP1_48"), QStringLiteral("Arretrati senza detrazioni")},
            {QStringLiteral("LDIP2_2"), QStringLiteral("Acconti erogati in anni precedenti")},
        };
        // Beside "Altre indennità - Ammontare netto", under their headings.
        d.insert(QStringLiteral("LDIP2_21"), QStringLiteral("Titolo"));
        d.insert(QStringLiteral("LDIP2_26"), QStringLiteral("Titolo (al 31/12/2000)"));
        d.insert(QStringLiteral("LDIP2_33"), QStringLiteral("Titolo (dal 1/1/2001)"));
        d.insert(QStringLiteral("LDIP3_69"), QStringLiteral("S. 1 (CONG.)"));
        d.insert(QStringLiteral("LDIP3_7"), QStringLiteral("Alt."));
        d.insert(QStringLiteral("LDIP3_100"), QStringLiteral("Cassa"));
        for (const auto &[anni, mesi, percento] : {std::tuple{12, 13, 14}, std::tuple{74, 75, 76}}) {
            d.insert(QStringLiteral("LDIP2_%1").arg(anni), QStringLiteral("T. parz. - Anni"));
            d.insert(QStringLiteral("LDIP2_%1").arg(mesi), QStringLiteral("T. parz. - mesi"));
            d.insert(QStringLiteral("LDIP2_%1").arg(percento), QStringLiteral("T. parz. - %"));
        }
        for (int n = 102; n <= 105; ++n)
            d.insert(QStringLiteral("LDIP3_%1").arg(n), QStringLiteral("Magg."));
        return d;
    }();
    return r;
}

} // namespace

QString etichettaVoce(const Voce &v)
{

    // The boxes carry the captions of their entry screens; a group of
    // fields printed as one box the caption of the group, never the names.
    if (v.genere == GenereStampa::SottoUno)
        return didascalieDeiGruppi().value(v.campo.section(QLatin1Char(','), 0, 0));
    // Each month mark says its month; their heading says what they mark.
    if (v.genere == GenereStampa::MeseNonSpuntato) {
        static const char *const mesi[] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                           "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
        return v.n >= 1 && v.n <= 12 ? QString::fromLatin1(mesi[v.n - 1]) : QString();
    }
    static const QHash<QString, QString> didascalie = dalleSchermate(didascaliaDellaSchermata);
    const QString d = didascalieDellaStampa().contains(v.campo) ? didascalieDellaStampa().value(v.campo)
        : didascalie.contains(v.campo)                        ? didascalie.value(v.campo)
                                                              : didascalieDelModello().value(v.campo);
    // A mark on a letter: each of its boxes says its letter, from those
    // its caption offers ("Sesso ( M/F )").
    static const QRegularExpression lettere(QStringLiteral("\\b([A-Z])/([A-Z])\\b"));
    const QRegularExpressionMatch m = lettere.match(d);
    if (m.hasMatch() && (v.genere == GenereStampa::SegnoSeUguale || v.genere == GenereStampa::SegnoSeAltro)) {
        const bool prima = m.captured(1) == v.lettera;
        return d + QStringLiteral(" - ") + (prima == (v.genere == GenereStampa::SegnoSeUguale) ? m.captured(1) : m.captured(2));
    }
    return d;
}

QString sezioneVoce(const Voce &v)
{
    // A group's box (the below-one mark) stands beside its row, not at the
    // head of a section.
    static const QHash<QString, QString> sezioni = dalleSchermate([](const Campo &c) { return c.sezione.simplified(); });
    // The month marks fall on the months the screen left unticked: on
    // paper they say so, whatever the screen's boxes say.
    if (v.genere == GenereStampa::MeseNonSpuntato)
        return kDidascaliaMesiNonLavorati;
    return v.genere == GenereStampa::SottoUno ? QString() : sezioni.value(v.campo);
}

} // namespace kv
