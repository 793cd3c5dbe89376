#pragma once
// The archive engine: an SQLite file reached through a database handle,
// table-type record sets that walk a table in the order of a named index,
// and SQL record sets. Every statement binds its values; no value is ever
// pasted into SQL text.
//
// Index names are given as the programs know them ("CHIAVE", "CHIAVECFD");
// in the file each index is stored as TABLE__NAME, since SQLite index names
// are global to the database.
#include "value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace kv::db {

// An archive error: the engine's number and its description.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString &description)
        : std::runtime_error(description.toStdString()), m_code(code), m_description(description) {}
    int code() const { return m_code; }
    QString description() const { return m_description; }

private:
    int m_code;
    QString m_description;
};

// A table's or field's name made safe to put in SQL text: in double
// quotes, quotes doubled.
QString quoted(const QString &identifier);

// Numbers our own layer raises (the engine's SQLite codes stay below 1000).
enum ErrorCode {
    ErrNoCurrentRecord = 3021,   // no current record
    ErrFieldTooSmall = 3163,     // text longer than the field
    ErrNoSuchField = 3265,       // unknown field name
    ErrNoSuchTable = 3078,       // unknown table
    ErrNoSuchIndex = 3015,       // unknown index
    ErrNotUpdatable = 3027,      // record set opened read only
    ErrNotInEdit = 3020,         // Update without Edit or AddNew
    ErrDuplicateKey = 3022,      // unique index would hold a key twice
    ErrClosed = 3420,            // object no longer valid
    ErrConversion = 3421,        // value does not fit the field's type
    ErrLocked = 3261,            // archive held by another workstation
    ErrNotArchive = 3343,        // the file is not an archive
    ErrDataChanged = 3197,       // Update: another handle changed the row
    ErrRecordDeleted = 3167,     // Edit/Update: another handle deleted the row
    ErrArchiveExists = 3204,     // createFrom: a file stands at the path
};

using Params = std::vector<Value>;

class Database;
class Recordset;
class Query;
class Cursor;

namespace detail {
// What a record set keeps of its database: the connection, emptied when the
// database closes, so a record set left open raises ErrClosed instead of
// reaching a handle that is gone.
struct Link {
    sqlite3 *db = nullptr;
    Database *owner = nullptr;
};
struct KeptStmt;
// A column of the statement's current row as a value (Cursor::field reads
// it in line: runs read hundreds of thousands of fields).
Value columnValue(sqlite3_stmt *st, int i);
// The same of a value the engine holds.
Value valueOf(sqlite3_value *v);

// Columns found by name the way the engine compares names (any case; of
// two equal names the first), through a table built once when a record set
// opens or a table's facts are read: a run reads tens of thousands of
// fields by name.
class NameIndex {
public:
    void build(const QStringList &names);
    // The column of `name`, -1 when there is none.
    int find(QStringView name) const;

private:
    int scan(QStringView name) const;
    QStringList m_names;
    std::vector<int> m_slots;   // column + 1 at the slot of its name's hash, 0 free
    bool m_scan = true;         // a name beyond ASCII: compared one by one, as Qt does
};
} // namespace detail
class Statement;

// Column facts read from the file's schema.
struct Column {
    QString name;
    QString declaredType;
    bool isText = false;     // text affinity
    bool isCounter = false;  // auto-number, declared COUNTER
    int width = 0;           // VARCHAR(n) width, 0 = unlimited
};

struct TableInfo {
    QString name;
    std::vector<Column> columns;
    int columnIndex(const QString &name) const; // -1 when absent (case-insensitive)
    // The columns' names indexed once the columns are read (columnIndex
    // finds nothing before): record sets find fields by name hundreds of
    // times a row.
    void indexColumns();

private:
    detail::NameIndex m_index;
};

