/*
 * Shows the previous year's entries in a window and copies the selected ones through
 * GestioneRecupero. controlloArchivioPrecedente first yields an open database, whose ownership
 * passes to the window's constructor, which builds the controls and then connects them. avvia
 * fills the list, and from there the event handlers drive everything. An import collects the
 * selected rows, reports progress from inside the copy, prints what was left out and closes the
 * window. Two flags steer this: m_caricato holds back list reloads during start-up, and m_inCorso
 * refuses closing while a copy is running.
 */
#include "finestrarecupero.h"

#include "platform/ui/screen.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/sceltastampante.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace kv {

namespace {

const QColor kBlu(0, 0, 128);
const QColor kRosso(192, 0, 0);
const QColor kMarrone(128, 0, 0);
const QColor kAzzurro(0, 0, 192);
const QColor kGialloChiaro(255, 255, 192);
const QColor kVerdeChiaro(192, 255, 192);
const QColor kRossoChiaro(255, 128, 128);

QLabel *etichettaIn(QWidget *padre, const QString &testo, QRect r, const QFont &f, bool bordo,
                    std::optional<QColor> sfondo = {}, std::optional<QColor> colore = {},
                    Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(testo, padre);
    l->setGeometry(r);
    l->setFont(f);
    l->setAlignment(allineamento);
    // Text wraps only in labels taller than 400 twips: a 345-twip line stays on one row, while the
    // 1200-twip help text breaks over several.
    l->setWordWrap(r.height() > twipsToPixels(400));
    if (bordo)
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette p = l->palette();
    if (sfondo) {
        p.setColor(QPalette::Window, *sfondo);
        // A plain label does not paint its own background, so without this the colour set in the
        // palette would not show. Labels given no `sfondo` let their parent show through.
        l->setAutoFillBackground(true);
    }
    if (colore)
        p.setColor(QPalette::WindowText, *colore);
    l->setPalette(p);
    return l;
}

// The counters' "add one": the label's number plus one, without blanks.
QString piuUno(int n)
{
    return QString::number(n);
}

const QString kFileStampa = QStringLiteral("ANAGRAFICHE_NON_IMPORTATE");

} // namespace

bool controlloArchivioPrecedente(Contesto &c, TipoRecupero tipo, const QString &programma,
                                 std::unique_ptr<db::Database> &precedente)
{
    ControlloPrecedente esito = controlloKVPRIOR(c.percorsi.PercorsoArchivi, tipo);
    // An empty archivio is the sign of failure. In that case `precedente` is left as the caller
    // passed it, so the caller must go by the return value.
    if (!esito.archivio) {
        c.messaggi->show(esito.messaggio, programma, Icon::Critical);
        return false;
    }
    precedente = std::move(esito.archivio);
    return true;
}

// `precedente` must not be null, because the body dereferences it to build m_gestione, which is
// handed the database by reference. The header declares m_precedente before m_gestione, so on
// destruction m_gestione goes first and its database is still there. Keep that order when adding
// members.
FinestraRecupero::FinestraRecupero(Contesto &c, TipoRecupero tipo, std::unique_ptr<db::Database> precedente)
    : ContenutoProgramma(c), m_descrizione(descrizioneRecupero(tipo)), m_precedente(std::move(precedente))
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(8300));
    m_gestione = std::make_unique<GestioneRecupero>(c.archivio, *m_precedente, *c.messaggi, tipo, c.didascalia());
    // Nothing is created yet: stampa calls this when it has something to print, so a function
    // assigned after construction is still the one used.
    creaStampante = [] { return std::unique_ptr<Printer>(stampantePredefinita(kFileStampa)); };
    // The controls must exist before collega, which connects to the pointers set here. Values set
    // while building therefore run no handler.
    costruisci();
    collega();
}

FinestraRecupero::~FinestraRecupero() = default;

