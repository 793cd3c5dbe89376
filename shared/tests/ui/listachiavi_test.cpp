// The list of declarations and its order options, as the entry windows
// build and read them.
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(ListaDichiarazioni, OpzioniDiOrdineConNomiDidascalieEPosizioni)
{
    test::assicuraApplicazione();
    QWidget w;
    const auto o = creaOpzioniOrdine(&w, QStringLiteral("Option3"), QRect(160, 40, 190, 18), 22);
    const char *attese[3][2] = {
        {"Option3_0", "codice azienda"}, {"Option3_1", "codice fiscale"}, {"Option3_2", "denominazione/nominativo"}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(o[size_t(i)], nullptr);
        EXPECT_EQ(o[size_t(i)]->parentWidget(), &w);
        EXPECT_EQ(o[size_t(i)]->objectName(), QString::fromLatin1(attese[i][0]));
        EXPECT_EQ(o[size_t(i)]->text(), QString::fromLatin1(attese[i][1]));
        EXPECT_EQ(o[size_t(i)]->geometry(), QRect(160, 40 + 22 * i, 190, 18)) << i;
    }

    // The option ticked chooses the order; none ticked reads as company code.
    EXPECT_EQ(ordineDichiarazioni(o), OrdineDichiarazioni::CodiceAzienda);
    const OrdineDichiarazioni ordini[3] = {OrdineDichiarazioni::CodiceAzienda, OrdineDichiarazioni::CodiceFiscale,
                                           OrdineDichiarazioni::Denominazione};
    for (int i = 0; i < 3; ++i) {
        o[size_t(i)]->setChecked(true);
        EXPECT_EQ(ordineDichiarazioni(o), ordini[i]) << i;
    }
}

TEST(ListaDichiarazioni, LaListaMostraOttantunoCaratteriETieneLaChiave)
{
    test::assicuraApplicazione();
    QWidget w;
    ListaChiavi *l = creaListaDichiarazioni(&w, QRect(10, 68, 560, 270));
    EXPECT_EQ(l->objectName(), QStringLiteral("List1"));
    EXPECT_EQ(l->geometry(), QRect(10, 68, 560, 270));
    const QString riga = QString(81, QLatin1Char('x')) + QStringLiteral("CHIAVE");
    l->imposta({riga});
    EXPECT_EQ(l->item(0)->text(), QString(81, QLatin1Char('x')));
    EXPECT_EQ(l->riga(0), riga);
}

// Lines shorter than, as wide as and wider than the part shown, in a list
// that shows a part and in one that shows the whole line: each shows its
// first characters and reads back whole, whether the list was filled at
// once or a line was added after; the fill is one insertion however many
// the lines, with nothing selected and no selection announced.
TEST(ListaDichiarazioni, OgniRigaSiRileggeInteraEIlRiempimentoEUnaSolaInserzione)
{
    test::assicuraApplicazione();
    QWidget w;
    const QString corta = QStringLiteral("001 CORTA");
    const QString giusta = QString(10, QLatin1Char('g'));
    const QString lunga = QString(10, QLatin1Char('l')) + QStringLiteral("  CHIAVE ");
    const QString aggiunta = QString(10, QLatin1Char('a')) + QStringLiteral("ALTRA");
    for (const int visibili : {0, 10}) {
        ListaChiavi l(&w);
        l.setLarghezzaVisibile(visibili);
        l.imposta({QStringLiteral("VECCHIA")});
        l.seleziona(0);
        int inserzioni = 0, avvisi = 0;
        QObject::connect(l.model(), &QAbstractItemModel::rowsInserted, &l, [&] { ++inserzioni; });
        QObject::connect(&l, &QListWidget::itemSelectionChanged, &l, [&] { ++avvisi; });
        QStringList righe;
        for (int i = 0; i < 300; ++i)
            righe << corta << giusta << lunga;
        l.imposta(righe);
        EXPECT_EQ(inserzioni, 1) << visibili;
        EXPECT_EQ(avvisi, 0) << visibili;
        EXPECT_EQ(l.currentRow(), -1) << visibili;
        EXPECT_TRUE(l.selectedItems().isEmpty()) << visibili;
        EXPECT_EQ(l.righe(), righe) << visibili;
        EXPECT_EQ(l.item(2)->text(), visibili > 0 ? lunga.left(visibili) : lunga) << visibili;
        EXPECT_EQ(l.item(0)->text(), corta);
        EXPECT_EQ(l.item(1)->text(), giusta);

        l.aggiungi(aggiunta);
        EXPECT_EQ(inserzioni, 2) << visibili;
        EXPECT_EQ(l.riga(l.count() - 1), aggiunta) << visibili;
        EXPECT_EQ(l.item(l.count() - 1)->text(), visibili > 0 ? aggiunta.left(visibili) : aggiunta) << visibili;
        l.seleziona(2);
        EXPECT_EQ(l.rigaSelezionata(), lunga) << visibili;
        l.seleziona(l.count() - 1);
        EXPECT_EQ(l.rigaSelezionata(), aggiunta) << visibili;
        EXPECT_EQ(l.riga(l.count()), QString()) << visibili;
    }
}

