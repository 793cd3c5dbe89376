/*
 * Lets the user choose a return, a payee and a certification, then edit, store, delete or print
 * the certifications. Control moves from List1 to List2 to List3 and on to the page in Frmmoduli,
 * while the choices gather in chiave and SEQSEL, with 0 for a certification not yet stored.
 * Archive work goes through gestione(), and stato.variato tells whether leaving the page must ask
 * first. m_riempimento and the ABILITA flags hold back handlers while code refills lists or sets
 * options. avvia must run before use, as it fills the first list and resets the state.
 */
#include "finestralavoroautonomo.h"
#include "shared/print.h"

#include "platform/ui/screen.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/numbers.h"
#include "shared/righecertificazioni.h"
#include "shared/ui/azioni.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/registro.h"
#include "shared/ui/sceltastampante.h"
#include "shared/ui/testatadichiarazione.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScopeGuard>

namespace kv {

namespace {

const QString kCosaStampa = QStringLiteral("Lista di controllo lavoro autonomo");

// Also handed to the heading layout as a function, so its parameters must keep matching what that
// layout expects. The parent owns the label.
QLabel *titolo(QWidget *padre, const QString &testo, int x, int y, int larghezza)
{
    auto *l = new QLabel(testo, padre);
    l->setFont(grassetto(l));
    l->setGeometry(x, y, larghezza, 18);
    return l;
}

} // namespace

// The order matters: collega connects controls that the build steps have created, and IMPOSTAFRAME
// places and hides all of them. The printer factory is just stored here; it runs when a listing
// starts, so it can be replaced until then.
FinestraLavoroAutonomo::FinestraLavoroAutonomo(Contesto &c)
    : ContenutoGestione(c), m_campi(catalogoLavoroAutonomo(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7700));
    costruisciTestata();
    costruisciSelezioneDichiarazioni();
    costruisciSelezionePercettori();
    costruisciModulo();
    costruisciBottoni();
    collega();
    nominaControlli();
    creaStampante = [] { return std::unique_ptr<Printer>(stampantePredefinita(kCosaStampa)); };
    IMPOSTAFRAME();
}

FinestraLavoroAutonomo::~FinestraLavoroAutonomo() = default;

void FinestraLavoroAutonomo::nominaControlli()
{
    nominaSerie(FrmSelezione, QStringLiteral("FrmSelezione"));
    KV_NOMINA(List2);
    KV_NOMINA(List3);
    nominaSerie(Option1, QStringLiteral("Option1"));
    nominaSerie(Option2, QStringLiteral("Option2"));
    nominaSerie(Label3, QStringLiteral("Label3"));
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    KV_NOMINA(cmdstlst);
    KV_NOMINA(CmdListAziSost);
    KV_NOMINA(Cmdcancella);
    KV_NOMINA(Frmtestata);
    KV_NOMINA(LabCOGNODEN);
    KV_NOMINA(LabCFD);
    KV_NOMINA(LabAZI);
    KV_NOMINA(LabCOGNODENsost);
    KV_NOMINA(LABCFsost);
    KV_NOMINA(LabAZIsost);
    KV_NOMINA(LabNominativoPerc);
    KV_NOMINA(LABCFperc);
    KV_NOMINA(LabCertifDip);
    nominaSerie(Label5, QStringLiteral("Label5"));
    KV_NOMINA(Frmmoduli);
    nominaSerie(testate20, QStringLiteral("testate20"));
    nominaSerie(CMDAPRILIST, QStringLiteral("CMDAPRILIST"));
    KV_NOMINA(Frmbottoni);
    KV_NOMINA(cmdcertifprec);
    KV_NOMINA(cmdcertifsuc);
    KV_NOMINA(cmdmemorizza);
    nominaSerie(cmdselprec, QStringLiteral("cmdselprec"));
    KV_NOMINA(framecodif);
    // The inner list belongs to framecodif, so it is named through it, after the frame has been
    // built.
    framecodif->ListTabmin->setObjectName(QStringLiteral("ListTabmin"));
}

// ---- construction --------------------------------------------------------------------

void FinestraLavoroAutonomo::costruisciTestata()
{
    // Bold captions, each value label two pixels above its caption.
    static const DisposizioneTestata disposizione{
        {{{8, 6}, {32, 30}, {56, 54}}},
        {{{8, 80, 90, 420}, {520, 30, 552, 140}, {696, 38, 734, 40}}},
        {{{8, 80, 90, 300}, {398, 30, 430, 130}, {566, 60, 628, 70}}},
        titolo,
        valoreFisso};
    // The labels do not exist yet: the structure refers to the members, which the call below
    // fills. Naming Label5[1], [4] and [5] here also creates those entries, which the later loops
    // over Label5 show and hide.
    const EtichettePercettore percettore{LabNominativoPerc, LABCFperc, LabCertifDip, Label5[1], Label5[4], Label5[5]};
    Frmtestata = costruisciTestataDichiarazione(
        this, {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost}, disposizione, &percettore);
    // Placed in the heading and not on a selection page, because it shows the progress of a store
    // while the certification page is in view.
    Label3[4] = new QLabel(Frmtestata);
}

