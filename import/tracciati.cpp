/*
 * Describes ten fixed-width text files as tables of fields and turns each field's piece of a
 * record into the value its archive column takes. taglia cuts and converts; ammesso goes further
 * and checks the fiscal codes' form and the rules of the matching entry box. The layouts are
 * static objects recognised by address, so callers pass the very objects returned here, not
 * copies. From them tutteLeCaselle builds, on first use, the boxes, the blank values and the byte
 * map, the first two lined up index by index with the layout's fields.
 */
#include "tracciati.h"
#include "caselle.h"

#include "shared/centesimi.h"
#include "shared/controllovalori.h"
#include "shared/fiscal.h"
#include "shared/keys.h"
#include "shared/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>

namespace kv::import {

namespace {

using enum Conversione;

// A whole number: an optional sign and digits, nothing else.
std::optional<std::int64_t> interoDa(QStringView t)
{
    // Eighteen characters at most, sign included, so the sum below cannot overflow: eighteen nines
    // are under 10^18, and 64 signed bits reach past 9 times that.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    int i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    // A sign with no digit after it is no number.
    if (i == t.size())
        return std::nullopt;
    std::int64_t n = 0;
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9')
            return std::nullopt;
        n = n * 10 + (t[k].unicode() - '0');
    }
    return t[0] == '-' ? -n : n;
}

// The piece without blanks at either end, as trimBlanks gives it, without
// building a text: the cutter runs over every field of millions of records.
// Four blanks at a time first: most pieces are blank, or blanks with a few
// digits at one end.
QStringView senzaBlanchi(QStringView p)
{
    // Four UTF-16 blanks side by side. The four units are equal, so the constant matches on either
    // byte order.
    static constexpr std::uint64_t kQuattroBlanchi = 0x0020002000200020ULL;
    const char16_t *d = p.utf16();
    qsizetype primo = 0, fine = p.size();
    // memcpy reads the eight bytes without asking for alignment, which a piece starting anywhere
    // in a record does not have. With twelve blanks and "12", three rounds bring primo to 12, and
    // the two characters left stop the loop.
    for (std::uint64_t w; fine - primo >= 4; primo += 4) {
        std::memcpy(&w, d + primo, sizeof w);
        if (w != kQuattroBlanchi)
            break;
    }
    // Finishes one at a time: up to three blanks before the first other character, or the last few
    // of a short piece.
    while (primo < fine && d[primo] == u' ')
        ++primo;
    // The same from the right. Measuring against primo keeps the two ends from crossing: a piece
    // of blanks only has primo equal to fine by now, and neither loop runs.
    for (std::uint64_t w; fine - primo >= 4; fine -= 4) {
        std::memcpy(&w, d + fine - 4, sizeof w);
        if (w != kQuattroBlanchi)
            break;
    }
    while (fine > primo && d[fine - 1] == u' ')
        --fine;
    // A view into the caller's characters, valid only as long as they are.
    return p.sliced(primo, fine - primo);
}

// A text of `n` copies of `c`, shared: the codes and month flags of blank
// pieces are the same few texts over and over.
QString ripetuto(QChar c, qsizetype n)
{
    // The longest run kept ready: 64 zeros, from which the shorter ones are cut.
    static const QString zeri(64, QLatin1Char('0'));
    if (c == QLatin1Char('0') && n <= zeri.size()) {
        // Entry i holds i zeros, from none to 64, hence 65 entries. They are made once, and
        // handing one out only shares its characters, as QString does until somebody writes to the
        // copy.
        static const std::array<QString, 65> fatti = [] {
            std::array<QString, 65> a;
            for (qsizetype i = 0; i < qsizetype(a.size()); ++i)
                a[size_t(i)] = zeri.left(i);
            return a;
        }();
        return fatti[size_t(n)];
    }
    return QString(n, c);
}

// The amounts the exports write: an optional sign, digits and a decimal
// comma, read without building a text. The digits make an exact integer
// and the power of ten is exact, so their quotient is the correctly rounded
// value italianNumber gives. Nullopt for anything else (groups of three,
// long numbers, no number), which italianNumber reads or refuses.
std::optional<double> importoSemplice(QStringView t)
{
    // Indexed by the number of decimals, which the limit of fifteen digits keeps within the table.
    // Each of these powers is exact in a double.
    static constexpr double kPotenze[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    // The sign is kept apart and applied to the double at the end, so "-0" gives a negative zero,
    // which an integer could not hold.
    const bool meno = i < t.size() && t[i] == QLatin1Char('-');
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    std::int64_t cifre = 0;
    int quante = 0, decimali = 0;
    bool virgola = false, interi = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            cifre = cifre * 10 + (c - u'0');
            // Fifteen digits stay below 2^53, so the integer turns into a double without loss.
            // Leading zeros count too: "00000000012345" has fourteen and passes, while a sixteenth
            // digit sends the text to italianNumber.
            if (++quante > 15)
                return std::nullopt;
            if (virgola)
                ++decimali;
            else
                interi = true;
        } else if (c == u',' && !virgola) {
            // Only the first comma is taken; a second one falls into the branch below and ends the
            // quick reading.
            virgola = true;
        } else {
            return std::nullopt;
        }
    }
    // At least one digit on either side of the comma is enough: ",5" reads 0.5 and "5," reads 5,
    // but a lone sign or comma is left to italianNumber.
    if (!interi && decimali == 0)
        return std::nullopt;
    // A single division, so a single rounding. "-12,5" gives the digits 125 and one decimal: 125 /
    // 10 is 12.5, then the sign. Building the value digit by digit in floating point would round
    // several times and could differ in the last bit.
    const double v = double(cifre) / kPotenze[decimali];
    return meno ? -v : v;
}

} // namespace

// Reads an amount in up to three stages: blanks are 0, plain digits with a comma take the quick
// path, and the rest goes to italianNumber. "1.234,50" has a point, so the quick path gives it up
// and italianNumber returns 1234.5. Nullopt means no amount. Decimals past the cent are not
// refused here but by the callers.
std::optional<double> letturaImporto(QStringView pezzo)
{
    const QStringView t = senzaBlanchi(pezzo);
    if (t.isEmpty())
        return 0.0;
    if (const auto n = importoSemplice(t))
        return n;
    const auto n = italianNumber(t.toString());
    // A number too large for a double could come back infinite; it is refused like a text that is
    // no number.
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return n;
}

