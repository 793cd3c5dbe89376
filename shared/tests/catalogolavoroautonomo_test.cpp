// The self-employment certification's catalogue: its thirteen boxes, the
// stored forms of the year and the amounts, and the causale keys.
#include "shared/catalogolavoroautonomo.h"
#include "shared/codici.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
QString q(const char *s) { return QString::fromUtf8(s); }
}

TEST(CatalogoLavoroAutonomo, TrediciCaselleConEtichette)
{
    const Catalogo &c = catalogoLavoroAutonomo();
    EXPECT_EQ(c.tabella(), q("QUADROLAUT"));
    ASSERT_EQ(c.campi().size(), 13u);
    for (int n = 1; n <= 13; ++n)
        EXPECT_EQ(c[n].nome, QStringLiteral("LAUT_%1").arg(n));
    EXPECT_EQ(c[1].etichetta, q("Causale"));
    EXPECT_EQ(c[1].larghezza, 1);
    EXPECT_EQ(c[2].larghezza, 4);
    EXPECT_TRUE(c[3].casella());
    EXPECT_EQ(c[5].etichetta, q("Somme non soggette a ritenuta per regime convenzionale"));
    EXPECT_EQ(c[10].etichetta, q("Addizionale regionale"));
    EXPECT_EQ(c[13].etichetta, q("Ritenute operate anni precedenti"));
    for (int n = 4; n <= 13; ++n) {
        EXPECT_EQ(c[n].larghezza, 14);
        EXPECT_EQ(c[n].genere, Genere::Importo);
        EXPECT_TRUE(c[n].destra);
    }
}

TEST(CatalogoLavoroAutonomo, FormeMemorizzate)
{
    const Catalogo &c = catalogoLavoroAutonomo();
    // Amounts: read strictly, stored as numbers, shown with the mask.
    EXPECT_EQ(perArchivio(c[4], q("1234,5")).toDouble(), 1234.5);
    EXPECT_EQ(perArchivio(c[4], q("  1234,50")).toDouble(), 1234.5);
    EXPECT_EQ(perArchivio(c[4], q("-")).toDouble(), 0.0);
    EXPECT_EQ(perArchivio(c[4], q("")).toDouble(), 0.0);
    EXPECT_EQ(perArchivio(c[4], q("12,3,4")).toDouble(), 0.0);
    EXPECT_EQ(daArchivio(c[4], db::Value(1234.5)), q("1234,50"));
    EXPECT_EQ(daArchivio(c[4], db::Value(std::int64_t(-7))), q("-7,00"));
    EXPECT_EQ(daArchivio(c[4], db::Value()), q("0,00"));
    EXPECT_EQ(testoPulito(c[4]), q("0,00"));
    EXPECT_EQ(testoUscendo(c[4], q("   ")), q("0,00"));
    EXPECT_EQ(testoUscendo(c[4], q("12,5")), q("12,50"));
    // The year: four digits both ways.
    EXPECT_EQ(daArchivio(c[2], db::Value()), q("0000"));
    EXPECT_EQ(daArchivio(c[2], db::Value("")), q("0000"));
    EXPECT_EQ(daArchivio(c[2], db::Value("2")), q("0002"));
    EXPECT_EQ(perArchivio(c[2], q("2")).toText(), q("0002"));
    EXPECT_EQ(perArchivio(c[2], q("")).toText(), q("0000"));
    EXPECT_EQ(perArchivio(c[2], q("2002")).toText(), q("2002"));
    EXPECT_EQ(testoPulito(c[2]), q("0000"));
    EXPECT_EQ(testoUscendo(c[2], q("2")), q("0002"));
    EXPECT_TRUE(caretAllInizio(c[2]));
    // The advance flag.
    EXPECT_EQ(perArchivio(c[3], q("1")).toText(), q("1"));
    EXPECT_EQ(perArchivio(c[3], q("0")).toText(), q("0"));
    EXPECT_EQ(daArchivio(c[3], db::Value("S")), q("0"));
}

TEST(CatalogoLavoroAutonomo, TastiDellaCausale)
{
    const Campo &causale = catalogoLavoroAutonomo()[1];
    struct Caso {
        char tasto;
        const char *testo;
    } casi[] = {{'x', ""}, {'p', "P"}, {'a', "A"}, {'J', ""}, {'K', ""}, {'O', ""}, {'X', ""}, {'Y', ""}, {'Z', "Z"}};
    for (const Caso &k : casi) {
        PlainTextBox box(QStringLiteral("B"), 1);
        box.insertKey(filtraTasto(causale, box, k.tasto));
        EXPECT_EQ(box.text(), q(k.testo)) << k.tasto;
        // A key refused beeps.
        EXPECT_EQ(box.beeps(), q(k.testo).isEmpty() ? 1 : 0) << k.tasto;
    }
}

TEST(CatalogoLavoroAutonomo, TastiDegliImporti)
{
    // The file takes the gross amount only above zero: no minus sign.
    const Campo &lordo = catalogoLavoroAutonomo()[4];
    PlainTextBox box(QString(), 14);
    for (char k : QByteArray("-12,345"))
        if (k)
            box.insertKey(filtraTasto(lordo, box, k));
    EXPECT_EQ(box.text().trimmed(), q("12,34"));
}

TEST(CatalogoLavoroAutonomo, ListaCausali)
{
    const QStringList &r = righeCausaliLavoroAutonomo();
    ASSERT_EQ(r.size(), 29);
    EXPECT_EQ(codiceDaRiga(r, 7, 1), q("C"));    // "  di lavoro"
    EXPECT_EQ(codiceDaRiga(r, 16, 1), q("L"));
    EXPECT_EQ(codiceDaRiga(r, 28, 1), q("Z"));
    QString codici;
    for (const QString &riga : r)
        if (!riga.startsWith(QLatin1Char(' ')))
            codici += riga.left(1);
    EXPECT_EQ(codici, q("ABCDEFGHILMNQRSTUVWZ"));
}
