// What the registry windows share: the ways off the record on screen, the
// delete button under the list, the opening of the insertion frame and the
// button bar.
#include "platform/ui/filteredlineedit.h"
#include "shared/ui/disposizione.h"
#include "shared/ui/registro.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A record on screen with unsaved changes and a recording of what the ways
// off it did.
struct Scheda {
    StatoModulo stato;
    Answer risposta = Answer::Yes;
    // The error the pretended store leaves in the state: 0 lets the move go on, 1 keeps the record
    // on screen.
    int erroreDelloStore = 0;
    // What the step to the neighbouring record answers; false sends the user back to the list.
    bool vicinoC = true;
    // The steps in the order they ran, which the tests compare as one comma-separated string.
    QStringList fatti;

    // Builds a new exit object over this record at each call. Its parts are, in order, the state,
    // the question, the step to the neighbour, the display of the record and the return to the
    // list. The callbacks capture this, so the Scheda must outlive the object returned.
    UscitaScheda uscita()
    {
        return {stato,
                [this] {
                    fatti << QStringLiteral("domanda");
                    // The scripted answer decides whether the store callback runs: it does for
                    // Yes, but not for No or Cancel. "domanda" is noted before the call, so its
                    // absence from the log means the question was not reached at all.
                    return MESSAGGIOVARIAZ(messaggi, QStringLiteral("T"), stato, [this] {
                        fatti << QStringLiteral("store");
                        stato.errore = erroreDelloStore;
                    });
                },
                [this](bool avanti) {
                    fatti << (avanti ? QStringLiteral("avanti") : QStringLiteral("indietro"));
                    return vicinoC;
                },
                [this] { fatti << QStringLiteral("mostra"); }, [this] { fatti << QStringLiteral("elenco"); }};
    }
    ScriptedMessages messaggi;
};

} // namespace

// Each row gives the answer, the result of the store and whether a neighbour exists, then the
// expected log. Yes with error 0 runs store, step and display. With error 1 the log ends at
// "store", because a record that was not saved must not be left. Cancel ends it at "domanda". No
// skips the store but still moves.
TEST(UscitaScheda, OgniViaChiedeSePrimaDiLasciareIlRecord)
{
    struct Caso {
        const char *nome;
        Answer risposta;
        int erroreDelloStore;
        bool vicino;
        const char *fatti;   // what the move to the next record did
    };
    const Caso casi[] = {
        {"si", Answer::Yes, 0, true, "domanda,store,avanti,mostra"},
        {"si, store rifiutato", Answer::Yes, 1, true, "domanda,store"},
        {"no", Answer::No, 0, true, "domanda,avanti,mostra"},
        {"annulla", Answer::Cancel, 0, true, "domanda"},
        {"nessun vicino", Answer::No, 0, false, "domanda,avanti,elenco"},
    };
    for (const auto &c : casi) {
        Scheda s;
        s.stato.variato = 1;
        s.messaggi.answer(c.risposta);
        s.erroreDelloStore = c.erroreDelloStore;
        s.vicinoC = c.vicino;
        // true moves forward and false back, logged as "avanti" and "indietro".
        s.uscita().vicino(true);
        EXPECT_EQ(s.fatti.join(QLatin1Char(',')), QString::fromLatin1(c.fatti)) << c.nome;
    }
    // Nothing unsaved: no question.
    Scheda s;
    s.uscita().vicino(false);
    EXPECT_EQ(s.fatti.join(QLatin1Char(',')), QStringLiteral("indietro,mostra"));
}

