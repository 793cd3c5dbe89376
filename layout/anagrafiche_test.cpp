// The layout walk of the registries: cover pages, linked companies, senders, fee payees, branch merge and the copies from the previous year.
#include "layout/giro.h"

#include "agents/ui/finestrasostituti.h"
#include "branches/ui/finestrafiliali.h"
#include "cover/ui/finestrafrontespizio.h"
#include "feepayees/ui/finestraparcelle.h"
#include "recovery/recupero.h"
#include "recovery/ui/finestrarecupero.h"
#include "senders/ui/finestrafornitori.h"

using namespace kv;
using namespace kv::test;

namespace {

// The recovery windows on the previous year's archive of the test's folder.
template <TipoRecupero T>
class FinestraRecuperoCompleta : public FinestraRecupero {
public:
    // Static because the constructor takes only the context: the folder must be set before a
    // window is built. Each T has its own copy, so the two recovery fixtures do not share it.
    static inline QString cartella;
    explicit FinestraRecuperoCompleta(Contesto &c) : FinestraRecupero(c, T, controlloKVPRIOR(cartella, T).archivio) {}
};
template <TipoRecupero T>
class Recupero : public Giro<FinestraRecuperoCompleta<T>> {
protected:
    // Prepares the previous year's archive, a copy of the template, before the test body starts.
    explicit Recupero(const char *programma) : Giro<FinestraRecuperoCompleta<T>>(programma)
    {
        const QString precedente = QDir(this->a.cartella()).filePath(kArchivioPrecedente);
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), precedente);
        // QFile::copy carries over the source's permissions; a read-only template would otherwise
        // give an archive that cannot be written.
        QFile::setPermissions(precedente, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The base depends on T, so its member `a` is found only through `this->`.
        FinestraRecuperoCompleta<T>::cartella = this->a.cartella();
    }
};
class RecuperoFornitori : public Recupero<TipoRecupero::Fornitori> {
protected:
    RecuperoFornitori() : Recupero("KVSNDOLD") {}
};
class RecuperoPercettori : public Recupero<TipoRecupero::Percettori> {
protected:
    RecuperoPercettori() : Recupero("KVFEEOLD") {}
};
KV_GIRO(Frontespizio, FinestraFrontespizio, "KVCOVERS");
KV_GIRO(Sostituti, FinestraSostituti, "KVAGENTS");
KV_GIRO(Parcelle, FinestraParcelle, "KVFEEPAY");
KV_GIRO(Fornitori, FinestraFornitori, "KVSENDER");
KV_GIRO(Filiali, FinestraFiliali, "KVBRANCH");

} // namespace

TEST_F(Frontespizio, OgniPagina)
{
    avvia();
    esamina(q("elenco"));
    // The first line inserts a declaration, the next ones open theirs.
    apri(0);
    esamina(q("inserimento"));
    w->CmdInserimento_Click(1);
    apri(1);
    // Moves on after pages 1 and 2 only, so the code lists below are checked with page 3 reached.
    for (int p = 1; p <= 3; ++p) {
        esamina(QStringLiteral("pagina %1").arg(p));
        if (p < 3)
            w->cmdavanti_Click();
    }
    codici(w->CMDAPRILIST);
}

TEST_F(Sostituti, OgniPagina)
{
    avvia();
    esamina(q("elenco"));
    apri(0);
    esamina(q("inserimento"));
    // The code lists are checked twice, here on the insertion form and again on the opened record.
    codici(w->CMDAPRILIST);
    w->CmdInserimento_Click(1);
    apri(1);
    esamina(q("scheda"));
    codici(w->CMDAPRILIST);
}

TEST_F(Parcelle, OgniPagina)
{
    avvia();
    esamina(q("elenco"));
    // The handlers go in as lambdas so that the shared helper can drive this window's own List1.
    inserimentoEScheda(w->List1, [this] { w->List1_Click(); }, [this] { w->List1_DblClick(); });
}

TEST_F(Fornitori, OgniPagina)
{
    avvia();
    esamina(q("elenco"));
    inserimentoEScheda(w->List1, [this] { w->List1_Click(); }, [this] { w->List1_DblClick(); });
}

TEST_F(Filiali, OgniPagina)
{
    avvia();
    esamina(q("assorbente"));
    // The absorbed branches are examined only after a row of the first list has been opened.
    apri(0);
    esamina(q("assorbite"));
}

TEST_F(RecuperoFornitori, OgniPagina)
{
    // The fixture has already put the previous archive in place, which the window's constructor
    // looks for.
    avvia();
    esamina(q("scelta"));
}

TEST_F(RecuperoPercettori, OgniPagina)
{
    avvia();
    esamina(q("scelta"));
}
