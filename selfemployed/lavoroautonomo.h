#pragma once
// The work of KVSELFEM on the archive, apart from its window: the list of
// returns with their linked companies, the fee payees with their "S"/"N"
// marks, a payee's certifications, loading, checking, storing and deleting
// one certification with the cover page's payee counter FR_44, the causale
// list and the printed check listing.
//
// Messages and questions go through the Messages given at construction,
// under the window's caption. A store or a deletion runs in one transaction
// with FR_44 and is done whole or not at all; an archive error reaches the
// caller as db::DbError after the rollback.
#include "platform/messages.h"
#include "platform/printer.h"
#include "shared/archivio.h"
#include "shared/appartenenza.h"
#include "shared/catalogo.h"
#include "shared/dichiarazionisostituti.h"
#include "shared/ordini.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The company chosen in the return list and the payee chosen in the payee
// list: the first four key parts of the certifications shown, and the
// declarant's company code, whose cover row holds FR_44.
struct ChiaveCertificazioni {
    QString codazi;              // the chosen company's code (CODAZISEL)
    QString cfd;                 // the declarant's fiscal code (CFDSEL)
    QString cfs;                 // the chosen company's fiscal code (CFSSEL)
    QString cfp;                 // the payee (CFPSEL)
    QString codaziDichiarante;   // characters 17-19 of CHIAVEDICH
};

// A fee payee of the registry, as the header and the prompts show it.
struct PercettoreParcelle {
    QString cfp, cognome, nome;
};

// What the checks do to the page: mark a box black on yellow and give it
// the focus, set it back to black on white, or only give it the focus.
struct Segnalazioni {
    std::function<void(int casella)> segna;
    std::function<void(int casella)> neutro;
    std::function<void(int casella)> fuoco;
};

struct EsitoMemorizzazioneAutonomo {
    bool memorizzato = false;   // false: refused, or the row was gone; nothing written
    bool nonTrovata = false;    // the certification shown, or its payee, is no longer in the archive
    bool nuova = false;         // a row was added
    std::int64_t seq = 0;       // the SEQ of the certification from now on
    bool ritrovato = false;     // read back after the store
    TestiCampi testi;           // what the page shows from now on
};

enum class EsitoCancellazioneAutonomo { Cancellata, NonTrovata };

struct EsitoListaDiControllo {
    bool stampata = false;      // false: the printer failed; the job was cancelled and the error shown
    std::int64_t totale = 0;
    int percettori = 0;
};

class GestioneLavoroAutonomo {
public:
    GestioneLavoroAutonomo(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }

    // ---- tables ------------------------------------------------------------
    // FRONTESPIZIO, QUADROLAUT and PERCPARCELLE on CHIAVE.
    void APRITAB();
    void CHIUDITAB();

    // ---- returns -------------------------------------------------------------
    QStringList LISTADICHIARAZIONI(OrdineDichiarazioni ordine);
    // The company of a return line (a continuation line stands for the line
    // above it: the caller passes the main line).
    static ChiaveCertificazioni chiaveDaRiga(const QString &rigaDichiarazione);
    // False, with "Per inserire certificazioni" / "Inserire prima anagrafica
    // percettori", when the fee payee registry is empty.
    bool percettoriPresenti();

    // ---- payees ---------------------------------------------------------------
    // Called with the count of payees read: 0 before the first, then after each.
    using Avanzamento = std::function<void(int letti)>;
    QStringList LISTAPERCETTORI(const ChiaveCertificazioni &azienda, FiltroPercettori filtro, OrdinePercettori ordine,
                                const Avanzamento &avanzamento = {});
    static QString rigaPercettore(const QString &codazi, const QString &cfp, const QString &cognome,
                                  const QString &nome, bool certificato);
    // CODAZISEL and CFPSEL of a payee line.
    static void percettoreDaRiga(const QString &riga, ChiaveCertificazioni &chiave);
    std::optional<PercettoreParcelle> percettore(const QString &cfp);

    // ---- certifications ---------------------------------------------------------
    // The new-certification line, then one line per certification of the
    // payee in ascending SEQ (shared/righecertificazioni.h).
    QStringList LISTACERTIFICAZIONI(const ChiaveCertificazioni &chiave);

    // The certification's boxes as stored; nullopt when it is not there.
    std::optional<TestiCampi> CARICADATI(const ChiaveCertificazioni &chiave, std::int64_t seq);
    static TestiCampi PULISCICAMPI();

    // ---- checks -----------------------------------------------------------------
    // The checks before a store, in their order; returns SWERRORE (1: refused,
    // or a warning answered No). Asked again at every store.
    int CONTROLLOCAMPI(const TestiCampi &testi, const Segnalazioni &segnalazioni = {});

    // ---- store and delete -----------------------------------------------------------
    // Checks and stores the page as certification `seq` (0: a new one, added
    // with FR_44 moved when it is the payee's first under the company), then
    // reads it back. Refused with its message, nothing written, when the
    // declaration the key files it in is gone ("Dichiarazione non trovata
    // in archivio..."), or certification `seq` is gone, or another
    // workstation changed it since CARICADATI showed it.
    EsitoMemorizzazioneAutonomo MEMORIZZADATI(const ChiaveCertificazioni &chiave, std::int64_t seq,
                                              const TestiCampi &testi, const Segnalazioni &segnalazioni = {});
    // "Vuoi cancellare la certificazione corrente" with the number of the
    // line and the payee; true on Yes.
    bool confermaCancellazione(const ChiaveCertificazioni &chiave, const QString &rigaCertificazione);
    // Deletes certification `seq`, with FR_44 moved when it was the payee's
    // last under the company; "Certificazione non trovata in archivio" and
    // nothing written when it is gone.
    EsitoCancellazioneAutonomo cancella(const ChiaveCertificazioni &chiave, std::int64_t seq);
    void avvisaNonTrovata();

    // ---- check listing ------------------------------------------------------------------
    // Prints the listing of the payee lines given (their keys read from the
    // lines) for the company of `chiave`, on `stampante`, with the header
    // texts of the window; `avanzamento` after each payee. A printer failure
    // cancels the job and shows "Errore N." with its number and description.
    EsitoListaDiControllo listaDiControllo(Printer &stampante, const QStringList &righePercettori,
                                           const ChiaveCertificazioni &chiave, const TestataDichiarazione &testata,
                                           const Avanzamento &avanzamento = {});
    // A payee line: code, fiscal code in 16, name in 45, 12 blanks, the count
    // in four columns ("****" when wider) or "Nessuna".
    static QString rigaLista(const QString &codazi, const QString &cfp, const QString &nome, std::int64_t conteggio);
    static const QString kTitoloLista;
    static const QString kListaTerminata;

    // Test hooks: after a store's checks passed, before its transaction;
    // inside a store after the certification row is written, before FR_44
    // is moved.
    static inline std::function<void()> dopoIControlli;
    static inline std::function<void()> dopoRiga;

private:
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsLavoroAutonomo() const;
    void messaggio(const QString &testo, Icon icona = Icon::Information);
    bool domanda(const QString &testo);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    // The certification last loaded (its SEQ) as it was stored then.
    std::optional<std::pair<std::int64_t, RigaMostrata>> m_mostrata;
};

} // namespace kv
