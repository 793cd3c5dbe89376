// The reload of one declaration: cover page, sections ST and SX, employee
// and self-employment certifications, agents, the list of declarations and
// the company-code checks, on files made by hand.
#include "platform/archiverelations.h"
#include "reload/dichiarazioni.h"
#include "shared/lettura.h"
#include "reload/letturab.h"
#include "reload/ricarica.h"
#include "reload/tests/filediprova.h"
#include "shared/controllovalori.h"
#include "shared/generi.h"
#include "shared/numbers.h"
#include "shared/tracciatog.h"

#include "testsupport/archiviodiprova.h"
#include "testsupport/dichiarazioniuniche.h"
#include "testsupport/fotografia.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <tuple>

using namespace kv;
using namespace kv::ricarica;
using namespace kv::test;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501U");
const QString PERC = QStringLiteral("BNCLGU80A01F205X");
const QString AGENTE = QStringLiteral("01234567890");

// The file written into the archive's folder as MOD77003.001 and staged.
void caricaIn(ArchivioDiProva &arch, const FileDiProva &f)
{
    const QString p = arch.cartella() + QStringLiteral("/MOD77003.001");
    f.scrivi(p);
    Caricamento c(arch.db());
    c.inizia();
    const auto g = c.caricaFile(p);
    ASSERT_FALSE(g) << messaggioGuasto("MOD77003.001", *g);
}

// The reload of the staged declaration CFD under the company code given.
EsitoRicarica ricaricaIn(ArchivioDiProva &arch, const QString &codazi = QStringLiteral("001"))
{
    OpzioniRicarica o;
    o.cfd = CFD;
    o.codazi = codazi;
    return RicaricaDichiarazione(arch.db(), o).esegui();
}

class Ricarica : public ::testing::Test {
protected:
    void carica(const FileDiProva &f) { caricaIn(a, f); }
    // A file of one declaration with the records given.
    void carica(const std::function<void(FileDiProva &)> &corpo)
    {
        FileDiProva f;
        f.A();
        corpo(f);
        f.Z();
        carica(f);
    }
    EsitoRicarica ricarica(const QString &codazi = QStringLiteral("001"), bool accoda = false)
    {
        OpzioniRicarica o;
        o.cfd = CFD;
        o.codazi = codazi;
        o.descrizione = CFD + QStringLiteral(" ROSSI");
        o.accodaST = o.accodaDip = o.accodaAut = accoda;
        RicaricaDichiarazione r(a.db(), o);
        return r.esegui();
    }
    // The reload refuses the declaration with this error and leaves the
    // archive as `prima` shows it.
    void rifiutata(Sezione sezione, int numero, const QString &descrizione, const QStringList &prima)
    {
        try {
            ricarica();
            ADD_FAILURE() << "accettata";
        } catch (const ErroreRicarica &e) {
            EXPECT_EQ(e.sezione, sezione);
            EXPECT_EQ(e.numero, numero);
            EXPECT_EQ(e.descrizione, descrizione);
        }
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
    QString fr(int n, const QString &codazi = QStringLiteral("001"))
    {
        return a.campo("FRONTESPIZIO", QStringLiteral("FR_%1").arg(n), "CODAZI = ? AND CFD = ?", {codazi, CFD}).toText();
    }
    void frontespizio(const QString &codazi = QStringLiteral("001"))
    {
        a.aggiungi("FRONTESPIZIO", {{"CODAZI", codazi}, {"CFD", CFD}});
    }
    ArchivioDiProva a;
};

// ---- cover page --------------------------------------------------------------

TEST_F(Ricarica, IlFrontespizioTornaDalRecordB)
{
    frontespizio();
    a.db().execute("UPDATE FRONTESPIZIO SET FR_57 = 'VECCHIO', FR_3 = 'SOCIETA'");
    carica([](FileDiProva &f) {
        f.B(CFD, {{104, "00"},
                  {113, "ROSSI"},
                  {137, "MARIO"},
                  {260, "MARIO.ROSSI@ESEMPIO.IT.CON.UN.INDIRIZZO.LUNGO"},
                  {370, "SAN GIOVANNI IN PERSICETO"},
                  {410, "BO"},
                  {412, "31121970"},
                  {420, "M"},
                  {426, "ROMA"},
                  {1381, "00000000"},
                  {1397, "0"},
                  {1575, "1"},
                  {1577, "00000012"}});
    });
    const EsitoRicarica e = ricarica();
    EXPECT_TRUE(e.acquisita);
    EXPECT_TRUE(e.avvisi.isEmpty());
    EXPECT_EQ(fr(1), "ROSSI");
    EXPECT_EQ(fr(2), "MARIO");
    EXPECT_EQ(fr(3), "");          // a natural person has no denomination
    EXPECT_EQ(fr(57), "");         // not carried by the file: back to its default
    EXPECT_EQ(fr(6), "0");
    EXPECT_EQ(fr(10), "MARIO.ROSSI@ESEMPIO.IT.CON.UN.");
    EXPECT_EQ(fr(11), "SAN GIOVANNI IN PERSICETO");
    EXPECT_EQ(fr(13), "19701231");
    EXPECT_EQ(fr(15), "ROMA");
    EXPECT_EQ(fr(19), "00000000");
    // The payee count is the payees' of the rows stored (none), whatever
    // record B and its copy beside the protocol say.
    EXPECT_EQ(fr(43), "0");
    EXPECT_EQ(fr(45), "1");
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 1);
}

TEST_F(Ricarica, SenzaRecordBNasceUnFrontespizioVuotoSoloSeManca)
{
    carica([](FileDiProva &f) { f.elementi('E', CFD, 1, QString(), {el("ST002007", "A")}); });
    EsitoRicarica e = ricarica();
    EXPECT_TRUE(e.acquisita);
    ASSERT_EQ(e.avvisi.size(), 1);
    EXPECT_EQ(e.avvisi[0], "Attenzione !!! per questa dichiarazione non esiste frontespizio\rNe verra' creato uno vuoto da "
                           "integrare con i dati");
    EXPECT_EQ(fr(13), "00000000");
    EXPECT_EQ(fr(45), "1");
    e = ricarica();
    EXPECT_TRUE(e.avvisi.isEmpty());
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 1);
}

// The reading of record B, worked out from the writer's layout table, is
// the one of the cover page's reload: every field at its position, with its
// conversion, for the right kind of declarant, and the second slices that
// stand in for a zero.
TEST(LetturaRecordB, OgniCampoAllaSuaPosizione)
{
    QStringList letti;
    for (const CampoB &c : letturaRecordB())
        letti << QStringLiteral("%1 %2 FR_%3 %4%5%6")
                     .arg(c.posizione)
                     .arg(c.lunghezza)
                     .arg(c.campo)
                     .arg(QString("RTNDME").at(int(c.conversione)))
                     .arg(QString("-FA").at(int(c.quando)))
                     .arg(c.ripiego ? " ripiego" : "");
    const QStringList attesi{
        "90 1 FR_54 T-", "91 1 FR_4 T-", "92 1 FR_5 T-", "104 2 FR_6 E-", "113 24 FR_1 RF", "137 20 FR_2 RF",
        "157 60 FR_3 TA", "231 5 FR_7 T-", "236 12 FR_8 T-", "248 12 FR_9 T-", "260 30 FR_10 R-", "370 40 FR_11 RF",
        "410 2 FR_12 TF", "412 8 FR_13 DF", "420 1 FR_14 TF", "426 40 FR_15 RF", "466 2 FR_16 TF", "468 35 FR_17 RF",
        "503 5 FR_18 TF", "512 8 FR_19 DF", "726 6 FR_20 MA", "732 40 FR_21 RA", "772 2 FR_22 TA", "774 35 FR_23 RA",
        "809 5 FR_24 TA", "814 6 FR_25 MA", "820 40 FR_15 RA", "860 2 FR_16 TA", "862 35 FR_17 RA", "897 5 FR_18 TA",
        "934 1 FR_26 TA", "935 2 FR_27 TA", "937 1 FR_28 TA", "1013 11 FR_29 TA", "1072 16 FR_30 R-", "1100 2 FR_31 T-",
        "1111 24 FR_32 R-", "1135 20 FR_33 R-", "1155 1 FR_34 T-", "1156 8 FR_35 D-", "1164 40 FR_36 R-",
        "1204 2 FR_37 T-", "1206 40 FR_38 R-", "1246 2 FR_39 T-", "1248 5 FR_40 T-", "1253 35 FR_41 R-",
        "1288 12 FR_42 T-", "1381 8 FR_43 N-", "1389 8 FR_44 N-", "1397 1 FR_45 T-", "1398 1 FR_46 T-",
        "1399 1 FR_61 T-", "1400 1 FR_62 T-", "1401 8 FR_64 N-", "1409 1 FR_66 T-", "1410 1 FR_67 T-",
        "1411 8 FR_65 N-", "1419 16 FR_68 R-", "1435 1 FR_61 T- ripiego", "1436 1 FR_62 T- ripiego",
        "1454 16 FR_47 R-", "1470 5 FR_48 T-", "1475 1 FR_49 T-", "1476 1 FR_50 T-", "1477 8 FR_51 D-",
        "1485 1 FR_63 T-", "1490 16 FR_52 R-", "1506 1 FR_53 T-", "1507 1 FR_69 T-", "1552 17 FR_55 T-",
        "1569 6 FR_56 T-", "1575 1 FR_45 T- ripiego", "1576 1 FR_46 T- ripiego", "1577 8 FR_43 N- ripiego",
        "1585 8 FR_44 N- ripiego"};
    EXPECT_EQ(letti, attesi);
}

// ---- section ST ----------------------------------------------------------------

TEST_F(Ricarica, IRighiSTDelDichiaranteEDiUnSostitutoCreato)
{
    frontespizio();
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "002"}, {"CFD", "ALTRO"}});
    a.aggiungi("QUADROST", {{"CODAZI", "001"}, {"CFD", CFD}, {"CFS", CFD}, {"SEQ", 1}, {"ST_1", "200101"}});
    carica([](FileDiProva &f) {
        f.elementi('E', CFD, 1, QString(),
                   {el("ST002001", "012002"), num("ST002002", "1234,56"), num("ST002010", "1"), el("ST002011", "05"),
                    num("ST003002", "1500"), el("ST001001", AGENTE), el("ST002001", "022002"), num("ST002006", "7")});
    });
    ricarica();
    // The agent gets the first code no cover page and no agent holds.
    EXPECT_EQ(a.campo("ANAGSOSTITUTI", "CODAZI", "CFS = ?", {AGENTE}).toText(), "003");
    EXPECT_EQ(a.campo("ANAGSOSTITUTI", "ASOST_4", "CFS = ?", {AGENTE}).toText(), "00000000");
    EXPECT_EQ(a.campo("ANAGSOSTITUTI", "ASOST_10", "CFS = ?", {AGENTE}).toText(), "001");
    EXPECT_EQ(a.conta("QUADROST", "CODAZI = '001'"), 2);
    EXPECT_EQ(a.campo("QUADROST", "ST_1", "CODAZI = '001' AND ST_2 > 0").toText(), "200201");
    EXPECT_EQ(a.campo("QUADROST", "ST_2", "CODAZI = '001' AND ST_1 = '200201'").toDouble(), 1234.56);
    EXPECT_EQ(a.campo("QUADROST", "ST_12", "CODAZI = '001' AND ST_1 = '200201'").toText(), "1");
    EXPECT_EQ(a.campo("QUADROST", "ST_1", "CODAZI = '001' AND ST_2 = 1500").toText(), "000000");
    EXPECT_EQ(a.campo("QUADROST", "ST_12", "CODAZI = '001' AND ST_2 = 1500").toText(), "0");
    EXPECT_EQ(a.campo("QUADROST", "ST_6", "CODAZI = '003' AND CFS = ?", {AGENTE}).toDouble(), 7);
    EXPECT_EQ(fr(45), "1");
    // Appending stores the rows again beside the ones there.
    ricarica("001", true);
    EXPECT_EQ(a.conta("QUADROST"), 6);
    EXPECT_EQ(a.conta("ANAGSOSTITUTI"), 1);
    ricarica("001", false);
    EXPECT_EQ(a.conta("QUADROST"), 3);
}

