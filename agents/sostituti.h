#pragma once
// The work of the agents registry on the archive, apart from its window:
// the list of agents, loading, checking and storing an agent, the insertion
// of a new agent, the change of an agent's fiscal code and its deletion with
// everything that hangs on it, and the code pick lists.
//
// Questions and messages go through the Messages given at construction,
// under the window's caption; a failed check tells the caller which box to
// mark before its message is shown. A store and each cascade run in one
// transaction and are done whole or not at all; an archive error reaches
// the caller as db::DbError after the rollback.
#include "shared/catalogosostituti.h"

#include "platform/messages.h"
#include "shared/appartenenza.h"
#include "shared/archivio.h"
#include "shared/modulo.h"
#include "shared/ordini.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The key of an agent as the form holds it.
struct ChiaveSostituto {
    QString codazi;
    QString cfs;
    bool operator==(const ChiaveSostituto &) const = default;
};

// The header over the detail page: name, fiscal code, company code.
struct TestataSostituto {
    QString nome;
    QString cf;
    QString azienda;
};

// The boxes of the insertion frame, for the one to mark.
enum class CasellaInserimentoSostituto { Nessuna, Azienda, CodiceFiscale, Cognome, Nome, Collegata };

struct DatiInserimentoSostituto {
    QString azienda;
    QString codiceFiscale;
    QString cognome;
    QString nome;
    QString collegata;
};

struct EsitoInserimentoSostituto {
    bool confermato = false;
    // The box to mark and focus.
    CasellaInserimentoSostituto segna = CasellaInserimentoSostituto::Nessuna;
    bool svuotaCollegata = false;   // the linked code box is emptied
    QString aziendaRiempita;        // the company code, zero-padded
    // On confirmation: the key, the header and the boxes of the detail.
    ChiaveSostituto chiave;
    TestataSostituto testata;
    TestiCampi testi;
};

enum class VersoSostituto { Indietro, Avanti };
struct EsitoSpostamentoSostituto {
    bool trovato = false;   // an agent is current (the one reached, or the same again)
    bool limite = false;    // there was none that way
    ChiaveSostituto chiave;
};

struct EsitoMemorizzazioneSostituto {
    bool memorizzato = false;   // false: refused (the message shown), nothing written
    bool ritrovato = false;     // the stored row was found again
    ChiaveSostituto chiave;     // the form's key from now on
    TestataSostituto testata;
    TestiCampi testi;           // what the detail shows from now on
};

// The checks of a new fiscal code for an agent.
enum class EsitoCambio { Vuoto, Rifiutato, Sparito, Valido };
struct ControlloCambio {
    EsitoCambio esito = EsitoCambio::Rifiutato;
    QString cfdCollegato;   // the linked declarant's fiscal code when checked (Valido)
};

// A pick list: where its frame floats (twips, on the window), its caption,
// the box it fills and how long its codes are.
struct ListaCodiciSostituti {
    int indice;
    int left, top, width, height;
    QString didascalia;
    int lunghezzaCodice;
};

class GestioneSostituti {
public:
    GestioneSostituti(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }
    void impostaTitolo(const QString &t) { m_titolo = t; }

    // Runs after the first table of a cascade or store is written, inside
    // its transaction; tests use it to stop a process there.
    static inline std::function<void(const QString &tabella)> dopoPrimaTabella;
    // Runs between the checks of a store and its transaction; tests act
    // there as another workstation.
    static inline std::function<void()> dopoIControlli;

    // ---- tables ------------------------------------------------------------
    // Opens FRONTESPIZIO, ANAGSOSTITUTI and TABMIN_PROV on CHIAVE.
    void APRITAB();
    // Closes them in the same order; never fails.
    void CHIUDITAB();

    // ---- the list ----------------------------------------------------------
    static const QString kRigaInserimento;
    // The insertion line, then one line per agent in the given order.
    QStringList LISTASOSTITUTI(OrdineDichiarazioni ordine);
    // Code, a blank, the trimmed fiscal code filled and cut to 16, a blank,
    // the trimmed surname, a blank and the trimmed first name filled and cut
    // to 45 ("Anagrafica con dati da integrare" when both are blank).
    static QString rigaLista(const QString &codazi, const QString &cfs, const QString &a1, const QString &a2);
    // Characters 1-3 and 5-20 of a list line.
    static ChiaveSostituto chiaveDaRiga(const QString &riga);

