// The generation run with the program's record writers B, E, F and H: the
// file it writes, the "A" of the heads after a protocol number, the floppy
// count agreeing with a generation, and a bad amount stopping the run with
// the writer's message and nothing left behind.
#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"

#include "shared/catalogofornitori.h"
#include "shared/catalogofrontespizio.h"
#include "shared/catalogopercettori.h"
#include "shared/catalogoquadroldip.h"
#include "shared/controllovalori.h"
#include "shared/numbers.h"
#include "shared/tracciatob.h"
#include "shared/tracciatog.h"

#include "filediprova.h"
#include "testsupport/nomedelcaso.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/discopiccolo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <optional>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::invio;
using kv::test::q;

namespace {

using kv::test::PrintTo;

const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
const QString CFD2 = QStringLiteral("01234567890");
const QString AG = QStringLiteral("09876543210");
const QString P1 = QStringLiteral("BNCLGU80B02F205X");
const QString P2 = QStringLiteral("FRNJNP60A01Z110X");

class InvioCompleto : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 001: a natural person with a protocol number; ST rows of its own and of a linked company, SX, two
        // certifications of one payee.
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "Rossi"}, {"FR_2", "Mario"},
                                                    {"FR_14", "M"}, {"FR_55", "123"}, {"FR_44", "1"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 1},
                                                {"ST_1", "200201"}, {"ST_2", 150.75}, {"ST_10", "1001"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 2},
                                                {"ST_1", "200202"}, {"ST_2", 10.0}, {"ST_10", "1001"}});
        a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "009"}, {"CFS", AG}, {"ASOST_10", "001"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "009"}, {"CFD", CFD1}, {"CFS", AG}, {"SEQ", 3},
                                                {"ST_1", "200203"}, {"ST_2", 20.0}, {"ST_10", "1004"}});
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "001"}, {"SX_1", "500"}});
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", P1}, {"APARC_1", "Bianchi"}});
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", P2}, {"APARC_1", "Dupont"}, {"APARC_14", "39"}});
        a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1},
                                                  {"SEQ", 1}, {"LAUT_1", "A"}, {"LAUT_4", 100.0}});
        a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1},
                                                  {"SEQ", 2}, {"LAUT_1", "B"}, {"LAUT_4", 200.0}});
        // 002: a legal person without protocol; one ST row, one certification of a foreign payee.
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"FR_3", "Beta srl"}, {"FR_55", ""},
                                                    {"FR_44", "1"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"CFS", CFD2}, {"SEQ", 4},
                                                {"ST_1", "200205"}, {"ST_5", 5.0}});
        a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"CFS", CFD2}, {"CFP", P2},
                                                  {"SEQ", 3}, {"LAUT_1", "C"}, {"LAUT_4", 300.0}});
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "Studio"},
                                                       {"FORN_25", "11111111111"}});
        opzioni.List2 = {riga("001", CFD1, "ROSSI MARIO"), riga("002", CFD2, "BETA SRL")};
        // Every section (no employee-income certification in this archive).
        opzioni.Check1 = {true, true, true, true, true};
        opzioni.importi = 0;
        opzioni.mittente.TipoFornitore = QStringLiteral("10");
        opzioni.mittente.codiceFornitore = QStringLiteral("004");
        opzioni.mittente.codiceAzienda = QStringLiteral("000");
        opzioni.PercorsoScarico = uscita.path() + QLatin1Char('/');
    }

    static QString riga(const char *codazi, const QString &cfd, const char *nome)
    {
        return QString::fromLatin1(codazi) + QLatin1Char(' ') + fiscalKey(cfd) + QLatin1Char(' ') + QString::fromLatin1(nome);
    }

    QStringList file() const { return QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QStringList righe(const QString &nome) const { return kv::test::righeFile(QDir(uscita.path()).filePath(nome)); }

    QByteArray impronta() const { return kv::test::improntaFile(a.percorso()); }

    // Generates with `guasto` planted in the records the writers hand over
    // (past every check of theirs) and expects the reading back to refuse
    // the file: one message, "Errore N.98", holding each of `testi`; no
    // file; the archive as it was.
    void rifiutatoDallaRilettura(std::function<void(QString &)> guasto, const QStringList &testi)
    {
        struct Ripristino {
            ~Ripristino() { Codificatore::provaGuastoRecord = nullptr; }
        } ripristino;
        Codificatore::provaGuastoRecord = std::move(guasto);
        const QByteArray prima = impronta();
        GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
        EXPECT_FALSE(g.cmdgenera_Click(opzioni).completata);
        ASSERT_EQ(messaggi.shown().size(), 1u) << messaggi.texts().join(QLatin1Char('\n'));
        const QString testo = messaggi.shown()[0].text;
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Errore N.98"))) << qPrintable(testo);
        for (const QString &t : testi)
            EXPECT_TRUE(testo.contains(t)) << qPrintable(t) << "\n" << qPrintable(testo);
        EXPECT_TRUE(file().isEmpty()) << qPrintable(file().join(QLatin1Char(' ')));
        EXPECT_EQ(impronta(), prima);
    }

    kv::test::ArchivioDiProva a;
    QTemporaryDir uscita;
    ScriptedMessages messaggi;
    std::unique_ptr<ScrittoriRecord> scrittori = creaScrittoriRecord();
    OpzioniGenerazione opzioni;
};

TEST_F(InvioCompleto, FileConTuttiIRecordEConteggioUguale)
{
    std::vector<std::int64_t> contati;
    {
        GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
        ASSERT_EQ(g.cmdcalcfloppy_Click(opzioni), 1);
        contati = g.stato().NumRecordDichiarazione;
    }
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n'));
    EXPECT_EQ(g.stato().NumRecordDichiarazione, (std::vector<std::int64_t>{5, 3}));
    EXPECT_EQ(contati, g.stato().NumRecordDichiarazione);
    EXPECT_EQ(impronta(), prima);
    ASSERT_EQ(file(), QStringList{"MOD77003.001"});
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    QStringList tipi;
    for (const QString &l : r) {
        EXPECT_EQ(l.size(), 1898);
        tipi << l.left(1);
    }
    // 001: B, E own, E linked company, F, H; 002: B, E, H.
    ASSERT_EQ(tipi.join(QString()), QStringLiteral("ABEEFHBEHZ"));
    // 001 carries a protocol: "A" at 29 of its E-H heads, never of record B; 002 none.
    const QString a29 = [&] {
        QString s;
        for (const QString &l : r)
            s += l.at(28);
        return s;
    }();
    EXPECT_EQ(a29.mid(1, 8), QStringLiteral(" AAAA   "));
    EXPECT_EQ(r[1].mid(1551, 17), QStringLiteral("00000000000000123"));
    // FR_44 with the self-employment box ticked: one fee payee.
    EXPECT_EQ(r[1].mid(1388, 8), QStringLiteral("00000001"));
}

struct Guasto {
    const char *nome;
    const char *sql;
    QStringList righe;
};

class GuastiDegliScrittori : public InvioCompleto, public ::testing::WithParamInterface<Guasto> {};

TEST_P(GuastiDegliScrittori, MessaggioDelloScrittoreNessunFile)
{
    const Guasto &k = GetParam();
    a.db().execute(QString::fromLatin1(k.sql));
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_TRUE(e.eseguita);
    EXPECT_FALSE(e.completata);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_EQ(messaggi.shown()[0].text.split(QLatin1Char('\r')), k.righe);
    EXPECT_EQ(messaggi.shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(file().isEmpty());
    EXPECT_EQ(impronta(), prima);
    EXPECT_EQ(a.conta(QStringLiteral("pragma_database_list"), QStringLiteral("name = ?1"), {kSchemaRecord}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scrittori, GuastiDegliScrittori,
    ::testing::Values(
        Guasto{"quadroST", "UPDATE QUADROST SET ST_2 = '12a' WHERE SEQ = 2",
               {"13 Tipo non corrispondente", "Creazione quadro ST - Contattare Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo ST_2 (elemento ST003002)"}},
        Guasto{"lavoroAutonomo", "UPDATE QUADROLAUT SET LAUT_4 = 'cento' WHERE SEQ = 3",
               {"13 Tipo non corrispondente", "Creazione lavoro autonomo - Contattare Trevalon servizi",
                "Dichiarazione 002 01234567890, campo LAUT_4 (elemento AU001019), percipiente FRNJNP60A01Z110X"}},
        Guasto{"quadroSX", "UPDATE QUADROSX SET SX_1 = '5OO'",
               {"13 Tipo non corrispondente", "Creazione quadro SX -  Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo SX_1 (elemento SX001001)"}},
        // A stored number no amount can hold is refused as a text that is
        // none, naming its own box and element.
        Guasto{"quadroSTNumeroSmisurato", "UPDATE QUADROST SET ST_2 = 1e300 WHERE SEQ = 2",
               {"13 Tipo non corrispondente", "Creazione quadro ST - Contattare Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo ST_2 (elemento ST003002)"}},
        Guasto{"lavoroAutonomoNumeroSmisurato", "UPDATE QUADROLAUT SET LAUT_4 = -1e17 WHERE SEQ = 3",
               {"13 Tipo non corrispondente", "Creazione lavoro autonomo - Contattare Trevalon servizi",
                "Dichiarazione 002 01234567890, campo LAUT_4 (elemento AU001019), percipiente FRNJNP60A01Z110X"}},
        Guasto{"quadroSXNumeroSmisurato", "UPDATE QUADROSX SET SX_1 = 1e16",
               {"13 Tipo non corrispondente", "Creazione quadro SX -  Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo SX_1 (elemento SX001001)"}},
        Guasto{"frontespizio", "UPDATE FRONTESPIZIO SET FR_44 = 'due' WHERE CODAZI = '001'",
               {"13 Tipo non corrispondente", "Creazione frontespizio - Contattare Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo FR_44"}}),
    [](const ::testing::TestParamInfo<Guasto> &i) { return std::string(i.param.nome); });

} // namespace

namespace {

// An archive failure while the self-employment work list is built or walked
// is not a writer's failure: the run's own "Errore N." message, naming the
// declaration, and no file.
class GuastiDelLavoroAutonomo : public InvioCompleto, public ::testing::WithParamInterface<const char *> {};

TEST_P(GuastiDelLavoroAutonomo, MessaggioDellaGenerazioneNessunFile)
{
    // A table gone under its rows' feet: the archive's relations would
    // empty a parent table first.
    kv::test::scriviFuoriRegola(a.db(), QString::fromLatin1(GetParam()));
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_FALSE(e.completata);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    const QStringList righe = messaggi.shown()[0].text.split(QLatin1Char('\r'));
    EXPECT_TRUE(righe.value(0).startsWith(QStringLiteral("Errore N."))) << righe.join(QLatin1Char('|'));
    EXPECT_TRUE(righe.contains(QStringLiteral("Dichiarazione: 001 RSSMRA70A01H501S"))) << righe.join(QLatin1Char('|'));
    EXPECT_TRUE(righe.contains(QStringLiteral("Fase: Generazione record Quadro Lavoro Aut. in corso")))
        << righe.join(QLatin1Char('|'));
    EXPECT_FALSE(messaggi.shown()[0].text.contains(QStringLiteral("Creazione lavoro autonomo")));
    EXPECT_TRUE(file().isEmpty());
    EXPECT_EQ(impronta(), prima);
}

INSTANTIATE_TEST_SUITE_P(LavoroAutonomo, GuastiDelLavoroAutonomo,
                         ::testing::Values("DROP TABLE QUADROLAUT",      // the work list
                                           "DROP TABLE PERCPARCELLE"));  // the walk

} // namespace

namespace {

// The engine's temporary folder full (a real 64 KB disk, filled): the run's
// held records outgrow their cache, their private database moves beside
// the archive, and the run writes its file and reads it back as always.
TEST_F(InvioCompleto, FiglioCartellaTemporaneaPiena)
{
    const QString piccola = kv::test::cartellaDelDiscoPiccolo();
    if (piccola.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    ASSERT_EQ(qEnvironmentVariable("SQLITE_TMPDIR"), piccola);
    ASSERT_TRUE(kv::test::riempiDiscoPiccolo(piccola));
    // Four more payees of 700 certifications each: far more records than
    // the cache of the held records takes.
    for (int p = 0; p < 4; ++p) {
        const QString cfp = QStringLiteral("VRDLCU80A01F%1Z").arg(p, 3, 10, QLatin1Char('0'));
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", cfp}, {"APARC_1", "Verdi"}});
        for (int i = 0; i < 700; ++i)
            a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", cfp},
                                                      {"SEQ", 10 + p * 700 + i}, {"LAUT_1", "A"}, {"LAUT_4", 1.0 + i}});
    }
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = '5' WHERE CODAZI = '001'"));
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    EXPECT_TRUE(g.cmdgenera_Click(opzioni).completata) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
    // Compared with the archive's rows before it got its name: every one
    // of the 2,803 certifications is in it.
    EXPECT_EQ(file(), QStringList{QStringLiteral("MOD77003.001")});
}

TEST_F(InvioCompleto, CartellaTemporaneaPienaNonFermaLaGenerazione)
{
    if (!kv::test::discoPiccoloConcesso())
        GTEST_SKIP() << kv::test::kDiscoPiccoloNegato;
    const kv::test::EsitoFiglio e =
        kv::test::suDiscoPiccolo(QStringLiteral("InvioCompleto.FiglioCartellaTemporaneaPiena"), 240000, false, true);
    EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
}

// The declarations go into the file in the file's order whatever the order
// of the selection, and a record that is not plain ASCII keeps its
// Windows-1252 characters; the run's private table goes with the run.
TEST_F(InvioCompleto, IRecordDellaTabellaNellOrdineDelFile)
{
    // "’" is Windows-1252 0x92 and no Latin-1 character; "ò" is 0xF2, in capitals 0xD2.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_3 = ?1 WHERE CODAZI = '002'"),
                   {QStringLiteral("Beta d\u2019Agnolò srl")});
    opzioni.List2 = {opzioni.List2[1], opzioni.List2[0]};
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n'));
    ASSERT_EQ(file(), QStringList{"MOD77003.001"});
    QFile f(QDir(uscita.path()).filePath(QStringLiteral("MOD77003.001")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray byte = f.readAll();
    EXPECT_EQ(a.conta(QStringLiteral("pragma_database_list"), QStringLiteral("name = ?1"), {kSchemaRecord}), 0);
    ASSERT_EQ(byte.size(), 10 * 1900);
    // 001 before 002 in the file, each declarant in its records B.
    EXPECT_EQ(byte.mid(1900 + 1, 16), fiscalKey(CFD1).toLatin1());
    EXPECT_EQ(byte.mid(6 * 1900 + 1, 11), CFD2.toLatin1());
    EXPECT_TRUE(byte.contains(QByteArray("BETA D\x92" "AGNOL\xD2 SRL"))) << byte.toStdString();
}

} // namespace

namespace {

// One value the file cannot carry as it stands, put into the archive as an
// older version, a crash or another tool may leave it: the run stops with
// a message naming the element or field, and no file gets a name.
struct ValoreErrato {
    const char *nome;
    std::function<void(kv::test::ArchivioDiProva &)> guasta;
    const char *elemento;   // the element, position or field the message names
    const char *testo = nullptr;   // more the message says, when it matters
};

using Campi = kv::test::ArchivioDiProva::Campi;

// The employee-income certification of payee P1 under 001, added to the
// archive for the cases of records G.
void certificazioneG(kv::test::ArchivioDiProva &a, Campi perc = {}, Campi r1 = {},
                     Campi r3 = {})
{
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", P1}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}},
               perc);
    const Campi chiave{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1}, {"SEQ", 1}};
    a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, r1.size() == 0 ? Campi{{"LDIP1_1", 1000.0}} : r1);
    a.aggiungi(QStringLiteral("QUADROLDIP2"), chiave);
    a.aggiungi(QStringLiteral("QUADROLDIP3"), chiave, r3);
    a.aggiungi(QStringLiteral("QUADROLDIP4"), chiave);
    // The cover page counts its payee, as the store of the certification does.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = '1' WHERE CODAZI = '001'"));
}

void esegui(kv::test::ArchivioDiProva &a, const char *sql)
{
    a.db().execute(QString::fromLatin1(sql));
}

// Rows as an earlier release, another tool or another workstation's older
// program left them, which the archive's relations refuse (a certification
// without its payee, a key of no company or agent), in one commit.
void eseguiFuoriRegola(kv::test::ArchivioDiProva &a, std::initializer_list<const char *> sql)
{
    kv::test::RigheFuoriRegola fuori(a.db());
    for (const char *s : sql)
        a.db().execute(QString::fromLatin1(s));
    fuori.commit();
}

// Payee P1's self-employment certifications under 001 made `n`, the two of
// the fixture included.
void certificazioniH(kv::test::ArchivioDiProva &a, int n)
{
    a.db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                  "INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_1, LAUT_4) "
                                  "SELECT CODAZI, CFD, CFS, CFP, 100 + i, 'A', i FROM QUADROLAUT, n WHERE SEQ = 1"),
                   {n});
}

// `n` employee-income certifications of payee P1 under 001, each with an
// amount it writes on its own rigo.
void certificazioniG(kv::test::ArchivioDiProva &a, int n)
{
    certificazioneG(a);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        a.db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                      "INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) "
                                      "SELECT CODAZI, CFD, CFS, CFP, i FROM %1, n WHERE SEQ = 1")
                           .arg(QLatin1String(t)),
                       {n});
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_60 = 10"));
}

// A second employee-income certification of payee P1 under 001 beside
// certificazioneG's, its first and fourth rows holding `r1` and `r4`.
void secondaCertificazioneG(kv::test::ArchivioDiProva &a, Campi r1, Campi r4 = {})
{
    certificazioneG(a);
    const Campi chiave{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1}, {"SEQ", 2}};
    a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, r1);
    a.aggiungi(QStringLiteral("QUADROLDIP2"), chiave);
    a.aggiungi(QStringLiteral("QUADROLDIP3"), chiave);
    a.aggiungi(QStringLiteral("QUADROLDIP4"), chiave, r4);
}

class ValoriErrati : public InvioCompleto, public ::testing::WithParamInterface<ValoreErrato> {};

