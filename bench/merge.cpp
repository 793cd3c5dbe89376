// The branch merge on a realistic archive: ten branches, each with 500
// employee-income certifications (four rows each) and their payees, 200
// self-employment certifications, 24 ST rows, 31 SX rows and three linked
// agents of 100 certifications, merged into one absorbing company in one
// run. Its rate of rows re-keyed is set against a baseline measured in the
// same run on a copy of the same archive, the floor of its writes: the same
// rows updated by row id with the same values, one prepared statement per
// table, in one transaction, with nothing else around them. Nine merges, each on a fresh
// copy of the archive and each between two baselines on copies of their
// own; a merge is set against the mean of the two, and the median of the
// merges' ratios is the ratio, printed with the processor-time ratio and
// its target (below 2).
//
//   bench_merge [branches]        (default 10)
#include "comune.h"
#include "grezzo.h"
#include "branches/accorpamento.h"
#include "platform/archive.h"
#include "shared/dichiarazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace kv;

namespace {

QString cf(const char *prefisso, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefisso)).arg(n, 16 - int(qstrlen(prefisso)), 10, QLatin1Char('0'));
}
QString codice(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

struct Riempitore {
    db::Database &d;
    std::int64_t seq = 0;

    void riga(const QString &tabella, const QStringList &campi, const db::Params &valori)
    {
        QStringList segni;
        for (int i = 0; i < campi.size(); ++i)
            segni << QStringLiteral("?");
        d.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, campi.join(','), segni.join(',')), valori);
    }
    void certificazioneDip(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp)
    {
        ++seq;
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            riga(QLatin1String(t), {"CODAZI", "CFD", "CFS", "CFP", "SEQ"}, {codazi, cfd, cfs, cfp, seq});
    }
};

// Fills the archive; returns the rows the merge re-keys.
std::int64_t riempi(const QString &percorso, int filiali)
{
    auto d = db::Database::open(percorso);
    db::Transaction t(*d);
    Riempitore r{*d};
    const QString cfa = cf("ASSORB", 1);
    r.riga("FRONTESPIZIO", {"CODAZI", "CFD", "FR_3"}, {codice(1), cfa, "ASSORBENTE SPA"});
    // The fee payees the branches' certifications name, shared by all.
    for (int i = 0; i < 200; ++i)
        r.riga("PERCPARCELLE", {"CFP", "APARC_1"}, {cf("PARC", i), "PARCELLA"});
    std::int64_t righe = 0;
    int agente = 500;
    for (int f = 0; f < filiali; ++f) {
        const QString cod = codice(2 + f);
        const QString cfd = cf("FILIAL", 2 + f);
        r.riga("FRONTESPIZIO", {"CODAZI", "CFD", "FR_3"}, {cod, cfd, QStringLiteral("FILIALE %1").arg(f)});
        for (int i = 0; i < 500; ++i) {
            const QString cfp = cf("PERC", f * 1000 + i);
            r.riga("PERCETTORI", {"CODAZI", "CFP", "PERC_1"}, {cod, cfp, "COGNOME"});
            r.certificazioneDip(cod, cfd, cfd, cfp);
        }
        for (int i = 0; i < 200; ++i)
            r.riga("QUADROLAUT", {"CODAZI", "CFD", "CFS", "CFP", "SEQ"}, {cod, cfd, cfd, cf("PARC", i), ++r.seq});
        for (int i = 0; i < 24; ++i)
            r.riga("QUADROST", {"CODAZI", "CFD", "CFS", "SEQ", "ST_2"}, {cod, cfd, cfd, ++r.seq, "100,00"});
        for (int i = 1; i <= 31; ++i)
            r.riga("QUADROSX", {"CODAZI", "CFD", "SEQ", "SX_2", "SX_3"}, {cod, cfd, codice(i), "10,10", "0,20"});
        righe += 500 + 2000 + 200 + 24;
        for (int s = 0; s < 3; ++s) {
            const QString codS = codice(++agente);
            const QString cfs = cf("AGENTE", agente);
            r.riga("ANAGSOSTITUTI", {"CODAZI", "CFS", "ASOST_10"}, {codS, cfs, cod});
            for (int i = 0; i < 100; ++i) {
                r.riga("PERCETTORI", {"CODAZI", "CFP", "PERC_1"}, {codS, cf("PAGE", agente * 1000 + i), "COGNOME"});
                r.certificazioneDip(codS, cfd, cfs, cf("PAGE", agente * 1000 + i));
            }
            righe += 1 + 400;
        }
    }
    t.commit();
    return righe;
}

