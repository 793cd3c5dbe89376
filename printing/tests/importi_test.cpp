// The amount formatter, the whole-unit amount and the field-printing kinds.
#include "printing/generi.h"
#include "printing/importi.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

#include <QString>

using namespace kv;

namespace {

// One row of the CALCIMPORTI table. larghezza is the width of the box in characters, and atteso is
// the exact text, padding included. troncato goes into the print state: with 1 the text keeps two
// decimals after a comma, with 0 it shows whole units.
struct CasoImporto {
    double importo;
    int larghezza;
    int troncato; // SW_TRONCATO
    const char *atteso;
};

TEST(Calcimporti, CasiDellaTabella)
{
    // The double nearest to 2.675 lies slightly below it, and the half cent must still go up to
    // 2,68. With decimals on, 0.004 falls to no cents at all and turns blank, while 0.005 reaches
    // 0,01.
    const CasoImporto casi[] = {
        {1234.56, 14, 1, "       1234,56"},
        {1234.56, 14, 0, "          1234"},
        {-7.5, 5, 0, "   -8"},
        {7.9, 3, 0, "  7"},
        {0, 6, 0, "      "},
        {0, 6, 1, "      "},
        {0.9, 4, 0, "    "},
        {0.004, 6, 1, "      "},
        {0.005, 6, 1, "  0,01"},
        {-0.4, 4, 0, "  -1"},
        {-0.4, 6, 1, " -0,40"},
        // Wider than its box: whole, never cut to "3456".
        {123456, 4, 0, "123456"},
        {100000, 5, 0, "100000"},
        {-123456.5, 5, 1, "-123456,50"},
        // Taken to the cent first: 0,9999999 keeps its unit.
        {0.9999999, 3, 0, "  1"},
        {2.675, 8, 1, "    2,68"},
    };
    for (const auto &c : casi) {
        // CALCIMPORTI writes its results into the state, so each case starts from a new one and
        // cannot pass on what an earlier case left there.
        StatoStampa s;
        s.SW_TRONCATO = c.troncato;
        const QString r = CALCIMPORTI(s, Money::fromDouble(c.importo), c.larghezza);
        EXPECT_EQ(r, QString::fromLatin1(c.atteso)) << c.importo << " in " << c.larghezza << " troncato " << c.troncato;
        EXPECT_EQ(s.CAMPOINSTAMPA, r);
    }
}

// VALORE keeps the number behind the text, after rounding: -7.5 leaves -8. The same state then
// serves a second call with decimals on, whose 1234.56 replaces the -8. The first call relies on
// SW_TRONCATO starting at 0.
TEST(Calcimporti, ValoreDopoIlFormato)
{
    StatoStampa s;
    CALCIMPORTI(s, Money::fromDouble(-7.5), 5);
    EXPECT_EQ(s.VALORE, -8);
    s.SW_TRONCATO = 1;
    CALCIMPORTI(s, Money::fromDouble(1234.56), 14);
    EXPECT_DOUBLE_EQ(s.VALORE, 1234.56);
}

// The results match adding 0.5 and rounding down: 1234.5 becomes 1235, -0.5 becomes 0 and prints
// blank, -0.7 becomes -1. CALCIMPORTI would turn 1234.5 into 1234. The switch changes just the
// look here: with 1 the rounded amount gains ",00".
TEST(ImportoUnita, MezzoVaAllUnitaSuperiore)
{
    const struct {
        double importo;
        int troncato;
        const char *atteso;
    } casi[] = {
        {1234.49, 0, "          1234"}, {1234.5, 0, "          1235"}, {1234.49, 1, "       1234,00"},
        {1234.5, 1, "       1235,00"},  {-0.5, 0, "              "}, {-0.7, 0, "            -1"},
        {0.49, 1, "              "},   {0, 0, "              "},
    };
    for (const auto &c : casi) {
        StatoStampa s;
        s.SW_TRONCATO = c.troncato;
        EXPECT_EQ(importoUnita(s, Money::fromDouble(c.importo), 14), QString::fromLatin1(c.atteso)) << c.importo;
    }
}

// Text is read with a decimal comma, so "1234,56" is 123456 cents while "12.5" throws, although
// the number 12.5 is accepted. A null throws too, rather than counting as zero.
TEST(Importi, ValoriMancantiONonNumerici)
{
    EXPECT_EQ(importoDi(db::Value(12.5)), Money::fromCents(1250));
    EXPECT_EQ(importoDi(db::Value(QStringLiteral("1234,56"))), Money::fromCents(123456));
    try {
        // The field name passed here must turn up in the description of the error, so that the
        // message tells which box failed.
        importoDi(db::Value(), QStringLiteral("LDIP1_1"));
        ADD_FAILURE() << "null accepted";
    } catch (const ErroreValore &e) {
        EXPECT_EQ(e.numero(), 94);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("LDIP1_1")));
    }
    EXPECT_THROW(importoDi(db::Value(QStringLiteral("12.5"))), ErroreValore);
    EXPECT_THROW(importoDi(db::Value(QStringLiteral("abc"))), ErroreValore);
}

