#include "platform/archive.h"
#include "platform/lockfile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string_view>

using namespace kv::db;

namespace {

// A small archive with the shapes the suite's tables have: a two-part text
// key, a counter, amounts, and a table walked in insertion order.
const char *kSchema = R"(
CREATE TABLE "FRONT" ("CODAZI" VARCHAR(3) COLLATE RTRIM, "CFD" VARCHAR(16) COLLATE RTRIM,
                      "NOME" VARCHAR(10) COLLATE RTRIM, "IMPORTO" DOUBLE DEFAULT 0, "NUM" INTEGER DEFAULT 0);
CREATE UNIQUE INDEX "FRONT__CHIAVE" ON "FRONT" ("CODAZI", "CFD");
CREATE INDEX "FRONT__CHIAVECFD" ON "FRONT" ("CFD");
CREATE TABLE "CERT" ("CODAZI" VARCHAR(3) COLLATE RTRIM, "SEQ" COUNTER, "NOTE" VARCHAR(20) COLLATE RTRIM);
CREATE UNIQUE INDEX "CERT__CHIAVE" ON "CERT" ("CODAZI", "SEQ");
CREATE TABLE "WORK" ("RIGA" VARCHAR(20) COLLATE RTRIM);
CREATE INDEX "WORK__CHIAVE" ON "WORK" ("RIGA");
CREATE TABLE "KV_CONTATORI" ("TABELLA" VARCHAR(64) COLLATE RTRIM, "CAMPO" VARCHAR(64) COLLATE RTRIM, "ULTIMO" INTEGER DEFAULT 0);
CREATE UNIQUE INDEX "KV_CONTATORI__CHIAVE" ON "KV_CONTATORI" ("TABELLA","CAMPO");
)";

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("SKVPORTA.MDB");
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        db = Database::open(path);
    }

    void addFront(const QString &codazi, const QString &cfd, const QString &nome)
    {
        auto rs = db->openTable("FRONT");
        rs->addNew();
        rs->setField("CODAZI", codazi);
        rs->setField("CFD", cfd);
        rs->setField("NOME", nome);
        rs->update();
    }

    // Seven rows of FRONT whose keys are null in every part and pair of
    // parts, added out of their order; NOME spells the key ("-" for null).
    static void addRowsWithNullKeyParts(Recordset &rs)
    {
        struct Row {
            const char *codazi, *cfd, *nome;
        };
        const Row rows[] = {{"001", "B", "1B"}, {"001", nullptr, "1-"}, {nullptr, "A", "-A"}, {nullptr, nullptr, "--"},
                            {"002", "A", "2A"}, {"001", "A", "1A"}, {"002", nullptr, "2-"}};
        for (const Row &r : rows) {
            rs.addNew();
            if (r.codazi)
                rs.setField("CODAZI", r.codazi);
            if (r.cfd)
                rs.setField("CFD", r.cfd);
            rs.setField("NOME", r.nome);
            rs.update();
        }
    }

    QStringList walk(Recordset &rs, const QString &field, bool backwards = false)
    {
        QStringList out;
        if (backwards) {
            rs.moveLast();
            while (!rs.bof()) {
                out << rs.text(field);
                rs.movePrevious();
            }
        } else {
            rs.moveFirst();
            while (!rs.eof()) {
                out << rs.text(field);
                rs.moveNext();
            }
        }
        return out;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

TEST_F(ArchiveTest, WalksInIndexOrderBothWaysAndInInsertionOrderWithoutIndex)
{
    addFront("002", "BBB", "b");
    addFront("001", "ZZZ", "z");
    addFront("001", "AAA", "a");
    auto rs = db->openTable("FRONT");
    EXPECT_EQ(walk(*rs, "NOME"), QStringList({"a", "z", "b"}));
    EXPECT_EQ(walk(*rs, "NOME", true), QStringList({"b", "z", "a"}));
    rs->setIndex("CHIAVECFD");
    EXPECT_EQ(walk(*rs, "NOME"), QStringList({"a", "b", "z"}));
    rs->setIndex("");
    EXPECT_EQ(walk(*rs, "NOME"), QStringList({"b", "z", "a"}));
    EXPECT_EQ(rs->recordCount(), 3);
}

TEST_F(ArchiveTest, EmptyTableIsAtBothEnds)
{
    auto rs = db->openTable("FRONT");
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_THROW(rs->field("NOME"), DbError);
    EXPECT_EQ(rs->recordCount(), 0);
}

TEST_F(ArchiveTest, SeekIgnoresTrailingBlanksAndFindsTheFirstOfALeadingPart)
{
    addFront("001", "RSSMRA85T10A562S", "uno");
    addFront("001", "01234567890", "iva");   // stored unpadded, as typed
    addFront("002", "AAA", "due");
    auto rs = db->openTable("FRONT");
    ASSERT_TRUE(rs->seek({"001", "01234567890     "}));
    EXPECT_EQ(rs->text("NOME"), "iva");
    EXPECT_FALSE(rs->noMatch());
    ASSERT_TRUE(rs->seek({"001"}));
    EXPECT_EQ(rs->text("NOME"), "iva");        // "0123..." sorts before "RSS..."
    rs->moveNext();
    EXPECT_EQ(rs->text("NOME"), "uno");
    EXPECT_FALSE(rs->seek({"003"}));
    EXPECT_TRUE(rs->noMatch());
    EXPECT_FALSE(rs->hasCurrent());
    // A number sought on a text key is sought as its text: "2" is not "002".
    EXPECT_FALSE(rs->seek({2}));
    EXPECT_TRUE(rs->seek({"002"}));
}

TEST_F(ArchiveTest, NavigationIsLiveAndSurvivesDeletion)
{
    for (const char *c : {"001", "002", "003", "004"})
        addFront(c, "X", c);
    auto rs = db->openTable("FRONT");
    ASSERT_TRUE(rs->seek({"002", "X"}));
    rs->deleteCurrent();
    EXPECT_THROW(rs->field("NOME"), DbError);
    rs->moveNext();
    EXPECT_EQ(rs->text("NOME"), "003");
    // A row added by another handle is seen at the next move.
    auto other = Database::open(path);
    {
        auto ors = other->openTable("FRONT");
        ors->addNew();
        EXPECT_THROW(ors->setField("CODAZI", "0035"), DbError) << "longer than the field";
        ors->setField("CODAZI", "00Z");
        ors->setField("CFD", "X");
        ors->setField("NOME", "nuovo");
        ors->update();
    }
    rs->moveNext();
    EXPECT_EQ(rs->text("NOME"), "004");
    rs->moveNext();
    EXPECT_EQ(rs->text("NOME"), "nuovo");
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    rs->movePrevious();
    EXPECT_EQ(rs->text("NOME"), "nuovo");
}

TEST_F(ArchiveTest, NullKeysAreWalkedToo)
{
    auto rs = db->openTable("FRONT");
    for (int i = 0; i < 3; ++i) {
        rs->addNew();
        if (i != 1)
            rs->setField("CODAZI", QString("00%1").arg(i));
        rs->setField("NOME", QString::number(i));
        rs->update();
    }
    EXPECT_EQ(walk(*rs, "NOME"), QStringList({"1", "0", "2"}));
    EXPECT_EQ(walk(*rs, "NOME", true), QStringList({"2", "0", "1"}));
}

// Rows whose key has a null part sort first; the walk backwards meets every
// row the walk forwards meets, from any starting row.
TEST_F(ArchiveTest, BackwardWalkMeetsRowsWithNullKeyParts)
{
    auto rs = db->openTable("FRONT");
    addRowsWithNullKeyParts(*rs);
    const QStringList forward = walk(*rs, "NOME");
    EXPECT_EQ(forward, QStringList({"--", "-A", "1-", "1A", "1B", "2-", "2A"}));
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(walk(*rs, "NOME", true), backward);
    // From every row, one step back reaches the row before it.
    for (int i = 1; i < forward.size(); ++i) {
        rs->moveFirst();
        for (int k = 0; k < i; ++k)
            rs->moveNext();
        rs->movePrevious();
        ASSERT_FALSE(rs->bof());
        EXPECT_EQ(rs->text("NOME"), forward[i - 1]) << "back from " << forward[i].toStdString();
    }
}

// One record set sought again and again, as a run seeks it for every
// declaration, with null and given parts in every order and the index
// changed between seeks: each seek finds the first row of its own values.
TEST_F(ArchiveTest, RepeatedSeeksFindTheirOwnValues)
{
    auto rs = db->openTable("FRONT");
    addRowsWithNullKeyParts(*rs);
    struct Caso {
        const char *indice;
        std::vector<const char *> valori;   // nullptr: a null part
        const char *trovato;                // nullptr: no row
    };
    const Caso casi[] = {
        {"CHIAVE", {"001", "A"}, "1A"},
        {"CHIAVE", {nullptr, "A"}, "-A"},
        {"CHIAVE", {"001", nullptr}, "1-"},
        {"CHIAVE", {nullptr, nullptr}, "--"},
        {"CHIAVE", {"001", "B"}, "1B"},
        {"CHIAVE", {"003", nullptr}, nullptr},
        {"CHIAVE", {"002", "A"}, "2A"},
        {"CHIAVE", {"002"}, "2-"},
        {"CHIAVE", {nullptr}, "--"},
        {"CHIAVE", {"002"}, "2-"},
        {"CHIAVECFD", {"A"}, "-A"},
        {"CHIAVECFD", {nullptr}, "1-"},
        {"CHIAVECFD", {"B"}, "1B"},
        {"CHIAVE", {"001"}, "1-"},
        {"CHIAVE", {"001", "A"}, "1A"},
        {"CHIAVECFD", {"C"}, nullptr},
        {"CHIAVECFD", {"A"}, "-A"},
    };
    QString indice;
    for (const Caso &c : casi) {
        if (indice != QLatin1String(c.indice)) {
            indice = QLatin1String(c.indice);
            rs->setIndex(indice);
        }
        Params valori;
        QStringList nome;
        for (const char *v : c.valori) {
            valori.push_back(v ? Value(QString::fromLatin1(v)) : Value());
            nome << (v ? QString::fromLatin1(v) : QStringLiteral("null"));
        }
        const std::string caso = (indice + QStringLiteral(" ") + nome.join(QLatin1Char(','))).toStdString();
        ASSERT_EQ(rs->seek(valori), c.trovato != nullptr) << caso;
        EXPECT_EQ(rs->noMatch(), c.trovato == nullptr) << caso;
        if (c.trovato)
            EXPECT_EQ(rs->text("NOME"), QString::fromLatin1(c.trovato)) << caso;
    }
}

// A field read by its column is the field of that name: of the current row,
// of the edit buffer while editing; a column the table lacks and a record
// set with no current row are refused as by name.
TEST_F(ArchiveTest, FieldsByColumnAreTheFieldsByName)
{
    addFront("001", "AAA", "uno");
    auto rs = db->openTable("FRONT");
    const auto &colonne = rs->info().columns;
    ASSERT_FALSE(rs->seek({"999"}));   // no current row
    EXPECT_THROW(rs->field("CODAZI"), DbError);
    EXPECT_THROW(rs->field(0), DbError);
    ASSERT_TRUE(rs->seek({"001", "AAA"}));
    const auto ugualiPerNome = [&] {
        for (size_t i = 0; i < colonne.size(); ++i)
            EXPECT_EQ(rs->field(int(i)), rs->field(colonne[i].name)) << colonne[i].name.toStdString();
    };
    ugualiPerNome();
    EXPECT_EQ(rs->field(rs->info().columnIndex("NOME")).toText(), "uno");
    rs->edit();
    rs->setField("NOME", "due");
    ugualiPerNome();
    EXPECT_EQ(rs->field(rs->info().columnIndex("NOME")).toText(), "due");
    rs->cancelUpdate();
    for (int fuori : {-1, int(colonne.size())}) {
        try {
            rs->field(fuori);
            ADD_FAILURE() << "column " << fuori;
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
        }
    }
}

TEST_F(ArchiveTest, FieldsConvertAsTheirTypeRequires)
{
    auto rs = db->openTable("FRONT");
    rs->addNew();
    rs->setField("CODAZI", 7);                    // number into text
    rs->setField("CFD", "A");
    rs->setField("IMPORTO", "1.234,56");          // Italian text into a number
    rs->update();
    ASSERT_TRUE(rs->seek({"7", "A"}));
    EXPECT_EQ(rs->text("CODAZI"), "7");
    EXPECT_DOUBLE_EQ(rs->field("IMPORTO").toDouble(), 1234.56);
    EXPECT_EQ(rs->field("NUM").toInt(), 0);       // numeric default
    EXPECT_TRUE(rs->field("NOME").isNull());
    rs->edit();
    EXPECT_THROW(rs->setField("IMPORTO", "12a"), DbError);
    EXPECT_THROW(rs->setField("NOME", "undici car."), DbError);
    EXPECT_THROW(rs->setField("NESSUNO", 1), DbError);
    rs->setField("NOME", "dieci car.");
    rs->update();
    EXPECT_EQ(rs->text("NOME"), "dieci car.");
}

TEST_F(ArchiveTest, UniqueKeyIsRefusedWithTheDuplicateError)
{
    addFront("001", "A", "x");
    try {
        addFront("001", "A  ", "y");              // same key but for trailing blanks
        FAIL() << "duplicate accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrDuplicateKey);
    }
}

// One record set adding rows that set different fields: each row holds the
// fields set for it, in their own columns, and nothing of the row before.
TEST_F(ArchiveTest, AddNewStoresTheFieldsOfEachRowWhateverTheRowBeforeSet)
{
    struct Riga {
        QString codazi, cfd, nome;
    };
    // An empty text is a field not set.
    const std::vector<Riga> righe{{"001", "A", "primo"}, {"001", "", "secondo"}, {"002", "B", ""},
                                  {"002", "C", "quarto"}, {"003", "", ""},       {"003", "D", "sesto"}};
    {
        auto rs = db->openTable("FRONT");
        for (const Riga &r : righe) {
            rs->addNew();
            rs->setField("CODAZI", r.codazi);
            if (!r.cfd.isEmpty())
                rs->setField("CFD", r.cfd);
            if (!r.nome.isEmpty())
                rs->setField("NOME", r.nome);
            rs->update();
        }
    }
    auto q = db->openCursor("SELECT CODAZI, CFD, NOME, IMPORTO, NUM FROM FRONT ORDER BY rowid");
    for (const Riga &r : righe) {
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->field(0).toText(), r.codazi);
        EXPECT_EQ(q->field(1).isNull(), r.cfd.isEmpty()) << r.codazi.toStdString() << r.cfd.toStdString();
        EXPECT_EQ(q->field(1).toText(), r.cfd);
        EXPECT_EQ(q->field(2).isNull(), r.nome.isEmpty()) << r.codazi.toStdString() << r.nome.toStdString();
        EXPECT_EQ(q->field(2).toText(), r.nome);
        EXPECT_EQ(q->field(3).toInt(), 0);
        EXPECT_EQ(q->field(4).toInt(), 0);
    }
    EXPECT_FALSE(q->next());
}

