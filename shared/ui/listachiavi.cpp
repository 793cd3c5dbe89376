#include "listachiavi.h"

#include "shared/numbers.h"

#include <QFontDatabase>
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
        for (const QString &r : righe)
            aggiungi(r);
        setCurrentRow(-1);
    }
    viewport()->update();
}

void ListaChiavi::aggiungi(const QString &riga)
{
    auto *item = new QListWidgetItem(m_visibili > 0 ? riga.left(m_visibili) : riga, this);
    item->setData(Qt::UserRole, riga);
}

void ListaChiavi::aggiungi(const QString &visibile, const QString &chiave)
{
    const int w = m_visibili > 0 ? m_visibili : int(visibile.size());
    aggiungi(visibile.leftJustified(w, QLatin1Char(' '), true) + chiave);
}

QString ListaChiavi::riga(int i) const
{
    const QListWidgetItem *it = item(i);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

QString ListaChiavi::rigaSelezionata() const
{
    const QListWidgetItem *it = currentItem();
    return it && it->isSelected() ? it->data(Qt::UserRole).toString() : QString();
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
