// Section SX's work on the archive: creation of the rows, line rules,
// rules A to E in cents, recalculation, zeroing of a line, the store with
// FR_46.
#include "summary/quadrosx.h"

#include "archivioquadrosx.h"
#include "testsupport/gancio.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kCfd = q("RSSMRA70A01H501S");

// The window as the checks see it: what was marked and focused.
struct VistaDiProva : VistaSX {
    std::map<int, bool> segnate;
    std::vector<int> fuochi;
    void segna(int casella, bool segnata) override { segnate[casella] = segnata; }
    void fuoco(int casella) override { fuochi.push_back(casella); }
    bool segnata(int casella) const
    {
        const auto it = segnate.find(casella);
        return it != segnate.end() && it->second;
    }
};

class QuadroSX : public ::testing::Test {
protected:
    QuadroSX() : g(a.archivio, m, q("Titolo"))
    {
        a.frontespizio(q("001"), kCfd, {{"FR_3", q("ALFA SPA")}, {"FR_46", q("")}});
        g.APRITAB();
    }
    ~QuadroSX() override { g.CHIUDITAB(); }

    DichiarazioneSX d() const { return {q("001"), kCfd}; }

    // The six boxes of an open line.
    static TestiCampi rigo(std::initializer_list<const char *> valori)
    {
        TestiCampi t;
        int k = 12;
        for (const char *v : valori)
            t[k++] = q(v);
        return t;
    }
    // Row-001 boxes with SX4 columns 1 to 6.
    static TestiCampi totali(std::initializer_list<const char *> valori, const char *sx1 = "0,00")
    {
        TestiCampi t;
        t[1] = q(sx1);
        int k = 2;
        for (const char *v : valori)
            t[k++] = q(v);
        for (int c = 8; c <= 10; ++c)
            t[c] = q("0");
        return t;
    }

    ArchivioQuadroSX a;
    ScriptedMessages m;
    GestioneQuadroSX g;
    VistaDiProva vista;
};

TEST_F(QuadroSX, PrimaAperturaCreaLeTrentunoRighe)
{
    bool esistevano = true;
    const TestiCampi caselle = g.LEGGICREAQUADROSX(d(), &esistevano);
    EXPECT_FALSE(esistevano);
    EXPECT_EQ(a.conta(q("QUADROSX"), q("CODAZI = '001'")), 31);
    EXPECT_EQ(a.conta(q("QUADROSX"), q("SEQ = '001'")), 1);
    EXPECT_EQ(a.conta(q("QUADROSX"), q("SEQ = '031'")), 1);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(a.conta(q("QUADROSX"), QStringLiteral("SX_%1 = '0'").arg(k)), 31) << k;
    EXPECT_EQ(testoDi(caselle, 1), q("0,00"));
    EXPECT_EQ(testoDi(caselle, 8), q("0"));
    g.LEGGICREAQUADROSX(d(), &esistevano);
    EXPECT_TRUE(esistevano);
    EXPECT_EQ(a.conta(q("QUADROSX")), 31);

    const QStringList righe = GestioneQuadroSX::LISTASXREGIONI();
    ASSERT_EQ(righe.size(), 30);
    EXPECT_EQ(righe[13], q("SX18 PIEMONTE").leftJustified(40) + q("015"));
    EXPECT_EQ(GestioneQuadroSX::seqDaRiga(righe[29]), q("031"));
}

TEST_F(QuadroSX, RigheCreateNelFrattempoDaUnAltraPostazioneVengonoLette)
{
    // Another workstation creates the rows, with an amount, between the
    // first look and the creation.
    bool esistevano = false;
    TestiCampi caselle;
    {
        test::GancioDiProva altraPostazione(GestioneQuadroSX::primaDellaCreazione, [this] {
            auto altra = db::Database::open(a.percorso());
            for (int n = 1; n <= 31; ++n)
                altra->execute(q("INSERT INTO QUADROSX (CODAZI, CFD, SEQ, SX_1, SX_2) VALUES ('001', ?, ?, '0', ?)"),
                               {kCfd, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), n == 1 ? q("7,00") : q("0")});
        });
        caselle = g.LEGGICREAQUADROSX(d(), &esistevano);
    }
    EXPECT_TRUE(esistevano);
    EXPECT_EQ(a.conta(q("QUADROSX")), 31);
    EXPECT_EQ(testoDi(caselle, 2), q("7,00"));
}

