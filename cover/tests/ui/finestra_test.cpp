// The window of KVCOVERS on the offscreen display: the main paths as a user
// walks them, and the layout of its frames.
#include "cover/tests/archiviofrontespizi.h"
#include "cover/ui/finestrafrontespizio.h"
#include "platform/ui/screen.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using test::q;
using test::controllaDisposizione;

namespace {

// The leading blank belongs to the caption: a test below compares the title of a message with this
// whole string.
const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Gestione frontespizio");
// The tests type these codes in lower case and expect the upper-case form given here.
const QString CF1 = QStringLiteral("RSSMRA70A01H501S");
const QString CF2 = QStringLiteral("BNCLRA80A41F205G");

// Fixture shared by the tests of this window. Records have to be planted before avvia(), which
// reads the list; the tests then open a row and act on the controls as a user would.
class Finestra : public test::FinestraDiProva<FinestraFrontespizio, test::ArchivioFrontespizi> {
protected:
    Finestra() : FinestraDiProva(kTitolo) {}

    // A natural person that passes every check.
    void personaFisica(const QString &codazi, const QString &cfd)
    {
        // The values are in their stored form, which differs from the screen for some boxes: FR_13
        // is year, month, day, so 19700101 appears as 01/01/1970.
        a.frontespizio(codazi, cfd,
                       {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_11", "ROMA"}, {"FR_12", "RM"}, {"FR_13", "19700101"},
                        {"FR_14", "M"}, {"FR_15", "ROMA"}, {"FR_16", "RM"}, {"FR_17", "VIA ROMA 1"}, {"FR_18", "00186"}});
    }

    int paginaMostrata() const
    {
        // isHidden tells the page's own state, where isVisible would also depend on the parents
        // being shown. Pages count from 1, and 0 means that the three are hidden, as they are
        // while the list is shown.
        for (int i = 0; i < 3; ++i)
            if (!w->Frmmoduli[size_t(i)]->isHidden())
                return i + 1;
        return 0;
    }

