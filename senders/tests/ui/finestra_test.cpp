// The window of KVSENDER on the offscreen display: the main paths as a user
// walks them, and the layout of its frames.
#include "platform/ui/screen.h"
#include "senders/tests/archiviofornitori.h"
#include "senders/ui/finestrafornitori.h"
#include "shared/numbers.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

// Drives a FinestraFornitori in-process against an archive that holds only the rows a case puts
// there. A case adds its rows through a, calls avvia, opens a list line with apri, works the
// widgets of w, and then compares the screen, the messages collected in m and the archive. Replies
// to questions are queued with m.answer before the click that raises them, and m.clear separates
// one step's messages from the next. The flags in w->stato and nuovoFornitore carry over between
// steps, so the order inside a case matters. The last part walks the widget tree and checks the
// geometry of the layout.
const QString kTitolo =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafica fornitore invio telematico (Intermediari)");
// Compared whole with the message text, so the carriage return between the two sentences counts.
const QString kSalvare = QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?");
// Stored without a message both for ROSSI MARIO and for VERDI ANNA, so a case need not match it to
// the name it types.
const QString CF1 = QStringLiteral("RSSMRA70A01H501S");

// Joins the window and the archive of senders to the common window fixture, and adds ready-made
// rows of the three kinds. The kind goes in FORN_1 and decides which group of columns is filled;
// FORN_25 is common to all three.
class SchermoFornitori : public test::FinestraDiProva<FinestraFornitori, test::ArchivioFornitori> {
protected:
    SchermoFornitori() : FinestraDiProva(kTitolo) {}

    // Senders that pass every check.
    void personaGiuridica(const char *codice)
    {
        // Kind 2 uses FORN_12 to FORN_20. The header and the list line take their name from
        // FORN_12, hence "001 ALFA SPA".
        a.fornitore(q(codice), q("2"),
                    {{"FORN_12", "ALFA SPA"}, {"FORN_13", "MILANO"}, {"FORN_14", "MI"}, {"FORN_15", "VIA VERDI 2"},
                     {"FORN_16", "20121"}, {"FORN_17", "TORINO"}, {"FORN_18", "TO"}, {"FORN_19", "CORSO FRANCIA 3"},
                     {"FORN_20", "10138"}, {"FORN_25", "12345678903"}});
    }
    void personaFisica(const char *codice)
    {
        // Kind 1 uses FORN_2 to FORN_11. The values are in stored form: the birth date is
        // 19600305, which the screen shows as 05/03/1960, and the postcode has its leading zeros.
        a.fornitore(q(codice), q("1"),
                    {{"FORN_2", "ROSSI"}, {"FORN_3", "MARIO"}, {"FORN_4", "M"}, {"FORN_5", "19600305"}, {"FORN_6", "ROMA"},
                     {"FORN_7", "RM"}, {"FORN_8", "MILANO"}, {"FORN_9", "MI"}, {"FORN_10", "VIA DANTE 1"},
                     {"FORN_11", "00123"}, {"FORN_25", CF1}});
    }
    void caf(const char *codice)
    {
        // Kind 3 uses FORN_21 to FORN_24 and has no name column here, so its list line is built
        // from the town and street: "012 Caf sede di MILANO VIA ROMA 4".
        a.fornitore(q(codice), q("3"),
                    {{"FORN_21", "MILANO"}, {"FORN_22", "MI"}, {"FORN_23", "VIA ROMA 4"}, {"FORN_24", "20100"},
                     {"FORN_25", "12345678903"}});
    }

    // Reads the archive and not the screen, so it tells what was really stored.
    QString campo(const char *codice, const char *nome) { return a.campo(q(codice), nome).toText(); }
    // The header is a blank, the code and, once the sender is stored, its name: " 007" becomes "
    // 007 ROSSI MARIO".
    QString testata() const { return w->label3.at(0)->text(); }
};

// With no senders the list still holds the insertion line, which is the way to the first one, and
// start-up raises neither the change flag nor a message.
TEST_F(SchermoFornitori, AvvioSuUnArchivioVuoto)
{
    avvia();
    EXPECT_EQ(w->List1->righe(), QStringList{GestioneFornitori::kRigaInserimento});
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_FALSE(w->FrmInserimento->isVisible());
    EXPECT_FALSE(w->Frmmoduli->isVisible());
    EXPECT_FALSE(w->Frmbottoni->isVisible());
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_EQ(w->stato.errore, 0);
    EXPECT_TRUE(m.shown().empty());
}

