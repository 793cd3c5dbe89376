// The unattended actions inside one process: how a file's lines are read,
// the order of the log when an action opens a modal window, and a failed
// action stopping the run.
#include "shared/ui/azioni.h"

#include "platform/messages.h"
#include "testsupport/finestradiprova.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

// Drives scripts of unattended actions and judges them by the parsed list, the log file and the
// state of the widgets. The first test checks leggiAzioni alone; the others share the fixture
// Azioni, which builds a window and sends the log to a file in its own temporary directory. There
// esegui hands the parsed script to an EsecutoreAzioni and pumps the event loop until the run
// ends, and registro then reads the log back line by line. Scripts name widgets by their object
// names, so those set in the fixture must match the ones in the scripts.
TEST(LetturaAzioni, RigheCampiECommenti)
{
    const auto azioni = leggiAzioni(q("# a comment\r\n"
                                      "\n"
                                      "scrivi|Text1_3|a|b\r\n"
                                      "  # indented comment\n"
                                      "clic|cmdmemorizza\n"
                                      "attendi|MSG|titolo|testo\n"
                                      "doppioclicindice|List1|2\n"
                                      "chiudi"));
    ASSERT_EQ(azioni.size(), 5u);
    // How many arguments a line splits into depends on its verb: scrivi cuts after the control
    // name, so "a|b" stays one text, while attendi keeps "MSG|titolo|testo" whole. The number
    // counts actions, not lines: scrivi stands on the third line and is number 1.
    struct Atteso {
        int numero;
        const char *verbo;
        QStringList argomenti;
    } attesi[] = {
        {1, "scrivi", {q("Text1_3"), q("a|b")}},
        {2, "clic", {q("cmdmemorizza")}},
        {3, "attendi", {q("MSG|titolo|testo")}},
        {4, "doppioclicindice", {q("List1"), q("2")}},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(azioni[i].numero, attesi[i].numero);
        EXPECT_EQ(azioni[i].verbo, q(attesi[i].verbo));
        EXPECT_EQ(azioni[i].argomenti, attesi[i].argomenti) << azioni[i].riga;
    }
    EXPECT_EQ(azioni[0].riga, q("scrivi|Text1_3|a|b")) << "the line end is not part of it";
    EXPECT_EQ(azioni[4].verbo, q("chiudi"));
    // A verb with no bar after it gives an empty list, not a list holding one empty string.
    EXPECT_EQ(azioni[4].argomenti, QStringList());
}

// A window with a box, a button that opens a modal dialog and writes what
// was typed there into a label, and a disabled button.
class Azioni : public ::testing::Test {
protected:
    // The comma operator makes sure the application exists before the window is built, since Qt
    // allows no widget without one.
    Azioni() : p_finestra((test::assicuraApplicazione(), std::make_unique<QMainWindow>()))
    {
        qputenv("KV770_REGISTRO", dir.filePath(QStringLiteral("registro.txt")).toUtf8());
        finestra.setObjectName(QStringLiteral("finestra"));
        auto *centro = new QWidget(&finestra);
        box = new QLineEdit(centro);
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(10, 10, 100, 20);
        auto *apri = new QPushButton(QStringLiteral("Apri"), centro);
        apri->setObjectName(QStringLiteral("apri"));
        apri->setGeometry(10, 40, 100, 24);
        esito = new QLabel(centro);
        esito->setObjectName(QStringLiteral("esito"));
        esito->setGeometry(10, 70, 100, 20);
        auto *spento = new QPushButton(QStringLiteral("Spento"), centro);
        spento->setObjectName(QStringLiteral("spento"));
        spento->setGeometry(10, 100, 100, 24);
        spento->setEnabled(false);
        finestra.setCentralWidget(centro);
        QObject::connect(apri, &QPushButton::clicked, [this] {
            QDialog d(&finestra);
            auto *nome = new QLineEdit(&d);
            nome->setObjectName(QStringLiteral("nome"));
            nome->setGeometry(10, 10, 100, 20);
            auto *ok = new QPushButton(QStringLiteral("OK"), &d);
            ok->setObjectName(QStringLiteral("ok"));
            ok->setGeometry(10, 40, 80, 24);
            QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
            d.resize(200, 100);
            // exec() runs its own event loop inside the click, so the click on "apri" returns only
            // once the dialog is closed. The actions that fill in and accept the dialog must
            // therefore run from that inner loop.
            if (d.exec() == QDialog::Accepted)
                esito->setText(nome->text());
        });
        finestra.resize(300, 200);
        finestra.show();
        finestra.activateWindow();
        QCoreApplication::processEvents();
    }
    // The environment belongs to the whole process, so the path is withdrawn before the temporary
    // directory goes away with the members.
    ~Azioni() override { qunsetenv("KV770_REGISTRO"); }

