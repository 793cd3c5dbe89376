// The payroll import of a large office: 200 returns, each with 50
// employee-income and 20 self-employment certifications, 24 section ST rows
// and their payees, checked and imported into an empty archive. It prints
// records per second and the ratio to a baseline measured in the same run:
// a plain read of the same files and as many row inserts into the same
// tables, in one transaction with prepared statements.
//
//   bench_import [runs]        (default 3; the best run counts)
#include "comune.h"
#include "import/importazione.h"
#include "import/tests/generatore.h"

#include "platform/archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace kv;

namespace {

QString nuovoArchivio(const QTemporaryDir &dir, const QString &nome)
{
    return bench::copiaModello(dir.filePath(nome));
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

double baseline(const QTemporaryDir &dir, const QString &cartella)
{
    auto db = db::Database::open(nuovoArchivio(dir, QStringLiteral("BASE.MDB")));
    const Righe righe[] = {{"FRONTESPIZIO", "FRONTE.TXT", 928},  {"PERCETTORI", "ANAGPERC.TXT", 190},
                           {"PERCPARCELLE", "ANAGPARC.TXT", 304}, {"QUADROLDIP1", "QUADIP1.TXT", 834},
                           {"QUADROLDIP2", "QUADIP2.TXT", 928},   {"QUADROLDIP3", "QUADIP3.TXT", 1304},
                           {"QUADROLDIP4", "QUADIP4.TXT", 791},   {"QUADROLAUT", "PARCELLE.TXT", 202},
                           {"QUADROST", "QUADST.TXT", 137}};
    QElapsedTimer t;
    t.start();
    db::Transaction tr(*db);
    for (const Righe &r : righe) {
        QFile f(cartella + QLatin1Char('/') + QLatin1String(r.file));
        f.open(QIODevice::ReadOnly);
        const QByteArray dati = f.readAll();
        const int n = int(dati.size() / r.lunghezza);
        // The same columns the import writes, each given a plain value.
        const db::TableInfo &info = db->tableInfo(QString::fromLatin1(r.tabella));
        QStringList nomi, segni;
        db::Params valori;
        for (const db::Column &c : info.columns) {
            nomi << c.name;
            segni << QStringLiteral("?");
            valori.push_back(c.isText ? db::Value(QStringLiteral("A")) : db::Value(1.5));
        }
        int chiave = int(nomi.indexOf(QStringLiteral("CFP")));
        if (chiave < 0)
            chiave = int(nomi.indexOf(QStringLiteral("SEQ")));
        if (chiave < 0)
            chiave = int(nomi.indexOf(QStringLiteral("CODAZI")));
        auto ins = db->prepareStatement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(r.tabella), nomi.join(','), segni.join(',')));
        for (int i = 0; i < n; ++i) {
            valori[size_t(chiave)] = db::Value(std::int64_t(i));   // keys stay unique
            if (nomi.contains(QStringLiteral("SEQ")))
                valori[size_t(nomi.indexOf(QStringLiteral("SEQ")))] = db::Value(std::int64_t(i));
            ins->execute(valori);
        }
    }
    tr.commit();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const auto files = test::filesDiEsempio(200, 50, 20, 24);
    qint64 record = 0;
    for (const import::Tracciato *t : import::tuttiITracciati()) {
        const auto it = files.find(QString::fromLatin1(t->file));
        if (it != files.end())
            record += it->second.size() / t->lunghezza;
    }
    double migliore = 1e9, migliorBase = 1e9;
    for (int g = 0; g < giri; ++g) {
        QTemporaryDir dir;
        const QString cartella = dir.filePath(QStringLiteral("archivi"));
        QDir().mkpath(cartella);
        scriviFiles(cartella, files);
        migliorBase = std::min(migliorBase, baseline(dir, cartella));

        auto db = db::Database::open(nuovoArchivio(dir, QStringLiteral("SKVPORTA.MDB")));
        import::Importazione imp(*db, cartella);
        QElapsedTimer t;
        t.start();
        const import::EsitoImport e = imp.esegui();
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (!e.riuscito) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(e.messaggio));
            return 1;
        }
        migliore = std::min(migliore, s);
    }
    std::printf("records: %lld (200 returns, 10000 employee and 4000 self-employment certifications, 4800 ST rows, 14000 payees)\n",
                static_cast<long long>(record));
    std::printf("import (check and write): %.3f s, %.0f records/s\n", migliore, double(record) / migliore);
    std::printf("baseline (read and prepared inserts): %.3f s, %.0f records/s\n", migliorBase, double(record) / migliorBase);
    std::printf("ratio: %.2f (target below 3)\n", migliore / migliorBase);
    return 0;
}
