// Benchmark of the submission run: bench_submission [declarations] [folder]
//
// Builds an archive of 200, then of 3,200 declarations (a small and a large
// run; only `declarations` when given), each with 50 employee-income and 20
// self-employment certifications, 24 ST rows and the 31 rows of section SX,
// and runs the generation (export, truncated amounts, every section) with
// the program's record writers: each round in a process of its own that
// opens the archive and generates once (the run a user gets: the menu starts
// the program for each generation), between two raw floors, each in a
// process of its own too: the archive opened read-only with the SQLite C
// interface (the engine linked as the programs link it), every row of the
// same tables stepped once, then the bytes the run wrote written once to
// one file, synced and read back once (the run reads every file back and
// compares it with the archive before it names it). Every process runs on
// the one processor the benchmark started on (bench::suUnProcessore). The
// median of the rounds' ratios to the mean of the floors around them, of
// processor time and of wall time, is read against the targets (below 2
// and 2.5). Beside it, an
// archive-layer baseline (every column read into text through a forward
// cursor, as many lines written). For 200 declarations, then nine warm
// rounds in this process, with records per second and the peak memory
// (getrusage), and the reading back of the last round's files alone (the
// check every run makes before it names them, with the tables of codes
// read once). The files of the last run stay in `folder` when one is given.
//
// For a profile: bench_submission --archivio <file> <declarations> builds the
// archive alone; bench_submission --giro run <file> <folder> <declarations> 0
// runs one generation on it.
#include "grezzo.h"
#include "invio.h"
#include "shared/lettura.h"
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

const QString CF(int k) { return bench::codiceDichiarante(k); }

const auto kTabelle = {"FRONTESPIZIO", "QUADROST",    "QUADROSX",   "QUADROLDIP1", "QUADROLDIP2",
                       "QUADROLDIP3",  "QUADROLDIP4", "PERCETTORI", "QUADROLAUT",  "PERCPARCELLE"};

