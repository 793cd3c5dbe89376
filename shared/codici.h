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

// Where a line carries its code: its first characters (the usual lists),
// its last ones (municipalities: the last 4; foreign states: the last 3,
// after a description padded to 40) or given characters (a fiscal code in
// characters 5 to 20). `rientro` leading blanks mark a continuation line.
struct PosizioneCodice {
    enum class Dove { Inizio, Fine, Caratteri };
    Dove dove = Dove::Inizio;
    int primo = 1;          // Caratteri: the first character, from 1
    int lunghezza = 2;
    int rientro = 2;

    static PosizioneCodice inizio(int lunghezza) { return {Dove::Inizio, 1, lunghezza, lunghezza}; }
    static PosizioneCodice fine(int lunghezza, int rientro = 2) { return {Dove::Fine, 1, lunghezza, rientro}; }
    static PosizioneCodice caratteri(int primo, int ultimo, int rientro = 2)
    {
        return {Dove::Caratteri, primo, ultimo - primo + 1, rientro};
    }
    // The code part of one line, trimmed.
    QString codice(const QString &riga) const;
    // A continuation line: its first `rientro` characters are blank.
    bool continuazione(const QString &riga) const;
};

// The code of line `indice`, trimmed; on a continuation line the code of the
// nearest line above that is not one. Empty when the index is outside the
// list or no line above carries a code.
QString codiceDaRiga(const QStringList &righe, int indice, const PosizioneCodice &posizione);
// The same for a code in the first `lunghezzaCodice` characters.
QString codiceDaRiga(const QStringList &righe, int indice, int lunghezzaCodice);

} // namespace kv
