#pragma once
// The work of the payees registry on the archive, apart from its window:
// the list of declarations and linked companies, the payee list of a
// company with the heirs under each deceased payee, loading, checking and
// storing a payee, the insertion, the change of fiscal code carried through
// the certifications and the heirs, the deletion with the heirs and the
// certifications and the recount of FR_43, and the code pick lists.
//
// Questions and messages go through the Messages given at construction,
// under the window's caption; a failed check tells the caller which box to
// mark before its message is shown. Every store and cascade runs in one
// transaction with bound values and is done whole or not at all; an archive
// error reaches the caller as db::DbError after the rollback.
#include "shared/catalogopercettori.h"

#include "platform/messages.h"
#include "shared/appartenenza.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"
#include "shared/codici.h"
#include "shared/dichiarazionisostituti.h"
#include "shared/ordini.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The key of a payee: company code and fiscal code, as a list line holds them.
struct ChiavePercettore {
    QString codazi;
    QString cfp;
    bool operator==(const ChiavePercettore &) const = default;
};

// The return a payee's certifications belong to: the declarant's fiscal
// code and company code, and the fiscal code of the company chosen (the
// declarant's own for its own payees).
struct ChiaveRitorno {
    QString cfd;
    QString cfs;
    QString codaziDichiarante;
};

// A step of "Percettore precedente" / "Percettore successivo".
enum class VersoPercettore { Precedente, Successivo };
struct PassoLista {
    int riga = -1;          // the line reached
    bool limite = false;    // none before the first / after the last payee
    bool assente = false;   // the payee shown has no line in the list
};

// The boxes of the insertion frame, for the one to mark.
enum class CasellaInserimentoPercettore { Nessuna, Azienda, CodiceFiscale, Cognome, Nome };

struct DatiInserimentoPercettore {
    QString azienda;
    QString codiceFiscale;
    QString cognome;
    QString nome;
};

struct EsitoInserimentoPercettore {
    bool confermato = false;
    CasellaInserimentoPercettore segna = CasellaInserimentoPercettore::Nessuna;
    QString azienda;          // the company code zero-padded, as the box shows it from then on
    ChiavePercettore chiave;  // on confirmation: the new payee's key (the code as typed)
};

// The outcome of a store.
struct EsitoMemorizzazionePercettore {
    bool memorizzato = false;   // false: refused, its message shown, nothing written
    bool ritrovato = false;     // the stored row was found again and reloaded
    bool sparito = false;       // the payee gone meanwhile (another workstation): nothing to store any more
    ChiavePercettore chiave;    // the form's key from now on (as stored)
    TestiCampi testi;           // what the page shows from now on
};

enum class EsitoNuovoCodicePercettore { Vuoto, Rifiutato, Valido };

// A code pick list of the detail page: the box it fills, where its frame
// floats (twips, on the page), its caption and where a line holds its code.
struct ListaCodiciPercettore {
    int casella;
    QRect rettangolo;
    QString didascalia;
    PosizioneCodice posizione;
};

class GestionePercettori {
public:
    GestionePercettori(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }

    // ---- tables ------------------------------------------------------------
    // Opens PERCETTORI, FRONTESPIZIO, TABMIN_PROV, TABMIN_SD and TABCOMUNI on
    // CHIAVE.
    void APRITAB();
    // Closes them in the same order; never fails.
    void CHIUDITAB();

    // ---- companies ---------------------------------------------------------
    // The declarations and their linked companies; a linked company without
    // names shows a blank.
    QStringList LISTADICHIARAZIONI(OrdineDichiarazioni ordine);
    // The return of a line of that list.
    static ChiaveRitorno ritornoDaRiga(const QString &riga);

    // ---- the payee list ------------------------------------------------------
    static const QString kRigaInserimento;
    // Called with the count of payees examined: 0 before the first, then
    // after each one.
    using Avanzamento = std::function<void(int esaminati)>;
    // The insertion line, then each payee of the company that is not an heir
    // in the order chosen, each followed by its heirs (in the same order)
    // with their "EREDE DI " lines. Heirs whose deceased is not listed and
    // payees without a type are not listed.
    QStringList LISTAPERCETTORI(const QString &codazi, OrdinePercettori ordine, const Avanzamento &avanzamento = {});
    // A payee's line and an heir's continuation line.
    static QString rigaPercettore(const QString &codazi, const QString &cfp, const QString &perc1, const QString &perc2);
    static QString rigaErede(const QString &perc1Deceduto, const QString &perc2Deceduto);
    // Characters 1-3 and 5-20 of a line.
    static ChiavePercettore chiaveDaRiga(const QString &riga);
    // The first line (from the top) whose fiscal code is `cfp`; -1 when none.
    static int rigaDelCodice(const QStringList &righe, const QString &cfp);
    // The line of the payee `corrente` (found by its key), then the next
    // payee or heir line that way, passing over continuation lines.
    static PassoLista passo(const QStringList &righe, const ChiavePercettore &corrente, VersoPercettore verso);
    // "Primo percettore per l'azienda " / "Ultimo percettore per l'azienda "
    // with the company's code and name.
    void avvisaLimite(VersoPercettore verso, const QString &azienda, const QString &nome);

