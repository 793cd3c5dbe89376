/*
 * Fills the work table TABAPPOSTAMPA with the certifications a print run goes through, and counts
 * the modules of a section. A line from LISTAAZIENDE carries the company and fiscal codes at fixed
 * columns, and the two extraction methods and calcola_moduli cut them out again. Each extraction
 * clears the table, stages the declarant's rows and then those of the companies linked to it
 * through ASOST_10, in one transaction, and leaves the module total in the shared StatoStampa.
 * With dadovetutti set it also returns text lines whose tail repeats the staged key; stagingScelte
 * rebuilds rows from that tail, so rigaCertificato and the riga4 positions must change together.
 */
#include "printing/preparazione.h"
#include "shared/appartenenza.h"

#include "shared/numbers.h"

#include <QHash>

#include <memory>
#include <vector>

namespace kv {

namespace {

// Exactly `n` characters: a shorter text is filled with blanks on the right, a longer one is cut.
// The fixed columns of the certification line depend on both.
QString larga(const QString &t, int n)
{
    return t.leftJustified(n, QLatin1Char(' '), true);
}

// Zeros in front, then the last `larghezza` characters: 7 in width 10 gives "0000000007", while
// 12345 in width 3 would give "345".
QString zeri(std::int64_t n, int larghezza)
{
    return (QString(larghezza, QLatin1Char('0')) + QString::number(n)).right(larghezza);
}

// A row of TABAPPOSTAMPA as the staging adds it.
struct Appoggio {
    std::int64_t ncomunicaz = 0;
    QString codazi, cfd, cfs, cfp;
    std::int64_t seq = 0;
    QString ncertif;
    QString stampato;
};

// A null ncertif or stampato is stored as NULL, an empty one as empty text. The self-employment
// rows leave ncertif null, and the rows staged from chosen lines leave stampato null.
void aggiungi(db::Database &db, const Appoggio &r)
{
    db.execute(QStringLiteral("INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, NCERTIF, stampato) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {db::Value(r.ncomunicaz), r.codazi, r.cfd, r.cfs, r.cfp, db::Value(r.seq),
                r.ncertif.isNull() ? db::Value() : db::Value(r.ncertif),
                r.stampato.isNull() ? db::Value() : db::Value(r.stampato)});
}

// A mark that is empty or only blanks counts as "N", not printed; any other text is passed on
// untrimmed.
QString segnoStampato(const db::Value &v)
{
    const QString t = v.toText();
    return trimBlanks(t).isEmpty() ? QStringLiteral("N") : t;
}

// The certification line of the single-return list.
QString rigaCertificato(const Appoggio &r, const QString &codaziRiga, const QString &cfpRiga, const QString &nominativo,
                        const QString &presentatore, bool conNcertif)
{
    // The part shown to the user takes 162 characters: 6 + 1 + 8 + 10 + 1 + 3 + 1 + 16 + 1 + 45 +
    // 70. The module number therefore appears twice, once to be read and once at
    // riga4::kNcomunicaz.
    QString l;
    l += QString(6, QLatin1Char(' '));
    l += larga(r.stampato, 1);
    l += QString(8, QLatin1Char(' '));
    l += zeri(r.ncomunicaz, 10);
    l += QLatin1Char(' ');
    l += larga(codaziRiga, 3);
    l += QLatin1Char(' ');
    l += larga(cfpRiga, 16);
    l += QLatin1Char(' ');
    l += larga(nominativo, 45);
    l += larga(presentatore, 70);
    // From here on stand the fields stagingScelte cuts out by position: 162 module, 172 company,
    // 175, 191 and 207 the three fiscal codes, 223 SEQ. Changing any width above or below shifts
    // them all.
    l += zeri(r.ncomunicaz, 10);
    l += larga(r.codazi, 3);
    l += larga(trimBlanks(r.cfd), 16);
    l += larga(trimBlanks(r.cfs), 16);
    l += larga(trimBlanks(r.cfp), 16);
    l += zeri(r.seq, 10);
    // Only employment lines carry the certification number, at 233, which makes them 243
    // characters long; self-employment lines end at 233. The staged number has 16 digits, of which
    // the last ten are kept.
    if (conNcertif)
        l += (QString(10, QLatin1Char('0')) + trimBlanks(r.ncertif)).right(10);
    return l;
}

QString nominativo(const QString &cognome, const QString &nome)
{
    return trimBlanks(cognome) + QLatin1Char(' ') + trimBlanks(nome);
}

// The heirs of one company's payees, read in one selection instead of one
// a payee: the archive has no index on PERC_13, so each of those walked
// every payee of the company. A payee's heirs are those whose PERC_13 the
// archive finds equal to the payee's code: both text, equal once the
// blanks at their ends on the right are gone, case kept (the fields'
// RTRIM collation). What could compare otherwise here than there (a key
// that is no text in the file, or bytes that are no UTF-8) is left to the
// archive's own selection.
class Eredi {
public:
    struct Erede {
        db::Value cfp;
        QString cognome, nome;
    };

