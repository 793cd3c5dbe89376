// A program whose own window is still to come: the common frame alone,
// with its caption and status bar.
#include "shared/ui/profili.h"

int main(int argc, char **argv)
{
    return kv::eseguiProgramma(argc, argv, kv::profiloDi(QStringLiteral(KV_PROGRAMMA)),
                               [](kv::Contesto &c) { return new kv::ContenutoProgramma(c); });
}
