#pragma once
// The work of the section-SX program on the archive, apart from its window:
// the list of declarations, the thirty-one rows of a declaration read (or
// created on a first opening) into the grid of the thirty lines, the line
// rules R1-R3 and the rules A-E over the SX4 totals (each overridable), the
// recalculation of the totals, the zeroing of a line and the store of all
// thirty-one rows with the cover page's FR_46, in one transaction.
//
// Every amount is read from its text the Italian way and compared or added
// in cents; a text that is no number ("", "-", ",") counts as 0.
#include "platform/messages.h"
#include "shared/archivio.h"
#include "shared/catalogo.h"
#include "shared/catalogoquadrosx.h"
#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace kv {

// The declaration whose section SX is open.
struct DichiarazioneSX {
    QString codazi;
    QString cfd;
    bool operator==(const DichiarazioneSX &) const = default;
};

// What the checks do on the window: mark or clear a box, give it the focus
// (when it can take it).
class VistaSX {
public:
    virtual ~VistaSX() = default;
    virtual void segna(int casella, bool segnata) = 0;
    virtual void fuoco(int casella) = 0;
};

class GestioneQuadroSX {
public:
    GestioneQuadroSX(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }
    void impostaTitolo(const QString &t) { m_titolo = t; }

    // Opens FRONTESPIZIO and QUADROSX on CHIAVE; closes them (never fails).
    void APRITAB();
    void CHIUDITAB();

    // ---- lists -------------------------------------------------------------
    // One line per cover page: code, fiscal code in 16, name.
    QStringList LISTADICHIARAZIONI(OrdineDichiarazioni ordine);
    static DichiarazioneSX chiaveDaRiga(const QString &riga);
    // The thirty lines: label padded to 40, then the row's SEQ.
    static QStringList LISTASXREGIONI();
    // The SEQ of a line item (characters 41-43, zero-padded to three).
    static QString seqDaRiga(const QString &riga);

    // ---- the grid ----------------------------------------------------------
    using Griglia = std::array<std::array<QString, 11>, 32>;
    const Griglia &griglia() const { return m_griglia; }
    void PULISCICAMPIARRAY();
    // Reads the declaration's rows into the grid, creating the thirty-one
    // rows with "0" when it has none (in one transaction; rows another
    // workstation created meanwhile are read instead; none for a declaration
    // no longer there). Returns the row-001
    // boxes; `esistevano` tells whether the rows were there before.
    TestiCampi LEGGICREAQUADROSX(const DichiarazioneSX &d, bool *esistevano = nullptr);
    // The row-001 boxes 1 to 10 from the grid.
    TestiCampi CARICADATI() const;
    // The six boxes 12 to 17 of line `seq` from the grid.
    TestiCampi caselleRigo(const QString &seq) const;
    // The open line's boxes 12 to 17 into grid row `seq`.
    void MEMORIZZAARRAY(const QString &seq, const TestiCampi &caselle);

    // ---- checks ------------------------------------------------------------
    // The line rules R1-R3 on boxes 12 to 17; 1 when the user answered No.
    int CONTROLLORIGHI(const TestiCampi &caselle, VistaSX &vista);
    // The column sums against the SX4 boxes; marks those that differ.
    void verificaimportisx(const TestiCampi &caselle, VistaSX &vista);
    bool totaliDiversi() const { return m_totaliDiversi; }
    Money somma(int colonna) const { return m_somme[size_t(colonna - 1)]; }

    struct EsitoControllo {
        int errore = 0;
        bool rigoConfermato = false;   // the open line went into the grid: the window closes it
    };
    // The checks before a store: the open line when it holds changes
    // (`seqAperto`, `variazioneRigo`), the recalculation offer, rules A-E.
    // `caselle` may take the sums in boxes 2 to 7.
    EsitoControllo CONTROLLOCAMPI(TestiCampi &caselle, const QString &seqAperto, bool variazioneRigo,
                                  VistaSX &vista);

    // ---- store -------------------------------------------------------------
    // Writes the thirty-one rows (row "001" from the boxes, the lines from
    // the grid) and the cover page's FR_46 ("1" when any written amount is
    // not zero or any mark is "1"), in one transaction; then reads them back
    // and returns the row-001 boxes. Refused, with its message and nothing
    // written (`memorizzato` false, `caselle` returned), when the declaration
    // is no longer there under its key or its rows are no longer those the
    // grid was read from.
    TestiCampi MEMORIZZADATI(const DichiarazioneSX &d, const TestiCampi &caselle, bool *memorizzato = nullptr);
    // Test hooks: before the store's transaction; inside it after row n is
    // written; on a first opening, after the rows were found missing and
    // before they are created.
    static inline std::function<void()> dopoIControlli;
    static inline std::function<void(int n)> dopoRiga;
    static inline std::function<void()> primaDellaCreazione;

    // ---- recalculation and zeroing ------------------------------------------
    // Boxes 2 to 7 and grid row 1 take the column sums; true when the
    // declaration is to count as changed (a sum not zero or a box changed).
    bool RICALCOLAIMPORTI(TestiCampi &caselle);
    // "Elimina importi" on list item `riga`: after Yes the line is zeroed in
    // the grid and in boxes 12 to 17, then "Vuoi ricalcolare gli importi?"
    // may recalculate. False when the user answered No (nothing changed).
    bool ELIMINAIMPORTI(const QString &riga, TestiCampi &caselle);

private:
    db::Database &db() { return m_archivio.db(); }
    db::Recordset &rsQuadroSX();
    db::Recordset &rsFrontespizio();
    void CARICADATIARRAY(const DichiarazioneSX &d);
    // A failing rule: marks, asks; true to go on (Yes).
    bool regolaFallita(int casella, const QString &messaggio, VistaSX &vista);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    Griglia m_griglia;
    // The rows the grid was read from, and their declaration.
    std::vector<std::vector<db::Value>> m_lette;
    DichiarazioneSX m_letta;
    std::array<Money, 6> m_somme{};
    bool m_totaliDiversi = false;
};

} // namespace kv
