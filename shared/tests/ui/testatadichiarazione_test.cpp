// The header over a chosen company that the entry windows share.
#include "shared/ui/testatadichiarazione.h"
#include "testsupport/finestradiprova.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Testata {
    QWidget finestra;
    QLabel *LabCOGNODEN = nullptr, *LabCFD = nullptr, *LabAZI = nullptr;
    QLabel *LabCOGNODENsost = nullptr, *LABCFsost = nullptr, *LabAZIsost = nullptr;
    QFrame *Frmtestata = nullptr;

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
    const std::pair<QLabel *, const char *> attese[] = {
        {w.LabCOGNODEN, "LabCOGNODEN"},         {w.LabCFD, "LabCFD"},       {w.LabAZI, "LabAZI"},
        {w.LabCOGNODENsost, "LabCOGNODENsost"}, {w.LABCFsost, "LABCFsost"}, {w.LabAZIsost, "LabAZIsost"}};
    for (const auto &[l, nome] : attese) {
        ASSERT_NE(l, nullptr) << nome;
        EXPECT_EQ(l->objectName(), QString::fromLatin1(nome));
        EXPECT_EQ(l->parentWidget(), w.Frmtestata) << nome;
        EXPECT_TRUE(l->text().isEmpty()) << nome;
    }
    // The captions of the two rows, in reading order.
    QStringList didascalie;
    for (const QLabel *l : w.Frmtestata->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->objectName().isEmpty())
            didascalie << l->text();
    EXPECT_EQ(didascalie, (QStringList{QStringLiteral("Dichiarante"), QStringLiteral("C.F."), QStringLiteral("Ditta "),
                                       QStringLiteral("Sostituto"), QStringLiteral("C.F."), QStringLiteral("Ditta ")}));
}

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
