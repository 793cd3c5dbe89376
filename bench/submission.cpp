// Benchmark of the submission run: bench_submission [declarations] [folder]
//
// Builds an archive of `declarations` (default 200) declarations, each with
// 50 employee-income and 20 self-employment certifications, 24 ST rows and
// the 31 rows of section SX, then runs the generation (export, truncated
// amounts) with the program's record writers B, E, F, G and H. Prints the
// records per second and the ratio to a baseline measured in the same run:
// one plain read of the same rows (forward cursor; the buffered record set
// is printed beside it) plus writing the same bytes. The files
// stay in `folder` when one is given.
#include "comune.h"
#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"

#include "platform/messages.h"
#include "shared/archivio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace kv;
using namespace kv::invio;

namespace {

const QString CF(int k) { return QStringLiteral("CFDICH%1XXXXXXX").arg(k, 3, 10, QLatin1Char('0')).left(16); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int dichiarazioni = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir lavoro;
    const QString cartella = argc > 2 ? QString::fromLocal8Bit(argv[2]) : lavoro.filePath(QStringLiteral("uscita"));
    QDir().mkpath(cartella);
    const QString archivio = lavoro.filePath(QStringLiteral("SKVPORTA.MDB"));
    bench::copiaModello(archivio);
    Archivio a;
    a.DBArchivio = db::Database::open(archivio);
    db::Database &db = a.db();

    QStringList List2;
    {
        db::Transaction t(db);
        for (int p = 0; p < 20; ++p)
            db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2, APARC_4, APARC_7, APARC_8) "
                                      "VALUES (?1, ?2, 'MARIO', '19700101', 'BOLOGNA', 'BO')"),
                       {QStringLiteral("PROFESSIONISTA%1").arg(p, 2, 10, QLatin1Char('0')),
                        QStringLiteral("ROSSI %1").arg(p)});
        for (int k = 1; k <= dichiarazioni; ++k) {
            const QString codazi = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')).right(3);
            const QString cfd = CF(k);
            db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3, FR_10, FR_11, FR_55) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                       {codazi, cfd, QStringLiteral("AZIENDA DI PROVA %1 SPA").arg(k), QStringLiteral("VIA ROMA %1").arg(k),
                        QStringLiteral("BOLOGNA"), QStringLiteral("0")});
            List2 << codazi + QLatin1Char(' ') + cfd + QStringLiteral(" AZIENDA DI PROVA");
            for (int r = 0; r < 24; ++r)
                db.execute(QStringLiteral("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_1, ST_2, ST_3, ST_4, ST_7, ST_8, ST_10) "
                                          "VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
                           {codazi, cfd, k * 100 + r, QStringLiteral("%1").arg(r % 12 + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("2003"),
                            1234.56 + r, 100.0 * r, 12.5, QStringLiteral("1001"), QStringLiteral("01"), QStringLiteral("2003")});
            // Section SX: its 31 rows, two amounts each, and a mark.
            for (int r = 1; r <= 31; ++r)
                db.execute(QStringLiteral("INSERT INTO QUADROSX (CODAZI, CFD, SEQ, SX_1, SX_2, SX_7, SX_9) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                           {codazi, cfd, QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')),
                            r == 1 ? db::Value(QStringLiteral("500")) : db::Value(),
                            QStringLiteral("%1,50").arg(100 + r), QStringLiteral("%1").arg(r),
                            r == 1 ? db::Value(QStringLiteral("1")) : db::Value()});
            for (int p = 0; p < 50; ++p) {
                const QString cfp = QStringLiteral("PERCETTORE%1").arg(p, 6, 10, QLatin1Char('0'));
                db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_3, PERC_4, PERC_5, PERC_11) "
                                          "VALUES (?1, ?2, 'VERDI', 'GIUSEPPE', 'M', '19750303', 'ROMA', 'D')"),
                           {codazi, cfp});
                db.execute(QStringLiteral("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ, LDIP1_1, LDIP1_2, LDIP1_3, LDIP1_4, "
                                          "LDIP1_5, LDIP1_6, LDIP1_7, LDIP1_8, LDIP1_9, LDIP1_10, LDIP1_11, LDIP1_12) "
                                          "VALUES (?1, ?2, ?2, ?3, ?4, 25000.5, 1200, 300.25, 45, 5000, 10, 20, 30, 40, 50, 60, 70)"),
                           {codazi, cfd, cfp, k * 1000 + p});
                for (const char *tabella : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
                    db.execute(QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?1, ?2, ?2, ?3, ?4)")
                                   .arg(QLatin1String(tabella)),
                               {codazi, cfd, cfp, k * 1000 + p});
            }
            for (int p = 0; p < 20; ++p)
                db.execute(QStringLiteral("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_1, LAUT_2, LAUT_3, LAUT_4, "
                                          "LAUT_7, LAUT_8) VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, 1500.5, 1500.5, 300.1)"),
                           {codazi, cfd, QStringLiteral("PROFESSIONISTA%1").arg(p, 2, 10, QLatin1Char('0')), k * 1000 + p,
                            QStringLiteral("A"), QStringLiteral("2003"), QStringLiteral("1")});
        }
        t.commit();
    }

    bench::Silenzio messaggi;
    std::unique_ptr<ScrittoriRecord> scrittori = creaScrittoriRecord();
    GenerazioneInvio run(a, messaggi, QStringLiteral("bench"), *scrittori);
    OpzioniGenerazione o;
    o.List2 = List2;
    o.Check1 = {true, true, true, true, true};
    o.importi = 0;
    o.mittente.FlagEsportazione = 1;
    o.mittente.TipoFornitore = QStringLiteral("00");
    o.PercorsoScarico = cartella + QLatin1Char('/');

    QElapsedTimer t;
    t.start();
    const EsitoGenerazione e = run.cmdgenera_Click(o);
    const double secondi = t.nsecsElapsed() / 1e9;
    if (!e.completata || !run.stato().CertificazioniNonIncluse.empty()) {
        std::fprintf(stderr, "the run failed or passed certifications over\n");
        return 1;
    }
    std::int64_t record = 0;
    for (std::int64_t n : run.stato().NumRecordDichiarazione)
        record += n;

    // Baseline: the same rows read once, the same bytes written once. The
    // rows are read two ways: through a forward cursor (the fastest read the
    // archive layer has, which the run itself uses) and through a buffered
    // record set; the first is the baseline the target is set against.
    const auto misuraBase = [&](bool cursore, std::int64_t &letti) {
        QElapsedTimer orologio;
        orologio.start();
        for (const char *tabella : {"FRONTESPIZIO", "QUADROST", "QUADROSX", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3",
                                    "QUADROLDIP4", "PERCETTORI", "QUADROLAUT", "PERCPARCELLE"}) {
            const QString sql = QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabella));
            if (cursore) {
                auto q = db.openCursor(sql);
                while (q->next())
                    for (int i = 0; i < q->columnCount(); ++i)
                        letti += q->field(i).toText().size();
            } else {
                auto q = db.openQuery(sql);
                for (; !q->eof(); q->moveNext())
                    for (int i = 0; i < q->columnCount(); ++i)
                        letti += q->field(i).toText().size();
            }
        }
        QFile f(lavoro.filePath(QStringLiteral("base.txt")));
        f.open(QIODevice::WriteOnly);
        const QByteArray riga = QByteArray(1898, 'X') + "\r\n";
        for (std::int64_t i = 0; i < record + 2 * e.file.file.size(); ++i)
            f.write(riga);
        f.flush();
        f.close();
        return orologio.nsecsElapsed() / 1e9;
    };
    std::int64_t letti = 0, lettiRecordSet = 0;
    const double base = misuraBase(true, letti);
    const double baseRecordSet = misuraBase(false, lettiRecordSet);

    std::printf("declarations %d, records %lld, files %lld\n", dichiarazioni, (long long)record,
                (long long)e.file.file.size());
    std::printf("run %.3f s, %.0f records/s\n", secondi, record / secondi);
    std::printf("baseline %.3f s (cursor read, %lld characters)\n", base, (long long)letti);
    std::printf("ratio %.2f (target below 3)\n", secondi / base);
    std::printf("buffered record-set read instead: baseline %.3f s, ratio %.2f\n", baseRecordSet,
                secondi / baseRecordSet);
    CHIUDIARCHIVIO(a);
    return 0;
}
