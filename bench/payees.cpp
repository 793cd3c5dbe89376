// The payee list of a large company, as KVPAYEES builds it when a company
// is opened: 5000 payees, 500 of them deceased with two heirs each, listed
// in fiscal-code order with the heirs under each deceased and the progress
// count after every payee. The baseline, measured in the same run on the
// same archive, is the floor of that work: the same rows read (the
// company's payees and heirs, the fields the list shows) through a forward
// cursor, and a list filled with the same lines. Each run stands between
// two baselines and is set against their mean; prints the medians and the
// median of the runs' ratios (target: below 3).
//
//   bench_payees [runs]        (default 7)
#include "comune.h"
#include "payees/percettori.h"
#include "platform/archive.h"
#include "platform/messages.h"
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

QString codice(const char *prefisso, int n)
{
    return QString::fromLatin1(prefisso) + QStringLiteral("%1").arg(n, 16 - int(qstrlen(prefisso)), 10, QLatin1Char('0'));
}

void riempi(db::Database &db)
{
    db::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('001', 'RSSMRA70A01H501S')"));
    for (int i = 0; i < 5000; ++i) {
        const bool deceduto = i % 10 == 0;
        const QString cfp = codice("P", i);
        db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11, PERC_13) "
                                  "VALUES ('001', ?, ?, ?, ?, '')"),
                   {cfp, QStringLiteral("COGNOME%1").arg(i), QStringLiteral("NOME"),
                    deceduto ? QStringLiteral("X") : QStringLiteral("D")});
        if (deceduto)
            for (int e = 0; e < 2; ++e)
                db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11, PERC_13) "
                                          "VALUES ('001', ?, 'EREDE', 'NOME', 'E', ?)"),
                           {codice(e ? "F" : "E", i), cfp});
    }
    // Another company, so that the company's rows are not the whole table.
    for (int i = 0; i < 2000; ++i)
        db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11) "
                                  "VALUES ('002', ?, 'ALTRO', 'NOME', 'D')"),
                   {codice("P", i)});
    t.commit();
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
    GestionePercettori g(a, m, QString());
    g.APRITAB();

    // The floor: the company's rows read once, the list filled with the
    // lines the run made.
    QStringList righeRun;
    const auto baseline = [&] {
        QElapsedTimer t;
        t.start();
        const qsizetype letti = bench::leggiRighe(
            *a.DBArchivio, QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2, PERC_13 FROM PERCETTORI WHERE CODAZI = ?"),
            {QStringLiteral("001")});
        const qsizetype elencate = bench::elenca(righeRun);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (letti == 0 || elencate != righeRun.size())
            std::exit(1);
        return ms;
    };
    std::vector<double> lista, base, rapporti;
    int contati = 0;
    righeRun = g.LISTAPERCETTORI(QStringLiteral("001"), OrdinePercettori::CodiceFiscale, [&](int n) { contati = n; });
    double prima = baseline();
    for (int r = 0; r < giri; ++r) {
        QElapsedTimer t;
        t.start();
        righeRun = g.LISTAPERCETTORI(QStringLiteral("001"), OrdinePercettori::CodiceFiscale,
                                     [&](int n) { contati = n; });
        lista.push_back(double(t.nsecsElapsed()) / 1e6);
        const double dopo = baseline();
        base.push_back(dopo);
        rapporti.push_back(lista.back() / ((prima + dopo) / 2));
        prima = dopo;
    }
    const qsizetype righe = righeRun.size();
    g.CHIUDITAB();
    const double ml = bench::mediana(lista), mb = bench::mediana(base);
    std::printf("payee list: %lld lines, %d payees counted\n", static_cast<long long>(righe), contati);
    std::printf("list build  median %.1f ms over %d runs\n", ml, giri);
    std::printf("baseline    median %.1f ms (the same rows read through a forward cursor, the same lines listed)\n", mb);
    std::printf("ratio       %.2f (target below 3; median of the runs' ratios to the mean of the baselines around them)\n",
                bench::mediana(rapporti));
    return 0;
}
