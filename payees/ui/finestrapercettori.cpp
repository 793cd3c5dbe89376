/*
 * Builds and drives a window with three screens: the declarations list, the payees of the chosen
 * company, and the page of one payee. Data access and rules go through gestione(); this code moves
 * text between it and the boxes and decides which frame shows. A chosen row is parsed into
 * CODAZICORR and CFPCORR, which name the current payee for loading, storing, renaming and
 * stepping. Code that leaves the page by its buttons passes through lascia(), which may store
 * through MEMORIZZADATI(). The rows of List2 also serve as the order for the previous and next
 * buttons.
 */
#include "finestrapercettori.h"

#include "platform/ui/screen.h"
#include "shared/numbers.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"

#include <QEvent>
#include <QScopeGuard>

namespace kv {

namespace {

const QString kTitolo = QStringLiteral(" Gestione percettori Lavoro dipendente / Assimilati ");
const QString kNessunoTrovato = QStringLiteral("Nessun percettore trovato ");
const QString kAttesaLista = QStringLiteral("Attendere prego....creazione lista percettori in corso");

// The boxes of the insertion frame, in order.
enum { InsAzienda, InsCf, InsCognome, InsNome };

} // namespace

// The order counts: collega() and nominaControlli() dereference controls that the four costruisci
// methods create, and IMPOSTAFRAME() hides the labels in Label2, so a label added after it would
// start out visible.
FinestraPercettori::FinestraPercettori(Contesto &c) : ContenutoGestione(c), m_campi(catalogoPercettori(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7800));
    Frmtestata = costruisciTestataDichiarazione(this, etichetteTestata());
    costruisciAziende();
    costruisciPercettori();
    costruisciPagina();
    costruisciBottoni();
    collega();
    nominaControlli();
    IMPOSTAFRAME();
}

// Each pointer listed here must already be set, because setObjectName is called on it without a
// check. The Label2 names are derived from the key, so entry 17 becomes Label2_17.
void FinestraPercettori::nominaControlli()
{
    // The form's control names, for the unattended runs of whole processes.
    const std::pair<QObject *, const char *> nomi[] = {
        {FrmSelezione[0], "FrmSelezione_0"}, {FrmSelezione[1], "FrmSelezione_1"}, {Option1[0], "Option1_0"}, {Option1[1], "Option1_1"},
        {cmduscita[0], "cmduscita_0"}, {cmduscita[1], "cmduscita_1"}, {cmduscita[2], "cmduscita_2"},
        {CmdListAziSost, "CmdListAziSost"}, {Cmdcancella, "Cmdcancella"}, {CmdCambia, "CmdCambia"},
        {Frmmoduli, "Frmmoduli_0"}, {Label1_3, "Label1_3"}, {Frmbottoni, "Frmbottoni"}, {cmdpercprec, "cmdpercprec"},
        {cmdpercsuc, "cmdpercsuc"}, {cmdselprec[0], "cmdselprec_0"}, {cmdselprec[1], "cmdselprec_1"},
        {cmdmemorizza, "cmdmemorizza"}, {framecodif, "Framecodif"}, {framecodif->ListTabmin, "ListTabmin"}};
    for (const auto &[o, n] : nomi)
        o->setObjectName(QString::fromLatin1(n));
    for (const auto &[k, l] : Label2)
        l->setObjectName(QStringLiteral("Label2_%1").arg(k));
}

FinestraPercettori::~FinestraPercettori() = default;

// ---- construction ------------------------------------------------------------------

void FinestraPercettori::costruisciAziende()
{
    QFrame *f = FrmSelezione[0] = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(f, kTitolo, 10, 6, 500);
    t->setFont(grassetto(t, 10));
    etichetta(f, QStringLiteral("Lista dichiarazioni  e relativi sostituti (ditte da operazione straordinarie e successioni)"),
              10, 28, 700);
    etichetta(f, QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), 10, 50, 500)->setFont(carattereFisso());
    List1 = creaListaDichiarazioni(f, QRect(10, 68, 560, 270));
    etichetta(f, QStringLiteral("Tipo ordinamento per"), 590, 68, 160);
    Option2 = creaOpzioniOrdine(f, QStringLiteral("Option2"), QRect(590, 90, 180, 20), 22);
    etichetta(f, QStringLiteral("Selezionare azienda con un doppio click del mouse"), 10, 344, 500);
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[1]->setGeometry(590, 310, 160, 28);
    // Placed at the same spot as the double-click hint above. The filled background is what hides
    // the hint while the wait text shows; without it the two texts would be drawn over each other.
    Label2[17] = etichetta(f, kAttesaLista, 10, 344, 560);
    Label2[17]->setAutoFillBackground(true);
}

