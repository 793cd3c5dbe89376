/*
 * Answers, from at most two selections on the archive, why one certification falls outside a run's
 * list. The first selection reads the payee: for QUADROLDIP1 it gathers what concerns type and
 * heirship, for another table only surname and name. The second tests the CFS, and only then do
 * the gathered facts become a reason, so an extraneous CFS is told before a missing type. When no
 * test applies, the result stays FuoriElenco with an empty text.
 */
#include "shared/esclusioni.h"

#include "shared/numbers.h"

namespace kv {

MotivoEsclusione motivoEsclusione(db::Database &db, const QString &tabella, const QString &codazi, const QString &cfd,
                                  const ChiaveCertificazione &cert)
{
    MotivoEsclusione m;
    // The payee's type and, for an heir, the type of the payee its PERC_13
    // names: a type the lists read as none is a Null one (a blank type is
    // a payee other than an heir).
    bool senzaTipo = false, erede = false, senzaDefunto = false;
    QString defunto;
    if (tabella == QLatin1String("QUADROLDIP1")) {
        // The left join keeps the payee's row when PERC_13 matches nobody: DEFUNTO is then Null,
        // and the payee does not pass for absent.
        auto p = db.openQuery(
            QStringLiteral("SELECT e.PERC_1, e.PERC_2, e.PERC_11, e.PERC_13, d.rowid AS DEFUNTO, d.PERC_11 AS TIPODEFUNTO "
                           "FROM PERCETTORI e LEFT JOIN PERCETTORI d ON d.CODAZI = e.CODAZI AND d.CFP = e.PERC_13 "
                           "WHERE e.CODAZI = ?1 AND e.CFP = ?2"),
            {cert.codazi, cert.cfp});
        if (p->eof()) {
            m.tipo = Esclusione::SenzaPercipiente;
            m.testo = QStringLiteral("il percipiente non e' nell'anagrafica dei percipienti della ditta %1")
                          .arg(trimBlanks(cert.codazi));
            return m;
        }
        m.cognome = p->text(QStringLiteral("PERC_1"));
        m.nome = p->text(QStringLiteral("PERC_2"));
        senzaTipo = p->field(QStringLiteral("PERC_11")).isNull();
        erede = trimBlanks(p->text(QStringLiteral("PERC_11"))).toUpper() == QLatin1String("E");
        defunto = trimBlanks(p->text(QStringLiteral("PERC_13")));
        // A deceased who is himself of type "E", or has no type, counts as none.
        senzaDefunto = p->field(QStringLiteral("DEFUNTO")).isNull() || p->field(QStringLiteral("TIPODEFUNTO")).isNull() ||
            trimBlanks(p->text(QStringLiteral("TIPODEFUNTO"))).toUpper() == QLatin1String("E");
    } else {
        // A missing row is no reason here: the names stay empty and the CFS is still tested.
        auto p = db.openQuery(QStringLiteral("SELECT APARC_1, APARC_2 FROM PERCPARCELLE WHERE CFP = ?"), {cert.cfp});
        if (!p->eof()) {
            m.cognome = p->text(QStringLiteral("APARC_1"));
            m.nome = p->text(QStringLiteral("APARC_2"));
        }
    }
    // COLLATE RTRIM ignores trailing blanks in the direct comparison, so "ABC  " equals "ABC"; the
    // lookup in ANAGSOSTITUTI compares by its columns' own collation.
    const db::Value propria = db.scalar(
        QStringLiteral("SELECT (?1 = ?2 COLLATE RTRIM AND ?3 = ?4 COLLATE RTRIM) OR EXISTS (SELECT 1 FROM ANAGSOSTITUTI "
                       "WHERE ASOST_10 = ?1 AND CODAZI = ?2 AND CFS = ?3)"),
        {codazi, cert.codazi, cert.cfs, cfd});
    if (propria.toInt() == 0) {
        m.tipo = Esclusione::CfsEstraneo;
        m.testo = QStringLiteral("il codice fiscale della ditta (CFS) '%1' non e' quello del dichiarante ne' quello di una "
                                 "ditta collegata con il codice %2")
                      .arg(trimBlanks(cert.cfs), trimBlanks(cert.codazi));
    } else if (senzaTipo) {
        m.tipo = Esclusione::SenzaTipo;
        m.testo = QStringLiteral("il percipiente non ha il tipo (PERC_11)");
    } else if (erede && senzaDefunto) {
        m.tipo = Esclusione::EredeSenzaDefunto;
        m.testo = QStringLiteral("il percipiente e' un erede e il deceduto (PERC_13) '%1' non e' un percipiente della "
                                 "ditta %2")
                      .arg(defunto, trimBlanks(cert.codazi));
    }
    return m;
}

} // namespace kv
