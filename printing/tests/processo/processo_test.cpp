// KVPRTFRM as a real process, started as the menu starts it and driven by
// the launch frame's unattended actions, printing to PDF files in the
// folder KV770_PDF names: the all-returns run of two returns with every
// section, the single-return run of three employment certifications, the
// bad inputs a user can meet there, and another workstation changing the
// archive after the returns were chosen or while the run prints.
#include "platform/ui/qtprinter.h"
#include "testsupport/discopiccolo.h"
#include "testsupport/casadiprova.h"
#include "testsupport/codacups.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"
#include "testsupport/paginepdf.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

using namespace kv;
using namespace kv::test;

namespace {

const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
const QString CFD2 = QStringLiteral("01234567890");
const QString CFS1 = QStringLiteral("GLLCRL60B02F839K");
const QString kTitolo =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Stampa modello 770/2003 semplificato (modulo laser)");

// The PDF files of a folder in the order their jobs ended: the first name,
// then "-2", "-3" ... Every other file (a hidden temporary) is reported.
QStringList fileStampati(const QString &cartella)
{
    QStringList file = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
    auto numero = [](const QString &f) {
        static const QRegularExpression r(QStringLiteral("-(\\d+)\\.pdf$"));
        const auto m = r.match(f);
        return m.hasMatch() ? m.captured(1).toInt() : 1;
    };
    std::stable_sort(file.begin(), file.end(), [&](const QString &a, const QString &b) { return numero(a) < numero(b); });
    return file;
}

class ProcessoStampa : public ::testing::Test {
protected:
    ProcessoStampa()
    {
        m_pdfPrima = qgetenv("KV770_PDF");
        qputenv("KV770_PDF", QFile::encodeName(pdf.path()));
    }
    ~ProcessoStampa() override
    {
        if (m_pdfPrima.isNull())
            qunsetenv("KV770_PDF");
        else
            qputenv("KV770_PDF", m_pdfPrima);
    }
    void aggiungi(const QString &tabella, ArchivioDiProva::Campi campi) { p.archivio().aggiungi(tabella, campi); }
    void certificatoDip(const QString &codazi, const QString &cfd, const QString &cfp, int seq, double importo)
    {
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            p.archivio().aggiungi(QLatin1String(t),
                                  {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", cfp}, {"SEQ", seq}});
        p.archivio().db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_1 = ? WHERE SEQ = ?"), {importo, seq});
    }
    // Two returns, each with its cover page, employment certifications, ST
    // rows and an SX section; the first also with a self-employment
    // certification and an agent whose ST rows are a job of their own.
    void dueDichiarazioni()
    {
        aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
        aggiungi("FRONTESPIZIO", {{"CODAZI", "002"}, {"CFD", CFD2}, {"FR_3", "BETA SRL"}});
        aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "BNCLRA80A41F205G"}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
        aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "VRDGPP75C15L219H"}, {"PERC_1", "VERDI"}, {"PERC_11", "D"}});
        aggiungi("PERCETTORI", {{"CODAZI", "002"}, {"CFP", "NREGNN65A01F205X"}, {"PERC_1", "NERI"}, {"PERC_11", "D"}});
        certificatoDip("001", CFD1, "BNCLRA80A41F205G", 1, 1000.5);
        certificatoDip("001", CFD1, "VRDGPP75C15L219H", 2, 2000);
        certificatoDip("002", CFD2, "NREGNN65A01F205X", 3, 3000);
        aggiungi("PERCPARCELLE", {{"CFP", "GLLCRL60B02F839K"}, {"APARC_1", "GALLI"}});
        aggiungi("QUADROLAUT", {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", "GLLCRL60B02F839K"}, {"SEQ", 4},
                                {"LAUT_5", 500.0}});
        aggiungi("ANAGSOSTITUTI", {{"CODAZI", "007"}, {"CFS", CFS1}, {"ASOST_10", "001"}});
        aggiungi("QUADROST", {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 5}, {"ST_7", "DICH1"}});
        aggiungi("QUADROST", {{"CODAZI", "007"}, {"CFD", CFD1}, {"CFS", CFS1}, {"SEQ", 6}, {"ST_7", "SOC1"}});
        aggiungi("QUADROST", {{"CODAZI", "002"}, {"CFD", CFD2}, {"CFS", CFD2}, {"SEQ", 7}, {"ST_7", "DICH2"}});
        aggiungi("QUADROSX", {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "001"}, {"SX_1", "10,50"}});
        aggiungi("QUADROSX", {{"CODAZI", "002"}, {"CFD", CFD2}, {"SEQ", "001"}, {"SX_1", "0"}, {"SX_8", "1"}});
    }
    QStringList stampati() const { return fileStampati(pdf.path()); }
    // The closing message as the log writes it (CR as "\\r"): it names the
    // run's PDF files, or their number and folder when there are many.
    QString fineStampa() const
    {
        const QStringList file = stampati();
        QString testo = kTitolo + QStringLiteral("|Stampa terminata\\r\\r");
        if (file.size() > 5)
            return testo + QStringLiteral("Stampa salvata in %1 file nella cartella:\\r").arg(file.size()) + pdf.path();
        testo += QStringLiteral("Stampa salvata nel file:");
        for (const QString &f : file)
            testo += QStringLiteral("\\r") + QDir(pdf.path()).filePath(f);
        return testo;
    }
    std::vector<int> pagineStampate() const
    {
        std::vector<int> n;
        for (const QString &f : stampati())
            n.push_back(pagineDelPdf(QDir(pdf.path()).filePath(f)));
        return n;
    }

    ProcessoDiProva p;
    QTemporaryDir pdf;