// ---- section SX ----------------------------------------------------------------

TEST_F(Ricarica, IlQuadroSXEScrittoPerInteroNeiSuoiTrentunoRighi)
{
    frontespizio();
    // Amounts stored as the entry screen stores them (two decimals).
    carica([](FileDiProva &f) {
        f.elementi('F', CFD, 1, QString(),
                   {num("SX001001", "100"), num("SX004006", "12,5"), num("SX005001", "3"), num("SX034006", "9"),
                    num("SX035001", "1"), num("SX035003", "1"), num("SX003001", "77")});
    });
    ricarica();
    EXPECT_EQ(a.conta("QUADROSX"), 31);
    auto sx = [&](const char *seq, int n) {
        return a.campo("QUADROSX", QStringLiteral("SX_%1").arg(n), "SEQ = ?", {QString::fromLatin1(seq)}).toText();
    };
    EXPECT_EQ(sx("001", 1), "100,00");
    EXPECT_EQ(sx("001", 7), "12,50");
    EXPECT_EQ(sx("002", 2), "3,00");
    EXPECT_EQ(sx("031", 7), "9,00");
    EXPECT_EQ(sx("001", 8), "1");
    EXPECT_EQ(sx("001", 9), "0");
    EXPECT_EQ(sx("001", 10), "1");
    EXPECT_EQ(sx("015", 3), "0,00");
    EXPECT_EQ(fr(46), "1");
}

// ---- employee income ---------------------------------------------------------------

TEST_F(Ricarica, DueCertificazioniDiUnPercipienteEDiUnErede)
{
    frontespizio();
    a.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "DFNTUO40A01H501X"}, {"PERC_11", "D"}});
    carica([](FileDiProva &f) {
        f.elementi('G', CFD, 1, PERC,
                   {el("DA001001", PERC), el("DA001002", "BIANCHI"), el("DA001003", "LUIGI"), num("DA001005", "01021980"),
                    el("DA001009", "Z"), el("DA001010", "ROMA"), num("DB001001", "1500,00"), num("DB001003", "1"),
                    num("DB001061", "2002"), el("DB001125", "DFNTUO40A01H501X"), num("DB001A69", "5"),
                    num("DB001B69", "12"), el("DC001001", "A"), el("DC001003", "C"), num("DC001016", "011111111111"),
                    num("DC001020", "3112"), num("DC003030", "01012002"), num("DC001013", "1A"),
                    num("DD001001", "7"), num("DD001072", "0304"), num("DD001036", "2"),
                    num("DB002001", "200"), num("DC005031", "55"), num("DC002031", "44")});
    });
    const EsitoRicarica e = ricarica();
    EXPECT_EQ(e.certificazioni, 2);
    // The heir and the deceased payee it names.
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_11", "CFP = ?", {PERC}).toText(), "E");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_13", "CFP = ?", {PERC}).toText(), "DFNTUO40A01H501X");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_4", "CFP = ?", {PERC}).toText(), "19800201");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_12", "CFP = ?", {PERC}).toText(), "001");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_11", "CFP = 'DFNTUO40A01H501X'").toText(), "X");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_13", "CFP = 'DFNTUO40A01H501X'").toText(), PERC);
    ASSERT_EQ(a.conta("QUADROLDIP1"), 2);
    const auto seq = a.db().scalar("SELECT MIN(SEQ) FROM QUADROLDIP1").toInt();
    auto ld = [&](int t, int n, std::int64_t s) {
        return a.campo(QStringLiteral("QUADROLDIP%1").arg(t), QStringLiteral("LDIP%1_%2").arg(t).arg(n), "SEQ = ?", {s});
    };
    EXPECT_EQ(ld(1, 1, seq).toDouble(), 1500);
    EXPECT_EQ(ld(1, 6, seq).toText(), "1");
    EXPECT_EQ(ld(1, 56, seq).toInt(), 2002);
    EXPECT_EQ(ld(1, 57, seq).toText(), "N");
    EXPECT_EQ(ld(2, 8, seq).toText(), "05");
    EXPECT_EQ(ld(2, 9, seq).toText(), "12");
    EXPECT_EQ(ld(2, 71, seq).toText(), "DFNTUO40A01H501X");
    EXPECT_EQ(ld(3, 1, seq).toText(), "A C");
    EXPECT_EQ(ld(3, 14, seq).toText(), "100000000000");
    EXPECT_EQ(ld(3, 18, seq).toText(), "1231");
    EXPECT_EQ(ld(3, 46, seq).toText(), "20020101");   // DC030 on the block's third row
    EXPECT_EQ(ld(3, 11, seq).toInt(), 0);
    EXPECT_EQ(ld(3, 29, seq).toDouble(), 0);
    EXPECT_EQ(ld(4, 1, seq).toText(), "07");
    EXPECT_EQ(ld(4, 65, seq).toText(), "0403");
    EXPECT_EQ(ld(4, 29, seq).toText(), "1");
    // The second certification takes its block from rows 5 to 8.
    EXPECT_EQ(ld(1, 1, seq + 1).toDouble(), 200);
    EXPECT_EQ(ld(3, 29, seq + 1).toDouble(), 55);
    EXPECT_EQ(ld(4, 1, seq + 1).toText(), "00");
    EXPECT_EQ(fr(43), "1");
}

// Certification data for a payee the archive lacks, with no quadro DA to
// register it: refused naming the employee-income section, the record and
// the payee, the archive unchanged.
TEST_F(Ricarica, CertificazioneSenzaQuadroDADiUnPercipienteNonInArchivio)
{
    frontespizio();
    carica([&](FileDiProva &f) { f.elementi('G', CFD, 1, QStringLiteral("AAAAAA80A01H501A"), {num("DB001001", "100")}); });
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    rifiutata(Sezione::LavDipendente, ErrTipo,
              QStringLiteral("Record G del percipiente AAAAAA80A01H501A: la certificazione di lavoro dipendente non ha il "
                             "quadro DA e il percipiente non e' in archivio per la ditta 001. Registrare il percipiente o "
                             "ricaricare un file che porti il quadro DA."),
              prima);
}

// A period's years and months come back each into its own field, and the
// paid months come back as the file means them: no DC016 beside the pay is
// every month paid. Certifications without quadro DA of payees the archive
// lacks are refused at the records G that carry them, the archive as it
// was; with the payees registered they are taken.
TEST_F(Ricarica, PeriodiEMesiPagatiTornanoComeIlFileLiIntende)
{
    frontespizio();
    const struct {
        const char *cfp;
        QStringList elementi;
        std::vector<std::pair<const char *, const char *>> attesi;   // field, value ("" for Null)
    } casi[] = {
        // Months only, in each of the four periods.
        {"AAAAAA80A01H501A", {num("DB001B69", "7"), num("DB001B70", "11"), num("DB001B85", "3"), num("DB001B95", "6")},
         {{"LDIP2_8", "00"}, {"LDIP2_9", "07"}, {"LDIP2_10", "00"}, {"LDIP2_11", "11"}, {"LDIP2_12", "00"},
          {"LDIP2_13", "03"}, {"LDIP2_74", "00"}, {"LDIP2_75", "06"}}},
        // Years only; both; neither (the fields keep the new row's value).
        {"BBBBBB80A01H501B", {num("DB001A69", "2"), num("DB001A70", "1"), num("DB001B70", "4"), num("DB001062", "10")},
         {{"LDIP2_8", "02"}, {"LDIP2_9", "00"}, {"LDIP2_10", "01"}, {"LDIP2_11", "04"}, {"LDIP2_12", ""}, {"LDIP2_13", ""}}},
        // No DC016 beside the pay: all months paid; with DC015 or without
        // pay, the twelve "0" of an empty certification; twelve "0" in the
        // file: every month paid.
        {"CCCCCC80A01H501C", {num("DC001011", "1000")}, {{"LDIP3_14", "111111111111"}, {"LDIP3_13", "0"}}},
        {"DDDDDD80A01H501D", {num("DC001012", "10")}, {{"LDIP3_14", "111111111111"}}},
        {"EEEEEE80A01H501E", {num("DC001011", "1000"), num("DC001015", "1")}, {{"LDIP3_14", "000000000000"}, {"LDIP3_13", "1"}}},
        {"FFFFFF80A01H501F", {num("DB001062", "10")}, {{"LDIP3_14", "000000000000"}}},
        {"GGGGGG80A01H501G", {num("DC001011", "5"), num("DC001016", "000000000000")}, {{"LDIP3_14", "111111111111"}}},
        {"HHHHHH80A01H501H", {num("DC001011", "5"), num("DC001016", "110000000001")}, {{"LDIP3_14", "001111111110"}}},
    };
    carica([&](FileDiProva &f) {
        int modulo = 0;
        for (const auto &c : casi)
            f.elementi('G', CFD, ++modulo, QString::fromLatin1(c.cfp), c.elementi);
    });
    rifiutata(Sezione::LavDipendente, ErrTipo,
              QStringLiteral("Record G del percipiente AAAAAA80A01H501A: la certificazione di lavoro dipendente non ha il "
                             "quadro DA e il percipiente non e' in archivio per la ditta 001. Registrare il percipiente o "
                             "ricaricare un file che porti il quadro DA."),
              fotografia(a.db(), tabelleArchivio()));
    for (const auto &c : casi)
        a.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", QString::fromLatin1(c.cfp)}, {"PERC_11", "D"}});
    ricarica();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.cfp);
        for (const auto &[campo, atteso] : c.attesi) {
            const QString nome = QString::fromLatin1(campo);
            const db::Value v = a.campo(QStringLiteral("QUADROLDIP") + nome.mid(4, 1), nome, "CFP = ?", {QString::fromLatin1(c.cfp)});
            EXPECT_EQ(v.toText(), QString::fromLatin1(atteso)) << campo;
        }
    }
}

