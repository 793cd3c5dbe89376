// KVPRTFRM: the return printed on the model pages.
#include "ui/finestrastampa.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVPRTFRM")),
                               [](kv::Contesto &c) { return new kv::FinestraStampa(c); });
}
