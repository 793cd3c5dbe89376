#include "unita.h"

#include "percorsi.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace kv {

namespace {

QString cartellaFloppy()
{
    const QString f = Settings::read(kChiaveRegistro, QStringLiteral("FLOPPY")).trimmed();
    return f.isEmpty() ? QString() : QDir::cleanPath(f);
}

// Removable media are mounted by the desktop under /media or /run/media.
bool montaggioRimovibile(const QStorageInfo &v)
{
    const QString r = v.rootPath();
    return v.isValid() && v.isReady() &&
           (r.startsWith(QLatin1String("/media/")) || r.startsWith(QLatin1String("/run/media/")));
}

bool dentro(const QString &percorso, const QString &radice)
{
    const QString p = QDir::cleanPath(percorso);
    return p == radice || p.startsWith(radice.endsWith(QLatin1Char('/')) ? radice : radice + QLatin1Char('/'));
}

} // namespace

std::vector<Unita> elencoUnita()
{
    std::vector<Unita> u{{QStringLiteral("/"), QStringLiteral("/"), false},
                         {QDir::homePath(), QDir::homePath(), false}};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (montaggioRimovibile(v))
            u.push_back({v.rootPath(), v.rootPath(), true});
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
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (montaggioRimovibile(v) && dentro(percorso, v.rootPath()))
            return {v.rootPath(), v.rootPath(), true};
    return {};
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
