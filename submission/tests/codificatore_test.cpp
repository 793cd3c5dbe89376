// The record encoder: field writers, elements and long texts, the 75-element
// limit, headers, record B by positions, amounts, the store of finished
// records and the characters the file cannot hold.
#include "submission/codificatore.h"
#include "submission/scritturacomune.h"

#include "platform/win1252.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <tuple>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501S");
const QString CFP = QStringLiteral("BNCLGU80B02F205X");

// A stored record with its bytes read back as text.
struct RecordDiProva {
    QString codazi, cfd, campo, servizio;
    static RecordDiProva da(const RecordMemorizzato &r)
    {
        return {r.codazi, r.cfd, decodificaWin1252(r.campo), r.servizio};
    }
};

class DepositoLista : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &r) override { righe.push_back(RecordDiProva::da(r)); }
    std::vector<RecordDiProva> righe;
};

QString spazi(int n)
{
    return QString(n, QLatin1Char(' '));
}

class Codifica : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepara(stato);
        c.NUOVORECORDQUADRO();
    }
    // A declaration's record E of section ST, module 1.
    static void prepara(StatoInvio &s)
    {
        s.CodiceProduttore = QStringLiteral("12345678901");
        s.preparaDichiarazioni(1);
        s.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
        s.TipoRecord = QStringLiteral("E");
        s.QuadroCorrente = QStringLiteral("ST");
        s.NumeroModulo = 1;
    }

    // The elements of the record under construction (field code, value).
    std::vector<std::pair<QString, QString>> elementi(const QString &record) const
    {
        std::vector<std::pair<QString, QString>> e;
        const int fine = std::min(int(record.size()), kLunghezzaTesta + kMassimoElementi * kLunghezzaElemento);
        for (int p = kLunghezzaTesta; p + kLunghezzaElemento <= fine; p += kLunghezzaElemento) {
            const QString el = record.mid(p, kLunghezzaElemento);
            if (el.trimmed().isEmpty())
                break;
            e.emplace_back(el.left(8), el.mid(8));
        }
        return e;
    }
    std::vector<std::pair<QString, QString>> correnti() const { return elementi(c.RecordCorrente()); }
    // The current record holds the one element `codice` with the value
    // `valore` (its 16 positions), or none when `valore` is null.
    void unElemento(const QString &codice, const char *valore) const
    {
        const auto e = correnti();
        if (!valore) {
            EXPECT_TRUE(e.empty());
            return;
        }
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].first, codice);
        EXPECT_EQ(e[0].second, q(valore));
    }

    StatoInvio stato;
    DepositoLista deposito;
    Codificatore c{stato, deposito};
};

using Scrittore = void (Codificatore::*)(std::int64_t, const QString &, QString &);

struct CasoCampo {
    const char *nome;
    Scrittore scrittore;
    const char *valore;
    const char *atteso;      // the 16-character value, or nullptr when nothing is written
    const char *restituito;  // what valore holds afterwards
};

TEST_F(Codifica, OgniScrittoreDiCampoScriveOTaceSecondoIlSuoValore)
{
    const CasoCampo casi[] = {
        {"testo tra spazi", &Codificatore::CAMPOTESTO, "  abc  ", "ABC             ", "abc"},
        {"testo di spazi", &Codificatore::CAMPOTESTO, "   ", nullptr, "   "},
        {"testo di 16", &Codificatore::CAMPOTESTO, "abcdefghijklmnop", "ABCDEFGHIJKLMNOP", "abcdefghijklmnop"},
        {"testo accentato", &Codificatore::CAMPOTESTO, "perché ÿ ß µ", "PERCHÉ Ÿ ß µ    ", "perché ÿ ß µ"},
        {"testo fisso tagliato", &Codificatore::CAMPOTESTOFISSO, " abcdefghijklmnopqrs", "ABCDEFGHIJKLMNOP",
         "abcdefghijklmnop"},
        {"testo fisso vuoto", &Codificatore::CAMPOTESTOFISSO, "", nullptr, ""},
        {"testo fisso di 16", &Codificatore::CAMPOTESTOFISSO, "RSSMRA70A01H501S", "RSSMRA70A01H501S",
         "RSSMRA70A01H501S"},
        {"testo fisso di 16 tra spazi", &Codificatore::CAMPOTESTOFISSO, "  RSSMRA70A01H501S ", "RSSMRA70A01H501S",
         "RSSMRA70A01H501S"},
        {"testo fisso corto", &Codificatore::CAMPOTESTOFISSO, " abc ", "ABC             ", "abc             "},
        {"numero 0050", &Codificatore::CAMPONUMERO, "0050", "            0050", "            0050"},
        {"numero vuoto", &Codificatore::CAMPONUMERO, "  ", nullptr, "0"},
        {"zeri3 0123", &Codificatore::CAMPOZERI3, "0123", "             123", "             123"},
        {"zeri3 7", &Codificatore::CAMPOZERI3, "7", "             007", "             007"},
        {"zeri2 5", &Codificatore::CAMPOZERI2, " 5 ", "              05", "              05"},
        {"zeri10 123", &Codificatore::CAMPOZERI10, "123", "      0000000123", "      0000000123"},
        {"positivo 5 con spazi", &Codificatore::CAMPOPOSITIVO, "  5 ", "               5", "               5"},
        {"positivo 0,00", &Codificatore::CAMPOPOSITIVO, "0,00", nullptr, "0,00"},
        {"positivo 1234,57", &Codificatore::CAMPOPOSITIVO, "    1234,57", "         1234,57", "         1234,57"},
        {"non zero -5", &Codificatore::CAMPONONZERO, "-5", "              -5", "              -5"},
        {"non zero vuoto", &Codificatore::CAMPONONZERO, "", nullptr, "0"},
        {"importo 1234,5", &Codificatore::CAMPOIMPORTO, "1234,5", "         1234,50", "         1234,50"},
        {"importo 0", &Codificatore::CAMPOIMPORTO, "0", nullptr, "0"},
    };
    for (const CasoCampo &caso : casi) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        stato.ImportoFormattato = QStringLiteral("x");
        QString valore = q(caso.valore);
        (c.*caso.scrittore)(2, QStringLiteral("5"), valore);
        unElemento(QStringLiteral("ST002005"), caso.atteso);
        EXPECT_EQ(valore, q(caso.restituito));
    }
}

// The writers of digit fields write a text of digits exactly when it is
// not zero, and refuse any other text (error 13): a number is never read
// as the digits it begins with.
TEST_F(Codifica, ICampiDiCifreScrivonoSoloCifre)
{
    const char caratteri[] = " \t\n+-.,00012349AE";
    std::mt19937 rng(2003);
    int scritti = 0, rifiutati = 0;
    for (int giro = 0; giro < 4000; ++giro) {
        QString testo;
        const int n = int(rng() % 9);
        for (int i = 0; i < n; ++i)
            testo += QLatin1Char(caratteri[rng() % (sizeof caratteri - 1)]);
        const QString t = trimBlanks(testo);
        bool cifre = !t.isEmpty(), zero = true;
        for (QChar ch : t) {
            cifre = cifre && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            zero = zero && ch == QLatin1Char('0');
        }
        // Blanks only are no value; tabs and line feeds are no blanks.
        const bool vuoto = testo.count(QLatin1Char(' ')) == testo.size();
        for (Scrittore s : {&Codificatore::CAMPONUMERO, &Codificatore::CAMPOZERI10}) {
            c.NUOVORECORDQUADRO();
            QString valore = testo;
            try {
                (c.*s)(1, QStringLiteral("1"), valore);
                ASSERT_TRUE(vuoto || cifre) << giro << " [" << qPrintable(testo) << "]";
                ASSERT_EQ(!correnti().empty(), !vuoto && !zero) << giro << " [" << qPrintable(testo) << "]";
                scritti += !correnti().empty();
            } catch (const ErroreCodifica &e) {
                ASSERT_FALSE(vuoto || cifre) << giro << " [" << qPrintable(testo) << "]";
                EXPECT_EQ(e.numero(), ErrTipoNonCorrispondente);
                EXPECT_EQ(e.campo(), QStringLiteral("ST001001"));
                ++rifiutati;
            }
        }
    }
    EXPECT_GT(scritti, 50);
    EXPECT_GT(rifiutati, 1000);
}

