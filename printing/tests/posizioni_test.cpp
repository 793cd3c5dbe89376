// Where every page prints its values, as the page layouts give them: for
// every page table at least one position per group of rows, every column of
// a repeated row once. A box moved by a millimetre fails here.
#include "printing/posizioni.h"
#include "printing/posizioniriepilogo.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kv;

namespace {

// One expected box: a field and the place where the page table must show it. The tables below
// write it as {riga, colonna, campo} and add a line kind only for repeated rows, so the member
// order here must stay as it is: swapping the two doubles would still compile and exchange every
// coordinate.
struct Posizione {
    // Compared only when linea is Linea::Fissa. For the other line kinds the tables put 0 here as
    // a filler, and changing it has no effect on the result.
    double riga;
    double colonna;
    // Points at a string literal in the tables, which lives as long as the program, so no copy is
    // needed. It must be plain Latin-1 text because of how controlla reads it.
    const char *campo;
    // The default marks a box with a fixed row, which is why most table entries leave it out. An
    // entry on a repeated line has to name its kind, or its filler row 0 would be compared as a
    // real one.
    Linea linea = Linea::Fissa;
};

// Every position must be an entry of the page showing that field there.
void controlla(const std::vector<Voce> &voci, const char *pagina, std::initializer_list<Posizione> attese)
{
    // The check runs one way, from expected positions to the page. An entry of the page that is
    // not listed here goes unnoticed, and so does a duplicate; a new box is covered only once it
    // is added to a table below. The order of the entries in voci does not matter.
    for (const Posizione &a : attese) {
        // An entry matches when field, line kind and column agree, and the row too for fixed
        // lines. The tolerance of 1e-9 forgives floating-point rounding where a layout computes a
        // coordinate, yet is far below 0.005, the finest step in the tables (15.315 against 15.3).
        // Since linea is compared, a fixed entry never stands in for a repeated one.
        const bool trovata = std::any_of(voci.begin(), voci.end(), [&](const Voce &v) {
            return v.campo == QLatin1String(a.campo) && v.linea == a.linea && std::abs(v.colonna - a.colonna) < 1e-9
                && (a.linea != Linea::Fissa || std::abs(v.riga - a.riga) < 1e-9);
        });
        // EXPECT_TRUE does not stop the test, so one run lists every position that is not found.
        // The message leaves out the line kind: a failure "a 0, 3.8" belongs to a repeated line,
        // not to a box at the top of the page.
        EXPECT_TRUE(trovata) << pagina << ": " << a.campo << " a " << a.riga << ", " << a.colonna;
    }
}

// Short names that keep the table rows of sections ST and SX readable. None of them is
// Linea::Fissa, so entries using them are matched by field, kind and column alone.
constexpr Linea T1 = Linea::T1, T2 = Linea::T2, SEGNO = Linea::T2Segno, RIGA = Linea::StartPos;

// The two title pages have separate tables, and each is checked against its own list. CFD is
// expected on both, at 6.5, 8.9 on the first and at 0.9, 3.9 on the second.
TEST(Posizioni, Frontespizio)
{
    // FR_1 and FR_3 are expected at the same place, 5.3, 7.4. Both entries must exist, because the
    // match also goes by field: finding one does not satisfy the other.
    controlla(modulo(Pagina::Frontespizio1).voci, "frontespizio 1",
              {{5.3, 7.4, "FR_1"}, {5.3, 12.3, "FR_2"}, {5.3, 7.4, "FR_3"}, {6.5, 8.9, "CFD"}});
    controlla(modulo(Pagina::Frontespizio2).voci, "frontespizio 2", {
        // declarant, kind of return, contacts
        {0.9, 3.9, "CFD"}, {2.1, 7.4, "FR_4"}, {2.1, 13.4, "FR_5"}, {2.1, 18.8, "FR_6"}, {3.3, 3.9, "FR_7"},
        {3.3, 10, "FR_8"}, {3.3, 14.8, "FR_9"}, {4.1, 3.8, "FR_10"},
        // natural person
        {4.9, 3.8, "FR_11"}, {4.9, 12.9, "FR_12"}, {4.9, 14.8, "FR_13"}, {4.9, 15.6, "FR_13"}, {4.9, 16.2, "FR_13"},
        {4.9, 17.7, "FR_14"}, {4.9, 18.9, "FR_14"}, {5.7, 6.1, "FR_15"}, {5.7, 17.7, "FR_16"}, {6.5, 6.1, "FR_17"},
        {6.5, 17.7, "FR_18"}, {7.3, 6.1, "FR_19"}, {7.3, 6.8, "FR_19"}, {7.3, 7.5, "FR_19"},
        // other subject
        {8.5, 6.1, "FR_21"}, {8.5, 17.7, "FR_22"}, {8.9, 3.9, "FR_20"}, {8.9, 4.8, "FR_20"}, {9.3, 6.1, "FR_23"},
        {9.3, 17.7, "FR_24"}, {10.1, 6.1, "FR_15"}, {10.1, 17.7, "FR_16"}, {10.5, 3.9, "FR_25"}, {10.5, 4.8, "FR_25"},
        {10.9, 6.1, "FR_17"}, {10.9, 17.7, "FR_18"}, {12, 6.1, "FR_26"}, {12, 8.7, "FR_27"}, {12, 10.9, "FR_28"},
        {12, 14.8, "FR_29"},
        // the representative who signs
        {13.25, 3.8, "FR_30"}, {13.25, 13.9, "FR_31"}, {14.05, 3.8, "FR_32"}, {14.05, 12.1, "FR_33"},
        {14.1, 17.7, "FR_34"}, {14.1, 18.9, "FR_34"}, {14.9, 3.9, "FR_35"}, {14.9, 4.7, "FR_35"}, {14.9, 5.3, "FR_35"},
        {14.9, 6.6, "FR_36"}, {14.9, 17.7, "FR_37"}, {15.7, 6.1, "FR_38"}, {15.7, 15.8, "FR_39"}, {15.7, 17.7, "FR_40"},
        {16.45, 6.1, "FR_41"}, {16.45, 14.8, "FR_42"},
        // section I and its signatures
        {18.1, 7.7, "FR_43"}, {18.1, 14.7, "FR_44"}, {18.1, 17.7, "FR_45"}, {18.1, 18.6, "FR_46"},
        {19.25, 7, "FR_59"}, {19.7, 7, "FR_60"}, {19.25, 12.8, "FR_57"}, {19.7, 12.8, "FR_58"},
        // section II, its signatures and the intermediary
        {21.25, 15.1, "FR_64"}, {21.66, 15.1, "FR_65"}, {21.25, 17.7, "FR_66"}, {21.25, 18.7, "FR_67"},
        {22.9, 7, "FR_59"}, {23.3, 7, "FR_60"}, {22.9, 12.7, "FR_57"}, {23.3, 12.7, "FR_58"}, {22.05, 14.7, "FR_68"},
        // the intermediary's commitment and the compliance stamp
        {23.72, 7.8, "FR_47"}, {23.68, 17.7, "FR_48"}, {24.05, 18.9, "FR_49"}, {24.45, 18.9, "FR_50"},
        {25.24, 5.9, "FR_51"}, {25.24, 6.65, "FR_51"}, {25.24, 7.4, "FR_51"}, {25.68, 10.9, "FR_52"},
        {26.43, 6.8, "FR_53"}});
}

// Both pages repeat the payee's code CFP, but at different places: within the payee's data at 6.1,
// 4 on page 1, and in the page head at 0.9, 4.8 on page 2.
TEST(Posizioni, DipendentePagine1e2)
{
    // The lists follow the page from top to bottom, not the field numbers: PERC_14 stands between
    // PERC_6 and PERC_7, and LDIP1_58 to LDIP1_61 come before LDIP1_5. Look a field up by its row
    // when changing a box.
    controlla(modulo(Pagina::Dipendente1).voci, "dipendente 1", {
        {3.75, 6.1, "ncomunicaz"}, {3.75, 11.8, "CFD"}, {4.9, 15.1, "CFS"},
        // the payee
        {6.1, 4, "CFP"}, {6.1, 8.2, "PERC_1"}, {6.1, 15.3, "PERC_2"}, {7.3, 3.85, "PERC_3"}, {7.3, 5.1, "PERC_4"},
        {7.3, 5.85, "PERC_4"}, {7.3, 6.55, "PERC_4"}, {7.3, 8.2, "PERC_5"}, {7.3, 16, "PERC_6"}, {7.3, 17, "PERC_14"},
        {7.3, 18, "PERC_7"}, {8.5, 3.9, "PERC_8"}, {8.5, 16.5, "PERC_9"}, {8.5, 18, "PERC_10"},
        // tax data
        {9.7, 3.9, "LDIP1_1"}, {9.7, 9.2, "LDIP1_2"}, {9.7, 15, "LDIP1_6"}, {10.5, 3.9, "LDIP1_3"},
        {10.5, 12.8, "LDIP1_4"}, {10.5, 14.8, "LDIP1_58"}, {11.3, 4.1, "LDIP1_59"}, {11.3, 9.3, "LDIP1_60"},
        {11.3, 14.8, "LDIP1_61"}, {12.1, 4, "LDIP1_5"}, {12.9, 9.3, "LDIP1_10"}, {13.7, 14.8, "LDIP1_14"},
        {14.5, 4, "LDIP1_15"}, {15.7, 3.95, "LDIP1_18"}, {15.7, 7.8, "LDIP1_19"}, {15.7, 11.8, "LDIP1_20"},
        {15.7, 15.9, "LDIP1_22"}, {16.9, 7.8, "LDIP1_23"}, {18.1, 7.8, "LDIP1_62"}, {18.1, 11.8, "LDIP1_63"},
        {18.1, 16.1, "LDIP1_28"}, {19.3, 3.95, "LDIP1_29"}, {19.3, 9.4, "LDIP1_30"}, {19.3, 11.8, "LDIP1_31"},
        {19.3, 13.7, "LDIP1_32"}, {20.9, 4, "LDIP1_33"}, {20.9, 7.8, "LDIP1_34"}, {20.9, 12, "LDIP1_35"},
        {20.9, 15.9, "LDIP1_36"},
        // other data, adjustments, income paid by others
        {22.05, 3.9, "LDIP1_37"}, {22.05, 8.2, "LDIP1_38"}, {22.05, 8.7, "LDIP1_39"}, {22.05, 9.5, "LDIP1_40"},
        {22.05, 16.2, "LDIP1_42"}, {23.3, 7.3, "LDIP1_44"}, {23.3, 14.1, "LDIP1_46"}, {24.5, 3.95, "LDIP1_47"},
        {24.5, 16.3, "LDIP1_50"}, {25.7, 8.1, "LDIP1_52"}, {25.7, 12.2, "LDIP1_53"}, {26.45, 3.95, "LDIP1_55"},
        {26.45, 8.1, "LDIP1_56"}});
    // Small offsets between neighbours are part of the expected layout and must not be rounded
    // away. LDIP2_17 is at row 5.74 beside LDIP2_16 at 5.7, and LDIP2_79 is at 15.315 while the
    // rest of its row is at 15.3.
    controlla(modulo(Pagina::Dipendente2).voci, "dipendente 2", {
        {0.9, 4.8, "CFP"}, {0.9, 12.75, "NCERTIF"},
        {2.95, 4, "LDIP2_1"}, {2.95, 7.4, "LDIP2_2"}, {2.95, 10.8, "LDIP2_3"}, {2.95, 14.2, "LDIP2_4"},
        {2.95, 17.6, "LDIP2_5"}, {4.55, 3.9, "LDIP2_6"}, {4.55, 4.6, "LDIP2_6"}, {4.55, 5.3, "LDIP2_6"},
        {4.55, 8.7, "LDIP2_7"}, {4.55, 9.5, "LDIP2_7"}, {4.55, 10.2, "LDIP2_7"}, {4.55, 13.6, "LDIP2_8"},
        {4.55, 14.5, "LDIP2_9"}, {4.55, 17.7, "LDIP2_10"}, {4.55, 18.6, "LDIP2_11"}, {5.7, 3.8, "LDIP2_15"},
        {5.7, 9.5, "LDIP2_16"}, {5.74, 14.2, "LDIP2_17"}, {7.3, 4.1, "LDIP2_18"}, {7.3, 8, "LDIP2_19"},
        {7.3, 14.7, "LDIP2_20"}, {7.3, 18.6, "LDIP2_21"}, {9.3, 8.7, "LDIP2_23"}, {9.3, 12.6, "LDIP2_24"},
        {10.5, 4.1, "LDIP2_27"}, {10.5, 8.6, "LDIP2_28"}, {10.5, 11.4, "LDIP2_12"}, {10.5, 12.4, "LDIP2_13"},
        {10.5, 13.2, "LDIP2_14"}, {12.5, 14.7, "LDIP2_32"}, {12.5, 18.6, "LDIP2_33"}, {13.7, 12.6, "LDIP2_36"},
        {13.7, 14.6, "LDIP2_74"}, {13.7, 15.6, "LDIP2_75"}, {13.7, 16.38, "LDIP2_76"}, {15.3, 4.1, "LDIP2_77"},
        {15.3, 14.6, "LDIP2_41"}, {15.3, 18, "LDIP2_42"}, {15.315, 12.48, "LDIP2_79"}, {16.9, 8.7, "LDIP2_81"},
        {16.9, 14.8, "LDIP2_48"}, {18.5, 11.5, "LDIP2_51"}, {18.5, 16.05, "LDIP2_53"}, {20.1, 16.4, "LDIP2_57"},
        {21.3, 12.75, "LDIP2_60"}, {21.3, 14.7, "LDIP2_61"}, {22.5, 13, "LDIP2_65"}, {23.7, 7.5, "LDIP2_68"},
        {25.25, 3.9, "LDIP2_71"}, {25.25, 8.3, "LDIP2_72"}, {25.25, 14.9, "LDIP2_73"}});
}

// Page 3 is checked in two calls, page 4 in one. Both pages expect CFP and NCERTIF at the same
// head positions as page 2 of the employee's form.
TEST(Posizioni, DipendentePagine3e4)
{
    // Field numbers grow by 9 from one block row to the next while the column stays and the row
    // moves down by 0.4. LDIP3_29 at 5.75, 9.7 is thus followed by LDIP3_38 at 6.15, 9.7. The
    // first row lists all its boxes, the later ones a sample. The array behind the named list
    // lives as long as blocchi, so passing it on later is valid.
    std::initializer_list<Posizione> blocchi = {
        // the four block rows, every column
        {5.75, 4, "LDIP3_26"}, {5.75, 5, "LDIP3_27"}, {5.75, 5.55, "LDIP3_27"}, {5.75, 6.15, "LDIP3_27"},
        {5.75, 7.2, "LDIP3_28"}, {5.75, 7.7, "LDIP3_28"}, {5.75, 8.25, "LDIP3_28"}, {5.75, 9.7, "LDIP3_29"},
        {5.75, 12.6, "LDIP3_30"}, {5.75, 13.3, "LDIP3_31"}, {5.75, 14.3, "LDIP3_32"}, {5.75, 15.3, "LDIP3_33"},
        {5.75, 16.7, "LDIP3_34"}, {6.15, 4, "LDIP3_35"}, {6.15, 9.7, "LDIP3_38"}, {6.15, 16.7, "LDIP3_43"},
        {6.55, 5, "LDIP3_45"}, {6.55, 13.3, "LDIP3_49"}, {6.95, 4, "LDIP3_53"}, {6.95, 8.25, "LDIP3_55"},
        {6.95, 15.3, "LDIP3_60"}, {6.95, 16.7, "LDIP3_61"}};
    // The separate page label makes a failure in the block rows stand out from one in the rest of
    // page 3.
    controlla(modulo(Pagina::Dipendente3).voci, "dipendente 3 righe a blocchi", blocchi);
    // Same page table as the call before, with the remaining groups. In the first row LDIP3_5 and
    // LDIP3_8 sit at 2.55, slightly below their neighbours at 2.5.
    controlla(modulo(Pagina::Dipendente3).voci, "dipendente 3", {
        {0.9, 4.8, "CFP"}, {0.9, 12.75, "NCERTIF"},
        // INPS and INPDAI
        {2.5, 4, "LDIP3_1"}, {2.5, 4.7, "LDIP3_1"}, {2.5, 5.4, "LDIP3_1"}, {2.5, 7.3, "LDIP3_2"},
        {2.5, 12.2, "LDIP3_4"}, {2.55, 13.7, "LDIP3_5"}, {2.55, 15.15, "LDIP3_8"}, {2.5, 16.2, "LDIP3_9"},
        {3.7, 3.9, "LDIP3_10"}, {3.7, 7.4, "LDIP3_11"}, {3.7, 8.6, "LDIP3_12"}, {3.7, 17.1, "LDIP3_15"},
        {3.7, 18.4, "LDIP3_16"}, {4.9, 3.9, "LDIP3_17"}, {4.9, 5.8, "LDIP3_18"}, {4.9, 6.6, "LDIP3_18"},
        {4.9, 9.3, "LDIP3_20"}, {4.9, 12.8, "LDIP3_22"}, {4.9, 18.4, "LDIP3_25"}, {8.1, 4.2, "LDIP3_62"},
        {8.1, 9.1, "LDIP3_64"}, {8.1, 12.5, "LDIP3_65"}, {8.1, 18.6, "LDIP3_70"}, {9.3, 4, "LDIP3_71"},
        {9.3, 13.3, "LDIP3_77"}, {10.5, 11.3, "LDIP3_78"}, {10.5, 15.4, "LDIP3_79"}, {10.5, 18.8, "LDIP3_81"},
        // collaborations
        {11.7, 3.85, "LDIP3_82"}, {11.7, 6.3, "LDIP3_83"}, {11.7, 8.55, "LDIP3_84"}, {11.7, 11.25, "LDIP3_85"},
        {11.7, 13.9, "LDIP3_86"}, {11.7, 16.75, "LDIP3_87"},
        // INPDAP
        {12.9, 3.9, "LDIP3_88"}, {12.9, 8.3, "LDIP3_89"}, {12.9, 13.6, "LDIP3_91"}, {12.9, 16.5, "LDIP3_92"},
        {14.1, 4, "LDIP3_94"}, {14.1, 6.2, "LDIP3_97"}, {14.1, 8.655, "LDIP3_100"}, {14.1, 11.2, "LDIP3_124"},
        {14.1, 18.4, "LDIP3_127"}, {15.3, 3.8, "LDIP3_106"}, {15.3, 6.9, "LDIP3_107"}, {15.3, 10.4, "LDIP3_108"},
        {15.3, 13.6, "LDIP3_109"}, {15.3, 16.6, "LDIP3_110"}, {16.5, 3.8, "LDIP3_111"}, {16.5, 13.6, "LDIP3_128"},
        {17.7, 3.9, "LDIP3_129"}, {17.7, 7.2, "LDIP3_130"}, {17.7, 12.3, "LDIP3_131"}, {18.9, 4.15, "LDIP3_114"},
        {18.9, 10.95, "LDIP3_116"}, {18.9, 14.5, "LDIP3_117"},
        // INAIL
        {20.1, 4.1, "LDIP3_118"}, {20.1, 5.35, "LDIP3_119"}, {20.1, 11.4, "LDIP3_120"}, {20.1, 12.2, "LDIP3_120"},
        {20.1, 13.9, "LDIP3_121"}, {20.1, 16.3, "LDIP3_122"}, {20.1, 18.8, "LDIP3_123"}});
    // The regular groups are sampled along their rows. Among the adjustments not made, numbers
    // grow by 4 per row of 1.2: LDIP4_48 at 17.7, 7.9 leads to LDIP4_52 at 18.9, 7.9. In the
    // assistance group the last column is 17.9 on rows 5.3 and 6.5 but 17.7 on rows 7.7 and 8.9.
    controlla(modulo(Pagina::Dipendente4).voci, "dipendente 4", {
        {0.9, 4.8, "CFP"}, {0.9, 12.75, "NCERTIF"},
        // assistance
        {2.9, 3.8, "LDIP4_1"}, {2.9, 4.5, "LDIP4_2"}, {2.9, 8.9, "LDIP4_3"}, {2.9, 13.3, "LDIP4_4"},
        {4.1, 8.9, "LDIP4_6"}, {5.3, 13.3, "LDIP4_10"}, {5.3, 17.9, "LDIP4_11"}, {6.5, 17.9, "LDIP4_15"},
        {7.7, 4.5, "LDIP4_16"}, {7.7, 17.7, "LDIP4_19"}, {8.9, 17.7, "LDIP4_23"}, {10.1, 13.3, "LDIP4_26"},
        {10.9, 5, "LDIP4_27"}, {10.9, 8.4, "LDIP4_28"}, {10.92, 11.26, "LDIP4_29"}, {10.92, 15.65, "LDIP4_30"},
        // part D and the adjustments
        {12.1, 3.8, "LDIP4_31"}, {12.1, 10.1, "LDIP4_33"}, {12.1, 18.2, "LDIP4_35"}, {13.7, 3.8, "LDIP4_36"},
        {13.7, 15.8, "LDIP4_40"}, {14.9, 12.2, "LDIP4_43"}, {16.1, 3.8, "LDIP4_44"}, {16.1, 5.5, "LDIP4_45"},
        // adjustments not made, the C.A.F.
        {17.7, 3.8, "LDIP4_46"}, {17.7, 4.8, "LDIP4_47"}, {17.7, 7.9, "LDIP4_48"}, {17.7, 11.6, "LDIP4_49"},
        {17.7, 14.7, "LDIP4_50"}, {18.9, 7.9, "LDIP4_52"}, {20.1, 11.6, "LDIP4_57"}, {21.3, 14.7, "LDIP4_62"},
        {22.5, 4.9, "LDIP4_63"}, {22.5, 10.52, "LDIP4_64"}, {22.5, 13.3, "LDIP4_65"}, {22.5, 14.1, "LDIP4_65"},
        {22.5, 17.2, "LDIP4_66"}, {22.5, 18, "LDIP4_66"}});
}

// Sections ST and SX mix fixed boxes with repeated lines. For the repeated ones the tables pin the
// columns, and the rows of ST are pinned through the constants in righe.
TEST(Posizioni, AutonomoSTeSX)
{
    // The head resembles page 1 of the employee's form without being equal to it: ncomunicaz is at
    // 3.7, 6 here and at 3.75, 6.1 there, so the values cannot be shared between the two tests.
    controlla(modulo(Pagina::Autonomo).voci, "autonomo", {
        {3.7, 6, "ncomunicaz"}, {3.7, 11.7, "CFD"}, {4.8, 15, "CFS"},
        {6.1, 3.8, "CFP"}, {6.1, 8.4, "APARC_1"}, {6.1, 15.4, "APARC_2"}, {7.3, 3.9, "APARC_3"},
        {7.3, 5.1, "APARC_4"}, {7.3, 5.9, "APARC_4"}, {7.3, 6.5, "APARC_4"}, {7.3, 8.4, "APARC_5"},
        {7.3, 18.4, "APARC_6"}, {8.5, 3.9, "APARC_7"}, {8.5, 16.5, "APARC_8"}, {8.5, 18.2, "APARC_9"},
        {9.7, 3.9, "APARC_10"}, {10.9, 3.8, "APARC_11"}, {10.9, 9.1, "APARC_12"}, {12.1, 4, "APARC_13"},
        {12.1, 18.2, "APARC_14"},
        {13.7, 4.2, "LAUT_1"}, {13.7, 5.3, "LAUT_2"}, {13.705, 6.93, "LAUT_3"}, {13.7, 8.6, "LAUT_4"},
        {13.7, 12.5, "LAUT_5"}, {13.7, 16.5, "LAUT_6"}, {14.9, 4.7, "LAUT_7"}, {14.9, 8.6, "LAUT_8"},
        {14.9, 12.5, "LAUT_9"}, {16.1, 4.7, "LAUT_10"}, {16.1, 8.6, "LAUT_11"}, {16.1, 12.5, "LAUT_12"},
        {16.1, 16.5, "LAUT_13"}});
    // Section ST: the page head, then each column of the repeated rows once.
    controlla(modulo(Pagina::QuadroST).voci, "quadro ST", {
        {2.1, 8.8, "CFD"}, {3.7, 15.7, "NPROGRMODULO"}, {4.8, 15, "CFS"},
        {0, 3.9, "ST_1", T1}, {0, 4.7, "ST_1", T1}, {0, 6, "ST_2", T1}, {0, 9.4, "ST_3", T1}, {0, 12.8, "ST_4", T1},
        {0, 16.2, "ST_5", T1}, {0, 3.8, "ST_6", T2}, {0, 7.2, "ST_7", T2}, {0, 10.3, "ST_8", T2},
        {0, 16.35, "ST_12", SEGNO}, {0, 13.3, "ST_10", T2}, {0, 18.4, "ST_13", T2}});
    // The rows of the repeated lines.
    EXPECT_DOUBLE_EQ(righe::kT1ST, 6.05);
    // The row of a T1 or T2 entry is ignored by controlla, so without these constants a vertical
    // shift of the ST lines would pass this test.
    EXPECT_DOUBLE_EQ(righe::kT2ST, 7.25);
    // Fixes the first step at 2, from 6.05 to 8.05, apart from the general step of 1.6 below.
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which absorbs the rounding of the
    // sum.
    EXPECT_DOUBLE_EQ(righe::kT1ST + righe::kPassoPrimaST, 8.05);
    EXPECT_DOUBLE_EQ(righe::kPassoST, 1.6);
    EXPECT_EQ(righe::kRigheST, 12);
    // Section SX: its own row 001, then the later rows' columns once.
    controlla(modulo(Pagina::QuadroSX).voci, "quadro SX", {
        {2.1, 8.9, "CFD"}, {4.9, 16.8, "SX_1"}, {7.3, 3.8, "SX_2"}, {7.3, 6.5, "SX_3"}, {7.3, 9.2, "SX_4"},
        {7.3, 11.8, "SX_5"}, {7.3, 14.5, "SX_6"}, {7.3, 17.1, "SX_7"}, {20.5, 5.5, "SX_8"}, {20.5, 8.15, "SX_9"},
        {20.5, 10.8, "SX_10"},
        {0, 3.8, "SX_2", RIGA}, {0, 6.5, "SX_3", RIGA}, {0, 9.2, "SX_4", RIGA}, {0, 11.8, "SX_5", RIGA},
        {0, 14.5, "SX_6", RIGA}, {0, 17.1, "SX_7", RIGA}});
}

// The balancing print's summary pages.
TEST(Posizioni, Riepiloghi)
{
    // Fetches a summary page's entries by value, so the vector handed to controlla is a temporary
    // that lives until that call ends.
    const auto voci = [](Pagina p) {
        const Modulo *m = moduloRiepilogo(p);
        // A page without a summary layout gives a null pointer. It becomes an empty list here, so
        // that controlla reports each expected position as not found instead of the test crashing.
        return m ? m->voci : std::vector<Voce>{};
    };
    // The summary reuses the page's places with other fields in the head: NPROGRMODULO takes the
    // place of ncomunicaz, CFDINSTAMPA that of CFD, CFSINSTAMPA that of CFS, and TITOLO stands
    // where PERC_1 was. Amounts listed in both tests have the same coordinates, such as LDIP1_1 at
    // 9.7, 3.9.
    controlla(voci(Pagina::Dipendente1), "riepilogo dipendente 1", {
        {3.75, 6.1, "NPROGRMODULO"}, {3.75, 11.8, "CFDINSTAMPA"}, {4.9, 15.1, "CFSINSTAMPA"}, {6.1, 8.2, "TITOLO"},
        {9.7, 3.9, "LDIP1_1"}, {9.7, 9.2, "LDIP1_2"}, {10.5, 14.8, "LDIP1_58"}, {11.3, 9.3, "LDIP1_60"},
        {12.1, 9.3, "LDIP1_7"}, {14.5, 14.8, "LDIP1_17"}, {15.7, 15.9, "LDIP1_22"}, {16.9, 3.95, "LDIP1_21"},
        {18.1, 16.1, "LDIP1_28"}, {19.3, 13.7, "LDIP1_32"}, {20.9, 7.8, "LDIP1_34"}, {22.05, 9.5, "LDIP1_40"},
        {23.3, 14.1, "LDIP1_46"}, {24.5, 16.3, "LDIP1_50"}, {25.7, 3.95, "LDIP1_51"}, {26.45, 3.95, "LDIP1_55"}});
    // Fields also listed for the normal page 2 are expected at the same place, so moving such a
    // box means changing both tests. LDIP2_35, LDIP2_52, LDIP2_62, LDIP2_64 and LDIP2_80 are
    // checked only here.
    controlla(voci(Pagina::Dipendente2), "riepilogo dipendente 2", {
        {2.95, 14.2, "LDIP2_4"}, {5.7, 3.8, "LDIP2_15"}, {7.3, 14.7, "LDIP2_20"}, {9.3, 8.7, "LDIP2_23"},
        {10.5, 4.1, "LDIP2_27"}, {12.5, 14.7, "LDIP2_32"}, {13.7, 8.7, "LDIP2_35"}, {15.3, 14.6, "LDIP2_41"},
        {16.9, 4.1, "LDIP2_80"}, {18.5, 13, "LDIP2_52"}, {20.1, 16.4, "LDIP2_57"}, {21.3, 16.4, "LDIP2_62"},
        {22.5, 7.5, "LDIP2_64"}, {23.7, 7.5, "LDIP2_68"}});
    // The block rows follow the same numbering by 9 as the normal page: LDIP3_34 at 5.75 gives
    // LDIP3_52 two rows down, at 6.55. One shared field differs: LDIP3_78 is at column 11.1 here
    // and at 11.3 on the normal page.
    controlla(voci(Pagina::Dipendente3), "riepilogo dipendente 3", {
        {2.5, 16.2, "LDIP3_9"}, {3.7, 3.9, "LDIP3_10"}, {4.9, 12.8, "LDIP3_22"}, {5.75, 9.7, "LDIP3_29"},
        {5.75, 16.7, "LDIP3_34"}, {6.15, 9.7, "LDIP3_38"}, {6.55, 16.7, "LDIP3_52"}, {6.95, 9.7, "LDIP3_56"},
        {8.1, 5.5, "LDIP3_63"}, {10.5, 11.1, "LDIP3_78"}, {11.7, 8.55, "LDIP3_84"}, {11.7, 16.75, "LDIP3_87"},
        {15.3, 3.8, "LDIP3_106"}, {15.3, 16.6, "LDIP3_110"}, {16.5, 13.6, "LDIP3_128"}, {18.9, 10.95, "LDIP3_116"}});
    // Mostly fields that the normal page's list skips, so the two samples complete each other.
    // LDIP4_7 at 4.1, 13.3, for example, is the right neighbour of LDIP4_6, which is checked there
    // at 4.1, 8.9.
    controlla(voci(Pagina::Dipendente4), "riepilogo dipendente 4", {
        {2.9, 4.5, "LDIP4_2"}, {4.1, 13.3, "LDIP4_7"}, {5.3, 8.9, "LDIP4_9"}, {6.5, 4.5, "LDIP4_12"},
        {7.7, 13.3, "LDIP4_18"}, {8.9, 8.9, "LDIP4_21"}, {10.1, 4.5, "LDIP4_24"}, {12.1, 14.7, "LDIP4_34"},
        {13.7, 15.8, "LDIP4_40"}, {14.9, 5, "LDIP4_41"}, {16.1, 5.5, "LDIP4_45"}, {17.7, 4.8, "LDIP4_47"},
        {18.9, 14.7, "LDIP4_54"}, {20.1, 7.9, "LDIP4_56"}, {21.3, 11.6, "LDIP4_61"}});
    // The LAUT amounts keep their places from the normal page. TITOLO is at column 8.4, where
    // APARC_1 stands on that page, and not at 8.2 as on the employee's summary.
    controlla(voci(Pagina::Autonomo), "riepilogo autonomo", {
        {3.7, 6, "NPROGRMODULO"}, {3.7, 11.7, "CFDINSTAMPA"}, {4.8, 15, "CFSINSTAMPA"}, {6.1, 8.4, "TITOLO"}, {13.7, 8.6, "LAUT_4"},
        {13.7, 12.5, "LAUT_5"}, {13.7, 16.5, "LAUT_6"}, {14.9, 4.7, "LAUT_7"}, {14.9, 8.6, "LAUT_8"},
        {14.9, 12.5, "LAUT_9"}, {16.1, 4.7, "LAUT_10"}, {16.1, 16.5, "LAUT_13"}});
}

} // namespace
