#include "archive.h"
#include "lockfile.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QFile>
#include <atomic>
#include <QRegularExpression>
#include <cmath>
#include <sys/stat.h>

namespace kv::db {

namespace {

// Handles of this process inside a transaction.
std::atomic<int> g_openTransactions{0};


QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

QString ourMessage(int code, const QString &arg = QString())
{
    switch (code) {
    case ErrNoCurrentRecord:
        return QStringLiteral("Nessun record corrente.");
    case ErrFieldTooSmall:
        return QStringLiteral("Il campo %1 e' troppo piccolo per i dati che si e' tentato di inserire.").arg(arg);
    case ErrNoSuchField:
        return QStringLiteral("Campo %1 non trovato.").arg(arg);
    case ErrNoSuchTable:
        return QStringLiteral("Impossibile trovare la tabella '%1'.").arg(arg);
    case ErrNoSuchIndex:
        return QStringLiteral("'%1' non e' un indice di questa tabella.").arg(arg);
    case ErrNotUpdatable:
        return QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura.");
    case ErrNotInEdit:
        return QStringLiteral("Update o CancelUpdate senza AddNew o Edit.");
    case ErrDuplicateKey:
        return QStringLiteral("Le modifiche richieste non sono state apportate perche' creerebbero valori duplicati nell'indice %1.").arg(arg);
    case ErrClosed:
        return QStringLiteral("L'oggetto non e' piu' valido.");
    case ErrConversion:
        return QStringLiteral("Errore di conversione del tipo di dati (campo %1).").arg(arg);
    case ErrLocked:
        return QStringLiteral("L'archivio e' in uso esclusivo da un'altra postazione.");
    case ErrDataChanged:
        return QStringLiteral("Il motore di database ha interrotto il processo perche' un altro utente e l'utente corrente "
                              "stanno tentando di modificare contemporaneamente gli stessi dati.");
    case ErrRecordDeleted:
        return QStringLiteral("Record eliminato.");
    case ErrNotArchive:
        return QStringLiteral("Formato di database non riconosciuto: '%1' non e' un archivio.").arg(arg);
    }
    return arg;
}

[[noreturn]] void raise(int code, const QString &arg = QString())
{
    throw DbError(code, ourMessage(code, arg));
}

void bindValue(sqlite3_stmt *st, int i, const Value &v)
{
    const auto &raw = v.raw();
    if (const auto *s = std::get_if<QString>(&raw)) {
        const QByteArray u = s->toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    } else if (const auto *n = std::get_if<std::int64_t>(&raw)) {
        sqlite3_bind_int64(st, i, *n);
    } else if (const auto *d = std::get_if<double>(&raw)) {
        sqlite3_bind_double(st, i, *d);
    } else {
        sqlite3_bind_null(st, i);
    }
}

Value columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return Value(std::int64_t(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        return Value(QString::fromUtf8(p, sqlite3_column_bytes(st, i)));
    }
    }
}

// A prepared statement that is finalized whatever happens.
struct Stmt {
    sqlite3_stmt *st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
    operator sqlite3_stmt *() const { return st; }
};

// What a field receives: text for a text field (refused when longer than the
// field), a number for a numeric field (text read the Italian way).
Value coerce(const Column &c, const Value &v)
{
    if (v.isNull())
        return v;
    if (c.isText) {
        const QString t = v.toText();
        if (c.width > 0 && t.size() > c.width)
            raise(ErrFieldTooSmall, c.name);
        return Value(t);
    }
    if (v.isText()) {
        const auto d = parseItalianNumber(v.toText());
        if (!d)
            raise(ErrConversion, c.name);
        if (*d == std::trunc(*d) && std::fabs(*d) < 9.0e15)
            return Value(std::int64_t(*d));
        return Value(*d);
    }
    return v;
}

// A value sought on an index: like a stored value, but a text longer than
// the field simply finds nothing instead of raising an error.
Value seekValue(const Column &c, const Value &v)
{
    if (v.isNull())
        return v;
    if (c.isText)
        return Value(v.toText());
    if (v.isText()) {
        const auto d = parseItalianNumber(v.toText());
        return d ? Value(*d) : v;
    }
    return v;
}

} // namespace

