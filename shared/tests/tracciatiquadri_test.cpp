// The layouts of records E, F and H against the published record layouts:
// each element's code (quadro, rigo, colonna), the field it carries, the
// kind of value and its width, in writing order. The expected rows are
// written out here by hand from the layouts, not taken from the tables.
#include "shared/catalogoparcelle.h"
#include "shared/tracciatoau.h"
#include "shared/tracciatost.h"
#include "shared/tracciatosx.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Turns a kind of value into the word used in the expected rows, so that a failed comparison can
// be read directly against the layout.
QString tipo(tracciato::Tipo t)
{
    using T = tracciato::Tipo;
    // There is no default branch, so a compiler that warns about incomplete switches can point out
    // a kind added to the enumeration but not handled here.
    switch (t) {
    case T::Testo: return QStringLiteral("testo");
    case T::Codice: return QStringLiteral("codice");
    case T::Data: return QStringLiteral("data");
    case T::MeseAnno: return QStringLiteral("mese-anno");
    case T::Numero: return QStringLiteral("numero");
    case T::Anno: return QStringLiteral("anno");
    case T::Flag: return QStringLiteral("flag");
    case T::Zeri: return QStringLiteral("zeri");
    case T::Importo: return QStringLiteral("importo");
    }
    // Reached only by a value outside the cases; the empty word leaves a gap in the row, which
    // then fails the comparison.
    return QString();
}

// "QQrrrccc campo tipo larghezza"; rigo "rrr" for one that follows the row.
QString riga(const char *quadro, const QString &rigo, const tracciato::Voce &v)
{
    // The first arg fills five markers in a single pass, so a percent sign inside a value is not
    // taken for a marker. The second fills the one left, the width. For the withholding agent in
    // ST the result is "ST001001 CFS codice 16".
    return QStringLiteral("%1%2%3 %4 %5 %6")
        .arg(QString::fromLatin1(quadro), rigo, QString::fromLatin1(v.colonna), QString::fromLatin1(v.campo), tipo(v.tipo))
        .arg(v.larghezza);
}

