// The template archive as the build makes it: every table and named index
// the programs open, and the code tables filled.
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kv::db;

namespace {

std::unique_ptr<Database> openTemplate(QTemporaryDir &dir)
{
    // A copy, so the lock file and any write never touch the build's file.
    const QString copy = dir.filePath("SKVBLANK.MDB");
    QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), copy);
    return Database::open(copy);
}

TEST(Template, EveryTableAndIndexTheProgramsOpen)
{
    QTemporaryDir dir;
    auto db = openTemplate(dir);
    const std::vector<std::pair<const char *, std::vector<const char *>>> expected = {
        {"FRONTESPIZIO", {"CHIAVE", "CHIAVECFD", "CHIAVECODAZI"}},
        {"ANAGSOSTITUTI", {"CHIAVE", "CHIAVECODAZI"}},
        {"PERCETTORI", {"CHIAVE"}},
        {"PERCPARCELLE", {"CHIAVE"}},
        {"QUADROLDIP1", {"CHIAVE"}},
        {"QUADROLDIP2", {"CHIAVE"}},
        {"QUADROLDIP3", {"CHIAVE"}},
        {"QUADROLDIP4", {"CHIAVE"}},
        {"QUADROLAUT", {"CHIAVE"}},
        {"QUADROST", {"CHIAVE"}},
        {"QUADROSX", {"CHIAVE"}},
        {"ANAFORNMAGNETICO", {"CHIAVE"}},
        {"SUPPMAGNETICO", {}},
        {"TABAPPOSTAMPA", {}},
        {"RELEASE", {}},
        {"TABMIN_PROV", {"CHIAVE"}},
        {"TABMIN_SA", {"CHIAVE"}},
        {"TABMIN_SB", {"CHIAVE"}},
        {"TABMIN_SC", {"CHIAVE"}},
        {"TABMIN_SD", {"CHIAVE"}},
        {"TABMIN_SE", {"CHIAVE"}},
        {"TABMIN_SF", {"CHIAVE"}},
        {"TABMIN_SG", {"CHIAVE1", "CHIAVE2"}},
        {"TABCOMUNI", {"CHIAVE"}},
        {"TABhelpDIP", {}},
    };
    for (const auto &[table, indexes] : expected) {
        EXPECT_TRUE(db->tableExists(table)) << table;
        for (const char *ix : indexes)
            EXPECT_FALSE(db->indexColumns(table, ix).isEmpty()) << table << " " << ix;
    }
    EXPECT_EQ(db->tableInfo("FRONTESPIZIO").columns.size(), 71u); // the key and FR_1..FR_69
    EXPECT_TRUE(db->tableInfo("QUADROLDIP1").columns[size_t(db->tableInfo("QUADROLDIP1").columnIndex("SEQ"))].isCounter);
}

TEST(Template, CodeTablesAreFilledAndProvincesAwaitTheUpgrade)
{
    QTemporaryDir dir;
    auto db = openTemplate(dir);
    auto prov = db->openTable("TABMIN_PROV");
    EXPECT_TRUE(prov->seek({"FO"}));
    EXPECT_FALSE(prov->seek({"FC"}));
    EXPECT_FALSE(prov->seek({"PR"}));
    EXPECT_TRUE(prov->seek({"MI"}));
    auto sf = db->openTable("TABMIN_SF");
    EXPECT_EQ(sf->recordCount(), 21);
    EXPECT_TRUE(sf->seek({"05"}));
    auto sg = db->openTable("TABMIN_SG", "CHIAVE1");
    EXPECT_GT(sg->recordCount(), 150);
    auto comuni = db->openTable("TABCOMUNI");
    EXPECT_GT(comuni->recordCount(), 8000);
    EXPECT_EQ(db->scalar("SELECT COMUNE FROM TABCOMUNI WHERE CODICE = ?", {"F205"}).toText(), "MILANO");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM FRONTESPIZIO").toInt(), 0);
}

} // namespace
