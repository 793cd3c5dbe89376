/*
 * Runs a window that shows either a list of senders or the form of one sender, reading and writing
 * the archive through the object avvia() creates. A double click on a row finds its code, brings
 * up the form and loads it; the insertion row opens a small box for a new code instead. Edits set
 * stato.variato, and the moves, the return to the list and the form's exit pass through
 * lasciaFornitore() before the sender is dropped. MEMORIZZADATI() checks the boxes, stores them
 * and shows the stored row again, reporting its outcome in stato.errore.
 */
#include "finestrafornitori.h"

#include "shared/ui/azioni.h"

#include "platform/ui/screen.h"
#include "shared/keys.h"
#include "shared/numbers.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/registro.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

namespace kv {

namespace {

constexpr int kPasso = 24;      // from one row of boxes to the next

// The detail screen in two columns: the labels of the long boxes at the
// left, their boxes from kColonnaBox; the provinces and postcodes beside
// them, labels from kColonna2 and boxes from kBox2. The open province lists
// float clear of the boxes they fill.
constexpr int kColonnaBox = 196;
constexpr int kColonna2 = 478;
constexpr int kBox2 = 545;

// The place a box of n characters needs.
int larghezzaCaselle(const QWidget *box, int caratteri)
{
    // Measured with the box's own font, so setFont must come before this call. With an M 8 pixels
    // wide, three characters give 3 * 8 + 10 = 34 pixels; a very short box still gets 20.
    return qMax(20, box->fontMetrics().horizontalAdvance(QString(caratteri, QLatin1Char('M'))) + 10);
}

const QString kTitoloDettaglio = QStringLiteral(" Anagrafica fornitore invio telematico (Intermediari)");

} // namespace

// The controls are built first, because collega() and nominaControlli() use their pointers.
// m_gestione does not exist yet: avvia() creates it, so nothing called from here may reach for the
// archive. IMPOSTAFRAME() ends the work by leaving just the selection frame on view.
FinestraFornitori::FinestraFornitori(Contesto &c) : ContenutoProgramma(c), m_campi(catalogoFornitori(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7800));

    costruisciSelezione();
    costruisciDettaglio();
    costruisciBottoni();
    framecodif = new Framecodif(this);
    collega();
    nominaControlli();
    IMPOSTAFRAME();
}

void FinestraFornitori::nominaControlli()
{
    KV_NOMINA(FrmSelezione);
    KV_NOMINA(List1);
    KV_NOMINA(Cmdcancella);
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    KV_NOMINA(FrmInserimento);
    KV_NOMINA(LabelCodice);
    KV_NOMINA(TEXTFORN);
    nominaSerie(CmdInserimento, QStringLiteral("CmdInserimento"));
    KV_NOMINA(Frmmoduli);
    nominaSerie(label3, QStringLiteral("label3"));
    nominaSerie(Label4, QStringLiteral("Label4"));
    nominaSerie(Option1, QStringLiteral("Option1"));
    nominaSerie(CMDAPRILIST, QStringLiteral("CMDAPRILIST"));
    KV_NOMINA(Frmbottoni);
    KV_NOMINA(CMDFORNPREC);
    KV_NOMINA(CMDFORNSUCC);
    KV_NOMINA(cmdselprec);
    KV_NOMINA(cmdmemorizza);
    KV_NOMINA(framecodif);
    // This list belongs to framecodif, so it is reached through it, and framecodif must already be
    // built.
    framecodif->ListTabmin->setObjectName(QStringLiteral("ListTabmin"));
}

FinestraFornitori::~FinestraFornitori() = default;

// ---- construction ------------------------------------------------------------------