TEST_P(ValoriErrati, NessunFileEUnMessaggioCheLiNomina)
{
    const ValoreErrato &k = GetParam();
    k.guasta(a);
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_FALSE(e.completata);
    ASSERT_EQ(messaggi.shown().size(), 1u) << messaggi.texts().join(QLatin1Char('\n'));
    const QString testo = messaggi.shown()[0].text;
    EXPECT_EQ(messaggi.shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(testo.contains(QString::fromLatin1(k.elemento))) << qPrintable(testo);
    if (k.testo) {
        EXPECT_TRUE(testo.contains(QString::fromLatin1(k.testo))) << qPrintable(testo);
    }
    // Record A belongs to no declaration.
    if (!QString::fromLatin1(k.elemento).startsWith(QStringLiteral("record A"))) {
        EXPECT_TRUE(testo.contains(QStringLiteral("ichiarazione"))) << qPrintable(testo);
    }
    EXPECT_FALSE(testo.contains(QStringLiteral("terminato")));
    EXPECT_TRUE(file().isEmpty()) << qPrintable(file().join(QLatin1Char(' ')));
    EXPECT_EQ(impronta(), prima);
    EXPECT_EQ(a.conta(QStringLiteral("pragma_database_list"), QStringLiteral("name = ?1"), {kSchemaRecord}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Generazione, ValoriErrati,
    ::testing::Values(
        // Digit fields holding letters, in every record that has them.
        ValoreErrato{"ST13ConLettera", [](auto &a) { esegui(a, "UPDATE QUADROST SET ST_13 = '1A' WHERE SEQ = 2"); }, "ST003011"},
        ValoreErrato{"ST13DiSoleLettere", [](auto &a) { esegui(a, "UPDATE QUADROST SET ST_13 = 'AB' WHERE SEQ = 2"); },
                     "ST003011"},
        ValoreErrato{"ST1MeseNonValido", [](auto &a) { esegui(a, "UPDATE QUADROST SET ST_1 = '200213' WHERE SEQ = 1"); },
                     "ST003001"},   // rows in order of period
        ValoreErrato{"ST2Negativo", [](auto &a) { esegui(a, "UPDATE QUADROST SET ST_2 = -150 WHERE SEQ = 1"); }, "ST002002"},
        ValoreErrato{"SX1Negativo", [](auto &a) { esegui(a, "UPDATE QUADROSX SET SX_1 = '-500'"); }, "SX001001"},
        ValoreErrato{"APARC9RegioneConLettera",
                     [](auto &a) { esegui(a, "UPDATE PERCPARCELLE SET APARC_9 = '1A' WHERE CFP = 'BNCLGU80B02F205X'"); },
                     "AU001010"},
        ValoreErrato{"APARC14StatoConLettera",
                     [](auto &a) { esegui(a, "UPDATE PERCPARCELLE SET APARC_14 = '1A2' WHERE APARC_14 = '39'"); },
                     "AU001015"},
        ValoreErrato{"APARC4DataInesistente",
                     [](auto &a) { esegui(a, "UPDATE PERCPARCELLE SET APARC_4 = '20020230' WHERE CFP = 'BNCLGU80B02F205X'"); },
                     "AU001005"},
        ValoreErrato{"LAUT2AnnoConLettere", [](auto &a) { esegui(a, "UPDATE QUADROLAUT SET LAUT_2 = '2OO2' WHERE SEQ = 1"); },
                     "AU001017"},
        ValoreErrato{"LAUT4Negativo", [](auto &a) { esegui(a, "UPDATE QUADROLAUT SET LAUT_4 = -500 WHERE SEQ = 1"); },
                     "AU001019"},
        ValoreErrato{"FR27ConLettera", [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_27 = '1A' WHERE CODAZI = '002'"); },
                     "FR_27"},
        ValoreErrato{"FR18ConLettera",
                     [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_18 = '1A345' WHERE CODAZI = '002'"); }, "FR_18"},
        ValoreErrato{"FR13DataInesistente",
                     [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_13 = '20020230' WHERE CODAZI = '001'"); },
                     "FR_13"},
        // Record A: the sender's fields like all others.
        ValoreErrato{"FORN5DataInesistente",
                     [](auto &a) {
                         esegui(a, "UPDATE ANAFORNMAGNETICO SET FORN_1 = '1', FORN_2 = 'Verdi', FORN_5 = '20020230'");
                     },
                     "record A campo FORN_5"},
        ValoreErrato{"FORN4SessoX",
                     [](auto &a) { esegui(a, "UPDATE ANAFORNMAGNETICO SET FORN_1 = '1', FORN_2 = 'Verdi', FORN_4 = 'X'"); },
                     "record A campo FORN_4"},
        ValoreErrato{"FORN11CapConLettera",
                     [](auto &a) { esegui(a, "UPDATE ANAFORNMAGNETICO SET FORN_1 = '1', FORN_2 = 'Verdi', FORN_11 = '2O121'"); },
                     "record A campo FORN_11"},
        // A certification whose payee row is missing.
        ValoreErrato{"PercipienteMancanteH",
                     [](auto &a) { eseguiFuoriRegola(a, {"DELETE FROM PERCPARCELLE WHERE CFP = 'BNCLGU80B02F205X'"}); },
                     "BNCLGU80B02F205X"},
        ValoreErrato{"PercipienteMancanteG",
                     [](auto &a) {
                         certificazioneG(a);
                         eseguiFuoriRegola(a, {"DELETE FROM PERCETTORI"});
                     },
                     "BNCLGU80B02F205X"},
        // Records G: digits, numbers, dates and amounts.
        ValoreErrato{"LDIP14NumeroConLettera", [](auto &a) { certificazioneG(a, {}, {{"LDIP1_4", "1A"}}); }, "DB001005"},
        ValoreErrato{"LDIP32ConLettera", [](auto &a) { certificazioneG(a, {}, {}, {{"LDIP3_2", "1A"}}); }, "DC001"},
        ValoreErrato{"LDIP33ConLettera", [](auto &a) { certificazioneG(a, {}, {}, {{"LDIP3_3", "1A345"}}); }, "DC001"},
        ValoreErrato{"LDIP325ConLettera", [](auto &a) { certificazioneG(a, {}, {}, {{"LDIP3_25", "9Z"}}); }, "DC001"},
        ValoreErrato{"LDIP464NumeroConLettera", [](auto &a) { certificazioneG(a, {{"PERC_4", "19800202"}}); esegui(a, "UPDATE QUADROLDIP4 SET LDIP4_64 = '12A'"); }, "DD001071"},
        ValoreErrato{"LDIP464DiSoleLettere", [](auto &a) { certificazioneG(a); esegui(a, "UPDATE QUADROLDIP4 SET LDIP4_64 = 'ABC'"); }, "DD001071"},
        ValoreErrato{"LDIP216GiorniConDecimali", [](auto &a) { certificazioneG(a); esegui(a, "UPDATE QUADROLDIP2 SET LDIP2_16 = '12,5'"); }, "DB001072"},
        ValoreErrato{"LDIP39RetribuzioneNegativa", [](auto &a) { certificazioneG(a, {}, {}, {{"LDIP3_9", -10.0}}); }, "DC001011"},
        ValoreErrato{"LDIP11Negativo", [](auto &a) { certificazioneG(a, {}, {{"LDIP1_1", -5.0}}); }, "DB001001"},
        ValoreErrato{"PERC4DataInesistente", [](auto &a) { certificazioneG(a, {{"PERC_4", "20020230"}}); }, "PERC_4"},
        // A payee's certifications of one kind beyond the 999 righi of the
        // element's code, self-employment and employee income.
        ValoreErrato{"MilleCertificazioniH", [](auto &a) { certificazioniH(a, 1000); }, "AU1000016",
                     "al massimo 999 certificazioni"},
        ValoreErrato{"MilleCertificazioniG", [](auto &a) { certificazioniG(a, 1000); }, "DB1000008",
                     "al massimo 999 certificazioni"},
        // A payee's later certification holding, in a box the file carries
        // once for the payee, a value other than the first's: in rigo 1 of
        // DB, where the first has another value or none, and in quadro DD.
        // Amounts beyond the cent, stored as numbers or as texts, and an
        // amount of letters: refused naming the box and the payee.
        ValoreErrato{"LAUT4ConTreDecimali", [](auto &a) { esegui(a, "UPDATE QUADROLAUT SET LAUT_4 = 100.001 WHERE SEQ = 1"); },
                     "LAUT_4 (elemento AU001019)", "piu' di due decimali"},
        ValoreErrato{"LAUT4TestoConTreDecimali",
                     [](auto &a) { esegui(a, "UPDATE QUADROLAUT SET LAUT_4 = '100,001' WHERE SEQ = 1"); },
                     "LAUT_4 (elemento AU001019)", "percipiente BNCLGU80B02F205X"},
        ValoreErrato{"LAUT4Lettere", [](auto &a) { esegui(a, "UPDATE QUADROLAUT SET LAUT_4 = 'abc' WHERE SEQ = 1"); },
                     "LAUT_4 (elemento AU001019)", "percipiente BNCLGU80B02F205X"},
        ValoreErrato{"ST2ConTreDecimali", [](auto &a) { esegui(a, "UPDATE QUADROST SET ST_2 = 150.755 WHERE SEQ = 1"); },
                     "ST_2 (elemento ST002002)", "piu' di due decimali"},
        ValoreErrato{"SX1ConTreDecimali", [](auto &a) { esegui(a, "UPDATE QUADROSX SET SX_1 = '500,125'"); }, "SX001001",
                     "piu' di due decimali"},
        ValoreErrato{"LDIP11ConTreDecimali", [](auto &a) { certificazioneG(a, {}, {{"LDIP1_1", 1000.005}}); }, "LDIP1_1",
                     "piu' di due decimali"},
        ValoreErrato{"LDIP11TestoConTreDecimali", [](auto &a) { certificazioneG(a, {}, {{"LDIP1_1", "1000,005"}}); },
                     "LDIP1_1", "percipiente BNCLGU80B02F205X"},
        ValoreErrato{"SecondaCertificazioneConRigo1Diverso",
                     [](auto &a) { secondaCertificazioneG(a, {{"LDIP1_1", 44444.0}}); }, "LDIP1_1",
                     "Il percipiente BNCLGU80B02F205X ha piu' certificazioni"},
        ValoreErrato{"SecondaCertificazioneConRigo1DovePrimaVuota",
                     [](auto &a) { secondaCertificazioneG(a, {{"LDIP1_1", 1000.0}, {"LDIP1_2", 5.0}}); }, "LDIP1_2",
                     "certificazioni numero 1 e 2 della ditta 001"},
        ValoreErrato{"SecondaCertificazioneConQuadroDDDiverso",
                     [](auto &a) {
                         secondaCertificazioneG(a, {}, {{"LDIP4_2", 7.0}});
                         esegui(a, "UPDATE QUADROLDIP4 SET LDIP4_2 = 8 WHERE SEQ = 1");
                     },
                     "LDIP4_2", "BNCLGU80B02F205X"},
        // Codes out of the authority's tables, in every record that writes them.
        ValoreErrato{"APARC6ProvinciaFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE PERCPARCELLE SET APARC_6 = 'ZZ' WHERE CFP = 'BNCLGU80B02F205X'"); },
                     "AU001007", "Il valore 'ZZ' del campo APARC_6 non e' una provincia della tabella"},
        ValoreErrato{"PERC6ProvinciaFuoriTabella", [](auto &a) { certificazioneG(a, {{"PERC_6", "ZZ"}}); },
                     "Il valore 'ZZ' del campo PERC_6 non e' una provincia della tabella"},
        ValoreErrato{"FR12ProvinciaFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_12 = 'ZZ' WHERE CODAZI = '001'"); }, "FR_12",
                     "Il valore 'ZZ' del campo FR_12 non e' una provincia della tabella"},
        ValoreErrato{"APARC9RegioneFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE PERCPARCELLE SET APARC_9 = '99' WHERE CFP = 'BNCLGU80B02F205X'"); },
                     "AU001010", "Il valore '99' del campo APARC_9 non e' un codice regione della tabella"},
        ValoreErrato{"ST13RegioneFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE QUADROST SET ST_13 = '99' WHERE SEQ = 2"); }, "ST003011",
                     "Il valore '99' del campo ST_13 non e' un codice regione della tabella"},
        ValoreErrato{"APARC14StatoFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE PERCPARCELLE SET APARC_14 = '998' WHERE APARC_14 = '39'"); },
                     "AU001015", "Il valore '998' del campo APARC_14 non e' un codice stato estero della tabella"},
        ValoreErrato{"FR26FuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_26 = '9' WHERE CODAZI = '002'"); }, "FR_26",
                     "Il valore '9' del campo FR_26 non e' un codice della tabella SA"},
        ValoreErrato{"FORN7ProvinciaFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE ANAFORNMAGNETICO SET FORN_1 = '1', FORN_2 = 'Verdi', FORN_7 = 'ZZ'"); },
                     "record A campo FORN_7", "Il valore 'ZZ' del campo FORN_7 non e' una provincia della tabella"},
        ValoreErrato{"FORN14ProvinciaFuoriTabella",
                     [](auto &a) { esegui(a, "UPDATE ANAFORNMAGNETICO SET FORN_14 = 'ZZ'"); },
                     "record A campo FORN_14", "Il valore 'ZZ' del campo FORN_14 non e' una provincia della tabella"}),
    [](const ::testing::TestParamInfo<ValoreErrato> &i) { return std::string(i.param.nome); });

// 999 certifications of one payee fill the three digits of the element's
// rigo and go out, of self-employment and of employee income alike; the
// thousandth is refused (ValoriErrati).
TEST_F(InvioCompleto, NovecentonovantanoveCertificazioniDiUnPercipiente)
{
    certificazioniH(a, 999);
    certificazioniG(a, 999);
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
    ASSERT_EQ(file(), QStringList{QStringLiteral("MOD77003.001")});
    QFile f(QDir(uscita.path()).filePath(QStringLiteral("MOD77003.001")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray byte = f.readAll();
    // The last certification's first element of each kind, at rigo 999.
    EXPECT_TRUE(byte.contains("AU999016A"));
    EXPECT_TRUE(byte.contains("DB999008"));
    EXPECT_FALSE(byte.contains("DB000008"));
}

// A payee's later certifications holding, in the boxes the file carries
// once for the payee, the first's values or none go out as before: the
// values once, with the first certification.
TEST_F(InvioCompleto, CertificazioniSuccessiveConValoriUgualiOVuoti)
{
    secondaCertificazioneG(a, {{"LDIP1_1", 1000.0}, {"LDIP1_60", 10.0}}, {{"LDIP4_2", 0.0}});
    const Campi terza{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1}, {"SEQ", 3}};
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        a.aggiungi(QString::fromLatin1(t), terza, QByteArrayView(t) == "QUADROLDIP1" ? Campi{{"LDIP1_60", 20.0}} : Campi{});
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
    const QString tutto = righe(QStringLiteral("MOD77003.001")).join(QLatin1Char('\n'));
    EXPECT_EQ(tutto.count(QStringLiteral("DB001001")), 1);
    EXPECT_FALSE(tutto.contains(QStringLiteral("DB002001")));
    EXPECT_TRUE(tutto.contains(QStringLiteral("DB002008")));
    EXPECT_TRUE(tutto.contains(QStringLiteral("DB003008")));
}

// A linked company registered under the declarant's own fiscal code, with
// ST rows, goes out: its module opens with its code element, the
// declarant's code, and the read-back takes its rows as its own.
TEST_F(InvioCompleto, DittaCollegataColCodiceFiscaleDelDichiaranteConRigheST)
{
    a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "008"}, {"CFS", CFD1}, {"ASOST_10", "001"}});
    a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "008"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 10},
                                            {"ST_1", "200206"}, {"ST_2", 33.0}, {"ST_10", "1001"}});
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
    QStringList moduliE;
    for (const QString &r : righe(QStringLiteral("MOD77003.001")))
        if (r.startsWith(QLatin1Char('E')) && r.mid(1, 16).trimmed() == CFD1)
            moduliE << r;
    ASSERT_EQ(moduliE.size(), 3) << qPrintable(moduliE.join(QLatin1Char('\n')));
    // The declarant's own rows, then each linked company's in the order of
    // their fiscal codes, each opening with its code.
    EXPECT_FALSE(moduliE[0].contains(QStringLiteral("ST001001")));
    const QString collegata = QStringLiteral("ST001001") + CFD1.leftJustified(16);
    const int conCodice = moduliE[1].contains(collegata) ? 1 : 2;
    EXPECT_TRUE(moduliE[conCodice].contains(collegata)) << qPrintable(moduliE.join(QLatin1Char('\n')));
    EXPECT_TRUE(moduliE[conCodice].contains(QStringLiteral("ST002001") + QStringLiteral("062002").rightJustified(16)));
    EXPECT_TRUE(moduliE[3 - conCodice].contains(QStringLiteral("ST001001") + AG.leftJustified(16)));
}

// Values the screens show and store again in capitals are written in
// capitals, not refused.
TEST_F(InvioCompleto, MinuscoleComeLeMemorizzaLoSchermo)
{
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_14 = 'm' WHERE CODAZI = '001'"));
    a.db().execute(QStringLiteral("UPDATE QUADROLAUT SET LAUT_1 = 'a' WHERE SEQ = 1"));
    a.db().execute(QStringLiteral("UPDATE ANAFORNMAGNETICO SET FORN_1 = '1', FORN_2 = 'Verdi', FORN_4 = 'f'"));
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r[0].at(82), QLatin1Char('F'));
    EXPECT_EQ(r[1].at(419), QLatin1Char('M'));
    EXPECT_TRUE(r[5].contains(QStringLiteral("AU001016A               "))) << qPrintable(r[5]);
}

// Codes of their tables, as the screens store them (a region of one digit,
// no foreign state), go out.
TEST_F(InvioCompleto, ICodiciDelleTabelleVengonoScritti)
{
    certificazioneG(a, {{"PERC_4", "19800202"}, {"PERC_6", "RM"}});
    esegui(a, "UPDATE PERCPARCELLE SET APARC_6 = 'RM', APARC_9 = '5', APARC_14 = '000' WHERE CFP = 'BNCLGU80B02F205X'");
    esegui(a, "UPDATE FRONTESPIZIO SET FR_12 = 'MI' WHERE CODAZI = '001'");
    esegui(a, "UPDATE FRONTESPIZIO SET FR_26 = '1' WHERE CODAZI = '002'");
    esegui(a, "UPDATE QUADROST SET ST_13 = '05' WHERE SEQ = 2");
    esegui(a, "UPDATE ANAFORNMAGNETICO SET FORN_14 = 'TO'");
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    ASSERT_EQ(file(), QStringList{"MOD77003.001"});
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    // The sender's province of its seat, record A positions 316-317.
    EXPECT_EQ(r.value(0).mid(315, 2), QStringLiteral("TO"));
    const QString tutto = r.join(QLatin1Char('\n'));
    EXPECT_TRUE(tutto.contains(QStringLiteral("AU001007RM              "))) << qPrintable(tutto);
}

// Boxes whose list of codes only helps the typing (the payee's special
// category and municipality, the certification's surtax region and
// municipality codes, its table-SE code, the work province and municipality):
// their screens store a code out of the table as typed, so the writers and the
// reading back of the file let it out.
TEST_F(InvioCompleto, ICodiciDigitatiFuoriListaVengonoScritti)
{
    certificazioneG(a, {{"PERC_4", "19800202"}, {"PERC_6", "RM"}, {"PERC_7", "ZZ"}, {"PERC_10", "Z999"}},
                    {{"LDIP1_1", 1000.0}, {"LDIP1_38", "7"}}, {{"LDIP3_122", "Z998"}});
    esegui(a, "UPDATE QUADROLDIP4 SET LDIP4_8 = 10, LDIP4_11 = '99', LDIP4_12 = 10, LDIP4_15 = '88', "
              "LDIP4_16 = 10, LDIP4_19 = 'Z997', LDIP4_20 = 10, LDIP4_23 = 'ZZZZ'");
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    ASSERT_EQ(file(), QStringList{"MOD77003.001"});
    const QString tutto = righe(QStringLiteral("MOD77003.001")).join(QLatin1Char('\n'));
    // The value of an element, its blanks around dropped.
    const auto valore = [&](const char *elemento) {
        const qsizetype i = tutto.indexOf(QLatin1String(elemento));
        return i < 0 ? QStringLiteral("(assente)")
                     : tutto.mid(i + tracciatofile::kLunghezzaCodice, tracciatofile::kLunghezzaValore).trimmed();
    };
    EXPECT_EQ(valore("DA001009"), QStringLiteral("ZZ"));
    EXPECT_EQ(valore("DA001012"), QStringLiteral("Z999"));
    EXPECT_EQ(valore("DB001043"), QStringLiteral("7"));
    EXPECT_EQ(valore("DC001105"), QStringLiteral("Z998"));
    EXPECT_EQ(valore("DD001014"), QStringLiteral("99"));
    EXPECT_EQ(valore("DD001019"), QStringLiteral("88"));
    EXPECT_EQ(valore("DD001024"), QStringLiteral("Z997"));
    EXPECT_EQ(valore("DD001029"), QStringLiteral("ZZZZ"));
}

