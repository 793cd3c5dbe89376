#include "guida.h"

#include <QDialog>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kv {

void mostraGuida(QWidget *parent, const QString &file, const QString &argomento)
{
    auto *d = new QDialog(parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(false);
    d->setWindowTitle(QStringLiteral("Guida 770/2003 Semplificato"));
    auto *lay = new QVBoxLayout(d);
    auto *b = new QTextBrowser(d);
    b->setOpenExternalLinks(false);
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        b->setHtml(QString::fromUtf8(f.readAll()));
    // The page names its sections by the topics of the old help files.
    if (!argomento.isEmpty())
        b->scrollToAnchor(QString(argomento).remove(QStringLiteral(".html")));
    lay->addWidget(b);
    d->resize(640, 520);
    d->show();
}

} // namespace kv
