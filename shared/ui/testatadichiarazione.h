#pragma once
// The header over a chosen company, as the entry windows show it: the
// declarant on the first row, the company itself on the second, each as
// name, fiscal code and company code.
#include "shared/dichiarazionisostituti.h"

#include <functional>
#include <initializer_list>

class QFrame;
class QLabel;
class QWidget;

namespace kv {

// The window's own six value labels, bound by reference so that building
// the header fills the window's members.
struct EtichetteTestata {
    QLabel *&LabCOGNODEN, *&LabCFD, *&LabAZI;
    QLabel *&LabCOGNODENsost, *&LABCFsost, *&LabAZIsost;
};

// The header frame "Frmtestata" with its captions ("Dichiarante",
// "Sostituto", "C.F.", "Ditta ") and the six value labels, named as the
// form names them.
QFrame *costruisciTestataDichiarazione(QWidget *padre, const EtichetteTestata &e);

// Writes the header: the company's row always, the declarant's row only
// when its cover row was found (else the labels keep what they held).
void mostraTestataDichiarazione(const TestataDichiarazione &t, const EtichetteTestata &e);

// Back to the list of returns: the header hides, the declarant's labels
// `svuotate` emptied; the list is built again (`elenca`) and its frame
// `selezione` shows.
void tornaAlleDichiarazioni(QFrame *testata, std::initializer_list<QLabel *> svuotate,
                            const std::function<void()> &elenca, QWidget *selezione);

} // namespace kv
