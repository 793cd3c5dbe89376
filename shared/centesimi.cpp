#include "centesimi.h"

#include "numbers.h"

#include <cmath>

namespace kv {

bool oltreIlCentesimo(double valore)
{
    if (!std::isfinite(valore))
        return false;
    const double centesimi = valore * 100.0;
    // A hundredth of a cent: far above a double's error for any amount of
    // sixteen digits, far below any fraction a user types.
    return std::fabs(centesimi - std::round(centesimi)) > 0.01;
}

bool oltreIlCentesimo(const QString &testo)
{
    const QString t = trimBlanks(testo);
    const qsizetype virgola = t.lastIndexOf(QLatin1Char(','));
    if (virgola < 0)
        return false;
    for (qsizetype i = virgola + 3; i < t.size(); ++i)
        if (t.at(i) >= QLatin1Char('1') && t.at(i) <= QLatin1Char('9'))
            return true;
    return false;
}

QString messaggioOltreIlCentesimo(const QString &valore, const QString &campo)
{
    return QStringLiteral("L'importo %1 del campo %2 ha piu' di due decimali: il file porta i centesimi. "
                          "Correggerlo al centesimo.")
        .arg(valore, campo);
}

} // namespace kv
