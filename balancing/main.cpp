// KVPRTSUM: the balancing print of the employee-income and self-employment
// certifications on the model pages.
#include "ui/finestraquadratura.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVPRTSUM")),
                               [](kv::Contesto &c) { return new kv::FinestraQuadratura(c); });
}
