#pragma once
// Our own model page images: for every print position of a page a thin box
// as wide as the widest text the position prints at its font size, with its
// Italian caption in small type where it meets no box (above it, else beside
// it), the headings of the sections the page holds, the model's name and
// the page's title. An image stands
// for the 20 x 28 cm the pages paint it on, from 0.1, 0.1 cm of the printable
// area; at 200 dots an inch, one bit a dot.
#include "printing/generi.h"
#include "printing/posizioni.h"
#include "shared/numbers.h"

#include <QImage>
#include <QRectF>
#include <functional>
#include <vector>

namespace kv {

inline constexpr double kDpiModuli = 200;

// One box of a page, in centimetres of the printable area.
struct Casella {
    QRectF rettangolo;   // left = column, top = row, as wide and tall as its text
    QString etichetta;   // "" for the repeated rows after the first
    double corpo = 9;
    QString campo;       // the field it shows
    QString sezione;     // the heading its entry screen puts it under ("" none)
    QString gruppo;      // the condition it prints under ("" always; "A+B" a box of both)
    // A further box of a caption's group on its row (boxes side by side
    // under one caption), named by the caption of the box before it.
    bool seguito = false;
    QString riga;        // the name of the repeated row it stands in ("SX5 ERARIO"); "" none
};

// The model's name as every page shows it.
inline const QString kNomeModello = QStringLiteral("Modello 770/2003 Semplificato");

// A text of our page image other than a box: where it stands (cm of the
// printable area, as the boxes) and what it says.
struct Scritta {
    enum class Tipo { Etichetta, Intestazione, Modello, NumeroModulo, NomeRiga };
    Tipo tipo = Tipo::Etichetta;
    QRectF rettangolo;
    QString testo;          // its lines, parted by "\n"
    double altezza = 0;     // the letters' size (cm) where it was made smaller; 0 its kind's own
    int casella = -1;       // the box it was written for (its caption, heading or row name); -1 none
};

// The size of a text's letters on the image (cm): its own where it was
// made smaller, else its kind's.
double altezzaLettere(const Scritta &s);

// The boxes that begin a run of one heading, read row by row from the left:
// a heading stands in the row band of each, so a heading that comes back
// after others (the outstanding adjustments of employment page 4) is
// written again. For every box, the box its run begins with (-1 none).
std::vector<int> iniziDelleSezioni(const std::vector<Casella> &caselle);

// What a page image shows besides its boxes: each box's caption, the
// section headings, the row names of the repeated rows, the model's name
// and title and the module number caption of a page that prints one. No
// text overlaps a box or another text.
std::vector<Scritta> scritteModulo(const Modulo &m, const std::vector<Casella> &caselle);

// The row band of a box: from the foot of the boxes above it (at most
// kFasciaMassima higher) down to its own foot. Its heading stands in it.
inline constexpr double kFasciaMassima = 1.0;
double cimaDellaFascia(const std::vector<Casella> &caselle, const QRectF &r);

// Between a box's top and the top of its text's line (cm): accented
// capitals reach that line, so the box starts this much above it and its
// outline is drawn outside it. The line's foot keeps more room than this
// below the deepest letter, so the box keeps its height.
inline constexpr double kMargineSopra = 0.02;
// The part of a line of Courier New that ink reaches, from its top: the
// accents at the top, the tails of g, p, q at this fraction of its height.
inline constexpr double kInchiostroDellaRiga = 2130.0 / 2320.0;

// The box of an entry printed at `riga`: as wide as its widest text; a
// right-aligned one ends where its text ends; kMargineSopra above the text.
QRectF rettangoloVoce(const Voce &v, double riga, const LarghezzaCampo &larghezza);
// Every box of a page, the repeated rows expanded from their rules.
std::vector<Casella> caselle(const Modulo &m, const LarghezzaCampo &larghezza,
                             const std::function<QString(const Voce &)> &etichetta,
                             const std::function<QString(const Voce &)> &sezione = {});

// Widens the boxes of a page so that each entry of `altre` (another
// program's layout of the same page) lies inside one: an entry that starts
// on a box's row and overlaps it makes that box as wide as both; an entry
// that meets no box gets a box of its own. Positions never move.
void allargaCaselle(std::vector<Casella> &caselle, const std::vector<Voce> &altre, const LarghezzaCampo &larghezza,
                    const std::function<QString(const Voce &)> &etichetta);
// The boxes of our image of a page: the return print's own, widened to the
// balancing print's layout of the same page.
std::vector<Casella> caselleImmagine(const Modulo &m, const LarghezzaCampo &larghezza,
                                     const std::function<QString(const Voce &)> &etichetta,
                                     const std::function<QString(const Voce &)> &sezione = {});

// The image of a page.
QImage disegnaModulo(const Modulo &m, const std::vector<Casella> &caselle);

} // namespace kv
