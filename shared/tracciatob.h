#pragma once
// The layout of record B of the submission file "MOD77003.NNN": the cover
// page of one declaration, 1898 positions, every one of them in exactly one
// slice of this table. The writer of KVTELSND encodes record B from it and
// the reload reads record B back with it, so the two can never disagree.
//
// A slice has a position, a width, a repeat count (a run of equal slices such
// as eleven one-character zeros), a condition and the content written when
// the condition holds (`si`) or not (`no`). For the two tests on FR_14 `si`
// is the natural person's content and `no` the legal person's.
//
// Forms (how the encoder writes the value in the slice):
//   Testo  - blanks when the value is blank, else the trimmed value
//            left-aligned, blank-padded and cut to the width;
//   Numero - zeros when the value reads as 0, else the trimmed value
//            zero-padded on the left (a longer value keeps its last digits).
// Rules (how the value is taken from the cover-page field `campo`; a Null
// field reads as empty text):
//   Riempitivo     blanks (Testo) or zeros (Numero), no field;
//   Costante       the text in `campo` itself;
//   Dichiarante    the declarant's fiscal code of the run;
//   Produttore     the software producer's code: 11 digits and 5 blanks;
//   Testo          the field trimmed;
//   TestoTagliato  the field blank-padded and cut to the width, then trimmed;
//   Cifre          the field trimmed, zero-padded on the left to the width;
//   Codice         the field trimmed and cut to the width (first characters);
//   Data           YYYYMMDD written DDMMYYYY;
//   Mese           YYYYMM written MMYYYY;
//   Segno          "1" when the field is "1", else "0";
//   Eventi         "01" when the field is "1", else "00";
//   Conteggio      the field's whole number, zero-padded to the width (a
//                  negative count gives zeros).
// Conditions:
//   Nome       natural person when FR_14 trimmed is not empty;
//   Nascita    natural person when FR_14 is not Null and not the empty text
//              (a single blank counts as natural person here);
//   CasellaN   the generation screen's section box N is ticked (1 employee
//              income, 2 self-employment, 3 section ST, 4 section SX);
//   DueParti   the declaration goes in two parts: FR_64 + FR_65 is not 0
//              (a Null counts as 0), or FR_66 is "1", or FR_67 is "1";
//   ProtocolloN  the 17 digits written at 1552-1568 are not all zeros and
//              section box N is ticked.
// Header only and free of Qt, so that any program can include it.

namespace kv::tracciatob {

enum class Forma : char { Testo = '0', Numero = '1' };

enum class Regola {
    Riempitivo,
    Costante,
    Dichiarante,
    Produttore,
    Testo,
    TestoTagliato,
    Cifre,
    Codice,
    Data,
    Mese,
    Segno,
    Eventi,
    Conteggio,
};

enum class Condizione {
    Sempre,
    Nome,
    Nascita,
    Casella1,
    Casella2,
    Casella3,
    Casella4,
    DueParti,
    Protocollo1,
    Protocollo2,
    Protocollo3,
    Protocollo4,
};

struct Contenuto {
    Forma forma;
    Regola regola;
    const char *campo;   // the FRONTESPIZIO field, or the constant's text
};

struct Fetta {
    int da;              // first position, from 1
    int lunghezza;       // width of one slice
    int volte;           // consecutive slices of that width with one content
    Condizione condizione;
    Contenuto si;
    Contenuto no;

