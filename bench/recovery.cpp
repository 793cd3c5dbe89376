// The copy of fee payees from the previous year's archive: 5,000 fee
// payees in "SKVPRIOR.MDB", a tenth of them already in the current archive,
// all selected and copied in one run. Nine runs, each on fresh copies of the
// two archives and each between two baselines on copies of their own: a
// plain read of the previous year's table plus as many inserts as the run
// copies, in one transaction. A run is set against the mean of the two
// baselines around it; the median of the runs' ratios is the ratio.
//
// Then "select all" of the windows on the offscreen display: KVFEEOLD's
// list filled from 10,000 fee payees of the previous year's archive,
// KVSNDOLD's from 10,000 senders, KVPRTFRM's list of certifications with
// 10,000 lines, each time every line selected by its box; the processor
// time of the fill and of the selection (median of five; target below
// 0.2 s for the selection). Each window's fill and select all are also set
// against their floor in rounds, so that a step made slower, by work or by
// a wait, shows however far it stays below 0.2 s: the same rows read
// through a forward cursor, a bare list of the same size filled with the
// same lines and all of it selected at once (the processor-time and the
// wall-time ratio below 3 each, as for the other lists read from the
// archive; below 2 for KVPRTFRM, whose list the floor fills with the very
// same call).
//
//   bench_recovery [fee payees]        (default 5000)
#include "comune.h"
#include "grezzo.h"
#include "platform/archive.h"
#include "printing/ui/finestrastampa.h"
#include "recovery/recupero.h"
#include "recovery/ui/finestrarecupero.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/programframe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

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

// The two archives of a round, fresh copies of `corrente` and `precedente`
// in `cartella`.
void copiaArchivi(const QString &corrente, const QString &precedente, const QString &cartella)
{
    QDir().mkpath(cartella);
    for (const QString &f : {corrente, precedente}) {
        const QString a = QDir(cartella).filePath(QFileInfo(f).fileName());
        QFile::remove(a);
        QFile::copy(f, a);
    }
}

// The run: the check and opening of the previous year's archive, its list,
// every line selected, the copy. Returns the rows copied (-1 on failure).
int copia(const QString &cartella, bench::Tempi &tempo, double &secondiLista, int &scartate)
{
    int copiate = -1;
    tempo = bench::misura([&] {
        QElapsedTimer orologio;
        orologio.start();
        ControlloPrecedente controllo = controlloKVPRIOR(cartella, TipoRecupero::Percettori);
        if (!controllo.archivio) {
            std::printf("%s\n", qPrintable(controllo.messaggio));
            return;
        }
        Archivio a;
        a.DBArchivio = db::Database::open(QDir(cartella).filePath(QStringLiteral("SKVPORTA.MDB")));
        bench::Silenzio m;
        GestioneRecupero g(a, *controllo.archivio, m, TipoRecupero::Percettori, QStringLiteral("KVFEEOLD"));
        g.APRITAB();
        const QStringList lista = g.lista(0);
        secondiLista = orologio.nsecsElapsed() / 1e9;
        const EsitoCopia esito = g.copia(lista);
        g.CHIUDITAB();
        CHIUDIARCHIVIO(a);
        if (!esito.errore.isEmpty()) {
            std::printf("copy failed: %s\n", qPrintable(esito.errore));
            return;
        }
        copiate = esito.copiate;
        scartate = esito.scartate;
    });
    return copiate;
}

