// KVCOVERS: the cover pages of the declarations.
#include "ui/finestrafrontespizio.h"

#include "shared/ui/programframe.h"

int main(int argc, char **argv)
{
    kv::ProfiloProgramma profilo;
    profilo.nome = QStringLiteral("KVCOVERS");
    profilo.didascalia = QStringLiteral("Gestione frontespizio");
    profilo.prefisso = true;
    profilo.mostra = kv::ProfiloProgramma::Mostra::DopoIlControllo;
    profilo.guardiaFrontespizio = false;
    return kv::eseguiProgramma(argc, argv, profilo, [](kv::Contesto &c) { return new kv::FinestraFrontespizio(c); });
}
