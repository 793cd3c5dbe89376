#pragma once
// A program's window on the offscreen display, for the window tests: the
// application with the suite's look, and a fixture that opens a test
// archive, builds the frame with its caption and starts the window in it as
// the program does.
#include "testsupport/archiviodiprova.h"

#include "platform/messages.h"
#include "platform/ui/filteredlineedit.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/programframe.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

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
        impostaAspetto();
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

} // namespace kv::test
