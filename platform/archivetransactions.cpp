// Transactions and locking: nested transactions through savepoints, the
// wait for an archive another workstation holds (a few seconds at most,
// with the program's wait hook called: the hourglass of a windowed program),
// auto-numbers unique across handles, and the private copies of work tables
// that keep two workstations' runs apart.
#include "archiveinternal.h"
#include "archiverelations.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>
#include <mutex>
#include <utility>

namespace kv::db {

using namespace detail;

namespace detail {
std::atomic<int> g_openTransactions{0};
} // namespace detail

int openTransactions()
{
    return g_openTransactions.load();
}

namespace {

std::mutex g_handlesMutex;
std::vector<sqlite3 *> g_handles;   // the program's own, which archiveHeld() asks

} // namespace

namespace detail {

void registerHandle(sqlite3 *h)
{
    const std::lock_guard lock(g_handlesMutex);
    g_handles.push_back(h);
}

void unregisterHandle(sqlite3 *h)
{
    const std::lock_guard lock(g_handlesMutex);
    std::erase(g_handles, h);
}

} // namespace detail

void Database::markAsOtherWorkstation()
{
    detail::unregisterHandle(m_db);
}

namespace {

// The engine's own word: a transaction begun by any statement, a savepoint
// included, or a selection still stepping.
bool holds(sqlite3 *h)
{
    if (!sqlite3_get_autocommit(h))
        return true;
    for (sqlite3_stmt *st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st))
            return true;
    return false;
}

} // namespace

bool archiveHeld()
{
    const std::lock_guard lock(g_handlesMutex);
    for (sqlite3 *h : g_handles)
        if (holds(h))
            return true;
    return false;
}

bool Database::holdsArchive() const
{
    return m_db && holds(m_db);
}

int Database::pendingForeignKeyViolations() const
{
    int pendenti = 0, massimo = 0;
    if (!m_db || sqlite3_db_status(m_db, SQLITE_DBSTATUS_DEFERRED_FKS, &pendenti, &massimo, 0) != SQLITE_OK)
        return 0;
    return pendenti;
}

void Database::waitForNobody()
{
    if (m_db)
        sqlite3_busy_handler(m_db, nullptr, nullptr);
}

namespace {

// Set at start-up, read by every handle in any thread at the start of a wait.
std::mutex g_waitHookMutex;
WaitHook g_waitHook;

} // namespace

void setWaitHook(WaitHook hook)
{
    const std::lock_guard lock(g_waitHookMutex);
    g_waitHook = hook;
}

WaitHook waitHook()
{
    const std::lock_guard lock(g_waitHookMutex);
    return g_waitHook;
}

// How long a statement waits for an archive held by another program.
constexpr std::int64_t kBusyWaitMs = 4000;

int Database::busyWait(void *database, int attempt)
{
    auto *d = static_cast<Database *>(database);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (attempt == 0 || d->m_waitStarted < 0) {
        d->m_waitStarted = now;
        // The hourglass of a windowed program.
        const WaitHook hook = waitHook();
        if (hook.begin && !d->m_waitEnd && hook.begin())
            d->m_waitEnd = hook.end;
    }
    const std::int64_t waited = now - d->m_waitStarted;
    if (waited >= kBusyWaitMs) {
        d->endWait();
        return 0;
    }
    // Short naps first, as most holds last a few milliseconds.
    static const int naps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int nap = naps[std::min<size_t>(size_t(attempt), std::size(naps) - 1)];
    QThread::msleep(unsigned(std::min<std::int64_t>(nap, kBusyWaitMs - waited)));
    return 1;
}

void Database::endWait()
{
    m_waitStarted = -1;
    if (auto end = std::exchange(m_waitEnd, nullptr))
        end();
}

int Database::stepStatement(sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    if (m_waitStarted >= 0)
        endWait();
    return rc;
}

