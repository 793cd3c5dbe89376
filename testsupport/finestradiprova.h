#pragma once
// A program's window on the offscreen display, for the window tests: the
// application with the suite's look, and a fixture that opens a test
// archive, builds the frame with its caption and starts the window in it as
// the program does.
#include "testsupport/archiviodiprova.h"

#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "platform/ui/filteredlineedit.h"
#include "platform/ui/waitcursor.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/programframe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv::test {

// Creates the application once, on the offscreen display unless the caller
// chose another, with the look every program sets up at its start.
inline void assicuraApplicazione()
{
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "kv_ui_tests";
        static char *argv[] = {nome, nullptr};
        new QApplication(argc, argv);
        installaTraduzioneQt();
        impostaAspetto();
        installArchiveWaitCursor();
    }
}

// Window W of a program on archive A: the messages scripted, the archive
// open in the context, the frame captioned `titolo`. avvia() does what the
// frame does once the archive is open; apri() needs the window's keyed list
// List1 and its List1_DblClick().
template <typename W, typename A = ArchivioDiProva>
class FinestraDiProva : public ::testing::Test {
protected:
    explicit FinestraDiProva(const QString &titolo)
    {
        assicuraApplicazione();
        contesto.messaggi = &m;
        contesto.archivio.DBArchivio = db::Database::open(a.percorso());
        finestra = std::make_unique<FinestraProgramma>();
        finestra->setWindowTitle(titolo);
        contesto.finestra = finestra.get();
    }
    ~FinestraDiProva() override
    {
        if (w)
            w->CHIUDITAB();
        finestra.reset();
        CHIUDIARCHIVIO(contesto.archivio);
    }

    void avvia()
    {
        w = new W(contesto);
        finestra->setCentralWidget(w);
        finestra->impostaDimensioni();
        w->avvia();
        finestra->allaChiusura = [this] { return w->chiusuraConsentita(); };
        finestra->show();
        QApplication::setActiveWindow(finestra.get());
        QCoreApplication::processEvents();
    }

    // Types at the end of a box, where the caret stands once it has the focus.
    static void digita(FilteredLineEdit *box, const char *tasti)
    {
        box->end(false);
        QTest::keyClicks(box, tasti);
    }

    // Gives a box the focus in the active window; false when the display
    // gives none (the case is then skipped).
    bool fuocoA(QWidget *box)
    {
        finestra->activateWindow();
        QApplication::setActiveWindow(finestra.get());
        box->setFocus();
        QCoreApplication::processEvents();
        return box->hasFocus();
    }

    // Opens line i of the window's list as a double click would.
    void apri(int riga)
    {
        w->List1->seleziona(riga);
        w->List1_DblClick();
    }

    A a;
    ScriptedMessages m;
    Contesto contesto;
    std::unique_ptr<FinestraProgramma> finestra;
    W *w = nullptr;
};

// Every control of a window lies inside its frame and shows its whole
// caption; what does not is added to `errori`.
inline void controllaDisposizione(QWidget *contenitore, std::vector<std::string> &errori)
{
    for (QWidget *c : contenitore->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || c->inherits("QScrollBar") || c->parent()->inherits("QAbstractScrollArea"))
            continue;
        const QString nome = c->metaObject()->className() + QStringLiteral(" ") + c->objectName();
        if (!contenitore->rect().contains(c->geometry()))
            errori.push_back(("fuori dal riquadro: " + nome).toStdString() + " "
                             + QStringLiteral("%1,%2 %3x%4").arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height()).toStdString());
        const QFontMetrics fm = c->fontMetrics();
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && fm.horizontalAdvance(l->text()) > l->contentsRect().width())
            errori.push_back(("etichetta tagliata: " + l->text()).toStdString());
        if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            const bool casella = qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c);
            const int serve = casella ? b->sizeHint().width() : 0;
            bool tagliato = casella && serve > b->width();
            if (!casella)
                for (const QString &riga : b->text().remove(QLatin1Char('&')).split(QLatin1Char('\n')))
                    tagliato = tagliato || fm.horizontalAdvance(riga) + 6 > b->width();
            if (tagliato)
                errori.push_back(("bottone tagliato: " + b->text()).toStdString());
        }
        if (!qobject_cast<QAbstractButton *>(c) && !qobject_cast<QLabel *>(c))
            controllaDisposizione(c, errori);
    }
}

// The layout checks of a window in one call: every control inside its frame
// with its whole caption, and each frame inside the program window's area
// (the window's size less its status bar). Failures are added to the test.
inline void controllaRiquadri(QWidget *contenitore, std::initializer_list<QWidget *> riquadri)
{
    std::vector<std::string> errori;
    controllaDisposizione(contenitore, errori);
    for (const auto &e : errori)
        ADD_FAILURE() << e;
    const QRect area(0, 0, twipsToPixels(12120), twipsToPixels(9120) - 30);
    for (QWidget *f : riquadri)
        EXPECT_TRUE(area.contains(f->geometry())) << f->objectName().toStdString();
}

} // namespace kv::test
