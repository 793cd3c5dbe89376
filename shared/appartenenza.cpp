#include "appartenenza.h"

#include "numbers.h"

namespace kv {

std::optional<QString> dichiaranteDellaRiga(db::Database &db, const QString &codazi, const QString &cfd,
                                            const QString &cfs)
{
    const QString codice = companyCode(codazi);
    const QString dichiarante = fiscalKey(cfd);
    if (trimBlanks(cfs).isEmpty() || fiscalKey(cfs) == dichiarante) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"),
                      {codice, dichiarante})
                .toInt()
            > 0)
            return codice;
        return std::nullopt;
    }
    // A linked company files its rows in the return of the declaration its
    // registry row names (ASOST_10), under that declaration's fiscal code.
    auto q = db.openQuery(QStringLiteral("SELECT F.CODAZI FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F "
                                         "ON F.CODAZI = A.ASOST_10 AND F.CFD = ? WHERE A.CODAZI = ? AND A.CFS = ?"),
                          {dichiarante, codice, fiscalKey(cfs)});
    if (q->eof())
        return std::nullopt;
    return q->text(QStringLiteral("CODAZI"));
}

QString righeDellaDitta(const QString &tabella, const QString &campi, const QString &ordine)
{
    // One branch for each way of filing, each seeking the key (CODAZI,
    // CFD, CFS): an OR of them would read the whole table for every company.
    // An empty CFS is sought as '' and as Null apart, each on the key: an
    // OR of them would read every row of the company code.
    const QString testa = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(campi, tabella);
    const QString dichiarante = QStringLiteral("trim(?3) = trim(?2) AND CODAZI = ?1 AND CFD = ?2 AND ");
    const QString collegata = QStringLiteral("trim(?3) <> trim(?2) AND ?1 <> ?4 AND CODAZI = ?1 AND CFD = ?2 AND ");
    const QStringList rami{
        testa + QStringLiteral("CODAZI = ?1 AND CFD = ?2 AND CFS = ?3"),
        // The declarant's own rows with an empty CFS.
        testa + dichiarante + QStringLiteral("CFS = ''"),
        testa + dichiarante + QStringLiteral("CFS IS NULL"),
        // A linked company's code with an empty CFS or the declarant's.
        testa + collegata + QStringLiteral("CFS = ''"),
        testa + collegata + QStringLiteral("CFS IS NULL"),
        testa + collegata + QStringLiteral("CFS = ?2"),
        // A linked company's fiscal code under the declarant's code.
        testa + QStringLiteral("trim(?3) <> trim(?2) AND ?1 <> ?4 AND CODAZI = ?4 AND CFD = ?2 AND CFS = ?3"),
    };
    return rami.join(QStringLiteral(" UNION ALL ")) + (ordine.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordine);
}

std::optional<QString> dichiaranteDellaDitta(db::Database &db, const QString &codazi)
{
    const QString codice = companyCode(codazi);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM FRONTESPIZIO WHERE CODAZI = ?"), {codice}).toInt() > 0)
        return codice;
    auto q = db.openQuery(QStringLiteral("SELECT F.CODAZI FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F "
                                         "ON F.CODAZI = A.ASOST_10 WHERE A.CODAZI = ? LIMIT 1"),
                          {codice});
    if (q->eof())
        return std::nullopt;
    return q->text(QStringLiteral("CODAZI"));
}

RigaMostrata rigaMostrata(const db::Recordset &rs)
{
    if (!rs.rowid())
        return {};
    return {*rs.rowid(), rs.currentRow()};
}

void modificaMostrata(db::Recordset &rs, const std::optional<RigaMostrata> &mostrata)
{
    if (mostrata && rs.rowid() && *rs.rowid() == mostrata->rowid)
        rs.edit(mostrata->valori);
    else
        rs.edit();
}

std::vector<std::vector<db::Value>> leggiRighe(db::Database &db, const QString &sql, const db::Params &chiave)
{
    std::vector<std::vector<db::Value>> righe;
    auto q = db.openQuery(sql, chiave);
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        std::vector<db::Value> riga;
        riga.reserve(size_t(q->columnCount()));
        for (int i = 0; i < q->columnCount(); ++i)
            riga.push_back(q->field(i));
        righe.push_back(std::move(riga));
    }
    return righe;
}

bool righeInvariate(db::Database &db, const QString &sql, const db::Params &chiave,
                    const std::vector<std::vector<db::Value>> &lette)
{
    return leggiRighe(db, sql, chiave) == lette;
}

} // namespace kv
