// The layout walk of KVPAYEES.
#include "layout/giro.h"

#include "payees/ui/finestrapercettori.h"

using namespace kv;
using namespace kv::test;

namespace {

KV_GIRO(Percettori, FinestraPercettori, "KVPAYEES");

} // namespace

TEST_F(Percettori, OgniPagina)
{
    avvia();
    esamina(q("elenco ditte"));
    apri(0);
    esamina(q("elenco percettori"));
    w->List2->seleziona(0);
    w->List2_Click();
    w->List2_DblClick();
    esamina(q("scheda"));
    codici(w->CMDAPRILIST);
}
