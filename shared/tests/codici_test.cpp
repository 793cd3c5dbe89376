// Lines of the code pick lists and the code a chosen line gives.
#include "shared/codici.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(Codici, DescrizioniLunghe)
{
    const QString d40(40, QLatin1Char('A'));
    struct Caso {
        const char *nome;
        QString descrizione;
        FormatoRighe formato;
        QStringList righe;
    };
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
    const Caso casi[] = {{0, "1"}, {1, "1"}, {2, "2"}, {3, "2"}, {4, "11"}, {-1, ""}, {5, ""}};
    for (const auto &c : casi)
        EXPECT_EQ(codiceDaRiga(carica, c.riga, 2), QString::fromUtf8(c.codice)) << c.riga;

    const QStringList sa = {QStringLiteral("1 Soggetto in normale attività"), QStringLiteral("  continua")};
    EXPECT_EQ(codiceDaRiga(sa, 1, 1), QStringLiteral("1"));
    EXPECT_EQ(codiceDaRiga({QStringLiteral("  solo continuazione")}, 0, 2), QString());
}
