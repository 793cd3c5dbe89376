// The floor of a hand-over for bench_handover: a bare Qt Widgets program,
// started as the menu starts a program, that shows an empty window, logs
// "PRONTO|BENCH_FINESTRA" as the programs log their window ready, and ends.
// Its heap is set up first, as the programs' is.
#include "platform/memoriagrande.h"
#include "platform/messages.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    kv::heapInPagineGrandi();
    QApplication app(argc, argv);
    QWidget finestra;
    finestra.resize(640, 480);
    finestra.show();
    kv::logEvent(QStringLiteral("PRONTO|BENCH_FINESTRA"));
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
