/*
 * Builds and drives the screen on which the user picks declarations, sections, sender and output
 * folder, and then generates the files or deletes those already produced. The constructor creates
 * the widgets and connects them; avvia then fills the drives, the folder and the list of
 * declarations. A run starts from opzioni, which copies the screen into an OpzioniGenerazione, and
 * goes through a GenerazioneInvio called inside inCorso, after which cmdgenera_Click turns the
 * outcome into marks, focus and resets. PercorsoScarico is shared by the folder, run and deletion
 * code and changes through impostaCartella. The declarations move between List1 and List2, whose
 * rows are cut at fixed columns to get their keys.
 */
#include "finestrainvio.h"

#include "platform/ui/screen.h"
#include "platform/ui/filteredlineedit.h"
#include "shared/keys.h"
#include "shared/numbers.h"
#include "shared/ui/azioni.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/elencocartelle.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/sceltastampante.h"
#include "shared/unita.h"
#include "submission/resoconto.h"
#include "submission/selezione.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>

namespace kv {

using namespace invio;

namespace {

// Joins the lines of the message texts; two in a row leave a blank line.
const QString CR = QStringLiteral("\r");

// The lists' and headings' font: Courier New 8.25, its columns line up.
QFont fisso(bool grassetto = false)
{
    return courier(8.25, grassetto);
}

// Position and size are in pixels, relative to padre, which owns the button and deletes it. The
// height is 26 unless given: the small "?" button passes 22.
QPushButton *bottone(QWidget *padre, const QString &testo, int x, int y, int l, int a = 26)
{
    auto *b = new QPushButton(testo, padre);
    b->setGeometry(x, y, l, a);
    return b;
}

} // namespace

// Takes ownership of the record writers, which each run later dereferences, so they must not be
// null. costruisci has to come before collega, which connects the widgets and installs filters on
// them.
FinestraInvio::FinestraInvio(Contesto &c, std::unique_ptr<ScrittoriRecord> scrittori)
    : ContenutoProgramma(c), m_scrittori(std::move(scrittori))
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(8300));
    costruisci();
    collega();
}

FinestraInvio::~FinestraInvio() = default;

