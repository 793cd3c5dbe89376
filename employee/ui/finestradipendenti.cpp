/*
 * Builds and runs the window for the certifications of an employee-income form: a list of
 * declarations, then a list of payees with their certifications, then thirteen pages of boxes laid
 * out from field catalogues. A double click on a declaration cuts its row into the keys that
 * identify it; a click on a payee adds that person's key; a double click on a certification adds
 * its sequence number and fills the pages. The keys meet in chiave(), which the loading, storing
 * and deleting calls pass to the data layer behind gestione(). Edits set stato.variato, which
 * decides whether leaving or moving on asks first, and stato.errore tells whether the last storing
 * went through. The controls have to be built before they are named, chained for Tab and
 * connected, because those steps dereference them.
 */
#include "finestradipendenti.h"
#include "shared/print.h"

#include "employee/listacontrollo.h"
#include "platform/ui/screen.h"
#include "shared/numbers.h"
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
#include <QScrollArea>
#include <QTimer>

namespace kv {

namespace {

const QString kCosaStampa = QStringLiteral("Lista di controllo quadro Lavoro dipendente");

// Makes an empty value box of the header, yellow and in the fixed font. It is handed to the header
// builder as a function together with didascalia, so its parameter list has to stay as
// DisposizioneTestata expects it.
QLabel *valore(QWidget *padre, int x, int y, int w)
{
    auto *l = etichetta(padre, QString(), x, y, w);
    l->setFont(carattereFisso());
    l->setFrameStyle(QFrame::Panel | QFrame::Plain);
    // A label does not paint its own background by default; without this the Window colour set
    // below would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 128));
    l->setPalette(p);
    return l;
}

// Counterpart of valore for the captions: same frame, cyan ground, and the text given at once,
// since captions are hidden and shown later but not rewritten here.
QLabel *didascalia(QWidget *padre, const QString &testo, int x, int y, int w)
{
    auto *l = etichetta(padre, testo, x, y, w);
    l->setFrameStyle(QFrame::Panel | QFrame::Plain);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(115, 210, 213));
    l->setPalette(p);
    return l;
}

// The controls of each page in the order Tab visits them: "T<r>:<n>" the
// text box n of record r, "C<r>:<n>" its check box, "L:<k>" list button k;
// "a-b" a run of boxes (numbers without such a box are passed over).
const char *const kOrdinePagine[13] = {
    "T1:1,T1:2,C1:6,T1:3,T1:4,T1:58-61,T1:5,T1:7-17",
    "T1:18-20,T1:22,T1:21,T1:23-26,T1:62,T1:28,T1:29,C1:30,T1:31-38,L:99,T1:39,L:0,T1:40-46,T1:63",
    "T1:47-56",
    "T2:1-11,T2:15,T2:16,C2:17",
    "T2:18,T2:19,L:1,T2:20,T2:21,L:2,T2:22-24,L:3,T2:25,T2:26,L:4,T2:27,T2:28,T2:12-14,T2:29-31,L:5,T2:32,T2:33,"
    "L:6,T2:34-36,L:35,T2:74-76",
    "T2:77,T2:78,C2:79,T2:41,T2:42,T2:80,T2:81,T2:48-53",
    "T2:54-68,T2:71-73",
    "T3:1,L:8,T3:231,L:9,T3:232,L:10,T3:2,L:11,T3:3,T3:4,C3:5-8,T3:9-12,C3:13,C3:14,C3:1214-1224,T3:15,T3:16,L:12,"
    "T3:17,T3:18,T3:218,T3:19,L:13,C3:20,T3:21-26,L:14,T3:27-35,L:15,T3:36-44,L:16,T3:45-53,L:17,T3:54-61",
    "T3:62-78,C3:79-81,T3:82-87",
    "T3:88-93,L:18,T3:94,L:19,T3:95,L:20,T3:96,L:21,T3:97,L:22,T3:98,L:23,T3:99,L:24,T3:100,L:25,T3:101,T3:102,"
    "L:26,T3:124,T3:103,L:27,T3:125,T3:104,L:28,T3:126,T3:105,L:29,T3:127,T3:106-113,T3:128-131,T3:114-116,"
    "C3:117,T3:118,L:30,T3:119,T3:120,T3:220,T3:121,T3:221,T3:122,C3:123",
    "T4:1-4,T4:5-7,T4:8-10,T4:11,L:40,T4:12-14,T4:15,L:39,T4:16-18,T4:19,L:37,T4:20-22,T4:23,L:38",
    "T4:24-26,T4:27,L:31,T4:28,L:32,C4:29,C4:30,T4:31-35,L:33,T4:36-45",
    "T4:46,L:34,T4:47-65,T4:165,T4:66,T4:166",
};

// The first box of each page.
const char *const kPrimaCasella[13] = {"T1:1", "T1:18", "T1:47", "T2:1", "T2:18", "T2:77", "T2:54",
                                       "T3:1", "T3:62", "T3:88", "T4:1", "T4:24", "T4:46"};

// The width in pixels of a box of `caratteri` characters in the boxes' font.
// The headings a page draws above its catalogue sections: the parts of the
// form and the groups the sections belong to. Each stands above the section
// named, in its style.
enum class StileIntestazione { Parte, Principale, Semplice };
// One heading drawn above a catalogue section. costruisciPagina compares sopra with the section's
// name character by character, so a name changed in the catalogue has to be changed here too or
// its heading silently disappears.
struct Intestazione {
    int pagina;
    const char *sopra; // the catalogue section it heads
    const char *testo;
    StileIntestazione stile;
};
// Shared by the headings of pages 4 to 7, which carry the same group over several pages.
constexpr const char *kIndennita = "INDENNITA' DI FINE RAPPORTO DI LAVORO DIPENDENTE ED EQUIPOLLENTI, ALTRE INDENNITA' "
                                   "E PRESTAZIONI IN FORMA DI CAPITALE";
// Entries for the same page and section are all drawn, one under the other, in the order of this
// table: on page 12 "PARTE D" comes first and "ASSISTENZA 2002" below it.
const Intestazione kIntestazioni[] = {
    {1, "DATI FISCALI", "PARTE B", StileIntestazione::Parte},
    {2, "INCAPIENZA IN SEDE DI CONGUAGLIO", "DATI RELATIVI AI CONGUAGLI", StileIntestazione::Semplice},
    {3, "COMPENSI RELATIVI AGLI ANNI PRECEDENTI SOGGETTI A TASSAZIONE SEPARATA", "DATI FISCALI",
     StileIntestazione::Principale},
    {4, "INDENNITA' DI FINE RAPPORTO,ALTRE INDENNITA' E SOMME SOGGETTE A TASSAZIONE SEPARATA", kIndennita,
     StileIntestazione::Principale},
    {5, "INDENNITA' EQUIPOLLENTI ED ALTRE INDENNITA' CORRISPOSTE NEL 2002", kIndennita, StileIntestazione::Principale},
    {6, "PRESTAZIONI IN FORMA DI CAPITALE MATURATE AL 31/12/2000 EROGATE DA FORME PENSIONISTICHE", kIndennita,
     StileIntestazione::Principale},
    {7, "DATI RIEPILOGATIVI", kIndennita, StileIntestazione::Principale},
    {8, "DATI PREVIDENZIALI ED ASSISTENZIALI INPS E INPDAI", "PARTE C", StileIntestazione::Parte},
    {11, "SALDO IRPEF 2001", "ASSISTENZA 2002", StileIntestazione::Principale},
    {12, "ACCONTO TASSAZIONE SEPARATA", "PARTE D", StileIntestazione::Parte},
    {12, "ACCONTO TASSAZIONE SEPARATA", "ASSISTENZA 2002", StileIntestazione::Principale},
};

// Measures a run of zeros as long as the field and adds 10 pixels for the frame and margins. A
// length of 0 or less counts as 1, so a field without a width still gets a visible box: with
// digits 7 pixels wide, 0 and 1 both give 17, and 16 gives 122.
int larghezzaCasella(const QFontMetrics &fm, int caratteri)
{
    return fm.horizontalAdvance(QString(qMax(1, caratteri), QLatin1Char('0'))) + 10;
}

} // namespace

