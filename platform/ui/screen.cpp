/*
 * Queries the primary screen afresh on each call, with fallbacks when there is none.
 */
#include "screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace kv {

QSize screenSizePixels()
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize();
}

int twipsPerPixel()
{
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const double dpi = s->logicalDotsPerInchX();
        // At least 1, as twipsToPixels() divides by it; 144 dpi gives 10.
        if (dpi > 0)
            return qMax(1, int(1440.0 / dpi + 0.5));
    }
    return 15;
}

} // namespace kv
