/*
 * Gives the list-and-record modules their common behaviour: leaving a record, deleting from the
 * list, the frames for inserting an entry and for changing a code, and the detail page that ties
 * boxes, pick list and change mark together. The shared state is variato in StatoModulo: typing or
 * a choice from the pick list sets it to 1, while a refused deletion or an exit with index 1 sets
 * it back to 0. Moving to another record or back to the list goes ahead once lascia() agrees. The
 * two frames are built hidden, and free functions show them, clear their boxes and place the
 * focus.
 */
#include "registro.h"

#include "framecodif.h"
#include "platform/messages.h"
#include "shared/modulo.h"
#include "shared/numbers.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"

#include <QEvent>

namespace kv {

void finestraFissa(QWidget *finestra)
{
    // A null window is accepted and left alone.
    if (!finestra)
        return;
    // Read before the flags change, because setWindowFlags() hides a visible window; without the
    // show() below it would vanish from the screen.
    const bool visibile = finestra->isVisible();
    // CustomizeWindowHint switches off the default title bar hints, so title, system menu and
    // close box have to be named one by one.
    Qt::WindowFlags f = finestra->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    f &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    finestra->setWindowFlags(f);
    if (visibile)
        finestra->show();
}

// ---- the list and the record on screen ------------------------------------------

void UscitaScheda::vicino(bool avanti) const
{
    // The record on screen is left first: a refusal from lascia() stops here, before sposta() can
    // change the position.
    if (!lascia())
        return;
    // With no neighbour in that direction the user lands on the list instead of staying on the old
    // record.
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
    // Index 1 drops the change mark before lascia() is asked, so the order of these two steps
    // matters; with another index the mark stays as it was.
    if (indice == 1)
        stato.variato = 0;
    return lascia();
}

// Runs the whole deletion for one list line: the insertion line is ignored silently, a blank line
// gets a message, and then come the question, the work, the new list and the outcome.
void CancellazioneDaElenco::esegui(const QString &riga, StatoModulo &stato, Messages &messaggi,
                                   const QString &titolo) const
{
    // The insertion line is never blank: the two checks meet no line both.
    if (riga == rigaInserimento)
        return;
    if (trimBlanks(riga).isEmpty()) {
        messaggi.info(nessunaRiga, titolo);
        return;
    }
    if (!conferma(riga)) {
        stato.variato = 0;
        return;
    }
    // Declared outside the block because the result is needed after the hourglass object has
    // ended; the list is rebuilt and the message shown without it.
    bool cancellato = false;
    {
        Clessidra clessidra;
        cancellato = cancella(riga);
    }
    // The list is rebuilt even when cancella() found nothing, so a line that no longer matches a
    // record does not linger.
    elenca();
    messaggi.info(cancellato ? QStringLiteral("Cancellazione effettuata") : nonTrovata, titolo);
}

// ---- the insertion frame -----------------------------------------------------

void apriInserimento(QFrame *frame, const std::vector<FilteredLineEdit *> &caselle)
{
    // A disabled box keeps its text, since the user could not type it again; the mark is taken off
    // disabled boxes too.
    for (FilteredLineEdit *b : caselle) {
        if (b->isEnabled())
            b->setText(QString());
        segnaCasella(b, false);
    }
    frame->setVisible(true);
    frame->raise();
    // The focus goes to the first enabled box, after the frame is visible so that it takes effect
    // at once. With no enabled box the focus stays where it was.
    for (FilteredLineEdit *b : caselle) {
        if (b->isEnabled()) {
            b->setFocus();
            break;
        }
    }
}

void apriInserimento(QFrame *frame, std::initializer_list<FilteredLineEdit *> caselle)
{
    apriInserimento(frame, std::vector<FilteredLineEdit *>(caselle));
}

FrameInserimento::FrameInserimento(QWidget *padre, const TestiInserimento &testi) : QFrame(padre)
{
    setObjectName(QStringLiteral("Frminserimento"));
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setAutoFillBackground(true);
    auto *titolo = kv::etichetta(this, testi.titolo, 12, 10);
    titolo->setFont(grassetto(titolo));
    // Measured again after the font turned bold, as bold text can be wider than the label was made
    // for.
    titolo->resize(titolo->fontMetrics().horizontalAdvance(testi.titolo) + 6, titolo->height());
    // The boxes start after the longest caption.
    int xCaselle = 0;
    for (const auto &c : testi.caselle)
        xCaselle = qMax(xCaselle, fontMetrics().horizontalAdvance(c.etichetta) + 6);
    // The caption column is at least 110 pixels, plus a gap of 16. A longest caption of 90 pixels
    // gives 96, raised to 110, so boxes start at 126; one of 150 gives 156, so they start at 172.
    xCaselle = qMax(110, xCaselle) + 16;
    int y = 44;
    for (const auto &c : testi.caselle) {
        kv::etichetta(this, c.etichetta, 12, y, xCaselle - 16);
        auto *b = new FilteredLineEdit(this);
        b->setObjectName(c.nome);
        b->setFont(carattereFisso());
        // Room for the full length in capital M, at least 40 pixels: with an M of 8 pixels, 16
        // characters give 138 and 2 characters give 40. The wanted width is stored because
        // resizeEvent() may shrink the box and must be able to widen it again.
        m_larghezze.push_back(qMax(40, b->fontMetrics().horizontalAdvance(QString(c.lunghezza, QLatin1Char('M'))) + 10));
        b->setGeometry(xCaselle, y, m_larghezze.back(), kAltezzaRiga);
        b->setMaxLength(c.lunghezza);
        b->setEnabled(c.abilitata);
        grigioDaDisabilitata(b);
        b->installEventFilter(this);
        m_caselle.push_back(b);
        m_etichette.push_back(c.etichetta);
        y += 30;
    }
    // The loop left y one row below the last box: three boxes stand at 44, 74 and 104, y is 134,
    // and the buttons come at 148.
    CmdInserimento[0] = new QPushButton(testi.conferma, this);
    CmdInserimento[0]->setObjectName(QStringLiteral("CmdInserimento_0"));
    CmdInserimento[0]->setGeometry(12, y + 14, 160, 26);
    CmdInserimento[1] = new QPushButton(testi.annulla, this);
    CmdInserimento[1]->setObjectName(QStringLiteral("CmdInserimento_1"));
    CmdInserimento[1]->setGeometry(184, y + 14, 118, 26);
    hide();
}

// A frame narrower than its longest box keeps the box inside its border:
// the box scrolls its text rather than running past the frame.
void FrameInserimento::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // right() is the last pixel inside the border, hence the + 1 in the width below. With right()
    // at 299, destra is 293, and a box at x 126 gets at most 168 pixels, covering 126 to 293.
    const int destra = contentsRect().right() - 6;
    for (size_t i = 0; i < m_caselle.size(); ++i) {
        FilteredLineEdit *b = m_caselle[i];
        b->resize(qMin(m_larghezze[i], destra - b->x() + 1), b->height());
    }
}