TEST_F(ArchiveTest, AddNewKeepsThePreviousRowCurrentAndTheCounterIsReadable)
{
    auto rs = db->openTable("CERT");
    rs->addNew();
    const auto first = rs->field("SEQ").toInt();
    rs->setField("CODAZI", "001");
    rs->update();
    rs->addNew();
    const auto second = rs->field("SEQ").toInt();
    rs->setField("CODAZI", "001");
    rs->update();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    rs->moveToLastModified();
    EXPECT_EQ(rs->field("SEQ").toInt(), 2);
    // Another handle never gets a number already given out.
    auto other = Database::open(path);
    EXPECT_EQ(other->nextCounter("CERT", "SEQ"), 3);
    EXPECT_EQ(db->nextCounter("CERT", "SEQ"), 4);
}

TEST_F(ArchiveTest, TransactionRollsBackEverythingOnError)
{
    addFront("001", "A", "x");
    try {
        Transaction t(*db);
        db->execute("UPDATE FRONT SET NOME = ? WHERE CODAZI = ?", {"cambiato", "001"});
        db->execute("INSERT INTO FRONT (CODAZI, CFD) VALUES (?, ?)", {"001", "A"}); // duplicate
        t.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(db->scalar("SELECT NOME FROM FRONT").toText(), "x");
    {
        Transaction t(*db);
        {
            Transaction inner(*db);
            db->execute("UPDATE FRONT SET NOME = 'interno'");
        } // inner rolled back
        db->execute("UPDATE FRONT SET NUM = 5");
        t.commit();
    }
    EXPECT_EQ(db->scalar("SELECT NOME || NUM FROM FRONT").toText(), "x5");
}

// A reading transaction holds no write lock: another handle starts its own
// at once, and the reader sees the state it began with until it ends.
TEST_F(ArchiveTest, ReadingTransactionSeesOneStateAndLeavesWritersFree)
{
    addFront("001", "A", "x");
    auto other = Database::open(path);
    Transaction lettura(*db, Transaction::Read);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 1);
    QElapsedTimer t;
    t.start();
    {
        Transaction scrittura(*other);
        other->execute("INSERT INTO FRONT (CODAZI, CFD, NOME) VALUES ('002', 'B', 'y')");
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 1);
        // Nested in the reading one, a change of this handle is a savepoint.
        {
            Transaction interna(*db);
            EXPECT_EQ(db->transactionDepth(), 2);
        }
        lettura.commit();
        scrittura.commit();
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 2);
}

TEST_F(ArchiveTest, TableExistsTellsTablesAloneInAnyCaseWhetherTheHandleReadsOrNot)
{
    db->execute("CREATE VIEW VISTA AS SELECT CODAZI FROM FRONT");
    db->execute("CREATE TEMP TABLE SOLOTEMP (A)");
    addFront("001", "A", "x");
    struct Caso {
        const char *nome;
        bool esiste;
    };
    const Caso casi[] = {
        {"FRONT", true},          {"front", true},         {"Kv_Contatori", true}, {"SOLOTEMP", true},
        {"solotemp", true},       {"VISTA", false},        {"FRONT__CHIAVE", false}, {"NESSUNA", false},
        {"", false},              {"sqlite_master", false}, {"SQLITE_TEMP_MASTER", false}, {"FRONT ", false},
    };
    // Idle, inside a transaction that has read, with a selection stepping.
    for (const int modo : {0, 1, 2}) {
        std::optional<Transaction> t;
        std::unique_ptr<Cursor> c;
        if (modo == 1) {
            t.emplace(*db, Transaction::Read);
            EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 1);
        } else if (modo == 2) {
            c = db->openCursor("SELECT CODAZI FROM FRONT");
            ASSERT_TRUE(c->next());
        }
        for (const Caso &k : casi)
            EXPECT_EQ(db->tableExists(QString::fromLatin1(k.nome)), k.esiste) << k.nome << " modo " << modo;
    }
}

