// The window of KVFEEPAY on the offscreen display: the main paths as a user
// walks them.
#include "feepayees/ui/finestraparcelle.h"
#include "payees/tests/archiviopercettori.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"
#include "testsupport/testidipinti.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Gestione percettori lavoro autonomo");
const QString kSalvare = QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?");
// The two codes and their names sort in opposite orders: kA comes first by fiscal code but its
// name ZETA comes last, so a test can tell which order the list is using.
const QString kA = q("BNCLGU60B02F205D");
const QString kB = q("GLLNNA80A41F205G");

// Seeds the archive in the constructor, so the rows are already there when a test calls avvia()
// and the window reads its list.
class SchermoParcelle : public test::FinestraDiProva<FinestraParcelle, test::ArchivioPercettori> {
protected:
    SchermoParcelle() : FinestraDiProva(kTitolo)
    {
        a.frontespizio(q("001"), q("RSSMRA70A01H501S"), {{"FR_44", q("5")}});
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", kA}, {"APARC_1", q("ZETA")}, {"APARC_2", q("")},
                                                    {"APARC_4", q("00000000")}, {"APARC_9", q("00")},
                                                    {"APARC_14", q("000")}});
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", kB}, {"APARC_1", q("ALFA SRL")}, {"APARC_2", q("")},
                                                    {"APARC_4", q("00000000")}, {"APARC_9", q("00")},
                                                    {"APARC_14", q("000")}});
        // Only kA has a fee; the test that changes and deletes a payee follows this one row to the
        // new code and then to its removal.
        a.parcella(q("001"), q("RSSMRA70A01H501S"), q("RSSMRA70A01H501S"), kA);
    }
    // Reads the column from the archive rather than from the window, so a check proves what was
    // stored and not what a box shows.
    QString campo(const QString &cfp, const char *nome)
    {
        return a.campo(QStringLiteral("PERCPARCELLE"), QLatin1String(nome), q("CFP = ?"), {cfp}).toText();
    }
    // Selecting a row in code emits no itemClicked, so the handler is called by hand as a mouse
    // click would do.
    void clic(int riga)
    {
        w->List1->seleziona(riga);
        w->List1_Click();
    }
};

TEST_F(SchermoParcelle, InserireMemorizzareRiaprireENavigare)
{
    avvia();
    // The insertion line at row 0 plus the two seeded payees.
    ASSERT_EQ(w->List1->count(), 3);
    apri(0);
    ASSERT_TRUE(w->FrmInserimento->isVisible());
    // The frame says how a foreign payee is entered, whole and inside it.
    auto *estero = w->FrmInserimento->findChild<QLabel *>(q("LabEstero"));
    ASSERT_NE(estero, nullptr);
    EXPECT_TRUE(estero->isVisible());
    EXPECT_EQ(estero->text(), kParcellaEstera);
    EXPECT_TRUE(w->FrmInserimento->contentsRect().contains(estero->geometry()));
    // The wrapped text needs no more height than the label has, so its last line is not cut off.
    EXPECT_LE(estero->heightForWidth(estero->width()), estero->height());
    QTest::keyClicks(w->TEXTCF, "12345678903");
    QTest::keyClicks(w->TextCOGNO, "beta spa");
    w->CmdInserimento_Click(0);
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->LabCOGNODEN->text(), q("BETA SPA "));
    // The new payee is not stored yet; the move buttons come back with the first successful save,
    // checked below.
    EXPECT_FALSE(w->cmdparcsuc->isEnabled());
    QTest::keyClicks(w->Text1(aparc::Regione), "5");
    QTest::keyClicks(w->Text1(aparc::Sesso), "m");
    w->cmdmemorizza_Click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(campo(q("12345678903"), "APARC_9"), q("05"));
    EXPECT_EQ(campo(q("12345678903"), "APARC_3"), QString()) << "a company has no sex";
    EXPECT_EQ(campo(q("12345678903"), "APARC_4"), q("00000000"));
    // After the save the page is read again from the archive, so it shows the stored forms: region
    // 5 becomes 05 and the eleven digits are padded to sixteen characters.
    EXPECT_EQ(w->Text1(aparc::Regione)->text(), q("05"));
    EXPECT_EQ(w->Text1(0)->text(), q("12345678903     "));
    EXPECT_TRUE(w->cmdparcsuc->isEnabled());

    // Back to the list, sorted by name; "successiva" follows fiscal codes.
    w->cmdselprec_Click();
    EXPECT_TRUE(w->FrmSelezione->isVisible());
    EXPECT_EQ(w->List1->count(), 4);
    // setChecked() does not emit clicked, the signal the window listens to, so the handler is
    // called explicitly.
    w->Option1[1]->setChecked(true);
    w->Option1_Click(1);
    EXPECT_EQ(w->List1->riga(1).left(16), kB) << "ALFA SRL first by name";
    apri(1);
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->CFPCORR, kB);
    // By code the order is 12345678903, kA, kB. From kB there is nothing further on; two steps
    // back reach the new company and the third reports the first payee.
    w->cmdparcsuc_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Ultima Anagrafica")}) << "GLL... is the last fiscal code";
    m.clear();
    w->cmdparcprec_Click();
    EXPECT_EQ(w->CFPCORR, kA);
    w->cmdparcprec_Click();
    EXPECT_EQ(w->CFPCORR, q("12345678903     "));
    w->cmdparcprec_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Prima Anagrafica")});
}

