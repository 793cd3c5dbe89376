#pragma once
// The application of the platform's window tests, made once, on the
// offscreen display unless the caller chose another.
#include <QApplication>

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