int TableInfo::columnIndex(const QString &n) const
{
    // Programs name fields as the schema spells them: an exact match first
    // (a length test and a compare of code units), then any case.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == n)
            return int(i);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------- Database

namespace {

// The file a path names now: device and inode, or nothing.
std::optional<std::pair<dev_t, ino_t>> fileAt(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &path, OpenMode mode)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        throw DbError(3044, QStringLiteral("'%1' non e' un percorso valido o il file non esiste.").arg(path));
    // The engine would take an empty file for a new, empty archive.
    if (fi.size() == 0)
        raise(ErrNotArchive, path);
    if (mode == OpenMode::Exclusive && LockFile::inUse(path))
        raise(ErrLocked);
    // A shared handle is listed in the lock file before it first reads the
    // archive: a compaction that takes the archive later sees it and stops.
    QString entry;
    if (mode == OpenMode::Shared)
        entry = LockFile::add(path);
    try {
        // A compaction puts a new file in the archive's place while it holds
        // the old one; a handle that waited for it and then finds another
        // file at the path opens again, so it never writes into the old one.
        for (int attempt = 0;; ++attempt) {
            if (auto db = openFile(path, mode)) {
                if (mode == OpenMode::Exclusive) {
                    // Held now: a handle listed meanwhile has the archive open.
                    if (LockFile::inUse(path))
                        raise(ErrLocked);
                    entry = LockFile::add(path);
                }
                db->m_lockEntry = entry;
                return db;
            }
            if (attempt >= 50)
                raise(ErrLocked);
        }
    } catch (...) {
        if (!entry.isEmpty())
            LockFile::remove(path, entry);
        throw;
    }
}

std::unique_ptr<Database> Database::openFile(const QString &path, OpenMode mode)
{
    std::unique_ptr<Database> db(new Database);
    db->m_path = path;
    db->m_mode = mode;
    const QByteArray p = QFile::encodeName(path);
    const auto before = fileAt(p);
    sqlite3 *h = nullptr;
    // Read-only is the engine's plain read-only mode, not "immutable": the
    // file may be changed by other workstations while it is open, and the
    // engine's read locks keep each read consistent.
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close(h);
        throw DbError(rc, QStringLiteral("Impossibile aprire l'archivio %1: %2").arg(path, msg));
    }
    db->m_db = h;
    // The engine opened the file the path named before and after its open.
    if (!before || fileAt(p) != before) {
        db->m_db = nullptr;
        sqlite3_close(h);
        return nullptr;
    }
    // A statement that finds the archive held by another program waits for
    // its turn, a few seconds at most with the hourglass shown, then fails
    // with the engine's error; the rollback journal suits a shared folder.
    sqlite3_busy_handler(h, &Database::busyWait, db.get());
    sqlite3_extended_result_codes(h, 1);
    try {
        if (mode != OpenMode::ReadOnly)
            db->execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (mode == OpenMode::Exclusive) {
            db->execute(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            db->execute(QStringLiteral("BEGIN EXCLUSIVE"));
            db->execute(QStringLiteral("COMMIT"));
        }
    } catch (const DbError &e) {
        db->m_db = nullptr;
        sqlite3_close(h);
        if ((e.code() & 0xff) == SQLITE_NOTADB)
            raise(ErrNotArchive, path);
        throw;
    } catch (...) {
        db->m_db = nullptr;
        sqlite3_close(h);
        throw;
    }
    // Still the file at the path once the engine let it read?
    if (fileAt(p) != before) {
        db->m_db = nullptr;
        sqlite3_close(h);
        return nullptr;
    }
    db->m_link = std::make_shared<detail::Link>(detail::Link{h, db.get()});
    return db;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (!m_db)
        return;
    if (m_link) {
        m_link->db = nullptr;
        m_link->owner = nullptr;
        m_link.reset();
    }
    // Selections still open release their read locks now; the engine frees
    // the connection when the last of them is finalized.
    for (sqlite3_stmt *st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        sqlite3_reset(st);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (m_depth > 0)
        --g_openTransactions;
    m_depth = 0;
    m_tables.clear();
    if (!m_lockEntry.isEmpty())
        LockFile::remove(m_path, m_lockEntry);
    m_lockEntry.clear();
}

// How long a statement waits for an archive held by another program.
constexpr std::int64_t kBusyWaitMs = 4000;

int Database::busyWait(void *database, int attempt)
{
    auto *d = static_cast<Database *>(database);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (attempt == 0 || d->m_waitStarted < 0) {
        d->m_waitStarted = now;
        // The hourglass, in the program's own thread of a windowed program.
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (app && !d->m_waitCursor && QThread::currentThread() == app->thread()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            d->m_waitCursor = true;
        }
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
    if (m_waitCursor) {
        m_waitCursor = false;
        QGuiApplication::restoreOverrideCursor();
    }
}

int Database::stepStatement(sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    if (m_waitStarted >= 0)
        endWait();
    return rc;
}

bool Database::readRow(const TableInfo &t, std::int64_t rowid, std::vector<Value> &row)
{
    Stmt st{prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoted(t.name)), {Value(rowid)})};
    const int rc = stepStatement(st);
    check(rc);
    row.clear();
    if (rc != SQLITE_ROW)
        return false;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        row.push_back(columnValue(st, i));
    return true;
}

Database::StoreOutcome Database::storeIfUnchanged(const TableInfo &t, std::int64_t rowid, const QStringList &columns,
                                                  const Params &values, const std::vector<Value> &seen)
{
    QStringList sets, same;
    Params params = values;
    for (const QString &c : columns)
        sets << quoted(c) + QStringLiteral(" = ?");
    params.push_back(Value(rowid));
    // IS compares as the field does (its collation, numbers by value) and
    // treats two nulls as equal.
    for (size_t i = 0; i < t.columns.size() && i < seen.size(); ++i) {
        same << quoted(t.columns[i].name) + QStringLiteral(" IS ?");
        params.push_back(seen[i]);
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(t.name), sets.join(','));
    if (!same.isEmpty())
        sql += QStringLiteral(" AND ") + same.join(QStringLiteral(" AND "));
    if (execute(sql, params) > 0)
        return StoreOutcome::Stored;
    return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE rowid = ?").arg(quoted(t.name)), {Value(rowid)}).toInt() > 0
               ? StoreOutcome::Changed
               : StoreOutcome::Deleted;
}

void Database::check(int rc, const char *what) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("archivio chiuso");
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        msg = QStringLiteral("L'archivio e' occupato da un'altra postazione; riprovare. (%1)").arg(msg);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        raise(ErrDuplicateKey, msg);
    if (primary == SQLITE_READONLY)
        raise(ErrNotUpdatable);
    if (what)
        msg = QString::fromUtf8(what) + QStringLiteral(": ") + msg;
    throw DbError(rc, msg);
}

