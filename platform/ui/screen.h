#pragma once
// Screen facts the windows are sized by.
#include <QSize>

namespace kv {

// Size of the primary screen in pixels (needs a running QGuiApplication).
QSize screenSizePixels();
// Twips per screen pixel: 1440 divided by the screen's logical dots per inch
// (15 at 96 dpi); windows laid out in twips are sized through it.
int twipsPerPixel();
inline int twipsToPixels(int twips) { return (twips + twipsPerPixel() / 2) / twipsPerPixel(); }

} // namespace kv
