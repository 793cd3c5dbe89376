// Record B: two cover pages encoded and compared, position by position,
// with records written by hand, then a table of single-rule cases and the
// failures.
#include "scritturadiprova.h"

#include "submission/recordb.h"
#include "submission/scritturacomune.h"
#include "submission/scrittori.h"
#include "testsupport/nomedelcaso.h"

using namespace kv;
using namespace kv::invio;
using namespace kv::invio::test;

namespace {

using kv::test::PrintTo;

// A record B written by hand: blanks, then each slice put in its place (a
// slice may only go where nothing was put before).
class Atteso {
public:
    // A position that no slice fills is expected to be blank, so a stray character anywhere in the
    // record shows up as a difference.
    Atteso() : r(kLunghezzaRecord, QLatin1Char(' ')) {}
    // Positions count from 1, hence the - 1 for QString. A slice must end within the record,
    // because replace would otherwise lengthen the text. Returning *this lets the slices be
    // chained.
    Atteso &at(int posizione, const QString &testo)
    {
        // Zeros count as filled, so a slice laid over an earlier run of zeros is reported as an
        // overlap.
        EXPECT_TRUE(r.mid(posizione - 1, testo.size()).trimmed().isEmpty()) << "overlap at " << posizione;
        r.replace(posizione - 1, testo.size(), testo);
        return *this;
    }
    // Both ends are included: zeri(93, 103) puts 11 zeros and zeri(360, 360) puts one.
    Atteso &zeri(int da, int a) { return at(da, QString(a - da + 1, QLatin1Char('0'))); }
    QString r;
};

// Compares two records B and names the first positions that differ.
void confronta(const QString &ottenuto, const QString &atteso)
{
    // On a wrong length the function returns here, so the loop never indexes past the end of the
    // record.
    ASSERT_EQ(ottenuto.size(), kLunghezzaRecord);
    int differenze = 0;
    // Stops after ten differences: one field out of place would otherwise fill the output with a
    // line for every position after it.
    for (int p = 0; p < kLunghezzaRecord && differenze < 10; ++p)
        if (ottenuto[p] != atteso[p]) {
            ++differenze;
            // p counts from 0 and the message from 1, like the positions used in Atteso. The
            // excerpt starts up to five characters before the difference.
            ADD_FAILURE() << "position " << p + 1 << ": got '" << QString(ottenuto[p]) << "' expected '"
                          << QString(atteso[p]) << "' (" << ottenuto.mid(std::max(0, p - 5), 20) << ")";
        }
}

// Each test stores a cover page under CODAZI 001 and CFD, then runs the writer on a table placed
// on that row by seek. scrivi is for pages that must encode and errore for pages that must be
// refused.
class RecordB : public ScritturaDiProva {
protected:
    // Stores the cover page with the given fields and encodes it.
    QString scrivi(kv::test::ArchivioDiProva::Campi campi)
    {
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}}, campi);
        auto fr = db().openTable(QStringLiteral("FRONTESPIZIO"));
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a QString.
        EXPECT_TRUE(fr->seek({QStringLiteral("001"), CFD}));
        scrittura::FRONTESPIZIO(c, *fr);
        EXPECT_EQ(deposito.righe.size(), 1u);
        // When no record was stored an empty text goes back, so back() is not called on an empty
        // list and the length check in confronta fails instead.
        return deposito.righe.empty() ? QString() : deposito.righe.back().campo;
    }
    // The failure of record B for the stored cover page 001: nothing is
    // stored.
    std::optional<ErroreScrittore> errore()
    {
        auto fr = db().openTable(QStringLiteral("FRONTESPIZIO"));
        if (!fr->seek({QStringLiteral("001"), CFD})) {
            ADD_FAILURE() << "no cover page";
            return std::nullopt;
        }
        // Only ErroreScrittore is caught here. It is returned by value, and the optional stays
        // empty when the writer went through, so a caller must test it before reading the fields.
        try {
            scrittura::FRONTESPIZIO(c, *fr);
        } catch (const ErroreScrittore &e) {
            EXPECT_TRUE(deposito.righe.empty());
            return e;
        }
        ADD_FAILURE() << "no failure";
        return std::nullopt;
    }
};

