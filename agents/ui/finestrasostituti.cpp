/*
 * Drives a form with two faces: a selection screen, with the list and the insertion and
 * fiscal-code frames that open over it, and a detail screen whose boxes are bound to a field
 * catalogue through m_campi. The window handles layout, focus and flags, while lookups, checks and
 * writes go to the GestioneSostituti object created in avvia, so avvia must run before the
 * handlers. A double click or a confirmed insertion leads to the detail, and RITORNASELEZDIC leads
 * back and reads the list again. The handlers share `corrente`, the key handed to the archive
 * calls, `stato`, whose flags record unsaved changes and a failed store, and nuovoSostituto, set
 * while a new record awaits its first store.
 */
#include "finestrasostituti.h"

#include "platform/ui/screen.h"
#include "shared/keys.h"
#include "shared/numbers.h"
#include "shared/ui/azioni.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/registro.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace kv {

namespace {

const int kAltezza = 22;

// Looks like an edit box but is a label, so the user can read the value and not type over it. The
// parent owns the label and deletes it.
QLabel *valore(QWidget *padre, int x, int y, int larghezza)
{
    auto *l = new QLabel(padre);
    l->setGeometry(x, y, larghezza, kAltezza);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    return l;
}

FilteredLineEdit *casella(QWidget *padre, int x, int y, int larghezza, int massimo)
{
    auto *b = new FilteredLineEdit(padre);
    b->setGeometry(x, y, larghezza, kAltezza);
    b->setMaxLength(massimo);
    return b;
}

// A company-code box: three digits at most.
void soloCodice(FilteredLineEdit *b)
{
    filtroNumerico(b, 0, 0, 3, 0);
}

} // namespace

// The order matters: nominaControlli and collega use the pointers that the costruisci methods fill
// in, and IMPOSTAFRAME hides framecodif, which must exist by then. No archive work happens here;
// that starts in avvia.
FinestraSostituti::FinestraSostituti(Contesto &c) : ContenutoProgramma(c), m_campi(catalogoSostituti(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7700));
    costruisciTestata();
    costruisciSelezione();
    costruisciDettaglio();
    costruisciBottoni();
    // Created after the other frames of this window, so it stacks above them and a pick list is
    // not covered by the detail frame.
    framecodif = new Framecodif(this);
    nominaControlli();
    collega();
    IMPOSTAFRAME();
}

void FinestraSostituti::nominaControlli()
{
    // The form's names, for the unattended actions.
    KV_NOMINA(FrmSelezione);
    KV_NOMINA(List1);
    nominaSerie(Option1, QStringLiteral("Option1"));
    KV_NOMINA(CmdCambia);
    KV_NOMINA(Cmdcancella);
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    KV_NOMINA(FrmInserimento);
    KV_NOMINA(TEXTAZI);
    KV_NOMINA(TEXTCF);
    KV_NOMINA(TextCOGNO);
    KV_NOMINA(TextNOME);
    KV_NOMINA(TextAZICOL);
    nominaSerie(CmdInserimento, QStringLiteral("CmdInserimento"));
    KV_NOMINA(FrameCambiaCf);
    KV_NOMINA(Text2);
    KV_NOMINA(CmdConfermaCF);
    KV_NOMINA(CmdAnnullaCF);
    nominaSerie(Label2, QStringLiteral("Label2"));
    KV_NOMINA(Frmtestata);
    KV_NOMINA(LabCOGNODEN);
    KV_NOMINA(LabCF);
    KV_NOMINA(LabAZI);
    // Named by hand because the object name carries an underscore that the member's name lacks.
    // IMPOSTAFRAME sets the same name again.
    Frmmoduli0->setObjectName(QStringLiteral("Frmmoduli_0"));
    nominaSerie(CMDAPRILIST, QStringLiteral("CMDAPRILIST"));
    KV_NOMINA(Frmbottoni);
    KV_NOMINA(cmdparcprec);
    KV_NOMINA(cmdparcsuc);
    KV_NOMINA(cmdselprec);
    KV_NOMINA(cmdmemorizza);
}

FinestraSostituti::~FinestraSostituti() = default;

// ---- construction ------------------------------------------------------------------

void FinestraSostituti::costruisciTestata()
{
    Frmtestata = new QFrame(this);
    Frmtestata->setFrameStyle(QFrame::Box | QFrame::Sunken);
    etichetta(Frmtestata, QStringLiteral("Sostituto"), 10, 10)->setFont(grassetto(Frmtestata));
    LabCOGNODEN = valore(Frmtestata, 76, 10, 380);
    etichetta(Frmtestata, QStringLiteral("C.F."), 470, 10)->setFont(grassetto(Frmtestata));
    LabCF = valore(Frmtestata, 502, 10, 150);
    etichetta(Frmtestata, QStringLiteral("Ditta "), 668, 10)->setFont(grassetto(Frmtestata));
    LabAZI = valore(Frmtestata, 712, 10, 50);
}

