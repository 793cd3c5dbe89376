#include "qtprinter.h"

#include "platform/oserrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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
constexpr int kPdfResolution = 1200;        // a Qt printer's high resolution
const QString kDocName = QStringLiteral("Modello 770/2003 Semplificato");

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
    return std::unique_ptr<QtPrinter>(new QtPrinter(nullptr, filePath));
}

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer, const QString &pdfPath)
    : m_printer(std::move(printer)),
      m_pdfLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                  QMarginsF(kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints),
                  QPageLayout::Point),
      m_pdfPath(pdfPath)
{
    installFontSubstitutes();
    m_pdfResolution.dpi = kPdfResolution;
    if (m_printer)
        m_printer->setDocName(kDocName);
}

QPrinter &QtPrinter::qPrinter()
{
    if (!m_printer) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setFullPage(false);
        printer->setResolution(m_pdfResolution.dpi);
        printer->setPageLayout(m_pdfLayout);
        printer->setDocName(kDocName);
        m_printer = std::move(printer);
    }
    return *m_printer;
}

int QtPrinter::Resolution::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi;
    default:
        return QPaintDevice::metric(m);
    }
}

int QtPrinter::resolution() const
{
    return m_printer ? m_printer->resolution() : m_pdfResolution.dpi;
}

QPageLayout QtPrinter::pageLayout() const
{
    return m_printer ? m_printer->pageLayout() : m_pdfLayout;
}

const QPaintDevice *QtPrinter::fontDevice() const
{
    if (m_printer)
        return m_printer.get();
    return &m_pdfResolution;
}

QtPrinter::~QtPrinter()
{
    if (m_painter && m_painter->isActive() && !m_writer)
        m_painter->end();
    dropOutput();
    discardJobFile();
}

QString QtPrinter::outputFolder() const
{
    if (m_pdfPath.isEmpty())
        return {};
    return QDir::toNativeSeparators(QFileInfo(m_pdfPath).absolutePath());
}

QString QtPrinter::deviceName() const
{
    if (!m_pdfPath.isEmpty())
        // The folder: each run names its own file when it ends.
        return QStringLiteral("File PDF (cartella %1)").arg(outputFolder());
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

// The device the PDF writer writes the file through: each write goes to
// the disk's file at once and is checked; the first failure is kept and
// every later write refused, so a file cut by a full disk is never taken
// for a whole one.
class QtPrinter::CheckedFile : public QIODevice {
public:
    explicit CheckedFile(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    // The error number of the first failed write; 0 when none failed.
    int failure() const { return m_failure; }
    // Writes from now on are dropped, not written: the file is being
    // thrown away.
    void discard() { m_discard = true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_discard)
            return len;
        if (m_failure)
            return -1;
        qint64 done = 0;
        while (done < len) {
            qint64 asked = len - done;
            if (QtPrinter::writeSeam) {
                const qint64 allowed = QtPrinter::writeSeam(asked);
                if (allowed < 0) {
                    m_failure = int(-allowed);
                    return -1;
                }
                if (allowed == 0) {
                    m_failure = EIO;
                    return -1;
                }
                asked = std::min(asked, allowed);
            }
            const ssize_t w = ::write(m_fd, data + done, size_t(asked));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write that takes nothing without saying why: the disk
                // is full (the next write would say so).
                m_failure = w < 0 ? errno : ENOSPC;
                return -1;
            }
            done += w;
        }
        return done;
    }

private:
    int m_fd;
    int m_failure = 0;
    bool m_discard = false;
};

namespace {

// A folder that is not there is told by why it could not be made: the
// nearest folder above it that exists refuses this account (read-only
// disk, no rights), or a file stands where a folder of the path should.
int reasonForMissingFolder(int err, const QString &folder)
{
    if (err != ENOENT && err != ENOTDIR)
        return err;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR;
            if (path == QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
                return err; // the folder is there: the file's own reason stands
            return fileCall("access", [&] { return ::access(native.constData(), W_OK | X_OK); }) == 0 ? err : errno;
        }
        const QString above = QFileInfo(path).path();
        if (above == path)
            return err;
        path = above;
    }
}