private:
    QByteArray m_pdfPrima;
};

const QStringList kTutteLeDichiarazioni = {"clic|Option2_0",        "leggi|Label6",         "doppioclic|List1|001",
                                           "doppioclic|List1|002",  "clic|Cmdselquadri",    "clic|cmdstampa_0",
                                           "leggi|List2",           "leggi|Check1_4"};

TEST_F(ProcessoStampa, TutteLeDichiarazioniOgniQuadroUnSoloFile)
{
    dueDichiarazioni();
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), kTutteLeDichiarazioni)) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList{fineStampa()}) << p.registro().join('\n');
    EXPECT_TRUE(p.azione(2).startsWith(QStringLiteral("leggi|Label6|OK|FILE PDF (CARTELLA "))) << p.azione(2);
    EXPECT_TRUE(p.azione(2).endsWith(QStringLiteral(") (Stampante locale)"))) << p.azione(2);
    // The folder as it is (an upper-cased one does not exist), shortened in
    // the middle when the label is too narrow for it.
    {
        const QString etichetta = p.azione(2);
        const qsizetype inizio = etichetta.indexOf(QStringLiteral("(CARTELLA ")) + 10;
        const QString cartella = etichetta.mid(inizio, etichetta.lastIndexOf(QStringLiteral(") (Stampante")) - inizio);
        const QStringList parti = cartella.split(QChar(0x2026));
        ASSERT_LE(parti.size(), 2) << etichetta;
        EXPECT_TRUE(pdf.path().startsWith(parti.first())) << etichetta;
        EXPECT_TRUE(pdf.path().endsWith(parti.last())) << etichetta;
        EXPECT_GE(parti.first().size(), 5) << etichetta;
    }
    // The window back to its choices: nothing chosen, no section ticked.
    EXPECT_EQ(p.azione(7), QStringLiteral("leggi|List2|OK|"));
    EXPECT_EQ(p.azione(8), QStringLiteral("leggi|Check1_4|OK|0"));
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));

    // One file for the run, its jobs in the order of the run, each from a
    // new page: for each return its cover (2 pages), each employment
    // certification (4), the self-employment ones (1), the ST rows of each
    // company (1 each), the SX section (1).
    const QStringList file = stampati();
    ASSERT_EQ(file.size(), 1) << file.join('\n');
    static const QRegularExpression nome(QStringLiteral("^Modello 770 \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}\\.pdf$"));
    EXPECT_TRUE(nome.match(file[0]).hasMatch()) << file[0];
    EXPECT_EQ(pagineStampate(), (std::vector<int>{2 + 4 + 4 + 1 + 1 + 1 + 1 + 2 + 4 + 1 + 1}));
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 3);
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_14 = 'S'")), 1);
}

