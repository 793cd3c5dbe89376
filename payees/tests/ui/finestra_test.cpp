// The window of KVPAYEES on the offscreen display: the main paths as a user
// walks them.
#include "payees/tests/archiviopercettori.h"
#include "payees/ui/finestrapercettori.h"
#include "shared/numbers.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"
#include "testsupport/testidipinti.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Gestione percettori lavoro dipendente");
const QString kSalvare = QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?");
const QString kCfd = q("RSSMRA70A01H501S");
const QString kMorto = q("RSSMRA40A01H501K");
const QString kErede = q("BNCLGU60B02F205D");
const QString kNuovo = q("GLLNNA80A41F205G");

class SchermoPercettori : public test::FinestraDiProva<FinestraPercettori, test::ArchivioPercettori> {
protected:
    SchermoPercettori() : FinestraDiProva(kTitolo)
    {
        a.frontespizio(q("001"), kCfd, {{"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")}});
        a.sostituto(q("010"), q("01234567890"), q("001"), {{"ASOST_1", q("BETA SRL")}});
        a.percettore(q("001"), kMorto, q("X"), q("ROSSI"), q("MARIO"),
                     QString(), {{"PERC_3", q("M")}, {"PERC_4", q("19400101")}, {"PERC_5", q("ROMA")}, {"PERC_6", q("RM")}});
        a.percettore(q("001"), kErede, q("E"), q("BIANCHI"), q("LUIGI"), kMorto,
                     {{"PERC_3", q("M")}, {"PERC_4", q("19600202")}, {"PERC_5", q("MILANO")}, {"PERC_6", q("MI")}});
        a.certificazione(q("001"), kCfd, kCfd, kMorto);
        a.certificazione(q("001"), kCfd, kCfd, kErede, kMorto);
    }

    // Opens the declarant's own company.
    void apriAzienda(int riga = 0)
    {
        avvia();
        apri(riga);
    }
    void doppioClic(int riga)
    {
        w->List2->seleziona(riga);
        w->List2_DblClick();
    }
    void clic(int riga)
    {
        w->List2->seleziona(riga);
        w->List2_Click();
    }
};

// A payee another workstation deletes while its page is open: "Memorizza"
// says so and that nothing was stored, the list is built again without it
// and shown, and leaving asks nothing more about it.
TEST_F(SchermoPercettori, PercettoreCancellatoAltroveMentreEAperto)
{
    apriAzienda();
    const int riga = GestionePercettori::rigaDelCodice(w->List2->righe(), kErede);
    ASSERT_GE(riga, 0);
    doppioClic(riga);
    ASSERT_EQ(w->CFPCORR, kErede);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    QTest::keyClicks(w->Text1(perc::Cognome), "X");
    ASSERT_EQ(w->stato.variato, 1);
    {
        auto altra = db::Database::open(a.percorso());
        db::Transaction t(*altra);
        for (int n = 1; n <= 4; ++n)
            altra->execute(QStringLiteral("DELETE FROM QUADROLDIP%1 WHERE CFP = ?").arg(n), {kErede});
        altra->execute(q("DELETE FROM PERCETTORI WHERE CFP = ?"), {kErede});
        t.commit();
    }
    m.clear();
    w->cmdmemorizza_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra "
                                       "postazione.\r\rI dati non sono stati memorizzati. Le liste sono state "
                                       "aggiornate: scegliere di nuovo il percettore dall'elenco.")});
    EXPECT_FALSE(a.esiste(q("001"), kErede));
    EXPECT_FALSE(w->Frmmoduli->isVisible());
    EXPECT_TRUE(w->FrmSelezione[1]->isVisible());
    EXPECT_LT(GestionePercettori::rigaDelCodice(w->List2->righe(), kErede), 0) << "the list is the archive's";
    EXPECT_EQ(w->stato.variato, 0);
    // Leaving the window asks nothing more.
    m.clear();
    w->cmduscita_Click(0);
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|').toStdString();
}

