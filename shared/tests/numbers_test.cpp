/*
 * Checks the conversions between texts, doubles and exact amounts in cents, then the padding of
 * keys, the checks on dates and the order of key bytes. Most tests run a table of inputs and
 * expected results through one function. Three go further with generated input: amounts in text
 * and masks are checked against results worked out independently in the test, and key order
 * against the database engine's own collation. The generators have fixed seeds, so a failing case
 * comes back on the next run. Halves round away from zero throughout, and input that cannot be
 * read or held gives an empty result or an exception, never a wrong amount.
 */
#include "shared/numbers.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

#include <algorithm>
#include <limits>
#include <string>
#include <stdexcept>
#include <vector>

// Failures show texts as text.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using kv::Money;

namespace {

// Builds an amount from whole cents, so that expected values pass through no rounding or parsing.
Money cents(std::int64_t c)
{
    return Money::fromCents(c);
}

} // namespace

TEST(Money, FromDoubleRoundsToTheCentAsTheNumberReads)
{
    struct Row {
        double value;
        std::int64_t cents;
    };
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 100 cents; 2.675 would likewise give 267. The value must be rounded as the decimal number it
    // prints as. 0.125 is exact in binary, a true half, and goes away from zero to 13.
    const std::vector<Row> rows = {
        {0.0, 0},
        {0.1 + 0.2, 30},
        {1234.5, 123450},
        {1.005, 101},        // as typed, not as the nearest binary fraction
        {-1.005, -101},
        {2.675, 268},
        {12.345, 1235},
        {0.125, 13},
        {-0.004, 0},
        {1234.567, 123457},
        {9999999999.99, 999999999999},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Money::fromDouble(r.value).cents(), r.cents) << r.value;
}

TEST(Money, FromDoubleOfWholeCentsIsThatCent)
{
    // The quick path for whole cents gives what the text path gives.
    for (std::int64_t c = -300000; c <= 300000; ++c)
        ASSERT_EQ(Money::fromDouble(double(c) / 100.0).cents(), c) << c;
    // Near 9999999999999.99 neighbouring doubles are about 0.002 apart, still finer than a cent,
    // so each cent can be told from the next.
    for (std::int64_t c : {999999999999999LL, -999999999999999LL, 123456789012345LL, 1000000000000000LL})
        EXPECT_EQ(Money::fromDouble(double(c) / 100.0).cents(), c) << c;
    // These are not whole cents, so they need real rounding: 1000.5 cents give 1001 and -12.5 give
    // -13.
    EXPECT_EQ(Money::fromDouble(10.005).cents(), 1001);
    EXPECT_EQ(Money::fromDouble(-0.125).cents(), -13);
}

TEST(Money, FromDoubleRefusesWhatItCannotHold)
{
    // 1e17 units would be 1e19 cents, beyond the 9.22e18 or so that 64 bits hold. Both forms must
    // refuse the same values: one returns empty, the other throws.
    for (double v : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), 1e17, -1e17}) {
        EXPECT_FALSE(Money::tryFromDouble(v).has_value()) << v;
        EXPECT_THROW(Money::fromDouble(v), std::out_of_range) << v;
    }
}

TEST(Money, FromTextReadsTheItalianWay)
{
    struct Row {
        QString text;
        std::optional<std::int64_t> cents;
    };
    // Thousands points are optional but must be right if present: the groups after the first have
    // three digits and the first no more than three, so "1.23,4" and "1234.567" are refused.
    // Digits may be missing on one side of the comma but not on both. Blanks are allowed around
    // the number, not inside it or after the sign.
    const std::vector<Row> rows = {
        {"1.234,50", 123450},
        {" 12 ", 1200},
        {"-12,5", -1250},
        {"+7", 700},
        {",5", 50},
        {"5,", 500},
        {"-,50", -50},
        {"10,004", 1000},
        {"10,005", 1001},
        {"10,006", 1001},
        {"-10,005", -1001},
        {"1.234.567,89", 123456789},
        {"0000012", 1200},
        {"", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"12.5", std::nullopt},        // a point is only a thousands separator
        {"1.23,4", std::nullopt},
        {"1234.567", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"99999999999999999", std::nullopt},   // does not fit
    };
    for (const Row &r : rows) {
        const auto m = Money::fromText(r.text);
        // Once this holds, both sides have a value or neither has, so reading *r.cents below is
        // valid whenever m is set.
        ASSERT_EQ(m.has_value(), r.cents.has_value()) << qPrintable(r.text);
        if (m) {
            EXPECT_EQ(m->cents(), *r.cents) << qPrintable(r.text);
        }
    }
}