// The baseline, the floor of the merge's writes: the rows the merge
// re-keys (read beforehand, untimed), each updated by row id with the values
// the merge gives it, through one prepared statement per table and kind of
// change, in one transaction, on SQLite's C interface; nothing else around
// them.
bench::Tempi aggiornamentiPerId(const QString &percorso, int filiali, std::int64_t attese)
{
    auto d = db::Database::open(percorso);
    struct Gruppo {
        QString sql;
        std::vector<db::Params> righe;
    };
    std::vector<Gruppo> gruppi;
    const auto raccogli = [&](const QString &sql, const QString &scelta, const db::Params &chiave,
                              const db::Params &valori) {
        Gruppo g{sql, {}};
        auto q = d->openCursor(scelta, chiave);
        while (q->next()) {
            db::Params p = valori;
            p.push_back(q->field(0).toInt());
            g.righe.push_back(std::move(p));
        }
        gruppi.push_back(std::move(g));
    };
    const QString accorpatrice = codice(1), cfa = cf("ASSORB", 1);
    for (int f = 0; f < filiali; ++f) {
        const QString cod = codice(2 + f), cfd = cf("FILIAL", 2 + f);
        raccogli(QStringLiteral("UPDATE PERCETTORI SET CODAZI = ? WHERE rowid = ?"),
                 QStringLiteral("SELECT rowid FROM PERCETTORI WHERE CODAZI = ? ORDER BY rowid"), {cod}, {accorpatrice});
        for (const char *t : kTabelleQuadri)
            raccogli(QStringLiteral("UPDATE %1 SET CODAZI = ?, CFD = ?, CFS = ? WHERE rowid = ?").arg(QLatin1String(t)),
                     QStringLiteral("SELECT rowid FROM %1 WHERE CODAZI = ? AND CFD = ? ORDER BY rowid").arg(QLatin1String(t)),
                     {cod, cfd}, {accorpatrice, cfa, cfa});
        raccogli(QStringLiteral("UPDATE ANAGSOSTITUTI SET ASOST_10 = ? WHERE rowid = ?"),
                 QStringLiteral("SELECT rowid FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY rowid"), {cod}, {accorpatrice});
        auto s = d->openQuery(QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY rowid"), {cod});
        for (s->moveFirst(); !s->eof(); s->moveNext())
            for (const char *t : kTabelleQuadri)
                raccogli(QStringLiteral("UPDATE %1 SET CFD = ? WHERE rowid = ?").arg(QLatin1String(t)),
                         QStringLiteral("SELECT rowid FROM %1 WHERE CODAZI = ? AND CFS = ? ORDER BY rowid").arg(QLatin1String(t)),
                         {s->field(0), s->field(1)}, {cfa});
    }
    std::int64_t contate = 0;
    for (const Gruppo &g : gruppi)
        contate += std::int64_t(g.righe.size());
    if (contate != attese) {
        std::fprintf(stderr, "the baseline found %lld rows to update, the merge re-keys %lld\n", (long long)contate,
                     (long long)attese);
        std::exit(1);
    }
    d.reset();
    const bench::grezzo::Handle h(percorso, true);
    // Checking the rows each row hangs on is the merge's work, which the
    // ratio counts: the floor only writes.
    h.esegui("PRAGMA foreign_keys = OFF");
    return bench::misura([&] {
        h.esegui("BEGIN");
        // One statement per table and kind of change, prepared once.
        std::map<QString, sqlite3_stmt *> preparati;
        for (const Gruppo &g : gruppi) {
            sqlite3_stmt *&st = preparati[g.sql];
            if (!st)
                st = h.prepara(g.sql.toUtf8());
            for (const db::Params &p : g.righe)
                bench::grezzo::scrivi(st, p);
        }
        for (const auto &[sql, st] : preparati)
            sqlite3_finalize(st);
        h.esegui("COMMIT");
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int filiali = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    const QString archivio = dir.filePath(QStringLiteral("SKVPORTA.MDB"));
    const QString copia = dir.filePath(QStringLiteral("COPIA.MDB"));
    bench::copiaModello(archivio);
    const std::int64_t righe = riempi(archivio, filiali);

    std::vector<AziendaAccorpamento> assorbite;
    for (int f = 0; f < filiali; ++f)
        assorbite.push_back({codice(2 + f), cf("FILIAL", 2 + f)});
    // Time spent in each phase, summed over the branches, of the last merge.
    std::map<QString, double> fasi;
    const auto accorpa = [&] {
        QFile::remove(copia);
        QFile::copy(archivio, copia);
        Archivio a;
        a.DBArchivio = db::Database::open(copia);
        bench::Silenzio m(Answer::Yes);
        GestioneAccorpamento g(a, m, QStringLiteral("KVBRANCH"));
        QElapsedTimer orologio;
        QString ultima;
        qint64 inizio = 0;
        fasi.clear();
        auto avanzamento = [&](const QString &, int, int, FaseAccorpamento f) {
            const qint64 ora = orologio.nsecsElapsed();
            if (!ultima.isEmpty())
                fasi[ultima] += double(ora - inizio) / 1e9;
            ultima = nomeFase(f);
            inizio = ora;
        };
        EsitoAccorpamento esito{};
        orologio.start();
        const bench::Tempi t =
            bench::misura([&] { esito = g.accorpa({codice(1), cf("ASSORB", 1)}, assorbite, avanzamento); });
        fasi[ultima] += double(orologio.nsecsElapsed() - inizio) / 1e9;
        if (esito != EsitoAccorpamento::Eseguito) {
            std::printf("merge failed: %s\n", qPrintable(g.messaggio()));
            std::exit(1);
        }
        CHIUDIARCHIVIO(a);
        return t;
    };
    const bench::Confronto c = bench::confronta(9, accorpa, [&] {
        QFile::remove(copia);
        QFile::copy(archivio, copia);
        return aggiornamentiPerId(copia, filiali, righe);
    });
    const double tempo = bench::mediana(c.run), base = bench::mediana(c.base);
    std::printf("merge of %d branches: %lld rows re-keyed in %.3f s (%.0f rows/s; median)\n", filiali, (long long)righe,
                tempo, double(righe) / tempo);
    std::printf("baseline, %lld updates by row id (one prepared statement per table) in one transaction: %.3f s (%.0f rows/s; median)\n", (long long)righe,
                base, double(righe) / base);
    for (const auto &[fase, secondi] : fasi)
        std::printf("  phase %-26s %.3f s\n", qPrintable(fase), secondi);
    return bench::riepiloga("merge", c, 2) ? 0 : 2;
}
