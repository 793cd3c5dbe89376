/*
 * Builds and runs the window in which cover pages are listed, inserted, edited, stored, recoded
 * and deleted. The constructor lays out the frames and connects the signals; avvia() then creates
 * the GestioneFrontespizio that does the archive work and fills the list. Opening a row loads its
 * texts through m_campi and swaps the list for three pages that share one rectangle. Edits raise
 * stato.variato, and the buttons that leave a page go through uscita(), which can ask to save
 * first. A store lowers stato.errore once it has gone through. corrente holds the key on which
 * stores, moves and recounts work.
 */
#include "finestrafrontespizio.h"

#include "platform/ui/screen.h"
#include "shared/keys.h"
#include "shared/ui/azioni.h"
#include "shared/numbers.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/registro.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

namespace kv {

namespace {

// Places the controls of a frame row by row, left to right: a label takes
// the width of its text, a box the width it is given.
class Posatore {
public:
    // The frame becomes the parent of what is placed, and so owns it. The Posatore itself holds
    // just the pen position and can go away when the building method ends.
    explicit Posatore(QWidget *frame) : m_frame(frame) {}

    // Both coordinates are absolute in the frame, so rows can be laid in any order, and the same y
    // can be used twice to start a second column.
    void riga(int y, int x = 10)
    {
        m_y = y;
        m_x = x;
    }
    // Moves the pen along the current row without looking at what already lies there.
    void a(int x) { m_x = x; }
    int x() const { return m_x; }
    // What a label of this text takes, the gap after it included.
    int larghezzaTesto(const QString &testo) const { return m_frame->fontMetrics().horizontalAdvance(testo) + 7; }

    QLabel *etichetta(const QString &testo, bool bold = false, int larghezza = 0)
    {
        // The bold font is set before the text is measured, because bold text is wider. Without a
        // given width the label takes its text plus 4 pixels and the pen adds 3 more: a text of 60
        // pixels moves it by 67, which is what larghezzaTesto returns for a plain label.
        auto *l = new QLabel(testo, m_frame);
        if (bold)
            l->setFont(grassetto(l));
        const int w = larghezza > 0 ? larghezza : l->fontMetrics().horizontalAdvance(testo) + 4;
        l->setGeometry(m_x, m_y, w, kAltezzaRiga);
        m_x += w + 3;
        return l;
    }
    // Takes a widget made without a parent, gives it to the frame, and moves the pen by its width
    // plus the gap: a box 26 wide placed at 100 leaves the pen at 136.
    template <typename W> W *metti(W *w, int larghezza, int spazio = 10)
    {
        w->setParent(m_frame);
        w->setGeometry(m_x, m_y, larghezza, kAltezzaRiga);
        m_x += larghezza + spazio;
        return w;
    }
    QCheckBox *casella(QCheckBox *c, int spazio = 12)
    {
        // The parent is set before the size is asked for, because the font that decides the width
        // is inherited from it.
        c->setParent(m_frame);
        return metti(c, c->sizeHint().width(), spazio);
    }
    QPushButton *bottone(const QString &testo, int larghezza = 0, int spazio = 10)
    {
        auto *b = new QPushButton(testo, m_frame);
        // A width of 0 asks for the natural size of the caption plus 8 pixels.
        const int w = larghezza > 0 ? larghezza : b->sizeHint().width() + 8;
        return metti(b, w, spazio);
    }

private:
    QWidget *m_frame;
    int m_x = 10;
    int m_y = 0;
};

// The date and month boxes checked when they are left.
bool casellaData(int n)
{
    return n == fr::DataNascita || n == fr::DataVariazione || n == fr::DataNascitaRappresentante || n == fr::DataImpegno;
}
// Kept apart from the full dates because these boxes hold month and year, which dataValidaUscendo
// checks by another rule.
bool casellaMese(int n)
{
    return n == fr::MeseSedeLegale || n == fr::MeseDomicilio;
}

// The two captions of heading 25, which applies to both kinds of declarant and changes its text
// with them.
const QString kDomicilioPF = QStringLiteral("Resid.anagrafica o Domicilio fiscale");
const QString kDomicilioAS = QStringLiteral("Domicilio fiscale (se diverso sede legale)");

} // namespace

// The order counts: collega and nominaControlli work on controls that the building methods and the
// Framecodif line must have created, and IMPOSTAFRAME places the finished frames. The archive is
// left alone here; that begins with avvia().
FinestraFrontespizio::FinestraFrontespizio(Contesto &c)
    : ContenutoProgramma(c), m_campi(catalogoFrontespizio(), this)
{
    setMinimumSize(twipsToPixels(12000), twipsToPixels(7700));

    costruisciTestata();
    costruisciSelezione();
    costruisciPagina1();
    costruisciPagina2();
    costruisciPagina3();
    costruisciBottoni();
    // Created after the other frames and therefore stacked above them, so an open list covers the
    // page beneath.
    framecodif = new Framecodif(this);
    collega();
    nominaControlli();
    IMPOSTAFRAME();
}

void FinestraFrontespizio::nominaControlli()
{
    KV_NOMINA(FrmSelezione);
    KV_NOMINA(List1);
    nominaSerie(Option2, QStringLiteral("Option2"));
    KV_NOMINA(CmdCambia);
    KV_NOMINA(Cmdcancella);
    nominaSerie(cmduscita, QStringLiteral("cmduscita"));
    KV_NOMINA(FrmInserimento);
    KV_NOMINA(TEXTAZI);
    KV_NOMINA(TEXTCF);
    KV_NOMINA(TextCOGNO);
    KV_NOMINA(TextNOME);
    KV_NOMINA(TextDENOM);
    KV_NOMINA(Check_PFINS);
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
    nominaSerie(Frmmoduli, QStringLiteral("Frmmoduli"));
    KV_NOMINA(Check_PF);
    nominaSerie(testate3, QStringLiteral("testate3"));
    nominaSerie(CMDAPRILIST, QStringLiteral("CMDAPRILIST"));
    nominaSerie(CMDHELP, QStringLiteral("CMDHELP"));
    nominaSerie(CMDCALCCERTIF, QStringLiteral("CMDCALCCERTIF"));
    KV_NOMINA(Label3);
    KV_NOMINA(Frmbottoni);
    KV_NOMINA(cmdindietro);
    KV_NOMINA(cmdavanti);
    KV_NOMINA(cmdfronprec);
    KV_NOMINA(cmdfronsuc);
    KV_NOMINA(cmdselprec);
    KV_NOMINA(cmdmemorizza);
    KV_NOMINA(framecodif);
    // This list is a member of framecodif and not of the window, so it is named on its own.
    framecodif->ListTabmin->setObjectName(QStringLiteral("ListTabmin"));
}

FinestraFrontespizio::~FinestraFrontespizio() = default;

// ---- construction ------------------------------------------------------------------

void FinestraFrontespizio::costruisciTestata()
{
    Frmtestata = new QFrame(this);
    Frmtestata->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Posatore p(Frmtestata);
    p.riga(10);
    p.etichetta(QStringLiteral("Dichiarante"), true);
    // The label is made without a parent and gets it from metti. The sunken panel sets a value
    // apart from the bold captions around it.
    auto valore = [&](int larghezza) {
        auto *l = p.metti(new QLabel, larghezza, 16);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        return l;
    };
    LabCOGNODEN = valore(400);
    p.etichetta(QStringLiteral("C.F."), true);
    LabCF = valore(140);
    p.etichetta(QStringLiteral("Ditta "), true);
    LabAZI = valore(40);
}

void FinestraFrontespizio::costruisciSelezione()
{
    FrmSelezione = new QFrame(this);
    FrmSelezione->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *titolo = new QLabel(QStringLiteral(" Gestione frontespizio"), FrmSelezione);
    titolo->setFont(grassetto(titolo, 10));
    titolo->setGeometry(10, 6, 400, 20);

    auto *intestazione = new QLabel(QStringLiteral(" Azienda - Codice fiscale - Denominazione/Nominativo"), FrmSelezione);
    intestazione->setFont(grassetto(intestazione));
    intestazione->setGeometry(10, 30, 520, 18);
    List1 = new ListaChiavi(FrmSelezione);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(10, 48, 520, 262);

    auto *ordine = new QGroupBox(QStringLiteral("Tipo ordinamento per"), FrmSelezione);
    ordine->setGeometry(545, 44, 225, 100);
    // The order of these captions has to match ordine(), which reads button 1 as fiscal code, 2 as
    // name and otherwise takes the company code.
    const char *voci[3] = {"codice azienda", "codice fiscale", "denominazione/nominativo"};
    auto *gruppo = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromLatin1(voci[i]), ordine);
        Option2[size_t(i)]->setGeometry(12, 22 + i * 24, 200, kAltezzaRiga);
        gruppo->addButton(Option2[size_t(i)], i);
    }
    CmdCambia = new QPushButton(QStringLiteral("&Cambia C.F."), FrmSelezione);
    CmdCambia->setGeometry(545, 160, 225, 28);
    Cmdcancella = new QPushButton(QStringLiteral("Cancella dichiarazione"), FrmSelezione);
    Cmdcancella->setGeometry(545, 196, 225, 28);
    // Index 1 is the exit of the list; index 0 sits in the button bar of the pages.
    // cmduscita_Click receives the index and passes it on.
    cmduscita[1] = new QPushButton(QStringLiteral("Uscita"), FrmSelezione);
    cmduscita[1]->setGeometry(545, 282, 225, 28);

    const char *istruzioni[4] = {
        "Doppio click su 'INSERIMENTO NUOVO FRONTESPIZIO' per inserirne una nuovo.",
        "Doppio click del mouse su un  FRONTESPIZIO esistente per gestirlo",
        "Per modificare un codice fiscale di una dichiarazione, singolo click sulla dichiarazione interessata e premere il pulsante relativo",
        "Per cancellare una dichiarazione, singolo click sulla dichiarazione interessata e premere il pulsante relativo",
    };
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QString::fromLatin1(istruzioni[i]), FrmSelezione);
        l->setGeometry(10, 318 + i * 18, 760, 18);
    }
    costruisciInserimento();
    costruisciCambio();
}

