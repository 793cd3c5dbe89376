#pragma once
// A list box in a fixed-pitch font whose lines may carry key text beyond
// what the list shows: each line is kept whole and read back whole (the
// key sits at fixed character positions), while only its first
// characters (setLarghezzaVisibile) are displayed.
#include "shared/dichiarazionisostituti.h"

#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <array>

namespace kv {

class ListaChiavi : public QListWidget {
    Q_OBJECT
public:
    explicit ListaChiavi(QWidget *parent = nullptr);

    // Characters shown of each line; 0 shows the whole line.
    void setLarghezzaVisibile(int caratteri) { m_visibili = caratteri; }

    // Replaces every line; no line is selected afterwards and no selection
    // signal is raised while the list is refilled.
    void imposta(const QStringList &righe);
    void aggiungi(const QString &riga);
    // The visible part blank-filled (or cut) to the visible width, then the key.
    void aggiungi(const QString &visibile, const QString &chiave);

    // The whole line i ("" outside the list).
    QString riga(int i) const;
    // The whole selected line, "" when none is selected.
    QString rigaSelezionata() const;
    QStringList righe() const;
    // Selects line i (-1: none).
    void seleziona(int i);

private:
    int m_visibili = 0;
};

// Selects (or, with `seleziona` false, deselects) every line of `lista` in
// one change of its selection rather than one a line, which grows with the
// square of the lines; the current line stays where it is.
void selezionaTutte(QListWidget *lista, bool seleziona = true);

// The list of declarations "List1" at `r`: the fixed font its columns line
// up in, 81 characters shown and the key beyond.
ListaChiavi *creaListaDichiarazioni(QWidget *padre, const QRect &r);
// The three option buttons of its order ("codice azienda", "codice
// fiscale", "denominazione/nominativo"), named `nome`_0 to _2, the first at
// `primo` and the others `passo` pixels below.
std::array<QRadioButton *, 3> creaOpzioniOrdine(QWidget *padre, const QString &nome, const QRect &primo, int passo);
// The line of the list of declarations a double click opens: the company
// line above a "Presentata dalla ditta" line, else the line itself, which
// becomes the selected one; -1 when no line (or a blank one) is selected.
int rigaDichiarazioneScelta(ListaChiavi &lista);
// The order of the list of declarations its three option buttons choose
// (company code, fiscal code, name).
OrdineDichiarazioni ordineDichiarazioni(const std::array<QRadioButton *, 3> &opzioni);

} // namespace kv
