/*
 * Runs the window that lists the payees, inserts, recodes and deletes them, and edits one record
 * on a detail page. The window holds widgets and flags, while reading, checking and storing go
 * through the GestioneParcelle object made by avvia(), which must therefore run before the
 * handlers that use it. A double click or a confirmed insertion swaps the selection frame for the
 * page, its heading and the button bar; RITORNASELEZDIC() swaps them back. CFPCORR carries the
 * current fiscal code from one handler to the next, and stato.variato decides whether leaving the
 * page first asks to save.
 */
#include "finestraparcelle.h"

#include "platform/ui/screen.h"
#include "shared/numbers.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"

#include <QEvent>
#include <QLabel>
#include <QScopeGuard>

namespace kv {

namespace {

// Positions of the boxes in the insertion frame. They must follow the order in which
// costruisciSelezione() describes the boxes, because casella() is asked by position.
enum { InsCf, InsCognome, InsNome };

} // namespace

// The order matters: nominaControlli() and collega() dereference widgets made by the three
// builders and framecodif, and IMPOSTAFRAME() places and hides them at the end. No data is read
// here; that waits for avvia().
FinestraParcelle::FinestraParcelle(Contesto &c) : ContenutoProgramma(c), m_campi(catalogoParcelle(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7800));
    costruisciSelezione();
    costruisciPagina();
    costruisciBottoni();
    framecodif = new Framecodif(this);
    collega();
    nominaControlli();
    IMPOSTAFRAME();
}

void FinestraParcelle::nominaControlli()
{
    // The form's control names, for the unattended runs of whole processes.
    const std::pair<QObject *, const char *> nomi[] = {
        {FrmSelezione, "FrmSelezione"}, {Option1[0], "Option1_0"}, {Option1[1], "Option1_1"},
        {cmduscita[0], "cmduscita_0"}, {cmduscita[1], "cmduscita_1"}, {Cmdcancella, "Cmdcancella"},
        {CmdCambia, "CmdCambia"}, {Label2_8, "Label2_8"}, {Frmtestata, "Frmtestata"}, {LabCOGNODEN, "LabCOGNODEN"},
        {LabCF, "LabCF"}, {Frmmoduli, "Frmmoduli_0"}, {Frmbottoni, "Frmbottoni"}, {cmdparcprec, "cmdparcprec"},
        {cmdparcsuc, "cmdparcsuc"}, {cmdselprec, "cmdselprec"}, {cmdmemorizza, "cmdmemorizza"},
        {framecodif, "Framecodif"}, {framecodif->ListTabmin, "ListTabmin"}, {FrmInserimento, "FrmInserimento"}};
    // List1, LabEstero, Text1_0 and the list buttons are absent because they are named where they
    // are created. A run finds its controls by these strings, so renaming one breaks the scripts
    // that use it.
    for (const auto &[o, n] : nomi)
        o->setObjectName(QString::fromLatin1(n));
}

FinestraParcelle::~FinestraParcelle() = default;

// ---- construction ------------------------------------------------------------------

