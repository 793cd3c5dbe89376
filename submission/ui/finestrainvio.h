#pragma once
// The window of KVTELSND: the selection screen (declarations, sections,
// amount and mode options, sender fields with their code lists, output
// folder), the progress frame of a run and the list of produced files. The
// run itself is GenerazioneInvio's; the window gathers its settings, shows
// its captions and prints its summary.
#include "submission/generazione.h"
#include "submission/scrittori.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/programframe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <memory>

namespace kv {

class Framecodif;
class ListaChiavi;
class FilteredLineEdit;

class FinestraInvio : public ContenutoProgramma, public invio::AvanzamentoInvio {
    Q_OBJECT
public:
    FinestraInvio(Contesto &c, std::unique_ptr<invio::ScrittoriRecord> scrittori);
    ~FinestraInvio() override;

    void avvia() override;
    // The close box does nothing while a run is on.
    bool chiusuraConsentita() override { return !m_inCorso; }

    // ---- the form's procedures ------------------------------------------------
    void CARICALISTAAZIENDE();
    // Both declaration lists as the archive holds them now; a selected
    // declaration still there stays selected.
    void aggiornaElenchi();
    void ImpostaDefaultTutti();
    void AGGIORNALABINFODIREC();
    void impostaCartella(const QString &cartella);
    void mostra(Etichetta e, const QString &testo) override;
    void codificaInCorso(bool inCorso) override;

    // ---- event handlers -----------------------------------------------------
    void List1_DblClick();
    void List2_DblClick();
    void cmdseltutti_Click();
    void cmddeseleztutti_Click();
    void Cmdselquadri_Click();
    void Option2_Click(int indice);
    void Option3_Click(int indice);
    void CMDAPRILIST_Click(int indice);
    void ListTabmin_Scelta(int indice, int riga);
    void CMDHELP_Click();
    void cmdgenera_Click();
    void cmdcalcfloppy_Click();
    void Drive1_Change();
    void Dir1_DblClick();
    void Cmdcancella_Click(int indice);
    void listfiledata();
    void List4_DblClick();
    void cmdselprec_Click();
    void cmduscita_Click(int indice);

    // ---- controls ---------------------------------------------------------
    QFrame *FrameTutti;
    QComboBox *Drive1;
    QListWidget *Dir1;
    QLabel *Label6;
    ListaChiavi *List1, *List2;
    QPushButton *cmdseltutti, *cmddeseleztutti;
    std::array<QCheckBox *, 5> Check1;
    QPushButton *Cmdselquadri;
    std::array<QRadioButton *, 2> Option2, Option3;
    QPushButton *CMDHELP;
    std::array<FilteredLineEdit *, 4> Text1;
    std::array<QPushButton *, 3> CMDAPRILIST;
    Framecodif *framecodif;
    QPushButton *cmdgenera, *cmdcalcfloppy;
    std::array<QPushButton *, 2> Cmdcancella, cmduscita;
    // Progress.
    QFrame *FrameElab;
    std::array<QLabel *, 2> Label10;
    QLabel *Label7, *Label11;
    // Produced files.
    QFrame *FrameListaFile;
    ListaChiavi *List4;
    std::array<QRadioButton *, 2> Option4;
    std::array<QLabel *, 3> Label4;
    QPushButton *cmdselprec;

    // The window's shared values.
    QString PercorsoScarico;
    int FlagEsportazione = 0;
    int FlagNonTroncati = 0;

    // Settings of the screen as the run reads them.
    invio::OpzioniGenerazione opzioni() const;

private:
    void costruisci();
    // Runs a step of the run with the controls off and the progress frame shown.
    void inCorso(const std::function<void()> &passo);
    void collega();
    void ritornaAllArchivio();
    void stampa(const invio::EsitoGenerazione &e, const invio::OpzioniGenerazione &o);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<invio::ScrittoriRecord> m_scrittori;
    QStringList m_righeCodici;   // lines of the open code list
    bool m_inCorso = false;
    // The progress labels, painted at most every 100 ms while the
    // declarations are encoded.
    EtichetteDifferite m_etichette;
    bool m_cambioUnita = false;
};

} // namespace kv