// The cover pages. Each row gives first position (from 1), length, column, conversion and, for
// fixed fields, the constant. A row starts where the one before ends: 20 plus 24 characters gives
// 44. The last position read is 725, and the record runs on unread to 928. FR_54 to FR_69 have
// position 0, so they store their constant whatever the record says; FR_64 and FR_65 store a
// number, the others a text.
const Tracciato &tracciatoFronte()
{
    static const Tracciato t{"FRONTE.TXT", 928, {
    {1, 3, "CODAZI", Codice},
    {4, 16, "CFD", CodiceFiscale},
    {20, 24, "FR_1", Testo},
    {44, 20, "FR_2", Testo},
    {64, 60, "FR_3", Testo},
    {124, 1, "FR_4", Codice},
    {125, 1, "FR_5", Codice},
    {126, 1, "FR_6", Codice},
    {127, 5, "FR_7", Testo},
    {132, 12, "FR_8", Testo},
    {144, 12, "FR_9", Testo},
    {156, 30, "FR_10", Testo},
    {186, 40, "FR_11", Testo},
    {226, 2, "FR_12", Testo},
    {228, 8, "FR_13", Codice},
    {236, 1, "FR_14", Testo},
    {237, 40, "FR_15", Testo},
    {277, 2, "FR_16", Testo},
    {279, 35, "FR_17", Testo},
    {314, 5, "FR_18", Testo},
    {319, 8, "FR_19", Codice},
    {327, 6, "FR_20", Codice},
    {333, 40, "FR_21", Testo},
    {373, 2, "FR_22", Testo},
    {375, 35, "FR_23", Testo},
    {410, 5, "FR_24", Testo},
    {415, 6, "FR_25", Codice},
    {421, 1, "FR_26", Testo},
    {422, 2, "FR_27", Testo},
    {424, 1, "FR_28", Testo},
    {425, 16, "FR_29", Testo},
    {441, 16, "FR_30", Testo},
    {457, 2, "FR_31", Testo},
    {459, 24, "FR_32", Testo},
    {483, 20, "FR_33", Testo},
    {503, 1, "FR_34", Testo},
    {504, 8, "FR_35", Codice},
    {512, 40, "FR_36", Testo},
    {552, 2, "FR_37", Testo},
    {554, 40, "FR_38", Testo},
    {594, 2, "FR_39", Testo},
    {596, 5, "FR_40", Testo},
    {601, 35, "FR_41", Testo},
    {636, 12, "FR_42", Testo},
    {648, 14, "FR_43", NumeroValidato},
    {662, 14, "FR_44", NumeroValidato},
    {676, 1, "FR_45", Codice},
    {677, 1, "FR_46", Codice},
    {678, 16, "FR_47", Testo},
    {694, 5, "FR_48", Testo},
    {699, 1, "FR_49", Codice},
    {700, 1, "FR_50", Codice},
    {701, 8, "FR_51", Codice},
    {709, 16, "FR_52", Testo},
    {725, 1, "FR_53", Codice},
    {0, 0, "FR_54", FissoTesto, ""},
    {0, 0, "FR_55", FissoTesto, ""},
    {0, 0, "FR_56", FissoTesto, ""},
    {0, 0, "FR_57", FissoTesto, ""},
    {0, 0, "FR_58", FissoTesto, ""},
    {0, 0, "FR_59", FissoTesto, ""},
    {0, 0, "FR_60", FissoTesto, ""},
    {0, 0, "FR_61", FissoTesto, ""},
    {0, 0, "FR_62", FissoTesto, ""},
    {0, 0, "FR_63", FissoTesto, ""},
    {0, 0, "FR_64", FissoNumero, "0"},
    {0, 0, "FR_65", FissoNumero, "0"},
    {0, 0, "FR_66", FissoTesto, ""},
    {0, 0, "FR_67", FissoTesto, ""},
    {0, 0, "FR_68", FissoTesto, ""},
    {0, 0, "FR_69", FissoTesto, "0"},
    }};
    return t;
}

// Two key fields, then ten more, covering the 200 characters without a gap: the last field starts
// at 198 and is three long.
const Tracciato &tracciatoSostituti()
{
    static const Tracciato t{"SOSTITUT.TXT", 200, {
    {1, 3, "CODAZI", Codice},
    {4, 16, "CFS", CodiceFiscale},
    {20, 30, "ASOST_1", Testo},
    {50, 20, "ASOST_2", Testo},
    {70, 1, "ASOST_3", Testo},
    {71, 8, "ASOST_4", Codice},
    {79, 40, "ASOST_5", Testo},
    {119, 2, "ASOST_6", Testo},
    {121, 40, "ASOST_7", Testo},
    {161, 2, "ASOST_8", Testo},
    {163, 35, "ASOST_9", Testo},
    {198, 3, "ASOST_10", Codice},
    }};
    return t;
}

// Covers all 190 characters. Its CFP is held to the ordinary form of a fiscal code, unlike the CFP
// of the two fee files.
const Tracciato &tracciatoPercettori()
{
    static const Tracciato t{"ANAGPERC.TXT", 190, {
    {1, 3, "CODAZI", Codice},
    {4, 16, "CFP", CodiceFiscale},
    {20, 24, "PERC_1", Testo},
    {44, 20, "PERC_2", Testo},
    {64, 1, "PERC_3", Testo},
    {65, 8, "PERC_4", Codice},
    {73, 40, "PERC_5", Testo},
    {113, 2, "PERC_6", Testo},
    {115, 2, "PERC_7", Testo},
    {117, 40, "PERC_8", Testo},
    {157, 2, "PERC_9", Testo},
    {159, 4, "PERC_10", Testo},
    {163, 1, "PERC_11", Testo},
    {164, 10, "PERC_12", Testo},
    {174, 16, "PERC_13", Testo},
    {190, 1, "PERC_14", Testo},
    }};
    return t;
}

// The only layout that opens with CFP and has no CODAZI, so its rows are keyed by the payee's code
// alone. formaAmmessa recognises this layout and accepts the key given to payees resident abroad.
const Tracciato &tracciatoPercipientiParcelle()
{
    static const Tracciato t{"ANAGPARC.TXT", 304, {
    {1, 16, "CFP", CodiceFiscale},
    {17, 30, "APARC_1", Testo},
    {47, 20, "APARC_2", Testo},
    {67, 1, "APARC_3", Testo},
    {68, 8, "APARC_4", Codice},
    {76, 40, "APARC_5", Testo},
    {116, 2, "APARC_6", Testo},
    {118, 40, "APARC_7", Testo},
    {158, 2, "APARC_8", Testo},
    {160, 2, "APARC_9", Testo},
    {162, 35, "APARC_10", Testo},
    {197, 30, "APARC_11", Testo},
    {227, 40, "APARC_12", Testo},
    {267, 35, "APARC_13", Testo},
    {302, 3, "APARC_14", Testo},
    }};
    return t;
}

