/*
 * Builds the window that prints the totals module for the 770 return, and connects its controls to
 * a run object that does the printing. Companies move between List1, those available, and List2,
 * those chosen; the print handler reads List2 and the two radio groups, then hands them to
 * m_esecuzione. Progress comes back through callbacks set in avvia, which write to the labels. The
 * constructor only lays out the controls, so avvia must run before printing. After that,
 * m_stampante, m_stato and the lists carry the state from one click to the next.
 */
#include "finestraquadratura.h"

#include "printing/esecuzione.h"
#include "printing/preparazione.h"
#include "printing/ui/comuni.h"
#include "platform/messages.h"
#include "platform/ui/qtprinter.h"
#include "shared/ui/azioni.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/sceltastampante.h"

#include <QApplication>
#include <optional>

namespace kv {

namespace {

// What the prints are named after when they go to PDF files.
const QString kCosaStampa = QStringLiteral("Quadratura 770");

} // namespace

// Only the controls exist after construction: m_esecuzione and m_stampante are still null, so
// stampante() must not be called until avvia or usaStampante has supplied a printer.
FinestraQuadratura::FinestraQuadratura(Contesto &c) : ContenutoProgramma(c)
{
    costruisci();
}

FinestraQuadratura::~FinestraQuadratura() = default;

// Most control pointers have no initial value in the header, so they must be assigned here before
// the naming and connecting steps at the end use them.
void FinestraQuadratura::costruisci()
{
    FrameTutti = new QFrame(this);
    titoloRiquadro(FrameTutti,
           QStringLiteral(" Stampa modello 770/2003 Semplificato  (modulo di quadratura Lav.Dip/Aut mod.laser) "),
           daTwips(120, 210, 11565, 345));
    const ListeAziende liste = creaListeAziende(FrameTutti, daTwips(7170, 930, 4485, 3420), 6030);
    List1 = liste.aziende;
    List2 = liste.scelte;
    cmdseltutti = liste.seltutti;
    cmddeseleztutti = liste.deseleztutti;
    cmdstampante[0] = liste.stampante;
    cmdstampa[0] = liste.stampa;
    cmduscita[0] = liste.uscita;

    auto *Frame1 = riquadroConTitolo(QStringLiteral("Selezione moduli da stampare"), FrameTutti);
    Frame1->setGeometry(daTwips(120, 4470, 11535, 3165));
    auto *Frame3_1 = new QFrame(Frame1);
    Frame3_1->setGeometry(daTwips(60, 180, 2445, 735));
    // Qt makes radio buttons with the same parent exclude one another. The amounts pair sits in
    // Frame3_1 and the module pair in Frame4, so a choice in one leaves the other alone; under one
    // shared parent, only one of the four could be checked.
    Option2[0] = new QRadioButton(QStringLiteral("Importi troncati"), Frame3_1);
    Option2[0]->setGeometry(daTwips(90, 180, 2005, 225));
    Option2[1] = new QRadioButton(QStringLiteral("Importi non troncati"), Frame3_1);
    Option2[1]->setGeometry(daTwips(90, 450, 2325, 225));
    for (auto *o : Option2)
        o->setStyleSheet(QStringLiteral("color: rgb(128,0,0)"));
    Frame5 = riquadroConTitolo(titoloRiquadroStampante(), Frame1);
    Frame5->setGeometry(daTwips(5730, 180, 5685, 765));
    Label6 = new QLabel(Frame5);
    Label6->setGeometry(daTwips(180, 240, 5295, 225));
    Label6->setStyleSheet(QStringLiteral("color: rgb(0,0,128)"));
    Label7[0] = new QLabel(Frame5);
    Label7[0]->setGeometry(daTwips(180, 480, 5295, 225));
    Label7[0]->setStyleSheet(QStringLiteral("color: rgb(128,0,0)"));
    auto *Frame4 = new QFrame(Frame1);
    Frame4->setGeometry(daTwips(60, 900, 5655, 2175));
    // Numbering starts at 1, so Option5[0] stays null and code that walks the array must not
    // dereference it. These buttons get no click handler here: cmdstampa_Click reads their state
    // when printing starts.
    Option5[1] = new QRadioButton(QStringLiteral("Modulo lavoro dipendente, assimilati ed assistenza fiscale"), Frame4);
    Option5[1]->setGeometry(daTwips(120, 510, 5435, 255));
    Option5[2] = new QRadioButton(QStringLiteral("Modulo lavoro autonomo, provvigioni e redditi diversi"), Frame4);
    Option5[2]->setGeometry(daTwips(120, 780, 5435, 255));
    auto *Label8 = new QLabel(QStringLiteral("Il programma produce un unico modulo che totalizza tutti i campi importo "
                                             "presenti nel modulo selezionato per la stampa"),
                              Frame4);
    Label8->setGeometry(daTwips(150, 1110, 5385, 705));
    Label8->setWordWrap(true);
    Label8->setStyleSheet(QStringLiteral("color: rgb(128,0,0)"));
    Label8->setFont(grassetto(Label8, 10));
    noteListeAziende(Frame1, daTwips(5730, 900, 5685, 2175));

    KV_NOMINA(FrameTutti);
    KV_NOMINA(List1);
    KV_NOMINA(List2);
    KV_NOMINA(cmdseltutti);
    KV_NOMINA(cmddeseleztutti);
    KV_NOMINA(Frame5);
    KV_NOMINA(Label6);
    nominaSerie(cmdstampante, QStringLiteral("cmdstampante"));
    nominaSerie(cmdstampa, QStringLiteral("cmdstampa"));
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    nominaSerie(Option2, QStringLiteral("Option2"));
    nominaSerie(Option5, QStringLiteral("Option5"));
    nominaSerie(Label7, QStringLiteral("Label7"));

    collegaClic(cmdseltutti, &FinestraQuadratura::cmdseltutti_Click);
    collegaClic(cmddeseleztutti, &FinestraQuadratura::cmddeseleztutti_Click);
    collegaClic(cmdstampante[0], &FinestraQuadratura::cmdstampante_Click, 0);
    collegaClic(cmdstampa[0], &FinestraQuadratura::cmdstampa_Click, 0);
    collegaClic(cmduscita[0], &FinestraQuadratura::cmduscita_Click, 0);
    for (int i = 0; i < 2; ++i)
        collegaClic(Option2[size_t(i)], &FinestraQuadratura::Option2_Click, i);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
}

// The order matters: the caption is stored before the run object receives it, and a printer is in
// place before impostaposizioni describes it.
void FinestraQuadratura::avvia()
{
    Contesto &c = contesto();
    // The caption as the start set it, prefix included.
    m_didascalia = c.didascalia();
    // The run's totals class makes its staging table private to it.
    m_esecuzione = std::make_unique<EsecuzioneQuadratura>(c.archivio.db(), m_stato, m_immagini, *c.messaggi, m_didascalia);
    // A run on a PDF printer is one file named after the run's date and time.
    m_esecuzione->fileEsecuzione = [] { return percorsoStampaPdf(kCosaStampa); };
    VistaQuadratura &v = m_esecuzione->vista;
    v.stampante = [this](const QString &t) { testoRidotto(Label6, t); };
    // Painting every certification's number would cost more than adding
    // it up: while the run goes on, it is set and painted at most every
    // 100 ms.
    v.modulo = [this](const QString &t) {
        m_etichette.scrivi(Label7[0], t);
        // An unattended run notes the progress line, which the end clears.
        if (!t.isEmpty() && !unattendedLog().isEmpty())
            logEvent(QStringLiteral("ETICHETTA|Label7_0|") + t);
    };
    // On the end of a run, concludi comes before clear(), so a last text it puts on the label is
    // wiped rather than left showing. The label is visible only while a run is on.
    v.inCorso = [this](bool inCorso) {
        if (inCorso)
            m_etichette.avvia();
        else
            m_etichette.concludi();
        Frame5->setTitle(titoloRiquadroStampante(inCorso));
        Label7[0]->clear();
        Label7[0]->setVisible(inCorso);
    };
    v.aggiorna = [this] { ridisegna(); };
    // A printer already set through usaStampante is kept; the initial one is looked for only when
    // there is none.
    if (!m_stampante)
        m_stampante = stampanteIniziale(kCosaStampa);
    impostaposizioni();
    LISTAAZIENDE();
    caricaModuli(m_immagini, c.percorsi.PercorsoModuli, *c.messaggi, m_didascalia);
    ImpostaDefaultTutti();
}

void FinestraQuadratura::ridisegna()
{
    m_etichette.aggiorna();
}

void FinestraQuadratura::impostaposizioni()
{
    FrameTutti->setVisible(true);
    FrameTutti->setGeometry(daTwips(90, 30, 11805, 7785));
    contesto().finestra->setWindowTitle(m_didascalia);
    Frame5->setTitle(titoloRiquadroStampante());
    Label7[0]->setVisible(false);
    Label7[0]->clear();
    mostraStampante();
}

void FinestraQuadratura::mostraStampante()
{
    // A PDF file's long name may not fit: the whole of it shows on hover.
    testoRidotto(Label6, descriviStampante(*m_stampante, m_stato));
}

// Takes ownership and destroys the previous printer, so references obtained earlier from
// stampante() become invalid. The pointer must not be null, since mostraStampante dereferences it
// at once.
void FinestraQuadratura::usaStampante(std::unique_ptr<Printer> p)
{
    m_stampante = std::move(p);
    mostraStampante();
}

void FinestraQuadratura::LISTAAZIENDE()
{
    List1->clear();
    // The kv:: is needed: inside the class the plain name finds this member, which hides the free
    // function. List2 is not touched, so callers that want every company back in List1 alone clear
    // List2 first.
    List1->addItems(kv::LISTAAZIENDE(contesto().archivio.db()));
}

void FinestraQuadratura::ImpostaDefaultTutti()
{
    // No kind chosen: both options cleared.
    for (int i : {1, 2}) {
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
        // for the change and then restored. With button 2 checked, setChecked(false) alone would
        // leave it checked.
        Option5[size_t(i)]->setAutoExclusive(false);
        Option5[size_t(i)]->setChecked(false);
        Option5[size_t(i)]->setAutoExclusive(true);
    }
    Option2[0]->setChecked(true);
    // Set together with the button, so that the state agrees with the screen without waiting for a
    // click.
    m_stato.SW_TRONCATO = 0;
}

void FinestraQuadratura::List1_DblClick()
{
    spostaAzienda(List1, List2, false);
}

void FinestraQuadratura::List2_DblClick()
{
    spostaAzienda(List2, List1, false);
}

void FinestraQuadratura::cmdseltutti_Click()
{
    selezionaTutteLeAziende(List1, List2, contesto().archivio.db(), *contesto().messaggi);
}

void FinestraQuadratura::cmddeseleztutti_Click()
{
    List2->clear();
    LISTAAZIENDE();
}

void FinestraQuadratura::cmdstampante_Click(int)
{
    // Cancel changes nothing.
    if (scegliStampanteAvvisando(m_stampante, this, kCosaStampa, *contesto().messaggi, m_didascalia))
        mostraStampante();
}

void FinestraQuadratura::Option2_Click(int indice)
{
    // By the button captions, 0 means truncated amounts and 1 means amounts not truncated.
    m_stato.SW_TRONCATO = indice == 1 ? 1 : 0;
}

void FinestraQuadratura::cmdstampa_Click(int)
{
    QStringList righe;
    for (int i = 0; i < List2->count(); ++i)
        righe << List2->item(i)->text();
    // With neither module checked the kind is Nessuno, and the run is still called with it, as it
    // is with an empty company list.
    const TipoQuadratura tipo = Option5[1]->isChecked()   ? TipoQuadratura::Dipendente
                                : Option5[2]->isChecked() ? TipoQuadratura::Autonomo
                                                          : TipoQuadratura::Nessuno;
    try {
        // The optional lets the object exist only when there is something to print, and leaving
        // the try block destroys it, before either catch body runs.
        std::optional<Clessidra> clessidra;
        if (!righe.isEmpty() && tipo != TipoQuadratura::Nessuno)
            clessidra.emplace();
        // The window takes no input while it runs; only its labels repaint.
        FrameTutti->setEnabled(false);
        const auto esito = m_esecuzione->cmdstampa(*m_stampante, righe, tipo);
        FrameTutti->setEnabled(true);
        if (esito == EsecuzioneQuadratura::Esito::Conclusa) {
            // A finished run resets the choices, so the next print needs companies and a module
            // picked again. Assenti only refreshes the lists, and other outcomes leave the screen
            // as it was.
            List2->clear();
            LISTAAZIENDE();
            ImpostaDefaultTutti();
        } else if (esito == EsecuzioneQuadratura::Esito::Assenti) {
            aggiornaListeAziende(List1, List2, contesto().archivio.db());
        }
    } catch (const FineProgramma &) {
        // A run cut short still shows the last texts it gave.
        m_etichette.concludi();
        // An exception skips the re-enabling after the run, so each handler repeats it; otherwise
        // the frame and the controls in it would stay disabled.
        FrameTutti->setEnabled(true);
        chiudi();
    } catch (...) {
        m_etichette.concludi();
        FrameTutti->setEnabled(true);
        // Only FineProgramma ends here by closing the window; other exceptions go on to the caller
        // once the controls work again.
        throw;
    }
}

void FinestraQuadratura::cmduscita_Click(int)
{
    chiudi();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestraquadratura.cpp"
