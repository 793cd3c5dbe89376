// The header over a chosen company that the entry windows share.
#include "shared/ui/testatadichiarazione.h"
#include "testsupport/finestradiprova.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Builds the header in a bare window and checks its labels, then the texts put in them. The
// window's label pointers are passed by reference in one bundle: the builder fills them in, and
// the display call later writes through the same ones. The constructor does the building, so a
// finished Testata already has its frame and labels, owned by the window. Since it holds a widget,
// the application must exist before one is declared.
struct Testata {
    QWidget finestra;
    // Null until the constructor's body runs; the builder then puts the labels in place.
    QLabel *LabCOGNODEN = nullptr, *LabCFD = nullptr, *LabAZI = nullptr;
    QLabel *LabCOGNODENsost = nullptr, *LABCFsost = nullptr, *LabAZIsost = nullptr;
    QFrame *Frmtestata = nullptr;

    // Binds to the members themselves and not to their present values, which is how the builder
    // can set pointers that are still null. The bundle must not outlive the window.
    EtichetteTestata etichette() { return {LabCOGNODEN, LabCFD, LabAZI, LabCOGNODENsost, LABCFsost, LabAZIsost}; }
    Testata() { Frmtestata = costruisciTestataDichiarazione(&finestra, etichette()); }
};

TEST(TestataDichiarazione, IlRiquadroRiempieLeEtichetteDellaFinestraConINomiDelModulo)
{
    test::assicuraApplicazione();
    Testata w;
    ASSERT_NE(w.Frmtestata, nullptr);
    EXPECT_EQ(w.Frmtestata->objectName(), QStringLiteral("Frmtestata"));
    EXPECT_EQ(w.Frmtestata->parentWidget(), &w.finestra);
    // The table copies the pointers, so it has to come after the construction that sets them.
    const std::pair<QLabel *, const char *> attese[] = {
        {w.LabCOGNODEN, "LabCOGNODEN"},         {w.LabCFD, "LabCFD"},       {w.LabAZI, "LabAZI"},
        {w.LabCOGNODENsost, "LabCOGNODENsost"}, {w.LABCFsost, "LABCFsost"}, {w.LabAZIsost, "LabAZIsost"}};
    for (const auto &[l, nome] : attese) {
        // Stops the test here, since the next lines would read through a null pointer.
        ASSERT_NE(l, nullptr) << nome;
        EXPECT_EQ(l->objectName(), QString::fromLatin1(nome));
        EXPECT_EQ(l->parentWidget(), w.Frmtestata) << nome;
        EXPECT_TRUE(l->text().isEmpty()) << nome;
    }
    // The captions of the two rows, in reading order.
    QStringList didascalie;
    // The captions have no object name, which tells them from the six value labels. findChildren()
    // gives children in the order they were added, so the list also checks the order of building.
    for (const QLabel *l : w.Frmtestata->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->objectName().isEmpty())
            didascalie << l->text();
    EXPECT_EQ(didascalie, (QStringList{QStringLiteral("Dichiarante"), QStringLiteral("C.F."), QStringLiteral("Ditta "),
                                       QStringLiteral("Sostituto"), QStringLiteral("C.F."), QStringLiteral("Ditta ")}));
}

// Fills the row with old texts, shows a header and looks at what is left. The company's row
// changes in both cases, the declarant's only when one was found.
TEST(TestataDichiarazione, LaRigaDelDichiaranteCambiaSoloSeTrovato)
{
    test::assicuraApplicazione();
    struct Caso {
        bool trovato;
        QString nome, cf, azienda;   // the declarant's row afterwards
    };
    const Caso casi[] = {
        {true, QStringLiteral(" ROSSI SPA"), QStringLiteral(" 01234567890"), QStringLiteral(" 001")},
        // Not found: the row keeps what it showed before.
        {false, QStringLiteral(" PRIMA"), QStringLiteral(" CFPRIMA"), QStringLiteral(" 009")},
    };
    for (const Caso &c : casi) {
        Testata w;
        w.LabCOGNODEN->setText(QStringLiteral(" PRIMA"));
        w.LabCFD->setText(QStringLiteral(" CFPRIMA"));
        w.LabAZI->setText(QStringLiteral(" 009"));
        w.LabCOGNODENsost->setText(QStringLiteral(" VECCHIA"));
        TestataDichiarazione t;
        t.dichiaranteTrovato = c.trovato;
        // When no declarant is found, the three fields stay empty. The old texts surviving
        // therefore shows that the row is skipped and not overwritten with blanks.
        if (c.trovato) {
            t.nomeDichiarante = QStringLiteral(" ROSSI SPA");
            t.cfDichiarante = QStringLiteral(" 01234567890");
            t.aziendaDichiarante = QStringLiteral(" 001");
        }
        t.nomeSostituto = QStringLiteral(" BIANCHI SRL");
        t.cfSostituto = QStringLiteral(" 09876543210");
        t.aziendaSostituto = QStringLiteral(" 002");
        mostraTestataDichiarazione(t, w.etichette());
        EXPECT_EQ(w.LabCOGNODEN->text(), c.nome) << c.trovato;
        EXPECT_EQ(w.LabCFD->text(), c.cf) << c.trovato;
        EXPECT_EQ(w.LabAZI->text(), c.azienda) << c.trovato;
        // The company's row is always the one of the line chosen.
        EXPECT_EQ(w.LabCOGNODENsost->text(), QStringLiteral(" BIANCHI SRL")) << c.trovato;
        EXPECT_EQ(w.LABCFsost->text(), QStringLiteral(" 09876543210")) << c.trovato;
        EXPECT_EQ(w.LabAZIsost->text(), QStringLiteral(" 002")) << c.trovato;
    }
}

} // namespace

