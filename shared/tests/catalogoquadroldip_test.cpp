// The catalogue of the four employee-certification records: every field of
// each table once, with its kind, width and stored form, and a round trip
// of a full certification through the template archive.
#include "shared/catalogoquadroldip.h"
#include "shared/numbers.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>
#include <set>

using namespace kv;
using kv::test::q;

namespace {

// The fields of record r that have an entry (every number 1..N once).
std::set<int> campiElencati(int r)
{
    std::set<int> n;
    for (const Campo &c : catalogoQuadroLdip(r).campi()) {
        if (c.parteDi != 0) {
            EXPECT_TRUE(c.nome.isEmpty()) << c.numero;
            continue;
        }
        EXPECT_EQ(c.nome, QStringLiteral("LDIP%1_%2").arg(r).arg(c.numero));
        EXPECT_TRUE(n.insert(c.numero).second) << "doppio " << c.nome.toStdString();
    }
    return n;
}

} // namespace

TEST(CatalogoQuadroLdip, OgniCampoUnaVoltaConLaSuaPagina)
{
    for (int r = 1; r <= 4; ++r) {
        const std::set<int> n = campiElencati(r);
        ASSERT_EQ(int(n.size()), campiQuadroLdip(r)) << r;
        EXPECT_EQ(*n.begin(), 1);
        EXPECT_EQ(*n.rbegin(), campiQuadroLdip(r));
        for (const Campo &c : catalogoQuadroLdip(r).campi()) {
            if (c.genere == Genere::Nessuno)
                continue;
            EXPECT_EQ(recordDellaPaginaLdip(c.pagina), r) << c.nome.toStdString() << " " << c.numero;
        }
    }
    EXPECT_EQ(campiQuadroLdip(1) + campiQuadroLdip(2) + campiQuadroLdip(3) + campiQuadroLdip(4), 63 + 81 + 131 + 73);
    EXPECT_EQ(sezioniPaginaLdip(2).size(), 4);
}

TEST(CatalogoQuadroLdip, GeneriLarghezzeEFormeDiAlcuniCampi)
{
    struct Caso {
        int record, numero;
        Genere genere;
        int larghezza;
        Forma forma;
        int pagina;
    };
    const Caso casi[] = {
        {1, 1, Genere::Importo, 14, Forma::Numero, 1},
        {1, 4, Genere::Numero, 3, Forma::Numero, 1},
        {1, 6, Genere::Flag, 0, Forma::Flag, 1},
        {1, 27, Genere::Nessuno, 0, Forma::NonScritto, 0},
        {1, 37, Genere::Testo, 16, Forma::Testo, 2},
        {1, 38, Genere::Codice, 1, Forma::Testo, 2},
        {1, 56, Genere::Anno, 4, Forma::Numero, 3},
        {1, 57, Genere::Nessuno, 0, Forma::NonScritto, 0},
        {1, 59, Genere::Anno, 4, Forma::Testo, 1},
        {1, 63, Genere::Testo, 16, Forma::Testo, 2},
        {2, 6, Genere::Data, 10, Forma::Data, 4},
        {2, 9, Genere::DueCifre, 2, Forma::DueCifre, 4},
        {2, 14, Genere::Percentuale, 6, Forma::Numero, 5},
        {2, 16, Genere::Numero, 3, Forma::Rifilato, 4},
        {2, 19, Genere::Codice, 2, Forma::Rifilato, 5},
        {2, 71, Genere::Testo, 16, Forma::Rifilato, 7},
        {2, 79, Genere::Flag, 0, Forma::Flag, 6},
        {3, 1, Genere::CodiceTriplo, 1, Forma::TreCaratteri, 8},
        {3, 13, Genere::TuttiMesi, 0, Forma::Flag, 8},
        {3, 14, Genere::Mesi, 0, Forma::Mesi, 8},
        {3, 18, Genere::GiornoMese, 2, Forma::GiornoMese, 8},
        {3, 94, Genere::Codice, 1, Forma::Numero, 10},
        {3, 122, Genere::Testo, 4, Forma::Rifilato, 10},
        {4, 1, Genere::DueCifre, 2, Forma::DueCifre, 11},
        {4, 46, Genere::Codice, 1, Forma::Rifilato, 13},
        {4, 65, Genere::GiornoMese, 2, Forma::GiornoMese, 13},
        {4, 67, Genere::FlagNascosto, 0, Forma::NonScritto, 11},
        {4, 73, Genere::FlagNascosto, 0, Forma::NonScritto, 12},
    };
    for (const Caso &c : casi) {
        const Campo &v = catalogoQuadroLdip(c.record)[c.numero];
        EXPECT_EQ(v.genere, c.genere) << c.record << "_" << c.numero;
        EXPECT_EQ(v.larghezza, c.larghezza) << c.record << "_" << c.numero;
        EXPECT_EQ(v.forma, c.forma) << c.record << "_" << c.numero;
        EXPECT_EQ(v.pagina, c.pagina) << c.record << "_" << c.numero;
    }
    // The further boxes of the split fields.
    EXPECT_EQ(catalogoQuadroLdip(3)[218].parteDi, 18);
    EXPECT_EQ(catalogoQuadroLdip(3)[232].parteDi, 1);
    EXPECT_EQ(catalogoQuadroLdip(3)[ldip::mese(12)].parteDi, 14);
    EXPECT_EQ(catalogoQuadroLdip(3)[ldip::mese(6)].parteDi, 14);
    EXPECT_EQ(catalogoQuadroLdip(4)[166].parteDi, 66);
    EXPECT_EQ(catalogoQuadroLdip(3)[232].caratteri, q("idsIDS "));
}

