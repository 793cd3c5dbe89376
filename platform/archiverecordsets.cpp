// Record sets: table-type record sets that walk a table in the order of an
// index and seek on its leading columns, SQL record sets read whole at open,
// and forward-only cursors that read one row at a time. Rows are edited in
// place only while they are still as the program saw them: an Update over
// a row another handle changed or deleted meanwhile writes nothing and
// raises ErrDataChanged or ErrRecordDeleted.
#include "ascii.h"
#include "archiveinternal.h"

#include <algorithm>

namespace kv::db {

using namespace detail;

namespace {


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

// Names compared as the engine compares them, for names of plain ASCII.
char16_t capitale(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

constexpr std::uint32_t kInizioHash = 2166136261u;

std::uint32_t passoHash(std::uint32_t h, char16_t c)
{
    return (h ^ capitale(c)) * 16777619u;
}

std::uint32_t hashNome(QStringView name)
{
    std::uint32_t h = kInizioHash;
    for (QChar c : name)
        h = passoHash(h, c.unicode());
    return h;
}

bool stessoNome(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (capitale(a[i].unicode()) != capitale(b[i].unicode()))
            return false;
    return true;
}

} // namespace

namespace detail {

void NameIndex::build(const QStringList &names)
{
    m_names = names;
    m_slots.clear();
    // Beyond ASCII, case rules that tie letters of different scripts
    // (the Kelvin sign and K) apply: such names are compared one by one.
    m_scan = !std::all_of(names.begin(), names.end(), [](const QString &n) {
        return std::all_of(n.begin(), n.end(), [](QChar c) { return c.unicode() < 0x80; });
    });
    if (m_scan)
        return;
    size_t size = 8;
    while (size < size_t(names.size()) * 2)
        size *= 2;
    m_slots.assign(size, 0);
    // In column order: of equal names the later sits further along the
    // same probe sequence, so the first is the one found.
    for (int i = 0; i < names.size(); ++i) {
        size_t slot = hashNome(names[i]) & (size - 1);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        m_slots[slot] = i + 1;
    }
}

int NameIndex::scan(QStringView name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (QStringView(m_names[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int NameIndex::find(QStringView name) const
{
    if (m_scan)
        return scan(name);
    // One pass hashes the name and finds whether it is ASCII (every
    // character below 0x80, so their bits together too): a run reads tens of
    // thousands of fields by name.
    std::uint32_t h = kInizioHash;
    char16_t bits = 0;
    for (const QChar c : name) {
        bits |= c.unicode();
        h = passoHash(h, c.unicode());
    }
    if (bits >= 0x80)
        return scan(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = h & mask; m_slots[slot] != 0; slot = (slot + 1) & mask)
        if (stessoNome(m_names[m_slots[slot] - 1], name))
            return m_slots[slot] - 1;
    return -1;
}

} // namespace detail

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
    KeptStmt st{*this, sql, params};
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        q->m_names << QString::fromUtf8(sqlite3_column_name(st, i));
    q->m_index.build(q->m_names);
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
    q->m_index.build(q->m_names);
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
    c->m_index.build(c->m_names);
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
    m_row = nullptr;
    m_step = 0;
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
    m_row = nullptr;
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
    m_row = nullptr;
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(m_st, int(i) + 1, params[i]);
    m_done = false;
}

void Cursor::stop()
{
    m_onRow = false;
    m_row = nullptr;
    m_done = true;
    if (m_st)
        sqlite3_reset(m_st);
}

void Cursor::columnFailed(int column) const
{
    checkOpen();
    if (column < 0 || column >= int(m_names.size()))
        raise(ErrNoSuchField, QString::number(column));
    raise(ErrNoCurrentRecord);
}

sqlite3_value *Cursor::engineValue(int column) const
{
    return sqlite3_column_value(m_st, column);
}

// Out of line: once a row, against hundreds of fields read, and kept out
// of the accessors that read each field.
[[gnu::noinline]] void Cursor::findRow() const
{
    // Every row: where its values start. The first row of the selection:
    // whether each of its values stands one same distance after the one
    // before, as the engine keeps them; if not, every value is asked of the
    // engine for the cursor's whole life.
    const auto at = [this](int column) { return reinterpret_cast<char *>(sqlite3_column_value(m_st, column)); };
    m_row = at(0);
    if (m_step != 0)
        return;
    const int n = int(m_names.size());
    m_step = -1;
    if (n < 2)
        return;
    const std::ptrdiff_t step = at(1) - m_row;
    if (step <= 0)
        return;
    for (int i = 2; i < n; ++i)
        if (at(i) != m_row + std::ptrdiff_t(i) * step)
            return;
    m_step = step;
}

namespace {

// The bytes of an engine's value holding a value of the engine's `type`
// (text or BLOB), nullopt for any other. Asked for the type first: reading
// a number as text would convert it in place.
inline std::optional<QByteArrayView> bytesOf(sqlite3_value *v, int type)
{
    if (sqlite3_value_type(v) != type)
        return std::nullopt;
    const void *p = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
    return QByteArrayView(static_cast<const char *>(p), sqlite3_value_bytes(v));
}

} // namespace

std::optional<QByteArrayView> Cursor::textBytes(int column) const
{
    checkColumn(column);
    return bytesOf(valueAt(column), SQLITE_TEXT);
}

std::optional<QByteArrayView> Cursor::blobBytes(int column) const
{
    checkColumn(column);
    return bytesOf(valueAt(column), SQLITE_BLOB);
}

namespace {

static_assert(int(Cursor::Content::Other) == int(Cursor::Content::Zero) + 1);

// Amounts, most of a wide row's fields, are told first.
inline Cursor::Content contentOf(sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_FLOAT) [[likely]]
        return Cursor::Content(int(Cursor::Content::Zero) + (sqlite3_value_double(v) != 0.0));   // exactly zero, -0 too
    if (type == SQLITE_NULL)
        return Cursor::Content::Null;
    if (type == SQLITE_INTEGER)
        return sqlite3_value_int64(v) == 0 ? Cursor::Content::Zero : Cursor::Content::Other;
    return Cursor::Content::Other;
}

} // namespace

Cursor::Content Cursor::content(int column) const
{
    checkColumn(column);
    return contentOf(valueAt(column));
}

bool Cursor::isZero(int column) const
{
    return content(column) == Content::Zero;
}

void Cursor::contents(std::span<const int> columns, Content *out) const
{
    if (!m_onRow || !isOpen()) {
        checkOpen();
        raise(ErrNoCurrentRecord);
    }
    // Called for hundreds of fields a row: the bounds, where the row's
    // values start and their spacing kept at hand for the whole row (the
    // engine's calls in between change none of them, but would have them
    // read again for every field), one test of a column's range.
    const unsigned n = unsigned(m_names.size());
    const int *c = columns.data();
    const int *const end = c + columns.size();
    if (c == end)
        return;
    if (!m_row) {
        if (n == 0)
            columnFailed(*c);
        findRow();
    }
    const std::ptrdiff_t step = m_step;
    if (step > 0) [[likely]] {
        char *const row = m_row;
        for (; c != end; ++c, ++out) {
            const unsigned column = unsigned(*c);
            if (column >= n) [[unlikely]]
                columnFailed(*c);
            *out = contentOf(reinterpret_cast<sqlite3_value *>(row + std::ptrdiff_t(column) * step));
        }
        return;
    }
    for (; c != end; ++c, ++out) {
        if (unsigned(*c) >= n) [[unlikely]]
            columnFailed(*c);
        *out = contentOf(engineValue(*c));
    }
}

void Cursor::contents(Content *out) const
{
    if (!m_onRow || !isOpen()) {
        checkOpen();
        raise(ErrNoCurrentRecord);
    }
    const int n = int(m_names.size());
    if (n == 0)
        return;
    if (!m_row)
        findRow();
    // Every field in order: one value after the other, with no column to
    // look up or check.
    if (m_step > 0) [[likely]] {
        char *v = m_row;
        for (int i = 0; i < n; ++i, v += m_step)
            out[i] = contentOf(reinterpret_cast<sqlite3_value *>(v));
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = contentOf(engineValue(i));
}

Cursor::Look Cursor::look(int column) const
{
    checkColumn(column);
    sqlite3_value *v = valueAt(column);
    // The type first: reading a number as text would convert it in place.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return {contentOf(v), std::nullopt, detail::valueOf(v)};
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return {Content::Other, QByteArrayView(p, sqlite3_value_bytes(v)), Value()};
}

Value Cursor::field(int column, QString &room) const
{
    checkColumn(column);
    sqlite3_value *v = valueAt(column);
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        // A byte past ASCII leaves the text to QString::fromUtf8, as field() does.
        if (asciiInto(QByteArrayView(p, sqlite3_value_bytes(v)), room))
            return Value(room);
    }
    return detail::valueOf(v);
}

std::optional<double> Cursor::number(int column) const
{
    checkColumn(column);
    sqlite3_value *v = valueAt(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return std::nullopt;
    }
}

std::optional<std::int64_t> Cursor::integer(int column) const
{
    checkColumn(column);
    sqlite3_value *v = valueAt(column);
    if (sqlite3_value_type(v) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_value_int64(v);
}

Value Cursor::field(const QString &name) const
{
    checkOpen();
    const int i = m_index.find(name);
    if (i < 0)
        raise(ErrNoSuchField, name);
    return field(i);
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
    m_seekSql.clear();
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
    KeptStmt st{db(), sql, params};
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
    Params params;
    params.reserve(values.size());
    // The text depends only on which of the values sought are null: formed
    // again only when they change (a run seeks the same index for every
    // declaration).
    std::vector<bool> nulli(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        Value v = seekValue(m_info->columns[size_t(m_keyCols[i])], values[i]);
        if (v.isNull())
            nulli[i] = true;
        else
            params.push_back(std::move(v));
    }
    if (m_seekSql.isEmpty() || nulli != m_seekNulli) {
        QStringList conds;
        for (size_t i = 0; i < nulli.size(); ++i)
            conds << quoted(m_keys[int(i)]) + (nulli[i] ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        m_seekSql = QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                        .arg(quoted(m_info->name), conds.join(QStringLiteral(" AND ")), orderBy(true));
        m_seekNulli = std::move(nulli);
    }
    KeptStmt st{db(), m_seekSql, params};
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
    return field(c);
}

Value Recordset::field(int c) const
{
    db();
    if (c < 0 || size_t(c) >= m_info->columns.size())
        raise(ErrNoSuchField, QString::number(c));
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
    setField(c, v);
}

void Recordset::setField(int c, const Value &v)
{
    db();
    if (c < 0 || size_t(c) >= m_info->columns.size())
        raise(ErrNoSuchField, QString::number(c));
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
        std::vector<bool> written(m_info->columns.size());
        params.reserve(m_info->columns.size());
        for (size_t i = 0; i < m_info->columns.size(); ++i) {
            const Column &c = m_info->columns[i];
            if (!m_dirty[i] && !(!c.isText && !c.isCounter))
                continue;
            written[i] = true;
            params.push_back(m_buffer[i]);
        }
        if (m_insertInfo != m_info || m_insertColumns != written) {
            QStringList marks;
            for (size_t i = 0; i < written.size(); ++i) {
                if (!written[i])
                    continue;
                cols << quoted(m_info->columns[i].name);
                marks << QStringLiteral("?");
            }
            m_insertSql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_info->name))
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(quoted(m_info->name), cols.join(','), marks.join(','));
            m_insertInfo = m_info;
            m_insertColumns = std::move(written);
        }
        db().execute(m_insertSql, params);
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
    const int i = m_index.find(name);
    if (i < 0)
        raise(ErrNoSuchField, name);
    return i;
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

} // namespace kv::db
