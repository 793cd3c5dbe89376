#include "shared/keys.h"
#include "shared/modulo.h"
#include "shared/numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

// Failures show texts as text.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using kv::PlainTextBox;
namespace db = kv::db;

namespace {

// Keys as typed in the tables: "\b" is Backspace.
struct NumericParams {
    int sign, decimals, intDigits, decDigits, length;
};

constexpr NumericParams Amount{1, 1, 10, 2, 14};
constexpr NumericParams Percentage{0, 1, 3, 2, 6};
constexpr NumericParams Code3{0, 0, 3, 0, 3};
constexpr NumericParams Year{0, 0, 4, 0, 4};

// Runs each key through DIGITANUMERO and lets the box do what it does with
// the key returned, as a key-press handler and its box do together.
QString typeNumber(PlainTextBox &box, const QString &keys, const NumericParams &p)
{
    for (QChar c : keys) {
        const int key = kv::DIGITANUMERO(box, c.unicode(), p.sign, p.decimals, p.intDigits,
                                         p.decDigits);
        box.insertKey(key);
    }
    return box.text();
}

QString rightAligned(const QString &s, int length)
{
    return QString(length - s.size(), QLatin1Char(' ')) + s;
}

} // namespace

TEST(DigitaNumero, KeysTypedIntoAnEmptyField)
{
    struct Row {
        NumericParams field;
        QString keys;
        QString shown; // right-aligned in the field's length
    };
    const std::vector<Row> rows = {
        {Amount, "1", "1"},
        {Amount, "12,50", "12,50"},
        {Amount, "12,501", "12,50"},            // a third decimal is refused
        {Amount, "12,50\b", "0"},               // Backspace leaves a zero
        {Amount, "12,50\b-7", "-7"},
        {Amount, "123", "123"},
        {Amount, "0", "0"},
        {Amount, "05", "5"},                    // a digit replaces a zero
        {Amount, "12.5", "12,5"},               // "." becomes ","
        {Amount, "12345678901", "1234567890"},  // eleventh integer digit refused
        {Amount, "1234567890,12", "1234567890,12"},
        {Amount, "1234567890,123", "1234567890,12"},
        {Amount, "12-", "12"},                  // minus after digits refused
        {Amount, "--5", "-5"},                  // second minus refused
        {Amount, "1,2,3", "1,23"},              // second comma refused
        {Amount, "1a", "1"},
        {Amount, "+5", "+5"},
        {Amount, "+-5", "-5"},                  // a minus replaces a lone plus
        {Amount, "0-", "-"},                    // a minus replaces a zero
        {Amount, "+05", "5"},                   // a digit replaces "+0" too
        {Amount, "-05", "-05"},                 // but not the zero after a minus
        {Amount, "12\b\b", "0"},
        {Amount, ",5", ",5"},
        // The minus of a number without integer part survives.
        {Amount, "-,50", "-,50"},
        // A sign after decimals is refused, a zero with decimals is replaced
        // whole, a plus after a minus is refused: the text stays a number.
        {Amount, ",5-", ",5"},
        {Amount, ",0-", "-"},
        {Amount, "+0-", "-"},
        {Amount, "-+", "-"},
        {Amount, "-5+", "-5"},
        {Percentage, "12,5", "12,5"},
        {Percentage, "1234", "123"},
        {Percentage, "100,00", "100,00"},
        {Percentage, "-1", "1"},                // no sign in a percentage
        {Code3, "1.2", "12"},                   // no comma without decimals
        {Code3, "1,2", "12"},
        {Code3, "1234", "123"},
        {Code3, "007", "7"},
        {Code3, "+5", "5"},                     // a plus never enters an unsigned field
        {Code3, "5+", "5"},
        {Year, "2002", "2002"},
        {Year, "20021", "2002"},
    };
    for (const Row &r : rows) {
        PlainTextBox box(QString(), r.field.length, 0);
        EXPECT_EQ(typeNumber(box, r.keys, r.field), rightAligned(r.shown, r.field.length))
            << qPrintable(r.keys);
        EXPECT_EQ(box.caret(), box.text().size()) << qPrintable(r.keys);
    }
}

TEST(DigitaNumero, ARefusedKeyInAnEmptyFieldLeavesItEmpty)
{
    PlainTextBox box(QString(), 14, 0);
    EXPECT_EQ(typeNumber(box, "x", Amount), QString());
}

TEST(DigitaNumero, ZeroIsClearedBeforeEveryKey)
{
    struct Row {
        QString text;
        int key;
        QString after;
        int returned;
        int beeps;
    };
    const QString full10 = rightAligned("1234567890", 14);
    const std::vector<Row> rows = {
        {rightAligned("0,00", 14), 'x', "", 0, 1},   // cleared even for a refused key
        {rightAligned("0,00", 14), '5', rightAligned("", 13), '5', 0},
        {"0.00", 'x', "", 0, 1},
        {",00", 'x', "", 0, 1},
        {".00", 'x', "", 0, 1},
        {"0", 'x', "", 0, 1},
        {"   ", 'x', "", 0, 1},
        {"0,0", 'x', "0,0", 0, 1},                  // not a zero of two decimals
        {"0,000", 'x', "0,000", 0, 1},
        // The full field refuses a digit more, with a beep.
        {full10, '1', full10, 0, 1},
        {full10, ',', rightAligned("1234567890", 13), ',', 0},
        {rightAligned("12,50", 14), '1', rightAligned("12,50", 14), 0, 1},
        {rightAligned("12,50", 14), '-', rightAligned("12,50", 14), 0, 1},
        {rightAligned("12", 14), '-', rightAligned("12", 14), 0, 1},
        {rightAligned("-12", 14), '-', rightAligned("-12", 14), 0, 1},
        {rightAligned("12,5", 14), ',', rightAligned("12,5", 14), 0, 1},
        {rightAligned("12", 14), '\b', rightAligned("0", 14), 0, 0},
        {rightAligned("12", 14), ',', rightAligned("12", 13), ',', 0},
    };
    // Typed at the end of the text, nothing selected.
    for (const Row &r : rows) {
        PlainTextBox box(r.text, 14);
        EXPECT_EQ(kv::DIGITANUMERO(box, r.key, 1, 1, 10, 2), r.returned) << qPrintable(r.text);
        EXPECT_EQ(box.text(), r.after) << qPrintable(r.text);
        EXPECT_EQ(box.beeps(), r.beeps) << qPrintable(r.text) << " " << r.key;
    }
}

