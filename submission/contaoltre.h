#pragma once
// The work list's rows are checked field by field only when a row may hold
// a value longer than its field: the selections that store them tell so
// through an SQL function of the run's own, kv_oltre(value, width, ...),
// which is true and counts, as the engine makes each row, the rows with a
// value that may be longer than its width in characters (a text of more
// bytes than the width, or a number: a text has no more characters than
// bytes). Told from the value's type and size alone, no text read.
// An argument after the last pair is a payee code as the list stores it: the
// rows whose code the list's order would not take as it stands (a blank
// before it, a small letter, a value that is no text) are counted apart, so
// that the list need not be read again to tell whether to sort it anew.
#include "platform/archivefunctions.h"

#include <cstdint>

namespace kv::invio {

// The function on `db`'s handle for as long as this lives, under a name of
// its own (nome()): two runs on one handle count apart.
class ContaOltre {
public:
    explicit ContaOltre(db::Database &db) : m_funzione(db, "kv_oltre_", &ContaOltre::conta, this) {}

    QString nome() const { return m_funzione.name(); }
    bool su(const db::Database &db) const { return m_funzione.on(db); }
    // The rows counted so far: counting no more over a walk, the walk
    // stored no value longer than its width.
    std::uint64_t righe() const { return m_righe; }
    // The rows counted so far whose code is not in the form the list's
    // order takes as it stands: counting none over a walk, every code the
    // walk stored equals, trailing blanks apart, its trimmed capitals.
    std::uint64_t codiciFuoriForma() const { return m_codici; }

private:
    static void conta(db::FunctionCall &call, void *dati);
    std::uint64_t m_righe = 0;
    std::uint64_t m_codici = 0;
    db::SqlFunction m_funzione;
};

} // namespace kv::invio