// Values of the wrong kind are refused, never written in part or left out.
TEST_F(Codifica, ValoriDiAltroTipoRifiutati)
{
    const struct {
        const char *nome;
        Scrittore scrittore;
        const char *valore;
        int errore;
    } casi[] = {
        {"numero 0,50", &Codificatore::CAMPONUMERO, "0,50", ErrTipoNonCorrispondente},
        {"numero 12,5", &Codificatore::CAMPONUMERO, "12,5", ErrTipoNonCorrispondente},
        {"numero 7A", &Codificatore::CAMPONUMERO, "7A", ErrTipoNonCorrispondente},
        {"numero AB", &Codificatore::CAMPONUMERO, "AB", ErrTipoNonCorrispondente},
        {"numero 1A345", &Codificatore::CAMPONUMERO, "1A345", ErrTipoNonCorrispondente},
        {"zeri2 1A", &Codificatore::CAMPOZERI2, "1A", ErrTipoNonCorrispondente},
        {"zeri3 1A2", &Codificatore::CAMPOZERI3, "1A2", ErrTipoNonCorrispondente},
        {"zeri10 1A345", &Codificatore::CAMPOZERI10, "1A345", ErrTipoNonCorrispondente},
        {"zeri2 9Z", &Codificatore::CAMPOZERI2, "9Z", ErrTipoNonCorrispondente},
        {"anno 2OO2", &Codificatore::CAMPOANNO, "2OO2", ErrValoreNonAmmesso},
        {"data 0A012002", &Codificatore::CAMPODATA, "0A012002", ErrTipoNonCorrispondente},
        {"positivo -5", &Codificatore::CAMPOPOSITIVO, "-5", ErrValoreNonAmmesso},
        {"positivo -500 dopo spazi", &Codificatore::CAMPOPOSITIVO, "   -500", ErrValoreNonAmmesso},
        {"positivo 1A", &Codificatore::CAMPOPOSITIVO, "1A", ErrTipoNonCorrispondente},
        {"non zero 1A", &Codificatore::CAMPONONZERO, "1A", ErrTipoNonCorrispondente},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        QString valore = q(caso.valore);
        try {
            (c.*caso.scrittore)(2, QStringLiteral("5"), valore);
            ADD_FAILURE() << "scritto: " << qPrintable(c.RecordCorrente().mid(89));
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), caso.errore);
            EXPECT_EQ(e.campo(), QStringLiteral("ST002005"));
            if (caso.errore == ErrValoreNonAmmesso) {
                EXPECT_TRUE(e.descrizione().contains(trimBlanks(q(caso.valore)))) << qPrintable(e.descrizione());
            }
        }
        EXPECT_TRUE(correnti().empty());
    }
}

// The writers that read the whole text as a number write by its value:
// above zero, or not zero; a text that is no number is error 13.
TEST_F(Codifica, PositivoENonZeroScrivonoSecondoIlValoreDelTesto)
{
    const char caratteri[] = "  -,.00159";
    std::mt19937 rng(1898);
    int scritti = 0, errori = 0;
    for (int giro = 0; giro < 4000; ++giro) {
        QString testo;
        const int n = int(rng() % 11);
        for (int i = 0; i < n; ++i)
            testo += QLatin1Char(caratteri[rng() % (sizeof caratteri - 1)]);
        const std::optional<double> numero = italianNumber(testo.trimmed().isEmpty() ? QStringLiteral("0") : testo);
        const struct {
            Scrittore scrittore;
            bool atteso;
            bool negativoRifiutato;
        } casi[] = {{&Codificatore::CAMPOPOSITIVO, numero && *numero > 0, true},
                    {&Codificatore::CAMPONONZERO, numero && *numero != 0, false}};
        for (const auto &caso : casi) {
            c.NUOVORECORDQUADRO();
            QString valore = testo;
            // A negative value where only positive ones go is refused, not left out.
            const bool negativo = numero && *numero < 0 && caso.negativoRifiutato;
            try {
                (c.*caso.scrittore)(1, QStringLiteral("1"), valore);
                ASSERT_TRUE(numero) << giro << " [" << qPrintable(testo) << "]";
                ASSERT_FALSE(negativo) << giro << " [" << qPrintable(testo) << "]";
                ASSERT_EQ(!correnti().empty(), caso.atteso) << giro << " [" << qPrintable(testo) << "]";
                if (caso.atteso) {
                    EXPECT_EQ(correnti()[0].second, rightAligned(trimBlanks(testo), 16));
                }
                scritti += caso.atteso;
            } catch (const ErroreCodifica &e) {
                ASSERT_TRUE(!numero || negativo) << giro << " [" << qPrintable(testo) << "]";
                EXPECT_EQ(e.numero(), negativo ? ErrValoreNonAmmesso : ErrTipoNonCorrispondente);
                ++errori;
            }
        }
    }
    EXPECT_GT(scritti, 500);
    EXPECT_GT(errori, 500);
}

TEST_F(Codifica, PositivoENonZeroSenzaScritturaSvuotanoLImportoFormattato)
{
    for (Scrittore s : {&Codificatore::CAMPOPOSITIVO, &Codificatore::CAMPONONZERO}) {
        stato.ImportoFormattato = QStringLiteral("   0");
        QString zero = QStringLiteral("0");
        (c.*s)(1, QStringLiteral("1"), zero);
        EXPECT_TRUE(stato.ImportoFormattato.isEmpty());
    }
}

TEST_F(Codifica, UnTestoCheNonEUnNumeroEErrore13)
{
    for (Scrittore s : {&Codificatore::CAMPOPOSITIVO, &Codificatore::CAMPONONZERO, &Codificatore::CAMPOIMPORTO}) {
        QString valore = QStringLiteral("abc");
        try {
            (c.*s)(3, QStringLiteral("4"), valore);
            ADD_FAILURE() << "nessun errore";
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), 13);
            EXPECT_EQ(e.descrizione(), QStringLiteral("Tipo non corrispondente"));
            EXPECT_EQ(e.campo(), QStringLiteral("ST003004"));
        }
    }
    EXPECT_TRUE(correnti().empty());
}

TEST_F(Codifica, UnNumeroPiuLargoDelCampoFermaLaGenerazioneInveceDiPerdereCifre)
{
    QString valore = QStringLiteral("12345678901234567");
    EXPECT_THROW(c.CAMPONUMERO(1, QStringLiteral("1"), valore), ErroreCodifica);
    QString importo = QStringLiteral("123456789012345,12");
    EXPECT_THROW(c.CAMPOPOSITIVO(1, QStringLiteral("1"), importo), ErroreCodifica);
    EXPECT_TRUE(correnti().empty());
}

// A code wider than its zero-filled element stops the run naming the
// element, instead of going out as another code ("200" as "00").
TEST_F(Codifica, UnCodicePiuLargoDellElementoFermaLaGenerazione)
{
    const struct {
        Scrittore scrittore;
        const char *valore;
        const char *elemento;
    } casi[] = {
        {&Codificatore::CAMPOZERI2, "200", "ST002005"},
        {&Codificatore::CAMPOZERI2, " 123 ", "ST002005"},
        {&Codificatore::CAMPOZERI3, "1234", "ST002005"},
        {&Codificatore::CAMPOZERI5, "100000", "ST002005"},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.valore);
        SetUp();
        QString valore = q(caso.valore);
        try {
            (c.*caso.scrittore)(2, QStringLiteral("5"), valore);
            ADD_FAILURE() << "nessun errore";
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), ErrValoreTroppoLungo);
            EXPECT_EQ(e.campo(), q(caso.elemento));
        }
        EXPECT_TRUE(correnti().empty());
    }
}

struct CasoTestoLungo {
    const char *nome;
    const char *testo;
    std::vector<const char *> valori;
};

TEST_F(Codifica, UnTestoLungoProsegueInElementiConIlPiu)
{
    const CasoTestoLungo casi[] = {
        {"17 caratteri", "abcdefghijklmnopq", {"ABCDEFGHIJKLMNOP", "+Q              "}},
        {"40 caratteri", "abcdefghijklmnopqrstuvwxyz0123456789ABCD",
         {"ABCDEFGHIJKLMNOP", "+QRSTUVWXYZ01234", "+56789ABCD      "}},
        {"comune", "SAN GIOVANNI IN PERSICETO", {"SAN GIOVANNI IN ", "+PERSICETO      "}},
        {"spazi interni tenuti", "abcdefghijklmno   pq", {"ABCDEFGHIJKLMNO ", "+  PQ           "}},
    };
    for (const CasoTestoLungo &caso : casi) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        QString valore = q(caso.testo);
        c.CAMPOTESTO(1, QStringLiteral("12"), valore);
        const auto e = correnti();
        ASSERT_EQ(e.size(), caso.valori.size());
        for (size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].first, QStringLiteral("ST001012"));
            EXPECT_EQ(e[i].second, q(caso.valori[i]));
        }
        EXPECT_EQ(valore, q(caso.testo));
    }
}

TEST_F(Codifica, UnTestoCheIniziaConIlPiuEErrore)
{
    QString valore = QStringLiteral("  +39 0511234");
    try {
        c.CAMPOTESTO(1, QStringLiteral("3"), valore);
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreCodifica &e) {
        EXPECT_EQ(e.campo(), QStringLiteral("ST001003"));
    }
    EXPECT_TRUE(correnti().empty());
}

TEST_F(Codifica, CaratteriFuoriDallaCodificaOControlloSonoErroriCheNominanoIlCampo)
{
    for (const char *testo : {"Łódź", "riga\tdue", "euro €\x7f"}) {
        SCOPED_TRACE(testo);
        QString valore = q(testo);
        try {
            c.CAMPOTESTO(4, QStringLiteral("A69"), valore);
            ADD_FAILURE() << "nessun errore";
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), ErrCarattereNonAmmesso);
            EXPECT_EQ(e.campo(), QStringLiteral("ST004A69"));
        }
    }
    // The euro sign alone is a character of the page.
    QString euro = q("€ 5");
    c.CAMPOTESTO(4, QStringLiteral("1"), euro);
    EXPECT_EQ(correnti().at(0).second, q("€ 5             "));
}