void FinestraFrontespizio::costruisciInserimento()
{
    // A child of the selection frame, so it disappears with it. It lies over the order buttons and
    // the controls below them, which is why it fills its own background.
    FrmInserimento = new QFrame(FrmSelezione);
    FrmInserimento->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrmInserimento->setAutoFillBackground(true);
    Posatore p(FrmInserimento);
    p.riga(8);
    p.etichetta(QStringLiteral("Inserimento nuova dichiarazione"), true, 300);
    // The box is passed as a reference to the member pointer, so the lambda both creates the box
    // and stores it in the class. The label is kept under its index in Label2 because the check
    // box for natural persons enables and disables some of these labels.
    auto riga = [&](int y, int indice, const QString &testo, FilteredLineEdit *&box, int larghezza, int massimo) {
        p.riga(y);
        Label2[indice] = p.etichetta(testo, false, 92);
        box = p.metti(new FilteredLineEdit, larghezza);
        box->setMaxLength(massimo);
    };
    riga(34, 0, QStringLiteral("Codice Azienda"), TEXTAZI, 40, 3);
    filtroNumerico(TEXTAZI, 0, 0, 3, 0);
    riga(60, 1, QStringLiteral("Codice Fiscale"), TEXTCF, 140, 16);
    p.riga(86, 105);
    Check_PFINS = p.casella(new QCheckBox(QStringLiteral("Persona fisica")));
    riga(112, 10, QStringLiteral("Cognome"), TextCOGNO, 200, 24);
    riga(138, 9, QStringLiteral("Nome"), TextNOME, 170, 20);
    riga(164, 8, QStringLiteral("Denominazione"), TextDENOM, 210, 60);
    // The names go into the form's boxes: typed as there.
    filtroDelCampo(TextCOGNO, catalogoFrontespizio()[fr::Cognome]);
    filtroDelCampo(TextNOME, catalogoFrontespizio()[fr::Nome]);
    filtroDelCampo(TextDENOM, catalogoFrontespizio()[fr::Denominazione]);
    CmdInserimento[0] = new QPushButton(QStringLiteral("Conferma inserimento"), FrmInserimento);
    CmdInserimento[0]->setGeometry(14, 192, 160, 26);
    CmdInserimento[1] = new QPushButton(QStringLiteral("&Annulla"), FrmInserimento);
    CmdInserimento[1]->setGeometry(186, 192, 120, 26);
    // The event filter puts the cursor in place when one of these boxes takes the focus and
    // reformats the company code when its box is left.
    for (FilteredLineEdit *b : {TEXTAZI, TEXTCF, TextCOGNO, TextNOME, TextDENOM}) {
        b->installEventFilter(this);
        grigioDaDisabilitata(b);
    }
}

void FinestraFrontespizio::costruisciCambio()
{
    FrameCambiaCf = new QFrame(FrmSelezione);
    FrameCambiaCf->setFrameStyle(QFrame::Box | QFrame::Raised);
    FrameCambiaCf->setAutoFillBackground(true);
    // Stores the label under its index and returns it for further styling. Labels 7, 11 and 16
    // start empty and are filled by CmdCambia_Click; label 15 is the waiting text, hidden by
    // IMPOSTAFRAME until a change runs.
    auto etichetta = [&](int indice, const QString &testo, const QRect &r) {
        auto *l = new QLabel(testo, FrameCambiaCf);
        l->setGeometry(r);
        Label2[indice] = l;
        return l;
    };
    etichetta(16, QString(), QRect(8, 8, 305, 18))->setFont(grassetto(FrameCambiaCf));
    etichetta(7, QString(), QRect(8, 28, 305, 18));
    etichetta(14, QStringLiteral("Cod.fiscale vecchio"), QRect(8, 56, 110, kAltezzaRiga));
    etichetta(11, QString(), QRect(122, 56, 150, kAltezzaRiga))->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    etichetta(12, QStringLiteral("Cod.fiscale nuovo"), QRect(8, 84, 110, kAltezzaRiga));
    Text2 = new FilteredLineEdit(FrameCambiaCf);
    Text2->setGeometry(122, 84, 150, kAltezzaRiga);
    Text2->setMaxLength(16);
    Text2->installEventFilter(this);
    QLabel *spiegazione = etichetta(
        13,
        QStringLiteral("Il programma attribuisce il nuovo codice fiscale alla dichiarazione e a tutti i quadri compilati e relativi quadri sostituti"),
        QRect(8, 112, 305, 46));
    spiegazione->setWordWrap(true);
    QLabel *attesa = etichetta(15, QStringLiteral("Attendere prego....cambio codice fiscale in corso"), QRect(8, 162, 305, 18));
    attesa->setFont(grassetto(attesa));
    CmdConfermaCF = new QPushButton(QStringLiteral("&Conferma"), FrameCambiaCf);
    CmdConfermaCF->setGeometry(14, 198, 140, 26);
    CmdAnnullaCF = new QPushButton(QStringLiteral("&Annulla"), FrameCambiaCf);
    CmdAnnullaCF->setGeometry(166, 198, 140, 26);
}

