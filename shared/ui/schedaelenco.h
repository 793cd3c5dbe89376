#pragma once
// What the registries shown as a list with a detail page (KVAGENTS' agents,
// KVCOVERS' covers) do alike: the ways off the record on screen, each after
// the save question; the insertion frame opened afresh over the list; the
// fiscal-code change frame, the list waiting disabled under it.
#include "shared/modulo.h"

#include <functional>
#include <initializer_list>
#include <vector>

class QFrame;
class QWidget;

namespace kv {

class FilteredLineEdit;

// The ways off the record on screen. Each asks the save question first and
// keeps the record when it is cancelled or its store refused.
struct UscitaScheda {
    StatoModulo &stato;
    std::function<Answer()> chiedi;              // the form's MESSAGGIOVARIAZ
    std::function<bool(bool avanti)> sposta;     // to the neighbour record; false when there is none
    std::function<void()> mostra;                // header and boxes of the record now current
    std::function<void()> elenco;                // back to the list

    // True when the record may be left (see lasciaModulo).
    bool lascia() const { return lasciaModulo(stato, chiedi); }
    // The previous or next record; back to the list when none is left.
    void vicino(bool avanti) const;
    void tornaAllElenco() const;
    // The exit buttons: the second one (`indice` 1) leaves without saving.
    // True when the window may close.
    bool esci(int indice) const;
};

// Opens the insertion frame over the list afresh: its boxes empty and
// unmarked, the first one focused.
void apriInserimento(QFrame *frame, std::initializer_list<FilteredLineEdit *> caselle);

// The fiscal-code change frame over the list: the list's controls `elenco`
// wait disabled while it is open. Opening empties, unmarks and focuses the
// new-code box `nuovo`.
void apriCambioCodice(QFrame *frame, FilteredLineEdit *nuovo, const std::vector<QWidget *> &elenco);
void chiudiCambioCodice(QFrame *frame, const std::vector<QWidget *> &elenco);

} // namespace kv
