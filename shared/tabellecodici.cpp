#include "tabellecodici.h"

#include "numbers.h"

#include <map>
#include <utility>

namespace kv {

namespace {

struct Tabella {
    const char *nome;
    const char *colonna;
    int cifre;   // the width of a code of digits; 0 for a code of letters
    const char *motivo;
};

const Tabella &descrizione(TabellaCodici t)
{
    static const Tabella tabelle[] = {
        {"TABMIN_PROV", "CODprov", 0, "non e' una provincia della tabella"},
        {"TABMIN_SF", "cod_tmsf", 2, "non e' un codice regione della tabella"},
        {"TABMIN_SG", "cod_tmsg", 3, "non e' un codice stato estero della tabella"},
        {"TABMIN_SA", "cod_tmsA", 1, "non e' un codice della tabella SA"},
        {"TABMIN_SB", "cod_tmsb", 2, "non e' un codice della tabella SB"},
        {"TABMIN_SC", "cod_tmsc", 1, "non e' un codice della tabella SC"},
    };
    return tabelle[int(t)];
}

using Campi = std::map<std::pair<QString, QString>, TabellaCodici>;

// The boxes that take a table's codes, by archive table and field.
const Campi &campiConTabella()
{
    static const Campi campi = [] {
        Campi c;
        auto metti = [&](const char *tabella, std::initializer_list<const char *> nomi, TabellaCodici t) {
            for (const char *n : nomi)
                c.emplace(std::pair(QString::fromLatin1(tabella), QString::fromLatin1(n)), t);
        };
        metti("FRONTESPIZIO", {"FR_12", "FR_16", "FR_22", "FR_37", "FR_39"}, TabellaCodici::Province);
        metti("FRONTESPIZIO", {"FR_26"}, TabellaCodici::StatoSoggetto);
        metti("FRONTESPIZIO", {"FR_27"}, TabellaCodici::NaturaGiuridica);
        metti("FRONTESPIZIO", {"FR_28"}, TabellaCodici::Situazione);
        metti("ANAFORNMAGNETICO", {"FORN_7", "FORN_9", "FORN_14", "FORN_18", "FORN_22"}, TabellaCodici::Province);
        metti("ANAGSOSTITUTI", {"ASOST_6", "ASOST_8"}, TabellaCodici::Province);
        metti("PERCETTORI", {"PERC_6", "PERC_9"}, TabellaCodici::Province);
        metti("PERCPARCELLE", {"APARC_6", "APARC_8"}, TabellaCodici::Province);
        metti("PERCPARCELLE", {"APARC_9"}, TabellaCodici::Regioni);
        metti("PERCPARCELLE", {"APARC_14"}, TabellaCodici::StatiEsteri);
        metti("QUADROST", {"ST_13"}, TabellaCodici::Regioni);
        return c;
    }();
    return campi;
}

bool soloZeri(QStringView t)
{
    for (QChar c : t)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

bool soloCifreAscii(QStringView t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<TabellaCodici> tabellaDelCampo(const QString &tabella, const QString &nome)
{
    const Campi &c = campiConTabella();
    const auto it = c.find(std::pair(tabella.toUpper(), nome.toUpper()));
    if (it == c.end())
        return std::nullopt;
    return it->second;
}

std::optional<TabellaCodici> tabellaDelCampo(const QString &nome)
{
    static const std::map<QString, TabellaCodici> perNome = [] {
        std::map<QString, TabellaCodici> m;
        for (const auto &[chiave, t] : campiConTabella())
            m.emplace(chiave.second, t);
        return m;
    }();
    const auto it = perNome.find(nome.toUpper());
    if (it == perNome.end())
        return std::nullopt;
    return it->second;
}

QString codiceDellaTabella(TabellaCodici t, const db::Value &v)
{
    if (v.isNull())
        return QString();
    const Tabella &d = descrizione(t);
    QString codice = trimBlanks(v.toText()).toUpper();
    if (d.cifre > 0) {
        if (codice.isEmpty() || soloZeri(codice))
            return QString();
        // A number kept as a real ("5.0") is the same code as its digits.
        if (v.isReal() && v.toDouble() == double(v.toInt()))
            codice = QString::number(v.toInt());
        if (soloCifreAscii(codice) && codice.size() < d.cifre)
            codice = QString(d.cifre - codice.size(), QLatin1Char('0')) + codice;
    }
    return codice;
}

QString motivoCodiceErrato(TabellaCodici t)
{
    return QString::fromLatin1(descrizione(t).motivo);
}

const QSet<QString> &CodiciDelleTabelle::codici(TabellaCodici t)
{
    std::optional<QSet<QString>> &letti = m_letti[size_t(t)];
    if (!letti) {
        const Tabella &d = descrizione(t);
        QSet<QString> s;
        auto c = m_db.openCursor(QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(d.colonna),
                                                                         QString::fromLatin1(d.nome)));
        while (c->next()) {
            const db::Value v = c->field(0);
            if (!v.isNull())
                s.insert(trimBlanks(v.toText()));
        }
        letti = std::move(s);
    }
    return *letti;
}

bool CodiciDelleTabelle::ammesso(TabellaCodici t, const db::Value &v)
{
    const QString codice = codiceDellaTabella(t, v);
    return codice.isEmpty() || codici(t).contains(codice);
}

std::optional<QString> CodiciDelleTabelle::codiceErrato(const QString &tabella, const QString &nome,
                                                        const db::Value &v)
{
    const std::optional<TabellaCodici> t = tabellaDelCampo(tabella, nome);
    if (!t || ammesso(*t, v))
        return std::nullopt;
    return motivoCodiceErrato(*t);
}

std::optional<QString> CodiciDelleTabelle::codiceErrato(const QString &nome, const db::Value &v)
{
    const std::optional<TabellaCodici> t = tabellaDelCampo(nome);
    if (!t || ammesso(*t, v))
        return std::nullopt;
    return motivoCodiceErrato(*t);
}

CodiciDelleTabelle &codiciDelleTabelle(Archivio &a)
{
    if (!a.CodiciTabelle || &a.CodiciTabelle->database() != &a.db())
        a.CodiciTabelle = std::make_shared<CodiciDelleTabelle>(a.db());
    return *a.CodiciTabelle;
}

} // namespace kv
