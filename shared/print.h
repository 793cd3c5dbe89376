#pragma once
// The two print primitives of the model pages: a text at a row and column,
// a picture stretched into a rectangle, both given in centimetres from the
// top-left corner of the printable area. Fonts, pages and the print job are
// the caller's.
#include "platform/printer.h"

#include <QString>

namespace kv {

// Centimetres to twips: the integer part (rounded down) of 567 times the
// value. The value is first taken to the nearest millionth of a centimetre
// and the product is then worked out exactly in integers, so that the binary
// error of a double never cuts a whole product to the integer below: 4 cm
// is 2268, 0.5 cm is 283 (283.5 cut), and ten times 0.1 added up is 567.
// A value that is not finite or lies beyond a million centimetres is
// ErrOverflow.
int twipsFromCm(double cm);

// Prints `text` on the printer's current page, in its current font, with
// the top of the line `row` cm from the top and `column` cm from the left,
// and ends the line; then empties `text`. A text that is empty or made of
// blanks only prints nothing and is left as it is. A printer failure is
// thrown as PrinterError and leaves `text` unchanged.
void STAMPATESTO(Printer &printer, double row, double column, QString &text);

// Paints `picture` on the printer's current page stretched into the
// rectangle `left`, `top`, `width`, `height` (cm; note the left edge comes
// first, unlike STAMPATESTO). The first painting of a job opens it.
void STAMPAIMMAGINE(Printer &printer, const PageImage &picture, double left, double top,
                    double width, double height);

// The lines a closing message adds for the files a printer wrote from its
// `dal`-th file on: empty for a printer on paper, else "Stampa salvata nel
// file:" and each path, one a line, joined with CR as the messages join
// their lines. A printer that wrote many files since `dal` names their
// number and folder instead, so that the message still fits on the screen.
QString avvisoFileStampati(const Printer &stampante, int dal = 0);

// The message of a printer failure that stops a print (no printer, a file
// the disk refuses): "Errore N." and its number, its description, and
// "Non e' possibile proseguire", as every print failure ends.
QString testoErroreStampante(const PrinterError &e);

} // namespace kv
