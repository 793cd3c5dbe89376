// The window of KVEMPLOY on the offscreen display: the main paths as a user
// walks them.
#include "employee/tests/archiviodipendenti.h"
#include "employee/ui/finestradipendenti.h"
#include "shared/numbers.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"
#include "testsupport/testidipinti.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace kv;
using namespace kv::test;

namespace {

const QString kTitolo =
    q(" Gestione Modello 770/2003 (Semplificato) - Certificazioni Lavoro dipendente / Assimilati /Assistenza fiscale");
const QString kSalvare = q("Sono state effettuate delle variazioni\rSalvare ?");

// Shared steps for the window tests. A test seeds its own rows first, then calls apriPercettore,
// which starts the window and walks company and payee, then apriCertificazione and scriviCasella.
// The ASSERT and FAIL macros inside the helpers return from the helper alone: the test body goes
// on after a failed step, so the first failure reported is the one to look at.
class SchermoDipendenti : public FinestraDiProva<FinestraDipendenti, ArchivioDipendenti> {
protected:
    SchermoDipendenti() : FinestraDiProva(kTitolo) { a.ritorno(); }

    // Opens the declarant's company, then payee `cfp`.
    void apriPercettore(const QString &cfp, int azienda = 0)
    {
        // The window is started here and not in the constructor, so whatever a test wants to see
        // in the lists must be in the archive before this call.
        avvia();
        apri(azienda);
        ASSERT_TRUE(w->FrmSelezione[1]->isVisible());
        // A payee line begins with the three-character company code and a space, so the sixteen
        // characters from position 4 are the fiscal code: "001 BNCGNN75B02F205Y" gives
        // "BNCGNN75B02F205Y". Searching by code keeps the tests independent of the list's order.
        for (int i = 0; i < w->List2->count(); ++i)
            if (w->List2->riga(i).mid(4, 16) == cfp) {
                w->List2->seleziona(i);
                w->List2_Click();
                return;
            }
        FAIL() << "percettore assente";
    }
    // Row 0 is the line for a new certification; the stored ones follow from row 1. With a single
    // sequence of stored rows, row 2 is therefore the one with SEQ 2.
    void apriCertificazione(int riga)
    {
        w->List3->seleziona(riga);
        w->List3_DblClick();
    }
    // Replaces the content of box `n` of record `r` through key events, so the box's own filtering
    // sees each character as it would from a user. The box keeps the focus afterwards: formatting
    // done on leaving it shows only once the focus moves elsewhere.
    void scriviCasella(int r, int n, const char *testo)
    {
        FilteredLineEdit *b = w->Text(r, n);
        ASSERT_NE(b, nullptr) << r << "_" << n;
        // A box on a hidden page cannot take the focus, so its page is shown first. Catalogue
        // pages count from 1 and Frmmoduli from 0: a box of page 2 needs Frmmoduli[1].
        w->Frmmoduli[size_t(catalogoQuadroLdip(r)[n].pagina - 1)]->show();
        b->setFocus();
        // Selecting everything and deleting it first makes the new text replace the old one;
        // otherwise the keys would be added to what the box already holds.
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, testo);
    }
};

} // namespace

