#pragma once
// The layout of records G of the submission file "MOD77003.NNN": for each
// quadro of an employee-income certification, its colonne in writing order
// with the archive field each carries, the kind of value and the rigo it
// goes under. The writer of KVTELSND encodes records G from these tables
// and the reload reads them back with the same tables (letturaDi() gives how
// each field comes back), so the two agree.
//
// Field codes: quadro (2 letters), rigo (3 digits), colonna (3 characters,
// zero-padded: "5" is 005, "A69" stays). The rigo of a row:
//   Rigo  the certification's ordinal within its payee's group (1, 2 ...);
//   DB1-DB4  the same ordinal, for the repeatable groups of DB (foreign
//         income, the dependant, income from other subjects, arrears);
//   DC    section 2 of DC: four rows per certification, rigos 4n-3 to 4n
//         for the n-th certification of the payee; a row that writes no
//         element takes no rigo, so the rows that do are consecutive.
// When: Primo only with the payee's first certification; Ogni with every
// one; OgniNonErede with every one except an heir's (PERC_11 "E").
// Quadro DA (PERCETTORI) and DD come only with the first certification.
// DC codes 15 and 16 (paid months) are formed apart from LDIP3_9,
// LDIP3_10, LDIP3_13 and LDIP3_14; DD's below-one-euro boxes (campo null)
// from the three amounts of the group before them.

