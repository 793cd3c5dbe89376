// Splitting the stored records into numbered files: the work list order,
// the line limit, whole declarations, free numbers and what each file holds.
// The records are fed straight into the private work table.
#include "submission/assemblaggio.h"
#include "submission/selezione.h"
#include "filediprova.h"

#include "platform/win1252.h"
#include "testsupport/discopiccolo.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/figliointerrotto.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

// A row of the records' table holding one record packed: its length in two
// bytes (low first), then its bytes.
QByteArray rigaDiUnRecord(const QByteArray &b)
{
    QByteArray riga;
    riga += char(b.size() & 0xff);
    riga += char(b.size() >> 8);
    riga += b;
    return riga;
}

// The record packed as the bytes kept of it: its blanks back between the
// characters kept and the closing one.
QByteArray recordIntero(const QByteArray &b)
{
    if (b.size() >= kLunghezzaRecord)
        return b;
    return b.first(b.size() - 1) + QByteArray(kLunghezzaRecord - b.size(), ' ') + b.back();
}

class Assemblaggio : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaTabellaRecord(a.db());
        a.db().execute(QStringLiteral("CREATE INDEX kvrecord.\"SUPPMAGNETICO__ORDINE\" ON \"SUPPMAGNETICO\" (CODAZI, CFD, SERVIZIO)"));
        cartella = uscita.path();
    }

    static QString cfd(int i) { return QStringLiteral("CFDICHIARANTE%1").arg(i, 3, 10, QLatin1Char('0')); }


    // Declarations with the given record counts, company codes 001, 002 ...
    // in the selection order given; each stores a record B, then E records,
    // in lower case (the file writes capitals).
    void dichiarazioni(const std::vector<int> &conteggi)
    {
        stato.preparaDichiarazioni(int(conteggi.size()));
        db::Transaction t(a.db());
        for (size_t k = 0; k < conteggi.size(); ++k) {
            const QString codazi = padLeftZeros(QString::number(k + 1), 3);
            List2 << codazi + QLatin1Char(' ') + cfd(int(k + 1)) + QStringLiteral(" AZIENDA ") + codazi;
            stato.NumRecordDichiarazione[k] = conteggi[k];
            for (int n = 1; n <= conteggi[k]; ++n) {
                const QString r = n == 1 ? kv::test::recordBDiProva(cfd(int(k + 1)))
                                         : kv::test::recordDiProva(QStringLiteral("e"), cfd(int(k + 1)),
                                                                   QStringLiteral("st002002"), QStringLiteral("1"));
                a.db().execute(QStringLiteral("INSERT INTO kvrecord.SUPPMAGNETICO (CODAZI, CFD, CAMPO, SERVIZIO) VALUES (?1, ?2, ?3, ?4)"),
                               {codazi, cfd(int(k + 1)), r, padLeftZeros(QString::number(n), 20)});
            }
            stato.QuadriDichiarazione[k] = conteggi[k] > 1 ? QStringLiteral("SNNSN") : QStringLiteral("SNNNN");
        }
        t.commit();
    }

    EsitoFile assembla(int limite = kLimiteFile)
    {
        AssemblaggioFile f(a.db(), messaggi, QStringLiteral("titolo"));
        MittenteInvio m;
        m.FlagEsportazione = 1;
        m.TipoFornitore = QStringLiteral("00");
        return f.CREAFILEMOD770(cartella, List2, stato, m, primoNumeroLibero(cartella), limite);
    }

    // A run of limit 12 into the emptied folder in a process of its own,
    // killed once it reaches the step `punto`; false when it never did.
    bool assemblaTagliataA(const char *punto)
    {
        for (const QString &f : fileNellaCartella())
            QFile::remove(QDir(cartella).filePath(f));
        const QString segnale = m_segnali.filePath(QStringLiteral("fermo"));
        QFile::remove(segnale);
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            AssemblaggioFile::passo = [&](const QString &p) {
                if (p == QLatin1String(punto))
                    test::segnalaEAttendi(segnale);
            };
            try {
                assembla(12);
            } catch (...) {
            }
            ::_exit(3);   // the hook never returns: reaching here is a failure
        }
        EXPECT_GT(figlio, 0);
        return figlio > 0 && test::interrompiFiglioAlSegnale(figlio, segnale);
    }

    // The lines of a file, each checked: 1898 characters, CR LF, capitals.
    QStringList righe(int numero)
    {
        QFile f(percorsoFileInvio(cartella, numero));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << numero;
        const QByteArray tutto = f.readAll();
        EXPECT_EQ(tutto.size() % 1900, 0);
        QStringList r;
        for (qsizetype p = 0; p + 1900 <= tutto.size(); p += 1900) {
            EXPECT_EQ(tutto.mid(p + 1898, 2), QByteArray("\r\n"));
            r << QString::fromLatin1(tutto.mid(p, 1898));
        }
        return r;
    }

    // The company codes of the declarations in a file, in their order.
    QStringList aziende(int numero)
    {
        QStringList codici;
        for (const QString &r : righe(numero))
            if (r.startsWith(QLatin1Char('B')))
                codici << r.mid(14, 3);
        return codici;
    }

    QStringList fileNellaCartella() const
    {
        return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    test::ArchivioDiProva a;
    QTemporaryDir uscita;
    QTemporaryDir m_segnali;   // the signals of runs held at a step
    QString cartella;
    ScriptedMessages messaggi;
    StatoInvio stato;
    QStringList List2;
};