// Sees the focus arrive before the box does; the event is then passed on, so the box still handles
// it normally.
bool FrameInserimento::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *b = qobject_cast<FilteredLineEdit *>(watched))
            cursoreDopoIlFuoco(b);
    return QFrame::eventFilter(watched, event);
}

// ---- the change frame -----------------------------------------------------------

void apriCambioCodice(QFrame *frame, FilteredLineEdit *nuovo, const std::vector<QWidget *> &elenco)
{
    frame->setVisible(true);
    frame->raise();
    // The widgets are disabled before the focus is set, as disabling the focused one moves the
    // focus. The list must not hold a parent of the frame, since that would disable the new code's
    // box as well.
    for (QWidget *w : elenco)
        w->setEnabled(false);
    nuovo->setText(QString());
    segnaCasella(nuovo, false);
    nuovo->setFocus();
}

void chiudiCambioCodice(QFrame *frame, const std::vector<QWidget *> &elenco)
{
    frame->setVisible(false);
    // Every widget in the list ends up enabled, whatever its state was before the frame opened.
    for (QWidget *w : elenco)
        w->setEnabled(true);
}

FrameCambioCodice::FrameCambioCodice(QWidget *padre, const TestiCambio &testi) : QFrame(padre)
{
    setObjectName(QStringLiteral("FrameCambiaCf"));
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setAutoFillBackground(true);
    int y = 8;
    // The azienda label is assigned only in this branch, so code that fills it must know the row
    // was asked for. With it the percettore line stands at 28, without it at 8.
    if (testi.rigaAzienda) {
        azienda = etichetta(this, QStringLiteral(" azienda selezionata"), 8, y, 310);
        azienda->setFont(grassetto(azienda));
        y += 20;
    }
    percettore = etichetta(this, QStringLiteral(" percettore selezionato per cambio cf"), 8, y, 310);
    y += 28;
    etichetta(this, QStringLiteral("Cod.fiscale vecchio"), 8, y, 110);
    vecchio = etichetta(this, QString(), 122, y, 170);
    vecchio->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    y += 28;
    etichetta(this, QStringLiteral("Cod.fiscale nuovo"), 8, y, 110);
    Text2 = new FilteredLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFont(carattereFisso(9.75));
    Text2->setGeometry(122, y, qMax(150, Text2->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('M'))) + 10),
                       kAltezzaRiga);
    Text2->setMaxLength(16);
    Text2->installEventFilter(this);
    y += 28;
    auto *spiega = etichetta(this, testi.spiegazione, 8, y, 310);
    spiega->setWordWrap(true);
    spiega->setFixedHeight(34);
    y += 38;
    attesa = etichetta(this, QStringLiteral("Attendere prego....cambio codice fiscale in corso"), 8, y, 310);
    attesa->setFont(grassetto(attesa));
    attesa->hide();
    y += 26;
    CmdConfermaCF = new QPushButton(QStringLiteral("&Conferma"), this);
    CmdConfermaCF->setObjectName(QStringLiteral("CmdConfermaCF"));
    CmdConfermaCF->setGeometry(14, y, 140, 26);
    CmdAnnullaCF = new QPushButton(QStringLiteral("&Annulla"), this);
    CmdAnnullaCF->setObjectName(QStringLiteral("CmdAnnullaCF"));
    CmdAnnullaCF->setGeometry(166, y, 140, 26);
    hide();
}

