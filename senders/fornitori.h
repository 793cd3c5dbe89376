#pragma once
// The work of the senders registry on the archive, apart from its window:
// the list of senders, loading and storing a sender, its checks, the new
// sender code, the moves to the previous and next sender, the deletion and
// the province pick list.
//
// Questions and messages go through the Messages given at construction,
// under the window's caption; a failed check tells the caller which box to
// mark before its message is shown. A store or a delete runs in one
// transaction; an archive error reaches the caller as db::DbError after the
// rollback.
#include "shared/catalogofornitori.h"

#include "platform/messages.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// The kind of sender, as FORN_1 holds it: "1", "2", "3". Nessuno is a row
// whose FORN_1 is anything else (not written by this program).
enum class TipoFornitore { Nessuno = 0, PersonaFisica = 1, PersonaGiuridica = 2, Caf = 3 };

// The boxes one kind of sender fills.
struct GruppoFornitore {
    TipoFornitore tipo;
    int primo, ultimo;              // its boxes, primo to ultimo
    QString intestazione;           // the heading over them
    std::vector<int> province;      // its province boxes
    std::vector<int> bottoni;       // the province buttons beside them
};

// The province pick list of one province button: the box it fills and
// where its frame floats (twips, on the window).
struct ListaProvince {
    int casella;
    int left, top;
};

// What the window shows of one row.
struct SchedaFornitore {
    QString codice;
    TipoFornitore tipo = TipoFornitore::Nessuno;
    QString testata;    // the header line
    TestiCampi testi;   // boxes 2 to 25
};

// The confirmation of a new sender code.
struct InserimentoFornitore {
    bool confermato = false;
    QString codice;     // the code zero-padded to three, as the box shows it from now on
};

// A move to the previous or next sender.
enum class VersoFornitore { Precedente, Successivo };
struct SpostamentoFornitore {
    bool trovato = false;   // a sender is current (the one reached, or the same one again)
    bool limite = false;    // there was none before the first / after the last
    QString codice;
};

// The outcome of a store.
struct MemorizzazioneFornitore {
    bool memorizzato = false;   // false: refused, its message shown, nothing written
    bool ritrovato = false;     // the stored row was found again
    SchedaFornitore scheda;     // what the screen shows from now on
};

class GestioneFornitori {
public:
    GestioneFornitori(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }

    // ---- the kinds of sender -----------------------------------------------
    static const std::vector<GruppoFornitore> &gruppi();
    // The group of a kind; null for Nessuno.
    static const GruppoFornitore *gruppo(TipoFornitore tipo);
    // The kind whose group holds box n; Nessuno for the fiscal code.
    static TipoFornitore tipoDellaCasella(int n);
    static TipoFornitore tipoDaCampo(const QString &forn1);
    static QString campoDaTipo(TipoFornitore tipo);

    // ---- tables ------------------------------------------------------------
    // Opens ANAFORNMAGNETICO and TABMIN_PROV on CHIAVE.
    void APRITAB();
    // Closes them; never fails.
    void CHIUDITAB();

    // ---- the list ----------------------------------------------------------
    static const QString kRigaInserimento;
    // The insertion line, then one line per sender of a known kind, sorted.
    QStringList LISTAFORNITORI();
    // A sender's line; empty for a row of no known kind.
    static QString rigaLista(const QString &codice, TipoFornitore tipo, const TestiCampi &testi);
    // The code a list line stands for: its first three characters.
    static QString codiceDaRiga(const QString &riga);

    // ---- one sender --------------------------------------------------------
    // Seeks the sender (the code trimmed and zero-padded to three); true when
    // found, and then it is the current row.
    bool cerca(const QString &codice);
    // The current row as the screen shows it.
    // Also remembers the row shown: a later store of it is refused with the
    // engine's ErrDataChanged, writing nothing, when another workstation
    // stored it meanwhile; after that refusal the row as stored now is the
    // one shown, so the user's next store goes through.
    SchedaFornitore CARICADATI();
    // The header line over a sender.
    static QString testata(const QString &codice, TipoFornitore tipo, const TestiCampi &testi);
    // Every box at its cleared value: "00/00/0000" for the date of birth,
    // "00000" for the postcodes, empty text for the others.
    static TestiCampi pulito();

    // The previous or next sender in code order, from `corrente`. At either
    // end "Prima Anagrafica" or "Ultima Anagrafica" is shown and `corrente`
    // is sought again.
    SpostamentoFornitore sposta(VersoFornitore verso, const QString &corrente);

    // ---- checks and store --------------------------------------------------
    // Marks box n and gives it the focus; called before the message of a
    // failed rule is shown.
    using Segnala = std::function<void(int casella)>;
    // The checks before a store; returns the error flag (1: a rule failed,
    // its message shown and its box marked). Only the group of `tipo` is
    // checked, and only its province boxes are looked up.
    int CONTROLLOCAMPI(const TestiCampi &testi, TipoFornitore tipo, const Segnala &segnala);
    // The boxes of the groups `tipo` does not use get their cleared values;
    // with no kind nothing is cleared.
    static void svuotaAltriGruppi(TestiCampi &testi, TipoFornitore tipo);
    // Stores the boxes (already checked) under the code `corrente`: adds the
    // row when missing, sets FORN_1 unless `tipo` is Nessuno, clears the
    // other groups, writes every field, then reads the row back. A new
    // sender (`nuovo`) whose code another workstation stored meanwhile is
    // refused with "Attenzione !!! Anagrafica fornitore gia' presente.".
    MemorizzazioneFornitore memorizza(const QString &corrente, TestiCampi testi, TipoFornitore tipo, bool nuovo);

    // ---- insertion ---------------------------------------------------------
    // The new code as typed: refused when zero or already used. Nothing is
    // written: the first store adds the row.
    InserimentoFornitore confermaInserimento(const QString &testo);

    // ---- deletion ----------------------------------------------------------
    // The two confirmations; true after two Yes.
    bool confermaCancellazione(const QString &riga);
    // Deletes the sender; false when its row is not there (nothing deleted).
    bool CANCELLAFORNITORE(const QString &codice);

    // ---- provinces ---------------------------------------------------------
    static const ListaProvince &listaProvince(int indice);   // 0..4
    static int numeroListeProvince() { return 5; }
    static inline const QString kDidascaliaProvince = QStringLiteral(" Tabella province");
    static constexpr int kLarghezzaListaProvince = 3705, kAltezzaListaProvince = 2385;
    // One line per province in code order: the code, a blank, the name.
    QStringList righeProvince();
    // True when the code is in TABMIN_PROV.
    bool provinciaValida(const QString &testo);

    // The check of the date of birth when its box is left: the empty mask
    // passes; otherwise it must be a real date whose year is not "0000".
    static bool dataNascitaErrata(const QString &testo);

private:
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsFornitori();
    static SchedaFornitore scheda(const QString &codice, const QString &forn1, const Catalogo::Lettore &leggi);
    void segnalaErrore(const Segnala &segnala, int casella, const QString &messaggio);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    std::optional<std::int64_t> m_rowidMostrato;
    std::vector<db::Value> m_rigaMostrata;
};

} // namespace kv
