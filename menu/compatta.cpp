#include "compatta.h"
#include "platform/oserrors.h"

#include "platform/archive.h"
#include "platform/lockfile.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

[[noreturn]] void erroreFile(const QString &cosa)
{
    throw db::DbError(75, QStringLiteral("Errore di accesso al percorso/file: %1 (%2)").arg(cosa, descrizioneErroreDisco(errno)));
}

void rimuovi(const QString &f)
{
    if (QFileInfo::exists(f) && !QFile::remove(f))
        erroreFile(f);
}

} // namespace

QString nomeCopia(const QString &nomeArchivio)
{
    const QString t = nomeArchivio.trimmed();
    return nomeArchivio.left(t.size() - 3) + QStringLiteral("BAK");
}

EsitoCompattazione compattaArchivio(const Percorsi &p)
{
    // Lines of processes of this machine that died do not count; a lock
    // file of another workstation, or one we cannot read, does.
    db::LockFile::inUse(p.NomeArchivio);
    if (ESISTEFILE(p.PercorsoArchivi + kFileBlocco))
        return EsitoCompattazione::InUso;

    const QString lavoro = p.PercorsoArchivi + kFileLavoro;
    rimuovi(lavoro);
    try {
        // Held exclusively from the check to the rename: a program that
        // starts meanwhile waits, and then opens the compacted archive (or
        // stops with the engine's error when the wait is too long); nobody
        // writes into the old file, which becomes the backup.
        auto db = db::Database::open(p.PercorsoArchivi + kArchivio, db::OpenMode::Exclusive);
        db->execute(QStringLiteral("VACUUM INTO ?"), {lavoro});
        if (!QFileInfo::exists(lavoro))
            return EsitoCompattazione::NessunFile;
        {
            auto check = db::Database::open(lavoro, db::OpenMode::Exclusive);
            const QString ok = check->scalar(QStringLiteral("PRAGMA integrity_check")).toText();
            check->close();
            if (ok != QLatin1String("ok")) {
                // The engine's list of faults is English: the log keeps it.
                logEvent(QStringLiteral("COMPATTA|integrita'|") + ok);
                throw db::DbError(3049, QStringLiteral("La copia compattata non e' integra."));
            }
        }
        const QByteArray a = QFile::encodeName(p.NomeArchivio), l = QFile::encodeName(lavoro);
        // The compacted archive is the old one's for every account that
        // could use it: its permission bits, and its owner and group where
        // this process may set them.
        struct stat vecchio;
        if (::stat(a.constData(), &vecchio) != 0)
            erroreFile(p.NomeArchivio);
        if (::chmod(l.constData(), vecchio.st_mode & 07777) != 0)
            erroreFile(lavoro);
        if (::chown(l.constData(), vecchio.st_uid, vecchio.st_gid) != 0 && errno != EPERM)
            erroreFile(lavoro);
        if (::chown(l.constData(), uid_t(-1), vecchio.st_gid) != 0 && errno != EPERM)
            erroreFile(lavoro);
        const QString copia = nomeCopia(p.NomeArchivio);
        rimuovi(copia);
        const QByteArray c = QFile::encodeName(copia);
        if (::link(a.constData(), c.constData()) != 0 && !QFile::copy(p.NomeArchivio, copia))
            erroreFile(copia);
        if (::rename(l.constData(), a.constData()) != 0)
            erroreFile(p.NomeArchivio);
        db->close();
    } catch (...) {
        QFile::remove(lavoro);
        throw;
    }
    return EsitoCompattazione::Terminata;
}

} // namespace kv
