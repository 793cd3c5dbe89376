// KVRELOAD: a submission file read back into the archive.
#include "ui/finestraricarica.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVRELOAD")),
                               [](kv::Contesto &c) { return new kv::FinestraRicarica(c); });
}
