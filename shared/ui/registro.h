#pragma once
// What the registries shown as a list with a detail page share on their
// screens (KVCOVERS' covers, KVAGENTS' agents, KVPAYEES' and KVFEEPAY's
// payees, KVSENDER's senders): the insertion frame and the fiscal-code
// change frame that open over the list, the delete button under it, the
// ways off the record on screen, and the plumbing of the detail page (boxes
// bound to the catalogue, the note of unsaved changes, the date check on
// leaving its box, the code pick list). Each program gives its own texts.
#include "platform/ui/filteredlineedit.h"
#include "shared/codici.h"
#include "shared/modulo.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/legamecampi.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kv {

class Framecodif;
class Messages;

// A window that keeps its size: no minimise and no maximise button (whether
// it can be moved is the window manager's). Shown again when it was shown.
void finestraFissa(QWidget *finestra);

// ---- the list and the record on screen ------------------------------------------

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

// The delete button under the list, `riga` the line selected: the
// insertion line `rigaInserimento` does nothing, no line (a blank one) shows
// `nessunaRiga`; otherwise the double confirmation `conferma` (refused, the
// unsaved changes are forgotten), the deletion `cancella` under the
// hourglass and, when it deleted, the list built again (`elenca`) and
// "Cancellazione effettuata" under `titolo`. A row the deletion no longer
// finds under the key the list showed (another workstation deleted it or
// changed its code meanwhile) is said by `nonTrovata` and the list built
// again.
struct CancellazioneDaElenco {
    QString rigaInserimento;
    QString nessunaRiga;
    std::function<bool(const QString &riga)> conferma;
    std::function<bool(const QString &riga)> cancella;
    std::function<void()> elenca;
    QString nonTrovata = QStringLiteral("Dato non trovato in archivio: e' stato cancellato o cambiato da un'altra "
                                        "postazione.\r\rLa lista e' stata aggiornata.");

    void esegui(const QString &riga, StatoModulo &stato, Messages &messaggi, const QString &titolo) const;
};

// ---- the insertion frame -----------------------------------------------------

// Opens an insertion frame over the list afresh: the boxes that can be
// typed in emptied, every box unmarked, the first box typed in focused. A
// disabled box keeps what the program put in it (KVPAYEES' company code).
void apriInserimento(QFrame *frame, std::initializer_list<FilteredLineEdit *> caselle);
void apriInserimento(QFrame *frame, const std::vector<FilteredLineEdit *> &caselle);

struct TestiInserimento {
    struct Casella {
        QString nome;        // the box's object name ("TEXTCF")
        QString etichetta;   // its caption ("Codice Fiscale")
        int lunghezza;
        bool abilitata = true;
    };
    QString titolo;
    std::vector<Casella> caselle;
    QString conferma;    // CmdInserimento(0)
    QString annulla;     // CmdInserimento(1)
};

class FrameInserimento : public QFrame {
    Q_OBJECT
public:
    FrameInserimento(QWidget *padre, const TestiInserimento &testi);

    // Box i in the order given (0 the first).
    FilteredLineEdit *casella(int i) const { return m_caselle.at(size_t(i)); }
    QString etichetta(int i) const { return m_etichette.at(size_t(i)); }
    std::array<QPushButton *, 2> CmdInserimento;

    // Opens the frame afresh (apriInserimento).
    void apri() { apriInserimento(this, m_caselle); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<FilteredLineEdit *> m_caselle;
    std::vector<QString> m_etichette;
    std::vector<int> m_larghezze; // each box as wide as its longest value
};

// ---- the fiscal-code change frame ----------------------------------------------

// The change frame over the list: the list's controls `elenco` wait
// disabled while it is open. Opening empties, unmarks and focuses the
// new-code box `nuovo`.
void apriCambioCodice(QFrame *frame, FilteredLineEdit *nuovo, const std::vector<QWidget *> &elenco);
void chiudiCambioCodice(QFrame *frame, const std::vector<QWidget *> &elenco);

struct TestiCambio {
    bool rigaAzienda = false;    // a first line that names the company (Label2(16))
    QString spiegazione;         // Label2(13)
};

class FrameCambioCodice : public QFrame {
    Q_OBJECT
public:
    FrameCambioCodice(QWidget *padre, const TestiCambio &testi);

    QLabel *azienda = nullptr;   // Label2(16), when the program has it
    QLabel *percettore;          // Label2(7)
    QLabel *vecchio;             // Label2(11)
    QLabel *attesa;              // Label2(15), shown while the change runs
    FilteredLineEdit *Text2;
    QPushButton *CmdConfermaCF;
    QPushButton *CmdAnnullaCF;

    // Shows the frame for the old code with an empty new-code box in focus;
    // `bloccati` (the list, its sort options, the delete and change
    // buttons) stay disabled while it is open.
    void apri(const QString &codiceVecchio, const std::vector<QWidget *> &bloccati);
    // Hides the frame and enables again what it disabled.
    void chiudi();
    // Runs the change with the wait label shown and the hourglass, the label
    // hidden again however the change ends; returns what `lavoro` returns.
    bool esegui(const std::function<bool()> &lavoro);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QWidget *> m_bloccati;
};

// The frame of notes on how the payee list is used, at `r`.
QFrame *noteElencoPercettori(QWidget *padre, const QRect &r);

// ---- the detail page --------------------------------------------------------------

// Ties the boxes of a detail page to the form's state: a key typed in a box
// notes unsaved changes, a box taking the focus closes the code list, a
// code chosen from the list fills its box and notes a change, and the date
// box left with a wrong date gives `messaggioData`, turns yellow and takes
// the focus back.
class PaginaRegistro : public QObject {
    Q_OBJECT
public:
    // `casellaDellaLista` gives the box a code list fills.
    PaginaRegistro(LegameCampi &campi, StatoModulo &stato, Framecodif *lista, Messages &messaggi,
                   std::function<QString()> titolo, int casellaData, QString messaggioData,
                   std::function<int(int)> casellaDellaLista, QObject *padre);

    // Marks box n and gives it the focus.
    void segna(int n);
    // A click on `pagina` outside its boxes, or one of `bottoni` taking the
    // focus, closes the open code list.
    void osserva(QWidget *pagina, const std::vector<QWidget *> &bottoni);
    // The save prompt, storing through `memorizza` on Yes.
    Answer MESSAGGIOVARIAZ(const std::function<void()> &memorizza);
    // True when the page may be left (see lasciaModulo).
    bool lascia(const std::function<void()> &memorizza);
    // Opens list `indice` (or closes it, when it is the one open).
    void apriLista(int indice, const QString &didascalia, const QStringList &righe, const QRect &rettangoloTwips,
                   const PosizioneCodice &posizione);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_paginaOsservata = nullptr;

    LegameCampi &m_campi;
    StatoModulo &m_stato;
    Framecodif *m_lista;
    Messages &m_messaggi;
    std::function<QString()> m_titolo;
    int m_casellaData;
    QString m_messaggioData;
};

} // namespace kv
