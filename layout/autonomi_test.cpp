// The layout walk of KVSELFEM.
#include "layout/giro.h"

#include "selfemployed/ui/finestralavoroautonomo.h"

using namespace kv;
using namespace kv::test;

namespace {

KV_GIRO(LavoroAutonomo, FinestraLavoroAutonomo, "KVSELFEM");

} // namespace

TEST_F(LavoroAutonomo, OgniPagina)
{
    avvia();
    esamina(q("elenco ditte"));
    // The lists are walked in order, row 0 of each. The handlers are called directly after the
    // selection, List2's being the single click and the others double clicks.
    w->List1->seleziona(0);
    w->List1_DblClick();
    w->List2->seleziona(0);
    w->List2_Click();
    esamina(q("elenco percettori"));
    w->List3->seleziona(0);
    w->List3_DblClick();
    esamina(q("scheda"));
    codici(w->CMDAPRILIST);
}
