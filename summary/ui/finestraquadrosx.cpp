/*
 * Runs the form on which a declaration is chosen, edited, checked, stored and listed. A double
 * click in List1 loads the declaration into numbered boxes through GestioneQuadroSX; a double
 * click in List2 opens one line, which is then confirmed into the grid, cancelled or zeroed. The
 * archive gets the changes when MEMORIZZADATI succeeds. Two flags drive the prompts, stato.variato
 * for the declaration and VariazioneRigo for the open line, while stato.errore at 1 tells callers
 * that a check or store was refused. avvia must come before the handlers, because it creates the
 * object that gestione() dereferences.
 */
#include "finestraquadrosx.h"
#include "shared/print.h"

#include "platform/ui/screen.h"
#include "shared/keys.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/registro.h"
#include "shared/ui/sceltastampante.h"
#include "summary/listasx.h"

namespace kv {

namespace {

const QString kTitolo = QStringLiteral(" Gestione Quadro SX - Riepilogo delle compensazioni");
const QColor kRossoScuro(128, 0, 0);
const QColor kGrigioScuro(64, 64, 64);

// The text sits at the bottom of a fixed height, so headings that wrap to one, two or three lines
// all end just above their box.
QLabel *titolo(QWidget *padre, const QString &testo, int x, int y, int w, int h, const QColor &colore)
{
    auto *l = etichetta(padre, testo, x, y, w);
    l->setWordWrap(true);
    l->setFixedHeight(h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colore);
    l->setPalette(p);
    return l;
}

void colora(QLabel *l, const QColor &colore)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colore);
    l->setPalette(p);
}

QPushButton *bottone(QWidget *padre, const char *testo, const char *nome, int x, int y, int w)
{
    auto *b = new QPushButton(QString::fromUtf8(testo), padre);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, w, 28);
    return b;
}

} // namespace

// The three costruisci methods must run before collega and IMPOSTAFRAME, which use the controls
// they create. m_gestione is still null here, so nothing called from the constructor may reach
// gestione().
FinestraQuadroSX::FinestraQuadroSX(Contesto &c) : ContenutoProgramma(c), m_campi(catalogoQuadroSX(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7800));
    costruisciTestata();
    costruisciSelezione();
    costruisciModuli();
    collega();
    // The factory is called once for each listing, so every run gets a printer of its own.
    creaStampante = [] { return std::unique_ptr<Printer>(stampantePredefinita(QStringLiteral("Lista di controllo quadro SX"))); };
    IMPOSTAFRAME();
}

FinestraQuadroSX::~FinestraQuadroSX() = default;

// ---- construction ------------------------------------------------------------------

void FinestraQuadroSX::costruisciTestata()
{
    Frmtestata = new QFrame(this);
    Frmtestata->setObjectName(QStringLiteral("Frmtestata"));
    Frmtestata->setFrameStyle(QFrame::Box | QFrame::Sunken);
    etichetta(Frmtestata, QStringLiteral("Dichiarante"), 8, 10, 70);
    LabCOGNODEN = valoreFisso(Frmtestata, 80, 10, 420);
    LabCOGNODEN->setObjectName(QStringLiteral("LabCOGNODEN"));
    etichetta(Frmtestata, QStringLiteral("C.F."), 510, 10, 30);
    LabCF = valoreFisso(Frmtestata, 540, 10, 150);
    LabCF->setObjectName(QStringLiteral("LabCF"));
    etichetta(Frmtestata, QStringLiteral("Ditta "), 700, 10, 40);
    LabAZI = valoreFisso(Frmtestata, 740, 10, 36);
    LabAZI->setObjectName(QStringLiteral("LabAZI"));
}