// Any amount written the Italian way, with blanks around it, a sign, leading
// zeros, thousands points or not and any number of decimals, reads as its
// cents rounded half away from zero; seventeen significant digits do not fit.
TEST(Money, FromTextOfAnyShapeGivesItsCents)
{
    std::mt19937_64 caso(2002);
    // Gives n digits, zeros included, also in first place; callers that need a significant first
    // digit add it themselves.
    const auto cifre = [&](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QLatin1Char(char('0' + caso() % 10));
        return t;
    };
    for (int k = 0; k < 20000; ++k) {
        const int lunghezza = int(caso() % 17);   // 0-16 significant digits
        // The first digit is drawn from 1 to 9 so that the length really counts significant
        // digits. Length 0 leaves the integer part empty, as in ",5".
        QString intere = lunghezza == 0 ? QString() : QString(QLatin1Char(char('1' + caso() % 9))) + cifre(lunghezza - 1);
        std::int64_t unita = 0;
        for (QChar c : intere)
            unita = unita * 10 + (c.unicode() - '0');
        QString decimali = cifre(int(caso() % 6));
        // The expected cents are built from the digits, with no floating point. The third decimal
        // alone decides the rounding, whatever follows it: 7,9951 gives 700 + 90 + 9 = 799, and
        // the 5 carries it to 800. Sixteen nines with the carry make 10^18, which fits in 64 bits.
        std::int64_t centesimi = unita * 100;
        if (decimali.size() >= 1)
            centesimi += (decimali[0].unicode() - '0') * 10;
        if (decimali.size() >= 2)
            centesimi += decimali[1].unicode() - '0';
        if (decimali.size() >= 3 && decimali[2] >= QLatin1Char('5'))
            ++centesimi;
        if (caso() % 4 == 0 && intere.size() > 3) {
            // Thousands points from the right.
            QString raggruppate;
            for (qsizetype i = 0; i < intere.size(); ++i) {
                // A point goes before a digit when the digits left, itself included, are a
                // multiple of three: 1234567 gets one with 6 left and one with 3 left, giving
                // 1.234.567.
                if (i > 0 && (intere.size() - i) % 3 == 0)
                    raggruppate += QLatin1Char('.');
                raggruppate += intere[i];
            }
            intere = raggruppate;
        } else {
            // Leading zeros go only on ungrouped numbers, where they cannot upset the groups of
            // three.
            intere = QString(int(caso() % 3), QLatin1Char('0')) + intere;
        }
        // Without a digit on either side the text would be refused, while this test expects each
        // text to be read. The expected amount is already 0.
        if (intere.isEmpty() && decimali.isEmpty())
            intere = QStringLiteral("0");
        const int segno = int(caso() % 3);
        QString testo = QString(int(caso() % 3), QLatin1Char(' '));
        if (segno == 1)
            testo += QLatin1Char('+');
        // The sign is turned after the rounding, so negative halves also move away from zero.
        if (segno == 2) {
            testo += QLatin1Char('-');
            centesimi = -centesimi;
        }
        testo += intere;
        // Decimals need the comma; without them it is still added about one time in four, to cover
        // texts such as "12,".
        if (!decimali.isEmpty() || caso() % 4 == 0)
            testo += QLatin1Char(',') + decimali;
        testo += QString(int(caso() % 3), QLatin1Char(' '));
        const auto m = Money::fromText(testo);
        ASSERT_TRUE(m.has_value()) << qPrintable(testo);
        EXPECT_EQ(m->cents(), centesimi) << qPrintable(testo);
    }
    // The limit is on digits, not on what 64 bits hold: 12345678901234567 units would be about
    // 1.23e18 cents, which would fit, yet it is refused. Sign, blanks, decimals and leading zeros
    // do not change that.
    for (const char *troppe : {"12345678901234567", "-12345678901234567,5", "0012345678901234567", " 12345678901234567 "})
        EXPECT_FALSE(Money::fromText(QString::fromLatin1(troppe)).has_value()) << troppe;
    // Sixteen nines are still accepted, and the leading zeros are not counted among the
    // significant digits.
    for (const char *fino : {"9999999999999999,99", "0009999999999999999,994"})
        EXPECT_EQ(Money::fromText(QString::fromLatin1(fino))->cents(), 999999999999999999) << fino;
    // Rounding may carry past the sixteen digits: the limit applies to the digits written, not to
    // the result.
    EXPECT_EQ(Money::fromText(QStringLiteral("-9999999999999999,995"))->cents(), -1000000000000000000);
}

