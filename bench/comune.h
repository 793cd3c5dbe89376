#pragma once
// What every benchmark needs: a copy of the empty template archive it can
// write, the median of its timings, and message boxes that answer OK.
#include "platform/messages.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
