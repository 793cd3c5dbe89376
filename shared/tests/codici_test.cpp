// Lines of the code pick lists and the code a chosen line gives.
#include "shared/codici.h"

#include <gtest/gtest.h>

using namespace kv;

// Each case lays out one entry with code "4" and compares the whole list, so an extra or missing
// line fails as much as a wrong text. An empty format cuts the description every 40 characters,
// trims the pieces and indents continuations by two blanks; the SB format indents by three and
// leaves the pieces untrimmed.
TEST(Codici, DescrizioniLunghe)
{
    const QString d40(40, QLatin1Char('A'));
    struct Caso {
        const char *nome;
        QString descrizione;
        FormatoRighe formato;
        QStringList righe;
    };
    // The cut counts characters and ignores words. "Periodo d'imposta in cui ha avuto inizio" is
    // exactly 40 long, so the next piece starts with a blank, which the default format drops.
    // Blanks after the 80th character give no third line. In the last SB case the 81 characters
    // split 40, 40 and 1: the second piece keeps its leading blank, hence four blanks before the
    // C's, and the D gets a line of its own.
    const Caso casi[] = {
        {"corta rifilata", QStringLiteral("  Soggetto estinto  "), {}, {QStringLiteral("4 Soggetto estinto")}},
        {"esattamente 40", d40, {}, {QStringLiteral("4 ") + d40}},
        {"41", d40 + QStringLiteral("B"), {}, {QStringLiteral("4 ") + d40, QStringLiteral("  B")}},
        {"80", d40 + d40, {}, {QStringLiteral("4 ") + d40, QStringLiteral("  ") + d40}},
        {"80 e blanchi", d40 + d40 + QStringLiteral("   "), {}, {QStringLiteral("4 ") + d40, QStringLiteral("  ") + d40}},
        {"pezzi rifilati", QStringLiteral("Periodo d'imposta in cui ha avuto inizio la liquidazione"),
         {},
         {QStringLiteral("4 Periodo d'imposta in cui ha avuto inizio"), QStringLiteral("  la liquidazione")}},
        {"tabella SB: pezzi interi non rifilati",
         QStringLiteral("Società cooperative e loro consorzi iscritti nei registri prefettizi e nello"),
         {40, QStringLiteral("   "), false},
         {QStringLiteral("4 Società cooperative e loro consorzi iscr"),
          QStringLiteral("   itti nei registri prefettizi e nello")}},
        {"tabella SB: secondo pezzo intero", d40 + QStringLiteral(" ") + QString(39, QLatin1Char('C')) + QStringLiteral("D"),
         {40, QStringLiteral("   "), false},
         {QStringLiteral("4 ") + d40, QStringLiteral("    ") + QString(39, QLatin1Char('C')), QStringLiteral("   D")}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(righeCodici({{QStringLiteral("4"), c.descrizione}}, c.formato), c.righe) << c.nome;
    EXPECT_TRUE(righeCodici({}).isEmpty());
}

// The code is read from the first characters of the chosen line and trimmed; where they are blank,
// the search goes up to the entry the line continues.
TEST(Codici, CodiceDellaRiga)
{
    const QStringList carica = {
        QStringLiteral(" 1 Se rappresentante  legale , negoziale  o "),
        QStringLiteral("   di fatto, socio amministratore"),
        QStringLiteral(" 2 Se rappresentante di minore, inabilitato "),
        QStringLiteral("   favore di nascituro non ancora concepito "),
        QStringLiteral("11 Se amministratore di condominio"),
    };
    struct Caso {
        int riga;
        const char *codice;
    };
    // Row 3 has two blanks where its code would be, so it takes " 2" from row 2 and gives "2".
    // Rows -1 and 5 lie just outside the five lines and give an empty code.
    const Caso casi[] = {{0, "1"}, {1, "1"}, {2, "2"}, {3, "2"}, {4, "11"}, {-1, ""}, {5, ""}};
    for (const auto &c : casi)
        EXPECT_EQ(codiceDaRiga(carica, c.riga, 2), QString::fromUtf8(c.codice)) << c.riga;

    const QStringList sa = {QStringLiteral("1 Soggetto in normale attività"), QStringLiteral("  continua")};
    EXPECT_EQ(codiceDaRiga(sa, 1, 1), QStringLiteral("1"));
    // A continuation with no entry above it gives an empty code.
    EXPECT_EQ(codiceDaRiga({QStringLiteral("  solo continuazione")}, 0, 2), QString());
}

TEST(Codici, CodiceDallaFineOdaCaratteriDati)
{
    // Municipalities end with their four-character code, foreign states
    // with three after a description padded to 40, the deceased payees
    // carry their fiscal code in characters 5 to 20.
    const QStringList comuni = {QStringLiteral("ABANO TERME PD A001"), QStringLiteral("ROMA RM H501")};
    EXPECT_EQ(codiceDaRiga(comuni, 1, PosizioneCodice::fine(4)), QStringLiteral("H501"));
    const QStringList stati = {QStringLiteral("REPUBBLICA FEDERALE DI GERMANIA E TERRIT 094"),
                               QStringLiteral("FRANCIA                                  029")};
    // The first description fills its 40 characters and the second is padded with blanks; counting
    // from the end finds the code in both.
    EXPECT_EQ(codiceDaRiga(stati, 0, PosizioneCodice::fine(3, 3)), QStringLiteral("094"));
    EXPECT_EQ(codiceDaRiga(stati, 1, PosizioneCodice::fine(3, 3)), QStringLiteral("029"));
    const QStringList deceduti = {QStringLiteral("001 RSSMRA40A01H501Z ROSSI MARIO"),
                                  QStringLiteral("001 12345678903      DITTA SPA")};
    // Positions count from 1 and include both ends, so 5 to 20 spans 16 characters. An
    // eleven-digit code leaves five blanks in that span, which are trimmed.
    EXPECT_EQ(codiceDaRiga(deceduti, 0, PosizioneCodice::caratteri(5, 20)), QStringLiteral("RSSMRA40A01H501Z"));
    EXPECT_EQ(codiceDaRiga(deceduti, 1, PosizioneCodice::caratteri(5, 20)), QStringLiteral("12345678903"));
    // A continuation line still takes the code of the entry above it.
    const QStringList categorie = {QStringLiteral("A1 DESCRIZIONE LUNGA"), QStringLiteral("  CHE CONTINUA")};
    EXPECT_EQ(codiceDaRiga(categorie, 1, PosizioneCodice::inizio(2)), QStringLiteral("A1"));
    // Row 2 is one past the last of the two municipalities.
    EXPECT_EQ(codiceDaRiga(comuni, 2, PosizioneCodice::fine(4)), QString());
}