void FinestraFrontespizio::costruisciPagina1()
{
    auto *pg = Frmmoduli[0] = new QGroupBox(this);
    Posatore p(pg);
    // Creates a box and binds it to field n, from which point m_campi reads, writes and marks it.
    // The label is kept in testate3 only when one is passed and n is at least ComuneNascita;
    // SINOCAMPIPERSFISICA later enables or disables the labels found there.
    auto testo = [&](int n, int larghezza, QLabel *etichetta) {
        auto *b = p.metti(new FilteredLineEdit, larghezza);
        m_campi.lega(n, b);
        // The labels of the declarant's data follow the kind of declarant.
        if (etichetta && n >= fr::ComuneNascita)
            testate3[n] = etichetta;
        return b;
    };
    // The label has to be placed first, because each placement moves the pen to the right.
    auto conEtichetta = [&](int n, int larghezza) {
        QLabel *l = p.etichetta(catalogoFrontespizio()[n].etichetta);
        return testo(n, larghezza, l);
    };
    // The button refuses the focus, so a click on it leaves the focus in the box being edited and
    // does not start the check made on leaving a date. The caption is trimmed because list
    // captions can start with a blank.
    auto lista = [&](int k) {
        CMDAPRILIST[size_t(k)] = p.bottone(QStringLiteral("..."), 22, 12);
        CMDAPRILIST[size_t(k)]->setToolTip(GestioneFrontespizio::listaCodici(k).didascalia.trimmed());
        CMDAPRILIST[size_t(k)]->setFocusPolicy(Qt::NoFocus);
    };
    auto spunta = [&](int n, int spazio = 12) {
        auto *c = p.casella(new QCheckBox(catalogoFrontespizio()[n].etichetta), spazio);
        m_campi.lega(n, c);
        return c;
    };

    // Kind of return and protocol of the earlier filing.
    p.riga(18);
    p.etichetta(QStringLiteral("TIPO DI DICHIARAZIONE"), true);
    p.riga(40);
    spunta(fr::Correttiva, 2);
    CMDHELP[0] = p.bottone(QStringLiteral("?"), 20, 16);
    spunta(fr::Integrativa, 2);
    CMDHELP[1] = p.bottone(QStringLiteral("?"), 20, 16);
    spunta(6);
    p.riga(64);
    spunta(54);
    // Left edge of a second column. The rows at 18, 40 and 64 are started again from here, beside
    // the kinds of return.
    const int protocollo = 515;
    p.riga(18, protocollo);
    p.etichetta(QStringLiteral("N.PROTOCOLLO"), true);
    p.riga(40, protocollo);
    p.etichetta(catalogoFrontespizio()[55].etichetta, false, 128);
    testo(55, 122, nullptr);
    p.riga(64, protocollo);
    p.etichetta(catalogoFrontespizio()[56].etichetta, false, 128);
    testo(56, 56, nullptr);

    // The declarant.
    p.riga(98);
    p.etichetta(QStringLiteral("DATI RELATIVI AL SOSTITUTO"), true);
    p.a(190);
    Check_PF = p.casella(new QCheckBox(QStringLiteral("Persona fisica")), 20);
    conEtichetta(7, 50);
    // The box takes what is left up to 770, but at least 120. Its width is worked out before its
    // label is placed, so the label has to be subtracted: with the pen at 500 and a label taking
    // 100, the box is 170 wide.
    conEtichetta(10, qMax(120, 770 - p.x() - p.larghezzaTesto(catalogoFrontespizio()[10].etichetta)));
    p.riga(122);
    conEtichetta(8, 96);
    conEtichetta(9, 96);

    p.riga(150);
    // These two are created empty, and SINOCAMPIPERSFISICA writes their text. They need a fixed
    // width, since a label measured on an empty text would be 4 pixels wide.
    testate3[9] = p.etichetta(QString(), true, 120);
    testate3[10] = p.etichetta(QString(), false, 600);
    p.riga(172);
    // The labels of the three names go into Label2 and not into testate3, so their boxes are
    // created with a null label.
    Label2[5] = p.etichetta(QStringLiteral("Cognome"));
    testo(fr::Cognome, 150, nullptr);
    Label2[6] = p.etichetta(QStringLiteral("Nome"));
    testo(fr::Nome, 130, nullptr);
    Label2[4] = p.etichetta(QStringLiteral("Denominazione"));
    // Here the label is already placed and the pen stands after it, so nothing has to be
    // subtracted for it.
    testo(fr::Denominazione, qMax(120, 770 - p.x()), nullptr);
    p.riga(198);
    conEtichetta(fr::ComuneNascita, 170);
    conEtichetta(fr::ProvNascita, 26);
    lista(4);
    conEtichetta(fr::DataNascita, 76);
    conEtichetta(fr::Sesso, 22);

    // Residence or fiscal domicile.
    p.riga(228);
    // The width is fixed because the caption is replaced when the kind of declarant changes.
    testate3[25] = p.etichetta(kDomicilioAS, true, 250);
    testo(fr::MeseDomicilio, 56, nullptr);
    p.a(470);
    conEtichetta(fr::DataVariazione, 76);
    p.riga(252);
    conEtichetta(fr::ComuneDomicilio, 170);
    conEtichetta(fr::ProvDomicilio, 26);
    lista(5);
    conEtichetta(fr::IndirizzoDomicilio, 164);
    conEtichetta(fr::CapDomicilio, 46);

    // Registered office.
    p.riga(282);
    testate3[20] = p.etichetta(catalogoFrontespizio()[20].etichetta, true, 250);
    testo(fr::MeseSedeLegale, 56, nullptr);
    p.riga(306);
    conEtichetta(fr::ComuneSede, 170);
    conEtichetta(fr::ProvSede, 26);
    lista(6);
    conEtichetta(fr::IndirizzoSede, 164);
    conEtichetta(fr::CapSede, 46);

    // Codes of tables SA, SB, SC and the ministry.
    p.riga(336);
    conEtichetta(fr::StatoSA, 20);
    lista(0);
    conEtichetta(fr::NaturaSB, 26);
    lista(1);
    conEtichetta(fr::SituazioneSC, 20);
    lista(2);
    // At most 100 wide, and less when the row is nearly full: with the pen at 600 and a label
    // taking 90, the box gets 80.
    conEtichetta(fr::CFDicastero, qMin(100, 770 - p.x() - p.larghezzaTesto(catalogoFrontespizio()[29].etichetta)));
}