TEST_F(SchermoDipendenti, NuovaCertificazioneSuQuattroPagineMemorizzataERiaperta)
{
    apriPercettore(kP1);
    // The payee has no stored certification yet, so the single line is the one for a new one.
    ASSERT_EQ(w->List3->count(), 1);
    apriCertificazione(0);
    EXPECT_EQ(w->paginaCorrente(), 1);
    EXPECT_TRUE(w->Frmbottoni->isVisible());
    EXPECT_EQ(w->LabCertifDip->text(), q("NUOVA"));
    EXPECT_FALSE(w->cmdcertifprec->isEnabled());
    ASSERT_TRUE(fuocoA(w->Text(1, 1)));
    QTest::keyClicks(w->Text(1, 1), "1234,56");
    w->cmdavanti_Click();
    EXPECT_EQ(w->paginaCorrente(), 2);
    // The amount typed on page 1 must survive the change of page.
    EXPECT_EQ(w->Text(1, 1)->text(), q("1234,56"));
    scriviCasella(2, 18, "99,5");
    scriviCasella(2, 19, "a");
    scriviCasella(3, 1, "b");
    scriviCasella(3, 232, "s");
    w->Check(3, ldip::mese(3))->click();
    scriviCasella(4, 65, "5");
    scriviCasella(4, 165, "3");
    // Moving the focus away is what completes the last box typed: "3" becomes "03". Without this
    // step the final box would still hold the raw keys.
    w->Text(1, 1)->setFocus();
    EXPECT_EQ(w->Text(4, 165)->text(), q("03"));
    EXPECT_EQ(w->stato.variato, 1);
    w->cmdmemorizza_Click();
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(q("|"));
    EXPECT_EQ(w->stato.variato, 0);
    // After the store the window no longer treats the certification as new: the flag drops to 0,
    // the list gains a line and selects it, and the label changes from NUOVA to the sequence
    // number padded to eight digits. A second store would otherwise risk adding another
    // certification.
    EXPECT_EQ(w->NUOVACERTIF, 0);
    ASSERT_EQ(w->List3->count(), 2);
    EXPECT_EQ(w->List3->currentRow(), 1);
    EXPECT_EQ(w->LabCertifDip->text(), q("00000001"));
    EXPECT_TRUE(w->cmdcertifprec->isEnabled());
    // Storing the payee's certification also raises the FR_43 mark of the front page.
    EXPECT_EQ(a.fr43(), q("1"));
    EXPECT_EQ(w->Text(2, 18)->text(), q("99,50"));
    EXPECT_EQ(w->Text(2, 19)->text(), q("A"));

    // Back to the payee screen and in again.
    w->cmdselprec_Click(0);
    EXPECT_TRUE(w->FrmSelezione[1]->isVisible());
    ASSERT_EQ(w->List3->count(), 2);
    apriCertificazione(1);
    EXPECT_EQ(w->Text(1, 1)->text(), q("1234,56"));
    EXPECT_EQ(w->Text(2, 18)->text(), q("99,50"));
    EXPECT_EQ(w->Text(3, 1)->text(), q("B"));
    // Box 231 was left alone while its neighbour 232 was filled. Checking both catches a value
    // stored or read one column off.
    EXPECT_EQ(w->Text(3, 231)->text(), q(""));
    EXPECT_EQ(w->Text(3, 232)->text(), q("S"));
    EXPECT_TRUE(w->Check(3, ldip::mese(3))->isChecked());
    EXPECT_EQ(w->Text(4, 65)->text(), q("05"));
    EXPECT_EQ(w->Text(4, 165)->text(), q("03"));
    // Filling the boxes from the archive must not count as an edit, or leaving an untouched
    // certification would ask to save.
    EXPECT_EQ(w->stato.variato, 0);
}

TEST_F(SchermoDipendenti, PrecedenteESuccessivaConLaDomandaDiSalvataggio)
{
    a.certificazione(q("001"), kDch, kDch, kP1);
    a.certificazione(q("001"), kDch, kDch, kP1);
    // Gives each certification a recognisable first amount, 10,00 for SEQ 1 and 20,00 for SEQ 2,
    // so the boxes themselves tell which one is loaded.
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = SEQ * 10"));
    apriPercettore(kP1);
    ASSERT_EQ(w->List3->count(), 3);
    apriCertificazione(1);
    EXPECT_EQ(w->Text(1, 1)->text(), q("10,00"));
    ASSERT_TRUE(fuocoA(w->Text(1, 5)));
    QTest::keyClicks(w->Text(1, 5), "7");
    ASSERT_EQ(w->stato.variato, 1);

    // Cancel stays; No forgets the change and moves.
    m.answer(Answer::Cancel);
    w->cmdcertifsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_EQ(w->List3->currentRow(), 1);
    EXPECT_EQ(w->Text(1, 5)->text().trimmed(), q("7"));
    m.clear();
    m.answer(Answer::No);
    w->cmdcertifsuc_Click();
    EXPECT_EQ(w->List3->currentRow(), 2);
    EXPECT_EQ(w->SEQSEL, 2);
    EXPECT_EQ(w->Text(1, 1)->text(), q("20,00"));
    EXPECT_EQ(w->LabCertifDip->text(), q("00000002"));
    // The 7 typed before answering No must not have reached the row being left.
    EXPECT_DOUBLE_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_5"), q("SEQ = 1")).toDouble(), 0.0);

    // At the last: the message, nothing moves.
    m.clear();
    w->cmdcertifsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Sei all'ultima certificazione per il percettore\r\rVRDLGU80A01F205X VERDI LUIGI")});
    EXPECT_EQ(w->List3->currentRow(), 2);

    // Yes with a refused store keeps the certification.
    ASSERT_TRUE(fuocoA(w->Text(1, 4)));
    // 400 days exceeds the limit of 365, so the save requested by Yes is refused and the move has
    // to be abandoned with it.
    QTest::keyClicks(w->Text(1, 4), "400");
    m.clear();
    m.answer(Answer::Yes);
    w->cmdcertifprec_Click();
    // Order matters: first the question, then the refusal. One message missing or repeated would
    // fail the comparison of the whole list.
    EXPECT_EQ(m.texts(), (QStringList{kSalvare, q("N.GG Non puo' essere maggiore di  365")}));
    EXPECT_EQ(w->List3->currentRow(), 2);
    EXPECT_EQ(w->paginaCorrente(), 1);
    EXPECT_TRUE(w->Text(1, 4)->isMarkedInvalid());

    // Yes with a good store moves once and stores once.
    w->Text(1, 4)->setText(q("200"));
    m.clear();
    m.answer(Answer::Yes);
    w->cmdcertifprec_Click();
    // Stored with the word that its rigo-1 boxes (the file carries them
    // once for the payee) differ from the first certification's.
    ASSERT_EQ(m.texts().size(), 2) << qPrintable(m.texts().join(QLatin1Char('\n')));
    EXPECT_EQ(m.texts()[0], kSalvare);
    EXPECT_TRUE(m.texts()[1].startsWith(q("Il percipiente VRDLGU80A01F205X ha piu' certificazioni"))) << qPrintable(m.texts()[1]);
    EXPECT_TRUE(m.texts()[1].contains(q("LDIP1_4"))) << qPrintable(m.texts()[1]);
    EXPECT_EQ(w->List3->currentRow(), 1);
    EXPECT_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_4"), q("SEQ = 2")).toInt(), 200);
    // Still two rows: the store updated the existing SEQ 2 and did not add a third.
    EXPECT_EQ(a.conta(q("QUADROLDIP1")), 2);

    // At the first: the message, and the first shown again.
    m.clear();
    w->cmdcertifprec_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Sei alla prima certificazione per il percettore\r\rVRDLGU80A01F205X VERDI LUIGI")});
    EXPECT_EQ(w->List3->currentRow(), 1);
    EXPECT_EQ(w->Text(1, 1)->text(), q("10,00"));

    // The next one deleted by another workstation: the move says so and
    // keeps the certification shown.
    ArchivioDiProva altra(a.percorso());
    altra.db().execute(q("DELETE FROM QUADROLDIP1 WHERE SEQ = 2"));
    m.clear();
    w->cmdcertifsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Certificazione non trovata in archivio")});
    EXPECT_EQ(w->List3->currentRow(), 1);
    // The selected sequence, the list row and the boxes must stay together on SEQ 1. If SEQSEL had
    // already advanced, a later store would be aimed at the deleted certification.
    EXPECT_EQ(w->SEQSEL, 1);
    EXPECT_EQ(w->Text(1, 1)->text(), q("10,00"));
}

