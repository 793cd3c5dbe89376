// The hand-over between the menu and a program, as the user feels it, on
// the empty template archive and on an office's archive (declarations with
// certifications of every kind, at least 100 MB):
//  - the menu's start: from the start of KVPORTA to its ready line (its
//    checks and the archive's release check done);
//  - from the menu command "Frontespizio" to KVCOVERS's window shown and
//    ready (its list of declarations filled);
//  - the return: from closing KVCOVERS, at rest 300 ms after its window
//    showed, to the menu, which waited for it, back on the screen (the
//    program's process is gone a moment later).
// The start and the return may not grow with the archive: on the large one
// each takes at most 1.5 times what it takes on the empty one (medians of
// the rounds). The command is judged, as the start of a program, against a
// floor: a bare Qt Widgets program (bench_finestra) started the same way,
// from its start to its window shown, within three times it on the empty
// archive. Exits 2 when a figure is above its target. The programs run
// unattended on the offscreen display and write what they do to a log file,
// which this program reads.
//
//   bench_handover [runs] [declarations]     (default 9, 1600: about 110 MB)
#include "comune.h"
#include "invio.h"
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
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kv;

namespace {

QString registroFile;

// The start and the return on the office's archive, against the empty one.
constexpr double kObiettivoArchivio = 1.5;
// The command starts a program, opens the archive and fills the program's
// first list: within three times the bare start.
constexpr double kObiettivoPavimento = 3;
constexpr qint64 kArchivioMinimo = 100LL * 1024 * 1024;

int righe(const QString &inizio)
{
    QFile f(registroFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QString &l : QString::fromUtf8(f.readAll()).split('\n'))
        n += l.startsWith(inizio);
    return n;
}

// Milliseconds until the log holds a line beginning with `inizio` `volte`
// times, or -1.
double attendi(const QElapsedTimer &t, const QString &inizio, int volte)
{
    while (t.elapsed() < 60000) {
        if (righe(inizio) >= volte)
            return double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
    return -1;
}

struct Misure {
    std::vector<double> avvio, avanti, indietro, pavimento;
    double dimensioneMB = 0;
    bool completo = true;
};

Misure misura(int dichiarazioni, int giri)
{
    Misure m;
    QTemporaryDir dir;
    const QString archivi = dir.filePath("archivi");
    QDir().mkpath(archivi);
    bench::copiaModello(archivi + "/SKVBLANK.MDB");
    const QString archivio = bench::copiaModello(archivi + "/SKVPORTA.MDB");
    if (dichiarazioni > 0) {
        auto db = db::Database::open(archivio);
        bench::riempiArchivio(*db, dichiarazioni);
    }
    m.dimensioneMB = double(QFileInfo(archivio).size()) / (1024.0 * 1024.0);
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
    // The menu's start as a process of its own, ended by "Uscita" as the
    // user ends it (the next start finds a clean end).
    const auto avvioMenu = [&](int g) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(KV_PROGRAM_DIR "/KVPORTA"), {});
        const double ms = attendi(t, QStringLiteral("PRONTO|KVPORTA"), g);
        askProgramToClose(QStringLiteral("KVPORTA"));
        if (!p.waitForFinished(60000))
            p.kill();
        return ms;
    };
    // A first start, not timed, upgrades the template's release as it
    // does once for an office's archive.
    if (avvioMenu(1) < 0) {
        m.completo = false;
        return m;
    }
    for (int g = 1; g <= giri; ++g) {
        m.avvio.push_back(avvioMenu(g + 1));
        m.completo = m.completo && m.avvio.back() >= 0;
        std::printf("%4d declarations, round %d: start %.1f ms\n", dichiarazioni, g, m.avvio.back());
        std::fflush(stdout);
    }
    ScriptedMessages msg;
    MDI770 menu(msg, [] {});
    Instance istanza(QStringLiteral("KVPORTA"));
    QObject::connect(&istanza, &Instance::activationRequested, &menu, &MDI770::attivato);
    if (!menu.avvio(&istanza)) {
        m.completo = false;
        return m;
    }
    for (int g = 1; g <= giri; ++g) {
        m.pavimento.push_back(pavimento());
        // The menu's command, in this process: what follows is what the user
        // waits for.
        QElapsedTimer t;
        t.start();
        menu.avviaProgramma(QStringLiteral("KVCOVERS"));
        m.avanti.push_back(attendi(t, QStringLiteral("PRONTO|KVCOVERS"), g));
        // Closing the program, once it is at rest as when a user closes it
        // (what it does just after its window shows is not the return):
        // the menu that waited for it comes back.
        QElapsedTimer riposo;
        riposo.start();
        while (riposo.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        t.start();
        askProgramToClose(QStringLiteral("KVCOVERS"));
        m.indietro.push_back(attendi(t, QStringLiteral("PASSAGGIO|RIPRESO|KVCOVERS"), g));
        const double fine = attendi(t, QStringLiteral("PASSAGGIO|RIENTRO|KVCOVERS|"), g);
        std::printf("%4d declarations, round %d: floor %.1f ms, menu -> program %.1f ms, program -> menu %.1f ms "
                    "(the program's process gone after %.1f ms)\n",
                    dichiarazioni, g, m.pavimento.back(), m.avanti.back(), m.indietro.back(), fine);
        std::fflush(stdout);
        for (const auto *v : {&m.avanti, &m.indietro, &m.pavimento})
            m.completo = m.completo && v->back() >= 0;
        m.completo = m.completo && fine >= 0;
        if (!m.completo)
            break;
    }
    if (!msg.shown().empty()) {
        std::printf("message shown: %s\n", qPrintable(msg.texts().join(QLatin1Char('|'))));
        m.completo = false;
    }
    askProgramToClose(QStringLiteral("BENCH_FINESTRA"));
    return m;
}

void stampa(int dichiarazioni, const Misure &m)
{
    std::printf("%4d declarations (%.0f MB): start median %6.1f ms, menu -> program median %6.1f ms, "
                "program -> menu median %6.1f ms, floor median %6.1f ms\n",
                dichiarazioni, m.dimensioneMB, bench::mediana(m.avvio), bench::mediana(m.avanti),
                bench::mediana(m.indietro), bench::mediana(m.pavimento));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "it_IT.UTF-8");
    QApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const int dichiarazioni = argc > 2 ? std::max(1, atoi(argv[2])) : 1600;
    const Misure vuoto = misura(0, giri);
    stampa(0, vuoto);
    const Misure grande = misura(dichiarazioni, giri);
    stampa(dichiarazioni, grande);
    if (!vuoto.completo || !grande.completo) {
        std::printf("a round did not end\n");
        return 2;
    }
    const double ra = bench::mediana(grande.avvio) / bench::mediana(vuoto.avvio);
    const double ri = bench::mediana(grande.indietro) / bench::mediana(vuoto.indietro);
    const double rp = bench::mediana(vuoto.avanti) / bench::mediana(vuoto.pavimento);
    const bool piccolo = grande.dimensioneMB * 1024 * 1024 < double(kArchivioMinimo);
    std::printf("start %.2f, return %.2f times the empty archive's (target at most %.1f)%s\n", ra, ri, kObiettivoArchivio,
                bench::sopra(!(ra <= kObiettivoArchivio && ri <= kObiettivoArchivio)));
    std::printf("menu -> program on the empty archive %.2f times the floor (target below %.1f)%s\n", rp,
                kObiettivoPavimento, bench::sopra(!(rp < kObiettivoPavimento)));
    if (piccolo)
        std::printf("the archive of %.0f MB is below the 100 MB it must reach\n", grande.dimensioneMB);
    std::fflush(stdout);
    return ra <= kObiettivoArchivio && ri <= kObiettivoArchivio && rp < kObiettivoPavimento && !piccolo ? 0 : 2;
}