TEST_F(QuadroSX, RegoleDelRigo)
{
    // Column 2 over column 1 fails R1 only; Yes confirms the line anyway.
    EXPECT_EQ(g.CONTROLLORIGHI(rigo({"100,00", "150,00", "100,00", "0", "0", "0"}), vista), 0);
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("ATTENZIONE!!!!\r\rIl campo Credito risultante dalla dichiarazione relativa "
                                          "al 2001 da mod. F24\rnon può essere maggiore\rdel campo")));
    EXPECT_FALSE(vista.segnata(13));

    // 1000, 0, 0, 0, 600, 500 fails R2 and, after Yes, R3.
    m.clear();
    const TestiCampi r2 = rigo({"1000,00", "0", "0", "0", "600,00", "500,00"});
    EXPECT_EQ(g.CONTROLLORIGHI(r2, vista), 0);
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_TRUE(m.texts()[0].startsWith(q("ATTENZIONE!!!!\r\rIl campo Credito da utilizzare in compensazione\r"
                                          "non puo essere maggiore di:")));
    EXPECT_TRUE(m.texts()[1].contains(q("Il campo Importo di cui si chiede il rimborso\r")));
    EXPECT_TRUE(m.texts()[1].endsWith(q("Campo Credito da utilizzare in compensazione\r\rVuoi continuare ugualmente?")));
    // No at R2 stops there, the box marked and focused.
    m.clear();
    m.answer(Answer::No);
    EXPECT_EQ(g.CONTROLLORIGHI(r2, vista), 1);
    EXPECT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(vista.segnata(16));
    EXPECT_EQ(vista.fuochi.back(), 16);
    // All zero and text that is no number pass.
    m.clear();
    EXPECT_EQ(g.CONTROLLORIGHI(rigo({"0", "-", ",", "", "0", "0"}), vista), 0);
    EXPECT_TRUE(m.texts().isEmpty());
}

TEST_F(QuadroSX, RegoleDEEInCentesimi)
{
    g.LEGGICREAQUADROSX(d());
    // 0,30 - 0,10 = 0,20 exactly: no rule fails.
    TestiCampi t = totali({"0,30", "0,10", "0,00", "0,00", "0,20", "0,00"});
    EXPECT_EQ(g.CONTROLLOCAMPI(t, QString(), false, vista).errore, 0);
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|');

    // D and E both fail: D asks first, E after Yes.
    t = totali({"100,00", "0,00", "0,00", "0,00", "50,00", "0,00"});
    EXPECT_EQ(g.CONTROLLOCAMPI(t, QString(), false, vista).errore, 0);
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_TRUE(m.texts()[0].contains(q("Il campo Credito da utilizzare in compensazione\r\rdeve essere uguale a:")));
    EXPECT_TRUE(m.texts()[1].contains(q("Il campo Importo di cui si chiede il rimborso\r\rdeve essere uguale a:")));
    m.clear();
    m.answer(Answer::No);
    EXPECT_EQ(g.CONTROLLOCAMPI(t, QString(), false, vista).errore, 1);
    EXPECT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(vista.segnata(6));

    // Rules A, B, C name their boxes.
    struct Caso {
        TestiCampi caselle;
        int casella;
    };
    const Caso casi[] = {
        {totali({"0", "0", "10,00", "0", "10,00", "0"}, "10,01"), 1},
        {totali({"10,00", "10,01", "0", "0", "-0,01", "0"}), 3},
        {totali({"10,00", "0", "0", "10,01", "-0,01", "0"}), 5},
    };
    for (const Caso &c : casi) {
        m.clear();
        m.answer(Answer::No);
        TestiCampi caselle = c.caselle;
        EXPECT_EQ(g.CONTROLLOCAMPI(caselle, QString(), false, vista).errore, 1);
        EXPECT_EQ(m.texts().size(), 1);
        EXPECT_EQ(vista.fuochi.back(), c.casella);
    }
}