PrinterError writeFailure(int err, const QString &target)
{
    const QFileInfo fi(target);
    err = reasonForMissingFolder(err, fi.absolutePath());
    // A file that cannot be written is not a missing printer: a full disk,
    // a read-only folder or a denied access is told as what it is.
    return PrinterError(err == ENOSPC || err == EDQUOT ? ErrDiskFull : ErrFileAccess,
                        QStringLiteral("%1: il file \"%2\" non e' stato scritto nella cartella \"%3\"")
                            .arg(descrizioneErroreDisco(err), fi.fileName(),
                                 QDir::toNativeSeparators(fi.absolutePath())));
}

} // namespace

void QtPrinter::openJobFile()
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
            m_jobFile.clear();
            return;
        }
        ::close(fd);
    }
    // A folder that cannot (a network share): a hidden name in the same
    // folder, so that the rename never crosses a file system; those a
    // killed job left are cleared at the start of every job.
    const QString hidden = fi.dir().filePath(partialName(fi, QCoreApplication::applicationPid()));
    const int named = ::open(QFile::encodeName(hidden).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (named < 0)
        throw writeFailure(errno, targetPath());
    m_jobFd = named;
    m_jobFile = hidden;
}

void QtPrinter::discardJobFile()
{
    if (m_jobFd >= 0) {
        ::close(m_jobFd);
        m_jobFd = -1;
    }
    if (!m_jobFile.isEmpty())
        QFile::remove(m_jobFile);
    m_jobFile.clear();
}

void QtPrinter::dropOutput()
{
    if (m_out)
        m_out->discard();
    if (m_painter && m_painter->isActive() && m_writer)
        m_painter->end();
    if (m_writer)
        m_painter.reset();
    m_writer.reset();
    m_out.reset();
}

QPagedPaintDevice &QtPrinter::pages() const
{
    if (m_writer)
        return *m_writer;
    return *m_printer;
}

