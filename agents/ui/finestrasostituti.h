#pragma once
// The window of KVAGENTS: the selection screen with the list of agents, the
// insertion and change-of-code frames over it, and the detail page of one
// agent with its header, button bar and pick list. The work on the archive
// is GestioneSostituti's; the window keeps the form's state and wires the
// controls, named as the form names them.
#include "agents/sostituti.h"
#include "shared/modulo.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"
#include "shared/ui/registro.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <map>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;

class FinestraSostituti : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraSostituti(Contesto &c);
    ~FinestraSostituti() override;

    void avvia() override;
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTASOSTITUTI();
    void IMPOSTATESTATA();
    void PULISCICAMPI();
    void CARICADATI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();
    void RITORNASELEZDIC();

    // ---- event handlers -----------------------------------------------------
    void List1_Click();
    void List1_DblClick();
    void Option1_Click();
    void cmdparcprec_Click();
    void cmdparcsuc_Click();
    void cmdselprec_Click();
    void cmduscita_Click(int indice);
    void cmdmemorizza_Click();
    void CmdInserimento_Click(int indice);
    void CmdCambia_Click();
    void CmdConfermaCF_Click();
    void CmdAnnullaCF_Click();
    void Cmdcancella_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ---------------------------------------------------------
    // Selection screen.
    QFrame *FrmSelezione;
    ListaChiavi *List1;
    std::array<QRadioButton *, 3> Option1;
    QPushButton *CmdCambia, *Cmdcancella;
    std::array<QPushButton *, 2> cmduscita;
    // Insertion frame.
    QFrame *FrmInserimento;
    FilteredLineEdit *TEXTAZI, *TEXTCF, *TextCOGNO, *TextNOME, *TextAZICOL;
    std::array<QPushButton *, 2> CmdInserimento;
    // Change frame.
    QFrame *FrameCambiaCf;
    FilteredLineEdit *Text2;
    QPushButton *CmdConfermaCF, *CmdAnnullaCF;
    std::map<int, QLabel *> Label2;
    // Header.
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCF, *LabAZI;
    // Detail.
    QGroupBox *Frmmoduli0;
    std::map<int, QPushButton *> CMDAPRILIST;   // 0, 1 on the detail, 3 in the insertion frame
    // Button bar.
    QFrame *Frmbottoni;
    QPushButton *cmdparcprec, *cmdparcsuc, *cmdselprec, *cmdmemorizza;
    Framecodif *framecodif;

    // Text1(n).
    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }
    const LegameCampi &campi() const { return m_campi; }

    // ---- form state -------------------------------------------------------
    ChiaveSostituto corrente;
    StatoModulo stato;
    int nuovoSostituto = 0;
    int listaPronta = 0;
    GestioneSostituti &gestione() { return *m_gestione; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void costruisciSelezione();
    void costruisciInserimento();
    void costruisciCambio();
    void costruisciTestata();
    void costruisciDettaglio();
    void costruisciBottoni();
    void nominaControlli();
    void collega();
    OrdineDichiarazioni ordine() const;
    void mostraTestata(const TestataSostituto &t);
    void mostraDettaglio();
    // The detail is left: the new-agent flag goes and the moves come back.
    void dimenticaNuovo();
    // The ways off the agent on screen.
    UscitaScheda uscita();
    void chiudiCambio();
    // The list's controls, disabled under the fiscal-code change frame.
    std::vector<QWidget *> controlliElenco() const;

    LegameCampi m_campi;
    std::unique_ptr<GestioneSostituti> m_gestione;
    QString m_rigaCambio;
    bool m_uscitaConfermata = false;
    bool m_riempimento = false;
};

} // namespace kv