TEST_F(RecordB, PersonaFisicaConProtocolloInDueParti)
{
    // FR_14 "M" makes this a natural person. FR_3, FR_20, FR_21, FR_26 and FR_29 are filled all
    // the same, to show that the record does not take them. FR_64 and FR_65 add up to 3, which
    // makes two parts, and FR_55 gives a protocol.
    const QString r = scrivi({{"FR_1", "Rossi"}, {"FR_2", "Mario"}, {"FR_3", "Ignorata spa"}, {"FR_4", "1"},
                              {"FR_5", "0"}, {"FR_6", "1"}, {"FR_7", "74123"}, {"FR_8", "021234567"}, {"FR_9", ""},
                              {"FR_10", "mario@esempio.it"}, {"FR_11", "Roma"}, {"FR_12", "RM"}, {"FR_13", "19650321"},
                              {"FR_14", "M"}, {"FR_15", "Milano"}, {"FR_16", "MI"}, {"FR_17", "Via Roma 1"},
                              {"FR_18", "20100"}, {"FR_19", "20020115"}, {"FR_20", "200203"}, {"FR_21", "Napoli"},
                              {"FR_26", "1"}, {"FR_29", "12345678901"}, {"FR_30", "VRDLGI60A01F205Z"}, {"FR_31", "01"},
                              {"FR_32", "Verdi"}, {"FR_33", "Luigi"}, {"FR_34", "M"}, {"FR_35", "19600101"},
                              {"FR_36", "Torino"}, {"FR_37", "TO"}, {"FR_38", "Milano"}, {"FR_39", "MI"},
                              {"FR_40", "20121"}, {"FR_41", "Corso Como 5"}, {"FR_42", "0255512"}, {"FR_43", "12"},
                              {"FR_44", "3"}, {"FR_45", "1"}, {"FR_46", "1"}, {"FR_47", "01234567890"},
                              {"FR_48", "12345"}, {"FR_49", "1"}, {"FR_50", "0"}, {"FR_51", "20030410"},
                              {"FR_52", "CNFRSP70A01H501X"}, {"FR_53", "1"}, {"FR_54", "1"}, {"FR_55", "123"},
                              {"FR_56", "45"}, {"FR_61", "1"}, {"FR_62", "1"}, {"FR_63", "1"}, {"FR_64", "2"},
                              {"FR_65", "1"}, {"FR_66", "1"}, {"FR_67", "0"}, {"FR_68", "BNCLGU80B02F205X"},
                              {"FR_69", "1"}});
    Atteso e;
    e.at(1, "B").at(2, CFD).at(18, "00000001").at(74, PRODUTTORE);   // head; 29 stays blank
    e.at(90, "1").at(91, "1").at(92, "0").zeri(93, 103);              // flags FR_54, FR_4, FR_5
    e.at(104, "01");                                                  // FR_6 "1"
    e.at(113, "ROSSI").at(137, "MARIO");                              // name test: natural person, no FR_3
    e.zeri(217, 230).at(231, "74123");
    e.at(236, "000021234567");                                        // FR_8 digits, zero-padded to 12
    e.zeri(248, 259);                                                 // empty fax
    e.at(260, "MARIO@ESEMPIO.IT").zeri(360, 360);                     // upper case
    e.at(370, "ROMA").at(410, "RM").at(412, "21031965").at(420, "M"); // birth: date day first
    // FR_13 is stored year first, 19650321, and written day first, 21031965. FR_19 and FR_35 are
    // turned round in the same way further on.
    e.zeri(421, 425).at(426, "MILANO").at(466, "MI").at(468, "VIA ROMA 1").at(503, "20100");
    e.at(512, "15012002").zeri(520, 521).zeri(628, 630).zeri(714, 716);
    e.zeri(726, 731);                                                 // legal-person months: zeros
    e.zeri(809, 819).zeri(897, 938);                                  // FR_26, FR_29 not for a natural person
    e.zeri(963, 965).zeri(978, 1023).zeri(1042, 1071);
    e.at(1072, "VRDLGI60A01F205Z").zeri(1088, 1099).at(1100, "01").zeri(1102, 1110);   // representative
    e.at(1111, "VERDI").at(1135, "LUIGI").at(1155, "M").at(1156, "01011960").at(1164, "TORINO").at(1204, "TO");
    e.at(1206, "MILANO").at(1246, "MI").at(1248, "20121").at(1253, "CORSO COMO 5").at(1288, "000000255512");
    e.zeri(1300, 1317).zeri(1327, 1380);
    // The counts FR_43 and FR_44 are padded to eight digits, "12" to 00000012, and are followed by
    // FR_45 and FR_46, one place each.
    e.at(1381, "00000012").at(1389, "00000003").at(1397, "11");       // boxes 1-4 ticked
    e.at(1399, "00");                                                 // two parts: signatures move to 1435
    e.at(1401, "00000002").at(1409, "10").at(1411, "00000001");       // FR_64, FR_66, FR_67, FR_65
    // FR_68 is written only when there are two parts. The signatures FR_61 and FR_62 follow it at
    // 1435 and 1436, so 1399 and 1400 hold zeros.
    e.at(1419, "BNCLGU80B02F205X").at(1435, "11").zeri(1437, 1453);
    e.at(1454, "01234567890").at(1470, "12345").at(1475, "10").at(1477, "10042003").at(1485, "1");
    e.at(1490, "CNFRSP70A01H501X").at(1506, "11").zeri(1513, 1546);
    // FR_55 is padded to 17 digits and FR_56 to 6, so the two fill 1552 to 1574 without a gap.
    e.at(1552, "00000000000000123").at(1569, "000045");              // protocol present
    // With a protocol the values of 1381 to 1398 are written a second time, in another order:
    // FR_45 and FR_46 come first, then the two counts.
    e.at(1575, "11").at(1577, "00000012").at(1585, "00000003");       // boxes 3, 4, 1, 2
    e.zeri(1864, 1878).zeri(1880, 1884).at(1898, "A");
    confronta(r, e.r);
    // Encoding also changes the state of the run, so the test looks past the record: the
    // indicator, the service text of 20 characters, the first letter of the declaration's flags
    // turned to S, and the count of records.
    EXPECT_EQ(stato.IndicatoreA, 1);
    EXPECT_EQ(deposito.righe[0].servizio, QString(19, QLatin1Char('0')) + QStringLiteral("1"));
    EXPECT_EQ(stato.QuadriDichiarazione[0], QStringLiteral("SNNNN"));
    EXPECT_EQ(stato.RecordGenerati, 1);
}