// The four field bindings come first because the pages attach their boxes to them while being
// built. Names, signal connections and Tab order follow the four build steps, as they use the
// finished controls, including the code list buttons that only the pages create. IMPOSTAFRAME then
// gives the frames their places and leaves the first selection screen showing.
FinestraDipendenti::FinestraDipendenti(Contesto &c) : ContenutoGestione(c)
{
    for (int r = 1; r <= 4; ++r)
        m_campi[size_t(r - 1)] = std::make_unique<LegameCampi>(catalogoQuadroLdip(r), this);
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7800));
    costruisciTestata();
    costruisciSelezione();
    costruisciPagine();
    costruisciBottoni();
    collega();
    nominaControlli();
    ordineTab();
    IMPOSTAFRAME();
    // The printer is made through this replaceable function, called anew by cmdstlst_Click for
    // each listing, so no printer is opened when the window is built.
    creaStampante = [] { return std::unique_ptr<Printer>(stampantePredefinita(kCosaStampa)); };
}

FinestraDipendenti::~FinestraDipendenti() = default;

// Gives the controls their object names. Single controls are listed here and arrays go through
// nominaSerie; the boxes of the pages are missing because costruisciPagina names them as it makes
// them. A null pointer in the table would crash the loop, so a control added here must already
// have been built.
void FinestraDipendenti::nominaControlli()
{
    const std::pair<QObject *, const char *> nomi[] = {
        {Frmtestata, "Frmtestata"}, {LabCOGNODEN, "LabCOGNODEN"}, {LabCFD, "LabCFD"}, {LabAZI, "LabAZI"},
        {LabCOGNODENsost, "LabCOGNODENsost"}, {LABCFsost, "LABCFsost"}, {LabAZIsost, "LabAZIsost"},
        {LabNominativoPerc, "LabNominativoPerc"}, {LABCFperc, "LABCFperc"}, {LabCertifDip, "LabCertifDip"},
        {List1, "List1"}, {List2, "List2"}, {List3, "List3"}, {CmdListAziSost, "CmdListAziSost"},
        {Cmdcancella, "Cmdcancella"}, {cmdstlst, "cmdstlst"}, {Frmbottoni, "Frmbottoni"},
        {cmdcertifprec, "cmdcertifprec"}, {cmdcertifsuc, "cmdcertifsuc"}, {cmdindietro, "cmdindietro"},
        {cmdavanti, "cmdavanti"}, {cmdmemorizza, "cmdmemorizza"}, {framecodif, "Framecodif"},
        {framecodif->ListTabmin, "ListTabmin"}, {framecodif->LabTabmin, "LabTabmin"}};
    for (const auto &[o, n] : nomi)
        o->setObjectName(QString::fromLatin1(n));
    nominaSerie(FrmSelezione, QStringLiteral("FrmSelezione"));
    nominaSerie(Option1, QStringLiteral("Option1"));
    nominaSerie(Option2, QStringLiteral("Option2"));
    nominaSerie(Option3, QStringLiteral("Option3"));
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    nominaSerie(cmdselprec, QStringLiteral("cmdselprec"));
    nominaSerie(Frmmoduli, QStringLiteral("Frmmoduli"));
    nominaSerie(Label3, QStringLiteral("Label3"));
    nominaSerie(Label5, QStringLiteral("Label5"));
    nominaSerie(CMDAPRILIST, QStringLiteral("CMDAPRILIST"));
}

// ---- construction ------------------------------------------------------------------

void FinestraDipendenti::costruisciTestata()
{
    // Captions on cyan and values on yellow, both framed.
    static const DisposizioneTestata disposizione{
        {{{4, 4}, {28, 28}, {52, 52}}},
        {{{6, 76, 84, 330}, {418, 32, 452, 140}, {596, 40, 638, 40}}},
        {{{6, 76, 84, 330}, {418, 32, 452, 140}, {596, 60, 658, 80}}},
        didascalia,
        valore};
    // These label pointers are assigned while the header is being built; the later steps of the
    // constructor rely on them. Label5 entries 1, 4 and 5 are the captions that go with the
    // payee's values and are hidden and shown together with them.
    const EtichettePercettore percettore{LabNominativoPerc, LABCFperc, LabCertifDip, Label5[4], Label5[1], Label5[5]};
    Frmtestata = costruisciTestataDichiarazione(
        this, {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost}, disposizione, &percettore);
    // The wait label of a storing. It lies over the header's second column, which starts at x 418,
    // and for that reason MEMORIZZADATI raises it when showing it.
    Label3[4] = etichetta(Frmtestata, QStringLiteral("Attendere...aggiornamento in corso"), 440, 0, 300);
    Label3[4]->setAutoFillBackground(true);
    Label3[4]->setFont(grassetto(Label3[4]));
}

// Builds the two selection screens, which later share one area of the window: FrmSelezione[0] with
// the declarations and FrmSelezione[1] with payees and certifications. The index in cmduscita
// tells the exits apart: 1 and 2 are made here, 0 belongs to the button bar of the pages.
void FinestraDipendenti::costruisciSelezione()
{
    QFrame *f = FrmSelezione[0] = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *t = etichetta(f, QStringLiteral(" Certificazioni Lavoro dipendente / Assimilati /Ass.fiscale"), 10, 4, 600);
    t->setFont(grassetto(t, 10));
    etichetta(f, QStringLiteral("Lista dichiarazioni  e relativi sostituti (ditte da operazione straordinarie e successioni)"),
              10, 26, 700);
    etichetta(f, QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), 10, 46, 500)->setFont(carattereFisso());
    List1 = creaListaDichiarazioni(f, QRect(10, 64, 580, 240));
    etichetta(f, QStringLiteral("Tipo ordinamento per"), 600, 64, 160);
    Option3 = creaOpzioniOrdine(f, QStringLiteral("Option3"), QRect(600, 86, 170, 20), 22);
    etichetta(f, QStringLiteral("Selezionare azienda con un doppio click del mouse"), 10, 310, 400);
    Label3[0] = etichetta(f, QString(), 10, 330, 560);
    Label3[0]->setFont(grassetto(Label3[0]));
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[1]->setGeometry(600, 276, 160, 28);

    f = FrmSelezione[1] = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    etichetta(f, QStringLiteral(" Azienda - C.Fiscale - Nominativo - Certificati S/N"), 10, 4, 420)->setFont(carattereFisso());
    List2 = new ListaChiavi(f);
    List2->setFont(carattereFisso());
    List2->setLarghezzaVisibile(55);
    List2->setGeometry(10, 22, 420, 240);
    Option1[0] = new QRadioButton(QStringLiteral("Percettori con/senza certificazioni"), f);
    Option1[0]->setGeometry(10, 268, 220, 20);
    Option1[1] = new QRadioButton(QStringLiteral("Percettori con certificazioni"), f);
    Option1[1]->setGeometry(10, 290, 220, 20);
    Option2[0] = new QRadioButton(QStringLiteral("Ordinamento per codice fiscale"), f);
    Option2[0]->setGeometry(236, 268, 200, 20);
    Option2[1] = new QRadioButton(QStringLiteral("Ordinamento per nominativo"), f);
    Option2[1]->setGeometry(236, 290, 200, 20);
    // The two pairs of options are groups of their own.
    auto *gruppo1 = new QButtonGroup(this);
    // Radio buttons with the same parent exclude one another unless they are in groups. Without
    // the two groups, choosing an order would clear the choice of filter, and filtro() and
    // ordine() could not both be read from the buttons.
    gruppo1->addButton(Option1[0]);
    gruppo1->addButton(Option1[1]);
    auto *gruppo2 = new QButtonGroup(this);
    gruppo2->addButton(Option2[0]);
    gruppo2->addButton(Option2[1]);
    // Three separate messages: 1 says what is being waited for, 2 counts the payees examined, 3
    // reports on a deletion. LISTAPERCETTORI looks at whether label 1 is visible to decide if the
    // count goes into label 2.
    Label3[1] = etichetta(f, QString(), 10, 316, 420);
    Label3[2] = etichetta(f, QString(), 10, 334, 420);
    Label3[3] = etichetta(f, QString(), 444, 250, 320);
    for (int k : {1, 2, 3})
        Label3[size_t(k)]->setFont(grassetto(Label3[size_t(k)]));
    etichetta(f, QStringLiteral("Certificazioni del percettore"), 444, 4, 300);
    List3 = new ListaChiavi(f);
    List3->setFont(carattereFisso());
    List3->setLarghezzaVisibile(48);
    List3->setGeometry(444, 22, 334, 150);
    Cmdcancella = new QPushButton(QStringLiteral("Cancella certificazione"), f);
    Cmdcancella->setGeometry(444, 180, 156, 28);
    cmdstlst = new QPushButton(QStringLiteral("Lista di controllo"), f);
    cmdstlst->setGeometry(608, 180, 156, 28);
    CmdListAziSost = new QPushButton(QStringLiteral("&Lista Aziende/Sostituti"), f);
    CmdListAziSost->setGeometry(444, 214, 156, 28);
    cmduscita[2] = new QPushButton(QStringLiteral("Uscita"), f);
    cmduscita[2]->setGeometry(608, 214, 156, 28);
}

