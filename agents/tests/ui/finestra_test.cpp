// The window of KVAGENTS on the offscreen display: the main paths as a user
// walks them, and the layout of its frames.
#include "agents/tests/archiviosostituti.h"
#include "agents/ui/finestrasostituti.h"
#include "platform/ui/screen.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kTitolo =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafiche di ditte da operazioni straordinarie e successioni");
// Tests compare this with the recorded dialog text in full, so the carriage return between the two
// sentences counts as part of the match.
const QString kSalvare = QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?");

// Each test works through the same handles: a is the archive, w the widgets, m the recorder of
// message boxes that also supplies the queued answers, and finestra the window itself. The rows
// have to be in place before avvia(), so that the list is loaded from them; tests that need an
// extra agent add it between a.riempi() and avvia().
class Finestra : public FinestraDiProva<FinestraSostituti, ArchivioSostituti> {
protected:
    Finestra() : FinestraDiProva(kTitolo) {}

    // Reads the column straight from the archive row, so a test can tell what was stored from what
    // a box merely shows. The key is the padded code, such as 007, even where the user typed 7.
    QString campo(const char *nome, const QString &codazi)
    {
        return a.campo(QStringLiteral("ANAGSOSTITUTI"), q(nome), QStringLiteral("CODAZI = ?"), {codazi}).toText();
    }
    // Matches the code together with the blank that follows it, so a shorter code such as 01 would
    // not hit the line of 010. The index counts the insertion line at 0, and -1 means the agent is
    // not listed, which the deletion test relies on.
    int rigaDi(const char *codazi) const
    {
        const QStringList righe = w->List1->righe();
        for (int i = 0; i < righe.size(); ++i)
            if (righe[i].startsWith(q(codazi) + QLatin1Char(' ')))
                return i;
        return -1;
    }
    // A failed ASSERT leaves only this helper, not the test that called it: the test runs on and
    // its later checks may fail as a consequence. The first failure reported is the one to read.
    void apriSostituto(const char *codazi)
    {
        const int i = rigaDi(codazi);
        ASSERT_GE(i, 0) << codazi;
        apri(i);
        ASSERT_TRUE(w->Frmmoduli0->isVisible());
    }
};

} // namespace

TEST_F(Finestra, AvvioConLaListaPerCodice)
{
    a.riempi();
    avvia();
    const QStringList righe = w->List1->righe();
    // The insertion line plus the two agents of the filled archive.
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0], GestioneSostituti::kRigaInserimento);
    EXPECT_TRUE(righe[1].startsWith(q("010 ")));
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_FALSE(w->Frmmoduli0->isVisible());
    EXPECT_TRUE(w->Cmdcancella->isEnabled()) << "before any click";
    w->Option1[2]->click();
    // Sorted by name, ALFA (011) comes before FERRARI (010), so the line after the insertion entry
    // changes from 010 to 011.
    EXPECT_TRUE(w->List1->riga(1).startsWith(q("011 ")));
    w->List1->seleziona(0);
    w->List1_Click();
    EXPECT_FALSE(w->Cmdcancella->isEnabled());
    EXPECT_FALSE(w->CmdCambia->isEnabled());
    EXPECT_TRUE(m.shown().empty());
}