TEST_F(SchermoDipendenti, CaselleDiImmissione)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    // Types into a box, leaves it for Text(1, 1), and returns the text as it stands after the
    // formatting done on leaving.
    auto lascia = [&](int r, int n, const char *testo) {
        scriviCasella(r, n, testo);
        w->Text(1, 1)->setFocus();
        QCoreApplication::processEvents();
        return w->Text(r, n)->text();
    };
    ASSERT_TRUE(fuocoA(w->Text(1, 1)));
    // Four different rules on leaving: fill with zeros to four digits, fill to two, drop leading
    // zeros ("007" gives "7"), and complete an amount to two decimals.
    EXPECT_EQ(lascia(1, 59, "2"), q("0002"));
    EXPECT_EQ(lascia(2, 8, "7"), q("07"));
    EXPECT_EQ(lascia(3, 11, "007"), q("7"));
    EXPECT_EQ(lascia(2, 14, "12,5"), q("12,50"));
    scriviCasella(3, 231, "p");
    // The capital letter appears while the box still has the focus, so this conversion happens on
    // typing and not on leaving. A letter the box does not accept then empties it.
    EXPECT_EQ(w->Text(3, 231)->text(), q("P"));
    QTest::keyClicks(w->Text(3, 231), "z");
    EXPECT_EQ(w->Text(3, 231)->text(), q(""));

    // "Tutti" and the months exclude each other.
    w->Frmmoduli[7]->show();
    w->Check(3, ldip::mese(2))->click();
    w->Check(3, ldip::TuttiMesi)->click();
    EXPECT_FALSE(w->Check(3, ldip::mese(2))->isChecked());
    w->Check(3, ldip::mese(6))->click();
    EXPECT_FALSE(w->Check(3, ldip::TuttiMesi)->isChecked());
    // Ties the month index to the number in the widget's name: June is Check3_218. A shift in the
    // numbering would otherwise tick the wrong box without any visible sign.
    EXPECT_EQ(w->Check(3, ldip::mese(6))->objectName(), q("Check3_218"));

    // An impossible date left in its box.
    m.clear();
    // Eight digits for 31 February 2002: the form is right but the day does not exist, so the
    // error can come only from checking the calendar. It is reported when the box is left.
    scriviCasella(2, 6, "31022002");
    w->Text(1, 1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.texts(), QStringList{q("Data errata")});
    EXPECT_TRUE(w->Text(2, 6)->isMarkedInvalid());
}