void FinestraQuadroSX::costruisciSelezione()
{
    QFrame *f = FrmSelezione = new QFrame(this);
    f->setObjectName(QStringLiteral("FrmSelezione_0"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(f, kTitolo, 10, 6, 600);
    t->setFont(grassetto(t, 10));
    etichetta(f, QStringLiteral("Lista aziende presenti nel frontespizio"), 10, 30, 400);
    etichetta(f, QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), 10, 52, 500)->setFont(carattereFisso());
    List1 = new ListaChiavi(f);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattereFisso());
    List1->setGeometry(10, 70, twipsToPixels(11175), twipsToPixels(3420));
    const int sotto = 70 + twipsToPixels(3420) + 10;
    cmduscita[1] = bottone(f, "Uscita", "cmduscita_1", 10, sotto + 10, 120);
    etichetta(f, QStringLiteral("Tipo ordinamento per"), 160, sotto, 160);
    // The position in this array is the index LISTADICHIARAZIONI tests: 1 is the tax code, 2 the
    // name, and 0 the firm code. Reordering the texts means changing that method too.
    const char *ordini[] = {"codice azienda", "codice fiscale", "denominazione/nominativo"};
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromLatin1(ordini[i]), f);
        Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        Option2[size_t(i)]->setGeometry(160, sotto + 18 + 18 * i, 190, 18);
    }
    etichetta(f, QStringLiteral("Selezionare azienda con un doppio click del mouse"), 380, sotto + 20, 380);
}