TEST(DigitaNumero, TextShorterThanTheFieldNeverGrowsPastItsDigits)
{
    struct Row {
        QString text;
        QString keys;
        QString after;
    };
    const std::vector<Row> rows = {
        {"1234567890", "5", "1234567890"},
        {"5", "-", "5"},
        {"5", "+", "5"},
        {"1234,50", "1", "1234,50"},
        {"1234,5", "1", rightAligned("1234,51", 14)},
        {"00", "5", rightAligned("5", 14)},
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, 14);
        EXPECT_EQ(typeNumber(box, r.keys, Amount), r.after) << qPrintable(r.text);
    }
}

TEST(DigitaNumero, BoxWithoutMaximumLengthUsesTheFieldWidth)
{
    PlainTextBox box;
    EXPECT_EQ(typeNumber(box, "12,5", Amount), rightAligned("12,5", 14));
    EXPECT_EQ(typeNumber(box, "\b", Amount), rightAligned("0", 14));
    EXPECT_EQ(typeNumber(box, "7", Amount), rightAligned("7", 14));
    EXPECT_EQ(typeNumber(box, "1234567890123", Amount), rightAligned("7123456789", 14));
}

// Whatever keys are typed, the field holds no digit or a number that reads
// back within its digits: random key sequences, with a fixed seed.
TEST(DigitaNumero, AnyKeySequenceLeavesANumber)
{
    const QString keys = QStringLiteral("0123456789,.-+\bx ");
    std::mt19937 random(770);
    for (const NumericParams &p : {Amount, Percentage, Code3, Year}) {
        for (int run = 0; run < 3000; ++run) {
            QString typed;
            const int n = int(random() % 24);
            for (int i = 0; i < n; ++i)
                typed += keys[int(random() % keys.size())];
            PlainTextBox box(QString(), p.length, 0);
            const QString text = typeNumber(box, typed, p);
            ASSERT_LE(text.size(), p.length) << qPrintable(typed);
            const QString number = kv::trimBlanks(text);
            if (!number.contains(QRegularExpression("[0-9]")))
                continue;
            ASSERT_TRUE(kv::Money::fromText(number).has_value()) << qPrintable(typed);
            const QString digits = QString(number).remove('-').remove('+');
            const QStringList parts = digits.split(',');
            ASSERT_LE(kv::readLeadingNumber(parts[0]).integerDigitCount(), p.intDigits)
                << qPrintable(typed);
            ASSERT_LE(parts.size() > 1 ? parts[1].size() : 0, p.decDigits) << qPrintable(typed);
            ASSERT_EQ(kv::CONTROLLANUMERO(text), db::Value(text)) << qPrintable(typed);
        }
    }
}

// Keys typed at random, some over a random selection: the field still holds
// no digit or a number within its digits, and a key over a selection either
// gives such a number or leaves the text as it was.
TEST(DigitaNumero, AnyKeySequenceWithSelectionsLeavesANumber)
{
    const QString keys = QStringLiteral("0123456789,.-+\bx ");
    std::mt19937 random(2003);
    for (const NumericParams &p : {Amount, Percentage, Code3, Year}) {
        for (int run = 0; run < 2000; ++run) {
            PlainTextBox box(QString(), p.length, 0);
            const int n = int(random() % 24);
            for (int i = 0; i < n; ++i) {
                if (random() % 4 == 0 && !box.text().isEmpty()) {
                    const int from = int(random() % box.text().size());
                    box.select(from, 1 + int(random() % (box.text().size() - from)));
                }
                const QString before = box.text();
                const bool selected = box.selectionLength() > 0;
                const QChar key = keys[int(random() % keys.size())];
                const int beeps = box.beeps();
                box.insertKey(kv::DIGITANUMERO(box, key.unicode(), p.sign, p.decimals, p.intDigits,
                                               p.decDigits));
                const QString text = box.text();
                // A key is taken, or refused with one beep: never dropped
                // unheard. Only a zero typed where the number is zero
                // changes nothing and is no refusal.
                ASSERT_LE(box.beeps() - beeps, 1) << qPrintable(before + " " + key);
                if (key != '\b' && !selected && box.beeps() == beeps && kv::trimBlanks(text) == kv::trimBlanks(before)) {
                    ASSERT_TRUE(key == '0' && !before.contains(QRegularExpression("[1-9]")))
                        << "dropped unheard: " << qPrintable(before + " " + key);
                }
                ASSERT_LE(text.size(), p.length) << qPrintable(before + " " + key);
                const QString number = kv::trimBlanks(text);
                if (!number.contains(QRegularExpression("[0-9]")))
                    continue;
                ASSERT_TRUE(kv::Money::fromText(number).has_value()) << qPrintable(before + " " + key);
                const QStringList parts = QString(number).remove('-').split(',');
                ASSERT_LE(kv::readLeadingNumber(parts[0]).integerDigitCount(), p.intDigits)
                    << qPrintable(before + " " + key);
                ASSERT_LE(parts.size() > 1 ? parts[1].size() : 0, p.decDigits) << qPrintable(before + " " + key);
                if (selected && key != '\b' && text != before) {
                    ASSERT_EQ(text.size(), p.length) << "right-aligned: " << qPrintable(before + " " + key);
                }
            }
        }
    }
}