// The file sends a payee's data with the payee's first certification only:
// a linked agent's certification in the same payee group still gets its
// payee registered under the agent's code, from the group's data, so the
// next generation does not pass it over.
TEST_F(Ricarica, LaCertificazioneDelSostitutoNelGruppoDelPercipienteNeRegistraIlPercipiente)
{
    frontespizio();
    carica([](FileDiProva &f) {
        f.elementi('G', CFD, 1, PERC,
                   {el("DA001001", PERC), el("DA001002", "BIANCHI"), el("DA001003", "LUIGI"), num("DB001001", "100"),
                    el("DA000000", AGENTE), num("DB002043", "1")});
    });
    const EsitoRicarica e = ricarica();
    EXPECT_EQ(e.certificazioni, 2);
    const QString codice = a.campo("ANAGSOSTITUTI", "CODAZI", "CFS = ?", {AGENTE}).toText();
    EXPECT_EQ(codice, "002");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CODAZI = ? AND CFP = ?", {codice, PERC}).toText(), "BIANCHI");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_12", "CODAZI = ? AND CFP = ?", {codice, PERC}).toText(), "002");
    EXPECT_EQ(a.conta("QUADROLDIP1", "CODAZI = ? AND CFS = ?", {codice, AGENTE}), 1);
    // Counted once for the declarant's company and once for the agent's.
    EXPECT_EQ(fr(43), "2");
}

TEST_F(Ricarica, IlConteggioDeiPercipientiInAccodamentoEQuelloDiTutti)
{
    frontespizio();
    a.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "VRDLGU80A01F205X"}});
    a.aggiungi("QUADROLDIP1", {{"CODAZI", "001"}, {"CFD", CFD}, {"CFS", CFD}, {"CFP", "VRDLGU80A01F205X"}, {"SEQ", 1}});
    carica([](FileDiProva &f) {
        f.elementi('G', CFD, 1, PERC, {el("DA001002", "BIANCHI"), num("DB001001", "10")});
        f.elementi('G', CFD, 2, PERC, {num("DB001001", "20")});   // interleaved, same payee
    });
    ricarica("001", true);
    EXPECT_EQ(fr(43), "2");
}

// ---- self-employment ---------------------------------------------------------------

TEST_F(Ricarica, IlPercipienteStranieroSiRiconciliaConQuelloGiaRegistrato)
{
    frontespizio();
    a.aggiungi("PERCPARCELLE", {{"CFP", "*STRANIERO000001"}, {"APARC_1", "SMITH"}, {"APARC_2", "JOHN"}, {"APARC_4", "19600101"},
                                {"APARC_14", "039"}});
    carica([](FileDiProva &f) {
        f.elementi('H', CFD, 1, QString(),
                   {el("AU001002", "SMITH"), el("AU001003", "JOHN"), num("AU001005", "01011960"), num("AU001015", "039"),
                    el("AU001016", "A"), num("AU001017", "2002"), num("AU001019", "1000,50")});
        f.elementi('H', CFD, 2, PERC, {el("AU001002", "ROSSI"), num("AU001019", "10"), num("AU002019", "20")});
    });
    ricarica();
    EXPECT_EQ(a.conta("QUADROLAUT"), 3);
    EXPECT_EQ(a.campo("QUADROLAUT", "LAUT_4", "CFP = '*STRANIERO000001'").toDouble(), 1000.5);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = '*STRANIERO000002'"), 0);
    // The digit boxes and the province as the fee payee registry stores
    // them when left empty.
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_9", "CFP = ?", {PERC}).toText(), "00");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_14", "CFP = ?", {PERC}).toText(), "000");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_8", "CFP = ?", {PERC}).toText(), "");
    EXPECT_EQ(a.campo("QUADROLAUT", "LAUT_2", "CFP = ?", {PERC}).toText(), "0000");
    EXPECT_EQ(fr(44), "2");
}

// A foreign payee certified in two declarations, and under an agent, is one
// registry row whichever declaration is reloaded first; every certification
// points at it; and the company that lists two foreign payees gets their
// keys in the order its records list them.
TEST_F(Ricarica, UnoStranieroInDueDichiarazioniEUnaSolaRigaDelRegistro)
{
    const QString CFD2 = QStringLiteral("01234567890");
    const auto straniero = [](const char *cognome, const char *lordo) {
        return QStringList{el("AU001002", cognome), el("AU001003", "JOHN"), num("AU001005", "01011960"),
                           num("AU001015", "39"), el("AU001016", "A"), num("AU001019", lordo)};
    };
    FileDiProva f;
    f.A();
    f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
    f.elementi('H', CFD, 1, QString(), straniero("YOUNG", "10"));
    f.elementi('H', CFD, 2, QString(), QStringList{el("AU000000", AGENTE)} + straniero("YOUNG", "11"));
    f.B(CFD2, {{157, "ALFA SPA"}});
    f.elementi('H', CFD2, 1, QString(), straniero("SMITH", "20"));
    f.elementi('H', CFD2, 2, QString(), straniero("YOUNG", "21"));
    f.Z();
    for (const bool primaLaSeconda : {false, true}) {
        SCOPED_TRACE(primaLaSeconda ? "prima la seconda dichiarazione" : "nell'ordine del file");
        ArchivioDiProva arch;
        caricaIn(arch, f);
        QList<std::pair<QString, QString>> ordine{{CFD, "001"}, {CFD2, "004"}};
        if (primaLaSeconda)
            std::swap(ordine[0], ordine[1]);
        for (const auto &[cfd, codazi] : ordine) {
            OpzioniRicarica o;
            o.cfd = cfd;
            o.codazi = codazi;
            RicaricaDichiarazione(arch.db(), o).esegui();
        }
        EXPECT_EQ(arch.conta("PERCPARCELLE", "TRIM(APARC_1) = 'YOUNG'"), 1);
        EXPECT_EQ(arch.conta("PERCPARCELLE", "TRIM(APARC_1) = 'SMITH'"), 1);
        EXPECT_EQ(arch.conta("QUADROLAUT"), 4);
        EXPECT_EQ(arch.conta("QUADROLAUT", "CFP NOT IN (SELECT CFP FROM PERCPARCELLE)"), 0);
        const QString young = arch.campo("PERCPARCELLE", "CFP", "TRIM(APARC_1) = 'YOUNG'").toText();
        const QString smith = arch.campo("PERCPARCELLE", "CFP", "TRIM(APARC_1) = 'SMITH'").toText();
        EXPECT_EQ(arch.conta("QUADROLAUT", "CFP = ?", {young}), 3);
        EXPECT_LT(smith, young);
    }
}

// The registry row of the same person held before the run keeps the
// certifications, whatever its key; the row the run made goes.
TEST_F(Ricarica, LoStranieroGiaRegistratoTieneLeCertificazioni)
{
    frontespizio();
    const QString CF = QStringLiteral("SMTJHN60A01Z114X");
    a.aggiungi("PERCPARCELLE",
               {{"CFP", CF}, {"APARC_1", "SMITH"}, {"APARC_2", "JOHN"}, {"APARC_4", "19600101"}, {"APARC_14", "039"}});
    carica([](FileDiProva &f) {
        f.elementi('H', CFD, 1, QString(),
                   {el("AU001002", "SMITH"), el("AU001003", "JOHN"), num("AU001005", "01011960"), num("AU001015", "39"),
                    num("AU001019", "10")});
    });
    ricarica();
    EXPECT_EQ(a.conta("PERCPARCELLE"), 1);
    EXPECT_EQ(a.conta("QUADROLAUT", "CFP = ?", {CF}), 1);
}

// Two foreign companies of one name in two states, certified by one owner
// and by two, beside a payee resident in Italy of that name: each keeps its
// registry row, its state and its certification's amount.
TEST_F(Ricarica, DueStranieriOmonimiRestanoDueConLeLoroCertificazioni)
{
    const auto acme = [](const char *stato, const char *lordo) {
        return QStringList{el("AU001002", "ACME LTD"), num("AU001015", stato), el("AU001016", "A"), num("AU001019", lordo)};
    };
    for (const bool dueProprietari : {false, true}) {
        SCOPED_TRACE(dueProprietari ? "due proprietari" : "un proprietario");
        ArchivioDiProva arch;
        arch.aggiungi("PERCPARCELLE", {{"CFP", PERC}, {"APARC_1", "ACME LTD"}, {"APARC_4", "00000000"}, {"APARC_14", "000"}});
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
        f.elementi('H', CFD, 1, QString(), acme("031", "10000"));
        f.elementi('H', CFD, 2, QString(),
                   dueProprietari ? QStringList{el("AU000000", AGENTE)} + acme("040", "5000") : acme("040", "5000"));
        f.Z();
        caricaIn(arch, f);
        EXPECT_EQ(ricaricaIn(arch).certificazioni, 2);
        EXPECT_EQ(arch.conta("PERCPARCELLE", "TRIM(APARC_1) = 'ACME LTD'"), 3);
        EXPECT_EQ(arch.conta("QUADROLAUT"), 2);
        EXPECT_EQ(arch.conta("QUADROLAUT", "CFP = ?", {PERC}), 0);
        for (const auto &[stato, lordo] : {std::pair{"031", 10000.0}, std::pair{"040", 5000.0}}) {
            const QString chiave = arch.campo("PERCPARCELLE", "CFP", "APARC_14 = ?", {QString::fromLatin1(stato)}).toText();
            EXPECT_TRUE(chiave.startsWith("*STRANIERO")) << stato;
            EXPECT_EQ(arch.campo("QUADROLAUT", "LAUT_4", "CFP = ?", {chiave}).toDouble(), lordo) << stato;
        }
    }
}

// ---- failures -----------------------------------------------------------------------

