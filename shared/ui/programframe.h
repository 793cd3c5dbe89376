#pragma once
// The frame every program of the suite runs in: the receiving side of the
// launch from the menu (caption, folder set-up, command-line test, archive,
// cover-page guard, status bar) and the end that brings the menu back. A
// program gives its profile and its content; the frame does the rest.
#include "platform/messages.h"
#include "shared/archivio.h"
#include "shared/percorsi.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <functional>
#include <memory>

namespace kv {

class Instance;
class FinestraProgramma;

// How a program goes through the common start steps.
struct ProfiloProgramma {
    QString nome;                 // file name and application title, e.g. "KVCOVERS"
    QString didascalia;           // the window's design caption
    bool prefisso = true;         // caption " Gestione Modello 770/2003 (Semplificato) - " + didascalia
    bool prefissoDopoIlControllo = false; // the prefix once the command line is accepted
    enum class Mostra { PrimaDeiPercorsi, PrimaDelControllo, DopoIlControllo };
    Mostra mostra = Mostra::DopoIlControllo;
    bool guardiaFrontespizio = false;   // needs at least one cover page
    bool rilascioRifilato = false;      // panel 1 shows the release trimmed
};

// The caption prefix of the programs that carry it.
inline const QString kPrefissoDidascalia = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - ");
// The release the menu passes on every command line.
inline const QString kRilascio = QStringLiteral("1.02");

// What a program's content sees of the running program.
struct Contesto {
    Percorsi percorsi;
    Archivio archivio;
    Messages *messaggi = nullptr;
    QString rigaComando;
    FinestraProgramma *finestra = nullptr;
    // The window's caption as the start set it (titles of its messages).
    QString didascalia() const;
};

// The program's own part of the window. The frame calls avvia() once the
// archive is open (and the cover-page guard passed); it may throw, and an
// archive error there is shown and ends the program like any start-up
// failure. chiusuraConsentita() is asked before the window closes by its
// close box or by chiudi(); CHIUDITAB() closes the program's own tables.
class ContenutoProgramma : public QWidget {
public:
    explicit ContenutoProgramma(Contesto &c) : m_contesto(c) {}
    virtual void avvia() {}
    virtual bool chiusuraConsentita() { return true; }
    virtual void CHIUDITAB() {}
    Contesto &contesto() { return m_contesto; }

protected:
    // Runs a handler's work; an error of the archive or any other error is
    // shown ("Si e' verificato l'errore n:" and the description) and the
    // window stays usable. Returns false when an error was shown.
    bool protetto(const std::function<void()> &work);
    // A question run as protetto() runs a handler: its answer, or false when
    // an error was shown.
    bool protettoVero(const std::function<bool()> &domanda);
    // Runs a handler of window W on each click of a button, under protetto();
    // the second form passes the index of the button in its control array.
    template <typename W> void collegaClic(QAbstractButton *b, void (W::*gestore)())
    {
        W *w = static_cast<W *>(this);
        connect(b, &QAbstractButton::clicked, this, [this, w, gestore] { protetto([w, gestore] { (w->*gestore)(); }); });
    }
    template <typename W> void collegaClic(QAbstractButton *b, void (W::*gestore)(int), int indice)
    {
        W *w = static_cast<W *>(this);
        connect(b, &QAbstractButton::clicked, this,
                [this, w, gestore, indice] { protetto([w, gestore, indice] { (w->*gestore)(indice); }); });
    }
    // Unloads the window: the normal end of the program.
    void chiudi();

private:
    Contesto &m_contesto;
};

// The main window of every program: 12120 by 9120 twips, centred, with the
// two-panel status bar (3800 and 9000 twips).
class FinestraProgramma : public QMainWindow {
    Q_OBJECT
public:
    FinestraProgramma();
    void impostaPannello(int pannello, const QString &testo); // 1 or 2
    QString pannello(int pannello) const;
    // Size and centre the window as every program's frame.
    void impostaDimensioni(int larghezzaTwips = 12120, int altezzaTwips = 9120);
    // Called when the window is to close; false keeps it open.
    std::function<bool()> allaChiusura;
    std::function<void()> dopoLaChiusura;
    void portaInPrimoPiano();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QLabel *m_pannelli[2];
    bool m_chiusa = false;
};

using CreaContenuto = std::function<ContenutoProgramma *(Contesto &)>;
// A program's step before the archive is opened (the check of another file
// it needs): it runs with the window shown; false ends the program there,
// with no archive opened, and brings the menu back.
using PrimaDellArchivio = std::function<bool(Contesto &)>;

// Runs a program of the suite: the common start, the content, the common
// end. Returns the process exit code (the frame may also end the process at
// once, as the start-up refusals require).
//
// Unattended runs (tests of whole processes). When KV770_REGISTRO names a
// log file, every message box is written there ("MSG|title|text") and
// answered from KV770_RISPOSTE (platform/messages.h), and the frame logs
// its steps: "AVVIO|name|command line", "PID|n", "PANNELLO1|text",
// "PRONTO|name" once the window is shown and ready, "ATTIVATO|name",
// "FINE|name" (with "|menu" when the menu is brought back).
//
// KV770_AZIONI then may name a UTF-8 text file of actions, run in order
// once the window is ready (after "PRONTO"). One action per line, fields
// separated by "|"; blank lines and lines beginning with "#" are skipped.
// CONTROL is the object name of a widget (the form's control name; members
// of a control array are "Name_i", the bound boxes "Text1_n"/"Check1_n").
// The control is looked for in the active modal window first, then in every
// window; when several widgets bear the name, the one shown is taken.
//
//   scrivi|CONTROL|text         clicks into the box (it takes the focus and
//                               places its caret as for the mouse) and types
//                               the text key by key, through the box's own
//                               key rule; reports the box's text
//   cancella|CONTROL            clicks into the box, selects all, Delete
//   clic|CONTROL                a left click at the button's centre (the
//                               tick of a check box or option button): the
//                               press moves the focus first, as the mouse does
//   spunta|CONTROL              clicks the check box if it is not ticked
//   togli|CONTROL               clicks the check box if it is ticked
//   scegli|CONTROL|text         clicks the first line of a list that begins
//                               with the text (a combo box: selects it)
//   scegliindice|CONTROL|n      the same by line number, 0 for the first
//   doppioclic|CONTROL|text     double-clicks the first line beginning so
//   doppioclicindice|CONTROL|n  the same by line number
//   tasto|CONTROL|key           gives the control the focus unless it (or a
//                               control inside it) has it and presses a key
//                               named as Qt names it ("Return", "Tab",
//                               "Esc", "F2", "Ctrl+V", "7", "Shift+Right")
//                               where the focus is; a printable key types
//                               its character, as a keyboard does
//   fuoco|CONTROL               gives the control the focus (as a click)
//   leggi|CONTROL               reports the control's value: a box's text,
//                               "1"/"0" of a check box, the current list
//                               line, a label's or a button's text
//   attendi|text                waits (at most 120 s) for a log line that
//                               begins with the text, written after the line
//                               the previous "attendi" met (or after the
//                               start of the run)
//   chiudi                      closes the window as its close box does;
//                               the actions after it are not run
//
// Each action is logged when it ends: "AZIONE|n|line|OK", with "|value"
// after OK for scrivi, scegli, doppioclic, leggi and the check boxes. An
// unknown action or control, wrong fields, a hidden or disabled control, a
// missing line, an expired wait or an unreadable file is logged as
// "AZIONE|n|line|ERRORE|reason" then "AZIONI|ERRORE|n", and the program
// ends at once (exit code 3, no menu). After the last action the log reads
// "AZIONI|FINE|count" and the window stays open. The next action runs when
// the previous one returned and its events were handled, and never while
// the hourglass shows; an action that opens a modal window (other than a
// message box, which an unattended run answers at once) is logged when that
// window closes, and the actions after it run on the modal window.
int eseguiProgramma(int argc, char **argv, const ProfiloProgramma &profilo, const CreaContenuto &crea,
                    const PrimaDellArchivio &prima = {});

// The text shown for an error caught inside a handler.
QString testoErroreGenerico(const std::exception &e);

// The suite's look: the compact sans-serif 8-point font the forms were
// laid out for, so that menus and boxes fit the 808 by 608 frame.
void impostaAspetto();
// Loads Qt's own Italian texts (the entry boxes' context menu, the standard
// dialogs) from Qt's translations folder, once; every program calls it at
// its start. Without the file Qt speaks English and nothing is said: false.
bool installaTraduzioneQt();

} // namespace kv