void FinestraQuadroSX::costruisciModuli()
{
    QFrame *f = Frmmoduli = new QFrame(this);
    f->setObjectName(QStringLiteral("Frmmoduli_0"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(f, kTitolo, 10, 4, 600);
    t->setFont(grassetto(t, 10));

    // Creates a box and ties it to its number in catalogoQuadroSX. From then on that number is the
    // key for Text1, for TestiCampi and for the range loops below.
    auto casella = [&](QWidget *padre, int n, int x, int y, int w) {
        auto *b = new FilteredLineEdit(padre);
        b->setFont(carattereFisso());
        b->setGeometry(x, y, w, kAltezzaRiga);
        m_campi.lega(n, b);
        if (catalogoQuadroSX()[n].destra)
            b->setAlignment(Qt::AlignRight);
        return b;
    };
    titolo(f, kEtichettaSX1, 10, 24, 620, 30, palette().color(QPalette::WindowText));
    casella(f, sx::SX1, 650, 32, 120);
    etichetta(f, QStringLiteral("SX4  Importo complessivo "), 10, 58, 300);
    // Heading and box of column k share the number k + 1: column 3 gets box 4 at x = 10 + 2 * 128
    // = 266.
    for (int k = 1; k <= sx::Colonne; ++k) {
        const int x = 10 + (k - 1) * 128;
        testate3[size_t(k + 1)] = titolo(f, titoloColonnaSX4(k), x, 74, 122, 56, kRossoScuro);
        casella(f, k + 1, x, 132, 122);
    }
    etichetta(f, QStringLiteral("SX35  Regioni a statuto speciale"), 10, 162, 220);
    const char *segni[] = {"VA", "SA", "SI"};
    // The marks are numbered sx::VA + i, so the three constants must stay consecutive in the order
    // VA, SA, SI; the loops from sx::VA to sx::SI rely on it as well.
    for (int i = 0; i < 3; ++i) {
        auto *c = new QCheckBox(QString::fromLatin1(segni[i]), f);
        c->setGeometry(240 + 60 * i, 160, 50, 20);
        m_campi.lega(sx::VA + i, c);
    }

    Frameregioni = new QFrame(f);
    Frameregioni->setObjectName(QStringLiteral("Frameregioni"));
    Frameregioni->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frameregioni->setGeometry(10, 186, 340, 208);
    List2 = new ListaChiavi(Frameregioni);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(carattereFisso());
    List2->setLarghezzaVisibile(40);
    List2->setGeometry(6, 6, 328, 96);
    titolo(Frameregioni, QStringLiteral("Un click del mouse su una voce della lista per visualizzarne i valori. "), 6, 104,
           318, 28, palette().color(QPalette::WindowText));
    titolo(Frameregioni, QStringLiteral("Due click del mouse su una voce della lista per modificarne i valori. "), 6, 132,
           318, 28, palette().color(QPalette::WindowText));
    cmdelimina = bottone(Frameregioni, "Elimina importi", "cmdelimina", 6, 170, 96);
    Cmdannulla = bottone(Frameregioni, "Annulla inserimento rigo", "Cmdannulla", 106, 170, 142);
    cmdconferma = bottone(Frameregioni, "Conferma rigo", "cmdconferma", 252, 170, 82);

    Frameimporti = new QFrame(f);
    Frameimporti->setObjectName(QStringLiteral("Frameimporti"));
    Frameimporti->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frameimporti->setGeometry(356, 186, 418, 208);
    Label2_18 = etichetta(Frameimporti, QString(), 6, 4, 60);
    Label2_18->setObjectName(QStringLiteral("Label2_18"));
    Label2_18->setFont(grassetto(Label2_18));
    // Lays the columns out three to a row, heading and box sharing the number k + 11. Column 5
    // gives x = 6 + 1 * 136 = 142 and y = 110, with box 16 placed 58 pixels lower.
    for (int k = 1; k <= sx::Colonne; ++k) {
        const int x = 6 + ((k - 1) % 3) * 136;
        const int y = (k <= 3) ? 20 : 110;
        testate3[size_t(k + 11)] = titolo(Frameimporti, titoloColonnaRigoSX(k), x, y, 132, 56, kGrigioScuro);
        casella(Frameimporti, k + 11, x, y + 58, 132);
    }

    // x moves on inside the calls, putting the buttons at 10, 164, 334, 484 and 634.
    int x = 10;
    Cmdtotali = bottone(f, "Ricalcola totali", "Cmdtotali", x, 404, 144);
    CmdStLista = bottone(f, "Stampa lista di controllo", "CmdStLista", x += 154, 404, 160);
    // Only element 1 of cmdselprec is built; element 0 stays null and must not be dereferenced.
    cmdselprec[1] = bottone(f, "Altra Azienda", "cmdselprec_1", x += 170, 404, 140);
    cmduscita[0] = bottone(f, "Uscita", "cmduscita_0", x += 150, 404, 140);
    cmdmemorizza = bottone(f, "Memorizza", "cmdmemorizza", x += 150, 404, 124);
}

void FinestraQuadroSX::collega()
{
    using W = FinestraQuadroSX;
    // Uses clicked rather than toggled: setChecked in avvia does not emit it, so the first list is
    // not read twice.
    for (int i = 0; i < 3; ++i)
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { protetto([this, i] { Option2_Click(i); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    // Qt sends the click of a double click before itemDoubleClicked, so List2_Click has already
    // set SEQ and filled the boxes when List2_DblClick opens the line.
    connect(List2, &QListWidget::itemClicked, this, [this] { protetto([this] { List2_Click(); }); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List2_DblClick(); }); });
    collegaClic<W>(cmdconferma, &W::cmdconferma_Click);
    collegaClic<W>(Cmdannulla, &W::Cmdannulla_Click);
    collegaClic<W>(cmdelimina, &W::cmdelimina_Click);
    collegaClic<W>(Cmdtotali, &W::Cmdtotali_Click);
    collegaClic<W>(CmdStLista, &W::CmdStLista_Click);
    collegaClic<W>(cmdmemorizza, &W::cmdmemorizza_Click);
    collegaClic<W>(cmdselprec[1], &W::cmdselprec_Click, 1);
    for (int i = 0; i < 2; ++i)
        collegaClic<W>(cmduscita[size_t(i)], &W::cmduscita_Click, i);
    // Every key typed is a change of the declaration, in a line box of the
    // line too; a box left gets its mask.
    m_campi.allaVariazione(this, [this](int n) {
        stato.variato = 1;
        if (n >= sx::PrimaColonnaRigo)
            VariazioneRigo = 1;
    });
    connect(&m_campi, &LegameCampi::spuntato, this, [this](int, bool) { stato.variato = 1; });
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this](int n) {
        if (FilteredLineEdit *b = Text1(n))
            cursoreDopoIlFuoco(b);
    });
    connect(&m_campi, &LegameCampi::fuocoPerso, this, [this](int n, Qt::FocusReason) { uscita(n); });
}

// Rewrites the text in the form its catalogue entry asks for once the focus has gone. A number
// with no line edit behind it is skipped.
void FinestraQuadroSX::uscita(int n)
{
    if (FilteredLineEdit *b = Text1(n))
        b->showFormatted(testoUscendo(catalogoQuadroSX()[n], b->text()));
}

// Writes only the entries numbered da to a, both included. Callers hold the whole set of texts,
// and the range keeps a refresh of the totals (2 to 7) from overwriting SX1 or the boxes of an
// open line.
void FinestraQuadroSX::mostra(const TestiCampi &testi, int da, int a)
{
    TestiCampi parte;
    for (const auto &[n, t] : testi)
        if (n >= da && n <= a)
            parte[n] = t;
    m_campi.scrivi(parte);
}

// Called back by GestioneQuadroSX while a check runs, since the window passes itself as the view.
void FinestraQuadroSX::segna(int casella, bool segnata)
{
    if (FilteredLineEdit *b = Text1(casella))
        segnaCasella(b, segnata);
}

// Boxes that are disabled or hidden are passed over: with a line open, for example, the totals
// cannot take the focus.
void FinestraQuadroSX::fuoco(int casella)
{
    if (QWidget *w = m_campi.widget(casella); w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

// ---- start and end -------------------------------------------------------------------

void FinestraQuadroSX::avvia()
{
    Contesto &c = contesto();
    finestraFissa(c.finestra);
    m_gestione = std::make_unique<GestioneQuadroSX>(c.archivio, *c.messaggi, c.didascalia());
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    // Keeps Option2_Click from reading the list while the first option is being set; the list is
    // then read once, explicitly, after APRITAB.
    m_listaPronta = false;
    Option2[0]->setChecked(true);
    LISTADICHIARAZIONI();
    m_listaPronta = true;
    VariazioneRigo = 0;
    // Reset at the end, so whatever the set-up did to the boxes does not count as a change by the
    // user.
    stato = StatoModulo{};
}

void FinestraQuadroSX::CHIUDITAB()
{
    // Closing may come before avvia has created the manager; then there is nothing to close.
    if (m_gestione)
        m_gestione->CHIUDITAB();
}

bool FinestraQuadroSX::chiusuraConsentita()
{
    // On the selection page nothing can be lost, so no question is asked. isHidden is used because
    // isVisible would also be false when just the window around the frame is not shown.
    if (!m_gestione || Frmmoduli->isHidden())
        return true;
    return protettoVero([this] { return lascia(); });
}

// FrmSelezione and Frmmoduli occupy the same place, so only one of them may be shown at a time.
// All are hidden first, and the form starts on the selection page.
void FinestraQuadroSX::IMPOSTAFRAME()
{
    for (QFrame *f : {FrmSelezione, Frmtestata, Frmmoduli})
        f->hide();
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 5800));
    Frmtestata->setGeometry(daTwips(120, 210, 11745, 615));
    Frmmoduli->setGeometry(daTwips(120, 900, 11745, 6645));
    DISABILITAFRAMERIGHI();
    FrmSelezione->show();
}

// ---- declarations ----------------------------------------------------------------------

void FinestraQuadroSX::LISTADICHIARAZIONI()
{
    // The firm code is the order used when neither of the other two options is checked.
    OrdineDichiarazioni o = OrdineDichiarazioni::CodiceAzienda;
    if (Option2[1]->isChecked())
        o = OrdineDichiarazioni::CodiceFiscale;
    else if (Option2[2]->isChecked())
        o = OrdineDichiarazioni::Denominazione;
    List1->imposta(gestione().LISTADICHIARAZIONI(o));
}

void FinestraQuadroSX::Option2_Click(int)
{
    if (m_listaPronta)
        LISTADICHIARAZIONI();
}

// Loads the chosen declaration and swaps the pages. The boxes are cleared before they are filled,
// and the flags are reset after loading, so a declaration just opened counts as unchanged.
void FinestraQuadroSX::List1_DblClick()
{
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    // The row is kept because the header labels are cut from its text, again after each store.
    m_rigaDichiarazione = riga;
    m_dich = GestioneQuadroSX::chiaveDaRiga(riga);
    // 001 is the record of the totals, so until a row of List2 is clicked SEQ points to no line.
    SEQ = QStringLiteral("001");
    PULISCICAMPI();
    List2->imposta(GestioneQuadroSX::LISTASXREGIONI());
    // Stays false when the records had to be created. The stored amounts are verified only when
    // they already existed, and after mostra, because the check reads the boxes.
    bool esistevano = false;
    mostra(gestione().LEGGICREAQUADROSX(m_dich, &esistevano), 1, 10);
    if (esistevano)
        gestione().verificaimportisx(m_campi.leggi(), *this);
    IMPOSTATESTATADIC();
    DISABILITAFRAMERIGHI();
    Frmmoduli->show();
    Frmtestata->show();
    FrmSelezione->hide();
    VariazioneRigo = 0;
    stato.variato = 0;
    stato.errore = 0;
    Text1(sx::SX1)->setFocus();
}

// Cuts the row by fixed columns: 0 to 2 the firm, 4 to 19 the tax code, from 20 the name. The
// layout of the rows in List1 must stay in step; firm 001 shows as a blank followed by 001.
void FinestraQuadroSX::IMPOSTATESTATADIC()
{
    LabCOGNODEN->setText(QLatin1Char(' ') + m_rigaDichiarazione.mid(20, 60).trimmed());
    LabCF->setText(QLatin1Char(' ') + m_rigaDichiarazione.mid(4, 16).trimmed());
    LabAZI->setText(QLatin1Char(' ') + m_rigaDichiarazione.left(3).trimmed());
}

// Sets amounts to zero and marks to 0 on screen, and clears both change flags. Anything typed is
// lost, so callers must have settled the save question first.
void FinestraQuadroSX::PULISCICAMPI()
{
    m_campi.neutro();
    TestiCampi t;
    for (int k = 1; k <= 7; ++k)
        t[k] = testoImportoSX(Money());
    for (int k = sx::VA; k <= sx::SI; ++k)
        t[k] = QStringLiteral("0");
    for (int k = sx::PrimaColonnaRigo; k <= sx::UltimaColonnaRigo; ++k)
        t[k] = testoImportoSX(Money());
    m_campi.scrivi(t);
    VariazioneRigo = 0;
    stato.variato = 0;
}

// ---- lines ------------------------------------------------------------------------------

void FinestraQuadroSX::List2_Click()
{
    cmdelimina->setEnabled(true);
    const QString riga = List2->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    Label2_18->setText(riga.left(4));
    SEQ = GestioneQuadroSX::seqDaRiga(riga);
    // Shows the amounts GestioneQuadroSX holds for the line, which may be confirmed but not yet
    // stored. Frameimporti stays disabled, so a single click is for reading only.
    mostra(gestione().caselleRigo(SEQ), sx::PrimaColonnaRigo, sx::UltimaColonnaRigo);
}

void FinestraQuadroSX::List2_DblClick()
{
    if (trimBlanks(List2->rigaSelezionata()).isEmpty())
        return;
    ABILITAFRAMERIGHI();
}

// Gives the form over to one line: totals and marks are locked, and storing, listing,
// recalculating and changing firm wait until it is closed. Uscita stays enabled because lascia
// asks before leaving.
void FinestraQuadroSX::ABILITAFRAMERIGHI()
{
    Frameimporti->setEnabled(true);
    for (int k = 1; k <= 7; ++k)
        Text1(k)->setEnabled(false);
    for (int k = sx::VA; k <= sx::SI; ++k)
        Check1(k)->setEnabled(false);
    for (int k = sx::PrimaColonnaRigo; k <= sx::UltimaColonnaRigo; ++k) {
        Text1(k)->setEnabled(true);
        colora(testate3[size_t(k)], kRossoScuro);
    }
    // The selection must not move while a line is open, since cmdconferma_Click takes the sequence
    // from the selected row.
    List2->setEnabled(false);
    for (QPushButton *b : {Cmdannulla, cmdconferma, cmdelimina, cmduscita[0]})
        b->setEnabled(true);
    for (QPushButton *b : {cmdmemorizza, CmdStLista, cmdselprec[1], Cmdtotali})
        b->setEnabled(false);
    Label2_18->setText(List2->rigaSelezionata().left(4));
    Text1(sx::PrimaColonnaRigo)->setFocus();
}

// Closes the line and gives the declaration back its controls. The line boxes are zeroed on screen
// only, so a line to be kept must go through MEMORIZZAARRAY first. VariazioneRigo is not reset
// here; that is left to the callers.
void FinestraQuadroSX::DISABILITAFRAMERIGHI()
{
    for (int k = 1; k <= 7; ++k)
        Text1(k)->setEnabled(true);
    for (int k = sx::VA; k <= sx::SI; ++k)
        Check1(k)->setEnabled(true);
    TestiCampi zero;
    for (int k = sx::PrimaColonnaRigo; k <= sx::UltimaColonnaRigo; ++k) {
        zero[k] = testoImportoSX(Money());
        segnaCasella(Text1(k), false);
        colora(testate3[size_t(k)], kGrigioScuro);
    }
    m_campi.scrivi(zero);
    List2->setEnabled(true);
    List2->seleziona(-1);
    List2->clearSelection();
    for (QPushButton *b : {Cmdannulla, cmdconferma, cmdelimina})
        b->setEnabled(false);
    for (QPushButton *b : {cmduscita[0], cmdmemorizza, CmdStLista, cmdselprec[1], Cmdtotali})
        b->setEnabled(true);
    Label2_18->clear();
    // Disabling the frame also disables the boxes in it, though each keeps its own enabled state;
    // other methods read this frame to learn whether a line is open.
    Frameimporti->setEnabled(false);
}

// Checks the open line and moves it into the grid in memory. If the check sets errore to 1, the
// line stays open with its text, which is how callers see that the confirmation failed.
// stato.variato is left alone, because the archive does not have the line yet.
void FinestraQuadroSX::cmdconferma_Click()
{
    SEQ = GestioneQuadroSX::seqDaRiga(List2->rigaSelezionata());
    stato.errore = gestione().CONTROLLORIGHI(m_campi.leggi(), *this);
    if (stato.errore == 1)
        return;
    gestione().MEMORIZZAARRAY(SEQ, m_campi.leggi());
    VariazioneRigo = 0;
    DISABILITAFRAMERIGHI();
}

// Hands the prompt the confirmation of the line as its save step. The outcome of that step comes
// back through stato.errore, not through the answer.
Answer FinestraQuadroSX::MESSAGGIOVARIAZRIGO()
{
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, contesto().didascalia(), stato, VariazioneRigo, [this] {
        if (Frameimporti->isEnabled())
            cmdconferma_Click();
    });
}

