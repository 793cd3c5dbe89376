// The catalogues of sections ST and SX against the archive they describe.
#include "shared/catalogoquadrost.h"
#include "shared/catalogoquadrosx.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

TEST(CatalogoQuadri, OgniCasellaHaIlSuoCampoInArchivio)
{
    ArchivioDiProva a;
    for (const Catalogo *c : {&catalogoQuadroST(), &catalogoQuadroSX()}) {
        const db::TableInfo &info = a.db().tableInfo(c->tabella());
        for (const Campo &campo : c->campi()) {
            // Does not stop the test, so one run names every field missing from the table.
            EXPECT_GE(info.columnIndex(campo.nome), 0) << campo.nome;
            EXPECT_FALSE(campo.etichetta.trimmed().isEmpty()) << campo.nome;
            // columnIndex gives a negative number for an unknown field; max keeps the index inside
            // the list, since the check above lets the loop go on.
            const int larghezza = info.columns[size_t(std::max(0, info.columnIndex(campo.nome)))].width;
            // A text box never holds more than its field keeps (ST_1 takes both period boxes).
            if (campo.forma != Forma::Flag && campo.nome != QLatin1String("ST_1") && larghezza > 0) {
                EXPECT_LE(campo.larghezza, larghezza) << campo.nome;
            }
        }
    }
    // Boxes 9 and 11 are gaps in the ST numbering: trova answers with a null pointer, which
    // callers have to test.
    EXPECT_EQ(catalogoQuadroST().trova(9), nullptr);
    EXPECT_EQ(catalogoQuadroST().trova(11), nullptr);
    EXPECT_EQ(catalogoQuadroST()[st::Anno].etichetta, q("Periodo di riferimento"));
    // The box index is not the number in the field name: box 14 holds SX_4.
    EXPECT_EQ(catalogoQuadroSX()[14].nome, q("SX_4"));
}

// The line number is seq plus 3: "015" is SX18 and "031" is SX34. "001" has no label here.
TEST(CatalogoQuadri, RighiSXNumeratiDaSeq)
{
    const auto &r = righiQuadroSX();
    EXPECT_EQ(r.front().seq, q("002"));
    EXPECT_EQ(r.front().etichetta, q("SX5  ERARIO"));
    EXPECT_EQ(etichettaRigoSX(q("015")), q("SX18 PIEMONTE"));
    EXPECT_EQ(etichettaRigoSX(q("031")), q("SX34 VALLE D'AOSTA ADD.COM"));
    EXPECT_EQ(etichettaRigoSX(q("001")), QString());
    // Position 0 is SX5, so a missing or misplaced row breaks the labels after it.
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_TRUE(r[i].etichetta.startsWith(QStringLiteral("SX%1").arg(i + 5))) << r[i].etichetta;
    EXPECT_EQ(titoloColonnaRigoSX(2), q("Credito risultante dalla dichiarazione relativa al 2001 da mod. F24"));
    EXPECT_EQ(titoloColonnaSX4(2), q("Credito risultante dalla dichiarazione relativa al 2001 utilizzato nel mod. F24"));
}