// esci(1) lets the window go without a question even with unsaved changes, while esci(0) asks and
// returns false on Cancel.
TEST(UscitaScheda, LaSecondaUscitaNonChiede)
{
    Scheda s;
    s.stato.variato = 1;
    EXPECT_TRUE(s.uscita().esci(1));
    EXPECT_TRUE(s.fatti.isEmpty());

    Scheda annulla;
    annulla.stato.variato = 1;
    annulla.messaggi.answer(Answer::Cancel);
    EXPECT_FALSE(annulla.uscita().esci(0));
    // The second question gets an answer of its own. Cancel stops the return to the list as well,
    // so "elenco" is missing from the log.
    annulla.messaggi.answer(Answer::Cancel);
    annulla.uscita().tornaAllElenco();
    EXPECT_EQ(annulla.fatti.join(QLatin1Char(',')), QStringLiteral("domanda,domanda"));
}

namespace {

const QString kInserimento = QStringLiteral("--- INSERIMENTO ---");

// A registry list whose delete button records what it did.
struct ElencoCancellabile {
    // The answer of the confirmation step; false must keep the deletion from running.
    bool confermata = true;
    // The answer of the deletion step; false stands for a row that is no longer in the archive.
    bool cancellata = true;
    StatoModulo stato;
    ScriptedMessages messaggi;
    QStringList fatti;

    // Runs the whole deletion for one row with callbacks that only take notes. The messages are
    // added after esegui() has returned, so they stand last in the log whenever they were shown.
    void cancella(const QString &riga)
    {
        CancellazioneDaElenco{kInserimento, QStringLiteral("Nessuno selezionato"),
                              [this](const QString &r) {
                                  fatti << QStringLiteral("conferma ") + r;
                                  return confermata;
                              },
                              [this](const QString &r) {
                                  // The cursor is looked at while the deletion runs, the only
                                  // moment when the hourglass can be seen from here.
                                  fatti << QStringLiteral("cancella ") + r + (QApplication::overrideCursor() ? QStringLiteral(" (clessidra)") : QString());
                                  return cancellata;
                              },
                              [this] { fatti << QStringLiteral("elenco"); }}
            .esegui(riga, stato, messaggi, QStringLiteral("Titolo"));
        for (const QString &t : messaggi.texts())
            fatti << QStringLiteral("messaggio ") + t;
    }
};

} // namespace

// Goes through the ways a deletion can end. The insertion row does nothing and says nothing; an
// empty row and one of blanks alone give the same message. After a confirmed deletion the list is
// refilled whether or not the row was still there, and only the message differs.
TEST(CancellazioneDaElenco, LaRigaDInserimentoELaRigaVuotaNonCancellanoNulla)
{
    test::assicuraApplicazione();
    struct Caso {
        const char *riga;
        bool confermata, cancellata;
        const char *fatti;
        int variato;   // the unsaved-changes flag after, from 1
    };
    // The refused confirmation is the one row that takes the flag from 1 to 0; the others leave it
    // at 1.
    const Caso casi[] = {
        {"--- INSERIMENTO ---", true, true, "", 1},
        {"", true, true, "messaggio Nessuno selezionato", 1},
        {"    ", true, true, "messaggio Nessuno selezionato", 1},
        {"001 ROSSI", false, true, "conferma 001 ROSSI", 0},
        // Gone meanwhile from the archive: said, and the list shows the archive again.
        {"001 ROSSI", true, false,
         "conferma 001 ROSSI,cancella 001 ROSSI (clessidra),elenco,messaggio Dato non trovato in archivio: e' stato "
         "cancellato o cambiato da un'altra postazione.\r\rLa lista e' stata aggiornata.",
         1},
        {"001 ROSSI", true, true, "conferma 001 ROSSI,cancella 001 ROSSI (clessidra),elenco,messaggio Cancellazione effettuata", 1},
    };
    for (const Caso &c : casi) {
        ElencoCancellabile e;
        // Starts from 1, so that a flag that was cleared can be told from one left alone.
        e.stato.variato = 1;
        e.confermata = c.confermata;
        e.cancellata = c.cancellata;
        e.cancella(QString::fromLatin1(c.riga));
        EXPECT_EQ(e.fatti.join(QLatin1Char(',')), QString::fromLatin1(c.fatti)) << c.riga;
        EXPECT_EQ(e.stato.variato, c.variato) << c.riga;
        for (const auto &m : e.messaggi.shown())
            EXPECT_EQ(m.title, QStringLiteral("Titolo"));
    }
    // The hourglass must be gone after the failed deletion too, or it would stay over the whole
    // application.
    EXPECT_FALSE(QApplication::overrideCursor());
}

