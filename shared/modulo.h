#pragma once
// What every form program shares besides its catalogue: the state flags of
// a form, the save prompt asked before unsaved changes are lost, the formal
// check of a fiscal code or VAT number with its override question, the
// codes the user chose to keep although formally wrong, the checks of the
// date boxes, the double confirmation of a deletion, the move to the
// previous or next record, and the transactions a form's change runs in
// (`inTransazione`, and `scriviRecord` for the store of a registry's record).
#include "platform/archive.h"
#include "platform/messages.h"
#include "shared/appartenenza.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace kv {

// The flags every form window keeps.
struct StatoModulo {
    int variato = 0;    // 1: the screen holds changes not yet stored
    int errore = 0;     // 1: the last check failed
    Answer risposta = Answer::Ok;   // the answer of the last save prompt
};

inline const QString kTestoVariazioni = QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?");

// The save prompt: "Sono state effettuate delle variazioni", "Salvare ?",
// Yes/No/Cancel under the window's caption. Yes runs `memorizza`, which
// leaves stato.errore at 1 when its check failed (stato.variato is then left
// as it was); No forgets the changes (both flags 0); Cancel changes nothing.
// Returns the answer, also kept in stato.risposta.
Answer MESSAGGIOVARIAZ(Messages &messaggi, const QString &titolo, StatoModulo &stato,
                       const std::function<void()> &memorizza);
// The same prompt for changes kept under a flag of their own (a row being
// edited inside the form): `variato` takes the place of stato.variato.
Answer MESSAGGIOVARIAZ(Messages &messaggi, const QString &titolo, StatoModulo &stato, int &variato,
                       const std::function<void()> &memorizza);

// True when the record on screen may be left: no unsaved changes, or the
// save prompt (`chiedi`, the form's MESSAGGIOVARIAZ) answered No, or Yes with
// a store that went through. Cancel, or a Yes whose store was refused, keeps
// the record and the failing box marked, so nothing typed is lost.
bool lasciaModulo(const StatoModulo &stato, const std::function<Answer()> &chiedi);
// After a store refused because another workstation deleted the record on
// screen or changed its key: nothing on screen can be stored any more, so
// the changes are dropped (the record's "new" flag `nuovo` too) and the
// screen goes back to its lists built again (`agliElenchi`): no way off it
// asks the save question about the gone record again.
void lasciaRigaSparita(StatoModulo &stato, int &nuovo, const std::function<void()> &agliElenchi);

// The two confirmations of a deletion, both Yes/No with the critical icon;
// true after two Yes.
bool confermaDueVolte(Messages &messaggi, const QString &titolo, const QString &prima, const QString &seconda);

// The date check of a GG/MM/AAAA box: the empty mask passes; otherwise the
// text must be a real date whose year is not "0000".
bool dataErrata(const QString &testo);
// The same for a MM/AAAA box.
bool meseAnnoErrato(const QString &testo);

// Moves `rs` to the neighbour of the record on screen, towards the end
// (`avanti`) or the start. When that record is current (`trovato`) the
// neighbour is the next or previous row; when it is gone (deleted by another
// workstation, or never stored), the first row past its key `chiave` that
// way, `chiaveRiga` giving the key of the current row in the same form.
// Returns false when there is no row that way (rs stands at eof or bof).
bool spostaAlVicino(db::Recordset &rs, bool trovato, bool avanti, const QString &chiave,
                    const std::function<QString()> &chiaveRiga);

// Runs `lavoro` in one transaction, committed when it returns true and
// rolled back when it returns false (the row to change is gone) or throws.
// The transaction is over on return, so the caller tells the user why.
bool inTransazione(db::Database &db, const std::function<bool()> &lavoro);

// How the store of a registry's record went.
enum class EsitoScrittura {
    Scritta,
    Esistente,    // a new record whose key is already there
    NonTrovata,   // an old record gone meanwhile (another workstation)
    SenzaDichiarazione,   // the declaration the record hangs on is gone
    Modificata,   // an old record changed by another workstation since shown
};

// Stores a registry's record in one transaction. `rs` seeks `chiave` on its
// index, whose columns `colonne` a new record (`nuovo`) is given; `scrivi`
// writes the rest. A new record must not be there yet and an old one must
// still be there, otherwise nothing is written. A record that belongs to a
// declaration names `appartiene`, the look-up of that declaration
// (appartenenza.h), run inside the transaction before anything is written.
// An old record is written over `mostrata`, the record as the form showed
// it: changed since by another workstation, nothing is written. Over on
// return, as above.
EsitoScrittura scriviRecord(db::Database &db, db::Recordset &rs, const QStringList &colonne, const db::Params &chiave,
                            bool nuovo, const std::function<void()> &scrivi,
                            const std::function<bool()> &appartiene = {},
                            const std::optional<RigaMostrata> &mostrata = std::nullopt);

// Outcome of the formal check of a fiscal code or VAT number.
enum class EsitoCodice {
    Valido,      // right length and check character
    Accettato,   // formally wrong, kept on the user's Yes
    Rifiutato,   // wrong length, or formally wrong and not kept
};

// The check every entry of a code goes through. A text that reads as a
// number is a VAT number: 11 digits, then the check digit; any other text is
// a fiscal code: 16 characters, then the check letter. The code is judged
// without blanks at either end, the way it is stored.
//
// `etichetta`, when not empty, heads every message followed by two carriage
// returns. `segnala` runs when the code fails a test, before its message or
// question is shown (the caller marks the box, shows its page, focuses it).
// The messages: "Lunghezza partita IVA errata", "Lunghezza codice fiscale
// errata" (information); the questions "Partita IVA formalmente errata" +
// CR CR + "Vuoi proseguire ugualmente ?" (question icon) and "Codice fiscale
// formalmente errato" + CR CR + "Vuoi proseguire ugualmente" (information
// icon), both Yes/No. `aiuto`, when not empty, follows a length refusal
// after two carriage returns: what the user may type instead.
EsitoCodice controllaCodice(const QString &testo, const QString &etichetta, Messages &messaggi,
                            const QString &titolo, const std::function<void()> &segnala = {},
                            const QString &aiuto = QString());

// The codes kept on the user's Yes, box by box. A code stays accepted while
// its box holds the same code; typing another one makes it checked again.
class CodiciAccettati {
public:
    void accetta(int casella, const QString &codice);
    bool accettato(int casella, const QString &codice) const;
    void dimentica(int casella) { m_codici.erase(casella); }
    void azzera() { m_codici.clear(); }
    bool vuoto() const { return m_codici.empty(); }

private:
    std::map<int, QString> m_codici;
};

} // namespace kv