TEST_F(QuadroSX, TotaliDiversiDallaSommaERicalcolo)
{
    g.LEGGICREAQUADROSX(d());
    g.MEMORIZZAARRAY(q("002"), rigo({"100,00", "0", "0", "0", "100,00", "0"}));
    g.MEMORIZZAARRAY(q("003"), rigo({"0,10", "0", "0", "0", "0,10", "0"}));
    // Column 1 differs; column 2 shows 50 while its lines are zero: not compared.
    TestiCampi t = totali({"0,00", "50,00", "0", "0", "100,10", "0"});
    g.verificaimportisx(t, vista);
    EXPECT_TRUE(g.totaliDiversi());
    EXPECT_TRUE(vista.segnata(2));
    EXPECT_FALSE(vista.segnata(3));
    EXPECT_FALSE(vista.segnata(6));
    EXPECT_EQ(g.somma(1), Money::fromCents(10010));

    // At the store the recalculation question comes first; Yes puts the
    // sums into the SX4 boxes before the rules run.
    m.clear();
    const auto e = g.CONTROLLOCAMPI(t, QString(), false, vista);
    EXPECT_EQ(e.errore, 0);
    ASSERT_GE(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].endsWith(q("Vuoi ricalcalore gli importi ?")));
    EXPECT_EQ(testoDi(t, 2), q("100,10"));
    EXPECT_EQ(testoDi(t, 3), q("0,00"));
    // Rule B no longer fails on 50,00: the sum 0,00 replaced it.
    EXPECT_EQ(m.texts().size(), 1) << m.texts().join('|');

    // "Ricalcola totali": the sums into the boxes and grid row 1.
    TestiCampi r = totali({"0", "0", "0", "0", "0", "0"});
    EXPECT_TRUE(g.RICALCOLAIMPORTI(r));
    EXPECT_EQ(testoDi(r, 6), q("100,10"));
    EXPECT_EQ(g.griglia()[1][6], q("100,10"));
    // Sums that cancel out still replace a differing box: a change to store.
    g.MEMORIZZAARRAY(q("002"), rigo({"0", "0", "0", "0", "0", "0"}));
    g.MEMORIZZAARRAY(q("003"), rigo({"0", "0", "0", "0", "0", "0"}));
    TestiCampi zero = totali({"50,00", "0", "0", "0", "0", "0"});
    EXPECT_TRUE(g.RICALCOLAIMPORTI(zero));
    EXPECT_EQ(testoDi(zero, 2), q("0,00"));
    // All zero over all zero: nothing changes.
    EXPECT_FALSE(g.RICALCOLAIMPORTI(zero));
}

TEST_F(QuadroSX, EliminaImportiSiPoiNo)
{
    g.LEGGICREAQUADROSX(d());
    g.MEMORIZZAARRAY(q("009"), rigo({"5,00", "1,00", "0", "0", "4,00", "0"}));
    const QString riga = GestioneQuadroSX::LISTASXREGIONI()[7];   // SX12, row 009
    TestiCampi t = totali({"5,00", "1,00", "0", "0", "4,00", "0"});
    t.merge(rigo({"5,00", "1,00", "0", "0", "4,00", "0"}));
    m.answer(Answer::No);
    EXPECT_FALSE(g.ELIMINAIMPORTI(riga, t));
    EXPECT_EQ(g.griglia()[9][2], q("5,00"));

    m.clear();
    m.answer(Answer::Yes);
    m.answer(Answer::No);
    EXPECT_TRUE(g.ELIMINAIMPORTI(riga, t));
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[0], q("Vuoi cancellare i valori della riga corrente ?\r\r") + q("SX12 FRIULI VENEZIA GIULIA").leftJustified(40));
    EXPECT_EQ(m.texts()[1], q("Vuoi ricalcolare gli importi?"));
    for (int k = 2; k <= 7; ++k)
        EXPECT_EQ(g.griglia()[9][size_t(k)], q("0")) << k;
    EXPECT_EQ(testoDi(t, 12), q("0,00"));
    EXPECT_EQ(testoDi(t, 2), q("5,00"));   // the SX4 boxes stay
}