void FinestraInvio::costruisci()
{
    // FrameTutti holds the working controls. The progress panel, the file list and framecodif are
    // its siblings, not its children: disabling a widget also disables its children, and both a
    // run and the file list disable FrameTutti while their own panel stays in use.
    FrameTutti = new QFrame(this);
    FrameTutti->setGeometry(6, 0, 787, 553);

    // Output folder.
    auto *cartella = new QFrame(FrameTutti);
    cartella->setFrameStyle(QFrame::Box | QFrame::Sunken);
    cartella->setGeometry(4, 4, 380, 196);
    etichetta(cartella, QStringLiteral("Selezionare percorso archivio MOD77003.nnn"), 8, 4, 360)->setFont(grassetto(cartella));
    Drive1 = new QComboBox(cartella);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(8, 26, 364, 24);
    Dir1 = new QListWidget(cartella);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(8, 54, 364, 110);
    Label6 = etichetta(cartella, QString(), 8, 168, 364);
    Label6->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Sections, options, sender.
    auto *sezioni = new QFrame(FrameTutti);
    sezioni->setFrameStyle(QFrame::Box | QFrame::Sunken);
    sezioni->setGeometry(390, 4, 393, 196);
    // The order matters: position k becomes Check1[k], opzioni copies it to the same index for the
    // run, and cmdgenera_Click ticks one by the SezFrontespizio index.
    const char *didascalie[5] = {"Modulo Frontespizio", "Modulo lavoro dipendente, assimilati ed assistenza fiscale",
                                 "Modulo lavoro autonomo, provvigioni e redditi diversi", "Modulo ST", "Modulo SX"};
    for (int k = 0; k < 5; ++k) {
        Check1[size_t(k)] = new QCheckBox(QString::fromLatin1(didascalie[k]), sezioni);
        Check1[size_t(k)]->setGeometry(8, 6 + 20 * k, 380, 20);
    }
    Cmdselquadri = bottone(sezioni, QStringLiteral("Seleziona tutti i quadri"), 8, 108, 180);
    // The two pairs of radio buttons share one parent, and Qt would make all four exclusive of one
    // another. A group for each pair lets an amount option and a purpose option be checked
    // together.
    auto *gruppo2 = new QButtonGroup(this);
    Option2[0] = new QRadioButton(QStringLiteral("Importi troncati"), sezioni);
    Option2[1] = new QRadioButton(QStringLiteral("Importi non troncati"), sezioni);
    Option2[0]->setGeometry(8, 140, 170, 20);
    Option2[1]->setGeometry(8, 162, 170, 20);
    gruppo2->addButton(Option2[0]);
    gruppo2->addButton(Option2[1]);
    auto *gruppo3 = new QButtonGroup(this);
    Option3[0] = new QRadioButton(QStringLiteral("Creazione per invio"), sezioni);
    Option3[1] = new QRadioButton(QStringLiteral("Creazione per esportazione"), sezioni);
    Option3[0]->setGeometry(196, 140, 170, 20);
    Option3[1]->setGeometry(196, 162, 170, 20);
    gruppo3->addButton(Option3[0]);
    gruppo3->addButton(Option3[1]);
    CMDHELP = bottone(sezioni, QStringLiteral("?"), 364, 150, 22, 22);

    // Declarations.
    etichetta(FrameTutti, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome"), 4, 206, 380)->setFont(grassetto(FrameTutti));
    etichetta(FrameTutti, QStringLiteral("Lista Aziende selezionate"), 400, 206, 380)->setFont(grassetto(FrameTutti));
    List1 = new ListaChiavi(FrameTutti);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(fisso());
    List1->setGeometry(4, 226, 380, 150);
    List2 = new ListaChiavi(FrameTutti);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(fisso());
    List2->setGeometry(400, 226, 383, 150);
    cmdseltutti = bottone(FrameTutti, QStringLiteral("Selez.Tutti"), 4, 380, 100);
    cmddeseleztutti = bottone(FrameTutti, QStringLiteral("Deselez.Tutti"), 110, 380, 100);
    etichetta(FrameTutti,
              QStringLiteral("Due click sulla denominazione dell'azienda, presente nella lista Aziende, per selezionarla."),
              220, 378, 560);
    etichetta(FrameTutti,
              QStringLiteral("Due click sulla denominazione dell'azienda, presente nella lista 'Aziende selezionate', per deselezionarla."),
              220, 394, 560);

    // Sender fields.
    const char *etichette[3] = {"Anagrafica fornitore", "Tipo fornitore", "Codice Azienda presentatrice"};
    // Four lengths for three captions: supplier code 3, type 2, company code 3, fiscal code 16.
    // The fourth field has neither caption nor button of its own and is filled together with the
    // third. The 3 and the 16 match the cuts made in ListTabmin_Scelta.
    const int lunghezze[4] = {3, 2, 3, 16};
    for (int k = 0; k < 4; ++k) {
        auto *b = new FilteredLineEdit(FrameTutti);
        b->setObjectName(QStringLiteral("Text1_%1").arg(k));
        b->setFont(fisso());
        b->setMaxLength(lunghezze[k]);
        Text1[size_t(k)] = b;
    }
    for (int k = 0; k < 3; ++k) {
        etichetta(FrameTutti, QString::fromLatin1(etichette[k]), 4, 418 + 24 * k, 180);
        Text1[size_t(k)]->setGeometry(190, 418 + 24 * k, 44, kAltezzaRiga);
        CMDAPRILIST[size_t(k)] = bottone(FrameTutti, QStringLiteral("..."), 238, 418 + 24 * k, 24, kAltezzaRiga);
        // Without a focus of its own the button leaves the focus where it was, so the click itself
        // does not count as leaving Text1[1], which would pad its text.
        CMDAPRILIST[size_t(k)]->setFocusPolicy(Qt::NoFocus);
    }
    // Sits on the row of the company code: 418 + 24 * 2 = 466, to the right of the button that
    // ends at 238 + 24 = 262.
    Text1[3]->setGeometry(268, 466, 150, kAltezzaRiga);
    // These three fields take their values from the lists through setText, which works on a
    // disabled field too. Typing is left to Text1[1], the supplier type.
    Text1[0]->setEnabled(false);
    Text1[2]->setEnabled(false);
    Text1[3]->setEnabled(false);
    filtroNumerico(Text1[1], 0, 0, 2, 0);
    auto *nota = etichetta(FrameTutti,
                           QStringLiteral("Selezionare anagrafica fornitore se l'invio viene effettuato da soggetti diversi "
                                          "dall'azienda (Consulenti/Caaf...) oppure selezionare il codice dell'azienda presentatrice"),
                           4, 494, 480);
    nota->setWordWrap(true);
    nota->setFixedHeight(36);

    cmdgenera = bottone(FrameTutti, QStringLiteral("Genera"), 500, 418, 130);
    cmdcalcfloppy = bottone(FrameTutti, QStringLiteral("Calcolo n.floppy per esportazione dati KVPORTA"), 500, 448, 280);
    Cmdcancella[0] = bottone(FrameTutti, QStringLiteral("Lista o eliminazione file MOD77003.nnn"), 500, 478, 280);
    cmduscita[0] = bottone(FrameTutti, QStringLiteral("Esci"), 650, 418, 130);

    // Progress of a run, over the sections.
    FrameElab = new QFrame(this);
    FrameElab->setFrameStyle(QFrame::Box | QFrame::Raised);
    // The panel lies over FrameTutti; without a filled background the controls beneath would show
    // through it.
    FrameElab->setAutoFillBackground(true);
    FrameElab->setGeometry(396, 40, 346, 200);
    Label11 = etichetta(FrameElab, QString(), 10, 10, 326);
    Label11->setFont(grassetto(FrameElab));
    Label10[0] = etichetta(FrameElab, QString(), 10, 50, 326);
    Label10[1] = etichetta(FrameElab, QString(), 10, 80, 326);
    Label7 = etichetta(FrameElab, QString(), 10, 120, 326);
    FrameElab->hide();

    // Produced files.
    FrameListaFile = new QFrame(this);
    FrameListaFile->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrameListaFile->setAutoFillBackground(true);
    FrameListaFile->setGeometry(396, 250, 390, 300);
    Label4[0] = etichetta(FrameListaFile, QStringLiteral(" Doppio Click del mouse per cancellare il file interessato"), 6, 4, 378);
    Label4[1] = etichetta(FrameListaFile, QString(), 6, 24, 378);
    List4 = new ListaChiavi(FrameListaFile);
    List4->setObjectName(QStringLiteral("List4"));
    List4->setFont(fisso(true));
    // The rows carry more than these 34 characters: the deleting code reads the file name from
    // column 54 and the creation date from column 66.
    List4->setLarghezzaVisibile(34);
    List4->setGeometry(6, 46, 378, 130);
    Label4[2] = etichetta(FrameListaFile, QStringLiteral(" Data creazione nel formato AAAA-MM-GG"), 6, 180, 378);
    etichetta(FrameListaFile, QStringLiteral("Ordinamento:"), 6, 202, 90);
    auto *gruppo4 = new QButtonGroup(this);
    Option4[0] = new QRadioButton(QStringLiteral("Per data creazione"), FrameListaFile);
    Option4[1] = new QRadioButton(QStringLiteral("Per nome file"), FrameListaFile);
    Option4[0]->setGeometry(100, 200, 140, 20);
    Option4[1]->setGeometry(244, 200, 140, 20);
    gruppo4->addButton(Option4[0]);
    gruppo4->addButton(Option4[1]);
    Cmdcancella[1] = bottone(FrameListaFile, QStringLiteral("Cancella tutti i file"), 6, 230, 180);
    cmdselprec = bottone(FrameListaFile, QStringLiteral("Ritorna a selezioni scarico"), 196, 230, 188);
    cmduscita[1] = bottone(FrameListaFile, QStringLiteral("Esci"), 6, 262, 180);
    FrameListaFile->hide();

    // One popup serves the three "..." buttons; the index passed to apri tells which of them it is
    // open for, and comes back with the choice.
    framecodif = new Framecodif(this);

    // The controls' names, for unattended runs.
    KV_NOMINA(cmdseltutti);
    KV_NOMINA(cmddeseleztutti);
    nominaSerie(Check1, QStringLiteral("Check1"));
    KV_NOMINA(Cmdselquadri);
    nominaSerie(Option2, QStringLiteral("Option2"));
    nominaSerie(Option3, QStringLiteral("Option3"));
    nominaSerie(CMDAPRILIST, QStringLiteral("CMDAPRILIST"));
    KV_NOMINA(cmdgenera);
    KV_NOMINA(cmdcalcfloppy);
    nominaSerie(Cmdcancella, QStringLiteral("Cmdcancella"));
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    nominaSerie(Option4, QStringLiteral("Option4"));
    KV_NOMINA(cmdselprec);
    KV_NOMINA(Label6);
    KV_NOMINA(Label7);
    KV_NOMINA(Label11);
}

void FinestraInvio::collega()
{
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
    connect(Dir1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { Dir1_DblClick(); }); });
    connect(List4, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List4_DblClick(); }); });
    // The signal also comes when code changes the combo: adding the first item to an empty one
    // selects it. m_cambioUnita is set around such changes, so that Drive1_Change, with its
    // messages and its change of folder, answers the user alone.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_cambioUnita)
            protetto([this] { Drive1_Change(); });
    });
    collegaClic(cmdseltutti, &FinestraInvio::cmdseltutti_Click);
    collegaClic(cmddeseleztutti, &FinestraInvio::cmddeseleztutti_Click);
    collegaClic(Cmdselquadri, &FinestraInvio::Cmdselquadri_Click);
    for (int k = 0; k < 2; ++k) {
        collegaClic(Option2[size_t(k)], &FinestraInvio::Option2_Click, k);
        collegaClic(Option3[size_t(k)], &FinestraInvio::Option3_Click, k);
        collegaClic(Cmdcancella[size_t(k)], &FinestraInvio::Cmdcancella_Click, k);
        collegaClic(cmduscita[size_t(k)], &FinestraInvio::cmduscita_Click, k);
        // clicked is not emitted by setChecked, so Cmdcancella_Click can preset the order by code
        // and then call listfiledata itself, without the list being built twice.
        connect(Option4[size_t(k)], &QRadioButton::clicked, this, [this] { protetto([this] { listfiledata(); }); });
    }
    for (int k = 0; k < 3; ++k)
        collegaClic(CMDAPRILIST[size_t(k)], &FinestraInvio::CMDAPRILIST_Click, k);
    collegaClic(CMDHELP, &FinestraInvio::CMDHELP_Click);
    collegaClic(cmdgenera, &FinestraInvio::cmdgenera_Click);
    collegaClic(cmdcalcfloppy, &FinestraInvio::cmdcalcfloppy_Click);
    collegaClic(cmdselprec, &FinestraInvio::cmdselprec_Click);
    // The text sent with the signal is ignored: the choice is resolved by row number against
    // m_righeCodici, the rows last given to the popup.
    connect(framecodif, &Framecodif::codiceScelto, this, [this](int indice, const QString &) {
        protetto([this, indice] { ListTabmin_Scelta(indice, framecodif->ListTabmin->currentRow()); });
    });
    for (FilteredLineEdit *b : Text1) {
        // textChanged comes for setText as well as for typing, so a new value from any source
        // clears the mark. Marks for a refused run must therefore be set after the texts are
        // final.
        connect(b, &QLineEdit::textChanged, this, [b] { b->markInvalid(false); });
        b->installEventFilter(this);
    }
    // These controls are watched for their FocusIn, which closes the code popup when the user
    // moves on to something else.
    for (QWidget *w : std::initializer_list<QWidget *>{List1, List2, Dir1, Drive1, cmdgenera, cmdseltutti, cmddeseleztutti,
                                                        Cmdselquadri, Option2[0], Option2[1], Check1[0], Check1[1],
                                                        Check1[2], Check1[3], Check1[4]})
        w->installEventFilter(this);
}