void FinestraFornitori::costruisciSelezione()
{
    FrmSelezione = new QFrame(this);
    FrmSelezione->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *titolo = etichetta(FrmSelezione, QStringLiteral(" Selezione Anagrafiche fornitore supporto magnetico"), 10, 6, 500);
    titolo->setFont(grassetto(titolo, 10));
    auto *intestazione = etichetta(FrmSelezione, QStringLiteral(" Lista fornitori supporto magnetico"), 10, 28, 440);
    intestazione->setFont(grassetto(intestazione));

    List1 = new ListaChiavi(FrmSelezione);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattereFisso());
    List1->setGeometry(10, 50, 440, 262);

    Cmdcancella = new QPushButton(QStringLiteral("Cancella anagrafica fornitore"), FrmSelezione);
    Cmdcancella->setGeometry(470, 50, 200, 28);
    // Two exit buttons share one array: index 1 is this one on the selection frame, index 0 the
    // one in the button bar of the form. cmduscita_Click() treats them differently, so the indexes
    // must not be swapped.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), FrmSelezione);
    cmduscita[1]->setGeometry(470, 284, 200, 28);

    etichetta(FrmSelezione,
              QStringLiteral("Doppio  click  del  mouse  su  una anagrafica fornitore esistente per gestirla"), 10, 322, 760);
    etichetta(FrmSelezione,
              QStringLiteral("Doppio click su 'INSERIMENTO NUOVA ANAGRAFICA FORNITORE' per inserirne una nuova."), 10,
              344, 760);
    costruisciInserimento();
}

void FinestraFornitori::costruisciInserimento()
{
    // A child of FrmSelezione, so it goes off the screen with the selection frame. Its place is
    // set later, in IMPOSTAFRAME().
    FrmInserimento = new QFrame(FrmSelezione);
    FrmInserimento->setObjectName(QStringLiteral("FrmInserimento"));
    FrmInserimento->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrmInserimento->setAutoFillBackground(true);
    auto *testa = etichetta(FrmInserimento, QStringLiteral("Inserimento nuova Anagrafica fornitore"), 12, 10, 290);
    testa->setFont(grassetto(testa));
    LabelCodice = etichetta(FrmInserimento, QStringLiteral("Codice fornitore"), 12, 44, 100);
    TEXTFORN = new FilteredLineEdit(FrmInserimento);
    TEXTFORN->setObjectName(QStringLiteral("TEXTFORN"));
    TEXTFORN->setFont(carattereFisso());
    TEXTFORN->setGeometry(116, 44, larghezzaCaselle(TEXTFORN, 3), kAltezzaRiga);
    TEXTFORN->setMaxLength(3);
    filtroNumerico(TEXTFORN, 0, 0, 3, 0);
    // eventFilter() pads the code with zeros when this box loses the focus.
    TEXTFORN->installEventFilter(this);
    CmdInserimento[0] = new QPushButton(QStringLiteral("Conferma inserimento"), FrmInserimento);
    CmdInserimento[0]->setGeometry(12, 84, 160, 28);
    CmdInserimento[1] = new QPushButton(QStringLiteral("&Annulla"), FrmInserimento);
    CmdInserimento[1]->setGeometry(184, 84, 118, 28);
}

