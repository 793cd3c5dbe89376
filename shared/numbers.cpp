#include "numbers.h"

#include "platform/value.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kv {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allAsciiDigits(const QString &s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

QString withoutLeadingZeros(const QString &digits)
{
    int i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// Cents of a decimal given digit by digit, rounded half away from zero;
// nullopt when it does not fit in 64 bits.
std::optional<Money> centsOf(bool negative, const QString &integerDigits,
                             const QString &fractionDigits)
{
    const QString units = withoutLeadingZeros(integerDigits);
    if (units.size() > 16)
        return std::nullopt;
    std::int64_t cents = 0;
    for (QChar c : units)
        cents = cents * 10 + (c.unicode() - '0');
    const QString frac = (fractionDigits + QStringLiteral("000")).left(3);
    cents = cents * 100 + (frac[0].unicode() - '0') * 10 + (frac[1].unicode() - '0');
    if (frac[2] >= QLatin1Char('5'))
        ++cents;
    return Money::fromCents(negative ? -cents : cents);
}

double doubleOf(bool negative, const QString &integerDigits, const QString &fractionDigits)
{
    const QByteArray text = (QStringLiteral("0") + integerDigits + QLatin1Char('.')
                             + fractionDigits + QLatin1Char('0')).toLatin1();
    double value = 0.0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return negative ? -value : value;
}

// The digits of an Italian number, split at the comma; nullopt when the text
// is not one (see italianNumber).
struct ItalianDigits {
    bool negative = false;
    QString integerDigits;
    QString fractionDigits;
};

bool validGroupedInteger(const QString &part)
{
    const QStringList groups = part.split(QLatin1Char('.'));
    for (int i = 0; i < groups.size(); ++i) {
        const bool sizeOk = i == 0 ? groups[i].size() >= 1 && groups[i].size() <= 3
                                   : groups[i].size() == 3;
        if (!sizeOk || !allAsciiDigits(groups[i]))
            return false;
    }
    return true;
}

std::optional<ItalianDigits> readItalian(const QString &text)
{
    const QString t = trimBlanks(text);
    ItalianDigits d;
    int start = 0;
    if (!t.isEmpty() && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))) {
        d.negative = t[0] == QLatin1Char('-');
        start = 1;
    }
    const QString rest = t.mid(start);
    const int comma = rest.indexOf(QLatin1Char(','));
    QString integerPart = comma < 0 ? rest : rest.left(comma);
    d.fractionDigits = comma < 0 ? QString() : rest.mid(comma + 1);
    if (!allAsciiDigits(d.fractionDigits))
        return std::nullopt;
    if (integerPart.contains(QLatin1Char('.'))) {
        if (!validGroupedInteger(integerPart))
            return std::nullopt;
        integerPart.remove(QLatin1Char('.'));
    } else if (!allAsciiDigits(integerPart)) {
        return std::nullopt;
    }
    if (integerPart.isEmpty() && d.fractionDigits.isEmpty())
        return std::nullopt;
    d.integerDigits = integerPart;
    return d;
}

bool isValBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

int daysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// True when the text has the given shape: "9" stands for a digit, any other
// character for itself.
bool hasShape(const QString &text, const QString &shape)
{
    if (text.size() != shape.size())
        return false;
    for (int i = 0; i < shape.size(); ++i) {
        if (shape[i] == QLatin1Char('9') ? !isAsciiDigit(text[i]) : text[i] != shape[i])
            return false;
    }
    return true;
}

} // namespace

// ---- Money -------------------------------------------------------------

std::optional<Money> Money::tryFromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1.0e16)
        return std::nullopt;
    // Most stored amounts are whole cents: when the nearest cent gives the
    // double back, no other decimal of at most two places does (they lie a
    // cent apart), so the shortest decimal is that one. The text path below
    // is for the rest (1.005 is 1,01, though 100 * 1.005 falls below 100,5).
    // The nearest cent is rounded by hand (below 1e15 adding a half is
    // exact), not through the library's rounding, which saves and restores
    // the floating-point state on every call: totals read it for every field.
    // A tie is never a whole cent, so which way it goes does not matter.
    if (std::fabs(value) < 1.0e13) {
        const double x = value * 100.0;
        const auto centesimi = std::int64_t(x < 0 ? x - 0.5 : x + 0.5);
        if (double(centesimi) / 100.0 == value)
            return Money(centesimi);
    }
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    return readLeadingNumber(QString::fromLatin1(buffer, int(res.ptr - buffer))).toMoney();
}

Money Money::fromDouble(double value)
{
    if (const auto m = tryFromDouble(value))
        return *m;
    throw std::out_of_range("importo non rappresentabile");
}