// A window's own layout and label makers, with the payee row: each label
// where the layout puts it, made by the window's makers, the payee row's
// labels named and its captions bound.
TEST(TestataDichiarazione, LaDisposizioneDellaFinestraEDellaRigaDelPercettore)
{
    test::assicuraApplicazione();
    Testata w;
    // Start as null and are set by the builder through the bundle below.
    QLabel *nome = nullptr, *cf = nullptr, *certificazione = nullptr;
    QLabel *dNome = nullptr, *dCf = nullptr, *dCertificazione = nullptr;
    // The first group gives each row the y of its captions, then of its values: 4 and 2, 28 and
    // 26, 52 and 50. The others hold caption x and width, then value x and width, for the two
    // upper rows and then for the payee row. So {7, 70, 90, 300} puts the payee's name at x 90,
    // width 300, y 50.
    const DisposizioneTestata d{
        {{{4, 2}, {28, 26}, {52, 50}}},
        {{{6, 76, 84, 330}, {418, 32, 452, 140}, {596, 40, 638, 40}}},
        {{{7, 70, 90, 300}, {398, 30, 430, 130}, {566, 60, 628, 70}}},
        [](QWidget *padre, const QString &testo, int x, int y, int l) {
            // The brackets, like the word "valore" in the other maker, show which maker built a
            // label. The heights 18 and 20 come from the makers too, since the layout does not
            // hold them.
            auto *e = new QLabel(QStringLiteral("[") + testo + QStringLiteral("]"), padre);
            e->setGeometry(x, y, l, 18);
            return e;
        },
        [](QWidget *padre, int x, int y, int l) {
            auto *e = new QLabel(QStringLiteral("valore"), padre);
            e->setGeometry(x, y, l, 20);
            return e;
        }};
    // Holds on to the six local pointers, so they must live through the call that follows.
    const EtichettePercettore p{nome, cf, certificazione, dNome, dCf, dCertificazione};
    QFrame *f = costruisciTestataDichiarazione(&w.finestra, w.etichette(), d, &p);
    const struct {
        QLabel *etichetta;
        const char *nome;
        QRect posto;
    } valori[] = {
        {w.LabCOGNODEN, "LabCOGNODEN", {84, 2, 330, 20}},  {w.LabCFD, "LabCFD", {452, 2, 140, 20}},
        {w.LabAZI, "LabAZI", {638, 2, 40, 20}},            {w.LabCOGNODENsost, "LabCOGNODENsost", {84, 26, 330, 20}},
        {w.LABCFsost, "LABCFsost", {452, 26, 140, 20}},    {w.LabAZIsost, "LabAZIsost", {638, 26, 40, 20}},
        {nome, "LabNominativoPerc", {90, 50, 300, 20}},    {cf, "LABCFperc", {430, 50, 130, 20}},
        {certificazione, "LabCertifDip", {628, 50, 70, 20}},
    };
    for (const auto &v : valori) {
        ASSERT_NE(v.etichetta, nullptr) << v.nome;
        EXPECT_EQ(v.etichetta->parentWidget(), f) << v.nome;
        EXPECT_EQ(v.etichetta->objectName(), QString::fromLatin1(v.nome));
        EXPECT_EQ(v.etichetta->geometry(), v.posto) << v.nome;
        EXPECT_EQ(v.etichetta->text(), QStringLiteral("valore")) << v.nome;
    }
    // The payee captions come back through pointers of their own, so the window can reach them
    // without searching the frame.
    const struct {
        QLabel *etichetta;
        const char *testo;
        QRect posto;
    } didascalie[] = {
        {dNome, "[Nominativo]", {7, 52, 70, 18}},
        {dCf, "[C.F.]", {398, 52, 30, 18}},
        {dCertificazione, "[N.Certif.]", {566, 52, 60, 18}},
    };
    for (const auto &c : didascalie) {
        ASSERT_NE(c.etichetta, nullptr) << c.testo;
        EXPECT_EQ(c.etichetta->text(), QString::fromLatin1(c.testo));
        EXPECT_EQ(c.etichetta->geometry(), c.posto) << c.testo;
    }
    // The captions of the upper rows are not handed back, so this one is found as the frame's
    // first child. Its place follows from the layout: x 6, width 76, y 4, with the height 18 from
    // the maker.
    const QLabel *dichiarante = f->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).front();
    EXPECT_EQ(dichiarante->text(), QStringLiteral("[Dichiarante]"));
    EXPECT_EQ(dichiarante->geometry(), QRect(6, 4, 76, 18));
}
