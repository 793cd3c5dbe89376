// The fields the employee-income totals read through kv_campi.
#include "balancing/campipassati.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace kv;

namespace {

class CampiDellaRigaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("SKVPORTA.MDB");
        db = db::Database::createFrom(path, QString::fromUtf8("CREATE TABLE T (K VARCHAR(3) COLLATE RTRIM, NOME VARCHAR(4) COLLATE RTRIM, "
                                  "IMPORTO DOUBLE DEFAULT 0);"));
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
};

// Fields handed over row by row through kv_campi come as a cursor gives
// them: whole numbers whole, reals, and what is no number (text, null)
// apart with its place; every row is counted; a group out of range is the
// statement's error, not a crash.
TEST_F(CampiDellaRigaTest, PassatiMentreLaRigaESiFa)
{
    db->execute("INSERT INTO T (K, NOME, IMPORTO) VALUES ('001', 'A', 12.5), ('002', NULL, 9007199254740993), "
                "('003', 'xy', 0)");
    CampiDellaRiga campi(*db);
    CampiPassati &c = campi.gruppo(2);
    const std::uint64_t prima = c.righe;
    auto q = db->openCursor(
        QStringLiteral("SELECT K, %1(2, IMPORTO, NOME, 7, 9007199254740993) FROM T ORDER BY rowid").arg(campi.nome()));
    struct Atteso {
        std::optional<double> importo;
        std::vector<std::pair<int, db::Value>> altri;
    };
    const std::vector<Atteso> attesi{{12.5, {{1, db::Value(QStringLiteral("A"))}}},
                                     {9007199254740992.0, {{1, db::Value()}}},
                                     {0.0, {{1, db::Value(QStringLiteral("xy"))}}}};
    std::uint64_t righe = 0;
    while (q->next()) {
        ++righe;
        ASSERT_EQ(c.righe - prima, righe);
        const Atteso &a = attesi[size_t(righe - 1)];
        ASSERT_EQ(c.numeri.size(), 4u);
        EXPECT_EQ(c.numeri[0], a.importo);
        EXPECT_FALSE(c.numeri[1].has_value());
        EXPECT_EQ(c.numeri[2], std::optional<double>(7.0));
        EXPECT_EQ(c.numero(2), db::Value(std::int64_t(7)));
        ASSERT_EQ(c.altri.size(), a.altri.size());
        for (size_t i = 0; i < a.altri.size(); ++i) {
            EXPECT_EQ(c.altri[i].first, a.altri[i].first);
            EXPECT_EQ(c.altri[i].second, a.altri[i].second);
        }
        // Past 2^53: the whole number as it is, not as its double.
        EXPECT_EQ(c.numero(3), db::Value(std::int64_t(9007199254740993)));
        EXPECT_EQ(c.numero(0), db::Value(*a.importo));   // a field of reals gives a real
    }
    EXPECT_EQ(righe, 3u);
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT %1(4, 1)").arg(campi.nome())), db::DbError);
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT %1(-1, 1)").arg(campi.nome())), db::DbError);
}

// The function lives as long as its object: a selection that names it
// afterwards is refused, not sent to a freed object.
TEST_F(CampiDellaRigaTest, FinitoIlSuoOggettoLaFunzioneNonCEPiu)
{
    QString nome;
    {
        CampiDellaRiga campi(*db);
        nome = campi.nome();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1(0, 1) IS NULL").arg(nome)).toInt(), 1);
        EXPECT_EQ(campi.gruppo(0).righe, 1u);
    }
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT %1(0, 1)").arg(nome)), db::DbError);
}

// Two objects on one handle (a run's totals and a check's): each gets only
// the rows of its own selections, and the one that ends first leaves the
// other's function in place.
TEST_F(CampiDellaRigaTest, DueOggettiSullaStessaConnessioneNonSiIntralciano)
{
    auto primo = std::make_unique<CampiDellaRiga>(*db);
    {
        CampiDellaRiga secondo(*db);
        EXPECT_NE(primo->nome(), secondo.nome());
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1(0, 1) IS NULL").arg(secondo.nome())).toInt(), 1);
        EXPECT_EQ(secondo.gruppo(0).righe, 1u);
        EXPECT_EQ(primo->gruppo(0).righe, 0u);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1(0, 5) IS NULL").arg(primo->nome())).toInt(), 1);
    EXPECT_EQ(primo->gruppo(0).righe, 1u);
    EXPECT_EQ(primo->gruppo(0).numeri, std::vector<std::optional<double>>{5.0});
}

} // namespace
