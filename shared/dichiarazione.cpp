/*
 * Writes declarations as fixed-column lines and, before a run, checks such lines against the
 * archive. The key travels inside the text: rigaDichiarazione puts the company code at offsets 0-2
 * and the fiscal code at 4-19, and both checks cut it out again with mid(0, 3) and mid(4, 16), so
 * all three must change together. Each check returns texts for the user, empty when it found
 * nothing against the selection; messaggioDaCompletare turns the second check's list into the
 * refusal.
 */
#include "dichiarazione.h"

#include "numbers.h"

#include "platform/archiverelations.h"

namespace kv {

// fr14 alone decides the form: when it is blank, fr1 and fr2 are ignored even if filled. Without
// rifila the stored padding stays inside the name, so "ROSSI  " and "MARIO" come out with three
// blanks between them.
QString nomeDichiarante(const QString &fr1, const QString &fr2, const QString &fr3, const QString &fr14, bool rifila)
{
    auto parte = [rifila](const QString &t) { return rifila ? trimBlanks(t) : t; };
    if (trimBlanks(fr14).isEmpty())
        return parte(fr3);
    return parte(fr1) + QLatin1Char(' ') + parte(fr2);
}

QString rigaDichiarazione(const QString &codazi, const QString &cfd, const QString &fr1, const QString &fr2,
                          const QString &fr3, const QString &fr14, int larghezzaNome)
{
    QString nome = nomeDichiarante(fr1, fr2, fr3, fr14, larghezzaNome > 0);
    if (larghezzaNome > 0)
        nome = nome.leftJustified(larghezzaNome, QLatin1Char(' '), true);
    // The three added blanks let left(3) give three characters even for a short code: "7" becomes
    // "7  ". A narrower code would move the fiscal code off offset 4, and the checks would look up
    // a wrong key.
    return (codazi + QStringLiteral("   ")).left(3) + QLatin1Char(' ') + fiscalKey(cfd) + QLatin1Char(' ') + nome;
}

QStringList dichiarazioniAssenti(db::Database &db, const QStringList &righe)
{
    QStringList assenti;
    if (righe.isEmpty())
        return assenti;
    auto cerca = db.prepareStatement(QStringLiteral("SELECT count(*) FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2"));
    for (const QString &riga : righe)
        if (cerca->scalar({riga.mid(0, 3), riga.mid(4, 16)}).toInt() == 0)
            assenti << trimBlanks(riga);
    return assenti;
}

QStringList dichiarazioniDaCompletare(db::Database &db, const QStringList &righe)
{
    QStringList out;
    // A long list of one return names its first ones: the program's own
    // list shows them all under their name.
    constexpr int kChiavi = 10;
    // Adds one part to parti for all the rows of a query, or nothing when it returns none. Rows
    // past kChiavi are still counted, so 13 rows give ten keys and "e altri 3".
    auto elenco = [&](const QString &sql, const db::Params &p, const QString &cosa, QStringList &parti) {
        auto q = db.openQuery(sql, p);
        QStringList chiavi;
        int n = 0;
        for (q->moveFirst(); !q->eof(); q->moveNext())
            if (++n <= kChiavi)
                chiavi << q->field(0).toText().trimmed();
        if (n > kChiavi)
            chiavi << QStringLiteral("e altri %1").arg(n - kChiavi);
        if (n > 0)
            parti << cosa + chiavi.join(QStringLiteral(", "));
    };
    const db::Value nome(db::kDaCompletare);
    // A registry or section the archive lacks holds nothing to complete: the
    // run meets its absence itself, in the phase that reads it.
    const bool sostituti = db.tableExists(QStringLiteral("ANAGSOSTITUTI"));
    // Each flag covers all the tables its query names, subqueries included, since a query on a
    // missing table fails: payees are sought through ANAGSOSTITUTI too, fee payees through
    // QUADROLAUT as well.
    const bool percettori = sostituti && db.tableExists(QStringLiteral("PERCETTORI"));
    const bool percipienti =
        sostituti && db.tableExists(QStringLiteral("PERCPARCELLE")) && db.tableExists(QStringLiteral("QUADROLAUT"));
    // Whether a registry holds any row to complete at all, asked once for
    // the whole selection: most archives hold none, and the fee payees'
    // registry has no index on its mark to ask it for each return.
    const auto qualcuna = [&](bool presente, const QString &tabella, const QString &campo) {
        // presente is tested first, so a table known to be missing is not queried. Table and
        // column go in as text because an SQL parameter can stand only for a value.
        return presente && db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?1)").arg(tabella, campo), {nome})
                           .toInt() > 0;
    };
    const bool frontespizi = qualcuna(true, QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_3"));
    const bool sostitutiDa = qualcuna(sostituti, QStringLiteral("ANAGSOSTITUTI"), QStringLiteral("ASOST_1"));
    const bool percettoriDa = qualcuna(percettori, QStringLiteral("PERCETTORI"), QStringLiteral("PERC_1"));
    const bool percipientiDa = qualcuna(percipienti, QStringLiteral("PERCPARCELLE"), QStringLiteral("APARC_1"));
    for (const QString &riga : righe) {
        const QString codazi = riga.mid(0, 3), cfd = riga.mid(4, 16);
        QStringList parti;
        if (frontespizi &&
            db.scalar(QStringLiteral("SELECT count(*) FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2 AND FR_3 = ?3"), {codazi, cfd, nome})
                    .toInt() > 0)
            parti << QStringLiteral("frontespizio da completare");
        if (sostitutiDa)
            elenco(QStringLiteral("SELECT 'ditta ' || CODAZI || ' codice fiscale ' || CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 AND ASOST_1 = ?2 "
                              "ORDER BY CODAZI, CFS"),
               {codazi, nome}, QStringLiteral("sostituti da completare: "), parti);
        if (percettoriDa)
            elenco(QStringLiteral("SELECT 'ditta ' || CODAZI || ' codice fiscale ' || CFP FROM PERCETTORI WHERE PERC_1 = ?2 AND (CODAZI = ?1 "
                              "OR CODAZI IN (SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1)) ORDER BY CODAZI, CFP"),
               {codazi, nome}, QStringLiteral("percettori da completare: "), parti);
        // The link to the return runs through QUADROLAUT, where the payee must have a row under
        // this declarant. EXISTS rather than a join keeps a payee with several rows there from
        // being named several times.
        if (percipientiDa)
            elenco(QStringLiteral("SELECT 'codice fiscale ' || P.CFP FROM PERCPARCELLE P WHERE P.APARC_1 = ?3 AND EXISTS (SELECT 1 FROM "
                              "QUADROLAUT L WHERE L.CFP = P.CFP AND L.CFD = ?2 AND (L.CODAZI = ?1 OR L.CODAZI IN (SELECT CODAZI "
                              "FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1))) ORDER BY P.CFP"),
               {codazi, cfd, nome}, QStringLiteral("percipienti da completare: "), parti);
        if (db::markedForReview(db, codazi, cfd))
            parti << QStringLiteral("dopo la riparazione dell'archivio puo' aver perso dati: controllarla e memorizzare di nuovo "
                                    "il suo frontespizio");
        if (!parti.isEmpty())
            out << QStringLiteral("ditta %1, codice fiscale %2: %3").arg(trimBlanks(codazi), trimBlanks(cfd), parti.join(QStringLiteral("; ")));
    }
    return out;
}

QString messaggioDaCompletare(const QStringList &elenco, const QString &azione)
{
    // arg() applies to the last literal alone, so a "%1" that happened to stand in elenco or
    // azione is left as it is.
    return QStringLiteral("ATTENZIONE !!! Dichiarazioni da completare o da controllare:\r\r") + elenco.join(QLatin1Char('\r')) +
           QStringLiteral("\r\r") + azione +
           QStringLiteral(": completare i dati indicati (i dati creati di nuovo hanno il nome \"%1\") con i rispettivi "
                          "programmi, o togliere queste dichiarazioni dalla selezione.")
               .arg(db::kDaCompletare);
}

} // namespace kv
