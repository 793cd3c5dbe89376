// The catalogue of the cover page against the archive's FRONTESPIZIO: every
// box has its field, the stored forms fit the fields, the cleared values are
// those of the cover page.
#include "archiviofrontespizi.h"
#include "shared/catalogofrontespizio.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(CatalogoFrontespizio, OgniCasellaHaIlSuoCampo)
{
    test::ArchivioFrontespizi a;
    const db::TableInfo &info = a.db().tableInfo(QStringLiteral("FRONTESPIZIO"));
    const Catalogo &cat = catalogoFrontespizio();
    ASSERT_EQ(cat.campi().size(), 69u);
    for (int n = 1; n <= 69; ++n) {
        const Campo &c = cat[n];
        EXPECT_EQ(c.nome, QStringLiteral("FR_%1").arg(n));
        const int col = info.columnIndex(c.nome);
        ASSERT_GE(col, 0) << n;
        const int larghezzaCampo = info.columns[size_t(col)].width;
        // What a store writes must fit the field.
        const int scritto = c.casella() ? 1
                            : c.forma == Forma::Data ? 8
                            : c.forma == Forma::MeseAnno ? 6
                                                         : c.larghezza;
        EXPECT_LE(scritto, larghezzaCampo) << c.nome;
        EXPECT_GE(c.pagina, 1) << n;
        EXPECT_LE(c.pagina, 3) << n;
    }
}

TEST(CatalogoFrontespizio, ValoriPuliti)
{
    const TestiCampi p = catalogoFrontespizio().pulito();
    for (int n : {8, 9, 18, 24, 26, 27, 28, 31, 40, 42, 43, 44, 48, 55, 56, 64, 65})
        EXPECT_EQ(p.at(n), QStringLiteral("0")) << n;
    for (int n : {13, 19, 35, 51})
        EXPECT_EQ(p.at(n), QStringLiteral("00/00/0000")) << n;
    for (int n : {20, 25})
        EXPECT_EQ(p.at(n), QStringLiteral("00/0000")) << n;
    for (int n : {4, 5, 6, 45, 46, 49, 50, 53, 54, 61, 62, 63, 66, 67, 69})
        EXPECT_TRUE(catalogoFrontespizio()[n].casella()) << n;
    for (int n : {1, 2, 3, 7, 10, 11, 12, 14, 29, 30, 47, 52, 57, 68})
        EXPECT_EQ(p.at(n), QString()) << n;
}

TEST(CatalogoFrontespizio, RegoleDeiTasti)
{
    const Catalogo &cat = catalogoFrontespizio();
    for (int n : {8, 9, 18, 24, 26, 27, 28, 31, 40, 42, 43, 44, 48, 55, 56, 64, 65})
        EXPECT_EQ(cat[n].tasti, Tasti::Cifre) << n;
    for (int n : {13, 19, 35, 51})
        EXPECT_EQ(cat[n].tasti, Tasti::Data) << n;
    for (int n : {20, 25})
        EXPECT_EQ(cat[n].tasti, Tasti::MeseAnno) << n;
    for (int n : {14, 34})
        EXPECT_EQ(cat[n].tasti, Tasti::Sesso) << n;
    for (int n : {1, 3, 7, 10, 29, 30, 47, 57, 68})
        EXPECT_EQ(cat[n].tasti, Tasti::Liberi) << n;
}

TEST(CatalogoFrontespizio, UnaRigaCaricataERimemorizzataNonCambia)
{
    test::ArchivioFrontespizi a;
    a.frontespizio(QStringLiteral("001"), QStringLiteral("RSSMRA70A01H501S"),
                   {{"FR_1", "ROSSI"}, {"FR_8", "000006123456"}, {"FR_13", "20030515"}, {"FR_20", "200301"},
                    {"FR_4", "S"}, {"FR_43", "12"}, {"FR_18", "00186"}, {"FR_62", "1"}});
    auto rs = a.db().openTable(QStringLiteral("FRONTESPIZIO"));
    ASSERT_TRUE(rs->seek({QStringLiteral("001"), QStringLiteral("RSSMRA70A01H501S")}));
    const TestiCampi t = catalogoFrontespizio().carica(*rs);
    EXPECT_EQ(t.at(8), QStringLiteral("000006123456"));
    EXPECT_EQ(t.at(13), QStringLiteral("15/05/2003"));
    EXPECT_EQ(t.at(20), QStringLiteral("01/2003"));
    EXPECT_EQ(t.at(4), QStringLiteral("0")) << "S does not tick the box";
    EXPECT_EQ(t.at(62), QStringLiteral("1"));
    EXPECT_EQ(t.at(35), QStringLiteral("00/00/0000")) << "an empty date shows the empty mask";

    rs->edit();
    catalogoFrontespizio().memorizza(t, *rs);
    rs->update();
    ASSERT_TRUE(rs->seek({QStringLiteral("001"), QStringLiteral("RSSMRA70A01H501S")}));
    EXPECT_EQ(rs->text(QStringLiteral("FR_8")), QStringLiteral("000006123456"));
    EXPECT_EQ(rs->text(QStringLiteral("FR_13")), QStringLiteral("20030515"));
    EXPECT_EQ(rs->text(QStringLiteral("FR_20")), QStringLiteral("200301"));
    EXPECT_EQ(rs->text(QStringLiteral("FR_4")), QStringLiteral("0"));
    EXPECT_EQ(rs->text(QStringLiteral("FR_43")), QStringLiteral("12"));
    EXPECT_EQ(rs->text(QStringLiteral("FR_35")), QStringLiteral("00000000"));
    EXPECT_EQ(rs->text(QStringLiteral("FR_55")), QStringLiteral("00000000000000000"));
}
