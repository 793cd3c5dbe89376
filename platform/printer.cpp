/*
 * Keeps the current position, the font and the state of job and run for drawing calls, and passes
 * the actual output to the backend's virtual operations. Drawing goes through ensurePage(), which
 * opens the job or a pending page only when something is about to be drawn. newPage() therefore
 * just marks the next page as pending, and endDoc() can leave a pending page out. Runs wrap jobs:
 * ending a run ends its open job first, and cancelling one kills that job. The recording backend
 * at the end stores items and counters instead of printing.
 */
#include "printer.h"

namespace kv {

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;

struct PaperMm {
    PaperSize size;
    double width;
    double height;
};

constexpr PaperMm kPapers[] = {
    {PaperSize::Letter, 215.9, 279.4},
    {PaperSize::Legal, 215.9, 355.6},
    {PaperSize::A3, 297, 420},
    {PaperSize::A4, 210, 297},
    {PaperSize::A5, 148, 210},
};

const PaperMm *paperOf(PaperSize size)
{
    for (const PaperMm &p : kPapers)
        if (p.size == size)
            return &p;
    return nullptr;
}

} // namespace

double paperWidthTwips(PaperSize size)
{
    const PaperMm *p = paperOf(size);
    return p ? p->width * kTwipsPerMm : 0;
}

double paperHeightTwips(PaperSize size)
{
    const PaperMm *p = paperOf(size);
    return p ? p->height * kTwipsPerMm : 0;
}

// ---------------------------------------------------------------- Printer

void Printer::setFontSize(double points)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(points > 0))
        throw PrinterError(ErrInvalidPropertyValue,
                           QStringLiteral("Valore della proprietà non valido"));
    m_font.size = points;
}

void Printer::setPaperSize(PaperSize size)
{
    // Tested before the open job, so Custom gives ErrInvalidPropertyValue even while printing.
    if (size == PaperSize::Custom)
        throw PrinterError(ErrInvalidPropertyValue,
                           QStringLiteral("Valore della proprietà non valido"));
    if (m_jobOpen)
        throw PrinterError(ErrSetWithinPage,
                           QStringLiteral("La proprietà non può essere impostata durante la stampa"));
    applyPaperSize(size);
}

// Opens the job, or the page that the last newPage() left pending, so that
// nothing is sent to the backend for a page that stays empty.
void Printer::ensurePage()
{
    if (!m_jobOpen) {
        // The flags change only after the backend call returns: if it throws, the job still counts
        // as closed and the next drawing tries again.
        beginJob();
        m_jobOpen = true;
        m_pageStarted = true;
        m_page = 1;
    } else if (!m_pageStarted) {
        // m_page is not touched here, as newPage() already counted this page.
        beginPage();
        m_pageStarted = true;
    }
}

void Printer::drawLine(const QString &text)
{
    const double height = textHeight();
    // With m_y at 0 no break is made, so a line taller than the page cannot cause an empty one. On
    // the recording printer with A4 at 10 points, 72 lines reach 16312.5 of about 16357.8 twips;
    // the 73rd would end at about 16539 and moves to a new page.
    if (m_flowing && m_y > 0 && m_y + height > printableHeight()) {
        // newPage() sets the position to 0, 0, so the column is saved and put back.
        const double x = m_x;
        newPage();
        m_x = x;
    }
    ensurePage();
    drawText(m_x, m_y, text);
}

void Printer::print(const QString &text)
{
    drawLine(text);
    // The position moves only after the drawing succeeded; a failure thrown by the backend leaves
    // the line unfinished.
    m_x = 0;
    m_y += textHeight();
    m_flowing = true;
}

void Printer::write(const QString &text)
{
    drawLine(text);
    m_x += textWidth(text);
}

double Printer::textWidth(const QString &text) const
{
    return text.isEmpty() ? 0 : measureWidth(text);
}

double Printer::textHeight() const
{
    return lineHeight();
}

void Printer::paintPicture(const PageImage &picture, double x, double y, double width,
                           double height)
{
    // Both checks come before ensurePage(), so a refused picture opens neither a job nor a page.
    if (picture.isNull())
        throw PrinterError(ErrInvalidPicture, QStringLiteral("Immagine non valida"));
    if (!(width > 0) || !(height > 0))
        throw PrinterError(ErrInvalidArgument,
                           QStringLiteral("Chiamata di routine o argomento non validi"));
    ensurePage();
    drawPicture(picture, x, y, width, height);
}

void Printer::newPage()
{
    if (!m_jobOpen) {
        // A new page asked before anything was drawn: the first page of the
        // job exists, empty, and this ends it.
        ensurePage();
    } else if (!m_pageStarted) {
        // The page a previous newPage() left pending is ended empty.
        beginPage();
    }
    // The backend hears of the next page only when it is drawn on or ended by another newPage().
    // Two calls with no job open begin pages 1 and 2 and leave page 3 pending.
    m_pageStarted = false;
    ++m_page;
    m_x = 0;
    m_y = 0;
}

void Printer::endDoc()
{
    if (!m_jobOpen)
        return;
    // Whatever happens in the backend, the job is over for the programs: the
    // next drawing opens a new one.
    struct Reset {
        Printer *p;
        ~Reset() { p->resetAfterJob(); }
    } reset{this};
    // A pending page is already counted in m_page but does not exist on the backend: with page 3
    // pending, the job has 2 pages.
    const int pages = m_pageStarted ? m_page : m_page - 1;
    finishJob();
    // Skipped when finishJob() throws, so a failed job adds no pages.
    m_pagesEnded += pages;
}