// Builds the controls at fixed positions given in twips. Frame2, Label3 and the two Option1
// buttons exist only when the description asks for an order choice; otherwise they stay null, and
// code that touches them has to test for that first.
void FinestraRecupero::costruisci()
{
    const DescrizioneRecupero &d = m_descrizione;
    FrmSelezione = new QFrame(this);
    FrmSelezione->setObjectName(QStringLiteral("FrmSelezione"));
    FrmSelezione->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // A starting position only: IMPOSTAFRAME moves and resizes the frame when avvia runs.
    FrmSelezione->setGeometry(daTwips(120, -180, 11745, 8145));

    const QFont sans975 = carattere(QStringLiteral("MS Sans Serif"), 9.75, true);
    const QFont courier975 = carattere(QStringLiteral("Courier New"), 9.75, true);
    const QColor finestra = palette().color(QPalette::Base);

    // The task's line in 9 points: in the suite's fonts 9.75 runs past the frame.
    Label1[0] = etichettaIn(FrmSelezione, d.compito, daTwips(210, 330, 11385, 345),
                            carattere(QStringLiteral("MS Sans Serif"), 9, true), true, {}, kBlu);
    Label1[3] = etichettaIn(FrmSelezione, d.titoloLista, daTwips(180, 810, 6675, 285), courier975, true, kGialloChiaro);
    Label1[1] = etichettaIn(FrmSelezione, d.intestazione, daTwips(180, 1170, 6675, 285), courier975, true, finestra);

    List1 = new ListaChiavi(FrmSelezione);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattere(QStringLiteral("Courier New"), 8.25));
    // A click toggles one row and leaves the others as they are. The resulting selection is what
    // CmdImporta_Click reads.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setGeometry(daTwips(180, 1470, 6675, 5310));

    // Created before the help labels, which share its parent, so it is stacked beneath them and
    // works as a border around them.
    Shape1 = new QFrame(FrmSelezione);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setGeometry(daTwips(6960, 840, 4575, 4275));
    const Qt::Alignment centro = Qt::AlignCenter;
    Label1[2] = etichettaIn(FrmSelezione, d.aiuto1, daTwips(7140, 990, 4185, 1200), sans975, false, {}, kRosso, centro);
    Label1[4] = etichettaIn(FrmSelezione, d.aiuto2, daTwips(7170, 2190, 4185, 1035), sans975, false, {}, kRosso, centro);
    Label1[5] = etichettaIn(FrmSelezione,
                            QStringLiteral("Premere il tasto Importa Anagrafiche per iniziare l'operazione di importazione. "
                                           "Alla fine della procedura, in caso di anagrafiche scartate ( poichè già "
                                           "presenti nel 770/2003), verrà effettuata una stampa di riepilogo."),
                            daTwips(7200, 3360, 4185, 1695), sans975, false, {}, kRosso, centro);

    FrmAvanzamento = new QFrame(FrmSelezione);
    FrmAvanzamento->setObjectName(QStringLiteral("FrmAvanzamento"));
    FrmAvanzamento->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrmAvanzamento->setAutoFillBackground(true);
    // This box lies within the area of List1, which is why CmdImporta_Click hides the list before
    // showing it and swaps the two back at the end.
    FrmAvanzamento->setGeometry(daTwips(690, 2730, 5685, 1785));
    Label2 = etichettaIn(FrmAvanzamento, d.avanzamento, daTwips(90, 510, 5415, 345), sans975, true, QColor(Qt::white), {},
                         centro);
    Label4 = etichettaIn(FrmAvanzamento, QString(), daTwips(90, 900, 5415, 345), sans975, true, kGialloChiaro, {}, centro);
    FrmAvanzamento->hide();

    Frame1 = new QFrame(FrmSelezione);
    Frame1->setGeometry(daTwips(7260, 5460, 4035, 1365));
    Label5 = etichettaIn(Frame1, QStringLiteral(" Anagrafiche da importare :"), daTwips(60, 150, 3195, 315), sans975, true,
                         kGialloChiaro);
    Label6 = etichettaIn(Frame1, QStringLiteral(" Anagrafiche Importate :"), daTwips(60, 600, 3195, 315), sans975, true,
                         kVerdeChiaro);
    Label7 = etichettaIn(Frame1, QStringLiteral(" Anagrafiche scartate :"), daTwips(60, 960, 3195, 315), sans975, true,
                         kRossoChiaro);
    Label8 = etichettaIn(Frame1, QStringLiteral(" 0"), daTwips(3300, 150, 645, 315), sans975, true, QColor(Qt::white), {},
                         centro);
    // Label9 and Label10 are rewritten only for counts above zero, so this initial text is also
    // the final one when nothing was copied or nothing was skipped. With 12 rows copied and none
    // skipped, Label10 still reads " 0".
    Label9 = etichettaIn(Frame1, QStringLiteral(" 0"), daTwips(3300, 600, 645, 315), sans975, true, QColor(Qt::white), {},
                         centro);
    Label10 = etichettaIn(Frame1, QStringLiteral(" 0"), daTwips(3300, 960, 645, 315), sans975, true, QColor(Qt::white), {},
                          centro);

    // The texts of the entries a run did not copy: never shown.
    List2 = new ListaChiavi(FrmSelezione);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(daTwips(7020, 5190, 4545, 255));
    List2->hide();

    Check1 = new QCheckBox(d.selezionaTutti, FrmSelezione);
    Check1->setGeometry(daTwips(180, 7020, 4875, 195));
    Check1->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    {
        QPalette p = Check1->palette();
        p.setColor(QPalette::WindowText, kMarrone);
        Check1->setPalette(p);
    }

    if (d.ordinamento) {
        Frame2 = new QFrame(FrmSelezione);
        Frame2->setGeometry(daTwips(180, 7260, 5295, 765));
        QFont sottolineato = carattere(QStringLiteral("MS Sans Serif"), 8.25, true);
        sottolineato.setUnderline(true);
        Label3 = etichettaIn(Frame2, QStringLiteral("Tipo ordinamento per"), daTwips(150, 180, 2100, 195), sottolineato,
                             false, {}, kAzzurro);
        // The group is exclusive: checking one button unchecks the other, so a single change of
        // order makes both emit toggled. The lambda in collega deals with that.
        auto *gruppo = new QButtonGroup(Frame2);
        Option1[0] = new QRadioButton(QStringLiteral("codice fiscale"), Frame2);
        Option1[0]->setGeometry(daTwips(2370, 150, 2235, 285));
        Option1[1] = new QRadioButton(QStringLiteral("cognome nome / denominazione"), Frame2);
        Option1[1]->setGeometry(daTwips(2370, 450, 2835, 285));
        for (int i = 0; i < 2; ++i) {
            gruppo->addButton(Option1[i], i);
            QPalette p = Option1[i]->palette();
            p.setColor(QPalette::WindowText, kRosso);
            Option1[i]->setPalette(p);
        }
    }

    // Only index 1 is filled. cmduscita[0] stays null from its initializer in the header, so a
    // loop over the array must test its entries.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), FrmSelezione);
    cmduscita[1]->setGeometry(daTwips(7020, 7200, 2265, 855));
    CmdImporta = new QPushButton(QStringLiteral("Importa Anagrafiche"), FrmSelezione);
    CmdImporta->setGeometry(daTwips(d.sinistraImporta, 7200, 2265, 855));

    // The focus moves from the list to the buttons, the order and the box.
    QWidget::setTabOrder(List1, cmduscita[1]);
    QWidget::setTabOrder(cmduscita[1], CmdImporta);
    // `ultimo` is the end of the chain so far. Without the order choice the loop is skipped and
    // Check1 follows CmdImporta directly.
    QWidget *ultimo = CmdImporta;
    if (d.ordinamento)
        for (QRadioButton *o : Option1) {
            QWidget::setTabOrder(ultimo, o);
            ultimo = o;
        }
    QWidget::setTabOrder(ultimo, Check1);

    // The names the unattended actions reach the controls by.
    Check1->setObjectName(QStringLiteral("Check1"));
    CmdImporta->setObjectName(QStringLiteral("CmdImporta"));
    cmduscita[1]->setObjectName(QStringLiteral("cmduscita_1"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label8->setObjectName(QStringLiteral("Label8"));
    Label9->setObjectName(QStringLiteral("Label9"));
    Label10->setObjectName(QStringLiteral("Label10"));
    for (int i = 0; i < 2; ++i)
        if (Option1[i])
            Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
}

void FinestraRecupero::collega()
{
    // The handler runs inside protetto because an exception must not escape into Qt's event loop.
    // CmdImporta_Click counts on such a guard too when it rethrows a failed copy.
    connect(Check1, &QCheckBox::toggled, this, [this] { protetto([this] { Check1_Click(); }); });
    if (m_descrizione.ordinamento)
        for (int i = 0; i < 2; ++i)
            connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool acceso) {
                // Of the two signals sent by one change of order, only that of the button turned
                // on is acted upon; otherwise the handler would run twice.
                if (acceso)
                    protetto([this, i] { Option1_Click(i); });
            });
    collegaClic(cmduscita[1], &FinestraRecupero::cmduscita_Click, 1);
    collegaClic(CmdImporta, &FinestraRecupero::CmdImporta_Click);
}

