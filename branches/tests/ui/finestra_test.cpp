// The window of KVBRANCH on the offscreen display: its two states, the
// exact lines of its lists and the merge run started from "Conferma".
#include "../archivioaccorpamento.h"
#include "branches/ui/finestrafiliali.h"
#include "testsupport/finestradiprova.h"

#include <QTimer>

using namespace kv;
using test::q;

namespace {

// The leading blank and the spelling count: the merge test compares the title of the closing
// message with this text character for character.
const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Acccorpamento filiali");
const QString CFA = QStringLiteral("RSSMRA70A01H501S");
const QString CFB = QStringLiteral("12345678903");
const QString CFC = QStringLiteral("BNCLRA80A41F205G");
const QString P1 = QStringLiteral("PRMPRC70A01H501A");

const QString kRiga1 = q("001 RSSMRA70A01H501S ALFA SPA");
// The fiscal code is padded to 16 characters before the blank that separates it from the name: 11
// digits, 5 blanks of padding and 1 separator make the 6 blanks here.
const QString kRiga2 = q("002 12345678903      BETA SRL");
const QString kRiga3 = q("003 BNCLRA80A41F205G BIANCHI LAURA");
// With neither FR_1 nor FR_2 given, the two separators still stand: one blank after the code and
// one between the two empty names. Trimming the line would break the comparison.
const QString kRiga4 = q("004 VRDGPP75C15L219H  ");

// Four companies, of which only 002 has a payee and a certification, so whatever the merge moves
// can be traced to that one row. The archive is filled before the window starts, because the tests
// expect List1 to be complete from their first line.
class FinestraAccorpamento : public test::FinestraDiProva<FinestraFiliali, test::ArchivioAccorpamento> {
protected:
    FinestraAccorpamento() : FinestraDiProva(kTitolo)
    {
        a.societa("001", CFA, "ALFA SPA");
        a.societa("002", CFB, "BETA SRL");
        // FR_3 is filled on purpose: with "F" in FR_14 the list line must take the name from FR_1
        // and FR_2, and "IGNORATA" must not appear in it.
        a.frontespizio("003", CFC, {{"FR_1", "BIANCHI"}, {"FR_2", "LAURA"}, {"FR_3", "IGNORATA"}, {"FR_14", "F"}});
        a.frontespizio("004", "VRDGPP75C15L219H", {{"FR_14", "M"}});
        a.percettore("002", P1);
        a.certificazioneDip("002", CFB, CFB, P1);
        avvia();
    }