// A paste over the decimals of an amount keeps its integer part, and a
// Delete or a cut that would leave twelve integer digits is refused: what
// is stored is what the boxes show, to the cent.
TEST_F(SchermoDipendenti, IncollaECancellaNelleCaselleDegliImporti)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    ASSERT_TRUE(fuocoA(w->Text(1, 1)));
    scriviCasella(1, 16, "21,00");
    FilteredLineEdit *credito = w->Text(1, 16);
    // Selects the last two characters, the "00" of "21,00". Counting from the end keeps this right
    // even if the box pads the amount on the left.
    credito->setSelection(int(credito->text().size()) - 2, 2);
    QApplication::clipboard()->setText(q("50"));
    QTest::keyClick(credito, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(credito->text().trimmed(), q("21,50"));

    scriviCasella(1, 8, "9999999999,99");
    FilteredLineEdit *addizionale = w->Text(1, 8);
    // Ten integer digits and two decimals fill the box. Removing the comma would join them into
    // 999999999999, a hundred times the amount.
    const int virgola = int(addizionale->text().indexOf(QLatin1Char(',')));
    addizionale->setCursorPosition(virgola);
    QTest::keyClick(addizionale, Qt::Key_Delete);
    // The same removal is tried with the comma selected, by Ctrl+X and by Shift+Delete, the other
    // key for a cut. Each is a separate way in, and the text must be unchanged after all of them.
    addizionale->setSelection(virgola, 1);
    QTest::keyClick(addizionale, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(addizionale, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(addizionale->text().trimmed(), q("9999999999,99"));

    w->Text(1, 1)->setFocus();
    w->cmdmemorizza_Click();
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(q("|"));
    const QString dove = q("SEQ = 1");
    // Amounts are compared in whole cents after rounding, because a double does not hold most
    // decimal fractions exactly: 21.50 gives 2150. The second value needs a 64-bit constant, being
    // far beyond the range of 32 bits.
    EXPECT_EQ(std::llround(a.campo(q("QUADROLDIP1"), q("LDIP1_16"), dove).toDouble() * 100), 2150);
    EXPECT_EQ(std::llround(a.campo(q("QUADROLDIP1"), q("LDIP1_8"), dove).toDouble() * 100), 999999999999LL);
}

TEST_F(SchermoDipendenti, OrdineDelTabEPagine)
{
    // A stored certification is needed here because cmdcertifprec is disabled on a new one, and a
    // disabled button is passed over by Tab.
    a.certificazione(q("001"), kDch, kDch, kP1);
    apriPercettore(kP1);
    apriCertificazione(1);
    w->cmdavanti_Click();
    ASSERT_EQ(w->paginaCorrente(), 2);
    ASSERT_TRUE(fuocoA(w->Text(1, 63)));
    QTest::keyClick(w->Text(1, 63), Qt::Key_Tab);
    // From the last box of page 2 Tab enters the row of buttons, and from cmdmemorizza it returns
    // to the first box of the same page. The cycle must not lead into boxes of pages not shown.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdcertifprec) << QApplication::focusWidget()->objectName();
    ASSERT_TRUE(fuocoA(w->cmdmemorizza));
    QTest::keyClick(w->cmdmemorizza, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Text(1, 18));

    w->cmdindietro_Click();
    ASSERT_EQ(w->paginaCorrente(), 1);
    ASSERT_TRUE(fuocoA(w->Text(1, 2)));
    QTest::keyClick(w->Text(1, 2), Qt::Key_Tab);
    // The Tab order follows the page and not the numbering: after box 2 comes a check box.
    EXPECT_EQ(QApplication::focusWidget(), w->Check(1, 6));
    w->cmdindietro_Click();
    // The pages form a ring: one step back from page 1 lands on page 13, one step forward returns
    // to 1. Each arrival also puts the focus on a box of the new page.
    EXPECT_EQ(w->paginaCorrente(), 13);
    EXPECT_EQ(QApplication::focusWidget(), w->Text(4, 46));
    w->cmdavanti_Click();
    EXPECT_EQ(w->paginaCorrente(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->Text(1, 1));
    for (int i = 0; i < 10; ++i)
        w->cmdavanti_Click();
    ASSERT_EQ(w->paginaCorrente(), 11);
    ASSERT_TRUE(fuocoA(w->Text(4, 4)));
    QTest::keyClick(w->Text(4, 4), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Text(4, 5));
    // Turning pages and moving the focus do not count as edits, so going back to the payees next
    // asks nothing.
    EXPECT_EQ(w->stato.variato, 0);

    // A new certification: Tab from Text1(63) passes over the disabled
    // certification buttons.
    w->cmdselprec_Click(0);
    apriCertificazione(0);
    w->cmdavanti_Click();
    ASSERT_TRUE(fuocoA(w->Text(1, 63)));
    QTest::keyClick(w->Text(1, 63), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdindietro);
}

TEST_F(SchermoDipendenti, ListaDeiComuniEDelleRegioni)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    // Ten steps forward from page 1 lead to page 11.
    for (int i = 0; i < 10; ++i)
        w->cmdavanti_Click();
    ASSERT_EQ(w->paginaCorrente(), 11);
    w->CMDAPRILIST_Click(37);
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->LabTabmin->text(), q(" Tabella Comuni"));
    const QStringList righe = w->framecodif->ListTabmin->righe();
    // Starts at -1 so that a missing line stops the test at the assertion below, before scegli is
    // called with a row that does not exist.
    int roma = -1;
    for (int i = 0; i < righe.size(); ++i)
        if (righe[i].startsWith(q("ROMA RM ")))
            roma = i;
    ASSERT_GE(roma, 0);
    w->framecodif->scegli(roma);
    EXPECT_FALSE(w->framecodif->isVisible());
    // Choosing a line closes the list and writes only the municipality's code, H501 for Rome, into
    // the box tied to that button. It counts as an edit just as typing does.
    EXPECT_EQ(w->Text(4, 19)->text(), q("H501"));
    EXPECT_EQ(w->stato.variato, 1);
    // A second press of the same button closes the list.
    w->CMDAPRILIST_Click(40);
    EXPECT_TRUE(w->framecodif->isVisible());
    w->CMDAPRILIST_Click(40);
    EXPECT_FALSE(w->framecodif->isVisible());
    // An explanatory list without rows opens empty.
    w->CMDAPRILIST_Click(34);
    EXPECT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->ListTabmin->count(), 0);
    EXPECT_EQ(w->framecodif->LabTabmin->text(), q(" Codifica mod.770/2003"));
}