TEST_F(Assemblaggio, DichiarazioniInteriPerFileInOrdineDiConteggio)
{
    dichiarazioni({3000, 3000, 2000});
    const EsitoFile e = assembla();
    EXPECT_EQ(fileNellaCartella(), (QStringList{"MOD77003.001", "MOD77003.002"}));
    const QStringList uno = righe(1), due = righe(2);
    EXPECT_EQ(uno.size(), 5002);
    EXPECT_EQ(due.size(), 3002);
    EXPECT_EQ(aziende(1), (QStringList{"003", "001"}));
    EXPECT_EQ(aziende(2), (QStringList{"002"}));
    // Every line in capitals; A first, Z last counting this file's records.
    EXPECT_TRUE(uno[1].startsWith(QStringLiteral("BCFDICHIARANTE003XXX")));
    EXPECT_TRUE(uno[2].startsWith(QLatin1Char('E')));
    EXPECT_TRUE(uno.front().startsWith(QStringLiteral("A              77S0300")));
    EXPECT_EQ(uno.back().mid(15, 45), QStringLiteral("000000002000004998000000000000000000000000000"));
    EXPECT_EQ(due.back().mid(15, 18), QStringLiteral("000000001000002999"));
    ASSERT_EQ(e.voci.size(), 3u);
    EXPECT_EQ(e.voci[0].rigaLista().left(9), QStringLiteral("2000-003 "));
    EXPECT_EQ(e.voci[0].rigaLista().mid(65), QStringLiteral("S N N S N"));
    EXPECT_EQ(e.voci[0].nomeFile(), QStringLiteral("MOD77003.001"));
    EXPECT_EQ(e.voci[2].nomeFile(), QStringLiteral("MOD77003.002"));
    EXPECT_EQ(e.file.size(), 2);
}

// Read by the rows the deposit stored them in, the records go to the same
// lines as read by their keys, in capitals whether they came in small
// letters or already in capitals.
TEST_F(Assemblaggio, DalDepositoComeDallaTabella)
{
    // The last declaration fills several rows of the deposit.
    dichiarazioni({3, 5, 150});
    assembla();
    const QStringList dallaTabella = righe(1);
    ASSERT_EQ(dallaTabella.size(), 160);
    // The table's rows taken out, then stored again through the deposit,
    // which stores a row as it fills.
    std::vector<RecordMemorizzato> righeDellaTabella;
    {
        auto r = a.db().openCursor(QStringLiteral("SELECT CODAZI, CFD, CAMPO, SERVIZIO FROM kvrecord.SUPPMAGNETICO ORDER BY rowid"));
        for (int i = 0; r->next(); ++i) {
            const QString campo = r->field(2).toText();
            righeDellaTabella.push_back({r->field(0).toText(), r->field(1).toText(),
                                         (i % 2 ? campo.toUpper() : campo).toLatin1(), r->field(3).toText()});
        }
    }
    a.db().execute(QStringLiteral("DELETE FROM kvrecord.SUPPMAGNETICO"));
    DepositoSuppMagnetico deposito(a.db());
    for (const RecordMemorizzato &r : righeDellaTabella)
        deposito.memorizza(r);
    deposito.scarica();
    for (const QString &f : fileNellaCartella())
        QFile::remove(QDir(cartella).filePath(f));
    AssemblaggioFile f(a.db(), messaggi, QStringLiteral("titolo"));
    f.recordDa(deposito);
    MittenteInvio m;
    m.FlagEsportazione = 1;
    m.TipoFornitore = QStringLiteral("00");
    f.CREAFILEMOD770(cartella, List2, stato, m, primoNumeroLibero(cartella));
    EXPECT_EQ(righe(1), dallaTabella);
}