// A disabled box keeps what the program put in it and is passed over for
// the focus; the others start empty and unmarked.
TEST(ApriInserimento, SvuotaEFaPartireDallaPrimaCasellaScrivibile)
{
    test::assicuraApplicazione();
    QWidget finestra;
    auto *frame = new QFrame(&finestra);
    // Hidden to begin with, so that isVisible() afterwards shows the call opened it.
    frame->hide();
    auto *azienda = new FilteredLineEdit(frame);
    auto *cf = new FilteredLineEdit(frame);
    auto *cognome = new FilteredLineEdit(frame);
    azienda->setText(QStringLiteral("007"));
    azienda->setEnabled(false);
    cf->setText(QStringLiteral("VECCHIO"));
    cognome->setText(QStringLiteral("ROSSI"));
    // Marked beforehand, so that the check on the mark has something to see removed.
    segnaCasella(cognome, true);
    finestra.show();
    finestra.activateWindow();
    apriInserimento(frame, {azienda, cf, cognome});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(azienda->text(), QStringLiteral("007"));
    EXPECT_EQ(cf->text(), QString());
    EXPECT_EQ(cognome->text(), QString());
    EXPECT_FALSE(cognome->isMarkedInvalid());
    // The window remembers which of its children has the focus, so this check does not need the
    // desktop to have made the window active.
    EXPECT_EQ(finestra.focusWidget(), cf);

    // The second call finds the frame already open. The first box can now be written in, so it
    // loses its "007" and takes the focus from cf.
    azienda->setEnabled(true);
    apriInserimento(frame, {azienda, cf, cognome});
    EXPECT_EQ(azienda->text(), QString());
    EXPECT_EQ(finestra.focusWidget(), azienda);
}

TEST(BarraBottoni, IBottoniStannoInFilaERipartonoSottoDopoQuantiPerRiga)
{
    test::assicuraApplicazione();
    QWidget finestra;
    // The rectangle is that of the first button and 128 is the step to the next: 8 + 128 = 136,
    // which leaves 6 pixels between buttons 122 wide.
    BarraBottoni una(&finestra, QRect(8, 12, 122, 36), 128);
    const QPushButton *a = una.aggiungi(QStringLiteral("a"));
    const QPushButton *b = una.aggiungi(QStringLiteral("b"));
    EXPECT_EQ(una.frame()->parentWidget(), &finestra);
    EXPECT_EQ(a->parentWidget(), una.frame());
    EXPECT_EQ(a->geometry(), QRect(8, 12, 122, 36));
    EXPECT_EQ(b->geometry(), QRect(136, 12, 122, 36));
    EXPECT_EQ(b->text(), QStringLiteral("b"));

    // Four buttons to a row, with rows 28 pixels apart. Button 3 ends the first row at 6 + 3 * 194
    // = 588. Button 4 goes back to x 6 at y 2 + 28 = 30, and button 5 stands at 6 + 194 = 200.
    BarraBottoni due(&finestra, QRect(6, 2, 188, 26), 194, 4, 28);
    std::vector<const QPushButton *> bottoni;
    for (int i = 0; i < 6; ++i)
        bottoni.push_back(due.aggiungi(QString::number(i)));
    EXPECT_EQ(bottoni[3]->geometry(), QRect(6 + 3 * 194, 2, 188, 26));
    EXPECT_EQ(bottoni[4]->geometry(), QRect(6, 30, 188, 26));
    EXPECT_EQ(bottoni[5]->geometry(), QRect(200, 30, 188, 26));
}