// Takes one sender through its whole life in a single window. The steps build on each other: the
// store gives 007 its neighbours, and the deletion at the end works on the row stored earlier.
TEST_F(SchermoFornitori, InserireMemorizzareNavigareECancellare)
{
    // Codes 001 and 012 leave room for 007 between them, so the new sender has a neighbour on both
    // sides.
    personaGiuridica("001");
    caf("012");
    avvia();
    // The insertion line plus the two senders.
    ASSERT_EQ(w->List1->count(), 3);

    // A new code.
    apri(0);
    ASSERT_TRUE(w->FrmInserimento->isVisible());
    QTest::keyClicks(w->TEXTFORN, "7");
    w->CmdInserimento[0]->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(w->TEXTFORN->text(), q("007")) << "padded on confirmation";
    EXPECT_FALSE(w->FrmSelezione->isVisible());
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_TRUE(w->Frmbottoni->isVisible());
    EXPECT_EQ(w->codiceCorrente, q("007"));
    EXPECT_EQ(w->nuovoFornitore, 1);
    // Moving to a neighbour stays disabled until the new sender is stored; the same two buttons
    // are checked as enabled after the store.
    EXPECT_FALSE(w->CMDFORNPREC->isEnabled());
    EXPECT_FALSE(w->CMDFORNSUCC->isEnabled());
    EXPECT_EQ(testata(), q(" 007"));
    // A new sender starts as kind 1. Its boxes, caption and first two province buttons are
    // enabled, while those of the other two kinds are not.
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->Text1(2)->isEnabled());
    EXPECT_FALSE(w->Text1(12)->isEnabled());
    EXPECT_FALSE(w->Text1(21)->isEnabled());
    EXPECT_TRUE(w->CMDAPRILIST[0]->isEnabled());
    EXPECT_TRUE(w->CMDAPRILIST[1]->isEnabled());
    EXPECT_FALSE(w->CMDAPRILIST[2]->isEnabled());
    EXPECT_TRUE(w->Label4[0]->isEnabled());
    EXPECT_FALSE(w->Label4[1]->isEnabled());
    // The date and postcode boxes start from zeros, not from empty text, and these zeros do not
    // count as a change.
    EXPECT_EQ(w->Text1(5)->text(), q("00/00/0000"));
    EXPECT_EQ(w->Text1(11)->text(), q("00000"));
    EXPECT_EQ(a.fornitori(), 2) << "nothing written before the store";

    // Its boxes, as typed.
    QTest::keyClicks(w->Text1(25), "rssmra70a01h501s");
    EXPECT_EQ(w->Text1(25)->text(), CF1);
    QTest::keyClicks(w->Text1(2), "rossi");
    QTest::keyClicks(w->Text1(3), "mario");
    QTest::keyClicks(w->Text1(4), "m");
    // The mask is already full of zeros, so typing starts at position 0 and the eight digits
    // replace them around the slashes.
    w->Text1(5)->setCursorPosition(0);
    QTest::keyClicks(w->Text1(5), "05031960");
    EXPECT_EQ(w->Text1(5)->text(), q("05/03/1960"));
    QTest::keyClicks(w->Text1(6), "roma");
    QTest::keyClicks(w->Text1(7), "rm");
    QTest::keyClicks(w->Text1(8), "milano");
    QTest::keyClicks(w->Text1(9), "mi");
    QTest::keyClicks(w->Text1(10), "via dante 1");
    digita(w->Text1(11), "123");
    EXPECT_EQ(trimBlanks(w->Text1(11)->text()), q("123")) << "a postcode of zeros only starts afresh";
    EXPECT_EQ(w->stato.variato, 1);

    // A successful store clears the change, error and new-sender flags together and reloads the
    // page from the row, which is why the postcode turns from 123 into 00123.
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_EQ(w->stato.errore, 0);
    EXPECT_EQ(w->nuovoFornitore, 0);
    EXPECT_TRUE(w->CMDFORNPREC->isEnabled());
    EXPECT_TRUE(w->CMDFORNSUCC->isEnabled());
    EXPECT_EQ(testata(), q(" 007 ROSSI MARIO"));
    EXPECT_EQ(w->Text1(11)->text(), q("00123")) << "the screen shows the stored forms";
    EXPECT_EQ(campo("007", "FORN_1"), q("1"));
    EXPECT_EQ(campo("007", "FORN_2"), q("ROSSI"));
    EXPECT_EQ(campo("007", "FORN_5"), q("19600305"));
    EXPECT_EQ(campo("007", "FORN_11"), q("00123"));
    EXPECT_EQ(campo("007", "FORN_25"), CF1);
    // FORN_16 is the postcode of kind 2. A row of kind 1 still receives its zeros, not an empty
    // value.
    EXPECT_EQ(campo("007", "FORN_16"), q("00000"));

    // The neighbours in code order.
    w->CMDFORNPREC->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(testata(), q(" 001 ALFA SPA"));
    EXPECT_EQ(w->codiceCorrente, q("001"));
    EXPECT_TRUE(w->Option1[1]->isChecked());
    EXPECT_TRUE(w->Text1(12)->isEnabled());
    EXPECT_FALSE(w->Text1(2)->isEnabled());
    EXPECT_TRUE(w->CMDAPRILIST[3]->isEnabled());
    EXPECT_FALSE(w->CMDAPRILIST[0]->isEnabled());
    // Row 001 has no FORN_2, so the box must be emptied; otherwise ROSSI would remain from the
    // sender shown before.
    EXPECT_EQ(w->Text1(2)->text(), QString());
    // At the first sender the button only gives a message and the page stays; the last sender
    // behaves the same way further on.
    w->CMDFORNPREC->click();
    EXPECT_EQ(m.texts(), QStringList{q("Prima Anagrafica")});
    EXPECT_EQ(m.shown()[0].title, kTitolo);
    EXPECT_EQ(testata(), q(" 001 ALFA SPA"));
    m.clear();
    w->CMDFORNSUCC->click();
    EXPECT_EQ(testata(), q(" 007 ROSSI MARIO"));
    w->CMDFORNSUCC->click();
    EXPECT_EQ(testata(), q(" 012 Caf sede di MILANO"));
    EXPECT_TRUE(w->Option1[2]->isChecked());
    EXPECT_TRUE(w->Text1(21)->isEnabled());
    w->CMDFORNSUCC->click();
    EXPECT_EQ(m.texts(), QStringList{q("Ultima Anagrafica")});
    EXPECT_EQ(testata(), q(" 012 Caf sede di MILANO"));
    EXPECT_TRUE(w->Frmmoduli->isVisible());

    // Back to the list, and the deletion.
    m.clear();
    // The change flag is down, so leaving asks nothing, and the list has been refreshed with the
    // new 007 line.
    w->cmdselprec->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_FALSE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->List1->righe(), (QStringList{GestioneFornitori::kRigaInserimento, q("001 ALFA SPA"), q("007 ROSSI MARIO"),
                                              q("012 Caf sede di MILANO VIA ROMA 4")}));
    w->List1->seleziona(0);
    EXPECT_FALSE(w->Cmdcancella->isEnabled()) << "the insertion line cannot be deleted";
    w->List1->seleziona(2);
    EXPECT_TRUE(w->Cmdcancella->isEnabled());
    // Deletion asks twice. Yes and then No proves that the first reply alone is not enough.
    m.answer(Answer::Yes);
    m.answer(Answer::No);
    w->Cmdcancella->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(a.fornitori(), 3) << "No to the second question deletes nothing";
    EXPECT_EQ(w->stato.variato, 0);

    m.clear();
    w->List1->seleziona(2);
    w->Cmdcancella->click();
    // Two questions and the final notice. The first question carries the chosen list line, so the
    // user sees which sender is about to go.
    ASSERT_EQ(m.texts().size(), 3);
    EXPECT_EQ(m.texts()[0], q("007 ROSSI MARIO\r\rVuoi cancellare il fornitore selezionato ?\r\r"));
    EXPECT_EQ(m.texts()[2], q("Cancellazione effettuata"));
    EXPECT_EQ(m.shown()[2].icon, Icon::Information);
    EXPECT_EQ(w->List1->righe(),
              (QStringList{GestioneFornitori::kRigaInserimento, q("001 ALFA SPA"), q("012 Caf sede di MILANO VIA ROMA 4")}));
    EXPECT_EQ(a.fornitori(), 2);
    // Looks at the raw value, because the helper campo would turn it into text before it could be
    // tested for null.
    EXPECT_TRUE(a.campo(q("007"), "FORN_1").isNull());
}

