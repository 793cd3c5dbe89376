#pragma once
// The control listing of a declaration's stored section SX: line SX1, the
// SX4 totals, the lines SX5 to SX34 and the SX35 marks, as the archive holds
// them (nothing is added up).
#include "platform/archive.h"
#include "platform/printer.h"
#include "summary/quadrosx.h"

namespace kv {

// The header over the listing, as the window's header labels show it.
struct IntestazioneListaSX {
    QString azienda, nome, cf;
};

// An amount in its 13-character column: "#########0.#0" right-aligned, or
// thirteen "*" when it does not fit.
QString importoListaSX(const QString &memorizzato);

// Prints the listing of `d` and ends the job. A printer failure cancels the
// job and reaches the caller as PrinterError (db::DbError for the archive).
void stampaListaSX(Printer &stampante, db::Database &db, const DichiarazioneSX &d, const IntestazioneListaSX &testata);

} // namespace kv
