/*
 * Finds the certifications a run leaves out and words the message that names them.
 * certificazioniFuoriElenco takes the archive's certifications of a return, subtracts the work
 * list TABAPPOSTAMPA and asks motivoEsclusione why each remaining one is absent.
 * certificazioniIncomplete looks the other way, at work list entries lacking one of their four
 * QUADROLDIP records. Both return CertificazioneLasciata entries, which avvisoLasciate turns into
 * text. TABAPPOSTAMPA has to be filled before either search runs.
 */
#include "printing/lasciate.h"

#include "printing/pagine.h"
#include "shared/esclusioni.h"
#include "shared/numbers.h"

namespace kv {

namespace {

constexpr size_t kElencate = 20;

// Gives a WHERE fragment for a query whose certification table has the alias x, with ?1 bound to
// the company and ?2 to the declarant's code. The numbered parameters let one bound value serve in
// several places.
QString condizioneSocieta(SocietaDellElenco quali)
{
    switch (quali) {
    case SocietaDellElenco::Tutte:
        return QStringLiteral("x.CODAZI IN (SELECT ?1 UNION ALL SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1)");
    // Rows of the company itself, less those whose CFS ANAGSOSTITUTI lists for that same company
    // under itself.
    case SocietaDellElenco::Dichiarante:
        return QStringLiteral("x.CODAZI = ?1 AND NOT EXISTS (SELECT 1 FROM ANAGSOSTITUTI a WHERE a.ASOST_10 = ?1 AND "
                              "a.CODAZI = ?1 AND a.CFS = x.CFS)");
    // The company can be listed under itself in ANAGSOSTITUTI, so its rows with the declarant's
    // own CFS are taken out again here.
    case SocietaDellElenco::Collegate:
        return QStringLiteral("x.CODAZI IN (SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1) AND "
                              "NOT (x.CODAZI = ?1 AND x.CFS = ?2)");
    }
    return QString();
}

// Why `c`, filed under the return of `codazi` and `cfd`, is not in a list
// that walks each company's payees other than heirs, each followed by its
// heirs: the reasons the submission file's run refuses it for. Sets the
// payee's name as well.
QString motivo(db::Database &db, const QString &codazi, const QString &cfd, CertificazioneLasciata &c)
{
    const MotivoEsclusione m = motivoEsclusione(db, c.tabella, codazi, cfd, {c.codazi, c.cfs, c.cfp});
    c.nome = nomeDelPercettore(m.cognome, m.nome);
    if (m.tipo == Esclusione::FuoriElenco)
        return QStringLiteral("non e' nell'elenco delle certificazioni della dichiarazione");
    return m.testo;
}

} // namespace

// EXCEPT compares neither CFD nor the table, so TABAPPOSTAMPA must hold the list made for this
// same return and kind of certification.
std::vector<CertificazioneLasciata> certificazioniFuoriElenco(db::Database &db, const QString &tabella,
                                                             const QString &codazi, const QString &cfd,
                                                             SocietaDellElenco quali)
{
    // Compared as the keys' collation has them (trailing blanks do not count).
    auto fuori = db.openQuery(QStringLiteral("SELECT x.CODAZI, x.CFS, x.CFP, x.SEQ FROM %1 x WHERE x.CFD = ?2 AND %2 "
                                             "EXCEPT SELECT CODAZI, CFS, CFP, SEQ FROM TABAPPOSTAMPA ORDER BY 1, 2, 3, 4")
                                  .arg(tabella, condizioneSocieta(quali)),
                              {codazi, cfd});
    std::vector<CertificazioneLasciata> r;
    for (; !fuori->eof(); fuori->moveNext())
        r.push_back({tabella, fuori->text(QStringLiteral("CODAZI")), fuori->text(QStringLiteral("CFS")),
                     fuori->text(QStringLiteral("CFP")), fuori->text(QStringLiteral("SEQ")), QString(), QString()});
    // The query is closed before motivo reads the archive for the reasons, which is why the rows
    // are gathered first and explained in a second pass.
    fuori.reset();
    for (CertificazioneLasciata &c : r)
        c.motivo = motivo(db, codazi, cfd, c);
    return r;
}

// The LEFT JOINs keep a work list row even when a record is absent; a null rowid then tells which
// one. A missing payee row just leaves the name empty.
std::vector<CertificazioneLasciata> certificazioniIncomplete(db::Database &db)
{
    QString sql = QStringLiteral("SELECT t.CODAZI, t.CFS, t.CFP, t.SEQ, p.PERC_1, p.PERC_2");
    for (int k = 1; k <= 4; ++k)
        sql += QStringLiteral(", r%1.rowid IS NULL AS MANCA%1").arg(k);
    sql += QStringLiteral(" FROM TABAPPOSTAMPA t LEFT JOIN PERCETTORI p ON p.CODAZI = t.CODAZI AND p.CFP = t.CFP");
    for (int k = 1; k <= 4; ++k)
        sql += QStringLiteral(" LEFT JOIN QUADROLDIP%1 r%1 ON r%1.CODAZI = t.CODAZI AND r%1.CFD = t.CFD AND "
                              "r%1.CFS = t.CFS AND r%1.CFP = t.CFP AND r%1.SEQ = t.SEQ")
                   .arg(k);
    sql += QStringLiteral(" WHERE r1.rowid IS NULL OR r2.rowid IS NULL OR r3.rowid IS NULL OR r4.rowid IS NULL "
                          "ORDER BY t.rowid");
    std::vector<CertificazioneLasciata> r;
    for (auto q = db.openQuery(sql); !q->eof(); q->moveNext()) {
        QStringList mancano;
        for (int k = 1; k <= 4; ++k)
            if (q->field(QStringLiteral("MANCA%1").arg(k)).toInt() != 0)
                mancano << QStringLiteral("QUADROLDIP%1").arg(k);
        // The table names the kind of certification, not the missing part. With MANCA3 and MANCA4
        // set, the reason ends in "QUADROLDIP3, QUADROLDIP4".
        r.push_back({QStringLiteral("QUADROLDIP1"), q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS")),
                     q->text(QStringLiteral("CFP")), q->text(QStringLiteral("SEQ")),
                     nomeDelPercettore(q->text(QStringLiteral("PERC_1")), q->text(QStringLiteral("PERC_2"))),
                     QStringLiteral("in archivio manca la sua parte %1").arg(mancano.join(QStringLiteral(", ")))});
    }
    return r;
}

QString interrottaDallErrore(const std::exception &e)
{
    // The description is cut at its first colon: "Il disco e' pieno: nome" gives "Il disco e'
    // pieno", and a text without a colon stays whole.
    return QStringLiteral("stampa interrotta dall'errore N.%1 (%2)")
        .arg(StampaPagine::numeroErrore(e))
        .arg(StampaPagine::descrizioneErrore(e).section(QLatin1Char(':'), 0, 0).trimmed());
}

QString avvisoLasciate(const std::vector<CertificazioneLasciata> &lasciate, const QString &intestazione)
{
    if (lasciate.empty())
        return QString();
    QString testo = QStringLiteral("%1: %2").arg(intestazione).arg(lasciate.size());
    for (size_t i = 0; i < std::min(lasciate.size(), kElencate); ++i) {
        const CertificazioneLasciata &c = lasciate[i];
        QString chi = trimBlanks(c.cfp);
        if (!c.nome.isEmpty())
            chi += QLatin1Char(' ') + c.nome;
        // A carriage return starts each entry's line. A table other than QUADROLAUT is worded as
        // employment.
        testo += QStringLiteral("\r") +
            (c.tabella == QStringLiteral("QUADROLAUT") ? QStringLiteral("lavoro autonomo ")
                                                       : QStringLiteral("lavoro dipendente ")) +
            chi + QStringLiteral(" n. ") + trimBlanks(c.seq) + QStringLiteral(" (ditta ") + trimBlanks(c.codazi) +
            QStringLiteral("): ") + c.motivo;
    }
    // With 23 left out, 20 are named and the last line reads "e altre 3"; with exactly 20 there is
    // no such line.
    if (lasciate.size() > kElencate)
        testo += QStringLiteral("\re altre %1").arg(lasciate.size() - kElencate);
    return testo;
}

} // namespace kv
