#pragma once
// Where every value of the model pages prints: one table per page, each
// entry a print position (row and column in centimetres from the top-left
// corner of the printable area), the field it shows, how the field becomes
// text and the font size. The page printers walk these tables; the page
// image generator draws a box for every entry; the balancing print reads the
// same tables.
#include <QString>
#include <vector>

namespace kv {

// How a field's value becomes the printed text.
enum class GenereStampa {
    Testo,              // the value unchanged
    TestoN,             // its first n characters
    TestoRifilatoN,     // blanks removed at both ends, then the first n
    Importo,            // CALCIMPORTI in n characters
    ImportoVal,         // CALCIMPORTI, blank when the text begins with 0 (decimals alone print nothing)
    ImportoUnita,       // (amount + 0,50) rounded down, in n characters
    Numero,             // the number the text begins with, nothing when 0
    NumeroConvertito,   // the whole value as a number, nothing when 0
    NumeroConvertitoN,  // the same, right-aligned in n characters
    Codice,             // the value unchanged, only when it begins with a number other than 0
    CodiceRifilato,     // the same, blanks removed at both ends
    Segno,              // "X" when the value is "1"
    SegnoSeUguale,      // "X" when the value is `lettera`
    SegnoSeAltro,       // "X" when the value is not blank and not `lettera`
    Giorno, Mese, Anno, // pieces of a YYYYMMDD date, each only when not 0
    MeseMA, AnnoMA,     // pieces of a YYYYMM month
    GiornoGM, MeseGM,   // pieces of an MMDD day and month
    Carattere,          // character n of the value
    MeseNonSpuntato,    // "X" when character n of the twelve month flags is "0"
    Contatore,          // the number zero-filled to n digits
    DueCifre,           // "00" and the trimmed value, last two; nothing when 0
    Maschera6,          // "##0.#0", right-aligned in 6; nothing when 0
    Maschera,           // "####0.#0" from the column; nothing when 0
    Conteggio9,         // the value right-aligned in 9; nothing when it reads 0
    TestoNonNumeroZero, // the text, except a number that reads 0
    SottoUno,           // "X" when the three amounts of `campo` ("A,B,C") all lie between 0 and 1
};

// Whose value an entry shows.
enum class Fonte {
    Riga,       // the section's row (cover page, certification record, ST/SX row)
    Percettore, // the payee's registry row
    Appoggio,   // the staged row (module number)
    Stato,      // a counter of the print state
};

// Where the line of an entry lies: at its own row, or at the running row of
// a repeated group.
enum class Linea {
    Fissa,      // at `riga`
    T1,         // the first line of the current section ST row
    T2,         // its second line
    T2Segno,    // its treasury mark: 0.08 below the second line, 0.06 from 15.5 on
    StartPos,   // the line of the current section SX row
};

struct Voce {
    double riga = 0;
    double colonna = 0;
    QString campo;
    GenereStampa genere = GenereStampa::Testo;
    int n = 0;              // width, character or piece number, as the kind says
    double corpo = 9;       // font size (points)
    Fonte fonte = Fonte::Riga;
    QString gruppo;         // condition the page printer tests ("" = always)
    QString lettera;        // for the marks on a letter
    Linea linea = Linea::Fissa;
    // The column (cm) its box may start from at the least, where the box of
    // a neighbour on its left ends; -1 none.
    double sinistraMinima = -1;
    // The column (cm) its box ends at the most, where the next box on its
    // right begins; -1 none.
    double destraMassima = -1;
};

// The smallest letters anything on a printed page is made (points): a
// caption of our page images, a value narrowed to fit its box. The size of
// a normal caption, legible on the one-bit images at their resolution.
inline constexpr double kCorpoMinimo = 4.5;

// The row of the header employment pages 2 to 4 begin with (the payee's
// code and the certification number); the page printers print it first.
inline constexpr double kRigaTestataDipendente = 0.9;
inline bool nellaTestataDipendente(const Voce &v)
{
    return v.linea == Linea::Fissa && v.riga == kRigaTestataDipendente;
}

// The nine model pages, in the order of their holders.
enum class Pagina {
    Frontespizio1, Frontespizio2, Dipendente1, Dipendente2, Dipendente3, Dipendente4,
    Autonomo, QuadroST, QuadroSX
};
inline constexpr int kNumeroPagine = 9;

struct Modulo {
    Pagina pagina;
    QString file;     // "front103.bmp" ...
    QString titolo;   // the heading drawn on our page image
    std::vector<Voce> voci;
};

const std::vector<Modulo> &moduli();
const Modulo &modulo(Pagina p);
// The place of entry `v` among the entries of every page's table, counted
// from the first page's first, so that what depends only on an entry can be
// found once for it; -1 for an entry of no page's table (a copy, another
// print's own). numeroVoci() is how many there are.
int numeroVoce(const Voce &v);
int numeroVoci();

// The rules of the repeated rows.
namespace righe {
// Section ST: twelve rows a page; the first row's lines at 6.05 and 7.25,
// the next first line 2.0 below the first row's, then 1.6 each; the second
// line always 1.6 below the previous second line.
inline constexpr int kRigheST = 12;
inline constexpr double kT1ST = 6.05, kT2ST = 7.25, kPassoPrimaST = 2.0, kPassoST = 1.6;
// Section SX: row 002 and the next ones at 8.15, 0.4 apart until a line
// reaches 15.8, then 0.39.
inline constexpr double kPrimaSX = 8.15, kPassoSX = 0.4, kPassoSXBasso = 0.39, kSogliaSX = 15.8;
inline constexpr int kRigheSX = 30;
} // namespace righe

} // namespace kv