TEST_F(Assemblaggio, UnSoloFileInOrdineDiCodiceAzienda)
{
    dichiarazioni({2000, 3000, 2000});
    std::swap(List2[0], List2[1]);   // selection order is not file order
    std::swap(stato.NumRecordDichiarazione[0], stato.NumRecordDichiarazione[1]);
    const EsitoFile e = assembla();
    EXPECT_EQ(fileNellaCartella(), QStringList{"MOD77003.001"});
    EXPECT_EQ(righe(1).size(), 7002);
    EXPECT_EQ(aziende(1), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(e.voci[2].codazi(), QStringLiteral("002"));   // the summary keeps the count order
}

TEST_F(Assemblaggio, IlLimiteContaAncheIRecordAEZ)
{
    struct Caso {
        std::vector<int> conteggi;
        QStringList file;
    };
    const Caso casi[] = {
        {{3890, 4000}, {"MOD77003.001"}},
        {{3891, 4000}, {"MOD77003.001", "MOD77003.002"}},
        // One declaration too big for any file stands alone; the number
        // reserved first and left empty is given back.
        {{7891}, {"MOD77003.002"}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.conteggi.size());
        for (const QString &f : fileNellaCartella())
            QFile::remove(QDir(cartella).filePath(f));
        a.db().execute(QStringLiteral("DELETE FROM kvrecord.SUPPMAGNETICO"));
        List2.clear();
        dichiarazioni(caso.conteggi);
        const EsitoFile e = assembla();
        EXPECT_EQ(fileNellaCartella(), caso.file);
        EXPECT_EQ(e.file.size(), caso.file.size());
    }
}

TEST_F(Assemblaggio, UnConteggioDiCinqueCifreVieneDopo)
{
    dichiarazioni({12345, 9999, 1});
    const EsitoFile e = assembla();
    ASSERT_EQ(e.voci.size(), 3u);
    EXPECT_EQ(e.voci[0].conteggio, 1);
    EXPECT_EQ(e.voci[1].conteggio, 9999);
    EXPECT_EQ(e.voci[2].conteggio, 12345);
    EXPECT_EQ(e.voci[2].rigaLista().left(6), QStringLiteral("12345-"));
    EXPECT_EQ(fileNellaCartella(), (QStringList{"MOD77003.001", "MOD77003.002", "MOD77003.003"}));
    EXPECT_EQ(righe(3).size(), 12347);
}

TEST_F(Assemblaggio, INumeriGiaPresentiSonoSaltati)
{
    for (const char *n : {"MOD77003.001", "MOD77003.003"}) {
        QFile f(QDir(cartella).filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("altro");
    }
    dichiarazioni({5000, 5000});
    const EsitoFile e = assembla();
    EXPECT_EQ(e.file, (QStringList{percorsoFileInvio(cartella, 2), percorsoFileInvio(cartella, 4)}));
    EXPECT_EQ(righe(2).size(), 5002);
    EXPECT_EQ(righe(4).size(), 5002);
    QFile vecchio(QDir(cartella).filePath(QStringLiteral("MOD77003.003")));
    ASSERT_TRUE(vecchio.open(QIODevice::ReadOnly));
    EXPECT_EQ(vecchio.readAll(), QByteArray("altro"));
}

TEST_F(Assemblaggio, NumerazioneEsauritaAMetaScriveSoloQuelliAssegnati)
{
    for (int i = 1; i <= 999; ++i) {
        if (i == 500)
            continue;
        QFile f(percorsoFileInvio(cartella, i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    dichiarazioni({5000, 5000});
    const EsitoFile e = assembla();
    EXPECT_TRUE(e.numerazioneEsaurita);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_TRUE(messaggi.shown()[0].text.contains(QStringLiteral("libere comprese tra 500 e 500")));
    EXPECT_EQ(e.file, QStringList{percorsoFileInvio(cartella, 500)});
    EXPECT_EQ(e.voci[0].numeroFile, 500);
    EXPECT_EQ(e.voci[1].numeroFile, 0);
    EXPECT_TRUE(e.voci[1].nomeFile().isEmpty());
}

TEST_F(Assemblaggio, LaPrenotazioneVuotaDiUnaGenerazioneUccisaSuQuestaPostazioneTornaLibera)
{
    // A process of this workstation that has ended.
    const pid_t finito = ::fork();
    if (finito == 0)
        ::_exit(0);
    ASSERT_GT(finito, 0);
    ::waitpid(finito, nullptr, 0);
    const QString io = identitaPostazione();
    const QString vivo = QString::number(::getppid());
    struct Caso {
        const char *nome;
        QString postazione, pid;     // of the hidden file; empty: none
        QByteArray contenuto;        // of MOD77003.001
        bool restituita;             // number 001 taken again by the run
    };
    const Caso casi[] = {
        {"processo finito", io, QString::number(finito), {}, true},
        {"processo in corso", io, vivo, {}, false},
        // No marker and its lock free: whichever workstation left it.
        {"altra postazione", QStringLiteral("altra-postazione"), QString::number(finito), {}, true},
        {"senza file nascosto", {}, {}, {}, false},
        {"file gia intero", io, QString::number(finito), "intero", false},
    };
    dichiarazioni({10});
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        for (const QString &f : fileNellaCartella())
            QFile::remove(QDir(cartella).filePath(f));
        QFile riservato(percorsoFileInvio(cartella, 1));
        ASSERT_TRUE(riservato.open(QIODevice::WriteOnly));
        riservato.write(caso.contenuto);
        riservato.close();
        const QString nascosto = QStringLiteral(".MOD77003.001.%1.%2.tmp").arg(caso.postazione, caso.pid);
        if (!caso.pid.isEmpty()) {
            QFile n(QDir(cartella).filePath(nascosto));
            ASSERT_TRUE(n.open(QIODevice::WriteOnly));
            n.write("parte di un file");
        }
        const EsitoFile e = assembla();
        const QStringList nella = fileNellaCartella();
        if (caso.restituita) {
            EXPECT_EQ(nella, QStringList{"MOD77003.001"});
            EXPECT_EQ(righe(1).size(), 12);
            continue;
        }
        // The reservation may be in use, or is a file: it stays as it was
        // and the run takes the next number.
        EXPECT_EQ(e.file, QStringList{percorsoFileInvio(cartella, 2)});
        EXPECT_EQ(QFileInfo(riservato).size(), caso.contenuto.size());
        EXPECT_TRUE(nella.contains(QStringLiteral("MOD77003.002")));
        const bool restaNascosto = !caso.pid.isEmpty() && caso.contenuto.isEmpty();
        EXPECT_EQ(nella.contains(nascosto), restaNascosto);
        EXPECT_EQ(nella.size(), 2 + (restaNascosto ? 1 : 0));
    }
}

TEST_F(Assemblaggio, UnRecordNonScrivibileNonLasciaFile)
{
    // A record that is not 1898 characters long, as text; as bytes that
    // cannot be a packed record (none, or more than a record).
    const QString casi[] = {QStringLiteral("CAST('corto' AS TEXT)"), QStringLiteral("zeroblob(0)"),
                            QStringLiteral("CAST(printf('%-1899s', 'G') AS BLOB)")};
    for (const QString &campo : casi) {
        SCOPED_TRACE(campo.toStdString());
        a.db().execute(QStringLiteral("DELETE FROM kvrecord.SUPPMAGNETICO"));
        List2.clear();
        dichiarazioni({10, 10});
        a.db().execute(QStringLiteral("UPDATE kvrecord.SUPPMAGNETICO SET CAMPO = %1 WHERE CODAZI = ?1 AND SERVIZIO = ?2").arg(campo),
                       {QStringLiteral("002"), padLeftZeros(QStringLiteral("5"), 20)});
        EXPECT_THROW(assembla(), ErroreCodifica);
        EXPECT_TRUE(fileNellaCartella().isEmpty());
    }
}

TEST_F(Assemblaggio, UnaGenerazioneUccisaNonLasciaMezzaSerie)
{
    // Four files; the run is killed at each step of ending them. Once the
    // next run has tidied, the folder holds no file of the killed run: the
    // next run's four files only, each declaration once.
    dichiarazioni({10, 10, 10, 10});
    const char *const punti[] = {"scritto 001", "scritto 003", "marcatore", "rinominato 001", "rinominato 003",
                                 "rinominato 004"};
    for (const char *punto : punti) {
        SCOPED_TRACE(punto);
        ASSERT_TRUE(assemblaTagliataA(punto)) << "the run never reached its step";
        // Where it was cut: hidden files, and among the renames final ones.
        const QStringList lasciati = fileNellaCartella();
        EXPECT_FALSE(lasciati.filter(QStringLiteral(".tmp")).isEmpty() && lasciati.filter(QStringLiteral(".set")).isEmpty())
            << lasciati.join(' ').toStdString();
        if (QByteArray(punto).startsWith("rinominato")) {
            EXPECT_EQ(lasciati.filter(QStringLiteral(".set")).size(), 1) << lasciati.join(' ').toStdString();
        }

        // The list of produced files tidies as the next run does: it shows
        // no file of the cut set.
        if (QByteArray(punto) == "rinominato 003") {
            EXPECT_TRUE(fileProdotti(cartella, 0).empty());
            EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
        }
        const EsitoFile e = assembla(12);
        ASSERT_EQ(e.file.size(), 4);
        EXPECT_EQ(fileNellaCartella(), (QStringList{"MOD77003.001", "MOD77003.002", "MOD77003.003", "MOD77003.004"}));
        QStringList tutte;
        for (int n = 1; n <= 4; ++n)
            tutte += aziende(n);
        tutte.sort();
        EXPECT_EQ(tutte, (QStringList{"001", "002", "003", "004"}));
    }
}

namespace {

// A run whose file meets a full disk: the error says so in Italian, names
// the submission file and the declaration, and the folder is left empty.
void verificaDiscoPieno(const std::function<EsitoFile()> &assembla, const QString &cartella, const QString &dichiarazione)
{
    try {
        assembla();
        ADD_FAILURE() << "the run went through a full disk";
    } catch (const ErroreFileInvio &e) {
        EXPECT_EQ(e.numero(), 61);
        const QStringList righe = e.descrizione().split(QLatin1Char('\r'));
        ASSERT_EQ(righe.size(), 3) << e.descrizione().toStdString();
        EXPECT_EQ(righe[0], QStringLiteral("Il disco e' pieno"));
        EXPECT_EQ(righe[1], QStringLiteral("File ") + percorsoFileInvio(cartella, 1));
        EXPECT_EQ(righe[2], QStringLiteral("Dichiarazione ") + dichiarazione);
    }
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString();
}

} // namespace

// The child of the full-disk test: a run in a folder on a small tmpfs.
TEST_F(Assemblaggio, FiglioSuDiscoPieno)
{
    const QString cartellaPiena = test::cartellaDelDiscoPiccolo();
    if (cartellaPiena.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    cartella = cartellaPiena;
    dichiarazioni({200});
    verificaDiscoPieno([&] { return assembla(); }, cartella, QStringLiteral("001 CFDICHIARANTE001"));
}

TEST_F(Assemblaggio, DiscoPienoDetto)
{
    // On a real full disk: a 64 KB tmpfs in a namespace of its own, where
    // the system allows it.
    const bool permesso = test::discoPiccoloConcesso();
    RecordProperty("disco", permesso ? "tmpfs" : "/dev/full");
    if (permesso) {
        const test::EsitoFiglio e = test::suDiscoPiccolo(QStringLiteral("Assemblaggio.FiglioSuDiscoPieno"), 120000);
        EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
    }
    // Everywhere: a hidden file that is the full device, every write to it
    // failing with ENOSPC.
    dichiarazioni({20});
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), percorsoTemporaneo(cartella, 1)));
    verificaDiscoPieno([&] { return assembla(); }, cartella, QStringLiteral("001 CFDICHIARANTE001"));
}

// The lines are buffered: the write that meets the full disk may hold the
// last lines of the declaration before the one being written. Both are
// named then. (The full device takes no byte at all: the first flush, made
// while the second declaration is written, holds the first one whole.)
TEST_F(Assemblaggio, DiscoPienoTraDueDichiarazioni)
{
    dichiarazioni({5, 20});
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), percorsoTemporaneo(cartella, 1)));
    verificaDiscoPieno([&] { return assembla(); }, cartella, QStringLiteral("da 001 CFDICHIARANTE001 a 002 CFDICHIARANTE002"));
}

