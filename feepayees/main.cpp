// KVFEEPAY: the payees of self-employment, commission and other income,
// one registry for every declaration.
#include "ui/finestraparcelle.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVFEEPAY")),
                               [](kv::Contesto &c) { return new kv::FinestraParcelle(c); });
}
