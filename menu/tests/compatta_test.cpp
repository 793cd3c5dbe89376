#include "menu/compatta.h"
#include "platform/archive.h"
#include "testsupport/secondoprocesso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

class CompattaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.PercorsoArchivi = dir.path();
        p.NomeArchivio = dir.path() + kArchivio;
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), p.NomeArchivio);
        QFile::setPermissions(p.NomeArchivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto db = db::Database::open(p.NomeArchivio);
        db->execute("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', 'X', 'DITTA')");
        db->execute("DELETE FROM TABCOMUNI"); // leaves free pages to reclaim
    }
    QByteArray contenuto(const QString &f)
    {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    Percorsi p;
};

TEST_F(CompattaTest, SuccessLeavesTheCompactedArchiveAndTheBackup)
{
    QFile stale(dir.path() + kFileLavoro);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("resto di una compattazione precedente");
    stale.close();
    QFile oldBackup(nomeCopia(p.NomeArchivio));
    ASSERT_TRUE(oldBackup.open(QIODevice::WriteOnly));
    oldBackup.write("copia vecchia");
    oldBackup.close();
    const QByteArray prima = contenuto(p.NomeArchivio);

    ASSERT_EQ(compattaArchivio(p), EsitoCompattazione::Terminata);
    EXPECT_EQ(nomeCopia(p.NomeArchivio), dir.path() + "/SKVPORTA.BAK");
    EXPECT_EQ(contenuto(nomeCopia(p.NomeArchivio)), prima);
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileBlocco));
    EXPECT_LT(QFileInfo(p.NomeArchivio).size(), prima.size());
    auto db = db::Database::open(p.NomeArchivio);
    EXPECT_EQ(db->scalar("SELECT FR_3 FROM FRONTESPIZIO WHERE CODAZI = '001'").toText(), "DITTA");
}

TEST_F(CompattaTest, RefusedWhileTheArchiveIsOpenAndNothingIsTouched)
{
    auto altro = db::Database::open(p.NomeArchivio);
    const QByteArray prima = contenuto(p.NomeArchivio);
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::InUso);
    EXPECT_EQ(contenuto(p.NomeArchivio), prima);
    EXPECT_FALSE(QFile::exists(nomeCopia(p.NomeArchivio)));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
}

TEST_F(CompattaTest, LockFileOfAnotherWorkstationStillRefuses)
{
    QFile ldb(dir.path() + kFileBlocco);
    ASSERT_TRUE(ldb.open(QIODevice::WriteOnly));
    ldb.write("altra-postazione 1234 99 1\n");
    ldb.close();
    EXPECT_EQ(compattaArchivio(p), EsitoCompattazione::InUso);
}

TEST_F(CompattaTest, FailureLeavesTheArchiveInPlace)
{
    QFile::remove(p.NomeArchivio);
    QFile junk(p.NomeArchivio);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'z'));
    junk.close();
    EXPECT_THROW(compattaArchivio(p), db::DbError);
    EXPECT_EQ(contenuto(p.NomeArchivio), QByteArray(8192, 'z'));
    EXPECT_FALSE(QFile::exists(dir.path() + kFileLavoro));
    EXPECT_FALSE(QFile::exists(nomeCopia(p.NomeArchivio)));
}

// The compacted archive keeps the old one's permission bits, and its owner
// and group where the process may set them: every account that could store
// before still can.
TEST_F(CompattaTest, TheCompactedArchiveKeepsPermissionsAndOwner)
{
    struct Caso {
        mode_t modo;
        bool altroProprietario;
    };
    const Caso casi[] = {{0666, false}, {0660, false}, {0640, true}};
    const QByteArray a = QFile::encodeName(p.NomeArchivio);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.modo);
        struct stat prima;
        ASSERT_EQ(::chmod(a.constData(), c.modo), 0);
        if (c.altroProprietario && ::geteuid() == 0) {
            ASSERT_EQ(::chown(a.constData(), 4321, 4322), 0);
        }
        ASSERT_EQ(::stat(a.constData(), &prima), 0);
        ASSERT_EQ(compattaArchivio(p), EsitoCompattazione::Terminata);
        struct stat dopo;
        ASSERT_EQ(::stat(a.constData(), &dopo), 0);
        EXPECT_NE(dopo.st_ino, prima.st_ino) << "compacted";
        EXPECT_EQ(dopo.st_mode & 07777, c.modo);
        EXPECT_EQ(dopo.st_uid, prima.st_uid);
        EXPECT_EQ(dopo.st_gid, prima.st_gid);
    }
}

