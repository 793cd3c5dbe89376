// KVAGENTS: the companies from extraordinary operations and successions.
#include "ui/finestrasostituti.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVAGENTS")),
                               [](kv::Contesto &c) { return new kv::FinestraSostituti(c); });
}
