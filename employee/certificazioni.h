#pragma once
// The work of the employee-income program KVEMPLOY on the archive, apart
// from its window: the list of returns, the payee list of a company with
// its " - S"/" - N" marks and the heirs under each payee, the certification
// list of a payee, loading, clearing, checking and storing the four records
// of a certification, and its deletion. The cover page's FR_43 follows every
// store of a payee's first certification and every deletion of its last,
// in the same transaction.
//
// Questions and messages go through the Messages given at construction,
// under the window's caption; a failed check tells the caller which page to
// show and which boxes to mark before its message is shown. An archive
// error reaches the caller as db::DbError after the rollback.
#include "platform/messages.h"
#include "shared/appartenenza.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"
#include "shared/catalogoquadroldip.h"
#include "shared/codici.h"
#include "shared/dichiarazionisostituti.h"
#include "shared/ordini.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// The key of the certifications shown: the chosen company's code
// (CODAZISEL), the return's declarant (CFDSEL), the chosen company's fiscal
// code (CFSSEL), the payee (CFPSEL) and the certification (SEQSEL, 0 for a
// new one). The texts are kept as the list lines hold them.
struct ChiaveCertificazione {
    QString codazi;
    QString cfd;
    QString cfs;
    QString cfp;
    std::int64_t seq = 0;
    db::Params params() const { return {codazi, cfd, cfs, cfp, seq}; }
};

// The boxes of the four records: record r (1 to 4) in r - 1.
struct Certificazione {
    std::array<TestiCampi, 4> record;
    TestiCampi &operator[](int r) { return record[size_t(r - 1)]; }
    const TestiCampi &operator[](int r) const { return record[size_t(r - 1)]; }
    bool operator==(const Certificazione &) const = default;
};


// The payee part of the window header.
struct TestataPercettore {
    QString cf;          // " " + CFP
    QString nominativo;  // " " + surname + " " + name, each trimmed
};

// Where a failed check points: the page to show and the boxes to mark (of
// `record`), the first taking the focus. No box: the page alone is shown
// (the week question, before its answer).
struct Segnalazione {
    int pagina = 0;
    int record = 0;
    std::vector<int> caselle;
};

// The outcome of a store.
struct EsitoMemorizzazioneDip {
    bool memorizzato = false;    // false: refused or not found, its message shown, nothing written
    bool sparita = false;        // the certification or its payee gone (another workstation)
    bool nuova = false;          // a certification was added
    std::int64_t seq = 0;        // the certification's SEQ from now on
    Certificazione testi;        // what the pages show from now on (read back)
};

// A code list of a certification box: the button's index, the box it
// fills (record and number) with its maximum length, where its rows come
// from (an explanatory list of TABhelpDIP by its key, the municipalities,
// the regions or table SE) and where the popup stands (twips, on the window).
struct ListaCodiciDip {
    enum class Fonte { Spiegazioni, Comuni, Regioni, TabellaSE };
    int indice;
    int pagina;
    int record;
    int casella;
    int larghezza;
    Fonte fonte;
    const char *chiave;
    int left, top;
};

class GestioneDipendenti {
public:
    GestioneDipendenti(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }

    // ---- tables ------------------------------------------------------------
    // Opens PERCETTORI, FRONTESPIZIO, QUADROLDIP1 to QUADROLDIP4, TABhelpDIP,
    // TABMIN_SE, TABCOMUNI and TABMIN_SF on CHIAVE.
    void APRITAB();
    // Closes them; never fails.
    void CHIUDITAB();

    // ---- returns -----------------------------------------------------------
    // The declarations and their linked companies; a linked company without
    // names shows "Anagrafica sostituto da integrare".
    QStringList LISTADICHIARAZIONI(OrdineDichiarazioni ordine);
    // True when company `codazi` has at least one payee row (heirs included).
    bool haPercettori(const QString &codazi);

    // ---- payees ------------------------------------------------------------
    using Avanzamento = std::function<void(int esaminati)>;
    // The payees of company `codazi` that are not heirs, in the order
    // chosen, each marked " - S" when it has a certification under
    // (codazi, cfd, cfs) and " - N" otherwise (not listed under the filter
    // ConCertificazioni); under each, its heirs: an heir's own line (by the
    // same filter) and always its "EREDE DI " line.
    QStringList LISTAPERCETTORI(const QString &codazi, const QString &cfd, const QString &cfs,
                                FiltroPercettori filtro, OrdinePercettori ordine,
                                const Avanzamento &avanzamento = {});
    static QString rigaPercettore(const QString &codazi, const QString &cfp, const QString &perc1,
                                  const QString &perc2, bool certificato);
    static QString rigaErede(const QString &perc1Deceduto, const QString &perc2Deceduto, const QString &cfpErede,
                             const QString &codaziErede);
    // The payee a line chooses: characters 1-3 and 5-20; for an "EREDE DI "
    // line the heir of its hidden tail.
    struct PercettoreScelto {
        QString codazi;
        QString cfp;
    };
    static PercettoreScelto percettoreDaRiga(const QString &riga);
    // The payee part of the header; nullopt when the payee is not there.
    std::optional<TestataPercettore> testataPercettore(const QString &codazi, const QString &cfp);