    QString campo(const char *nome, const QString &codazi = QStringLiteral("001"))
    {
        // Reads the archive and not the screen, so a test can tell a typed value from a stored
        // one. The record is found by company code alone, so a test that uses this should keep one
        // cover page for each company.
        return a.campo(QStringLiteral("FRONTESPIZIO"), q(nome), QStringLiteral("CODAZI = ?"), {codazi}).toText();
    }
};

TEST_F(Finestra, AvvioSuUnArchivioVuoto)
{
    avvia();
    // The insertion line is row 0 even with no declarations, so stored declarations start at row
    // 1. The calls apri(0) and apri(1) in the tests rest on this.
    EXPECT_EQ(w->List1->righe(), QStringList{GestioneFrontespizio::kRigaInserimento});
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_FALSE(w->Frmtestata->isVisible());
    EXPECT_FALSE(w->Frmbottoni->isVisible());
    // The insertion frame starts out for a subject that is not a natural person: the company name
    // can be typed, surname and name cannot.
    EXPECT_TRUE(w->TextDENOM->isEnabled());
    EXPECT_FALSE(w->TextCOGNO->isEnabled());
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_TRUE(m.shown().empty());
}

TEST_F(Finestra, InserireDigitareMemorizzareERiaprire)
{
    avvia();
    apri(0);
    ASSERT_TRUE(w->FrmInserimento->isVisible());
    // One digit is typed on purpose: the header has to show 007 after the confirmation.
    QTest::keyClicks(w->TEXTAZI, "7");
    QTest::keyClicks(w->TEXTCF, "rssmra70a01h501s");
    EXPECT_EQ(w->TEXTCF->text(), CF1);
    // This click has to come before the names, because it enables their two boxes and empties the
    // three name boxes.
    w->Check_PFINS->click();
    QTest::keyClicks(w->TextCOGNO, "rossi");
    QTest::keyClicks(w->TextNOME, "mario");
    w->CmdInserimento[0]->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_FALSE(w->FrmSelezione->isVisible());
    EXPECT_EQ(paginaMostrata(), 1);
    EXPECT_EQ(w->LabCOGNODEN->text(), q("ROSSI MARIO"));
    EXPECT_EQ(w->LabAZI->text(), q("007"));
    EXPECT_EQ(w->nuovaDichiarazione, 1);
    // A declaration just inserted has not been stored yet, so the moves to its neighbours stay off
    // until the first store succeeds.
    EXPECT_FALSE(w->cmdfronprec->isEnabled());
    EXPECT_FALSE(w->cmdfronsuc->isEnabled());
    EXPECT_EQ(w->Text1(1)->text(), q("ROSSI"));
    EXPECT_EQ(w->personaFisica, 1);
    EXPECT_FALSE(w->Text1(3)->isEnabled());
    // The surname and name carried over from the insertion frame are not edits by the user, so the
    // page starts unchanged.
    EXPECT_EQ(w->stato.variato, 0);

    QTest::keyClicks(w->Text1(11), "roma");
    QTest::keyClicks(w->Text1(12), "rm");
    // The digits go in from the first position, and the separators show up without being typed:
    // 01011970 reads 01/01/1970.
    w->Text1(13)->setCursorPosition(0);
    QTest::keyClicks(w->Text1(13), "01011970");
    EXPECT_EQ(w->Text1(13)->text(), q("01/01/1970"));
    QTest::keyClicks(w->Text1(14), "m");
    QTest::keyClicks(w->Text1(15), "roma");
    QTest::keyClicks(w->Text1(16), "rm");
    QTest::keyClicks(w->Text1(17), "via roma 1");
    // Short on purpose. After the store box 18 reads 00186 and box 8, given 6123456, reads
    // 000006123456: zeros fill them up to five and twelve digits.
    QTest::keyClicks(w->Text1(18), "186");
    QTest::keyClicks(w->Text1(8), "6123456");
    w->Check1(4)->click();
    EXPECT_EQ(w->stato.variato, 1);

    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_EQ(w->nuovaDichiarazione, 0);
    EXPECT_TRUE(w->cmdfronprec->isEnabled());
    EXPECT_TRUE(w->cmdfronsuc->isEnabled());
    EXPECT_EQ(w->Text1(18)->text(), q("00186")) << "the screen shows the stored forms";
    EXPECT_EQ(w->Text1(8)->text(), q("000006123456"));
    // The archive keeps the date as year, month, day, and a ticked box as 1.
    EXPECT_EQ(campo("FR_13", q("007")), q("19700101"));
    EXPECT_EQ(campo("FR_4", q("007")), q("1"));
    EXPECT_EQ(campo("CFD", q("007")), CF1);

    w->cmdselprec->click();
    EXPECT_TRUE(m.shown().empty()) << "nothing unsaved: no question";
    ASSERT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->riga(1), q("007 RSSMRA70A01H501S ROSSI MARIO"));
    apri(1);
    EXPECT_EQ(w->Text1(1)->text(), q("ROSSI"));
    EXPECT_EQ(w->Text1(13)->text(), q("01/01/1970"));
    EXPECT_EQ(w->Text1(17)->text(), q("VIA ROMA 1"));
    EXPECT_EQ(w->Text1(18)->text(), q("00186"));
    EXPECT_TRUE(w->Check1(4)->isChecked());
    EXPECT_FALSE(w->Check1(5)->isChecked());
    // The header is now read from the archive, and its name starts with a blank; the one set by
    // the insertion did not.
    EXPECT_EQ(w->LabCOGNODEN->text(), q(" ROSSI MARIO"));
}

TEST_F(Finestra, UnoStoreRifiutatoSegnaLaCasellaELaMetteAFuoco)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    // Two steps forward lead to page 3, so that the refused store has to bring page 1 back by
    // itself.
    w->cmdavanti_Click();
    w->cmdavanti_Click();
    ASSERT_EQ(paginaMostrata(), 3);
    // The box lies on page 1, which is hidden now, so its text is set from code instead of being
    // typed.
    w->Text1(1)->setText(QString());
    w->cmdmemorizza->click();
    ASSERT_EQ(m.texts(), QStringList{q("Inserire Cognome")});
    EXPECT_EQ(m.shown()[0].title, kTitolo);
    EXPECT_TRUE(w->Text1(1)->isMarkedInvalid());
    EXPECT_EQ(paginaMostrata(), 1);
    EXPECT_TRUE(w->Text1(1)->hasFocus());
    // The error flag goes up before the checks and comes down after a completed store, so a
    // refusal leaves it at 1.
    EXPECT_EQ(w->stato.errore, 1);
    EXPECT_EQ(campo("FR_1"), q("ROSSI")) << "nothing stored";
    QTest::keyClicks(w->Text1(1), "b");
    EXPECT_FALSE(w->Text1(1)->isMarkedInvalid()) << "typing gives back the neutral look";
}

