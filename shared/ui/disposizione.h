#pragma once
// The layout pieces every form window uses: rectangles given in twips, the
// bold font of headings, the height of a row of boxes and a plain label
// placed at a point.
#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kv {

// Height of a box, a label, a small button.
inline constexpr int kAltezzaRiga = 21;

// A rectangle given in twips, in pixels.
QRect daTwips(int left, int top, int width, int height);

// The widget's font in bold; at `punti` points when given.
QFont grassetto(const QWidget *w, int punti = 0);

// A label of one row at (x, y); as wide as its text unless `larghezza` is
// given.
QLabel *etichetta(QWidget *padre, const QString &testo, int x, int y, int larghezza = 0);

// The face `nome` at `punti` points; Courier New asks for any fixed pitch
// where it is missing, so that columns still line up.
QFont carattere(const QString &nome, double punti, bool grassetto = false);

// Courier New at `punti` points: the font of the lists whose columns line up.
QFont courier(double punti, bool grassetto = false);

// The fixed-pitch font of the entry windows' lists and boxes.
inline QFont carattereFisso(double punti = 8.25) { return courier(punti); }

// The width a box needs to show `caratteri` capitals of average width ("N")
// whole in its own font, its frame and margins included.
int larghezzaPerCaratteri(const QLineEdit *casella, int caratteri);

// A sunken value label of one row at (x, y), `larghezza` wide, in the
// fixed-pitch font: what a header shows of the record chosen.
QLabel *valoreFisso(QWidget *padre, int x, int y, int larghezza);

// Writes `testo` into the label and paints it at once, so that it shows
// while a long run keeps the event loop busy.
void scriviSubito(QLabel *etichetta, const QString &testo);

// Paints the widget at once when it shows, while a long step keeps the
// event loop busy.
void ridipingi(QWidget *w);

// The button bar under a detail page: a sunken frame whose buttons stand
// in rows, the first at `primo`, each next one `passo` to the right; after
// `perRiga` buttons (0: one row only) a new row starts `passoRiga` lower.
class BarraBottoni {
public:
    BarraBottoni(QWidget *padre, QRect primo, int passo, int perRiga = 0, int passoRiga = 0);
    QFrame *frame() const { return m_frame; }
    QPushButton *aggiungi(const QString &testo);

private:
    QFrame *m_frame;
    QRect m_primo;
    int m_passo, m_perRiga, m_passoRiga;
    int m_quanti = 0;
};

// A bordered heading at `r`: bold 10 points, or Courier New 9 bold over a
// list in Courier (`fisso`).
QLabel *titoloRiquadro(QWidget *padre, const QString &testo, QRect r, bool fisso = false);

} // namespace kv
