/*
 * Tells whether an eight-character element code names a place in the layout of its record type.
 * elementoPrevisto checks the length and passes the code to the check for the type, which cuts it
 * into section (2 characters), row (3) and column (3). Types E, F and H look the column up in the
 * layout tables; type G uses the index that letturaG builds from its tables on first use and then
 * keeps for the rest of the run.
 */
#include "shared/elementiprevisti.h"

#include "shared/numbers.h"
#include "shared/tracciatost.h"

#include <span>

namespace kv::ricarica {

std::optional<size_t> voceST(QStringView colonna)
{
    for (size_t i = 0; i < std::size(tracciatost::kRiga); ++i)
        if (colonna == QLatin1String(tracciatost::kRiga[i].colonna))
            return i;
    return std::nullopt;
}

std::optional<PostoSX> postoSX(int rigo, QStringView colonna)
{
    // Fixed places come first and belong to row 1. For the others the row is rigo less
    // kScartoRigo, and counts only from kPrimaAltraRiga to kUltimaRiga. The pointer returned leads
    // into the layout table, not to a copy.
    for (std::span<const tracciatosx::Posto> tabella : {std::span<const tracciatosx::Posto>(tracciatosx::kPrimaRiga),
                                                         std::span<const tracciatosx::Posto>(tracciatosx::kSegni)})
        for (const tracciatosx::Posto &p : tabella)
            if (p.rigo == rigo && colonna == QLatin1String(p.voce.colonna))
                return PostoSX{1, &p.voce};
    const int riga = rigo - tracciatosx::kScartoRigo;
    if (riga >= tracciatosx::kPrimaAltraRiga && riga <= tracciatosx::kUltimaRiga)
        for (const tracciatosx::Voce &v : tracciatosx::kAltreRighe)
            if (colonna == QLatin1String(v.colonna))
                return PostoSX{riga, &v};
    return std::nullopt;
}

int LetturaG::aggiungi(CampoG c)
{
    campi.push_back(std::move(c));
    return int(campi.size()) - 1;
}

void LetturaG::tabella(const char *quadro, int k, std::span<const tracciatog::Voce> voci)
{
    for (const tracciatog::Voce &v : voci) {
        CampoG c;
        c.tabella = k;
        // An entry without a field keeps an empty name but still gets a code, so codiceG accepts
        // it.
        c.nome = v.campo ? QString::fromLatin1(v.campo) : QString();
        c.lettura = tracciatog::letturaDi(v.tipo, v.campo);
        c.carattere = v.tipo == tracciatog::Tipo::Carattere2 ? 1 : v.tipo == tracciatog::Tipo::Carattere3 ? 2 : 0;
        const QString colonna = QString::fromLatin1(v.colonna);
        const int i = aggiungi(c);
        // A numeric column is filled to three digits, so "DB" and "5" give "DB005"; one that
        // starts with another character is used as it stands. The row is not part of the key.
        perCodice.insert(QString::fromLatin1(quadro) + (colonna.at(0).isDigit() ? padLeftZeros(colonna, 3) : colonna), i);
    }
}

int LetturaG::indice(const QString &nome) const
{
    for (size_t i = 0; i < campi.size(); ++i)
        if (campi[i].nome == nome)
            return int(i);
    return -1;
}

const LetturaG &letturaG()
{
    static const LetturaG t = [] {
        LetturaG l;
        l.tabella("DB", 0, tracciatog::kDB1);
        l.tabella("DB", 1, tracciatog::kDB2);
        l.tabella("DC", 2, tracciatog::kDC1a);
        for (const auto &m : tracciatog::kDCMesi) {
            const int i = l.aggiungi({2, QString::fromLatin1(m.campo), m.lettura});
            l.perCodice.insert(QStringLiteral("DC") + padLeftZeros(QString::fromLatin1(m.colonna), 3), i);
        }
        l.tabella("DC", 2, tracciatog::kDC1b);
        l.tabella("DC", 2, tracciatog::kDC3);
        l.tabella("DC", 2, tracciatog::kDC4);
        l.tabella("DC", 2, tracciatog::kDCInpdap);
        l.tabella("DC", 2, tracciatog::kDCInail);
        l.tabella("DD", 3, tracciatog::kDD);
        // Section 2 has four rows whose fields lie nine apart: a primoCampo of 20 would give
        // LDIP3_20, 29, 38 and 47. These fields go into sezione2 and get no entry in perCodice.
        for (int k = 0; k < 4; ++k)
            for (size_t c = 0; c < std::size(tracciatog::kDC2); ++c) {
                const tracciatog::VoceSezione2 &v = tracciatog::kDC2[c];
                const QString nome = QStringLiteral("LDIP3_%1").arg(v.primoCampo + 9 * k);
                l.sezione2[size_t(k)][c] = l.aggiungi({2, nome, tracciatog::letturaDi(v.tipo, "LDIP3_")});
            }
        // The two halves of each period know each other. Each field's code
        // is the first the table lists for it, found in one pass rather
        // than a search of the table for every pair.
        std::vector<QString> codici(l.campi.size());
        std::vector<bool> trovato(l.campi.size(), false);
        for (auto it = l.perCodice.cbegin(); it != l.perCodice.cend(); ++it)
            if (it.value() >= 0 && size_t(it.value()) < codici.size() && !trovato[size_t(it.value())]) {
                codici[size_t(it.value())] = it.key();
                trovato[size_t(it.value())] = true;
            }
        for (size_t i = 0; i < l.campi.size(); ++i)
            if (l.campi[i].lettura == tracciatog::Lettura::AnniMesi)
                for (size_t j = 0; j < l.campi.size(); ++j)
                    if (j != i && l.campi[j].lettura == tracciatog::Lettura::AnniMesi) {
                        // mid(3) drops the section and the first character of the column, so codes
                        // such as DBA05 and DBB05 both leave "05" and point at each other.
                        if (codici[i].mid(3) == codici[j].mid(3))
                            l.campi[i].altraMeta = int(j);
                    }
        // Looked up after the tables are in, since indice() sees only the fields added so far and
        // gives -1 for a name it does not find.
        l.tuttiMesi = l.indice(QStringLiteral("LDIP3_13"));
        l.mesi = l.indice(QStringLiteral("LDIP3_14"));
        l.competenze = l.indice(QStringLiteral("LDIP3_9"));
        l.altreCompetenze = l.indice(QStringLiteral("LDIP3_10"));
        l.defunto = l.indice(QStringLiteral("LDIP2_71"));
        return l;
    }();
    return t;
}

bool codiceST(const QString &codice)
{
    const QString colonna = codice.mid(5, 3);
    // Colonna 000 is taken and never stored.
    return codice.startsWith(u"ST") && treCifre(codice.mid(2, 3)) && treCifre(colonna) &&
           (colonna == u"000" || voceST(colonna).has_value());
}

bool codiceSX(const QString &codice)
{
    const QString rigo = codice.mid(2, 3), colonna = codice.mid(5, 3);
    if (!codice.startsWith(u"SX") || !treCifre(rigo) || !treCifre(colonna))
        return false;
    // This row is settled here by its column, 1 to 9, without asking postoSX.
    if (rigo.toInt() == kRigoMaiMemorizzato)
        return colonna.toInt() >= 1 && colonna.toInt() <= 9;
    return postoSX(rigo.toInt(), colonna).has_value();
}

// Whether an element code of a record G names a place of the layout: the
// agent element, a point of quadro DA, a row of section 2 of DC, or a
// point that fills a field (or is computed from others).
bool codiceG(const QString &codice)
{
    // Taken before the rest, because the rule for DA below starts at column 1 and would refuse
    // column 000.
    if (codice == u"DA000000")
        return true;
    const QString quadro = codice.left(2);
    if (quadro != u"DA" && quadro != u"DB" && quadro != u"DC" && quadro != u"DD")
        return false;
    if (!treCifre(codice.mid(2, 3)))
        return false;
    const QString colonna = codice.mid(5, 3);
    if (formaAB(colonna))
        return letturaG().perCodice.contains(quadro + colonna);
    if (!treCifre(colonna))
        return false;
    const int c = colonna.toInt();
    if (quadro == u"DA")
        return c >= 1 && c <= 12;
    // Columns 28-36 are taken by range because letturaG gives the section 2 fields no code in
    // perCodice, which the lookup below relies on.
    if (quadro == u"DC" && c >= 28 && c <= 36)
        return true;
    // The row is left out of the lookup: DB001005 is sought as DB005.
    return letturaG().perCodice.contains(quadro + colonna);
}

bool codiceAU(const QString &codice)
{
    // Made once: the check runs for every element staged and reloaded.
    static const QString agente = QLatin1String(tracciatoau::kQuadro) + QLatin1String(tracciatoau::kAgente.colonna) +
                                  QLatin1String(tracciatoau::kAgente.colonna);
    static const QString fiscale = QLatin1String(tracciatoau::kQuadro) + QStringLiteral("001") +
                                   QLatin1String(tracciatoau::kCodiceFiscale.colonna);
    if (codice == agente || codice == fiscale)
        return true;
    const QString rigo = codice.mid(2, 3), colonna = codice.mid(5, 3);
    // The row only has to pass treCifre; the column has to stand in one of the two layouts.
    return codice.startsWith(QLatin1String(tracciatoau::kQuadro)) && treCifre(rigo) && treCifre(colonna) &&
           (voceAU(tracciatoau::kPercipiente, colonna) || voceAU(tracciatoau::kCertificazione, colonna));
}

bool elementoPrevisto(QChar tipo, const QString &codice)
{
    // The checks cut at fixed offsets and would not notice a ninth character, so the length has to
    // be settled first.
    if (codice.size() != 8)
        return false;
    switch (tipo.unicode()) {
    case 'E': return codiceST(codice);
    case 'F': return codiceSX(codice);
    case 'G': return codiceG(codice);
    case 'H': return codiceAU(codice);
    default: return false;
    }
}

} // namespace kv::ricarica