// The two refusals of a new code, missing and already present, and then the way out. After both
// refusals the box is marked and the selection screen stays.
TEST_F(SchermoFornitori, CodiceNuovoRifiutatoEAnnullato)
{
    personaFisica("001");
    avvia();
    apri(0);
    w->CmdInserimento[0]->click();
    EXPECT_EQ(m.texts(), QStringList{q("Inserire Codice fornitore")});
    EXPECT_TRUE(w->TEXTFORN->isMarkedInvalid());
    EXPECT_TRUE(w->FrmInserimento->isVisible());
    QTest::keyClicks(w->TEXTFORN, "1");
    EXPECT_FALSE(w->TEXTFORN->isMarkedInvalid()) << "typing gives back the neutral look";

    m.clear();
    // The stored code is 001 and the text is just 1, so the duplicate is found only if the code is
    // padded before the search.
    w->TEXTFORN->setText(q("1"));
    w->CmdInserimento[0]->click();
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Anagrafica fornitore gia' presente.")});
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(w->TEXTFORN->isMarkedInvalid());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_FALSE(w->Frmmoduli->isVisible());

    // The second button of the frame gives up the insertion: it hides the frame and leaves the
    // new-sender flag at 0.
    w->CmdInserimento[1]->click();
    EXPECT_FALSE(w->FrmInserimento->isVisible());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_EQ(w->nuovoFornitore, 0);
}