sqlite3_stmt *Database::prepare(const QString &sql, const Params &params)
{
    if (!m_db)
        raise(ErrClosed);
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &st, nullptr);
    if (m_waitStarted >= 0)
        endWait();
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        check(rc);
    }
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(st, int(i) + 1, params[i]);
    return st;
}

int Database::execute(const QString &sql, const Params &params)
{
    Stmt st{prepare(sql, params)};
    int rc;
    while ((rc = stepStatement(st)) == SQLITE_ROW) {
    }
    check(rc);
    return sqlite3_changes(m_db);
}

Value Database::scalar(const QString &sql, const Params &params)
{
    Stmt st{prepare(sql, params)};
    const int rc = stepStatement(st);
    check(rc);
    if (rc == SQLITE_ROW && sqlite3_column_count(st) > 0)
        return columnValue(st, 0);
    return Value();
}

bool Database::tableExists(const QString &table)
{
    const Value v = scalar(QStringLiteral(
        "SELECT count(*) FROM (SELECT name FROM sqlite_temp_master WHERE type='table' AND name=?1 COLLATE NOCASE "
        "UNION ALL SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE)"),
        {table});
    return v.toInt() > 0;
}

const TableInfo &Database::tableInfo(const QString &table)
{
    return *sharedTableInfo(table);
}

std::shared_ptr<const TableInfo> Database::sharedTableInfo(const QString &table)
{
    for (const auto &t : m_tables)
        if (t->name.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    if (!tableExists(table))
        raise(ErrNoSuchTable, table);
    auto info = std::make_unique<TableInfo>();
    Stmt st{prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), {table})};
    // pragma_table_info finds a private (temp) copy before the shared table.
    int rc;
    while ((rc = stepStatement(st)) == SQLITE_ROW) {
        Column c;
        c.name = columnValue(st, 0).toText();
        c.declaredType = columnValue(st, 1).toText().toUpper();
        c.isCounter = c.declaredType.startsWith(QStringLiteral("COUNTER"));
        c.isText = !c.isCounter && (c.declaredType.contains(QStringLiteral("CHAR")) ||
                                    c.declaredType.contains(QStringLiteral("TEXT")) ||
                                    c.declaredType.contains(QStringLiteral("CLOB")) ||
                                    c.declaredType.isEmpty());
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        const auto m = width.match(c.declaredType);
        if (c.isText && m.hasMatch())
            c.width = m.captured(1).toInt();
        info->columns.push_back(c);
    }
    check(rc);
    // The table's own spelling of its name.
    info->name = scalar(QStringLiteral(
        "SELECT name FROM (SELECT name, 0 AS o FROM sqlite_temp_master WHERE type='table' AND name=?1 COLLATE NOCASE "
        "UNION ALL SELECT name, 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE) ORDER BY o LIMIT 1"),
        {table}).toText();
    m_tables.push_back(std::move(info));
    return m_tables.back();
}

