#pragma once
// The printer on paper: a system printer reached through CUPS, or a PDF file.
// Twips become device units at the printer's resolution and the origin is
// the top-left corner of the printable area, as on the Windows printer the
// page positions were measured on. "Courier New", "Arial" and "Times New
// Roman" print in the Liberation fonts of the same metrics where the
// originals are not installed.
#include "platform/printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace kv {

// One printer of the system, for the printer choice.
struct SystemPrinter {
    QString name;        // the name to open it by
    QString description; // what the system shows for it
    bool isDefault = false;
    bool isNetwork = false;
};

// The printers installed on this computer, and the name of the default one
// (empty when there is none).
std::vector<SystemPrinter> systemPrinters();
QString defaultPrinterName();

class QtPrinter : public Printer {
public:
    // The system printer named `name`, or the default printer when `name` is
    // empty. No such printer (none installed, or an unknown name) is
    // ErrPrinterUnavailable. The paper is set to A4.
    static std::unique_ptr<QtPrinter> system(const QString &name = {});

    // A printer that writes each job to a PDF file on A4 paper with a
    // printable area 240 twips (1/6 inch) inside each edge, as a laser
    // printer's. Each job goes to `filePath` or, when that name is taken,
    // to the same name with "-2", "-3", ... before the extension: no file is
    // ever replaced, and a run of several jobs keeps them all. A job is
    // written under a hidden name in the same folder and takes its name only
    // when it ends, so a cancelled or killed job leaves no file. A file that
    // cannot be written is ErrFileAccess at the first drawing, described in
    // the system's words and naming the file's folder.
    // Within a run (beginRun) the run's ended jobs go into one file, each
    // from a new page, named when the run ends: a cancelled job leaves no
    // page, a cancelled or killed run no file.
    // A folder that refuses hard links (a FAT stick, a share without them)
    // gets the finished file by a rename that never replaces a file.
    // Every write of the file is checked and the whole file flushed to the
    // disk before it takes its name: a write that fails (a full disk) or a
    // flush that fails leaves no file under the name and is ErrDiskFull
    // for a full disk, ErrFileAccess otherwise, described in the
    // system's words and naming the file's folder.
    static std::unique_ptr<QtPrinter> pdf(const QString &filePath);

    // Tests stand in for a folder that refuses a call of the file's
    // publishing ("unnamed", "link", "renameat2", "rename") or its
    // flushing to the disk ("fsync"): a result other than 0 is the error
    // number the call fails with.
    static inline std::function<int(const char *call)> refusedCall;
    // Tests stand in for a disk that fails a write of a PDF file: called
    // before each write with the bytes asked, it returns how many the write
    // takes (fewer: a short write; 0 is a failure too) or, below 0, the
    // error number the write fails with, negated.
    static inline std::function<qint64(qint64 bytes)> writeSeam;

    // An open job is sent, as the Windows printer sent it when its program
    // ended.
    ~QtPrinter() override;

    QString deviceName() const override;
    bool isNetworkPrinter() const override;
    bool tractorFeed() const override;

    // The Qt printer behind this one, for the printer dialog. Change it only
    // while no job is open. A PDF printer makes one only when asked: a
    // QPrinter loads the system's print support and asks it for printers,
    // which a print to a file does not need. From then on its settings are
    // those of the PDF.
    QPrinter &qPrinter();