constexpr NumericParams TwoDigits{0, 0, 2, 0, 2};
constexpr NumericParams Postcode{0, 0, 5, 0, 5};
constexpr NumericParams Telephone{0, 0, 12, 0, 12};

// A box showing zeros only holds no value: the first key starts it afresh,
// wherever the caret stands, instead of being dropped by the full box.
TEST(DigitaNumero, ZeroFilledBoxesTakeATypedValue)
{
    struct Row {
        NumericParams field;
        QString text;
        int caret;
        QString keys;
        QString shown;
    };
    const std::vector<Row> rows = {
        {Year, "0000", 0, "2002", "2002"},
        {Year, "0000", 4, "2002", "2002"},
        {Year, "0000", 0, "x", ""},                      // cleared even for a refused key
        {Year, "0000", 0, "\b", rightAligned("0", 4)},
        {TwoDigits, "00", 0, "7", rightAligned("7", 2)},
        {TwoDigits, "00", 2, "12", "12"},
        {Code3, "000", 3, "15", rightAligned("15", 3)},
        {Postcode, "00000", 0, "20121", "20121"},
        {Telephone, "000000000000", 12, "612345678", rightAligned("612345678", 12)},
        {Amount, rightAligned("00", 14), 14, "5", rightAligned("5", 14)},
        // A number holding other digits is no zero.
        {Year, "2000", 4, "1", "2000"},
        {Postcode, "00186", 5, "1", "00186"},
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, r.field.length, r.caret);
        EXPECT_EQ(typeNumber(box, r.keys, r.field), r.shown) << qPrintable(r.text + " " + r.keys);
    }
}

// A key typed over selected characters takes their place when the result is
// a value of the field; otherwise nothing changes, the selection included.
TEST(DigitaNumero, KeyTypedOverASelection)
{
    struct Row {
        NumericParams field;
        QString text;        // right-aligned in the field
        int from, length;    // the selection, in the right-aligned text
        QString keys;        // the first typed over the selection, the rest after it
        QString shown;       // right-aligned in the field
    };
    const QString amount = "28500,00";
    const std::vector<Row> rows = {
        {Amount, amount, 0, 14, "30000", "30000"},           // the whole box, blanks included
        {Amount, amount, 6, 8, "30000", "30000"},            // the whole number
        {Amount, amount, 6, 8, "30000,5", "30000,5"},
        {Amount, amount, 7, 2, "9", "2900,00"},              // part of the integer digits
        {Amount, amount, 12, 2, "5", "28500,5"},             // the decimals
        {Amount, amount, 11, 1, "5", "28500500"},            // the comma
        {Amount, amount, 6, 1, "-", "-8500,00"},             // a minus first
        {Amount, amount, 7, 1, "-", amount},                 // a minus inside: refused
        {Amount, amount, 6, 8, "x", amount},
        {Amount, amount, 6, 8, "+", amount},
        {Amount, amount, 6, 8, ".", ","},
        {Amount, amount, 6, 8, "\b", "0"},                  // Backspace clears the field
        {Amount, "1234567890,00", 11, 2, "1", "1234567890,00"},   // 12 integer digits: refused
        {Percentage, "100,00", 0, 6, "12,5", "12,5"},
        {Year, "2002", 0, 4, "1999", "1999"},
        {Year, "2002", 0, 1, "1", "1002"},
        {Year, "2002", 2, 2, "1", "201"},
        {Code3, "123", 0, 1, ",", "123"},                    // no decimals: refused
        {Code3, "123", 0, 1, "-", "123"},                    // no sign: refused
        {TwoDigits, "12", 0, 2, "7", "7"},
    };
    for (const Row &r : rows) {
        const QString text = rightAligned(r.text, r.field.length);
        PlainTextBox box(text, r.field.length);
        box.select(r.from, r.length);
        const QString what = r.text + " " + r.keys;
        typeNumber(box, r.keys.left(1), r.field);
        if (r.shown == r.text) {
            EXPECT_EQ(box.text(), text) << qPrintable(what);
            EXPECT_EQ(box.selectionLength(), r.length) << qPrintable(what);
        }
        EXPECT_EQ(typeNumber(box, r.keys.mid(1), r.field), rightAligned(r.shown, r.field.length))
            << qPrintable(what);
    }
}