// Confirming a code opens the page but writes no row, so going back leaves both the archive and
// the list as they were.
TEST_F(SchermoFornitori, UnNuovoFornitoreAbbandonatoNonLasciaNulla)
{
    avvia();
    apri(0);
    w->TEXTFORN->setText(q("5"));
    w->CmdInserimento[0]->click();
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    w->cmdselprec->click();
    EXPECT_TRUE(m.shown().empty()) << "nothing typed: no question";
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_EQ(a.fornitori(), 0);
    EXPECT_EQ(w->List1->righe(), QStringList{GestioneFornitori::kRigaInserimento});
}

// A new code confirmed and then left unstored keeps the new-sender flag,
// but an existing sender opened afterwards is stored as an edit.
TEST_F(SchermoFornitori, DopoUnNuovoCodiceAbbandonatoSiMemorizzaUnEsistente)
{
    personaFisica("001");
    personaGiuridica("002");
    avvia();
    apri(0);
    w->TEXTFORN->setText(q("5"));
    w->CmdInserimento[0]->click();
    ASSERT_EQ(w->nuovoFornitore, 1);
    // This reply is for the question that cmdselprec raises below, as the page is marked as
    // changed.
    m.answer(Answer::No);
    w->Text1(2)->setText(q("BIANCHI"));
    // The text is set by program and not by keys, so the flag is raised by hand to stand for the
    // user's change.
    w->stato.variato = 1;
    w->cmdselprec->click();
    ASSERT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_EQ(a.fornitori(), 2);

    apri(1);
    ASSERT_EQ(testata(), q(" 001 ROSSI MARIO"));
    m.clear();
    w->Text1(10)->setText(q("VIA VERDI 9"));
    w->stato.variato = 1;
    w->cmdmemorizza->click();
    // If the flag left by code 5 decided the kind of store, 001 would be taken for a new code and
    // refused as already present.
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(w->stato.errore, 0);
    EXPECT_EQ(campo("001", "FORN_10"), q("VIA VERDI 9"));
    EXPECT_EQ(a.fornitori(), 2);


    // The new code itself, confirmed again and stored, is still inserted.
    w->cmdselprec->click();
    apri(0);
    w->TEXTFORN->setText(q("5"));
    w->CmdInserimento[0]->click();
    ASSERT_EQ(w->nuovoFornitore, 1);
    w->Text1(25)->setText(CF1);
    // The box numbers match the FORN_ columns: box 2 goes to FORN_2, box 10 to FORN_10. These are
    // the boxes of kind 1, filled so that the checks pass.
    for (const auto &[n, testo] : std::vector<std::pair<int, const char *>>{
             {2, "VERDI"}, {3, "ANNA"}, {4, "F"}, {5, "05/03/1960"}, {6, "ROMA"}, {7, "RM"}, {8, "ROMA"}, {9, "RM"},
             {10, "VIA"}, {11, "00100"}})
        w->Text1(n)->setText(q(testo));
    w->stato.variato = 1;
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(campo("005", "FORN_2"), q("VERDI"));
    EXPECT_EQ(a.fornitori(), 3);
}

// The code is free when confirmed but taken when stored. The test made on confirmation is
// therefore not enough, and the store has to detect the row again.
TEST_F(SchermoFornitori, UnNuovoCodiceOccupatoIntantoNonSovrascrive)
{
    avvia();
    apri(0);
    w->TEXTFORN->setText(q("7"));
    w->CmdInserimento[0]->click();
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    caf("007");     // another workstation stores the same code
    w->Text1(25)->setText(CF1);
    for (const auto &[n, testo] : std::vector<std::pair<int, const char *>>{
             {2, "ROSSI"}, {3, "MARIO"}, {4, "M"}, {5, "05/03/1960"}, {6, "ROMA"}, {7, "RM"}, {8, "ROMA"}, {9, "RM"},
             {10, "VIA"}, {11, "00100"}})
        w->Text1(n)->setText(q(testo));
    w->stato.variato = 1;
    w->cmdmemorizza->click();
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Anagrafica fornitore gia' presente.")});
    // After the refusal the change and new-sender flags stay up, so the page is still an unsaved
    // insertion and not an edit of the other row.
    EXPECT_EQ(w->stato.errore, 1);
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(w->nuovoFornitore, 1);
    // Kind 3 is the row written by caf, so it was not replaced by the person on the page.
    EXPECT_EQ(campo("007", "FORN_1"), q("3"));
    EXPECT_EQ(w->Text1(2)->text(), q("ROSSI")) << "the boxes keep what was typed";
}

