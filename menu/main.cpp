// KVPORTA: the menu of the suite.
#include "ui/mdi770.h"

#include "shared/ui/programframe.h"

#include "platform/process.h"
#include "platform/ui/qtmessages.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVPORTA"));
    QApplication::setQuitOnLastWindowClosed(false);
    kv::installaTraduzioneQt();
    kv::impostaAspetto();
    kv::installArchiveWaitCursor();
    kv::installEnterPressesFocusedButton();
    kv::QtMessages schermo;
    kv::LoggedMessages registro(qEnvironmentVariable("KV770_RISPOSTE"));
    kv::Messages &messaggi = kv::unattendedLog().isEmpty() ? static_cast<kv::Messages &>(schermo) : registro;
    kv::logEvent(QStringLiteral("AVVIO|KVPORTA|"));
    kv::logEvent(QStringLiteral("PID|%1").arg(QCoreApplication::applicationPid()));
    // The menu ends at once, with no closing step, after a refusal at start
    // (with a non-zero code).
    kv::MDI770 *menu = nullptr;
    // A refusal at start has been said: a program waiting for the menu to
    // come back need not say more.
    kv::MDI770 finestra(messaggi, [&menu] {
        const int codice = menu ? menu->codiceUscita() : 0;
        if (codice != 0)
            kv::tellStarter(kv::StarterNews::EndingSaying);
        kv::endProcessNow(codice);
    });
    menu = &finestra;
    schermo.setParent(&finestra);
    kv::Instance istanza(QStringLiteral("KVPORTA"));
    QObject::connect(&istanza, &kv::Instance::activationRequested, &finestra, &kv::MDI770::attivato);
    if (!kv::unattendedLog().isEmpty())
        QObject::connect(&istanza, &kv::Instance::closeRequested, &finestra, &QWidget::close);
    if (!finestra.avvio(&istanza))
        return finestra.codiceUscita();
    kv::logEvent(QStringLiteral("PRONTO|KVPORTA"));
    kv::tellStarter(kv::StarterNews::Ready);
    return app.exec();
}
