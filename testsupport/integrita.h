#pragma once
// The integrity of an archive after any mix of stores from several
// workstations: every row of a return hangs on its declaration (a linked
// company's rows on the agent and on the declaration it is linked to), every
// certification on its payee, every heir on its deceased, no
// company code and no fiscal code is held by two cover pages, no key is
// NULL, the archive's own parents' tables (KV_DITTE ...) hold exactly what
// their rows give, and the amounts of the sections add up to what a case
// expects.
//
//   EXPECT_EQ(test::difettiIntegrita(db), QStringList());
//   EXPECT_EQ(test::totaliImporti(db), attesi);
#include "platform/archive.h"
#include "platform/archiverelations.h"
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
    // No key left NULL: a relation lets it pass unchecked.
    for (const db::KeyColumns &k : db::keyColumns()) {
        const QString tabella = QLatin1String(k.table);
        QStringList vuote;
        for (const char *c : k.columns)
            vuote << QLatin1String(c) + QStringLiteral(" IS NULL");
        elenca(tabella + QStringLiteral(" con chiave vuota"),
               QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(tabella, vuote.join(QStringLiteral(" OR "))));
    }
    // The parents' tables hold what their rows give, no more and no less.
    if (d.tableExists(QStringLiteral("KV_TITOLARI"))) {
        struct Padre {
            const char *tabella, *colonne, *dalleRighe;
        };
        // Compared without trailing blanks, as the keys' collation does.
        const Padre padri[] = {
            {"KV_DICHIARANTI", "rtrim(CODAZI)", "SELECT rtrim(CODAZI) FROM FRONTESPIZIO"},
            {"KV_DITTE", "rtrim(CODAZI)",
             "SELECT rtrim(CODAZI) FROM FRONTESPIZIO UNION SELECT rtrim(CODAZI) FROM ANAGSOSTITUTI"},
            {"KV_TITOLARI", "rtrim(CODAZI), rtrim(CFD), rtrim(CFS)",
             "SELECT rtrim(CODAZI), rtrim(CFD), rtrim(CFD) FROM FRONTESPIZIO UNION SELECT rtrim(A.CODAZI), rtrim(F.CFD), "
             "rtrim(A.CFS) FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F ON F.CODAZI = A.ASOST_10"},
            {"KV_EREDI", "rtrim(CODAZI), rtrim(CFP), rtrim(DECEDUTO)",
             "SELECT rtrim(CODAZI), rtrim(CFP), rtrim(PERC_13) FROM PERCETTORI WHERE upper(trim(PERC_11)) = 'E' AND "
             "trim(coalesce(PERC_13, '')) <> ''"},
        };
        for (const Padre &p : padri) {
            const QString t = QLatin1String(p.tabella), colonne = QLatin1String(p.colonne),
                          dalleRighe = QLatin1String(p.dalleRighe);
            elenca(t + QStringLiteral(" non dato dalle righe"),
                   QStringLiteral("SELECT %2 FROM %1 EXCEPT SELECT * FROM (%3)").arg(t, colonne, dalleRighe));
            elenca(t + QStringLiteral(" mancante"),
                   QStringLiteral("SELECT * FROM (%3) EXCEPT SELECT %2 FROM %1").arg(t, colonne, dalleRighe));
        }
    }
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