void FinestraLavoroAutonomo::costruisciSelezioneDichiarazioni()
{
    QFrame *f = FrmSelezione[0] = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = titolo(f, QStringLiteral(" Certificazioni Lavoro autonomo / Provvigioni / Redd.diversi"), 10, 6, 520);
    t->setFont(grassetto(t, 10));
    etichetta(f, QStringLiteral("Lista dichiarazioni  e relativi sostituti (ditte da operazione straordinarie e successioni)"),
              10, 28, 560);
    titolo(f, QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), 10, 50, 520);
    List1 = creaListaDichiarazioni(f, QRect(10, 68, 560, 250));
    auto *ordine = new QGroupBox(QStringLiteral("Tipo ordinamento per"), f);
    ordine->setGeometry(585, 64, 190, 100);
    auto *gruppo = new QButtonGroup(this);
    Option3 = creaOpzioniOrdine(ordine, QStringLiteral("Option3"), QRect(10, 22, 175, kAltezzaRiga), 24);
    for (int i = 0; i < 3; ++i)
        gruppo->addButton(Option3[size_t(i)], i);
    etichetta(f, QStringLiteral("Selezionare azienda con un doppio click del mouse"), 10, 324, 400);
    // The nnnnn stands in for a count: LISTAPERCETTORI replaces the text with the number of payees
    // read so far.
    Label3[0] = etichetta(f, QStringLiteral("Attendere...creazione lista percettori (N.nnnnn)"), 10, 346, 400);
    // The index decides what leaving means: 1 and 2 are on the selection pages and leave at once,
    // 0 is on the button bar and asks about unsaved changes.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[1]->setGeometry(585, 300, 190, 30);
}

void FinestraLavoroAutonomo::costruisciSelezionePercettori()
{
    QFrame *f = FrmSelezione[1] = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = titolo(f, QStringLiteral(" Certificazioni Lavoro autonomo / Provvigioni / Redditi diversi"), 10, 6, 520);
    t->setFont(grassetto(t, 10));
    titolo(f, QStringLiteral(" Azienda - C.Fiscale - Nominativo - Certificati S/N"), 10, 48, 420);
    // Its place is set in IMPOSTAFRAME. The fixed-width font keeps the columns aligned, since a
    // payee line is one string with its fields at set positions.
    List2 = new ListaChiavi(f);
    List2->setFont(carattereFisso());
    auto *filtro = new QGroupBox(f);
    filtro->setGeometry(440, 28, 335, 56);
    // Filter and order have a button group each, so choosing one does not clear the other.
    auto *g1 = new QButtonGroup(this);
    Option1[0] = new QRadioButton(QStringLiteral("Percettori con/senza certificazioni"), filtro);
    Option1[1] = new QRadioButton(QStringLiteral("Percettori con certificazioni"), filtro);
    auto *ordine = new QGroupBox(f);
    ordine->setGeometry(440, 88, 335, 56);
    auto *g2 = new QButtonGroup(this);
    Option2[0] = new QRadioButton(QStringLiteral("Ordinamento per codice fiscale"), ordine);
    Option2[1] = new QRadioButton(QStringLiteral("Ordinamento per nominativo"), ordine);
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)]->setGeometry(10, 6 + i * 24, 315, kAltezzaRiga);
        Option2[size_t(i)]->setGeometry(10, 6 + i * 24, 315, kAltezzaRiga);
        g1->addButton(Option1[size_t(i)], i);
        g2->addButton(Option2[size_t(i)], i);
    }
    titolo(f, QStringLiteral(" Certificazioni compilate"), 440, 150, 335);
    List3 = new ListaChiavi(f);
    List3->setFont(carattereFisso());
    // The whole new-certification line; the key further on stays hidden.
    List3->setLarghezzaVisibile(48);
    List3->setGeometry(440, 168, 335, 110);
    Cmdcancella = new QPushButton(QStringLiteral("Cancella certificazione"), f);
    Cmdcancella->setGeometry(440, 284, 165, 28);
    cmdstlst = new QPushButton(QStringLiteral("Lista di controllo"), f);
    cmdstlst->setGeometry(610, 284, 165, 28);
    CmdListAziSost = new QPushButton(QStringLiteral("&Lista Aziende/Sostituti"), f);
    CmdListAziSost->setGeometry(440, 318, 165, 28);
    cmduscita[2] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[2]->setGeometry(610, 318, 165, 28);
    // Labels 1 and 2 work as a pair: 1 tells what is awaited and 2 carries the running count, also
    // while the check listing prints.
    Label3[1] = etichetta(f, QStringLiteral("Attendere...creazione lista percettori"), 10, 312, 420);
    Label3[2] = etichetta(f, QStringLiteral("Attendere...creazione lista percettori per ordinamento richiesto"), 10, 334, 420);
    // Empty until a deletion starts, which writes its own text here.
    Label3[3] = etichetta(f, QString(), 440, 352, 335);
}

void FinestraLavoroAutonomo::costruisciModulo()
{
    Frmmoduli = new QGroupBox(this);
    titolo(Frmmoduli, QStringLiteral("DATI RELATIVI ALLE SOMME EROGATE"), 20, 24, 400);
    const Catalogo &cat = catalogoLavoroAutonomo();
    // Places in twips inside the page, as the form lays them out.
    struct Posto {
        int n, left, top, width;
    };
    // The first number is the catalogue's field number, under which the box is bound and its
    // caption kept. The table has text boxes only; the tick box is bound after the loop.
    const Posto posti[] = {{1, 1470, 2040, 375},  {2, 2250, 2040, 615},  {4, 4050, 2040, 1755}, {5, 6120, 2040, 1755},
                           {6, 8220, 2040, 1755}, {7, 4050, 2820, 1755}, {8, 6150, 2820, 1755}, {9, 8220, 2820, 1755},
                           {10, 2010, 3870, 1755}, {11, 4050, 3870, 1755}, {12, 6150, 3870, 1755},
                           {13, 8220, 3870, 1755}};
    for (const Posto &p : posti) {
        const QRect r = daTwips(p.left, p.top, p.width, 345);
        auto *box = new FilteredLineEdit(Frmmoduli);
        box->setFont(carattereFisso());
        box->setGeometry(r);
        if (cat[p.n].destra)
            box->setAlignment(Qt::AlignRight);
        // From here on m_campi reads, writes, clears and marks the box by its number; a box left
        // unbound would not be stored.
        m_campi.lega(p.n, box);
        auto *l = new QLabel(cat[p.n].etichetta, Frmmoduli);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        // Over its box, as many lines high as its caption needs.
        const int largo = p.n <= 2 ? twipsToPixels(700) : r.width();
        // Boxes 1 and 2 are 375 and 615 twips wide, too narrow for their captions, which get 700
        // instead. The height grows upwards from two pixels above the box, so a longer caption
        // never covers it.
        const int alto = qMax(32, l->heightForWidth(largo));
        l->setGeometry(r.x(), r.y() - alto - 2, largo, alto);
        testate20[p.n] = l;
    }
    auto *spunta = new QCheckBox(Frmmoduli);
    spunta->setGeometry(daTwips(3330, 2190, 255, 195).adjusted(0, 0, 4, 4));
    m_campi.lega(laut::Anticipazione, spunta);
    auto *l = new QLabel(cat[laut::Anticipazione].etichetta, Frmmoduli);
    l->setGeometry(daTwips(3000, 1800, 1000, 300));
    testate20[laut::Anticipazione] = l;
    CMDAPRILIST[0] = new QPushButton(QStringLiteral("..."), Frmmoduli);
    // Stands three pixels to the right of the causale box and repeats that box's place from the
    // table above: moving box 1 means changing these numbers too.
    CMDAPRILIST[0]->setGeometry(QRect(daTwips(1470, 2040, 375, 345).topRight() + QPoint(3, 0), QSize(22, kAltezzaRiga)));
    CMDAPRILIST[0]->setToolTip(QStringLiteral("Codifica Causale del pagamento"));
    // A click on this button must not move the focus: the causale box keeps it, and no focus event
    // closes the list that the button opens or shuts.
    CMDAPRILIST[0]->setFocusPolicy(Qt::NoFocus);
    // Created after the other children of the page, so it is stacked above the boxes it covers
    // when open.
    framecodif = new Framecodif(Frmmoduli);
}

void FinestraLavoroAutonomo::costruisciBottoni()
{
    BarraBottoni barra(this, QRect(8, 12, 122, 36), 128);
    Frmbottoni = barra.frame();
    cmdcertifprec = barra.aggiungi(QStringLiteral("Certificazione\nprecedente"));
    cmdcertifsuc = barra.aggiungi(QStringLiteral("Certificazione\nsuccessiva"));
    // The index is the target of the move and not the position in the bar: 1 goes back to the
    // returns, 0 to the payees.
    cmdselprec[1] = barra.aggiungi(QStringLiteral("Altra Azienda/\nSostituto"));
    cmdselprec[0] = barra.aggiungi(QStringLiteral("Altro percettore"));
    cmduscita[0] = barra.aggiungi(QStringLiteral("Uscita"));
    cmdmemorizza = barra.aggiungi(QStringLiteral("Memorizza"));
}

void FinestraLavoroAutonomo::collega()
{
    for (int i = 0; i < 3; ++i)
        collegaClic(Option3[size_t(i)], &FinestraLavoroAutonomo::Option3_Click);
    for (int i = 0; i < 2; ++i) {
        collegaClic(Option1[size_t(i)], &FinestraLavoroAutonomo::Option1_Click, i);
        collegaClic(Option2[size_t(i)], &FinestraLavoroAutonomo::Option2_Click, i);
    }
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { esegui([this] { List1_DblClick(); }); });
    // The selection, not the current row: a list that takes the focus makes
    // its first line current without choosing it.
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] {
        // The flag is read when the signal arrives, so code that refills or selects in this list
        // sets it first; otherwise a rebuild would start List2_Click halfway through.
        if (!m_riempimento)
            esegui([this] { List2_Click(); });
    });
    // The same guard for the certifications: without it a refill could change the delete button
    // from a selection the user never made.
    connect(List3, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_riempimento)
            esegui([this] { List3_Click(); });
    });
    connect(List3, &QListWidget::itemDoubleClicked, this, [this] { esegui([this] { List3_DblClick(); }); });
    for (int i = 0; i < 3; ++i)
        collegaClic(cmduscita[size_t(i)], &FinestraLavoroAutonomo::cmduscita_Click, i);
    for (int i = 0; i < 2; ++i)
        collegaClic(cmdselprec[size_t(i)], &FinestraLavoroAutonomo::cmdselprec_Click, i);
    collegaClic(CmdListAziSost, &FinestraLavoroAutonomo::CmdListAziSost_Click);
    collegaClic(Cmdcancella, &FinestraLavoroAutonomo::Cmdcancella_Click);
    collegaClic(cmdstlst, &FinestraLavoroAutonomo::cmdstlst_Click);
    collegaClic(cmdcertifprec, &FinestraLavoroAutonomo::cmdcertifprec_Click);
    collegaClic(cmdcertifsuc, &FinestraLavoroAutonomo::cmdcertifsuc_Click);
    collegaClic(cmdmemorizza, &FinestraLavoroAutonomo::cmdmemorizza_Click);
    collegaClic(CMDAPRILIST[0], &FinestraLavoroAutonomo::CMDAPRILIST_Click, 0);

    // Every key typed and every tick is a change; an amount left is shown
    // with the mask.
    m_campi.allaVariazione(this, [this](int) { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::spuntato, this, [this] { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this] { framecodif->hide(); });
    // The range limits this to the amounts: year and causale stay as typed, and a number outside
    // it is ignored.
    connect(&m_campi, &LegameCampi::fuocoPerso, this, [this](int n) {
        if (n >= laut::PrimoImporto && n <= laut::Ultimo)
            Text1(n)->showFormatted(testoUscendo(catalogoLavoroAutonomo()[n], Text1(n)->text()));
    });
    // There is one code list, so the causale box is returned whatever the index. A line chosen
    // from the list is no typed key, hence the second function, which marks the change.
    framecodif->collegaCaselle(
        this, [this](int) { return Text1(laut::Causale); }, [this] { stato.variato = 1; });
    // These buttons do not belong to m_campi, so its focus signal does not cover them; the filter
    // closes the code list when the focus reaches one of them.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdcertifprec, cmdcertifsuc, cmdselprec[0], cmdselprec[1],
                                                       cmduscita[0], cmduscita[1], cmduscita[2], cmdmemorizza})
        w->installEventFilter(this);
    Frmmoduli->installEventFilter(this);
}

// Closes the code list when the focus enters a watched button or the mouse is pressed on the page
// itself. Focus events of the page are left out. The event is then passed on, so the button or the
// page still receives it.
bool FinestraLavoroAutonomo::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::FocusIn && watched != Frmmoduli) ||
        (event->type() == QEvent::MouseButtonPress && watched == Frmmoduli))
        framecodif->hide();
    return ContenutoProgramma::eventFilter(watched, event);
}

// ---- start and end --------------------------------------------------------------------------

void FinestraLavoroAutonomo::avvia()
{
    avviaGestione();
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    // Held at 0 while the first option is checked, so Option3_Click does not fill the list; the
    // call below fills it once.
    ABILITAOPTION3 = 0;
    Option3[0]->setChecked(true);
    LISTADICHIARAZIONI();
    ABILITAOPTION3 = 1;
    // A fresh state: no changes and no store error carried over from before.
    stato = StatoModulo{};
    ABILITALIST2 = 1;
}

// m_uscitaConfermata is set by cmduscita_Click, which has already asked. Without that test the
// closing it starts would put the same question a second time.
bool FinestraLavoroAutonomo::chiusuraConsentita()
{
    // The close box asks what "Uscita" asks before unsaved changes are lost.
    return m_uscitaConfermata || chiusuraDallaPagina(Frmmoduli, [this] { return lasciaCertificazione(); });
}

// Brings the window back to its first page, with only the return selection in view. It runs in the
// constructor and again in avvia, so it must stay repeatable and create nothing.
void FinestraLavoroAutonomo::IMPOSTAFRAME()
{
    Cmdcancella->setEnabled(false);
    Frmmoduli->setTitle(QString());
    Frmmoduli->setGeometry(daTwips(120, 1250, 11745, 5400));
    Frmmoduli->setVisible(false);
    // The bar starts where the page ends: 1250 + 5400 = 6650 twips. A change to the height of one
    // moves the other.
    Frmbottoni->setGeometry(daTwips(120, 6650, 11745, 915));
    Frmbottoni->setVisible(false);
    Frmtestata->setGeometry(daTwips(120, 0, 11745, 1245));
    Frmtestata->setVisible(false);
    for (QFrame *f : FrmSelezione) {
        f->setGeometry(daTwips(120, 1200, 11745, 5595));
        f->setVisible(false);
    }
    FrmSelezione[0]->setVisible(true);
    // Label3 is a map filled by the build steps, so this loop covers the labels they created and
    // must run after them.
    for (auto &[i, l] : Label3)
        l->setVisible(false);
    Label3[4]->setGeometry(daTwips(7290, 870, 4365, 285));
    List2->setGeometry(daTwips(150, 990, 6315, 3630));
    framecodif->hide();
}

// Painted at once with repaint, because the work that follows keeps the event loop busy and a
// normal update would show the text too late.
void FinestraLavoroAutonomo::mostraEtichetta(int indice, const QString &testo)
{
    Label3[indice]->setText(testo);
    Label3[indice]->setVisible(true);
    Label3[indice]->repaint();
}

void FinestraLavoroAutonomo::nascondiEtichetta(int indice)
{
    Label3[indice]->setVisible(false);
    Label3[indice]->repaint();
}

// ---- returns -----------------------------------------------------------------------------------

void FinestraLavoroAutonomo::LISTADICHIARAZIONI()
{
    const QStringList righe = gestione().LISTADICHIARAZIONI(ordineDichiarazioni(Option3));
    m_riempimento = true;
    List1->imposta(righe);
    m_riempimento = false;
}

void FinestraLavoroAutonomo::Option3_Click()
{
    if (ABILITAOPTION3 == 1)
        LISTADICHIARAZIONI();
}

// Texts are emptied as well as hidden, so the name of the previous payee cannot show through when
// the row comes back. The Label5 captions are fixed and are just hidden.
void FinestraLavoroAutonomo::nascondiRigaPercettore()
{
    for (QLabel *l : {LABCFperc, LabNominativoPerc, LabCertifDip}) {
        l->setText(QString());
        l->setVisible(false);
    }
    for (auto &[i, l] : Label5)
        l->setVisible(false);
}

// Fills heading and key from the line selected in List1, or empties the key when there is none.
// The payee's code is kept in both cases.
void FinestraLavoroAutonomo::IMPOSTATESTATADIC()
{
    nascondiRigaPercettore();
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty()) {
        // No company chosen: the keys are emptied.
        chiave = ChiaveCertificazioni{{}, {}, {}, chiave.cfp, {}};
        CHIAVEDICH.clear();
        return;
    }
    const TestataDichiarazione t = testataDichiarazione(contesto().archivio.db(), riga);
    mostraTestataDichiarazione(t, {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost});
    // The last 19 characters of the line are the return's key, which sits beyond the text meant
    // for the reader.
    CHIAVEDICH = riga.right(19);
    // chiaveDaRiga gives a whole new key, so the payee's code is saved and put back. On the way
    // back from a certification the payee is still the chosen one, and without its code
    // List3_DblClick would not find it.
    const QString cfp = chiave.cfp;
    chiave = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    chiave.cfp = cfp;
}

void FinestraLavoroAutonomo::List1_DblClick()
{
    if (trimBlanks(List1->rigaSelezionata()).isEmpty())
        return;
    // A return can take several lines. A double click on a secondary line is moved to the main
    // one, whose text carries the key; in this way the line of the presenting company chooses its
    // agent.
    const int principale = rigaPrincipale(List1->righe(), List1->currentRow());
    if (principale != List1->currentRow())
        List1->seleziona(principale);
    // Tested before anything changes on screen, so a refusal leaves the return list as it was.
    if (!gestione().percettoriPresenti())
        return;
    // Must precede LISTAPERCETTORI, which reads the payees with the key set here.
    IMPOSTATESTATADIC();
    // With both flags at 0, resetting the two options starts no rebuild; the list is read once, by
    // the call below.
    ABILITAOPTION1 = 0;
    ABILITAOPTION2 = 0;
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    // Shown before the reading starts: LISTAPERCETTORI looks at which label is visible to decide
    // where the count goes.
    mostraEtichetta(0, Label3[0]->text());
    LISTAPERCETTORI();
    nascondiEtichetta(0);
    ABILITAOPTION1 = 1;
    ABILITAOPTION2 = 1;
    FrmSelezione[0]->setVisible(false);
    Frmtestata->setVisible(true);
    ABILITALIST2 = 1;
    FrmSelezione[1]->setVisible(true);
    List2->setFocus();
}

// ---- payees -------------------------------------------------------------------------------------

void FinestraLavoroAutonomo::LISTAPERCETTORI()
{
    Clessidra clessidra;
    m_riempimento = true;
    List3->imposta({});
    List2->imposta({});
    m_riempimento = false;
    // Filter and order are read from the options at each call, so a rebuild after a store or a
    // deletion keeps what the user has chosen.
    const FiltroPercettori filtro = Option1[1]->isChecked() ? FiltroPercettori::ConCertificazioni : FiltroPercettori::Tutti;
    const OrdinePercettori ordine = Option2[1]->isChecked() ? OrdinePercettori::Nominativo : OrdinePercettori::CodiceFiscale;
    QStringList righe;
    {
        m_etichette.avvia();
        // The last count is painted however the read ends.
        const auto fine = qScopeGuard([this] { m_etichette.concludiRidipingendo(); });
        // Setting and painting the count for every payee would cost more
        // than reading the payees: it is painted at most every 100 ms.
        righe = gestione().LISTAPERCETTORI(chiave, filtro, ordine, [this](int n) {
            // The visible label tells who is calling: label 0 when a return is opened, label 1
            // when an option was changed, with the count then in label 2. During a deletion
            // neither is visible and no count is written.
            if (Label3[0]->isVisible())
                m_etichette.scrivi(Label3[0], QStringLiteral("Attendere...creazione lista percettori (N.%1)").arg(n));
            if (Label3[1]->isVisible())
                m_etichette.scrivi(Label3[2], QStringLiteral("Percettori esaminati N.%1").arg(n));
            m_etichette.ridipingi();
        });
    }
    // The lines are put in after the reading has ended, under the flag, so the list's signals do
    // not run List2_Click.
    m_riempimento = true;
    List2->imposta(righe);
    m_riempimento = false;
}

// Label 1 has to be visible before LISTAPERCETTORI runs, since that is how it knows to write the
// count in label 2. The list stays hidden meanwhile, so it is not seen empty.
void FinestraLavoroAutonomo::ricostruisciPercettori(const QString &attesa)
{
    mostraEtichetta(1, attesa);
    mostraEtichetta(2, Label3[2]->text());
    List2->setVisible(false);
    LISTAPERCETTORI();
    List2->setVisible(true);
    nascondiEtichetta(1);
    nascondiEtichetta(2);
}

// Does nothing while the flag is 0, that is, while List1_DblClick is setting the options itself.
void FinestraLavoroAutonomo::Option1_Click(int indice)
{
    if (ABILITAOPTION1 == 1)
        ricostruisciPercettori(QStringLiteral("Attendere...creazione lista ") + Option1[size_t(indice)]->text());
}

void FinestraLavoroAutonomo::Option2_Click(int indice)
{
    if (ABILITAOPTION2 == 1)
        ricostruisciPercettori(QStringLiteral("Attendere...creazione lista percettori ") +
                               Option2[size_t(indice)]->text());
}

// The payee goes into the key even when ABILITALIST2 is 0; the flag holds back just the reading of
// the certifications. An empty selection leaves the key as it was.
void FinestraLavoroAutonomo::List2_Click()
{
    const QString riga = List2->rigaSelezionata();
    if (riga.isEmpty())
        return;
    GestioneLavoroAutonomo::percettoreDaRiga(riga, chiave);
    if (ABILITALIST2 != 1)
        return;
    Cmdcancella->setEnabled(false);
    LISTACERTIFICAZIONI();
}

// Selects without running List2_Click, so the key does not follow the line: a caller has to set
// the payee in chiave itself, as the deletion and the check listing do.
void FinestraLavoroAutonomo::selezionaPercettoreSilenzioso(int riga)
{
    m_riempimento = true;
    List2->seleziona(riga);
    m_riempimento = false;
}

// ---- certifications ------------------------------------------------------------------------------

void FinestraLavoroAutonomo::LISTACERTIFICAZIONI()
{
    m_riempimento = true;
    List3->imposta(gestione().LISTACERTIFICAZIONI(chiave));
    m_riempimento = false;
    // No line is selected after a rebuild: nothing to delete.
    Cmdcancella->setEnabled(false);
}

void FinestraLavoroAutonomo::List3_Click()
{
    const QString riga = List3->rigaSelezionata();
    // Deletion is offered for a stored certification alone, not for the new-certification line or
    // an empty selection.
    Cmdcancella->setEnabled(!riga.isEmpty() && riga != kRigaNuovaCertificazione);
}