// The baseline, on SQLite's C interface: the previous year's table stepped
// once, as many of its rows inserted as the run copies (each under a new
// code), in one transaction with one prepared statement.
bench::Tempi baseline(const QString &cartella, int copiate)
{
    return bench::misura([&] {
        const bench::grezzo::Handle p(QDir(cartella).filePath(kArchivioPrecedente));
        const bench::grezzo::Handle c(QDir(cartella).filePath(QStringLiteral("SKVPORTA.MDB")), true);
        sqlite3_stmt *q = p.prepara("SELECT * FROM PERCPARCELLE");
        c.esegui("BEGIN");
        // The insert prepared once for every row.
        sqlite3_stmt *inserisci = c.prepara(kInserisci.toUtf8());
        for (int i = 0; sqlite3_step(q) == SQLITE_ROW; ++i) {
            if (i >= copiate)
                continue;
            const QByteArray codice = "NEW" + QByteArray::number(i).rightJustified(13, '0');
            sqlite3_bind_text(inserisci, 1, codice.constData(), int(codice.size()), SQLITE_TRANSIENT);
            for (int k = 1; k < 15; ++k)
                sqlite3_bind_value(inserisci, k + 1, sqlite3_column_value(q, k));
            if (sqlite3_step(inserisci) != SQLITE_DONE)
                std::exit(1);
            sqlite3_reset(inserisci);
        }
        sqlite3_finalize(inserisci);
        sqlite3_finalize(q);
        c.esegui("COMMIT");
    });
}

// A program's window in its frame, on the archive in `cartella`, started
// as the program starts it.
template <typename W>
struct Finestra {
    Contesto contesto;
    bench::Silenzio messaggi;
    std::unique_ptr<FinestraProgramma> cornice;
    W *w = nullptr;

    Finestra(const QString &cartella, const std::function<W *(Contesto &)> &crea)
    {
        contesto.messaggi = &messaggi;
        contesto.archivio.DBArchivio = db::Database::open(QDir(cartella).filePath(QStringLiteral("SKVPORTA.MDB")));
        cornice = std::make_unique<FinestraProgramma>();
        contesto.finestra = cornice.get();
        w = crea(contesto);
        cornice->setCentralWidget(w);
        cornice->impostaDimensioni();
        cornice->show();
        QCoreApplication::processEvents();
    }
    ~Finestra()
    {
        w->CHIUDITAB();
        cornice.reset();
        CHIUDIARCHIVIO(contesto.archivio);
    }
};

// Processor time of `passo`, the window's repaint that follows included.
// The wall time of every step measured, beside its processor time: a step
// that waits shows there.
std::vector<double> muroSelezione;

double processoreDi(const std::function<void()> &passo)
{
    const bench::Tempi t = bench::misura([&] {
        passo();
        QCoreApplication::processEvents();
    });
    muroSelezione.push_back(t.secondi);
    return t.processore;
}

// Set by every line above its target: the exit code says it.
bool sopraObiettivo = false;

void stampaSelezione(const char *finestra, int righe, const std::vector<double> &riempimento,
                     const std::vector<double> &selezione)
{
    // The processor time of each step against the target, and the wall time
    // of the steps against one of its own: on a loaded machine a step of
    // 0.1 s waits about as long again for its turn.
    constexpr double kObiettivo = 0.2, kObiettivoMuro = 0.4;
    const double muro = bench::mediana(muroSelezione);
    const bool oltre = bench::mediana(riempimento) >= kObiettivo || bench::mediana(selezione) >= kObiettivo ||
                       muro >= kObiettivoMuro;
    std::printf("%s, %d lines: fill %.3f s, select all %.3f s of processor time (medians of %zu), wall time of a step "
                "%.3f s (median); target below %.1f s, of the wall time below %.1f s%s\n",
                finestra, righe, bench::mediana(riempimento), bench::mediana(selezione), selezione.size(), muro,
                kObiettivo, kObiettivoMuro, bench::sopra(oltre));
    sopraObiettivo = sopraObiettivo || oltre;
    muroSelezione.clear();
}

constexpr int kRigheSelezione = 10000;
constexpr int kVolteSelezione = 5;
constexpr int kGiriSelezione = 9;

// The floor of a window's fill and select all: a bare list in a window of
// its own, of the size, font and item sizing of the window's list, filled
// with the same lines and all of it selected at once.
struct ListaNuda {
    QListWidget lista;
    QStringList righe;

