// The database handle and its statements: opening an archive (listed in
// the lock file, refused when it is not an archive or is held exclusively,
// opened again when a compaction put a new file in its place), closing it,
// running SQL with bound values, reading the tables' facts from the schema,
// and prepared statements run many times with new values. Every value is
// bound, converted as its field stores it; none is pasted into SQL text.
#include "archiveinternal.h"
#include "archivetempfiles.h"
#include "ascii.h"
#include "lockfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <sys/stat.h>

namespace kv::db {

using namespace detail;

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

namespace detail {

void bindValue(sqlite3_stmt *st, int i, const Value &v)
{
    const auto &raw = v.raw();
    if (const auto *s = std::get_if<QString>(&raw)) {
        // Plain ASCII, the bulk of what is stored (whole records among it),
        // is copied straight into a buffer the engine takes over.
        const qsizetype n = s->size();
        if (char *b = static_cast<char *>(sqlite3_malloc64(sqlite3_uint64(n) + 1))) {
            if (asciiToBytes(*s, b)) {
                sqlite3_bind_text64(st, i, b, sqlite3_uint64(n), sqlite3_free, SQLITE_UTF8);
                return;
            }
            sqlite3_free(b);
        }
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
    // The column looked up once rather than by each sqlite3_column_* call
    // (a run reads hundreds of thousands of fields). Its value is read
    // directly: the handle is opened without the engine's locks, so it is
    // never used by two threads at once anyway.
    return valueOf(sqlite3_column_value(st, i));
}

Value valueOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value(std::int64_t(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(v));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return Value(QString::fromUtf8(p, sqlite3_value_bytes(v)));
    }
    }
}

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

} // namespace detail

void TableInfo::indexColumns()
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    m_index.build(names);
}

int TableInfo::columnIndex(const QString &n) const
{
    // A table's column names differ in more than case, so the first name
    // equal in any case is the one.
    return m_index.find(n);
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

std::unique_ptr<Database> Database::createFrom(const QString &path, const QString &sql)
{
    const QByteArray p = QFile::encodeName(path);
    if (QFileInfo::exists(path))
        throw DbError(ErrArchiveExists, QStringLiteral("Il file %1 esiste gia'.").arg(path));
    sqlite3 *h = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    char *err = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &err);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString msg = err ? QString::fromUtf8(err) : h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    sqlite3_free(err);
    sqlite3_close(h);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw DbError(rc, QStringLiteral("Impossibile creare l'archivio %1: %2").arg(path, engineDescription(rc, msg)));
    }
    return open(path);
}

