// KVSNDOLD and KVFEEOLD: the senders or the fee payees taken over from the
// previous year's archive. KV_FORNITORI chooses the senders' program.
#include "ui/finestrarecupero.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
#ifdef KV_FORNITORI
    const kv::TipoRecupero tipo = kv::TipoRecupero::Fornitori;
#else
    const kv::TipoRecupero tipo = kv::TipoRecupero::Percettori;
#endif
    const kv::ProfiloProgramma profilo = kv::profiloDi(kv::descrizioneRecupero(tipo).programma);
    std::unique_ptr<kv::db::Database> precedente;
    return kv::eseguiProgramma(
        argc, argv, profilo,
        [&](kv::Contesto &c) { return new kv::FinestraRecupero(c, tipo, std::move(precedente)); },
        [&](kv::Contesto &c) { return kv::controlloArchivioPrecedente(c, tipo, profilo.nome, precedente); });
}
