// The window side: the core headers and Qt Widgets.
#include "core.h"
#include <QtWidgets>