void FinestraFrontespizio::costruisciPagina2()
{
    auto *pg = Frmmoduli[1] = new QGroupBox(this);
    Posatore p(pg);
    // Binds the box as on page 1, but the labels of this page are not kept, because nothing
    // changes them later.
    auto testo = [&](int n, int larghezza) {
        auto *b = p.metti(new FilteredLineEdit, larghezza);
        m_campi.lega(n, b);
        return b;
    };
    // A label width of 0 follows the text; the two sections below pass 182 so that their boxes
    // line up.
    auto conEtichetta = [&](int n, int larghezza, int etichetta = 0) {
        p.etichetta(catalogoFrontespizio()[n].etichetta, false, etichetta);
        return testo(n, larghezza);
    };
    auto lista = [&](int k) {
        CMDAPRILIST[size_t(k)] = p.bottone(QStringLiteral("..."), 22, 12);
        CMDAPRILIST[size_t(k)]->setToolTip(GestioneFrontespizio::listaCodici(k).didascalia.trimmed());
        CMDAPRILIST[size_t(k)]->setFocusPolicy(Qt::NoFocus);
    };
    auto spunta = [&](int n, int spazio = 16) {
        auto *c = p.casella(new QCheckBox(catalogoFrontespizio()[n].etichetta), spazio);
        m_campi.lega(n, c);
        return c;
    };

    p.riga(18);
    p.etichetta(QStringLiteral("DATI RELATIVI AL RAPPRESENTANTE FIRMATARIO DELLA DICHIARAZIONE"), true);
    p.riga(40);
    conEtichetta(fr::CFRappresentante, 130);
    conEtichetta(fr::CodiceCarica, 26);
    lista(3);
    conEtichetta(32, 160);
    conEtichetta(33, 140);
    p.riga(66);
    conEtichetta(fr::SessoRappresentante, 22);
    conEtichetta(fr::DataNascitaRappresentante, 76);
    conEtichetta(36, 170);
    conEtichetta(fr::ProvNascitaRappresentante, 26);
    lista(7);
    p.riga(92);
    conEtichetta(38, 170);
    conEtichetta(fr::ProvRappresentante, 26);
    lista(8);
    conEtichetta(40, 46);
    conEtichetta(41, 180);
    p.riga(118);
    conEtichetta(42, 90);

    p.riga(148);
    p.etichetta(QStringLiteral("FIRMA DELLA DICHIARAZIONE"), true);
    // Section I on the left, section II on the right.
    const int colonna2 = 432;
    p.riga(170);
    p.etichetta(QStringLiteral("Sez. I trasmissione modello 770 semplificato"), true);
    p.riga(170, colonna2);
    p.etichetta(QStringLiteral("Sez. II trasmissione modello 770 semplificato In 2 parti"), true);
    // Both sections have the same rows, so one loop lays them out. The first starts at field
    // CertifDipendenti and uses check boxes 45 and 46; the second uses fields 64 and 65 and check
    // boxes 66 and 67. The recount buttons belong to the first section alone.
    for (int i = 0; i < 2; ++i) {
        const int x = i == 0 ? 10 : colonna2;
        const int dip = i == 0 ? fr::CertifDipendenti : 64;
        p.riga(192, x);
        conEtichetta(dip, 56, 182);
        if (i == 0)
            CMDCALCCERTIF[0] = p.bottone(QStringLiteral("Calcola Comunic.lav.dip"));
        p.riga(218, x);
        conEtichetta(dip + 1, 56, 182);
        if (i == 0)
            CMDCALCCERTIF[1] = p.bottone(QStringLiteral("Calcola Comunic.lav.aut"));
        p.riga(244, x);
        spunta(i == 0 ? 45 : 66, 30);
        spunta(i == 0 ? 46 : 67);
    }
    p.riga(268, colonna2);
    // The long caption is first placed as one row, which moves the pen past it, and is then made
    // 30 high from y 264 so that it can wrap. The box of field 68 therefore still stands on the
    // row at 268.
    QLabel *restante = p.etichetta(catalogoFrontespizio()[68].etichetta, false, 200);
    restante->setWordWrap(true);
    restante->setGeometry(restante->x(), 264, 200, 30);
    testo(68, 130);
    p.riga(270);
    // Lies in the left column, beside field 68. It is shown while a recount runs and stays hidden
    // otherwise.
    Label3 = p.etichetta(QStringLiteral("Attendere...prego Ricalcolo n.certificazioni"), true, 370);

    // Signatures.
    p.riga(300);
    spunta(62, 40);
    p.etichetta(QStringLiteral("Il dichiarante"));
    testo(57, 180);
    testo(58, 180);
    p.riga(326);
    spunta(61);
    p.riga(352);
    p.etichetta(QStringLiteral("Il presidente o componenti dell'organo di controllo"));
    testo(59, 150);
    testo(60, 150);
}

void FinestraFrontespizio::costruisciPagina3()
{
    auto *pg = Frmmoduli[2] = new QGroupBox(this);
    Posatore p(pg);
    // As on page 2, the label is placed but not kept.
    auto conEtichetta = [&](int n, int larghezza) {
        p.etichetta(catalogoFrontespizio()[n].etichetta);
        auto *b = p.metti(new FilteredLineEdit, larghezza);
        m_campi.lega(n, b);
        return b;
    };
    auto spunta = [&](int n, int spazio = 16) {
        auto *c = p.casella(new QCheckBox(catalogoFrontespizio()[n].etichetta), spazio);
        m_campi.lega(n, c);
        return c;
    };
    p.riga(18);
    p.etichetta(QStringLiteral("IMPEGNO ALLA PRESENTAZIONE TELEMATICA"), true);
    p.riga(42);
    conEtichetta(fr::CFIntermediario, 130);
    conEtichetta(48, 50);
    p.riga(68);
    spunta(49);
    p.riga(92);
    spunta(50);
    p.riga(118);
    conEtichetta(fr::DataImpegno, 76);
    p.a(300);
    spunta(63);

    p.riga(160);
    p.etichetta(QStringLiteral("VISTO DI CONFORMITA'"), true);
    p.riga(184);
    conEtichetta(fr::CFResponsabile, 130);
    p.riga(210);
    spunta(53);
    p.riga(234);
    spunta(69);
}

void FinestraFrontespizio::costruisciBottoni()
{
    BarraBottoni barra(this, QRect(8, 12, 104, 36), 110);
    Frmbottoni = barra.frame();
    // Seven buttons share the bar; a caption too long for its button runs
    // over two lines.
    auto bottone = [&](const QString &testo) {
        QPushButton *b = barra.aggiungi(testo);
        // A caption wider than 96 pixels is broken at its last blank: "Frontespizio precedente"
        // puts its second word on the second line. A long caption has to contain a blank, because
        // lastIndexOf returns -1 without one and that is no valid position.
        if (b->fontMetrics().horizontalAdvance(testo) > 96) {
            QString due = testo;
            due[due.lastIndexOf(QLatin1Char(' '))] = QLatin1Char('\n');
            b->setText(due);
        }
        return b;
    };
    cmdindietro = bottone(QStringLiteral("Pagina precedente"));
    cmdavanti = bottone(QStringLiteral("Pagina successiva"));
    cmdfronprec = bottone(QStringLiteral("Frontespizio precedente"));
    cmdfronsuc = bottone(QStringLiteral("Frontespizio successivo"));
    cmdselprec = bottone(QStringLiteral("Altra dichiarazione"));
    cmduscita[0] = bottone(QStringLiteral("Uscita"));
    cmdmemorizza = bottone(QStringLiteral("Memorizza"));
}

void FinestraFrontespizio::collega()
{
    // Refilling the list moves the current row without the user. m_riempimento keeps such a move
    // from running List1_Click as if a row had been chosen.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_riempimento)
            esegui([this] { List1_Click(); });
    });
    // A click on the line already selected hides the insertion frame too.
    connect(List1, &QListWidget::itemClicked, this, [this] { esegui([this] { List1_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { esegui([this] { List1_DblClick(); }); });
    // The three buttons share one handler without an index, because the chosen order is read back
    // from the buttons by ordine().
    for (QRadioButton *o : Option2)
        collegaClic(o, &FinestraFrontespizio::Option2_Click);
    collegaClic(CmdCambia, &FinestraFrontespizio::CmdCambia_Click);
    collegaClic(Cmdcancella, &FinestraFrontespizio::Cmdcancella_Click);
    collegaClic(cmduscita[0], &FinestraFrontespizio::cmduscita_Click, 0);
    collegaClic(cmduscita[1], &FinestraFrontespizio::cmduscita_Click, 1);
    collegaClic(CmdInserimento[0], &FinestraFrontespizio::CmdInserimento_Click, 0);
    collegaClic(CmdInserimento[1], &FinestraFrontespizio::CmdInserimento_Click, 1);
    collegaClic(CmdConfermaCF, &FinestraFrontespizio::CmdConfermaCF_Click);
    collegaClic(CmdAnnullaCF, &FinestraFrontespizio::CmdAnnullaCF_Click);
    collegaClic(cmdindietro, &FinestraFrontespizio::cmdindietro_Click);
    collegaClic(cmdavanti, &FinestraFrontespizio::cmdavanti_Click);
    collegaClic(cmdfronprec, &FinestraFrontespizio::cmdfronprec_Click);
    collegaClic(cmdfronsuc, &FinestraFrontespizio::cmdfronsuc_Click);
    collegaClic(cmdselprec, &FinestraFrontespizio::cmdselprec_Click);
    collegaClic(cmdmemorizza, &FinestraFrontespizio::cmdmemorizza_Click);
    collegaClic(Check_PF, &FinestraFrontespizio::Check_PF_Click);
    collegaClic(Check_PFINS, &FinestraFrontespizio::Check_PFINS_Click);
    // The index tells the first button from the second in one shared handler: for the recount,
    // dependent or self-employed work; for the help, corrective or supplementary return.
    for (int i = 0; i < 2; ++i) {
        collegaClic(CMDCALCCERTIF[size_t(i)], &FinestraFrontespizio::CMDCALCCERTIF_Click, i);
        collegaClic(CMDHELP[size_t(i)], &FinestraFrontespizio::CMDHELP_Click, i);
    }
    for (int k = 0; k < 9; ++k)
        collegaClic(CMDAPRILIST[size_t(k)], &FinestraFrontespizio::CMDAPRILIST_Click, k);

    // The boxes of the cover page.
    m_campi.allaVariazione(this, [this](int) { stato.variato = 1; });
    // An edited box loses its entry in accettati, which is handed to CONTROLLOCAMPI, so what was
    // accepted for the old text does not hold for the new one.
    connect(&m_campi, &LegameCampi::modificato, this, [this](int n) { accettati.dimentica(n); });
    connect(&m_campi, &LegameCampi::spuntato, this, [this](int n) { esegui([this, n] { Check1_Click(n); }); });
    // A pick list belongs to one box, so it closes as soon as a bound box takes the focus.
    connect(&m_campi, &LegameCampi::fuocoPreso, this, [this] { nascondiListaCodici(); });
    // The date and month boxes are checked each time they are left.
    m_campi.controllaUscendo([this](int n) { return dataValidaUscendo(n); });

    // The pick list.
    framecodif->collegaCaselle(
        this, [this](int k) { return Text1(GestioneFrontespizio::listaCodici(k).casella); }, [this] { stato.variato = 1; });
    // Taking the focus, these close an open pick list.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdavanti, cmdindietro, cmdfronprec, cmdfronsuc, cmdselprec,
                                                       cmduscita[0], cmdmemorizza, Check_PFINS})
        w->installEventFilter(this);
    // The pages are watched for mouse presses, so that a click on their empty ground closes an
    // open pick list.
    for (QGroupBox *g : Frmmoduli)
        g->installEventFilter(this);
}

