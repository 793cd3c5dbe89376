#pragma once
// The writer of record F: section SX of a declaration, one module.
#include "codificatore.h"

#include "platform/archive.h"

namespace kv::invio::scrittura {

// Encodes the QUADROSX rows of `righe` (in SEQ order, read one at a time;
// it stands on the first) as module 1 of record
// F and closes it. Each row's rigo comes from its SEQ: "001" writes SX_1 at
// rigo 1 and SX_2-SX_7 at rigo 4, "002" to "031" write at SEQ + 3, any other
// SEQ is not written; the marks SX_8-SX_10 of row "001" come last at rigo
// 35. Failures are thrown as ErroreScrittore with "Creazione quadro SX -
// Trevalon servizi".
void MODQUADROSX(Codificatore &c, db::Cursor &righe);

// The selection of a declaration's QUADROSX rows (CODAZI ?1, CFD ?2) in SEQ
// order, every field of the table `quadro` describes, after the row id
// (KV_TROVATA) the comparison takes each row under.
QString selezioneQuadroSX(const db::TableInfo &quadro);

// The rigo of the six amounts of a QUADROSX row, 0 for a SEQ not written.
int rigoSX(const QString &seq);

} // namespace kv::invio::scrittura