TEST_F(Codifica, IlSettantacinquesimoElementoLasciaApertoIlRecordIlSettantaseiesimoLoChiude)
{
    const QString testa = c.RecordCorrente();
    for (int i = 1; i <= 75; ++i) {
        QString v = QString::number(i);
        c.CAMPONUMERO(i, QStringLiteral("1"), v);
    }
    EXPECT_TRUE(deposito.righe.empty());
    QString v = QStringLiteral("76");
    c.CAMPONUMERO(76, QStringLiteral("1"), v);
    ASSERT_EQ(deposito.righe.size(), 1u);
    const QString r = deposito.righe[0].campo;
    ASSERT_EQ(r.size(), kLunghezzaRecord);
    EXPECT_EQ(r.left(kLunghezzaTesta), testa);
    EXPECT_EQ(r.mid(90 + 74 * 24 - 1, 24), QStringLiteral("ST075001              75"));
    EXPECT_EQ(r.mid(1889, 8), spazi(8));
    EXPECT_EQ(r.at(1897), QLatin1Char('A'));
    // The 76th opens the next record under the same head.
    EXPECT_EQ(c.RecordCorrente().left(kLunghezzaTesta), testa);
    EXPECT_EQ(correnti().size(), 1u);
}

// A copy of the record under construction keeps what it held, and its end,
// while the record grows, whichever writer adds the element.
TEST_F(Codifica, UnaCopiaDelRecordNonCambiaQuandoIlRecordCresce)
{
    const std::vector<std::pair<const char *, std::function<void()>>> scrittori = {
        {"numero", [&] { QString v = QStringLiteral("7"); c.CAMPONUMERO(1, QStringLiteral("1"), v); }},
        {"testo", [&] { QString v = QStringLiteral("ROSSI"); c.CAMPOTESTO(1, QStringLiteral("2"), v); }},
        {"testo lungo", [&] { QString v = QStringLiteral("ABCDEFGHIJKLMNOPQRS"); c.CAMPOTESTO(1, QStringLiteral("3"), v); }},
        {"testo dai byte", [&] { c.testoStampabile(1, QStringLiteral("4"), "ROSSI"); }},
        {"importo", [&] { c.scriviImportoIntero(1, QStringLiteral("5"), Money::fromDouble(12), 16, false); }},
        {"codice lungo", [&] { QString v = QStringLiteral("8"); c.CAMPONUMERO(1, QStringLiteral("1234"), v); }},
    };
    for (const auto &[nome, scrivi] : scrittori) {
        SCOPED_TRACE(nome);
        const QString copia = c.RecordCorrente();
        const QString prima(copia.constData(), copia.size());   // its own characters
        scrivi();
        EXPECT_EQ(copia, prima);
        EXPECT_EQ(copia.utf16()[copia.size()], u'\0');   // still ends where it ended
        EXPECT_GT(c.RecordCorrente().size(), prima.size());
        EXPECT_EQ(c.RecordCorrente().left(prima.size()), prima);
        EXPECT_EQ(c.RecordCorrente().utf16()[c.RecordCorrente().size()], u'\0');
    }
}

TEST_F(Codifica, UnTestoLungoIniziatoAlSettantacinquesimoElementoProsegueNelRecordSeguente)
{
    stato.NumeroModulo = 7;
    c.NUOVORECORDQUADRO();
    for (int i = 1; i <= 74; ++i) {
        QString v = QStringLiteral("1");
        c.CAMPONUMERO(i, QStringLiteral("1"), v);
    }
    QString testo = QStringLiteral("SAN GIOVANNI IN PERSICETO E DINTORNI");
    c.CAMPOTESTO(80, QStringLiteral("2"), testo);
    ASSERT_EQ(deposito.righe.size(), 1u);
    const auto chiuso = elementi(deposito.righe[0].campo);
    ASSERT_EQ(chiuso.size(), 75u);
    EXPECT_EQ(chiuso.back(), std::make_pair(QStringLiteral("ST080002"), QStringLiteral("SAN GIOVANNI IN ")));
    const auto aperto = correnti();
    ASSERT_EQ(aperto.size(), 2u);
    EXPECT_EQ(aperto[0].second, QStringLiteral("+PERSICETO E DIN"));
    EXPECT_EQ(aperto[1].second, QStringLiteral("+TORNI          "));
    // Same head, same module number.
    EXPECT_EQ(c.RecordCorrente().left(kLunghezzaTesta), deposito.righe[0].campo.left(kLunghezzaTesta));
    EXPECT_EQ(c.RecordCorrente().mid(17, 8), QStringLiteral("00000007"));
}

TEST_F(Codifica, LeTesteDeiRecordConESenzaPercipiente)
{
    stato.IndicatoreA = 1;
    stato.NumeroModulo = 12;
    c.NUOVORECORDQUADRO();
    const QString e = c.RecordCorrente();
    EXPECT_EQ(e, QStringLiteral("E") + CFD + QStringLiteral("00000012") + spazi(3) + QStringLiteral("A") + spazi(44) +
                     QStringLiteral("12345678901") + spazi(5));

    stato.TipoRecord = QStringLiteral("G");
    stato.IndicatoreA = 0;
    stato.PercipienteCorrente = QStringLiteral(" bnclgu80b02f205x ");
    c.NUOVORECORD();
    const QString g = c.RecordCorrente();
    ASSERT_EQ(g.size(), kLunghezzaTesta);
    EXPECT_EQ(g.mid(28, 1), QStringLiteral(" "));
    EXPECT_EQ(g.mid(29, 16), CFP);
    EXPECT_EQ(g.mid(45, 28), spazi(28));

    stato.SenzaPercipiente = 1;
    c.NUOVORECORD();
    EXPECT_EQ(c.RecordCorrente().mid(29, 16), spazi(16));
}

TEST_F(Codifica, LeTesteTaglianoICampiAllaLoroLarghezzaERifiutanoICaratteriFuoriCodifica)
{
    // Positions 18-25 keep the module's last eight digits; 74-89 the
    // producer's first eleven characters and five blanks.
    stato.NumeroModulo = 123456789;
    stato.CodiceProduttore = QStringLiteral("1234567890123");
    c.NUOVORECORDQUADRO();
    EXPECT_EQ(c.RecordCorrente().mid(17, 8), QStringLiteral("23456789"));
    EXPECT_EQ(c.RecordCorrente().mid(73, 16), QStringLiteral("12345678901") + spazi(5));
    stato.NumeroModulo = 7;
    stato.CodiceProduttore = QStringLiteral("123");
    c.NUOVORECORDQUADRO();
    EXPECT_EQ(c.RecordCorrente().mid(17, 8), QStringLiteral("00000007"));
    EXPECT_EQ(c.RecordCorrente().mid(73, 16), QStringLiteral("123") + spazi(13));

    // A payee's code the code page cannot hold: no header is made, the
    // record under construction stays as it was.
    QString testo = QStringLiteral("ABC");
    c.CAMPOTESTO(4, QStringLiteral("1"), testo);
    const QString prima = c.RecordCorrente();
    stato.TipoRecord = QStringLiteral("G");
    stato.PercipienteCorrente = q("ŁDZ");
    try {
        c.NUOVORECORD();
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreCodifica &e) {
        EXPECT_EQ(e.numero(), ErrCarattereNonAmmesso);
        EXPECT_EQ(e.campo(), QStringLiteral("testata del record G"));
    }
    EXPECT_EQ(c.RecordCorrente(), prima);
}

