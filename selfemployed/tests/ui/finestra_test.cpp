// The window of KVSELFEM on the offscreen display: the main paths as a user
// walks them.
#include "selfemployed/tests/archiviolavoroautonomo.h"
#include "selfemployed/ui/finestralavoroautonomo.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"
#include "testsupport/testidipinti.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kTitolo =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Certificazioni Lavoro autonomo / Provvigioni / Redditi diversi");
// The messages part their lines with a bare carriage return, so the expected texts do too. This
// one is compared whole with the first message shown whenever something would drop unsaved
// changes.
const QString kSalvare = QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?");

// The helpers below mix two ways of acting: some call the window's handlers directly, others send
// real key events. Tests that need the path from the button to the handler, error display
// included, use click() on the button instead.
class SchermoLavoroAutonomo : public FinestraDiProva<FinestraLavoroAutonomo, ArchivioLavoroAutonomo> {
protected:
    SchermoLavoroAutonomo() : FinestraDiProva(kTitolo) {}

    // Chooses return line `riga` and payee line `percettore`.
    void scegli(int riga, int percettore)
    {
        // Selecting in List1 runs no handler, so the double-click handler is called by hand. In
        // List2 the selection itself is connected, which is why the last line of this helper needs
        // no second call.
        w->List1->seleziona(riga);
        w->List1_DblClick();
        // An ASSERT in a helper returns from the helper alone; the test goes on and fails at its
        // next check. The streamed messages show why the return was refused, for instance an empty
        // payee registry.
        ASSERT_TRUE(w->FrmSelezione[1]->isVisible()) << m.texts().join('|').toStdString();
        w->List2->seleziona(percettore); // its click lists the certifications
    }
    void apriCertificazione(int riga)
    {
        w->List3->seleziona(riga);
        w->List3_DblClick();
    }
    void scrivi(int n, const char *testo)
    {
        // Keys are sent one at a time because the window marks changes from them: after this call
        // stato.variato is 1. Select and Delete first empty the box, or "2002" would be added to
        // the "0000" already there. Moving the focus also makes the box left behind run its own
        // exit step.
        w->Text1(n)->setFocus();
        w->Text1(n)->selectAll();
        QTest::keyClick(w->Text1(n), Qt::Key_Delete);
        QTest::keyClicks(w->Text1(n), testo);
    }
};

