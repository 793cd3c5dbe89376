#pragma once
// The printer every program prints through: positions and sizes in twips
// (1440 an inch, 567 a centimetre) from the top-left corner of the printable
// area, a current position that text moves, one current font, and a print
// job that starts by itself at the first thing drawn. Printer holds those
// rules once; a backend only draws (QtPrinter on paper or PDF, RecordingPrinter
// in tests).
#include "platform/pageimage.h"

#include <QSize>
#include <QString>
#include <functional>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kv {

// A printer failure or a refused request: the number the programs show after
// "Errore N." and an Italian description.
class PrinterError : public std::runtime_error {
public:
    PrinterError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description) {}
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Numbers in the Windows printer's own numbering, which the programs' error
// messages and branches rely on.
enum PrinterErrorNumber {
    ErrInvalidArgument = 5,     // a size or a value that makes no sense
    ErrOverflow = 6,            // a position beyond any page
    ErrInvalidPropertyValue = 380,
    ErrSetWithinPage = 396,     // paper changed while a job is open
    ErrInvalidPicture = 481,    // an empty picture
    ErrPrinterUnavailable = 484, // no printer, or one that cannot be used
    ErrDiskFull = 61,           // the disk a printer writes its file to is full
    ErrFileAccess = 75          // the file a printer writes cannot be written (read-only, access denied)
};

// Paper sizes numbered as the Windows printer numbers them, so that "A4"
// is code 9 wherever a program compares or shows it.
enum class PaperSize { Letter = 1, Legal = 5, A3 = 8, A4 = 9, A5 = 11, Custom = 256 };

// The sheet of a paper size in twips (Custom has none: 0 x 0).
double paperWidthTwips(PaperSize size);
double paperHeightTwips(PaperSize size);

class Printer {
public:
    virtual ~Printer() = default;
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // Current position in twips. print() and write() draw there; newPage(),
    // endDoc() and killDoc() put it back to 0, 0.
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double twips) { m_x = twips; }
    void setCurrentY(double twips) { m_y = twips; m_flowing = false; }

    // Current font: it applies to the texts drawn after it is set and
    // survives pages and jobs. A new printer starts with "Courier New" 10.
    QString fontName() const { return m_font.name; }
    double fontSize() const { return m_font.size; }
    bool fontBold() const { return m_font.bold; }
    void setFontName(const QString &name) { m_font.name = name; }
    // Points; 0 or less is refused with ErrInvalidPropertyValue.
    void setFontSize(double points);
    void setFontBold(bool on) { m_font.bold = on; }

    // Draws the text with the top of its line at currentY and its left edge at
    // currentX, then ends the line: currentX = 0, currentY += textHeight().
    // The text is drawn as given, blanks included; an empty text draws
    // nothing visible and only ends the line (it still opens the job).
    // A line that follows the previous one (currentY not set since) and
    // whose bottom would fall below the printable area goes to the top of a
    // new page first, keeping currentX: listings flow over pages. A line
    // placed with setCurrentY() is drawn where it was placed, so a text near
    // the bottom of a model page never splits that page in two.
    void print(const QString &text);
    // As print(), but the line stays open: currentX moves past the text and
    // currentY does not change, so the next text continues the line (the
    // "Print text;" form).
    void write(const QString &text);

    // Width of the text and height of one line in the current font, in twips.
    double textWidth(const QString &text) const;
    double textHeight() const;

    // Paints the picture stretched into the rectangle (twips). A null picture
    // is ErrInvalidPicture; a width or height of 0 or less ErrInvalidArgument.
    // The current position does not move.
    void paintPicture(const PageImage &picture, double x, double y, double width, double height);

    // Ends the current page; the next thing drawn goes on a new page. A page
    // that nothing was drawn on is still a page when newPage() ends it, but
    // endDoc() drops it: newPage() followed by endDoc() leaves no empty sheet.
    void newPage();
    // Ends the job and sends it; nothing happens when no job is open.
    void endDoc();
    // Cancels the job: nothing of it is printed. Nothing happens when no job
    // is open.
    void killDoc();

    // A print run: the jobs a user asked for at once (a whole return, every
    // chosen return). On paper each job stays a job of its own. A printer
    // that writes files writes the run's ended jobs into one file, each job
    // from a new page, and the file takes its name only when the run ends:
    // a cancelled job leaves no page, a cancelled or killed run no file.
    // `filePath` names the run's file (empty: the printer's own name); a
    // run already open is ended first.
    void beginRun(const QString &filePath = QString());
    // Ends the run: an open job is ended first, then the file (if any) is
    // written. Nothing happens when no run is open.
    void endRun();
    // Cancels the run: the open job is cancelled and, on a printer that
    // writes files, nothing of the run is written. Throws nothing.
    void cancelRun();
    bool runOpen() const { return m_runOpen; }
    // True while an ended job is held for the end of the run (a file
    // printer): what the program notes as printed waits for endRun().
    virtual bool holdsJobsUntilRunEnds() const { return false; }

    bool jobOpen() const { return m_jobOpen; }
    // Pages of the jobs ended (sent) since the printer was made; an empty
    // last page endDoc() drops does not count.
    int pagesEnded() const { return m_pagesEnded; }
    // Number of the current page of the job, from 1; 1 when no job is open.
    int page() const { return m_page; }

    // The printable area in twips: the width and height a page offers from
    // the origin of the coordinates.
    double scaleWidth() const { return printableWidth(); }
    double scaleHeight() const { return printableHeight(); }

    // Paper of the pages to come. Changing it while a job is open is
    // ErrSetWithinPage.
    PaperSize paperSize() const { return currentPaperSize(); }
    void setPaperSize(PaperSize size);

    // What the printer choice shows and warns about.
    virtual QString deviceName() const = 0;
    virtual bool isNetworkPrinter() const { return false; }
    // True for a printer fed by tractor (continuous paper), on which the
    // model pages may come out illegible.
    virtual bool tractorFeed() const { return false; }
    // The files of the jobs ended so far, for a printer that writes files
    // (a PDF printer); empty for a printer on paper.
    virtual QStringList writtenFiles() const { return {}; }
    // True for a printer that writes files (a PDF printer).
    virtual bool writesFiles() const { return false; }
    // The folder a printer that writes files writes to, as deviceName()
    // shows it; empty for a printer on paper.
    virtual QString outputFolder() const { return {}; }