void FrameCambioCodice::apri(const QString &codiceVecchio, const std::vector<QWidget *> &bloccati)
{
    // Kept so that chiudi() enables again the same widgets that were disabled here; the caller
    // passes the list once.
    m_bloccati = bloccati;
    vecchio->setText(codiceVecchio);
    apriCambioCodice(this, Text2, m_bloccati);
}

void FrameCambioCodice::chiudi()
{
    chiudiCambioCodice(this, m_bloccati);
}

bool FrameCambioCodice::esegui(const std::function<bool()> &lavoro)
{
    // Lives until lavoro() has returned or thrown, so the waiting state covers the whole work; the
    // answer of lavoro() is handed back unchanged.
    ClessidraConAvviso clessidra(attesa);
    return lavoro();
}

bool FrameCambioCodice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == Text2)
        cursoreDopoIlFuoco(Text2);
    return QFrame::eventFilter(watched, event);
}

// Builds the help panel as a child of padre, which owns it. The five notes start at 6 and follow
// every 44 pixels, so the last runs from 182 to 222; a lower rectangle would cut it off.
QFrame *noteElencoPercettori(QWidget *padre, const QRect &r)
{
    auto *aiuto = new QFrame(padre);
    aiuto->setObjectName(QStringLiteral("FrameNote"));
    aiuto->setFrameStyle(QFrame::Box | QFrame::Plain);
    aiuto->setGeometry(r);
    const char *testi[] = {
        "Doppio  click  del  mouse  su  una anagrafica  esistente per gestirla",
        "Doppio click del mouse su 'INSERIMENTO NUOVA ANAGRAFICA ' per inserirne una nuova.",
        "Un  click  del  mouse  su  una anagrafica  esistente per cancellare percettore",
        ("Per modificare un codice fiscale di una anagrafica percettore, singolo click sulla anagrafica interessata e "
         "premere il pulsante relativo"),
        "Per cancellare un percettore, singolo click sulla anagrafica interessata e premere il pulsante relativo"};
    int y = 6;
    for (const char *t : testi) {
        auto *l = etichetta(aiuto, QString::fromLatin1(t), 6, y, r.width() - 12);
        l->setWordWrap(true);
        l->setFixedHeight(40);
        y += 44;
    }
    return aiuto;
}