TEST_F(SchermoLavoroAutonomo, InserireMemorizzareScorrereCancellare)
{
    // The steps below build on one another: two certifications are stored, browsed and one is
    // deleted, so moving a step changes the counts and numbers expected after it.
    avvia();
    ASSERT_EQ(w->List1->count(), 3);
    // A double click on the "Presentata dalla ditta" line chooses the agent.
    scegli(2, 1);
    EXPECT_EQ(w->chiave.codazi, q("010"));
    EXPECT_EQ(w->LabAZIsost->text(), q(" 010"));
    EXPECT_EQ(w->LabAZI->text(), q(" 001"));
    ASSERT_EQ(w->List2->count(), 2);
    // The payee line ends in N while no certification is stored and in S once there is one; the
    // end of this test checks the change.
    EXPECT_TRUE(w->List2->riga(1).endsWith(q(" - N")));
    // With nothing stored, the list holds just the new-certification line.
    ASSERT_EQ(w->List3->count(), 1);
    EXPECT_FALSE(w->Cmdcancella->isEnabled());

    apriCertificazione(0);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->LabCertifDip->text(), q("NUOVA"));
    EXPECT_EQ(w->LabNominativoPerc->text(), q(" ROSSI GIOVANNI"));
    EXPECT_EQ(w->Text1(laut::Anno)->text(), q("0000"));
    EXPECT_EQ(w->Text1(laut::Lordo)->text(), q("0,00"));
    // Typed in lower case; the box gives back "A" when this certification is shown again further
    // down.
    scrivi(laut::Causale, "a");
    scrivi(laut::Anno, "2002");
    scrivi(laut::Lordo, "1234,5");
    EXPECT_EQ(w->stato.variato, 1);
    w->cmdmemorizza_Click();
    // A store that succeeds shows no message, so an empty list here means neither a warning nor an
    // error.
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(a.fr44(), q("1"));
    // No box has lost the focus since the typing, so "1234,5" becomes "1234,50" because
    // MEMORIZZADATI writes the stored texts back into the boxes.
    EXPECT_EQ(w->Text1(laut::Lordo)->text(), q("1234,50"));
    EXPECT_EQ(w->LabCertifDip->text(), q("00000001"));
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_TRUE(w->cmdcertifsuc->isEnabled());

    // A second one from the list.
    w->cmdselprec_Click(0);
    ASSERT_TRUE(w->FrmSelezione[1]->isVisible());
    // The new-certification line plus the one just stored.
    ASSERT_EQ(w->List3->count(), 2);
    apriCertificazione(0);
    scrivi(laut::Causale, "b");
    scrivi(laut::Anno, "2001");
    w->cmdmemorizza_Click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(w->LabCertifDip->text(), q("00000002"));
    EXPECT_EQ(a.fr44(), q("1"));

    // Previous and next.
    w->cmdcertifprec_Click();
    EXPECT_EQ(w->Text1(laut::Causale)->text(), q("A"));
    EXPECT_EQ(w->LabCertifDip->text(), q("00000001"));
    w->cmdcertifprec_Click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_EQ(m.texts()[0], q("Sei alla prima certificazione per il percettore\r\rRSSGNN80A01H501U ROSSI GIOVANNI"));
    // Recorded messages pile up until cleared; without this the next size check would count the
    // old one too.
    m.clear();
    w->cmdcertifsuc_Click();
    EXPECT_EQ(w->Text1(laut::Causale)->text(), q("B"));
    // The current line is 2 and the list has 3, so 2 + 1 reaches the count and the warning comes.
    w->cmdcertifsuc_Click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Sei all'ultima certificazione per il percettore")));
    m.clear();

    // Delete the first from the payee screen.
    w->cmdselprec_Click(0);
    w->List3->seleziona(1);
    EXPECT_TRUE(w->Cmdcancella->isEnabled());
    w->Cmdcancella_Click();
    // No answer was queued, yet the deletion goes through: the question and the outcome are the
    // two messages expected.
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Vuoi cancellare la certificazione corrente\r\rN.certificazione 00000001\r010 ")));
    EXPECT_EQ(m.texts()[1], q("Cancellazione effettuata"));
    ASSERT_EQ(w->List3->count(), 2);
    // Number 1 was deleted, and the certification that was number 2 is now number 1, since numbers
    // follow the position after the rebuild.
    EXPECT_TRUE(w->List3->riga(1).startsWith(q("Certificazione numero 00000001")));
    EXPECT_FALSE(w->Cmdcancella->isEnabled());
    // One certification is left, so FR_44 stays at 1; it goes to 0 when the last one is deleted,
    // as another test here checks.
    EXPECT_EQ(a.fr44(), q("1"));
    EXPECT_TRUE(w->List2->riga(1).endsWith(q(" - S")));
    // A deletion with no line selected does nothing.
    m.clear();
    w->Cmdcancella_Click();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(a.righe(kRossi), 1);
}