// A fault planted in a writer (a digit field written with a letter, past
// every check of the writers) is caught by the reading back of the file.
TEST_F(InvioCompleto, UnoScrittoreGuastoVieneFermatoDallaRilettura)
{
    rifiutatoDallaRilettura(
        [](QString &record) {
            const qsizetype i = record.indexOf(QStringLiteral("ST002002"));
            if (i >= 0)
                record.replace(i + 8, 16, QStringLiteral("             1A0"));
        },
        {QStringLiteral("dichiarazione del dichiarante RSSMRA70A01H501S"),
         QStringLiteral("record 3, record E, elemento 2 (ST002002): il valore '1A0'"), QStringLiteral("MOD77003.001")});
}

// A writer that lets a value out that is not of its element's kind, or a
// byte the file may not hold, or a payee's code without the form of a
// fiscal code: the reading back refuses it with the message that names it,
// however near the value comes to a good one (a blank, a sign or a comma
// inside, one digit more than its form, a letter or a sign of the code
// page above 7F).
struct ValoreGuasto {
    const char *nome;
    const char *sql;          // the archive with the element written
    char tipo;                // the record the writer spoils
    const char *elemento;     // its element; null for the payee of the head
    QString valore;           // what the writer leaves there
    QString testo;            // what the message says
    bool dichiarazione = true;   // it names the declaration (a byte's fault names the record)
    int quale = 0;               // the record of its type spoilt, from 0 (its element passed in those before)
};

class ValoriGuasti : public InvioCompleto, public ::testing::WithParamInterface<ValoreGuasto> {};

TEST_P(ValoriGuasti, LaRiletturaFermaIlValoreFuoriGenere)
{
    const ValoreGuasto &k = GetParam();
    if (k.sql)
        esegui(a, k.sql);
    bool guastato = false;
    int visti = 0;
    const auto guasto = [&k, &guastato, &visti](QString &record) {
        if (guastato || !record.startsWith(QLatin1Char(k.tipo)))
            return;
        if (k.elemento) {
            const qsizetype i = record.indexOf(QLatin1String(k.elemento), tracciatofile::kInizioElementi - 1);
            if (i < 0 || visti++ < k.quale)
                return;
            record.replace(i + tracciatofile::kLunghezzaCodice, tracciatofile::kLunghezzaValore,
                           k.valore.rightJustified(tracciatofile::kLunghezzaValore));
        } else {
            record.replace(tracciatofile::kPercipiente.indice(), tracciatofile::kPercipiente.lunghezza,
                           k.valore.leftJustified(tracciatofile::kPercipiente.lunghezza));
        }
        guastato = true;
    };
    QStringList testi{k.testo};
    if (k.dichiarazione)
        testi << QStringLiteral("dichiarazione del dichiarante ");
    rifiutatoDallaRilettura(guasto, testi);
    EXPECT_TRUE(guastato);
}

namespace {

const char *const kRigaST3Zeri = "UPDATE QUADROST SET ST_13 = '05' WHERE SEQ = 2";

// A value of `elemento` of record E not of its kind: the message names the
// element (and its place in the record, when `posto` is given) and the value.
ValoreGuasto fuoriGenere(const char *nome, const char *elemento, int posto, const QString &valore, const char *motivo,
                         const char *sql = nullptr)
{
    const QString dove = posto > 0 ? QStringLiteral("record E, elemento %1 ").arg(posto) : QString();
    return {nome, sql, 'E', elemento, valore,
            dove + QStringLiteral("(%1): il valore '%2' %3").arg(QLatin1String(elemento), valore, QLatin1String(motivo))};
}

ValoreGuasto importoGuasto(const char *nome, const QString &valore)
{
    return fuoriGenere(nome, "ST002002", 2, valore, "non e' un importo positivo");
}

ValoreGuasto meseGuasto(const char *nome, const QString &valore)
{
    return fuoriGenere(nome, "ST002001", 1, valore, "non e' un mese (MMAAAA)");
}

ValoreGuasto cifreGuaste(const char *nome, const QString &valore)
{
    return fuoriGenere(nome, "ST003011", 0, valore, "non e' composto di sole cifre", kRigaST3Zeri);
}

ValoreGuasto percipienteGuasto(const char *nome, const QString &valore, const QString &motivo)
{
    return {nome, nullptr, 'H', nullptr, valore,
            QStringLiteral("record H, il codice fiscale del percipiente '%1' non e' un codice fiscale: %2").arg(valore, motivo)};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    InvioCompleto, ValoriGuasti,
    ::testing::Values(
        importoGuasto("ImportoBiancoInMezzo", QStringLiteral("1 234")),
        importoGuasto("ImportoSegnoInMezzo", QStringLiteral("12-4")),
        importoGuasto("ImportoConSegno", QStringLiteral("-1234")),
        importoGuasto("ImportoTreDecimali", QStringLiteral("1234,567")),
        importoGuasto("ImportoDueVirgole", QStringLiteral("1,234,5")),
        importoGuasto("ImportoColPunto", QStringLiteral("1234.56")),
        importoGuasto("ImportoCifraApice", QStringLiteral("12\u00B2")),
        meseGuasto("MeseTredici", QStringLiteral("132002")),
        meseGuasto("MeseUnaCifraInPiu", QStringLiteral("0120021")),
        meseGuasto("MeseConVirgola", QStringLiteral("01,2002")),
        // The element passed with a good value in the record before: the
        // linked company's record E, behind the agent's code.
        ValoreGuasto{"MeseDopoUnoBuono", nullptr, 'E', "ST002001", QStringLiteral("132002"),
                     QStringLiteral("dichiarazione del dichiarante %1, record 4, record E, elemento 2 (ST002001): il "
                                    "valore '132002' non e' un mese (MMAAAA)")
                         .arg(CFD1),
                     true, 1},
        cifreGuaste("CifreConVirgola", QStringLiteral("0,5")),
        cifreGuaste("CifreConSegno", QStringLiteral("-5")),
        cifreGuaste("CifreBiancoInMezzo", QStringLiteral("0 5")),
        cifreGuaste("CifreMezzo", QStringLiteral("\u00BD")),
        ValoreGuasto{"SpazioNonDivisibile", nullptr, 'E', "ST002002", QStringLiteral("1\u00A0234"),
                     QStringLiteral("record 3, posizione 134: carattere A0 (spazio non divisibile) esadecimale non "
                                    "ammesso nel file"),
                     false},
        ValoreGuasto{"TrattinoFacoltativo", nullptr, 'E', "ST002002", QStringLiteral("12\u00AD34"),
                     QStringLiteral("record 3, posizione 135: carattere AD (trattino facoltativo) esadecimale non "
                                    "ammesso nel file"),
                     false},
        percipienteGuasto("PercipienteLetteraAccentata", QStringLiteral("RSSMRA70A01H50\u00C0U"),
                          QStringLiteral("contiene il carattere '\u00C0' (ammessi solo lettere e cifre)")),
        percipienteGuasto("PercipienteChiocciola", QStringLiteral("RSSMRA70A01H501@"),
                          QStringLiteral("contiene il carattere '@' (ammessi solo lettere e cifre)")),
        percipienteGuasto("PercipienteDodiciCifre", QStringLiteral("123456789012"),
                          QStringLiteral("una partita IVA ha 11 cifre, non 12")),
        percipienteGuasto("PercipienteQuindiciCaratteri", QStringLiteral("RSSMRA70A01H501"),
                          QStringLiteral("ha 15 caratteri invece di 16"))),
    [](const ::testing::TestParamInfo<ValoreGuasto> &i) { return std::string(i.param.nome); });

// A writer that lets a code out of its table or of its box's list through
// (past the writers' own check of every box): the reading back of the file
// refuses it, for an element of every record that carries codes, record
// B's slices and record A's sender provinces alike, naming record, element
// and value.
struct CodiceGuasto {
    const char *nome;
    const char *sql;          // the archive with a good code in the box
    char tipo;                // the record the writer spoils
    const char *elemento;     // its element, or null for a position
    int posizione;            // of record A or B, from 1
    const char *valore;       // what the writer leaves there
    const char *testo;        // what the message says
};

class CodiciGuasti : public InvioCompleto, public ::testing::WithParamInterface<CodiceGuasto> {};

TEST_P(CodiciGuasti, LaRiletturaFermaIlCodiceFuoriTabella)
{
    const CodiceGuasto &k = GetParam();
    certificazioneG(a, {{"PERC_4", "19800202"}, {"PERC_6", "RM"}, {"PERC_9", "TO"}});
    esegui(a, "UPDATE PERCPARCELLE SET APARC_6 = 'RM', APARC_8 = 'MI', APARC_9 = '05' WHERE CFP = 'BNCLGU80B02F205X'");
    esegui(a, "UPDATE QUADROST SET ST_13 = '05' WHERE SEQ = 2");
    if (k.sql)
        esegui(a, k.sql);
    bool guastato = false;
    const auto guasto = [&k, &guastato](QString &record) {
        if (guastato || !record.startsWith(QLatin1Char(k.tipo)))
            return;
        const QString valore = QString::fromLatin1(k.valore);
        if (k.elemento) {
            const qsizetype i = record.indexOf(QLatin1String(k.elemento), tracciatofile::kInizioElementi - 1);
            if (i < 0)
                return;
            record.replace(i + tracciatofile::kLunghezzaCodice, tracciatofile::kLunghezzaValore,
                           valore.leftJustified(tracciatofile::kLunghezzaValore));
        } else {
            record.replace(k.posizione - 1, valore.size(), valore);
        }
        guastato = true;
    };
    // Record A belongs to no declaration.
    QStringList testi{QString::fromLatin1(k.testo)};
    if (k.tipo != 'A')
        testi << QStringLiteral("dichiarazione del dichiarante ");
    rifiutatoDallaRilettura(guasto, testi);
    EXPECT_TRUE(guastato);
}

INSTANTIATE_TEST_SUITE_P(
    InvioCompleto, CodiciGuasti,
    ::testing::Values(
        CodiceGuasto{"ST13Regione", nullptr, 'E', "ST003011", 0, "99",
                     "(ST003011): il valore '99' non e' un codice regione della tabella"},
        CodiceGuasto{"PERC6Provincia", nullptr, 'G', "DA001007", 0, "ZZ",
                     "(DA001007): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"PERC9Provincia", nullptr, 'G', "DA001011", 0, "ZZ",
                     "(DA001011): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"APARC6Provincia", nullptr, 'H', "AU001007", 0, "ZZ",
                     "(AU001007): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"APARC8Provincia", nullptr, 'H', "AU001009", 0, "ZZ",
                     "(AU001009): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"APARC9Regione", nullptr, 'H', "AU001010", 0, "99",
                     "(AU001010): il valore '99' non e' un codice regione della tabella"},
        CodiceGuasto{"APARC14Stato", nullptr, 'H', "AU001015", 0, "998",
                     "(AU001015): il valore '998' non e' un codice stato estero della tabella"},
        CodiceGuasto{"FR12Provincia", "UPDATE FRONTESPIZIO SET FR_12 = 'MI' WHERE CODAZI = '001'", 'B', nullptr, 410,
                     "ZZ", "record B, posizione 410 (FR_12): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"FR16Provincia", "UPDATE FRONTESPIZIO SET FR_16 = 'MI' WHERE CODAZI = '001'", 'B', nullptr, 466,
                     "ZZ", "record B, posizione 466 (FR_16): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"FR37Provincia", nullptr, 'B', nullptr, 1204, "ZZ",
                     "record B, posizione 1204 (FR_37): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"FR26TabellaSA", nullptr, 'B', nullptr, 934, "9",
                     "record B, posizione 934 (FR_26): il valore '9' non e' un codice della tabella SA"},
        CodiceGuasto{"FR27TabellaSB", nullptr, 'B', nullptr, 935, "99",
                     "record B, posizione 935 (FR_27): il valore '99' non e' un codice della tabella SB"},
        CodiceGuasto{"FR28TabellaSC", nullptr, 'B', nullptr, 937, "9",
                     "record B, posizione 937 (FR_28): il valore '9' non e' un codice della tabella SC"},
        CodiceGuasto{"FORN14Provincia", "UPDATE ANAFORNMAGNETICO SET FORN_14 = 'TO'", 'A', nullptr, 316, "ZZ",
                     "record 1, record A, posizione 316 (FORN_14): il valore 'ZZ' non e' una provincia della tabella"},
        CodiceGuasto{"FORN7Provincia", nullptr, 'A', nullptr, 132, "ZZ",
                     "record A, posizione 132 (FORN_7): il valore 'ZZ' non e' una provincia della tabella"},
        // Codes of a box's fixed list.
        CodiceGuasto{"ST8Lista", "UPDATE QUADROST SET ST_8 = 'A' WHERE SEQ = 1", 'E', "ST002008", 0, "Y",
                     "(ST002008): il valore 'Y' non e' un codice ammesso (ABCDEFGZ)"},
        CodiceGuasto{"PERC3Sesso", "UPDATE PERCETTORI SET PERC_3 = 'M'", 'G', "DA001004", 0, "X",
                     "(DA001004): il valore 'X' non e' un sesso (M o F)"},
        CodiceGuasto{"APARC3Sesso", "UPDATE PERCPARCELLE SET APARC_3 = 'F'", 'H', "AU001004", 0, "X",
                     "(AU001004): il valore 'X' non e' un sesso (M o F)"},
        CodiceGuasto{"LAUT1Causale", nullptr, 'H', "AU001016", 0, "K",
                     "(AU001016): il valore 'K' non e' un codice ammesso (ABCDEFGHILMNPQRSTUVWZ)"},
        CodiceGuasto{"FR14Sesso", nullptr, 'B', nullptr, 420, "X",
                     "record B, posizione 420 (FR_14): il valore 'X' non e' un sesso (M o F)"}),
    [](const ::testing::TestParamInfo<CodiceGuasto> &i) { return std::string(i.param.nome); });

// A writer that breaks the order of a declaration's records, writing a
// record of an earlier kind after a later one: the reading back refuses
// the file.
struct OrdineGuasto {
    const char *nome;
    std::function<void(QString &record)> guasta;
    const char *testo;
};

class OrdiniGuasti : public InvioCompleto, public ::testing::WithParamInterface<OrdineGuasto> {};

TEST_P(OrdiniGuasti, LaRiletturaFermaLaDichiarazioneFuoriOrdine)
{
    const OrdineGuasto &k = GetParam();
    rifiutatoDallaRilettura(k.guasta,
                            {QStringLiteral("dichiarazione del dichiarante RSSMRA70A01H501S"), QString::fromLatin1(k.testo)});
}

INSTANTIATE_TEST_SUITE_P(
    InvioCompleto, OrdiniGuasti,
    ::testing::Values(
        // Record H of the declaration relabelled E, after its record F.
        OrdineGuasto{"RecordEDopoF",
                     [](QString &record) {
                         if (record.startsWith(QStringLiteral("HRSSMRA70A01H501S")))
                             record[0] = QLatin1Char('E');
                     },
                     "record 6, record E dopo un record F della stessa dichiarazione"}),
    [](const ::testing::TestParamInfo<OrdineGuasto> &i) { return std::string(i.param.nome); });

// A clean archive's file passes the reading back and is published.
TEST_F(InvioCompleto, UnFileSanoPassaLaRiletturaEVienePubblicato)
{
    certificazioneG(a, {{"PERC_4", "19800202"}}, {{"LDIP1_1", 1000.0}, {"LDIP1_4", 365}}, {{"LDIP3_3", "12345"}});
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    ASSERT_EQ(file(), QStringList{"MOD77003.001"});
    CodiciDelleTabelle codici(a.db());
    EXPECT_FALSE(ricarica::controllaFileScritto(QDir(uscita.path()).filePath(QStringLiteral("MOD77003.001")), codici));
    EXPECT_TRUE(messaggi.texts().last().startsWith(QStringLiteral("Generazione file per invio telematico terminato")));
}

// A writer that loses a payee's records: record B still counts payees of
// a kind the file holds no record of, and the reading back refuses it.
struct RecordPerso {
    const char *nome;
    std::function<void(kv::test::ArchivioDiProva &)> prepara;
    char tipo;              // the record lost
    const char *cfd;        // of the declarant
    const char *modulo;     // its module number
    const char *testo;      // what the message says of record B
};

class RecordPersi : public InvioCompleto, public ::testing::WithParamInterface<RecordPerso> {};

TEST_P(RecordPersi, RecordBContaIPercipientiDelFile)
{
    const RecordPerso &k = GetParam();
    k.prepara(a);
    const QString cfd = QString::fromLatin1(k.cfd).leftJustified(16, QLatin1Char(' '));
    rifiutatoDallaRilettura(
        [&k, cfd](QString &record) {
            if (record.startsWith(QLatin1Char(k.tipo)) && record.mid(1, 16) == cfd &&
                record.mid(17, 8) == QLatin1String(k.modulo))
                record.clear();
        },
        {QStringLiteral("dichiarazione del dichiarante ") + QString::fromLatin1(k.cfd), QString::fromLatin1(k.testo)});
}

INSTANTIATE_TEST_SUITE_P(
    InvioCompleto, RecordPersi,
    ::testing::Values(
        RecordPerso{"UnicoRecordG",
                    [](auto &a) {
                        certificazioneG(a);
                        esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '1' WHERE CODAZI = '001'");
                    },
                    'G', "RSSMRA70A01H501S", "00000001",
                    "record B, il numero dei percipienti con certificazioni di lavoro dipendente (FR_43, posizioni "
                    "1381-1388) e' 1 ma i record G del file ne contengono 0"},
        RecordPerso{"UnicoRecordH", [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_44 = '1' WHERE CODAZI = '002'"); }, 'H', "01234567890", "00000001",
                    "record 7, record B, il numero dei percipienti con certificazioni di lavoro autonomo (FR_44, "
                    "posizioni 1389-1396) e' 1 ma i record H del file ne contengono 0"},
        // 001 counts two fee payees (a stale count); its one record H is lost.
        RecordPerso{"UnicoPercipienteDiDue", [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_44 = '2' WHERE CODAZI = '001'"); }, 'H', "RSSMRA70A01H501S", "00000001",
                    "record 2, record B, il numero dei percipienti con certificazioni di lavoro autonomo (FR_44, "
                    "posizioni 1389-1396) e' 2 ma i record H del file ne contengono 0"}),
    [](const auto &i) { return std::string(i.param.nome); });

// A count of the cover page that is not its payees' (a stale counter: an
// archive of another tool, a run cut short) or a writer that merges two
// payees' modules: no file, the archive as it was, and a message naming the
// declaration, both numbers and the recount to do.
struct ConteggioErrato {
    const char *nome;
    std::function<void(kv::test::ArchivioDiProva &)> prepara;
    std::function<void(QString &)> guasto;   // planted in the writer, or none
    QStringList testi;                        // what the message says
};

class ConteggiErrati : public InvioCompleto, public ::testing::WithParamInterface<ConteggioErrato> {};

TEST_P(ConteggiErrati, NessunFileEIlRicalcoloDaFare)
{
    const ConteggioErrato &k = GetParam();
    k.prepara(a);
    rifiutatoDallaRilettura(k.guasto, k.testi);
}

// P1's certification under the declarant and under linked company 009: two
// modules, counted 2.
void certificazioneGDiDueAziende(kv::test::ArchivioDiProva &a)
{
    certificazioneG(a);
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "009"}, {"CFP", P1}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}});
    const Campi chiave{{"CODAZI", "009"}, {"CFD", CFD1}, {"CFS", AG}, {"CFP", P1}, {"SEQ", 2}};
    a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, {{"LDIP1_1", 500.0}});
    for (int k = 2; k <= 4; ++k)
        a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), chiave);
    esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '2' WHERE CODAZI = '001'");
}

