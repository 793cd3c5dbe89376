#pragma once
// The control listing of a company's stored ST rows: one line per row in
// period and tax-code order, the five amount columns totalled at the end,
// 66 lines a page with the heading repeated.
#include "payments/quadrost.h"
#include "platform/printer.h"

namespace kv {

// The header texts over the listing, as the window's header shows them.
struct IntestazioneListaST {
    QString aziendaSostituto, nomeSostituto, cfSostituto;   // the chosen company
    QString azienda, nome, cfd;                             // its declarant
};

// One row line of the listing (91 characters) from a row's fields.
QString rigaListaST(int numero, const QString &st1, const Money importi[5], const QString &note,
                    const QString &eventi, const QString &tributo, const QString &tesoreria,
                    const QString &regione);
// An amount in its 10-character column: "#########0.#0" right-aligned, or
// ten "*" when it does not fit (never a digit or the sign cut).
QString importoListaST(Money m);

// Prints the listing of the rows of `chiave` on `stampante` and ends the job.
// A printer failure cancels the job and reaches the caller as PrinterError;
// an archive error as db::DbError (the job cancelled too).
void stampaListaST(Printer &stampante, db::Database &db, const ChiaveST &chiave, const IntestazioneListaST &testata);

} // namespace kv