TEST(DigitaData, KeysTypedIntoADateBox)
{
    struct Row {
        QString text;
        int caret;
        QString keys;
        QString after;
        int caretAfter;
        int beeps;
        bool refused;     // the store says "Data errata"
    };
    const std::vector<Row> rows = {
        {"", 0, "15032002", "15/03/2002", 9, 0, false},
        {"", 0, "010120021", "01/01/2001", 9, 0, false},   // the caret stays on the last digit
        {"", 0, "3", "3 /  /    ", 1, 0, true},
        {"", 0, "32", "3 /  /    ", 1, 1, true},          // day 32
        {"", 0, "4", "00/00/0000", 0, 1, false},           // day tens above 3
        {"", 0, "00", "0 /  /    ", 1, 1, true},          // day 00
        {"", 0, "0113", "01/1 /    ", 4, 1, true},        // month 13
        {"", 0, "0102", "01/02/    ", 6, 0, true},
        {"", 0, "01013", "01/01/    ", 6, 1, true},       // year 3xxx
        {"", 0, "a", "00/00/0000", 0, 1, false},
        {"   ", 2, "1", "1 /  /    ", 1, 0, true},        // blanks become the mask
        {"25/03/2002", 0, "3", "25/03/2002", 0, 1, false}, // 35
        {"11/03/2002", 0, "3", "31/03/2002", 1, 0, false},
        {"31/03/2002", 1, "0", "30/03/2002", 3, 0, false},
        {"09/03/2002", 1, "0", "09/03/2002", 1, 1, false},
        {"01/05/2002", 3, "1", "01/05/2002", 3, 1, false}, // month 15
        {"01/12/2002", 3, "00", "01/02/2002", 4, 1, false},// month 00
        {"15/03/2002", 2, "5", "15/03/2002", 2, 1, false}, // on a slash: refused
        {"15/03/2002", 5, "a", "15/03/2002", 5, 1, false},
        {"15/03/2002", 4, "\b", "00/00/0000", 0, 0, false},
        {"15/03/2002", 10, "1", "15/03/2002", 10, 1, false}, // past the mask: refused
        {"15/03/2002", 6, "1", "15/03/1002", 7, 0, false},
        // The last digit completes the date: one that cannot be is refused.
        // A digit that makes an impossible date is refused where it is typed:
        // the month of a 31st that has no 31st, whatever the year.
        {"", 0, "31022002", "31/0 /    ", 4, 5, true},
        {"", 0, "31042002", "31/0 /    ", 4, 5, true},
        {"", 0, "30042002", "30/04/2002", 9, 0, false},
        // A 29th of February waits for the year; a last digit that makes no
        // date leaves its place empty: the box shows an incomplete date,
        // never the mask's "0" as a digit.
        {"", 0, "29022001", "29/02/200 ", 9, 1, true},
        {"", 0, "29022004", "29/02/2004", 9, 0, false},
        // Typed short of a digit: the untyped place shows empty.
        {"", 0, "2902198", "29/02/198 ", 9, 0, true},
        {"", 0, "1503200", "15/03/200 ", 9, 0, true},
        {"", 0, "2902210", "29/02/210 ", 9, 0, true},     // 2100 is not leap, 2104 is
        {"", 0, "29022100", "29/02/210 ", 9, 1, true},
        {"28/02/2003", 9, "4", "28/02/2004", 9, 0, false},
        {"29/02/2004", 9, "3", "29/02/2004", 9, 1, false}, // over a typed digit: unchanged
        {"29/02/2004", 8, "1", "29/02/2004", 8, 1, false}, // 2014
        {"29/02/2004", 6, "1", "29/02/1004", 7, 0, false},
        {"00/00/0000", 9, "0", "00/00/0000", 9, 0, false},  // the empty mask stays no date
        {"00/00/0000", 6, "2002", "  /  /2002", 9, 0, true}, // no day nor month: the store refuses it
        // Typed over a digit of a whole date: judged by the date it makes.
        {"10/02/2002", 0, "3", "10/02/2002", 0, 1, false},
        {"10/03/2002", 0, "3", "30/03/2002", 1, 0, false},
        {"31/01/2002", 4, "4", "31/01/2002", 4, 1, false},
        {"30/01/2002", 4, "2", "30/01/2002", 4, 1, false},
        {"29/01/2001", 4, "2", "29/01/2001", 4, 1, false},
        {"29/01/2004", 4, "2", "29/02/2004", 6, 0, false},
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, 10, r.caret);
        for (QChar c : r.keys)
            box.setText(kv::DIGITADATA(box, c.unicode()));
        EXPECT_EQ(box.text(), r.after) << qPrintable(r.text + " " + r.keys);
        EXPECT_EQ(box.caret(), r.caretAfter) << qPrintable(r.text + " " + r.keys);
        EXPECT_EQ(box.beeps(), r.beeps) << qPrintable(r.text + " " + r.keys);
        EXPECT_EQ(kv::dataErrata(box.text()), r.refused) << qPrintable(r.text + " " + r.keys);
    }
}

