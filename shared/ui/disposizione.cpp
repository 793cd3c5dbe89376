#include "disposizione.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>

#include "platform/ui/screen.h"

#include <QLabel>
#include <QPushButton>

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

BarraBottoni::BarraBottoni(QWidget *padre, QRect primo, int passo, int perRiga, int passoRiga)
    : m_frame(new QFrame(padre)), m_primo(primo), m_passo(passo), m_perRiga(perRiga), m_passoRiga(passoRiga)
{
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
}

QPushButton *BarraBottoni::aggiungi(const QString &testo)
{
    auto *b = new QPushButton(testo, m_frame);
    const int colonna = m_perRiga > 0 ? m_quanti % m_perRiga : m_quanti;
    const int riga = m_perRiga > 0 ? m_quanti / m_perRiga : 0;
    b->setGeometry(m_primo.translated(colonna * m_passo, riga * m_passoRiga));
    ++m_quanti;
    return b;
}

QLabel *titoloRiquadro(QWidget *padre, const QString &testo, QRect r, bool fisso)
{
    auto *l = new QLabel(testo, padre);
    l->setGeometry(r);
    l->setFrameShape(QFrame::Box);
    l->setFont(fisso ? courier(9, true) : grassetto(l, 10));
    return l;
}

int larghezzaPerCaratteri(const QLineEdit *casella, int caratteri)
{
    QStyleOptionFrame opt;
    opt.initFrom(casella);
    const int cornice = casella->hasFrame() ? casella->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, casella) : 0;
    const QMargins m = casella->textMargins();
    // Qt keeps two pixels free at either end of the text.
    return casella->fontMetrics().horizontalAdvance(QString(caratteri, QLatin1Char('N'))) + 2 * cornice + m.left()
        + m.right() + 4;
}

} // namespace kv
