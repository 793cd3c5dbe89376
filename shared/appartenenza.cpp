#include "appartenenza.h"

#include "numbers.h"

#include <cstring>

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
    // OR of them would read every row of the company code. The branches'
    // order is RipartizioneDitte's; a change here is a change there.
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

namespace {

// A bound value as a text: trim() and a column of text make a whole number
// its digits; null stays none.
std::optional<QString> testoLegato(const db::Value &v)
{
    if (v.isText())
        return v.toText();
    if (v.isInteger())
        return QString::number(v.toInt());
    return std::nullopt;
}

// Bytes without the blanks on their right, as a column collated RTRIM
// compares them.
QByteArrayView senzaBlankADestra(QByteArrayView t)
{
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == ' ')
        --n;
    return t.first(n);
}

} // namespace

RipartizioneDitte::RipartizioneDitte(const QString &codazi, const QString &cfd, const std::vector<Ditta> &ditte)
{
    // A column collated RTRIM compares without the blanks on the right; the
    // parameters among themselves compare as bound (trim() where the
    // selection trims them).
    const auto chiave = [](const std::optional<QString> &t) {
        Chiave c;
        if (t) {
            c.testo = true;
            c.byte = trimTrailingBlanks(QStringView(*t)).toUtf8();
        }
        return c;
    };
    m_codaziDichiarante = chiave(codazi);
    m_cfd = chiave(cfd);
    const QStringView cfdSenzaBlank = trimBlanks(QStringView(cfd));
    m_parametri.push_back(db::Value(cfd));
    for (const Ditta &d : ditte) {
        const std::optional<QString> codice = testoLegato(d.codazi);
        const std::optional<QString> cfs = testoLegato(d.cfs);
        Pronta p{chiave(codice), chiave(cfs)};
        // trim(?3) = trim(?2), and trim(?3) <> trim(?2) AND ?1 <> ?4: a null
        // makes both false.
        if (cfs) {
            p.dichiarante = trimBlanks(QStringView(*cfs)) == cfdSenzaBlank;
            p.collegata = !p.dichiarante && codice && (d.codazi.isInteger() || *codice != codazi);
        }
        m_ditte.push_back(std::move(p));
        m_parametri.push_back(d.codazi);
    }
}

QString RipartizioneDitte::selezione(const QString &tabella, const QString &campi) const
{
    QStringList codici;
    for (size_t i = 0; i < m_ditte.size(); ++i)
        codici << QStringLiteral("?%1").arg(i + 2);
    return QStringLiteral("SELECT %1 FROM %2 WHERE CFD = ?1 AND CODAZI IN (%3)")
        .arg(campi, tabella, codici.join(QStringLiteral(", ")));
}

int RipartizioneDitte::posto(const db::Cursor &q, int colonnaCodazi, int colonnaCfs) const
{
    // A key of the row: its bytes with no blank on the right, none for null
    // and for anything else (which no text equals).
    const std::optional<QByteArrayView> codice = q.textBytes(colonnaCodazi);
    const std::optional<QByteArrayView> cfsTesto = q.textBytes(colonnaCfs);
    const QByteArrayView codazi = codice ? senzaBlankADestra(*codice) : QByteArrayView();
    const QByteArrayView cfs = cfsTesto ? senzaBlankADestra(*cfsTesto) : QByteArrayView();
    const bool cfsNullo = !cfsTesto && q.content(colonnaCfs) == db::Cursor::Content::Null;
    const bool cfsVuoto = cfsTesto && cfs.isEmpty();
    const auto uguale = [](bool testo, QByteArrayView riga, const Chiave &k) {
        return testo && k.testo && riga.size() == k.byte.size() &&
               std::memcmp(riga.data(), k.byte.constData(), size_t(riga.size())) == 0;
    };
    const bool delDichiarante = uguale(codice.has_value(), codazi, m_codaziDichiarante);
    for (size_t i = 0; i < m_ditte.size(); ++i) {
        const Pronta &d = m_ditte[i];
        const int primo = int(i) * kRami;
        // The branches of righeDellaDitta, in its order.
        const bool suoCodice = uguale(codice.has_value(), codazi, d.codazi);
        if (suoCodice && uguale(cfsTesto.has_value(), cfs, d.cfs))
            return primo;
        if (d.dichiarante && suoCodice) {
            if (cfsVuoto)
                return primo + 1;
            if (cfsNullo)
                return primo + 2;
        }
        if (d.collegata) {
            if (suoCodice && cfsVuoto)
                return primo + 3;
            if (suoCodice && cfsNullo)
                return primo + 4;
            if (suoCodice && uguale(cfsTesto.has_value(), cfs, m_cfd))
                return primo + 5;
            if (delDichiarante && uguale(cfsTesto.has_value(), cfs, d.cfs))
                return primo + 6;
        }
    }
    return -1;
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