// Shared: several handles may hold the archive; Exclusive: no other handle
// may hold it while this one is open; ReadOnly: for archives the suite only
// reads (another year's archive, a copy to take data from). A read-only
// handle writes nothing at all, not even its line in the lock file or a
// journal, so it also works on a folder the user may not write to; it still
// takes the engine's read locks, so it sees only committed rows of a file
// that other workstations keep writing.
enum class OpenMode { Shared, Exclusive, ReadOnly };

// What a program shows while a statement waits for an archive another
// workstation holds. The engine calls begin() when a wait starts and, when
// begin() returned true, end() once the wait is over, both in the thread
// that runs the statement. The windows install the hourglass at start-up
// (platform/ui/); with no hook installed a wait shows nothing. Install it
// before the first archive is opened.
struct WaitHook {
    bool (*begin)() = nullptr;
    void (*end)() = nullptr;
};
void setWaitHook(WaitHook hook);
WaitHook waitHook();

// Told, in the thread that met it, each time a file is found damaged (the
// engine's "corrupt", "not a database" or a read cut short) before the
// error is raised: whatever catches the error, the programs' frame learns
// that the archive is damaged and ends the run with the way out. An empty
// function removes it.
using DamageListener = std::function<void(const QString &path, const DbError &error)>;
void setDamageListener(DamageListener listener);

class Database {
public:
    // Opens an existing archive file; a missing file, an empty one or one
    // that is not an archive raises DbError at once.
    static std::unique_ptr<Database> open(const QString &path, OpenMode mode = OpenMode::Shared);
    // A new archive file at `path`, where none may stand, made by the
    // statements of `sql` (a schema) and then opened as open() opens it. A
    // failure leaves no file and raises DbError.
    static std::unique_ptr<Database> createFrom(const QString &path, const QString &sql);
    ~Database();

