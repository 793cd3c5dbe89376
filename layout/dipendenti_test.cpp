// The layout walk of KVEMPLOY.
#include "layout/giro.h"

#include "employee/ui/finestradipendenti.h"

using namespace kv;
using namespace kv::test;

namespace {

// Goes from the company list to the first payee's record and checks its thirteen pages in order.
KV_GIRO(Dipendenti, FinestraDipendenti, "KVEMPLOY");

} // namespace

TEST_F(Dipendenti, OgniPagina)
{
    avvia();
    esamina(q("elenco ditte"));
    apri(0);
    w->List2->seleziona(0);
    w->List2_Click();
    esamina(q("elenco percettori"));
    w->List3->seleziona(0);
    w->List3_DblClick();
    // The button is pressed twelve times, leaving page 13 open for the pick lists.
    for (int p = 1; p <= 13; ++p) {
        esamina(QStringLiteral("pagina %1").arg(p));
        if (p < 13)
            w->cmdavanti_Click();
    }
    codici(w->CMDAPRILIST);
}
