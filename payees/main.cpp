// KVPAYEES: the employee-income payees of each company, with deceased
// payees and their heirs.
#include "ui/finestrapercettori.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVPAYEES")),
                               [](kv::Contesto &c) { return new kv::FinestraPercettori(c); });
}