void QtPrinter::endPdfFile()
{
    const bool ended = m_painter->end();
    m_painter.reset();
    const int failed = m_out ? m_out->failure() : 0;
    m_writer.reset();
    m_out.reset();
    if (failed != 0) {
        discardJobFile();
        throw writeFailure(failed, targetPath());
    }
    if (!ended) {
        discardJobFile();
        throw unavailable(QStringLiteral("La stampa non e' stata completata"));
    }
    // On the disk before it has a name: a name never stands for a file
    // the disk may still lose.
    if (fileCall("fsync", [&] { return ::fsync(m_jobFd); }) != 0) {
        const int err = errno;
        discardJobFile();
        throw writeFailure(err, targetPath());
    }
    m_written << publishJobFile();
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
    QByteArray from = QFile::encodeName(m_jobFile.isEmpty() ? descriptorPath(m_jobFd) : m_jobFile);
    auto published = [&](const QString &name) {
        if (!m_jobFile.isEmpty())
            ::unlink(from.constData());
        m_jobFile.clear();
        discardJobFile();
        // The new name on the disk as well.
        const int dirFd = ::open(QFile::encodeName(fi.dir().path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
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
            }) == 0)
            return published(nameNo(n));
        if (errno != EEXIST)
            break;
    }
    if (n < kNames && refused(errno)) {
        // No links on this folder: the finished file takes its name by a
        // rename, which leaves either the hidden file or the whole file. An
        // unnamed file first gets a hidden name to be renamed from.
        if (m_jobFile.isEmpty()) {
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
    const int err = errno != 0 ? errno : EIO;
    discardJobFile();
    throw writeFailure(err, target);
}

double QtPrinter::toDevice(double twips) const
{
    return twips * resolution() / kTwipsPerInch;
}

namespace {

QFont qtFont(const QString &name, double size, bool bold)
{
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    // Fixed columns need plain advances: no kerning between characters.
    f.setKerning(false);
    return f;
}

} // namespace

void QtPrinter::openPainter()
{
    QPaintDevice *device = m_printer.get();
    if (!m_pdfPath.isEmpty()) {
        dropOutput();
        discardJobFile();
        openJobFile();
        // The PDF goes through a device of ours, so that no write is lost
        // unseen; the page, margins and resolution are this printer's.
        m_out = std::make_unique<CheckedFile>(m_jobFd);
        m_writer = std::make_unique<QPdfWriter>(m_out.get());
        m_writer->setResolution(resolution());
        m_writer->setPageLayout(pageLayout());
        m_writer->setTitle(m_printer ? m_printer->docName() : kDocName);
        if (m_printer)
            m_writer->setCreator(m_printer->creator());
        device = m_writer.get();
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device)) {
        dropOutput();
        discardJobFile();
        if (!m_pdfPath.isEmpty())
            throw writeFailure(EIO, targetPath());
        throw unavailable(QStringLiteral("Impossibile avviare la stampa su \"%1\"")
                              .arg(m_printer->printerName()));
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(Qt::black);
    m_painter = std::move(painter);
    m_glyphTables.clear();
    m_painterTable = -1;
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
    if (!pages().newPage())
        throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
}

void QtPrinter::replayHeld()
{
    // Each job of the run starts on a page of its own.
    if (m_runJobs > 0 && !pages().newPage())
        throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
    for (const Held &h : m_held) {
        switch (h.kind) {
        case Held::Kind::Page:
            if (!pages().newPage())
                throw unavailable(QStringLiteral("La stampante non accetta una nuova pagina"));
            break;
        case Held::Kind::Text:
            drawOnPage(h.at, h.text, h.font, h.fixedPitch);
            break;
        case Held::Kind::Picture:
            drawOnPage(h.rect, h.picture);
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
    if (!m_pdfPath.isEmpty()) {
        endPdfFile();
        return;
    }
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error)
        throw unavailable(QStringLiteral("La stampa non e' stata completata"));
}

void QtPrinter::abortJob()
{
    if (holding()) {
        m_held.clear();
        return;
    }
    if (m_writer) {
        dropOutput();
    } else {
        m_printer->abort();
        if (m_painter->isActive())
            m_painter->end();
        m_painter.reset();
    }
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
    if (m_runJobs == 0) {
        dropOutput(); // every job was cancelled
        discardJobFile();
        return;
    }
    endPdfFile();
}

void QtPrinter::abortRun()
{
    if (!holding())
        return;
    dropOutput();
    discardJobFile();
    m_runPath.clear();
    m_held.clear();
    m_runJobs = 0;
}

void QtPrinter::drawText(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    const ResolvedFont &rf = resolvedFont();
    // The Windows printer placed the top of the line box at the position;
    // Qt draws on the baseline, one ascent lower.
    const QPointF at(toDevice(x), toDevice(y) + rf.ascent);
    if (holding()) {
        m_held.push_back(Held{Held::Kind::Text, rf.drawn, at, text, {}, {}, rf.fixedPitch});
        return;
    }
    drawOnPage(at, text, rf.drawn, rf.fixedPitch);
}

namespace {

// Printable Latin-1 only: no control character, no soft hyphen, nothing
// that shaping could join, reorder or take from another font.
bool latinText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u > 0x7E && u < 0xA1) || u == 0xAD || u > 0xFF)
            return false;
    }
    return true;
}

} // namespace