TEST_F(ProcessoStampa, SingolaDichiarazioneTreCertificazioniUnFileESegni)
{
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    aggiungi("FRONTESPIZIO", {{"CODAZI", "002"}, {"CFD", CFD2}, {"FR_3", "BETA SRL"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "BNCLRA80A41F205G"}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "VRDGPP75C15L219H"}, {"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    aggiungi("PERCETTORI", {{"CODAZI", "002"}, {"CFP", "VRDGPP75C15L219H"}, {"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 1, 100);
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 2, 200);
    certificatoDip("001", CFD1, "VRDGPP75C15L219H", 3, 300);
    certificatoDip("002", CFD2, "VRDGPP75C15L219H", 4, 400);
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_1", "scegli|List3|001", "clic|Option4_0",
                                                      "spunta|Check2", "clic|cmdstampa_1", "leggi|Check2"}))
        << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList{fineStampa()}) << p.registro().join('\n');
    EXPECT_EQ(p.azione(6), QStringLiteral("leggi|Check2|OK|0"));
    const QStringList file = stampati();
    ASSERT_EQ(file.size(), 1) << file.join('\n');
    EXPECT_EQ(pagineStampate(), (std::vector<int>{12}));
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("CODAZI = '001' AND LDIP1_57 = 'S'")), 3);
    // The other return's certification was not printed.
    EXPECT_EQ(p.archivio().campo(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57"), QStringLiteral("SEQ = 4")).toText(),
              QStringLiteral("N"));
}

// An SX amount that is not a number: the message names the return and the
// row, the run stops without "Stampa terminata", the window stays usable
// and the jobs sent before stay; a second message names the file they went
// to and says no certification was marked.
TEST_F(ProcessoStampa, ImportoSXNonNumerico)
{
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    aggiungi("QUADROSX", {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "001"}, {"SX_1", "10"}});
    aggiungi("QUADROSX", {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "005"}, {"SX_3", "12.5"}});
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_0", "doppioclic|List1|001", "clic|Cmdselquadri",
                                                      "clic|cmdstampa_0", "leggi|List1"}))
        << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(m[0].startsWith(kTitolo + QStringLiteral("|Errore N.13\\r"))) << m[0];
    EXPECT_TRUE(m[1].startsWith(kTitolo + QStringLiteral("|Stampa interrotta dall'errore.\\r\\rStampa salvata nel file:\\r")))
        << m[1];
    EXPECT_TRUE(m[1].endsWith(QStringLiteral(".pdf\\r\\rNessuna certificazione segnata come stampata."))) << m[1];
    EXPECT_TRUE(m[0].contains(QStringLiteral("001")) && m[0].contains(CFD1) && m[0].contains(QStringLiteral("rigo 005"))
                && m[0].contains(QStringLiteral("\"12.5\"")))
        << m[0];
    EXPECT_TRUE(p.azione(5).startsWith(QStringLiteral("leggi|List1|OK|"))) << p.azione(5);
    // The cover page was printed before the SX section failed.
    EXPECT_EQ(pagineStampate(), std::vector<int>{2});
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));
}

