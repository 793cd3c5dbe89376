// The save prompt, the formal check of fiscal codes and VAT numbers, the
// leaving of a record, the double confirmation of a deletion and the move to
// the neighbouring record that every form shares.
#include "shared/modulo.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace kv;

namespace {
// The leading blank belongs to the title. The tests compare whole strings, so a title trimmed on
// its way to the box would fail them.
const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Prova");
}

// Each row scripts one answer and runs the prompt on a changed record. After Yes the store runs
// once and variato follows the error flag it leaves: 0 gives 0, 1 gives 1, so a failed check keeps
// the change pending. No skips the store and clears both flags, and Cancel skips it and ends with
// both at 1.
TEST(Modulo, MessaggioVariazioni)
{
    struct Caso {
        const char *nome;
        Answer risposta;
        int erroreDelloStore;   // what the store leaves in the error flag
        // Starts at 1 in the "no" row so that the 0 expected afterwards shows the prompt clearing
        // the flag, not just leaving it.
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
        // Raised in each row, so a 0 afterwards can only come from the call below.
        stato.variato = 1;
        stato.errore = c.erroreIniziale;
        int volte = 0;
        // The store returns nothing. It reports failure through stato.errore, which the prompt
        // must read after the callback and not before. The captures are by reference so that the
        // counter and the flag set inside are the ones checked below.
        const Answer a = MESSAGGIOVARIAZ(m, kTitolo, stato, [&] {
            ++volte;
            stato.errore = c.erroreDelloStore;
        });
        EXPECT_EQ(a, c.risposta) << c.nome;
        EXPECT_EQ(stato.risposta, c.risposta) << c.nome;
        EXPECT_EQ(stato.variato, c.variatoDopo) << c.nome;
        EXPECT_EQ(stato.errore, c.erroreDopo) << c.nome;
        EXPECT_EQ(volte, c.store) << c.nome;
        // ASSERT and not EXPECT: the lines below index the first box, which must exist.
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.shown()[0].text, QStringLiteral("Sono state effettuate delle variazioni\rSalvare ?"));
        EXPECT_EQ(m.shown()[0].title, kTitolo);
        EXPECT_EQ(m.shown()[0].icon, Icon::Question);
        EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNoCancel);
    }
}

// Covers the three outcomes. Valido comes without a message, Accettato only from a Yes to a
// question, Rifiutato from a No or from a fault that is not open to question. Text made only of
// digits gets the VAT number wording and other text the fiscal code wording, so "1111111111A",
// though eleven characters long, is reported as a fiscal code of wrong length.
TEST(Modulo, ControlloDelCodice)
{
    struct Caso {
        const char *nome;
        const char *codice;
        // When not empty it heads the message, followed by two \r; when empty the message starts
        // directly with the fault.
        const char *etichetta;
        // Scripted for each row, even where nothing is asked. The rows refused despite a Yes show
        // that the answer cannot turn a wrong length or a forbidden character into an accepted
        // code.
        Answer risposta;
        EsitoCodice esito;
        const char *messaggio;   // "" when none
        Icon icona;
    };
    // The check characters are real. For 12345678903 the odd places add up to 25 and the doubled
    // even places, less 9 when above 9, to 22; 47 needs 3 to reach 50, so a final 1 is wrong. For
    // RSSMRA70A01H501 the odd places give 59 and the even ones 37; 96 modulo 26 is 18, the letter
    // S, so a final A is wrong. A new row needs a check character worked out the same way.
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
        // Not of the form of a fiscal code: refused, never a question.
        {"apostrofo", "RSSMRA70A01H5'1S", "Campo C.F. Deceduto", Answer::Yes, EsitoCodice::Rifiutato,
         "Campo C.F. Deceduto\r\rCodice fiscale errato: sono ammessi solo lettere e cifre", Icon::Information},
        {"bianco dentro", "RSSMRA70 01H501S", "", Answer::Yes, EsitoCodice::Rifiutato,
         "Codice fiscale errato: sono ammessi solo lettere e cifre", Icon::Information},
        {"chiave di uno straniero", "*STRANIERO000001", "", Answer::Yes, EsitoCodice::Rifiutato,
         "Codice fiscale errato: sono ammessi solo lettere e cifre", Icon::Information},
        {"tre caratteri", "P1Z", "", Answer::Yes, EsitoCodice::Rifiutato, "Lunghezza codice fiscale errata",
         Icon::Information},
        {"dieci cifre e una lettera", "1111111111A", "", Answer::Yes, EsitoCodice::Rifiutato,
         "Lunghezza codice fiscale errata", Icon::Information},
    };
    for (const auto &c : casi) {
        ScriptedMessages m;
        m.answer(c.risposta);
        int segnalato = 0;
        // The callback marks the box in which the code was typed. It must run exactly once
        // whenever there is a message, also when the user then accepts the code, and before the
        // message is shown: the check inside it finds no box recorded yet.
        const EsitoCodice e =
            controllaCodice(QString::fromUtf8(c.codice), QString::fromUtf8(c.etichetta), m, kTitolo, [&] {
                EXPECT_TRUE(m.shown().empty()) << "the box is marked before its message";
                ++segnalato;
            });
        EXPECT_EQ(e, c.esito) << c.nome;
        // An empty expected message stands for silence: neither a box nor a mark.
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

// An acceptance holds for a number and a code together. The same code under 52, or another code
// under 47, is not accepted, while a blank after the code makes no difference.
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
    // Entry 47 has just been forgotten, so another is added first; without it the final check of
    // vuoto() would say nothing about azzera().
    a.accetta(30, QStringLiteral("X"));
    a.azzera();
    EXPECT_TRUE(a.vuoto());
}