// What writing the records of RECORD_PROVA both ways gave.
struct Scritture {
    int scritti = 0, rifiutati = 0;
    // Written records with text beyond ASCII, with small letters.
    int nonAscii = 0, minuscoli = 0;
};

// Every record of RECORD_PROVA (in row order) written from its stored bytes
// through a ScrittoreRecord and, as the text `comeTesto(i, riga)` gives
// for it (read before the bytes are), through scriviRecordFile: the same kind of record or the same
// refusal for each, the same bytes in the two files at the end.
Scritture scriviNeiDueModi(db::Database &db, const std::function<QString(int, const db::Cursor &)> &comeTesto)
{
    Scritture e;
    QTemporaryDir d;
    QFile veloce(d.filePath(QStringLiteral("veloce"))), lento(d.filePath(QStringLiteral("lento")));
    EXPECT_TRUE(veloce.open(QIODevice::WriteOnly));
    EXPECT_TRUE(lento.open(QIODevice::WriteOnly));
    ScrittoreRecord scrittore(veloce);
    auto righe = db.openCursor(QStringLiteral("SELECT CAMPO FROM RECORD_PROVA ORDER BY rowid"));
    for (int i = 0; righe->next(); ++i) {
        const QString campo = QStringLiteral("record %1").arg(i);
        const QString record = comeTesto(i, *righe);
        std::optional<ErroreCodifica> errore;
        QChar tipo;
        try {
            tipo = scriviRecordFile(lento, record, campo);
        } catch (const ErroreCodifica &x) {
            errore = x;
        }
        try {
            // Each row holds one record.
            RecordDellaRiga riga;
            riga.leggi(*righe, 0);
            RecordLetto letto;
            EXPECT_TRUE(riga.prossimo(letto));
            const QChar t = scrittore.scrivi(letto, [&] { return campo; });
            EXPECT_FALSE(riga.prossimo(letto));
            EXPECT_FALSE(errore) << campo << ": " << (errore ? errore->descrizione().toStdString() : std::string());
            EXPECT_EQ(t, tipo) << campo;
            ++e.scritti;
            e.nonAscii += record.toLatin1() != record.toUtf8();
            e.minuscoli += record != record.toUpper();
        } catch (const ErroreCodifica &x) {
            EXPECT_TRUE(errore) << campo << ": " << x.descrizione().toStdString();
            if (errore) {
                EXPECT_EQ(x.numero(), errore->numero());
                EXPECT_EQ(x.descrizione(), errore->descrizione());
            }
            EXPECT_EQ(x.campo(), campo);
            ++e.rifiutati;
        }
    }
    scrittore.svuota();
    veloce.close();
    lento.close();
    EXPECT_TRUE(veloce.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lento.open(QIODevice::ReadOnly));
    const QByteArray attesi = lento.readAll();
    EXPECT_EQ(attesi.size(), qint64(e.scritti) * (kLunghezzaRecord + 2));
    EXPECT_TRUE(veloce.readAll() == attesi);
    return e;
}