bool FinestraFrontespizio::eventFilter(QObject *watched, QEvent *event)
{
    // A group box does not take the focus when it is clicked, so the press itself has to close the
    // list.
    if (event->type() == QEvent::MouseButtonPress) {
        for (QGroupBox *g : Frmmoduli)
            if (watched == g)
                nascondiListaCodici();
    }
    if (event->type() == QEvent::FocusIn) {
        // Line edits with this filter are those of the insertion frame and the new fiscal code.
        // The other watched controls are buttons, a check box and the pages, and the focus
        // arriving there closes the pick list.
        if (auto *box = qobject_cast<FilteredLineEdit *>(watched)) {
            // The boxes of the two frames go on at the end of their text.
            cursoreDopoIlFuoco(box);
        } else {
            nascondiListaCodici();
        }
    }
    // The company code is rewritten in the form companyCode gives it once its box is left. The
    // confirmation may fill the box again through aziendaRiempita.
    if (event->type() == QEvent::FocusOut && watched == TEXTAZI)
        TEXTAZI->showFormatted(companyCode(TEXTAZI->text()));
    // Nothing is swallowed above: the event goes on to the base class in each case.
    return ContenutoProgramma::eventFilter(watched, event);
}

// ---- start and end ---------------------------------------------------------------------

void FinestraFrontespizio::avvia()
{
    // gestione() has something to work on from here on, since m_gestione is created below and not
    // in the constructor. The archive is opened with APRITAB before the list is read.
    Contesto &c = contesto();
    m_gestione = std::make_unique<GestioneFrontespizio>(c.archivio, *c.messaggi, c.didascalia());
    IMPOSTAFRAME();
    m_gestione->APRITAB();
    // While this is 0, Option2_Click does nothing, so choosing the first order does not fill the
    // list ahead of the explicit call below.
    listaPronta = 0;
    Option2[0]->setChecked(true);
    LISTADICHIARAZIONI();
    listaPronta = 1;
    // Puts the insertion frame into the state for a subject that is not a natural person, the same
    // that Check_PFINS_Click gives with the box off.
    Check_PFINS->setChecked(false);
    TextDENOM->setEnabled(true);
    Label2[8]->setEnabled(true);
    Label2[9]->setEnabled(false);
    Label2[10]->setEnabled(false);
    TextCOGNO->setEnabled(false);
    TextNOME->setEnabled(false);
    // Comes last, so that the window starts with clean flags whatever the steps above did to them.
    stato = StatoModulo{};
}

void FinestraFrontespizio::CHIUDITAB()
{
    // A window closed before avvia() has no m_gestione, hence the test.
    if (m_gestione)
        m_gestione->CHIUDITAB();
}

bool FinestraFrontespizio::chiusuraConsentita()
{
    // Two cases close without a question: the exit button has already asked, or the window was
    // never started.
    if (m_uscitaConfermata || !m_gestione)
        return true;
    // The close box asks what "Uscita" asks before unsaved changes are lost.
    return protettoVero([this] { return !FrmSelezione->isHidden() || uscita().lascia(); });
}

// ---- frames, list, header -------------------------------------------------------------

void FinestraFrontespizio::IMPOSTAFRAME()
{
    // Runs in the constructor and again in avvia(), so it has to be repeatable. The three pages
    // get the same rectangle and start hidden; m_pagine then decides which one is shown.
    for (int i = 0; i < 3; ++i) {
        Frmmoduli[size_t(i)]->setGeometry(daTwips(120, 900, 11745, 5800));
        Frmmoduli[size_t(i)]->setTitle(QStringLiteral(" Pagina (%1 di 3) ").arg(i + 1));
        Frmmoduli[size_t(i)]->setVisible(false);
    }
    // The pages are registered at the first call only; without this test the call from avvia()
    // would add them again and the list of pages would hold six.
    if (m_pagine.numero() == 0)
        for (QGroupBox *g : Frmmoduli)
            m_pagine.aggiungi(g);
    Frmbottoni->setGeometry(daTwips(120, 6650, 11745, 915));
    Frmbottoni->setVisible(false);
    FrmInserimento->setGeometry(daTwips(6720, 660, 4845, 3375));
    FrmInserimento->setVisible(false);
    // Starts at the same corner as the insertion frame, so the two must not be open together;
    // CmdCambia_Click hides the insertion frame before it opens this one.
    FrameCambiaCf->setGeometry(daTwips(6720, 660, 4845, 3555));
    FrameCambiaCf->setVisible(false);
    FrmSelezione->setGeometry(daTwips(120, 900, 11745, 5955));
    FrmSelezione->setVisible(true);
    Frmtestata->setGeometry(daTwips(120, 210, 11745, 615));
    Frmtestata->setVisible(false);
    Label2[15]->setVisible(false);
    Label3->setVisible(false);
    framecodif->hide();
}

OrdineDichiarazioni FinestraFrontespizio::ordine() const
{
    // The company code is the fallback, so an order results even when no button is checked.
    if (Option2[1]->isChecked())
        return OrdineDichiarazioni::CodiceFiscale;
    if (Option2[2]->isChecked())
        return OrdineDichiarazioni::Denominazione;
    return OrdineDichiarazioni::CodiceAzienda;
}

void FinestraFrontespizio::LISTADICHIARAZIONI()
{
    // The rows are read before the flag goes up, so an archive error here cannot leave List1_Click
    // switched off.
    const QStringList righe = gestione().LISTADICHIARAZIONI(ordine());
    m_riempimento = true;
    List1->imposta(righe);
    m_riempimento = false;
}

void FinestraFrontespizio::mostraTestata(const Testata &t)
{
    // Shared by the opening of a declaration and by a store that has found its record again.
    scriviSubito(LabCOGNODEN, t.nome);
    scriviSubito(LabCF, t.cf);
    scriviSubito(LabAZI, t.azienda);
}