TEST_F(SchermoDipendenti, CancellazioneDallaSchermataPercettori)
{
    a.certificazione(q("001"), kDch, kDch, kP1);
    // The mark is set by hand so that the "0" expected at the end proves that the deletion cleared
    // it.
    a.db().execute(q("UPDATE FRONTESPIZIO SET FR_43 = '1'"));
    apriPercettore(kP1);
    ASSERT_EQ(w->List3->count(), 2);
    w->List3->seleziona(1);
    w->List3_Click();
    ASSERT_TRUE(w->Cmdcancella->isEnabled());
    m.answer(Answer::Yes);
    w->Cmdcancella_Click();
    EXPECT_EQ(m.texts().last(), q("Cancellazione effettuata"));
    // The first message is the request for confirmation, answered Yes above; the last one reports
    // the outcome.
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(w->List3->count(), 1);
    EXPECT_EQ(a.fr43(), q("0"));
    // The deletion has to reach the fourth table too, not only the one the list is checked
    // against.
    EXPECT_EQ(a.conta(q("QUADROLDIP4")), 0);
    for (const QString &r : w->List2->righe())
        EXPECT_TRUE(r.endsWith(q(" - N"))) << r;
}

TEST_F(SchermoDipendenti, CancellazioneDiUnaCertificazioneGiaTolta)
{
    a.certificazione(q("001"), kDch, kDch, kP1);
    a.db().execute(q("UPDATE FRONTESPIZIO SET FR_43 = '1'"));
    apriPercettore(kP1);
    ASSERT_EQ(w->List3->count(), 2);
    // Establishes that the payee carries the S mark before the rows vanish, so the N found at the
    // end is a real change.
    ASSERT_TRUE(w->List2->rigaSelezionata().endsWith(q(" - S")));
    // Another workstation deletes the four rows while the line is shown.
    ArchivioDiProva altra(a.percorso());
    // No WHERE is needed: the archive holds a single certification, spread over the four tables.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        altra.db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    w->List3->seleziona(1);
    w->List3_Click();
    m.answer(Answer::Yes);
    w->Cmdcancella_Click();
    EXPECT_EQ(m.texts().last(), q("Certificazione non trovata in archivio"));
    EXPECT_FALSE(m.texts().contains(q("Cancellazione effettuata")));
    // Unlike a deletion that succeeds, one that finds nothing leaves the FR_43 mark as it was,
    // even though the lists are refreshed.
    EXPECT_EQ(a.fr43(), q("1"));
    // The lists are read again: the certification and the mark are gone.
    EXPECT_EQ(w->List3->count(), 1);
    for (const QString &r : w->List2->righe())
        EXPECT_TRUE(r.endsWith(q(" - N"))) << r;
}

TEST_F(SchermoDipendenti, LaChiusuraChiedeDiSalvare)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    ASSERT_TRUE(fuocoA(w->Text(1, 1)));
    QTest::keyClicks(w->Text(1, 1), "5");
    m.answer(Answer::Cancel);
    // Cancel must refuse the closing and keep the edit, since the second attempt has to ask again
    // and find something to store.
    EXPECT_FALSE(w->chiusuraConsentita());
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    m.answer(Answer::Yes);
    EXPECT_TRUE(w->chiusuraConsentita());
    // Yes stores the new certification before the closing is allowed; answering alone would not be
    // enough.
    EXPECT_EQ(a.conta(q("QUADROLDIP1")), 1);
}