// The lines written from the stored bytes against the lines written from
// the record as text, on a seeded table of records: plain ASCII in any
// case, accented letters, characters the code page turns into capitals or
// keeps ("ß", "µ"), control characters, characters it lacks, wrong
// lengths, a null and a number. The same bytes, or the same refusal.
TEST(ScrittoreRecord, ScriveDaiByteQuelloCheScriveDalTesto)
{
    test::ArchivioDiProva a;
    a.db().execute(QStringLiteral("CREATE TEMP TABLE RECORD_PROVA (CAMPO)"));
    std::mt19937 rng(770);
    const QString rari = q("àèéìòùÀÿßµ€Ł\u0001\u0080\u009dЖ\t");
    {
        db::Transaction t(a.db());
        for (int i = 0; i < 400; ++i) {
            const int scarto[] = {0, 0, 0, 0, 0, 0, -1, 1, -kLunghezzaRecord};
            const int n = kLunghezzaRecord + scarto[rng() % std::size(scarto)];
            QString r;
            for (int k = 0; k < n; ++k)
                r += QChar(char16_t(32 + rng() % 95));
            // Half the records stay plain ASCII; the others get one or two
            // characters beyond it, anywhere.
            for (int k = int(rng() % 4) - 2; k >= 0 && n > 0; --k)
                r[int(rng() % unsigned(n))] = rari[int(rng() % unsigned(rari.size()))];
            a.db().execute(QStringLiteral("INSERT INTO RECORD_PROVA (CAMPO) VALUES (?1)"), {r});
        }
        a.db().execute(QStringLiteral("INSERT INTO RECORD_PROVA (CAMPO) VALUES (NULL), (1898)"));
        t.commit();
    }
    const Scritture e = scriviNeiDueModi(a.db(), [](int, const db::Cursor &riga) { return riga.field(0).toText(); });
    EXPECT_GT(e.scritti, 150);
    EXPECT_GT(e.nonAscii, 50);
    EXPECT_GT(e.rifiutati, 50);
}