protected:
    struct Font {
        QString name = QStringLiteral("Courier New");
        double size = 10;
        bool bold = false;
    };


    Printer() = default;
    const Font &font() const { return m_font; }

    // Backend operations. Positions and sizes are twips from the origin of
    // the printable area; a failure is thrown as PrinterError.
    virtual void beginJob() = 0;   // opens the job with its first page
    virtual void beginPage() = 0;  // starts page 2, 3, ... of the open job
    virtual void finishJob() = 0;  // ends the job and sends it
    virtual void abortJob() = 0;   // throws nothing: the job is dropped
    virtual void drawText(double x, double y, const QString &text) = 0; // text may be empty
    virtual void drawPicture(const PageImage &picture, double x, double y, double width,
                             double height) = 0;
    virtual double measureWidth(const QString &text) const = 0;
    virtual double lineHeight() const = 0;
    virtual double printableWidth() const = 0;
    virtual double printableHeight() const = 0;
    virtual PaperSize currentPaperSize() const = 0;
    virtual void applyPaperSize(PaperSize size) = 0;
    // Runs: nothing to do for a printer on paper.
    virtual void beginRunBackend(const QString &filePath) { (void)filePath; }
    virtual void finishRun() {}
    virtual void abortRun() {} // throws nothing

private:
    void ensurePage();
    void drawLine(const QString &text);
    void resetAfterJob();

    Font m_font;
    double m_x = 0;
    double m_y = 0;
    bool m_jobOpen = false;
    bool m_runOpen = false;
    bool m_pageStarted = false; // the current page exists on the backend
    bool m_flowing = false;     // currentY was reached by ending a line
    int m_page = 1;
    int m_pagesEnded = 0;
};

