// The window STPLASQU on the offscreen display: start-up, the lists, the
// refusals of "Stampa", a run of each kind on a recording printer and the
// window as a run leaves it, and the close after a printer failure.
#include "../archivioquadratura.h"
#include "balancing/ui/finestraquadratura.h"
#include "printing/disegnomoduli.h"
#include "printing/etichette.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kv;
using namespace kv::test;

namespace {

// Runs the print window against a small archive and checks what is left in its widgets, in the
// messages shown and on a recording printer. The fixture fills the archive and draws the form
// images before the window starts, so a run needs no installed images. Each test then starts the
// window through avviaConStampante, calls its click handlers directly and reads the results back.
// The tests share the two companies built here, and their expected lists, page counts and amounts
// depend on that data.
class FinestraQ : public FinestraDiProva<FinestraQuadratura, ArchivioQuadratura> {
protected:
    FinestraQ()
        : FinestraDiProva(QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Stampa modello 770/2003 semplificato "
                                         "(modulo di quadratura Lav.Dip/Aut mod.laser)"))
    {
        a.aziendaCompleta();
        // Company 001 has employment certifications and 002 a single self-employed one. Either
        // kind of print therefore meets a company with nothing to total, which the run tests rely
        // on.
        a.frontespizio(q("002"), CFD2, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
        a.percettoreParcelle(PA);
        a.certificatoAut(q("002"), CFD2, CFD2, PA, 30, {{"LAUT_4", 1500.75}});
        const LarghezzaCampo larghezza = larghezzaDaArchivio(a.db());
        // One BMP for each form, saved under the file name the form itself carries, with boxes
        // sized from the archive's field widths. The folder is temporary and goes away with the
        // fixture.
        for (const Modulo &m : moduli())
            disegnaModulo(m, caselleImmagine(m, larghezza, etichettaVoce)).save(QDir(moduli770.path()).filePath(m.file), "BMP");
        contesto.percorsi.PercorsoModuli = moduli770.path();
    }
    void avviaConStampante()
    {
        avvia();
        auto p = std::make_unique<RecordingPrinter>(q("Laser ufficio"));
        // Letter is set so that the later checks for A4 show a change and not a starting value.
        p->setPaperSize(PaperSize::Letter);
        // The plain pointer has to be taken before the move, which leaves p empty. The window owns
        // the printer from then on, so stampante is valid only while the window keeps it.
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
    void scegli(int riga)
    {
        // The double-click handler takes no row, so the current row must be set first. Rows count
        // what List1 holds at that moment: once a company has moved to List2, those below it shift
        // up.
        w->List1->setCurrentRow(riga);
        w->List1_DblClick();
    }
    QTemporaryDir moduli770;
    // Borrowed, not owned; null until avviaConStampante has run.
    RecordingPrinter *stampante = nullptr;
};

TEST_F(FinestraQ, AvvioEListe)
{
    avviaConStampante();
    EXPECT_TRUE(m.shown().empty()) << m.texts().join(q(" | "));
    EXPECT_EQ(finestra->windowTitle(), q(" Gestione Modello 770/2003 (Semplificato) - Stampa modello 770/2003 semplificato "
                                         "(modulo di quadratura Lav.Dip/Aut mod.laser)"));
    // The code of 002 is padded to 16 characters so that the names line up.
    EXPECT_EQ(righe(w->List1), QStringList({q("001 ") + CFD1 + q(" ALFA SRL"), q("002 ") + CFD2.leftJustified(16) + q(" ROSSI MARIO")}));
    EXPECT_EQ(w->Frame5->title(), q("Stampante Attualmente selezionata :"));
    EXPECT_FALSE(w->Label7[0]->isVisible());
    EXPECT_FALSE(w->Option5[1]->isChecked());
    EXPECT_FALSE(w->Option5[2]->isChecked());
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_EQ(w->List1->objectName(), q("List1"));
    EXPECT_EQ(w->cmdstampa[0]->objectName(), q("cmdstampa_0"));
    EXPECT_EQ(w->Option5[2]->objectName(), q("Option5_2"));
    // Selection both ways, and every company at once.
    scegli(1);
    EXPECT_EQ(righe(w->List2), QStringList{q("002 ") + CFD2.leftJustified(16) + q(" ROSSI MARIO")});
    w->List2->setCurrentRow(0);
    w->List2_DblClick();
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List2->count(), 0);
    w->cmdseltutti_Click();
    EXPECT_TRUE(m.shown().empty());
    // The first call emptied List1 without a message; this one finds nothing left to move, says so
    // and leaves List2 as it was.
    w->cmdseltutti_Click();
    EXPECT_EQ(m.texts(), QStringList{q("Non esistono aziende da selezionare")});
    EXPECT_EQ(m.shown()[0].title, q("ATTENZIONE"));
    EXPECT_EQ(w->List2->count(), 2);
    EXPECT_EQ(w->List1->count(), 0);
    w->cmddeseleztutti_Click();
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List2->count(), 0);
    std::vector<std::string> errori;
    controllaDisposizione(w->FrameTutti, errori);
    for (const std::string &e : errori)
        ADD_FAILURE() << e;
}

