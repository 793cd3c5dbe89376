// Benchmark of the return print: 250 employment certifications (1000 pages,
// 250 jobs) and 1000 self-employment certifications (one job) from a
// generated archive, printed to PDF by the all-returns run; against a
// baseline that draws the same pages (image and texts at the same places,
// as a recording printer noted them) straight through the PDF printer into
// one file. Rounds, each between two baselines (bench::confronta): prints
// pages per second, the median ratio, the processor-time ratio and the
// target (below 1.5).
//   ./bench_printing [rounds]        (default 5)
// With "quadratura" it runs the balancing print's totals instead
// (quadratura.cpp).
#include "archiviostampa.h"
#include "printing/disegnomoduli.h"
#include "printing/esecuzione.h"
#include "printing/etichette.h"
#include "platform/ui/qtprinter.h"
#include "testsupport/immaginedipagina.h"
#include "shared/print.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace kv;

int benchQuadratura();

namespace {

void riempi(db::Database &db)
{
    const QString cfd = QStringLiteral("RSSMRA70A01H501S");
    db::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', ?, 'BENCH SRL')"), {cfd});
    for (int i = 0; i < 250; ++i) {
        const QString cfp = QStringLiteral("PRCPRC80A01H%1X").arg(i, 3, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_11, PERC_4, PERC_5) "
                                  "VALUES ('001', ?, 'COGNOME', 'NOME', 'D', '19800101', 'ROMA')"),
                   {cfp});
        for (int k = 1; k <= 4; ++k)
            db.execute(QStringLiteral("INSERT INTO QUADROLDIP%1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES ('001', ?, ?, ?, ?)").arg(k),
                       {cfd, cfd, cfp, i + 1});
        db.execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_1 = 25000.5, LDIP1_2 = 1200, LDIP1_5 = 6000.75, "
                                  "LDIP1_9 = 300 WHERE CFP = ?"),
                   {cfp});
        db.execute(QStringLiteral("UPDATE QUADROLDIP2 SET LDIP2_1 = 1000, LDIP2_6 = '20020315' WHERE CFP = ?"), {cfp});
        db.execute(QStringLiteral("UPDATE QUADROLDIP3 SET LDIP3_9 = 2000, LDIP3_14 = '111111111111', LDIP3_26 = 'A' "
                                  "WHERE CFP = ?"),
                   {cfp});
        db.execute(QStringLiteral("UPDATE QUADROLDIP4 SET LDIP4_2 = 100, LDIP4_12 = 5, LDIP4_15 = '05' WHERE CFP = ?"),
                   {cfp});
    }
    for (int i = 0; i < 1000; ++i) {
        const QString cfp = QStringLiteral("AUTAUT80A01H%1X").arg(i, 3, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2, APARC_4, APARC_14) "
                                  "VALUES (?, 'AUTONOMO', 'NOME', '19700101', '000')"),
                   {cfp});
        db.execute(QStringLiteral("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_1, LAUT_2, LAUT_4, LAUT_7, "
                                  "LAUT_8) VALUES ('001', ?, ?, ?, ?, 'A', '2002', 1000, 800, 160)"),
                   {cfd, cfd, cfp, i + 1});
    }
    t.commit();
}

