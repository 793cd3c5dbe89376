#pragma once
// The element codes each data record of the submission file defines (E, F,
// G, H), and where the layouts place them: the reading of a file refuses a
// code no layout places, and the reload stores each element by the same
// places. Built from the layout tables the writers encode from
// (shared/tracciato*.h).
#include "shared/tracciatoau.h"
#include "shared/tracciatog.h"
#include "shared/tracciatosx.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kv::ricarica {

// Three ASCII digits.
inline bool treCifre(const QString &t)
{
    if (t.size() != 3)
        return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// "A" or "B" and two ASCII digits, as some colonne of records G are.
inline bool formaAB(const QString &t)
{
    return t.size() == 3 && (t.at(0) == QLatin1Char('A') || t.at(0) == QLatin1Char('B')) && t.at(1).isDigit() &&
           t.at(2).isDigit() && t.at(1).unicode() < 128 && t.at(2).unicode() < 128;
}

// Section ST: the place in a payment row of an element's colonna; nothing
// for a colonna the row lacks.
std::optional<size_t> voceST(QStringView colonna);

// Section SX: where an element's value goes, the QUADROSX row ("001" is 1)
// and the layout entry of its field; nothing for a place the layout lacks.
struct PostoSX {
    int riga = 0;
    const tracciatosx::Voce *voce = nullptr;
};
std::optional<PostoSX> postoSX(int rigo, QStringView colonna);

// Rigo 003 of section SX names no line of the section: its elements are
// taken and never stored.
inline constexpr int kRigoMaiMemorizzato = 3;

// Records H: the place of a colonna in a table of the layout; nothing when
// it lacks it.
template <size_t N>
std::optional<size_t> voceAU(const tracciatoau::Voce (&tabella)[N], QStringView colonna)
{
    for (size_t i = 0; i < N; ++i)
        if (colonna == QLatin1String(tabella[i].colonna))
            return i;
    return std::nullopt;
}

// One field of QUADROLDIP1 to QUADROLDIP4 that an element of record G
// fills, as the layout of records G gives it.
struct CampoG {
    int tabella = 0;        // 0 for QUADROLDIP1 ... 3 for QUADROLDIP4
    QString nome;           // "LDIP2_8"; empty for a value no field holds
    tracciatog::Lettura lettura = tracciatog::Lettura::Testo;
    int altraMeta = -1;     // AnniMesi: the other half of the period
    int carattere = 0;      // Carattere: its position in LDIP3_1
};

// The layout of records G as the reload reads it: every field an element
// fills, the element codes (quadro and colonna, "DB001", "DBA69") that fill
// them and the rows of section 2 of DC.
struct LetturaG {
    std::vector<CampoG> campi;
    QHash<QString, int> perCodice;
    std::array<std::array<int, 9>, 4> sezione2{};
    int tuttiMesi = -1, mesi = -1, competenze = -1, altreCompetenze = -1, defunto = -1;

    int aggiungi(CampoG c);
    void tabella(const char *quadro, int k, std::span<const tracciatog::Voce> voci);
    int indice(const QString &nome) const;
};
const LetturaG &letturaG();

// Whether an element code (in capitals) is one a record E, F, G or H may
// carry: one the section's layout places, or its agent element.
bool codiceST(const QString &codice);
bool codiceG(const QString &codice);
bool codiceSX(const QString &codice);
bool codiceAU(const QString &codice);
// The same for a record of kind `tipo` (E, F, G or H).
bool elementoPrevisto(QChar tipo, const QString &codice);

} // namespace kv::ricarica
