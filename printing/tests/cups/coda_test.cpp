// The printer choice and whole return prints on real CUPS queues: those of
// the private server ctest starts for these tests (tools/cupsprova.sh),
// whose queues leave each job as a PDF file in a folder read here.
#include "../archiviostampa.h"
#include "../contenimento.h"
#include "printing/esecuzione.h"
#include "platform/ui/qtprinter.h"
#include "shared/ui/sceltastampante.h"
#include "testsupport/codacups.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>

using namespace kv;
using namespace kv::test;

namespace {

QString cartellaServer()
{
    return cartellaCodaCups();
}

QString cartellaCoda(const QString &coda)
{
    return QDir(cartellaServer()).filePath(QStringLiteral("lavori/") + coda);
}

// The jobs a queue has handed over, in the order of their numbers.
QStringList lavoriDellaCoda(const QString &coda)
{
    QStringList r;
    for (const QString &f : QDir(cartellaCoda(coda)).entryList({QStringLiteral("lavoro-*.pdf")}, QDir::Files, QDir::Name))
        r << QDir(cartellaCoda(coda)).filePath(f);
    return r;
}

// Waits until the queue has handed over `quanti` jobs after those of
// `prima`, and a little longer for any job too many; returns the new ones.
QStringList attendiLavori(const QString &coda, const QStringList &prima, int quanti)
{
    QStringList nuovi;
    const auto nuoviOra = [&] {
        nuovi.clear();
        for (const QString &f : lavoriDellaCoda(coda))
            if (!prima.contains(f))
                nuovi << f;
    };
    QDeadlineTimer scadenza(60000);
    for (nuoviOra(); nuovi.size() < quanti && !scadenza.hasExpired(); nuoviOra())
        QThread::msleep(100);
    QThread::msleep(1500);
    nuoviOra();
    return nuovi;
}

class CodaCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        assicuraApplicazione();
        if (cartellaServer().isEmpty() || !QFile::exists(QDir(cartellaServer()).filePath(QStringLiteral("pronto"))))
            GTEST_SKIP() << "nessun server CUPS privato per i test (tools/cupsprova.sh; pacchetto cups)";
        // The queues as the tests before left them: every job handed over.
        ASSERT_TRUE(attendiCodeFerme()) << "lavori ancora in coda";
        m_pdf = qgetenv("KV770_PDF");
        qunsetenv("KV770_PDF");
    }
    void TearDown() override
    {
        if (!m_pdf.isNull())
            qputenv("KV770_PDF", m_pdf);
    }
    QByteArray m_pdf;
};

// The default queue is the printer the programs start with, and the
// chooser lists every queue of the server, then the PDF file.
TEST_F(CodaCups, SceltaDellaStampante)
{
    const std::vector<SystemPrinter> stampanti = systemPrinters();
    QStringList nomi;
    for (const SystemPrinter &s : stampanti)
        nomi << s.name + (s.isDefault ? QStringLiteral(" (predefinita)") : QString());
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("Prova770 (predefinita)"), QStringLiteral("Seconda770")}));
    EXPECT_EQ(defaultPrinterName(), QStringLiteral("Prova770"));
    EXPECT_FALSE(stampaSuPdf());

    auto predefinita = stampantePredefinita(QStringLiteral("Modello 770"));
    EXPECT_EQ(predefinita->deviceName(), QStringLiteral("Prova770"));
    StatoStampa stato;
    EXPECT_EQ(descriviStampante(*predefinita, stato), QStringLiteral("PROVA770 (Stampante locale)"));
    EXPECT_FALSE(predefinita->tractorFeed());

    // "Stampante...": the queues, the default one chosen, then the PDF file.
    QStringList righe;
    int corrente = -2;
    QTimer::singleShot(0, [&] {
        QDeadlineTimer scadenza(10000);
        QDialog *d = nullptr;
        while (!(d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) && !scadenza.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_NE(d, nullptr);
        auto *lista = d->findChild<QListWidget *>();
        ASSERT_NE(lista, nullptr);
        for (int i = 0; i < lista->count(); ++i)
            righe << lista->item(i)->text();
        corrente = lista->currentRow();
        lista->setCurrentRow(1);
        d->accept();
    });
    std::unique_ptr<QtPrinter> scelta = scegliStampante(nullptr, QStringLiteral("Modello 770"));
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0], QStringLiteral("Prova770 - Coda di prova 770"));
    EXPECT_EQ(righe[1], QStringLiteral("Seconda770 - Seconda coda di prova 770"));
    EXPECT_TRUE(righe[2].startsWith(QStringLiteral("File PDF (cartella "))) << righe[2].toStdString();
    EXPECT_EQ(corrente, 0);
    ASSERT_TRUE(scelta);
    EXPECT_EQ(scelta->deviceName(), QStringLiteral("Seconda770"));

    // The chosen queue gets the job, the default one nothing.
    const QStringList primaProva = lavoriDellaCoda(QStringLiteral("Prova770"));
    const QStringList prima = lavoriDellaCoda(QStringLiteral("Seconda770"));
    scelta->setFontName(QStringLiteral("Courier New"));
    scelta->setFontSize(9);
    scelta->setCurrentX(567);
    scelta->setCurrentY(567);
    scelta->print(QStringLiteral("RSSMRA70A01H501S"));
    scelta->newPage();
    scelta->print(QStringLiteral("seconda pagina"));
    scelta->endDoc();
    EXPECT_TRUE(scelta->writtenFiles().isEmpty()) << "a queue writes no file of ours";
    const QStringList lavori = attendiLavori(QStringLiteral("Seconda770"), prima, 1);
    ASSERT_EQ(lavori.size(), 1);
    EXPECT_EQ(pagineDelPdf(lavori[0]), 2);
    EXPECT_EQ(lavoriDellaCoda(QStringLiteral("Prova770")), primaProva);
}

