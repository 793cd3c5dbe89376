// A print run to PDF killed after its third job: the run's file takes its
// name only when the run ends, so nothing of it is left, hidden or not; the
// certifications count as printed only with that file, so none is marked;
// the archive passes its integrity check and is as it was.
#include "../archiviostampa.h"
#include "testsupport/fotografia.h"
#include "testsupport/passoapasso.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using namespace kv;
using namespace kv::test;

namespace {

TEST(Uccisione, DopoIlTerzoLavoro)
{
    ArchivioStampa a;
    a.frontespizio(q("001"), CFD1, {{"FR_3", "ALFA SRL"}});
    for (int i = 0; i < 40; ++i) {
        const QString cfp = QStringLiteral("PRCPRC80A01H%1X").arg(i, 3, 10, QLatin1Char('0'));
        a.percettore(q("001"), cfp, {{"PERC_1", "COGNOME"}, {"PERC_11", "D"}});
        a.certificatoDip(q("001"), CFD1, CFD1, cfp, i + 1, {{"LDIP1_1", 1000.0 + i}});
    }
    // Every certification unprinted, all with the same mark.
    ASSERT_EQ(a.db().scalar(q("SELECT COUNT(DISTINCT coalesce(LDIP1_57, '-')) FROM QUADROLDIP1")).toInt(), 1);
    const db::Value segnoIniziale = a.db().scalar(q("SELECT LDIP1_57 FROM QUADROLDIP1"));
    ASSERT_NE(segnoIniziale.toText(), q("S"));
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    CHIUDIARCHIVIO(a.archivio);

    QTemporaryDir cartella;
    // Held as the fourth certification starts (the cover and three
    // certifications are jobs the run has ended), and killed there.
    const QString registro = cartella.filePath(q("registro.txt"));
    FermoAlPasso fermo(q("Modulo in stampa n.4 "));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(q("KV770_REGISTRO"), registro);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_STAMPAPROCESSO), {a.percorso(), cartella.path()});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(fermo.attendi(registro, p)) << QString::fromUtf8(p.readAllStandardOutput()).toStdString();
    ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before it could be killed";
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));

    QFile::remove(registro);
    EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden).join(q(", ")).toStdString();
    auto db = db::Database::open(a.percorso());
    EXPECT_EQ(db->scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    EXPECT_EQ(db->scalar(q("SELECT COUNT(*) FROM QUADROLDIP1 WHERE LDIP1_57 = 'S'")).toInt(), 0);
    EXPECT_EQ(fotografia(*db, tabelleArchivio()), prima);
}

} // namespace