// Another workstation stores the sender shown while the user changes it
// here: the store is refused with the engine's error and writes nothing, the
// page keeps the user's change, and the user's next store goes through.
TEST_F(SchermoFornitori, UnFornitoreCambiatoAltroveNonVieneSovrascrittoInSilenzio)
{
    personaFisica("001");
    avvia();
    apri(1);
    digita(w->Text1(10), "X");
    // Kept to compare the page after the refusal and the row after the second store.
    const QString pagina = w->Text1(10)->text();
    // A second connection to the same archive plays the other workstation.
    auto altra = db::Database::open(a.percorso());
    // Changes FORN_8 while the user changes FORN_10. The store is refused although the two edits
    // touch different columns.
    altra->execute(q("UPDATE ANAFORNMAGNETICO SET FORN_8 = 'TORINO' WHERE CODFORNITORE = '001'"));
    m.clear();
    w->cmdmemorizza->click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].contains(q("3197"))) << m.texts()[0].toStdString();
    EXPECT_EQ(campo("001", "FORN_8"), q("TORINO")) << "nothing written";
    EXPECT_EQ(campo("001", "FORN_10"), q("VIA DANTE 1"));
    EXPECT_EQ(w->Text1(10)->text(), pagina) << "the user's change stays";
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(w->stato.errore, 1);
    // Nothing is reloaded or retyped between the two attempts; the same click now succeeds with
    // the text still on the page.
    m.clear();
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(campo("001", "FORN_10"), pagina.trimmed());
}

// Goes through the three replies in one window: Cancel stays, Yes stores before moving, No moves
// without storing. The X typed at the start stays pending until the first store that succeeds.
TEST_F(SchermoFornitori, DomandaDiSalvataggioLasciandoIlFornitore)
{
    personaFisica("001");
    personaGiuridica("002");
    avvia();
    apri(1);
    ASSERT_EQ(testata(), q(" 001 ROSSI MARIO"));
    digita(w->Text1(10), "X");
    ASSERT_EQ(w->stato.variato, 1);

    m.answer(Answer::Cancel);
    w->cmdselprec->click();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_EQ(m.shown()[0].icon, Icon::Question);
    EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNoCancel);
    EXPECT_FALSE(w->FrmSelezione->isVisible()) << "Cancel stays";

    // Yes with a check that fails stays too, the box marked.
    m.clear();
    // The surname is required for kind 1, so emptying it makes the store fail after the user has
    // said Yes.
    w->Text1(2)->setText(QString());
    m.answer(Answer::Yes);
    w->CMDFORNSUCC->click();
    EXPECT_EQ(m.texts(), (QStringList{kSalvare, q("Cognome - Dato obbligatorio")}));
    // A failed store also stops the move to 002; going on would lose the changes still on the
    // page.
    EXPECT_EQ(testata(), q(" 001 ROSSI MARIO"));
    EXPECT_TRUE(w->Text1(2)->isMarkedInvalid());
    EXPECT_EQ(w->stato.errore, 1);
    // The X added to the street is not written either: the failed check blocks the whole row.
    EXPECT_EQ(campo("001", "FORN_10"), q("VIA DANTE 1"));

    // Yes with the boxes in order stores once and goes on.
    m.clear();
    QTest::keyClicks(w->Text1(2), "bianchi");
    EXPECT_FALSE(w->Text1(2)->isMarkedInvalid());
    m.answer(Answer::Yes);
    w->CMDFORNSUCC->click();
    // One question only: the move that follows the store finds the change flag down and does not
    // ask again.
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_EQ(campo("001", "FORN_2"), q("BIANCHI"));
    // The street typed before the failed attempt is stored together with the corrected surname.
    EXPECT_EQ(campo("001", "FORN_10"), q("VIA DANTE 1X"));
    EXPECT_EQ(testata(), q(" 002 ALFA SPA"));

    // No drops the changes.
    m.clear();
    digita(w->Text1(12), "Z");
    m.answer(Answer::No);
    w->CMDFORNPREC->click();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_EQ(testata(), q(" 001 BIANCHI MARIO"));
    EXPECT_EQ(campo("002", "FORN_12"), q("ALFA SPA"));
    EXPECT_EQ(w->stato.variato, 0);
}

// Switching kind enables another group of boxes but does not raise the change flag. Leaving then
// asks nothing, and the row keeps its old kind.
TEST_F(SchermoFornitori, IlSoloCambioDiTipoNonChiede)
{
    personaFisica("001");
    avvia();
    apri(1);
    w->Option1[1]->click();
    EXPECT_TRUE(w->Text1(12)->isEnabled());
    EXPECT_FALSE(w->Text1(2)->isEnabled());
    EXPECT_EQ(w->Text1(2)->text(), q("ROSSI")) << "disabled, not emptied";
    EXPECT_TRUE(w->Label4[1]->isEnabled());
    EXPECT_FALSE(w->Label4[0]->isEnabled());
    EXPECT_FALSE(w->label3.at(2)->isEnabled());
    EXPECT_EQ(w->stato.variato, 0);
    w->cmdselprec->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_EQ(campo("001", "FORN_1"), q("1"));
}

