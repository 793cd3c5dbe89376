// The fee payee list of KVSELFEM with its "S"/"N" marks and the check
// listing on the recording printer: 10000 fee payees, a company with
// certifications for 2000 of them. Both floors, measured in the same run on
// the same archive, read the same rows once on SQLite's C interface (the
// registry in its order, the company's certifications' payee codes) and
// write what the job made once (the list's lines filled into a list, the
// listing's texts drawn again on the same kind of printer). Every comparison runs in rounds (bench::confronta); the
// progress callback counts every payee, as the window's labels do; the
// target of every ratio is 2.
//
//   bench_selfemployed [runs]        (default 9)
#include "comune.h"
#include "grezzo.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "selfemployed/lavoroautonomo.h"
#include "shared/archivio.h"
#include "shared/dichiarazionisostituti.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kv;

namespace {

const QString kCfd = QStringLiteral("RSSMRA70A01H501S");

QString codice(int n)
{
    return QStringLiteral("P%1").arg(n, 15, 10, QLatin1Char('0'));
}

void riempi(db::Database &db)
{
    db::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', ?, 'STUDIO SRL')"), {kCfd});
    for (int i = 0; i < 10000; ++i) {
        db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2) VALUES (?, ?, 'NOME')"),
                   {codice(i), QStringLiteral("COGNOME%1").arg(i)});
        if (i % 5 == 0)
            for (int c = 0; c < 1 + i % 3; ++c)
                db.execute(QStringLiteral("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_1, LAUT_4) "
                                          "VALUES ('001', ?, ?, ?, ?, 'A', 100)"),
                           {kCfd, kCfd, codice(i), std::int64_t(i * 3 + c + 1)});
    }
    t.commit();
}

// The rows both floors read, each once, on SQLite's C interface: the
// registry in its order and the company's certifications' payee codes.
std::int64_t leggiRegistro(const bench::grezzo::Handle &h)
{
    const QByteArray cfd = kCfd.toLatin1();
    return bench::grezzo::leggi(h, "SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY CFP") +
           bench::grezzo::leggi(h, "SELECT CFP FROM QUADROLAUT WHERE CODAZI = '001' AND CFD = ? AND CFS = ? ORDER BY CFP",
                                {cfd, cfd});
}

// A floor: the rows read once and a list filled with the lines `righe`.
qsizetype base(const bench::grezzo::Handle &h, const QStringList &righe)
{
    return leggiRegistro(h) > 0 ? bench::elenca(righe) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int giri = bench::giri(argc, argv, 9);
    QTemporaryDir dir;
    Archivio a;
    bench::apriCopia(a, dir);
    const QString percorso = dir.filePath(QStringLiteral("SKVPORTA.MDB"));
    riempi(*a.DBArchivio);
    ScriptedMessages m;
    GestioneLavoroAutonomo g(a, m, QString());
    g.APRITAB();
    const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda).value(0);
    const ChiaveCertificazioni chiave = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    const TestataDichiarazione testata = testataDichiarazione(*a.DBArchivio, riga);
    const bench::grezzo::Handle grezzo(percorso);

    // Each round builds the list (and its floor) eight times over, so that
    // a round lasts long enough to be timed.
    constexpr int kVolte = 8;
    int contati = 0;
    QStringList righe = g.LISTAPERCETTORI(chiave, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale,
                                          [&](int n) { contati = n; });
    const bench::Confronto lista = bench::confronta(
        giri,
        [&] {
            return bench::misura([&] {
                for (int v = 0; v < kVolte; ++v)
                    righe = g.LISTAPERCETTORI(chiave, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale,
                                              [&](int n) { contati = n; });
            });
        },
        [&] {
            return bench::misura([&] {
                for (int v = 0; v < kVolte; ++v)
                    if (base(grezzo, righe) != righe.size())
                        std::exit(1);
            });
        });

    std::int64_t totale = 0;
    int pagine = 0;
    // One recording printer for every run, emptied before each.
    RecordingPrinter p;
    const auto stampa = [&] {
        return bench::misura([&] {
            p.clear();
            const EsitoListaDiControllo e = g.listaDiControllo(p, righe, chiave, testata, [&](int n) { contati = n; });
            totale = e.totale;
            pagine = p.items().empty() ? 0 : p.items().back().page;
        });
    };
    stampa();
    const std::vector<RecordingPrinter::Item> stampati = p.texts();
    RecordingPrinter copia;
    const bench::Confronto listato = bench::confronta(giri, stampa, [&] {
        return bench::misura([&] {
            if (leggiRegistro(grezzo) == 0 || bench::ristampa(copia, stampati) <= qsizetype(stampati.size()))
                std::exit(1);
        });
    });
    g.CHIUDITAB();
    const auto marcati = std::count_if(righe.begin(), righe.end(), [](const QString &l) { return l.endsWith(" - S"); });
    std::printf("payee list: %lld lines, %lld marked S, %d payees counted; %d lists a round\n",
                static_cast<long long>(righe.size()), static_cast<long long>(marcati), contati, kVolte);
    std::printf("list baseline: the same rows stepped once with the SQLite C interface, the same lines listed\n");
    bool ok = bench::riepiloga("fee payee list", lista, 2);
    std::printf("check listing: %lld certifications, %d pages\n", static_cast<long long>(totale), pagine);
    std::printf("listing baseline: the same rows stepped once with the SQLite C interface, the printed texts drawn once\n");
    ok = bench::riepiloga("check listing", listato, 2) && ok;
    return ok ? 0 : 2;
}