// The question is put only when variato is set. The form may then be left after No, or after Yes
// if the error flag is 0, so the result depends on the answer and the flag together. The "annulla"
// row leaves the flag at 0, which shows that Cancel holds the user back by itself.
TEST(Modulo, LasciareIlModulo)
{
    struct Caso {
        const char *nome;
        int variato;
        Answer risposta;
        int erroreDopo;     // what the prompt leaves in the error flag
        bool lascia;
        int domande;
    };
    const Caso casi[] = {
        {"nessuna variazione", 0, Answer::Yes, 0, true, 0},
        {"si, memorizzato", 1, Answer::Yes, 0, true, 1},
        {"si, controllo fallito", 1, Answer::Yes, 1, false, 1},
        {"no", 1, Answer::No, 0, true, 1},
        {"annulla", 1, Answer::Cancel, 0, false, 1},
    };
    for (const auto &c : casi) {
        StatoModulo stato;
        stato.variato = c.variato;
        int domande = 0;
        // Plays the part of the save prompt: it leaves the error flag as the prompt would and
        // returns the answer. Counting its runs shows that an unchanged record is left without
        // asking.
        const bool lascia = lasciaModulo(stato, [&] {
            ++domande;
            stato.errore = c.erroreDopo;
            return c.risposta;
        });
        EXPECT_EQ(lascia, c.lascia) << c.nome;
        EXPECT_EQ(domande, c.domande) << c.nome;
    }
}

// The second question is reached only through a Yes to the first, and the deletion is confirmed
// only by two. A No to the first ends it, with one box shown.
TEST(Modulo, ConfermaDueVolte)
{
    struct Caso {
        Answer prima, seconda;
        bool confermata;
        size_t domande;
    };
    for (const Caso c : {Caso{Answer::Yes, Answer::Yes, true, 2}, Caso{Answer::Yes, Answer::No, false, 2},
                         Caso{Answer::No, Answer::Yes, false, 1}}) {
        ScriptedMessages m;
        m.answer(c.prima);
        // Queued even when the first answer is No. In that row the Yes stays unused, and a count
        // of one box proves it.
        m.answer(c.seconda);
        EXPECT_EQ(confermaDueVolte(m, kTitolo, QStringLiteral("Prima?"), QStringLiteral("Seconda?")), c.confermata);
        // Stops the test before the indexing below if a box is missing.
        ASSERT_EQ(m.shown().size(), c.domande);
        EXPECT_EQ(m.shown()[0].text, QStringLiteral("Prima?"));
        for (const auto &d : m.shown()) {
            EXPECT_EQ(d.title, kTitolo);
            EXPECT_EQ(d.icon, Icon::Critical);
            EXPECT_EQ(d.buttons, Buttons::YesNo);
        }
        if (c.domande == 2) {
            EXPECT_EQ(m.shown()[1].text, QStringLiteral("Seconda?"));
        }
    }
}

