#pragma once
// The printed summary of a run's files: page headers with the amount mode
// and whether the files are valid for submission, for each file its name,
// its date and the declarations it holds with their sections, and for files
// valid for submission the notes on checking them with the tax authority's
// control program. Pages are planned for 65 counted lines.
#include "assemblaggio.h"

#include "platform/printer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kv::invio {

// The 31 note lines (1 to 31) printed after the declarations.
QStringList CARICANOTE();

struct DatiResoconto {
    std::vector<VoceResoconto> voci;   // List3 order; voci without a file are skipped
    QString PercorsoScarico;           // the folder, ending with "/"
    int FlagNonTroncati = 0;
    int FlagEsportazione = 0;
    // When a file was written; the file system's date unless a test gives one.
    std::function<QDateTime(const QString &percorso)> dataFile;
};

// Prints the whole summary as one job on `stampante` and ends it. A printer
// failure passes to the caller as PrinterError (the job is dropped).
void STAMPARESOCONTO(Printer &stampante, const DatiResoconto &d);

} // namespace kv::invio
