// The drive list: the FLOPPY folder plays a removable disk, and a disk is
// empty only when it holds no entry at all.
#include "shared/unita.h"

#include "platform/settings.h"
#include "shared/percorsi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

TEST(Unita, LaCartellaFloppyEUnDiscoRimovibile)
{
    QTemporaryDir d;
    const QByteArray prima = qgetenv("KV770_SETTINGS");
    qputenv("KV770_SETTINGS", QFile::encodeName(d.filePath(QStringLiteral("impostazioni.ini"))));
    const QString floppy = d.filePath(QStringLiteral("floppy"));
    ASSERT_TRUE(Settings::write(kChiaveRegistro, QStringLiteral("FLOPPY"), floppy));
    QDir().mkpath(floppy + QStringLiteral("/cartella"));

    EXPECT_TRUE(suUnitaRimovibile(floppy));
    EXPECT_TRUE(suUnitaRimovibile(floppy + QStringLiteral("/cartella")));
    EXPECT_FALSE(suUnitaRimovibile(floppy + QStringLiteral("x")));
    EXPECT_FALSE(suUnitaRimovibile(d.path()));
    const std::vector<Unita> u = elencoUnita();
    ASSERT_GE(u.size(), 3u);
    EXPECT_EQ(u[0].radice, QStringLiteral("/"));
    EXPECT_EQ(u[1].radice, QDir::homePath());
    EXPECT_EQ(u.back().radice, floppy);
    EXPECT_TRUE(u.back().rimovibile);

    // A folder counts as content; so does a hidden file.
    EXPECT_FALSE(cartellaVuota(floppy));
    const QString vuota = floppy + QStringLiteral("/cartella");
    EXPECT_TRUE(cartellaVuota(vuota));
    QFile nascosto(vuota + QStringLiteral("/.nascosto"));
    ASSERT_TRUE(nascosto.open(QIODevice::WriteOnly));
    nascosto.close();
    EXPECT_FALSE(cartellaVuota(vuota));

    if (prima.isEmpty())
        qunsetenv("KV770_SETTINGS");
    else
        qputenv("KV770_SETTINGS", prima);
}
