#include "controllo.h"

#include "platform/ui/filteredlineedit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QRegion>

#include <algorithm>

namespace kv::test {

namespace {

QString testoDi(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString();
}

// Widgets Qt makes inside its own controls (a scroll area's viewport and
// bars, a combo box's parts) are not the window's.
bool interno(const QWidget *w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// A button's text as drawn: "&&" is an ampersand, a single "&" marks the
// shortcut and takes no room.
QString senzaScorciatoia(QString t)
{
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Lines of text (one per "\n") in the rectangle they are drawn in: each as
// wide as the rectangle at most, all of them as high.
void righeNelRiquadro(const QFontMetrics &fm, const QString &testo, const QRect &cr, const QString &nome,
                      std::vector<std::string> &d)
{
    const QStringList righe = testo.split(QLatin1Char('\n'));
    int largo = 0;
    for (const QString &r : righe)
        largo = std::max(largo, fm.horizontalAdvance(r));
    if (largo > cr.width())
        d.push_back(("testo tagliato (largo " + QString::number(largo) + " in " + QString::number(cr.width())
                     + "): " + nome)
                        .toStdString());
    if (righe.size() * fm.height() > cr.height() + 2)
        d.push_back(("testo tagliato in altezza: " + nome).toStdString());
}

void etichetta(const QLabel *l, const QString &nome, std::vector<std::string> &d)
{
    if (l->text().isEmpty())
        return;
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm = l->fontMetrics();
    int rientro = l->indent();
    if (rientro < 0)
        rientro = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (l->alignment() & (Qt::AlignLeft | Qt::AlignRight))
        cr.setWidth(cr.width() - rientro);
    const bool ricco = l->textFormat() == Qt::RichText
        || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (ricco) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(cr.width());
        if (doc.idealWidth() > cr.width() + 0.5 || doc.size().height() > cr.height() + 0.5)
            d.push_back(("testo tagliato: " + nome).toStdString());
        return;
    }
    if (l->wordWrap()) {
        const int serve = l->heightForWidth(l->width());
        if (serve > l->height())
            d.push_back(("testo tagliato (a capo, alto " + QString::number(serve) + " in "
                         + QString::number(l->height()) + "): " + nome)
                            .toStdString());
        return;
    }
    righeNelRiquadro(fm, l->text(), cr, nome, d);
}

void bottone(const QAbstractButton *b, const QString &nome, std::vector<std::string> &d)
{
    const QString testo = senzaScorciatoia(b->text());
    if (testo.isEmpty())
        return;
    const QFontMetrics fm = b->fontMetrics();
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) {
        if (b->sizeHint().width() > b->width())
            d.push_back(("testo tagliato (serve " + QString::number(b->sizeHint().width()) + " in "
                         + QString::number(b->width()) + "): " + nome)
                            .toStdString());
        if (fm.height() > b->height())
            d.push_back(("testo tagliato in altezza: " + nome).toStdString());
        return;
    }
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect cr = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    righeNelRiquadro(fm, testo, cr, nome, d);
}

// The room a box has for its text.
int spazioDelTesto(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins m = e->textMargins();
    // Qt keeps two pixels free at either end of the text.
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() - m.right() - 4;
}

// The widest value a box takes as typing reaches it: as many characters as
// its maximum length, capitals of average width ("N") in a text box; a
// number or a date its digits, sign and separators (as wide as "N" in the
// fixed font the forms type numbers in). Empty for a box without a limit.
QString valoreMassimo(const QLineEdit *e)
{
    int lunghezza = e->maxLength() < 32767 ? e->maxLength() : 0;
    if (auto *f = qobject_cast<const FilteredLineEdit *>(e))
        lunghezza = f->maxLength();
    return QString(lunghezza, QLatin1Char('N'));
}

// A box the user cannot type in shows its value whole: nothing scrolls it.
// (A box typed in scrolls its text under the caret, as every box does.) A
// box typed in holds its widest value whole.
void casella(const QLineEdit *e, const QString &nome, bool stretta, std::vector<std::string> &d)
{
    if (e->isEnabled() && !e->isReadOnly()) {
        if (stretta)
            return;
        const QString massimo = valoreMassimo(e);
        const int largo = e->fontMetrics().horizontalAdvance(massimo);
        const int spazio = spazioDelTesto(e);
        if (largo > spazio)
            d.push_back(("casella stretta per il suo valore piu' largo (largo " + QString::number(largo) + " in "
                         + QString::number(spazio) + ", " + QString::number(massimo.size()) + " caratteri): " + nome)
                            .toStdString());
        return;
    }
    const QString testo = e->displayText();
    if (testo.isEmpty())
        return;
    const int spazio = spazioDelTesto(e);
    const int largo = e->fontMetrics().horizontalAdvance(testo);
    if (largo > spazio)
        d.push_back(("testo tagliato (largo " + QString::number(largo) + " in " + QString::number(spazio)
                     + "): " + nome + " \"" + testo + "\"")
                        .toStdString());
}

void lista(QListWidget *l, const QString &nome, std::vector<std::string> &d)
{
    l->doItemsLayout();
    const int margine = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
    // What a scroll bar brings into view counts as shown.
    int esteso = l->viewport()->width();
    if (l->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        esteso += l->horizontalScrollBar()->maximum();
    for (int i = 0; i < l->count(); ++i) {
        const QListWidgetItem *it = l->item(i);
        const QFontMetrics fm(it->font().resolve(l->font()));
        const int largo = fm.horizontalAdvance(it->text()) + margine;
        if (largo > esteso) {
            d.push_back(("riga tagliata (larga " + QString::number(largo) + " in " + QString::number(esteso)
                         + "): " + nome + " \"" + it->text() + "\"")
                            .toStdString());
            return;
        }
    }
}

// The rectangle of a frame's caption as its style draws it (empty without one).
QRect titoloDi(const QGroupBox *g)
{
    if (g->title().isEmpty())
        return QRect();
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
}

void titolo(const QGroupBox *g, const QString &nome, std::vector<std::string> &d)
{
    const QRect r = titoloDi(g);
    if (r.isValid() && !g->rect().contains(r))
        d.push_back(("titolo tagliato (" + QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(r.x()).arg(r.y())
                         .arg(r.width()).arg(r.height()).arg(g->width()).arg(g->height())
                     + "): " + nome)
                        .toStdString());
}


// What a control draws, in its parent's coordinates: a label without frame
// or background only its text, a bare frame only its border, a check box or
// option button its mark and caption; anything else its whole rectangle.
// Two controls lie on each other when these meet.
QRegion disegno(const QWidget *w)
{
    const QRect g = w->geometry();
    if (auto *l = qobject_cast<const QLabel *>(w); l && !l->autoFillBackground()) {
        QRegion r;
        if (l->frameShape() != QFrame::NoFrame)
            r = QRegion(g) - QRegion(l->contentsRect().translated(g.topLeft()));
        if (!l->text().isEmpty() && l->pixmap().isNull()) {
            const QRect cr = l->contentsRect();
            const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QString testo = Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                                                 : l->text();
            r += l->fontMetrics().boundingRect(cr, flags, testo).intersected(cr).translated(g.topLeft());
        } else if (!l->pixmap().isNull()) {
            r += g;
        }
        return r;
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const auto *b = static_cast<const QAbstractButton *>(w);
        return QRect(g.topLeft(), QSize(std::min(b->sizeHint().width(), g.width()), g.height()));
    }
    const QByteArray classe = w->metaObject()->className();
    if ((classe == "QFrame" || classe == "QWidget") && !w->autoFillBackground()) {
        // A bare frame draws its border (a rectangle or a line) and what
        // its controls draw, nothing between them.
        QRegion r;
        if (auto *f = qobject_cast<const QFrame *>(w))
            r = QRegion(g) - QRegion(f->contentsRect().translated(g.topLeft()));
        for (const QWidget *c : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && !c->isHidden())
                r += disegno(c).translated(g.topLeft()).intersected(g);
        return r;
    }
    return QRegion(g);
}

bool combacia(const char *modello, const QString &nome)
{
    const QString m = QString::fromUtf8(modello);
    if (m.endsWith(QLatin1Char('*')))
        return nome.startsWith(m.chopped(1), Qt::CaseInsensitive);
    return nome.compare(m, Qt::CaseInsensitive) == 0;
}

struct Esame {
    QString programma;
    const std::vector<CoppiaImpilata> &impilate;
    const std::vector<CaselleStrette> &strette;
    std::vector<std::string> difetti;

    bool stretta(const QWidget *c) const
    {
        for (const CaselleStrette &s : strette)
            if (QString::fromUtf8(s.programma) == programma)
                for (const char *n : s.caselle)
                    if (nomeControllo(c) == QString::fromUtf8(n))
                        return true;
        return false;
    }

    const CoppiaImpilata *coppia(const QString &a, const QString &b) const
    {
        for (const CoppiaImpilata &c : impilate) {
            if (QString::fromUtf8(c.programma) != programma && QString::fromUtf8(c.programma) != QLatin1String("*"))
                continue;
            if ((combacia(c.primo, a) && combacia(c.secondo, b)) || (combacia(c.primo, b) && combacia(c.secondo, a)))
                return &c;
        }
        return nullptr;
    }
    bool ammessa(const QString &a, const QString &b) const { return coppia(a, b) != nullptr; }

    // Frames stacked only at their borders: the controls inside each one
    // stay clear of the other.
    void soloBordi(const QWidget *x, const QWidget *y, const QString &dove)
    {
        for (const auto &[dentro, sopra] : {std::pair{x, y}, std::pair{y, x}})
            for (const QWidget *c : dentro->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                // The code pick list floats over whatever it opens on.
                if (!c->isWindow() && !c->isHidden() && !interno(c)
                    && c->objectName().compare(QLatin1String("framecodif"), Qt::CaseInsensitive) != 0
                    && !disegno(c).translated(dentro->pos()).intersected(sopra->geometry().adjusted(-1, -1, 1, 1)).isEmpty())
                    difetti.push_back(("sotto " + nomeControllo(sopra) + " in " + dove + ": " + nomeControllo(dentro)
                                       + QLatin1Char('/') + nomeControllo(c))
                                          .toStdString());
    }

    void controlloSingolo(QWidget *c, const QString &nome)
    {
        if (auto *l = qobject_cast<QLabel *>(c))
            etichetta(l, nome, difetti);
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            bottone(b, nome, difetti);
        else if (auto *e = qobject_cast<QLineEdit *>(c))
            casella(e, nome, stretta(e), difetti);
        else if (auto *lw = qobject_cast<QListWidget *>(c))
            lista(lw, nome, difetti);
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            titolo(g, nome, difetti);
    }

    // The controls `padre` shows, each checked, then their pairs.
    void contenitore(QWidget *padre, const QString &dove)
    {
        std::vector<QWidget *> figli;
        for (QWidget *c : padre->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && !c->isHidden() && !interno(c))
                figli.push_back(c);
        // Inside the frame's border: a control over it hides the line.
        const auto *gruppo = qobject_cast<const QGroupBox *>(padre);
        const auto *cornice = qobject_cast<const QFrame *>(padre);
        const QRect area = gruppo ? padre->rect().adjusted(1, 1, -1, -1)
            : cornice && !qobject_cast<const QAbstractScrollArea *>(padre) ? cornice->contentsRect()
                                                                            : padre->rect();
        const QRect testata = gruppo ? titoloDi(gruppo) : QRect();
        for (QWidget *c : figli) {
            const QString nome = dove + QLatin1Char('/') + nomeControllo(c);
            if (!area.contains(c->geometry()))
                difetti.push_back(("fuori dal riquadro (" + QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(c->x()).arg(c->y())
                                       .arg(c->width()).arg(c->height()).arg(area.width()).arg(area.height())
                                   + "): " + nome)
                                      .toStdString());
            if (testata.isValid() && disegno(c).intersects(testata) && !ammessa(nomeControllo(padre), nomeControllo(c)))
                difetti.push_back(("sopra il titolo del riquadro: " + nome).toStdString());
            controlloSingolo(c, nome);
            scendi(c, nome);
        }
        for (size_t i = 0; i < figli.size(); ++i)
            for (size_t j = i + 1; j < figli.size(); ++j) {
                if (!figli[i]->geometry().intersects(figli[j]->geometry())
                    || disegno(figli[i]).intersected(disegno(figli[j])).isEmpty())
                    continue;
                const QString a = nomeControllo(figli[i]), b = nomeControllo(figli[j]);
                const CoppiaImpilata *c = coppia(a, b);
                if (!c)
                    difetti.push_back(("sovrapposti in " + dove + ": " + a + " e " + b).toStdString());
                else if (c->soloBordi)
                    soloBordi(figli[i], figli[j], dove);
            }
    }

    void scendi(QWidget *c, const QString &nome)
    {
        if (auto *s = qobject_cast<QScrollArea *>(c)) {
            if (s->widget())
                contenitore(s->widget(), nome);
            return;
        }
        if (qobject_cast<QAbstractScrollArea *>(c) || qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c)
            || qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractSpinBox *>(c)
            || qobject_cast<QScrollBar *>(c) || qobject_cast<QMenuBar *>(c))
            return;
        contenitore(c, nome);
    }
};

} // namespace

QString nomeControllo(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString t = testoDi(w).simplified();
    const QString classe = QString::fromLatin1(w->metaObject()->className()).section(QLatin1String("::"), -1);
    return t.isEmpty() ? classe : classe + QStringLiteral(" \"") + t + QLatin1Char('"');
}

std::vector<std::string> difettiDisposizione(QWidget *radice, const QString &programma,
                                             const std::vector<CoppiaImpilata> &impilate,
                                             const std::vector<CaselleStrette> &strette)
{
    Esame e{programma, impilate, strette, {}};
    e.contenitore(radice, nomeControllo(radice));
    return e.difetti;
}

} // namespace kv::test
