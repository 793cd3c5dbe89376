/*
 * Moves between a list and the record or frame opened from it: each way off a record passes
 * through lascia first, and both frames are emptied and unmarked before the user types.
 */
#include "schedaelenco.h"

#include "platform/ui/filteredlineedit.h"
#include "shared/ui/legamecampi.h"

#include <QFrame>

namespace kv {

void UscitaScheda::vicino(bool avanti) const
{
    if (!lascia())
        return;
    // On true the neighbour is already the current record, so mostra has to come after this call.
    if (!sposta(avanti)) {
        elenco();
        return;
    }
    mostra();
}

void UscitaScheda::tornaAllElenco() const
{
    if (lascia())
        elenco();
}

bool UscitaScheda::esci(int indice) const
{
    // Cleared before lascia, so that it finds no unsaved changes to ask about.
    if (indice == 1)
        stato.variato = 0;
    return lascia();
}

void apriInserimento(QFrame *frame, std::initializer_list<FilteredLineEdit *> caselle)
{
    for (FilteredLineEdit *b : caselle) {
        b->setText(QString());
        segnaCasella(b, false);
    }
    frame->setVisible(true);
    frame->raise();
    (*caselle.begin())->setFocus();
}

void apriCambioCodice(QFrame *frame, FilteredLineEdit *nuovo, const std::vector<QWidget *> &elenco)
{
    frame->setVisible(true);
    frame->raise();
    for (QWidget *w : elenco)
        w->setEnabled(false);
    nuovo->setText(QString());
    segnaCasella(nuovo, false);
    nuovo->setFocus();
}

void chiudiCambioCodice(QFrame *frame, const std::vector<QWidget *> &elenco)
{
    frame->setVisible(false);
    for (QWidget *w : elenco)
        w->setEnabled(true);
}

} // namespace kv