    explicit ListaNuda(const QListWidget &modello)
    {
        for (int i = 0; i < modello.count(); ++i)
            righe << modello.item(i)->text();
        lista.setSelectionMode(QAbstractItemView::MultiSelection);
        lista.setFont(modello.font());
        lista.setUniformItemSizes(modello.uniformItemSizes());
        lista.setTextElideMode(modello.textElideMode());
        lista.resize(modello.size());
        lista.show();
        QCoreApplication::processEvents();
    }
    // `leggi` reads the rows the window lists, when its fill reads them.
    bench::Tempi giro(const std::function<void()> &leggi)
    {
        return bench::misura([&] {
            if (leggi)
                leggi();
            lista.clear();
            lista.addItems(righe);
            QCoreApplication::processEvents();
            lista.selectAll();
            QCoreApplication::processEvents();
        });
    }
};

// The window's fill and select all, a round each, against the floor's,
// within `obiettivo` in processor and in wall time alike.
void confrontaSelezione(const char *finestra, QListWidget &modello, const std::function<void()> &fillESelezione,
                        const std::function<void()> &leggi, double obiettivo)
{
    ListaNuda nuda(modello);
    const bench::Confronto c = bench::confronta(
        kGiriSelezione, [&] { return bench::misura(fillESelezione); }, [&] { return nuda.giro(leggi); });
    if (modello.selectedItems().size() != kRigheSelezione)
        std::printf("%s: %lld lines selected of %d\n", finestra, (long long)modello.selectedItems().size(),
                    kRigheSelezione);
    if (!bench::riepiloga((std::string(finestra) + " fill and select all, against a bare list").c_str(), c, obiettivo,
                          obiettivo))
        sopraObiettivo = true;
}

// KVFEEOLD and KVSNDOLD: the list filled by the window's own listing (the
// box unticked reads it again), then every line selected by ticking the box.
void selezioneRecupero(const QString &cartella, TipoRecupero tipo, const char *nome)
{
    Finestra<FinestraRecupero> f(cartella, [&](Contesto &c) {
        return new FinestraRecupero(c, tipo, controlloKVPRIOR(cartella, tipo).archivio);
    });
    std::vector<double> riempimento, selezione;
    riempimento.push_back(processoreDi([&] { f.w->avvia(); }));
    for (int i = 0; i < kVolteSelezione; ++i) {
        if (i > 0)
            riempimento.push_back(processoreDi([&] { f.w->Check1->setChecked(false); }));
        selezione.push_back(processoreDi([&] { f.w->Check1->setChecked(true); }));
        if (f.w->List1->selectedItems().size() != kRigheSelezione)
            std::printf("%s: %lld lines selected of %d\n", nome, (long long)f.w->List1->selectedItems().size(),
                        kRigheSelezione);
    }
    stampaSelezione(nome, f.w->List1->count(), riempimento, selezione);
    const bench::grezzo::Handle precedente(QDir(cartella).filePath(kArchivioPrecedente));
    const QByteArray sql = tipo == TipoRecupero::Fornitori
                               ? QByteArray("SELECT CODFORNITORE, FORN_1, FORN_2, FORN_3, FORN_12, FORN_21, FORN_23 "
                                            "FROM ANAFORNMAGNETICO ORDER BY CODFORNITORE")
                               : QByteArray("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY CFP");
    confrontaSelezione(
        nome, *f.w->List1,
        [&] {
            f.w->Check1->setChecked(false);
            QCoreApplication::processEvents();
            f.w->Check1->setChecked(true);
            QCoreApplication::processEvents();
        },
        [&] {
            if (bench::grezzo::leggi(precedente, sql) == 0)
                std::exit(1);
        },
        2);
}

