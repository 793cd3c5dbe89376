// Record F: section SX in one module, each row at the rigo its SEQ gives,
// the three marks last.
#include "scritturadiprova.h"

#include "submission/quadrosx.h"
#include "submission/scrittori.h"

using namespace kv;
using namespace kv::invio;
using namespace kv::invio::test;

namespace {

// The tests store rows of QUADROSX, run MODQUADROSX over a cursor on them and compare the code and
// value pairs unpacked from the records left in deposito. Each row has the same CODAZI and CFD, so
// SEQ and the fields are what tells them apart.
class RecordF : public ScritturaDiProva {
protected:
    void SetUp() override
    {
        ScritturaDiProva::SetUp();
        dichiarazione();
    }
    // SEQ is stored just as given, without padding, so a caller who wants a row at a rigo must
    // write all three digits.
    void riga(const char *seq, kv::test::ArchivioDiProva::Campi campi)
    {
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD}, {"SEQ", seq}}, campi);
    }
    // The writer receives a cursor already standing on its first row and moves on through the rest
    // itself. With no rows stored, the ASSERT leaves only this helper, not the test that called
    // it. NumeroModulo goes back to 0 so that each call writes module 1.
    void sezioneSX()
    {
        stato.NumeroModulo = 0;
        auto r = db().openCursor(QStringLiteral("SELECT * FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY SEQ"),
                                 {QStringLiteral("001"), CFD});
        ASSERT_TRUE(r->next());
        scrittura::MODQUADROSX(c, *r);
    }
    // Joins the elements of all records in the order they were stored, so a test can ignore where
    // one record ends and the next begins.
    Elementi tutti() const
    {
        Elementi e;
        for (const RecordDiProva &r : deposito.righe)
            for (const auto &x : elementi(r.campo))
                e.push_back(x);
        return e;
    }
};

TEST_F(RecordF, QuadroConSegniInEntrambiIModi)
{
    // From SEQ 001 on, a row's rigo is its number plus 3, and SX_2 to SX_7 take columns 001 to
    // 006: SX_6 of row 001 becomes SX004005. SX_1 and the marks have fixed places at rigo 1 and
    // rigo 35.
    riga("001", {{"SX_1", "500"}, {"SX_2", "1234,56"}, {"SX_3", "0"}, {"SX_4", db::Value()},
                 {"SX_6", "10,5"}, {"SX_7", ""}, {"SX_8", "1"}, {"SX_9", "0"}, {"SX_10", "1"}});
    riga("002", {{"SX_2", "7"}, {"SX_7", "0,99"}});
    riga("031", {{"SX_4", "31"}});
    riga("032", {{"SX_2", "999"}});   // no such row of the section: not written
    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        // With 0 an amount loses its decimals (1234,56 gives 1234); with 1 it is written with two
        // (500 gives 500,00).
        stato.FlagNonTroncati = modo;
        // Without this the second pass would find the first pass's record too, and the count of
        // one below would fail.
        deposito.righe.clear();
        sezioneSX();
        auto imp = [&](const char *troncato, const char *decimali) { return R16(q(modo == 0 ? troncato : decimali)); };
        // row "001": SX_1 at rigo 1, SX_2-SX_7 at rigo 4 (0, Null and blank write nothing)
        Elementi e{{"SX001001", imp("500", "500,00")}, {"SX004001", imp("1234", "1234,56")},
                   {"SX004005", imp("10", "10,50")},
                   // row "002" at rigo 5
                   {"SX005001", imp("7", "7,00")}};
        // 0,99 in whole units is 0: not written
        if (modo == 1)
            e.emplace_back("SX005006", R16("0,99"));
        // row "031" at rigo 34, then the marks VA and SI last
        e.insert(e.end(), {{"SX034003", imp("31", "31,00")}, {"SX035001", R16("1")}, {"SX035003", R16("1")}});
        ASSERT_EQ(deposito.righe.size(), 1u);
        EXPECT_EQ(deposito.righe[0].campo, recordAtteso(testa(QStringLiteral("F"), 1, false), e));
    }
    EXPECT_EQ(stato.QuadriDichiarazione[0], QStringLiteral("NNNNS"));
}

