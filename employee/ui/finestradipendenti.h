#pragma once
// The window QUALADIP of KVEMPLOY: the list of returns, the payee screen
// (payees of the chosen company and the certifications of one payee), and
// the certification on thirteen pages built from the catalogue of
// QUADROLDIP1-4, with its button bar and code lists, under a header naming
// the return, the company and the payee. The work on the archive is
// GestioneDipendenti's; the window keeps the form's state and wires the
// controls, named as the form names them.
#include "employee/certificazioni.h"
#include "shared/modulo.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/contenutogestione.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/pagine.h"
#include "platform/printer.h"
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

class FinestraDipendenti : public ContenutoGestione<GestioneDipendenti> {
    Q_OBJECT
public:
    explicit FinestraDipendenti(Contesto &c);
    ~FinestraDipendenti() override;

    void avvia() override;
    bool chiusuraConsentita() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void IMPOSTATESTATADIC();
    void LISTAPERCETTORI();
    void LISTACERTIFICAZIONI();
    void IMPOSTATESTADIP();
    void RITORNASELEZPERC();
    void PULISCICAMPI();
    // Shows the certification of SEQSEL; false when its first row is gone.
    bool CARICADATI();
    void MEMORIZZADATI();
    Answer MESSAGGIOVARIAZ();

    // ---- event handlers -----------------------------------------------------
    void Option3_Click(int indice);
    void List1_DblClick();
    void CmdListAziSost_Click();
    void Option1_Click(int indice);
    void Option2_Click(int indice);
    void List2_Click();
    void List3_Click();
    void List3_DblClick();
    void Cmdcancella_Click();
    void cmdstlst_Click();
    void cmdcertifprec_Click();
    void cmdcertifsuc_Click();
    void cmdavanti_Click();
    void cmdindietro_Click();
    void cmdselprec_Click(int indice);
    void cmduscita_Click(int indice);
    void cmdmemorizza_Click();
    void CMDAPRILIST_Click(int indice);

    // ---- controls ---------------------------------------------------------
    QFrame *Frmtestata;
    QLabel *LabCOGNODEN, *LabCFD, *LabAZI, *LabCOGNODENsost, *LABCFsost, *LabAZIsost;
    QLabel *LabNominativoPerc, *LABCFperc, *LabCertifDip;
    std::map<int, QLabel *> Label5;    // 1, 4, 5: captions of the payee part
    std::array<QLabel *, 5> Label3;    // wait labels
    std::array<QFrame *, 2> FrmSelezione;
    ListaChiavi *List1, *List2, *List3;
    std::array<QRadioButton *, 3> Option3;
    std::array<QRadioButton *, 2> Option1, Option2;
    std::array<QPushButton *, 3> cmduscita;
    QPushButton *CmdListAziSost, *Cmdcancella, *cmdstlst;
    std::array<QGroupBox *, 13> Frmmoduli;
    QFrame *Frmbottoni;
    QPushButton *cmdcertifprec, *cmdcertifsuc, *cmdindietro, *cmdavanti, *cmdmemorizza;
    std::array<QPushButton *, 2> cmdselprec;
    std::map<int, QPushButton *> CMDAPRILIST;
    Framecodif *framecodif;

    // Box n of record r: Text<r>(n), Check<r>(n) (the month boxes 214-224 of
    // record 3 are catalogue entries 1214-1224).
    FilteredLineEdit *Text(int r, int n) const { return m_campi[size_t(r - 1)]->testo(n); }
    QCheckBox *Check(int r, int n) const { return m_campi[size_t(r - 1)]->casella(n); }
    // The page shown (1 to 13), 0 for none.
    int paginaCorrente() const { return m_pagine.corrente(); }
    // The boxes of the four records as they stand.
    Certificazione testi() const;

    // ---- form state -------------------------------------------------------
    QString CODAZISEL, CFDSEL, CFSSEL, CFPSEL, CHIAVEDICH;
    std::int64_t SEQSEL = 0;
    int NUOVACERTIF = 0;
    // The last store found the certification or its payee gone: the screen
    // went back to the lists.
    bool m_sparita = false;
    StatoModulo stato;
    // The printer of the check listing: the system's default one (a PDF file
    // when none is installed); the tests put a recording printer here.
    std::function<std::unique_ptr<Printer>()> creaStampante;
    // The printer of the last listing, kept until the next one.
    std::unique_ptr<Printer> stampante;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void costruisciTestata();
    void costruisciSelezione();
    void costruisciPagine();
    void costruisciPagina(int p);
    void costruisciBottoni();
    void collega();
    void ordineTab();
    void nominaControlli();
    void mostraPagina(int p, QWidget *fuoco = nullptr);
    void primaCasella();
    void scrivi(const Certificazione &c);
    bool lascia();
    void sposta(bool avanti);
    void smarcaCaselle();
    void segnala(const Segnalazione &s);
    void nascondiPagine();
    void ricostruisciPercettori(const QString &attesa);
    ChiaveCertificazione chiave() const;
    FiltroPercettori filtro() const;
    OrdinePercettori ordine() const;
    QWidget *controllo(const QString &codice) const;

    std::array<std::unique_ptr<LegameCampi>, 4> m_campi;
    Pagine m_pagine;
    QString m_rigaAzienda;
    // 1: a click on an option refills its list: the order of the
    // declarations (SWORDDIC), the filter (SWFILTROPERC) and the order
    // (SWORDPERC) of the payees; 0 while the window sets the option itself.
    int SWORDDIC = 0, SWFILTROPERC = 0, SWORDPERC = 0;
    // 1: a click on a payee lists its certifications; 0 while the check
    // listing is printed.
    int SWLISTACERT = 1;
    bool m_inCarica = false;
    // The progress of the payee list and of the check listing, painted at
    // most every 100 ms.
    EtichetteDifferite m_etichette;
};

} // namespace kv