void FinestraSostituti::costruisciSelezione()
{
    FrmSelezione = new QFrame(this);
    FrmSelezione->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *titolo = new QLabel(QStringLiteral(
        " Selezione Anagrafiche sostituti  (anagrafiche di ditte da operazioni straordinarie e successioni)"), FrmSelezione);
    titolo->setFont(grassetto(titolo));
    titolo->setGeometry(10, 6, 760, 18);

    auto *intestazione = new QLabel(QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), FrmSelezione);
    intestazione->setFont(grassetto(intestazione));
    intestazione->setGeometry(10, 28, 440, 18);
    List1 = new ListaChiavi(FrmSelezione);
    List1->setGeometry(10, 46, 442, 264);

    auto *ordine = new QGroupBox(QStringLiteral("Tipo ordinamento per"), FrmSelezione);
    ordine->setGeometry(480, 50, 280, 100);
    const char *voci[3] = {"codice azienda", "codice fiscale", "denominazione/nominativo"};
    auto *gruppo = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(voci[i]), ordine);
        // The three rows start at 22, 46 and 70; the last ends at 92, inside the group box's
        // height of 100. The index order here is the one ordine() reads back.
        Option1[size_t(i)]->setGeometry(12, 22 + i * 24, 250, kAltezza);
        gruppo->addButton(Option1[size_t(i)], i);
    }
    CmdCambia = new QPushButton(QStringLiteral("&Cambia C.F."), FrmSelezione);
    CmdCambia->setGeometry(480, 168, 280, 28);
    Cmdcancella = new QPushButton(QStringLiteral("Cancella sostituto"), FrmSelezione);
    Cmdcancella->setGeometry(480, 204, 280, 28);
    // Index 1 is the exit of the selection screen and index 0 that of the detail bar. Both reach
    // cmduscita_Click, which passes the index on.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), FrmSelezione);
    // Below the insertion frame, which opens over the buttons above it.
    cmduscita[1]->setGeometry(480, 289, 280, 28);

    const char *istruzioni[4] = {
        "Doppio  click  del  mouse  su  una anagrafica sostituto esistente per gestirla",
        "Doppio click su 'INSERIMENTO NUOVA ANAGRAFICA SOSTITUTO' per inserirne una nuova.",
        ("Per modificare un codice fiscale di una anagrafica sostituto, singolo click sulla anagrafica interessata e premere il "
         "pulsante relativo"),
        "Per cancellare un  sostituto, singolo click sulla anagrafica interessata e premere il pulsante relativo",
    };
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QString::fromLatin1(istruzioni[i]), FrmSelezione);
        l->setGeometry(10, 318 + i * 18, 760, 18);
    }
    // The two overlay frames are built last: later children stack above earlier ones, so they
    // cover the list and buttons when shown.
    costruisciInserimento();
    costruisciCambio();
}

void FinestraSostituti::costruisciInserimento()
{
    FrmInserimento = new QFrame(FrmSelezione);
    FrmInserimento->setObjectName(QStringLiteral("FrmInserimento"));
    FrmInserimento->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrmInserimento->setAutoFillBackground(true);
    Label2[2] = etichetta(FrmInserimento, QStringLiteral("Inserimento nuova Anagrafica sostituto"), 10, 10, 290);
    Label2[2]->setFont(grassetto(FrmInserimento));
    // The boxes in the fixed-pitch font, each as wide as its longest value.
    auto riga = [&](int y, int indice, const QString &testo, int larghezza, int massimo) {
        // Label2 is shared with the change frame. This frame uses 0, 1, 2, 4, 5 and 6, the other 7
        // and 11 to 16; reusing a number would replace a pointer that other methods still write
        // to.
        Label2[indice] = etichetta(FrmInserimento, testo, 10, y + 3, 120);
        FilteredLineEdit *b = casella(FrmInserimento, 134, y, larghezza, massimo);
        b->setFont(carattereFisso());
        // The given width is a minimum. The measure is taken after the fixed-pitch font is set,
        // since it would otherwise be made with the wrong font.
        b->resize(qMax(larghezza, larghezzaPerCaratteri(b, massimo)), b->height());
        return b;
    };
    TEXTAZI = riga(38, 0, QStringLiteral("Codice Azienda"), 40, 3);
    TEXTCF = riga(66, 1, QStringLiteral("Codice Fiscale"), 150, 16);
    TextCOGNO = riga(94, 4, QStringLiteral("Cognome o Denom."), 170, 30);
    TextNOME = riga(122, 5, QStringLiteral("Nome"), 150, 20);
    TextAZICOL = riga(150, 6, QStringLiteral("Cod. Azienda collegata"), 40, 3);
    soloCodice(TEXTAZI);
    soloCodice(TextAZICOL);
    CMDAPRILIST[3] = new QPushButton(QStringLiteral("..."), FrmInserimento);
    CMDAPRILIST[3]->setGeometry(180, 150, 24, kAltezza);
    CMDAPRILIST[3]->setToolTip(GestioneSostituti::listaCodici(3).didascalia.trimmed());
    // Clicking this button leaves the focus in the box being edited, so no focus-out is sent and
    // nothing tied to leaving a box runs just because a list was opened.
    CMDAPRILIST[3]->setFocusPolicy(Qt::NoFocus);
    CmdInserimento[1] = new QPushButton(QStringLiteral("&Annulla"), FrmInserimento);
    CmdInserimento[1]->setGeometry(14, 192, 130, 28);
    CmdInserimento[0] = new QPushButton(QStringLiteral("Conferma inserimento"), FrmInserimento);
    CmdInserimento[0]->setGeometry(160, 192, 140, 28);
    // Sends the boxes' focus events through eventFilter, which places the cursor, hides an open
    // pick list and reformats the two company codes on leaving.
    for (FilteredLineEdit *b : {TEXTAZI, TEXTCF, TextCOGNO, TextNOME, TextAZICOL})
        b->installEventFilter(this);
}