// A value its field cannot take refuses the declaration, and the archive
// stays as it was. (Codes the layout does not define never reach the run:
// the check of the whole file refuses them.)
TEST_F(Ricarica, GliElementiFuoriTracciatoRifiutanoLaDichiarazione)
{
    frontespizio();
    a.aggiungi("QUADROST", {{"CODAZI", "001"}, {"CFD", CFD}, {"CFS", CFD}, {"SEQ", 1}, {"ST_1", "200101"}});
    const struct {
        const char *caso;
        QChar tipo;
        QString cfp;
        QString elemento;
        Sezione sezione;
        int numero;
        QString descrizione;
    } casi[] = {
        // Amounts refused name the element and the box it fills.
        {"importo ST", 'E', {}, num("ST002003", "12A"), Sezione::ST, ErrTipo,
         "Importo non valido nell'elemento ST002003 per il campo ST_3: \"12A\""},
        {"importo H", 'H', PERC, num("AU001019", "1.2.3"), Sezione::LavAutonomo, ErrTipo,
         "Importo non valido nell'elemento AU001019 per il campo LAUT_4: \"1.2.3\""},
        {"importo G", 'G', PERC, num("DB001001", "1,2,3"), Sezione::LavDipendente, ErrTipo,
         "Importo non valido nell'elemento DB001001 per il campo LDIP1_1: \"1,2,3\""},
        {"testo in campo numerico", 'G', PERC, el("DB001061", "ANNO"), Sezione::LavDipendente, ErrTipo,
         "Valore non numerico nell'elemento DB001061 per il campo LDIP1_56: \"ANNO\""},
        {"importo SX", 'F', {}, num("SX001001", "1A"), Sezione::SX, ErrTipo,
         "Importo non valido nell'elemento SX001001 per il campo SX_1: \"1A\""},
        {"importo ST con tre decimali", 'E', {}, num("ST002003", "12,345"), Sezione::ST, ErrTipo,
         "Importo con piu' di due decimali nell'elemento ST002003 per il campo ST_3: \"12,345\""},
        {"importo G con tre decimali", 'G', PERC, num("DB001001", "100,001"), Sezione::LavDipendente, ErrTipo,
         "Importo con piu' di due decimali nell'elemento DB001001 per il campo LDIP1_1: \"100,001\""},
        {"importo DD con tre decimali", 'G', PERC, num("DD001002", "7,125"), Sezione::LavDipendente, ErrTipo,
         "Importo con piu' di due decimali nell'elemento DD001002 per il campo LDIP4_2: \"7,125\""},
        {"importo H con tre decimali", 'H', PERC, num("AU001019", "100,001"), Sezione::LavAutonomo, ErrTipo,
         "Importo con piu' di due decimali nell'elemento AU001019 per il campo LAUT_4: \"100,001\""},
        {"importo SX con tre decimali", 'F', {}, num("SX004003", "0,005"), Sezione::SX, ErrTipo,
         "Importo con piu' di due decimali nell'elemento SX004003 per il campo SX_4: \"0,005\""},
        {"testo in campo numerico DC", 'G', PERC, el("DC001068", "7A"), Sezione::LavDipendente, ErrTipo,
         "Valore non numerico nell'elemento DC001068 per il campo LDIP3_93: \"7A\""},
        // Two values refused in one certification: the one named is the
        // first in the order of the layout's fields, not of the file's
        // elements (the rows of section 2 of DC come last in the layout).
        {"due valori errati G", 'G', PERC, num("DC001031", "1A") + el("DC001068", "7A"), Sezione::LavDipendente, ErrTipo,
         "Valore non numerico nell'elemento DC001068 per il campo LDIP3_93: \"7A\""},
        {"testo troppo lungo ST", 'E', {}, el("ST002008", "ABC"), Sezione::ST, ErrTipo,
         "Valore non ammesso nel campo ST_8 (elemento ST002008): \"ABC\" e' piu' lungo di 2 caratteri"},
        {"testo troppo lungo G", 'G', PERC, el("DB001075", "123"), Sezione::LavDipendente, ErrTipo,
         "Valore non ammesso nel campo LDIP2_19 (elemento DB001075): \"123\" e' piu' lungo di 2 caratteri"},
    };
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.B(CFD, {{157, "NUOVA SOCIETA"}});
            f.elementi('E', CFD, 1, QString(), {el("ST002007", "B")});
            f.elementi(k.tipo, CFD, 1, k.cfp, {k.elemento});
        });
        try {
            ricarica();
            ADD_FAILURE() << "accettata";
        } catch (const ErroreRicarica &e) {
            EXPECT_EQ(e.sezione, k.sezione);
            EXPECT_EQ(e.numero, k.numero);
            EXPECT_EQ(e.descrizione, k.descrizione);
            EXPECT_EQ(messaggioErrore(e, "X").right(65), "\r\rDichiarazione non acquisita: l'archivio non e' stato modificato");
        }
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
}

// Beside the refusals of text in a number field above: a blank element for
// such a field is taken, and the field holds the whole number 0.
TEST_F(Ricarica, UnTestoBiancoInCampoNumericoVale0)
{
    frontespizio();
    const struct {
        const char *caso;
        QString elemento;
        const char *tabella;
        const char *campo;
    } casi[] = {
        {"testo bianco in campo numerico", el("DB001061", ""), "QUADROLDIP1", "LDIP1_56"},
        {"testo bianco in campo numerico DC", el("DC001068", ""), "QUADROLDIP3", "LDIP3_93"},
        {"testo bianco nell'ultimo campo numerico DC", el("DC001083", ""), "QUADROLDIP3", "LDIP3_105"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.elementi('G', CFD, 1, PERC, {el("DA001002", "BIANCHI"), num("DB001001", "10"), k.elemento});
        });
        try {
            EXPECT_TRUE(ricarica().acquisita);
        } catch (const ErroreRicarica &e) {
            ADD_FAILURE() << messaggioErrore(e, CFD).toStdString();
        }
        ASSERT_EQ(a.conta(QString::fromLatin1(k.tabella)), 1);
        EXPECT_EQ(a.db()
                      .scalar(QStringLiteral("SELECT typeof(%1) || ' ' || %1 FROM %2").arg(k.campo, k.tabella))
                      .toText(),
                  QStringLiteral("integer 0"));
    }
}

TEST_F(Ricarica, SenzaCodiciLiberiIlSostitutoNonSiCreaENullaCambia)
{
    {
        db::Transaction tr(a.db());
        for (int c = 1; c <= 999; ++c) {
            const QString codazi = QString::number(c).rightJustified(3, '0');
            a.aggiungi("FRONTESPIZIO", {{"CODAZI", codazi}, {"CFD", c == 1 ? CFD : QStringLiteral("X") + codazi}});
        }
        tr.commit();
    }
    carica([](FileDiProva &f) {
        f.elementi('H', CFD, 1, PERC, {el("AU000000", AGENTE), el("AU001002", "ROSSI"), num("AU001019", "10")});
    });
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    try {
        ricarica();
        ADD_FAILURE() << "accettata";
    } catch (const ErroreRicarica &e) {
        EXPECT_EQ(e.descrizione, "Codici azienda/sostituti esauriti CONTATTARE ZAREROVIVURI");
        EXPECT_EQ(e.sezione, Sezione::LavAutonomo);
    }
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
}

// ---- list and target -----------------------------------------------------------------

TEST_F(Ricarica, LaListaHaUnaRigaDi106CaratteriPerDichiarante)
{
    carica([](FileDiProva &f) {
        f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}});
        f.elementi('E', CFD, 1, QString(), {el("ST002007", "B")});
        f.elementi('H', "01234567890", 1, PERC, {el("AU001002", "X")});
    });
    const QStringList l = LISTADARICARICARE(a.db());
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], "- Dic. da acquisire - 01234567890      Frontespizio non trovato          N        N    N      N      S    ");
    EXPECT_EQ(l[1], "- Dic. da acquisire - RSSMRA70A01H501U ROSSI                    M.       S        S    N      N      N    ");
    EXPECT_EQ(l[1].size(), 106);
    EXPECT_EQ(intestazioneLista().indexOf("FRONTESPIZIO"), 68);
    EXPECT_EQ(messaggioGiaAcquisita(rigaAcquisita(l[0])), "Dichiarazione 01234567890 gia' acquisita");
    EXPECT_EQ(messaggioGiaAcquisita(l[1]), "Dichiarazione RSSMRA70A01H501U ROSSI                    M. gia' acquisita");
}

TEST_F(Ricarica, IlCodiceAziendaDiUnSostitutoERifiutatoComeQuelloDiUnaDichiarazione)
{
    frontespizio("005");
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "006"}, {"CFD", "ALTRO"}});
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "007"}, {"CFS", AGENTE}, {"ASOST_10", "006"}});
    const QString riga = kDaAcquisire + CFD + QStringLiteral(" ROSSI");
    const DichiarazioniPresenti p = caricalistadichesi(a.db(), riga);
    ASSERT_EQ(p.righe.size(), 1);
    EXPECT_TRUE(p.righe[0].startsWith("005 " + CFD + " "));
    SceltaDestinazione s;
    s.codiciPresenti = p.codici;
    s.rigaList1 = riga;
    const struct {
        const char *codice;
        EsitoScelta::Stato stato;
        QString messaggio;
    } casi[] = {
        {"", EsitoScelta::Rifiutata, "Manca codice azienda"},
        {"000", EsitoScelta::Rifiutata, "Manca codice azienda"},
        {"6", EsitoScelta::Rifiutata, "Codice azienda: 006 gia' attribuito...utilizzare altra numerazione "},
        {"7", EsitoScelta::Rifiutata, "Codice azienda: 007 gia' attribuito...utilizzare altra numerazione "},
        // A free code, but the fiscal code is declaration 005's already.
        {"1", EsitoScelta::Rifiutata,
         "Attenzione !!! Frontespizio gia' esistente con codice fiscale " + CFD +
             " con codice azienda 005\r\rSelezionare dalla lista la dichiarazione da sovrascrivere"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.codice);
        s.codiceDigitato = QString::fromLatin1(k.codice);
        const EsitoScelta e = controllaScelta(a.db(), s);
        EXPECT_EQ(e.stato, k.stato);
        EXPECT_EQ(e.messaggio, k.messaggio);
    }
    s.codiceDigitato = "5";
    s.accodaDip = true;
    const EsitoScelta e = controllaScelta(a.db(), s);
    EXPECT_EQ(e.stato, EsitoScelta::DaConfermare);
    EXPECT_EQ(e.messaggio, "Dichiarazione:005 " + CFD + " esistente\r\rOpzioni di ricarico selezionate:\r\r"
                           "Righi quadro ST verranno cancellati\rCertificati lavoro dipendente verranno accodati a quelli "
                           "esistenti\rCertificati lavoro autonomo verranno cancellati\r\rLe impostazioni evidenziate sono "
                           "corrette ?\r");
    s.rigaList1.clear();
    EXPECT_EQ(controllaScelta(a.db(), s).messaggio, "Nessuna dichiarazione selezionata");
}

// The two places the loaders keep but never store (ST colonna 000, SX rigo
// 3) are passed over: the declaration is acquired and the archive is the
// one the same file gives without them. Other codes the layout does not
// define refuse the file (lettura_test).
TEST_F(Ricarica, IPostiMaiMemorizzatiSonoIgnorati)
{
    const auto archivioDa = [](ArchivioDiProva &arch, const QString &aggiunto, QChar tipo) {
        FileDiProva f;
        f.A();
        f.B(CFD, {{157, "SOCIETA"}});
        QStringList st{el("ST002001", "012002"), num("ST002002", "100")};
        QStringList sx{num("SX001001", "100"), num("SX004001", "3")};
        QStringList g{el("DA001002", "BIANCHI"), num("DB001001", "1000"), num("DC001011", "1"), num("DD001001", "7")};
        if (!aggiunto.isEmpty())
            (tipo == 'E' ? st : tipo == 'F' ? sx : g) << aggiunto;
        f.elementi('E', CFD, 1, QString(), st);
        f.elementi('F', CFD, 1, QString(), sx);
        f.elementi('G', CFD, 1, PERC, g);
        f.Z();
        caricaIn(arch, f);
        EXPECT_TRUE(ricaricaIn(arch).acquisita);
        return fotografia(arch.db(), tabelleArchivio());
    };
    ArchivioDiProva base;
    const QStringList atteso = archivioDa(base, QString(), 'E');
    const struct {
        const char *caso;
        QChar tipo;
        QString elemento;
    } casi[] = {
        {"colonna ST 000", 'E', el("ST002000", "X")},
        {"rigo SX 3", 'F', num("SX003001", "77")},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        ArchivioDiProva prova;
        try {
            EXPECT_EQ(archivioDa(prova, k.elemento, k.tipo), atteso);
        } catch (const ErroreRicarica &e) {
            ADD_FAILURE() << messaggioErrore(e, CFD).toStdString();
        }
    }
}