QStringList Database::indexColumns(const QString &table, const QString &index)
{
    QStringList cols;
    const QString name = table + QStringLiteral("__") + index;
    Stmt st{prepare(QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"), {name})};
    int rc;
    while ((rc = stepStatement(st)) == SQLITE_ROW)
        cols << columnValue(st, 0).toText();
    check(rc);
    return cols;
}

int openTransactions()
{
    return g_openTransactions.load();
}

void Database::begin()
{
    if (m_depth == 0)
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execute(QStringLiteral("SAVEPOINT kv%1").arg(m_depth));
    if (++m_depth == 1)
        ++g_openTransactions;
}

void Database::commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1)
        execute(QStringLiteral("COMMIT"));
    else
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

void Database::makePrivate(const QString &table)
{
    const Value sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"), {table});
    if (sql.isNull())
        raise(ErrNoSuchTable, table);
    Transaction t(*this);
    execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoted(table)));
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString ddl = sql.toText();
    ddl.replace(createTable, QStringLiteral("CREATE TEMP TABLE "));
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
        d.replace(createIndex, QStringLiteral("CREATE \\1INDEX temp.%1").arg(quoted(name)));
        execute(d);
    }
    t.commit();
    // Only this table's facts change; record sets already open on it keep
    // the facts they were opened with.
    std::erase_if(m_tables, [&](const auto &info) { return info->name.compare(table, Qt::CaseInsensitive) == 0; });
}

void Database::makePrivateOnce(const QString &table)
{
    const Value privata = scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='table' AND name=?1 COLLATE NOCASE"), {table});
    if (privata.toInt() == 0)
        makePrivate(table);
}

std::unique_ptr<Recordset> Database::openTable(const QString &table, const QString &index)
{
    std::unique_ptr<Recordset> rs(new Recordset(*this, sharedTableInfo(table)));
    rs->setIndex(index);
    rs->moveFirst();
    return rs;
}