TEST_F(ArchiveTest, TableExistsSeesWhatAnotherHandleMadeOrDroppedSinceItsLastRead)
{
    EXPECT_FALSE(db->tableExists("NUOVA"));
    auto other = Database::open(path);
    other->execute("CREATE TABLE NUOVA (A)");
    EXPECT_TRUE(db->tableExists("NUOVA"));
    {
        Transaction lettura(*db, Transaction::Read);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 0);
        EXPECT_TRUE(db->tableExists("nuova"));
    }
    other->execute("DROP TABLE NUOVA");
    EXPECT_FALSE(db->tableExists("NUOVA"));
    Transaction lettura(*db, Transaction::Read);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 0);
    EXPECT_FALSE(db->tableExists("NUOVA"));
}

TEST_F(ArchiveTest, ParametersAreNeverPastedIntoTheStatement)
{
    addFront("001", "O'BRIEN", "apostrofo");
    auto q = db->openQuery("SELECT * FROM FRONT WHERE CFD = ?", {"O'BRIEN"});
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->text("NOME"), "apostrofo");
    auto none = db->openQuery("SELECT * FROM FRONT WHERE CFD = ?", {"' OR '1'='1"});
    EXPECT_EQ(none->recordCount(), 0);
}

TEST_F(ArchiveTest, EditableQueryRewritesAndDeletesRowByRow)
{
    addFront("001", "A", "a");
    addFront("001", "B", "b");
    addFront("002", "C", "c");
    auto q = db->openTableQuery("FRONT", "CODAZI = ?", {"001"}, "CFD");
    ASSERT_EQ(q->recordCount(), 2);
    q->moveFirst();
    q->edit();
    q->setField("CFD", "B2");
    q->update();
    q->moveNext();
    q->deleteCurrent();
    EXPECT_THROW(q->field("NOME"), DbError);
    q->moveNext();
    EXPECT_TRUE(q->eof());
    auto all = db->openQuery("SELECT CFD FROM FRONT ORDER BY CFD");
    QStringList cfds;
    for (all->moveFirst(); !all->eof(); all->moveNext())
        cfds << all->text("CFD");
    EXPECT_EQ(cfds, QStringList({"B2", "C"}));
    auto ro = db->openQuery("SELECT * FROM FRONT");
    EXPECT_THROW(ro->edit(), DbError);
}

TEST_F(ArchiveTest, PrivateWorkTableIsInvisibleToOtherHandles)
{
    auto other = Database::open(path);
    addFront("001", "A", "a");
    auto front = db->openTable("FRONT");     // opened before, used after
    db->makePrivate("WORK");
    front->moveFirst();
    EXPECT_EQ(front->text("NOME"), "a");
    other->makePrivate("WORK");
    db->execute("INSERT INTO WORK (RIGA) VALUES ('mia')");
    other->execute("INSERT INTO WORK (RIGA) VALUES ('altra')");
    db->execute("DELETE FROM WORK WHERE RIGA = 'altra'");
    EXPECT_EQ(db->scalar("SELECT group_concat(RIGA) FROM WORK").toText(), "mia");
    EXPECT_EQ(other->scalar("SELECT group_concat(RIGA) FROM WORK").toText(), "altra");
    // A change left uncommitted is undone whole: the private table's journal
    // is kept in memory, the archive's stays on the disk beside it.
    {
        Transaction t(*db);
        db->execute("INSERT INTO WORK (RIGA) VALUES ('annullata')");
        db->execute("DELETE FROM WORK WHERE RIGA = 'mia'");
    }
    EXPECT_EQ(db->scalar("SELECT group_concat(RIGA) FROM WORK").toText(), "mia");
    EXPECT_EQ(db->scalar("PRAGMA temp.journal_mode").toText(), "memory");
    EXPECT_EQ(db->scalar("PRAGMA main.journal_mode").toText(), "delete");
    auto rs = db->openTable("WORK");          // its index is private too
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_TRUE(rs->seek({"mia"}));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM main.WORK").toInt(), 0);
    // Once private, a handle keeps its copy and rows; another is given one.
    db->makePrivateOnce("WORK");
    EXPECT_EQ(db->scalar("SELECT group_concat(RIGA) FROM WORK").toText(), "mia");
    auto terza = Database::open(path);
    terza->makePrivateOnce("WORK");
    EXPECT_EQ(terza->scalar("SELECT count(*) FROM WORK").toInt(), 0);
    terza->execute("INSERT INTO WORK (RIGA) VALUES ('terza')");
    EXPECT_EQ(db->scalar("SELECT group_concat(RIGA) FROM WORK").toText(), "mia");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM main.WORK").toInt(), 0);
}

TEST_F(ArchiveTest, PrivateTableInADatabaseOfItsOwnGoesWhenLetGo)
{
    auto other = Database::open(path);
    db->makePrivate("WORK");
    db->makePrivate("WORK", "lavoro");
    other->makePrivate("WORK", "lavoro");
    EXPECT_EQ(db->scalar("PRAGMA lavoro.journal_mode").toText(), "memory");
    db->execute("INSERT INTO lavoro.WORK (RIGA) VALUES ('mia')");
    other->execute("INSERT INTO lavoro.WORK (RIGA) VALUES ('altra')");
    EXPECT_EQ(db->scalar("SELECT group_concat(RIGA) FROM lavoro.WORK").toText(), "mia");
    EXPECT_EQ(other->scalar("SELECT group_concat(RIGA) FROM lavoro.WORK").toText(), "altra");
    // Neither the shared table nor the temporary copy is touched.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM main.WORK").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM temp.WORK").toInt(), 0);
    // Undone whole with the archive's change in the same transaction.
    addFront("001", "A", "a");
    {
        Transaction t(*db);
        db->execute("INSERT INTO lavoro.WORK (RIGA) VALUES ('annullata')");
        db->execute("DELETE FROM lavoro.WORK WHERE RIGA = 'mia'");
        db->execute("DELETE FROM FRONT");
    }
    EXPECT_EQ(db->scalar("SELECT group_concat(RIGA) FROM lavoro.WORK").toText(), "mia");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 1);
    // Made again, it is empty; let go, it is gone, and again does nothing.
    db->makePrivate("WORK", "lavoro");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lavoro.WORK").toInt(), 0);
    db->detachPrivate("lavoro");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM pragma_database_list WHERE name = 'lavoro'").toInt(), 0);
    EXPECT_THROW(db->scalar("SELECT count(*) FROM lavoro.WORK"), DbError);
    db->detachPrivate("lavoro");
    EXPECT_EQ(other->scalar("SELECT group_concat(RIGA) FROM lavoro.WORK").toText(), "altra");
}

TEST_F(ArchiveTest, MissingFileAndUnknownNamesRaiseErrors)
{
    EXPECT_THROW(Database::open(dir.filePath("NESSUNO.MDB")), DbError);
    EXPECT_THROW(db->openTable("NESSUNA"), DbError);
    EXPECT_THROW(db->openTable("NESSUNA"), DbError);
    EXPECT_THROW(db->openTable("FRONT", "CHIAVE9"), DbError);
    auto rs = db->openTable("FRONT");
    EXPECT_THROW(rs->update(), DbError);
}

TEST_F(ArchiveTest, LockFileListsEveryHandleAndGoesWithTheLast)
{
    const QString ldb = LockFile::pathFor(path);
    EXPECT_TRUE(ldb.endsWith("/SKVPORTA.LDB"));
    EXPECT_TRUE(QFile::exists(ldb));
    auto second = Database::open(path);
    EXPECT_TRUE(LockFile::inUse(path));
    EXPECT_THROW(Database::open(path, OpenMode::Exclusive), DbError);
    db->close();
    db->close(); // twice is harmless
    EXPECT_TRUE(QFile::exists(ldb));
    second->close();
    EXPECT_FALSE(QFile::exists(ldb));
    auto excl = Database::open(path, OpenMode::Exclusive);
    EXPECT_TRUE(excl->isOpen());
}

