#include "screen.h"

#include <QLocale>

namespace kv {

QString decimalSeparator()
{
    return QLocale::system().decimalPoint();
}

} // namespace kv
