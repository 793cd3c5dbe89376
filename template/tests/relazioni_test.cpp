// The archive's own relations: a row whose parent is missing is refused at
// commit with a message naming what is missing, whatever wrote it and in
// whatever order; the release upgrade gives them to an archive of the
// previous release in one transaction, killed before or after, never between.
#include "menu/rilascio.h"
#include "platform/archive.h"
#include "platform/archiverelations.h"
#include "testsupport/figliointerrotto.h"
#include "testsupport/integrita.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <map>
#include <ostream>
#include <unistd.h>

// Texts in the failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace kv;
using namespace kv::db;

namespace {

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

const char *const CFA = "RSSMRA70A01H501A";
const char *const CFB = "VRDLGU65B02F205B";
const char *const SOST = "01234567890";

class Relazioni : public ::testing::Test {
protected:
    void SetUp() override
    {
        percorso = dir.filePath("SKVPORTA.MDB");
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), percorso));
        QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = Database::open(percorso);
    }
    std::int64_t conta(const QString &tabella, const QString &dove = q("1"), const Params &v = {})
    {
        return db->scalar(q("SELECT count(*) FROM %1 WHERE %2").arg(tabella, dove), v).toInt();
    }
    // A declaration 001 with a linked company 005, a payee of each, a fee payee.
    void popola()
    {
        Transaction t(*db);
        db->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('001', ?)"), {q(CFA)});
        db->execute(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES ('005', ?, '001')"), {q(SOST)});
        db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11) VALUES ('001', 'P1', 'X')"));
        db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('005', 'P5')"));
        db->execute(q("INSERT INTO PERCPARCELLE (CFP) VALUES ('F1')"));
        t.commit();
    }
    QTemporaryDir dir;
    QString percorso;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(Relazioni, EveryHandleTurnsTheRulesOn)
{
    for (OpenMode m : {OpenMode::Shared, OpenMode::ReadOnly}) {
        auto h = Database::open(percorso, m);
        EXPECT_EQ(h->scalar(q("PRAGMA foreign_keys")).toInt(), 1);
    }
    db.reset();
    auto esclusivo = Database::open(percorso, OpenMode::Exclusive);
    EXPECT_EQ(esclusivo->scalar(q("PRAGMA foreign_keys")).toInt(), 1);
}

TEST_F(Relazioni, ARowWithoutItsParentIsRefusedAtCommitInEveryChildTable)
{
    popola();
    struct Caso {
        const char *nome;
        const char *tabella;
        const char *sql;
        Params valori;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"SX of no declaration", "QUADROSX", "INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES ('002', ?, '001')", {q(CFB)},
         "Dichiarazione non trovata in archivio: i dati non sono stati memorizzati (ditta 002, codice fiscale " },
        {"ST of no declaration", "QUADROST", "INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('002', ?1, ?1, 1)",
         {q(CFB)}, "Dichiarazione non trovata in archivio"},
        {"ST under a declaration's company code with another fiscal code", "QUADROST",
         "INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('001', ?1, ?1, 1)", {q(CFB)},
         "Dichiarazione non trovata in archivio"},
        {"ST of a linked company the archive lacks", "QUADROST",
         "INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('006', ?, 'ALTRO', 1)", {q(CFA)},
         "Sostituto non trovato in archivio"},
        {"declarant's row with an empty CFS", "QUADROST",
         "INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('001', ?, '', 1)", {q(CFA)},
         "Dichiarazione non trovata in archivio: i dati non sono stati memorizzati (ditta 001, codice fiscale "
         "RSSMRA70A01H501A)"},
        {"certification 1 of no payee", "QUADROLDIP1",
         "INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'NESSUNO', 1)", {q(CFA)},
         "Percettore non trovato in archivio: i dati non sono stati memorizzati (ditta 001, codice fiscale NESSUNO)"},
        {"certification 2 of no payee", "QUADROLDIP2",
         "INSERT INTO QUADROLDIP2 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'NESSUNO', 1)", {q(CFA)},
         "Percettore non trovato in archivio"},
        {"certification 3 of no payee", "QUADROLDIP3",
         "INSERT INTO QUADROLDIP3 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'NESSUNO', 1)", {q(CFA)},
         "Percettore non trovato in archivio"},
        {"certification 4 of no payee", "QUADROLDIP4",
         "INSERT INTO QUADROLDIP4 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'NESSUNO', 1)", {q(CFA)},
         "Percettore non trovato in archivio"},
        {"certification of a payee of another company", "QUADROLDIP1",
         "INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'P5', 1)", {q(CFA)},
         "Percettore non trovato in archivio"},
        {"certification 1 of no declaration", "QUADROLDIP1",
         "INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'P1', 1)", {q(CFB)},
         "Dichiarazione non trovata in archivio"},
        {"self-employment certification of no fee payee", "QUADROLAUT",
         "INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'F9', 1)", {q(CFA)},
         "Percettore (lavoro autonomo) non trovato in archivio"},
        {"self-employment certification of no declaration", "QUADROLAUT",
         "INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('003', ?1, ?1, 'F1', 1)", {q(CFB)},
         "Dichiarazione non trovata in archivio"},
        {"payee of no company", "PERCETTORI", "INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('009', 'P9')", {},
         "Ditta non trovata in archivio: i dati non sono stati memorizzati (ditta 009)"},
        {"heir of no deceased", "PERCETTORI",
         "INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E1', 'E', 'MORTO')", {},
         "Percettore deceduto non trovato in archivio"},
        {"linked company of no declaration", "ANAGSOSTITUTI",
         "INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES ('007', 'S7', '002')", {},
         "Dichiarazione non trovata in archivio: i dati non sono stati memorizzati (ditta 002)"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const std::int64_t prima = conta(q(c.tabella));
        try {
            Transaction t(*db);
            db->execute(q(c.sql), c.valori);
            t.commit();
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrMissingParent);
            EXPECT_TRUE(e.description().startsWith(q(c.messaggio))) << e.description().toStdString();
        }
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(conta(q(c.tabella)), prima);
        // Outside a transaction the statement is its own commit: refused too.
        EXPECT_THROW(db->execute(q(c.sql), c.valori), DbError);
        EXPECT_EQ(conta(q(c.tabella)), prima);
    }
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
}