// A row whose kind is none of the three gets no list line, yet the next button reaches it from
// 001. It opens with no option chosen, and storing it keeps the kind it had.
TEST_F(SchermoFornitori, UnFornitoreSenzaTipo)
{
    personaFisica("001");
    a.fornitore(q("002"), q("9"), {{"FORN_2", "SENZA TIPO"}, {"FORN_25", CF1}});
    avvia();
    EXPECT_EQ(w->List1->count(), 2) << "no line for a row of no known kind";
    apri(1);
    w->CMDFORNSUCC->click();
    EXPECT_EQ(testata(), q(" 002"));
    EXPECT_FALSE(w->Option1[0]->isChecked());
    EXPECT_FALSE(w->Option1[1]->isChecked());
    EXPECT_FALSE(w->Option1[2]->isChecked());
    EXPECT_FALSE(w->Text1(2)->isEnabled());
    // Box 25 is common to the three kinds, so it stays enabled even when no kind is chosen.
    EXPECT_TRUE(w->Text1(25)->isEnabled());
    EXPECT_EQ(w->Text1(2)->text(), q("SENZA TIPO"));
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(campo("002", "FORN_1"), q("9"));
    EXPECT_EQ(campo("002", "FORN_2"), q("SENZA TIPO"));
}

// Button 0 serves box 7 and button 1 serves box 9. Both share one list frame, which moves to the
// place of the button pressed.
TEST_F(SchermoFornitori, ListaDelleProvince)
{
    personaFisica("001");
    avvia();
    apri(1);
    w->CMDAPRILIST[0]->click();
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->LabTabmin->text(), q(" Tabella province"));
    EXPECT_EQ(w->framecodif->geometry(),
              QRect(twipsToPixels(7950), twipsToPixels(2340), twipsToPixels(3705), twipsToPixels(2385)));
    w->CMDAPRILIST[0]->click();
    EXPECT_FALSE(w->framecodif->isVisible()) << "a second click closes it";

    w->CMDAPRILIST[0]->click();
    // Button 1 is pressed while the list of button 0 is open: a different button reopens the list
    // elsewhere instead of closing it.
    w->CMDAPRILIST[1]->click();
    ASSERT_TRUE(w->framecodif->isVisible()) << "another button moves it";
    EXPECT_EQ(w->framecodif->geometry().topLeft(), QPoint(twipsToPixels(1800), twipsToPixels(3030)));
    // The lines are found by their text, so the case does not depend on the order of the table.
    const int mi = int(w->framecodif->ListTabmin->righe().indexOf(q("MI Milano")));
    const int to = int(w->framecodif->ListTabmin->righe().indexOf(q("TO Torino")));
    ASSERT_GE(mi, 0);
    ASSERT_GE(to, 0);
    w->framecodif->ListTabmin->seleziona(to);
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Return);
    // Only the two-letter code of "TO Torino" reaches the box, and copying it counts as a change.
    EXPECT_EQ(w->Text1(9)->text(), q("TO"));
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_FALSE(w->framecodif->isVisible());

    w->CMDAPRILIST[0]->click();
    w->framecodif->ListTabmin->seleziona(mi);
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Escape);
    EXPECT_FALSE(w->framecodif->isVisible());
    EXPECT_EQ(w->Text1(7)->text(), q("RM")) << "Escape copies nothing";
    EXPECT_TRUE(m.shown().empty());
}

// Filters of the boxes, key by key. Each group of keys starts from the text left by the row or by
// the step before.
TEST_F(SchermoFornitori, TastiDelleCaselle)
{
    personaFisica("001");
    avvia();
    apri(1);
    QTest::keyClicks(w->Text1(4), "f");
    EXPECT_EQ(w->Text1(4)->text(), q("F")) << "a letter replaces the one there";
    QTest::keyClicks(w->Text1(4), "x");
    EXPECT_EQ(w->Text1(4)->text(), QString()) << "other letters are refused";
    EXPECT_EQ(w->stato.variato, 1);

    // Lowered again so that the refused letter below is what raises it.
    w->stato.variato = 0;
    digita(w->Text1(11), "a");
    EXPECT_EQ(w->Text1(11)->text(), q("00123")) << "digits only";
    EXPECT_EQ(w->stato.variato, 1) << "a refused key still counts as a change";
    digita(w->Text1(6), "x");
    EXPECT_EQ(w->Text1(6)->text(), q("ROMAX"));
    w->TEXTFORN->setText(QString());
    // The letter is dropped and the digits stay; the blanks of the box are trimmed before
    // comparing.
    QTest::keyClicks(w->TEXTFORN, "a12");
    EXPECT_EQ(trimBlanks(w->TEXTFORN->text()), q("12"));
}