    QString path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }
    // Closes the handle; closing twice is harmless.
    void close();

    // Runs a statement that returns no rows; returns the rows changed.
    int execute(const QString &sql, const Params &params = {});

    // First column of the first row, or null.
    Value scalar(const QString &sql, const Params &params = {});

    // A table-type record set on the named index; an empty index name walks
    // the table in insertion order.
    std::unique_ptr<Recordset> openTable(const QString &table, const QString &index = QStringLiteral("CHIAVE"));
    // A read-only SQL record set (all rows read at open).
    std::unique_ptr<Query> openQuery(const QString &sql, const Params &params = {});
    // A forward-only SQL record set that reads one row at each next(), for
    // selections too large to hold (tens of thousands of long records).
    std::unique_ptr<Cursor> openCursor(const QString &sql, const Params &params = {});
    // An SQL record set over one table whose rows can be edited or deleted
    // one by one: SELECT * FROM table WHERE <where> ORDER BY <orderBy>.
    std::unique_ptr<Query> openTableQuery(const QString &table, const QString &where = QString(),
                                          const Params &params = {}, const QString &orderBy = QString());

    // A statement prepared once and run many times with new values, for
    // runs that store thousands of rows of one shape.
    std::unique_ptr<Statement> prepareStatement(const QString &sql);
    // INSERT INTO table (columns) VALUES (?, ...): the values, in the order of
    // `columns`, are stored as setField stores them (a text longer than its
    // field is refused with ErrFieldTooSmall, Italian text read as a number).
    std::unique_ptr<Statement> prepareInsert(const QString &table, const QStringList &columns);
    // UPDATE table SET column = ?, ... WHERE rowid = ?: the values of the
    // columns as prepareInsert takes them, then the rowid.
    std::unique_ptr<Statement> prepareUpdate(const QString &table, const QStringList &columns);

    bool tableExists(const QString &table);
    const TableInfo &tableInfo(const QString &table);
    // The same facts, shared: record sets keep them alive even when the
    // handle forgets them (a table made private, the handle closed).
    std::shared_ptr<const TableInfo> sharedTableInfo(const QString &table);
    // Index columns of TABLE__NAME, in key order; empty when the index is missing.
    QStringList indexColumns(const QString &table, const QString &index);

    // Transactions: begin/commit/rollback nest through savepoints. A loop that
    // stores many rows runs inside one: outside a transaction every row is a
    // commit of its own, and each commit waits for the disk. An outermost
    // transaction takes the write lock at once unless `immediate` is false:
    // then it locks at its first read, which holds other handles' commits
    // off until it ends, and sees the archive as one state meanwhile.
    void begin(bool immediate = true);
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // This handle holds the archive now: inside a transaction, or with a
    // selection still stepping (see archiveHeld()).
    bool holdsArchive() const;
    // Rows written in the open transaction whose parent is missing now, as
    // the engine counts them for the check at commit: 0 when none is.
    int pendingForeignKeyViolations() const;
    // A test's stand-in for another workstation, in the test's own process:
    // its locks are not the program's, and archiveHeld() does not count them.
    void markAsOtherWorkstation();
    // A statement that finds the archive held by another handle fails at
    // once, without the wait: a test's way to see a refusal now.
    void waitForNobody();
    bool isReadOnly() const { return m_mode == OpenMode::ReadOnly; }
    // Throws DbError for an SQLite result code other than OK/ROW/DONE.
    void check(int rc, const char *what = nullptr) const;

    // Next value of the table's auto-number column, unique across handles.
    std::int64_t nextCounter(const QString &table, const QString &column);

    // Gives this handle a private, empty copy of a work table (same fields and
    // indexes) that hides the shared one until the handle is closed, so that
    // two workstations filling the same work table cannot touch each other's
    // rows.
    void makePrivate(const QString &table);
    // The same, unless this handle has its private copy already: that copy
    // is kept with its rows (a class that stages may be handed a handle its
    // caller made private and filled).
    void makePrivateOnce(const QString &table);
    // The same in a database of this handle's own, `schema`, rather than
    // among the temporary tables: a nameless file that goes with the handle
    // (or with detachPrivate), so that a large work table can be let go
    // whole at once. The table is reached only by its schema's name
    // (`schema.table`): unqualified, the name finds the shared table.
    void makePrivate(const QString &table, const QString &schema);
    // The database of makePrivate(table, schema) let go, with every table
    // in it; nothing when it is not attached.
    void detachPrivate(const QString &schema);

private:
    Database() = default;
    sqlite3 *handle() const { return m_db; }
    friend class SqlFunction;
    // One attempt: null when the file at the path was replaced meanwhile.
    static std::unique_ptr<Database> openFile(const QString &path, OpenMode mode);
    friend class Recordset;
    friend class Query;
    friend class Statement;
    friend class Cursor;
    friend struct detail::KeptStmt;
    sqlite3_stmt *prepare(const QString &sql, const Params &params);
    // The same from the handle's few statements run most often (a run seeks
    // and selects with the same text thousands of times): handed back by
    // giveBack(), which resets it for the next use.
    sqlite3_stmt *prepareKept(const QString &sql, const Params &params);
    void giveBack(sqlite3_stmt *st);
    void dropKept();
    // sqlite3_step, with the wait hook's sign put away if the step had to wait.
    int stepStatement(sqlite3_stmt *st);
    static int busyWait(void *database, int attempt);
    void endWait();
    // The stored row `rowid` of the table, in the table's order; false when
    // there is none.
    bool readRow(const TableInfo &t, std::int64_t rowid, std::vector<Value> &row);
    enum class StoreOutcome { Stored, Changed, Deleted };
    // Writes `values` into `columns` of row `rowid` only while every field
    // still holds `seen`, in one statement.
    StoreOutcome storeIfUnchanged(const TableInfo &t, std::int64_t rowid, const QStringList &columns,
                                  const Params &values, const std::vector<Value> &seen);

    QString m_path;
    sqlite3 *m_db = nullptr;
    OpenMode m_mode = OpenMode::Shared;
    std::shared_ptr<detail::Link> m_link;
    int m_depth = 0;
    std::vector<std::shared_ptr<const TableInfo>> m_tables;
    QString m_lockEntry;
    std::int64_t m_waitStarted = -1;   // ms since the epoch of the current wait
    void (*m_waitEnd)() = nullptr;     // owed to the wait hook whose begin() showed something
    struct Kept {
        QString sql;
        sqlite3_stmt *st = nullptr;
        bool inUse = false;
        std::uint64_t lastUse = 0;
    };
    std::vector<Kept> m_kept;
    std::uint64_t m_uses = 0;
};

