/*
 * Refuses an archive whose file is visibly incomplete, and keeps a marker file that tells a later
 * start how the last use ended. checkShape compares sizes first and reads tables last, so a
 * shortened file is refused before its tables are queried. Its own refusals go through guasto,
 * which logs and throws. UseMark works on the file system alone: its constructor fixes the
 * marker's path, which the other methods then use.
 */
#include "archivecheck.h"
#include "archive.h"
#include "archiveinternal.h"
#include "archivesalvage.h"
#include "messages.h"
#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

namespace kv::db {

namespace {

// The detail in perche reaches only the log: for SQLITE_CORRUPT engineDescription returns a fixed
// sentence, which the user reads.
[[noreturn]] void guasto(const QString &perche)
{
    logEvent(QStringLiteral("CONTROLLO|") + perche);
    throw DbError(SQLITE_CORRUPT, detail::engineDescription(SQLITE_CORRUPT, perche));
}

// Inner quotes are doubled, so a"b becomes "a""b" and stays one identifier in the SQL.
QString virgolette(const QString &nome)
{
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

void checkShape(Database &db)
{
    // The page count the engine takes from the header (a hot journal
    // rolled back first): a file shorter than it was cut short.
    const qint64 pagine = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    const qint64 dimensionePagina = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const qint64 dimensione = QFileInfo(db.path()).size();
    // The zero test comes first because the remainder divides by the page size. With 10 pages of
    // 4096 bytes, 40960 and 45056 bytes pass, 36864 and 41000 do not.
    if (dimensionePagina <= 0 || dimensione < pagine * dimensionePagina || dimensione % dimensionePagina != 0)
        guasto(QStringLiteral("file di %1 byte, %2 pagine di %3 byte").arg(dimensione).arg(pagine).arg(dimensionePagina));
    // The schema, and every table's first page: the root pages within the
    // file, each table's first row readable.
    QStringList tabelle;
    {
        auto q = db.openCursor(QStringLiteral("SELECT type, name, rootpage FROM sqlite_master"));
        while (q->next()) {
            const QString tipo = q->field(0).toText();
            const qint64 radice = q->field(2).toInt();
            // Root page 0 is legitimate: virtual tables have no page of their own.
            if ((tipo == QLatin1String("table") || tipo == QLatin1String("index")) && radice != 0 &&
                (radice < 1 || radice > pagine))
                guasto(QStringLiteral("pagina %1 di %2 oltre la fine").arg(radice).arg(q->field(1).toText()));
            if (tipo == QLatin1String("table") && radice > 0)
                tabelle << q->field(1).toText();
        }
    }
    for (const QString &t : tabelle)
        db.scalar(QStringLiteral("SELECT 1 FROM ") + virgolette(t) + QStringLiteral(" LIMIT 1"));
}

UseMark::UseMark(const QString &archive) : m_archive(archive)
{
    const QFileInfo f(archive);
    // The canonical path resolves links, so two routes to one file share a mark; it is empty for a
    // missing file, hence the fallback.
    const QString chiave = f.exists() ? f.canonicalFilePath() : f.absoluteFilePath();
    const QByteArray impronta = QCryptographicHash::hash(chiave.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    m_file = QFileInfo(Settings::filePath()).absolutePath() + QStringLiteral("/kv770-in-uso-") + QString::fromLatin1(impronta);
}

bool UseMark::present() const
{
    return QFileInfo::exists(m_file);
}

bool UseMark::set()
{
    if (present())
        return true;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A failed write needs no test here, since commit() then returns false.
    f.write((m_archive + QLatin1Char('\n')).toUtf8());
    // Synced with its folder: a power cut right after still finds it.
    return f.commit() && syncFolder(QFileInfo(m_file).absolutePath());
}

void UseMark::clear()
{
    QFile::remove(m_file);
}

} // namespace kv::db