// A certification whose first page lacks an amount: its message, its job
// cancelled (no file, no mark), the next certification printed, and no
// "Stampa terminata".
TEST_F(ProcessoStampa, ImportoMancanteInPaginaUnoAnnullaSoloQuellaCertificazione)
{
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "BNCLRA80A41F205G"}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "VRDGPP75C15L219H"}, {"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 1, 100);
    certificatoDip("001", CFD1, "VRDGPP75C15L219H", 2, 200);
    p.archivio().db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_1 = NULL WHERE SEQ = 1"));
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_0", "doppioclic|List1|001", "clic|Check1_1",
                                                      "clic|cmdstampa_0", "leggi|List2"}))
        << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(m[0].startsWith(kTitolo + QStringLiteral("|Errore N."))) << m[0];
    // The closing message: the file, its pages and the certification left out.
    EXPECT_TRUE(m[1].startsWith(kTitolo + QStringLiteral("|Stampa terminata\\r\\rStampa salvata nel file:\\r"))) << m[1];
    EXPECT_TRUE(m[1].contains(QStringLiteral(".pdf\\r\\rPagine scritte: 4\\r\\rCertificazioni non stampate: 1\\r"
                                             "lavoro dipendente BNCLRA80A41F205G BIANCHI n. 1 (ditta 001): Errore N.")))
        << m[1];
    EXPECT_EQ(pagineStampate(), std::vector<int>{4});
    auto segno = [&](int seq) {
        return p.archivio()
            .campo(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57"), QStringLiteral("SEQ = ?"), {seq})
            .toText();
    };
    EXPECT_EQ(segno(1), QStringLiteral("N"));
    EXPECT_EQ(segno(2), QStringLiteral("S"));
}

// A PDF folder that cannot be made is no missing printer: the writer's own
// reason naming the folder, no file anywhere, nothing marked, and the
// program goes on to its normal close.
TEST_F(ProcessoStampa, CartellaPdfNonScrivibileDiceIlPercheELaCartella)
{
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "BNCLRA80A41F205G"}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 1, 100);
    QFile ostacolo(pdf.filePath(QStringLiteral("file")));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    const QString cartella = pdf.filePath(QStringLiteral("file/Modello770"));
    qputenv("KV770_PDF", QFile::encodeName(cartella));
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_1", "scegli|List3|001", "clic|Option4_0",
                                                      "spunta|Check2", "clic|cmdstampa_1"}))
        << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(m[0].startsWith(kTitolo + QStringLiteral("|Errore N.75\\rNel percorso c'e' un file al posto di una "
                                                         "cartella: il file \""))) << m[0];
    EXPECT_TRUE(m[0].endsWith(QStringLiteral("\\r\\rNon e' possibile proseguire"))) << m[0];
    EXPECT_TRUE(m[0].contains(QStringLiteral("\" non e' stato scritto nella cartella \"") + cartella + QStringLiteral("\"")))
        << m[0];
    // The closing message: the certification, never on paper, named with the failure.
    EXPECT_TRUE(m[1].startsWith(kTitolo + QStringLiteral("|Stampa interrotta dall'errore.\\r\\rNessuna certificazione "
                                                         "segnata come stampata.\\r\\rCertificazioni non stampate: 1\\r"
                                                         "lavoro dipendente BNCLRA80A41F205G BIANCHI n. 1 (ditta 001): "
                                                         "stampa interrotta: Errore N.75 ")))
        << m[1];
    EXPECT_FALSE(m[0].contains(QStringLiteral("Nessuna stampante"))) << m[0];
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));
    EXPECT_EQ(stampati(), QStringList{QStringLiteral("file")});
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 0);
}