// The four keys end at 51, and nothing reads 52 to 55. Position 758 is skipped as well: LDIP1_56
// ends at 757 and LDIP1_58 starts at 759, while LDIP1_57 between them is the constant "N". Some
// amounts are only three characters wide, LDIP1_4 and LDIP1_31, so the width comes from the row
// and not from the conversion.
const Tracciato &tracciatoQuadip1()
{
    static const Tracciato t{"QUADIP1.TXT", 834, {
    {1, 3, "CODAZI", Codice},
    {4, 16, "CFD", CodiceFiscale},
    {20, 16, "CFS", CodiceFiscale},
    {36, 16, "CFP", CodiceFiscale},
    {56, 14, "LDIP1_1", Importo},
    {70, 14, "LDIP1_2", Importo},
    {84, 14, "LDIP1_3", Importo},
    {98, 3, "LDIP1_4", Importo},
    {101, 14, "LDIP1_5", Importo},
    {115, 1, "LDIP1_6", Codice},
    {116, 14, "LDIP1_7", Importo},
    {130, 14, "LDIP1_8", Importo},
    {144, 14, "LDIP1_9", Importo},
    {158, 14, "LDIP1_10", Importo},
    {172, 14, "LDIP1_11", Importo},
    {186, 14, "LDIP1_12", Importo},
    {200, 14, "LDIP1_13", Importo},
    {214, 14, "LDIP1_14", Importo},
    {228, 14, "LDIP1_15", Importo},
    {242, 14, "LDIP1_16", Importo},
    {256, 14, "LDIP1_17", Importo},
    {270, 14, "LDIP1_18", Importo},
    {284, 14, "LDIP1_19", Importo},
    {298, 14, "LDIP1_20", Importo},
    {312, 14, "LDIP1_21", Importo},
    {326, 14, "LDIP1_22", Importo},
    {340, 14, "LDIP1_23", Importo},
    {354, 14, "LDIP1_24", Importo},
    {368, 14, "LDIP1_25", Importo},
    {382, 14, "LDIP1_26", Importo},
    {396, 14, "LDIP1_27", Importo},
    {410, 14, "LDIP1_28", Importo},
    {424, 14, "LDIP1_29", Importo},
    {438, 1, "LDIP1_30", Codice},
    {439, 3, "LDIP1_31", Importo},
    {442, 14, "LDIP1_32", Importo},
    {456, 14, "LDIP1_33", Importo},
    {470, 14, "LDIP1_34", Importo},
    {484, 14, "LDIP1_35", Importo},
    {498, 14, "LDIP1_36", Importo},
    {512, 16, "LDIP1_37", Testo},
    {528, 1, "LDIP1_38", Testo},
    {529, 1, "LDIP1_39", Testo},
    {530, 14, "LDIP1_40", Importo},
    {544, 14, "LDIP1_41", Importo},
    {558, 14, "LDIP1_42", Importo},
    {572, 14, "LDIP1_43", Importo},
    {586, 14, "LDIP1_44", Importo},
    {600, 14, "LDIP1_45", Importo},
    {614, 14, "LDIP1_46", Importo},
    {628, 14, "LDIP1_47", Importo},
    {642, 14, "LDIP1_48", Importo},
    {656, 14, "LDIP1_49", Importo},
    {670, 14, "LDIP1_50", Importo},
    {684, 14, "LDIP1_51", Importo},
    {698, 14, "LDIP1_52", Importo},
    {712, 14, "LDIP1_53", Importo},
    {726, 14, "LDIP1_54", Importo},
    {740, 14, "LDIP1_55", Importo},
    {754, 4, "LDIP1_56", Intero},
    {0, 0, "LDIP1_57", FissoTesto, "N"},
    {759, 14, "LDIP1_58", Importo},
    {773, 4, "LDIP1_59", Codice},
    {777, 14, "LDIP1_60", Importo},
    {791, 14, "LDIP1_61", Importo},
    {805, 14, "LDIP1_62", Importo},
    {819, 16, "LDIP1_63", Testo},
    }};
    return t;
}

// No key fields: 1 to 55 are left unread, and a row's keys have to come from elsewhere. Position
// 900 is unread too, with LDIP2_79 set to the number 0. The length, 928, equals that of
// FRONTE.TXT, so length alone does not tell the two files apart.
const Tracciato &tracciatoQuadip2()
{
    static const Tracciato t{"QUADIP2.TXT", 928, {
    {56, 14, "LDIP2_1", Importo},
    {70, 14, "LDIP2_2", Importo},
    {84, 14, "LDIP2_3", Importo},
    {98, 14, "LDIP2_4", Importo},
    {112, 14, "LDIP2_5", Importo},
    {126, 8, "LDIP2_6", Codice},
    {134, 8, "LDIP2_7", Codice},
    {142, 2, "LDIP2_8", Codice},
    {144, 2, "LDIP2_9", Codice},
    {146, 2, "LDIP2_10", Codice},
    {148, 2, "LDIP2_11", Codice},
    {150, 2, "LDIP2_12", Codice},
    {152, 2, "LDIP2_13", Codice},
    {154, 14, "LDIP2_14", Importo},
    {168, 14, "LDIP2_15", Importo},
    {182, 3, "LDIP2_16", Codice},
    {185, 1, "LDIP2_17", Codice},
    {186, 14, "LDIP2_18", Importo},
    {200, 2, "LDIP2_19", Testo},
    {202, 14, "LDIP2_20", Importo},
    {216, 2, "LDIP2_21", Testo},
    {218, 14, "LDIP2_22", Importo},
    {232, 14, "LDIP2_23", Importo},
    {246, 2, "LDIP2_24", Testo},
    {248, 14, "LDIP2_25", Importo},
    {262, 2, "LDIP2_26", Testo},
    {264, 14, "LDIP2_27", Importo},
    {278, 14, "LDIP2_28", Importo},
    {292, 14, "LDIP2_29", Importo},
    {306, 14, "LDIP2_30", Importo},
    {320, 2, "LDIP2_31", Testo},
    {322, 14, "LDIP2_32", Importo},
    {336, 2, "LDIP2_33", Testo},
    {338, 14, "LDIP2_34", Importo},
    {352, 14, "LDIP2_35", Importo},
    {366, 2, "LDIP2_36", Testo},
    {368, 14, "LDIP2_37", Importo},
    {382, 14, "LDIP2_38", Importo},
    {396, 2, "LDIP2_39", Testo},
    {398, 14, "LDIP2_40", Importo},
    {412, 14, "LDIP2_41", Importo},
    {426, 14, "LDIP2_42", Importo},
    {440, 14, "LDIP2_43", Importo},
    {454, 14, "LDIP2_44", Importo},
    {468, 14, "LDIP2_45", Importo},
    {482, 2, "LDIP2_46", Testo},
    {484, 14, "LDIP2_47", Importo},
    {498, 14, "LDIP2_48", Importo},
    {512, 14, "LDIP2_49", Importo},
    {526, 14, "LDIP2_50", Importo},
    {540, 2, "LDIP2_51", Testo},
    {542, 14, "LDIP2_52", Importo},
    {556, 14, "LDIP2_53", Importo},
    {570, 14, "LDIP2_54", Importo},
    {584, 14, "LDIP2_55", Importo},
    {598, 14, "LDIP2_56", Importo},
    {612, 14, "LDIP2_57", Importo},
    {626, 14, "LDIP2_58", Importo},
    {640, 14, "LDIP2_59", Importo},
    {654, 14, "LDIP2_60", Importo},
    {668, 14, "LDIP2_61", Importo},
    {682, 14, "LDIP2_62", Importo},
    {696, 14, "LDIP2_63", Importo},
    {710, 14, "LDIP2_64", Importo},
    {724, 14, "LDIP2_65", Importo},
    {738, 14, "LDIP2_66", Importo},
    {752, 14, "LDIP2_67", Importo},
    {766, 14, "LDIP2_68", Importo},
    {780, 14, "LDIP2_69", Importo},
    {794, 14, "LDIP2_70", Importo},
    {808, 16, "LDIP2_71", Testo},
    {824, 16, "LDIP2_72", Testo},
    {840, 14, "LDIP2_73", Importo},
    {854, 2, "LDIP2_74", Codice},
    {856, 2, "LDIP2_75", Codice},
    {858, 14, "LDIP2_76", Importo},
    {872, 14, "LDIP2_77", Importo},
    {886, 14, "LDIP2_78", Importo},
    {0, 0, "LDIP2_79", FissoNumero, "0"},
    {901, 14, "LDIP2_80", Importo},
    {915, 14, "LDIP2_81", Importo},
    }};
    return t;
}

