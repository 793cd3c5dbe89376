#pragma once
// The entry boxes of the layouts' fields, for the import's own passes over
// every field of every record (kept apart from tracciati.h: the screens'
// Campo would share a name with the layouts' one where both are used).
#include "import/tracciati.h"
#include "shared/catalogo.h"

#include <vector>

namespace kv::import {

// The entry box each field of one of the ten layouts is checked against,
// by the field's place in the layout (null: the field only has to convert);
// nullptr for any other layout. Callers that check every field of many
// records find the boxes once.
const std::vector<const kv::Campo *> *caselleDi(const Tracciato &t);
// What a piece of blanks only gives in each field of one of the ten
// layouts, by the field's place: the value taglia cuts, and why the field's
// check refuses it (empty: it passes); nullptr for any other layout. Most
// fields of an export are blank, and each is then read once a run.
struct CampoVuoto {
    db::Value valore;
    QString motivo;
};
const std::vector<CampoVuoto> *vuotiDi(const Tracciato &t);
// By the 0-based position of a byte of a record of one of the ten layouts:
// the place in the layout of the field that reads it, -1 for none; nullptr
// for any other layout.
const std::vector<int> *campiDeiByte(const Tracciato &t);
// ammesso and valoreAmmesso with the field's box already found.
bool ammesso(QStringView record, const Campo &c, const kv::Campo *casella, ErroreCampo *errore = nullptr);
bool valoreAmmesso(const kv::Campo *casella, const db::Value &valore, ErroreCampo *errore = nullptr);

} // namespace kv::import
