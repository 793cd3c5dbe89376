#include "menu/compatta.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace
