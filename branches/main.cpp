// KVBRANCH: merges the returns of branch companies into an absorbing one.
#include "ui/finestrafiliali.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVBRANCH")),
                               [](kv::Contesto &c) { return new kv::FinestraFiliali(c); });
}
