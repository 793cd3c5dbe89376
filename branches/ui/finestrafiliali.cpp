/*
 * Builds the window that merges the declarations of several companies into that of one, and drives
 * it from the first choice to the result message. The constructor makes the GestioneAccorpamento
 * object, then the controls, then the connections; avvia later puts the controls in their starting
 * state and fills the first list. A double click there locks the list and fills the second one,
 * whose selected rows Conferma_Click turns into records for the merge. A refused merge and a
 * finished one both go back through cmdselprec_Click, which unlocks the first list. While the
 * merge runs, m_inCorso makes chiusuraConsentita refuse to close the window.
 */
#include "finestrafiliali.h"

#include "platform/ui/screen.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/listachiavi.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace kv {

namespace {

const QColor kBlu(0, 0, 128);
const QColor kRossoScuro(128, 0, 0);
const QColor kRosso(192, 0, 0);

// The label is created as a child of padre, which owns and deletes it, so callers can keep the raw
// pointer. The colour is set on a copy of the palette and takes effect through setPalette.
QLabel *etichettaBordata(QWidget *padre, const QString &testo, QRect r, const QColor &colore, const QFont &f,
                         Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(testo, padre);
    l->setGeometry(r);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(f);
    l->setAlignment(allineamento);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colore);
    l->setPalette(p);
    return l;
}

} // namespace

// Label3 shows this text at rest; Conferma_Click swaps it for kAttesa during the merge and then
// puts it back.
const QString FinestraFiliali::kSpiegazione =
    QStringLiteral("Questo programma permette di far confluire le dichiarazioni di una o piu' aziende nella  "
                   "dichiarazione dell'azienda accorpatrice selezionata");
const QString FinestraFiliali::kAttesa = QStringLiteral("Attendere prego......Elaborazione in corso");
const QString FinestraFiliali::kSuggerimento1 = QStringLiteral("Doppio click del mouse per selezionare azienda accorpatrice");
const QString FinestraFiliali::kSuggerimento2 =
    QStringLiteral("Evidenziare con un click del mouse le aziende che si intendono accorpare");

FinestraFiliali::FinestraFiliali(Contesto &c) : ContenutoProgramma(c)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(6700));
    // Must come before any handler can run, since the handlers dereference m_gestione without a
    // check. c.messaggi is dereferenced here, so it has to be set before the window is built.
    m_gestione = std::make_unique<GestioneAccorpamento>(c.archivio, *c.messaggi, c.didascalia());
    costruisci();
    collega();
}

// Nothing is deleted by hand: m_gestione is a unique_ptr, and the controls descend from this
// widget through FrmSelezione, so Qt's parent ownership frees them.
FinestraFiliali::~FinestraFiliali() = default;