TEST_F(Finestra, InserireDigitareMemorizzareERiaprire)
{
    a.riempi();
    avvia();
    apri(0);
    ASSERT_TRUE(w->FrmInserimento->isVisible());
    QTest::keyClicks(w->TEXTAZI, "7");
    QTest::keyClicks(w->TEXTCF, "clmnna85d50h501u");
    EXPECT_EQ(w->TEXTCF->text(), CFLIBERO);
    QTest::keyClicks(w->TextCOGNO, "colombo");
    QTest::keyClicks(w->TextNOME, "anna");
    QTest::keyClicks(w->TextAZICOL, "2");
    w->CmdInserimento[0]->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(w->TEXTAZI->text(), q("007")) << "padded on confirmation";
    EXPECT_TRUE(w->Frmmoduli0->isVisible());
    EXPECT_FALSE(w->FrmSelezione->isVisible());
    EXPECT_EQ(w->LabCOGNODEN->text(), q("COLOMBO ANNA"));
    // The flag stays at 1 from the confirmation until the first successful store; meanwhile the
    // move buttons are off, because the new agent has no row yet.
    EXPECT_EQ(w->nuovoSostituto, 1);
    EXPECT_FALSE(w->cmdparcprec->isEnabled());
    // The company typed as 2 arrives padded in the main frame and is locked there.
    EXPECT_EQ(w->Text1(as::AziendaCollegata)->text(), q("002"));
    EXPECT_FALSE(w->Text1(as::AziendaCollegata)->isEnabled());
    // Filling the boxes from the insertion frame must not count as a change, or leaving at once
    // would raise the save question.
    EXPECT_EQ(w->stato.variato, 0);

    QTest::keyClicks(w->Text1(as::Sesso), "m");
    QTest::keyClicks(w->Text1(as::Sesso), "f");
    EXPECT_EQ(w->Text1(as::Sesso)->text(), q("F")) << "every key replaces the sex";
    // Typing starts at the first position; the eight digits 10041985 are enough, since the box
    // itself supplies the slashes.
    w->Text1(as::DataNascita)->setCursorPosition(0);
    QTest::keyClicks(w->Text1(as::DataNascita), "10041985");
    EXPECT_EQ(w->Text1(as::DataNascita)->text(), q("10/04/1985"));
    digita(w->Text1(as::ComuneNascita), "roma");
    digita(w->Text1(as::ProvNascita), "rm");
    digita(w->Text1(as::Comune), "roma");
    digita(w->Text1(as::Prov), "rm");
    digita(w->Text1(as::Indirizzo), "via appia 5");
    EXPECT_EQ(w->stato.variato, 1);
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(w->nuovoSostituto, 0);
    EXPECT_TRUE(w->cmdparcprec->isEnabled());
    EXPECT_EQ(campo("CFS", q("007")), CFLIBERO);
    // The date is stored year first: 10/04/1985 in the box becomes 19850410 in the row.
    EXPECT_EQ(campo("ASOST_4", q("007")), q("19850410"));
    EXPECT_EQ(campo("ASOST_10", q("007")), q("002"));

    // Taken after the store and compared after going back to the list and reopening, so a field
    // that is lost or altered between box and row shows up as a difference.
    const TestiCampi scritti = w->campi().leggi();
    w->cmdselprec->click();
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    apriSostituto("007");
    EXPECT_EQ(w->campi().leggi(), scritti);
    EXPECT_EQ(w->LabAZI->text(), q(" 007"));
    EXPECT_EQ(w->LabCF->text(), q(" ") + CFLIBERO);
}

TEST_F(Finestra, InserimentoRifiutatoSegnaLaCasella)
{
    a.riempi();
    avvia();
    apri(0);
    QTest::keyClicks(w->TEXTAZI, "20");
    QTest::keyClicks(w->TEXTCF, "clmnna85d50h501u");
    QTest::keyClicks(w->TextCOGNO, "x");
    // Company 10 is not among the declarations on file, so the confirmation is refused although
    // the other boxes are filled.
    QTest::keyClicks(w->TextAZICOL, "10");
    w->CmdInserimento[0]->click();
    EXPECT_EQ(m.texts(),
              QStringList{q("Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio")});
    EXPECT_EQ(w->TextAZICOL->text(), QString());
    EXPECT_TRUE(w->TextAZICOL->isMarkedInvalid());
    EXPECT_TRUE(w->FrmInserimento->isVisible());
    // Insertion left without a store: the moves come back with another agent.
    m.clear();
    // Only the refused box is typed again: the others kept their text, and the second confirmation
    // goes through with it.
    QTest::keyClicks(w->TextAZICOL, "1");
    w->CmdInserimento[0]->click();
    ASSERT_TRUE(m.shown().empty());
    EXPECT_FALSE(w->cmdparcsuc->isEnabled());
    w->cmdselprec->click();
    EXPECT_TRUE(m.shown().empty()) << "nothing typed, nothing asked";
    // The two rows are those of the filled archive. Confirming the insertion frame writes nothing;
    // the row comes only with the store.
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 2) << "no row created";
    apriSostituto("010");
    EXPECT_TRUE(w->cmdparcsuc->isEnabled());
    EXPECT_EQ(w->nuovoSostituto, 0);
}

TEST_F(Finestra, PrecedenteESuccessivoInOrdineDiChiave)
{
    a.riempi();
    // The code of this agent sorts first and its name last, so list order and key order disagree
    // and the test can tell which one the move buttons follow.
    a.sostituto(q("005"), CFLIBERO, q("002"), {{"ASOST_1", q("ZETA")}});
    avvia();
    w->Option1[2]->click();   // by name: ALFA (011), FERRARI (010), ZETA (005)
    ASSERT_TRUE(w->List1->riga(3).startsWith(q("005")));
    apriSostituto("005");
    // By the list, the agent before 005 would be 010; by key there is none, so the message appears
    // and the record stays.
    w->cmdparcprec->click();
    EXPECT_EQ(m.texts(), QStringList{q("Prima Anagrafica")});
    EXPECT_EQ(w->LabAZI->text(), q(" 005"));
    m.clear();
    w->cmdparcsuc->click();
    EXPECT_EQ(w->LabAZI->text(), q(" 010"));
    EXPECT_EQ(w->Text1(as::Cognome)->text(), q("FERRARI"));
    w->cmdparcsuc->click();
    EXPECT_EQ(w->LabAZI->text(), q(" 011"));
    w->cmdparcsuc->click();
    EXPECT_EQ(m.texts(), QStringList{q("Ultima Anagrafica")});
    EXPECT_EQ(w->LabAZI->text(), q(" 011"));
}