    // Reads all the heirs of the company at once. The storage type of PERC_13 comes along with
    // each row, because the text alone would not tell a text key from one of another type.
    Eredi(db::Database &db, const QString &codazi)
    {
        auto e = db.openQuery(QStringLiteral("SELECT *, typeof(PERC_13) AS kv_tipo13 FROM PERCETTORI WHERE "
                                             "UPPER(TRIM(PERC_11)) = 'E' AND CODAZI = ? ORDER BY CODAZI, CFP"),
                              {codazi});
        for (; !e->eof(); e->moveNext()) {
            // Null or bytes: equal to no payee's code.
            if (e->text(QStringLiteral("kv_tipo13")) != QStringLiteral("text"))
                continue;
            const QString chiave = e->text(QStringLiteral("PERC_13"));
            if (chiave.contains(QChar::ReplacementCharacter)) {
                // One doubtful key makes the whole map unusable, since it might belong to any
                // payee. The heirs gathered so far stay in it, but di() no longer looks there.
                m_fidati = false;
                return;
            }
            // The key loses its blanks on the right, as the code looked up in di() does, so "ABC
            // " and "ABC" meet. Heirs are appended in the order of the selection, by CFP, and keep
            // it.
            m_perPercettore[trimTrailingBlanks(chiave).toString()].push_back(
                {e->field(QStringLiteral("CFP")), e->text(QStringLiteral("PERC_1")), e->text(QStringLiteral("PERC_2"))});
        }
    }