void FinestraLavoroAutonomo::IMPOSTATESTADIP()
{
    // Reads NUOVACERTIF and the line selected in List3, so both must be up to date before this is
    // called; after a store, a flag still at 1 would show "NUOVA" in place of the number.
    LabCertifDip->setText(NUOVACERTIF == 1 ? QStringLiteral("NUOVA")
                                           : numeroDaRigaCertificazione(List3->rigaSelezionata()));
    // The leading blank is a margin inside the label; avvisaLimite trims it off again when it
    // builds its message.
    if (std::optional<PercettoreParcelle> p = gestione().percettore(chiave.cfp)) {
        LABCFperc->setText(QLatin1Char(' ') + p->cfp);
        LabNominativoPerc->setText(QLatin1Char(' ') + trimBlanks(p->cognome) + QLatin1Char(' ') + trimBlanks(p->nome));
    }
    for (QLabel *l : {LABCFperc, LabNominativoPerc, LabCertifDip})
        l->setVisible(true);
    for (auto &[i, l] : Label5)
        l->setVisible(true);
}

void FinestraLavoroAutonomo::mostraCertificazione()
{
    FrmSelezione[1]->setVisible(false);
    Frmmoduli->setVisible(true);
    Frmbottoni->setVisible(true);
    Text1(laut::Causale)->setFocus();
}

void FinestraLavoroAutonomo::List3_DblClick()
{
    const QString riga = List3->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    // The payee may have been removed since the list was read, so it is looked up again before the
    // page opens.
    if (!gestione().percettore(chiave.cfp))
        return;
    if (riga == kRigaNuovaCertificazione) {
        Cmdcancella->setEnabled(false);
        // A certification not yet stored has no place in the list to move from. MEMORIZZADATI
        // enables the two buttons once it is stored.
        cmdcertifprec->setEnabled(false);
        cmdcertifsuc->setEnabled(false);
        NUOVACERTIF = 1;
        // Zero tells the store to insert; any other value is the record to update.
        SEQSEL = 0;
        IMPOSTATESTADIP();
        PULISCICAMPI();
        mostraCertificazione();
        return;
    }
    const std::int64_t seq = seqDaRigaCertificazione(riga);
    // Read before any state changes, so a record that has vanished leaves the list page, SEQSEL
    // and the heading untouched.
    const std::optional<TestiCampi> testi = gestione().CARICADATI(chiave, seq);
    if (!testi) {
        gestione().avvisaNonTrovata();
        return;
    }
    NUOVACERTIF = 0;
    SEQSEL = seq;
    cmdcertifprec->setEnabled(true);
    cmdcertifsuc->setEnabled(true);
    IMPOSTATESTADIP();
    PULISCICAMPI();
    CARICADATI(*testi);
    mostraCertificazione();
}

void FinestraLavoroAutonomo::PULISCICAMPI()
{
    // The flag is reset after the controls are cleared, because a control that changes may signal
    // a change and set it to 1.
    m_campi.pulisci();
    stato.variato = 0;
}

void FinestraLavoroAutonomo::CARICADATI(const TestiCampi &testi)
{
    m_campi.scrivi(testi);
    stato.variato = 0;
}

// Gives the checks a way to act on the page by field number: mark the field and go to it, take the
// mark off, or just go to it. The pointer tests cover numbers with no widget, or with one that is
// not a text box.
Segnalazioni FinestraLavoroAutonomo::segnalazioni()
{
    return {[this](int n) {
                m_campi.segna(n);
                if (QWidget *w = m_campi.widget(n))
                    w->setFocus();
            },
            [this](int n) {
                if (FilteredLineEdit *b = Text1(n))
                    segnaCasella(b, false);
            },
            [this](int n) {
                if (QWidget *w = m_campi.widget(n))
                    w->setFocus();
            }};
}

void FinestraLavoroAutonomo::MEMORIZZADATI()
{
    // Until the store has gone through the error flag says "not stored", so
    // a caller never leaves a certification whose store failed.
    stato.errore = 1;
    // All the fields are read at once, so checks and store work on the same texts.
    const TestiCampi testi = m_campi.leggi();
    EsitoMemorizzazioneAutonomo e;
    {
        Clessidra clessidra;
        mostraEtichetta(4, SEQSEL == 0 ? QStringLiteral("Attendere...inserimento in corso")
                                       : QStringLiteral("Attendere...aggiornamento in corso"));
        // The destructor hides the wait label on every way out of the block, an archive error
        // passing through included.
        struct Nascondi {
            FinestraLavoroAutonomo *w;
            ~Nascondi() { w->nascondiEtichetta(4); }
        } nascondi{this};
        e = gestione().MEMORIZZADATI(chiave, SEQSEL, testi, segnalazioni());
    }
    // Kept for primaDelloSpostamento, which must not go on from a certification that no longer
    // exists.
    m_sparita = e.nonTrovata;
    if (e.nonTrovata) {
        // The record was deleted elsewhere: payee marks, certification list and heading are
        // rebuilt from the archive, in that order.
        lasciaRigaSparita(stato, NUOVACERTIF, [this] {
            LISTAPERCETTORI();
            RITORNASELEZPERC();
            IMPOSTATESTATADIC();
        });
        return;
    }
    // Refused by a check: the error flag stays at 1 and the changes still count as unsaved, so the
    // page stays open with them.
    if (!e.memorizzato)
        return;
    stato.errore = 0;
    if (e.nuova) {
        const int n = List3->count() - 1;
        List3->aggiungi(rigaCertificazione(n + 1, e.seq));
        List3->seleziona(n + 1);
    }
    // From now on the certification has its record, so a second store updates it instead of
    // inserting another.
    SEQSEL = e.seq;
    // The texts come back as the archive holds them, so the amounts appear in their stored form,
    // such as 1234,50 for 1234,5.
    if (e.ritrovato) {
        cmdcertifprec->setEnabled(true);
        cmdcertifsuc->setEnabled(true);
        PULISCICAMPI();
        CARICADATI(e.testi);
    }
    stato.variato = 0;
    // Must come before IMPOSTATESTADIP, which would otherwise still show the certification as new.
    NUOVACERTIF = 0;
    IMPOSTATESTADIP();
}

