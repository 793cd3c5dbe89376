#pragma once
// The query run after every case of another workstation acting: the
// company codes and the fiscal codes held by two cover pages (or a cover
// page's code held by an agent too). Empty when each code names one
// declaration and each fiscal code one declaration.
#include "platform/archive.h"

#include <QString>
#include <QStringList>

namespace kv::test {

inline QStringList dichiarazioniDoppie(db::Database &db)
{
    QStringList doppie;
    // The key columns compare without trailing blanks: so do the groups.
    auto q = db.openQuery(QStringLiteral(
        "SELECT 'codice azienda ' || CODAZI AS R FROM FRONTESPIZIO GROUP BY CODAZI HAVING COUNT(*) > 1 "
        "UNION ALL SELECT 'codice fiscale ' || rtrim(CFD) FROM FRONTESPIZIO GROUP BY CFD HAVING COUNT(*) > 1 "
        "UNION ALL SELECT DISTINCT 'codice azienda di un sostituto ' || F.CODAZI FROM FRONTESPIZIO F "
        "JOIN ANAGSOSTITUTI S ON S.CODAZI = F.CODAZI"));
    for (q->moveFirst(); !q->eof(); q->moveNext())
        doppie << q->text(QStringLiteral("R"));
    return doppie;
}

} // namespace kv::test
