#pragma once
// What the cover page counts and other programs recount after they change a
// return: the linked companies of a declaration and the payees with
// certifications, each payee counted once per company (the declarant's own
// company and each linked company apart). FR_43 and FR_44 hold these counts
// and record B of the submission file sends them.
#include "platform/archive.h"

#include <QString>
#include <vector>

namespace kv {

// A linked company (ANAGSOSTITUTI) of a declaration.
struct SostitutoCollegato {
    QString codazi;
    QString cfs;
};

// The linked companies whose ASOST_10 is the declaration's company code, in
// the order they were stored.
std::vector<SostitutoCollegato> sostitutiCollegati(db::Database &db, const QString &codazi);

// Payees with at least one employee-income certification in the return of
// company `codazi` (any form: it is zero-padded) and declarant `cfd`, each
// (company, payee) pair once: each such pair is one module of records G,
// so this is what record B declares and what every writer of FR_43 sets.
int contaCertificazioniDipendenti(db::Database &db, const QString &codazi, const QString &cfd);
// The same pairs with self-employment certifications (records H, FR_44).
int contaCertificazioniAutonomi(db::Database &db, const QString &codazi, const QString &cfd);

// Moves a counter of the return's cover page (FR_43, FR_44) by `delta` on
// the row of company `codazi` and declarant `cfd`: an empty counter counts
// as 0, it never goes below 0 and is written back as plain digits. Runs in
// the caller's transaction. False when the cover row is not there (nothing
// written).
[[nodiscard]] bool muoviContatoreFrontespizio(db::Database &db, const QString &campo, const QString &codazi, const QString &cfd,
                                int delta);

// Self-employment certifications of one payee under one company of a
// return (CODAZI, CFD, CFS, CFP as the certification keys hold them).
int certificazioniAutonomoDelPercettore(db::Database &db, const QString &codazi, const QString &cfd,
                                        const QString &cfs, const QString &cfp);

} // namespace kv
