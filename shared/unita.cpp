#include "unita.h"

#include "percorsi.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/statvfs.h>
#include <thread>

namespace kv {

namespace {

QString cartellaFloppy()
{
    const QString f = Settings::read(kChiaveRegistro, QStringLiteral("FLOPPY")).trimmed();
    return f.isEmpty() ? QString() : QDir::cleanPath(f);
}

bool dentro(const QString &percorso, const QString &radice)
{
    const QString p = QDir::cleanPath(percorso);
    return p == radice || p.startsWith(radice.endsWith(QLatin1Char('/')) ? radice : radice + QLatin1Char('/'));
}

// Removable media are mounted by the desktop under /media or /run/media:
// a path alone tells the candidates, without touching any volume.
bool candidatoRimovibile(const QString &radice)
{
    return radice.startsWith(QLatin1String("/media/")) || radice.startsWith(QLatin1String("/run/media/"));
}

QString tabellaDelSistema()
{
    QFile f(fontiUnita().fileMontaggi);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // A file of the proc file system: its size is unknown until read.
    return QString::fromUtf8(f.readAll());
}

bool prontoDelSistema(const QString &radice)
{
    struct statvfs st;
    return ::statvfs(QFile::encodeName(radice).constData(), &st) == 0 && st.f_blocks > 0;
}

// The candidates that answer within the time limit, in their order. Each
// is asked in a thread of its own, left to end by itself when it does not
// answer: a call stuck on a dead volume cannot be taken back.
std::vector<QString> pronti(const std::vector<QString> &candidati)
{
    if (candidati.empty())
        return {};
    const FontiUnita &fonti = fontiUnita();
    const std::function<bool(const QString &)> chiedi =
        fonti.volumePronto ? fonti.volumePronto : std::function<bool(const QString &)>(prontoDelSistema);
    struct Risposte {
        std::mutex m;
        std::condition_variable cv;
        std::vector<int> esito; // -1 no answer yet, 0 not ready, 1 ready
        size_t date = 0;
    };
    auto r = std::make_shared<Risposte>();
    r->esito.assign(candidati.size(), -1);
    for (size_t i = 0; i < candidati.size(); ++i) {
        std::thread([r, i, chiedi, radice = candidati[i]] {
            const bool ok = chiedi(radice);
            std::lock_guard<std::mutex> l(r->m);
            r->esito[i] = ok ? 1 : 0;
            ++r->date;
            r->cv.notify_all();
        }).detach();
    }
    std::unique_lock<std::mutex> l(r->m);
    r->cv.wait_for(l, std::chrono::milliseconds(fonti.attesaMs), [&] { return r->date == candidati.size(); });
    std::vector<QString> out;
    for (size_t i = 0; i < candidati.size(); ++i)
        if (r->esito[i] == 1)
            out.push_back(candidati[i]);
    return out;
}

std::vector<QString> candidati()
{
    const FontiUnita &fonti = fontiUnita();
    std::vector<QString> c;
    for (const QString &m : puntiDiMontaggio(fonti.tabellaMontaggi ? fonti.tabellaMontaggi() : tabellaDelSistema()))
        if (candidatoRimovibile(m) && std::find(c.begin(), c.end(), m) == c.end())
            c.push_back(m);
    return c;
}

} // namespace

FontiUnita &fontiUnita()
{
    static FontiUnita f;
    return f;
}

std::vector<QString> puntiDiMontaggio(const QString &tabella)
{
    std::vector<QString> out;
    for (const QString &riga : tabella.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "id parent major:minor root mountpoint options ... - type source ..."
        const QStringList campi = riga.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (campi.size() < 5)
            continue;
        const QByteArray m = campi[4].toUtf8();
        QByteArray chiaro;
        for (qsizetype i = 0; i < m.size(); ++i) {
            if (m[i] == '\\' && i + 3 < m.size() && std::isdigit(uchar(m[i + 1])) && std::isdigit(uchar(m[i + 2]))
                && std::isdigit(uchar(m[i + 3]))) {
                chiaro.append(char(((m[i + 1] - '0') << 6) | ((m[i + 2] - '0') << 3) | (m[i + 3] - '0')));
                i += 3;
            } else {
                chiaro.append(m[i]);
            }
        }
        out.push_back(QString::fromUtf8(chiaro));
    }
    return out;
}

std::vector<Unita> elencoUnita()
{
    std::vector<Unita> u{{QStringLiteral("/"), QStringLiteral("/"), false},
                         {QDir::homePath(), QDir::homePath(), false}};
    for (const QString &r : pronti(candidati()))
        u.push_back({r, r, true});
    const QString f = cartellaFloppy();
    if (!f.isEmpty())
        u.push_back({f, f, true});
    return u;
}

Unita unitaDi(const QString &percorso)
{
    const QString f = cartellaFloppy();
    if (!f.isEmpty() && dentro(percorso, f))
        return {f, f, true};
    // Only the volume the path lies on is asked: the innermost mount
    // holding it, when that is a removable one.
    QString radice;
    for (const QString &m : puntiDiMontaggio(fontiUnita().tabellaMontaggi ? fontiUnita().tabellaMontaggi()
                                                                          : tabellaDelSistema()))
        if (dentro(percorso, m) && m.size() >= radice.size())
            radice = m;
    if (radice.isEmpty() || !candidatoRimovibile(radice) || pronti({radice}).empty())
        return {};
    return {radice, radice, true};
}

bool suUnitaRimovibile(const QString &percorso)
{
    return unitaDi(percorso).rimovibile;
}

bool cartellaVuota(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace kv
