#pragma once
// The writer of record B: the cover page of one declaration, position by
// position from the layout table of shared/tracciatob.h.
#include "codificatore.h"

#include "platform/archive.h"

namespace kv::invio::scrittura {

// Encodes record B from the FRONTESPIZIO row the record set stands on and
// stores it; IndicatoreA follows the protocol number written at 1552-1568.
// The section boxes come from the run state (Check1). A failure is thrown
// as ErroreScrittore with "Creazione frontespizio - Contattare Trevalon
// servizi".
void FRONTESPIZIO(Codificatore &c, db::Recordset &frontespizio);

// Whether the declaration goes in two parts (FR_64 + FR_65 not 0, a Null
// counting as 0, or FR_66 or FR_67 "1").
bool dueParti(const db::Recordset &frontespizio);

} // namespace kv::invio::scrittura
