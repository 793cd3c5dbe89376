/*
 * An application-wide event filter turns an unmodified Enter press on the focused push button into
 * a click and consumes the event.
 */
#include "enterkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace kv {

namespace {

class EnterOnButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Keypad Enter carries KeypadModifier, so that bit is ignored; Shift+Enter or Ctrl+Enter
        // passes through.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        // A key held down presses the button once.
        if (!key->isAutoRepeat())
            button->click();
        // Repeats are consumed too, so they go no further.
        return true;
    }
};

} // namespace

void installEnterPressesFocusedButton()
{
    // The application object owns the filter; QPointer turns null once it is destroyed, so a later
    // application gets a new one.
    static QPointer<EnterOnButton> filter;
    if (filter || !qApp)
        return;
    filter = new EnterOnButton(qApp);
    qApp->installEventFilter(filter);
}

} // namespace kv
