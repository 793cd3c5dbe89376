#pragma once
// An amount held beyond the cent (100,001): the file carries cents, so such
// a value would go out cut or rounded in silence. Every door refuses it
// naming its box, and the generation refuses one an archive still holds.
#include <QString>

namespace kv {

// A stored number off the cent by more than a double's own error.
bool oltreIlCentesimo(double valore);
// A text written the Italian way with a digit other than 0 past the second
// decimal.
bool oltreIlCentesimo(const QString &testo);
// What the refusal says: the value, the box (its archive name) and what to do.
QString messaggioOltreIlCentesimo(const QString &valore, const QString &campo);

} // namespace kv