// Moves from a key to the next or previous row, whether or not the key itself exists. The archive
// holds 001, 003 and 005, so 002 and 004 fall in gaps and 000 and 009 lie beyond the ends. From
// the absent 002, forward must reach 003 and not skip to 005, and backward must reach 001.
TEST(Modulo, SpostamentoAlVicino)
{
    test::ArchivioDiProva a;
    for (const char *codice : {"001", "003", "005"})
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", codice}, {"FORN_1", "1"}});
    auto &rs = *a.archivio.apriTabella(a.archivio.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
    // Reads the key of the row the cursor is on at the moment of the call, so it follows each
    // move.
    auto chiaveRiga = [&] { return rs.text(QStringLiteral("CODFORNITORE")); };
    struct Caso {
        const char *da;
        bool avanti;
        const char *arrivo;   // "" when there is no row that way
    };
    const Caso casi[] = {
        {"003", true, "005"}, {"003", false, "001"}, {"005", true, ""},    {"001", false, ""},
        {"002", true, "003"}, {"002", false, "001"}, {"004", true, "005"}, {"000", false, ""},
        {"009", false, "005"}, {"009", true, ""},
    };
    for (const auto &c : casi) {
        const QString da = QString::fromLatin1(c.da);
        const bool trovato = rs.seek({da});
        // The seek comes before the move because its result is passed on: the move has to know
        // whether the cursor stands on the starting key.
        EXPECT_EQ(trovato, da == QLatin1String("001") || da == QLatin1String("003") || da == QLatin1String("005")) << c.da;
        const bool vicino = spostaAlVicino(rs, trovato, c.avanti, da, chiaveRiga);
        EXPECT_EQ(vicino, *c.arrivo != 0) << c.da << (c.avanti ? " avanti" : " indietro");
        if (vicino) {
            EXPECT_EQ(chiaveRiga(), QString::fromLatin1(c.arrivo)) << c.da << (c.avanti ? " avanti" : " indietro");
        } else {
            // With no neighbour the cursor must end past the side it was moving towards: eof going
            // forward, bof going back.
            EXPECT_TRUE(c.avanti ? rs.eof() : rs.bof()) << c.da;
        }
    }
}

// The save prompt of a row edited inside the form keeps its own flag: the
// form's flag is left alone whatever the answer.
TEST(Modulo, MessaggioVariazioniDelRigo)
{
    // In the "annulla" row the store would set the error flag to 0, so the expected 1 shows that
    // it did not run.
    struct Caso {
        const char *nome;
        Answer risposta;
        int erroreDelloStore;
        int rigoDopo, erroreDopo;
    };
    const Caso casi[] = {
        {"si, memorizzato", Answer::Yes, 0, 0, 0},
        {"si, controllo fallito", Answer::Yes, 1, 1, 1},
        {"no", Answer::No, 1, 0, 0},
        {"annulla", Answer::Cancel, 0, 1, 1},
    };
    for (const auto &c : casi) {
        ScriptedMessages m;
        m.answer(c.risposta);
        StatoModulo stato;
        // The form's flag and the row's flag both start at 1. A prompt that cleared the wrong one
        // would fail either the check on rigo or the last one on variato.
        stato.variato = 1;
        stato.errore = 1;
        int rigo = 1;
        const Answer a = MESSAGGIOVARIAZ(m, kTitolo, stato, rigo, [&] { stato.errore = c.erroreDelloStore; });
        EXPECT_EQ(a, c.risposta) << c.nome;
        EXPECT_EQ(stato.risposta, c.risposta) << c.nome;
        EXPECT_EQ(rigo, c.rigoDopo) << c.nome;
        EXPECT_EQ(stato.errore, c.erroreDopo) << c.nome;
        EXPECT_EQ(stato.variato, 1) << c.nome;
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNoCancel);
    }
}

