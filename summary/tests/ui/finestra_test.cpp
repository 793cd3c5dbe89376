// The window of KVCREDIT on the offscreen display: a declaration chosen, a
// line and the totals entered, stored and opened again; a store refused by
// a line rule keeps the line open; Yes to the save prompt then No to a rule
// stays with the changes; "Elimina importi" without recalculation; the
// listing on a failing printer and, with no printer, to a PDF file.
#include "summary/tests/archivioquadrosx.h"
#include "summary/ui/finestraquadrosx.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/sceltastampante.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = kPrefissoDidascalia + q("Gestione Quadro SX - Riepilogo delle compensazioni");
const QString kCfd = q("RSSMRA70A01H501S");

// The base class gives w (the window), m (scripted answers and shown messages) and a (the
// archive). The constructor stores one front page, firm 001 with FR_46 at 0, before avvia() runs,
// so List1 starts with exactly one row.
class Finestra : public test::FinestraDiProva<FinestraQuadroSX, test::ArchivioQuadroSX> {
protected:
    Finestra() : FinestraDiProva(kTitolo)
    {
        a.frontespizio(q("001"), kCfd, {{"FR_3", q("ALFA SPA")}, {"FR_46", q("0")}});
    }
    // Calls the handlers in the order a real double click does: List2_Click sets SEQ and fills the
    // line boxes, then List2_DblClick opens them. The index counts from 0: row 0 is SX5, stored
    // under sequence 002, and row 3 is stored under 005.
    void apriRigo(int i)
    {
        w->List2->seleziona(i);
        w->List2_Click();
        w->List2_DblClick();
    }
    // Takes the focus first, so the box left before gets its mask, then types so that the change
    // flags are set as by a user.
    void scrivi(int n, const char *testo)
    {
        FilteredLineEdit *b = w->Text1(n);
        b->setFocus();
        digita(b, testo);
    }
};

// Line boxes are column + 11 and total boxes column + 1, so 12 and 16 are columns 1 and 5 of the
// line, and 2 and 6 are the same columns of the totals. Equal amounts in both pairs let the checks
// pass without a question.
TEST_F(Finestra, ScegliereInserireMemorizzareERiaprire)
{
    avvia();
    ASSERT_EQ(w->List1->righe().size(), 1);
    apri(0);
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    // Opening a declaration for the first time creates its records: one for each of the 30 lines
    // plus record 001, which holds the totals.
    EXPECT_EQ(a.conta(q("QUADROSX")), 31);
    EXPECT_EQ(w->LabAZI->text(), q(" 001"));
    EXPECT_EQ(w->LabCOGNODEN->text(), q(" ALFA SPA"));
    ASSERT_EQ(w->List2->righe().size(), 30);
    EXPECT_FALSE(w->Frameimporti->isEnabled());

    apriRigo(0);
    EXPECT_TRUE(w->Frameimporti->isEnabled());
    EXPECT_FALSE(w->Text1(2)->isEnabled());
    EXPECT_FALSE(w->cmdmemorizza->isEnabled());
    EXPECT_EQ(w->Label2_18->text(), q("SX5 "));
    scrivi(12, "100");
    scrivi(16, "100");
    EXPECT_EQ(w->VariazioneRigo, 1);
    w->cmdconferma->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_FALSE(w->Frameimporti->isEnabled());
    EXPECT_TRUE(w->cmdmemorizza->isEnabled());
    // Closing a line zeroes its boxes on screen; the confirmed 100 now lives in the grid and comes
    // back when the row is clicked again.
    EXPECT_EQ(w->Text1(12)->text(), q("0,00"));

    scrivi(2, "100");
    scrivi(6, "100");
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(a.sx(q("001"), "002", 2), q("100,00"));
    EXPECT_EQ(a.sx(q("001"), "002", 6), q("100,00"));
    EXPECT_EQ(a.sx(q("001"), "001", 6), q("100,00"));
    // The store also turns FR_46 of the front page from the fixture's 0 to 1.
    EXPECT_EQ(a.fr46(q("001")), q("1"));
    EXPECT_EQ(w->stato.variato, 0);

    // With variato at 0 the window leaves the declaration without a prompt, hence no message is
    // expected.
    w->cmdselprec[1]->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    apri(0);
    EXPECT_EQ(w->Text1(2)->text(), q("100,00"));
    w->List2->seleziona(0);
    w->List2_Click();
    EXPECT_EQ(w->Text1(16)->text(), q("100,00"));
    // A single click only shows the line: the box counts as disabled because its parent
    // Frameimporti is.
    EXPECT_FALSE(w->Text1(16)->isEnabled());
    EXPECT_TRUE(w->cmdelimina->isEnabled());
}

