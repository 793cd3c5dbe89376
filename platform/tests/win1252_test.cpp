#include "platform/win1252.h"

#include <gtest/gtest.h>

#include <vector>

[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace kv;

namespace {
QString u(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

TEST(Win1252, EveryDefinedByteComesBackAsItWent)
{
    int definiti = 0;
    for (int b = 0; b < 256; ++b) {
        const auto c = carattereWin1252(static_cast<unsigned char>(b));
        if (!c)
            continue;
        ++definiti;
        const auto indietro = byteWin1252(*c);
        ASSERT_TRUE(indietro.has_value()) << b;
        EXPECT_EQ(int(*indietro), b);
    }
    EXPECT_EQ(definiti, 251) << "five bytes are undefined";
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_FALSE(carattereWin1252(static_cast<unsigned char>(b)).has_value()) << b;
}

TEST(Win1252, EncodesAndRefusesWhatThePageLacks)
{
    EXPECT_EQ(*codificaWin1252(u("€ àèéìòù Ÿ")), QByteArray("\x80 \xE0\xE8\xE9\xEC\xF2\xF9 \x9F"));
    int pos = -1;
    EXPECT_FALSE(codificaWin1252(u("ROSSI Ł"), &pos).has_value());
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(decodificaWin1252(QByteArray("\x80\x81" "A", 3)), u("€\uFFFDA"));
}

TEST(Win1252, CapitalsKeepTheLengthAndStayInThePage)
{
    struct Row {
        const char *in, *out;
    };
    const std::vector<Row> rows = {
        {"d'angelo", "D'ANGELO"}, {"àèéìòù", "ÀÈÉÌÒÙ"}, {"ÿ", "Ÿ"},   {"œšž", "ŒŠŽ"},
        {"straße", "STRAßE"},     {"µ", "µ"},            {"ABC 12", "ABC 12"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(maiuscoleWin1252(u(r.in)), u(r.out)) << r.in;
}

// The capital of one byte is the byte of the capital maiuscoleWin1252 gives,
// for every byte of the page; the letters beyond Latin-1 included.
TEST(Win1252, CapitalOfEachByte)
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto c = carattereWin1252(byte);
        const unsigned char expected = c ? *byteWin1252(maiuscoleWin1252(QString(*c))[0]) : byte;
        EXPECT_EQ(maiuscolaWin1252(byte), expected) << b;
    }
    struct Row {
        unsigned char small, capital;
    };
    const std::vector<Row> rows = {
        {'a', 'A'}, {'z', 'Z'}, {0x9C, 0x8C}, {0x9A, 0x8A}, {0x9E, 0x8E}, {0xFF, 0x9F},
        {0xE0, 0xC0}, {0xF9, 0xD9}, {0xDF, 0xDF}, {0xB5, 0xB5}, {0x80, 0x80}, {'1', '1'}, {0x81, 0x81},
    };
    for (const Row &r : rows)
        EXPECT_EQ(maiuscolaWin1252(r.small), r.capital) << int(r.small);
}

TEST(Win1252, FindsBytesThatCannotStandInARecord)
{
    struct Row {
        QByteArray record;
        int pos; // -1: fine
        const char *descrizione;
    };
    const std::vector<Row> rows = {
        {QByteArray("ROSSI MARIO \xC0\xE8"), -1, ""},
        {QByteArray("AB\0CD", 5), 2, "carattere di controllo (00 esadecimale)"},
        {QByteArray("AB\rCD"), 2, "carattere di controllo (0D esadecimale)"},
        {QByteArray("AB\x7F"), 2, "carattere di controllo (7F esadecimale)"},
        {QByteArray("AB\x81"), 2, "carattere non previsto dalla codifica Windows-1252 (81 esadecimale)"},
        {QByteArray("N\xC3\x80"), 1, "carattere UTF-8 (C3 80 esadecimale): codifica del file errata"},
        // A capital A with grave followed by a blank is two Windows-1252 letters.
        {QByteArray("\xC3 "), -1, ""},
    };
    for (const Row &r : rows) {
        const auto pos = primoByteNonValido(r.record);
        EXPECT_EQ(pos.value_or(-1), r.pos) << r.record.toHex().toStdString();
        if (pos) {
            EXPECT_EQ(descrizioneByteNonValido(r.record, *pos), u(r.descrizione));
        }
    }
}

// A byte no record holds is found wherever it stands in a long record of
// plain text, the first of two counting.
TEST(Win1252, FindsABadByteAtAnyPositionOfALongRecord)
{
    const QByteArray fondo = QByteArray("ROSSI MARIO 1234,56 ").repeated(20);
    const char cattivi[] = {'\0', '\r', '\n', '\x7F', '\x81', '\x9D'};
    for (int pos = 0; pos < fondo.size(); ++pos) {
        for (char b : cattivi) {
            QByteArray r = fondo;
            r[pos] = b;
            EXPECT_EQ(primoByteNonValido(r).value_or(-1), pos) << pos << " " << int(b);
            if (pos + 70 < r.size()) {
                r[pos + 70] = '\r';
                EXPECT_EQ(primoByteNonValido(r).value_or(-1), pos) << pos << " " << int(b);
            }
        }
        QByteArray utf8 = fondo;
        if (pos + 1 < utf8.size()) {
            utf8[pos] = '\xC3';
            utf8[pos + 1] = '\x80';
            EXPECT_EQ(primoByteNonValido(utf8).value_or(-1), pos) << pos;
        }
    }
    EXPECT_FALSE(primoByteNonValido(fondo));
    EXPECT_FALSE(primoByteNonValido(fondo + QByteArray("\xC0\xE8 accentate")));
}

// The same at every length up to a few blocks and at a record's own, where
// the last bytes do not fill a block: a byte at or below the blank's
// neighbours, above "~", in the first or the last place or anywhere.
TEST(Win1252, FindsABadByteInRecordsOfAnyLength)
{
    const char cattivi[] = {'\x1F', '\0', '\x7F', '\x81', '\x9D'};
    std::vector<int> lunghezze;
    for (int n = 1; n <= 300; ++n)
        lunghezze.push_back(n);
    lunghezze.push_back(1898);
    for (const int n : lunghezze) {
        QByteArray fondo(n, ' ');
        for (int i = 0; i < n; ++i)
            fondo[i] = char(' ' + (i * 7) % 95);   // every printable byte, blank and "~" too
        ASSERT_FALSE(primoByteNonValido(fondo)) << n;
        for (int pos = 0; pos < n; pos += (n > 300 ? 13 : 1)) {
            for (char b : cattivi) {
                QByteArray r = fondo;
                r[pos] = b;
                EXPECT_EQ(primoByteNonValido(r).value_or(-1), pos) << n << " " << pos << " " << int(b);
            }
        }
        QByteArray ultimo = fondo;
        ultimo[n - 1] = '\x7F';
        EXPECT_EQ(primoByteNonValido(ultimo).value_or(-1), n - 1) << n;
    }
}

// Printable ASCII is told at every length and whatever stands where: one
// byte outside 20-7E anywhere (a control byte, DEL, a letter or a sign of
// the code page, a no-break space) and the text is not.
TEST(Win1252, AsciiStampabileSoloDa20A7E)
{
    EXPECT_TRUE(asciiStampabile(QByteArrayView()));
    EXPECT_TRUE(asciiStampabile(" ~"));
    const char fuori[] = {'\0', '\x1F', '\x7F', '\x80', '\xA0', '\xAD', '\xC0', '\xFF'};
    for (int n = 1; n <= 200; ++n) {
        QByteArray fondo(n, ' ');
        for (int i = 0; i < n; ++i)
            fondo[i] = char(' ' + (i * 7) % 95);
        ASSERT_TRUE(asciiStampabile(fondo)) << n;
        for (int pos = 0; pos < n; ++pos)
            for (char b : fuori) {
                QByteArray r = fondo;
                r[pos] = b;
                EXPECT_FALSE(asciiStampabile(r)) << n << " " << pos << " " << int(b);
            }
    }
}

// A no-break space becomes a blank and a soft hyphen goes; every other
// character stays.
TEST(Win1252, SpaziVisibili)
{
    const QString nbsp(QChar(0xA0)), shy(QChar(0xAD));
    EXPECT_EQ(kv::spaziVisibili(QStringLiteral("ROSSI")), QStringLiteral("ROSSI"));
    EXPECT_EQ(kv::spaziVisibili(nbsp), QStringLiteral(" "));
    EXPECT_EQ(kv::spaziVisibili(shy), QString());
    EXPECT_EQ(kv::spaziVisibili("BIAN" + shy + "CHI" + nbsp + "X"), QStringLiteral("BIANCHI X"));
}
