#pragma once
// The boxes of an ST row (section ST: withholdings made and paid) and the
// fields of QUADROST they show. Box n shows ST_n, but for the period ST_1,
// which boxes 0 (month) and 1 (year) share; there are no boxes 9 and 11
// (ST_9 and ST_11 are filled only by the payroll import). The printed return
// labels its ST boxes from here.
#include "shared/catalogo.h"

namespace kv {

const Catalogo &catalogoQuadroST();

// Box numbers of the ST row.
namespace st {
inline constexpr int Mese = 0, Anno = 1;
inline constexpr int Ritenute = 2, Eccesso = 3, Compensate = 4, Versato = 5, Interessi = 6;
inline constexpr int Note = 7, Eventi = 8, Tributo = 10, Tesoreria = 12, Regione = 13;
// The five amount boxes, in order.
inline constexpr int Importi[] = {Ritenute, Eccesso, Compensate, Versato, Interessi};
// The twelve boxes of a row, in screen order.
inline constexpr int Caselle[] = {Mese, Anno, Ritenute, Eccesso, Compensate, Versato, Interessi,
                                  Note, Eventi, Tributo, Tesoreria, Regione};
} // namespace st

// The note codes an ST row may carry, and the exceptional-event codes.
inline const QString kCodiciNoteST = QStringLiteral("ABCDEKLMNPQ");
inline const QString kCodiciEventiST = QStringLiteral("ABCDEFGZ");

} // namespace kv
