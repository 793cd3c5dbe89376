#pragma once
// What every benchmark needs: a copy of the empty template archive it can
// write, the median of its timings, and message boxes that answer OK.
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "shared/archivio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <ctime>
#include <vector>

namespace kv::bench {

// Figures are printed, and read back from the rounds run in processes of
// their own, with a decimal point whatever the language of the machine:
// called once the application object has set the locale.
inline void cifreConIlPunto()
{
    std::setlocale(LC_NUMERIC, "C");
}

// Binds this process, and the processes it starts, to the one processor it
// is running on. A machine's processors need not run at one speed (a
// virtual machine's share of its host's cores differs from core to core
// and from minute to minute): a round and the floors it is set against,
// each in a process of its own, run on the same processor, so that their
// ratio tells the code and not where each process landed.
inline void suUnProcessore()
{
    const int processore = sched_getcpu();
    if (processore < 0)
        return;
    cpu_set_t uno;
    CPU_ZERO(&uno);
    CPU_SET(processore, &uno);
    sched_setaffinity(0, sizeof uno, &uno);
}

// Copies the template archive to `percorso` (replacing what is there) and
// makes it writable; a benchmark without its template cannot run at all.
inline QString copiaModello(const QString &percorso)
{
    QFile::remove(percorso);
    if (!QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), percorso)) {
        std::fprintf(stderr, "template archive not found: %s\n", KV_TEMPLATE_PATH);
        std::exit(1);
    }
    QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return percorso;
}

// Opens a writable copy of the template, "SKVPORTA.MDB" in `dir`, as the
// programs' archive.
inline void apriCopia(Archivio &a, const QTemporaryDir &dir)
{
    a.DBArchivio = db::Database::open(copiaModello(dir.filePath(QStringLiteral("SKVPORTA.MDB"))));
}

// The number of timed runs: the first argument, else `predefiniti`.
inline int giri(int argc, char **argv, int predefiniti)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : predefiniti;
}

// The process's peak resident memory so far, in kB (getrusage).
inline long piccoMemoriaKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The processor time the process has used so far (user and system), in
// seconds: on a busy machine it tells the work done from the waiting.
// Read from the process's processor clock, exact to the nanosecond, so that
// runs of a few milliseconds are measured too.
inline double secondiProcessore()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall and processor seconds of one piece of work.
struct Tempi {
    double secondi = 0;
    double processore = 0;
};

inline Tempi misura(const std::function<void()> &lavoro)
{
    QElapsedTimer orologio;
    const double cpu = secondiProcessore();
    orologio.start();
    lavoro();
    return {orologio.nsecsElapsed() / 1e9, secondiProcessore() - cpu};
}

// A round in a process of its own, as a user's run is the first of its
// process: this program started again with `argomenti`, whose last line
// of output is the round's "seconds processor-seconds" (riportaGiro).
inline Tempi giroInProcesso(const QStringList &argomenti)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argomenti);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "a round in a process of its own failed: %s\n", qPrintable(argomenti.join(QLatin1Char(' '))));
        std::exit(1);
    }
    const QList<QByteArray> righe = p.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> v = righe.last().trimmed().split(' ');
    if (v.size() < 2) {
        std::fprintf(stderr, "a round in a process of its own printed no figures\n");
        std::exit(1);
    }
    return {v[0].toDouble(), v[1].toDouble()};
}

// The line giroInProcesso reads, printed by the round's own process.
inline int riportaGiro(const Tempi &t)
{
    std::printf("%.6f %.6f\n", t.secondi, t.processore);
    std::fflush(stdout);
    return 0;
}

// Runs set against their baselines round by round.
struct Confronto {
    std::vector<double> run, base, rapporti, rapportiProcessore, runProcessore, baseProcessore;
    double rapporto() const { return mediana(rapporti); }
    double rapportoProcessore() const { return mediana(rapportiProcessore); }
};