const char *const kAutonomi001 =
    "dichiarazione del dichiarante RSSMRA70A01H501S, record 2, record B, il numero dei percipienti con certificazioni "
    "di lavoro autonomo (FR_44, posizioni 1389-1396) e' ";

INSTANTIATE_TEST_SUITE_P(
    InvioCompleto, ConteggiErrati,
    ::testing::Values(
        ConteggioErrato{"UnPercipienteContatoDueVolte",
                        [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_44 = '2' WHERE CODAZI = '001'"); },
                        nullptr,
                        {QString::fromLatin1(kAutonomi001) + QStringLiteral("2 ma i record H del file ne contengono 1"),
                         QStringLiteral("ricalcolarlo con \"Calcola Comunic.lav.aut\" nel frontespizio, memorizzarlo e "
                                        "generare di nuovo il file"),
                         QStringLiteral("\rDichiarazione 001 RSSMRA70A01H501S")}},
        ConteggioErrato{"UnPercipienteNonContato",
                        [](auto &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_44 = '0' WHERE CODAZI = '002'"); },
                        nullptr,
                        {QStringLiteral("dichiarazione del dichiarante 01234567890, record 7, record B, il numero dei "
                                        "percipienti con certificazioni di lavoro autonomo (FR_44, posizioni 1389-1396) "
                                        "e' 0 ma i record H del file ne contengono 1"),
                         QStringLiteral("\rDichiarazione 002 01234567890")}},
        ConteggioErrato{"DipendenteNonContato",
                        [](auto &a) {
                            certificazioneG(a);
                            esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '0' WHERE CODAZI = '001'");
                        },
                        nullptr,
                        {QStringLiteral("record B, il numero dei percipienti con certificazioni di lavoro dipendente "
                                        "(FR_43, posizioni 1381-1388) e' 0 ma i record G del file ne contengono 1: "
                                        "ricalcolarlo con \"Calcola Comunic.lav.dip\" nel frontespizio"),
                         QStringLiteral("\rDichiarazione 001 RSSMRA70A01H501S")}},
        // The payee's modules of two companies written as one, as a walk
        // that opened modules at a change of payee only did.
        ConteggioErrato{"DueAziendeInUnModulo", certificazioneGDiDueAziende,
                        [](QString &record) {
                            if (record.startsWith(QLatin1Char('G')) && record.mid(17, 8) == u"00000002")
                                record.replace(17, 8, QStringLiteral("00000001"));
                        },
                        {QStringLiteral("(FR_43, posizioni 1381-1388) e' 2 ma i record G del file ne contengono 1"),
                         QStringLiteral("\rDichiarazione 001 RSSMRA70A01H501S")}}),
    [](const auto &i) { return std::string(i.param.nome); });

// The same two companies' payee without the fault: two modules, the file
// published.
TEST_F(InvioCompleto, UnPercipienteDiDueAziendeHaDueModuli)
{
    certificazioneGDiDueAziende(a);
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    QStringList moduli;
    for (const QString &r : righe(QStringLiteral("MOD77003.001")))
        if (r.startsWith(QLatin1Char('G')))
            moduli << r.mid(17, 8) + QLatin1Char(' ') + r.mid(89, 24).trimmed();
    EXPECT_EQ(moduli, (QStringList{QStringLiteral("00000001 DA001001BNCLGU80B02F205X"),
                                   QStringLiteral("00000002 DA000000") + AG}));
}

// Codes an older release or another tool left in small letters: the file
// writes them in capitals, and orders the modules of records G and H and
// the linked companies as their capitals sort, so that the archive gives
// the same file byte for byte once its codes are in capitals (as a reload
// stores them).
TEST_F(InvioCompleto, ICodiciInMinuscoloNelPostoDelleMaiuscole)
{
    const QString PB = QStringLiteral("BBBLGU80B02F205X");
    const QString PA = QStringLiteral("aaalgu80b02f205x");
    const QString PH = QStringLiteral("abcdef80b02f205x");
    const QString AGZ = QStringLiteral("ZZZLGU70A01H501S");
    const QString AGM = QStringLiteral("mmmlgu70a01h501s");
    for (const QString &cfp : {PB, PA}) {
        a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", cfp}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}});
        const Campi chiave{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", cfp}, {"SEQ", 1}};
        a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, {{"LDIP1_1", cfp == PA ? 111.0 : 222.0}});
        for (int k = 2; k <= 4; ++k)
            a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), chiave);
    }
    a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", PH}, {"APARC_1", "Neri"}});
    a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", PH},
                                              {"SEQ", 7}, {"LAUT_1", "A"}, {"LAUT_4", 70.0}});
    int seq = 20;
    for (const auto &[codazi, cfs] : {std::pair{"010", AGZ}, std::pair{"011", AGM}}) {
        a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", "001"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", codazi}, {"CFD", CFD1}, {"CFS", cfs}, {"SEQ", ++seq},
                                                {"ST_1", "200204"}, {"ST_2", double(seq)}, {"ST_10", "1001"}});
        a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", codazi}, {"CFD", CFD1}, {"CFS", cfs}, {"CFP", P1},
                                                  {"SEQ", ++seq}, {"LAUT_1", "A"}, {"LAUT_4", double(seq)}});
    }
    // Two employees; five fee payees' modules (P1 and PH of 001, P1 of each
    // linked company).
    esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '2', FR_44 = '4' WHERE CODAZI = '001'");
    opzioni.List2 = {opzioni.List2[0]};
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    // Each module: its record kind and number, the payee (records G and H)
    // and the linked company it opens with (if any).
    QStringList moduli;
    for (const QString &l : r) {
        const QChar tipo = l.at(0);
        if (tipo != u'E' && tipo != u'G' && tipo != u'H')
            continue;
        QString ditta;
        for (int k = 89; k + 24 <= 1897; k += 24) {
            const QString codice = l.mid(k, 8);
            if (codice == u"DA000000" || codice == u"AU000000" || codice == u"ST001001")
                ditta = QLatin1Char(' ') + l.mid(k + 8, 16).trimmed();
        }
        moduli << tipo + l.mid(17, 8) + (tipo == u'E' ? QString() : QLatin1Char(' ') + l.mid(29, 16).trimmed()) + ditta;
    }
    EXPECT_EQ(moduli, (QStringList{
                          QStringLiteral("E00000001"),
                          QStringLiteral("E00000002 ") + AG,
                          QStringLiteral("E00000003 ") + AGM.toUpper(),
                          QStringLiteral("E00000004 ") + AGZ,
                          QStringLiteral("G00000001 ") + PA.toUpper(),
                          QStringLiteral("G00000002 ") + PB,
                          QStringLiteral("H00000001 ") + PH.toUpper(),
                          QStringLiteral("H00000002 ") + P1,
                          QStringLiteral("H00000003 ") + P1 + QLatin1Char(' ') + AGM.toUpper(),
                          QStringLiteral("H00000004 ") + P1 + QLatin1Char(' ') + AGZ,
                      }))
        << qPrintable(moduli.join(QLatin1Char('\n')));

    // The same archive with its codes in capitals: the same file.
    {
        db::Transaction t(a.db());
        for (const char *sql : {"UPDATE PERCETTORI SET CFP = upper(CFP)", "UPDATE QUADROLDIP1 SET CFP = upper(CFP)",
                                "UPDATE QUADROLDIP2 SET CFP = upper(CFP)", "UPDATE QUADROLDIP3 SET CFP = upper(CFP)",
                                "UPDATE QUADROLDIP4 SET CFP = upper(CFP)", "UPDATE PERCPARCELLE SET CFP = upper(CFP)",
                                "UPDATE QUADROLAUT SET CFP = upper(CFP), CFS = upper(CFS)",
                                "UPDATE ANAGSOSTITUTI SET CFS = upper(CFS)", "UPDATE QUADROST SET CFS = upper(CFS)"})
            esegui(a, sql);
        t.commit();
    }
    QTemporaryDir maiuscolo;
    opzioni.PercorsoScarico = maiuscolo.path() + QLatin1Char('/');
    messaggi.clear();
    GenerazioneInvio g2(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g2.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    EXPECT_EQ(kv::test::righeFile(maiuscolo.filePath(QStringLiteral("MOD77003.001"))), r);
}

// One payee stored twice in one company, its code once in small letters (an
// older release's twin): refused before any file, naming both codes and the
// registry where they are to be made one.
struct CodiceGemello {
    const char *nome;
    std::function<void(kv::test::ArchivioDiProva &)> gemello;
    const char *anagrafica;
};

class CodiciGemelli : public InvioCompleto, public ::testing::WithParamInterface<CodiceGemello> {};

TEST_P(CodiciGemelli, RifiutatiNominandoEntrambi)
{
    GetParam().gemello(a);
    opzioni.List2 = {opzioni.List2[0]};
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    EXPECT_FALSE(g.cmdgenera_Click(opzioni).completata);
    ASSERT_EQ(messaggi.shown().size(), 1u) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
    const QString testo = messaggi.shown()[0].text;
    for (const QString &t :
         {QStringLiteral("Errore N.96"), QStringLiteral("Il percipiente ") + P1 + QStringLiteral(" della ditta 001"),
          QStringLiteral("due volte, come '") + P1 + QStringLiteral("' e come '") + P1.toLower() + QLatin1Char('\''),
          QStringLiteral("lo stesso codice fiscale"),
          QStringLiteral("Riunire le due righe nell'") + QString::fromLatin1(GetParam().anagrafica)})
        EXPECT_TRUE(testo.contains(t)) << qPrintable(t) << "\n" << qPrintable(testo);
    EXPECT_TRUE(file().isEmpty()) << qPrintable(file().join(QLatin1Char(' ')));
    EXPECT_EQ(impronta(), prima);
}

INSTANTIATE_TEST_SUITE_P(
    InvioCompleto, CodiciGemelli,
    ::testing::Values(
        CodiceGemello{"Dipendente",
                      [](kv::test::ArchivioDiProva &a) {
                          for (const QString &cfp : {P1.toLower(), P1}) {
                              a.aggiungi(QStringLiteral("PERCETTORI"),
                                         {{"CODAZI", "001"}, {"CFP", cfp}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}});
                              const Campi chiave{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", cfp}, {"SEQ", 1}};
                              a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, {{"LDIP1_1", 222.0}});
                              for (int k = 2; k <= 4; ++k)
                                  a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), chiave);
                          }
                          esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '2' WHERE CODAZI = '001'");
                      },
                      "anagrafica dei percipienti della ditta"},
        CodiceGemello{"LavoroAutonomo",
                      [](kv::test::ArchivioDiProva &a) {
                          a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", P1.toLower()}, {"APARC_1", "Bianchi"}});
                          a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1},
                                                                    {"CFP", P1.toLower()}, {"SEQ", 5}, {"LAUT_1", "A"},
                                                                    {"LAUT_4", 100.0}});
                          esegui(a, "UPDATE FRONTESPIZIO SET FR_44 = '2' WHERE CODAZI = '001'");
                      },
                      "anagrafica dei percipienti di lavoro autonomo"}),
    [](const auto &i) { return std::string(i.param.nome); });

// What one archive of another tool or an older release makes of the file:
// refused with a message naming the row or value and no file, or a file
// that carries the row and the value as the file holds it.
struct CasoArchivio {
    const char *nome;
    std::function<void(kv::test::ArchivioDiProva &, OpzioniGenerazione &)> guasta;
    // Refused: texts the one message holds. Empty: a file is written.
    QStringList rifiuto = {};
    // Written: the record kind and the text its line holds (an element's
    // code and value, or a slice of a positional record), each pair.
    std::vector<std::pair<QChar, QString>> nelFile = {};
    // Written: texts the closing message holds (the cuts).
    QStringList chiusura = {};
    // Planted in the records the writers hand over, or none: a writer that
    // leaves a row out.
    std::function<void(QString &)> guasto = nullptr;
};

class CasiDiArchivio : public InvioCompleto, public ::testing::WithParamInterface<CasoArchivio> {};

