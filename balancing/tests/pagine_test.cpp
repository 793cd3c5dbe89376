// The pages of the balancing print on a recording printer: every total at
// the row, column, width and size the page layouts give, the headers, and
// one job per set, cancelled whole when a page fails.
#include "archivioquadratura.h"
#include "balancing/pagineriepilogo.h"

using namespace kv;
using namespace kv::test;

namespace {

// A cell of a page table: row, column, element, width, font size.
struct Cella {
    // Positions are in the page layout's own units, the row first. The tables fill Cella by
    // position, so the field order here must match theirs: riga, colonna, elemento, larghezza,
    // corpo.
    double riga, colonna;
    // elemento is the index into the page's totals array. larghezza counts characters, since
    // attesi() hands it to destra() as the length to pad to.
    int elemento, larghezza;
    double corpo;
};

// The layouts as the page descriptions give them.
std::vector<Cella> tabellaPagina1()
{
    std::vector<Cella> c = {{9.7, 3.9, 1, 22, 9}, {9.7, 9.2, 2, 22, 9}, {10.5, 3.9, 3, 22, 9}, {10.5, 14.8, 58, 22, 9},
                            {11.3, 9.3, 60, 21, 9}, {11.3, 14.8, 61, 22, 9}};
    // Four rows of three cells. The elements are listed, not computed, because the first row goes
    // from 5 to 7. For example r = 1, k = 2 gives element 11 at row 12.9, column 14.8.
    const double righe[] = {12.1, 12.9, 13.7, 14.5};
    const int el[][3] = {{5, 7, 8}, {9, 10, 11}, {12, 13, 14}, {15, 16, 17}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            c.push_back({righe[r], k == 0 ? 4.0 : k == 1 ? 9.3 : 14.8, el[r][k], 22, 9});
    // The elements do not always follow the reading order: 22 closes row 15.7 before 21 opens row
    // 16.9, and 62 stands between 26 and 28. Sorting them by number would pair them with the wrong
    // boxes.
    const std::vector<Cella> resto = {
        {15.7, 3.95, 18, 16, 9}, {15.7, 7.8, 19, 16, 9}, {15.7, 11.8, 20, 16, 9}, {15.7, 15.9, 22, 16, 9},
        {16.9, 3.95, 21, 16, 9}, {16.9, 7.8, 23, 16, 9}, {16.9, 11.8, 24, 16, 9}, {16.9, 15.9, 25, 16, 9},
        {18.1, 3.95, 26, 16, 9}, {18.1, 7.8, 62, 16, 9}, {18.1, 16.1, 28, 15, 9},
        {19.3, 3.95, 29, 16, 9}, {19.3, 13.7, 32, 12, 9},
        {20.9, 4, 33, 16, 9}, {20.9, 7.8, 34, 18, 9}, {20.9, 12, 35, 16, 9}, {20.9, 15.9, 36, 16, 9},
        {22.05, 9.5, 40, 14, 9}, {22.05, 12.9, 41, 14, 9}, {22.05, 16.2, 42, 14, 9},
        {23.3, 3.9, 43, 14, 9}, {23.3, 7.3, 44, 14, 9}, {23.3, 10.7, 45, 14, 9}, {23.3, 14.1, 46, 14, 9},
        {24.5, 3.95, 47, 14, 9}, {24.5, 8.1, 48, 14, 9}, {24.5, 12.2, 49, 14, 9}, {24.5, 16.3, 50, 14, 9},
        {25.7, 3.95, 51, 14, 9}, {25.7, 8.1, 52, 14, 9}, {25.7, 12.2, 53, 14, 9}, {25.7, 16.3, 54, 14, 9},
        {26.45, 3.95, 55, 14, 9}};
    c.insert(c.end(), resto.begin(), resto.end());
    return c;
}

std::vector<Cella> tabellaPagina2()
{
    // Each entry is a row with its (column, element) pairs. Element 5 is left out on purpose: the
    // four-page test checks that its value never appears on this page.
    const std::vector<std::pair<double, std::vector<std::pair<double, int>>>> righe = {
        {2.95, {{4, 1}, {7.4, 2}, {10.8, 3}, {14.2, 4}}},
        {5.7, {{3.8, 15}}},
        {7.3, {{4.1, 18}, {14.7, 20}}},
        {9.3, {{4.1, 22}, {8.7, 23}, {14.7, 25}}},
        {10.5, {{4.1, 27}}},
        {12.5, {{4.1, 29}, {8.7, 30}, {14.7, 32}}},
        {13.7, {{4.1, 34}, {8.7, 35}}},
        {15.3, {{4.1, 77}, {8.7, 78}, {14.6, 41}}},
        {16.9, {{4.1, 80}, {8.7, 81}, {14.8, 48}}},
        {18.5, {{4.1, 49}, {7.5, 50}, {13, 52}}},
        {20.1, {{4.1, 54}, {7.5, 55}, {13, 56}, {16.4, 57}}},
        {21.3, {{4.1, 58}, {7.5, 59}, {16.4, 62}}},
        {22.5, {{4.1, 63}, {7.5, 64}, {13, 65}, {16.4, 66}}},
        {23.7, {{4.1, 67}, {7.5, 68}}}};
    std::vector<Cella> c;
    // Flattens the rows in order, left to right. The width is 14 characters except for element 15,
    // which has a box of 12.
    for (const auto &[riga, celle] : righe)
        for (const auto &[col, el] : celle)
            c.push_back({riga, col, el, el == 15 ? 12 : 14, 9});
    return c;
}

// Page 3: the rounded rows (width 14) then the amounts.
std::vector<Cella> tabellaPagina3()
{
    // The order matters here beyond the layout: attesi() tells the rounded cells from the others
    // by their position in this list, not by their element.
    return {{2.5, 16.2, 9, 14, 9}, {3.7, 3.9, 10, 14, 9}, {4.9, 12.8, 22, 14, 9},
            {5.75, 9.7, 29, 14, 8}, {5.75, 16.7, 34, 14, 8}, {6.15, 9.7, 38, 14, 8}, {6.15, 16.7, 43, 14, 8},
            {6.55, 9.7, 47, 14, 8}, {6.55, 16.7, 52, 14, 8}, {6.95, 9.7, 56, 14, 8}, {6.95, 16.7, 61, 14, 8},
            {8.1, 5.5, 63, 14, 9}, {8.1, 9.1, 64, 14, 9}, {10.5, 11.1, 78, 14, 9},
            {11.7, 8.55, 84, 12, 9}, {11.7, 11.25, 85, 12, 9}, {11.7, 13.9, 86, 12, 9}, {11.7, 16.75, 87, 12, 9},
            {15.3, 3.8, 106, 14, 9}, {15.3, 6.9, 107, 14, 9}, {15.3, 10.4, 108, 12, 9}, {15.3, 13.6, 109, 12, 9},
            {15.3, 16.6, 110, 12, 9},
            {16.5, 3.8, 111, 12, 9}, {16.5, 6.9, 112, 12, 9}, {16.5, 10.4, 113, 10, 9}, {16.5, 13.6, 128, 12, 9},
            {18.9, 4.15, 114, 14, 8}, {18.9, 7.35, 115, 14, 8}, {18.9, 10.95, 116, 14, 8}};
}
// Counts cells, not printed rows: the first 14 entries, from element 9 to element 78. Element 84
// is the first one in the plain form. A cell added to or taken from the leading group must change
// this number too.
constexpr int kRigheArrotondate = 14;

std::vector<Cella> tabellaPagina4()
{
    std::vector<Cella> c;
    const double righe3[] = {2.9, 4.1, 5.3, 6.5, 7.7, 8.9, 10.1};
    // The first element of each row, with the next two following it. The step grows from 3 to 4
    // after the third row, so 11, 15, 19 and 23 get no cell: row 5.3 holds 8, 9, 10 and row 6.5
    // holds 12, 13, 14.
    const int primi[] = {2, 5, 8, 12, 16, 20, 24};
    for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 3; ++k)
            c.push_back({righe3[r], k == 0 ? 4.5 : k == 1 ? 8.9 : 13.3, primi[r] + k, 14, 9});
    const std::vector<Cella> resto = {{12.1, 5.5, 32, 14, 9}, {12.1, 10.1, 33, 14, 9}, {12.1, 14.7, 34, 14, 9},
                                      {13.7, 5, 37, 14, 9},   {13.7, 8.6, 38, 14, 9},  {13.7, 12.2, 39, 14, 9},
                                      {13.7, 15.8, 40, 14, 9}, {14.9, 5, 41, 14, 9},   {14.9, 8.6, 42, 14, 9},
                                      {14.9, 12.2, 43, 14, 9}, {16.1, 5.5, 45, 14, 9}};
    c.insert(c.end(), resto.begin(), resto.end());
    const double righe[] = {17.7, 18.9, 20.1, 21.3};
    // This last grid has no gaps: 47 + 4 * r + k runs from 47 at the top left to 62 at r = 3, k =
    // 3.
    const double colonne[] = {4.8, 7.9, 11.6, 14.7};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            c.push_back({righe[r], colonne[k], 47 + 4 * r + k, 14, 9});
    return c;
}

std::vector<Cella> tabellaAutonomo()
{
    // The first row has three cells and starts at column 8.6, with nothing at 4.7. Elements 4 to
    // 13 then follow in reading order, all at size 10 where the employment pages use 9 and 8.
    return {{13.7, 8.6, 4, 12, 10},  {13.7, 12.5, 5, 12, 10}, {13.7, 16.5, 6, 12, 10}, {14.9, 4.7, 7, 12, 10},
            {14.9, 8.6, 8, 12, 10},  {14.9, 12.5, 9, 12, 10}, {16.1, 4.7, 10, 12, 10}, {16.1, 8.6, 11, 12, 10},
            {16.1, 12.5, 12, 12, 10}, {16.1, 16.5, 13, 12, 10}};
}

// Totals whose element i is i + 0,60 in every array.
Totali totaliDiProva()
{
    // The 60 cents make the two whole forms differ: 9,60 is cut to 9 but rounds to 10. As the
    // units equal the index, a total printed in another element's box shows up as a wrong number.
    // Element 0 keeps its default, as the loops start from 1.
    Totali t;
    for (auto &arr : t.TOTLDIP)
        for (size_t i = 1; i < arr.size(); ++i)
            arr[i] = Money::fromCents(std::int64_t(i) * 100 + 60);
    for (size_t i = 1; i < t.TOTLAUT.size(); ++i)
        t.TOTLAUT[i] = Money::fromCents(std::int64_t(i) * 100 + 60);
    t.NPROGRMODULO = 12;
    t.nmodulotot = 14;
    t.CFDINSTAMPA = CFD1;
    // With both codes equal the agent's box stays empty. Tests that want it printed set
    // CFSINSTAMPA to another code.
    t.CFSINSTAMPA = CFD1;
    t.SWST_SINO = true;
    return t;
}

// Builds the pages on a recording printer and scripted messages, so a test can compare what was
// printed with what attesi() derives from the tables. Expected and printed texts depend on the
// same stato, and a test that changes SW_TRONCATO changes both.
class PagineRiepilogo : public ::testing::Test {
protected:
    RecordingPrinter stampante;
    StatoQuadratura stato;
    ImmaginiModuli immagini = immaginiDiProva();
    ScriptedMessages messaggi;
    // Must stay the last of these members: it is constructed from the four above, and members are
    // initialised in the order of declaration.
    StampaRiepilogo pagine{stampante, stato, immagini, messaggi, QStringLiteral("Titolo")};

