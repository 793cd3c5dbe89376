// KVWITHHD: section ST of the returns, the withholdings made and paid by a
// declarant and by its linked companies.
#include "ui/finestraquadrost.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVWITHHD")),
                               [](kv::Contesto &c) { return new kv::FinestraQuadroST(c); });
}
