/*
 * Runs AGGIORNARELEASE on throwaway copies of the template archive and checks the province and
 * release rows it leaves. Most tests prepare an archive with SQL, run the upgrade, then query the
 * result through the same fixture. Others open a second handle on the same file to bring in a
 * read-only user, a held lock or another menu. The last test goes further and starts this test
 * program's own SecondoMenu case in two processes, released together by a signal file.
 */
#include "menu/rilascio.h"
#include "testsupport/secondoprocesso.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace kv;

namespace {

// A private archive for one test. dir is declared before db, so destruction closes the database
// before the temporary directory is removed.
struct Archivio {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    Archivio()
    {
        const QString f = dir.filePath("SKVPORTA.MDB");
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), f);
        // QFile::copy carries the template's permissions over, so a read-only template would give
        // a copy the upgrade could not write.
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = db::Database::open(f);
    }
    QString prov(const QString &codice)
    {
        return db->scalar("SELECT DESCPROV FROM TABMIN_PROV WHERE CODprov = ?", {codice}).toText();
    }
    // Counts rows rather than testing for presence, so a duplicated code shows up as 2.
    int conta(const QString &codice)
    {
        return int(db->scalar("SELECT count(*) FROM TABMIN_PROV WHERE CODprov = ?", {codice}).toInt());
    }
    db::Value rilascio() { return db->scalar("SELECT RELEASE FROM RELEASE"); }
};

// Each case: how the archive is prepared, then what the upgrade must leave.
struct Caso {
    const char *nome;
    std::function<void(Archivio &)> prepara;
    // Not always 3: an archive already at 5 must stay at 5, never be lowered.
    std::int64_t rilascioFinale;
    bool rinominataFO;   // FO became FC
    bool conPR;
};

TEST(Rilascio, TableOfCases)
{
    const std::vector<Caso> casi = {
        {"RELEASE vuota", [](Archivio &) {}, 3, true, true},
        {"RELEASE 0", [](Archivio &a) { a.db->execute("INSERT INTO RELEASE (RELEASE) VALUES (0)"); }, 3, true, true},
        {"RELEASE 2", [](Archivio &a) { a.db->execute("INSERT INTO RELEASE (RELEASE) VALUES (2)"); }, 3, true, true},
        {"RELEASE 3", [](Archivio &a) { a.db->execute("INSERT INTO RELEASE (RELEASE) VALUES (3)"); }, 3, false, false},
        {"RELEASE 5", [](Archivio &a) { a.db->execute("INSERT INTO RELEASE (RELEASE) VALUES (5)"); }, 5, false, false},
    };
    for (const Caso &c : casi) {
        Archivio a;
        c.prepara(a);
        AGGIORNARELEASE(*a.db);
        EXPECT_EQ(a.rilascio().toInt(), c.rilascioFinale) << c.nome;
        // The empty table must gain a row, while a table that has one must not gain a second.
        EXPECT_EQ(a.db->scalar("SELECT count(*) FROM RELEASE").toInt(), 1) << c.nome;
        // With RELEASE 2 the expected counts are FO 0, FC 1, PR 1; with RELEASE 3 they are FO 1,
        // FC 0, PR 0. The release number alone decides, even though the province rows are the same
        // template rows in both cases.
        EXPECT_EQ(a.conta("FO"), c.rinominataFO ? 0 : 1) << c.nome;
        EXPECT_EQ(a.conta("FC"), c.rinominataFO ? 1 : 0) << c.nome;
        EXPECT_EQ(a.conta("PR"), c.conPR ? 1 : 0) << c.nome;
        if (c.rinominataFO) {
            EXPECT_EQ(a.prov("FC"), "Forli'/Cesena") << c.nome;
            EXPECT_EQ(a.prov("BZ"), "Bolzano-Bozen") << c.nome;
            EXPECT_EQ(a.prov("PR"), "Parma") << c.nome;
        }
    }
}