// The same cover page read from two archives whose tables hold its fields
// in other columns (the second lacks the company name, which a natural
// person's page does not read: every later field sits one column before)
// is the same record: each run finds the fields of its own table.
TEST_F(RecordB, LoStessoFrontespizioDaColonneAltrove)
{
    // FR_3 is left out so that the same list can be stored in both archives, the second of which
    // has no such column.
    const kv::test::ArchivioDiProva::Campi campi = {
        {"FR_1", "Rossi"}, {"FR_2", "Mario"}, {"FR_4", "1"}, {"FR_5", "0"}, {"FR_6", "1"}, {"FR_7", "74123"},
        {"FR_8", "021234567"}, {"FR_10", "mario@esempio.it"}, {"FR_11", "Roma"}, {"FR_12", "RM"},
        {"FR_13", "19650321"}, {"FR_14", "M"}, {"FR_15", "Milano"}, {"FR_16", "MI"}, {"FR_17", "Via Roma 1"},
        {"FR_18", "20100"}, {"FR_19", "20020115"}, {"FR_20", "200203"}, {"FR_21", "Napoli"},
        {"FR_30", "VRDLGI60A01F205Z"}, {"FR_31", "01"}, {"FR_32", "Verdi"}, {"FR_33", "Luigi"}, {"FR_34", "M"},
        {"FR_43", "12"}, {"FR_44", "3"}, {"FR_45", "1"}, {"FR_46", "1"}, {"FR_55", "123"}, {"FR_56", "45"},
        {"FR_61", "1"}, {"FR_62", "1"}, {"FR_63", "1"}, {"FR_64", "2"}, {"FR_65", "1"}, {"FR_66", "1"},
        {"FR_67", "0"}, {"FR_68", "BNCLGU80B02F205X"}, {"FR_69", "1"}};
    const QString prima = scrivi(campi);
    ASSERT_EQ(prima.size(), kLunghezzaRecord);

    kv::test::ArchivioDiProva altro;
    // The column is dropped before the page is stored, and every column after FR_3 moves one place
    // to the left.
    altro.db().execute(QStringLiteral("ALTER TABLE FRONTESPIZIO DROP COLUMN FR_3"));
    altro.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}}, campi);
    // The second run gets its own state, deposit and encoder. No fixture prepares them, so what
    // the record depends on, such as the producer's code and the ticked boxes, is set by hand; a
    // value unlike the first run's would show up as a difference in the comparison.
    StatoInvio stato2;
    stato2.CodiceProduttore = PRODUTTORE;
    stato2.Check1 = {true, true, true, true, true};
    stato2.preparaDichiarazioni(1);
    stato2.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
    DepositoLista deposito2;
    Codificatore c2{stato2, deposito2, &altro.archivio};
    auto fr = altro.db().openTable(QStringLiteral("FRONTESPIZIO"));
    // Makes sure that FR_4 really sits in different columns in the two tables. If it did not,
    // equal records would prove nothing about how fields are found.
    ASSERT_LT(fr->info().columnIndex(QStringLiteral("FR_4")),
              db().openTable(QStringLiteral("FRONTESPIZIO"))->info().columnIndex(QStringLiteral("FR_4")));
    ASSERT_TRUE(fr->seek({QStringLiteral("001"), CFD}));
    scrittura::FRONTESPIZIO(c2, *fr);
    ASSERT_EQ(deposito2.righe.size(), 1u);
    confronta(deposito2.righe[0].campo, prima);
}

