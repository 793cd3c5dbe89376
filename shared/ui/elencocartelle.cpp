#include "elencocartelle.h"

#include <QDir>
#include <QListWidget>

namespace kv {

void elencaCartelle(QListWidget *lista, const QString &cartella)
{
    lista->clear();
    // In one insertion: a folder may hold thousands of folders.
    lista->addItems(QStringList{QStringLiteral("..")}
                    + QDir(cartella).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

QString cartellaDellaRiga(const QListWidget *lista, const QString &cartella)
{
    const QListWidgetItem *i = lista->currentItem();
    if (!i)
        return QString();
    QDir d(cartella);
    if (i->text() == QLatin1String(".."))
        d.cdUp();
    else
        d.cd(i->text());
    return d.absolutePath();
}

} // namespace kv