// A whole all-returns run on the default queue: every job of the run
// reaches the queue as a job of its own, in order, with its pages; a
// cancelled job never reaches it.
TEST_F(CodaCups, StampaDiUnaDichiarazioneCompletaSullaCoda)
{
    ArchivioStampa a;
    a.db().makePrivate(QStringLiteral("TABAPPOSTAMPA"));
    a.frontespizio(QStringLiteral("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    a.percettore(QStringLiteral("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.percettore(QStringLiteral("001"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.certificatoDip(QStringLiteral("001"), CFD1, CFD1, CFP1, 1);
    a.certificatoDip(QStringLiteral("001"), CFD1, CFD1, CFP2, 2);
    a.percettoreParcelle(CFP1, {{"APARC_1", "BIANCHI"}});
    a.certificatoAut(QStringLiteral("001"), CFD1, CFD1, CFP1, 3);
    a.sostituto(QStringLiteral("007"), CFS1, QStringLiteral("001"));
    a.rigaST(QStringLiteral("001"), CFD1, CFD1, 1, {{"ST_7", "DICH1"}});
    a.rigaST(QStringLiteral("007"), CFD1, CFS1, 2, {{"ST_7", "SOC1"}});
    a.rigaSX(QStringLiteral("001"), CFD1, QStringLiteral("001"), {{"SX_8", "1"}});

    StatoStampa stato;
    ImmaginiModuli immagini = immaginiDiProva();
    ScriptedMessages messaggi;
    EsecuzioneStampa run{a.db(), stato, immagini, messaggi, QStringLiteral("Stampa")};
    auto stampante = QtPrinter::system();
    ASSERT_EQ(stampante->deviceName(), QStringLiteral("Prova770"));
    descriviStampante(*stampante, stato);
    const QStringList prima = lavoriDellaCoda(QStringLiteral("Prova770"));
    const QString riga = rigaDichiarazione(QStringLiteral("001"), CFD1, QStringLiteral("ROSSI"), QStringLiteral("MARIO"), QString(),
                                     QStringLiteral("M"));
    EXPECT_EQ(run.STAMPATUTTI(*stampante, {riga}, {true, true, true, true, true}), EsecuzioneStampa::Esito::Conclusa);
    EXPECT_EQ(messaggi.texts(), QStringList{QStringLiteral("Stampa terminata")}) << "no file is named for a queue";

    // Cover, two employment certifications, self-employment, section ST of
    // the declarant and of its company, section SX.
    const int pagine[] = {2, 4, 4, 1, 1, 1, 1};
    const QStringList lavori = attendiLavori(QStringLiteral("Prova770"), prima, 7);
    ASSERT_EQ(lavori.size(), 7) << lavori.join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pagineDelPdf(lavori[i]), pagine[i]) << "lavoro " << i + 1;
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57 = 'S'")), 2);
}

} // namespace
