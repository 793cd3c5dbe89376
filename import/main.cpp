// KVIMPORT: the returns exported by the payroll procedure into the archive.
#include "ui/finestraimportazione.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVIMPORT")),
                               [](kv::Contesto &c) { return new kv::FinestraImportazione(c); });
}