void Printer::killDoc()
{
    if (!m_jobOpen)
        return;
    abortJob();
    resetAfterJob();
}

void Printer::beginRun(const QString &filePath)
{
    if (m_runOpen)
        endRun();
    endDoc(); // a job begun before the run is not the run's
    beginRunBackend(filePath);
    // Set only once the backend has accepted the run; if it throws, no run is open.
    m_runOpen = true;
}

void Printer::endRun()
{
    if (!m_runOpen)
        return;
    struct Close {
        Printer *p;
        bool ok = false;
        // May run while an exception is passing through, so abortRun() must not throw: a second
        // exception would terminate the program.
        ~Close()
        {
            // A job or a file that failed leaves nothing of the run behind.
            if (!ok)
                p->abortRun();
            p->m_runOpen = false;
        }
    } close{this};
    // The open job must end before finishRun() for it to belong to the run.
    endDoc();
    finishRun();
    close.ok = true;
}

void Printer::cancelRun()
{
    // Comes before the run check, so an open job is cancelled even when no run is open.
    killDoc();
    if (!m_runOpen)
        return;
    m_runOpen = false;
    abortRun();
}

void Printer::resetAfterJob()
{
    m_jobOpen = false;
    m_pageStarted = false;
    m_page = 1;
    m_x = 0;
    m_y = 0;
}

// ------------------------------------------------------- RecordingPrinter

RecordingPrinter::RecordingPrinter(const QString &deviceName) : m_deviceName(deviceName) {}

RecordingPrinter::Item RecordingPrinter::fontItem(Item::Kind kind) const
{
    Item item;
    item.kind = kind;
    item.job = m_jobs;
    item.page = m_pagesInJob;
    item.fontName = font().name;
    item.fontSize = font().size;
    item.bold = font().bold;
    return item;
}

// Called before an item is stored, so a failing drawing leaves no item of its own. With okDraws at
// 2, two drawings pass and count it down to 0; the third and later ones throw.
void RecordingPrinter::checkFailure()
{
    if (!m_failure)
        return;
    if (m_failure->okDraws > 0) {
        --m_failure->okDraws;
        return;
    }
    throw m_failure->error;
}

void RecordingPrinter::beginJob()
{
    ++m_jobs;
    m_pagesInJob = 1;
}

void RecordingPrinter::beginPage()
{
    // Counted first, so the NewPage item carries the number of the page it starts. Page 1 has no
    // such item.
    ++m_pagesInJob;
    Item item = fontItem(Item::Kind::NewPage);
    m_items.push_back(item);
}

void RecordingPrinter::finishJob()
{
    ++m_ended;
    // Recorded before the counter is cleared, because the item's page field takes the job's page
    // count from it.
    m_items.push_back(fontItem(Item::Kind::EndDoc));
    m_pagesInJob = 0;
}

void RecordingPrinter::abortJob()
{
    ++m_killed;
    m_items.push_back(fontItem(Item::Kind::KillDoc));
    m_pagesInJob = 0;
}

void RecordingPrinter::beginRunBackend(const QString &)
{
    ++m_runsStarted;
}

void RecordingPrinter::finishRun()
{
    ++m_runsEnded;
}

void RecordingPrinter::abortRun()
{
    ++m_runsCancelled;
}

void RecordingPrinter::drawText(double x, double y, const QString &text)
{
    checkFailure();
    Item item = fontItem(Item::Kind::Text);
    item.text = text;
    item.x = x;
    item.y = y;
    item.width = measureWidth(text);
    item.height = lineHeight();
    m_items.push_back(item);
}

void RecordingPrinter::drawPicture(const PageImage &picture, double x, double y, double width,
                                   double height)
{
    checkFailure();
    Item item = fontItem(Item::Kind::Picture);
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.pictureSize = picture.size();
    item.pictureName = picture.name();
    m_items.push_back(item);
}

double RecordingPrinter::measureWidth(const QString &text) const
{
    // size() counts UTF-16 units, so a character outside the basic plane measures as two.
    return text.size() * font().size * 12.0;
}

double RecordingPrinter::lineHeight() const
{
    return font().size * 20.0 * 2320.0 / 2048.0;
}

double RecordingPrinter::printableWidth() const
{
    return paperWidthTwips(m_paper) - 480;
}

double RecordingPrinter::printableHeight() const
{
    return paperHeightTwips(m_paper) - 480;
}

std::vector<RecordingPrinter::Item> RecordingPrinter::texts() const
{
    std::vector<Item> out;
    for (const Item &i : m_items)
        if (i.kind == Item::Kind::Text)
            out.push_back(i);
    return out;
}

QStringList RecordingPrinter::textStrings() const
{
    QStringList out;
    for (const Item &i : m_items)
        if (i.kind == Item::Kind::Text)
            out << i.text;
    return out;
}

void RecordingPrinter::clear()
{
    // Only the recording and the planned failure are cleared; font, position, paper and a job
    // still open stay as they are.
    m_items.clear();
    m_failure.reset();
    m_jobs = 0;
    m_ended = 0;
    m_killed = 0;
    m_runsStarted = 0;
    m_runsEnded = 0;
    m_runsCancelled = 0;
}

void RecordingPrinter::failAfter(int okDraws, const PrinterError &error)
{
    // Replaces a failure set earlier, and the count starts again from here.
    m_failure = Failure{okDraws, error};
}

} // namespace kv