// A change in one transaction: kept when the work says so, rolled back when
// it finds nothing to change or fails half way.
TEST(Modulo, Transazione)
{
    test::ArchivioDiProva a;
    // Inserts straight through the database, on the connection whose transaction is being tested.
    auto aggiungi = [&](const char *codice) {
        a.db().execute(QStringLiteral("INSERT INTO ANAFORNMAGNETICO (CODFORNITORE, FORN_1) VALUES (?, '1')"),
                       {QString::fromLatin1(codice)});
    };
    EXPECT_TRUE(inTransazione(a.db(), [&] {
        aggiungi("001");
        aggiungi("002");
        return true;
    }));
    EXPECT_EQ(a.conta(QStringLiteral("ANAFORNMAGNETICO")), 2);
    // The insert itself succeeds; the false alone undoes it, and the count stays at 2.
    EXPECT_FALSE(inTransazione(a.db(), [&] {
        aggiungi("003");
        return false;
    }));
    EXPECT_EQ(a.conta(QStringLiteral("ANAFORNMAGNETICO")), 2);
    // The return type is spelled out because the body only throws: it would otherwise be deduced
    // as void, not bool. The exception must reach the caller, and 004 must be gone.
    EXPECT_ANY_THROW(inTransazione(a.db(), [&]() -> bool {
        aggiungi("004");
        throw std::runtime_error("guasto");
    }));
    EXPECT_EQ(a.conta(QStringLiteral("ANAFORNMAGNETICO")), 2);
    // Over on return: the next transaction begins afresh.
    EXPECT_TRUE(inTransazione(a.db(), [&] {
        aggiungi("005");
        return true;
    }));
    // Two rows from the first transaction and one from the last make 3. A higher count would mean
    // that 003 or 004 had survived its rollback.
    EXPECT_EQ(a.conta(QStringLiteral("ANAFORNMAGNETICO")), 3);
}

// The store of a registry's record: a new key already there or an old one
// gone writes nothing; otherwise the key columns and the rest are written.
TEST(Modulo, ScritturaDelRecord)
{
    test::ArchivioDiProva a;
    a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", "001"}, {"FORN_1", "1"}});
    auto &rs = *a.archivio.apriTabella(a.archivio.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
    struct Caso {
        const char *codice;
        bool nuovo;
        EsitoScrittura esito;
    };
    // The order matters, since the rows share one archive: 002 must be sought as an old key before
    // the next row creates it. Each key thus appears both as new and as old.
    const Caso casi[] = {
        {"001", true, EsitoScrittura::Esistente},
        {"002", false, EsitoScrittura::NonTrovata},
        {"002", true, EsitoScrittura::Scritta},
        {"001", false, EsitoScrittura::Scritta},
    };
    for (const auto &c : casi) {
        const QString codice = QString::fromLatin1(c.codice);
        // Differs in each row, for example X002N for the new 002 and X001V for the old 001, so the
        // value read back tells which call wrote it.
        const QString valore = QStringLiteral("X") + codice + (c.nuovo ? QStringLiteral("N") : QStringLiteral("V"));
        int scritture = 0;
        // The callback sets only the remaining columns and must not run when nothing is to be
        // written. It never sets CODFORNITORE; the new row is found by its key below, so the key
        // was written by scriviRecord.
        const EsitoScrittura e = scriviRecord(a.db(), rs, {QStringLiteral("CODFORNITORE")}, {codice}, c.nuovo, [&] {
            ++scritture;
            rs.setField(QStringLiteral("FORN_2"), valore);
        });
        EXPECT_EQ(e, c.esito) << c.codice << c.nuovo;
        EXPECT_EQ(scritture, c.esito == EsitoScrittura::Scritta ? 1 : 0) << c.codice;
        if (c.esito == EsitoScrittura::Scritta) {
            EXPECT_EQ(a.campo(QStringLiteral("ANAFORNMAGNETICO"), QStringLiteral("FORN_2"),
                              QStringLiteral("CODFORNITORE = ?"), {codice})
                          .toText(),
                      valore);
        }
    }
    // The starting row plus the one inserted: the change to 001 must not add a second row.
    EXPECT_EQ(a.conta(QStringLiteral("ANAFORNMAGNETICO")), 2);
}