    // The heirs of the payee of code `cfp`, in the order of their codes;
    // null when the archive must be asked.
    const std::vector<Erede> *di(const db::Value &cfp) const
    {
        // Tested before m_fidati: in SQL nothing equals NULL, so such a payee has no heirs
        // whatever the keys hold, and the archive need not be asked.
        if (cfp.isNull())
            return &m_nessuno;
        if (!m_fidati || !cfp.isText())
            return nullptr;
        const QString codice = cfp.toText();
        if (codice.contains(QChar::ReplacementCharacter))
            return nullptr;
        const auto i = m_perPercettore.constFind(trimTrailingBlanks(codice).toString());
        // The pointer leads into this object, so it must not outlive it. An empty list means the
        // payee has no heirs; only a null pointer sends the caller to the archive.
        return i == m_perPercettore.cend() ? &m_nessuno : &*i;
    }

private:
    QHash<QString, std::vector<Erede>> m_perPercettore;
    std::vector<Erede> m_nessuno;
    bool m_fidati = true;
};

} // namespace

QStringList LISTAAZIENDE(db::Database &db)
{
    QStringList righe;
    auto q = db.openQuery(QStringLiteral("SELECT CODAZI, CFD, FR_1, FR_2, FR_3, FR_14 FROM FRONTESPIZIO ORDER BY CODAZI, CFD"));
    for (; !q->eof(); q->moveNext())
        righe << rigaDichiarazione(q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFD")),
                             q->text(QStringLiteral("FR_1")), q->text(QStringLiteral("FR_2")),
                             q->text(QStringLiteral("FR_3")), q->text(QStringLiteral("FR_14")));
    return righe;
}

QString codiceDellaRiga(const QString &riga)
{
    // The code is returned with any blanks that fill its three columns; a line shorter than that
    // gives what there is.
    return riga.mid(0, 3);
}

QString fiscaleDellaRiga(const QString &riga)
{
    // Skips the character at index 3, between the two codes, and keeps the blanks that fill out a
    // shorter code such as an 11-digit one.
    return riga.mid(4, 16);
}

QStringList Preparazione::ESTRAILAVDIP(const QString &rigaDichiarazione)
{
    const QString c = codiceDellaRiga(rigaDichiarazione);
    const QString d = fiscaleDellaRiga(rigaDichiarazione);
    const bool singolo = m_stato.dadovetutti != 0;
    QStringList righe;
    // The clearing and all the new rows are committed together at the end.
    db::Transaction t(m_db);
    m_db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    // These counters and `ultimo` live outside the lambdas, so the numbering runs on from the
    // declarant through every linked company instead of starting again at each.
    std::int64_t modulo = 0, certificato = 0;
    QString ultimo;

    const auto stagingCertificati = [&](const QString &codazi, const QString &cfs, const db::Value &cfp,
                                        const QString &cognome, const QString &nome, const QString &presentatore) {
        // One payee's certifications in the order they were entered.
        auto q = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFD, CFS, CFP, SEQ, LDIP1_57 FROM QUADROLDIP1 WHERE "
                                               "CODAZI = ? AND CFD = ? AND CFS = ? AND CFP = ? ORDER BY CFP, SEQ"),
                                {codazi, d, cfs, cfp});
        for (; !q->eof(); q->moveNext()) {
            Appoggio r;
            r.codazi = q->text(QStringLiteral("CODAZI"));
            r.cfd = q->text(QStringLiteral("CFD"));
            r.cfs = q->text(QStringLiteral("CFS"));
            r.cfp = q->text(QStringLiteral("CFP"));
            r.seq = q->field(QStringLiteral("SEQ")).toInt();
            r.stampato = segnoStampato(q->field(QStringLiteral("LDIP1_57")));
            // A change of payee code opens a new module and restarts the certification number.
            // Payee A with two certifications, then B with one, give modules 1, 1, 2 and
            // certifications 1, 2, 1. This relies on one payee's rows arriving together.
            if (r.cfp != ultimo) {
                ultimo = r.cfp;
                certificato = 1;
                ++modulo;
            } else {
                ++certificato;
            }
            r.ncomunicaz = modulo;
            r.ncertif = zeri(certificato, 16);
            if (singolo)
                righe << rigaCertificato(r, r.codazi, r.cfp, larga(nominativo(cognome, nome), 45), presentatore, true);
            aggiungi(m_db, r);
        }
    };
    const auto percettori = [&](const QString &codazi, const QString &cfs, const QString &presentatore) {
        // Built once for each company and kept for the whole loop over its payees, as the lists
        // used below belong to it.
        const Eredi eredi(m_db, codazi);
        // A payee's type is told as the submission file's run tells it:
        // "E" in either case, blanks around it aside, is an heir's.
        auto p = m_db.openQuery(QStringLiteral("SELECT * FROM PERCETTORI WHERE UPPER(TRIM(PERC_11)) <> 'E' AND "
                                               "CODAZI = ? ORDER BY CODAZI, CFP"),
                                {codazi});
        for (; !p->eof(); p->moveNext()) {
            stagingCertificati(codazi, cfs, p->field(QStringLiteral("CFP")), p->text(QStringLiteral("PERC_1")),
                               p->text(QStringLiteral("PERC_2")), presentatore);
            // The usual way: the heirs come from memory, and the `continue` below keeps the
            // archive's selection from staging them a second time.
            if (const std::vector<Eredi::Erede> *di = eredi.di(p->field(QStringLiteral("CFP")))) {
                for (const Eredi::Erede &e : *di)
                    stagingCertificati(codazi, cfs, e.cfp, e.cognome, e.nome, presentatore);
                continue;
            }
            // Reached only when the map can't answer. The payee's values are bound as the archive
            // gave them, so its own comparison decides, in the same order by CFP.
            auto e = m_db.openQuery(QStringLiteral("SELECT * FROM PERCETTORI WHERE UPPER(TRIM(PERC_11)) = 'E' AND "
                                                   "CODAZI = ? AND PERC_13 = ? ORDER BY CODAZI, CFP"),
                                    {p->field(QStringLiteral("CODAZI")), p->field(QStringLiteral("CFP"))});
            for (; !e->eof(); e->moveNext())
                stagingCertificati(codazi, cfs, e->field(QStringLiteral("CFP")), e->text(QStringLiteral("PERC_1")),
                                   e->text(QStringLiteral("PERC_2")), presentatore);
        }
    };
    // The declarant's own certifications have its fiscal code as CFS as well as CFD. Those of a
    // linked company keep the declarant's CFD but have their own CODAZI and CFS.
    percettori(c, d, QString());
    auto s = m_db.openQuery(QStringLiteral("SELECT * FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY CFS"), {c});
    for (; !s->eof(); s->moveNext())
        percettori(s->text(QStringLiteral("CODAZI")), s->text(QStringLiteral("CFS")), QStringLiteral(" Az.pres.") + c);
    t.commit();
    m_stato.nmodulotot = double(modulo);
    return righe;
}

