// Prepared statements run many times: values stored as fields are, errors
// raised with the engine's message and the statement usable afterwards.
#include "platform/archive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kv::db;

namespace {

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("SKVPORTA.MDB");
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TABLE T (K VARCHAR(3) COLLATE RTRIM, NOME VARCHAR(4) COLLATE RTRIM, "
                               "IMPORTO DOUBLE DEFAULT 0);"
                               "CREATE UNIQUE INDEX T__CHIAVE ON T (K);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
        db = Database::open(path);
    }
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(StatementTest, InsertStoresValuesAsFieldsAndStaysUsableAfterARefusal)
{
    auto ins = db->prepareInsert("T", {"K", "NOME", "IMPORTO"});
    EXPECT_EQ(ins->execute({"001", "AB", "12,50"}), 1);
    // Too long for its field: refused before the engine sees it.
    try {
        ins->execute({"002", "ABCDE", 1.0});
        FAIL() << "a text longer than its field was stored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrFieldTooSmall);
        EXPECT_TRUE(e.description().contains("NOME"));
    }
    // A duplicate key: the engine's refusal.
    EXPECT_THROW(ins->execute({"001", "X", 0.0}), DbError);
    EXPECT_EQ(ins->execute({"003", "CD", -2.5}), 1);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
    EXPECT_DOUBLE_EQ(db->scalar("SELECT IMPORTO FROM T WHERE K = '001'").toDouble(), 12.5);

    auto upd = db->prepareUpdate("T", {"NOME"});
    const Value rowid = db->scalar("SELECT rowid FROM T WHERE K = '003'");
    EXPECT_EQ(upd->execute({"ZZ", rowid}), 1);
    EXPECT_EQ(db->scalar("SELECT NOME FROM T WHERE K = '003'").toText(), "ZZ");

    auto sel = db->prepareStatement("SELECT NOME FROM T WHERE K = ?");
    EXPECT_EQ(sel->scalar({"001"}).toText(), "AB");
    EXPECT_TRUE(sel->scalar({"999"}).isNull());
    EXPECT_THROW(db->prepareInsert("T", {"MANCA"}), DbError);
}

// Values marked as bytes are stored as bytes (blank and zero bytes kept),
// the others as text, and a cursor tells one from the other; a statement
// whose values are fields takes no bytes.
TEST_F(StatementTest, ValuesMarkedAsBytesComeBackAsBytes)
{
    auto ins = db->prepareStatement("INSERT INTO T (K, NOME) VALUES (?, ?)");
    const QByteArray byte("AB \0\xFF  ", 7);
    EXPECT_EQ(ins->executeUtf8({QByteArrayView("001"), QByteArrayView(byte)}, 0b10), 1);
    EXPECT_EQ(ins->executeUtf8({QByteArrayView("002"), QByteArrayView("AB")}, 0), 1);
    EXPECT_EQ(ins->executeUtf8({QByteArrayView("003"), QByteArrayView("")}, 0b10), 1);
    auto c = db->openCursor("SELECT K, NOME, typeof(NOME) FROM T ORDER BY K");
    const struct {
        const char *tipo;
        std::optional<QByteArray> byte, testo;
    } attesi[] = {{"blob", byte, std::nullopt}, {"text", std::nullopt, "AB"}, {"blob", QByteArray(), std::nullopt}};
    for (const auto &a : attesi) {
        ASSERT_TRUE(c->next());
        SCOPED_TRACE(c->field(0).toText().toStdString());
        EXPECT_EQ(c->field(2).toText(), QLatin1String(a.tipo));
        const auto b = c->blobBytes(1);
        const auto t = c->textBytes(1);
        ASSERT_EQ(b.has_value(), a.byte.has_value());
        ASSERT_EQ(t.has_value(), a.testo.has_value());
        if (b)
            EXPECT_EQ(b->toByteArray(), *a.byte);
        if (t)
            EXPECT_EQ(t->toByteArray(), *a.testo);
    }
    EXPECT_FALSE(c->next());
    auto campi = db->prepareInsert("T", {"K", "NOME"});
    EXPECT_THROW(campi->executeUtf8({QByteArrayView("004"), QByteArrayView("CD")}, 0b10), DbError);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM T").toInt(), 3);
}

// Values handed over as UTF-8 bytes: text as given, an empty text stays a
// text and not null, the bytes are taken before the call returns, and each
// run binds all its values afresh.
TEST_F(StatementTest, Utf8ValuesAreStoredAsTheTextsTheyAre)
{
    auto ins = db->prepareStatement("INSERT INTO T (K, NOME, IMPORTO) VALUES (?, ?, ?)");
    QByteArray nome("\xC3\xA8 A");   // "è A"
    EXPECT_EQ(ins->executeUtf8({QByteArrayView("001"), QByteArrayView(nome), QByteArrayView("")}), 1);
    nome.fill('X');
    EXPECT_EQ(ins->executeUtf8({QByteArrayView("002"), std::nullopt, QByteArrayView()}), 1);
    const struct {
        const char *k;
        const char *tipi;
        QString nome;
    } attesi[] = {
        {"001", "text|text|text", QStringLiteral("\u00E8 A")},
        {"002", "text|null|text", QString()},
    };
    for (const auto &a : attesi) {
        SCOPED_TRACE(a.k);
        EXPECT_EQ(db->scalar("SELECT typeof(K) || '|' || typeof(NOME) || '|' || typeof(IMPORTO) FROM T WHERE K = ?",
                             {a.k})
                      .toText(),
                  a.tipi);
        EXPECT_EQ(db->scalar("SELECT NOME FROM T WHERE K = ?", {a.k}).toText(), a.nome);
        EXPECT_EQ(db->scalar("SELECT length(IMPORTO) FROM T WHERE K = ?", {a.k}).toInt(), 0);
    }
    // A duplicate key: the engine's refusal, and the statement runs on.
    EXPECT_THROW(ins->executeUtf8({QByteArrayView("001"), std::nullopt, std::nullopt}), DbError);
    EXPECT_EQ(ins->executeUtf8({QByteArrayView("003"), QByteArrayView("AB"), std::nullopt}), 1);
    EXPECT_EQ(db->scalar("SELECT NOME FROM T WHERE K = '003'").toText(), "AB");
    EXPECT_TRUE(db->scalar("SELECT IMPORTO FROM T WHERE K = '003'").isNull());

    // A statement of prepareInsert stores them as fields, checks included.
    auto campi = db->prepareInsert("T", {"K", "NOME", "IMPORTO"});
    EXPECT_EQ(campi->executeUtf8({QByteArrayView("004"), QByteArrayView("CD"), QByteArrayView("12,50")}), 1);
    EXPECT_DOUBLE_EQ(db->scalar("SELECT IMPORTO FROM T WHERE K = '004'").toDouble(), 12.5);
    try {
        campi->executeUtf8({QByteArrayView("005"), QByteArrayView("ABCDE"), std::nullopt});
        FAIL() << "a text longer than its field was stored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrFieldTooSmall);
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM T").toInt(), 4);
}

TEST_F(StatementTest, RollbackUndoesWhatTheStatementStored)
{
    auto ins = db->prepareInsert("T", {"K"});
    {
        Transaction t(*db);
        ins->execute({"001"});
        EXPECT_THROW(ins->execute({"001"}), DbError);
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

} // namespace
