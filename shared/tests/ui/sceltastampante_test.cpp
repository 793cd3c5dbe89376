// The printer the programs start with when they print to PDF files.
#include "shared/ui/sceltastampante.h"
#include "testsupport/casadiprova.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Checks where prints to PDF end up, how their files are named and what the user is told
// afterwards. SetUp points KV770_PDF at a folder inside a temporary directory, new for each test;
// TearDown removes the variable, which belongs to the whole process and would otherwise reach
// later tests. A job runs through print() and endDoc(), its file then appears in writtenFiles(),
// and avvisoFileStampati() makes the message from that list.
class SceltaStampante : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::assicuraApplicazione();
        qputenv("KV770_PDF", m_dir.filePath(QStringLiteral("stampe")).toUtf8());
    }
    void TearDown() override { qunsetenv("KV770_PDF"); }
    // Only names the folder. Tests that need it before the first print create it themselves.
    QString cartella() const { return m_dir.filePath(QStringLiteral("stampe")); }

    QTemporaryDir m_dir;
};

TEST_F(SceltaStampante, SenzaStampanteScriveUnPdfConNomeDataEOra)
{
    EXPECT_TRUE(stampaSuPdf());
    EXPECT_EQ(cartellaStampePdf(), cartella());
    EXPECT_FALSE(QDir(cartella()).exists()) << "naming the folder makes none";
    // A fixed time makes the name predictable: 9:05:07 on 1 July 2003 becomes "2003-07-01
    // 09.05.07", padded with zeros and with dots in place of colons, which Windows does not allow
    // in file names.
    EXPECT_EQ(percorsoStampaPdf(QStringLiteral("Resoconto MOD77003"), QDateTime(QDate(2003, 7, 1), QTime(9, 5, 7))),
              QDir(cartella()).filePath(QStringLiteral("Resoconto MOD77003 2003-07-01 09.05.07.pdf")));
    EXPECT_TRUE(QDir(cartella()).exists()) << "the folder is created for a file";

    auto p = stampantePredefinita(QStringLiteral("Lista di controllo"));
    p->print(QStringLiteral("riga"));
    p->endDoc();
    ASSERT_EQ(p->writtenFiles().size(), 1);
    const QString file = p->writtenFiles().first();
    // This name carries the time of the run, so only its form can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Lista di controllo \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.pdf$"))
                    .match(file)
                    .hasMatch())
        << file;
    EXPECT_EQ(avvisoFileStampati(*p), QStringLiteral("Stampa salvata nel file:\r") + file);
    EXPECT_EQ(QDir(cartella()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

// Without KV770_PDF, a machine with no printer prints to "Modello770" in
// the user's documents folder, which is created.
TEST_F(SceltaStampante, SenzaStampantiInstallateLaCartellaDeiDocumenti)
{
    // With a printer installed the default would not have to be a PDF, so the test has nothing to
    // check there.
    if (!systemPrinters().empty())
        GTEST_SKIP() << "a system printer is installed";
    // Takes away what SetUp has set, so that the choice falls through to the documents folder.
    qunsetenv("KV770_PDF");
    const test::CasaDiProva casa(m_dir.filePath(QStringLiteral("casa")));
    // The expected folder lies inside the temporary directory, away from the user's real
    // documents.
    const QString attesa = m_dir.filePath(QStringLiteral("casa/Documents/Modello770"));
    EXPECT_TRUE(stampaSuPdf());
    EXPECT_EQ(cartellaStampePdf(), attesa);
    auto p = stampantePredefinita(QStringLiteral("Lista di controllo"));
    p->print(QStringLiteral("riga"));
    p->endDoc();
    ASSERT_EQ(p->writtenFiles().size(), 1);
    EXPECT_EQ(QFileInfo(p->writtenFiles().first()).absolutePath(), attesa);
    EXPECT_TRUE(QFileInfo(p->writtenFiles().first()).fileName().startsWith(QStringLiteral("Lista di controllo ")));
}

TEST_F(SceltaStampante, UnFileEsistenteNonVieneMaiSostituito)
{
    const QString nome = QDir(cartella()).filePath(QStringLiteral("Stampa.pdf"));
    QDir().mkpath(cartella());
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("di un altro");
    f.close();

    // "Stampa.pdf" is taken, so the first job goes to "Stampa-2.pdf" and the second, finding that
    // one as well, to "Stampa-3.pdf". The number is sought again for every job of the same
    // printer.
    auto p = QtPrinter::pdf(nome);
    p->print(QStringLiteral("uno"));
    p->endDoc();
    p->print(QStringLiteral("due"));
    p->endDoc();
    EXPECT_EQ(p->writtenFiles(), (QStringList{QDir(cartella()).filePath(QStringLiteral("Stampa-2.pdf")),
                                              QDir(cartella()).filePath(QStringLiteral("Stampa-3.pdf"))}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("di un altro"));
}

// A run names only the files it wrote itself; one of many jobs names their
// number and folder, which still fits in a message box.
TEST_F(SceltaStampante, IlMessaggioNominaIFileDellaCorsaOLaLoroCartella)
{
    QDir().mkpath(cartella());
    auto p = QtPrinter::pdf(QDir(cartella()).filePath(QStringLiteral("Modello.pdf")));
    // One call is one job and adds one file to the list.
    const auto lavoro = [&] {
        p->print(QStringLiteral("pagina"));
        p->endDoc();
    };
    lavoro();
    const QString primo = p->writtenFiles().first();
    for (int i = 0; i < 2; ++i)
        lavoro();
    const QStringList file = p->writtenFiles();
    // The second argument is how many files were there before the run. With three files, 1 leaves
    // out the first and names the other two, and 3 leaves none and gives an empty message.
    EXPECT_EQ(avvisoFileStampati(*p, 1), QStringLiteral("Stampa salvata nel file:\r") + file[1] + QLatin1Char('\r') + file[2]);
    EXPECT_TRUE(avvisoFileStampati(*p, 3).isEmpty()) << "this run wrote nothing";
    // Makes six files in all, five of them after the first.
    for (int i = 0; i < 3; ++i)
        lavoro();
    EXPECT_EQ(avvisoFileStampati(*p, 1), QStringLiteral("Stampa salvata nel file:\r") + p->writtenFiles().mid(1).join('\r'))
        << "five files are still named one by one";
    lavoro();
    // Without a second argument all seven files count, and the message turns to the number and the
    // folder.
    EXPECT_EQ(avvisoFileStampati(*p), QStringLiteral("Stampa salvata in 7 file nella cartella:\r") + cartella());
    EXPECT_EQ(p->writtenFiles().first(), primo);
}

TEST_F(SceltaStampante, UnaStampaSuCartaNonAggiungeNullaAlMessaggio)
{
    // This printer writes no files, so there is nothing to name.
    RecordingPrinter p;
    p.print(QStringLiteral("x"));
    p.endDoc();
    EXPECT_TRUE(avvisoFileStampati(p).isEmpty());
}

} // namespace
