// Every window and page of every program at 808×608 in the suite's fonts,
// as a user walks them over one whole return: no control cuts its text and
// no two controls lie on each other unless the window stacks them on
// purpose (the list below). Run under a real X display (Xvfb) with the
// suite's fonts installed, as tools/layout.sh does; the walks of the
// programs are in the other files of this folder.
#include "layout/giro.h"

#include "menu/ui/compattawindow.h"
#include "platform/ui/screen.h"
#include "shared/ui/disposizione.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include <iostream>

namespace kv::test {

// Supplies what the walks share through giro.h: in each state esamina() hands the two lists kept
// here to difettiDisposizione(), reports the faults and calls fotografa(). An environment
// registered with GoogleTest prepares the application and prints the fonts before the first test.
// The tests then pin those fonts, check the compaction window directly, since it is not walked
// through Giro, and try the check itself on a hand-built frame whose faults are known.
const std::vector<CoppiaImpilata> &coppieImpilate()
{
    // A last field of true excuses only borders that meet. A page with top 900 and height 5800
    // ends at 6700 twips, 50 past the bar's top at 6650, or about 3 pixels at 15 twips a pixel; a
    // control inside one frame lying under the other is still a fault.
    static const std::vector<CoppiaImpilata> coppie = {
        {"*", "framecodif", "*", "the code pick list floats over the boxes and frames of the window"},
        {"KVCOVERS", "FrmInserimento", "List1", "the insertion frame lies over the right part of the selection screen"},
        {"KVCOVERS", "FrmInserimento", "QGroupBox \"Tipo ordinamento per\"", "the insertion frame lies over the right part of the selection screen"},
        {"KVCOVERS", "FrmInserimento", "Cmdcancella", "the insertion frame lies over the right part of the selection screen"},
        {"KVCOVERS", "FrmInserimento", "CmdCambia", "the insertion frame lies over the right part of the selection screen"},
        {"KVAGENTS", "FrmInserimento", "List1", "the insertion frame lies over the right part of the selection screen"},
        {"KVAGENTS", "FrmInserimento", "QGroupBox \"Tipo ordinamento per\"", "the insertion frame lies over the right part of the selection screen"},
        {"KVAGENTS", "FrmInserimento", "Cmdcancella", "the insertion frame lies over the right part of the selection screen"},
        {"KVAGENTS", "FrmInserimento", "CmdCambia", "the insertion frame lies over the right part of the selection screen"},
        {"KVPAYEES", "Frminserimento", "FrameNote", "the insertion frame lies over the right part of the payee list screen"},
        {"KVFEEPAY", "FrmInserimento", "FrameNote", "the insertion frame lies over the right part of the selection screen"},
        {"KVFEEPAY", "FrmInserimento", "List1", "the insertion frame lies over the right part of the selection screen"},
        {"KVCOVERS", "Frmbottoni", "Frmmoduli_*", "the pages (top 900, 5800 twips high) reach into the button bar (top 6650)", true},
        {"KVPORTA", "QFrame", "QFrame", "the compaction window's line divides its drawn box"},
        {"KVAGENTS", "Frmbottoni", "Frmmoduli_*", "the page (top 900, 5800 twips high) reaches into the button bar (top 6650)", true},
        {"KVPAYEES", "Frmtestata", "Frmmoduli_*", "the header (1005 twips high) reaches over the top of the page (top 900)", true},
        {"KVPAYEES", "Frmbottoni", "Frmmoduli_*", "the page (top 900, 5800 twips high) reaches into the button bar (top 6650)", true},
        {"KVFEEPAY", "Frmbottoni", "Frmmoduli*", "the page (top 900, 5800 twips high) reaches into the button bar (top 6650)", true},
        {"KVPAYEES", "Frmtestata", "FrmSelezione_*", "the header (1005 twips high) reaches over the top of the selection frames (top 900)", true},
        {"KVEMPLOY", "Frmtestata", "FrmSelezione_*", "the header reaches over the top of the selection frames, as the form places them", true},
        {"KVSELFEM", "Frmtestata", "FrmSelezione_*", "the header reaches over the top of the selection frames, as the form places them", true},
    };
    return coppie;
}

// The walks pass this list through esamina(); the direct calls to the check in this file leave it
// out and get the empty default.
const std::vector<CaselleStrette> &caselleStrette()
{
    static const std::vector<CaselleStrette> strette = {
        {"KVCOVERS",
         {"Text1_1",  "Text1_2",  "Text1_8",  "Text1_9",  "Text1_10", "Text1_11", "Text1_13", "Text1_15",
          "Text1_17", "Text1_19", "Text1_55", "Text1_30", "Text1_32", "Text1_33", "Text1_35", "Text1_36",
          "Text1_38", "Text1_41", "Text1_42", "Text1_43", "Text1_44", "Text1_57", "Text1_58", "Text1_59",
          "Text1_60", "Text1_64", "Text1_65", "Text1_68", "Text1_47", "Text1_51", "Text1_52", "TextDENOM"},
         "the three pages and the insertion frame place their boxes at the form's widths, in rows that have "
         "no room for the longest values; the boxes scroll their text"},
    };
    return strette;
}

void fotografa(QWidget *w, const QString &nome)
{
    const QString cartella = qEnvironmentVariable("KV770_SCHERMATE");
    if (cartella.isEmpty())
        return;
    QDir().mkpath(cartella);
    QString file = nome;
    // State names may hold spaces: "KVEMPLOY-02-elenco percettori" is saved as
    // KVEMPLOY-02-elenco_percettori.png. The state number keeps names of one walk apart even where
    // the replacement makes their texts equal.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    w->grab().save(QDir(cartella).filePath(file + QStringLiteral(".png")));
    int n = 0;
    // The window's picture shows only the visible part of a scrolled page, so a page taller than
    // its viewport is also grabbed whole. The number counts just the areas that qualify, from 1.
    for (QScrollArea *s : w->findChildren<QScrollArea *>())
        if (s->isVisible() && s->widget() && s->widget()->height() > s->viewport()->height())
            s->widget()->grab().save(QDir(cartella).filePath(file + QStringLiteral("-intera%1.png").arg(++n)));
}

} // namespace kv::test

