#include "keys.h"

#include "numbers.h"
#include "platform/win1252.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr int KeyComma = ',';

bool isDigitKey(int key)
{
    return key >= '0' && key <= '9';
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// ---- DIGITANUMERO ----------------------------------------------------------

struct NumericField {
    bool sign;
    bool decimals;
    int intDigits;
    int decDigits;
    // The digits of a code (telephone, postcode): a zero the user typed is a
    // digit like any other, shown and kept.
    bool code = false;
    // The characters the number may hold: sign place, comma, digits.
    int width() const { return int(sign) + int(decimals) + intDigits + decDigits; }
};

// The length L the text is kept right-aligned in: the box's maximum length,
// or the field's own width for a box that has none.
int fieldLength(const TextBox &box, const NumericField &f)
{
    return qMax(1, box.maxLength() > 0 ? box.maxLength() : f.width());
}

// A box showing no value or a zero ("0", "0,00", ",00", "0.00"...)
// holds no value. Zeros only ("00", "0000", as a zero-filled box is cleared
// or stored) hold none either: otherwise the full box would refuse every
// digit typed. In a code box only the zeros the program set hold no value
// (the cleared "0", a stored "00000", never padded with blanks); zeros the
// user typed stand right-aligned behind blanks and are digits of the code.
bool showsNoValue(const QString &text, const NumericField &f)
{
    const QString t = trimBlanks(text);
    if (f.code)
        return t.isEmpty() || (!text.contains(QLatin1Char(' ')) && t.count(QLatin1Char('0')) == t.size());
    const QString zeros(qMax(0, f.decDigits), QLatin1Char('0'));
    return t.isEmpty() || t.count(QLatin1Char('0')) == t.size() || t == QLatin1String("0,") + zeros
           || t == QLatin1String("0.") + zeros || t == QLatin1String(",") + zeros
           || t == QLatin1String(".") + zeros;
}

// A box holding no value is emptied before any key is looked at, also
// before a refused key.
void clearZero(TextBox &box, const NumericField &f)
{
    if (showsNoValue(box.text(), f))
        box.setText(QString());
}

// True when `number` (no blanks) is a value of the field or the start of
// one as typing leaves it: a minus only first and only in a signed field,
// at most one comma and only with decimals, no more digits on either side
// than the field takes.
bool fieldValue(const QString &number, const NumericField &f)
{
    QString n = number;
    if (n.startsWith(QLatin1Char('-'))) {
        if (!f.sign)
            return false;
        n.remove(0, 1);
    }
    const QStringList parts = n.split(QLatin1Char(','));
    if (parts.size() > 2 || (parts.size() == 2 && !f.decimals))
        return false;
    for (const QString &part : parts)
        for (QChar c : part)
            if (!isDigitKey(c.unicode()))
                return false;
    return parts[0].size() <= f.intDigits && (parts.size() < 2 || parts[1].size() <= f.decDigits);
}

// A key typed over selected characters, or with the caret inside the
// number, goes where a line edit puts it: in the selection's place or at the
// caret. The text is kept, right-aligned, only when the whole of it is still
// a value of the field; otherwise the key is refused with a beep and nothing
// changes. The caret stands right after the key, so the next keys follow it.
// The box inserts nothing itself.
int keyAtCaret(TextBox &box, int key, const NumericField &f, int length)
{
    if (!isDigitKey(key) && key != KeyComma && key != '-') {
        box.beep();
        return KeyNone;
    }
    QString text = box.text();
    const int at = box.selectionStart();
    text.replace(at, box.selectionLength(), QChar(key));
    const QString number = withoutBlanks(text);
    if (number.size() > length || !fieldValue(number, f)) {
        box.beep();
        return KeyNone;
    }
    const int blanks = int(length - number.size());
    const int before = at - int(text.left(at).count(QLatin1Char(' ')));
    box.setText(QString(blanks, QLatin1Char(' ')) + number);
    box.setCaret(blanks + before + 1);
    return KeyNone;
}

// True when the caret stands before a character of the number (not after
// its last one): a key typed there is inserted, not appended.
bool caretInside(const TextBox &box)
{
    const QString t = box.text();
    qsizetype end = t.size();
    while (end > 0 && t[end - 1] == QLatin1Char(' '))
        --end;
    return box.caret() < end;
}

// Keys refused whatever else the text holds.
bool refusedOutright(const QString &text, int key, const NumericField &f)
{
    const bool known = key == KeyBackspace || key == '+' || key == KeyComma || key == '-'
                       || isDigitKey(key);
    return !known || (key == KeyComma && !f.decimals)
           || (key == KeyComma && text.contains(QLatin1Char(',')))
           || (key == '-' && text.contains(QLatin1Char('-'))) || (key == '-' && !f.sign)
           || (key == '+' && text.contains(QLatin1Char('+')));
}

// Backspace leaves a right-aligned 0, which the next key clears; the box
// inserts nothing, so the field never shows "00". A code box shows the
// cleared "0" instead, which holds no value as the blank-padded zero of a
// typed code would.
int resetToZero(TextBox &box, int length, const NumericField &f)
{
    if (f.code) {
        box.setText(QStringLiteral("0"));
        box.setCaret(1);
        return KeyNone;
    }
    box.setText(QString(length - 1, QLatin1Char(' ')) + QLatin1Char('0'));
    box.setCaret(int(box.text().size()));
    return KeyNone;
}

// A key the field has no room for (a digit past its digits, a sign after a
// number): the text stays, the caret goes to the end and the key is refused
// with a beep, so that no key is lost unheard.
int refuseAtTheEnd(TextBox &box)
{
    box.setCaret(int(box.text().size()));
    box.beep();
    return KeyNone;
}

// Accepting with shift: the text loses its first place so that the key the
// box appends lands at the right end of L characters. Only blanks may be
// dropped that way; a text that would lose a character refuses the key,
// with a beep.
int acceptWithShift(TextBox &box, const QString &x, int length, int key)
{
    const QString padded = QString(length, QLatin1Char(' ')) + x;
    const QString dropped = padded.left(padded.size() - (length - 1));
    if (!trimBlanks(dropped).isEmpty()) {
        box.beep();
        return KeyNone;
    }
    box.setText(padded.right(length - 1));
    box.setCaret(int(box.text().size()));
    return key;
}

// What the field holds: comma, minus, digits before and after the comma.
// Without a comma the integer digits are those of the number the text
// begins with (leading zeros not counted, zero counting as one); a text
// without any digit (empty, a lone minus) holds none, so a one-digit field
// takes its first key.
struct Measure {
    bool hasComma = false;
    bool hasMinus = false;
    int intCount = 0;
    int decCount = 0;
};

Measure measure(const QString &x, const NumericField &f)
{
    Measure m;
    m.hasComma = x.contains(QLatin1Char(','));
    m.hasMinus = f.sign && x.contains(QLatin1Char('-'));
    QString n = withoutBlanks(x);
    if (m.hasMinus)
        n.remove(n.indexOf(QLatin1Char('-')), 1);
    if (m.hasComma) {
        const int comma = int(n.indexOf(QLatin1Char(',')));
        m.intCount = comma;
        m.decCount = int(n.size()) - comma - 1;
    } else if (f.code) {
        m.intCount = int(n.size());
    } else if (std::any_of(n.cbegin(), n.cend(), [](QChar c) { return isDigitKey(c.unicode()); })) {
        m.intCount = readLeadingNumber(n).integerDigitCount();
    }
    return m;
}

// True when every digit of the text is 0 (the number it holds, decimals
// included, is zero).
bool holdsZero(const QString &text)
{
    for (QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    return true;
}

// A "+" or "-" that passed the first refusals: taken in front of an empty
// field, and in place of a zero; after a non-zero number or a minus it is
// refused. A zero is replaced whole, so
// ",0" or "+0" followed by "-" gives "-", never a text like ",-" or "+-".
int signKey(TextBox &box, QString x, int length, int key, const Measure &m,
            const NumericField &f)
{
    if (!f.sign)
        return refuseAtTheEnd(box);
    const QString number = withoutBlanks(x);
    if (number.isEmpty())
        return acceptWithShift(box, x, length, key);
    if (m.hasMinus || !holdsZero(number))
        return refuseAtTheEnd(box);
    return acceptWithShift(box, QString(), length, key);
}

// A digit, a comma or a sign in a box already cleared of a zero: a full
// field, a full integer part (but for the comma) or full decimals refuse
// it, and a digit typed over a zero replaces it.
int numericKey(TextBox &box, int key, const NumericField &f, int length)
{
    QString x = box.text();
    const Measure m = measure(x, f);
    if (withoutBlanks(x).size() >= f.width())
        return refuseAtTheEnd(box);
    if (!f.code && !m.hasComma && !m.hasMinus && readLeadingNumber(x).isZero()
        && x.endsWith(QLatin1Char('0')))
        x.clear();
    if (m.intCount >= f.intDigits && !m.hasComma && key != KeyComma)
        return refuseAtTheEnd(box);
    if (m.hasComma && m.decCount >= f.decDigits) {
        box.beep();
        return KeyNone;
    }
    if (isDigitKey(key) || key == KeyComma)
        return acceptWithShift(box, x, length, key);
    return signKey(box, x, length, key, m, f);
}

// ---- DIGITADATA and DIGITAMESEANNO -----------------------------------------

// The two masked boxes: their mask, where the day, month and year stand in
// it (-1: none) and the years the box takes.
struct DateMask {
    QString mask;
    int day, month, year;
    int firstYear, lastYear;
};

const DateMask &dateMask()
{
    static const DateMask m{QStringLiteral("00/00/0000"), 0, 3, 6, 1000, 2999};
    return m;
}

const DateMask &monthYearMask()
{
    static const DateMask m{QStringLiteral("00/0000"), -1, 0, 3, 1, 9999};
    return m;
}

constexpr QChar kEmptyPlace = QLatin1Char(' ');

// The numbers from `low` to `high` whose digits, `size` of them, match the
// text's places from `from`, a free place matching any digit.
std::vector<int> matching(const QString &t, const std::vector<bool> &free, int from, int size, int low, int high)
{
    std::vector<int> out;
    for (int n = low; n <= high; ++n) {
        const QString digits = QString::number(n).rightJustified(size, QLatin1Char('0'));
        bool ok = true;
        for (int i = 0; ok && i < size; ++i)
            ok = free[size_t(from + i)] || t[from + i] == digits[i];
        if (ok)
            out.push_back(n);
    }
    return out;
}

// True when some digits in the free places make `t` a value of the box.
bool completable(const QString &t, const std::vector<bool> &free, const DateMask &m)
{
    const std::vector<int> years = matching(t, free, m.year, 4, m.firstYear, m.lastYear);
    if (years.empty())
        return false;
    const std::vector<int> months = matching(t, free, m.month, 2, 1, 12);
    if (m.day < 0)
        return !months.empty();
    const bool leap = std::any_of(years.cbegin(), years.cend(), [](int y) { return isValidDate(29, 2, y); });
    for (int month : months)
        for (int day : matching(t, free, m.day, 2, 1, 31))
            if (isValidDate(day, month, 2001) || (leap && isValidDate(day, month, 2004)))
                return true;
    return false;
}

// The digit places of `t` still to be typed once a digit stands at `p`: the
// empty places; the places after `p` when all of them hold the mask's "0"
// (the date is being typed from the left); and a day, month or year other
// than the one at `p` holding zeros only, which no date has.
std::vector<bool> freePlaces(const QString &t, int p, const DateMask &m)
{
    std::vector<bool> free(size_t(t.size()), false);
    bool tailUntyped = true;
    for (int i = p + 1; i < t.size(); ++i)
        if (m.mask[i] != QLatin1Char('/') && t[i] != QLatin1Char('0') && t[i] != kEmptyPlace)
            tailUntyped = false;
    for (int i = 0; i < t.size(); ++i)
        free[size_t(i)] = t[i] == kEmptyPlace || (tailUntyped && i > p);
    for (const auto &[from, size] : {std::pair{m.day, 2}, std::pair{m.month, 2}, std::pair{m.year, 4}}) {
        if (from < 0 || (p >= from && p < from + size))
            continue;
        if (t.mid(from, size) == QString(size, QLatin1Char('0')))
            for (int i = from; i < from + size; ++i)
                free[size_t(i)] = true;
    }
    return free;
}

// The place after `p` where the typing goes on: past a slash, and never past
// the last place.
int nextPlace(const QString &mask, int p)
{
    int next = qMin(p + 1, int(mask.size()) - 1);
    if (mask[next] == QLatin1Char('/'))
        ++next;
    return next;
}

// The masked field both date filters share: a blank box takes the mask,
// Backspace restores it (both with the caret on the first digit, where the
// typing starts again), a digit overwrites the place at the caret. A digit
// typed over the whole text starts from the empty mask at the first digit;
// over part of it, it goes in the first place selected (the one after it,
// for a slash) and the other places selected are emptied, to be typed next.
// A digit is taken only when the date it leaves can still be a date once
// its empty and untyped places are typed: a digit that makes an impossible
// date anywhere in the box is refused with a beep and the box unchanged, so
// a selected day, month or year is judged by what it becomes once retyped.
// A digit typed on the empty mask empties its other places, to be typed
// next; a digit refused in the last place where the mask's "0" stands
// empties that place: the box then shows an incomplete date the store
// refuses, never a date the user did not type. A digit typed past the mask's last
// character, a key that is not a digit or a digit typed on a slash is
// refused with a beep too. The empty mask itself stays "no date".
QString overwriteDigit(TextBox &box, int key, const DateMask &m)
{
    const QString &mask = m.mask;
    if (trimBlanks(box.text()).isEmpty()) {
        box.setText(mask);
        box.setCaret(0);
    }
    if (key == KeyBackspace) {
        box.setText(mask);
        box.setCaret(0);
        return box.text();
    }
    QString text = box.text();
    int p = box.caret();
    int selectionEnd = p;
    if (box.selectionLength() > 0) {
        p = box.selectionStart();
        selectionEnd = p + box.selectionLength();
        if (p == 0 && box.selectionLength() >= text.size())
            text = mask;
        else if (p < mask.size() && mask[p] == QLatin1Char('/'))
            ++p;
    }
    if (!isDigitKey(key) || p >= mask.size() || p >= text.size() || text.size() != mask.size()
        || mask[p] == QLatin1Char('/')) {
        box.beep();
        return box.text();
    }
    if (text != mask)
        for (int i = p + 1; i < selectionEnd && i < text.size(); ++i)
            if (mask[i] != QLatin1Char('/'))
                text[i] = kEmptyPlace;
    const bool afresh = text == mask;
    const QChar was = text[p];
    text[p] = QChar(key);
    const bool noDate = text == mask && p == mask.size() - 1;
    // A date typed afresh shows the places not typed yet empty, so that a
    // date left short of a digit reads incomplete and the store refuses it,
    // never taking the mask's "0" for a digit.
    if (afresh && !noDate)
        for (int i = 0; i < text.size(); ++i)
            if (i != p && mask[i] != QLatin1Char('/'))
                text[i] = kEmptyPlace;
    if (!noDate && !completable(text, freePlaces(text, p, m), m)) {
        box.beep();
        const bool last = p == mask.size() - 1 && box.selectionLength() == 0;
        if (last && was == QLatin1Char('0')) {
            text[p] = kEmptyPlace;
            box.setText(text);
            box.setCaret(p);
        }
        return box.text();
    }
    box.setText(text);
    box.setCaret(nextPlace(mask, p));
    return box.text();
}

} // namespace

int FILTRATASTI(int &key, const QString &allowed, int upper)
{
    if (key == KeyBackspace)
        return key;
    const auto c = key > 0 && key <= 255 ? carattereWin1252(static_cast<unsigned char>(key)) : std::nullopt;
    if (!c || !allowed.contains(*c))
        key = KeyNone;
    else if (upper != 0 && key >= 'a' && key <= 'z')
        key -= 32;
    return key;
}

namespace {

int typeNumeric(TextBox &box, int key, const NumericField &f)
{
    const int length = fieldLength(box, f);
    clearZero(box, f);
    if (key == '.')
        key = KeyComma;
    if (key != KeyBackspace && (box.selectionLength() > 0 || caretInside(box)))
        return keyAtCaret(box, key, f, length);
    if (refusedOutright(box.text(), key, f)) {
        box.beep();
        return KeyNone;
    }
    if (key == KeyBackspace)
        return resetToZero(box, length, f);
    return numericKey(box, key, f, length);
}

// A whole text of the box as a value of the field: its blanks are the
// padding of a right-aligned number, the rest must be a number of the field
// with at least one digit (empty only when `emptyTaken`). The text the box
// shows for it, right-aligned in `length`.
std::optional<QString> fieldText(const QString &text, const NumericField &f, int length, bool emptyTaken)
{
    const QString number = withoutBlanks(text);
    if (number.isEmpty())
        return emptyTaken ? std::optional<QString>(QString()) : std::nullopt;
    const bool hasDigit = std::any_of(number.cbegin(), number.cend(), [](QChar c) { return isDigitKey(c.unicode()); });
    if (!hasDigit || number.size() > length || !fieldValue(number, f))
        return std::nullopt;
    return QString(length - number.size(), QLatin1Char(' ')) + number;
}

// A paste into a numeric box as a line edit takes it: the pasted text,
// trimmed and without the dots grouping its thousands, in place of the
// selection or at the caret; a box holding no value is empty for it. The
// result is taken when the whole of it is a value of the field.
std::optional<QString> pasteNumeric(const TextBox &box, const QString &pasted, const NumericField &f)
{
    QString piece = pasted.trimmed();
    if (piece.contains(QLatin1Char(' ')))
        return std::nullopt;
    if (const auto digits = italianNumberDigits(piece))
        piece = *digits;
    QString text = box.text();
    if (showsNoValue(text, f))
        text = piece;
    else
        text.replace(box.selectionStart(), box.selectionLength(), piece);
    return fieldText(text, f, fieldLength(box, f), false);
}

} // namespace

int DIGITANUMERO(TextBox &box, int key, int sign, int decimals, int intDigits, int decDigits)
{
    return typeNumeric(box, key, {sign != 0, decimals != 0, intDigits, decDigits});
}

int digitaCodice(TextBox &box, int key)
{
    const int length = qMax(1, box.maxLength());
    return typeNumeric(box, key, {false, false, length, 0, true});
}

std::optional<QString> numeroIncollato(const TextBox &box, const QString &pasted, int sign, int decimals,
                                       int intDigits, int decDigits)
{
    return pasteNumeric(box, pasted, {sign != 0, decimals != 0, intDigits, decDigits});
}

std::optional<QString> codiceIncollato(const TextBox &box, const QString &pasted)
{
    return pasteNumeric(box, pasted, {false, false, qMax(1, box.maxLength()), 0, true});
}

std::optional<QString> numeroModificato(const QString &text, int length, int sign, int decimals, int intDigits,
                                        int decDigits)
{
    const NumericField f{sign != 0, decimals != 0, intDigits, decDigits};
    return fieldText(text, f, qMax(1, length > 0 ? length : f.width()), true);
}

namespace {

// A pasted date or month and year: the mask's shape, or its digits alone.
std::optional<QString> maskIncollata(const QString &pasted, const QString &mask)
{
    QString t = pasted.trimmed();
    const QString digits = QString(mask).remove(QLatin1Char('/'));
    if (t.size() == digits.size()) {
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i] == QLatin1Char('/'))
                t.insert(i, QLatin1Char('/'));
    }
    if (t.size() != mask.size())
        return std::nullopt;
    for (int i = 0; i < mask.size(); ++i) {
        const bool slash = mask[i] == QLatin1Char('/');
        if (slash ? t[i] != QLatin1Char('/') : !isDigitKey(t[i].unicode()))
            return std::nullopt;
    }
    return t;
}

} // namespace

