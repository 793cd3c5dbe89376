// The form pieces every window shares: the list with hidden keys, the
// pages, the floating code pick list and the binder of boxes to the
// catalogue.
#include "platform/ui/screen.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/pagine.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QLabel>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace kv;
using test::assicuraApplicazione;
using test::q;

namespace {

// Runs the shared form pieces on real widgets and checks both what they show and which signals
// they raise. Each test makes sure of the application before it builds a widget, directly or
// through its fixture. The code list is opened inside a shown window, gives back a code or a
// cancellation together with the index it was opened with, and closes itself. The binder ties
// numbered boxes to a small catalogue: values set by the program pass through it silently, while
// the user's keys, pastes and clicks are reported with the field number.
TEST(ListaChiavi, RigheConChiaveNascosta)
{
    assicuraApplicazione();
    ListaChiavi l;
    // The visible part is exactly ten characters: "ROSSI" gets five blanks, "UNA RIGA MOLTO LUNGA"
    // is cut to "UNA RIGA M". The item's text holds that part alone, while riga() puts the key
    // straight after it, so the key starts at position 10.
    l.setLarghezzaVisibile(10);
    l.aggiungi(q("ROSSI"), q("001RSSMRA"));
    l.aggiungi(q("UNA RIGA MOLTO LUNGA"), q("002"));
    EXPECT_EQ(l.item(0)->text(), q("ROSSI     "));
    EXPECT_EQ(l.riga(0), q("ROSSI     001RSSMRA"));
    EXPECT_EQ(l.riga(1), q("UNA RIGA M002")) << "the visible part is cut to its width";
    // With two rows, index 5 is out of range and gives an empty string, the same answer as a
    // selection that does not exist.
    EXPECT_EQ(l.riga(5), QString());
    EXPECT_EQ(l.rigaSelezionata(), QString());
    l.seleziona(1);
    EXPECT_EQ(l.rigaSelezionata(), q("UNA RIGA M002"));

    // Row 1 is selected when the spy starts, so the refill really drops a selection and a signal
    // let through would be counted.
    QSignalSpy cambi(&l, &QListWidget::currentRowChanged);
    l.imposta({q("A"), q("B")});
    EXPECT_EQ(cambi.count(), 0) << "refilling raises no selection signal";
    EXPECT_EQ(l.righe(), (QStringList{q("A"), q("B")}));
    EXPECT_EQ(l.rigaSelezionata(), QString());
    const QFontMetrics fm(l.font());
    // W and i are the widest and narrowest letters in a proportional font, so equal advances show
    // a fixed pitch.
    EXPECT_EQ(fm.horizontalAdvance(q("WWWW")), fm.horizontalAdvance(q("iiii"))) << "columns line up in a fixed pitch";
}

TEST(Pagine, UnaSolaVisibileEGiroCompleto)
{
    assicuraApplicazione();
    QWidget finestra;
    Pagine p;
    QWidget *pagine[3];
    // The reference stores each pointer in the array, and finestra owns the pages. Page numbers
    // follow the order of adding and start at 1, so pagine[1] is page 2.
    for (auto &pg : pagine) {
        pg = new QWidget(&finestra);
        p.aggiungi(pg);
    }
    auto *dentro = new QLabel(pagine[1]);
    // The window is not shown in this test, so isVisible() would be false for every page.
    // isHidden() reads the page's own flag and works without a shown window.
    EXPECT_EQ(p.corrente(), 1) << "a new widget is not hidden";
    p.mostra(2);
    EXPECT_TRUE(pagine[0]->isHidden());
    EXPECT_FALSE(pagine[1]->isHidden());
    EXPECT_TRUE(pagine[2]->isHidden());
    EXPECT_EQ(p.corrente(), 2);
    struct Caso {
        int da, successiva, precedente;
    };
    // The numbers wrap at both ends: after page 3 comes 1, and before page 1 comes 3.
    for (const Caso c : {Caso{1, 2, 3}, Caso{2, 3, 1}, Caso{3, 1, 2}}) {
        p.mostra(c.da);
        EXPECT_EQ(p.successiva(), c.successiva) << c.da;
        EXPECT_EQ(p.precedente(), c.precedente) << c.da;
    }
    // The loop leaves page 3 on show, so the answer 2 comes from the label's place inside
    // pagine[1] and not from the current page. A widget that lies in no page gives 0.
    EXPECT_EQ(p.paginaDi(dentro), 2);
    EXPECT_EQ(p.paginaDi(&finestra), 0);
    p.nascondiTutte();
    EXPECT_EQ(p.corrente(), 0);
}

// Gives each test a fresh code list in a shown window. The window owns the frame, so f is a plain
// pointer that must not be deleted.
class ListaCodici : public ::testing::Test {
protected:
    void SetUp() override
    {
        assicuraApplicazione();
        finestra = std::make_unique<QWidget>();
        finestra->resize(800, 600);
        f = new Framecodif(finestra.get());
        // A child is visible only if its window is, so without this the isVisible() checks on the
        // frame would fail. The frame still has to stay closed when its window is shown.
        finestra->show();
    }
    // The code takes the first two characters. The second row has blanks there because it
    // continues the text of the first.
    const QStringList righe = {q(" 1 Se rappresentante  legale , negoziale  o "), q("   di fatto, socio amministratore"),
                               q(" 2 Se rappresentante di minore, inabilitato "), q("11 Se amministratore di condominio")};
    std::unique_ptr<QWidget> finestra;
    Framecodif *f = nullptr;
};

TEST_F(ListaCodici, ApreEChiudeConLoStessoBottone)
{
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ultimoIndice(), 0);
    // 3 is the index that comes back with the choice, the rectangle is in twips, and the last 2 is
    // the width of the code at the start of a row.
    EXPECT_TRUE(f->apri(3, q(" Tabella codice carica"), righe, QRect(2720, 2000, 5285, 4155), 2));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->geometry(), QRect(twipsToPixels(2720), twipsToPixels(2000), twipsToPixels(5285), twipsToPixels(4155)));
    EXPECT_EQ(f->LabTabmin->text(), q(" Tabella codice carica"));
    EXPECT_EQ(f->ListTabmin->righe(), righe);
    // The list starts 540 twips down and is 600 shorter than the frame: 4155 - 600 = 3555, which
    // leaves 60 twips below it.
    EXPECT_EQ(f->ListTabmin->y(), twipsToPixels(540));
    EXPECT_EQ(f->ListTabmin->height(), twipsToPixels(4155 - 600));
    EXPECT_TRUE(f->aperta(3));
    // The index alone makes it the same list: the title and the rectangle differ here, and the
    // open frame closes all the same.
    EXPECT_FALSE(f->apri(3, q("x"), righe, QRect(0, 0, 1000, 1000), 2)) << "the same list closes";
    EXPECT_FALSE(f->isVisible());
    // Another list refills and moves the frame.
    f->apri(3, q("x"), righe, QRect(0, 0, 3000, 2000), 2);
    // Index 4 differs from the open 3, so the frame stays open with the new rows instead of
    // closing.
    EXPECT_TRUE(f->apri(4, q(" Tabella province"), {q("MI Milano")}, QRect(4290, 3360, 5085, 1840), 2));
    EXPECT_EQ(f->ultimoIndice(), 4);
    EXPECT_EQ(f->ListTabmin->righe(), QStringList{q("MI Milano")});
    EXPECT_EQ(f->pos(), QPoint(twipsToPixels(4290), twipsToPixels(3360)));
}