void FinestraFrontespizio::IMPOSTATESTATA()
{
    // gestione() must already stand on a record: the callers run cerca or a move to a neighbour
    // first.
    mostraTestata(gestione().IMPOSTATESTATA(corrente));
}

void FinestraFrontespizio::List1_Click()
{
    FrmInserimento->setVisible(false);
    // The insertion line can be neither deleted nor recoded. A missing selection counts as
    // different from it and enables both buttons; their handlers then answer with a message.
    const bool dichiarazione = List1->rigaSelezionata() != GestioneFrontespizio::kRigaInserimento;
    Cmdcancella->setEnabled(dichiarazione);
    CmdCambia->setEnabled(dichiarazione);
}

void FinestraFrontespizio::List1_DblClick()
{
    if (FrmInserimento->isVisible())
        FrmInserimento->setVisible(false);
    const QString riga = List1->rigaSelezionata();
    if (trimBlanks(riga).isEmpty())
        return;
    if (riga == GestioneFrontespizio::kRigaInserimento) {
        // The handler is called by hand because setChecked is not a click, and because the names
        // left from an earlier insertion have to go even when the box was already off.
        Check_PFINS->setChecked(false);
        Check_PFINS_Click();
        apriInserimento(FrmInserimento, {TEXTAZI, TEXTCF, TextCOGNO, TextNOME, TextDENOM});
        // Empties the pages behind the frame, so that nothing of a declaration opened earlier ends
        // up in the new one.
        PULISCICAMPI();
        return;
    }
    // The row may no longer have its record in the archive. In that case the list stays on screen
    // and corrente is left as it was.
    if (!gestione().cerca(GestioneFrontespizio::chiaveDaRiga(riga)))
        return;
    // The search above has found the record; now the header is set, the old page cleared and the
    // new one loaded, and the frames are swapped last, when the page is complete. PULISCICAMPI is
    // needed beside the clearing in CARICADATI because it also resets accettati.
    IMPOSTATESTATA();
    PULISCICAMPI();
    CARICADATI();
    mostraCopertina(Check1(fr::Correttiva));
}

void FinestraFrontespizio::mostraCopertina(QWidget *fuoco)
{
    // The focus is set last, because a box on a hidden page cannot hold it yet. Both an opened and
    // a newly inserted declaration arrive here.
    FrmSelezione->setVisible(false);
    mostraPagina(1);
    Frmbottoni->setVisible(true);
    Frmtestata->setVisible(true);
    fuoco->setFocus();
}

void FinestraFrontespizio::Option2_Click()
{
    // Skipped while avvia() is still setting up; the first list is filled there.
    if (listaPronta == 1)
        LISTADICHIARAZIONI();
}

void FinestraFrontespizio::RITORNASELEZDIC()
{
    // The list is read again before it is shown, so a name changed by the last store appears in
    // it. The focus goes to List1 last, once its frame is visible.
    LISTADICHIARAZIONI();
    m_pagine.nascondiTutte();
    Frmbottoni->setVisible(false);
    Frmtestata->setVisible(false);
    FrmInserimento->setVisible(false);
    framecodif->hide();
    FrmSelezione->setVisible(true);
    List1->setFocus();
}

// ---- pages and moves ----------------------------------------------------------------

void FinestraFrontespizio::mostraPagina(int pagina)
{
    // An open pick list belongs to a box of the page being left, so it closes before the page
    // changes.
    nascondiListaCodici();
    m_pagine.mostra(pagina);
}

void FinestraFrontespizio::nascondiListaCodici()
{
    framecodif->hide();
}

namespace {
// Where the focus goes on each page.
int casellaDiPagina(int pagina)
{
    // Page 1, and any number other than 2 and 3, leads to the first check box.
    return pagina == 2 ? fr::CFRappresentante : pagina == 3 ? fr::CFIntermediario : fr::Correttiva;
}
} // namespace

void FinestraFrontespizio::cmdavanti_Click()
{
    // m_pagine works out the page to go to. That page is shown before its first box gets the
    // focus, since a hidden box could not take it.
    const int pagina = m_pagine.successiva();
    mostraPagina(pagina);
    m_campi.widget(casellaDiPagina(pagina))->setFocus();
}

void FinestraFrontespizio::cmdindietro_Click()
{
    const int pagina = m_pagine.precedente();
    mostraPagina(pagina);
    m_campi.widget(casellaDiPagina(pagina))->setFocus();
}

UscitaScheda FinestraFrontespizio::uscita()
{
    // Hands over the flags and the steps for leaving a page, by position: the save question, the
    // move to a neighbour, the load of the page found and the return to the list. The move answers
    // true when a neighbour exists. The load repeats the order used when a row is opened: header,
    // clearing, data.
    return {stato, [this] { return MESSAGGIOVARIAZ(); },
            [this](bool avanti) { return gestione().sposta(avanti ? Verso::Avanti : Verso::Indietro, corrente).trovato; },
            [this] {
                IMPOSTATESTATA();
                PULISCICAMPI();
                CARICADATI();
            },
            [this] { RITORNASELEZDIC(); }};
}

void FinestraFrontespizio::cmdfronprec_Click()
{
    uscita().vicino(false);
}

void FinestraFrontespizio::cmdfronsuc_Click()
{
    uscita().vicino(true);
}

void FinestraFrontespizio::cmdselprec_Click()
{
    uscita().tornaAllElenco();
}

void FinestraFrontespizio::cmduscita_Click(int indice)
{
    if (!uscita().esci(indice))
        return;
    // Has to be set before chiudi(), because closing asks chiusuraConsentita, which would
    // otherwise put the same question a second time.
    m_uscitaConfermata = true;
    chiudi();
}

// ---- load, clear, store ------------------------------------------------------------------

void FinestraFrontespizio::PULISCICAMPI()
{
    // What was accepted for one declaration must not hold for the next, so accettati is emptied
    // together with the boxes.
    accettati.azzera();
    m_campi.pulisci();
    stato.variato = 0;
}

void FinestraFrontespizio::CARICADATI()
{
    // The kind of declarant is not read as a field of its own but derived from the loaded texts,
    // so the texts come first and the enabling of boxes follows. The flag is lowered last, so a
    // page just loaded counts as unchanged.
    m_campi.pulisci();
    const TestiCampi testi = gestione().CARICADATI();
    m_campi.scrivi(testi);
    personaFisica = GestioneFrontespizio::personaFisica(testi) ? 1 : 0;
    SINOCAMPIPERSFISICA();
    stato.variato = 0;
}

void FinestraFrontespizio::segnalaCampo(int casella, int pagina)
{
    // The page is shown before the focus is set, because the box may lie on a page now hidden. A
    // field without a control is tolerated: its page is shown and the focus stays where it is.
    m_campi.segna(casella);
    mostraPagina(pagina);
    if (QWidget *w = m_campi.widget(casella))
        w->setFocus();
}