// The same for records packed in the work table as bytes (how many bytes
// are kept, then the characters before their filling blanks, then the
// closing one), on a seeded table: small letters anywhere, the closing
// character among them, packs of one byte and of a whole record,
// Windows-1252 bytes beyond ASCII (an undefined one among them), an empty
// pack and one longer than a record, which are no packed record and so the
// bytes as they are. The same line as the record put back together and
// written as text, or the same refusal.
TEST(ScrittoreRecord, ScriveDaiByteTenutiQuelloCheScriveDalRecordIntero)
{
    test::ArchivioDiProva a;
    a.db().execute(QStringLiteral("CREATE TEMP TABLE RECORD_PROVA (CAMPO)"));
    std::mt19937 rng(1898);
    const QByteArray rari = *codificaWin1252(q("àÈß€")) + '\x81';
    std::vector<QByteArray> tenuti;
    {
        auto inserisci = a.db().prepareStatement(QStringLiteral("INSERT INTO RECORD_PROVA (CAMPO) VALUES (?1)"));
        db::Transaction t(a.db());
        for (int i = 0; i < 400; ++i) {
            const int lunghezze[] = {1, 2, kLunghezzaRecord, kLunghezzaRecord - 1, 0, kLunghezzaRecord + 1};
            const unsigned scelta = rng() % 12;
            const int n = scelta < std::size(lunghezze) ? lunghezze[scelta] : 1 + int(rng() % kLunghezzaRecord);
            QByteArray b;
            for (int k = 0; k < n; ++k)
                b += char(32 + rng() % 95);
            // A pack in four closes with a small letter; one in five holds
            // a byte beyond ASCII.
            if (n > 0 && rng() % 4 == 0)
                b[n - 1] = char('a' + rng() % 26);
            if (n > 2 && rng() % 5 == 0)
                b[int(rng() % unsigned(n - 2))] = rari[int(rng() % unsigned(rari.size()))];
            tenuti.push_back(b);
            inserisci->executeUtf8({QByteArrayView(rigaDiUnRecord(b))}, 0b1);
        }
        t.commit();
    }
    // Its bytes, never read as text: the writer must meet them as stored.
    const Scritture e = scriviNeiDueModi(a.db(), [&](int i, const db::Cursor &) {
        // The record as it was received; a row that packs none, as stored.
        const QByteArray &b = tenuti[size_t(i)];
        if (b.isEmpty() || b.size() > kLunghezzaRecord)
            return decodificaWin1252(rigaDiUnRecord(b));
        return decodificaWin1252(recordIntero(b));
    });
    EXPECT_GT(e.scritti, 250);
    EXPECT_GT(e.minuscoli, 200);
    EXPECT_GT(e.rifiutati, 30);
}

} // namespace

namespace {

// The hook of the tidying stops it (as a kill would) at its step number
// `ferma`, counting from 0; -1 lets it run through.
struct TagliaRiordino {
    int ferma = -1;
    QStringList passi;
    struct Taglio {};
    TagliaRiordino()
    {
        AssemblaggioFile::passoRiordino = [this](const QString &p) {
            passi << p;
            if (passi.size() - 1 == ferma)
                throw Taglio{};
        };
    }
    ~TagliaRiordino() { AssemblaggioFile::passoRiordino = nullptr; }
    // True when the tidying was cut.
    bool riordina(const QString &cartella)
    {
        try {
            rimuoviTemporaneiOrfani(cartella);
        } catch (const Taglio &) {
            return true;
        }
        return false;
    }
};

} // namespace

class SerieTagliata : public Assemblaggio {
protected:
    // Three files of three declarations as a run of another workstation,
    // gone after 2 of its 3 renames, leaves them: 001 and 002 under their
    // names, 003 still hidden over its empty reservation, the marker naming
    // all three.
    void tagliaDopoDueRinomine()
    {
        for (const QString &f : fileNellaCartella())
            QFile::remove(QDir(cartella).filePath(f));
        const EsitoFile e = assembla(12);
        ASSERT_EQ(e.file.size(), 3);
        QFile m(QDir(cartella).filePath(QStringLiteral(".MOD77003.altra-postazione.4242.set")));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write("MOD77003.001\nMOD77003.002\nMOD77003.003\n");
        m.close();
        ASSERT_TRUE(QFile::rename(percorsoFileInvio(cartella, 3), QDir(cartella).filePath(kNascosto3)));
        QFile r(percorsoFileInvio(cartella, 3));
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    }
    // The next run: three files, each declaration once in the folder.
    void ogniDichiarazioneUnaVolta()
    {
        const EsitoFile e = assembla(12);
        ASSERT_EQ(e.file.size(), 3);
        EXPECT_EQ(fileNellaCartella(), (QStringList{"MOD77003.001", "MOD77003.002", "MOD77003.003"}));
        QStringList tutte;
        for (int n = 1; n <= 3; ++n)
            tutte += aziende(n);
        tutte.sort();
        EXPECT_EQ(tutte, (QStringList{"001", "002", "003"}));
    }
    void SetUp() override
    {
        Assemblaggio::SetUp();
        dichiarazioni({10, 10, 10});
    }
    const QString kNascosto3 = QStringLiteral(".MOD77003.003.altra-postazione.4242.tmp");
};