TEST_F(SchermoPercettori, AvvioEScelta)
{
    avvia();
    ASSERT_EQ(w->List1->count(), 3);
    EXPECT_TRUE(w->FrmSelezione[0]->isVisible());
    EXPECT_FALSE(w->Frmtestata->isVisible());
    // A double click on the "Presentata dalla ditta" line opens the company above.
    apri(2);
    EXPECT_TRUE(w->FrmSelezione[1]->isVisible());
    EXPECT_EQ(w->LabCOGNODENsost->text(), q(" BETA SRL"));
    EXPECT_EQ(w->LabCOGNODEN->text(), q(" ROSSI MARIO"));
    EXPECT_EQ(w->CFSCORR, q("01234567890     "));
    EXPECT_EQ(w->CFDCORR, kCfd);
    EXPECT_EQ(w->List2->righe(), QStringList{GestionePercettori::kRigaInserimento});
    w->CmdListAziSost_Click();
    EXPECT_TRUE(w->FrmSelezione[0]->isVisible());
    EXPECT_EQ(w->LabCOGNODEN->text(), QString());
    apri(0);
    EXPECT_EQ(w->List2->count(), 4);
    EXPECT_EQ(w->LabAZIsost->text(), q(" 001"));
}

TEST_F(SchermoPercettori, InserireMemorizzareENavigare)
{
    apriAzienda();
    doppioClic(0);
    ASSERT_TRUE(w->Frminserimento->isVisible());
    EXPECT_EQ(w->TEXTAZI->text(), q("001"));
    QTest::keyClicks(w->TEXTCF, "gllnna80a41f205g");
    QTest::keyClicks(w->TextCOGNO, "gialli");
    QTest::keyClicks(w->TextNOME, "anna");
    w->CmdInserimento_Click(0);
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->Text1(perc::Cognome)->text(), q("GIALLI"));
    EXPECT_FALSE(w->cmdpercsuc->isEnabled());
    EXPECT_FALSE(a.esiste(q("001"), kNuovo));

    QTest::keyClicks(w->Text1(perc::Sesso), "f");
    w->Text1(perc::DataNascita)->setCursorPosition(0);
    QTest::keyClicks(w->Text1(perc::DataNascita), "01011980");
    QTest::keyClicks(w->Text1(perc::ComuneNascita), "milano");
    QTest::keyClicks(w->Text1(perc::ProvNascita), "mi");
    QTest::keyClicks(w->Text1(perc::Tipo), "x");
    EXPECT_EQ(w->Text1(perc::Tipo)->text(), q("X"));
    QTest::keyClicks(w->Text1(perc::Tipo), "q");
    EXPECT_EQ(w->Text1(perc::Tipo)->text(), QString()) << "a key outside the set leaves the box empty";
    QTest::keyClicks(w->Text1(perc::Tipo), "d");
    EXPECT_EQ(w->stato.variato, 1);
    w->cmdmemorizza_Click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_TRUE(a.esiste(q("001"), kNuovo));
    EXPECT_EQ(a.campo(q("001"), kNuovo, "PERC_4").toText(), q("19800101"));
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_TRUE(w->cmdpercsuc->isEnabled());
    EXPECT_EQ(w->List2->count(), 5) << "the list is rebuilt after the first store";
    EXPECT_EQ(w->List2->rigaSelezionata().mid(4, 16), kNuovo);

    // Next: the deceased (after GIALLI in code order), then its heir.
    w->cmdpercsuc_Click();
    EXPECT_EQ(w->CFPCORR, kMorto);
    EXPECT_EQ(w->Text1(perc::Cognome)->text(), q("ROSSI"));
    w->cmdpercsuc_Click();
    EXPECT_EQ(w->CFPCORR, kErede);
    w->cmdpercsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Ultimo percettore per l'azienda 001 ROSSI MARIO")});
    EXPECT_EQ(w->CFPCORR, kErede);
    m.clear();
    w->cmdpercprec_Click();
    w->cmdpercprec_Click();
    w->cmdpercprec_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Primo percettore per l'azienda 001 ROSSI MARIO")});
    EXPECT_EQ(w->CFPCORR, kNuovo);

    // The payee reached is gone from the archive: the page stays.
    m.clear();
    {
        // Deleted elsewhere as KVPAYEES deletes: with its certifications and heirs.
        db::Transaction t(a.db());
        for (int n = 1; n <= 4; ++n)
            a.db().execute(QStringLiteral("DELETE FROM QUADROLDIP%1 WHERE CFP IN (?, ?)").arg(n), {kMorto, kErede});
        a.db().execute(q("DELETE FROM PERCETTORI WHERE CFP IN (?, ?)"), {kMorto, kErede});
        t.commit();
    }
    w->cmdpercsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessun percettore trovato ")});
    EXPECT_EQ(w->CFPCORR, kNuovo);
}

