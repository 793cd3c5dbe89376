// KVCREDIT: section SX of the returns, the summary of compensations and
// credits.
#include "ui/finestraquadrosx.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVCREDIT")),
                               [](kv::Contesto &c) { return new kv::FinestraQuadroSX(c); });
}