TEST_F(RecordB, PersonaGiuridicaSenzaCapNeMinistero)
{
    // FR_14 Null makes this a legal person. FR_1, FR_11 and FR_13 are filled but must leave no
    // trace. FR_18 and FR_29 are empty texts, which give blanks and not zeros in their numeric
    // places.
    const QString r = scrivi({{"FR_1", "Nome ignorato"}, {"FR_3", "Alfa Beta srl"}, {"FR_14", db::Value()},
                              {"FR_11", "Ignorato"}, {"FR_13", "19650321"}, {"FR_15", "Caserta"}, {"FR_16", "CE"},
                              {"FR_17", "Via Vico 2"}, {"FR_18", ""}, {"FR_19", "20020115"}, {"FR_20", "200203"},
                              {"FR_21", "Napoli"}, {"FR_22", "NA"}, {"FR_23", "Via Toledo 10"}, {"FR_24", "80134"},
                              {"FR_25", "200111"}, {"FR_26", "1"}, {"FR_27", "2"}, {"FR_28", "3"}, {"FR_29", ""},
                              {"FR_43", "12"}, {"FR_55", ""}, {"FR_61", "1"}, {"FR_62", "0"}, {"FR_64", "0"},
                              {"FR_65", "0"}, {"FR_66", "0"}, {"FR_67", "0"}, {"FR_68", "BNCLGU80B02F205X"}});
    Atteso e;
    e.at(1, "B").at(2, CFD).at(18, "00000001").at(74, PRODUTTORE);
    e.zeri(90, 103).at(104, "00");                                    // flags empty: zeros; FR_6 empty: "00"
    e.at(157, "ALFA BETA SRL");                                       // name test: legal person
    e.zeri(217, 230).zeri(236, 259).zeri(360, 360);
    e.zeri(412, 419).zeri(421, 425).zeri(503, 507).zeri(512, 521);    // birth block: fillers only
    e.zeri(628, 630).zeri(714, 716);
    // A month is stored year first and written month first: FR_20 200203 becomes 032002, and FR_25
    // 200111 becomes 112001 on the next line.
    e.at(726, "032002").at(732, "NAPOLI").at(772, "NA").at(774, "VIA TOLEDO 10").at(809, "80134");   // months MMYYYY
    e.at(814, "112001").at(820, "CASERTA").at(860, "CE").at(862, "VIA VICO 2");
    e.zeri(902, 933);                                                 // 897-901: FR_18 empty gives blanks
    // FR_27 has two places, so "2" becomes "02", while FR_26 and FR_28 have one place each and
    // stay as they are.
    e.at(934, "1").at(935, "02").at(937, "3").at(938, "0");           // codes zero-padded
    e.zeri(963, 965).zeri(978, 1012);                                 // 1013-1023: FR_29 empty gives blanks
    e.zeri(1042, 1071);
    e.zeri(1088, 1099).zeri(1102, 1110).zeri(1156, 1163).zeri(1248, 1252).zeri(1288, 1317).zeri(1327, 1380);
    e.at(1381, "00000012").zeri(1389, 1398);                          // FR_43 with box 1 ticked
    e.at(1399, "10");                                                 // one part: FR_61, FR_62 here
    // FR_68 is filled in the page, yet its 16 places stay blank because there is only one part.
    e.zeri(1401, 1418).zeri(1435, 1453);                              // 1419-1434 blank without two parts
    e.zeri(1475, 1485).zeri(1506, 1507).zeri(1513, 1546);
    // The second copy of the counts depends on the protocol: FR_43 is 12 and stands at 1381, but
    // without FR_55 all 41 places here are zeros.
    e.zeri(1552, 1592);                                               // no protocol
    e.zeri(1864, 1878).zeri(1880, 1884).at(1898, "A");
    confronta(r, e.r);
    EXPECT_EQ(stato.IndicatoreA, 0);
}

