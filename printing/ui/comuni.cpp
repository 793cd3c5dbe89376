#include "comuni.h"

#include "printing/esecuzione.h"
#include "printing/pagine.h"
#include "printing/preparazione.h"
#include "platform/messages.h"
#include "platform/ui/qtprinter.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/sceltastampante.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>

namespace kv {

std::unique_ptr<Printer> stampanteIniziale(const QString &cosaStampa)
{
    try {
        return stampantePredefinita(cosaStampa);
    } catch (const PrinterError &) {
        return QtPrinter::pdf(percorsoStampaPdf(cosaStampa));
    }
}

std::unique_ptr<QtPrinter> scegliStampanteAvvisando(QWidget *padre, const QString &cosaStampa, Messages &messaggi,
                                                    const QString &didascalia)
{
    std::unique_ptr<QtPrinter> scelta = scegliStampante(padre, cosaStampa);
    if (scelta && scelta->tractorFeed())
        messaggi.info(avvisoTrattore(), didascalia);
    return scelta;
}

void caricaModuli(ImmaginiModuli &immagini, const QString &cartella, Messages &messaggi, const QString &didascalia)
{
    for (const QString &mancante : immagini.carica(cartella))
        messaggi.critical(QStringLiteral("Errore N.53\rFile non trovato: ") + mancante, didascalia);
}

void noteListeAziende(QWidget *padre, QRect r)
{
    auto *Frame2 = new QFrame(padre);
    Frame2->setGeometry(r);
    const char *note[] = {
        "Due click sulla denominazione dell'azienda, presente nella lista Aziende, per selezionarla.",
        "Due click sulla denominazione dell'azienda, presente nella lista 'Aziende selezionate', per deselezionarla.",
        "Premere il pulsante 'Selez.Tutti' per selezionare tutte le aziende presenti nella lista aziende.",
        "Premere il pulsante 'Deselez.Tutti' per deselezionare tutte le aziende presenti nella lista 'aziende "
        "selezionate'."};
    const int topNote[] = {180, 660, 1140, 1620};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QString::fromLatin1(note[i]), Frame2);
        l->setGeometry(daTwips(90, topNote[i], 5535, 465));
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    }
}

void selezionaTutteLeAziende(QListWidget *aziende, QListWidget *scelte, db::Database &db, Messages &messaggi)
{
    if (aziende->count() == 0)
        messaggi.show(QStringLiteral("Non esistono aziende da selezionare"), QStringLiteral("ATTENZIONE"), Icon::None);
    scelte->clear();
    scelte->addItems(LISTAAZIENDE(db));
    aziende->clear();
}

} // namespace kv