TEST_F(Finestra, DomandaDiSalvataggioLasciandoLaCopertina)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    digita(w->Text1(17), "X");
    ASSERT_EQ(w->stato.variato, 1);

    // The answer is prepared before the click, because the question is asked while the click is
    // being handled.
    m.answer(Answer::Cancel);
    w->cmdselprec->click();
    EXPECT_EQ(m.texts(), QStringList{q("Sono state effettuate delle variazioni\rSalvare ?")});
    EXPECT_FALSE(w->FrmSelezione->isVisible()) << "Cancel stays";

    // Yes with a check that fails stays too, the box marked.
    m.clear();
    // With the surname empty, answering Yes starts a store that the checks refuse. The question
    // comes first and the refusal second, which is the order expected below.
    w->Text1(1)->setText(QString());
    m.answer(Answer::Yes);
    w->cmdselprec->click();
    EXPECT_EQ(m.texts(), (QStringList{q("Sono state effettuate delle variazioni\rSalvare ?"), q("Inserire Cognome")}));
    EXPECT_FALSE(w->FrmSelezione->isVisible());
    EXPECT_TRUE(w->Text1(1)->isMarkedInvalid());

    // The same on the move to the next declaration.
    m.clear();
    // The archive holds one declaration, yet no message about the last cover page is expected: the
    // failed store stops the move before a neighbour is looked for.
    m.answer(Answer::Yes);
    w->cmdfronsuc->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(w->Text1(1)->text(), QString()) << "the typed values are still there";

    m.clear();
    // No drops the edits: the list comes back, both flags return to 0 and the archive keeps the
    // old address.
    m.answer(Answer::No);
    w->cmdselprec->click();
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_EQ(w->stato.errore, 0);
    EXPECT_EQ(campo("FR_17"), q("VIA ROMA 1"));
}

TEST_F(Finestra, UnaDomandaDiSalvataggioSiMemorizzaEPassaAllaSuccessiva)
{
    personaFisica(q("001"), CF1);
    personaFisica(q("002"), CF2);
    avvia();
    apri(1);
    digita(w->Text1(17), "X");
    m.answer(Answer::Yes);
    w->cmdfronsuc->click();
    EXPECT_EQ(m.texts(), QStringList{q("Sono state effettuate delle variazioni\rSalvare ?")});
    // The X was added after the loaded text, so VIA ROMA 1 is stored as VIA ROMA 1X before the
    // move takes place.
    EXPECT_EQ(campo("FR_17"), q("VIA ROMA 1X"));
    EXPECT_EQ(w->LabAZI->text(), q(" 002"));
    m.clear();
    // The declaration just loaded has no edits, so this click asks nothing; it reports that there
    // is no next one and stays on 002.
    w->cmdfronsuc->click();
    EXPECT_EQ(m.texts(), QStringList{q("Ultimo frontespizio")});
    EXPECT_EQ(w->LabAZI->text(), q(" 002"));
    w->cmdfronprec->click();
    EXPECT_EQ(w->LabAZI->text(), q(" 001"));
}

TEST_F(Finestra, LaChiusuraDellaFinestraChiedeComeUscita)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    digita(w->Text1(17), "X");
    m.answer(Answer::Cancel);
    // Closing the window itself goes through chiusuraConsentita, not through the exit button, and
    // has to ask the same question.
    finestra->close();
    EXPECT_EQ(m.texts(), QStringList{q("Sono state effettuate delle variazioni\rSalvare ?")});
    EXPECT_TRUE(finestra->isVisible());
    m.clear();
    m.answer(Answer::No);
    finestra->close();
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(campo("FR_17"), q("VIA ROMA 1"));
}

TEST_F(Finestra, UscitaDallaSelezioneNonChiede)
{
    avvia();
    // The flag is raised by hand to show that the exit button of the list, index 1, leaves without
    // asking even then.
    w->stato.variato = 1;
    w->cmduscita[1]->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_FALSE(finestra->isVisible());
}