void FinestraFrontespizio::MEMORIZZADATI()
{
    // Takes the marks of the previous attempt away, so that what is marked afterwards comes from
    // this one.
    m_campi.neutro();
    // Until the store has gone through the error flag says "not stored", so a
    // caller never leaves a cover page whose store failed.
    stato.errore = 1;
    // Read once: the checks and the store work on the same texts.
    const TestiCampi testi = m_campi.leggi();
    // A result of 1 means refused. The callback has then marked the box and turned to its page,
    // and the error flag stays at 1 for the caller that asked to save.
    if (gestione().CONTROLLOCAMPI(testi, personaFisica == 1, accettati,
                                  [this](int casella, int pagina) { segnalaCampo(casella, pagina); })
        == 1)
        return;
    EsitoMemorizzazione e;
    try {
        e = gestione().memorizza(corrente, testi, personaFisica == 1, nuovaDichiarazione == 1);
    } catch (const db::DbError &err) {
        if (err.code() == db::ErrDataChanged) {
            // Another workstation stored this cover page meanwhile: the
            // user's changes stay, the other boxes show what it stored, and
            // the engine's error is shown; the next store goes through.
            m_campi.scrivi(gestione().dopoModificaAltrui(testi));
            // Raised again after the page has been rewritten, since the user's own changes are
            // still not in the archive.
            stato.variato = 1;
        }
        // Passed on in both cases, so the error is still reported. It leaves this method with
        // stato.errore at 1, which holds a caller on the page.
        throw;
    }
    // Refused with its message: the page keeps what was typed, not stored.
    if (e.rifiutato)
        return;
    // The store has gone through: this is the one place in the method where the two flags are
    // lowered.
    stato.errore = 0;
    stato.variato = 0;
    // The first store ends the state of a new declaration, so the next one is no longer passed as
    // new, and the moves to the neighbours are enabled again.
    if (nuovaDichiarazione == 1) {
        nuovaDichiarazione = 0;
        cmdfronprec->setEnabled(true);
        cmdfronsuc->setEnabled(true);
    }
    // The header is replaced only when the store has found the record again and therefore has
    // header data to give.
    if (e.ritrovato)
        mostraTestata(e.testata);
    // The page takes the stored forms in place of what was typed: a postal code typed as 186 now
    // reads 00186. The kind of declarant is taken from the same result, so the enabled boxes match
    // the record.
    m_campi.pulisci();
    m_campi.scrivi(e.testi);
    personaFisica = e.personaFisica ? 1 : 0;
    SINOCAMPIPERSFISICA();
    // Moves, recounts and the next store start from this key, so it has to be the one the store
    // returned.
    corrente = e.chiave;
}

Answer FinestraFrontespizio::MESSAGGIOVARIAZ()
{
    // The kv:: is needed: the member has the same name and hides the free function. MEMORIZZADATI
    // is passed as the action to store, and its outcome is read from stato.
    return kv::MESSAGGIOVARIAZ(*contesto().messaggi, gestione().titolo(), stato, [this] { MEMORIZZADATI(); });
}

void FinestraFrontespizio::cmdmemorizza_Click()
{
    MEMORIZZADATI();
}

bool FinestraFrontespizio::dataValidaUscendo(int n)
{
    // Boxes that hold neither a date nor a month can be left freely.
    if (!casellaData(n) && !casellaMese(n))
        return true;
    const QString testo = Text1(n)->text();
    // Month boxes are checked as month and year, the others as a full date: 31/02/1970 is wrong,
    // while 00/00/0000 passes as an empty date.
    const bool errata = casellaMese(n) ? meseAnnoErrato(testo) : dataErrata(testo);
    if (!errata)
        return true;
    // The answer false goes back to m_campi, which marks the box and returns the focus to it.
    contesto().messaggi->info(QStringLiteral("Data errata "), gestione().titolo());
    return false;
}

// ---- natural person and other subject ---------------------------------------------------

void FinestraFrontespizio::SINOCAMPIPERSFISICA()
{
    const bool pf = personaFisica == 1;
    testate3[9]->setText(pf ? QStringLiteral("PERSONE FISICHE") : QStringLiteral("ALTRI SOGGETTI"));
    testate3[10]->setText(pf ? QStringLiteral("Imprese  individuali e soggetti esercenti arti e professioni")
                             : QStringLiteral("Artt.5,87 e 88 del testo unico delle imposte sui redditi(DPR 22 DIC.1986,n.917)"));
    // Lists 0, 1, 2 and 6 fill boxes for subjects that are not natural persons, and list 4 the
    // province of birth of a natural person. List 5, for the province of the domicile, is left out
    // because both kinds use it.
    for (int k : {0, 1, 2, 6})
        CMDAPRILIST[size_t(k)]->setEnabled(!pf);
    CMDAPRILIST[4]->setEnabled(pf);
    // The rule for each field sits in GestioneFrontespizio::abilitata. Numbers without a control
    // are skipped. Disabled boxes keep their text.
    for (int n = 1; n <= fr::CFDicastero; ++n)
        if (QWidget *w = m_campi.widget(n))
            w->setEnabled(GestioneFrontespizio::abilitata(n, pf));
    Label2[5]->setEnabled(pf);
    Label2[6]->setEnabled(pf);
    Label2[4]->setEnabled(!pf);
    for (int n : {11, 12, 13, 14, 19})
        testate3[n]->setEnabled(pf);
    // Heading 25 is left out because both kinds of declarant use it; its text changes below. The
    // count test matters: indexing the map with a missing number would insert a null pointer and
    // then use it.
    for (int n = 20; n <= 29; ++n)
        if (n != 25 && testate3.count(n))
            testate3[n]->setEnabled(!pf);
    testate3[25]->setText(pf ? kDomicilioPF : kDomicilioAS);
    // Brings the check box into line when the kind comes from a loaded, stored or inserted
    // declaration and not from a click.
    Check_PF->setChecked(pf);
}

void FinestraFrontespizio::Check_PF_Click()
{
    // The click changes the kind for the checks and the store but does not touch stato.variato, so
    // by itself it leads to no question about saving.
    personaFisica = Check_PF->isChecked() ? 1 : 0;
    SINOCAMPIPERSFISICA();
}

void FinestraFrontespizio::Check_PFINS_Click()
{
    // The three names are emptied at each switch, so a name typed for one kind cannot stay behind
    // in a box that is now disabled and reach the confirmation.
    const bool pf = Check_PFINS->isChecked();
    TextDENOM->setEnabled(!pf);
    Label2[8]->setEnabled(!pf);
    TextCOGNO->setEnabled(pf);
    TextNOME->setEnabled(pf);
    Label2[10]->setEnabled(pf);
    Label2[9]->setEnabled(pf);
    TextDENOM->setText(QString());
    TextCOGNO->setText(QString());
    TextNOME->setText(QString());
}

void FinestraFrontespizio::Check1_Click(int n)
{
    // The two kinds of return exclude each other, but both may be off. Each branch acts only when
    // its own box has just been ticked, so unticking one does not tick the other.
    if (n == fr::Correttiva && Check1(fr::Correttiva)->isChecked())
        Check1(fr::Integrativa)->setChecked(false);
    if (n == fr::Integrativa && Check1(fr::Integrativa)->isChecked())
        Check1(fr::Correttiva)->setChecked(false);
    stato.variato = 1;
}

// ---- insertion --------------------------------------------------------------------------

void FinestraFrontespizio::CmdInserimento_Click(int indice)
{
    if (indice == 1) {
        FrmInserimento->setVisible(false);
        return;
    }
    // The texts are gathered as typed; checking them is left to confermaInserimento.
    const DatiInserimentoDichiarazione dati{TEXTAZI->text(), TEXTCF->text(), TextCOGNO->text(), TextNOME->text(), TextDENOM->text(),
                               Check_PFINS->isChecked()};
    const EsitoInserimentoDichiarazione e = gestione().confermaInserimento(dati);
    // Done before the outcome is looked at, so the completed company code is shown even when the
    // insertion is refused.
    if (e.aziendaRiempita)
        TEXTAZI->setText(*e.aziendaRiempita);
    // On a refusal the frame stays open with what was typed. The box named in the result is marked
    // and takes the focus; with Nessuna the pointer stays null and nothing is marked.
    if (!e.confermato) {
        FilteredLineEdit *box = nullptr;
        switch (e.segna) {
        case CasellaInserimentoDichiarazione::Azienda: box = TEXTAZI; break;
        case CasellaInserimentoDichiarazione::CodiceFiscale: box = TEXTCF; break;
        case CasellaInserimentoDichiarazione::Cognome: box = TextCOGNO; break;
        case CasellaInserimentoDichiarazione::Nome: box = TextNOME; break;
        case CasellaInserimentoDichiarazione::Denominazione: box = TextDENOM; break;
        case CasellaInserimentoDichiarazione::Nessuna: break;
        }
        if (box) {
            segnaCasella(box, true);
            box->setFocus();
        }
        return;
    }
    LabCOGNODEN->setText(e.testata.nome);
    // The boxes were emptied when the insertion frame was opened, so the page now holds nothing
    // but these names.
    m_campi.scrivi(e.nomi);
    personaFisica = dati.personaFisica ? 1 : 0;
    LabCF->setText(e.testata.cf);
    LabAZI->setText(e.testata.azienda);
    corrente = e.chiave;
    SINOCAMPIPERSFISICA();
    // Tells the first store that the declaration is new. The moves to the neighbours stay off
    // until that store clears the flag.
    nuovaDichiarazione = 1;
    cmdfronprec->setEnabled(false);
    cmdfronsuc->setEnabled(false);
    FrmInserimento->setVisible(false);
    mostraCopertina(Check1(fr::Correttiva));
}