TEST_F(Finestra, DomandaDiSalvataggio)
{
    a.riempi();
    avvia();
    apriSostituto("010");
    digita(w->Text1(as::Indirizzo), "X");
    ASSERT_EQ(w->stato.variato, 1);

    // Answers are queued before the click that raises the question, and are used in the order
    // given.
    m.answer(Answer::Cancel);
    w->cmdparcsuc->click();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_EQ(w->LabAZI->text(), q(" 010")) << "Cancel stays";

    // Yes with a store the check refuses: stays with the changes.
    m.clear();
    // An empty sex makes the store check refuse, so two dialogs follow: the question, then the
    // reason for the refusal.
    w->Text1(as::Sesso)->setText(QString());
    m.answer(Answer::Yes);
    w->cmdparcsuc->click();
    EXPECT_EQ(m.texts(), (QStringList{kSalvare, q("Inserire Sesso")}));
    EXPECT_EQ(w->LabAZI->text(), q(" 010"));
    EXPECT_TRUE(w->Text1(as::Sesso)->isMarkedInvalid());
    EXPECT_EQ(w->Text1(as::Indirizzo)->text(), q("VIA VERDI 1X"));

    // Yes with a store that goes through moves on.
    m.clear();
    QTest::keyClicks(w->Text1(as::Sesso), "m");
    m.answer(Answer::Yes);
    w->cmdparcsuc->click();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_EQ(campo("ASOST_9", q("010")), q("VIA VERDI 1X"));
    EXPECT_EQ(w->LabAZI->text(), q(" 011"));

    // No forgets.
    digita(w->Text1(as::Indirizzo), "Y");
    m.clear();
    m.answer(Answer::No);
    w->cmdselprec->click();
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    // The Y was typed on 011, where the previous move had landed; its row still holds the old
    // address.
    EXPECT_EQ(campo("ASOST_9", q("011")), q("VIA ROMA 2"));
}

TEST_F(Finestra, LaChiusuraDellaFinestraChiede)
{
    a.riempi();
    avvia();
    apriSostituto("010");
    digita(w->Text1(as::Indirizzo), "X");
    m.answer(Answer::Cancel);
    finestra->close();
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    EXPECT_TRUE(finestra->isVisible());
    m.clear();
    m.answer(Answer::Yes);
    // Yes stores first and then lets the window close, so the row can be checked afterwards.
    finestra->close();
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(campo("ASOST_9", q("010")), q("VIA VERDI 1X"));
}

TEST_F(Finestra, ListeDeiCodici)
{
    a.riempi();
    avvia();
    apriSostituto("011");
    // Button 1 serves the province of residence, button 0 that of birth and button 3 the linked
    // company; all three share the one framecodif.
    w->CMDAPRILIST[1]->click();
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->geometry(),
              QRect(twipsToPixels(3620), twipsToPixels(3960), twipsToPixels(4155), twipsToPixels(2580)));
    const int mi = int(w->framecodif->ListTabmin->righe().indexOf(q("MI Milano")));
    ASSERT_GE(mi, 0);
    // The other province button moves the list.
    w->CMDAPRILIST[0]->click();
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->x(), twipsToPixels(4890));
    w->CMDAPRILIST[0]->click();
    EXPECT_FALSE(w->framecodif->isVisible()) << "a second click closes it";
    w->CMDAPRILIST[1]->click();
    // The index found at the first opening is reused, as the list of provinces holds the same
    // lines again.
    w->framecodif->ListTabmin->seleziona(mi);
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Return);
    // Of the chosen line "MI Milano" only the code goes into the box, and the choice counts as a
    // change.
    EXPECT_EQ(w->Text1(as::Prov)->text(), q("MI"));
    EXPECT_EQ(w->stato.variato, 1);

    // Enter with no line selected changes nothing.
    w->CMDAPRILIST[0]->click();
    w->framecodif->ListTabmin->seleziona(-1);
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Return);
    EXPECT_FALSE(w->framecodif->isVisible());
    EXPECT_EQ(w->Text1(as::ProvNascita)->text(), QString());

    // The declarations, from the insertion frame: no change counted.
    m.answer(Answer::No);
    w->cmdselprec->click();
    apri(0);
    w->CMDAPRILIST[3]->click();
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->LabTabmin->text(), q(" Azienda - Codice fiscale - Cognome/nome o Denominazione"));
    ASSERT_EQ(w->framecodif->ListTabmin->righe().size(), 2);
    EXPECT_EQ(w->framecodif->ListTabmin->riga(1).trimmed(), q("002 ") + CFD2 + q(" BIANCHI COSTRUZIONI SRL"));
    w->framecodif->scegli(1);
    EXPECT_EQ(w->TextAZICOL->text(), q("002"));
    EXPECT_EQ(w->stato.variato, 0);
}

