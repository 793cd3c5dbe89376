#include "listachiavi.h"

#include "shared/numbers.h"
#include "shared/ui/registro.h"

#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QSignalBlocker>

namespace kv {

ListaChiavi::ListaChiavi(QWidget *parent) : QListWidget(parent)
{
    // Columns of code, fiscal code and name line up only in a fixed pitch;
    // a line wider than the list scrolls rather than losing its end.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(8);
    setFont(f);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void ListaChiavi::imposta(const QStringList &righe)
{
    {
        const QSignalBlocker blocco(this);
        clear();
        // All the lines in one insertion: an item made on the list announces
        // its text before it is in the list, and the model looks for it
        // through every line already there, which grows with the square of
        // the lines.
        if (m_visibili <= 0) {
            addItems(righe);
        } else {
            QStringList mostrate;
            mostrate.reserve(righe.size());
            for (const QString &r : righe)
                mostrate << r.left(m_visibili);
            addItems(mostrate);
            for (qsizetype i = 0; i < righe.size(); ++i)
                if (righe[i].size() > m_visibili)
                    item(int(i))->setData(Qt::UserRole, righe[i]);
        }
        setCurrentRow(-1);
    }
    viewport()->update();
}

void ListaChiavi::aggiungi(const QString &riga)
{
    // Made apart and then added, for the reason above; a line shown whole
    // keeps no copy of itself.
    auto *item = new QListWidgetItem(m_visibili > 0 ? riga.left(m_visibili) : riga);
    if (m_visibili > 0 && riga.size() > m_visibili)
        item->setData(Qt::UserRole, riga);
    addItem(item);
}

void ListaChiavi::aggiungi(const QString &visibile, const QString &chiave)
{
    const int w = m_visibili > 0 ? m_visibili : int(visibile.size());
    aggiungi(visibile.leftJustified(w, QLatin1Char(' '), true) + chiave);
}

namespace {

// The whole line of an item: the line kept beside the text it shows when it
// is cut, else its text.
QString rigaIntera(const QListWidgetItem *it)
{
    const QVariant intera = it->data(Qt::UserRole);
    return intera.isValid() ? intera.toString() : it->text();
}

} // namespace

QString ListaChiavi::riga(int i) const
{
    const QListWidgetItem *it = item(i);
    return it ? rigaIntera(it) : QString();
}

QString ListaChiavi::rigaSelezionata() const
{
    const QListWidgetItem *it = currentItem();
    return it && it->isSelected() ? rigaIntera(it) : QString();
}

QStringList ListaChiavi::righe() const
{
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << riga(i);
    return r;
}

void ListaChiavi::seleziona(int i)
{
    setCurrentRow(i);
    if (QListWidgetItem *it = item(i))
        it->setSelected(true);
}

void selezionaTutte(QListWidget *lista, bool seleziona)
{
    const int n = lista->count();
    if (n == 0)
        return;
    const QAbstractItemModel *m = lista->model();
    lista->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(n - 1, 0)),
                                    seleziona ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

ListaChiavi *creaListaDichiarazioni(QWidget *padre, const QRect &r)
{
    auto *l = new ListaChiavi(padre);
    l->setObjectName(QStringLiteral("List1"));
    l->setFont(carattereFisso());
    l->setLarghezzaVisibile(81);
    l->setGeometry(r);
    return l;
}

std::array<QRadioButton *, 3> creaOpzioniOrdine(QWidget *padre, const QString &nome, const QRect &primo, int passo)
{
    const char *voci[3] = {"codice azienda", "codice fiscale", "denominazione/nominativo"};
    std::array<QRadioButton *, 3> o{};
    for (int i = 0; i < 3; ++i) {
        o[size_t(i)] = new QRadioButton(QString::fromLatin1(voci[i]), padre);
        o[size_t(i)]->setObjectName(nome + QStringLiteral("_%1").arg(i));
        o[size_t(i)]->setGeometry(primo.translated(0, passo * i));
    }
    return o;
}

int rigaDichiarazioneScelta(ListaChiavi &lista)
{
    const int i = lista.currentRow();
    if (i < 0 || trimBlanks(lista.riga(i)).isEmpty())
        return -1;
    const int principale = rigaPrincipale(lista.righe(), i);
    lista.seleziona(principale);
    return principale;
}

OrdineDichiarazioni ordineDichiarazioni(const std::array<QRadioButton *, 3> &opzioni)
{
    if (opzioni[1]->isChecked())
        return OrdineDichiarazioni::CodiceFiscale;
    if (opzioni[2]->isChecked())
        return OrdineDichiarazioni::Denominazione;
    return OrdineDichiarazioni::CodiceAzienda;
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_listachiavi.cpp"