// Pads with zeros to three digits: 2 becomes "002" and 13 becomes "013". A longer number would be
// left whole and not cut.
QString tre(int n)
{
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

TEST(TracciatiQuadri, IlRecordEComeIlTracciato)
{
    // The list is built in writing order, since the comparison at the end depends on order as well
    // as content.
    QStringList t{riga(tracciatost::kQuadro, tre(tracciatost::kRigoAgente), tracciatost::kAgente)};
    for (const tracciato::Voce &v : tracciatost::kRiga)
        t << riga(tracciatost::kQuadro, QStringLiteral("rrr"), v);
    // The first and last row numbers join the list as a line of text, so a wrong bound fails the
    // same comparison as a wrong element.
    t << QStringLiteral("righi %1-%2").arg(tre(tracciatost::kPrimoRigo), tre(tracciatost::kUltimoRigo));
    // Column and field numbers part after column 008, because no element carries ST_9 or ST_11:
    // column 009 holds ST_10, 010 holds ST_12 and 011 holds ST_13.
    EXPECT_EQ(t, (QStringList{
                     "ST001001 CFS codice 16",
                     "STrrr001 ST_1 mese-anno 6",
                     "STrrr002 ST_2 importo 13",
                     "STrrr003 ST_3 importo 13",
                     "STrrr004 ST_4 importo 13",
                     "STrrr005 ST_5 importo 13",
                     "STrrr006 ST_6 importo 13",
                     "STrrr007 ST_7 testo 11",
                     "STrrr008 ST_8 testo 2",
                     "STrrr009 ST_10 testo 4",
                     "STrrr010 ST_12 flag 1",
                     "STrrr011 ST_13 zeri 2",
                     "righi 002-013",
                 }));
}

TEST(TracciatiQuadri, IlRecordFComeIlTracciato)
{
    QStringList t;
    // These elements carry their own line number, because the first row is spread over two lines:
    // SX_1 on 001 and the others on 004.
    for (const tracciatosx::Posto &p : tracciatosx::kPrimaRiga)
        t << riga(tracciatosx::kQuadro, tre(p.rigo), p.voce);
    for (const tracciato::Voce &v : tracciatosx::kAltreRighe)
        t << riga(tracciatosx::kQuadro, QStringLiteral("rrr"), v);
    for (const tracciatosx::Posto &p : tracciatosx::kSegni)
        t << riga(tracciatosx::kQuadro, tre(p.rigo), p.voce);
    // Rows "002" and "031" of QUADROSX are lines SX5 and SX34.
    t << QStringLiteral("righe %1-%2 al rigo %3-%4")
             .arg(tre(tracciatosx::kPrimaAltraRiga), tre(tracciatosx::kUltimaRiga),
                  tre(tracciatosx::kPrimaAltraRiga + tracciatosx::kScartoRigo),
                  tre(tracciatosx::kUltimaRiga + tracciatosx::kScartoRigo));
    EXPECT_EQ(t, (QStringList{
                     "SX001001 SX_1 importo 14",
                     "SX004001 SX_2 importo 14",
                     "SX004002 SX_3 importo 14",
                     "SX004003 SX_4 importo 14",
                     "SX004004 SX_5 importo 14",
                     "SX004005 SX_6 importo 14",
                     "SX004006 SX_7 importo 14",
                     "SXrrr001 SX_2 importo 14",
                     "SXrrr002 SX_3 importo 14",
                     "SXrrr003 SX_4 importo 14",
                     "SXrrr004 SX_5 importo 14",
                     "SXrrr005 SX_6 importo 14",
                     "SXrrr006 SX_7 importo 14",
                     "SX035001 SX_8 flag 1",
                     "SX035002 SX_9 flag 1",
                     "SX035003 SX_10 flag 1",
                     "righe 002-031 al rigo 005-034",
                 }));
}

TEST(TracciatiQuadri, IlRecordHComeIlTracciato)
{
    QStringList t{riga(tracciatoau::kQuadro, QStringLiteral("000"), tracciatoau::kAgente),
                  riga(tracciatoau::kQuadro, tre(tracciatoau::kRigoPercipiente), tracciatoau::kCodiceFiscale)};
    for (const tracciato::Voce &v : tracciatoau::kPercipiente)
        t << riga(tracciatoau::kQuadro, tre(tracciatoau::kRigoPercipiente), v);
    // Certifications repeat, so their line is open, while their columns carry on from the payee's:
    // 015 is the last of the one and 016 the first of the other.
    for (const tracciato::Voce &v : tracciatoau::kCertificazione)
        t << riga(tracciatoau::kQuadro, QStringLiteral("rrr"), v);
    // Here the column is the field number plus 1 for APARC and plus 15 for LAUT. LAUT_6 and
    // LAUT_13 are one character wider than the other amounts.
    EXPECT_EQ(t, (QStringList{
                     "AU000000 CFS codice 16",
                     "AU001001 CFP codice 16",
                     "AU001002 APARC_1 testo 30",
                     "AU001003 APARC_2 testo 20",
                     "AU001004 APARC_3 testo 1",
                     "AU001005 APARC_4 data 8",
                     "AU001006 APARC_5 testo 40",
                     "AU001007 APARC_6 codice 2",
                     "AU001008 APARC_7 testo 40",
                     "AU001009 APARC_8 codice 2",
                     "AU001010 APARC_9 zeri 2",
                     "AU001011 APARC_10 testo 35",
                     "AU001012 APARC_11 testo 30",
                     "AU001013 APARC_12 testo 40",
                     "AU001014 APARC_13 testo 35",
                     "AU001015 APARC_14 zeri 3",
                     "AUrrr016 LAUT_1 testo 1",
                     "AUrrr017 LAUT_2 anno 4",
                     "AUrrr018 LAUT_3 flag 1",
                     "AUrrr019 LAUT_4 importo 14",
                     "AUrrr020 LAUT_5 importo 14",
                     "AUrrr021 LAUT_6 importo 15",
                     "AUrrr022 LAUT_7 importo 14",
                     "AUrrr023 LAUT_8 importo 14",
                     "AUrrr024 LAUT_9 importo 14",
                     "AUrrr025 LAUT_10 importo 14",
                     "AUrrr026 LAUT_11 importo 14",
                     "AUrrr027 LAUT_12 importo 14",
                     "AUrrr028 LAUT_13 importo 15",
                 }));
}

// The fee payee's texts and codes travel at the widths its registry keeps
// them, so a payee comes back as it went.
TEST(TracciatiQuadri, IDatiDelPercipienteHannoLeLarghezzeDelRegistro)
{
    for (const tracciato::Voce &v : tracciatoau::kPercipiente) {
        // Leaves out kinds whose written width need not match the registry; among the payee's
        // elements that is the date, APARC_4.
        if (v.tipo != tracciato::Tipo::Testo && v.tipo != tracciato::Tipo::Codice && v.tipo != tracciato::Tipo::Zeri)
            continue;
        // Drops the six characters of "APARC_" and reads the rest as the box number, so "APARC_14"
        // gives 14. A field with another prefix would give a wrong box.
        const int box = QByteArrayView(v.campo).sliced(6).toInt();
        // Confirms that the box found is the intended field, or the width comparison after it
        // would mean nothing.
        EXPECT_EQ(catalogoParcelle()[box].nome, QString::fromLatin1(v.campo));
        EXPECT_EQ(catalogoParcelle()[box].larghezza, v.larghezza) << v.campo;
    }
}

} // namespace
