#include "conteggi.h"

#include "numbers.h"

namespace kv {

std::vector<SostitutoCollegato> sostitutiCollegati(db::Database &db, const QString &codazi)
{
    std::vector<SostitutoCollegato> s;
    auto q = db.openQuery(QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY rowid"),
                          {companyCode(codazi)});
    for (q->moveFirst(); !q->eof(); q->moveNext())
        s.push_back({q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS"))});
    return s;
}

int contaCertificazioniDipendenti(db::Database &db, const QString &codazi, const QString &cfd)
{
    const QString codice = companyCode(codazi);
    const QString cf = fiscalKey(cfd);
    const std::int64_t propri = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PERCETTORI P WHERE P.CODAZI = ? AND EXISTS "
                                                         "(SELECT 1 FROM QUADROLDIP1 Q WHERE Q.CODAZI = P.CODAZI AND Q.CFD = ? "
                                                         "AND Q.CFP = P.CFP)"),
                                          {codice, cf})
                                    .toInt();
    const std::int64_t sostituti =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANAGSOSTITUTI A JOIN PERCETTORI P ON P.CODAZI = A.CODAZI "
                                 "WHERE A.ASOST_10 = ? AND EXISTS (SELECT 1 FROM QUADROLDIP1 Q WHERE Q.CODAZI = A.CODAZI "
                                 "AND Q.CFD = ? AND Q.CFS = A.CFS AND Q.CFP = P.CFP)"),
                  {codice, cf})
            .toInt();
    return int(propri + sostituti);
}

int contaCertificazioniAutonomi(db::Database &db, const QString &codazi, const QString &cfd)
{
    const QString codice = companyCode(codazi);
    const QString cf = fiscalKey(cfd);
    const QString sql = QStringLiteral("SELECT COUNT(DISTINCT CFP) FROM QUADROLAUT WHERE CODAZI = ? AND CFD = ? "
                                       "AND CFP IS NOT NULL AND CFP <> ''");
    std::int64_t n = db.scalar(sql, {codice, cf}).toInt();
    // Each linked agent is a company of its own: its payees count again.
    for (const SostitutoCollegato &s : sostitutiCollegati(db, codice))
        n += db.scalar(sql, {s.codazi, cf}).toInt();
    return int(n);
}

} // namespace kv
