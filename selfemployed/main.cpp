// KVSELFEM: the self-employment, commission and other-income certifications
// of each return, with their check listing.
#include "ui/finestralavoroautonomo.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVSELFEM")),
                               [](kv::Contesto &c) { return new kv::FinestraLavoroAutonomo(c); });
}
