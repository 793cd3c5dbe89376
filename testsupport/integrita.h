#pragma once
// The integrity of an archive after any mix of stores from several
// workstations: every row of a return hangs on its declaration (a linked
// company's rows on the agent and on the declaration it is linked to), every
// certification on its payee, every heir on its deceased, no
// company code and no fiscal code is held by two cover pages, and the
// amounts of the sections add up to what a case expects.
//
//   EXPECT_EQ(test::difettiIntegrita(db), QStringList());
//   EXPECT_EQ(test::totaliImporti(db), attesi);
#include "platform/archive.h"
#include "shared/numbers.h"

#include <QString>
#include <QStringList>
#include <map>

namespace kv::test {

// One text per fault found; empty when the archive is consistent.
inline QStringList difettiIntegrita(db::Database &d)
{
    QStringList difetti;
    auto elenca = [&](const QString &cosa, const QString &sql) {
        auto q = d.openQuery(sql);
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            QStringList campi;
            for (int c = 0; c < q->columnCount(); ++c)
                campi << q->field(c).toText().trimmed();
            difetti << cosa + QStringLiteral(": ") + campi.join(QLatin1Char('|'));
        }
    };
    // A declarant's own rows (CFS = CFD) under its cover page; a linked
    // company's under the cover page its agent row names.
    const QString senzaDichiarazione =
        QStringLiteral(" R WHERE NOT EXISTS (SELECT 1 FROM FRONTESPIZIO F WHERE F.CODAZI = R.CODAZI AND F.CFD = R.CFD "
                       "AND R.CFS = R.CFD) AND NOT EXISTS (SELECT 1 FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F ON "
                       "F.CODAZI = A.ASOST_10 AND F.CFD = R.CFD WHERE A.CODAZI = R.CODAZI AND A.CFS = R.CFS)");
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        const QString tabella = QLatin1String(t);
        elenca(tabella + QStringLiteral(" senza dichiarazione"),
               QStringLiteral("SELECT R.CODAZI, R.CFD, R.CFS, R.SEQ FROM ") + tabella + senzaDichiarazione);
    }
    // Every certification under its payee: an employee's under the payee
    // of its company, a self-employed's under its fee payee.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"}) {
        const QString tabella = QLatin1String(t);
        elenca(tabella + QStringLiteral(" senza percettore"),
               QStringLiteral("SELECT R.CODAZI, R.CFD, R.CFS, R.CFP, R.SEQ FROM ") + tabella +
                   QStringLiteral(" R WHERE NOT EXISTS (SELECT 1 FROM PERCETTORI P WHERE P.CODAZI = R.CODAZI "
                                  "AND P.CFP = R.CFP)"));
    }
    elenca(QStringLiteral("QUADROLAUT senza percettore"),
           QStringLiteral("SELECT R.CODAZI, R.CFD, R.CFS, R.CFP, R.SEQ FROM QUADROLAUT R WHERE NOT EXISTS "
                          "(SELECT 1 FROM PERCPARCELLE P WHERE P.CFP = R.CFP)"));
    elenca(QStringLiteral("PERCETTORI erede senza deceduto"),
           QStringLiteral("SELECT E.CODAZI, E.CFP, E.PERC_13 FROM PERCETTORI E WHERE upper(trim(E.PERC_11)) = 'E' "
                          "AND trim(coalesce(E.PERC_13, '')) <> '' AND NOT EXISTS (SELECT 1 FROM PERCETTORI D "
                          "WHERE D.CODAZI = E.CODAZI AND D.CFP = E.PERC_13)"));
    elenca(QStringLiteral("QUADROSX senza dichiarazione"),
           QStringLiteral("SELECT R.CODAZI, R.CFD, R.SEQ FROM QUADROSX R WHERE NOT EXISTS (SELECT 1 FROM FRONTESPIZIO F "
                          "WHERE F.CODAZI = R.CODAZI AND F.CFD = R.CFD)"));
    elenca(QStringLiteral("QUADROSX righe doppie"),
           QStringLiteral("SELECT CODAZI, CFD, SEQ FROM QUADROSX GROUP BY CODAZI, CFD, SEQ HAVING COUNT(*) > 1"));
    elenca(QStringLiteral("PERCETTORI senza ditta"),
           QStringLiteral("SELECT P.CODAZI, P.CFP FROM PERCETTORI P WHERE NOT EXISTS (SELECT 1 FROM FRONTESPIZIO F "
                          "WHERE F.CODAZI = P.CODAZI) AND NOT EXISTS (SELECT 1 FROM ANAGSOSTITUTI A JOIN "
                          "FRONTESPIZIO F ON F.CODAZI = A.ASOST_10 WHERE A.CODAZI = P.CODAZI)"));
    elenca(QStringLiteral("ANAGSOSTITUTI senza dichiarazione"),
           QStringLiteral("SELECT A.CODAZI, A.CFS, A.ASOST_10 FROM ANAGSOSTITUTI A WHERE NOT EXISTS (SELECT 1 FROM "
                          "FRONTESPIZIO F WHERE F.CODAZI = A.ASOST_10)"));
    elenca(QStringLiteral("codice azienda in due frontespizi"),
           QStringLiteral("SELECT CODAZI, COUNT(*) FROM FRONTESPIZIO GROUP BY CODAZI HAVING COUNT(*) > 1"));
    elenca(QStringLiteral("codice fiscale in due frontespizi"),
           QStringLiteral("SELECT CFD, COUNT(*) FROM FRONTESPIZIO GROUP BY CFD HAVING COUNT(*) > 1"));
    return difetti;
}

// The sum in cents of every amount field of the sections, table by table
// and field by field ("QUADROST.ST_2", "QUADROSX.SX_2", ...): the numbers
// of ST and of the certifications as stored, the texts of SX read the
// Italian way. A case compares it before and after to see no sum lost.
inline std::map<QString, std::int64_t> totaliImporti(db::Database &d)
{
    std::map<QString, std::int64_t> totali;
    auto somma = [&](const QString &tabella, const QStringList &campi, bool testo) {
        auto q = d.openQuery(QStringLiteral("SELECT %1 FROM %2").arg(campi.join(QLatin1Char(',')), tabella));
        for (const QString &c : campi)
            totali[tabella + QLatin1Char('.') + c] += 0;
        for (q->moveFirst(); !q->eof(); q->moveNext())
            for (int i = 0; i < campi.size(); ++i) {
                const db::Value v = q->field(i);
                Money m;
                if (testo)
                    m = Money::fromText(v.toText().trimmed()).value_or(Money());
                else if (!v.isNull())
                    m = Money::tryFromDouble(v.toDouble()).value_or(Money());
                totali[tabella + QLatin1Char('.') + campi[i]] += m.cents();
            }
    };
    somma(QStringLiteral("QUADROST"),
          {QStringLiteral("ST_2"), QStringLiteral("ST_3"), QStringLiteral("ST_4"), QStringLiteral("ST_5"),
           QStringLiteral("ST_6")},
          false);
    QStringList sx;
    for (int k = 1; k <= 7; ++k)
        sx << QStringLiteral("SX_%1").arg(k);
    somma(QStringLiteral("QUADROSX"), sx, true);
    QStringList ldip;
    for (int k : {1, 2, 3, 5, 7, 8, 9, 10})
        ldip << QStringLiteral("LDIP1_%1").arg(k);
    somma(QStringLiteral("QUADROLDIP1"), ldip, false);
    return totali;
}

} // namespace kv::test
