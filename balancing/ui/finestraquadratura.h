#pragma once
// The window STPLASQU of KVPRTSUM: the company lists, the amounts option,
// the kind of certifications, the printer choice and the progress of a
// run. The totals, pages and run are EsecuzioneQuadratura's; the window
// keeps the controls, named as the form names them.
#include "balancing/esecuzionequadratura.h"
#include "shared/ui/etichettedifferite.h"
#include "shared/ui/programframe.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <memory>

namespace kv {

class FinestraQuadratura : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraQuadratura(Contesto &c);
    ~FinestraQuadratura() override;

    void avvia() override;

    // ---- the form's procedures ------------------------------------------------
    void impostaposizioni();
    void LISTAAZIENDE();
    void ImpostaDefaultTutti();

    // ---- event handlers --------------------------------------------------------
    void List1_DblClick();
    void List2_DblClick();
    void cmdseltutti_Click();
    void cmddeseleztutti_Click();
    void cmdstampante_Click(int indice);
    void Option2_Click(int indice);
    void cmdstampa_Click(int indice);
    void cmduscita_Click(int indice);

    // ---- controls ----------------------------------------------------------------
    QFrame *FrameTutti;
    QListWidget *List1, *List2;
    QPushButton *cmdseltutti, *cmddeseleztutti;
    std::array<QPushButton *, 1> cmdstampante, cmdstampa, cmduscita;
    std::array<QRadioButton *, 2> Option2;
    std::array<QRadioButton *, 3> Option5{}; // 1 and 2, as the form numbers them
    QGroupBox *Frame5;
    QLabel *Label6;
    std::array<QLabel *, 1> Label7;

    StatoQuadratura &stato() { return m_stato; }
    Printer &stampante() { return *m_stampante; }
    // For tests: print on this printer instead of the chosen one.
    void usaStampante(std::unique_ptr<Printer> p);

private:
    void costruisci();
    void mostraStampante();
    void ridisegna();

    StatoQuadratura m_stato;
    ImmaginiModuli m_immagini;
    std::unique_ptr<Printer> m_stampante;
    std::unique_ptr<EsecuzioneQuadratura> m_esecuzione;
    // The certification being added up, painted at most every 100 ms while a
    // run goes on.
    EtichetteDifferite m_etichette;
    QString m_didascalia;
};

} // namespace kv