TEST_F(ArchiveTest, LineOfADeadProcessDoesNotBlock)
{
    db->close();
    const QString ldb = LockFile::pathFor(path);
    QFile f(ldb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This machine's name with a process number that cannot be running.
    const QString me = LockFile::add(path).section(' ', 0, 0);
    f.write(QString("%1 999999999 1 1\n").arg(me).toUtf8());
    f.close();
    EXPECT_FALSE(LockFile::inUse(path));
    EXPECT_FALSE(QFile::exists(ldb));
}

// An empty file or one that is not an archive is refused when it is opened,
// with the engine's number and an Italian description, in every mode; the
// file is left as it was.
TEST_F(ArchiveTest, FileThatIsNotAnArchiveIsRefusedAtOpen)
{
    struct Case {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        {"VUOTO.MDB", QByteArray()},
        {"JUNK.MDB", QByteArray(4096, 'x')},
        {"TESTO.MDB", QByteArray("CODAZI;CFD\r\n001;RSSMRA\r\n").repeated(200)},
    };
    for (const Case &c : cases) {
        for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive, OpenMode::ReadOnly}) {
            SCOPED_TRACE(QString("%1 mode %2").arg(c.name).arg(int(mode)).toStdString());
            const QString f = dir.filePath(c.name);
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
            file.close();
            try {
                Database::open(f, mode);
                ADD_FAILURE() << "opened";
            } catch (const DbError &e) {
                EXPECT_EQ(e.code(), ErrNotArchive);
                EXPECT_TRUE(e.description().contains("non e' un archivio")) << e.description().toStdString();
            }
            QFile back(f);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), c.content);
            EXPECT_FALSE(QFile::exists(LockFile::pathFor(f)));
        }
    }
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A read-only handle reads what others commit, refuses every change with
// the read-only error, and leaves no trace: no lock-file line, no journal,
// not a byte of the archive changed.
TEST_F(ArchiveTest, ReadOnlyHandleReadsAndWritesNothing)
{
    addFront("001", "AAA", "uno");
    db->close();
    const QString ldb = LockFile::pathFor(path);
    ASSERT_FALSE(QFile::exists(ldb));
    const QByteArray before = contentOf(path);

    auto ro = Database::open(path, OpenMode::ReadOnly);
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_FALSE(QFile::exists(ldb));
    EXPECT_FALSE(LockFile::inUse(path));
    auto rs = ro->openTable("FRONT");
    EXPECT_EQ(rs->text("NOME"), "uno");

    const auto refused = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const DbError &e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(refused([&] { ro->execute("UPDATE FRONT SET NOME = 'due'"); }), ErrNotUpdatable);
    EXPECT_EQ(refused([&] {
        rs->edit();
        rs->setField("NOME", "tre");
        rs->update();
    }), ErrNotUpdatable);
    EXPECT_EQ(refused([&] {
        Transaction t(*ro);
        ro->execute("DELETE FROM FRONT");
        t.commit();
    }), ErrNotUpdatable);
    EXPECT_EQ(contentOf(path), before);
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_FALSE(QFile::exists(path + "-wal"));

    // Rows another handle commits meanwhile are read at the next move.
    auto writer = Database::open(path);
    writer->execute("INSERT INTO FRONT (CODAZI, CFD, NOME) VALUES ('002', 'BBB', 'due')");
    rs->moveLast();
    EXPECT_EQ(rs->text("NOME"), "due");
    writer->close();
    ro->close();
    EXPECT_FALSE(QFile::exists(ldb));
}

// The streaming record set: rows one at a time in the statement's order,
// fields by name and by number, the usual errors around them.
TEST_F(ArchiveTest, CursorStreamsRowsForward)
{
    Transaction t(*db);
    for (int i = 0; i < 500; ++i)
        db->execute("INSERT INTO CERT (CODAZI, SEQ, NOTE) VALUES (?, ?, ?)",
                    {QString("%1").arg(i % 7, 3, 10, QChar('0')), i, QString("riga %1").arg(i)});
    t.commit();
    auto c = db->openCursor("SELECT CODAZI, SEQ AS NUMERO, NOTE FROM CERT WHERE SEQ >= ? ORDER BY SEQ DESC", {Value(100)});
    ASSERT_EQ(c->columnCount(), 3);
    EXPECT_EQ(c->columnName(0), "CODAZI");
    EXPECT_EQ(c->columnName(1), "NUMERO");
    EXPECT_THROW(c->columnName(3), DbError);
    try {
        c->field(0);
        ADD_FAILURE() << "a field before the first row";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoCurrentRecord);
    }
    int expected = 499, rows = 0;
    while (c->next()) {
        ASSERT_EQ(c->field("numero").toInt(), expected);
        ASSERT_EQ(c->field(1).toInt(), expected);
        ASSERT_EQ(c->text("NOTE"), QString("riga %1").arg(expected));
        ASSERT_EQ(c->field(0).toText(), QString("%1").arg(expected % 7, 3, 10, QChar('0')));
        --expected;
        ++rows;
    }
    EXPECT_EQ(rows, 400);
    EXPECT_FALSE(c->next()); // stays at the end
    EXPECT_THROW(c->field("NOTE"), DbError);
    try {
        auto d = db->openCursor("SELECT NOTE FROM CERT");
        ASSERT_TRUE(d->next());
        d->field("NESSUNO");
        ADD_FAILURE() << "an unknown field";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoSuchField);
    }
    auto empty = db->openCursor("SELECT * FROM CERT WHERE CODAZI = ?", {"999"});
    EXPECT_EQ(empty->columnCount(), 3);
    EXPECT_FALSE(empty->next());
    EXPECT_THROW(db->openCursor("SELECT * FROM NESSUNA"), DbError);
}

// While a walk is under way the archive is held for reading, so another
// workstation's store must wait; once the last row is read (or the cursor
// closed) the store goes through at once, whether or not the cursor object
// is still alive.
TEST_F(ArchiveTest, CursorReleasesTheArchiveWhenTheWalkEnds)
{
    for (int i = 0; i < 3; ++i)
        db->execute("INSERT INTO WORK (RIGA) VALUES (?)", {QString("r%1").arg(i)});
    auto other = Database::open(path);
    other->waitForNobody(); // a held archive refuses at once
    const auto storeOk = [&] {
        try {
            other->execute("INSERT INTO WORK (RIGA) VALUES ('altra')");
            return true;
        } catch (const DbError &) {
            return false;
        }
    };
    auto c = db->openCursor("SELECT RIGA FROM WORK");
    ASSERT_TRUE(c->next());
    EXPECT_FALSE(storeOk());
    while (c->next()) {
    }
    EXPECT_TRUE(storeOk());

    auto d = db->openCursor("SELECT RIGA FROM WORK");
    ASSERT_TRUE(d->next());
    d->close();
    EXPECT_TRUE(storeOk());
    EXPECT_THROW(d->next(), DbError);
}

// A walk run again with new values, without preparing it again: from the
// first row, rows stored in between seen, a walk cut short by stop() or by
// rerun() itself lets the archive go; a cursor closed, or of a closed
// database, refuses to run again.
TEST_F(ArchiveTest, CursorRunsAgainWithNewValues)
{
    db->execute("INSERT INTO WORK (RIGA) VALUES ('a1'), ('a2'), ('b1'), ('a3')");
    auto other = Database::open(path);
    other->waitForNobody();
    const auto storeOk = [&] {
        try {
            other->execute("INSERT INTO WORK (RIGA) VALUES ('zz')");
            return true;
        } catch (const DbError &) {
            return false;
        }
    };
    auto c = db->openCursor("SELECT RIGA FROM WORK WHERE RIGA LIKE ?1 ORDER BY RIGA", {"a%"});
    const auto walk = [&] {
        QStringList rows;
        while (c->next())
            rows << c->field(0).toText();
        return rows;
    };
    EXPECT_EQ(walk(), QStringList({"a1", "a2", "a3"}));
    c->rerun({"b%"});
    EXPECT_EQ(walk(), QStringList({"b1"}));
    db->execute("INSERT INTO WORK (RIGA) VALUES ('b2')");
    c->rerun({"b%"});
    EXPECT_EQ(walk(), QStringList({"b1", "b2"}));
    EXPECT_FALSE(c->next());

    // Cut short: by stop(), by a new run, by a new run without values.
    c->rerun({"a%"});
    ASSERT_TRUE(c->next());
    EXPECT_FALSE(storeOk());
    c->stop();
    EXPECT_TRUE(storeOk());
    EXPECT_FALSE(c->next());
    EXPECT_THROW(c->field(0), DbError);
    c->rerun({"a%"});
    ASSERT_TRUE(c->next());
    ASSERT_TRUE(c->next());
    EXPECT_EQ(c->field(0).toText(), "a2");
    c->rerun({"b%"});
    EXPECT_THROW(c->field(0), DbError);   // no current row until next()
    EXPECT_EQ(walk(), QStringList({"b1", "b2"}));
    c->rerun();   // a value left unbound is Null: no row matches
    EXPECT_EQ(walk(), QStringList());
    EXPECT_TRUE(storeOk());

    EXPECT_TRUE(c->isOpen());
    c->close();
    EXPECT_FALSE(c->isOpen());
    EXPECT_THROW(c->rerun({"a%"}), DbError);
    auto d = db->openCursor("SELECT RIGA FROM WORK");
    db.reset();
    EXPECT_FALSE(d->isOpen());
    try {
        d->rerun();
        ADD_FAILURE() << "run again after the database closed";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrClosed);
    }
    EXPECT_NO_THROW(d->stop());
}

// Fields are read from the row where the cursor stands when asked for: a
// change the same handle makes meanwhile does not alter the row being read,
// and a field read twice gives the same value.
TEST_F(ArchiveTest, CursorFieldsAreThoseOfTheRowAsRead)
{
    db->execute("INSERT INTO CERT (CODAZI, SEQ, NOTE) VALUES ('001', 7, 'prima'), ('002', 8, NULL)");
    auto c = db->openCursor("SELECT CODAZI, SEQ, NOTE FROM CERT ORDER BY SEQ");
    ASSERT_TRUE(c->next());
    db->execute("UPDATE CERT SET NOTE = 'dopo', SEQ = 70 WHERE CODAZI = '001'");
    db->execute("DELETE FROM CERT WHERE CODAZI = '002'");
    EXPECT_EQ(c->text("NOTE"), "prima");
    EXPECT_EQ(c->field(2).toText(), "prima");
    EXPECT_EQ(c->field(1).toInt(), 7);
    EXPECT_EQ(c->field(1).toText(), c->field(1).toText());
    EXPECT_EQ(c->field(0).toText(), "001");
}

