#pragma once
// The lines of the floating code pick lists and the code a chosen line
// stands for. A long description runs over continuation lines that begin
// with blanks where the code stands; choosing one of them takes the code of
// the entry's first line.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kv {

// One entry of a code table: its code and its description as stored.
using VoceCodice = std::pair<QString, QString>;

// How the lines of a table are made.
struct FormatoRighe {
    int pezzo = 40;                 // a longer description is cut into pieces this long
    QString rientro = QStringLiteral("  ");   // what a continuation line begins with
    bool pezziRifilati = true;      // the whole pieces of continuation lines trimmed
};

// One line per entry: the code, a blank and the trimmed description. A
// description whose trimmed length exceeds the piece length is cut, from its
// first stored character, into as many whole pieces as the trimmed length
// holds, then the rest: the first piece follows the code (trimmed), each
// further whole piece makes a continuation line, and the rest, trimmed, a last
// one when it is not blank.
QStringList righeCodici(const std::vector<VoceCodice> &voci, const FormatoRighe &formato = {});

// The code of line `indice`: its first `lunghezzaCodice` characters trimmed;
// on a continuation line (code part blank) the code of the nearest line above
// that has one. Empty when the index is outside the list or no line above
// carries a code.
QString codiceDaRiga(const QStringList &righe, int indice, int lunghezzaCodice);

} // namespace kv
