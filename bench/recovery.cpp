// The copy of fee payees from the previous year's archive: 5,000 fee
// payees in "SKVPRIOR.MDB", a tenth of them already in the current archive,
// all selected and copied in one run. The run is set against a baseline
// measured in the same run on a copy of the same archives: a plain read of
// the previous year's table plus as many inserts as the run copies, in one
// transaction.
//
//   bench_recovery [fee payees]        (default 5000)
#include "comune.h"
#include "platform/archive.h"
#include "recovery/recupero.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

QString cfp(int n)
{
    return QStringLiteral("PRC%1").arg(n, 13, 10, QLatin1Char('0'));
}

const QString kInserisci = QStringLiteral(
    "INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2, APARC_3, APARC_4, APARC_5, APARC_6, APARC_7, APARC_8, APARC_9, "
    "APARC_10, APARC_11, APARC_12, APARC_13, APARC_14) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

db::Params riga(const QString &chiave, int n)
{
    return {chiave,          QStringLiteral("COGNOME %1").arg(n), QStringLiteral("NOME"), QStringLiteral("M"),
            "19700101",      QStringLiteral("ROMA"),              QStringLiteral("RM"),   QStringLiteral("MILANO"),
            "MI",            "09",                                QStringLiteral("VIA DANTE 2"), QString(),
            QString(),       QString(),                           "000"};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(10, atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("base")));
    const QString corrente = bench::copiaModello(dir.filePath(QStringLiteral("SKVPORTA.MDB")));
    const QString precedente = bench::copiaModello(dir.filePath(kArchivioPrecedente));
    {
        auto p = db::Database::open(precedente);
        auto c = db::Database::open(corrente);
        db::Transaction tp(*p), tc(*c);
        for (int i = 0; i < n; ++i) {
            p->execute(kInserisci, riga(cfp(i), i));
            if (i % 10 == 0)
                c->execute(kInserisci, riga(cfp(i), i));
        }
        tp.commit();
        tc.commit();
    }
    const QString correnteBase = dir.filePath(QStringLiteral("base/SKVPORTA.MDB"));
    const QString precedenteBase = dir.filePath(QStringLiteral("base/") + kArchivioPrecedente);
    QFile::copy(corrente, correnteBase);
    QFile::copy(precedente, precedenteBase);

    // The run: the check and opening of the previous year's archive, its
    // list, every line selected, the copy.
    QElapsedTimer orologio;
    orologio.start();
    ControlloPrecedente controllo = controlloKVPRIOR(dir.path(), TipoRecupero::Percettori);
    if (!controllo.archivio) {
        std::printf("%s\n", qPrintable(controllo.messaggio));
        return 1;
    }
    Archivio a;
    a.DBArchivio = db::Database::open(corrente);
    bench::Silenzio m;
    GestioneRecupero g(a, *controllo.archivio, m, TipoRecupero::Percettori, QStringLiteral("KVFEEOLD"));
    g.APRITAB();
    const QStringList lista = g.lista(0);
    const double tempoLista = double(orologio.nsecsElapsed()) / 1e9;
    const EsitoCopia esito = g.copia(lista);
    const double tempo = double(orologio.nsecsElapsed()) / 1e9;
    g.CHIUDITAB();
    CHIUDIARCHIVIO(a);
    if (!esito.errore.isEmpty()) {
        std::printf("copy failed: %s\n", qPrintable(esito.errore));
        return 1;
    }

    // The baseline: read the table, insert as many rows as were copied.
    orologio.restart();
    {
        auto p = db::Database::open(precedenteBase, db::OpenMode::ReadOnly);
        auto c = db::Database::open(correnteBase);
        std::vector<db::Params> righe;
        auto q = p->openQuery(QStringLiteral("SELECT * FROM PERCPARCELLE"));
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            db::Params r;
            for (int i = 0; i < 15; ++i)
                r.push_back(q->field(i));
            righe.push_back(std::move(r));
        }
        db::Transaction t(*c);
        for (int i = 0; i < esito.copiate; ++i) {
            db::Params r = righe[size_t(i)];
            r[0] = QStringLiteral("NEW%1").arg(i, 13, 10, QLatin1Char('0'));
            c->execute(kInserisci, r);
        }
        t.commit();
    }
    const double base = double(orologio.nsecsElapsed()) / 1e9;

    std::printf("recovery of %d fee payees: %d copied, %d skipped in %.3f s (list %.3f s)\n", n, esito.copiate,
                esito.scartate, tempo, tempoLista);
    std::printf("baseline, read of the table and %d inserts in one transaction: %.3f s\n", esito.copiate, base);
    std::printf("ratio recovery/baseline: %.2f (target below 3)\n", tempo / base);
    return 0;
}
