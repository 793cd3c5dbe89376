#pragma once
// The printer a program starts with, the same for the whole suite: the
// system's default printer (CUPS), or, when none is installed, a PDF file in
// the user's documents folder under "Modello770", named after what it
// prints with the date and time ("Resoconto MOD77003 2026-12-12 10.15.00.pdf").
// A PDF printer never replaces a file (a later job of the same printer takes
// "-2", "-3"); the program's closing message names the files written.
//
// KV770_PDF, when set, names a folder: every program then prints to PDF
// files there, whatever printers are installed (unattended runs and tests).
#include "platform/printer.h"
#include "shared/print.h"
#include "platform/ui/qtprinter.h"

#include <QDateTime>
#include <QString>
#include <memory>

class QWidget;

namespace kv {

// The folder of the PDF prints: KV770_PDF, else "Modello770" in the user's
// documents folder.
QString cartellaStampePdf();

// "<cosaStampa> AAAA-MM-GG hh.mm.ss.pdf" in that folder, which is created
// when missing (only then: a print on paper makes no folder); a folder that
// cannot be created is left to the first job to report (error 484).
QString percorsoStampaPdf(const QString &cosaStampa, const QDateTime &quando = QDateTime::currentDateTime());

// True when no system printer is installed or KV770_PDF is set: the
// programs then print to PDF.
bool stampaSuPdf();

// The printer of a program's print of `cosaStampa`: the default system
// printer, else (see stampaSuPdf) a PDF printer on percorsoStampaPdf().
// A system printer that exists but cannot be opened is ErrPrinterUnavailable.
std::unique_ptr<QtPrinter> stampantePredefinita(const QString &cosaStampa);

// The "Stampante..." chooser: every printer of the system (CUPS queues)
// and a PDF file in the PDF folder. Returns the printer chosen, or null when
// the user cancels (nothing changes, nothing is shown).
std::unique_ptr<QtPrinter> scegliStampante(QWidget *padre, const QString &cosaStampa);

} // namespace kv
