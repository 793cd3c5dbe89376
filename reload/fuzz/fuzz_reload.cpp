// libFuzzer target over the reading of a submission file: the check, the
// staging and the reload of every declaration found, on a private copy of
// the template archive. Every run is rolled back, so runs do not build on
// each other. See reload/fuzz/README.md for how to build and run it.
#include "reload/dichiarazioni.h"
#include "reload/lettura.h"
#include "reload/ricarica.h"

#include "platform/archive.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kv;

namespace {

struct Ambiente {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QString file;
    Ambiente()
    {
        const QString archivio = dir.filePath(QStringLiteral("SKVPORTA.MDB"));
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), archivio);
        QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = db::Database::open(archivio);
        file = dir.filePath(QStringLiteral("MOD77003.001"));
    }
};

Ambiente &ambiente()
{
    static int argc = 1;
    static char nome[] = "fuzz_reload";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    static Ambiente a;
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Ambiente &a = ambiente();
    {
        QFile f(a.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ricarica::Caricamento c(*a.db);
    c.inizia();
    if (c.caricaFile(a.file) || !c.datiCaricati())
        return 0;
    db::Transaction tutto(*a.db);   // rolled back: the archive stays the template
    int codice = 1;
    for (const QString &riga : ricarica::LISTADARICARICARE(*a.db)) {
        ricarica::OpzioniRicarica o;
        o.cfd = ricarica::cfDellaRiga(riga);
        o.codazi = QString::number(codice++);
        o.descrizione = ricarica::descrizioneRiga(riga);
        try {
            ricarica::RicaricaDichiarazione(*a.db, o).esegui();
        } catch (const ricarica::ErroreRicarica &) {
            // A refused declaration is an expected outcome.
        }
    }
    return 0;
}