void FinestraPercettori::costruisciPercettori()
{
    QFrame *f = FrmSelezione[1] = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    etichetta(f, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome"), 10, 8, 420)->setFont(carattereFisso());
    List2 = new ListaChiavi(f);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(carattereFisso());
    List2->setGeometry(10, 26, 420, twipsToPixels(4050));
    // Labels 8 and 20 lie inside the rectangle of List2. They can be read because
    // LISTAPERCETTORI() hides the list while it is being rebuilt.
    Label2[8] = etichetta(f, kAttesaLista, 10, 60, 420);
    Label2[20] = etichetta(f, QStringLiteral("Percettori esaminati N.0"), 10, 84, 420);
    Label2[19] = etichetta(f, QString(), 10, 300, 420);
    for (int k : {8, 19, 20})
        Label2[k]->setFont(grassetto(Label2[k]));
    etichetta(f, QStringLiteral("Tipo ordinamento per"), 10, 306, 130);
    Option1[0] = new QRadioButton(QStringLiteral("codice fiscale"), f);
    Option1[0]->setGeometry(140, 306, 120, 20);
    Option1[1] = new QRadioButton(QStringLiteral("cognome nome"), f);
    Option1[1]->setGeometry(270, 306, 120, 20);

    // The instructions, which the insertion and change frames cover.
    noteElencoPercettori(f, QRect(442, 16, 330, 236));

    Cmdcancella = new QPushButton(QStringLiteral("Cancella Percettore"), f);
    Cmdcancella->setGeometry(442, 262, 160, 28);
    CmdCambia = new QPushButton(QStringLiteral("&Cambia C.F."), f);
    CmdCambia->setGeometry(612, 262, 160, 28);
    CmdListAziSost = new QPushButton(QStringLiteral("&Lista Aziende/Sostituti"), f);
    CmdListAziSost->setGeometry(442, 300, 160, 28);
    cmduscita[2] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[2]->setGeometry(612, 300, 160, 28);

    // The four boxes must stay in the order of the Ins enum at the top, since the lines below
    // fetch them by that position. Inserting a box in the middle means changing the enum too.
    Frminserimento = new FrameInserimento(
        f, {QStringLiteral("Inserimento nuova anagrafica"),
            {{QStringLiteral("TEXTAZI"), QStringLiteral("Codice Azienda"), 3, false},
             {QStringLiteral("TEXTCF"), QStringLiteral("Codice Fiscale"), 16, true},
             {QStringLiteral("TextCOGNO"), QStringLiteral("Cognome"), 24, true},
             {QStringLiteral("TextNOME"), QStringLiteral("Nome"), 20, true}},
            QStringLiteral("Conferma inserimento"),
            QStringLiteral("&Annulla")});
    TEXTAZI = Frminserimento->casella(InsAzienda);
    TEXTCF = Frminserimento->casella(InsCf);
    TextCOGNO = Frminserimento->casella(InsCognome);
    TextNOME = Frminserimento->casella(InsNome);
    FrameCambiaCf = new FrameCambioCodice(
        f, {true, QStringLiteral("Il programma attribuisce il nuovo codice fiscale al percettore e ai relativi quadri "
                                 "compilati")});
}

void FinestraPercettori::costruisciPagina()
{
    Frmmoduli = new QFrame(this);
    Frmmoduli->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(Frmmoduli, kTitolo, 10, 6, 440);
    t->setFont(grassetto(t, 10));
    etichetta(Frmmoduli, QStringLiteral("C.F."), 500, 6, 30);
    // Below the header, which covers the page's top.
    Label1_3 = valoreFisso(Frmmoduli, 530, 9, 160);
    auto *parteA = etichetta(Frmmoduli, QStringLiteral("PARTE A"), 10, 30, 80);
    parteA->setFont(grassetto(parteA));
    etichetta(Frmmoduli, QStringLiteral("DATI RELATIVI AL DIPENDENTE, PENSIONATO O ALTRO PERCETTORE DELLE SOMME"), 90, 30,
              680)
        ->setFont(grassetto(parteA));

    // Creates one captioned box, ties it to field n of the catalogue and, when bottone is not
    // negative, puts a list button beside it. The value of bottone is the index in CMDAPRILIST and
    // also the list number CMDAPRILIST_Click() receives. collega() connects indices 0 to 5, so
    // each of those six must be given to exactly one box.
    auto casella = [&](int n, int x, int y, int bottone = -1) {
        // The caption just over its box, as wide as its text.
        QLabel *e = etichetta(Frmmoduli, catalogoPercettori()[n].etichetta, x, y);
        e->resize(e->width(), 16);
        auto *b = new FilteredLineEdit(Frmmoduli);
        b->setFont(carattereFisso());
        // The width is that of larghezza capital Ms plus 10 pixels, with a floor of 24. With an 8
        // pixel M, two characters give 2 * 8 + 10 = 26 and the button starts at x + 28; one
        // character gives 18, raised to 24.
        const int w = b->fontMetrics().horizontalAdvance(QString(catalogoPercettori()[n].larghezza, QLatin1Char('M'))) + 10;
        b->setGeometry(x, y + 16, qMax(24, w), kAltezzaRiga);
        m_campi.lega(n, b);
        if (bottone >= 0) {
            auto *p = new QPushButton(QStringLiteral("..."), Frmmoduli);
            p->setObjectName(QStringLiteral("CMDAPRILIST_%1").arg(bottone));
            p->setGeometry(x + qMax(24, w) + 2, y + 16, 22, kAltezzaRiga);
            // Clicking the button leaves the focus in the box being edited, so opening a list does
            // not count as leaving that box.
            p->setFocusPolicy(Qt::NoFocus);
            CMDAPRILIST[size_t(bottone)] = p;
        }
    };
    casella(perc::Cognome, 10, 54);
    casella(perc::Nome, 200, 54);
    casella(perc::Sesso, 370, 54);
    casella(perc::DataNascita, 450, 54);
    casella(perc::ComuneNascita, 10, 100);
    casella(perc::ProvNascita, 310, 100, 0);
    casella(perc::Categoria, 420, 100, 2);
    casella(perc::Previdenza, 580, 100);
    auto *dom = etichetta(
        Frmmoduli,
        QStringLiteral("Domicilio fiscale al 31/12/2002 o alla data di cessazione del rapporto di lavoro se precedente"), 10,
        150, 700);
    dom->setFont(grassetto(dom));
    casella(perc::ComuneDomicilio, 10, 172);
    casella(perc::ProvDomicilio, 310, 172, 1);
    casella(perc::CodiceComune, 420, 172, 5);
    casella(perc::Tipo, 10, 230, 3);
    casella(perc::CfDeceduto, 150, 230, 4);
    casella(perc::CodiceDipendente, 420, 230);
    // This has to follow the casella call for the same field, which creates the box. The field is
    // shown on the page but cannot be typed in.
    Text1(perc::CodiceDipendente)->setEnabled(false);
    Label2[18] = etichetta(Frmmoduli, kAttesaLista, 10, 290, 500);
    Label2[18]->setFont(grassetto(Label2[18]));
    // Created after the boxes because Qt stacks later siblings on top: the code list must cover
    // the boxes it opens over.
    framecodif = new Framecodif(Frmmoduli);
}

void FinestraPercettori::costruisciBottoni()
{
    BarraBottoni barra(this, QRect(10, 14, 122, 30), 128);
    Frmbottoni = barra.frame();
    cmdpercprec = barra.aggiungi(QStringLiteral("Percettore precedente"));
    cmdpercsuc = barra.aggiungi(QStringLiteral("Percettore successivo"));
    // The calls set the order on the bar, not the indices: 1 comes before 0. cmdselprec_Click()
    // gives them their meaning, 0 for the payee list and 1 for the company list.
    cmdselprec[1] = barra.aggiungi(QStringLiteral("Altra Azienda/Sostituto"));
    cmdselprec[0] = barra.aggiungi(QStringLiteral("Altro percettore"));
    cmduscita[0] = barra.aggiungi(QStringLiteral("Uscita"));
    cmdmemorizza = barra.aggiungi(QStringLiteral("Memorizza"));
}

void FinestraPercettori::collega()
{
    using W = FinestraPercettori;
    for (int i = 0; i < 3; ++i)
        connect(Option2[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { protetto([this, i] { Option2_Click(i); }); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { protetto([this, i] { Option1_Click(i); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    connect(List2, &QListWidget::itemClicked, this, [this] { protetto([this] { List2_Click(); }); });
    // A line reached with the arrow keys is chosen as a clicked one.
    connect(List2, &QListWidget::currentRowChanged, this, [this] {
        // The focus test keeps out most row changes made by the program, such as the selection
        // after a store from the page. Code that moves the row and needs the buttons updated calls
        // List2_Click() itself, as the deletion does. A mouse click can arrive through both
        // signals, which is harmless because List2_Click() gives the same result when repeated.
        if (List2->hasFocus())
            protetto([this] { List2_Click(); });
    });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
    collegaClic<W>(CmdListAziSost, &W::CmdListAziSost_Click);
    collegaClic<W>(Cmdcancella, &W::Cmdcancella_Click);
    collegaClic<W>(CmdCambia, &W::CmdCambia_Click);
    collegaClic<W>(Frminserimento->CmdInserimento[0], &W::CmdInserimento_Click, 0);
    collegaClic<W>(Frminserimento->CmdInserimento[1], &W::CmdInserimento_Click, 1);
    collegaClic<W>(FrameCambiaCf->CmdConfermaCF, &W::CmdConfermaCF_Click);
    collegaClic<W>(FrameCambiaCf->CmdAnnullaCF, &W::CmdAnnullaCF_Click);
    collegaClic<W>(cmdpercprec, &W::cmdpercprec_Click);
    collegaClic<W>(cmdpercsuc, &W::cmdpercsuc_Click);
    for (int i = 0; i < 2; ++i)
        collegaClic<W>(cmdselprec[size_t(i)], &W::cmdselprec_Click, i);
    for (int i = 0; i < 3; ++i)
        collegaClic<W>(cmduscita[size_t(i)], &W::cmduscita_Click, i);
    collegaClic<W>(cmdmemorizza, &W::cmdmemorizza_Click);
    for (int i = 0; i < 6; ++i)
        collegaClic<W>(CMDAPRILIST[size_t(i)], &W::CMDAPRILIST_Click, i);
    // The page helper works on the same m_campi and stato as this window, so a change of
    // stato.variato on either side is seen by both. The caption is passed as a function and so is
    // read when needed, not fixed now. The last function maps a list number to the box that
    // receives the chosen code.
    m_pagina = new PaginaRegistro(
        m_campi, stato, framecodif, *contesto().messaggi, [this] { return contesto().didascalia(); }, perc::DataNascita,
        QStringLiteral("Data di nascita errata"), [](int k) { return GestionePercettori::listaCodici(k).casella; }, this);
    // These are the buttons through which the user can leave the birth date box. Leaving it for
    // the next button with 31/02/1970 gives the error message, and the payee stays the same.
    m_pagina->osserva(Frmmoduli, {cmdpercprec, cmdpercsuc, cmdselprec[0], cmdselprec[1], cmduscita[0], cmdmemorizza});
}

// ---- start and end -------------------------------------------------------------------

void FinestraPercettori::avvia()
{
    avviaGestione();
    m_gestione->APRITAB();
    // While SWORDDIC is 0, Option2_Click() does nothing, so setting the initial order does not
    // build the list a second time. It becomes 1 once the first list is in place.
    SWORDDIC = 0;
    Option2[0]->setChecked(true);
    LISTADICHIARAZIONI();
    SWORDDIC = 1;
    stato = StatoModulo{};
}

bool FinestraPercettori::chiusuraConsentita()
{
    // lascia() is passed as a function, to be run from the page's closing check. Answering Cancel
    // refuses the closing; answering No allows it and drops the changes.
    return chiusuraDallaPagina(Frmmoduli, [this] { return lascia(); });
}

// Puts the window in its starting state, with just the company list on view. The two selection
// frames and the page share the same top left corner, so whoever shows one of them must hide the
// others.
void FinestraPercettori::IMPOSTAFRAME()
{
    for (QFrame *f : {Frmtestata, FrmSelezione[0], FrmSelezione[1], Frmmoduli, Frmbottoni})
        f->hide();
    Frmtestata->setGeometry(daTwips(120, 0, 11745, 1005));
    FrmSelezione[0]->setGeometry(daTwips(120, 900, 11745, 5715));
    FrmSelezione[1]->setGeometry(daTwips(120, 900, 11745, 5715));
    Frmmoduli->setGeometry(daTwips(120, 900, 11745, 5800));
    Frmbottoni->setGeometry(daTwips(120, 6650, 11745, 915));
    Frminserimento->setGeometry(daTwips(6630, 240, 4995, 3555));
    FrameCambiaCf->setGeometry(daTwips(6630, 240, 4995, 3555));
    Cmdcancella->setEnabled(false);
    CmdCambia->setEnabled(false);
    FrmSelezione[0]->show();
    Frminserimento->hide();
    FrameCambiaCf->hide();
    for (auto &[k, l] : Label2)
        l->hide();
}

// ---- companies -------------------------------------------------------------------------

void FinestraPercettori::LISTADICHIARAZIONI()
{
    List1->imposta(gestione().LISTADICHIARAZIONI(ordineDichiarazioni(Option2)));
}

void FinestraPercettori::Option2_Click(int)
{
    if (SWORDDIC == 1)
        LISTADICHIARAZIONI();
}

// Opens the company of the chosen row. m_rigaAzienda has to be set first, because both the payee
// list and the header are derived from it. The company frame is hidden last: LISTAPERCETTORI()
// looks at which frame is visible to choose the progress label, and here that is the one on the
// company list.
void FinestraPercettori::List1_DblClick()
{
    const int i = rigaDichiarazioneScelta(*List1);
    if (i < 0)
        return;
    const QString riga = List1->riga(i);
    m_rigaAzienda = riga;
    chiudiRiquadri();
    // Switches Option1_Click() off while the order goes back to fiscal code, so the list is built
    // once, by the call below.
    SWORDPERC = 0;
    Option1[0]->setChecked(true);
    LISTAPERCETTORI();
    SWORDPERC = 1;
    IMPOSTATESTATADIC();
    FrmSelezione[0]->hide();
    Frmtestata->show();
    FrmSelezione[1]->show();
}

// Refills the header and the current keys from the remembered company row. It overwrites
// CODAZICORR, so a caller that holds a more precise payee key must assign it afterwards. Codes
// keep their padding: an 11 digit code in CFSCORR carries five trailing blanks to reach 16
// characters.
void FinestraPercettori::IMPOSTATESTATADIC()
{
    const TestataDichiarazione t = testataDichiarazione(contesto().archivio.db(), m_rigaAzienda);
    mostraTestataDichiarazione(t, etichetteTestata());
    const SceltaDichiarazione s = sceltaDaRiga(m_rigaAzienda);
    CFDCORR = s.cfd;
    CFSCORR = s.cf;
    CODAZICORR = s.codazi;
    for (QLabel *l : {LabCOGNODEN, LabCFD, LABCFsost, LabAZI})
        ridipingi(l);
}

ChiaveRitorno FinestraPercettori::ritorno() const
{
    return GestionePercettori::ritornoDaRiga(m_rigaAzienda);
}

void FinestraPercettori::CmdListAziSost_Click()
{
    chiudiRiquadri();
    FrmSelezione[1]->hide();
    tornaAlleDichiarazioni(Frmtestata, {LabCOGNODEN, LabAZI, LabCFD}, [this] { LISTADICHIARAZIONI(); },
                           FrmSelezione[0]);
}

void FinestraPercettori::chiudiRiquadri()
{
    // Leaving the payee list closes its frames: the next company opens on a
    // usable list.
    Frminserimento->hide();
    FrameCambiaCf->chiudi();
    // The delete and change buttons are enabled here as well, even with no payee chosen. This does
    // not last: opening a company runs LISTAPERCETTORI(), which disables them until a row is
    // picked.
    for (QWidget *w : std::initializer_list<QWidget *>{List2, Option1[0], Option1[1], Cmdcancella, CmdCambia})
        w->setEnabled(true);
}

// ---- the payee list ----------------------------------------------------------------------

OrdinePercettori FinestraPercettori::ordinePercettori() const
{
    return Option1[1]->isChecked() ? OrdinePercettori::Nominativo : OrdinePercettori::CodiceFiscale;
}

// Rebuilds List2 for the company in m_rigaAzienda, in the order of the radio buttons. It reads the
// rows first and replaces the list only after a complete read, so a failed read leaves the old
// rows. No row counts as chosen afterwards, hence the disabled buttons; callers that want a
// selection set it themselves.
void FinestraPercettori::LISTAPERCETTORI()
{
    Clessidra clessidra;
    List2->hide();
    Cmdcancella->setEnabled(false);
    CmdCambia->setEnabled(false);
    // The labels of the screen on view tell the progress.
    const bool daAziende = FrmSelezione[0]->isVisible();
    // Both flags are false when the call comes from the payee page. Then neither progress label is
    // shown here, and MEMORIZZADATI() shows Label2[18] on the page instead.
    const bool daLista = FrmSelezione[1]->isVisible();
    if (daLista) {
        Label2[8]->show();
        Label2[20]->show();
    }
    if (daAziende)
        Label2[17]->show();
    // Setting and painting the counts for every payee would cost more
    // than reading the payees: they are painted at most every 100 ms.
    auto avanza = [&](int n) {
        // Both counters are written whichever screen is visible; the hidden one costs no painting
        // that the user sees. With two payees counted they read "Percettori esaminati N.2" and
        // "... in corso (N.2)".
        m_etichette.scrivi(Label2[20], QStringLiteral("Percettori esaminati N.") + QString::number(n));
        m_etichette.scrivi(Label2[17], kAttesaLista + QStringLiteral(" (N.") + QString::number(n) + QLatin1Char(')'));
        m_etichette.ridipingi();
    };
    QStringList righe;
    try {
        // The guard lives inside the try block, so it runs before the catch clause and before the
        // labels are hidden further down. Moved outside, the last count would be painted too late
        // to be seen.
        m_etichette.avvia();
        // The last counts are painted however the read ends.
        const auto fine = qScopeGuard([this] { m_etichette.concludiRidipingendo(); });
        // Its text stays as it is through the read: painted once, as it shows.
        ridipingi(Label2[8]);
        // The first three characters of the company row are the company code, for example 001.
        righe = gestione().LISTAPERCETTORI(m_rigaAzienda.left(3), ordinePercettori(), avanza);
    } catch (...) {
        // A failed read must not leave the screen with a hidden list and a wait message. The
        // screen is put back, then the exception goes on to the caller.
        for (int k : {8, 17, 20})
            Label2[k]->hide();
        List2->show();
        throw;
    }
    List2->imposta(righe);
    for (int k : {8, 17, 20})
        Label2[k]->hide();
    List2->show();
}

void FinestraPercettori::Option1_Click(int)
{
    // The order stays as it is while SWORDPERC is 0, when a company is being opened, and while
    // List2 is disabled, which is the case when the change of code frame is open. Rebuilding then
    // would move the rows under a change in progress.
    if (SWORDPERC != 1 || !List2->isEnabled())
        return;
    Label2[8]->setText(QStringLiteral("Attendere...creazione lista percettori per ordinamento richiesto"));
    LISTAPERCETTORI();
}

// Brings the buttons in line with the selected row: the insertion line can be neither deleted nor
// renamed. It also closes the insertion frame, since choosing another row abandons the insertion.
void FinestraPercettori::List2_Click()
{
    Frminserimento->hide();
    const bool percettore = List2->rigaSelezionata() != GestionePercettori::kRigaInserimento;
    Cmdcancella->setEnabled(percettore);
    CmdCambia->setEnabled(percettore);
}

int FinestraPercettori::rigaScelta()
{
    const int i = List2->currentRow();
    if (i < 0 || List2->rigaSelezionata().isEmpty())
        return -1;
    const int r = rigaPrincipale(List2->righe(), i);
    if (r != i)
        List2->seleziona(r);
    return r;
}

void FinestraPercettori::List2_DblClick()
{
    Frminserimento->hide();
    const int sel = List2->currentRow();
    if (sel < 0 || trimBlanks(List2->riga(sel)).isEmpty())
        return;
    // The insertion line opens an empty frame with the company code already filled in. The page
    // boxes are cleared now because confirming the insertion writes just the surname and name into
    // them; the rest would otherwise still hold the previous payee.
    if (List2->riga(sel) == GestionePercettori::kRigaInserimento) {
        PULISCICAMPI();
        Frminserimento->apri();
        TEXTAZI->setText(m_rigaAzienda.left(3));
        return;
    }
    const int i = rigaScelta();
    const ChiavePercettore k = GestionePercettori::chiaveDaRiga(List2->riga(i));
    CODAZICORR = k.codazi;
    CFPCORR = k.cfp;
    // cerca() must succeed before CARICADATI(), which reads the record found by it. If the payee
    // is not found, for instance because it was deleted together with the deceased it belonged to,
    // the list stays on view.
    if (!gestione().cerca(k))
        return;
    PULISCICAMPI();
    CARICADATI();
    mostraPagina();
}

void FinestraPercettori::mostraPagina()
{
    FrmSelezione[1]->hide();
    Frmmoduli->show();
    Frmbottoni->show();
    Text1(perc::Cognome)->setFocus();
}

// Goes back to the payee list without rebuilding it. A caller that knows the archive has changed
// runs LISTAPERCETTORI() first, as the branch for a vanished payee does.
void FinestraPercettori::RITORNASELEZPERC()
{
    framecodif->chiudi();
    Frmmoduli->hide();
    Frmbottoni->hide();
    Frminserimento->hide();
    FrmSelezione[1]->show();
}

// ---- insertion ---------------------------------------------------------------------------

void FinestraPercettori::CmdInserimento_Click(int indice)
{
    // Index 1 is the cancel button and index 0 the confirmation. Confirming stores nothing: it
    // checks the four values and opens the page with them, and the payee reaches the archive at
    // the first successful MEMORIZZADATI().
    if (indice == 1) {
        Frminserimento->hide();
        return;
    }
    const auto e = gestione().confermaInserimento({TEXTAZI->text(), TEXTCF->text(), TextCOGNO->text(), TextNOME->text()},
                                                  [this] { segnaCasella(TEXTCF, true); });
    // The company code returned by the check is put back in its box even when the insertion is
    // refused, so that the user sees the form that was checked.
    if (!e.azienda.isEmpty())
        TEXTAZI->setText(e.azienda);
    if (!e.confermato) {
        switch (e.segna) {
        case CasellaInserimentoPercettore::Azienda:
            segnaCasella(TEXTAZI, true);
            break;
        case CasellaInserimentoPercettore::CodiceFiscale:
            segnaCasella(TEXTCF, true);
            TEXTCF->setFocus();
            break;
        case CasellaInserimentoPercettore::Cognome:
            segnaCasella(TextCOGNO, true);
            TextCOGNO->setFocus();
            break;
        case CasellaInserimentoPercettore::Nome:
            segnaCasella(TextNOME, true);
            TextNOME->setFocus();
            break;
        case CasellaInserimentoPercettore::Nessuna:
            break;
        }
        return;
    }
    CODAZICORR = TEXTAZI->text();
    CFPCORR = TEXTCF->text();
    // The key is kept in the form given by companyCode() and fiscalKey(). MEMORIZZADATI() builds
    // its key with the same two functions; comparing raw box text could fail on padding alone.
    m_chiaveNuova = {companyCode(CODAZICORR), fiscalKey(CFPCORR)};
    Text1(perc::Cognome)->setText(TextCOGNO->text());
    Text1(perc::Nome)->setText(TextNOME->text());
    Label1_3->setText(QLatin1Char(' ') + trimBlanks(TEXTCF->text()));
    SWNUOVO = 1;
    // The new payee has no row in List2 yet, so there is no previous or next to step to. The first
    // store rebuilds the list and enables both buttons.
    cmdpercprec->setEnabled(false);
    cmdpercsuc->setEnabled(false);
    Frminserimento->hide();
    mostraPagina();
}

// ---- change of fiscal code ----------------------------------------------------------------

void FinestraPercettori::CmdCambia_Click()
{
    if (List2->rigaSelezionata() == GestionePercettori::kRigaInserimento)
        return;
    const int i = rigaScelta();
    if (i < 0 || trimBlanks(List2->riga(i)).isEmpty()) {
        contesto().messaggi->info(QStringLiteral("Nessuna anagrafica sostituto selezionata per il cambio codice fiscale"),
                                  contesto().didascalia());
        return;
    }
    // The row text is copied because the change rebuilds List2, while the final message still
    // needs the old code and name. In a row the company takes characters 0 to 2, the code starts
    // at 4 and is 16 wide, and the name follows from 20: "001 12345678903      ROSSI MARIO".
    m_rigaCambio = List2->riga(i);
    const ChiavePercettore k = GestionePercettori::chiaveDaRiga(m_rigaCambio);
    CODAZICORR = k.codazi;
    CFPCORR = k.cfp;
    FrameCambiaCf->azienda->setText(QStringLiteral(" Azienda:") + CODAZICORR + QLatin1Char(' ') + LabCOGNODENsost->text());
    FrameCambiaCf->percettore->setText(QStringLiteral(" Percettore:") + trimBlanks(m_rigaCambio.mid(20)));
    Frminserimento->hide();
    // The controls passed here are disabled while the frame is open, which keeps the selected row
    // and its order fixed until chiudi().
    FrameCambiaCf->apri(CFPCORR, {Cmdcancella, CmdCambia, List2, Option1[0], Option1[1]});
}

void FinestraPercettori::CmdAnnullaCF_Click()
{
    FrameCambiaCf->chiudi();
}

// Runs in three steps: check of the new code, question to the user, then the change. A code that
// fails the check keeps the frame open with the focus in the box; declining the question closes it
// with nothing changed.
void FinestraPercettori::CmdConfermaCF_Click()
{
    FilteredLineEdit *t2 = FrameCambiaCf->Text2;
    const QString nuovo = t2->text();
    const auto esito = gestione().controllaNuovoCodice(CODAZICORR, nuovo, [t2] { segnaCasella(t2, true); }, CFPCORR);
    if (esito != EsitoNuovoCodicePercettore::Valido) {
        // Only this outcome is marked here. The check has its own means of marking the box, the
        // function passed to it, and every outcome other than Valido returns the focus to the box.
        if (esito == EsitoNuovoCodicePercettore::Rifiutato)
            segnaCasella(t2, true);
        t2->setFocus();
        return;
    }
    if (!gestione().confermaCambio()) {
        stato.variato = 0;
        CmdAnnullaCF_Click();
        return;
    }
    const bool fatto = FrameCambiaCf->esegui([&] {
        const bool ok = gestione().CAMBIACF(ritorno(), {CODAZICORR, CFPCORR}, nuovo);
        Label2[8]->setText(QStringLiteral("Attendere...riordino lista percettori per cambio codice fiscale"));
        // The list is rebuilt in either case: a payee gone meanwhile leaves it.
        LISTAPERCETTORI();
        return ok;
    });
    CmdAnnullaCF_Click();
    if (fatto)
        contesto().messaggi->info(GestionePercettori::messaggioCambioEseguito(m_rigaCambio, nuovo),
                                  contesto().didascalia());
}

// ---- deletion ----------------------------------------------------------------------------------

void FinestraPercettori::Cmdcancella_Click()
{
    // Works on the payee's main row even if its continuation line was selected. After confirmation
    // the archive is changed first and the list second, so a refused or failed deletion never
    // removes a row that still has its payee.
    const int i = rigaScelta();
    if (i < 0) {
        contesto().messaggi->info(QStringLiteral("Nessun percettore selezionato per la cancellazione"),
                                  contesto().didascalia());
        return;
    }
    const ChiavePercettore k = GestionePercettori::chiaveDaRiga(List2->riga(i));
    CODAZICORR = k.codazi;
    CFPCORR = k.cfp;
    if (!gestione().confermaCancellazione(k))
        return;
    bool fatto = false;
    {
        Clessidra clessidra;
        Label2[19]->setText(QStringLiteral("Attendere prego...cancellazione in corso"));
        Label2[19]->show();
        // The deletion runs in this same thread, so a normal repaint request would wait until it
        // was over. repaint() draws the message at once.
        Label2[19]->repaint();
        try {
            fatto = gestione().CANCELLAPERCETTORE(ritorno(), k);
        } catch (...) {
            Label2[19]->hide();
            throw;
        }
        Label2[19]->hide();
    }
    if (!fatto) {
        // Gone meanwhile (said by the deletion): the list shows the archive again.
        LISTAPERCETTORI();
        return;
    }
    // takeItem() hands the item over to the caller, which must delete it. Just the chosen row
    // goes: rows of heirs deleted along with a deceased remain until the list is next rebuilt, and
    // a double click on one stops at cerca().
    delete List2->takeItem(i);
    List2->seleziona(0);
    // Called directly because the selection above reaches it by signal only if the list has the
    // focus. Row 0 is the insertion line, so both payee buttons end up disabled.
    List2_Click();
    contesto().messaggi->info(QStringLiteral("Cancellazione effettuata"), contesto().didascalia());
}

// ---- the detail page --------------------------------------------------------------------------

void FinestraPercettori::PULISCICAMPI()
{
    m_campi.pulisci();
    framecodif->chiudi();
    stato.variato = 0;
}

// Fills the page from the record gestione() is positioned on, not from CFPCORR, so a successful
// cerca() must come first. variato is cleared after the boxes are written, so a freshly loaded
// page counts as unchanged.
void FinestraPercettori::CARICADATI()
{
    m_campi.pulisci();
    const ChiavePercettore k = gestione().chiaveCorrente();
    Label1_3->setText(QLatin1Char(' ') + k.cfp);
    m_campi.scrivi(gestione().CARICADATI());
    stato.variato = 0;
}

// Stores the page, with three outcomes. If the payee has vanished from the archive, the list is
// rebuilt and shown; if a check refuses the data, the page stays open with errore set to 1;
// otherwise the changes are stored and variato returns to 0. It runs from the store button and
// also, through m_pagina, when the user answers Yes on leaving.
void FinestraPercettori::MEMORIZZADATI()
{
    framecodif->chiudi();
    m_campi.neutro();
    // SWNUOVO alone is not enough, since opening a payee from the list does not reset it. The
    // record is treated as new only if its key is also the one confirmed in the insertion frame;
    // any other payee is stored as an existing one.
    const bool nuovo =
        SWNUOVO == 1 && m_chiaveNuova == ChiavePercettore{companyCode(CODAZICORR), fiscalKey(CFPCORR)};
    const auto e = gestione().memorizza({CODAZICORR, CFPCORR}, m_campi.leggi(), nuovo,
                                        [this](int n) { m_pagina->segna(n); });
    // The check may have emptied the deceased's code.
    m_campi.scrivi({{perc::CfDeceduto, e.testi.at(perc::CfDeceduto)}});
    // Remembered for sposta(), which must not step on once the user has been taken back to the
    // list.
    m_sparito = e.sparito;
    if (e.sparito) {
        lasciaRigaSparita(stato, SWNUOVO, [this] {
            LISTAPERCETTORI();
            RITORNASELEZPERC();
        });
        return;
    }
    if (!e.memorizzato) {
        stato.errore = 1;
        return;
    }
    stato.errore = 0;
    stato.variato = 0;
    // After the first store the list gains the new payee, which gives the previous and next
    // buttons something to work on. Label2[18] is the wait text for this case, because the page
    // covers the place of the others.
    if (SWNUOVO == 1) {
        SWNUOVO = 0;
        cmdpercprec->setEnabled(true);
        cmdpercsuc->setEnabled(true);
        Label2[18]->show();
        Label2[18]->repaint();
        LISTAPERCETTORI();
        Label2[18]->hide();
    }
    if (e.ritrovato) {
        // This call resets CODAZICORR to the company row's code, so the key of the record found is
        // assigned below it. Swapping the two would lose that key.
        IMPOSTATESTATADIC();
        m_campi.pulisci();
        m_campi.scrivi(e.testi);
        Label1_3->setText(QLatin1Char(' ') + e.chiave.cfp);
        stato.variato = 0;
        CODAZICORR = e.chiave.codazi;
        CFPCORR = e.chiave.cfp;
    }
    // A rebuild drops the selection, so the stored payee is searched by code and selected again.
    // If it has no row, the selection is left alone.
    const int r = GestionePercettori::rigaDelCodice(List2->righe(), CFPCORR);
    if (r >= 0)
        List2->seleziona(r);
}

Answer FinestraPercettori::MESSAGGIOVARIAZ()
{
    return m_pagina->MESSAGGIOVARIAZ([this] { MEMORIZZADATI(); });
}

bool FinestraPercettori::lascia()
{
    return m_pagina->lascia([this] { MEMORIZZADATI(); });
}

void FinestraPercettori::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

void FinestraPercettori::CMDAPRILIST_Click(int indice)
{
    // The list of deceased payees is allowed only while the type box holds E; with D a message is
    // shown and nothing opens.
    if (!gestione().listaDecedutiConsentita(indice, Text1(perc::Tipo)->text()))
        return;
    // Pressing the button of the list already open closes it. A different button replaces its
    // contents with the new list.
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    const auto righe = gestione().righeListaCodici(indice, CODAZICORR);
    if (!righe)
        return;
    const ListaCodiciPercettore &l = GestionePercettori::listaCodici(indice);
    m_pagina->apriLista(indice, l.didascalia, *righe, l.rettangolo, l.posizione);
}

// ---- the button bar --------------------------------------------------------------------------

void FinestraPercettori::sposta(VersoPercettore verso)
{
    // Cleared first because MEMORIZZADATI() sets it just when a store is attempted: a true value
    // left from an earlier store would block every later step. lascia() can let the user go even
    // though the payee vanished, so both conditions are tested.
    m_sparito = false;
    if (!lascia() || m_sparito)
        return;
    // Needed when the step cannot be made: the user gave up the changes, but the page stays on the
    // same payee and would still show them. ricarica() then puts the stored values back.
    const bool scartate = stato.risposta == Answer::No;
    auto ricarica = [&] {
        // Changes answered No are dropped: the page shows the stored payee.
        if (scartate && gestione().cerca({CODAZICORR, CFPCORR}))
            CARICADATI();
    };
    // Read after lascia(), because storing may have rebuilt the list. The step follows the rows as
    // shown, so an heir comes right after its deceased even where its code sorts earlier.
    const QStringList righe = List2->righe();
    const PassoLista p = GestionePercettori::passo(righe, {CODAZICORR, CFPCORR}, verso);
    if (p.assente) {
        ricarica();
        contesto().messaggi->info(kNessunoTrovato, contesto().didascalia());
        return;
    }
    if (p.limite) {
        ricarica();
        gestione().avvisaLimite(verso, LabAZIsost->text(), LabCOGNODENsost->text());
        return;
    }
    const ChiavePercettore k = GestionePercettori::chiaveDaRiga(righe[p.riga]);
    // The next payee is looked up before the current key is replaced. If it was deleted elsewhere,
    // CFPCORR still names the payee on the page and the selection does not move.
    if (!gestione().cerca(k)) {
        ricarica();
        contesto().messaggi->info(kNessunoTrovato, contesto().didascalia());
        return;
    }
    List2->seleziona(p.riga);
    CODAZICORR = k.codazi;
    CFPCORR = k.cfp;
    PULISCICAMPI();
    CARICADATI();
}

void FinestraPercettori::cmdpercprec_Click()
{
    sposta(VersoPercettore::Precedente);
}

void FinestraPercettori::cmdpercsuc_Click()
{
    sposta(VersoPercettore::Successivo);
}

// Both indices ask about unsaved changes first and stop if the user must stay. Index 1 also runs
// chiudiRiquadri(), so the payee list is usable when the next company opens.
void FinestraPercettori::cmdselprec_Click(int indice)
{
    framecodif->chiudi();
    if (!lascia())
        return;
    if (indice == 0) {
        RITORNASELEZPERC();
        return;
    }
    Frmmoduli->hide();
    Frmbottoni->hide();
    chiudiRiquadri();
    tornaAlleDichiarazioni(Frmtestata, {LabCOGNODEN, LabAZI, LabCFD}, [this] { LISTADICHIARAZIONI(); },
                           FrmSelezione[0]);
}

void FinestraPercettori::cmduscita_Click(int indice)
{
    // Only button 0 belongs to the payee page and can have changes to ask about; 1 and 2 sit on
    // the two list screens. variato is cleared before closing so the same question is not put
    // twice.
    if (indice == 0 && !lascia())
        return;
    stato.variato = 0;
    chiudi();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrapercettori.cpp"