// An encoder that has formed many headers forms each as a new encoder
// forms it from the same state, or refuses it as that one refuses it: the
// kind, the declarant, the payee (or none), the producer, the module and
// mark A changed at random, among codes of a fiscal code's form and not.
TEST(TesteCasuali, OgniTestaComeQuellaDiUnCodificatoreNuovo)
{
    const QString tipi[] = {QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("E"), QStringLiteral("F")};
    const QString dichiaranti[] = {CFD, QStringLiteral("VRDLGU70A01H501X"), QStringLiteral("12345678901"),
                                   QStringLiteral("RSSMRA70A01"), QStringLiteral(" rssmra70a01h501s ")};
    const QString percipienti[] = {CFP, QStringLiteral(" bnclgu80b02f205x "), QStringLiteral("VRDLGU70A01H501X"),
                                   QStringLiteral("BNCLGU80-02F205X"), QString(), q("ŁDZLGU80B02F205X")};
    const QString produttori[] = {QStringLiteral("12345678901"), QStringLiteral("123"),
                                  QStringLiteral("1234567890123")};
    std::mt19937 caso(2003);
    const auto uno = [&caso](const auto &v) { return v[caso() % std::size(v)]; };
    StatoInvio stato;
    stato.CodiceProduttore = QStringLiteral("12345678901");
    stato.preparaDichiarazioni(1);
    stato.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
    stato.TipoRecord = QStringLiteral("E");
    DepositoLista deposito;
    Codificatore c{stato, deposito};
    int fatte = 0, rifiutate = 0;
    for (int k = 0; k < 600; ++k) {
        SCOPED_TRACE(k);
        // Mostly one change at a time, as a run makes them.
        switch (caso() % 6) {
        case 0: stato.TipoRecord = uno(tipi); break;
        case 1: stato.DichiaranteCorrente = uno(dichiaranti); break;
        case 2: stato.SenzaPercipiente = int(caso() % 2); break;
        case 3: stato.CodiceProduttore = uno(produttori); break;
        default: stato.PercipienteCorrente = uno(percipienti); break;
        }
        stato.NumeroModulo = int(caso() % 1'000'000'000);
        stato.IndicatoreA = int(caso() % 2);
        const bool conPercipiente = caso() % 2;
        StatoInvio copia = stato;
        DepositoLista altro;
        Codificatore nuovo{copia, altro};
        const auto inizia = [conPercipiente](Codificatore &x) -> std::optional<QString> {
            try {
                if (conPercipiente)
                    x.NUOVORECORD();
                else
                    x.NUOVORECORDQUADRO();
            } catch (const ErroreCodifica &e) {
                return QString::number(e.numero()) + QLatin1Char('|') + e.descrizione() + QLatin1Char('|') + e.campo();
            }
            return std::nullopt;
        };
        const std::optional<QString> atteso = inizia(nuovo);
        EXPECT_EQ(inizia(c), atteso);
        if (atteso) {
            ++rifiutate;
            continue;
        }
        ++fatte;
        EXPECT_EQ(c.RecordCorrente(), nuovo.RecordCorrente());
        EXPECT_EQ(c.lunghezzaRecordCorrente(), kLunghezzaTesta);
    }
    // Both outcomes met often.
    EXPECT_GT(fatte, 100);
    EXPECT_GT(rifiutate, 100);
}

TEST_F(Codifica, ChiudiRecordSenzaCampiNonMemorizzaNullaELasciaUnaTestaNuova)
{
    c.CHIUDIRECORD();
    EXPECT_TRUE(deposito.righe.empty());
    EXPECT_EQ(c.RecordCorrente().size(), kLunghezzaTesta);
    EXPECT_EQ(stato.NumRecordDichiarazione[0], 0);
}

TEST_F(Codifica, IRecordMemorizzatiContanoLaDichiarazioneESegnanoIQuadri)
{
    stato.preparaDichiarazioni(2);
    stato.iniziaDichiarazione(1, QStringLiteral("002"), CFD);
    for (const char *tipo : {"E", "F", "G", "H"}) {
        stato.TipoRecord = QString::fromLatin1(tipo);
        c.CHIUDIRECORD();
        QString v = QStringLiteral("x");
        c.CAMPOTESTO(1, QStringLiteral("1"), v);
        c.CHIUDIRECORD();
    }
    ASSERT_EQ(deposito.righe.size(), 4u);
    EXPECT_EQ(deposito.righe[0].servizio, QStringLiteral("00000000000000000001"));
    EXPECT_EQ(deposito.righe[3].servizio, QStringLiteral("00000000000000000004"));
    EXPECT_EQ(deposito.righe[3].codazi, QStringLiteral("002"));
    EXPECT_EQ(deposito.righe[3].campo.left(1), QStringLiteral("H"));
    EXPECT_EQ(stato.NumRecordDichiarazione, (std::vector<std::int64_t>{0, 4}));
    EXPECT_EQ(stato.QuadriDichiarazione[0], QStringLiteral("NNNNN"));
    EXPECT_EQ(stato.QuadriDichiarazione[1], QStringLiteral("NSSSS"));
    // A new declaration counts its rows from 1 again.
    stato.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
    QString v = QStringLiteral("y");
    c.CAMPOTESTO(1, QStringLiteral("1"), v);
    c.CHIUDIRECORD();
    EXPECT_EQ(deposito.righe.back().servizio, QString(19, QLatin1Char('0')) + QLatin1Char('1'));
}

// A deposit that keeps a copy of its own of every record, sharing nothing
// with the encoder, as the run's deposit does.
class DepositoCopie : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &r) override
    {
        RecordMemorizzato copia = r;
        copia.campo = QByteArray(r.campo.constData(), r.campo.size());
        copia.servizio = QString(r.servizio.constData(), r.servizio.size());
        righe.push_back(RecordDiProva::da(copia));
    }
    std::vector<RecordDiProva> righe;
};

// Records of many elements and of few, one after the other: each is its
// header and its elements, then blanks to position 1897 and the closing
// "A", whatever the one before held; and what a deposit kept of a record
// stays as it was when the next is written.
TEST_F(Codifica, OgniRecordChiusoHaISuoiElementiEPoiSpaziFinoAllaChiusura)
{
    const int elementi[] = {3, 1, 75, 0, 2, 40, 1};
    const auto prova = [&](auto &dep) {
        StatoInvio s;
        prepara(s);
        Codificatore cod(s, dep);
        cod.NUOVORECORDQUADRO();
        std::vector<QString> attesi;
        std::vector<QString> servizi;
        for (const int n : elementi) {
            QString atteso = cod.RecordCorrente();
            for (int k = 1; k <= n; ++k) {
                QString v = QStringLiteral("V%1").arg(k * n);
                cod.CAMPOTESTO(1, QString::number(k), v);
                atteso += QStringLiteral("ST001%1").arg(k, 3, 10, QLatin1Char('0')) + v.leftJustified(16);
            }
            cod.CHIUDIRECORD();
            if (n == 0)
                continue;
            atteso += QString(kLunghezzaRecord - 1 - atteso.size(), QLatin1Char(' ')) + QLatin1Char('A');
            attesi.push_back(atteso);
            servizi.push_back(QString::number(attesi.size()).rightJustified(20, QLatin1Char('0')));
        }
        ASSERT_EQ(dep.righe.size(), attesi.size());
        for (size_t k = 0; k < attesi.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(dep.righe[k].campo, attesi[k]);
            EXPECT_EQ(dep.righe[k].servizio, servizi[k]);
        }
    };
    {
        SCOPED_TRACE("deposito che condivide i testi");
        DepositoLista d;
        prova(d);
    }
    {
        SCOPED_TRACE("deposito con copie proprie");
        DepositoCopie d;
        prova(d);
    }
}

struct CasoPosizione {
    const char *nome;
    const char *tipo;
    int posizione, lunghezza;
    const char *valore;
    const char *scritto;     // characters at posizione afterwards
    const char *restituito;  // valore afterwards
};

TEST_F(Codifica, ScriviPosizioneTestiNumeriEBordi)
{
    const CasoPosizione casi[] = {
        {"testo", "0", 113, 5, " ab ", "AB   ", "ab   "},
        {"testo vuoto", "0", 113, 5, "   ", "     ", "     "},
        {"testo tagliato", "0", 113, 3, "abcdef", "ABC", "abc"},
        {"numero", "1", 200, 5, "42", "00042", "00042"},
        {"numero lungo", "1", 200, 3, "12345", "345", "345"},
        {"altro tipo", "2", 300, 4, "xy", "XY  ", "xy"},
        {"oltre la fine", "0", 1897, 5, "zzzzz", "ZZ", "zzzzz"},
        {"testo riempito", "0", 10, 8, "  ab", "AB      ", "ab      "},
        {"testo accentato", "0", 10, 4, " è ", "È   ", "è   "},
        {"numero zero", "1", 200, 4, " 000 ", "0000", "0000"},
        {"numero vuoto", "1", 200, 3, "", "000", "000"},
        {"numero tra spazi", "1", 200, 4, " 7 ", "0007", "0007"},
        {"numero della sua larghezza", "1", 200, 3, "123", "123", "123"},
        {"testo lunghissimo", "0", 1, 200, "abc", "ABC   ", nullptr},
        {"numero lunghissimo", "1", 1, 200, "12", "0000", nullptr},
    };
    for (const CasoPosizione &caso : casi) {
        SCOPED_TRACE(caso.nome);
        c.INIZIARECORDB();
        QString valore = q(caso.valore);
        c.SCRIVIPOSIZIONE(q(caso.tipo), caso.posizione, caso.lunghezza, valore);
        const QString r = decodificaWin1252(stato.RecordPosizionale);
        ASSERT_EQ(r.size(), kLunghezzaRecord);
        const QString atteso = q(caso.scritto);
        EXPECT_EQ(r.mid(caso.posizione - 1, atteso.size()), atteso);
        if (caso.restituito)
            EXPECT_EQ(valore, q(caso.restituito));
        else
            EXPECT_EQ(valore.size(), caso.lunghezza);
    }
    // The slices of 200 whole: blanks after the text, zeros before the number.
    c.INIZIARECORDB();
    QString t = QStringLiteral("abc");
    c.SCRIVIPOSIZIONE(QStringLiteral("0"), 1, 200, t);
    EXPECT_EQ(decodificaWin1252(stato.RecordPosizionale).left(200), QStringLiteral("ABC") + spazi(197));
    QString n = QStringLiteral("12");
    c.SCRIVIPOSIZIONE(QStringLiteral("1"), 201, 200, n);
    EXPECT_EQ(decodificaWin1252(stato.RecordPosizionale).mid(200, 200), QString(198, QLatin1Char('0')) + QStringLiteral("12"));
}

