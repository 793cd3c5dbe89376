// The control listing of section ST on the recording printer.
#include "payments/listast.h"

#include "archivioquadrost.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kCfd = q("RSSMRA70A01H501S");
const QString kCfs = q("01234567890");

class ListaST : public ::testing::Test {
protected:
    // Company 001 files the declaration and 002 hangs on it through ASOST_10, so a test can list
    // either.
    ListaST()
    {
        a.frontespizio(q("001"), kCfd, {{"FR_3", q("ALFA SPA")}});
        a.sostituto(q("002"), kCfs, q("001"), {{"ASOST_1", q("BETA SRL")}});
    }
    // The texts begin with a blank, yet the heading expected below has the fiscal code directly
    // after C.F. with none.
    IntestazioneListaST testataDichiarante() const
    {
        return {q(" 001"), q(" ALFA SPA"), q(" ") + kCfd, q(" 001"), q(" ALFA SPA"), q(" ") + kCfd};
    }
    IntestazioneListaST testataCollegata() const
    {
        return {q(" 002"), q(" BETA SRL"), q(" ") + kCfs, q(" 001"), q(" ALFA SPA"), q(" ") + kCfd};
    }
    // The pages of the last job: texts between page breaks.
    std::vector<QStringList> pagine() const
    {
        // One page exists from the start, as pages are the breaks plus one; a job without a break
        // still gives one page.
        std::vector<QStringList> r(1);
        for (const auto &i : p.items()) {
            if (i.kind == RecordingPrinter::Item::Kind::NewPage)
                r.emplace_back();
            else if (i.kind == RecordingPrinter::Item::Kind::Text)
                r.back() << i.text;
        }
        return r;
    }

    ArchivioQuadroST a;
    RecordingPrinter p;
};

// A full page is 67 lines: 9 of heading, 57 rows and the closing separator. Exactly 57 rows leave
// no room for the totals, which go to a second page under a repeated heading.
TEST_F(ListaST, CinquantasetteRigheDelDichiarantePortanoITotaliInPagina2)
{
    for (int i = 0; i < 57; ++i)
        a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_2", 10.0}, {"ST_10", q("1001")}});
    stampaListaST(p, a.db(), {q("001"), kCfd, kCfd, q("001")}, testataDichiarante());
    const auto pg = pagine();
    ASSERT_EQ(pg.size(), 2u);
    EXPECT_EQ(pg[0].size(), 9 + 57 + 1);   // heading, rows, closing separator
    EXPECT_EQ(pg[0][1], q("Lista di controllo quadro ST").leftJustified(85) + q("Pagina 1"));
    EXPECT_EQ(pg[0][3], q("Azienda        001 ") + q("ALFA SPA").leftJustified(59) + q(" C.F.") + kCfd);
    EXPECT_EQ(pg[0][9].left(5), q("00001"));
    EXPECT_EQ(pg[1].size(), 9 + 3);
    EXPECT_EQ(pg[1][1].right(8), q("Pagina 2"));
    // 57 rows of 10,00 make 570,00 in the first amount column; the other four amounts were never
    // set and total zero.
    EXPECT_EQ(pg[1][10], q("TOTALI        ") + q("    570,00 ") + q("      0,00 ").repeated(4));
    EXPECT_EQ(p.jobsEnded(), 1);
    EXPECT_EQ(p.items().front().fontName, q("Courier New"));
    EXPECT_EQ(p.items().front().fontSize, 9);
}

// The declarant's data make the heading two lines longer, so 55 rows fit (11 + 55 + 1 is again 67)
// and the 56th goes to page 2 ahead of the totals.
TEST_F(ListaST, CollegataUndiciRigheDiIntestazioneE55Righe)
{
    for (int i = 0; i < 56; ++i)
        a.riga(q("002"), kCfd, kCfs, q("200112"), {{"ST_12", i == 0 ? q("1") : q("0")}, {"ST_13", q("07")},
                                                    {"ST_7", q("ABCDEKLM")}, {"ST_8", q("Z")}, {"ST_10", q("104012")}});
    stampaListaST(p, a.db(), {q("002"), kCfd, kCfs, q("001")}, testataCollegata());
    const auto pg = pagine();
    ASSERT_EQ(pg.size(), 2u);
    EXPECT_EQ(pg[0].size(), 11 + 55 + 1);
    EXPECT_EQ(pg[0][5], q("Az.Dichiarante 001 ") + q("ALFA SPA").leftJustified(59) + q(" C.F.") + kCfd);
    const QString riga = pg[0][11];
    EXPECT_EQ(riga.size(), 91);
    EXPECT_EQ(riga.mid(6, 7), q("12/2001"));
    // Column widths are fixed, so longer codes are cut: ABCDEKLM loses its eighth letter and
    // 104012 prints as 1040.
    EXPECT_EQ(riga.mid(69, 7), q("ABCDEKL"));
    EXPECT_EQ(riga.at(77), QChar('Z'));
    EXPECT_EQ(riga.mid(80, 4), q("1040"));
    EXPECT_EQ(riga.at(85), QChar('X'));
    EXPECT_EQ(riga.mid(88, 2), q("07"));
    // The first row has ST_12 at 1 and shows X; this second one holds 0 and leaves the column
    // blank.
    EXPECT_EQ(pg[0][12].at(85), QChar(' '));
    EXPECT_EQ(pg[1].size(), 11 + 1 + 3);
}

TEST_F(ListaST, ImportoTroppoLargoStelleSenzaSpostareLeColonne)
{
    a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_2", 1234567890.0}, {"ST_3", -12.5}, {"ST_4", 999999.99}});
    stampaListaST(p, a.db(), {q("001"), kCfd, kCfd, q("001")}, testataDichiarante());
    const QString riga = pagine()[0][9];
    // 1234567890,00 needs 13 characters and the column has 10, so stars take its place; 999999,99
    // needs 9 and still fits.
    EXPECT_EQ(riga.mid(14, 10), q("**********"));
    EXPECT_EQ(riga.mid(25, 10), q("    -12,50"));
    EXPECT_EQ(riga.mid(36, 10), q(" 999999,99"));
    EXPECT_EQ(riga.size(), 91);
    // No rows: one page with the heading, the separator, zero totals and the separator.
    p.clear();
    stampaListaST(p, a.db(), {q("002"), kCfd, kCfs, q("001")}, testataCollegata());
    EXPECT_EQ(pagine().size(), 1u);
    EXPECT_EQ(pagine()[0].size(), 11 + 3);
}

TEST_F(ListaST, StampanteCheSiGuastaNonLasciaLavori)
{
    for (int i = 0; i < 20; ++i)
        a.riga(q("001"), kCfd, kCfd, q("200201"));
    // The fault comes while the job is open: the exception must reach the caller, with the job
    // killed once and never ended.
    p.failAfter(10);
    EXPECT_THROW(stampaListaST(p, a.db(), {q("001"), kCfd, kCfd, q("001")}, testataDichiarante()), PrinterError);
    EXPECT_EQ(p.jobsKilled(), 1);
    EXPECT_EQ(p.jobsEnded(), 0);
    EXPECT_FALSE(p.jobOpen());
}

} // namespace
