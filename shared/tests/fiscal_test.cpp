#include "shared/fiscal.h"
#include "platform/win1252.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

// Failures show texts as text.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

TEST(ControllaCf, CheckLetterOfTheFiscalCode)
{
    // Check letters worked out by hand from the odd and even value tables:
    // RSSMRA85T10A562: odd 8+12+8+19+14+1+13+5 = 80, even 18+12+0+5+1+0+6 = 42,
    // 122 mod 26 = 18 -> S. VRDGPP13R10B293: odd 41, even 52, 93 mod 26 = 15
    // -> P. RSSMRA85T10A56N (N for 2 in the last digit place): odd 95, even
    // 42, 137 mod 26 = 7 -> H.
    struct Row {
        QString code;
        int result;
    };
    const std::vector<Row> rows = {
        {"RSSMRA85T10A562S", 0},
        {"VRDGPP13R10B293P", 0},
        {"BNCLRD70C15H501S", 0},
        {"RSSMRA85T10A56NH", 0},   // letter substitution of a code given twice
        {"RSSMRA85T10A562T", 1},   // wrong check letter
        {"rssmra85t10a562s", 1},   // lower case
        {"RSSMRA85T10A562s", 1},
        {"RSSMRA85T10A562", 1},    // 15 characters
        {"RSSMRA85T10A562SX", 1},  // 17 characters
        {" RSSMRA85T10A562S", 1},
        {"RSSMRA85 10A562S", 1},   // a blank inside
        {"RSSMRA85T10A5-2S", 1},   // a sign inside
        {"", 1},
        {"12345678903", 1},        // a VAT number is not a fiscal code
    };
    for (const Row &r : rows)
        EXPECT_EQ(kv::CONTROLLACF(r.code), r.result) << qPrintable(r.code);
}

TEST(ControllaPiva, CheckDigitOfTheVatNumber)
{
    // 1234567890: odd places 1+3+5+7+9 = 25, even places doubled 4+8+(1+2)+
    // (1+6)+0 = 22, 47 -> check 3. 0764352056: 16 + (5+8+1+0+3) = 33 -> 7.
    // 0909090909: doubled nines count 9 each, 45 -> 5 (without reducing 18
    // to 9 the sum would be 90 and the check 0).
    struct Row {
        QString vat;
        int result;
    };
    const std::vector<Row> rows = {
        {"12345678903", 0},
        {"12345678901", 1},
        {"07643520567", 0},
        {"07643520566", 1},
        {"09090909095", 0},
        {"09090909090", 1},
        {"00000000000", 0},
        {"00000000001", 1},
        {"", 0},              // no length test: the callers make it
        {"1234567890", 1},    // a missing eleventh character reads 0
        {"ABCDEFGHIJK", 0},   // letters read 0
    };
    for (const Row &r : rows)
        EXPECT_EQ(kv::CONTROLLAPIVA(r.vat), r.result) << qPrintable(r.vat);
}