// How many handles of this process are inside a transaction now: no message
// may be shown then (the test stand-ins of the message layer check it).
int openTransactions();
// Whether a handle of this process holds the archive now, as the engine
// sees it: inside a transaction (however begun), or with a statement still
// stepping (a selection left open keeps its read lock, which blocks every
// other workstation's commit). No message may be shown then.
bool archiveHeld();

// One transaction: begun on construction, rolled back on destruction unless
// committed. Every change of several rows or tables runs inside one.
class Transaction {
public:
    enum Mode { Write, Read };
    // A Read transaction reads the archive and writes private tables only:
    // it takes no write lock.
    explicit Transaction(Database &db, Mode mode = Write) : m_db(db) { m_db.begin(mode == Write); }
    ~Transaction()
    {
        if (!m_done) {
            try { m_db.rollback(); } catch (...) {}
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};

// A table-type record set: walks one table in the order of one index, seeks
// on all or a leading part of the index columns, and edits rows in place.
// It reads the file live, so rows stored by another handle are seen at the
// next move.
class Recordset {
public:
    ~Recordset();
    void close();
    bool isOpen() const { return m_link && m_link->db; }
    QString table() const { return m_info ? m_info->name : QString(); }

    // Selects the index that ordering and Seek use ("" = insertion order).
    void setIndex(const QString &index);
    QString index() const { return m_index; }

    // Equality seek on the first values.size() columns of the index; the
    // first matching row in index order becomes current. Texts are compared
    // with trailing blanks insignificant.
    bool seek(const Params &values);
    bool noMatch() const { return m_noMatch; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool hasCurrent() const { return m_rowid.has_value(); }

    std::int64_t recordCount();

    // Field of the current row (or of the edit buffer during Edit/AddNew).
    Value field(const QString &name) const;
    // The same by the column's number in the table (info().columnIndex).
    Value field(int column) const;
    QString text(const QString &name) const { return field(name).toText(); }
    void setField(const QString &name, const Value &v);
    // The same by the column's number in the table (info().columnIndex),
    // for runs that set the same fields of thousands of rows.
    void setField(int column, const Value &v);

    void addNew();
    // Edit starts from the row as stored now (ErrRecordDeleted when another
    // handle deleted it). Update then writes only if the stored row is still
    // the one the program saw at its last move, else it writes nothing and
    // raises ErrDataChanged (another handle changed it) or ErrRecordDeleted;
    // either way the edit ends and the current row is the row as stored now,
    // so a new Edit and Update can go through.
    void edit();
    // The same, for a program that shows a row and stores it much later:
    // `seen` (currentRow() when the row was shown) stands for the last move.
    void edit(const std::vector<Value> &seen);
    // Stores the edit buffer. After AddNew the current row stays the one that
    // was current before; lastModified() names the stored row.
    void update();
    void cancelUpdate();
    // Deletes the current row; a following MoveNext goes to the row after it.
    void deleteCurrent();
    // Makes the row stored last by update() the current one.
    void moveToLastModified();

    const TableInfo &info() const { return *m_info; }
    // The same facts as shared: a writer that keeps them, with the columns
    // it found in them, knows them again at its next row by their address.
    const std::shared_ptr<const TableInfo> &sharedInfo() const { return m_info; }
    std::optional<std::int64_t> rowid() const { return m_rowid; }
    // Every field of the current row as last read, in the table's order.
    std::vector<Value> currentRow() const;

private:
    friend class Database;
    Recordset(Database &db, std::shared_ptr<const TableInfo> info);
    Database &db() const;          // raises ErrClosed once the database has closed
    void load(sqlite3_stmt *st);   // current row from a SELECT rowid,* row
    void clearCurrent();
    bool step(bool forward, bool fromCurrent);
    QString orderBy(bool forward) const;
    void beginEdit(std::vector<Value> seen);
    void reload(std::vector<Value> row);  // the current row, read again

    std::shared_ptr<detail::Link> m_link;
    std::shared_ptr<const TableInfo> m_info;
    QString m_index;
    QStringList m_keys;            // index columns
    std::vector<int> m_keyCols;    // their column numbers
    std::optional<std::int64_t> m_rowid;
    std::vector<Value> m_row;      // current row
    bool m_bof = true, m_eof = true, m_noMatch = false;
    // Position kept after a delete, so MoveNext continues from there.
    std::vector<Value> m_posKeys;
    std::optional<std::int64_t> m_posRowid;
    std::optional<std::int64_t> m_lastModified;
    // The text of the last seek and which of its values were null.
    QString m_seekSql;
    std::vector<bool> m_seekNulli;

    enum class EditMode { None, Edit, AddNew } m_mode = EditMode::None;
    std::vector<Value> m_buffer;
    std::vector<bool> m_dirty;
    std::vector<Value> m_seen;     // the row as the program saw it, for Update's check
    // The INSERT of the last AddNew, kept for the next one that sets the
    // same fields: copies add thousands of rows alike.
    std::shared_ptr<const TableInfo> m_insertInfo;
    std::vector<bool> m_insertColumns;
    QString m_insertSql;
};

// An SQL record set: every row read when it is opened, walked forward and
// back; rows of openTableQuery can be edited or deleted one by one, with the
// checks of a table-type record set (Edit from the row as stored now, Update
// refused with ErrDataChanged or ErrRecordDeleted when another handle changed
// or deleted the row since it was read).
class Query {
public:
    ~Query() = default;
    void close() { m_rows.clear(); m_pos = 0; m_open = false; m_link.reset(); }
    bool isOpen() const { return m_open && m_link && m_link->db; }

    std::int64_t recordCount() const { return std::int64_t(m_rows.size()); }
    bool bof() const { return m_pos < 0 || m_rows.empty(); }
    bool eof() const { return m_pos >= std::int64_t(m_rows.size()) || m_rows.empty(); }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = std::int64_t(m_rows.size()) - 1; }
    void moveNext() { if (m_pos < std::int64_t(m_rows.size())) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }

    Value field(const QString &name) const;
    Value field(int column) const;
    QString text(const QString &name) const { return field(name).toText(); }
    int columnCount() const { return int(m_names.size()); }
    QString columnName(int i) const { return m_names[size_t(i)]; }
    const QStringList &columnNames() const { return m_names; }
    // The column of a field name (any case), -1 when the query has none: for
    // writers that find their fields once and read them by number.
    int columnIndex(const QString &name) const { return m_index.find(name); }

    // Editing (openTableQuery only): Edit, setField, Update; Delete.
    void edit();
    void setField(const QString &name, const Value &v);
    void update();
    void deleteCurrent();

private:
    friend class Database;
    Query() = default;
    Database &db() const;
    int col(const QString &name) const;
    void checkCurrent() const;

    std::shared_ptr<detail::Link> m_link;
    std::shared_ptr<const TableInfo> m_table;    // set for editable queries
    QStringList m_names;
    detail::NameIndex m_index;
    std::vector<std::vector<Value>> m_rows;
    std::vector<std::int64_t> m_rowids;
    std::vector<bool> m_deleted;
    std::int64_t m_pos = 0;
    bool m_open = true;
    bool m_editing = false;
    std::vector<Value> m_buffer;
    std::vector<bool> m_dirty;
    std::vector<Value> m_seen;
};

// A forward-only SQL record set: next() reads the following row and returns
// false after the last one. Only the current row is held, so it suits
// selections of any size; a field is read from the row when it is asked
// for, so wide rows cost only the fields used. While rows remain unread the
// archive is held for reading, as by any open selection: other workstations
// still read, but their stores wait until the walk ends (after the last
// row, stop() or close()), so walk it through without waiting on the user.
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    bool next();
    // Runs the selection again from before its first row with new values,
    // without preparing it again: for a walk repeated many times in a run.
    void rerun(const Params &params = {});
    // Ends the walk before its last row: the archive is no longer held and
    // the selection stays prepared for rerun().
    void stop();
    // Fields of the current row; before the first next() or after the last
    // row there is none (ErrNoCurrentRecord).
    Value field(const QString &name) const;
    Value field(int column) const
    {
        checkColumn(column);
        // The engine keeps the row's values until the next step.
        return detail::columnValue(m_st, column);
    }
    QString text(const QString &name) const { return field(name).toText(); }
    // A text field of the current row as the engine holds it, UTF-8 bytes,
    // without making a QString (field() gives QString::fromUtf8 of the same
    // bytes): for runs that copy long texts straight to a file. The bytes
    // stay valid only until the cursor moves (next, rerun, stop, close).
    // Nullopt when the field is not text (null or a number); errors as field().
    std::optional<QByteArrayView> textBytes(int column) const;
    // The same for a field holding bytes (a BLOB): nullopt when it holds
    // anything else.
    std::optional<QByteArrayView> blobBytes(int column) const;
    // True when the field of the current row holds the number 0 (a whole
    // or a real number, -0 too), found without making a Value: for runs
    // that pass over the many zero fields of wide rows. Errors as field().
    bool isZero(int column) const;
    // What a field of the current row holds, told without making a Value:
    // Null, the number 0 (whole or real, -0 too), or anything else. For
    // runs that pass over the many empty fields of wide rows. Errors as
    // field().
    enum class Content : unsigned char { Null, Zero, Other };
    Content content(int column) const;
    // The same for each of `columns`, into `out` (as many): one check of
    // the cursor for a whole row's fields.
    void contents(std::span<const int> columns, Content *out) const;
    // The same for every field, in order, into `out` (columnCount() of
    // them): a walk that looks at a whole wide row names no columns.
    void contents(Content *out) const;
    // What a field of the current row holds and, when it holds a text, its
    // UTF-8 bytes (as textBytes() gives them, valid until the cursor moves),
    // told in one look at the field: for runs that ask both of each field.
    // Errors as field().
    struct Look {
        Content content = Content::Null;   // a text is Other
        std::optional<QByteArrayView> text;
        Value value;                       // what field() gives, when no text
    };
    Look look(int column) const;
    // field(column), a text of plain ASCII made in `room`, which keeps its
    // room from call to call when the value given back is let go before the
    // next one: for runs that read hundreds of thousands of short texts.
    // Errors as field().
    Value field(int column, QString &room) const;
    // The field of the current row as a number when the engine holds one
    // (whole or real; a whole number as field().toDouble() gives it), found
    // without making a Value: for runs that add up many fields. Nullopt for
    // text and null. Errors as field().
    std::optional<double> number(int column) const;
    // The field of the current row as a whole number when the engine holds
    // one (what field() gives as a whole number), found without making a
    // Value: for runs that compare keys row by row. Nullopt for anything
    // else. Errors as field().
    std::optional<std::int64_t> integer(int column) const;
    int columnCount() const { return int(m_names.size()); }
    QString columnName(int column) const;
    const QStringList &columnNames() const { return m_names; }
    // The column of a field name (any case), -1 when the selection has none:
    // for runs that find their fields once and read them by number.
    int columnIndex(const QString &name) const { return m_index.find(name); }

    void close();
    // False after close() and once the database has closed.
    bool isOpen() const { return m_st && m_link && m_link->db == m_conn; }

private:
    friend class Database;
    Cursor() = default;
    void checkOpen() const;
    // Open, on a row, and the column one of its own: tested in line, as runs
    // read hundreds of fields a row; the failure is raised out of line.
    // On a row the statement and its link are there (next() found them
    // open, and only next() puts the cursor on a row): what may have gone
    // since is the database.
    void checkColumn(int column) const
    {
        if (!m_onRow || m_link->db != m_conn || unsigned(column) >= unsigned(m_names.size())) [[unlikely]]
            columnFailed(column);
    }
    [[noreturn]] void columnFailed(int column) const;
    // The engine's value of a field of the current row (column checked).
    // The engine keeps a row's values side by side: once that is seen for
    // every column of the selection's first row, a field is found from the
    // row's first value, without a call of the engine's interface (most of
    // the cost of reading a field of a wide row); otherwise, or when a row
    // does not start where the engine says, each is asked of the engine.
    sqlite3_value *valueAt(int column) const
    {
        if (!m_row) [[unlikely]]
            findRow();
        if (m_step > 0) [[likely]]
            return reinterpret_cast<sqlite3_value *>(m_row + std::ptrdiff_t(column) * m_step);
        return engineValue(column);
    }
    void findRow() const;
    sqlite3_value *engineValue(int column) const;

    std::shared_ptr<detail::Link> m_link;
    sqlite3 *m_conn = nullptr;
    sqlite3_stmt *m_st = nullptr;
    QStringList m_names;
    detail::NameIndex m_index;
    bool m_onRow = false;
    bool m_done = false;
    // The current row's first value (null until asked on this row) and the
    // distance between two values of a row: 0 until the first row is seen,
    // -1 when the engine's values are not found side by side.
    mutable char *m_row = nullptr;
    mutable std::ptrdiff_t m_step = 0;
};

// A prepared statement (Database::prepareStatement, prepareInsert,
// prepareUpdate): each run binds all its values afresh.
class Statement {
public:
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // Runs the statement to its end; returns the rows changed.
    int execute(const Params &params);
    // The same with every value UTF-8 text, or null where it is nullopt,
    // handed to the engine without a copy (the bytes need last only the
    // call): for runs that stage hundreds of thousands of rows whose texts
    // are bytes already. A statement of prepareInsert or prepareUpdate
    // stores them as execute() does.
    int executeUtf8(const std::vector<std::optional<QByteArrayView>> &values) { return executeUtf8(values, 0); }
    // The same, the values whose bit is set in `bytes` (bit i for value i)
    // handed over as bytes (a BLOB), not text: for a private work table
    // that keeps its own packed form of a text. Not for a statement of
    // prepareInsert or prepareUpdate, whose fields are texts.
    int executeUtf8(const std::vector<std::optional<QByteArrayView>> &values, std::uint32_t bytes);
    // The first column of the first row, or null.
    Value scalar(const Params &params);
    // The rowid of the row the last execute() inserted.
    std::int64_t lastInsertRowid() const;
    // False once its database has closed (a new handle may then stand at
    // the old one's address).
    bool isOpen() const { return m_st && m_link && m_link->db; }

private:
    friend class Database;
    Statement() = default;
    void bind(const Params &params);
    void finish(int rc);
    Database &db() const;   // raises ErrClosed once the database has closed

    std::shared_ptr<detail::Link> m_link;
    sqlite3_stmt *m_st = nullptr;
    std::shared_ptr<const TableInfo> m_table;   // set when values are stored as fields
    std::vector<int> m_columns;                 // column of each value, -1 = bound as given
};

} // namespace kv::db