void FinestraFornitori::costruisciDettaglio()
{
    Frmmoduli = new QFrame(this);
    Frmmoduli->setFrameStyle(QFrame::Box | QFrame::Sunken);
    const Catalogo &cat = catalogoFornitori();

    auto *titolo = etichetta(Frmmoduli, kTitoloDettaglio, 10, 6, 500);
    titolo->setFont(grassetto(titolo, 10));
    label3[0] = etichetta(Frmmoduli, QString(), 10, 30, 560);
    label3[0]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label3[0]->setFont(grassetto(label3[0]));

    // Creates box n of the catalogue and binds it to m_campi, through which the form is later
    // read, written and marked. The font is set before the width is worked out, since the width is
    // measured from it.
    auto casella = [&](int n, int x, int y) {
        auto *b = new FilteredLineEdit(Frmmoduli);
        b->setFont(carattereFisso());
        m_campi.lega(n, b);
        b->setGeometry(x, y, larghezzaCaselle(b, cat[n].larghezza), kAltezzaRiga);
        return b;
    };
    // The label fills the space up to 4 pixels before its box: in the first column 196 - 10 - 4 =
    // 182 pixels, in the second 545 - 478 - 4 = 63.
    auto conEtichetta = [&](int n, int x, int y, int xCasella) {
        label3[n] = etichetta(Frmmoduli, cat[n].etichetta, x, y, xCasella - x - 4);
        return casella(n, xCasella, y);
    };
    // Puts button k just right of its province box. The same k picks the entry in
    // GestioneFornitori::listaProvince(), so button and list must agree. Without a focus policy
    // the button leaves the keyboard focus where it was, and opening the list does not count as
    // leaving a box.
    auto lista = [&](int k, const FilteredLineEdit *box) {
        CMDAPRILIST[size_t(k)] = new QPushButton(QStringLiteral("..."), Frmmoduli);
        CMDAPRILIST[size_t(k)]->setGeometry(box->geometry().right() + 3, box->y(), 22, kAltezzaRiga);
        CMDAPRILIST[size_t(k)]->setToolTip(GestioneFornitori::kDidascaliaProvince.trimmed());
        CMDAPRILIST[size_t(k)]->setFocusPolicy(Qt::NoFocus);
    };
    // A long box in the first column, a province with its button or a
    // postcode in the second.
    auto riga = [&](int y, int lungo, int corto, int listaProvince = -1) {
        // A corto of 0 means that the second column stays empty. Zero is free for this because no
        // box has that number: label3[0] is the header of the form.
        conEtichetta(lungo, 10, y, kColonnaBox);
        if (corto) {
            FilteredLineEdit *b = conEtichetta(corto, kColonna2, y, kBox2);
            if (listaProvince >= 0)
                lista(listaProvince, b);
        }
    };
    // The heading is shrunk to its text first, so that the rule can start 8 pixels after it; each
    // rule ends at x = 770 whatever the length of the heading.
    auto intestazione = [&](int k, int y) {
        Label4[size_t(k)] = etichetta(Frmmoduli, GestioneFornitori::gruppi()[size_t(k)].intestazione, 10, y);
        Label4[size_t(k)]->setFont(grassetto(Label4[size_t(k)]));
        Label4[size_t(k)]->adjustSize();
        auto *linea = new QFrame(Frmmoduli);
        linea->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        const int x = Label4[size_t(k)]->geometry().right() + 8;
        linea->setGeometry(x, y + kAltezzaRiga / 2 - 1, 770 - x, 3);
    };

    // Kind of sender and fiscal code.
    int y = 60;
    etichetta(Frmmoduli, QStringLiteral("Tipo fornitore"), 10, y);
    // The button ids are the positions in gruppi(), the same index that Option1_Click() receives.
    // The group is also what selezionaTipo() needs to be able to switch all three buttons off.
    m_tipi = new QButtonGroup(this);
    int x = 100;
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(GestioneFornitori::gruppi()[size_t(i)].intestazione, Frmmoduli);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        const int w = Option1[size_t(i)]->sizeHint().width();
        Option1[size_t(i)]->setGeometry(x, y, w, kAltezzaRiga);
        x += w + 16;
        m_tipi->addButton(Option1[size_t(i)], i);
    }
    // The fiscal code sits beside the kinds and outside the three groups: it serves them all, and
    // abilitaGruppi() leaves it alone.
    label3[forn::CodiceFiscale] = etichetta(Frmmoduli, cat[forn::CodiceFiscale].etichetta, kBox2, y);
    casella(forn::CodiceFiscale, label3[forn::CodiceFiscale]->geometry().right() + 6, y);

    // Natural person.
    y = 90;
    intestazione(0, y);
    y += 20;
    label3[forn::Cognome] = etichetta(Frmmoduli, cat[forn::Cognome].etichetta, 10, y);
    FilteredLineEdit *cognome = casella(forn::Cognome, kColonnaBox, y);
    // From here each item of the row starts where the one before it ends, because the widths
    // depend on the font and fixed columns could overlap.
    x = cognome->geometry().right() + 12;
    label3[forn::Nome] = etichetta(Frmmoduli, cat[forn::Nome].etichetta, x, y);
    FilteredLineEdit *nome = casella(forn::Nome, label3[forn::Nome]->geometry().right() + 4, y);
    x = nome->geometry().right() + 16;
    label3[forn::Sesso] = etichetta(Frmmoduli, cat[forn::Sesso].etichetta, x, y);
    casella(forn::Sesso, label3[forn::Sesso]->geometry().right() + 4, y);
    y += kPasso;
    riga(y, forn::ComuneNascita, forn::ProvNascita, 0);
    // The date starts after the province button, which riga() has just created; the row must
    // therefore be laid before this line.
    x = CMDAPRILIST[0]->geometry().right() + 12;
    label3[forn::DataNascita] = etichetta(Frmmoduli, cat[forn::DataNascita].etichetta, x, y);
    casella(forn::DataNascita, label3[forn::DataNascita]->geometry().right() + 4, y);
    y += kPasso;
    riga(y, forn::ComuneResidenza, forn::ProvResidenza, 1);
    y += kPasso;
    riga(y, forn::IndirizzoResidenza, forn::CapResidenza);

    // Legal person.
    y += 32;
    // The rows above stand at 110, 134, 158 and 182, so the step of 32 puts this heading at 214
    // and its first row at 234. The CAF heading follows in the same way at 362.
    intestazione(1, y);
    y += 20;
    riga(y, forn::Denominazione, 0);
    y += kPasso;
    riga(y, forn::ComuneSede, forn::ProvSede, 2);
    y += kPasso;
    riga(y, forn::IndirizzoSede, forn::CapSede);
    y += kPasso;
    riga(y, forn::ComuneDomicilio, forn::ProvDomicilio, 3);
    y += kPasso;
    riga(y, forn::IndirizzoDomicilio, forn::CapDomicilio);

    // CAF.
    y += 32;
    intestazione(2, y);
    y += 20;
    // The fifth and last province button. All five must exist by the end of this method, as
    // collega() and abilitaGruppi() go through the whole array without testing for null.
    riga(y, forn::ComuneCaf, forn::ProvCaf, 4);
    y += kPasso;
    riga(y, forn::IndirizzoCaf, forn::CapCaf);
}

