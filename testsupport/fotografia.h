#pragma once
// What a set of tables holds, row by row, for the tests that check an
// archive came out of a failed or interrupted run exactly as it went in.
#include "platform/archive.h"

#include <QStringList>

namespace kv::test {

// Every row of every table named, in row order, one text a row: the table,
// then each field as stored (null marked apart from the empty text).
inline QStringList fotografia(db::Database &d, const QStringList &tabelle)
{
    QStringList righe;
    for (const QString &t : tabelle) {
        auto q = d.openQuery(QStringLiteral("SELECT rowid, * FROM ") + t + QStringLiteral(" ORDER BY rowid"));
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            QString r = t;
            for (int c = 0; c < q->columnCount(); ++c) {
                const db::Value v = q->field(c);
                r += QLatin1Char('|') + (v.isNull() ? QStringLiteral("<null>") : v.toText());
            }
            righe << r;
        }
    }
    return righe;
}

// The tables of a return and the registries.
inline QStringList tabelleArchivio()
{
    return {QStringLiteral("FRONTESPIZIO"), QStringLiteral("ANAGSOSTITUTI"), QStringLiteral("PERCETTORI"),
            QStringLiteral("PERCPARCELLE"), QStringLiteral("QUADROLDIP1"),   QStringLiteral("QUADROLDIP2"),
            QStringLiteral("QUADROLDIP3"),  QStringLiteral("QUADROLDIP4"),   QStringLiteral("QUADROLAUT"),
            QStringLiteral("QUADROST"),     QStringLiteral("QUADROSX"),      QStringLiteral("ANAFORNMAGNETICO")};
}

} // namespace kv::test
