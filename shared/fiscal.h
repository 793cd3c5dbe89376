#pragma once
// Check characters of the Italian fiscal code and VAT number. They only
// compute: the callers test the length, choose the check, and ask whether to
// keep a code that fails.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace kv {

// The form every fiscal code of the suite has, whatever it names (a
// declarant, a linked company, a payee, a fee payee, a sender, a
// signatory): sixteen characters, each a letter A-Z (small letters are
// the same code, written in capitals) or a digit, or eleven digits. The check character is not tested here: that stays the question
// the screens ask. Blanks at either end do not count; an empty code has no
// form to check and passes (a door that needs one says it is missing).
bool formaCodiceFiscale(QStringView codice);
// Why `codice` has not that form, in Italian ("non e' un codice fiscale:
// ..."); nullopt when it has it or is empty. Every door that takes a
// fiscal code (the screens, the import, the recoveries, the reload, the
// writers of the file and its reading back) asks this.
std::optional<QString> motivoFormaCodiceFiscale(QStringView codice);
// The same form read on the bytes of a Windows-1252 file's field, with no
// text made (a file holds a fiscal code a record): a byte above 7F is no
// letter A-Z nor digit.
bool formaCodiceFiscale(QByteArrayView codice);
// The code as the suite stores it, whatever door it comes through: its
// small letters a-z in capitals, every other character as it stands (a
// code keyed two ways would stand twice, the keys compare case by case).
QString codiceFiscaleMaiuscolo(const QString &codice);
// The key the suite gives a fee payee resident abroad, who has no Italian
// fiscal code: "*STRANIERO" and six digits. Such payees keep their own rule.
bool chiaveStraniero(QStringView codice);
// Why `codice` is no key of a fee payee: the form of a fiscal code, or a
// foreign payee's own key (chiaveStraniero); nullopt when it is one or is
// empty. Every door that takes a fee payee's key asks this.
std::optional<QString> motivoFormaChiaveParcella(QStringView codice);

// 0 when the text is sixteen characters, the first fifteen digits or
// capital letters, and the sixteenth the check letter of the published
// fiscal-code rule; 1 otherwise (lower case, blanks, wrong length included).
// No other structure is tested, so the letter substitutions of codes given
// twice pass like any other.
int CONTROLLACF(const QString &code);

// 0 when the eleventh character is the check digit of the first ten by the
// published VAT-number rule, 1 otherwise. Neither length nor characters are
// tested: a missing or non-digit character counts as 0, so an empty text
// passes; callers test the length of 11 first.
int CONTROLLAPIVA(const QString &vat);

// The integer part of the number moved 0.1 away from zero, as plain digits
// with "-" for a negative: a sum held as a double that should be whole
// (17.9999999) becomes its digits without losing a unit ("18"). A value that
// is not finite gives "0".
QString ARROTONDA(double value);

} // namespace kv