// A file edited by hand in lower case: record kinds, declarant codes and
// element codes are read as capitals, so each variant reloads into the
// archive the file in capitals gives, and the list holds one declaration.
TEST_F(Ricarica, ICodiciInMinuscoloSonoLettiInMaiuscolo)
{
    enum Minuscolo { Niente = 0, Tipi = 1, Dichiarante = 2, Codici = 4 };
    const auto archivioDa = [](ArchivioDiProva &arch, int minuscolo) {
        const auto m = [&](const QString &t, Minuscolo parte) { return minuscolo & parte ? t.toLower() : t; };
        const auto e = [&](const QString &codice, const QString &valore) { return el(m(codice, Codici), valore); };
        const auto n = [&](const QString &codice, const QString &valore) { return num(m(codice, Codici), valore); };
        const QString cfd = m(CFD, Dichiarante);
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
        f.elementi(m("E", Tipi).at(0), cfd, 1, QString(),
                   {e("ST002001", "012002"), n("ST002002", "100"), e("ST001001", AGENTE), n("ST002005", "7")});
        f.elementi(m("F", Tipi).at(0), cfd, 1, QString(), {n("SX001001", "100"), n("SX004001", "3"), n("SX035002", "1")});
        f.elementi(m("G", Tipi).at(0), cfd, 1, PERC,
                   {e("DA001001", PERC), e("DA001002", "BIANCHI"), n("DB001001", "1000"), n("DC001011", "1"),
                    n("DD001001", "7"), e("DA000000", AGENTE), n("DB001001", "20")});
        f.elementi(m("H", Tipi).at(0), cfd, 1, QString(),
                   {e("AU001002", "SMITH"), e("AU001003", "JOHN"), n("AU001005", "01011960"), n("AU001015", "39"),
                    e("AU001016", "A"), n("AU001019", "10"), e("AU000000", AGENTE), n("AU002019", "5")});
        f.Z();
        caricaIn(arch, f);
        EXPECT_EQ(LISTADARICARICARE(arch.db()).size(), 1);
        const EsitoRicarica esito = ricaricaIn(arch);
        EXPECT_TRUE(esito.acquisita);
        EXPECT_EQ(esito.certificazioni, 4);
        return fotografia(arch.db(), tabelleArchivio());
    };
    ArchivioDiProva base;
    const QStringList atteso = archivioDa(base, Niente);
    const struct {
        const char *caso;
        int minuscolo;
    } casi[] = {
        {"tipi di record", Tipi},
        {"codice del dichiarante", Dichiarante},
        {"codici degli elementi", Codici},
        {"tutto", Tipi | Dichiarante | Codici},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        ArchivioDiProva prova;
        try {
            EXPECT_EQ(archivioDa(prova, k.minuscolo), atteso);
        } catch (const ErroreRicarica &e) {
            ADD_FAILURE() << messaggioErrore(e, CFD).toStdString();
        }
    }
}

// Every fiscal code of the file in small letters (the heads' payees, the
// linked agents, a deceased named by an heir, the cover page's and the
// certifications' codes) is stored in capitals, as the screens store it:
// the archive ends as the file in capitals leaves it, with the archive's
// relations on, and a payee registered before stands once.
TEST_F(Ricarica, ICodiciFiscaliInMinuscoloSonoMemorizzatiInMaiuscolo)
{
    const QString sostituto = QStringLiteral("VRDGNN60A01H501K");
    const QString deceduto = QStringLiteral("DFNTUO40A01H501X");
    const QString autonomo = QStringLiteral("FPRPLA70A01F205K");
    const FettaCodiceFiscale firmatario = fetteCodiceFiscaleB().front();
    const auto archivioDa = [&](ArchivioDiProva &arch, bool minuscolo) {
        const auto m = [&](const QString &t) { return minuscolo ? t.toLower() : t; };
        {
            db::Transaction righe(arch.db());
            arch.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD}});
            arch.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", deceduto}, {"PERC_1", "DEFUNTI"}});
            righe.commit();
        }
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}, {firmatario.da, m(QStringLiteral("RSSGPP50A01H501Z"))}});
        f.elementi('E', CFD, 1, QString(),
                   {el("ST002001", "012002"), num("ST002002", "100"), el("ST001001", m(sostituto)), num("ST002005", "7")});
        f.elementi('G', CFD, 1, m(deceduto),
                   {el("DA001001", m(deceduto)), el("DA001002", "DEFUNTI"), num("DB001001", "100"),
                    el("DA000000", m(sostituto)), num("DB001001", "20")});
        f.elementi('G', CFD, 2, m(PERC),
                   {el("DA001001", m(PERC)), el("DA001002", "BIANCHI"), el("DA001009", "Z"), num("DB001001", "1500"),
                    el("DB001125", m(deceduto))});
        f.elementi('H', CFD, 1, m(autonomo),
                   {el("AU001002", "FERRARI"), el("AU001016", "A"), num("AU001019", "10"), el("AU000000", m(sostituto)),
                    num("AU002019", "5")});
        f.Z();
        caricaIn(arch, f);
        try {
            const EsitoRicarica esito = ricaricaIn(arch);
            EXPECT_TRUE(esito.acquisita);
        } catch (const ErroreRicarica &e) {
            ADD_FAILURE() << messaggioErrore(e, CFD).toStdString();
        }
        return fotografia(arch.db(), tabelleArchivio());
    };
    ArchivioDiProva maiuscolo;
    const QStringList atteso = archivioDa(maiuscolo, false);
    EXPECT_EQ(maiuscolo.conta("PERCETTORI", "CODAZI = '001' AND CFP = ?", {deceduto}), 1);
    EXPECT_EQ(maiuscolo.campo("PERCETTORI", "PERC_13", "CFP = ?", {PERC}).toText(), deceduto);
    EXPECT_EQ(maiuscolo.conta("ANAGSOSTITUTI", "CFS = ?", {sostituto}), 1);
    ArchivioDiProva prova;
    const QStringList ottenuto = archivioDa(prova, true);
    for (qsizetype i = 0; i < std::max(ottenuto.size(), atteso.size()); ++i)
        EXPECT_EQ(ottenuto.value(i), atteso.value(i)) << i;
}

// A payee or an agent the archive holds with its code in small letters (as
// a release before or another tool left it) and a file that names it in
// capitals: storing the capitals beside it would make it stand twice, so
// the declaration is refused, naming the code as the file and the archive
// write it, the registry where to correct it and the file's record, and
// the archive stays as it was. Corrected in capitals, it reloads once.
TEST_F(Ricarica, UnCodiceRegistratoInMinuscoloNonRaddoppia)
{
    const QString FPR = QStringLiteral("FPRPLA70A01F205K");
    const QString AGENTE2 = QStringLiteral("VRDGNN60A01H501K");
    frontespizio();
    a.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", PERC.toLower()}, {"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.aggiungi("PERCPARCELLE", {{"CFP", FPR.toLower()}, {"APARC_1", "FERRARI"}, {"APARC_14", "000"}});
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "007"}, {"CFS", AGENTE2.toLower()}, {"ASOST_4", "00000000"}, {"ASOST_10", "001"}});
    const auto rifiuto = [](const QString &chi, const QString &codice, const QString &anagrafica) {
        return QStringLiteral("%1 %2 e' gia' nell'%3 con il codice fiscale scritto in minuscolo (\"%4\"): correggerlo in "
                              "maiuscolo con \"Cambia C.F.\" nell'%3 e ripetere il caricamento")
            .arg(chi, codice, anagrafica, codice.toLower());
    };
    const struct {
        const char *caso;
        QChar tipo;
        QString cfp;
        QStringList elementi;
        Sezione sezione;
        QString descrizione;
        const char *tabella, *campo;
        QString codice;
    } casi[] = {
        {"percipiente di lavoro dipendente", 'G', PERC,
         {el("DA001001", PERC), el("DA001002", "BIANCHI"), num("DB001001", "100")}, Sezione::LavDipendente,
         rifiuto("Il percipiente", PERC, "anagrafica dei percipienti della ditta 001"), "PERCETTORI", "CFP", PERC},
        {"percipiente di lavoro autonomo", 'H', FPR, {el("AU001002", "FERRARI"), el("AU001016", "A"), num("AU001019", "10")},
         Sezione::LavAutonomo, rifiuto("Il percipiente", FPR, "anagrafica dei percipienti di lavoro autonomo"),
         "PERCPARCELLE", "CFP", FPR},
        {"sostituto", 'E', QString(),
         {el("ST002001", "012002"), num("ST002002", "100"), el("ST001001", AGENTE2), num("ST002005", "7")}, Sezione::ST,
         rifiuto("Il sostituto", AGENTE2, "anagrafica dei sostituti"), "ANAGSOSTITUTI", "CFS", AGENTE2},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
            f.elementi(k.tipo.toLatin1(), CFD, 1, k.cfp, k.elementi);
        });
        rifiutata(k.sezione, ErrTipo, k.descrizione, fotografia(a.db(), tabelleArchivio()));
        EXPECT_NE(messaggioErrore(ErroreRicarica(ErrTipo, k.descrizione, k.sezione), CFD).indexOf(recordDellaSezione(k.sezione)),
                  -1);
    }
    // The codes corrected in capitals: each stands once after the reload.
    for (const auto &k : casi)
        a.db().execute(QStringLiteral("UPDATE %1 SET %2 = upper(%2)").arg(QLatin1String(k.tabella), QLatin1String(k.campo)));
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
            f.elementi(k.tipo.toLatin1(), CFD, 1, k.cfp, k.elementi);
        });
        try {
            EXPECT_TRUE(ricarica().acquisita);
        } catch (const ErroreRicarica &e) {
            ADD_FAILURE() << messaggioErrore(e, CFD).toStdString();
        }
        EXPECT_EQ(a.conta(QLatin1String(k.tabella), QStringLiteral("upper(%1) = ?").arg(QLatin1String(k.campo)), {k.codice}), 1);
    }
}

// Where the archive holds more than one candidate the first by key is taken:
// the linked agent by company code and the foreign payee by its key (the
// older "*STRANIERO" first). A second record B of one declarant refuses the
// file (the reading's table of damaged files).
TEST_F(Ricarica, FraPiuRigheLaPrimaPerChiave)
{
    frontespizio();
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "007"}, {"CFS", AGENTE}, {"ASOST_10", "001"}});
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "005"}, {"CFS", AGENTE}, {"ASOST_10", "001"}});
    for (const char *chiave : {"*STRANIERO000005", "*STRANIERO000002"})
        a.aggiungi("PERCPARCELLE",
                   {{"CFP", chiave}, {"APARC_1", "SMITH"}, {"APARC_2", "JOHN"}, {"APARC_4", "19600101"}, {"APARC_14", "039"}});
    carica([](FileDiProva &f) {
        f.B(CFD, {{157, "PRIMA SOCIETA"}});
        f.elementi('H', CFD, 1, QString(),
                   {el("AU001002", "SMITH"), el("AU001003", "JOHN"), num("AU001005", "01011960"), num("AU001015", "039"),
                    num("AU001019", "10")});
        f.elementi('H', CFD, 2, PERC, {el("AU000000", AGENTE), el("AU001002", "ROSSI"), num("AU001019", "20")});
    });
    ricarica();
    EXPECT_EQ(fr(3).trimmed(), "PRIMA SOCIETA");
    EXPECT_EQ(a.conta("QUADROLAUT", "CODAZI = '005' AND CFP = ?", {PERC}), 1);
    EXPECT_EQ(a.conta("QUADROLAUT", "CODAZI = '007'"), 0);
    EXPECT_EQ(a.conta("QUADROLAUT", "CODAZI = '001' AND CFP = '*STRANIERO000002'"), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP LIKE '*STRANIERO%'"), 2);   // the new key was folded back
}

