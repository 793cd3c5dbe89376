#pragma once
// Section SX (summary of compensations and credits) as the whole suite sees
// it: thirty-one rows of QUADROSX per declaration. Row "001" holds line SX1
// (SX_1), the six SX4 totals (SX_2 to SX_7) and the three SX35 marks VA, SA,
// SI (SX_8 to SX_10); rows "002" to "031" hold the lines SX5 to SX34, each
// with its six columns in SX_2 to SX_7. Every field is stored as text: an
// amount as "##########0.#0" with a decimal comma, a mark as "1" or "0".
//
// The catalogue's boxes are those of the entry screen: boxes 1 to 10 show
// SX_1 to SX_10 of row "001", boxes 12 to 17 the six columns SX_2 to SX_7 of
// the line being edited. The printed return labels its SX boxes from here.
#include "shared/catalogo.h"
#include "shared/numbers.h"

#include <QString>
#include <array>

namespace kv {

const Catalogo &catalogoQuadroSX();

// The amount a box or cell reads as; 0 for a text that is no number.
Money valoreSX(const QString &testo);
// An amount as the boxes show it and the rows store it: "##########0.#0".
// Every writer of the rows (the entry screen, the reload) stores this form.
QString testoImportoSX(Money m);

namespace sx {
inline constexpr int SX1 = 1;
inline constexpr int PrimoTotale = 2, UltimoTotale = 7;      // SX4 columns 1 to 6
inline constexpr int VA = 8, SA = 9, SI = 10;                // SX35 marks
inline constexpr int PrimaColonnaRigo = 12, UltimaColonnaRigo = 17; // the open line's columns 1 to 6
inline constexpr int Righe = 31;                             // rows "001" to "031"
inline constexpr int Colonne = 6;
} // namespace sx

// "SX1  Importo restituito dal sostituto senza utilizzare ritenute di lavoro
// dipendente relative al 2002".
extern const QString kEtichettaSX1;
// The title of column `colonna` (1 to 6) over the SX4 totals, and over the
// columns of a line (column 2 differs: "... da mod. F24").
QString titoloColonnaSX4(int colonna);
QString titoloColonnaRigoSX(int colonna);

// The lines SX5 to SX34: their label ("SX5  ERARIO") and their row ("002").
struct RigoSX {
    QString etichetta;
    QString seq;
};
const std::array<RigoSX, 30> &righiQuadroSX();
// The label of row `seq` ("002" to "031"); empty for any other row.
QString etichettaRigoSX(const QString &seq);

} // namespace kv