// Every field of the four records, in runs of consecutive fields that share
// kind, width, alignment, stored form and page (and, for codes, the keys
// taken): a field moved to another kind or page, or a width changed, shows
// here.
TEST(CatalogoQuadroLdip, OgniCampoConGenereLarghezzaFormaEPagina)
{
    using G = Genere;
    using F = Forma;
    struct Serie {
        int record, primo, ultimo;
        Genere genere;
        int larghezza;
        bool destra;
        Forma forma;
        int pagina;
        const char *caratteri;   // codes only
    };
    const Serie serie[] = {
        {1, 1, 3, G::Importo, 14, true, F::Numero, 1, nullptr},
        {1, 4, 4, G::Numero, 3, false, F::Numero, 1, nullptr},
        {1, 5, 5, G::Importo, 14, true, F::Numero, 1, nullptr},
        {1, 6, 6, G::Flag, 0, false, F::Flag, 1, nullptr},
        {1, 7, 17, G::Importo, 14, true, F::Numero, 1, nullptr},
        {1, 18, 26, G::Importo, 14, true, F::Numero, 2, nullptr},
        {1, 27, 27, G::Nessuno, 0, false, F::NonScritto, 0, nullptr},
        {1, 28, 29, G::Importo, 14, true, F::Numero, 2, nullptr},
        {1, 30, 30, G::Flag, 0, false, F::Flag, 2, nullptr},
        {1, 31, 31, G::Numero, 3, false, F::Numero, 2, nullptr},
        {1, 32, 36, G::Importo, 14, true, F::Numero, 2, nullptr},
        {1, 37, 37, G::Testo, 16, false, F::Testo, 2, nullptr},
        {1, 38, 38, G::Codice, 1, false, F::Testo, 2, "1234567 "},
        {1, 39, 39, G::Codice, 1, false, F::Testo, 2, "12 "},
        {1, 40, 46, G::Importo, 14, true, F::Numero, 2, nullptr},
        {1, 47, 55, G::Importo, 14, true, F::Numero, 3, nullptr},
        {1, 56, 56, G::Anno, 4, false, F::Numero, 3, nullptr},
        {1, 57, 57, G::Nessuno, 0, false, F::NonScritto, 0, nullptr},
        {1, 58, 58, G::Importo, 14, true, F::Numero, 1, nullptr},
        {1, 59, 59, G::Anno, 4, false, F::Testo, 1, nullptr},
        {1, 60, 61, G::Importo, 14, true, F::Numero, 1, nullptr},
        {1, 62, 62, G::Importo, 14, true, F::Numero, 2, nullptr},
        {1, 63, 63, G::Testo, 16, false, F::Testo, 2, nullptr},
        {2, 1, 5, G::Importo, 14, true, F::Numero, 4, nullptr},
        {2, 6, 7, G::Data, 10, false, F::Data, 4, nullptr},
        {2, 8, 11, G::DueCifre, 2, false, F::DueCifre, 4, nullptr},
        {2, 12, 13, G::DueCifre, 2, false, F::DueCifre, 5, nullptr},
        {2, 14, 14, G::Percentuale, 6, true, F::Numero, 5, nullptr},
        {2, 15, 15, G::Importo, 14, true, F::Numero, 4, nullptr},
        {2, 16, 16, G::Numero, 3, true, F::Rifilato, 4, nullptr},
        {2, 17, 17, G::Flag, 0, false, F::Flag, 4, nullptr},
        {2, 18, 18, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 19, 19, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 20, 20, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 21, 21, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 22, 23, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 24, 24, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 25, 25, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 26, 26, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 27, 27, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 28, 28, G::Percentuale, 6, true, F::Numero, 5, nullptr},
        {2, 29, 30, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 31, 31, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 32, 32, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 33, 33, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 34, 35, G::Importo, 14, true, F::Numero, 5, nullptr},
        {2, 36, 36, G::Codice, 2, false, F::Rifilato, 5, "abcdefghlABCDEFGHL "},
        {2, 37, 40, G::Nessuno, 0, false, F::NonScritto, 0, nullptr},
        {2, 41, 41, G::Importo, 14, true, F::Numero, 6, nullptr},
        {2, 42, 42, G::Percentuale, 6, true, F::Numero, 6, nullptr},
        {2, 43, 47, G::Nessuno, 0, false, F::NonScritto, 0, nullptr},
        {2, 48, 50, G::Importo, 14, true, F::Numero, 6, nullptr},
        {2, 51, 51, G::Codice, 1, false, F::Rifilato, 6, "12 "},
        {2, 52, 52, G::Importo, 14, true, F::Numero, 6, nullptr},
        {2, 53, 53, G::Percentuale, 6, true, F::Numero, 6, nullptr},
        {2, 54, 59, G::Importo, 14, true, F::Numero, 7, nullptr},
        {2, 60, 61, G::Percentuale, 6, true, F::Numero, 7, nullptr},
        {2, 62, 68, G::Importo, 14, true, F::Numero, 7, nullptr},
        {2, 69, 70, G::Nessuno, 0, false, F::NonScritto, 0, nullptr},
        {2, 71, 72, G::Testo, 16, false, F::Rifilato, 7, nullptr},
        {2, 73, 73, G::Percentuale, 6, true, F::Numero, 7, nullptr},
        {2, 74, 75, G::DueCifre, 2, false, F::DueCifre, 5, nullptr},
        {2, 76, 76, G::Percentuale, 6, true, F::Numero, 5, nullptr},
        {2, 77, 78, G::Importo, 14, true, F::Numero, 6, nullptr},
        {2, 79, 79, G::Flag, 0, false, F::Flag, 6, nullptr},
        {2, 80, 81, G::Importo, 14, true, F::Numero, 6, nullptr},
        {3, 1, 1, G::CodiceTriplo, 1, false, F::TreCaratteri, 8, "12345678befghlmnpqrwBEFGHLMNPQRW "},
        {3, 2, 2, G::Testo, 2, false, F::Rifilato, 8, nullptr},
        {3, 3, 3, G::Testo, 10, false, F::Rifilato, 8, nullptr},
        {3, 4, 4, G::Testo, 2, false, F::Rifilato, 8, nullptr},
        {3, 5, 8, G::Flag, 0, false, F::Flag, 8, nullptr},
        {3, 9, 10, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 11, 11, G::Numero, 2, true, F::Numero, 8, nullptr},
        {3, 12, 12, G::Numero, 3, true, F::Numero, 8, nullptr},
        {3, 13, 13, G::TuttiMesi, 0, false, F::Flag, 8, nullptr},
        {3, 14, 14, G::Mesi, 0, false, F::Mesi, 8, nullptr},
        {3, 15, 15, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 16, 16, G::Codice, 2, false, F::Rifilato, 8, "rpangRPANG "},
        {3, 17, 17, G::Testo, 6, false, F::Rifilato, 8, nullptr},
        {3, 18, 18, G::GiornoMese, 2, false, F::GiornoMese, 8, nullptr},
        {3, 19, 19, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 20, 20, G::Flag, 0, false, F::Flag, 8, nullptr},
        {3, 21, 21, G::Numero, 2, true, F::Numero, 8, nullptr},
        {3, 22, 22, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 23, 23, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 24, 25, G::Testo, 2, false, F::Rifilato, 8, nullptr},
        {3, 26, 26, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 27, 28, G::Data, 10, false, F::Data, 8, nullptr},
        {3, 29, 29, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 30, 30, G::Numero, 2, true, F::Numero, 8, nullptr},
        {3, 31, 33, G::Numero, 3, true, F::Numero, 8, nullptr},
        {3, 34, 34, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 35, 35, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 36, 37, G::Data, 10, false, F::Data, 8, nullptr},
        {3, 38, 38, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 39, 39, G::Numero, 2, true, F::Numero, 8, nullptr},
        {3, 40, 42, G::Numero, 3, true, F::Numero, 8, nullptr},
        {3, 43, 43, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 44, 44, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 45, 46, G::Data, 10, false, F::Data, 8, nullptr},
        {3, 47, 47, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 48, 48, G::Numero, 2, true, F::Numero, 8, nullptr},
        {3, 49, 51, G::Numero, 3, true, F::Numero, 8, nullptr},
        {3, 52, 52, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 53, 53, G::Testo, 3, false, F::Rifilato, 8, nullptr},
        {3, 54, 55, G::Data, 10, false, F::Data, 8, nullptr},
        {3, 56, 56, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 57, 57, G::Numero, 2, true, F::Numero, 8, nullptr},
        {3, 58, 60, G::Numero, 3, true, F::Numero, 8, nullptr},
        {3, 61, 61, G::Importo, 14, true, F::Numero, 8, nullptr},
        {3, 62, 62, G::Numero, 2, true, F::Numero, 9, nullptr},
        {3, 63, 64, G::Importo, 14, true, F::Numero, 9, nullptr},
        {3, 65, 77, G::Numero, 2, true, F::Numero, 9, nullptr},
        {3, 78, 78, G::Importo, 14, true, F::Numero, 9, nullptr},
        {3, 79, 81, G::Flag, 0, false, F::Flag, 9, nullptr},
        {3, 82, 83, G::Data, 10, false, F::Data, 9, nullptr},
        {3, 84, 87, G::Importo, 14, true, F::Numero, 9, nullptr},
        {3, 88, 88, G::Testo, 16, false, F::Rifilato, 10, nullptr},
        {3, 89, 91, G::Data, 10, false, F::Data, 10, nullptr},
        {3, 92, 92, G::Numero, 3, true, F::Numero, 10, nullptr},
        {3, 93, 93, G::Numero, 2, true, F::Numero, 10, nullptr},
        {3, 94, 97, G::Codice, 1, false, F::Numero, 10, "123456789 "},
        {3, 98, 99, G::Numero, 2, false, F::Numero, 10, nullptr},
        {3, 100, 100, G::Codice, 1, false, F::Numero, 10, "12 "},
        {3, 101, 101, G::Numero, 3, true, F::Numero, 10, nullptr},
        {3, 102, 105, G::Numero, 2, false, F::Numero, 10, nullptr},
        {3, 106, 116, G::Importo, 14, true, F::Numero, 10, nullptr},
        {3, 117, 117, G::Flag, 0, false, F::Flag, 10, nullptr},
        {3, 118, 118, G::Codice, 2, false, F::Rifilato, 10, "abcdefghlmnpzABCDEFGHLMNPZ "},
        {3, 119, 119, G::Testo, 10, false, F::Rifilato, 10, nullptr},
        {3, 120, 121, G::GiornoMese, 2, false, F::GiornoMese, 10, nullptr},
        {3, 122, 122, G::Testo, 4, false, F::Rifilato, 10, nullptr},
        {3, 123, 123, G::Flag, 0, false, F::Flag, 10, nullptr},
        {3, 124, 127, G::Numero, 3, true, F::Numero, 10, nullptr},
        {3, 128, 128, G::Importo, 14, true, F::Numero, 10, nullptr},
        {3, 129, 129, G::Data, 10, false, F::Data, 10, nullptr},
        {3, 130, 131, G::Testo, 16, false, F::Rifilato, 10, nullptr},
        {4, 1, 1, G::DueCifre, 2, false, F::DueCifre, 11, nullptr},
        {4, 2, 10, G::Importo, 14, true, F::Numero, 11, nullptr},
        {4, 11, 11, G::Testo, 2, false, F::Rifilato, 11, nullptr},
        {4, 12, 14, G::Importo, 14, true, F::Numero, 11, nullptr},
        {4, 15, 15, G::Testo, 2, false, F::Rifilato, 11, nullptr},
        {4, 16, 18, G::Importo, 14, true, F::Numero, 11, nullptr},
        {4, 19, 19, G::Testo, 4, false, F::Rifilato, 11, nullptr},
        {4, 20, 22, G::Importo, 14, true, F::Numero, 11, nullptr},
        {4, 23, 23, G::Testo, 4, false, F::Rifilato, 11, nullptr},
        {4, 24, 26, G::Importo, 14, true, F::Numero, 12, nullptr},
        {4, 27, 27, G::Codice, 1, false, F::Rifilato, 12, "ABCDEabcde "},
        {4, 28, 28, G::Codice, 1, false, F::Rifilato, 12, "ABCDEFGabcdefg "},
        {4, 29, 30, G::Flag, 0, false, F::Flag, 12, nullptr},
        {4, 31, 31, G::DueCifre, 2, false, F::DueCifre, 12, nullptr},
        {4, 32, 34, G::Importo, 14, true, F::Numero, 12, nullptr},
        {4, 35, 35, G::Codice, 1, false, F::Rifilato, 12, "ABab "},
        {4, 36, 36, G::DueCifre, 2, false, F::DueCifre, 12, nullptr},
        {4, 37, 43, G::Importo, 14, true, F::Numero, 12, nullptr},
        {4, 44, 44, G::DueCifre, 2, false, F::DueCifre, 12, nullptr},
        {4, 45, 45, G::Importo, 14, true, F::Numero, 12, nullptr},
        {4, 46, 46, G::Codice, 1, false, F::Rifilato, 13, "ABCDEabcde "},
        {4, 47, 62, G::Importo, 14, true, F::Numero, 13, nullptr},
        {4, 63, 63, G::Testo, 16, false, F::Rifilato, 13, nullptr},
        {4, 64, 64, G::Testo, 5, false, F::Rifilato, 13, nullptr},
        {4, 65, 66, G::GiornoMese, 2, false, F::GiornoMese, 13, nullptr},
        {4, 67, 72, G::FlagNascosto, 0, false, F::NonScritto, 11, nullptr},
        {4, 73, 73, G::FlagNascosto, 0, false, F::NonScritto, 12, nullptr},
    };
    int visti[5] = {};
    for (const Serie &s : serie) {
        for (int n = s.primo; n <= s.ultimo; ++n) {
            const Campo *c = catalogoQuadroLdip(s.record).trova(n);
            ASSERT_NE(c, nullptr) << s.record << "_" << n;
            EXPECT_EQ(c->parteDi, 0) << s.record << "_" << n;
            EXPECT_EQ(c->genere, s.genere) << s.record << "_" << n;
            EXPECT_EQ(c->larghezza, s.larghezza) << s.record << "_" << n;
            EXPECT_EQ(c->destra, s.destra) << s.record << "_" << n;
            EXPECT_EQ(c->forma, s.forma) << s.record << "_" << n;
            EXPECT_EQ(c->pagina, s.pagina) << s.record << "_" << n;
            EXPECT_EQ(c->caratteri, s.caratteri ? QString::fromLatin1(s.caratteri) : QString())
                << s.record << "_" << n;
            ++visti[s.record];
        }
    }
    // The runs cover each record whole, each field once.
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(visti[r], campiQuadroLdip(r)) << r;
}