// A day and month of the income year (DDMM) and a month (MMYYYY) are
// written when they are one, nothing for blanks or zeros; anything else is
// refused naming the element.
TEST_F(Codifica, GiornoMeseEMeseAnnoScrittiSeValidiAltrimentiRifiutati)
{
    struct Caso {
        const char *nome;
        Scrittore scrittore;
        const char *valore;
        const char *scritto;     // nullptr: nothing written
        const char *messaggio;   // nullptr: no refusal
    };
    const Caso casi[] = {
        {"31 dicembre", &Codificatore::CAMPOGIORNOMESE, "3112", "            3112", nullptr},
        {"28 febbraio", &Codificatore::CAMPOGIORNOMESE, " 2802 ", "            2802", nullptr},
        {"29 febbraio di un anno non bisestile", &Codificatore::CAMPOGIORNOMESE, "2902", nullptr,
         "Il valore 2902 non e' un giorno e mese del 2002 (GGMM)"},
        {"31 aprile", &Codificatore::CAMPOGIORNOMESE, "3104", nullptr,
         "Il valore 3104 non e' un giorno e mese del 2002 (GGMM)"},
        {"mese 13", &Codificatore::CAMPOGIORNOMESE, "0113", nullptr,
         "Il valore 0113 non e' un giorno e mese del 2002 (GGMM)"},
        {"mese prima del giorno", &Codificatore::CAMPOGIORNOMESE, "1231", nullptr,
         "Il valore 1231 non e' un giorno e mese del 2002 (GGMM)"},
        {"tre cifre", &Codificatore::CAMPOGIORNOMESE, "312", nullptr,
         "Il valore 312 non e' un giorno e mese del 2002 (GGMM)"},
        {"giorno e mese zero", &Codificatore::CAMPOGIORNOMESE, "0000", nullptr, nullptr},
        {"giorno e mese vuoto", &Codificatore::CAMPOGIORNOMESE, "    ", nullptr, nullptr},
        {"dicembre 2002", &Codificatore::CAMPOMESEANNO, "122002", "          122002", nullptr},
        {"gennaio 2002", &Codificatore::CAMPOMESEANNO, "012002", "          012002", nullptr},
        {"mese 13", &Codificatore::CAMPOMESEANNO, "132002", nullptr, "Il valore 132002 non e' un mese (MMAAAA)"},
        {"mese 00", &Codificatore::CAMPOMESEANNO, "002002", nullptr, "Il valore 002002 non e' un mese (MMAAAA)"},
        {"anno prima del mese", &Codificatore::CAMPOMESEANNO, "200212", nullptr,
         "Il valore 200212 non e' un mese (MMAAAA)"},
        {"cinque cifre", &Codificatore::CAMPOMESEANNO, "12002", nullptr, "Il valore 12002 non e' un mese (MMAAAA)"},
        {"mese zero", &Codificatore::CAMPOMESEANNO, "000000", nullptr, nullptr},
        {"mese vuoto", &Codificatore::CAMPOMESEANNO, "", nullptr, nullptr},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        QString valore = q(caso.valore);
        try {
            (c.*caso.scrittore)(3, QStringLiteral("4"), valore);
            EXPECT_EQ(caso.messaggio, nullptr);
        } catch (const ErroreCodifica &e) {
            ASSERT_NE(caso.messaggio, nullptr) << qPrintable(e.descrizione());
            EXPECT_EQ(e.numero(), ErrValoreNonAmmesso);
            EXPECT_EQ(e.descrizione(), q(caso.messaggio));
            EXPECT_EQ(e.campo(), QStringLiteral("ST003004"));
            continue;
        }
        unElemento(QStringLiteral("ST003004"), caso.scritto);
    }
}

// The code of an element: the section's two letters, the rigo in three
// digits, the column code right-aligned in three places after zeros (the
// blanks around it are no part of it).
TEST_F(Codifica, IlCodiceDiCampoHaQuadroRigoEColonnaAlleLoroPosizioni)
{
    struct Caso {
        const char *quadro;
        std::int64_t rigo;
        const char *colonna;
        const char *codice;
    };
    const Caso casi[] = {
        {"ST", 1, "1", "ST001001"},     {"SX", 12, "34", "SX012034"}, {"DA", 999, "A69", "DA999A69"},
        {"AU", 0, "7", "AU000007"},     {"DD", 100, "10", "DD100010"}, {"DB", 45, "123", "DB045123"},
        {"DC", 7, "B", "DC00700B"},     {"DB", 3, " 12", "DB003012"}, {"DD", 4, "7 ", "DD004007"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.codice);
        SetUp();
        stato.QuadroCorrente = QString::fromLatin1(caso.quadro);
        QString v = QStringLiteral("x");
        c.CAMPOTESTO(caso.rigo, QString::fromLatin1(caso.colonna), v);
        QString n = QStringLiteral("5");
        c.CAMPONUMERO(caso.rigo, QString::fromLatin1(caso.colonna), n);
        c.scriviImportoIntero(caso.rigo, QString::fromLatin1(caso.colonna), Money::fromCents(700), 11, false);
        // A layout entry's column, its code's bytes formed once for all its values.
        const ColonnaElemento colonna(QString::fromLatin1(caso.colonna));
        c.testoStampabile(caso.rigo, colonna, QStringView(u"ROSSI"));
        c.testoStampabile(caso.rigo, colonna, QByteArrayView("BIANCHI"));
        const auto e = correnti();
        ASSERT_EQ(e.size(), 5u);
        for (const auto &el : e)
            EXPECT_EQ(el.first, QString::fromLatin1(caso.codice));
        EXPECT_EQ(e[2].second, QStringLiteral("               7"));
    }
}

// An amount in whole units written as its digits: the element holds the
// largest whole number not greater than the amount, right-aligned, and the
// formatted amount the same digits right-aligned in their width; zero
// writes nothing and leaves no formatted amount; a negative one is refused
// unless signed; one of 16 digits or more is left to the general way.
TEST_F(Codifica, ImportoInteroScrittoComeLeSueCifre)
{
    struct Caso {
        const char *nome;
        std::int64_t centesimi;
        int larghezza;
        bool conSegno;
        bool fatto;
        const char *scritto;      // nullptr: nothing written
        const char *formattato;
        bool rifiutato;
    };
    const Caso casi[] = {
        {"troncato", 123456, 11, false, true, "            1234", "       1234", false},
        {"negativo con segno", -250, 5, true, true, "              -3", "   -3", false},
        {"negativo", -250, 5, false, true, nullptr, "   -3", true},
        {"sotto l'unita", 99, 5, false, true, nullptr, "", false},
        {"largo 20", 12345678900, 20, false, true, "       123456789", "           123456789", false},
        {"senza larghezza", 100, 0, false, true, "               1", "1", false},
        {"quindici cifre", 99999999999999999, 11, false, true, " 999999999999999", "999999999999999", false},
        {"sedici cifre", 100000000000000000, 11, false, false, nullptr, "prima", false},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        stato.ImportoFormattato = QStringLiteral("prima");
        bool fatto = false;
        bool rifiutato = false;
        try {
            fatto = c.scriviImportoIntero(2, QStringLiteral("5"), Money::fromCents(caso.centesimi), caso.larghezza,
                                          caso.conSegno);
        } catch (const ErroreCodifica &e) {
            rifiutato = true;
            EXPECT_EQ(e.numero(), ErrValoreNonAmmesso);
            EXPECT_EQ(e.descrizione(), QStringLiteral("Il valore -3 e' negativo: il campo ammette solo valori positivi"));
            EXPECT_EQ(e.campo(), QStringLiteral("ST002005"));
        }
        EXPECT_EQ(rifiutato, caso.rifiutato);
        if (!rifiutato)
            EXPECT_EQ(fatto, caso.fatto);
        EXPECT_EQ(stato.ImportoFormattato, q(caso.formattato));
        unElemento(QStringLiteral("ST002005"), caso.scritto);
    }
}

// The formatted amount holds the amount's whole units, a minus sign before
// a negative one, right-aligned in blanks to the width asked for (or as wide
// as the digits, when they do not fit): every width from none to 40 and
// amounts of one to fifteen digits.
TEST_F(Codifica, ImportoInteroFormattatoInOgniLarghezza)
{
    std::mt19937 caso(1970);
    for (int giro = 0; giro < 2000; ++giro) {
        const int larghezza = int(caso() % 41);
        std::int64_t unita = 1;
        for (int cifre = 1 + int(caso() % 15); --cifre > 0;)
            unita = unita * 10 + std::int64_t(caso() % 10);
        if (unita >= 1'000'000'000'000'000)
            unita /= 10;
        if (caso() % 3 == 0)
            unita = -unita;
        const QString cifre = QString::number(unita);
        const QString atteso = QString(std::max<qsizetype>(0, larghezza - cifre.size()), QLatin1Char(' ')) + cifre;
        stato.ImportoFormattato = QString(int(caso() % 40), QLatin1Char('x'));
        ASSERT_TRUE(c.scriviImportoIntero(1, QStringLiteral("5"), Money::fromCents(unita * 100), larghezza, true));
        ASSERT_EQ(stato.ImportoFormattato, atteso) << giro << " " << larghezza << " " << unita;
    }
}

TEST_F(Codifica, ScriviPosizioneRifiutaUnNumeroConLettere)
{
    for (const char *valore : {"abc", "1A", "1A345", "-5"}) {
        SCOPED_TRACE(valore);
        c.INIZIARECORDB();
        QString v = q(valore);
        try {
            c.SCRIVIPOSIZIONE(QStringLiteral("1"), 897, 5, v);
            ADD_FAILURE() << "scritto";
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), ErrTipoNonCorrispondente);
            EXPECT_EQ(e.campo(), QStringLiteral("posizione 897"));
        }
        EXPECT_EQ(decodificaWin1252(stato.RecordPosizionale).mid(896, 5), QStringLiteral("     "));
    }
}

