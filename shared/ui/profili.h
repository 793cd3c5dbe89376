#pragma once
// The start profile of every program the menu starts: caption, when the
// window shows, whether it needs a cover page, how the release is shown.
#include "programframe.h"

namespace kv {

// The profile of a program by name; an unknown name gives a profile with
// that name as caption.
ProfiloProgramma profiloDi(const QString &nome);

} // namespace kv
