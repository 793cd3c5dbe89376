// The layout walk of the prints, the submission file, its reload and the payroll import.
#include "layout/giro.h"

#include "balancing/ui/finestraquadratura.h"
#include "import/ui/finestraimportazione.h"
#include "printing/disegnomoduli.h"
#include "printing/etichette.h"
#include "printing/tests/contenimento.h"
#include "printing/ui/finestrastampa.h"
#include "reload/ui/finestraricarica.h"
#include "submission/scrittoriprogramma.h"
#include "submission/ui/finestrainvio.h"

using namespace kv;
using namespace kv::test;

namespace {

// The generation window with the suite's record writers, as KVTELSND builds it.
class FinestraInvioCompleta : public FinestraInvio {
public:
    explicit FinestraInvioCompleta(Contesto &c) : FinestraInvio(c, invio::creaScrittoriRecord()) {}
};
KV_GIRO(Invio, FinestraInvioCompleta, "KVTELSND");
KV_GIRO(Ricarica, FinestraRicarica, "KVRELOAD");
KV_GIRO(Stampa, FinestraStampa, "KVPRTFRM");
KV_GIRO(StampaQuadratura, FinestraQuadratura, "KVPRTSUM");
KV_GIRO(Importazione, FinestraImportazione, "KVIMPORT");

} // namespace

TEST_F(Invio, OgniPagina)
{
    avvia();
    esamina(q("scelta"));
    codici(w->CMDAPRILIST);
}

TEST_F(Ricarica, OgniPagina)
{
    avvia();
    esamina(q("richiesta"));
}

TEST_F(Stampa, OgniPagina)
{
    avvia();
    esamina(q("modo"));
    w->Option2_Click(0);
    esamina(q("tutte le dichiarazioni"));
    w->List1->setCurrentRow(0);
    w->List1_DblClick();
    esamina(q("dichiarazione scelta"));
    w->cmdselprec_Click(0);
    w->Option2_Click(1);
    esamina(q("una dichiarazione"));
    w->List3->setCurrentRow(0);
    w->List3_Click();
    w->Option4_Click(0);
    esamina(q("certificazioni"));
}

TEST_F(StampaQuadratura, OgniPagina)
{
    avvia();
    esamina(q("modo"));
    w->Option2_Click(0);
    esamina(q("dichiarazioni"));
    w->List1->setCurrentRow(0);
    w->List1_DblClick();
    esamina(q("dichiarazione scelta"));
}

TEST_F(Importazione, OgniPagina)
{
    avvia();
    esamina(q("richiesta"));
}

// The model pages the print programs draw, on this display's fonts: on
// every page kind no box lies over another (the return print's boxes
// widened to the balancing print's totals, which serve both amount modes)
// and every caption, heading and row name is at least the smallest
// letters the pages allow.
TEST(PagineDelModello, NessunaCasellaSovrappostaEScritteLeggibili)
{
    ArchivioStampa a;
    const LarghezzaCampo larghezza = larghezzaDaArchivio(a.db());
    int coppie = 0, scritte = 0;
    for (const Modulo &m : moduli()) {
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        coppie += controllaSovrapposizioni(m.file.toStdString(), cas);
        scritte += controllaCorpoScritte(m.file.toStdString(), scritteModulo(m, cas));
    }
    EXPECT_GT(coppie, 10000);
    EXPECT_GT(scritte, 500);
}