// A cursor left open when its database closes raises "object no longer
// valid" instead of reading through a handle that is gone, and releases
// the archive with the database.
TEST_F(ArchiveTest, CursorOfAClosedDatabaseRaisesClosed)
{
    db->execute("INSERT INTO WORK (RIGA) VALUES ('a'), ('b')");
    auto c = db->openCursor("SELECT RIGA FROM WORK");
    ASSERT_TRUE(c->next());
    db.reset();
    for (const auto &use : std::vector<std::function<void()>>{[&] { c->next(); }, [&] { c->field(0); }, [&] { c->field("RIGA"); }}) {
        try {
            use();
            ADD_FAILURE() << "used after close";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrClosed);
        }
    }
    auto other = Database::open(path);
    other->waitForNobody();
    EXPECT_NO_THROW(other->execute("INSERT INTO WORK (RIGA) VALUES ('c')"));
}

int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.code();
    }
    return 0;
}

// Two handles on one archive, as two workstations: A's Update writes only if
// the row is still the one A read; otherwise it raises the engine's error,
// writes nothing, and leaves A on the row as stored now, so that a new Edit
// and Update go through.
TEST_F(ArchiveTest, UpdateIsRefusedWhenAnotherHandleChangedOrDeletedTheRow)
{
    enum class Other { Nothing, ChangesBeforeEdit, ChangesDuringEdit, DeletesBeforeEdit, DeletesDuringEdit };
    struct Case {
        const char *name;
        Other other;
        int editError, updateError;
    };
    const Case cases[] = {
        {"nobody else", Other::Nothing, 0, 0},
        {"changed after the move", Other::ChangesBeforeEdit, 0, ErrDataChanged},
        {"changed during the edit", Other::ChangesDuringEdit, 0, ErrDataChanged},
        {"deleted after the move", Other::DeletesBeforeEdit, ErrRecordDeleted, 0},
        {"deleted during the edit", Other::DeletesDuringEdit, 0, ErrRecordDeleted},
    };
    auto b = Database::open(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db->execute("DELETE FROM FRONT");
        db->execute("INSERT INTO FRONT (CODAZI, CFD, NOME, IMPORTO, NUM) VALUES ('001', 'X', 'uno', 12.5, 1), ('002', 'X', 'due', 0, 0)");
        const auto byOther = [&] {
            if (c.other == Other::ChangesBeforeEdit || c.other == Other::ChangesDuringEdit)
                b->execute("UPDATE FRONT SET NUM = 2 WHERE CODAZI = '001'");
            else
                b->execute("DELETE FROM FRONT WHERE CODAZI = '001'");
        };
        const bool before = c.other == Other::ChangesBeforeEdit || c.other == Other::DeletesBeforeEdit;
        const bool during = c.other == Other::ChangesDuringEdit || c.other == Other::DeletesDuringEdit;
        auto a = db->openTable("FRONT");
        ASSERT_TRUE(a->seek({"001", "X"}));
        if (before)
            byOther();
        EXPECT_EQ(errorOf([&] { a->edit(); }), c.editError);
        if (c.editError) {
            EXPECT_FALSE(a->hasCurrent());
            a->moveNext();
            EXPECT_EQ(a->text("NOME"), "due");
            continue;
        }
        if (during)
            byOther();
        a->setField("NOME", "di A");
        EXPECT_EQ(errorOf([&] { a->update(); }), c.updateError);
        const Value nome = db->scalar("SELECT NOME FROM FRONT WHERE CODAZI = '001'");
        const Value num = db->scalar("SELECT NUM FROM FRONT WHERE CODAZI = '001'");
        switch (c.other) {
        case Other::Nothing:
            EXPECT_EQ(nome.toText(), "di A");
            EXPECT_EQ(num.toInt(), 1);
            break;
        case Other::ChangesBeforeEdit:
        case Other::ChangesDuringEdit:
            // Nothing of A's, all of B's; A now sees B's row, and may store again.
            EXPECT_EQ(nome.toText(), "uno");
            EXPECT_EQ(num.toInt(), 2);
            EXPECT_EQ(a->field("NUM").toInt(), 2);
            EXPECT_EQ(a->text("NOME"), "uno");
            a->edit();
            a->setField("NOME", "di A");
            EXPECT_NO_THROW(a->update());
            EXPECT_EQ(db->scalar("SELECT NOME || NUM FROM FRONT WHERE CODAZI = '001'").toText(), "di A2");
            break;
        default:
            EXPECT_TRUE(nome.isNull());
            EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 1);
            EXPECT_FALSE(a->hasCurrent());
            a->moveNext();
            EXPECT_EQ(a->text("NOME"), "due");
            break;
        }
    }
}

// A's own stores never count as another handle's change: the values are
// compared as the fields hold them (an integer stored in an amount field,
// trailing blanks, nulls), so storing the same row again and again works.
TEST_F(ArchiveTest, OwnStoresAreNeverTakenForAnotherHandlesChange)
{
    addFront("001", "X", "uno");
    auto a = db->openTable("FRONT");
    ASSERT_TRUE(a->seek({"001", "X"}));
    const std::vector<std::pair<const char *, Value>> values = {
        {"IMPORTO", Value(7)}, {"IMPORTO", Value(0.1)}, {"NOME", Value("ab  ")}, {"NUM", Value("1.234")},
        {"NOME", Value()}, {"IMPORTO", Value("12,30")}, {"NUM", Value(3.0)}};
    for (const auto &[field, value] : values) {
        SCOPED_TRACE(field);
        a->edit();
        a->setField(field, value);
        ASSERT_NO_THROW(a->update());
    }
    EXPECT_EQ(a->field("NUM").toInt(), 3);
    EXPECT_TRUE(a->field("NOME").isNull());
    // A store through another statement of the same handle, then an Edit
    // after a new move: the move reads it again.
    db->execute("UPDATE FRONT SET NUM = 9");
    ASSERT_TRUE(a->seek({"001", "X"}));
    a->edit();
    a->setField("NOME", "ok");
    EXPECT_NO_THROW(a->update());
}

// A window shows a row and stores it much later, after its record set has
// moved: Edit with the row it showed refuses a row changed meanwhile.
TEST_F(ArchiveTest, EditFromTheRowShownRefusesAChangeMadeSinceItWasShown)
{
    addFront("001", "X", "uno");
    addFront("002", "X", "due");
    auto b = Database::open(path);
    auto a = db->openTable("FRONT");
    ASSERT_TRUE(a->seek({"001", "X"}));
    const std::vector<Value> shown = a->currentRow();
    a->moveLast();
    b->execute("UPDATE FRONT SET NUM = NUM + 1 WHERE CODAZI = '001'");
    ASSERT_TRUE(a->seek({"001", "X"}));
    a->edit(shown);
    a->setField("NUM", 0);
    EXPECT_EQ(errorOf([&] { a->update(); }), ErrDataChanged);
    EXPECT_EQ(db->scalar("SELECT NUM FROM FRONT WHERE CODAZI = '001'").toInt(), 1);
    // With the row as shown now, the store goes through.
    a->edit(a->currentRow());
    a->setField("NOME", "di A");
    EXPECT_NO_THROW(a->update());
    EXPECT_EQ(db->scalar("SELECT NOME || NUM FROM FRONT WHERE CODAZI = '001'").toText(), "di A1");
}

// The same checks for an editable SQL record set.
TEST_F(ArchiveTest, EditableQueryRefusesRowsChangedOrDeletedByAnotherHandle)
{
    for (const char *c : {"001", "002", "003"})
        addFront(c, "X", c);
    auto b = Database::open(path);
    auto q = db->openTableQuery("FRONT", "CFD = ?", {"X"}, "CODAZI");
    // Changed after it was read.
    b->execute("UPDATE FRONT SET NUM = 5 WHERE CODAZI = '001'");
    q->edit();
    q->setField("NOME", "di A");
    EXPECT_EQ(errorOf([&] { q->update(); }), ErrDataChanged);
    EXPECT_EQ(db->scalar("SELECT NOME FROM FRONT WHERE CODAZI = '001'").toText(), "001");
    EXPECT_EQ(q->field("NUM").toInt(), 5);
    q->edit();
    q->setField("NOME", "di A");
    EXPECT_NO_THROW(q->update());
    EXPECT_EQ(db->scalar("SELECT NOME || NUM FROM FRONT WHERE CODAZI = '001'").toText(), "di A5");
    // Changed during the edit.
    q->moveNext();
    q->edit();
    b->execute("UPDATE FRONT SET NOME = 'di B' WHERE CODAZI = '002'");
    q->setField("NUM", 7);
    EXPECT_EQ(errorOf([&] { q->update(); }), ErrDataChanged);
    EXPECT_EQ(db->scalar("SELECT NOME || NUM FROM FRONT WHERE CODAZI = '002'").toText(), "di B0");
    // Deleted before the edit and during it.
    q->moveNext();
    b->execute("DELETE FROM FRONT WHERE CODAZI = '003'");
    EXPECT_EQ(errorOf([&] { q->edit(); }), ErrRecordDeleted);
    EXPECT_EQ(errorOf([&] { q->field("NOME"); }), ErrNoCurrentRecord);
    q->movePrevious();
    q->edit();
    b->execute("DELETE FROM FRONT WHERE CODAZI = '002'");
    q->setField("NUM", 8);
    EXPECT_EQ(errorOf([&] { q->update(); }), ErrRecordDeleted);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONT").toInt(), 1);
}

