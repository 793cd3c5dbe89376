/*
 * Checks how centimetres become twips and how texts and pictures are placed on the page.
 * RecordingPrinter keeps what is painted as a list of items, so position, size and font can be
 * compared without a real printer. STAMPATESTO and STAMPAIMMAGINE take centimetres, and the
 * recorded items hold the converted values. STAMPATESTO also empties the caller's string once it
 * is printed, which several tests rely on. Failures arrive as PrinterError with a number.
 */
#include "shared/print.h"
#include "testsupport/immaginedipagina.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using kv::PrinterError;
using kv::RecordingPrinter;
using Kind = RecordingPrinter::Item::Kind;

namespace {

// Adds up at run time to a value just under 1, whose product with 567 would be cut to 566 by plain
// truncation.
double tenTimesOneTenth()
{
    double sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += 0.1;
    return sum; // 0.9999999999999999
}

} // namespace

struct TwipsCase {
    double cm;
    int twips;
};

// googletest finds this through the namespace of TwipsCase, so it has to stay in the same one;
// otherwise a failure lists raw bytes.
void PrintTo(const TwipsCase &c, std::ostream *os)
{
    *os << c.cm << " cm";
}

class TwipsFromCm : public ::testing::TestWithParam<TwipsCase> {};

// One centimetre is 567 twips and the fraction is dropped: 2.2 gives 1247.4, so 1247.
TEST_P(TwipsFromCm, IsTheIntegerPartOf567TimesTheValue)
{
    EXPECT_EQ(kv::twipsFromCm(GetParam().cm), GetParam().twips) << GetParam().cm;
}

// Negative values go down and not towards zero: -0.5 gives -283.5, so -284.
INSTANTIATE_TEST_SUITE_P(
    Values, TwipsFromCm,
    ::testing::Values(TwipsCase{0, 0}, TwipsCase{0.5, 283}, TwipsCase{1, 567},
                      TwipsCase{0.1, 56}, TwipsCase{20, 11340}, TwipsCase{28, 15876},
                      TwipsCase{2.2, 1247}, TwipsCase{4.1, 2324}, TwipsCase{22.05, 12502},
                      TwipsCase{3.95, 2239}, TwipsCase{12.75, 7229}, TwipsCase{0.9, 510},
                      TwipsCase{4, 2268},
                      // A sum that a double leaves just under 1 is still 1 cm.
                      TwipsCase{tenTimesOneTenth(), 567},
                      TwipsCase{-0.5, -284}));

TEST(TwipsFromCmLimits, ValuesBeyondAnyPageAreOverflow)
{
    // 2e6 cm is 1134000000 twips, which a 32-bit int could still hold, so the accepted range is
    // narrower than the type.
    for (double cm : {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(), 2e6, -2e6}) {
        try {
            kv::twipsFromCm(cm);
            // Does not leave the test, so the remaining values are still tried.
            ADD_FAILURE() << cm;
        } catch (const PrinterError &e) {
            EXPECT_EQ(e.number(), kv::ErrOverflow);
        }
    }
}

// Row comes before column, as in STAMPATESTO, so row leads to y and column to x. Both positions
// are ignored when printed is false.
struct TextCase {
    double row;
    double column;
    QString text;
    bool printed;
    double x;
    double y;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << '"' << c.text.toStdString() << "\" a " << c.row << ", " << c.column;
}

class StampaTesto : public ::testing::TestWithParam<TextCase> {};

TEST_P(StampaTesto, PlacesOrSkipsTheText)
{
    const TextCase &c = GetParam();
    RecordingPrinter p;
    // A copy, because STAMPATESTO changes the string it receives and the parameter is const.
    QString text = c.text;
    kv::STAMPATESTO(p, c.row, c.column, text);
    const auto texts = p.texts();
    if (c.printed) {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text); // blanks included, unchanged
        EXPECT_EQ(texts[0].x, c.x);
        EXPECT_EQ(texts[0].y, c.y);
        EXPECT_TRUE(text.isEmpty());
    } else {
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(text, c.text); // left as it was
        // Text made of blanks alone must not start a print job, or an empty page could come out.
        EXPECT_FALSE(p.jobOpen());
    }
}