QStringList Preparazione::ESTRAILAVAUT(const QString &rigaDichiarazione)
{
    const QString c = codiceDellaRiga(rigaDichiarazione);
    const QString d = fiscaleDellaRiga(rigaDichiarazione);
    const bool singolo = m_stato.dadovetutti != 0;
    QStringList righe;
    db::Transaction t(m_db);
    m_db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    std::int64_t modulo = 0;
    const auto stagingCertificati = [&](const QString &codazi, const QString &cfs, bool agente, const QString &presentatore) {
        auto q = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFD, CFS, CFP, SEQ, LAUT_14 FROM QUADROLAUT WHERE "
                                               "CODAZI = ? AND CFD = ? AND CFS = ? ORDER BY CFP, SEQ"),
                                {codazi, d, cfs});
        for (; !q->eof(); q->moveNext()) {
            Appoggio r;
            // Every certification is a module of its own here, even when the same payee has
            // several, so no certification number is kept.
            r.ncomunicaz = ++modulo;
            r.codazi = q->text(QStringLiteral("CODAZI"));
            // For a linked company the declarant's code is trimmed and brought to 16 characters;
            // for the declarant it is staged as stored.
            r.cfd = agente ? larga(trimBlanks(q->text(QStringLiteral("CFD"))), 16) : q->text(QStringLiteral("CFD"));
            r.cfs = q->text(QStringLiteral("CFS"));
            r.cfp = q->text(QStringLiteral("CFP"));
            r.seq = q->field(QStringLiteral("SEQ")).toInt();
            r.stampato = segnoStampato(q->field(QStringLiteral("LAUT_14")));
            // The payee's name is read only for the list that shows it.
            if (singolo) {
                auto p = m_db.openQuery(QStringLiteral("SELECT APARC_1, APARC_2 FROM PERCPARCELLE WHERE CFP = ?"), {r.cfp});
                // A payee absent from PERCPARCELLE gets no line in the list, but his certification
                // is still staged and counted.
                if (!p->eof())
                    righe << rigaCertificato(r, r.codazi, r.cfp,
                                             larga(nominativo(p->text(QStringLiteral("APARC_1")), p->text(QStringLiteral("APARC_2"))), 45),
                                             presentatore, false);
            }
            aggiungi(m_db, r);
        }
    };
    stagingCertificati(c, d, false, QString());
    auto s = m_db.openQuery(QStringLiteral("SELECT * FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY CFS"), {c});
    for (; !s->eof(); s->moveNext())
        stagingCertificati(s->text(QStringLiteral("CODAZI")), s->text(QStringLiteral("CFS")), true,
                           QStringLiteral(" Az.pres.") + c);
    t.commit();
    m_stato.nmodulotot = double(modulo);
    return righe;
}