// Checks made when a box loses the focus: the postcode is padded, and a wrong date is reported and
// takes the focus back.
TEST_F(SchermoFornitori, UscendoDalleCaselle)
{
    personaFisica("001");
    avvia();
    apri(1);
    // These checks start from a real change of focus, so without one the case is skipped instead
    // of failing.
    if (!fuocoA(w->Text1(11)))
        GTEST_SKIP() << "the display gives no focus";
    w->Text1(11)->setText(q(" 45"));
    w->Text1(5)->setFocus();
    // Lets the events of the focus change run before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Text1(11)->text(), q("00045"));

    // The format is right but February has no 31st, so the date itself must be checked and not
    // just its digits.
    w->Text1(5)->setText(q("31/02/1970"));
    w->Text1(6)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.texts(), QStringList{q("Data di nascita errata")});
    EXPECT_EQ(m.shown()[0].icon, Icon::Information);
    EXPECT_TRUE(w->Text1(5)->isMarkedInvalid());
    // The focus had moved to box 6; it returns to the date so that the user can correct it.
    EXPECT_TRUE(w->Text1(5)->hasFocus());

    m.clear();
    w->Text1(5)->setText(q("00/00/0000"));
    w->Text1(6)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.shown().empty()) << "the empty mask passes on leaving";
}

// Closing the window goes through the same save question as the buttons: Cancel keeps it open, No
// closes it and leaves the row unchanged.
TEST_F(SchermoFornitori, LaChiusuraDellaFinestraChiedeComeUscita)
{
    personaFisica("001");
    avvia();
    apri(1);
    digita(w->Text1(10), "X");
    m.answer(Answer::Cancel);
    finestra->close();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_TRUE(finestra->isVisible());
    m.clear();
    m.answer(Answer::No);
    finestra->close();
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(campo("001", "FORN_10"), q("VIA DANTE 1"));
}

// The exit button of the detail page asks first. With Yes the row is written before the window
// goes, as the archive read at the end shows.
TEST_F(SchermoFornitori, UscitaDalDettaglioChiedeEDallaSelezioneNo)
{
    personaFisica("001");
    avvia();
    apri(1);
    digita(w->Text1(10), "X");
    m.answer(Answer::Cancel);
    w->cmduscita[0]->click();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_TRUE(finestra->isVisible());
    m.clear();
    m.answer(Answer::Yes);
    w->cmduscita[0]->click();
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(campo("001", "FORN_10"), q("VIA DANTE 1X"));
}

TEST_F(SchermoFornitori, UscitaDallaSelezioneNonChiede)
{
    avvia();
    // Raised by hand to prove that the exit of the selection screen ignores the flag.
    w->stato.variato = 1;
    w->cmduscita[1]->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_FALSE(finestra->isVisible());
}

TEST_F(SchermoFornitori, CancellazioneSenzaRigaScelta)
{
    personaFisica("001");
    avvia();
    // Removes the selection. A Qt button ignores click while disabled, so the message also proves
    // that Cmdcancella is enabled here.
    w->List1->seleziona(-1);
    w->Cmdcancella->click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessun sostituto selezionato per la cancellazione")});
    EXPECT_EQ(m.shown()[0].icon, Icon::Information);
    EXPECT_EQ(a.fornitori(), 1);
}

// Names a widget in the overlap report by class and object name, adding the caption of labels and
// buttons to tell similar ones apart.
QString nomeDi(const QWidget *w)
{
    QString n = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    if (auto *l = qobject_cast<const QLabel *>(w))
        n += QStringLiteral(" '") + l->text() + QLatin1Char('\'');
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        n += QStringLiteral(" '") + b->text() + QLatin1Char('\'');
    return n;
}