// The longest layout, again without keys and read from 56 on. LDIP3_1 is Grezzo, so its blanks are
// kept as they stand; LDIP3_14 holds twelve month flags, one character each; LDIP3_20 is three
// characters wide but stores a single "1" or "0".
const Tracciato &tracciatoQuadip3()
{
    static const Tracciato t{"QUADIP3.TXT", 1304, {
    {56, 3, "LDIP3_1", Grezzo},
    {59, 2, "LDIP3_2", Testo},
    {61, 10, "LDIP3_3", Testo},
    {71, 2, "LDIP3_4", Testo},
    {73, 1, "LDIP3_5", Codice},
    {74, 1, "LDIP3_6", Codice},
    {75, 1, "LDIP3_7", Codice},
    {76, 1, "LDIP3_8", Codice},
    {77, 14, "LDIP3_9", Importo},
    {91, 14, "LDIP3_10", Importo},
    {105, 14, "LDIP3_11", Importo},
    {119, 14, "LDIP3_12", Importo},
    {133, 1, "LDIP3_13", Codice},
    {134, 12, "LDIP3_14", Mesi},
    {146, 3, "LDIP3_15", Testo},
    {149, 2, "LDIP3_16", Testo},
    {151, 6, "LDIP3_17", Testo},
    {157, 4, "LDIP3_18", Codice},
    {161, 3, "LDIP3_19", Testo},
    {164, 3, "LDIP3_20", FlagX},
    {167, 14, "LDIP3_21", Importo},
    {181, 14, "LDIP3_22", Importo},
    {195, 3, "LDIP3_23", Testo},
    {198, 2, "LDIP3_24", Testo},
    {200, 2, "LDIP3_25", Testo},
    {202, 3, "LDIP3_26", Testo},
    {205, 8, "LDIP3_27", Codice},
    {213, 8, "LDIP3_28", Codice},
    {221, 14, "LDIP3_29", Importo},
    {235, 14, "LDIP3_30", Importo},
    {249, 14, "LDIP3_31", Importo},
    {263, 14, "LDIP3_32", Importo},
    {277, 14, "LDIP3_33", Importo},
    {291, 14, "LDIP3_34", Importo},
    {305, 3, "LDIP3_35", Testo},
    {308, 8, "LDIP3_36", Codice},
    {316, 8, "LDIP3_37", Codice},
    {324, 14, "LDIP3_38", Importo},
    {338, 14, "LDIP3_39", Importo},
    {352, 14, "LDIP3_40", Importo},
    {366, 14, "LDIP3_41", Importo},
    {380, 14, "LDIP3_42", Importo},
    {394, 14, "LDIP3_43", Importo},
    {408, 3, "LDIP3_44", Testo},
    {411, 8, "LDIP3_45", Codice},
    {419, 8, "LDIP3_46", Codice},
    {427, 14, "LDIP3_47", Importo},
    {441, 14, "LDIP3_48", Importo},
    {455, 14, "LDIP3_49", Importo},
    {469, 14, "LDIP3_50", Importo},
    {483, 14, "LDIP3_51", Importo},
    {497, 14, "LDIP3_52", Importo},
    {511, 3, "LDIP3_53", Testo},
    {514, 8, "LDIP3_54", Codice},
    {522, 8, "LDIP3_55", Codice},
    {530, 14, "LDIP3_56", Importo},
    {544, 14, "LDIP3_57", Importo},
    {558, 14, "LDIP3_58", Importo},
    {572, 14, "LDIP3_59", Importo},
    {586, 14, "LDIP3_60", Importo},
    {600, 14, "LDIP3_61", Importo},
    {614, 14, "LDIP3_62", Importo},
    {628, 14, "LDIP3_63", Importo},
    {642, 14, "LDIP3_64", Importo},
    {656, 14, "LDIP3_65", Importo},
    {670, 14, "LDIP3_66", Importo},
    {684, 14, "LDIP3_67", Importo},
    {698, 14, "LDIP3_68", Importo},
    {712, 14, "LDIP3_69", Importo},
    {726, 14, "LDIP3_70", Importo},
    {740, 14, "LDIP3_71", Importo},
    {754, 14, "LDIP3_72", Importo},
    {768, 14, "LDIP3_73", Importo},
    {782, 14, "LDIP3_74", Importo},
    {796, 14, "LDIP3_75", Importo},
    {810, 14, "LDIP3_76", Importo},
    {824, 14, "LDIP3_77", Importo},
    {838, 14, "LDIP3_78", Importo},
    {852, 1, "LDIP3_79", Codice},
    {853, 1, "LDIP3_80", Codice},
    {854, 1, "LDIP3_81", Codice},
    {855, 8, "LDIP3_82", Codice},
    {863, 8, "LDIP3_83", Codice},
    {871, 14, "LDIP3_84", Importo},
    {885, 14, "LDIP3_85", Importo},
    {899, 14, "LDIP3_86", Importo},
    {913, 14, "LDIP3_87", Importo},
    {927, 16, "LDIP3_88", Testo},
    {943, 8, "LDIP3_89", Codice},
    {951, 8, "LDIP3_90", Codice},
    {959, 8, "LDIP3_91", Codice},
    {967, 14, "LDIP3_92", Importo},
    {981, 2, "LDIP3_93", Intero},
    {983, 1, "LDIP3_94", Intero},
    {984, 1, "LDIP3_95", Intero},
    {985, 1, "LDIP3_96", Intero},
    {986, 1, "LDIP3_97", Intero},
    {987, 2, "LDIP3_98", Intero},
    {989, 2, "LDIP3_99", Intero},
    {991, 2, "LDIP3_100", Intero},
    {993, 14, "LDIP3_101", Importo},
    {1007, 2, "LDIP3_102", Intero},
    {1009, 2, "LDIP3_103", Intero},
    {1011, 2, "LDIP3_104", Intero},
    {1013, 2, "LDIP3_105", Intero},
    {1015, 14, "LDIP3_106", Importo},
    {1029, 14, "LDIP3_107", Importo},
    {1043, 14, "LDIP3_108", Importo},
    {1057, 14, "LDIP3_109", Importo},
    {1071, 14, "LDIP3_110", Importo},
    {1085, 14, "LDIP3_111", Importo},
    {1099, 14, "LDIP3_112", Importo},
    {1113, 14, "LDIP3_113", Importo},
    {1127, 14, "LDIP3_114", Importo},
    {1141, 14, "LDIP3_115", Importo},
    {1155, 14, "LDIP3_116", Importo},
    {1169, 1, "LDIP3_117", Codice},
    {1170, 2, "LDIP3_118", Testo},
    {1172, 10, "LDIP3_119", Testo},
    {1182, 4, "LDIP3_120", Codice},
    {1186, 4, "LDIP3_121", Codice},
    {1190, 4, "LDIP3_122", Testo},
    {1194, 1, "LDIP3_123", Codice},
    {1195, 14, "LDIP3_124", Importo},
    {1209, 14, "LDIP3_125", Importo},
    {1223, 14, "LDIP3_126", Importo},
    {1237, 14, "LDIP3_127", Importo},
    {1251, 14, "LDIP3_128", Importo},
    {1265, 8, "LDIP3_129", Codice},
    {1273, 16, "LDIP3_130", Testo},
    {1289, 16, "LDIP3_131", Testo},
    }};
    return t;
}