// Only observes: the event goes on to the base class, so the watched controls behave as usual. The
// popup's own list is excepted, or it would close the popup on receiving the focus.
bool FinestraInvio::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched != framecodif->ListTabmin)
        framecodif->chiudi();
    if (event->type() == QEvent::FocusOut && watched == Text1[1]) {
        // A type typed as 5 is 05; an empty one 00.
        Text1[1]->setText(padLeftZeros(Text1[1]->text(), 2));
    }
    return ContenutoProgramma::eventFilter(watched, event);
}

// ---- start-up and defaults ----------------------------------------------------

void FinestraInvio::avvia()
{
    const Percorsi &p = contesto().percorsi;
    // Filling the combo selects its first entry. Unguarded, that would run Drive1_Change and move
    // the folder to the root of that drive; the starting folder is set explicitly just after.
    m_cambioUnita = true;
    Drive1->clear();
    for (const Unita &u : elencoUnita())
        Drive1->addItem(u.nome, u.radice);
    m_cambioUnita = false;
    impostaCartella(p.PercorsoArchivi);
    try {
        CARICALISTAAZIENDE();
    } catch (const db::DbError &e) {
        // The program cannot work without its archive: shown, then closed as "Esci".
        contesto().messaggi->critical(QStringLiteral("Errore N.") + QString::number(e.code()) + CR + e.description(),
                                      contesto().didascalia());
        // Deferred to the next turn of the event loop, so that avvia has returned before the
        // window closes.
        QTimer::singleShot(0, this, [this] { chiudi(); });
        return;
    }
    ImpostaDefaultTutti();
}

