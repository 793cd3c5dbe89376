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
    for (int riga : {0, 1}) {
        // The first line inserts, the next ones open their payee.
        w->List2->seleziona(riga);
        w->List2_Click();
        w->List2_DblClick();
        esamina(riga == 0 ? q("inserimento") : q("scheda"));
        codici(w->CMDAPRILIST);
        if (riga == 0)
            w->CmdInserimento_Click(1);
    }
}
