// The ways off the record on screen and the button bar that the registry
// windows share.
#include "shared/ui/disposizione.h"
#include "shared/ui/schedaelenco.h"
#include "testsupport/finestradiprova.h"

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
    // Copied into the state when the store callback runs, so it has no effect when the answer is
    // No or Cancel.
    int erroreDelloStore = 0;
    bool vicinoC = true;
    // Filled by the callbacks alone; a step missing from it did not run.
    QStringList fatti;

    // The object returned works on this Scheda through callbacks that capture this, so it is used
    // at once, while the record is alive.
    UscitaScheda uscita()
    {
        return {stato,
                [this] {
                    fatti << QStringLiteral("domanda");
                    return MESSAGGIOVARIAZ(messaggi, QStringLiteral("T"), stato, [this] {
                        fatti << QStringLiteral("store");
                        // The store reports its result through the state and not by a return
                        // value, and this is where a refusal is played.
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

// The expected logs show where each way stops: a refused store after "store", Cancel after
// "domanda". A missing neighbour still tries the step, then ends in "elenco" instead of "mostra".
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
        // A new record for each row, so neither the log nor the state carries over.
        Scheda s;
        s.stato.variato = 1;
        s.messaggi.answer(c.risposta);
        s.erroreDelloStore = c.erroreDelloStore;
        s.vicinoC = c.vicino;
        s.uscita().vicino(true);
        EXPECT_EQ(s.fatti.join(QLatin1Char(',')), QString::fromLatin1(c.fatti)) << c.nome;
    }
    // Nothing unsaved: no question.
    Scheda s;
    // The unsaved flag is not set here, so the step back runs at once.
    s.uscita().vicino(false);
    EXPECT_EQ(s.fatti.join(QLatin1Char(',')), QStringLiteral("indietro,mostra"));
}

// The argument decides: with 1 the exit is granted and the log stays empty, with 0 the question
// comes and Cancel refuses the exit.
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
    annulla.messaggi.answer(Answer::Cancel);
    annulla.uscita().tornaAllElenco();
    // Two questions and nothing else: neither the refused exit nor the refused return to the list
    // ran another step.
    EXPECT_EQ(annulla.fatti.join(QLatin1Char(',')), QStringLiteral("domanda,domanda"));
}

TEST(BarraBottoni, IBottoniStannoInFilaERipartonoSottoDopoQuantiPerRiga)
{
    test::assicuraApplicazione();
    QWidget finestra;
    // Without a number of buttons per row, both stay on one line, the second at 8 + 128 = 136.
    BarraBottoni una(&finestra, QRect(8, 12, 122, 36), 128);
    const QPushButton *a = una.aggiungi(QStringLiteral("a"));
    const QPushButton *b = una.aggiungi(QStringLiteral("b"));
    EXPECT_EQ(una.frame()->parentWidget(), &finestra);
    EXPECT_EQ(a->parentWidget(), una.frame());
    EXPECT_EQ(a->geometry(), QRect(8, 12, 122, 36));
    EXPECT_EQ(b->geometry(), QRect(136, 12, 122, 36));
    EXPECT_EQ(b->text(), QStringLiteral("b"));

    // The fifth button, index 4, opens the second row: x is back at 6 and y is 2 + 28 = 30.
    BarraBottoni due(&finestra, QRect(6, 2, 188, 26), 194, 4, 28);
    std::vector<const QPushButton *> bottoni;
    for (int i = 0; i < 6; ++i)
        bottoni.push_back(due.aggiungi(QString::number(i)));
    EXPECT_EQ(bottoni[3]->geometry(), QRect(6 + 3 * 194, 2, 188, 26));
    EXPECT_EQ(bottoni[4]->geometry(), QRect(6, 30, 188, 26));
    EXPECT_EQ(bottoni[5]->geometry(), QRect(200, 30, 188, 26));
}