void FinestraDipendenti::costruisciPagine()
{
    // The pages also fill CMDAPRILIST and the field bindings. The code list is created after them
    // as a sibling, so it starts above them in the stacking order and can open over a page.
    for (int p = 1; p <= kPagineQuadroLdip; ++p)
        costruisciPagina(p);
    framecodif = new Framecodif(this);
    framecodif->hide();
}

// A page laid out from the catalogue: its sections one under the other,
// their boxes in two columns of caption and box(es), the twelve months on a
// row of their own. Pages that hold more than the frame shows scroll.
void FinestraDipendenti::costruisciPagina(int p)
{
    auto *pagina = new QGroupBox(QStringLiteral(" Pagina (%1 di 13) ").arg(p), this);
    Frmmoduli[size_t(p - 1)] = pagina;
    QFont ft = grassetto(pagina);
    pagina->setFont(ft);
    pagina->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(192,0,0); }"));
    m_pagine.aggiungi(pagina);
    auto *scorri = new QScrollArea(pagina);
    scorri->setFrameShape(QFrame::NoFrame);
    // A scroll area takes the focus by default and would be an extra Tab stop between the boxes.
    scorri->setFocusPolicy(Qt::NoFocus);
    // Taken from the page size that IMPOSTAFRAME sets, 11745 by 5400 twips, less the borders and
    // the title; the two places have to change together.
    scorri->setGeometry(4, 16, twipsToPixels(11745) - 8, twipsToPixels(5400) - 20);
    scorri->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent until setWidget at the end hands it to the scroll area, which then owns it.
    // Its font is set explicitly so that the boxes and captions do not inherit the bold of the
    // page's title.
    auto *contenuto = new QWidget;
    QFont normale = font();
    normale.setBold(false);
    contenuto->setFont(normale);

    const int r = recordDellaPaginaLdip(p);
    const Catalogo &cat = catalogoQuadroLdip(r);
    LegameCampi &legame = *m_campi[size_t(r - 1)];
    const QFontMetrics fm(carattereFisso());
    // Leaves 20 pixels for the vertical scroll bar. The horizontal one is switched off, so
    // anything placed beyond this width could not be reached.
    const int larghezza = scorri->width() - 20;
    const int colonna = larghezza / 2;
    const int alto = 26;
    int y = 2, col = 0;
    QString sezione;
    QFont piccolo = normale;
    piccolo.setPointSizeF(7);
    QPalette rosso;
    rosso.setColor(QPalette::WindowText, QColor(128, 0, 0));
    QPalette blu;
    blu.setColor(QPalette::WindowText, QColor(0, 0, 128));
    const QFont font2002 = courier(9.75, true);
    const int larghezza2002 = QFontMetrics(font2002).horizontalAdvance(QStringLiteral("2002")) + 2;

    // Moves down only when the current row already holds something. It can therefore be called
    // before a section, before the months and at the end of the page without leaving an empty
    // line.
    auto nuovaRiga = [&] {
        if (col != 0) {
            y += alto;
            col = 0;
        }
    };
    // Creates the text box for field n, binds it to its number and returns the x just after it, so
    // that boxes and buttons can be chained along a row. The binding by number is what reading,
    // writing, marking and Text(r, n) work on. Numbers from 1214 up lose 1000 in the object name,
    // so 1214 becomes Text3_214 on record 3.
    auto casellaTesto = [&](int n, int x, int yy) {
        const Campo &c = cat[n];
        auto *b = new FilteredLineEdit(contenuto);
        b->setFont(carattereFisso());
        b->setGeometry(x, yy, larghezzaCasella(fm, c.larghezza), kAltezzaRiga);
        if (c.destra)
            b->setAlignment(Qt::AlignRight);
        legame.lega(n, b);
        b->setObjectName(QStringLiteral("Text%1_%2").arg(r).arg(n >= 1214 ? n - 1000 : n));
        return x + b->width() + 2;
    };
    // Adds the "..." button when a code list belongs to this box and returns the x after it;
    // otherwise x comes back unchanged. The button is stored under the list's index, the same
    // index that collega passes to the click handler and that the "L:" entries of the Tab table
    // name.
    auto bottoneLista = [&](int n, int x, int yy) {
        for (const ListaCodiciDip &l : GestioneDipendenti::listeCodici()) {
            if (l.record == r && l.casella == n) {
                auto *b = new QPushButton(QStringLiteral("..."), contenuto);
                b->setGeometry(x, yy, 20, kAltezzaRiga);
                // A click leaves the focus where it was, so no focus change closes the code list
                // before CMDAPRILIST_Click runs. That handler can then still see that the list is
                // open and close it on a second click.
                b->setFocusPolicy(Qt::NoFocus);
                CMDAPRILIST[l.indice] = b;
                return x + 22;
            }
        }
        return x;
    };

    for (const Campo &c : cat.campi()) {
        // Fields that are part of another are skipped because the leading field draws them,
        // through its altre list, in its own cell. Hidden fields get no box at all.
        if (c.pagina != p || c.parteDi != 0 || c.nascosto())
            continue;
        // A section title is drawn whenever the name differs from that of the field before, so the
        // catalogue has to keep the fields of a section together; a section that came back later
        // on the page would get its title twice.
        if (c.sezione != sezione) {
            nuovaRiga();
            sezione = c.sezione;
            for (const Intestazione &i : kIntestazioni) {
                if (i.pagina != p || sezione != QLatin1String(i.sopra))
                    continue;
                auto *h = new QLabel(QString::fromUtf8(i.testo), contenuto);
                QFont hf = normale;
                hf.setFamily(QStringLiteral("Arial"));
                hf.setBold(i.stile != StileIntestazione::Semplice);
                hf.setUnderline(i.stile != StileIntestazione::Semplice);
                if (i.stile == StileIntestazione::Parte)
                    hf.setPointSize(9);
                h->setFont(hf);
                h->setPalette(blu);
                h->setWordWrap(true);
                // The height depends on the font and the word wrap, so both are set before it is
                // asked for; a long heading then pushes the section title down by as many lines as
                // it takes.
                h->setGeometry(2, y, larghezza - 4, h->heightForWidth(larghezza - 4));
                y += h->height() + 4;
            }
            auto *h = etichetta(contenuto, sezione, 2, y, larghezza - 4);
            h->resize(h->width(), 18);
            QFont hf = grassetto(h);
            hf.setFamily(QStringLiteral("Arial"));
            h->setFont(hf);
            h->setPalette(blu);
            y += 18;
        }
        if (c.genere == Genere::Mesi) {
            // The twelve months on their own row, under their initials.
            nuovaRiga();
            auto *nota = etichetta(contenuto, QStringLiteral("Caselle spuntate = MM lavorato"), 2, y + 4, 190);
            nota->setPalette(rosso);
            const char *iniziali = "GFMAMGLASOND";
            // The boxes stand 40 pixels apart from x 200: January at 200, February at 240,
            // December at 640, with the initial above each.
            for (int k = 1; k <= 12; ++k) {
                const int x = 200 + (k - 1) * 40;
                etichetta(contenuto, QString(QLatin1Char(iniziali[k - 1])), x + 4, y - 2, 14)->resize(14, 14);
                auto *cb = new QCheckBox(contenuto);
                cb->setGeometry(x, y + 12, 20, 18);
                legame.lega(ldip::mese(k), cb);
                // January is named Check3_14 and the others run on from 214: February, k 2, gives
                // 212 + 2 = 214 and December gives 224.
                cb->setObjectName(QStringLiteral("Check3_%1").arg(k == 1 ? 14 : 212 + k));
            }
            y += alto + 12;
            continue;
        }
        const int x0 = col * colonna + 2;
        // The reception dates of the CAF's forms are days of 2002: the year
        // stands printed after their boxes.
        const bool anno2002 = r == 4 && c.genere == Genere::GiornoMese;
        auto *cap = new QLabel(c.etichetta.isEmpty() ? QString() : c.etichetta, contenuto);
        cap->setFont(piccolo);
        cap->setPalette(rosso);
        cap->setWordWrap(true);
        // The caption has a fixed height of 24 pixels and small type, so a long one may be cut
        // off; the tooltip holds it in full.
        cap->setToolTip(c.etichetta);
        // The boxes stand at the right of their column, the caption fills the rest.
        int wBox = 0;
        // Width to keep free at the right of the column. The 24 added to a text box is the room
        // for a list button, 20 pixels with a gap of 2 on either side, and it is kept even where
        // no button exists so that the boxes line up. A day and month pair needs two boxes of two
        // characters and the 4 pixels between them, and on record 4 the printed year as well.
        switch (c.genere) {
        case Genere::Flag:
        case Genere::TuttiMesi:
            wBox = 22;
            break;
        case Genere::GiornoMese:
            wBox = 2 * larghezzaCasella(fm, 2) + 4 + (anno2002 ? larghezza2002 + 4 : 0);
            break;
        case Genere::CodiceTriplo:
            wBox = 3 * (larghezzaCasella(fm, 1) + 24);
            break;
        default:
            wBox = larghezzaCasella(fm, c.larghezza) + 24;
            break;
        }
        // For a check box wBox is 22, so it starts 30 pixels before the end of its column and the
        // caption gets the column's width less 34.
        const int xb = x0 + colonna - wBox - 8;
        cap->setGeometry(x0, y, xb - x0 - 4, alto - 2);
        if (c.casella()) {
            auto *cb = new QCheckBox(contenuto);
            cb->setGeometry(xb, y + 2, 20, 20);
            legame.lega(c.numero, cb);
            cb->setObjectName(QStringLiteral("Check%1_%2").arg(r).arg(c.numero));
        } else {
            // x is carried from one control to the next: box, its list button if there is one,
            // then the partner fields with theirs, 2 pixels further on.
            int x = casellaTesto(c.numero, xb, y + 1);
            x = bottoneLista(c.numero, x, y + 1);
            for (int altra : c.altre) {
                x = casellaTesto(altra, x + 2, y + 1);
                x = bottoneLista(altra, x, y + 1);
            }
            if (anno2002) {
                auto *l = new QLabel(QStringLiteral("2002"), contenuto);
                l->setFont(font2002);
                l->setGeometry(x + 4, y + 1, larghezza2002, kAltezzaRiga);
            }
        }
        if (++col == 2)
            nuovaRiga();
    }
    nuovaRiga();
    // Lets eventFilter notice clicks on the empty parts of the page, which close the code list.
    contenuto->installEventFilter(this);
    contenuto->setMinimumSize(larghezza, y + 4);
    contenuto->resize(larghezza, y + 4);
    // Done after all boxes exist and the size is set: the height comes from the last y reached,
    // and it is what makes the scroll bar appear on long pages.
    scorri->setWidget(contenuto);
}

