// The payee screen of KVEMPLOY on a large company: 5000 payees with three
// employee-income certifications each. Measures the payee list with its
// " - S"/" - N" marks and the check listing of that list on the recording
// printer, each against a baseline measured in the same run on the same
// archive, in rounds (bench::confronta): for the list the floor of its work
// (the company's certified payees, payees and heirs stepped once on SQLite's
// C interface, a list filled with the same lines); for the listing the
// company's payees in order and its certifications' payee codes, stepped
// once, and the listing's texts drawn once on the same kind of printer. Prints the medians, the median ratios and the processor-time ratios
// (every target 2) and the peak memory of the process (getrusage).
//
//   bench_employee [runs]        (default 9)
#include "comune.h"
#include "grezzo.h"
#include "employee/certificazioni.h"
#include "employee/listacontrollo.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "shared/archivio.h"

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
    db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_43) VALUES ('001', ?, '5000')"), {kCfd});
    for (int i = 0; i < 5000; ++i) {
        const QString cfp = codice(i);
        db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11) "
                                  "VALUES ('001', ?, ?, 'NOME', 'D')"),
                   {cfp, QStringLiteral("COGNOME%1").arg(i)});
        for (int s = 0; s < 3; ++s) {
            const std::int64_t seq = std::int64_t(i) * 3 + s + 1;
            for (const char *tab : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
                db.execute(QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?, ?, ?, ?)")
                               .arg(QLatin1String(tab)),
                           {kCfd, kCfd, cfp, seq});
        }
    }
    // Another company, so that the company's rows are not the whole table.
    db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('002', 'BNCLRA85C41L219K')"));
    for (int i = 0; i < 2000; ++i)
        db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11) "
                                  "VALUES ('002', ?, 'ALTRO', 'NOME', 'D')"),
                   {codice(i)});
    t.commit();
}

// The floor of the listing: the company's payees in order and its
// certifications' payee codes, each stepped once on SQLite's C interface,
// the reads the listing makes.
void baseline(const bench::grezzo::Handle &h)
{
    const QByteArray cfd = kCfd.toLatin1();
    const std::int64_t letti = bench::grezzo::leggi(
        h, "SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? ORDER BY CODAZI, CFP", {"001"});
    const std::int64_t n =
        bench::grezzo::leggi(h, "SELECT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?", {"001", cfd, cfd});
    if (letti == 0 || n == 0)
        std::exit(1);
}

// The floor of the list: the company's certified payees, its payees and
// heirs stepped once on SQLite's C interface, and a list filled with the
// lines `righe`.
void baselineLista(const bench::grezzo::Handle &h, const QStringList &righe)
{
    const QByteArray cfd = kCfd.toLatin1();
    const std::int64_t letti =
        bench::grezzo::leggi(h, "SELECT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?", {"001", cfd, cfd}) +
        bench::grezzo::leggi(h, "SELECT CODAZI, CFP, PERC_1, PERC_2, PERC_13 FROM PERCETTORI WHERE CODAZI = ?", {"001"});
    if (letti == 0 || bench::elenca(righe) != righe.size())
        std::exit(1);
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
    GestioneDipendenti g(a, m, QString());
    g.APRITAB();
    const bench::grezzo::Handle grezzo(dir.filePath(QStringLiteral("SKVPORTA.MDB")));
    ListaControlloDipendenti lista(a, m, QString());
    IntestazioneListaControllo intestazione;
    intestazione.codiceAzienda = intestazione.codiceDichiarante = QStringLiteral(" 001");
    intestazione.cfAzienda = intestazione.cfDichiarante = QLatin1Char(' ') + kCfd;

    // One recording printer for every run, emptied before each: a fresh one
    // would grow its record of some 5800 lines from nothing every run, and
    // where memory handed back and touched again is dear (a loaded virtual
    // machine) that growth costs more than the listing it records.
    RecordingPrinter p;
    std::int64_t totale = 0;
    // Each round builds the list (and its floor) ten times over and the
    // listing (and its floor) five times, so that a round lasts long enough
    // to be timed.
    constexpr int kVolte = 10, kVolteListato = 5;
    const auto elenca = [&] {
        return g.LISTAPERCETTORI(QStringLiteral("001"), kCfd, kCfd, FiltroPercettori::Tutti,
                                 OrdinePercettori::CodiceFiscale, [](int) {});
    };
    QStringList l = elenca();
    const bench::Confronto elenco = bench::confronta(
        giri,
        [&] {
            return bench::misura([&] {
                for (int v = 0; v < kVolte; ++v)
                    l = elenca();
            });
        },
        [&] {
            return bench::misura([&] {
                for (int v = 0; v < kVolte; ++v)
                    baselineLista(grezzo, l);
            });
        });
    // The listing's floor draws the texts of a listing once again.
    p.clear();
    lista.stampa(p, l, kCfd, kCfd, intestazione, [](int) {});
    const std::vector<RecordingPrinter::Item> stampati = p.texts();
    RecordingPrinter copia;
    const bench::Confronto listato = bench::confronta(
        giri,
        [&] {
            return bench::misura([&] {
                for (int v = 0; v < kVolteListato; ++v) {
                    p.clear();
                    lista.stampa(p, l, kCfd, kCfd, intestazione, [](int) {});
                    totale = lista.totale();
                }
            });
        },
        [&] {
            return bench::misura([&] {
                for (int v = 0; v < kVolteListato; ++v) {
                    baseline(grezzo);
                    if (bench::ristampa(copia, stampati) <= qsizetype(stampati.size()))
                        std::exit(1);
                }
            });
        });
    g.CHIUDITAB();
    std::printf("payee list: %lld lines; check listing total %lld; %d lists and %d listings a round\n",
                static_cast<long long>(l.size()), static_cast<long long>(totale), kVolte, kVolteListato);
    std::printf("list baseline: the same rows stepped once with the SQLite C interface, the same lines listed\n");
    bool ok = bench::riepiloga("payee list", elenco, 2);
    std::printf("listing baseline: the payees in order and the certifications' codes stepped once with the SQLite C interface, the printed texts drawn once\n");
    ok = bench::riepiloga("check listing", listato, 2) && ok;
    std::printf("peak memory     %ld kB\n", bench::piccoMemoriaKb());
    return ok ? 0 : 2;
}