TEST_F(Relazioni, AParentDeletedOrRekeyedUnderItsRowsIsRefusedAndTheArchiveUnchanged)
{
    popola();
    {
        Transaction t(*db);
        db->execute(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('001', ?1, ?1, 1)"), {q(CFA)});
        db->execute(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('005', ?1, ?2, 2)"), {q(CFA), q(SOST)});
        db->execute(q("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?1, ?1, 'P1', 1)"), {q(CFA)});
        db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E1', 'E', 'P1')"));
        t.commit();
    }
    struct Caso {
        const char *nome;
        const char *sql;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"declaration deleted", "DELETE FROM FRONTESPIZIO", "Dichiarazione non trovata in archivio"},
        {"declarant's code changed alone", "UPDATE FRONTESPIZIO SET CFD = 'NUOVO'", "Dichiarazione non trovata in archivio"},
        {"linked company deleted", "DELETE FROM ANAGSOSTITUTI", "Sostituto non trovato in archivio"},
        {"linked company's code changed alone", "UPDATE ANAGSOSTITUTI SET CFS = 'NUOVO'", "Sostituto non trovato in archivio"},
        {"payee deleted", "DELETE FROM PERCETTORI WHERE CFP = 'P1' AND CODAZI = '001'", "Percettore"},
        {"payee's code changed alone", "UPDATE PERCETTORI SET CFP = 'P2' WHERE CFP = 'P1'", "Percettore"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        try {
            Transaction t(*db);
            db->execute(q(c.sql));
            t.commit();
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrMissingParent);
            EXPECT_TRUE(e.description().startsWith(q(c.messaggio))) << e.description().toStdString();
        }
        EXPECT_EQ(conta(q("FRONTESPIZIO"), q("CFD = ?"), {q(CFA)}), 1);
        EXPECT_EQ(conta(q("ANAGSOSTITUTI"), q("CFS = ?"), {q(SOST)}), 1);
        EXPECT_EQ(conta(q("PERCETTORI")), 3);
        EXPECT_EQ(conta(q("KV_TITOLARI")), 2);
    }
}

TEST_F(Relazioni, OrderInsideATransactionDoesNotMatterAndAMoveOfEveryRowIsTaken)
{
    // Children first, parents last: a door that rewrites a whole return.
    {
        Transaction t(*db);
        db->execute(q("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('005', ?1, ?2, 'P5', 1)"), {q(CFA), q(SOST)});
        db->execute(q("INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES ('001', ?, '001')"), {q(CFA)});
        db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('005', 'E5', 'E', 'P5')"));
        db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('005', 'P5')"));
        db->execute(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES ('005', ?, '001')"), {q(SOST)});
        db->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('001', ?)"), {q(CFA)});
        EXPECT_NO_THROW(t.commit());
    }
    // A change of the declarant's code with every row moved, in any order.
    {
        Transaction t(*db);
        db->execute(q("UPDATE QUADROLDIP1 SET CFD = ?1 WHERE CFD = ?2"), {q(CFB), q(CFA)});
        db->execute(q("UPDATE QUADROSX SET CFD = ?1 WHERE CFD = ?2"), {q(CFB), q(CFA)});
        db->execute(q("UPDATE FRONTESPIZIO SET CFD = ?1 WHERE CFD = ?2"), {q(CFB), q(CFA)});
        EXPECT_NO_THROW(t.commit());
    }
    EXPECT_EQ(conta(q("KV_TITOLARI"), q("CFD = ?"), {q(CFB)}), 2);
    EXPECT_EQ(conta(q("KV_TITOLARI"), q("CFD = ?"), {q(CFA)}), 0);
    // The declaration deleted with all it holds, parent first.
    {
        Transaction t(*db);
        db->execute(q("DELETE FROM FRONTESPIZIO"));
        db->execute(q("DELETE FROM ANAGSOSTITUTI"));
        db->execute(q("DELETE FROM PERCETTORI"));
        for (const char *tabella : {"QUADROLDIP1", "QUADROSX"})
            db->execute(q("DELETE FROM %1").arg(q(tabella)));
        EXPECT_NO_THROW(t.commit());
    }
    for (const char *tabella : {"KV_TITOLARI", "KV_DITTE", "KV_DICHIARANTI", "KV_EREDI"})
        EXPECT_EQ(conta(q(tabella)), 0) << tabella;
}

namespace {

// An archive of the previous release: the template's tables without their
// relations, the archive's own tables and triggers gone, release 3.
void comeRilascioPrecedente(const QString &percorso)
{
    // Written as another tool would, with no relations checked.
    auto h = Database::open(percorso);
    h->execute(q("PRAGMA foreign_keys = OFF"));
    auto esegui = [&](const QString &sql) {
        try {
            h->execute(sql);
        } catch (const DbError &e) {
            ADD_FAILURE() << sql.toStdString() << ": " << e.what();
        }
    };
    auto righe = [&](const QString &sql) {
        QStringList out;
        auto st = h->openQuery(sql);
        for (st->moveFirst(); !st->eof(); st->moveNext())
            out << st->field(0).toText();
        return out;
    };
    esegui(q("BEGIN"));
    for (const QString &t : righe(q("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        esegui(q("DROP TRIGGER \"%1\"").arg(t));
    for (const char *t : {"KV_TITOLARI", "KV_DITTE", "KV_DICHIARANTI", "KV_EREDI", "KV_DAVERIFICARE"})
        esegui(q("DROP TABLE \"%1\"").arg(q(t)));
    // The tables without their relations, and their key columns taking a NULL.
    for (const KeyColumns &k : keyColumns()) {
        const QString tabella = q(k.table);
        QString sql = righe(q("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(tabella)).value(0);
        for (const ChildTable &f : childTables())
            if (tabella == q(f.table))
                for (const char *c : f.clauses)
                    sql.remove(q(",\n  ") + q(c));
        for (const char *c : k.columns)
            sql.replace(QRegularExpression(q("(\"%1\" VARCHAR\\(\\d+\\) COLLATE RTRIM) NOT NULL").arg(q(c))), q("\\1"));
        const QStringList indici =
            righe(q("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' AND sql IS NOT NULL "
                    "AND name NOT IN ('QUADROLDIP1__CHIAVEPERCETTORE', 'QUADROLDIP2__CHIAVEPERCETTORE', "
                    "'QUADROLDIP3__CHIAVEPERCETTORE', 'QUADROLDIP4__CHIAVEPERCETTORE', 'QUADROLAUT__CHIAVEPERCETTORE', "
                    "'ANAGSOSTITUTI__CHIAVEDICHIARAZIONE')")
                      .arg(tabella));
        esegui(q("DROP TABLE \"%1\"").arg(tabella));
        esegui(sql);
        for (const QString &i : indici)
            esegui(i);
    }
    esegui(q("INSERT INTO RELEASE (RELEASE) VALUES (3)"));
    // Rows as the previous release kept them: the declarant's own with an
    // empty CFS, and some without their parent.
    esegui(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('001', '%1')").arg(q(CFA)));
    esegui(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES ('005', '%1', '001')").arg(q(SOST)));
    esegui(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11) VALUES ('001', 'P1', 'X')"));
    esegui(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E1', 'E', 'P1')"));
    esegui(q("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('005', 'P5')"));
    esegui(q("INSERT INTO PERCPARCELLE (CFP) VALUES ('F1')"));
    for (int n = 1; n <= 4; ++n) {
        esegui(q("INSERT INTO QUADROLDIP%1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', '%2', '', 'P1', 1)").arg(n).arg(q(CFA)));
        esegui(q("INSERT INTO QUADROLDIP%1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('005', '%2', '%3', 'P5', 2)")
                   .arg(n)
                   .arg(q(CFA), q(SOST)));
    }
    esegui(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_2) VALUES ('001', '%1', NULL, 1, 100)").arg(q(CFA)));
    esegui(q("INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES ('001', '%1', '001')").arg(q(CFA)));
    esegui(q("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', '%1', '   ', 'F1', 1)").arg(q(CFA)));
    // Without their parent: a return's ST rows whose cover page is gone, a
    // payee of no company and its certification, an heir of no deceased,
    // a self-employment certification of no fee payee.
    esegui(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_2) VALUES ('009', '%1', '%1', 5, 250)").arg(q(CFB)));
    esegui(q("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('009', 'P9')"));
    esegui(q("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('009', '%1', '%1', 'P9', 9)").arg(q(CFB)));
    esegui(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E2', 'E', 'MORTO')"));
    esegui(q("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', '%1', '%1', 'F9', 2)").arg(q(CFA)));
    esegui(q("COMMIT"));
}

// Writes what the previous release's upgrade left in an archive (an old,
// broken shape): rows set apart in ORFANE_<table> with what each lacked in
// KV_MANCA, and rows with no key at all.
void conRigheMesseDaParte(const QString &percorso)
{
    auto h = Database::open(percorso);
    h->execute(q("PRAGMA foreign_keys = OFF"));
    const QString righe[] = {
        q("BEGIN"),
        q("CREATE TABLE ORFANE_QUADROLDIP1 AS SELECT *, '' AS KV_MANCA FROM QUADROLDIP1 WHERE 0"),
        q("CREATE TABLE ORFANE_PERCETTORI AS SELECT *, '' AS KV_MANCA FROM PERCETTORI WHERE 0"),
        q("CREATE TABLE ORFANE_QUADROST AS SELECT *, '' AS KV_MANCA FROM QUADROST WHERE 0"),
        // A certification of 31.000,75 whose payee was missing, as that
        // release wrote the declarant's own key (an empty CFS).
        q("INSERT INTO ORFANE_QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ, LDIP1_1, KV_MANCA) VALUES ('001', '%1', '', 'P7', 7, "
          "31000.75, 'Percettore')").arg(q(CFA)),
        // A payee whose company was missing then and is there now.
        q("INSERT INTO ORFANE_PERCETTORI (CODAZI, CFP, PERC_1, KV_MANCA) VALUES ('001', 'P8', 'BIANCHI', 'Ditta')"),
        // A payee whose key the office has typed again meanwhile.
        q("INSERT INTO ORFANE_PERCETTORI (CODAZI, CFP, PERC_1, KV_MANCA) VALUES ('001', 'P1', 'ROSSI', 'Ditta')"),
        // An ST row without a company code: no key to place it by.
        q("INSERT INTO ORFANE_QUADROST (CODAZI, CFD, CFS, SEQ, ST_2, KV_MANCA) VALUES (NULL, '%1', '%1', 8, 77.5, "
          "'Dichiarazione')").arg(q(CFA)),
        // And one in its own table with a blank fiscal code.
        q("INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES ('001', '   ', '009')"),
        q("COMMIT"),
    };
    for (const QString &r : righe)
        ASSERT_NO_THROW(h->execute(r)) << r.toStdString();
}

// Every table's rows, for a before-and-after comparison.
std::map<QString, QStringList> contenuto(Database &d)
{
    std::map<QString, QStringList> out;
    auto t = d.openQuery(q("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (t->moveFirst(); !t->eof(); t->moveNext()) {
        const QString nome = t->field(0).toText();
        auto r = d.openQuery(q("SELECT * FROM \"%1\" ORDER BY rowid").arg(nome));
        QStringList &righe = out[nome];
        for (r->moveFirst(); !r->eof(); r->moveNext()) {
            QStringList campi;
            for (int c = 0; c < r->columnCount(); ++c)
                campi << r->field(c).toText();
            righe << campi.join(QLatin1Char('|'));
        }
    }
    return out;
}

std::map<QString, QString> schema(Database &d)
{
    std::map<QString, QString> out;
    auto s = d.openQuery(q("SELECT type || ' ' || name, sql FROM sqlite_master WHERE sql IS NOT NULL"));
    for (s->moveFirst(); !s->eof(); s->moveNext())
        out[s->field(0).toText()] = s->field(1).toText();
    return out;
}

QString g_fermataA;
QString g_segnale;

void fermaQui(const char *passo)
{
    if (g_fermataA == QString::fromUtf8(passo))
        test::segnalaEAttendi(g_segnale);
}

} // namespace

TEST_F(Relazioni, TheUpgradeGivesAnOlderArchiveTheTemplatesRulesAndMakesTheMissingParentsAgain)
{
    const std::map<QString, QString> modello = schema(*db);
    db.reset();
    comeRilascioPrecedente(percorso);
    conRigheMesseDaParte(percorso);
    db = Database::open(percorso);
    ASSERT_FALSE(hasRelations(*db));

    const RelationsUpgrade u = AGGIORNARELEASE(*db);
    EXPECT_TRUE(u.done);
    // Four certification records, ST and self-employment, and the
    // certification set apart by the previous release.
    EXPECT_EQ(u.keysOfTheDeclarant, 7);
    // The declarant's rows now name the declarant.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        EXPECT_EQ(conta(q(t), q("CFS IS NULL OR trim(CFS) = ''")), 0) << t;
        EXPECT_GE(conta(q(t), q("CODAZI = '001' AND CFS = ?"), {q(CFA)}), 1) << t;
    }
    // Every row stays in its own table, or comes back to it.
    EXPECT_EQ(conta(q("QUADROST"), q("CODAZI = '009' AND CFD = ? AND ST_2 = 250"), {q(CFB)}), 1);
    EXPECT_EQ(conta(q("QUADROLDIP1"), q("CODAZI = '009' AND CFP = 'P9'")), 1);
    EXPECT_EQ(conta(q("QUADROLAUT"), q("CODAZI = '001' AND CFP = 'F9'")), 1);
    EXPECT_EQ(conta(q("QUADROLDIP1"), q("CODAZI = '001' AND CFD = ?1 AND CFS = ?1 AND CFP = 'P7' AND LDIP1_1 = 31000.75"), {q(CFA)}), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '009' AND CFP = 'P9'")), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP = 'E2' AND PERC_13 = 'MORTO'")), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP = 'P8' AND PERC_1 = 'BIANCHI'")), 1);
    // Their parents made again from their keys, named to be completed.
    EXPECT_EQ(conta(q("FRONTESPIZIO"), q("CODAZI = '009' AND CFD = ? AND FR_3 = 'DA COMPLETARE'"), {q(CFB)}), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP = 'MORTO' AND PERC_1 = 'DA COMPLETARE' AND PERC_11 = 'X'")), 1);
    // A payee made again is marked as a payee, so that the payees' list shows it.
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP = 'P7' AND PERC_1 = 'DA COMPLETARE' AND PERC_11 = 'D'")), 1);
    EXPECT_EQ(conta(q("PERCPARCELLE"), q("CFP = 'F9' AND APARC_1 = 'DA COMPLETARE'")), 1);
    EXPECT_EQ(conta(q("FRONTESPIZIO")) + conta(q("PERCETTORI")) + conta(q("PERCPARCELLE")), 2 + 8 + 2);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CFP = 'P1'")), 1) << "the payee typed again is kept, not the copy set apart";
    const std::set<RemadeParent> rifatti = {
        {q("frontespizio"), q("ditta 009, codice fiscale %1").arg(q(CFB)), {q("009"), q(CFB)}},
        {q("percettori"), q("ditta 001, codice fiscale P7"), {q("001"), q(CFA)}},
        {q("percettori (deceduto)"), q("ditta 001, codice fiscale MORTO"), {q("001"), q(CFA)}},
        {q("percipienti"), q("codice fiscale F9"), {q("001"), q(CFA)}},
    };
    EXPECT_EQ(u.remade, rifatti);
    EXPECT_EQ(u.broughtBack, 2);
    // No table of rows set apart is left.
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ORFANE%'")).toInt(), 0);

    // What has no key, or whose key is taken, is in the file beside the
    // archive with every value.
    ASSERT_EQ(u.unplaced.size(), 3u);
    EXPECT_EQ(u.reportFile, dir.filePath(q("RIGHE_NON_COLLOCATE_770.TXT")));
    QFile rapporto(u.reportFile);
    ASSERT_TRUE(rapporto.open(QIODevice::ReadOnly));
    const QString scritto = QString::fromUtf8(rapporto.readAll());
    for (const char *atteso : {"- quadro ST: ditta = (nessun valore);", "\"77,5\"", "- percettori:", "\"ROSSI\"",
                               "- quadro SX: ditta = \"001\"; codice fiscale del dichiarante = \"   \";"})
        EXPECT_TRUE(scritto.contains(q(atteso))) << atteso << "\n" << scritto.toStdString();
    EXPECT_EQ(conta(q("QUADROST"), q("ST_2 = 77.5")), 0);
    EXPECT_EQ(conta(q("QUADROSX"), q("trim(CFD) = ''")), 0);

    // The message names what to complete by return and key, in words.
    const QString testo = setApartMessage(u);
    for (const QString &atteso : {q("- frontespizio: ditta 009, codice fiscale %1\r").arg(q(CFB)),
                                  q("- percettori: ditta 001, codice fiscale P7 (dichiarazione ditta 001, codice fiscale %1)").arg(q(CFA)),
                                  q("- percipienti: codice fiscale F9"), q("- ditta 009, codice fiscale %1\r").arg(q(CFB)),
                                  q("- ditta 001, codice fiscale %1\r").arg(q(CFA)), q("\"DA COMPLETARE\""), u.reportFile,
                                  q("3 righe non si sono potute collocare")})
        EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n" << testo.toStdString();
    for (const char *tecnico : {"ORFANE", "KV_MANCA", "QUADRO", "PERCETTORI", "FRONTESPIZIO", "CODAZI"})
        EXPECT_FALSE(testo.contains(q(tecnico))) << tecnico << "\n" << testo.toStdString();
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
    EXPECT_EQ(db->scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    EXPECT_EQ(conta(q("KV_TITOLARI")), 3);
    EXPECT_EQ(conta(q("KV_EREDI"), q("CFP = 'E1' AND DECEDUTO = 'P1'")), 1);
    EXPECT_EQ(db->scalar(q("PRAGMA foreign_keys")).toInt(), 1);

    // The template's own rules, word for word.
    std::map<QString, QString> aggiornato = schema(*db);
    for (const auto &[nome, sql] : modello)
        EXPECT_EQ(aggiornato[nome], sql) << nome.toStdString();
    EXPECT_EQ(aggiornato.size(), modello.size());

    // Once: a second start finds nothing to do and says nothing.
    const RelationsUpgrade ancora = AGGIORNARELEASE(*db);
    EXPECT_FALSE(ancora.done);
    EXPECT_TRUE(setApartMessage(ancora).isEmpty());

    // And the rules hold on what was upgraded.
    EXPECT_THROW(db->execute(q("DELETE FROM PERCETTORI WHERE CFP = 'P1'")), DbError);
}

// An archive that has its relations and still the tables of rows set apart
// of this release's first form: the start puts them back the same way.
TEST_F(Relazioni, TheStartPutsBackTheRowsSetApartOfAnArchiveWithItsRelations)
{
    db.reset();
    conRigheMesseDaParte(percorso);
    db = Database::open(percorso);
    ASSERT_TRUE(hasRelations(*db));
    const RelationsUpgrade u = AGGIORNARELEASE(*db);
    EXPECT_FALSE(u.done);
    EXPECT_EQ(u.broughtBack, 3);
    EXPECT_EQ(u.unplaced.size(), 2u);   // the ST row without its company code, the SX row without its fiscal code
    EXPECT_EQ(conta(q("QUADROLDIP1"), q("CODAZI = '001' AND CFS = CFD AND CFP = 'P7' AND LDIP1_1 = 31000.75")), 1);
    EXPECT_EQ(conta(q("FRONTESPIZIO"), q("CODAZI = '001' AND CFD = ? AND FR_3 = 'DA COMPLETARE'"), {q(CFA)}), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP = 'P7' AND PERC_1 = 'DA COMPLETARE'")), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP IN ('P1', 'P8') AND PERC_1 <> 'DA COMPLETARE'")), 2);
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ORFANE%'")).toInt(), 0);
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
    EXPECT_FALSE(setApartMessage(u).isEmpty());
    EXPECT_TRUE(setApartMessage(AGGIORNARELEASE(*db)).isEmpty()) << "once";
}

TEST_F(Relazioni, AnUpgradeKilledAtAnyStepLeavesTheArchiveBeforeOrAfterNeverBetween)
{
    db.reset();
    comeRilascioPrecedente(percorso);
    const QString vecchio = dir.filePath("VECCHIO.MDB");
    ASSERT_TRUE(QFile::copy(percorso, vecchio));
    std::map<QString, QStringList> prima;
    {
        auto d = Database::open(percorso);
        prima = contenuto(*d);
    }
    QStringList passi{q("chiavi")};
    for (const ChildTable &f : childTables())
        passi << q("tabella ") + q(f.table);
    passi << q("padri") << q("riportate") << q("separate") << q("regole") << q("commit") << q("fatto");
    for (const QString &passo : passi) {
        SCOPED_TRACE(passo.toStdString());
        QFile::remove(percorso);
        ASSERT_TRUE(QFile::copy(vecchio, percorso));
        QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        g_segnale = dir.filePath("fermo");
        QFile::remove(g_segnale);
        g_fermataA = passo;
        const pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            setRelationsStepHook(&fermaQui);
            try {
                auto d = Database::open(percorso);
                AGGIORNARELEASE(*d);
            } catch (...) {
            }
            _exit(3);   // the hook never returns: reaching here is a failure
        }
        ASSERT_TRUE(test::interrompiFiglioAlSegnale(figlio, g_segnale)) << "the child never reached the step";
        auto d = Database::open(percorso);
        EXPECT_EQ(d->scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
        if (passo == q("fatto")) {
            EXPECT_TRUE(hasRelations(*d));
            EXPECT_EQ(d->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
            EXPECT_EQ(d->scalar(q("SELECT count(*) FROM QUADROST WHERE CFS IS NULL OR trim(CFS) = ''")).toInt(), 0);
        } else {
            EXPECT_FALSE(hasRelations(*d));
            EXPECT_EQ(contenuto(*d), prima);
            // The next start does it whole.
            EXPECT_TRUE(AGGIORNARELEASE(*d).done);
            EXPECT_TRUE(hasRelations(*d));
        }
    }
}

// An archive that has its relations and holds rows without their parent
// all the same (a repair that could not read the parent's page): each stays
// in its table and its parent is made again from its key, to be completed,
// an empty CFS first becomes the declarant's, and each names its return.
TEST_F(Relazioni, RowsWithoutTheirParentInAnArchiveWithItsRelationsKeepTheirPlace)
{
    db.reset();
    {
        auto h = Database::open(percorso);
        const char *righe[] = {
            "PRAGMA foreign_keys = OFF",
            "BEGIN",
            "INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('001', 'RSSMRA70A01H501A')",
            "INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES ('001', 'RSSMRA70A01H501A', '001')",
            "INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('001', 'P1')",
            "INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', 'RSSMRA70A01H501A', 'RSSMRA70A01H501A', 'P1', 1)",
            // The linked company 005 is gone: its payee and its certification stay.
            "INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('005', 'P5')",
            "INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('005', 'RSSMRA70A01H501A', '01234567890', 'P5', 2)",
            // The deceased is gone: the heir and its certification stay.
            "INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E1', 'E', 'MORTO')",
            "INSERT INTO QUADROLDIP2 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', 'RSSMRA70A01H501A', 'RSSMRA70A01H501A', 'E1', 3)",
            // The fee payee is gone; the certification has the declarant's key as older releases wrote it.
            "INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', 'RSSMRA70A01H501A', '', 'F1', 4)",
            // The cover page of 002 is gone.
            "INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_2) VALUES ('002', 'VRDLGU65B02F205B', 'VRDLGU65B02F205B', 5, 250)",
            "COMMIT",
        };
        for (const char *r : righe)
            ASSERT_NO_THROW(h->execute(QString::fromUtf8(r))) << r;
    }
    db = Database::open(percorso);
    ASSERT_TRUE(hasRelations(*db));
    ASSERT_GT(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);

    const RelationsUpgrade u = setApartOrphans(*db);
    EXPECT_FALSE(u.done) << "the relations were there already";
    EXPECT_EQ(u.keysOfTheDeclarant, 1);
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
    EXPECT_EQ(db->scalar(q("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(db->scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    EXPECT_TRUE(u.unplaced.empty());
    EXPECT_TRUE(u.reportFile.isEmpty());

    struct Attesa {
        const char *tabella, *rifatto, *chiave;
        std::set<std::pair<QString, QString>> dichiarazioni;
    };
    const Attesa attese[] = {
        {"QUADROLDIP1", "sostituti", "CFP = 'P5'", {{q("005"), q(CFA)}}},
        {"QUADROLAUT", "percipienti", "CFP = 'F1' AND CFS = CFD", {{q("001"), q(CFA)}}},
        {"QUADROST", "frontespizio", "CODAZI = '002' AND ST_2 = 250", {{q("002"), q(CFB)}}},
        {"PERCETTORI", "percettori (deceduto)", "CFP = 'E1' AND PERC_13 = 'MORTO'", {{q("001"), q(CFA)}}},
    };
    ASSERT_EQ(u.setApart.size(), std::size(attese));
    for (const Attesa &a : attese) {
        SCOPED_TRACE(std::string(a.tabella) + " " + a.rifatto);
        EXPECT_EQ(conta(q(a.tabella), q(a.chiave)), 1) << "the row keeps its place";
        const auto s = std::find_if(u.setApart.begin(), u.setApart.end(), [&](const SetApartRows &x) {
            return x.table == q(a.tabella) && x.missing == q(a.rifatto);
        });
        ASSERT_NE(s, u.setApart.end());
        EXPECT_EQ(s->rows, 1);
        EXPECT_EQ(s->returns, a.dichiarazioni);
    }
    for (const SetApartRows &s : u.setApart)
        if (s.table == q("QUADROST"))
            EXPECT_EQ(setApartLine(s), q("quadro ST: 1 riga, dati mancanti creati di nuovo: frontespizio"));
    // The parents, made again from the rows' keys.
    EXPECT_EQ(conta(q("ANAGSOSTITUTI"), q("CODAZI = '005' AND CFS = '01234567890' AND ASOST_10 = '001' AND ASOST_1 = 'DA COMPLETARE'")), 1);
    EXPECT_EQ(conta(q("PERCPARCELLE"), q("CFP = 'F1' AND APARC_1 = 'DA COMPLETARE'")), 1);
    EXPECT_EQ(conta(q("FRONTESPIZIO"), q("CODAZI = '002' AND CFD = ? AND FR_3 = 'DA COMPLETARE'"), {q(CFB)}), 1);
    EXPECT_EQ(conta(q("PERCETTORI"), q("CODAZI = '001' AND CFP = 'MORTO' AND PERC_11 = 'X' AND PERC_1 = 'DA COMPLETARE'")), 1);
    EXPECT_EQ(u.remade.size(), 4u);
    // Every row is where it was.
    EXPECT_EQ(conta(q("PERCETTORI")), 4);
    EXPECT_EQ(conta(q("QUADROLDIP1")), 2);
    EXPECT_EQ(conta(q("QUADROSX")), 1);
    EXPECT_EQ(conta(q("KV_EREDI")), 1);
    // Nothing is left to place.
    EXPECT_TRUE(setApartOrphans(*db).setApart.empty());
}

// A key left NULL would pass every relation unchecked: each key column of
// each table refuses it, written new or by a change, and nothing is stored.
TEST_F(Relazioni, ANullKeyIsRefusedInEveryKeyColumn)
{
    popola();
    const std::map<QString, QString> valori = {{q("CODAZI"), q("001")}, {q("CFD"), q(CFA)}, {q("CFS"), q(CFA)},
                                               {q("CFP"), q("P1")},     {q("ASOST_10"), q("001")}};
    const auto prima = contenuto(*db);
    for (const KeyColumns &k : keyColumns())
        for (const char *vuota : k.columns) {
            SCOPED_TRACE(std::string(k.table) + "." + vuota);
            QStringList nomi, segni;
            Params v;
            for (const char *c : k.columns) {
                nomi << q(c);
                segni << q("?");
                v.push_back(q(c) == q(vuota) ? Value() : Value(valori.at(q(c))));
            }
            EXPECT_THROW(db->execute(q("INSERT INTO %1 (%2) VALUES (%3)").arg(q(k.table), nomi.join(','), segni.join(',')), v),
                         DbError);
            EXPECT_THROW(db->execute(q("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                                         .arg(q(k.table), nomi.join(','), segni.join(',')),
                                     v),
                         DbError);
            if (conta(q(k.table)) > 0) {
                EXPECT_THROW(db->execute(q("UPDATE %1 SET %2 = NULL").arg(q(k.table), q(vuota))), DbError);
            }
        }
    EXPECT_EQ(contenuto(*db), prima);
}

// A REPLACE deletes the row it takes the place of without that row's
// trigger: the parents' tables still hold exactly what the rows give, so a
// company deleted afterwards takes its payees' right to stay with it, and
// a linked company or an heir written again keeps no key of before.
TEST_F(Relazioni, AReplaceLeavesTheParentsTablesAsTheRowsGiveThem)
{
    popola();
    // The cover page written twice over by REPLACE, then deleted with its
    // linked company: its payee P1, still there, is refused at commit.
    for (int i = 0; i < 2; ++i)
        db->execute(q("INSERT OR REPLACE INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', ?1, 'ALFA')"), {q(CFA)});
    EXPECT_EQ(test::difettiIntegrita(*db), QStringList());
    {
        Transaction t(*db);
        db->execute(q("DELETE FROM PERCETTORI WHERE CODAZI = '005'"));
        db->execute(q("DELETE FROM ANAGSOSTITUTI"));
        db->execute(q("DELETE FROM FRONTESPIZIO"));
        EXPECT_EQ(conta(q("KV_DITTE")), 0);
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_EQ(conta(q("FRONTESPIZIO")), 1);
    // The linked company written again under another declaration: its key
    // under the first declaration goes, so its rows there are refused.
    db->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('002', ?1)"), {q(CFB)});
    db->execute(q("INSERT OR REPLACE INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES ('005', ?1, '002')"), {q(SOST)});
    EXPECT_EQ(conta(q("KV_TITOLARI"), q("CODAZI = '005' AND CFD = ?1"), {q(CFA)}), 0);
    EXPECT_EQ(conta(q("KV_TITOLARI"), q("CODAZI = '005' AND CFD = ?1"), {q(CFB)}), 1);
    EXPECT_THROW(db->execute(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('005', ?1, ?2, 1)"), {q(CFA), q(SOST)}),
                 DbError);
    // An heir written again as no heir, by REPLACE and by UPDATE OR
    // REPLACE onto its key: its deceased may go.
    db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E1', 'E', 'P1')"));
    db->execute(q("INSERT OR REPLACE INTO PERCETTORI (CODAZI, CFP, PERC_11) VALUES ('001', 'E1', 'X')"));
    EXPECT_EQ(conta(q("KV_EREDI")), 0);
    db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_13) VALUES ('001', 'E2', 'E', 'P1')"));
    db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11) VALUES ('001', 'E3', 'X')"));
    db->execute(q("UPDATE OR REPLACE PERCETTORI SET CFP = 'E2' WHERE CFP = 'E3'"));
    EXPECT_EQ(conta(q("KV_EREDI")), 0);
    EXPECT_EQ(test::difettiIntegrita(*db), QStringList());
    EXPECT_NO_THROW(db->execute(q("DELETE FROM PERCETTORI WHERE CFP = 'P1'")));
    EXPECT_EQ(test::difettiIntegrita(*db), QStringList());
}

namespace {

// An archive whose relations are of the release before: its key columns
// take a NULL and its company codes' tables count the rows giving each.
void comeRelazioniPrecedenti(Database &d)
{
    d.execute(q("PRAGMA foreign_keys = OFF"));
    Transaction t(d);
    QStringList trigger;
    auto tr = d.openQuery(q("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    for (tr->moveFirst(); !tr->eof(); tr->moveNext())
        trigger << tr->field(0).toText();
    for (const QString &n : trigger)
        d.execute(q("DROP TRIGGER \"%1\"").arg(n));
    for (const KeyColumns &k : keyColumns()) {
        const QString tabella = q(k.table);
        QString sql = d.scalar(q("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), {tabella}).toText();
        sql.replace(QRegularExpression(q("(\"[A-Z0-9_]+\" VARCHAR\\(\\d+\\) COLLATE RTRIM) NOT NULL")), q("\\1"));
        QStringList indici;
        auto i = d.openQuery(q("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL"),
                             {tabella});
        for (i->moveFirst(); !i->eof(); i->moveNext())
            indici << i->field(0).toText();
        // Made anew and renamed: a parent renamed would take its children's
        // relations with it.
        sql.replace(q("CREATE TABLE \"%1\"").arg(tabella), q("CREATE TABLE \"NUOVA\""));
        d.execute(sql);
        d.execute(q("INSERT INTO NUOVA SELECT * FROM \"%1\"").arg(tabella));
        d.execute(q("DROP TABLE \"%1\"").arg(tabella));
        d.execute(q("ALTER TABLE NUOVA RENAME TO \"%1\"").arg(tabella));
        for (const QString &s : indici)
            d.execute(s);
    }
    for (const char *c : {"KV_DICHIARANTI", "KV_DITTE"}) {
        d.execute(q("DROP TABLE %1").arg(q(c)));
        d.execute(q("CREATE TABLE \"%1\" (\"CODAZI\" VARCHAR(3) COLLATE RTRIM NOT NULL PRIMARY KEY, \"N\" INTEGER NOT NULL "
                    "DEFAULT 0)")
                      .arg(q(c)));
    }
    d.execute(q("INSERT INTO KV_DICHIARANTI (CODAZI, N) SELECT CODAZI, count(*) FROM FRONTESPIZIO GROUP BY CODAZI"));
    d.execute(q("INSERT INTO KV_DITTE (CODAZI, N) SELECT CODAZI, count(*) FROM (SELECT CODAZI FROM FRONTESPIZIO UNION ALL "
                "SELECT CODAZI FROM ANAGSOSTITUTI) GROUP BY CODAZI"));
    t.commit();
    d.execute(q("PRAGMA foreign_keys = ON"));
}

} // namespace

// The release upgrade gives an archive with relations of the release
// before the template's key columns and parents' tables word for word,
// every row kept; one holding a NULL key is left as it was.
TEST_F(Relazioni, TheUpgradeMakesTheKeysNotNullAndTheParentsTablesTheTemplates)
{
    const std::map<QString, QString> modello = schema(*db);
    popola();
    db->execute(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_2) VALUES ('001', ?1, ?1, 1, 100)"), {q(CFA)});
    comeRelazioniPrecedenti(*db);
    ASSERT_NE(schema(*db), modello);
    // The rows of the tables with keys, and the parents kept from them
    // (the company codes' tables change shape).
    auto chiavi = [](std::map<QString, QStringList> tutte) {
        std::map<QString, QStringList> out;
        for (const KeyColumns &k : keyColumns())
            out[q(k.table)] = tutte[q(k.table)];
        for (const char *t : {"KV_TITOLARI", "KV_EREDI"})
            out[q(t)] = tutte[q(t)];
        return out;
    };
    const auto righe = chiavi(contenuto(*db));

    // A NULL key there: nothing changes (placing it is the repair's).
    const QString copia = dir.filePath("NULLA.MDB");
    {
        Transaction t(*db);
        db->execute(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES ('001', ?1, NULL, 2)"), {q(CFA)});
        t.commit();
    }
    ASSERT_TRUE(QFile::copy(percorso, copia));
    {
        auto d = Database::open(copia);
        const auto primaDelPasso = contenuto(*d);
        EXPECT_THROW(makeKeysNotNull(*d), DbError);
        EXPECT_EQ(contenuto(*d), primaDelPasso);
        EXPECT_EQ(d->scalar(q("PRAGMA foreign_keys")).toInt(), 1);
    }
    db->execute(q("DELETE FROM QUADROST WHERE SEQ = 2"));

    AGGIORNARELEASE(*db);
    EXPECT_EQ(schema(*db), modello);
    EXPECT_EQ(chiavi(contenuto(*db)), righe);
    EXPECT_EQ(conta(q("KV_DITTE")), 2);
    EXPECT_EQ(test::difettiIntegrita(*db), QStringList());
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
    EXPECT_EQ(db->scalar(q("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_FALSE(makeKeysNotNull(*db)) << "once";
}

// An archive of the release before holding rows with a NULL key, which no
// relation checked (a linked company of no return's company code, an ST row
// of no company): the start writes them out, with their values, to the
// report file it names, and the archive gets the template's rules all the
// same, at this start and not at some later one.
TEST_F(Relazioni, TheUpgradeWritesOutTheRowsWithANullKeyAndTakesTheTemplatesRules)
{
    const std::map<QString, QString> modello = schema(*db);
    popola();
    comeRelazioniPrecedenti(*db);
    {
        Transaction t(*db);
        db->execute(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES ('007', ?1, 'SENZA DITTA', NULL)"),
                    {q(SOST)});
        db->execute(q("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_1, ST_2) VALUES (NULL, ?1, ?1, 3, '122001', 42.5)"), {q(CFA)});
        t.commit();
    }
    const RelationsUpgrade u = AGGIORNARELEASE(*db);
    EXPECT_EQ(schema(*db), modello);
    EXPECT_EQ(conta(q("ANAGSOSTITUTI"), q("CODAZI = '007'")), 0);
    EXPECT_EQ(conta(q("QUADROST"), q("SEQ = 3")), 0);
    ASSERT_FALSE(u.reportFile.isEmpty());
    QFile f(u.reportFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString scritto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(scritto.contains(q("SENZA DITTA"))) << scritto.toStdString();
    EXPECT_TRUE(scritto.contains(q("122001"))) << scritto.toStdString();
    EXPECT_EQ(test::difettiIntegrita(*db), QStringList());
    EXPECT_EQ(db->scalar(q("SELECT count(*) FROM pragma_foreign_key_check")).toInt(), 0);
    EXPECT_FALSE(makeKeysNotNull(*db)) << "done at this start";
}
