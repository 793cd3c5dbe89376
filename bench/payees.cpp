// The payee list of a large company, as KVPAYEES builds it when a company
// is opened: 5000 payees, 500 of them deceased with two heirs each, listed
// in fiscal-code order with the heirs under each deceased and the progress
// count after every payee. The baseline, measured in the same run on the
// same archive, is one ordered scan of the company's rows plus one indexed
// lookup per payee. Prints both medians and their ratio (target: below 3).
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

    std::vector<double> lista, base;
    qsizetype righe = 0;
    int contati = 0;
    for (int r = 0; r < giri; ++r) {
        QElapsedTimer t;
        t.start();
        const QStringList l = g.LISTAPERCETTORI(QStringLiteral("001"), OrdinePercettori::CodiceFiscale,
                                                [&](int n) { contati = n; });
        lista.push_back(double(t.nsecsElapsed()) / 1e6);
        righe = l.size();

        t.restart();
        auto q = a.DBArchivio->openQuery(
            QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? ORDER BY CFP"),
            {QStringLiteral("001")});
        int trovati = 0;
        db::Recordset &rs = *a.RS_PERCETTORI;
        for (q->moveFirst(); !q->eof(); q->moveNext())
            trovati += rs.seek({q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFP"))}) ? 1 : 0;
        base.push_back(double(t.nsecsElapsed()) / 1e6);
        if (trovati != 6000) {
            std::fprintf(stderr, "baseline found %d rows\n", trovati);
            return 1;
        }
    }
    g.CHIUDITAB();
    const double ml = bench::mediana(lista), mb = bench::mediana(base);
    std::printf("payee list: %lld lines, %d payees counted\n", static_cast<long long>(righe), contati);
    std::printf("list build  median %.1f ms over %d runs\n", ml, giri);
    std::printf("baseline    median %.1f ms (ordered scan + one seek per payee)\n", mb);
    std::printf("ratio       %.2f (target below 3)\n", ml / mb);
    return 0;
}
