#pragma once
// The codes of the authority's tables a box takes (provinces, regions,
// foreign states, the company's state, legal nature and situation): one
// check every door calls, the entry screens, the payroll import, the
// recoveries, the reload and the generation of the submission file alike,
// so a code no screen takes never reaches the archive or the file.
//
// Each table is read once, the first time one of its codes is checked, and
// kept for the life of the object: a door makes one for its run (or its
// archive handle) and checks every row against it.
#include "platform/archive.h"
#include "shared/archivio.h"
#include "platform/value.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>

namespace kv {

enum class TabellaCodici {
    Province,        // TABMIN_PROV: two-letter abbreviations
    Regioni,         // TABMIN_SF: two digits
    StatiEsteri,     // TABMIN_SG: three digits
    StatoSoggetto,   // TABMIN_SA: one digit
    NaturaGiuridica, // TABMIN_SB: two digits
    Situazione,      // TABMIN_SC: one digit
};

// The table whose codes the field takes; nullopt for a field of no table.
std::optional<TabellaCodici> tabellaDelCampo(const QString &tabella, const QString &nome);
// The same for a field named alone (the names of the screens' tables name
// one field each).
std::optional<TabellaCodici> tabellaDelCampo(const QString &nome);

// The code a stored value stands for, as the table keeps it: blanks around
// it dropped, letters in capitals (the boxes store capitals) and, in a
// table of digits, a code of fewer digits zero-filled to the table's width
// ("5" is region "05"). Empty for no code: blanks, or only zeros in a table
// of digits (region "00", state "000").
QString codiceDellaTabella(TabellaCodici t, const db::Value &v);

// Why the value is no code of the table, in Italian ("non e' una provincia
// della tabella"), for a door's message naming field and value.
QString motivoCodiceErrato(TabellaCodici t);

class CodiciDelleTabelle {
public:
    // `db` outlives the object.
    explicit CodiciDelleTabelle(db::Database &db) : m_db(db) {}
    const db::Database &database() const { return m_db; }

    // True when the value is no code (see codiceDellaTabella) or a code the
    // table holds.
    bool ammesso(TabellaCodici t, const db::Value &v);
    bool ammesso(TabellaCodici t, const QString &testo) { return ammesso(t, db::Value(testo)); }

    // Why the stored value of the field is not a code of its table; nullopt
    // when it is one, when it is no code, or for a field of no table.
    std::optional<QString> codiceErrato(const QString &tabella, const QString &nome, const db::Value &v);
    std::optional<QString> codiceErrato(const QString &nome, const db::Value &v);

private:
    const QSet<QString> &codici(TabellaCodici t);

    db::Database &m_db;
    std::array<std::optional<QSet<QString>>, 6> m_letti;
};

// The codes of a program's archive handle, read once for the handle: the
// entry screens check every box against the same tables.
CodiciDelleTabelle &codiciDelleTabelle(Archivio &a);

// A run's tables: those a caller passed in (`date`), else the run's own,
// read at the first need and kept in `proprie`.
inline CodiciDelleTabelle &tabelleDellaCorsa(db::Database &db, CodiciDelleTabelle *date,
                                             std::unique_ptr<CodiciDelleTabelle> &proprie)
{
    if (date)
        return *date;
    if (!proprie)
        proprie = std::make_unique<CodiciDelleTabelle>(db);
    return *proprie;
}

} // namespace kv