void FinestraSostituti::costruisciCambio()
{
    FrameCambiaCf = new QFrame(FrmSelezione);
    FrameCambiaCf->setObjectName(QStringLiteral("FrameCambiaCf"));
    FrameCambiaCf->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrameCambiaCf->setAutoFillBackground(true);
    auto testo = [&](int indice, const QString &t, const QRect &r) {
        auto *l = new QLabel(t, FrameCambiaCf);
        l->setGeometry(r);
        Label2[indice] = l;
        return l;
    };
    // The texts of labels 16 and 7 are only initial ones: CmdCambia_Click replaces them with the
    // selected row's company and name, and fills label 11 with the old code.
    testo(16, QStringLiteral(" sostituto selezionato per cambio cf"), QRect(8, 8, 300, 18))->setFont(grassetto(FrameCambiaCf));
    testo(7, QStringLiteral(" sostituto selezionato per cambio cf"), QRect(8, 28, 300, 18));
    testo(14, QStringLiteral("Cod.fiscale vecchio"), QRect(8, 56, 110, kAltezza));
    testo(11, QString(), QRect(122, 56, 150, kAltezza))->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    testo(12, QStringLiteral("Cod.fiscale nuovo"), QRect(8, 84, 110, kAltezza));
    Text2 = casella(FrameCambiaCf, 122, 84, 150, 16);
    Text2->installEventFilter(this);
    testo(13, QStringLiteral("Il programma attribuisce il nuovo codice fiscale al sostituto e ai relativi quadri compilati"),
          QRect(8, 112, 300, 46))
        ->setWordWrap(true);
    // Hidden by IMPOSTAFRAME and handed to ClessidraConAvviso while the code is being rewritten.
    QLabel *attesa = testo(15, QStringLiteral("Attendere prego....cambio codice fiscale in corso"), QRect(8, 162, 300, 18));
    attesa->setFont(grassetto(attesa));
    CmdAnnullaCF = new QPushButton(QStringLiteral("&Annulla"), FrameCambiaCf);
    CmdAnnullaCF->setGeometry(14, 192, 130, 28);
    CmdConfermaCF = new QPushButton(QStringLiteral("&Conferma"), FrameCambiaCf);
    CmdConfermaCF->setGeometry(160, 192, 140, 28);
}

void FinestraSostituti::costruisciDettaglio()
{
    Frmmoduli0 = new QGroupBox(this);
    const Catalogo &cat = catalogoSostituti();
    auto *titolo = new QLabel(QStringLiteral(" Anagrafiche di ditte da operazioni straordinarie e successioni"), Frmmoduli0);
    titolo->setFont(grassetto(titolo, 10));
    titolo->setGeometry(10, 16, 600, 20);
    etichetta(Frmmoduli0, QStringLiteral("DATI RELATIVI SOSTITUTO"), 10, 48)->setFont(grassetto(Frmmoduli0));

    // Box n with its label at (x, y); the label takes the width of its text.
    int x = 0;
    // Lays out a row from left to right through the shared x, so calls must follow the visual
    // order and x must go back to 10 before a new row. For example, a label ending at 90 puts its
    // box at 94; with a width of 230 the box ends at 324 and x becomes 338.
    auto testo = [&](int n, int y, int larghezza) {
        QLabel *l = etichetta(Frmmoduli0, cat[n].etichetta, x, y + 3);
        x = l->x() + l->width() + 4;
        auto *b = new FilteredLineEdit(Frmmoduli0);
        // The catalogue's longest value wins over the width asked for, so boxes further along the
        // row may shift to the right.
        larghezza = qMax(larghezza, larghezzaPerCaratteri(b, cat[n].larghezza));
        b->setGeometry(x, y, larghezza, kAltezza);
        m_campi.lega(n, b);
        x += larghezza + 14;
        return b;
    };
    auto lista = [&](int k, int y) {
        auto *b = new QPushButton(QStringLiteral("..."), Frmmoduli0);
        // Steps back into the gap that testo left. With x at 338 after a box ending at 324, the
        // button runs from 328 to 352, and x moves to 362 for whatever follows.
        b->setGeometry(x - 10, y, 24, kAltezza);
        b->setToolTip(GestioneSostituti::listaCodici(k).didascalia.trimmed());
        b->setFocusPolicy(Qt::NoFocus);
        CMDAPRILIST[k] = b;
        x += 24;
    };
    x = 10;
    testo(as::Cognome, 76, 230);
    testo(as::Nome, 76, 160);
    x = 10;
    testo(as::Sesso, 106, 22);
    testo(as::DataNascita, 106, 80);
    x = 10;
    testo(as::ComuneNascita, 136, 260);
    testo(as::ProvNascita, 136, 26);
    lista(0, 136);
    etichetta(Frmmoduli0, QStringLiteral("Residenza anagrafica o domicilio fiscale"), 10, 174, 400)->setFont(grassetto(Frmmoduli0));
    x = 10;
    testo(as::Comune, 200, 230);
    testo(as::Prov, 200, 26);
    lista(1, 200);
    // The address, as long as its longest value, on a row of its own.
    x = 10;
    testo(as::Indirizzo, 226, 220);
    x = 10;
    FilteredLineEdit *collegata = testo(as::AziendaCollegata, 254, 40);
    collegata->setAlignment(Qt::AlignRight);
    // Shows the linked company without letting the user edit it. Being disabled, it cannot take
    // the focus either, which MEMORIZZADATI allows for when it marks a wrong field.
    collegata->setEnabled(false);
    grigioDaDisabilitata(collegata);

    auto *nota = new QLabel(QStringLiteral("N.B. Se inserito campo 'Nome' vengono richiesti obbligatoriamente 'data di "
                                           "nascita','comune(o stato estero) di nascita,'provincia di nascita ,'sesso'"),
                            Frmmoduli0);
    nota->setWordWrap(true);
    nota->setGeometry(10, 280, 760, 36);
}