void FinestraParcelle::costruisciSelezione()
{
    FrmSelezione = new QFrame(this);
    FrmSelezione->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(FrmSelezione, QStringLiteral(" Selezione percettori lavoro autonomo / Provvigioni / Redditi diversi"),
                        10, 6, 600);
    t->setFont(grassetto(t, 10));
    // The same fixed-width font as the list below, so that the heading stays aligned with the
    // columns of code and name.
    etichetta(FrmSelezione, QStringLiteral(" Codice fiscale - Cognome/nome o Denominazione"), 12, 56, 440)->setFont(carattereFisso());
    List1 = new ListaChiavi(FrmSelezione);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattereFisso());
    Label2_8 = etichetta(FrmSelezione, QStringLiteral("Percettori esaminati N.0"), 12, 120, 440);
    Label2_8->setFont(grassetto(Label2_8));
    etichetta(FrmSelezione, QStringLiteral("Tipo ordinamento per"), 12, 340, 130);
    Option1[0] = new QRadioButton(QStringLiteral("codice fiscale"), FrmSelezione);
    Option1[0]->setGeometry(150, 340, 110, 20);
    Option1[1] = new QRadioButton(QStringLiteral("cognome nome / denominazione"), FrmSelezione);
    Option1[1]->setGeometry(270, 340, 200, 20);

    // The same rectangle that IMPOSTAFRAME() gives to FrameCambiaCf, so the change frame covers
    // these notes exactly while it is open.
    noteElencoPercettori(FrmSelezione,
                         QRect(twipsToPixels(6960), twipsToPixels(720), twipsToPixels(4635), twipsToPixels(3495)));
    Cmdcancella = new QPushButton(QStringLiteral("Cancella Percettore"), FrmSelezione);
    Cmdcancella->setGeometry(470, 300, 150, 28);
    CmdCambia = new QPushButton(QStringLiteral("&Cambia C.F."), FrmSelezione);
    CmdCambia->setGeometry(630, 300, 140, 28);
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), FrmSelezione);
    // Index 1 is the exit of the list, index 0 that of the detail page; cmduscita_Click() asks
    // about unsaved changes only for 0.
    cmduscita[1]->setGeometry(630, 340, 140, 28);

    FrmInserimento = new FrameInserimento(FrmSelezione,
                                          {QStringLiteral("Inserimento nuova anagrafica "),
                                           {{QStringLiteral("TEXTCF"), QStringLiteral("Codice Fiscale"), 16, true},
                                            {QStringLiteral("TextCOGNO"), QStringLiteral("Cognome o Denom."), 30, true},
                                            {QStringLiteral("TextNOME"), QStringLiteral("Nome"), 20, true}},
                                           QStringLiteral("Conferma inserimento"),
                                           QStringLiteral("Annulla")});
    // How a foreign payee gets in, said where the code is typed.
    auto *estero = new QLabel(kParcellaEstera, FrmInserimento);
    estero->setObjectName(QStringLiteral("LabEstero"));
    estero->setWordWrap(true);
    estero->setGeometry(12, 180, 320, 48);
    // Shortcuts to boxes that belong to the insertion frame; they are valid as long as the frame
    // is.
    TEXTCF = FrmInserimento->casella(InsCf);
    TextCOGNO = FrmInserimento->casella(InsCognome);
    TextNOME = FrmInserimento->casella(InsNome);
    FrameCambiaCf = new FrameCambioCodice(
        FrmSelezione, {false, QStringLiteral("Il programma attribuisce il nuovo codice fiscale al percettore e ai "
                                             "relativi quadri compilati")});

    Frmtestata = new QFrame(this);
    Frmtestata->setFrameStyle(QFrame::Box | QFrame::Sunken);
    etichetta(Frmtestata, QStringLiteral("Percettore"), 8, 10, 70);
    LabCOGNODEN = etichetta(Frmtestata, QString(), 80, 10, 420);
    LabCOGNODEN->setFont(carattereFisso());
    etichetta(Frmtestata, QStringLiteral("C.F."), 520, 10, 30);
    LabCF = etichetta(Frmtestata, QString(), 550, 10, 200);
    LabCF->setFont(carattereFisso());
}

