// KVCOVERS: the cover pages of the declarations.
#include "ui/finestrafrontespizio.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVCOVERS")),
                               [](kv::Contesto &c) { return new kv::FinestraFrontespizio(c); });
}
