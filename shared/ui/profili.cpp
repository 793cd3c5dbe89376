#include "profili.h"

namespace kv {

namespace {

using M = ProfiloProgramma::Mostra;

enum class Prefisso { Nessuno, AllAvvio, DopoIlControllo };

struct Riga {
    const char *nome;
    const char *didascalia; // the window's design caption, odd blanks kept
    Prefisso prefisso;
    M mostra;
    bool guardia;
    bool rilascioRifilato;
};

using P = Prefisso;

// Design caption, caption prefix, moment the window shows, cover-page
// guard, release trimmed in panel 1. The four programs that show their
// window before the folder set-up trim the release; of those, KVTELSND and
// KVRELOAD set the prefix in their first start step, KVPRTFRM and KVPRTSUM
// once the command line is accepted (a refusal is titled with the design
// caption).
const Riga kProfili[] = {
    {"KVIMPORT", "Importazione dati per mod.770/2003 da procedura Paghe", P::AllAvvio, M::DopoIlControllo, false, false},
    {"KVPAYEES", "Gestione percettori Lavoro dipendente / Assimilati ", P::AllAvvio, M::DopoIlControllo, true, false},
    {"KVFEEPAY", " Gestione percettori lavoro autonomo / Provvigioni / Redditi diversi", P::AllAvvio, M::DopoIlControllo,
     false, false},
    {"KVAGENTS", "Anagrafiche di ditte da operazioni straordinarie e successioni", P::AllAvvio, M::DopoIlControllo, true,
     false},
    {"KVFEEOLD",
     " Recupero Anagrafiche percettori lavoro autonomo / Provvigioni / Redditi diversi dal modello 770/2002 Semplificato",
     P::AllAvvio, M::DopoIlControllo, false, false},
    {"KVCOVERS", "Gestione frontespizio", P::AllAvvio, M::DopoIlControllo, false, false},
    {"KVEMPLOY", "Certificazioni Lavoro dipendente / Assimilati /Assistenza fiscale", P::AllAvvio, M::PrimaDelControllo,
     true, false},
    {"KVSELFEM", "Certificazioni Lavoro autonomo / Provvigioni / Redditi diversi", P::AllAvvio, M::PrimaDelControllo, true,
     false},
    {"KVWITHHD", "Gestione Quadro ST - Ritenute operate ,trattenute per assistenza fiscale e imposte sostitutive",
     P::AllAvvio, M::PrimaDelControllo, true, false},
    {"KVCREDIT", "Gestione Quadro SX - Riepilogo delle compensazioni", P::AllAvvio, M::PrimaDelControllo, true, false},
    {"KVBRANCH", "Acccorpamento filiali", P::AllAvvio, M::DopoIlControllo, false, false},
    {"KVPRTFRM", "Stampa modello 770/2003 semplificato (modulo laser)", P::DopoIlControllo, M::PrimaDeiPercorsi, false,
     true},
    {"KVPRTSUM", "Stampa modello 770/2003 semplificato (modulo di quadratura Lav.Dip/Aut mod.laser)", P::DopoIlControllo,
     M::PrimaDeiPercorsi, false, true},
    {"KVSENDER", "Anagrafica fornitore invio telematico (Intermediari)", P::AllAvvio, M::PrimaDelControllo, false, false},
    {"KVTELSND", "Generazione file per invio telematico modello 770/2003 semplificato", P::AllAvvio, M::PrimaDeiPercorsi,
     false, true},
    {"KVRELOAD", "Importa file dichiarazioni", P::AllAvvio, M::PrimaDeiPercorsi, false, true},
    {"KVSNDOLD", " Recupero  Anagrafica fornitore invio telematico (Intermediari) dal modello 770/2002 Semplificato",
     P::AllAvvio, M::DopoIlControllo, false, false},
};

} // namespace

ProfiloProgramma profiloDi(const QString &nome)
{
    ProfiloProgramma p;
    p.nome = nome;
    p.didascalia = nome;
    for (const Riga &r : kProfili) {
        if (nome == QLatin1String(r.nome)) {
            p.didascalia = QString::fromUtf8(r.didascalia);
            p.prefisso = r.prefisso != Prefisso::Nessuno;
            p.prefissoDopoIlControllo = r.prefisso == Prefisso::DopoIlControllo;
            p.mostra = r.mostra;
            p.guardiaFrontespizio = r.guardia;
            p.rilascioRifilato = r.rilascioRifilato;
        }
    }
    return p;
}

} // namespace kv