// The member hides the function of the same name, hence the invio:: prefix. It refills List1 with
// the whole query result and leaves List2 alone, so callers with rows in List2 empty it first;
// otherwise a declaration would stand in both lists.
void FinestraInvio::CARICALISTAAZIENDE()
{
    QStringList righe = invio::CARICALISTAAZIENDE(contesto().archivio.db());
    righe.sort();
    List1->imposta(righe);
}

// Reads the archive again and splits the result over the two lists, keeping the user's selection.
// A deleted declaration vanishes from both lists; one whose key changed no longer matches and
// shows up in List1, unselected.
void FinestraInvio::aggiornaElenchi()
{
    QStringList tutte = invio::CARICALISTAAZIENDE(contesto().archivio.db());
    tutte.sort();
    // A line's first 20 characters are its keys: company code and fiscal code.
    QSet<QString> scelte;
    // The 20 characters are 3 of company code, 1 of separator and 16 of fiscal code. The rest of
    // the line is not compared, so a changed name does not lose the selection.
    for (const QString &r : List2->righe())
        scelte.insert(r.left(20));
    // The rows are sorted before the split, so both lists come out in order. List2 takes the
    // freshly read lines, not its old texts.
    QStringList restano, ancoraScelte;
    for (const QString &r : std::as_const(tutte))
        (scelte.contains(r.left(20)) ? ancoraScelte : restano) << r;
    List1->imposta(restano);
    List2->imposta(ancoraScelte);
}

// Resets sections, options and sender fields, but neither the two lists nor the folder:
// cmdgenera_Click handles those itself.
void FinestraInvio::ImpostaDefaultTutti()
{
    for (FilteredLineEdit *b : Text1)
        b->markInvalid(false);
    for (QCheckBox *c : Check1)
        c->setChecked(false);
    Option2[0]->setChecked(true);
    Option3[0]->setChecked(true);
    // Set by hand along with the buttons, since setChecked does not emit clicked and the flags
    // must agree with what is shown.
    FlagNonTroncati = 0;
    FlagEsportazione = 0;
    Text1[0]->setText(QStringLiteral("000"));
    Text1[1]->setText(QStringLiteral("00"));
    Text1[2]->setText(QStringLiteral("000"));
    Text1[3]->setText(QString());
    // The caption is also the state that Cmdselquadri_Click reads, so it has to go back together
    // with the cleared boxes.
    Cmdselquadri->setText(QStringLiteral("Seleziona tutti i quadri"));
}