    // ---- one payee ---------------------------------------------------------
    // Seeks the payee (company code zero-padded, fiscal code as a key); true
    // when found, and then it is the current row.
    bool cerca(const ChiavePercettore &chiave);
    // The refusal of `cfp` when the company's payees hold it in small
    // letters under another row than `escluso`; nullopt when it may stand.
    std::optional<QString> codiceInMinuscolo(const QString &codazi, const QString &cfp, const QString &escluso = {});
    // The current row's key as stored and its boxes.
    ChiavePercettore chiaveCorrente() const;
    TestiCampi CARICADATI() const;

    // ---- checks and store --------------------------------------------------
    using Segnala = std::function<void(int casella)>;
    // The checks before a store, stopping at the first that fails; returns
    // the error flag (1: its message shown, its box marked). For every type
    // but heir the deceased's code box is emptied.
    int CONTROLLOCAMPI(TestiCampi &testi, const Segnala &segnala);
    // Checks and stores the boxes under `corrente`. A new payee (`nuovo`) is
    // added only when its key is still free ("Percettore esistente !!!!");
    // a payee that is no longer there is not added again ("Nessun percettore
    // trovato "), nor is any when no declaration (or linked company) holds
    // its company code any more. Then the row is read back.
    EsitoMemorizzazionePercettore memorizza(const ChiavePercettore &corrente, TestiCampi testi, bool nuovo,
                                            const Segnala &segnala);

    // ---- insertion ---------------------------------------------------------
    // The confirmation of the insertion frame. Nothing is written: the first
    // store adds the row.
    EsitoInserimentoPercettore confermaInserimento(const DatiInserimentoPercettore &dati,
                                                   const std::function<void()> &segnalaCodice = {});

    // ---- change of fiscal code ---------------------------------------------
    // The checks of the new code of a payee of company `codazi`, now under
    // `vecchio` (which may take its own code in capitals).
    EsitoNuovoCodicePercettore controllaNuovoCodice(const QString &codazi, const QString &testoNuovo,
                                                    const std::function<void()> &segnala = {},
                                                    const QString &vecchio = {});
    // "Il codice fiscale del percettore selezionato sara' cambiato" ...
    // "Proseguo ???"; true on Yes.
    bool confermaCambio();
    // Gives the payee the new code: its certifications in the return, its
    // heirs' deceased code and their certifications' LDIP1_37, its own row.
    // One transaction. False when the payee is gone: "Nessun percettore
    // trovato " shown and nothing changed.
    bool CAMBIACF(const ChiaveRitorno &ritorno, const ChiavePercettore &vecchio, const QString &nuovo);
    static QString messaggioCambioEseguito(const QString &riga, const QString &nuovo);

    // ---- deletion ----------------------------------------------------------
    // The question before a deletion; true on Yes.
    bool confermaCancellazione(const ChiavePercettore &chiave);
    // Deletes the payee with its certifications in the return and, for a
    // deceased payee, its heirs with theirs; then recounts FR_43 of the
    // return. One transaction. False when the payee is gone: "Nessun
    // percettore trovato " shown and nothing deleted.
    bool CANCELLAPERCETTORE(const ChiaveRitorno &ritorno, const ChiavePercettore &chiave);

    // ---- pick lists --------------------------------------------------------
    static const ListaCodiciPercettore &listaCodici(int indice); // 0..5
    static int numeroListeCodici() { return 6; }
    // The deceased list opens only for an heir: false, with its message,
    // for any other type.
    bool listaDecedutiConsentita(int indice, const QString &tipo);
    // The lines of list `indice`; for the deceased list those of company
    // `codazi`, and none (with its message) when it has no deceased payee.
    std::optional<QStringList> righeListaCodici(int indice, const QString &codazi);

    // A hook for the tests of atomicity: called inside a cascade once its
    // first table is written, before the others.
    static inline std::function<void()> dopoPrimaTabella;
    // Test hook: a store's checks passed, its transaction not yet begun.
    static inline std::function<void()> dopoIControlli;

private:
    // The record as last shown: an edit is written over it, refused when
    // another workstation changed the record since.
    mutable std::optional<RigaMostrata> m_mostrata;
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsPercettori() const;
    void messaggio(const QString &testo, Icon icona = Icon::Information);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
};

} // namespace kv