void FinestraSostituti::costruisciBottoni()
{
    BarraBottoni barra(this, QRect(10, 14, 140, 32), 152);
    Frmbottoni = barra.frame();
    cmdparcprec = barra.aggiungi(QStringLiteral("Anagrafica precedente"));
    cmdparcsuc = barra.aggiungi(QStringLiteral("Anagrafica successiva"));
    cmdselprec = barra.aggiungi(QStringLiteral("Altra anagrafica"));
    cmduscita[0] = barra.aggiungi(QStringLiteral("Uscita"));
    cmdmemorizza = barra.aggiungi(QStringLiteral("Memorizza"));
}

void FinestraSostituti::collega()
{
    // Catches moves made with the keyboard as well as the mouse. While LISTASOSTITUTI refills the
    // list the current row changes too, and without the flag that would run List1_Click and close
    // the insertion frame.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_riempimento)
            protetto([this] { List1_Click(); });
    });
    // A click on the row that is already current changes no row, so it needs its own signal. A
    // click on another row runs the handler twice, which does no harm since it only sets
    // visibility and enabled states.
    connect(List1, &QListWidget::itemClicked, this, [this] { protetto([this] { List1_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    for (QRadioButton *o : Option1)
        collegaClic(o, &FinestraSostituti::Option1_Click);
    collegaClic(CmdCambia, &FinestraSostituti::CmdCambia_Click);
    collegaClic(Cmdcancella, &FinestraSostituti::Cmdcancella_Click);
    collegaClic(cmduscita[0], &FinestraSostituti::cmduscita_Click, 0);
    collegaClic(cmduscita[1], &FinestraSostituti::cmduscita_Click, 1);
    collegaClic(CmdInserimento[0], &FinestraSostituti::CmdInserimento_Click, 0);
    collegaClic(CmdInserimento[1], &FinestraSostituti::CmdInserimento_Click, 1);
    collegaClic(CmdConfermaCF, &FinestraSostituti::CmdConfermaCF_Click);
    collegaClic(CmdAnnullaCF, &FinestraSostituti::CmdAnnullaCF_Click);
    collegaClic(cmdparcprec, &FinestraSostituti::cmdparcprec_Click);
    collegaClic(cmdparcsuc, &FinestraSostituti::cmdparcsuc_Click);
    collegaClic(cmdselprec, &FinestraSostituti::cmdselprec_Click);
    collegaClic(cmdmemorizza, &FinestraSostituti::cmdmemorizza_Click);
    for (auto &[k, b] : CMDAPRILIST)
        collegaClic(b, &FinestraSostituti::CMDAPRILIST_Click, k);

    // The detail boxes.
    m_campi.allaVariazione(this, [this](int) { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this] { framecodif->hide(); });
    // The birth date is checked each time it is left.
    m_campi.controllaUscendo(
        [this](int n) { return n != as::DataNascita || !gestione().dataErrataUscendo(Text1(n)->text()); });

    // The pick lists: a choice on the detail is a change, one in the
    // insertion frame is not.
    framecodif->collegaCaselle(
        this,
        [this](int k) { return k == 3 ? TextAZICOL : Text1(k == 0 ? as::ProvNascita : as::Prov); },
        [this] { stato.variato = FrmSelezione->isHidden() ? 1 : 0; });
    // When one of these buttons takes the focus, eventFilter hides the pick list. The \"...\"
    // buttons are left out because they take no focus.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdparcprec, cmdparcsuc, cmdselprec, cmduscita[0], cmduscita[1],
                                                       cmdmemorizza, CmdInserimento[0], CmdInserimento[1]})
        w->installEventFilter(this);
    // A click on the empty part of the detail frame moves no focus, so the mouse press itself has
    // to close the pick list.
    Frmmoduli0->installEventFilter(this);
}

// Watches events without consuming them: whatever it does, the event still goes to the base class,
// whose answer is returned. The detail boxes are not filtered here; for them the fuocoPreso signal
// of m_campi hides the pick list.
bool FinestraSostituti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == Frmmoduli0)
        framecodif->hide();
    if (event->type() == QEvent::FocusIn) {
        // The cast tells edit boxes from buttons. Boxes also get their cursor placed, while for
        // the buttons hiding the pick list is enough.
        if (auto *box = qobject_cast<FilteredLineEdit *>(watched)) {
            cursoreDopoIlFuoco(box);
            if (box != Text2)
                framecodif->hide();
        } else {
            framecodif->hide();
        }
    }
    if (event->type() == QEvent::FocusOut && (watched == TEXTAZI || watched == TextAZICOL)) {
        // The cast holds because watched has just been compared with these two boxes. The code is
        // reformatted on leaving, so the text does not change under the user's fingers while
        // typing.
        auto *box = static_cast<FilteredLineEdit *>(watched);
        box->showFormatted(companyCode(box->text()));
    }
    return ContenutoProgramma::eventFilter(watched, event);
}

