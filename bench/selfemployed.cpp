// The fee payee list of KVSELFEM with its "S"/"N" marks and the check
// listing on the recording printer: 10000 fee payees, a company with
// certifications for 2000 of them. The baseline of the list, measured in
// the same run on the same archive, is the floor of its work: the same rows
// read (the registry in its order, the company's certifications) through
// forward cursors and a list filled with the same lines; each list stands
// between two baselines and is set against their mean. The baseline of the
// listing is one ordered scan of PERCPARCELLE plus one indexed lookup per
// payee in QUADROLAUT. The progress callback counts every payee, as the
// window's labels do. Prints the medians and the ratios (target: below 3),
// and the listing's ratio to a stricter baseline whose lookup is one
// prepared statement instead of the table record set's seek.
//
//   bench_selfemployed [runs]        (default 5)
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
    const int giri = bench::giri(argc, argv, 5);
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

    std::vector<double> lista, listaBase, rapportiLista, stampa, stampaBase, stretta;
    int contati = 0;
    QStringList righe = g.LISTAPERCETTORI(chiave, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale,
                                          [&](int n) { contati = n; });
    const auto misuraBaseLista = [&] {
        QElapsedTimer t;
        t.start();
        if (baseLista(a, righe) != righe.size())
            std::exit(1);
        return double(t.nsecsElapsed()) / 1e6;
    };
    double prima = misuraBaseLista();
    std::int64_t totale = 0;
    int pagine = 0;
    for (int r = 0; r < giri; ++r) {
        QElapsedTimer t;
        t.start();
        righe = g.LISTAPERCETTORI(chiave, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale,
                                  [&](int n) { contati = n; });
        lista.push_back(double(t.nsecsElapsed()) / 1e6);
        const double dopo = misuraBaseLista();
        listaBase.push_back(dopo);
        rapportiLista.push_back(lista.back() / ((prima + dopo) / 2));
        prima = dopo;

        RecordingPrinter p;
        t.restart();
        const EsitoListaDiControllo e = g.listaDiControllo(p, righe, chiave, testata, [&](int n) { contati = n; });
        stampa.push_back(double(t.nsecsElapsed()) / 1e6);
        totale = e.totale;
        pagine = p.items().empty() ? 0 : p.items().back().page;
        t.restart();
        if (base(a) != 2000) {
            std::fprintf(stderr, "baseline found a different count of payees with certifications\n");
            return 1;
        }
        stampaBase.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        if (baseStretta(a) != 2000) {
            std::fprintf(stderr, "strict baseline found a different count\n");
            return 1;
        }
        stretta.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    g.CHIUDITAB();
    const double ml = bench::mediana(lista), mb = bench::mediana(listaBase);
    const double ms = bench::mediana(stampa), msb = bench::mediana(stampaBase);
    const auto marcati = std::count_if(righe.begin(), righe.end(), [](const QString &l) { return l.endsWith(" - S"); });
    std::printf("payee list: %lld lines, %lld marked S, %d payees counted\n", static_cast<long long>(righe.size()),
                static_cast<long long>(marcati), contati);
    std::printf("list build     median %.1f ms over %d runs\n", ml, giri);
    std::printf("baseline       median %.1f ms (the same rows read through forward cursors, the same lines listed)\n", mb);
    std::printf("ratio          %.2f (target below 3; median of the runs' ratios to the mean of the baselines around them)\n",
                bench::mediana(rapportiLista));
    std::printf("check listing: %lld certifications, %d pages\n", static_cast<long long>(totale), pagine);
    std::printf("listing        median %.1f ms\n", ms);
    std::printf("baseline       median %.1f ms (ordered scan + one seek per payee)\n", msb);
    std::printf("ratio          %.2f (target below 3)\n", ms / msb);
    const double mst = bench::mediana(stretta);
    std::printf("strict baseline median %.1f ms (ordered scan + one prepared lookup per payee)\n", mst);
    std::printf("listing's ratio to it %.2f\n", ms / mst);
    return 0;
}
