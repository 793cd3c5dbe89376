#pragma once
// The window of KVPAYEES: the company list (declarations and their linked
// companies), the payee list of the chosen company with the insertion and
// fiscal-code change frames over it, and the payee detail page with its
// button bar and code lists, under a header naming the declaration and the
// company. The work on the archive is GestionePercettori's; the window keeps
// the form's state and wires the controls, named as the form names them.
#include "payees/percettori.h"
#include "shared/modulo.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/contenutogestione.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"
#include "shared/ui/registro.h"
#include "shared/ui/testatadichiarazione.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <map>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;

class FinestraPercettori : public ContenutoGestione<GestionePercettori> {
    Q_OBJECT
public:
    explicit FinestraPercettori(Contesto &c);
    ~FinestraPercettori() override;

    void avvia() override;
    bool chiusuraConsentita() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void IMPOSTATESTATADIC();
    void LISTAPERCETTORI();
    void RITORNASELEZPERC();
    void PULISCICAMPI();
    void CARICADATI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();

    // ---- event handlers -----------------------------------------------------
    void Option2_Click(int indice);
    void List1_DblClick();
    void CmdListAziSost_Click();
    void Option1_Click(int indice);
    void List2_Click();
    void List2_DblClick();
    void CmdInserimento_Click(int indice);
    void CmdCambia_Click();
    void CmdConfermaCF_Click();
    void CmdAnnullaCF_Click();
    void Cmdcancella_Click();
    void cmdpercprec_Click();
    void cmdpercsuc_Click();
    void cmdselprec_Click(int indice);
    void cmduscita_Click(int indice);
    void cmdmemorizza_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ---------------------------------------------------------
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCFD, *LabAZI, *LabCOGNODENsost, *LABCFsost, *LabAZIsost;
    std::array<QFrame *, 2> FrmSelezione;
    ListaChiavi *List1;
    std::array<QRadioButton *, 3> Option2;
    ListaChiavi *List2;
    std::array<QRadioButton *, 2> Option1;
    std::array<QPushButton *, 3> cmduscita;
    QPushButton *CmdListAziSost, *Cmdcancella, *CmdCambia;
    std::map<int, QLabel *> Label2;   // 8, 17, 18, 19, 20: progress and wait labels
    FrameInserimento *Frminserimento;
    FilteredLineEdit *TEXTAZI, *TEXTCF, *TextCOGNO, *TextNOME;
    FrameCambioCodice *FrameCambiaCf;
    QFrame *Frmmoduli;
    QLabel *Label1_3;                 // the payee's fiscal code on the page
    std::array<QPushButton *, 6> CMDAPRILIST;
    QFrame *Frmbottoni;
    QPushButton *cmdpercprec, *cmdpercsuc, *cmdmemorizza;
    std::array<QPushButton *, 2> cmdselprec;
    Framecodif *framecodif;

    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }
    const LegameCampi &campi() const { return m_campi; }

    // ---- form state -------------------------------------------------------
    QString CODAZICORR, CFPCORR, CFDCORR, CFSCORR;
    int SWNUOVO = 0;   // 1: the payee on screen is a new one, not stored yet
    // The last store found the payee gone: the screen went back to the list.
    bool m_sparito = false;
    StatoModulo stato;

private:
    void costruisciAziende();
    void costruisciPercettori();
    void costruisciPagina();
    void costruisciBottoni();
    void collega();
    void nominaControlli();
    bool lascia();
    EtichetteTestata etichetteTestata()
    {
        return {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost};
    }
    void sposta(VersoPercettore verso);
    void chiudiRiquadri();
    void mostraPagina();
    ChiaveRitorno ritorno() const;
    OrdinePercettori ordinePercettori() const;
    // The selected line of List2 moved from a continuation line to the one
    // above; -1 when none is selected.
    int rigaScelta();

    LegameCampi m_campi;
    PaginaRegistro *m_pagina = nullptr;
    ChiavePercettore m_chiaveNuova;
    QString m_rigaCambio;
    QString m_rigaAzienda;            // the List1 line of the company opened
    bool m_ordineScelto = false;      // the user changed the payee order once
    // 1: a click on an order option refills the list of declarations
    // (SWORDDIC) or of payees (SWORDPERC); 0 while the window sets the option.
    int SWORDDIC = 0, SWORDPERC = 0;
    // The progress of the payee list, painted at most every 100 ms.
    EtichetteDifferite m_etichette;
};

} // namespace kv
