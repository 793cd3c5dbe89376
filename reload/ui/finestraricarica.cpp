/*
 * Runs the window that reloads declarations from a ministerial file in three steps: choose a
 * folder and file, pick a declaration from the list, then choose where it goes. The constructor
 * builds the widgets hidden and connects them; avvia must follow, because it creates the reader
 * and shows the first screen. CARICAFILE reads the file and opens the list, a double click there
 * opens the target panel, and CARICADICHIARAZIONE checks the choice, runs the reload and returns
 * to the list. PercorsoImport and CODICIPRESENTI carry the chosen folder and the codes already
 * present from one step to the next.
 */
#include "finestraricarica.h"

#include "platform/ui/screen.h"
#include "platform/ui/filteredlineedit.h"
#include "reload/dichiarazioni.h"
#include "reload/ricarica.h"
#include "shared/keys.h"
#include "shared/numbers.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/elencocartelle.h"
#include "shared/ui/legamecampi.h"
#include "shared/ui/listachiavi.h"
#include "shared/unita.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv {

using namespace ricarica;

namespace {

// Line break for the message texts: a bare carriage return, not a newline.
const QString CR = QStringLiteral("\r");

// The lists' and headings' font: Courier New 8.25, its columns line up.
QFont fisso(bool grassetto = false)
{
    return courier(8.25, grassetto);
}

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression without a cast.
template <typename T> T *nominato(T *w, const QString &nome)
{
    w->setObjectName(nome);
    return w;
}

// Position and size are in twips, relative to padre. The parent owns the label, so the pointer
// kept by the window is never deleted by hand.
QLabel *etichettaTwips(QWidget *padre, const QString &nome, const QString &testo, int x, int y, int l, int a)
{
    auto *e = nominato(new QLabel(testo, padre), nome);
    e->setGeometry(daTwips(x, y, l, a));
    return e;
}

// Same conventions as etichettaTwips; an & in testo makes the letter after it the button's Alt
// shortcut.
QPushButton *bottoneTwips(QWidget *padre, const QString &nome, const QString &testo, int x, int y, int l, int a)
{
    auto *b = nominato(new QPushButton(testo, padre), nome);
    b->setGeometry(daTwips(x, y, l, a));
    return b;
}

} // namespace

// The order matters: collega connects to widgets that costruisci creates.
FinestraRicarica::FinestraRicarica(Contesto &c) : ContenutoProgramma(c)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(8300));
    costruisci();
    collega();
}

// Defined here, where Caricamento is a complete type, as deleting it through a smart pointer
// requires.
FinestraRicarica::~FinestraRicarica() = default;