// The child of the read-only test: the single-return run into a PDF folder
// on a read-only file system.
TEST_F(ProcessoStampa, FiglioCartellaSolaLettura)
{
    const QString chiusa = test::cartellaDelDiscoPiccolo();
    if (chiusa.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    qputenv("KV770_PDF", QFile::encodeName(chiusa));
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "BNCLRA80A41F205G"}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 1, 100);
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_1", "scegli|List3|001", "clic|Option4_0",
                                                      "spunta|Check2", "clic|cmdstampa_1"}))
        << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(m[0].startsWith(kTitolo + QStringLiteral("|Errore N.75\\rIl disco e' protetto da scrittura: il file \"")))
        << m[0];
    EXPECT_TRUE(m[0].contains(QStringLiteral("\" non e' stato scritto nella cartella \"") + chiusa + QStringLiteral("\"")))
        << m[0];
    // The closing message: the certification, never on paper, named with the failure.
    EXPECT_TRUE(m[1].startsWith(kTitolo + QStringLiteral("|Stampa interrotta dall'errore.\\r\\rNessuna certificazione "
                                                         "segnata come stampata.\\r\\rCertificazioni non stampate: 1\\r"
                                                         "lavoro dipendente BNCLRA80A41F205G BIANCHI n. 1 (ditta 001): "
                                                         "stampa interrotta: Errore N.75 ")))
        << m[1];
    EXPECT_TRUE(QDir(chiusa).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 0);
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));

    // A PDF folder to be made under the read-only one: told by why it
    // could not be made, not as a missing folder.
    const QString sotto = chiusa + QStringLiteral("/Modello770");
    qputenv("KV770_PDF", QFile::encodeName(sotto));
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_1", "scegli|List3|001", "clic|Option4_0",
                                                      "spunta|Check2", "clic|cmdstampa_1"}))
        << p.errore();
    const QStringList n = p.messaggi();
    ASSERT_EQ(n.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(n[1].contains(QStringLiteral("\\r\\rCertificazioni non stampate: 1\\rlavoro dipendente BNCLRA80A41F205G "
                                             "BIANCHI n. 1 (ditta 001): stampa interrotta: Errore N.75 ")))
        << n[1];
    EXPECT_TRUE(n[0].startsWith(kTitolo + QStringLiteral("|Errore N.75\\rIl disco e' protetto da scrittura: il file \"")))
        << n[0];
    EXPECT_TRUE(n[0].endsWith(QStringLiteral("\" non e' stato scritto nella cartella \"") + sotto +
                              QStringLiteral("\"\\r\\rNon e' possibile proseguire")))
        << n[0];
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 0);
}

// A run into a folder on a read-only file system (mounted in a namespace of
// its own, where the system allows one) says so, with the folder.
TEST_F(ProcessoStampa, CartellaInSolaLetturaDiceIlPerche)
{
    if (!test::discoPiccoloConcesso())
        GTEST_SKIP() << test::kDiscoPiccoloNegato;
    const test::EsitoFiglio e = test::suDiscoPiccolo(QStringLiteral("ProcessoStampa.FiglioCartellaSolaLettura"), 240000, true);
    EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
}

// The child of the full-disk test: the single-return run of three
// employment certifications into a PDF folder on a small tmpfs.
TEST_F(ProcessoStampa, FiglioDiscoPieno)
{
    const QString piena = test::cartellaDelDiscoPiccolo();
    if (piena.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    qputenv("KV770_PDF", QFile::encodeName(piena));
    ASSERT_TRUE(test::riempiDiscoPiccolo(piena));
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "BNCLRA80A41F205G"}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "VRDGPP75C15L219H"}, {"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 1, 100);
    certificatoDip("001", CFD1, "BNCLRA80A41F205G", 2, 200);
    certificatoDip("001", CFD1, "VRDGPP75C15L219H", 3, 300);
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), {"clic|Option2_1", "scegli|List3|001", "clic|Option4_0",
                                                      "spunta|Check2", "clic|cmdstampa_1"}))
        << p.errore();
    // The error, naming the folder; no "Stampa terminata", no file named;
    // then every certification, none on paper, named with the failure.
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(m[1].startsWith(kTitolo + QStringLiteral("|Stampa interrotta dall'errore."))) << m[1];
    EXPECT_TRUE(m[1].contains(QStringLiteral("Certificazioni non stampate: 3\\r"))) << m[1];
    for (const char *n : {"BNCLRA80A41F205G BIANCHI n. 1", "BNCLRA80A41F205G BIANCHI n. 2", "VRDGPP75C15L219H VERDI n. 3"})
        EXPECT_TRUE(m[1].contains(QString::fromLatin1(n) +
                                  QStringLiteral(" (ditta 001): stampa interrotta dall'errore N.61 (Il disco e' pieno)")))
            << n << " " << m[1];
    EXPECT_FALSE(m[1].contains(QStringLiteral("Stampa salvata"))) << m[1];
    EXPECT_TRUE(m[0].startsWith(kTitolo + QStringLiteral("|Errore N.61\\rIl disco e' pieno: il file \""))) << m[0];
    EXPECT_TRUE(m[0].endsWith(QStringLiteral("\" non e' stato scritto nella cartella \"") + piena +
                              QStringLiteral("\"\\r\\rNon e' possibile proseguire")))
        << m[0];
    EXPECT_TRUE(QDir(piena).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << QDir(piena).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ');
    // Nothing marked as printed.
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 0);
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));
}

