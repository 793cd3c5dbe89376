// The codes of the authority's tables every door checks: the template's
// tables, a code of each, codes out of them, and "no code".
#include "shared/tabellecodici.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::db::Value;

namespace {

// One value offered to one field; ammesso is the expected answer, true when the value must pass.
struct Caso {
    const char *tabella;
    const char *campo;
    Value valore;
    bool ammesso;
};

TEST(TabelleCodici, OgniCampoControllatoSullaSuaTabella)
{
    test::ArchivioDiProva a;
    // Declared after the archive whose database it uses, so it is destroyed first. The same object
    // serves all the cases, so later ones also check tables already read.
    CodiciDelleTabelle codici(a.db());
    // Blanks and case do not count, so " mi " passes as MI. An empty string and a null value both
    // mean no code. Numeric codes are compared by value: "05", "5" and the number 5 are the same
    // code, and zero passes as "00" or "000". Letters mixed with digits, as in "1A", are refused
    // and not read as 1.
    const Caso casi[] = {
        {"PERCPARCELLE", "APARC_6", Value(QStringLiteral("MI")), true},
        {"PERCPARCELLE", "APARC_6", Value(QStringLiteral(" mi ")), true},
        {"PERCPARCELLE", "APARC_6", Value(QStringLiteral("ZZ")), false},
        {"PERCPARCELLE", "APARC_6", Value(QStringLiteral("")), true},
        {"PERCPARCELLE", "APARC_6", Value(), true},
        {"PERCETTORI", "PERC_6", Value(QStringLiteral("ZZ")), false},
        {"PERCETTORI", "PERC_9", Value(QStringLiteral("RM")), true},
        {"FRONTESPIZIO", "FR_12", Value(QStringLiteral("ZZ")), false},
        {"FRONTESPIZIO", "FR_39", Value(QStringLiteral("X")), false},
        {"ANAFORNMAGNETICO", "FORN_7", Value(QStringLiteral("ZZ")), false},
        {"ANAGSOSTITUTI", "ASOST_8", Value(QStringLiteral("ZZ")), false},
        {"PERCPARCELLE", "APARC_9", Value(QStringLiteral("05")), true},
        {"PERCPARCELLE", "APARC_9", Value(QStringLiteral("5")), true},
        {"PERCPARCELLE", "APARC_9", Value(5), true},
        {"PERCPARCELLE", "APARC_9", Value(QStringLiteral("00")), true},
        {"PERCPARCELLE", "APARC_9", Value(QStringLiteral("99")), false},
        {"PERCPARCELLE", "APARC_9", Value(QStringLiteral("1A")), false},
        {"QUADROST", "ST_13", Value(QStringLiteral("99")), false},
        {"QUADROST", "ST_13", Value(QStringLiteral("21")), true},
        {"PERCPARCELLE", "APARC_14", Value(QStringLiteral("998")), false},
        {"PERCPARCELLE", "APARC_14", Value(QStringLiteral("000")), true},
        {"PERCPARCELLE", "APARC_14", Value(QStringLiteral("1A2")), false},
        {"FRONTESPIZIO", "FR_26", Value(QStringLiteral("9")), false},
        {"FRONTESPIZIO", "FR_26", Value(QStringLiteral("1")), true},
        {"FRONTESPIZIO", "FR_27", Value(QStringLiteral("1")), true},
        {"FRONTESPIZIO", "FR_27", Value(QStringLiteral("99")), false},
        {"FRONTESPIZIO", "FR_28", Value(QStringLiteral("9")), false},
        {"FRONTESPIZIO", "FR_28", Value(QStringLiteral("0")), true},
        // A field of no table passes whatever it holds.
        {"PERCETTORI", "PERC_1", Value(QStringLiteral("ZZ")), true},
        // Boxes whose list only helps the typing: their screens store any
        // code typed, so no door holds them to the table.
        {"PERCETTORI", "PERC_7", Value(QStringLiteral("ZZ")), true},
        {"PERCETTORI", "PERC_10", Value(QStringLiteral("Z999")), true},
        {"QUADROLDIP1", "LDIP1_38", Value(QStringLiteral("7")), true},
        {"QUADROLDIP3", "LDIP3_4", Value(QStringLiteral("ZZ")), true},
        {"QUADROLDIP3", "LDIP3_122", Value(QStringLiteral("Z999")), true},
        {"QUADROLDIP4", "LDIP4_11", Value(QStringLiteral("99")), true},
        {"QUADROLDIP4", "LDIP4_15", Value(QStringLiteral("99")), true},
        {"QUADROLDIP4", "LDIP4_19", Value(QStringLiteral("Z999")), true},
        {"QUADROLDIP4", "LDIP4_23", Value(QStringLiteral("Z999")), true},
    };
    for (const Caso &c : casi) {
        // codiceErrato gives back the reason for a refusal, or nothing when the value passes.
        const auto motivo = codici.codiceErrato(QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo), c.valore);
        // The optional is empty for a good code, hence the negation before comparing with ammesso.
        EXPECT_EQ(!motivo.has_value(), c.ammesso) << c.tabella << " " << c.campo << " " << qPrintable(c.valore.toText());
        // The field named alone gives the same.
        EXPECT_EQ(codici.codiceErrato(QString::fromLatin1(c.campo), c.valore), motivo) << c.campo;
    }
}

TEST(TabelleCodici, UnaStatoEsteroDellaTabella)
{
    test::ArchivioDiProva a;
    // Takes a code from the table itself, so the test does not depend on which countries the
    // template lists.
    const QString stato = a.db().scalar(QStringLiteral("SELECT MIN(cod_tmsg) FROM TABMIN_SG")).toText();
    CodiciDelleTabelle codici(a.db());
    EXPECT_TRUE(codici.ammesso(TabellaCodici::StatiEsteri, stato));
    // The reason is text that continues a sentence about the field, so its exact wording is part
    // of what is checked.
    EXPECT_EQ(codici.codiceErrato(QStringLiteral("APARC_14"), Value(QStringLiteral("998"))),
              QStringLiteral("non e' un codice stato estero della tabella"));
}

TEST(TabelleCodici, OgniTabellaLettaUnaVoltaSola)
{
    test::ArchivioDiProva a;
    CodiciDelleTabelle codici(a.db());
    // This first question is what loads the provinces. Without it the row added below would be
    // read along with the others and the next check would fail.
    EXPECT_FALSE(codici.ammesso(TabellaCodici::Province, QStringLiteral("ZZ")));
    // A row added after the first read is not seen: the table is kept.
    a.aggiungi(QStringLiteral("TABMIN_PROV"), {{"CODprov", Value(QStringLiteral("ZZ"))}});
    // A refusal can therefore be out of date: whoever adds codes to a table has to build a new
    // CodiciDelleTabelle to have them accepted.
    EXPECT_FALSE(codici.ammesso(TabellaCodici::Province, QStringLiteral("ZZ")));
    // A new object reads the table again and finds the row, which proves that the row was stored
    // and that what is kept belongs to the single object, not to the whole program.
    EXPECT_TRUE(CodiciDelleTabelle(a.db()).ammesso(TabellaCodici::Province, QStringLiteral("ZZ")));
}

} // namespace
