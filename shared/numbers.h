#pragma once
// The suite's number, amount, date and key conventions, written once.
//
// Two readings of a text as a number exist and they are not interchangeable:
// - readLeadingNumber / leadingNumber read the number a text
//   begins with, the way a plain text-to-number conversion does ("12,50"
//   gives 12). The numeric keystroke filter and the writers that test "is the
//   value zero" use this reading.
// - italianNumber / Money::fromText read the whole text as a number written
//   the Italian way ("1.234,50" gives 1234.50) and refuse anything else. Every
//   store of a typed amount and every sum of amounts uses this reading.
#include <QString>
#include <QByteArrayView>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kv {

// An exact amount in cents. Archive fields hold amounts as doubles: they are
// turned into cents once, by rounding to the cent, and from then on every
// sum and comparison is integer arithmetic.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }

    // The double rounded to the cent, halves away from zero, reading the
    // double as the shortest decimal that gives it back (so 1.005 stored in
    // the archive is 1,01, as it was typed). Throws std::out_of_range for a
    // value that is not finite or has more than sixteen integer digits.
    static Money fromDouble(double value);
    static std::optional<Money> tryFromDouble(double value);

    // The whole text read the Italian way (see italianNumber), rounded to the
    // cent, halves away from zero ("10,005" gives 10,01). Nullopt for a text
    // that is not a number or does not fit.
    static std::optional<Money> fromText(const QString &text);

    constexpr std::int64_t cents() const { return m_cents; }
    // The nearest double to the exact amount, for storing in a DOUBLE field.
    double toDouble() const { return double(m_cents) / 100.0; }
    constexpr bool isZero() const { return m_cents == 0; }

    // Whole units, the cents dropped (truncated toward zero: -2,50 gives -2).
    constexpr std::int64_t integerPart() const { return m_cents / 100; }
    // The largest whole number not greater than the amount (-2,50 gives -3).
    std::int64_t floorUnits() const;
    // integerPart() as plain digits, with "-" for a negative value.
    QString integerText() const { return QString::number(integerPart()); }

    // The amount written with a mask made of "#", "0" and at most one ".",
    // as the suite's masks "##########0.#0", "##0.#0" and "###########.0#":
    // "0" is a digit always written, "#" a digit written only when
    // significant; the point becomes the decimal comma; no grouping. The
    // value is rounded, halves away from zero, to the mask's decimals.
    // Format 1234,5 with "##########0.#0" gives "1234,50"; 0 with
    // "###########.0#" gives ",0".
    QString format(const QString &mask) const;

    Money operator-() const;
    // In line: the totals add hundreds of thousands of fields a run.
    Money &operator+=(Money other)
    {
        if (__builtin_add_overflow(m_cents, other.m_cents, &m_cents))
            throw std::overflow_error("importo fuori limite");
        return *this;
    }
    Money &operator-=(Money other)
    {
        if (__builtin_sub_overflow(m_cents, other.m_cents, &m_cents))
            throw std::overflow_error("importo fuori limite");
        return *this;
    }
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(std::int64_t cents) : m_cents(cents) {}
    std::int64_t m_cents = 0;
};

// The number a text begins with, digit by digit, as a plain text-to-number
// conversion reads it: blanks, tabs and line feeds are skipped wherever they
// stand, then an optional "+" or "-", digits and at most one "." as the
// decimal point; reading stops at the first other character, so a comma ends
// it ("12,50" reads 12; "0,50", "-" and "abc" read 0). No exponent is read.
struct LeadingNumber {
    bool negative = false;
    QString integerDigits;   // without leading zeros; empty for a zero part
    QString fractionDigits;  // as read, trailing zeros kept

    bool isZero() const;
    // Digits of the integer part of the absolute value; zero counts as one.
    int integerDigitCount() const;
    double toDouble() const;
    // Rounded to the cent, halves away from zero; nullopt when it does not fit.
    std::optional<Money> toMoney() const;
};

LeadingNumber readLeadingNumber(const QString &text);
double leadingNumber(const QString &text);

// The whole text as a number written the Italian way: blanks around it are
// allowed, then an optional sign, the integer part (plain digits, or groups
// of three after "." as thousands separator: "1.234.567"), and optionally ","
// with the decimals. "1.234,50" gives 1234.5, " 12 " 12, ",5" 0.5, "5," 5.
// Nullopt for anything else: empty text, "-", "12,5,0", "12.5", "1.23,4".
std::optional<double> italianNumber(const QString &text);
// The same number in plain digits: the thousands dots dropped, a minus
// kept, the comma and the decimals and any leading zeros as written
// ("-28.500,00" gives "-28500,00", "+007" gives "007"). Nullopt for a text
// italianNumber refuses.
std::optional<QString> italianNumberDigits(const QString &text);

// The text without blanks (spaces) at either end; other characters are kept.
QString trimBlanks(const QString &text);
// The same as a view of the text, for a caller that only reads it. In line:
// a run trims more than a million values, most with no blank to drop.
inline QStringView trimBlanks(QStringView text)
{
    const QChar *inizio = text.data();
    const QChar *fine = inizio + text.size();
    while (inizio < fine && *inizio == QLatin1Char(' '))
        ++inizio;
    while (fine > inizio && fine[-1] == QLatin1Char(' '))
        --fine;
    return QStringView(inizio, fine - inizio);
}
// The text without the blanks on its right, as the archive's key columns
// compare it.
QStringView trimTrailingBlanks(QStringView text);
QByteArrayView trimTrailingBlanks(QByteArrayView text);
// Where `a` stands against `b` as a key column's collation orders them
// (their bytes, trailing blanks not counted): -1 before, 0 the same, 1 after.
int compareKeyBytes(QByteArrayView a, QByteArrayView b);
// The bytes without the blanks at either end.
QByteArrayView trimBlankBytes(QByteArrayView text);

// The trimmed text with zeros on the left, keeping its last `width`
// characters: ("7", 2) gives "07", ("1234", 3) "234", ("", 3) "000".
QString padLeftZeros(const QString &text, int width);
QString padLeftZeros(QStringView text, int width);
// The company code of every lookup: three characters, zero-padded ("1" gives
// "001").
QString companyCode(const QString &text);
// The fiscal-code key of every lookup: the trimmed code blank-filled or cut
// to sixteen characters.
QString fiscalKey(const QString &text);
// The text preceded by blanks up to `width` characters; a longer text is
// returned whole, never cut.
QString rightAligned(const QString &text, int width);
QString rightAligned(QStringView text, int width);

// Dates as the boxes show them ("DD/MM/YYYY", "MM/YYYY", the empty masks
// "00/00/0000" and "00/0000") and as the archive stores them ("YYYYMMDD",
// "YYYYMM", empty "00000000" and "000000").

// True for a real calendar date "DD/MM/YYYY" (blanks around allowed), year
// 0001 to 9999, leap years by the Gregorian rule. The empty mask is not a
// date: callers test it first.
bool isValidDate(const QString &ddmmyyyy);
// The same calendar for a date already read as numbers (year 1 to 9999).
bool isValidDate(int day, int month, int year);
// True for "MM/YYYY" with month 01 to 12 and year 0001 to 9999.
bool isValidMonthYear(const QString &mmyyyy);
// The same for a month already read as numbers.
bool isValidMonthYear(int month, int year);

} // namespace kv
