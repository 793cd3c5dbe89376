#pragma once
// The floors' reads and writes on SQLite's C interface: nothing of the
// archive layer (no value objects, no text conversions, no lock around each
// call) stands between a floor and the engine, so a job as slow as its floor
// twice over reads 2.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/value.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>
#include <vector>

namespace kv::bench::grezzo {

// A handle on the archive `percorso`, opened as the suite opens it (no
// mutex, no count of memory); read-only unless `scrittura`.
class Handle {
public:
    explicit Handle(const QString &percorso, bool scrittura = false)
    {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        const int modo = (scrittura ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(percorso.toUtf8().constData(), &h_, modo, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the floor cannot open %s\n", qPrintable(percorso));
            std::exit(1);
        }
        // A writer keeps the archive's rule, as the suite opens it.
        if (scrittura)
            esegui("PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON");
    }
    ~Handle() { sqlite3_close_v2(h_); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    sqlite3 *h() const { return h_; }

    // A statement prepared once; a floor that cannot prepare it cannot run.
    sqlite3_stmt *prepara(const QByteArray &sql) const
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the floor cannot prepare %s: %s\n", sql.constData(), sqlite3_errmsg(h_));
            std::exit(1);
        }
        return st;
    }

    void esegui(const char *sql) const
    {
        if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the floor failed on %s: %s\n", sql, sqlite3_errmsg(h_));
            std::exit(1);
        }
    }

private:
    sqlite3 *h_ = nullptr;
};

// Steps `st` to its end, each column of each row taken once in its stored
// type, and resets it. Returns the bytes of text read plus the non-zero
// numbers, so that nothing is optimised away.
inline std::int64_t scorri(sqlite3_stmt *st)
{
    std::int64_t letti = 0;
    const int colonne = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < colonne; ++i)
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: letti += sqlite3_column_int64(st, i) != 0; break;
            case SQLITE_FLOAT: letti += sqlite3_column_double(st, i) != 0; break;
            case SQLITE_NULL: break;
            default: letti += sqlite3_column_text(st, i) ? sqlite3_column_bytes(st, i) : 0; break;
            }
    sqlite3_reset(st);
    return letti;
}

// Every row of `sql` stepped once, its parameters bound to the texts
// `parametri` in order.
inline std::int64_t leggi(const Handle &h, const QByteArray &sql, std::initializer_list<QByteArray> parametri = {})
{
    sqlite3_stmt *st = h.prepara(sql);
    int n = 0;
    for (const QByteArray &p : parametri)
        sqlite3_bind_text(st, ++n, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    const std::int64_t letti = scorri(st);
    sqlite3_finalize(st);
    return letti;
}

// Every row of each of `tabelle` stepped once.
inline std::int64_t leggiTabelle(const Handle &h, std::initializer_list<const char *> tabelle)
{
    std::int64_t letti = 0;
    for (const char *t : tabelle)
        letti += leggi(h, QByteArray("SELECT * FROM ") + t);
    return letti;
}

// Binds `v` to parameter `i` of `st` in its own type.
inline void lega(sqlite3_stmt *st, int i, const db::Value &v)
{
    if (v.isInteger())
        sqlite3_bind_int64(st, i, v.toInt());
    else if (v.isReal())
        sqlite3_bind_double(st, i, v.toDouble());
    else if (v.isText()) {
        const QByteArray t = std::get<QString>(v.raw()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_null(st, i);
}

// Runs the write `st` once with `valori` bound in order, and resets it;
// a floor whose write fails cannot run.
inline void scrivi(sqlite3_stmt *st, const std::vector<db::Value> &valori)
{
    for (size_t i = 0; i < valori.size(); ++i)
        lega(st, int(i) + 1, valori[i]);
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "a floor's write failed\n");
        std::exit(1);
    }
    sqlite3_reset(st);
}

// Writes `righe` lines of a record (1898 characters and CR LF) into `file`,
// about a megabyte a call, unbuffered, syncs it and reads it back once whole:
// the bytes of a run written once, and the least a run does to check its
// file before it names it (it syncs and reads back every file it writes).
inline void scriviRighe(const QString &file, std::int64_t righe)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "the floor cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    constexpr std::int64_t kBlocco = 512;
    const QByteArray blocco = (QByteArray(1898, 'X') + "\r\n").repeated(kBlocco);
    for (std::int64_t i = righe; i > 0; i -= kBlocco)
        f.write(blocco.constData(), std::min(i, kBlocco) * 1900);
    if (!f.flush() || ::fsync(f.handle()) != 0 || !f.seek(0)) {
        std::fprintf(stderr, "the floor cannot sync %s\n", qPrintable(file));
        std::exit(1);
    }
    QByteArray letto(blocco.size(), Qt::Uninitialized);
    std::int64_t diversi = 0;
    for (qint64 n; (n = f.read(letto.data(), letto.size())) > 0;)
        for (qint64 i = 0; i < n; i += 1900)
            diversi += letto.constData()[i] != 'X';
    if (diversi != 0)
        std::exit(1);
}

} // namespace kv::bench::grezzo