std::unique_ptr<Query> Database::openQuery(const QString &sql, const Params &params)
{
    std::unique_ptr<Query> q(new Query);
    q->m_link = m_link;
    Stmt st{prepare(sql, params)};
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        q->m_names << QString::fromUtf8(sqlite3_column_name(st, i));
    int rc;
    while ((rc = stepStatement(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(columnValue(st, i));
        q->m_rows.push_back(std::move(row));
    }
    check(rc);
    q->m_deleted.assign(q->m_rows.size(), false);
    return q;
}

std::unique_ptr<Query> Database::openTableQuery(const QString &table, const QString &where, const Params &params,
                                                const QString &orderBy)
{
    const auto info = sharedTableInfo(table);
    QString sql = QStringLiteral("SELECT rowid AS kv_rowid, * FROM %1").arg(quoted(info->name));
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    std::unique_ptr<Query> q = openQuery(sql, params);
    q->m_table = info;
    q->m_names.removeFirst();
    for (auto &row : q->m_rows) {
        q->m_rowids.push_back(row.front().toInt());
        row.erase(row.begin());
    }
    return q;
}

std::unique_ptr<Cursor> Database::openCursor(const QString &sql, const Params &params)
{
    sqlite3_stmt *st = prepare(sql, params);
    std::unique_ptr<Cursor> c(new Cursor);
    c->m_link = m_link;
    c->m_conn = m_db;
    c->m_st = st;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        c->m_names << QString::fromUtf8(sqlite3_column_name(st, i));
    return c;
}

// ------------------------------------------------------------------ Cursor

Cursor::~Cursor()
{
    // A statement of a closed database is still finalized here: the engine
    // keeps the connection until its last statement is gone.
    sqlite3_finalize(m_st);
}

void Cursor::close()
{
    sqlite3_finalize(m_st);
    m_st = nullptr;
    m_onRow = false;
    m_done = true;
}

void Cursor::checkOpen() const
{
    if (!m_st || !m_link || m_link->db != m_conn)
        raise(ErrClosed);
}

bool Cursor::next()
{
    checkOpen();
    m_onRow = false;
    if (m_done)
        return false;
    const int rc = m_link->owner->stepStatement(m_st);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    m_done = true;
    if (rc != SQLITE_DONE) {
        try {
            m_link->owner->check(rc);
        } catch (...) {
            sqlite3_reset(m_st);
            throw;
        }
    }
    // Releases the read lock at once, not when the cursor goes.
    sqlite3_reset(m_st);
    return false;
}

void Cursor::rerun(const Params &params)
{
    checkOpen();
    m_onRow = false;
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(m_st, int(i) + 1, params[i]);
    m_done = false;
}

void Cursor::stop()
{
    m_onRow = false;
    m_done = true;
    if (m_st)
        sqlite3_reset(m_st);
}

Value Cursor::field(int column) const
{
    checkOpen();
    if (column < 0 || column >= int(m_names.size()))
        raise(ErrNoSuchField, QString::number(column));
    if (!m_onRow)
        raise(ErrNoCurrentRecord);
    // The engine keeps the row's values until the next step.
    return columnValue(m_st, column);
}

Value Cursor::field(const QString &name) const
{
    checkOpen();
    for (int i = 0; i < int(m_names.size()); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(i);
    raise(ErrNoSuchField, name);
}

QString Cursor::columnName(int column) const
{
    if (column < 0 || column >= int(m_names.size()))
        raise(ErrNoSuchField, QString::number(column));
    return m_names[column];
}

// --------------------------------------------------------------- Recordset

Recordset::Recordset(Database &db, std::shared_ptr<const TableInfo> info) : m_link(db.m_link), m_info(std::move(info)) {}

Database &Recordset::db() const
{
    if (!m_link || !m_link->db)
        raise(ErrClosed);
    return *m_link->owner;
}

Recordset::~Recordset() = default;

void Recordset::close()
{
    m_link.reset();
    clearCurrent();
}

void Recordset::setIndex(const QString &index)
{
    db();
    m_keys.clear();
    m_keyCols.clear();
    if (!index.isEmpty()) {
        m_keys = db().indexColumns(m_info->name, index);
        if (m_keys.isEmpty())
            raise(ErrNoSuchIndex, index);
        for (const QString &k : m_keys)
            m_keyCols.push_back(m_info->columnIndex(k));
    }
    m_index = index;
    // The current row stays current; its position is re-read in the new order.
    if (m_rowid) {
        m_posKeys.clear();
        for (int c : m_keyCols)
            m_posKeys.push_back(m_row[size_t(c)]);
        m_posRowid = m_rowid;
    }
}

void Recordset::clearCurrent()
{
    m_rowid.reset();
    m_row.clear();
}

void Recordset::load(sqlite3_stmt *st)
{
    m_rowid = sqlite3_column_int64(st, 0);
    m_row.clear();
    for (size_t i = 0; i < m_info->columns.size(); ++i)
        m_row.push_back(columnValue(st, int(i) + 1));
    m_posKeys.clear();
    for (int c : m_keyCols)
        m_posKeys.push_back(m_row[size_t(c)]);
    m_posRowid = m_rowid;
}

QString Recordset::orderBy(bool forward) const
{
    QStringList parts;
    const QString dir = forward ? QString() : QStringLiteral(" DESC");
    for (const QString &k : m_keys)
        parts << quoted(k) + dir;
    parts << QStringLiteral("rowid") + dir;
    return parts.join(QStringLiteral(", "));
}

// Moves to the row after (forward) or before the remembered position in
// index order, or to the first/last row when fromCurrent is false. Returns
// whether a row was found.
bool Recordset::step(bool forward, bool fromCurrent)
{
    db();
    QString where;
    Params params;
    if (fromCurrent && m_posRowid) {
        bool anyNull = false;
        for (const Value &v : m_posKeys)
            anyNull = anyNull || v.isNull();
        QStringList cols;
        for (const QString &k : m_keys)
            cols << quoted(k);
        cols << QStringLiteral("rowid");
        if (!anyNull && forward) {
            // Row values let the engine seek straight into the index. Not
            // backwards: rows with a null key part sort first, and a row-value
            // comparison with a null in it is never true, so it would skip them.
            QStringList marks;
            for (const Value &v : m_posKeys) {
                marks << QStringLiteral("?");
                params.push_back(v);
            }
            marks << QStringLiteral("?");
            params.push_back(Value(*m_posRowid));
            where = QStringLiteral("(%1) %2 (%3)").arg(cols.join(','), forward ? QStringLiteral(">") : QStringLiteral("<"), marks.join(','));
        } else {
            // Nulls sort first; spell the comparison out column by column.
            QStringList alternatives;
            QStringList equalSoFar;
            Params equalParams;
            const int n = int(m_posKeys.size());
            for (int i = 0; i <= n; ++i) {
                const bool isRowid = i == n;
                const QString col = cols[i];
                const Value v = isRowid ? Value(*m_posRowid) : m_posKeys[size_t(i)];
                QString cmp;
                Params cmpParams;
                if (v.isNull()) {
                    cmp = forward ? col + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
                } else {
                    cmp = forward ? col + QStringLiteral(" > ?") : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(col);
                    cmpParams.push_back(v);
                }
                QStringList term = equalSoFar;
                term << cmp;
                alternatives << QStringLiteral("(") + term.join(QStringLiteral(" AND ")) + QStringLiteral(")");
                params.insert(params.end(), equalParams.begin(), equalParams.end());
                params.insert(params.end(), cmpParams.begin(), cmpParams.end());
                if (v.isNull()) {
                    equalSoFar << col + QStringLiteral(" IS NULL");
                } else {
                    equalSoFar << col + QStringLiteral(" = ?");
                    equalParams.push_back(v);
                }
            }
            where = alternatives.join(QStringLiteral(" OR "));
        }
    }
    QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(quoted(m_info->name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderBy(forward) + QStringLiteral(" LIMIT 1");
    Stmt st{db().prepare(sql, params)};
    const int rc = db().stepStatement(st);
    db().check(rc);
    if (rc == SQLITE_ROW) {
        load(st);
        return true;
    }
    clearCurrent();
    return false;
}

bool Recordset::seek(const Params &values)
{
    db();
    if (m_keys.isEmpty() || values.empty() || values.size() > size_t(m_keys.size()))
        raise(ErrNoSuchIndex, m_index);
    QStringList conds;
    Params params;
    for (size_t i = 0; i < values.size(); ++i) {
        const Value v = seekValue(m_info->columns[size_t(m_keyCols[i])], values[i]);
        if (v.isNull()) {
            conds << quoted(m_keys[int(i)]) + QStringLiteral(" IS NULL");
        } else {
            conds << quoted(m_keys[int(i)]) + QStringLiteral(" = ?");
            params.push_back(v);
        }
    }
    const QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                            .arg(quoted(m_info->name), conds.join(QStringLiteral(" AND ")), orderBy(true));
    Stmt st{db().prepare(sql, params)};
    const int rc = db().stepStatement(st);
    db().check(rc);
    m_mode = EditMode::None;
    if (rc == SQLITE_ROW) {
        load(st);
        m_noMatch = false;
        m_bof = m_eof = false;
        return true;
    }
    clearCurrent();
    m_noMatch = true;
    return false;
}

void Recordset::moveFirst()
{
    m_mode = EditMode::None;
    const bool found = step(true, false);
    m_bof = m_eof = !found;
}

void Recordset::moveLast()
{
    m_mode = EditMode::None;
    const bool found = step(false, false);
    m_bof = m_eof = !found;
}

void Recordset::moveNext()
{
    m_mode = EditMode::None;
    if (m_eof)
        return;
    if (m_bof && !m_rowid) {
        moveFirst();
        return;
    }
    if (!step(true, true)) {
        m_eof = true;
        m_bof = false;
        // Stay after the last row: a MovePrevious comes back to it.
    } else {
        m_bof = false;
    }
}

void Recordset::movePrevious()
{
    m_mode = EditMode::None;
    if (m_bof)
        return;
    if (m_eof && !m_rowid) {
        moveLast();
        return;
    }
    if (!step(false, true)) {
        m_bof = true;
        m_eof = false;
    } else {
        m_eof = false;
    }
}

std::int64_t Recordset::recordCount()
{
    db();
    return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(m_info->name))).toInt();
}

Value Recordset::field(const QString &name) const
{
    db();
    const int c = m_info->columnIndex(name);
    if (c < 0)
        raise(ErrNoSuchField, name);
    if (m_mode != EditMode::None)
        return m_buffer[size_t(c)];
    if (!m_rowid)
        raise(ErrNoCurrentRecord);
    return m_row[size_t(c)];
}

void Recordset::setField(const QString &name, const Value &v)
{
    db();
    const int c = m_info->columnIndex(name);
    if (c < 0)
        raise(ErrNoSuchField, name);
    if (m_mode == EditMode::None)
        raise(ErrNotInEdit);
    const Column &col = m_info->columns[size_t(c)];
    m_buffer[size_t(c)] = coerce(col, v);
    m_dirty[size_t(c)] = true;
}

void Recordset::addNew()
{
    db();
    m_buffer.assign(m_info->columns.size(), Value());
    m_dirty.assign(m_info->columns.size(), false);
    // Column defaults, as a new row would get them.
    for (size_t i = 0; i < m_info->columns.size(); ++i) {
        const Column &c = m_info->columns[i];
        if (c.isCounter) {
            m_buffer[i] = Value(db().nextCounter(m_info->name, c.name));
            m_dirty[i] = true;
        } else if (!c.isText) {
            m_buffer[i] = Value(std::int64_t(0));
        }
    }
    m_mode = EditMode::AddNew;
}

void Recordset::edit()
{
    db();
    if (!m_rowid)
        raise(ErrNoCurrentRecord);
    beginEdit(m_row);
}

void Recordset::edit(const std::vector<Value> &seen)
{
    db();
    if (!m_rowid)
        raise(ErrNoCurrentRecord);
    if (seen.size() != m_info->columns.size())
        raise(ErrNoSuchField, m_info->name);
    beginEdit(seen);
}

void Recordset::beginEdit(std::vector<Value> seen)
{
    std::vector<Value> now;
    if (!db().readRow(*m_info, *m_rowid, now)) {
        // Gone: the position stays, so MoveNext goes on to the row after it.
        m_mode = EditMode::None;
        clearCurrent();
        raise(ErrRecordDeleted);
    }
    m_seen = std::move(seen);
    m_buffer = std::move(now);
    m_dirty.assign(m_info->columns.size(), false);
    m_mode = EditMode::Edit;
}

std::vector<Value> Recordset::currentRow() const
{
    db();
    if (!m_rowid)
        raise(ErrNoCurrentRecord);
    return m_row;
}

void Recordset::cancelUpdate()
{
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
    m_seen.clear();
}

void Recordset::update()
{
    db();
    if (m_mode == EditMode::None)
        raise(ErrNotInEdit);
    QStringList cols;
    Params params;
    if (m_mode == EditMode::AddNew) {
        QStringList marks;
        for (size_t i = 0; i < m_info->columns.size(); ++i) {
            const Column &c = m_info->columns[i];
            if (!m_dirty[i] && !(!c.isText && !c.isCounter))
                continue;
            cols << quoted(c.name);
            marks << QStringLiteral("?");
            params.push_back(m_buffer[i]);
        }
        QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_info->name))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(m_info->name), cols.join(','), marks.join(','));
        db().execute(sql, params);
        m_lastModified = sqlite3_last_insert_rowid(db().handle());
    } else {
        for (size_t i = 0; i < m_info->columns.size(); ++i) {
            if (!m_dirty[i])
                continue;
            cols << m_info->columns[i].name;
            params.push_back(m_buffer[i]);
        }
        const std::int64_t rowid = *m_rowid;
        const auto endEdit = [&] {
            m_mode = EditMode::None;
            m_buffer.clear();
            m_dirty.clear();
            m_seen.clear();
        };
        if (!cols.isEmpty()) {
            const auto outcome = db().storeIfUnchanged(*m_info, rowid, cols, params, m_seen);
            if (outcome != Database::StoreOutcome::Stored) {
                // Nothing written; the program sees the row as it is now.
                endEdit();
                std::vector<Value> now;
                if (outcome == Database::StoreOutcome::Changed && db().readRow(*m_info, rowid, now)) {
                    reload(std::move(now));
                    raise(ErrDataChanged);
                }
                clearCurrent();
                raise(ErrRecordDeleted);
            }
        }
        m_lastModified = rowid;
        endEdit();
        // The row keeps being current, as stored.
        std::vector<Value> now;
        if (db().readRow(*m_info, rowid, now))
            reload(std::move(now));
        else
            clearCurrent();
        return;
    }
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

void Recordset::reload(std::vector<Value> row)
{
    m_row = std::move(row);
    m_posKeys.clear();
    for (int c : m_keyCols)
        m_posKeys.push_back(m_row[size_t(c)]);
    m_posRowid = m_rowid;
}

void Recordset::deleteCurrent()
{
    db();
    if (!m_rowid)
        raise(ErrNoCurrentRecord);
    db().execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_info->name)), {Value(*m_rowid)});
    // The position (m_posKeys, m_posRowid) stays, so MoveNext finds the row
    // after the deleted one.
    clearCurrent();
    m_mode = EditMode::None;
}

