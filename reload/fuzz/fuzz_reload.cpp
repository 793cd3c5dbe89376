// libFuzzer target over the reading of a submission file: the check, the
// staging and the reload of every declaration found, on a private copy of
// the template archive. Every run is rolled back, so runs do not build on
// each other. Each declaration goes through the window's own choice of its
// company code first; a refusal the window shows (a file not in the
// layout, a code already given, a declaration refused or overtaken) is an
// outcome, and only a fault of the programs stops the run. See
// reload/fuzz/README.md for how to build and run it.
#include "reload/dichiarazioni.h"
#include "shared/lettura.h"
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
    if (const auto guasto = c.caricaFile(a.file)) {
        if (ricarica::messaggioGuasto(a.file, *guasto).isEmpty())
            __builtin_trap();   // a refusal always says why
        return 0;
    }
    if (!c.datiCaricati())
        return 0;
    db::Transaction tutto(*a.db);   // rolled back: the archive stays the template
    int codice = 1;
    for (const QString &riga : ricarica::LISTADARICARICARE(*a.db)) {
        ricarica::SceltaDestinazione s;
        s.rigaList1 = riga;
        s.codiciPresenti = ricarica::caricalistadichesi(*a.db, riga).codici;
        // A code refused (taken by a company an earlier declaration of the
        // file created) is typed again with the next, as a user would.
        ricarica::EsitoScelta e;
        do {
            s.codiceDigitato = QString::number(codice++);
            e = ricarica::controllaScelta(*a.db, s);
            if (e.stato == ricarica::EsitoScelta::Rifiutata && e.messaggio.isEmpty())
                __builtin_trap();   // a refusal always says why
        } while (e.stato == ricarica::EsitoScelta::Rifiutata && e.svuotaCodice && codice <= 999);
        if (e.stato == ricarica::EsitoScelta::Rifiutata)
            continue;
        ricarica::OpzioniRicarica o;
        o.cfd = e.cfd;
        o.codazi = e.codazi;
        o.descrizione = ricarica::descrizioneRiga(riga);
        o.confermata = e.stato == ricarica::EsitoScelta::DaConfermare ? ricarica::Confermata::Sovrascrittura
                                                                      : ricarica::Confermata::Nuova;
        try {
            ricarica::RicaricaDichiarazione(*a.db, o).esegui();
        } catch (const ricarica::ErroreRicarica &errore) {
            if (ricarica::messaggioErrore(errore, o.descrizione).isEmpty())
                __builtin_trap();
        } catch (const ricarica::SceltaSuperata &superata) {
            // Another declaration of this run took the code or the fiscal
            // code: the window shows it and stores nothing.
            if (superata.messaggio.isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