// The order of the calls is the order on the bar, so the index of cmdselprec does not follow the
// position: 1 goes back to the declarations and 0 to the payees, as cmdselprec_Click distinguishes
// them.
void FinestraDipendenti::costruisciBottoni()
{
    // Two rows of four.
    BarraBottoni barra(this, QRect(6, 2, 188, 26), 194, 4, 28);
    Frmbottoni = barra.frame();
    cmdcertifprec = barra.aggiungi(QStringLiteral("Certificazione precedente"));
    cmdcertifsuc = barra.aggiungi(QStringLiteral("Certificazione successiva"));
    cmdindietro = barra.aggiungi(QStringLiteral("Pag.prec."));
    cmdavanti = barra.aggiungi(QStringLiteral("Pag.succ."));
    cmdselprec[1] = barra.aggiungi(QStringLiteral("Altra Azienda/Sostituto"));
    cmdselprec[0] = barra.aggiungi(QStringLiteral("Altro percettore"));
    cmduscita[0] = barra.aggiungi(QStringLiteral("Uscita"));
    cmdmemorizza = barra.aggiungi(QStringLiteral("Memorizza"));
}

// Turns a code of the page tables into its control. In "T1:58" the second character is the record
// and the text from the fourth on the number, giving Text(1, 58); "L:35" has no record, so its
// number starts at the third character and is looked up among the list buttons. The result is null
// when there is no such control, and callers have to test for it.
QWidget *FinestraDipendenti::controllo(const QString &codice) const
{
    if (codice.startsWith(QLatin1Char('L'))) {
        const auto it = CMDAPRILIST.find(codice.mid(2).toInt());
        return it == CMDAPRILIST.end() ? nullptr : it->second;
    }
    const int r = codice.mid(1, 1).toInt();
    const int n = codice.mid(3).toInt();
    return codice.startsWith(QLatin1Char('T')) ? static_cast<QWidget *>(Text(r, n)) : static_cast<QWidget *>(Check(r, n));
}

// One chain over the whole window, as the form orders it: page 13, the
// button bar, page 2 without its last box, page 1, the selection screens,
// pages 3 to 12, the code list, and Text1(63) last. Tab passes over what is
// hidden or disabled, so on each page it visits the page, then the bar.
void FinestraDipendenti::ordineTab()
{
    // Expands the table entry of one page into controls. "T1:58-61" splits into the head "T1" and
    // the numbers 58 to 61, each looked up as "T1:58" and so on; "L:99" has no dash, so start and
    // end are both 99. Numbers without a control drop out here, which keeps null pointers out of
    // the chain.
    auto controlliPagina = [this](int p) {
        std::vector<QWidget *> v;
        for (const QString &voce : QString::fromLatin1(kOrdinePagine[p - 1]).split(QLatin1Char(','))) {
            const QString testa = voce.section(QLatin1Char(':'), 0, 0);
            const QString numeri = voce.section(QLatin1Char(':'), 1);
            const int da = numeri.section(QLatin1Char('-'), 0, 0).toInt();
            const int a = numeri.contains(QLatin1Char('-')) ? numeri.section(QLatin1Char('-'), 1).toInt() : da;
            for (int n = da; n <= a; ++n)
                if (QWidget *w = controllo(testa + QLatin1Char(':') + QString::number(n)))
                    v.push_back(w);
        }
        return v;
    };
    std::vector<QWidget *> catena = controlliPagina(13);
    for (QWidget *b : {cmdcertifprec, cmdcertifsuc, cmdindietro, cmdavanti, cmdselprec[1], cmdselprec[0], cmduscita[0],
                       cmdmemorizza})
        catena.push_back(b);
    // Text1(63) is held back because it closes the chain. A control entered twice would be moved
    // by the second setTabOrder, breaking the run at its first place.
    for (QWidget *w : controlliPagina(2))
        if (w != Text(1, 63))
            catena.push_back(w);
    for (QWidget *w : controlliPagina(1))
        catena.push_back(w);
    for (QWidget *w : std::initializer_list<QWidget *>{List1, Option3[0], Option3[1], Option3[2], cmduscita[1], List2,
                                                       Option1[0], Option1[1], Option2[0], Option2[1], List3,
                                                       Cmdcancella, cmdstlst, CmdListAziSost, cmduscita[2]})
        catena.push_back(w);
    for (int p = 3; p <= 12; ++p)
        for (QWidget *w : controlliPagina(p))
            catena.push_back(w);
    catena.push_back(framecodif->ListTabmin);
    catena.push_back(Text(1, 63));
    for (size_t i = 1; i < catena.size(); ++i)
        QWidget::setTabOrder(catena[i - 1], catena[i]);
}