void Recordset::moveToLastModified()
{
    db();
    if (!m_lastModified)
        raise(ErrNoCurrentRecord);
    Stmt st{db().prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(quoted(m_info->name)), {Value(*m_lastModified)})};
    const int rc = db().stepStatement(st);
    db().check(rc);
    if (rc != SQLITE_ROW)
        raise(ErrNoCurrentRecord);
    load(st);
    m_bof = m_eof = false;
}

// ------------------------------------------------------------------- Query

int Query::col(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    raise(ErrNoSuchField, name);
}

Database &Query::db() const
{
    if (!m_open || !m_link || !m_link->db)
        raise(ErrClosed);
    return *m_link->owner;
}

void Query::checkCurrent() const
{
    db();
    if (m_pos < 0 || m_pos >= std::int64_t(m_rows.size()) || m_deleted[size_t(m_pos)])
        raise(ErrNoCurrentRecord);
}

Value Query::field(const QString &name) const
{
    const int c = col(name);
    if (m_editing)
        return m_buffer[size_t(c)];
    checkCurrent();
    return m_rows[size_t(m_pos)][size_t(c)];
}

Value Query::field(int column) const
{
    checkCurrent();
    if (column < 0 || column >= m_names.size())
        raise(ErrNoSuchField, QString::number(column));
    return m_rows[size_t(m_pos)][size_t(column)];
}

