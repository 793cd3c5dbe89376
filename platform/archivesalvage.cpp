// Recovery of a damaged archive through SQLite's own recovery. Debian's
// library lacks the page table that recovery reads, so a helper program
// built from SQLite's source with it (KVRIPARA) reads the damaged file into
// a work database: the tables its schema still names, the rows of pages no
// table can be told for ("lost_and_found"), and the entries of the schema
// and of every index, read from their own pages. Here each row goes into
// the template's table it belongs to, once its values pass the checks of
// their columns and fields; an index's entries tell which rows each table
// held, so the rows a damaged page took are counted and named.
#include "archivesalvage.h"
#include "archivesalvage_steps.h"
#include "archiveinternal.h"
#include "archivetempfiles.h"
#include "messages.h"
#include "oserrors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv::db {

using namespace detail;

std::vector<SalvagedTable> SalvageReport::damaged() const
{
    std::vector<SalvagedTable> out;
    for (const SalvagedTable &t : tables)
        if (t.lost > 0 || t.lostUnknown || t.refused > 0)
            out.push_back(t);
    return out;
}

bool isBusy(int code)
{
    const int primary = code & 0xff;
    return code < 1000 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

bool isDamage(int code)
{
    if (code == ErrNotArchive)
        return true;
    if (code >= 1000)
        return false;
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || code == SQLITE_IOERR_SHORT_READ;
}

void checkPages(Database &db)
{
    const QString esito = db.scalar(QStringLiteral("PRAGMA quick_check")).toText();
    if (esito != QLatin1String("ok")) {
        // The engine's list of faults is English: the log keeps it.
        logEvent(QStringLiteral("CONTROLLO|") + esito.left(2000));
        throw DbError(SQLITE_CORRUPT, engineDescription(SQLITE_CORRUPT, esito.left(200)));
    }
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

SalvageReport salvageArchive(const QString &damaged, const QString &templatePath, const QString &output,
                             const QString &helper, const RowCheck &check, const TemplateUpgrade &upgrade)
{
    using namespace riparazione;
    Recupero r(output, check);
    // The helper's work file: beside the output, whose name is this run's own.
    const QString recupero = output + QStringLiteral("-letto");
    QFile::remove(output);
    QFile::remove(recupero);
    if (!QFile::copy(templatePath, output)) {
        const QString err = descrizioneErroreDisco(errno);
        QFile::remove(output);
        throw DbError(75, QStringLiteral("Impossibile creare %1 dal modello %2: %3").arg(output, templatePath, err));
    }
    QFile::setPermissions(output, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        leggiConIlProgramma(helper, damaged, recupero, templatePath);

        // Its sorts and journals, as every handle's, move beside the
        // archive when the temporary folder is full.
        installTempOverflow();
        setTempOverflowFolder(QFileInfo(output).absolutePath());
        int rc = sqlite3_open_v2(QFile::encodeName(recupero).constData(), &r.in.h, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK)
            fail(r.in.h, rc, recupero);
        r.apriUscita();

        r.leggiSchema();
        r.preparaTabelle();
        r.leggiAlberi();
        r.leggiVoci();
        r.leggiRighe();
        r.collocaPerdute();
        if (upgrade) {
            // The template's rows as the damaged archive's release had them.
            const std::optional<std::int64_t> rilascio = r.rilascioLetto();
            r.out.close();
            auto modello = Database::open(output, OpenMode::Exclusive);
            upgrade(*modello, rilascio);
            modello->close();
            r.apriUscita();
        }
        r.copiaTabelle();
        r.in.close();
        QFile::remove(recupero);
        r.out.close();
        {
            // A row whose parent lay on a lost page came back without it: its
            // parent is made again as the upgrade makes an older archive's, so
            // that the archive holds to its relations and no store meets a row
            // that refuses its commit.
            auto riparato = Database::open(output, OpenMode::Exclusive);
            RelationsUpgrade collocate = setApartOrphans(*riparato);
            r.report.setApart = std::move(collocate.setApart);
            r.report.remade = std::move(collocate.remade);
            r.report.cannotPlace = std::move(collocate.unplaced);
            r.report.reportFile = collocate.reportFile;
            const bool integro = riparato->scalar(QStringLiteral("PRAGMA integrity_check")).toText() == QLatin1String("ok");
            riparato->close();
            if (!integro)
                throw DbError(3049, QStringLiteral("L'archivio recuperato non e' integro."));
        }
        if (!syncFile(output))
            throw DbError(75, QStringLiteral("Impossibile scrivere su disco %1: %2").arg(output, descrizioneErroreDisco(errno)));
    } catch (...) {
        QFile::remove(output);
        QFile::remove(recupero);
        QFile::remove(recupero + QStringLiteral("-pagine"));
        throw;
    }
    for (const SalvagedRow &x : r.report.refused)
        logEvent(QStringLiteral("RIPARA|SCARTATA|%1|%2|%3|%4").arg(x.table).arg(x.rowid).arg(x.reason, descrizioneValori(x.values)));
    for (const SalvagedRow &x : r.report.unplaced)
        logEvent(QStringLiteral("RIPARA|SENZA TABELLA|pagina %1|%2").arg(x.page).arg(descrizioneValori(x.values)));
    return r.report;
}

} // namespace kv::db