TEST(CatalogoQuadroLdip, TestiUscendoDaUnaCasella)
{
    const Catalogo &r1 = catalogoQuadroLdip(1), &r2 = catalogoQuadroLdip(2), &r3 = catalogoQuadroLdip(3);
    EXPECT_EQ(testoUscendo(r1[1], q("1234,5")), q("1234,50"));
    EXPECT_EQ(testoUscendo(r1[1], q("  ")), q("0,00"));
    EXPECT_EQ(testoUscendo(r2[14], q("12,5")), q("12,50"));
    EXPECT_EQ(testoUscendo(r1[56], q("2")), q("0002"));
    EXPECT_EQ(testoUscendo(r2[8], q("7")), q("07"));
    EXPECT_EQ(testoUscendo(r3[11], q("007")), q("7"));
    EXPECT_EQ(testoUscendo(r3[11], q("")), q("0"));
    EXPECT_EQ(testoUscendo(r3[94], q("")), q("0"));
    EXPECT_EQ(testoUscendo(r1[4], q("007")), q("007"));   // pages 1 to 7 keep what was typed
    EXPECT_EQ(testoUscendo(r3[218], q("3")), q("03"));
    EXPECT_TRUE(caretAllInizio(r3[129]));
    EXPECT_TRUE(caretAllInizio(r1[59]));
    EXPECT_FALSE(caretAllInizio(r1[1]));
}