// Answering Yes runs the save inside the move. When the save is refused the move must stop too:
// same page, same current code, archive untouched.
TEST_F(SchermoParcelle, SiConMemorizzazioneRifiutataRestaSullaPagina)
{
    avvia();
    apri(2); // kB, after kA in code order
    ASSERT_TRUE(w->Frmmoduli->isVisible());
    QTest::keyClicks(w->Text1(aparc::Stato), "999");
    // The answer has to be ready before the click, because the question is asked while the handler
    // runs.
    m.answer(Answer::Yes);
    w->cmdparcprec_Click();
    EXPECT_EQ(m.texts(), (QStringList{kSalvare, q("Inserire una codice stato estero valido")}));
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->CFPCORR, kB);
    EXPECT_TRUE(w->Text1(aparc::Stato)->isMarkedInvalid());
    EXPECT_EQ(campo(kB, "APARC_14"), q("000"));
    // The state list picks its code from the end of the line.
    w->CMDAPRILIST_Click(3);
    ASSERT_TRUE(w->framecodif->isVisible());
    // A line of the list is the name padded to forty columns, a blank and the three-digit code.
    // indexOf() gives -1 when no line matches, hence the check that follows.
    const int francia = int(w->framecodif->ListTabmin->righe().indexOf(q("FRANCIA").leftJustified(40) + q(" 029")));
    ASSERT_GE(francia, 0);
    w->framecodif->scegli(francia);
    EXPECT_EQ(w->Text1(aparc::Stato)->text(), q("029"));
    w->cmdmemorizza_Click();
    EXPECT_EQ(campo(kB, "APARC_14"), q("029"));
}

