#include "platform/ui/qtprinter.h"

#include "applicazione.h"
#include "testsupport/gancio.h"
#include "testsupport/immaginedipagina.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <map>
#include <random>
#include <string>
#include <string_view>

using kv::PaperSize;
using kv::PrinterError;
using kv::QtPrinter;
using kv::test::GancioDiProva;

namespace {

// Pages of a PDF written by Qt: its page objects, not the page tree.
int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString data = QString::fromLatin1(f.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    auto it = page.globalMatch(data);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

kv::PageImage modelPage()
{
    QImage img(400, 560, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < img.height(); y += 20)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(200, 0, 0));
    return kv::immagineDiPagina(img);
}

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

class QtPrinterPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// The words of a PDF file with their boxes, as pdftotext -bbox gives them.
void wordBoxes(const QString &file, QString &out)
{
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    ASSERT_TRUE(pt.waitForFinished(30000));
    out = QString::fromUtf8(pt.readAllStandardOutput());
}

} // namespace

TEST_F(QtPrinterPdf, WritesOnePagePerPageOfTheJob)
{
    const QString file = path("modello.pdf");
    auto p = QtPrinter::pdf(file);
    EXPECT_FALSE(QFile::exists(file)); // nothing before the first drawing
    p->paintPicture(modelPage(), 56, 56, 11340, 15876);
    p->setFontName("Courier New");
    p->setFontSize(9);
    p->setCurrentX(567);
    p->setCurrentY(283);
    p->print("RSSMRA70A01H501U");
    p->newPage();
    p->setFontBold(true);
    p->print("Pagina 2");
    p->newPage(); // closed by the end of the job: no empty third sheet
    p->endDoc();

    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(pdfPageCount(file), 2);
    EXPECT_EQ(p->writtenFiles(), QStringList{file});
    EXPECT_FALSE(p->jobOpen());
}

TEST_F(QtPrinterPdf, EachJobHasAFileOfItsOwn)
{
    const QString file = path("lista.pdf");
    auto p = QtPrinter::pdf(file);
    p->print("primo");
    p->endDoc();
    p->print("secondo");
    p->newPage();
    p->print("secondo, pagina 2");
    p->endDoc();

    const QString second = path("lista-2.pdf");
    EXPECT_EQ(p->writtenFiles(), (QStringList{file, second}));
    EXPECT_EQ(pdfPageCount(file), 1);
    EXPECT_EQ(pdfPageCount(second), 2);
}

TEST_F(QtPrinterPdf, KillDocLeavesNoFile)
{
    const QString file = path("annullata.pdf");
    auto p = QtPrinter::pdf(file);
    p->print("da non stampare");
    p->newPage();
    p->print("nemmeno questa");
    p->killDoc();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(p->jobOpen());
    EXPECT_TRUE(p->writtenFiles().isEmpty());

    // The printer stays usable: the next job takes the name left free.
    p->print("nuova");
    p->endDoc();
    EXPECT_EQ(pdfPageCount(file), 1);
}

