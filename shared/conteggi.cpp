#include "conteggi.h"

#include "numbers.h"

#include <algorithm>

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
    // Walked from the certifications, whose key leads with CODAZI and CFD,
    // each payee looked up on its own key: a payee registered under the
    // company's code counts once however many certifications it has.
    const std::int64_t propri =
        db.scalar(QStringLiteral("SELECT COUNT(DISTINCT Q.CFP) FROM QUADROLDIP1 Q WHERE Q.CODAZI = ? AND Q.CFD = ? "
                                 "AND EXISTS (SELECT 1 FROM PERCETTORI P WHERE P.CODAZI = Q.CODAZI AND P.CFP = Q.CFP)"),
                  {codice, cf})
            .toInt();
    std::int64_t sostituti = 0;
    for (const SostitutoCollegato &s : sostitutiCollegati(db, codice))
        sostituti += db.scalar(QStringLiteral("SELECT COUNT(DISTINCT Q.CFP) FROM QUADROLDIP1 Q WHERE Q.CODAZI = ? "
                                              "AND Q.CFD = ? AND Q.CFS = ? AND EXISTS (SELECT 1 FROM PERCETTORI P "
                                              "WHERE P.CODAZI = Q.CODAZI AND P.CFP = Q.CFP)"),
                               {s.codazi, cf, s.cfs})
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

bool muoviContatoreFrontespizio(db::Database &db, const QString &campo, const QString &codazi, const QString &cfd,
                                int delta)
{
    const db::Params chiave = {companyCode(codazi), fiscalKey(cfd)};
    auto q = db.openQuery(QStringLiteral("SELECT %1 FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?").arg(campo), chiave);
    if (q->eof())
        return false;
    // A counter that holds no number (empty, or damaged) counts as 0.
    const std::optional<double> letto = italianNumber(q->text(campo));
    std::int64_t n = letto ? std::int64_t(*letto) : 0;
    n = std::max<std::int64_t>(0, n + delta);
    db.execute(QStringLiteral("UPDATE FRONTESPIZIO SET %1 = ? WHERE CODAZI = ? AND CFD = ?").arg(campo),
               {QString::number(n), chiave[0], chiave[1]});
    return true;
}

int certificazioniAutonomoDelPercettore(db::Database &db, const QString &codazi, const QString &cfd,
                                        const QString &cfs, const QString &cfp)
{
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM QUADROLAUT WHERE CODAZI = ? AND CFD = ? AND CFS = ? "
                                        "AND CFP = ?"),
                         {companyCode(codazi), fiscalKey(cfd), fiscalKey(cfs), fiscalKey(cfp)})
                   .toInt());
}

} // namespace kv
