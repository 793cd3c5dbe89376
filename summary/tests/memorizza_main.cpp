// A child process for the atomicity test: stores section SX of the test
// declaration and, once row 015 is written, writes the marker file and
// waits to be killed.
#include "summary/quadrosx.h"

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
    kv::GestioneQuadroSX::dopoRiga = [segnale](int n) {
        if (n != 15)
            return;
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
    kv::GestioneQuadroSX g(a, m, QString());
    g.APRITAB();
    const kv::DichiarazioneSX d{QStringLiteral("001"), QStringLiteral("RSSMRA70A01H501S")};
    kv::TestiCampi caselle = g.LEGGICREAQUADROSX(d);
    caselle[2] = QStringLiteral("500,00");
    for (int n = 2; n <= 31; ++n)
        g.MEMORIZZAARRAY(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')),
                         {{12, QStringLiteral("1,00")}, {13, QStringLiteral("0")}, {14, QStringLiteral("0")},
                          {15, QStringLiteral("0")}, {16, QStringLiteral("1,00")}, {17, QStringLiteral("0")}});
    g.MEMORIZZADATI(d, caselle);
    return 3; // the hook never returns: reaching here means the store did not run
}
