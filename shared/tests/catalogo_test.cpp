// The field catalogue: stored forms box <-> archive, cleared values, key
// rules, and the generic load and store loops.
#include "shared/catalogo.h"
#include "shared/numbers.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

Campo di(Forma forma, int larghezza = 0)
{
    return campo(1, QStringLiteral("F_1"), forma, larghezza, 1, QStringLiteral("Campo"));
}

struct CasoArchivio {
    const char *nome;
    Forma forma;
    int larghezza;
    db::Value memorizzato;
    const char *testo;
};

} // namespace

TEST(Catalogo, DaArchivio)
{
    const CasoArchivio casi[] = {
        {"data", Forma::Data, 10, "20030515", "15/05/2003"},
        {"data vuota", Forma::Data, 10, "", "00/00/0000"},
        {"data nulla", Forma::Data, 10, db::Value(), "00/00/0000"},
        {"data zero", Forma::Data, 10, "00000000", "00/00/0000"},
        {"mese", Forma::MeseAnno, 7, "200301", "01/2003"},
        {"mese vuoto", Forma::MeseAnno, 7, "", "00/0000"},
        {"flag 1", Forma::Flag, 0, "1", "1"},
        {"flag S", Forma::Flag, 0, "S", "0"},
        {"flag vuoto", Forma::Flag, 0, "", "0"},
        {"zeri come stanno", Forma::Zeri, 12, "000006123456", "000006123456"},
        {"testo non rifilato", Forma::Testo, 20, " ROSSI ", " ROSSI "},
        {"conteggio numerico", Forma::Conteggio, 8, 12, "12"},
        {"testo nullo", Forma::Testo, 20, db::Value(), ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(daArchivio(di(c.forma, c.larghezza), c.memorizzato), QString::fromUtf8(c.testo)) << c.nome;
}

TEST(Catalogo, PerArchivio)
{
    struct Caso {
        const char *nome;
        Forma forma;
        int larghezza;
        const char *testo;
        const char *memorizzato;
    };
    const Caso casi[] = {
        {"telefono", Forma::Zeri, 12, "    06123456", "000006123456"},
        {"telefono vuoto", Forma::Zeri, 12, "", "000000000000"},
        {"cap", Forma::Zeri, 5, "186", "00186"},
        {"protocollo a zero", Forma::Zeri, 17, "0", "00000000000000000"},
        {"piu' lungo della casella", Forma::Zeri, 3, "12345", "345"},
        {"conteggio vuoto", Forma::Conteggio, 8, "", "0"},
        {"conteggio bianco", Forma::Conteggio, 8, "        ", "0"},
        {"conteggio segno", Forma::Conteggio, 8, "+", "0"},
        {"conteggio 12", Forma::Conteggio, 8, "      12", "12"},
        {"conteggio con lettere", Forma::Conteggio, 8, "12A", "0"},
        {"data", Forma::Data, 10, "15/05/2003", "20030515"},
        {"data maschera", Forma::Data, 10, "00/00/0000", "00000000"},
        {"data vuota", Forma::Data, 10, "", "00000000"},
        {"mese", Forma::MeseAnno, 7, "05/2003", "200305"},
        {"mese maschera", Forma::MeseAnno, 7, "00/0000", "000000"},
        {"flag spuntato", Forma::Flag, 0, "1", "1"},
        {"flag non spuntato", Forma::Flag, 0, "0", "0"},
        {"testo come sta", Forma::Testo, 20, " A b ", " A b "},
        {"codice fiscale rifilato", Forma::CodiceFiscale, 16, " RSSMRA70A01H501S ", "RSSMRA70A01H501S"},
        {"chiave: partita IVA riempita", Forma::ChiaveFiscale, 16, " 12345678903", "12345678903     "},
        {"chiave: codice intero", Forma::ChiaveFiscale, 16, "RSSMRA70A01H501S", "RSSMRA70A01H501S"},
        {"chiave bianca resta vuota", Forma::ChiaveFiscale, 16, "   ", ""},
    };
    for (const auto &c : casi) {
        const db::Value v = perArchivio(di(c.forma, c.larghezza), QString::fromUtf8(c.testo));
        EXPECT_TRUE(v.isText()) << c.nome;
        EXPECT_EQ(v.toText(), QString::fromUtf8(c.memorizzato)) << c.nome;
    }
}

TEST(Catalogo, AndataERitornoDiUnaData)
{
    const Campo c = di(Forma::Data, 10);
    EXPECT_EQ(perArchivio(c, daArchivio(c, QStringLiteral("20030515"))).toText(), QStringLiteral("20030515"));
}

TEST(Catalogo, ValoriPuliti)
{
    struct Caso {
        Forma forma;
        const char *pulito;
    };
    const Caso casi[] = {{Forma::Zeri, "0"},         {Forma::Conteggio, "0"}, {Forma::Data, "00/00/0000"},
                         {Forma::MeseAnno, "00/0000"}, {Forma::Testo, ""},      {Forma::CodiceFiscale, ""},
                         {Forma::Flag, "0"}};
    for (const auto &c : casi)
        EXPECT_EQ(testoPulito(di(c.forma, 5)), QString::fromUtf8(c.pulito)) << int(c.forma);
}

TEST(Catalogo, TastiDellaForma)
{
    EXPECT_EQ(tastiDellaForma(Forma::Zeri), Tasti::Cifre);
    EXPECT_EQ(tastiDellaForma(Forma::Conteggio), Tasti::Cifre);
    EXPECT_EQ(tastiDellaForma(Forma::Data), Tasti::Data);
    EXPECT_EQ(tastiDellaForma(Forma::MeseAnno), Tasti::MeseAnno);
    EXPECT_EQ(tastiDellaForma(Forma::Testo), Tasti::Liberi);
    EXPECT_TRUE(caretAllInizio(di(Forma::Data, 10)));
    EXPECT_TRUE(caretAllInizio(di(Forma::MeseAnno, 7)));
    EXPECT_FALSE(caretAllInizio(di(Forma::Zeri, 5)));
}

TEST(Catalogo, TastiLiberiDiventanoMaiuscoli)
{
    PlainTextBox box(QString(), 20);
    const Campo c = di(Forma::Testo, 20);
    EXPECT_EQ(filtraTasto(c, box, 'a'), 'A');
    EXPECT_EQ(filtraTasto(c, box, 'Z'), 'Z');
    EXPECT_EQ(filtraTasto(c, box, '1'), '1');
    EXPECT_EQ(filtraTasto(c, box, 0xE0), 0xC0); // a grave
    EXPECT_EQ(filtraTasto(c, box, 8), 8);
}

TEST(Catalogo, TastiDelSesso)
{
    Campo c = di(Forma::Testo, 1);
    c.tasti = Tasti::Sesso;
    struct Caso {
        const char *prima;
        int tasto;
        int passa;
    };
    const Caso casi[] = {{"M", 'x', 0}, {"M", 'f', 'F'}, {"", 'M', 'M'}, {"F", ' ', ' '}, {"F", 8, 8}, {"", '1', 0}};
    for (const auto &k : casi) {
        PlainTextBox box(QString::fromUtf8(k.prima), 1);
        EXPECT_EQ(filtraTasto(c, box, k.tasto), k.passa) << k.prima << " " << k.tasto;
        // Every key empties the box first; one refused beeps.
        EXPECT_EQ(box.text(), QString()) << k.prima << " " << k.tasto;
        EXPECT_EQ(box.beeps(), k.passa ? 0 : 1) << k.prima << " " << k.tasto;
    }
}

TEST(Catalogo, TastiDelleCifre)
{
    Campo c = di(Forma::Zeri, 5);
    PlainTextBox box(QStringLiteral("0"), 5);
    box.insertKey(filtraTasto(c, box, 'a'));
    box.insertKey(filtraTasto(c, box, '1'));
    box.insertKey(filtraTasto(c, box, '8'));
    box.insertKey(filtraTasto(c, box, '6'));
    EXPECT_EQ(trimBlanks(box.text()), QStringLiteral("186"));
}

TEST(Catalogo, TastiDellaDataNonInserisconoIlTasto)
{
    const Campo c = di(Forma::Data, 10);
    PlainTextBox box(QStringLiteral("00/00/0000"), 10, 0);
    EXPECT_EQ(filtraTasto(c, box, '1'), 0);
    EXPECT_EQ(box.text(), QStringLiteral("1 /  /    "));
}

TEST(Catalogo, CaricaPulisceMemorizza)
{
    const Catalogo cat(QStringLiteral("T"),
                       {campo(1, QStringLiteral("T_1"), Forma::Testo, 10, 1, QStringLiteral("Uno")),
                        campo(2, QStringLiteral("T_2"), Forma::Data, 10, 1, QStringLiteral("Due")),
                        campo(5, QStringLiteral("T_5"), Forma::Flag, 0, 2, QStringLiteral("Cinque")),
                        campo(7, QStringLiteral("T_7"), Forma::Zeri, 3, 2, QStringLiteral("Sette"))});
    EXPECT_EQ(cat.numeri(), (std::vector<int>{1, 2, 5, 7}));
    EXPECT_EQ(cat.trova(3), nullptr);
    EXPECT_THROW(cat[3], std::out_of_range);
    EXPECT_EQ(cat[7].nome, QStringLiteral("T_7"));

    const TestiCampi pulito = cat.pulito();
    EXPECT_EQ(pulito, (TestiCampi{{1, ""}, {2, "00/00/0000"}, {5, "0"}, {7, "0"}}));

    std::map<QString, db::Value> riga{{"T_1", "ROSSI"}, {"T_2", "19700101"}, {"T_5", "1"}, {"T_7", "007"}};
    const TestiCampi caricato = cat.carica([&](const QString &f) { return riga[f]; });
    EXPECT_EQ(caricato, (TestiCampi{{1, "ROSSI"}, {2, "01/01/1970"}, {5, "1"}, {7, "007"}}));

    std::map<QString, db::Value> scritto;
    cat.memorizza({{1, "BIANCHI"}, {7, "5"}}, [&](const QString &f, const db::Value &v) { scritto[f] = v; });
    EXPECT_EQ(scritto.size(), 2u) << "boxes missing from the texts leave their fields alone";
    EXPECT_EQ(scritto["T_1"].toText(), QStringLiteral("BIANCHI"));
    EXPECT_EQ(scritto["T_7"].toText(), QStringLiteral("005"));
}

TEST(Catalogo, TestiDeiControlli)
{
    struct Caso {
        const char *testo;
        bool vuoto, zero, numero;
    };
    const Caso casi[] = {
        {"", true, true, false},           {"   ", true, true, false},
        {"00000", false, true, true},      {"00186", false, false, true},
        {"  186", false, false, true},     {"ABC", false, true, false},
        {"12345678903", false, false, true}, {"RSSMRA70A01H501S", false, true, false},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(vuoto(QString::fromUtf8(c.testo)), c.vuoto) << c.testo;
        EXPECT_EQ(valoreZero(QString::fromUtf8(c.testo)), c.zero) << c.testo;
        EXPECT_EQ(numerico(QString::fromUtf8(c.testo)), c.numero) << c.testo;
    }
}

TEST(Catalogo, TastiDiUnInsieme)
{
    const Campo c = campoCaratteri(11, QStringLiteral("PERC_11"), 1, QStringLiteral("Tipo percettore"),
                                   QStringLiteral("DdEeCcXx "));
    EXPECT_EQ(c.larghezza, 1);
    struct Caso {
        const char *prima;
        int tasto;
        int passa;
    };
    const Caso casi[] = {{"D", 'e', 'E'}, {"", 'X', 'X'}, {"C", 'A', 0}, {"E", ' ', ' '}, {"X", 8, 8}, {"", 'm', 0}};
    for (const auto &k : casi) {
        PlainTextBox box(QString::fromUtf8(k.prima), 1);
        EXPECT_EQ(filtraTasto(c, box, k.tasto), k.passa) << k.prima << " " << k.tasto;
        // Every key replaces the one character; one refused beeps.
        EXPECT_EQ(box.text(), QString()) << k.prima << " " << k.tasto;
        EXPECT_EQ(box.beeps(), k.passa ? 0 : 1) << k.prima << " " << k.tasto;
    }
}
