// The payroll import of a large office: 200 returns, each with 50
// employee-income and 20 self-employment certifications, 24 section ST rows
// and their payees, checked and imported into an empty archive. It prints
// records per second and the ratio to a baseline measured in the same run:
// a plain read of the same files and as many row inserts into the same
// tables, in one transaction with prepared statements. Rounds, each
// between two baselines (bench::confronta): the median ratio, the
// processor-time ratio and the target (below 2).
//
//   bench_import [rounds]      (default 7)
//   bench_import memoria       the peak memory of the check of a file of
//                              50,000 and of 500,000 records, each in its
//                              own process: the files are read record by
//                              record, so the two stay within 5 MB.
#include "comune.h"
#include "grezzo.h"
#include "import/importazione.h"
#include "import/tests/generatore.h"

#include "platform/archive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <time.h>

using namespace kv;

namespace {

QString nuovoArchivio(const QString &dir, const QString &nome)
{
    return bench::copiaModello(QDir(dir).filePath(nome));
}

void scriviFiles(const QString &cartella, const std::map<QString, QByteArray> &files)
{
    for (const auto &[nome, dati] : files) {
        QFile f(cartella + QLatin1Char('/') + nome);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
    }
}

// The rows each table receives from the files.
struct Righe {
    const char *tabella;
    const char *file;
    int lunghezza;
};

// Wall-clock and processor seconds of a part of the run: on a machine
// busy with other work the processor time shows this program's own cost.
struct Tempi {
    double parete = 1e9, processore = 1e9;
    void minimo(const Tempi &t)
    {
        parete = std::min(parete, t.parete);
        processore = std::min(processore, t.processore);
    }
};

double processore()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class Cronometro {
public:
    Cronometro() : m_processore(processore()) { m_parete.start(); }
    Tempi tempi() const { return {double(m_parete.nsecsElapsed()) / 1e9, processore() - m_processore}; }

private:
    QElapsedTimer m_parete;
    double m_processore;
};

Tempi baseline(const QString &dir, const QString &cartella)
{
    const QString archivio = nuovoArchivio(dir, QStringLiteral("BASE.MDB"));
    const Righe righe[] = {{"FRONTESPIZIO", "FRONTE.TXT", 928},  {"PERCETTORI", "ANAGPERC.TXT", 190},
                           {"PERCPARCELLE", "ANAGPARC.TXT", 304}, {"QUADROLDIP1", "QUADIP1.TXT", 834},
                           {"QUADROLDIP2", "QUADIP2.TXT", 928},   {"QUADROLDIP3", "QUADIP3.TXT", 1304},
                           {"QUADROLDIP4", "QUADIP4.TXT", 791},   {"QUADROLAUT", "PARCELLE.TXT", 202},
                           {"QUADROST", "QUADST.TXT", 137}};
    // The same columns the import writes, each to be given a plain value:
    // its name and whether it holds text, read before the clock starts.
    struct Colonne {
        QStringList nomi;
        std::vector<bool> testo;
    };
    std::vector<Colonne> colonne;
    {
        auto db = db::Database::open(archivio);
        for (const Righe &r : righe) {
            Colonne c;
            for (const db::Column &col : db->tableInfo(QString::fromLatin1(r.tabella)).columns) {
                c.nomi << col.name;
                c.testo.push_back(col.isText);
            }
            colonne.push_back(std::move(c));
        }
    }
    const bench::grezzo::Handle h(archivio, true);
    // The floor's plain values name no parent: checking the rows each hangs
    // on is the import's work, which the ratio counts.
    h.esegui("PRAGMA foreign_keys = OFF");
    const Cronometro c;
    h.esegui("BEGIN");
    for (size_t t = 0; t < std::size(righe); ++t) {
        const Righe &r = righe[t];
        const Colonne &col = colonne[t];
        QFile f(cartella + QLatin1Char('/') + QLatin1String(r.file));
        f.open(QIODevice::ReadOnly);
        const QByteArray dati = f.readAll();
        const int n = int(dati.size() / r.lunghezza);
        int chiave = int(col.nomi.indexOf(QStringLiteral("CFP")));
        if (chiave < 0)
            chiave = int(col.nomi.indexOf(QStringLiteral("SEQ")));
        if (chiave < 0)
            chiave = int(col.nomi.indexOf(QStringLiteral("CODAZI")));
        const int seq = int(col.nomi.indexOf(QStringLiteral("SEQ")));
        QStringList segni;
        for (qsizetype i = 0; i < col.nomi.size(); ++i)
            segni << QStringLiteral("?");
        sqlite3_stmt *ins = h.prepara(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(QLatin1String(r.tabella), col.nomi.join(','), segni.join(','))
                                          .toUtf8());
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < int(col.nomi.size()); ++k) {
                if (k == chiave || k == seq)
                    sqlite3_bind_int64(ins, k + 1, i); // keys stay unique
                else if (col.testo[size_t(k)])
                    sqlite3_bind_text(ins, k + 1, "A", 1, SQLITE_STATIC);
                else
                    sqlite3_bind_double(ins, k + 1, 1.5);
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                std::exit(1);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
    }
    h.esegui("COMMIT");
    return c.tempi();
}

// The child of the memory mode: a cover page and `record` section ST rows
// written a block at a time, then found and checked; prints the peak
// resident memory in kilobytes.
int controllaSoltanto(qint64 record)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("FRONTE.TXT")));
        f.open(QIODevice::WriteOnly);
        f.write(test::recordEsempio(import::tracciatoFronte(), {{"CODAZI", QStringLiteral("001")}, {"CFD", QStringLiteral("DITTA000001SPAZZ")}}));
    }
    {
        const QByteArray riga = test::recordEsempio(import::tracciatoQuadst(), {{"CODAZI", QStringLiteral("001")}, {"CFD", QStringLiteral("DITTA000001SPAZZ")},
                                                                                {"ST_1", QStringLiteral("200201")}, {"ST_2", QStringLiteral("1234,56")}});
        const QByteArray blocco = riga.repeated(1000);
        QFile f(dir.filePath(QStringLiteral("QUADST.TXT")));
        f.open(QIODevice::WriteOnly);
        for (qint64 n = 0; n < record; n += 1000)
            f.write(n + 1000 <= record ? blocco : riga.repeated(int(record - n)));
    }
    const import::FilesExport files = import::FilesExport::cerca(dir.path());
    if (const auto e = import::controlla(files, nullptr)) {
        std::fprintf(stderr, "check failed: %s\n", qPrintable(*e));
        return 1;
    }
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    std::printf("%ld\n", r.ru_maxrss);
    return 0;
}