using namespace kv;
using namespace kv::test;

namespace {

// The platform and fonts measured, and how long the whole walk took.
class Ambiente : public ::testing::Environment {
public:
    // The application must exist before fonts are asked for. The timer starts ahead of it, so the
    // total includes that step.
    void SetUp() override
    {
        m_orologio.start();
        assicuraApplicazione();
        std::cout << "Piattaforma: " << QGuiApplication::platformName().toStdString()
                  << "; carattere: " << QFontInfo(QApplication::font()).family().toStdString() << ' '
                  << QFontInfo(QApplication::font()).pointSizeF()
                  << " pt; carattere fisso: " << QFontInfo(courier(8.25)).family().toStdString()
                  << "; twips per pixel: " << twipsPerPixel() << std::endl;
    }
    void TearDown() override { std::cout << "Giro di tutte le finestre: " << m_orologio.elapsed() << " ms" << std::endl; }

private:
    QElapsedTimer m_orologio;
};
// Initialising this variable registers the environment before the tests are run. GoogleTest takes
// ownership and deletes the object, so nothing here may delete it.
const auto *ambiente = ::testing::AddGlobalTestEnvironment(new Ambiente);

} // namespace

// The suite's fonts must be the ones measured: a machine without them
// would pass with whatever it substitutes.
TEST(Caratteri, SonoQuelliDellaSuite)
{
    // QFontInfo gives the family really in use after matching, where QFont would repeat the one
    // requested.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), q("Liberation Sans"));
    EXPECT_EQ(QFontInfo(courier(8.25)).family(), q("Liberation Mono"));
    // An inch is 1440 twips, so 15 a pixel means a display of 96 dots an inch.
    EXPECT_EQ(twipsPerPixel(), 15);
}

TEST(Menu, FinestraDiCompattazione)
{
    assicuraApplicazione();
    ArchivioDiProva a;
    Percorsi p;
    p.PercorsoArchivi = a.cartella();
    ScriptedMessages m;
    QWidget sotto;
    // The objects passed in are declared ahead of the window and so outlive it, as locals are
    // destroyed in reverse order.
    Compatta c(p, m, [] {}, &sotto);
    c.mostra();
    QCoreApplication::processEvents();
    for (const std::string &d : difettiDisposizione(&c, q("KVPORTA"), coppieImpilate()))
        ADD_FAILURE() << "KVPORTA, compattazione: " << d;
    fotografa(&c, q("KVPORTA-01-compattazione"));
    c.close();
}