// Row 3.75 and column 6.1 give 2126.25 and 3458.7, so y is 2126 and x is 3458. Blanks around other
// characters are printed; blanks alone are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, StampaTesto,
    ::testing::Values(TextCase{0.5, 1, "ABC", true, 567, 283},
                      TextCase{3.75, 6.1, "X", true, 3458, 2126},
                      TextCase{0.9, 12.75, "000000000002", true, 7229, 510},
                      TextCase{4, 8, "  12,50", true, 4536, 2268},
                      TextCase{1, 1, " A ", true, 567, 567},
                      TextCase{1, 1, "   ", false, 0, 0},
                      TextCase{1, 1, "", false, 0, 0}));

TEST(StampaTestoRun, PrintsTheSameVariableOnce)
{
    RecordingPrinter p;
    QString campo = "ROSSI MARIO";
    kv::STAMPATESTO(p, 2, 3, campo);
    // The first call has emptied the variable, so this one finds nothing to print.
    kv::STAMPATESTO(p, 5, 6, campo);
    EXPECT_EQ(p.textStrings(), QStringList{"ROSSI MARIO"});
    EXPECT_TRUE(campo.isEmpty());
}

TEST(StampaTestoRun, UsesTheCurrentFontAndEndsTheLine)
{
    RecordingPrinter p;
    p.setFontName("Courier New");
    p.setFontSize(9);
    QString t = "X";
    kv::STAMPATESTO(p, 1, 2, t);
    const auto item = p.texts().at(0);
    EXPECT_EQ(item.fontName, "Courier New");
    EXPECT_EQ(item.fontSize, 9);
    EXPECT_FALSE(item.bold);
    EXPECT_EQ(p.currentX(), 0);
    // Row 1 is 567 twips; the rest is the height of one line at 9 points, added when the line
    // ends.
    EXPECT_DOUBLE_EQ(p.currentY(), 567 + 203.90625);
    // Neither a page nor a job is ended.
    EXPECT_TRUE(p.jobOpen());
    for (const auto &i : p.items())
        EXPECT_TRUE(i.kind == Kind::Text);
}

// The string is emptied only after the painting succeeds, so the caller still has it and can try
// again.
TEST(StampaTestoRun, AFailureLeavesTheTextToTheCaller)
{
    RecordingPrinter p;
    p.failAfter(0);
    QString t = "IMPORTO";
    EXPECT_THROW(kv::STAMPATESTO(p, 1, 1, t), PrinterError);
    EXPECT_EQ(t, "IMPORTO");
}

TEST(StampaImmagine, StretchesThePictureIntoTheRectangle)
{
    RecordingPrinter p;
    QImage page(200, 280, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The last two values are a size and not the opposite corner: 20 gives a width of 11340, with
    // the 56 of the left edge not added.
    kv::STAMPAIMMAGINE(p, kv::immagineDiPagina(page), 0.1, 0.1, 20, 28);
    ASSERT_EQ(p.items().size(), 1u);
    const auto &i = p.items()[0];
    EXPECT_EQ(i.kind, Kind::Picture);
    EXPECT_EQ(i.x, 56);
    EXPECT_EQ(i.y, 56);
    EXPECT_EQ(i.width, 11340);
    EXPECT_EQ(i.height, 15876);
    EXPECT_EQ(i.pictureSize, QSize(200, 280));
    EXPECT_TRUE(p.jobOpen()); // the first painting opens the job
}

TEST(StampaImmagine, LeftComesFirst)
{
    RecordingPrinter p;
    QImage page(10, 10, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Four different values, so that swapped arguments show. Here left precedes top, the reverse
    // of the row and column order of STAMPATESTO.
    kv::STAMPAIMMAGINE(p, kv::immagineDiPagina(page), 1, 2, 3, 4);
    const auto &i = p.items()[0];
    EXPECT_EQ(i.x, 567);
    EXPECT_EQ(i.y, 1134);
    EXPECT_EQ(i.width, 1701);
    EXPECT_EQ(i.height, 2268);
}

TEST(StampaImmagine, AMissingPictureIsAnError)
{
    RecordingPrinter p;
    try {
        kv::STAMPAIMMAGINE(p, kv::PageImage(), 0.1, 0.1, 20, 28);
        FAIL() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_EQ(e.number(), kv::ErrInvalidPicture);
    }
    // The picture is refused before any painting, so no job is left open.
    EXPECT_FALSE(p.jobOpen());
}