// A declarant's fiscal code changed through every row of its return.
void cambiaDichiarante(kv::test::ArchivioDiProva &a, OpzioniGenerazione &o, const QString &nuovo)
{
    db::Transaction tr(a.db());
    for (const char *t : {"FRONTESPIZIO", "QUADROST", "QUADROSX", "QUADROLAUT", "QUADROLDIP1", "QUADROLDIP2",
                          "QUADROLDIP3", "QUADROLDIP4"})
        a.db().execute(QStringLiteral("UPDATE %1 SET CFD = ?1 WHERE CFD = ?2").arg(QLatin1String(t)), {nuovo, CFD1});
    for (const char *t : {"QUADROST", "QUADROLAUT", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        a.db().execute(QStringLiteral("UPDATE %1 SET CFS = ?1 WHERE CFS = ?2").arg(QLatin1String(t)), {nuovo, CFD1});
    tr.commit();
    o.List2[0] = QStringLiteral("001 ") + fiscalKey(nuovo) + QStringLiteral(" ROSSI MARIO");
}

void eseguiSql(kv::test::ArchivioDiProva &a, const QString &sql)
{
    a.db().execute(sql);
}

// The statements of one change, committed together: a key changed in its
// row and in the rows that hang on it.
void eseguiInsieme(kv::test::ArchivioDiProva &a, std::initializer_list<const char *> sql)
{
    db::Transaction tr(a.db());
    for (const char *s : sql)
        a.db().execute(QString::fromLatin1(s));
    tr.commit();
}

TEST_P(CasiDiArchivio, RifiutatoONelFile)
{
    const CasoArchivio &k = GetParam();
    k.guasta(a, opzioni);
    struct Ripristino {
        ~Ripristino() { Codificatore::provaGuastoRecord = nullptr; }
    } ripristino;
    Codificatore::provaGuastoRecord = k.guasto;
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_EQ(impronta(), prima);
    if (!k.rifiuto.isEmpty()) {
        EXPECT_FALSE(e.completata);
        ASSERT_EQ(messaggi.shown().size(), 1u) << messaggi.texts().join(QLatin1Char('\n'));
        const QString testo = messaggi.shown()[0].text;
        EXPECT_EQ(messaggi.shown()[0].icon, Icon::Critical);
        for (const QString &t : k.rifiuto)
            EXPECT_TRUE(testo.contains(t)) << qPrintable(t) << "\n" << qPrintable(testo);
        EXPECT_FALSE(testo.contains(QStringLiteral("terminato")));
        EXPECT_TRUE(file().isEmpty()) << qPrintable(file().join(QLatin1Char(' ')));
        return;
    }
    ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n'));
    ASSERT_EQ(file(), QStringList{"MOD77003.001"});
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    const QByteArray byte = [&] {
        QFile f(QDir(uscita.path()).filePath(QStringLiteral("MOD77003.001")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Neither a no-break space nor a soft hyphen anywhere.
    EXPECT_FALSE(byte.contains('\xA0'));
    EXPECT_FALSE(byte.contains('\xAD'));
    for (const auto &[tipo, testo] : k.nelFile) {
        bool trovato = false;
        for (const QString &l : r)
            trovato = trovato || (l.at(0) == tipo && l.contains(testo));
        EXPECT_TRUE(trovato) << "record " << tipo.toLatin1() << ": " << qPrintable(testo);
    }
    const QString chiusura = messaggi.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(chiusura.contains(QStringLiteral("terminato"))) << qPrintable(chiusura);
    for (const QString &t : k.chiusura)
        EXPECT_TRUE(chiusura.contains(t)) << qPrintable(t) << "\n" << qPrintable(chiusura);
    if (k.chiusura.isEmpty()) {
        EXPECT_FALSE(chiusura.contains(QStringLiteral("troncat"))) << qPrintable(chiusura);
    }
}

// An element as the file holds it: its code, its value left-aligned in 16.
QString el(const char *codice, const QString &valore)
{
    return QString::fromLatin1(codice) + valore.leftJustified(16, QLatin1Char(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Generazione, CasiDiArchivio,
    ::testing::Values(
        // The archive as the screens leave it: every row in its module.
        CasoArchivio{"Controllo", [](auto &, auto &) {}, {},
                     {{'E', el("ST001001", AG)}, {'B', QStringLiteral("BETA SRL")}, {'H', el("AU001002", "BIANCHI")}}},
        // Section ST rows filed with an empty CFS or under another company's code.
        // (A NULL CFS the archive refuses: its key columns are NOT NULL.)
        CasoArchivio{"STDelDichiaranteConCfsVuoto",
                     [](auto &a, auto &) { eseguiFuoriRegola(a, {"UPDATE QUADROST SET CFS = '' WHERE SEQ = 2"}); },
                     {},
                     {{'E', QStringLiteral("ST002001")}, {'E', QStringLiteral("ST003001")}}},
        CasoArchivio{"STDellAgenteConCfsVuoto",
                     [](auto &a, auto &) { eseguiFuoriRegola(a, {"UPDATE QUADROST SET CFS = '' WHERE SEQ = 3"}); },
                     {},
                     {{'E', el("ST001001", AG)}}},
        CasoArchivio{"STDellAgenteSottoIlCodiceDelDichiarante",
                     [](auto &a, auto &) { eseguiFuoriRegola(a, {"UPDATE QUADROST SET CODAZI = '001' WHERE SEQ = 3"}); },
                     {},
                     {{'E', el("ST001001", AG)}}},
        // A row the archive holds that no writer would carry stops the run,
        // named by the comparison of the file with the archive.
        CasoArchivio{"STRigaSenzaValoriNonSiPerde",
                     [](auto &a, auto &) {
                         a.aggiungi(QStringLiteral("QUADROST"),
                                    {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 9}, {"ST_1", ""}});
                     },
                     {QStringLiteral("quadro ST"), QStringLiteral("riga 9"), CFD1}},
        CasoArchivio{"STDiUnaDittaNonCollegata",
                     [](auto &a, auto &) {
                         kv::test::RigheFuoriRegola altroStrumento(a.db());
                         a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "001"}, {"CFD", CFD1},
                                                                 {"CFS", "VRDLGU70A01H501X"}, {"SEQ", 9},
                                                                 {"ST_1", "200204"}, {"ST_2", 5.0}, {"ST_10", "1001"}});
                         altroStrumento.commit();
                     },
                     {QStringLiteral("quadro ST"), QStringLiteral("riga 9"), QStringLiteral("VRDLGU70A01H501X")}},
        // Section SX: a second row goes out at its rigo; a row whose number
        // has no rigo, or one the writer leaves out, stops the run.
        CasoArchivio{"SXSecondaRiga",
                     [](auto &a, auto &) {
                         a.aggiungi(QStringLiteral("QUADROSX"),
                                    {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "002"}, {"SX_2", "7"}});
                     },
                     {},
                     {{'F', QStringLiteral("SX001001") + QString(13, QLatin1Char(' ')) + QStringLiteral("500")},
                      {'F', QStringLiteral("SX005001") + QString(15, QLatin1Char(' ')) + QStringLiteral("7")}}},
        CasoArchivio{"SXRigaSenzaRigo",
                     [](auto &a, auto &) {
                         a.aggiungi(QStringLiteral("QUADROSX"),
                                    {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "040"}, {"SX_2", "7"}});
                     },
                     {QStringLiteral("quadro SX"), QStringLiteral("riga '040'"), CFD1,
                      QStringLiteral("e' in archivio ma non nel file")}},
        CasoArchivio{"SXRigaLasciataFuori",
                     [](auto &a, auto &) {
                         a.aggiungi(QStringLiteral("QUADROSX"),
                                    {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "002"}, {"SX_2", "7"}});
                     },
                     {QStringLiteral("quadro SX"), QStringLiteral("la riga 2 (rigo 5, colonna 1), importo 7,00,"),
                      QStringLiteral("e' in archivio ma non nel file"), CFD1},
                     {},
                     {},
                     // Row 2's amount written as row 3's.
                     [](QString &record) {
                         if (record.startsWith(QLatin1Char('F')))
                             record.replace(QStringLiteral("SX005001"), QStringLiteral("SX006001"));
                     }},
        // Employee-income certifications: a module per company and payee.
        CasoArchivio{"GDiDueAziende", [](auto &a, auto &) { certificazioneGDiDueAziende(a); }, {},
                     {{'G', el("DA001001", P1)}, {'G', el("DA000000", AG)}}},
        CasoArchivio{"GModuloLasciatoFuori",
                     [](auto &a, auto &) { certificazioneGDiDueAziende(a); },
                     {QStringLiteral("certificazioni di lavoro dipendente (record G) della ditta collegata ") + AG,
                      QStringLiteral("il file porta una riga (") + P2 + QStringLiteral(" con DA001001 ") + P1 +
                          QStringLiteral(") che non e' in archivio"),
                      CFD1},
                     {},
                     {},
                     // The linked company's module written under another payee.
                     [](QString &record) {
                         if (record.startsWith(QLatin1Char('G')) && record.mid(17, 8) == u"00000002")
                             record.replace(29, 16, P2);
                     }},
        CasoArchivio{"GDiUnaDittaNonCollegata",
                     [](auto &a, auto &) {
                         certificazioneG(a);
                         const Campi chiave{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", "VRDLGU70A01H501X"},
                                            {"CFP", P1}, {"SEQ", 7}};
                         kv::test::RigheFuoriRegola altroStrumento(a.db());
                         a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, {{"LDIP1_1", 300.0}});
                         for (int n = 2; n <= 4; ++n)
                             a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(n), chiave);
                         altroStrumento.commit();
                     },
                     {QStringLiteral("VRDLGU70A01H501X"), P1}},
        // Certifications filed with an empty CFS (as an earlier release
        // stored them) are their company's: the declarant's under its own
        // code, the linked company's under its code; in the payee's module.
        CasoArchivio{"GDelDichiaranteConCfsVuoto",
                     [](auto &a, auto &) {
                         certificazioneG(a);
                         eseguiFuoriRegola(a, {"UPDATE QUADROLDIP1 SET CFS = ''", "UPDATE QUADROLDIP2 SET CFS = ''",
                                               "UPDATE QUADROLDIP3 SET CFS = ''", "UPDATE QUADROLDIP4 SET CFS = ''"});
                     },
                     {},
                     {{'G', el("DA001001", P1)}, {'G', QStringLiteral("DB001001") + QStringLiteral("1000").rightJustified(16)}}},
        CasoArchivio{"GDellAgenteConCfsVuoto",
                     [](auto &a, auto &) {
                         certificazioneGDiDueAziende(a);
                         eseguiFuoriRegola(a, {"UPDATE QUADROLDIP1 SET CFS = '' WHERE CODAZI = '009'",
                                               "UPDATE QUADROLDIP2 SET CFS = '' WHERE CODAZI = '009'",
                                               "UPDATE QUADROLDIP3 SET CFS = '' WHERE CODAZI = '009'",
                                               "UPDATE QUADROLDIP4 SET CFS = '' WHERE CODAZI = '009'"});
                     },
                     {},
                     {{'G', el("DA000000", AG)}, {'G', QStringLiteral("DB001001") + QStringLiteral("500").rightJustified(16)}}},
        CasoArchivio{"AUDelDichiaranteConCfsVuoto",
                     [](auto &a, auto &) { eseguiFuoriRegola(a, {"UPDATE QUADROLAUT SET CFS = '' WHERE SEQ = 2"}); },
                     {},
                     {{'H', el("AU001002", "BIANCHI")}, {'H', QStringLiteral("AU002019") + QStringLiteral("200").rightJustified(16)}}},
        CasoArchivio{"AUDellAgenteConCfsVuoto",
                     [](auto &a, auto &) {
                         kv::test::RigheFuoriRegola vecchia(a.db());
                         a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "009"}, {"CFD", CFD1}, {"CFS", ""}, {"CFP", P1},
                                                                   {"SEQ", 9}, {"LAUT_1", "A"}, {"LAUT_4", 50.0}});
                         vecchia.commit();
                         eseguiSql(a, "UPDATE FRONTESPIZIO SET FR_44 = '2' WHERE CODAZI = '001'");
                     },
                     {},
                     {{'H', el("AU000000", AG)}, {'H', QStringLiteral("AU001019") + QStringLiteral("50").rightJustified(16)}}},
        // No-break spaces and soft hyphens: a blank, and nothing.
        CasoArchivio{"FR3ConSpazioNonDivisibile",
                     [](auto &a, auto &) {
                         a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_3 = ?1 WHERE CODAZI = '002'"),
                                        {QStringLiteral("ALFA") + QChar(0xA0) + QStringLiteral("SPA")});
                     },
                     {},
                     {{'B', QStringLiteral("ALFA SPA")}}},
        CasoArchivio{"APARC1ConTrattinoFacoltativo",
                     [](auto &a, auto &) {
                         a.db().execute(QStringLiteral("UPDATE PERCPARCELLE SET APARC_1 = ?1 WHERE CFP = ?2"),
                                        {QStringLiteral("BIAN") + QChar(0xAD) + QStringLiteral("CHI"), P1});
                     },
                     {},
                     {{'H', el("AU001002", "BIANCHI")}}},
        CasoArchivio{"APARC1TuttoSpazioNonDivisibile",
                     [](auto &a, auto &) {
                         a.db().execute(QStringLiteral("UPDATE PERCPARCELLE SET APARC_8 = ?1 WHERE CFP = ?2"),
                                        {QString(QChar(0xA0)), P1});
                     },
                     {},
                     {{'H', el("AU001002", "BIANCHI")}}},
        CasoArchivio{"FORN12ConSpazioNonDivisibile",
                     [](auto &a, auto &) {
                         a.db().execute(QStringLiteral("UPDATE ANAFORNMAGNETICO SET FORN_12 = ?1"),
                                        {QStringLiteral("STUDIO") + QChar(0xA0) + QStringLiteral("ROSSI")});
                     },
                     {},
                     {{'A', QStringLiteral("STUDIO ROSSI")}}},
        // Texts longer than their slice: cut where the layout cuts, and listed.
        CasoArchivio{"FR3Di90Caratteri",
                     [](auto &a, auto &) {
                         a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_3 = ?1 WHERE CODAZI = '002'"),
                                        {QString(60, QLatin1Char('A')) + QString(30, QLatin1Char('Z'))});
                     },
                     {},
                     {{'B', QString(60, QLatin1Char('A'))}},
                     {QStringLiteral("FR_3"), QStringLiteral("troncato a 60 caratteri")}},
        CasoArchivio{"FORN12Di90Caratteri",
                     [](auto &a, auto &) {
                         a.db().execute(QStringLiteral("UPDATE ANAFORNMAGNETICO SET FORN_12 = ?1"),
                                        {QString(60, QLatin1Char('S')) + QString(30, QLatin1Char('Z'))});
                     },
                     {},
                     {{'A', QString(60, QLatin1Char('S')) + QLatin1Char(' ')}},
                     {QStringLiteral("FORN_12"), QStringLiteral("troncato a 60 caratteri")}},
        // Fiscal codes not of the form of one, in every field that writes one.
        CasoArchivio{"CfdConApostrofo",
                     [](auto &a, auto &o) { cambiaDichiarante(a, o, QStringLiteral("RSSMRA70A01H5'1S")); },
                     {QStringLiteral("RSSMRA70A01H5'1S"), QStringLiteral("dichiarante")}},
        CasoArchivio{"CfdDi15Caratteri",
                     [](auto &a, auto &o) { cambiaDichiarante(a, o, QStringLiteral("RSSMRA70A01H501")); },
                     {QStringLiteral("RSSMRA70A01H501"), QStringLiteral("dichiarante")}},
        CasoArchivio{"CfpConBiancoDentro",
                     [](auto &a, auto &) {
                         eseguiInsieme(a, {"UPDATE PERCPARCELLE SET CFP = 'BNCLGU80 02F205X' WHERE CFP = 'BNCLGU80B02F205X'",
                                           "UPDATE QUADROLAUT SET CFP = 'BNCLGU80 02F205X' WHERE CFP = 'BNCLGU80B02F205X'"});
                     },
                     {QStringLiteral("BNCLGU80 02F205X")}},
        CasoArchivio{"CfpDiTreCaratteri",
                     [](auto &a, auto &) {
                         eseguiInsieme(a, {"UPDATE PERCPARCELLE SET CFP = 'ABC' WHERE CFP = 'BNCLGU80B02F205X'",
                                           "UPDATE QUADROLAUT SET CFP = 'ABC' WHERE CFP = 'BNCLGU80B02F205X'"});
                     },
                     {QStringLiteral("'ABC'")}},
        CasoArchivio{"CfsDellAgenteDi10Cifre",
                     [](auto &a, auto &) {
                         eseguiInsieme(a, {"UPDATE ANAGSOSTITUTI SET CFS = '0987654321'",
                                           "UPDATE QUADROST SET CFS = '0987654321' WHERE SEQ = 3"});
                     },
                     {QStringLiteral("0987654321")}},
        CasoArchivio{"Forn25ConLettera",
                     [](auto &a, auto &) { eseguiSql(a, "UPDATE ANAFORNMAGNETICO SET FORN_25 = '1111111111A'"); },
                     {QStringLiteral("FORN_25"), QStringLiteral("1111111111A")}},
        CasoArchivio{"FR30FirmatarioConApostrofo",
                     [](auto &a, auto &) {
                         eseguiSql(a, "UPDATE FRONTESPIZIO SET FR_30 = 'VRDLGU70A01H5''1S' WHERE CODAZI = '002'");
                     },
                     {QStringLiteral("FR_30")}},
        CasoArchivio{"FR47IntermediarioDiSeiCaratteri",
                     [](auto &a, auto &) { eseguiSql(a, "UPDATE FRONTESPIZIO SET FR_47 = 'RSSMRA' WHERE CODAZI = '002'"); },
                     {QStringLiteral("FR_47")}},
        CasoArchivio{"CfpDipendenteConApostrofo",
                     [](auto &a, auto &) {
                         certificazioneG(a);
                         eseguiInsieme(a, {"UPDATE PERCETTORI SET CFP = 'BNCLGU80B02F2''5X'",
                                           "UPDATE QUADROLDIP1 SET CFP = 'BNCLGU80B02F2''5X'",
                                           "UPDATE QUADROLDIP2 SET CFP = 'BNCLGU80B02F2''5X'",
                                           "UPDATE QUADROLDIP3 SET CFP = 'BNCLGU80B02F2''5X'",
                                           "UPDATE QUADROLDIP4 SET CFP = 'BNCLGU80B02F2''5X'"});
                     },
                     {QStringLiteral("BNCLGU80B02F2'5X")}},
        // A payee type outside its list is no employee.
        CasoArchivio{"PERC11FuoriLista",
                     [](auto &a, auto &) {
                         certificazioneG(a);
                         eseguiSql(a, "UPDATE PERCETTORI SET PERC_11 = 'Q'");
                     },
                     {QStringLiteral("PERC_11"), QStringLiteral("'Q'")}},
        // Records G: a soft hyphen dropped, a surname of 40 cut to 24 and listed.
        CasoArchivio{"PERC1ConTrattinoFacoltativo",
                     [](auto &a, auto &) {
                         certificazioneG(a);
                         a.db().execute(QStringLiteral("UPDATE PERCETTORI SET PERC_1 = ?1"),
                                        {QStringLiteral("BIAN") + QChar(0xAD) + QStringLiteral("CHI")});
                     },
                     {},
                     {{'G', el("DA001002", "BIANCHI")}}},
        CasoArchivio{"PERC1Di40Caratteri",
                     [](auto &a, auto &) {
                         certificazioneG(a);
                         a.db().execute(QStringLiteral("UPDATE PERCETTORI SET PERC_1 = ?1"),
                                        {QString(24, QLatin1Char('B')) + QString(16, QLatin1Char('Z'))});
                     },
                     {},
                     {{'G', el("DA001002", QString(16, QLatin1Char('B')))},
                      {'G', el("DA001002", QStringLiteral("+") + QString(8, QLatin1Char('B')))}},
                     {QStringLiteral("PERC_1"), QStringLiteral("troncato a 24 caratteri")}}),
    [](const ::testing::TestParamInfo<CasoArchivio> &i) { return std::string(i.param.nome); });

// A field of the screens' catalogues that the file carries as a fiscal
// code, and a value of it.
struct CodiceDelFile {
    QString tabella, campo, valore;
    bool errato;
};

void PrintTo(const CodiceDelFile &c, std::ostream *os)
{
    *os << qPrintable(c.campo) << " '" << qPrintable(c.valore) << "'";
}

// True for a field the file carries: record A the sender's code, record B
// the cover page's fields of its layout, records G the payee's and the
// certification's of theirs. (An heir's deceased goes as the certification's
// LDIP2_71: PERC_13 only files the heir under him.)
bool codiceNelFile(const QString &tabella, const QString &campo)
{
    const auto stesso = [&campo](const char *c) { return c && campo == QLatin1String(c); };
    if (tabella == u"ANAFORNMAGNETICO")
        return campo == u"FORN_25";
    if (tabella == u"FRONTESPIZIO")
        return std::any_of(std::begin(tracciatob::kTracciatoB), std::end(tracciatob::kTracciatoB),
                           [&](const tracciatob::Fetta &f) { return stesso(f.si.campo) || stesso(f.no.campo); });
    for (const auto voci : {std::span<const tracciatog::Voce>(tracciatog::kDA), std::span<const tracciatog::Voce>(tracciatog::kDB1),
                            std::span<const tracciatog::Voce>(tracciatog::kDB2), std::span<const tracciatog::Voce>(tracciatog::kDC1a),
                            std::span<const tracciatog::Voce>(tracciatog::kDC1b), std::span<const tracciatog::Voce>(tracciatog::kDC3),
                            std::span<const tracciatog::Voce>(tracciatog::kDC4), std::span<const tracciatog::Voce>(tracciatog::kDCInpdap),
                            std::span<const tracciatog::Voce>(tracciatog::kDCInail), std::span<const tracciatog::Voce>(tracciatog::kDD)})
        for (const tracciatog::Voce &v : voci)
            if (stesso(v.campo))
                return true;
    return false;
}

// Every such field the file carries, found from the catalogues and the
// layouts (a field added to them is here too), each with values of the
// wrong form and one of the right form.
std::vector<CodiceDelFile> codiciDelFile()
{
    std::vector<std::pair<QString, const kv::Catalogo *>> cataloghi = {
        {QStringLiteral("FRONTESPIZIO"), &kv::catalogoFrontespizio()},
        {QStringLiteral("ANAFORNMAGNETICO"), &kv::catalogoFornitori()},
        {QStringLiteral("PERCETTORI"), &kv::catalogoPercettori()}};
    for (int r = 1; r <= 4; ++r)
        cataloghi.emplace_back(QStringLiteral("QUADROLDIP%1").arg(r), &kv::catalogoQuadroLdip(r));
    std::vector<CodiceDelFile> codici;
    for (const auto &[tabella, catalogo] : cataloghi)
        for (const kv::Campo &c : catalogo->campi()) {
            if (c.parteDi != 0 || c.nome.isEmpty() || !kv::campoCodiceFiscale(c) || !codiceNelFile(tabella, c.nome))
                continue;
            for (const char *v : {"RSSMRA70A01H5'1S", "RSSMRA70 01H501S", "P1Z", "1111111111A"})
                codici.push_back({tabella, c.nome, QString::fromLatin1(v), true});
            codici.push_back({tabella, c.nome, QStringLiteral("12345678903"), false});
        }
    return codici;
}

class CodiciFiscaliDelFile : public InvioCompleto, public ::testing::WithParamInterface<CodiceDelFile> {};

// A fiscal code of the wrong form in any field the file carries stops the
// run with one message naming the field and the value, and leaves no file;
// one of the right form goes out.
TEST_P(CodiciFiscaliDelFile, SoloLaFormaDiUnCodiceFiscale)
{
    const CodiceDelFile &k = GetParam();
    const QString tabella = k.tabella;
    if (tabella == u"FRONTESPIZIO") {
        // The declaration of a legal person, sent in two parts: every code
        // of its cover page goes into record B.
        a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_64 = '1', %1 = ?1 WHERE CODAZI = '002'").arg(k.campo),
                       {k.valore});
    } else if (tabella == u"ANAFORNMAGNETICO") {
        a.db().execute(QStringLiteral("UPDATE ANAFORNMAGNETICO SET %1 = ?1").arg(k.campo), {k.valore});
    } else {
        certificazioneG(a);
        a.db().execute(QStringLiteral("UPDATE %1 SET %2 = ?1").arg(tabella, k.campo), {k.valore});
    }
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_EQ(impronta(), prima);
    if (!k.errato) {
        EXPECT_TRUE(e.completata) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
        EXPECT_EQ(file(), QStringList{"MOD77003.001"});
        return;
    }
    EXPECT_FALSE(e.completata);
    ASSERT_EQ(messaggi.shown().size(), 1u) << qPrintable(messaggi.texts().join(QLatin1Char('\n')));
    const QString testo = messaggi.shown()[0].text;
    EXPECT_TRUE(testo.contains(kv::trimBlanks(k.valore))) << qPrintable(testo);
    EXPECT_TRUE(testo.contains(QStringLiteral("non e' un codice fiscale"))) << qPrintable(testo);
    EXPECT_TRUE(testo.contains(k.campo)) << qPrintable(testo);
    EXPECT_FALSE(testo.contains(QStringLiteral("terminato")));
    EXPECT_TRUE(file().isEmpty()) << qPrintable(file().join(QLatin1Char(' ')));
}

INSTANTIATE_TEST_SUITE_P(InvioCompleto, CodiciFiscaliDelFile, ::testing::ValuesIn(codiciDelFile()));

