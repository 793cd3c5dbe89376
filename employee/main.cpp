// KVEMPLOY: the employee-income certifications of each return (employees,
// similar income, tax assistance).
#include "ui/finestradipendenti.h"

#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral("KVEMPLOY")),
                               [](kv::Contesto &c) { return new kv::FinestraDipendenti(c); });
}