// A row's SEQ names its rigo when it is three digits once trimmed of
// blanks at either end; any other leaves the row out, whatever it holds.
TEST_F(RecordF, RigoDalNumeroDellaRiga)
{
    struct Caso {
        // A db::Value rather than text, so that a number and a Null can stand as SEQ too.
        db::Value seq;
        const char *elemento;   // where its SX_2 goes; nullptr: nowhere
    };
    // 010 goes to rigo 13 (10 + 3). 032 has three digits but lies past the last row, 031, and 1000
    // has a digit too many; both are left out without an error.
    const Caso casi[] = {
        {QStringLiteral("002"), "SX005001"},   {QStringLiteral("002  "), "SX005001"},
        {QStringLiteral("  031"), "SX034001"}, {QStringLiteral(" 010 "), "SX013001"},
        {QStringLiteral("31"), nullptr},       {QStringLiteral("0a2"), nullptr},
        {QStringLiteral("1000"), nullptr},     {QStringLiteral("032"), nullptr},
        {QStringLiteral("0\u00e92"), nullptr}, {QStringLiteral("\u0662\u0663\u0664"), nullptr},
        {db::Value(std::int64_t(2)), nullptr}, {db::Value(), nullptr},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.seq.toText().toStdString());
        db().execute(QStringLiteral("DELETE FROM QUADROSX"));
        deposito.righe.clear();
        // This good row is in every case, so a bad SEQ is seen to drop its own row only and not to
        // stop the section.
        riga("001", {{"SX_1", "500"}});
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD}, {"SEQ", k.seq}}, {{"SX_2", "7"}});
        stato.NumeroModulo = 0;
        // Ordered by insertion, not by SEQ: a Null or a SEQ with leading blanks would sort before
        // 001 and change which row the writer meets first.
        auto r = db().openCursor(QStringLiteral("SELECT * FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY rowid"),
                                 {QStringLiteral("001"), CFD});
        ASSERT_TRUE(r->next());
        scrittura::MODQUADROSX(c, *r);
        Elementi attesi{{"SX001001", R16("500")}};
        if (k.elemento)
            attesi.emplace_back(QString::fromLatin1(k.elemento), R16("7"));
        EXPECT_EQ(tutti(), attesi);
    }
}

// The run's selection of the rows on a table made again, before any use,
// with its fields in the reverse order: the same elements as the table the
// suite makes gives.
TEST_F(RecordF, SelezioneDellaGenerazioneConICampiAlContrario)
{
    // Has to come before the rows are stored, because it makes the table again.
    kv::test::campiAlContrario(db(), QStringLiteral("QUADROSX"));
    // Row 002 is stored first, yet its elements are expected after those of 001, so the order
    // cannot come from insertion.
    riga("002", {{"SX_2", "7"}, {"SX_7", "3"}});
    riga("001", {{"SX_1", "500"}, {"SX_3", "12"}, {"SX_8", "1"}, {"SX_10", "1"}});
    stato.NumeroModulo = 0;
    const db::TableInfo &quadro = db().tableInfo(QStringLiteral("QUADROSX"));
    // Proves that the columns really are reversed; otherwise the test could pass on the usual
    // table.
    ASSERT_EQ(quadro.columns.front().name, QStringLiteral("SX_10"));
    auto r = db().openCursor(scrittura::selezioneQuadroSX(quadro), {QStringLiteral("001"), CFD});
    ASSERT_TRUE(r->next());
    scrittura::MODQUADROSX(c, *r);
    // SX_8 and SX_10 belong to row 001 but come out after the amounts of row 002, since the marks
    // wait for the end of the section.
    EXPECT_EQ(tutti(), (Elementi{{"SX001001", R16("500")}, {"SX004002", R16("12")}, {"SX005001", R16("7")},
                                 {"SX005006", R16("3")}, {"SX035001", R16("1")}, {"SX035003", R16("1")}}));
}

TEST_F(RecordF, SoloSX1)
{
    riga("001", {{"SX_1", "500"}});
    sezioneSX();
    EXPECT_EQ(tutti(), (Elementi{{"SX001001", R16("500")}}));
}

// SX_9 keeps column 002 of rigo 35 even when SX_8, the mark before it, is absent.
TEST_F(RecordF, SoloSegnoSA)
{
    riga("001", {{"SX_9", "1"}});
    sezioneSX();
    EXPECT_EQ(tutti(), (Elementi{{"SX035002", R16("1")}}));
}