TEST(ListaDichiarazioni, IlDoppioClicApreLaRigaDellaDitta)
{
    test::assicuraApplicazione();
    QWidget w;
    ListaChiavi *l = creaListaDichiarazioni(&w, QRect(0, 0, 400, 200));
    const QString ditta = QStringLiteral("001 01234567890    ROSSI SPA");
    const QString continuazione = QString(21, QLatin1Char(' ')) + QStringLiteral("Presentata dalla ditta 002");
    l->imposta({ditta, continuazione, QStringLiteral("   ")});
    struct Caso {
        int corrente, attesa;
    };
    // Nothing chosen, the company line, its continuation line, a blank line.
    const Caso casi[] = {{-1, -1}, {0, 0}, {1, 0}, {2, -1}};
    for (const Caso &c : casi) {
        l->setCurrentRow(c.corrente);
        EXPECT_EQ(rigaDichiarazioneScelta(*l), c.attesa) << c.corrente;
        if (c.attesa >= 0) {
            EXPECT_EQ(l->currentRow(), c.attesa) << c.corrente;
            EXPECT_EQ(l->rigaSelezionata(), ditta) << c.corrente;
        }
    }
}

// Selecting every line at once: each line selected or deselected, lines
// chosen by hand included, the current line left alone, one change of the
// selection announced.
TEST(ListaDichiarazioni, SelezionaTutteInUnColpoSolo)
{
    test::assicuraApplicazione();
    QWidget w;
    ListaChiavi l(&w);
    l.setSelectionMode(QAbstractItemView::MultiSelection);
    selezionaTutte(&l);   // an empty list: nothing to do
    EXPECT_TRUE(l.selectedItems().isEmpty());
    QStringList righe;
    for (int i = 0; i < 7; ++i)
        righe << QStringLiteral("RIGA %1").arg(i);
    l.imposta(righe);
    struct Caso {
        int corrente;
        QList<int> aMano;
        bool seleziona;
    };
    const Caso casi[] = {{-1, {}, true}, {3, {1, 5}, true}, {6, {0, 2}, false}, {0, {}, false}};
    for (const Caso &c : casi) {
        l.clearSelection();
        for (int i : c.aMano)
            l.item(i)->setSelected(true);
        l.setCurrentRow(c.corrente, QItemSelectionModel::NoUpdate);
        int avvisi = 0;
        const auto conn = QObject::connect(&l, &QListWidget::itemSelectionChanged, [&] { ++avvisi; });
        selezionaTutte(&l, c.seleziona);
        QObject::disconnect(conn);
        for (int i = 0; i < l.count(); ++i)
            EXPECT_EQ(l.item(i)->isSelected(), c.seleziona) << c.corrente << " " << i;
        EXPECT_EQ(l.currentRow(), c.corrente);
        EXPECT_EQ(avvisi, c.seleziona || !c.aMano.isEmpty() ? 1 : 0) << c.corrente;
    }
}

} // namespace
