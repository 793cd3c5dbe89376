#pragma once
// The help viewer: the suite's help page, shown beside the menu.
#include <QString>

class QWidget;

namespace kv {

// Opens the help file (an HTML page) in a window of its own, at the given
// anchor when there is one. The menu stays usable.
void mostraGuida(QWidget *parent, const QString &file, const QString &argomento);

} // namespace kv
