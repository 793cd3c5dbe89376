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

QFont carattere(const QString &nome, double punti, bool grassetto)
{
    QFont f(nome);
    if (nome == QLatin1String("Courier New"))
        f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

QFont courier(double punti, bool grassetto)
{
    return carattere(QStringLiteral("Courier New"), punti, grassetto);
}

QLabel *valoreFisso(QWidget *padre, int x, int y, int larghezza)
{
    auto *l = etichetta(padre, QString(), x, y, larghezza);
    l->setFont(carattereFisso());
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

void scriviSubito(QLabel *etichetta, const QString &testo)
{
    etichetta->setText(testo);
    etichetta->repaint();
}

void ridipingi(QWidget *w)
{
    if (w->isVisible())
        w->repaint();
}

QLabel *titoloRiquadro(QWidget *padre, const QString &testo, QRect r, bool fisso)
{
    auto *l = new QLabel(testo, padre);
    l->setGeometry(r);
    l->setFrameShape(QFrame::Box);
    l->setFont(fisso ? courier(9, true) : grassetto(l, 10));
    return l;
}

} // namespace kv
