#pragma once
// The header over a chosen company, as the entry windows show it: the
// declarant on the first row, the company itself on the second, each as
// name, fiscal code and company code.
#include "shared/dichiarazionisostituti.h"

#include <array>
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

// The payee row under the two (KVEMPLOY, KVSELFEM): "Nominativo", "C.F."
// and "N.Certif." before the value labels, the captions bound too.
struct EtichettePercettore {
    QLabel *&LabNominativoPerc, *&LABCFperc, *&LabCertifDip;
    QLabel *&didascaliaNome, *&didascaliaCf, *&didascaliaCertificazione;
};

// Where each window's header puts its labels and how they look. Each row is
// three captions, each followed by its value label.
struct DisposizioneTestata {
    struct Riga {
        int yDidascalie, yValori;
    };
    struct Colonna {
        int xDidascalia, larghezzaDidascalia, xValore, larghezzaValore;
    };
    std::array<Riga, 3> righe;                   // declarant, company, payee
    std::array<Colonna, 3> colonne;              // name, fiscal code, company code
    std::array<Colonna, 3> colonnePercettore;    // name, fiscal code, certification number
    std::function<QLabel *(QWidget *padre, const QString &testo, int x, int y, int larghezza)> didascalia;
    std::function<QLabel *(QWidget *padre, int x, int y, int larghezza)> valore;
};

// The header of the registry windows (KVPAYEES, KVWITHHD): plain captions,
// sunken value labels in the fixed font.
const DisposizioneTestata &disposizioneTestataRegistri();

// The header frame "Frmtestata" with its captions ("Dichiarante",
// "Sostituto", "C.F.", "Ditta ") and the six value labels, named as the
// form names them; with `percettore` the payee row under them.
QFrame *costruisciTestataDichiarazione(QWidget *padre, const EtichetteTestata &e,
                                       const DisposizioneTestata &d = disposizioneTestataRegistri(),
                                       const EtichettePercettore *percettore = nullptr);

// Writes the header: the company's row always, the declarant's row only
// when its cover row was found (else the labels keep what they held).
void mostraTestataDichiarazione(const TestataDichiarazione &t, const EtichetteTestata &e);

// Back to the list of returns: the header hides, the declarant's labels
// `svuotate` emptied; the list is built again (`elenca`) and its frame
// `selezione` shows.
void tornaAlleDichiarazioni(QFrame *testata, std::initializer_list<QLabel *> svuotate,
                            const std::function<void()> &elenca, QWidget *selezione);

} // namespace kv
