// The payee list of a large company, as KVPAYEES builds it when a company
// is opened: 5000 payees, 500 of them deceased with two heirs each, listed
// in fiscal-code order with the heirs under each deceased and the progress
// count after every payee. The baseline, measured in the same run on the
// same archive, is the floor of that work: the same rows read (the
// company's payees and heirs, the fields the list shows) stepped once on
// SQLite's C interface, and a list filled with the same lines. Each run
// stands between two baselines and is set against their mean
// (bench::confronta); prints the medians, the median ratio and the
// processor-time ratio (target: below 2).
//
//   bench_payees [runs]        (default 9)
#include "comune.h"
#include "grezzo.h"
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
    db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('002', 'BNCLRA85C41L219K')"));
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
    kv::bench::cifreConIlPunto();
    const int giri = bench::giri(argc, argv, 9);
    QTemporaryDir dir;
    Archivio a;
    bench::apriCopia(a, dir);
    riempi(*a.DBArchivio);
    ScriptedMessages m;
    GestionePercettori g(a, m, QString());
    g.APRITAB();
    const bench::grezzo::Handle grezzo(dir.filePath(QStringLiteral("SKVPORTA.MDB")));

    // The floor: the company's rows read once, the list filled with the
    // lines the run made. Each round builds the list (and its floor) twenty
    // times over, so that a round lasts long enough to be timed.
    constexpr int kVolte = 20;
    QStringList righeRun;
    int contati = 0;
    const auto elenco = [&] {
        return bench::misura([&] {
            for (int v = 0; v < kVolte; ++v)
                righeRun = g.LISTAPERCETTORI(QStringLiteral("001"), OrdinePercettori::CodiceFiscale,
                                             [&](int n) { contati = n; });
        });
    };
    const auto baseline = [&] {
        return bench::misura([&] {
            for (int v = 0; v < kVolte; ++v) {
                const std::int64_t letti = bench::grezzo::leggi(
                    grezzo, "SELECT CODAZI, CFP, PERC_1, PERC_2, PERC_13 FROM PERCETTORI WHERE CODAZI = ?", {"001"});
                if (letti == 0 || bench::elenca(righeRun) != righeRun.size())
                    std::exit(1);
            }
        });
    };
    elenco(); // the lines the baseline lists
    const bench::Confronto c = bench::confronta(giri, elenco, baseline);
    const qsizetype righe = righeRun.size();
    g.CHIUDITAB();
    std::printf("payee list: %lld lines, %d payees counted; %d lists a round\n", static_cast<long long>(righe), contati,
                kVolte);
    std::printf("baseline: the same rows stepped once with the SQLite C interface, the same lines listed\n");
    return bench::riepiloga("payee list", c, 2) ? 0 : 2;
}
