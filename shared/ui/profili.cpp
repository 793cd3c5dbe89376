#include "profili.h"

namespace kv {

namespace {

using M = ProfiloProgramma::Mostra;

struct Riga {
    const char *nome;
    const char *didascalia;
    bool prefisso;
    M mostra;
    bool guardia;
};

// Caption prefix, moment the window shows, cover-page guard; the four
// programs without the prefix show their release trimmed.
const Riga kProfili[] = {
    {"KVIMPORT", "Importazione dati per mod.770/2003 da procedura Paghe", true, M::DopoIlControllo, false},
    {"KVPAYEES", "Gestione percettori lavoro dipendente", true, M::DopoIlControllo, true},
    {"KVFEEPAY", "Gestione percettori lavoro autonomo", true, M::DopoIlControllo, false},
    {"KVAGENTS", "Anagrafiche di ditte da operazioni straordinarie e successioni", true, M::DopoIlControllo, true},
    {"KVFEEOLD", "Recupero anagrafiche percettori lavoro autonomo", true, M::DopoIlControllo, false},
    {"KVCOVERS", "Gestione frontespizio", true, M::DopoIlControllo, false},
    {"KVEMPLOY", "Certificazioni lavoro dipendente", true, M::PrimaDelControllo, true},
    {"KVSELFEM", "Certificazioni lavoro autonomo", true, M::PrimaDelControllo, true},
    {"KVWITHHD", "Quadro ST", true, M::PrimaDelControllo, true},
    {"KVCREDIT", "Quadro SX", true, M::PrimaDelControllo, true},
    {"KVBRANCH", "Acccorpamento filiali", true, M::DopoIlControllo, false},
    {"KVPRTFRM", "Stampa modello 770/2003 semplificato (modulo laser)", false, M::PrimaDeiPercorsi, false},
    {"KVPRTSUM", "Stampa modello di quadratura", false, M::PrimaDeiPercorsi, false},
    {"KVSENDER", "Anagrafica fornitore invio telematico (Intermediari)", true, M::PrimaDelControllo, false},
    {"KVTELSND", "Creazione file per invio telematico", false, M::PrimaDeiPercorsi, false},
    {"KVRELOAD", "Importazione file dichiarazioni", false, M::PrimaDeiPercorsi, false},
    {"KVSNDOLD", "Recupero anagrafiche fornitore telematico", true, M::DopoIlControllo, false},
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
            p.prefisso = r.prefisso;
            p.mostra = r.mostra;
            p.guardiaFrontespizio = r.guardia;
            p.rilascioRifilato = !r.prefisso;
        }
    }
    return p;
}

QStringList programmiDellaSuite()
{
    QStringList out;
    for (const Riga &r : kProfili)
        out << QString::fromLatin1(r.nome);
    return out;
}

} // namespace kv
