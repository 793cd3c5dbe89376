#pragma once
// The window of KVIMPORT: the seven step rows with their status, the wait
// label with a progress bar, and the two buttons. The run is
// Importazione's; the window shows it and keeps the user from closing the
// program in the middle of it.
#include "import/importazione.h"
#include "shared/ui/programframe.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <array>

namespace kv {

class FinestraImportazione : public ContenutoProgramma, private import::Osservatore {
    Q_OBJECT
public:
    explicit FinestraImportazione(Contesto &c);

    bool chiusuraConsentita() override;

    // ---- the form's procedures and handlers -------------------------------
    void IMPOSTAFRAME();
    void cmdconferma_Click();
    void cmduscita_Click(int indice);

    // ---- controls ---------------------------------------------------------
    QFrame *FrmACQUISIZIONE;
    std::array<QLabel *, 3> Label1{};
    // 0..6 the step titles, 8..14 their status; there is no element 7.
    std::array<QLabel *, 15> Label2{};
    QLabel *Label3;
    QProgressBar *Avanzamento;
    std::array<QPushButton *, 2> cmduscita{};
    QPushButton *cmdconferma;

    bool inCorso() const { return m_inCorso; }

private:
    void statoPasso(int passo, import::StatoPasso s) override;
    void attesa(const QString &testo) override;
    void avanzamento(qint64 fatti, qint64 totale) override;
    void ridisegna();

    bool m_inCorso = false;
    QElapsedTimer m_ultimoDisegno;
};

} // namespace kv