// Builds an entry for testoVoce, which is given the value separately, so campo is a fixed "X" that
// selects nothing in these tests.
Voce voce(GenereStampa g, int n = 0, const char *lettera = "")
{
    Voce v;
    v.genere = g;
    v.n = n;
    v.campo = QStringLiteral("X");
    v.lettera = QString::fromLatin1(lettera);
    return v;
}

TEST(Generi, TestoPerOgniGenere)
{
    // The meaning of n depends on the kind: a least width for NumeroConvertitoN, a position
    // counted from 1 for Carattere, a month for MeseNonSpuntato, the number of digits for
    // Contatore. Contatore pads 7 to sixteen digits, but keeps the last twelve of a sixteen-digit
    // text.
    const struct {
        Voce voce;
        db::Value valore;
        const char *atteso;
    } casi[] = {
        {voce(GenereStampa::Testo), db::Value(" ROSSI  "), " ROSSI  "},
        {voce(GenereStampa::Testo), db::Value(), ""},
        // Whole: the page prints a text longer than its box narrower.
        {voce(GenereStampa::TestoN, 3), db::Value("ROSSI"), "ROSSI"},
        {voce(GenereStampa::TestoN, 8), db::Value("ROSSI"), "ROSSI"},
        {voce(GenereStampa::TestoRifilatoN, 4), db::Value("  ROSSI"), "ROSSI"},
        {voce(GenereStampa::Numero), db::Value(12.5), "12"},
        {voce(GenereStampa::Numero), db::Value("12,5"), "12"},
        {voce(GenereStampa::Numero), db::Value("0"), ""},
        {voce(GenereStampa::Numero), db::Value(), ""},
        {voce(GenereStampa::Numero), db::Value("05"), "5"},
        {voce(GenereStampa::NumeroConvertito), db::Value(12.5), "12.5"},
        {voce(GenereStampa::NumeroConvertito), db::Value(0), ""},
        {voce(GenereStampa::NumeroConvertitoN, 2), db::Value(7), " 7"},
        {voce(GenereStampa::NumeroConvertitoN, 2), db::Value(123), "123"},
        {voce(GenereStampa::Codice), db::Value("0"), ""},
        {voce(GenereStampa::Codice), db::Value("2"), "2"},
        {voce(GenereStampa::Codice), db::Value("00186"), "00186"},
        {voce(GenereStampa::Codice), db::Value("A1"), ""},
        {voce(GenereStampa::CodiceRifilato), db::Value("  12 "), "12"},
        {voce(GenereStampa::Segno), db::Value("1"), "X"},
        {voce(GenereStampa::Segno), db::Value("0"), " "},
        {voce(GenereStampa::Segno), db::Value("S"), " "},
        {voce(GenereStampa::SegnoSeUguale, 0, "M"), db::Value("M"), "X"},
        {voce(GenereStampa::SegnoSeUguale, 0, "M"), db::Value("F"), " "},
        {voce(GenereStampa::SegnoSeAltro, 0, "M"), db::Value("F"), "X"},
        {voce(GenereStampa::SegnoSeAltro, 0, "M"), db::Value("M"), " "},
        {voce(GenereStampa::SegnoSeAltro, 0, "M"), db::Value(" "), " "},
        {voce(GenereStampa::Giorno), db::Value("20020315"), "15"},
        {voce(GenereStampa::Mese), db::Value("20020315"), "03"},
        {voce(GenereStampa::Anno), db::Value("20020315"), "2002"},
        {voce(GenereStampa::Giorno), db::Value("20020300"), ""},
        {voce(GenereStampa::Anno), db::Value("00000000"), ""},
        // A damaged date prints whole, its month included.
        {voce(GenereStampa::Giorno), db::Value("1970AB01"), "01"},
        {voce(GenereStampa::Mese), db::Value("1970AB01"), "AB"},
        {voce(GenereStampa::Anno), db::Value("1970AB01"), "1970"},
        {voce(GenereStampa::MeseMA), db::Value("2003 1"), " 1"},
        {voce(GenereStampa::MeseGM), db::Value("A415"), "A4"},
        {voce(GenereStampa::MeseMA), db::Value("200301"), "01"},
        {voce(GenereStampa::AnnoMA), db::Value("200300"), "2003"},
        {voce(GenereStampa::MeseMA), db::Value("200300"), ""},
        {voce(GenereStampa::GiornoGM), db::Value("0415"), "15"},
        {voce(GenereStampa::MeseGM), db::Value("0415"), "04"},
        {voce(GenereStampa::GiornoGM), db::Value("0000"), ""},
        {voce(GenereStampa::Carattere, 2), db::Value("AB"), "B"},
        {voce(GenereStampa::Carattere, 3), db::Value("AB"), ""},
        {voce(GenereStampa::MeseNonSpuntato, 2), db::Value("101010101010"), "X"},
        {voce(GenereStampa::MeseNonSpuntato, 1), db::Value("101010101010"), ""},
        {voce(GenereStampa::MeseNonSpuntato, 12), db::Value("1010"), ""},
        {voce(GenereStampa::Contatore, 16), db::Value(7), "0000000000000007"},
        {voce(GenereStampa::Contatore, 12), db::Value("0000000000000002"), "000000000002"},
        {voce(GenereStampa::DueCifre), db::Value("7"), "07"},
        {voce(GenereStampa::DueCifre), db::Value("123"), "23"},
        {voce(GenereStampa::DueCifre), db::Value("00"), ""},
        {voce(GenereStampa::DueCifre), db::Value(), ""},
        {voce(GenereStampa::Maschera6), db::Value(12.5), " 12,50"},
        {voce(GenereStampa::Maschera6), db::Value(1000), "1000,00"},
        {voce(GenereStampa::Maschera6), db::Value(0.004), ""},
        {voce(GenereStampa::Maschera), db::Value(0.5), "0,50"},
        {voce(GenereStampa::Maschera), db::Value(0), ""},
        {voce(GenereStampa::Conteggio9), db::Value("12"), "       12"},
        {voce(GenereStampa::Conteggio9), db::Value("0"), ""},
        {voce(GenereStampa::Conteggio9), db::Value(), ""},
        {voce(GenereStampa::TestoNonNumeroZero), db::Value("00000"), ""},
        {voce(GenereStampa::TestoNonNumeroZero), db::Value("A1234"), "A1234"},
        {voce(GenereStampa::ImportoVal, 14), db::Value(0.5), ""},
    };
    for (const auto &c : casi) {
        StatoStampa s;
        // ImportoVal runs with decimals on, where CALCIMPORTI would write 0.5 as 0,50. The empty
        // text expected for it therefore comes from the kind itself, not from whole-unit rounding.
        s.SW_TRONCATO = c.voce.genere == GenereStampa::ImportoVal ? 1 : 0;
        EXPECT_EQ(testoVoce(c.voce, c.valore, s), QString::fromLatin1(c.atteso))
            << "genere " << int(c.voce.genere) << " valore " << c.valore.toText();
    }
}

// A null is an error for Importo and Maschera, whereas the table above expects an empty text for a
// null Numero, DueCifre or Conteggio9. The last argument set to true relaxes this for nulls and
// blanks, not for text that cannot be read.
TEST(Generi, NumeriEImportiMancantiSonoErrori)
{
    StatoStampa s;
    EXPECT_THROW(testoVoce(voce(GenereStampa::Importo, 14), db::Value(), s), ErroreValore);
    EXPECT_THROW(testoVoce(voce(GenereStampa::NumeroConvertito), db::Value("abc"), s), ErroreValore);
    EXPECT_THROW(testoVoce(voce(GenereStampa::Maschera), db::Value(), s), ErroreValore);
    // The summary section's texts: blank counts as zero, "12.5" does not read.
    EXPECT_EQ(testoVoce(voce(GenereStampa::Importo, 12), db::Value("  "), s, true), QString(12, QLatin1Char(' ')));
    EXPECT_EQ(testoVoce(voce(GenereStampa::Importo, 12), db::Value(), s, true), QString(12, QLatin1Char(' ')));
    EXPECT_THROW(testoVoce(voce(GenereStampa::Importo, 12), db::Value("12.5"), s, true), ErroreValore);
}

} // namespace