// The two screens take the same rectangle, so a change of step means hiding one frame and showing
// the other. The target panel is a child of the second frame and disappears with it.
void FinestraRicarica::costruisci()
{
    const QString titolo = QStringLiteral(" Selezioni per importazione file dichiarazioni (da tracciato ministeriale)");
    // ---- file screen --------------------------------------------------------------
    FrameRichiesta = nominato(new QFrame(this), QStringLiteral("FrameRichiesta"));
    FrameRichiesta->setGeometry(daTwips(120, 90, 11715, 5355));
    FrameRichiesta->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Label1[0] = etichettaTwips(FrameRichiesta, QStringLiteral("Label1_0"), titolo, 120, 270, 11475, 345);
    Label1[0]->setFont(grassetto(this, 10));
    Label3 = etichettaTwips(FrameRichiesta, QStringLiteral("Label3"),
                            QStringLiteral(" Selezionare percorso archivio e nome file da importare"), 240, 810, 11265, 285);
    Label6 = etichettaTwips(FrameRichiesta, QStringLiteral("Label6"), QString(), 240, 1170, 5445, 285);
    Drive1 = nominato(new QComboBox(FrameRichiesta), QStringLiteral("Drive1"));
    Drive1->setGeometry(daTwips(240, 1440, 5445, 315));
    Dir1 = nominato(new QListWidget(FrameRichiesta), QStringLiteral("Dir1"));
    Dir1->setGeometry(daTwips(240, 1770, 5445, 2340));
    Label2 = etichettaTwips(FrameRichiesta, QStringLiteral("Label2"),
                            QStringLiteral(" Nome file da importare (nome + eventuale estensione)"), 5760, 1170, 5745, 315);
    Text1 = nominato(new FilteredLineEdit(FrameRichiesta), QStringLiteral("Text1"));
    Text1->setGeometry(daTwips(5760, 1560, 5745, 315));
    Text1->setMaxLength(40);
    // The typed name is set to upper case while names on disk may not be, which is why fileScelto
    // also compares without regard to case.
    Text1->setUpperCase(true);
    Text1->setAnyCharacter(true);   // a file name
    Text1->setFont(grassetto(this));
    Label4 = etichettaTwips(FrameRichiesta, QStringLiteral("Label4"),
                            QStringLiteral("Se il ricarico avviene da un'unita' rimovibile (chiavetta o floppy) o dalla "
                                           "cartella FLOPPY, per poter gestire l'importazione di un file ministeriale "
                                           "salvato su piu supporti con lo stesso nome, la procedura chiedera' in "
                                           "automatico, a fine lettura di ogni supporto, l'esistenza di ulteriori "
                                           "supporti da ricaricare"),
                            5760, 2010, 5745, 2085);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setStyleSheet(QStringLiteral("color: #800000"));
    Label4->setFont(grassetto(this, 10));
    cmduscita[0] = bottoneTwips(FrameRichiesta, QStringLiteral("cmduscita_0"), QStringLiteral("Esci"), 120, 4320, 2145, 735);
    CmdConferma[0] =
        bottoneTwips(FrameRichiesta, QStringLiteral("CmdConferma_0"), QStringLiteral("&Conferma"), 2310, 4320, 2025, 735);
    Label5 = etichettaTwips(FrameRichiesta, QStringLiteral("Label5"), QStringLiteral("Attendere prego.....caricamento in corso"),
                            4350, 4350, 7215, 405);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setFont(grassetto(this, 14));

    // ---- declarations screen ------------------------------------------------------------
    FrameDich = nominato(new QFrame(this), QStringLiteral("FrameDich"));
    FrameDich->setGeometry(daTwips(120, 90, 11715, 5355));
    FrameDich->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Label1[1] = etichettaTwips(FrameDich, QStringLiteral("Label1_1"), titolo, 120, 270, 11475, 345);
    Label1[1]->setFont(grassetto(this, 10));
    Label7 = etichettaTwips(FrameDich, QStringLiteral("Label7"), intestazioneLista(), 210, 810, 11205, 315);
    Label7->setFont(fisso(true));
    List1 = nominato(new ListaChiavi(FrameDich), QStringLiteral("List1"));
    List1->setGeometry(daTwips(210, 1170, 11205, 2790));
    List1->setFont(fisso());
    cmduscita[1] = bottoneTwips(FrameDich, QStringLiteral("cmduscita_1"), QStringLiteral("Esci"), 120, 4320, 2145, 735);
    CmdSelPrec[0] = bottoneTwips(FrameDich, QStringLiteral("CmdSelPrec_0"), QStringLiteral("&Selezioni precedenti"), 2280,
                                 4320, 2025, 735);
    Label11 = etichettaTwips(FrameDich, QStringLiteral("Label11"),
                             QStringLiteral("Selezionare con un doppio click del mouse la dichiarazione da importare"), 4320,
                             4320, 7275, 735);
    Label11->setWordWrap(true);
    Label11->setFont(grassetto(this, 10));

    // ---- target panel ---------------------------------------------------------------------
    FrameSelezCaric = nominato(new QFrame(FrameDich), QStringLiteral("FrameSelezCaric"));
    // The panel covers the list below it: it spans 690 to 4245 twips from the top of FrameDich,
    // the list 1170 to 3960. The row of buttons at 4320 stays in sight.
    FrameSelezCaric->setGeometry(daTwips(120, 690, 11475, 3555));
    FrameSelezCaric->setFrameStyle(QFrame::Box | QFrame::Raised);
    // Without a filled background the list would show through the gaps between the panel's
    // widgets.
    FrameSelezCaric->setAutoFillBackground(true);
    QWidget *p = FrameSelezCaric;
    Label9 = etichettaTwips(p, QStringLiteral("Label9"), QStringLiteral(" Dichiarazione selezionata in caricamento"), 120,
                            90, 11235, 285);
    Label9->setFont(fisso(true));
    Label10 = etichettaTwips(p, QStringLiteral("Label10"),
                             QStringLiteral(" Dichiarazioni presenti per il codice fiscale selezionato"), 120, 420, 7000, 285);
    List2 = nominato(new ListaChiavi(p), QStringLiteral("List2"));
    List2->setGeometry(daTwips(120, 720, 7000, 1300));
    List2->setFont(fisso());
    Label8 = etichettaTwips(p, QStringLiteral("Label8"), QStringLiteral("Codice azienda da attribuire"), 7320, 720, 2600, 315);
    Text2 = nominato(new FilteredLineEdit(p), QStringLiteral("Text2"));
    Text2->setGeometry(daTwips(10000, 720, 900, 315));
    // Three characters, the same width that List2_DblClick cuts from the start of a row.
    Text2->setMaxLength(3);
    Text2->setAlignment(Qt::AlignRight);
    filtroNumerico(Text2, 0, 0, 3, 0);
    Check1 = nominato(new QCheckBox(QStringLiteral("Accoda righi Q.ST"), p), QStringLiteral("Check1"));
    Check1->setGeometry(daTwips(7320, 1110, 3900, 285));
    Check2 = nominato(new QCheckBox(QStringLiteral("Accoda certif.lav.dip."), p), QStringLiteral("Check2"));
    Check2->setGeometry(daTwips(7320, 1410, 3900, 285));
    Check3 = nominato(new QCheckBox(QStringLiteral("Accoda certif.lav.aut."), p), QStringLiteral("Check3"));
    Check3->setGeometry(daTwips(7320, 1710, 3900, 285));
    Command1 = bottoneTwips(p, QStringLiteral("Command1"), QStringLiteral("Guida per il ricarico"), 120, 2130, 2400, 555);
    CmdConferma[1] = bottoneTwips(p, QStringLiteral("CmdConferma_1"), QStringLiteral("&Conferma"), 2580, 2130, 2025, 555);
    CmdSelPrec[1] =
        bottoneTwips(p, QStringLiteral("CmdSelPrec_1"), QStringLiteral("&Altra dichiarazione"), 4665, 2130, 2025, 555);
    Label12 = etichettaTwips(p, QStringLiteral("Label12"),
                             QStringLiteral("  Selezionare dalla lista la dichiarazione che si vuole sovrascrivere  oppure "
                                            "attribuire un nuovo codice azienda per crearne una nuova"),
                             6800, 2130, 4560, 900);
    Label12->setWordWrap(true);
    // Takes exactly the rectangle of Label12, so only one of the two may be visible: the
    // instructions while the user chooses, this label while the reload runs.
    Label14 = etichettaTwips(p, QStringLiteral("Label14"), QString(), 6800, 2130, 4560, 900);
    Label14->setWordWrap(true);
    Label14->setFont(grassetto(this));
    // A child of the window, not of a frame, and placed under both (5520 against their lower edge
    // at 5445), so the reading and the reload share it.
    Avanzamento = nominato(new QProgressBar(this), QStringLiteral("Avanzamento"));
    Avanzamento->setGeometry(daTwips(240, 5520, 11595, 300));

    // impostaposizioni
    Label5->hide();
    // No screen is visible until avvia shows the first one.
    FrameRichiesta->hide();
    FrameSelezCaric->hide();
    FrameDich->hide();
    Text1->setText(QString());
    CmdSelPrec[0]->show();
    Label11->show();
    Label9->clear();
    Label14->hide();
    Label14->clear();
    Avanzamento->hide();
}