// A run on a real full disk (a 64 KB tmpfs in a namespace of its own, where
// the system allows one): the cut file is never published nor announced,
// and its certifications are not marked.
TEST_F(ProcessoStampa, DiscoPienoNessunFileNessunSegno)
{
    if (!test::discoPiccoloConcesso())
        GTEST_SKIP() << test::kDiscoPiccoloNegato;
    const test::EsitoFiglio e = test::suDiscoPiccolo(QStringLiteral("ProcessoStampa.FiglioDiscoPieno"));
    EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
}

// Text of one page of a PDF, as pdftotext reads it.
QString testoPagina(const QString &file, int pagina)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                          QString::number(pagina), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF that hold a picture, as pdfimages lists them.
QList<int> pagineConImmagine(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    QList<int> r;
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {-1};
    const QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &riga : righe.mid(2)) // two heading lines
        if (const int n = riga.simplified().section(QLatin1Char(' '), 0, 0).toInt(); n > 0 && !r.contains(n))
            r << n;
    return r;
}

// A page image missing from the program folder: one message at start-up
// naming the file, then the run prints as usual, the page without its
// background and with its values.
TEST_F(ProcessoStampa, ImmagineMancanteUnMessaggioEIValoriStampano)
{
    // A program folder of links to the built one, its MODULI770 without the
    // second cover page.
    QTemporaryDir programmi;
    const QDir costruiti(QStringLiteral(KV_PROGRAM_DIR));
    for (const QFileInfo &f : costruiti.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.fileName() != QStringLiteral("MODULI770")) {
            ASSERT_TRUE(QFile::link(f.absoluteFilePath(), programmi.filePath(f.fileName())))
                << f.fileName().toStdString();
        }
    }
    const QDir moduli(costruiti.filePath(QStringLiteral("MODULI770")));
    ASSERT_TRUE(QDir().mkpath(programmi.filePath(QStringLiteral("MODULI770"))));
    int collegate = 0;
    for (const QString &f : moduli.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
        if (f != QStringLiteral("front203.bmp")) {
            ASSERT_TRUE(QFile::link(moduli.filePath(f), programmi.filePath(QStringLiteral("MODULI770/") + f)));
            ++collegate;
        }
    }
    ASSERT_EQ(collegate, 8);
    {
        QFile ini(qEnvironmentVariable("KV770_SETTINGS"));
        ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Text));
        QString testo = QString::fromUtf8(ini.readAll());
        ASSERT_TRUE(testo.contains(QStringLiteral("PERCORSOPROGRAMMI=" KV_PROGRAM_DIR)));
        testo.replace(QStringLiteral("PERCORSOPROGRAMMI=" KV_PROGRAM_DIR), QStringLiteral("PERCORSOPROGRAMMI=") + programmi.path());
        ini.resize(0);
        ini.write(testo.toUtf8());
    }
    aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"},
                              {"FR_10", "mario@rossi.it"}});
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"),
                         {"clic|Option2_0", "doppioclic|List1|001", "clic|Check1_0", "clic|cmdstampa_0"}))
        << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList({kTitolo + QStringLiteral("|Errore N.53\\rFile non trovato: ") + programmi.path()
                                             + QStringLiteral("/MODULI770/front203.bmp"),
                                         fineStampa()}))
        << p.registro().join('\n');
    const QStringList file = stampati();
    ASSERT_EQ(file.size(), 1) << file.join('\n');
    const QString pdfFile = QDir(pdf.path()).filePath(file[0]);
    EXPECT_EQ(pagineDelPdf(pdfFile), 2);
    // The first page on its image, the second on none; both with their values.
    EXPECT_EQ(pagineConImmagine(pdfFile), QList<int>{1});
    EXPECT_TRUE(testoPagina(pdfFile, 1).contains(QStringLiteral("ROSSI")));
    EXPECT_TRUE(testoPagina(pdfFile, 2).contains(QStringLiteral("mario@rossi.it"))) << testoPagina(pdfFile, 2);
    EXPECT_TRUE(testoPagina(pdfFile, 2).contains(CFD1));
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));
}

