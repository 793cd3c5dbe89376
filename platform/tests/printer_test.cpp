/*
 * Drives a RecordingPrinter, which keeps what is drawn as a list of items, and checks the
 * position, page and job each item was given. The tests make calls as a printing program would,
 * then read back the items and the counters of jobs and runs. Drawing opens a job when none is
 * open, a requested page break is recorded only once something is drawn after it, and a job is
 * closed by ending or cancelling it. A run spans several jobs, and its guard decides what becomes
 * of the one still open.
 */
#include "platform/printer.h"
#include "testsupport/immaginedipagina.h"

#include <gtest/gtest.h>

using kv::PaperSize;
using kv::PrinterError;
using kv::RecordingPrinter;
using Kind = RecordingPrinter::Item::Kind;

namespace {

// Keeps the order of recording, so an index into the result follows the order of the calls.
std::vector<RecordingPrinter::Item> itemsOf(const RecordingPrinter &p, Kind kind)
{
    std::vector<RecordingPrinter::Item> out;
    for (const auto &i : p.items())
        if (i.kind == kind)
            out.push_back(i);
    return out;
}

kv::PageImage smallPicture()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    return kv::immagineDiPagina(img, QStringLiteral("piccola.png"));
}

// Gives 0 when the call goes through, so a test can also assert that nothing was refused.
// Exceptions other than PrinterError pass on and fail the test.
template <typename F>
int errorNumberOf(F f)
{
    try {
        f();
    } catch (const PrinterError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(Printer, PrintDrawsAtTheCurrentPositionAndEndsTheLine)
{
    RecordingPrinter p;
    p.setFontName("Courier New");
    p.setFontSize(9);
    p.setFontBold(true);
    p.setCurrentX(100);
    p.setCurrentY(200);
    p.print("ABC");

    ASSERT_EQ(p.texts().size(), 1u);
    const auto t = p.texts()[0];
    EXPECT_EQ(t.text, "ABC");
    EXPECT_EQ(t.x, 100);
    EXPECT_EQ(t.y, 200);
    EXPECT_EQ(t.fontName, "Courier New");
    EXPECT_EQ(t.fontSize, 9);
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.job, 1);
    EXPECT_EQ(t.page, 1);
    EXPECT_EQ(p.currentX(), 0);
    // The line height is the font size in twips times 1.1328125: 9 points are 180 twips, which
    // gives 203.90625. The values are exact in binary, so they can be compared without a
    // tolerance.
    EXPECT_DOUBLE_EQ(p.currentY(), 200 + 203.90625);
}

TEST(Printer, WriteContinuesTheLine)
{
    RecordingPrinter p;
    p.setFontSize(9);
    p.write("AB");
    // Changing the font in mid-line must affect only what follows; the text already written keeps
    // its own.
    p.setFontBold(true);
    p.print("C");
    const auto t = p.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].x, 216); // two characters of 108 twips
    EXPECT_EQ(t[1].y, 0);
    EXPECT_FALSE(t[0].bold);
    EXPECT_TRUE(t[1].bold);
    EXPECT_DOUBLE_EQ(p.currentY(), 203.90625);
}

TEST(Printer, EmptyPrintOnlyEndsTheLine)
{
    RecordingPrinter p;
    p.setFontSize(10);
    p.print("");
    p.print("A");
    EXPECT_TRUE(p.jobOpen());
    // The empty print takes index 0 among the texts, so "A" is at index 1, one line of 10 points
    // down: 200 * 1.1328125.
    EXPECT_DOUBLE_EQ(p.texts()[1].y, 226.5625);
}

TEST(Printer, MeasuresTextWithTheFixedMetric)
{
    RecordingPrinter p;
    p.setFontSize(9);
    // Each character is 0.6 of the font size wide: at 9 points 180 * 0.6 = 108 twips, and five of
    // them make 540.
    EXPECT_EQ(p.textWidth("ABCDE"), 540);
    EXPECT_EQ(p.textWidth(""), 0);
    EXPECT_DOUBLE_EQ(p.textHeight(), 203.90625);
    p.setFontSize(12);
    EXPECT_EQ(p.textWidth("A"), 144);
    EXPECT_DOUBLE_EQ(p.textHeight(), 271.875);
}

