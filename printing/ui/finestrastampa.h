#pragma once
// The window of KVPRTFRM: the mode choice, the all-returns frame (return
// lists, sections, amounts) and the single-return frame (company, kind,
// certification list), the printer choice and the progress of a run. The
// runs, staging and pages are EsecuzioneStampa's; the window keeps the
// controls, named as the form names them.
#include "printing/esecuzione.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/programframe.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <memory>

namespace kv {

class QtPrinter;

class FinestraStampa : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraStampa(Contesto &c);
    ~FinestraStampa() override;

    void avvia() override;
    void CHIUDITAB() override;

    // ---- the form's procedures --------------------------------------------
    void impostaposizioni();
    void LISTAAZIENDE();
    void ImpostaDefaultTutti();
    void ImpostaDefaultSing();

    // ---- event handlers ------------------------------------------------------
    void Option2_Click(int indice);
    void cmdselprec_Click(int indice);
    void cmduscita_Click(int indice);
    void List1_DblClick();
    void List2_DblClick();
    void cmdseltutti_Click();
    void cmddeseleztutti_Click();
    void Check1_Click(int indice);
    void Cmdselquadri_Click();
    void Option6_Click(int indice);
    void List3_Click();
    void Option4_Click(int indice);
    void Check2_Click();
    void cmdstampante_Click(int indice);
    void cmdstampa_Click(int indice);

    // ---- controls --------------------------------------------------------------
    QFrame *FrameSelezione, *FrameTutti, *FrameSingolo, *FrameLista;
    std::array<QRadioButton *, 2> Option2;
    std::array<QPushButton *, 3> cmduscita;
    std::array<QPushButton *, 2> cmdselprec, cmdstampante, cmdstampa;
    QListWidget *List1, *List2, *List3, *List4;
    QPushButton *cmdseltutti, *cmddeseleztutti, *Cmdselquadri;
    std::array<QCheckBox *, 5> Check1;
    std::array<QRadioButton *, 4> Option6;
    std::array<QRadioButton *, 2> Option4;
    QCheckBox *Check2;
    QGroupBox *Frame5, *Frame6;
    QLabel *Label6, *Label9, *Label10, *Label11;
    std::array<QLabel *, 2> Label7;
    QLabel *Label1_6;

    StatoStampa &stato() { return m_stato; }
    Printer &stampante();
    // For tests: print on this printer instead of the chosen one.
    void usaStampante(std::unique_ptr<Printer> p);

private:
    void costruisci();
    void mostraStampante();
    void ridisegna();
    // Runs a print handler: a printer failure ends the program through
    // the normal close; any other error is shown and the window restored.
    void esegui(const std::function<void()> &lavoro);
    void fineTutti();
    void fineSingolo();

    StatoStampa m_stato;
    ImmaginiModuli m_immagini;
    std::unique_ptr<Printer> m_stampante;
    std::unique_ptr<EsecuzioneStampa> m_esecuzione;
    std::unique_ptr<Preparazione> m_preparazione;
    // The module being printed, painted at most every 100 ms while a run goes on.
    EtichetteDifferite m_etichette;
    QString m_didascalia;
};

} // namespace kv