void FinestraDipendenti::collega()
{
    using W = FinestraDipendenti;
    // Connected to clicked, which answers the user and not setChecked, so presetting an option in
    // code does not start a read through this path. The handlers further down put the screen back
    // and rethrow on an error, which then reaches protetto.
    for (int i = 0; i < 3; ++i)
        connect(Option3[size_t(i)], &QRadioButton::clicked, this, [this, i] { protetto([this, i] { Option3_Click(i); }); });
    for (int i = 0; i < 2; ++i) {
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { protetto([this, i] { Option1_Click(i); }); });
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { protetto([this, i] { Option2_Click(i); }); });
    }
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List1_DblClick(); }); });
    connect(List2, &QListWidget::itemClicked, this, [this] { protetto([this] { List2_Click(); }); });
    connect(List3, &QListWidget::itemClicked, this, [this] { protetto([this] { List3_Click(); }); });
    connect(List3, &QListWidget::itemDoubleClicked, this, [this] { protetto([this] { List3_DblClick(); }); });
    collegaClic<W>(CmdListAziSost, &W::CmdListAziSost_Click);
    collegaClic<W>(Cmdcancella, &W::Cmdcancella_Click);
    collegaClic<W>(cmdstlst, &W::cmdstlst_Click);
    collegaClic<W>(cmdcertifprec, &W::cmdcertifprec_Click);
    collegaClic<W>(cmdcertifsuc, &W::cmdcertifsuc_Click);
    collegaClic<W>(cmdavanti, &W::cmdavanti_Click);
    collegaClic<W>(cmdindietro, &W::cmdindietro_Click);
    collegaClic<W>(cmdmemorizza, &W::cmdmemorizza_Click);
    for (int i = 0; i < 2; ++i)
        collegaClic<W>(cmdselprec[size_t(i)], &W::cmdselprec_Click, i);
    for (int i = 0; i < 3; ++i)
        collegaClic<W>(cmduscita[size_t(i)], &W::cmduscita_Click, i);
    for (const auto &[k, b] : CMDAPRILIST)
        collegaClic<W>(b, &W::CMDAPRILIST_Click, k);

    for (int r = 1; r <= 4; ++r) {
        LegameCampi &l = *m_campi[size_t(r - 1)];
        // The lambdas below keep a reference to this catalogue after collega has returned, so
        // catalogoQuadroLdip has to return an object that lives at least as long as the window.
        const Catalogo &cat = catalogoQuadroLdip(r);
        l.allaVariazione(this, [this](int) { stato.variato = 1; });
        connect(&l, &LegameCampi::fuocoPreso, this, [this, r](int n) {
            // The check boxes of the fourth record leave the code list open.
            if (r != 4 || !Check(4, n))
                framecodif->chiudi();
        });
        connect(&l, &LegameCampi::fuocoPerso, this, [this, r, &cat](int n, Qt::FocusReason motivo) {
            // Switching to another window or opening a popup menu is not leaving the box; the text
            // is reshaped only when the user really moves on.
            if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
                return;
            if (FilteredLineEdit *b = Text(r, n)) {
                const QString t = testoUscendo(cat[n], b->text());
                if (t != b->text())
                    b->showFormatted(t);
            }
        });
        // Ticking "Tutti" clears the twelve months and ticking a month clears "Tutti". Clearing a
        // box from here may report again with on false, which stops at the test below, so the two
        // cases cannot call each other in a circle.
        connect(&l, &LegameCampi::spuntato, this, [this, r](int n, bool on) {
            stato.variato = 1;
            if (r != 3 || !on)
                return;
            // "Tutti" and the twelve months exclude each other.
            if (n == ldip::TuttiMesi) {
                for (int k = 1; k <= 12; ++k)
                    Check(3, ldip::mese(k))->setChecked(false);
            } else if (n == ldip::Gennaio || (n >= ldip::Febbraio && n <= ldip::Dicembre)) {
                Check(3, ldip::TuttiMesi)->setChecked(false);
            }
        });
        // A date box left with an impossible date.
        l.controllaUscendo([this, r, &cat](int n) {
            if (cat[n].genere != Genere::Data)
                return true;
            const QString t = Text(r, n)->text();
            if (trimBlanks(t) == QLatin1String("00/00/0000") || !dataErrata(t))
                return true;
            contesto().messaggi->show(QStringLiteral("Data errata"), contesto().didascalia(), Icon::Information);
            return false;
        });
    }
    // A code chosen is written into the box of its button's entry.
    connect(framecodif, &Framecodif::codiceScelto, this, [this](int k, const QString &codice) {
        const ListaCodiciDip *l = GestioneDipendenti::listaCodici(k);
        if (!l)
            return;
        FilteredLineEdit *b = Text(l->record, l->casella);
        stato.variato = 1;
        b->setText(codice.left(l->larghezza));
        b->setFocus();
    });
    connect(framecodif, &Framecodif::annullato, this, [this](int k) {
        if (const ListaCodiciDip *l = GestioneDipendenti::listaCodici(k))
            Text(l->record, l->casella)->setFocus();
    });
    // The two page buttons are left out: their handlers put the focus on a box of the new page,
    // and fuocoPreso closes the code list from there.
    for (QPushButton *b : {cmdcertifprec, cmdcertifsuc, cmdselprec[0], cmdselprec[1], cmduscita[0], cmdmemorizza})
        b->installEventFilter(this);
}

// ---- start and end -------------------------------------------------------------------

void FinestraDipendenti::avvia()
{
    avviaGestione();
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    SWORDDIC = 0;
    Option3[0]->setChecked(true);
    LISTADICHIARAZIONI();
    SWORDDIC = 1;
    stato = StatoModulo{};
    SWLISTACERT = 1;
}

bool FinestraDipendenti::chiusuraConsentita()
{
    // The close box asks what "Uscita" of the pages asks.
    return chiusuraDallaPagina(Frmbottoni, [this] { return lascia(); });
}

// Brings the window back to its start: everything hidden but the first selection screen. The pages
// share one rectangle, as do the two selection screens, so whoever shows one has to hide the
// other. The heights fit together: a page starts at 1250 and is 5400 high, ending at 6650, where
// the button bar begins. The wait labels are hidden here too, and are shown only while work is
// going on.
void FinestraDipendenti::IMPOSTAFRAME()
{
    Cmdcancella->setEnabled(false);
    for (int k = 0; k < 13; ++k) {
        Frmmoduli[size_t(k)]->hide();
        Frmmoduli[size_t(k)]->setGeometry(daTwips(120, 1250, 11745, 5400));
    }
    Frmbottoni->hide();
    Frmbottoni->setGeometry(daTwips(120, 6650, 11745, 915));
    Frmtestata->hide();
    Frmtestata->setGeometry(daTwips(120, 0, 11745, 1245));
    for (QFrame *f : FrmSelezione) {
        f->hide();
        f->setGeometry(daTwips(120, 1200, 11745, 5565));
    }
    FrmSelezione[0]->show();
    for (QLabel *l : Label3)
        l->hide();
    framecodif->hide();
}

// ---- returns -------------------------------------------------------------------------

void FinestraDipendenti::LISTADICHIARAZIONI()
{
    List1->imposta(gestione().LISTADICHIARAZIONI(ordineDichiarazioni(Option3)));
}

void FinestraDipendenti::Option3_Click(int)
{
    if (SWORDDIC == 1)
        LISTADICHIARAZIONI();
}

// Passes from the declarations to the payees. A company without payees is refused with a message
// before anything is changed. The two switches are 0 while the options are set back to their first
// choice and become 1 once the list is built. The screens are exchanged last, so an error during
// the read leaves the user on the list of declarations.
void FinestraDipendenti::List1_DblClick()
{
    const int i = rigaDichiarazioneScelta(*List1);
    if (i < 0)
        return;
    const QString riga = List1->riga(i);
    if (!gestione().haPercettori(riga.left(3))) {
        contesto().messaggi->show(
            QStringLiteral("Per inserire certificazioni\r\rInserire prima anagrafica percettori per azienda selezionata"),
            contesto().didascalia(), Icon::Information);
        return;
    }
    m_rigaAzienda = riga;
    IMPOSTATESTATADIC();
    SWFILTROPERC = 0;
    SWORDPERC = 0;
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    Label3[0]->setText(QStringLiteral("Attendere...creazione lista percettori (N.0)"));
    Label3[0]->show();
    // Painted at once, because the read that follows runs inside this same handler and control
    // does not return to the event loop until it ends.
    ridipingi(Label3[0]);
    try {
        LISTAPERCETTORI();
    } catch (...) {
        Label3[0]->hide();
        throw;
    }
    Label3[0]->hide();
    SWFILTROPERC = 1;
    SWORDPERC = 1;
    FrmSelezione[0]->hide();
    Frmtestata->show();
    SWLISTACERT = 1;
    FrmSelezione[1]->show();
}

