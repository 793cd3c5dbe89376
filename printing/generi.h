#pragma once
// The field-printing kinds: how one value becomes the text of one print
// position. Every page printer (and the balancing print) goes through
// testoVoce for each entry of its position table.
#include "printing/importi.h"
#include "printing/posizioni.h"
#include "platform/value.h"
#include "shared/numbers.h"

#include <functional>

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

// The model page: 20 x 28 cm from 0.1, 0.1 cm of the printable area.
inline constexpr double kLarghezzaModuloCm = 20, kAltezzaModuloCm = 28;
// Where the page's top-left corner lies on the printable area (cm).
inline constexpr double kOrigineModuloCm = 0.1;

// A character cell and a line of Courier New at `corpo` points, in cm.
double cellaCm(double corpo);
double lineaCm(double corpo);

// The widest text (characters) of a field that prints its value as stored:
// the field's width in the archive.
using LarghezzaCampo = std::function<int(Fonte fonte, const QString &campo)>;

// The widest amount the archive holds, either sign, and the characters its
// text takes at most in either amount mode.
inline constexpr Money kImportoMassimo = Money::fromCents(999999999999);
int caratteriImportoMassimi();
// The characters the entry can print at most: an amount its box's width or
// the widest amount's text, whichever is wider. Without `larghezza` a text
// printed as stored is given the room up to the page's edge (40 at most).
int caratteriVoce(const Voce &v, const LarghezzaCampo &larghezza = {});

// Where the box of an entry printed on a line begins and ends (cm): as wide
// as its widest text at its size, a right-aligned one ending where its n
// characters end, never starting left of where its neighbour's box ends.
struct SpazioVoce {
    double sinistra, destra;
};
SpazioVoce spazioVoce(const Voce &v, const LarghezzaCampo &larghezza = {});

// Keeps the boxes of `voci` (widened leftwards past their own characters)
// off the boxes on their left, of `voci` and of `altre` (the other print's
// entries on the same page image), a hair apart: each such entry gets the
// column its box may start from.
void limitaAlleVicine(std::vector<Voce> &voci, const std::vector<Voce> &altre);

} // namespace kv
