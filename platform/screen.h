#pragma once
// The locale fact the start-up checks need (the screen's are in
// platform/ui/screen.h, with the windows).
#include <QString>

namespace kv {

// The user's decimal separator as the locale gives it ("," in Italy).
QString decimalSeparator();

} // namespace kv