// While a job is open its file has no name in the folder (nothing a kill
// could leave behind); hidden files a killed job of this machine left are
// cleared when a job starts, those of live processes or other machines not.
TEST_F(QtPrinterPdf, AnOpenJobHasNoFileInTheFolderAndStalePartialsAreCleared)
{
    const QString host = QSysInfo::machineHostName();
    const QStringList lasciati = {QStringLiteral(".vecchia.pdf.%1.%2.parziale").arg(host).arg(999999999),
                                  QStringLiteral(".altra 1.0.pdf.%1.%2.parziale").arg(host).arg(999999998)};
    const QStringList tenuti = {
        QStringLiteral(".viva.pdf.%1.%2.parziale").arg(host).arg(QCoreApplication::applicationPid()),
        QStringLiteral(".remota.pdf.%1x.%2.parziale").arg(host).arg(999999999),
        QStringLiteral(".nonmia.pdf.parziale")};
    for (const QString &n : lasciati + tenuti) {
        QFile f(path(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto p = QtPrinter::pdf(path("lavoro.pdf"));
    p->print("pagina 1");
    p->newPage();
    QStringList presenti = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList attesi = tenuti;
    attesi.sort();
    EXPECT_EQ(presenti, attesi);
    p->endDoc();
    presenti = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    attesi << QStringLiteral("lavoro.pdf");
    attesi.sort();
    EXPECT_EQ(presenti, attesi);
    EXPECT_EQ(pdfPageCount(path("lavoro.pdf")), 1);
}

TEST_F(QtPrinterPdf, KillDocKeepsTheJobsAlreadyEnded)
{
    auto p = QtPrinter::pdf(path("run.pdf"));
    p->print("certificazione 1");
    p->endDoc();
    p->print("certificazione 2");
    p->killDoc();
    EXPECT_TRUE(QFile::exists(path("run.pdf")));
    EXPECT_FALSE(QFile::exists(path("run-2.pdf")));
}

// A file that cannot be written is told as what it is, never as a missing
// printer.
TEST_F(QtPrinterPdf, AFileThatCannotBeWrittenIsAFileAccessError)
{
    auto p = QtPrinter::pdf(path("manca/cartella/x.pdf"));
    EXPECT_EQ(errorNumberOf([&] { p->print("x"); }), kv::ErrFileAccess);
    EXPECT_FALSE(p->jobOpen());
    p->endDoc(); // nothing open: no error
}

// A folder that is not there is told by why it could not be made: the
// folder above it refuses this account (read-only disk, no rights), a file
// stands in the path, or it is simply missing.
TEST_F(QtPrinterPdf, AMissingFolderIsToldByItsRealReason)
{
    QFile ostacolo(path("file"));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    struct Caso {
        const char *nome;
        const char *file;
        int rifiuto; // what the folder above answers when asked for writing (0: it takes it)
        const char *descrizione;
    };
    const Caso casi[] = {
        {"sopra in sola lettura", "Modello770/x.pdf", EROFS, "Il disco e' protetto da scrittura"},
        {"sopra senza permesso", "Modello770/x.pdf", EACCES, "Accesso negato"},
        {"due livelli sotto una cartella chiusa", "a/b/x.pdf", EROFS, "Il disco e' protetto da scrittura"},
        {"un file nel percorso", "file/Modello770/x.pdf", 0, "Nel percorso c'e' un file al posto di una cartella"},
        {"solo mancante", "manca/x.pdf", 0, "Cartella inesistente"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QtPrinter::refusedCall = [&](const char *call) { return std::string_view(call) == "access" ? c.rifiuto : 0; };
        auto p = QtPrinter::pdf(path(c.file));
        QString descrizione;
        try {
            p->print("x");
        } catch (const PrinterError &e) {
            EXPECT_EQ(e.number(), kv::ErrFileAccess);
            descrizione = e.description();
        }
        QtPrinter::refusedCall = nullptr;
        EXPECT_TRUE(descrizione.startsWith(QString::fromUtf8(c.descrizione) + QStringLiteral(": il file \"x.pdf\"")))
            << descrizione.toStdString();
        EXPECT_TRUE(descrizione.endsWith(QStringLiteral("nella cartella \"%1\"")
                                             .arg(QDir::toNativeSeparators(QFileInfo(path(c.file)).absolutePath()))))
            << descrizione.toStdString();
    }
}

TEST_F(QtPrinterPdf, CourierNewMeasuresAsCourierNew)
{
    auto p = QtPrinter::pdf(path("m.pdf"));
    p->setFontName("Courier New");
    p->setFontSize(9);
    // Courier New: 0.6 em a character, 2320/2048 em a line.
    EXPECT_NEAR(p->textWidth(QString(99, QChar('-'))), 99 * 108.0, 99 * 108.0 * 0.01);
    EXPECT_NEAR(p->textWidth("iiiii"), p->textWidth("MMMMM"), 1);
    EXPECT_NEAR(p->textHeight(), 203.9, 203.9 * 0.02);
    p->setFontSize(18);
    EXPECT_NEAR(p->textWidth("A"), 216, 216 * 0.01);

    p->setFontName("Arial");
    p->setFontSize(10);
    EXPECT_LT(p->textWidth("iiiii"), p->textWidth("MMMMM")); // proportional
}

TEST_F(QtPrinterPdf, PrintableAreaAndPaper)
{
    auto p = QtPrinter::pdf(path("carta.pdf"));
    EXPECT_EQ(p->paperSize(), PaperSize::A4);
    // Qt keeps A4 as 595 x 842 points: within 10 twips of the millimetres.
    EXPECT_NEAR(p->scaleWidth(), 11905.5 - 480, 10);
    EXPECT_NEAR(p->scaleHeight(), 16837.8 - 480, 10);
    p->setPaperSize(PaperSize::Letter);
    EXPECT_EQ(p->paperSize(), PaperSize::Letter);
    EXPECT_NEAR(p->scaleWidth(), 12240 - 480, 10);
    p->setPaperSize(PaperSize::A4);
    p->print("x");
    EXPECT_EQ(errorNumberOf([&] { p->setPaperSize(PaperSize::A3); }), kv::ErrSetWithinPage);
    p->endDoc();
}

TEST_F(QtPrinterPdf, DescribesItselfAsALocalPdfFile)
{
    auto p = QtPrinter::pdf(path("ritorno.pdf"));
    EXPECT_EQ(p->deviceName(), QStringLiteral("File PDF (cartella %1)").arg(QDir::toNativeSeparators(m_dir.path())));
    EXPECT_TRUE(p->writesFiles());
    EXPECT_FALSE(p->isNetworkPrinter());
    EXPECT_FALSE(p->tractorFeed());
    EXPECT_EQ(p->qPrinter().outputFormat(), QPrinter::PdfFormat);
}

TEST(QtPrinterSystem, AnUnknownPrinterIsAPrinterFailure)
{
    ensureApplication();
    EXPECT_EQ(errorNumberOf([] { QtPrinter::system("Stampante che non esiste 770"); }),
              kv::ErrPrinterUnavailable);
}

TEST(QtPrinterSystem, NoPrinterInstalledIsAPrinterFailure)
{
    ensureApplication();
    if (!kv::systemPrinters().empty())
        GTEST_SKIP() << "this computer has printers";
    EXPECT_TRUE(kv::defaultPrinterName().isEmpty());
    try {
        QtPrinter::system();
        FAIL() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_EQ(e.number(), kv::ErrPrinterUnavailable);
        EXPECT_EQ(e.description(), "Nessuna stampante installata");
    }
}

TEST(QtPrinterSystem, ListedPrintersOpenByName)
{
    ensureApplication();
    const auto printers = kv::systemPrinters();
    if (printers.empty())
        GTEST_SKIP() << "no printer installed";
    int defaults = 0;
    for (const auto &sp : printers) {
        defaults += sp.isDefault ? 1 : 0;
        auto p = QtPrinter::system(sp.name);
        EXPECT_EQ(p->deviceName(), sp.name);
        EXPECT_EQ(p->isNetworkPrinter(), sp.isNetwork);
    }
    EXPECT_LE(defaults, 1);
}

namespace {

// The text of one page of a PDF, by pdftotext (poppler-utils).
QString pdfPageText(const QString &file, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QStringLiteral("<pdftotext non risponde>");
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

// A run writes one file: its ended jobs in order, each from a new page, a
// cancelled job leaving no page; the file has no name until the run ends.
TEST_F(QtPrinterPdf, ARunWritesItsJobsIntoOneFileNamedWhenItEnds)
{
    auto p = QtPrinter::pdf(path("stampante.pdf"));
    const QString file = path("Modello 770 esecuzione.pdf");
    p->beginRun(file);
    EXPECT_TRUE(p->holdsJobsUntilRunEnds());
    p->print("frontespizio 1");
    p->newPage();
    p->print("frontespizio 2");
    p->endDoc();
    p->print("annullato");
    p->newPage();
    p->print("annullato 2");
    p->killDoc();
    p->paintPicture(modelPage(), 0, 0, 5000, 7000);
    p->print("certificazione");
    p->endDoc();
    p->print("quadro ST"); // left open: the end of the run ends it
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(p->writtenFiles().isEmpty());
    p->endRun();
    EXPECT_FALSE(p->runOpen());
    EXPECT_FALSE(p->holdsJobsUntilRunEnds());
    EXPECT_EQ(p->writtenFiles(), QStringList{file});
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Modello 770 esecuzione.pdf"});
    ASSERT_EQ(pdfPageCount(file), 4);
    const QStringList attese = {"frontespizio 1", "frontespizio 2", "certificazione", "quadro ST"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pdfPageText(file, i + 1), attese[i]) << "pagina " << i + 1;

    // The next run of the same name never replaces the file; outside a run
    // each job has its own file again.
    p->beginRun(file);
    p->print("seconda esecuzione");
    p->endRun();
    p->print("lavoro da solo");
    p->endDoc();
    EXPECT_EQ(p->writtenFiles(), (QStringList{file, path("Modello 770 esecuzione-2.pdf"), path("stampante.pdf")}));
    EXPECT_EQ(pdfPageCount(path("Modello 770 esecuzione-2.pdf")), 1);
}

namespace {

// A form as the program folder stores it: one bit a pixel, white first in
// its colour table. Boxes of 3 pixels' lines and their captions, at 200 dots
// an inch on 20 x 28 cm.
QImage formPicture()
{
    QImage grey(1575, 2205, QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    {
        QPainter painter(&grey);
        painter.setPen(QPen(Qt::black, 3));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
        for (int y = 60; y + 70 < grey.height(); y += 90)
            for (int x = 40; x + 180 < grey.width(); x += 190) {
                painter.drawRect(x, y + 20, 180, 50);
                painter.drawText(x, y + 14, QStringLiteral("Casella %1").arg(x * y % 977));
            }
        painter.fillRect(700, 1000, 100, 100, Qt::black);
    }
    QImage form = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    form.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    return form;
}

// The grey of each pixel of a page of a PDF at 100 dots an inch, by pdftoppm
// (poppler-utils); a null image when it cannot be rendered.
QImage renderedPage(const QString &file, int page, const QString &root)
{
    if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                                      QStringLiteral("-png"), QStringLiteral("-f"), QString::number(page),
                                                      QStringLiteral("-l"), QString::number(page), file, root}) != 0)
        return {};
    const QFileInfo info(root);
    const QStringList pngs = info.dir().entryList({info.fileName() + QStringLiteral("-*.png")});
    return pngs.size() == 1 ? QImage(info.dir().filePath(pngs.first())) : QImage();
}

} // namespace

// A form is printed as drawn, black on white paper, with the text printed
// over it, on every page that draws it and in a run as in a job of its own;
// and the file stays small: pages of forms are what an office prints by the
// hundred.
TEST_F(QtPrinterPdf, AFormPrintsBlackOnWhiteAndKeepsTheFileSmall)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm non installato";
    const kv::PageImage form = kv::immagineDiPagina(formPicture());
    const auto printPages = [&](kv::Printer &p) {
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                p.newPage();
            p.paintPicture(form, 0, 0, 11340, 15876);
            p.setFontName("Courier New");
            p.setFontSize(12);
            p.setCurrentX(567 * 3);
            p.setCurrentY(567 * 2);
            p.print(QStringLiteral("PAGINA %1").arg(page + 1));
        }
    };
    auto job = QtPrinter::pdf(path("lavoro.pdf"));
    printPages(*job);
    job->endDoc();
    auto run = QtPrinter::pdf(path("altro.pdf"));
    run->beginRun(path("esecuzione.pdf"));
    printPages(*run);
    run->endRun();

    for (const QString &file : {path("lavoro.pdf"), path("esecuzione.pdf")}) {
        ASSERT_EQ(pdfPageCount(file), 3) << file.toStdString();
        // The three pages share one copy of the form.
        EXPECT_LT(QFileInfo(file).size(), 120 * 1024) << file.toStdString();
        for (int page = 1; page <= 3; ++page) {
            const QImage img = renderedPage(file, page, path(QStringLiteral("r%1-%2").arg(file.size()).arg(page)));
            ASSERT_FALSE(img.isNull()) << file.toStdString() << " pagina " << page;
            // A pixel of the page is two of the form's, which starts at the
            // printable area, a sixth of an inch (240 twips) into the sheet.
            const auto at = [&](int formX, int formY) {
                return QPoint(int((formX + 200 / 6.0) / 2), int((formY + 200 / 6.0) / 2));
            };
            const auto grey = [&](int formX, int formY) { return qGray(img.pixel(at(formX, formY))); };
            // The darkest pixel within one of the spot (a line 3 pixels wide
            // of the form is one and a half of the page's).
            const auto darkest = [&](int formX, int formY) {
                int g = 255;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (img.valid(at(formX, formY) + QPoint(dx, dy)))
                            g = std::min(g, qGray(img.pixel(at(formX, formY) + QPoint(dx, dy))));
                return g;
            };
            EXPECT_LT(grey(750, 1050), 64) << "riquadro nero, pagina " << page;
            EXPECT_GT(grey(750, 1200), 224) << "carta bianca, pagina " << page;
            EXPECT_GT(grey(1400, 2150), 224) << "carta bianca, pagina " << page;
            int dark = 0, checked = 0;
            for (int x = 240; x < 400; x += 8, ++checked)
                dark += darkest(x, 60 + 90 * 3 + 20 + 1) < 128; // the top line of a box
            EXPECT_EQ(dark, checked) << "linee delle caselle, pagina " << page;
            EXPECT_EQ(pdfPageText(file, page), QStringLiteral("PAGINA %1").arg(page))
                << file.toStdString();
        }
    }
}

TEST_F(QtPrinterPdf, ACancelledRunOrARunOfCancelledJobsLeavesNoFile)
{
    auto p = QtPrinter::pdf(path("stampante.pdf"));
    p->beginRun(path("annullata.pdf"));
    p->print("primo");
    p->endDoc();
    p->print("secondo");
    p->cancelRun();
    EXPECT_FALSE(p->runOpen());
    EXPECT_FALSE(p->jobOpen());

    p->beginRun(path("vuota.pdf"));
    p->print("annullato");
    p->killDoc();
    p->endRun();

    p->beginRun(); // nothing drawn at all
    p->endRun();
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(p->writtenFiles().isEmpty());

    // Without a name the run takes the printer's own.
    p->beginRun();
    p->print("uno");
    p->endRun();
    EXPECT_EQ(p->writtenFiles(), QStringList{path("stampante.pdf")});
}

TEST_F(QtPrinterPdf, ARunWhoseFileCannotBeWrittenFailsAtItsFirstDrawing)
{
    auto p = QtPrinter::pdf(path("stampante.pdf"));
    p->beginRun(path("manca/cartella/x.pdf"));
    EXPECT_EQ(errorNumberOf([&] { p->print("uno"); }), kv::ErrFileAccess);
    p->cancelRun();
    EXPECT_TRUE(p->writtenFiles().isEmpty());
}

// A folder that refuses hard links (a FAT stick, a share without them): the
// finished file takes its name by a rename that never replaces a file, so
// an existing file keeps its content and the new one goes to "-2"; nothing
// hidden is left behind.
TEST_F(QtPrinterPdf, AFolderWithoutLinksGetsTheWholeFileByARename)
{
    struct Caso {
        const char *nome;
        std::map<std::string, int> rifiutate; // call -> error number
    };
    const Caso casi[] = {
        {"link EPERM", {{"link", EPERM}}},
        {"link ENOTSUP", {{"link", ENOTSUP}}},
        {"link EOPNOTSUPP, nessun file senza nome", {{"link", EOPNOTSUPP}, {"unnamed", EOPNOTSUPP}}},
        {"link ENOSYS, renameat2 senza RENAME_NOREPLACE", {{"link", ENOSYS}, {"renameat2", EINVAL}}},
        {"link e renameat2 rifiutati, nessun file senza nome",
         {{"link", EPERM}, {"renameat2", ENOSYS}, {"unnamed", EOPNOTSUPP}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        std::vector<std::string> chiamate;
        const QString file = dir.filePath("Modello 770.pdf");
        {
            QFile gia(file);
            ASSERT_TRUE(gia.open(QIODevice::WriteOnly));
            gia.write("gia' presente");
        }
        auto p = QtPrinter::pdf(dir.filePath("stampante.pdf"));
        {
            GancioDiProva rifiuta(QtPrinter::refusedCall, [&](const char *call) {
                chiamate.emplace_back(call);
                const auto it = c.rifiutate.find(call);
                return it == c.rifiutate.end() ? 0 : it->second;
            });
            p->beginRun(file);
            p->print("pagina 1");
            p->newPage();
            p->print("pagina 2");
            p->endDoc();
            p->print("pagina 3");
            p->endRun();
        }

        const QString secondo = dir.filePath("Modello 770-2.pdf");
        EXPECT_EQ(p->writtenFiles(), QStringList{secondo});
        EXPECT_EQ(pdfPageCount(secondo), 3);
        EXPECT_EQ(pdfPageText(secondo, 3), "pagina 3");
        QFile gia(file);
        ASSERT_TRUE(gia.open(QIODevice::ReadOnly));
        EXPECT_EQ(gia.readAll(), QByteArray("gia' presente"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{"Modello 770-2.pdf", "Modello 770.pdf"}));
        EXPECT_NE(std::find(chiamate.begin(), chiamate.end(), "link"), chiamate.end());
        if (c.rifiutate.count("renameat2"))
            EXPECT_NE(std::find(chiamate.begin(), chiamate.end(), "rename"), chiamate.end());
        else
            EXPECT_EQ(std::find(chiamate.begin(), chiamate.end(), "rename"), chiamate.end());
    }
}

// A link that fails for another reason (the folder cannot be written) is
// a file access error naming the folder, and leaves no file.
TEST_F(QtPrinterPdf, ALinkFailingForAnotherReasonIsAFileAccessError)
{
    auto p = QtPrinter::pdf(path("stampante.pdf"));
    {
        GancioDiProva rifiuta(QtPrinter::refusedCall,
                              [](const char *call) { return std::string_view(call) == "link" ? EIO : 0; });
        p->print("uno");
        try {
            p->endDoc();
            ADD_FAILURE() << "nessun errore";
        } catch (const PrinterError &e) {
            EXPECT_EQ(e.number(), kv::ErrFileAccess);
            EXPECT_TRUE(e.description().contains(QStringLiteral("non e' stato scritto nella cartella \"%1\"")
                                                     .arg(QDir::toNativeSeparators(m_dir.path()))))
                << e.description().toStdString();
        }
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(p->writtenFiles().isEmpty());
}

// A disk that fails a write of the file (full, or cut short) or its flush:
// at the end of the file or in its middle, for a job's own file and for a
// run's. No file is left under the name nor hidden, nothing is reported as
// written, the failure names the folder in the system's words, and the
// printer writes the next file whole once the disk is back.
TEST_F(QtPrinterPdf, AWriteOrFlushThatFailsLeavesNoFileAndSaysWhy)
{
    auto disegna = [](QtPrinter &p) {
        p.paintPicture(modelPage(), 0, 0, 5000, 7000);
        p.print("pagina 1");
        p.newPage();
        p.print("pagina 2");
    };
    // The writes a whole file takes, counted on a disk that fails nothing.
    int scritture = 0;
    {
        QTemporaryDir conta;
        QtPrinter::writeSeam = [&](qint64 n) {
            ++scritture;
            return n;
        };
        auto p = QtPrinter::pdf(QDir(conta.path()).filePath("conta.pdf"));
        disegna(*p);
        p->endDoc();
        QtPrinter::writeSeam = nullptr;
    }
    ASSERT_GT(scritture, 3);

    enum class Guasto { Errore, Corta, CortaSenzaErrore, Flush };
    struct Caso {
        const char *nome;
        Guasto guasto;
        int alla;      // the write that fails (1 = the first)
        int errore;
        const char *descrizione;
    };
    const Caso casi[] = {
        {"disco pieno all'ultima scrittura", Guasto::Errore, scritture, ENOSPC, "Il disco e' pieno"},
        {"disco pieno a meta'", Guasto::Errore, scritture / 2, ENOSPC, "Il disco e' pieno"},
        {"errore di scrittura alla prima", Guasto::Errore, 1, EIO, "Errore di lettura o scrittura sul disco"},
        {"scrittura corta poi disco pieno, alla fine", Guasto::Corta, scritture, ENOSPC, "Il disco e' pieno"},
        {"scrittura corta poi disco pieno, a meta'", Guasto::Corta, scritture / 2, ENOSPC, "Il disco e' pieno"},
        {"scrittura che non scrive nulla", Guasto::CortaSenzaErrore, scritture / 2, 0,
         "Errore di lettura o scrittura sul disco"},
        {"quota esaurita", Guasto::Errore, scritture - 1, EDQUOT, "Lo spazio su disco concesso all'utente"},
        {"flush rifiutato", Guasto::Flush, 0, EIO, "Errore di lettura o scrittura sul disco"},
        {"flush: disco pieno", Guasto::Flush, 0, ENOSPC, "Il disco e' pieno"},
        {"cartella in sola lettura", Guasto::Errore, 1, EROFS, "Il disco e' protetto da scrittura"},
        {"accesso negato", Guasto::Errore, 1, EACCES, "Accesso negato"},
    };
    for (const bool esecuzione : {false, true}) {
        for (const Caso &c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (esecuzione ? " (esecuzione)" : " (lavoro)"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            int n = 0;
            QtPrinter::writeSeam = [&](qint64 bytes) -> qint64 {
                ++n;
                if (c.guasto == Guasto::Flush)
                    return bytes;
                if (c.guasto == Guasto::Errore)
                    return n >= c.alla ? -c.errore : bytes;
                // A short write: half of the bytes, then the error.
                if (n < c.alla)
                    return bytes;
                if (n == c.alla && bytes > 1)
                    return bytes / 2;
                return c.guasto == Guasto::Corta ? -c.errore : 0;
            };
            QtPrinter::refusedCall = [&](const char *call) {
                return c.guasto == Guasto::Flush && std::string_view(call) == "fsync" ? c.errore : 0;
            };
            const QString file = dir.filePath("Modello 770.pdf");
            auto p = QtPrinter::pdf(esecuzione ? dir.filePath("stampante.pdf") : file);
            QString descrizione;
            int numero = 0;
            try {
                if (esecuzione) {
                    p->beginRun(file);
                    disegna(*p);
                    p->endDoc();
                    p->print("secondo lavoro");
                    p->endRun();
                } else {
                    disegna(*p);
                    p->endDoc();
                }
            } catch (const PrinterError &e) {
                numero = e.number();
                descrizione = e.description();
            }
            QtPrinter::writeSeam = nullptr;
            QtPrinter::refusedCall = nullptr;
            EXPECT_EQ(numero, c.errore == ENOSPC || c.errore == EDQUOT ? kv::ErrDiskFull : kv::ErrFileAccess);
            EXPECT_TRUE(descrizione.startsWith(QString::fromUtf8(c.descrizione))) << descrizione.toStdString();
            EXPECT_TRUE(descrizione.contains(QStringLiteral("\"Modello 770.pdf\""))) << descrizione.toStdString();
            EXPECT_TRUE(descrizione.contains(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(dir.path()))))
                << descrizione.toStdString();
            EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
            EXPECT_TRUE(p->writtenFiles().isEmpty());
            EXPECT_FALSE(p->jobOpen());
            EXPECT_FALSE(p->runOpen());

            // The disk back: the same printer writes a whole file.
            if (esecuzione)
                p->beginRun(file);
            disegna(*p);
            p->endDoc();
            if (esecuzione)
                p->endRun();
            EXPECT_EQ(p->writtenFiles(), QStringList{file});
            EXPECT_EQ(pdfPageCount(file), 2);
            EXPECT_EQ(pdfPageText(file, 2), "pagina 2");
        }
    }
}

// A file whose name was taken by the hidden name's fallback (no unnamed
// files on the folder) fails the same way and leaves no hidden file.
TEST_F(QtPrinterPdf, AFullDiskOnAFolderWithoutUnnamedFilesLeavesNoHiddenFile)
{
    QtPrinter::refusedCall = [](const char *call) { return std::string_view(call) == "unnamed" ? EOPNOTSUPP : 0; };
    QtPrinter::writeSeam = [](qint64) -> qint64 { return -ENOSPC; };
    auto p = QtPrinter::pdf(path("pieno.pdf"));
    p->print("uno");
    EXPECT_EQ(errorNumberOf([&] { p->endDoc(); }), kv::ErrDiskFull);
    QtPrinter::writeSeam = nullptr;
    QtPrinter::refusedCall = nullptr;
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(p->writtenFiles().isEmpty());
}

// Text stands where it was placed: the origin is the corner of the
// printable area, 12 points inside the sheet's edges.
TEST_F(QtPrinterPdf, TextStandsWhereItWasPlaced)
{
    const QString file = path("posto.pdf");
    auto p = QtPrinter::pdf(file);
    p->setCurrentX(1440); // one inch: 72 points
    p->setCurrentY(2880);
    p->print("QUI");
    p->endDoc();
    QString out;
    ASSERT_NO_FATAL_FAILURE(wordBoxes(file, out));
    static const QRegularExpression parola(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>QUI<"));
    const auto m = parola.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 12 + 72, 1.5);
    EXPECT_NEAR(m.captured(2).toDouble(), 12 + 144, 3);
}

// A job's file is of the paper set, with the printable area 12 points
// inside its edges, and bears the document's name; so too once the Qt
// printer behind a PDF printer was asked for (for the printer dialog),
// which then holds the paper the PDF printer had.
TEST_F(QtPrinterPdf, AJobsFileHasThePaperMarginsAndNameSet)
{
    struct Caso {
        PaperSize carta;
        bool chiestaStampanteQt;
        double larghezza, altezza; // points: the paper's millimetres or inches
    };
    const Caso casi[] = {
        {PaperSize::A4, false, 595.28, 841.89},  {PaperSize::Letter, false, 612, 792},
        {PaperSize::A3, false, 841.89, 1190.55}, {PaperSize::A4, true, 595.28, 841.89},
        {PaperSize::Letter, true, 612, 792},     {PaperSize::A5, true, 419.53, 595.28},
    };
    int n = 0;
    for (const Caso &c : casi) {
        const QString file = path(QStringLiteral("carta%1.pdf").arg(++n));
        auto p = QtPrinter::pdf(file);
        p->setPaperSize(c.carta);
        if (c.chiestaStampanteQt)
            EXPECT_EQ(p->qPrinter().outputFormat(), QPrinter::PdfFormat) << n;
        EXPECT_EQ(p->paperSize(), c.carta) << n;
        p->setCurrentX(1440); // one inch: 72 points
        p->setCurrentY(1440);
        p->print("QUI");
        p->endDoc();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        static const QRegularExpression titolo(QStringLiteral("^Title:\\s+(.*)$"),
                                               QRegularExpression::MultilineOption);
        EXPECT_EQ(titolo.match(out).captured(1), QStringLiteral("Modello 770/2003 Semplificato")) << n;
        static const QRegularExpression dim(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
        const auto d = dim.match(out);
        ASSERT_TRUE(d.hasMatch()) << out.toStdString();
        EXPECT_NEAR(d.captured(1).toDouble(), c.larghezza, 1) << n;
        EXPECT_NEAR(d.captured(2).toDouble(), c.altezza, 1) << n;
        QString parole;
        ASSERT_NO_FATAL_FAILURE(wordBoxes(file, parole));
        static const QRegularExpression parola(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>QUI<"));
        const auto m = parola.match(parole);
        ASSERT_TRUE(m.hasMatch()) << parole.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), 12 + 72, 1.5) << n;
        EXPECT_NEAR(m.captured(2).toDouble(), 12 + 72, 3) << n;
    }
}

// Paper changed between the jobs of a run: the run's file takes it from the
// next job's first page.
TEST_F(QtPrinterPdf, PaperChangedBetweenTheJobsOfARun)
{
    auto p = QtPrinter::pdf(path("stampante.pdf"));
    const QString file = path("carte.pdf");
    p->beginRun(file);
    p->print("A4");
    p->endDoc();
    p->setPaperSize(PaperSize::A3);
    p->print("A3");
    p->endRun();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("2"), file});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    static const QRegularExpression dim(QStringLiteral("Page\\s+(\\d) size:\\s+([\\d.]+) x ([\\d.]+)"));
    std::map<int, std::pair<double, double>> pagine;
    for (auto it = dim.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        pagine[m.captured(1).toInt()] = {m.captured(2).toDouble(), m.captured(3).toDouble()};
    }
    ASSERT_EQ(pagine.size(), 2u) << out.toStdString();
    EXPECT_NEAR(pagine[1].first, 595, 1);
    EXPECT_NEAR(pagine[2].first, 842, 1);
    EXPECT_NEAR(pagine[2].second, 1191, 1);
}

// A printer goes from font to font (and from one resolution to another
// between its jobs) as a program does: each text is measured, and drawn,
// in the font set when it is printed, as a printer that never had another
// font measures it. Measured against a new printer for each setting, and
// drawn texts and widths read back from the file: bold and plain Arial differ in
// width, the three families differ, a resolution that changes the device
// units changes the size of a text drawn in stale ones. (The file holds
// widths unrounded to the device: a few hundredths off at 300 dpi.)
TEST_F(QtPrinterPdf, EachTextIsMeasuredAndDrawnInTheFontSetForIt)
{
    struct Carattere {
        const char *nome;
        double punti;
        bool grassetto;
    };
    std::vector<Carattere> caratteri;
    for (const char *nome : {"Courier New", "Arial", "Times New Roman"})
        for (const double punti : {9.0, 10.0, 14.0})
            for (const bool grassetto : {false, true})
                caratteri.push_back({nome, punti, grassetto});
    // Latin-1 letters, digits and signs, and texts beyond it (drawn
    // through Qt's shaping), each read back from the file as printed.
    const QStringList prove = {QStringLiteral("illuminismo"), QStringLiteral("àèéìòùÀÈÉÌÒÙ"),
                               QStringLiteral("«perché»ÇçÑñßÿ"), QStringLiteral("0123456789,.;:!?"),
                               QStringLiteral("fiflffiWAVATo"), QStringLiteral("Жизнь"), QStringLiteral("€uro")};
    std::mt19937 rng(2003);
    const QString file = path("caratteri.pdf");
    auto p = QtPrinter::pdf(file);
    p->beginRun(file);
    std::vector<std::pair<QString, double>> attese; // each word and its width in points
    for (const int risoluzione : {1200, 300}) {
        p->qPrinter().setResolution(risoluzione);
        for (int i = 0; i < 30; ++i) {
            const Carattere &c = caratteri[rng() % caratteri.size()];
            p->setFontName(QString::fromLatin1(c.nome));
            p->setFontSize(c.punti);
            p->setFontBold(c.grassetto);
            auto nuova = QtPrinter::pdf(path("nuova.pdf"));
            nuova->qPrinter().setResolution(risoluzione);
            nuova->setFontName(QString::fromLatin1(c.nome));
            nuova->setFontSize(c.punti);
            nuova->setFontBold(c.grassetto);
            const QString parola = prove[int(attese.size() % size_t(prove.size()))] + QString::number(attese.size());
            EXPECT_EQ(p->textWidth(parola), nuova->textWidth(parola)) << c.nome << " " << c.punti << " " << c.grassetto;
            EXPECT_EQ(p->textHeight(), nuova->textHeight()) << c.nome << " " << c.punti << " " << c.grassetto;
            attese.emplace_back(parola, nuova->textWidth(parola) / 20);
            p->print(parola);
        }
        p->endDoc();
    }
    p->endRun();
    QString out;
    ASSERT_NO_FATAL_FAILURE(wordBoxes(file, out));
    static const QRegularExpression parola(QStringLiteral("xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>([^<]+)<"));
    std::map<QString, std::pair<double, double>> disegnate; // where each word starts, and its width
    for (auto it = parola.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        disegnate[m.captured(3)] = {m.captured(1).toDouble(), m.captured(2).toDouble() - m.captured(1).toDouble()};
    }
    for (const auto &[testo, larghezza] : attese) {
        ASSERT_TRUE(disegnate.count(testo)) << testo.toStdString() << "\n" << out.toStdString();
        // At the left edge of the printable area, 12 points inside the sheet.
        EXPECT_NEAR(disegnate[testo].first, 12, 0.5) << testo.toStdString();
        EXPECT_NEAR(disegnate[testo].second, larghezza, larghezza * 0.03) << testo.toStdString();
    }
}

// Jobs one after another in the same font, each at a resolution of its own:
// every file draws the text at its size in points whatever the resolution
// of the jobs before it. Courier New is 0.6 of its size wide a character,
// 6 points at 10, plain or bold (the size taken to whole device units: at
// 300 dpi 42 of them, 10.08 points).
TEST_F(QtPrinterPdf, EachJobDrawsTheSameFontAtItsOwnResolution)
{
    const QString file = path("risoluzioni.pdf");
    auto p = QtPrinter::pdf(file);
    p->setFontName(QStringLiteral("Courier New"));
    p->setFontSize(10);
    const std::vector<int> risoluzioni = {1200, 300, 600, 1200, 72};
    QStringList parole;
    for (size_t i = 0; i < risoluzioni.size(); ++i) {
        p->qPrinter().setResolution(risoluzioni[i]);
        p->setFontBold(i % 2 == 1);
        parole << QStringLiteral("RIGA%1DI%2").arg(i).arg(risoluzioni[i]);
        p->print(parole.last());
        p->setFontBold(!p->fontBold());
        p->print(parole.last() + QStringLiteral("BIS"));
        p->endDoc();
    }
    ASSERT_EQ(p->writtenFiles().size(), qsizetype(risoluzioni.size()));
    static const QRegularExpression parola(QStringLiteral("xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>([^<]+)<"));
    for (size_t i = 0; i < risoluzioni.size(); ++i) {
        QString out;
        ASSERT_NO_FATAL_FAILURE(wordBoxes(p->writtenFiles()[qsizetype(i)], out));
        std::map<QString, double> larghezze;
        for (auto it = parola.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            larghezze[m.captured(3)] = m.captured(2).toDouble() - m.captured(1).toDouble();
        }
        for (const QString &testo : {parole[qsizetype(i)], parole[qsizetype(i)] + QStringLiteral("BIS")}) {
            ASSERT_TRUE(larghezze.count(testo)) << risoluzioni[i] << "\n" << out.toStdString();
            EXPECT_NEAR(larghezze[testo], 6.0 * testo.size(), 6.0 * testo.size() * 0.02) << testo.toStdString();
        }
    }
}
