#include "archivetempfiles.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <new>
#include <cstring>
#include <mutex>
#include <vector>

namespace kv::db {

namespace {

// The system's own file layer, which every file is opened through.
sqlite3_vfs *g_sistema = nullptr;
sqlite3_vfs g_strato;

std::mutex g_mutex;
QByteArray g_cartella;   // the overflow folder, as the file system names it

// A temporary file: the engine's file the writes go to, which moving
// replaces, and the flags it was opened with.
struct Tampone;
struct Temporaneo {
    sqlite3_file base;
    sqlite3_file *vero;
    int flags;
    QByteArray *nome;   // the moved file's path, which the system layer keeps
    Tampone *tampone;   // a temporary database's writes and reads in blocks; null for other files
};

// The engine writes and reads a temporary database a page at a time, each
// a call to the system: a private table of many megabytes costs more in
// those calls than in its bytes. Pages written one after another wait here
// and go in one write; pages read one after another come from one read of
// a block ahead, whose size grows while the reading goes on in order. What
// waits is always what a read gets; nothing waits when the file is closed
// (it goes with its bytes), and a write that fails leaves what waits where
// it was, for the next.
struct Tampone {
    // The system layer writes less than 128 KB a call.
    static constexpr int kScrittura = 64 * 1024;
    static constexpr int kLetturaMinima = 16 * 1024;
    static constexpr int kLetturaMassima = 64 * 1024;
    std::unique_ptr<char[]> scritti;   // bytes waiting to be written, from daScrivere
    sqlite3_int64 daScrivere = 0;
    int inAttesa = 0;
    std::unique_ptr<char[]> letti;     // bytes read ahead, from daLeggere
    sqlite3_int64 daLeggere = 0;
    int pronti = 0;
    sqlite3_int64 fineLettura = -1;    // where the last read ended
    int blocco = 0;                    // bytes read ahead at the next read in order
    sqlite3_int64 dimensione = -1;     // the file's size as last known; -1 unknown
};

Temporaneo *comeTemporaneo(sqlite3_file *f)
{
    return reinterpret_cast<Temporaneo *>(f);
}

sqlite3_file *vero(sqlite3_file *f)
{
    return comeTemporaneo(f)->vero;
}

void chiudiVero(sqlite3_file *f)
{
    if (f->pMethods)
        f->pMethods->xClose(f);
    sqlite3_free(f);
}

// A file of the system layer, in memory of its own: `nome` null for a
// temporary file named by the system. Null when it cannot be opened;
// `esito` says why.
sqlite3_file *apriVero(const char *nome, int flags, int *flagsOttenuti, int &esito)
{
    auto *f = static_cast<sqlite3_file *>(sqlite3_malloc(g_sistema->szOsFile));
    if (!f) {
        esito = SQLITE_NOMEM;
        return nullptr;
    }
    std::memset(f, 0, size_t(g_sistema->szOsFile));
    esito = g_sistema->xOpen(g_sistema, nome, f, flags, flagsOttenuti);
    if (esito != SQLITE_OK) {
        chiudiVero(f);
        return nullptr;
    }
    return f;
}

// The file moved into the overflow folder: a new file there, nameless once
// open, takes every byte of the old one, which is then let go. False (and
// nothing changed) when there is no folder or the new file cannot be made
// or filled.
bool sposta(Temporaneo *t)
{
    QByteArray cartella;
    {
        const std::lock_guard<std::mutex> l(g_mutex);
        cartella = g_cartella;
    }
    if (cartella.isEmpty())
        return false;
    unsigned char caso[8];
    sqlite3_randomness(int(sizeof caso), caso);
    auto *nome = new QByteArray(cartella + "/.kv770-" + QByteArray(reinterpret_cast<const char *>(caso), sizeof caso).toHex());
    const int flags = (t->flags | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_READWRITE |
                       SQLITE_OPEN_DELETEONCLOSE) & ~SQLITE_OPEN_READONLY;
    int esito = SQLITE_OK;
    sqlite3_file *nuovo = apriVero(nome->constData(), flags, nullptr, esito);
    if (!nuovo) {
        delete nome;
        return false;
    }
    sqlite3_int64 dimensione = 0;
    esito = t->vero->pMethods->xFileSize(t->vero, &dimensione);
    std::vector<char> blocco(64 * 1024);
    for (sqlite3_int64 da = 0; esito == SQLITE_OK && da < dimensione;) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(blocco.size()), dimensione - da));
        esito = t->vero->pMethods->xRead(t->vero, blocco.data(), n, da);
        if (esito == SQLITE_OK)
            esito = nuovo->pMethods->xWrite(nuovo, blocco.data(), n, da);
        da += n;
    }
    if (esito != SQLITE_OK) {
        chiudiVero(nuovo);
        delete nome;
        return false;
    }
    chiudiVero(t->vero);
    delete t->nome;
    t->vero = nuovo;
    t->nome = nome;
    return true;
}