std::optional<QString> dataIncollata(const QString &pasted)
{
    const auto t = maskIncollata(pasted, QStringLiteral("00/00/0000"));
    if (!t || !isValidDate(*t) || t->mid(6, 4).toInt() < dateMask().firstYear
        || t->mid(6, 4).toInt() > dateMask().lastYear)
        return std::nullopt;
    return t;
}

std::optional<QString> meseAnnoIncollato(const QString &pasted)
{
    const auto t = maskIncollata(pasted, QStringLiteral("00/0000"));
    if (!t || !isValidMonthYear(*t))
        return std::nullopt;
    return t;
}

QString DIGITADATA(TextBox &box, int key)
{
    return overwriteDigit(box, key, dateMask());
}

QString DIGITAMESEANNO(TextBox &box, int key)
{
    return overwriteDigit(box, key, monthYearMask());
}

db::Value CONTROLLANUMERO(const db::Value &value)
{
    const auto &raw = value.raw();
    if (const auto *text = std::get_if<QString>(&raw))
        return CONTROLLANUMERO(*text);
    if (const auto *d = std::get_if<double>(&raw))
        return std::isfinite(*d) ? value : db::Value(0);
    if (value.isInteger())
        return value;
    return db::Value(0);
}

// A text without any digit (",", "-,", "+" left by unfinished typing) is 0
// too, as the empty text and a lone sign are: it could not be read as a
// number afterwards.
db::Value CONTROLLANUMERO(const QString &text)
{
    static const QString numeric = QStringLiteral("0123456789+-., ");
    bool hasDigit = false;
    for (QChar c : text) {
        if (!numeric.contains(c))
            return db::Value(0);
        hasDigit = hasDigit || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    return hasDigit ? db::Value(text) : db::Value(0);
}

} // namespace kv
