// Benchmark of records G: bench_submission_g [declarations] [certifications]
//
// Builds an archive of `declarations` (default 200) declarations, each with
// `certifications` (default 50) employee-income certifications of as many
// payees, every certification with its four records filled as an ordinary
// employee's are, then runs the generation (export, truncated amounts, only
// the employee-income section) with the program's own writers, nine times,
// each run between two baselines measured in the same process: the same
// rows stepped once on SQLite's C interface and the same bytes written once,
// synced and read back once, as the run checks its files. Prints the records
// per second, each run's ratio to the mean of its two baselines and their
// median (the ratio).
#include "grezzo.h"
#include "invio.h"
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int dichiarazioni = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int certificazioni = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    QTemporaryDir lavoro;
    const QString cartella = lavoro.filePath(QStringLiteral("uscita"));
    QDir().mkpath(cartella);
    const QString percorso = lavoro.filePath(QStringLiteral("SKVPORTA.MDB"));
    bench::copiaModello(percorso);
    Archivio a;
    a.DBArchivio = db::Database::open(percorso);
    db::Database &db = a.db();

    QStringList List2;
    {
        db::Transaction t(db);
        for (int k = 1; k <= dichiarazioni; ++k) {
            const QString codazi = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')).right(3);
            const QString cfd = QStringLiteral("CFDICH%1XXXXXXX").arg(k, 3, 10, QLatin1Char('0')).left(16);
            List2 << codazi + QLatin1Char(' ') + cfd + QStringLiteral(" AZIENDA DI PROVA");
            db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES (?1, ?2, 'AZIENDA DI PROVA')"), {codazi, cfd});
            for (int p = 0; p < certificazioni; ++p) {
                const QString cfp = QStringLiteral("PERCETTORE%1").arg(p, 6, 10, QLatin1Char('0'));
                const db::Params chiave{codazi, cfd, cfp, k * 100000 + p};
                db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_3, PERC_4, PERC_5, "
                                          "PERC_6, PERC_8, PERC_9, PERC_10, PERC_11) VALUES (?1, ?2, 'ROSSI', 'MARIO', "
                                          "'M', '19700101', 'ROMA', 'RM', 'MILANO', 'MI', 'F205', 'D')"),
                           {codazi, cfp});
                db.execute(QStringLiteral("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ, LDIP1_1, LDIP1_4, LDIP1_5, "
                                          "LDIP1_7, LDIP1_8, LDIP1_12, LDIP1_13, LDIP1_18, LDIP1_19, LDIP1_22, LDIP1_21) "
                                          "VALUES (?1, ?2, ?2, ?3, ?4, 25000.5, 365, 5000, 200, 50.5, 300, 450, 1200, "
                                          "300, 1500, 800)"),
                           chiave);
                db.execute(QStringLiteral("INSERT INTO QUADROLDIP2 (CODAZI, CFD, CFS, CFP, SEQ, LDIP2_1, LDIP2_3, LDIP2_6, "
                                          "LDIP2_7, LDIP2_8, LDIP2_9) VALUES (?1, ?2, ?2, ?3, ?4, 1500.5, 300, "
                                          "'19900101', '20021231', '12', '3')"),
                           chiave);
                db.execute(QStringLiteral("INSERT INTO QUADROLDIP3 (CODAZI, CFD, CFS, CFP, SEQ, LDIP3_1, LDIP3_2, LDIP3_3, "
                                          "LDIP3_4, LDIP3_5, LDIP3_9, LDIP3_11, LDIP3_12, LDIP3_13, LDIP3_15, LDIP3_17, "
                                          "LDIP3_21, LDIP3_22, LDIP3_78, LDIP3_79, LDIP3_118, LDIP3_119) VALUES (?1, ?2, "
                                          "?2, ?3, ?4, '1  ', '1', '1234567', 'RM', '1', 25000.5, 52, 312, '1', '011', "
                                          "'3', 52, 1800, 2300, '1', 'A', '123456')"),
                           chiave);
                db.execute(QStringLiteral("INSERT INTO QUADROLDIP4 (CODAZI, CFD, CFS, CFP, SEQ, LDIP4_1, LDIP4_2, LDIP4_9, "
                                          "LDIP4_11, LDIP4_27, LDIP4_63, LDIP4_64, LDIP4_65) VALUES (?1, ?2, ?2, ?3, ?4, "
                                          "'7', 120, 30, '5', 'A', '01234567890', '123', '0615')"),
                           chiave);
            }
        }
        t.commit();
    }

    bench::Silenzio messaggi;
    auto scrittori = creaScrittoriRecord();
    GenerazioneInvio run(a, messaggi, QStringLiteral("bench"), *scrittori);
    const OpzioniGenerazione opzioni = bench::opzioniEsportazione(List2, {false, true, false, false, false}, cartella);
    const auto genera = [&] {
        // The files of the round before go: each round writes the same names.
        for (const QString &f : QDir(cartella).entryList({kPrefissoFile + QStringLiteral(".*")}, QDir::Files))
            QFile::remove(QDir(cartella).filePath(f));
        const bench::Generazione g = bench::generaMisurando(run, opzioni);
        if (!g.esito.completata) {
            std::fprintf(stderr, "the run failed\n");
            std::exit(1);
        }
        return g;
    };
    // The baseline writes as many lines as the run: a run not timed tells it.
    bench::Generazione g = genera();
    // The floor, on the engine's C interface: the payees and the four
    // certification tables stepped once, the bytes of the run written once,
    // synced and read back once.
    const bench::grezzo::Handle grezzo(percorso);
    std::int64_t letti = 0;
    const auto baseline = [&] {
        return bench::misura([&] {
            letti = bench::grezzo::leggiTabelle(grezzo, {"PERCETTORI", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"});
            bench::grezzo::scriviRighe(lavoro.filePath(QStringLiteral("base.txt")), g.record + 2 * g.esito.file.file.size());
        });
    };
    const bench::Confronto c = bench::confronta(
        9,
        [&] {
            g = genera();
            return bench::Tempi{g.secondi, g.processore};
        },
        baseline);
    const double secondi = bench::mediana(c.run);
    std::printf("declarations %d, certifications %d each, records G %lld, files %lld\n", dichiarazioni, certificazioni,
                (long long)g.record, (long long)g.esito.file.file.size());
    std::printf("run %.3f s, %.0f records/s, %.0f certifications/s (median)\n", secondi, g.record / secondi,
                dichiarazioni * certificazioni / secondi);
    std::printf("baseline %.3f s (%lld bytes read; median)\n", bench::mediana(c.base), (long long)letti);
    const bool ok = bench::riepiloga("records G", c, 2);
    CHIUDIARCHIVIO(a);
    return ok ? 0 : 2;
}