int chiudi(sqlite3_file *f)
{
    Temporaneo *t = comeTemporaneo(f);
    chiudiVero(t->vero);
    delete t->nome;
    delete t->tampone;
    t->vero = nullptr;
    t->nome = nullptr;
    t->tampone = nullptr;
    return SQLITE_OK;
}

// A write straight to the file, moved to the overflow folder when full.
int scriviNelFile(Temporaneo *t, const void *p, int n, sqlite3_int64 da)
{
    int esito = t->vero->pMethods->xWrite(t->vero, p, n, da);
    if (esito == SQLITE_FULL && sposta(t))
        esito = t->vero->pMethods->xWrite(t->vero, p, n, da);
    if (Tampone *b = t->tampone) {
        // A write that failed may have grown the file by part of its bytes.
        if (esito != SQLITE_OK)
            b->dimensione = -1;
        else if (b->dimensione >= 0)
            b->dimensione = std::max(b->dimensione, da + n);
    }
    return esito;
}

bool sovrapposti(sqlite3_int64 da, sqlite3_int64 n, sqlite3_int64 daAltro, sqlite3_int64 nAltro)
{
    return da < daAltro + nAltro && daAltro < da + n;
}

// What waits written to the file; kept waiting when the write fails.
int svuota(Temporaneo *t)
{
    Tampone &b = *t->tampone;
    if (b.inAttesa == 0)
        return SQLITE_OK;
    const int esito = scriviNelFile(t, b.scritti.get(), b.inAttesa, b.daScrivere);
    if (esito == SQLITE_OK) {
        // A block read ahead over them held what they replace.
        if (b.pronti > 0 && sovrapposti(b.daScrivere, b.inAttesa, b.daLeggere, b.pronti))
            b.pronti = 0;
        b.inAttesa = 0;
    }
    return esito;
}

bool dentro(sqlite3_int64 da, sqlite3_int64 n, sqlite3_int64 daAltro, sqlite3_int64 nAltro)
{
    return da >= daAltro && da + n <= daAltro + nAltro;
}

int scrivi(sqlite3_file *f, const void *p, int n, sqlite3_int64 da)
{
    Temporaneo *t = comeTemporaneo(f);
    if (!t->tampone)
        return scriviNelFile(t, p, n, da);
    Tampone &b = *t->tampone;
    if (b.pronti > 0 && sovrapposti(da, n, b.daLeggere, b.pronti))
        b.pronti = 0;
    // Over bytes waiting, or right after them, with room: it waits too.
    if (b.inAttesa > 0 && dentro(da, n, b.daScrivere, b.inAttesa)) {
        std::memcpy(b.scritti.get() + (da - b.daScrivere), p, size_t(n));
        return SQLITE_OK;
    }
    if (b.inAttesa > 0 && da == b.daScrivere + b.inAttesa && b.inAttesa + n <= Tampone::kScrittura) {
        std::memcpy(b.scritti.get() + b.inAttesa, p, size_t(n));
        b.inAttesa += n;
        return SQLITE_OK;
    }
    if (const int esito = svuota(t); esito != SQLITE_OK)
        return esito;
    if (n > Tampone::kScrittura)
        return scriviNelFile(t, p, n, da);
    if (!b.scritti)
        b.scritti.reset(new (std::nothrow) char[Tampone::kScrittura]);
    if (!b.scritti)
        return scriviNelFile(t, p, n, da);
    std::memcpy(b.scritti.get(), p, size_t(n));
    b.daScrivere = da;
    b.inAttesa = n;
    return SQLITE_OK;
}

int leggi(sqlite3_file *f, void *p, int n, sqlite3_int64 da)
{
    Temporaneo *t = comeTemporaneo(f);
    if (!t->tampone)
        return t->vero->pMethods->xRead(t->vero, p, n, da);
    Tampone &b = *t->tampone;
    if (b.inAttesa > 0 && sovrapposti(da, n, b.daScrivere, b.inAttesa)) {
        if (dentro(da, n, b.daScrivere, b.inAttesa)) {
            std::memcpy(p, b.scritti.get() + (da - b.daScrivere), size_t(n));
            return SQLITE_OK;
        }
        if (const int esito = svuota(t); esito != SQLITE_OK)
            return esito;
    }
    const bool inOrdine = da == b.fineLettura;
    b.fineLettura = da + n;
    if (b.pronti > 0 && dentro(da, n, b.daLeggere, b.pronti)) {
        std::memcpy(p, b.letti.get() + (da - b.daLeggere), size_t(n));
        return SQLITE_OK;
    }
    b.blocco = inOrdine ? std::min(std::max(2 * b.blocco, int(Tampone::kLetturaMinima)), int(Tampone::kLetturaMassima)) : 0;
    sqlite3_int64 quanti = b.blocco;
    // Never past the file's end (bytes still waiting are read from where
    // they wait, and a block read ahead over them goes when they are written).
    if (quanti > n) {
        if (b.dimensione < 0 && t->vero->pMethods->xFileSize(t->vero, &b.dimensione) != SQLITE_OK)
            b.dimensione = -1;
        quanti = b.dimensione < 0 ? 0 : std::min(quanti, b.dimensione - da);
    }
    if (quanti > n) {
        if (!b.letti)
            b.letti.reset(new (std::nothrow) char[Tampone::kLetturaMassima]);
        b.pronti = 0;
        if (b.letti && t->vero->pMethods->xRead(t->vero, b.letti.get(), int(quanti), da) == SQLITE_OK) {
            b.daLeggere = da;
            b.pronti = int(quanti);
            std::memcpy(p, b.letti.get(), size_t(n));
            return SQLITE_OK;
        }
    }
    const int esito = t->vero->pMethods->xRead(t->vero, p, n, da);
    // Short on the disk, but the bytes waiting lie beyond: the file is as
    // long as they make it, with nothing written where this read was (the
    // system layer gave zeros for it).
    if (esito == SQLITE_IOERR_SHORT_READ && b.inAttesa > 0 && da + n <= b.daScrivere + b.inAttesa)
        return SQLITE_OK;
    return esito;
}

