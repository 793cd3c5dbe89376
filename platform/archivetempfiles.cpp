#include "archivetempfiles.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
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
struct Temporaneo {
    sqlite3_file base;
    sqlite3_file *vero;
    int flags;
    QByteArray *nome;   // the moved file's path, which the system layer keeps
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
    t->vero = nullptr;
    t->nome = nullptr;
    return SQLITE_OK;
}

int scrivi(sqlite3_file *f, const void *p, int n, sqlite3_int64 da)
{
    int esito = vero(f)->pMethods->xWrite(vero(f), p, n, da);
    if (esito == SQLITE_FULL && sposta(comeTemporaneo(f)))
        esito = vero(f)->pMethods->xWrite(vero(f), p, n, da);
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
                                    inoltra<&sqlite3_io_methods::xRead>,
                                    scrivi,
                                    inoltra<&sqlite3_io_methods::xTruncate>,
                                    inoltra<&sqlite3_io_methods::xSync>,
                                    inoltra<&sqlite3_io_methods::xFileSize>,
                                    inoltra<&sqlite3_io_methods::xLock>,
                                    inoltra<&sqlite3_io_methods::xUnlock>,
                                    inoltra<&sqlite3_io_methods::xCheckReservedLock>,
                                    inoltra<&sqlite3_io_methods::xFileControl>,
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
    t->flags = flags;
    int esito = SQLITE_OK;
    t->vero = apriVero(nullptr, flags, flagsOttenuti, esito);
    if (!t->vero)
        return esito;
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
