// The hand-over between the menu and a program, as the user feels it:
//  - from the menu command "Frontespizio" to KVCOVERS's window shown and
//    ready (its list of declarations filled);
//  - from closing KVCOVERS to the menu shown and ready (its start-up checks
//    and the archive's release check done).
// Each is measured over several runs on the empty template archive and on
// an archive of 500 declarations; the programs run unattended on the
// offscreen display and write what they do to a log file, which this
// program reads.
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

void misura(int dichiarazioni, int giri)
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

    std::vector<double> avanti, indietro;
    for (int g = 1; g <= giri; ++g) {
        // The menu's command, in this process: what follows is what the user waits for.
        ScriptedMessages msg;
        {
            MDI770 menu(msg, [] {});
            if (!menu.avvio(nullptr))
                return;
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
    }
    std::printf("%4d dichiarazioni: menu -> programma mediana %6.1f ms (min %6.1f, max %6.1f); "
                "programma -> menu mediana %6.1f ms (min %6.1f, max %6.1f)\n",
                dichiarazioni, bench::mediana(avanti), *std::min_element(avanti.begin(), avanti.end()),
                *std::max_element(avanti.begin(), avanti.end()), bench::mediana(indietro),
                *std::min_element(indietro.begin(), indietro.end()), *std::max_element(indietro.begin(), indietro.end()));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "it_IT.UTF-8");
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    misura(0, giri);
    misura(500, giri);
    return 0;
}