// ---- start and end ---------------------------------------------------------------------

void FinestraSostituti::avvia()
{
    Contesto &c = contesto();
    // Must come before the first call that goes through the archive object. Until then m_gestione
    // is null, a case that CHIUDITAB and chiusuraConsentita both test for.
    m_gestione = std::make_unique<GestioneSostituti>(c.archivio, *c.messaggi, c.didascalia());
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    // While this is 0 Option1_Click does nothing, so selecting the default order on the next line
    // cannot fill the list before the explicit call does.
    listaPronta = 0;
    Option1[0]->setChecked(true);
    LISTASOSTITUTI();
    listaPronta = 1;
    // Reset last, so that no flag raised while the form was being set up survives into the first
    // action.
    stato = StatoModulo{};
}

void FinestraSostituti::CHIUDITAB()
{
    if (m_gestione)
        m_gestione->CHIUDITAB();
}

// Decides whether the window may close. It agrees at once if cmduscita_Click has already asked or
// if avvia has not run; on the selection screen it agrees without a question, and on the detail
// the answer comes from lascia().
bool FinestraSostituti::chiusuraConsentita()
{
    if (m_uscitaConfermata || !m_gestione)
        return true;
    // The close box asks what "Uscita" asks before unsaved changes are lost.
    return protettoVero([this] { return !FrmSelezione->isHidden() || uscita().lascia(); });
}

// ---- frames, list, header -------------------------------------------------------------

void FinestraSostituti::IMPOSTAFRAME()
{
    // Brings the form to its starting look: selection screen shown, everything else hidden. It
    // runs in the constructor and again in avvia, which is possible because it only sets names,
    // titles, geometry and visibility.
    Frmmoduli0->setObjectName(QStringLiteral("Frmmoduli_0"));
    Frmbottoni->setObjectName(QStringLiteral("Frmbottoni"));
    Frmmoduli0->setGeometry(daTwips(120, 900, 11745, 5800));
    Frmmoduli0->setTitle(QString());
    Frmmoduli0->setVisible(false);
    Frmbottoni->setGeometry(daTwips(120, 6650, 11745, 915));
    Frmbottoni->setVisible(false);
    // Starts at the same point as Frmmoduli0 and reaches down to 6915 twips (900 + 6015), past the
    // top of the button bar at 6650. The selection screen must therefore not be shown together
    // with the detail or the bar.
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 6015));
    FrmSelezione->setVisible(true);
    Frmtestata->setGeometry(daTwips(120, 210, 11745, 615));
    Frmtestata->setVisible(false);
    // Over the right part of the selection screen (its own coordinates).
    // Wide enough for a surname or company name of thirty characters: the
    // frame reaches further left over the list.
    FrmInserimento->setGeometry(daTwips(6420, 750, 5235, 3555));
    // At 15 twips to the pixel the frame runs from y 50 to 287, just above the exit button at 289,
    // and from x 428, so it covers the last 24 pixels of the list, which ends at 452.
    FrmInserimento->setVisible(false);
    // At the same scale this one starts at x 460 and so clears the list, but it lies over the
    // insertion frame's area. CmdCambia_Click closes that frame first.
    FrameCambiaCf->setGeometry(daTwips(6900, 750, 4755, 3555));
    FrameCambiaCf->setVisible(false);
    Label2[15]->setVisible(false);
    framecodif->hide();
}