// Cancel keeps the line open, and so does a Yes whose check fails. No discards the text and clears
// an error left by an earlier check. After a successful Yes the line is already closed, and
// closing it again changes nothing.
void FinestraQuadroSX::Cmdannulla_Click()
{
    if (VariazioneRigo == 1) {
        const Answer r = MESSAGGIOVARIAZRIGO();
        if (r == Answer::Cancel)
            return;
        if (r == Answer::No) {
            stato.errore = 0;
            VariazioneRigo = 0;
        } else if (stato.errore == 1) {
            return;
        }
    }
    DISABILITAFRAMERIGHI();
}

// Works on a line that is open or merely clicked. On false the window is left as it is. Otherwise
// totals 2 to 7 are shown again, since a recalculation may have changed them: 40,00 becomes 0,00
// if it was accepted and stays 40,00 if not.
void FinestraQuadroSX::cmdelimina_Click()
{
    TestiCampi caselle = m_campi.leggi();
    if (!gestione().ELIMINAIMPORTI(List2->rigaSelezionata(), caselle))
        return;
    mostra(caselle, 2, 7);
    VariazioneRigo = 0;
    DISABILITAFRAMERIGHI();
    // No key was typed, so the change has to be recorded by hand.
    stato.variato = 1;
}

void FinestraQuadroSX::Cmdtotali_Click()
{
    TestiCampi caselle = m_campi.leggi();
    if (gestione().RICALCOLAIMPORTI(caselle))
        stato.variato = 1;
    mostra(caselle, 2, 7);
    // The recalculation replaces the totals, so marks left on them by an earlier check are taken
    // off.
    for (int k = 2; k <= 7; ++k)
        segnaCasella(Text1(k), false);
}