// Reading starts at 56 and ends at 784. The seven positions left, 785 to 791, are not read, and
// the seven fields LDIP4_67 to LDIP4_73 store the text "0" instead.
const Tracciato &tracciatoQuadip4()
{
    static const Tracciato t{"QUADIP4.TXT", 791, {
    {56, 2, "LDIP4_1", Codice},
    {58, 14, "LDIP4_2", Importo},
    {72, 14, "LDIP4_3", Importo},
    {86, 14, "LDIP4_4", Importo},
    {100, 14, "LDIP4_5", Importo},
    {114, 14, "LDIP4_6", Importo},
    {128, 14, "LDIP4_7", Importo},
    {142, 14, "LDIP4_8", Importo},
    {156, 14, "LDIP4_9", Importo},
    {170, 14, "LDIP4_10", Importo},
    {184, 3, "LDIP4_11", Testo},
    {187, 14, "LDIP4_12", Importo},
    {201, 14, "LDIP4_13", Importo},
    {215, 14, "LDIP4_14", Importo},
    {229, 3, "LDIP4_15", Testo},
    {232, 14, "LDIP4_16", Importo},
    {246, 14, "LDIP4_17", Importo},
    {260, 14, "LDIP4_18", Importo},
    {274, 4, "LDIP4_19", Testo},
    {278, 14, "LDIP4_20", Importo},
    {292, 14, "LDIP4_21", Importo},
    {306, 14, "LDIP4_22", Importo},
    {320, 4, "LDIP4_23", Testo},
    {324, 14, "LDIP4_24", Importo},
    {338, 14, "LDIP4_25", Importo},
    {352, 14, "LDIP4_26", Importo},
    {366, 1, "LDIP4_27", Testo},
    {367, 1, "LDIP4_28", Testo},
    {368, 1, "LDIP4_29", Codice},
    {369, 1, "LDIP4_30", Codice},
    {370, 2, "LDIP4_31", Codice},
    {372, 14, "LDIP4_32", Importo},
    {386, 14, "LDIP4_33", Importo},
    {400, 14, "LDIP4_34", Importo},
    {414, 1, "LDIP4_35", Testo},
    {415, 2, "LDIP4_36", Codice},
    {417, 14, "LDIP4_37", Importo},
    {431, 14, "LDIP4_38", Importo},
    {445, 14, "LDIP4_39", Importo},
    {459, 14, "LDIP4_40", Importo},
    {473, 14, "LDIP4_41", Importo},
    {487, 14, "LDIP4_42", Importo},
    {501, 14, "LDIP4_43", Importo},
    {515, 2, "LDIP4_44", Codice},
    {517, 14, "LDIP4_45", Importo},
    {531, 1, "LDIP4_46", Testo},
    {532, 14, "LDIP4_47", Importo},
    {546, 14, "LDIP4_48", Importo},
    {560, 14, "LDIP4_49", Importo},
    {574, 14, "LDIP4_50", Importo},
    {588, 14, "LDIP4_51", Importo},
    {602, 14, "LDIP4_52", Importo},
    {616, 14, "LDIP4_53", Importo},
    {630, 14, "LDIP4_54", Importo},
    {644, 14, "LDIP4_55", Importo},
    {658, 14, "LDIP4_56", Importo},
    {672, 14, "LDIP4_57", Importo},
    {686, 14, "LDIP4_58", Importo},
    {700, 14, "LDIP4_59", Importo},
    {714, 14, "LDIP4_60", Importo},
    {728, 14, "LDIP4_61", Importo},
    {742, 14, "LDIP4_62", Importo},
    {756, 16, "LDIP4_63", Testo},
    {772, 5, "LDIP4_64", Testo},
    {777, 4, "LDIP4_65", Codice},
    {781, 4, "LDIP4_66", Codice},
    {0, 0, "LDIP4_67", FissoTesto, "0"},
    {0, 0, "LDIP4_68", FissoTesto, "0"},
    {0, 0, "LDIP4_69", FissoTesto, "0"},
    {0, 0, "LDIP4_70", FissoTesto, "0"},
    {0, 0, "LDIP4_71", FissoTesto, "0"},
    {0, 0, "LDIP4_72", FissoTesto, "0"},
    {0, 0, "LDIP4_73", FissoTesto, "0"},
    }};
    return t;
}

