// A print run killed after its third job: the archive passes its integrity
// check, every printed mark belongs to a certification whose PDF exists,
// nothing else changed, and no PDF of the killed job is left.
#include "../archiviostampa.h"
#include "testsupport/fotografia.h"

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
    QProcess p;
    p.start(QStringLiteral(KV_STAMPAPROCESSO), {a.percorso(), cartella.path()});
    ASSERT_TRUE(p.waitForStarted(30000));
    QElapsedTimer t;
    t.start();
    // Killed once the third job's file is there (cover, then two certifications).
    while (QDir(cartella.path()).entryList({q("*.pdf")}, QDir::Files).size() < 3 && t.elapsed() < 120000
           && p.state() == QProcess::Running)
        QThread::msleep(5);
    ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before it could be killed";
    p.kill();
    ASSERT_TRUE(p.waitForFinished(30000));

    auto db = db::Database::open(a.percorso());
    EXPECT_EQ(db->scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    const QStringList pdf = QDir(cartella.path()).entryList({q("*.pdf")}, QDir::Files, QDir::Name);
    // The cover is the first job; each later file holds one certification,
    // in staging order (payees by fiscal code).
    const std::int64_t segnati = db->scalar(q("SELECT COUNT(*) FROM QUADROLDIP1 WHERE LDIP1_57 = 'S'")).toInt();
    EXPECT_GE(pdf.size(), 3);
    // A kill between a job's end and its marks leaves that one unmarked.
    EXPECT_LE(segnati, pdf.size() - 1);
    EXPECT_GE(segnati, pdf.size() - 2);
    auto qy = db->openQuery(q("SELECT CFP, LDIP1_57 FROM QUADROLDIP1 ORDER BY CFP"));
    int n = 0;
    for (; !qy->eof(); qy->moveNext(), ++n)
        EXPECT_EQ(qy->text(q("LDIP1_57")) == q("S"), n < segnati) << qy->text(q("CFP"));
    // Every mark stands for a certification printed in a file of the run.
    if (!QStandardPaths::findExecutable(q("pdftotext")).isEmpty()) {
        QString stampato;
        for (const QString &f : pdf) {
            QProcess lettore;
            lettore.start(q("pdftotext"), {QDir(cartella.path()).filePath(f), q("-")});
            ASSERT_TRUE(lettore.waitForFinished(30000)) << f.toStdString();
            stampato += QString::fromUtf8(lettore.readAllStandardOutput());
        }
        auto s = db->openQuery(q("SELECT CFP FROM QUADROLDIP1 WHERE LDIP1_57 = 'S'"));
        for (; !s->eof(); s->moveNext())
            EXPECT_TRUE(stampato.contains(trimBlanks(s->text(q("CFP"))))) << s->text(q("CFP")).toStdString();
    }
    // Nothing else changed: with its marks taken back, the archive is as it was.
    db->close();
    QTemporaryDir copia;
    const QString percorsoCopia = copia.filePath(q("copia.mdb"));
    ASSERT_TRUE(QFile::copy(a.percorso(), percorsoCopia));
    {
        auto c = db::Database::open(percorsoCopia);
        c->execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = ? WHERE LDIP1_57 = 'S'"), {segnoIniziale});
        EXPECT_EQ(fotografia(*c, tabelleArchivio()), prima);
    }
    // Nothing of the killed job: no other file, hidden or not.
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), pdf);
    // Every PDF is a whole file: pdf readers find its end.
    for (const QString &f : pdf) {
        QFile file(QDir(cartella.path()).filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().trimmed().endsWith("%%EOF")) << f;
    }
}

} // namespace