void FinestraParcelle::costruisciPagina()
{
    Frmmoduli = new QFrame(this);
    Frmmoduli->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *h = etichetta(Frmmoduli, QStringLiteral("DATI RELATIVI AL PERCIPIENTE DELLE SOMME"), 10, 6, 400);
    h->setFont(grassetto(h));
    const int xBox = 250;
    // Builds one line of the page: label, box and, when bottone is not -1, the button that opens
    // the code list of that index. n is the field number in catalogoParcelle(), except that 0 is
    // the fiscal code, with its own label and width.
    auto riga = [&](int n, int y, int bottone = -1) {
        const QString etich = n == 0 ? QStringLiteral("Codice Fiscale") : catalogoParcelle()[n].etichetta;
        etichetta(Frmmoduli, etich, 10, y, 235);
        auto *b = new FilteredLineEdit(Frmmoduli);
        b->setFont(carattereFisso());
        const int larghezza = n == 0 ? 16 : catalogoParcelle()[n].larghezza;
        // Room for the longest content in the widest letter, plus ten pixels of margin. With
        // letters 8 pixels wide the sixteen of the fiscal code give 138; a box for one letter
        // would give 18 and is raised to 24.
        const int w = b->fontMetrics().horizontalAdvance(QString(larghezza, QLatin1Char('M'))) + 10;
        b->setGeometry(xBox, y, qMax(24, w), kAltezzaRiga);
        // The fiscal code is shown but never typed here, and it is not bound to m_campi. Code that
        // clears or fills the page must therefore set Text1_0 separately.
        if (n == 0) {
            Text1_0 = b;
            b->setObjectName(QStringLiteral("Text1_0"));
            b->setEnabled(false);
            grigioDaDisabilitata(b);
        } else {
            m_campi.lega(n, b);
            if (n == aparc::Regione || n == aparc::Stato)
                b->setAlignment(Qt::AlignRight);
        }
        if (bottone >= 0) {
            auto *p = new QPushButton(QStringLiteral("..."), Frmmoduli);
            p->setObjectName(QStringLiteral("CMDAPRILIST_%1").arg(bottone));
            p->setGeometry(xBox + qMax(24, w) + 2, y, 22, kAltezzaRiga);
            // Pressing the button leaves the focus in the box being edited, and the Tab key goes
            // from box to box.
            p->setFocusPolicy(Qt::NoFocus);
            // collega() connects all four entries, so each index from 0 to 3 must be given to one
            // line of the page.
            CMDAPRILIST[size_t(bottone)] = p;
        }
    };
    // Each call advances y before using it: the fiscal code is at 28 and ten steps of 22 bring the
    // address to 248. The foreign block then has its heading at 272 and its boxes at 292, 314, 336
    // and 358.
    int y = 28;
    riga(0, y);
    riga(aparc::Cognome, y += 22);
    riga(aparc::Nome, y += 22);
    riga(aparc::Sesso, y += 22);
    riga(aparc::DataNascita, y += 22);
    riga(aparc::ComuneNascita, y += 22);
    riga(aparc::ProvNascita, y += 22, 0);
    riga(aparc::Comune, y += 22);
    riga(aparc::Provincia, y += 22, 1);
    riga(aparc::Regione, y += 22, 2);
    riga(aparc::Indirizzo, y += 22);
    // The foreign block ends clear of the page's bottom, which the button
    // bar covers.
    y += 24;
    auto *linea = new QFrame(Frmmoduli);
    linea->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    linea->setGeometry(10, y - 3, 760, 2);
    auto *e = etichetta(Frmmoduli, QStringLiteral("RISERVATO AI PERCIPIENTI ESTERI"), 10, y, 400);
    e->setFont(grassetto(e));
    riga(aparc::CodiceEstero, y += 20);
    riga(aparc::LocalitaEstera, y += 22);
    riga(aparc::IndirizzoEstero, y += 22);
    riga(aparc::Stato, y += 22, 3);
    auto *nb = etichetta(Frmmoduli,
                         QStringLiteral("N.B. Se inserito campo 'Nome' vengono richiesti obbligatoriamente 'data di "
                                        "nascita','comune(o stato estero) di nascita,'provincia di nascita ,'sesso'"),
                         550, 120, 220);
    // Beside the boxes of the names and birth it explains: under them the
    // page has no room left in the suite's fonts.
    nb->setWordWrap(true);
    // The height comes from the text wrapped at 220 pixels in the font in use, so a larger font
    // lengthens the note instead of cutting it.
    nb->setFixedHeight(nb->heightForWidth(nb->width()));
}