// Every control lies inside its frame and shows its whole caption.
void controllaDisposizione(QWidget *contenitore, std::vector<std::string> &errori)
{
    // Takes direct children only, because geometry is relative to the parent; deeper levels are
    // reached by the recursive call, each against its own frame. Hidden children are found too, so
    // a screen need not be showing to be checked.
    for (QWidget *c : contenitore->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Separate windows are not placed inside the frame, and the parts of a scroll area are
        // arranged by Qt.
        if (c->isWindow() || c->inherits("QScrollBar") || c->parent()->inherits("QAbstractScrollArea"))
            continue;
        const QString nome = c->metaObject()->className() + QStringLiteral(" ") + c->objectName();
        if (!contenitore->rect().contains(c->geometry()))
            errori.push_back(("fuori dal riquadro: " + nome).toStdString() + " "
                             + QStringLiteral("%1,%2 %3x%4").arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height()).toStdString());
        const QFontMetrics fm = c->fontMetrics();
        if (auto *l = qobject_cast<QLabel *>(c); l && fm.horizontalAdvance(l->text()) > l->contentsRect().width())
            errori.push_back(("etichetta tagliata: " + l->text()).toStdString());
        if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            const bool opzione = qobject_cast<QRadioButton *>(c) || qobject_cast<QCheckBox *>(c);
            // Option buttons and check boxes need room for their mark, which the size hint
            // includes. For the others the text is measured without the ampersand of the shortcut,
            // plus 6 pixels of margin.
            const bool tagliato = opzione ? b->sizeHint().width() > b->width()
                                          : fm.horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 6 > b->width();
            if (tagliato)
                errori.push_back(("bottone tagliato: " + b->text()).toStdString());
        }
        // Only limits from 1 to 16 characters are tested; longer boxes may scroll. The capital M
        // stands for a wide letter, so a limit of 5 asks for the width of MMMMM plus 6 pixels.
        if (auto *e = qobject_cast<FilteredLineEdit *>(c); e && e->maxLength() > 0 && e->maxLength() <= 16) {
            // Short boxes show their whole text.
            if (fm.horizontalAdvance(QString(e->maxLength(), QLatin1Char('M'))) > e->width() - 6)
                errori.push_back(("casella stretta: " + nome).toStdString());
        }
        // The pick list's frame is laid out by itself when it opens.
        if (!qobject_cast<QAbstractButton *>(c) && !qobject_cast<QLabel *>(c) && !qobject_cast<Framecodif *>(c))
            controllaDisposizione(c, errori);
    }
    // No two controls of a frame overlap (the floating frames aside).
    const QList<QWidget *> figli = contenitore->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Starting j after i compares each pair once and no widget with itself.
    for (qsizetype i = 0; i < figli.size(); ++i)
        for (qsizetype j = i + 1; j < figli.size(); ++j) {
            QWidget *x = figli[i], *y = figli[j];
            // The pick list and the new-code frame open over other controls, so their overlap is
            // expected.
            if (x->isWindow() || y->isWindow() || qobject_cast<Framecodif *>(x) || qobject_cast<Framecodif *>(y)
                || x->objectName() == QLatin1String("FrmInserimento") || y->objectName() == QLatin1String("FrmInserimento"))
                continue;
            if (x->parent()->inherits("QAbstractScrollArea") || x->inherits("QScrollBar") || y->inherits("QScrollBar"))
                continue;
            // The frames of the two screens share the window, one at a time.
            if (contenitore->inherits("kv::FinestraFornitori"))
                continue;
            // Controls that merely touch do not intersect: one covering pixels 0 to 9 and the next
            // starting at 10 pass.
            if (x->geometry().intersects(y->geometry()))
                errori.push_back(("sovrapposti: " + nomeDi(x) + " / " + nomeDi(y)).toStdString());
        }
}

// Checks the layout in three steps: the whole widget tree, the main frames within the window area,
// and the province lists against the boxes they fill.
TEST_F(SchermoFornitori, OgniControlloStaNelSuoRiquadro)
{
    personaFisica("001");
    avvia();
    w->FrmInserimento->setVisible(true);
    apri(1);
    std::vector<std::string> errori;
    controllaDisposizione(w, errori);
    // One failure for each finding, so a single run lists them all.
    for (const auto &e : errori)
        ADD_FAILURE() << e;
    const QRect area(0, 0, twipsToPixels(12120), twipsToPixels(9120) - 30);
    for (QWidget *f : std::initializer_list<QWidget *>{w->FrmSelezione, w->Frmmoduli, w->Frmbottoni})
        EXPECT_TRUE(area.contains(f->geometry())) << f->metaObject()->className();
    // The tree walk skips overlaps of this frame, so its distance from the list is checked here by
    // itself.
    EXPECT_TRUE(w->FrmSelezione->rect().contains(w->FrmInserimento->geometry()));
    EXPECT_FALSE(w->FrmInserimento->geometry().intersects(w->List1->geometry())) << "the new-code box leaves the list free";

    // An open province list never hides the box it fills.
    for (int k = 0; k < GestioneFornitori::numeroListeProvince(); ++k) {
        const ListaProvince &l = GestioneFornitori::listaProvince(k);
        // The list rectangle is in window coordinates, computed from the table without opening the
        // list.
        const QRect lista(twipsToPixels(l.left), twipsToPixels(l.top), twipsToPixels(GestioneFornitori::kLarghezzaListaProvince),
                          twipsToPixels(GestioneFornitori::kAltezzaListaProvince));
        FilteredLineEdit *box = w->Text1(l.casella);
        // A box knows its position only within its own frame; mapTo brings it to the window so
        // that the two rectangles can be compared.
        const QRect casella(box->mapTo(w, QPoint(0, 0)), box->size());
        EXPECT_FALSE(lista.intersects(casella)) << "lista " << k;
        // The button must stay free as well, since a second click on it is what closes the list.
        const QRect bottone(w->CMDAPRILIST[size_t(k)]->mapTo(w, QPoint(0, 0)), w->CMDAPRILIST[size_t(k)]->size());
        EXPECT_FALSE(lista.intersects(bottone)) << "bottone " << k;
    }
}

} // namespace