// Company code is both the first option and the fallback, so a valid order comes back even when no
// button is checked.
OrdineDichiarazioni FinestraSostituti::ordine() const
{
    if (Option1[1]->isChecked())
        return OrdineDichiarazioni::CodiceFiscale;
    if (Option1[2]->isChecked())
        return OrdineDichiarazioni::Denominazione;
    return OrdineDichiarazioni::CodiceAzienda;
}

// The rows are fetched before the flag goes up: if that call throws, the old list stays and the
// flag is not left set, which would silence later row changes.
void FinestraSostituti::LISTASOSTITUTI()
{
    const QStringList righe = gestione().LISTASOSTITUTI(ordine());
    m_riempimento = true;
    List1->imposta(righe);
    m_riempimento = false;
}

void FinestraSostituti::Option1_Click()
{
    if (listaPronta == 1)
        LISTASOSTITUTI();
}

void FinestraSostituti::mostraTestata(const TestataSostituto &t)
{
    scriviSubito(LabCOGNODEN, t.nome);
    scriviSubito(LabCF, t.cf);
    scriviSubito(LabAZI, t.azienda);
}

void FinestraSostituti::IMPOSTATESTATA()
{
    mostraTestata(gestione().IMPOSTATESTATA(corrente));
}

void FinestraSostituti::List1_Click()
{
    FrmInserimento->setVisible(false);
    // With nothing selected the buttons stay enabled, because an empty row also differs from the
    // insertion row. The handlers of both buttons deal with the empty case by a message.
    const bool sostituto = List1->rigaSelezionata() != GestioneSostituti::kRigaInserimento;
    Cmdcancella->setEnabled(sostituto);
    CmdCambia->setEnabled(sostituto);
}

// A blank row does nothing, the insertion row opens the insertion frame with the detail boxes
// cleared, and another row opens the detail if its record is found.
void FinestraSostituti::List1_DblClick()
{
    FrmInserimento->setVisible(false);
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    if (riga == GestioneSostituti::kRigaInserimento) {
        apriInserimento(FrmInserimento, {TEXTAZI, TEXTCF, TextCOGNO, TextNOME, TextAZICOL});
        PULISCICAMPI();
        return;
    }
    // Besides testing that the record exists, this has to come before CARICADATI, which takes no
    // key and so depends on the record the archive object is on. If nothing is found the selection
    // screen stays up.
    if (!gestione().cerca(GestioneSostituti::chiaveDaRiga(riga)))
        return;
    dimenticaNuovo();
    IMPOSTATESTATA();
    PULISCICAMPI();
    CARICADATI();
    mostraDettaglio();
    Text1(as::Cognome)->setFocus();
}

// The hidden state of FrmSelezione also serves as the mark that the detail is open:
// chiusuraConsentita and the pick-list callback read it. Change the frames together, here and in
// RITORNASELEZDIC.
void FinestraSostituti::mostraDettaglio()
{
    FrmSelezione->setVisible(false);
    Frmmoduli0->setVisible(true);
    Frmbottoni->setVisible(true);
    Frmtestata->setVisible(true);
}

// Ends the \"new record\" state. The previous and next buttons were off only because an unsaved
// record has no place of its own to move from.
void FinestraSostituti::dimenticaNuovo()
{
    nuovoSostituto = 0;
    cmdparcprec->setEnabled(true);
    cmdparcsuc->setEnabled(true);
}

// The list is read again before the frames are switched, so it shows what was just stored, and if
// the read throws the detail is still on screen.
void FinestraSostituti::RITORNASELEZDIC()
{
    dimenticaNuovo();
    LISTASOSTITUTI();
    Frmmoduli0->setVisible(false);
    Frmbottoni->setVisible(false);
    Frmtestata->setVisible(false);
    FrmInserimento->setVisible(false);
    framecodif->hide();
    FrmSelezione->setVisible(true);
    List1->setFocus();
}

// ---- moves ----------------------------------------------------------------------------------

UscitaScheda FinestraSostituti::uscita()
{
    // Hands the shared leaving logic the flags and four callbacks: ask about changes, move to a
    // neighbour, show the record reached, go back to the list. The callbacks capture this, so the
    // object is built for each use and not kept.
    return {stato, [this] { return MESSAGGIOVARIAZ(); },
            [this](bool avanti) {
                // The result says whether a record was found in that direction.
                return gestione().sposta(avanti ? VersoSostituto::Avanti : VersoSostituto::Indietro, corrente).trovato;
            },
            [this] {
                // The same loading steps as in List1_DblClick, without touching the frames, since
                // the detail is already showing.
                IMPOSTATESTATA();
                PULISCICAMPI();
                CARICADATI();
            },
            [this] { RITORNASELEZDIC(); }};
}

void FinestraSostituti::cmdparcprec_Click()
{
    uscita().vicino(false);
}

void FinestraSostituti::cmdparcsuc_Click()
{
    uscita().vicino(true);
}

void FinestraSostituti::cmdselprec_Click()
{
    uscita().tornaAllElenco();
}