void FinestraParcelle::costruisciBottoni()
{
    BarraBottoni barra(this, QRect(10, 14, 145, 30), 152);
    Frmbottoni = barra.frame();
    cmdparcprec = barra.aggiungi(QStringLiteral("Anagrafica precedente"));
    cmdparcsuc = barra.aggiungi(QStringLiteral("Anagrafica successiva"));
    cmdselprec = barra.aggiungi(QStringLiteral("Altra anagrafica"));
    cmduscita[0] = barra.aggiungi(QStringLiteral("Uscita"));
    cmdmemorizza = barra.aggiungi(QStringLiteral("Memorizza"));
}

void FinestraParcelle::collega()
{
    using W = FinestraParcelle;
    // clicked, unlike toggled, is not emitted by setChecked(), so choosing the initial order in
    // avvia() does not start a read.
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { protetto([this, i] { Option1_Click(i); }); });
    connect(List1, &QListWidget::itemClicked, this, [this] { protetto([this] { List1_Click(); }); });
    // A line reached with the arrow keys is chosen as a clicked one.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        // LISTAPERCETTORI() fills the list while it is hidden, and a hidden widget has no focus,
        // so rows changed by the refill are not taken for a choice. A mouse click may run the
        // handler twice, which does no harm: it only hides a frame and sets two buttons again.
        if (List1->hasFocus())
            protetto([this] { List1_Click(); });
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    collegaClic<W>(FrmInserimento->CmdInserimento[0], &W::CmdInserimento_Click, 0);
    collegaClic<W>(FrmInserimento->CmdInserimento[1], &W::CmdInserimento_Click, 1);
    collegaClic<W>(CmdCambia, &W::CmdCambia_Click);
    collegaClic<W>(FrameCambiaCf->CmdConfermaCF, &W::CmdConfermaCF_Click);
    collegaClic<W>(FrameCambiaCf->CmdAnnullaCF, &W::CmdAnnullaCF_Click);
    collegaClic<W>(Cmdcancella, &W::Cmdcancella_Click);
    collegaClic<W>(cmdparcprec, &W::cmdparcprec_Click);
    collegaClic<W>(cmdparcsuc, &W::cmdparcsuc_Click);
    collegaClic<W>(cmdselprec, &W::cmdselprec_Click);
    for (int i = 0; i < 2; ++i)
        collegaClic<W>(cmduscita[size_t(i)], &W::cmduscita_Click, i);
    collegaClic<W>(cmdmemorizza, &W::cmdmemorizza_Click);
    for (int i = 0; i < 4; ++i)
        collegaClic<W>(CMDAPRILIST[size_t(i)], &W::CMDAPRILIST_Click, i);
    // Made last because it keeps working on the bound fields, stato and framecodif, which must
    // exist by now. The caption is passed as a function, so it is asked for when needed, and the
    // other function tells which box the code list k fills.
    m_pagina = new PaginaRegistro(
        m_campi, stato, framecodif, *contesto().messaggi, [this] { return contesto().didascalia(); }, aparc::DataNascita,
        QStringLiteral("Data errata"), [](int k) { return GestioneParcelle::listaCodici(k).casella; }, this);
    m_pagina->osserva(Frmmoduli, {cmdparcprec, cmdparcsuc, cmdselprec, cmduscita[0], cmdmemorizza});
}

// ---- start and end -------------------------------------------------------------------

void FinestraParcelle::avvia()
{
    Contesto &c = contesto();
    finestraFissa(c.finestra);
    m_gestione = std::make_unique<GestioneParcelle>(c.archivio, *c.messaggi, c.didascalia());
    m_gestione->APRITAB();
    // While this is 0 Option1_Click() does nothing; it becomes 1 only after the first list has
    // been read. The tables must be opened by APRITAB() before that read.
    SWORDPERC = 0;
    Option1[0]->setChecked(true);
    LISTAPERCETTORI();
    SWORDPERC = 1;
    stato = StatoModulo{};
}