void FinestraFornitori::costruisciBottoni()
{
    BarraBottoni barra(this, QRect(10, 12, 144, 36), 144 + 9);
    Frmbottoni = barra.frame();
    CMDFORNPREC = barra.aggiungi(QStringLiteral("Anagrafica precedente"));
    CMDFORNSUCC = barra.aggiungi(QStringLiteral("Anagrafica successiva"));
    cmdselprec = barra.aggiungi(QStringLiteral("Altra anagrafica"));
    cmduscita[0] = barra.aggiungi(QStringLiteral("Uscita"));
    cmdmemorizza = barra.aggiungi(QStringLiteral("Memorizza"));
}

void FinestraFornitori::collega()
{

    // The selection, not the current row: the current row moves before the
    // line is selected, and the button follows the line selected.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { esegui([this] { List1_Click(); }); });
    // A click on the line already selected hides the new-code box too.
    connect(List1, &QListWidget::itemClicked, this, [this] { esegui([this] { List1_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { esegui([this] { List1_DblClick(); }); });
    collegaClic(Cmdcancella, &FinestraFornitori::Cmdcancella_Click);
    for (int i = 0; i < 2; ++i) {
        collegaClic(cmduscita[size_t(i)], &FinestraFornitori::cmduscita_Click, i);
        collegaClic(CmdInserimento[size_t(i)], &FinestraFornitori::CmdInserimento_Click, i);
    }
    for (int i = 0; i < 3; ++i)
        collegaClic(Option1[size_t(i)], &FinestraFornitori::Option1_Click, i);
    for (int k = 0; k < 5; ++k)
        collegaClic(CMDAPRILIST[size_t(k)], &FinestraFornitori::CMDAPRILIST_Click, k);
    collegaClic(CMDFORNPREC, &FinestraFornitori::CMDFORNPREC_Click);
    collegaClic(CMDFORNSUCC, &FinestraFornitori::CMDFORNSUCC_Click);
    collegaClic(cmdselprec, &FinestraFornitori::cmdselprec_Click);
    collegaClic(cmdmemorizza, &FinestraFornitori::cmdmemorizza_Click);

    // The boxes of a sender: any key counts as a change, refused keys too.
    m_campi.allaVariazione(this, [this](int) { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this] { nascondiListaProvince(); });
    // A postcode is completed when its box is left, so 123 becomes 00123 before the form can be
    // read by a click elsewhere.
    connect(&m_campi, &LegameCampi::fuocoPerso, this, [this](int n) {
        if (casellaCap(n)) {
            FilteredLineEdit *b = Text1(n);
            b->setText(padLeftZeros(b->text(), 5));
        }
    });
    // The date of birth is checked each time it is left.
    m_campi.controllaUscendo([this](int n) { return n != forn::DataNascita || dataNascitaValidaUscendo(); });

    // The province pick list.
    framecodif->collegaCaselle(
        this, [this](int k) { return Text1(GestioneFornitori::listaProvince(k).casella); }, [this] { stato.variato = 1; });
    // Taking the focus, these close an open pick list.
    for (QWidget *w : std::initializer_list<QWidget *>{CmdInserimento[0], CmdInserimento[1], cmdmemorizza, CMDFORNPREC,
                                                       CMDFORNSUCC, cmdselprec, cmduscita[0], cmduscita[1], Option1[0],
                                                       Option1[1], Option1[2]})
        w->installEventFilter(this);
    // A click on the bare form moves no focus, so the frame itself is watched for mouse presses to
    // close an open province list.
    Frmmoduli->installEventFilter(this);
}

// Adds its own reactions and then hands the event to the base class, without swallowing any. The
// boxes of the form close the province list through the fuocoPreso signal instead; here come the
// code box, the buttons and the frame itself.
bool FinestraFornitori::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == Frmmoduli)
        nascondiListaProvince();
    if (event->type() == QEvent::FocusIn) {
        nascondiListaProvince();
        if (watched == TEXTFORN)
            cursoreDopoIlFuoco(TEXTFORN);
    }
    // The code reaches "Conferma inserimento" zero-padded.
    if (event->type() == QEvent::FocusOut && watched == TEXTFORN)
        TEXTFORN->setText(padLeftZeros(TEXTFORN->text(), 3));
    return ContenutoProgramma::eventFilter(watched, event);
}

// ---- start and end ---------------------------------------------------------------------

void FinestraFornitori::avvia()
{
    // From here on gestione() can be used. The tables are opened before the list is filled,
    // because the rows are read through the same object, and the state is reset last so that the
    // window starts with no pending change.
    Contesto &c = contesto();
    m_gestione = std::make_unique<GestioneFornitori>(c.archivio, *c.messaggi, c.didascalia());
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    LISTAFORNITORI();
    stato = StatoModulo{};
}

void FinestraFornitori::CHIUDITAB()
{
    // The window may be closed before avvia() has run, and then there are no tables to close.
    if (m_gestione)
        m_gestione->CHIUDITAB();
}

bool FinestraFornitori::chiusuraConsentita()
{
    // cmduscita_Click() has already asked when m_uscitaConfermata is set, so the user is not asked
    // twice. Without m_gestione no sender can have been opened and there is nothing to lose.
    if (m_uscitaConfermata || !m_gestione)
        return true;
    // The close box asks what "Uscita" asks before unsaved changes are lost.
    return protettoVero([this] { return !FrmSelezione->isHidden() || lasciaFornitore(); });
}

// ---- frames and list --------------------------------------------------------------------

void FinestraFornitori::IMPOSTAFRAME()
{
    // The selection and the form cover the same area, so just one of them may be visible at a
    // time. The measures are in twips: at 96 dots per inch 15 make a pixel, and 11745 comes to
    // 783. The constructor and avvia() both call this to return to the starting view.
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 5715));
    FrmSelezione->setVisible(true);
    FrmInserimento->setGeometry(daTwips(6900, 2190, 4725, 1875));
    FrmInserimento->setVisible(false);
    Frmmoduli->setGeometry(daTwips(120, 0, 11745, 6750));
    Frmmoduli->setVisible(false);
    Frmbottoni->setGeometry(daTwips(120, 6810, 11745, 915));
    Frmbottoni->setVisible(false);
    framecodif->hide();
}

