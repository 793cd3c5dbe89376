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
int eseguiProgramma(int argc, char **argv, const ProfiloProgramma &profilo, const CreaContenuto &crea,
                    const PrimaDellArchivio &prima = {});

// The text shown for an error caught inside a handler.
QString testoErroreGenerico(const std::exception &e);

// The suite's look: the compact sans-serif 8-point font the forms were
// laid out for, so that menus and boxes fit the 808 by 608 frame.
void impostaAspetto();

// Brings the menu back at a program's end: activates the running KVPORTA or
// starts it from the program folder without a command line.
void ritornaAlMenu(const Percorsi &p);

} // namespace kv
