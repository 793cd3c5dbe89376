// The floor of a hand-over for bench_handover: a bare Qt Widgets program,
// started as the menu starts a program, that shows an empty window, logs
// "PRONTO|BENCH_FINESTRA" as the programs log their window ready, and ends.
#include "platform/messages.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget finestra;
    finestra.resize(640, 480);
    finestra.show();
    kv::logEvent(QStringLiteral("PRONTO|BENCH_FINESTRA"));
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