TEST_F(ListaCodici, SceltaDaUnaRigaDiContinuazione)
{
    QSignalSpy scelte(f, &Framecodif::codiceScelto);
    f->apri(3, QString(), righe, QRect(0, 0, 5000, 3000), 2);
    // Row 1 has no code of its own, so the search goes up to row 0, whose " 1" is reported without
    // the blank. The signal carries the index first, then the code.
    f->scegli(1);
    ASSERT_EQ(scelte.count(), 1);
    EXPECT_EQ(scelte[0][0].toInt(), 3);
    EXPECT_EQ(scelte[0][1].toString(), q("1"));
    EXPECT_FALSE(f->isVisible());

    // The choice closed the frame, so it has to be opened again. Enter on the list raises the same
    // signal as scegli(), here with a code that fills both characters.
    f->apri(3, QString(), righe, QRect(0, 0, 5000, 3000), 2);
    f->ListTabmin->seleziona(3);
    QTest::keyClick(f->ListTabmin, Qt::Key_Return);
    ASSERT_EQ(scelte.count(), 2);
    EXPECT_EQ(scelte[1][1].toString(), q("11"));
}

TEST_F(ListaCodici, CodiceDallaFineDellaRiga)
{
    QSignalSpy scelte(f, &Framecodif::codiceScelto);
    // fine(4) reads the code from the last four characters of the row: "ROMA RM H501" gives
    // "H501".
    f->apri(5, QString(), {q("ABANO TERME PD A001"), q("ROMA RM H501")}, QRect(0, 0, 5000, 3000),
            PosizioneCodice::fine(4));
    f->scegli(1);
    ASSERT_EQ(scelte.count(), 1);
    EXPECT_EQ(scelte[0][1].toString(), q("H501"));
}

