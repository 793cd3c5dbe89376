// The export onto removable disks, on a temporary folder standing for the
// drive: disks are "changed" when the prompt for the next one is answered.
#include "submission/floppy.h"

#include "filediprova.h"

#include "testsupport/archiviodiprova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace kv;
using namespace kv::invio;

namespace {

// Answers the prompts and, at the prompt for the next disk, takes the disk
// out (its file read and removed), unless told to leave it in.
class Dischi : public ScriptedMessages {
public:
    explicit Dischi(QString cartella) : m_cartella(std::move(cartella)) {}
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        if (text.startsWith(QStringLiteral("Inserire dischetto successivo")) && cambia)
            estrai();
        return ScriptedMessages::show(text, title, icon, buttons);
    }
    void estrai()
    {
        QFile f(percorsoFileInvio(m_cartella, 1));
        if (f.open(QIODevice::ReadOnly)) {
            dischi.push_back(f.readAll());
            f.close();
            f.remove();
        }
    }
    std::vector<QByteArray> dischi;
    bool cambia = true;

private:
    QString m_cartella;
};

class Floppy : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaTabellaRecord(a.db());
    }
    // With `deposito`, stored as a run stores them, packed a declaration's
    // records at a time in few rows; else one row a record.
    void record(int n, int ogni = 7, DepositoSuppMagnetico *deposito = nullptr)
    {
        db::Transaction t(a.db());
        stato.preparaDichiarazioni(2);
        for (int i = 0; i < n; ++i) {
            const int k = i < n / 2 ? 0 : 1;
            // A declaration every `ogni` records: its record B, counting the
            // one payee, then the payee's records G.
            const QString cfd = QStringLiteral("X%1").arg(i / ogni, 15, 10, QLatin1Char('0'));
            const QString r = i % ogni == 0 ? kv::test::recordBDiProva(cfd, QLatin1Char('x'), i + 1 < n ? 1 : 0)
                                         : kv::test::recordDiProva(QStringLiteral("g"), cfd, QStringLiteral("da001002"),
                                                                   QStringLiteral("bianchi"));
            const QString codazi = QStringLiteral("00%1").arg(k + 1), cfdDelDeposito = QStringLiteral("CF%1").arg(k + 1);
            if (deposito)
                deposito->memorizza({codazi, cfdDelDeposito, r.toLatin1(), QString::number(i + 1).rightJustified(20, QLatin1Char('0'))});
            else
                a.db().execute(QStringLiteral("INSERT INTO kvrecord.SUPPMAGNETICO (CODAZI, CFD, CAMPO, SERVIZIO) VALUES (?1, ?2, ?3, ?4)"),
                               {codazi, cfdDelDeposito, r, QString::number(i)});
            scritti << r.toUpper();
            ++stato.NumRecordDichiarazione[size_t(k)];
        }
        if (deposito)
            deposito->scarica();
        t.commit();
    }
    EsitoFloppy esporta()
    {
        EsportazioneFloppy e(a.db(), m, QStringLiteral("titolo"));
        MittenteInvio mit;
        mit.FlagEsportazione = 1;
        mit.TipoFornitore = QStringLiteral("00");
        const EsitoFloppy esito = e.CREAFILEMOD770FLOPPY(disco.path(), QStringLiteral("CHIAVETTA"),
                                                         {QStringLiteral("001 CF1"), QStringLiteral("002 CF2")}, stato, mit);
        m.estrai();   // the last disk
        return esito;
    }
    static int righe(const QByteArray &d) { return int(d.size() / 1900); }

    test::ArchivioDiProva a;
    QStringList scritti;   // the records stored, as the disks' lines hold them
    QTemporaryDir disco;
    Dischi m{disco.path()};
    StatoInvio stato;
};

TEST_F(Floppy, SettecentocinquantacinqueRecordPerDisco)
{
    for (const auto &[n, attese] : {std::pair{755, std::vector<int>{757}}, std::pair{756, std::vector<int>{757, 3}},
                                    std::pair{1510, std::vector<int>{757, 757}}, std::pair{0, std::vector<int>{2}}}) {
        SCOPED_TRACE(n);
        a.db().execute(QStringLiteral("DELETE FROM kvrecord.SUPPMAGNETICO"));
        m.dischi.clear();
        m.clear();
        record(n);
        const EsitoFloppy e = esporta();
        EXPECT_FALSE(e.annullata);
        std::vector<int> lette;
        for (const QByteArray &d : m.dischi)
            lette.push_back(righe(d));
        EXPECT_EQ(lette, attese);
        EXPECT_EQ(e.dischi, int(attese.size()));
        for (const VoceResoconto &v : e.voci)
            EXPECT_EQ(v.nomeFile(), QStringLiteral("MOD77003.001"));
    }
    EXPECT_EQ(numeroFloppy(0), 0);
    EXPECT_EQ(numeroFloppy(755), 1);
    EXPECT_EQ(numeroFloppy(756), 2);
    EXPECT_EQ(numeroFloppy(1510), 2);
}

