#include "fiscal.h"
#include "numbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

// Values of "0".."9" and "A".."Z" in the odd positions (1, 3, ..., 15) of a
// fiscal code; the digits take the values of "A".."J".
constexpr int OddValues[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                               20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

// The odd- or even-position value of a character; -1 for a character that
// cannot stand in a fiscal code (lower case, blanks, signs).
int characterValue(QChar c, bool oddPosition)
{
    int index = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        index = c.unicode() - '0';
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        index = c.unicode() - 'A';
    if (index < 0)
        return -1;
    return oddPosition ? OddValues[index] : index;
}

// A character of a VAT number read as a number: a digit, or 0.
int digitAt(const QString &text, int position)
{
    if (position >= text.size())
        return 0;
    const QChar c = text[position];
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

} // namespace

namespace {

bool cifraDelCodice(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString codiceFiscaleMaiuscolo(const QString &codice)
{
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const char16_t c = codice.at(i).unicode();
        if (c < u'a' || c > u'z')
            continue;
        QString m = codice;
        for (qsizetype j = i; j < m.size(); ++j)
            if (const char16_t d = m.at(j).unicode(); d >= u'a' && d <= u'z')
                m[j] = QChar(char16_t(d - (u'a' - u'A')));
        return m;
    }
    return codice;
}

bool formaCodiceFiscale(QStringView codice)
{
    return !motivoFormaCodiceFiscale(codice);
}

std::optional<QString> motivoFormaCodiceFiscale(QStringView codice)
{
    const QStringView c = trimBlanks(codice);
    if (c.isEmpty())
        return std::nullopt;
    if (std::all_of(c.begin(), c.end(), cifraDelCodice)) {
        if (c.size() == 11)
            return std::nullopt;
        return QStringLiteral("non e' un codice fiscale: una partita IVA ha 11 cifre, non %1").arg(c.size());
    }
    if (c.size() != 16)
        return QStringLiteral("non e' un codice fiscale: ha %1 caratteri invece di 16").arg(c.size());
    // Small letters are the same code: the file writes it in capitals.
    for (QChar ch : c)
        if (!cifraDelCodice(ch) && !(ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) &&
            !(ch >= QLatin1Char('a') && ch <= QLatin1Char('z')))
            return QStringLiteral("non e' un codice fiscale: contiene il carattere '%1' (ammessi solo lettere e "
                                  "cifre)")
                .arg(ch);
    return std::nullopt;
}

namespace {

// What a byte is in a fiscal code: 1 a digit, 2 a letter (a capital or a
// small one), 4 anything else.
constexpr std::array<unsigned char, 256> kSpecieByte = [] {
    std::array<unsigned char, 256> t{};
    t.fill(4);
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = 1;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[size_t(c)] = t[size_t(c + 'a' - 'A')] = 2;
    return t;
}();

} // namespace

bool formaCodiceFiscale(QByteArrayView codice)
{
    const QByteArrayView c = trimBlankBytes(codice);
    if (c.size() != 11 && c.size() != 16)
        return c.isEmpty();
    unsigned specie = 0;
    for (const char ch : c)
        specie |= kSpecieByte[static_cast<unsigned char>(ch)];
    // Eleven digits, or sixteen letters and digits not all digits.
    return c.size() == 11 ? specie == 1 : (specie & 4) == 0 && (specie & 2) != 0;
}

bool chiaveStraniero(QStringView codice)
{
    const QStringView c = trimBlanks(codice);
    return c.size() == 16 && c.startsWith(QLatin1String("*STRANIERO")) && std::all_of(c.begin() + 10, c.end(), cifraDelCodice);
}

std::optional<QString> motivoFormaChiaveParcella(QStringView codice)
{
    if (chiaveStraniero(codice))
        return std::nullopt;
    return motivoFormaCodiceFiscale(codice);
}

int CONTROLLACF(const QString &code)
{
    if (code.size() != 16)
        return 1;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const int value = characterValue(code[i], i % 2 == 0);
        if (value < 0)
            return 1;
        sum += value;
    }
    return code[15] == QChar('A' + sum % 26) ? 0 : 1;
}

int CONTROLLAPIVA(const QString &vat)
{
    int sum = 0;
    for (int i = 0; i < 10; i += 2) {
        const int doubled = 2 * digitAt(vat, i + 1);
        sum += digitAt(vat, i) + (doubled > 9 ? doubled - 9 : doubled);
    }
    const int check = (10 - sum % 10) % 10;
    return digitAt(vat, 10) == check ? 0 : 1;
}

QString ARROTONDA(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double moved = value >= 0 ? value + 0.1 : value - 0.1;
    const QString digits = QString::number(std::trunc(moved), 'f', 0);
    return digits == QLatin1String("-0") ? QStringLiteral("0") : digits;
}

} // namespace kv