// A quote in a name is stored as it stands, in every table it reaches and in
// the search of the foreign payee.
TEST_F(Ricarica, UnApostrofoNeiNomiArrivaComeE)
{
    carica([](FileDiProva &f) {
        f.B(CFD, {{113, "D'ANGELO"}, {137, "MARIO"}, {420, "M"}, {426, "SANT'AGATA"}});
        f.elementi('G', CFD, 1, PERC, {el("DA001002", "D'AMICO"), num("DB001001", "10")});
        f.elementi('H', CFD, 1, QString(),
                   {el("AU001002", "O'BRIEN"), el("AU001003", "SEAN"), num("AU001005", "01011960"), num("AU001015", "36"),
                    num("AU001019", "10")});
    });
    EXPECT_TRUE(LISTADARICARICARE(a.db()).value(0).contains("D'ANGELO"));
    ricarica();
    EXPECT_EQ(fr(1), "D'ANGELO");
    EXPECT_EQ(fr(15), "SANT'AGATA");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CFP = ?", {PERC}).toText(), "D'AMICO");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_1", "CFP LIKE '*STRANIERO%'").toText(), "O'BRIEN");
    // A second reload finds the same foreign payee and registers no other.
    carica([](FileDiProva &f) {
        f.elementi('H', CFD, 1, QString(),
                   {el("AU001002", "O'BRIEN"), el("AU001003", "SEAN"), num("AU001005", "01011960"), num("AU001015", "36"),
                    num("AU001019", "10")});
    });
    ricarica();
    EXPECT_EQ(a.conta("PERCPARCELLE"), 1);
    EXPECT_EQ(a.conta("QUADROLAUT"), 1);
}

// Why a file made by hand is refused while it is read, before any row is
// stored (nullopt: it is read whole).
std::optional<GuastoFile> guastoDellaLettura(ArchivioDiProva &arch, const std::function<void(FileDiProva &)> &corpo)
{
    FileDiProva f;
    f.A();
    corpo(f);
    f.Z();
    const QString p = arch.cartella() + QStringLiteral("/MOD77003.001");
    f.scrivi(p);
    Caricamento c(arch.db());
    c.inizia();
    return c.caricaFile(p);
}

// A fiscal code of the file has the form of one wherever it stands: the
// codes of the heads, of the linked agents, of the cover page and of the
// certifications (found from the catalogues and the layouts, so a field
// added to them is here too). One of another form refuses the file while it
// is read, or the declaration as its rows are stored, naming where it
// stands and the value; the archive stays as it was. One of the form is
// taken.
TEST_F(Ricarica, UnCodiceFiscaleSenzaLaFormaDiUnoRifiutaLaDichiarazione)
{
    frontespizio();
    struct Caso {
        QString dove;  // what the refusal names: a head, an element, a field
        std::function<void(FileDiProva &, const QString &)> file;
        int larghezza = 16; // the characters of the value the file holds
    };
    std::vector<Caso> casi = {
        {QStringLiteral("del dichiarante"), [](FileDiProva &f, const QString &v) { f.B(v, {{157, QStringLiteral("ALTRA")}}); }},
        {QStringLiteral("del percipiente"),
         [](FileDiProva &f, const QString &v) { f.elementi('G', CFD, 1, v, {el("DA001002", "BIANCHI")}); }},
        {QStringLiteral("del percipiente"),
         [](FileDiProva &f, const QString &v) { f.elementi('H', CFD, 1, v, {el("AU001002", "ROSSI")}); }},
        {QStringLiteral("ST001001"),
         [](FileDiProva &f, const QString &v) {
             f.elementi('E', CFD, 1, QString(), {el("ST001001", v), el("ST002007", "B")});
         }},
        {QStringLiteral("AU000000"),
         [](FileDiProva &f, const QString &v) {
             f.elementi('H', CFD, 1, PERC, {el("AU000000", v), el("AU001002", "ROSSI"), el("AU001016", "A")});
         }},
        {QStringLiteral("DA000000"),
         [](FileDiProva &f, const QString &v) {
             f.elementi('G', CFD, 1, PERC, {el("DA000000", v), el("DA001002", "BIANCHI")});
         }},
    };
    // The cover page's codes at their places of record B.
    for (const FettaCodiceFiscale &b : fetteCodiceFiscaleB())
        casi.push_back({QString::fromLatin1(b.campo),
                        [da = b.da](FileDiProva &f, const QString &v) {
                            f.B(CFD, {{157, QStringLiteral("NUOVA SOCIETA")}, {da, v}});
                        },
                        b.lunghezza});
    // The certifications' codes, as their elements of records G.
    const auto quadro = [&casi](const char *q, std::span<const tracciatog::Voce> voci) {
        for (const tracciatog::Voce &v : voci) {
            const Campo *c = v.campo ? campoDellArchivio(QString::fromLatin1(v.campo)) : nullptr;
            if (!c || !campoCodiceFiscale(*c))
                continue;
            const QString elemento = QLatin1String(q) + QStringLiteral("001") +
                                     QString::fromLatin1(v.colonna).rightJustified(3, QLatin1Char('0'));
            casi.push_back({QString::fromLatin1(v.campo), [elemento](FileDiProva &f, const QString &val) {
                                f.elementi('G', CFD, 1, PERC, {el("DA001002", "BIANCHI"), el(elemento, val)});
                            }});
        }
    };
    quadro("DA", tracciatog::kDA);
    quadro("DB", tracciatog::kDB1);
    quadro("DB", tracciatog::kDB2);
    quadro("DC", tracciatog::kDC1a);
    quadro("DC", tracciatog::kDC1b);
    quadro("DC", tracciatog::kDC3);
    quadro("DC", tracciatog::kDC4);
    quadro("DC", tracciatog::kDCInpdap);
    quadro("DC", tracciatog::kDCInail);
    quadro("DD", tracciatog::kDD);
    QStringList dove;
    for (const Caso &k : casi)
        dove << k.dove;
    // The signatories', the intermediaries' and the certifications' codes.
    for (const char *n : {"FR_30", "FR_47", "FR_52", "FR_68", "LDIP1_37", "LDIP2_71", "LDIP3_88", "LDIP4_63"})
        EXPECT_TRUE(dove.contains(QString::fromLatin1(n))) << n;

    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    // Why the file or the declaration is refused (empty: taken).
    const auto rifiuto = [&](const Caso &k, const QString &v) -> QString {
        const std::optional<GuastoFile> g = guastoDellaLettura(a, [&](FileDiProva &f) {
            if (!k.dove.startsWith(QStringLiteral("FR_")))
                f.B(CFD, {{157, QStringLiteral("NUOVA SOCIETA")}});
            k.file(f, v);
        });
        if (g)
            return g->descrizione;
        try {
            ricarica();
        } catch (const ErroreRicarica &e) {
            return e.descrizione;
        }
        return QString();
    };
    for (const Caso &k : casi) {
        for (const char *errato : {"RSSMRA70A01H5'1S", "RSSMRA70 01H501S", "P1Z", "1111111111A"}) {
            const QString v = QString::fromLatin1(errato).left(k.larghezza);
            SCOPED_TRACE(qPrintable(k.dove + QStringLiteral(" ") + v));
            const QString motivo = rifiuto(k, v);
            EXPECT_TRUE(motivo.contains(k.dove)) << qPrintable(motivo);
            EXPECT_TRUE(motivo.contains(trimBlanks(v))) << qPrintable(motivo);
            EXPECT_TRUE(motivo.contains(QStringLiteral("non e' un codice fiscale"))) << qPrintable(motivo);
            EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
        }
    }
    // The same places with a code of the form: taken.
    for (const Caso &k : casi) {
        SCOPED_TRACE(qPrintable(k.dove));
        const QString motivo = rifiuto(k, QStringLiteral("12345678903"));
        EXPECT_TRUE(motivo.isEmpty()) << qPrintable(motivo);
    }
}

// A value the entry screens refuse ("Data errata", a year or a code not of
// its list) refuses the declaration, naming the field and the element: the
// archive stays as it was.
TEST_F(Ricarica, UnValoreCheLoSchermoRifiutaRifiutaLaDichiarazione)
{
    frontespizio();
    const struct {
        const char *caso;
        QChar tipo;
        QString cfp;
        QString elemento;
        Sezione sezione;
        QString descrizione;
    } casi[] = {
        {"31 aprile", 'H', QString(), num("AU001005", "31042002"), Sezione::LavAutonomo,
         "Valore non ammesso nel campo APARC_4 (elemento AU001005): \"20020431\" non e' una data"},
        {"29 febbraio 2003", 'H', QString(), num("AU001005", "29022003"), Sezione::LavAutonomo,
         "Valore non ammesso nel campo APARC_4 (elemento AU001005): \"20030229\" non e' una data"},
        {"lettere nell'anno", 'H', QString(), el("AU001017", "20AB"), Sezione::LavAutonomo,
         "Valore non ammesso nel campo LAUT_2 (elemento AU001017): \"20AB\" non e' un anno"},
        {"causale fuori elenco", 'H', QString(), el("AU001016", "J"), Sezione::LavAutonomo,
         "Valore non ammesso nel campo LAUT_1 (elemento AU001016): \"J\" non e' un codice ammesso (ABCDEFGHILMNPQRSTUVWZ)"},
        {"nascita del percipiente", 'G', PERC, num("DA001005", "01AB1970"), Sezione::LavDipendente,
         "Valore non ammesso nel campo PERC_4 (elemento DA001005): \"1970AB01\" non e' una data"},
        {"sesso del percipiente", 'G', PERC, el("DA001004", "X"), Sezione::LavDipendente,
         "Valore non ammesso nel campo PERC_3 (elemento DA001004): \"X\" non e' un sesso (M o F)"},
    };
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.B(CFD, {{157, "NUOVA SOCIETA"}});
            if (k.tipo == 'H' && k.elemento.startsWith(QStringLiteral("AU001016")))
                f.elementi('H', CFD, 1, QString(), {el("AU001002", "ROSSI"), k.elemento, num("AU001019", "10")});
            else if (k.tipo == 'H')
                f.elementi('H', CFD, 1, QString(), {el("AU001002", "ROSSI"), el("AU001016", "A"), k.elemento, num("AU001019", "10")});
            else
                f.elementi('G', CFD, 1, k.cfp, {el("DA001002", "BIANCHI"), k.elemento, num("DB001001", "10")});
        });
        rifiutata(k.sezione, ErrTipo, k.descrizione, prima);
    }
}