QtPrinter::GlyphTable &QtPrinter::painterFont(const QFont &font)
{
    auto same = [&](const GlyphTable &t) { return t.font == font && t.font.resolveMask() == font.resolveMask(); };
    if (m_painterTable >= 0 && same(*m_glyphTables[size_t(m_painterTable)]))
        return *m_glyphTables[size_t(m_painterTable)];
    m_painter->setFont(font);
    for (size_t i = 0; i < m_glyphTables.size(); ++i) {
        if (same(*m_glyphTables[i])) {
            m_painterTable = int(i);
            return *m_glyphTables[i];
        }
    }
    if (m_glyphTables.size() >= 16) // a long life in ever new fonts
        m_glyphTables.clear();
    auto t = std::make_unique<GlyphTable>();
    t->font = font;
    t->raw = QRawFont::fromFont(m_painter->font());
    m_glyphTables.push_back(std::move(t));
    m_painterTable = int(m_glyphTables.size()) - 1;
    return *m_glyphTables.back();
}

void QtPrinter::drawOnPage(const QPointF &at, const QString &text, const QFont &font, bool fixedPitch)
{
    GlyphTable &t = painterFont(font);
    // Latin text in a font of fixed pitch that has every glyph of it is
    // drawn as those glyphs, each after the advances of those before: what
    // Qt's shaping comes to for such text without kerning (the same bytes
    // in the file), without shaping each text again. A font of
    // varying pitch may join letters ("fi") where shaping is asked: it is
    // shaped, as is anything else.
    // The glyphs are those of the font as the painter holds it, made for
    // its device (a run's file keeps the resolution it opened with). A
    // character's glyph and advance do not depend on its neighbours here
    // (no kerning, nothing joined), so each is looked up once.
    if (fixedPitch && latinText(text)) {
        const qsizetype n = text.size();
        QList<quint32> glyphs(n);
        QList<QPointF> positions(n);
        quint32 *glyph = glyphs.data();
        QPointF *position = positions.data();
        const QChar *c = text.constData();
        QPointF x;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const uchar k = uchar(c[i].unicode());
            if (t.state[k] == 0) {
                quint32 g = 0;
                int found = 1;
                if (t.raw.isValid() && t.raw.glyphIndexesForChars(&c[i], 1, &g, &found) && found == 1 && g != 0) {
                    t.raw.advancesForGlyphIndexes(&g, &t.advance[k], 1, QRawFont::SeparateAdvances);
                    t.glyph[k] = g;
                    t.state[k] = 1;
                } else {
                    t.state[k] = 2;
                }
            }
            if (t.state[k] != 1)
                break;
            glyph[i] = t.glyph[k];
            position[i] = x;
            x += t.advance[k];
        }
        if (i == n) {
            QGlyphRun run;
            run.setRawFont(t.raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            m_painter->drawGlyphRun(at, run);
            return;
        }
    }
    m_painter->drawText(at, text);
}

void QtPrinter::drawPicture(const PageImage &image, double x, double y, double width,
                            double height)
{
    const QImage &picture = decoded(image);
    const QRectF rect(toDevice(x), toDevice(y), toDevice(width), toDevice(height));
    if (holding()) {
        m_held.push_back(Held{Held::Kind::Picture, {}, {}, {}, picture, rect});
        return;
    }
    drawOnPage(rect, picture);
}

const QImage &QtPrinter::decoded(const PageImage &image)
{
    for (const auto &[i, picture] : m_decoded)
        if (i.sharesDataWith(image))
            return picture;
    QImage picture = QImage::fromData(image.bytes());
    if (picture.isNull())
        throw PrinterError(ErrInvalidPicture, QStringLiteral("Immagine non valida"));
    if (m_decoded.size() >= 32) // a long life drawing ever new images
        m_decoded.clear();
    m_decoded.emplace_back(image, std::move(picture));
    return m_decoded.back().second;
}