namespace {

// The plain shape most stored amounts have, read in one pass with no text
// made: blanks, a sign, digits (at most 16 after leading zeros), a comma
// and its digits, blanks. False for any other text, which then takes the
// full reading; true only where that reading gives the same cents.
bool readPlainCents(QStringView testo, std::int64_t &cents)
{
    const QStringView t = trimBlanks(testo);
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    std::int64_t units = 0;
    int significant = 0;
    qsizetype integerDigits = 0;
    for (; i < n && isAsciiDigit(t[i]); ++i, ++integerDigits) {
        if ((significant > 0 || t[i] != QLatin1Char('0')) && ++significant > 16)
            return false;
        units = units * 10 + (t[i].unicode() - '0');
    }
    int fraction[3] = {0, 0, 0};
    qsizetype fractionDigits = 0;
    if (i < n && t[i] == QLatin1Char(',')) {
        for (++i; i < n && isAsciiDigit(t[i]); ++i, ++fractionDigits)
            if (fractionDigits < 3)
                fraction[fractionDigits] = t[i].unicode() - '0';
    }
    if (i != n || (integerDigits == 0 && fractionDigits == 0))
        return false;
    // Half a cent or more (the third decimal alone decides) rounds away
    // from zero.
    cents = units * 100 + fraction[0] * 10 + fraction[1] + (fraction[2] >= 5 ? 1 : 0);
    if (negative)
        cents = -cents;
    return true;
}

} // namespace

std::optional<Money> Money::fromText(const QString &text)
{
    if (std::int64_t cents = 0; readPlainCents(text, cents))
        return Money::fromCents(cents);
    const auto d = readItalian(text);
    if (!d)
        return std::nullopt;
    return centsOf(d->negative, d->integerDigits, d->fractionDigits);
}

std::optional<QString> italianNumberDigits(const QString &text)
{
    const auto d = readItalian(text);
    if (!d)
        return std::nullopt;
    QString digits = d->negative ? QStringLiteral("-") : QString();
    digits += d->integerDigits;
    if (trimBlanks(text).contains(QLatin1Char(',')))
        digits += QLatin1Char(',') + d->fractionDigits;
    return digits;
}

std::int64_t Money::floorUnits() const
{
    std::int64_t q = m_cents / 100;
    if (m_cents % 100 < 0)
        --q;
    return q;
}

QString Money::format(const QString &mask) const
{
    // Read off the mask in one pass and written once into the result: the
    // comparison of a file with the archive formats every amount twice (at
    // 200 declarations 215 million instructions before, 25 million now).
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    const qsizetype integerEnd = dot < 0 ? mask.size() : dot;
    int minIntegerDigits = 0;
    for (qsizetype i = 0; i < integerEnd; ++i)
        minIntegerDigits += mask[i] == QLatin1Char('0');
    const qsizetype maxDecimals = dot < 0 ? 0 : mask.size() - dot - 1;
    qsizetype minDecimals = 0;
    for (qsizetype i = maxDecimals; i > 0 && minDecimals == 0; --i)
        if (mask[dot + i] == QLatin1Char('0'))
            minDecimals = i;

    const std::uint64_t absCents = m_cents < 0 ? 0 - std::uint64_t(m_cents) : std::uint64_t(m_cents);
    std::uint64_t units = 0;
    // The decimals' digits past the second are zeros.
    char decimals[2] = {'0', '0'};
    if (maxDecimals == 0) {
        units = (absCents + 50) / 100;
    } else if (maxDecimals == 1) {
        const std::uint64_t tenths = (absCents + 5) / 10;
        units = tenths / 10;
        decimals[0] = char('0' + tenths % 10);
    } else {
        units = absCents / 100;
        decimals[0] = char('0' + absCents % 100 / 10);
        decimals[1] = char('0' + absCents % 10);
    }
    const bool nonZero = units != 0 || decimals[0] != '0' || decimals[1] != '0';
    qsizetype decimalCount = maxDecimals;
    while (decimalCount > minDecimals && (decimalCount > 2 || decimals[decimalCount - 1] == '0'))
        --decimalCount;

    char unitDigits[20];
    int unitCount = 0;
    for (std::uint64_t u = units; u != 0; u /= 10)
        unitDigits[unitCount++] = char('0' + u % 10);
    const bool minus = m_cents < 0 && nonZero;
    const qsizetype integerCount = std::max(unitCount, minIntegerDigits);
    QString result(qsizetype(minus) + integerCount + (dot >= 0 ? 1 + decimalCount : 0), Qt::Uninitialized);
    QChar *p = result.data();
    if (minus)
        *p++ = QLatin1Char('-');
    for (qsizetype i = unitCount; i < integerCount; ++i)
        *p++ = QLatin1Char('0');
    for (int i = unitCount; i > 0; --i)
        *p++ = QLatin1Char(unitDigits[i - 1]);
    if (dot >= 0) {
        *p++ = QLatin1Char(',');
        for (qsizetype i = 0; i < decimalCount; ++i)
            *p++ = QLatin1Char(i < 2 ? decimals[i] : '0');
    }
    return result;
}

