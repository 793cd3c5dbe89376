#include "qtprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace kv {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;
constexpr double kPdfMarginPoints = 12.0; // 240 twips, 1/6 inch

// The programs name the Windows fonts; the Liberation fonts have the same
// widths, so fixed columns and boxed fields stay where they were meant.
void installFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
    });
}

struct PaperId {
    PaperSize size;
    QPageSize::PageSizeId id;
};

constexpr PaperId kPaperIds[] = {
    {PaperSize::Letter, QPageSize::Letter}, {PaperSize::Legal, QPageSize::Legal},
    {PaperSize::A3, QPageSize::A3},         {PaperSize::A4, QPageSize::A4},
    {PaperSize::A5, QPageSize::A5},
};

PrinterError unavailable(const QString &description)
{
    return PrinterError(ErrPrinterUnavailable, description);
}

} // namespace

std::vector<SystemPrinter> systemPrinters()
{
    std::vector<SystemPrinter> out;
    const QString def = defaultPrinterName();
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        SystemPrinter p;
        p.name = info.printerName();
        p.description = info.description().isEmpty() ? info.printerName() : info.description();
        p.isDefault = info.printerName() == def;
        p.isNetwork = info.isRemote();
        out.push_back(p);
    }
    return out;
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<QtPrinter> QtPrinter::system(const QString &name)
{
    QPrinterInfo info;
    if (name.isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        // Printers installed but none marked as default: the first one.
        if (info.isNull() && !QPrinterInfo::availablePrinterNames().isEmpty())
            info = QPrinterInfo::printerInfo(QPrinterInfo::availablePrinterNames().first());
        if (info.isNull())
            throw unavailable(QStringLiteral("Nessuna stampante installata"));
    } else {
        info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            throw unavailable(QStringLiteral("Stampante \"%1\" non trovata").arg(name));
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        throw unavailable(QStringLiteral("Stampante \"%1\" non utilizzabile").arg(info.printerName()));
    printer->setFullPage(false);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), QString()));
}

std::unique_ptr<QtPrinter> QtPrinter::pdf(const QString &filePath)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setFullPage(false);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints,
                                      kPdfMarginPoints),
                            QPageLayout::Point);
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), filePath));
}

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer, const QString &pdfPath)
    : m_printer(std::move(printer)), m_pdfPath(pdfPath)
{
    installFontSubstitutes();
    m_printer->setDocName(QStringLiteral("Modello 770/2003 Semplificato"));
}

QtPrinter::~QtPrinter()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QString QtPrinter::deviceName() const
{
    if (!m_pdfPath.isEmpty())
        return QStringLiteral("File PDF ") + QFileInfo(m_pdfPath).fileName();
    return m_printer->printerName();
}

bool QtPrinter::isNetworkPrinter() const
{
    if (!m_pdfPath.isEmpty())
        return false;
    return QPrinterInfo::printerInfo(m_printer->printerName()).isRemote();
}

bool QtPrinter::tractorFeed() const
{
    return m_pdfPath.isEmpty() && m_printer->paperSource() == QPrinter::Tractor;
}

QString QtPrinter::jobFileName() const
{
    // A hidden name in the same folder, so that the rename at the end of the
    // job never crosses a file system and a killed job leaves no PDF behind.
    const QFileInfo fi(m_pdfPath);
    return fi.dir().filePath(QStringLiteral(".%1.%2.parziale").arg(fi.fileName()).arg(QCoreApplication::applicationPid()));
}

QString QtPrinter::publishJobFile()
{
    const QFileInfo fi(m_pdfPath);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    const QByteArray from = QFile::encodeName(m_jobFile);
    for (int n = 1; n < 100000; ++n) {
        const QString name = n == 1 ? m_pdfPath
                                    : fi.dir().filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix));
        // link() refuses an existing name, so no file is ever replaced, even
        // one another program writes at the same moment.
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) {
            ::unlink(from.constData());
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    QFile::remove(m_jobFile);
    throw unavailable(QStringLiteral("Impossibile scrivere il file \"%1\"").arg(QDir::toNativeSeparators(m_pdfPath)));
}

