// The window of KVPRTFRM on the offscreen display: start-up with a missing
// page image, the two modes, the lists, a run of each mode on a recording
// printer and the close after a printer failure.
#include "../archiviostampa.h"
#include "printing/disegnomoduli.h"
#include "printing/etichette.h"
#include "printing/ui/finestrastampa.h"
#include "testsupport/finestradiprova.h"

#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QTemporaryDir>

using namespace kv;
using namespace kv::test;

namespace {

class Finestra : public FinestraDiProva<FinestraStampa, ArchivioStampa> {
protected:
    Finestra() : FinestraDiProva(kPrefissoDidascalia + QStringLiteral("Stampa modello 770/2003 semplificato (modulo laser)"))
    {
        a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
        a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
        a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1);
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 2);
        // Every page image but the second cover page.
        const LarghezzaCampo larghezza = larghezzaDaArchivio(a.db());
        for (const Modulo &m : moduli())
            if (m.file != q("front203.bmp"))
                disegnaModulo(m, caselle(m, larghezza, etichettaVoce)).save(QDir(moduli770.path()).filePath(m.file), "BMP");
        contesto.percorsi.PercorsoModuli = moduli770.path();
    }
    void avviaConStampante()
    {
        avvia();
        auto p = std::make_unique<RecordingPrinter>(q("Laser ufficio"));
        stampante = p.get();
        w->usaStampante(std::move(p));
    }
    QStringList righe(QListWidget *l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    void doppioClic(QListWidget *l, int riga, void (FinestraStampa::*gestore)())
    {
        l->setCurrentRow(riga);
        // Called through a local pointer, not as (w->*gestore)(): GCC 12 with
        // the address and dynamic-type sanitizers together checks a stack
        // address instead of this fixture when a member pointer is called on
        // a member of a polymorphic class, and reports a fault that is not.
        FinestraStampa *finestraStampa = w;
        (finestraStampa->*gestore)();
    }
    QTemporaryDir moduli770;
    RecordingPrinter *stampante = nullptr;
};

TEST_F(Finestra, AvvioConUnaImmagineMancante)
{
    avviaConStampante();
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.startsWith(q("Errore N.53\r")));
    EXPECT_TRUE(m.shown()[0].text.contains(q("front203.bmp")));
    EXPECT_TRUE(w->FrameSelezione->isVisible());
    EXPECT_FALSE(w->FrameTutti->isVisible());
    EXPECT_EQ(righe(w->List1).size(), 2);
    EXPECT_EQ(righe(w->List3).size(), 2);
    EXPECT_EQ(finestra->windowTitle(),
              q(" Gestione Modello 770/2003 (Semplificato) - Stampa modello 770/2003 semplificato (modulo laser)"));
}

TEST_F(Finestra, TutteLeDichiarazioniStampaEFinisce)
{
    avviaConStampante();
    m.clear();
    w->Option2_Click(0);
    EXPECT_TRUE(w->FrameTutti->isVisible());
    EXPECT_EQ(w->Label6->text(), q("LASER UFFICIO (Stampante locale)"));
    doppioClic(w->List1, 0, &FinestraStampa::List1_DblClick);
    EXPECT_EQ(righe(w->List2).size(), 1);
    EXPECT_EQ(righe(w->List1).size(), 1);
    w->Cmdselquadri_Click();
    EXPECT_EQ(w->Cmdselquadri->text(), q("Deseleziona tutti i quadri"));
    for (auto *c : w->Check1)
        EXPECT_TRUE(c->isChecked());
    w->Check1[2]->setChecked(false);
    w->Check1[3]->setChecked(false);
    w->Check1[4]->setChecked(false);
    w->cmdstampa_Click(0);
    // Cover (its second image missing: the values still print) and two
    // employment certifications: three jobs.
    EXPECT_EQ(stampante->jobsEnded(), 3);
    EXPECT_EQ(m.texts(), QStringList{q("Stampa terminata")});
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->List1->count(), 2);
    for (auto *c : w->Check1)
        EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(w->Label6->text(), q("LASER UFFICIO (Stampante locale)"));
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("LDIP1_57 = 'S'")), 2);
}