// Positions are given in twips relative to FrmSelezione. The rows share one right edge at 11565:
// 2295 + 9270 for the selected company, 6150 + 5415 for the second list, 210 + 11355 for the
// explanation. Keep these sums equal when a width changes.
void FinestraFiliali::costruisci()
{
    FrmSelezione = new QFrame(this);
    FrmSelezione->setObjectName(QStringLiteral("FrmSelezione"));
    FrmSelezione->setFrameStyle(QFrame::Box | QFrame::Sunken);

    const QFont sans = carattere(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont sansTitolo = carattere(QStringLiteral("MS Sans Serif"), 9.75, true);
    const QFont intestazione = carattere(QStringLiteral("Courier New"), 9.75, true);
    const QColor testo = palette().color(QPalette::WindowText);

    // Label1 and Label2 are maps, so their keys may have gaps (Label1 has no 3). Reading an absent
    // key with [] would insert a null pointer.
    Label2[0] = etichettaBordata(FrmSelezione, QStringLiteral(" Azienda selezionata"), daTwips(210, 240, 2070, 315), kBlu, sans);
    Label2[1] = etichettaBordata(FrmSelezione, QString(), daTwips(2295, 240, 9270, 315), kRossoScuro, sans);
    Label1[0] = etichettaBordata(FrmSelezione, QStringLiteral("Selezionare l'azienda accorpatrice"),
                                 daTwips(210, 750, 5415, 345), kBlu, sansTitolo, Qt::AlignCenter);
    Label1[4] = etichettaBordata(FrmSelezione, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome"),
                                 daTwips(210, 1110, 5415, 285), testo, intestazione);
    Label1[2] = etichettaBordata(FrmSelezione, QStringLiteral("Selezionare le aziende da accorpare"),
                                 daTwips(6150, 720, 5415, 345), kRossoScuro, sansTitolo, Qt::AlignCenter);
    Label1[1] = etichettaBordata(FrmSelezione, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome"),
                                 daTwips(6150, 1080, 5415, 315), testo, intestazione);

    const QFont lista = carattere(QStringLiteral("Courier New"), 8.25, false);
    List1 = new ListaChiavi(FrmSelezione);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(lista);
    List1->setGeometry(daTwips(210, 1440, 5415, 2160));
    List2 = new ListaChiavi(FrmSelezione);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(lista);
    // A click toggles one row and leaves the others as they are, which lets Conferma_Click find
    // several selected companies.
    List2->setSelectionMode(QAbstractItemView::MultiSelection);
    List2->setGeometry(daTwips(6150, 1440, 5415, 2160));

    // Slot 0 of the array stays null; slot 1 is the one that holds a button.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), FrmSelezione);
    cmduscita[1]->setGeometry(daTwips(210, 3840, 2025, 585));
    Shape1 = new QFrame(FrmSelezione);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setGeometry(daTwips(2250, 3840, 3675, 585));
    // The hint fills its box: in the suite's fonts it takes two lines.
    Label4 = etichettaBordata(FrmSelezione, QString(), daTwips(2280, 3855, 3615, 555), kRossoScuro, sans);
    // Removes the border the helper drew, because Shape1 already frames the hint. The label sits
    // inside that frame: 2280 to 5895 within 2250 to 5925 across, 3855 to 4410 within 3840 to 4425
    // down.
    Label4->setFrameStyle(QFrame::NoFrame);
    Label4->setWordWrap(true);
    Conferma = new QPushButton(QStringLiteral("Conferma"), FrmSelezione);
    Conferma->setGeometry(daTwips(5970, 3840, 2175, 585));
    cmdselprec = new QPushButton(QStringLiteral("Seleziona altra azienda accorpatrice"), FrmSelezione);
    cmdselprec->setGeometry(daTwips(8160, 3840, 3405, 585));
    Label3 = etichettaBordata(FrmSelezione, kSpiegazione, daTwips(210, 4620, 11355, 945), kRosso,
                              carattere(QStringLiteral("MS Sans Serif"), 13.5, true), Qt::AlignCenter);
    Label3->setWordWrap(true);

    // The names the unattended actions reach the controls by.
    Conferma->setObjectName(QStringLiteral("Conferma"));
    cmdselprec->setObjectName(QStringLiteral("cmdselprec"));
    cmduscita[1]->setObjectName(QStringLiteral("cmduscita_1"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label2[1]->setObjectName(QStringLiteral("Label2_1"));
}

// Needs the controls made by costruisci. The list handlers run inside protetto, and the first one
// follows the selection rather than the mouse, so moving with the keyboard triggers it too.
void FinestraFiliali::collega()
{
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { protetto([this] { List1_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    collegaClic(cmdselprec, &FinestraFiliali::cmdselprec_Click);
    collegaClic(cmduscita[1], &FinestraFiliali::cmduscita_Click, 1);
    collegaClic(Conferma, &FinestraFiliali::Conferma_Click);
}

// ---- start and end ------------------------------------------------------------------

void FinestraFiliali::avvia()
{
    m_gestione->impostaTitolo(contesto().didascalia());
    IMPOSTAFRAME();
    // APRITAB goes ahead of the first request for rows; keep it there if more lists are loaded at
    // start.
    m_gestione->APRITAB();
    LISTADICHIARAZIONI();
}

bool FinestraFiliali::chiusuraConsentita()
{
    // The progress callback in Conferma_Click serves window system events, so a close request can
    // arrive in the middle of a merge; it gets false here.
    return !m_inCorso;
}

void FinestraFiliali::CHIUDITAB()
{
    m_gestione->CHIUDITAB();
}

// ---- the form's procedures --------------------------------------------------------------

void FinestraFiliali::IMPOSTAFRAME()
{
    // Both buttons stay hidden until List1_DblClick has fixed the absorbing company, so a merge
    // cannot be confirmed before that.
    Conferma->hide();
    cmdselprec->hide();
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 5715));
    FrmSelezione->show();
    scriviSubito(Label4, kSuggerimento1);
    scriviSubito(Label3, kSpiegazione);
    scriviSubito(Label2[1], QString());
}

void FinestraFiliali::LISTADICHIARAZIONI()
{
    List1->imposta(m_gestione->LISTADICHIARAZIONI());
}

void FinestraFiliali::LISTAFILIALI()
{
    // The rows depend on the company selected in List1, so that selection must still exist when
    // this is called.
    List2->imposta(m_gestione->LISTAFILIALI(List1->rigaSelezionata()));
}

// ---- event handlers ---------------------------------------------------------------------

void FinestraFiliali::List1_Click()
{
    const QString riga = List1->rigaSelezionata();
    // The selection signal also fires when a selection is lost; the labels and the second list are
    // then left as they were.
    if (riga.isEmpty())
        return;
    scriviSubito(Label2[1], QLatin1Char(' ') + riga.trimmed());
    scriviSubito(Label4, kSuggerimento1);
    // The rows in List2 were loaded for the company chosen before, so they are dropped until the
    // next double click.
    List2->imposta({});
}

void FinestraFiliali::List1_DblClick()
{
    // A row made of blanks counts as no choice, and the window stays in its first step.
    if (List1->rigaSelezionata().trimmed().isEmpty())
        return;
    Conferma->show();
    cmdselprec->show();
    // Freezes the choice: LISTAFILIALI and later Conferma_Click read the selected row of List1
    // again, and it must still be the row that was double clicked.
    List1->setEnabled(false);
    LISTAFILIALI();
    scriviSubito(Label4, kSuggerimento2);
}

// Goes back to the first step. Besides the button, Conferma_Click calls it after a refusal and
// after a merge, where reloading List1 shows the rows as they stand after the work.
void FinestraFiliali::cmdselprec_Click()
{
    List2->imposta({});
    Conferma->hide();
    cmdselprec->hide();
    List1->setEnabled(true);
    LISTADICHIARAZIONI();
    scriviSubito(Label4, kSuggerimento1);
    scriviSubito(Label3, kSpiegazione);
}

void FinestraFiliali::cmduscita_Click(int)
{
    chiudi();
}

void FinestraFiliali::Conferma_Click()
{
    std::vector<AziendaAccorpamento> assorbite;
    // The index i addresses the item and its text through riga(i) alike, so both must follow the
    // same row order.
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->isSelected())
            assorbite.push_back(GestioneAccorpamento::aziendaDaRiga(List2->riga(i)));
    GestioneAccorpamento &g = *m_gestione;
    if (assorbite.empty()) {
        // With nothing selected the user is warned and List2 is reloaded, while the absorbing
        // company stays chosen and the buttons stay visible.
        g.avvisaNessunaSelezione();
        LISTAFILIALI();
        return;
    }
    if (!g.confermaAccorpamento()) {
        cmdselprec_Click();
        return;
    }

    // Read once before the merge, so that accorpa and avvisaEsito work from the same row text.
    const QString rigaAccorpatrice = List1->rigaSelezionata();
    EsitoAccorpamento esito;
    {
        // The inner block ends the life of this object before avvisaEsito is called.
        Clessidra clessidra;
        // Set before accorpa because the callback below processes events from inside it, and a
        // close request handled there consults this flag.
        m_inCorso = true;
        scriviSubito(Label3, kAttesa);
        FinestraProgramma *f = contesto().finestra;
        // Called back by accorpa to report progress. For company 0012, first of three, the panel
        // text starts with "Accorpamento azienda 0012 (1 di 3): ". Without a program window the
        // text is skipped, but events are still processed.
        auto avanzamento = [f](const QString &codazi, int n, int totale, FaseAccorpamento fase) {
            if (f)
                f->impostaPannello(2, QStringLiteral("Accorpamento azienda %1 (%2 di %3): %4")
                                          .arg(codazi)
                                          .arg(n)
                                          .arg(totale)
                                          .arg(nomeFase(fase)));
            // Repaints and the window system's requests are served; clicks
            // and keys wait for the end of the run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        esito = g.accorpa(GestioneAccorpamento::aziendaDaRiga(rigaAccorpatrice), assorbite, avanzamento);
        m_inCorso = false;
        if (FinestraProgramma *fin = contesto().finestra)
            fin->impostaPannello(2, QString());
        scriviSubito(Label3, kSpiegazione);
    }
    // Reported before the reset, while the lists still show the choice the message is about.
    g.avvisaEsito(esito, rigaAccorpatrice);
    cmdselprec_Click();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrafiliali.cpp"