// How a sequence of calls comes out as jobs. T draws a text, N asks a new
// page, E ends the job, K cancels it.
struct JobCase {
    const char *calls;
    // One entry for each job ended, in order, holding the page the job had reached. Cancelled jobs
    // leave no entry.
    std::vector<int> pagesOfEndedJobs;
    int killed;
    int newPages; // page breaks that reached the printer
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it must
// stay in the namespace of JobCase.
void PrintTo(const JobCase &c, std::ostream *os)
{
    *os << '"' << c.calls << '"';
}

class PrinterJobs : public ::testing::TestWithParam<JobCase> {};

TEST_P(PrinterJobs, ComeOutAsExpected)
{
    const JobCase &c = GetParam();
    RecordingPrinter p;
    for (const char *k = c.calls; *k; ++k) {
        switch (*k) {
        case 'T': p.print("x"); break;
        case 'N': p.newPage(); break;
        case 'E': p.endDoc(); break;
        case 'K': p.killDoc(); break;
        }
    }
    std::vector<int> pages;
    for (const auto &e : itemsOf(p, Kind::EndDoc))
        pages.push_back(e.page);
    EXPECT_EQ(pages, c.pagesOfEndedJobs) << c.calls;
    EXPECT_EQ(p.jobsKilled(), c.killed) << c.calls;
    EXPECT_EQ(int(itemsOf(p, Kind::NewPage).size()), c.newPages) << c.calls;
}

// In "TNTNTNTNE" the first three N are each followed by a text and become breaks, while the fourth
// meets the end of the job and is dropped: page 4, 3 breaks. In "NTE" the text comes after the
// break, so the first page goes out blank.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PrinterJobs,
    ::testing::Values(JobCase{"", {}, 0, 0},
                      JobCase{"E", {}, 0, 0},               // nothing to end
                      JobCase{"K", {}, 0, 0},               // nothing to cancel
                      JobCase{"TE", {1}, 0, 0},
                      JobCase{"TNE", {1}, 0, 0},            // no empty last sheet
                      JobCase{"TNTNTNTNE", {4}, 0, 3},      // four pages, each closed by a new page
                      JobCase{"TNNTE", {3}, 0, 2},          // a page asked twice is a blank page
                      JobCase{"NTE", {2}, 0, 1},            // blank first page
                      JobCase{"TETE", {1, 1}, 0, 0},
                      JobCase{"TEE", {1}, 0, 0},            // a second end finds nothing
                      JobCase{"TNTK", {}, 1, 1},
                      JobCase{"TKTE", {1}, 1, 0}));         // after a cancel a new job starts

TEST(Printer, PageNumberAndPositionFollowTheJob)
{
    RecordingPrinter p;
    EXPECT_EQ(p.page(), 1);
    EXPECT_FALSE(p.jobOpen());
    p.setCurrentX(500);
    p.print("a");
    p.setCurrentX(700);
    p.newPage();
    // The page number moves on at once, although the break itself is recorded only when something
    // is drawn.
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(p.currentX(), 0);
    EXPECT_EQ(p.currentY(), 0);
    p.print("b");
    EXPECT_EQ(p.texts()[1].page, 2);
    p.endDoc();
    EXPECT_EQ(p.page(), 1);
    EXPECT_FALSE(p.jobOpen());
    p.print("c");
    // Job numbers go on counting over the life of the printer, while pages start again at 1.
    EXPECT_EQ(p.texts()[2].job, 2);
    EXPECT_EQ(p.texts()[2].page, 1);
}

TEST(Printer, FlowingLinesBreakToANewPage)
{
    RecordingPrinter p; // A4: 16837.8 - 480 twips high
    p.setFontSize(10);  // 226.5625 a line: 72 lines fit
    // The height is 16357.8 twips: 72 lines take 16312.5 and a 73rd would need 16539.1, so index
    // 71 is the last on page 1.
    for (int i = 0; i < 73; ++i)
        p.print(QString::number(i));
    const auto t = p.texts();
    EXPECT_EQ(t[71].page, 1);
    EXPECT_EQ(t[72].page, 2);
    EXPECT_EQ(t[72].y, 0);
    EXPECT_EQ(t[72].x, 0);
    EXPECT_EQ(p.page(), 2);
}