TEST_F(Finestra, UnaDichiarazioneNonSiRipeteNellaLista)
{
    avviaConStampante();
    w->Option2_Click(0);
    doppioClic(w->List1, 0, &FinestraStampa::List1_DblClick);
    // A single-return run refills the company lists: the chosen return stays chosen once.
    w->cmdselprec_Click(0);
    w->Option2_Click(1);
    w->List3->setCurrentRow(0);
    w->List3_Click();
    w->Option4_Click(0);
    ASSERT_EQ(w->List4->count(), 2);
    w->List4->item(1)->setSelected(true);
    w->cmdstampa_Click(1);
    EXPECT_EQ(stampante->jobsEnded(), 1);
    EXPECT_EQ(w->List4->count(), 0);
    EXPECT_EQ(righe(w->List2).size(), 1);
    EXPECT_FALSE(righe(w->List1).contains(righe(w->List2).first()));
    EXPECT_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_57"), q("SEQ = 2")).toText(), q("S"));
    EXPECT_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_57"), q("SEQ = 1")).toText(), q("N"));
}

TEST_F(Finestra, SingolaDichiarazioneSelezioniEDefault)
{
    avviaConStampante();
    m.clear();
    w->Option2_Click(1);
    w->Option4_Click(0); // no company picked
    EXPECT_EQ(m.texts(), QStringList{q("Nessuna azienda selezionata")});
    EXPECT_FALSE(w->Option4[0]->isChecked());
    w->List3->setCurrentRow(0);
    w->List3_Click();
    w->Option6[3]->setChecked(true);
    w->Option6_Click(3);
    EXPECT_EQ(w->stato().SW_TRONCATO, 1);
    w->Option4_Click(0);
    EXPECT_EQ(w->Label1_6->text(), q("Lista certificazioni lavoro dipendente (selezionare certificazioni da stampare)"));
    EXPECT_TRUE(w->Check2->isEnabled());
    w->Check2->setChecked(true);
    w->Check2_Click();
    EXPECT_EQ(w->Check2->text(), q("Deseleziona tutte le certificazioni"));
    EXPECT_EQ(w->List4->selectedItems().size(), 2);
    EXPECT_EQ(w->List4->currentRow(), 0);
    // Unticking deselects the lines chosen by hand too; the first line is current.
    w->List4->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    w->Check2->setChecked(false);
    w->Check2_Click();
    EXPECT_EQ(w->List4->selectedItems().size(), 0);
    EXPECT_EQ(w->List4->currentRow(), 0);
    // Another company: the list empties and the amounts are truncated again.
    w->List3->setCurrentRow(1);
    w->List3_Click();
    EXPECT_EQ(w->List4->count(), 0);
    EXPECT_EQ(w->stato().SW_TRONCATO, 0);
    EXPECT_TRUE(w->Option6[2]->isChecked());
    m.clear();
    w->cmdstampa_Click(1);
    EXPECT_EQ(m.texts(), QStringList{q("Nessun certificazione selezionata per la stampa")});
}

// A single-return run that stops on a certification: its message, the next
// one printed, the closing message naming the one left out, and the window
// back to its start.
TEST_F(Finestra, SingolaDichiarazioneFermataRipristinaLaFinestra)
{
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = NULL WHERE SEQ = 1"));
    avviaConStampante();
    m.clear();
    w->Option2_Click(1);
    w->List3->setCurrentRow(0);
    w->List3_Click();
    w->Option6[3]->setChecked(true);
    w->Option6_Click(3);
    w->Option4_Click(0);
    w->Check2->setChecked(true);
    w->Check2_Click();
    ASSERT_EQ(w->List4->selectedItems().size(), 2);
    w->cmdstampa_Click(1);
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Errore N.94\r"))) << m.texts()[0];
    EXPECT_TRUE(m.texts()[1].startsWith(q("Stampa terminata\r\rPagine scritte: 4\r\rCertificazioni non stampate: 1\r")))
        << m.texts()[1];
    EXPECT_TRUE(m.texts()[1].endsWith(q(" n. 1 (ditta 001): Errore N.94 Utilizzo non valido di Null (campo LDIP1_1)")))
        << m.texts()[1];
    EXPECT_EQ(stampante->jobsKilled(), 1);
    EXPECT_EQ(stampante->jobsEnded(), 1);
    EXPECT_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_57"), q("SEQ = 1")).toText(), q("N"));
    EXPECT_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_57"), q("SEQ = 2")).toText(), q("S"));
    EXPECT_EQ(w->List4->count(), 0);
    EXPECT_FALSE(w->Check2->isEnabled());
    EXPECT_FALSE(w->Check2->isChecked());
    EXPECT_FALSE(w->Option4[0]->isChecked());
    EXPECT_TRUE(w->Option6[2]->isChecked());
    EXPECT_EQ(w->stato().SW_TRONCATO, 0);
    EXPECT_TRUE(w->FrameSingolo->isVisible());
    EXPECT_FALSE(w->Label10->isVisible());
    EXPECT_FALSE(w->Label7[1]->isVisible());
    EXPECT_EQ(w->List3->count(), 2);
}