TEST_F(SchermoLavoroAutonomo, RispostaAlSalvataggioSeparataDaiControlli)
{
    // Two questions follow each other here, and the No given to the second must not be taken as a
    // No to the first, which would leave the page and drop the changes.
    avvia();
    scegli(0, 1);
    apriCertificazione(0);
    scrivi(laut::Causale, "a");
    scrivi(laut::Anno, "2002");
    scrivi(laut::Lordo, "100");
    scrivi(laut::Addizionale, "10");
    // Yes to the save prompt, No to the surtax question: nothing stored, the
    // certification stays with its changes.
    m.answer(Answer::Yes);
    m.answer(Answer::No);
    w->cmdselprec_Click(0);
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[0], kSalvare);
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_FALSE(w->FrmSelezione[1]->isVisible());
    EXPECT_EQ(w->Text1(laut::Addizionale)->text().trimmed(), q("10"));
    EXPECT_TRUE(w->Text1(laut::Addizionale)->isMarkedInvalid());
    // The changes still count as unsaved, so the next attempt to leave asks again, as the steps
    // below rely on.
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(a.righe(kRossi), 0);

    // The close box asks too; Cancel keeps the window.
    m.clear();
    m.answer(Answer::Cancel);
    // The check is called directly, without closing the window, so the steps after it can go on
    // using the page.
    EXPECT_FALSE(w->chiusuraConsentita());
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    // No leaves without storing.
    m.clear();
    m.answer(Answer::No);
    w->cmdselprec_Click(0);
    EXPECT_TRUE(w->FrmSelezione[1]->isVisible());
    EXPECT_EQ(a.righe(kRossi), 0);
}

TEST_F(SchermoLavoroAutonomo, ListaCausaliERegistroVuoto)
{
    avvia();
    scegli(0, 0);
    apriCertificazione(0);
    w->CMDAPRILIST_Click(0);
    ASSERT_TRUE(w->Frmmoduli->isVisible()) << m.texts().join('|').toStdString();
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->ListTabmin->count(), 29);
    // The line picked is the continuation of an entry that spans more than one line; the box must
    // still receive that entry's letter, C.
    w->framecodif->scegli(7); // "  di lavoro"
    EXPECT_FALSE(w->framecodif->isVisible());
    EXPECT_EQ(w->Text1(laut::Causale)->text(), q("C"));
    EXPECT_EQ(w->stato.variato, 1);
    // A second click of the button closes the list.
    w->CMDAPRILIST_Click(0);
    w->CMDAPRILIST_Click(0);
    EXPECT_FALSE(w->framecodif->isVisible());
    // The choice above counts as a change. Clearing the flag lets the move to the return list go
    // on without the save prompt.
    w->stato.variato = 0;

    // An empty fee payee registry keeps the return list.
    a.db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
    m.clear();
    w->cmdselprec_Click(1);
    ASSERT_TRUE(w->FrmSelezione[0]->isVisible());
    w->List1->seleziona(0);
    // The registry is checked before any page is hidden, so the refused double click leaves the
    // return list in view.
    w->List1_DblClick();
    EXPECT_EQ(m.texts(), QStringList{q("Per inserire certificazioni\r\rInserire prima anagrafica percettori")});
    EXPECT_TRUE(w->FrmSelezione[0]->isVisible());
}

TEST_F(SchermoLavoroAutonomo, ListaDiControlloSullaStampanteDiProva)
{
    // Stored before the window starts and the payee is chosen, so the lists read it from the
    // archive and no refresh is needed.
    a.certificazione(q("001"), kCfd, kRossi);
    avvia();
    // Watches a printer that the window owns: the factory sets it each time it is called, and it
    // stays valid as long as the window keeps that printer. After the second listing it points at
    // the second printer.
    RecordingPrinter *p = nullptr;
    // Replaces the default factory set by the constructor, so it must come before the listing
    // starts.
    w->creaStampante = [&p] {
        auto s = std::make_unique<RecordingPrinter>();
        p = s.get();
        return std::unique_ptr<Printer>(std::move(s));
    };
    scegli(0, 1);
    ASSERT_EQ(w->List3->count(), 2);
    w->cmdstlst_Click();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->jobsEnded(), 1);
    EXPECT_TRUE(p->textStrings().contains(q("Totale certificazioni presenti 1")));
    EXPECT_EQ(m.texts(), QStringList{q("Stampa - Lista di controllo quadro Lavoro autonomo .... Terminata")});
    EXPECT_EQ(w->List2->currentRow(), 0);
    EXPECT_EQ(w->List3->count(), 0);
    EXPECT_FALSE(w->Label3[1]->isVisible());
    EXPECT_EQ(w->ABILITALIST2, 1);

    // A printer failing midway: no job, the screen as before, the error shown.
    m.clear();
    w->creaStampante = [&p] {
        auto s = std::make_unique<RecordingPrinter>();
        s->failAfter(3);
        p = s.get();
        return std::unique_ptr<Printer>(std::move(s));
    };
    w->cmdstlst_Click();
    EXPECT_EQ(p->jobsEnded(), 0);
    EXPECT_EQ(p->jobsKilled(), 1);
    // A single message is expected: after a printer error the "Terminata" text must not follow.
    EXPECT_EQ(m.texts(), QStringList{q("Errore N.484\rLa stampante non risponde\r\rNon e' possibile proseguire")});
    EXPECT_TRUE(w->List2->isVisible());
    EXPECT_FALSE(w->Label3[2]->isVisible());
    EXPECT_EQ(w->ABILITALIST2, 1);
}