TEST_F(SchermoDipendenti, UnaDittaSenzaPercettoriEUnaCollegata)
{
    a.frontespizio(q("003"), q("BNCGNN75B02F205Y"), {{"FR_3", "VUOTA SPA"}});
    avvia();
    const QStringList l = w->List1->righe();
    // The lines are companies 001 and 002, the line that refers back to 002, and the new company
    // 003 at row 3, which has no payees.
    ASSERT_EQ(l.size(), 4);
    apri(3);
    EXPECT_EQ(m.texts(), QStringList{q("Per inserire certificazioni\r\rInserire prima anagrafica percettori per "
                                       "azienda selezionata")});
    EXPECT_TRUE(w->FrmSelezione[0]->isVisible());
    // The "Presentata dalla ditta" line opens the linked company above it.
    apri(2);
    ASSERT_TRUE(w->FrmSelezione[1]->isVisible());
    EXPECT_EQ(w->CODAZISEL, q("002"));
    EXPECT_EQ(w->CFSSEL, kSos);
    EXPECT_EQ(w->CFDSEL, kDch);
    // The company chosen is 002, yet the key of the declaration still ends in 001: the two codes
    // are kept apart and must not be derived from each other.
    EXPECT_EQ(w->CHIAVEDICH, kDch + q("001"));
    EXPECT_EQ(w->LabCOGNODENsost->text(), q(" ALFA SRL"));
    EXPECT_EQ(w->LabCOGNODEN->text(), q(" ROSSI MARIO"));
}

TEST_F(SchermoDipendenti, LePagineStannoNellaFinestra)
{
    avvia();
    finestra->resize(808, 608);
    // Faults are gathered and reported together at the end, so one run shows every widget out of
    // place and not just the first.
    std::vector<std::string> errori;
    for (QWidget *f : std::initializer_list<QWidget *>{w->Frmtestata, w->FrmSelezione[0], w->FrmSelezione[1], w->Frmbottoni})
        controllaDisposizione(f, errori);
    for (QGroupBox *p : w->Frmmoduli) {
        EXPECT_TRUE(w->rect().contains(p->geometry())) << p->title().toStdString();
        auto *area = p->findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        QWidget *contenuto = area->widget();
        // Only direct children are measured, because a widget's geometry is relative to its own
        // parent; that of a nested one could not be compared with the width of the area.
        for (QWidget *c : contenuto->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The right edge must leave room for the vertical scroll bar, whose width is taken off
            // the area, or the bar would cover part of the box.
            if (c->geometry().right() > area->width() - area->verticalScrollBar()->sizeHint().width())
                errori.push_back(("oltre il bordo: " + c->objectName() + " " + p->title()).toStdString());
            // A wrapped caption is cut when the height it needs at its width exceeds the height it
            // has. Two pixels are tolerated: with a height of 30, a need of 32 passes and 33 does
            // not.
            if (auto *l = qobject_cast<QLabel *>(c); l && l->wordWrap()
                && l->heightForWidth(l->width()) > l->height() + 2)
                errori.push_back(("didascalia tagliata: " + l->text()).toStdString());
        }
    }
    for (const std::string &e : errori)
        ADD_FAILURE() << e;
}

TEST_F(SchermoDipendenti, UnArchivioBloccatoMostraLErroreETieneLePagine)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    ASSERT_TRUE(fuocoA(w->Text(1, 1)));
    QTest::keyClicks(w->Text(1, 1), "77");
    ArchivioDiProva altra(a.percorso());
    altra.db().markAsOtherWorkstation();
    // Takes the write lock at once without changing anything, so the store in the window finds the
    // archive held by someone else.
    altra.db().execute(q("BEGIN IMMEDIATE"));
    w->cmdmemorizza->click();
    // The lock is released before the first ASSERT: a fatal failure leaves the test there, and the
    // counts below need the archive free.
    altra.db().execute(q("ROLLBACK"));
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.shown()[0].text.contains(q("occupato"))) << m.shown()[0].text;
    EXPECT_EQ(w->Text(1, 1)->text().trimmed(), q("77"));
    // A failed store must leave everything ready for another attempt: the text typed, the change
    // mark, the new-certification flag and the list. Had the flag dropped to 0, the retry would
    // look for a row that was not written.
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(w->NUOVACERTIF, 1);
    EXPECT_EQ(w->List3->count(), 1);
    EXPECT_EQ(a.conta(q("QUADROLDIP1")), 0);
    // Once the archive is free the same store goes through.
    m.clear();
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(q("|"));
    EXPECT_EQ(a.conta(q("QUADROLDIP1")), 1);
}

TEST_F(SchermoDipendenti, ListaDiControlloSuPdf)
{
    QTemporaryDir cartella;
    qputenv("KV770_PDF", cartella.path().toUtf8());
    a.certificazione(q("001"), kDch, kDch, kP1);
    apriPercettore(kP1);
    w->cmdstlst_Click();
    // Removed right after the listing and before any ASSERT can leave the test, because the
    // variable belongs to the whole process and would reach the tests that follow.
    qunsetenv("KV770_PDF");
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Stampa - Lista di controllo quadro Lavoro dipendente .... Terminata\r")))
        << m.texts()[0];
    // The folder is new and empty, so the one file in it must be the listing, and its name can be
    // compared with the one in the message.
    const QStringList file = QDir(cartella.path()).entryList(QDir::Files);
    ASSERT_EQ(file.size(), 1);
    // The message ends naming the file written, so the user can find it.
    EXPECT_TRUE(m.texts()[0].contains(q("\rStampa salvata nel file:\r"))) << m.texts()[0];
    EXPECT_TRUE(m.texts()[0].endsWith(QDir::toNativeSeparators(QDir(cartella.path()).filePath(file[0]))))
        << m.texts()[0];
    EXPECT_TRUE(w->List2->isVisible());
    EXPECT_EQ(w->List2->currentRow(), 0);
    EXPECT_EQ(w->List3->count(), 0);
    EXPECT_FALSE(w->Label3[1]->isVisible());
}

