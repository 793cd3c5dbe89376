// A store of section SX killed in the middle (held by the test hook after
// row 015) leaves the archive as it was.
#include "archivioquadrosx.h"
#include "testsupport/fotografia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

QStringList fotografia(db::Database &db)
{
    // Both tables are compared because a store writes the section rows and also FR_46 on the cover
    // page.
    return test::fotografia(db, {q("QUADROSX"), q("FRONTESPIZIO")});
}

TEST(AtomicitaSX, MemorizzazioneInterrottaNonLasciaNulla)
{
    auto a = std::make_unique<ArchivioQuadroSX>();
    {
        db::Transaction tr(a->db());
        a->frontespizio(q("001"), q("RSSMRA70A01H501S"), {{"FR_46", q("0")}});
        for (int n = 1; n <= 31; ++n) {
            a->aggiungi(q("QUADROSX"), {{"CODAZI", q("001")},
                                        {"CFD", q("RSSMRA70A01H501S")},
                                        {"SEQ", QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))}});
            // The byte array behind constData() is a temporary that lives until the whole call
            // ends, so the pointer stays valid inside impostaSX.
            for (int k = 1; k <= 10; ++k)
                a->impostaSX(q("001"), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')).toLatin1().constData(), k,
                             q("0"));
        }
        tr.commit();
    }
    const QStringList prima = fotografia(a->db());
    const QString percorso = a->percorso();
    CHIUDIARCHIVIO(a->archivio);

    const QString segnale = a->cartella() + QStringLiteral("/segnale");
    QProcess figlio;
    figlio.start(QStringLiteral(KV_MEMORIZZA), {percorso, segnale});
    ASSERT_TRUE(figlio.waitForStarted(60000));
    QElapsedTimer attesa;
    attesa.start();
    // The wait ends on the marker, on the child's exit or after 120 seconds; the assertion below
    // tells the first from the other two.
    while (!QFile::exists(segnale) && figlio.state() == QProcess::Running && attesa.elapsed() < 120000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(segnale)) << "the store never reached its hook: "
                                        << QString::fromLocal8Bit(figlio.readAllStandardError());
    // The child sleeps forever in its hook, so it has to be killed, and it must be gone before the
    // archive is reopened.
    figlio.kill();
    ASSERT_TRUE(figlio.waitForFinished(60000));

    a->archivio.DBArchivio = db::Database::open(percorso);
    // The rows held "0" while the child was storing amounts such as 500,00 and 1,00, so a
    // half-written store would show here.
    EXPECT_EQ(fotografia(a->db()), prima);
}

} // namespace
