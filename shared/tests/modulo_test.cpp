// The save prompt and the formal check of fiscal codes and VAT numbers that
// every form shares.
#include "shared/modulo.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Prova");
}

TEST(Modulo, MessaggioVariazioni)
{
    struct Caso {
        const char *nome;
        Answer risposta;
        int erroreDelloStore;   // what the store leaves in the error flag
        int erroreIniziale;
        int variatoDopo, erroreDopo;
        int store;              // times the store ran
    };
    const Caso casi[] = {
        {"si, memorizzato", Answer::Yes, 0, 0, 0, 0, 1},
        {"si, controllo fallito", Answer::Yes, 1, 0, 1, 1, 1},
        {"no", Answer::No, 0, 1, 0, 0, 0},
        {"annulla", Answer::Cancel, 0, 1, 1, 1, 0},
    };
    for (const auto &c : casi) {
        ScriptedMessages m;
        m.answer(c.risposta);
        StatoModulo stato;
        stato.variato = 1;
        stato.errore = c.erroreIniziale;
        int volte = 0;
        const Answer a = MESSAGGIOVARIAZ(m, kTitolo, stato, [&] {
            ++volte;
            stato.errore = c.erroreDelloStore;
        });
        EXPECT_EQ(a, c.risposta) << c.nome;
        EXPECT_EQ(stato.risposta, c.risposta) << c.nome;
        EXPECT_EQ(stato.variato, c.variatoDopo) << c.nome;
        EXPECT_EQ(stato.errore, c.erroreDopo) << c.nome;
        EXPECT_EQ(volte, c.store) << c.nome;
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.shown()[0].text, QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?"));
        EXPECT_EQ(m.shown()[0].title, kTitolo);
        EXPECT_EQ(m.shown()[0].icon, Icon::Question);
        EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNoCancel);
    }
}

TEST(Modulo, ControlloDelCodice)
{
    struct Caso {
        const char *nome;
        const char *codice;
        const char *etichetta;
        Answer risposta;
        EsitoCodice esito;
        const char *messaggio;   // "" when none
        Icon icona;
    };
    const Caso casi[] = {
        {"codice fiscale giusto", "RSSMRA70A01H501S", "", Answer::Yes, EsitoCodice::Valido, "", Icon::None},
        {"partita IVA giusta", "12345678903", "", Answer::Yes, EsitoCodice::Valido, "", Icon::None},
        {"rifilato prima del controllo", " RSSMRA70A01H501S", "", Answer::Yes, EsitoCodice::Valido, "", Icon::None},
        {"partita IVA corta", "12345", "", Answer::Yes, EsitoCodice::Rifiutato, "Lunghezza partita IVA errata", Icon::Information},
        {"partita IVA di 12 cifre", "123456789012", "Campo C.F. Rappresentante", Answer::Yes, EsitoCodice::Rifiutato,
         "Campo C.F. Rappresentante\r\rLunghezza partita IVA errata", Icon::Information},
        {"codice di 15", "RSSMRA70A01H501", "", Answer::Yes, EsitoCodice::Rifiutato, "Lunghezza codice fiscale errata",
         Icon::Information},
        {"partita IVA errata, si", "12345678901", "", Answer::Yes, EsitoCodice::Accettato,
         "Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?", Icon::Question},
        {"partita IVA errata, no", "12345678901", "", Answer::No, EsitoCodice::Rifiutato,
         "Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?", Icon::Question},
        {"codice errato, si", "RSSMRA70A01H501A", "Campo C.F. Intermediario", Answer::Yes, EsitoCodice::Accettato,
         "Campo C.F. Intermediario\r\rCodice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information},
        {"codice errato, no", "RSSMRA70A01H501A", "", Answer::No, EsitoCodice::Rifiutato,
         "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information},
    };
    for (const auto &c : casi) {
        ScriptedMessages m;
        m.answer(c.risposta);
        int segnalato = 0;
        const EsitoCodice e =
            controllaCodice(QString::fromUtf8(c.codice), QString::fromUtf8(c.etichetta), m, kTitolo, [&] {
                EXPECT_TRUE(m.shown().empty()) << "the box is marked before its message";
                ++segnalato;
            });
        EXPECT_EQ(e, c.esito) << c.nome;
        if (*c.messaggio == 0) {
            EXPECT_TRUE(m.shown().empty()) << c.nome;
            EXPECT_EQ(segnalato, 0) << c.nome;
        } else {
            ASSERT_EQ(m.shown().size(), 1u) << c.nome;
            EXPECT_EQ(m.shown()[0].text, QString::fromUtf8(c.messaggio)) << c.nome;
            EXPECT_EQ(m.shown()[0].icon, c.icona) << c.nome;
            EXPECT_EQ(m.shown()[0].title, kTitolo) << c.nome;
            EXPECT_EQ(segnalato, 1) << c.nome;
        }
    }
}

TEST(Modulo, CodiciAccettatiFinchéNonCambiano)
{
    CodiciAccettati a;
    EXPECT_TRUE(a.vuoto());
    a.accetta(47, QStringLiteral("RSSMRA70A01H501A"));
    EXPECT_TRUE(a.accettato(47, QStringLiteral("RSSMRA70A01H501A")));
    EXPECT_TRUE(a.accettato(47, QStringLiteral("RSSMRA70A01H501A ")));
    EXPECT_FALSE(a.accettato(47, QStringLiteral("RSSMRA70A01H501B"))) << "another code in the box is checked again";
    EXPECT_FALSE(a.accettato(52, QStringLiteral("RSSMRA70A01H501A")));
    a.dimentica(47);
    EXPECT_FALSE(a.accettato(47, QStringLiteral("RSSMRA70A01H501A")));
    a.accetta(30, QStringLiteral("X"));
    a.azzera();
    EXPECT_TRUE(a.vuoto());
}
