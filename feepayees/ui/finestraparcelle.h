#pragma once
// The window of KVFEEPAY: the selection screen with the list of fee payees
// and the insertion and fiscal-code change frames over it, and the detail
// page with its header, button bar and code lists. The work on the archive
// is GestioneParcelle's; the window keeps the form's state and wires the
// controls, named as the form names them.
#include "feepayees/parcelle.h"
#include "shared/modulo.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"
#include "shared/ui/registro.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;

class FinestraParcelle : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraParcelle(Contesto &c);
    ~FinestraParcelle() override;

    void avvia() override;
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTAPERCETTORI();
    void IMPOSTATESTATA();
    void RITORNASELEZDIC();
    void PULISCICAMPI();
    void CARICADATI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();

    // ---- event handlers -----------------------------------------------------
    void Option1_Click(int indice);
    void List1_Click();
    void List1_DblClick();
    void CmdInserimento_Click(int indice);
    void CmdCambia_Click();
    void CmdConfermaCF_Click();
    void CmdAnnullaCF_Click();
    void Cmdcancella_Click();
    void cmdparcprec_Click();
    void cmdparcsuc_Click();
    void cmdselprec_Click();
    void cmduscita_Click(int indice);
    void cmdmemorizza_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ---------------------------------------------------------
    QFrame *FrmSelezione;
    ListaChiavi *List1;
    std::array<QRadioButton *, 2> Option1;
    std::array<QPushButton *, 2> cmduscita;
    QPushButton *Cmdcancella, *CmdCambia;
    QLabel *Label2_8;
    FrameInserimento *FrmInserimento;
    FilteredLineEdit *TEXTCF, *TextCOGNO, *TextNOME;
    FrameCambioCodice *FrameCambiaCf;
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCF;
    QFrame *Frmmoduli;
    FilteredLineEdit *Text1_0;
    std::array<QPushButton *, 4> CMDAPRILIST;
    QFrame *Frmbottoni;
    QPushButton *cmdparcprec, *cmdparcsuc, *cmdselprec, *cmdmemorizza;
    Framecodif *framecodif;

    FilteredLineEdit *Text1(int n) const { return n == 0 ? Text1_0 : m_campi.testo(n); }

    // ---- form state -------------------------------------------------------
    QString CFPCORR;
    int SWNUOVO = 0;   // 1: the fee payee on screen is a new one, not stored yet
    // The last store found the fee payee gone: the screen went back to the list.
    bool m_sparito = false;
    StatoModulo stato;
    GestioneParcelle &gestione() { return *m_gestione; }

private:
    void costruisciSelezione();
    void costruisciPagina();
    void costruisciBottoni();
    void collega();
    void nominaControlli();
    bool lascia();
    void sposta(VersoParcella verso);
    void mostraPagina();

    LegameCampi m_campi;
    std::unique_ptr<GestioneParcelle> m_gestione;
    PaginaRegistro *m_pagina = nullptr;
    QString m_chiaveNuova;
    QString m_rigaCambio;
    int SWORDPERC = 0;   // 1: a click on an order option refills the list (0 while the window sets it)
    // The progress of the payee list, painted at most every 100 ms.
    EtichetteDifferite m_etichette;
};

} // namespace kv