TEST(CatalogoQuadroLdip, PulitoMostraIValoriDiUnaCertificazioneVuota)
{
    const TestiCampi t1 = catalogoQuadroLdip(1).pulito();
    EXPECT_EQ(testoDi(t1, 1), q("0,00"));
    EXPECT_EQ(testoDi(t1, 4), q("0"));
    EXPECT_EQ(testoDi(t1, 59), q("0000"));
    EXPECT_EQ(t1.count(27), 0u);
    const TestiCampi t3 = catalogoQuadroLdip(3).pulito();
    EXPECT_EQ(testoDi(t3, 94), q("0"));
    EXPECT_EQ(testoDi(t3, 16), q(""));
    EXPECT_EQ(testoDi(t3, 218), q("00"));
    EXPECT_EQ(testoDi(t3, 231), q(""));
    EXPECT_EQ(testoDi(t3, ldip::mese(12)), q("0"));
    EXPECT_EQ(testoDi(catalogoQuadroLdip(2).pulito(), 6), q("00/00/0000"));
    EXPECT_EQ(catalogoQuadroLdip(4).pulito().count(67), 0u);
}

// One certification stored through the catalogue on the template archive and
// read back: the stored forms the other programs read, and what the boxes
// show again.
TEST(CatalogoQuadroLdip, AndataERitornoNellArchivio)
{
    test::ArchivioDiProva a;
    const db::Params chiave = {q("001"), q("RSSMRA70A01H501S"), q("RSSMRA70A01H501S"), q("VRDLGU80A01F205X")};
    // The declaration and the payee the certification hangs on.
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", "RSSMRA70A01H501S"}});
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "VRDLGU80A01F205X"}});
    for (int r = 1; r <= 4; ++r)
        a.aggiungi(tabellaQuadroLdip(r), {{"CODAZI", "001"}, {"CFD", "RSSMRA70A01H501S"}, {"CFS", "RSSMRA70A01H501S"},
                                          {"CFP", "VRDLGU80A01F205X"}, {"SEQ", 1}});
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_57 = 'S', LDIP1_27 = 5"));

    TestiCampi t[5];
    for (int r = 1; r <= 4; ++r)
        t[r] = catalogoQuadroLdip(r).pulito();
    t[1][1] = q("1234,56");
    t[1][2] = q("-12");
    t[1][56] = q("2");
    t[1][59] = q("0");
    t[1][37] = q(" ABC ");
    t[2][6] = q("31/12/2002");
    t[2][9] = q("7");
    t[2][14] = q("12,5");
    t[2][16] = q(" 40 ");
    t[2][17] = q("1");
    t[3][1] = q("A");
    t[3][231] = q("");
    t[3][232] = q("B");
    t[3][18] = q("31");
    t[3][218] = q("12");
    t[3][11] = q("1,2,3");
    t[3][94] = q("");
    t[3][ldip::mese(4)] = q("1");
    t[3][ldip::mese(3)] = q("1");
    t[4][65] = q("1");
    t[4][165] = q("3");
    t[4][1] = q("7");

    for (int r = 1; r <= 4; ++r) {
        auto rs = a.db().openTable(tabellaQuadroLdip(r));
        ASSERT_TRUE(rs->seek({chiave[0], chiave[1], chiave[2], chiave[3], 1}));
        rs->edit();
        catalogoQuadroLdip(r).memorizza(t[r], *rs);
        rs->update();
    }
    const QString dove = QStringLiteral("SEQ = 1");
    EXPECT_DOUBLE_EQ(a.campo("QUADROLDIP1", "LDIP1_1", dove).toDouble(), 1234.56);
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_56", dove).toInt(), 2);
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_59", dove).toText(), q("0"));   // text as typed
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_37", dove).toText(), q(" ABC "));  // as typed
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_57", dove).toText(), q("S"));
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_27", dove).toInt(), 5);
    EXPECT_EQ(a.campo("QUADROLDIP2", "LDIP2_6", dove).toText(), q("20021231"));
    EXPECT_EQ(a.campo("QUADROLDIP2", "LDIP2_9", dove).toText(), q("07"));
    EXPECT_EQ(a.campo("QUADROLDIP2", "LDIP2_16", dove).toText(), q("40"));
    EXPECT_EQ(a.campo("QUADROLDIP2", "LDIP2_17", dove).toText(), q("1"));
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_1", dove).toText(), q("A B"));
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_18", dove).toText(), q("1231"));
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_11", dove).toInt(), 0);   // "1,2,3" is no number
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_94", dove).toInt(), 0);
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_14", dove).toText(), q("001100000000"));
    EXPECT_EQ(a.campo("QUADROLDIP4", "LDIP4_65", dove).toText(), q("0301"));
    EXPECT_EQ(a.campo("QUADROLDIP4", "LDIP4_1", dove).toText(), q("07"));

    TestiCampi l[5];
    for (int r = 1; r <= 4; ++r) {
        auto rs = a.db().openTable(tabellaQuadroLdip(r));
        ASSERT_TRUE(rs->seek({chiave[0], chiave[1], chiave[2], chiave[3], 1}));
        l[r] = catalogoQuadroLdip(r).carica(*rs);
    }
    EXPECT_EQ(testoDi(l[1], 1), q("1234,56"));
    EXPECT_EQ(testoDi(l[1], 2), q("-12,00"));
    EXPECT_EQ(testoDi(l[1], 5), q("0,00"));
    EXPECT_EQ(testoDi(l[1], 56), q("0002"));
    EXPECT_EQ(testoDi(l[2], 6), q("31/12/2002"));
    EXPECT_EQ(testoDi(l[2], 14), q("12,50"));
    EXPECT_EQ(testoDi(l[3], 1), q("A"));
    EXPECT_EQ(testoDi(l[3], 231), q(""));
    EXPECT_EQ(testoDi(l[3], 232), q("B"));
    EXPECT_EQ(testoDi(l[3], 18), q("31"));
    EXPECT_EQ(testoDi(l[3], 218), q("12"));
    EXPECT_EQ(testoDi(l[3], ldip::mese(3)), q("1"));
    EXPECT_EQ(testoDi(l[3], ldip::mese(4)), q("1"));
    EXPECT_EQ(testoDi(l[3], 14), q("0"));
    EXPECT_EQ(testoDi(l[4], 65), q("01"));
    EXPECT_EQ(testoDi(l[4], 165), q("03"));
    EXPECT_EQ(l[1].count(57), 0u);
}

TEST(CatalogoQuadroLdip, UnTestoCortoDeiMesiContaDaDestra)
{
    TestiCampi t;
    caricaCampo(catalogoQuadroLdip(3)[14], db::Value(q("101")), t);
    EXPECT_EQ(testoDi(t, ldip::mese(10)), q("1"));
    EXPECT_EQ(testoDi(t, ldip::mese(12)), q("1"));
    EXPECT_EQ(testoDi(t, ldip::mese(11)), q("0"));
    EXPECT_EQ(testoDi(t, 14), q("0"));
    caricaCampo(catalogoQuadroLdip(3)[20], db::Value(q("S")), t);
    EXPECT_EQ(testoDi(t, 20), q("1"));     // "Trasf. rapporto": any value but "0"
}