TEST(Printer, APlacedLineIsNotMovedToANewPage)
{
    RecordingPrinter p;
    p.setFontSize(10);
    // Only 10 twips are left for a line of 226.5625. A position set by hand is kept even so; the
    // break applies to lines that flow on from the one before.
    p.setCurrentY(p.scaleHeight() - 10);
    p.print("in fondo");
    EXPECT_EQ(p.texts()[0].page, 1);
    EXPECT_EQ(p.texts()[0].y, p.scaleHeight() - 10);
    p.print("segue"); // flows on from there: a new page
    EXPECT_EQ(p.texts()[1].page, 2);
    EXPECT_EQ(p.texts()[1].y, 0);
}

TEST(Printer, PaperAndPrintableArea)
{
    RecordingPrinter p;
    EXPECT_EQ(p.paperSize(), PaperSize::A4);
    // A4 is 210 x 297 mm and Letter 8.5 x 11 inches, at 1440 twips an inch; 480 twips of each
    // dimension are not printable.
    EXPECT_NEAR(p.scaleWidth(), 11905.5 - 480, 0.1);
    EXPECT_NEAR(p.scaleHeight(), 16837.8 - 480, 0.1);
    p.setPaperSize(PaperSize::Letter);
    EXPECT_EQ(p.paperSize(), PaperSize::Letter);
    EXPECT_NEAR(p.scaleWidth(), 12240 - 480, 0.1);
    EXPECT_NEAR(p.scaleHeight(), 15840 - 480, 0.1);
    EXPECT_EQ(int(PaperSize::A4), 9);
}

TEST(Printer, RefusedRequests)
{
    RecordingPrinter p;
    EXPECT_EQ(errorNumberOf([&] { p.setFontSize(0); }), kv::ErrInvalidPropertyValue);
    EXPECT_EQ(errorNumberOf([&] { p.setFontSize(-3); }), kv::ErrInvalidPropertyValue);
    // A refused size leaves the one in force, here the 10 points a new printer starts with.
    EXPECT_EQ(p.fontSize(), 10);
    EXPECT_EQ(errorNumberOf([&] { p.setPaperSize(PaperSize::Custom); }),
              kv::ErrInvalidPropertyValue);
    EXPECT_EQ(errorNumberOf([&] { p.paintPicture(kv::PageImage(), 0, 0, 10, 10); }),
              kv::ErrInvalidPicture);
    EXPECT_EQ(errorNumberOf([&] { p.paintPicture(smallPicture(), 0, 0, 0, 10); }),
              kv::ErrInvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { p.paintPicture(smallPicture(), 0, 0, 10, -1); }),
              kv::ErrInvalidArgument);
    EXPECT_FALSE(p.jobOpen()); // refused pictures open no job
    p.print("x");
    // The paper can change only between jobs: the same request is refused after the print and
    // accepted once endDoc has closed the job.
    EXPECT_EQ(errorNumberOf([&] { p.setPaperSize(PaperSize::Letter); }), kv::ErrSetWithinPage);
    EXPECT_EQ(p.paperSize(), PaperSize::A4);
    p.endDoc();
    EXPECT_EQ(errorNumberOf([&] { p.setPaperSize(PaperSize::Letter); }), 0);
}

TEST(Printer, PicturesAreRecordedWithTheirRectangle)
{
    RecordingPrinter p;
    p.setCurrentX(5);
    p.paintPicture(smallPicture(), 56, 57, 11340, 15876);
    const auto pics = itemsOf(p, Kind::Picture);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].x, 56);
    EXPECT_EQ(pics[0].y, 57);
    EXPECT_EQ(pics[0].width, 11340);
    EXPECT_EQ(pics[0].height, 15876);
    // The size in pixels is kept apart from the rectangle in twips the picture is stretched to.
    EXPECT_EQ(pics[0].pictureSize, QSize(4, 3));
    EXPECT_EQ(pics[0].pictureName, "piccola.png");
    EXPECT_TRUE(p.jobOpen());
    // Unlike text, a picture does not move the current position.
    EXPECT_EQ(p.currentX(), 5);
}