double QtPrinter::toDevice(double twips) const
{
    return twips * m_printer->resolution() / kTwipsPerInch;
}

namespace {

QFont qtFont(const QString &name, double size, bool bold, bool italic, bool underline)
{
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Fixed columns need plain advances: no kerning between characters.
    f.setKerning(false);
    return f;
}

} // namespace

void QtPrinter::beginJob()
{
    if (!m_pdfPath.isEmpty()) {
        m_jobFile = jobFileName();
        m_printer->setOutputFileName(m_jobFile);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) {
        if (!m_pdfPath.isEmpty())
            throw unavailable(QStringLiteral("Impossibile scrivere il file \"%1\"")
                                  .arg(QDir::toNativeSeparators(m_pdfPath)));
        throw unavailable(QStringLiteral("Impossibile avviare la stampa su \"%1\"")
                              .arg(m_printer->printerName()));
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(Qt::black);
    m_painter = std::move(painter);
}

void QtPrinter::beginPage()
{
    if (!m_printer->newPage())
        throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
}

void QtPrinter::finishJob()
{
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error)
        throw unavailable(QStringLiteral("La stampa non è stata completata"));
    if (!m_pdfPath.isEmpty())
        m_written << publishJobFile();
}

void QtPrinter::abortJob()
{
    m_printer->abort();
    if (m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    if (!m_pdfPath.isEmpty())
        QFile::remove(m_jobFile);
}

void QtPrinter::drawText(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    const Font &f = font();
    const QFont qf(qtFont(f.name, f.size, f.bold, f.italic, f.underline), m_printer.get());
    m_painter->setFont(qf);
    const QFontMetricsF fm(qf, m_printer.get());
    // The Windows printer placed the top of the line box at the position;
    // Qt draws on the baseline, one ascent lower.
    m_painter->drawText(QPointF(toDevice(x), toDevice(y) + fm.ascent()), text);
}

void QtPrinter::drawPicture(const QImage &picture, double x, double y, double width,
                            double height)
{
    m_painter->drawImage(QRectF(toDevice(x), toDevice(y), toDevice(width), toDevice(height)),
                         picture);
}

double QtPrinter::measureWidth(const QString &text) const
{
    const Font &f = font();
    const QFontMetricsF fm(qtFont(f.name, f.size, f.bold, f.italic, f.underline),
                           m_printer.get());
    return fm.horizontalAdvance(text) * kTwipsPerInch / m_printer->resolution();
}

double QtPrinter::lineHeight() const
{
    const Font &f = font();
    const QFontMetricsF fm(qtFont(f.name, f.size, f.bold, f.italic, f.underline),
                           m_printer.get());
    return fm.height() * kTwipsPerInch / m_printer->resolution();
}

double QtPrinter::printableWidth() const
{
    return m_printer->pageRect(QPrinter::Point).width() * kTwipsPerPoint;
}

double QtPrinter::printableHeight() const
{
    return m_printer->pageRect(QPrinter::Point).height() * kTwipsPerPoint;
}

PaperSize QtPrinter::currentPaperSize() const
{
    const QPageSize::PageSizeId id = m_printer->pageLayout().pageSize().id();
    for (const PaperId &p : kPaperIds)
        if (p.id == id)
            return p.size;
    return PaperSize::Custom;
}

void QtPrinter::applyPaperSize(PaperSize size)
{
    for (const PaperId &p : kPaperIds) {
        if (p.size == size) {
            if (!m_printer->setPageSize(QPageSize(p.id)))
                throw unavailable(QStringLiteral("Formato carta non disponibile sulla stampante"));
            return;
        }
    }
}

} // namespace kv