std::unique_ptr<Database> Database::openFile(const QString &path, OpenMode mode)
{
    std::unique_ptr<Database> db(new Database);
    db->m_path = path;
    db->m_mode = mode;
    const QByteArray p = QFile::encodeName(path);
    const auto before = fileAt(p);
    // No count of the engine's memory, which nothing reads and which locks at each allocation.
    static const bool senzaConteggio = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(senzaConteggio);
    installTempOverflow();
    sqlite3 *h = nullptr;
    // Read-only is the engine's plain read-only mode, not "immutable": the
    // file may be changed by other workstations while it is open, and the
    // engine's read locks keep each read consistent.
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close(h);
        throw DbError(rc, QStringLiteral("Impossibile aprire l'archivio %1: %2").arg(path, engineDescription(rc, msg)));
    }
    db->m_db = h;
    // The engine opened the file the path named before and after its open.
    if (!before || fileAt(p) != before) {
        db->m_db = nullptr;
        sqlite3_close(h);
        return nullptr;
    }
    // A statement that finds the archive held by another program waits for
    // its turn, a few seconds at most with the wait hook called, then fails
    // with the engine's error; the rollback journal suits a shared folder.
    sqlite3_busy_handler(h, &Database::busyWait, db.get());
    sqlite3_extended_result_codes(h, 1);
    try {
        if (mode != OpenMode::ReadOnly)
            db->execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // The rows a row hangs on are the archive's own rule, checked at
        // every commit of every handle (archiverelations.h).
        db->execute(QStringLiteral("PRAGMA foreign_keys=ON"));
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
    // A temporary file that finds the temporary folder full moves beside
    // the archive a handle writes.
    if (mode != OpenMode::ReadOnly)
        setTempOverflowFolder(QFileInfo(path).absolutePath());
    db->m_link = std::make_shared<detail::Link>(detail::Link{h, db.get()});
    detail::registerHandle(h);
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
    dropKept();
    // Selections still open release their read locks now; the engine frees
    // the connection when the last of them is finalized.
    for (sqlite3_stmt *st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        sqlite3_reset(st);
    detail::unregisterHandle(m_db);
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

namespace {
constexpr size_t kStatementsKept = 32;
}

sqlite3_stmt *Database::prepareKept(const QString &sql, const Params &params)
{
    // While the handle is being opened it keeps nothing: a failed open
    // closes the connection at once.
    if (!m_db || !m_link)
        return prepare(sql, params);
    ++m_uses;
    Kept *libero = nullptr;
    for (Kept &k : m_kept) {
        if (k.inUse)
            continue;
        if (k.sql == sql) {
            k.inUse = true;
            k.lastUse = m_uses;
            try {
                for (size_t i = 0; i < params.size(); ++i)
                    bindValue(k.st, int(i) + 1, params[i]);
            } catch (...) {
                giveBack(k.st);
                throw;
            }
            return k.st;
        }
        if (!libero || k.lastUse < libero->lastUse)
            libero = &k;
    }
    sqlite3_stmt *st = prepare(sql, params);
    if (m_kept.size() < kStatementsKept) {
        m_kept.push_back({sql, st, true, m_uses});
    } else if (libero) {
        sqlite3_finalize(libero->st);
        *libero = {sql, st, true, m_uses};
    }
    return st;
}

void Database::giveBack(sqlite3_stmt *st)
{
    if (!st)
        return;
    for (Kept &k : m_kept) {
        if (k.st == st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            k.inUse = false;
            return;
        }
    }
    sqlite3_finalize(st);
}

void Database::dropKept()
{
    for (Kept &k : m_kept)
        sqlite3_finalize(k.st);
    m_kept.clear();
}

int Database::execute(const QString &sql, const Params &params)
{
    KeptStmt st{*this, sql, params};
    int rc;
    while ((rc = stepStatement(st)) == SQLITE_ROW) {
    }
    check(rc);
    return sqlite3_changes(m_db);
}

Value Database::scalar(const QString &sql, const Params &params)
{
    KeptStmt st{*this, sql, params};
    const int rc = stepStatement(st);
    check(rc);
    if (rc == SQLITE_ROW && sqlite3_column_count(st) > 0)
        return columnValue(st, 0);
    return Value();
}

namespace {

// Whether the engine's own copy of `schema`'s names, as the handle last
// read it, holds a table (not a view) named `table` in any case: nullopt
// when the engine cannot tell without reading the schema again.
std::optional<bool> tableInSchema(sqlite3 *db, const char *schema, const QByteArray &table)
{
    const int rc = sqlite3_table_column_metadata(db, schema, table.constData(), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (rc == SQLITE_ERROR && std::string_view(sqlite3_errmsg(db)).starts_with("no such table"))
        return false;
    return std::nullopt;
}

} // namespace

bool Database::tableExists(const QString &table)
{
    // While this handle reads the archive (inside a transaction that has
    // read, or with a selection stepping) no other handle can change its
    // schema, which the engine checked against the file when the read
    // began: the name is looked up in the engine's copy, without a walk of
    // every table's description (programs ask it for each declaration).
    // Otherwise the file's schema is read, so that a table another
    // workstation made meanwhile is seen. The engine's own tables are
    // asked of the file, which lists them as it does.
    if (m_db && sqlite3_txn_state(m_db, "main") != SQLITE_TXN_NONE &&
        !table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
        const QByteArray nome = table.toUtf8();
        if (const auto temp = tableInSchema(m_db, "temp", nome)) {
            if (*temp)
                return true;
            if (const auto main = tableInSchema(m_db, "main", nome))
                return *main;
        }
    }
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
    info->indexColumns();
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
        const Value &v = params[i];
        if (c < 0) {
            bindValue(m_st, int(i) + 1, v);
            continue;
        }
        // A value already of its field's kind is bound as it is, without the
        // copy coerce makes (imports bind every field of every row here).
        const Column &col = m_table->columns[size_t(c)];
        if (const auto *t = std::get_if<QString>(&v.raw()); t && col.isText) {
            if (col.width > 0 && t->size() > col.width)
                raise(ErrFieldTooSmall, col.name);
            bindValue(m_st, int(i) + 1, v);
        } else if (v.isNull() || (!col.isText && v.isNumber())) {
            bindValue(m_st, int(i) + 1, v);
        } else {
            bindValue(m_st, int(i) + 1, coerce(col, v));
        }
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

int Statement::executeUtf8(const std::vector<std::optional<QByteArrayView>> &values, std::uint32_t bytes)
{
    if (m_table && bytes != 0)
        throw DbError(ErrConversion, QStringLiteral("Un campo di %1 non puo' ricevere byte.").arg(m_table->name));
    if (m_table) {
        // Values stored as fields go through their fields' checks.
        Params p;
        p.reserve(values.size());
        for (const auto &v : values)
            p.push_back(v ? Value(QString::fromUtf8(*v)) : Value());
        return execute(p);
    }
    db();
    sqlite3_reset(m_st);
    // Every parameter is bound afresh below, so none needs clearing.
    if (int(values.size()) != sqlite3_bind_parameter_count(m_st))
        sqlite3_clear_bindings(m_st);
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) {
            sqlite3_bind_null(m_st, int(i) + 1);
            continue;
        }
        // An empty text is text, not null: the engine takes a null pointer
        // for null.
        const char *b = values[i]->isEmpty() ? "" : values[i]->data();
        if (i < 32 && (bytes >> i & 1u))
            sqlite3_bind_blob64(m_st, int(i) + 1, b, sqlite3_uint64(values[i]->size()), SQLITE_STATIC);
        else
            sqlite3_bind_text64(m_st, int(i) + 1, b, sqlite3_uint64(values[i]->size()), SQLITE_STATIC, SQLITE_UTF8);
    }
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
