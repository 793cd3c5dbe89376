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
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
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
    discardJobFile();
}

QString QtPrinter::deviceName() const
{
    if (!m_pdfPath.isEmpty())
        // The folder: each run names its own file when it ends.
        return QStringLiteral("File PDF (cartella %1)").arg(QDir::toNativeSeparators(QFileInfo(m_pdfPath).absolutePath()));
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

namespace {

// The hidden name of a job's file where the folder cannot hold an unnamed
// one: ".<name>.<host>.<pid>.parziale".
QString partialName(const QFileInfo &fi, qint64 pid)
{
    return QStringLiteral(".%1.%2.%3.parziale").arg(fi.fileName(), QSysInfo::machineHostName()).arg(pid);
}

// Hidden files of jobs of this machine whose process is gone (a program
// killed in the middle of a job): removed, as nobody will ever finish them.
void removeStalePartials(const QDir &dir)
{
    const QString host = QLatin1Char('.') + QSysInfo::machineHostName();
    const QString suffix = QStringLiteral(".parziale");
    for (const QString &name : dir.entryList({QStringLiteral(".*") + suffix}, QDir::Files | QDir::Hidden)) {
        const QString rest = name.chopped(suffix.size());
        const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
        bool ok = false;
        const qint64 pid = rest.mid(dot + 1).toLongLong(&ok);
        if (dot > 0 && ok && pid > 0 && rest.left(dot).endsWith(host) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

// A folder that refuses the call (FAT, some shares, an old kernel), as
// opposed to a name already taken or a folder that cannot be written.
bool refused(int err)
{
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

// The call `name`, or the error a test makes it fail with.
template <typename Call>
int fileCall(const char *name, Call call)
{
    if (QtPrinter::refusedCall) {
        if (const int err = QtPrinter::refusedCall(name)) {
            errno = err;
            return -1;
        }
    }
    return call();
}

QString descriptorPath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

} // namespace

QString QtPrinter::openJobFile()
{
    // The job is written into an unnamed file of the PDF's folder, which the
    // system drops with the process however it ends, and given its name
    // only when the job ends: a cancelled or killed job leaves nothing.
    const QFileInfo fi(targetPath());
    removeStalePartials(fi.dir());
    const QByteArray dir = QFile::encodeName(fi.dir().path());
    const int fd = fileCall("unnamed", [&] { return ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    if (fd >= 0) {
        if (::access(QFile::encodeName(descriptorPath(fd)).constData(), W_OK) == 0) {
            m_jobFd = fd;
            return descriptorPath(fd);
        }
        ::close(fd);
    }
    // A folder that cannot (a network share): a hidden name in the same
    // folder, so that the rename never crosses a file system; those a
    // killed job left are cleared at the start of every job.
    return fi.dir().filePath(partialName(fi, QCoreApplication::applicationPid()));
}

void QtPrinter::discardJobFile()
{
    if (m_jobFd >= 0) {
        ::close(m_jobFd);
        m_jobFd = -1;
    } else if (!m_jobFile.isEmpty()) {
        QFile::remove(m_jobFile);
    }
    m_jobFile.clear();
}

namespace {

// The unnamed file `fd` copied into the hidden file `to`, so that a folder
// that refuses to link it can still take it by a rename.
bool copyDescriptor(int jobFd, const QByteArray &to)
{
    // The job's descriptor only writes: the file is read again through it.
    const int fd = ::open(QFile::encodeName(descriptorPath(jobFd)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(fd);
        return false;
    }
    char buf[1 << 16];
    off_t at = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
        at += n;
    }
    ::close(fd);
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

} // namespace

QString QtPrinter::publishJobFile()
{
    const QString target = targetPath();
    const QFileInfo fi(target);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    auto nameNo = [&](int n) {
        return n == 1 ? target : fi.dir().filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix));
    };
    QByteArray from = QFile::encodeName(m_jobFile);
    auto published = [&](const QString &name) {
        m_jobFile.clear();
        discardJobFile();
        return name;
    };
    constexpr int kNames = 100000;
    // A link refuses an existing name, so no file is ever replaced, even
    // one another program writes at the same moment.
    int n = 1;
    for (; n < kNames; ++n) {
        const QByteArray to = QFile::encodeName(nameNo(n));
        if (fileCall("link", [&] {
                return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW);
            }) == 0) {
            if (m_jobFd < 0)
                ::unlink(from.constData());
            return published(nameNo(n));
        }
        if (errno != EEXIST)
            break;
    }
    if (n < kNames && refused(errno)) {
        // No links on this folder: the finished file takes its name by a
        // rename, which leaves either the hidden file or the whole file. An
        // unnamed file first gets a hidden name to be renamed from.
        if (m_jobFd >= 0) {
            const QByteArray hidden =
                QFile::encodeName(fi.dir().filePath(partialName(fi, QCoreApplication::applicationPid())));
            if (copyDescriptor(m_jobFd, hidden)) {
                discardJobFile();
                m_jobFile = QFile::decodeName(hidden);
                from = hidden;
            } else {
                n = kNames;
            }
        }
        bool noReplace = true; // renameat2 RENAME_NOREPLACE works here
        for (; n < kNames; ++n) {
            const QByteArray to = QFile::encodeName(nameNo(n));
            if (noReplace) {
                if (fileCall("renameat2", [&] {
                        return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
                    }) == 0)
                    return published(nameNo(n));
                if (errno == EEXIST)
                    continue;
                if (!refused(errno) && errno != EINVAL) // EINVAL: flag unknown to the folder
                    break;
                noReplace = false;
            }
            // Last resort: a plain rename once the name is seen free. The
            // name carries the time, so another file taking it in between
            // is unlikely.
            struct stat st;
            if (::lstat(to.constData(), &st) == 0)
                continue;
            if (errno != ENOENT)
                break;
            if (fileCall("rename", [&] { return ::rename(from.constData(), to.constData()); }) == 0)
                return published(nameNo(n));
            break;
        }
    }
    discardJobFile();
    throw unavailable(QStringLiteral("Impossibile scrivere il file \"%1\"").arg(QDir::toNativeSeparators(target)));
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

void QtPrinter::openPainter()
{
    if (!m_pdfPath.isEmpty()) {
        discardJobFile();
        m_jobFile = openJobFile();
        m_printer->setOutputFileName(m_jobFile);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) {
        discardJobFile();
        if (!m_pdfPath.isEmpty())
            throw unavailable(QStringLiteral("Impossibile scrivere il file \"%1\"")
                                  .arg(QDir::toNativeSeparators(targetPath())));
        throw unavailable(QStringLiteral("Impossibile avviare la stampa su \"%1\"")
                              .arg(m_printer->printerName()));
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(Qt::black);
    m_painter = std::move(painter);
}

void QtPrinter::beginJob()
{
    if (!holding()) {
        openPainter();
        return;
    }
    // The run's file opens with its first job, so that a file that cannot
    // be written fails at the first drawing as a job's own file does.
    m_held.clear();
    if (!m_painter)
        openPainter();
}

void QtPrinter::beginPage()
{
    if (holding()) {
        m_held.push_back(Held{Held::Kind::Page, {}, {}, {}, {}, {}});
        return;
    }
    if (!m_printer->newPage())
        throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
}

void QtPrinter::replayHeld()
{
    // Each job of the run starts on a page of its own.
    if (m_runJobs > 0 && !m_printer->newPage())
        throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
    for (const Held &h : m_held) {
        switch (h.kind) {
        case Held::Kind::Page:
            if (!m_printer->newPage())
                throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
            break;
        case Held::Kind::Text:
            m_painter->setFont(h.font);
            m_painter->drawText(h.at, h.text);
            break;
        case Held::Kind::Picture:
            m_painter->drawImage(h.rect, h.picture);
            break;
        }
    }
    m_held.clear();
    ++m_runJobs;
}

void QtPrinter::finishJob()
{
    if (holding()) {
        replayHeld();
        return;
    }
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        discardJobFile();
        throw unavailable(QStringLiteral("La stampa non è stata completata"));
    }
    if (!m_pdfPath.isEmpty())
        m_written << publishJobFile();
}

void QtPrinter::abortJob()
{
    if (holding()) {
        m_held.clear();
        return;
    }
    m_printer->abort();
    if (m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    discardJobFile();
}

void QtPrinter::beginRunBackend(const QString &filePath)
{
    if (m_pdfPath.isEmpty())
        return;
    m_runPath = filePath.isEmpty() ? m_pdfPath : filePath;
    m_runJobs = 0;
    m_held.clear();
}

void QtPrinter::finishRun()
{
    if (!holding())
        return;
    struct Clear {
        QtPrinter *p;
        ~Clear()
        {
            p->m_runPath.clear();
            p->m_held.clear();
            p->m_runJobs = 0;
        }
    } clear{this};
    if (!m_painter)
        return; // no job was drawn: no file
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        discardJobFile();
        throw unavailable(QStringLiteral("La stampa non è stata completata"));
    }
    if (m_runJobs == 0) {
        discardJobFile(); // every job was cancelled
        return;
    }
    m_written << publishJobFile();
}

void QtPrinter::abortRun()
{
    if (!holding())
        return;
    if (m_painter) {
        m_printer->abort();
        if (m_painter->isActive())
            m_painter->end();
        m_painter.reset();
    }
    discardJobFile();
    m_runPath.clear();
    m_held.clear();
    m_runJobs = 0;
}

void QtPrinter::drawText(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    const Font &f = font();
    const QFont qf(qtFont(f.name, f.size, f.bold, f.italic, f.underline), m_printer.get());
    const QFontMetricsF fm(qf, m_printer.get());
    // The Windows printer placed the top of the line box at the position;
    // Qt draws on the baseline, one ascent lower.
    const QPointF at(toDevice(x), toDevice(y) + fm.ascent());
    if (holding()) {
        m_held.push_back(Held{Held::Kind::Text, qf, at, text, {}, {}});
        return;
    }
    m_painter->setFont(qf);
    m_painter->drawText(at, text);
}

void QtPrinter::drawPicture(const QImage &picture, double x, double y, double width,
                            double height)
{
    const QRectF rect(toDevice(x), toDevice(y), toDevice(width), toDevice(height));
    if (holding()) {
        m_held.push_back(Held{Held::Kind::Picture, {}, {}, {}, picture, rect});
        return;
    }
    m_painter->drawImage(rect, picture);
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