TEST_F(SchermoParcelle, CambioCodiceECancellazione)
{
    avvia();
    // In code order row 1 is kA, the payee with the fee.
    clic(1);
    EXPECT_TRUE(w->CmdCambia->isEnabled());
    w->CmdCambia_Click();
    ASSERT_TRUE(w->FrameCambiaCf->isVisible());
    EXPECT_FALSE(w->List1->isEnabled());
    QTest::keyClicks(w->FrameCambiaCf->Text2, "12345678903");
    w->CmdConfermaCF_Click();
    // One text is the request for confirmation, the other the outcome.
    ASSERT_EQ(m.texts().size(), 2) << m.texts().join('|');
    EXPECT_TRUE(m.texts()[1].startsWith(q("Per il percettore BNCLGU60B02F205D ZETA")));
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT"), q("CFP = '12345678903'")), 1);
    EXPECT_FALSE(w->FrameCambiaCf->isVisible());
    EXPECT_TRUE(w->List1->isEnabled());
    // Digits sort before letters, so the renamed payee is still ahead of kB at row 1.
    EXPECT_EQ(w->List1->riga(1).left(16), q("12345678903     "));

    m.clear();
    clic(1);
    w->Cmdcancella_Click();
    ASSERT_EQ(m.texts().size(), 2) << m.texts().join('|');
    EXPECT_EQ(m.texts()[1], q("Cancellazione effettuata"));
    // The fee goes with its payee, and FR_44 on the front page drops from the seeded 5 to 0.
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT")), 0);
    EXPECT_EQ(a.campo(QStringLiteral("FRONTESPIZIO"), q("FR_44"), q("CODAZI = '001'")).toText(), q("0"));
    EXPECT_EQ(w->List1->count(), 2);
}

TEST_F(SchermoParcelle, ChiusuraChiedeSeCiSonoVariazioni)
{
    avvia();
    EXPECT_TRUE(w->chiusuraConsentita()) << "the list never asks";
    apri(1);
    QTest::keyClicks(w->Text1(aparc::Indirizzo), "X");
    // Cancel keeps the window open and the change pending, so the second call asks again; No gives
    // the change up and lets the window close.
    m.answer(Answer::Cancel);
    EXPECT_FALSE(w->chiusuraConsentita());
    m.answer(Answer::No);
    EXPECT_TRUE(w->chiusuraConsentita());
    EXPECT_EQ(m.texts(), (QStringList{kSalvare, kSalvare}));
}

} // namespace

namespace {

// A line reached with the arrow keys is chosen as a clicked one: the
// insertion frame closes and the buttons follow the line.
TEST_F(SchermoParcelle, LeFrecceScelgonoLaRigaComeUnClic)
{
    avvia();
    ASSERT_GE(w->List1->count(), 2);
    apri(0);
    ASSERT_TRUE(w->FrmInserimento->isVisible());
    // Without the focus on the list the window ignores changes of the current row, and the arrow
    // keys would prove nothing.
    ASSERT_TRUE(fuocoA(w->List1));
    QTest::keyClick(w->List1, Qt::Key_Down);
    EXPECT_EQ(w->List1->currentRow(), 1);
    EXPECT_FALSE(w->FrmInserimento->isVisible());
    EXPECT_TRUE(w->Cmdcancella->isEnabled());
    EXPECT_TRUE(w->CmdCambia->isEnabled());
    QTest::keyClick(w->List1, Qt::Key_Up);
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_FALSE(w->Cmdcancella->isEnabled());
    EXPECT_FALSE(w->CmdCambia->isEnabled());
}

} // namespace

namespace {

// The count of the payees read is painted while the list refills, and the
// last one is set and painted when it is made.
TEST_F(SchermoParcelle, IlRiordinoDipingeLUltimoConteggio)
{
    avvia();
    // Attached before the reorder, so that it records the texts painted during the refill.
    test::TestiDipinti conteggio(w->Label2_8);
    w->Option1[1]->setChecked(true);
    w->Option1_Click(1);
    EXPECT_EQ(w->Label2_8->text(), q("Percettori esaminati N.2"));
    ASSERT_FALSE(conteggio.testi.isEmpty());
    // Two payees are read well within the interval between paints, so this holds only thanks to
    // the closing repaint. The insertion line is not counted.
    EXPECT_EQ(conteggio.testi.last(), q("Percettori esaminati N.2"));
    EXPECT_FALSE(w->Label2_8->isVisible());
    EXPECT_EQ(w->List1->riga(1).left(16), kB);
}

} // namespace