// Fills the header for the chosen declaration and derives the selection keys from its row. The
// payee's labels are hidden until IMPOSTATESTADIP shows them; the three captions among them keep
// their text and are not cleared.
void FinestraDipendenti::IMPOSTATESTATADIC()
{
    for (QLabel *l : {LABCFperc, LabNominativoPerc, LabCertifDip, Label5[1], Label5[4], Label5[5]}) {
        if (l != Label5[1] && l != Label5[4] && l != Label5[5])
            l->clear();
        l->hide();
    }
    const TestataDichiarazione t = testataDichiarazione(contesto().archivio.db(), m_rigaAzienda);
    mostraTestataDichiarazione(t, {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost});
    // The row is cut by position: the first 3 characters are the company code, 16 from index 4 are
    // CFSSEL, and the last 19 are CHIAVEDICH, whose first 16 give CFDSEL. The 3 left at its end
    // are passed on separately when storing and deleting. A change to the row's format in List1
    // has to be followed here.
    CHIAVEDICH = m_rigaAzienda.right(19);
    CFDSEL = CHIAVEDICH.left(16);
    CFSSEL = m_rigaAzienda.mid(4, 16);
    CODAZISEL = m_rigaAzienda.left(3);
    for (QLabel *l : {LabCOGNODEN, LabCFD, LABCFsost, LabAZI})
        ridipingi(l);
}

// Both lists are emptied before leaving, so that the payees of one company are not on view when
// another is opened. The declarations are read again on the way back.
void FinestraDipendenti::CmdListAziSost_Click()
{
    List2->clear();
    List3->clear();
    FrmSelezione[1]->hide();
    tornaAlleDichiarazioni(Frmtestata, {LabCOGNODEN, LabAZI, LabCFD}, [this] { LISTADICHIARAZIONI(); },
                           FrmSelezione[0]);
}

// ---- payees --------------------------------------------------------------------------

FiltroPercettori FinestraDipendenti::filtro() const
{
    return Option1[1]->isChecked() ? FiltroPercettori::ConCertificazioni : FiltroPercettori::Tutti;
}

OrdinePercettori FinestraDipendenti::ordine() const
{
    return Option2[1]->isChecked() ? OrdinePercettori::Nominativo : OrdinePercettori::CodiceFiscale;
}

// Reads the payees of the chosen declaration with the current filter and order. Both lists are
// emptied first, so after a failed read they stay empty, and callers that need the certifications
// have to load them again afterwards.
void FinestraDipendenti::LISTAPERCETTORI()
{
    Clessidra clessidra;
    List3->clear();
    List2->clear();
    // Setting and painting the count for every payee would cost more
    // than reading the payees: it is painted at most every 100 ms.
    auto avanza = [this](int n) {
        // The count goes to the label of the screen in use: Label3[0] on the declarations,
        // Label3[2] when the wait text of the payee screen is visible. A label on a hidden screen
        // does not count as visible, so a rebuild behind the pages writes no count.
        if (Label3[0]->isVisible())
            m_etichette.scrivi(Label3[0], QStringLiteral("Attendere...creazione lista percettori (N.%1)").arg(n));
        if (Label3[1]->isVisible())
            m_etichette.scrivi(Label3[2], QStringLiteral("Percettori esaminati N.%1").arg(n));
        m_etichette.ridipingi();
    };
    QStringList righe;
    {
        // The inner block ends the guard before the list is filled: the final count is painted
        // first, then all rows go into List2 in one step.
        m_etichette.avvia();
        // The last count is painted however the read ends.
        const auto fine = qScopeGuard([this] { m_etichette.concludiRidipingendo(); });
        righe = gestione().LISTAPERCETTORI(m_rigaAzienda.left(3), CFDSEL, CFSSEL, filtro(), ordine(), avanza);
    }
    List2->imposta(righe);
}

// Rebuilds the payee list with the wait labels shown and the list hidden,
// both put back however the build ends.
void FinestraDipendenti::ricostruisciPercettori(const QString &attesa)
{
    Label3[1]->setText(attesa);
    Label3[1]->show();
    Label3[2]->show();
    List2->hide();
    auto ripristina = [this] {
        List2->show();
        Label3[1]->hide();
        Label3[2]->hide();
    };
    try {
        LISTAPERCETTORI();
    } catch (...) {
        ripristina();
        throw;
    }
    ripristina();
}

// The index only supplies the wait text; the filter itself is read from the buttons by filtro().
// Nothing happens until List1_DblClick has built a first list and set the switch to 1.
void FinestraDipendenti::Option1_Click(int i)
{
    if (SWFILTROPERC == 1)
        ricostruisciPercettori(QStringLiteral("Attendere...creazione lista ") + Option1[size_t(i)]->text());
}

void FinestraDipendenti::Option2_Click(int i)
{
    if (SWORDPERC == 1)
        ricostruisciPercettori(QStringLiteral("Attendere...creazione lista percettori ") + Option2[size_t(i)]->text());
}

// Takes the keys of the chosen payee from the row. With SWLISTACERT at 0, as during a listing, the
// keys are set but the certifications are not read. Deleting is switched off first, because a new
// payee means that no certification is selected yet. With no row selected the old keys stay.
void FinestraDipendenti::List2_Click()
{
    if (SWLISTACERT == 1)
        Cmdcancella->setEnabled(false);
    const QString riga = List2->rigaSelezionata();
    if (riga.isEmpty())
        return;
    const auto p = GestioneDipendenti::percettoreDaRiga(riga);
    CODAZISEL = p.codazi;
    CFPSEL = p.cfp;
    if (SWLISTACERT == 1)
        LISTACERTIFICAZIONI();
}

// ---- certifications --------------------------------------------------------------------

ChiaveCertificazione FinestraDipendenti::chiave() const
{
    return {CODAZISEL, CFDSEL, CFSSEL, CFPSEL, SEQSEL};
}

void FinestraDipendenti::LISTACERTIFICAZIONI()
{
    List3->imposta(gestione().LISTACERTIFICAZIONI(chiave()));
}

// Shows the payee's part of the header. For a stored certification the number comes from the
// selected row of List3, so the row has to be selected, and NUOVACERTIF set, before this is
// called. If the payee is not found, the name and code already shown remain.
void FinestraDipendenti::IMPOSTATESTADIP()
{
    LabCertifDip->setText(NUOVACERTIF == 1 ? QStringLiteral("NUOVA")
                                           : GestioneDipendenti::numeroDaRiga(List3->rigaSelezionata()));
    if (const auto t = gestione().testataPercettore(CODAZISEL, CFPSEL)) {
        LABCFperc->setText(t->cf);
        LabNominativoPerc->setText(t->nominativo);
    }
    for (QLabel *l : {LABCFperc, LabNominativoPerc, LabCertifDip, Label5[1], Label5[4], Label5[5]})
        l->show();
}

// Deleting is offered only for a stored certification, not for the row that starts a new one or
// when nothing is selected.
void FinestraDipendenti::List3_Click()
{
    const QString riga = List3->rigaSelezionata();
    Cmdcancella->setEnabled(!riga.isEmpty() && riga != GestioneDipendenti::kRigaNuova);
}

void FinestraDipendenti::nascondiPagine()
{
    m_pagine.nascondiTutte();
}

// Opens the pages on the chosen certification or on a blank one. For a stored one SEQSEL is set
// before CARICADATI, which reads it through chiave(), and is put back if the record is no longer
// there; the user then stays on the list. A new one gets sequence 0, and the previous and next
// buttons stay off until it is stored, since it has no place in the list yet.
void FinestraDipendenti::List3_DblClick()
{
    const QString riga = List3->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    if (!gestione().testataPercettore(CODAZISEL, CFPSEL))
        return;
    if (riga != GestioneDipendenti::kRigaNuova) {
        const std::int64_t prima = SEQSEL;
        SEQSEL = GestioneDipendenti::seqDaRiga(riga);
        NUOVACERTIF = 0;
        if (!CARICADATI()) {
            SEQSEL = prima;
            contesto().messaggi->show(GestioneDipendenti::kNonTrovata, contesto().didascalia(), Icon::Information);
            return;
        }
        cmdcertifprec->setEnabled(true);
        cmdcertifsuc->setEnabled(true);
        IMPOSTATESTADIP();
    } else {
        Cmdcancella->setEnabled(false);
        cmdcertifprec->setEnabled(false);
        cmdcertifsuc->setEnabled(false);
        NUOVACERTIF = 1;
        SEQSEL = 0;
        IMPOSTATESTADIP();
        PULISCICAMPI();
    }
    FrmSelezione[1]->hide();
    nascondiPagine();
    Frmbottoni->show();
    mostraPagina(1, Text(1, 1));
}

