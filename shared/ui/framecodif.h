#pragma once
// The floating code pick list of the forms: a frame over the window with a
// caption and a list of codes. The button beside a box opens it for that
// box and a second click of the same button closes it; a double click or
// Enter on a line gives the line's code (the entry's first line for a
// continuation line) and closes it; Esc closes it.
#include "shared/codici.h"

#include <QFrame>
#include <QRect>
#include <QStringList>
#include <functional>

class QLabel;

namespace kv {

class FilteredLineEdit;
class ListaChiavi;

class Framecodif : public QFrame {
    Q_OBJECT
public:
    explicit Framecodif(QWidget *parent);

    // Opens list `indice` with its lines at `rettangoloTwips` (window
    // coordinates), or, when that same list is open, closes it. Returns true
    // when the list is now open.
    bool apri(int indice, const QString &didascalia, const QStringList &righe, const QRect &rettangoloTwips,
              int lunghezzaCodice);
    // The same for a list whose code stands elsewhere in its lines.
    bool apri(int indice, const QString &didascalia, const QStringList &righe, const QRect &rettangoloTwips,
              const PosizioneCodice &posizione);
    // True when `indice` is the list opened last and it is open: a click of
    // its button then only closes it.
    bool aperta(int indice) const { return isVisible() && indice == m_ultimo; }
    void chiudi() { hide(); }
    // The index of the list opened last (0 before any).
    int ultimoIndice() const { return m_ultimo; }
    // Chooses line `riga` as a double click would.
    void scegli(int riga);
    // Wires the lists to the boxes they fill, for the window `finestra`: a
    // code chosen from list k is written in box `casella(k)`, `scelto` runs
    // (the form notes its change) and the box takes the focus; after Esc the
    // box takes the focus back.
    void collegaCaselle(QObject *finestra, const std::function<FilteredLineEdit *(int)> &casella,
                        const std::function<void()> &scelto);

    QLabel *LabTabmin;
    ListaChiavi *ListTabmin;

signals:
    // The code chosen from list `indice`.
    void codiceScelto(int indice, const QString &codice);
    // The list closed by Esc.
    void annullato(int indice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_ultimo = 0;
    PosizioneCodice m_posizione = PosizioneCodice::inizio(2);
};

} // namespace kv
