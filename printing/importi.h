#pragma once
// Amounts and values as the model pages print them: the amount formatter
// CALCIMPORTI, the whole-unit amount of the social-security page, and the
// readings every field-printing kind shares. Amounts are taken to the cent
// first and worked in Money, so no binary fraction decides a digit.
#include "printing/statostampa.h"
#include "platform/value.h"
#include "shared/numbers.h"

#include <QString>
#include <stdexcept>

namespace kv {

// A value a page cannot print: a missing amount or a text that is not a
// number. The number and description are those the error messages show.
class ErroreValore : public std::runtime_error {
public:
    ErroreValore(int numero, const QString &descrizione)
        : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione) {}
    int numero() const { return m_numero; }
    QString descrizione() const { return m_descrizione; }

private:
    int m_numero;
    QString m_descrizione;
};

inline constexpr int kErroreNull = 94;       // "Utilizzo non valido di Null"
inline constexpr int kErroreTipo = 13;       // "Tipo non corrispondente"

// The amount of an archive value: a number to the cent, or a text read the
// Italian way ("1234,56"). Null is ErroreValore 94, a text that is not a
// number ErroreValore 13; `campo` names the field in the description.
Money importoDi(const db::Value &valore, const QString &campo = QString());

// The amount as the boxes print it: whole units rounded down (-7,50 gives
// -8) when SW_TRONCATO is not 1, else two decimals with the comma; right-
// aligned in `nspace` characters; all blanks when it is zero. A text wider
// than the box is kept whole (it then starts left of the box), never cut.
// Leaves the text in CAMPOINSTAMPA and the number in VALORE, and returns it.
QString CALCIMPORTI(StatoStampa &s, Money importo, int nspace);

// The whole-unit amount: (amount + 0,50) rounded down, written as whole
// digits, or with ",00" when SW_TRONCATO is 1; right-aligned in `n`; blank
// when zero. 1234,49 gives 1234, 1234,50 gives 1235, -0,50 gives nothing.
QString importoUnita(StatoStampa &s, Money importo, int n);

// True when the text begins with a number other than 0 (blanks skipped; a
// comma ends the number, an empty or non-numeric text is 0).
bool leggeNonZero(const QString &testo);

// The number a text begins with in plain decimal form ("12,5" reads 12,
// "12.50" gives "12.5"), or "" when it reads as 0.
QString numeroIniziale(const QString &testo);

// A double in plain decimal form, "." as the decimal point, no exponent,
// no blanks: 12 gives "12", 0.5 gives "0.5".
QString formaDecimale(double valore);

// The number of a value converted as a whole: a number as it is, a text read
// the Italian way or with a decimal point; null and other texts throw
// ErroreValore (94, 13).
double numeroDi(const db::Value &valore, const QString &campo = QString());

} // namespace kv