TEST_F(SchermoPercettori, SiAlSalvataggioConMemorizzazioneRifiutataRestaSullaPagina)
{
    apriAzienda();
    doppioClic(1);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    w->Text1(perc::Cognome)->clear();
    QTest::keyClick(w->Text1(perc::Cognome), Qt::Key_Backspace);
    EXPECT_EQ(w->stato.variato, 1);
    m.answer(Answer::Yes);
    w->cmdselprec_Click(0);
    EXPECT_EQ(m.texts(), (QStringList{kSalvare, q("Inserire cognome")}));
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_TRUE(w->Text1(perc::Cognome)->isMarkedInvalid());
    EXPECT_EQ(w->stato.variato, 1);
    EXPECT_EQ(a.campo(q("001"), kMorto, "PERC_1").toText(), q("ROSSI"));
    // No drops the changes and goes back to the list.
    m.clear();
    m.answer(Answer::No);
    w->cmdselprec_Click(0);
    EXPECT_TRUE(w->FrmSelezione[1]->isVisible());
    EXPECT_EQ(a.campo(q("001"), kMorto, "PERC_1").toText(), q("ROSSI"));
}

TEST_F(SchermoPercettori, DataErrataLasciandoLaCasella)
{
    apriAzienda();
    doppioClic(1);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    if (!fuocoA(w->Text1(perc::DataNascita)))
        GTEST_SKIP() << "the display gives no focus";
    w->Text1(perc::DataNascita)->setText(q("31/02/1970"));
    // Leaving it for the "next" button: the message, the box marked and
    // focused again, the payee still the same.
    w->cmdpercsuc->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.texts(), QStringList{q("Data di nascita errata")});
    EXPECT_TRUE(w->Text1(perc::DataNascita)->isMarkedInvalid());
    EXPECT_TRUE(w->Text1(perc::DataNascita)->hasFocus());
    EXPECT_EQ(w->CFPCORR, kMorto);
    // A right date is left without a word.
    m.clear();
    w->Text1(perc::DataNascita)->setText(q("01/01/1940"));
    w->Text1(perc::ComuneNascita)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|');
}

TEST_F(SchermoPercettori, CambioCodiceECancellazione)
{
    apriAzienda();
    // The heir's continuation line: the change takes the heir above it.
    clic(3);
    EXPECT_TRUE(w->CmdCambia->isEnabled());
    w->CmdCambia_Click();
    ASSERT_TRUE(w->FrameCambiaCf->isVisible());
    EXPECT_EQ(w->CFPCORR, kErede);
    EXPECT_FALSE(w->List2->isEnabled());
    w->CmdAnnullaCF_Click();
    EXPECT_TRUE(w->List2->isEnabled());

    clic(1);
    w->CmdCambia_Click();
    EXPECT_EQ(w->FrameCambiaCf->vecchio->text(), kMorto);
    QTest::keyClicks(w->FrameCambiaCf->Text2, "12345678903");
    w->CmdConfermaCF_Click();
    ASSERT_EQ(m.texts().size(), 2) << m.texts().join('|');
    EXPECT_TRUE(m.texts()[1].startsWith(q("Per il percettore 001 RSSMRA40A01H501K ROSSI MARIO")));
    EXPECT_FALSE(w->FrameCambiaCf->isVisible());
    EXPECT_TRUE(a.esiste(q("001"), q("12345678903")));
    EXPECT_EQ(a.campo(q("001"), kErede, "PERC_13").toText(), q("12345678903     "));
    EXPECT_EQ(w->List2->righe().value(1), q("001 12345678903      ROSSI MARIO"));

    // Deleting the deceased takes its heir and every certification.
    m.clear();
    clic(1);
    w->Cmdcancella_Click();
    ASSERT_EQ(m.texts().size(), 2) << m.texts().join('|');
    EXPECT_EQ(m.texts()[1], q("Cancellazione effettuata"));
    EXPECT_FALSE(a.esiste(q("001"), q("12345678903")));
    EXPECT_FALSE(a.esiste(q("001"), kErede));
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLDIP1")), 0);
    EXPECT_EQ(w->List2->currentRow(), 0);
    EXPECT_FALSE(w->Cmdcancella->isEnabled());
    // Choosing the heir's row left in the list finds no payee.
    m.clear();
    doppioClic(1);
    EXPECT_FALSE(w->Frmmoduli->isVisible());
}