namespace kv::tracciatog {

enum class Tipo {
    Testo,              // trimmed, cut to `larghezza` when given; CAMPOTESTO
    Codice,             // trimmed, cut to `larghezza` when given; CAMPOTESTOFISSO
    CodiceFiscale,      // trimmed; CAMPOTESTOFISSO (cut to 16)
    Data,               // YYYYMMDD written DDMMYYYY; CAMPONUMERO
    GiornoMese,         // MMGG written GGMM; CAMPONUMERO
    Importo,            // CALCIMPORTI(larghezza); CAMPOPOSITIVO
    ImportoConSegno,    // CALCIMPORTI(larghezza); CAMPONONZERO
    ImportoArrotondato, // whole units, halves up, then as Importo (whole units when truncated)
    Aliquota,           // the number; CAMPOIMPORTO (two decimals in both modes)
    Numero3,            // the leading number; CAMPOZERI3
    Anno,               // the leading number; CAMPONUMERO
    Numero2,            // the leading number; CAMPOZERI2
    Numero5,            // the leading number; CAMPOZERI5
    Giorni,             // the leading number; CAMPOPOSITIVO
    Flag,               // "1" when the trimmed field is "1"; CAMPONUMERO
    Cifra,              // the last character of the trimmed field ("0" when empty); CAMPOPOSITIVO
    Cifre,              // the trimmed field; CAMPOPOSITIVO
    Conteggio,          // the number as plain digits; CAMPOPOSITIVO
    AnniMesi,           // the last two characters of "00" + the trimmed field; CAMPOPOSITIVO
    Zeri2,              // the trimmed field; CAMPOZERI2
    Zeri10,             // the trimmed field; CAMPOZERI10
    Carattere1,         // one character of the field; CAMPOTESTO
    Carattere2,
    Carattere3,
    SottoUnEuro,        // DD: "1" when the group's three amounts all lie in (0, 1)
};

// How the reload turns an element back into its field, and what the field
// gets when the certification has no such element.
enum class Lettura {
    Importo,          // the amount; absent: the field keeps its new-row value
    ContaSePresente,  // CONTROLLANUMERO of the value; absent: untouched
    ContaSempre,      // CONTROLLANUMERO of the value; absent: 0
    Flag,             // "1" for exactly "1", else "0"; absent: "0"
    FlagNonZero,      // "1" when the value reads as a number other than 0; absent: "0"
    Testo,            // the value trimmed; absent: the empty text (0 in a number column)
    TestoSePresente,  // the value trimmed; absent: untouched
    DataSempre,       // DDMMYYYY to YYYYMMDD; absent: the empty text
    Data,             // DDMMYYYY to YYYYMMDD, "00000000" for 0; absent: "00000000"
    GiornoMese,       // GGMM to MMGG, "0000" for 0; absent: "0000"
    DueCifre,         // the last two characters of "00" and the value; absent: "00"
    AnniMesi,         // the same; absent: "00" when the other half of the period came, else untouched
    Carattere,        // one character of LDIP3_1, rebuilt by position
    Mesi,             // the months not paid, turned back into the months paid;
                      // absent: all twelve paid when the pay came without
                      // DC015, else the twelve "0" of an empty certification
    Nessuna,          // a value the writer forms and no field holds
};

// Which counter gives the rigo of an element.
enum class Rigo { Rigo, DB1, DB2, DB3, DB4, DC };

// When a row of DB from the first record is written.
enum class Quando { Primo, Ogni, OgniNonErede };

struct Voce {
    const char *colonna;
    const char *campo;      // null for a below-one-euro box (the group's amounts)
    Tipo tipo;
    int larghezza = 0;      // amount width, or the cut of a text
    Rigo rigo = Rigo::Rigo;
    Quando quando = Quando::Ogni;
    int impostaGruppo = -1; // DD: the group flag an amount sets when written
    int richiedeGruppo = -1; // DD: the group flag the code needs
};

// The nine codes of one row of section 2 of DC (k 1-4): fields LDIP3_26 to
// LDIP3_34 moved on by 9 × (k - 1).
struct VoceSezione2 {
    int colonna;
    int primoCampo;   // field number in row 1
    Tipo tipo;
};

namespace detail {
constexpr bool uguali(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace detail

// The reload kind of a field of records G. Most follow from the writer's
// kind; the fields listed first read back otherwise.
constexpr Lettura letturaDi(Tipo tipo, const char *campo)
{
    constexpr struct {
        const char *campo;
        Lettura lettura;
    } diversi[] = {
        {"LDIP1_4", Lettura::ContaSePresente},  {"LDIP1_59", Lettura::TestoSePresente},
        {"LDIP1_63", Lettura::TestoSePresente}, {"LDIP2_16", Lettura::ContaSePresente},
        {"LDIP3_20", Lettura::Testo},           {"LDIP3_101", Lettura::Importo},
        {"LDIP3_124", Lettura::ContaSempre},    {"LDIP3_125", Lettura::ContaSempre},
        {"LDIP3_126", Lettura::ContaSempre},    {"LDIP3_127", Lettura::ContaSempre},
        {"LDIP4_11", Lettura::Testo},           {"LDIP4_15", Lettura::Testo},
        {"LDIP4_29", Lettura::FlagNonZero},     {"LDIP4_30", Lettura::FlagNonZero},
    };
    if (!campo)
        return Lettura::Nessuna;
    for (const auto &d : diversi)
        if (detail::uguali(d.campo, campo))
            return d.lettura;
    const bool secondoRecord = campo[0] == 'L' && campo[4] == '2';
    switch (tipo) {
    case Tipo::Importo:
    case Tipo::ImportoConSegno:
    case Tipo::ImportoArrotondato:
    case Tipo::Aliquota: return Lettura::Importo;
    case Tipo::Numero3:
    case Tipo::Conteggio: return Lettura::ContaSempre;
    case Tipo::Giorni: return Lettura::ContaSePresente;
    case Tipo::Flag: return Lettura::Flag;
    case Tipo::Data: return secondoRecord ? Lettura::DataSempre : Lettura::Data;
    case Tipo::GiornoMese: return Lettura::GiornoMese;
    case Tipo::Numero2: return Lettura::DueCifre;
    case Tipo::AnniMesi: return Lettura::AnniMesi;
    case Tipo::Carattere1:
    case Tipo::Carattere2:
    case Tipo::Carattere3: return Lettura::Carattere;
    case Tipo::SottoUnEuro: return Lettura::Nessuna;
    case Tipo::Testo:
    case Tipo::Codice:
    case Tipo::CodiceFiscale:
    case Tipo::Anno:
    case Tipo::Numero5:
    case Tipo::Cifra:
    case Tipo::Cifre:
    case Tipo::Zeri2:
    case Tipo::Zeri10: return Lettura::Testo;
    }
    return Lettura::Testo;
}

// ---- the tables -------------------------------------------------------------

// Quadro DA, the payee's registry row, under RigoCorrente (1).
inline constexpr Voce kDA[] = {
    {"1", "CFP", Tipo::CodiceFiscale},
    {"2", "PERC_1", Tipo::Testo, 24},
    {"3", "PERC_2", Tipo::Testo, 20},
    {"4", "PERC_3", Tipo::Testo, 1},
    {"5", "PERC_4", Tipo::Data},
    {"6", "PERC_5", Tipo::Testo, 40},
    {"7", "PERC_6", Tipo::Codice, 2},
    {"8", "PERC_14", Tipo::Testo, 1},
    {"9", "PERC_7", Tipo::Testo, 2},
    {"10", "PERC_8", Tipo::Testo, 40},
    {"11", "PERC_9", Tipo::Codice, 2},
    {"12", "PERC_10", Tipo::Testo, 4},
};

// Quadro DB, points 1 to 61, from the first record. Points 25 and 26 take LDIP1_22 and
// LDIP1_21 crossed: the editor shows box 22 before box 21, and the reload reads them so.
inline constexpr Voce kDB1[] = {
    {"1", "LDIP1_1", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"2", "LDIP1_2", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"3", "LDIP1_6", Tipo::Flag, 0, Rigo::Rigo, Quando::Primo},
    {"4", "LDIP1_3", Tipo::Importo, 12, Rigo::Rigo, Quando::Primo},
    {"5", "LDIP1_4", Tipo::Numero3, 0, Rigo::Rigo, Quando::Primo},
    {"6", "LDIP1_58", Tipo::Importo, 12, Rigo::Rigo, Quando::Primo},
    {"7", "LDIP1_59", Tipo::Anno, 0, Rigo::DB1, Quando::Ogni},
    {"8", "LDIP1_60", Tipo::Importo, 18, Rigo::DB1, Quando::Ogni},
    {"9", "LDIP1_61", Tipo::Importo, 18, Rigo::DB1, Quando::Ogni},
    {"10", "LDIP1_5", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"11", "LDIP1_7", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"12", "LDIP1_8", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"13", "LDIP1_9", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"14", "LDIP1_10", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"15", "LDIP1_11", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"16", "LDIP1_12", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"17", "LDIP1_13", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"18", "LDIP1_14", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"19", "LDIP1_15", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"20", "LDIP1_16", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"21", "LDIP1_17", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"22", "LDIP1_18", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"23", "LDIP1_19", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"24", "LDIP1_20", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"25", "LDIP1_22", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"26", "LDIP1_21", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"27", "LDIP1_23", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"28", "LDIP1_24", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"29", "LDIP1_25", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"30", "LDIP1_26", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"31", "LDIP1_62", Tipo::Importo, 18, Rigo::Rigo, Quando::Primo},
    {"32", "LDIP1_63", Tipo::CodiceFiscale, 0, Rigo::DB2, Quando::Ogni},
    {"33", "LDIP1_28", Tipo::Importo, 11, Rigo::Rigo, Quando::Primo},
    {"34", "LDIP1_29", Tipo::Importo, 11, Rigo::Rigo, Quando::Primo},
    {"35", "LDIP1_30", Tipo::Flag, 0, Rigo::Rigo, Quando::Primo},
    {"36", "LDIP1_31", Tipo::Numero3, 0, Rigo::Rigo, Quando::Primo},
    {"37", "LDIP1_32", Tipo::Importo, 11, Rigo::Rigo, Quando::Primo},
    {"38", "LDIP1_33", Tipo::Importo, 14, Rigo::Rigo, Quando::Primo},
    {"39", "LDIP1_34", Tipo::Importo, 15, Rigo::Rigo, Quando::Primo},
    {"40", "LDIP1_35", Tipo::Importo, 15, Rigo::Rigo, Quando::Primo},
    {"41", "LDIP1_36", Tipo::Importo, 14, Rigo::Rigo, Quando::Primo},
    {"42", "LDIP1_37", Tipo::CodiceFiscale, 0, Rigo::DB3, Quando::OgniNonErede},
    {"43", "LDIP1_38", Tipo::Cifra, 0, Rigo::DB3, Quando::Ogni},
    {"44", "LDIP1_39", Tipo::Cifra, 0, Rigo::DB3, Quando::Ogni},
    {"45", "LDIP1_40", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"46", "LDIP1_41", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"47", "LDIP1_42", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"48", "LDIP1_43", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"49", "LDIP1_44", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"50", "LDIP1_45", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"51", "LDIP1_46", Tipo::Importo, 12, Rigo::DB3, Quando::Ogni},
    {"52", "LDIP1_47", Tipo::Importo, 12, Rigo::Rigo, Quando::Primo},
    {"53", "LDIP1_48", Tipo::Importo, 12, Rigo::Rigo, Quando::Primo},
    {"54", "LDIP1_49", Tipo::Importo, 12, Rigo::Rigo, Quando::Primo},
    {"55", "LDIP1_50", Tipo::Importo, 12, Rigo::Rigo, Quando::Primo},
    {"56", "LDIP1_51", Tipo::Importo, 12, Rigo::DB4, Quando::Ogni},
    {"57", "LDIP1_52", Tipo::Importo, 12, Rigo::DB4, Quando::Ogni},
    {"58", "LDIP1_53", Tipo::Importo, 12, Rigo::DB4, Quando::Ogni},
    {"59", "LDIP1_54", Tipo::Importo, 12, Rigo::DB4, Quando::Ogni},
    {"60", "LDIP1_55", Tipo::Importo, 12, Rigo::DB4, Quando::Ogni},
    {"61", "LDIP1_56", Tipo::Anno, 0, Rigo::DB4, Quando::Ogni},
};

// Quadro DB, points 62 to 127, from the second record, under RigoCorrente.
inline constexpr Voce kDB2[] = {
    {"62", "LDIP2_1", Tipo::Importo, 12},
    {"63", "LDIP2_2", Tipo::Importo, 12},
    {"64", "LDIP2_3", Tipo::Importo, 12},
    {"65", "LDIP2_4", Tipo::Importo, 12},
    {"66", "LDIP2_5", Tipo::Aliquota},
    {"67", "LDIP2_6", Tipo::Data},
    {"68", "LDIP2_7", Tipo::Data},
    {"A69", "LDIP2_8", Tipo::AnniMesi},
    {"B69", "LDIP2_9", Tipo::AnniMesi},
    {"A70", "LDIP2_10", Tipo::AnniMesi},
    {"B70", "LDIP2_11", Tipo::AnniMesi},
    {"71", "LDIP2_15", Tipo::Importo, 10},
    {"72", "LDIP2_16", Tipo::Giorni},
    {"73", "LDIP2_17", Tipo::Flag},
    {"74", "LDIP2_18", Tipo::Importo, 12},
    {"75", "LDIP2_19", Tipo::Testo},
    {"76", "LDIP2_20", Tipo::Importo, 12},
    {"77", "LDIP2_21", Tipo::Testo},
    {"78", "LDIP2_22", Tipo::Importo, 12},
    {"79", "LDIP2_23", Tipo::Importo, 12},
    {"80", "LDIP2_24", Tipo::Testo},
    {"81", "LDIP2_25", Tipo::Importo, 12},
    {"82", "LDIP2_26", Tipo::Testo},
    {"83", "LDIP2_27", Tipo::Importo, 12},
    {"84", "LDIP2_28", Tipo::Aliquota},
    {"A85", "LDIP2_12", Tipo::AnniMesi},
    {"B85", "LDIP2_13", Tipo::AnniMesi},
    {"86", "LDIP2_14", Tipo::Aliquota},
    {"87", "LDIP2_29", Tipo::Importo, 12},
    {"88", "LDIP2_30", Tipo::Importo, 12},
    {"89", "LDIP2_31", Tipo::Testo},
    {"90", "LDIP2_32", Tipo::Importo, 12},
    {"91", "LDIP2_33", Tipo::Testo},
    {"92", "LDIP2_34", Tipo::Importo, 12},
    {"93", "LDIP2_35", Tipo::Importo, 12},
    {"94", "LDIP2_36", Tipo::Testo},
    {"A95", "LDIP2_74", Tipo::AnniMesi},
    {"B95", "LDIP2_75", Tipo::AnniMesi},
    {"96", "LDIP2_76", Tipo::Aliquota},
    {"97", "LDIP2_77", Tipo::Importo, 12},
    {"98", "LDIP2_78", Tipo::Importo, 12},
    {"99", "LDIP2_79", Tipo::Flag},
    {"100", "LDIP2_41", Tipo::Importo, 12},
    {"101", "LDIP2_42", Tipo::Aliquota},
    {"102", "LDIP2_80", Tipo::Importo, 12},
    {"103", "LDIP2_81", Tipo::Importo, 12},
    {"104", "LDIP2_48", Tipo::Importo, 12},
    {"105", "LDIP2_49", Tipo::Importo, 12},
    {"106", "LDIP2_50", Tipo::Importo, 12},
    {"107", "LDIP2_51", Tipo::Cifre},
    {"108", "LDIP2_52", Tipo::Importo, 12},
    {"109", "LDIP2_53", Tipo::Aliquota},
    {"110", "LDIP2_54", Tipo::Importo, 12},
    {"111", "LDIP2_55", Tipo::Importo, 12},
    {"112", "LDIP2_56", Tipo::Importo, 12},
    {"113", "LDIP2_57", Tipo::Importo, 12},
    {"114", "LDIP2_58", Tipo::Importo, 12},
    {"115", "LDIP2_59", Tipo::Importo, 12},
    {"116", "LDIP2_60", Tipo::Aliquota},
    {"117", "LDIP2_61", Tipo::Aliquota},
    {"118", "LDIP2_62", Tipo::Importo, 12},
    {"119", "LDIP2_63", Tipo::Importo, 12},
    {"120", "LDIP2_64", Tipo::Importo, 12},
    {"121", "LDIP2_65", Tipo::Importo, 12},
    {"122", "LDIP2_66", Tipo::Importo, 12},
    {"123", "LDIP2_67", Tipo::Importo, 12},
    {"124", "LDIP2_68", Tipo::Importo, 12},
    {"125", "LDIP2_71", Tipo::CodiceFiscale},
    {"126", "LDIP2_72", Tipo::CodiceFiscale},
    {"127", "LDIP2_73", Tipo::Aliquota},
};

// Quadro DC section 1, codes 1 to 14 (15 and 16, the paid months, are formed apart).
inline constexpr Voce kDC1a[] = {
    {"1", "LDIP3_1", Tipo::Carattere1},
    {"2", "LDIP3_1", Tipo::Carattere2},
    {"3", "LDIP3_1", Tipo::Carattere3},
    {"4", "LDIP3_2", Tipo::Zeri2},
    {"5", "LDIP3_3", Tipo::Zeri10},
    {"6", "LDIP3_4", Tipo::CodiceFiscale},
    {"7", "LDIP3_5", Tipo::Flag},
    {"8", "LDIP3_6", Tipo::Flag},
    {"9", "LDIP3_7", Tipo::Flag},
    {"10", "LDIP3_8", Tipo::Flag},
    {"11", "LDIP3_9", Tipo::ImportoArrotondato, 11},
    {"12", "LDIP3_10", Tipo::ImportoArrotondato, 11},
    {"13", "LDIP3_11", Tipo::Conteggio},
    {"14", "LDIP3_12", Tipo::Conteggio},
};

// DC codes 15 and 16, which the writer forms apart, as the reload reads them.
inline constexpr struct {
    const char *colonna;
    const char *campo;
    Lettura lettura;
} kDCMesi[] = {
    {"15", "LDIP3_13", Lettura::Flag},
    {"16", "LDIP3_14", Lettura::Mesi},
};

// Quadro DC section 1, codes 17 to 27.
inline constexpr Voce kDC1b[] = {
    {"17", "LDIP3_15", Tipo::Testo},
    {"18", "LDIP3_16", Tipo::Testo},
    {"19", "LDIP3_17", Tipo::Testo},
    {"20", "LDIP3_18", Tipo::GiornoMese},
    {"21", "LDIP3_19", Tipo::Testo},
    {"22", "LDIP3_20", Tipo::Flag},
    {"23", "LDIP3_21", Tipo::Conteggio},
    {"24", "LDIP3_22", Tipo::ImportoArrotondato, 11},
    {"25", "LDIP3_23", Tipo::Testo},
    {"26", "LDIP3_24", Tipo::Cifre},
    {"27", "LDIP3_25", Tipo::Zeri2},
};

// Quadro DC section 3, codes 37 to 56.
inline constexpr Voce kDC3[] = {
    {"37", "LDIP3_62", Tipo::Conteggio},
    {"38", "LDIP3_63", Tipo::ImportoArrotondato, 11},
    {"39", "LDIP3_64", Tipo::ImportoArrotondato, 11},
    {"40", "LDIP3_65", Tipo::Conteggio},
    {"41", "LDIP3_66", Tipo::Conteggio},
    {"42", "LDIP3_67", Tipo::Conteggio},
    {"43", "LDIP3_68", Tipo::Conteggio},
    {"44", "LDIP3_69", Tipo::Conteggio},
    {"45", "LDIP3_70", Tipo::Conteggio},
    {"46", "LDIP3_71", Tipo::Conteggio},
    {"47", "LDIP3_72", Tipo::Conteggio},
    {"48", "LDIP3_73", Tipo::Conteggio},
    {"49", "LDIP3_74", Tipo::Conteggio},
    {"50", "LDIP3_75", Tipo::Conteggio},
    {"51", "LDIP3_76", Tipo::Conteggio},
    {"52", "LDIP3_77", Tipo::Conteggio},
    {"53", "LDIP3_78", Tipo::ImportoArrotondato, 11},
    {"54", "LDIP3_79", Tipo::Flag},
    {"55", "LDIP3_80", Tipo::Flag},
    {"56", "LDIP3_81", Tipo::Flag},
};

// Quadro DC section 4, collaborations, codes 57 to 62.
inline constexpr Voce kDC4[] = {
    {"57", "LDIP3_82", Tipo::Data},
    {"58", "LDIP3_83", Tipo::Data},
    {"59", "LDIP3_84", Tipo::Importo, 11},
    {"60", "LDIP3_85", Tipo::Importo, 11},
    {"61", "LDIP3_86", Tipo::Importo, 11},
    {"62", "LDIP3_87", Tipo::Importo, 11},
};

// Quadro DC, INPDAP data, codes 63 to 100.
inline constexpr Voce kDCInpdap[] = {
    {"63", "LDIP3_88", Tipo::CodiceFiscale},
    {"64", "LDIP3_89", Tipo::Data},
    {"65", "LDIP3_90", Tipo::Data},
    {"66", "LDIP3_91", Tipo::Data},
    {"67", "LDIP3_92", Tipo::Conteggio},
    {"68", "LDIP3_93", Tipo::Cifre},
    {"69", "LDIP3_94", Tipo::Cifre},
    {"70", "LDIP3_95", Tipo::Cifre},
    {"71", "LDIP3_96", Tipo::Cifre},
    {"72", "LDIP3_97", Tipo::Cifre},
    {"73", "LDIP3_98", Tipo::Cifre},
    {"74", "LDIP3_99", Tipo::Cifre},
    {"75", "LDIP3_100", Tipo::Cifre},
    {"76", "LDIP3_101", Tipo::Conteggio},
    {"77", "LDIP3_102", Tipo::Cifre},
    {"78", "LDIP3_124", Tipo::Cifre},
    {"79", "LDIP3_103", Tipo::Cifre},
    {"80", "LDIP3_125", Tipo::Cifre},
    {"81", "LDIP3_104", Tipo::Cifre},
    {"82", "LDIP3_126", Tipo::Cifre},
    {"83", "LDIP3_105", Tipo::Cifre},
    {"84", "LDIP3_127", Tipo::Cifre},
    {"85", "LDIP3_106", Tipo::ImportoConSegno, 11},
    {"86", "LDIP3_107", Tipo::ImportoConSegno, 11},
    {"87", "LDIP3_108", Tipo::ImportoConSegno, 11},
    {"88", "LDIP3_109", Tipo::ImportoConSegno, 11},
    {"89", "LDIP3_110", Tipo::ImportoConSegno, 11},
    {"90", "LDIP3_111", Tipo::ImportoConSegno, 11},
    {"91", "LDIP3_112", Tipo::ImportoConSegno, 11},
    {"92", "LDIP3_113", Tipo::ImportoConSegno, 11},
    {"93", "LDIP3_128", Tipo::ImportoConSegno, 11},
    {"94", "LDIP3_129", Tipo::Data},
    {"95", "LDIP3_130", Tipo::CodiceFiscale},
    {"96", "LDIP3_131", Tipo::CodiceFiscale},
    {"97", "LDIP3_114", Tipo::ImportoConSegno, 11},
    {"98", "LDIP3_115", Tipo::ImportoConSegno, 11},
    {"99", "LDIP3_116", Tipo::ImportoConSegno, 11},
    {"100", "LDIP3_117", Tipo::Flag},
};

// Quadro DC, INAIL data, codes 101 to 106.
inline constexpr Voce kDCInail[] = {
    {"101", "LDIP3_118", Tipo::Testo},
    {"102", "LDIP3_119", Tipo::Zeri10},
    {"103", "LDIP3_120", Tipo::GiornoMese},
    {"104", "LDIP3_121", Tipo::GiornoMese},
    {"105", "LDIP3_122", Tipo::Testo},
    {"106", "LDIP3_123", Tipo::Flag},
};

// Quadro DD from the fourth record. A below-one-euro box follows the three amounts of its
// group; an amount of a surtax group sets the group's flag when written, and the
// group's code is written only when the flag is set.
inline constexpr Voce kDD[] = {
    {"1", "LDIP4_1", Tipo::Numero2, 0},
    {"2", "LDIP4_2", Tipo::Importo, 11},
    {"3", "LDIP4_3", Tipo::Importo, 11},
    {"4", "LDIP4_4", Tipo::Importo, 11},
    {"5", nullptr, Tipo::SottoUnEuro, 0},
    {"6", "LDIP4_5", Tipo::Importo, 11},
    {"7", "LDIP4_6", Tipo::Importo, 11},
    {"8", "LDIP4_7", Tipo::Importo, 11},
    {"9", nullptr, Tipo::SottoUnEuro, 0},
    {"10", "LDIP4_8", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 0},
    {"11", "LDIP4_9", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 0},
    {"12", "LDIP4_10", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 0},
    {"13", nullptr, Tipo::SottoUnEuro, 0},
    {"14", "LDIP4_11", Tipo::Numero2, 0, Rigo::Rigo, Quando::Ogni, -1, 0},
    {"15", "LDIP4_12", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 1},
    {"16", "LDIP4_13", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 1},
    {"17", "LDIP4_14", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 1},
    {"18", nullptr, Tipo::SottoUnEuro, 0},
    {"19", "LDIP4_15", Tipo::Numero2, 0, Rigo::Rigo, Quando::Ogni, -1, 1},
    {"20", "LDIP4_16", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 2},
    {"21", "LDIP4_17", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 2},
    {"22", "LDIP4_18", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 2},
    {"23", nullptr, Tipo::SottoUnEuro, 0},
    {"24", "LDIP4_19", Tipo::Testo, 0, Rigo::Rigo, Quando::Ogni, -1, 2},
    {"25", "LDIP4_20", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 3},
    {"26", "LDIP4_21", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 3},
    {"27", "LDIP4_22", Tipo::Importo, 11, Rigo::Rigo, Quando::Ogni, 3},
    {"28", nullptr, Tipo::SottoUnEuro, 0},
    {"29", "LDIP4_23", Tipo::Testo, 0, Rigo::Rigo, Quando::Ogni, -1, 3},
    {"30", "LDIP4_24", Tipo::Importo, 11},
    {"31", "LDIP4_25", Tipo::Importo, 11},
    {"32", "LDIP4_26", Tipo::Importo, 11},
    {"33", nullptr, Tipo::SottoUnEuro, 0},
    {"34", "LDIP4_27", Tipo::Testo, 0},
    {"35", "LDIP4_28", Tipo::Testo, 0},
    {"36", "LDIP4_29", Tipo::Flag, 0},
    {"37", "LDIP4_30", Tipo::Flag, 0},
    {"38", "LDIP4_31", Tipo::Numero2, 0},
    {"39", "LDIP4_32", Tipo::Importo, 11},
    {"40", "LDIP4_33", Tipo::Importo, 11},
    {"41", "LDIP4_34", Tipo::Importo, 11},
    {"42", "LDIP4_35", Tipo::Testo, 0},
    {"43", "LDIP4_36", Tipo::Numero2, 0},
    {"44", "LDIP4_37", Tipo::Importo, 11},
    {"45", "LDIP4_38", Tipo::Importo, 11},
    {"46", "LDIP4_39", Tipo::Importo, 11},
    {"47", "LDIP4_40", Tipo::Importo, 11},
    {"48", "LDIP4_41", Tipo::Importo, 11},
    {"49", "LDIP4_42", Tipo::Importo, 11},
    {"50", "LDIP4_43", Tipo::Importo, 11},
    {"51", "LDIP4_44", Tipo::Numero2, 0},
    {"52", "LDIP4_45", Tipo::Importo, 11},
    {"53", "LDIP4_46", Tipo::Testo, 0},
    {"54", "LDIP4_47", Tipo::Importo, 11},
    {"55", "LDIP4_48", Tipo::Importo, 11},
    {"56", "LDIP4_49", Tipo::Importo, 11},
    {"57", "LDIP4_50", Tipo::Importo, 11},
    {"58", "LDIP4_51", Tipo::Importo, 11},
    {"59", "LDIP4_52", Tipo::Importo, 11},
    {"60", "LDIP4_53", Tipo::Importo, 11},
    {"61", "LDIP4_54", Tipo::Importo, 11},
    {"62", "LDIP4_55", Tipo::Importo, 11},
    {"63", "LDIP4_56", Tipo::Importo, 11},
    {"64", "LDIP4_57", Tipo::Importo, 11},
    {"65", "LDIP4_58", Tipo::Importo, 11},
    {"66", "LDIP4_59", Tipo::Importo, 11},
    {"67", "LDIP4_60", Tipo::Importo, 11},
    {"68", "LDIP4_61", Tipo::Importo, 11},
    {"69", "LDIP4_62", Tipo::Importo, 11},
    {"70", "LDIP4_63", Tipo::CodiceFiscale, 0},
    {"71", "LDIP4_64", Tipo::Numero5, 0},
    {"72", "LDIP4_65", Tipo::GiornoMese, 0},
    {"73", "LDIP4_66", Tipo::GiornoMese, 0},
};

// Section 2 of quadro DC: the nine codes of row 1; row k takes the fields
// 9 × (k - 1) further on.
inline constexpr VoceSezione2 kDC2[] = {
    {28, 26, Tipo::Testo},
    {29, 27, Tipo::Data},
    {30, 28, Tipo::Data},
    {31, 29, Tipo::ImportoArrotondato},
    {32, 30, Tipo::Conteggio},
    {33, 31, Tipo::Conteggio},
    {34, 32, Tipo::Conteggio},
    {35, 33, Tipo::Conteggio},
    {36, 34, Tipo::ImportoArrotondato},
};

} // namespace kv::tracciatog