void Query::edit()
{
    if (!m_table)
        raise(ErrNotUpdatable);
    checkCurrent();
    const size_t pos = size_t(m_pos);
    std::vector<Value> now;
    if (!db().readRow(*m_table, m_rowids[pos], now)) {
        m_deleted[pos] = true;
        raise(ErrRecordDeleted);
    }
    m_seen = m_rows[pos];
    m_buffer = std::move(now);
    m_dirty.assign(m_buffer.size(), false);
    m_editing = true;
}

void Query::setField(const QString &name, const Value &v)
{
    if (!m_editing)
        raise(ErrNotInEdit);
    const int c = col(name);
    const int tc = m_table->columnIndex(m_names[c]);
    m_buffer[size_t(c)] = tc >= 0 ? coerce(m_table->columns[size_t(tc)], v) : v;
    m_dirty[size_t(c)] = true;
}

void Query::update()
{
    if (!m_editing)
        raise(ErrNotInEdit);
    QStringList cols;
    Params params;
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        if (!m_dirty[i])
            continue;
        cols << m_names[int(i)];
        params.push_back(m_buffer[i]);
    }
    const size_t pos = size_t(m_pos);
    const std::int64_t rowid = m_rowids[pos];
    m_editing = false;
    const std::vector<Value> seen = std::move(m_seen);
    m_buffer.clear();
    m_dirty.clear();
    m_seen.clear();
    if (!cols.isEmpty()) {
        const auto outcome = db().storeIfUnchanged(*m_table, rowid, cols, params, seen);
        if (outcome != Database::StoreOutcome::Stored) {
            std::vector<Value> now;
            if (outcome == Database::StoreOutcome::Changed && db().readRow(*m_table, rowid, now)) {
                m_rows[pos] = std::move(now);
                raise(ErrDataChanged);
            }
            m_deleted[pos] = true;
            raise(ErrRecordDeleted);
        }
    }
    std::vector<Value> now;
    if (db().readRow(*m_table, rowid, now))
        m_rows[pos] = std::move(now);
    else
        m_deleted[pos] = true;
}

