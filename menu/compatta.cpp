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

namespace {

// Puts the finished work file in the archive's place: first it takes the
// old archive's permission bits and owner, then the old archive gets the
// name `copia` as well (a hard link, or a synced copy), and only then the
// work file takes the archive's name by one atomic rename.
void mettiAlPosto(const Percorsi &p, const QString &lavoro, const QString &copia)
{
    const QByteArray a = QFile::encodeName(p.NomeArchivio), l = QFile::encodeName(lavoro);
    // The new archive is the old one's for every account that could use
    // it: its permission bits, and its owner and group where this process
    // may set them.
    struct stat vecchio;
    if (::stat(a.constData(), &vecchio) != 0)
        erroreFile(p.NomeArchivio);
    if (::chmod(l.constData(), vecchio.st_mode & 07777) != 0)
        erroreFile(lavoro);
    if (::chown(l.constData(), vecchio.st_uid, vecchio.st_gid) != 0 && errno != EPERM)
        erroreFile(lavoro);
    if (::chown(l.constData(), uid_t(-1), vecchio.st_gid) != 0 && errno != EPERM)
        erroreFile(lavoro);
    if (!db::syncFile(lavoro))
        erroreFile(lavoro);
    const QByteArray c = QFile::encodeName(copia);
    if (::link(a.constData(), c.constData()) != 0) {
        if (!QFile::copy(p.NomeArchivio, copia) || !db::syncFile(copia)) {
            QFile::remove(copia);
            erroreFile(copia);
        }
    }
    db::syncFolder(p.PercorsoArchivi);
    logEvent(QStringLiteral("SOSTITUZIONE|") + copia);
    if (::rename(l.constData(), a.constData()) != 0)
        erroreFile(p.NomeArchivio);
    db::syncFolder(p.PercorsoArchivi);
}

EsitoCompattazione ripara(const Percorsi &p, const QString &lavoro, Riparazione *riparazione)
{
    Riparazione r;
    r.resoconto = db::salvageArchive(p.NomeArchivio, p.PercorsoArchivi + kModello, lavoro);
    // Each step is logged: a kill test holds the run at it.
    logEvent(QStringLiteral("RIPARA|ARCHIVIO RECUPERATO|") + lavoro);
    QString copia = nomeDanneggiato(p.NomeArchivio, QDateTime::currentDateTime());
    for (int n = 2; QFileInfo::exists(copia) || QFileInfo(copia).isSymLink(); ++n)
        copia = nomeDanneggiato(p.NomeArchivio, QDateTime::currentDateTime()).chopped(4) + QStringLiteral("_%1.MDB").arg(n);
    mettiAlPosto(p, lavoro, copia);
    r.copiaDanneggiata = copia;
    for (const db::SalvagedTable &t : r.resoconto.tables)
        logEvent(QStringLiteral("RIPARA|%1|%2|%3%4").arg(t.name).arg(t.recovered).arg(t.lostUnknown ? QStringLiteral("?") : QString::number(t.lost),
                                                                                      t.keptFromTemplate ? QStringLiteral("|modello") : QString()));
    if (riparazione)
        *riparazione = r;
    return EsitoCompattazione::Riparata;
}

} // namespace

QString nomeDanneggiato(const QString &nomeArchivio, const QDateTime &quando)
{
    const QFileInfo f(nomeArchivio);
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_danneggiato_") +
           quando.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".MDB");
}

EsitoCompattazione compattaArchivio(const Percorsi &p, Riparazione *riparazione)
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
        std::unique_ptr<db::Database> db;
        bool danneggiato = false;
        try {
            db = db::Database::open(p.PercorsoArchivi + kArchivio, db::OpenMode::Exclusive);
            // A damaged page may lie where a copy would not look: the
            // engine checks every page and index first.
            const QString ok = db->scalar(QStringLiteral("PRAGMA integrity_check")).toText();
            if (ok != QLatin1String("ok")) {
                logEvent(QStringLiteral("COMPATTA|danneggiato|") + ok);
                danneggiato = true;
            } else {
                db->execute(QStringLiteral("VACUUM INTO ?"), {lavoro});
            }
        } catch (const db::DbError &e) {
            if (!db::isDamage(e.code()))
                throw;
            logEvent(QStringLiteral("COMPATTA|danneggiato|%1 %2").arg(e.code()).arg(e.description()));
            danneggiato = true;
        }
        if (danneggiato) {
            // The recovery reads the file through a handle of its own.
            if (db)
                db->close();
            QFile::remove(lavoro);
            return ripara(p, lavoro, riparazione);
        }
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
        const QString copia = nomeCopia(p.NomeArchivio);
        rimuovi(copia);
        mettiAlPosto(p, lavoro, copia);
        db->close();
    } catch (...) {
        QFile::remove(lavoro);
        throw;
    }
    return EsitoCompattazione::Terminata;
}

QString testoRiparazione(const Riparazione &r)
{
    const QString cr = QStringLiteral("\r");
    QString t = QStringLiteral("Riparazione archivio 770 terminata") + cr + cr +
                QStringLiteral("L'archivio danneggiato e' conservato come ") + r.copiaDanneggiata + cr + cr;
    if (!r.resoconto.schemaRead)
        return t + QStringLiteral("L'elenco delle tabelle dell'archivio danneggiato non e' leggibile: nessuna riga e' stata recuperata "
                                  "e l'archivio riparato e' vuoto.") + cr +
               QStringLiteral("Ripristinare una copia di sicurezza dell'archivio.");
    const std::vector<db::SalvagedTable> perse = r.resoconto.damaged();
    if (perse.empty())
        return t + QStringLiteral("Tutte le righe sono state recuperate: nessuna tabella ha perso righe.");
    t += QStringLiteral("Tabelle che hanno perso righe:") + cr;
    for (const db::SalvagedTable &s : perse) {
        const QString quante = s.lostUnknown ? QStringLiteral("righe perse (quante non si puo' dire)")
                               : s.lost == 1 ? QStringLiteral("1 riga persa")
                                             : QStringLiteral("%1 righe perse").arg(s.lost);
        t += QStringLiteral("- %1: %2, %3 recuperate").arg(s.name, quante).arg(s.recovered) + cr;
    }
    return t + cr + QStringLiteral("Controllare i dati di queste tabelle, o ripristinare una copia di sicurezza dell'archivio.");
}

} // namespace kv