void FinestraFornitori::LISTAFORNITORI()
{
    List1->imposta(gestione().LISTAFORNITORI());
}

void FinestraFornitori::List1_Click()
{
    FrmInserimento->setVisible(false);
    // The insertion row is a command and not a sender, so it cannot be deleted. Any other text
    // leaves the button enabled.
    Cmdcancella->setEnabled(List1->rigaSelezionata() != GestioneFornitori::kRigaInserimento);
}

void FinestraFornitori::List1_DblClick()
{
    if (FrmInserimento->isVisible())
        FrmInserimento->setVisible(false);
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    if (riga == GestioneFornitori::kRigaInserimento) {
        TEXTFORN->setText(QString());
        // Takes away the mark that a code refused earlier may have left on the box.
        segnaCasella(TEXTFORN, false);
        FrmInserimento->setVisible(true);
        FrmInserimento->raise();
        TEXTFORN->setFocus();
        // Empties the form now, while it is hidden, so that CmdInserimento_Click() finds it blank.
        // The focus stays on the code box, since Option1_Click() moves it only when the form is
        // visible.
        PULISCICAMPI();
        return;
    }
    codiceCorrente = GestioneFornitori::codiceDaRiga(riga);
    // Another workstation may have removed the row since the list was read; the selection then
    // stays on view. When found, the row becomes the one that CARICADATI() will show.
    if (!gestione().cerca(codiceCorrente))
        return;
    // The form is shown before it is loaded, so that choosing the kind can put the focus on the
    // first box of its group.
    mostraDettaglio();
    PULISCICAMPI();
    CARICADATI();
}

