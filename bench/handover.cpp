// The hand-over between the menu and a program, as the user feels it:
//  - from the menu command "Frontespizio" to KVCOVERS's window shown and
//    ready (its list of declarations filled);
//  - from closing KVCOVERS to the menu shown and ready (its start-up checks
//    and the archive's release check done).
// Each is measured over several rounds on the empty template archive and on
// an archive of 500 declarations, each round between two floors: a bare Qt
// Widgets program (bench_finestra) started the same way, from its start to
// its window shown. Prints the medians, the median of the rounds' ratios to
// the mean of the floors around them and the target (below 3). The programs
// run unattended on the offscreen display and write what they do to a log
// file, which this program reads.
//
//   bench_handover [runs]        (default 15)
#include "comune.h"
#include "menu/ui/mdi770.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "shared/percorsi.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kv;

namespace {

QString registroFile;

// A hand-over starts a program and opens the archive and fills the
// program's first list: within three times the bare start.
constexpr double kObiettivo = 3;

int righe(const QString &riga)
{
    QFile f(registroFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(f.readAll()).split('\n').count(riga));
}

// Milliseconds until the log holds `riga` `volte` times, or -1.
double attendi(const QElapsedTimer &t, const QString &riga, int volte)
{
    while (t.elapsed() < 20000) {
        if (righe(riga) >= volte)
            return double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
    return -1;
}

void riempi(const QString &archivio, int dichiarazioni)
{
    auto db = db::Database::open(archivio);
    db::Transaction t(*db);
    for (int i = 1; i <= dichiarazioni; ++i)
        db->execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES (?, ?, ?)"),
                    {QStringLiteral("%1").arg(i, 3, 10, QChar('0')), QStringLiteral("%1").arg(10000000000LL + i),
                     QStringLiteral("DITTA DI PROVA NUMERO %1").arg(i)});
    t.commit();
}

// False when a ratio is above its target (or a round did not end).
bool misura(int dichiarazioni, int giri)
{
    QTemporaryDir dir;
    const QString archivi = dir.filePath("archivi");
    QDir().mkpath(archivi);
    bench::copiaModello(archivi + "/SKVBLANK.MDB");
    bench::copiaModello(archivi + "/SKVPORTA.MDB");
    riempi(archivi + "/SKVPORTA.MDB", dichiarazioni);
    qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
    registroFile = dir.filePath("registro.txt");
    qputenv("KV770_REGISTRO", registroFile.toUtf8());
    Settings::write(kChiaveRegistro, kValoreArchivi, archivi);
    Settings::write(kChiaveRegistro, kValoreProgrammi, QStringLiteral(KV_PROGRAM_DIR));

    // The floor, started as the menu starts a program: a bare Qt Widgets
    // program from its start to its window shown.
    int pavimenti = 0;
    const auto pavimento = [&] {
        QElapsedTimer t;
        t.start();
        if (!activateProgram(QStringLiteral("BENCH_FINESTRA")))
            startProgram(QStringLiteral(KV_BENCH_FINESTRA), {QStringLiteral("OK1.02")}, WindowState::Normal);
        return attendi(t, QStringLiteral("PRONTO|BENCH_FINESTRA"), ++pavimenti);
    };
    std::vector<double> avanti, indietro, base, rapportiAvanti, rapportiIndietro;
    double prima = pavimento();
    for (int g = 1; g <= giri; ++g) {
        // The menu's command, in this process: what follows is what the user waits for.
        ScriptedMessages msg;
        {
            MDI770 menu(msg, [] {});
            if (!menu.avvio(nullptr))
                return false;
            QElapsedTimer t;
            t.start();
            menu.avviaProgramma(QStringLiteral("KVCOVERS"));
            avanti.push_back(attendi(t, QStringLiteral("PRONTO|KVCOVERS"), g));
        }
        // Closing the program: it starts the menu (none is running) and ends.
        QElapsedTimer t;
        t.start();
        askProgramToClose(QStringLiteral("KVCOVERS"));
        indietro.push_back(attendi(t, QStringLiteral("PRONTO|KVPORTA"), g));
        askProgramToClose(QStringLiteral("KVPORTA"));
        attendi(t, QStringLiteral("FINE|KVPORTA"), g);
        const double dopo = pavimento();
        base.push_back(dopo);
        rapportiAvanti.push_back(avanti.back() / ((prima + dopo) / 2));
        rapportiIndietro.push_back(indietro.back() / ((prima + dopo) / 2));
        std::printf("round %d: floor %.1f ms, menu -> program %.1f ms, program -> menu %.1f ms, floor %.1f ms\n", g,
                    prima, avanti.back(), indietro.back(), dopo);
        std::fflush(stdout);
        prima = dopo;
    }
    std::printf("%4d declarations: menu -> program median %6.1f ms (min %6.1f, max %6.1f); "
                "program -> menu median %6.1f ms (min %6.1f, max %6.1f)\n",
                dichiarazioni, bench::mediana(avanti), *std::min_element(avanti.begin(), avanti.end()),
                *std::max_element(avanti.begin(), avanti.end()), bench::mediana(indietro),
                *std::min_element(indietro.begin(), indietro.end()), *std::max_element(indietro.begin(), indietro.end()));
    std::printf("%4d declarations: floor (a bare Qt Widgets program started the same way, to its window shown) "
                "median %6.1f ms\n",
                dichiarazioni, bench::mediana(base));
    // Wall time only: the programs run detached, their processor time is
    // not this process's to read.
    const double ra = bench::mediana(rapportiAvanti), ri = bench::mediana(rapportiIndietro);
    std::printf("%4d declarations: ratio menu -> program %.2f, program -> menu %.2f (medians of the rounds' ratios "
                "to the mean of the floors around them), target below %.1f%s\n",
                dichiarazioni, ra, ri, kObiettivo, bench::sopra(!(ra < kObiettivo && ri < kObiettivo)));
    std::fflush(stdout);
    return ra < kObiettivo && ri < kObiettivo;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "it_IT.UTF-8");
    QApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    bool ok = misura(0, giri);
    ok = misura(500, giri) && ok;
    return ok ? 0 : 2;
}