void FinestraInvio::AGGIORNALABINFODIREC()
{
    Label6->setText(QLatin1Char(' ') + trimBlanks(PercorsoScarico));
    Label6->repaint();
}

// Keeps path, folder list and label in step; the folder should be changed through here. What is
// stored is the path returned by IMPOSTADIRECTORY, not the argument. Other methods append a file
// name straight to PercorsoScarico, so it has to end with a slash.
void FinestraInvio::impostaCartella(const QString &cartella)
{
    PercorsoScarico = IMPOSTADIRECTORY(cartella);
    elencaCartelle(Dir1, PercorsoScarico);
    AGGIORNALABINFODIREC();
}

// Drive1_Change calls this to withdraw a drive it refused. The guard keeps the change of index
// from calling Drive1_Change again, which would set the folder to a drive's root.
void FinestraInvio::ritornaAllArchivio()
{
    m_cambioUnita = true;
    Drive1->setCurrentIndex(0);
    m_cambioUnita = false;
    impostaCartella(contesto().percorsi.PercorsoArchivi);
}

// ---- declarations and sections --------------------------------------------------------

void FinestraInvio::List1_DblClick()
{
    const QString riga = List1->rigaSelezionata();
    if (riga.isEmpty())
        return;
    // List2 is not sorted here, and opzioni hands its rows to the run in the order the list has
    // them.
    List2->aggiungi(riga);
    // takeItem removes the item from the list and leaves its ownership to the caller, hence the
    // delete. riga is a copy of the text and stays valid.
    delete List1->takeItem(List1->currentRow());
}

// The row goes back to List1 by sorting all its rows again, so it returns to its alphabetical
// place and not to the end.
void FinestraInvio::List2_DblClick()
{
    const QString riga = List2->rigaSelezionata();
    if (riga.isEmpty())
        return;
    delete List2->takeItem(List2->currentRow());
    QStringList righe = List1->righe();
    righe << riga;
    righe.sort();
    List1->imposta(righe);
}

void FinestraInvio::cmdseltutti_Click()
{
    if (List1->count() == 0)
        contesto().messaggi->info(QStringLiteral("Non esistono aziende da selezionare"), QStringLiteral("ATTENZIONE"));
    // Filled from the archive, not from List1, so the result also covers the declarations selected
    // before, without adding them a second time.
    List2->imposta(invio::CARICALISTAAZIENDE(contesto().archivio.db()));
    List1->imposta({});
}

void FinestraInvio::cmddeseleztutti_Click()
{
    List2->imposta({});
    CARICALISTAAZIENDE();
}

// The caption decides the direction, not the boxes. With all the boxes ticked by hand it still
// reads "Seleziona tutti i quadri", and the first click ticks them again; the second clears them.
// The wording must stay the same here, in costruisci and in ImpostaDefaultTutti, or the comparison
// fails.
void FinestraInvio::Cmdselquadri_Click()
{
    const bool tutti = Cmdselquadri->text() == QLatin1String("Seleziona tutti i quadri");
    for (QCheckBox *c : Check1)
        c->setChecked(tutti);
    Cmdselquadri->setText(tutti ? QStringLiteral("Deseleziona tutti i quadri") : QStringLiteral("Seleziona tutti i quadri"));
}

void FinestraInvio::Option2_Click(int)
{
    // Non-truncated amounts exist only for an export.
    if (Option2[1]->isChecked() && Option3[0]->isChecked())
        Option2[0]->setChecked(true);
    // Read after the correction above. With "Creazione per invio" checked, a click on "Importi non
    // troncati" puts the first option back, and the flag becomes 0, not 1.
    FlagNonTroncati = Option2[1]->isChecked() ? 1 : 0;
}

// Keeps the dependent choices consistent. Going to a send forces truncated amounts, the same rule
// as in Option2_Click; going to an export clears the sender fields.
void FinestraInvio::Option3_Click(int)
{
    if (Option3[0]->isChecked()) {
        FlagEsportazione = 0;
        Option2[0]->setChecked(true);
        FlagNonTroncati = 0;
    } else {
        FlagEsportazione = 1;
        Text1[0]->setText(QStringLiteral("000"));
        Text1[1]->setText(QStringLiteral("00"));
        Text1[2]->setText(QStringLiteral("000"));
        Text1[3]->setText(QString());
    }
}

// ---- sender fields -------------------------------------------------------------------