void FinestraFornitori::mostraDettaglio()
{
    FrmSelezione->setVisible(false);
    Frmmoduli->setVisible(true);
    Frmbottoni->setVisible(true);
}

void FinestraFornitori::RITORNASELEZDIC()
{
    // The list is read again because senders may have been added or changed while the form was
    // open.
    LISTAFORNITORI();
    Frmmoduli->setVisible(false);
    Frmbottoni->setVisible(false);
    FrmInserimento->setVisible(false);
    framecodif->hide();
    FrmSelezione->setVisible(true);
    List1->setFocus();
}

void FinestraFornitori::nascondiListaProvince()
{
    framecodif->hide();
}

// ---- the kinds of sender ------------------------------------------------------------------

TipoFornitore FinestraFornitori::tipoScelto() const
{
    // Options and groups share the same order, so the position of the checked button gives the
    // kind. None is checked when a row of unknown kind was loaded, and Nessuno is then what the
    // checks and the store receive.
    for (int i = 0; i < 3; ++i)
        if (Option1[size_t(i)]->isChecked())
            return GestioneFornitori::gruppi()[size_t(i)].tipo;
    return TipoFornitore::Nessuno;
}

void FinestraFornitori::abilitaGruppi(TipoFornitore tipo)
{
    // The loop stops before the fiscal code, which stays usable for every kind. Each number in
    // this range needs both a box and a label, as neither pointer is tested. With Nessuno all the
    // groups go grey.
    for (int n = forn::Primo; n < forn::CodiceFiscale; ++n) {
        const bool usata = tipo != TipoFornitore::Nessuno && GestioneFornitori::tipoDellaCasella(n) == tipo;
        Text1(n)->setEnabled(usata);
        label3[n]->setEnabled(usata);
    }
    // All the province buttons are switched off first, then those of the chosen group on again, so
    // none stays active from the kind chosen before.
    for (QPushButton *b : CMDAPRILIST)
        b->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        const GruppoFornitore &g = GestioneFornitori::gruppi()[size_t(i)];
        Label4[size_t(i)]->setEnabled(g.tipo == tipo);
        if (g.tipo == tipo)
            for (int k : g.bottoni)
                CMDAPRILIST[size_t(k)]->setEnabled(true);
    }
}

void FinestraFornitori::Option1_Click(int indice)
{
    // Nothing is cleared and no change is noted: the other groups keep their
    // text, greyed, until the store clears them.
    const GruppoFornitore &g = GestioneFornitori::gruppi()[size_t(indice)];
    abilitaGruppi(Option1[size_t(indice)]->isChecked() ? g.tipo : TipoFornitore::Nessuno);
    Label4[size_t(indice)]->setEnabled(true);
    for (int k : g.bottoni)
        CMDAPRILIST[size_t(k)]->setEnabled(true);
    // This method also runs while the form is hidden, when PULISCICAMPI() prepares it; moving the
    // focus then would take it from the new-code box.
    if (Frmmoduli->isVisible())
        Text1(g.primo)->setFocus();
}

void FinestraFornitori::selezionaTipo(TipoFornitore tipo)
{
    // An exclusive group refuses to uncheck its checked button, which would leave the old kind
    // selected when the new one is Nessuno. Exclusivity comes back once the three buttons are set.
    m_tipi->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        Option1[size_t(i)]->setChecked(GestioneFornitori::gruppi()[size_t(i)].tipo == tipo);
    m_tipi->setExclusive(true);
    if (tipo == TipoFornitore::Nessuno) {
        // A row of no known kind: no group is in use until a kind is chosen.
        abilitaGruppi(TipoFornitore::Nessuno);
        return;
    }
    // setChecked() emits no clicked signal, so the handler is called by hand. The subtraction
    // turns kind 1 into group 0: the enumeration and gruppi() must keep the same order.
    Option1_Click(int(tipo) - 1);
}

// ---- load, clear, store ------------------------------------------------------------------

void FinestraFornitori::PULISCICAMPI()
{
    m_campi.pulisci();
    m_campi.scrivi(GestioneFornitori::pulito());
    // Reset after the boxes are written, so that filling them is not taken for an edit. Choosing
    // the kind below notes no change.
    stato.variato = 0;
    selezionaTipo(TipoFornitore::PersonaFisica);
}