// Collects the contents of the boxes, one group for each of the four records; scrivi is its
// reverse.
Certificazione FinestraDipendenti::testi() const
{
    Certificazione c;
    for (int r = 1; r <= 4; ++r)
        c[r] = m_campi[size_t(r - 1)]->leggi();
    return c;
}

void FinestraDipendenti::scrivi(const Certificazione &c)
{
    for (int r = 1; r <= 4; ++r) {
        m_campi[size_t(r - 1)]->scrivi(c[r]);
        m_campi[size_t(r - 1)]->neutro();
    }
    // Comes after the boxes are filled: a change reported to the handlers of collega while they
    // are being written would otherwise count as an edit by the user and bring up the question
    // about unsaved data.
    stato.variato = 0;
}

void FinestraDipendenti::PULISCICAMPI()
{
    scrivi(GestioneDipendenti::PULISCICAMPI());
}

// Returns false, with the boxes untouched, when the record does not exist; sposta relies on this
// to keep the certification on view. Otherwise a blank form is written first, so nothing of the
// previous certification can remain in a box that the loaded texts do not fill.
bool FinestraDipendenti::CARICADATI()
{
    const std::optional<Certificazione> c = gestione().CARICADATI(chiave());
    if (!c)
        return false;
    scrivi(GestioneDipendenti::PULISCICAMPI());
    scrivi(*c);
    return true;
}

// Takes the user to the boxes a check complains about. The page is shown before the focus is set,
// so that focus and scrolling act on a visible box. All the boxes named are marked, but only the
// first gets the focus, and only if it is a text box.
void FinestraDipendenti::segnala(const Segnalazione &s)
{
    mostraPagina(s.pagina);
    for (int n : s.caselle)
        m_campi[size_t(s.record - 1)]->segna(n);
    if (!s.caselle.empty())
        if (FilteredLineEdit *b = Text(s.record, s.caselle.front())) {
            b->setFocus();
            b->bringIntoView();
        }
}

// A check run starts from unmarked boxes: a box confirmed with Yes in an
// earlier run does not stay yellow beside the box refused now. The boxes
// numbered past each record's fields (the month boxes of the day-and-month
// pairs) keep their mark.
void FinestraDipendenti::smarcaCaselle()
{
    // The last number to clear on each record. On record 4 the run stops at 73, so boxes 165 and
    // 166 are not touched. Gaps in the numbering are skipped by the null test.
    constexpr int kUltimaCasella[4] = {63, 81, 131, 73};
    for (int r = 1; r <= 4; ++r)
        for (int n = 1; n <= kUltimaCasella[r - 1]; ++n)
            if (FilteredLineEdit *b = Text(r, n))
                segnaCasella(b, false);
}

// Checks and stores the form, then shows what was stored. stato.errore is set to 1 at the start
// and goes back to 0 only after a successful storing, so a refused check, an exception or a
// vanished record all leave it at 1 for the callers to see.
void FinestraDipendenti::MEMORIZZADATI()
{
    stato.errore = 1;
    smarcaCaselle();
    EsitoMemorizzazioneDip e;
    {
        Label3[4]->setText(NUOVACERTIF == 1 ? QStringLiteral("Attendere...inserimento in corso")
                                            : QStringLiteral("Attendere...aggiornamento in corso"));
        Clessidra clessidra;
        auto nascondi = [this] {
            Label3[4]->hide();
            ridipingi(Frmtestata);
        };
        try {
            // Two callbacks steer the screen during the call: the first hides the wait label and
            // marks the boxes a check reports, the second shows the label and paints it at once.
            // Whatever the outcome, the label is hidden again, before an exception travels on as
            // well.
            e = gestione().MEMORIZZADATI(chiave(), CHIAVEDICH.right(3), testi(), stato.variato == 1,
                                         [this](const Segnalazione &s) {
                                             // The check's messages stand without the wait label.
                                             Label3[4]->hide();
                                             segnala(s);
                                         },
                                         [this] {
                                             Label3[4]->show();
                                             Label3[4]->raise();
                                             ridipingi(Label3[4]);
                                         });
        } catch (...) {
            nascondi();
            throw;
        }
        nascondi();
    }
    // Kept in a member because sposta has to learn of it after MESSAGGIOVARIAZ returns, and the
    // answer given there does not say that the record vanished.
    m_sparita = e.sparita;
    if (e.sparita) {
        // The record is gone, so the pages are closed and the user returns to the payees. The
        // payee list is rebuilt first, since that empties List3, and RITORNASELEZPERC then reads
        // the certifications again; the header is reset last, which hides the payee's labels.
        lasciaRigaSparita(stato, NUOVACERTIF, [this] {
            nascondiPagine();
            Frmbottoni->hide();
            framecodif->chiudi();
            ricostruisciPercettori(QStringLiteral("Attendere...creazione lista percettori"));
            RITORNASELEZPERC();
            IMPOSTATESTATADIC();
        });
        return;
    }
    if (!e.memorizzato)
        return;
    stato.errore = 0;
    // A new certification is added at the end of the list instead of reading the list again. The
    // row's number is the count before the addition: with three rows present it is built with 3
    // and lands at index 3. Selecting it is needed for IMPOSTATESTADIP, which reads the number
    // from the selected row.
    if (e.nuova) {
        List3->aggiungi(GestioneDipendenti::rigaCertificazione(List3->count(), e.seq));
        List3->seleziona(List3->count() - 1);
        List3_Click();
    }
    SEQSEL = e.seq;
    cmdcertifprec->setEnabled(true);
    cmdcertifsuc->setEnabled(true);
    // Shows the texts as the storing returned them, which also sets variato back to 0. NUOVACERTIF
    // has to be 0 before the header is refreshed, or it would still say "NUOVA".
    scrivi(GestioneDipendenti::PULISCICAMPI());
    scrivi(e.testi);
    NUOVACERTIF = 0;
    IMPOSTATESTADIP();
}

Answer FinestraDipendenti::MESSAGGIOVARIAZ()
{
    // The kv:: is needed: without it the name would be looked up as this member and not as the
    // shared function. Storing is passed in as an action, so it may already have run, with its
    // outcome in stato, when the answer comes back.
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, contesto().didascalia(), stato, [this] { MEMORIZZADATI(); });
}

bool FinestraDipendenti::lascia()
{
    return lasciaModulo(stato, [this] { return MESSAGGIOVARIAZ(); });
}

void FinestraDipendenti::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

// ---- navigation --------------------------------------------------------------------------

void FinestraDipendenti::sposta(bool avanti)
{
    if (stato.variato == 1) {
        // Cleared beforehand, because only a storing started by the question below may set it; a
        // value left from an earlier storing would stop the move.
        m_sparita = false;
        const Answer a = MESSAGGIOVARIAZ();
        if (a == Answer::Cancel || m_sparita)
            return;
        if (a == Answer::No) {
            stato.errore = 0;
            stato.variato = 0;
        } else if (stato.errore == 1) {
            return;
        }
    }
    const int i = List3->currentRow();
    const QString messaggio = avanti ? QStringLiteral("Sei all'ultima certificazione per il percettore")
                                     : QStringLiteral("Sei alla prima certificazione per il percettore");
    const QString chi = QStringLiteral("\r\r") + trimBlanks(LABCFperc->text()) + QLatin1Char(' ')
        + trimBlanks(LabNominativoPerc->text());
    int nuova = i;
    if (avanti) {
        if (i + 1 >= List3->count()) {
            contesto().messaggi->show(messaggio + chi, contesto().didascalia(), Icon::Information);
            return;
        }
        nuova = i + 1;
    } else if (i <= 1) {
        contesto().messaggi->show(messaggio + chi, contesto().didascalia(), Icon::Information);
        nuova = 1;
    } else {
        nuova = i - 1;
    }
    // The certification shown stays, with its line and SEQSEL, when the one
    // reached is gone.
    const std::int64_t prima = SEQSEL;
    SEQSEL = GestioneDipendenti::seqDaRiga(List3->riga(nuova));
    if (!CARICADATI()) {
        SEQSEL = prima;
        contesto().messaggi->show(GestioneDipendenti::kNonTrovata, contesto().didascalia(), Icon::Information);
        return;
    }
    // The row is selected only after the load has succeeded, and before the header is refreshed,
    // which takes the number from it.
    List3->seleziona(nuova);
    IMPOSTATESTADIP();
}