TEST_F(SchermoLavoroAutonomo, Disposizione)
{
    avvia();
    // Layout errors from all five frames are gathered first and reported one by one, so a single
    // run shows them together. The casts give the braced list one type, as it mixes QFrame and
    // QGroupBox pointers.
    std::vector<std::string> errori;
    for (QWidget *f : {static_cast<QWidget *>(w->FrmSelezione[0]), static_cast<QWidget *>(w->FrmSelezione[1]),
                       static_cast<QWidget *>(w->Frmtestata), static_cast<QWidget *>(w->Frmbottoni),
                       static_cast<QWidget *>(w->Frmmoduli)})
        controllaDisposizione(f, errori);
    for (const std::string &e : errori)
        ADD_FAILURE() << e;
}

} // namespace

namespace {

TEST_F(SchermoLavoroAutonomo, SpostamentoConSalvataggioEDatiSpariti)
{
    const std::int64_t s1 = a.certificazione(q("001"), kCfd, kRossi);
    a.certificazione(q("001"), kCfd, kRossi);
    const std::int64_t s3 = a.certificazione(q("001"), kCfd, kRossi);
    // FR_44 starts at 1, so the last check of this test can show that it is kept when a record
    // turns out to be missing.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = '1'"));
    avvia();
    scegli(0, 1);
    ASSERT_EQ(w->List3->count(), 4);
    apriCertificazione(1);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->SEQSEL, s1);

    // Yes on a move stores twice: the surtax question is asked twice.
    scrivi(laut::Addizionale, "10");
    m.answer(Answer::Yes);
    // Three answers for three questions, in order: the save prompt, the surtax question of the
    // first store and the same question of the second.
    m.answer(Answer::Yes);
    m.answer(Answer::Yes);
    w->cmdcertifsuc_Click();
    ASSERT_EQ(m.texts().size(), 3) << m.texts().join('|').toStdString();
    EXPECT_EQ(m.texts()[0], kSalvare);
    EXPECT_TRUE(m.texts()[1].startsWith(q("Se la causale e' diversa da 'N'")));
    EXPECT_EQ(m.texts()[2], m.texts()[1]);
    EXPECT_EQ(a.campo(q("QUADROLAUT"), q("LAUT_10"), q("SEQ = ?"), {s1}).toDouble(), 10.0);
    // Both stores update the record in SEQSEL, so the archive still has the three certifications
    // it began with.
    EXPECT_EQ(a.righe(kRossi), 3);
    EXPECT_EQ(w->List3->currentRow(), 2);

    // The next one deleted by another workstation: the move says so and
    // keeps the certification shown with its line.
    a.db().execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE SEQ = ?"), {s3});
    m.clear();
    // Kept so the check after the failed move can tell that the window still holds the same
    // record.
    const std::int64_t mostrato = w->SEQSEL;
    w->cmdcertifsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Certificazione non trovata in archivio")});
    EXPECT_EQ(w->List3->currentRow(), 2);
    EXPECT_EQ(w->SEQSEL, mostrato);