    QStringList writtenFiles() const override { return m_written; }
    bool writesFiles() const override { return !m_pdfPath.isEmpty(); }
    QString outputFolder() const override;
    bool holdsJobsUntilRunEnds() const override { return runOpen() && !m_pdfPath.isEmpty(); }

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
    PaperSize currentPaperSize() const override;
    void applyPaperSize(PaperSize size) override;
    void beginRunBackend(const QString &filePath) override;
    void finishRun() override;
    void abortRun() override;

private:
    // What a job of a run draws, held until the job ends: a cancelled job
    // must leave no page in the run's file.
    struct Held {
        enum class Kind { Text, Picture, Page } kind;
        QFont font;
        QPointF at;
        QString text;
        QImage picture;
        QRectF rect;
        bool fixedPitch = false; // texts: of a font of fixed pitch
    };
    bool holding() const { return !m_runPath.isEmpty(); }
    // The file the open job or run is written to.
    QString targetPath() const { return holding() ? m_runPath : m_pdfPath; }
    void openPainter();
    void replayHeld();
    // Draws a picture on the open page (see onPaper()).
    void drawOnPage(const QRectF &rect, const QImage &picture);
    // Draws a text on the open page in `font`, of fixed pitch or not.
    void drawOnPage(const QPointF &at, const QString &text, const QFont &font, bool fixedPitch);
    // The glyphs of a font of fixed pitch as the open painter holds it, for
    // the Latin-1 characters, each with its advance: looked up once for each
    // character and font a painter draws, not again on every line (a long
    // listing draws thousands of lines in two fonts).
    struct GlyphTable {
        QFont font;   // the font drawn in, as given to the painter
        QRawFont raw; // the painter's font, made for its device
        std::array<quint32, 256> glyph{};
        std::array<QPointF, 256> advance{};
        std::array<quint8, 256> state{}; // 0 not looked up, 1 a glyph, 2 none
    };
    // Sets `font` on the painter, unless it holds it already, and returns
    // its table.
    GlyphTable &painterFont(const QFont &font);
    // The picture of a page image, decoded once for each image (a run of
    // many pages paints each model page many times); ErrInvalidPicture when
    // its bytes do not decode.
    const QImage &decoded(const PageImage &image);
    // The form a picture is handed to the painter in (see the definition).
    const QImage &onPaper(const QImage &picture);
    explicit QtPrinter(std::unique_ptr<QPrinter> printer, const QString &pdfPath);
    // Opens the file the job or run is written to (m_jobFd, and m_jobFile
    // when it has a hidden name); discardJobFile() drops it.
    void openJobFile();
    void discardJobFile();
    // Ends the painter of a PDF file: its writes checked, the file flushed
    // to the disk, then published under its name.
    void endPdfFile();
    QString publishJobFile();
    // Drops the painter, the PDF writer and its device (nothing more is
    // written into the file).
    void dropOutput();
    // The device pages are turned on: the PDF writer of the open file, or
    // the printer.
    QPagedPaintDevice &pages() const;
    double toDevice(double twips) const;
    // The page and resolution the job is drawn at: the Qt printer's, or a
    // PDF printer's own while it has none.
    int resolution() const;
    QPageLayout pageLayout() const;
    // The device a font is made for.
    const QPaintDevice *fontDevice() const;
    // The current font as it is drawn and measured on this printer, made
    // once for each font and resolution a job uses: a listing draws
    // hundreds of lines in two or three fonts, and a font with its metrics
    // is not made again for each line nor at each change from plain to bold.
    struct ResolvedFont {
        QString name;
        double size = 0;
        bool bold = false;
        int resolution = 0;
        QFont drawn;                       // the font handed to the painter
        double ascent = 0;                 // of `drawn`, in device units
        bool fixedPitch = false;           // `drawn` is of fixed pitch
        std::optional<QFontMetricsF> measured; // widths and the line's height
    };
    const ResolvedFont &resolvedFont() const;

    std::unique_ptr<QPrinter> m_printer; // a PDF printer's only once asked for
    // A device of no pages that only tells the resolution, for the fonts
    // of a PDF printer without a Qt printer: a font is made for a device's
    // resolution, and that is all it reads of it.
    class Resolution final : public QPaintDevice {
    public:
        int dpi = 0;
        QPaintEngine *paintEngine() const override { return nullptr; }

    protected:
        int metric(PaintDeviceMetric m) const override;
    };
    // A PDF printer's page and resolution while it has no Qt printer.
    QPageLayout m_pdfLayout;
    Resolution m_pdfResolution;
    std::unique_ptr<QPainter> m_painter;
    // onPaper()'s masks, by the picture's cache key: made once, so that
    // every page drawing a form shares one copy of it in the file.
    std::vector<std::pair<qint64, QImage>> m_masks;
    // decoded()'s pictures, by the image whose bytes they hold.
    std::vector<std::pair<PageImage, QImage>> m_decoded;
    // painterFont()'s tables, of the open painter only (a new one may be
    // made for another resolution), and which of them is the font the
    // painter holds (-1: none yet).
    std::vector<std::unique_ptr<GlyphTable>> m_glyphTables;
    int m_painterTable = -1;
    QString m_pdfPath; // empty for a system printer
    QString m_jobFile; // the hidden name of the open job's PDF file; empty when unnamed
    int m_jobFd = -1;  // its descriptor
    class CheckedFile;
    std::unique_ptr<CheckedFile> m_out;    // writes the PDF file, checking each write
    std::unique_ptr<QPdfWriter> m_writer;  // the PDF of the open file, on m_out
    QStringList m_written;
    QString m_runPath;         // the open run's file (PDF only)
    int m_runJobs = 0;         // jobs of the run already in its file
    std::vector<Held> m_held;  // the open job of the run
    mutable std::vector<ResolvedFont> m_resolved;
};

} // namespace kv
