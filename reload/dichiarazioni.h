#pragma once
// The declarations a staged file holds and the choice of where one goes:
// the 106-character lines of the declarations list, the stored declarations
// of the same fiscal code, and the checks of the company code typed before
// a declaration is reloaded.
#include "platform/archive.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kv::ricarica {

inline const QString kDaAcquisire = QStringLiteral("- Dic. da acquisire - ");
inline const QString kAcquisita = QStringLiteral("- Dic. ACQUISITA    - ");
inline const QString kNessunaPresente = QStringLiteral("Nessuna dichiarazione presente con stesso C.F.");
inline const QString kFrontespizioNonTrovato = QStringLiteral("Frontespizio non trovato");
// The header above the list: each column's name over its flag.
QString intestazioneLista();

// LISTADARICARICARE: one line per declarant fiscal code of the staged rows,
// every line "da acquisire", in fiscal-code order.
QStringList LISTADARICARICARE(db::Database &db);

// The line with the acquired marker in place of the other.
QString rigaAcquisita(const QString &riga);
bool eAcquisita(const QString &riga);
// Positions 23-38 (fiscal code) and 23-69 (fiscal code and name) of a line.
QString cfDellaRiga(const QString &riga);
QString descrizioneRiga(const QString &riga);

// The refusal of a double click on an acquired line.
QString messaggioGiaAcquisita(const QString &riga);

// caricalistadichesi: the stored declarations of the line's fiscal code
// ("none" line when there is none) and their company codes, in list order.
struct DichiarazioniPresenti {
    QStringList righe;
    std::vector<int> codici;   // CODICIPRESENTI
};
DichiarazioniPresenti caricalistadichesi(db::Database &db, const QString &rigaList1);

// What "&Conferma" of the target panel decides before a reload.
struct SceltaDestinazione {
    QString codiceDigitato;           // Text2
    std::vector<int> codiciPresenti;  // CODICIPRESENTI
    QString rigaList1;                // the chosen line, empty when none
    bool accodaST = false, accodaDip = false, accodaAut = false;
};
struct EsitoScelta {
    enum Stato { Rifiutata, DaConfermare, Nuova } stato = Rifiutata;
    QString messaggio;        // refusal, or the confirmation question
    bool svuotaCodice = false;  // the refusal empties Text2
    QString codazi, cfd;      // CODAZIDICH, CFDDICH
};
// CARICADICHIARAZIONE's checks. A code used by a cover page of another
// fiscal code, or by a linked company, is refused; so is a new code for a
// fiscal code another declaration holds (one fiscal code, one declaration:
// that declaration is offered in the list to be overwritten).
EsitoScelta controllaScelta(db::Database &db, const SceltaDestinazione &s);

// Where a declaration of fiscal code `cfd` goes under company code `codazi`
// (three digits), as the archive stands now: over the stored declaration of
// that pair, or new when neither a cover page nor a linked company holds the
// code and no other declaration holds the fiscal code; otherwise refused
// with the message saying why. The choice and the run both ask it.
struct Destinazione {
    enum Stato { Rifiutata, Nuova, Sovrascrive } stato = Rifiutata;
    QString messaggio;
};
Destinazione esaminaDestinazione(db::Database &db, const QString &codazi, const QString &cfd);

} // namespace kv::ricarica