TEST_F(SchermoDipendenti, UnaStampanteCheSiGuastaNonLasciaLavoriERipristinaLoSchermo)
{
    // Twelve more payees make the listing long enough for the printer to fail partway. The codes
    // are numbered to be distinct and cut to sixteen characters: 3 gives "ZZZ000003A01F205".
    for (int i = 0; i < 12; ++i)
        a.percettore(q("001"), QStringLiteral("ZZZ%1A01F205X").arg(i, 6, 10, QChar('0')).left(16), q("D"), q("NOME"),
                     q("X"));
    a.certificazione(q("001"), kDch, kDch, kP1);
    apriPercettore(kP1);
    ASSERT_EQ(w->List3->count(), 2);
    // Only observes the printer. Ownership passes to whoever calls creaStampante, so reading
    // through `p` depends on the printer still being alive after the listing.
    RecordingPrinter *p = nullptr;
    w->creaStampante = [&p] {
        auto s = std::make_unique<RecordingPrinter>();
        s->failAfter(10);
        p = s.get();
        return std::unique_ptr<Printer>(std::move(s));
    };
    w->cmdstlst_Click();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textStrings().size(), 10);
    EXPECT_EQ(p->jobsEnded(), 0);
    // A job broken off has to be killed, not ended: ending it would count the partial listing as
    // complete.
    EXPECT_EQ(p->jobsKilled(), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Errore N.484\rLa stampante non risponde\r\rNon e' possibile proseguire")});
    // The payee screen as the listing leaves it: the list back, the wait
    // labels gone, the first payee chosen and no certification list.
    EXPECT_TRUE(w->List2->isVisible());
    EXPECT_FALSE(w->Label3[1]->isVisible());
    EXPECT_FALSE(w->Label3[2]->isVisible());
    EXPECT_EQ(w->List2->currentRow(), 0);
    EXPECT_EQ(w->List3->count(), 0);

    // A printer that works afterwards prints the whole listing.
    m.clear();
    w->creaStampante = [&p] {
        auto s = std::make_unique<RecordingPrinter>();
        p = s.get();
        return std::unique_ptr<Printer>(std::move(s));
    };
    w->cmdstlst_Click();
    EXPECT_EQ(p->jobsEnded(), 1);
    EXPECT_TRUE(p->textStrings().contains(q("Totale certificazioni presenti 1")));
    EXPECT_EQ(m.texts(), QStringList{q("Stampa - Lista di controllo quadro Lavoro dipendente .... Terminata")});
}

TEST_F(SchermoDipendenti, FiltroOrdineEAltraAzienda)
{
    a.certificazione(q("001"), kDch, kDch, kP1);
    apriPercettore(kP1);
    ASSERT_EQ(w->List2->count(), 2);
    EXPECT_TRUE(w->List2->riga(0).startsWith(q("001 BNCGNN75B02F205Y")));
    w->Option1[1]->click();
    // The filter leaves only payees with a certification. It also drops the earlier choice, so the
    // certification list is empty until a payee is clicked again.
    ASSERT_EQ(w->List2->count(), 1);
    EXPECT_TRUE(w->List2->riga(0).endsWith(q(" - S")));
    EXPECT_EQ(w->List3->count(), 0);
    EXPECT_FALSE(w->Label3[1]->isVisible());
    w->Option1[0]->click();
    w->Option2[1]->click();
    ASSERT_EQ(w->List2->count(), 2);
    // The same payee comes first in both orders, so the check rests on the layout of the line,
    // which now continues with the name.
    EXPECT_TRUE(w->List2->riga(0).startsWith(q("001 BNCGNN75B02F205Y BIANCHI G.")));

    // Leaving the pages for another company asks first: Cancel stays, No goes.
    w->List2->seleziona(1);
    w->List2_Click();
    apriCertificazione(1);
    ASSERT_TRUE(fuocoA(w->Text(1, 2)));
    QTest::keyClicks(w->Text(1, 2), "3");
    m.answer(Answer::Cancel);
    w->cmdselprec_Click(1);
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_TRUE(w->Frmbottoni->isVisible());
    m.answer(Answer::No);
    w->cmdselprec_Click(1);
    EXPECT_FALSE(w->Frmbottoni->isVisible());
    EXPECT_TRUE(w->FrmSelezione[0]->isVisible());
    EXPECT_EQ(w->stato.variato, 0);
    // The condition "1" is true for each row; there is only one, and it must not hold the 3
    // dropped with No.
    EXPECT_DOUBLE_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_2"), q("1")).toDouble(), 0.0);
}