void FinestraFornitori::mostraScheda(const SchedaFornitore &s)
{
    // The cleared values go in before the new texts, so nothing of the sender shown before can
    // remain in a box. The change flag is reset last, once all the writing is done.
    m_campi.pulisci();
    m_campi.scrivi(GestioneFornitori::pulito());
    m_campi.scrivi(s.testi);
    label3[0]->setText(s.testata);
    selezionaTipo(s.tipo);
    stato.variato = 0;
}

void FinestraFornitori::CARICADATI()
{
    // No code is passed: the row is the one gestione() reached with the last cerca() or sposta(),
    // so one of them must have succeeded before this call.
    mostraScheda(gestione().CARICADATI());
    // The sender shown is one of the archive, even while an abandoned new
    // code has left the new-sender flag set.
    m_schedaNuova = false;
}

void FinestraFornitori::segnalaCampo(int casella)
{
    // Called back by CONTROLLOCAMPI() with the number of a box it refuses. The mark stays until
    // the next store attempt clears it or the form is refilled; a number without a box gets no
    // focus.
    m_campi.segna(casella);
    if (FilteredLineEdit *b = Text1(casella))
        b->setFocus();
}

void FinestraFornitori::MEMORIZZADATI()
{
    // Marks from an earlier attempt are removed first, so that only the boxes refused this time
    // stand out.
    m_campi.neutro();
    // Until the store has gone through the error flag says "not stored", so
    // a caller never leaves a sender whose store failed.
    stato.errore = 1;
    const TestiCampi testi = m_campi.leggi();
    const TipoFornitore tipo = tipoScelto();
    if (gestione().CONTROLLOCAMPI(testi, tipo, [this](int casella) { segnalaCampo(casella); }) == 1)
        return;
    // Only the new sender not yet written is inserted; any other is edited.
    const MemorizzazioneFornitore e =
        gestione().memorizza(codiceCorrente, testi, tipo, nuovoFornitore == 1 && m_schedaNuova);
    if (!e.memorizzato)
        return;
    stato.errore = 0;
    stato.variato = 0;
    // The move buttons were switched off when the new code was confirmed, since it had no place in
    // the archive yet. The first store that succeeds gives them back.
    if (nuovoFornitore == 1) {
        nuovoFornitore = 0;
        CMDFORNPREC->setEnabled(true);
        CMDFORNSUCC->setEnabled(true);
    }
    m_schedaNuova = false;
    // The form is filled again from the stored row, so the user sees what was really written. This
    // also removes the greyed text of groups that do not belong to the chosen kind.
    mostraScheda(e.scheda);
    codiceCorrente = e.scheda.codice;
}

Answer FinestraFornitori::MESSAGGIOVARIAZ()
{
    // The kv:: prefix is needed: without it the name would find this method, which hides the
    // shared function of the same name. The store is handed over as a callback and tells its
    // result through stato.errore.
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, gestione().titolo(), stato, [this] { MEMORIZZADATI(); });
}

void FinestraFornitori::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

bool FinestraFornitori::dataNascitaValidaUscendo()
{
    // Runs when the date box is left, and the false answer goes back to the check that m_campi
    // makes on leaving. The message is shown here, so callers need not add one.
    if (!GestioneFornitori::dataNascitaErrata(Text1(forn::DataNascita)->text()))
        return true;
    contesto().messaggi->info(QStringLiteral("Data di nascita errata"), gestione().titolo());
    return false;
}

// ---- moves -----------------------------------------------------------------------------

bool FinestraFornitori::lasciaFornitore()
{
    // The one gate for leaving a sender: moves, return to the list, exit and the close box all
    // rely on its answer. On false the caller must stop and leave the form as it is.
    return lasciaModulo(stato, [this] { return MESSAGGIOVARIAZ(); });
}

void FinestraFornitori::spostaFornitore(VersoFornitore verso)
{
    if (!lasciaFornitore())
        return;
    // Copied after lasciaFornitore(), because a store made there can set codiceCorrente again; the
    // neighbour must be looked for from the code now in force.
    m_codiceConservato = codiceCorrente;
    const SpostamentoFornitore e = gestione().sposta(verso, m_codiceConservato);
    if (!e.trovato) {
        // The sender on screen was deleted meanwhile and has no neighbour
        // that way: nothing is left to show here.
        RITORNASELEZDIC();
        return;
    }
    codiceCorrente = e.codice;
    PULISCICAMPI();
    CARICADATI();
}

