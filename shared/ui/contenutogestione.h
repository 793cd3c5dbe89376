#pragma once
// The content of an entry window that works on the archive through its
// work class G (GestioneDipendenti, GestionePercettori...): G is made at the
// start on the program's archive, messages and caption, and closes its
// tables when the program ends.
#include "shared/ui/programframe.h"
#include "shared/ui/registro.h"

#include <memory>

namespace kv {

template <typename G> class ContenutoGestione : public ContenutoProgramma {
public:
    using ContenutoProgramma::ContenutoProgramma;

    void CHIUDITAB() override
    {
        if (m_gestione)
            m_gestione->CHIUDITAB();
    }
    G &gestione() { return *m_gestione; }

protected:
    // The first step of avvia(): the window's size fixed, the work class made.
    void avviaGestione()
    {
        Contesto &c = contesto();
        finestraFissa(c.finestra);
        m_gestione = std::make_unique<G>(c.archivio, *c.messaggi, c.didascalia());
    }
    // The close box asks what "Uscita" of the page asks while `pagina` is
    // shown; before the start or away from the page the window closes.
    bool chiusuraDallaPagina(const QWidget *pagina, const std::function<bool()> &lascia)
    {
        if (!m_gestione || pagina->isHidden())
            return true;
        return protettoVero(lascia);
    }

    std::unique_ptr<G> m_gestione;
};

} // namespace kv