// One rule: the fields to set on an otherwise bare cover page, the boxes that are ticked, and the
// text expected from a position counted from 1. The length of atteso decides how much of the
// record is compared, so the rest may hold anything.
struct CasoB {
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits only, as GoogleTest requires.
    const char *nome;
    std::vector<std::pair<const char *, db::Value>> campi;
    std::array<bool, 5> caselle;
    int posizione;
    const char *atteso;
};

class CasiB : public RecordB, public ::testing::WithParamInterface<CasoB> {};

TEST_P(CasiB, Posizioni)
{
    const CasoB &k = GetParam();
    // The boxes are set before the writer runs because they decide whether some counts and marks
    // are written or replaced by zeros.
    stato.Check1 = k.caselle;
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}});
    // A column name cannot be a bound parameter, so it goes into the text of the statement; the
    // value is bound, which lets a case store a Null.
    for (const auto &[nome, valore] : k.campi)
        db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET %1 = ?1").arg(QString::fromLatin1(nome)), {valore});
    auto fr = db().openTable(QStringLiteral("FRONTESPIZIO"));
    ASSERT_TRUE(fr->seek({QStringLiteral("001"), CFD}));
    scrittura::FRONTESPIZIO(c, *fr);
    const QString atteso = QString::fromUtf8(k.atteso);
    // at(0) throws when no record was stored, so the case fails instead of reading past the end of
    // the list.
    EXPECT_EQ(deposito.righe.at(0).campo.mid(k.posizione - 1, atteso.size()), atteso);
}

const std::array<bool, 5> tutte{true, true, true, true, true};
// The second box governs FR_43: when it is not ticked a count of 12 is written as 00000000, and
// the copy beside the protocol is zero too.
const std::array<bool, 5> senzaDipendenti{true, false, true, true, true};
// The fourth box governs FR_45. FR_46 does not depend on it, so the pair at 1575 becomes "01" when
// both fields are 1.
const std::array<bool, 5> senzaST{true, true, true, false, true};