TEST(Arrotonda, IntegerPartMovedAwayFromZero)
{
    struct Row {
        double value;
        QString text;
    };
    const std::vector<Row> rows = {
        {0.0, "0"},
        {18.0, "18"},
        {17.9999999, "18"},
        {18.05, "18"},
        {12.95, "13"},
        {-17.9999999, "-18"},
        {-3.0, "-3"},
        {-0.05, "0"},
        {1e15, "1000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(kv::ARROTONDA(r.value), r.text) << r.value;
}

// A fee payee's key: the form of a fiscal code, or the key "*STRANIERO" and
// six digits of a payee resident abroad, which no other code may take.
TEST(FormaCodiceFiscale, UnPercipienteStranieroTieneLaSuaChiave)
{
    struct Caso {
        const char *codice;
        bool parcella;  // a fee payee's key
        bool codice16;  // any other fiscal code
    };
    const std::vector<Caso> casi = {
        {"*STRANIERO000001", true, false},
        {"*STRANIERO123456 ", true, false},
        {"*STRANIERO00001X", false, false},
        {"*STRANIERO0000001", false, false},
        {"*STRANIERO", false, false},
        {"*ESTERO000000001", false, false},
        {"RSSMRA70A01H501S", true, true},
        {"12345678903", true, true},
        {"RSSMRA70A01H5'1S", false, false},
        {"RSSMRA70 01H501S", false, false},
        {"P1Z", false, false},
        {"1111111111A", false, false},
        {"", true, true},
    };
    for (const Caso &c : casi) {
        const QString codice = QString::fromLatin1(c.codice);
        EXPECT_EQ(!kv::motivoFormaChiaveParcella(codice), c.parcella) << c.codice;
        EXPECT_EQ(kv::formaCodiceFiscale(codice), c.codice16) << c.codice;
        if (!c.parcella && !c.codice16)
            EXPECT_TRUE(kv::motivoFormaChiaveParcella(codice)->startsWith(QStringLiteral("non e' un codice fiscale")))
                << c.codice;
    }
}

// The form read on a file's bytes: the same verdict as on the text, for
// codes a byte away from good ones (a blank or a sign inside, one character
// more or less, the neighbours of the letters and digits, a letter of the
// code page above 7F), and for a seeded table of bytes of every sort.
TEST(FormaCodiceFiscale, SuiByteComeSulTesto)
{
    const struct {
        const char *codice;
        bool forma;
    } casi[] = {
        {"RSSMRA70A01H501S", true},  {"rssmra70a01h501s", true},   {"  RSSMRA70A01H501S", true},
        {"12345678903     ", true},  {"     12345678903", true},    {"", true},
        {"                ", true},  {"1234567890", false},        {"123456789012", false},
        {"1234567890123456", false}, {"RSSMRA70A01H501", false},   {"RSSMRA70A01H501SX", false},
        {"RSSMRA70 01H501S", false}, {"RSSMRA70-01H501S", false},  {"RSSMRA70A01H501@", false},
        {"RSSMRA70A01H501[", false}, {"RSSMRA70A01H501`", false},  {"RSSMRA70A01H501{", false},
        {"RSSMRA70A01H501/", false}, {"RSSMRA70A01H501:", false},  {"RSSMRA70A01H50\xC0S", false},
        {"\xC1SSMRA70A01H501S", false}, {"RSSMRA70A01H501\xDF", false}, {"1234567890\xB2", false},
        {"RSSMRA70A01H501\xA0", false},
    };
    for (const auto &c : casi) {
        const QByteArrayView byte(c.codice);
        EXPECT_EQ(kv::formaCodiceFiscale(byte), c.forma) << c.codice;
        EXPECT_EQ(kv::formaCodiceFiscale(byte), !kv::motivoFormaCodiceFiscale(kv::decodificaWin1252(byte))) << c.codice;
    }
    std::mt19937 rng(770);
    const QByteArray pezzi = QByteArray("09AZaz @[`{/:-") + QByteArray("\x80\xA0\xB2\xC0\xDF\xE0\xFF\x81");
    int buoni = 0;
    for (int giro = 0; giro < 20000; ++giro) {
        QByteArray codice;
        const int lunghezze[] = {11, 16, int(rng() % 18)};
        const int lunghezza = lunghezze[rng() % 3];
        const bool soloCifre = rng() % 3 == 0;
        for (int i = 0; i < lunghezza; ++i) {
            const unsigned scelta = rng() % 40;
            if (scelta < 2)
                codice += pezzi.at(int(rng() % unsigned(pezzi.size())));
            else if (soloCifre || scelta < 12)
                codice += char('0' + rng() % 10);
            else
                codice += char((rng() % 2 ? 'A' : 'a') + rng() % 26);
        }
        if (rng() % 4 == 0)
            codice = QByteArray(int(rng() % 3), ' ') + codice + QByteArray(int(rng() % 3), ' ');
        const bool forma = !kv::motivoFormaCodiceFiscale(kv::decodificaWin1252(codice));
        EXPECT_EQ(kv::formaCodiceFiscale(QByteArrayView(codice)), forma) << codice.toHex().toStdString();
        buoni += forma;
    }
    // Good codes and bad ones both many.
    EXPECT_GT(buoni, 1000);
    EXPECT_LT(buoni, 19000);
}