// Record sets left open when their database closes raise "object no longer
// valid" for every use instead of reaching a handle that is gone.
TEST_F(ArchiveTest, RecordSetsOfAClosedDatabaseRaiseClosed)
{
    addFront("001", "X", "uno");
    auto rs = db->openTable("FRONT");
    auto q = db->openQuery("SELECT * FROM FRONT");
    auto tq = db->openTableQuery("FRONT");
    db.reset();
    const std::vector<std::pair<const char *, std::function<void()>>> uses = {
        {"MoveNext", [&] { rs->moveNext(); }},
        {"MovePrevious", [&] { rs->movePrevious(); }},
        {"Seek", [&] { rs->seek({"001", "X"}); }},
        {"field", [&] { rs->field("NOME"); }},
        {"Edit", [&] { rs->edit(); }},
        {"AddNew", [&] { rs->addNew(); }},
        {"RecordCount", [&] { rs->recordCount(); }},
        {"Delete", [&] { rs->deleteCurrent(); }},
        {"query field", [&] { q->field("NOME"); }},
        {"query field by number", [&] { q->field(0); }},
        {"query Edit", [&] { tq->edit(); }},
        {"query Delete", [&] { tq->deleteCurrent(); }},
    };
    for (const auto &[name, use] : uses)
        EXPECT_EQ(errorOf(use), ErrClosed) << name;
    EXPECT_FALSE(rs->isOpen());
    EXPECT_FALSE(q->isOpen());
}

// A statement that finds the archive held by another workstation waits a
// few seconds, not a quarter of a minute, and then fails with the engine's
// error, leaving nothing half done and no hourglass behind.
TEST_F(ArchiveTest, WaitForAnotherWorkstationEndsWithTheEnginesError)
{
    // A windowed program, so that the hourglass is put up and taken down.
    std::unique_ptr<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "archive_test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    auto holder = Database::open(path);
    holder->begin();
    holder->execute("INSERT INTO WORK (RIGA) VALUES ('di B')");
    QElapsedTimer t;
    t.start();
    int code = 0;
    try {
        db->execute("INSERT INTO WORK (RIGA) VALUES ('di A')");
    } catch (const DbError &e) {
        code = e.code();
        EXPECT_TRUE(e.description().contains("occupato")) << e.description().toStdString();
    }
    EXPECT_EQ(code & 0xff, SQLITE_BUSY);
    EXPECT_LT(t.elapsed(), 12000);
    holder->rollback();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM WORK").toInt(), 0);
    EXPECT_NO_THROW(db->execute("INSERT INTO WORK (RIGA) VALUES ('di A')"));
}

} // namespace

// The UTF-8 bytes of a text field are those field() decodes; a field that
// is not text gives none and still reads as what it is.
TEST_F(ArchiveTest, CursorGivesTheBytesOfATextFieldWithoutConvertingOthers)
{
    db->execute("INSERT INTO CERT (CODAZI, SEQ, NOTE) VALUES (?1, 7, ?2), ('002', 8, NULL), ('003', 9, '')",
                {QString::fromUtf8("0à1"), QString::fromUtf8("perché € 1,5")});
    auto c = db->openCursor("SELECT CODAZI, SEQ, NOTE FROM CERT ORDER BY SEQ");
    EXPECT_THROW(c->textBytes(0), DbError);   // before the first row
    ASSERT_TRUE(c->next());
    for (int i : {0, 2}) {
        const auto b = c->textBytes(i);
        ASSERT_TRUE(b.has_value()) << i;
        EXPECT_EQ(QByteArray(b->data(), b->size()), c->field(i).toText().toUtf8()) << i;
    }
    EXPECT_FALSE(c->textBytes(1).has_value());
    EXPECT_TRUE(c->field(1).isInteger());
    EXPECT_EQ(c->field(1).toInt(), 7);
    try {
        c->textBytes(3);
        ADD_FAILURE() << "a column beyond the last";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoSuchField);
    }
    ASSERT_TRUE(c->next());
    EXPECT_FALSE(c->textBytes(2).has_value());   // null
    ASSERT_TRUE(c->next());
    ASSERT_TRUE(c->textBytes(2).has_value());
    EXPECT_TRUE(c->textBytes(2)->isEmpty());
    EXPECT_FALSE(c->next());
    try {
        c->textBytes(0);
        ADD_FAILURE() << "after the last row";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoCurrentRecord);
    }
}

// The number a field holds agrees with the value field() gives: a whole or
// real number as toDouble() reads it; text (even "12,5") and null give none.
TEST_F(ArchiveTest, CursorGivesAStoredNumberWithoutMakingAValue)
{
    auto c = db->openCursor("SELECT 12, -3.25, 9007199254740993, '12,5', '', NULL, 0.1");
    EXPECT_THROW(c->number(0), DbError);   // before the first row
    ASSERT_TRUE(c->next());
    for (int i = 0; i < c->columnCount(); ++i) {
        const Value v = c->field(i);
        const std::optional<double> n = c->number(i);
        EXPECT_EQ(n.has_value(), v.isNumber()) << i;
        if (n) {
            EXPECT_EQ(*n, v.toDouble()) << i;
        }
    }
    EXPECT_EQ(c->number(0), 12.0);
    EXPECT_EQ(c->number(1), -3.25);
    EXPECT_FALSE(c->number(3));
    EXPECT_FALSE(c->number(5));
    EXPECT_THROW(c->number(7), DbError);   // a column beyond the last
    EXPECT_FALSE(c->next());
    EXPECT_THROW(c->number(0), DbError);   // after the last row
}

// The zero test agrees with the value field() gives: only a whole or real
// number equal to 0 is zero; a text "0", a null, a small amount are not.
TEST_F(ArchiveTest, CursorTellsAZeroNumberWithoutReadingTheValue)
{
    auto c = db->openCursor("SELECT 0, 0.0, -0.0, 0.001, -1, '0', '', NULL, 1e-300");
    EXPECT_THROW(c->isZero(0), DbError);   // before the first row
    ASSERT_TRUE(c->next());
    for (int i = 0; i < c->columnCount(); ++i) {
        const Value v = c->field(i);
        const bool zero = v.isNumber() && v.toDouble() == 0.0;
        EXPECT_EQ(c->isZero(i), zero) << i;
    }
    EXPECT_TRUE(c->isZero(0));
    EXPECT_TRUE(c->isZero(2));
    EXPECT_FALSE(c->isZero(5));
    EXPECT_FALSE(c->isZero(8));
    try {
        c->isZero(9);
        ADD_FAILURE() << "a column beyond the last";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoSuchField);
    }
}

// What a field holds agrees with the value field() gives: Null only for a
// null, Zero only for a whole or real number equal to 0, anything else
// Other (a text "0" or blank, a small amount, a blob).
TEST_F(ArchiveTest, CursorTellsNullZeroOrOtherWithoutReadingTheValue)
{
    using C = Cursor::Content;
    auto c = db->openCursor("SELECT 0, 0.0, -0.0, 0.001, -1, '0', '', NULL, 1e-300, x'00', ' '");
    EXPECT_THROW(c->content(0), DbError);   // before the first row
    ASSERT_TRUE(c->next());
    const std::vector<C> attesi{C::Zero,  C::Zero,  C::Zero,  C::Other, C::Other, C::Other,
                                C::Other, C::Null,  C::Other, C::Other, C::Other};
    ASSERT_EQ(c->columnCount(), int(attesi.size()));
    for (int i = 0; i < c->columnCount(); ++i) {
        EXPECT_EQ(c->content(i), attesi[size_t(i)]) << i;
        const Value v = c->field(i);
        EXPECT_EQ(c->content(i) == C::Null, v.isNull()) << i;
        EXPECT_EQ(c->content(i) == C::Zero, v.isNumber() && v.toDouble() == 0.0) << i;
    }
    // The whole row at once, in any order and with repeats, tells the same.
    const std::vector<int> colonne{10, 0, 7, 3, 7, 1, 2, 4, 5, 6, 8, 9};
    std::vector<C> insieme(colonne.size(), C::Null);
    c->contents(colonne, insieme.data());
    for (size_t k = 0; k < colonne.size(); ++k)
        EXPECT_EQ(insieme[k], attesi[size_t(colonne[k])]) << colonne[k];
    c->contents({}, insieme.data());
    std::vector<C> tutti(attesi.size(), C::Null);
    c->contents(tutti.data());
    EXPECT_EQ(tutti, attesi);
    for (const int fuori : {11, -1}) {
        try {
            c->content(fuori);
            ADD_FAILURE() << "a column out of the selection";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
        }
        const std::vector<int> conFuori{0, fuori};
        try {
            c->contents(conFuori, insieme.data());
            ADD_FAILURE() << "a column out of the selection";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
        }
    }
    EXPECT_FALSE(c->next());
    EXPECT_THROW(c->content(0), DbError);   // after the last row
    try {
        const std::vector<int> una{0};
        c->contents(una, insieme.data());
        ADD_FAILURE() << "no current row";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoCurrentRecord);
    }
    try {
        c->contents(tutti.data());
        ADD_FAILURE() << "no current row";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoCurrentRecord);
    }
}