void FinestraDipendenti::cmdcertifprec_Click()
{
    sposta(false);
}

void FinestraDipendenti::cmdcertifsuc_Click()
{
    sposta(true);
}

void FinestraDipendenti::mostraPagina(int p, QWidget *fuoco)
{
    m_pagine.mostra(p);
    framecodif->chiudi();
    if (fuoco)
        fuoco->setFocus();
}

// Puts the focus on the first box of the current page, and does nothing while no page is shown.
// The page numbers start at 1 and the table at 0, so page 2 reads entry 1, "T1:18".
void FinestraDipendenti::primaCasella()
{
    const int p = m_pagine.corrente();
    if (p >= 1)
        if (QWidget *w = controllo(QString::fromLatin1(kPrimaCasella[p - 1])))
            w->setFocus();
}

// With no page on view the first one is shown, otherwise the next. The focus given to its first
// box also closes a code list left open, as the change of page itself does not.
void FinestraDipendenti::cmdavanti_Click()
{
    m_pagine.mostra(m_pagine.corrente() == 0 ? 1 : m_pagine.successiva());
    primaCasella();
}

void FinestraDipendenti::cmdindietro_Click()
{
    m_pagine.mostra(m_pagine.corrente() == 0 ? 1 : m_pagine.precedente());
    primaCasella();
}

// Returns from the pages to the payee screen. The certifications are read again for the payee
// still held in the keys, so List3 shows what is stored now.
void FinestraDipendenti::RITORNASELEZPERC()
{
    nascondiPagine();
    Frmbottoni->hide();
    LISTACERTIFICAZIONI();
    FrmSelezione[1]->show();
}

// Leaves the pages, after asking about unsaved changes. With 1 the user goes back to the
// declarations and the keys of the old selection are emptied; with 0 the declaration stays chosen
// and only the payee's part of the header is hidden again.
void FinestraDipendenti::cmdselprec_Click(int indice)
{
    if (!lascia())
        return;
    stato.errore = 0;
    nascondiPagine();
    Frmbottoni->hide();
    framecodif->chiudi();
    if (indice == 1) {
        tornaAlleDichiarazioni(Frmtestata, {LabCOGNODEN, LabAZI, LabCFD}, [this] { LISTADICHIARAZIONI(); },
                               FrmSelezione[0]);
        m_rigaAzienda.clear();
        CODAZISEL.clear();
        CFDSEL.clear();
        CFSSEL.clear();
        CHIAVEDICH.clear();
        return;
    }
    RITORNASELEZPERC();
    IMPOSTATESTATADIC();
}

// From the two selection screens, 1 and 2, no certification is being edited, so variato is cleared
// and lascia has nothing to ask. From the bar, 0, the question about changes comes first and can
// keep the window open.
void FinestraDipendenti::cmduscita_Click(int indice)
{
    if (indice != 0)
        stato.variato = 0;
    if (!lascia())
        return;
    stato.variato = 0;
    chiudi();
}

// ---- deletion and listing --------------------------------------------------------------------

void FinestraDipendenti::Cmdcancella_Click()
{
    const QString riga = List3->rigaSelezionata();
    if (riga.isEmpty() || riga == GestioneDipendenti::kRigaNuova)
        return;
    ChiaveCertificazione k = chiave();
    k.seq = GestioneDipendenti::seqDaRiga(riga);
    if (!gestione().confermaCancellazione(k, GestioneDipendenti::numeroDaRiga(riga)))
        return;
    stato.variato = 0;
    Label3[3]->setText(QStringLiteral("Attendere...cancellazione in corso"));
    Label3[3]->show();
    ridipingi(Label3[3]);
    bool cancellata = false;
    {
        Clessidra clessidra;
        try {
            cancellata = gestione().CANCELLACERTIFICAZIONE(k, CHIAVEDICH.right(3));
        } catch (...) {
            Label3[3]->hide();
            throw;
        }
        Label3[3]->setText(QStringLiteral("Attendere...creazione lista certificati"));
        ridipingi(Label3[3]);
        // This order matters: LISTAPERCETTORI empties List3 as well, so the certifications are
        // read after it, for the payee still held in the keys.
        LISTAPERCETTORI();
        LISTACERTIFICAZIONI();
        Label3[3]->hide();
    }
    if (cancellata)
        contesto().messaggi->show(QStringLiteral("Cancellazione effettuata"), contesto().didascalia(), Icon::Information);
}

// Prints the check list for the payees now in List2, so the filter and order chosen on the screen
// also decide what is printed. If no printer can be made, a message is shown and the screen stays
// as it was.
void FinestraDipendenti::cmdstlst_Click()
{
    stampante.reset();
    try {
        stampante = creaStampante();
    } catch (const PrinterError &e) {
        contesto().messaggi->show(testoErroreStampante(e), contesto().didascalia(), Icon::Critical);
        return;
    }
    // While this is 0, choosing a payee does not load certifications; ripristina sets it back to
    // 1.
    SWLISTACERT = 0;
    Label3[1]->setText(QStringLiteral("Attendere...stampa ") + cmdstlst->text());
    Label3[1]->show();
    Label3[2]->show();
    List2->hide();
    IntestazioneListaControllo i;
    i.codiceAzienda = LabAZIsost->text();
    i.nomeAzienda = LabCOGNODENsost->text();
    i.cfAzienda = LABCFsost->text();
    i.codiceDichiarante = LabAZI->text();
    i.nomeDichiarante = LabCOGNODEN->text();
    i.cfDichiarante = LabCFD->text();
    ListaControlloDipendenti lista(contesto().archivio, *contesto().messaggi, contesto().didascalia());
    bool stampata = false;
    // Run after a normal end and after an exception alike. It selects the first payee while
    // SWLISTACERT is still 0, so the keys are set without reading certifications, then empties
    // List3 and only then sets the switch back to 1.
    auto ripristina = [&] {
        Label3[1]->hide();
        Label3[2]->hide();
        if (List2->count() > 0) {
            List2->seleziona(0);
            List2_Click();
        }
        List2->show();
        List3->clear();
        SWLISTACERT = 1;
    };
    {
        Clessidra clessidra;
        try {
            m_etichette.avvia();
            // The last count is painted however the listing ends.
            const auto fine = qScopeGuard([this] { m_etichette.concludiRidipingendo(); });
            // The rows are taken from the hidden list itself, and the callback paints the running
            // count in Label3[2], as a rebuild of the payees does.
            stampata = lista.stampa(*stampante, List2->righe(), CFDSEL, CFSSEL, i, [this](int n) {
                m_etichette.scrivi(Label3[2], QStringLiteral("Percettori esaminati N.%1").arg(n));
                m_etichette.ridipingi();
            });
        } catch (...) {
            ripristina();
            throw;
        }
    }
    ripristina();
    if (!stampata)
        return;
    QString testo = QStringLiteral("Stampa - Lista di controllo quadro Lavoro dipendente .... Terminata");
    // Not empty when there are files to report; their text is then added on a line of its own.
    const QString file = avvisoFileStampati(*stampante);
    if (!file.isEmpty())
        testo += QLatin1Char('\r') + file;
    contesto().messaggi->show(testo, contesto().didascalia(), Icon::Information);
}

// ---- code lists ---------------------------------------------------------------------------------

bool FinestraDipendenti::eventFilter(QObject *watched, QEvent *event)
{
    // The buttons of the bar but the page buttons close the code list when
    // they take the focus.
    // A click on the free area of a page closes it too.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        framecodif->chiudi();
    // The event is only observed and goes on to its normal handling, so the click or focus change
    // still has its usual effect.
    return ContenutoProgramma::eventFilter(watched, event);
}

// Opens the code list that belongs to the button, or closes it if that same list is already open.
// The choice comes back through codiceScelto, connected in collega, which uses the same index to
// find the box to fill.
void FinestraDipendenti::CMDAPRILIST_Click(int indice)
{
    const ListaCodiciDip *l = GestioneDipendenti::listaCodici(indice);
    if (!l)
        return;
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    framecodif->apri(indice, GestioneDipendenti::didascaliaLista(*l), gestione().righeListaCodici(*l),
                     QRect(l->left, l->top, 6000, 3000), GestioneDipendenti::posizioneCodice(*l));
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestradipendenti.cpp"