// The expected text of dueParti reads from 1399 as "00" for the signatures that moved, 00000003
// for FR_64, "00" for FR_66 and FR_67, eight zeros for FR_65, the 16 characters of FR_68 and then
// "11" at 1435. In protocolloZeri a protocol made only of zeros counts as none, so FR_45 is not
// repeated at 1575. A single blank in FR_14 is neither a Null nor a letter, and the name and the
// birth block treat it differently. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Regole, CasiB,
    ::testing::Values(
        CasoB{"eventi", {{"FR_6", "1"}}, tutte, 104, "01"},
        CasoB{"telefono", {{"FR_8", "021234567"}}, tutte, 236, "000021234567"},
        CasoB{"nascita", {{"FR_14", "F"}, {"FR_13", "19650321"}}, tutte, 412, "21031965"},
        CasoB{"conteggioSpuntato", {{"FR_43", "12"}}, tutte, 1381, "00000012"},
        CasoB{"conteggioNonSpuntato", {{"FR_43", "12"}}, senzaDipendenti, 1381, "00000000"},
        // FR_64 3, FR_65 0: two parts, signatures at 1435-1436, FR_68 at 1419.
        CasoB{"dueParti", {{"FR_64", "3"}, {"FR_65", "0"}, {"FR_61", "1"}, {"FR_62", "1"}, {"FR_68", "BNCLGU80B02F205X"}},
              tutte, 1399, "00000000030000000000BNCLGU80B02F205X11"},
        // A Null counts as 0 in the sum: FR_64 3 alone still makes two parts.
        CasoB{"duePartiNull", {{"FR_64", "3"}, {"FR_65", db::Value()}, {"FR_61", "1"}}, tutte, 1399, "00"},
        CasoB{"duePartiNullFirme", {{"FR_64", "3"}, {"FR_65", db::Value()}, {"FR_61", "1"}}, tutte, 1435, "10"},
        CasoB{"unaParte", {{"FR_64", "0"}, {"FR_65", db::Value()}, {"FR_61", "1"}, {"FR_62", "1"}}, tutte, 1399, "11"},
        CasoB{"protocolloVuoto", {{"FR_55", ""}, {"FR_43", "12"}}, tutte, 1552, "00000000000000000000000000000000000000000"},
        CasoB{"protocolloZeri", {{"FR_55", "0000"}, {"FR_45", "1"}}, tutte, 1575, "0"},
        CasoB{"protocolloSenzaDipendenti", {{"FR_55", "9"}, {"FR_45", "1"}, {"FR_46", "1"}}, senzaDipendenti, 1575, "11000000000"},
        CasoB{"protocolloSenzaST", {{"FR_55", "9"}, {"FR_45", "1"}, {"FR_46", "1"}}, senzaST, 1575, "01"},
        CasoB{"quadroSTNonSpuntato", {{"FR_45", "1"}}, senzaST, 1397, "0"},
        // FR_14 a single blank: legal-person name block, natural-person birth block.
        CasoB{"sessoSpazioNome", {{"FR_14", " "}, {"FR_1", "Rossi"}, {"FR_3", "Alfa spa"}}, tutte, 113,
              "                                            ALFA SPA"},
        CasoB{"sessoSpazioNascita", {{"FR_14", " "}, {"FR_11", "Roma"}, {"FR_13", "19650321"}, {"FR_21", "Napoli"}}, tutte,
              370, "ROMA                                      21031965 00000"},
        CasoB{"sessoSpazioSede", {{"FR_14", " "}, {"FR_21", "Napoli"}}, tutte, 726, "000000      "},
        CasoB{"testoLungoTagliato", {{"FR_3", "Una denominazione molto lunga che supera i sessanta caratteri del campo"}},
              tutte, 157, "UNA DENOMINAZIONE MOLTO LUNGA CHE SUPERA I SESSANTA CARATTER"}),
    [](const ::testing::TestParamInfo<CasoB> &i) { return std::string(i.param.nome); });

TEST_F(RecordB, ConteggioIllegibileFermaIlFrontespizio)
{
    // A count that is no number stops the page, instead of being taken as 0 like a Null.
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}}, {{"FR_43", "dodici"}});
    const std::optional<ErroreScrittore> e = errore();
    // Ends the test when there was no failure, since the lines below read through the optional.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero, 13);
    EXPECT_EQ(e->testoFisso, QStringLiteral("Creazione frontespizio - Contattare Trevalon servizi"));
    EXPECT_EQ(e->campo, QStringLiteral("FR_43"));
}

TEST_F(RecordB, DataCheLoSchermoRifiutaFermaIlFrontespizioSoloSeScritta)
{
    // A birth date that is no date: refused for a natural person, whose
    // record carries it; a legal person's record carries zeros there.
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}},
               {{"FR_13", "19701301"}, {"FR_14", "M"}});
    const std::optional<ErroreScrittore> e = errore();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero, ErrValoreNonAmmesso);
    EXPECT_EQ(e->descrizione, QStringLiteral("Il valore '19701301' del campo FR_13 non e' una data"));
    EXPECT_EQ(e->testoFisso, QStringLiteral("Creazione frontespizio - Contattare Trevalon servizi"));
    EXPECT_EQ(e->campo, QStringLiteral("FR_13"));

    // The same page, bad date included, becomes a legal person's. Nothing was stored by the
    // refused attempt, so the single record counted below comes from this second one.
    db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_14 = NULL"));
    auto giuridica = db().openTable(QStringLiteral("FRONTESPIZIO"));
    ASSERT_TRUE(giuridica->seek({QStringLiteral("001"), CFD}));
    scrittura::FRONTESPIZIO(c, *giuridica);
    ASSERT_EQ(deposito.righe.size(), 1u);
    // mid counts from 0, so 411 is position 412, where the birth date begins.
    EXPECT_EQ(deposito.righe[0].campo.mid(411, 8), QStringLiteral("00000000"));
}