TEST(Printer, AFailingPrinterThrowsAndKeepsFailing)
{
    RecordingPrinter p;
    // One item is let through; each later one throws until repair() is called.
    p.failAfter(1);
    p.print("uno");
    const double y = p.currentY();
    try {
        p.print("due");
        FAIL() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_EQ(e.number(), kv::ErrPrinterUnavailable);
        EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_EQ(p.currentY(), y); // the failed line did not move the position
    EXPECT_EQ(errorNumberOf([&] { p.paintPicture(smallPicture(), 0, 0, 1, 1); }),
              kv::ErrPrinterUnavailable);
    EXPECT_EQ(p.textStrings(), QStringList{"uno"});
    // Cancelling must work while the printer still fails, since that is how a program gets rid of
    // the broken job. That job keeps number 1, so the text after the repair belongs to job 2.
    p.killDoc();
    EXPECT_EQ(p.jobsKilled(), 1);
    p.repair();
    p.print("tre");
    EXPECT_EQ(p.texts().back().job, 2);
}

TEST(Printer, FontSurvivesPagesAndJobs)
{
    RecordingPrinter p;
    p.setFontName("Arial");
    p.setFontSize(8.25);
    p.setFontBold(true);
    p.print("a");
    // This break is dropped by endDoc, so "b" opens page 1 of a second job and must still find the
    // font set before the first.
    p.newPage();
    p.endDoc();
    p.print("b");
    const auto t = p.texts()[1];
    EXPECT_EQ(t.fontName, "Arial");
    EXPECT_EQ(t.fontSize, 8.25);
    EXPECT_TRUE(t.bold);
}

// The run guard: a run ended keeps its jobs; one left by an error or a kill
// is cancelled with its open job; ending without the open job cancels only
// that job.
TEST(PrintRun, EndedCancelledOrLeftByAnError)
{
    struct Caso {
        const char *nome;
        int fine; // 0 end, 1 end without the open job, 2 cancel, 3 an error through the guard
        // The expected counts of runs ended, runs cancelled and jobs killed.
        int terminate, annullate, lavoriAnnullati;
    };
    const Caso casi[] = {
        {"end", 0, 1, 0, 0},
        {"senza il lavoro aperto", 1, 1, 0, 1},
        {"cancel", 2, 0, 1, 1},
        {"errore", 3, 0, 1, 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        RecordingPrinter p;
        int nomiChiesti = 0;
        // The guard lives inside the try block, so it is destroyed before the checks below, by
        // unwinding in the error case. After end() or cancel() its destruction must not count the
        // run a second time.
        try {
            // On paper the run's file name is never asked for.
            kv::PrintRun esecuzione(p, [&] {
                ++nomiChiesti;
                return QStringLiteral("x.pdf");
            });
            EXPECT_TRUE(p.runOpen());
            // The first job is already ended when the run closes and is never among the killed
            // ones; only the second, still open, depends on how the run is left.
            p.print("primo");
            p.endDoc();
            p.print("aperto");
            if (c.fine == 0)
                esecuzione.end();
            else if (c.fine == 1)
                esecuzione.endWithoutOpenJob();
            else if (c.fine == 2)
                esecuzione.cancel();
            else
                throw std::runtime_error("guasto");
        } catch (const std::runtime_error &) {
        }
        EXPECT_FALSE(p.runOpen());
        EXPECT_FALSE(p.jobOpen());
        EXPECT_EQ(p.runsStarted(), 1);
        EXPECT_EQ(p.runsEnded(), c.terminate);
        EXPECT_EQ(p.runsCancelled(), c.annullate);
        EXPECT_EQ(p.jobsKilled(), c.lavoriAnnullati);
        EXPECT_EQ(nomiChiesti, 0);
    }
}
