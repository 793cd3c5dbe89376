#pragma once
// The window of KVCREDIT: the list of declarations, then section SX of the
// chosen one: line SX1, the SX4 totals and the SX35 marks in boxes, the
// thirty lines SX5 to SX34 opened one at a time from their list, the
// recalculation, the zeroing of a line, the store and the control listing.
// The work on the archive and the checks are GestioneQuadroSX's; the window
// keeps the form's state and wires the controls, named as the form names
// them.
#include "platform/printer.h"
#include "shared/modulo.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"
#include "summary/quadrosx.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <memory>

namespace kv {

class ListaChiavi;

class FinestraQuadroSX : public ContenutoProgramma, public VistaSX {
    Q_OBJECT
public:
    explicit FinestraQuadroSX(Contesto &c);
    ~FinestraQuadroSX() override;

    void avvia() override;
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void IMPOSTATESTATADIC();
    void PULISCICAMPI();
    void ABILITAFRAMERIGHI();
    void DISABILITAFRAMERIGHI();
    void MEMORIZZADATI();
    // The save prompts: the answer is returned, apart from the answers the
    // checks' own questions get.
    Answer MESSAGGIOVARIAZ();
    Answer MESSAGGIOVARIAZRIGO();

    // ---- event handlers -----------------------------------------------------
    void Option2_Click(int indice);
    void List1_DblClick();
    void List2_Click();
    void List2_DblClick();
    void cmdconferma_Click();
    void Cmdannulla_Click();
    void cmdelimina_Click();
    void Cmdtotali_Click();
    void cmdmemorizza_Click();
    void cmdselprec_Click(int indice);
    void cmduscita_Click(int indice);
    void CmdStLista_Click();

    // VistaSX: the checks mark and focus the boxes.
    void segna(int casella, bool segnata) override;
    void fuoco(int casella) override;

    // ---- controls ---------------------------------------------------------
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCF, *LabAZI;
    QFrame *FrmSelezione;
    ListaChiavi *List1;
    std::array<QRadioButton *, 3> Option2;
    std::array<QPushButton *, 2> cmduscita;
    QFrame *Frmmoduli, *Frameregioni, *Frameimporti;
    ListaChiavi *List2;
    QLabel *Label2_18;
    std::array<QLabel *, 18> testate3{};
    QPushButton *cmdelimina, *Cmdannulla, *cmdconferma, *Cmdtotali, *CmdStLista, *cmdmemorizza;
    std::array<QPushButton *, 2> cmdselprec{};

    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }
    QCheckBox *Check1(int n) const { return m_campi.casella(n); }

    // ---- form state -------------------------------------------------------
    StatoModulo stato;          // Variazione, ErroreCampi, the last save answer
    int VariazioneRigo = 0;
    QString SEQ;
    DichiarazioneSX dichiarazione() const { return m_dich; }
    GestioneQuadroSX &gestione() { return *m_gestione; }
    // The printer of the control listing (tests put a recording one).
    std::function<std::unique_ptr<Printer>()> creaStampante;

private:
    void costruisciTestata();
    void costruisciSelezione();
    void costruisciModuli();
    void collega();
    bool lascia();
    void uscita(int n);
    void mostra(const TestiCampi &testi, int da, int a);

    LegameCampi m_campi;
    std::unique_ptr<GestioneQuadroSX> m_gestione;
    QString m_rigaDichiarazione;
    DichiarazioneSX m_dich;
    bool m_listaPronta = false;
};

} // namespace kv