// Answers the "Stampante..." chooser once it is open: OK on its last line
// (the PDF file) or Cancel.
void rispondiAllaScelta(bool ok)
{
    QTimer::singleShot(0, [ok] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "la scelta della stampante non e' aperta";
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *altro = qobject_cast<QDialog *>(t); altro && altro->isVisible())
                    altro->reject();
            return;
        }
        auto *lista = d->findChild<QListWidget *>();
        if (lista && lista->count() > 0) {
            EXPECT_TRUE(lista->item(lista->count() - 1)->text().startsWith(q("File PDF")));
            lista->setCurrentRow(lista->count() - 1);
        }
        if (ok)
            d->accept();
        else
            d->reject();
    });
}

// The "Stampante...": Cancel keeps the printer and shows nothing; the PDF
// line makes a PDF file the printer, a local one.
TEST_F(Finestra, SceltaDellaStampanteAnnullataOPdf)
{
    QTemporaryDir cartellaPdf;
    const QByteArray prima = qgetenv("KV770_PDF");
    qputenv("KV770_PDF", QFile::encodeName(cartellaPdf.path()));
    avviaConStampante();
    m.clear();
    w->Option2_Click(0);
    rispondiAllaScelta(false);
    w->cmdstampante_Click(0);
    EXPECT_EQ(&w->stampante(), stampante);
    EXPECT_EQ(w->Label6->text(), q("LASER UFFICIO (Stampante locale)"));
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(q(" | "));
    rispondiAllaScelta(true);
    w->cmdstampante_Click(0);
    stampante = nullptr; // replaced
    EXPECT_TRUE(w->stampante().writtenFiles().isEmpty());
    EXPECT_TRUE(w->Label6->text().startsWith(q("FILE PDF (CARTELLA "))) << w->Label6->text();
    EXPECT_TRUE(w->Label6->text().endsWith(q(") (Stampante locale)"))) << w->Label6->text();
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(q(" | "));
    EXPECT_TRUE(QDir(cartellaPdf.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    if (prima.isNull())
        qunsetenv("KV770_PDF");
    else
        qputenv("KV770_PDF", prima);
}

TEST_F(Finestra, GuastoDellaStampanteChiudeLaFinestra)
{
    avviaConStampante();
    w->Option2_Click(0);
    doppioClic(w->List1, 0, &FinestraStampa::List1_DblClick);
    w->Check1[0]->setChecked(true);
    stampante->failAfter(2);
    m.clear();
    w->cmdstampa_Click(0);
    EXPECT_EQ(m.texts(), QStringList{q("Errore N.484\rNessuna stampante installata non e' possibile proseguire")});
    EXPECT_EQ(stampante->jobsKilled(), 1);
    EXPECT_FALSE(finestra->isVisible());
}

} // namespace

// Single-return mode: a click on the kind already marked keeps the list and
// the lines picked in it; "Selezioni precedenti" unmarks both mode buttons.
TEST_F(Finestra, SingolaDichiarazioneIlTipoGiaSceltoNonCambiaNulla)
{
    avviaConStampante();
    w->Option2[1]->click();
    EXPECT_TRUE(w->Option2[1]->isChecked());
    w->List3->setCurrentRow(0);
    w->List3_Click();
    w->Option4[0]->click();
    const int righe = w->List4->count();
    ASSERT_GE(righe, 2);
    w->List4->item(1)->setSelected(true);
    w->Option4[0]->click();
    EXPECT_TRUE(w->Option4[0]->isChecked());
    EXPECT_FALSE(w->Option4[1]->isChecked());
    EXPECT_EQ(w->List4->count(), righe);
    ASSERT_EQ(w->List4->selectedItems().size(), 1);
    EXPECT_EQ(w->List4->row(w->List4->selectedItems()[0]), 1);

    w->Option4[1]->click();
    EXPECT_TRUE(w->Option4[1]->isChecked());
    EXPECT_FALSE(w->Option4[0]->isChecked());
    // A new company unmarks both kinds.
    w->List3->setCurrentRow(1);
    w->List3_Click();
    EXPECT_FALSE(w->Option4[0]->isChecked());
    EXPECT_FALSE(w->Option4[1]->isChecked());

    w->cmdselprec[1]->click();
    EXPECT_FALSE(w->Option2[0]->isChecked());
    EXPECT_FALSE(w->Option2[1]->isChecked());
    w->Option2[0]->click();
    EXPECT_TRUE(w->Option2[0]->isChecked());
    w->cmdselprec[0]->click();
    EXPECT_FALSE(w->Option2[0]->isChecked());
    EXPECT_FALSE(w->Option2[1]->isChecked());
}