// ---- store and leaving --------------------------------------------------------------------

void FinestraQuadroSX::MEMORIZZADATI()
{
    TestiCampi caselle = m_campi.leggi();
    // Kept to find which totals the checks replaced. Only those boxes are rewritten, and before
    // the error test, so accepted totals stay on screen even if a later rule stops the store.
    const TestiCampi prima = caselle;
    const GestioneQuadroSX::EsitoControllo esito =
        gestione().CONTROLLOCAMPI(caselle, SEQ, VariazioneRigo == 1, *this);
    // Looked at before the error: the open line may have been confirmed although another check
    // then failed, and in that case it must be closed all the same.
    if (esito.rigoConfermato) {
        VariazioneRigo = 0;
        DISABILITAFRAMERIGHI();
    }
    // Totals the user accepted from the recalculation.
    for (int k = 2; k <= 7; ++k)
        if (testoDi(caselle, k) != testoDi(prima, k))
            m_campi.scrivi({{k, testoDi(caselle, k)}});
    stato.errore = esito.errore;
    if (esito.errore == 1)
        return;
    bool memorizzato = false;
    // Returns the texts read back after the store, and the form is filled again from them rather
    // than from what was typed.
    const TestiCampi riletti = gestione().MEMORIZZADATI(m_dich, caselle, &memorizzato);
    if (!memorizzato) {
        // Refused with its message: what the user typed stays on screen.
        stato.errore = 1;
        return;
    }
    IMPOSTATESTATADIC();
    PULISCICAMPI();
    mostra(riletti, 1, 10);
    VariazioneRigo = 0;
    stato.variato = 0;
}

