// The engine's temporary files when the temporary folder is full: a real
// 64 KB disk as that folder, the archive on the test's own disk.
#include "platform/archive.h"
#include "platform/archivetempfiles.h"
#include "testsupport/discopiccolo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kv::db;

namespace {

// `righe` rows of 900 characters each into a table of the handle's own
// database `schema` (its own file, or the temporary tables) through a cache
// of 64 KB, in one transaction: its file grows far beyond what the small
// disk holds. Then every row is read back as it was written.
void riempiEVerifica(Database &db, const QString &schema, int righe)
{
    if (schema != QLatin1String("temp"))
        db.execute(QStringLiteral("ATTACH DATABASE '' AS %1").arg(schema));
    db.execute(QStringLiteral("PRAGMA %1.cache_size = -64").arg(schema));
    Transaction t(db, Transaction::Read);
    db.execute(QStringLiteral("CREATE TABLE %1.righe (i INTEGER, testo TEXT)").arg(schema));
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                              "INSERT INTO %1.righe SELECT i, printf('%0900d', i) FROM n")
                   .arg(schema),
               {righe});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1.righe WHERE testo = printf('%0900d', i)").arg(schema)).toInt(),
              righe);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sum(i) FROM %1.righe").arg(schema)).toInt(), righe * (righe + 1) / 2);
    t.commit();
}

int codiceDellErrore(const std::function<void()> &lavoro)
{
    try {
        lavoro();
    } catch (const DbError &e) {
        return e.code() & 0xff;
    }
    return SQLITE_OK;
}

TEST(FileTemporanei, FiglioSuCartellaTemporaneaPiena)
{
    const QString piccola = kv::test::cartellaDelDiscoPiccolo();
    if (piccola.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    // The engine reads its temporary folder once, when it starts: before
    // any handle.
    qputenv("SQLITE_TMPDIR", QFile::encodeName(piccola));
    QTemporaryDir archivi;
    ASSERT_TRUE(archivi.isValid());
    const QString percorso = archivi.filePath(QStringLiteral("SKVPORTA.MDB"));
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(percorso).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE T (A TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    {
        auto db = Database::open(percorso);
        ASSERT_TRUE(db);
        // With nowhere to go, the full disk fails the write, as the engine
        // fails it (this also shows that the small disk is the folder used).
        setTempOverflowFolder(QString());
        EXPECT_EQ(codiceDellErrore([&] { riempiEVerifica(*db, QStringLiteral("senza"), 300); }), SQLITE_FULL);
        db->execute(QStringLiteral("DETACH DATABASE senza"));
        // Beside the archive: every row written and read back, in a
        // database of the handle's own and in its temporary tables.
        setTempOverflowFolder(archivi.path());
        EXPECT_EQ(codiceDellErrore([&] { riempiEVerifica(*db, QStringLiteral("privata"), 300); }), SQLITE_OK);
        EXPECT_EQ(codiceDellErrore([&] { riempiEVerifica(*db, QStringLiteral("temp"), 300); }), SQLITE_OK);
        // The moved files have no name in the archive's folder, even while
        // they are open.
        EXPECT_EQ(QDir(archivi.path()).entryList({QStringLiteral(".kv770-*")}, QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{});
    }
    // The archive's open names its own folder.
    {
        auto db = Database::open(percorso);
        EXPECT_EQ(codiceDellErrore([&] { riempiEVerifica(*db, QStringLiteral("altra"), 300); }), SQLITE_OK);
    }
    // A folder that is full too: the write fails, nothing is left there
    // (named after the open, which names the archive's).
    {
        auto db = Database::open(percorso);
        setTempOverflowFolder(piccola);
        EXPECT_EQ(codiceDellErrore([&] { riempiEVerifica(*db, QStringLiteral("piena"), 300); }), SQLITE_FULL);
    }
    EXPECT_EQ(QDir(piccola).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
}

TEST(FileTemporanei, CartellaTemporaneaPienaNonFermaLaScrittura)
{
    if (!kv::test::discoPiccoloConcesso())
        GTEST_SKIP() << kv::test::kDiscoPiccoloNegato;
    const kv::test::EsitoFiglio e = kv::test::suDiscoPiccolo(QStringLiteral("FileTemporanei.FiglioSuCartellaTemporaneaPiena"));
    EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
}

} // namespace
