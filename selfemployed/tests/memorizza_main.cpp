// A child process for the atomicity test: stores a new certification on
// the archive it is given and, once the row is written and before FR_44
// moves, writes the marker file and waits to be killed.
#include "selfemployed/lavoroautonomo.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/numbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("uso: memorizza ARCHIVIO SEGNALE\n", stderr);
        return 2;
    }
    const QString segnale = QString::fromLocal8Bit(argv[2]);
    kv::GestioneLavoroAutonomo::dopoRiga = [segnale] {
        QFile f(segnale);
        if (f.open(QIODevice::WriteOnly))
            f.write("1");
        f.close();
        for (;;)
            QThread::sleep(1);
    };
    kv::Archivio a;
    a.DBArchivio = kv::db::Database::open(QString::fromLocal8Bit(argv[1]));
    kv::ScriptedMessages m;
    kv::GestioneLavoroAutonomo g(a, m, QString());
    g.APRITAB();
    const QString cfd = kv::fiscalKey(QStringLiteral("RSSMRA70A01H501S"));
    kv::TestiCampi t = kv::GestioneLavoroAutonomo::PULISCICAMPI();
    t[kv::laut::Causale] = QStringLiteral("A");
    t[kv::laut::Anno] = QStringLiteral("2002");
    g.MEMORIZZADATI({QStringLiteral("001"), cfd, cfd, kv::fiscalKey(QStringLiteral("RSSGNN80A01H501U")),
                     QStringLiteral("001")},
                    0, t);
    return 3; // the hook never returns: reaching here means the store did not run
}