    // Its deletion from the list: the message, the lists rebuilt, FR_44 kept.
    w->cmdselprec_Click(0);
    // One new-certification line and the two records left, the missing one being gone from the
    // list.
    ASSERT_EQ(w->List3->count(), 3) << "the list follows the archive";
    a.db().execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE SEQ = ?"), {mostrato});
    w->List3->seleziona(2);
    m.clear();
    w->Cmdcancella_Click();
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[1], q("Certificazione non trovata in archivio"));
    EXPECT_EQ(w->List3->count(), 2);
    EXPECT_EQ(a.fr44(), q("1"));
}

TEST_F(SchermoLavoroAutonomo, MemorizzaDueVolteEInvioSenzaRiga)
{
    avvia();
    scegli(0, 1);
    apriCertificazione(0);
    scrivi(laut::Causale, "z");
    w->cmdmemorizza_Click();
    // After the first store the window holds the new SEQ, so this second store updates that
    // record: one row in the archive and one line added to the list, not two.
    scrivi(laut::Lordo, "5");
    w->cmdmemorizza_Click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(a.righe(kRossi), 1);
    EXPECT_EQ(w->List3->count(), 2);
    EXPECT_EQ(a.fr44(), q("1"));

    // Enter in the causale list with no line chosen closes it, no change.
    w->CMDAPRILIST_Click(0);
    ASSERT_TRUE(w->framecodif->isVisible());
    QTest::keyClick(w->framecodif->ListTabmin, Qt::Key_Return);
    EXPECT_FALSE(w->framecodif->isVisible());
    EXPECT_EQ(w->Text1(laut::Causale)->text(), q("Z"));
    EXPECT_EQ(w->stato.variato, 0);
}

} // namespace

namespace {

TEST_F(SchermoLavoroAutonomo, FiltroOrdineERitornoAllaListaAziende)
{
    // This substitute has no registry data of its own, and its line must say so. It brings the
    // list from 3 lines to 5.
    a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", "011"}, {"CFS", "98765432109"}, {"ASOST_10", "001"}});
    a.certificazione(q("001"), kCfd, kRossi);
    // The surname comes first in the alphabet and the fiscal code last, so the two orders give
    // visibly different lists.
    a.percettore(q("ZZZLCU70A01H501Z"), "ABATE", "LUCA");
    avvia();
    ASSERT_EQ(w->List1->count(), 5);
    EXPECT_EQ(w->List1->riga(3).mid(21, 60).trimmed(), q("Anagrafica sostituto da integrare"));
    scegli(0, 0);
    ASSERT_EQ(w->List2->count(), 3);
    // The click goes through the connected signal, so the filter flag set by List1_DblClick is
    // tested as well. Of the three payees one has a certification.
    w->Option1[1]->click();
    ASSERT_EQ(w->List2->count(), 1);
    EXPECT_TRUE(w->List2->riga(0).endsWith(q("ROSSI G.                       - S")));
    EXPECT_FALSE(w->Label3[1]->isVisible());
    w->Option1[0]->click();
    w->Option2[1]->click();
    ASSERT_EQ(w->List2->count(), 3);
    EXPECT_TRUE(w->List2->riga(0).contains(q("ABATE L.")));
    EXPECT_TRUE(w->List2->riga(1).contains(q("ACME SPA .")));
    w->Option2[0]->click();
    // By fiscal code the payee with RSSGNN... comes before the one with ZZZLCU..., though ABATE
    // precedes ROSSI by name.
    EXPECT_TRUE(w->List2->riga(0).contains(q("ACME SPA .")));
    EXPECT_TRUE(w->List2->riga(1).contains(q("ROSSI G.")));
    EXPECT_TRUE(w->List2->riga(2).contains(q("ABATE L.")));

    w->CmdListAziSost->click();
    EXPECT_TRUE(w->FrmSelezione[0]->isVisible());
    EXPECT_FALSE(w->Frmtestata->isVisible());
    EXPECT_EQ(w->LabAZI->text(), QString());
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|').toStdString();
}

} // namespace

