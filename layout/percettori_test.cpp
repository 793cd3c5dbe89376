// The layout walk of KVPAYEES.
#include "layout/giro.h"

#include "payees/ui/finestrapercettori.h"

using namespace kv;
using namespace kv::test;

namespace {

// Walks from the company list to the payee list, then leaves the insertion and record states to
// inserimentoEScheda().
KV_GIRO(Percettori, FinestraPercettori, "KVPAYEES");

} // namespace

TEST_F(Percettori, OgniPagina)
{
    avvia();
    esamina(q("elenco ditte"));
    apri(0);
    esamina(q("elenco percettori"));
    inserimentoEScheda(w->List2, [this] { w->List2_Click(); }, [this] { w->List2_DblClick(); });
}