// 150 in column 2 against 100 in column 1 breaks a line rule, and No to its question must stop the
// store with the line still open and the archive untouched.
TEST_F(Finestra, RegolaDelRigoRifiutataTieneApertoIlRigo)
{
    avvia();
    apri(0);
    apriRigo(3);
    scrivi(12, "100");
    scrivi(13, "150");
    m.answer(Answer::No);
    // "Memorizza" is disabled while a line is open: the store runs as the
    // save question runs it.
    w->MEMORIZZADATI();
    EXPECT_EQ(m.texts().size(), 1);
    EXPECT_EQ(w->stato.errore, 1);
    EXPECT_TRUE(w->Frameimporti->isEnabled());
    EXPECT_TRUE(w->Text1(13)->isMarkedInvalid());
    // The text is still the typed 150, not 150,00, because the mask is applied only when a box is
    // left.
    EXPECT_EQ(trimBlanks(w->Text1(13)->text()), q("150"));
    EXPECT_EQ(a.sx(q("001"), "005", 3), q("0"));
}

TEST_F(Finestra, SiAlSalvataggioPoiNoAllaRegolaRestaConLeModifiche)
{
    avvia();
    apri(0);
    apriRigo(1);
    scrivi(12, "100");
    scrivi(13, "150");
    // Answers are used in the order they are queued, so the save prompt must get its Yes before
    // the rule gets its No.
    m.answer(Answer::Yes);   // "Salvare ?"
    m.answer(Answer::No);    // rule R1
    w->cmduscita[0]->click();
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[0], q("Sono state effettuate delle variazioni\rSalvare ?"));
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_TRUE(w->Frameimporti->isEnabled());
    // Both flags must survive the failed save; otherwise the next attempt to leave would drop the
    // typed amounts without asking.
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(w->VariazioneRigo, 1);
    EXPECT_EQ(trimBlanks(w->Text1(13)->text()), q("150"));
    EXPECT_EQ(a.sx(q("001"), "003", 3), q("0"));

    // Cancel on the line's own prompt keeps it; No drops what was typed.
    m.clear();
    m.answer(Answer::Cancel);
    w->Cmdannulla->click();
    EXPECT_TRUE(w->Frameimporti->isEnabled());
    m.answer(Answer::No);
    w->Cmdannulla->click();
    EXPECT_FALSE(w->Frameimporti->isEnabled());
    // The grid is indexed by sequence number and field: row 1 of the list is sequence 3, and box
    // 13 is field 3.
    EXPECT_EQ(w->gestione().griglia()[3][3], q("0"));
    // The close box asks, since the declaration counts as changed.
    m.clear();
    m.answer(Answer::Cancel);
    EXPECT_FALSE(w->chiusuraConsentita());
    EXPECT_EQ(m.texts(), QStringList{q("Sono state effettuate delle variazioni\rSalvare ?")});
}