TEST(CodiciFiscaliDelFile, QuelliDellaFirmaDelMittenteEDelleCertificazioni)
{
    QStringList campi;
    for (const CodiceDelFile &c : codiciDelFile())
        if (!campi.contains(c.campo))
            campi << c.campo;
    for (const char *n : {"FR_29", "FR_30", "FR_47", "FR_52", "FR_68", "FORN_25", "LDIP1_37", "LDIP1_63", "LDIP2_71",
                          "LDIP2_72", "LDIP3_88", "LDIP3_130", "LDIP3_131", "LDIP4_63"})
        EXPECT_TRUE(campi.contains(QString::fromLatin1(n))) << n;
}

// A disk drive: at the prompt for the next disk the one in it is taken out
// (its file removed), as the user does.
class DischiDiProva : public ScriptedMessages {
public:
    explicit DischiDiProva(QString cartella) : m_cartella(std::move(cartella)) {}
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        if (text.startsWith(QStringLiteral("Inserire dischetto successivo"))) {
            ++cambi;
            QFile::remove(percorsoFileInvio(m_cartella, 1));
        }
        return ScriptedMessages::show(text, title, icon, buttons);
    }
    int cambi = 0;

private:
    QString m_cartella;
};

// A file that differs from the archive in one row of records G or of
// section SX, planted in the records the writers hand over (past every
// check of theirs), on a folder and across disks of two records each: the
// comparison with the archive refuses it, naming the declaration, the
// section and the row, and the file (the disk) does not get its name.
struct Differenza {
    const char *nome;
    bool dischi;
    std::function<void(QString &)> guasto;   // none: the control, written whole
    QStringList testi;
    std::function<void(kv::test::ArchivioDiProva &)> prepara = nullptr;   // the case's own archive
    bool ancheSuDischi = true;   // a disk that goes on cannot tell a row changed from one still to come
};

class DifferenzeDallArchivio : public InvioCompleto, public ::testing::WithParamInterface<Differenza> {
protected:
    void SetUp() override
    {
        InvioCompleto::SetUp();
        // Records G of P1 under the declarant (1000) and the linked company
        // (500); section SX row "002" beside row "001" (SX_1 500).
        certificazioneGDiDueAziende(a);
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "002"}, {"SX_2", "7"},
                                                {"SX_3", "8"}});
    }
    void verifica();
    // The run with `riscrivi` rewriting the records the writers hand over
    // goes out whole, its file holding `elementi`.
    void pubblicataCon(const std::function<void(QString &)> &riscrivi, const QStringList &elementi);
};

void DifferenzeDallArchivio::pubblicataCon(const std::function<void(QString &)> &riscrivi, const QStringList &elementi)
{
    struct Ripristino {
        ~Ripristino() { Codificatore::provaGuastoRecord = nullptr; }
    } ripristino;
    Codificatore::provaGuastoRecord = riscrivi;
    DischiDiProva dischi(uscita.path());
    GenerazioneInvio g(a.archivio, dischi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    ASSERT_TRUE(e.completata) << dischi.texts().join(QLatin1Char('\n'));
    const QString f = righe(QStringLiteral("MOD77003.001")).join(QLatin1Char('\n'));
    for (const QString &t : elementi)
        EXPECT_TRUE(f.contains(t)) << qPrintable(t);
}

// An element holding a number, right-aligned in 16.
QString numero(const char *codice, const char *valore)
{
    return QString::fromLatin1(codice) + QString::fromLatin1(valore).rightJustified(16, QLatin1Char(' '));
}

// An element of a record, its code and value, replaced.
std::function<void(QString &)> sostituisci(char tipo, const char *modulo, const QString &da, const QString &a)
{
    return [=](QString &record) {
        if (record.startsWith(QLatin1Char(tipo)) && record.mid(17, 8) == QLatin1String(modulo))
            record.replace(da, a);
    };
}

// The program's writers, but handing the comparison no row they read: it
// then reads every row of records G itself, and must tell the same.
class ScrittoriCheNonPassanoRighe : public ScrittoriRecord {
public:
    explicit ScrittoriCheNonPassanoRighe(ScrittoriRecord &s) : m_s(s) {}
    void FRONTESPIZIO(Codificatore &c, kv::db::Recordset &f) override { m_s.FRONTESPIZIO(c, f); }
    void MODQUADROST(Codificatore &c, kv::db::Cursor &r) override { m_s.MODQUADROST(c, r); }
    void MODQUADROSX(Codificatore &c, kv::db::Cursor &r) override { m_s.MODQUADROSX(c, r); }
    void ESTRAILAVDIP(Codificatore &c) override { m_s.ESTRAILAVDIP(c); }
    void LAVDIPENDENTE(Codificatore &c) override
    {
        RiscontroArchivio *r = c.riscontro();
        c.riscontroDa(nullptr);
        struct Ripristina {
            Codificatore &c;
            RiscontroArchivio *r;
            ~Ripristina() { c.riscontroDa(r); }
        } ripristina{c, r};
        m_s.LAVDIPENDENTE(c);
    }
    void ESTRAILAVAUT(Codificatore &c) override { m_s.ESTRAILAVAUT(c); }
    void LAVAUTONOMO(Codificatore &c) override { m_s.LAVAUTONOMO(c); }
    void fineGenerazione() override { m_s.fineGenerazione(); }

private:
    ScrittoriRecord &m_s;
};

TEST_P(DifferenzeDallArchivio, RifiutataSenzaFileAncheLeggendoOgniRigaDaSe)
{
    std::unique_ptr<ScrittoriRecord> programma = std::move(scrittori);
    scrittori = std::make_unique<ScrittoriCheNonPassanoRighe>(*programma);
    verifica();
}

TEST_P(DifferenzeDallArchivio, RifiutataSenzaFile) { verifica(); }

void DifferenzeDallArchivio::verifica()
{
    const Differenza &k = GetParam();
    if (k.prepara)
        k.prepara(a);
    DischiDiProva dischi(uscita.path());
    if (k.dischi) {
        opzioni.mittente.FlagEsportazione = 1;
        opzioni.mittente.TipoFornitore = QStringLiteral("00");
        opzioni.destinazioneRimovibile = true;
        opzioni.unita = QStringLiteral("/media/CHIAVETTA");
        opzioni.recordPerDisco = 2;
    }
    struct Ripristino {
        ~Ripristino() { Codificatore::provaGuastoRecord = nullptr; }
    } ripristino;
    Codificatore::provaGuastoRecord = k.guasto;
    const QByteArray prima = impronta();
    GenerazioneInvio g(a.archivio, dischi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_EQ(impronta(), prima);
    // The run's private database, with the archive's rows it compared,
    // went with it.
    EXPECT_EQ(a.db().scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = ?1"), {kSchemaRecord}).toInt(),
              0);
    // The run goes over several disks.
    if (k.dischi) {
        EXPECT_GT(dischi.cambi, 0);
    }
    if (!k.guasto) {
        ASSERT_TRUE(e.completata) << dischi.texts().join(QLatin1Char('\n'));
        if (!k.dischi) {
            // The rows of G and SX as the archive holds them.
            const QString f = righe(QStringLiteral("MOD77003.001")).join(QLatin1Char('\n'));
            for (const QString &t : {numero("DB001001", "1000"), el("DA000000", AG), numero("DB001001", "500"),
                                     numero("SX001001", "500"), numero("SX005001", "7"), numero("SX005002", "8")})
                EXPECT_TRUE(f.contains(t)) << qPrintable(t);
            // And the case's own elements.
            for (const QString &t : k.testi)
                EXPECT_TRUE(f.contains(t)) << qPrintable(t);
        }
        return;
    }
    EXPECT_FALSE(e.completata);
    ASSERT_FALSE(dischi.shown().empty());
    const QString testo = dischi.shown().back().text;
    EXPECT_EQ(dischi.shown().back().icon, Icon::Critical);
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Errore N.98"))) << qPrintable(testo);
    for (const QString &t : k.testi)
        EXPECT_TRUE(testo.contains(t)) << qPrintable(t) << "\n" << qPrintable(testo);
    EXPECT_FALSE(dischi.texts().join(QLatin1Char('\n')).contains(QStringLiteral("terminato")));
    EXPECT_TRUE(file().isEmpty()) << qPrintable(file().join(QLatin1Char(' ')));
}

const QString kDichiarazione001 = QStringLiteral("Dichiarazione 001 ") + CFD1;

// The value of the element `codice` in the records of kind `tipo` made
// `valore` (16 characters), or its code made `nuovo`: the element found at
// an element's place only.
std::function<void(QString &)> elementoCambiato(char tipo, const char *codice, const QString &valore,
                                                const char *nuovo = nullptr)
{
    return [=](QString &record) {
        if (!record.startsWith(QLatin1Char(tipo)))
            return;
        for (int k = 0; k < 75; ++k) {
            const int da = 89 + 24 * k;
            if (record.mid(da, 8) != QLatin1String(codice))
                continue;
            if (nuovo)
                record.replace(da, 8, QLatin1String(nuovo));
            else
                record.replace(da + 8, 16, valore);
        }
    };
}

// Section ST with a note, a mark and a region on the declarant's first
// row; the fee payee's birth date and province, and a mark on its first
// certification.
void valoriDiOgniTipo(kv::test::ArchivioDiProva &a)
{
    esegui(a, "UPDATE QUADROST SET ST_7 = 'NOTA', ST_12 = '1', ST_13 = '05' WHERE SEQ = 1");
    esegui(a, "UPDATE PERCPARCELLE SET APARC_4 = '19700315', APARC_6 = 'RM' WHERE APARC_1 = 'Bianchi'");
    esegui(a, "UPDATE QUADROLAUT SET LAUT_3 = '1' WHERE SEQ = 1");
}

// Fee payee P1, certified by 001, certified by 002 as well.
void percipienteAUAncheIn002(kv::test::ArchivioDiProva &a)
{
    a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"CFS", CFD2}, {"CFP", P1},
                                              {"SEQ", 5}, {"LAUT_1", "A"}, {"LAUT_4", 400.0}});
    esegui(a, "UPDATE FRONTESPIZIO SET FR_44 = '2' WHERE CODAZI = '002'");
}

// Records G of payee P1 under 001 with a value of every kind in quadri DB,
// DC and DD, and a second certification (SEQ 3) with values under rigo 2
// and, in section 2 of DC, under the rigi of its own; section 2 of the
// first certification with its second row only. kErede, an heir of P1 with the
// deceased's box left empty.
const QString kErede = QStringLiteral("VRDLGU81C03F205Y");

void valoriGDiOgniTipo(kv::test::ArchivioDiProva &a)
{
    esegui(a, "UPDATE QUADROLDIP1 SET LDIP1_2 = 777, LDIP1_6 = '1', LDIP1_59 = '2001', LDIP1_63 = 'FRNJNP60A01Z110X' "
              "WHERE CODAZI = '001'");
    esegui(a, "UPDATE QUADROLDIP2 SET LDIP2_6 = '20020115', LDIP2_17 = '1', LDIP2_19 = 'b' WHERE CODAZI = '001'");
    esegui(a, "UPDATE QUADROLDIP3 SET LDIP3_2 = '05', LDIP3_5 = '1', LDIP3_9 = 1234.56, LDIP3_15 = 'ccn', "
              "LDIP3_89 = '20020301', LDIP3_35 = 'XY', LDIP3_36 = '20020101' WHERE CODAZI = '001'");
    esegui(a, "UPDATE QUADROLDIP4 SET LDIP4_1 = '3', LDIP4_2 = 250, LDIP4_16 = 12, LDIP4_19 = 'H501', LDIP4_29 = '1', "
              "LDIP4_65 = '0315' WHERE CODAZI = '001'");
    const Campi seconda{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1}, {"SEQ", 3}};
    a.aggiungi(QStringLiteral("QUADROLDIP1"), seconda, {{"LDIP1_60", 44444.0}});
    a.aggiungi(QStringLiteral("QUADROLDIP2"), seconda);
    a.aggiungi(QStringLiteral("QUADROLDIP3"), seconda, {{"LDIP3_26", "ABC"}});
    a.aggiungi(QStringLiteral("QUADROLDIP4"), seconda);
    a.aggiungi(QStringLiteral("PERCETTORI"),
               {{"CODAZI", "001"}, {"CFP", kErede}, {"PERC_1", "Verdi"}, {"PERC_11", "E"}, {"PERC_13", P1}});
    const Campi erede{{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", kErede}, {"SEQ", 5}};
    a.aggiungi(QStringLiteral("QUADROLDIP1"), erede, {{"LDIP1_1", 300.0}});
    for (int k = 2; k <= 4; ++k)
        a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), erede);
    esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '3' WHERE CODAZI = '001'");
}

// Payee P1's certification under 001 with collaboration amounts (quadro DC
// carries them in place of the employment's sections, its pay among
// those) and a group of quadro DD whose three amounts lie below one euro
// (none written in whole units, its box marked).
void collaborazioneESottoUnEuro(kv::test::ArchivioDiProva &a)
{
    esegui(a, "UPDATE QUADROLDIP3 SET LDIP3_84 = 100, LDIP3_9 = 1000, LDIP3_5 = '1' WHERE CODAZI = '001'");
    esegui(a, "UPDATE QUADROLDIP4 SET LDIP4_5 = 0.5, LDIP4_6 = 0.4, LDIP4_7 = 0.3 WHERE CODAZI = '001'");
}

// Payee P1's surname with letters past ASCII, one of them a capital the
// code page holds where Latin-1 has a control (Š, 8A), and an amount of
// thirteen digits in cents on its certification.
const QString kCognomeNonAscii = QStringLiteral("PERR\u00D2 \u0160EBEK");

void valoriGNonAsciiEGrandi(kv::test::ArchivioDiProva &a)
{
    a.db().execute(QStringLiteral("UPDATE PERCETTORI SET PERC_1 = ?1 WHERE CFP = ?2"),
                   {QStringLiteral("perr\u00F2 \u0161ebek"), P1});
    esegui(a, "UPDATE QUADROLDIP1 SET LDIP1_2 = 12345678901.23 WHERE CODAZI = '001'");
}

// What the comparison says of a value of records G of payee `percipiente`
// of the declarant that differs.
QString valoreG(const QString &percipiente, const char *elemento, const char *dove, const char *archivio,
                const char *file)
{
    return QStringLiteral("certificazioni di lavoro dipendente (record G) del dichiarante: la riga del percipiente %1 "
                          "(quadro %2), elemento %3 (%4), vale %5 in archivio e %6 nel file")
        .arg(percipiente, QString::fromLatin1(elemento).left(2), QString::fromLatin1(elemento), QString::fromLatin1(dove),
             QString::fromLatin1(archivio), QString::fromLatin1(file));
}

const QString kRigaST1 = QStringLiteral("quadro ST del dichiarante: la riga 1 (periodo 012002, tributo 1001), ");
const QString kCertificazioneAU1 =
    QStringLiteral("quadro AU del dichiarante: la certificazione 1 del percipiente ") + P1 + QStringLiteral(", ");
const QString kSezioneG = QStringLiteral("certificazioni di lavoro dipendente (record G)");

