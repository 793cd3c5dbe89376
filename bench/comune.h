#pragma once
// What every benchmark needs: a copy of the empty template archive it can
// write, the median of its timings, and message boxes that answer OK.
#include "platform/archive.h"
#include "platform/messages.h"
#include "shared/archivio.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace kv::bench {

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
inline double secondiProcessore()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
