// One record of each export file written out here field by field from the
// payroll procedure's record layouts (first position, length, what is
// written, what the archive must hold), independently of the import's own
// layout tables: a field at a wrong position, or two neighbours swapped,
// stores a value another field was given. Every column of the row is
// asserted. Unread positions hold '#', which no field may take.
#include "filediprova.h"

#include "shared/controllovalori.h"

#include <cstring>
#include <deque>
#include <stdexcept>

using namespace kv;
using namespace kv::test;

namespace {

// One field of a record, holding both what goes into the file and what must come out of the table.
// costruisci() uses the position, width, text and alignment to lay down bytes, confrontaRiga()
// uses the name and the expected value to check the stored row, and ammesso() may replace the text
// and the expected value together so that the two never drift apart.
struct CampoScritto {
    // With 0 the entry is skipped when the record is built but still compared with the row, so
    // LDIP1_57 writes nothing and yet must be stored as N.
    int posizione;          // 1-based; 0 for a field the import fixes
    // Width in characters. It is the upper limit for the written text, the base for right
    // alignment, and the width to which ammesso() fills a replacement code with zeros.
    int lunghezza;
    // Also the column name in the table, so a misspelt name fails in confrontaRiga() twice over:
    // once as a field that cannot match and once as a column nobody asserted.
    const char *campo;      // nullptr: positions no field reads
    // A bare pointer that owns nothing. It points either at a string literal of the table or at
    // bytes kept for the whole run by the static deque in ammesso(); text from a shorter-lived
    // buffer would dangle by the time costruisci() reads it.
    const char *scritto;    // lower case where letters go: records are upper-cased
    // Its kind chooses the comparison in confrontaRiga(): a number is compared as a double,
    // anything else as text. A code with leading zeros therefore has to be given as text, or 0151
    // and 151 would count as equal.
    db::Value atteso;
    // Being last and defaulted, it is given only by the entries that need it. Left false, the text
    // starts at the field's first position and the blanks follow it.
    bool aDestra = false;   // numbers end at the field's last position
};

// One export file with a single record, and the table its row lands in. The list of fields serves
// in both directions, for building the bytes and for checking the row, so a change to an entry
// moves both sides of the test at once.
struct RecordAMano {
    // The key by which diFile() finds the record, and the name under which importaSoltanto() hands
    // the bytes to the import.
    const char *file;
    // Length of the whole record. costruisci() starts from this many blanks and checks that no
    // write has made the record longer.
    int lunghezza;
    // Besides naming the table to read back, it selects the entry boxes in ammesso() and the
    // parent rows in genitori().
    const char *tabella;
    // Mostly free in order, but the four key fields must stay first in QUADIP1.TXT: the
    // certification test takes CODAZI, CFD, CFS and CFP from entries 0 to 3 by index.
    std::vector<CampoScritto> campi;
};

// An expected value that confrontaRiga() compares character by character, so padding zeros,
// trimming and upper case all count.
db::Value t(const char *s)
{
    return db::Value(QString::fromLatin1(s));
}

// An expected value compared as a double. The amount written as 738,36 is expected as 738.36, and
// a short count such as 18 in LDIP3_93 is expected as 18 with no regard to how many digits the
// field has.
db::Value n(double d)
{
    return db::Value(d);
}

// Amounts are written the Italian way, texts with a blank in front where
// there is room (stored trimmed), codes short of their width (stored with
// zeros in front), fiscal codes short of sixteen characters.
const std::vector<RecordAMano> &recordAManoScritti()
{
    // Some entries pin down more than a position: LDIP3_1 keeps the blank inside "a b", LDIP3_20
    // turns an x into 1, and an eleven-digit code in a field of sixteen stays at eleven digits.
    // When adding an entry, keep each position equal to the previous position plus its width, or
    // put a nullptr entry over the gap. A gap left out of the list, like positions 1-55 and
    // 785-791 of QUADIP4.TXT, stays blank instead of holding '#'.
    static const std::vector<RecordAMano> r{
        {"FRONTE.TXT", 928, "FRONTESPIZIO", {
            {1, 3, "CODAZI", "123", t("123")},
            {4, 16, "CFD", "rssmra70a01h501u", t("RSSMRA70A01H501U")},
            {20, 24, "FR_1", " yaa", t("YAA")},
            {44, 20, "FR_2", " fba", t("FBA")},
            {64, 60, "FR_3", " mba", t("MBA")},
            {124, 1, "FR_4", "1", t("1")},
            {125, 1, "FR_5", "8", t("8")},
            {126, 1, "FR_6", "6", t("6")},
            {127, 5, "FR_7", " oca", t("OCA")},
            {132, 12, "FR_8", " vca", t("VCA")},
            {144, 12, "FR_9", " cda", t("CDA")},
            {156, 30, "FR_10", " jda", t("JDA")},
            {186, 40, "FR_11", " qda", t("QDA")},
            {226, 2, "FR_12", "xd", t("XD")},
            {228, 8, "FR_13", "108", t("00000108")},
            {236, 1, "FR_14", "l", t("L")},
            {237, 40, "FR_15", " sea", t("SEA")},
            {277, 2, "FR_16", "ze", t("ZE")},
            {279, 35, "FR_17", " gfa", t("GFA")},
            {314, 5, "FR_18", " nfa", t("NFA")},
            {319, 8, "FR_19", "150", t("00000150")},
            {327, 6, "FR_20", "157", t("000157")},
            {333, 40, "FR_21", " iga", t("IGA")},
            {373, 2, "FR_22", "pg", t("PG")},
            {375, 35, "FR_23", " wga", t("WGA")},
            {410, 5, "FR_24", " dha", t("DHA")},
            {415, 6, "FR_25", "192", t("000192")},
            {421, 1, "FR_26", "r", t("R")},
            {422, 2, "FR_27", "yh", t("YH")},
            {424, 1, "FR_28", "f", t("F")},
            {425, 16, "FR_29", "00000000425", t("00000000425")},
            {441, 16, "FR_30", "00000000441", t("00000000441")},
            {457, 2, "FR_31", "aj", t("AJ")},
            {459, 24, "FR_32", " hja", t("HJA")},
            {483, 20, "FR_33", " oja", t("OJA")},
            {503, 1, "FR_34", "v", t("V")},
            {504, 8, "FR_35", "262", t("00000262")},
            {512, 40, "FR_36", " jka", t("JKA")},
            {552, 2, "FR_37", "qk", t("QK")},
            {554, 40, "FR_38", " xka", t("XKA")},
            {594, 2, "FR_39", "el", t("EL")},
            {596, 5, "FR_40", " lla", t("LLA")},
            {601, 35, "FR_41", " sla", t("SLA")},
            {636, 12, "FR_42", " zla", t("ZLA")},
            {648, 14, "FR_43", "318", n(318), true},
            {662, 14, "FR_44", "325", n(325), true},
            {676, 1, "FR_45", "9", t("9")},
            {677, 1, "FR_46", "7", t("7")},
            {678, 16, "FR_47", "00000000678", t("00000000678")},
            {694, 5, "FR_48", " pna", t("PNA")},
            {699, 1, "FR_49", "1", t("1")},
            {700, 1, "FR_50", "8", t("8")},
            {701, 8, "FR_51", "374", t("00000374")},
            {709, 16, "FR_52", "00000000709", t("00000000709")},
            {725, 1, "FR_53", "2", t("2")},
            {726, 203, nullptr, "", t("")},
            {0, 0, "FR_54", "", t("")},
            {0, 0, "FR_55", "", t("")},
            {0, 0, "FR_56", "", t("")},
            {0, 0, "FR_57", "", t("")},
            {0, 0, "FR_58", "", t("")},
            {0, 0, "FR_59", "", t("")},
            {0, 0, "FR_60", "", t("")},
            {0, 0, "FR_61", "", t("")},
            {0, 0, "FR_62", "", t("")},
            {0, 0, "FR_63", "", t("")},
            {0, 0, "FR_64", "", n(0)},
            {0, 0, "FR_65", "", n(0)},
            {0, 0, "FR_66", "", t("")},
            {0, 0, "FR_67", "", t("")},
            {0, 0, "FR_68", "", t("")},
            {0, 0, "FR_69", "", t("0")},
        }},
        {"SOSTITUT.TXT", 200, "ANAGSOSTITUTI", {
            {1, 3, "CODAZI", "02", t("002")},
            {4, 16, "CFS", "cf409xzzzzzzzzzz", t("CF409XZZZZZZZZZZ")},
            {20, 30, "ASOST_1", " aqa", t("AQA")},
            {50, 20, "ASOST_2", " hqa", t("HQA")},
            {70, 1, "ASOST_3", "o", t("O")},
            {71, 8, "ASOST_4", "437", t("00000437")},
            {79, 40, "ASOST_5", " cra", t("CRA")},
            {119, 2, "ASOST_6", "jr", t("JR")},
            {121, 40, "ASOST_7", " qra", t("QRA")},
            {161, 2, "ASOST_8", "xr", t("XR")},
            {163, 35, "ASOST_9", " esa", t("ESA")},
            {198, 3, "ASOST_10", "79", t("079")},
        }},
        {"ANAGPERC.TXT", 190, "PERCETTORI", {
            {1, 3, "CODAZI", "86", t("086")},
            {4, 16, "CFP", "cf493xzzzzzzzzzz", t("CF493XZZZZZZZZZZ")},
            {20, 24, "PERC_1", " gta", t("GTA")},
            {44, 20, "PERC_2", " nta", t("NTA")},
            {64, 1, "PERC_3", "u", t("U")},
            {65, 8, "PERC_4", "521", t("00000521")},
            {73, 40, "PERC_5", " iua", t("IUA")},
            {113, 2, "PERC_6", "pu", t("PU")},
            {115, 2, "PERC_7", "wu", t("WU")},
            {117, 40, "PERC_8", " dva", t("DVA")},
            {157, 2, "PERC_9", "kv", t("KV")},
            {159, 4, "PERC_10", " rva", t("RVA")},
            {163, 1, "PERC_11", "y", t("Y")},
            {164, 10, "PERC_12", " fwa", t("FWA")},
            {174, 16, "PERC_13", "mwazzzzzzzzzzzzz", t("MWAZZZZZZZZZZZZZ")},
            {190, 1, "PERC_14", "t", t("T")},
        }},
        {"ANAGPARC.TXT", 304, "PERCPARCELLE", {
            {1, 16, "CFP", "cf598xzzzzzzzzzz", t("CF598XZZZZZZZZZZ")},
            {17, 30, "APARC_1", " hxa", t("HXA")},
            {47, 20, "APARC_2", " oxa", t("OXA")},
            {67, 1, "APARC_3", "v", t("V")},
            {68, 8, "APARC_4", "626", t("00000626")},
            {76, 40, "APARC_5", " jya", t("JYA")},
            {116, 2, "APARC_6", "qy", t("QY")},
            {118, 40, "APARC_7", " xya", t("XYA")},
            {158, 2, "APARC_8", "ez", t("EZ")},
            {160, 2, "APARC_9", "lz", t("LZ")},
            {162, 35, "APARC_10", " sza", t("SZA")},
            {197, 30, "APARC_11", " zza", t("ZZA")},
            {227, 40, "APARC_12", " gab", t("GAB")},
            {267, 35, "APARC_13", " nab", t("NAB")},
            {302, 3, "APARC_14", " ua", t("UA")},
        }},
        {"QUADIP1.TXT", 834, "QUADROLDIP1", {
            {1, 3, "CODAZI", "03", t("003")},
            {4, 16, "CFD", "cf710xzzzzzzzzzz", t("CF710XZZZZZZZZZZ")},
            {20, 16, "CFS", "cf717xzzzzzzzzzz", t("CF717XZZZZZZZZZZ")},
            {36, 16, "CFP", "cf724xzzzzzzzzzz", t("CF724XZZZZZZZZZZ")},
            {52, 4, nullptr, "", t("")},
            {56, 14, "LDIP1_1", "738,36", n(738.36), true},
            {70, 14, "LDIP1_2", "745,43", n(745.43), true},
            {84, 14, "LDIP1_3", "752,50", n(752.50), true},
            {98, 3, "LDIP1_4", "759", n(759), true},
            {101, 14, "LDIP1_5", "766,64", n(766.64), true},
            {115, 1, "LDIP1_6", "9", t("9")},
            {116, 14, "LDIP1_7", "780,78", n(780.78), true},
            {130, 14, "LDIP1_8", "787,85", n(787.85), true},
            {144, 14, "LDIP1_9", "794,92", n(794.92), true},
            {158, 14, "LDIP1_10", "801,10", n(801.10), true},
            {172, 14, "LDIP1_11", "808,17", n(808.17), true},
            {186, 14, "LDIP1_12", "815,24", n(815.24), true},
            {200, 14, "LDIP1_13", "822,31", n(822.31), true},
            {214, 14, "LDIP1_14", "829,38", n(829.38), true},
            {228, 14, "LDIP1_15", "836,45", n(836.45), true},
            {242, 14, "LDIP1_16", "843,52", n(843.52), true},
            {256, 14, "LDIP1_17", "850,59", n(850.59), true},
            {270, 14, "LDIP1_18", "857,66", n(857.66), true},
            {284, 14, "LDIP1_19", "864,73", n(864.73), true},
            {298, 14, "LDIP1_20", "871,80", n(871.80), true},
            {312, 14, "LDIP1_21", "878,87", n(878.87), true},
            {326, 14, "LDIP1_22", "885,94", n(885.94), true},
            {340, 14, "LDIP1_23", "892,12", n(892.12), true},
            {354, 14, "LDIP1_24", "899,19", n(899.19), true},
            {368, 14, "LDIP1_25", "906,26", n(906.26), true},
            {382, 14, "LDIP1_26", "913,33", n(913.33), true},
            {396, 14, "LDIP1_27", "920,40", n(920.40), true},
            {410, 14, "LDIP1_28", "927,47", n(927.47), true},
            {424, 14, "LDIP1_29", "934,54", n(934.54), true},
            {438, 1, "LDIP1_30", "6", t("6")},
            {439, 3, "LDIP1_31", "948", n(948), true},
            {442, 14, "LDIP1_32", "955,75", n(955.75), true},
            {456, 14, "LDIP1_33", "962,82", n(962.82), true},
            {470, 14, "LDIP1_34", "969,89", n(969.89), true},
            {484, 14, "LDIP1_35", "976,96", n(976.96), true},
            {498, 14, "LDIP1_36", "983,14", n(983.14), true},
            {512, 16, "LDIP1_37", "00000000512", t("00000000512")},
            {528, 1, "LDIP1_38", "j", t("J")},
            {529, 1, "LDIP1_39", "q", t("Q")},
            {530, 14, "LDIP1_40", "1011,42", n(1011.42), true},
            {544, 14, "LDIP1_41", "1018,49", n(1018.49), true},
            {558, 14, "LDIP1_42", "1025,56", n(1025.56), true},
            {572, 14, "LDIP1_43", "1032,63", n(1032.63), true},
            {586, 14, "LDIP1_44", "1039,70", n(1039.70), true},
            {600, 14, "LDIP1_45", "1046,77", n(1046.77), true},
            {614, 14, "LDIP1_46", "1053,84", n(1053.84), true},
            {628, 14, "LDIP1_47", "1060,91", n(1060.91), true},
            {642, 14, "LDIP1_48", "1067,98", n(1067.98), true},
            {656, 14, "LDIP1_49", "1074,16", n(1074.16), true},
            {670, 14, "LDIP1_50", "1081,23", n(1081.23), true},
            {684, 14, "LDIP1_51", "1088,30", n(1088.30), true},
            {698, 14, "LDIP1_52", "1095,37", n(1095.37), true},
            {712, 14, "LDIP1_53", "1102,44", n(1102.44), true},
            {726, 14, "LDIP1_54", "1109,51", n(1109.51), true},
            {740, 14, "LDIP1_55", "1116,58", n(1116.58), true},
            {754, 4, "LDIP1_56", "1123", n(1123), true},
            {758, 1, nullptr, "", t("")},
            {0, 0, "LDIP1_57", "", t("N")},
            {759, 14, "LDIP1_58", "1144,86", n(1144.86), true},
            {773, 4, "LDIP1_59", "151", t("0151")},
            {777, 14, "LDIP1_60", "1158,11", n(1158.11), true},
            {791, 14, "LDIP1_61", "1165,18", n(1165.18), true},
            {805, 14, "LDIP1_62", "1172,25", n(1172.25), true},
            {819, 16, "LDIP1_63", "00000000819", t("00000000819")},
        }},
        {"QUADIP2.TXT", 928, "QUADROLDIP2", {
            {1, 55, nullptr, "", t("")},
            {56, 14, "LDIP2_1", "1193,46", n(1193.46), true},
            {70, 14, "LDIP2_2", "1200,53", n(1200.53), true},
            {84, 14, "LDIP2_3", "1207,60", n(1207.60), true},
            {98, 14, "LDIP2_4", "1214,67", n(1214.67), true},
            {112, 14, "LDIP2_5", "1221,74", n(1221.74), true},
            {126, 8, "LDIP2_6", "1228", t("00001228")},
            {134, 8, "LDIP2_7", "1235", t("00001235")},
            {142, 2, "LDIP2_8", "2", t("02")},
            {144, 2, "LDIP2_9", "9", t("09")},
            {146, 2, "LDIP2_10", "6", t("06")},
            {148, 2, "LDIP2_11", "3", t("03")},
            {150, 2, "LDIP2_12", "0", t("00")},
            {152, 2, "LDIP2_13", "7", t("07")},
            {154, 14, "LDIP2_14", "1284,48", n(1284.48), true},
            {168, 14, "LDIP2_15", "1291,55", n(1291.55), true},
            {182, 3, "LDIP2_16", "98", t("098")},
            {185, 1, "LDIP2_17", "1", t("1")},
            {186, 14, "LDIP2_18", "1312,76", n(1312.76), true},
            {200, 2, "LDIP2_19", "ty", t("TY")},
            {202, 14, "LDIP2_20", "1326,90", n(1326.90), true},
            {216, 2, "LDIP2_21", "hz", t("HZ")},
            {218, 14, "LDIP2_22", "1340,15", n(1340.15), true},
            {232, 14, "LDIP2_23", "1347,22", n(1347.22), true},
            {246, 2, "LDIP2_24", "ca", t("CA")},
            {248, 14, "LDIP2_25", "1361,36", n(1361.36), true},
            {262, 2, "LDIP2_26", "qa", t("QA")},
            {264, 14, "LDIP2_27", "1375,50", n(1375.50), true},
            {278, 14, "LDIP2_28", "1382,57", n(1382.57), true},
            {292, 14, "LDIP2_29", "1389,64", n(1389.64), true},
            {306, 14, "LDIP2_30", "1396,71", n(1396.71), true},
            {320, 2, "LDIP2_31", "zb", t("ZB")},
            {322, 14, "LDIP2_32", "1410,85", n(1410.85), true},
            {336, 2, "LDIP2_33", "nc", t("NC")},
            {338, 14, "LDIP2_34", "1424,10", n(1424.10), true},
            {352, 14, "LDIP2_35", "1431,17", n(1431.17), true},
            {366, 2, "LDIP2_36", "id", t("ID")},
            {368, 14, "LDIP2_37", "1445,31", n(1445.31), true},
            {382, 14, "LDIP2_38", "1452,38", n(1452.38), true},
            {396, 2, "LDIP2_39", "de", t("DE")},
            {398, 14, "LDIP2_40", "1466,52", n(1466.52), true},
            {412, 14, "LDIP2_41", "1473,59", n(1473.59), true},
            {426, 14, "LDIP2_42", "1480,66", n(1480.66), true},
            {440, 14, "LDIP2_43", "1487,73", n(1487.73), true},
            {454, 14, "LDIP2_44", "1494,80", n(1494.80), true},
            {468, 14, "LDIP2_45", "1501,87", n(1501.87), true},
            {482, 2, "LDIP2_46", "ag", t("AG")},
            {484, 14, "LDIP2_47", "1515,12", n(1515.12), true},
            {498, 14, "LDIP2_48", "1522,19", n(1522.19), true},
            {512, 14, "LDIP2_49", "1529,26", n(1529.26), true},
            {526, 14, "LDIP2_50", "1536,33", n(1536.33), true},
            {540, 2, "LDIP2_51", "jh", t("JH")},
            {542, 14, "LDIP2_52", "1550,47", n(1550.47), true},
            {556, 14, "LDIP2_53", "1557,54", n(1557.54), true},
            {570, 14, "LDIP2_54", "1564,61", n(1564.61), true},
            {584, 14, "LDIP2_55", "1571,68", n(1571.68), true},
            {598, 14, "LDIP2_56", "1578,75", n(1578.75), true},
            {612, 14, "LDIP2_57", "1585,82", n(1585.82), true},
            {626, 14, "LDIP2_58", "1592,89", n(1592.89), true},
            {640, 14, "LDIP2_59", "1599,96", n(1599.96), true},
            {654, 14, "LDIP2_60", "1606,14", n(1606.14), true},
            {668, 14, "LDIP2_61", "1613,21", n(1613.21), true},
            {682, 14, "LDIP2_62", "1620,28", n(1620.28), true},
            {696, 14, "LDIP2_63", "1627,35", n(1627.35), true},
            {710, 14, "LDIP2_64", "1634,42", n(1634.42), true},
            {724, 14, "LDIP2_65", "1641,49", n(1641.49), true},
            {738, 14, "LDIP2_66", "1648,56", n(1648.56), true},
            {752, 14, "LDIP2_67", "1655,63", n(1655.63), true},
            {766, 14, "LDIP2_68", "1662,70", n(1662.70), true},
            {780, 14, "LDIP2_69", "1669,77", n(1669.77), true},
            {794, 14, "LDIP2_70", "1676,84", n(1676.84), true},
            {808, 16, "LDIP2_71", "00000000808", t("00000000808")},
            {824, 16, "LDIP2_72", "00000000824", t("00000000824")},
            {840, 14, "LDIP2_73", "1697,16", n(1697.16), true},
            {854, 2, "LDIP2_74", "4", t("04")},
            {856, 2, "LDIP2_75", "1", t("01")},
            {858, 14, "LDIP2_76", "1718,37", n(1718.37), true},
            {872, 14, "LDIP2_77", "1725,44", n(1725.44), true},
            {886, 14, "LDIP2_78", "1732,51", n(1732.51), true},
            {900, 1, nullptr, "", t("")},
            {0, 0, "LDIP2_79", "", n(0)},
            {901, 14, "LDIP2_80", "1753,72", n(1753.72), true},
            {915, 14, "LDIP2_81", "1760,79", n(1760.79), true},
        }},
        {"QUADIP3.TXT", 1304, "QUADROLDIP3", {
            {1, 55, nullptr, "", t("")},
            {56, 3, "LDIP3_1", "a b", t("A B")},
            {59, 2, "LDIP3_2", "nq", t("NQ")},
            {61, 10, "LDIP3_3", " uqc", t("UQC")},
            {71, 2, "LDIP3_4", "br", t("BR")},
            {73, 1, "LDIP3_5", "3", t("3")},
            {74, 1, "LDIP3_6", "1", t("1")},
            {75, 1, "LDIP3_7", "8", t("8")},
            {76, 1, "LDIP3_8", "6", t("6")},
            {77, 14, "LDIP3_9", "1830,60", n(1830.60), true},
            {91, 14, "LDIP3_10", "1837,67", n(1837.67), true},
            {105, 14, "LDIP3_11", "1844,74", n(1844.74), true},
            {119, 14, "LDIP3_12", "1851,81", n(1851.81), true},
            {133, 1, "LDIP3_13", "5", t("5")},
            {134, 12, "LDIP3_14", "110100111011", t("110100111011")},
            {146, 3, "LDIP3_15", " au", t("AU")},
            {149, 2, "LDIP3_16", "hu", t("HU")},
            {151, 6, "LDIP3_17", " ouc", t("OUC")},
            {157, 4, "LDIP3_18", "893", t("0893")},
            {161, 3, "LDIP3_19", " cv", t("CV")},
            {164, 3, "LDIP3_20", " x ", t("1")},
            {167, 14, "LDIP3_21", "1914,55", n(1914.55), true},
            {181, 14, "LDIP3_22", "1921,62", n(1921.62), true},
            {195, 3, "LDIP3_23", " ew", t("EW")},
            {198, 2, "LDIP3_24", "lw", t("LW")},
            {200, 2, "LDIP3_25", "sw", t("SW")},
            {202, 3, "LDIP3_26", " zw", t("ZW")},
            {205, 8, "LDIP3_27", "1956", t("00001956")},
            {213, 8, "LDIP3_28", "1963", t("00001963")},
            {221, 14, "LDIP3_29", "1970,22", n(1970.22), true},
            {235, 14, "LDIP3_30", "1977,29", n(1977.29), true},
            {249, 14, "LDIP3_31", "1984,36", n(1984.36), true},
            {263, 14, "LDIP3_32", "1991,43", n(1991.43), true},
            {277, 14, "LDIP3_33", "1998,50", n(1998.50), true},
            {291, 14, "LDIP3_34", "2005,57", n(2005.57), true},
            {305, 3, "LDIP3_35", " kz", t("KZ")},
            {308, 8, "LDIP3_36", "2019", t("00002019")},
            {316, 8, "LDIP3_37", "2026", t("00002026")},
            {324, 14, "LDIP3_38", "2033,85", n(2033.85), true},
            {338, 14, "LDIP3_39", "2040,92", n(2040.92), true},
            {352, 14, "LDIP3_40", "2047,10", n(2047.10), true},
            {366, 14, "LDIP3_41", "2054,17", n(2054.17), true},
            {380, 14, "LDIP3_42", "2061,24", n(2061.24), true},
            {394, 14, "LDIP3_43", "2068,31", n(2068.31), true},
            {408, 3, "LDIP3_44", " vb", t("VB")},
            {411, 8, "LDIP3_45", "2082", t("00002082")},
            {419, 8, "LDIP3_46", "2089", t("00002089")},
            {427, 14, "LDIP3_47", "2096,59", n(2096.59), true},
            {441, 14, "LDIP3_48", "2103,66", n(2103.66), true},
            {455, 14, "LDIP3_49", "2110,73", n(2110.73), true},
            {469, 14, "LDIP3_50", "2117,80", n(2117.80), true},
            {483, 14, "LDIP3_51", "2124,87", n(2124.87), true},
            {497, 14, "LDIP3_52", "2131,94", n(2131.94), true},
            {511, 3, "LDIP3_53", " ge", t("GE")},
            {514, 8, "LDIP3_54", "2145", t("00002145")},
            {522, 8, "LDIP3_55", "2152", t("00002152")},
            {530, 14, "LDIP3_56", "2159,33", n(2159.33), true},
            {544, 14, "LDIP3_57", "2166,40", n(2166.40), true},
            {558, 14, "LDIP3_58", "2173,47", n(2173.47), true},
            {572, 14, "LDIP3_59", "2180,54", n(2180.54), true},
            {586, 14, "LDIP3_60", "2187,61", n(2187.61), true},
            {600, 14, "LDIP3_61", "2194,68", n(2194.68), true},
            {614, 14, "LDIP3_62", "2201,75", n(2201.75), true},
            {628, 14, "LDIP3_63", "2208,82", n(2208.82), true},
            {642, 14, "LDIP3_64", "2215,89", n(2215.89), true},
            {656, 14, "LDIP3_65", "2222,96", n(2222.96), true},
            {670, 14, "LDIP3_66", "2229,14", n(2229.14), true},
            {684, 14, "LDIP3_67", "2236,21", n(2236.21), true},
            {698, 14, "LDIP3_68", "2243,28", n(2243.28), true},
            {712, 14, "LDIP3_69", "2250,35", n(2250.35), true},
            {726, 14, "LDIP3_70", "2257,42", n(2257.42), true},
            {740, 14, "LDIP3_71", "2264,49", n(2264.49), true},
            {754, 14, "LDIP3_72", "2271,56", n(2271.56), true},
            {768, 14, "LDIP3_73", "2278,63", n(2278.63), true},
            {782, 14, "LDIP3_74", "2285,70", n(2285.70), true},
            {796, 14, "LDIP3_75", "2292,77", n(2292.77), true},
            {810, 14, "LDIP3_76", "2299,84", n(2299.84), true},
            {824, 14, "LDIP3_77", "2306,91", n(2306.91), true},
            {838, 14, "LDIP3_78", "2313,98", n(2313.98), true},
            {852, 1, "LDIP3_79", "8", t("8")},
            {853, 1, "LDIP3_80", "6", t("6")},
            {854, 1, "LDIP3_81", "4", t("4")},
            {855, 8, "LDIP3_82", "2341", t("00002341")},
            {863, 8, "LDIP3_83", "2348", t("00002348")},
            {871, 14, "LDIP3_84", "2355,51", n(2355.51), true},
            {885, 14, "LDIP3_85", "2362,58", n(2362.58), true},
            {899, 14, "LDIP3_86", "2369,65", n(2369.65), true},
            {913, 14, "LDIP3_87", "2376,72", n(2376.72), true},
            {927, 16, "LDIP3_88", "00000000927", t("00000000927")},
            {943, 8, "LDIP3_89", "2390", t("00002390")},
            {951, 8, "LDIP3_90", "2397", t("00002397")},
            {959, 8, "LDIP3_91", "2404", t("00002404")},
            {967, 14, "LDIP3_92", "2411,18", n(2411.18), true},
            {981, 2, "LDIP3_93", "18", n(18), true},
            {983, 1, "LDIP3_94", "5", n(5), true},
            {984, 1, "LDIP3_95", "2", n(2), true},
            {985, 1, "LDIP3_96", "9", n(9), true},
            {986, 1, "LDIP3_97", "6", n(6), true},
            {987, 2, "LDIP3_98", "53", n(53), true},
            {989, 2, "LDIP3_99", "60", n(60), true},
            {991, 2, "LDIP3_100", "67", n(67), true},
            {993, 14, "LDIP3_101", "2474,81", n(2474.81), true},
            {1007, 2, "LDIP3_102", "81", n(81), true},
            {1009, 2, "LDIP3_103", "88", n(88), true},
            {1011, 2, "LDIP3_104", "95", n(95), true},
            {1013, 2, "LDIP3_105", "2", n(2), true},
            {1015, 14, "LDIP3_106", "2509,27", n(2509.27), true},
            {1029, 14, "LDIP3_107", "2516,34", n(2516.34), true},
            {1043, 14, "LDIP3_108", "2523,41", n(2523.41), true},
            {1057, 14, "LDIP3_109", "2530,48", n(2530.48), true},
            {1071, 14, "LDIP3_110", "2537,55", n(2537.55), true},
            {1085, 14, "LDIP3_111", "2544,62", n(2544.62), true},
            {1099, 14, "LDIP3_112", "2551,69", n(2551.69), true},
            {1113, 14, "LDIP3_113", "2558,76", n(2558.76), true},
            {1127, 14, "LDIP3_114", "2565,83", n(2565.83), true},
            {1141, 14, "LDIP3_115", "2572,90", n(2572.90), true},
            {1155, 14, "LDIP3_116", "2579,97", n(2579.97), true},
            {1169, 1, "LDIP3_117", "4", t("4")},
            {1170, 2, "LDIP3_118", "tv", t("TV")},
            {1172, 10, "LDIP3_119", " awd", t("AWD")},
            {1182, 4, "LDIP3_120", "607", t("0607")},
            {1186, 4, "LDIP3_121", "614", t("0614")},
            {1190, 4, "LDIP3_122", " vwd", t("VWD")},
            {1194, 1, "LDIP3_123", "1", t("1")},
            {1195, 14, "LDIP3_124", "2635,64", n(2635.64), true},
            {1209, 14, "LDIP3_125", "2642,71", n(2642.71), true},
            {1223, 14, "LDIP3_126", "2649,78", n(2649.78), true},
            {1237, 14, "LDIP3_127", "2656,85", n(2656.85), true},
            {1251, 14, "LDIP3_128", "2663,92", n(2663.92), true},
            {1265, 8, "LDIP3_129", "2670", t("00002670")},
            {1273, 16, "LDIP3_130", "00000001273", t("00000001273")},
            {1289, 16, "LDIP3_131", "00000001289", t("00000001289")},
        }},
        {"QUADIP4.TXT", 791, "QUADROLDIP4", {
            {56, 2, "LDIP4_1", "1", t("01")},
            {58, 14, "LDIP4_2", "2698,38", n(2698.38), true},
            {72, 14, "LDIP4_3", "2705,45", n(2705.45), true},
            {86, 14, "LDIP4_4", "2712,52", n(2712.52), true},
            {100, 14, "LDIP4_5", "2719,59", n(2719.59), true},
            {114, 14, "LDIP4_6", "2726,66", n(2726.66), true},
            {128, 14, "LDIP4_7", "2733,73", n(2733.73), true},
            {142, 14, "LDIP4_8", "2740,80", n(2740.80), true},
            {156, 14, "LDIP4_9", "2747,87", n(2747.87), true},
            {170, 14, "LDIP4_10", "2754,94", n(2754.94), true},
            {184, 3, "LDIP4_11", " fc", t("FC")},
            {187, 14, "LDIP4_12", "2768,19", n(2768.19), true},
            {201, 14, "LDIP4_13", "2775,26", n(2775.26), true},
            {215, 14, "LDIP4_14", "2782,33", n(2782.33), true},
            {229, 3, "LDIP4_15", " hd", t("HD")},
            {232, 14, "LDIP4_16", "2796,47", n(2796.47), true},
            {246, 14, "LDIP4_17", "2803,54", n(2803.54), true},
            {260, 14, "LDIP4_18", "2810,61", n(2810.61), true},
            {274, 4, "LDIP4_19", " jee", t("JEE")},
            {278, 14, "LDIP4_20", "2824,75", n(2824.75), true},
            {292, 14, "LDIP4_21", "2831,82", n(2831.82), true},
            {306, 14, "LDIP4_22", "2838,89", n(2838.89), true},
            {320, 4, "LDIP4_23", " lfe", t("LFE")},
            {324, 14, "LDIP4_24", "2852,14", n(2852.14), true},
            {338, 14, "LDIP4_25", "2859,21", n(2859.21), true},
            {352, 14, "LDIP4_26", "2866,28", n(2866.28), true},
            {366, 1, "LDIP4_27", "n", t("N")},
            {367, 1, "LDIP4_28", "u", t("U")},
            {368, 1, "LDIP4_29", "8", t("8")},
            {369, 1, "LDIP4_30", "6", t("6")},
            {370, 2, "LDIP4_31", "1", t("01")},
            {372, 14, "LDIP4_32", "2908,70", n(2908.70), true},
            {386, 14, "LDIP4_33", "2915,77", n(2915.77), true},
            {400, 14, "LDIP4_34", "2922,84", n(2922.84), true},
            {414, 1, "LDIP4_35", "r", t("R")},
            {415, 2, "LDIP4_36", "6", t("06")},
            {417, 14, "LDIP4_37", "2943,16", n(2943.16), true},
            {431, 14, "LDIP4_38", "2950,23", n(2950.23), true},
            {445, 14, "LDIP4_39", "2957,30", n(2957.30), true},
            {459, 14, "LDIP4_40", "2964,37", n(2964.37), true},
            {473, 14, "LDIP4_41", "2971,44", n(2971.44), true},
            {487, 14, "LDIP4_42", "2978,51", n(2978.51), true},
            {501, 14, "LDIP4_43", "2985,58", n(2985.58), true},
            {515, 2, "LDIP4_44", "2", t("02")},
            {517, 14, "LDIP4_45", "2999,72", n(2999.72), true},
            {531, 1, "LDIP4_46", "q", t("Q")},
            {532, 14, "LDIP4_47", "3013,86", n(3013.86), true},
            {546, 14, "LDIP4_48", "3020,93", n(3020.93), true},
            {560, 14, "LDIP4_49", "3027,11", n(3027.11), true},
            {574, 14, "LDIP4_50", "3034,18", n(3034.18), true},
            {588, 14, "LDIP4_51", "3041,25", n(3041.25), true},
            {602, 14, "LDIP4_52", "3048,32", n(3048.32), true},
            {616, 14, "LDIP4_53", "3055,39", n(3055.39), true},
            {630, 14, "LDIP4_54", "3062,46", n(3062.46), true},
            {644, 14, "LDIP4_55", "3069,53", n(3069.53), true},
            {658, 14, "LDIP4_56", "3076,60", n(3076.60), true},
            {672, 14, "LDIP4_57", "3083,67", n(3083.67), true},
            {686, 14, "LDIP4_58", "3090,74", n(3090.74), true},
            {700, 14, "LDIP4_59", "3097,81", n(3097.81), true},
            {714, 14, "LDIP4_60", "3104,88", n(3104.88), true},
            {728, 14, "LDIP4_61", "3111,95", n(3111.95), true},
            {742, 14, "LDIP4_62", "3118,13", n(3118.13), true},
            {756, 16, "LDIP4_63", "00000000756", t("00000000756")},
            {772, 5, "LDIP4_64", " mqe", t("MQE")},
            {777, 4, "LDIP4_65", "139", t("0139")},
            {781, 4, "LDIP4_66", "146", t("0146")},
            {0, 0, "LDIP4_67", "", t("0")},
            {0, 0, "LDIP4_68", "", t("0")},
            {0, 0, "LDIP4_69", "", t("0")},
            {0, 0, "LDIP4_70", "", t("0")},
            {0, 0, "LDIP4_71", "", t("0")},
            {0, 0, "LDIP4_72", "", t("0")},
            {0, 0, "LDIP4_73", "", t("0")},
        }},
        {"PARCELLE.TXT", 202, "QUADROLAUT", {
            {1, 3, "CODAZI", "60", t("060")},
            {4, 16, "CFD", "cf3167xzzzzzzzzz", t("CF3167XZZZZZZZZZ")},
            {20, 16, "CFS", "cf3174xzzzzzzzzz", t("CF3174XZZZZZZZZZ")},
            {36, 16, "CFP", "cf3181xzzzzzzzzz", t("CF3181XZZZZZZZZZ")},
            {52, 4, nullptr, "", t("")},
            {56, 1, "LAUT_1", "x", t("X")},
            {57, 4, "LAUT_2", "202", t("0202")},
            {61, 1, "LAUT_3", "6", t("6")},
            {62, 14, "LAUT_4", "3216,22", n(3216.22), true},
            {76, 14, "LAUT_5", "3223,29", n(3223.29), true},
            {90, 14, "LAUT_6", "3230,36", n(3230.36), true},
            {104, 14, "LAUT_7", "3237,43", n(3237.43), true},
            {118, 14, "LAUT_8", "3244,50", n(3244.50), true},
            {132, 14, "LAUT_9", "3251,57", n(3251.57), true},
            {146, 14, "LAUT_10", "3258,64", n(3258.64), true},
            {160, 14, "LAUT_11", "3265,71", n(3265.71), true},
            {174, 14, "LAUT_12", "3272,78", n(3272.78), true},
            {188, 14, "LAUT_13", "3279,85", n(3279.85), true},
            {202, 1, nullptr, "", t("")},
            {0, 0, "LAUT_14", "", t("N")},
        }},
        {"QUADST.TXT", 137, "QUADROST", {
            {1, 3, "CODAZI", "93", t("093")},
            {4, 16, "CFD", "cf3300xzzzzzzzzz", t("CF3300XZZZZZZZZZ")},
            {20, 16, "CFS", "cf3307xzzzzzzzzz", t("CF3307XZZZZZZZZZ")},
            {36, 4, nullptr, "", t("")},
            {40, 6, "ST_1", "3321", t("003321")},
            {46, 14, "ST_2", "3328,45", n(3328.45), true},
            {60, 14, "ST_3", "3335,52", n(3335.52), true},
            {74, 14, "ST_4", "3342,59", n(3342.59), true},
            {88, 14, "ST_5", "3349,66", n(3349.66), true},
            {102, 14, "ST_6", "3356,73", n(3356.73), true},
            {116, 11, "ST_7", " jze", t("JZE")},
            {127, 1, "ST_8", "q", t("Q")},
            {128, 1, "ST_9", "3", t("3")},
            {129, 4, "ST_10", " eaf", t("EAF")},
            {133, 2, "ST_11", "la", t("LA")},
            {135, 1, "ST_12", "s", t("S")},
            {136, 2, "ST_13", "za", t("ZA")},
        }},
    };
    // The values as typed, before any entry box has been consulted. The tests go through
    // recordAMano() instead, which works on a copy, so this table stays as written.
    return r;
}

// A field whose entry box refuses the value above (letters in a box of
// digits, a date that is none, a code not of its list) is written with a
// value of its kind instead, told apart by its position.
CampoScritto ammesso(const char *tabella, const CampoScritto &c)
{
    // Unread positions have no column to look up, and a field fixed by the import has no written
    // text to replace; its expected value must stay exactly as listed.
    if (!c.campo || c.posizione == 0)
        return c;
    // May be null for a column that has no box. The pointer is used only after the test below, or
    // in branches that test guarantees it for.
    const kv::Campo *box = kv::campoDellArchivio(QString::fromLatin1(tabella), QString::fromLatin1(c.campo));
    // A code found here is used even when the box would have accepted the written value, since its
    // presence alone prevents the early return below.
    const std::optional<QString> codice = codiceDiTabella(QString::fromLatin1(tabella), c.campo);
    // The order of the conditions matters: valoreErrato() is reached only with a box that exists.
    // Past this point there is either a code or a non-null box that refused the value, which is
    // what lets the branches below use box without testing it again.
    if (!codice && (!box || !kv::valoreErrato(*box, c.atteso)))
        return c;
    // Owns the replacement texts, because the entries keep only a pointer. It is static so the
    // bytes outlive this call, and a deque because push_back leaves references to its earlier
    // elements valid, where a growing vector would move them.
    static std::deque<QByteArray> testi;
    // The position stands in for a unique number: no two written fields of one record start at the
    // same place, so values derived from it tend to differ between neighbours.
    const int k = c.posizione;
    QString v;
    // This must come first, as with a code at hand box may be null and the other branches read it.
    if (codice)
        v = *codice;
    else if (box->forma == kv::Forma::Data || box->genere == kv::Genere::Data)
        v = QStringLiteral("200201%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0'));
    else if (box->forma == kv::Forma::MeseAnno)
        v = QStringLiteral("2002%1").arg(k % 12 + 1, 2, 10, QLatin1Char('0'));
    else if (box->forma == kv::Forma::GiornoMese)
        v = QStringLiteral("01%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0'));
    else if (box->tasti == kv::Tasti::Sesso)
        v = QStringLiteral("F");
    else if (box->tasti == kv::Tasti::Caratteri)
        v = QString(box->caratteri.toUpper().remove(QLatin1Char(' ')).at(k % 2));
    else
    {
        // Falls back on the digits of the position, keeping the last ones that fit both the field
        // and the box; a box width of 0 or less sets no limit. Position 1289 with room for two
        // digits gives 89, and position 71 with room for eight gives just 71.
        v = QString::number(k).right(std::min(c.lunghezza, box->larghezza > 0 ? box->larghezza : c.lunghezza));
        // Cutting digits off the front can leave a zero there, which is turned into a 1: position
        // 105 with room for two gives 05 and then 15, and position 200 gives 00 and then 10. The
        // value thus never starts with a zero of its own, which could not be told from padding.
        if (v.startsWith(QLatin1Char('0')))
            v[0] = QLatin1Char('1');
    }
    // Position, width, column name and alignment are kept from the original entry; only the
    // written text and the expected value change. The local name hides the function n() until the
    // end of the body.
    CampoScritto n = c;
    // Written in lower case like the rest of the table, so a replaced field still shows that the
    // import upper-cases its records, while the expected value below keeps v as it is.
    testi.push_back(v.toLower().toLatin1());
    // Points into the element just stored, not into a temporary that would be gone at the end of
    // the statement.
    n.scritto = testi.back().constData();
    // Recognises a code stored with zeros in front by the value it replaces: text that fills the
    // whole field and begins with 0. 00000108 in a field of eight qualifies; YAA in a field of
    // twenty-four does not.
    const bool zeri = c.atteso.isText() && c.atteso.toText().size() == c.lunghezza && c.atteso.toText().startsWith(QLatin1Char('0'));
    // Pads only the expected side, since the file carries the short form: 71 written in a
    // zero-filled field of eight is expected as 00000071. The result is text even where the
    // original was a number, so confrontaRiga() compares a replaced field as text.
    n.atteso = db::Value(zeri ? v.rightJustified(c.lunghezza, QLatin1Char('0')) : v);
    return n;
}

// The records the tests really use: the handwritten table with every entry passed through
// ammesso(). Building the bytes and checking the row both start from this one list, so a replaced
// value is written and expected consistently.
const std::vector<RecordAMano> &recordAMano()
{
    // Built once, on the first call, by a lambda that runs on the spot. Later calls return the
    // same vector, so references handed out by diFile() stay valid until the program ends.
    static const std::vector<RecordAMano> r = [] {
        // A copy, because the handwritten table is const and the loop below overwrites its entries
        // in place.
        std::vector<RecordAMano> v = recordAManoScritti();
        for (RecordAMano &rec : v)
            for (CampoScritto &c : rec.campi)
                c = ammesso(rec.tabella, c);
        return v;
    }();
    return r;
}

// Lays the fields of one record over a line of blanks and returns the bytes of the whole file,
// with no line end after the record. Entries are written in list order, so where two overlapped
// the later one would win.
QByteArray costruisci(const RecordAMano &r)
{
    // Blanks are the starting state, so what a short text leaves free reads as blank: behind a
    // left-aligned code, or in front of a right-aligned amount.
    QByteArray b(r.lunghezza, ' ');
    for (const CampoScritto &c : r.campi) {
        // Fields the import fixes have no place in the record. Going on with position 0 would give
        // the index -1 in the writes below.
        if (c.posizione == 0)
            continue;
        if (!c.campo) {
            // Replaces as many characters as it inserts, so the record keeps its length. In
            // QUADIP1.TXT this puts a lone '#' at position 758, between LDIP1_56 and LDIP1_58,
            // where a field read one position off would pick it up.
            b.replace(c.posizione - 1, c.lunghezza, QByteArray(c.lunghezza, '#'));
            continue;
        }
        const QByteArray w(c.scritto);
        // A text wider than its field would spill into a neighbour without changing the record's
        // length, so the length check at the end would miss it. The failure is reported and the
        // build goes on.
        EXPECT_LE(w.size(), c.lunghezza) << c.campo;
        // Turns 1-based positions into 0-based indexes. For LDIP1_1, at position 56 with width 14,
        // the six characters of 738,36 go to index 55 + 14 - 6 = 63, that is positions 64 to 69,
        // ending on the field's last position. Left-aligned text starts at index 55 in the same
        // place.
        b.replace(c.aDestra ? c.posizione - 1 + c.lunghezza - w.size() : c.posizione - 1, w.size(), w);
    }
    // Catches an entry that runs past the end: replace() appends what does not fit, so the record
    // would come out longer than declared.
    EXPECT_EQ(b.size(), r.lunghezza) << r.file;
    return b;
}

// Looks a record up by exact file name, case included. The reference points into the static list
// of recordAMano(), so callers may keep it.
const RecordAMano &diFile(const char *file)
{
    for (const RecordAMano &r : recordAMano()) {
        if (std::strcmp(r.file, file) == 0)
            return r;
    }
    // An unknown name is a mistake in the test itself, so it throws with that name as the message
    // and spares the callers a null check.
    throw std::logic_error(file);
}

// The one row of the table holds every field as written; a column the
// record does not give is one of `altre`, asserted by the caller.
void confrontaRiga(ArchivioDiProva &a, const RecordAMano &r, const QStringList &altre = {QStringLiteral("SEQ")})
{
    // Adds the file name to every failure reported from here on, since the messages below name
    // only the column.
    SCOPED_TRACE(r.file);
    // The table name is put into the statement text because SQL parameters can stand for values
    // but not for tables. It comes from the lists above, not from imported data.
    auto q = a.db().openQuery(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(r.tabella)));
    // Ends only this function when it fails, not the test that called it. The count of 1 holds
    // because genitori() never inserts into the table being checked, so a second row could only
    // come from the import.
    ASSERT_EQ(q->recordCount(), 1);
    q->moveFirst();
    // Collects the columns covered by the list, to be set against the table's real columns at the
    // end.
    QStringList asseriti;
    for (const CampoScritto &c : r.campi) {
        if (!c.campo)
            continue;
        const QString nome = QString::fromLatin1(c.campo);
        asseriti << nome;
        const db::Value s = q->field(nome);
        // Doubles are compared exactly, without tolerance: the import has to turn 738,36 into the
        // same double the compiler makes of 738.36. The text is added to the message to show what
        // was stored.
        if (c.atteso.isNumber()) {
            EXPECT_EQ(s.toDouble(), c.atteso.toDouble()) << c.campo << ": " << s.toText();
        } else {
            // Both sides are taken as text, so a column that lost its leading zeros or kept an
            // outer blank fails here.
            EXPECT_EQ(s.toText(), c.atteso.toText()) << c.campo;
        }
    }
    // Goes the other way round, from the table to the list, so a column added to the schema fails
    // until it gets an entry or is named in altre. A name in altre that the table lacks does no
    // harm, which lets SEQ be the default for every table.
    for (const db::Column &col : a.db().tableInfo(QString::fromLatin1(r.tabella)).columns)
        EXPECT_TRUE(asseriti.contains(col.name) || altre.contains(col.name)) << "column not asserted: " << col.name;
}

// The rows a record's row hangs on, put in the archive first: a
// declaration for a linked company or a payee, the declaration (or linked
// company) and the payee of a certification or ST row.
void genitori(ArchivioDiProva &a, const RecordAMano &r)
{
    // Returns the expected value, not the written one, because the parent row needs the key in its
    // stored form: CODAZI is written as 02 but has to be matched as 002. A field missing from the
    // list gives an empty string.
    auto valore = [&](const char *nome) {
        for (const CampoScritto &c : r.campi)
            if (c.campo && std::strcmp(c.campo, nome) == 0)
                return c.atteso.toText();
        return QString();
    };
    // Fills only the two key columns of the declaration and leaves the others to the table.
    auto dichiarazione = [&](const QString &codazi, const QString &cfd) {
        a.db().execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES (?, ?)"), {codazi, cfd});
    };
    const QString tabella = QString::fromLatin1(r.tabella);
    // Groups the inserts of one record. For FRONTESPIZIO and PERCPARCELLE, which have no branch
    // below, it commits without having inserted anything.
    db::Transaction t(a.db());
    if (tabella == QLatin1String("ANAGSOSTITUTI")) {
        // A linked company hangs on the declaration through ASOST_10, not through its own CODAZI.
        // The fixed CFD is no value of the record, so the parent cannot be mistaken for the
        // imported company.
        dichiarazione(valore("ASOST_10"), QStringLiteral("GENITORE"));
    } else if (tabella == QLatin1String("PERCETTORI")) {
        // A payee hangs directly on the declaration with its own company code.
        dichiarazione(valore("CODAZI"), QStringLiteral("GENITORE"));
    } else if (tabella == QLatin1String("QUADROLAUT") || tabella == QLatin1String("QUADROST") ||
               tabella == QLatin1String("QUADROLDIP1")) {
        const QString codazi = valore("CODAZI"), cfd = valore("CFD"), cfs = valore("CFS");
        // Without a CFS, or with one equal to CFD, the row belongs to the declaring company
        // itself, and a declaration is parent enough.
        if (cfs.trimmed().isEmpty() || cfs.trimmed() == cfd.trimmed()) {
            dichiarazione(codazi, cfd);
        } else {
            // Otherwise CODAZI belongs to a linked company, so two rows are needed: a declaration
            // under 999, and the company under the record's CODAZI with ASOST_10 pointing back to
            // 999. As typed, QUADIP1.TXT, PARCELLE.TXT and QUADST.TXT all have a CFS different
            // from their CFD and take this path. The declaration goes in first because the company
            // refers to it.
            dichiarazione(QStringLiteral("999"), cfd);
            a.db().execute(QStringLiteral("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES (?, ?, '999')"),
                           {codazi, cfs});
        }
        // The payees of the two kinds of certification live in different tables: here the key is
        // CFP alone, while for QUADROLDIP1 below it is CODAZI together with CFP. QUADROST has no
        // CFP in its list and gets no payee.
        if (tabella == QLatin1String("QUADROLAUT"))
            a.db().execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP) VALUES (?)"), {valore("CFP")});
        if (tabella == QLatin1String("QUADROLDIP1"))
            a.db().execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES (?, ?)"), {codazi, valore("CFP")});
    }
    // Has to happen before the import starts, as the callers run it on the same archive right
    // afterwards.
    t.commit();
}

// Runs the import on just the named files, built in memory with one record each, and returns its
// outcome for the caller to assert. Parent rows are not its concern: genitori() must have been
// called before, or the archive lacks the rows the record hangs on.
EsitoImport importaSoltanto(ArchivioDiProva &a, std::initializer_list<const char *> nomi)
{
    Files f;
    // Each name must be in the handwritten list, otherwise diFile() throws before anything is
    // imported.
    for (const char *nome : nomi)
        f[QString::fromLatin1(nome)] = costruisci(diFile(nome));
    Importazione imp(a.db(), a.cartella());
    return imp.esegui(FilesExport::daMemoria(f));
}

// Covers the records that can be stored without another file beside them. Each is imported on its
// own, so a value found in the row can only come from that record or be set by the import.
TEST(RecordAMano, EachFileAloneStoresEveryColumnFromItsPositions)
{
    for (const char *nome : {"FRONTE.TXT", "SOSTITUT.TXT", "ANAGPERC.TXT", "ANAGPARC.TXT", "PARCELLE.TXT", "QUADST.TXT"}) {
        SCOPED_TRACE(nome);
        // A fresh archive for each file. Sharing one would leave earlier rows and parents behind,
        // and the check for exactly one row in the table would no longer hold.
        ArchivioDiProva a;
        genitori(a, diFile(nome));
        const EsitoImport e = importaSoltanto(a, {nome});
        // Stops the whole test, so the files after a failed import are not tried. A wrong value
        // inside confrontaRiga(), by contrast, lets the loop go on to the next file.
        ASSERT_TRUE(e.riuscito) << e.messaggio;
        confrontaRiga(a, diFile(nome));
    }
}

// The four records of one certification: the key from the first, the same
// SEQ in all four rows, whatever positions 1-55 of the other three hold.
TEST(RecordAMano, TheFourCertificationRecordsStoreEveryColumnFromTheirPositions)
{
    ArchivioDiProva a;
    // Only the first record names the company and the payee, so the parents are taken from it
    // alone; the other three have no key fields in their lists.
    genitori(a, diFile("QUADIP1.TXT"));
    // All four go through a single import, since the last three carry no key of their own and
    // depend on the first.
    const EsitoImport e = importaSoltanto(a, {"QUADIP1.TXT", "QUADIP2.TXT", "QUADIP3.TXT", "QUADIP4.TXT"});
    ASSERT_TRUE(e.riuscito) << e.messaggio;
    // SEQ is the one column left out here. Its value is not fixed by the test; what counts is that
    // the four rows agree on it, which is checked below.
    confrontaRiga(a, diFile("QUADIP1.TXT"));
    // The other three rows also hold key columns that their own lists do not give. They are
    // excused from the column check here because the joined keys are compared at the end.
    const QStringList chiave{QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("CFS"), QStringLiteral("CFP"), QStringLiteral("SEQ")};
    for (const char *nome : {"QUADIP2.TXT", "QUADIP3.TXT", "QUADIP4.TXT"})
        confrontaRiga(a, diFile(nome), chiave);
    // Joins the key into one text so that a single comparison covers all five columns. The bars
    // keep neighbouring parts apart: without them 1 followed by 23 would look the same as 12
    // followed by 3.
    const QString k1 = a.campo("QUADROLDIP1", "CODAZI || '|' || CFD || '|' || CFS || '|' || CFP || '|' || SEQ", "1").toText();
    // section() with 0 to 3 takes the first four parts and leaves SEQ out. This anchors the key to
    // the values of the first record; comparing the four rows only with each other would also pass
    // if all of them held the same wrong key.
    EXPECT_EQ(k1.section('|', 0, 3), QStringLiteral("%1|%2|%3|%4").arg(diFile("QUADIP1.TXT").campi[0].atteso.toText(),
                                                                         diFile("QUADIP1.TXT").campi[1].atteso.toText(),
                                                                         diFile("QUADIP1.TXT").campi[2].atteso.toText(),
                                                                         diFile("QUADIP1.TXT").campi[3].atteso.toText()));
    // Here SEQ is included, so a row stored with the right company and payee but another sequence
    // number fails, with the table named in the message.
    for (const char *tab : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(a.campo(tab, "CODAZI || '|' || CFD || '|' || CFS || '|' || CFP || '|' || SEQ", "1").toText(), k1) << tab;
}

} // namespace