void Query::deleteCurrent()
{
    if (!m_table)
        raise(ErrNotUpdatable);
    checkCurrent();
    db().execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table->name)), {Value(m_rowids[size_t(m_pos)])});
    // The row keeps its place in the list, unreadable, so MoveNext goes on
    // to the row after it.
    m_deleted[size_t(m_pos)] = true;
}

// --------------------------------------------------------------- Statement

std::unique_ptr<Statement> Database::prepareStatement(const QString &sql)
{
    std::unique_ptr<Statement> s(new Statement);
    s->m_link = m_link;
    s->m_st = prepare(sql, {});
    return s;
}

std::unique_ptr<Statement> Database::prepareInsert(const QString &table, const QStringList &columns)
{
    auto info = sharedTableInfo(table);
    QStringList names, marks;
    std::vector<int> cols;
    for (const QString &c : columns) {
        const int i = info->columnIndex(c);
        if (i < 0)
            raise(ErrNoSuchField, c);
        cols.push_back(i);
        names << quoted(info->columns[size_t(i)].name);
        marks << QStringLiteral("?");
    }
    auto s = prepareStatement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(info->name), names.join(','), marks.join(',')));
    s->m_table = std::move(info);
    s->m_columns = std::move(cols);
    return s;
}

std::unique_ptr<Statement> Database::prepareUpdate(const QString &table, const QStringList &columns)
{
    auto info = sharedTableInfo(table);
    QStringList sets;
    std::vector<int> cols;
    for (const QString &c : columns) {
        const int i = info->columnIndex(c);
        if (i < 0)
            raise(ErrNoSuchField, c);
        cols.push_back(i);
        sets << quoted(info->columns[size_t(i)].name) + QStringLiteral(" = ?");
    }
    cols.push_back(-1);   // the rowid
    auto s = prepareStatement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(info->name), sets.join(',')));
    s->m_table = std::move(info);
    s->m_columns = std::move(cols);
    return s;
}

Statement::~Statement()
{
    sqlite3_finalize(m_st);
}

Database &Statement::db() const
{
    if (!m_link || !m_link->db)
        raise(ErrClosed);
    return *m_link->owner;
}

void Statement::bind(const Params &params)
{
    db();
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    for (size_t i = 0; i < params.size(); ++i) {
        const int c = m_table && i < m_columns.size() ? m_columns[i] : -1;
        bindValue(m_st, int(i) + 1, c >= 0 ? coerce(m_table->columns[size_t(c)], params[i]) : params[i]);
    }
}

int Statement::execute(const Params &params)
{
    bind(params);
    int rc;
    while ((rc = db().stepStatement(m_st)) == SQLITE_ROW) {
    }
    finish(rc);
    return sqlite3_changes(db().handle());
}

Value Statement::scalar(const Params &params)
{
    bind(params);
    const int rc = db().stepStatement(m_st);
    Value v;
    if (rc == SQLITE_ROW && sqlite3_column_count(m_st) > 0)
        v = columnValue(m_st, 0);
    finish(rc == SQLITE_ROW ? SQLITE_DONE : rc);
    return v;
}

// Resets the statement, so it holds nothing open between runs, and raises
// the error of a failed run with the engine's message read before the reset.
void Statement::finish(int rc)
{
    try {
        db().check(rc);
    } catch (...) {
        sqlite3_reset(m_st);
        throw;
    }
    sqlite3_reset(m_st);
}

std::int64_t Statement::lastInsertRowid() const
{
    return m_link && m_link->db ? sqlite3_last_insert_rowid(m_link->db) : 0;
}

} // namespace kv::db

