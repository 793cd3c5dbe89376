#include "framecodif.h"

#include "listachiavi.h"
#include "platform/ui/filteredlineedit.h"
#include "platform/screen.h"
#include "shared/codici.h"

#include <QKeyEvent>
#include <QLabel>

namespace kv {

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
    setGeometry(twipsToPixels(r.x()), twipsToPixels(r.y()), twipsToPixels(r.width()), twipsToPixels(r.height()));
    const int w = twipsToPixels(r.width() - 100);
    const int left = (width() - w) / 2;
    LabTabmin->setText(didascalia);
    LabTabmin->setGeometry(left, twipsToPixels(240) - LabTabmin->sizeHint().height() / 2, w,
                           LabTabmin->sizeHint().height());
    ListTabmin->setGeometry(left, twipsToPixels(540), w, qMax(1, twipsToPixels(r.height() - 600)));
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
