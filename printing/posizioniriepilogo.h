#pragma once
// Where the balancing print (KVPRTSUM) places its totals on the model pages:
// the four employee-income pages and the self-employment page, as data. An
// entry of source Riga names the field whose total it prints ("LDIP1_7" is
// element 7 of the first page's totals); source Stato names the header
// values: "NPROGRMODULO" (the set's counter), "CFDINSTAMPA", "CFSINSTAMPA"
// and "TITOLO". The group "CFS" marks the code printed only when the two
// codes differ. The page image generator widens its boxes to these entries
// too, since a few of them stand at other columns or widths.
#include "printing/posizioni.h"

namespace kv {

// The balancing layout of a page, or null for a page the balancing print
// does not use.
const Modulo *moduloRiepilogo(Pagina p);
// The five pages, in the order Dipendente1 ... Dipendente4, Autonomo.
const std::vector<Modulo> &moduliRiepilogo();
// A page's balancing entries as the table lists them, before their boxes
// are kept off the return print's (empty for a page it does not use).
std::vector<Voce> vociRiepilogo(Pagina p);

// The titles of the two kinds of sets.
inline const QString kTitoloRiepilogoDipendente = QStringLiteral("RIEPILOGO LAVORO DIPENDENTE");
inline const QString kTitoloRiepilogoAutonomo = QStringLiteral("RIEPILOGO LAVORO AUTONOMO");

} // namespace kv