// Another workstation's cut set is tidied by this one; the tidying cut at
// each of its steps is finished by the next, and the produced-file list
// shows no file of the set.
TEST_F(SerieTagliata, RiordinataDaUnAltraPostazioneAncheSeInterrotta)
{
    const QStringList tuttiIPassi{"ripreso 001", "ripreso 002", "svuotato", "nascosto 001", "nascosto 002",
                                  "riservazione 003", "nascosto 003", "marcatore"};
    for (int ferma = 0;; ++ferma) {
        SCOPED_TRACE(ferma);
        tagliaDopoDueRinomine();
        TagliaRiordino t;
        t.ferma = ferma;
        const bool tagliato = t.riordina(cartella);
        if (!tagliato) {
            EXPECT_EQ(t.passi, tuttiIPassi);
            EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
            break;
        }
        ASSERT_LT(ferma, 20);
        EXPECT_EQ(t.passi.last(), tuttiIPassi[ferma]);
        // Cut before its end: the marker stays for the next tidying, here
        // the list's.
        EXPECT_EQ(fileNellaCartella().contains(QStringLiteral(".MOD77003.altra-postazione.4242.set")), t.passi.last() != "marcatore");
        t.ferma = -1;
        EXPECT_TRUE(fileProdotti(cartella, 0).empty());
        EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
        ogniDichiarazioneUnaVolta();
    }
}

// While its run holds the marker's lock the set is that run's: left alone,
// and its numbers are not taken.
TEST_F(SerieTagliata, UnaSerieConIlSuoProcessoVivoNonSiTocca)
{
    tagliaDopoDueRinomine();
    const QStringList prima = fileNellaCartella();
    const int fd = ::open(QFile::encodeName(QDir(cartella).filePath(QStringLiteral(".MOD77003.altra-postazione.4242.set"))).constData(),
                          O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    rimuoviTemporaneiOrfani(cartella);
    EXPECT_EQ(fileNellaCartella(), prima);
    const EsitoFile e = assembla(12);
    EXPECT_EQ(e.file, (QStringList{percorsoFileInvio(cartella, 4), percorsoFileInvio(cartella, 5), percorsoFileInvio(cartella, 6)}));
    ::close(fd);   // the run ends without its marker: the next run tidies
    for (int n = 4; n <= 6; ++n)
        QFile::remove(percorsoFileInvio(cartella, n));
    rimuoviTemporaneiOrfani(cartella);
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
}

// A real process tidying the set, killed at a step: the next tidying, of
// this process, finishes it.
TEST_F(SerieTagliata, UnRiordinoUccisoLoFinisceIlProssimo)
{
    QTemporaryDir segnali;
    const QString segnale = segnali.filePath(QStringLiteral("fermo"));
    for (const char *punto : {"ripreso 002", "svuotato", "riservazione 003"}) {
        SCOPED_TRACE(punto);
        tagliaDopoDueRinomine();
        QFile::remove(segnale);
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            AssemblaggioFile::passoRiordino = [&](const QString &p) {
                if (p == QLatin1String(punto))
                    test::segnalaEAttendi(segnale);
            };
            rimuoviTemporaneiOrfani(cartella);
            ::_exit(3);
        }
        ASSERT_GT(figlio, 0);
        const bool fermo = test::interrompiFiglioAlSegnale(figlio, segnale);
        ASSERT_TRUE(fermo) << "the tidying never reached its step";
        EXPECT_TRUE(fileNellaCartella().contains(QStringLiteral(".MOD77003.altra-postazione.4242.set")));
        ogniDichiarazioneUnaVolta();
    }
}

namespace {

// Waits, in a forked child, until `file` exists (two minutes at most).
void attendiFile(const QString &file)
{
    for (int i = 0; i < 6000 && !QFile::exists(file); ++i)
        QThread::msleep(20);
}

// Packed records of capitals that hold one byte at the edge of what goes
// to the line as it is ("`" and "{" beside the small letters "a" and "z",
// "@" and "[" beside the capitals, DEL, NUL, bytes beyond ASCII), anywhere
// among those kept or as the closing one: the same line as the record
// written as text, or the same refusal.
TEST(ScrittoreRecord, ByteAlConfineDelleMaiuscole)
{
    test::ArchivioDiProva a;
    a.db().execute(QStringLiteral("CREATE TEMP TABLE RECORD_PROVA (CAMPO)"));
    QByteArray confini("`az{\x7f\x80\x9a\xe0\xff@AZ[", 13);
    confini += '\0';
    std::vector<QByteArray> tenuti;
    {
        auto inserisci = a.db().prepareStatement(QStringLiteral("INSERT INTO RECORD_PROVA (CAMPO) VALUES (?1)"));
        db::Transaction t(a.db());
        for (const int n : {1, 2, 17, 100, kLunghezzaRecord})
            for (const char c : confini)
                for (const int dove : {0, n / 2, n - 1}) {
                    QByteArray b(n, 'Q');
                    b[dove] = c;
                    tenuti.push_back(b);
                    inserisci->executeUtf8({QByteArrayView(rigaDiUnRecord(b))}, 0b1);
                }
        t.commit();
    }
    const Scritture e = scriviNeiDueModi(a.db(), [&](int i, const db::Cursor &) {
        return decodificaWin1252(recordIntero(tenuti[size_t(i)]));
    });
    EXPECT_GT(e.scritti, 100);
    EXPECT_GT(e.minuscoli, 20);
}

} // namespace

