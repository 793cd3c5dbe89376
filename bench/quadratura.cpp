// Benchmark of the balancing print's totals (./bench_printing quadratura):
// 200 declarations of 50 employment certifications each, staged and added
// up as KVPRTSUM does (both sets of every company), against plain
// SELECT SUM queries of the same added fields over the same rows on
// SQLite's C interface, each prepared once and run again for every company. Nine
// rounds, each between two baselines; the median of the rounds' ratios to
// the mean of the baselines around them is the ratio, printed with the
// processor-time ratio and its target (below 2).
#include "archiviostampa.h"
#include "balancing/quadratura.h"
#include "grezzo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace kv;

namespace {

constexpr int kDichiarazioni = 200, kCertificati = 50;

QString cfd(int d)
{
    return QStringLiteral("DCHDCH70A01H%1D").arg(d, 3, 10, QLatin1Char('0'));
}

void riempi(db::Database &db)
{
    db::Transaction t(db);
    auto fr = db.prepareStatement(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES (?, ?, 'BENCH')"));
    auto pe = db.prepareStatement(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11) VALUES (?, ?, 'D')"));
    std::array<std::unique_ptr<db::Statement>, 4> righe;
    for (int k = 1; k <= 4; ++k) {
        QStringList campi{QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("CFS"), QStringLiteral("CFP"),
                          QStringLiteral("SEQ")};
        for (int i : Quadratura::campiSommati(k))
            campi << QStringLiteral("LDIP%1_%2").arg(k).arg(i);
        righe[size_t(k - 1)] = db.prepareInsert(QStringLiteral("QUADROLDIP%1").arg(k), campi);
    }
    int seq = 0;
    for (int d = 0; d < kDichiarazioni; ++d) {
        const QString codazi = QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0'));
        fr->execute({codazi, cfd(d)});
        for (int c = 0; c < kCertificati; ++c) {
            const QString cfp = QStringLiteral("PRCPRC80A01H%1X").arg(c, 3, 10, QLatin1Char('0'));
            pe->execute({codazi, cfp});
            ++seq;
            for (int k = 1; k <= 4; ++k) {
                db::Params v{codazi, cfd(d), cfd(d), cfp, seq};
                for (int i : Quadratura::campiSommati(k))
                    v.push_back(db::Value(double(i * 100 + c) + 0.25));
                righe[size_t(k - 1)]->execute(v);
            }
        }
    }
    t.commit();
}

} // namespace

int benchQuadratura()
{
    QTemporaryDir dir;
    auto db = bench::archivioDiStampa(dir);
    riempi(*db);

    Quadratura quadratura(*db);
    Money controllo;
    int certificati = 0;
    const auto totali = [&] {
        return bench::misura([&] {
            controllo = Money();
            certificati = 0;
            for (int d = 0; d < kDichiarazioni; ++d) {
                const auto t = quadratura.dipendente(QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0')), cfd(d));
                controllo += t[0].TOTLDIP[0][1];
                certificati += int(t[0].NPROGRMODULO);
            }
        });
    };

    // The same fields summed by the archive, company by company.
    std::array<QString, 4> sql;
    for (int k = 1; k <= 4; ++k) {
        QStringList somme;
        for (int i : Quadratura::campiSommati(k))
            somme << QStringLiteral("SUM(LDIP%1_%2)").arg(k).arg(i);
        sql[size_t(k - 1)] = QStringLiteral("SELECT %1 FROM QUADROLDIP%2 WHERE CODAZI = ? AND CFD = ? AND CFS = ?")
                                 .arg(somme.join(QStringLiteral(", ")))
                                 .arg(k);
    }
    double base = 0;
    // On SQLite's C interface, each statement prepared once, before the
    // rounds, and run again for every company: the floor pays no
    // preparation per company.
    const bench::grezzo::Handle h(dir.filePath(QStringLiteral("SKVPORTA.MDB")));
    std::array<sqlite3_stmt *, 4> somme4{};
    for (size_t k = 0; k < sql.size(); ++k)
        somme4[k] = h.prepara(sql[k].toUtf8());
    const auto somme = [&] {
        return bench::misura([&] {
            base = 0;
            for (int d = 0; d < kDichiarazioni; ++d) {
                const QByteArray codazi = QByteArray::number(d).rightJustified(3, '0');
                const QByteArray dichiarante = cfd(d).toLatin1();
                for (size_t k = 0; k < somme4.size(); ++k) {
                    sqlite3_stmt *q = somme4[k];
                    sqlite3_bind_text(q, 1, codazi.constData(), int(codazi.size()), SQLITE_STATIC);
                    sqlite3_bind_text(q, 2, dichiarante.constData(), int(dichiarante.size()), SQLITE_STATIC);
                    sqlite3_bind_text(q, 3, dichiarante.constData(), int(dichiarante.size()), SQLITE_STATIC);
                    if (sqlite3_step(q) == SQLITE_ROW && k == 0)
                        base += sqlite3_column_double(q, 0);
                    sqlite3_reset(q);
                }
            }
        });
    };
    const bench::Confronto c = bench::confronta(9, totali, somme);

    std::printf("declarations: %d, certifications totalled: %d\n", kDichiarazioni, certificati);
    for (sqlite3_stmt *q : somme4)
        sqlite3_finalize(q);
    std::printf("balancing totals: LDIP1_1 overall %s; SELECT SUM: LDIP1_1 overall %.2f\n",
                qPrintable(controllo.format(QStringLiteral("##########0.#0"))), base);
    return bench::riepiloga("balancing totals", c, 2) ? 0 : 2;
}