    // Label2 and the lines of List1 are left out because they differ between the ways back to this
    // state: the company last chosen stays shown, and a merge shortens the list.
    void statoUno()
    {
        EXPECT_TRUE(w->List1->isEnabled());
        EXPECT_EQ(w->List2->count(), 0);
        EXPECT_TRUE(w->Conferma->isHidden());
        EXPECT_TRUE(w->cmdselprec->isHidden());
        EXPECT_EQ(w->Label4->text(), q("Doppio click del mouse per selezionare azienda accorpatrice"));
        // Two blanks after "nella".
        EXPECT_EQ(w->Label3->text(), q("Questo programma permette di far confluire le dichiarazioni di una o piu' aziende "
                                       "nella  dichiarazione dell'azienda accorpatrice selezionata"));
    }
    // Absorbing company line 0, then the lines of List2 selected.
    void scegli(std::initializer_list<int> righe)
    {
        // List2 is empty until a company is opened, so item(r) would be null without this call.
        // The indexes count List2, which leaves out the absorbing company: {0, 2} means 002 and
        // 004.
        apri(0);
        for (int r : righe)
            w->List2->item(r)->setSelected(true);
    }
};

TEST_F(FinestraAccorpamento, TwoStatesAndTheirExactLines)
{
    EXPECT_EQ(w->List1->righe(), (QStringList{kRiga1, kRiga2, kRiga3, kRiga4}));
    EXPECT_EQ(w->Label2[1]->text(), QString());
    statoUno();

    // A click shows the company; List2 stays empty.
    w->List1->seleziona(2);
    EXPECT_EQ(w->Label2[1]->text(), q(" 003 BNCLRA80A41F205G BIANCHI LAURA"));
    EXPECT_EQ(w->List2->count(), 0);

    // A double click with no line selected does nothing.
    w->List1->clearSelection();
    w->List1_DblClick();
    statoUno();

    apri(0);
    EXPECT_FALSE(w->List1->isEnabled());
    EXPECT_EQ(w->List1->rigaSelezionata(), kRiga1);
    EXPECT_EQ(w->List2->righe(), (QStringList{kRiga2, kRiga3, kRiga4}));
    EXPECT_TRUE(w->List2->selectedItems().isEmpty());
    EXPECT_FALSE(w->Conferma->isHidden());
    EXPECT_FALSE(w->cmdselprec->isHidden());
    EXPECT_EQ(w->Label4->text(), q("Evidenziare con un click del mouse le aziende che si intendono accorpare"));
    EXPECT_EQ(w->Label2[1]->text(), q(" 001 RSSMRA70A01H501S ALFA SPA"));

    // Back to the first state: nothing selected, the company last chosen
    // still shown.
    w->cmdselprec->click();
    statoUno();
    EXPECT_TRUE(w->List1->rigaSelezionata().isEmpty());
    EXPECT_EQ(w->Label2[1]->text(), q(" 001 RSSMRA70A01H501S ALFA SPA"));
    EXPECT_TRUE(m.texts().isEmpty());
}

TEST_F(FinestraAccorpamento, ConfermaWithoutCompaniesOrWithoutYesChangesNothing)
{
    const QStringList prima = test::fotografia(a.db(), test::tabelleArchivio());
    apri(0);
    w->Conferma->click();
    // The refusal leaves the second state as it was, so the user can still pick companies;
    // answering No below goes back to the first state instead.
    ASSERT_EQ(m.texts(), QStringList{q("Nessuna azienda da accorpare e' stata selezionata ")});
    EXPECT_EQ(w->List2->count(), 3);
    EXPECT_FALSE(w->Conferma->isHidden());

    m.clear();
    w->List2->item(0)->setSelected(true);
    // Set before the click, which returns only once the question has been answered.
    m.answer(Answer::No);
    w->Conferma->click();
    ASSERT_EQ(m.texts(), QStringList{q("Attenzione !!!\r\rSei sicuro della variazione ?")});
    statoUno();
    EXPECT_EQ(test::fotografia(a.db(), test::tabelleArchivio()), prima);
}

TEST_F(FinestraAccorpamento, MergeRunEndsInTheFirstStateAndRefusesTheCloseBox)
{
    scegli({0, 2});
    // A close request that arrives while the merge runs is refused; the
    // wait text and the progress show meanwhile.
    bool tentata = false, chiusa = true;
    QString attesa, avanzamento;
    // The click runs the whole merge before it returns, so this zero timer can fire only if events
    // are processed inside it. The starting values of the flags are the opposite of those
    // expected, so a timer that never fired fails the checks.
    QTimer::singleShot(0, w, [&] {
        tentata = true;
        attesa = w->Label3->text();
        avanzamento = finestra->pannello(2);
        chiusa = finestra->close();
    });
    w->Conferma->click();
    EXPECT_TRUE(tentata);
    EXPECT_FALSE(chiusa);
    EXPECT_EQ(attesa, q("Attendere prego......Elaborazione in corso"));
    EXPECT_EQ(avanzamento, q("Accorpamento azienda 002 (1 di 2): percettori"));
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_FALSE(w->inCorso());

    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[1].text, GestioneAccorpamento::messaggioFine(kRiga1));
    EXPECT_EQ(m.shown()[1].title, kTitolo);
    statoUno();
    EXPECT_EQ(w->List1->righe(), (QStringList{kRiga1, kRiga3}));
    EXPECT_TRUE(w->List1->rigaSelezionata().isEmpty());
    // The certification of 002 now carries both keys of the absorbing company, CODAZI 001 and its
    // fiscal code. 001 had none of its own, hence one row here and "1" in FR_43.
    EXPECT_EQ(a.conta("QUADROLDIP1", "CODAZI = '001' AND CFD = ?", {CFA}), 1);
    EXPECT_EQ(a.fr("001", CFA, "FR_43"), q("1"));
    EXPECT_EQ(finestra->pannello(2), QString());
    // The window is closed normally once the run is over.
    EXPECT_TRUE(w->chiusuraConsentita());
}

TEST_F(FinestraAccorpamento, FailedMergeShowsWhereItStoppedAndReturnsToTheFirstState)
{
    // 002 comes before 004, so its rows have already been moved when this delete fails. ABORT
    // undoes only the failing statement, so the unchanged snapshot at the end shows that the merge
    // rolled back the work on 002 too.
    a.db().execute(QStringLiteral("CREATE TRIGGER rifiuta BEFORE DELETE ON FRONTESPIZIO "
                                  "WHEN OLD.CODAZI = '004' BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END"));
    const QStringList prima = test::fotografia(a.db(), test::tabelleArchivio());
    scegli({0, 2});
    w->Conferma->click();
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_TRUE(m.shown()[1].text.endsWith(q("Accorpamento non eseguito: azienda 004, fase frontespizio. "
                                             "L'archivio non e' stato modificato")))
        << m.shown()[1].text;
    EXPECT_EQ(m.shown()[1].icon, Icon::Critical);
    statoUno();
    EXPECT_EQ(w->List1->righe(), (QStringList{kRiga1, kRiga2, kRiga3, kRiga4}));
    EXPECT_EQ(test::fotografia(a.db(), test::tabelleArchivio()), prima);
}

} // namespace
