#pragma once
// What a set of tables holds, row by row, for the tests that check an
// archive came out of a failed or interrupted run exactly as it went in.
#include "platform/archive.h"

#include <QStringList>

#include <algorithm>

namespace kv::test {

// rowid and every column of table `t`, each name quoted for a statement.
inline QStringList colonneCitate(db::Database &d, const QString &t)
{
    QStringList colonne{QStringLiteral("rowid")};
    auto c = d.openCursor(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" LIMIT 0"));
    for (int i = 0; i < c->columnCount(); ++i)
        colonne << QLatin1Char('"') + QString(c->columnName(i)).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                       + QLatin1Char('"');
    return colonne;
}

// Every row of every table named, in row order, one text a row: the table,
// then its rowid and fields as the engine holds them, written by the
// engine as JSON arrays: a text as a JSON string, a whole number in digits,
// null as null, a real as {"r": every digit it needs}, a blob as {"x":
// hex}. The engine writes each row's text in one go, instead of a value
// made here for each field: the snapshots of large archives are taken by
// the hundred thousand rows, in the sanitizer build too.
inline QStringList fotografia(db::Database &d, const QStringList &tabelle)
{
    QStringList righe;
    for (const QString &t : tabelle) {
        const QStringList colonne = colonneCitate(d, t);
        // Well below the engine's limit on a function's arguments.
        constexpr int kPerArray = 60;
        QStringList array;
        for (int i = 0; i < colonne.size(); i += kPerArray) {
            QStringList campi;
            for (int j = i; j < std::min(i + kPerArray, int(colonne.size())); ++j)
                campi << QStringLiteral("CASE typeof(%1) WHEN 'real' THEN json_object('r', printf('%!.17g', %1)) "
                                        "WHEN 'blob' THEN json_object('x', hex(%1)) ELSE %1 END")
                             .arg(colonne[j]);
            array << QStringLiteral("json_array(") + campi.join(',') + QLatin1Char(')');
        }
        auto q = d.openCursor(QStringLiteral("SELECT ") + array.join(',') + QStringLiteral(" FROM ") + t
                              + QStringLiteral(" ORDER BY rowid"));
        while (q->next()) {
            QString r = t;
            for (int c = 0; c < q->columnCount(); ++c)
                r += QLatin1Char('|') + q->field(c).toText();
            righe << r;
        }
    }
    return righe;
}

// The tables named whose rows differ between the archive open in `d` and
// the archive file `copia` taken before (a row missing, added, or with
// another rowid or another value in any field, texts compared byte by
// byte), compared by the engine: for archives of hundreds of thousands of
// rows, whose snapshots as texts would cost far more than the run tested.
inline QStringList tabelleCambiate(db::Database &d, const QString &copia, const QStringList &tabelle)
{
    QStringList cambiate;
    d.execute(QStringLiteral("ATTACH DATABASE ? AS copia"), {copia});
    for (const QString &t : tabelle) {
        QStringList campi;
        for (const QString &c : colonneCitate(d, QStringLiteral("main.") + t))
            campi << c + QStringLiteral(" COLLATE BINARY");
        const QString elenco = campi.join(',');
        // Rowids are unique: as many rows on both sides and none of one
        // side missing from the other make the same rows.
        const auto righe = [&](const QString &schema) {
            return d.scalar(QStringLiteral("SELECT count(*) FROM ") + schema + QLatin1Char('.') + t).toInt();
        };
        const std::int64_t mancanti =
            d.scalar(QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM main.%2 EXCEPT SELECT %1 FROM copia.%2)")
                         .arg(elenco, t))
                .toInt();
        if (righe(QStringLiteral("main")) != righe(QStringLiteral("copia")) || mancanti != 0)
            cambiate << t;
    }
    d.execute(QStringLiteral("DETACH DATABASE copia"));
    return cambiate;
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
