#pragma once
// Keystroke filters of the entry boxes and the check of a numeric text.
// A key is a character code 0..255, the character's byte in Windows-1252
// (the code page of the files), as the entry box delivers it; 0 means
// "insert nothing" and 8 is Backspace. Nothing is carried from one
// key to the next: every call works on the box's current text.
#include "platform/textbox.h"
#include "platform/value.h"

#include <QString>
#include <optional>

namespace kv {

inline constexpr int KeyNone = 0;
inline constexpr int KeyBackspace = 8;

// Lets through Backspace and the characters of `allowed` (compared as typed,
// case-sensitively, so a set meant for both cases lists both: "MmFf ");
// with `upper` non-zero a lower-case "a".."z" becomes its capital. Any other
// key becomes 0. The result is also written back into `key`.
int FILTRATASTI(int &key, const QString &allowed, int upper);

// Turns a box into a right-aligned numeric field: a sign place when `sign` is
// 1, a decimal comma when `decimals` is 1, at most `intDigits` digits before
// the comma and `decDigits` after it; "." is taken as ",". The text stays
// blank-padded on the left to the box's maximum length and each accepted key
// enters at its right end. May rewrite the box's text and caret; returns the
// key the box is to insert (0 = none). A box showing a zero or zeros only
// holds no value: the next key starts it afresh, and an empty box holds no
// digit. A key typed over a selection, or with the caret before a character
// of the number, goes where a line edit puts it (in the selection's place,
// at the caret) and the caret stands right after it; the key is refused with
// a beep, nothing changed, when the whole text would not be a value of the
// field. Only a key typed at the end, nothing selected, enters at the right
// end as above; there too a key the field does not take (a letter, a minus
// in a field without sign, a second comma) or has no room for (a digit
// past its digits) is refused with a beep. Whatever is typed, the text left
// is blank, holds no digit, or reads as a number within the field's digits.
int DIGITANUMERO(TextBox &box, int key, int sign, int decimals, int intDigits, int decDigits);

// The digits of a code (telephone, fax, postcode) in a box of that many
// digits: DIGITANUMERO without sign and decimals, except that a zero typed
// is a digit like any other, so "00186" shows as typed; only the zeros the
// program set (the cleared "0", a stored "00000") hold no value, and
// Backspace leaves the cleared "0".
int digitaCodice(TextBox &box, int key);

// A text pasted into a numeric box (parameters as DIGITANUMERO) as a line
// edit takes it: trimmed, the dots grouping its thousands dropped when it
// is a number written the Italian way ("28.500,00", "1.234.567"), in place
// of the selection or at the caret (a box holding no value, a zero, is
// empty for it). The text the box is to show, right-aligned as typing
// leaves it, when the whole of it is a value of the field; nullopt when it
// is not (not a number, a sign or a comma out of place, more digits than
// the field holds), and the paste is refused whole.
std::optional<QString> numeroIncollato(const TextBox &box, const QString &pasted, int sign, int decimals,
                                       int intDigits, int decDigits);
// The same for a code box of digitaCodice.
std::optional<QString> codiceIncollato(const TextBox &box, const QString &pasted);

// The text a numeric box's own editing left (a delete, a cut, an undo) read
// as a value of the field (parameters as DIGITANUMERO, `length` the box's
// maximum length): right-aligned as typing leaves it, or empty for a text
// without characters; nullopt when the whole text is no value of the field
// (more digits than it holds, a sign or a comma out of place, no digit).
std::optional<QString> numeroModificato(const QString &text, int length, int sign, int decimals, int intDigits,
                                        int decDigits);

// Masked date field "00/00/0000" overwritten digit by digit at the caret.
// A digit is taken only when the date it leaves can still be a real date
// (dataIncollata) once its places still to be typed are typed: a key that
// is not a digit, or a digit that makes an impossible date anywhere in the
// box, is refused with a beep and the box unchanged. A digit typed over the
// whole text, or on the empty mask, starts a new date: the other places
// are left empty (" "), to be typed next, so a date typed short of a digit
// shows incomplete; over part of it, it goes in the first place selected
// and the other places selected are left empty, so a selected part is
// judged by what it becomes. A last digit refused where the mask's "0" stood leaves that
// place empty: the box shows an incomplete date, which the store refuses.
// Rewrites the box's text and caret and returns the new text; the caller
// drops the key itself.
QString DIGITADATA(TextBox &box, int key);

// Masked month-and-year field "00/0000", as DIGITADATA (its last digit
// leaving a month and year meseAnnoIncollato takes).
QString DIGITAMESEANNO(TextBox &box, int key);

// A text pasted into a date box read as one value: "15/03/2002" or
// "15032002" of a real date with a year the mask takes (from 1000 to 2999)
// gives "15/03/2002"; nullopt for anything else.
std::optional<QString> dataIncollata(const QString &pasted);
// The same for a month-and-year box: "03/2002" or "032002" gives "03/2002".
std::optional<QString> meseAnnoIncollato(const QString &pasted);

// The value unchanged when it can be used as a number, integer 0 otherwise:
// 0 for null, for a text that trimmed is empty, "+" or "-" or holds no digit
// at all (",", "-,"), or that holds a character other than
// "0123456789+-., ". A text is not trimmed nor converted; a number stays as
// it is (0 when not finite).
db::Value CONTROLLANUMERO(const db::Value &value);
db::Value CONTROLLANUMERO(const QString &text);
inline db::Value CONTROLLANUMERO(const char *text)
{
    return CONTROLLANUMERO(QString::fromUtf8(text));
}

} // namespace kv