// A print run held as db::Transaction holds a change of the archive: the
// run begins when the guard is made, and a guard that goes before end() or
// cancel() (a program ended in the middle, any error thrown through it)
// cancels it: its open job and, on a printer that writes files, its file.
class PrintRun {
public:
    // `nomeFile` names the run's file on a printer that writes files; it is
    // not asked on paper, where there is no file (and no folder to make).
    explicit PrintRun(Printer &printer, const std::function<QString()> &nomeFile = {}) : m_printer(printer)
    {
        m_printer.beginRun(nomeFile && printer.writesFiles() ? nomeFile() : QString());
    }
    ~PrintRun()
    {
        if (m_open)
            m_printer.cancelRun();
    }
    // Ends the run: its open job is ended, then its file written. A failure
    // leaves nothing of the run and is thrown.
    void end()
    {
        m_open = false;
        m_printer.endRun();
    }
    // Ends the run without its open job, which is cancelled (a job a
    // failure cut short): the jobs ended before it stay printed.
    void endWithoutOpenJob()
    {
        m_printer.killDoc();
        end();
    }
    void cancel()
    {
        m_open = false;
        m_printer.cancelRun();
    }
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;

private:
    Printer &m_printer;
    bool m_open = true;
};

// A printer for tests: it draws nothing and records every item in order.
// Text measures as Courier New does, whatever the font name, so positions
// come out the same on every machine: each character is 0.6 of the font size
// wide (12 twips a point: 108 at 9 points) and a line is 2320/2048 of it
// high (22.65625 twips a point: 203.90625 at 9 points, 226.5625 at 10).
// The printable area is the paper less 240 twips (1/6 inch) on every side.
class RecordingPrinter : public Printer {
public:
    struct Item {
        enum class Kind { Text, Picture, NewPage, EndDoc, KillDoc };
        Kind kind = Kind::Text;
        int job = 0;       // jobs are numbered from 1 in the order they start
        int page = 0;      // page of the job; for EndDoc the pages it holds
        QString text;
        double x = 0;
        double y = 0;
        double width = 0;  // pictures: the rectangle; texts: the measured width
        double height = 0; //            and the line height
        QString fontName;
        double fontSize = 0;
        bool bold = false;
        QSize pictureSize; // pictures: the size of the picture drawn
        QString pictureName; // pictures: the image's name (the file it came from)
    };

    explicit RecordingPrinter(const QString &deviceName = QStringLiteral("Stampante di prova"));

    QString deviceName() const override { return m_deviceName; }
    bool isNetworkPrinter() const override { return false; }
    bool tractorFeed() const override { return m_tractor; }
    void setTractorFeed(bool on) { m_tractor = on; }

    const std::vector<Item> &items() const { return m_items; }
    // Only the drawn texts, in order.
    std::vector<Item> texts() const;
    QStringList textStrings() const;
    int jobsStarted() const { return m_jobs; }
    int jobsEnded() const { return m_ended; }
    int jobsKilled() const { return m_killed; }
    // Runs are counted, not recorded among the items.
    int runsStarted() const { return m_runsStarted; }
    int runsEnded() const { return m_runsEnded; }
    int runsCancelled() const { return m_runsCancelled; }
    void clear();

    // Makes the printer fail: the drawing after the next `okDraws` drawings
    // (texts and pictures, counted from now) throws `error` without drawing;
    // so does any later one, as a broken printer keeps failing. Cleared by
    // clear() or by repair().
    void failAfter(int okDraws, const PrinterError &error = PrinterError(
        ErrPrinterUnavailable, QStringLiteral("La stampante non risponde")));
    void repair() { m_failure.reset(); }

protected:
    void beginJob() override;
    void beginPage() override;
    void finishJob() override;
    void abortJob() override;
    void drawText(double x, double y, const QString &text) override;
    void drawPicture(const PageImage &picture, double x, double y, double width,
                     double height) override;
    double measureWidth(const QString &text) const override;
    double lineHeight() const override;
    double printableWidth() const override;
    double printableHeight() const override;
    PaperSize currentPaperSize() const override { return m_paper; }
    void applyPaperSize(PaperSize size) override { m_paper = size; }
    void beginRunBackend(const QString &filePath) override;
    void finishRun() override;
    void abortRun() override;

private:
    Item fontItem(Item::Kind kind) const;
    void checkFailure();

    QString m_deviceName;
    bool m_tractor = false;
    PaperSize m_paper = PaperSize::A4;
    std::vector<Item> m_items;
    int m_jobs = 0;
    int m_ended = 0;
    int m_killed = 0;
    int m_runsStarted = 0;
    int m_runsEnded = 0;
    int m_runsCancelled = 0;
    int m_pagesInJob = 0;
    struct Failure {
        int okDraws;
        PrinterError error;
    };
    std::optional<Failure> m_failure;
};

} // namespace kv