// The check itself, on a small frame with one fault of each kind and the
// same controls placed right.
TEST(Controllo, TrovaOgniDifettoESoloQuelli)
{
    assicuraApplicazione();
    QWidget finestra;
    finestra.resize(400, 300);
    auto *cornice = new QFrame(&finestra);
    cornice->setFrameStyle(QFrame::Box | QFrame::Plain);
    cornice->setGeometry(10, 10, 300, 200);
    auto *stretta = new QLabel(q("Una didascalia troppo lunga"), cornice);
    stretta->setGeometry(5, 5, 40, 21);
    auto *a = new QPushButton(q("Primo"), cornice);
    a->setObjectName(q("Primo"));
    a->setGeometry(5, 40, 100, 26);
    auto *b = new QPushButton(q("Secondo"), cornice);
    b->setObjectName(q("Secondo"));
    // Primo covers x 5 to 105 and y 40 to 66, so the two share an area 15 pixels wide and 16 high.
    b->setGeometry(90, 50, 100, 26);
    auto *fuori = new QLineEdit(cornice);
    // 250 + 60 = 310, ten pixels past the frame's width of 300.
    fuori->setGeometry(250, 100, 60, 21);
    auto *lista = new ListaChiavi(cornice);
    // Without this bar, nothing on screen offers to bring the end of a too wide row into view.
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setGeometry(5, 130, 80, 60);
    lista->aggiungi(q("UNA RIGA CHE NON ENTRA NELLA LISTA"));
    finestra.show();
    QCoreApplication::processEvents();

    const std::vector<CoppiaImpilata> nessuna;
    std::vector<std::string> d = difettiDisposizione(&finestra, q("PROVA"), nessuna);
    // Counts the faults that begin with one text and contain the other. It holds d by reference,
    // so after each new assignment to d it searches the new list.
    auto trova = [&d](const char *inizio, const char *controllo) {
        return std::count_if(d.begin(), d.end(), [&](const std::string &s) {
            return s.rfind(inizio, 0) == 0 && s.find(controllo) != std::string::npos;
        });
    };
    EXPECT_EQ(trova("testo tagliato", "Una didascalia troppo lunga"), 1);
    EXPECT_EQ(trova("sovrapposti", "Primo e Secondo"), 1);
    EXPECT_EQ(trova("fuori dal riquadro", "QLineEdit"), 1);
    EXPECT_EQ(trova("riga tagliata", "UNA RIGA"), 1);
    // The exact total shows that nothing besides the four planted faults was reported.
    EXPECT_EQ(d.size(), 4u) << testing::PrintToString(d);

    // A pair stacked on purpose is no fault; nor is a caption drawn in an
    // empty part of a taller label that a box covers.
    const std::vector<CoppiaImpilata> ammessa = {{"PROVA", "Secondo", "Primo", "prova"}};
    d = difettiDisposizione(&finestra, q("PROVA"), ammessa);
    EXPECT_EQ(trova("sovrapposti", "Primo e Secondo"), 0);

    stretta->setGeometry(5, 5, 200, 21);
    b->move(110, 40);
    fuori->move(180, 100);
    lista->resize(290, 60);
    auto *didascalia = new QLabel(q("Sopra la casella"), cornice);
    didascalia->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label spans y 80 to 110 and the box added next starts at 100, so they share 10 pixels of
    // height below the top-aligned text.
    didascalia->setGeometry(5, 80, 150, 30);
    auto *sotto = new QLineEdit(cornice);
    sotto->setGeometry(5, 100, 100, 21);
    // Children added after their parent was shown stay hidden until shown themselves, and the
    // check covers only shown controls.
    didascalia->show();
    sotto->show();
    QCoreApplication::processEvents();
    d = difettiDisposizione(&finestra, q("PROVA"), nessuna);
    EXPECT_TRUE(d.empty()) << testing::PrintToString(d);
}