TEST_F(SchermoPercettori, ListeDiCodiciDellaPagina)
{
    a.aggiungi(QStringLiteral("TABMIN_SD"), {{"cod_tmsd", q("7")}, {"descR_tmsd", QString(38, 'A') + q("BBB")}});
    apriAzienda();
    doppioClic(2);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    w->CMDAPRILIST_Click(2);
    ASSERT_TRUE(w->framecodif->isVisible());
    EXPECT_EQ(w->framecodif->ListTabmin->count(), 2);
    w->framecodif->scegli(1);
    EXPECT_EQ(w->Text1(perc::Categoria)->text(), q("7"));
    EXPECT_EQ(w->stato.variato, 1);
    // The deceased list for an heir, with the code from characters 5 to 20.
    w->Text1(perc::CfDeceduto)->clear();
    w->CMDAPRILIST_Click(4);
    ASSERT_TRUE(w->framecodif->isVisible());
    w->framecodif->scegli(0);
    EXPECT_EQ(w->Text1(perc::CfDeceduto)->text(), kMorto);
    // Not for another type.
    w->Text1(perc::Tipo)->setText(q("D"));
    w->CMDAPRILIST_Click(4);
    EXPECT_FALSE(w->framecodif->isVisible());
    EXPECT_EQ(m.texts(), QStringList{q("Lista percettori defunti solo con 'Tipo percettore = E Erede'")});
    // A municipality writes its last four characters.
    w->CMDAPRILIST_Click(5);
    const int roma = int(w->framecodif->ListTabmin->righe().indexOf(q("ROMA RM H501")));
    ASSERT_GE(roma, 0);
    w->framecodif->scegli(roma);
    EXPECT_EQ(w->Text1(perc::CodiceComune)->text(), q("H501"));
    // Stored: the category and the municipality code as chosen.
    w->Text1(perc::Tipo)->setText(q("E"));
    w->cmdmemorizza_Click();
    EXPECT_EQ(a.campo(q("001"), kErede, "PERC_7").toText(), q("7"));
    EXPECT_EQ(a.campo(q("001"), kErede, "PERC_10").toText(), q("H501"));
}

// The two lists only help the typing: a category and a municipality code
// the tables do not hold are stored as typed.
TEST_F(SchermoPercettori, CodiciDigitatiFuoriListaMemorizzati)
{
    apriAzienda();
    doppioClic(2);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    w->Text1(perc::Categoria)->setText(q("ZZ"));
    w->Text1(perc::CodiceComune)->setText(q("Z999"));
    w->cmdmemorizza_Click();
    EXPECT_TRUE(m.texts().isEmpty()) << qPrintable(m.texts().join(q("\n")));
    EXPECT_EQ(a.campo(q("001"), kErede, "PERC_7").toText(), q("ZZ"));
    EXPECT_EQ(a.campo(q("001"), kErede, "PERC_10").toText(), q("Z999"));
}