TEST(DigitaMeseAnno, KeysTypedIntoAMonthYearBox)
{
    struct Row {
        QString text;
        int caret;
        QString keys;
        QString after;
        int caretAfter;
        int beeps;
        bool refused;     // the store says "Data errata"
    };
    const std::vector<Row> rows = {
        {"", 0, "032002", "03/2002", 6, 0, false},
        {"", 0, "1220031", "12/2001", 6, 0, false},   // the caret stays on the last digit
        {"", 0, "13", "1 /    ", 1, 1, true},        // month 13
        {"", 0, "2", "00/0000", 0, 1, false},         // month tens above 1
        {"", 0, "00", "0 /    ", 1, 1, true},        // month 00
        {"", 0, "09", "09/    ", 3, 0, true},
        {"", 0, "x", "00/0000", 0, 1, false},
        {"05/2002", 0, "1", "05/2002", 0, 1, false},  // month 15
        {"02/2002", 0, "1", "12/2002", 1, 0, false},
        {"05/2002", 2, "1", "05/2002", 2, 1, false},  // on the slash: refused
        {"05/2002", 3, "9", "05/9002", 4, 0, false},  // any year digit
        {"05/2002", 4, "\b", "00/0000", 0, 0, false},
        {"05/2002", 7, "1", "05/2002", 7, 1, false},  // past the mask: refused
        {"", 0, "050000", "05/000 ", 6, 1, true},    // year 0000: its place left empty
        {"", 0, "050001", "05/0001", 6, 0, false},
        {"", 0, "05200", "05/200 ", 6, 0, true},     // typed short of a digit
        {"00/0000", 3, "2002", "  /2002", 6, 0, true}, // no month: the store refuses it
        {"05/2002", 6, "0", "05/2000", 6, 0, false},
        {"05/0001", 6, "0", "05/0001", 6, 1, false},    // over a typed digit: unchanged
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, 7, r.caret);
        for (QChar c : r.keys)
            box.setText(kv::DIGITAMESEANNO(box, c.unicode()));
        EXPECT_EQ(box.text(), r.after) << qPrintable(r.text + " " + r.keys);
        EXPECT_EQ(box.caret(), r.caretAfter) << qPrintable(r.text + " " + r.keys);
        EXPECT_EQ(box.beeps(), r.beeps) << qPrintable(r.text + " " + r.keys);
        EXPECT_EQ(kv::meseAnnoErrato(box.text()), r.refused) << qPrintable(r.text + " " + r.keys);
    }
}

// A digit typed over the whole text starts from the empty mask at the first
// digit; over part of it, it overwrites the first character selected (the
// digit after a slash). A refused key changes nothing.
TEST(DigitaData, DigitTypedOverASelection)
{
    struct Row {
        bool date;   // else month and year
        QString text;
        int from, length;
        QString keys;
        QString after;
        int caretAfter;   // -1: not looked at
        int beeps;
        bool refused;     // the store says "Data errata"
    };
    const std::vector<Row> rows = {
        {true, "15/03/2002", 0, 10, "2", "2 /  /    ", 1, 0, true},
        {true, "15/03/2002", 0, 10, "25032003", "25/03/2003", 9, 0, false},
        {true, "15/03/2002", 0, 10, "5", "15/03/2002", -1, 1, false},   // day 5x: refused
        {true, "15/03/2002", 0, 10, "x", "15/03/2002", -1, 1, false},
        // A day, month or year selected: the key goes in its first place and the
        // rest of it is emptied, to be typed next; the part is judged by the
        // date it makes once retyped.
        {true, "15/03/2002", 6, 4, "1", "15/03/1   ", 7, 0, true},
        {true, "15/03/2002", 6, 4, "1998", "15/03/1998", 9, 0, false},
        {true, "15/02/2002", 2, 3, "1", "15/1 /2002", 4, 0, true},     // from the slash
        {true, "15/02/2002", 2, 3, "12", "15/12/2002", 6, 0, false},
        {true, "15/03/2002", 0, 2, "31", "31/03/2002", 3, 0, false},
        {true, "15/03/2002", 3, 2, "12", "15/12/2002", 6, 0, false},
        {true, "15/03/2002", 0, 2, "3", "3 /03/2002", 1, 0, true},     // left incomplete
        {true, "15/03/2002", 0, 2, "4", "15/03/2002", -1, 1, false},    // day 4x
        {true, "31/03/2002", 3, 2, "4", "31/03/2002", -1, 1, false},    // month 4x
        {true, "31/12/2002", 3, 2, "02", "31/0 /2002", 4, 1, true},    // 31/02
        {true, "30/01/2002", 3, 2, "02", "30/0 /2002", 4, 1, true},    // 30/02
        {true, "29/02/2004", 6, 4, "2001", "29/02/200 ", 9, 1, true},  // 29/02/2001
        {true, "29/02/2004", 6, 4, "1996", "29/02/1996", 9, 0, false},
        {true, "31/01/2002", 0, 5, "3003", "30/03/2002", 6, 0, false},  // day and month at once
        {false, "05/2002", 0, 2, "12", "12/2002", 3, 0, false},
        {false, "05/2002", 0, 2, "2", "05/2002", -1, 1, false},         // month 2x
        {false, "05/2002", 0, 2, "0", "0 /2002", 1, 0, true},
        {true, "15/03/2002", 3, 2, "\b", "00/00/0000", 0, 0, false},
        {false, "05/2002", 0, 7, "1", "1 /    ", 1, 0, true},
        {false, "05/2002", 0, 7, "112003", "11/2003", 6, 0, false},
        {false, "05/2002", 3, 4, "1", "05/1   ", 4, 0, true},
        {false, "05/2002", 0, 7, "2", "05/2002", -1, 1, false},         // month 2x: refused
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, int(r.text.size()));
        box.select(r.from, r.length);
        for (QChar c : r.keys)
            box.setText(r.date ? kv::DIGITADATA(box, c.unicode()) : kv::DIGITAMESEANNO(box, c.unicode()));
        const QString what = r.text + " " + r.keys;
        EXPECT_EQ(box.text(), r.after) << qPrintable(what);
        if (r.caretAfter >= 0) {
            EXPECT_EQ(box.caret(), r.caretAfter) << qPrintable(what);
        }
        EXPECT_EQ(box.beeps(), r.beeps) << qPrintable(what);
        EXPECT_EQ(r.date ? kv::dataErrata(box.text()) : kv::meseAnnoErrato(box.text()), r.refused) << qPrintable(what);
    }
}

