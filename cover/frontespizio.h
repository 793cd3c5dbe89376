#pragma once
// The work of the cover-page program on the archive, apart from its window:
// the list of declarations, loading and storing a cover page, its checks,
// the insertion of a declaration, the change of a declarant's fiscal code
// and the deletion of a declaration with everything its return holds, the
// recount of payees with certifications and the code pick lists.
//
// Questions and messages go through the Messages given at construction,
// under the window's caption; a failed check tells the caller which box to
// mark before its message is shown. Every change of several rows runs in one
// transaction and is either done whole or not at all; an archive error
// reaches the caller as db::DbError after the rollback.
#include "shared/catalogofrontespizio.h"

#include "platform/messages.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"
#include "shared/modulo.h"
#include "shared/ordini.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The key of a declaration as the form holds it.
struct ChiaveDichiarazione {
    QString codazi;
    QString cfd;
    bool operator==(const ChiaveDichiarazione &) const = default;
};

// The header over the cover page: name, fiscal code, company code.
struct Testata {
    QString nome;
    QString cf;
    QString azienda;
};

// The boxes of the insertion frame, for the one to mark.
enum class CasellaInserimentoDichiarazione { Nessuna, Azienda, CodiceFiscale, Cognome, Nome, Denominazione };

struct DatiInserimentoDichiarazione {
    QString azienda;
    QString codiceFiscale;
    QString cognome;
    QString nome;
    QString denominazione;
    bool personaFisica = false;
};

struct EsitoInserimentoDichiarazione {
    bool confermato = false;
    // The box to mark and focus after a refusal (Nessuna: none).
    CasellaInserimentoDichiarazione segna = CasellaInserimentoDichiarazione::Nessuna;
    // From the zero-padding of the company code on: its padded text.
    std::optional<QString> aziendaRiempita;
    // On confirmation: the new declaration's key, header and name boxes.
    ChiaveDichiarazione chiave;
    Testata testata;
    TestiCampi nomi;
};

// A move to the previous or next declaration.
enum class Verso { Indietro, Avanti };
struct EsitoSpostamento {
    bool trovato = false;   // a declaration is current (the one reached, or the same one again)
    bool limite = false;    // there was none before the first / after the last
    ChiaveDichiarazione chiave;
};

// The outcome of a store.
struct EsitoMemorizzazione {
    bool ritrovato = false;     // the stored row was found again and reloaded
    ChiaveDichiarazione chiave; // the form's key from now on
    Testata testata;
    TestiCampi testi;           // what the screen shows from now on
    bool personaFisica = false;
    // Nothing stored: the row to add clashed with what another workstation
    // stored since the insertion was confirmed (the check's message shown).
    bool rifiutato = false;
    CasellaInserimentoDichiarazione segna = CasellaInserimentoDichiarazione::Nessuna;
};

// The checks of the new fiscal code of a declaration.
enum class EsitoNuovoCodice { Vuoto, Rifiutato, Valido, Sparita };

// A code pick list of the cover page: where its frame floats (twips, on the
// window), its caption, the box it fills and how long its codes are.
struct ListaCodiciFrontespizio {
    int casella;
    int pagina;
    int left, top, width, height;
    QString didascalia;
    int lunghezzaCodice;
};

class GestioneFrontespizio {
public:
    GestioneFrontespizio(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }
    void impostaTitolo(const QString &t) { m_titolo = t; }

    // ---- tables ------------------------------------------------------------
    // Opens FRONTESPIZIO, TABMIN_SA, TABMIN_SB, TABMIN_SC, TABMIN_PROV and
    // ANAFORNMAGNETICO, the first, the provinces and the senders on CHIAVE.
    void APRITAB();
    // Closes them in the same order; never fails.
    void CHIUDITAB();

    // ---- the list ----------------------------------------------------------
    static const QString kRigaInserimento;
    // The insertion line, then one line per declaration in the given order.
    QStringList LISTADICHIARAZIONI(OrdineDichiarazioni ordine);
    // Characters 1-3 and 5-20 of a list line.
    static ChiaveDichiarazione chiaveDaRiga(const QString &riga);

    // ---- one declaration ---------------------------------------------------
    // Seeks the declaration (key forms of every lookup); true when found, and
    // then it is the current row.
    bool cerca(const ChiaveDichiarazione &chiave);
    // The header from the current row; `chiave` takes the row's key.
    Testata IMPOSTATESTATA(ChiaveDichiarazione &chiave) const;
    // The boxes from the current row, which becomes the row shown: a later
    // store of the same declaration refuses with the engine's ErrDataChanged
    // (nothing written) when another workstation changed it meanwhile.
    TestiCampi CARICADATI();
    // After that refusal: the boxes to show, keeping every box the user
    // changed since the row was shown and taking the others (the counters
    // the other programs move among them) as the row is stored now, which
    // becomes the row shown, so that the next store goes through.
    TestiCampi dopoModificaAltrui(const TestiCampi &pagina);
    // A cover page is a natural person's when its sex box is not empty.
    static bool personaFisica(const TestiCampi &testi);
    // The boxes of page 1 that one kind of declarant uses: the other kind's
    // are disabled.
    static bool abilitata(int casella, bool personaFisica);

    // The previous or next declaration in the order of company code and
    // fiscal code, from `corrente`. At either end "Primo frontespizio" or
    // "Ultimo frontespizio" is shown and `corrente` is sought again.
    EsitoSpostamento sposta(Verso verso, const ChiaveDichiarazione &corrente);