// Draws the recorded pages straight on `p` as one job, as a run's single
// file holds them: the same pictures and texts at the same places, a new
// page where the run had a new page or the end of a job.
void ripeti(const RecordingPrinter &r, Printer &p, const ImmaginiModuli &img)
{
    bool fineLavoro = false;
    using K = RecordingPrinter::Item::Kind;
    QHash<QString, const PageImage *> perNome;
    for (const PageImage &i : img.immagini)
        perNome.insert(i.name(), &i);
    for (const auto &i : r.items()) {
        if (fineLavoro && (i.kind == K::Picture || i.kind == K::Text)) {
            p.newPage();
            fineLavoro = false;
        }
        switch (i.kind) {
        case K::Picture:
            p.paintPicture(*perNome.value(i.pictureName), i.x, i.y, i.width, i.height);
            break;
        case K::Text:
            p.setFontName(i.fontName);
            p.setFontSize(i.fontSize);
            p.setCurrentX(i.x);
            p.setCurrentY(i.y);
            p.print(i.text);
            break;
        case K::NewPage:
            p.newPage();
            break;
        case K::EndDoc:
            fineLavoro = true;
            break;
        case K::KillDoc:
            p.killDoc();
            break;
        }
    }
    p.endDoc();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    if (argc > 1 && QByteArray(argv[1]) == "quadratura")
        return benchQuadratura();
    const int giri = bench::giri(argc, argv, 5);
    QTemporaryDir dir;
    auto db = bench::archivioDiStampa(dir);
    riempi(*db);

    ImmaginiModuli immagini;
    const LarghezzaCampo larghezza = larghezzaDaArchivio(*db);
    for (const Modulo &m : moduli()) {
        immagini.immagini[size_t(m.pagina)] = immagineDiPagina(disegnaModulo(m, caselle(m, larghezza, etichettaVoce)), m.file);
    }
    const QString riga = rigaDichiarazione(QStringLiteral("001"), QStringLiteral("RSSMRA70A01H501S"), {}, {},
                                     QStringLiteral("BENCH SRL"), {});
    StatoStampa stato;
    ScriptedMessages messaggi;
    EsecuzioneStampa run(*db, stato, immagini, messaggi, QStringLiteral("bench"));

    // The pages as the run draws them, for the baseline.
    RecordingPrinter registro;
    run.STAMPATUTTI(registro, {riga}, {false, true, true, false, false});
    int pagine = 0;
    for (const auto &i : registro.items())
        pagine += i.kind == RecordingPrinter::Item::Kind::Picture;

    QDir(dir.path()).mkpath(QStringLiteral("run"));
    QDir(dir.path()).mkpath(QStringLiteral("base"));
    int fileRun = 0, fileBase = 0;
    // Each round writes the same names: the files of the round before go.
    const auto svuota = [&](const QString &cartella) {
        QDir d(dir.filePath(cartella));
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    };
    const auto stampa = [&] {
        svuota(QStringLiteral("run"));
        auto pdf = QtPrinter::pdf(dir.filePath(QStringLiteral("run/Modello 770.pdf")));
        const bench::Tempi t = bench::misura([&] { run.STAMPATUTTI(*pdf, {riga}, {false, true, true, false, false}); });
        fileRun = int(pdf->writtenFiles().size());
        return t;
    };
    const auto disegno = [&] {
        svuota(QStringLiteral("base"));
        auto base = QtPrinter::pdf(dir.filePath(QStringLiteral("base/Modello 770.pdf")));
        const bench::Tempi t = bench::misura([&] { ripeti(registro, *base, immagini); });
        fileBase = int(base->writtenFiles().size());
        return t;
    };
    const bench::Confronto c = bench::confronta(giri, stampa, disegno);

    int lavori = 0;
    for (const auto &i : registro.items())
        lavori += i.kind == RecordingPrinter::Item::Kind::EndDoc;
    const double tRun = bench::mediana(c.run), tBase = bench::mediana(c.base);
    std::printf("pages: %d, jobs: %d, files: %d (baseline %d)\n", pagine, lavori, fileRun, fileBase);
    std::printf("print:    %.2f s, %.1f pages/s (median)\n", tRun, pagine / tRun);
    std::printf("baseline: %.2f s, %.1f pages/s (median; the same pages drawn straight through the PDF printer)\n", tBase,
                pagine / tBase);
    const bool ok = bench::riepiloga("print", c, 1.5, 2.5);
    if (!messaggi.shown().empty())
        std::printf("messages: %s\n", qPrintable(messaggi.texts().join(QStringLiteral(" | "))));
    return ok ? 0 : 2;
}