void FinestraSostituti::cmduscita_Click(int indice)
{
    if (!uscita().esci(indice))
        return;
    // Set before closing, so that chiusuraConsentita does not ask the user the same question a
    // second time.
    m_uscitaConfermata = true;
    chiudi();
}

// ---- load, clear, store ------------------------------------------------------------------

void FinestraSostituti::PULISCICAMPI()
{
    m_campi.pulisci();
    stato.variato = 0;
}

void FinestraSostituti::CARICADATI()
{
    // Emptied first, so a box that the loaded texts do not cover cannot keep the previous record's
    // value.
    m_campi.pulisci();
    m_campi.scrivi(gestione().CARICADATI());
    // Must follow the write: filling the boxes is not a change made by the user, and a flag left
    // at 1 would bring up the question about unsaved data.
    stato.variato = 0;
}

void FinestraSostituti::MEMORIZZADATI()
{
    // Removes the marks of an earlier attempt before the checks set new ones.
    m_campi.neutro();
    // Until the store has gone through the error flag says "not stored", so
    // a caller never leaves an agent whose store failed.
    stato.errore = 1;
    // The third argument tells a first store from an update. The callback receives the number of a
    // field to be marked and puts the user on it.
    const EsitoMemorizzazioneSostituto e =
        gestione().MEMORIZZADATI(corrente, m_campi.leggi(), nuovoSostituto == 1, [this](int n) {
            m_campi.segna(n);
            // This box is disabled, so it is marked but not given the focus.
            if (n != as::AziendaCollegata)
                Text1(n)->setFocus();
        });
    // What the checks changed shows (a company's birth boxes, a lost link).
    m_campi.scrivi(e.testi);
    // On a failed store errore stays 1, nuovoSostituto and corrente keep their values, and the
    // user can correct the boxes and try again.
    if (!e.memorizzato)
        return;
    stato.errore = 0;
    stato.variato = 0;
    dimenticaNuovo();
    // The header is rewritten only if the record was found again after the store; otherwise the
    // old one stays.
    if (e.ritrovato)
        mostraTestata(e.testata);
    // Taken from the result and not rebuilt from the boxes, so the next move or store starts from
    // the key as stored.
    corrente = e.chiave;
}

// Binds the shared question to this form's data and store method. The kv:: prefix is needed:
// without it the name would find this member, which hides the function of the same name.
// MEMORIZZADATI returns nothing, so stato.errore carries its outcome.
Answer FinestraSostituti::MESSAGGIOVARIAZ()
{
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, gestione().titolo(), stato, [this] { MEMORIZZADATI(); });
}

void FinestraSostituti::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

// ---- insertion --------------------------------------------------------------------------

void FinestraSostituti::CmdInserimento_Click(int indice)
{
    // Cancelling only hides the frame; the handler does not clear the boxes.
    if (indice == 1) {
        FrmInserimento->setVisible(false);
        return;
    }
    const EsitoInserimentoSostituto e = gestione().confermaInserimento(
        {TEXTAZI->text(), TEXTCF->text(), TextCOGNO->text(), TextNOME->text(), TextAZICOL->text()});
    // Done before the outcome is examined, so a company code filled in by the check is shown even
    // when the insertion is refused.
    if (!e.aziendaRiempita.isEmpty())
        TEXTAZI->setText(e.aziendaRiempita);
    if (!e.confermato) {
        if (e.svuotaCollegata)
            TextAZICOL->setText(QString());
        FilteredLineEdit *box = nullptr;
        // Turns the check's answer into the box to mark. With Nessuna the pointer stays null, and
        // the frame remains open with nothing marked.
        switch (e.segna) {
        case CasellaInserimentoSostituto::Azienda: box = TEXTAZI; break;
        case CasellaInserimentoSostituto::CodiceFiscale: box = TEXTCF; break;
        case CasellaInserimentoSostituto::Cognome: box = TextCOGNO; break;
        case CasellaInserimentoSostituto::Nome: box = TextNOME; break;
        case CasellaInserimentoSostituto::Collegata: box = TextAZICOL; break;
        case CasellaInserimentoSostituto::Nessuna: break;
        }
        if (box) {
            segnaCasella(box, true);
            box->setFocus();
        }
        return;
    }
    mostraTestata(e.testata);
    m_campi.scrivi(e.testi);
    corrente = e.chiave;
    // MEMORIZZADATI passes this on as its \"new\" argument. The flag and the two disabled buttons
    // last until a store succeeds or the user goes back to the list.
    nuovoSostituto = 1;
    cmdparcprec->setEnabled(false);
    cmdparcsuc->setEnabled(false);
    FrmInserimento->setVisible(false);
    mostraDettaglio();
    Text1(as::Cognome)->setFocus();
}

// ---- change of fiscal code ----------------------------------------------------------------