namespace {

TEST_F(SchermoLavoroAutonomo, ArchivioBloccatoMostraLErroreETieneLaPagina)
{
    avvia();
    scegli(0, 1);
    apriCertificazione(0);
    scrivi(laut::Causale, "a");
    // A second connection to the same archive file plays the other workstation.
    ArchivioDiProva altra(a.percorso());
    altra.db().markAsOtherWorkstation();
    // BEGIN IMMEDIATE takes the write lock at once, so the window's store meets a locked archive.
    altra.db().execute(q("BEGIN IMMEDIATE"));
    // The button is clicked rather than its handler called: MEMORIZZADATI catches nothing itself,
    // and the error is shown by the code around the connected handler.
    w->cmdmemorizza->click();
    // Released before the checks, so that a failed ASSERT does not leave the archive locked.
    altra.db().execute(q("ROLLBACK"));
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.shown()[0].text.startsWith(q("Si e' verificato l'errore n:"))) << m.shown()[0].text;
    EXPECT_EQ(w->Text1(laut::Causale)->text(), q("A"));
    EXPECT_EQ(w->stato.variato, 1);
    // Still a new certification with no line in the list, so the second attempt below inserts it
    // instead of updating.
    EXPECT_EQ(w->NUOVACERTIF, 1);
    EXPECT_EQ(w->List3->count(), 1);
    EXPECT_FALSE(w->Label3[4]->isVisible());
    EXPECT_EQ(a.righe(kRossi), 0);
    EXPECT_EQ(a.fr44(), q(""));
    // Once the archive is free the same store goes through.
    m.clear();
    w->cmdmemorizza->click();
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|').toStdString();
    EXPECT_EQ(a.righe(kRossi), 1);
    EXPECT_EQ(a.fr44(), q("1"));
}

TEST_F(SchermoLavoroAutonomo, ListaDiControlloSuPdf)
{
    QTemporaryDir cartella;
    // Read when the printer is created, so it must be set before the listing starts. The factory
    // is left at its default here, as this path is the one under test.
    qputenv("KV770_PDF", cartella.path().toUtf8());
    a.certificazione(q("001"), kCfd, kRossi);
    avvia();
    scegli(0, 1);
    w->cmdstlst_Click();
    // Removed before the first ASSERT, which may leave the test early; otherwise later tests would
    // inherit the variable.
    qunsetenv("KV770_PDF");
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Stampa - Lista di controllo quadro Lavoro autonomo .... Terminata\r\r")))
        << m.texts()[0];
    const QStringList file = QDir(cartella.path()).entryList(QDir::Files);
    ASSERT_EQ(file.size(), 1);
    EXPECT_TRUE(m.texts()[0].contains(file[0]));
    EXPECT_TRUE(w->List2->isVisible());
    EXPECT_EQ(w->List3->count(), 0);
}

} // namespace

