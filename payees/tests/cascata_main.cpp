// A child process for the atomicity tests: runs one cascade of the payees
// or fee payees registry on the archive it is given and, once the cascade
// has written its first table, writes the marker file and waits to be
// killed.
#include "feepayees/parcelle.h"
#include "payees/percettori.h"

#include "testsupport/figliointerrotto.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("uso: cascata ARCHIVIO SEGNALE AZIONE\n", stderr);
        return 2;
    }
    const QString archivio = QString::fromLocal8Bit(argv[1]);
    const QString segnale = QString::fromLocal8Bit(argv[2]);
    const QString azione = QString::fromLocal8Bit(argv[3]);
    auto ferma = [segnale] { kv::test::segnalaEAttendi(segnale); };
    kv::GestionePercettori::dopoPrimaTabella = ferma;
    kv::GestioneParcelle::dopoPrimaTabella = ferma;

    kv::Archivio a;
    a.DBArchivio = kv::db::Database::open(archivio);
    kv::ScriptedMessages m;
    const QString cfd = QStringLiteral("RSSMRA70A01H501S");
    const kv::ChiaveRitorno ritorno{cfd, cfd, QStringLiteral("001")};
    const kv::ChiavePercettore morto{QStringLiteral("001"), QStringLiteral("RSSMRA40A01H501K")};
    if (azione == QLatin1String("cambia") || azione == QLatin1String("cancella")) {
        kv::GestionePercettori g(a, m, QString());
        g.APRITAB();
        if (azione == QLatin1String("cambia"))
            g.CAMBIACF(ritorno, morto, QStringLiteral("12345678903"));
        else
            g.CANCELLAPERCETTORE(ritorno, morto);
    } else {
        kv::GestioneParcelle g(a, m, QString());
        g.APRITAB();
        if (azione == QLatin1String("parcella-cambia"))
            g.CAMBIACF(QStringLiteral("BNCLGU60B02F205D"), QStringLiteral("12345678903"));
        else
            g.CANCELLAPERCETTORE(QStringLiteral("BNCLGU60B02F205D"));
    }
    return 3; // the hook never returns: reaching here means the cascade did not run
}