    constexpr int fine() const { return da + lunghezza * volte - 1; }
};

namespace detail {
constexpr Contenuto spazi{Forma::Testo, Regola::Riempitivo, nullptr};
constexpr Contenuto zeri{Forma::Numero, Regola::Riempitivo, nullptr};
constexpr Contenuto T(const char *campo) { return {Forma::Testo, Regola::Testo, campo}; }
constexpr Contenuto TT(const char *campo) { return {Forma::Testo, Regola::TestoTagliato, campo}; }
constexpr Contenuto cifre(const char *campo) { return {Forma::Numero, Regola::Cifre, campo}; }
constexpr Contenuto codice(const char *campo) { return {Forma::Numero, Regola::Codice, campo}; }
constexpr Contenuto data(const char *campo) { return {Forma::Numero, Regola::Data, campo}; }
constexpr Contenuto mese(const char *campo) { return {Forma::Numero, Regola::Mese, campo}; }
constexpr Contenuto segno(const char *campo) { return {Forma::Numero, Regola::Segno, campo}; }
constexpr Contenuto conteggio(const char *campo) { return {Forma::Numero, Regola::Conteggio, campo}; }
constexpr Contenuto costante(const char *testo) { return {Forma::Testo, Regola::Costante, testo}; }

constexpr Fetta S(int da, int lunghezza, Contenuto c, int volte = 1)
{
    return {da, lunghezza, volte, Condizione::Sempre, c, c};
}
constexpr Fetta C(int da, int lunghezza, Condizione k, Contenuto si, Contenuto no)
{
    return {da, lunghezza, 1, k, si, no};
}
} // namespace detail

// Slices in position order.
inline constexpr Fetta kTracciatoB[] = {
    // Header and type of declaration.
    detail::S(1, 1, detail::costante("B")),
    detail::S(2, 16, {Forma::Testo, Regola::Dichiarante, nullptr}),
    detail::S(18, 8, detail::costante("00000001")),
    detail::S(26, 3, detail::spazi),
    detail::S(29, 25, detail::spazi),
    detail::S(54, 20, detail::spazi),
    detail::S(74, 16, {Forma::Testo, Regola::Produttore, nullptr}),
    detail::S(90, 1, detail::segno("FR_54")),
    detail::S(91, 1, detail::segno("FR_4")),
    detail::S(92, 1, detail::segno("FR_5")),
    detail::S(93, 1, detail::zeri, 11),
    detail::S(104, 2, {Forma::Numero, Regola::Eventi, "FR_6"}),
    detail::S(106, 1, detail::spazi),
    detail::S(107, 6, detail::spazi),
    // Declarant's name.
    detail::C(113, 24, Condizione::Nome, detail::TT("FR_1"), detail::spazi),
    detail::C(137, 20, Condizione::Nome, detail::TT("FR_2"), detail::spazi),
    detail::C(157, 60, Condizione::Nome, detail::spazi, detail::TT("FR_3")),
    // Contacts.
    detail::S(217, 11, detail::zeri),
    detail::S(228, 1, detail::zeri, 3),
    detail::S(231, 5, detail::T("FR_7")),
    detail::S(236, 12, detail::cifre("FR_8")),
    detail::S(248, 12, detail::cifre("FR_9")),
    detail::S(260, 100, detail::T("FR_10")),
    detail::S(360, 1, detail::zeri),
    detail::S(361, 9, detail::spazi),
    // Natural-person and legal-person data.
    detail::C(370, 40, Condizione::Nascita, detail::T("FR_11"), detail::spazi),
    detail::C(410, 2, Condizione::Nascita, detail::T("FR_12"), detail::spazi),
    detail::C(412, 8, Condizione::Nascita, detail::data("FR_13"), detail::zeri),
    detail::C(420, 1, Condizione::Nascita, detail::T("FR_14"), detail::spazi),
    detail::S(421, 1, detail::zeri, 2),
    detail::S(423, 3, detail::zeri),
    detail::C(426, 40, Condizione::Nascita, detail::T("FR_15"), detail::spazi),
    detail::C(466, 2, Condizione::Nascita, detail::T("FR_16"), detail::spazi),
    detail::C(468, 35, Condizione::Nascita, detail::T("FR_17"), detail::spazi),
    detail::C(503, 5, Condizione::Nascita, detail::cifre("FR_18"), detail::zeri),
    detail::S(508, 4, detail::spazi),
    detail::C(512, 8, Condizione::Nascita, detail::data("FR_19"), detail::zeri),
    detail::S(520, 1, detail::zeri, 2),
    detail::S(522, 6, detail::spazi),
    detail::S(528, 40, detail::spazi),
    detail::S(568, 2, detail::spazi),
    detail::S(570, 4, detail::spazi),
    detail::S(574, 10, detail::spazi),
    detail::S(584, 20, detail::spazi),
    detail::S(604, 24, detail::spazi),
    detail::S(628, 3, detail::zeri),
    detail::S(631, 24, detail::spazi),
    detail::S(655, 24, detail::spazi),
    detail::S(679, 35, detail::spazi),
    detail::S(714, 1, detail::zeri, 3),
    detail::S(717, 9, detail::spazi),
    detail::C(726, 6, Condizione::Nascita, detail::zeri, detail::mese("FR_20")),
    detail::C(732, 40, Condizione::Nascita, detail::spazi, detail::T("FR_21")),
    detail::C(772, 2, Condizione::Nascita, detail::spazi, detail::T("FR_22")),
    detail::C(774, 35, Condizione::Nascita, detail::spazi, detail::T("FR_23")),
    detail::C(809, 5, Condizione::Nascita, detail::zeri, detail::cifre("FR_24")),
    detail::C(814, 6, Condizione::Nascita, detail::zeri, detail::mese("FR_25")),
    detail::C(820, 40, Condizione::Nascita, detail::spazi, detail::T("FR_15")),
    detail::C(860, 2, Condizione::Nascita, detail::spazi, detail::T("FR_16")),
    detail::C(862, 35, Condizione::Nascita, detail::spazi, detail::T("FR_17")),
    detail::C(897, 5, Condizione::Nascita, detail::zeri, detail::T("FR_18")),
    detail::S(902, 8, detail::zeri, 4),
    detail::C(934, 1, Condizione::Nascita, detail::zeri, detail::codice("FR_26")),
    detail::C(935, 2, Condizione::Nascita, detail::zeri, detail::codice("FR_27")),
    detail::C(937, 1, Condizione::Nascita, detail::zeri, detail::codice("FR_28")),
    detail::S(938, 1, detail::zeri),
    detail::S(939, 24, detail::spazi),
    detail::S(963, 3, detail::zeri),
    detail::S(966, 12, detail::spazi),
    detail::S(978, 16, detail::zeri),
    detail::S(994, 16, detail::zeri),
    detail::S(1010, 1, detail::zeri),
    detail::S(1011, 2, detail::zeri),
    detail::C(1013, 11, Condizione::Nascita, detail::zeri, detail::T("FR_29")),
    detail::S(1024, 18, detail::spazi),
    detail::S(1042, 11, detail::zeri),
    detail::S(1053, 11, detail::zeri),
    detail::S(1064, 8, detail::zeri),
    // Signing representative.
    detail::S(1072, 16, detail::T("FR_30")),
    detail::S(1088, 11, detail::zeri),
    detail::S(1099, 1, detail::zeri),
    detail::S(1100, 2, detail::T("FR_31")),
    detail::S(1102, 1, detail::zeri),
    detail::S(1103, 8, detail::zeri),
    detail::S(1111, 24, detail::T("FR_32")),
    detail::S(1135, 20, detail::T("FR_33")),
    detail::S(1155, 1, detail::T("FR_34")),
    detail::S(1156, 8, detail::data("FR_35")),
    detail::S(1164, 40, detail::T("FR_36")),
    detail::S(1204, 2, detail::T("FR_37")),
    detail::S(1206, 40, detail::T("FR_38")),
    detail::S(1246, 2, detail::T("FR_39")),
    detail::S(1248, 5, detail::cifre("FR_40")),
    detail::S(1253, 35, detail::T("FR_41")),
    detail::S(1288, 12, detail::cifre("FR_42")),
    detail::S(1300, 8, detail::zeri),
    detail::S(1308, 1, detail::zeri),
    detail::S(1309, 8, detail::zeri),
    detail::S(1317, 1, detail::zeri),
    detail::S(1318, 9, detail::spazi),
    detail::S(1327, 1, detail::zeri, 39),
    detail::S(1366, 2, detail::zeri),
    detail::S(1368, 1, detail::zeri, 13),
    // Composition of the declaration, signatures.
    detail::C(1381, 8, Condizione::Casella1, detail::conteggio("FR_43"), detail::zeri),
    detail::C(1389, 8, Condizione::Casella2, detail::conteggio("FR_44"), detail::zeri),
    detail::C(1397, 1, Condizione::Casella3, detail::segno("FR_45"), detail::zeri),
    detail::C(1398, 1, Condizione::Casella4, detail::segno("FR_46"), detail::zeri),
    detail::C(1399, 1, Condizione::DueParti, detail::zeri, detail::segno("FR_61")),
    detail::C(1400, 1, Condizione::DueParti, detail::zeri, detail::segno("FR_62")),
    detail::C(1401, 8, Condizione::Casella1, detail::conteggio("FR_64"), detail::zeri),
    detail::C(1409, 1, Condizione::Casella3, detail::segno("FR_66"), detail::zeri),
    detail::C(1410, 1, Condizione::Casella4, detail::segno("FR_67"), detail::zeri),
    detail::C(1411, 8, Condizione::Casella2, detail::conteggio("FR_65"), detail::zeri),
    detail::C(1419, 16, Condizione::DueParti, detail::T("FR_68"), detail::spazi),
    detail::C(1435, 1, Condizione::DueParti, detail::segno("FR_61"), detail::zeri),
    detail::C(1436, 1, Condizione::DueParti, detail::segno("FR_62"), detail::zeri),
    detail::S(1437, 3, detail::zeri),
    detail::S(1440, 1, detail::zeri, 14),
    // Intermediary and certification of conformity.
    detail::S(1454, 16, detail::T("FR_47")),
    detail::S(1470, 5, detail::T("FR_48")),
    detail::S(1475, 1, detail::segno("FR_49")),
    detail::S(1476, 1, detail::segno("FR_50")),
    detail::S(1477, 8, detail::data("FR_51")),
    detail::S(1485, 1, detail::segno("FR_63")),
    detail::S(1486, 4, detail::spazi),
    detail::S(1490, 16, detail::T("FR_52")),
    detail::S(1506, 1, detail::segno("FR_53")),
    detail::S(1507, 1, detail::segno("FR_69")),
    detail::S(1508, 5, detail::spazi),
    detail::S(1513, 16, detail::zeri),
    detail::S(1529, 16, detail::zeri),
    detail::S(1545, 1, detail::zeri, 2),
    detail::S(1547, 5, detail::spazi),
    // Protocol of the declaration that this one corrects or supplements.
    detail::S(1552, 17, detail::cifre("FR_55")),
    detail::S(1569, 6, detail::cifre("FR_56")),
    detail::C(1575, 1, Condizione::Protocollo3, detail::segno("FR_45"), detail::zeri),
    detail::C(1576, 1, Condizione::Protocollo4, detail::segno("FR_46"), detail::zeri),
    detail::C(1577, 8, Condizione::Protocollo1, detail::conteggio("FR_43"), detail::zeri),
    detail::C(1585, 8, Condizione::Protocollo2, detail::conteggio("FR_44"), detail::zeri),
    // Tail.
    detail::S(1593, 226, detail::spazi),
    detail::S(1819, 25, detail::spazi),
    detail::S(1844, 20, detail::spazi),
    detail::S(1864, 7, detail::zeri),
    detail::S(1871, 3, detail::zeri),
    detail::S(1874, 5, detail::zeri),
    detail::S(1879, 1, detail::spazi),
    detail::S(1880, 1, detail::zeri, 5),
    detail::S(1885, 13, detail::spazi),
    detail::S(1898, 1, detail::costante("A")),
};

// Where the protocol number stands: its digits decide the "A" of the heads.
inline constexpr int kProtocolloDa = 1552;
inline constexpr int kProtocolloLunghezza = 17;

} // namespace kv::tracciatob