// KVPRTFRM: the list of certifications filled with as many lines, then
// "Seleziona tutte le certificazioni" ticked and unticked.
void selezioneStampa(const QString &cartella)
{
    Finestra<FinestraStampa> f(cartella, [](Contesto &c) { return new FinestraStampa(c); });
    f.w->avvia();
    f.w->Option2_Click(1);
    QStringList righe;
    for (int i = 0; i < kRigheSelezione; ++i)
        righe << QStringLiteral("       N      %1      COGNOME NOME %2").arg(i + 1, 4).arg(i);
    std::vector<double> riempimento, selezione;
    for (int i = 0; i < kVolteSelezione; ++i) {
        riempimento.push_back(processoreDi([&] {
            f.w->List4->clear();
            f.w->List4->addItems(righe);
        }));
        f.w->Check2->setEnabled(true);
        f.w->Check2->setChecked(false);
        selezione.push_back(processoreDi([&] { f.w->Check2->click(); }));
        if (f.w->List4->selectedItems().size() != kRigheSelezione)
            std::printf("KVPRTFRM: %lld lines selected of %d\n", (long long)f.w->List4->selectedItems().size(),
                        kRigheSelezione);
    }
    stampaSelezione("KVPRTFRM", f.w->List4->count(), riempimento, selezione);
    confrontaSelezione(
        "KVPRTFRM", *f.w->List4,
        [&] {
            f.w->List4->clear();
            f.w->List4->addItems(righe);
            QCoreApplication::processEvents();
            f.w->Check2->setEnabled(true);
            f.w->Check2->setChecked(false);
            f.w->Check2->click();
            QCoreApplication::processEvents();
        },
        {}, 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int n = argc > 1 ? std::max(10, atoi(argv[1])) : 5000;
    QTemporaryDir dir;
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

    // Nine runs, each between two baselines, every one on fresh copies of
    // the archives.
    constexpr int giri = 9;
    const QString cartellaRun = dir.filePath(QStringLiteral("run"));
    const QString cartellaBase = dir.filePath(QStringLiteral("base"));
    int copiate = 0, scartate = 0;
    double secondiLista = 0;
    {
        // The baseline inserts as many rows as a run copies: a run not timed tells it.
        copiaArchivi(corrente, precedente, cartellaRun);
        bench::Tempi t;
        copiate = copia(cartellaRun, t, secondiLista, scartate);
        if (copiate < 0)
            return 1;
    }
    std::vector<double> liste;
    const bench::Confronto c = bench::confronta(
        giri,
        [&] {
            copiaArchivi(corrente, precedente, cartellaRun);
            bench::Tempi t;
            if (copia(cartellaRun, t, secondiLista, scartate) != copiate)
                std::exit(1);
            liste.push_back(secondiLista);
            return t;
        },
        [&] {
            copiaArchivi(corrente, precedente, cartellaBase);
            return baseline(cartellaBase, copiate);
        });
    std::printf("recovery of %d fee payees: %d copied, %d skipped in %.3f s (list %.3f s; medians)\n", n, copiate,
                scartate, bench::mediana(c.run), bench::mediana(liste));
    std::printf("baseline, read of the table and %d inserts in one transaction: %.3f s (median)\n", copiate,
                bench::mediana(c.base));
    sopraObiettivo = !bench::riepiloga("recovery", c, 2);

    // Select all: archives of 10,000 fee payees and 10,000 senders.
    const QString cartellaSel = dir.filePath(QStringLiteral("selezione"));
    QDir().mkpath(cartellaSel);
    const QString correnteSel = bench::copiaModello(QDir(cartellaSel).filePath(QStringLiteral("SKVPORTA.MDB")));
    {
        auto p = db::Database::open(bench::copiaModello(QDir(cartellaSel).filePath(kArchivioPrecedente)));
        db::Transaction t(*p);
        for (int i = 0; i < kRigheSelezione; ++i) {
            p->execute(kInserisci, riga(cfp(i), i));
            // Senders of the three listed kinds, by codes of five digits.
            p->execute(QStringLiteral("INSERT INTO ANAFORNMAGNETICO (CODFORNITORE, FORN_1, FORN_2, FORN_3, FORN_12) "
                                      "VALUES (?1, ?2, 'ROSSI', 'MARIO', 'ALFA SPA')"),
                       {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QString::number(i % 2 + 1)});
        }
        t.commit();
    }
    Q_UNUSED(correnteSel);
    selezioneRecupero(cartellaSel, TipoRecupero::Percettori, "KVFEEOLD");
    selezioneRecupero(cartellaSel, TipoRecupero::Fornitori, "KVSNDOLD");
    selezioneStampa(cartellaSel);
    return sopraObiettivo ? 2 : 0;
}