void FinestraParcelle::CHIUDITAB()
{
    // Without a previous avvia() there is no manager and nothing to close.
    if (m_gestione)
        m_gestione->CHIUDITAB();
}

bool FinestraParcelle::chiusuraConsentita()
{
    // isHidden() tells whether the page itself was hidden, whatever the state of the window around
    // it; !isVisible() would also be true for an open page in a window not on screen, and its
    // changes would go unasked.
    if (!m_gestione || Frmmoduli->isHidden())
        return true;
    return protettoVero([this] { return lascia(); });
}

void FinestraParcelle::IMPOSTAFRAME()
{
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 5865));
    Frmtestata->setGeometry(daTwips(120, 210, 11745, 615));
    Frmmoduli->setGeometry(daTwips(120, 900, 11745, 5800));
    Frmbottoni->setGeometry(daTwips(120, 6650, 11745, 915));
    // Wide enough for a surname or company name of thirty characters: the
    // frame reaches further left over the list.
    FrmInserimento->setGeometry(daTwips(6420, 720, 5175, 3495));
    // Both frames end at 11595 twips, but the insertion frame starts at 6420 instead of 6960. The
    // list reaches 6855, so the insertion frame overlaps it by 435 twips.
    FrameCambiaCf->setGeometry(daTwips(6960, 720, 4635, 3495));
    List1->setGeometry(daTwips(180, 1110, 6675, 3840));
    // The count stands in the place of the list, which is hidden while it refills.
    Label2_8->move(List1->x(), List1->y() + 20);
    FrmSelezione->show();
    for (QWidget *w : std::initializer_list<QWidget *>{Frmtestata, Frmmoduli, Frmbottoni, FrmInserimento, FrameCambiaCf,
                                                        Label2_8})
        w->hide();
    Cmdcancella->setEnabled(false);
}

// ---- the list ------------------------------------------------------------------------

void FinestraParcelle::LISTAPERCETTORI()
{
    Clessidra clessidra;
    // A refill drops the chosen line, so the two buttons that act on it stay off until
    // List1_Click() sees a new choice.
    Cmdcancella->setEnabled(false);
    CmdCambia->setEnabled(false);
    List1->hide();
    Label2_8->show();
    // Setting and painting the count for every payee would cost more
    // than reading the payees: it is painted at most every 100 ms.
    auto avanza = [this](int n) {
        m_etichette.scrivi(Label2_8, QStringLiteral("Percettori esaminati N.") + QString::number(n));
        m_etichette.ridipingi();
    };
    QStringList righe;
    try {
        // The guard below lives only inside this try block. It runs before the label is hidden,
        // both on a normal end and on an exception, so the final count is painted while still
        // visible.
        m_etichette.avvia();
        // The last count is painted however the read ends.
        const auto fine = qScopeGuard([this] { m_etichette.concludiRidipingendo(); });
        righe = gestione().LISTAPERCETTORI(Option1[0]->isChecked() ? OrdinePercettori::CodiceFiscale
                                                                   : OrdinePercettori::Nominativo,
                                           avanza);
    } catch (...) {
        // Put the list back before passing the exception on, or the selection frame would be left
        // with the count in place of its list.
        Label2_8->hide();
        List1->show();
        throw;
    }
    List1->imposta(righe);
    Label2_8->hide();
    List1->show();
}

// The index is not needed: LISTAPERCETTORI() looks at Option1[0] itself to choose between code and
// name order.
void FinestraParcelle::Option1_Click(int)
{
    if (SWORDPERC == 1)
        LISTAPERCETTORI();
}

void FinestraParcelle::List1_Click()
{
    FrmInserimento->hide();
    // The insertion line is recognised by its text, not by its row; it is no payee, so it can be
    // neither deleted nor recoded.
    const bool riga = List1->rigaSelezionata() != GestioneParcelle::kRigaInserimento;
    Cmdcancella->setEnabled(riga);
    CmdCambia->setEnabled(riga);
}

