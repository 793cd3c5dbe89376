/*
 * Builds and drives a print window made of three frames: the choice of mode, the printing of whole
 * returns and the printing of picked certifications of one return. The constructor creates and
 * connects the controls; avvia then supplies the caption, staging, run object, lists and printer
 * that the handlers rely on, so it has to come before any click. Handlers write the user's choices
 * into m_stato, which staging and run objects are also given. A print goes from cmdstampa_Click
 * through esegui to the run object, which reports back through the callbacks of its vista, and the
 * outcome decides which choices are reset.
 */
#include "finestrastampa.h"

#include "printing/ui/comuni.h"
#include "platform/messages.h"
#include "platform/ui/qtprinter.h"
#include "shared/ui/azioni.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/sceltastampante.h"

#include <QApplication>
#include <QButtonGroup>
#include <QSet>

namespace kv {

namespace {

const QString kCaptionLista = QStringLiteral("Lista certificazioni (selezionare certificazioni da stampare)");
const QString kCaptionDip =
    QStringLiteral("Lista certificazioni lavoro dipendente (selezionare certificazioni da stampare)");
const QString kCaptionAut =
    QStringLiteral("Lista certificazioni lavoro autonomo (selezionare certificazioni da stampare)");
// Cmdselquadri_Click compares the button's caption with this text to learn what the next click
// does, so the button must show exactly this string whenever a click is to mark the sections.
const QString kSelezionaQuadri = QStringLiteral("Seleziona tutti i quadri");
const QString kSelezionaCert = QStringLiteral("Seleziona tutte le certificazioni");
// What the prints are named after when they go to PDF files.
const QString kCosaStampa = QStringLiteral("Modello 770");

} // namespace

// Nothing here touches the archive, the printer or the run objects; they are set up in avvia.
FinestraStampa::FinestraStampa(Contesto &c) : ContenutoProgramma(c)
{
    costruisci();
}

FinestraStampa::~FinestraStampa() = default;

// Controls made here with new get a Qt parent, which deletes them, so the pointers kept in the
// class own nothing. Naming and connecting come last because they use controls from all three
// frames.
void FinestraStampa::costruisci()
{
    FrameSelezione = new QFrame(this);
    FrameTutti = new QFrame(this);
    FrameSingolo = new QFrame(this);

    // ---- mode choice
    titoloRiquadro(FrameSelezione, QStringLiteral(" Stampa modello 770/2003 Semplificato (selezioni tipo stampa)"),
           daTwips(150, 240, 11565, 345));
    Option2[0] = new QRadioButton(QStringLiteral("Stampa una o piu dichiarazioni"), FrameSelezione);
    Option2[0]->setGeometry(daTwips(270, 1050, 6245, 435));
    Option2[1] = new QRadioButton(
        QStringLiteral("Stampa di una singola dichiarazione con selezione certificazioni da stampare"), FrameSelezione);
    Option2[1]->setGeometry(daTwips(300, 2190, 10795, 435));
    for (auto *o : Option2)
        o->setFont(grassetto(o, 12));
    // Not exclusive: "Selezioni precedenti" unmarks both.
    auto *g2 = new QButtonGroup(this);
    g2->setExclusive(false);
    // Qt makes radio buttons under one parent exclusive by default, and the marked one of such a
    // set cannot be unmarked with setChecked(false). Joining a group that is not exclusive lifts
    // that rule, and cmdselprec_Click depends on it.
    for (auto *o : Option2)
        g2->addButton(o);
    auto *n0 = etichetta(FrameSelezione,
                         QStringLiteral("Permette di stampare singoli moduli 770 o tutti , per una o piu dichiarazioni"),
                         daTwips(330, 1530, 0, 0).x(), daTwips(330, 1530, 0, 0).y());
    auto *n1 = etichetta(FrameSelezione,
                         QStringLiteral("Permette di stampare o il modulo 770 lavoro dipendente o il lavoro autonomo "
                                        "selezionando le certicazioni"),
                         daTwips(360, 2760, 0, 0).x(), daTwips(360, 2760, 0, 0).y());
    for (QLabel *n : {n0, n1}) {
        n->setStyleSheet(QStringLiteral("color: rgb(192,0,0)"));
        n->setFont(grassetto(n, 10));
        // The size is fitted after the font is set; done earlier, it would fit the previous font
        // and could cut the text.
        n->adjustSize();
    }
    // The indices of cmduscita do not follow the order of the frames: 1 is here, 0 in the
    // all-returns frame and 2 in the single-return frame. The three share one handler, which
    // ignores the index.
    cmduscita[1] = new QPushButton(QStringLiteral("Esci"), FrameSelezione);
    cmduscita[1]->setGeometry(daTwips(210, 3690, 1905, 615));

    // ---- all-returns frame
    titoloRiquadro(FrameTutti, QStringLiteral(" Stampa modello 770/2003 Semplificato"), daTwips(120, 210, 11565, 345));
    // In cmdstampante, cmdstampa and cmdselprec, index 0 belongs to this frame and 1 to the
    // single-return frame. The handlers of the last two tell the frames apart by that index.
    const ListeAziende liste = creaListeAziende(FrameTutti, daTwips(7200, 960, 4485, 3420), 6060);
    List1 = liste.aziende;
    List2 = liste.scelte;
    cmdseltutti = liste.seltutti;
    cmddeseleztutti = liste.deseleztutti;
    cmdstampante[0] = liste.stampante;
    cmdstampa[0] = liste.stampa;
    cmduscita[0] = liste.uscita;
    cmdselprec[0] = new QPushButton(QStringLiteral("Selezioni\nprecedenti"), FrameTutti);
    cmdselprec[0]->setGeometry(daTwips(6060, 3750, 1095, 645));

    auto *Frame1 = riquadroConTitolo(QStringLiteral("Selezione moduli da stampare"), FrameTutti);
    Frame1->setGeometry(daTwips(120, 4470, 11535, 3165));
    // A frame of its own makes these two buttons an exclusive pair, as Frame3_2 does for 2 and 3.
    // Marking Option6[1] unmarks Option6[0] and leaves the other pair alone.
    auto *Frame3_1 = new QFrame(Frame1);
    Frame3_1->setGeometry(daTwips(90, 210, 2445, 735));
    Option6[0] = new QRadioButton(QStringLiteral("Importi troncati"), Frame3_1);
    Option6[0]->setGeometry(daTwips(90, 180, 2005, 225));
    Option6[1] = new QRadioButton(QStringLiteral("Importi non troncati"), Frame3_1);
    Option6[1]->setGeometry(daTwips(90, 450, 2325, 225));
    auto *Frame4 = new QFrame(Frame1);
    Frame4->setGeometry(daTwips(60, 900, 5655, 2175));
    const char *sezioni[] = {"Modulo Frontespizio", "Modulo lavoro dipendente, assimilati ed assistenza fiscale",
                             "Modulo lavoro autonomo, provvigioni e redditi diversi", "Modulo ST", "Modulo SX"};
    const int topSezioni[] = {240, 600, 990, 1380, 1800};
    for (int i = 0; i < 5; ++i) {
        // The index is also the section's place in the array cmdstampa_Click passes to
        // STAMPATUTTI: 0 is the Frontespizio, 4 the Modulo SX. Reordering the captions alone would
        // print the wrong sections.
        Check1[size_t(i)] = new QCheckBox(QString::fromLatin1(sezioni[i]), Frame4);
        Check1[size_t(i)]->setGeometry(daTwips(90, topSezioni[i], 5535, 255));
    }
    Cmdselquadri = new QPushButton(kSelezionaQuadri, Frame1);
    Cmdselquadri->setGeometry(daTwips(3030, 2640, 2535, 315));
    Frame5 = riquadroConTitolo(titoloRiquadroStampante(), Frame1);
    Frame5->setGeometry(daTwips(5730, 150, 5685, 795));
    Label6 = new QLabel(Frame5);
    Label6->setGeometry(daTwips(180, 240, 5295, 225));
    Label7[0] = new QLabel(Frame5);
    Label7[0]->setGeometry(daTwips(180, 480, 5295, 225));
    noteListeAziende(Frame1, daTwips(5730, 900, 5685, 2175));

    // ---- single-return frame
    titoloRiquadro(FrameSingolo, QStringLiteral(" Stampa modello 770/2003 Semplificato"), daTwips(120, 300, 11565, 345));
    titoloRiquadro(FrameSingolo, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome"), daTwips(120, 750, 5715, 285), true);
    List3 = new QListWidget(FrameSingolo);
    List3->setGeometry(daTwips(120, 1050, 5715, 2160));
    List3->setFont(courier(8, false));
    // One line of one font each: the lines are not measured one by one.
    List3->setUniformItemSizes(true);
    Label11 = new QLabel(FrameSingolo);
    Label11->setGeometry(daTwips(6060, 840, 5445, 870));
    Label11->setStyleSheet(QStringLiteral("color: rgb(192,0,0)"));
    Frame6 = riquadroConTitolo(titoloRiquadroStampante(), FrameSingolo);
    Frame6->setGeometry(daTwips(5970, 1740, 5715, 795));
    Label9 = new QLabel(Frame6);
    Label9->setGeometry(daTwips(150, 240, 5295, 225));
    Label7[1] = new QLabel(Frame6);
    Label7[1]->setGeometry(daTwips(150, 480, 5295, 225));
    for (QLabel *l : {Label6, Label9})
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,128)"));
    for (QLabel *l : Label7)
        l->setStyleSheet(QStringLiteral("color: rgb(128,0,0)"));
    cmdstampante[1] = new QPushButton(QStringLiteral("Stampante..."), FrameSingolo);
    cmdstampante[1]->setGeometry(daTwips(5970, 2580, 1365, 615));
    cmdstampa[1] = new QPushButton(QStringLiteral("Stampa"), FrameSingolo);
    cmdstampa[1]->setGeometry(daTwips(7350, 2580, 1215, 615));
    cmduscita[2] = new QPushButton(QStringLiteral("Esci"), FrameSingolo);
    cmduscita[2]->setGeometry(daTwips(8580, 2580, 1305, 615));
    cmdselprec[1] = new QPushButton(QStringLiteral("Selezioni precedenti"), FrameSingolo);
    cmdselprec[1]->setGeometry(daTwips(9900, 2580, 1785, 615));
    auto *Frame8 = new QFrame(FrameSingolo);
    Frame8->setGeometry(daTwips(120, 3270, 11595, 1095));
    Frame8->setFrameShape(QFrame::Box);
    Option4[0] = new QRadioButton(QStringLiteral("Lavoro dipendente, assimilati ed assistenza fiscale"), Frame8);
    Option4[0]->setGeometry(daTwips(150, 180, 5635, 225));
    Option4[1] = new QRadioButton(QStringLiteral("Lavoro autonomo, provvigioni e redditi diversi"), Frame8);
    Option4[1]->setGeometry(daTwips(150, 450, 5485, 255));
    // Not exclusive: a new company unmarks both kinds.
    auto *g4 = new QButtonGroup(this);
    // With the group not exclusive, unmarking the other kind is left to Option4_Click.
    g4->setExclusive(false);
    for (auto *o : Option4)
        g4->addButton(o);
    Check2 = new QCheckBox(kSelezionaCert, Frame8);
    Check2->setGeometry(daTwips(150, 720, 4315, 255));
    Check2->setStyleSheet(QStringLiteral("color: rgb(128,0,0)"));
    auto *Frame3_2 = new QFrame(Frame8);
    Frame3_2->setGeometry(daTwips(5940, 180, 5565, 795));
    Option6[2] = new QRadioButton(QStringLiteral("Importi troncati"), Frame3_2);
    Option6[2]->setGeometry(daTwips(90, 180, 2005, 225));
    Option6[3] = new QRadioButton(QStringLiteral("Importi non troncati"), Frame3_2);
    Option6[3]->setGeometry(daTwips(90, 450, 2325, 225));
    for (auto *o : Option6)
        o->setStyleSheet(QStringLiteral("color: rgb(192,0,0)"));
    FrameLista = new QFrame(FrameSingolo);
    Label1_6 = titoloRiquadro(FrameLista, kCaptionLista, daTwips(90, 240, 11445, 285), true);
    Label1_6->setAlignment(Qt::AlignCenter);
    Label1_6->setStyleSheet(QStringLiteral("background: rgb(255,255,128)"));
    titoloRiquadro(FrameLista, QStringLiteral(" Stampato S/N N.Modulo Nominativo"), daTwips(90, 570, 11445, 285), true);
    List4 = new QListWidget(FrameLista);
    List4->setGeometry(daTwips(90, 960, 11445, 2160));
    List4->setFont(courier(8, false));
    // In this mode a plain click turns one line on or off and leaves the others as they are, so
    // several certifications can be picked without a modifier key.
    List4->setSelectionMode(QAbstractItemView::MultiSelection);
    // Thousands of lines of one font: none is measured one by one.
    List4->setUniformItemSizes(true);
    List4->setStyleSheet(QStringLiteral("background: rgb(192,192,192)"));
    // This label is a child of FrameSingolo and not of FrameLista, because it is shown while
    // FrameLista is hidden; a child would be hidden with it.
    Label10 = new QLabel(QStringLiteral("Attendere prego........verifiche in corso"), FrameSingolo);
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setFrameShape(QFrame::Box);
    Label10->setStyleSheet(QStringLiteral("color: rgb(192,0,0)"));
    Label10->setFont(grassetto(Label10, 13));

    // The names the unattended actions reach the controls by.
    nominaSerie(Option2, QStringLiteral("Option2"));
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    nominaSerie(cmdselprec, QStringLiteral("cmdselprec"));
    nominaSerie(cmdstampante, QStringLiteral("cmdstampante"));
    nominaSerie(cmdstampa, QStringLiteral("cmdstampa"));
    nominaSerie(Check1, QStringLiteral("Check1"));
    nominaSerie(Option6, QStringLiteral("Option6"));
    nominaSerie(Option4, QStringLiteral("Option4"));
    nominaSerie(Label7, QStringLiteral("Label7"));
    KV_NOMINA(List1);
    KV_NOMINA(List2);
    KV_NOMINA(List3);
    KV_NOMINA(List4);
    KV_NOMINA(cmdseltutti);
    KV_NOMINA(cmddeseleztutti);
    KV_NOMINA(Cmdselquadri);
    KV_NOMINA(Check2);
    KV_NOMINA(Label6);
    KV_NOMINA(Label9);
    KV_NOMINA(Label10);
    KV_NOMINA(Label11);
    KV_NOMINA(Label1_6);

    // ---- handlers
    for (int i = 0; i < 2; ++i) {
        collegaClic(Option2[size_t(i)], &FinestraStampa::Option2_Click, i);
        collegaClic(cmdselprec[size_t(i)], &FinestraStampa::cmdselprec_Click, i);
        collegaClic(cmdstampante[size_t(i)], &FinestraStampa::cmdstampante_Click, i);
        collegaClic(cmdstampa[size_t(i)], &FinestraStampa::cmdstampa_Click, i);
        // A click on the kind already marked changes nothing: the list
        // staged and the lines picked in it stay.
        connect(Option4[size_t(i)], &QAbstractButton::clicked, this, [this, i](bool marcato) {
            // The button has already changed state when clicked arrives, so false means it was
            // marked before the click. setChecked does not emit clicked, and putting the mark back
            // therefore does not come through here again.
            if (!marcato) {
                Option4[size_t(i)]->setChecked(true);
                return;
            }
            protetto([this, i] { Option4_Click(i); });
        });
    }
    for (int i = 0; i < 3; ++i)
        collegaClic(cmduscita[size_t(i)], &FinestraStampa::cmduscita_Click, i);
    for (int i = 0; i < 5; ++i)
        collegaClic(Check1[size_t(i)], &FinestraStampa::Check1_Click, i);
    for (int i = 0; i < 4; ++i)
        collegaClic(Option6[size_t(i)], &FinestraStampa::Option6_Click, i);
    collegaClic(cmdseltutti, &FinestraStampa::cmdseltutti_Click);
    collegaClic(cmddeseleztutti, &FinestraStampa::cmddeseleztutti_Click);
    collegaClic(Cmdselquadri, &FinestraStampa::Cmdselquadri_Click);
    collegaClic(Check2, &FinestraStampa::Check2_Click);
    // The item clicked is not passed on: spostaAzienda takes the current item of the list, which
    // the double click has made current.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
    connect(List3, &QListWidget::itemClicked, this, [this] { protetto([this] { List3_Click(); }); });
}

// Readies the window for use. The caption is read first because impostaposizioni puts it in the
// window title and the run object is given it; the vista callbacks are in place before any print
// can start.
void FinestraStampa::avvia()
{
    Contesto &c = contesto();
    // The caption as the start set it, prefix included.
    m_didascalia = c.didascalia();
    impostaposizioni();
    // The staging class makes the staging table private to this run.
    m_preparazione = std::make_unique<Preparazione>(c.archivio.db(), m_stato);
    // The run object gets the same m_stato as the staging object, so what Option4_Click and
    // Option6_Click store there concerns both.
    m_esecuzione = std::make_unique<EsecuzioneStampa>(c.archivio.db(), m_stato, m_immagini, *c.messaggi, m_didascalia);
    // A run on a PDF printer is one file named after the run's date and time.
    m_esecuzione->fileEsecuzione = [] { return percorsoStampaPdf(kCosaStampa); };
    VistaStampa &v = m_esecuzione->vista;
    // Both frames' labels are written because the run does not say which frame is on show. The log
    // takes the whole text, not the one testoRidotto has cut.
    v.stampante = [this](const QString &t) {
        testoRidotto(Label6, t);
        testoRidotto(Label9, t);
        // An unattended run notes the section in print.
        if (!t.isEmpty() && !unattendedLog().isEmpty())
            logEvent(QStringLiteral("ETICHETTA|Label6|") + t);
    };
    // Painting every module's or page's number would slow the print: while
    // the run prints, it is set and painted at most every 100 ms.
    v.modulo = [this](const QString &t, bool entrambe) {
        m_etichette.scrivi(Label7[0], t);
        if (entrambe)
            m_etichette.scrivi(Label7[1], t);
    };
    // Start and end of a run come through the same callback. The delayed labels are started before
    // they are shown, and at the end they are concluded before being hidden and the frame captions
    // go back to naming the printer.
    v.inCorso = [this](bool inCorso) {
        if (inCorso)
            m_etichette.avvia();
        else
            m_etichette.concludi();
        const QString t = titoloRiquadroStampante(inCorso);
        Frame5->setTitle(t);
        Frame6->setTitle(t);
        Label7[0]->setVisible(inCorso);
        Label7[1]->setVisible(inCorso);
    };
    // A waiting text and the certification list take turns in the same area: a text that is not
    // empty shows Label10 and hides the list, an empty one brings the list back.
    v.attesa = [this](const QString &t) {
        Label10->setText(t);
        Label10->setVisible(!t.isEmpty());
        FrameLista->setVisible(t.isEmpty());
    };
    v.aggiorna = [this] { ridisegna(); };
    LISTAAZIENDE();
    // A printer handed over earlier through usaStampante is kept.
    if (!m_stampante)
        m_stampante = stampanteIniziale(kCosaStampa);
    caricaModuli(m_immagini, c.percorsi.PercorsoModuli, *c.messaggi, m_didascalia);
}

void FinestraStampa::CHIUDITAB() {}

// The pointer is dereferenced unchecked, so a printer must have been set by avvia or usaStampante
// before this is called.
Printer &FinestraStampa::stampante()
{
    return *m_stampante;
}

// Takes ownership and destroys the printer held before. The pointer must not be null, since
// stampante and mostraStampante dereference it; the labels keep the old description until
// mostraStampante runs.
void FinestraStampa::usaStampante(std::unique_ptr<Printer> p)
{
    m_stampante = std::move(p);
}

void FinestraStampa::ridisegna()
{
    m_etichette.aggiorna();
}

// Puts the window in its starting state, with only the mode choice on show. FrameSingolo and
// FrameTutti have the same rectangle, so whoever shows one must have the other hidden.
void FinestraStampa::impostaposizioni()
{
    FrameSingolo->setVisible(false);
    FrameSingolo->setGeometry(daTwips(90, 30, 11805, 7785));
    FrameTutti->setVisible(false);
    FrameTutti->setGeometry(daTwips(90, 30, 11805, 7785));
    FrameSelezione->setVisible(true);
    FrameSelezione->setGeometry(daTwips(90, 400, 11805, 4500));
    FrameLista->setGeometry(daTwips(120, 4350, 11625, 3285));
    // Label10 lies within the area of FrameLista: the list frame runs from 4350 to 7635 twips
    // down, the label from 5160 to 5655.
    Label10->setGeometry(daTwips(120, 5160, 11625, 495));
    Label10->setVisible(false);
    Label1_6->setText(kCaptionLista);
    contesto().finestra->setWindowTitle(m_didascalia);
    Frame5->setTitle(titoloRiquadroStampante());
    Frame6->setTitle(titoloRiquadroStampante());
    for (QLabel *l : Label7) {
        l->setVisible(false);
        l->clear();
    }
    Label11->setText(QStringLiteral("1 - Selezionare azienda\n2 - Selezionare Lavoro dipendente o Lavoro autonomo\n"
                                    "3 - Selezionare le certificazioni da stampare\n"));
}

// Refills List1 and List3 from the archive and leaves List2 as it is. With returns A, B and C in
// the archive and B in List2, List1 gets A and C while List3 gets A, B and C.
void FinestraStampa::LISTAAZIENDE()
{
    List1->clear();
    List3->clear();
    // The kv:: prefix is needed: without it the name would find this member, which hides the free
    // function and takes no database.
    const QStringList righe = kv::LISTAAZIENDE(contesto().archivio.db());
    // A return already chosen stays only in the chosen list. Each list is
    // filled in one insertion, not a line at a time.
    QSet<QString> scelte;
    // Lines are matched by their whole text here, while aggiornaListeAziende matches the first 20
    // characters. That is why, after a refused run, the latter goes first and brings the chosen
    // lines up to date.
    for (int i = 0; i < List2->count(); ++i)
        scelte.insert(List2->item(i)->text());
    QStringList daScegliere;
    for (const QString &r : righe)
        if (!scelte.contains(r))
            daScegliere << r;
    List1->addItems(daScegliere);
    List3->addItems(righe);
}

// Resets sections and amounts but not List2, so companies already chosen stay chosen when the user
// goes back to the mode choice and returns.
void FinestraStampa::ImpostaDefaultTutti()
{
    for (auto *c : Check1)
        c->setChecked(false);
    Cmdselquadri->setText(kSelezionaQuadri);
    // The amounts buttons of both frames are set together because they share one value,
    // SW_TRONCATO; otherwise the hidden frame could later show a mark that disagrees with it.
    Option6[0]->setChecked(true);
    Option6[2]->setChecked(true);
    m_stato.SW_TRONCATO = 0;
}

// Unmarks both kinds, which works only because their group is not exclusive, and disables Check2
// until Option4_Click has staged a list for it to act on.
void FinestraStampa::ImpostaDefaultSing()
{
    Option4[0]->setChecked(false);
    Option4[1]->setChecked(false);
    Option6[0]->setChecked(true);
    Option6[2]->setChecked(true);
    m_stato.SW_TRONCATO = 0;
    Check2->setEnabled(false);
    Check2->setChecked(false);
    Check2->setText(kSelezionaCert);
}

void FinestraStampa::mostraStampante()
{
    // A PDF file's long name may not fit: the whole of it shows on hover.
    const QString d = descriviStampante(*m_stampante, m_stato);
    testoRidotto(Label6, d);
    testoRidotto(Label9, d);
}

// Sets the defaults of the chosen mode before showing its frame. The setChecked(true) matters
// because in a group that is not exclusive a click on a marked button would leave it unmarked.
void FinestraStampa::Option2_Click(int indice)
{
    if (indice == 0) {
        ImpostaDefaultTutti();
        Option2[0]->setChecked(true);
        FrameSelezione->setVisible(false);
        FrameTutti->setVisible(true);
    } else {
        List4->clear();
        ImpostaDefaultSing();
        Option2[1]->setChecked(true);
        FrameSelezione->setVisible(false);
        FrameSingolo->setVisible(true);
    }
    // The description is refreshed on each entry, so text a run left in the labels gives way to
    // the printer now in use.
    mostraStampante();
}

// Goes back to the mode choice with neither mode marked. The lists are not touched here; List4 is
// cleared on the next entry to the single-return frame.
void FinestraStampa::cmdselprec_Click(int indice)
{
    (indice == 0 ? FrameTutti : FrameSingolo)->setVisible(false);
    FrameSelezione->setVisible(true);
    Option2[0]->setChecked(false);
    Option2[1]->setChecked(false);
}

void FinestraStampa::cmduscita_Click(int)
{
    chiudi();
}

void FinestraStampa::List1_DblClick()
{
    spostaAzienda(List1, List2, true);
}

void FinestraStampa::List2_DblClick()
{
    spostaAzienda(List2, List1, true);
}

void FinestraStampa::cmdseltutti_Click()
{
    selezionaTutteLeAziende(List1, List2, contesto().archivio.db(), *contesto().messaggi);
}

void FinestraStampa::cmddeseleztutti_Click()
{
    // List2 is emptied first because LISTAAZIENDE leaves out of List1 whatever List2 still holds.
    List2->clear();
    LISTAAZIENDE();
}

// After a section is changed by hand the button offers to mark them all again, whatever the mix.
// With two of five marked, the next click on it marks five and does not clear the two.
void FinestraStampa::Check1_Click(int)
{
    Cmdselquadri->setText(kSelezionaQuadri);
}

// The caption is the only record of what the button does next. It is read once before the loop and
// changed after it, so the five boxes get the same value.
void FinestraStampa::Cmdselquadri_Click()
{
    const bool tutti = Cmdselquadri->text() == kSelezionaQuadri;
    for (auto *c : Check1)
        c->setChecked(tutti);
    Cmdselquadri->setText(tutti ? QStringLiteral("Deseleziona tutti i quadri") : kSelezionaQuadri);
}

// SW_TRONCATO is 0 for truncated amounts and 1 for amounts not truncated. Each pair of buttons is
// read on its own: a click on index 3 stores 1, one on index 2 stores 0, whatever the pair 0 and 1
// shows.
void FinestraStampa::Option6_Click(int indice)
{
    if (indice == 0 || indice == 1)
        m_stato.SW_TRONCATO = Option6[1]->isChecked() ? 1 : 0;
    else if (indice == 2 || indice == 3)
        m_stato.SW_TRONCATO = Option6[3]->isChecked() ? 1 : 0;
}

// Certifications staged for the previous company must not stay under the new one, so the list and
// the kind are cleared. ImpostaDefaultSing also takes the amounts back to truncated, even if the
// user had changed them.
void FinestraStampa::List3_Click()
{
    List4->clear();
    Option4[0]->setChecked(false);
    Option4[1]->setChecked(false);
    Label1_6->setText(kCaptionLista);
    ImpostaDefaultSing();
}

// Stages the certifications of one kind for the current company and lists them: index 1 is lavoro
// autonomo, 0 lavoro dipendente. Check2 is disabled first and enabled only at the end, so it stays
// off when no company is chosen or the extraction throws.
void FinestraStampa::Option4_Click(int indice)
{
    Check2->setEnabled(false);
    Check2->setChecked(false);
    Check2->setText(kSelezionaCert);
    QListWidgetItem *corrente = List3->currentItem();
    if (!corrente || corrente->text().isEmpty()) {
        contesto().messaggi->info(QStringLiteral("Nessuna azienda selezionata"), m_didascalia);
        Option4[0]->setChecked(false);
        Option4[1]->setChecked(false);
        return;
    }
    // The group does not unmark the other kind by itself, so both are set here: for index 1,
    // Option4[0] is unmarked and Option4[1] marked.
    Option4[indice == 1 ? 0 : 1]->setChecked(false);
    Option4[indice == 1 ? 1 : 0]->setChecked(true);
    m_stato.dadovetutti = 1;
    Clessidra c;
    List4->clear();
    QStringList righe;
    if (indice == 1) {
        Label1_6->setText(kCaptionAut);
        // dadovesingolo records which kind is staged, 1 for autonomo and 0 for dipendente, and
        // must agree with the extraction called just below.
        m_stato.dadovesingolo = 1;
        righe = m_preparazione->ESTRAILAVAUT(corrente->text());
    } else {
        Label1_6->setText(kCaptionDip);
        m_stato.dadovesingolo = 0;
        righe = m_preparazione->ESTRAILAVDIP(corrente->text());
    }
    List4->addItems(righe);
    Check2->setEnabled(true);
}

// Marks or unmarks the whole certification list according to the box. The list's frame is hidden
// while the selection changes and shown again at the end.
void FinestraStampa::Check2_Click()
{
    Clessidra c;
    FrameLista->setVisible(false);
    const bool tutte = Check2->isChecked();
    Check2->setText(tutte ? QStringLiteral("Deseleziona tutte le certificazioni") : kSelezionaCert);
    if (!tutte) {
        Label1_6->setText(Option4[0]->isChecked() ? kCaptionDip : kCaptionAut);
        m_stato.dadovesingolo = Option4[0]->isChecked() ? 0 : 1;
    }
    selezionaTutte(List4, tutte);
    if (List4->count() > 0)
        List4->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    FrameLista->setVisible(true);
}

void FinestraStampa::cmdstampante_Click(int)
{
    // Cancel changes nothing.
    if (scegliStampanteAvvisando(m_stampante, this, kCosaStampa, *contesto().messaggi, m_didascalia))
        mostraStampante();
}

// Common wrapper of both kinds of run. The hourglass object lives inside the try block, so it is
// destroyed before a catch body runs. FineProgramma is absorbed here and closes the window, while
// any other exception is passed on to the caller once the labels are concluded.
void FinestraStampa::esegui(const std::function<void()> &lavoro)
{
    // A run cut short still shows the last texts it gave.
    try {
        Clessidra c;
        lavoro();
    } catch (const FineProgramma &) {
        m_etichette.concludi();
        chiudi();
    } catch (...) {
        m_etichette.concludi();
        throw;
    }
}

// Clears the choices after a completed run. List2 must be empty before LISTAAZIENDE, or the
// returns just printed would be missing from List1.
void FinestraStampa::fineTutti()
{
    List2->clear();
    LISTAAZIENDE();
    ImpostaDefaultTutti();
}

// Takes the single-return frame back to its start. LISTAAZIENDE refills List3, so the company that
// was current is dropped and has to be picked again; the list frame is shown in case the run left
// it hidden.
void FinestraStampa::fineSingolo()
{
    List4->clear();
    FrameLista->setVisible(true);
    ImpostaDefaultSing();
    LISTAAZIENDE();
}

// Index 0 prints whole returns, any other the certifications picked in List4. The choices are
// copied out of the controls before the run; the lambdas may capture them by reference because
// esegui calls its argument before it returns.
void FinestraStampa::cmdstampa_Click(int indice)
{
    if (indice == 0) {
        QStringList righe;
        for (int i = 0; i < List2->count(); ++i)
            righe << List2->item(i)->text();
        std::array<bool, 5> sezioni{};
        for (int i = 0; i < 5; ++i)
            sezioni[size_t(i)] = Check1[size_t(i)]->isChecked();
        esegui([&] {
            const auto esito = m_esecuzione->STAMPATUTTI(*m_stampante, righe, sezioni);
            // Only a completed run clears the choices. With an outcome other than the two handled
            // here, lists and sections stay as the user left them, ready for another try.
            if (esito == EsecuzioneStampa::Esito::Conclusa) {
                fineTutti();
            } else if (esito == EsecuzioneStampa::Esito::Assenti) {
                // The chosen returns still in the archive stay chosen.
                aggiornaListeAziende(List1, List2, contesto().archivio.db());
                // aggiornaListeAziende has rebuilt only List1 and List2; this call also brings
                // List3, the company list of the other frame, up to date.
                LISTAAZIENDE();
            }
        });
        return;
    }
    QStringList scelte;
    for (int i = 0; i < List4->count(); ++i)
        if (List4->item(i)->isSelected())
            scelte << List4->item(i)->text();
    esegui([&] {
        const auto esito = m_esecuzione->STAMPASINGOLO(*m_stampante, scelte);
        // With this outcome List4 keeps its lines and its selection. Both kinds are unmarked, so
        // the next click on either arrives as a new mark and stages the list again, where a click
        // on a marked kind would be ignored.
        if (esito == EsecuzioneStampa::Esito::Nessuna) {
            Option4[0]->setChecked(false);
            Option4[1]->setChecked(false);
            if (List4->count() > 0)
                List4->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            FrameLista->setVisible(true);
            Label1_6->setText(kCaptionLista);
        } else {
            // Unlike the all-returns branch, which resets only on Conclusa, here an outcome other
            // than Nessuna resets the frame.
            fineSingolo();
        }
    });
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrastampa.cpp"