void FinestraRicarica::collega()
{
    // The index tells the twin buttons apart. For CmdConferma, 0 reads the file and 1 loads the
    // declaration; for CmdSelPrec, 0 goes back to the file screen and 1 to the list; cmduscita
    // closes in both cases.
    for (int i = 0; i < 2; ++i) {
        collegaClic(cmduscita[size_t(i)], &FinestraRicarica::cmduscita_Click, i);
        collegaClic(CmdConferma[size_t(i)], &FinestraRicarica::CmdConferma_Click, i);
        collegaClic(CmdSelPrec[size_t(i)], &FinestraRicarica::CmdSelPrec_Click, i);
    }
    collegaClic(Command1, &FinestraRicarica::Command1_Click);
    connect(Dir1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { Dir1_DblClick(); }); });
    // This signal also fires when the code itself changes the index, so m_cambioUnita silences it
    // while the combo box is being filled or reset.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_cambioUnita)
            protetto([this] { Drive1_Change(); });
    });
    connect(List1, &QListWidget::itemClicked, this, [this] { protetto([this] { List1_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    connect(List2, &QListWidget::itemClicked, this, [this] { protetto([this] { List2_Click(); }); });
    // A double click is preceded by a single click on the row, so List2_Click has already blanked
    // the code when List2_DblClick writes it.
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
}

// ---- start-up and folders ---------------------------------------------------------------

void FinestraRicarica::avvia()
{
    // CARICAFILE uses m_caricamento without testing it, so this must come before the user can
    // confirm.
    m_caricamento = std::make_unique<Caricamento>(contesto().archivio.db());
    // Adding the first item to an empty combo box makes it current; without the flag that would
    // run Drive1_Change in the middle of the filling.
    m_cambioUnita = true;
    Drive1->clear();
    for (const Unita &u : elencoUnita())
        Drive1->addItem(u.nome, u.radice);
    m_cambioUnita = false;
    // The starting folder is the archive's, whatever unit Drive1 shows.
    impostaCartella(contesto().percorsi.PercorsoArchivi);
    FrameRichiesta->show();
    Text1->setText(QString());
    Text1->setFocus();
}

// Makes PercorsoImport end with a slash, since file names are simply appended to it: /a/b becomes
// /a/b/, while /a/b/ stays as it is. A blank path becomes /, the root folder.
void FinestraRicarica::IMPOSTADIRECTORY()
{
    if (!trimBlanks(PercorsoImport).endsWith(QLatin1Char('/')))
        PercorsoImport = trimBlanks(PercorsoImport) + QLatin1Char('/');
}

void FinestraRicarica::AGGIORNALABINFODIREC()
{
    Label6->setText(QLatin1Char(' ') + trimBlanks(PercorsoImport));
    Label6->repaint();
}

void FinestraRicarica::impostaCartella(const QString &cartella)
{
    // Paths keep their case: Linux folders are told apart by it.
    PercorsoImport = cartella;
    // The slash goes on before the folder list and the label are refreshed, because both take the
    // path from PercorsoImport.
    IMPOSTADIRECTORY();
    elencaCartelle(Dir1, PercorsoImport);
    AGGIORNALABINFODIREC();
}

void FinestraRicarica::ritornaAllArchivio()
{
    // This is called from Drive1_Change; without the flag, going back to index 0 would enter that
    // method again.
    m_cambioUnita = true;
    Drive1->setCurrentIndex(0);
    m_cambioUnita = false;
    impostaCartella(contesto().percorsi.PercorsoArchivi);
}

// Moves to the root kept as the item's data. If it is missing or unreadable the user is told and
// both the combo box and the folder go back to their starting state. With no current item the root
// is empty and takes the same way out.
void FinestraRicarica::Drive1_Change()
{
    const QString radice = Drive1->currentData().toString();
    const QFileInfo fi(radice);
    if (!fi.isDir() || !fi.isReadable() || !QDir(radice).exists()) {
        contesto().messaggi->info(QStringLiteral("Nessun supporto nel drive ") + Drive1->currentText(),
                                  contesto().didascalia());
        ritornaAllArchivio();
        return;
    }
    impostaCartella(radice);
}

void FinestraRicarica::Dir1_DblClick()
{
    const QString cartella = cartellaDellaRiga(Dir1, PercorsoImport);
    // An empty result means the row leads nowhere, and the current folder is kept.
    if (!cartella.isEmpty())
        impostaCartella(cartella);
}

// ---- reading the file ---------------------------------------------------------------------

QString FinestraRicarica::fileScelto() const
{
    // Finds the file for the typed name, or returns an empty string when there is none or the
    // choice is ambiguous. A blank name ends up empty too, because the path is then the folder
    // itself and no file matches.
    const QString nome = trimBlanks(Text1->text());
    const QString diretto = PercorsoImport + nome;
    // An exact match wins, even when other files differ from it only by case.
    if (QFileInfo(diretto).isFile())
        return diretto;
    QString trovato;
    int quanti = 0;
    // Hidden files are included, so a name that starts with a dot can also be matched.
    for (const QString &f : QDir(PercorsoImport).entryList(QDir::Files | QDir::Hidden)) {
        if (f.compare(nome, Qt::CaseInsensitive) == 0) {
            trovato = PercorsoImport + f;
            ++quanti;
        }
    }
    // With both Dati.txt and dati.txt in the folder, DATI.TXT matches two files and counts as not
    // found rather than picking one at random.
    return quanti == 1 ? trovato : QString();
}

void FinestraRicarica::mostraAvanzamento(std::int64_t fatti, std::int64_t totale)
{
    // Redraws at most once every 100 ms, so that a long run is not slowed by its own bar. The
    // first call passes because the timer is not yet valid, and the last passes because fatti has
    // reached totale, so the bar ends full.
    if (fatti < totale && m_ultimoAvanzamento.isValid() && m_ultimoAvanzamento.elapsed() < 100)
        return;
    m_ultimoAvanzamento.restart();
    // A maximum of 0 would turn the bar into Qt's endless busy indicator, so an empty total counts
    // as 1.
    Avanzamento->setMaximum(int(std::max<std::int64_t>(totale, 1)));
    Avanzamento->setValue(int(std::min(fatti, totale)));
    Avanzamento->repaint();
    logEvent(QStringLiteral("AVANZAMENTO|%1|%2").arg(fatti).arg(totale));
    // Lets the window repaint during the run but holds back clicks and keys, so nothing else can
    // be started from inside this callback.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Repaints at once because the caller goes straight back to long work, during which the normal
// event loop does not run.
void FinestraRicarica::mostraEtichetta(QLabel *l, const QString &testo)
{
    l->setText(testo);
    l->repaint();
    logEvent(QStringLiteral("ETICHETTA|") + testo);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Reads the chosen file, and on a removable unit any further disks, into the archive. It moves to
// the declarations screen only if no disk was refused and some data was loaded; otherwise the file
// screen stays for another try.
void FinestraRicarica::CARICAFILE()
{
    Messages &m = *contesto().messaggi;
    const QString titolo = contesto().didascalia();
    if (trimBlanks(Text1->text()).isEmpty()) {
        m.info(QStringLiteral("Inserire nome file da importare"), titolo);
        Text1->setText(QString());
        Text1->setFocus();
        return;
    }
    QString percorso = fileScelto();
    if (percorso.isEmpty()) {
        m.info(QStringLiteral("Il file ") + (PercorsoImport + trimBlanks(Text1->text())) + CR + CR +
                   QStringLiteral("Non esiste...inserire nome file corretto"),
               titolo);
        Text1->setText(QString());
        Text1->setFocus();
        return;
    }
    // Decided once: the folder does not change while disks are swapped, only its contents do.
    const bool rimovibile = suUnitaRimovibile(PercorsoImport);
    m_inCorso = true;
    FrameRichiesta->setEnabled(false);
    Label5->show();
    Label5->repaint();
    Avanzamento->show();
    // The reader keeps this callback after the method returns. It captures the window, which also
    // holds the reader.
    m_caricamento->avanzamento = [this](std::int64_t f, std::int64_t t) {
        avanzamentoDiProva(QStringLiteral("LETTURA"), f, t);
        mostraAvanzamento(f, t);
    };
    bool rifiutato = false;
    // Lives outside the disk loop so that each notice is shown once: with two notices after the
    // first disk and three after the second, the second round shows only the third.
    qsizetype avvisiMostrati = 0;
    try {
        // Called once for the whole set of disks; inside the loop it would start over at each one.
        m_caricamento->inizia();
        for (;;) {
            std::optional<GuastoFile> guasto;
            {
                // The inner block ends the life of this object before any message box opens.
                Clessidra c;
                guasto = m_caricamento->caricaFile(percorso);
            }
            if (guasto) {
                m.critical(messaggioGuasto(QFileInfo(percorso).fileName(), *guasto), titolo);
                // Keeps the declarations screen closed even when earlier disks were read without
                // trouble.
                rifiutato = true;
                break;
            }
            // A declaration this disk continues from one not read: said
            // before the next disk is asked for.
            for (; avvisiMostrati < m_caricamento->avvisi().size(); ++avvisiMostrati)
                m.show(m_caricamento->avvisi()[avvisiMostrati], titolo, Icon::Exclamation, Buttons::Ok);
            // On any other unit the file is complete in itself and no further disk is asked for.
            if (!rimovibile)
                break;
            if (m.show(QStringLiteral("Il file in caricamento continua su altri floppy ?"), titolo, Icon::Question,
                       Buttons::YesNo) != Answer::Yes)
                break;
            bool prossimo = false;
            // Asks until the file turns up or the user cancels. The name in Text1 is not asked
            // again, so every disk must carry the file under the same name.
            for (;;) {
                m.info(QStringLiteral("Inserire floppy successivo e premere OK"), titolo);
                // Looked up afresh because the next disk may write the name in a different case.
                percorso = fileScelto();
                if (!percorso.isEmpty()) {
                    prossimo = true;
                    break;
                }
                if (m.show(QStringLiteral("Il file ") + (PercorsoImport + trimBlanks(Text1->text())) + CR + CR +
                               QStringLiteral("Non esiste...inserire floppy corretto"),
                           titolo, Icon::Information, Buttons::OkCancel) != Answer::Ok)
                    break;
            }
            // Cancelling is not a refusal: the disks read so far are kept and the list is shown
            // from them, just as after answering No.
            if (!prossimo)
                break;
        }
    } catch (...) {
        // Puts the screen back in a usable state before passing the exception on; otherwise the
        // frame would stay disabled.
        m_inCorso = false;
        FrameRichiesta->setEnabled(true);
        Label5->hide();
        Avanzamento->hide();
        throw;
    }
    m_inCorso = false;
    FrameRichiesta->setEnabled(true);
    Label5->hide();
    Label5->repaint();
    Avanzamento->hide();
    if (!rifiutato && m_caricamento->datiCaricati()) {
        // The list is filled before the frames are swapped, so old rows are never seen.
        LISTADARICARICARE();
        FrameRichiesta->hide();
        FrameDich->show();
    }
}

// ---- declarations ---------------------------------------------------------------------------

void FinestraRicarica::LISTADARICARICARE()
{
    // A new list means no declaration has been chosen yet.
    CFDDICH.clear();
    // The namespace is needed: the bare name would find this method, which hides the free
    // function.
    List1->imposta(ricarica::LISTADARICARICARE(contesto().archivio.db()));
}

// Fills List2 with the declarations already present for the row selected in List1, and keeps their
// codes for controllaScelta. Rows and codes come from the same query result and must be replaced
// together.
void FinestraRicarica::caricalistadichesi()
{
    const DichiarazioniPresenti p = ricarica::caricalistadichesi(contesto().archivio.db(), List1->rigaSelezionata());
    List2->imposta(p.righe);
    CODICIPRESENTI = p.codici;
}

// Clears the code and the three append choices, so that those made for one declaration do not pass
// on to the next.
void FinestraRicarica::AZZERASELEZ()
{
    Text2->setText(QString());
    Check1->setChecked(false);
    Check2->setChecked(false);
    Check3->setChecked(false);
}

void FinestraRicarica::List1_Click()
{
    // List2 belongs to the row chosen earlier, so it is emptied as soon as another is clicked.
    List2->clear();
}

// Opens the target panel for the selected declaration. A row already acquired is refused with a
// message, and the panel stays shut.
void FinestraRicarica::List1_DblClick()
{
    const QString riga = List1->rigaSelezionata();
    if (eAcquisita(riga)) {
        contesto().messaggi->critical(messaggioGiaAcquisita(riga), contesto().didascalia());
        List2->clear();
        return;
    }
    caricalistadichesi();
    // Takes 47 characters from index 22, counted from 0, that is columns 22 to 68 of the row. The
    // cut depends on the fixed layout of the list rows.
    Label9->setText(QStringLiteral(" Dichiarazione in caricamento: ") + riga.mid(22, 47));
    FrameSelezCaric->show();
    FrameSelezCaric->raise();
    Text2->setFocus();
    // This button sits below the panel and would remain in reach; while the panel is open the way
    // back is the panel's own CmdSelPrec[1].
    CmdSelPrec[0]->hide();
    Label11->hide();
    AZZERASELEZ();
}

// A single click on a real row drops the code typed so far. The row that says none is present is
// no choice and leaves the code alone.
void FinestraRicarica::List2_Click()
{
    if (trimBlanks(List2->rigaSelezionata()) != kNessunaPresente)
        Text2->setText(QString());
}

// Choosing a row to overwrite copies its first three characters into the code: a row that starts
// with 012 puts 012 in Text2.
void FinestraRicarica::List2_DblClick()
{
    const QString riga = List2->rigaSelezionata();
    if (trimBlanks(riga) != kNessunaPresente)
        Text2->setText(riga.left(3));
}

// Goes back one step: to the file screen with 0, to the list with 1. CARICADICHIARAZIONE also
// calls it with 1 when it has finished.
void FinestraRicarica::CmdSelPrec_Click(int indice)
{
    if (indice == 0) {
        FrameRichiesta->show();
        FrameDich->hide();
        // Hidden by itself as well as through its parent, otherwise it would reappear over the
        // list when FrameDich is next shown.
        FrameSelezCaric->hide();
        Text1->setText(QString());
        Text1->setFocus();
    } else {
        FrameDich->show();
        FrameSelezCaric->hide();
    }
    // Undoes, for both ways back, what List1_DblClick and the reload hid or showed.
    CmdSelPrec[0]->show();
    Label11->show();
    Label14->hide();
    Label14->repaint();
    Label12->show();
    Label12->repaint();
}

// Loads the selected declaration under the chosen code. The choice is checked first and confirmed
// if needed; then the run works with the screen disabled, and its result decides between staying
// on the panel and returning to the list.
void FinestraRicarica::CARICADICHIARAZIONE()
{
    Messages &m = *contesto().messaggi;
    const QString titolo = contesto().didascalia();
    SceltaDestinazione s;
    s.codiceDigitato = Text2->text();
    s.codiciPresenti = CODICIPRESENTI;
    // With no current row the text is left empty, and controllaScelta judges that case with the
    // others.
    s.rigaList1 = List1->currentRow() >= 0 ? List1->rigaSelezionata() : QString();
    s.accodaST = Check1->isChecked();
    s.accodaDip = Check2->isChecked();
    s.accodaAut = Check3->isChecked();
    const EsitoScelta e = controllaScelta(contesto().archivio.db(), s);
    // A refused choice leaves the panel open with the cursor on the code, which is blanked only
    // when the check asks for it.
    if (e.stato == EsitoScelta::Rifiutata) {
        m.info(e.messaggio, titolo);
        if (e.svuotaCodice)
            Text2->setText(QString());
        Text2->setFocus();
        return;
    }
    if (e.stato == EsitoScelta::DaConfermare &&
        m.show(e.messaggio, titolo, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    // Set only after the check and the user's consent, so an abandoned choice does not touch them.
    CODAZIDICH = e.codazi;
    CFDDICH = e.cfd;

    // RICARICAMOD770
    const int RIGASALVATA = List1->currentRow();
    const QString riga = List1->rigaSelezionata();
    OpzioniRicarica o;
    o.cfd = CFDDICH;
    o.codazi = CODAZIDICH;
    o.descrizione = descrizioneRiga(riga);
    o.accodaST = s.accodaST;
    o.accodaDip = s.accodaDip;
    o.accodaAut = s.accodaAut;
    // Tells the run what the user agreed to, an overwrite or a new declaration.
    o.confermata = e.stato == EsitoScelta::DaConfermare ? Confermata::Sovrascrittura : Confermata::Nuova;
    RicaricaDichiarazione run(contesto().archivio.db(), o);
    run.etichetta = [this](const QString &t) { mostraEtichetta(Label14, t); };
    run.avanzamento = [this](int f, int t) {
        avanzamentoDiProva(QStringLiteral("RICARICA"), f, t);
        mostraAvanzamento(f, t);
    };
    m_inCorso = true;
    FrameDich->setEnabled(false);
    Label12->hide();
    Label12->repaint();
    Label14->show();
    mostraEtichetta(Label14, QStringLiteral("Attendere prego.....acquisizione in corso"));
    Avanzamento->setValue(0);
    Avanzamento->show();
    EsitoRicarica esito;
    // The two expected failures are stored rather than handled in the catch blocks, so the screen
    // is restored in one place before any message is shown.
    std::optional<ErroreRicarica> errore;
    std::optional<SceltaSuperata> superata;
    try {
        Clessidra c;
        esito = run.esegui();
    } catch (const ErroreRicarica &err) {
        errore = err;
    } catch (const SceltaSuperata &err) {
        superata = err;
    }
    m_inCorso = false;
    FrameDich->setEnabled(true);
    Avanzamento->hide();
    Label14->hide();
    Label14->repaint();
    Label12->show();
    Label12->repaint();
    if (superata) {
        // Nothing stored: the panel shows the archive as it is now, for
        // the user to choose again.
        m.info(superata->messaggio + CR + CR + QStringLiteral("Dichiarazione non acquisita: l'archivio non e' stato modificato"),
               titolo);
        // Refreshes the rows and CODICIPRESENTI together, so the next check starts from the
        // current codes.
        caricalistadichesi();
        if (superata->svuotaCodice)
            Text2->setText(QString());
        Text2->setFocus();
        return;
    }
    if (errore) {
        // The declaration stays "da acquisire"; nothing of it was stored.
        m.critical(messaggioErrore(*errore, o.descrizione), titoloErrore(*errore));
        return;
    }
    // Notices are shown whether or not the declaration was acquired.
    for (const QString &a : esito.avvisi)
        m.info(a, titolo);
    QString RIGAACQUISITA;
    if (esito.acquisita) {
        // Drops the first 22 characters, the same starting column as the panel's heading.
        RIGAACQUISITA = riga.mid(22);
        QStringList righe = List1->righe();
        // Swaps the old row for its acquired form. Sorting may move it, so it is found again by
        // its text and not by RIGASALVATA.
        righe.removeAt(RIGASALVATA);
        righe << rigaAcquisita(riga);
        righe.sort();
        List1->imposta(righe);
        List1->seleziona(int(righe.indexOf(rigaAcquisita(riga))));
    }
    List2->clear();
    // Returns to the list before the closing message, so the user sees the updated row behind it.
    // If nothing was acquired the list is unchanged and no closing message appears.
    CmdSelPrec_Click(1);
    if (esito.acquisita)
        m.info(messaggioAcquisita(RIGAACQUISITA, esito), titolo);
}

// ---- buttons --------------------------------------------------------------------------------

void FinestraRicarica::CmdConferma_Click(int indice)
{
    if (indice == 0)
        CARICAFILE();
    else
        CARICADICHIARAZIONE();
}

// The index is ignored: both exit buttons close the program's window.
void FinestraRicarica::cmduscita_Click(int)
{
    chiudi();
}

// The guide describes what the panel does with Text2, List2 and the three check boxes, so it must
// change together with them.
void FinestraRicarica::Command1_Click()
{
    // No amount is converted, so the guide says nothing of Lire.
    contesto().messaggi->info(
        QStringLiteral("Note per il ricarico") + CR + CR +
            QStringLiteral("1 - Selezionare dalla lista la dichiarazione che si vuole sovrascrivere  oppure attribuire un "
                           "nuovo codice azienda per crearne una nuova") +
            CR +
            QStringLiteral("2 - Se si vuole accodare ai dati ST LAVDIP e LAVAUT gia' presenti quelli in ricarico, "
                           "abilitare il check corrispondente. In caso contrario la procedura sostituira' gli eventuali "
                           "dati esistenti con i dati in ricarico") +
            CR + QStringLiteral("N.B. Il quadro SX, se presente, viene sempre sostituito"),
        contesto().didascalia());
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestraricarica.cpp"
