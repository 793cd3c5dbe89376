/*
 * Describes the cover page as data: where each of its boxes is stored, in what form, on which page
 * and under which heading. A builder fills the list in box-number order, then makes two passes
 * over it by position, one for the keys of the sex boxes and one for the headings. The accessor
 * wraps the finished list in a Catalogo on first use and returns that same object afterwards. Both
 * passes rely on box n standing at index n - 1, so an entry left out or moved would send keys and
 * headings to the wrong boxes.
 */
#include "shared/catalogofrontespizio.h"

namespace kv {

namespace {

// Numbers start at 1 and have no gaps, though they don't follow the pages: 54 to 56 stand on page
// 1, after boxes of page 3. The width is part of the stored format for Zeri boxes, so changing one
// changes what is written: box 56, 6 wide, stores "42" as "000042". Conteggio boxes aren't padded:
// "42" stays "42" and a blank becomes "0". Date and month widths count the slashes, 10 for
// "DD/MM/YYYY" and 7 for "MM/YYYY", while check boxes have width 0.
std::vector<Campo> campiFrontespizio()
{
    using F = Forma;
    // clang-format off
    std::vector<Campo> c = {
        campo(1,  "FR_1",  F::Testo,         24, 1, "Cognome"),
        campo(2,  "FR_2",  F::Testo,         20, 1, "Nome"),
        campo(3,  "FR_3",  F::Testo,         60, 1, "Denominazione"),
        campo(4,  "FR_4",  F::Flag,           0, 1, "Correttiva nei termini"),
        campo(5,  "FR_5",  F::Flag,           0, 1, "Dichiarazione integrativa"),
        campo(6,  "FR_6",  F::Flag,           0, 1, "Eventi eccezionali"),
        campo(7,  "FR_7",  F::Testo,          5, 1, "Codice attività"),
        campo(8,  "FR_8",  F::Zeri,          12, 1, "Telefono (Prefisso e numero)"),
        campo(9,  "FR_9",  F::Zeri,          12, 1, "Fax (Prefisso e numero)"),
        campo(10, "FR_10", F::Testo,         30, 1, "Indirizzo di posta elettronica"),
        campo(11, "FR_11", F::Testo,         40, 1, "Comune (o Stato estero) di nascita"),
        campo(12, "FR_12", F::Testo,          2, 1, "Prov.(sigla)"),
        campo(13, "FR_13", F::Data,          10, 1, "Data di nascita"),
        campo(14, "FR_14", F::Testo,          1, 1, "Sesso ( M/F )"),
        campo(15, "FR_15", F::Testo,         40, 1, "Comune"),
        campo(16, "FR_16", F::Testo,          2, 1, "Prov.(sigla)"),
        campo(17, "FR_17", F::Testo,         35, 1, "Frazione,via e numero civico"),
        campo(18, "FR_18", F::Zeri,           5, 1, "C.a.p."),
        campo(19, "FR_19", F::Data,          10, 1, "Data della variazione"),
        campo(20, "FR_20", F::MeseAnno,       7, 1, "Sede legale"),
        campo(21, "FR_21", F::Testo,         40, 1, "Comune"),
        campo(22, "FR_22", F::Testo,          2, 1, "Prov.(sigla)"),
        campo(23, "FR_23", F::Testo,         35, 1, "Frazione,via e numero civico"),
        campo(24, "FR_24", F::Zeri,           5, 1, "C.a.p."),
        campo(25, "FR_25", F::MeseAnno,       7, 1, "Domicilio fiscale (se diverso sede legale)"),
        campo(26, "FR_26", F::Zeri,           1, 1, "Stato (tab.SA)"),
        campo(27, "FR_27", F::Zeri,           2, 1, "Natura giuridica (tab.SB)"),
        campo(28, "FR_28", F::Zeri,           1, 1, "Situazione (tab.SC)"),
        campo(29, "FR_29", F::CodiceFiscale, 11, 1, "C.F.del dicastero di appartenenza"),
        campo(30, "FR_30", F::CodiceFiscale, 16, 2, "Codice fiscale"),
        campo(31, "FR_31", F::Zeri,           2, 2, "Codice carica"),
        campo(32, "FR_32", F::Testo,         24, 2, "Cognome"),
        campo(33, "FR_33", F::Testo,         20, 2, "Nome"),
        campo(34, "FR_34", F::Testo,          1, 2, "Sesso ( M/F )"),
        campo(35, "FR_35", F::Data,          10, 2, "Data di nascita"),
        campo(36, "FR_36", F::Testo,         40, 2, "Comune (o Stato estero) di nascita"),
        campo(37, "FR_37", F::Testo,          2, 2, "Prov. (sigla)"),
        campo(38, "FR_38", F::Testo,         40, 2, "Comune"),
        campo(39, "FR_39", F::Testo,          2, 2, "Prov. "),
        campo(40, "FR_40", F::Zeri,           5, 2, "C.a.p."),
        campo(41, "FR_41", F::Testo,         35, 2, "Frazione, via e numero civico"),
        campo(42, "FR_42", F::Zeri,          12, 2, "Telefono (pref. e numero)"),
        campo(43, "FR_43", F::Conteggio,      8, 2, "N.Comunic.certif. lav.dip.  ed assim."),
        campo(44, "FR_44", F::Conteggio,      8, 2, "N.Comunic.certif. lav.autonomo"),
        campo(45, "FR_45", F::Flag,           0, 2, "ST"),
        campo(46, "FR_46", F::Flag,           0, 2, "SX"),
        campo(47, "FR_47", F::CodiceFiscale, 16, 3, "Codice fiscale intermediario"),
        campo(48, "FR_48", F::Zeri,           5, 3, "N.iscrizione albo C.A.F."),
        campo(49, "FR_49", F::Flag,           0, 3, "Impegno a presentare in via telematica la dichiarazione predisposta dal contribuente"),
        campo(50, "FR_50", F::Flag,           0, 3, "Impegno a presentare in via telematica la dichiaraz. del contribuente predisposta dal soggetto che la trasmette"),
        campo(51, "FR_51", F::Data,          10, 3, "Data dell'impegno"),
        campo(52, "FR_52", F::CodiceFiscale, 16, 3, "Codice fiscale del responsabile del C.A.F. o professionista"),
        campo(53, "FR_53", F::Flag,           0, 3, "Si appone il visto ai sensi dell'art.35 del D.Lgs.9 luglio 1997,n.241 e successive modificazioni"),
        campo(54, "FR_54", F::Flag,           0, 1, "Comunicazione di mancata corrispondenza dei dati da trasmettere"),
        campo(55, "FR_55", F::Zeri,          17, 1, "Identificativo"),
        campo(56, "FR_56", F::Zeri,           6, 1, "Progressivo dichiarazione"),
        campo(57, "FR_57", F::Testo,         25, 2, "Il dichiarante"),
        campo(58, "FR_58", F::Testo,         25, 2, "Il dichiarante"),
        campo(59, "FR_59", F::Testo,         20, 2, "Il presidente o componenti dell'organo di controllo"),
        campo(60, "FR_60", F::Testo,         20, 2, "Il presidente o componenti dell'organo di controllo"),
        campo(61, "FR_61", F::Flag,           0, 2, "del presidente o dei componenti dell' organo di controllo"),
        campo(62, "FR_62", F::Flag,           0, 2, "del dichiarante"),
        campo(63, "FR_63", F::Flag,           0, 3, "Firma dell'intermediario"),
        campo(64, "FR_64", F::Conteggio,      8, 2, "N.Comunic.certif. lav.dip.  ed assim."),
        campo(65, "FR_65", F::Conteggio,      8, 2, "N.Comunic.certif. lav.autonomo"),
        campo(66, "FR_66", F::Flag,           0, 2, "ST"),
        campo(67, "FR_67", F::Flag,           0, 2, "SX"),
        campo(68, "FR_68", F::CodiceFiscale, 16, 2, "C.f. interm.che presenta la restante parte della dichiarazione"),
        campo(69, "FR_69", F::Flag,           0, 3, "Firma del riquadro 'Visto di conformita'"),
    };
    // clang-format on
    // The sex boxes hold one letter, M or F.
    c[fr::Sesso - 1].tasti = Tasti::Sesso;
    // Box 34 is at index 33. This has to follow the list, since campo() derives the keys from the
    // form and a Testo box would otherwise take any key.
    c[fr::SessoRappresentante - 1].tasti = Tasti::Sesso;
    // The headings of the screen's three pages, each over its boxes.
    const auto sotto = [&c](const char *sezione, std::initializer_list<std::pair<int, int>> da_a) {
        // Both ends of a pair are included, so a single box is written {63, 63}. The index isn't
        // checked: pairs must stay within 1 and the number of entries. Should two calls cover the
        // same box, the later heading would win.
        for (auto [da, a] : da_a)
            for (int n = da; n <= a; ++n)
                c[size_t(n - 1)].sezione = QString::fromUtf8(sezione);
    };
    // Two runs, because boxes 54 to 56 belong beside 4 to 6 on page 1 despite their high numbers.
    sotto("TIPO DI DICHIARAZIONE", {{4, 6}, {54, 56}});
    // Leaves out 4 to 6, which have the heading above; together the two calls cover all of page 1.
    sotto("DATI RELATIVI AL SOSTITUTO", {{1, 3}, {7, 29}});
    sotto("DATI RELATIVI AL RAPPRESENTANTE FIRMATARIO DELLA DICHIARAZIONE", {{30, 42}});
    // Page 2 boxes only: 63 is skipped because it is the intermediary's signature on page 3.
    sotto("FIRMA DELLA DICHIARAZIONE", {{43, 46}, {57, 62}, {64, 68}});
    // Picks up box 63, which the runs of the previous heading step over.
    sotto("IMPEGNO ALLA PRESENTAZIONE TELEMATICA", {{47, 51}, {63, 63}});
    // Box 69 is the signature for this same panel, hence the separate pair.
    sotto("VISTO DI CONFORMITA'", {{52, 53}, {69, 69}});
    // At this point each box from 1 to 69 has exactly one heading, and no heading spans two pages.
    // A box added to the list needs a place in one of the runs too, or its heading stays empty.
    return c;
}

} // namespace

const Catalogo &catalogoFrontespizio()
{
    // The list is built on the first call only, and C++ makes that initialisation run once even if
    // several threads arrive together. The object is const and lives until the program ends, so
    // the returned reference can be kept.
    static const Catalogo catalogo(QStringLiteral("FRONTESPIZIO"), campiFrontespizio());
    return catalogo;
}

} // namespace kv