    // The texts of job page `n`.
    std::vector<RecordingPrinter::Item> testiPagina(int n) const
    {
        // Keeps the printing order, which tests that index into the result rely on. Pages count
        // from 1.
        std::vector<RecordingPrinter::Item> r;
        for (const auto &i : stampante.texts())
            if (i.page == n)
                r.push_back(i);
        return r;
    }
    // The expected texts of a table for totals i + 0,60; `arrotondate` leading
    // cells in the rounded form.
    std::vector<Atteso> attesi(const std::vector<Cella> &celle, int arrotondate = 0) const
    {
        // The expected text follows from the index alone. Element 9 of page 3, worth 9,60, becomes
        // "10" in the rounded form, or "10,00" when SW_TRONCATO is not zero. Element 84, past the
        // rounded cells, becomes "84" or "84,60". So a nonzero SW_TRONCATO is the mode that shows
        // decimals.
        std::vector<Atteso> r;
        for (size_t k = 0; k < celle.size(); ++k) {
            const Cella &c = celle[k];
            QString t;
            if (int(k) < arrotondate)
                t = stato.SW_TRONCATO ? QStringLiteral("%1,00").arg(c.elemento + 1) : QString::number(c.elemento + 1);
            else
                t = stato.SW_TRONCATO ? QStringLiteral("%1,60").arg(c.elemento) : QString::number(c.elemento);
            // The padding is part of the expected text, so a wrong box width fails the comparison
            // even when the digits are right.
            r.push_back({c.riga, c.colonna, c.corpo, destra(t, c.larghezza)});
        }
        return r;
    }
};

TEST_F(PagineRiepilogo, UnInsiemeDiQuattroPagineTroncate)
{
    ASSERT_TRUE(pagine.stampaDipendente(totaliDiProva()));
    std::vector<Atteso> p1 = {{3.75, 6.1, 9, q("0000000000000012")}, {3.75, 11.8, 9, CFD1},
                              {6.1, 8.2, 9, q("RIEPILOGO LAVORO DIPENDENTE")}};
    for (const Atteso &a : attesi(tabellaPagina1()))
        p1.push_back(a);
    confronta(testiPagina(1), p1);
    confronta(testiPagina(2), attesi(tabellaPagina2()));
    confronta(testiPagina(3), attesi(tabellaPagina3(), kRigheArrotondate));
    confronta(testiPagina(4), attesi(tabellaPagina4()));
    // One job of four pages, each on its image, nothing after page 4.
    EXPECT_EQ(stampante.jobsStarted(), 1);
    EXPECT_EQ(stampante.jobsEnded(), 1);
    std::vector<QString> immaginiStampate;
    // Walks the whole recording, not just the texts, to tie each image to its page and to see on
    // which page the job ended. A page started after the fourth would move EndDoc past 4.
    for (const auto &i : stampante.items()) {
        if (i.kind == RecordingPrinter::Item::Kind::Picture) {
            immagineAttesa(i, i.pictureName);
            immaginiStampate.push_back(QStringLiteral("%1:%2").arg(i.page).arg(i.pictureName));
        }
        if (i.kind == RecordingPrinter::Item::Kind::EndDoc) {
            EXPECT_EQ(i.page, 4);
        }
    }
    EXPECT_EQ(immaginiStampate, (std::vector<QString>{q("1:LADIP103.bmp"), q("2:LADIP203.bmp"), q("3:LADIP303.bmp"),
                                                      q("4:LADIP403.bmp")}));
    // Element 5 of page 2 is added but has no place.
    for (const auto &t : testiPagina(2))
        EXPECT_NE(t.text.trimmed(), q("5"));
    EXPECT_EQ(stampante.fontSize(), 9);
    EXPECT_TRUE(messaggi.shown().empty());
}

TEST_F(PagineRiepilogo, ConDecimaliECodiceDelSostituto)
{
    stato.SW_TRONCATO = 1;
    Totali t = totaliDiProva();
    // A code other than the declarant's adds one header text, at row 4.9, between the declarant's
    // code and the title.
    t.CFSINSTAMPA = CFSB;
    ASSERT_TRUE(pagine.stampaDipendente(t));
    std::vector<Atteso> p1 = {{3.75, 6.1, 9, q("0000000000000012")}, {3.75, 11.8, 9, CFD1}, {4.9, 15.1, 9, CFSB},
                              {6.1, 8.2, 9, q("RIEPILOGO LAVORO DIPENDENTE")}};
    for (const Atteso &a : attesi(tabellaPagina1()))
        p1.push_back(a);
    confronta(testiPagina(1), p1);
    confronta(testiPagina(3), attesi(tabellaPagina3(), kRigheArrotondate));
}

TEST_F(PagineRiepilogo, FormeDegliImporti)
{
    // 1234,99 in the 22 of element 1; page 3's rounded form around zero;
    // a negative total; 12.345.678,90 in the 10 of element 113.
    Totali t;
    t.NPROGRMODULO = 1;
    t.CFDINSTAMPA = t.CFSINSTAMPA = CFD1;
    // Without decimals 1234,99 prints as 1234 and -2,50 as -3: the cut goes down to the lower
    // whole number, not towards zero.
    t.TOTLDIP[0][1] = Money::fromCents(123499);
    t.TOTLDIP[0][2] = Money::fromCents(-250);
    // Rounding takes halves upwards: 0,49 gives 0 and prints nothing, 0,50 gives 1, and -2,50
    // gives -2, not -3.
    t.TOTLDIP[2][9] = Money::fromCents(49);
    t.TOTLDIP[2][10] = Money::fromCents(50);
    t.TOTLDIP[2][22] = Money::fromCents(-250);
    t.TOTLDIP[2][113] = Money::fromCents(1234567890);
    // 0,40 is cut to zero and leaves its box blank in the whole form, yet prints as 0,40 with
    // decimals. The blank is decided on the printed value, not on the stored total.
    t.TOTLDIP[0][3] = Money::fromCents(40);
    const auto stampa = [&](int modo) {
        // Clearing the recording first keeps the texts of the earlier run out of the next
        // comparison, since both runs number their pages from 1.
        stampante.clear();
        stato.SW_TRONCATO = modo;
        EXPECT_TRUE(pagine.stampaDipendente(t));
    };
    stampa(0);
    confronta(testiPagina(1), {{3.75, 6.1, 9, q("0000000000000001")}, {3.75, 11.8, 9, CFD1},
                               {6.1, 8.2, 9, q("RIEPILOGO LAVORO DIPENDENTE")},
                               {9.7, 3.9, 9, destra(q("1234"), 22)}, {9.7, 9.2, 9, destra(q("-3"), 22)}});
    confronta(testiPagina(3), {{3.7, 3.9, 9, destra(q("1"), 14)}, {4.9, 12.8, 9, destra(q("-2"), 14)},
                               {16.5, 10.4, 9, destra(q("12345678"), 10)}});
    // No total was set for these two pages, and zero totals print no text.
    EXPECT_TRUE(testiPagina(2).empty());
    EXPECT_TRUE(testiPagina(4).empty());
    stampa(1);
    confronta(testiPagina(1), {{3.75, 6.1, 9, q("0000000000000001")}, {3.75, 11.8, 9, CFD1},
                               {6.1, 8.2, 9, q("RIEPILOGO LAVORO DIPENDENTE")},
                               {9.7, 3.9, 9, destra(q("1234,99"), 22)}, {9.7, 9.2, 9, destra(q("-2,50"), 22)},
                               {10.5, 3.9, 9, destra(q("0,40"), 22)}});
    const auto p3 = testiPagina(3);
    // Stops the test here if the count is wrong, as the lines below index the result. The three
    // are elements 10, 22 and 113: element 9 rounds to zero in this mode too.
    ASSERT_EQ(p3.size(), 3u);
    EXPECT_EQ(p3[0].text, destra(q("1,00"), 14));
    EXPECT_EQ(p3[1].text, destra(q("-2,00"), 14));
    // Wider than its box: whole, its last digit where the box ends.
    EXPECT_EQ(p3[2].text, q("12345678,90"));
    // The text has eleven characters and the box ten, at 108 units each. The right edge must hold,
    // so the excess runs out to the left of column 10.4.
    EXPECT_EQ(int(p3[2].x + p3[2].width), tw(10.4) + 10 * 108);
}

TEST_F(PagineRiepilogo, PaginaAutonomo)
{
    Totali t = totaliDiProva();
    t.NPROGRMODULO = 3;
    ASSERT_TRUE(pagine.stampaAutonomo(t));
    std::vector<Atteso> a = {{3.7, 6, 10, q("0000000000000003")}, {3.7, 11.7, 10, CFD1},
                             {6.1, 8.4, 10, q("RIEPILOGO LAVORO AUTONOMO")}};
    for (const Atteso &x : attesi(tabellaAutonomo()))
        a.push_back(x);
    confronta(stampante.texts(), a);
    EXPECT_EQ(stampante.jobsEnded(), 1);
    ASSERT_FALSE(stampante.items().empty());
    // The image must be the first item recorded, ahead of the texts that go over it.
    immagineAttesa(stampante.items().front(), q("LAVAUT03.bmp"));

    // Linked agents: the declarant's code in its box, the agent's in the
    // box of the withholding agent's code.
    stampante.clear();
    stato.SW_TRONCATO = 1;
    Totali u;
    u.NPROGRMODULO = 2;
    u.CFDINSTAMPA = CFD1;
    u.CFSINSTAMPA = CFSB;
    u.TOTLAUT[4] = Money::fromCents(150075);
    ASSERT_TRUE(pagine.stampaAutonomo(u));
    confronta(stampante.texts(), {{3.7, 6, 10, q("0000000000000002")}, {3.7, 11.7, 10, CFD1}, {4.8, 15, 10, CFSB},
                                  {6.1, 8.4, 10, q("RIEPILOGO LAVORO AUTONOMO")},
                                  {13.7, 8.6, 10, destra(q("1500,75"), 12)}});
    stampante.clear();
    stato.SW_TRONCATO = 0;
    ASSERT_TRUE(pagine.stampaAutonomo(u));
    // The headers are printed before the totals, so the last text is the only total set. 1500,75
    // is cut to 1500, not rounded to 1501.
    EXPECT_EQ(stampante.texts().back().text, destra(q("1500"), 12));
}

TEST_F(PagineRiepilogo, PaginaCheFallisceAnnullaLInsieme)
{
    // A failure other than a missing printer on page 3: the message, the
    // whole job cancelled, nothing of it sent.
    stampante.failAfter(150, PrinterError(ErrOverflow, q("Overflow")));
    // An ordinary error is reported and returned as false, so the caller goes on running. The
    // counts below show that the job was cancelled and never ended as well.
    EXPECT_FALSE(pagine.stampaDipendente(totaliDiProva()));
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_EQ(stampante.jobsEnded(), 0);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Errore N.6\rOverflow\r\rNon e' possibile proseguire")});
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_EQ(messaggi.shown()[0].title, q("Titolo"));
    // A printer that cannot print: its message and the program ends.
    stampante.clear();
    // The messages are recorded apart from the printer, so both must be cleared for the counts
    // below to belong to the second failure alone.
    messaggi.clear();
    stampante.failAfter(3);
    // Here the failure leaves as an exception instead of a false result, but the job is still
    // cancelled before it gets out. The message carries its own title, not the one given to
    // StampaRiepilogo.
    EXPECT_THROW(pagine.stampaAutonomo(totaliDiProva()), FineProgramma);
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Errore N.484\rNessuna stampante installata non e' possibile proseguire")});
    EXPECT_EQ(messaggi.shown()[0].title, q("Attenzione !!!"));
}

} // namespace