TEST_F(Finestra, ListaDeiCodici)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    w->CMDAPRILIST[4]->click();
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->LabTabmin->text(), q(" Tabella province"));
    // The list frame takes its place from the table of lists, given in twips and converted to
    // pixels.
    EXPECT_EQ(w->framecodif->geometry(), QRect(twipsToPixels(1970), twipsToPixels(3700), twipsToPixels(5085), twipsToPixels(1840)));
    const QStringList righe = w->framecodif->ListTabmin->righe();
    // The row is looked up by its text, so the test does not depend on its position in the table.
    // The assertion below stops the test before a missing row, -1, could be selected.
    const int mi = int(righe.indexOf(q("MI Milano")));
    ASSERT_GE(mi, 0);
    w->CMDAPRILIST[4]->click();
    EXPECT_FALSE(w->framecodif->isVisible()) << "a second click closes it";
    w->CMDAPRILIST[4]->click();
    w->framecodif->ListTabmin->seleziona(mi);
    // Enter writes the code alone into the box: the row "MI Milano" gives MI.
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Return);
    EXPECT_EQ(w->Text1(12)->text(), q("MI"));
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_FALSE(w->framecodif->isVisible());

    // The role codes, from a continuation line.
    w->stato.variato = 0;
    w->cmdavanti_Click();
    w->CMDAPRILIST[3]->click();
    // A row number is not a code: row 6 of this list carries the code 2.
    w->framecodif->scegli(6);
    EXPECT_EQ(w->Text1(31)->text(), q("2"));

    // Esc leaves the box alone.
    w->CMDAPRILIST[7]->click();
    w->framecodif->ListTabmin->seleziona(0);
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Escape);
    EXPECT_FALSE(w->framecodif->isVisible());
    EXPECT_EQ(w->Text1(37)->text(), QString());
}

TEST_F(Finestra, CaselleDiSpuntaEPersonaFisica)
{
    // No surname and a company name: the load takes this record for a subject that is not a
    // natural person.
    a.frontespizio(q("001"), q("12345678903"), {{"FR_3", "ALFA SPA"}, {"FR_21", "MILANO"}});
    avvia();
    apri(1);
    EXPECT_EQ(w->personaFisica, 0);
    EXPECT_TRUE(w->Text1(3)->isEnabled());
    EXPECT_FALSE(w->Text1(1)->isEnabled());
    EXPECT_EQ(w->testate3[9]->text(), q("ALTRI SOGGETTI"));
    EXPECT_EQ(w->testate3[25]->text(), q("Domicilio fiscale (se diverso sede legale)"));
    // List 0 serves that kind of declarant and list 4 a natural person, so exactly one of these
    // two is enabled.
    EXPECT_TRUE(w->CMDAPRILIST[0]->isEnabled());
    EXPECT_FALSE(w->CMDAPRILIST[4]->isEnabled());

    // Ticking either of boxes 4 and 5 unticks the other, tried here in both directions.
    w->Check1(4)->click();
    w->Check1(5)->click();
    EXPECT_TRUE(w->Check1(5)->isChecked());
    EXPECT_FALSE(w->Check1(4)->isChecked());
    w->Check1(4)->click();
    EXPECT_FALSE(w->Check1(5)->isChecked());
    EXPECT_EQ(w->stato.variato, 1);

    w->stato.variato = 0;
    // Changing the kind of declarant switches boxes and captions but leaves the texts and the
    // change flag alone.
    w->Check_PF->click();
    EXPECT_EQ(w->personaFisica, 1);
    EXPECT_FALSE(w->Text1(3)->isEnabled());
    EXPECT_FALSE(w->Text1(21)->isEnabled());
    EXPECT_EQ(w->Text1(3)->text(), q("ALFA SPA")) << "disabled, not emptied";
    EXPECT_EQ(w->Text1(21)->text(), q("MILANO"));
    EXPECT_EQ(w->testate3[9]->text(), q("PERSONE FISICHE"));
    EXPECT_EQ(w->testate3[10]->text(), q("Imprese  individuali e soggetti esercenti arti e professioni"));
    EXPECT_EQ(w->testate3[25]->text(), q("Resid.anagrafica o Domicilio fiscale"));
    EXPECT_EQ(w->stato.variato, 0);

    // Box 14 refuses a letter outside its set and turns an accepted one into upper case.
    QTest::keyClicks(w->Text1(14), "x");
    EXPECT_EQ(w->Text1(14)->text(), QString());
    QTest::keyClicks(w->Text1(14), "f");
    EXPECT_EQ(w->Text1(14)->text(), q("F"));
    QTest::keyClicks(w->Text1(26), "a");
    EXPECT_EQ(w->stato.variato, 1) << "a refused key still counts as a change";
}