void FinestraParcelle::List1_DblClick()
{
    FrmInserimento->hide();
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    if (riga == GestioneParcelle::kRigaInserimento) {
        FrmInserimento->apri();
        // Empties the detail page, not the insertion boxes, so that the new payee does not start
        // with the data of the one seen before.
        PULISCICAMPI();
        return;
    }
    // A successful search makes the payee the current record of the manager, and the heading and
    // CARICADATI() below read that record. When it is not found the list simply stays.
    if (!gestione().cerca(GestioneParcelle::codiceDaRiga(riga)))
        return;
    IMPOSTATESTATA();
    PULISCICAMPI();
    CARICADATI();
    mostraPagina();
}

void FinestraParcelle::mostraPagina()
{
    FrmSelezione->hide();
    Frmmoduli->show();
    Frmbottoni->show();
    Frmtestata->show();
}

void FinestraParcelle::IMPOSTATESTATA()
{
    // Takes the code from the manager's current record, so a search, a move or a save must have
    // set that record first.
    CFPCORR = gestione().cfpCorrente();
    LabCF->setText(QLatin1Char(' ') + CFPCORR);
    LabCOGNODEN->setText(gestione().testataCorrente());
}

void FinestraParcelle::RITORNASELEZDIC()
{
    framecodif->chiudi();
    // Read again so that new names and codes appear. It comes before the frames are swapped: if
    // the read throws, the page is still on screen.
    LISTAPERCETTORI();
    for (QWidget *w : std::initializer_list<QWidget *>{Frmmoduli, Frmbottoni, Frmtestata, FrmInserimento})
        w->hide();
    FrmSelezione->show();
}

// ---- insertion -------------------------------------------------------------------------

void FinestraParcelle::CmdInserimento_Click(int indice)
{
    if (indice == 1) {
        FrmInserimento->hide();
        return;
    }
    const auto e = gestione().confermaInserimento({TEXTCF->text(), TextCOGNO->text(), TextNOME->text()},
                                                  [this] { segnaCasella(TEXTCF, true); });
    if (!e.confermato) {
        // The check names the box at fault: Cognome marks TextCOGNO, any other value but Nessuna
        // marks TEXTCF. With Nessuna no box is marked and the focus does not move.
        FilteredLineEdit *b = e.segna == CasellaInserimentoParcella::Cognome ? TextCOGNO : TEXTCF;
        if (e.segna != CasellaInserimentoParcella::Nessuna) {
            segnaCasella(b, true);
            b->setFocus();
        }
        return;
    }
    // Nothing is stored at this point: the page opens with the code and names just confirmed, and
    // the record is written only by MEMORIZZADATI().
    LabCOGNODEN->setText(e.testata);
    m_campi.scrivi(e.nomi);
    LabCF->setText(TEXTCF->text());
    Text1_0->setText(TEXTCF->text());
    CFPCORR = TEXTCF->text();
    // Kept in the form given by fiscalKey(), because CFPCORR holds the text as typed here but the
    // stored form, padded to sixteen characters, once a record has been read.
    m_chiaveNuova = fiscalKey(CFPCORR);
    SWNUOVO = 1;
    cmdparcprec->setEnabled(false);
    cmdparcsuc->setEnabled(false);
    FrmInserimento->hide();
    mostraPagina();
}

// ---- change of fiscal code ----------------------------------------------------------------

void FinestraParcelle::CmdCambia_Click()
{
    const QString riga = List1->rigaSelezionata();
    // On the insertion line the request is dropped silently; only a missing choice gets the
    // message below.
    if (riga == GestioneParcelle::kRigaInserimento)
        return;
    if (trimBlanks(riga).isEmpty()) {
        contesto().messaggi->info(QStringLiteral("Nessuna anagrafica sostituto selezionata per il cambio codice fiscale"),
                                  contesto().didascalia());
        return;
    }
    // Kept for the final message, which names the payee as it was before the change.
    m_rigaCambio = riga;
    CFPCORR = GestioneParcelle::codiceDaRiga(riga);
    // The code takes sixteen characters and a blank follows, so the name starts at 17:
    // "BNCLGU60B02F205D ZETA" gives "ZETA".
    FrameCambiaCf->percettore->setText(QStringLiteral(" Percettore:") + trimBlanks(riga.mid(17)));
    FrmInserimento->hide();
    // The widgets passed are out of use while the frame is open, so the choice that CFPCORR and
    // m_rigaCambio refer to cannot change underneath it.
    FrameCambiaCf->apri(CFPCORR, {Cmdcancella, CmdCambia, List1, Option1[0], Option1[1]});
}