// A value refused in a later certification is refused as well when the
// same field held a good value in the certifications before it.
TEST_F(Ricarica, UnValoreRifiutatoDopoUnoBuonoNelloStessoCampoRifiutaLaDichiarazione)
{
    frontespizio();
    const QString ALTRO = QStringLiteral("FPRPLA70A01F205K");
    const struct {
        const char *caso;
        QChar tipo;
        QString buono, cattivo;
        Sezione sezione;
        QString descrizione;
    } casi[] = {
        {"causale", 'H', el("AU001016", "A"), el("AU001016", "J"), Sezione::LavAutonomo,
         "Valore non ammesso nel campo LAUT_1 (elemento AU001016): \"J\" non e' un codice ammesso (ABCDEFGHILMNPQRSTUVWZ)"},
        {"nascita", 'H', num("AU001005", "30042002"), num("AU001005", "31042002"), Sezione::LavAutonomo,
         "Valore non ammesso nel campo APARC_4 (elemento AU001005): \"20020431\" non e' una data"},
        {"sesso", 'G', el("DA001004", "M"), el("DA001004", "X"), Sezione::LavDipendente,
         "Valore non ammesso nel campo PERC_3 (elemento DA001004): \"X\" non e' un sesso (M o F)"},
    };
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.B(CFD, {{157, "NUOVA SOCIETA"}});
            if (k.tipo == 'H') {
                f.elementi('H', CFD, 1, PERC, {el("AU001002", "ROSSI"), el("AU001016", "A"), k.buono, num("AU001019", "10")});
                f.elementi('H', CFD, 2, ALTRO, {el("AU001002", "VERDI"), el("AU001016", "A"), k.cattivo, num("AU001019", "10")});
            } else {
                f.elementi('G', CFD, 1, PERC, {el("DA001002", "BIANCHI"), k.buono, num("DB001001", "10")});
                f.elementi('G', CFD, 2, ALTRO, {el("DA001002", "VERDI"), k.cattivo, num("DB001001", "10")});
            }
        });
        rifiutata(k.sezione, ErrTipo, k.descrizione, prima);
    }
}

// The progress counts the certifications against the declaration's total,
// known before the first is written: a certification of several elements
// counts once.
TEST_F(Ricarica, IlProgressoContaLeCertificazioniSulTotaleDellaDichiarazione)
{
    frontespizio();
    carica([](FileDiProva &f) {
        f.elementi('G', CFD, 1, PERC,
                   {el("DA001002", "BIANCHI"), num("DB001001", "1000"), num("DC001011", "1"), num("DB002001", "2000"),
                    num("DC002011", "2")});
        f.elementi('H', CFD, 1, QStringLiteral("FPRPLA70A01F205K"),
                   {el("AU001002", "FERRARI"), el("AU001016", "A"), num("AU001019", "10")});
        f.elementi('H', CFD, 2, QStringLiteral("VRDGPP60A01F205Z"),
                   {el("AU001002", "VERDI"), el("AU001016", "A"), num("AU001019", "20")});
    });
    OpzioniRicarica o;
    o.cfd = CFD;
    o.codazi = QStringLiteral("001");
    o.descrizione = CFD + QStringLiteral(" ROSSI");
    RicaricaDichiarazione r(a.db(), o);
    std::vector<std::pair<int, int>> passi;
    r.avanzamento = [&](int fatti, int totale) { passi.emplace_back(fatti, totale); };
    const EsitoRicarica e = r.esegui();
    EXPECT_EQ(e.certificazioni, 4);
    EXPECT_EQ(passi, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(a.conta("QUADROLDIP1"), 2);
    EXPECT_EQ(a.conta("QUADROLAUT"), 2);
}

// A run that shows its progress counts the declaration's certifications
// from the rows it then loads: on staged rows given awkward agents, payees
// and numbers (blanks at the end, lower case, nulls, empty texts, another
// row's value), chosen at random, the total is the count of the distinct
// agent, payee and number the engine tells apart, agent elements left out,
// and the archive comes out as a run that shows no progress leaves it.
TEST_F(Ricarica, IlTotaleDelProgressoEQuelloDelleTerneDistinteEIlRunNonCambia)
{
    const QString ALTRO = QStringLiteral("VRDGPP60A01F205Z");
    const QString TERZO = QStringLiteral("FPRPLA70A01F205K");
    FileDiProva f;
    f.A();
    f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
    f.elementi('G', CFD, 1, PERC,
               {el("DA001002", "BIANCHI"), num("DB001001", "1000"), num("DC001011", "1"), num("DB002001", "2000"),
                num("DC002011", "2"), num("DB003001", "3000")});
    f.elementi('G', CFD, 2, ALTRO,
               {el("DA001002", "VERDI"), num("DB001001", "10"), el("DA000000", AGENTE), num("DB001001", "20"),
                num("DB002001", "30")});
    f.elementi('G', CFD, 3, TERZO, {el("DA001002", "FERRARI"), num("DB001001", "40"), num("DB002001", "50")});
    // The same payee and number as a record G: one certification in the count.
    f.elementi('H', CFD, 1, PERC, {el("AU001002", "BIANCHI"), el("AU001016", "A"), num("AU001019", "10")});
    f.elementi('H', CFD, 2, ALTRO,
               {el("AU001002", "VERDI"), el("AU001016", "A"), num("AU001019", "20"), el("AU000000", AGENTE),
                el("AU001016", "A"), num("AU001019", "30")});
    f.Z();

    const QString conteggio = QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT DISTINCT CFS, CFP, SEQ FROM SUPPMAGNETICO WHERE CFD = ? AND substr(CAMPO, 1, 1) "
        "IN ('G', 'H') AND substr(CAMPO, 2, 8) NOT IN ('DA000000', 'AU000000'))");
    const char *colonne[] = {"CFS", "CFP", "SEQ"};
    struct Esito {
        bool rifiutata = false;
        int numero = 0;
        QString descrizione;
        int certificazioni = 0;
        std::vector<std::pair<int, int>> passi;
    };
    auto esegui = [&](ArchivioDiProva &arch, bool conProgresso) {
        Esito e;
        OpzioniRicarica o;
        o.cfd = CFD;
        o.codazi = QStringLiteral("001");
        o.descrizione = CFD + QStringLiteral(" ROSSI");
        RicaricaDichiarazione r(arch.db(), o);
        if (conProgresso)
            r.avanzamento = [&](int fatti, int totale) { e.passi.emplace_back(fatti, totale); };
        try {
            e.certificazioni = r.esegui().certificazioni;
        } catch (const ErroreRicarica &x) {
            e.rifiutata = true;
            e.numero = x.numero;
            e.descrizione = x.descrizione;
        }
        return e;
    };
    std::mt19937 rng(7270);
    std::set<int> totali;
    for (int giro = 0; giro < 40; ++giro) {
        SCOPED_TRACE(giro);
        ArchivioDiProva conProgresso, senza;
        caricaIn(conProgresso, f);
        caricaIn(senza, f);
        // The same changes to both: rows of records G and H, a column each.
        std::vector<std::int64_t> righe;
        std::vector<QStringList> valori;
        auto q = conProgresso.db().openCursor(QStringLiteral("SELECT rowid, CFS, CFP, SEQ FROM SUPPMAGNETICO WHERE "
                                                             "substr(CAMPO, 1, 1) IN ('G', 'H') ORDER BY rowid"));
        while (q->next()) {
            righe.push_back(q->field(0).toInt());
            valori.push_back({q->field(1).toText(), q->field(2).toText(), q->field(3).toText()});
        }
        ASSERT_GT(righe.size(), 10u);
        // First the pairs that only the kind of value tells apart, or that
        // only trailing blanks do not (the first three rows are of one
        // certification), then changes at random.
        const std::vector<std::vector<std::tuple<size_t, int, db::Value>>> fissi = {
            {{1, 0, db::Value()}, {2, 0, QString()}},
            {{1, 1, QString()}, {2, 1, QStringLiteral("  ")}},
            {{0, 2, db::Value()}, {2, 2, QStringLiteral(" ")}},
            {{1, 0, db::Value()}, {2, 0, db::Value()}},
        };
        std::vector<std::tuple<size_t, int, db::Value>> cambi;
        if (size_t(giro) < fissi.size()) {
            cambi = fissi[size_t(giro)];
        } else {
            const int modifiche = std::uniform_int_distribution<int>(0, 8)(rng);
            for (int m = 0; m < modifiche; ++m) {
                const size_t i = std::uniform_int_distribution<size_t>(0, righe.size() - 1)(rng);
                const int col = std::uniform_int_distribution<int>(0, 2)(rng);
                const QString v = valori[i][col];
                const QString daAltra = valori[std::uniform_int_distribution<size_t>(0, righe.size() - 1)(rng)][col];
                const db::Value scelte[] = {db::Value(), v + QStringLiteral(" "), v + QStringLiteral("   "),
                                            v.toLower(), QString(), QStringLiteral(" "),
                                            daAltra, daAltra + QStringLiteral(" ")};
                const size_t scelta = std::uniform_int_distribution<size_t>(0, std::size(scelte) - 1)(rng);
                cambi.emplace_back(i, col, scelte[scelta]);
            }
        }
        for (const auto &[i, col, nuovo] : cambi)
            for (ArchivioDiProva *arch : {&conProgresso, &senza})
                arch->db().execute(QStringLiteral("UPDATE SUPPMAGNETICO SET %1 = ? WHERE rowid = ?").arg(colonne[col]),
                                   {nuovo, righe[i]});
        const int atteso = conProgresso.db().scalar(conteggio, {CFD}).toInt();
        totali.insert(atteso);
        const Esito con = esegui(conProgresso, true), senzaProgresso = esegui(senza, false);
        EXPECT_EQ(con.rifiutata, senzaProgresso.rifiutata);
        EXPECT_EQ(con.numero, senzaProgresso.numero);
        EXPECT_EQ(con.descrizione, senzaProgresso.descrizione);
        EXPECT_EQ(con.certificazioni, senzaProgresso.certificazioni);
        EXPECT_EQ(fotografia(conProgresso.db(), tabelleArchivio()), fotografia(senza.db(), tabelleArchivio()));
        if (!con.rifiutata) {
            ASSERT_FALSE(con.passi.empty());
            EXPECT_EQ(con.passi.front(), std::make_pair(1, std::max(atteso, 1)));
            EXPECT_EQ(con.passi.back(), std::make_pair(con.certificazioni, std::max(atteso, con.certificazioni)));
        }
    }
    // The changes moved the count both ways from the file's own.
    EXPECT_GE(totali.size(), 3u);
}

// Values typed in lower case in a file edited by hand are stored as the
// entry programs store them: in capitals.
TEST_F(Ricarica, IValoriInMinuscoloSonoMemorizzatiComeDagliSchermi)
{
    carica([](FileDiProva &f) {
        f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
        f.elementi('G', CFD, 1, PERC,
                   {el("DA001002", "bianchi"), el("DA001004", "m"), el("DA001007", "fi"), num("DB001001", "10")});
        f.elementi('H', CFD, 1, QStringLiteral("FPRPLA70A01F205K"),
                   {el("AU001002", "ferrari"), el("AU001004", "f"), el("AU001007", "mi"), el("AU001016", "i"),
                    num("AU001019", "10")});
    });
    ricarica();
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CFP = ?", {PERC}).toText(), "BIANCHI");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_3", "CFP = ?", {PERC}).toText(), "M");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_6", "CFP = ?", {PERC}).toText(), "FI");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_3", "CFP = 'FPRPLA70A01F205K'").toText(), "F");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_6", "CFP = 'FPRPLA70A01F205K'").toText(), "MI");
    EXPECT_EQ(a.campo("QUADROLAUT", "LAUT_1", "CFP = 'FPRPLA70A01F205K'").toText(), "I");
}

