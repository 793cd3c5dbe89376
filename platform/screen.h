#pragma once
// Locale and screen facts the start-up checks need.
#include <QSize>
#include <QString>

namespace kv {

// The user's decimal separator as the locale gives it ("," in Italy).
QString decimalSeparator();
// Size of the primary screen in pixels (needs a running QGuiApplication).
QSize screenSizePixels();
// Twips per screen pixel: 1440 divided by the screen's logical dots per inch
// (15 at 96 dpi); windows laid out in twips are sized through it.
int twipsPerPixel();
inline int twipsToPixels(int twips) { return (twips + twipsPerPixel() / 2) / twipsPerPixel(); }

} // namespace kv