TEST(Rilascio, ExistingParmaIsNeitherDuplicatedNorChanged)
{
    Archivio a;
    // Capitals and 400000 differ from the "Parma" the upgrade inserts, so an overwrite would be
    // noticed.
    a.db->execute("INSERT INTO TABMIN_PROV (CODprov, DESCPROV, codreg, abit) VALUES ('PR', 'PARMA', 8, 400000)");
    AGGIORNARELEASE(*a.db);
    EXPECT_EQ(a.conta("PR"), 1);
    EXPECT_EQ(a.prov("PR"), "PARMA");
    EXPECT_EQ(a.db->scalar("SELECT abit FROM TABMIN_PROV WHERE CODprov = 'PR'").toInt(), 400000);
}

TEST(Rilascio, FailedRenameIsSkippedAndTheRestStillRuns)
{
    Archivio a;
    // An FC row already present makes the rename of FO collide, which is why FO is still counted
    // once below.
    a.db->execute("INSERT INTO TABMIN_PROV (CODprov, DESCPROV, codreg, abit) VALUES ('FC', 'Forli-Cesena', 0, 0)");
    a.db->execute("DELETE FROM TABMIN_PROV WHERE CODprov = 'BZ'");
    AGGIORNARELEASE(*a.db);
    EXPECT_EQ(a.conta("FO"), 1);
    EXPECT_EQ(a.prov("FC"), "Forli-Cesena");
    EXPECT_EQ(a.conta("BZ"), 0) << "only PR is ever added";
    EXPECT_EQ(a.prov("CL"), "Caltanissetta");
    EXPECT_EQ(a.conta("PR"), 1);
    EXPECT_EQ(a.rilascio().toInt(), 3);
}

TEST(Rilascio, MissingProvinceTableStillRecordsTheRelease)
{
    Archivio a;
    a.db->execute("DROP TABLE TABMIN_PROV");
    AGGIORNARELEASE(*a.db);
    // Release 3 is recorded although no province step had a table to work on, so a later start
    // will not try those steps again.
    EXPECT_EQ(a.rilascio().toInt(), 3);
}

TEST(Rilascio, ReleaseThatIsNotANumberRaisesAndChangesNothing)
{
    Archivio a;
    a.db->execute("DROP TABLE RELEASE");
    // A text column is needed for the table to hold 'x'.
    a.db->execute("CREATE TABLE RELEASE (RELEASE VARCHAR(5))");
    a.db->execute("INSERT INTO RELEASE VALUES ('x')");
    EXPECT_THROW(AGGIORNARELEASE(*a.db), db::DbError);
    EXPECT_EQ(a.conta("FO"), 1);
    EXPECT_EQ(a.conta("PR"), 0);
}

TEST(Rilascio, TwoMenusAtOnceEndTheSame)
{
    Archivio a;
    // Both handles are open before either upgrade, but the calls run one after the other: the
    // second meets release 3 already written.
    auto altro = db::Database::open(a.db->path());
    AGGIORNARELEASE(*a.db);
    AGGIORNARELEASE(*altro);
    EXPECT_EQ(a.conta("PR"), 1);
    EXPECT_EQ(a.rilascio().toInt(), 3);
}

// What the upgrade leaves: the province rows and the release rows.
QStringList contenuto(db::Database &db)
{
    QStringList out;
    // Sorting makes two archives comparable whatever their physical row order. A row reads like
    // PR|PARMA|8|400000.
    auto c = db.openCursor("SELECT CODprov, DESCPROV, codreg, abit FROM TABMIN_PROV ORDER BY CODprov, DESCPROV");
    while (c->next())
        out << QStringList{c->field(0).toText(), c->field(1).toText(), c->field(2).toText(), c->field(3).toText()}.join('|');
    auto r = db.openCursor("SELECT RELEASE FROM RELEASE");
    while (r->next())
        out << "RELEASE " + r->field(0).toText();
    return out;
}

