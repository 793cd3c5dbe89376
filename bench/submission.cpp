// Benchmark of the submission run: bench_submission [declarations] [folder]
//
// Builds an archive of `declarations` (default 200) declarations, each with
// 50 employee-income and 20 self-employment certifications, 24 ST rows and
// the 31 rows of section SX, then runs the generation (export, truncated
// amounts) with the program's record writers B, E, F, G and H: first nine
// times each in a process of its own that opens the archive and generates
// once (the run a user gets), then nine times in this warm process. Each
// run stands between two baselines: one plain read of the same rows
// (forward cursor) plus writing the same bytes, in a process of its own
// with a fresh handle for the first kind. Prints each run's ratio to the
// mean of its two baselines, their median (the ratio; target below 2, the
// fresh processes'), the same of processor time, the warm rounds' records
// per second and ratios, the fastest warm run against the fastest
// baseline, the read through a buffered record set beside it, and the peak
// memory of the process (getrusage). The files of the last run stay in
// `folder` when one is given.
#include "invio.h"
#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"

#include "platform/messages.h"
#include "shared/archivio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace kv;
using namespace kv::invio;

namespace {

const QString CF(int k) { return QStringLiteral("CFDICH%1XXXXXXX").arg(k, 3, 10, QLatin1Char('0')).left(16); }

const auto kTabelle = {"FRONTESPIZIO", "QUADROST",    "QUADROSX",   "QUADROLDIP1", "QUADROLDIP2",
                       "QUADROLDIP3",  "QUADROLDIP4", "PERCETTORI", "QUADROLAUT",  "PERCPARCELLE"};

// The selection of the run: every declaration of the archive, one line each.
QStringList dichiarazioniScelte(int dichiarazioni)
{
    QStringList List2;
    for (int k = 1; k <= dichiarazioni; ++k)
        List2 << QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')).right(3) + QLatin1Char(' ') + CF(k) +
                     QStringLiteral(" AZIENDA DI PROVA");
    return List2;
}

void svuotaCartella(const QString &cartella)
{
    for (const QString &f : QDir(cartella).entryList({kPrefissoFile + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(QDir(cartella).filePath(f));
}

// One round in a process of its own, as a user's run is: the archive opened
// on a fresh handle, then the generation once ("run") or the baseline once
// ("base": the same rows read through a forward cursor and `righe` lines of
// the same bytes written). Prints "seconds processor-seconds lines".
// The raw floor of a generation, in a process of its own: the archive
// opened read-only with the SQLite C interface, every row of the same
// tables stepped once with each field taken as the engine holds it, then
// `byte` bytes written once to one file in records of 1900 bytes and synced
// before it is closed, as the run syncs its files. Returns the bytes read.
std::int64_t pavimento(const QString &archivio, const QString &file, std::int64_t byte)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(archivio.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::exit(1);
    std::int64_t letti = 0;
    for (const char *tabella : kTabelle) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + tabella;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            std::exit(1);
        const int colonne = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < colonne; ++i)
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: letti += sqlite3_column_int64(st, i) != 0; break;
                case SQLITE_FLOAT: letti += sqlite3_column_double(st, i) != 0; break;
                case SQLITE_NULL: break;
                default: letti += sqlite3_column_text(st, i) ? sqlite3_column_bytes(st, i) : 0; break;
                }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    const int fd = ::open(file.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::exit(1);
    const QByteArray record = QByteArray(1898, 'X') + "\r\n";
    for (std::int64_t scritti = 0; scritti < byte;) {
        const auto n = std::min<std::int64_t>(record.size(), byte - scritti);
        if (::write(fd, record.constData(), size_t(n)) != n)
            std::exit(1);
        scritti += n;
    }
    if (::fsync(fd) != 0)
        std::exit(1);
    ::close(fd);
    return letti;
}

// The bytes of the files a run left in `cartella`.
std::int64_t byteDeiFile(const QString &cartella)
{
    std::int64_t n = 0;
    for (const QFileInfo &f : QDir(cartella).entryInfoList({kPrefissoFile + QStringLiteral(".*")}, QDir::Files))
        n += f.size();
    return n;
}

int giroIsolato(const QString &tipo, const QString &archivio, const QString &cartella, int dichiarazioni,
                std::int64_t righe)
{
    QElapsedTimer orologio;
    const double cpu = bench::secondiProcessore();
    orologio.start();
    if (tipo == QLatin1String("floor")) {
        // `righe` carries the bytes the run wrote.
        pavimento(archivio, QDir(cartella).filePath(QStringLiteral("floor.txt")), righe);
        const double secondi = orologio.nsecsElapsed() / 1e9;
        std::printf("%.6f %.6f %lld\n", secondi, bench::secondiProcessore() - cpu, (long long)righe);
        return 0;
    }
    Archivio a;
    a.DBArchivio = db::Database::open(archivio);
    std::int64_t scritte = 0;
    if (tipo == QLatin1String("run")) {
        bench::Silenzio messaggi;
        std::unique_ptr<ScrittoriRecord> scrittori = creaScrittoriRecord();
        GenerazioneInvio run(a, messaggi, QStringLiteral("bench"), *scrittori);
        const EsitoGenerazione esito = run.cmdgenera_Click(
            bench::opzioniEsportazione(dichiarazioniScelte(dichiarazioni), {true, true, true, true, true}, cartella));
        if (!esito.completata) {
            std::fprintf(stderr, "the run failed or passed certifications over\n");
            return 1;
        }
        for (std::int64_t n : run.stato().NumRecordDichiarazione)
            scritte += n;
        scritte += 2 * esito.file.file.size();
    } else {
        bench::Generazione g;
        g.record = righe;
        std::int64_t letti = 0;
        bench::baseline(a.db(), kTabelle, true, g, QDir(cartella).filePath(QStringLiteral("base.txt")), letti);
        scritte = righe;
    }
    CHIUDIARCHIVIO(a);
    const double secondi = orologio.nsecsElapsed() / 1e9;
    std::printf("%.6f %.6f %lld\n", secondi, bench::secondiProcessore() - cpu, (long long)scritte);
    return 0;
}

struct Misura {
    double secondi = 0, processore = 0;
    std::int64_t righe = 0;
};

// Starts this program on one round of `tipo` and reads its figures.
Misura giroInProcesso(const QString &tipo, const QString &archivio, const QString &cartella, int dichiarazioni,
                      std::int64_t righe)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--giro"), tipo, archivio, cartella, QString::number(dichiarazioni), QString::number(righe)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "a round in a process of its own failed\n");
        std::exit(1);
    }
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    Misura m;
    if (v.size() == 3) {
        m.secondi = v[0].toDouble();
        m.processore = v[1].toDouble();
        m.righe = v[2].toLongLong();
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    if (argc == 7 && QByteArray(argv[1]) == "--giro")
        return giroIsolato(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                           atoi(argv[5]), atoll(argv[6]));
    const int dichiarazioni = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir lavoro;
    const QString cartella = argc > 2 ? QString::fromLocal8Bit(argv[2]) : lavoro.filePath(QStringLiteral("uscita"));
    QDir().mkpath(cartella);
    const QString archivio = lavoro.filePath(QStringLiteral("SKVPORTA.MDB"));
    bench::copiaModello(archivio);
    Archivio a;
    a.DBArchivio = db::Database::open(archivio);

    QStringList List2;
    {
        db::Database &db = a.db();
        db::Transaction t(db);
        for (int p = 0; p < 20; ++p)
            db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2, APARC_4, APARC_7, APARC_8) "
                                      "VALUES (?1, ?2, 'MARIO', '19700101', 'BOLOGNA', 'BO')"),
                       {QStringLiteral("PROFESSIONISTA%1").arg(p, 2, 10, QLatin1Char('0')),
                        QStringLiteral("ROSSI %1").arg(p)});
        for (int k = 1; k <= dichiarazioni; ++k) {
            const QString codazi = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')).right(3);
            const QString cfd = CF(k);
            db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3, FR_10, FR_11, FR_55) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                       {codazi, cfd, QStringLiteral("AZIENDA DI PROVA %1 SPA").arg(k), QStringLiteral("VIA ROMA %1").arg(k),
                        QStringLiteral("BOLOGNA"), QStringLiteral("0")});
            List2 << codazi + QLatin1Char(' ') + cfd + QStringLiteral(" AZIENDA DI PROVA");
            for (int r = 0; r < 24; ++r)
                db.execute(QStringLiteral("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_1, ST_2, ST_3, ST_4, ST_7, ST_8, ST_10) "
                                          "VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
                           {codazi, cfd, k * 100 + r, QStringLiteral("%1").arg(r % 12 + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("2003"),
                            1234.56 + r, 100.0 * r, 12.5, QStringLiteral("1001"), QStringLiteral("A"), QStringLiteral("2003")});
            // Section SX: its 31 rows, two amounts each, and a mark.
            for (int r = 1; r <= 31; ++r)
                db.execute(QStringLiteral("INSERT INTO QUADROSX (CODAZI, CFD, SEQ, SX_1, SX_2, SX_7, SX_9) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                           {codazi, cfd, QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')),
                            r == 1 ? db::Value(QStringLiteral("500")) : db::Value(),
                            QStringLiteral("%1,50").arg(100 + r), QStringLiteral("%1").arg(r),
                            r == 1 ? db::Value(QStringLiteral("1")) : db::Value()});
            for (int p = 0; p < 50; ++p) {
                const QString cfp = QStringLiteral("PERCETTORE%1").arg(p, 6, 10, QLatin1Char('0'));
                db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_3, PERC_4, PERC_5, PERC_11) "
                                          "VALUES (?1, ?2, 'VERDI', 'GIUSEPPE', 'M', '19750303', 'ROMA', 'D')"),
                           {codazi, cfp});
                db.execute(QStringLiteral("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ, LDIP1_1, LDIP1_2, LDIP1_3, LDIP1_4, "
                                          "LDIP1_5, LDIP1_6, LDIP1_7, LDIP1_8, LDIP1_9, LDIP1_10, LDIP1_11, LDIP1_12) "
                                          "VALUES (?1, ?2, ?2, ?3, ?4, 25000.5, 1200, 300.25, 45, 5000, 10, 20, 30, 40, 50, 60, 70)"),
                           {codazi, cfd, cfp, k * 1000 + p});
                for (const char *tabella : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
                    db.execute(QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?1, ?2, ?2, ?3, ?4)")
                                   .arg(QLatin1String(tabella)),
                               {codazi, cfd, cfp, k * 1000 + p});
            }
            for (int p = 0; p < 20; ++p)
                db.execute(QStringLiteral("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_1, LAUT_2, LAUT_3, LAUT_4, "
                                          "LAUT_7, LAUT_8) VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, 1500.5, 1500.5, 300.1)"),
                           {codazi, cfd, QStringLiteral("PROFESSIONISTA%1").arg(p, 2, 10, QLatin1Char('0')), k * 1000 + p,
                            QStringLiteral("A"), QStringLiteral("2003"), QStringLiteral("1")});
        }
        t.commit();
    }

    // Nine rounds each in a process of its own, as every user's run is
    // (the program is started for each generation): the archive opened on
    // a fresh handle and generated once, each round between two baselines
    // that also open their own handle in their own process. The first run
    // only gives the baseline its count of lines; the parent's handle is
    // closed meanwhile.
    CHIUDIARCHIVIO(a);
    constexpr int giriIsolati = 9;
    std::vector<double> rapportiIsolati, rapportiIsolatiProcessore, runIsolati, baseIsolate, runIsolatiProcessore,
        baseIsolateProcessore, rapportiPavimento, rapportiPavimentoProcessore, pavimenti, pavimentiProcessore;
    svuotaCartella(cartella);
    const std::int64_t righe = giroInProcesso(QStringLiteral("run"), archivio, cartella, dichiarazioni, 0).righe;
    const std::int64_t byte = byteDeiFile(cartella);
    Misura primaBase = giroInProcesso(QStringLiteral("base"), archivio, cartella, dichiarazioni, righe);
    Misura primoPavimento = giroInProcesso(QStringLiteral("floor"), archivio, cartella, dichiarazioni, byte);
    for (int giro = 0; giro < giriIsolati; ++giro) {
        svuotaCartella(cartella);
        const Misura r = giroInProcesso(QStringLiteral("run"), archivio, cartella, dichiarazioni, 0);
        const Misura dopo = giroInProcesso(QStringLiteral("base"), archivio, cartella, dichiarazioni, righe);
        const Misura pavimento = giroInProcesso(QStringLiteral("floor"), archivio, cartella, dichiarazioni, byte);
        const double secondi = (primaBase.secondi + dopo.secondi) / 2;
        const double processore = (primaBase.processore + dopo.processore) / 2;
        const double secondiP = (primoPavimento.secondi + pavimento.secondi) / 2;
        const double processoreP = (primoPavimento.processore + pavimento.processore) / 2;
        rapportiIsolati.push_back(r.secondi / secondi);
        rapportiIsolatiProcessore.push_back(r.processore / processore);
        rapportiPavimento.push_back(r.secondi / secondiP);
        rapportiPavimentoProcessore.push_back(r.processore / processoreP);
        runIsolati.push_back(r.secondi);
        baseIsolate.push_back(dopo.secondi);
        pavimenti.push_back(pavimento.secondi);
        runIsolatiProcessore.push_back(r.processore);
        baseIsolateProcessore.push_back(dopo.processore);
        pavimentiProcessore.push_back(pavimento.processore);
        std::printf("fresh round %d: run %.3f s (processor %.3f s); archive-layer baseline %.3f s, ratio %.2f, "
                    "processor ratio %.2f; raw floor %.3f s, ratio %.2f, processor ratio %.2f\n",
                    giro + 1, r.secondi, r.processore, dopo.secondi, r.secondi / secondi, r.processore / processore,
                    pavimento.secondi, r.secondi / secondiP, r.processore / processoreP);
        std::fflush(stdout);
        primaBase = dopo;
        primoPavimento = pavimento;
    }
    QFile::remove(QDir(cartella).filePath(QStringLiteral("floor.txt")));
    QFile::remove(QDir(cartella).filePath(QStringLiteral("base.txt")));
    a.DBArchivio = db::Database::open(archivio);

    bench::Silenzio messaggi;
    std::unique_ptr<ScrittoriRecord> scrittori = creaScrittoriRecord();
    GenerazioneInvio run(a, messaggi, QStringLiteral("bench"), *scrittori);
    db::Database &db = a.db();
    const OpzioniGenerazione opzioni = bench::opzioniEsportazione(List2, {true, true, true, true, true}, cartella);

    // Nine runs, each between two baselines (one before, shared with the run
    // before it, and one after): a run is set against the mean of the two,
    // so a load that rises or falls across the pair counts on both sides,
    // and the median of the runs' ratios leaves out those a burst of load
    // fell on. The fastest run against the fastest baseline is printed
    // beside it.
    const auto tabelle = kTabelle;
    const QString base = lavoro.filePath(QStringLiteral("base.txt"));
    constexpr int giri = 9;
    bench::Generazione g;
    long picco = 0;
    std::int64_t letti = 0;
    std::vector<double> rapporti, rapportiProcessore, secondiRun, secondiBaseline, processoreRun, processoreBaseline;
    // The baseline writes as many lines as the run: the first one, before
    // any run, takes them from a run not timed.
    g = bench::generaMisurando(run, opzioni);
    double processorePrima = 0;
    double secondiPrima = bench::baseline(db, tabelle, true, g, base, letti, &processorePrima);
    for (int giro = 0; giro < giri; ++giro) {
        // The files of the round before go: each round writes the same names.
        svuotaCartella(cartella);
        g = bench::generaMisurando(run, opzioni);
        if (!g.esito.completata) {
            std::fprintf(stderr, "the run failed or passed certifications over\n");
            return 1;
        }
        // Taken before any baseline of the buffered kind, which holds whole tables.
        picco = std::max(picco, bench::piccoMemoriaKb());
        // The baseline reads the rows through a forward cursor (the fastest
        // read the archive layer has, which the run itself uses).
        letti = 0;
        double processoreDopo = 0;
        const double secondiDopo = bench::baseline(db, tabelle, true, g, base, letti, &processoreDopo);
        const double secondi = (secondiPrima + secondiDopo) / 2;
        const double processore = (processorePrima + processoreDopo) / 2;
        rapporti.push_back(g.secondi / secondi);
        rapportiProcessore.push_back(g.processore / processore);
        secondiRun.push_back(g.secondi);
        secondiBaseline.push_back(secondiDopo);
        processoreRun.push_back(g.processore);
        processoreBaseline.push_back(processoreDopo);
        std::printf("warm round %d: baseline %.3f s, run %.3f s, baseline %.3f s, ratio %.2f\n", giro + 1, secondiPrima,
                    g.secondi, secondiDopo, g.secondi / secondi);
        secondiPrima = secondiDopo;
        processorePrima = processoreDopo;
    }
    const double secondiRunMinimo = *std::min_element(secondiRun.begin(), secondiRun.end());
    const double secondiBaselineMinimo = *std::min_element(secondiBaseline.begin(), secondiBaseline.end());
    const double rapporto = bench::mediana(rapporti);
    // The read through a buffered record set, printed beside it.
    std::int64_t lettiRecordSet = 0;
    const double secondiRecordSet = bench::baseline(db, tabelle, false, g, base, lettiRecordSet);

    std::printf("declarations %d, records %lld, files %lld\n", dichiarazioni, (long long)g.record,
                (long long)g.esito.file.file.size());
    std::printf("first run in a fresh process: run %.3f s (processor %.3f s; medians of %d rounds)\n",
                bench::mediana(runIsolati), bench::mediana(runIsolatiProcessore), giriIsolati);
    std::printf("raw floor (the same rows stepped once with the SQLite C interface, %lld bytes written once and "
                "synced): %.3f s (processor %.3f s)\n",
                (long long)byte, bench::mediana(pavimenti), bench::mediana(pavimentiProcessore));
    std::printf("generation against the raw floor: ratio %.2f, processor-time ratio %.2f, target below 2.0%s\n",
                bench::mediana(rapportiPavimento), bench::mediana(rapportiPavimentoProcessore),
                bench::mediana(rapportiPavimentoProcessore) < 2 ? "" : " (ABOVE TARGET)");
    std::printf("archive-layer baseline (every column read into text through a forward cursor): %.3f s (processor "
                "%.3f s); ratio %.2f, processor-time ratio %.2f\n",
                bench::mediana(baseIsolate), bench::mediana(baseIsolateProcessore), bench::mediana(rapportiIsolati),
                bench::mediana(rapportiIsolatiProcessore));
    std::printf("warm rounds in one process: run %.3f s, %.0f records/s (fastest of %d rounds)\n", secondiRunMinimo,
                g.record / secondiRunMinimo, giri);
    std::printf("warm baseline %.3f s (cursor read, %lld characters; fastest)\n", secondiBaselineMinimo, (long long)letti);
    std::printf("warm ratio %.2f (median of the rounds' ratios; fastest against fastest %.2f)\n", rapporto,
                secondiRunMinimo / secondiBaselineMinimo);
    std::printf("warm processor time: run %.3f s, baseline %.3f s, ratio %.2f (medians)\n", bench::mediana(processoreRun),
                bench::mediana(processoreBaseline), bench::mediana(rapportiProcessore));
    std::printf("buffered record-set read instead: baseline %.3f s, ratio %.2f\n", secondiRecordSet,
                secondiRunMinimo / secondiRecordSet);
    std::printf("peak memory %ld kB (the archive filled and the run done)\n", picco);
    CHIUDIARCHIVIO(a);
    return 0;
}