std::vector<Differenza> differenze()
{
    std::vector<Differenza> casi{
        {"Controllo", false, nullptr, {}},
        // Records G: the linked company's module lost (the cover page
        // counting one payee, so that record B agrees with the file); the
        // payee's code, and the company's, changed; a module under a payee
        // the company has no certification of.
        {"GModuloMancante", false, [](QString &record) {
             if (record.startsWith(QLatin1Char('G')) && record.mid(17, 8) == u"00000002")
                 record.clear();
         },
         {kDichiarazione001, kSezioneG + QStringLiteral(" della ditta collegata ") + AG +
                                 QStringLiteral(": la certificazione 2 del percipiente ") + P1 +
                                 QStringLiteral(" e' in archivio ma non nel file")},
         [](kv::test::ArchivioDiProva &a) { esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '1' WHERE CODAZI = '001'"); }},
        {"GPercipienteCambiato", false, sostituisci('G', "00000001", el("DA001001", P1), el("DA001001", P2)),
         {kDichiarazione001, kSezioneG + QStringLiteral(" del dichiarante: il file porta una riga (") + P1 +
                                 QStringLiteral(" con DA001001 ") + P2 + QStringLiteral(") che non e' in archivio")}},
        {"GDittaCambiata", false, sostituisci('G', "00000002", el("DA000000", AG), el("DA000000", CFD2)),
         {kDichiarazione001, kSezioneG + QStringLiteral(" della ditta collegata ") + CFD2 +
                                 QStringLiteral(": il file porta una riga (") + P1 + QStringLiteral(") che non e' in archivio")}},
        {"GModuloDiUnAltroPercipiente", false,
         [](QString &record) {
             if (record.startsWith(QLatin1Char('G')) && record.mid(17, 8) == u"00000002") {
                 record.replace(29, 16, P2);
                 record.replace(el("DA001001", P1), el("DA001001", P2));
             }
         },
         {kDichiarazione001, kSezioneG + QStringLiteral(" della ditta collegata ") + AG,
          QStringLiteral("il file porta una riga (") + P2 + QStringLiteral(") che non e' in archivio")}},
        // Section SX: an amount left out, one moved to a rigo before, one
        // changed.
        {"SXImportoMancante", false, sostituisci('F', "00000001", numero("SX005002", "8"), QString(24, QLatin1Char(' '))),
         {kDichiarazione001, QStringLiteral("quadro SX: la riga 2 (rigo 5, colonna 2), importo 8,00, e' in archivio ma "
                                            "non nel file")}},
        {"SXImportoNonInArchivio", false, sostituisci('F', "00000001", QStringLiteral("SX005002"), QStringLiteral("SX004006")),
         {kDichiarazione001, QStringLiteral("quadro SX: il file porta la riga 1 (rigo 4, colonna 6) con 8,00, che non "
                                            "e' in archivio")}},
        {"SXImportoCambiato", false,
         sostituisci('F', "00000001", numero("SX005002", "8"), numero("SX005002", "80")),
         {kDichiarazione001, QStringLiteral("quadro SX: la riga 2 (rigo 5, colonna 2) vale 8,00 in archivio e 80,00 "
                                            "nel file")}},
        // Section ST: the period of the linked company's row changed; its
        // rows under another company's code.
        {"STPeriodoCambiato", false,
         [](QString &record) {
             if (record.startsWith(QLatin1Char('E')) && record.contains(el("ST001001", AG)))
                 record.replace(numero("ST002001", "032002"), numero("ST002001", "122002"));
         },
         {kDichiarazione001, QStringLiteral("quadro ST della ditta collegata ") + AG +
                                 QStringLiteral(": il file porta una riga (122002) che non e' in archivio")}},
        {"STDittaCambiata", false,
         [](QString &record) {
             if (record.startsWith(QLatin1Char('E')))
                 record.replace(el("ST001001", AG), el("ST001001", CFD2));
         },
         {kDichiarazione001, QStringLiteral("quadro ST della ditta collegata ") + CFD2 +
                                 QStringLiteral(": il file porta una riga (032002) che non e' in archivio")}},
        // Section AU: the certifications under another payee; the second
        // certification left out.
        {"AUPercipienteCambiato", false,
         [](QString &record) {
             if (record.startsWith(QStringLiteral("H") + CFD1)) {
                 record.replace(29, 16, P2);
                 record.replace(el("AU001001", P1), el("AU001001", P2));
             }
         },
         {kDichiarazione001, QStringLiteral("quadro AU del dichiarante: il file porta una riga (") + P2 +
                                 QStringLiteral(") che non e' in archivio")}},
        // Every kind of value changed in the file, one at a time: the
        // element and both values named.
        {"STImportoCambiato", false, elementoCambiato('E', "ST002002", QStringLiteral("999").rightJustified(16)),
         {kDichiarazione001, kRigaST1 + QStringLiteral("elemento ST002002 (modulo 1), vale 150,00 in archivio e 999,00 nel file")},
         valoriDiOgniTipo},
        {"STSegnoSpostato", false, elementoCambiato('E', "ST002010", QString(), "ST003010"),
         {kDichiarazione001, kRigaST1 + QStringLiteral("elemento ST002010 (modulo 1), vale 1 in archivio e nessun valore nel file")},
         valoriDiOgniTipo},
        {"STCodiceCambiato", false, elementoCambiato('E', "ST002011", QStringLiteral("07").leftJustified(16)),
         {kDichiarazione001, kRigaST1 + QStringLiteral("elemento ST002011 (modulo 1), vale 5 in archivio e 7 nel file")},
         valoriDiOgniTipo},
        {"STTestoCambiato", false, elementoCambiato('E', "ST002007", QStringLiteral("NOTE").leftJustified(16)),
         {kDichiarazione001, kRigaST1 + QStringLiteral("elemento ST002007 (modulo 1), vale NOTA in archivio e NOTE nel file")},
         valoriDiOgniTipo},
        {"STDataCambiata", false, elementoCambiato('E', "ST002001", QStringLiteral("092002").rightJustified(16)),
         {kDichiarazione001, QStringLiteral("quadro ST del dichiarante: il file porta una riga (092002) che non e' in "
                                            "archivio; in archivio la riga 1 (periodo 012002, tributo 1001) non e' nel file")},
         valoriDiOgniTipo, false},
        {"AUImportoCambiato", false, elementoCambiato('H', "AU001019", QStringLiteral("150").rightJustified(16)),
         {kDichiarazione001, kCertificazioneAU1 + QStringLiteral("elemento AU001019 (modulo 1), vale 100,00 in archivio e "
                                                                 "150,00 nel file")},
         valoriDiOgniTipo},
        {"AUSegnoSpostato", false, elementoCambiato('H', "AU001018", QString(), "AU002018"),
         {kDichiarazione001, kCertificazioneAU1 + QStringLiteral("elemento AU001018 (modulo 1), vale 1 in archivio e "
                                                                 "nessun valore nel file")},
         valoriDiOgniTipo},
        {"AUCausaleCambiata", false, elementoCambiato('H', "AU001016", QStringLiteral("B").leftJustified(16)),
         {kDichiarazione001, kCertificazioneAU1 + QStringLiteral("elemento AU001016 (modulo 1), vale A in archivio e B nel file")},
         valoriDiOgniTipo},
        {"AUDataCambiata", false, elementoCambiato('H', "AU001005", QStringLiteral("16031970").rightJustified(16)),
         {kDichiarazione001, QStringLiteral("quadro AU del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(", elemento AU001005 (modulo 1), vale 15031970 in archivio e 16031970 nel file")},
         valoriDiOgniTipo},
        {"AUCodiceCambiato", false, elementoCambiato('H', "AU001007", QStringLiteral("MI").leftJustified(16)),
         {kDichiarazione001, QStringLiteral("quadro AU del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(", elemento AU001007 (modulo 1), vale RM in archivio e MI nel file")},
         valoriDiOgniTipo},
        {"AUTestoCambiato", false, elementoCambiato('H', "AU001002", QStringLiteral("BIANCO").leftJustified(16)),
         {kDichiarazione001, QStringLiteral("quadro AU del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(", elemento AU001002 (modulo 1), vale BIANCHI in archivio e BIANCO nel file")},
         valoriDiOgniTipo},
        // A fee payee in both declarations: its registry row read for the
        // first serves the second too, and each is compared.
        {"AUPercipienteInDueDichiarazioni", false, nullptr, {el("AU001002", "BIANCHI")}, percipienteAUAncheIn002},
        {"AUTestoCambiatoNellaSecondaDichiarazione", false,
         [f = elementoCambiato('H', "AU001002", QStringLiteral("BIANCO").leftJustified(16))](QString &record) {
             if (record.mid(1, 16).trimmed() == CFD2)
                 f(record);
         },
         {QStringLiteral("Dichiarazione 002 ") + CFD2 + QStringLiteral(", quadro AU del dichiarante: la riga del percipiente ") +
              P1 + QStringLiteral(", elemento AU001002 (modulo "),
          QStringLiteral("vale BIANCHI in archivio e BIANCO nel file")},
         percipienteAUAncheIn002},
        {"GTestoCambiato", false, elementoCambiato('G', "DA001002", QStringLiteral("BIANCO").leftJustified(16)),
         {kDichiarazione001, kSezioneG + QStringLiteral(" del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(" (quadro DA), elemento DA001002 (modulo 1), vale BIANCHI in archivio e "
                                                "BIANCO nel file")}},
        {"GDataCambiata", false, elementoCambiato('G', "DA001005", QStringLiteral("02021980").rightJustified(16)),
         {kDichiarazione001, kSezioneG + QStringLiteral(" del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(" (quadro DA), elemento DA001005 (modulo 1), vale 01021980 in archivio e "
                                                "02021980 nel file")},
         [](kv::test::ArchivioDiProva &a) { esegui(a, "UPDATE PERCETTORI SET PERC_4 = '19800201', PERC_6 = 'MI'"); }},
        {"GCodiceCambiato", false, elementoCambiato('G', "DA001007", QStringLiteral("TO").leftJustified(16)),
         {kDichiarazione001, kSezioneG + QStringLiteral(" del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(" (quadro DA), elemento DA001007 (modulo 1), vale MI in archivio e TO nel file")},
         [](kv::test::ArchivioDiProva &a) { esegui(a, "UPDATE PERCETTORI SET PERC_4 = '19800201', PERC_6 = 'MI'"); }},
        {"SXSegnoSpostato", false, elementoCambiato('F', "SX035001", QString(), "SX035002"),
         {kDichiarazione001, QStringLiteral("quadro SX: "), QStringLiteral("la riga 1 (rigo 35, colonna ")},
         [](kv::test::ArchivioDiProva &a) { esegui(a, "UPDATE QUADROSX SET SX_8 = '1' WHERE SEQ = '001'"); }},
        // Quadri DB, DC and DD: each kind of value changed, one at a time,
        // each certification's under its rigo; the control carries them.
        {"GControlloDiOgniTipo", false, nullptr,
         {numero("DB001002", "777"), numero("DB001003", "1"), numero("DB001007", "2001"), el("DB001032", P2),
          numero("DB001067", "15012002"), numero("DB001073", "1"), el("DB001075", QStringLiteral("B")),
          numero("DB002008", "44444"), el("DB001125", P1), numero("DC001004", "05"), numero("DC001007", "1"),
          numero("DC001011", "1235"), el("DC001017", QStringLiteral("CCN")), numero("DC001064", "01032002"),
          el("DC002028", QStringLiteral("XY")), numero("DC002029", "01012002"), el("DC005028", QStringLiteral("ABC")),
          numero("DD001001", "03"), numero("DD001002", "250"), numero("DD001020", "12"),
          el("DD001024", QStringLiteral("H501")), numero("DD001036", "1"), numero("DD001072", "1503")},
         valoriGDiOgniTipo},
        {"GDBImportoCambiato", false, elementoCambiato('G', "DB001002", QStringLiteral("778").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DB001002", "modulo 1, certificazione 1 del percipiente", "777,00", "778,00")},
         valoriGDiOgniTipo},
        // An amount in the forms the layout lets through, read by its
        // digits: leading zeros, decimals alone.
        {"GDBImportoConZeri", false, elementoCambiato('G', "DB001002", QStringLiteral("0000778").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DB001002", "modulo 1, certificazione 1 del percipiente", "777,00", "778,00")},
         valoriGDiOgniTipo},
        {"GDBImportoDiSoliDecimali", false, elementoCambiato('G', "DB001002", QStringLiteral("00,05").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DB001002", "modulo 1, certificazione 1 del percipiente", "777,00", "0,05")},
         valoriGDiOgniTipo},
        {"STImportoDiSoliDecimali", false, elementoCambiato('E', "ST002002", QStringLiteral("0,50").rightJustified(16)),
         {kDichiarazione001, kRigaST1 + QStringLiteral("elemento ST002002 (modulo 1), vale 150,00 in archivio e 0,50 nel file")},
         valoriDiOgniTipo},
        {"STImportoConZeriEDecimali", false, elementoCambiato('E', "ST002002", QStringLiteral("0150,01").rightJustified(16)),
         {kDichiarazione001, kRigaST1 + QStringLiteral("elemento ST002002 (modulo 1), vale 150,00 in archivio e 150,01 nel file")},
         valoriDiOgniTipo},
        {"GDBImportoDellaSecondaCertificazione", false,
         elementoCambiato('G', "DB002008", QStringLiteral("44445").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DB002008", "modulo 1, certificazione 2 del percipiente", "44444,00", "44445,00")},
         valoriGDiOgniTipo},
        {"GDBSegnoSpostato", false, elementoCambiato('G', "DB001073", QString(), "DB002073"),
         {kDichiarazione001, valoreG(P1, "DB001073", "modulo 1, certificazione 1 del percipiente", "1", "nessun valore")},
         valoriGDiOgniTipo},
        {"GDBDataCambiata", false, elementoCambiato('G', "DB001067", QStringLiteral("16012002").rightJustified(16)),
         {kDichiarazione001,
          valoreG(P1, "DB001067", "modulo 1, certificazione 1 del percipiente", "15012002", "16012002")},
         valoriGDiOgniTipo},
        {"GDBCodiceCambiato", false, elementoCambiato('G', "DB001032", CFD1),
         {kDichiarazione001, valoreG(P1, "DB001032", "modulo 1, certificazione 1 del percipiente", "FRNJNP60A01Z110X",
                                     "RSSMRA70A01H501S")},
         valoriGDiOgniTipo},
        {"GDBTestoCambiato", false, elementoCambiato('G', "DB001075", QStringLiteral("C").leftJustified(16)),
         {kDichiarazione001, valoreG(P1, "DB001075", "modulo 1, certificazione 1 del percipiente", "B", "C")},
         valoriGDiOgniTipo},
        {"GDBDefuntoDellEredeCambiato", false, elementoCambiato('G', "DB001125", P2),
         {kDichiarazione001, valoreG(kErede, "DB001125", "modulo 2, certificazione 1 del percipiente", "BNCLGU80B02F205X",
                                     "FRNJNP60A01Z110X")},
         valoriGDiOgniTipo},
        {"GDCImportoCambiato", false, elementoCambiato('G', "DC001011", QStringLiteral("1234").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DC001011", "modulo 1, certificazione 1 del percipiente", "1235,00", "1234,00")},
         valoriGDiOgniTipo},
        {"GDCSegnoSpostato", false, elementoCambiato('G', "DC001007", QString(), "DC002007"),
         {kDichiarazione001, valoreG(P1, "DC001007", "modulo 1, certificazione 1 del percipiente", "1", "nessun valore")},
         valoriGDiOgniTipo},
        {"GDCDataCambiata", false, elementoCambiato('G', "DC001064", QStringLiteral("02032002").rightJustified(16)),
         {kDichiarazione001,
          valoreG(P1, "DC001064", "modulo 1, certificazione 1 del percipiente", "01032002", "02032002")},
         valoriGDiOgniTipo},
        {"GDCCodiceCambiato", false, elementoCambiato('G', "DC001004", QStringLiteral("07").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DC001004", "modulo 1, certificazione 1 del percipiente", "5", "7")},
         valoriGDiOgniTipo},
        {"GDCTestoCambiato", false, elementoCambiato('G', "DC001017", QStringLiteral("CCM").leftJustified(16)),
         {kDichiarazione001, valoreG(P1, "DC001017", "modulo 1, certificazione 1 del percipiente", "CCN", "CCM")},
         valoriGDiOgniTipo},
        {"GDCSezione2Cambiata", false, elementoCambiato('G', "DC002029", QStringLiteral("02012002").rightJustified(16)),
         {kDichiarazione001,
          valoreG(P1, "DC002029", "modulo 1, certificazione 1 del percipiente", "01012002", "02012002")},
         valoriGDiOgniTipo},
        {"GDCSezione2DellaSecondaCertificazione", false,
         elementoCambiato('G', "DC005028", QStringLiteral("ABD").leftJustified(16)),
         {kDichiarazione001, valoreG(P1, "DC005028", "modulo 1, certificazione 2 del percipiente", "ABC", "ABD")},
         valoriGDiOgniTipo},
        {"GDDImportoCambiato", false, elementoCambiato('G', "DD001002", QStringLiteral("260").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DD001002", "modulo 1", "250,00", "260,00")}, valoriGDiOgniTipo},
        {"GDDSegnoSpostato", false, elementoCambiato('G', "DD001036", QString(), "DD001037"),
         {kDichiarazione001, valoreG(P1, "DD001036", "modulo 1", "1", "nessun valore")}, valoriGDiOgniTipo},
        {"GDDDataCambiata", false, elementoCambiato('G', "DD001072", QStringLiteral("1603").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DD001072", "modulo 1", "1503", "1603")}, valoriGDiOgniTipo},
        {"GDDCodiceCambiato", false, elementoCambiato('G', "DD001001", QStringLiteral("04").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DD001001", "modulo 1", "3", "4")}, valoriGDiOgniTipo},
        {"GDDTestoCambiato", false, elementoCambiato('G', "DD001024", QStringLiteral("H502").leftJustified(16)),
         {kDichiarazione001, valoreG(P1, "DD001024", "modulo 1", "H501", "H502")}, valoriGDiOgniTipo},
        // A text past ASCII and an amount of thirteen digits in cents, as
        // the file's code page and the layout carry them.
        {"GControlloNonAsciiEGrandeImporto", false, nullptr,
         {el("DA001002", QString::fromLatin1("PERR\xD2 \x8A" "EBEK")), numero("DB001002", "12345678901")},
         valoriGNonAsciiEGrandi},
        {"GTestoNonAsciiCambiato", false,
         elementoCambiato('G', "DA001002", QStringLiteral("PERR\u00D2 SEBEK").leftJustified(16)),
         {kDichiarazione001, kSezioneG + QStringLiteral(" del dichiarante: la riga del percipiente ") + P1 +
                                 QStringLiteral(" (quadro DA), elemento DA001002 (modulo 1), vale ") + kCognomeNonAscii +
                                 QStringLiteral(" in archivio e PERR\u00D2 SEBEK nel file")},
         valoriGNonAsciiEGrandi},
        {"GImportoGrandeCambiato", false, elementoCambiato('G', "DB001002", QStringLiteral("12345678902").rightJustified(16)),
         {kDichiarazione001, valoreG(P1, "DB001002", "modulo 1, certificazione 1 del percipiente", "12345678901,00",
                                     "12345678902,00")},
         valoriGNonAsciiEGrandi},
        {"GControlloCollaborazioneESottoUnEuro", false, nullptr, {numero("DC001059", "100"), numero("DD001009", "1")},
         collaborazioneESottoUnEuro},
        {"GDCCollaborazioneSpostata", false, elementoCambiato('G', "DC001059", QString(), "DC001011"),
         {kDichiarazione001,
          QStringLiteral("la riga del percipiente ") + P1 +
              QStringLiteral(" (quadro DC), elemento DC001011 (modulo 1, certificazione 1 del percipiente), vale nessun "
                             "valore in archivio e 100,00 nel file")},
         collaborazioneESottoUnEuro},
        {"GDDSottoUnEuroSpostato", false, elementoCambiato('G', "DD001009", QString(), "DD001013"),
         {kDichiarazione001, valoreG(P1, "DD001009", "modulo 1", "1", "nessun valore")}, collaborazioneESottoUnEuro},
        {"AUCertificazioneMancante", false,
         [](QString &record) {
             if (record.startsWith(QStringLiteral("H") + CFD1)) {
                 const qsizetype i = record.indexOf(QStringLiteral("AU002016"));
                 if (i >= 0)
                     record.replace(i, record.size() - i, QString(record.size() - i, QLatin1Char(' ')));
             }
         },
         {kDichiarazione001, QStringLiteral("quadro AU del dichiarante: la certificazione 2 del percipiente ") + P1 +
                                 QStringLiteral(" e' in archivio ma non nel file")}},
    };
    // The same across disks.
    const size_t n = casi.size();
    static std::vector<std::string> nomi;
    nomi.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (!casi[i].ancheSuDischi)
            continue;
        nomi.push_back(std::string(casi[i].nome) + "SuDischi");
        Differenza d = casi[i];
        d.nome = nomi.back().c_str();
        d.dischi = true;
        casi.push_back(d);
    }
    return casi;
}

INSTANTIATE_TEST_SUITE_P(Generazione, DifferenzeDallArchivio, ::testing::ValuesIn(differenze()),
                         [](const ::testing::TestParamInfo<Differenza> &i) { return std::string(i.param.nome); });


// An amount the file holds in another form the layout lets through (leading
// zeros, its decimals written) is the archive's value: the file goes out
// with it.
TEST_F(DifferenzeDallArchivio, ImportoInAltraFormaComeInArchivio)
{
    valoriDiOgniTipo(a);
    valoriGDiOgniTipo(a);
    struct Ripristino {
        ~Ripristino() { Codificatore::provaGuastoRecord = nullptr; }
    } ripristino;
    const QString db = QStringLiteral("0000777,00").rightJustified(16), st = QStringLiteral("0150").rightJustified(16),
                  dd = QStringLiteral("250,00").rightJustified(16);
    // Each element written as the writer writes it, in the other form.
    Codificatore::provaGuastoRecord = [&](QString &record) {
        record.replace(numero("DB001002", "777"), QStringLiteral("DB001002") + db);
        record.replace(numero("DD001002", "250"), QStringLiteral("DD001002") + dd);
        record.replace(numero("ST002002", "150"), QStringLiteral("ST002002") + st);
    };
    DischiDiProva dischi(uscita.path());
    GenerazioneInvio g(a.archivio, dischi, QStringLiteral("titolo"), *scrittori);
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    ASSERT_TRUE(e.completata) << dischi.texts().join(QLatin1Char('\n'));
    const QString f = righe(QStringLiteral("MOD77003.001")).join(QLatin1Char('\n'));
    for (const QString &t : {QStringLiteral("DB001002") + db, QStringLiteral("DD001002") + dd, QStringLiteral("ST002002") + st})
        EXPECT_TRUE(f.contains(t)) << qPrintable(t);
}

// Values of records G the file holds laid out otherwise than the writer
// lays them (a text or mark from the right, a date from the left, a
// module's elements in another order): each is the archive's value, and
// the file goes out with them.
TEST_F(DifferenzeDallArchivio, ValoriGInAltraFormaComeInArchivio)
{
    valoriGDiOgniTipo(a);
    const QString testo = QStringLiteral("DB001075") + QStringLiteral("B").rightJustified(16),
                  data = QStringLiteral("DB001067") + QStringLiteral("15012002").leftJustified(16),
                  segno = QStringLiteral("DC001007") + QStringLiteral("1").leftJustified(16),
                  scambiati = numero("DB001003", "1") + numero("DB001002", "777");
    pubblicataCon(
        [&](QString &record) {
            if (!record.startsWith(QLatin1Char('G')))
                return;
            record.replace(el("DB001075", QStringLiteral("B")), testo);
            record.replace(numero("DB001067", "15012002"), data);
            record.replace(numero("DC001007", "1"), segno);
            record.replace(numero("DB001002", "777") + numero("DB001003", "1"), scambiati);
        },
        {testo, data, segno, scambiati});
}

// The same for section ST and records H: a text from the right, a date
// and a code from the left, an amount with its decimals.
TEST_F(DifferenzeDallArchivio, ValoriSTEHInAltraFormaComeInArchivio)
{
    valoriDiOgniTipo(a);
    const QString nota = QStringLiteral("ST002007") + QStringLiteral("NOTA").rightJustified(16),
                  importo = QStringLiteral("ST002002") + QStringLiteral("150,00").rightJustified(16),
                  nascita = QStringLiteral("AU001005") + QStringLiteral("15031970").leftJustified(16),
                  provincia = QStringLiteral("AU001007") + QStringLiteral("RM").rightJustified(16);
    pubblicataCon(
        [&](QString &record) {
            record.replace(el("ST002007", QStringLiteral("NOTA")), nota);
            record.replace(numero("ST002002", "150"), importo);
            record.replace(numero("AU001005", "15031970"), nascita);
            record.replace(el("AU001007", QStringLiteral("RM")), provincia);
        },
        {nota, importo, nascita, provincia});
}

// The certifications of the declarant and of its linked companies stored in
// an order of their own (the companies' rows one among the other, empty
// CFS beside full ones; a linked company registered with the declarant's
// own fiscal code): each goes into the file under its company, the
// declarant's first, then each linked company's after its code element.
TEST_F(InvioCompleto, OgniCertificazioneSottoLaSuaDittaInQualunqueOrdine)
{
    const QString P3 = QStringLiteral("VRDLGU81C03F205Y");
    a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "008"}, {"CFS", CFD1}, {"ASOST_10", "001"}});
    const auto certificazione = [&](const char *codazi, const QString &cfs, const QString &cfp, int seq, double importo) {
        // An empty CFS, as an earlier release stored it, is no company's key.
        std::optional<kv::test::RigheFuoriRegola> vecchia;
        if (cfs.isEmpty())
            vecchia.emplace(a.db());
        if (a.conta(QStringLiteral("PERCETTORI"), QStringLiteral("CODAZI = ?1 AND CFP = ?2"),
                    {QString::fromLatin1(codazi), cfp}) == 0)
            a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", cfp}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}});
        const Campi chiave{{"CODAZI", codazi}, {"CFD", CFD1}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}};
        a.aggiungi(QStringLiteral("QUADROLDIP1"), chiave, {{"LDIP1_1", importo}});
        for (int n = 2; n <= 4; ++n)
            a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(n), chiave);
        if (vecchia)
            vecchia->commit();
    };
    certificazione("009", AG, P1, 1, 301.0);
    certificazione("001", QString(), P1, 2, 102.0);
    certificazione("008", CFD1, P3, 3, 503.0);
    certificazione("001", CFD1, P2, 4, 204.0);
    certificazione("009", QString(), P2, 5, 405.0);
    // A later certification of the declarant's P1 with the first's income,
    // which the file carries once for the payee.
    certificazione("001", CFD1, P1, 6, 102.0);
    // Five payees of three companies.
    esegui(a, "UPDATE FRONTESPIZIO SET FR_43 = '5' WHERE CODAZI = '001'");
    opzioni.List2 = {opzioni.List2[0]};
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    ASSERT_TRUE(g.cmdgenera_Click(opzioni).completata) << messaggi.texts().join(QLatin1Char('\n'));
    // Each record G: its module, its payee, the company code it opens with
    // (if any) and the first amount of the payee's certifications.
    QStringList moduli;
    for (const QString &r : righe(QStringLiteral("MOD77003.001"))) {
        if (!r.startsWith(QLatin1Char('G')))
            continue;
        QString ditta, importi;
        for (int k = 89; k + 24 <= 1897; k += 24) {
            const QString codice = r.mid(k, 8);
            if (codice == u"DA000000")
                ditta = r.mid(k + 8, 16).trimmed();
            else if (codice.startsWith(QStringLiteral("DB")) && codice.endsWith(QStringLiteral("001")))
                importi += QLatin1Char(' ') + codice.mid(2, 3) + QLatin1Char(':') + r.mid(k + 8, 16).trimmed();
        }
        moduli << r.mid(17, 8) + QLatin1Char(' ') + r.mid(29, 16).trimmed() + QLatin1Char(' ') + ditta + importi;
    }
    // The declarant's P1 (SEQ 2 and 6) and P2; the linked company AG's P1
    // and P2; the company registered with the declarant's fiscal code, P3.
    EXPECT_EQ(moduli, (QStringList{QStringLiteral("00000001 ") + P1 + QStringLiteral("  001:102"),
                                   QStringLiteral("00000002 ") + P2 + QStringLiteral("  001:204"),
                                   QStringLiteral("00000003 ") + P1 + QLatin1Char(' ') + AG + QStringLiteral(" 001:301"),
                                   QStringLiteral("00000004 ") + P2 + QStringLiteral("  001:405"),
                                   QStringLiteral("00000005 ") + P3 + QLatin1Char(' ') + CFD1 + QStringLiteral(" 001:503")}));
}

// Declarations with rows that no file carried: the message names the first
// of the selection, whichever order the run keeps them in.
TEST_F(InvioCompleto, LaDichiarazioneMancanteNominataEDellaSelezione)
{
    db::Database &db = a.db();
    const std::pair<QString, QString> d1{QStringLiteral("001"), CFD1}, d2{QStringLiteral("002"), CFD2};
    for (const auto &selezione : {std::vector{d1, d2}, std::vector{d2, d1}}) {
        preparaTabellaRecord(db);
        {
            RiscontroArchivio riscontro(db);
            for (const auto &[codazi, cfd] : selezione)
                riscontro.leggi(db, codazi, cfd, {true, true, true, true, true});
            riscontro.iniziaFile();
            EXPECT_FALSE(riscontro.fineFile());
            const std::optional<QString> mancanti = riscontro.mancanti();
            ASSERT_TRUE(mancanti);
            EXPECT_TRUE(mancanti->startsWith(QStringLiteral("Dichiarazione %1 %2:")
                                                 .arg(selezione.front().first, selezione.front().second)))
                << qPrintable(*mancanti);
        }
        chiudiTabellaRecord(db);
    }
}

// The first declaration the comparison read, as it holds it in the run's
// private database.
std::optional<RiscontroArchivio::Dichiarazione> primaDichiarazioneTenuta(db::Database &db)
{
    std::unique_ptr<db::Cursor> c = db.openCursor(QStringLiteral("SELECT RIGHE FROM %1.RISCONTRO WHERE N = 1").arg(kSchemaRecord));
    EXPECT_TRUE(c->next());
    const std::optional<QByteArrayView> b = c->blobBytes(0);
    std::optional<RiscontroArchivio::Dichiarazione> d = b ? RiscontroArchivio::spacchetta(*b) : std::nullopt;
    EXPECT_TRUE(d);
    return d;
}

// A payee's registry row handed by the writer of records G stands for the
// payee's quadro DA only when it is the row the comparison takes itself (the
// first of the payee's code in the company's registry); a twin in small
// letters or another payee's row handed leaves quadro DA as the comparison
// reads it by itself.
TEST_F(InvioCompleto, IlQuadroDAESempreQuelloDellaRigaCheIlRiscontroPrende)
{
    certificazioneGDiDueAziende(a);
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", P1.toLower()}, {"PERC_1", "Rossi"}, {"PERC_11", "D"}});
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", P2}, {"PERC_1", "Verdi"}, {"PERC_11", "D"}});
    db::Database &db = a.db();
    // Each module's values of the declaration 001, the rows of `passati`
    // (by their codes in company 001's registry) handed first.
    const auto moduli = [&](const QStringList &passati) {
        QStringList m;
        preparaTabellaRecord(db);
        {
            RiscontroArchivio riscontro(db);
            for (const QString &cfp : passati) {
                std::unique_ptr<db::Cursor> q =
                    db.openCursor(QStringLiteral("SELECT rowid AS KV_TROVATA, * FROM PERCETTORI WHERE CODAZI = '001' AND CFP = ?1"),
                                  {cfp});
                EXPECT_TRUE(q->next()) << qPrintable(cfp);
                const RiscontroArchivio::ColonneG colonne = RiscontroArchivio::colonneDelCursoreG(0, *q);
                EXPECT_FALSE(colonne.empty());
                std::vector<db::Cursor::Content> contenuti(size_t(q->columnCount()));
                q->contents(contenuti.data());
                riscontro.rigaG(0, *q, colonne, contenuti.data(), q->integer(0).value_or(0));
            }
            riscontro.leggi(db, QStringLiteral("001"), CFD1, {true, true, true, true, true});
            const std::optional<RiscontroArchivio::Dichiarazione> d = primaDichiarazioneTenuta(db);
            if (d)
                for (const RiscontroArchivio::Riga &riga : d->dip)
                    m << d->testi.mid(riga.valori.da, riga.valori.n);
        }
        chiudiTabellaRecord(db);
        return m;
    };
    const QStringList letti = moduli({});
    // P1 of the declarant and of the linked company 009, both Bianchi.
    ASSERT_EQ(letti.size(), 2);
    for (const QString &m : letti) {
        EXPECT_TRUE(m.contains(QStringLiteral("DA001002BIANCHI"))) << qPrintable(m);
        EXPECT_FALSE(m.contains(QStringLiteral("ROSSI"))) << qPrintable(m);
    }
    for (const QStringList &passati : {QStringList{P1.toLower()}, QStringList{P2}, QStringList{P1, P1.toLower()},
                                       QStringList{P1.toLower(), P1}, QStringList{P1}})
        EXPECT_EQ(moduli(passati), letti) << qPrintable(passati.join(QLatin1Char(' ')));
}

// The rows of sections ST and SX as the writers hand them to the
// comparison, each under its row id: whichever rows were handed (all, some,
// none, another declaration's), the comparison holds the same rows and
// values, those not handed read by itself.
TEST_F(InvioCompleto, LeRigheSTESXPassateORilette)
{
    a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "002"}, {"SX_2", "7"}, {"SX_3", "8"}});
    a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"SEQ", "001"}, {"SX_1", "900"}});
    db::Database &db = a.db();
    // Declaration 001's rows of both sections as the comparison holds them,
    // after the rows selected by `dove` of each table are handed.
    const auto righe = [&](const char *dove) {
        QStringList r;
        preparaTabellaRecord(db);
        {
            RiscontroArchivio riscontro(db);
            if (dove) {
                for (const char *tabella : {"QUADROST", "QUADROSX"}) {
                    std::unique_ptr<db::Cursor> q = db.openCursor(
                        QStringLiteral("SELECT rowid AS KV_TROVATA, * FROM %1 WHERE %2 ORDER BY rowid").arg(tabella, dove));
                    const bool st = QByteArrayView(tabella) == "QUADROST";
                    const RiscontroArchivio::ColonneG colonne =
                        st ? RiscontroArchivio::colonneDelCursoreST(*q) : RiscontroArchivio::colonneDelCursoreSX(*q);
                    EXPECT_FALSE(colonne.empty()) << tabella;
                    while (q->next())
                        st ? riscontro.rigaST(*q, colonne) : riscontro.rigaSX(*q, colonne);
                }
            }
            riscontro.leggi(db, QStringLiteral("001"), CFD1, {true, true, true, true, true});
            const std::optional<RiscontroArchivio::Dichiarazione> d = primaDichiarazioneTenuta(db);
            if (d) {
                const auto testo = [&](RiscontroArchivio::Testo t) { return d->testi.mid(t.da, t.n); };
                for (const RiscontroArchivio::Riga &x : d->st)
                    r << QStringLiteral("ST %1 %2 %3 %4 %5 %6")
                             .arg(d->ditte[x.ditta])
                             .arg(x.seq)
                             .arg(testo(x.valore), testo(x.altro), testo(x.fuori), testo(x.valori));
                for (const RiscontroArchivio::Valore &v : d->sx)
                    r << QStringLiteral("SX %1 %2 %3").arg(v.chiave).arg(v.valore).arg(testo(d->righeSX[size_t(v.riga)]));
            }
        }
        chiudiTabellaRecord(db);
        return r;
    };
    const QStringList lette = righe(nullptr);
    // Three rows of section ST (the declarant's two, the linked company's
    // one); SX_1 500 of row 001, SX_2 7 and SX_3 8 of row 002.
    ASSERT_EQ(lette.size(), 6) << qPrintable(lette.join(QLatin1Char('\n')));
    EXPECT_EQ(lette.filter(QStringLiteral("SX ")).join(QLatin1Char(' ')).count(QStringLiteral(" 50000 001")), 1);
    EXPECT_EQ(lette.filter(QStringLiteral(" 700 002")).size(), 1);
    EXPECT_EQ(lette.filter(QStringLiteral(" 800 002")).size(), 1);
    EXPECT_TRUE(lette.filter(QStringLiteral(" 90000 ")).isEmpty());
    for (const char *dove : {"1 = 1", "CODAZI = '002'", "rowid = (SELECT min(rowid) FROM QUADROST)",
                             "CODAZI = '001' AND SEQ IN ('002', 2)", "CODAZI <> '001'"})
        EXPECT_EQ(righe(dove), lette) << dove;
}

// A declaration's rows as the read-back comparison holds them between
// reading the archive and comparing a file: packed and unpacked, they are
// the same rows, whatever the texts (empty, accented, beyond one byte a
// character), the number of companies and rows, and the values.
TEST(RiscontroImpacchettato, LaDichiarazioneTornaUguale)
{
    using D = RiscontroArchivio::Dichiarazione;
    std::mt19937_64 rng(7702003);
    const auto tra = [&](std::int64_t da, std::int64_t a) {
        return std::uniform_int_distribution<std::int64_t>(da, a)(rng);
    };
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t estremi[] = {kMin, kMin + 1, -1, 0, 1, 127, 128, 16383, 16384, kMax - 1, kMax};
    // Characters of one byte, of Windows-1252 beyond ASCII, and of two
    // bytes (a pair of surrogates among them).
    const char16_t caratteri[] = {u' ', u'A', u'z', u'0', u'|', u'?', 0x7F, 0x80, 0xA0, 0xE0, 0xE8, 0xFF,
                                  0x100, 0x20AC, 0x0152, 0x4E2D, 0xD83D, 0xDE00, 0xFFFD};
    const auto testo = [&](int massimo) {
        QString t;
        const int n = int(tra(0, massimo));
        // Most texts plain, some with a character past one byte.
        const int scelte = tra(0, 3) == 0 ? int(std::size(caratteri)) : 12;
        for (int i = 0; i < n; ++i)
            t += QChar(caratteri[tra(0, scelte - 1)]);
        return t;
    };
    const auto numero = [&] { return tra(0, 4) == 0 ? estremi[tra(0, std::int64_t(std::size(estremi)) - 1)] : tra(-100000, 100000); };
    for (int giro = 0; giro < 400; ++giro) {
        D d;
        d.codazi = testo(4);
        d.cfd = testo(17);
        const int ditte = int(tra(0, 3) == 0 ? tra(0, 300) : tra(0, 4));
        for (int i = 0; i < ditte; ++i)
            d.ditte.append(tra(0, 5) == 0 ? QStringLiteral("?") : testo(16));
        d.testi = testo(tra(0, 3) == 0 ? 6000 : 40);
        const auto parte = [&] {
            const int da = int(tra(0, d.testi.size()));
            return RiscontroArchivio::Testo{da, int(tra(0, d.testi.size() - da))};
        };
        for (std::vector<RiscontroArchivio::Riga> *righe : {&d.st, &d.au, &d.percipientiAU, &d.dip}) {
            const int n = int(tra(0, 2) == 0 ? 0 : tra(1, 200));
            for (int i = 0; i < n; ++i) {
                RiscontroArchivio::Riga r;
                r.ditta = int(tra(0, d.ditte.size() - 1));
                r.valore = parte();
                r.altro = parte();
                // A row no company takes, now and then.
                if (tra(0, 4) == 0)
                    r.fuori = parte();
                r.valori = parte();
                r.seq = numero();
                righe->push_back(r);
            }
        }
        const int righeSX = int(tra(0, 40));
        for (int i = 0; i < righeSX; ++i)
            d.righeSX.push_back(parte());
        if (righeSX > 0)
            for (int i = int(tra(0, 300)); i > 0; --i)
                d.sx.push_back({tra(0, 3) == 0 ? std::uint64_t(numero()) : std::uint64_t(tra(0, 1LL << 40)), numero(),
                                int(tra(0, righeSX - 1))});
        QByteArray byte = "resto di un'altra dichiarazione";
        RiscontroArchivio::impacchetta(d, byte);
        const std::optional<D> indietro = RiscontroArchivio::spacchetta(byte);
        ASSERT_TRUE(indietro) << giro;
        ASSERT_TRUE(*indietro == d) << giro;
        // What is cut short is no declaration.
        for (qsizetype n : {qsizetype(0), byte.size() / 2, byte.size() - 1})
            EXPECT_FALSE(RiscontroArchivio::spacchetta(QByteArrayView(byte).first(n))) << giro << ' ' << n;
    }
}

// Packed rows whose company, text or row of section SX falls outside the
// declaration are refused when unpacked, not compared.
TEST(RiscontroImpacchettato, IndiciFuoriDallaDichiarazioneRifiutati)
{
    using D = RiscontroArchivio::Dichiarazione;
    D base;
    base.codazi = QStringLiteral("001");
    base.cfd = QStringLiteral("RSSMRA70A01H501U");
    base.ditte = {QString(), QStringLiteral("01234567890")};
    base.testi = QStringLiteral("012003RSSMRA70A01H501U");
    base.st.push_back({1, {0, 6}, {6, 0}, {}, {}, 3});
    base.righeSX.push_back({0, 3});
    base.sx.push_back({1, 5, 0});
    const struct {
        const char *caso;
        std::function<void(D &)> guasta;
    } casi[] = {
        {"ditta oltre le ditte", [](D &d) { d.st[0].ditta = 2; }},
        {"ditta negativa", [](D &d) { d.st[0].ditta = -1; }},
        {"testo oltre i testi", [](D &d) { d.st[0].valore = {20, 3}; }},
        {"testo da prima dei testi", [](D &d) { d.st[0].altro = {-1, 1}; }},
        {"valori oltre i testi", [](D &d) { d.st[0].valori = {10, 20}; }},
        {"riga SX oltre le righe", [](D &d) { d.sx[0].riga = 1; }},
        {"riga SX senza righe", [](D &d) { d.righeSX.clear(); }},
    };
    QByteArray byte;
    RiscontroArchivio::impacchetta(base, byte);
    ASSERT_TRUE(RiscontroArchivio::spacchetta(byte) == base);
    for (const auto &c : casi) {
        D d = base;
        c.guasta(d);
        RiscontroArchivio::impacchetta(d, byte);
        EXPECT_FALSE(RiscontroArchivio::spacchetta(byte)) << c.caso;
    }
}

} // namespace
