#pragma once
// Ties the boxes of a form to its field catalogue: box n is the entry box
// Text1(n) or the check box Check1(n) of the catalogue's entry n. The binder
// gives each entry box its maximum length, keystroke rule and paste rule,
// moves the caret when a box takes the focus, reads and writes all boxes at
// once, and reports what the user does box by box.
#include "platform/ui/filteredlineedit.h"
#include "shared/catalogo.h"

#include <QCheckBox>
#include <QObject>
#include <functional>
#include <map>

namespace kv {

// A numeric box outside a catalogue: its keys through DIGITANUMERO with these
// parameters, a paste, a delete or a cut taken only when the text it leaves
// is a value of the field.
void filtroNumerico(FilteredLineEdit *box, int segno, int decimali, int cifre, int cifreDecimali);
// A box that types a catalogue's field outside its form (the insertion
// frame's names): the field's maximum length, key rule, paste rule and
// check of its own edits, as the form's box has them.
void filtroDelCampo(FilteredLineEdit *box, const Campo &c);
// Gives a box the grey look while it is disabled, kept through every change
// of its marked or neutral look, so a box that does not count shows so.
void grigioDaDisabilitata(FilteredLineEdit *box);
// The marked (black on yellow) or neutral look of a box, its grey look while
// disabled kept.
void segnaCasella(FilteredLineEdit *box, bool segnata);
// For a box that has just taken the focus: once the click that gave it has
// placed its own caret, the caret goes to the start of the text (`inizio`)
// or to its end, nothing selected, if the box still has the focus.
void cursoreDopoIlFuoco(FilteredLineEdit *box, bool inizio = false);
// True when a box just left is to be checked: it is there, shown, enabled,
// and no dialog is up (a message box taking the focus is no leaving of the
// box). A box already marked is checked again.
bool daControllareUscendo(const FilteredLineEdit *box);
// True while the gesture that took the focus away from a box whose leaving
// check failed is still being handled: the click it made does nothing (the
// frame's handlers skip it).
bool gestoAnnullato();

class LegameCampi : public QObject {
    Q_OBJECT
public:
    explicit LegameCampi(const Catalogo &catalogo, QObject *parent = nullptr);

    const Catalogo &catalogo() const { return m_catalogo; }

    // Binds an entry box to entry n: maximum length and key rule from the
    // catalogue.
    void lega(int n, FilteredLineEdit *box);
    void lega(int n, QCheckBox *box);

    // Text1(n) / Check1(n); null when n is not bound so.
    FilteredLineEdit *testo(int n) const;
    QCheckBox *casella(int n) const;
    QWidget *widget(int n) const;
    // The box number of a bound widget, or 0.
    int numeroDi(const QObject *w) const;

    // Every bound box's text ("1"/"0" for a check box).
    TestiCampi leggi() const;
    // Sets the boxes `testi` holds; no user signal is raised.
    void scrivi(const TestiCampi &testi);
    // Every box at its cleared value and with the neutral look.
    void pulisci();
    // The neutral look for every entry box.
    void neutro();
    // The marked look for box n.
    void segna(int n);

    // The check of an entry box the user leaves: run every time the box
    // loses the focus to another control of the window (Tab, a click on a
    // box, a button, a page button), whether or not it is marked already.
    // It returns false once it has shown its message; the box is then
    // marked and takes the focus back, and the click that moved the focus
    // does nothing, so the page and the form stay as they were.
    void controllaUscendo(std::function<bool(int n)> controllo) { m_controlloUscita = std::move(controllo); }

    // Calls `variato` with the box's number for every change the user makes
    // to a box: each key typed (even one its rule refuses) and each change
    // made without a typed key (a paste, a cut, Delete), so that leaving the
    // record asks the save question after any of them.
    void allaVariazione(QObject *contesto, const std::function<void(int n)> &variato);

signals:
    // A key typed into box n (before its rule judged it).
    void tastoDigitato(int n, int key);
    // The user changed the text of box n.
    void modificato(int n);
    // The user clicked check box n.
    void spuntato(int n, bool spuntata);
    // Box n took / lost the focus.
    void fuocoPreso(int n);
    void fuocoPerso(int n, Qt::FocusReason motivo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void controllaUscita(int n, Qt::FocusReason motivo);
    void filtroGiornoMese(int n, FilteredLineEdit *box);
    const Catalogo &m_catalogo;
    std::map<int, FilteredLineEdit *> m_testi;
    std::map<int, QCheckBox *> m_caselle;
    std::function<bool(int)> m_controlloUscita;
    bool m_inControllo = false;
};

} // namespace kv