// One import into a fresh copy of the template in `dir`, timed.
bench::Tempi importaIn(const QString &dir, const QString &cartella)
{
    auto db = db::Database::open(nuovoArchivio(dir, QStringLiteral("SKVPORTA.MDB")));
    import::Importazione imp(*db, cartella);
    import::EsitoImport e;
    const bench::Tempi t = bench::misura([&] { e = imp.esegui(); });
    if (!e.riuscito) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(e.messaggio));
        std::exit(1);
    }
    return t;
}

int memoria(const QString &programma)
{
    long picchi[2] = {0, 0};
    const qint64 record[2] = {50000, 500000};
    for (int i = 0; i < 2; ++i) {
        QProcess p;
        p.start(programma, {QStringLiteral("controlla"), QString::number(record[i])});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "child failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        picchi[i] = p.readAllStandardOutput().trimmed().toLong();
        std::printf("check of %lld section ST records (%lld bytes): peak memory %ld KB\n", static_cast<long long>(record[i]),
                    static_cast<long long>(record[i] * import::tracciatoQuadst().lunghezza), picchi[i]);
    }
    const long differenza = picchi[1] - picchi[0];
    std::printf("difference: %ld KB (target within 5120 KB)%s\n", differenza, bench::sopra(differenza > 5120));
    return differenza <= 5120 ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "controlla") == 0)
        return controllaSoltanto(std::atoll(argv[2]));
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    // A round in a process of its own: --giro run|base <folder> <files>.
    if (argc == 5 && std::strcmp(argv[1], "--giro") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[3]), cartella = QString::fromLocal8Bit(argv[4]);
        if (std::strcmp(argv[2], "run") == 0)
            return bench::riportaGiro(importaIn(dir, cartella));
        const Tempi t = baseline(dir, cartella);
        return bench::riportaGiro({t.parete, t.processore});
    }
    if (argc > 1 && std::strcmp(argv[1], "memoria") == 0)
        return memoria(QCoreApplication::applicationFilePath());
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const auto files = test::filesDiEsempio(200, 50, 20, 24);
    qint64 record = 0;
    for (const import::Tracciato *t : import::tuttiITracciati()) {
        const auto it = files.find(QString::fromLatin1(t->file));
        if (it != files.end())
            record += it->second.size() / t->lunghezza;
    }
    // The files of the run and of the baseline, written once each.
    QTemporaryDir dir;
    const QString cartella = dir.filePath(QStringLiteral("archivi"));
    QDir().mkpath(cartella);
    scriviFiles(cartella, files);
    const auto importa = [&] { return importaIn(dir.path(), cartella); };
    const auto base = [&] {
        const Tempi t = baseline(dir.path(), cartella);
        return bench::Tempi{t.parete, t.processore};
    };
    // First the run a user gets, the first of its process, each round and
    // each baseline in a process of its own; then the warm rounds.
    const auto inProcesso = [&](const char *tipo) {
        return [&, tipo] {
            return bench::giroInProcesso({QStringLiteral("--giro"), QString::fromLatin1(tipo), dir.path(), cartella});
        };
    };
    const bench::Confronto primo = bench::confronta(giri, inProcesso("run"), inProcesso("base"));
    std::printf("warm rounds in one process:\n");
    const bench::Confronto c = bench::confronta(giri, importa, base);
    std::printf("records: %lld (200 returns, 10000 employee and 4000 self-employment certifications, 4800 ST rows, 14000 payees)\n",
                static_cast<long long>(record));
    std::printf("import (check and write): %.3f s, %.0f records/s (median)\n", bench::mediana(c.run),
                double(record) / bench::mediana(c.run));
    std::printf("baseline (read and prepared inserts): %.3f s, %.0f records/s (median)\n", bench::mediana(c.base),
                double(record) / bench::mediana(c.base));
    bool ok = bench::riepiloga("import, first run of a fresh process", primo, 2);
    // Warm, the import and its floor wait alike (a wall-time ratio of 1.0-1.6
    // on a busy machine): a wall target of 3 would let a wait making the
    // import three times slower pass, 2.5 does not. The first run of a
    // process waits for its start and its files as well, and keeps 3.
    ok = bench::riepiloga("import, warm rounds", c, 2) && ok;
    return ok ? 0 : 2;
}