void Database::begin(bool immediate)
{
    if (m_depth == 0)
        execute(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
    else
        execute(QStringLiteral("SAVEPOINT kv%1").arg(m_depth));
    if (++m_depth == 1)
        ++g_openTransactions;
}

void Database::commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        try {
            execute(QStringLiteral("COMMIT"));
        } catch (const DbError &e) {
            if (e.code() != ErrMissingParent)
                throw;
            // A row whose parent is missing: the transaction is still open,
            // so what is missing can be named before all of it is undone.
            QString testo;
            try {
                testo = missingParentMessage(*this);
            } catch (const DbError &) {
                testo = QStringLiteral("Dati collegati non trovati in archivio: i dati non sono stati memorizzati");
            }
            rollback();
            throw DbError(ErrMissingParent, testo);
        }
    } else
        execute(QStringLiteral("RELEASE kv%1").arg(m_depth - 1));
    if (--m_depth == 0)
        --g_openTransactions;
}

void Database::rollback()
{
    if (m_depth <= 0 || !m_db)
        return;
    if (--m_depth == 0) {
        --g_openTransactions;
        if (!sqlite3_get_autocommit(m_db))
            execute(QStringLiteral("ROLLBACK"));
    } else {
        execute(QStringLiteral("ROLLBACK TO kv%1").arg(m_depth));
        execute(QStringLiteral("RELEASE kv%1").arg(m_depth));
    }
}

std::int64_t Database::nextCounter(const QString &table, const QString &column)
{
    const QString maxPlusOne = QStringLiteral("(SELECT ifnull(max(%1),0)+1 FROM %2)").arg(quoted(column), quoted(table));
    if (!tableExists(QStringLiteral("KV_CONTATORI")))
        return scalar(QStringLiteral("SELECT ") + maxPlusOne).toInt();
    // One statement, so two handles can never be given the same number.
    return scalar(QStringLiteral(
                      "INSERT INTO KV_CONTATORI (TABELLA, CAMPO, ULTIMO) VALUES (?1, ?2, %1) "
                      "ON CONFLICT (TABELLA, CAMPO) DO UPDATE SET ULTIMO = max(ULTIMO + 1, %1) "
                      "RETURNING ULTIMO").arg(maxPlusOne),
                  {table.toUpper(), column.toUpper()})
        .toInt();
}

namespace {
// Whether the handle has a database of that name attached.
bool attached(Database &db, const QString &schema)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = ?1 COLLATE NOCASE"), {schema})
               .toInt() != 0;
}
} // namespace

void Database::makePrivate(const QString &table)
{
    makePrivate(table, QStringLiteral("temp"));
}

void Database::makePrivate(const QString &table, const QString &schema)
{
    const Value sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"), {table});
    if (sql.isNull())
        raise(ErrNoSuchTable, table);
    const bool temp = schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0;
    const QString s = temp ? QStringLiteral("temp") : quoted(schema);
    // Attached outside any transaction, as the engine wants it; a nameless
    // file of the handle's own, removed when it is let go.
    if (!temp && !attached(*this, schema))
        execute(QStringLiteral("ATTACH DATABASE '' AS %1").arg(s));
    Transaction t(*this);
    execute(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(s, quoted(table)));
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString ddl = sql.toText();
    ddl.replace(createTable, QStringLiteral("CREATE TABLE %1.").arg(s));
    execute(ddl);
    Stmt st{prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=?1 COLLATE NOCASE AND sql IS NOT NULL"), {table})};
    std::vector<std::pair<QString, QString>> indexes;
    int rc;
    while ((rc = stepStatement(st)) == SQLITE_ROW)
        indexes.emplace_back(columnValue(st, 0).toText(), columnValue(st, 1).toText());
    check(rc);
    static const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\"[^\"]+\"|\\S+)"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[name, isql] : indexes) {
        QString d = isql;
        d.replace(createIndex, QStringLiteral("CREATE \\1INDEX %1.%2").arg(s, quoted(name)));
        execute(d);
    }
    t.commit();
    // The journal serves only a rollback: in memory, not a temporary file grown and freed a transaction.
    execute(QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(s));
    // Only this table's facts change; record sets already open on it keep
    // the facts they were opened with.
    std::erase_if(m_tables, [&](const auto &info) { return info->name.compare(table, Qt::CaseInsensitive) == 0; });
}

void Database::detachPrivate(const QString &schema)
{
    if (attached(*this, schema))
        execute(QStringLiteral("DETACH DATABASE %1").arg(quoted(schema)));
}

void Database::makePrivateOnce(const QString &table)
{
    const Value privata = scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='table' AND name=?1 COLLATE NOCASE"), {table});
    if (privata.toInt() == 0)
        makePrivate(table);
}

} // namespace kv::db
