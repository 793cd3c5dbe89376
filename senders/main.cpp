// KVSENDER: the senders of the electronic submission file.
#include "ui/finestrafornitori.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVSENDER")),
                               [](kv::Contesto &c) { return new kv::FinestraFornitori(c); });
}