namespace {

// True when the box lies whole inside the visible part of its scroll area.
bool inVista(QScrollArea *area, QWidget *box)
{
    // The position is taken relative to the viewport, so it already reflects the scrolling. A box
    // cut at the edge does not count as in view, since the whole rectangle must be contained.
    const QRect r(box->mapTo(area->viewport(), QPoint(0, 0)), box->size());
    return area->viewport()->rect().contains(r);
}

} // namespace

// A box refused below the visible part of its page is scrolled into view,
// marked and focused, so the user sees what to mend where he types.
TEST_F(SchermoDipendenti, LaCasellaRifiutataSiVedeNellaPagina)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    finestra->resize(808, 608);
    QCoreApplication::processEvents();
    // The last day count of page 10, low on a page that scrolls.
    const int pagina = catalogoQuadroLdip(3)[127].pagina;
    QScrollArea *area = w->Frmmoduli[size_t(pagina - 1)]->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    scriviCasella(3, 127, "400");
    // Typing has just shown the page and may have scrolled to the box. Going back to the top and
    // hiding the page undoes both, so that the check alone has to bring the box into view.
    area->verticalScrollBar()->setValue(0);
    w->Frmmoduli[size_t(pagina - 1)]->hide();
    QCoreApplication::processEvents();
    ASSERT_FALSE(inVista(area, w->Text(3, 127))) << "the box must start out of view";

    m.clear();
    w->cmdmemorizza_Click();
    EXPECT_EQ(m.texts(), QStringList{q("N.GG Non puo' essere maggiore di  365")});
    EXPECT_EQ(w->paginaCorrente(), pagina);
    EXPECT_TRUE(w->Text(3, 127)->isMarkedInvalid());
    EXPECT_TRUE(inVista(area, w->Text(3, 127)));
}

// Each check run starts from unmarked boxes: a box confirmed with Yes in an
// earlier run is not left yellow beside the box refused now.
TEST_F(SchermoDipendenti, IlControlloSmarcaLeCaselleDelleVoltePrecedenti)
{
    apriPercettore(kP1);
    apriCertificazione(0);
    scriviCasella(2, 71, "RSSMRA70A01H501X");   // formally wrong, kept with Yes
    scriviCasella(3, 12, "400");
    m.answer(Answer::Yes);
    w->cmdmemorizza_Click();
    // Two messages: the question on the fiscal code, answered Yes, and then the refusal of the day
    // count. Both boxes stay marked within the same run.
    ASSERT_EQ(m.texts().size(), 2) << m.texts().join('|').toStdString();
    EXPECT_EQ(m.texts()[1], q("N.GG Non puo' essere maggiore di  365"));
    EXPECT_TRUE(w->Text(2, 71)->isMarkedInvalid());
    EXPECT_TRUE(w->Text(3, 12)->isMarkedInvalid());

    scriviCasella(1, 4, "400");
    m.clear();
    w->cmdmemorizza_Click();
    // Box 3_12 still holds 400, but the run stops at 1_4, which is checked earlier. Hence a single
    // message, and no mark on the boxes the run did not reach.
    EXPECT_EQ(m.texts(), QStringList{q("N.GG Non puo' essere maggiore di  365")});
    EXPECT_TRUE(w->Text(1, 4)->isMarkedInvalid());
    EXPECT_FALSE(w->Text(2, 71)->isMarkedInvalid());
    EXPECT_FALSE(w->Text(3, 12)->isMarkedInvalid());
    EXPECT_EQ(a.conta(q("QUADROLDIP1")), 0);
}

namespace {

// The count of the lines listed is painted while the check listing runs,
// and the last one, every line, is set and painted when it ends.
TEST_F(SchermoDipendenti, LaListaDiControlloDipingeLUltimoConteggio)
{
    QTemporaryDir cartella;
    qputenv("KV770_PDF", cartella.path().toUtf8());
    a.certificazione(q("001"), kDch, kDch, kP1);
    apriPercettore(kP1);
    // Counted before the listing, as the total the final text has to reach.
    const int righe = w->List2->count();
    ASSERT_GT(righe, 0);
    // Must exist before the listing starts, to catch the texts painted while it runs. The label's
    // text alone would show what was set, not what reached the screen.
    test::TestiDipinti conteggio(w->Label3[2]);
    w->cmdstlst_Click();
    qunsetenv("KV770_PDF");
    const QString ultimo = q("Percettori esaminati N.") + QString::number(righe);
    EXPECT_EQ(w->Label3[2]->text(), ultimo);
    // Stops here if nothing was painted, because last() needs a list that is not empty.
    ASSERT_FALSE(conteggio.testi.isEmpty());
    EXPECT_EQ(conteggio.testi.last(), ultimo);
    // The label keeps its final text but is hidden once the listing is over.
    EXPECT_FALSE(w->Label3[2]->isVisible());
}

} // namespace