TEST_F(ListaCodici, EscEInvioSenzaRiga)
{
    QSignalSpy scelte(f, &Framecodif::codiceScelto);
    QSignalSpy annullati(f, &Framecodif::annullato);
    f->apri(5, QString(), righe, QRect(0, 0, 5000, 3000), 2);
    QTest::keyClick(f->ListTabmin, Qt::Key_Return);
    EXPECT_EQ(scelte.count(), 0) << "Enter with no line chosen writes nothing";
    EXPECT_FALSE(f->isVisible());
    f->apri(5, QString(), righe, QRect(0, 0, 5000, 3000), 2);
    // A row is selected so that Esc is tried where Enter would have chosen a code.
    f->ListTabmin->seleziona(0);
    QTest::keyClick(f->ListTabmin, Qt::Key_Escape);
    EXPECT_EQ(scelte.count(), 0);
    // The spy covers both openings, so the total of one also shows that Enter without a row and
    // Esc do not both report a cancellation.
    ASSERT_EQ(annullati.count(), 1);
    EXPECT_EQ(annullati[0][0].toInt(), 5);
    EXPECT_FALSE(f->isVisible());
}

// Declared first in a fixture, so the application exists before its widgets.
struct ConApplicazione {
    ConApplicazione() { assicuraApplicazione(); }
};

class Legame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each box is made inside the call, so the test keeps the same pointer the binder
        // receives. The page owns the boxes.
        for (int n : {1, 2, 3, 4})
            if (n == 4)
                legame.lega(n, caselle = new QCheckBox(&pagina));
            else
                legame.lega(n, testi[n] = new FilteredLineEdit(&pagina));
    }
    // The fourth value is the width in characters: 10 and 5 come back as the maximum lengths of
    // boxes 1 and 2.
    const Catalogo catalogo{QStringLiteral("T"),
                            {campo(1, q("T_1"), Forma::Testo, 10, 1, q("Uno")),
                             campo(2, q("T_2"), Forma::Zeri, 5, 1, q("Due")),
                             campo(3, q("T_3"), Forma::Data, 10, 1, q("Tre")),
                             campo(4, q("T_4"), Forma::Flag, 0, 1, q("Quattro"))}};
    ConApplicazione app;
    QWidget pagina;
    // Members are built in order of declaration, so the catalogue must stand above the binder that
    // takes it. Destruction runs backwards: the binder goes before the page and its boxes.
    LegameCampi legame{catalogo};
    std::map<int, FilteredLineEdit *> testi;
    QCheckBox *caselle = nullptr;
};

