// The payee screen of KVEMPLOY on a large company: 5000 payees with three
// employee-income certifications each. Measures the payee list with its
// " - S"/" - N" marks and the check listing of that list on the recording
// printer, each against a baseline measured in the same run on the same
// archive: for the list the floor of its work (the company's certified
// payees, payees and heirs read through forward cursors, a list filled with
// the same lines), each list between two of them; for the listing one
// ordered scan of the company's payees plus one indexed lookup per payee.
// Prints the medians, the ratios (list below 3, listing below 2) and the
// peak memory of the process (getrusage).
//
//   bench_employee [runs]        (default 7)
#include "comune.h"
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
    for (int i = 0; i < 2000; ++i)
        db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11) "
                                  "VALUES ('002', ?, 'ALTRO', 'NOME', 'D')"),
                   {codice(i)});
    t.commit();
}

// One ordered scan of the company's payees and one indexed lookup of each
// payee's certifications.
double baseline(db::Database &db)
{
    QElapsedTimer t;
    t.start();
    auto c = db.openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? "
                                          "ORDER BY CODAZI, CFP"),
                           {QStringLiteral("001")});
    auto cerca = db.prepareStatement(QStringLiteral("SELECT COUNT(*) FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? "
                                                    "AND CFS = ? AND CFP = ?"));
    std::int64_t n = 0;
    while (c->next())
        n += cerca->scalar({c->text(QStringLiteral("CODAZI")), kCfd, kCfd, c->text(QStringLiteral("CFP"))}).toInt();
    if (n != 15000)
        std::fprintf(stderr, "baseline counted %lld certifications\n", static_cast<long long>(n));
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor of the list: the company's certified payees, its payees and
// heirs read once through forward cursors, and a list filled with the
// lines `righe`.
double baselineLista(db::Database &db, const QStringList &righe)
{
    QElapsedTimer t;
    t.start();
    const qsizetype letti =
        bench::leggiRighe(db, QStringLiteral("SELECT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?"),
                          {QStringLiteral("001"), kCfd, kCfd}) +
        bench::leggiRighe(db, QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2, PERC_13 FROM PERCETTORI WHERE CODAZI = ?"),
                          {QStringLiteral("001")});
    if (letti == 0 || bench::elenca(righe) != righe.size())
        std::exit(1);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int giri = bench::giri(argc, argv, 7);
    QTemporaryDir dir;
    Archivio a;
    bench::apriCopia(a, dir);
    riempi(*a.DBArchivio);
    ScriptedMessages m;
    GestioneDipendenti g(a, m, QString());
    g.APRITAB();
    ListaControlloDipendenti lista(a, m, QString());
    IntestazioneListaControllo intestazione;
    intestazione.codiceAzienda = intestazione.codiceDichiarante = QStringLiteral(" 001");
    intestazione.cfAzienda = intestazione.cfDichiarante = QLatin1Char(' ') + kCfd;

    // One recording printer for every run, emptied before each: a fresh one
    // would grow its record of some 5800 lines from nothing every run, and
    // where memory handed back and touched again is dear (a loaded virtual
    // machine) that growth costs more than the listing it records.
    RecordingPrinter p;
    std::vector<double> tempiLista, tempiStampa, base, baseLista, rapportiLista, cpuStampa, cpuBase;
    std::int64_t totale = 0;
    const auto elenca = [&] {
        return g.LISTAPERCETTORI(QStringLiteral("001"), kCfd, kCfd, FiltroPercettori::Tutti,
                                 OrdinePercettori::CodiceFiscale, [](int) {});
    };
    QStringList l = elenca();
    // Each list between two baselines of its floor.
    double prima = baselineLista(*a.DBArchivio, l);
    for (int r = 0; r < giri; ++r) {
        QElapsedTimer t;
        t.start();
        l = elenca();
        tempiLista.push_back(double(t.nsecsElapsed()) / 1e6);
        const double dopo = baselineLista(*a.DBArchivio, l);
        baseLista.push_back(dopo);
        rapportiLista.push_back(tempiLista.back() / ((prima + dopo) / 2));
        prima = dopo;

        p.clear();
        double cpu = bench::secondiProcessore();
        t.restart();
        lista.stampa(p, l, kCfd, kCfd, intestazione, [](int) {});
        tempiStampa.push_back(double(t.nsecsElapsed()) / 1e6);
        cpuStampa.push_back((bench::secondiProcessore() - cpu) * 1e3);
        totale = lista.totale();

        cpu = bench::secondiProcessore();
        base.push_back(baseline(*a.DBArchivio));
        cpuBase.push_back((bench::secondiProcessore() - cpu) * 1e3);
    }
    g.CHIUDITAB();
    const double ml = bench::mediana(tempiLista), ms = bench::mediana(tempiStampa), mb = bench::mediana(base);
    std::printf("payee list: %lld lines; check listing total %lld\n", static_cast<long long>(l.size()),
                static_cast<long long>(totale));
    std::printf("payee list      median %.1f ms over %d runs\n", ml, giri);
    std::printf("list baseline   median %.1f ms (the same rows read through forward cursors, the same lines listed)\n",
                bench::mediana(baseLista));
    std::printf("ratio list      %.2f (target below 3; median of the runs' ratios to the mean of the baselines around them)\n",
                bench::mediana(rapportiLista));
    std::printf("check listing   median %.1f ms\n", ms);
    std::printf("baseline        median %.1f ms (ordered scan + one indexed lookup per payee)\n", mb);
    std::printf("ratio listing   %.2f (target below 2)\n", ms / mb);
    const double cs = bench::mediana(cpuStampa), cb = bench::mediana(cpuBase);
    std::printf("processor time  listing %.1f ms, baseline %.1f ms, ratio %.2f (medians)\n", cs, cb, cs / cb);
    std::printf("peak memory     %ld kB\n", bench::piccoMemoriaKb());
    return 0;
}
