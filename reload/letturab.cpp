#include "letturab.h"

#include "shared/tracciatob.h"

#include <set>
#include <utility>

namespace kv::ricarica {

namespace {

using namespace kv::tracciatob;

// Texts the reload keeps as they stand (codes and short fields whose
// blanks and zeros count), as against the names and addresses it trims.
const std::set<int> kTesti{3, 7, 12, 14, 16, 18, 22, 29, 31, 34, 37, 39, 48};

ConversioneB conversione(const Contenuto &c, int campo)
{
    switch (c.regola) {
    case Regola::Data: return ConversioneB::Data;
    case Regola::Mese: return ConversioneB::MeseAnno;
    case Regola::Eventi: return ConversioneB::Eventi;
    case Regola::Conteggio: return ConversioneB::Numero;
    case Regola::Testo:
    case Regola::TestoTagliato: return kTesti.count(campo) ? ConversioneB::Tale : ConversioneB::Rifilato;
    default: return ConversioneB::Tale;   // Segno, Cifre, Codice: digits as written
    }
}

} // namespace

const std::vector<CampoB> &letturaRecordB()
{
    static const std::vector<CampoB> t = [] {
        std::vector<CampoB> campi;
        std::set<std::pair<int, QualeDichiarante>> letti;
        for (const Fetta &f : kTracciatoB) {
            const bool perPersona = f.condizione == Condizione::Nome || f.condizione == Condizione::Nascita;
            for (int lato = 0; lato < 2; ++lato) {
                const Contenuto &c = lato == 0 ? f.si : f.no;
                if (lato == 1 && !perPersona && c.campo == f.si.campo && c.regola == f.si.regola)
                    continue;
                if (!c.campo || c.regola == Regola::Riempitivo || c.regola == Regola::Costante ||
                    c.regola == Regola::Dichiarante || c.regola == Regola::Produttore)
                    continue;
                const QString nome = QString::fromLatin1(c.campo);
                if (!nome.startsWith(QLatin1String("FR_")))
                    continue;
                const int campo = nome.mid(3).toInt();
                const QualeDichiarante quando = !perPersona ? QualeDichiarante::Tutti
                                                : lato == 0 ? QualeDichiarante::Fisica
                                                            : QualeDichiarante::Altra;
                // The e-mail area is wider than the field: only the field's
                // thirty characters are read.
                const int lunghezza = campo == 10 ? 30 : f.lunghezza;
                const bool ripiego = !letti.insert({campo, quando}).second;
                campi.push_back({f.da, lunghezza, campo, conversione(c, campo), quando, ripiego});
            }
        }
        return campi;
    }();
    return t;
}

} // namespace kv::ricarica