// A run's marker is tidied by another workstation in the moment between its
// making and its lock; then the run is cut after the first of its three
// renames. The marker was never the tidying's to take: the run keeps its
// set under a marker, and the next run takes the cut set back whole. Each
// declaration is once in the folder and no hidden file is left.
TEST_F(SerieTagliata, UnRiordinoTraLaCreazioneDelMarcatoreEIlSuoBloccoNonLoPrende)
{
    for (const QString &f : fileNellaCartella())
        QFile::remove(QDir(cartella).filePath(f));
    QTemporaryDir segnali;
    const QString creato = segnali.filePath(QStringLiteral("creato"));
    const QString via = segnali.filePath(QStringLiteral("via"));
    const QString tagliato = segnali.filePath(QStringLiteral("tagliato"));
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        bool primo = true;
        AssemblaggioFile::passo = [&](const QString &p) {
            if (p == QLatin1String("marcatore creato") && primo) {
                primo = false;
                QFile f(creato);
                if (f.open(QIODevice::WriteOnly))
                    f.write("1");
                f.close();
                attendiFile(via);
            }
            if (p == QLatin1String("rinominato 001"))
                test::segnalaEAttendi(tagliato);
        };
        try {
            assembla(12);
        } catch (...) {
        }
        ::_exit(3);
    }
    ASSERT_GT(figlio, 0);
    bool inAttesa = false;
    for (int i = 0; i < 6000 && !(inAttesa = QFile::exists(creato)); ++i)
        QThread::msleep(20);
    if (!inAttesa) {
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        FAIL() << "the run never made its marker";
    }
    // The gap held: no marker stands under its name, and a tidying (the
    // produced-file list of another workstation) runs now.
    EXPECT_TRUE(fileNellaCartella().filter(QStringLiteral(".set")).isEmpty()) << fileNellaCartella().join(' ').toStdString();
    EXPECT_TRUE(fileProdotti(cartella, 0).empty());
    QFile(via).open(QIODevice::WriteOnly);
    ASSERT_TRUE(test::interrompiFiglioAlSegnale(figlio, tagliato)) << "the run never reached its first rename";
    // Cut: the set stands under its marker.
    const QStringList lasciati = fileNellaCartella();
    EXPECT_EQ(lasciati.filter(QStringLiteral(".set")).size(), 1) << lasciati.join(' ').toStdString();
    EXPECT_TRUE(lasciati.contains(QStringLiteral("MOD77003.001"))) << lasciati.join(' ').toStdString();

    // The next tidying, by the list of any workstation: nothing of the set.
    EXPECT_TRUE(fileProdotti(cartella, 0).empty());
    EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
    ogniDichiarazioneUnaVolta();
}

// A run cut between a number's hidden file and its reservation, at the
// first and at the second number: the next run leaves no empty
// reservation, no hidden file, each declaration once.
TEST_F(SerieTagliata, UnaGenerazioneTagliataPrimaDellaRiservazioneNonLasciaFileVuoti)
{
    for (const char *punto : {"nascosto 001", "nascosto 002"}) {
        SCOPED_TRACE(punto);
        ASSERT_TRUE(assemblaTagliataA(punto)) << "the run never reached its step";
        EXPECT_TRUE(fileProdotti(cartella, 0).empty());
        EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
        ogniDichiarazioneUnaVolta();
    }
}

// A hidden file of another workstation whose reservation another live run
// holds: the dead run never got the number (its reservation failed), and
// the live run's reservation is left to it.
TEST_F(SerieTagliata, LaRiservazioneDiUnaGenerazioneVivaNonSiToglie)
{
    for (const QString &f : fileNellaCartella())
        QFile::remove(QDir(cartella).filePath(f));
    auto crea = [&](const QString &nome) {
        QFile f(QDir(cartella).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The live run: its marker locked, its hidden file and reservation 001.
    crea(QStringLiteral(".MOD77003.viva.77.set"));
    crea(QStringLiteral(".MOD77003.001.viva.77.tmp"));
    crea(QStringLiteral("MOD77003.001"));
    const int fd = ::open(QFile::encodeName(QDir(cartella).filePath(QStringLiteral(".MOD77003.viva.77.set"))).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The dead run: cut after its hidden file for 001, with and without its marker.
    for (bool conMarcatore : {true, false}) {
        SCOPED_TRACE(conMarcatore);
        if (conMarcatore)
            crea(QStringLiteral(".MOD77003.morta.88.set"));
        crea(QStringLiteral(".MOD77003.001.morta.88.tmp"));
        rimuoviTemporaneiOrfani(cartella);
        EXPECT_EQ(fileNellaCartella(), (QStringList{".MOD77003.001.viva.77.tmp", ".MOD77003.viva.77.set", "MOD77003.001"}));
    }
    ::close(fd);
}