// Records stored as a run stores them, several to a row of the table: a
// disk ends within a row, and the next goes on from the record after.
TEST_F(Floppy, UnDiscoFinisceDentroUnaRigaIlSeguenteRiprende)
{
    for (const auto &[n, attese] : {std::pair{755, std::vector<int>{757}}, std::pair{756, std::vector<int>{757, 3}},
                                    std::pair{1600, std::vector<int>{757, 757, 92}}}) {
        SCOPED_TRACE(n);
        a.db().execute(QStringLiteral("DELETE FROM kvrecord.SUPPMAGNETICO"));
        m.dischi.clear();
        m.clear();
        scritti.clear();
        DepositoSuppMagnetico deposito(a.db());
        record(n, 7, &deposito);
        ASSERT_LT(a.conta(kTabellaRecord), n / 10);
        const EsitoFloppy e = esporta();
        EXPECT_FALSE(e.annullata);
        std::vector<int> lette;
        QStringList letti;
        for (const QByteArray &d : m.dischi) {
            lette.push_back(righe(d));
            for (int r = 1; r + 1 < righe(d); ++r)
                letti << QString::fromLatin1(d.mid(qsizetype(r) * 1900, 1898));
        }
        EXPECT_EQ(lette, attese);
        EXPECT_TRUE(letti == scritti);
    }
}

TEST_F(Floppy, RecordZDiOgniDisco)
{
    record(756);
    esporta();
    ASSERT_EQ(m.dischi.size(), 2u);
    const QByteArray z1 = m.dischi[0].mid(756 * 1900, 1898);
    const QByteArray z2 = m.dischi[1].mid(2 * 1900, 1898);
    // 756 records, one B every seven: 108 B on the first disk (0, 7, ... 749).
    // Records in capitals, counted as written.
    EXPECT_EQ(m.dischi[0].mid(1900, 2), QByteArray("BX"));
    EXPECT_EQ(m.dischi[0].mid(3800, 2), QByteArray("GX"));
    EXPECT_EQ(z1.mid(15, 9), QByteArray("000000108"));
    EXPECT_EQ(z1.mid(42, 9), QByteArray("000000647"));
    EXPECT_EQ(z2.mid(15, 9), QByteArray("000000000"));
    EXPECT_EQ(z2.mid(42, 9), QByteArray("000000001"));
}

// A declaration whose record B ends the first disk and whose payee's
// record G opens the second: the reading back of each disk compares its
// count with the module on the disk that ends the declaration.
TEST_F(Floppy, UnaDichiarazioneADiscoDivisoContaIlModuloDelDiscoDopo)
{
    record(756, 2);
    const EsitoFloppy e = esporta();
    EXPECT_FALSE(e.annullata);
    ASSERT_EQ(m.dischi.size(), 2u) << m.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m.dischi[0].mid(755 * 1900, 2), QByteArray("BX"));
    EXPECT_EQ(m.dischi[1].mid(1900, 2), QByteArray("GX"));
}

TEST_F(Floppy, DiscoNonVuotoEAnnullamento)
{
    record(800);
    // The first disk holds a file: retry after it is emptied, then at disk
    // 2 the user cancels.
    QFile vecchio(QDir(disco.path()).filePath(QStringLiteral("vecchio.txt")));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.close();
    struct Svuota : Dischi {
        using Dischi::Dischi;
        QString file;
        Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
        {
            if (text.contains(QStringLiteral("Contiene dei file")) && !file.isEmpty()) {
                QFile::remove(file);
                file.clear();
                Dischi::show(text, title, icon, buttons);
                return Answer::Retry;
            }
            return Dischi::show(text, title, icon, buttons);
        }
    };
    Svuota s(disco.path());
    s.file = vecchio.fileName();
    s.cambia = false;   // disk 1 stays in: disk 2 is not empty
    s.answer(Answer::Retry);   // "contiene dei file" on disk 1: emptied, retry
    s.answer(Answer::Ok);      // the prompt for disk 2
    s.answer(Answer::Cancel);  // "contiene dei file": cancel
    EsportazioneFloppy e(a.db(), s, QStringLiteral("titolo"));
    MittenteInvio mit;
    mit.FlagEsportazione = 1;
    const EsitoFloppy esito = e.CREAFILEMOD770FLOPPY(disco.path(), QStringLiteral("CHIAVETTA"), {}, stato, mit);
    EXPECT_TRUE(esito.annullata);
    EXPECT_EQ(esito.dischi, 1);
    ASSERT_GE(s.texts().size(), 3);
    EXPECT_EQ(s.texts().last(), QStringLiteral("Procedura di scarico su dischetto annullata dall'utente"));
    EXPECT_EQ(s.texts()[0], QStringLiteral("Il drive 'CHIAVETTA Contiene dei file, inserire altro dischetto "));
    EXPECT_EQ(s.shown()[0].buttons, Buttons::RetryCancel);
    QFile d1(percorsoFileInvio(disco.path(), 1));
    EXPECT_EQ(d1.size(), 757 * 1900);
}

