#pragma once
// The work of the fee payees registry on the archive, apart from its
// window: the list in two orders, the moves in fiscal-code order, loading,
// checking and storing a fee payee, the insertion, the change of fiscal code
// and the deletion across the self-employment certifications of every
// declaration (with the recount of FR_44), and the code pick lists.
//
// Questions and messages go through the Messages given at construction,
// under the window's caption. Every store and cascade runs in one
// transaction with bound values; an archive error reaches the caller as
// db::DbError after the rollback.
#include "shared/catalogoparcelle.h"

#include "platform/messages.h"
#include "shared/appartenenza.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"
#include "shared/codici.h"
#include "shared/ordini.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

// How a payee without an Italian fiscal code is entered: the line of the
// insertion frame, and what follows a refused code's length.
extern const QString kParcellaEstera;
extern const QString kAiutoCodiceParcella;

enum class VersoParcella { Precedente, Successivo };
struct SpostamentoParcella {
    bool trovato = false;   // a fee payee is current (the one reached, or the same one again)
    bool limite = false;    // none before the first / after the last
    QString cfp;
};

enum class CasellaInserimentoParcella { Nessuna, CodiceFiscale, Cognome };

struct DatiInserimentoParcella {
    QString codiceFiscale;
    QString cognome;
    QString nome;
};

struct EsitoInserimentoParcella {
    bool confermato = false;
    CasellaInserimentoParcella segna = CasellaInserimentoParcella::Nessuna;
    QString cfp;            // the code as typed
    QString testata;        // surname and name trimmed, with a blank between
    TestiCampi nomi;        // boxes 1 and 2
};

struct EsitoMemorizzazioneParcella {
    bool memorizzato = false;
    bool ritrovato = false;
    bool sparito = false;   // the fee payee gone meanwhile (another workstation): nothing to store any more
    QString cfp;
    TestiCampi testi;
};

enum class EsitoNuovoCodiceParcella { Vuoto, Rifiutato, Valido };

struct ListaCodiciParcella {
    int casella;
    QRect rettangolo;
    QString didascalia;
    PosizioneCodice posizione;
};

class GestioneParcelle {
public:
    GestioneParcelle(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }

    // Opens PERCPARCELLE, TABMIN_PROV and TABMIN_SF on CHIAVE and TABMIN_SG
    // on CHIAVE2 (the order of the state list).
    void APRITAB();
    void CHIUDITAB();

    // ---- the list ------------------------------------------------------------
    static const QString kRigaInserimento;
    using Avanzamento = std::function<void(int esaminati)>;
    QStringList LISTAPERCETTORI(OrdinePercettori ordine, const Avanzamento &avanzamento = {});
    // The fiscal code in 16, a blank, surname and name in 45.
    static QString rigaLista(const QString &cfp, const QString &aparc1, const QString &aparc2);
    static QString codiceDaRiga(const QString &riga) { return riga.left(16); }

    // ---- one fee payee -------------------------------------------------------
    bool cerca(const QString &cfp);
    // The refusal of `cfp` when the registry holds it in small letters under
    // another row than `escluso`; nullopt when it may stand.
    std::optional<QString> codiceInMinuscolo(const QString &cfp, const QString &escluso = {});
    QString cfpCorrente() const;
    // Boxes 1 to 14 of the current row, and box 0 its code.
    TestiCampi CARICADATI() const;
    // " " + surname + " " + name, as stored.
    QString testataCorrente() const;
    // The previous or next fee payee in fiscal-code order, whatever the
    // list's order; at either end "Prima Anagrafica" / "Ultima Anagrafica"
    // and `corrente` again.
    SpostamentoParcella sposta(VersoParcella verso, const QString &corrente);

    // ---- checks and store ----------------------------------------------------
    using Segnala = std::function<void(int casella)>;
    // The checks, stopping at the first that fails; a payee without a first
    // name gets its birth boxes emptied first.
    int CONTROLLOCAMPI(TestiCampi &testi, const Segnala &segnala);
    // Checks and stores under `cfp`: a new fee payee only when its key is
    // still free ("Anagrafica parcella codice fiscale esistente !!!!"), an
    // existing one only when still there ("Nessun percettore trovato ").
    EsitoMemorizzazioneParcella memorizza(const QString &cfp, TestiCampi testi, bool nuovo, const Segnala &segnala);

    // ---- insertion -------------------------------------------------------------
    EsitoInserimentoParcella confermaInserimento(const DatiInserimentoParcella &dati,
                                                 const std::function<void()> &segnalaCodice = {});

    // ---- change of fiscal code ------------------------------------------------
    // The checks of the new code of the fee payee now under `vecchio` (which
    // may take its own code in capitals).
    EsitoNuovoCodiceParcella controllaNuovoCodice(const QString &testoNuovo, const std::function<void()> &segnala = {},
                                                  const QString &vecchio = {});
    bool confermaCambio();
    // The new code in the certifications of every declaration and in the
    // row; one transaction. False when the row is gone ("Nessun percettore
    // trovato "), nothing changed.
    bool CAMBIACF(const QString &vecchio, const QString &nuovo);
    static QString messaggioCambioEseguito(const QString &riga, const QString &nuovo);

    // ---- deletion ----------------------------------------------------------------
    // The question; true on Yes.
    bool confermaCancellazione(const QString &cfp);
    // Deletes the fee payee and its certifications in every declaration and
    // recounts FR_44 of each declaration that lost some; one transaction.
    // False when the row is gone ("Nessun percettore trovato ").
    bool CANCELLAPERCETTORE(const QString &cfp);

    // ---- pick lists ---------------------------------------------------------------
    static const ListaCodiciParcella &listaCodici(int indice); // 0..3
    static int numeroListeCodici() { return 4; }
    QStringList righeListaCodici(int indice);

    // A hook for the tests of atomicity: called inside a cascade once its
    // first table is written.
    static inline std::function<void()> dopoPrimaTabella;

private:
    // The record as last shown: an edit is written over it, refused when
    // another workstation changed the record since.
    mutable std::optional<RigaMostrata> m_mostrata;
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rs() const;
    void messaggio(const QString &testo, Icon icona = Icon::Information);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
};

} // namespace kv
