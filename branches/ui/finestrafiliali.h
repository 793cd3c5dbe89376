#pragma once
// The window of KVBRANCH: the absorbing company chosen in the first list,
// the companies to merge in the second, "Conferma" to merge them. The work
// on the archive is GestioneAccorpamento's; the window wires the controls,
// named as the form names them.
#include "branches/accorpamento.h"
#include "shared/ui/programframe.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <map>
#include <memory>

namespace kv {

class ListaChiavi;

class FinestraFiliali : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraFiliali(Contesto &c);
    ~FinestraFiliali() override;

    void avvia() override;
    // Refused while a merge runs.
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    void LISTADICHIARAZIONI();
    void LISTAFILIALI();

    // ---- event handlers -----------------------------------------------------
    void List1_Click();
    void List1_DblClick();
    void cmdselprec_Click();
    void cmduscita_Click(int indice);
    void Conferma_Click();

    // ---- controls ---------------------------------------------------------
    QFrame *FrmSelezione;
    std::map<int, QLabel *> Label1, Label2;
    ListaChiavi *List1, *List2;
    std::array<QPushButton *, 2> cmduscita{};
    QFrame *Shape1;
    QLabel *Label3, *Label4;
    QPushButton *Conferma, *cmdselprec;

    GestioneAccorpamento &gestione() { return *m_gestione; }
    bool inCorso() const { return m_inCorso; }

    static const QString kSpiegazione;
    static const QString kAttesa;
    static const QString kSuggerimento1;
    static const QString kSuggerimento2;

private:
    void costruisci();
    void collega();

    std::unique_ptr<GestioneAccorpamento> m_gestione;
    bool m_inCorso = false;
};

} // namespace kv