    // ---- certifications ----------------------------------------------------
    static const QString kRigaNuova;   // "------- INSERIMENTO NUOVA CERTIFICAZIONE -------"
    // The new-certification line, then one line per certification of the
    // key's payee in ascending SEQ.
    QStringList LISTACERTIFICAZIONI(const ChiaveCertificazione &chiave);
    static QString rigaCertificazione(int numero, std::int64_t seq);
    // The SEQ of a list line (its last 8 characters); 0 for the new line.
    static std::int64_t seqDaRiga(const QString &riga);
    // Characters 23 to 30 of a line: the running number the header shows.
    static QString numeroDaRiga(const QString &riga);

    // Every box of a new certification.
    static Certificazione PULISCICAMPI();
    // The certification of the key (its SEQ); nullopt when its first row is
    // not in the archive. A missing second to fourth row shows its cleared
    // values (the next store creates it again).
    std::optional<Certificazione> CARICADATI(const ChiaveCertificazione &chiave);

    // ---- checks and store --------------------------------------------------
    using Segnala = std::function<void(const Segnalazione &)>;
    // The checks before a store, stopping at the first that fails; returns
    // the error flag (1: refused). `nuova` with `variato` 0 is an empty new
    // certification: refused with its message, the other checks still run.
    int CONTROLLOCAMPI(const Certificazione &c, bool nuova, bool variato, const Segnala &segnala);
    // Checks and stores. A new certification (seq 0) adds the four rows; a
    // stored one is written over, its rows 2 to 4 sought by the full key (a
    // missing one is added again). FR_43 of the return's cover page rises
    // when the certification is the payee's first under the company. One
    // transaction. A stored certification whose first row is gone, or a new
    // one whose payee is gone, is not written (`sparita`, with a message
    // saying another workstation changed it); nor is any when the
    // declaration the key files it in is no longer there (the return is the
    // one found by the key; `codaziDichiarante` is what the screen chose).
    // `inizio` runs once the checks passed, before the archive is written
    // (the window shows its wait label).
    EsitoMemorizzazioneDip MEMORIZZADATI(const ChiaveCertificazione &chiave, const QString &codaziDichiarante,
                                         Certificazione c, bool variato, const Segnala &segnala,
                                         const std::function<void()> &inizio = {});
    // The question before a deletion; true on Yes.
    bool confermaCancellazione(const ChiaveCertificazione &chiave, const QString &numero);
    // Deletes the four rows of the certification and lowers FR_43 when its
    // first row was deleted and was the payee's last under the company (rows
    // 2-4 left without a first row were never counted). One transaction.
    // False when none of the rows is there: "Certificazione non trovata in
    // archivio" shown after the rollback, nothing changed.
    bool CANCELLACERTIFICAZIONE(const ChiaveCertificazione &chiave, const QString &codaziDichiarante);

    // ---- code lists ------------------------------------------------------------
    // The forty list buttons (indexes 0 to 40 but 7 and 36).
    static const std::vector<ListaCodiciDip> &listeCodici();
    static const ListaCodiciDip *listaCodici(int indice);
    // The popup's caption of a list (with its leading blank).
    static QString didascaliaLista(const ListaCodiciDip &l);
    // Where a row of the list carries the code written into the box.
    static PosizioneCodice posizioneCodice(const ListaCodiciDip &l);
    // The rows of a list, read afresh; none for a source without rows.
    QStringList righeListaCodici(const ListaCodiciDip &l);

    // The number of certifications of a payee under a company of a return.
    int certificazioniPercettore(const ChiaveCertificazione &chiave);

    static const QString kNonTrovata;   // "Certificazione non trovata in archivio"
    // The year the day counts and the day-month dates belong to.
    static constexpr int kAnnoRedditi = 2002;

    // A hook for the tests of atomicity: called inside a store once the
    // second row is written, before the others.
    static inline std::function<void()> dopoSecondaRiga;

private:
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rs(int record);
    void messaggio(const QString &testo, Icon icona = Icon::Information);
    void avvisoUnaVoltaPerPercipiente(const ChiaveCertificazione &chiave);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    // The rows of the certification last loaded (its key), as stored then.
    std::optional<std::pair<db::Params, std::array<RigaMostrata, 4>>> m_mostrate;
    std::optional<RigaMostrata> mostrata(const ChiaveCertificazione &chiave, int r) const;
};

} // namespace kv
