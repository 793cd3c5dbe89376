// The fee payee list of KVSELFEM with its "S"/"N" marks and the check
// listing on the recording printer: 10000 fee payees, a company with
// certifications for 2000 of them. The baseline of the list, measured in
// the same run on the same archive, is the floor of its work: the same rows
// read (the registry in its order, the company's certifications) through
// forward cursors and a list filled with the same lines; each list stands
// between two baselines and is set against their mean. The baseline of the
// listing is one ordered scan of PERCPARCELLE plus one indexed lookup per
// payee in QUADROLAUT. The progress callback counts every payee, as the
// window's labels do. Every comparison runs in rounds (bench::confronta);
// prints the medians, the median ratios and the processor-time ratios
// (target: below 3), and the listing's ratios to a stricter baseline whose
// lookup is one prepared statement instead of the table record set's seek.
//
//   bench_selfemployed [runs]        (default 9)
#include "comune.h"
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

// One ordered scan of the registry and one indexed lookup per payee.
int base(Archivio &a)
{
    auto q = a.DBArchivio->openQuery(QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY CFP"));
    db::Recordset &rs = *a.RS_QUADROLAUT;
    int trovati = 0;
    for (q->moveFirst(); !q->eof(); q->moveNext())
        trovati += rs.seek({QStringLiteral("001"), kCfd, kCfd, q->text(QStringLiteral("CFP"))}) ? 1 : 0;
    return trovati;
}

// The floor of the list: the registry read in its order and the company's
// certifications, each through a forward cursor, and a list filled with the
// lines `righe`.
int baseLista(Archivio &a, const QStringList &righe)
{
    const qsizetype letti =
        bench::leggiRighe(*a.DBArchivio, QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY CFP")) +
        bench::leggiRighe(*a.DBArchivio,
                          QStringLiteral("SELECT CFP FROM QUADROLAUT WHERE CODAZI = '001' AND CFD = ? AND CFS = ? ORDER BY CFP"),
                          {kCfd, kCfd});
    const qsizetype elencate = bench::elenca(righe);
    return letti > 0 ? int(elencate) : 0;
}

// The same with the lookup as one prepared statement, without the table
// record set: the stricter of the two baselines.
int baseStretta(Archivio &a)
{
    auto q = a.DBArchivio->openQuery(QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY CFP"));
    auto cerca = a.DBArchivio->prepareStatement(
        QStringLiteral("SELECT 1 FROM QUADROLAUT WHERE CODAZI = '001' AND CFD = ? AND CFS = ? AND CFP = ? LIMIT 1"));
    int trovati = 0;
    for (q->moveFirst(); !q->eof(); q->moveNext())
        trovati += cerca->scalar({kCfd, kCfd, q->text(QStringLiteral("CFP"))}).isNull() ? 0 : 1;
    return trovati;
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
    riempi(*a.DBArchivio);
    ScriptedMessages m;
    GestioneLavoroAutonomo g(a, m, QString());
    g.APRITAB();
    const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda).value(0);
    const ChiaveCertificazioni chiave = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    const TestataDichiarazione testata = testataDichiarazione(*a.DBArchivio, riga);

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
                    if (baseLista(a, righe) != righe.size())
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
    const bench::Confronto listato = bench::confronta(giri, stampa, [&] {
        return bench::misura([&] {
            if (base(a) != 2000) {
                std::fprintf(stderr, "baseline found a different count of payees with certifications\n");
                std::exit(1);
            }
        });
    });
    const bench::Confronto stretto = bench::confronta(giri, stampa, [&] {
        return bench::misura([&] {
            if (baseStretta(a) != 2000) {
                std::fprintf(stderr, "strict baseline found a different count\n");
                std::exit(1);
            }
        });
    });
    g.CHIUDITAB();
    const auto marcati = std::count_if(righe.begin(), righe.end(), [](const QString &l) { return l.endsWith(" - S"); });
    std::printf("payee list: %lld lines, %lld marked S, %d payees counted; %d lists a round\n",
                static_cast<long long>(righe.size()), static_cast<long long>(marcati), contati, kVolte);
    std::printf("list baseline: the same rows read through forward cursors, the same lines listed\n");
    bool ok = bench::riepiloga("fee payee list", lista, 3);
    std::printf("check listing: %lld certifications, %d pages\n", static_cast<long long>(totale), pagine);
    std::printf("listing baseline: ordered scan + one seek per payee\n");
    ok = bench::riepiloga("check listing", listato, 3) && ok;
    std::printf("strict listing baseline: ordered scan + one prepared lookup per payee\n");
    ok = bench::riepiloga("check listing (strict)", stretto, 3) && ok;
    return ok ? 0 : 2;
}