    // ---- one agent ---------------------------------------------------------
    // Seeks the agent (three zero-padded digits, the fiscal code trimmed and
    // blank-filled to 16); true when found, and then it is the current row.
    bool cerca(const ChiaveSostituto &chiave);
    // The header from the current row; `chiave` takes the row's key.
    TestataSostituto IMPOSTATESTATA(ChiaveSostituto &chiave) const;
    // The boxes from the current row.
    TestiCampi CARICADATI() const;
    // The previous or next agent in key order from `corrente`: its
    // neighbour also when `corrente` was deleted meanwhile. At either end
    // "Prima Anagrafica" or "Ultima Anagrafica" is shown and `corrente` is
    // sought again.
    EsitoSpostamentoSostituto sposta(VersoSostituto verso, const ChiaveSostituto &corrente);

    // ---- checks and store --------------------------------------------------
    // Marks box `casella` and gives it the focus (not box 10, read-only);
    // called before the message of a failed rule.
    using Segnala = std::function<void(int casella)>;
    // The checks before a store; returns the error flag. A company's birth
    // boxes are blanked in `testi`; a linked declaration gone empties box 10.
    int CONTROLLOCAMPI(TestiCampi &testi, const Segnala &segnala);
    // The date check on leaving the date box: true when it is wrong (the
    // message is then shown).
    bool dataErrataUscendo(const QString &testo);
    // Checks, then stores the boxes under `corrente` in one transaction. A
    // row not found is added after the duplicate lookups of the insertion
    // are repeated, since another workstation may have used the code
    // meanwhile: a new agent (`nuovo`), and also a known agent that another
    // workstation deleted since it was loaded, whose row comes back with
    // the boxes on screen. A refusal is shown after the rollback.
    EsitoMemorizzazioneSostituto MEMORIZZADATI(const ChiaveSostituto &corrente, TestiCampi testi, bool nuovo,
                                               const Segnala &segnala);
    bool provinciaValida(const QString &testo);

    // ---- insertion ---------------------------------------------------------
    // The confirmation of a new agent, its fourteen steps; nothing is written.
    EsitoInserimentoSostituto confermaInserimento(const DatiInserimentoSostituto &dati);

    // ---- change of fiscal code ---------------------------------------------
    static QString etichettaAzienda(const QString &riga);
    static QString etichettaRagioneSociale(const QString &riga);
    // The checks of the new code for the agent `vecchia` up to the question.
    ControlloCambio controllaCambio(const ChiaveSostituto &vecchia, const QString &testoNuovo,
                                    const std::function<void()> &segnala = {});
    // "Il codice fiscale del sostituto selezionato sara' cambiato ..." Yes/No.
    bool confermaCambio();
    // Rewrites CFS of the agent's rows filed in the return of its linked
    // declarant, then its registry row; one transaction. The checks of the
    // archive are made again inside it, the linked declarant's fiscal code
    // read again: false, after the rollback and its message, when a
    // declaration or an agent has taken the new code meanwhile, the agent's
    // row is gone (`esito` Sparito) or its declaration is (Rifiutato);
    // nothing is rewritten then.
    bool CAMBIACF(const ChiaveSostituto &vecchia, const QString &nuovo, EsitoCambio *esito = nullptr);
    static QString messaggioCambioEseguito(const QString &riga, const QString &nuovo);

    // ---- deletion ----------------------------------------------------------
    // The two confirmations; true after two Yes.
    bool confermaCancellazione(const QString &riga);
    // Deletes the agent with its rows in the six section tables (whatever
    // the declarant), its payees (unless a cover page or another agent uses
    // the same code) and recounts the payees of the returns that filed them.
    // False when the agent's row is not there (nothing deleted).
    bool CANCELLASOSTITUTO(const ChiaveSostituto &chiave);

    // ---- pick lists --------------------------------------------------------
    // 0 and 1: provinces (birth, residence); 3: declarations.
    static const ListaCodiciSostituti &listaCodici(int indice);
    QStringList righeListaCodici(int indice);

private:
    // The record as last shown: an edit is written over it, refused when
    // another workstation changed the record since.
    mutable std::optional<RigaMostrata> m_mostrata;
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsSostituti();
    db::Recordset &rsFrontespizio();
    // The fiscal code of the declaration the agent on the current row is
    // linked to; null when there is none.
    db::Value cfdDelCollegato();
    // The duplicate lookups of a new agent: the box to mark and the message
    // to show (not shown here, the caller may be inside a transaction), or
    // nullopt when none matched.
    struct Duplicato {
        CasellaInserimentoSostituto casella;
        QString messaggio;
    };
    std::optional<Duplicato> duplicato(const QString &codice, const QString &cf);
    // The message refusing `nuovo` as an agent's new fiscal code because a
    // declaration or an agent has it, in capitals or in small letters (the
    // agent `escluso` may take its own code in capitals), or "" when it is
    // free.
    QString codiceOccupato(const QString &nuovo, const QString &escluso = {});
    // The message refusing `cf` when a declaration or an agent other than
    // `escluso` holds it in small letters, or "".
    QString codiceInMinuscolo(const QString &cf, const QString &escluso = {});

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
};

} // namespace kv