void FinestraInvio::CMDAPRILIST_Click(int indice)
{
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    QString titolo;
    db::Database &db = contesto().archivio.db();
    switch (indice) {
    case 0:
        m_righeCodici = righeFornitori(db);
        titolo = QStringLiteral(" Anagrafica fornitore");
        break;
    case 1:
        m_righeCodici = righeTipiFornitore();
        titolo = QStringLiteral(" Tipo fornitore");
        break;
    default:
        m_righeCodici = invio::CARICALISTAAZIENDE(db);
        titolo = QStringLiteral(" Lista dichiarazioni");
        break;
    }
    // Over the declaration lists, clear of the boxes it fills.
    framecodif->apri(indice, titolo, m_righeCodici, QRect(4000, indice == 2 ? 4300 : 4000, 5535, 1845),
                     indice == 1 ? 2 : 3);
}

// A row of -1, when the list has no current one, or a row past the end leaves everything as it
// was. Supplier and company are alternatives: choosing one puts the other back to "000", and
// choosing a supplier empties the fiscal code too. The type is independent of both.
void FinestraInvio::ListTabmin_Scelta(int indice, int riga)
{
    if (riga < 0 || riga >= m_righeCodici.size())
        return;
    for (FilteredLineEdit *b : Text1)
        b->markInvalid(false);
    const QString linea = m_righeCodici[riga];
    switch (indice) {
    case 0:
        Text1[0]->setText(trimBlanks(linea.left(3)));
        Text1[2]->setText(QStringLiteral("000"));
        Text1[3]->setText(QString());
        break;
    case 1:
        Text1[1]->setText(tipoDaRiga(m_righeCodici, riga));
        break;
    default:
        // Characters 0 to 2 are the company code, 3 is a separator, 4 to 19 the fiscal code.
        // aggiornaElenchi relies on the same layout for its 20-character key.
        Text1[2]->setText(linea.left(3));
        Text1[3]->setText(linea.mid(4, 16));
        Text1[0]->setText(QStringLiteral("000"));
        break;
    }
    framecodif->chiudi();
}

void FinestraInvio::CMDHELP_Click()
{
    contesto().messaggi->info(
        QStringLiteral("Attenzione il programma genera sempre un nuovo invio completo.") + CR + CR +
            QStringLiteral("Per inviare rettifiche o integrazioni a modelli '770/2003 Semplificato'") + CR +
            QStringLiteral("gia' inviati, accertarsi che nei relativi frontespizi sia stata barrata") + CR +
            QStringLiteral("la casella 'Correttiva nei termini' o la casella 'Dichiarazione integrativa'.") + CR,
        Option3[0]->text());
}

// ---- output folder ---------------------------------------------------------------------

void FinestraInvio::Drive1_Change()
{
    const QString radice = Drive1->currentData().toString();
    const bool rimovibile = suUnitaRimovibile(radice);
    if (Option3[0]->isChecked() && rimovibile) {
        contesto().messaggi->info(QStringLiteral("Il drive '") + radice +
                                      QStringLiteral("' Non puo' essere utilizzato per l'invio telematico"),
                                  contesto().didascalia());
        ritornaAllArchivio();
        return;
    }
    impostaCartella(radice);
    if (rimovibile && !cartellaVuota(radice)) {
        contesto().messaggi->info(QStringLiteral("Il drive '") + radice +
                                      QStringLiteral(" Contiene dei file, per poterlo utilizzare e' necessario formattarlo"),
                                  contesto().didascalia());
        ritornaAllArchivio();
    }
}

void FinestraInvio::Dir1_DblClick()
{
    // An empty result means the row leads to no folder, and the current one is kept.
    const QString cartella = cartellaDellaRiga(Dir1, PercorsoScarico);
    if (!cartella.isEmpty())
        impostaCartella(cartella);
}

// ---- the run -----------------------------------------------------------------------

OpzioniGenerazione FinestraInvio::opzioni() const
{
    OpzioniGenerazione o;
    o.List2 = List2->righe();
    for (int k = 0; k < 5; ++k)
        o.Check1[size_t(k)] = Check1[size_t(k)]->isChecked();
    // 0 is truncated, 1 not truncated, -1 neither button checked.
    o.importi = Option2[0]->isChecked() ? 0 : Option2[1]->isChecked() ? 1 : -1;
    o.mittente.FlagEsportazione = FlagEsportazione;
    o.mittente.TipoFornitore = Text1[1]->text();
    o.mittente.codiceFornitore = Text1[0]->text();
    o.mittente.codiceAzienda = Text1[2]->text();
    o.mittente.cfAzienda = Text1[3]->text();
    o.PercorsoScarico = PercorsoScarico;
    // Taken from the folder and not from Drive1, which can stand on another entry: avvia and
    // ritornaAllArchivio set the archive folder without looking up its drive.
    const Unita u = unitaDi(PercorsoScarico);
    o.destinazioneRimovibile = u.rimovibile;
    o.unita = u.nome;
    return o;
}