TEST_F(Finestra, CambioDelCodiceFiscale)
{
    personaFisica(q("001"), CF1);
    // A record in another table under the same fiscal code, to show that the change reaches beyond
    // the cover page.
    a.aggiungi(q("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CF1}, {"SEQ", "001"}});
    avvia();
    w->CmdCambia->click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessuna dichiarazione selezionata per il cambio codice fiscale")});
    m.clear();
    w->List1->seleziona(1);
    w->CmdCambia->click();
    ASSERT_TRUE(w->FrameCambiaCf->isVisible());
    EXPECT_FALSE(w->List1->isEnabled());
    EXPECT_EQ(w->Label2[16]->text(), q(" Azienda:001 c.f. RSSMRA70A01H501S"));
    EXPECT_EQ(w->Label2[7]->text(), q(" Rag.soc.:ROSSI MARIO"));
    // The code typed is the one the declaration already has, so it is refused as existing and the
    // frame stays open.
    QTest::keyClicks(w->Text2, "rssmra70a01h501s");
    w->CmdConfermaCF->click();
    EXPECT_EQ(m.texts(), QStringList{q("Dichiarazione esistente !!!!")});
    EXPECT_TRUE(w->Text2->isMarkedInvalid());
    EXPECT_TRUE(w->FrameCambiaCf->isVisible());

    m.clear();
    // The refused text is still in the box, so it has to go before the new code is typed.
    w->Text2->setText(QString());
    QTest::keyClicks(w->Text2, "bnclra80a41f205g");
    // No answer is prepared here, and the change goes ahead: one message is the question and the
    // other reports the result.
    w->CmdConfermaCF->click();
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[0], q("Il codice fiscale della  dichiarazione selezionata sara' cambiato\r\rProseguo ???"));
    EXPECT_EQ(m.texts()[1], q("Per la dicharazione 001 RSSMRA70A01H501S ROSSI MARIO\r\rCambio codice fiscale eseguito !\r\r"
                              "Nuovo codice fiscale BNCLRA80A41F205G"));
    EXPECT_FALSE(w->FrameCambiaCf->isVisible());
    EXPECT_TRUE(w->List1->isEnabled());
    EXPECT_EQ(w->List1->riga(1), q("001 BNCLRA80A41F205G ROSSI MARIO"));
    EXPECT_EQ(campo("CFD"), CF2);
    EXPECT_EQ(a.conta(q("QUADROSX"), q("CFD = ?"), {CF2}), 1);
}

TEST_F(Finestra, CancellazioneDiUnaDichiarazione)
{
    personaFisica(q("001"), CF1);
    a.aggiungi(q("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "PERC1"}});
    avvia();
    w->List1->seleziona(0);
    w->List1_Click();
    EXPECT_FALSE(w->Cmdcancella->isEnabled()) << "the insertion line cannot be deleted";
    EXPECT_FALSE(w->CmdCambia->isEnabled());
    w->List1->seleziona(1);
    w->List1_Click();
    EXPECT_TRUE(w->Cmdcancella->isEnabled());

    // The deletion asks twice. Yes and then No shows that the first answer alone deletes nothing.
    m.answer(Answer::Yes);
    m.answer(Answer::No);
    w->Cmdcancella->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1) << "No to the second question deletes nothing";

    m.clear();
    w->List1->seleziona(1);
    w->Cmdcancella->click();
    // Two questions and the final report. The payee of the same company has to disappear with the
    // cover page.
    ASSERT_EQ(m.texts().size(), 3);
    EXPECT_EQ(m.texts()[2], q("Cancellazione effettuata"));
    EXPECT_EQ(w->List1->righe(), QStringList{GestioneFrontespizio::kRigaInserimento});
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 0);
    EXPECT_EQ(a.conta(q("PERCETTORI")), 0);

    m.clear();
    w->List1->seleziona(-1);
    // The button is forced on so that the click reaches its handler whatever state the list left
    // it in; with no row selected the handler has to report it.
    w->Cmdcancella->setEnabled(true);
    w->Cmdcancella->click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessuna dichiarazione selezionata per la cancellazione")});
}

TEST_F(Finestra, RicalcoloDeiPercettori)
{
    personaFisica(q("001"), CF1);
    a.aggiungi(q("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "PERC1"}});
    // One payee with one row in this table: the recount has to give 1.
    a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "001"}, {"CFD", CF1}, {"CFS", CF1}, {"CFP", "PERC1"}, {"SEQ", 1}});
    avvia();
    apri(1);
    w->cmdavanti_Click();
    // No returns before the change flag is touched, so the page still counts as unchanged.
    m.answer(Answer::No);
    w->CMDCALCCERTIF[0]->click();
    EXPECT_EQ(w->Text1(43)->text(), QString()) << "No leaves the box as loaded";
    EXPECT_EQ(w->stato.variato, 0);
    w->CMDCALCCERTIF[0]->click();
    EXPECT_EQ(w->Text1(43)->text(), q("1"));
    EXPECT_EQ(w->stato.variato, 1);
    // The waiting text is taken away again once the count is done.
    EXPECT_FALSE(w->Label3->isVisible());
}

