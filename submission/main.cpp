// KVTELSND: the submission file of the return.
#include "scrittoriprogramma.h"
#include "ui/finestrainvio.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVTELSND")), [](kv::Contesto &c) {
        return new kv::FinestraInvio(c, kv::invio::creaScrittoriRecord());
    });
}