TEST_F(FinestraQ, RifiutiDiStampa)
{
    avviaConStampante();
    m.clear();
    w->cmdstampa_Click(0);
    EXPECT_EQ(stampante->paperSize(), PaperSize::A4);
    scegli(0);
    // A company is now chosen but no kind of print, so the second refusal differs from the first.
    // Each call adds one message.
    w->cmdstampa_Click(0);
    EXPECT_EQ(m.texts(), QStringList({q("ATTENZIONE !!! Nessuna dichiarazione selezionata. Impossibile Stampare"),
                                      q("ATTENZIONE !! Selezionare almeno un quadro da stampare")}));
    // Selections kept after a refusal.
    EXPECT_EQ(w->List2->count(), 1);
    stampante->setTractorFeed(true);
    w->Option5[1]->setChecked(true);
    m.clear();
    // The reply is set before the click because the question is asked and answered inside
    // cmdstampa_Click. With No, no job starts and the choices stay.
    m.answer(Answer::No);
    w->cmdstampa_Click(0);
    EXPECT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(w->List2->count(), 1);
    EXPECT_TRUE(w->Option5[1]->isChecked());
    EXPECT_EQ(stampante->jobsStarted(), 0);
}

TEST_F(FinestraQ, StampaDipendenteEDefault)
{
    avviaConStampante();
    m.clear();
    w->cmdseltutti_Click();
    w->Option2[1]->setChecked(true);
    // In Qt, setChecked does not emit clicked, so the handler that updates SW_TRONCATO is called
    // by hand.
    w->Option2_Click(1);
    EXPECT_EQ(w->stato().SW_TRONCATO, 1);
    w->Option5[1]->setChecked(true);
    w->cmdstampa_Click(0);
    // 001: own set and linked set; 002 has no employment certifications.
    // The certification without its third record is out of the totals, and said.
    EXPECT_EQ(stampante->jobsEnded(), 2);
    EXPECT_EQ(m.texts(), QStringList{q("Stampa terminata\r\rPagine scritte: 8\r\rCertificazioni escluse dai totali: 1\r"
                                       "lavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua "
                                       "parte QUADROLDIP3")});
    EXPECT_EQ(m.shown()[0].title, finestra->windowTitle());
    // Back as before: every company in List1, amounts truncated, no kind.
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->stato().SW_TRONCATO, 0);
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_FALSE(w->Option5[1]->isChecked());
    EXPECT_FALSE(w->Label7[0]->isVisible());
    EXPECT_EQ(w->Label6->text(), q("LASER UFFICIO (Stampante locale)"));
    EXPECT_EQ(w->Frame5->title(), q("Stampante Attualmente selezionata :"));
    EXPECT_TRUE(w->FrameTutti->isEnabled());
    EXPECT_EQ(stampante->paperSize(), PaperSize::A4);
}

TEST_F(FinestraQ, StampaAutonomoSoloDellAziendaScelta)
{
    avviaConStampante();
    m.clear();
    scegli(1);
    w->Option5[2]->setChecked(true);
    w->cmdstampa_Click(0);
    EXPECT_EQ(stampante->jobsEnded(), 1);
    // The only certification holds 1500.75. With the default option the cents are dropped, giving
    // 1500 where rounding would give 1501.
    EXPECT_EQ(stampante->texts().back().text, destra(q("1500"), 12));
    EXPECT_EQ(m.texts(), QStringList{q("Stampa terminata")});
    // Nothing to total: no job, no message.
    m.clear();
    // The run put the companies back in List1, so row 0 is 001 again, and the kind is chosen anew.
    // The job count is cumulative: staying at 1 means that no second job was printed.
    scegli(0);
    w->Option5[2]->setChecked(true);
    w->cmdstampa_Click(0);
    EXPECT_EQ(stampante->jobsEnded(), 1);
    EXPECT_TRUE(m.texts().isEmpty());
}

TEST_F(FinestraQ, GuastoDellaStampanteChiudeLaFinestra)
{
    avviaConStampante();
    scegli(0);
    w->Option5[1]->setChecked(true);
    // Set after the window has started and before the click, so that the failure falls inside the
    // run.
    stampante->failAfter(2);
    m.clear();
    w->cmdstampa_Click(0);
    // The failure, then, before the window closes, the certifications
    // whose totals are not on paper.
    ASSERT_EQ(m.texts().size(), 2) << m.texts().join(q(" | ")).toStdString();
    EXPECT_EQ(m.texts()[0], q("Errore N.484\rNessuna stampante installata non e' possibile proseguire"));
    EXPECT_TRUE(m.texts()[1].startsWith(q("Stampa interrotta dall'errore.\r\rCertificazioni escluse dai totali: ")))
        << m.texts()[1].toStdString();
    EXPECT_TRUE(m.texts()[1].contains(q(" n. 1 (ditta 001): stampa interrotta dall'errore N.484")))
        << m.texts()[1].toStdString();
    // The open job is killed, not ended. The printer is still read here after the window has
    // closed, so closing must not destroy it.
    EXPECT_EQ(stampante->jobsKilled(), 1);
    EXPECT_FALSE(finestra->isVisible());
}

} // namespace
