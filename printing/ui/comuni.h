#pragma once
// What the two print windows (KVPRTFRM's and KVPRTSUM's) do alike: the
// printer they start with and its chooser, the model images they load,
// and the notes and "Selez.Tutti" of their company lists.
#include "platform/printer.h"

#include <QRect>
#include <QString>
#include <memory>

class QListWidget;
class QPushButton;
class QWidget;

class QGroupBox;
class QLabel;

namespace kv {

class Messages;
class QtPrinter;
struct ImmaginiModuli;
namespace db {
class Database;
}

// The printer a print window starts with: the default one, else a PDF
// file named after `cosaStampa`. Start-up never stops for lack of a printer.
std::unique_ptr<Printer> stampanteIniziale(const QString &cosaStampa);

// The "Stampante..." chooser, with the tractor-feed notice when the chosen
// printer is one: the printer chosen takes the place of `stampante`. False
// when the user cancels (nothing changes).
bool scegliStampanteAvvisando(std::unique_ptr<Printer> &stampante, QWidget *padre, const QString &cosaStampa,
                              Messages &messaggi, const QString &didascalia);

// Loads the model images from `cartella`; each file missing is error 53.
void caricaModuli(ImmaginiModuli &immagini, const QString &cartella, Messages &messaggi, const QString &didascalia);

// The caption of the printer frame: the printer chosen, or, while a run
// prints, the detail of the pages.
QString titoloRiquadroStampante(bool inCorso = false);

// A frame whose caption stands on its top line, as the print windows are
// laid out: the controls it holds start just under that line.
QGroupBox *riquadroConTitolo(const QString &titolo, QWidget *padre);
// Shows `testo` in `l`, cut in its middle when wider than the label (a long
// PDF file name); the whole text is the label's tooltip.
void testoRidotto(QLabel *l, const QString &testo);

// The company list and the chosen list with their captions, and the
// buttons between them, on `padre`. The windows place the chosen list and
// "Selez.Tutti" a little apart: `rScelte` and `xSeltutti` (twips).
struct ListeAziende {
    QListWidget *aziende, *scelte;
    QPushButton *seltutti, *deseleztutti, *stampante, *stampa, *uscita;
};
ListeAziende creaListeAziende(QWidget *padre, QRect rScelte, int xSeltutti);

// The frame of the four notes on how the company lists are used.
void noteListeAziende(QWidget *padre, QRect r);

// A double click on a company moves it from `da` to `a`. KVPRTFRM's lists
// never hold a company twice (`senzaDoppioni`); KVPRTSUM's move it as is.
void spostaAzienda(QListWidget *da, QListWidget *a, bool senzaDoppioni);

// "Selez.Tutti": every company goes to the chosen list `scelte` and
// `aziende` empties; with no company to choose the user is told so.
void selezionaTutteLeAziende(QListWidget *aziende, QListWidget *scelte, db::Database &db, Messages &messaggi);

// After a run refused for chosen companies the archive no longer holds:
// both lists as the archive holds them now, a chosen company still there
// kept among the chosen (by its codes, under its line as it reads now).
void aggiornaListeAziende(QListWidget *aziende, QListWidget *scelte, db::Database &db);

} // namespace kv