QList<int> numeriScritti(const QString &file)
{
    QFile f(file);
    QList<int> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (!riga.isEmpty())
            out << riga.toInt();
    return out;
}

std::set<int> numeriIn(const QString &archivio)
{
    std::set<int> out;
    auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
    auto c = db->openCursor("SELECT N FROM RIGHEPROVA");
    while (c->next())
        out.insert(int(c->field(0).toInt()));
    return out;
}

// Another workstation, as a second process: starts, stores one numbered row,
// ends, and again, until told to stop; it notes each number once stored.
TEST(SecondaPostazione, MemorizzaUnaRigaAllaVolta)
{
    const QString archivio = qEnvironmentVariable("KV_PROVA_ARCHIVIO");
    if (archivio.isEmpty())
        GTEST_SKIP() << "runs only as the second process of the compaction race";
    QFile note(qEnvironmentVariable("KV_PROVA_NOTE"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    const QString fine = qEnvironmentVariable("KV_PROVA_FINE");
    int n = 1;
    while (!QFile::exists(fine)) {
        try {
            auto db = db::Database::open(archivio);
            db->execute("INSERT INTO RIGHEPROVA (N) VALUES (?)", {n});
            db->close();
            note.write(QByteArray::number(n) + "\n");
            ++n;
        } catch (const db::DbError &) {
            // Refused or kept waiting too long by the compaction: again.
        }
        // Room between two starts, for the compaction to find the lock
        // file gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Compaction while another process keeps storing rows: every row it stored
// is in the compacted archive, none only in the backup.
TEST_F(CompattaTest, NoRowIsLostWhileAnotherProcessStores)
{
    {
        auto db = db::Database::open(p.NomeArchivio);
        db::Transaction t(*db);
        db->execute("CREATE TABLE RIGHEPROVA (N INTEGER)");
        // Some bulk, so that each copy takes a while.
        db->execute("CREATE TABLE ZAVORRA (T TEXT)");
        for (int i = 0; i < 4000; ++i)
            db->execute("INSERT INTO ZAVORRA (T) VALUES (?)", {QString(500, QChar('a' + i % 26))});
        t.commit();
    }
    const QString note = dir.filePath("note.txt"), fine = dir.filePath("fine");
    test::SecondoProcesso altro(QStringLiteral("SecondaPostazione.MemorizzaUnaRigaAllaVolta"),
                                {"KV_PROVA_ARCHIVIO=" + p.NomeArchivio, "KV_PROVA_NOTE=" + note, "KV_PROVA_FINE=" + fine});
    ASSERT_TRUE(altro.avviato());
    ASSERT_TRUE(test::attendiChe([&] { return numeriScritti(note).size() >= 3; }, 120));
    int compattazioni = 0, rifiutate = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (compattazioni < 5 && std::chrono::steady_clock::now() < limite) {
        try {
            if (compattaArchivio(p) == EsitoCompattazione::Terminata)
                ++compattazioni;
            else
                ++rifiutate;
        } catch (const db::DbError &) {
            ++rifiutate; // somebody opened it right then
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    QFile(fine).open(QIODevice::WriteOnly);
    ASSERT_TRUE(altro.attendi(120));
    ASSERT_GE(compattazioni, 1) << rifiutate << " refused";

    const QList<int> scritti = numeriScritti(note);
    const std::set<int> archivio = numeriIn(p.NomeArchivio), copia = numeriIn(nomeCopia(p.NomeArchivio));
    for (int n : scritti)
        EXPECT_TRUE(archivio.count(n)) << "row " << n << " lost";
    for (int n : copia)
        EXPECT_TRUE(archivio.count(n)) << "row " << n << " only in the backup";
    EXPECT_EQ(archivio.size(), size_t(scritti.size()));
}

} // namespace