void FinestraParcelle::CmdAnnullaCF_Click()
{
    FrameCambiaCf->chiudi();
}

void FinestraParcelle::CmdConfermaCF_Click()
{
    FilteredLineEdit *t2 = FrameCambiaCf->Text2;
    const QString nuovo = t2->text();
    const auto esito = gestione().controllaNuovoCodice(nuovo, [t2] { segnaCasella(t2, true); }, CFPCORR);
    // A code that does not pass leaves the frame open with the focus on the box, ready for another
    // try. The check can also mark the box itself through the function it receives.
    if (esito != EsitoNuovoCodiceParcella::Valido) {
        if (esito == EsitoNuovoCodiceParcella::Rifiutato)
            segnaCasella(t2, true);
        t2->setFocus();
        return;
    }
    if (!gestione().confermaCambio()) {
        stato.variato = 0;
        CmdAnnullaCF_Click();
        return;
    }
    const bool fatto = FrameCambiaCf->esegui([&] { return gestione().CAMBIACF(CFPCORR, nuovo); });
    if (fatto)
        contesto().messaggi->info(GestioneParcelle::messaggioCambioEseguito(m_rigaCambio, nuovo), contesto().didascalia());
    // Done whether or not the change succeeded, so the list shows what the archive holds now; only
    // the message depends on the outcome.
    LISTAPERCETTORI();
    CmdAnnullaCF_Click();
}

// ---- deletion ----------------------------------------------------------------------------------

void FinestraParcelle::Cmdcancella_Click()
{
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty()) {
        contesto().messaggi->info(QStringLiteral("Nessun percettore selezionato per la cancellazione"),
                                  contesto().didascalia());
        return;
    }
    CFPCORR = GestioneParcelle::codiceDaRiga(riga);
    if (!gestione().confermaCancellazione(CFPCORR)) {
        stato.variato = 0;
        return;
    }
    // The inner block ends the life of the hourglass before the closing message, which waits for
    // the user. The list is read again only if the deletion succeeded.
    bool fatto = false;
    {
        Clessidra clessidra;
        fatto = gestione().CANCELLAPERCETTORE(CFPCORR);
        if (fatto)
            LISTAPERCETTORI();
    }
    if (fatto)
        contesto().messaggi->info(QStringLiteral("Cancellazione effettuata"), contesto().didascalia());
}

// ---- the detail page --------------------------------------------------------------------------

void FinestraParcelle::PULISCICAMPI()
{
    m_campi.pulisci();
    Text1_0->setText(QString());
    framecodif->chiudi();
    // Cleared after the boxes are written, so that emptying them does not count as a change made
    // by the user.
    stato.variato = 0;
}

void FinestraParcelle::CARICADATI()
{
    m_campi.pulisci();
    // Reads the manager's current record, not the one named by CFPCORR; callers position the
    // manager first.
    const TestiCampi t = gestione().CARICADATI();
    m_campi.scrivi(t);
    Text1_0->setText(t.at(aparc::CodiceFiscale));
    stato.variato = 0;
}

