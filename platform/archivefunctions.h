#pragma once
// An SQL function of a program's own on an archive handle, for as long as
// this lives: callable only from the handle's own selections, under a name
// of its own (name(): a prefix and a number), so that two on one handle
// never take each other's calls and the first to end does not take the
// function away from the other. Destroyed after the statements that name it.
// The engine hands each call's arguments over as they are stored, with no
// copy into values: the functions exist to read many fields a row cheaply.
#include "platform/archive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct sqlite3_context;

namespace kv::db {

// One call of the function: its arguments, as the engine made them, and
// its result (null unless set).
class FunctionCall {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    int count() const { return m_argc; }
    Kind kind(int i) const;
    std::int64_t toInt64(int i) const;
    int toInt(int i) const;
    double toReal(int i) const;
    // A text's size in bytes of UTF-8, read without converting it.
    int bytes(int i) const;
    QString toText(int i) const;

    void setResult(int value);
    // The statement fails with `message` (the engine's error of the step).
    void setError(const char *message);
    void setNoMemory();

private:
    friend class SqlFunction;
    FunctionCall(void *ctx, int argc, void **argv) : m_ctx(ctx), m_argc(argc), m_argv(argv) {}
    void *m_ctx;
    int m_argc;
    void **m_argv;
};

class SqlFunction {
public:
    // `body` is called with `data` at each call; an exception it throws
    // becomes the statement's error. A failure to register raises DbError.
    using Body = void (*)(FunctionCall &call, void *data);
    SqlFunction(Database &db, const char *prefix, Body body, void *data);
    ~SqlFunction();
    SqlFunction(const SqlFunction &) = delete;
    SqlFunction &operator=(const SqlFunction &) = delete;

    // The function's name on the handle, as a selection calls it.
    QString name() const { return QString::fromLatin1(m_name); }
    // Registered on the handle `db` has now (not on one it was opened with
    // again since).
    bool on(const Database &db) const;

private:
    static void call(sqlite3_context *ctx, int argc, sqlite3_value **argv);
    Database &m_db;
    sqlite3 *m_handle;
    QByteArray m_name;
    Body m_body;
    void *m_data;
};

} // namespace kv::db
