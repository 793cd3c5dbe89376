#pragma once
// Why a certification of a return is not among those a run walks: the
// printed return and the balancing name it beside their pages, the
// submission file's run stops on it. One reading of the archive, so that
// the three say the same of the same certification.
#include "platform/archive.h"

#include <QString>

namespace kv {

enum class Esclusione {
    SenzaPercipiente,  // the company has no payee of that code (employment only)
    CfsEstraneo,       // CFS neither the declarant's nor a linked company's under its code
    SenzaTipo,         // the payee has no type (PERC_11)
    EredeSenzaDefunto, // an heir whose PERC_13 names no payee of the company other than an heir
    FuoriElenco,       // none of these: each run says it in its own words
};

struct MotivoEsclusione {
    Esclusione tipo = Esclusione::FuoriElenco;
    // The reason in words, for every kind but FuoriElenco.
    QString testo;
    // The payee's surname and name as the archive has them (PERC_1 and
    // PERC_2, or APARC_1 and APARC_2 of a fee payee), empty when it has no row.
    QString cognome, nome;
};

// The keys a certification is filed under, but for its declarant and number.
struct ChiaveCertificazione {
    QString codazi, cfs, cfp;
};

// Why the certification of `tabella` (QUADROLDIP1 or QUADROLAUT) keyed
// `cert`, filed under the return of company `codazi` and declarant `cfd`,
// is not in a list that walks each company's payees other than heirs, each
// followed by its heirs; the first reason in the order a run meets them.
MotivoEsclusione motivoEsclusione(db::Database &db, const QString &tabella, const QString &codazi, const QString &cfd,
                                  const ChiaveCertificazione &cert);

} // namespace kv