TEST(Money, ArithmeticIsExact)
{
    // Ten times 0.1 added up as doubles gives slightly less than 1; in cents the sum is exactly
    // 100.
    Money total;
    for (int i = 0; i < 10; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, cents(100));
    EXPECT_EQ(cents(150) - cents(200), cents(-50));
    EXPECT_EQ(-cents(5), cents(-5));
    EXPECT_LT(cents(-1), cents(0));
    EXPECT_GT(cents(100), cents(99));
    EXPECT_TRUE(cents(0).isZero());
    EXPECT_EQ(Money::fromDouble(1234.5).toDouble(), 1234.5);   // exactly representable
    // At the ends of the 64-bit range one cent more or less must throw. Plain signed arithmetic
    // would overflow there, which the language leaves undefined.
    Money big = cents(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(big += cents(1), std::overflow_error);
    Money small = cents(std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(small -= cents(1), std::overflow_error);
}

TEST(Money, WholeUnits)
{
    // The two ways of dropping cents differ only for negative amounts that are not whole: -250
    // cents is -2 truncated and -3 floored. The text follows the truncated value, and -75 reads
    // "0" without a minus.
    struct Row {
        std::int64_t cents;
        std::int64_t truncated;
        std::int64_t floor;
        QString text;
    };
    const std::vector<Row> rows = {
        {123457, 1234, 1234, "1234"},
        {1299, 12, 12, "12"},
        {-250, -2, -3, "-2"},
        {-75, 0, -1, "0"},
        {75, 0, 0, "0"},
        {-300, -3, -3, "-3"},
        {0, 0, 0, "0"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(cents(r.cents).integerPart(), r.truncated) << r.cents;
        EXPECT_EQ(cents(r.cents).floorUnits(), r.floor) << r.cents;
        EXPECT_EQ(cents(r.cents).integerText(), r.text) << r.cents;
    }
}

TEST(Money, FormatWithMask)
{
    struct Row {
        std::int64_t cents;
        QString mask;
        QString text;
    };
    // In the integer part the zeros set the fewest digits shown; among the decimals the place of
    // the last 0 does. So ".#0" always shows two decimals and ".0#" one or two, and with no 0
    // before the point 75 cents reads ",75". The mask's point is written as a comma.
    const std::vector<Row> rows = {
        {123450, "##########0.#0", "1234,50"},
        {123457, "##########0.#0", "1234,57"},
        {0, "##########0.#0", "0,00"},
        {-250, "##########0.#0", "-2,50"},
        {999999999999, "##########0.#0", "9999999999,99"},
        {12345678901234, "##0.#0", "123456789012,34"},   // never cut
        {5, "##0.#0", "0,05"},
        {150000, "###########.0#", "1500,0"},
        {123450, "###########.0#", "1234,5"},
        {123456, "###########.0#", "1234,56"},
        {0, "###########.0#", ",0"},
        {75, "###########.0#", ",75"},
        {-1001, "###########.0#", "-10,01"},
        {700, "##0", "7"},
        {0, "###0", "0"},
        {250, "0", "3"},                                  // halves away from zero
        {-250, "0", "-3"},
        {149, "0", "1"},
        {-40, "0", "0"},                                  // no minus on a zero
        {125, "0.0", "1,3"},
        {700, "000", "007"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(cents(r.cents).format(r.mask), r.text) << r.cents << " " << qPrintable(r.mask);
}

// Any amount under any mask of the suite's kind reads as the mask's rules
// say, worked out here digit by digit on the decimal text of the cents.
TEST(Money, FormatFollowsTheMaskForAnyAmount)
{
    // Works out the expected text separately from Money: split the mask, round the cents to the
    // decimals kept, then pad or trim each side to the mask's minimum.
    const auto atteso = [](std::int64_t c, const std::string &mask) {
        const size_t punto = mask.find('.');
        const std::string interi = mask.substr(0, punto);
        const std::string decimali = punto == std::string::npos ? std::string() : mask.substr(punto + 1);
        const size_t minimiInteri = size_t(std::count(interi.begin(), interi.end(), '0'));
        // The place of the last 0, counted from 1: 2 for "#0", 1 for "0#", 0 when there is none.
        const size_t minimiDecimali = decimali.find_last_of('0') == std::string::npos ? 0 : decimali.find_last_of('0') + 1;
        // The absolute value's digits, cents last, rounded half away from
        // zero to at most two decimals.
        const unsigned __int128 assoluto = c < 0 ? (unsigned __int128)(-(__int128)c) : (unsigned __int128)c;
        // An amount has only two decimals to give, so a mask with more, like "#.000", has the
        // others filled with zeros further down.
        const size_t tenuti = std::min<size_t>(decimali.size(), 2);
        unsigned __int128 scala = 1;
        for (size_t i = tenuti; i < 2; ++i)
            scala *= 10;
        // Adding half the scale before dividing rounds halves up on the absolute value. For mask
        // "0" the scale is 100 and 250 gives 300 / 100 = 3; for "0.0" it is 10 and 125 gives 130 /
        // 10 = 13, shown as 1,3.
        const unsigned __int128 arrotondato = (assoluto + scala / 2) / scala;
        std::string cifre;
        for (unsigned __int128 v = arrotondato; v > 0; v /= 10)
            cifre.insert(cifre.begin(), char('0' + int(v % 10)));
        // Ensures at least one digit before the decimals, so that the split below works: 5 cents
        // with two decimals becomes "005", then "0" and "05".
        while (cifre.size() < tenuti + 1)
            cifre.insert(cifre.begin(), '0');
        std::string parteIntera = cifre.substr(0, cifre.size() - tenuti);
        std::string parteDecimale = cifre.substr(cifre.size() - tenuti) + std::string(decimali.size() - tenuti, '0');
        const bool zero = arrotondato == 0;
        // For a part made only of zeros the search finds nothing and returns npos; the minimum
        // with the size then erases it all. The loop after it puts back the zeros the mask asks
        // for, so "#" shows zero as an empty text.
        parteIntera.erase(0, std::min(parteIntera.find_first_not_of('0'), parteIntera.size()));
        while (parteIntera.size() < minimiInteri)
            parteIntera.insert(parteIntera.begin(), '0');
        while (parteDecimale.size() > minimiDecimali && parteDecimale.back() == '0')
            parteDecimale.pop_back();
        // The sign depends on the rounded value: -40 under "0" is zero and takes no minus.
        std::string t = (c < 0 && !zero ? "-" : "") + parteIntera;
        // The comma depends on the mask alone, so "0." shows 700 cents as "7,".
        if (punto != std::string::npos)
            t += "," + parteDecimale;
        return QString::fromStdString(t);
    };
    const std::vector<std::string> maschere = {"##########0.#0", "##0.#0", "###########.0#", "0", "##0",  "0.0",
                                               "000",            "#.000",  "00.0###",        "#", ".#", "0."};
    std::mt19937_64 caso(770);
    std::vector<std::int64_t> importi = {0, 1, -1, 5, -5, 49, 50, -50, 99, 100, -149, 150, 999999999999,
                                         std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (int i = 0; i < 2000; ++i) {
        // Every size of amount, from a few cents to the largest.
        const int bit = int(caso() % 63);
        // Shifting by 63 - bit keeps the top bit + 1 bits: from a single bit, 0 or 1, up to 63.
        // The value is thus never above the largest int64_t, and negating it cannot overflow.
        const std::int64_t v = std::int64_t(caso() >> (63 - bit));
        importi.push_back(caso() % 2 ? v : -v);
    }
    for (const std::string &m : maschere)
        for (const std::int64_t c : importi)
            ASSERT_EQ(cents(c).format(QString::fromStdString(m)), atteso(c, m)) << c << " " << m;
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    struct Row {
        QString text;
        std::int64_t cents;
        bool zero;
        int integerDigits;
    };
    // Reading stops at the first character that does not fit, such as the comma in "12,50" or the
    // second point in "1.2.3". Text with no number reads as zero where Money::fromText would
    // refuse it. The digit count leaves out leading zeros but is at least 1. "0.005" is not zero,
    // and as an amount it rounds up to 1 cent.
    const std::vector<Row> rows = {
        {"12,50", 1200, false, 2},
        {"0,50", 0, true, 1},
        {"-", 0, true, 1},
        {"", 0, true, 1},
        {"abc", 0, true, 1},
        {"  -7", -700, false, 1},
        {"1 2", 1200, false, 2},       // blanks are skipped wherever they stand
        {"12.5", 1250, false, 2},      // the point is the decimal point here
        {"1.2.3", 120, false, 1},
        {"+3x", 300, false, 1},
        {"007", 700, false, 1},
        {"-0.0", 0, true, 1},
        {"1234567890", 123456789000, false, 10},
        {"0.005", 1, false, 1},
    };
    for (const Row &r : rows) {
        const kv::LeadingNumber n = kv::readLeadingNumber(r.text);
        EXPECT_EQ(n.isZero(), r.zero) << qPrintable(r.text);
        EXPECT_EQ(n.integerDigitCount(), r.integerDigits) << qPrintable(r.text);
        ASSERT_TRUE(kv::readLeadingNumber(r.text).toMoney().has_value()) << qPrintable(r.text);
        EXPECT_EQ(kv::readLeadingNumber(r.text).toMoney()->cents(), r.cents) << qPrintable(r.text);
        // The double is not rounded to cents, so it may be half a cent away from them: 0.005
        // against 0.01 for the last row. The tolerance is just above that.
        EXPECT_NEAR(kv::leadingNumber(r.text), double(r.cents) / 100.0, 0.006)
            << qPrintable(r.text);
    }
    EXPECT_NEAR(kv::leadingNumber("12.5"), 12.5, 1e-12);
    // Twenty digits go beyond the range of an amount in cents, so the conversion is empty and not
    // cut short.
    EXPECT_FALSE(kv::readLeadingNumber("12345678901234567890").toMoney().has_value());
}

TEST(ItalianNumber, WholeTextAsANumber)
{
    struct Row {
        QString text;
        std::optional<double> value;
    };
    // Same Italian separators as the amounts, but the result is a double, so twenty digits are
    // accepted here. Tabs, line ends and non-breaking spaces around the number are dropped, and an
    // exponent is refused.
    const std::vector<Row> rows = {
        {"1.234,50", 1234.5},
        {" 12 ", 12.0},
        {"-0,5", -0.5},
        {",5", 0.5},
        {"5,", 5.0},
        {"1.000.000", 1000000.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"12,5,0", std::nullopt},
        {"12.5", std::nullopt},
        {"12a", std::nullopt},
        {"1,5e3", std::nullopt},
        {"0", 0.0},
        {"007", 7.0},
        {"\t42\n", 42.0},
        {QString::fromUtf8("\u00a012"), 12.0},
        {"999999999999999", 999999999999999.0},
        {"1234567890123456", 1234567890123456.0},
        {"12345678901234567890", 12345678901234567890.0},
        {QString::fromUtf8("\u0662"), std::nullopt},   // a digit, but not one of 0-9
        {"4 2", std::nullopt},
    };
    for (const Row &r : rows) {
        const auto v = kv::italianNumber(r.text);
        ASSERT_EQ(v.has_value(), r.value.has_value()) << qPrintable(r.text);
        if (v) {
            // For the longest numbers this asks for the very same double: near 1.2e19 neighbouring
            // doubles are 2048 apart.
            EXPECT_NEAR(*v, *r.value, 1e-9) << qPrintable(r.text);
        }
    }
}

TEST(Keys, PaddingAndLookupForms)
{
    struct Row {
        QString text;
        int width;
        QString padded;
    };
    // Blanks around the text go first, then zeros fill the left. A longer text keeps its last
    // characters, "1234" in width 3 giving "234", and empty text becomes all zeros.
    const std::vector<Row> rows = {
        {"7", 2, "07"},
        {" 7 ", 3, "007"},
        {"1234", 3, "234"},
        {"", 3, "000"},
        {"   ", 2, "00"},
        {"12", 0, ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(kv::padLeftZeros(r.text, r.width), r.padded) << qPrintable(r.text);

    const std::vector<std::pair<QString, QString>> companies = {
        {"1", "001"}, {" 12 ", "012"}, {"123", "123"}, {"", "000"}, {"1234", "234"}};
    for (const auto &[text, code] : companies)
        EXPECT_EQ(kv::companyCode(text), code) << qPrintable(text);

    // The key is always 16 characters, but filled and cut on the right, the opposite of the codes
    // above: an 11-digit VAT number gets five blanks, and what follows the sixteenth character is
    // dropped.
    const std::vector<std::pair<QString, QString>> keys = {
        {"RSSMRA85T10A562S", "RSSMRA85T10A562S"},
        {" 12345678903 ", "12345678903     "},
        {"", QString(16, ' ')},
        {"RSSMRA85T10A562SXYZ", "RSSMRA85T10A562S"},
    };
    for (const auto &[text, key] : keys)
        EXPECT_EQ(kv::fiscalKey(text), key) << qPrintable(text);

    EXPECT_EQ(kv::rightAligned("12", 5), "   12");
    // Unlike the zero padding, alignment never cuts a text that is too long.
    EXPECT_EQ(kv::rightAligned("123456", 5), "123456");
    // Only spaces are trimmed: the last one goes, and the tab before it stops the trimming.
    EXPECT_EQ(kv::trimBlanks("  a b\t "), "a b\t");
}

TEST(Dates, CalendarCheck)
{
    // Days follow the length of the month and the leap years: 2000 divides by 400 and has a 29
    // February, 1900 divides by 100 but not by 400 and has none. Year 0 is refused, and so are
    // single-digit days or months and other separators, while blanks around the date are allowed.
    const std::vector<std::pair<QString, bool>> dates = {
        {"29/02/2000", true},  {"29/02/1900", false}, {"29/02/2004", true},
        {"29/02/2003", false}, {"31/04/2002", false}, {"30/04/2002", true},
        {"31/02/2002", false}, {"31/12/2002", true},  {"00/00/0000", false},
        {"01/01/0000", false}, {"32/01/2002", false}, {"01/13/2002", false},
        {"00/01/2002", false}, {"1/1/2002", false},   {" 15/03/2002 ", true},
        {"15-03-2002", false}, {"31/12/9999", true},  {"", false},
    };
    for (const auto &[text, valid] : dates)
        EXPECT_EQ(kv::isValidDate(text), valid) << qPrintable(text);

    const std::vector<std::pair<QString, bool>> months = {
        {"12/2002", true}, {"01/2002", true},  {"13/2002", false},
        {"00/2002", false}, {"01/0000", false}, {"1/2002", false},
    };
    for (const auto &[text, valid] : months)
        EXPECT_EQ(kv::isValidMonthYear(text), valid) << qPrintable(text);
}

// Keys of random characters (blanks, letters, digits, letters past ASCII)
// ordered as the archive's key columns order them: the engine's own
// collation for them is the reference.
TEST(KeyBytes, OrderedAsTheKeyColumnsCollationOrdersThem)
{
    // Declared before the database, so it is destroyed after it.
    QTemporaryDir dir;
    auto db = kv::db::Database::createFrom(dir.filePath(QStringLiteral("CHIAVI.MDB")), QStringLiteral("CREATE TABLE T (K TEXT)"));
    // RTRIM ignores blanks at the end of a key and otherwise compares bytes. The query yields
    // exactly 0, -1 or 1, and compareKeyBytes must return the same values, not merely the same
    // sign.
    const QString sql = QStringLiteral("SELECT CASE WHEN ?1 = ?2 COLLATE RTRIM THEN 0 WHEN ?1 < ?2 COLLATE RTRIM THEN -1 "
                                       "ELSE 1 END");
    std::mt19937 caso(1898);
    // The blank appears twice to make it likelier. The accented letters take two bytes in UTF-8,
    // the first above 0x7f, so a comparison of signed chars would wrongly sort them before the
    // ASCII ones.
    const QString alfabeto = QString::fromUtf8("  ABa09\x7f\u00e0\u00c8\u00ff");
    const auto chiave = [&] {
        QString k;
        for (int n = int(caso() % 6); n > 0; --n)
            k += alfabeto[qsizetype(caso() % alfabeto.size())];
        return k;
    };
    int uguali = 0, prima = 0;
    for (int i = 0; i < 4000; ++i) {
        // About one pair in four is the same key with 0 to 2 blanks added, which must compare
        // equal. Independent random keys would seldom match.
        const QString a = chiave(), b = caso() % 4 == 0 ? a + QString(int(caso() % 3), QLatin1Char(' ')) : chiave();
        const int atteso = db->scalar(sql, {a, b}).toInt();
        EXPECT_EQ(kv::compareKeyBytes(a.toUtf8(), b.toUtf8()), atteso) << a.toUtf8().toHex().constData() << " "
                                                                        << b.toUtf8().toHex().constData();
        uguali += atteso == 0;
        prima += atteso < 0;
    }
    // Guards the generator: if the draws stopped producing equal or ordered pairs, the loop could
    // pass while proving little. About 1000 of the 4000 pairs are made equal on purpose, well
    // above this floor.
    EXPECT_GT(uguali, 500);
    EXPECT_GT(prima, 1000);
}