TEST_F(Finestra, CambioDelCodiceFiscale)
{
    a.riempi();
    avvia();
    w->List1->seleziona(-1);
    w->CmdCambia->click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessuna anagrafica sostituto selezionata per il cambio codice fiscale")});
    m.clear();
    w->List1->seleziona(rigaDi("010"));
    w->CmdCambia->click();
    ASSERT_TRUE(w->FrameCambiaCf->isVisible());
    // With the list and the sort buttons off, the selection cannot move away from the agent named
    // in the frame while the new code is being typed.
    EXPECT_FALSE(w->List1->isEnabled());
    EXPECT_FALSE(w->Option1[1]->isEnabled());
    EXPECT_EQ(w->Label2[16]->text(), q(" Azienda:010 c.f. ") + CFS1);
    EXPECT_EQ(w->Label2[7]->text(), q(" Rag.soc.:FERRARI LUCA"));
    QTest::keyClicks(w->Text2, "frrlcu60b12f205o");
    w->CmdConfermaCF->click();
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente ")});
    EXPECT_TRUE(w->Text2->isMarkedInvalid());
    EXPECT_TRUE(w->FrameCambiaCf->isVisible());

    m.clear();
    w->Text2->setText(QString());
    QTest::keyClicks(w->Text2, "clmnna85d50h501u");
    // No answer is queued here, and the recorder's default lets the question pass.
    w->CmdConfermaCF->click();
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[0], q("Il codice fiscale del sostituto selezionato sara' cambiato\r\rProseguo ???"));
    EXPECT_TRUE(m.texts()[1].endsWith(q("Cambio codice fiscale eseguito !\r\rNuovo codice fiscale ") + CFLIBERO));
    EXPECT_FALSE(w->FrameCambiaCf->isVisible());
    EXPECT_TRUE(w->List1->isEnabled());
    EXPECT_EQ(campo("CFS", q("010")), CFLIBERO);
    // The change has to reach the agent's rows in QUADROST too, not just the master row.
    EXPECT_EQ(a.conta(q("QUADROST"), q("CODAZI = '010' AND CFS = ?"), {CFLIBERO}), 1);
    EXPECT_EQ(w->List1->rigaSelezionata(), QString());
}

TEST_F(Finestra, CancellazioneDopoDueSi)
{
    a.riempi();
    avvia();
    w->List1->seleziona(rigaDi("010"));
    m.answer(Answer::Yes);
    // The second question is the one refused: two dialogs appear, no result message, and both
    // agents remain.
    m.answer(Answer::No);
    w->Cmdcancella->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 2);

    m.clear();
    w->List1->seleziona(rigaDi("010"));
    w->Cmdcancella->click();
    // Two questions and the result message.
    ASSERT_EQ(m.texts().size(), 3);
    EXPECT_EQ(m.texts()[2], q("Cancellazione effettuata"));
    EXPECT_EQ(rigaDi("010"), -1);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 1);

    m.clear();
    // The deletion leaves no line selected, so another click is turned away without any question.
    w->Cmdcancella->click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessun sostituto selezionato per la cancellazione")});
}

