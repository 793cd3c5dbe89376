#pragma once
// The employee-income totals read the hundreds of added fields of each
// record through an SQL function of their own, kv_campi(k, field, ...),
// k from 0 to 3: the engine hands group k of a row's fields over while it
// makes the row, in one call a row instead of one read a field.
#include "platform/archivefunctions.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

// One group's fields of the row made last: numbers, whole or real (nullopt
// for what is no number: its value, as a cursor gives it, is in `altri`
// with its place). `righe` counts the rows handed over, so that a walk can
// tell its row is the one handed over.
struct CampiPassati {
    std::vector<std::optional<double>> numeri;
    std::vector<std::pair<int, db::Value>> altri;
    std::uint64_t righe = 0;
    // Field j, a number, as a cursor gives it (a whole number whole).
    db::Value numero(size_t j) const { return intero[j] ? db::Value(interi[j]) : db::Value(*numeri[j]); }
    std::vector<char> intero;
    std::vector<std::int64_t> interi;
};

// kv_campi on `db`'s handle for as long as this lives, under a name of its
// own (nome()): two totals on one handle (a run's and a check's) would
// otherwise hand their rows to each other.
class CampiDellaRiga {
public:
    explicit CampiDellaRiga(db::Database &db) : m_funzione(db, "kv_campi_", &CampiDellaRiga::passa, this) {}

    CampiPassati &gruppo(int k) { return m_gruppi.at(size_t(k)); }
    // The function's name on the handle, as a selection calls it.
    QString nome() const { return m_funzione.name(); }

private:
    static void passa(db::FunctionCall &call, void *dati);
    std::array<CampiPassati, 4> m_gruppi;
    db::SqlFunction m_funzione;
};

} // namespace kv