// ---- start and end ------------------------------------------------------------------

void FinestraRecupero::avvia()
{
    m_gestione->impostaTitolo(contesto().didascalia());
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    // Checking Option1[0] below runs Option1_Click at once. While this is 0 that handler does not
    // load the list, so the explicit LISTA call does the first load, with or without an order
    // choice. Setting it to 1 afterwards lets later changes of order reload.
    m_caricato = 0;
    if (m_descrizione.ordinamento)
        Option1[0]->setChecked(true);
    LISTA();
    m_caricato = 1;
    List1->setFocus();
}

bool FinestraRecupero::chiusuraConsentita()
{
    // The copy processes events between rows, so a request to close may arrive while
    // CmdImporta_Click is still on the stack and using the window's members.
    return !m_inCorso;
}

void FinestraRecupero::CHIUDITAB()
{
    m_gestione->CHIUDITAB();
}

void FinestraRecupero::CHIUDIDBKVPRIOR()
{
    // Closed but not released: m_gestione was built on this same object, and
    // archivioPrecedenteAperto still asks it whether it is open.
    if (m_precedente)
        m_precedente->close();
}

// ---- the form's procedures --------------------------------------------------------------

void FinestraRecupero::IMPOSTAFRAME()
{
    CmdImporta->setEnabled(true);
    FrmSelezione->show();
    FrmSelezione->setGeometry(daTwips(60, 30, 11745, 8205));
}

