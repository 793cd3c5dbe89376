#include "menu/rilascio.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kv;

namespace {

struct Archivio {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    Archivio()
    {
        const QString f = dir.filePath("SKVPORTA.MDB");
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), f);
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = db::Database::open(f);
    }
    QString prov(const QString &codice)
    {
        return db->scalar("SELECT DESCPROV FROM TABMIN_PROV WHERE CODprov = ?", {codice}).toText();
    }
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
        EXPECT_EQ(a.db->scalar("SELECT count(*) FROM RELEASE").toInt(), 1) << c.nome;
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
    a.db->execute("INSERT INTO TABMIN_PROV (CODprov, DESCPROV, codreg, abit) VALUES ('PR', 'PARMA', 8, 400000)");
    AGGIORNARELEASE(*a.db);
    EXPECT_EQ(a.conta("PR"), 1);
    EXPECT_EQ(a.prov("PR"), "PARMA");
    EXPECT_EQ(a.db->scalar("SELECT abit FROM TABMIN_PROV WHERE CODprov = 'PR'").toInt(), 400000);
}

TEST(Rilascio, FailedRenameIsSkippedAndTheRestStillRuns)
{
    Archivio a;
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
    EXPECT_EQ(a.rilascio().toInt(), 3);
}

TEST(Rilascio, ReleaseThatIsNotANumberRaisesAndChangesNothing)
{
    Archivio a;
    a.db->execute("DROP TABLE RELEASE");
    a.db->execute("CREATE TABLE RELEASE (RELEASE VARCHAR(5))");
    a.db->execute("INSERT INTO RELEASE VALUES ('x')");
    EXPECT_THROW(AGGIORNARELEASE(*a.db), db::DbError);
    EXPECT_EQ(a.conta("FO"), 1);
    EXPECT_EQ(a.conta("PR"), 0);
}

TEST(Rilascio, TwoMenusAtOnceEndTheSame)
{
    Archivio a;
    auto altro = db::Database::open(a.db->path());
    AGGIORNARELEASE(*a.db);
    AGGIORNARELEASE(*altro);
    EXPECT_EQ(a.conta("PR"), 1);
    EXPECT_EQ(a.rilascio().toInt(), 3);
}

} // namespace
