#pragma once
// The window of KVSELFEM: the return list, the fee payee list with the
// payee's certifications, and the certification page with its header,
// button bar and causale pick list. The work on the archive is
// GestioneLavoroAutonomo's; the window keeps the form's state and wires the
// controls, named as the form names them.
#include "selfemployed/lavoroautonomo.h"
#include "shared/modulo.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/contenutogestione.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <map>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;

class FinestraLavoroAutonomo : public ContenutoGestione<GestioneLavoroAutonomo> {
    Q_OBJECT
public:
    explicit FinestraLavoroAutonomo(Contesto &c);
    ~FinestraLavoroAutonomo() override;

    void avvia() override;
    bool chiusuraConsentita() override;

    // ---- the form's procedures ---------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void IMPOSTATESTATADIC();
    void LISTAPERCETTORI();
    void LISTACERTIFICAZIONI();
    void IMPOSTATESTADIP();
    void PULISCICAMPI();
    void CARICADATI(const TestiCampi &testi);
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();
    void RITORNASELEZPERC();
    void listadicontrollo();

    // ---- event handlers ---------------------------------------------------------
    void Option3_Click();
    void List1_DblClick();
    void Option1_Click(int indice);
    void Option2_Click(int indice);
    void List2_Click();
    void List3_Click();
    void List3_DblClick();
    void CmdListAziSost_Click();
    void cmduscita_Click(int indice);
    void cmdcertifprec_Click();
    void cmdcertifsuc_Click();
    void cmdselprec_Click(int indice);
    void cmdmemorizza_Click();
    void Cmdcancella_Click();
    void cmdstlst_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ----------------------------------------------------------------
    std::array<QFrame *, 2> FrmSelezione;
    ListaChiavi *List1, *List2, *List3;
    std::array<QRadioButton *, 3> Option3;
    std::array<QRadioButton *, 2> Option1, Option2;
    std::map<int, QLabel *> Label3;
    std::array<QPushButton *, 3> cmduscita;
    QPushButton *cmdstlst, *CmdListAziSost, *Cmdcancella;
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCFD, *LabAZI, *LabCOGNODENsost, *LABCFsost, *LabAZIsost;
    QLabel *LabNominativoPerc, *LABCFperc, *LabCertifDip;
    std::map<int, QLabel *> Label5;
    QGroupBox *Frmmoduli;
    std::map<int, QLabel *> testate20;
    std::array<QPushButton *, 1> CMDAPRILIST;
    QFrame *Frmbottoni;
    QPushButton *cmdcertifprec, *cmdcertifsuc, *cmdmemorizza;
    std::array<QPushButton *, 2> cmdselprec;
    Framecodif *framecodif;

    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }
    QCheckBox *Check1(int n) const { return m_campi.casella(n); }

    // ---- form state -------------------------------------------------------------
    ChiaveCertificazioni chiave;   // CODAZISEL, CFDSEL, CFSSEL, CFPSEL and the declarant's code
    QString CHIAVEDICH;
    std::int64_t SEQSEL = 0;
    int NUOVACERTIF = 0;
    // The last store found the certification or its payee gone: the screen
    // went back to the lists.
    bool m_sparita = false;
    StatoModulo stato;
    int ABILITAOPTION1 = 1, ABILITAOPTION2 = 1, ABILITAOPTION3 = 1, ABILITALIST2 = 1;

    // The printer of the check listing (tests give theirs); the last one
    // used stays here.
    std::function<std::unique_ptr<Printer>()> creaStampante;
    std::unique_ptr<Printer> stampante;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void costruisciSelezioneDichiarazioni();
    void costruisciSelezionePercettori();
    void costruisciTestata();
    void costruisciModulo();
    void costruisciBottoni();
    void collega();
    void nominaControlli();
    void esegui(const std::function<void()> &lavoro) { protetto(lavoro); }
    Segnalazioni segnalazioni();
    void mostraCertificazione();
    // True when the certification shown may be left: no unsaved changes,
    // No to the save prompt, or Yes with a store that went through.
    bool lasciaCertificazione();
    // Before a move: the save prompt and, after Yes, the second store.
    bool primaDelloSpostamento();
    // Loads the certification of the List3 line now selected; when it is
    // gone, the line `rigaPrima` and its SEQ come back.
    void caricaRigaSelezionata(int rigaPrima);
    void avvisaLimite(const QString &testa);
    void nascondiRigaPercettore();
    void selezionaPercettoreSilenzioso(int riga);
    // The payee list built again under the wait labels, the list hidden.
    void ricostruisciPercettori(const QString &attesa);
    void mostraEtichetta(int indice, const QString &testo);
    void nascondiEtichetta(int indice);

    LegameCampi m_campi;
    bool m_riempimento = false;
    bool m_uscitaConfermata = false;
    // The progress of the payee list and of the check listing, painted at
    // most every 100 ms.
    EtichetteDifferite m_etichette;
};

} // namespace kv
