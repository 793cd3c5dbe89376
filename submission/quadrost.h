#pragma once
// The writer of records E: the payment rows of section ST of one company of
// a declaration, twelve rows a module at rigo 002 to 013.
#include "codificatore.h"

#include "platform/archive.h"

namespace kv::invio::scrittura {

// Encodes the rows of `righe` (one company's QUADROST rows in ST_1, ST_10
// order, read one at a time; it stands on the first) as records E. A linked company's first
// module opens with ST001001, its fiscal code, also when that is the
// declarant's; every call starts a new
// module and NumeroModulo runs on over the declaration. The last module is
// left open: the run closes it. Failures are thrown as ErroreScrittore with
// "Creazione quadro ST - Contattare Trevalon servizi".
void MODQUADROST(Codificatore &c, db::Cursor &righe);

// The column of selezioneQuadroST telling a linked company (1) from the
// declarant (0).
inline constexpr const char *kCampoDittaCollegata = "KV_DITTA_COLLEGATA";

// The selection of one company's rows (?1 CODAZI, ?2 CFD, ?3 CFS, ?4 the
// declarant's CODAZI; righeDellaDitta) for MODQUADROST in ST_1, ST_10
// order, CFS given as the company's, from the table `quadro` describes: the
// fields the writer reads that the table has (one it lacks is asked for by
// name, which names it in the failure). The engine sorts the rows it
// selects whole: no field is carried through the sort for nothing.
QString selezioneQuadroST(const db::TableInfo &quadro);

// The same of the rows filed under the company's own key (CODAZI ?1, CFD ?2,
// CFS ?3) alone, in the same order: the engine walks one branch and sorts
// its rows once, rather than merging the sorted rows of every way of
// filing. Bound with the declarant's own values (?1 and ?4 its code, ?2 and
// ?3 its fiscal code) it selects what selezioneQuadroST does when
// proprieSottoLaChiave says so.
QString selezioneQuadroSTChiave(const db::TableInfo &quadro);

// Whether the declarant (`codazi`, `cfd`) has no QUADROST row that its
// selezioneQuadroST takes from outside its own key (one filed with an empty
// CFS); asked by a selection of the run.
bool proprieSottoLaChiave(Codificatore &c, const QString &codazi, const QString &cfd);

} // namespace kv::invio::scrittura
