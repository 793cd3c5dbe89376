// A store killed halfway: a child process stops inside the transaction once
// the second row is written and is killed there; the archive is found as
// before, for an update and for a new certification.
#include "employee/certificazioni.h"
#include "employee/tests/archiviodipendenti.h"
#include "testsupport/gancio.h"
#include "testsupport/secondoprocesso.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The child: stores on the archive it is given and stops after row 2.
TEST(Figlio, MemorizzaEFermaDopoLaSecondaRiga)
{
    const QByteArray archivio = qgetenv("KV_FIGLIO_ARCHIVIO");
    if (archivio.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    const QString segnale = QString::fromLocal8Bit(qgetenv("KV_FIGLIO_SEGNALE"));
    const std::int64_t seq = qgetenv("KV_FIGLIO_SEQ").toLongLong();
    test::GancioDiProva ferma(GestioneDipendenti::dopoSecondaRiga, [segnale] {
        QFile f(segnale);
        if (f.open(QIODevice::WriteOnly))
            f.write("1");
        f.close();
        for (;;)
            QThread::sleep(1);
    });
    Archivio a;
    a.DBArchivio = db::Database::open(QString::fromLocal8Bit(archivio));
    ScriptedMessages m;
    GestioneDipendenti g(a, m, QString());
    g.APRITAB();
    Certificazione c = GestioneDipendenti::PULISCICAMPI();
    c[1][1] = q("999");
    c[2][1] = q("999");
    c[3][9] = q("999");
    g.MEMORIZZADATI({q("001"), kDch, kDch, kP1, seq}, q("001"), c, true, {});
    FAIL() << "il gancio non ha fermato la memorizzazione";
}

void interrotta(std::int64_t seq)
{
    ArchivioDipendenti a;
    a.ritorno(q("3"));
    a.certificazione(q("001"), kDch, kDch, kP1);
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 5"));
    a.db().execute(q("UPDATE QUADROLDIP2 SET LDIP2_1 = 6"));
    const QString segnale = a.cartella() + q("/fermo");
    {
        SecondoProcesso figlio(q("Figlio.MemorizzaEFermaDopoLaSecondaRiga"),
                               {q("KV_FIGLIO_ARCHIVIO=") + a.percorso(), q("KV_FIGLIO_SEGNALE=") + segnale,
                                q("KV_FIGLIO_SEQ=%1").arg(seq)});
        ASSERT_TRUE(figlio.avviato());
        ASSERT_TRUE(attendiChe([&] { return QFile::exists(segnale); }, 120));
    } // killed here, in the middle of its transaction
    ArchivioDiProva dopo(a.percorso());
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(dopo.conta(QLatin1String(t)), 1) << t;
    EXPECT_DOUBLE_EQ(dopo.campo(q("QUADROLDIP1"), q("LDIP1_1"), q("1")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(dopo.campo(q("QUADROLDIP2"), q("LDIP2_1"), q("1")).toDouble(), 6.0);
    EXPECT_EQ(dopo.campo(q("FRONTESPIZIO"), q("FR_43"), q("1")).toText(), q("3"));
}

} // namespace

TEST(Atomicita, AggiornamentoInterrottoNonLasciaNulla)
{
    interrotta(1);
}

TEST(Atomicita, InserimentoInterrottoNonLasciaNulla)
{
    interrotta(0);
}
