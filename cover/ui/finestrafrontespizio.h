#pragma once
// The window of KVCOVERS: the selection screen with the list of
// declarations, the insertion and change-of-code frames over it, and the
// three pages of a cover page with its header, button bar and pick list.
// The work on the archive is GestioneFrontespizio's; the window keeps the
// form's state and wires the controls, named as the form names them.
#include "cover/frontespizio.h"
#include "shared/modulo.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/pagine.h"
#include "shared/ui/programframe.h"
#include "shared/ui/registro.h"

#include <QCheckBox>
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

class FinestraFrontespizio : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraFrontespizio(Contesto &c);
    ~FinestraFrontespizio() override;

    void avvia() override;
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void IMPOSTATESTATA();
    void PULISCICAMPI();
    void CARICADATI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();
    void SINOCAMPIPERSFISICA();
    void RITORNASELEZDIC();
    void mostraPagina(int pagina);

    // ---- event handlers -----------------------------------------------------
    void List1_Click();
    void List1_DblClick();
    void Option2_Click();
    void cmdavanti_Click();
    void cmdindietro_Click();
    void cmdfronprec_Click();
    void cmdfronsuc_Click();
    void cmdselprec_Click();
    void cmduscita_Click(int indice);
    void cmdmemorizza_Click();
    void CmdInserimento_Click(int indice);
    void CmdCambia_Click();
    void CmdConfermaCF_Click();
    void CmdAnnullaCF_Click();
    void Cmdcancella_Click();
    void CMDCALCCERTIF_Click(int indice);
    void CMDAPRILIST_Click(int indice);
    void CMDHELP_Click(int indice);
    void Check1_Click(int n);
    void Check_PF_Click();
    void Check_PFINS_Click();

    // ---- controls ---------------------------------------------------------
    // Selection screen.
    QFrame *FrmSelezione;
    ListaChiavi *List1;
    std::array<QRadioButton *, 3> Option2;
    QPushButton *CmdCambia, *Cmdcancella;
    std::array<QPushButton *, 2> cmduscita;
    // Insertion frame.
    QFrame *FrmInserimento;
    FilteredLineEdit *TEXTAZI, *TEXTCF, *TextCOGNO, *TextNOME, *TextDENOM;
    QCheckBox *Check_PFINS;
    std::array<QPushButton *, 2> CmdInserimento;
    // Change frame.
    QFrame *FrameCambiaCf;
    FilteredLineEdit *Text2;
    QPushButton *CmdConfermaCF, *CmdAnnullaCF;
    std::map<int, QLabel *> Label2;
    // Header.
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCF, *LabAZI;
    // Pages.
    std::array<QGroupBox *, 3> Frmmoduli;
    QCheckBox *Check_PF;
    std::map<int, QLabel *> testate3;
    std::array<QPushButton *, 9> CMDAPRILIST;
    std::array<QPushButton *, 2> CMDHELP;
    std::array<QPushButton *, 2> CMDCALCCERTIF;
    QLabel *Label3;
    // Button bar.
    QFrame *Frmbottoni;
    QPushButton *cmdindietro, *cmdavanti, *cmdfronprec, *cmdfronsuc, *cmdselprec, *cmdmemorizza;
    Framecodif *framecodif;

    // Text1(n) and Check1(n).
    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }
    QCheckBox *Check1(int n) const { return m_campi.casella(n); }
    const LegameCampi &campi() const { return m_campi; }

    // ---- form state -------------------------------------------------------
    ChiaveDichiarazione corrente;
    StatoModulo stato;
    int personaFisica = 0;
    int nuovaDichiarazione = 0;
    int listaPronta = 0;
    CodiciAccettati accettati;
    GestioneFrontespizio &gestione() { return *m_gestione; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void costruisciSelezione();
    void costruisciInserimento();
    void costruisciCambio();
    void costruisciTestata();
    void costruisciPagina1();
    void costruisciPagina2();
    void costruisciPagina3();
    void costruisciBottoni();
    void collega();
    void nominaControlli();
    void esegui(const std::function<void()> &lavoro) { protetto(lavoro); }
    OrdineDichiarazioni ordine() const;
    void mostraTestata(const Testata &t);
    void mostraCopertina(QWidget *fuoco);
    void segnalaCampo(int casella, int pagina);
    // The check of a date or month box being left: false once "Data errata "
    // has been shown.
    bool dataValidaUscendo(int n);
    // The ways off the cover on screen.
    UscitaScheda uscita();
    // The list's controls, disabled under the fiscal-code change frame.
    std::vector<QWidget *> controlliElenco() const;
    void nascondiListaCodici();

    LegameCampi m_campi;
    Pagine m_pagine;
    std::unique_ptr<GestioneFrontespizio> m_gestione;
    QString m_rigaCambio;
    bool m_uscitaConfermata = false;
    bool m_riempimento = false;
};

} // namespace kv
