// A cascade killed in the middle leaves the archive as it was: the child
// process is held by the test hook once the cascade has written its first
// table, then killed; the archive opened again shows no change.
#include "archiviopercettori.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kCfd = q("RSSMRA70A01H501S");
const QString kMorto = q("RSSMRA40A01H501K");
const QString kErede = q("BNCLGU60B02F205D");

// Every row of the tables a cascade touches, as one text.
QString fotografia(db::Database &db)
{
    QString t;
    for (const char *tabella : {"PERCETTORI", "PERCPARCELLE", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4",
                                "QUADROLAUT", "FRONTESPIZIO"}) {
        auto qr = db.openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(tabella)));
        for (qr->moveFirst(); !qr->eof(); qr->moveNext()) {
            for (int c = 0; c < qr->columnCount(); ++c)
                t += qr->field(c).toText() + QLatin1Char('|');
            t += QLatin1Char('\n');
        }
    }
    return t;
}

class Atomicita : public ::testing::TestWithParam<const char *> {};

TEST_P(Atomicita, CascataInterrottaNonLasciaNulla)
{
    QString prima;
    QString percorso;
    auto a = std::make_unique<ArchivioPercettori>();
    a->frontespizio(q("001"), kCfd, {{"FR_43", q("2")}, {"FR_44", q("1")}});
    a->percettore(q("001"), kMorto, q("X"), q("ROSSI"), q("MARIO"));
    a->percettore(q("001"), kErede, q("E"), q("BIANCHI"), q("ANNA"), kMorto);
    a->certificazione(q("001"), kCfd, kCfd, kMorto);
    a->certificazione(q("001"), kCfd, kCfd, kErede, kMorto);
    a->aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", kErede}, {"APARC_1", q("BIANCHI")}});
    a->parcella(q("001"), kCfd, kCfd, kErede);
    prima = fotografia(a->db());
    percorso = a->percorso();
    CHIUDIARCHIVIO(a->archivio);

    const QString segnale = a->cartella() + QStringLiteral("/segnale");
    QProcess figlio;
    figlio.start(QStringLiteral(KV_CASCATA), {percorso, segnale, QString::fromLatin1(GetParam())});
    ASSERT_TRUE(figlio.waitForStarted(60000));
    QElapsedTimer attesa;
    attesa.start();
    while (!QFile::exists(segnale) && figlio.state() == QProcess::Running && attesa.elapsed() < 120000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(segnale)) << "the cascade never reached its hook: "
                                        << QString::fromLocal8Bit(figlio.readAllStandardError());
    figlio.kill();
    ASSERT_TRUE(figlio.waitForFinished(60000));

    a->archivio.DBArchivio = db::Database::open(percorso);
    EXPECT_EQ(fotografia(a->db()), prima);
}

INSTANTIATE_TEST_SUITE_P(Cascate, Atomicita,
                         ::testing::Values("cambia", "cancella", "parcella-cambia", "parcella-cancella"));

} // namespace
