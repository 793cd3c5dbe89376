#include "conteggi.h"

#include "appartenenza.h"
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
    // Each company's rows as every writer and list takes them (an empty CFS
    // is the company of its code), each payee looked up on its own key: a
    // payee counts once a company however many certifications it has.
    // One text, so that the handle keeps the statement prepared between
    // calls (a run counts every company of an import).
    static const QString conta =
        QStringLiteral("SELECT COUNT(DISTINCT Q.CFP) FROM (") +
        righeDellaDitta(QStringLiteral("QUADROLDIP1"), QStringLiteral("CODAZI, CFP"), QString()) +
        QStringLiteral(") Q WHERE EXISTS (SELECT 1 FROM PERCETTORI P WHERE P.CODAZI = Q.CODAZI AND P.CFP = Q.CFP)");
    const auto ditta = [&](const QString &azienda, const QString &cfs) {
        return db.scalar(conta, {azienda, cf, cfs, codice}).toInt();
    };
    std::int64_t n = ditta(codice, cf);
    for (const SostitutoCollegato &s : sostitutiCollegati(db, codice)) {
        // The declarant's company registered as a linked company of its own
        // is counted once, as the writers list it once.
        if (s.codazi == codice && trimBlanks(s.cfs) == trimBlanks(cf))
            continue;
        n += ditta(s.codazi, s.cfs);
    }
    return int(n);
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