// On an archive the menu may only read, the upgrade writes nothing and
// raises nothing: the menu starts, and a later start upgrades.
TEST(Rilascio, ReadOnlyArchiveIsLeftAsItWasWithoutAnError)
{
    // An empty RELEASE and a 1 both call for an upgrade, so the read-only run has work it must
    // leave undone.
    for (const bool conRiga : {false, true}) {
        SCOPED_TRACE(conRiga);
        Archivio a;
        if (conRiga)
            a.db->execute("INSERT INTO RELEASE (RELEASE) VALUES (1)");
        const QStringList prima = contenuto(*a.db);
        auto sola = db::Database::open(a.db->path(), db::OpenMode::ReadOnly);
        EXPECT_NO_THROW(AGGIORNARELEASE(*sola));
        EXPECT_EQ(contenuto(*a.db), prima);
        AGGIORNARELEASE(*a.db);
        EXPECT_EQ(a.rilascio().toInt(), 3);
    }
}

// A lock held by another workstation ends the upgrade after one short wait,
// not after a wait for every step, with the engine's error for the menu to
// pass over; the next start does it all.
TEST(Rilascio, ArchiveHeldElsewhereEndsTheUpgradeAtTheFirstWait)
{
    Archivio a;
    a.db->execute("INSERT INTO RELEASE (RELEASE) VALUES (0)");
    auto altro = db::Database::open(a.db->path());
    altro->begin();
    // Setting abit to itself changes no value but takes the write lock, held until the rollback.
    altro->execute("UPDATE TABMIN_PROV SET abit = abit");
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(AGGIORNARELEASE(*a.db), db::DbError);
    EXPECT_LT(t.elapsed(), 15000) << "one wait, not one per step";
    altro->rollback();
    EXPECT_EQ(a.rilascio().toInt(), 0);
    AGGIORNARELEASE(*a.db);
    EXPECT_EQ(a.rilascio().toInt(), 3);
}

// A menu started by the test below, as a process of its own.
TEST(SecondoMenu, AggiornaQuandoDatoIlVia)
{
    const QString archivio = qEnvironmentVariable("KV_PROVA_ARCHIVIO");
    if (archivio.isEmpty())
        GTEST_SKIP() << "runs only as a second process of the release tests";
    const QString via = qEnvironmentVariable("KV_PROVA_VIA");
    // Waiting comes before opening, so that opening the archive is also part of the race.
    ASSERT_TRUE(test::attendiChe([&] { return QFile::exists(via); }, 120));
    auto db = db::Database::open(archivio);
    AGGIORNARELEASE(*db);
}

// Two menus upgrading the same archive at the same moment, as two
// processes, leave what one menu alone leaves.
TEST(Rilascio, TwoMenuProcessesAtOnceLeaveWhatOneLeaves)
{
    Archivio atteso;
    AGGIORNARELEASE(*atteso.db);
    const QStringList unoSolo = contenuto(*atteso.db);
    // Timing differs from run to run, so the race is repeated on a fresh archive each round.
    for (int giro = 0; giro < 3; ++giro) {
        SCOPED_TRACE(giro);
        Archivio a;
        const QString via = a.dir.filePath("via");
        // The test name and both variable names must match those the SecondoMenu case uses;
        // without the archive variable it would just skip.
        test::SecondoProcesso primo("SecondoMenu.AggiornaQuandoDatoIlVia", {"KV_PROVA_ARCHIVIO=" + a.db->path(), "KV_PROVA_VIA=" + via});
        test::SecondoProcesso secondo("SecondoMenu.AggiornaQuandoDatoIlVia", {"KV_PROVA_ARCHIVIO=" + a.db->path(), "KV_PROVA_VIA=" + via});
        ASSERT_TRUE(primo.avviato() && secondo.avviato());
        // Creating the empty file releases both processes, so it must come after both have
        // started.
        QFile(via).open(QIODevice::WriteOnly);
        EXPECT_TRUE(primo.attendi(120));
        EXPECT_TRUE(secondo.attendi(120));
        EXPECT_EQ(contenuto(*a.db), unoSolo);
    }
}

} // namespace