void FinestraRecupero::LISTA()
{
    CmdImporta->setEnabled(true);
    // The description is tested first because Option1[1] is null when there is no order choice.
    // The order is then 0, the same as for "codice fiscale".
    const int ordine = m_descrizione.ordinamento && Option1[1]->isChecked() ? 1 : 0;
    List1->imposta(m_gestione->lista(ordine));
}

// ---- event handlers ---------------------------------------------------------------------

void FinestraRecupero::Check1_Click()
{
    if (Check1->isChecked()) {
        // Every row selected at once; the current row ends on the last, as
        // where a walk over the rows would leave it.
        List1->setEnabled(false);
        selezionaTutte(List1);
        // NoUpdate moves the current row without altering the selection just made. An empty list
        // has no last row, hence the count test.
        if (List1->count() > 0)
            List1->setCurrentRow(List1->count() - 1, QItemSelectionModel::NoUpdate);
        List1->setEnabled(true);
    } else {
        LISTA();
    }
}

void FinestraRecupero::Option1_Click(int)
{
    // The index is not needed: toggled arrives after the button has changed, and LISTA reads the
    // button itself. If Check1 was ticked, clearing it below runs Check1_Click and so LISTA again;
    // if it was not, no signal is sent and the list is loaded once.
    if (m_caricato == 1)
        LISTA();
    // Unticking the box rebuilds the list once more, with nothing selected.
    Check1->setChecked(false);
}

void FinestraRecupero::cmduscita_Click(int)
{
    chiudi();
}