void FinestraParcelle::MEMORIZZADATI()
{
    framecodif->chiudi();
    m_campi.neutro();
    // SWNUOVO alone is not enough: after an insertion left without saving it is still 1 when
    // another payee is opened from the list. Comparing the codes makes that payee an update and
    // not an insertion.
    const bool nuovo = SWNUOVO == 1 && fiscalKey(CFPCORR) == m_chiaveNuova;
    const auto e = gestione().memorizza(CFPCORR, m_campi.leggi(), nuovo, [this](int n) { m_pagina->segna(n); });
    // The check empties the birth boxes of a payee without a first name.
    TestiCampi riscritte;
    for (int n : {aparc::Sesso, aparc::DataNascita, aparc::ComuneNascita, aparc::ProvNascita})
        riscritte[n] = e.testi.at(n);
    // Only these four boxes are rewritten, so after a refusal the others keep what the user typed.
    m_campi.scrivi(riscritte);
    // Tells sposta() that the record has vanished and the window has gone back to the list, where
    // there is nothing to move from.
    m_sparito = e.sparito;
    if (e.sparito) {
        lasciaRigaSparita(stato, SWNUOVO, [this] { RITORNASELEZDIC(); });
        return;
    }
    if (!e.memorizzato) {
        // stato.variato is left as it was, so the page still counts as changed and leaving it asks
        // again.
        stato.errore = 1;
        return;
    }
    stato.errore = 0;
    stato.variato = 0;
    if (SWNUOVO == 1) {
        SWNUOVO = 0;
        cmdparcprec->setEnabled(true);
        cmdparcsuc->setEnabled(true);
    }
    // Shows the record as stored and not as typed: a region entered as 5 comes back as 05.
    if (e.ritrovato) {
        IMPOSTATESTATA();
        CARICADATI();
    }
    CFPCORR = e.cfp;
}

Answer FinestraParcelle::MESSAGGIOVARIAZ()
{
    return m_pagina->MESSAGGIOVARIAZ([this] { MEMORIZZADATI(); });
}

// True when the page may be left. No gives true, Cancel gives false, and Yes runs MEMORIZZADATI()
// and gives false if the save is refused, as with a state code of 999.
bool FinestraParcelle::lascia()
{
    return m_pagina->lascia([this] { MEMORIZZADATI(); });
}

void FinestraParcelle::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

void FinestraParcelle::CMDAPRILIST_Click(int indice)
{
    // A second press on the same button closes its list; with another list open the new one is
    // opened instead.
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    const ListaCodiciParcella &l = GestioneParcelle::listaCodici(indice);
    m_pagina->apriLista(indice, l.didascalia, gestione().righeListaCodici(indice), l.rettangolo, l.posizione);
}

// ---- the button bar --------------------------------------------------------------------------

void FinestraParcelle::sposta(VersoParcella verso)
{
    // Reset first because lascia() may save and set it. A vanished record stops the move even if
    // lascia() agrees, since the list is already on screen.
    m_sparito = false;
    if (!lascia() || m_sparito)
        return;
    // Moves in fiscal code order from CFPCORR, whatever order the list shows. At either end
    // nothing is found and the page stays as it is.
    const SpostamentoParcella s = gestione().sposta(verso, CFPCORR);
    if (!s.trovato)
        return;
    // The manager now stands on the neighbour, so the heading and the data are read from there.
    // CFPCORR is updated here too, ready for the next move.
    IMPOSTATESTATA();
    PULISCICAMPI();
    CARICADATI();
}

void FinestraParcelle::cmdparcprec_Click()
{
    sposta(VersoParcella::Precedente);
}

void FinestraParcelle::cmdparcsuc_Click()
{
    sposta(VersoParcella::Successivo);
}

void FinestraParcelle::cmdselprec_Click()
{
    framecodif->chiudi();
    // A refusal leaves the page as it was, except that an open code list has already been closed.
    if (!lascia())
        return;
    RITORNASELEZDIC();
}

void FinestraParcelle::cmduscita_Click(int indice)
{
    if (indice == 0 && !lascia())
        return;
    // The question has been answered by now. With the page still shown, chiusuraConsentita() would
    // call lascia() again, and a change given up with No could be asked about twice.
    stato.variato = 0;
    chiudi();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestraparcelle.cpp"