// After a key typed over part of a number the caret stands right after it:
// the next keys are inserted there, each one refused with a beep when the
// whole text would no longer be a value of the field.
TEST(DigitaNumero, KeysFollowTheCaretAfterASelection)
{
    constexpr NumericParams OneDigit{0, 0, 1, 0, 1};
    struct Row {
        NumericParams field;
        QString text;        // right-aligned in the field
        int from, length;    // the selection (length 0: the caret at `from`)
        QString keys;
        QString shown;       // right-aligned in the field
        int caret;           // where the caret stands at the end
        int beeps;
    };
    const std::vector<Row> rows = {
        {Amount, "6100,50", 7, 4, "7200", "7200,50", 11, 0},      // the integer part
        {Amount, "30000,00", 6, 5, "45000", "45000,00", 11, 0},
        {Amount, "30000,00", 6, 1, "45", "450000,00", 7, 0},      // the first digit
        {Amount, "30000,00", 8, 2, "12", "30120,00", 10, 0},      // the middle
        {Amount, "30000,00", 12, 2, "567", "30000,56", 14, 1},    // the decimals, then the end: a third refused
        {Amount, "28500,00", 11, 3, "5", "285005", 14, 0},        // comma and decimals: the end
        {Amount, "9999999999,00", 1, 1, "12", "1999999999,00", 2, 1},   // a digit more is refused
        {Amount, "28500,00", 7, 2, "x1", "2100,00", 9, 1},
        {Amount, "28500,00", 7, 0, "1", "218500,00", 7, 0},       // the caret inside, nothing selected
        {Amount, "28500,00", 6, 0, "-", "-28500,00", 6, 0},       // a minus in front
        {Amount, "28500,00", 9, 0, ",", "28500,00", 9, 1},        // a second comma
        {Year, "2002", 0, 2, "19", "1902", 2, 0},
        {Year, "2002", 1, 2, "99", "2992", 3, 0},
        {Year, "2002", 2, 1, "11", "2012", 3, 1},
        {Code3, "123", 1, 1, "45", "143", 2, 1},
        {OneDigit, "5", 0, 1, "7", "7", 1, 0},
    };
    for (const Row &r : rows) {
        PlainTextBox box(rightAligned(r.text, r.field.length), r.field.length, r.from);
        if (r.length > 0)
            box.select(r.from, r.length);
        const QString what = r.text + " " + r.keys;
        EXPECT_EQ(typeNumber(box, r.keys, r.field), rightAligned(r.shown, r.field.length)) << qPrintable(what);
        EXPECT_EQ(box.caret(), r.caret) << qPrintable(what);
        EXPECT_EQ(box.beeps(), r.beeps) << qPrintable(what);
    }
}

// An empty one-digit field takes its first key; zeros only are no digit.
TEST(DigitaNumero, EmptyOneDigitFieldTakesAKey)
{
    constexpr NumericParams OneDigit{0, 0, 1, 0, 1};
    for (const QString &text : {QString(), QStringLiteral("0"), QStringLiteral(" ")}) {
        for (int caret : {0, int(text.size())}) {
            PlainTextBox box(text, 1, caret);
            EXPECT_EQ(typeNumber(box, "6", OneDigit), "6") << qPrintable(text) << caret;
            EXPECT_EQ(typeNumber(box, "7", OneDigit), "6") << "full";
        }
    }
    PlainTextBox twoDigits(QString(), 2, 0);
    EXPECT_EQ(typeNumber(twoDigits, "123", {0, 0, 2, 0, 2}), "12");
}

// A pasted text is read as one value of the field: the Italian way, dots
// grouping thousands; anything else is refused whole.
TEST(Incolla, NumeroLettoPerIntero)
{
    struct Row {
        NumericParams field;
        QString pasted;
        const char *shown;   // right-aligned; null: refused
    };
    const std::vector<Row> rows = {
        {Amount, "28.500,00", "28500,00"},
        {Amount, "28500,00", "28500,00"},
        {Amount, "28500", "28500"},
        {Amount, "1.234.567", "1234567"},
        {Amount, " 28.500,00\r\n", "28500,00"},   // trimmed, line end of a spreadsheet cell
        {Amount, "-1.234,5", "-1234,5"},
        {Amount, "+12", "12"},
        {Amount, "9.999.999.999,99", "9999999999,99"},
        {Amount, "12a", nullptr},
        {Amount, "1,2,3", nullptr},
        {Amount, "12.5", nullptr},                  // a dot that groups no thousands
        {Amount, "1.23,4", nullptr},
        {Amount, "12 500", nullptr},
        {Amount, "12,345", nullptr},                // three decimals
        {Amount, "12345678901", nullptr},           // eleven integer digits
        {Amount, "", nullptr},
        {Amount, "-", nullptr},
        {Percentage, "12,5", "12,5"},
        {Percentage, "-1", nullptr},                // no sign
        {Percentage, "1.000", nullptr},
        {Code3, "007", "007"},                      // leading zeros as written
        {Code3, "1,5", nullptr},                    // no decimals
        {Code3, "1234", nullptr},
        {Year, "2002", "2002"},
        {Year, "2.002", "2002"},
    };
    for (const Row &r : rows) {
        const PlainTextBox box(QString(), r.field.length);
        const auto got = kv::numeroIncollato(box, r.pasted, r.field.sign, r.field.decimals, r.field.intDigits,
                                              r.field.decDigits);
        if (!r.shown)
            EXPECT_FALSE(got.has_value()) << qPrintable(r.pasted) << " gave " << qPrintable(got.value_or(""));
        else
            EXPECT_EQ(got, std::optional<QString>(rightAligned(r.shown, r.field.length))) << qPrintable(r.pasted);
    }
}