void FinestraSostituti::CmdCambia_Click()
{
    const QString riga = List1->rigaSelezionata();
    if (riga == GestioneSostituti::kRigaInserimento)
        return;
    if (trimBlanks(riga).isEmpty()) {
        contesto().messaggi->info(QStringLiteral("Nessuna anagrafica sostituto selezionata per il cambio codice fiscale"),
                                  gestione().titolo());
        return;
    }
    // Kept because the closing message is built from the row as it was before the change, and the
    // selection is not read again on confirmation.
    m_rigaCambio = riga;
    corrente = GestioneSostituti::chiaveDaRiga(riga);
    Label2[11]->setText(corrente.cfs);
    Label2[16]->setText(GestioneSostituti::etichettaAzienda(riga));
    Label2[7]->setText(GestioneSostituti::etichettaRagioneSociale(riga));
    FrmInserimento->setVisible(false);
    apriCambioCodice(FrameCambiaCf, Text2, controlliElenco());
}

// One list for both opening and closing the change frame, so the two helpers act on the same
// controls. A control added here is covered by both.
std::vector<QWidget *> FinestraSostituti::controlliElenco() const
{
    std::vector<QWidget *> w{Cmdcancella, CmdCambia, List1};
    w.insert(w.end(), Option1.begin(), Option1.end());
    return w;
}

void FinestraSostituti::CmdConfermaCF_Click()
{
    // Three gates come before the rewrite: this check, the user's confirmation and a second
    // outcome from CAMBIACF itself. An empty code only returns the focus, a refused one is also
    // marked, and a vanished record closes the frame and refreshes the list.
    const ControlloCambio c = gestione().controllaCambio(corrente, Text2->text(), [this] {
        segnaCasella(Text2, true);
        Text2->setFocus();
    });
    switch (c.esito) {
    case EsitoCambio::Vuoto:
        Text2->setFocus();
        return;
    case EsitoCambio::Rifiutato:
        segnaCasella(Text2, true);
        Text2->setFocus();
        return;
    case EsitoCambio::Sparito:
        chiudiCambio();
        LISTASOSTITUTI();
        return;
    case EsitoCambio::Valido:
        break;
    }
    if (!gestione().confermaCambio()) {
        stato.variato = 0;
        chiudiCambio();
        return;
    }
    const QString nuovo = Text2->text();
    bool cambiato = false;
    // Starts as a refusal, so if CAMBIACF returns without setting it the frame stays open with the
    // typed code and no success message appears.
    EsitoCambio esito = EsitoCambio::Rifiutato;
    {
        // Lives only inside this block, so its destructor runs before the outcome is handled, and
        // also if CAMBIACF throws.
        ClessidraConAvviso clessidra(Label2[15]);
        // An archive error leaves the frame open with the new code typed.
        cambiato = gestione().CAMBIACF(corrente, nuovo, &esito);
    }
    // A refusal found by the rewrite leaves the frame open, as the checks'
    // own do; an agent gone meanwhile closes it.
    if (esito == EsitoCambio::Rifiutato) {
        segnaCasella(Text2, true);
        Text2->setFocus();
        return;
    }
    chiudiCambio();
    // A refusal was shown by the rewrite.
    if (cambiato)
        contesto().messaggi->info(GestioneSostituti::messaggioCambioEseguito(m_rigaCambio, nuovo), gestione().titolo());
    // Runs even when nothing was changed, since the record may have disappeared in the meantime.
    LISTASOSTITUTI();
}

void FinestraSostituti::chiudiCambio()
{
    chiudiCambioCodice(FrameCambiaCf, controlliElenco());
}

void FinestraSostituti::CmdAnnullaCF_Click()
{
    chiudiCambio();
}

// ---- deletion -------------------------------------------------------------------------------

void FinestraSostituti::Cmdcancella_Click()
{
    CancellazioneDaElenco{GestioneSostituti::kRigaInserimento,
                          QStringLiteral("Nessun sostituto selezionato per la cancellazione"),
                          [this](const QString &riga) {
                              // The confirmation step stores the key that the deletion step below
                              // it uses, so it must run first.
                              corrente = GestioneSostituti::chiaveDaRiga(riga);
                              return gestione().confermaCancellazione(riga);
                          },
                          [this](const QString &) { return gestione().CANCELLASOSTITUTO(corrente); },
                          [this] { LISTASOSTITUTI(); },
                          QStringLiteral("Sostituto non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                         "La lista e' stata aggiornata.")}
        .esegui(List1->rigaSelezionata(), stato, *contesto().messaggi, gestione().titolo());
}

// ---- pick lists ------------------------------------------------------------------------------

void FinestraSostituti::CMDAPRILIST_Click(int indice)
{
    // A second click on the same button closes its list; a click on another button goes on and
    // opens that one instead.
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    const ListaCodiciSostituti &l = GestioneSostituti::listaCodici(indice);
    // The rows are requested at each opening. Position, size and code length come from the list's
    // own description, so they are not repeated for each button.
    framecodif->apri(indice, l.didascalia, gestione().righeListaCodici(indice), QRect(l.left, l.top, l.width, l.height),
                     l.lunghezzaCodice);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrasostituti.cpp"