TEST_F(QuadroSX, MemorizzaTutteLeRigheEFR46)
{
    g.LEGGICREAQUADROSX(d());
    // +100 and -100 on two lines: the section is present.
    g.MEMORIZZAARRAY(q("002"), rigo({"100,00", "0", "0", "0", "0", "0"}));
    g.MEMORIZZAARRAY(q("003"), rigo({"-100,00", "0", "0", "0", "0", "0"}));
    TestiCampi caselle = g.MEMORIZZADATI(d(), totali({"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(a.fr46(q("001")), q("1"));
    EXPECT_EQ(a.sx(q("001"), "002", 2), q("100,00"));
    EXPECT_EQ(a.sx(q("001"), "003", 2), q("-100,00"));
    EXPECT_EQ(testoDi(caselle, 2), q("0,00"));

    // All zero: "0".
    g.MEMORIZZAARRAY(q("002"), rigo({"0", "0", "0", "0", "0", "0"}));
    g.MEMORIZZAARRAY(q("003"), rigo({"0", "0", "0", "0", "0", "0"}));
    g.MEMORIZZADATI(d(), totali({"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(a.fr46(q("001")), q("0"));

    // A mark alone, with row 031 missing when the declaration was opened:
    // it is added and FR_46 follows.
    a.db().execute(q("DELETE FROM QUADROSX WHERE SEQ = '031'"));
    g.LEGGICREAQUADROSX(d());
    TestiCampi segnata = totali({"0", "0", "0", "0", "0", "0"});
    segnata[9] = q("1");
    caselle = g.MEMORIZZADATI(d(), segnata);
    EXPECT_EQ(a.fr46(q("001")), q("1"));
    EXPECT_EQ(a.conta(q("QUADROSX")), 31);
    EXPECT_EQ(a.sx(q("001"), "001", 9), q("1"));
    EXPECT_EQ(testoDi(caselle, 9), q("1"));
    // SX_1 and the marks of the line rows keep what they held.
    EXPECT_EQ(a.sx(q("001"), "005", 8), q("0"));
}

TEST_F(QuadroSX, RicalcoloAccettatoPoiMemorizzaEFR46)
{
    g.LEGGICREAQUADROSX(d());
    // The open line is the only amount: it reaches the grid at the store,
    // the totals differ from its sums and Yes puts the sums in the boxes.
    TestiCampi t = totali({"0", "0", "0", "0", "0", "0"});
    t.merge(rigo({"100,00", "0", "0", "0", "100,00", "0"}));
    m.answer(Answer::Yes);
    const auto e = g.CONTROLLOCAMPI(t, q("002"), true, vista);
    EXPECT_EQ(e.errore, 0);
    EXPECT_TRUE(e.rigoConfermato);
    ASSERT_EQ(m.texts().size(), 1) << m.texts().join('|');
    EXPECT_TRUE(m.texts()[0].endsWith(q("Vuoi ricalcalore gli importi ?")));
    TestiCampi riletti = g.MEMORIZZADATI(d(), t);
    EXPECT_EQ(a.fr46(q("001")), q("1"));
    struct Atteso {
        const char *seq;
        int k;
        const char *valore;
    };
    const Atteso dopoRicalcolo[] = {
        {"001", 2, "100,00"}, {"001", 3, "0,00"}, {"001", 6, "100,00"}, {"001", 7, "0,00"},
        {"002", 2, "100,00"}, {"002", 6, "100,00"}, {"003", 2, "0,00"},
    };
    for (const Atteso &x : dopoRicalcolo)
        EXPECT_EQ(a.sx(q("001"), x.seq, x.k), q(x.valore)) << x.seq << " SX_" << x.k;
    EXPECT_EQ(testoDi(riletti, 2), q("100,00"));

    // "Elimina importi" on that line, Yes to the recalculation: the sums are
    // all zero now, and so is every value stored, so FR_46 goes back to "0".
    m.clear();
    t = riletti;
    t.merge(g.caselleRigo(q("002")));
    m.answer(Answer::Yes);
    m.answer(Answer::Yes);
    ASSERT_TRUE(g.ELIMINAIMPORTI(GestioneQuadroSX::LISTASXREGIONI()[0], t));
    EXPECT_EQ(testoDi(t, 2), q("0,00"));
    EXPECT_EQ(testoDi(t, 6), q("0,00"));
    m.clear();
    EXPECT_EQ(g.CONTROLLOCAMPI(t, QString(), false, vista).errore, 0);
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|');
    riletti = g.MEMORIZZADATI(d(), t);
    EXPECT_EQ(a.fr46(q("001")), q("0"));
    const Atteso dopoEliminazione[] = {
        {"001", 2, "0,00"}, {"001", 6, "0,00"}, {"002", 2, "0,00"}, {"002", 6, "0,00"},
    };
    for (const Atteso &x : dopoEliminazione)
        EXPECT_EQ(a.sx(q("001"), x.seq, x.k), q(x.valore)) << x.seq << " SX_" << x.k;
    EXPECT_EQ(testoDi(riletti, 6), q("0,00"));
}

} // namespace

namespace {

TEST_F(QuadroSX, SenzaFrontespizioNessunaRigaEMemorizzataNeCreata)
{
    // A declaration whose cover page is gone: no row is created when it is
    // opened, the store is refused with its message, and no other cover
    // page takes its flag.
    const DichiarazioneSX senza{q("002"), q("BNCGNN75B02F205Y")};
    g.LEGGICREAQUADROSX(senza);
    EXPECT_EQ(a.conta(q("QUADROSX"), q("CODAZI = '002'")), 0);
    g.MEMORIZZAARRAY(q("002"), rigo({"5,00", "0", "0", "0", "5,00", "0"}));
    bool memorizzato = true;
    g.MEMORIZZADATI(senza, totali({"5,00", "0", "0", "0", "5,00", "0"}), &memorizzato);
    EXPECT_FALSE(memorizzato);
    EXPECT_EQ(m.texts(), QStringList{q("Dichiarazione non trovata in archivio: i dati non sono stati memorizzati")});
    EXPECT_EQ(a.conta(q("QUADROSX")), 0);
    EXPECT_EQ(a.fr46(q("001")), QString());
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1);
}

} // namespace