Answer FinestraLavoroAutonomo::MESSAGGIOVARIAZ()
{
    // The kv:: is needed: without it the name would find this method and not the shared function.
    // The function receives the store as a callback, and its outcome is left in stato.errore.
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, gestione().titolo(), stato, [this] { MEMORIZZADATI(); });
}

void FinestraLavoroAutonomo::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

// Returns true when the page may be left. False means the prompt was cancelled or the store
// refused, and the caller must then change nothing on screen.
bool FinestraLavoroAutonomo::lasciaCertificazione()
{
    return lasciaModulo(stato, [this] { return MESSAGGIOVARIAZ(); });
}

// Returns true when the move to another certification may go on. Without changes it asks nothing.
bool FinestraLavoroAutonomo::primaDelloSpostamento()
{
    if (stato.variato != 1)
        return true;
    // Cleared first because only a store sets it: after a No it would still hold the outcome of an
    // earlier one.
    m_sparita = false;
    const Answer a = MESSAGGIOVARIAZ();
    // Three reasons to stay: the store did not go through, the user cancelled, or the record had
    // vanished and the window is already back on the lists.
    if (stato.errore == 1 || a == Answer::Cancel || m_sparita)
        return false;
    if (a == Answer::Yes) {
        // The prompt has stored; the move stores once more, as the form
        // always did: the same data, the checks asked again.
        MEMORIZZADATI();
    }
    return true;
}

// The caller has already moved the selection; rigaPrima is the line to go back to when the record
// is missing. SEQSEL changes after a successful read, so page, line and record always name the
// same certification.
void FinestraLavoroAutonomo::caricaRigaSelezionata(int rigaPrima)
{
    const std::int64_t seq = seqDaRigaCertificazione(List3->rigaSelezionata());
    const std::optional<TestiCampi> testi = gestione().CARICADATI(chiave, seq);
    if (!testi) {
        // Gone from the archive: the certification shown stays, with its line.
        gestione().avvisaNonTrovata();
        List3->seleziona(rigaPrima);
        return;
    }
    SEQSEL = seq;
    PULISCICAMPI();
    CARICADATI(*testi);
    // Last, as the number shown is taken from the line now selected.
    IMPOSTATESTADIP();
}

void FinestraLavoroAutonomo::avvisaLimite(const QString &testa)
{
    contesto().messaggi->info(testa + QStringLiteral("\r\r") + trimBlanks(LABCFperc->text()) + QLatin1Char(' ') +
                                  trimBlanks(LabNominativoPerc->text()),
                              gestione().titolo());
}

void FinestraLavoroAutonomo::cmdcertifprec_Click()
{
    if (!primaDelloSpostamento())
        return;
    const int riga = List3->currentRow();
    if (riga <= 1)
        avvisaLimite(QStringLiteral("Sei alla prima certificazione per il percettore"));
    else
        List3->seleziona(riga - 1);
    // At the first certification the line does not change and the same record is read again, so
    // changes refused at the prompt are replaced by the stored values.
    if (List3->currentRow() >= 1)
        caricaRigaSelezionata(riga);
}

void FinestraLavoroAutonomo::cmdcertifsuc_Click()
{
    if (!primaDelloSpostamento())
        return;
    const int riga = List3->currentRow();
    // Lines count from 0: with 3 lines the last is 2, and 2 + 1 reaches the count.
    if (riga + 1 >= List3->count()) {
        avvisaLimite(QStringLiteral("Sei all'ultima certificazione per il percettore"));
        return;
    }
    List3->seleziona(riga + 1);
    caricaRigaSelezionata(riga);
}

// Reads the certifications again before the page is shown, so whatever was stored or deleted
// meanwhile is in the list. The heading stays visible, as the payee page needs it.
void FinestraLavoroAutonomo::RITORNASELEZPERC()
{
    Frmmoduli->setVisible(false);
    Frmbottoni->setVisible(false);
    framecodif->hide();
    LISTACERTIFICAZIONI();
    FrmSelezione[1]->setVisible(true);
}

void FinestraLavoroAutonomo::cmdselprec_Click(int indice)
{
    // Everything below hides or empties something, so the question comes first.
    if (!lasciaCertificazione())
        return;
    if (indice == 0) {
        Frmmoduli->setVisible(false);
        RITORNASELEZPERC();
        // Hides the payee's row and fills the return's heading again, while the payee stays in the
        // key, matching the line still selected in List2.
        IMPOSTATESTATADIC();
        return;
    }
    Frmmoduli->setVisible(false);
    Frmbottoni->setVisible(false);
    Frmtestata->setVisible(false);
    framecodif->hide();
    for (QLabel *l : {LabCOGNODEN, LabAZI, LabCFD})
        l->setText(QString());
    LISTADICHIARAZIONI();
    FrmSelezione[0]->setVisible(true);
    // Comes after the list is filled again: with no return selected it empties the key, so nothing
    // of the return just left is used by mistake.
    IMPOSTATESTATADIC();
}

// Starts from the payee page, where no certification is open, so there are no changes to ask
// about.
void FinestraLavoroAutonomo::CmdListAziSost_Click()
{
    m_riempimento = true;
    List2->imposta({});
    List3->imposta({});
    m_riempimento = false;
    FrmSelezione[1]->setVisible(false);
    Frmtestata->setVisible(false);
    for (QLabel *l : {LabCOGNODEN, LabAZI, LabCFD})
        l->setText(QString());
    LISTADICHIARAZIONI();
    FrmSelezione[0]->setVisible(true);
}

void FinestraLavoroAutonomo::cmduscita_Click(int indice)
{
    if (indice == 0) {
        if (!lasciaCertificazione())
            return;
    } else {
        // The selection pages hold nothing being edited, so a flag left over must not raise the
        // save prompt on the way out.
        stato.variato = 0;
    }
    // Has to be set before chiudi, since the closing consults chiusuraConsentita.
    m_uscitaConfermata = true;
    chiudi();
}

// ---- deletion -----------------------------------------------------------------------------------