int tronca(sqlite3_file *f, sqlite3_int64 dimensione)
{
    Temporaneo *t = comeTemporaneo(f);
    if (t->tampone) {
        if (const int esito = svuota(t); esito != SQLITE_OK)
            return esito;
        t->tampone->pronti = 0;
        t->tampone->dimensione = -1;
    }
    return t->vero->pMethods->xTruncate(t->vero, dimensione);
}

// A control of the file may change its size (a hint that grows it): asked
// again at the next read ahead.
int controlla(sqlite3_file *f, int operazione, void *argomento)
{
    Temporaneo *t = comeTemporaneo(f);
    if (t->tampone)
        t->tampone->dimensione = -1;
    return t->vero->pMethods->xFileControl(t->vero, operazione, argomento);
}

int sincronizza(sqlite3_file *f, int flags)
{
    Temporaneo *t = comeTemporaneo(f);
    if (t->tampone)
        if (const int esito = svuota(t); esito != SQLITE_OK)
            return esito;
    return t->vero->pMethods->xSync(t->vero, flags);
}

int dimensione(sqlite3_file *f, sqlite3_int64 *n)
{
    Temporaneo *t = comeTemporaneo(f);
    const int esito = t->vero->pMethods->xFileSize(t->vero, n);
    if (esito == SQLITE_OK && t->tampone && t->tampone->inAttesa > 0)
        *n = std::max(*n, t->tampone->daScrivere + t->tampone->inAttesa);
    return esito;
}

// Every other method goes to the file written to as it is.
template <auto M>
struct Inoltro;
template <typename... A, int (*sqlite3_io_methods::*M)(sqlite3_file *, A...)>
struct Inoltro<M> {
    static int a(sqlite3_file *f, A... x) { return (vero(f)->pMethods->*M)(vero(f), x...); }
};
template <auto M>
constexpr auto inoltra = &Inoltro<M>::a;

// Version 1: a temporary file is never shared memory nor mapped.
const sqlite3_io_methods kMetodi = {1,
                                    chiudi,
                                    leggi,
                                    scrivi,
                                    tronca,
                                    sincronizza,
                                    dimensione,
                                    inoltra<&sqlite3_io_methods::xLock>,
                                    inoltra<&sqlite3_io_methods::xUnlock>,
                                    inoltra<&sqlite3_io_methods::xCheckReservedLock>,
                                    controlla,
                                    inoltra<&sqlite3_io_methods::xSectorSize>,
                                    inoltra<&sqlite3_io_methods::xDeviceCharacteristics>,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

int apri(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *flagsOttenuti)
{
    // A named file (the archive, its journal) is the system layer's own.
    if (nome || !(flags & SQLITE_OPEN_DELETEONCLOSE))
        return g_sistema->xOpen(g_sistema, nome, f, flags, flagsOttenuti);
    Temporaneo *t = comeTemporaneo(f);
    t->base.pMethods = nullptr;
    t->nome = nullptr;
    t->tampone = nullptr;
    t->flags = flags;
    int esito = SQLITE_OK;
    t->vero = apriVero(nullptr, flags, flagsOttenuti, esito);
    if (!t->vero)
        return esito;
    if (flags & SQLITE_OPEN_TEMP_DB)
        t->tampone = new (std::nothrow) Tampone;
    t->base.pMethods = &kMetodi;
    return SQLITE_OK;
}

} // namespace

void installTempOverflow()
{
    static std::once_flag una;
    std::call_once(una, [] {
        g_sistema = sqlite3_vfs_find(nullptr);
        g_strato = *g_sistema;
        g_strato.zName = "kv770";
        g_strato.pNext = nullptr;
        g_strato.szOsFile = std::max<int>(g_sistema->szOsFile, int(sizeof(Temporaneo)));
        g_strato.xOpen = apri;
        sqlite3_vfs_register(&g_strato, 1);
    });
}

void setTempOverflowFolder(const QString &folder)
{
    const std::lock_guard<std::mutex> l(g_mutex);
    g_cartella = QFile::encodeName(folder);
}

} // namespace kv::db