TEST_F(Codifica, IlRecordBDecideLaPosizione29DelleTesteCheSeguono)
{
    for (const auto &[protocollo, attesa] : {std::pair{"00000000000000000", ' '}, std::pair{"00000000000012345", 'A'}}) {
        stato.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
        c.INIZIARECORDB();
        QString tipo = QStringLiteral("B");
        c.SCRIVIPOSIZIONE(QStringLiteral("0"), 1, 1, tipo);
        QString p = QString::fromLatin1(protocollo);
        c.SCRIVIPOSIZIONE(QStringLiteral("1"), 1552, 17, p);
        c.MEMORIZZARECORDB();
        const QString b = deposito.righe.back().campo;
        EXPECT_EQ(b.size(), kLunghezzaRecord);
        EXPECT_EQ(b.at(1897), QLatin1Char('A'));
        EXPECT_EQ(b.at(28), QLatin1Char(' '));
        EXPECT_EQ(stato.QuadriDichiarazione[0], QStringLiteral("SNNNN"));
        c.NUOVORECORDQUADRO();
        EXPECT_EQ(c.RecordCorrente().at(28), QLatin1Char(attesa));
    }
}

struct CasoImporto {
    const char *nome;
    std::int64_t centesimi;
    int larghezza;
    int nonTroncati;
    const char *atteso;
};

TEST_F(Codifica, CalcImportiTroncaVersoIlBassoENonTagliaMai)
{
    const CasoImporto casi[] = {
        {"troncato", 123457, 11, 0, "       1234"},
        {"due decimali", 123457, 11, 1, "    1234,57"},
        {"12,99", 1299, 5, 0, "   12"},
        {"-2,50", -250, 5, 0, "   -3"},
        {"-10,50", -1050, 5, 0, "  -11"},
        {"-0,50", -50, 5, 0, "   -1"},
        {"zero", 0, 3, 0, "  0"},
        {"zero due decimali", 0, 6, 1, "  0,00"},
        {"piu largo", 12345678912, 11, 1, "123456789,12"},
        {"piu largo troncato", 12345678912, 5, 0, "123456789"},
    };
    for (const CasoImporto &caso : casi) {
        SCOPED_TRACE(caso.nome);
        stato.FlagNonTroncati = caso.nonTroncati;
        c.CALCIMPORTI(Money::fromCents(caso.centesimi), caso.larghezza);
        EXPECT_EQ(stato.ImportoFormattato, q(caso.atteso));
    }
    // 1234,567 from the archive is 1234,57 to the cent.
    stato.FlagNonTroncati = 0;
    c.CALCIMPORTI(Money::fromDouble(1234.567), 11);
    EXPECT_EQ(stato.ImportoFormattato, QStringLiteral("       1234"));
}

// An amount of a layout entry of five positions, as records E, F and H
// write it: in whole units (or with two decimals when asked), right-aligned
// in its element; nothing for zero or less than one unit; refused when
// negative or wider than its five positions, naming the element.
TEST_F(Codifica, UnImportoDelTracciatoScriveLeSueUnitaORifiuta)
{
    static const tracciato::Voce voce{"7", "PROVAIMPORTO", tracciato::Tipo::Importo, 5};
    const scrittura::VoceRisolta risolta(voce);
    struct Caso {
        const char *nome;
        db::Value valore;
        int nonTroncati;
        const char *scritto;   // the element's 16 positions; nullptr: nothing written
        int errore;            // 0: none
        const char *messaggio;
    };
    const Caso casi[] = {
        {"testo con decimali", db::Value(QStringLiteral("12345,67")), 0, "           12345", 0, nullptr},
        {"numero", db::Value(99999.99), 0, "           99999", 0, nullptr},
        {"uno", db::Value(QStringLiteral("1")), 0, "               1", 0, nullptr},
        {"meno di un'unita", db::Value(QStringLiteral("0,50")), 0, nullptr, 0, nullptr},
        {"zero", db::Value(0.0), 0, nullptr, 0, nullptr},
        {"nullo", db::Value(), 0, nullptr, 0, nullptr},
        {"piu largo", db::Value(123456.0), 0, nullptr, ErrValoreTroppoLungo,
         "Il valore 123456 supera i 5 caratteri del campo"},
        {"piu largo in testo", db::Value(QStringLiteral("100000")), 0, nullptr, ErrValoreTroppoLungo,
         "Il valore 100000 supera i 5 caratteri del campo"},
        {"negativo", db::Value(QStringLiteral("-5")), 0, nullptr, ErrValoreNonAmmesso,
         "Il valore -5 e' negativo: il campo ammette solo valori positivi"},
        {"negativo sotto l'unita", db::Value(-0.5), 0, nullptr, ErrValoreNonAmmesso,
         "Il valore -1 e' negativo: il campo ammette solo valori positivi"},
        {"due decimali", db::Value(QStringLiteral("12,34")), 1, "           12,34", 0, nullptr},
        {"due decimali piu largo", db::Value(QStringLiteral("123,45")), 1, nullptr, ErrValoreTroppoLungo,
         "Il valore 123,45 supera i 5 caratteri del campo"},
        {"due decimali negativo", db::Value(QStringLiteral("-1,5")), 1, nullptr, ErrValoreNonAmmesso,
         "Il valore -1,50 e' negativo: il campo ammette solo valori positivi"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        stato.FlagNonTroncati = caso.nonTroncati;
        scrittura::NomeCampo nome;
        nome.quadro = "ST";
        try {
            scrittura::scriviVoce(c, nome, 1, risolta, caso.valore, QStringLiteral("prova"));
            EXPECT_EQ(caso.errore, 0);
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), caso.errore);
            EXPECT_EQ(e.descrizione(), QString::fromLatin1(caso.messaggio));
            // The writer's own refusals name the box beside its element;
            // the encoder's name the element, and the run's step (passo)
            // names its box beside it.
            EXPECT_TRUE(e.campo() == QStringLiteral("PROVAIMPORTO (elemento ST001007)") ||
                        e.campo() == QStringLiteral("ST001007"))
                << qPrintable(e.campo());
            continue;
        }
        unElemento(QStringLiteral("ST001007"), caso.scritto);
    }
}

// A deposit that keeps the bytes of every record as the encoder gave them.
class DepositoByte : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &r) override { righe.push_back(r.campo); }
    std::vector<QByteArray> righe;
};

// Seeded random values through the field writers, record after record:
// texts of small and accented letters, digits, apostrophes, inner blanks,
// no-break spaces and soft hyphens, of 1 to 50 characters; whole numbers;
// amounts. Every stored record is, byte for byte, what the layout makes of
// them: the header (type, declarant, module, no payee, producer), then one
// element of 24 bytes after another (the code, then the value: a text in
// capitals with every no-break space a blank and every soft hyphen dropped,
// one Windows-1252 byte a character, left-aligned in 16, a longer one going
// on in elements of "+" and 15 under the same code; a number right-aligned
// in 16), 75 to a record, then blanks to position 1897 and the closing "A".
TEST(CodificaCasuale, OgniRecordHaIByteDelTracciato)
{
    // The capital of each character a text may hold, as the code page has it.
    const std::vector<std::pair<char16_t, char16_t>> lettere{
        {u'a', u'A'}, {u'k', u'K'}, {u'z', u'Z'}, {u'Q', u'Q'}, {u'\u00e0', u'\u00c0'}, {u'\u00e8', u'\u00c8'},
        {u'\u00e9', u'\u00c9'}, {u'\u00f2', u'\u00d2'}, {u'\u00f9', u'\u00d9'}, {u'\u00c8', u'\u00c8'}};
    const std::vector<std::pair<char16_t, char16_t>> altri{
        {u'0', u'0'}, {u'7', u'7'}, {u'\'', u'\''}, {u' ', u' '}, {u'.', u'.'}, {u'\u00a0', u' '}, {u'\u00ad', 0}};
    const QString colonne[] = {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("A69"), QStringLiteral("7")};
    const QByteArray testa = QByteArray("E") + CFD.toLatin1() + "00000001" + QByteArray(3, ' ') + ' ' +
                             QByteArray(16, ' ') + QByteArray(28, ' ') + "12345678901" + QByteArray(5, ' ');
    ASSERT_EQ(testa.size(), kLunghezzaTesta);
    for (const std::uint32_t seme : {1u, 84u, 1898u, 2003u}) {
        SCOPED_TRACE(seme);
        std::mt19937 caso(seme);
        const auto tra = [&caso](int da, int a) { return da + int(caso() % unsigned(a - da + 1)); };
        StatoInvio stato;
        stato.CodiceProduttore = QStringLiteral("12345678901");
        stato.preparaDichiarazioni(1);
        stato.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
        stato.TipoRecord = QStringLiteral("E");
        stato.QuadroCorrente = QStringLiteral("ST");
        stato.NumeroModulo = 1;
        DepositoByte deposito;
        Codificatore c(stato, deposito);
        c.NUOVORECORDQUADRO();
        std::vector<QByteArray> elementi;   // as the layout has them
        for (int v = 0; v < 400; ++v) {
            const int rigo = tra(1, 999);
            const QString &colonna = colonne[caso() % std::size(colonne)];
            QByteArray codice = QByteArray("ST") + QByteArray::number(rigo).rightJustified(3, '0') +
                                colonna.toLatin1().rightJustified(3, '0');
            const unsigned genere = caso() % 3;
            if (genere == 0) {
                // A text opening and closing with a letter, so that no blank
                // stands at its ends.
                const int n = tra(1, 50);
                QString testo;
                QByteArray atteso;
                for (int k = 0; k < n; ++k) {
                    const bool bordo = k == 0 || k == n - 1;
                    const auto &[ch, maiuscola] = bordo || caso() % 2 ? lettere[caso() % lettere.size()]
                                                                      : altri[caso() % altri.size()];
                    testo += QChar(ch);
                    if (maiuscola != 0)
                        atteso += char(maiuscola);
                }
                c.CAMPOTESTO(rigo, colonna, testo);
                elementi.push_back(codice + atteso.left(16).leftJustified(16, ' '));
                for (qsizetype da = 16; da < atteso.size(); da += 15)
                    elementi.push_back(codice + ('+' + atteso.mid(da, 15)).leftJustified(16, ' '));
            } else if (genere == 1) {
                const std::int64_t numero = tra(1, 2000000000);
                QString testo = QString::number(numero);
                c.CAMPONUMERO(rigo, colonna, testo);
                elementi.push_back(codice + QByteArray::number(numero).rightJustified(16, ' '));
            } else {
                const std::int64_t centesimi = std::int64_t(tra(100, 2000000000)) * tra(1, 1000);
                ASSERT_TRUE(c.scriviImportoIntero(rigo, colonna, Money::fromCents(centesimi), 11, false));
                elementi.push_back(codice + QByteArray::number(centesimi / 100).rightJustified(16, ' '));
            }
        }
        c.CHIUDIRECORD();
        std::vector<QByteArray> attesi;
        for (size_t da = 0; da < elementi.size(); da += kMassimoElementi) {
            QByteArray r = testa;
            for (size_t k = da; k < std::min(elementi.size(), da + kMassimoElementi); ++k)
                r += elementi[k];
            attesi.push_back(r.leftJustified(kLunghezzaRecord - 1, ' ') + 'A');
        }
        ASSERT_EQ(deposito.righe.size(), attesi.size());
        for (size_t k = 0; k < attesi.size(); ++k)
            EXPECT_EQ(deposito.righe[k], attesi[k]) << "record " << k;
    }
}

