#pragma once
// The window of KVWITHHD: the list of declarations with their linked
// companies, then the ST rows of the chosen company with the entry frame of
// one row, its code pick lists and the control listing, under a header
// naming the declarant and the company. The work on the archive is
// GestioneQuadroST's; the window keeps the form's state and wires the
// controls, named as the form names them.
#include "payments/quadrost.h"
#include "platform/printer.h"
#include "shared/modulo.h"
#include "shared/ui/contenutogestione.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/programframe.h"
#include "shared/ui/testatadichiarazione.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;

class FinestraQuadroST : public ContenutoGestione<GestioneQuadroST> {
    Q_OBJECT
public:
    explicit FinestraQuadroST(Contesto &c);
    ~FinestraQuadroST() override;

    void avvia() override;
    bool chiusuraConsentita() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void IMPOSTATESTATADIC();
    void LISTAQUADROST();
    void DISABILITAFRMINS(bool abilita);
    void PULISCICAMPI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();

    // ---- event handlers -----------------------------------------------------
    void Option3_Click(int indice);
    void List1_DblClick();
    void List2_Click();
    void List2_DblClick();
    void cmdmemorizza_Click();
    void CmdCancella_Click();
    void cmdselprec_Click(int indice);
    void cmduscita_Click(int indice);
    void CmdStLista_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ---------------------------------------------------------
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCFD, *LabAZI, *LabCOGNODENsost, *LABCFsost, *LabAZIsost;
    QFrame *FrmSelezione;
    ListaChiavi *List1;
    std::array<QRadioButton *, 3> Option3;
    std::array<QPushButton *, 2> cmduscita;
    QFrame *Frmmoduli;
    ListaChiavi *List2;
    QFrame *Frminserimento;
    std::array<QPushButton *, 3> CMDAPRILIST;
    QCheckBox *Check1_12;
    QPushButton *CmdCancella, *cmdmemorizza, *CmdStLista;
    std::array<QPushButton *, 2> cmdselprec;
    Framecodif *framecodif;

    FilteredLineEdit *Text1(int n) const { return m_campi.testo(n); }

    // ---- form state -------------------------------------------------------
    StatoModulo stato;   // Variazione, ErroreCampi, Risposta
    int NuovaRiga = 0;
    ChiaveST chiave() const { return m_chiave; }
    // The printer of the control listing (tests put a recording one).
    std::function<std::unique_ptr<Printer>()> creaStampante;

protected:
    // A button of the rows frame that takes the focus closes the pick list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void costruisciSelezione();
    void costruisciRighe();
    void collega();
    bool lascia();
    EtichetteTestata etichetteTestata()
    {
        return {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost};
    }
    TestiCampi leggi() const;
    void scrivi(const TestiCampi &testi);
    void uscitaImporto(int n);

    LegameCampi m_campi;
    QString m_rigaAzienda;       // the List1 line of the company chosen
    ChiaveST m_chiave;
    std::int64_t m_seq = 0;      // the row shown (0: a new row)
    bool m_listaPronta = false;
};

} // namespace kv