    // Runs the actions until the run ends, as the frame does.
    void esegui(const QString &testo)
    {
        EsecutoreAzioni e(leggiAzioni(testo), [this] { ++interruzioni; });
        e.avvia();
        QElapsedTimer t;
        t.start();
        // The time limit turns a run that never ends into a failed expectation.
        while (!e.finito() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(e.finito());
    }
    QStringList registro() const
    {
        QFile f(dir.filePath(QStringLiteral("registro.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The newline closing the last line would otherwise add an empty entry to the list.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    std::unique_ptr<QMainWindow> p_finestra;
    // Bound to *p_finestra, so it must stay declared after it: members are initialised in
    // declaration order.
    QMainWindow &finestra = *p_finestra;
    QLineEdit *box;
    QLabel *esito;
    int interruzioni = 0;
};

TEST_F(Azioni, UnaFinestraModaleRiceveLeAzioniSeguenti)
{
    esegui(q("scrivi|box|uno\n"
             "clic|apri\n"
             "scrivi|nome|due|tre\n"
             "clic|ok\n"
             "leggi|esito\n"));
    // Action 2 is logged after 3 and 4 because its click returns only when the dialog has closed.
    // Clicking "ok" merely asks the inner loop to end, so 4 is written first.
    EXPECT_EQ(registro(), (QStringList{
                              q("AZIONE|1|scrivi|box|uno|OK|uno"),
                              q("AZIONE|3|scrivi|nome|due|tre|OK|due|tre"),
                              q("AZIONE|4|clic|ok|OK"),
                              q("AZIONE|2|clic|apri|OK"),
                              q("AZIONE|5|leggi|esito|OK|due|tre"),
                              q("AZIONI|FINE|5"),
                          }));
    EXPECT_EQ(interruzioni, 0);
    EXPECT_EQ(box->text(), q("uno"));
}

// A printable key carries its character as a keyboard gives it, so keys
// typed over a selection replace it; a key pressed on a frame goes to the
// control inside it that has the focus.
TEST_F(Azioni, UnTastoStampabileScriveIlSuoCarattere)
{
    box->parentWidget()->setObjectName(QStringLiteral("centro"));
    box->setText(q("2002"));
    // Home and two Shift+Right select "20"; 1 and 9 turn "2002" into "1902"; then 5, a and B are
    // added at the end. Ctrl+C must type nothing.
    esegui(q("fuoco|box\n"
             "tasto|box|Home\n"
             "tasto|box|Shift+Right\n"
             "tasto|box|Shift+Right\n"
             "tasto|box|1\n"
             "tasto|box|9\n"
             "tasto|box|End\n"
             "tasto|centro|5\n"
             "tasto|box|a\n"
             "tasto|box|Shift+B\n"
             "tasto|box|Ctrl+C\n"
             "leggi|box\n"));
    // value() gives an empty string when the run stopped early, so the test fails with the whole
    // log printed instead of reading past the list.
    EXPECT_EQ(registro().value(11), q("AZIONE|12|leggi|box|OK|19025aB")) << registro().join(q("\n")).toStdString();
    EXPECT_EQ(box->text(), q("19025aB"));
}

// In each case the failing action comes first and a valid write to "box" follows; a log of just
// two lines and a box without "dopo" show that the second action never ran.
TEST_F(Azioni, UnAzioneFallitaFermaLaCorsa)
{
    struct Caso {
        const char *azione;
        const char *motivo;
    } casi[] = {
        {"clic|spento", "controllo disattivato"},
        {"clic|nessuno", "controllo sconosciuto"},
        {"salta|box", "azione sconosciuta"},
        {"scrivi|apri|x", "non e' una casella di testo"},
        {"spunta|apri", "non e' una casella di spunta"},
        {"scegli|box|x", "non e' un elenco"},
        {"tasto|box|Nonesiste", "tasto sconosciuto"},
        {"clic", "argomenti errati"},
    };
    for (const Caso &c : casi) {
        // The cases share one log path and runs append to it, so the lines of the case before must
        // go first.
        QFile::remove(dir.filePath(QStringLiteral("registro.txt")));
        interruzioni = 0;
        esegui(q(c.azione) + q("\nscrivi|box|dopo\n"));
        EXPECT_EQ(registro(), (QStringList{q("AZIONE|1|") + q(c.azione) + q("|ERRORE|") + q(c.motivo),
                                           q("AZIONI|ERRORE|1")}));
        EXPECT_EQ(interruzioni, 1) << c.azione;
        EXPECT_NE(box->text(), q("dopo")) << c.azione;
    }
}

TEST_F(Azioni, AttendeUnaRigaDelRegistroScrittaDopo)
{
    // A line already there before the run is not waited for.
    logEvent(q("EVENTO|prima"));
    // The timer can fire only once esegui pumps events, by which time the wait has begun.
    QTimer::singleShot(200, [] { logEvent(q("EVENTO|dopo")); });
    // The argument is "EVENTO|" with its bar, hence the double bar in the logged line. Had the
    // earlier "EVENTO|prima" satisfied the wait, the OK of action 1 would come before
    // "EVENTO|dopo".
    esegui(q("attendi|EVENTO|\nleggi|box\n"));
    const QStringList r = registro();
    // Two events, two actions and the closing line; the check stops the test before the indexing
    // below.
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[1], q("EVENTO|dopo"));
    EXPECT_EQ(r[2], q("AZIONE|1|attendi|EVENTO||OK"));
    EXPECT_EQ(r[3], q("AZIONE|2|leggi|box|OK|"));
}

} // namespace