// Maps the kind of text to its label; what is none of the three named kinds goes to Label11, the
// title.
void FinestraInvio::mostra(Etichetta e, const QString &testo)
{
    QLabel *l = e == Dichiarazione ? Label10[0] : e == Nome ? Label10[1] : e == Fase ? Label7 : Label11;
    // Logged before the choice between holding and painting, so the log also has the texts that
    // are replaced before being painted.
    logEvent(QStringLiteral("AVANZAMENTO|") + QString::number(int(e)) + QLatin1Char('|') + testo);
    // Each label takes several texts a declaration, and a paint for each
    // would take the encoding's time: while the declarations are encoded
    // the labels take their last texts and are painted at most every
    // 100 ms; the title and the texts of the files at once.
    if (m_etichette.inCorso() && e != Titolo) {
        m_etichette.scrivi(l, testo);
        m_etichette.aggiorna();
        return;
    }
    l->setText(testo);
    l->repaint();
    // Lets paints and timers through but holds back mouse and keyboard, so no click handler can
    // start in the middle of a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Opens and closes the period in which mostra holds its texts back. The two calls must come in
// pairs: without the closing one the labels would keep being painted at intervals.
void FinestraInvio::codificaInCorso(bool inCorso)
{
    // What the last declaration set is shown before the files are written.
    if (inCorso)
        m_etichette.avvia();
    else
        m_etichette.concludi();
}

// Called by the run through stampaResoconto. It takes the options from the run's argument and not
// from the screen, so the report describes what was generated.
void FinestraInvio::stampa(const EsitoGenerazione &e, const OpzioniGenerazione &o)
{
    auto stampante = stampantePredefinita(QStringLiteral("Resoconto MOD77003"));
    DatiResoconto d;
    d.voci = e.file.voci;
    d.PercorsoScarico = o.PercorsoScarico;
    // Both 0 and -1 give 0: a choice not made prints as truncated.
    d.FlagNonTroncati = o.importi == 1 ? 1 : 0;
    d.FlagEsportazione = o.mittente.FlagEsportazione;
    STAMPARESOCONTO(*stampante, d);
    const QString avviso = avvisoFileStampati(*stampante);
    if (!avviso.isEmpty())
        contesto().messaggi->info(avviso, contesto().didascalia());
}

// Runs the generation and then sorts out its result. A refused run leaves marks and choices on
// screen; a failed one keeps the choices; a completed one, or an export that was cancelled, brings
// the screen back to its defaults.
void FinestraInvio::cmdgenera_Click()
{
    framecodif->chiudi();
    OpzioniGenerazione o = opzioni();
    GenerazioneInvio run(contesto().archivio, *contesto().messaggi, contesto().didascalia(), *m_scrittori, this);
    // The callback captures this and has to be set before the run starts; run is local, so it does
    // not outlive the window.
    run.stampaResoconto = [this](const EsitoGenerazione &e, const OpzioniGenerazione &op) { stampa(e, op); };

    EsitoGenerazione esito;
    inCorso([&] { esito = run.cmdgenera_Click(o); });
    // The run can add the front page on its own; the box is ticked to show it.
    if (esito.frontespizioSpuntato)
        Check1[SezFrontespizio]->setChecked(true);
    for (int k : esito.campiSegnati)
        Text1[size_t(k)]->markInvalid(true);
    // A negative value means no field. inCorso has already enabled FrameTutti again, without which
    // the field could not take the focus.
    if (esito.campoFuoco >= 0)
        Text1[size_t(esito.campoFuoco)]->setFocus();
    // Refused for what another workstation deleted or re-keyed meanwhile:
    // the lists show the archive as it is now.
    if (esito.archivioCambiato)
        aggiornaElenchi();
    if (!esito.eseguita)
        return;
    // After an export on disks the folder is the archive folder again.
    if (esito.suFloppy)
        ritornaAllArchivio();
    // A run that failed keeps the choices, to be run again once the data
    // are mended.
    if (!esito.completata && !esito.esportazioneAnnullata)
        return;
    // After a run the screen is back to its defaults, the folder kept.
    Label7->clear();
    // Emptied before List1 is reloaded, otherwise the declarations just processed would appear in
    // both lists. The defaults come last and also clear the marks.
    List2->imposta({});
    CARICALISTAAZIENDE();
    impostaCartella(PercorsoScarico);
    ImpostaDefaultTutti();
}

// Wraps a long step: controls off and progress panel shown before it, the reverse after it. An
// exception from passo goes on to the caller, but the screen is restored first.
void FinestraInvio::inCorso(const std::function<void()> &passo)
{
    // While the run is on, the controls are off and the close box does nothing.
    m_inCorso = true;
    FrameTutti->setEnabled(false);
    FrameElab->show();
    FrameElab->raise();
    // The destructor does the restoring, so it happens on a normal return and on an exception
    // alike.
    struct Fine {
        FinestraInvio *w;
        ~Fine()
        {
            w->m_inCorso = false;
            w->FrameTutti->setEnabled(true);
            w->FrameElab->hide();
        }
    } fine{this};
    // Declared after fine and therefore destroyed before it: the hourglass ends first, then the
    // controls come back.
    Clessidra clessidra;
    passo();
}

// Uses the same options and the same run class as the generation, but no report callback and no
// outcome: lists, fields and folder stay as they are.
void FinestraInvio::cmdcalcfloppy_Click()
{
    framecodif->chiudi();
    OpzioniGenerazione o = opzioni();
    GenerazioneInvio run(contesto().archivio, *contesto().messaggi, contesto().didascalia(), *m_scrittori, this);
    inCorso([&] { run.cmdcalcfloppy_Click(o); });
}

// ---- produced files --------------------------------------------------------------------

void FinestraInvio::Cmdcancella_Click(int indice)
{
    // For the message only, without the final slash: "/dati/" shows as "/dati". A lone "/" is
    // kept, or nothing would be left.
    const QString cartella = PercorsoScarico.size() > 1 && PercorsoScarico.endsWith(QLatin1Char('/'))
                                 ? PercorsoScarico.chopped(1)
                                 : PercorsoScarico;
    if (indice == 0) {
        if (fileProdotti(PercorsoScarico, 0).empty()) {
            contesto().messaggi->info(QStringLiteral("Nessun file presente nella cartella ") + CR + CR + cartella,
                                      contesto().didascalia());
            return;
        }
        Option4[0]->setChecked(true);
        listfiledata();
        return;
    }
    if (contesto().messaggi->show(QStringLiteral("Verranno cancellati tutti i file generati") + CR + CR +
                                      QStringLiteral("Proseguo ???"),
                                  contesto().didascalia(), Icon::Critical, Buttons::YesNo) != Answer::Yes)
        return;
    // Collects the rows whose file could not be removed. A failure is reported and the loop goes
    // on with the others; afterwards the list shows what is left, and if that is nothing the panel
    // closes.
    QStringList rimasti;
    for (const QString &riga : List4->righe()) {
        // The name fills columns 54 to 65, 12 characters, exactly the length of MOD77003.nnn: 8 +
        // 1 + 3.
        const QString nome = trimBlanks(riga.mid(54, 12));
        const QString percorso = PercorsoScarico + nome;
        // A file that is already gone counts as deleted, so its row is dropped without a message.
        if (QFile::exists(percorso) && !QFile::remove(percorso)) {
            contesto().messaggi->critical(QStringLiteral("Impossibile cancellare il file ") + nome, contesto().didascalia());
            rimasti << riga;
        }
    }
    List4->imposta(rimasti);
    if (rimasti.isEmpty())
        cmdselprec_Click();
}

// Opens the panel and also rebuilds it when the order changes. FrameTutti is disabled meanwhile,
// so PercorsoScarico cannot be changed from its controls while rows of that folder are listed;
// cmdselprec_Click enables it again.
void FinestraInvio::listfiledata()
{
    const int ordine = Option4[1]->isChecked() ? 1 : 0;
    QStringList righe;
    // The row text depends on the order, yet name and date must stay at columns 54 and 66 in both,
    // because the deleting code cuts them without looking at the order.
    for (const FileProdotto &f : fileProdotti(PercorsoScarico, ordine))
        righe << f.riga(ordine);
    List4->imposta(righe);
    Label4[1]->setText(QLatin1Char(' ') + (PercorsoScarico.size() > 1 ? PercorsoScarico.chopped(1) : PercorsoScarico));
    FrameTutti->setEnabled(false);
    FrameListaFile->show();
    FrameListaFile->raise();
}

// Deletes one file after confirmation. The row goes only when the file is no longer there; the
// panel stays open even if the list ends up empty, unlike after deleting all.
void FinestraInvio::List4_DblClick()
{
    const QString riga = List4->rigaSelezionata();
    if (riga.isEmpty())
        return;
    const QString nome = trimBlanks(riga.mid(54, 12));
    // The message shows the date from column 66 to the end of the row, so the user can tell apart
    // files with similar names.
    if (contesto().messaggi->show(QStringLiteral("Il file ") + PercorsoScarico + nome + CR + QStringLiteral("Creato il ") +
                                      trimBlanks(riga.mid(66)) + QStringLiteral(" verra' cancellato") + CR + CR +
                                      QStringLiteral("Proseguo ???"),
                                  contesto().didascalia(), Icon::Critical, Buttons::YesNo) != Answer::Yes)
        return;
    const QString percorso = PercorsoScarico + nome;
    if (QFile::exists(percorso) && !QFile::remove(percorso)) {
        // The line stays: the file is still there.
        contesto().messaggi->critical(QStringLiteral("Impossibile cancellare il file ") + nome, contesto().didascalia());
        return;
    }
    delete List4->takeItem(List4->currentRow());
}

// Undoes what listfiledata did to the two frames. Both steps are needed: hiding the panel alone
// would leave the main controls disabled.
void FinestraInvio::cmdselprec_Click()
{
    FrameListaFile->hide();
    FrameTutti->setEnabled(true);
}

// Shared by the "Esci" buttons of the main screen and of the file panel; the index makes no
// difference.
void FinestraInvio::cmduscita_Click(int)
{
    chiudi();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrainvio.cpp"
