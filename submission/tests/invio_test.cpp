// The generation run with the program's record writers B, E, F and H: the
// file it writes, the "A" of the heads after a protocol number, the floppy
// count agreeing with a generation, and a bad amount stopping the run with
// the writer's message and nothing left behind.
#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"

#include "filediprova.h"
#include "testsupport/archiviodiprova.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::invio;
using kv::test::q;

namespace {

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
                                                    {"FR_14", "M"}, {"FR_55", "123"}, {"FR_44", "2"}});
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
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"FR_3", "Beta srl"}, {"FR_55", ""}});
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
    // FR_44 with the self-employment box ticked.
    EXPECT_EQ(r[1].mid(1388, 8), QStringLiteral("00000002"));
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
    EXPECT_EQ(a.conta(QStringLiteral("SUPPMAGNETICO")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scrittori, GuastiDegliScrittori,
    ::testing::Values(
        Guasto{"quadroST", "UPDATE QUADROST SET ST_2 = '12a' WHERE SEQ = 2",
               {"13 Tipo non corrispondente", "Creazione quadro ST - Contattare Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo ST003002"}},
        Guasto{"lavoroAutonomo", "UPDATE QUADROLAUT SET LAUT_4 = 'cento' WHERE SEQ = 3",
               {"13 Tipo non corrispondente", "Creazione lavoro autonomo - Contattare Trevalon servizi",
                "Dichiarazione 002 01234567890, campo AU001019, percipiente FRNJNP60A01Z110X"}},
        Guasto{"quadroSX", "UPDATE QUADROSX SET SX_1 = '5OO'",
               {"13 Tipo non corrispondente", "Creazione quadro SX -  Trevalon servizi",
                "Dichiarazione 001 RSSMRA70A01H501S, campo SX001001"}},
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
    a.db().execute(QString::fromLatin1(GetParam()));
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

// The run's records are held in memory up to a limit and go into the work
// table past it: the file is the same byte for byte wherever they were
// when it was written, with the declarations in the file's order whatever
// the order of the selection, and a record that is not plain ASCII keeps
// its Windows-1252 characters.
TEST_F(InvioCompleto, IRecordInMemoriaONellaTabellaDannoLoStessoFile)
{
    // "’" is Windows-1252 0x92 and no Latin-1 character; "ò" is 0xF2, in capitals 0xD2.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_3 = ?1 WHERE CODAZI = '002'"),
                   {QStringLiteral("Beta d\u2019Agnolò srl")});
    opzioni.List2 = {opzioni.List2[1], opzioni.List2[0]};
    const std::size_t limite = DepositoSuppMagnetico::limitePredefinito;
    struct Ripristino {
        std::size_t limite;
        ~Ripristino() { DepositoSuppMagnetico::limitePredefinito = limite; }
    } ripristino{limite};
    QByteArray primo;
    // Everything in memory; nothing (each record to the table); the table
    // from the fourth record on, with a declaration split between the two.
    for (const std::size_t n : {std::size_t(1) << 30, std::size_t(0), std::size_t(3 * 1898 + 10)}) {
        SCOPED_TRACE(n);
        DepositoSuppMagnetico::limitePredefinito = n;
        for (const QString &f : file())
            QFile::remove(QDir(uscita.path()).filePath(f));
        GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
        const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
        ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n'));
        ASSERT_EQ(file(), QStringList{"MOD77003.001"});
        QFile f(QDir(uscita.path()).filePath(QStringLiteral("MOD77003.001")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray byte = f.readAll();
        EXPECT_EQ(a.conta(QStringLiteral("SUPPMAGNETICO")), 0);
        if (primo.isEmpty()) {
            primo = byte;
            ASSERT_EQ(byte.size(), 10 * 1900);
            // 001 before 002 in the file, each declarant in its records B.
            EXPECT_EQ(byte.mid(1900 + 1, 16), fiscalKey(CFD1).toLatin1());
            EXPECT_EQ(byte.mid(6 * 1900 + 1, 11), CFD2.toLatin1());
            EXPECT_TRUE(byte.contains(QByteArray("BETA D\x92" "AGNOL\xD2 SRL"))) << byte.toStdString();
        } else {
            EXPECT_EQ(byte, primo);
        }
    }
}

} // namespace