// ---- the detail page ---------------------------------------------------------------

PaginaRegistro::PaginaRegistro(LegameCampi &campi, StatoModulo &stato, Framecodif *lista, Messages &messaggi,
                               std::function<QString()> titolo, int casellaData, QString messaggioData,
                               std::function<int(int)> casellaDellaLista, QObject *padre)
    : QObject(padre), m_campi(campi), m_stato(stato), m_lista(lista), m_messaggi(messaggi), m_titolo(std::move(titolo)),
      m_casellaData(casellaData), m_messaggioData(std::move(messaggioData))
{
    // Every key typed counts as a change, even one its box refuses.
    m_campi.allaVariazione(this, [this](int) { m_stato.variato = 1; });
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this](int) { m_lista->chiudi(); });
    // The date box is checked each time it is left.
    m_campi.controllaUscendo([this](int n) {
        // Other boxes pass without their text being read; only the date box reaches dataErrata().
        if (n != m_casellaData || !dataErrata(m_campi.testo(n)->text()))
            return true;
        m_messaggi.show(m_messaggioData, m_titolo(), Icon::Information);
        return false;
    });
    // The list's index k is turned into a box number by casellaDellaLista and then into the box
    // itself. A choice from the list is not a typed key, so it sets the change mark through its
    // own callback.
    m_lista->collegaCaselle(
        this, [this, casellaDellaLista](int k) { return m_campi.testo(casellaDellaLista(k)); },
        [this] { m_stato.variato = 1; });
}

void PaginaRegistro::segna(int n)
{
    m_campi.segna(n);
    // The focus moves only if a box with that number exists.
    if (FilteredLineEdit *b = m_campi.testo(n))
        b->setFocus();
}

void PaginaRegistro::osserva(QWidget *pagina, const std::vector<QWidget *> &bottoni)
{
    // Only one page is remembered: a second call replaces it in the test of eventFilter(), though
    // the filter stays installed on the earlier one.
    m_paginaOsservata = pagina;
    pagina->installEventFilter(this);
    for (QWidget *b : bottoni)
        b->installEventFilter(this);
}

bool PaginaRegistro::eventFilter(QObject *watched, QEvent *event)
{
    // The pick list closes on a mouse press on the page itself or when a watched button takes the
    // focus. The page taking the focus does not close it, and the event goes on to its target
    // either way.
    if ((event->type() == QEvent::MouseButtonPress && watched == m_paginaOsservata) ||
        (event->type() == QEvent::FocusIn && watched != m_paginaOsservata && watched->isWidgetType()))
        m_lista->chiudi();
    return QObject::eventFilter(watched, event);
}

Answer PaginaRegistro::MESSAGGIOVARIAZ(const std::function<void()> &memorizza)
{
    // The kv:: is needed: inside the class the bare name would find this method, not the free
    // function.
    return kv::MESSAGGIOVARIAZ(m_messaggi, m_titolo(), m_stato, memorizza);
}

bool PaginaRegistro::lascia(const std::function<void()> &memorizza)
{
    // The lambda holds memorizza by reference, so it is valid only while this call runs and must
    // not be stored for later.
    return lasciaModulo(m_stato, [this, &memorizza] { return MESSAGGIOVARIAZ(memorizza); });
}

void PaginaRegistro::apriLista(int indice, const QString &didascalia, const QStringList &righe,
                               const QRect &rettangoloTwips, const PosizioneCodice &posizione)
{
    m_lista->apri(indice, didascalia, righe, rettangoloTwips, posizione);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_registro.cpp"
