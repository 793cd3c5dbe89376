// Recovery of a damaged archive through the engine's own reading: each
// table is walked in rowid order and, where a page cannot be read, the walk
// seeks past it (doubling the jump, then halving back to the first rowid
// that reads) and goes on, so one bad page costs only its own rows. The
// engine's page-level recovery is not built into Debian's library (the
// shell's ".recover" needs the page table it lacks), so this is the
// recovery every workstation has.
#include "archivesalvage.h"
#include "archiveinternal.h"
#include "messages.h"
#include "oserrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace kv::db {

using namespace detail;

namespace {

struct Handle {
    sqlite3 *h = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    void close()
    {
        if (h)
            sqlite3_close_v2(h);
        h = nullptr;
    }
};

[[noreturn]] void fail(sqlite3 *h, int rc, const QString &what)
{
    const QString engine = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    throw DbError(rc, what + QStringLiteral(": ") + engineDescription(rc, engine));
}

void exec(sqlite3 *h, const QString &sql, const QString &what)
{
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(h, rc, what);
}

// A statement, or null (with the engine's code in rc) when it cannot be
// prepared on a damaged file.
sqlite3_stmt *prepare(sqlite3 *h, const QString &sql, int *rc = nullptr)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int r = sqlite3_prepare_v2(h, u.constData(), int(u.size()), &st, nullptr);
    if (rc)
        *rc = r;
    if (r != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

// The one number a counting selection gives; -1 when the file cannot
// give it.
std::int64_t count(sqlite3 *h, const QString &sql)
{
    Stmt st{prepare(h, sql)};
    if (!st.st || sqlite3_step(st) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(st, 0);
}

QStringList columnsOf(sqlite3 *h, const QString &table)
{
    QStringList out;
    Stmt st{prepare(h, QStringLiteral("SELECT name FROM pragma_table_info(?1)"))};
    if (!st.st)
        return out;
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    return out;
}

// Every row of `table` the damaged file still gives, inserted into the
// same table of `out` with its rowid. Returns the rows inserted; `damaged`
// tells whether some page could not be read.
std::int64_t copyReadable(sqlite3 *in, sqlite3 *out, const QString &table, const QStringList &columns, bool &damaged)
{
    QStringList q;
    for (const QString &c : columns)
        q << quoted(c);
    const QString lista = q.join(QLatin1Char(','));
    Stmt read{prepare(in, QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid").arg(lista, quoted(table)))};
    Stmt probe{prepare(in, QStringLiteral("SELECT rowid FROM %1 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT 1").arg(quoted(table)))};
    QString segni;
    for (qsizetype i = 0; i <= columns.size(); ++i)
        segni += i ? QStringLiteral(",?") : QStringLiteral("?");
    int rc = SQLITE_OK;
    Stmt insert{prepare(out, QStringLiteral("INSERT OR IGNORE INTO main.%1 (rowid, %2) VALUES (%3)").arg(quoted(table), lista, segni), &rc)};
    if (!insert.st)
        fail(out, rc, QStringLiteral("Tabella %1").arg(table));
    damaged = !read.st || !probe.st;
    if (damaged)
        return 0;

    // Whether a walk starting at `from` reaches a readable page (or the end).
    auto legge = [&](std::int64_t from) {
        sqlite3_reset(probe);
        sqlite3_bind_int64(probe, 1, from);
        const int r = sqlite3_step(probe);
        return r == SQLITE_ROW || r == SQLITE_DONE;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t next = std::numeric_limits<std::int64_t>::min(), inserted = 0;
    for (;;) {
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, next);
        int r;
        bool fine = false;
        while ((r = sqlite3_step(read)) == SQLITE_ROW) {
            const std::int64_t rowid = sqlite3_column_int64(read, 0);
            sqlite3_reset(insert);
            for (int i = 0; i <= int(columns.size()); ++i)
                sqlite3_bind_value(insert, i + 1, sqlite3_column_value(read, i));
            const int w = sqlite3_step(insert);
            if (w != SQLITE_DONE)
                fail(out, w, QStringLiteral("Tabella %1").arg(table));
            inserted += sqlite3_changes(out);
            if (rowid == kMax) {
                fine = true;
                break;
            }
            next = rowid + 1;
        }
        if (fine || r == SQLITE_DONE)
            break;
        damaged = true;
        logEvent(QStringLiteral("RECUPERO|%1|pagina illeggibile dopo la riga %2|%3").arg(table).arg(next).arg(QString::fromUtf8(sqlite3_errmsg(in))));
        // The first rowid past the pages that cannot be read.
        std::int64_t passo = 1, trovato = 0;
        bool c = false;
        while (!c) {
            if (next > kMax - passo)
                break;
            if (legge(next + passo)) {
                trovato = next + passo;
                c = true;
            } else if (passo > kMax / 2) {
                break;
            } else {
                passo *= 2;
            }
        }
        if (!c)
            break;
        std::int64_t no = next + passo / 2, si = trovato;
        if (passo == 1)
            no = next;
        while (si - no > 1) {
            const std::int64_t mezzo = no + (si - no) / 2;
            (legge(mezzo) ? si : no) = mezzo;
        }
        next = si;
    }
    return inserted;
}

} // namespace

std::vector<SalvagedTable> SalvageReport::damaged() const
{
    std::vector<SalvagedTable> out;
    for (const SalvagedTable &t : tables)
        if (t.lost > 0 || t.lostUnknown)
            out.push_back(t);
    return out;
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

SalvageReport salvageArchive(const QString &damaged, const QString &templatePath, const QString &output)
{
    SalvageReport report;
    QFile::remove(output);
    if (!QFile::copy(templatePath, output)) {
        const QString err = descrizioneErroreDisco(errno);
        QFile::remove(output);
        throw DbError(75, QStringLiteral("Impossibile creare %1 dal modello %2: %3").arg(output, templatePath, err));
    }
    QFile::setPermissions(output, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        Handle out;
        int rc = sqlite3_open_v2(QFile::encodeName(output).constData(), &out.h, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            fail(out.h, rc, output);
        sqlite3_extended_result_codes(out.h, 1);
        // The work file has no reader but this: its journal in memory (a
        // code table's rows go back to the template's), synced once whole.
        exec(out.h, QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF"), output);

        // The damaged file, read only: nothing of it is ever written, not
        // even a journal.
        Handle in;
        rc = sqlite3_open_v2(QFile::encodeName(damaged).constData(), &in.h, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(in.h, 1);
            sqlite3_exec(in.h, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
            report.schemaRead = count(in.h, QStringLiteral("SELECT count(*) FROM sqlite_master")) >= 0;
        }

        QStringList tabelle;
        {
            Stmt st{prepare(out.h, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' "
                                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))};
            while (st.st && sqlite3_step(st) == SQLITE_ROW)
                tabelle << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        // The parents the archive's triggers keep are made again from the
        // cover pages, linked companies and payees as they are copied, never taken
        // from the damaged file.
        tabelle.removeIf([](const QString &t) {
            return t == QLatin1String("KV_DICHIARANTI") || t == QLatin1String("KV_DITTE") || t == QLatin1String("KV_TITOLARI") ||
                   t == QLatin1String("KV_EREDI");
        });
        exec(out.h, QStringLiteral("BEGIN"), output);
        for (const QString &tabella : tabelle) {
            SalvagedTable t;
            t.name = tabella;
            const std::int64_t delModello = count(out.h, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(tabella)));
            const QStringList vecchie = report.schemaRead ? columnsOf(in.h, tabella) : QStringList();
            if (vecchie.isEmpty()) {
                // Nothing to read of it: the table as the template has it.
                t.recovered = std::max<std::int64_t>(delModello, 0);
                t.keptFromTemplate = delModello > 0;
                report.tables.push_back(t);
                continue;
            }
            const QStringList nuove = columnsOf(out.h, tabella);
            QStringList comuni;
            for (const QString &c : nuove)
                if (vecchie.contains(c, Qt::CaseInsensitive))
                    comuni << c;
            // What the file held: the most any of its trees still counts.
            std::int64_t attese = count(in.h, QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(quoted(tabella)));
            {
                QStringList indici;
                Stmt st{prepare(in.h, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?1"))};
                if (st.st) {
                    const QByteArray n = tabella.toUtf8();
                    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
                    while (sqlite3_step(st) == SQLITE_ROW)
                        indici << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                }
                for (const QString &i : indici)
                    attese = std::max(attese, count(in.h, QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2").arg(quoted(tabella), quoted(i))));
            }
            exec(out.h, QStringLiteral("SAVEPOINT tabella"), output);
            exec(out.h, QStringLiteral("DELETE FROM main.%1").arg(quoted(tabella)), output);
            bool guasta = false;
            t.recovered = comuni.isEmpty() ? 0 : copyReadable(in.h, out.h, tabella, comuni, guasta);
            if (attese > t.recovered)
                t.lost = attese - t.recovered;
            else if (guasta && attese < 0)
                t.lostUnknown = true;
            if (delModello > 0 && (t.lost > 0 || t.lostUnknown)) {
                // A delivered code table: the template's whole list, not a
                // part of the office's.
                exec(out.h, QStringLiteral("ROLLBACK TO tabella"), output);
                t = SalvagedTable{tabella, delModello, 0, false, true};
            }
            exec(out.h, QStringLiteral("RELEASE tabella"), output);
            report.tables.push_back(t);
        }
        exec(out.h, QStringLiteral("COMMIT"), output);
        in.close();
        Stmt check{prepare(out.h, QStringLiteral("PRAGMA integrity_check"))};
        const bool integro = check.st && sqlite3_step(check) == SQLITE_ROW &&
                             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))) == QLatin1String("ok");
        sqlite3_finalize(check.st);
        check.st = nullptr;
        out.close();
        if (!integro)
            throw DbError(3049, QStringLiteral("L'archivio recuperato non e' integro."));
        if (!syncFile(output))
            throw DbError(75, QStringLiteral("Impossibile scrivere su disco %1: %2").arg(output, descrizioneErroreDisco(errno)));
    } catch (...) {
        QFile::remove(output);
        throw;
    }
    return report;
}

} // namespace kv::db
