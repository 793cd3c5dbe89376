#pragma once
// The layout check of a window as the user sees it: every shown control
// inside its frame, showing its whole text in its own font, and no two
// shown controls of one frame on top of each other unless the window stacks
// them on purpose (the pairs the caller allows).
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace kv::test {

// Two controls the window draws one over the other on purpose, named as
// nomeControllo() names them, with the reason.
struct CoppiaImpilata {
    const char *programma;
    const char *primo;
    const char *secondo;
    const char *perche;
    // Two frames of which only the borders meet: no control inside one
    // may lie under the other.
    bool soloBordi = false;
};

// Boxes of a program narrower than their widest value that the window
// still lays out so (they scroll their text as it is typed), named as
// nomeControllo() names them, with the reason.
struct CaselleStrette {
    const char *programma;
    std::vector<const char *> caselle;
    const char *perche;
};

// A control's name for the messages: its object name, or its class and text.
QString nomeControllo(const QWidget *w);

// The faults of what `radice` shows now, one text each. `programma` picks
// the stacked pairs of `impilate` and the narrow boxes of `strette` that
// apply.
std::vector<std::string> difettiDisposizione(QWidget *radice, const QString &programma,
                                             const std::vector<CoppiaImpilata> &impilate,
                                             const std::vector<CaselleStrette> &strette = {});

} // namespace kv::test