void FinestraLavoroAutonomo::Cmdcancella_Click()
{
    const QString riga = List3->rigaSelezionata();
    // The new-certification line is no record. The test is repeated here because the method can be
    // called without going through the button's enabled state.
    if (riga.isEmpty() || riga == kRigaNuovaCertificazione)
        return;
    if (!gestione().confermaCancellazione(chiave, riga))
        return;
    stato.variato = 0;
    mostraEtichetta(3, QStringLiteral("Attendere...cancellazione in corso"));
    EsitoCancellazioneAutonomo e;
    {
        Clessidra clessidra;
        // An archive error leaves the lists as they are: the wait label goes
        // before the error is shown.
        struct Nascondi {
            FinestraLavoroAutonomo *w;
            ~Nascondi() { w->nascondiEtichetta(3); }
        } nascondi{this};
        // The result is kept until the lists are rebuilt, which happens both when the record was
        // deleted and when it was already gone.
        e = gestione().cancella(chiave, seqDaRigaCertificazione(riga));
        Label3[3]->setText(QStringLiteral("Attendere...creazione lista certificati"));
        Label3[3]->repaint();
        // The marks and the numbers follow what the archive now holds.
        const QString cfp = chiave.cfp;
        LISTAPERCETTORI();
        // A payee line has the fiscal code in 16 characters from position 4; the code is brought
        // to the same form before the comparison. The position in the list cannot be used, as the
        // filter may have dropped or moved lines.
        for (int i = 0; i < List2->count(); ++i)
            if (List2->riga(i).mid(4, 16) == fiscalKey(cfp))
                selezionaPercettoreSilenzioso(i);
        // The silent selection does not touch the key, so the payee is put back here before its
        // certifications are listed.
        chiave.cfp = cfp;
        LISTACERTIFICAZIONI();
    }
    // Outside the block, so the wait cursor and label are gone before the message waits for the
    // user.
    if (e == EsitoCancellazioneAutonomo::Cancellata)
        contesto().messaggi->info(QStringLiteral("Cancellazione effettuata"), gestione().titolo());
}

// ---- check listing --------------------------------------------------------------------------------

void FinestraLavoroAutonomo::cmdstlst_Click()
{
    ABILITALIST2 = 0;
    listadicontrollo();
    ABILITALIST2 = 1;
}

void FinestraLavoroAutonomo::listadicontrollo()
{
    TestataDichiarazione testata;
    // Taken from the labels, so the printed heading is the one on screen.
    testata.aziendaSostituto = LabAZIsost->text();
    testata.nomeSostituto = LabCOGNODENsost->text();
    testata.cfSostituto = LABCFsost->text();
    testata.aziendaDichiarante = LabAZI->text();
    testata.nomeDichiarante = LabCOGNODEN->text();
    testata.cfDichiarante = LabCFD->text();
    EsitoListaDiControllo esito;
    {
        Clessidra clessidra;
        mostraEtichetta(1, QStringLiteral("Attendere...stampa ") + cmdstlst->text());
        mostraEtichetta(2, Label3[2]->text());
        List2->setVisible(false);
        List2->repaint();
        try {
            // Kept in a member, because after the printing it is still asked which files it wrote.
            // The next listing replaces it.
            stampante = creaStampante();
            m_etichette.avvia();
            // The last count is painted however the listing ends, before a
            // printer's error is told.
            const auto fine = qScopeGuard([this] { m_etichette.concludiRidipingendo(); });
            // Works on the lines of List2 as they stand, so the listing follows the filter and the
            // order chosen on screen.
            esito = gestione().listaDiControllo(*stampante, List2->righe(), chiave, testata, [this](int n) {
                m_etichette.scrivi(Label3[2], QStringLiteral("Percettori esaminati N.%1").arg(n));
                m_etichette.ridipingi();
            });
        } catch (const PrinterError &e) {
            // A printer error is told here and does not go further: the steps below still restore
            // the page, and the final message is skipped because esito was never filled.
            contesto().messaggi->critical(testoErroreStampante(e), gestione().titolo());
        } catch (...) {
            // The screen comes back as it was before the error is shown.
            nascondiEtichetta(1);
            nascondiEtichetta(2);
            List2->setVisible(true);
            throw;
        }
    }
    nascondiEtichetta(1);
    nascondiEtichetta(2);
    // The first payee becomes the selected one, and the key is set to match because the silent
    // selection does not do it. An empty list leaves the key alone.
    if (List2->count() > 0) {
        selezionaPercettoreSilenzioso(0);
        GestioneLavoroAutonomo::percettoreDaRiga(List2->riga(0), chiave);
    }
    List2->setVisible(true);
    m_riempimento = true;
    // The selected payee may have changed, so certifications listed for the previous one are
    // removed.
    List3->imposta({});
    m_riempimento = false;
    Cmdcancella->setEnabled(false);
    if (!esito.stampata)
        return;
    QString testo = GestioneLavoroAutonomo::kListaTerminata;
    // Not empty when the printing produced a file, as with the PDF output; its name is then added
    // to the message after a blank line.
    const QString file = stampante ? avvisoFileStampati(*stampante) : QString();
    if (!file.isEmpty())
        testo += QStringLiteral("\r\r") + file;
    contesto().messaggi->info(testo, gestione().titolo());
}

// ---- causale list --------------------------------------------------------------------------------

void FinestraLavoroAutonomo::CMDAPRILIST_Click(int indice)
{
    // The same button opens and closes the list: a second click while it is open for this index
    // just shuts it.
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    // The place is in twips like the boxes: its left edge, 1470, is that of the causale box, and
    // its top, 2550, lies just below the box, which ends at 2040 + 345 = 2385.
    framecodif->apri(indice, QStringLiteral(" Codifica Causale del pagamento"), righeCausaliLavoroAutonomo(),
                     QRect(1470, 2550, 9650, 2625), 1);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestralavoroautonomo.cpp"