void FinestraFornitori::CMDFORNPREC_Click()
{
    spostaFornitore(VersoFornitore::Precedente);
}

void FinestraFornitori::CMDFORNSUCC_Click()
{
    spostaFornitore(VersoFornitore::Successivo);
}

void FinestraFornitori::cmdselprec_Click()
{
    if (!lasciaFornitore())
        return;
    RITORNASELEZDIC();
}

void FinestraFornitori::cmduscita_Click(int indice)
{
    // The exit on the selection frame has no sender open, so a change flag left over must not
    // raise a question about unsaved data.
    if (indice == 1)
        stato.variato = 0;
    if (!lasciaFornitore())
        return;
    // Set before chiudi(), so that chiusuraConsentita() lets the window close without asking
    // again.
    m_uscitaConfermata = true;
    chiudi();
}

// ---- insertion --------------------------------------------------------------------------

void FinestraFornitori::CmdInserimento_Click(int indice)
{
    if (indice == 1) {
        FrmInserimento->setVisible(false);
        return;
    }
    const InserimentoFornitore e = gestione().confermaInserimento(TEXTFORN->text());
    // The code comes back in the form the check gave it and is shown even when refused, so the
    // user corrects the value that was really tested.
    TEXTFORN->setText(e.codice);
    if (!e.confermato) {
        segnaCasella(TEXTFORN, true);
        TEXTFORN->setFocus();
        return;
    }
    codiceCorrente = e.codice;
    nuovoFornitore = 1;
    // nuovoFornitore lasts until a store succeeds, while this flag falls as soon as a sender of
    // the archive is loaded. Both must be set for an insertion: if new code 007 is abandoned and
    // 003 opened, storing edits 003.
    m_schedaNuova = true;
    CMDFORNPREC->setEnabled(false);
    CMDFORNSUCC->setEnabled(false);
    // The header names the new code, not the sender shown before.
    label3[0]->setText(QLatin1Char(' ') + e.codice);
    FrmInserimento->setVisible(false);
    mostraDettaglio();
    // The boxes are already blank, emptied when the insertion row was opened. With the form
    // visible this call puts the focus on the first box of the group, so the move to the fiscal
    // code has to come after it.
    selezionaTipo(TipoFornitore::PersonaFisica);
    Text1(forn::CodiceFiscale)->setFocus();
}

// ---- deletion -------------------------------------------------------------------------------

void FinestraFornitori::Cmdcancella_Click()
{
    // The shared deletion gets its steps as callbacks: the question to the user, the deletion, the
    // refilling of the list and the text for a sender no longer found. The insertion row is passed
    // first, as the row that stands for no sender.
    CancellazioneDaElenco{GestioneFornitori::kRigaInserimento,
                          QStringLiteral("Nessun sostituto selezionato per la cancellazione"),
                          [this](const QString &riga) { return gestione().confermaCancellazione(riga); },
                          [this](const QString &riga) {
                              // The question receives the whole row as listed, but the archive is
                              // searched by code, so the code is taken out of the row here.
                              return gestione().CANCELLAFORNITORE(GestioneFornitori::codiceDaRiga(riga));
                          },
                          [this] { LISTAFORNITORI(); },
                          QStringLiteral("Fornitore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                         "La lista e' stata aggiornata.")}
        .esegui(List1->rigaSelezionata(), stato, *contesto().messaggi, gestione().titolo());
}

// ---- province pick list ------------------------------------------------------------------------

void FinestraFornitori::CMDAPRILIST_Click(int indice)
{
    // A second click on the same button closes the list. With list 0 open, a click on button 2
    // finds aperta(2) false and goes on to open the list for the other box.
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    // The entry gives the position for this button, so that the list does not cover the box it
    // fills; the size is the same for all five.
    const ListaProvince &l = GestioneFornitori::listaProvince(indice);
    framecodif->apri(indice, GestioneFornitori::kDidascaliaProvince, gestione().righeProvince(),
                     QRect(l.left, l.top, GestioneFornitori::kLarghezzaListaProvince, GestioneFornitori::kAltezzaListaProvince),
                     2);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrafornitori.cpp"