// An archive that does not open: the launch frame's message names the way
// out, the program ends, its window never shown, and the menu comes back.
TEST_F(ProcessoStampa, ArchivioCheNonSiApreFinisceIlProgramma)
{
    {
        QFile f(p.percorsoArchivio());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(p.eseguiConRiga(QStringLiteral("KVPRTFRM"), QStringLiteral("OK1.02")));
    const QStringList m = p.messaggi();
    ASSERT_GE(m.size(), 1) << p.registro().join('\n');
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("KVPRTFRM|Errore di run-time '"))) << m[0];
    EXPECT_TRUE(m[0].contains(QStringLiteral("\"Ripara/Compatta archivio 770/2003\""))) << m[0];
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVPRTFRM|menu")));
    EXPECT_TRUE(p.contiene(QStringLiteral("AVVIO|KVPORTA|")));
    EXPECT_FALSE(p.contiene(QStringLiteral("PRONTO|KVPRTFRM")));
    EXPECT_TRUE(stampati().isEmpty());
}

// The same all-returns run to the system's default printer, where there is
// one (under ctest the queue "Prova770" of the private CUPS server): the run
// ends as on PDF, its jobs reach the queue, and it writes no file and makes
// no PDF folder in the user's documents.
TEST_F(ProcessoStampa, TutteLeDichiarazioniSullaStampanteDelSistema)
{
    if (defaultPrinterName().isEmpty())
        GTEST_SKIP() << "nessuna stampante installata";
    dueDichiarazioni();
    qunsetenv("KV770_PDF");
    const QString coda = cartellaCodaCups();
    if (!coda.isEmpty())
        ASSERT_TRUE(attendiCodeFerme()) << "lavori ancora in coda";
    const QDir lavori(coda + QStringLiteral("/lavori/") + defaultPrinterName());
    const QStringList prima = coda.isEmpty() ? QStringList() : lavori.entryList(QDir::Files);
    // A home of the run's own, to see that it makes no folder there.
    QTemporaryDir casa;
    const CasaDiProva ambiente(casa.path());
    ASSERT_TRUE(p.esegui(QStringLiteral("KVPRTFRM"), kTutteLeDichiarazioni)) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList{kTitolo + QStringLiteral("|Stampa terminata")}) << p.registro().join('\n');
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 3);
    EXPECT_FALSE(QFileInfo::exists(casa.filePath(QStringLiteral("Documents/Modello770"))));
    EXPECT_TRUE(QDir(pdf.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    if (!coda.isEmpty()) {
        // The queue hands each job over as it comes: wait for the first.
        QDeadlineTimer scadenza(60000);
        while (lavori.entryList({QStringLiteral("lavoro-*.pdf")}, QDir::Files).size() <= prima.size()
               && !scadenza.hasExpired())
            QThread::msleep(100);
        EXPECT_GT(lavori.entryList({QStringLiteral("lavoro-*.pdf")}, QDir::Files).size(), prima.size());
        // The run's other jobs handed over too, before the next test looks
        // at the queues.
        EXPECT_TRUE(attendiCodeFerme()) << "lavori ancora in coda";
    }
}

// A return chosen, then deleted or re-keyed by another workstation before
// "Stampa": named, nothing printed, no certification marked, and what the
// archive still holds stays chosen.
TEST_F(ProcessoStampa, DichiarazioneSceltaPoiCancellataNessunaStampa)
{
    dueDichiarazioni();
    QStringList azioni = kTutteLeDichiarazioni;
    azioni.insert(5, AltraPostazioneAlPasso::attesa());
    azioni << QStringLiteral("scegli|List2|001") << QStringLiteral("leggi|List2");
    AltraPostazioneAlPasso altra(p, QStringLiteral("AZIONE|5|clic|Cmdselquadri|OK"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST", "QUADROSX",
                                    "PERCETTORI", "FRONTESPIZIO"})
            d->execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = '002'").arg(QLatin1String(tabella)));
        t.commit();
    });
    const bool ok = p.esegui(QStringLiteral("KVPRTFRM"), azioni);
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 1) << p.registro().join('\n');
    EXPECT_TRUE(m[0].contains(QStringLiteral("Dichiarazioni selezionate non piu' presenti in archivio"))) << m[0];
    EXPECT_TRUE(m[0].contains(QStringLiteral("\\r002 01234567890"))) << m[0];
    EXPECT_FALSE(m[0].contains(QStringLiteral("\\r001 "))) << m[0];
    EXPECT_TRUE(stampati().isEmpty()) << stampati().join(' ');
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 0);
    // The return still there stays chosen, to be printed again.
    EXPECT_TRUE(p.azione(11).startsWith(QStringLiteral("leggi|List2|OK|001 RSSMRA70A01H501S"))) << p.azione(11);
}