// The forms are one-bit pictures, white (0) and black (1), as their files
// store them. Handed over so, the PDF writer turns each into a full-colour
// copy of every pixel, then a grey one it compresses: most of a print's time
// and of the file's size. The same picture with its bits the other way
// round and black first in its colour table is written as it is, a one-bit
// mask painted in the pen's colour (black, set when the painter opens) over
// the page. A form is the first thing drawn on its page, so its white, left
// unpainted, is the blank paper either way.
const QImage &QtPrinter::onPaper(const QImage &picture)
{
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const QList<QRgb> colours = picture.colorTable();
    if (picture.depth() != 1 || colours.size() != 2 || colours[0] != white || colours[1] != black)
        return picture;
    const qint64 key = picture.cacheKey();
    for (const auto &[k, mask] : m_masks)
        if (k == key)
            return mask;
    if (m_masks.size() >= 32) // a long life drawing ever new pictures
        m_masks.clear();
    QImage mask = picture.convertToFormat(QImage::Format_Mono);
    mask.invertPixels();
    mask.setColorTable({black, white});
    m_masks.emplace_back(key, std::move(mask));
    return m_masks.back().second;
}

void QtPrinter::drawOnPage(const QRectF &rect, const QImage &picture)
{
    m_painter->drawImage(rect, onPaper(picture));
}

const QtPrinter::ResolvedFont &QtPrinter::resolvedFont() const
{
    const Font &f = font();
    const int resolution = this->resolution();
    for (const ResolvedFont &rf : m_resolved)
        if (rf.resolution == resolution && rf.size == f.size && rf.bold == f.bold && rf.name == f.name)
            return rf;
    if (m_resolved.size() >= 16) // a long life in ever new fonts
        m_resolved.clear();
    ResolvedFont rf;
    rf.name = f.name;
    rf.size = f.size;
    rf.bold = f.bold;
    rf.resolution = resolution;
    rf.drawn = QFont(qtFont(f.name, f.size, f.bold), fontDevice());
    rf.ascent = QFontMetricsF(rf.drawn, fontDevice()).ascent();
    rf.fixedPitch = QFontInfo(rf.drawn).fixedPitch();
    rf.measured.emplace(qtFont(f.name, f.size, f.bold), fontDevice());
    m_resolved.push_back(std::move(rf));
    return m_resolved.back();
}

double QtPrinter::measureWidth(const QString &text) const
{
    const ResolvedFont &rf = resolvedFont();
    return rf.measured->horizontalAdvance(text) * kTwipsPerInch / rf.resolution;
}

double QtPrinter::lineHeight() const
{
    const ResolvedFont &rf = resolvedFont();
    return rf.measured->height() * kTwipsPerInch / rf.resolution;
}

double QtPrinter::printableWidth() const
{
    if (!m_printer)
        return m_pdfLayout.paintRect(QPageLayout::Point).width() * kTwipsPerPoint;
    return m_printer->pageRect(QPrinter::Point).width() * kTwipsPerPoint;
}

double QtPrinter::printableHeight() const
{
    if (!m_printer)
        return m_pdfLayout.paintRect(QPageLayout::Point).height() * kTwipsPerPoint;
    return m_printer->pageRect(QPrinter::Point).height() * kTwipsPerPoint;
}

PaperSize QtPrinter::currentPaperSize() const
{
    const QPageSize::PageSizeId id = pageLayout().pageSize().id();
    for (const PaperId &p : kPaperIds)
        if (p.id == id)
            return p.size;
    return PaperSize::Custom;
}

void QtPrinter::applyPaperSize(PaperSize size)
{
    for (const PaperId &p : kPaperIds) {
        if (p.size == size) {
            if (!m_printer)
                m_pdfLayout.setPageSize(QPageSize(p.id));
            else if (!m_printer->setPageSize(QPageSize(p.id)))
                throw unavailable(QStringLiteral("Formato carta non disponibile sulla stampante"));
            // Between the jobs of a run: the run's file takes the paper
            // from its next page on.
            if (m_writer)
                m_writer->setPageSize(QPageSize(p.id));
            return;
        }
    }
}

} // namespace kv
