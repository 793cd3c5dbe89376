/*
 * Lets the user pick a declaration's company from a list, then view, add, change, delete and print
 * that company's ST rows. Two frames take turns on screen: a double click on a declaration yields
 * the key m_chiave and opens the rows, and every later load, store, deletion and printout of rows
 * uses that key. A row is edited in boxes bound through m_campi, with m_seq and NuovaRiga telling
 * which row it is and stato.variato whether it has unsaved edits. Filling the boxes from code
 * therefore ends by setting variato back to 0, and leaving a row goes through lascia first. The
 * archive work is delegated to gestione(), which avvia prepares before the handlers are used.
 */
#include "finestraquadrost.h"
#include "shared/print.h"

#include "payments/listast.h"
#include "platform/ui/screen.h"
#include "shared/keys.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/registro.h"
#include "shared/ui/sceltastampante.h"
#include "shared/ui/testatadichiarazione.h"

#include <QEvent>

namespace kv {

namespace {

const QString kTitolo =
    QStringLiteral(" Gestione Quadro ST - Ritenute operate ,trattenute per assistenza fiscale e imposte sostitutive");
const QString kMaschera = QStringLiteral("##########0.#0");

// The text sits at the bottom of its fixed height, so captions of one or two lines all end at the
// same level, just above the box they name.
QLabel *testoLungo(QWidget *padre, const QString &testo, int x, int y, int w, int h)
{
    auto *l = etichetta(padre, testo, x, y, w);
    l->setWordWrap(true);
    l->setFixedHeight(h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

// What one pick list shows, where it opens, and how many characters its code takes at the start of
// a line.
struct ListaST {
    const char *didascalia;
    QRect rettangolo;   // twips, in the entry frame
    int lunghezza;
};
// Entry i belongs to button CMDAPRILIST[i], to box kCasellaLista[i] and to list i of
// righeListaCodici, so these orders must change together.
const ListaST kListe[3] = {
    {" Codifica NOTE", QRect(80, 650, 8100, 1965), 1},
    {" Codifica EVENTI ECCEZIONALI", QRect(80, 650, 8100, 1965), 1},
    {" Tabella Regioni", QRect(3450, 650, 4695, 1965), 2},
};
// The box each pick list fills.
const int kCasellaLista[3] = {st::Note, st::Eventi, st::Regione};

} // namespace

// The order matters: collega connects controls that the two build steps create, and IMPOSTAFRAME
// at the end touches all three frames, the entry controls and the pick list.
FinestraQuadroST::FinestraQuadroST(Contesto &c) : ContenutoGestione(c), m_campi(catalogoQuadroST(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7800));
    Frmtestata = costruisciTestataDichiarazione(this, etichetteTestata());
    costruisciSelezione();
    costruisciRighe();
    collega();
    // Stored as a function and called at each printing, so no printer is made with the window, and
    // a replacement set later takes effect at the next listing.
    creaStampante = [] { return std::unique_ptr<Printer>(stampantePredefinita(QStringLiteral("Lista di controllo quadro ST"))); };
    IMPOSTAFRAME();
}

FinestraQuadroST::~FinestraQuadroST() = default;

// ---- construction ------------------------------------------------------------------

void FinestraQuadroST::costruisciSelezione()
{
    QFrame *f = FrmSelezione = new QFrame(this);
    f->setObjectName(QStringLiteral("FrmSelezione_0"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(f, kTitolo, 10, 6, 760);
    t->setFont(grassetto(t, 10));
    etichetta(f, QStringLiteral("Lista dichiarazioni  e relativi sostituti (ditte da operazione straordinarie e successioni)"),
              10, 30, 700);
    etichetta(f, QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), 10, 52, 500)->setFont(carattereFisso());
    List1 = creaListaDichiarazioni(f, QRect(10, 70, twipsToPixels(11175), twipsToPixels(3420)));
    // First free height under the list: its top at 70, its own height, then a gap of 10 pixels.
    const int sotto = 70 + twipsToPixels(3420) + 10;
    // The exit button of this frame has index 1 and that of the rows frame index 0;
    // cmduscita_Click relies on this to know whether a row may be in hand.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[1]->setObjectName(QStringLiteral("cmduscita_1"));
    cmduscita[1]->setGeometry(10, sotto + 10, 120, 28);
    etichetta(f, QStringLiteral("Tipo ordinamento per"), 160, sotto, 160);
    Option3 = creaOpzioniOrdine(f, QStringLiteral("Option3"), QRect(160, sotto + 18, 190, 18), 18);
    etichetta(f, QStringLiteral("Selezionare azienda con un doppio click del mouse"), 380, sotto + 20, 380);
}

void FinestraQuadroST::costruisciRighe()
{
    QFrame *f = Frmmoduli = new QFrame(this);
    f->setObjectName(QStringLiteral("Frmmoduli_0"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(f, kTitolo, 10, 4, 760);
    t->setFont(grassetto(t, 10));
    etichetta(f, QStringLiteral(" Righi quadro ST"), 10, 28, 200);
    List2 = new ListaChiavi(f);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(carattereFisso());
    List2->setLarghezzaVisibile(40);
    List2->setGeometry(10, 46, twipsToPixels(3105), 206);
    const char *aiuti[] = {"Doppio  click  del  mouse  su  una riga  esistente per gestirla",
                           "Doppio click del mouse su 'INSERIMENTO NUOVA RIGA' per inserirne una nuova.",
                           "Un click  del  mouse  su  una riga  esistente per cancellarla"};
    // The list ends at 46 + 206 = 252. The three hints, each 42 high, start at 256, 300 and 344.
    int y = 256;
    for (const char *a : aiuti) {
        testoLungo(f, QString::fromLatin1(a), 10, y, twipsToPixels(3105), 42);
        y += 44;
    }

    QFrame *e = Frminserimento = new QFrame(f);
    e->setObjectName(QStringLiteral("Frminserimento"));
    e->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The list starts at 10, so adding its width to 20 leaves 10 pixels between it and the entry
    // frame.
    const int ex = 20 + twipsToPixels(3105);
    e->setGeometry(ex, 28, twipsToPixels(8235), twipsToPixels(3765));

    // Builds one captioned box and binds it to field number n. Text1(n) finds the box only through
    // that binding, so nothing may ask for it earlier. The caption takes 40 pixels from y and the
    // box starts at y + 42.
    auto casella = [&](int n, int x, int y, int w, const QString &etichettaCasella, int larghezzaEtichetta) {
        testoLungo(e, etichettaCasella, x, y, larghezzaEtichetta, 40);
        auto *b = new FilteredLineEdit(e);
        b->setFont(carattereFisso());
        b->setGeometry(x, y + 42, w, kAltezzaRiga);
        m_campi.lega(n, b);
        return b;
    };
    const auto &cat = catalogoQuadroST();
    casella(st::Mese, 8, 4, 26, cat[st::Mese].etichetta, 90);
    casella(st::Anno, 38, 4, 44, QString(), 44);
    etichetta(e, QStringLiteral("MM   AAAA"), 8, 66, 80);
    // Steps of 110 with boxes 104 wide put the four amounts at 100, 210, 320 and 430, with 6
    // pixels between them.
    int x = 100;
    for (int n : {st::Ritenute, st::Eccesso, st::Compensate, st::Versato}) {
        casella(n, x, 4, 104, cat[n].etichetta, 104);
        x += 110;
    }
    casella(st::Interessi, 8, 90, 104, cat[st::Interessi].etichetta, 104);
    // Text1(n) is used here without a null test, so this loop has to stay after the creation of
    // the amount boxes.
    for (int n : st::Importi)
        if (cat[n].destra)
            Text1(n)->setAlignment(Qt::AlignRight);
    // Since right() is the last pixel inside the box, + 2 leaves one pixel free: a box at 120, 90
    // wide, ends at 209 and its button starts at 211. Without a focus policy the button leaves the
    // focus where it is when clicked, so opening a list does not count as leaving a box.
    auto bottone = [&](int i, FilteredLineEdit *b) {
        auto *p = new QPushButton(QStringLiteral("..."), e);
        p->setObjectName(QStringLiteral("CMDAPRILIST_%1").arg(i));
        p->setGeometry(b->geometry().right() + 2, b->y(), 22, kAltezzaRiga);
        p->setFocusPolicy(Qt::NoFocus);
        CMDAPRILIST[size_t(i)] = p;
    };
    bottone(0, casella(st::Note, 120, 90, 90, cat[st::Note].etichetta, 90));
    bottone(1, casella(st::Eventi, 240, 90, 26, cat[st::Eventi].etichetta, 90));
    casella(st::Tributo, 340, 90, 40, cat[st::Tributo].etichetta, 60);
    testoLungo(e, cat[st::Tesoreria].etichetta, 405, 90, 60, 40);
    // This field is a check box, not a text box: loops over the fields test Text1(n) before using
    // it, and DISABILITAFRMINS names this control on its own.
    Check1_12 = new QCheckBox(e);
    Check1_12->setGeometry(410, 132, 20, kAltezzaRiga);
    m_campi.lega(st::Tesoreria, Check1_12);
    bottone(2, casella(st::Regione, 460, 90, 26, cat[st::Regione].etichetta, 80));

    CmdCancella = new QPushButton(QStringLiteral("Cancella riga"), e);
    CmdCancella->setObjectName(QStringLiteral("CmdCancella"));
    cmdselprec[0] = new QPushButton(QStringLiteral("Ritorna lista ritenute operate"), e);
    cmdselprec[0]->setObjectName(QStringLiteral("cmdselprec_0"));
    cmdmemorizza = new QPushButton(QStringLiteral("Memorizza"), e);
    cmdmemorizza->setObjectName(QStringLiteral("cmdmemorizza"));
    const int yb = e->height() - 40;
    CmdCancella->setGeometry(8, yb, 130, 30);
    cmdselprec[0]->setGeometry(150, yb, 220, 30);
    cmdmemorizza->setGeometry(e->width() - 140, yb, 130, 30);
    // Tab walks the row as it reads: the boxes left to right, line by line,
    // then the row's buttons.
    std::vector<QWidget *> ordine;
    for (int n : st::Caselle)
        ordine.push_back(m_campi.widget(n));
    ordine.insert(ordine.end(), {CmdCancella, cmdselprec[0], cmdmemorizza});
    // Each call puts the second widget right after the first, so the pairs must be chained in
    // forward order.
    for (size_t i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine[i - 1], ordine[i]);

    // A child of the entry frame, so the rectangles in kListe are relative to that frame. Created
    // after the boxes and buttons, it is stacked above them and covers them when shown.
    framecodif = new Framecodif(e);
    framecodif->setObjectName(QStringLiteral("Framecodif"));
    framecodif->ListTabmin->setObjectName(QStringLiteral("ListTabmin"));
    framecodif->hide();

    // The entry frame starts at 28, so 38 plus its height places these buttons 10 pixels below it.
    const int yc = 38 + twipsToPixels(3765);
    CmdStLista = new QPushButton(QStringLiteral("Stampa lista di controllo"), f);
    CmdStLista->setObjectName(QStringLiteral("CmdStLista"));
    CmdStLista->setGeometry(ex, yc, 180, 30);
    cmdselprec[1] = new QPushButton(QStringLiteral("Altra Azienda/Sostituto"), f);
    cmdselprec[1]->setObjectName(QStringLiteral("cmdselprec_1"));
    cmdselprec[1]->setGeometry(ex + 190, yc, 180, 30);
    cmduscita[0] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[0]->setObjectName(QStringLiteral("cmduscita_0"));
    cmduscita[0]->setGeometry(ex + 380, yc, 120, 30);
}

void FinestraQuadroST::collega()
{
    using W = FinestraQuadroST;
    for (int i = 0; i < 3; ++i)
        connect(Option3[size_t(i)], &QRadioButton::clicked, this, [this, i] { protetto([this, i] { Option3_Click(i); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    // The first click of a double click arrives here before itemDoubleClicked does. List2_Click
    // must therefore stay harmless as a prelude, and List2_DblClick sets the row's state afresh.
    connect(List2, &QListWidget::itemClicked, this, [this] { protetto([this] { List2_Click(); }); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
    collegaClic<W>(cmdmemorizza, &W::cmdmemorizza_Click);
    collegaClic<W>(CmdCancella, &W::CmdCancella_Click);
    collegaClic<W>(CmdStLista, &W::CmdStLista_Click);
    for (int i = 0; i < 2; ++i) {
        collegaClic<W>(cmdselprec[size_t(i)], &W::cmdselprec_Click, i);
        collegaClic<W>(cmduscita[size_t(i)], &W::cmduscita_Click, i);
    }
    for (int i = 0; i < 3; ++i)
        collegaClic<W>(CMDAPRILIST[size_t(i)], &W::CMDAPRILIST_Click, i);

    // Every key typed and every pick is a change; an amount box left gets its
    // mask; a box or button that takes the focus closes the pick list.
    m_campi.allaVariazione(this, [this](int) { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::spuntato, this, [this](int, bool) { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this](int n) {
        if (FilteredLineEdit *b = Text1(n))
            cursoreDopoIlFuoco(b, n == st::Mese || n == st::Anno);
        framecodif->chiudi();
    });
    connect(&m_campi, &LegameCampi::fuocoPerso, this, [this](int n, Qt::FocusReason) { uscitaImporto(n); });
    // The CMDAPRILIST buttons are left out because they do not take the focus, and cmduscita[1]
    // because it stands on the other frame.
    for (QPushButton *b : {cmdmemorizza, CmdCancella, cmdselprec[0], cmdselprec[1], cmduscita[0], CmdStLista})
        b->installEventFilter(this);
    // A note code is merged into what the box already holds, while an event or region code
    // replaces it. The region is cut to two characters and trimmed, so a one-digit code followed
    // by a blank, such as "7 ", is entered as "7".
    connect(framecodif, &Framecodif::codiceScelto, this, [this](int indice, const QString &codice) {
        FilteredLineEdit *b = Text1(kCasellaLista[qBound(0, indice, 2)]);
        if (indice == 0)
            b->setText(GestioneQuadroST::aggiungiNota(b->text(), codice));
        else if (indice == 1)
            b->setText(codice.left(1));
        else
            b->setText(codice.left(2).trimmed());
        stato.variato = 1;
        // Giving the box the focus also closes the pick list, through the fuocoPreso connection
        // above.
        b->setFocus();
    });
    connect(framecodif, &Framecodif::annullato, this, [this](int) { framecodif->ListTabmin->setFocus(); });
}

// The event is passed on rather than consumed, so the button still takes the focus normally.
bool FinestraQuadroST::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && qobject_cast<QPushButton *>(watched))
        framecodif->chiudi();
    return ContenutoProgramma::eventFilter(watched, event);
}

// Runs for whichever bound field loses the focus, not just the amounts: the field's catalogue
// entry goes to testoUscendo along with the text, and a field without a text box is skipped.
void FinestraQuadroST::uscitaImporto(int n)
{
    if (FilteredLineEdit *b = Text1(n))
        b->showFormatted(testoUscendo(catalogoQuadroST()[n], b->text()));
}

// ---- start and end -------------------------------------------------------------------

void FinestraQuadroST::avvia()
{
    avviaGestione();
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    // Holds back Option3_Click while the first ordering is being set, so the list is loaded once,
    // by the explicit call below.
    m_listaPronta = false;
    Option3[0]->setChecked(true);
    LISTADICHIARAZIONI();
    m_listaPronta = true;
    PULISCICAMPI();
    // Comes last, to drop whatever change, error or answer the steps above may have left in the
    // state.
    stato = StatoModulo{};
}

bool FinestraQuadroST::chiusuraConsentita()
{
    return chiusuraDallaPagina(Frmmoduli, [this] { return lascia(); });
}

// Puts the window back to its first page. The selection frame starts at 900 twips, inside the
// header's height of 1005, which works because the two are not shown together.
void FinestraQuadroST::IMPOSTAFRAME()
{
    for (QFrame *f : {FrmSelezione, Frmtestata, Frmmoduli})
        f->hide();
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 5800));
    Frmtestata->setGeometry(daTwips(120, 0, 11745, 1005));
    Frmmoduli->setGeometry(daTwips(120, 1000, 11745, 6000));
    DISABILITAFRMINS(false);
    FrmSelezione->show();
}

// ---- declarations ----------------------------------------------------------------------

void FinestraQuadroST::LISTADICHIARAZIONI()
{
    List1->imposta(gestione().LISTADICHIARAZIONI(ordineDichiarazioni(Option3)));
}

// The index is not needed: LISTADICHIARAZIONI reads the chosen ordering from the buttons
// themselves.
void FinestraQuadroST::Option3_Click(int)
{
    if (m_listaPronta)
        LISTADICHIARAZIONI();
}

void FinestraQuadroST::List1_DblClick()
{
    const int i = rigaDichiarazioneScelta(*List1);
    if (i < 0)
        return;
    // The line must be stored first: IMPOSTATESTATADIC derives m_chiave from it, and LISTAQUADROST
    // then reads the rows by that key. In another order the previous company's rows would be
    // listed.
    m_rigaAzienda = List1->riga(i);
    IMPOSTATESTATADIC();
    LISTAQUADROST();
    PULISCICAMPI();
    FrmSelezione->hide();
    Frmtestata->show();
    Frmmoduli->show();
}

void FinestraQuadroST::IMPOSTATESTATADIC()
{
    TestataDichiarazione t = testataDichiarazione(contesto().archivio.db(), m_rigaAzienda);
    // The name as this list line holds it after the separating blank: at
    // most 59 characters.
    t.nomeSostituto = QLatin1Char(' ') + trimBlanks(m_rigaAzienda.mid(20, 60));
    mostraTestataDichiarazione(t, etichetteTestata());
    m_chiave = chiaveSTDaRiga(m_rigaAzienda);
}

// ---- rows -----------------------------------------------------------------------------------

void FinestraQuadroST::LISTAQUADROST()
{
    List2->imposta(gestione().LISTAQUADROST(m_chiave));
}

TestiCampi FinestraQuadroST::leggi() const
{
    return m_campi.leggi();
}

void FinestraQuadroST::scrivi(const TestiCampi &testi)
{
    m_campi.scrivi(testi);
}

// Blanks the boxes and removes the marks of refused fields. variato is zeroed after the writing,
// so a change reported by the fill itself is forgotten. m_seq and NuovaRiga are left to the
// caller.
void FinestraQuadroST::PULISCICAMPI()
{
    m_campi.neutro();
    scrivi(GestioneQuadroST::pulito());
    stato.variato = 0;
}

// Despite the name, true enables the entry controls and false disables them. NuovaRiga must
// already be set when this is called, since it decides on the delete button; List2 is enabled or
// disabled by the callers.
void FinestraQuadroST::DISABILITAFRMINS(bool abilita)
{
    for (QWidget *w : std::initializer_list<QWidget *>{CMDAPRILIST[0], CMDAPRILIST[1], CMDAPRILIST[2], CmdCancella,
                                                       cmdmemorizza, cmdselprec[0], Check1_12})
        w->setEnabled(abilita);
    for (int n : st::Caselle)
        if (FilteredLineEdit *b = Text1(n))
            b->setEnabled(abilita);
    // The listing can be printed just while no row is being edited.
    CmdStLista->setEnabled(!abilita);
    // A new row is not in the archive yet, so there is nothing to delete.
    if (NuovaRiga == 1)
        CmdCancella->setEnabled(false);
    if (!abilita)
        framecodif->chiudi();
}

// Previews the clicked row: its values are loaded but the boxes are not enabled, while the delete
// button is. Editing starts with the double click.
void FinestraQuadroST::List2_Click()
{
    const QString riga = List2->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    // Cleared before the load, so the insert line, which returns below, shows empty boxes instead
    // of the row clicked earlier.
    PULISCICAMPI();
    m_seq = GestioneQuadroST::seqDaRiga(riga);
    if (riga == GestioneQuadroST::kRigaInserimento)
        return;
    if (const auto testi = gestione().CARICADATI(m_chiave, m_seq)) {
        scrivi(*testi);
        stato.variato = 0;
    }
    CmdCancella->setEnabled(true);
}

void FinestraQuadroST::List2_DblClick()
{
    const QString riga = List2->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    NuovaRiga = 0;
    PULISCICAMPI();
    if (riga == GestioneQuadroST::kRigaInserimento) {
        // Set before DISABILITAFRMINS(true) below, which then keeps the delete button off. The 0
        // in m_seq stands for a row not stored yet.
        NuovaRiga = 1;
        m_seq = 0;
    } else {
        m_seq = GestioneQuadroST::seqDaRiga(riga);
        const auto testi = gestione().CARICADATI(m_chiave, m_seq);
        if (!testi) {
            // Deleted meanwhile elsewhere: nothing stale is loaded.
            contesto().messaggi->info(QStringLiteral("Riga non trovata in archivio"), contesto().didascalia());
            LISTAQUADROST();
            DISABILITAFRMINS(false);
            List2->setEnabled(true);
            return;
        }
        scrivi(*testi);
        stato.variato = 0;
    }
    // While a row is in hand the list is locked, so the selection stays on that row;
    // CmdCancella_Click takes the row to delete from the selection.
    List2->setEnabled(false);
    DISABILITAFRMINS(true);
    // The disabled list cannot keep the focus: a new row too is typed from
    // its month on.
    Text1(st::Mese)->setFocus();
}

void FinestraQuadroST::MEMORIZZADATI()
{
    // Every box normal again before the checks mark the one they refuse.
    m_campi.neutro();
    // A new row is passed with sequence number 0, an existing one with its own. The callback puts
    // the focus on field n and, when segna is true, marks it too, so a field can be pointed out
    // without being marked.
    const EsitoMemorizzazioneST esito =
        gestione().MEMORIZZADATI(m_chiave, NuovaRiga == 1 ? 0 : m_seq, leggi(), [this](int n, bool segna) {
            if (segna)
                m_campi.segna(n);
            if (QWidget *w = m_campi.widget(n))
                w->setFocus();
        });
    stato.errore = esito.errore;
    // On a refusal the typed values, variato, NuovaRiga and the locked list stay as they are, so
    // the user can correct and store again. Callers learn of it from stato.errore, as nothing is
    // returned.
    if (esito.errore == 1)
        return;
    stato.variato = 0;
    LISTAQUADROST();
    NuovaRiga = 0;
    DISABILITAFRMINS(false);
    PULISCICAMPI();
    // Enabled before it is given the focus, because a disabled widget cannot take it.
    List2->setEnabled(true);
    List2->setFocus();
}

void FinestraQuadroST::cmdmemorizza_Click()
{
    framecodif->chiudi();
    MEMORIZZADATI();
}

void FinestraQuadroST::CmdCancella_Click()
{
    framecodif->chiudi();
    if (!gestione().confermaCancellazione()) {
        stato.risposta = Answer::No;
        return;
    }
    stato.risposta = Answer::Yes;
    // Edits to a row about to be deleted are not worth saving: with variato at 0, the lascia call
    // inside cmdselprec_Click finds no pending change.
    stato.variato = 0;
    // The row of the line selected now: after a click on a row and then on
    // the insert line, "Cancella riga" stays enabled and must delete nothing.
    if (!gestione().CANCELLARIGA(m_chiave, GestioneQuadroST::seqDaRiga(List2->rigaSelezionata())))
        return;
    // Goes back to the row list, reloaded without the deleted row, before the message appears.
    cmdselprec_Click(0);
    contesto().messaggi->info(QStringLiteral("Cancellazione effettuata"), contesto().didascalia());
}

Answer FinestraQuadroST::MESSAGGIOVARIAZ()
{
    // The kv:: prefix is needed: inside the class the bare name would find this method, not the
    // shared function. Storing is handed over as a callback, and its outcome comes back through
    // stato.
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, contesto().didascalia(), stato, [this] { MEMORIZZADATI(); });
}

bool FinestraQuadroST::lascia()
{
    return lasciaModulo(stato, [this] { return MESSAGGIOVARIAZ(); });
}

// Index 0 drops the row in hand and returns to the company's row list; index 1 returns to the
// choice of declaration. Both stop, leaving the form untouched apart from the closed pick list,
// when lascia returns false.
void FinestraQuadroST::cmdselprec_Click(int indice)
{
    framecodif->chiudi();
    if (!lascia())
        return;
    NuovaRiga = 0;
    if (indice == 0) {
        LISTAQUADROST();
        DISABILITAFRMINS(false);
        PULISCICAMPI();
        List2->setEnabled(true);
        return;
    }
    Frmmoduli->hide();
    Frmtestata->hide();
    DISABILITAFRMINS(false);
    PULISCICAMPI();
    List2->setEnabled(true);
    // Read again from the archive, in the ordering still selected, rather than showing the earlier
    // list.
    LISTADICHIARAZIONI();
    FrmSelezione->show();
}

void FinestraQuadroST::cmduscita_Click(int indice)
{
    // From the selection frame there is no row to save, so the flag is cleared and the window
    // closes without asking.
    if (indice == 1)
        stato.variato = 0;
    else if (!lascia())
        return;
    chiudi();
}

void FinestraQuadroST::CmdStLista_Click()
{
    // Declared outside the try block because it is used again after it, to learn which files were
    // printed. Creating the printer and printing are both inside, so a PrinterError from either
    // ends in the same message.
    std::unique_ptr<Printer> stampante;
    try {
        stampante = creaStampante();
        stampaListaST(*stampante, contesto().archivio.db(), m_chiave,
                      {LabAZIsost->text(), LabCOGNODENsost->text(), LABCFsost->text(), LabAZI->text(),
                       LabCOGNODEN->text(), LabCFD->text()});
    } catch (const PrinterError &e) {
        contesto().messaggi->critical(testoErroreStampante(e), contesto().didascalia());
        return;
    }
    QString testo = QStringLiteral("Stampa - Lista di controllo quadro ST .... Terminata");
    const QString file = avvisoFileStampati(*stampante);
    if (!file.isEmpty())
        testo += QStringLiteral("\r\r") + file;
    contesto().messaggi->info(testo, contesto().didascalia());
}

void FinestraQuadroST::CMDAPRILIST_Click(int indice)
{
    const ListaST &l = kListe[qBound(0, indice, 2)];
    // The rows are fetched at each opening. The codiceScelto handler picks the target box by
    // index, so it counts on receiving the same indice passed here.
    framecodif->apri(indice, QString::fromLatin1(l.didascalia), gestione().righeListaCodici(indice), l.rettangolo,
                     PosizioneCodice{PosizioneCodice::Dove::Inizio, 1, l.lunghezza, 2});
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestraquadrost.cpp"
