#include "framecodif.h"

#include "listachiavi.h"
#include "platform/ui/filteredlineedit.h"
#include "platform/ui/screen.h"
#include "shared/codici.h"

#include <QKeyEvent>

#include <algorithm>
#include <QLabel>

namespace kv {

namespace {
// Lines a pick list shows whole when the window has the room: the longest of
// the short tables (regions, sender types) fits.
constexpr int kRigheIntere = 22;
} // namespace

Framecodif::Framecodif(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    LabTabmin = new QLabel(this);
    QFont f = LabTabmin->font();
    f.setBold(true);
    LabTabmin->setFont(f);
    ListTabmin = new ListaChiavi(this);
    ListTabmin->setObjectName(QStringLiteral("ListTabmin"));
    ListTabmin->installEventFilter(this);
    connect(ListTabmin, &QListWidget::itemDoubleClicked, this, [this] { scegli(ListTabmin->currentRow()); });
    hide();
}

bool Framecodif::apri(int indice, const QString &didascalia, const QStringList &righe, const QRect &r,
                      int lunghezzaCodice)
{
    return apri(indice, didascalia, righe, r, PosizioneCodice::inizio(lunghezzaCodice));
}

bool Framecodif::apri(int indice, const QString &didascalia, const QStringList &righe, const QRect &r,
                      const PosizioneCodice &posizione)
{
    if (aperta(indice)) {
        hide();
        return false;
    }
    m_ultimo = indice;
    m_posizione = posizione;
    ListTabmin->imposta(righe);
    // Caption 240 twips from the top, the list 540; both 100 twips narrower
    // than the frame and centred in it; the list 600 twips shorter.
    // A short table (up to kRigheIntere lines) shows whole: the frame is
    // taller than the table says when the frame it floats in has the room
    // (in the suite's fonts the table's height shows only five lines). A
    // long one keeps its size and scrolls. Neither runs past the bottom of
    // the frame it floats in.
    QRect g(twipsToPixels(r.x()), twipsToPixels(r.y()), twipsToPixels(r.width()), twipsToPixels(r.height()));
    const int margini = twipsToPixels(600) + 2 * ListTabmin->frameWidth();
    const bool breve = !righe.isEmpty() && righe.size() <= kRigheIntere;
    const int serve = breve ? margini + int(righe.size()) * ListTabmin->sizeHintForRow(0) : 0;
    const QWidget *padre = parentWidget();
    const QRect area = padre ? padre->contentsRect() : g;
    g.setHeight(std::max(g.height(), std::min(serve, area.height())));
    if (g.bottom() > area.bottom())
        g.moveBottom(area.bottom());
    if (g.top() < area.top())
        g.moveTop(area.top());
    setGeometry(g);
    const int w = twipsToPixels(r.width() - 100);
    const int left = (width() - w) / 2;
    LabTabmin->setText(didascalia);
    LabTabmin->setGeometry(left, twipsToPixels(240) - LabTabmin->sizeHint().height() / 2, w,
                           LabTabmin->sizeHint().height());
    ListTabmin->setGeometry(left, twipsToPixels(540), w, qMax(1, height() - twipsToPixels(600)));
    show();
    raise();
    ListTabmin->setFocus();
    return true;
}

void Framecodif::scegli(int riga)
{
    const QString codice = codiceDaRiga(ListTabmin->righe(), riga, m_posizione);
    hide();
    // With no line chosen (an empty table, nothing selected) no box changes.
    if (riga >= 0 && !codice.isEmpty())
        emit codiceScelto(m_ultimo, codice);
}

bool Framecodif::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListTabmin && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape) {
            hide();
            emit annullato(m_ultimo);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            scegli(ListTabmin->currentItem() && ListTabmin->currentItem()->isSelected() ? ListTabmin->currentRow() : -1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void Framecodif::collegaCaselle(QObject *finestra, const std::function<FilteredLineEdit *(int)> &casella,
                                const std::function<void()> &scelto)
{
    connect(this, &Framecodif::codiceScelto, finestra, [casella, scelto](int k, const QString &codice) {
        FilteredLineEdit *box = casella(k);
        box->setText(codice);
        scelto();
        box->setFocus();
    });
    connect(this, &Framecodif::annullato, finestra, [casella](int k) { casella(k)->setFocus(); });
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_framecodif.cpp"