// The same four keys in the same places as QUADIP1.TXT, with 52 to 55 unread. The last amount ends
// at 201; position 202 is not read, and LAUT_14 stores the constant "N". CFP may hold the key of a
// payee resident abroad.
const Tracciato &tracciatoParcelle()
{
    static const Tracciato t{"PARCELLE.TXT", 202, {
    {1, 3, "CODAZI", Codice},
    {4, 16, "CFD", CodiceFiscale},
    {20, 16, "CFS", CodiceFiscale},
    {36, 16, "CFP", CodiceFiscale},
    {56, 1, "LAUT_1", Grezzo},
    {57, 4, "LAUT_2", Codice},
    {61, 1, "LAUT_3", Codice},
    {62, 14, "LAUT_4", Importo},
    {76, 14, "LAUT_5", Importo},
    {90, 14, "LAUT_6", Importo},
    {104, 14, "LAUT_7", Importo},
    {118, 14, "LAUT_8", Importo},
    {132, 14, "LAUT_9", Importo},
    {146, 14, "LAUT_10", Importo},
    {160, 14, "LAUT_11", Importo},
    {174, 14, "LAUT_12", Importo},
    {188, 14, "LAUT_13", Importo},
    {0, 0, "LAUT_14", FissoTesto, "N"},
    }};
    return t;
}

// Three keys, without CFP, then a gap from 36 to 39. The fields from 40 on reach the last
// character, 137.
const Tracciato &tracciatoQuadst()
{
    static const Tracciato t{"QUADST.TXT", 137, {
    {1, 3, "CODAZI", Codice},
    {4, 16, "CFD", CodiceFiscale},
    {20, 16, "CFS", CodiceFiscale},
    {40, 6, "ST_1", Codice},
    {46, 14, "ST_2", Importo},
    {60, 14, "ST_3", Importo},
    {74, 14, "ST_4", Importo},
    {88, 14, "ST_5", Importo},
    {102, 14, "ST_6", Importo},
    {116, 11, "ST_7", Testo},
    {127, 1, "ST_8", Testo},
    {128, 1, "ST_9", Codice},
    {129, 4, "ST_10", Testo},
    {133, 2, "ST_11", Testo},
    {135, 1, "ST_12", Testo},
    {136, 2, "ST_13", Testo},
    }};
    return t;
}

// Pointers to the static layouts, never copies, because the address is what identifies a layout.
// tutteLeCaselle walks this list, so a layout left out gets nullptr from caselleDi, vuotiDi and
// campiDeiByte. A new one also needs its line in tabellaDi.
std::vector<const Tracciato *> tuttiITracciati()
{
    return {&tracciatoFronte(),   &tracciatoSostituti(), &tracciatoPercettori(), &tracciatoPercipientiParcelle(),
            &tracciatoQuadip1(),  &tracciatoQuadip2(),   &tracciatoQuadip3(),    &tracciatoQuadip4(),
            &tracciatoParcelle(), &tracciatoQuadst()};
}

