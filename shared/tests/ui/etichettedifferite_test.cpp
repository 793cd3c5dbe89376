// The progress labels of a long run: texts set at once outside a run, kept
// within 100 ms of the last paint while it goes on, set and painted when
// the paint is due and when the run ends.
#include "shared/ui/etichettedifferite.h"

#include "testsupport/finestradiprova.h"

#include <QElapsedTimer>
#include <QEvent>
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

// Counts the events posted to it once they are served.
class Destinatario : public QObject {
public:
    int ricevuti = 0;

protected:
    void customEvent(QEvent *) override { ++ricevuti; }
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
    // An event waiting to be served: it tells whether the helper served
    // the window's events.
    void inCoda() { QCoreApplication::postEvent(&destinatario, new QEvent(QEvent::User)); }

    std::unique_ptr<QWidget> finestra;
    EtichettaNotata *etichetta = nullptr;
    EtichettaNotata *altra = nullptr;
    EtichetteDifferite e;
    Destinatario destinatario;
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

TEST_F(EtichetteDifferiteTest, RidipingereDipingeLeEtichetteSenzaServireEventi)
{
    e.avvia();
    e.scrivi(etichetta, q("n.1"));
    inCoda();
    e.ridipingi();
    EXPECT_EQ(etichetta->text(), q("n.1"));
    ASSERT_FALSE(etichetta->dipinti.isEmpty()) << "the first paint of the run is due at once";
    EXPECT_EQ(etichetta->dipinti.last(), q("n.1"));
    EXPECT_EQ(destinatario.ricevuti, 0) << "no event served";
    QCoreApplication::sendPostedEvents(&destinatario);
    EXPECT_EQ(destinatario.ricevuti, 1);
}

TEST_F(EtichetteDifferiteTest, RidipingereEntroCentoMillisecondiNonImpostaNeDipinge)
{
    e.avvia();
    e.scrivi(etichetta, q("n.1"));
    e.ridipingi();
    QElapsedTimer t;
    t.start();
    const qsizetype dipinti = etichetta->dipinti.size();
    e.scrivi(etichetta, q("n.2"));
    e.ridipingi();
    e.scrivi(etichetta, q("n.3"));
    e.scrivi(altra, q("altra"));
    e.ridipingi();
    if (t.elapsed() < 80) {
        EXPECT_EQ(etichetta->text(), q("n.1"));
        EXPECT_EQ(altra->text(), QString());
        EXPECT_EQ(etichetta->dipinti.size(), dipinti);
    }
    oltreIntervallo();
    altra->dipinti.clear();
    inCoda();
    e.ridipingi();
    EXPECT_EQ(etichetta->text(), q("n.3"));
    EXPECT_EQ(altra->text(), q("altra"));
    ASSERT_FALSE(etichetta->dipinti.isEmpty());
    EXPECT_EQ(etichetta->dipinti.last(), q("n.3"));
    EXPECT_FALSE(etichetta->dipinti.contains(q("n.2")));
    ASSERT_FALSE(altra->dipinti.isEmpty());
    EXPECT_EQ(altra->dipinti.last(), q("altra"));
    EXPECT_EQ(destinatario.ricevuti, 0);
}

TEST_F(EtichetteDifferiteTest, LaFineRidipingendoImpostaEDipingeSenzaServireEventi)
{
    e.avvia();
    e.scrivi(etichetta, q("n.1"));
    e.ridipingi();
    e.scrivi(etichetta, q("n.50"));
    e.scrivi(altra, q("ultima"));
    altra->dipinti.clear();
    inCoda();
    e.concludiRidipingendo();
    EXPECT_FALSE(e.inCorso());
    EXPECT_EQ(etichetta->text(), q("n.50"));
    EXPECT_EQ(altra->text(), q("ultima"));
    ASSERT_FALSE(etichetta->dipinti.isEmpty());
    EXPECT_EQ(etichetta->dipinti.last(), q("n.50"));
    ASSERT_FALSE(altra->dipinti.isEmpty());
    EXPECT_EQ(altra->dipinti.last(), q("ultima"));
    EXPECT_EQ(destinatario.ricevuti, 0);
    // After the run a text is set at once again.
    e.scrivi(etichetta, q("dopo"));
    EXPECT_EQ(etichetta->text(), q("dopo"));
}

TEST_F(EtichetteDifferiteTest, UnDisegnoFraDueDovutiMostraLUltimoTesto)
{
    e.avvia();
    e.scrivi(etichetta, q("n.1"));
    e.ridipingi();
    e.scrivi(etichetta, q("n.2"));
    // Painted by something else than the helper (a message shown mid-run).
    etichetta->repaint();
    ASSERT_FALSE(etichetta->dipinti.isEmpty());
    EXPECT_EQ(etichetta->dipinti.last(), q("n.2"));
    EXPECT_EQ(etichetta->text(), q("n.2"));
    // Taken: the next text given is kept again, the end sets it.
    e.scrivi(etichetta, q("n.3"));
    e.concludiRidipingendo();
    EXPECT_EQ(etichetta->dipinti.last(), q("n.3"));
}

} // namespace