// Another workstation stores the cover page shown (counters moved by the
// entry programs) while the user changes it here: the store is refused with
// the engine's error and writes nothing, the page keeps the user's changes
// and takes the other boxes as now stored, and the next store keeps both. A
// counter the user moved here (the recount) stays the user's.
class CopertinaCambiataAltrove : public Finestra, public ::testing::WithParamInterface<bool> {};

TEST_P(CopertinaCambiataAltrove, NonVieneSovrascritta)
{
    const bool ricalcolo = GetParam();
    // What box 43 has to show after the refused store. With a recount the user's 1 stays; without
    // one the 2 stored elsewhere comes in.
    const QString fr43Pagina = ricalcolo ? q("1") : q("2");
    personaFisica(q("001"), CF1);
    a.aggiungi(q("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "PERC1"}});
    a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "001"}, {"CFD", CF1}, {"CFS", CF1}, {"CFP", "PERC1"}, {"SEQ", 1}});
    avvia();
    apri(1);
    // The selected text is replaced by the typing, so the address becomes VIA MILANO 2 and is not
    // appended to the old one.
    w->Text1(17)->selectAll();
    QTest::keyClicks(w->Text1(17), "via milano 2");
    if (ricalcolo) {
        w->cmdavanti_Click();
        m.answer(Answer::Yes);
        w->CMDCALCCERTIF[0]->click();
        ASSERT_EQ(w->Text1(43)->text(), q("1"));
    }
    // A second connection to the same archive plays the other workstation. It touches FR_43 and
    // FR_44 but not FR_17, so the address is changed by the user alone.
    auto altra = db::Database::open(a.percorso());
    altra->execute(q("UPDATE FRONTESPIZIO SET FR_43 = '2', FR_44 = '3' WHERE CODAZI = '001'"));
    m.clear();
    w->cmdmemorizza->click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].contains(q("3197"))) << m.texts()[0].toStdString();
    EXPECT_TRUE(m.texts()[0].contains(q("modificare contemporaneamente"))) << m.texts()[0].toStdString();
    EXPECT_EQ(campo("FR_17"), q("VIA ROMA 1")) << "nothing written";
    EXPECT_EQ(campo("FR_43"), q("2"));
    EXPECT_EQ(w->Text1(17)->text(), q("VIA MILANO 2")) << "the user's change stays";
    EXPECT_EQ(w->Text1(43)->text(), fr43Pagina);
    EXPECT_EQ(w->Text1(44)->text(), q("3"));
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(w->stato.errore, 1);

    // The page has taken over what the other side stored, so the same click now succeeds and
    // leaves both sets of changes in the archive.
    m.clear();
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(campo("FR_17"), q("VIA MILANO 2"));
    EXPECT_EQ(campo("FR_43"), fr43Pagina);
    EXPECT_EQ(campo("FR_44"), q("3"));
    EXPECT_EQ(w->stato.variato, 0);
}

// Bool() runs the test twice, without and with the recount.
INSTANTIATE_TEST_SUITE_P(Finestra, CopertinaCambiataAltrove, ::testing::Bool());

TEST_F(Finestra, DataErrataLasciandoLaCasella)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    // The check runs when the box loses the focus, so a display that gives no focus cannot show it
    // and the test is skipped.
    if (!fuocoA(w->Text1(13)))
        GTEST_SKIP() << "the display gives no focus";
    w->Text1(13)->setText(q("31/02/1970"));
    w->Text1(15)->setFocus();
    // Lets pending events run, so that the focus has settled before the expectations look at it.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.texts(), QStringList{q("Data errata ")});
    EXPECT_TRUE(w->Text1(13)->isMarkedInvalid());
    EXPECT_TRUE(w->Text1(13)->hasFocus());
}

