#pragma once
// The window of KVSENDER: the selection screen with the list of senders and
// the new-code box over it, the detail screen of one sender with its three
// groups of boxes, the button bar and the province pick list. The work on
// the archive is GestioneFornitori's; the window keeps the form's state and
// wires the controls, named as the form names them.
#include "senders/fornitori.h"
#include "shared/modulo.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <map>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;

class FinestraFornitori : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraFornitori(Contesto &c);
    ~FinestraFornitori() override;

    void avvia() override;
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTAFORNITORI();
    void PULISCICAMPI();
    // Shows the current row of ANAFORNMAGNETICO.
    void CARICADATI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();
    void RITORNASELEZDIC();

    // ---- event handlers -----------------------------------------------------
    void List1_Click();
    void List1_DblClick();
    void CmdInserimento_Click(int indice);
    void Cmdcancella_Click();
    void Option1_Click(int indice);
    void CMDFORNPREC_Click();
    void CMDFORNSUCC_Click();
    void cmdselprec_Click();
    void cmduscita_Click(int indice);
    void cmdmemorizza_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ---------------------------------------------------------
    // Selection screen.
    QFrame *FrmSelezione;
    ListaChiavi *List1;
    QPushButton *Cmdcancella;
    std::array<QPushButton *, 2> cmduscita;
    // New-code box.
    QFrame *FrmInserimento;
    QLabel *LabelCodice;
    FilteredLineEdit *TEXTFORN;
    std::array<QPushButton *, 2> CmdInserimento;
    // Detail screen.
    QFrame *Frmmoduli;
    std::map<int, QLabel *> label3;     // 0: the header line; n: the label of box n
    std::array<QLabel *, 3> Label4;     // the group headings
    std::array<QRadioButton *, 3> Option1;
    std::array<QPushButton *, 5> CMDAPRILIST;
    // Button bar.
    QFrame *Frmbottoni;
    QPushButton *CMDFORNPREC, *CMDFORNSUCC, *cmdselprec, *cmdmemorizza;
    Framecodif *framecodif;

    // Text1(n).
    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }
    const LegameCampi &campi() const { return m_campi; }
    // The kind of the option selected (Nessuno: none).
    TipoFornitore tipoScelto() const;

    // ---- form state -------------------------------------------------------
    QString codiceCorrente;
    int nuovoFornitore = 0;
    StatoModulo stato;
    GestioneFornitori &gestione() { return *m_gestione; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void costruisciSelezione();
    void costruisciInserimento();
    void costruisciDettaglio();
    void costruisciBottoni();
    void collega();
    void nominaControlli();
    void esegui(const std::function<void()> &lavoro) { protetto(lavoro); }
    void mostraScheda(const SchedaFornitore &s);
    // Selects the option of a kind (none for Nessuno) and applies its group
    // rule, as a click on it would.
    void selezionaTipo(TipoFornitore tipo);
    void abilitaGruppi(TipoFornitore tipo);
    void mostraDettaglio();
    void segnalaCampo(int casella);
    // The check of the date of birth being left: false once its message
    // has been shown.
    bool dataNascitaValidaUscendo();
    // True when the sender on screen may be left: no unsaved changes, or the
    // save prompt answered No, or Yes with a store that went through.
    bool lasciaFornitore();
    void spostaFornitore(VersoFornitore verso);
    void nascondiListaProvince();

    LegameCampi m_campi;
    QButtonGroup *m_tipi;
    std::unique_ptr<GestioneFornitori> m_gestione;
    QString m_codiceConservato;
    bool m_uscitaConfermata = false;
    // The sender on screen is the new code not yet written.
    bool m_schedaNuova = false;
};

} // namespace kv
