// The layout walk of KVWITHHD and KVCREDIT.
#include "layout/giro.h"

#include "payments/ui/finestraquadrost.h"
#include "summary/ui/finestraquadrosx.h"

using namespace kv;
using namespace kv::test;

namespace {

// Runs two walks of the same shape: the company list, the rows of the first company, then its
// first row opened by a click and a double click. Only the ST walk goes on to the code pick lists.
KV_GIRO(QuadroST, FinestraQuadroST, "KVWITHHD");
KV_GIRO(QuadroSX, FinestraQuadroSX, "KVCREDIT");

} // namespace

TEST_F(QuadroST, OgniPagina)
{
    avvia();
    esamina(q("elenco ditte"));
    apri(0);
    esamina(q("righe"));
    w->List2->seleziona(0);
    w->List2_Click();
    w->List2_DblClick();
    esamina(q("riga"));
    codici(w->CMDAPRILIST);
}

TEST_F(QuadroSX, OgniPagina)
{
    avvia();
    esamina(q("elenco ditte"));
    apri(0);
    esamina(q("righi"));
    w->List2->seleziona(0);
    w->List2_Click();
    w->List2_DblClick();
    esamina(q("rigo"));
}
