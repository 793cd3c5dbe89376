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

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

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

// A temporary database's file through the engine's file layer, as the
// engine opens one, against a plain copy of what it must hold: writes in
// order and out of it, over one another, far apart and right after one
// another, reads of any size anywhere (past the end too), sizes, syncs and
// truncations, in seeded random order. Every read gives the bytes last
// written there (zeros where none were) and the same code as the copy's
// rules say: a read past the end is short and zero-filled.
TEST(FileTemporanei, FileDiUnDatabaseTemporaneoDaSempreCioCheViESTatoScritto)
{
    installTempOverflow();
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    ASSERT_NE(vfs, nullptr);
    std::mt19937 caso(770);
    for (int giro = 0; giro < 12; ++giro) {
        std::vector<char> memoria(size_t(vfs->szOsFile));
        auto *f = reinterpret_cast<sqlite3_file *>(memoria.data());
        int ottenuti = 0;
        const int flags = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
                          SQLITE_OPEN_DELETEONCLOSE;
        ASSERT_EQ(vfs->xOpen(vfs, nullptr, f, flags, &ottenuti), SQLITE_OK);
        std::vector<char> copia;
        sqlite3_int64 fine = 0;   // where the last write or read ended
        const auto dimensione = [&](int massimo) { return int(std::uniform_int_distribution<int>(1, massimo)(caso)); };
        const auto posto = [&](int n) {
            // In order most of the time, as the engine writes a table's pages.
            const int scelta = std::uniform_int_distribution<int>(0, 9)(caso);
            if (scelta < 5)
                return fine;
            if (scelta < 7)
                return sqlite3_int64(std::uniform_int_distribution<int>(0, 600)(caso)) * 4096;
            return sqlite3_int64(std::uniform_int_distribution<int>(0, int(copia.size()) + 3 * n)(caso));
        };
        for (int passo = 0; passo < 3000; ++passo) {
            const int scelta = std::uniform_int_distribution<int>(0, 99)(caso);
            if (scelta < 45) {
                const int n = scelta < 35 ? 4096 : dimensione(scelta < 40 ? 70000 : 600);
                const sqlite3_int64 da = posto(n);
                std::vector<char> dati(static_cast<size_t>(n));
                for (char &c : dati)
                    c = char(caso());
                ASSERT_EQ(f->pMethods->xWrite(f, dati.data(), n, da), SQLITE_OK);
                if (copia.size() < size_t(da + n))
                    copia.resize(size_t(da + n), 0);
                std::copy(dati.begin(), dati.end(), copia.begin() + da);
                fine = da + n;
            } else if (scelta < 90) {
                const int n = scelta < 75 ? 4096 : dimensione(scelta < 85 ? 70000 : 100);
                const sqlite3_int64 da = posto(n);
                std::vector<char> letti(size_t(n), 'x');
                const int esito = f->pMethods->xRead(f, letti.data(), n, da);
                std::vector<char> attesi(size_t(n), 0);
                for (sqlite3_int64 i = 0; i < n && size_t(da + i) < copia.size(); ++i)
                    attesi[size_t(i)] = copia[size_t(da + i)];
                ASSERT_EQ(esito, size_t(da + n) <= copia.size() ? SQLITE_OK : SQLITE_IOERR_SHORT_READ)
                    << "giro " << giro << " passo " << passo << " da " << da << " n " << n;
                ASSERT_TRUE(letti == attesi) << "giro " << giro << " passo " << passo << " da " << da << " n " << n;
                fine = da + n;
            } else if (scelta < 95) {
                sqlite3_int64 n = -1;
                ASSERT_EQ(f->pMethods->xFileSize(f, &n), SQLITE_OK);
                ASSERT_EQ(n, sqlite3_int64(copia.size())) << "giro " << giro << " passo " << passo;
            } else if (scelta < 98) {
                ASSERT_EQ(f->pMethods->xSync(f, SQLITE_SYNC_NORMAL), SQLITE_OK);
            } else {
                const sqlite3_int64 n = std::uniform_int_distribution<sqlite3_int64>(0, sqlite3_int64(copia.size()) + 8192)(caso);
                ASSERT_EQ(f->pMethods->xTruncate(f, n), SQLITE_OK);
                copia.resize(size_t(n), 0);
            }
        }
        ASSERT_EQ(f->pMethods->xClose(f), SQLITE_OK);
    }
}

TEST(FileTemporanei, CartellaTemporaneaPienaNonFermaLaScrittura)
{
    if (!kv::test::discoPiccoloConcesso())
        GTEST_SKIP() << kv::test::kDiscoPiccoloNegato;
    const kv::test::EsitoFiglio e = kv::test::suDiscoPiccolo(QStringLiteral("FileTemporanei.FiglioSuCartellaTemporaneaPiena"));
    EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
}

} // namespace
