#include "disposizione.h"

#include "platform/screen.h"

#include <QLabel>

namespace kv {

QRect daTwips(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QFont grassetto(const QWidget *w, int punti)
{
    QFont f = w->font();
    f.setBold(true);
    if (punti > 0)
        f.setPointSize(punti);
    return f;
}

QLabel *etichetta(QWidget *padre, const QString &testo, int x, int y, int larghezza)
{
    auto *l = new QLabel(testo, padre);
    const int w = larghezza > 0 ? larghezza : l->fontMetrics().horizontalAdvance(testo) + 6;
    l->setGeometry(x, y, w, kAltezzaRiga);
    return l;
}

} // namespace kv
