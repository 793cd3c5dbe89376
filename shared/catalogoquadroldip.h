#pragma once
// The four records of an employee-income certification (QUADROLDIP1 to
// QUADROLDIP4) box by box: entry n of record r is box n of that record's
// page array and shows field LDIPr_n. The certification window builds its
// thirteen pages from these entries; the load, clear and store are loops
// over them; the print and import programs read the same fields in the same
// forms. Fields without a box (LDIP1_27, LDIP1_57, ...) are listed with the
// kind Nessuno and never written; the further boxes of the split fields
// (Text3(218), Text3(231), Check3(214) ...) are entries of their own that
// name their field's entry in `parteDi`.
#include "shared/catalogo.h"

#include <QString>
#include <QStringList>

namespace kv {

// Record r (1 to 4).
const Catalogo &catalogoQuadroLdip(int record);
// "QUADROLDIP1" ... "QUADROLDIP4".
QString tabellaQuadroLdip(int record);
// The number of fields of record r: 63, 81, 131, 73.
int campiQuadroLdip(int record);
// The record whose boxes stand on page p (1 to 13): pages 1-3 record 1,
// 4-7 record 2, 8-10 record 3, 11-13 record 4.
int recordDellaPaginaLdip(int pagina);
inline constexpr int kPagineQuadroLdip = 13;
// The headings of page p, in the order they stand on it.
QStringList sezioniPaginaLdip(int pagina);

// The box numbers the editor's rules name.
namespace ldip {
inline constexpr int TuttiMesi = 13;       // LDIP3_13, "Tutti"
// The month boxes of LDIP3_14: January is Check3(14); February to December
// are the check boxes 214 to 224, entries 1214 to 1224 of the catalogue,
// as the text boxes Text3(218), Text3(220) and Text3(221) hold three of
// those numbers.
inline constexpr int Gennaio = 14;
inline constexpr int Febbraio = 1214;
inline constexpr int Dicembre = 1224;
// The entry of month k (1 January ... 12 December).
constexpr int mese(int k)
{
    return k == 1 ? Gennaio : Febbraio + k - 2;
}
} // namespace ldip

} // namespace kv
