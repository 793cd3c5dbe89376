// A print run in a process of its own, for the kill test: prints every
// section of the returns of an archive to a PDF file in a folder, as the
// all-returns run of KVPRTFRM does, and writes each progress line
// ("Modulo in stampa n.3 di 40") to its output and to the log
// (KV770_REGISTRO) as the run shows it.
//   stampaprocesso <archive> <pdf folder>
#include "printing/disegnomoduli.h"
#include "printing/esecuzione.h"
#include "printing/etichette.h"
#include "platform/messages.h"
#include "platform/ui/qtprinter.h"
#include "testsupport/immaginedipagina.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    using namespace kv;
    auto db = db::Database::open(QString::fromLocal8Bit(argv[1]));
    db->makePrivate(QStringLiteral("TABAPPOSTAMPA"));
    ImmaginiModuli immagini;
    const LarghezzaCampo larghezza = larghezzaDaArchivio(*db);
    for (const Modulo &m : moduli())
        immagini.immagini[size_t(m.pagina)] = immagineDiPagina(disegnaModulo(m, caselle(m, larghezza, etichettaVoce)));
    StatoStampa stato;
    ScriptedMessages messaggi;
    EsecuzioneStampa run(*db, stato, immagini, messaggi, QStringLiteral("KVPRTFRM"));
    run.vista.modulo = [](const QString &t, bool) {
        if (t.isEmpty())
            return;
        std::printf("%s\n", qPrintable(t));
        std::fflush(stdout);
        // A kill test holds the run at a line (KV770_PAUSA).
        logEvent(QStringLiteral("ETICHETTA|") + t);
    };
    auto pdf = QtPrinter::pdf(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("Modello 770.pdf")));
    const QStringList righe = LISTAAZIENDE(*db);
    std::printf("pronto\n");
    std::fflush(stdout);
    run.STAMPATUTTI(*pdf, righe, {true, true, true, true, true});
    std::printf("%s\n", qPrintable(messaggi.texts().join(QStringLiteral("|"))));
    return 0;
}