TEST_F(Floppy, UnaScritturaFallitaRiscriveLoStessoDiscoDalRecordAONonProsegue)
{
    // The second disk fills up part way (files of this process may not grow
    // past 20 lines meanwhile); "Yes" once there is room again writes that
    // disk again from its own record A, "No" ends the export.
    struct Limite {
        rlimit prima{};
        void (*segnale)(int) = ::signal(SIGXFSZ, SIG_IGN);
        Limite() { ::getrlimit(RLIMIT_FSIZE, &prima); }
        void stretto() const
        {
            rlimit r = prima;
            r.rlim_cur = 1900 * 20;
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        void libero() const { ::setrlimit(RLIMIT_FSIZE, &prima); }
        ~Limite()
        {
            libero();
            ::signal(SIGXFSZ, segnale);
        }
    };
    struct Guasto : Dischi {
        using Dischi::Dischi;
        const Limite *limite = nullptr;
        Answer risposta = Answer::Yes;
        int domande = 0;
        Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
        {
            if (text.startsWith(QStringLiteral("Drive CHIAVETTA non pronto"))) {
                limite->libero();
                ++domande;
                Dischi::show(text, title, icon, buttons);
                return risposta;
            }
            const Answer a = Dischi::show(text, title, icon, buttons);
            if (text.startsWith(QStringLiteral("Inserire dischetto successivo")))
                limite->stretto();
            return a;
        }
    };
    record(800);
    for (const Answer risposta : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(risposta == Answer::Yes ? "si" : "no");
        const Limite limite;
        Guasto g(disco.path());
        g.limite = &limite;
        g.risposta = risposta;
        EsportazioneFloppy e(a.db(), g, QStringLiteral("titolo"));
        MittenteInvio mit;
        mit.FlagEsportazione = 1;
        const EsitoFloppy esito = e.CREAFILEMOD770FLOPPY(disco.path(), QStringLiteral("CHIAVETTA"), {}, stato, mit);
        limite.libero();
        g.estrai();
        EXPECT_EQ(g.domande, 1);
        ASSERT_FALSE(g.dischi.empty());
        EXPECT_EQ(righe(g.dischi[0]), 757);
        if (risposta == Answer::Yes) {
            EXPECT_FALSE(esito.annullata);
            EXPECT_EQ(esito.dischi, 2);
            ASSERT_EQ(g.dischi.size(), 2u);
            // Records 756 to 800 (seven B among them) between their own A and Z.
            ASSERT_EQ(g.dischi[1].size(), 47 * 1900);
            EXPECT_EQ(g.dischi[1].left(1), QByteArray("A"));
            EXPECT_EQ(g.dischi[1].mid(1900, 1), QByteArray("G"));
            EXPECT_EQ(g.dischi[1].mid(1900 * 46, 1), QByteArray("Z"));
            EXPECT_EQ(g.dischi[1].mid(1900 * 46 + 15, 9), QByteArray("000000007"));
            EXPECT_EQ(g.dischi[1].mid(1900 * 46 + 42, 9), QByteArray("000000038"));
        } else {
            EXPECT_TRUE(esito.annullata);
            EXPECT_EQ(esito.dischi, 1);
            EXPECT_EQ(g.dischi.size(), 1u);
            EXPECT_EQ(g.texts().last(), QStringLiteral("Procedura di scarico su dischetto annullata dall'utente"));
        }
        // Nothing half written stays on the disk.
        EXPECT_TRUE(QDir(disco.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(Floppy, UnDiscoNonMontatoChiedeDiRiprovare)
{
    record(10);
    const QString assente = disco.path() + QStringLiteral("/non-montato");
    m.answer(Answer::No);
    EsportazioneFloppy e(a.db(), m, QStringLiteral("titolo"));
    MittenteInvio mit;
    const EsitoFloppy esito = e.CREAFILEMOD770FLOPPY(assente, QStringLiteral("CHIAVETTA"), {}, stato, mit);
    EXPECT_TRUE(esito.annullata);
    EXPECT_EQ(m.texts(), (QStringList{"Drive CHIAVETTA non pronto ! .....Riprovare ?",
                                      "Procedura di scarico su dischetto annullata dall'utente"}));
}

} // namespace