// A change another workstation commits while the run prints (after the
// first return's cover page): the run stops before it hands over a job
// read after the change, leaves no file and marks nothing printed, and
// says why.
TEST_F(ProcessoStampa, ArchivioCambiatoDuranteLaStampaNessunFile)
{
    dueDichiarazioni();
    {
        AltraPostazioneInPausa altra(p, QStringLiteral("ETICHETTA|Label6|Attendere...prego - Stampa Quadro Lavoro Dip."), [&] {
            auto d = db::Database::open(p.percorsoArchivio());
            d->execute(QStringLiteral("UPDATE QUADROSX SET SX_1 = '20,00' WHERE CODAZI = '002'"));
        });
        const bool ok = p.esegui(QStringLiteral("KVPRTFRM"), kTutteLeDichiarazioni);
        ASSERT_TRUE(altra.attendi());
        ASSERT_TRUE(ok) << p.errore();
    }
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(m[0].contains(QStringLiteral("L'archivio e' stato modificato da un'altra postazione durante la stampa")))
        << m[0];
    // The certifications its lost file held are named, with why.
    EXPECT_TRUE(m[1].contains(QStringLiteral("Certificazioni non stampate: "))) << m[1];
    EXPECT_TRUE(m[1].contains(QStringLiteral("): stampa interrotta: archivio modificato da un'altra postazione durante "
                                             "la stampa")))
        << m[1];
    EXPECT_TRUE(stampati().isEmpty()) << stampati().join(' ');
    EXPECT_EQ(p.archivio().conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 0);
    EXPECT_EQ(p.archivio().campo(QStringLiteral("QUADROSX"), QStringLiteral("SX_1"), QStringLiteral("CODAZI = '002'")).toText(),
              QStringLiteral("20,00"));
}

} // namespace
