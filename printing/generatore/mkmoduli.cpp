// Writes our model page images into a folder (MODULI770 of the program
// folder) at build time: mkmoduli <folder> <template archive>. The boxes are
// the page printers' own position tables (the balancing print's included); the widths of fields printed as
// stored come from the template archive.
#include "printing/disegnomoduli.h"
#include "printing/etichette.h"
#include "platform/archive.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: mkmoduli <cartella> <archivio modello>\n");
        return 2;
    }
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(cartella);
    try {
        auto db = kv::db::Database::open(QString::fromLocal8Bit(argv[2]));
        const kv::LarghezzaCampo larghezza = kv::larghezzaDaArchivio(*db);
        for (const kv::Modulo &m : kv::moduli()) {
            const QImage img = kv::disegnaModulo(m, kv::caselleImmagine(m, larghezza, kv::etichettaVoce, kv::sezioneVoce));
            const QString file = QDir(cartella).filePath(m.file);
            if (!img.save(file, "BMP")) {
                std::fprintf(stderr, "mkmoduli: impossibile scrivere %s\n", qPrintable(file));
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mkmoduli: %s\n", e.what());
        return 1;
    }
    return 0;
}
