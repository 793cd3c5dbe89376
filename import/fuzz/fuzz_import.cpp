// libFuzzer target over the check and the record cutter: one input is cut
// into the export files (two bytes of length, then the file's bytes, for
// each layout in turn), checked as a run checks them, and every field of
// every record is cut whether or not the check passed. The files of semi/
// (good export files) and of danneggiati/ (each with one of the faults of
// the malformed-files table in import/tests/controllo_test.cpp) are inputs
// in this form, all ten layouts in the order of tuttiITracciati(). A
// refusal the import shows (ErroreFile, with its message) is an outcome;
// only a fault of the programs stops the run.
#include "import/esportazioni.h"

#include <cstddef>
#include <cstdint>

using namespace kv::import;

namespace {

void esamina(const std::map<QString, QByteArray> &files)
{
    const FilesExport f = FilesExport::daMemoria(files);
    const auto errore = controlla(f, nullptr);
    if (errore && errore->isEmpty())
        __builtin_trap();   // a refusal always says why
    for (const FileExport &e : f.tutti()) {
        if (!e.tracciato)
            continue;
        LettoreRecord lettore(e);
        while (lettore.prossimo()) {
            const QString &r = lettore.record();
            if (r.size() != e.tracciato->lunghezza)
                __builtin_trap();   // one character a byte, always
            for (const Campo &c : e.tracciato->campi) {
                ErroreCampo ec;
                const kv::db::Value v = taglia(r, c, &ec);
                // A field the check passed converts.
                if (!errore && !ec.motivo.isEmpty())
                    __builtin_trap();
                (void)v;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::map<QString, QByteArray> files;
    std::size_t pos = 0;
    for (const Tracciato *t : tuttiITracciati()) {
        if (pos + 2 > size)
            break;
        // Lengths around a few records, so that whole records are common.
        const std::size_t chiesta = (std::size_t(data[pos]) | (std::size_t(data[pos + 1]) << 8)) % (std::size_t(t->lunghezza) * 3 + 7);
        pos += 2;
        const std::size_t n = std::min(chiesta, size - pos);
        files[QString::fromLatin1(t->file)] = QByteArray(reinterpret_cast<const char *>(data + pos), qsizetype(n));
        pos += n;
    }
    try {
        esamina(files);
    } catch (const ErroreFile &e) {
        // A refusal the import shows is an outcome; it always says why.
        if (e.messaggio.isEmpty())
            __builtin_trap();
    }
    return 0;
}