// Cuts one field out of a record and converts it. On failure it returns an empty Value and, if
// errore is given, writes the reason there. On success errore is left as it was, so a caller that
// judges by the reason must pass a fresh one.
db::Value taglia(QStringView record, const Campo &c, ErroreCampo *errore)
{
    auto sbaglia = [&](const char *motivo) {
        if (errore)
            errore->motivo = QString::fromLatin1(motivo);
        return db::Value();
    };
    // The constants are answered before any cutting: their position is 0, so there is no piece of
    // the record to take.
    switch (c.conversione) {
    case FissoTesto:
        return db::Value(QString::fromLatin1(c.fisso));
    case FissoNumero:
        return db::Value(std::int64_t(std::atoll(c.fisso)));
    default:
        break;
    }
    QStringView p = pezzo(record, c);
    // A soft hyphen is dropped, as a box drops it (the no-break space is a
    // blank already in the record's text).
    // Looked for by a plain loop: pieces are a few characters long, and the
    // library's search cost more to set up than the piece to walk.
    QString senzaTrattini;
    if (std::find(p.begin(), p.end(), QChar(0xAD)) != p.end()) {
        // The shortened copy is declared outside this block because p goes on viewing it until the
        // function returns. A piece that loses a hyphen is shorter than its field: Codice pads it
        // again, Grezzo and Mesi keep the shorter text.
        senzaTrattini = p.toString().remove(QChar(0xAD));
        p = senzaTrattini;
    }
    switch (c.conversione) {
    case Grezzo:
        return db::Value(p.toString());
    case Testo:
        return db::Value(senzaBlanchi(p).toString());
    case Codice: {
        // Zeros on the left, its last characters kept (padLeftZeros).
        const QStringView t = senzaBlanchi(p);
        // The code already fills its field, so there is nothing to pad.
        if (t.size() >= c.lunghezza)
            return db::Value(t.right(c.lunghezza).toString());
        if (t.isEmpty())
            return db::Value(ripetuto(QLatin1Char('0'), c.lunghezza));
        QString v(c.lunghezza, QLatin1Char('0'));
        // Placed against the right edge over the zeros: in a field of nine, "1 2" starts at index
        // 6 and gives "0000001 2". Blanks inside the code stay.
        std::copy(t.begin(), t.end(), v.begin() + (c.lunghezza - t.size()));
        return db::Value(std::move(v));
    }
    case CodiceFiscale: {
        // Blanks on the right to sixteen characters (fiscalKey).
        const QStringView t = senzaBlanchi(p).left(16);
        // Always sixteen characters, so the same code compares equal as a key whichever file it
        // came from. A longer piece keeps its first sixteen, and a blank one becomes sixteen
        // blanks.
        QString v(16, QLatin1Char(' '));
        std::copy(t.begin(), t.end(), v.begin());
        return db::Value(std::move(v));
    }
    case Importo: {
        const auto n = letturaImporto(p);
        if (!n)
            return sbaglia("non e' un importo");
        // The archive and the file hold cents: a finer amount is refused,
        // never rounded in silence.
        if (oltreIlCentesimo(senzaBlanchi(p).toString()))
            return sbaglia("ha piu' di due decimali: il file porta i centesimi");
        return db::Value(*n);
    }
    case Intero: {
        const QStringView t = senzaBlanchi(p);
        // Blanks are 0 here and not an error; interoDa itself refuses an empty text.
        if (t.isEmpty())
            return db::Value(std::int64_t(0));
        const auto n = interoDa(t);
        // No decimals and no groups: "1,50" is refused even though an amount field would take it.
        if (!n)
            return sbaglia("non e' un numero intero");
        return db::Value(*n);
    }
    case NumeroValidato: {
        // A count passes the suite's number check first; "1-2" passes it but
        // is no number, and stores 0 like any other piece that is not one.
        const db::Value v = CONTROLLANUMERO(trimBlanks(p.toString()));
        // This kind reports no error: whatever does not turn out to be a whole number stores 0, so
        // "12A" gives 0 where an Intero field would refuse it.
        if (!v.isText())
            return db::Value(std::int64_t(0));
        const auto n = italianNumber(v.toText());
        // Fractions are turned away, and the limit of 1e15 keeps the cast to a 64-bit integer in
        // range, where doubles still hold each whole number exactly.
        if (!n || *n != std::trunc(*n) || std::fabs(*n) > 1e15)
            return db::Value(std::int64_t(0));
        return db::Value(std::int64_t(*n));
    }
    case FlagX:
        // Exactly one capital X between blanks is a "1". "X X", "1" and a small x all give "0", so
        // the record must already be in capitals.
        return db::Value(senzaBlanchi(p) == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0"));
    case Mesi: {
        // The flags stay in their months: a blank month reads "0" where it
        // stands instead of shifting the months after it.
        QString m = p.toString();
        // "1 1 11111111" becomes "101011111111". Characters other than a blank pass as they are.
        for (QChar &ch : m) {
            if (ch == ' ')
                ch = '0';
        }
        return db::Value(m);
    }
    case FissoTesto:
    case FissoNumero:
        break;
    }
    return db::Value();
}

// Tells whether taglia would convert the field, avoiding the making of a Value where it can.
// errore is written only when the answer is no.
bool convertibile(QStringView record, const Campo &c, ErroreCampo *errore)
{
    // The common case of a good amount ends here. A refusal is not final: this piece still has its
    // soft hyphens, which taglia drops before reading, so taglia decides below.
    if (c.conversione == Importo && letturaImporto(pezzo(record, c)) && !oltreIlCentesimo(pezzo(record, c).toString()))
        return true;
    // Importo and Intero are the only conversions for which taglia gives an error. Another kind
    // that can fail has to be named here too, or its errors would pass as convertible.
    if (c.conversione != Importo && c.conversione != Intero)
        return true;
    // A local error starts empty, so a reason left in the caller's errore by an earlier field
    // cannot be taken for this one's.
    ErroreCampo e;
    taglia(record, c, &e);
    if (e.motivo.isEmpty())
        return true;
    if (errore)
        *errore = e;
    return false;
}

// The archive table a layout fills, found by comparing addresses. A copy of a layout, however
// equal, gets an empty name.
QString tabellaDi(const Tracciato &t)
{
    if (&t == &tracciatoFronte())
        return QStringLiteral("FRONTESPIZIO");
    if (&t == &tracciatoSostituti())
        return QStringLiteral("ANAGSOSTITUTI");
    if (&t == &tracciatoPercettori())
        return QStringLiteral("PERCETTORI");
    if (&t == &tracciatoPercipientiParcelle())
        return QStringLiteral("PERCPARCELLE");
    if (&t == &tracciatoQuadip1())
        return QStringLiteral("QUADROLDIP1");
    if (&t == &tracciatoQuadip2())
        return QStringLiteral("QUADROLDIP2");
    if (&t == &tracciatoQuadip3())
        return QStringLiteral("QUADROLDIP3");
    if (&t == &tracciatoQuadip4())
        return QStringLiteral("QUADROLDIP4");
    if (&t == &tracciatoParcelle())
        return QStringLiteral("QUADROLAUT");
    if (&t == &tracciatoQuadst())
        return QStringLiteral("QUADROST");
    return QString();
}

namespace {

// The entry box of each field of the layouts, looked up once and kept by
// the field's place in its layout: every field of every record passes here,
// two or three times.
struct Caselle {
    const Tracciato *tracciato;
    // One entry for each field, in the layout's order; null where there is nothing to check. These
    // are the screens' kv::Campo, not the Campo of the layouts.
    std::vector<const kv::Campo *> caselle;
    // For each field, the value a blank piece gives and the reason it is refused, empty when it is
    // accepted.
    std::vector<CampoVuoto> vuoti;
    // For each byte of the record, counted from 0, the index of the field that reads it, or -1
    // where none does.
    std::vector<int> campoDelByte;
};

// Built at the first call and unchanged afterwards, so the pointers that caselleDi, vuotiDi and
// campiDeiByte hand out stay good for the rest of the run.
const std::vector<Caselle> &tutteLeCaselle()
{
    static const std::vector<Caselle> tutte = [] {
        std::vector<Caselle> v;
        for (const Tracciato *tr : tuttiITracciati()) {
            Caselle k{tr, {}, {}, std::vector<int>(size_t(tr->lunghezza), -1)};
            // A fixed field has nothing to check, and a box whose values
            // pass unchecked is kept as none: the field then only has to
            // convert, and its value is not cut to check it.
            for (const Campo &f : tr->campi) {
                const kv::Campo *casella = f.posizione == 0 ? nullptr : campoDellArchivio(tabellaDi(*tr), QString::fromLatin1(f.nome));
                // Null is pushed as well, never skipped: entry i must belong to field i, because
                // casellaDi turns a field's place straight into an index here.
                k.caselle.push_back(casella && valoreVerificato(*casella) ? casella : nullptr);
            }
            // A blank record gives each field what a blank piece gives.
            const QString blanchi(tr->lunghezza, QLatin1Char(' '));
            for (size_t i = 0; i < tr->campi.size(); ++i) {
                CampoVuoto vuoto;
                ErroreCampo e;
                vuoto.valore = taglia(blanchi, tr->campi[i], &e);
                // This overload takes the box directly. The one that takes the layout goes through
                // casellaDi back into tutteLeCaselle, and entering a static again while it is
                // being initialised is undefined in C++. A piece that did not convert keeps its
                // first reason and has no value to check.
                if (e.motivo.isEmpty())
                    valoreAmmesso(k.caselle[i], vuoto.valore, &e);
                vuoto.motivo = e.motivo;
                k.vuoti.push_back(std::move(vuoto));
                const Campo &f = tr->campi[i];
                // Turns positions counted from 1 into bytes counted from 0. In FRONTE.TXT, CODAZI
                // (1, length 3) marks bytes 0 to 2 with index 0, and CFD (4, length 16) marks
                // bytes 3 to 18 with 1; bytes 725 to 927 keep their -1. Fixed fields mark nothing.
                for (int p = f.posizione - 1; f.posizione > 0 && p < f.posizione - 1 + f.lunghezza && p < tr->lunghezza; ++p)
                    k.campoDelByte[size_t(p)] = int(i);
            }
            v.push_back(std::move(k));
        }
        return v;
    }();
    return tutte;
}

// Finds a field's entry box by where the field lies in memory, with no comparing of names in the
// usual case.
const kv::Campo *casellaDi(const Tracciato &t, const Campo &c)
{
    // The field's own layout: the one named, as a rule.
    auto posto = [&](const Caselle &k) -> std::optional<const kv::Campo *> {
        // Two kinds of nothing are kept apart: nullopt says the field is not in this layout, while
        // a null pointer inside the optional says it is, but has no box to check. The loops below
        // test the optional, so a null box ends the search as a found answer.
        const std::vector<Campo> &campi = k.tracciato->campi;
        // Compared as integers, because ordering pointers into different arrays has no result the
        // language guarantees.
        const auto p = reinterpret_cast<std::uintptr_t>(&c);
        const auto primo = reinterpret_cast<std::uintptr_t>(campi.data());
        if (p < primo || p >= primo + campi.size() * sizeof(Campo))
            return std::nullopt;
        // The distance in bytes over the size of a Campo is the field's index: the third field
        // lies two sizes past the first and gives 2.
        return k.caselle[(p - primo) / sizeof(Campo)];
    };
    const std::vector<Caselle> &tutte = tutteLeCaselle();
    for (const Caselle &k : tutte)
        if (k.tracciato == &t)
            if (const auto casella = posto(k))
                return *casella;
    // The field may belong to another layout than the one named; its own box is then used.
    for (const Caselle &k : tutte)
        if (const auto casella = posto(k))
            return *casella;
    // A Campo made by the caller lies in no layout, so it is looked up by table and column name.
    // This is the slow way, repeated at each call, and the box comes back even if its values pass
    // unchecked.
    return campoDellArchivio(tabellaDi(t), QString::fromLatin1(c.nome));
}

} // namespace

// The boxes in field order, for a caller that walks a layout by index and passes each one to
// ammesso, saving the search in casellaDi. Nullptr when the layout is not one of those listed in
// tuttiITracciati.
const std::vector<const kv::Campo *> *caselleDi(const Tracciato &t)
{
    for (const Caselle &k : tutteLeCaselle())
        if (k.tracciato == &t)
            return &k.caselle;
    return nullptr;
}

// Lets a field found blank take its value and its verdict ready made, without being cut. Entry i
// belongs to field i; nullptr for an unknown layout.
const std::vector<CampoVuoto> *vuotiDi(const Tracciato &t)
{
    for (const Caselle &k : tutteLeCaselle())
        if (k.tracciato == &t)
            return &k.vuoti;
    return nullptr;
}

// Leads from a byte to its field without a search. The index is the position less one, and the
// entry can be -1, so it must be tested before it is used on the fields. Nullptr for an unknown
// layout.
const std::vector<int> *campiDeiByte(const Tracciato &t)
{
    for (const Caselle &k : tutteLeCaselle())
        if (k.tracciato == &t)
            return &k.campoDelByte;
    return nullptr;
}

namespace {

bool delTracciato(const Tracciato &t, const Campo &c)
{
    // Membership goes by address: a copy of a field, though equal, is not of the layout. The test
    // for empty comes first because an empty vector may have no data to compare with.
    return !t.campi.empty() && &c >= t.campi.data() && &c < t.campi.data() + t.campi.size();
}

// The keys of the rows; a code with a box of its own (an heir's deceased)
// is checked by its box, as the screens check it.
bool campoFiscale(const Campo &c)
{
    // Goes by the conversion and not by the name or the width: a field of sixteen characters read
    // as Testo is not checked as a key.
    return c.conversione == CodiceFiscale;
}

} // namespace

// Checks the form of the key codes only; other fields, and values that are not text, pass. It
// takes the value already cut, so a code arrives padded to sixteen characters.
bool formaAmmessa(const Campo &c, const db::Value &valore, ErroreCampo *errore)
{
    if (!campoFiscale(c) || !valore.isText())
        return true;
    const QString codice = valore.toText();
    // A fee payee resident abroad has no Italian code: the suite keys him
    // "*STRANIERO" and six digits, in his records and in his fees'.
    const bool chiaveParcella = std::strcmp(c.nome, "CFP") == 0 &&
        (delTracciato(tracciatoPercipientiParcelle(), c) || delTracciato(tracciatoParcelle(), c));
    // The wider rule covers CFP in ANAGPARC.TXT and PARCELLE.TXT alone. CFP in ANAGPERC.TXT or
    // QUADIP1.TXT, and CFD and CFS everywhere, must have the form of a fiscal code.
    const auto motivo = chiaveParcella ? motivoFormaChiaveParcella(codice) : motivoFormaCodiceFiscale(codice);
    if (!motivo)
        return true;
    if (errore)
        errore->motivo = *motivo;
    return false;
}

// The value against the field's box (none: nothing to check).
bool valoreAmmesso(const kv::Campo *casella, const db::Value &valore, ErroreCampo *errore)
{
    if (!casella)
        return true;
    // The box's rule answers with a reason when the value is wrong and with nothing when it is
    // right.
    const auto motivo = valoreErrato(*casella, valore);
    if (!motivo)
        return true;
    if (errore)
        errore->motivo = *motivo;
    return false;
}

bool valoreAmmesso(const Tracciato &t, const Campo &c, const db::Value &valore, ErroreCampo *errore)
{
    // A constant is accepted unseen. Otherwise the form comes first, so a malformed code is
    // reported as such, and the box is looked up only if the form holds.
    return c.posizione == 0 || (formaAmmessa(c, valore, errore) && valoreAmmesso(casellaDi(t, c), valore, errore));
}

// The whole check of a field straight from the record: it must convert, have the right form and
// satisfy its box. The caller supplies the box, normally the entry of caselleDi at the field's
// index.
bool ammesso(QStringView record, const Campo &c, const kv::Campo *casella, ErroreCampo *errore)
{
    // A field with no box to check only has to convert; any other is cut
    // once, and its value checked.
    if (!casella && !campoFiscale(c))
        return convertibile(record, c, errore);
    ErroreCampo e;
    const db::Value valore = taglia(record, c, &e);
    // Stops here because a failed conversion leaves an empty Value, and checking that would
    // replace the true reason with a misleading one.
    if (!e.motivo.isEmpty()) {
        if (errore)
            *errore = e;
        return false;
    }
    return formaAmmessa(c, valore, errore) && valoreAmmesso(casella, valore, errore);
}

bool ammesso(const Tracciato &t, QStringView record, const Campo &c, ErroreCampo *errore)
{
    // The form for a caller without the box at hand. A fixed field gets none, and as it cannot
    // fail to convert either, it passes.
    return ammesso(record, c, c.posizione == 0 ? nullptr : casellaDi(t, c), errore);
}

// Finds a field by its exact column name, walking the layout in order; nullptr if there is none.
// The pointer leads into the layout itself, so it works with the checks that go by address.
const Campo *campo(const Tracciato &t, const char *nome)
{
    for (const Campo &c : t.campi) {
        if (std::strcmp(c.nome, nome) == 0)
            return &c;
    }
    return nullptr;
}

const Campo *campoInPosizione(const Tracciato &t, int posizione)
{
    for (const Campo &c : t.campi) {
        if (c.posizione > 0 && posizione >= c.posizione && posizione < c.posizione + c.lunghezza)
            return &c;
    }
    return nullptr;
}

} // namespace kv::import