// Replaces the whole staging, so the lines must have been taken from the list beforehand; an empty
// list leaves the table empty and returns 0. nmodulotot is not touched.
int Preparazione::stagingScelte(const QStringList &righeScelte)
{
    db::Transaction t(m_db);
    m_db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    int n = 0;
    for (const QString &l : righeScelte) {
        Appoggio r;
        // The module number is the one given when the list was made, not a new count: choosing the
        // lines of modules 2 and 5 stages 2 and 5.
        r.ncomunicaz = std::int64_t(leadingNumber(l.mid(riga4::kNcomunicaz, 10)));
        r.codazi = l.mid(riga4::kCodazi, 3);
        r.cfd = l.mid(riga4::kCfd, 16);
        r.cfs = l.mid(riga4::kCfs, 16);
        r.cfp = l.mid(riga4::kCfp, 16);
        r.seq = std::int64_t(leadingNumber(l.mid(riga4::kSeq, 10)));
        r.ncertif = QString::number(std::int64_t(leadingNumber(l.mid(riga4::kNcertif, 10))));
        aggiungi(m_db, r);
        ++n;
    }
    t.commit();
    return n;
}

void Preparazione::calcola_moduli(const QString &rigaDichiarazione, const QString &nometab)
{
    const QString c = codiceDellaRiga(rigaDichiarazione);
    const QString d = fiscaleDellaRiga(rigaDichiarazione);
    const QString tabella = nometab.toUpper();
    // The name becomes part of the SQL text, so only these two tables are let through, in any case
    // of letters; any other name throws before a query is made.
    if (tabella != QStringLiteral("QUADROST") && tabella != QStringLiteral("QUADROLAUT"))
        throw db::DbError(db::ErrNoSuchTable, QStringLiteral("Tabella non prevista: ") + nometab);
    // A company's rows as every program takes them (righeDellaDitta).
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM (%1)")
                              .arg(righeDellaDitta(tabella, QStringLiteral("SEQ"), QString()));
    const auto moduli = [&](const QString &codazi, const QString &cfs) {
        const std::int64_t righe = m_db.scalar(conta, {codazi, d, cfs, c}).toInt();
        if (righe == 0)
            return;
        // Section ST rounds up to whole pages of twelve rows: 12 rows make 1 module, 13 make 2.
        // Rounding is done for each company, so 13 rows and 1 row make 3 modules, not the 2 that
        // 14 rows together would fill.
        const std::int64_t m = tabella == QStringLiteral("QUADROST") ? (righe + 11) / 12 : righe;
        // VALORE ends up with the count of the last company that has rows, while nmodulotot
        // gathers them all.
        m_stato.VALORE = double(m);
        m_stato.nmodulotot += double(m);
    };
    // The declarant's own count replaces the total; the linked companies add to it.
    const std::int64_t proprie = m_db.scalar(conta, {c, d, d, c}).toInt();
    // The total is cleared only when the declarant has rows of its own; otherwise the linked
    // companies add to the value it had on entry.
    if (proprie > 0) {
        m_stato.nmodulotot = 0;
        moduli(c, d);
    }
    auto s = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY CFS"), {c});
    for (; !s->eof(); s->moveNext())
        moduli(s->text(QStringLiteral("CODAZI")), s->text(QStringLiteral("CFS")));
}

} // namespace kv