// A record as the work table gives it back, as text: Windows-1252 bytes
// read one a character, a text as it is.
QString testoDi(const RecordLetto &r)
{
    QByteArray appoggio;
    const std::optional<QByteArrayView> byte = r.win1252(appoggio);
    return byte ? QString::fromLatin1(*byte) : QString::fromUtf8(r.byte);
}

// The records of a selection of the work table's rows, column 0, as text.
QStringList recordDelleRighe(db::Cursor &righe)
{
    LettoreRecord lettore;
    lettore.su(&righe, 0);
    QStringList letti;
    while (lettore.prossimo())
        letti << testoDi(lettore.record());
    return letti;
}

// A declaration's records as the deposit gives them back, as text.
QStringList recordDi(const DepositoSuppMagnetico &deposito, const QString &codazi, const QString &cfd)
{
    QStringList letti;
    if (LettoreRecord *lettore = deposito.recordDi(codazi, cfd))
        while (lettore->prossimo())
            letti << testoDi(lettore->record());
    return letti;
}

TEST(DepositoSuppMagneticoTest, IlRecordVaNellaTabellaDiLavoro)
{
    test::ArchivioDiProva a;
    preparaTabellaRecord(a.db());
    DepositoSuppMagnetico deposito(a.db());
    StatoInvio stato;
    stato.CodiceProduttore = QStringLiteral("12345678901");
    stato.iniziaDichiarazione(0, QStringLiteral("005"), CFD);
    stato.TipoRecord = QStringLiteral("F");
    stato.QuadroCorrente = QStringLiteral("SX");
    Codificatore c(stato, deposito);
    c.NUOVORECORDQUADRO();
    QString v = QStringLiteral("100");
    c.CAMPOPOSITIVO(1, QStringLiteral("1"), v);
    c.CHIUDIRECORD();
    // Kept until its row is stored: the run stores it before reading.
    EXPECT_EQ(a.conta(kTabellaRecord), 0);
    deposito.scarica();
    EXPECT_EQ(a.conta(kTabellaRecord), 1);
    auto riga = a.db().openCursor(QStringLiteral("SELECT CAMPO FROM kvrecord.SUPPMAGNETICO WHERE CODAZI = ?1"), {QStringLiteral("005")});
    const QStringList letti = recordDelleRighe(*riga);
    ASSERT_EQ(letti.size(), 1);
    EXPECT_EQ(letti[0].size(), kLunghezzaRecord);
    EXPECT_EQ(letti[0].mid(89, 24), QStringLiteral("SX001001             100"));
    EXPECT_EQ(a.campo(kTabellaRecord, QStringLiteral("SERVIZIO"), QStringLiteral("CFD = ?1"), {CFD}).toText(),
              QStringLiteral("00000000000000000001"));
}

// The records set aside come back from the work table as they were
// received, whatever part of them the writer said was filler.
TEST(DepositoSuppMagneticoTest, RecordRiletti_ComeRicevuti)
{
    const auto record = [](const QString &inizio, QChar chiusura) {
        return inizio + QString(kLunghezzaRecord - 1 - inizio.size(), QLatin1Char(' ')) + chiusura;
    };
    struct Caso {
        const char *nome;
        QString campo;
        qsizetype contenuto;
    };
    std::mt19937 caso(61);
    QString pieno(kLunghezzaRecord, QLatin1Char(' '));
    for (QChar &ch : pieno)
        ch = QLatin1Char(char('A' + caso() % 26));
    const std::vector<Caso> casi{
        {"riempito di spazi", record(QStringLiteral("G  RSSMRA70A01H501S00000001"), QLatin1Char('A')), 27},
        {"spazi anche nel contenuto", record(QStringLiteral("H  X   "), QLatin1Char('A')), 7},
        {"contenuto non detto", record(QStringLiteral("E  QQ"), QLatin1Char('A')), -1},
        {"senza spazi", pieno, kLunghezzaRecord - 1},
        {"chiusura diversa", record(QStringLiteral("F"), QLatin1Char('Z')), 1},
        {"nessun contenuto", record(QString(), QLatin1Char('A')), 0},
        {"non ASCII", record(QStringLiteral("G  \u00c8 PERCIPIENTE"), QLatin1Char('A')), 16},
        {"corto", QStringLiteral("A  B"), 1},
        {"vuoto", QString(), -1},
        // Small letters, wherever they stand, are told apart: those records
        // go to the file through the capitals, the others as they are.
        {"minuscole nel contenuto", record(QStringLiteral("G  rssmra70A01H501S"), QLatin1Char('A')), 19},
        {"minuscola in chiusura", record(QStringLiteral("G  RSSMRA70A01H501S"), QLatin1Char('z')), 19},
        {"minuscola oltre il contenuto detto", record(QStringLiteral("E  QQ") + QString(40, QLatin1Char(' ')) + QStringLiteral("a"), QLatin1Char('A')), -1},
        {"minuscola dopo sedici", record(QStringLiteral("H  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789b"), QLatin1Char('A')), 42},
        {"corto minuscolo", QStringLiteral("e"), -1},
        {"lungo", pieno + QLatin1Char('A'), -1},
    };
    test::ArchivioDiProva a;
    preparaTabellaRecord(a.db());
    DepositoSuppMagnetico deposito(a.db());
    int servizio = 0;
    for (const Caso &c : casi)
        deposito.memorizza({QStringLiteral("005"), CFD, c.campo.toLatin1(),
                            QString::number(++servizio).rightJustified(20, QLatin1Char('0')), c.contenuto});
    deposito.scarica();
    auto righe = a.db().openCursor(QStringLiteral("SELECT CAMPO FROM kvrecord.SUPPMAGNETICO ORDER BY SERVIZIO"));
    const QStringList letti = recordDelleRighe(*righe);
    ASSERT_EQ(letti.size(), qsizetype(casi.size()));
    for (size_t k = 0; k < casi.size(); ++k)
        EXPECT_EQ(letti[qsizetype(k)], casi[k].campo) << casi[k].nome;
    EXPECT_EQ(recordDi(deposito, QStringLiteral("005"), CFD), letti);
}