void FinestraQuadroSX::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

Answer FinestraQuadroSX::MESSAGGIOVARIAZ()
{
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, contesto().didascalia(), stato, [this] { MEMORIZZADATI(); });
}

// True means the declaration may be left. Typing in a line sets stato.variato too, so this one
// test also covers an open line. With 100 and 150 in a line, Yes to saving and No to the rule
// leave errore at 1, the result is false and the window stays.
bool FinestraQuadroSX::lascia()
{
    if (stato.variato != 1)
        return true;
    const Answer r = MESSAGGIOVARIAZ();
    if (r == Answer::Cancel)
        return false;
    if (r == Answer::No) {
        stato.errore = 0;
        stato.variato = 0;
        VariazioneRigo = 0;
        return true;
    }
    return stato.errore != 1;
}

void FinestraQuadroSX::cmdselprec_Click(int)
{
    if (!lascia())
        return;
    // List2 is disabled only while a line is open, so this closes a line whose changes were just
    // given up.
    if (!List2->isEnabled())
        DISABILITAFRAMERIGHI();
    VariazioneRigo = 0;
    FrmSelezione->show();
    LISTADICHIARAZIONI();
    Frmmoduli->hide();
    Frmtestata->hide();
}

// Both exit buttons come here. On the selection page stato.variato is 0, so that button closes
// without a prompt.
void FinestraQuadroSX::cmduscita_Click(int)
{
    if (!lascia())
        return;
    chiudi();
}

void FinestraQuadroSX::CmdStLista_Click()
{
    // Declared outside the try because it is asked for its files after printing. Creation is
    // inside, so a printer that cannot be opened gets the same message as one failing midway.
    std::unique_ptr<Printer> stampante;
    try {
        stampante = creaStampante();
        // Prints from the archive, not from the boxes: changes not yet stored do not appear in the
        // listing.
        stampaListaSX(*stampante, contesto().archivio.db(), m_dich, {LabAZI->text(), LabCOGNODEN->text(), LabCF->text()});
    } catch (const PrinterError &e) {
        contesto().messaggi->critical(testoErroreStampante(e), contesto().didascalia());
        return;
    }
    QString testo = QStringLiteral("Stampa - Lista di controllo quadro SX .... Terminata");
    // Empty when no file was written; the message then ends at "Terminata", with no file name.
    const QString file = avvisoFileStampati(*stampante);
    if (!file.isEmpty())
        testo += QStringLiteral("\r\r") + file;
    contesto().messaggi->info(testo, contesto().didascalia());
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestraquadrosx.cpp"
