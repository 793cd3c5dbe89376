#pragma once
// The field-printing kinds: how one value becomes the text of one print
// position. Every page printer (and the balancing print) goes through
// testoVoce for each entry of its position table.
#include "printing/importi.h"
#include "printing/posizioni.h"
#include "platform/value.h"

namespace kv {

// The printed text of `voce` for `valore`. Amount and number kinds throw
// ErroreValore for a missing value or a text that is not a number; every
// other kind reads a missing value as empty text. With `vuotoZero` a
// missing or blank amount counts as 0 (the summary section keeps its
// amounts as texts). Sets CAMPOINSTAMPA and, for numbers, VALORE.
QString testoVoce(const Voce &voce, const db::Value &valore, StatoStampa &s, bool vuotoZero = false);

// True for the kinds right-aligned in `n` characters: a wider text keeps its
// right edge and starts left of the column.
bool allineataADestra(GenereStampa g);
// The box width in characters of such a kind (0 for the others).
int larghezzaVoce(const Voce &v);

} // namespace kv