// A paste over part of a number goes where a line edit puts it: in place
// of the selection or at the caret, its thousands dots dropped; the result
// is taken when the whole of it is a value of the field, refused whole
// otherwise. A box holding no value (a zero) is empty for the paste.
TEST(Incolla, NumeroSuUnaParteDelValore)
{
    struct Row {
        NumericParams field;
        QString text;        // as the box shows it
        int from, length;    // the selection; length 0: the caret at `from`
        QString pasted;
        const char *shown;   // right-aligned; null: refused
    };
    const QString amount = rightAligned("21,00", 14);   // the digits from 9
    const std::vector<Row> rows = {
        {Amount, amount, 12, 2, "50", "21,50"},               // the decimals selected (end)
        {Amount, amount, 9, 2, "35", "35,00"},                // the integer part (start)
        {Amount, amount, 10, 1, "9", "29,00"},                // middle
        {Amount, amount, 9, 5, "1.234,5", "1234,5"},          // the whole number
        {Amount, amount, 0, 14, "7", "7"},                    // the whole text, blanks too
        {Amount, amount, 10, 0, "5", "251,00"},               // caret inside
        {Amount, amount, 14, 0, "5", nullptr},                // at the end: 21,005
        {Amount, amount, 9, 0, "1.000", "100021,00"},         // thousands dots dropped
        {Amount, amount, 12, 2, "505", nullptr},              // three decimals
        {Amount, amount, 11, 1, "5", "21500"},                // the comma replaced
        {Amount, amount, 11, 0, ",5", nullptr},               // a second comma
        {Amount, amount, 9, 0, "-", "-21,00"},
        {Amount, amount, 10, 0, "-", nullptr},                // a minus inside
        {Amount, amount, 12, 2, "a", nullptr},
        {Amount, amount, 12, 2, "1 2", nullptr},
        {Amount, rightAligned("9999999999,99", 14), 11, 0, "9", nullptr},   // eleven digits
        {Amount, rightAligned("12", 14), 14, 0, "34", "1234"},               // at the end of "12"
        {Amount, rightAligned("12", 14), 13, 0, "34", "1342"},               // caret inside "12"
        {Amount, "12", 2, 0, "34", "1234"},                    // a text the program set
        {Amount, "0,00", 4, 0, "12,5", "12,5"},                // a zero holds no value
        {Amount, rightAligned("0", 14), 14, 0, "7", "7"},
        {Percentage, rightAligned("12,50", 6), 1, 2, "99", "99,50"},
        {Percentage, rightAligned("12,50", 6), 1, 0, "1", "112,50"},
        {Percentage, rightAligned("12,50", 6), 2, 0, "99", nullptr},        // 19912,50
        {Year, "2002", 2, 2, "19", "2019"},
        {Year, "2002", 4, 0, "1", nullptr},
        {Code3, "0", 1, 0, "007", "007"},
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, r.field.length, r.from);
        if (r.length > 0)
            box.select(r.from, r.length);
        const auto got = kv::numeroIncollato(box, r.pasted, r.field.sign, r.field.decimals, r.field.intDigits,
                                              r.field.decDigits);
        const QString what = r.text + " [" + QString::number(r.from) + "," + QString::number(r.length) + "] " + r.pasted;
        if (!r.shown)
            EXPECT_FALSE(got.has_value()) << qPrintable(what) << " gave " << qPrintable(got.value_or(""));
        else
            EXPECT_EQ(got, std::optional<QString>(rightAligned(r.shown, r.field.length))) << qPrintable(what);
    }
}

// The text the box's own editing leaves (Delete, cut, undo) is a value of
// the field or refused: never more digits than the field holds.
TEST(Modifica, NumeroLettoPerIntero)
{
    struct Row {
        NumericParams field;
        QString text;
        const char *shown;   // right-aligned; "" empty; null: refused
    };
    const std::vector<Row> rows = {
        {Amount, "999999999999", nullptr},           // the comma of 9999999999,99 deleted
        {Amount, "99999999999,99", nullptr},
        {Amount, "9999999999,9", "9999999999,9"},
        {Amount, "   21,0", "21,0"},
        {Amount, "   1,00", "1,00"},
        {Amount, "2100", "2100"},
        {Amount, "-", nullptr},
        {Amount, ",", nullptr},
        {Amount, "12,", "12,"},
        {Amount, "", ""},
        {Amount, "    ", ""},
        {Amount, "1-2", nullptr},
        {Percentage, "1250", nullptr},
        {Percentage, "12,5", "12,5"},
        {Code3, "0186", nullptr},
        {Code3, "018", "018"},
    };
    for (const Row &r : rows) {
        const auto got = kv::numeroModificato(r.text, r.field.length, r.field.sign, r.field.decimals,
                                               r.field.intDigits, r.field.decDigits);
        if (!r.shown)
            EXPECT_FALSE(got.has_value()) << qPrintable(r.text) << " gave " << qPrintable(got.value_or(""));
        else if (!*r.shown)
            EXPECT_EQ(got, std::optional<QString>(QString())) << qPrintable(r.text);
        else
            EXPECT_EQ(got, std::optional<QString>(rightAligned(r.shown, r.field.length))) << qPrintable(r.text);
    }
}

