// The progress labels of a long run: texts set at once outside a run, kept
// within 100 ms of the last paint while it goes on, set and painted when
// the paint is due and when the run ends.
#include "shared/ui/etichettedifferite.h"

#include "testsupport/finestradiprova.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace kv;
using test::q;

namespace {

// A label that notes the text each of its paints showed.
class EtichettaNotata : public QLabel {
public:
    using QLabel::QLabel;
    QStringList dipinti;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        dipinti << text();
        QLabel::paintEvent(e);
    }
};

class EtichetteDifferiteTest : public ::testing::Test {
protected:
    EtichetteDifferiteTest()
    {
        test::assicuraApplicazione();
        finestra = std::make_unique<QWidget>();
        finestra->resize(400, 100);
        etichetta = new EtichettaNotata(finestra.get());
        etichetta->setGeometry(10, 10, 300, 20);
        altra = new EtichettaNotata(finestra.get());
        altra->setGeometry(10, 40, 300, 20);
        finestra->show();
        QCoreApplication::processEvents();
        etichetta->dipinti.clear();
    }
    // Past the interval between two paints.
    static void oltreIntervallo() { QThread::msleep(130); }

    std::unique_ptr<QWidget> finestra;
    EtichettaNotata *etichetta = nullptr;
    EtichettaNotata *altra = nullptr;
    EtichetteDifferite e;
};

TEST_F(EtichetteDifferiteTest, FuoriDaUnaCorsaIlTestoEImpostatoSubito)
{
    e.scrivi(etichetta, q("Modulo in stampa n.1 di 3"));
    EXPECT_EQ(etichetta->text(), q("Modulo in stampa n.1 di 3"));
}

TEST_F(EtichetteDifferiteTest, IlPrimoAggiornamentoDellaCorsaDipingeSubito)
{
    e.avvia();
    e.scrivi(etichetta, q("Modulo in stampa n.1 di 3"));
    EXPECT_EQ(etichetta->text(), QString()) << "set before the paint";
    e.aggiorna();
    EXPECT_EQ(etichetta->text(), q("Modulo in stampa n.1 di 3"));
    ASSERT_FALSE(etichetta->dipinti.isEmpty());
    EXPECT_EQ(etichetta->dipinti.last(), q("Modulo in stampa n.1 di 3"));
}

TEST_F(EtichetteDifferiteTest, ITestiEntroCentoMillisecondiAttendonoIlDisegnoDovuto)
{
    e.avvia();
    e.scrivi(etichetta, q("n.1"));
    e.aggiorna();
    QElapsedTimer t;
    t.start();
    e.scrivi(etichetta, q("n.2"));
    e.aggiorna();
    e.scrivi(etichetta, q("n.3"));
    e.scrivi(altra, q("altra"));
    e.aggiorna();
    // Only meaningful when the calls above took well under the interval.
    if (t.elapsed() < 80) {
        EXPECT_EQ(etichetta->text(), q("n.1"));
        EXPECT_EQ(altra->text(), QString());
    }
    oltreIntervallo();
    e.aggiorna();
    // The latest text of each label, painted.
    EXPECT_EQ(etichetta->text(), q("n.3"));
    EXPECT_EQ(altra->text(), q("altra"));
    ASSERT_FALSE(etichetta->dipinti.isEmpty());
    EXPECT_EQ(etichetta->dipinti.last(), q("n.3"));
    EXPECT_FALSE(etichetta->dipinti.contains(q("n.2"))) << "a text given and replaced between two paints";
}

TEST_F(EtichetteDifferiteTest, LaFineDellaCorsaImpostaEDipingeGliUltimiTesti)
{
    e.avvia();
    e.scrivi(etichetta, q("n.1"));
    e.aggiorna();
    e.scrivi(etichetta, q("n.50"));
    e.scrivi(altra, q("ultima"));
    e.concludi();
    EXPECT_FALSE(e.inCorso());
    EXPECT_EQ(etichetta->text(), q("n.50"));
    EXPECT_EQ(altra->text(), q("ultima"));
    ASSERT_FALSE(etichetta->dipinti.isEmpty());
    EXPECT_EQ(etichetta->dipinti.last(), q("n.50"));
    ASSERT_FALSE(altra->dipinti.isEmpty());
    EXPECT_EQ(altra->dipinti.last(), q("ultima"));
    // After the run a text is set at once again, and a new run starts by
    // painting at once.
    e.scrivi(etichetta, QString());
    EXPECT_EQ(etichetta->text(), QString());
    e.avvia();
    e.scrivi(etichetta, q("seconda"));
    e.aggiorna();
    EXPECT_EQ(etichetta->text(), q("seconda"));
}

TEST_F(EtichetteDifferiteTest, UnaEtichettaDistruttaInAttesaNonEToccata)
{
    e.avvia();
    e.aggiorna();
    e.scrivi(altra, q("in attesa"));
    e.scrivi(etichetta, q("n.2"));
    delete altra;
    altra = nullptr;
    e.concludi();
    EXPECT_EQ(etichetta->text(), q("n.2"));
}

} // namespace