// ---- change of fiscal code ----------------------------------------------------------------

void FinestraFrontespizio::CmdCambia_Click()
{
    const QString riga = List1->rigaSelezionata();
    // The insertion line is passed over silently, while a missing selection gets a message.
    if (riga == GestioneFrontespizio::kRigaInserimento)
        return;
    if (trimBlanks(riga).isEmpty()) {
        contesto().messaggi->info(QStringLiteral("Nessuna dichiarazione selezionata per il cambio codice fiscale"),
                                  gestione().titolo());
        return;
    }
    // The old row is kept because the closing message quotes it, and by then the list may already
    // show the new code.
    m_rigaCambio = riga;
    corrente = GestioneFrontespizio::chiaveDaRiga(riga);
    Label2[11]->setText(corrente.cfd);
    Label2[16]->setText(GestioneFrontespizio::etichettaAzienda(riga));
    Label2[7]->setText(GestioneFrontespizio::etichettaRagioneSociale(riga));
    FrmInserimento->setVisible(false);
    // The controls of the list are turned off while the frame is open, so the selection cannot
    // move away from the declaration held in corrente.
    apriCambioCodice(FrameCambiaCf, Text2, controlliElenco());
}

std::vector<QWidget *> FinestraFrontespizio::controlliElenco() const
{
    // The same set goes to the opening and to the closing of the frame, so what was turned off is
    // turned on again. A control added to the list frame that must rest during the change belongs
    // here.
    std::vector<QWidget *> w{Cmdcancella, CmdCambia, List1};
    w.insert(w.end(), Option2.begin(), Option2.end());
    return w;
}

void FinestraFrontespizio::CmdConfermaCF_Click()
{
    // An empty box just gets the focus back; a refused code is marked as well. Both return before
    // the closing guard below exists, so the frame stays open.
    const EsitoNuovoCodice esito = gestione().controllaNuovoCodice(corrente, Text2->text());
    if (esito == EsitoNuovoCodice::Vuoto) {
        Text2->setFocus();
        return;
    }
    if (esito == EsitoNuovoCodice::Rifiutato) {
        segnaCasella(Text2, true);
        Text2->setFocus();
        return;
    }
    // From here on the frame closes, unless the change finds the new code
    // taken meanwhile: then it stays open as for the checks above.
    struct Chiusura {
        FinestraFrontespizio *f;
        bool chiudi = true;
        // Runs on each way out from here, an exception included, so the list controls are not left
        // disabled. Setting chiudi to false is what keeps the frame open.
        ~Chiusura()
        {
            if (chiudi)
                f->CmdAnnullaCF_Click();
        }
    } chiusura{this};
    if (!gestione().confermaCambio()) {
        stato.variato = 0;
        return;
    }
    const QString nuovo = Text2->text();
    EsitoNuovoCodice cambio;
    {
        // The inner block ends the wait before a message or a new list appears. The label and the
        // hourglass go away with this object, also when the change throws.
        ClessidraConAvviso clessidra(Label2[15]);
        cambio = gestione().CAMBIACF(corrente, nuovo);
    }
    // The code was free at the first check but was taken before the change ran. The user can type
    // another one, since the frame stays open.
    if (cambio == EsitoNuovoCodice::Rifiutato) {
        chiusura.chiudi = false;
        segnaCasella(Text2, true);
        Text2->setFocus();
        return;
    }
    // Success is announced for Valido alone, but the list is read again after other outcomes too,
    // except the refusal above.
    if (cambio == EsitoNuovoCodice::Valido)
        contesto().messaggi->info(GestioneFrontespizio::messaggioCambioEseguito(m_rigaCambio, nuovo), gestione().titolo());
    LISTADICHIARAZIONI();
}

void FinestraFrontespizio::CmdAnnullaCF_Click()
{
    chiudiCambioCodice(FrameCambiaCf, controlliElenco());
}

// ---- deletion -------------------------------------------------------------------------------

void FinestraFrontespizio::Cmdcancella_Click()
{
    // The steps are passed by position and depend on each other: the confirmation also sets
    // corrente, which the deletion then uses. The refresh of the list is a step of its own, and
    // the last text is for a declaration that is no longer in the archive.
    CancellazioneDaElenco{GestioneFrontespizio::kRigaInserimento,
                          QStringLiteral("Nessuna dichiarazione selezionata per la cancellazione"),
                          [this](const QString &riga) {
                              corrente = GestioneFrontespizio::chiaveDaRiga(riga);
                              return gestione().confermaCancellazione(riga);
                          },
                          [this](const QString &) { return gestione().CANCELLADICHIARAZIONE(corrente); },
                          [this] { LISTADICHIARAZIONI(); },
                          QStringLiteral("Dichiarazione non trovata in archivio: e' stata cancellata o cambiata da un'altra postazione.\r\r"
                                         "La lista e' stata aggiornata.")}
        .esegui(List1->rigaSelezionata(), stato, *contesto().messaggi, gestione().titolo());
}

// ---- recount and pick lists ------------------------------------------------------------------

void FinestraFrontespizio::CMDCALCCERTIF_Click(int indice)
{
    // Asked first, so a refusal leaves both the box and the change flag untouched.
    if (!gestione().confermaRicalcolo(indice))
        return;
    Label3->setVisible(true);
    // The count runs in this same call and does not return to the event loop, so without an
    // immediate repaint the waiting text would not be seen.
    Label3->repaint();
    struct Nascondi {
        QLabel *l;
        // Hides the waiting text when the method ends, also when the count throws.
        ~Nascondi() { l->setVisible(false); }
    } nascondi{Label3};
    Clessidra clessidra;
    // Raised here explicitly, so the page counts as changed even when the new count equals the
    // number already in the box.
    stato.variato = 1;
    const int n = indice == 0 ? gestione().contaCertificazioniDipendenti(corrente)
                              : gestione().contaCertificazioniAutonomi(corrente);
    Text1(indice == 0 ? fr::CertifDipendenti : fr::CertifAutonomi)->setText(QString::number(n));
}

void FinestraFrontespizio::CMDAPRILIST_Click(int indice)
{
    // A second click on the same button closes its list; a click on another button goes on and
    // opens that one in its place.
    if (framecodif->aperta(indice)) {
        framecodif->chiudi();
        return;
    }
    const ListaCodiciFrontespizio &l = GestioneFrontespizio::listaCodici(indice);
    // The rectangle comes from the table of lists in twips. The last argument is the length of the
    // code at the start of each row: with 2, the row "MI Milano" gives MI.
    framecodif->apri(indice, l.didascalia, gestione().righeListaCodici(indice), QRect(l.left, l.top, l.width, l.height),
                     l.lunghezzaCodice);
}

void FinestraFrontespizio::CMDHELP_Click(int indice)
{
    // The caption of the check box serves as the title of the help, so the two cannot drift apart.
    QCheckBox *c = Check1(indice == 0 ? fr::Correttiva : fr::Integrativa);
    contesto().messaggi->info(GestioneFrontespizio::testoAiuto(indice), c->text());
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestrafrontespizio.cpp"