// Province codes of the table are stored as the file gives them, "EE"
// (abroad) too.
TEST_F(Ricarica, LeSigleDiProvinciaSonoRegistrateComeArrivano)
{
    carica([](FileDiProva &f) {
        f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {370, "PARIGI"}, {410, "EE"}, {420, "M"}, {466, "MI"}});
        f.elementi('G', CFD, 1, PERC, {el("DA001002", "BIANCHI"), el("DA001007", "EE"), num("DB001001", "10")});
        f.elementi('H', CFD, 1, QStringLiteral("FPRPLA70A01F205K"),
                   {el("AU001002", "FERRARI"), el("AU001007", "EE"), num("AU001019", "10")});
    });
    ricarica();
    EXPECT_EQ(fr(12), "EE");
    EXPECT_EQ(fr(16), "MI");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_6", "CFP = ?", {PERC}).toText(), "EE");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_6", "CFP = 'FPRPLA70A01F205K'").toText(), "EE");
}

// A code out of its table (province, region, foreign state, the company's
// state) refuses the declaration, naming field and value, and the archive
// stays as it was.
TEST_F(Ricarica, ICodiciFuoriDallaLoroTabellaRifiutanoLaDichiarazione)
{
    const QString FPR = QStringLiteral("FPRPLA70A01F205K");
    const struct {
        const char *caso;
        QChar tipo;
        QString cfp;
        QString elemento;
        QString descrizione;
    } casi[] = {
        {"provincia G", 'G', PERC, el("DA001007", "ZZ"),
         "Valore non ammesso nel campo PERC_6 (elemento DA001007): \"ZZ\" non e' una provincia della tabella"},
        {"provincia H", 'H', FPR, el("AU001007", "ZZ"),
         "Valore non ammesso nel campo APARC_6 (elemento AU001007): \"ZZ\" non e' una provincia della tabella"},
        {"provincia H domicilio", 'H', FPR, el("AU001009", "ZZ"),
         "Valore non ammesso nel campo APARC_8 (elemento AU001009): \"ZZ\" non e' una provincia della tabella"},
        {"regione H", 'H', FPR, el("AU001010", "99"),
         "Valore non ammesso nel campo APARC_9 (elemento AU001010): \"99\" non e' un codice regione della tabella"},
        {"stato estero H", 'H', FPR, el("AU001015", "998"),
         "Valore non ammesso nel campo APARC_14 (elemento AU001015): \"998\" non e' un codice stato estero della tabella"},
        {"regione ST", 'E', {}, el("ST002011", "99"),
         "Valore non ammesso nel campo ST_13 (elemento ST002011): \"99\" non e' un codice regione della tabella"},
    };
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        carica([&](FileDiProva &f) {
            f.B(CFD, {{157, "NUOVA SOCIETA"}});
            f.elementi(k.tipo, CFD, 1, k.cfp, {el(k.tipo == 'H' ? "AU001002" : k.tipo == 'G' ? "DA001002" : "ST002007",
                                                  k.tipo == 'E' ? "B" : "ROSSI"),
                                               k.elemento});
        });
        try {
            ricarica();
            ADD_FAILURE() << "accettata";
        } catch (const ErroreRicarica &e) {
            EXPECT_EQ(e.numero, ErrTipo);
            EXPECT_EQ(e.descrizione, k.descrizione);
        }
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
    // Record B: a province and the company's state.
    const std::vector<std::pair<std::map<int, QString>, QString>> recordB = {
        {{{113, "ROSSI"}, {137, "MARIO"}, {370, "ROMA"}, {410, "ZZ"}, {420, "M"}},
         "Valore non ammesso nel campo FR_12: \"ZZ\" non e' una provincia della tabella"},
        {{{157, "NUOVA SOCIETA"}, {934, "9"}}, "Valore non ammesso nel campo FR_26: \"9\" non e' un codice della tabella SA"},
    };
    for (const auto &caso : recordB) {
        const std::map<int, QString> &posizioni = caso.first;
        const QString &descrizione = caso.second;
        SCOPED_TRACE(descrizione.toStdString());
        carica([&](FileDiProva &f) { f.B(CFD, posizioni); });
        try {
            ricarica();
            ADD_FAILURE() << "accettata";
        } catch (const ErroreRicarica &e) {
            EXPECT_EQ(e.descrizione, descrizione);
        }
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
}

// A text longer than its field is stored cut where the layout cuts it (the
// payee's surname of record H to 30, of record G to 24), and every such
// value is named in the closing message of the run; a value no layout cuts
// and no column holds refuses the declaration, naming field and element.
TEST_F(Ricarica, ITestiTroppoLunghiTagliatiSonoElencatiNelMessaggioFinale)
{
    const QString lungo76 = QString(76, QLatin1Char('A'));
    const QString lungo31 = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBCCCCCC");
    const QString FPR = QStringLiteral("FPRPLA70A01F205K");
    // A text over 16 characters goes on in "+" elements of 15.
    auto testoLungo = [](const QString &codice, const QString &testo) {
        QStringList e{el(codice, testo.left(16))};
        for (qsizetype i = 16; i < testo.size(); i += 15)
            e << codice + QLatin1Char('+') + testo.mid(i, 15).leftJustified(15, QLatin1Char(' '));
        return e;
    };
    carica([&](FileDiProva &f) {
        f.B(CFD, {{157, "NUOVA SOCIETA"}});
        f.elementi('G', CFD, 1, PERC, testoLungo("DA001002", lungo31) << num("DB001001", "10"));
        f.elementi('H', CFD, 1, FPR, testoLungo("AU001002", lungo76) << num("AU001019", "10"));
    });
    const EsitoRicarica e = ricarica();
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_1", "CFP = ?", {FPR}).toText(), lungo76.left(30));
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CFP = ?", {PERC}).toText(), lungo31.left(24));
    EXPECT_EQ(e.troncati,
              (QStringList{"PERC_1 (elemento DA001002): \"" + lungo31 + "\" troncato a 24 caratteri",
                           "APARC_1 (elemento AU001002): \"" + lungo76 + "\" troncato a 30 caratteri"}));
    const QString chiusura = messaggioAcquisita(QStringLiteral("NUOVA SOCIETA"), e);
    EXPECT_EQ(chiusura, "Dichiarazione:NUOVA SOCIETA acquisita\r\rValori troncati alla lunghezza del campo:\r" +
                            e.troncati.join('\r'));
    // Without a cut the message is the usual one.
    EXPECT_EQ(messaggioAcquisita(QStringLiteral("NUOVA SOCIETA"), EsitoRicarica{}),
              "Dichiarazione:NUOVA SOCIETA acquisita");
}

} // namespace

namespace {

// Another workstation acts between "Conferma" and the run: the run checks
// the choice again inside its transaction and refuses, leaving the archive
// as the other workstation left it, or goes on when the choice still holds.
// After every case no code and no fiscal code names two declarations.
TEST(RicaricaAltraPostazione, LaSceltaEVerificataDentroLaRicarica)
{
    const QString ALTRO = QStringLiteral("VRDGPP75C15L219H");
    const struct {
        const char *caso;
        bool presente;          // declaration 005 of CFD stored before the choice
        const char *codice;     // Text2
        EsitoScelta::Stato scelta;
        const char *altra;      // the other workstation's statement
        QString rifiuto;        // the refusal's start; empty: reloaded
    } casi[] = {
        {"nuova, nessuno agisce", false, "7", EsitoScelta::Nuova, nullptr, QString()},
        {"nuova, codice preso da un'altra ditta", false, "7", EsitoScelta::Nuova,
         "INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('007', ?2)",
         "Codice azienda: 007 gia' attribuito...utilizzare altra numerazione "},
        {"nuova, codice preso da un sostituto", false, "7", EsitoScelta::Nuova,
         "INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES ('007', ?2, '009')",
         "Codice azienda: 007 gia' attribuito...utilizzare altra numerazione "},
        {"nuova, la stessa dichiarazione memorizzata", false, "7", EsitoScelta::Nuova,
         "INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('007', ?1)",
         "Dichiarazione:007 " + CFD + " memorizzata nel frattempo da un'altra postazione"},
        {"nuova, il codice fiscale memorizzato sotto un altro codice", false, "7", EsitoScelta::Nuova,
         "INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('008', ?1 || '   ')",
         "Attenzione !!! Frontespizio gia' esistente con codice fiscale " + CFD + " con codice azienda 008"},
        {"sovrascrittura, nessuno agisce", true, "5", EsitoScelta::DaConfermare, nullptr, QString()},
        {"sovrascrittura, dichiarazione cancellata", true, "5", EsitoScelta::DaConfermare,
         "DELETE FROM FRONTESPIZIO WHERE CODAZI = '005' AND CFD = ?1",
         "Dichiarazione:005 " + CFD + " non piu' presente in archivio"},
        {"sovrascrittura, codice fiscale cambiato", true, "5", EsitoScelta::DaConfermare,
         "UPDATE FRONTESPIZIO SET CFD = ?2 WHERE CODAZI = '005' AND CFD = ?1",
         "Dichiarazione:005 " + CFD + " non piu' presente in archivio"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        ArchivioDiProva a;
        if (k.presente) {
            a.aggiungi("FRONTESPIZIO", {{"CODAZI", "005"}, {"CFD", CFD}, {"FR_3", "VECCHIA"}});
            a.aggiungi("QUADROST", {{"CODAZI", "005"}, {"CFD", CFD}, {"CFS", CFD}, {"SEQ", 1}, {"ST_1", "200101"}});
        }
        FileDiProva f;
        f.A();
        f.B(CFD, {{157, "SOCIETA DI PROVA"}});
        f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002"), num("ST002002", "100")});
        f.Z();
        caricaIn(a, f);
        SceltaDestinazione s;
        s.codiceDigitato = QString::fromLatin1(k.codice);
        s.rigaList1 = LISTADARICARICARE(a.db()).value(0);
        s.codiciPresenti = caricalistadichesi(a.db(), s.rigaList1).codici;
        const EsitoScelta e = controllaScelta(a.db(), s);
        ASSERT_EQ(e.stato, k.scelta) << e.messaggio.toStdString();
        if (k.altra) {
            auto altra = kv::test::altraSenzaRelazioni(a.percorso());   // the cover row alone, as another tool could
            altra->execute(QString::fromLatin1(k.altra), {CFD, ALTRO});
        }
        const QStringList prima = fotografia(a.db(), tabelleArchivio());
        OpzioniRicarica o;
        o.cfd = e.cfd;
        o.codazi = e.codazi;
        o.confermata = e.stato == EsitoScelta::DaConfermare ? Confermata::Sovrascrittura : Confermata::Nuova;
        try {
            const EsitoRicarica r = RicaricaDichiarazione(a.db(), o).esegui();
            EXPECT_TRUE(k.rifiuto.isEmpty()) << "accettata";
            EXPECT_TRUE(r.acquisita);
            EXPECT_EQ(a.conta("FRONTESPIZIO", "CODAZI = ? AND CFD = ?", {e.codazi, CFD}), 1);
            EXPECT_EQ(a.conta("QUADROST", "CODAZI = ? AND CFD = ?", {e.codazi, CFD}), 1);
        } catch (const SceltaSuperata &r) {
            EXPECT_TRUE(r.messaggio.startsWith(k.rifiuto)) << r.messaggio.toStdString();
            EXPECT_FALSE(k.rifiuto.isEmpty());
            EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
        }
        EXPECT_EQ(dichiarazioniDoppie(a.db()), QStringList());
    }
}

} // namespace