TEST_F(Legame, LeggeScrivePulisce)
{
    EXPECT_EQ(legame.testo(1), testi[1]);
    EXPECT_EQ(legame.casella(4), caselle);
    // A check box is no text box, so testo() gives null for it, while widget() finds both kinds.
    EXPECT_EQ(legame.testo(4), nullptr);
    EXPECT_EQ(legame.widget(4), caselle);
    EXPECT_EQ(legame.numeroDi(testi[2]), 2);
    EXPECT_EQ(testi[1]->maxLength(), 10);
    EXPECT_EQ(testi[2]->maxLength(), 5);

    legame.pulisci();
    // The empty value depends on the form: nothing for text, "0" for digits and for a tick, zeros
    // between slashes for a date.
    EXPECT_EQ(legame.leggi(), (TestiCampi{{1, ""}, {2, "0"}, {3, "00/00/0000"}, {4, "0"}}));
    // The map may name just some of the fields.
    legame.scrivi({{1, "ROSSI"}, {4, "1"}});
    EXPECT_EQ(testi[1]->text(), q("ROSSI"));
    EXPECT_TRUE(caselle->isChecked());
    legame.segna(1);
    EXPECT_TRUE(testi[1]->isMarkedInvalid());
    legame.neutro();
    EXPECT_FALSE(testi[1]->isMarkedInvalid());
    // Marked again because neutro() has just taken the marks off; pulisci() must do so too.
    legame.segna(2);
    legame.pulisci();
    EXPECT_FALSE(testi[2]->isMarkedInvalid());
}

TEST_F(Legame, RegoleDeiTastiESegnali)
{
    QSignalSpy tasti(&legame, &LegameCampi::tastoDigitato);
    QSignalSpy modifiche(&legame, &LegameCampi::modificato);
    QSignalSpy spunte(&legame, &LegameCampi::spuntato);
    legame.pulisci();
    QTest::keyClicks(testi[2], "a1");
    EXPECT_EQ(testi[2]->text().trimmed(), q("1")) << "a digit box drops the letter";
    EXPECT_EQ(tasti.count(), 2) << "every key is reported, also a dropped one";
    EXPECT_EQ(tasti[0][0].toInt(), 2);
    EXPECT_EQ(tasti[0][1].toInt(), int('a'));
    // The text form turns letters into capitals as they are typed.
    QTest::keyClicks(testi[1], "ab");
    EXPECT_EQ(testi[1]->text(), q("AB"));
    EXPECT_GE(modifiche.count(), 2);
    EXPECT_EQ(modifiche.last()[0].toInt(), 1);
    // Typing starts at the day. The eight digits fill the places around the slashes, which need no
    // key.
    testi[3]->setCursorPosition(0);
    QTest::keyClicks(testi[3], "15052003");
    EXPECT_EQ(testi[3]->text(), q("15/05/2003"));
    legame.scrivi({{1, "PROGRAMMA"}});
    EXPECT_EQ(modifiche.last()[0].toInt(), 3) << "a text set by the program is no user change";
    caselle->click();
    ASSERT_EQ(spunte.count(), 1);
    EXPECT_EQ(spunte[0][0].toInt(), 4);
    EXPECT_TRUE(spunte[0][1].toBool());
    // The click left the box ticked, so this really changes it, and the count still stays at 1.
    legame.scrivi({{4, "0"}});
    EXPECT_EQ(spunte.count(), 1);
}

// A change made without a typed key (a paste, Delete) is a change of the
// record as much as a key is: the window's save question depends on it.
TEST_F(Legame, OgniVariazioneDellUtenteESegnalata)
{
    std::vector<int> variate;
    QObject contesto;
    // The callback may run more than once for one action: the checks ask for at least one report
    // and look at the last. The emptiness test must be an ASSERT, since back() on an empty vector
    // is undefined.
    legame.allaVariazione(&contesto, [&](int n) { variate.push_back(n); });
    legame.scrivi({{1, "ROSSI"}, {2, "12"}});
    EXPECT_TRUE(variate.empty()) << "a text set by the program is no change";

    QApplication::clipboard()->setText(QStringLiteral("345"));
    testi[2]->selectAll();
    QTest::keyClick(testi[2], Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(variate.empty()) << "a paste is a change";
    EXPECT_EQ(variate.back(), 2);

    variate.clear();
    // Delete removes the character after the cursor, so at the end of the text it would change
    // nothing.
    testi[1]->setCursorPosition(0);
    QTest::keyClick(testi[1], Qt::Key_Delete);
    EXPECT_EQ(testi[1]->text(), q("OSSI"));
    ASSERT_FALSE(variate.empty()) << "Delete is a change";
    EXPECT_EQ(variate.back(), 1);

    variate.clear();
    QTest::keyClicks(testi[1], "x");
    ASSERT_FALSE(variate.empty()) << "a key is a change";
    EXPECT_EQ(variate.back(), 1);
}

} // namespace