// The bytes of a row that are not packed records, and values that are no
// bytes, are one record each, as they are: the writing of the file refuses
// them by their length.
TEST(DepositoSuppMagneticoTest, UnaRigaNonImpacchettataEUnRecord)
{
    const QByteArray pieno(kLunghezzaRecord, 'A');
    const auto pacco = [](std::initializer_list<QByteArray> tenuti) {
        QByteArray b;
        for (const QByteArray &t : tenuti) {
            b += char(t.size() & 0xff);
            b += char(t.size() >> 8);
            b += t;
        }
        return b;
    };
    struct Caso {
        const char *nome;
        QString valore;   // SQL
        QByteArray byte;  // bound as ?1 when not empty
        QStringList attesi;
    };
    const QString blanks(kLunghezzaRecord - 2, QLatin1Char(' '));
    const std::vector<Caso> casi{
        {"due record", "?1", pacco({"EX", "G  Y"}), {"E" + blanks + "X", "G  " + QString(kLunghezzaRecord - 4, QLatin1Char(' ')) + "Y"}},
        {"uno intero", "?1", pacco({pieno}), {QString::fromLatin1(pieno)}},
        {"nessun byte", "zeroblob(0)", {}, {QString()}},
        {"un byte solo", "x'41'", {}, {QStringLiteral("A")}},
        {"lunghezza zero", "x'0000'", {}, {QString::fromLatin1(QByteArray(2, '\0'))}},
        {"più lungo di un record", "?1", pacco({pieno + 'A'}), {QString::fromLatin1(pacco({pieno + 'A'}))}},
        {"oltre la fine", "?1", pacco({"EX"}).chopped(1), {QString::fromLatin1(pacco({"EX"}).chopped(1))}},
        {"avanzo dopo l'ultimo", "?1", pacco({"EX"}) + 'Z', {QString::fromLatin1(pacco({"EX"}) + 'Z')}},
        {"testo", "'corto'", {}, {QStringLiteral("corto")}},
        {"numero", "42", {}, {QStringLiteral("42")}},
        {"nullo", "NULL", {}, {QString()}},
    };
    test::ArchivioDiProva a;
    preparaTabellaRecord(a.db());
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        a.db().execute(QStringLiteral("DELETE FROM kvrecord.SUPPMAGNETICO"));
        auto inserisci = a.db().prepareStatement(
            QStringLiteral("INSERT INTO kvrecord.SUPPMAGNETICO (CODAZI, CAMPO) VALUES ('001', %1)").arg(c.valore));
        std::vector<std::optional<QByteArrayView>> valori;
        if (!c.byte.isEmpty())
            valori.emplace_back(QByteArrayView(c.byte));
        inserisci->executeUtf8(valori, c.byte.isEmpty() ? 0u : 1u);
        auto righe = a.db().openCursor(QStringLiteral("SELECT CAMPO FROM kvrecord.SUPPMAGNETICO"));
        EXPECT_EQ(recordDelleRighe(*righe), c.attesi);
    }
}

// The records of eight declarations a run might store: a declaration now
// and then encoded again (its numbering from 1), now and then a SERVIZIO
// that is not 20 digits, a record of another length or a long declaration
// filling several rows and, with `bianchi`, a company's key now and then
// with blanks after it.
struct RecordACaso {
    QString codazi, servizio, campo;
    qsizetype contenuto;
};
std::vector<RecordACaso> recordACaso(std::mt19937 &caso, const QStringList &aziende, bool bianchi)
{
    const QString record(kLunghezzaRecord, QLatin1Char(' '));
    std::vector<RecordACaso> tutti;
    int numero = 0;
    for (int d = 0; d < 8; ++d) {
        const QString codazi = aziende[qsizetype(caso() % 3)];
        const int servizio = caso() % 4 == 0 ? 0 : numero;
        const int quanti = caso() % 6 == 0 ? 40 + int(caso() % 200) : 1 + int(caso() % 9);
        for (int k = 0; k < quanti; ++k) {
            ++numero;
            QString s = QString::number(servizio + k + 1).rightJustified(20, QLatin1Char('0'));
            if (caso() % 15 == 0)
                s = QString::number(caso() % 100);
            const QString c = !bianchi || caso() % 2 ? codazi : codazi + QStringLiteral("  ");
            QString campo = record;
            campo.replace(0, 12, QStringLiteral("G %1").arg(numero, 10, 10, QLatin1Char('0')));
            // Now and then written whole, now and then cut short.
            qsizetype contenuto = 12;
            if (caso() % 5 == 0) {
                campo.replace(kLunghezzaRecord - 40, 20, QString(20, QLatin1Char('X')));
                contenuto = -1;
            }
            if (caso() % 40 == 0)
                campo.chop(1 + int(caso() % 100));
            tutti.push_back({c, s, campo, contenuto});
        }
    }
    return tutti;
}

// The records stored under a key that compares equal to the one asked
// (trailing blanks left out), in ascending SERVIZIO (as text, trailing
// blanks left out), equal ones as stored.
QStringList nellOrdineDellaTabella(const std::vector<std::tuple<QString, QString, QString, QString>> &memorizzati,
                                   const QString &codazi, const QString &cfd)
{
    const auto senzaBianchi = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    std::vector<std::pair<QString, QString>> suoi;
    for (const auto &[a, f, servizio, campo] : memorizzati)
        if (senzaBianchi(a) == senzaBianchi(codazi) && senzaBianchi(f) == senzaBianchi(cfd))
            suoi.emplace_back(senzaBianchi(servizio), campo);
    std::stable_sort(suoi.begin(), suoi.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    QStringList righe;
    for (const auto &s : suoi)
        righe << s.second;
    return righe;
}

// A declaration's records come back as the table orders them: keys
// compared without trailing blanks, ascending SERVIZIO, equal ones as
// stored. Declarations follow one another, come back (encoded twice in a
// run), fill several rows or carry a SERVIZIO of another form.
TEST(DepositoSuppMagneticoTest, RighePerDichiarazione_NellOrdineDellaTabella)
{
    std::mt19937 caso(64);
    const QStringList aziende{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    for (int giro = 0; giro < 12; ++giro) {
        SCOPED_TRACE(giro);
        test::ArchivioDiProva a;
        preparaTabellaRecord(a.db());
        DepositoSuppMagnetico deposito(a.db());
        // A declaration now and then encoded again, its numbering from 1;
        // the same key with blanks after it is the same declaration.
        std::vector<std::tuple<QString, QString, QString, QString>> memorizzati;
        for (const RecordACaso &r : recordACaso(caso, aziende, true)) {
            deposito.memorizza({r.codazi, CFD, r.campo.toLatin1(), r.servizio, r.contenuto});
            memorizzati.emplace_back(r.codazi, CFD, r.servizio, r.campo);
        }
        deposito.scarica();
        for (const QString &codazi : aziende) {
            SCOPED_TRACE(codazi.toStdString());
            EXPECT_EQ(recordDi(deposito, codazi, CFD), nellOrdineDellaTabella(memorizzati, codazi, CFD));
        }
    }
}

// A declaration's rows are those the table's keys select,
// however awkward the keys: trailing blanks on either side, capitals against
// small letters, a blank in front, a tab at the end, empty keys, two pairs
// whose codes joined read alike, a declaration encoded again after another,
// keys never stored. Each round stores them in another order (the first in
// the order given).
TEST(DepositoSuppMagneticoTest, RighePerDichiarazione_ChiaviScomode)
{
    struct Chiave {
        QString codazi, cfd;
    };
    const QString u = QStringLiteral("\x1f");
    const std::vector<Chiave> memorizzate{
        {"001", CFD},           {"001  ", CFD + "  "},  {"abc", CFD}, {"ABC", CFD},
        {"00" + u + "1", "X"},  {"00", "1" + u + "X"},  {"", ""},     {"002", CFD},
        {"003", CFD},           {"002", CFD},           {"004\t", CFD}, {"01" + u + "2", "Y"},
    };
    std::vector<Chiave> chieste = memorizzate;
    for (const Chiave &c : std::vector<Chiave>{{"001   ", CFD}, {" 001", CFD}, {"004", CFD}, {"Abc", CFD},
                                               {"01", "2" + u + "Y"}, {"00" + u + "1", "X "}, {"005", CFD}, {" ", " "}})
        chieste.push_back(c);
    std::mt19937 caso(72);
    for (int giro = 0; giro < 16; ++giro) {
        SCOPED_TRACE(giro);
        std::vector<Chiave> ordine = memorizzate;
        if (giro > 0)
            std::shuffle(ordine.begin(), ordine.end(), caso);
        test::ArchivioDiProva a;
        preparaTabellaRecord(a.db());
        DepositoSuppMagnetico deposito(a.db());
        const QString vuoto(kLunghezzaRecord, QLatin1Char(' '));
        int numero = 0;
        std::vector<std::tuple<QString, QString, QString, QString>> memorizzati;
        for (const Chiave &c : ordine) {
            // Numbered from 1 in each declaration: one encoded again comes
            // back out of order.
            const int quanti = 1 + int(caso() % 6);
            for (int k = 1; k <= quanti; ++k) {
                QString campo = vuoto;
                campo.replace(0, 12, QStringLiteral("G %1").arg(++numero, 10, 10, QLatin1Char('0')));
                const QString servizio = QString::number(k).rightJustified(20, QLatin1Char('0'));
                deposito.memorizza({c.codazi, c.cfd, campo.toLatin1(), servizio, 12});
                memorizzati.emplace_back(c.codazi, c.cfd, servizio, campo);
            }
        }
        deposito.scarica();
        for (const Chiave &c : chieste) {
            SCOPED_TRACE((c.codazi + QLatin1Char('|') + c.cfd).toStdString());
            // The table's own selection by its keys finds the same rows.
            auto perChiave = a.db().openCursor(
                QStringLiteral("SELECT CAMPO FROM kvrecord.SUPPMAGNETICO WHERE CODAZI = ?1 AND CFD = ?2"), {c.codazi, c.cfd});
            QStringList trovati = recordDelleRighe(*perChiave), attesi = nellOrdineDellaTabella(memorizzati, c.codazi, c.cfd);
            const QStringList letti = recordDi(deposito, c.codazi, c.cfd);
            EXPECT_EQ(letti, attesi);
            trovati.sort();
            attesi.sort();
            EXPECT_EQ(trovati, attesi);
        }
    }
}

} // namespace