// The selection of the run: every declaration of the archive, one line each.
QStringList dichiarazioniScelte(int dichiarazioni)
{
    QStringList List2;
    for (int k = 1; k <= dichiarazioni; ++k)
        List2 << bench::codiceAzienda(k) + QLatin1Char(' ') + CF(k) +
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
// opened read-only with the SQLite C interface as the suite opens it, every
// row of the same tables stepped once with each field taken as the engine
// holds it, then `byte` bytes of records of 1900 bytes written once to one
// file and synced before it is closed, as the run syncs its files, and that
// file read back once with plain reads. Returns the bytes read.
std::int64_t pavimento(const QString &archivio, const QString &file, std::int64_t byte)
{
    std::int64_t letti = 0;
    {
        const bench::grezzo::Handle h(archivio);
        for (const char *tabella : kTabelle)
            letti += bench::grezzo::leggi(h, QByteArray("SELECT * FROM ") + tabella);
    }
    const int fd = ::open(file.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::exit(1);
    // The lines written about a megabyte at a time: a write a line would
    // pad the floor with calls to the system.
    const QByteArray righe = (QByteArray(1898, 'X') + "\r\n").repeated(512);
    for (std::int64_t scritti = 0; scritti < byte;) {
        const auto n = std::min<std::int64_t>(righe.size(), byte - scritti);
        if (::write(fd, righe.constData(), size_t(n)) != n)
            std::exit(1);
        scritti += n;
    }
    if (::fsync(fd) != 0)
        std::exit(1);
    ::close(fd);
    // The file read back once whole, as the run reads each of its files
    // before it names it.
    const int rd = ::open(file.toLocal8Bit().constData(), O_RDONLY);
    if (rd < 0)
        std::exit(1);
    QByteArray blocco(tracciatofile::kByteRecord * 552, Qt::Uninitialized);
    std::int64_t riletti = 0;
    for (ssize_t n; (n = ::read(rd, blocco.data(), size_t(blocco.size()))) > 0;)
        for (ssize_t i = 0; i < n; i += tracciatofile::kByteRecord)
            riletti += blocco.constData()[i] != 'X';
    ::close(rd);
    return letti + riletti;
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
    QStringList argomenti{QStringLiteral("--giro"), tipo, archivio, cartella, QString::number(dichiarazioni),
                          QString::number(righe)};
    p.start(QCoreApplication::applicationFilePath(), argomenti);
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

// The generation's targets against the raw floor: processor time, and the
// wall time, which a slowdown that waits shows. On a quiet machine the
// generation waits about as its floor does (a wall-time ratio near 1), so
// its wall time is held to 2.5: one made three times slower by a wait
// reads above it.
constexpr double kObiettivo = 2, kObiettivoMuro = 2.5;

// The generation of `dichiarazioni` declarations: the first runs of fresh
// processes against the raw floor, then (for the small run) warm rounds.
// Returns false when a target is missed.
bool misura(int dichiarazioni, const QString &cartellaData)
{
    std::printf("---- %d declarations ----\n", dichiarazioni);
    std::fflush(stdout);
    QTemporaryDir lavoro;
    const QString cartella = !cartellaData.isEmpty() ? cartellaData : lavoro.filePath(QStringLiteral("uscita"));
    QDir().mkpath(cartella);
    const QString archivio = lavoro.filePath(QStringLiteral("SKVPORTA.MDB"));
    bench::copiaModello(archivio);
    Archivio a;
    a.DBArchivio = db::Database::open(archivio);
    const QStringList List2 = bench::riempiArchivio(a.db(), dichiarazioni);
    // The large runs take long: fewer rounds, no warm ones.
    const bool grande = dichiarazioni > 800;

    // Nine rounds each in a process of its own, as every user's run is
    // (the program is started for each generation): the archive opened on
    // a fresh handle and generated once, each round between two baselines
    // that also open their own handle in their own process. The first run
    // only gives the baseline its count of lines; the parent's handle is
    // closed meanwhile.
    CHIUDIARCHIVIO(a);
    const int giriIsolati = grande ? 3 : 9;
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
    const double rapportoP = bench::mediana(rapportiPavimentoProcessore), rapportoM = bench::mediana(rapportiPavimento);
    const bool ok = rapportoP < kObiettivo && rapportoM < kObiettivoMuro;
    std::printf("first run in a fresh process: run %.3f s (processor %.3f s; medians of %d rounds)\n",
                bench::mediana(runIsolati), bench::mediana(runIsolatiProcessore), giriIsolati);
    std::printf("raw floor (the same rows stepped once with the SQLite C interface, %lld bytes written once, "
                "synced and read back once): %.3f s (processor %.3f s)\n",
                (long long)byte, bench::mediana(pavimenti), bench::mediana(pavimentiProcessore));
    std::printf("archive-layer baseline (every column read into text through a forward cursor): %.3f s (processor "
                "%.3f s); ratio %.2f, processor-time ratio %.2f\n",
                bench::mediana(baseIsolate), bench::mediana(baseIsolateProcessore), bench::mediana(rapportiIsolati),
                bench::mediana(rapportiIsolatiProcessore));
    std::printf("generation of %d declarations against the raw floor: processor-time ratio %.2f, target below "
                "%.1f; wall-time ratio %.2f, target below %.1f%s\n",
                dichiarazioni, rapportoP, kObiettivo, rapportoM,
                kObiettivoMuro, bench::sopra(!ok));
    std::fflush(stdout);
    if (grande) {
        CHIUDIARCHIVIO(a);
        return ok;
    }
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
            return false;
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
    // The reading back of the last round's files alone, which every run
    // makes before it names them: the fastest of nine, against the run.
    double secondiRilettura = 0, processoreRilettura = 0;
    for (int giro = 0; giro < giri; ++giro) {
        // The tables read once for the run, as the generation has them.
        CodiciDelleTabelle codici(db);
        QElapsedTimer t;
        const double p0 = bench::secondiProcessore();
        t.start();
        for (const QString &file : g.esito.file.file)
            if (ricarica::controllaFileScritto(file, codici)) {
                std::fprintf(stderr, "the reading back refused %s\n", qPrintable(file));
                return false;
            }
        const double s = double(t.nsecsElapsed()) / 1e9, p = bench::secondiProcessore() - p0;
        if (giro == 0 || s < secondiRilettura)
            secondiRilettura = s;
        if (giro == 0 || p < processoreRilettura)
            processoreRilettura = p;
    }
    const double secondiBaselineMinimo = *std::min_element(secondiBaseline.begin(), secondiBaseline.end());
    const double rapporto = bench::mediana(rapporti);
    // The read through a buffered record set, printed beside it.
    std::int64_t lettiRecordSet = 0;
    const double secondiRecordSet = bench::baseline(db, tabelle, false, g, base, lettiRecordSet);

    std::printf("records %lld, files %lld\n", (long long)g.record, (long long)g.esito.file.file.size());
    std::printf("warm rounds in one process: run %.3f s, %.0f records/s (fastest of %d rounds)\n", secondiRunMinimo,
                g.record / secondiRunMinimo, giri);
    std::printf("warm baseline %.3f s (cursor read, %lld characters; fastest)\n", secondiBaselineMinimo, (long long)letti);
    std::printf("warm ratio %.2f (median of the rounds' ratios; fastest against fastest %.2f)\n", rapporto,
                secondiRunMinimo / secondiBaselineMinimo);
    std::printf("warm processor time: run %.3f s, baseline %.3f s, ratio %.2f (medians)\n", bench::mediana(processoreRun),
                bench::mediana(processoreBaseline), bench::mediana(rapportiProcessore));
    std::printf("buffered record-set read instead: baseline %.3f s, ratio %.2f\n", secondiRecordSet,
                secondiRunMinimo / secondiRecordSet);
    std::printf("reading back of the files: %.3f s (processor %.3f s; fastest of %d), %.1f%% of the fastest warm run\n",
                secondiRilettura, processoreRilettura, giri, 100 * secondiRilettura / secondiRunMinimo);
    std::printf("peak memory %ld kB (the archive filled and the run done)\n", picco);
    CHIUDIARCHIVIO(a);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application object, so that every thread and process of
    // the benchmark is bound with it.
    kv::bench::suUnProcessore();
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    if (argc == 7 && QByteArray(argv[1]) == "--giro")
        return giroIsolato(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                           atoi(argv[5]), atoll(argv[6]));
    // Only the archive, for a profile of one run: --archivio <file> <declarations>;
    // then --giro run <file> <folder> <declarations> 0 runs one generation.
    if (argc == 4 && QByteArray(argv[1]) == "--archivio") {
        const QString file = QString::fromLocal8Bit(argv[2]);
        bench::copiaModello(file);
        auto db = db::Database::open(file);
        bench::riempiArchivio(*db, std::max(1, atoi(argv[3])));
        return 0;
    }
    // A small and a large run.
    const std::vector<int> dimensioni = argc > 1 ? std::vector<int>{std::max(1, atoi(argv[1]))} : std::vector<int>{200, 3200};
    const QString cartella = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    bool ok = true;
    for (int d : dimensioni)
        ok = misura(d, cartella) && ok;
    return ok ? 0 : 2;
}