TEST_F(RecordB, CarattereNonAmmessoNominaLaPosizione)
{
    // FR_14 is not given, so the name is a legal person's and FR_3 starts at 157. Its first letter
    // is already one that the record cannot hold.
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}}, {{"FR_3", q("Łódź srl")}});
    const std::optional<ErroreScrittore> e = errore();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero, ErrCarattereNonAmmesso);
    EXPECT_EQ(e->testoFisso, QStringLiteral("Creazione frontespizio - Contattare Trevalon servizi"));
    // The failure names a place in the record, counted from 1, and not the field as the other
    // failures do.
    EXPECT_EQ(e->campo, QStringLiteral("posizione 157"));
}

// A date goes day first and a month month first by character places,
// whatever the archive holds: a short text keeps the places it has.
TEST(DateGiornoPrima, PerPostiDiCarattere)
{
    struct Caso {
        const char *archivio, *data, *mese;
    };
    // Places 1 to 4 are the year, 5 and 6 the month, 7 and 8 the day. In "2002123" the day is just
    // "3", which gives 3122002; anything past the eighth place is dropped. Blanks count as places:
    // "  2002  " has year "  20", month "02" and a blank day, which gives "  02  20".
    const Caso casi[] = {
        {"", "", ""},
        {"2002", "2002", "2002"},
        {"200212", "122002", "122002"},
        {"2002123", "3122002", "122002"},
        {"20021231", "31122002", "122002"},
        {"2002123199", "31122002", "122002"},
        {"  2002  ", "  02  20", "02  20"},
    };
    // The forms that write into a given text must replace what it holds. It starts with a longer
    // text and is then passed from call to call, so anything left over would show in the next
    // comparison.
    QString riusato = QStringLiteral("resto di una data precedente");
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.archivio);
        const QString a = QString::fromLatin1(c.archivio);
        EXPECT_EQ(scrittura::dataGiornoPrima(a), QString::fromLatin1(c.data));
        EXPECT_EQ(scrittura::meseAnno(a), QString::fromLatin1(c.mese));
        scrittura::dataGiornoPrima(a, riusato);
        EXPECT_EQ(riusato, QString::fromLatin1(c.data));
        scrittura::meseAnno(a, riusato);
        EXPECT_EQ(riusato, QString::fromLatin1(c.mese));
    }
}

} // namespace

namespace {

// Pieces are joined one after the other as the text has them, each cut
// where the text ends, however long the whole, and into the very text they
// are cut from.
TEST(Unisci, PezziUnoDopoLAltro)
{
    const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The second round cuts the pieces from the very text that receives them, so a result written
    // too early would destroy pieces not yet read.
    for (const bool stessa : {false, true}) {
        SCOPED_TRACE(stessa);
        // Gives u its starting text: the alphabet when it is also the source, otherwise nothing.
        // It is called before every join because the previous one left its result in u.
        const auto stanza = [&] { return stessa ? QString::fromLatin1("ABCDEFGHIJKLMNOPQRSTUVWXYZ") : QString(); };
        QString u = stanza();
        // Each pair is a start, counted from 0, and a length. {20, 4} gives UVWX and {0, 4} gives
        // ABCD; in place, putting UVWX at the front first would overwrite the ABCD still to be
        // copied.
        scrittura::unisci(stessa ? QStringView(u) : QStringView(alfabeto), {{20, 4}, {0, 4}}, u);
        EXPECT_EQ(u, QStringLiteral("UVWXABCD"));
        u = stanza();
        // {24, 5} asks for five characters where only two are left, so it gives YZ and the whole
        // is 22 long.
        scrittura::unisci(stessa ? QStringView(u) : QStringView(alfabeto), {{10, 10}, {0, 10}, {24, 5}}, u);
        EXPECT_EQ(u, QStringLiteral("KLMNOPQRSTABCDEFGHIJYZ"));
        u = stanza();
        // A start past the end, {30, 2}, and a length of zero both give nothing, while {25, 4} is
        // cut to the last letter.
        scrittura::unisci(stessa ? QStringView(u) : QStringView(alfabeto), {{30, 2}, {25, 4}, {0, 0}}, u);
        EXPECT_EQ(u, QStringLiteral("Z"));
    }
}

} // namespace
