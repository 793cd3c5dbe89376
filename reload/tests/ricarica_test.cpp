// The reload of one declaration: cover page, sections ST and SX, employee
// and self-employment certifications, agents, the list of declarations and
// the company-code checks, on files made by hand.
#include "reload/dichiarazioni.h"
#include "reload/lettura.h"
#include "reload/ricarica.h"
#include "reload/tests/filediprova.h"

#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::ricarica;
using namespace kv::test;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501U");
const QString PERC = QStringLiteral("BNCLGU80A01F205X");
const QString AGENTE = QStringLiteral("01234567890");

class Ricarica : public ::testing::Test {
protected:
    void carica(const FileDiProva &f)
    {
        const QString p = a.cartella() + QStringLiteral("/MOD77003.001");
        f.scrivi(p);
        Caricamento c(a.db());
        c.inizia();
        const auto g = c.caricaFile(p);
        ASSERT_FALSE(g) << messaggioGuasto("MOD77003.001", *g);
    }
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
    EXPECT_EQ(fr(43), "12");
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
    EXPECT_EQ(sx("001", 1), "100,0");
    EXPECT_EQ(sx("001", 7), "12,5");
    EXPECT_EQ(sx("002", 2), "3,0");
    EXPECT_EQ(sx("031", 7), "9,0");
    EXPECT_EQ(sx("001", 8), "1");
    EXPECT_EQ(sx("001", 9), "0");
    EXPECT_EQ(sx("001", 10), "1");
    EXPECT_EQ(sx("015", 3), ",0");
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
                    num("DC001020", "1231"), num("DC003030", "01012002"), num("DC001013", "1A"),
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
    EXPECT_EQ(ld(3, 18, seq).toText(), "3112");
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
    a.aggiungi("PERCPARCELLE", {{"CFP", "*STRANIERO000001"}, {"APARC_1", "SMITH"}, {"APARC_2", "JOHN"}, {"APARC_4", "19600101"}});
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
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_9", "CFP = ?", {PERC}).toText(), "0 ");
    EXPECT_EQ(a.campo("QUADROLAUT", "LAUT_2", "CFP = ?", {PERC}).toText(), "0000");
    EXPECT_EQ(fr(44), "2");
}

// ---- failures -----------------------------------------------------------------------

// Every element the layout does not define refuses the declaration, and the
// archive stays as it was.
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
        QString descrizione;
    } casi[] = {
        {"colonna ST 12", 'E', {}, el("ST002012", "X"), Sezione::ST, "Elemento ST002012 (valore \"X\") non previsto dal tracciato"},
        {"importo ST", 'E', {}, num("ST002003", "12A"), Sezione::ST, "Importo non valido nell'elemento ST002003: \"12A\""},
        {"rigo SX 0", 'F', {}, num("SX000001", "1"), Sezione::SX, "Elemento SX000001 (valore \"1\") non previsto dal tracciato"},
        {"rigo SX 2", 'F', {}, num("SX002001", "1"), Sezione::SX, "Elemento SX002001 (valore \"1\") non previsto dal tracciato"},
        {"rigo SX 36", 'F', {}, num("SX036001", "1"), Sezione::SX, "Elemento SX036001 (valore \"1\") non previsto dal tracciato"},
        {"rigo SX non numero", 'F', {}, num("SXA01001", "1"), Sezione::SX, "Elemento SXA01001 (valore \"1\") non previsto dal tracciato"},
        {"colonna SX oltre", 'F', {}, num("SX004010", "1"), Sezione::SX, "Elemento SX004010 (valore \"1\") non previsto dal tracciato"},
        {"colonna H 029", 'H', PERC, num("AU001029", "1"), Sezione::LavAutonomo, "Elemento AU001029 (valore \"1\") non previsto dal tracciato"},
        {"colonna H 001 valore", 'H', PERC, num("AU001030", "1"), Sezione::LavAutonomo, "Elemento AU001030 (valore \"1\") non previsto dal tracciato"},
        {"importo H", 'H', PERC, num("AU001019", "1.2.3"), Sezione::LavAutonomo, "Importo non valido nell'elemento AU001019: \"1.2.3\""},
        {"colonna DA 00X", 'G', PERC, el("DA00100X", "1"), Sezione::LavDipendente, "Elemento DA00100X (valore \"1\") non previsto dal tracciato"},
        {"importo G", 'G', PERC, num("DB001001", "1,2,3"), Sezione::LavDipendente, "Importo non valido nell'elemento DB001001: \"1,2,3\""},
        {"testo in campo numerico", 'G', PERC, el("DB001061", "ANNO"), Sezione::LavDipendente,
         "Valore non numerico nell'elemento DB001061 per il campo LDIP1_56: \"ANNO\""},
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
            EXPECT_EQ(e.descrizione, k.descrizione);
            EXPECT_EQ(messaggioErrore(e, "X").right(65), "\r\rDichiarazione non acquisita: l'archivio non e' stato modificato");
        }
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
}

TEST_F(Ricarica, SenzaCodiciLiberiIlSostitutoNonSiCreaENullaCambia)
{
    for (int c = 1; c <= 999; ++c)
        a.aggiungi("FRONTESPIZIO", {{"CODAZI", QString::number(c).rightJustified(3, '0')}, {"CFD", c == 1 ? CFD : "X"}});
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
        {"1", EsitoScelta::Nuova, ""},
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

} // namespace
