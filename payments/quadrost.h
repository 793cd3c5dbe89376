#pragma once
// The work of the section-ST program on the archive, apart from its window:
// the list of declarations with their linked companies, the rows of the
// chosen company, loading, checking, storing and deleting a row with the
// cover page's ST flag, and the three code pick lists.
//
// Messages go through the Messages given at construction, under the
// window's caption; a failed check tells the caller which box to mark
// before its message is shown. A store or a deletion writes the row and the
// cover page's flag in one transaction; an archive error reaches the caller
// as db::DbError after the rollback.
#include "platform/messages.h"
#include "shared/appartenenza.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"
#include "shared/catalogoquadrost.h"
#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The company whose rows are entered: its own code and fiscal code, and the
// declaration that files them (the same company for a declarant).
struct ChiaveST {
    QString codazi;              // the company's CODAZI
    QString cfd;                 // the declarant's fiscal code
    QString cfs;                 // the company's fiscal code (= cfd for the declarant)
    QString codaziDichiarante;   // the declarant's CODAZI, whose cover page carries FR_45
    bool operator==(const ChiaveST &) const = default;
};

// The key of a line of the declaration list.
ChiaveST chiaveSTDaRiga(const QString &riga);

// What a box of an ST row reads as for the checks and the store: the amount
// its whole text reads as the Italian way, 0 for a text that is no number
// ("", "-", ",").
Money valoreCasella(const QString &testo);

// The outcome of a store.
struct EsitoMemorizzazioneST {
    int errore = 0;              // 1: a check refused the row, nothing stored
    std::int64_t seq = 0;        // the stored row
    TestiCampi testi;            // the boxes after the store (a region "00" is emptied)
};

class GestioneQuadroST {
public:
    GestioneQuadroST(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }
    void impostaTitolo(const QString &t) { m_titolo = t; }

    // ---- tables ------------------------------------------------------------
    // Opens FRONTESPIZIO, TABMIN_SF and QUADROST on CHIAVE.
    void APRITAB();
    // Closes them; never fails.
    void CHIUDITAB();

    // ---- declarations ------------------------------------------------------
    // The shared list of declarations with their linked companies; a linked
    // company without names shows "Anagrafica sostituto da integrare".
    QStringList LISTADICHIARAZIONI(OrdineDichiarazioni ordine);

    // ---- rows --------------------------------------------------------------
    static const QString kRigaInserimento;
    // The insertion line, then "Riga numero " + position in 8 + 30 blanks +
    // SEQ in 8 for each row of the company, by period then tax code.
    QStringList LISTAQUADROST(const ChiaveST &chiave);
    // The SEQ a row line carries in its last 8 characters; 0 on the
    // insertion line or any line without one.
    static std::int64_t seqDaRiga(const QString &riga);

    // The boxes of row `seq` of the company; nullopt when the row is not in
    // the archive (deleted meanwhile by another workstation).
    std::optional<TestiCampi> CARICADATI(const ChiaveST &chiave, std::int64_t seq);
    // The boxes of an empty row, as the screen clears them.
    static TestiCampi pulito();

    // ---- checks and store --------------------------------------------------
    // Marks box `casella` (when `segna`; the no-data case only focuses the
    // month) and gives it the focus; called before the message is shown.
    using Segnala = std::function<void(int casella, bool segna)>;
    // The checks before a store; returns the error flag (1: refused).
    int CONTROLLOCAMPI(const TestiCampi &testi, const Segnala &segnala);
    // Checks and stores the boxes as row `seq` (0: a new row), then marks
    // the declarant's cover page as having section ST, in one transaction.
    // Refused (errore 1, the message shown, nothing written) when the
    // declaration the chosen key files its rows in is no longer there, or
    // when row `seq` is gone (an edit is never stored as a new row), or when
    // another workstation changed it since CARICADATI showed it.
    EsitoMemorizzazioneST MEMORIZZADATI(const ChiaveST &chiave, std::int64_t seq, TestiCampi testi,
                                        const Segnala &segnala);
    // Test hook: after the checks passed, before the store's transaction.
    static inline std::function<void()> dopoIControlli;

    // ---- deletion ----------------------------------------------------------
    // "Vuoi cancellare la riga corrente" (critical, Yes/No); true on Yes.
    bool confermaCancellazione();
    // Deletes row `seq`; when it was the last ST row of the declaration and
    // of all its linked companies, the cover page's FR_45 becomes "0" in the
    // same transaction. False when the row is not there (nothing done).
    bool CANCELLARIGA(const ChiaveST &chiave, std::int64_t seq);

    // ---- pick lists --------------------------------------------------------
    // 0 notes, 1 exceptional events, 2 regions (TABMIN_SF in key order).
    QStringList righeListaCodici(int indice);
    static QStringList righeNote();
    static QStringList righeEventi();
    // The notes after a pick of `codice`: appended when not already there.
    static QString aggiungiNota(const QString &note, const QString &codice);

private:
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsQuadroST();
    db::Recordset &rsFrontespizio();
    // Rows of QUADROST of the declaration and of its linked companies.
    std::int64_t righeDellaDichiarazione(const ChiaveST &chiave);
    // The key row `seq` of the company is stored under: its company's key,
    // or the one of a row filed with an empty CFS or under the declarant's
    // code (righeDellaDitta).
    db::Params chiaveRiga(const ChiaveST &chiave, std::int64_t seq);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    // The row last loaded into the boxes (its SEQ), as it was stored then.
    std::optional<std::pair<std::int64_t, RigaMostrata>> m_mostrata;
};

} // namespace kv