namespace {

TEST_F(SchermoLavoroAutonomo, CasellaDiChiusuraEFinestraFissa)
{
    avvia();
    const Qt::WindowFlags f = finestra->windowFlags();
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    scegli(0, 1);
    apriCertificazione(0);
    scrivi(laut::Causale, "a");
    scrivi(laut::Anno, "2002");
    scrivi(laut::Addizionale, "10");
    // Cancel, and Yes with a warning answered No, keep the window and the
    // changes; No closes without storing.
    struct Passo {
        const char *nome;
        std::vector<Answer> risposte;
        bool aperta;
    };
    // The closing case stands last because the window is gone after it. The other two must leave
    // the page and its changes in place for the case that follows.
    const Passo passi[] = {{"annulla", {Answer::Cancel}, true},
                           {"si, avviso rifiutato", {Answer::Yes, Answer::No}, true},
                           {"no", {Answer::No}, false}};
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.nome);
        m.clear();
        for (Answer r : p.risposte)
            m.answer(r);
        // A real close, which reaches the window's consent check through the close event.
        finestra->close();
        ASSERT_FALSE(m.texts().isEmpty());
        EXPECT_EQ(m.texts()[0], kSalvare);
        // Each queued answer must have been used by exactly one question, neither more nor fewer.
        EXPECT_EQ(m.texts().size(), qsizetype(p.risposte.size()));
        EXPECT_EQ(finestra->isVisible(), p.aperta);
        if (p.aperta) {
            EXPECT_EQ(w->Text1(laut::Addizionale)->text().trimmed(), q("10"));
            EXPECT_EQ(w->stato.variato, 1);
        }
    }
    EXPECT_EQ(a.righe(kRossi), 0);
}

TEST_F(SchermoLavoroAutonomo, CancellazioneSuArchivioBloccato)
{
    a.certificazione(q("001"), kCfd, kRossi);
    a.db().execute(q("UPDATE FRONTESPIZIO SET FR_44 = '1'"));
    avvia();
    scegli(0, 1);
    ASSERT_EQ(w->List3->count(), 2);
    w->List3->seleziona(1);
    ASSERT_TRUE(w->Cmdcancella->isEnabled());
    ArchivioDiProva altra(a.percorso());
    altra.db().markAsOtherWorkstation();
    altra.db().execute(q("BEGIN IMMEDIATE"));
    // Confirms the deletion, so that the failure happens in the archive and not at the question.
    m.answer(Answer::Yes);
    w->Cmdcancella->click();
    altra.db().execute(q("ROLLBACK"));
    // The error shown, the screen and the archive as they were.
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_TRUE(m.texts()[1].startsWith(q("Si e' verificato l'errore n:"))) << m.texts()[1];
    EXPECT_FALSE(w->Label3[3]->isVisible());
    EXPECT_EQ(w->List3->count(), 2);
    EXPECT_EQ(a.righe(kRossi), 1);
    EXPECT_EQ(a.fr44(), q("1"));
    // Once the archive is free the same deletion goes through.
    m.clear();
    w->List3->seleziona(1);
    m.answer(Answer::Yes);
    w->Cmdcancella->click();
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[1], q("Cancellazione effettuata"));
    EXPECT_FALSE(w->Label3[3]->isVisible());
    EXPECT_EQ(a.righe(kRossi), 0);
    // Deleting the last certification sets FR_44 to 0, unlike an archive where nothing was ever
    // stored, which has it empty.
    EXPECT_EQ(a.fr44(), q("0"));
}

} // namespace

namespace {

// The count of the lines listed is painted while the check listing runs,
// and the last one, every line, is set and painted when it ends.
TEST_F(SchermoLavoroAutonomo, LaListaDiControlloDipingeLUltimoConteggio)
{
    a.certificazione(q("001"), kCfd, kRossi);
    avvia();
    w->creaStampante = [] { return std::unique_ptr<Printer>(std::make_unique<RecordingPrinter>()); };
    scegli(0, 1);
    const int righe = w->List2->count();
    ASSERT_GT(righe, 0);
    // Watches what the label actually paints, so it must exist before the listing. A text set but
    // not painted would pass the check on text() and fail the one on the last paint.
    test::TestiDipinti conteggio(w->Label3[2]);
    w->cmdstlst_Click();
    const QString ultimo = q("Percettori esaminati N.") + QString::number(righe);
    EXPECT_EQ(w->Label3[2]->text(), ultimo);
    ASSERT_FALSE(conteggio.testi.isEmpty());
    EXPECT_EQ(conteggio.testi.last(), ultimo);
    EXPECT_FALSE(w->Label3[2]->isVisible());
}

} // namespace