// The digits of a code show as typed, leading zeros included; only the
// zeros the program set (cleared, stored, left by Backspace) hold no value.
TEST(DigitaCodice, ZeriInizialiComeDigitati)
{
    struct Row {
        QString text;
        int length;
        QString keys;
        QString shown;
    };
    const std::vector<Row> rows = {
        {"0", 12, "06123456", rightAligned("06123456", 12)},
        {"000000000000", 12, "06123456", rightAligned("06123456", 12)},
        {"0", 5, "00186", "00186"},
        {"00000", 5, "00186", "00186"},
        {"", 5, "0", rightAligned("0", 5)},
        {"0", 5, "00", rightAligned("00", 5)},
        {"0", 5, "001861", "00186"},                 // a sixth digit refused
        {"0", 5, "0a1", rightAligned("01", 5)},
        {"0", 5, "12", "0"},                       // Backspace: the cleared zero
        {"0", 5, "1207", rightAligned("07", 5)},
        {"00186", 5, "2", "00186"},                  // a stored code is a value
        {"0", 5, "1,", rightAligned("1", 5)},
    };
    for (const Row &r : rows) {
        PlainTextBox box(r.text, r.length);
        for (QChar c : r.keys)
            box.insertKey(kv::digitaCodice(box, c.unicode()));
        EXPECT_EQ(box.text(), r.shown) << qPrintable(r.text + " " + r.keys);
    }
    PlainTextBox typed(rightAligned("06", 12), 12);
    EXPECT_EQ(kv::codiceIncollato(typed, "1"), std::optional<QString>(rightAligned("061", 12)));
    PlainTextBox cleared(QStringLiteral("0"), 12);
    EXPECT_EQ(kv::codiceIncollato(cleared, " 0612345678 "), std::optional<QString>(rightAligned("0612345678", 12)));
    EXPECT_EQ(kv::codiceIncollato(cleared, "0612345678901"), std::nullopt);
}

TEST(Incolla, DataEMeseAnno)
{
    struct Row {
        QString pasted;
        const char *date;        // null: refused
    };
    const std::vector<Row> dates = {
        {"15/03/2002", "15/03/2002"}, {"15032002", "15/03/2002"}, {" 29/02/2000 ", "29/02/2000"},
        {"29/02/2002", nullptr},      {"31/04/2002", nullptr},    {"15/03/0202", nullptr},
        {"15/03/3002", nullptr},      {"15-03-2002", nullptr},    {"1503200", nullptr},
        {"15/3/2002", nullptr},       {"00/00/0000", nullptr},    {"", nullptr},
    };
    for (const Row &r : dates) {
        const auto got = kv::dataIncollata(r.pasted);
        EXPECT_EQ(got, r.date ? std::optional<QString>(QString::fromLatin1(r.date)) : std::nullopt)
            << qPrintable(r.pasted);
    }
    const std::vector<Row> months = {
        {"03/2002", "03/2002"}, {"032002", "03/2002"}, {"13/2002", nullptr},
        {"03/0000", nullptr},   {"3/2002", nullptr},   {"03.2002", nullptr},
    };
    for (const Row &r : months) {
        const auto got = kv::meseAnnoIncollato(r.pasted);
        EXPECT_EQ(got, r.date ? std::optional<QString>(QString::fromLatin1(r.date)) : std::nullopt)
            << qPrintable(r.pasted);
    }
}

TEST(FiltraTasti, AllowedCharactersAndUpperCase)
{
    struct Row {
        int key;
        QString allowed;
        int upper;
        int result;
    };
    const std::vector<Row> rows = {
        {'m', "MmFf ", 1, 'M'},
        {'M', "MmFf ", 1, 'M'},
        {' ', "MmFf ", 1, ' '},
        {'x', "MmFf ", 1, 0},
        {'m', "MmFf ", 0, 'm'},
        {'f', "MF", 1, 0},                       // compared as typed
        {'g', "ABCDEFGZabcdefgz ", 1, 'G'},
        {8, "", 1, 8},                           // Backspace always passes
        {0xE8, QString(QChar(0xE8)), 1, 0xE8},   // only a..z are upper-cased
        {0, "MmFf ", 1, 0},
    };
    for (const Row &r : rows) {
        int key = r.key;
        EXPECT_EQ(kv::FILTRATASTI(key, r.allowed, r.upper), r.result) << r.key;
        EXPECT_EQ(key, r.result) << r.key;
    }
}

TEST(ControllaNumero, ValuesUsableAsNumbers)
{
    struct Row {
        db::Value value;
        db::Value result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Row> rows = {
        {db::Value(""), db::Value(0)},
        {db::Value(" "), db::Value(0)},
        {db::Value("+"), db::Value(0)},
        {db::Value("-"), db::Value(0)},
        {db::Value(" - "), db::Value(0)},
        {db::Value::null(), db::Value(0)},
        {db::Value("12a"), db::Value(0)},
        {db::Value("12\t"), db::Value(0)},
        {db::Value(","), db::Value(0)},           // unfinished typing, no digit
        {db::Value(" -, "), db::Value(0)},
        {db::Value("+,"), db::Value(0)},
        {db::Value("1.234,50"), db::Value("1.234,50")},
        {db::Value(" 12 "), db::Value(" 12 ")},   // returned untrimmed
        {db::Value("-5"), db::Value("-5")},
        {db::Value(5), db::Value(5)},
        {db::Value(2.5), db::Value(2.5)},
        {db::Value(nan), db::Value(0)},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(kv::CONTROLLANUMERO(r.value), r.result) << qPrintable(r.value.toText());
        if (r.value.isText()) {
            EXPECT_EQ(kv::CONTROLLANUMERO(std::get<QString>(r.value.raw())), r.result);
        }
    }
    EXPECT_TRUE(kv::CONTROLLANUMERO("x").isInteger());
}