    // ---- checks and store --------------------------------------------------
    // Marks box `casella` on page `pagina` and gives it the focus; called
    // before the message of a failed rule is shown.
    using Segnala = std::function<void(int casella, int pagina)>;
    // The checks before a store; returns the error flag (1: a rule failed,
    // its message shown and its box marked). Codes kept on the user's Yes
    // are remembered in `accettati` and not questioned again.
    int CONTROLLOCAMPI(const TestiCampi &testi, bool personaFisica, CodiciAccettati &accettati,
                       const Segnala &segnala);
    // The boxes the other kind of declarant uses are blanked.
    static void svuotaAltroTipo(TestiCampi &testi, bool personaFisica);
    // Stores the boxes (already checked) under `corrente`: adds the row when
    // missing, blanks the other kind's boxes, writes every field, then reads
    // the row back. When another workstation deleted it meanwhile, the key
    // held before stays and the screen keeps what was stored. `nuova` for the
    // first store of an inserted declaration. Whenever a row is to be added,
    // the look-ups of the insertion's checks are made again inside the
    // store's transaction (the pair, the fiscal code, the company code of a
    // declaration or of an agent): a clash is refused with the check's
    // message after the rollback, nothing stored.
    EsitoMemorizzazione memorizza(const ChiaveDichiarazione &corrente, TestiCampi testi, bool personaFisica,
                                  bool nuova = false);

    // ---- insertion ---------------------------------------------------------
    // The confirmation of a new declaration: duplicates, the form of the
    // fiscal code, the company code (not used by another declaration or by an
    // agent), the names. Nothing is written: the first store adds the row.
    EsitoInserimentoDichiarazione confermaInserimento(const DatiInserimentoDichiarazione &dati);

    // ---- change of fiscal code ---------------------------------------------
    // " Azienda:" + code + " c.f. " + old code, and " Rag.soc.:" + the name.
    static QString etichettaAzienda(const QString &riga);
    static QString etichettaRagioneSociale(const QString &riga);
    // The checks of the new code for the declaration `vecchia`.
    EsitoNuovoCodice controllaNuovoCodice(const ChiaveDichiarazione &vecchia, const QString &testoNuovo);
    // "Il codice fiscale della  dichiarazione selezionata sara' cambiato ...".
    bool confermaCambio();
    // Gives the declaration the new code: the cover row, its own section
    // rows (CFD and CFS), its SX rows, and the rows its linked agents filed
    // in this return (CFD only). One transaction, inside which the look-ups
    // of the checks are made again: Rifiutato or Sparita, after the rollback
    // and its message, when another declaration has taken the new code
    // meanwhile or this one is gone (nothing rewritten).
    EsitoNuovoCodice CAMBIACF(const ChiaveDichiarazione &vecchia, const QString &nuovo);
    static QString messaggioCambioEseguito(const QString &riga, const QString &nuovo);

    // ---- deletion ----------------------------------------------------------
    // The two confirmations; true after two Yes.
    bool confermaCancellazione(const QString &riga);
    // Deletes the declaration and its return; false when its cover row is
    // not there (nothing deleted). Payees and agents stay when another cover
    // page still uses their company code. One transaction.
    bool CANCELLADICHIARAZIONE(const ChiaveDichiarazione &chiave);

    // ---- recount -----------------------------------------------------------
    // "Ricalcolo del campo " ... "Si vuole proseguire ?"; true on Yes.
    bool confermaRicalcolo(int indice);
    // Payees with at least one employee-income certification in the return,
    // counted once per company (the declarant and each linked agent).
    int contaCertificazioniDipendenti(const ChiaveDichiarazione &chiave);
    // Payees with self-employment certifications, once per company.
    int contaCertificazioniAutonomi(const ChiaveDichiarazione &chiave);

    // ---- pick lists --------------------------------------------------------
    static const ListaCodiciFrontespizio &listaCodici(int indice); // 0..8
    static int numeroListeCodici() { return 9; }
    QStringList righeListaCodici(int indice);
    static QStringList righeCodiceCarica();
    // The explanation of "Correttiva nei termini" (0) and "Dichiarazione
    // integrativa" (1).
    static QString testoAiuto(int indice);
    // True when the province abbreviation is in TABMIN_PROV.
    bool provinciaValida(const QString &testo);

private:
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsFrontespizio();
    // The look-ups of the insertion's checks on what the open transaction
    // sees, for the row about to be added under `chiave`; the refusal's
    // message, icon and box, or nothing when the row may be added.
    struct RifiutoInserimento {
        QString messaggio;
        Icon icona;
        CasellaInserimentoDichiarazione casella;
    };
    std::optional<RifiutoInserimento> rifiutoInserimento(const ChiaveDichiarazione &chiave, bool coppiaPresente);
    // The refusal of `cfd` when a declaration other than `escluso` holds it
    // in small letters; nullopt when it may stand.
    std::optional<QString> codiceInMinuscolo(const QString &cfd, const QString &escluso = {});
    // Shows a message and marks a box first.
    void segnalaErrore(const Segnala &segnala, int casella, const QString &messaggio);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    // The cover row as the page was loaded from it.
    struct RigaMostrata {
        ChiaveDichiarazione chiave;
        std::int64_t rowid = 0;
        std::vector<db::Value> riga;
        TestiCampi testi;
    };
    std::optional<RigaMostrata> m_mostrata;
};

} // namespace kv
