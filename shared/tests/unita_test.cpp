// The drive list: the FLOPPY folder plays a removable disk, and a disk is
// empty only when it holds no entry at all.
#include "shared/unita.h"

#include "platform/settings.h"
#include "shared/percorsi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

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

namespace {

// A mount table as /proc/self/mountinfo holds it.
QString tabella(const QStringList &punti)
{
    QString t;
    int id = 20;
    for (const QString &p : punti) {
        t += QStringLiteral("%1 1 8:%2 / %3 rw,relatime shared:1 - ext4 /dev/sd%2 rw\n").arg(id).arg(id + 1).arg(p);
        ++id;
    }
    return t;
}

// The drive list's sources replaced for one test, and put back.
struct FontiDiProva {
    FontiUnita prima = fontiUnita();
    ~FontiDiProva() { fontiUnita() = prima; }
};

} // namespace

TEST(Unita, IPuntiDiMontaggioDallaTabella)
{
    const QString t = QStringLiteral("36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
                                     "37 36 8:1 / /media/mario/CHIAVE\\040USB rw - vfat /dev/sdb1 rw\n"
                                     "riga rovinata\n"
                                     "38 36 0:5 / /run/media/anna/tab\\011x rw - vfat /dev/sdc1 rw\n");
    EXPECT_EQ(puntiDiMontaggio(t), (std::vector<QString>{QStringLiteral("/mnt/parent"), QStringLiteral("/media/mario/CHIAVE USB"),
                                                        QStringLiteral("/run/media/anna/tab\tx")}));
}

// The table read from its file: a stick that answers is listed, one that
// is not ready is not.
TEST(Unita, LaTabellaDalSuoFile)
{
    FontiDiProva ripristino;
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("mountinfo")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tabella({QStringLiteral("/"), QStringLiteral("/media/mario/VIVA"), QStringLiteral("/media/mario/ASSENTE")})
                .toUtf8());
    f.close();
    fontiUnita().fileMontaggi = f.fileName();
    fontiUnita().volumePronto = [](const QString &radice) { return radice == QStringLiteral("/media/mario/VIVA"); };
    const std::vector<Unita> u = elencoUnita();
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[2].radice, QStringLiteral("/media/mario/VIVA"));
    EXPECT_TRUE(u[2].rimovibile);
}

// A volume that does not answer (a dead network share, a stopped FUSE
// daemon) never holds the list: only the removable candidates are asked,
// each within the time limit; the one that does not answer is left out.
TEST(Unita, UnVolumeCheNonRispondeNonFermaLElenco)
{
    FontiDiProva ripristino;
    struct Stato {
        std::mutex m;
        std::condition_variable cv;
        bool libera = false;
        QStringList chiesti;
    };
    auto stato = std::make_shared<Stato>();
    const QString viva = QStringLiteral("/media/mario/VIVA");
    const QString morta = QStringLiteral("/media/mario/MORTA");
    const QString morta2 = QStringLiteral("/run/media/anna/MORTA 2");
    fontiUnita().tabellaMontaggi = [&] {
        return tabella({QStringLiteral("/"), QStringLiteral("/home"), QStringLiteral("/mnt/rete"), viva, morta,
                        QStringLiteral("/run/media/anna/MORTA\\0402"), QStringLiteral("/media/mario/SPENTA")});
    };
    fontiUnita().attesaMs = 1000;
    fontiUnita().volumePronto = [stato, viva, morta, morta2](const QString &radice) {
        {
            std::lock_guard<std::mutex> l(stato->m);
            stato->chiesti << radice;
        }
        if (radice == morta || radice == morta2) {
            // Blocks until the test ends, as a dead mount's statfs does.
            std::unique_lock<std::mutex> l(stato->m);
            stato->cv.wait(l, [&] { return stato->libera; });
            return true;
        }
        return radice == viva; // SPENTA: mounted, not ready
    };
    QElapsedTimer t;
    t.start();
    const std::vector<Unita> u = elencoUnita();
    const qint64 ms = t.elapsed();
    EXPECT_LT(ms, 2500) << "the list waited on a dead volume";
    std::vector<QString> radici;
    for (const Unita &x : u)
        radici.push_back(x.radice);
    EXPECT_EQ(radici, (std::vector<QString>{QStringLiteral("/"), QDir::homePath(), viva}));
    {
        std::lock_guard<std::mutex> l(stato->m);
        QStringList chiesti = stato->chiesti;
        chiesti.sort();
        // Fixed disks and the share outside the removable places were never asked.
        EXPECT_EQ(chiesti, (QStringList{morta, QStringLiteral("/media/mario/SPENTA"), viva, morta2}));
        stato->chiesti.clear();
    }

    // The volume a path lies on: only that one is asked.
    t.restart();
    EXPECT_EQ(unitaDi(viva + QStringLiteral("/invio")).radice, viva);
    EXPECT_TRUE(suUnitaRimovibile(viva));
    EXPECT_FALSE(suUnitaRimovibile(morta + QStringLiteral("/invio")));
    EXPECT_FALSE(suUnitaRimovibile(QStringLiteral("/mnt/rete/invio")));
    EXPECT_FALSE(suUnitaRimovibile(QStringLiteral("/media/mario/VIVAX")));
    EXPECT_LT(t.elapsed(), 2500);
    {
        std::lock_guard<std::mutex> l(stato->m);
        EXPECT_EQ(stato->chiesti, (QStringList{viva, viva, morta})) << stato->chiesti.join(", ").toStdString();
        stato->libera = true;
    }
    stato->cv.notify_all();
}