Money Money::operator-() const
{
    if (m_cents == std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("importo fuori limite");
    return Money(-m_cents);
}

// ---- Leading number ----------------------------------------------------

bool LeadingNumber::isZero() const
{
    return integerDigits.isEmpty() && fractionDigits.count(QLatin1Char('0')) == fractionDigits.size();
}

int LeadingNumber::integerDigitCount() const
{
    return integerDigits.isEmpty() ? 1 : int(integerDigits.size());
}

double LeadingNumber::toDouble() const
{
    return isZero() ? 0.0 : doubleOf(negative, integerDigits, fractionDigits);
}

std::optional<Money> LeadingNumber::toMoney() const
{
    return centsOf(negative, integerDigits, fractionDigits);
}

LeadingNumber readLeadingNumber(const QString &text)
{
    LeadingNumber n;
    int i = 0;
    while (i < text.size() && isValBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        n.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool afterPoint = false;
    QString integerDigits;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isValBlank(c))
            continue;
        if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else if (isAsciiDigit(c)) {
            (afterPoint ? n.fractionDigits : integerDigits) += c;
        } else {
            break;
        }
    }
    n.integerDigits = withoutLeadingZeros(integerDigits);
    return n;
}

double leadingNumber(const QString &text)
{
    return readLeadingNumber(text).toDouble();
}

std::optional<double> italianNumber(const QString &text)
{
    // One reading for the whole suite: the archive engine converts text
    // written into a numeric field the same way.
    return db::parseItalianNumber(text);
}

// ---- Texts and keys ----------------------------------------------------

QString trimBlanks(const QString &text)
{
    const QStringView t = trimBlanks(QStringView(text));
    // A text with no blank at its ends is shared, not copied.
    return t.size() == text.size() ? text : t.toString();
}

QStringView trimTrailingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

QByteArrayView trimTrailingBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

int compareKeyBytes(QByteArrayView a, QByteArrayView b)
{
    a = trimTrailingBlanks(a);
    b = trimTrailingBlanks(b);
    const qsizetype n = std::min(a.size(), b.size());
    const int k = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    if (k != 0)
        return k < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

QByteArrayView trimBlankBytes(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return trimTrailingBlanks(text);
}

QString padLeftZeros(const QString &text, int width)
{
    return padLeftZeros(QStringView(text), width);
}

QString padLeftZeros(QStringView text, int width)
{
    if (width <= 0)
        return QString();
    const QStringView t = trimBlanks(text);
    QString out(width, QLatin1Char('0'));
    const qsizetype n = std::min<qsizetype>(width, t.size());
    std::copy(t.end() - n, t.end(), out.end() - n);
    return out;
}

QString companyCode(const QString &text)
{
    return padLeftZeros(text, 3);
}

QString fiscalKey(const QString &text)
{
    // One allocation: lists and listings key thousands of payees by it.
    const QStringView t = trimBlanks(QStringView(text));
    QString out(16, QLatin1Char(' '));
    std::copy(t.begin(), t.begin() + std::min<qsizetype>(16, t.size()), out.begin());
    return out;
}

QString rightAligned(const QString &text, int width)
{
    return text.size() >= width ? text : rightAligned(QStringView(text), width);
}

QString rightAligned(QStringView text, int width)
{
    // One allocation: every numeric element of a submission passes here.
    QString out(std::max<qsizetype>(width, text.size()), QLatin1Char(' '));
    std::copy(text.cbegin(), text.cend(), out.end() - text.size());
    return out;
}

// ---- Dates -------------------------------------------------------------

bool isValidDate(const QString &ddmmyyyy)
{
    const QString t = trimBlanks(ddmmyyyy);
    if (!hasShape(t, QStringLiteral("99/99/9999")))
        return false;
    return isValidDate(t.mid(0, 2).toInt(), t.mid(3, 2).toInt(), t.mid(6, 4).toInt());
}

bool isValidDate(int day, int month, int year)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year);
}

bool isValidMonthYear(const QString &mmyyyy)
{
    const QString t = trimBlanks(mmyyyy);
    if (!hasShape(t, QStringLiteral("99/9999")))
        return false;
    return isValidMonthYear(t.mid(0, 2).toInt(), t.mid(3, 4).toInt());
}

bool isValidMonthYear(int month, int year)
{
    return month >= 1 && month <= 12 && year >= 1 && year <= 9999;
}

} // namespace kv