TEST_F(Finestra, ArchivioBloccatoMostraLErroreETieneLeModifiche)
{
    a.riempi();
    avvia();
    apriSostituto("010");
    digita(w->Text1(as::Indirizzo), "X");
    auto altra = db::Database::open(a.percorso());
    altra->markAsOtherWorkstation();
    // A second connection holds the exclusive lock on the same file, so the store from the window
    // fails.
    altra->execute(q("BEGIN EXCLUSIVE"));
    w->cmdmemorizza->click();
    // Released before the checks, since an exclusive lock can also keep campo from reading the
    // row.
    altra->execute(q("ROLLBACK"));
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Si e' verificato l'errore n:"))) << m.texts()[0].toStdString();
    EXPECT_TRUE(w->Frmmoduli0->isVisible());
    EXPECT_EQ(w->Text1(as::Indirizzo)->text(), q("VIA VERDI 1X"));
    // The failed store leaves the change counted as unsaved.
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(campo("ASOST_9", q("010")), q("VIA VERDI 1"));
    // Once the other workstation lets go, the same store goes through.
    m.clear();
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(campo("ASOST_9", q("010")), q("VIA VERDI 1X"));
}

TEST_F(Finestra, OgniControlloStaNelSuoRiquadro)
{
    a.riempi();
    avvia();
    apri(0);
    w->List1->seleziona(1);
    w->CmdCambia->click();
    std::vector<std::string> errori;
    controllaDisposizione(w, errori);
    // The failures are not fatal, so one run reports every misplaced control.
    for (const auto &e : errori)
        ADD_FAILURE() << e;
    const QRect area(0, 0, twipsToPixels(12120), twipsToPixels(9120) - 30);
    for (QWidget *f : std::initializer_list<QWidget *>{w->FrmSelezione, w->Frmtestata, w->Frmbottoni, w->Frmmoduli0})
        EXPECT_TRUE(area.contains(f->geometry())) << f->metaObject()->className();
}

TEST_F(Finestra, DataErrataLasciandoLaCasella)
{
    a.riempi();
    avvia();
    apriSostituto("010");
    // The date check runs when the focus leaves the box, so without focus there is nothing to
    // test.
    if (!fuocoA(w->Text1(as::DataNascita)))
        GTEST_SKIP() << "the display gives no focus";
    // Well formed, but no such day exists.
    w->Text1(as::DataNascita)->setText(q("31/02/1970"));
    w->Text1(as::ComuneNascita)->setFocus();
    // Lets pending events run before the checks, which expect the focus back on the wrong date.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.texts(), QStringList{q("Data di nascita errata")});
    EXPECT_TRUE(w->Text1(as::DataNascita)->isMarkedInvalid());
    EXPECT_TRUE(w->Text1(as::DataNascita)->hasFocus());
}

// Text pasted from a web page: a no-break space is a blank and a soft
// hyphen nothing, so a box that looks empty is empty to the checks as well,
// and what is stored is what the box shows.
TEST_F(Finestra, SpaziIndivisibiliETrattiniMorbidiIncollati)
{
    const QString nbsp(QChar(0xA0)), shy(QChar(0xAD));
    a.riempi();
    avvia();
    apriSostituto("010");
    // Goes through the clipboard and Ctrl+V, because setText would bypass the paste handling under
    // test. Selecting everything first makes the pasted text replace the old.
    auto incolla = [](FilteredLineEdit *box, const QString &testo) {
        box->setFocus();
        box->selectAll();
        QApplication::clipboard()->setText(testo);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    incolla(w->Text1(as::Comune), nbsp + nbsp);
    // The two no-break spaces become two ordinary blanks. The text is not empty, yet the store
    // refuses it as if it were.
    EXPECT_EQ(w->Text1(as::Comune)->text(), q("  "));
    w->cmdmemorizza->click();
    EXPECT_EQ(m.texts(), QStringList{q("Inserire comune di residenza o domicilio fiscale")});
    m.clear();
    incolla(w->Text1(as::Comune), "mi" + shy + "lano");
    w->Text1(as::Indirizzo)->setFocus();
    w->Text1(as::Indirizzo)->selectAll();
    // The box is emptied first, so the old address cannot remain when the pasted soft hyphen adds
    // nothing.
    QTest::keyClick(w->Text1(as::Indirizzo), Qt::Key_Delete);
    QApplication::clipboard()->setText(shy);
    QTest::keyClick(w->Text1(as::Indirizzo), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Text1(as::Indirizzo)->text(), QString());
    w->cmdmemorizza->click();
    // The town now passes the check, so the refusal moves on to the address.
    EXPECT_EQ(m.texts(), QStringList{q("Inserire indirizzo di residenza o domicilio fiscale")});
    m.clear();
    incolla(w->Text1(as::Indirizzo), "via" + nbsp + "verdi" + nbsp + "1");
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    // The soft hyphen inside the pasted word leaves no trace in the row, and the no-break spaces
    // of the address are stored as plain blanks.
    EXPECT_EQ(campo("ASOST_7", q("010")), q("MILANO"));
    EXPECT_EQ(campo("ASOST_9", q("010")), q("VIA VERDI 1"));
}