TEST_F(SchermoPercettori, UnAltraAziendaChiudeIRiquadri)
{
    apriAzienda();
    clic(1);
    w->CmdCambia_Click();
    ASSERT_TRUE(w->FrameCambiaCf->isVisible());
    ASSERT_FALSE(w->List2->isEnabled());
    w->CmdListAziSost_Click();
    apri(1);
    EXPECT_FALSE(w->FrameCambiaCf->isVisible());
    EXPECT_TRUE(w->List2->isEnabled());
    EXPECT_TRUE(w->Option1[0]->isEnabled());
    EXPECT_TRUE(w->Option1[0]->isChecked());
    doppioClic(0);
    ASSERT_TRUE(w->Frminserimento->isVisible());
    EXPECT_EQ(w->TEXTAZI->text(), q("010"));
    w->CmdListAziSost_Click();
    apri(0);
    EXPECT_FALSE(w->Frminserimento->isVisible());
    EXPECT_EQ(w->List2->count(), 4);
}

TEST_F(SchermoPercettori, ChiusuraChiedeSeCiSonoVariazioni)
{
    apriAzienda();
    doppioClic(1);
    QTest::keyClicks(w->Text1(perc::ComuneNascita), "X");
    m.answer(Answer::Cancel);
    EXPECT_FALSE(w->chiusuraConsentita());
    EXPECT_EQ(m.texts(), QStringList{kSalvare});
    m.answer(Answer::No);
    EXPECT_TRUE(w->chiusuraConsentita());
}

} // namespace

namespace {

// A line reached with the arrow keys is chosen as a clicked one: the
// insertion frame closes and the buttons follow the line.
TEST_F(SchermoPercettori, LeFrecceScelgonoLaRigaComeUnClic)
{
    apriAzienda();
    ASSERT_GE(w->List2->count(), 2);
    doppioClic(0);
    ASSERT_TRUE(w->Frminserimento->isVisible());
    ASSERT_TRUE(fuocoA(w->List2));
    QTest::keyClick(w->List2, Qt::Key_Down);
    EXPECT_EQ(w->List2->currentRow(), 1);
    EXPECT_FALSE(w->Frminserimento->isVisible());
    EXPECT_TRUE(w->Cmdcancella->isEnabled());
    EXPECT_TRUE(w->CmdCambia->isEnabled());
    QTest::keyClick(w->List2, Qt::Key_Up);
    EXPECT_EQ(w->List2->currentRow(), 0);
    EXPECT_FALSE(w->Cmdcancella->isEnabled());
    EXPECT_FALSE(w->CmdCambia->isEnabled());
}

} // namespace

namespace {

// The counts of the payee list are painted while it fills, and the last
// one is set and painted when the list is made, as on the screen it was
// asked from.
TEST_F(SchermoPercettori, LaListaDipingeLUltimoConteggio)
{
    a.percettore(q("001"), kNuovo, q("X"), q("VERDI"), q("ANNA"));
    avvia();
    test::TestiDipinti attesa(w->Label2[17]);
    apri(0);
    ASSERT_TRUE(w->FrmSelezione[1]->isVisible());
    // The heir is listed under the deceased, not counted.
    const QString ultimo = q("Attendere prego....creazione lista percettori in corso (N.2)");
    EXPECT_EQ(w->Label2[17]->text(), ultimo);
    ASSERT_FALSE(attesa.testi.isEmpty());
    EXPECT_EQ(attesa.testi.last(), ultimo);

    test::TestiDipinti esaminati(w->Label2[20]);
    test::TestiDipinti riga(w->Label2[8]);
    w->LISTAPERCETTORI();
    EXPECT_EQ(w->Label2[20]->text(), q("Percettori esaminati N.2"));
    ASSERT_FALSE(esaminati.testi.isEmpty());
    EXPECT_EQ(esaminati.testi.last(), q("Percettori esaminati N.2"));
    EXPECT_FALSE(riga.testi.isEmpty()) << "the wait line shown for the list is painted";
    EXPECT_FALSE(w->Label2[20]->isVisible());
    // The insertion line, the deceased, the heir and the line naming whose
    // heir, the new payee.
    EXPECT_EQ(w->List2->count(), 5);
}

} // namespace