// One look at a field tells what content() and textBytes() tell and, for
// anything but a text, gives the value field() gives; a field read into a
// room gives the value field() gives, and a value kept from an earlier
// read keeps its text when the room is filled again.
// Every way of reading a field of the current row gives what field() gives,
// row after row, for wide rows, rows of the branches of a compound selection
// (each branch hands its rows over from values of its own), a selection of
// one field and a walk run again.
TEST_F(ArchiveTest, CursorReadsEveryFieldOfEveryRowAsFieldGivesIt)
{
    using C = Cursor::Content;
    std::mt19937 caso(4096);
    QStringList colonne;
    for (int i = 0; i < 40; ++i)
        colonne << QStringLiteral("C%1").arg(i);
    db->execute(QStringLiteral("CREATE TABLE LARGA (%1)").arg(colonne.join(QLatin1Char(','))));
    const auto valore = [&]() -> Value {
        switch (caso() % 7) {
        case 0: return Value();
        case 1: return Value(std::int64_t(0));
        case 2: return Value(0.0);
        case 3: return Value(std::int64_t(caso() % 100000) - 50000);
        case 4: return Value(double(caso() % 100000) / 100);
        case 5: return Value(QString());
        default: return Value(QString::fromUtf8(caso() % 2 ? "ABC 12" : "perché ").repeated(int(caso() % 4)));
        }
    };
    for (int r = 0; r < 30; ++r) {
        Params riga;
        for (int i = 0; i < 40; ++i)
            riga.push_back(valore());
        QStringList posti;
        for (int i = 1; i <= 40; ++i)
            posti << QStringLiteral("?%1").arg(i);
        db->execute(QStringLiteral("INSERT INTO LARGA VALUES (%1)").arg(posti.join(QLatin1Char(','))), riga);
    }
    const auto confronta = [](Cursor &c, int righeAttese) {
        QString stanza;
        int righe = 0;
        std::vector<int> tutte(size_t(c.columnCount()));
        std::iota(tutte.begin(), tutte.end(), 0);
        std::vector<C> contenuti(tutte.size()), riga(tutte.size());
        while (c.next()) {
            ++righe;
            c.contents(tutte, contenuti.data());
            c.contents(riga.data());
            EXPECT_EQ(riga, contenuti);
            for (int i = 0; i < c.columnCount(); ++i) {
                SCOPED_TRACE(testing::Message() << "row " << righe << " column " << i);
                const Value v = c.field(i);
                const bool numero = std::holds_alternative<std::int64_t>(v.raw()) || std::holds_alternative<double>(v.raw());
                const C atteso = v.isNull() ? C::Null : numero && v.toDouble() == 0 ? C::Zero : C::Other;
                EXPECT_EQ(contenuti[size_t(i)], atteso);
                EXPECT_EQ(c.content(i), atteso);
                const Cursor::Look l = c.look(i);
                EXPECT_EQ(l.content, v.isText() ? C::Other : atteso);
                EXPECT_EQ(l.text.has_value(), v.isText());
                if (l.text)
                    EXPECT_EQ(QString::fromUtf8(*l.text), v.toText());
                else
                    EXPECT_EQ(l.value, v);
                EXPECT_EQ(c.textBytes(i).has_value(), v.isText());
                if (numero)
                    EXPECT_EQ(c.number(i), v.toDouble());
                else
                    EXPECT_FALSE(c.number(i).has_value());
                if (const std::int64_t *intero = std::get_if<std::int64_t>(&v.raw()))
                    EXPECT_EQ(c.integer(i), *intero);
                else
                    EXPECT_FALSE(c.integer(i).has_value());
                EXPECT_EQ(c.field(i, stanza), v);
            }
        }
        EXPECT_EQ(righe, righeAttese);
    };
    auto tutte = db->openCursor(QStringLiteral("SELECT * FROM LARGA"));
    confronta(*tutte, 30);
    // Each branch its own fields, in another order, and values made by the
    // selection itself.
    auto rami = db->openCursor(QStringLiteral(
        "SELECT C0, C1, C2, C3, C39 FROM LARGA WHERE rowid % 2 = 0 UNION ALL "
        "SELECT C10, C11 * 2, C12 || 'x', NULL, C38 FROM LARGA WHERE rowid % 2 = 1 UNION ALL "
        "SELECT 1, 0, 'ABC', 2.5, NULL"));
    confronta(*rami, 31);
    auto una = db->openCursor(QStringLiteral("SELECT C5 FROM LARGA WHERE rowid > ?1"), {Value(std::int64_t(10))});
    confronta(*una, 20);
    una->rerun({Value(std::int64_t(25))});
    confronta(*una, 5);
    tutte->rerun();
    ASSERT_TRUE(tutte->next());
    tutte->stop();
    EXPECT_THROW(tutte->look(0), DbError);   // no row after stop
    EXPECT_THROW(tutte->integer(0), DbError);
}

TEST_F(ArchiveTest, CursorLooksAtAFieldOnceAndReadsTextsIntoARoom)
{
    using C = Cursor::Content;
    auto c = db->openCursor(QString::fromUtf8(
        "SELECT 0, -0.0, 7, 2.5, NULL, '', ' 12 ', 'perché', x'4142', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'x', 'y'"));
    QString stanza;
    EXPECT_THROW(c->look(0), DbError);   // before the first row
    EXPECT_THROW(c->field(0, stanza), DbError);
    ASSERT_TRUE(c->next());
    const std::vector<C> attesi{C::Zero, C::Zero, C::Other, C::Other, C::Null, C::Other,
                                C::Other, C::Other, C::Other, C::Other, C::Other, C::Other};
    ASSERT_EQ(c->columnCount(), int(attesi.size()));
    for (int i = 0; i < c->columnCount(); ++i) {
        const Value v = c->field(i);
        const Cursor::Look l = c->look(i);
        EXPECT_EQ(l.content, attesi[size_t(i)]) << i;
        EXPECT_EQ(l.text.has_value(), v.isText()) << i;
        if (l.text)
            EXPECT_EQ(QString::fromUtf8(*l.text), v.toText()) << i;
        else
            EXPECT_EQ(l.value, v) << i;
        EXPECT_EQ(c->field(i, stanza), v) << i;
    }
    EXPECT_EQ(c->field(6, stanza), Value(QStringLiteral(" 12 ")));
    EXPECT_EQ(c->field(7, stanza), Value(QString::fromUtf8("perché")));
    // A value kept while the room is filled again, shorter, as long and
    // shorter still.
    const Value lungo = c->field(9, stanza);
    const Value corto = c->field(10, stanza);
    EXPECT_EQ(lungo, Value(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
    EXPECT_EQ(corto, Value(QStringLiteral("x")));
    const Value pari = c->field(11, stanza);
    EXPECT_EQ(corto, Value(QStringLiteral("x")));
    EXPECT_EQ(pari, Value(QStringLiteral("y")));
    const Value dopo = c->field(5, stanza);
    EXPECT_EQ(pari, Value(QStringLiteral("y")));
    EXPECT_EQ(dopo, Value(QString()));
    EXPECT_TRUE(dopo.isText());
    for (const int fuori : {12, -1}) {
        try {
            c->look(fuori);
            ADD_FAILURE() << "a column out of the selection";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
        }
        try {
            c->field(fuori, stanza);
            ADD_FAILURE() << "a column out of the selection";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
        }
        try {
            c->integer(fuori);
            ADD_FAILURE() << "a column out of the selection";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
        }
    }
    EXPECT_FALSE(c->next());
    try {
        c->look(0);
        ADD_FAILURE() << "no current row";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNoCurrentRecord);
    }
    EXPECT_THROW(c->field(0, stanza), DbError);   // after the last row
}

// Fields found by name: any case, the first of equal names, a missing name
// refused, for record sets of a few columns and of many.
TEST_F(ArchiveTest, FieldsAreFoundByNameInAnyCaseTheFirstOfEqualNames)
{
    db->execute("INSERT INTO FRONT (CODAZI, CFD, NOME, NUM) VALUES ('001', 'AAA', 'uno', 5)");
    auto q = db->openQuery("SELECT NOME AS Campo, CODAZI AS CAMPO, CFD AS \"Città\", NUM AS \"\u212A\" FROM FRONT");
    auto c = db->openCursor("SELECT NOME AS Campo, CODAZI AS CAMPO, CFD AS \"Città\", NUM AS \"\u212A\" FROM FRONT");
    ASSERT_TRUE(c->next());
    const std::vector<std::function<Value(const QString &)>> lettori{
        [&](const QString &n) { return q->field(n); }, [&](const QString &n) { return c->field(n); }};
    for (const auto &letto : lettori) {
        EXPECT_EQ(letto("campo").toText(), "uno");
        EXPECT_EQ(letto("CAMPO").toText(), "uno");
        EXPECT_EQ(letto(QString::fromUtf8("CITTÀ")).toText(), "AAA");
        EXPECT_EQ(letto("k").toInt(), 5);   // the Kelvin sign is a K to the engine's comparison
        try {
            letto("CAMP");
            ADD_FAILURE() << "a name that is not there";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrNoSuchField);
            EXPECT_TRUE(e.description().contains("CAMP"));
        }
    }
    auto t = db->openTableQuery("FRONT");
    t->moveFirst();
    EXPECT_EQ(t->field("nome").toText(), "uno");
    EXPECT_THROW(t->field("kv_rowid"), DbError);
}

// The index of names against a plain search of the names one by one, on
// lists of random names from a few letters (so that names meet in any case
// and collide in the table), some beyond ASCII.
TEST(NameIndex, FindsWhatASearchOneByOneFinds)
{
    std::mt19937 rng(30);
    const QString lettere = QString::fromUtf8("aAbB_1kK\u212A\u00e0\u00c0");
    auto nome = [&](bool soloAscii) {
        QString n;
        const int lunghezza = int(rng() % 4);
        for (int i = 0; i < lunghezza; ++i)
            n += lettere[int(rng() % (soloAscii ? 8 : lettere.size()))];
        return n;
    };
    for (int giro = 0; giro < 300; ++giro) {
        const bool soloAscii = giro % 3 != 0;
        QStringList nomi;
        const int quanti = int(rng() % 60);
        for (int i = 0; i < quanti; ++i)
            nomi << nome(soloAscii);
        detail::NameIndex indice;
        indice.build(nomi);
        for (int k = 0; k < 40; ++k) {
            const QString cercato = nome(k % 2 == 0);
            int atteso = -1;
            for (int i = 0; i < nomi.size() && atteso < 0; ++i)
                if (nomi[i].compare(cercato, Qt::CaseInsensitive) == 0)
                    atteso = i;
            ASSERT_EQ(indice.find(cercato), atteso) << nomi.join('|').toStdString() << " / " << cercato.toStdString();
        }
    }
}