void FinestraRecupero::CmdImporta_Click()
{
    // Each way out of this handler has to show the list again: the early return, the catch block
    // and the normal end all do so.
    List1->hide();
    QStringList selezionate;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            selezionate << List1->riga(i);
    scriviSubito(Label8, QLatin1Char(' ') + QString::number(selezionate.size()));
    GestioneRecupero &g = *m_gestione;
    // With no selection the window stays open and the previous archive is not closed, so the user
    // can select rows and try again.
    if (selezionate.isEmpty()) {
        g.avvisaNessunaSelezione();
        List1->show();
        return;
    }

    List2->imposta({});
    FrmAvanzamento->show();
    // The copy runs in this same thread, so an ordinary paint request would wait until events are
    // processed; repaint draws the box at once.
    FrmAvanzamento->repaint();
    EsitoCopia esito;
    {
        m_inCorso = true;
        // The destructor clears m_inCorso both at the end of the block and when the copy throws.
        // The block ends before the closing messages, so chiusuraConsentita returns true again by
        // the time cmduscita_Click closes the window.
        struct Fine {
            bool &inCorso;
            ~Fine() { inCorso = false; }
        } fine{m_inCorso};
        QElapsedTimer orologio;
        orologio.start();
        // Starting at -1000 lets the first report through: at 0 ms the difference is 1000, over
        // the limit of 100. Reports at 0, 40, 90 and 120 ms would be painted at 0 and 120.
        qint64 ultimo = -1000;
        const int totale = int(selezionate.size());
        auto avanzamento = [&](const QString &etichetta, int fatte, int copiate, int scartate) {
            // Placed before the time test, so it receives the reports that are not painted as
            // well.
            avanzamentoDiProva(QStringLiteral("COPIA"), fatte, totale);
            // Repainted at most every 100 ms: with thousands of rows the
            // labels would otherwise cost more than the copy.
            if (orologio.elapsed() - ultimo < 100)
                return;
            ultimo = orologio.elapsed();
            scriviSubito(Label4, etichetta);
            if (copiate > 0)
                scriviSubito(Label9, piuUno(copiate));
            if (scartate > 0)
                scriviSubito(Label10, piuUno(scartate));
            logEvent(QStringLiteral("AVANZAMENTO|%1|%2|%3|%4").arg(fatte).arg(totale).arg(copiate).arg(scartate));
            // Lets the window repaint during the copy. User input is held back, not discarded, so
            // a second click on the import button cannot start a copy inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        try {
            esito = g.copia(selezionate, avanzamento);
        } catch (...) {
            // The copy was undone as a whole (its commit failed, say on an
            // archive held by another workstation): the error is shown by
            // the handler's guard, on the list as it was.
            List1->show();
            FrmAvanzamento->hide();
            throw;
        }
    }
    // The final values always show.
    if (esito.copiate > 0)
        scriviSubito(Label9, piuUno(esito.copiate));
    if (esito.scartate > 0)
        scriviSubito(Label10, piuUno(esito.scartate));
    List1->show();
    FrmAvanzamento->hide();
    // The window's own record of the skipped entries; the print below works from `esito` instead.
    List2->imposta(esito.scartati);

    g.avvisaFine(esito);
    if (GestioneRecupero::daStampare(esito))
        stampa(esito.scartati, esito.rifiutati);
    // Reached after a failed print too, since stampa handles PrinterError itself. The previous
    // archive is no longer needed once the copy is done, and the window closes right after.
    CHIUDIDBKVPRIOR();
    cmduscita_Click(1);
}

void FinestraRecupero::stampa(const QStringList &scartati, const QStringList &rifiutati)
{
    // A reference to the member, not a local printer: the object has to outlive this function for
    // ultimaStampante to return it.
    std::unique_ptr<Printer> &p = m_stampante;
    try {
        p = creaStampante();
        GestioneRecupero::stampaScartati(*p, scartati, rifiutati);
    } catch (const PrinterError &e) {
        // The copied rows stay: only the print is lost.
        if (p)
            p->killDoc();
        contesto().messaggi->show(GestioneRecupero::testoErroreStampa(e), m_gestione->titolo(), Icon::Critical);
        return;
    }
    const QString file = avvisoFileStampati(*p);
    if (!file.isEmpty())
        contesto().messaggi->show(file, m_gestione->titolo(), Icon::Information);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrarecupero.cpp"