// A box already marked is checked again each time it is left.
TEST_F(Finestra, DataErrataAncheSeGiaSegnata)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    if (!fuocoA(w->Text1(13)))
        GTEST_SKIP() << "the display gives no focus";
    w->Text1(13)->setText(q("31/02/1970"));
    // Each attempt to leave has to add one message, so the count equals the number of the round:
    // 1, 2, 3.
    for (int volta = 1; volta <= 3; ++volta) {
        w->Text1(15)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(m.texts().size(), qsizetype(volta)) << volta;
        EXPECT_TRUE(w->Text1(13)->isMarkedInvalid()) << volta;
        EXPECT_TRUE(w->Text1(13)->hasFocus()) << volta;
    }
    EXPECT_EQ(m.texts(), QStringList(3, q("Data errata ")));
    // Mended, the box is left freely.
    w->Text1(13)->setText(q("28/02/1970"));
    w->Text1(15)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.texts().size(), qsizetype(3));
    EXPECT_TRUE(w->Text1(15)->hasFocus());
}

// Leaving a wrong date by a button of the bar: the message, and the button
// does nothing (the page and the declaration stay, the focus goes back to
// the box); a right date lets the button work.
TEST_F(Finestra, DataErrataLasciandoLaCasellaConUnBottone)
{
    personaFisica(q("001"), CF1);
    avvia();
    apri(1);
    if (!fuocoA(w->Text1(13)))
        GTEST_SKIP() << "the display gives no focus";
    // Each case names the box, a wrong date and the button used to leave it. The button is a
    // pointer to member, resolved on the window by w->*c.bottone.
    struct Caso {
        int casella;
        const char *testo;
        QPushButton *FinestraFrontespizio::*bottone;
    } casi[] = {
        {13, "31/02/1970", &FinestraFrontespizio::cmdavanti},
        {13, "15/05/0000", &FinestraFrontespizio::cmdselprec},
        {19, "32/01/2003", &FinestraFrontespizio::cmdfronsuc},
    };
    for (const Caso &c : casi) {
        m.clear();
        ASSERT_TRUE(fuocoA(w->Text1(c.casella))) << c.testo;
        w->Text1(c.casella)->setText(q(c.testo));
        // A real mouse click moves the focus to the button and so triggers the check; calling
        // click() would run the button without leaving the box.
        QTest::mouseClick(w->*c.bottone, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(m.texts(), QStringList{q("Data errata ")}) << c.testo;
        EXPECT_EQ(paginaMostrata(), 1) << c.testo;
        EXPECT_FALSE(w->FrmSelezione->isVisible()) << c.testo;
        EXPECT_TRUE(w->Text1(c.casella)->isMarkedInvalid()) << c.testo;
        EXPECT_TRUE(w->Text1(c.casella)->hasFocus()) << c.testo;
        // Mended, so that the next case may leave it.
        w->Text1(c.casella)->setText(q(c.casella == 13 ? "01/01/1970" : "00/00/0000"));
    }
    m.clear();
    QTest::mouseClick(w->cmdavanti, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(paginaMostrata(), 2);
}

// Every control lies inside its frame and shows its whole caption, in both
// layouts of page 1.
TEST_F(Finestra, OgniControlloStaNelSuoRiquadro)
{
    a.frontespizio(q("001"), q("12345678903"), {{"FR_3", "ALFA SPA"}});
    avvia();
    apri(1);
    // The record is not a natural person, so the first round checks that layout; the click at the
    // end of the round switches to the other one.
    for (int tipo = 0; tipo < 2; ++tipo) {
        // The faults are collected and reported one by one, so a single run shows them together.
        std::vector<std::string> errori;
        controllaDisposizione(w, errori);
        for (const auto &e : errori)
            ADD_FAILURE() << e;
        w->Check_PF->click();
    }
    // The frames share one parent, so their geometries can be compared with one area: 12120 by
    // 9120 twips in pixels, less 30 pixels of height.
    const QRect area(0, 0, twipsToPixels(12120), twipsToPixels(9120) - 30);
    for (QWidget *f : std::initializer_list<QWidget *>{w->FrmSelezione, w->Frmtestata, w->Frmbottoni, w->Frmmoduli[0],
                                                       w->Frmmoduli[1], w->Frmmoduli[2]})
        EXPECT_TRUE(area.contains(f->geometry())) << f->metaObject()->className();
}

} // namespace