namespace {

// True when the text holds words of the engine's own English messages.
bool haTestoDelMotore(const QString &t)
{
    for (const char *inglese : {"is locked", "disk image", "or disk", "malformed", "constraint", "unable to",
                                "file is not", "not a database", "out of memory", "failed"})
        if (t.contains(QLatin1String(inglese), Qt::CaseInsensitive))
            return true;
    return false;
}

// The lines of the unattended log written while `f` runs.
QStringList registroDi(const std::function<void()> &f)
{
    QTemporaryDir d;
    const QString file = d.filePath("registro.txt");
    const QByteArray prima = qgetenv("KV770_REGISTRO");
    qputenv("KV770_REGISTRO", QFile::encodeName(file));
    f();
    if (prima.isNull())
        qunsetenv("KV770_REGISTRO");
    else
        qputenv("KV770_REGISTRO", prima);
    QFile r(file);
    if (!r.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(r.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The engine's failures reach the user in Italian: a full disk, a damaged
// archive, an archive held by another workstation, a duplicate key, a file
// that is not an archive. The engine's English words go to the log only.
TEST_F(ArchiveTest, EngineFailuresAreDescribedInItalianAndTheEnginesTextIsLogged)
{
    struct Caso {
        const char *nome;
        std::function<void()> guasto;
        const char *attesa;  // the start of the description
        const char *motore;  // a word of the engine's text in the log
    };
    std::unique_ptr<Database> holder;
    const Caso casi[] = {
        {"disco pieno",
         [&] {
             const qint64 pagine = db->scalar("PRAGMA page_count").toInt();
             db->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine));
             db->begin();
             for (int i = 0; i < 2000; ++i)
                 db->execute("INSERT INTO WORK (RIGA) VALUES (?)", {QStringLiteral("riga %1 ....").arg(i)});
         },
         "Il disco e' pieno", "full"},
        {"occupato",
         [&] {
             holder = Database::open(path);
             holder->begin();
             holder->execute("INSERT INTO WORK (RIGA) VALUES ('di B')");
             db->execute("INSERT INTO WORK (RIGA) VALUES ('di A')");
         },
         "L'archivio e' occupato da un'altra postazione; riprovare.", "locked"},
        {"chiave doppia",
         [&] {
             addFront("001", "A", "x");
             addFront("001", "A", "y");
         },
         "Le modifiche richieste non sono state apportate perche' creerebbero valori duplicati nell'indice FRONT.CODAZI, FRONT.CFD.",
         "UNIQUE"},
        {"tabella mancante", [&] { db->execute("SELECT * FROM NESSUNA"); }, "Impossibile trovare la tabella 'NESSUNA'.",
         "no such table"},
        {"campo mancante", [&] { db->execute("SELECT NIENTE FROM WORK"); }, "Campo NIENTE non trovato.", "no such column"},
        {"errore di sintassi", [&] { db->execute("SELEZIONA"); }, "Errore nell'uso dell'archivio.", "syntax"},
        {"regola dell'archivio",
         [&] {
             db->execute("CREATE TRIGGER rifiuta BEFORE INSERT ON WORK BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
             db->execute("INSERT INTO WORK (RIGA) VALUES ('x')");
         },
         "Il valore non e' ammesso dall'archivio: riga rifiutata", "riga rifiutata"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QString descrizione;
        const QStringList registro = registroDi([&] {
            try {
                c.guasto();
            } catch (const DbError &e) {
                descrizione = e.description();
            }
        });
        while (db->transactionDepth() > 0)
            db->rollback();
        if (holder) {
            holder->rollback();
            holder.reset();
        }
        EXPECT_TRUE(descrizione.startsWith(QString::fromUtf8(c.attesa))) << descrizione.toStdString();
        EXPECT_FALSE(haTestoDelMotore(descrizione)) << descrizione.toStdString();
        if (std::string_view(c.nome) == "disco pieno") {
            EXPECT_EQ(descrizione, QString::fromUtf8("Il disco e' pieno (cartella %1).").arg(dir.path()));
        }
        EXPECT_TRUE(std::any_of(registro.begin(), registro.end(), [&](const QString &l) {
            return l.startsWith("MOTORE|") && l.contains(QLatin1String(c.motore), Qt::CaseInsensitive);
        })) << registro.join('\n').toStdString();
    }
}

// A damaged archive (pages overwritten with garbage after its header) and a
// file that is no archive at all: Italian descriptions.
TEST_F(ArchiveTest, ADamagedArchiveIsDescribedInItalian)
{
    for (int i = 0; i < 200; ++i)
        db->execute("INSERT INTO WORK (RIGA) VALUES (?)", {QStringLiteral("riga %1").arg(i)});
    db.reset();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 n = f.size();
        ASSERT_GT(n, 4096);
        f.seek(1024);
        f.write(QByteArray(int(n - 1024), '\x5a'));
    }
    QString descrizione;
    try {
        auto d = Database::open(path);
        d->scalar("SELECT count(*) FROM WORK");
    } catch (const DbError &e) {
        descrizione = e.description();
    }
    EXPECT_FALSE(descrizione.isEmpty());
    EXPECT_FALSE(haTestoDelMotore(descrizione)) << descrizione.toStdString();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'x'));
    f.close();
    descrizione.clear();
    try {
        Database::open(path);
    } catch (const DbError &e) {
        descrizione = e.description();
    }
    EXPECT_FALSE(descrizione.isEmpty());
    EXPECT_FALSE(haTestoDelMotore(descrizione)) << descrizione.toStdString();
}

// The first store into an archive whose folder is mounted read-only: the
// child half, run by the test below in a mount namespace of its own.
TEST(ArchivioInSolaLettura, FiglioMemorizza)
{
    const QString archivio = qEnvironmentVariable("KV_PROVA_SOLA");
    if (archivio.isEmpty())
        GTEST_SKIP() << "runs only as the child of ArchivioInSolaLettura.LaPrimaScritturaNominaLaCartella";
    auto db = Database::open(archivio);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM WORK").toInt(), 0) << "it reads";
    try {
        db->execute("INSERT INTO WORK (RIGA) VALUES ('x')");
        ADD_FAILURE() << "stored on a read-only folder";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrNotUpdatable);
        const QString d = e.description();
        EXPECT_TRUE(d.startsWith("Impossibile aggiornare. Database o oggetto di sola lettura.")) << d.toStdString();
        EXPECT_TRUE(d.contains("cartella " + QFileInfo(archivio).absolutePath())) << d.toStdString();
        EXPECT_TRUE(d.contains("permesso di scrittura")) << d.toStdString();
    }
}

// The engine's read-only error names the folder and what to do, so the
// user learns at the first store where the fault lies.
TEST(ArchivioInSolaLettura, LaPrimaScritturaNominaLaCartella)
{
    {
        QProcess prova;
        prova.start("unshare", {"-rm", "true"});
        if (!prova.waitForFinished(60000) || prova.exitCode() != 0)
            GTEST_SKIP() << "il sistema non concede un namespace proprio (unshare -rm)";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("SKVPORTA.MDB");
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_PROVA_SOLA", path);
    for (const QString &k : env.keys())
        if (k.startsWith("GTEST_"))
            env.remove(k);
    figlio.setProcessEnvironment(env);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start("unshare", {"-rm", "sh", "-c", "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$1\" \"$2\"",
                             dir.path(), QFile::symLinkTarget("/proc/self/exe"),
                             "--gtest_filter=ArchivioInSolaLettura.FiglioMemorizza"});
    ASSERT_TRUE(figlio.waitForFinished(120000));
    const QString uscita = QString::fromLocal8Bit(figlio.readAll());
    EXPECT_EQ(figlio.exitCode(), 0) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains("[  PASSED  ] 1 test")) << uscita.toStdString();
}

// Whatever catches the error, the damage listener hears of a damaged file
// (with its path) before the error is raised, and of nothing else.
TEST(DamageListener, HearsOfDamageOnlyWithItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("danneggiato.db");
    qint64 pagina = 0, radice = 0;
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE T (A TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 500) INSERT INTO T SELECT printf('riga %d', i) FROM n;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
        auto db = Database::open(path);
        pagina = db->scalar("PRAGMA page_size").toInt();
        radice = db->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'T'").toInt();
    }
    std::vector<std::pair<QString, int>> sentiti;
    setDamageListener([&](const QString &file, const DbError &e) { sentiti.emplace_back(file, e.code()); });
    auto db = Database::open(path);
    EXPECT_THROW(db->execute("SELECT nessuna FROM T"), DbError);
    EXPECT_TRUE(sentiti.empty()) << "an error that is no damage";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((radice - 1) * pagina));
        f.write(QByteArray(int(pagina), '\x55'));
    }
    EXPECT_THROW(db->scalar("SELECT count(*) FROM T WHERE A LIKE 'riga%'"), DbError);
    setDamageListener({});
    ASSERT_EQ(sentiti.size(), 1u);
    EXPECT_EQ(sentiti[0].first, path);
    EXPECT_EQ(sentiti[0].second & 0xff, SQLITE_CORRUPT);
}
