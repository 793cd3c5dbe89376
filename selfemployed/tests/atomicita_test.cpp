// A store killed between the certification row and FR_44 leaves the
// archive as it was.
#include "archiviolavoroautonomo.h"
#include "testsupport/fotografia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

TEST(AtomicitaLavoroAutonomo, MemorizzazioneInterrottaNonLasciaNulla)
{
    auto a = std::make_unique<ArchivioLavoroAutonomo>();
    // A counter already at 3 makes a lost or moved FR_44 show in the comparison.
    a->db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = '3'"));
    const QStringList prima = fotografia(a->db(), tabelleArchivio());
    const QString percorso = a->percorso();
    // The snapshot needs the open archive, so it comes first; the child then works without this
    // connection beside it.
    CHIUDIARCHIVIO(a->archivio);

    const QString segnale = a->cartella() + QStringLiteral("/segnale");
    QProcess figlio;
    figlio.start(QStringLiteral(KV_MEMORIZZA), {percorso, segnale});
    ASSERT_TRUE(figlio.waitForStarted(60000));
    QElapsedTimer attesa;
    attesa.start();
    // Ends on the signal, on the child's exit or after two minutes; the assertion below tells the
    // first from the others.
    while (!QFile::exists(segnale) && figlio.state() == QProcess::Running && attesa.elapsed() < 120000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(segnale)) << "the store never reached its hook: "
                                        << QString::fromLocal8Bit(figlio.readAllStandardError());
    // A kill leaves the child no chance to roll back, so the reopened archive must drop the
    // unfinished transaction by itself.
    figlio.kill();
    ASSERT_TRUE(figlio.waitForFinished(60000));

    a->archivio.DBArchivio = db::Database::open(percorso);
    EXPECT_EQ(fotografia(a->db(), tabelleArchivio()), prima);
}
