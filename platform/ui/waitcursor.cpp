#include "waitcursor.h"

#include "platform/archive.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace kv {

namespace {

// Only in the program's own thread: a run in a thread of its own waits
// without touching the pointer over the windows.
bool showWaitCursor()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return true;
}

void hideWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

void installArchiveWaitCursor()
{
    db::setWaitHook({&showWaitCursor, &hideWaitCursor});
}

} // namespace kv