// `giri` runs, each between two baselines (one before it, shared with the
// run before, and one after): a run is set against the mean of the two, so
// a load that rises or falls across the pair counts on both sides, and the
// median of the runs' ratios leaves out the rounds a burst of load fell on.
// Each round is printed as it ends.
inline Confronto confronta(int giri, const std::function<Tempi()> &run, const std::function<Tempi()> &base)
{
    Confronto c;
    Tempi prima = base();
    for (int g = 0; g < giri; ++g) {
        const Tempi r = run();
        const Tempi dopo = base();
        const double media = (prima.secondi + dopo.secondi) / 2;
        c.run.push_back(r.secondi);
        c.base.push_back(dopo.secondi);
        c.runProcessore.push_back(r.processore);
        c.baseProcessore.push_back(dopo.processore);
        c.rapporti.push_back(r.secondi / media);
        c.rapportiProcessore.push_back(r.processore / ((prima.processore + dopo.processore) / 2));
        std::printf("round %d: baseline %.3f s, run %.3f s, baseline %.3f s, ratio %.2f, processor ratio %.2f\n", g + 1,
                    prima.secondi, r.secondi, dopo.secondi, c.rapporti.back(), c.rapportiProcessore.back());
        std::fflush(stdout);
        prima = dopo;
    }
    return c;
}

// Whether a ratio misses its target: the line it ends is then marked.
inline const char *sopra(bool oltre)
{
    return oltre ? " (ABOVE TARGET)" : "";
}

// Prints the medians of a comparison and judges both its ratios: the
// processor-time one, which tells the work done, against `obiettivo`, and
// the wall-time one (the median of the rounds' ratios), which tells a
// slowdown that waits (a sleep, a sync per row, a lock), against
// `obiettivoMuro`, the same target unless a loaded machine needs a wider one
// (on a machine with a load of 50 on eight cores the wall time of a job and
// of its floor wait differently: most jobs take 3 there).
// Either one missed ends the line in "(ABOVE TARGET)" and returns false,
// which the benchmark's exit code carries.
[[nodiscard]] inline bool riepiloga(const char *lavoro, const Confronto &c, double obiettivo, double obiettivoMuro = 0)
{
    if (obiettivoMuro <= 0)
        obiettivoMuro = obiettivo;
    std::printf("%s: run %.4f s (processor %.4f s), baseline %.4f s (processor %.4f s); medians of %zu rounds\n", lavoro,
                mediana(c.run), mediana(c.runProcessore), mediana(c.base), mediana(c.baseProcessore), c.run.size());
    const bool oltre = c.rapportoProcessore() >= obiettivo || c.rapporto() >= obiettivoMuro;
    std::printf("%s: processor-time ratio %.2f, target below %.1f; wall-time ratio %.2f, target below %.1f%s\n", lavoro,
                c.rapportoProcessore(), obiettivo, c.rapporto(), obiettivoMuro, sopra(oltre));
    std::fflush(stdout);
    return !oltre;
}

// The floor of filling a list: a list of the lines `righe`, each added in
// turn. Returns its count.
inline qsizetype elenca(const QStringList &righe)
{
    QStringList l;
    for (const QString &r : righe)
        l << r;
    return l.size();
}

// The floor of a listing's output: the texts it printed, drawn once again,
// each at its place, font and page, on the same kind of printer. Returns
// the items recorded.
inline qsizetype ristampa(RecordingPrinter &q, const std::vector<RecordingPrinter::Item> &testi)
{
    q.clear();
    int pagina = 1;
    for (const RecordingPrinter::Item &t : testi) {
        for (; pagina < t.page; ++pagina)
            q.newPage();
        q.setFontName(t.fontName);
        q.setFontSize(t.fontSize);
        q.setFontBold(t.bold);
        q.setCurrentX(t.x);
        q.setCurrentY(t.y);
        q.write(t.text);
    }
    q.endDoc();
    return qsizetype(q.items().size());
}

// Answers every message with the one answer it was given.
class Silenzio : public Messages {
public:
    explicit Silenzio(Answer risposta = Answer::Ok) : risposta_(risposta) {}
    Answer show(const QString &, const QString &, Icon, Buttons) override { return risposta_; }

private:
    Answer risposta_;
};

} // namespace kv::bench
