/*
 * Holds the controls and list operations that print windows use: the starting printer and its
 * chooser, model loading, captions, and a pair of company lists with the buttons between them.
 * creaListeAziende builds the controls and hands back plain pointers, which the calling window
 * then connects to its own handlers. The list functions keep no state of their own: what is chosen
 * is just the text of the lines in the two lists, and the database is read again whenever the
 * lists are rebuilt.
 */
#include "comuni.h"

#include "printing/esecuzione.h"
#include "printing/pagine.h"
#include "printing/preparazione.h"
#include "platform/messages.h"
#include "platform/ui/qtprinter.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/sceltastampante.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QPushButton>

namespace kv {

// Only a PrinterError leads to the PDF fallback; another exception leaves the function and reaches
// the caller.
std::unique_ptr<Printer> stampanteIniziale(const QString &cosaStampa)
{
    try {
        return stampantePredefinita(cosaStampa);
    } catch (const PrinterError &) {
        return QtPrinter::pdf(percorsoStampaPdf(cosaStampa));
    }
}

bool scegliStampanteAvvisando(std::unique_ptr<Printer> &stampante, QWidget *padre, const QString &cosaStampa,
                              Messages &messaggi, const QString &didascalia)
{
    std::unique_ptr<QtPrinter> scelta = scegliStampante(padre, cosaStampa);
    if (!scelta)
        return false;
    // The notice reads `scelta`, so it has to come before the move below, which leaves that
    // pointer empty.
    if (scelta->tractorFeed())
        messaggi.info(avvisoTrattore(), didascalia);
    stampante = std::move(scelta);
    return true;
}

void spostaAzienda(QListWidget *da, QListWidget *a, bool senzaDoppioni)
{
    QListWidgetItem *i = da->currentItem();
    if (!i || i->text().isEmpty())
        return;
    // The text is copied out first because the item is deleted on the next line. takeItem hands
    // ownership to the caller, hence the delete.
    const QString t = i->text();
    delete da->takeItem(da->row(i));
    // The line has already left `da` here. If `a` holds the same text and duplicates are refused,
    // nothing is added, and the company remains once, in `a`.
    if (!senzaDoppioni || a->findItems(t, Qt::MatchExactly).isEmpty())
        a->addItem(t);
}

void caricaModuli(ImmaginiModuli &immagini, const QString &cartella, Messages &messaggi, const QString &didascalia)
{
    // Loading is called once and gives back the missing files; one message is shown for each, and
    // the function then returns normally.
    for (const QString &mancante : immagini.carica(cartella))
        messaggi.critical(QStringLiteral("Errore N.53\rFile non trovato: ") + mancante, didascalia);
}

QString titoloRiquadroStampante(bool inCorso)
{
    return inCorso ? QStringLiteral(" Dettaglio moduli in stampa") : QStringLiteral("Stampante Attualmente selezionata :");
}

QGroupBox *riquadroConTitolo(const QString &titolo, QWidget *padre)
{
    auto *g = new QGroupBox(titolo, padre);
    // The 7px top margin is the strip the caption is drawn in; without it the title would have no
    // room above the border.
    g->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 7px; }"
                                    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                    " left: 6px; padding: 0px 2px; }"));
    return g;
}

void testoRidotto(QLabel *l, const QString &testo)
{
    l->setToolTip(testo);
    // The cut is measured on the label's present width, so its geometry and font must be set
    // before. With 300 pixels of contents the text gets 298.
    l->setText(l->fontMetrics().elidedText(testo, Qt::ElideMiddle, l->contentsRect().width() - 2));
}

ListeAziende creaListeAziende(QWidget *padre, QRect rScelte, int xSeltutti)
{
    ListeAziende l{};
    titoloRiquadro(padre, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome"), daTwips(120, 630, 5865, 285), true);
    l.aziende = new QListWidget(padre);
    l.aziende->setGeometry(daTwips(120, 930, 5865, 3420));
    titoloRiquadro(padre, QStringLiteral("Lista Aziende selezionate"), daTwips(7200, 630, 4485, 285), true)
        ->setAlignment(Qt::AlignCenter);
    l.scelte = new QListWidget(padre);
    l.scelte->setGeometry(rScelte);
    l.scelte->setStyleSheet(QStringLiteral("background: rgb(192,192,192)"));
    for (QListWidget *lista : {l.aziende, l.scelte}) {
        lista->setFont(courier(8, false));
        // Sorting stays on, so a line that spostaAzienda adds later goes to its sorted place and
        // not to the end.
        lista->setSortingEnabled(true);
        // One line of one font each: the lines are not measured one by one.
        lista->setUniformItemSizes(true);
    }
    l.seltutti = new QPushButton(QStringLiteral("Selez.Tutti"), padre);
    l.seltutti->setGeometry(daTwips(xSeltutti, 630, 1095, 585));
    l.deseleztutti = new QPushButton(QStringLiteral("Deselez.Tutti"), padre);
    l.deseleztutti->setGeometry(daTwips(6060, 1260, 1095, 585));
    l.stampante = new QPushButton(QStringLiteral("Stampante..."), padre);
    l.stampante->setGeometry(daTwips(6060, 1890, 1095, 585));
    l.stampa = new QPushButton(QStringLiteral("Stampa"), padre);
    l.stampa->setGeometry(daTwips(6060, 2520, 1095, 555));
    l.uscita = new QPushButton(QStringLiteral("Esci"), padre);
    l.uscita->setGeometry(daTwips(6060, 3120, 1095, 585));
    return l;
}

void noteListeAziende(QWidget *padre, QRect r)
{
    auto *Frame2 = new QFrame(padre);
    Frame2->setGeometry(r);
    const char *note[] = {
        "Due click sulla denominazione dell'azienda, presente nella lista Aziende, per selezionarla.",
        "Due click sulla denominazione dell'azienda, presente nella lista 'Aziende selezionate', per deselezionarla.",
        "Premere il pulsante 'Selez.Tutti' per selezionare tutte le aziende presenti nella lista aziende.",
        ("Premere il pulsante 'Deselez.Tutti' per deselezionare tutte le aziende presenti nella lista 'aziende "
         "selezionate'.")};
    const int topNote[] = {180, 660, 1140, 1620};
    // The two arrays are read by the same index and must keep equal lengths. The tops are 480
    // twips apart and a note is 465 high, which leaves 15 between notes.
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
    // The chosen list is refilled from the database, not with the lines of `aziende`; clearing it
    // first keeps companies chosen earlier from appearing twice.
    scelte->clear();
    scelte->addItems(LISTAAZIENDE(db));
    aziende->clear();
}

void aggiornaListeAziende(QListWidget *aziende, QListWidget *scelte, db::Database &db)
{
    // A line's first 20 characters are its keys: company code and fiscal code.
    QSet<QString> chiavi;
    // The keys are gathered before either list is cleared. A line whose text changed only after
    // character 20 still counts as chosen, while a company gone from the database ends up in
    // neither list.
    for (int i = 0; i < scelte->count(); ++i)
        chiavi.insert(scelte->item(i)->text().left(20));
    QStringList restano, ancoraScelte;
    for (const QString &r : LISTAAZIENDE(db))
        (chiavi.contains(r.left(20)) ? ancoraScelte : restano) << r;
    aziende->clear();
    aziende->addItems(restano);
    scelte->clear();
    scelte->addItems(ancoraScelte);
}

} // namespace kv