// The two Yes answers clear the line and accept the recalculation, so the total of 40,00 falls
// back to 0,00 with the line.
TEST_F(Finestra, EliminaImportiERicalcolo)
{
    avvia();
    apri(0);
    apriRigo(0);
    scrivi(12, "40");
    scrivi(16, "40");
    w->cmdconferma->click();
    w->Cmdtotali->click();
    EXPECT_EQ(w->Text1(2)->text(), q("40,00"));
    EXPECT_EQ(w->stato.variato, 1);
    w->List2->seleziona(0);
    w->List2_Click();
    m.answer(Answer::Yes);
    m.answer(Answer::Yes);
    w->cmdelimina->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(w->Text1(2)->text(), q("0,00"));
    EXPECT_EQ(w->gestione().griglia()[2][2], q("0"));
}

// Stores first, so that afterwards three states can be told apart: the grid already at 0, the
// totals box still at 40,00 and the archive still holding 40,00.
TEST_F(Finestra, EliminaImportiSiPoiNoLasciaITotali)
{
    avvia();
    apri(0);
    apriRigo(0);
    scrivi(12, "40");
    scrivi(16, "40");
    w->cmdconferma->click();
    w->Cmdtotali->click();
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    ASSERT_EQ(w->stato.variato, 0);

    w->List2->seleziona(0);
    w->List2_Click();
    EXPECT_EQ(w->Text1(12)->text(), q("40,00"));
    m.answer(Answer::Yes);   // clear the line
    m.answer(Answer::No);    // no recalculation
    w->cmdelimina->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(w->gestione().griglia()[2][2], q("0"));
    EXPECT_EQ(w->Text1(12)->text(), q("0,00"));
    EXPECT_EQ(w->Text1(2)->text(), q("40,00"));
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(a.sx(q("001"), "002", 2), q("40,00"));   // nothing stored yet
}

TEST_F(Finestra, StampaSuStampanteGuastaOSuFilePdf)
{
    avvia();
    // The window can be neither minimised nor maximised.
    EXPECT_FALSE(finestra->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(finestra->windowFlags() & Qt::WindowMaximizeButtonHint);
    apri(0);
    int uccisi = 0, chiusi = 0;
    w->creaStampante = [&] {
        struct Guasta : RecordingPrinter {
            int *uccisi, *chiusi;
            // The window owns the printer and destroys it before the click returns, so the
            // destructor copies the job counts into variables of the test that outlive it.
            Guasta(int *u, int *c) : uccisi(u), chiusi(c) { failAfter(10); }
            ~Guasta() override
            {
                *uccisi = jobsKilled();
                *chiusi = jobsEnded();
            }
        };
        return std::unique_ptr<Printer>(std::make_unique<Guasta>(&uccisi, &chiusi));
    };
    w->CmdStLista->click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Errore N."))) << m.texts()[0];
    // The failed job must be killed, not ended.
    EXPECT_EQ(uccisi, 1);
    EXPECT_EQ(chiusi, 0);
    // The window goes on: a line opens and the listing runs again.
    EXPECT_TRUE(w->CmdStLista->isEnabled());
    apriRigo(0);
    EXPECT_TRUE(w->Frameimporti->isEnabled());
    w->Cmdannulla->click();

    m.clear();
    // Puts back the same kind of factory the constructor installs, so this run goes through the
    // real choice of printer.
    w->creaStampante = [] { return std::unique_ptr<Printer>(stampantePredefinita(q("Lista di controllo quadro SX"))); };
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    // The variable is set just around the click: the PDF lands in the temporary folder, and later
    // tests don't inherit the setting.
    qputenv("KV770_PDF", cartella.path().toUtf8());
    w->CmdStLista->click();
    qunsetenv("KV770_PDF");
    const QStringList file = QDir(cartella.path()).entryList(QDir::Files);
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Stampa - Lista di controllo quadro SX .... Terminata\r\rStampa salvata nel file:\r")
                                     + QDir(cartella.path()).filePath(file[0])});
}

} // namespace

namespace {

// Opens a declaration first, so the layout is checked with the header and module frames shown and
// the selection frame hidden.
TEST_F(Finestra, DisposizioneDeiRiquadri)
{
    avvia();
    apri(0);
    test::controllaRiquadri(w, {w->FrmSelezione, w->Frmtestata, w->Frmmoduli});
}

} // namespace