// Row 001 gives 7 amounts and 3 marks, and the 30 rows after it give 6 each: 10 + 180 = 190
// elements, which split into 75, 75 and 40.
TEST_F(RecordF, QuadroPienoInTreRecord)
{
    riga("001", {{"SX_1", "1"}, {"SX_2", "1"}, {"SX_3", "1"}, {"SX_4", "1"}, {"SX_5", "1"}, {"SX_6", "1"}, {"SX_7", "1"},
                 {"SX_8", "1"}, {"SX_9", "1"}, {"SX_10", "1"}});
    // Pads n to three digits, 2 to "002". The pointer from constData() stays valid because the
    // temporary it points into lives until riga returns.
    for (int n = 2; n <= 31; ++n)
        riga(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')).toLatin1().constData(),
             {{"SX_2", "2"}, {"SX_3", "2"}, {"SX_4", "2"}, {"SX_5", "2"}, {"SX_6", "2"}, {"SX_7", "2"}});
    sezioneSX();
    ASSERT_EQ(deposito.righe.size(), 3u);
    EXPECT_EQ(elementi(deposito.righe[0].campo).size(), 75u);
    EXPECT_EQ(elementi(deposito.righe[1].campo).size(), 75u);
    EXPECT_EQ(elementi(deposito.righe[2].campo).size(), 40u);
    for (const RecordDiProva &r : deposito.righe)
        EXPECT_EQ(r.campo.left(kLunghezzaTesta), testa(QStringLiteral("F"), 1, false));
    const Elementi e = tutti();
    EXPECT_EQ(e.back().first, QStringLiteral("SX035003"));
    // The last three elements are the marks, so the fourth from the end is the last amount: SX_7
    // of row 031, at rigo 31 + 3 = 34.
    EXPECT_EQ(e[e.size() - 4].first, QStringLiteral("SX034006"));
}

// The rigo comes from SEQ and not from a count of the rows read: 003 stays at rigo 6 although 002
// is missing.
TEST_F(RecordF, RigaMancanteNonSpostaLeAltre)
{
    riga("001", {{"SX_2", "1"}});
    riga("003", {{"SX_2", "3"}});
    sezioneSX();
    EXPECT_EQ(tutti(), (Elementi{{"SX004001", R16("1")}, {"SX006001", R16("3")}}));
}

TEST_F(RecordF, ImportoIllegibileFermaIlQuadro)
{
    riga("001", {{"SX_3", "dieci"}});
    try {
        sezioneSX();
        FAIL() << "no failure";
    } catch (const ErroreScrittore &e) {
        EXPECT_EQ(e.numero, 13);
        EXPECT_EQ(e.testoFisso, QStringLiteral("Creazione quadro SX -  Trevalon servizi"));
        // Names both the field and the element it was to fill, so the row can be found from the
        // message.
        EXPECT_EQ(e.campo, QStringLiteral("SX_3 (elemento SX004002)"));
    }
    EXPECT_TRUE(deposito.righe.empty());
}

TEST_F(RecordF, CampoMancanteNelleRigheFermaIlQuadro)
{
    // Rows selected without one field of the layout: the field is named in
    // the failure, whichever row's entries lack it.
    struct Caso {
        const char *seq;
        const char *colonne;   // the columns selected
        const char *manca;
    };
    // Row 001 needs the marks as well, so a missing SX_9 stops it. Row 002 needs only SX_2 to
    // SX_7: SX_1 and the marks are missing there too, yet SX_5 is the field named.
    const Caso casi[] = {
        {"001", "SEQ, SX_1, SX_2, SX_3, SX_4, SX_5, SX_6, SX_7, SX_8, SX_10", "SX_9"},
        {"002", "SEQ, SX_2, SX_3, SX_4, SX_6, SX_7", "SX_5"},
    };
    for (const Caso &k : casi) {
        db().execute(QStringLiteral("DELETE FROM QUADROSX"));
        riga(k.seq, {{"SX_2", "1"}});
        auto righe = db().openCursor(QStringLiteral("SELECT %1 FROM QUADROSX").arg(QLatin1String(k.colonne)));
        ASSERT_TRUE(righe->next());
        try {
            scrittura::MODQUADROSX(c, *righe);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the next case.
            ADD_FAILURE() << "no failure " << k.manca;
        } catch (const ErroreScrittore &e) {
            EXPECT_EQ(e.numero, 3265) << k.manca;
            EXPECT_EQ(e.descrizione, QStringLiteral("Campo %1 non trovato.").arg(QLatin1String(k.manca)));
            EXPECT_EQ(e.testoFisso, QStringLiteral("Creazione quadro SX -  Trevalon servizi"));
        }
    }
    // deposito is not cleared between the cases, so this one check covers both.
    EXPECT_TRUE(deposito.righe.empty());
}

} // namespace
