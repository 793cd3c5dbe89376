// The work of the agents registry on a small archive: the list, the
// insertion, the checks and the store, the change of fiscal code, the
// deletion, the pick lists, and cascades stopped half way.
#include "agents/sostituti.h"
#include "archiviosostituti.h"
#include "shared/numbers.h"
#include "testsupport/figliointerrotto.h"
#include "testsupport/fotografia.h"
#include "testsupport/messaggiconazione.h"
#include "testsupport/secondoprocesso.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;
using namespace kv::test;

namespace {

// Each registry built in these tests takes this title, those in the child processes included.
const QString kTitolo =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafiche di ditte da operazioni straordinarie e successioni");

class Sostituti : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.riempi();
        g.APRITAB();
    }
    void TearDown() override { g.CHIUDITAB(); }

    // The boxes of a natural person that pass every check.
    static TestiCampi personaValida()
    {
        // Starting from the cleared boxes leaves no index unset. The indexes agree with the ASOST_
        // column numbers: box 4 holds the date as typed, 15/03/1975, and ASOST_4 receives it as
        // 19750315.
        TestiCampi t = catalogoSostituti().pulito();
        t[1] = q("VERDI");
        t[2] = q("GIUSEPPE");
        t[3] = q("M");
        t[4] = q("15/03/1975");
        t[5] = q("TORINO");
        t[6] = q("TO");
        t[7] = q("TORINO");
        t[8] = q("TO");
        t[9] = q("CORSO FRANCIA 3");
        t[10] = q("001");
        return t;
    }

    // All three key columns are needed: agent 010 has rows in the returns of both declarations,
    // and only CFD tells them apart.
    std::int64_t righeDi(const char *tabella, const QString &codazi, const QString &cfd, const QString &cfs)
    {
        return a.conta(q(tabella), q("CODAZI = ? AND CFD = ? AND CFS = ?"), {codazi, cfd, cfs});
    }

    // The registry works on the archive and the messages, so it is declared after them: members
    // are built in this order and destroyed in the reverse one.
    ArchivioSostituti a;
    ScriptedMessages m;
    GestioneSostituti g{a.archivio, m, kTitolo};
};

// These must stay the tables that righeQuadri() fills. A table added there and not here would
// escape the checks on the change of code and on the deletion.
const char *const kSei[] = {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"};

} // namespace

// ---- the list ---------------------------------------------------------------------

// A linked company a repair or an upgrade made again from its rows' key
// shows in the list by its name "DA COMPLETARE".
TEST_F(Sostituti, UnSostitutoRifattoSiVedeNellElenco)
{
    // The row is written by plain SQL with the key, the name and the link alone, so the other
    // columns keep whatever default the table gives them.
    a.db().execute(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES ('012', ?1, 'DA COMPLETARE', '002')"),
                   {PIVALIBERA});
    const QStringList l = g.LISTASOSTITUTI(OrdineDichiarazioni::CodiceAzienda);
    // An eleven digit code is padded to sixteen characters and followed by a separating blank,
    // hence the six blanks before the name.
    EXPECT_TRUE(l.contains(q("012 09876543217      ") + q("DA COMPLETARE").leftJustified(45))) << l.join(q("\n")).toStdString();
}

TEST_F(Sostituti, ListaNeiTreOrdini)
{
    a.sostituto(q("012"), PIVALIBERA, q("002"));   // no name: to be completed
    const QString da = q("Anagrafica con dati da integrare");
    // Three agents give four lines, because the list opens with the insertion line; the first
    // agent is therefore at index 1.
    const QStringList perCodice = g.LISTASOSTITUTI(OrdineDichiarazioni::CodiceAzienda);
    ASSERT_EQ(perCodice.size(), 4);
    EXPECT_EQ(perCodice[0], GestioneSostituti::kRigaInserimento);
    EXPECT_EQ(perCodice[1], q("010 ") + CFS1 + q(" ") + q("FERRARI LUCA").leftJustified(45));
    EXPECT_EQ(perCodice[2], q("011 01234567897      ") + q("ALFA SRL").leftJustified(45));
    // An agent without a name gets a standing text in the name column, so that its line is not
    // blank there.
    EXPECT_EQ(perCodice[3], q("012 09876543217      ") + da.leftJustified(45));
    // Three characters of company code, a blank, sixteen of fiscal code, a blank and forty-five of
    // name make 66. chiaveDaRiga() takes the key back out of such a line, so the widths matter
    // beyond the look of the list.
    EXPECT_EQ(perCodice[1].size(), 66);

    // mid(1) skips the insertion line, which stands for no agent.
    auto codici = [](const QStringList &righe) {
        QStringList c;
        for (const QString &r : righe.mid(1))
            c << GestioneSostituti::chiaveDaRiga(r).codazi;
        return c;
    };
    // Digits sort before letters: 01234567897, 09876543217, then FRRLCU60B12F205O.
    EXPECT_EQ(codici(g.LISTASOSTITUTI(OrdineDichiarazioni::CodiceFiscale)), (QStringList{q("011"), q("012"), q("010")}));
    // The nameless agent 012 comes first, so the order follows the stored name and not the text
    // shown in its place: "Anagrafica con dati da integrare" would sort after "ALFA SRL".
    EXPECT_EQ(codici(g.LISTASOSTITUTI(OrdineDichiarazioni::Denominazione)), (QStringList{q("012"), q("011"), q("010")}));

    const ChiaveSostituto k = GestioneSostituti::chiaveDaRiga(perCodice[2]);
    EXPECT_EQ(k.codazi, q("011"));
    // The fiscal code comes back with the padding of the list, eleven digits and five blanks. The
    // methods that take a key have to accept it so, as cerca() does on the next check.
    EXPECT_EQ(k.cfs, q("01234567897     "));
    EXPECT_TRUE(g.cerca(k));
}

TEST_F(Sostituti, CaricaETestataDiUnSostituto)
{
    // The short code "10" and the trailing blanks still find agent 010. The search also makes it
    // the current record, which IMPOSTATESTATA() and CARICADATI() then read.
    ASSERT_TRUE(g.cerca({q("10"), CFS1 + q("   ")}));
    ChiaveSostituto k;
    // The key is filled in from the record and not from what was searched, so it comes out as
    // "010" with the fiscal code trimmed.
    const TestataSostituto t = g.IMPOSTATESTATA(k);
    EXPECT_EQ(k, (ChiaveSostituto{q("010"), CFS1}));
    // The heading of a stored agent has a blank before each text; the one returned by
    // confermaInserimento() has none.
    EXPECT_EQ(t.nome, q(" FERRARI LUCA"));
    EXPECT_EQ(t.cf, q(" ") + CFS1);
    EXPECT_EQ(t.azienda, q(" 010"));
    const TestiCampi testi = g.CARICADATI();
    // The stored 19600212 is turned round for the screen into day, month and year.
    EXPECT_EQ(testoDi(testi, as::DataNascita), q("12/02/1960"));
    EXPECT_EQ(testoDi(testi, as::ProvNascita), q("MI"));
    EXPECT_EQ(testoDi(testi, as::AziendaCollegata), q("001"));
}

TEST_F(Sostituti, PrecedenteESuccessivoInOrdineDiChiave)
{
    // Added last but first in key order: the moves follow the key, not the order of insertion.
    a.sostituto(q("005"), CFLIBERO, q("002"), {{"ASOST_1", q("ZETA")}});
    EsitoSpostamentoSostituto e = g.sposta(VersoSostituto::Avanti, {q("005"), CFLIBERO});
    EXPECT_TRUE(e.trovato);
    EXPECT_EQ(e.chiave.codazi, q("010"));
    e = g.sposta(VersoSostituto::Avanti, e.chiave);
    EXPECT_EQ(e.chiave.codazi, q("011"));
    EXPECT_TRUE(m.texts().isEmpty());
    // Beyond the last agent the move reports the limit and still names an agent to show, the same
    // one, so limite and trovato are both true.
    e = g.sposta(VersoSostituto::Avanti, e.chiave);
    EXPECT_TRUE(e.limite);
    EXPECT_TRUE(e.trovato);
    EXPECT_EQ(e.chiave.codazi, q("011"));
    EXPECT_EQ(m.texts(), QStringList{q("Ultima Anagrafica")});
    m.clear();
    e = g.sposta(VersoSostituto::Indietro, {q("005"), CFLIBERO});
    EXPECT_TRUE(e.limite);
    EXPECT_EQ(m.texts(), QStringList{q("Prima Anagrafica")});

    // From an agent deleted meanwhile: its neighbour in key order.
    test::scriviFuoriRegola(a.db(), q("DELETE FROM ANAGSOSTITUTI WHERE CODAZI = '010'"));
    m.clear();
    // The starting key no longer exists, yet the move works from the place it would have in the
    // order: 011 follows it and 005 comes before it.
    e = g.sposta(VersoSostituto::Avanti, {q("010"), CFS1});
    EXPECT_TRUE(e.trovato);
    EXPECT_EQ(e.chiave.codazi, q("011"));
    e = g.sposta(VersoSostituto::Indietro, {q("010"), CFS1});
    EXPECT_EQ(e.chiave.codazi, q("005"));
    // None left that way: the limit, and no agent to show.
    test::scriviFuoriRegola(a.db(), q("DELETE FROM ANAGSOSTITUTI WHERE CODAZI = '011'"));
    // Only 005 is left and it lies behind the starting key, so there is nothing to stay on: this
    // is the case where limite is true and trovato false.
    e = g.sposta(VersoSostituto::Avanti, {q("011"), CFS2});
    EXPECT_TRUE(e.limite);
    EXPECT_FALSE(e.trovato);
}

// ---- insertion ------------------------------------------------------------------------

TEST_F(Sostituti, InserimentoPassiNelLoroOrdine)
{
    // A declaration whose code is also an agent's (as the importers may leave it).
    a.sostituto(q("002"), CFLIBERO2, q("001"));
    // Each case holds the data typed, the one message expected, the box to be marked and whether
    // the linked company's box is to be emptied.
    struct Caso {
        const char *nome;
        DatiInserimentoSostituto dati;
        const char *messaggio;
        CasellaInserimentoSostituto segna;
        bool svuota;
    };
    // The first name stays empty in each case, as none of these checks depends on it.
    auto d = [](const char *az, const QString &cf, const char *cogn, const char *col) {
        return DatiInserimentoSostituto{q(az), cf, q(cogn), q(""), q(col)};
    };
    // The cases pin the order of the checks. Fifteen characters with an empty company code
    // complain of the length, so the form of the fiscal code comes first; with everything empty
    // the company code is asked for, so an empty fiscal code passes that first step. A code made
    // of digits alone is reported as a partita IVA, one with a letter in it as a fiscal code. The
    // company code "1" is matched as "001".
    const Caso casi[] = {
        {"15 caratteri, azienda vuota", d("", q("RSSMRA70A01H501"), "X", "001"), "Lunghezza codice fiscale errata",
         CasellaInserimentoSostituto::CodiceFiscale, false},
        {"11 caratteri con una lettera", d("020", q("1234567890A"), "X", "001"), "Lunghezza codice fiscale errata",
         CasellaInserimentoSostituto::CodiceFiscale, false},
        {"16 cifre", d("020", q("1234567890123456"), "X", "001"), "Lunghezza partita IVA errata", CasellaInserimentoSostituto::CodiceFiscale,
         false},
        {"azienda 000", d("000", CFLIBERO, "X", "001"), "Inserire Codice Azienda", CasellaInserimentoSostituto::Azienda, false},
        {"tutto vuoto", d("", q(""), "", ""), "Inserire Codice Azienda", CasellaInserimentoSostituto::Azienda, false},
        {"codice fiscale vuoto", d("020", q(""), "X", "001"), "Inserire Codice Fiscale", CasellaInserimentoSostituto::CodiceFiscale, false},
        {"cognome vuoto", d("020", CFLIBERO, " ", "001"), "Inserire Cognome o Denom.", CasellaInserimentoSostituto::Cognome, false},
        {"collegata vuota", d("020", CFLIBERO, "X", ""), "Inserire Cod. Azienda collegata", CasellaInserimentoSostituto::Collegata, false},
        {"chiave di un frontespizio", d("1", CFD1, "X", "002"),
         "Attenzione !!! Il codice azienda e il codice fiscale sono gia 'presenti come frontespizio.", CasellaInserimentoSostituto::Nessuna,
         false},
        {"codice di un frontespizio", d("001", CFLIBERO, "X", "002"),
         "Attenzione !!! Il codice azienda inserito per il sostituto e' gia presente nel frontespizio", CasellaInserimentoSostituto::Azienda,
         false},
        {"codice fiscale di un frontespizio", d("020", CFD2, "X", "001"),
         "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente nel frontespizio",
         CasellaInserimentoSostituto::CodiceFiscale, false},
        {"sostituto esistente", d("010", CFS1, "X", "001"), "Attenzione !!! Anagrafica sostituto gia' presente.",
         CasellaInserimentoSostituto::Nessuna, false},
        {"codice di un sostituto", d("010", CFLIBERO, "X", "001"),
         "Attenzione !!! Il codice azienda inserito per il sostituto e' gia presente ", CasellaInserimentoSostituto::Azienda, false},
        {"codice fiscale di un sostituto", d("020", CFS2, "X", "001"),
         "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente ", CasellaInserimentoSostituto::CodiceFiscale, false},
        {"collegata solo di un sostituto", d("020", CFLIBERO, "X", "010"),
         "Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio", CasellaInserimentoSostituto::Collegata, true},
        {"collegata 000", d("020", CFLIBERO, "X", "000"),
         "Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio", CasellaInserimentoSostituto::Collegata, true},
        {"collegata anche di un sostituto", d("020", CFLIBERO, "X", "002"),
         "Attenzione !!! Il codice azienda collegata inserito  è gia presente nelle anagrafiche sostituti",
         CasellaInserimentoSostituto::Collegata, true},
    };
    for (const Caso &c : casi) {
        m.clear();
        const EsitoInserimentoSostituto e = g.confermaInserimento(c.dati);
        EXPECT_FALSE(e.confermato) << c.nome;
        ASSERT_FALSE(m.texts().isEmpty()) << c.nome;
        EXPECT_EQ(m.texts().first(), q(c.messaggio)) << c.nome;
        // A single message for each case shows that the checks stop at the first one that fails.
        EXPECT_EQ(m.texts().size(), 1) << c.nome;
        EXPECT_EQ(e.segna, c.segna) << c.nome;
        EXPECT_EQ(e.svuotaCollegata, c.svuota) << c.nome;
        // Whatever the outcome, the record sets are back on their key.
        EXPECT_EQ(a.archivio.RS_FRONTESPIZIO->index(), q("CHIAVE")) << c.nome;
        EXPECT_EQ(a.archivio.RS_ANAGSOSTITUTI->index(), q("CHIAVE")) << c.nome;
    }
    // Two agents come from the filled archive and the third is the one added at the start of this
    // test.
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 3) << "nothing is written";
}

TEST_F(Sostituti, InserimentoAccettato)
{
    // Short codes and stray blanks are put right on the way: "7" becomes "007", "1" becomes "001"
    // and " VERDI " loses its blanks.
    const EsitoInserimentoSostituto e = g.confermaInserimento({q("7"), CFLIBERO, q(" VERDI "), q(""), q("1")});
    ASSERT_TRUE(e.confermato);
    EXPECT_TRUE(m.texts().isEmpty());
    EXPECT_EQ(e.aziendaRiempita, q("007"));
    EXPECT_EQ(e.chiave, (ChiaveSostituto{q("007"), CFLIBERO}));
    EXPECT_EQ(e.testata.nome, q("VERDI"));
    EXPECT_EQ(e.testata.azienda, q("007"));
    EXPECT_EQ(testoDi(e.testi, as::Cognome), q("VERDI"));
    EXPECT_EQ(testoDi(e.testi, as::Nome), q(""));
    // Zeros in the date box stand for no date; the check of the details asks for a real one when
    // the agent has a first name.
    EXPECT_EQ(testoDi(e.testi, as::DataNascita), q("00/00/0000"));
    EXPECT_EQ(testoDi(e.testi, as::AziendaCollegata), q("001"));
    // Still the two agents of the filled archive: the confirmation only prepares the key and the
    // boxes, and the row is written by MEMORIZZADATI().
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 2);

    // CFLIBERO can be used again because the first confirmation stored nothing under it.
    const EsitoInserimentoSostituto p = g.confermaInserimento({q("8"), CFLIBERO, q("VERDI"), q(" GIUSEPPE"), q("002")});
    ASSERT_TRUE(p.confermato);
    EXPECT_EQ(p.testata.nome, q("VERDI GIUSEPPE"));
    EXPECT_EQ(testoDi(p.testi, as::Nome), q("GIUSEPPE"));
}

TEST_F(Sostituti, CodiceFormalmenteErratoSoloConSi)
{
    // CFLIBERO with its last letter changed from U to X: length and form are right, only the check
    // character is wrong, so the user is asked instead of being refused.
    const QString errato = q("CLMNNA85D50H501X");
    m.answer(Answer::No);
    EsitoInserimentoSostituto e = g.confermaInserimento({q("020"), errato, q("X"), q(""), q("001")});
    EXPECT_FALSE(e.confermato);
    // Answering no sends the user back to the fiscal code box, as a plain refusal would.
    EXPECT_EQ(e.segna, CasellaInserimentoSostituto::CodiceFiscale);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente"));
    m.clear();
    m.answer(Answer::Yes);
    e = g.confermaInserimento({q("020"), errato, q("X"), q(""), q("001")});
    EXPECT_TRUE(e.confermato);
    m.clear();
    m.answer(Answer::No);
    // Eleven digits with a wrong check digit: for 1234567890 the sums are 25 and 22, in all 47, so
    // the last digit would have to be 3 and not 1.
    e = g.confermaInserimento({q("020"), q("12345678901"), q("X"), q(""), q("001")});
    EXPECT_FALSE(e.confermato);
    EXPECT_EQ(m.shown()[0].text, q("Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?"));
}

// ---- checks and store ----------------------------------------------------------------------

TEST_F(Sostituti, ControlliDelDettaglio)
{
    struct Caso {
        const char *nome;
        int casella;
        const char *testo;
        const char *messaggio;   // "" : passes
    };
    // A date of all zeros is a missing date and has its own message, while a date with only the
    // year at zero is a wrong one. 1972 is a leap year, so its 29 February passes.
    const Caso casi[] = {
        {"31 febbraio", as::DataNascita, "31/02/1970", "Data di nascita errata"},
        {"anno 0000", as::DataNascita, "15/05/0000", "Data di nascita errata"},
        {"nessuna data con il nome", as::DataNascita, "00/00/0000", "Inserire data di nascita"},
        {"sesso vuoto", as::Sesso, " ", "Inserire Sesso"},
        {"comune di nascita vuoto", as::ComuneNascita, "", "Inserire comune di nascita"},
        {"provincia ZZ", as::ProvNascita, "ZZ", "Inserire una provincia di nascita valida"},
        {"provincia di nascita vuota", as::ProvNascita, "  ", "Inserire una provincia di nascita valida"},
        {"comune vuoto", as::Comune, " ", "Inserire comune di residenza o domicilio fiscale"},
        {"provincia vuota", as::Prov, "", "Inserire una provincia di residenza o domicilio fiscale valida"},
        {"indirizzo vuoto", as::Indirizzo, "", "Inserire indirizzo di residenza o domicilio fiscale"},
        {"29 febbraio bisestile", as::DataNascita, "29/02/1972", ""},
    };
    for (const Caso &c : casi) {
        m.clear();
        // Every other box holds a valid value, so the one replaced is the only one that can fail.
        TestiCampi t = personaValida();
        t[c.casella] = q(c.testo);
        int segnata = 0;
        // The result only says whether there was an error; the number of the box at fault arrives
        // through the callback.
        const int errore = g.CONTROLLOCAMPI(t, [&](int n) { segnata = n; });
        if (!*c.messaggio) {
            EXPECT_EQ(errore, 0) << c.nome;
            EXPECT_TRUE(m.texts().isEmpty()) << c.nome;
            continue;
        }
        EXPECT_EQ(errore, 1) << c.nome;
        EXPECT_EQ(m.texts(), QStringList{q(c.messaggio)}) << c.nome;
        EXPECT_EQ(segnata, c.casella) << c.nome;
    }
}

TEST_F(Sostituti, SocietaMemorizzataSenzaDatiDiNascita)
{
    TestiCampi t = personaValida();
    // A first name made of blanks counts as empty, and an agent without a first name is treated as
    // a company.
    t[as::Nome] = q("  ");
    t[as::ProvNascita] = q("ZZ");   // not checked: a company has no birth data
    t[as::DataNascita] = q("31/02/1970");
    // The flag says that the agent is a new one, so a row is added; the empty callback is enough
    // because no box should be marked.
    const EsitoMemorizzazioneSostituto e = g.MEMORIZZADATI({q("020"), CFLIBERO + q("  ")}, t, true, {});
    ASSERT_TRUE(e.memorizzato) << m.texts().join('|').toStdString();
    const QString cond = q("CODAZI = '020'");
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("CFS"), cond).toText(), CFLIBERO) << "stored trimmed";
    // The boxes still held M, TORINO and the rest when the store was asked for: for a company the
    // birth data are cleared, not stored as typed.
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_3"), cond).toText(), q(""));
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_4"), cond).toText(), q("00000000"));
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_5"), cond).toText(), q(""));
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_6"), cond).toText(), q(""));
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_10"), cond).toText(), q("001"));
    // After the store the record is looked up again, and the key, the heading and the boxes
    // returned come from that row. The zero date below is therefore the stored one, not the
    // 31/02/1970 that was typed.
    EXPECT_TRUE(e.ritrovato);
    EXPECT_EQ(e.chiave, (ChiaveSostituto{q("020"), CFLIBERO}));
    EXPECT_EQ(testoDi(e.testi, as::DataNascita), q("00/00/0000"));
}

TEST_F(Sostituti, PrimaMemorizzazioneAggiungePoiModifica)
{
    TestiCampi t = personaValida();
    // The linked company is padded like the other codes before it is looked up and stored: "2"
    // ends as "002" in ASOST_10.
    t[as::AziendaCollegata] = q("2");
    EsitoMemorizzazioneSostituto e = g.MEMORIZZADATI({q("020"), CFLIBERO}, t, true, {});
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_4"), q("CODAZI = '020'")).toText(), q("19750315"));
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_10"), q("CODAZI = '020'")).toText(), q("002"));
    EXPECT_EQ(e.testata.nome, q(" VERDI GIUSEPPE"));
    // Going on from the returned boxes and key is how a second store of the same agent works: the
    // flag is now false, so the row found by the key is changed.
    t = e.testi;
    t[as::Indirizzo] = q("VIA NUOVA 9");
    e = g.MEMORIZZADATI(e.chiave, t, false, {});
    ASSERT_TRUE(e.memorizzato);
    // A second row here would mean that the modification had added instead of updating.
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '020'")), 1);
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("ASOST_9"), q("CODAZI = '020'")).toText(), q("VIA NUOVA 9"));
    EXPECT_TRUE(m.texts().isEmpty()) << "a store that goes through says nothing";
}

TEST_F(Sostituti, AltraPostazioneInserisceLoStessoSostituto)
{
    // The confirmation reserves nothing in the archive, so between it and the store the same key
    // can still be taken by somebody else.
    ASSERT_TRUE(g.confermaInserimento({q("020"), CFLIBERO, q("VERDI"), q(""), q("001")}).confermato);
    {
        auto altra = kv::test::altraSenzaRelazioni(a.percorso());   // a cover row alone, as another tool could
        altra->execute(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES ('020', ?, 'ALTRA', '002')"),
                       {CFLIBERO});
    }
    // Taken after the other workstation's row is in: the comparison has to show that row unchanged
    // and nothing added to it.
    const QString prima = a.istantanea();
    const EsitoMemorizzazioneSostituto e = g.MEMORIZZADATI({q("020"), CFLIBERO}, personaValida(), true, {});
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Anagrafica sostituto gia' presente.")});
    EXPECT_EQ(a.istantanea(), prima);

    // Another workstation took the code for another fiscal code: refused too.
    m.clear();
    // The company code alone is enough for a refusal: 020 is now taken with CFLIBERO, and the
    // message speaks of the code and not of the whole agent.
    const EsitoMemorizzazioneSostituto f = g.MEMORIZZADATI({q("020"), CFLIBERO2}, personaValida(), true, {});
    EXPECT_FALSE(f.memorizzato);
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Il codice azienda inserito per il sostituto e' gia presente ")});
    EXPECT_EQ(a.istantanea(), prima);
}

TEST_F(Sostituti, DichiarazioneCollegataCancellataNelFrattempo)
{
    ASSERT_TRUE(g.cerca({q("010"), CFS1}));
    // The boxes are loaded while the declaration still exists, so they carry a link to "001" that
    // is stale by the time of the store.
    TestiCampi t = g.CARICADATI();
    test::scriviFuoriRegola(a.db(), q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'"));
    const QString prima = a.istantanea();
    int segnata = 0;
    const EsitoMemorizzazioneSostituto e = g.MEMORIZZADATI({q("010"), CFS1}, t, false, [&](int n) { segnata = n; });
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(segnata, as::AziendaCollegata);
    // The refusal gives the boxes back with the linked company emptied and that box marked, so the
    // page can ask for another code.
    EXPECT_EQ(testoDi(e.testi, as::AziendaCollegata), q(""));
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(m.shown()[0].text, q("Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio"));
    EXPECT_EQ(a.istantanea(), prima);
    // The refusal has to leave the cover pages on their full key too, or the next search by key
    // would run on the wrong index.
    EXPECT_EQ(a.archivio.RS_FRONTESPIZIO->index(), q("CHIAVE"));
}

// ---- change of fiscal code --------------------------------------------------------------------

TEST_F(Sostituti, CambioCodiceFiscale)
{
    const ChiaveSostituto vecchia = GestioneSostituti::chiaveDaRiga(g.LISTASOSTITUTI(OrdineDichiarazioni::CodiceAzienda)[1]);
    const ControlloCambio c = g.controllaCambio(vecchia, CFLIBERO);
    ASSERT_EQ(c.esito, EsitoCambio::Valido);
    // The check also reports the fiscal code of the linked declaration, which says in whose return
    // the agent's rows are to be changed.
    EXPECT_EQ(c.cfdCollegato, CFD1);
    ASSERT_TRUE(g.CAMBIACF(vecchia, CFLIBERO + q("   ")));
    for (const char *t : kSei) {
        // A row is moved only when company code, declarant and old fiscal code all match, so the
        // new code appears once in each table.
        EXPECT_EQ(righeDi(t, q("010"), CFD1, CFLIBERO), 1) << t;
        EXPECT_EQ(righeDi(t, q("010"), CFD1, CFS1), 0) << t;
        // Filed in another declarant's return: not this agent's link.
        EXPECT_EQ(righeDi(t, q("010"), CFD2, CFS1), 1) << t;
        EXPECT_EQ(righeDi(t, q("011"), CFD1, CFS2), 1) << t;
        EXPECT_EQ(righeDi(t, q("001"), CFD1, CFD1), 1) << t;
    }
    EXPECT_EQ(a.campo(q("ANAGSOSTITUTI"), q("CFS"), q("CODAZI = '010'")).toText(), CFLIBERO) << "trimmed";
    // The payees hang on the company code and not on the agent's fiscal code, so all six stay as
    // they were.
    EXPECT_EQ(a.conta(q("PERCETTORI")), 6);
    EXPECT_EQ(GestioneSostituti::messaggioCambioEseguito(q("010 X"), CFLIBERO),
              q("Per il sostituto 010 X\r\rCambio codice fiscale eseguito !\r\rNuovo codice fiscale ") + CFLIBERO);
}

TEST_F(Sostituti, CambioRifiutato)
{
    struct Caso {
        const char *nome;
        QString nuovo;
        EsitoCambio esito;
        const char *messaggio;
    };
    // An empty box is a result of its own, without a message. The agent's present code is refused
    // like one that belongs to another agent, since it is already in the register.
    const Caso casi[] = {
        {"vuoto", q("   "), EsitoCambio::Vuoto, ""},
        {"lo stesso codice", CFS1, EsitoCambio::Rifiutato,
         "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente "},
        {"di un altro sostituto", CFS2, EsitoCambio::Rifiutato,
         "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente "},
        {"di una dichiarazione", CFD2, EsitoCambio::Rifiutato,
         "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente nel frontespizio"},
        {"lunghezza", q("ABC"), EsitoCambio::Rifiutato, "Lunghezza codice fiscale errata"},
        {"partita IVA corta", q("1234567890"), EsitoCambio::Rifiutato, "Lunghezza partita IVA errata"},
    };
    // Compared again at the end, after the link has been put back, so any write by a refused check
    // would show.
    const QString prima = a.istantanea();
    for (const Caso &c : casi) {
        m.clear();
        bool segnato = false;
        const ControlloCambio r = g.controllaCambio({q("010"), CFS1}, c.nuovo, [&] { segnato = true; });
        EXPECT_EQ(r.esito, c.esito) << c.nome;
        if (*c.messaggio) {
            EXPECT_EQ(m.texts(), QStringList{q(c.messaggio)}) << c.nome;
            EXPECT_TRUE(segnato) << c.nome;
        } else {
            EXPECT_TRUE(m.texts().isEmpty()) << c.nome;
        }
    }
    // The linked declaration gone.
    m.clear();
    // No declaration 099 exists, so there is no return in which the agent's rows could be found.
    test::scriviFuoriRegola(a.db(), q("UPDATE ANAGSOSTITUTI SET ASOST_10 = '099' WHERE CODAZI = '010'"));
    EXPECT_EQ(g.controllaCambio({q("010"), CFS1}, CFLIBERO).esito, EsitoCambio::Rifiutato);
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Non esiste il frontespizio del dichiarante ")});
    test::scriviFuoriRegola(a.db(), q("UPDATE ANAGSOSTITUTI SET ASOST_10 = '001' WHERE CODAZI = '010'"));
    EXPECT_EQ(a.istantanea(), prima);
}

TEST_F(Sostituti, CambioDiUnSostitutoSparito)
{
    // Only the agent's own row goes; its section rows still bear the old fiscal code, and a
    // rewrite that did not look for the agent first would change them.
    test::scriviFuoriRegola(a.db(), q("DELETE FROM ANAGSOSTITUTI WHERE CODAZI = '010'"));
    const QString prima = a.istantanea();
    EXPECT_EQ(g.controllaCambio({q("010"), CFS1}, CFLIBERO).esito, EsitoCambio::Sparito);
    EXPECT_EQ(m.texts(), QStringList{q("Attenzione !!! Anagrafica sostituto non trovata.")});
    // Gone between the checks and the rewrite: nothing rewritten either.
    EXPECT_FALSE(g.CAMBIACF({q("010"), CFS1}, CFLIBERO));
    EXPECT_EQ(a.istantanea(), prima);
}

// ---- deletion ------------------------------------------------------------------------------------

TEST_F(Sostituti, CancellazioneConIQuadriEIPercettori)
{
    ASSERT_TRUE(g.CANCELLASOSTITUTO({q("010"), CFS1 + q("   ")}));
    for (const char *t : kSei) {
        // The condition is on the company code alone, so the rows of agent 010 filed in the return
        // of 002 must go as well, although a change of fiscal code leaves those alone.
        EXPECT_EQ(a.conta(q(t), q("CODAZI = '010'")), 0) << t;
        EXPECT_EQ(righeDi(t, q("011"), CFD1, CFS2), 1) << t;
        EXPECT_EQ(righeDi(t, q("001"), CFD1, CFD1), 1) << t;
        EXPECT_EQ(righeDi(t, q("002"), CFD2, CFD2), 1) << t;
    }
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = '010'")), 0) << "heirs and deceased payees too";
    // Six payees less PERCB, DEFUNTO and EREDE leave PERCA, PERCC and PERCD.
    EXPECT_EQ(a.conta(q("PERCETTORI")), 3);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 1);
    // The linked return counts the declarant's and the other agent's payees.
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("2"));
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_44"), q("CODAZI = '001'")).toText(), q("2"));

    // Gone already: nothing deleted, false.
    const QString prima = a.istantanea();
    // A second deletion of the same key finds no agent and answers false without an error.
    EXPECT_FALSE(g.CANCELLASOSTITUTO({q("010"), CFS1}));
    EXPECT_EQ(a.istantanea(), prima);
}

TEST_F(Sostituti, PercettoriDiUnCodiceCondivisoRestano)
{
    // An agent bearing a declaration's code (left so by an import).
    a.sostituto(q("002"), CFLIBERO, q("001"));
    // Agent and declaration now share the company code 002 and differ in the fiscal codes, so the
    // section rows have to be told apart by the full key.
    a.righeQuadri(q("002"), CFD1, CFLIBERO, q("PERCD"));
    ASSERT_TRUE(g.CANCELLASOSTITUTO({q("002"), CFLIBERO}));
    // PERCD is filed under the company code alone and belongs to the declaration too, so deleting
    // the agent must not take it away.
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = '002'")), 1);
    for (const char *t : kSei) {
        EXPECT_EQ(righeDi(t, q("002"), CFD1, CFLIBERO), 0) << t;
        // A deletion by company code, right for agent 010, would have removed these rows of the
        // declaration itself.
        EXPECT_EQ(righeDi(t, q("002"), CFD2, CFD2), 1) << t;
    }
}

TEST_F(Sostituti, DueConfermePrimaDiCancellare)
{
    struct Caso {
        std::vector<Answer> risposte;
        bool conferma;
        size_t domande;
    };
    // A no to the first question ends the matter, so the second is not asked; only two answers of
    // yes confirm the deletion.
    const Caso casi[] = {{{Answer::No}, false, 1}, {{Answer::Yes, Answer::No}, false, 2}, {{Answer::Yes, Answer::Yes}, true, 2}};
    for (const Caso &c : casi) {
        m.clear();
        for (Answer r : c.risposte)
            m.answer(r);
        EXPECT_EQ(g.confermaCancellazione(q("010 X  ")), c.conferma);
        ASSERT_EQ(m.shown().size(), c.domande);
        // The line passed in ends with two blanks and the question shows it without them.
        EXPECT_EQ(m.shown()[0].text,
                  q("010 X\r\rVuoi cancellare il sostituto selezionato ?\r\rRispondendo affermativamente si cancelleranno "
                    "tutti\ri quadri: lavoro dipendente, lavoro autonomo, quadro ST ,\re anagrafiche percettori lavoro "
                    "dipendente\r"));
        EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    }
}

// ---- an apostrophe is data -----------------------------------------------------------------------

TEST_F(Sostituti, ApostrofoNelCodiceFiscale)
{
    // A fiscal code with an apostrophe has not the form of one: refused,
    // nothing stored.
    const EsitoInserimentoSostituto rifiutato =
        g.confermaInserimento({q("030"), q("DANGL'0A01H501SX"), q("D'ANGELO"), q(""), q("001")});
    // The code has sixteen characters, so the length check lets it through; it is the apostrophe
    // that fails, and this is a refusal, not a question the user can answer with yes.
    EXPECT_FALSE(rifiutato.confermato);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.contains(q("lettere e cifre"))) << m.shown()[0].text.toStdString();
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '030'")), 0);
    m.clear();
    // Apostrophes in the other fields are data.
    const QString cf = q("DANGLO00A01H501S");
    const QString cf2 = q("DOROXX00A01H501S");
    // The codes are well formed but their check letter is wrong: the values of DANGLO00A01H501 add
    // up to 73, which leaves 21 when divided by 26, so the letter would be V and not S. The yes
    // lets the code through.
    m.answer(Answer::Yes);
    const EsitoInserimentoSostituto e = g.confermaInserimento({q("030"), cf, q("D'ANGELO"), q(""), q("001")});
    ASSERT_TRUE(e.confermato);
    TestiCampi t = e.testi;
    t[as::Comune] = q("L'AQUILA");
    t[as::Prov] = q("AQ");
    t[as::Indirizzo] = q("VIA DELL'ORSO 1");
    // These values reach the archive with their apostrophes only if they are passed as values and
    // not pasted into the SQL text.
    ASSERT_TRUE(g.MEMORIZZADATI(e.chiave, t, true, {}).memorizzato);
    a.percettore(q("030"), q("PERCE"));
    a.aggiungi(q("PERCPARCELLE"), {{"CFP", q("PERCE")}});
    // The payee and the fee payee come first, because the section rows name PERCE in CFP.
    a.righeQuadri(q("030"), CFD1, cf, q("PERCE"));

    m.clear();
    // The new code has a wrong check letter as well, so the check of the change asks its question
    // again and needs a fresh yes.
    m.answer(Answer::Yes);
    const ControlloCambio c = g.controllaCambio({q("030"), cf}, cf2);
    ASSERT_EQ(c.esito, EsitoCambio::Valido);
    ASSERT_TRUE(g.CAMBIACF({q("030"), cf}, cf2));
    for (const char *t : kSei)
        EXPECT_EQ(righeDi(t, q("030"), CFD1, cf2), 1) << t;
    ASSERT_TRUE(g.CANCELLASOSTITUTO({q("030"), cf2}));
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '030'")), 0);
    for (const char *t : kSei)
        EXPECT_EQ(a.conta(q(t), q("CODAZI = '030'")), 0) << t;
    // Agent 030 is gone and the two agents of the filled archive are still there.
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 2);
}

// ---- pick lists ------------------------------------------------------------------------------------

TEST_F(Sostituti, ListeDeiCodici)
{
    // The argument says which list is wanted: 3 gives the declarations, 0 and 1 both give the
    // provinces.
    const QStringList dichiarazioni = g.righeListaCodici(3);
    ASSERT_EQ(dichiarazioni.size(), 2);
    // The layout is that of the agents' list, with the name padded to sixty characters instead of
    // forty-five.
    EXPECT_EQ(dichiarazioni[0], q("001 ") + CFD1 + q(" ") + q("ROSSI MARIO").leftJustified(60));
    EXPECT_EQ(dichiarazioni[1], q("002 ") + CFD2 + q(" ") + q("BIANCHI COSTRUZIONI SRL").leftJustified(60));
    const QStringList province = g.righeListaCodici(0);
    EXPECT_TRUE(province.contains(q("MI Milano"))) << province.mid(0, 3).join('|').toStdString();
    EXPECT_EQ(g.righeListaCodici(1), province);
    EXPECT_EQ(GestioneSostituti::listaCodici(3).lunghezzaCodice, 3);
    EXPECT_EQ(GestioneSostituti::listaCodici(1).left, 3620);
}

// ---- a cascade stopped half way ---------------------------------------------------------------------

namespace {

// Runs `lavoro` in a child process on its own handle of the archive, stops
// it for good after the first table is written, and kills it there.
void uccidiAMeta(ArchivioSostituti &a, const std::function<void(GestioneSostituti &)> &lavoro)
{
    // The file is how the child says it has stopped; the caller removes the same path before the
    // next round.
    const QString segnale = a.cartella() + q("/fermo");
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    // From here on the child has its own copy of the memory, so the hook it sets does not exist in
    // the parent. It opens the archive anew, because an SQLite connection must not be carried
    // across a fork.
    if (figlio == 0) {
        Archivio archivio;
        archivio.DBArchivio = db::Database::open(a.percorso());
        ScriptedMessages m;
        GestioneSostituti g(archivio, m, kTitolo);
        g.APRITAB();
        // The hook is called inside the transaction, once the first table has been written: the
        // moment at which some changes are made and nothing is committed.
        GestioneSostituti::dopoPrimaTabella = [&](const QString &) {
            QFile f(segnale);
            f.open(QIODevice::WriteOnly);
            f.close();
            // pause() returns when a signal has been handled, hence the loop: the child must stay
            // where it is until it is killed.
            for (;;)
                pause();
        };
        lavoro(g);
        // _exit() leaves without the clean-up of the copied test program, which belongs to the
        // parent.
        _exit(3);   // the hook never returns: reaching here is a failure
    }
    // Wait for the child to stand inside its transaction (generous limit).
    const bool fermo = test::interrompiFiglioAlSegnale(figlio, segnale);
    ASSERT_TRUE(fermo) << "the child never reached its first table";
}

} // namespace

TEST_F(Sostituti, CascataInterrottaNonLasciaNulla)
{
    struct Caso {
        const char *nome;
        std::function<void(GestioneSostituti &)> lavoro;
    };
    // One job for each operation that writes: a deletion, a change of code and a first store. Each
    // must either finish or leave no trace.
    const Caso casi[] = {
        {"cancellazione", [](GestioneSostituti &g) { g.CANCELLASOSTITUTO({q("010"), CFS1}); }},
        {"cambio codice fiscale", [](GestioneSostituti &g) { g.CAMBIACF({q("010"), CFS1}, CFLIBERO); }},
        {"memorizzazione", [](GestioneSostituti &g) {
             TestiCampi t = catalogoSostituti().pulito();
             t[1] = q("NUOVA SRL");
             t[7] = q("ROMA");
             t[8] = q("RM");
             t[9] = q("VIA X");
             t[10] = q("001");
             g.MEMORIZZADATI({q("040"), CFLIBERO}, t, true, {});
         }},
    };
    // The parent closes its record sets before the fork, so that none is open while the child
    // writes.
    g.CHIUDITAB();
    for (const Caso &c : casi) {
        const QString prima = a.istantanea();
        uccidiAMeta(a, c.lavoro);
        // The child died without a commit, so its half-done writes must be rolled back and the
        // archive must read as it did before.
        EXPECT_EQ(a.istantanea(), prima) << c.nome;
        // Left in place, the file would make the next child look stopped before it had written
        // anything.
        QFile::remove(a.cartella() + q("/fermo"));
    }
    g.APRITAB();
    // The archive is usable afterwards.
    EXPECT_TRUE(g.CANCELLASOSTITUTO({q("010"), CFS1}));
}

TEST_F(Sostituti, ArchivioBloccatoDaUnAltroProcesso)
{
    const QString prima = a.istantanea();
    auto altra = kv::test::altraSenzaRelazioni(a.percorso());   // a cover row alone, as another tool could
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
    // deletion below cannot get it.
    altra->execute(q("BEGIN IMMEDIATE"));
    // A locked archive raises an exception; the answer false is kept for an agent that is not
    // there.
    EXPECT_THROW(g.CANCELLASOSTITUTO({q("010"), CFS1}), db::DbError);
    altra->execute(q("ROLLBACK"));
    EXPECT_EQ(a.istantanea(), prima);
    // A depth above zero would mean that the failed deletion had left a transaction open on this
    // handle, and later writes would end up inside it.
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

// ---- a second workstation ------------------------------------------------------------------------

namespace {

// The second workstation: registers agent KV_FIGLIO_CODAZI with fiscal code
// KV_FIGLIO_CFS, linked to "001", through the store of the registry.
TEST(Figlio, RegistraUnSostituto)
{
    // Without this variable the test skips itself, so in an ordinary run it does nothing; it works
    // only when another test starts it as a second process.
    const QByteArray percorso = qgetenv("KV_FIGLIO_ARCHIVIO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    Archivio archivio;
    archivio.DBArchivio = db::Database::open(QString::fromLocal8Bit(percorso));
    ScriptedMessages m;
    GestioneSostituti g(archivio, m, kTitolo);
    g.APRITAB();
    TestiCampi t = catalogoSostituti().pulito();
    // A company, so no birth data are needed for the checks to pass.
    t[1] = q("SECONDA POSTAZIONE SRL");
    t[7] = q("ROMA");
    t[8] = q("RM");
    t[9] = q("VIA NAZIONALE 1");
    t[10] = q("001");
    const auto e = g.MEMORIZZADATI({QString::fromLocal8Bit(qgetenv("KV_FIGLIO_CODAZI")),
                                    QString::fromLocal8Bit(qgetenv("KV_FIGLIO_CFS"))},
                                   t, true, {});
    // The tables are closed before the assertion, which leaves the test at once when it fails.
    g.CHIUDITAB();
    ASSERT_TRUE(e.memorizzato) << m.texts().join(q(" / ")).toStdString();
}

} // namespace

TEST_F(Sostituti, UnRifiutoSulloSchermoNonFermaLAltraPostazione)
{
    // The first store of an agent another workstation registered meanwhile
    // is refused; while its message is on screen, a third agent is stored
    // from the second workstation, within its wait for a locked archive.
    a.sostituto(q("040"), CFLIBERO, q("001"));
    MessaggiConAzione mm;
    GestioneSostituti g2(a.archivio, mm, kTitolo);
    g2.APRITAB();
    bool riuscito = false;
    // Text and action are set before the store, since the action runs while the message containing
    // this text is being shown.
    mm.quando = q("Anagrafica sostituto gia' presente.");
    mm.durante = [&] {
        // The argument is the suite and test name of the child above, so renaming that test means
        // changing it here as well.
        SecondoProcesso figlio(q("Figlio.RegistraUnSostituto"),
                               {q("KV_FIGLIO_ARCHIVIO=") + a.percorso(), q("KV_FIGLIO_CODAZI=050"),
                                q("KV_FIGLIO_CFS=") + CFLIBERO2});
        // The child can write only if the refused store has let go of the archive before showing
        // its message; a transaction still open would keep the child waiting.
        riuscito = figlio.avviato() && figlio.attendi(120);
    };
    TestiCampi t = personaValida();
    const auto e = g2.MEMORIZZADATI({q("040"), CFLIBERO}, t, true, {});
    g2.CHIUDITAB();
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(mm.texts(), QStringList{q("Attenzione !!! Anagrafica sostituto gia' presente.")});
    EXPECT_TRUE(riuscito);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '050' AND CFS = ?"), {CFLIBERO2}), 1);
    // The refused agent's row is the one stored elsewhere, untouched.
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '040' AND ifnull(ASOST_1, '') = ''")), 1);
}

TEST_F(Sostituti, CambioVersoUnCodiceRegistratoNelFrattempoDaUnAltraPostazione)
{
    // While "Proseguo ???" is open, another workstation registers a new
    // agent under the code the change would give: the change is refused
    // and nothing of agent 010 is rewritten.
    MessaggiConAzione mm;
    GestioneSostituti g2(a.archivio, mm, kTitolo);
    g2.APRITAB();
    const ChiaveSostituto vecchia{q("010"), CFS1};
    // CFLIBERO is still free at this point, so the check passes; what follows shows that its
    // answer may be out of date by the time of the change.
    const ControlloCambio c = g2.controllaCambio(vecchia, CFLIBERO);
    ASSERT_EQ(c.esito, EsitoCambio::Valido);
    bool riuscito = false;
    mm.quando = q("Proseguo ???");
    mm.durante = [&] {
        SecondoProcesso figlio(q("Figlio.RegistraUnSostituto"),
                               {q("KV_FIGLIO_ARCHIVIO=") + a.percorso(), q("KV_FIGLIO_CODAZI=050"),
                                q("KV_FIGLIO_CFS=") + CFLIBERO});
        riuscito = figlio.avviato() && figlio.attendi(120);
    };
    // The question is shown here, and the second workstation does its work inside this call.
    ASSERT_TRUE(g2.confermaCambio());
    ASSERT_TRUE(riuscito);
    // Taken once agent 050 is in, so the comparison covers the refused change alone.
    const QString prima = a.istantanea();
    // CAMBIACF() repeats the checks itself and does not rely on the earlier answer of
    // controllaCambio().
    EXPECT_FALSE(g2.CAMBIACF(vecchia, CFLIBERO));
    g2.CHIUDITAB();
    EXPECT_EQ(a.istantanea(), prima);
    EXPECT_EQ(mm.texts().last(), q("Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente "));
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CFS = ?"), {CFLIBERO}), 1);
    // The old code is still on the agent's row, so the refusal came before any section table was
    // touched.
    EXPECT_EQ(righeDi("QUADROLDIP1", q("010"), CFD1, CFS1), 1);
}

namespace {

// Another workstation changes the fiscal code of declaration 001 as the
// covers registry does: its cover page and every section row of its return.
const QString CFDNUOVO = QStringLiteral("VRDGPP65C03L219X");

// The values are given in the order of the statement, the new code first and the one to be
// replaced second.
void cambiaCodiceDichiarazione(db::Database &d, const QString &da, const QString &a)
{
    db::Transaction t(d);
    for (const char *tabella : {"FRONTESPIZIO", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"})
        d.execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CFD = ?").arg(QLatin1String(tabella)), {a, da});
    // The declarant's own rows name it in CFS too, as KVCOVERS moves them.
    for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"})
        d.execute(QStringLiteral("UPDATE %1 SET CFS = ? WHERE CFS = ?").arg(QLatin1String(tabella)), {a, da});
    // Until this point the other handles see the declaration under its old code in every table.
    t.commit();
}

} // namespace

TEST(Figlio, CambiaIlCodiceDiUnaDichiarazione)
{
    // This child has a variable of its own, so starting one of the two child tests does not wake
    // the other.
    const QByteArray percorso = qgetenv("KV_FIGLIO_ARCHIVIO_CFD");
    if (percorso.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    auto d = db::Database::open(QString::fromLocal8Bit(percorso));
    cambiaCodiceDichiarazione(*d, CFD1, CFDNUOVO);
}

// While "Proseguo ???" is open, another process changes the fiscal code of
// the agent's declaration: the change follows it, so every row of the agent
// in that return takes the new code, none is left under the old one.
TEST_F(Sostituti, CambioMentreUnAltraPostazioneCambiaLaDichiarazione)
{
    MessaggiConAzione mm;
    GestioneSostituti g2(a.archivio, mm, kTitolo);
    g2.APRITAB();
    const ChiaveSostituto vecchia{q("010"), CFS1};
    const ControlloCambio c = g2.controllaCambio(vecchia, CFLIBERO);
    ASSERT_EQ(c.esito, EsitoCambio::Valido);
    // This is the declarant's code before the question. It is stale once the child has run, and
    // the change must not rely on it.
    ASSERT_EQ(c.cfdCollegato, CFD1);
    bool riuscito = false;
    mm.quando = q("Proseguo ???");
    mm.durante = [&] {
        SecondoProcesso figlio(q("Figlio.CambiaIlCodiceDiUnaDichiarazione"), {q("KV_FIGLIO_ARCHIVIO_CFD=") + a.percorso()});
        riuscito = figlio.avviato() && figlio.attendi(120);
    };
    ASSERT_TRUE(g2.confermaCambio());
    ASSERT_TRUE(riuscito);
    // Set to the opposite of what is expected, so the check below passes only if CAMBIACF() writes
    // the outcome.
    EsitoCambio esito = EsitoCambio::Rifiutato;
    EXPECT_TRUE(g2.CAMBIACF(vecchia, CFLIBERO, &esito));
    g2.CHIUDITAB();
    EXPECT_EQ(esito, EsitoCambio::Valido);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        SCOPED_TRACE(t);
        // The row carries both new codes: the declarant's from the child and the agent's from this
        // change. Looking for rows under CFD1 would have found none and left CFS1 behind.
        EXPECT_EQ(righeDi(t, q("010"), CFDNUOVO, CFLIBERO), 1);
        EXPECT_EQ(righeDi(t, q("010"), CFDNUOVO, CFS1), 0);
        // The agent's rows in the other declaration's return keep theirs.
        EXPECT_EQ(righeDi(t, q("010"), CFD2, CFS1), 1);
    }
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '010' AND CFS = ?"), {CFLIBERO}), 1);
}

// The same with the declaration deleted meanwhile by a second handle: the
// change is refused inside its transaction, nothing rewritten, and the
// refusal is one the frame stays open for.
TEST_F(Sostituti, CambioRifiutatoDentroLaTransazioneSenzaDichiarazione)
{
    MessaggiConAzione mm;
    GestioneSostituti g2(a.archivio, mm, kTitolo);
    g2.APRITAB();
    const ChiaveSostituto vecchia{q("010"), CFS1};
    ASSERT_EQ(g2.controllaCambio(vecchia, CFLIBERO).esito, EsitoCambio::Valido);
    // Opened beforehand, so that only the deletion itself takes place while the question is on
    // screen.
    auto altra = kv::test::altraSenzaRelazioni(a.percorso());   // a cover row alone, as another tool could
    mm.quando = q("Proseguo ???");
    mm.durante = [&] { altra->execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'")); };
    ASSERT_TRUE(g2.confermaCambio());
    const QString prima = a.istantanea();
    EsitoCambio esito = EsitoCambio::Valido;
    EXPECT_FALSE(g2.CAMBIACF(vecchia, CFLIBERO, &esito));
    g2.CHIUDITAB();
    // Refused, and not Sparito: the agent is still registered and only its declaration is missing.
    EXPECT_EQ(esito, EsitoCambio::Rifiutato);
    EXPECT_EQ(mm.texts().last(), q("Attenzione !!! Non esiste il frontespizio del dichiarante "));
    EXPECT_EQ(a.istantanea(), prima);
}

// Between the checks of the page and the store another workstation deletes
// declaration 001, the agent's linked company: the store is refused with
// the check's message, nothing stored, for a new agent and for one stored.
TEST_F(Sostituti, CollegataCancellataTraIControlliELaMemorizzazione)
{
    // A new agent is added and a stored one is changed, and both ways have to look for the linked
    // declaration again before writing.
    for (bool nuovo : {true, false}) {
        SCOPED_TRACE(nuovo);
        // Each round deletes declaration 001, so each needs an archive of its own and the one of
        // the fixture is left alone.
        test::ArchivioSostituti b;
        b.riempi();
        if (!nuovo)
            b.sostituto(q("040"), CFLIBERO, q("001"));
        ScriptedMessages mm;
        GestioneSostituti gg(b.archivio, mm, kTitolo);
        gg.APRITAB();
        QStringList dopo;
        // The hook runs after the checks have passed and before the store. The picture of the
        // archive is taken there too, once the declaration is gone, to compare with the end.
        GestioneSostituti::dopoIControlli = [&] {
            auto altra = kv::test::altraSenzaRelazioni(b.percorso());   // a cover row alone, as another tool could
            altra->execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'"));
            dopo = fotografia(*altra, tabelleArchivio());
        };
        const auto e = gg.MEMORIZZADATI({q("040"), CFLIBERO}, personaValida(), nuovo, {});
        // The hook is static and captures local variables of this round, so it has to be cleared
        // before they go out of scope, or a later store would call it.
        GestioneSostituti::dopoIControlli = nullptr;
        gg.CHIUDITAB();
        EXPECT_FALSE(e.memorizzato);
        EXPECT_EQ(mm.texts(),
                  QStringList{q("Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio")});
        // An empty picture would mean that the hook never ran and that the refusal had come from
        // the earlier checks.
        ASSERT_FALSE(dopo.isEmpty());
        EXPECT_EQ(fotografia(b.db(), tabelleArchivio()), dopo);
    }
}

// An agent or a declaration an older release registered with its code in
// small letters is the same as the code typed in capitals: the insertion,
// the store and the change of code refuse it naming the code as registered
// and where to correct it, nothing stored twice; the agent's own row takes
// its code in capitals.
TEST_F(Sostituti, CodiceRegistratoInMinuscoloNonRegistraUnSecondoSostituto)
{
    // The rows are rewritten directly, because the registry itself stores fiscal codes in
    // capitals.
    test::scriviFuoriRegola(a.db(), q("UPDATE ANAGSOSTITUTI SET CFS = lower(CFS) WHERE CODAZI = '010'"));
    test::scriviFuoriRegola(a.db(), q("UPDATE FRONTESPIZIO SET CFD = lower(CFD) WHERE CODAZI = '002'"));
    const QString sostituto =
        q("Il sostituto FRRLCU60B12F205O e' gia' nell'anagrafica dei sostituti con il codice fiscale scritto in "
          "minuscolo (\"frrlcu60b12f205o\"): correggerlo in maiuscolo con \"Cambia C.F.\" nell'anagrafica dei sostituti");
    const QString dichiarazione =
        q("Il codice fiscale BNCLRA80A41F205G e' gia' nel frontespizio con il codice fiscale scritto in minuscolo "
          "(\"bnclra80a41f205g\"): correggerlo in maiuscolo con \"Cambia C.F.\" nel frontespizio");
    struct Caso {
        const char *porta;
        std::function<bool()> esegui;
        const QString *messaggio;
    };
    // The null message marks the one case that must be accepted: agent 010 passing from its own
    // code in small letters to the same code in capitals. Agent 011 asking for that code is
    // refused, since there it belongs to another.
    const Caso casi[] = {
        {"inserimento, sostituto", [&] { return g.confermaInserimento({q("020"), CFS1, q("X"), q(""), q("001")}).confermato; }, &sostituto},
        {"inserimento, dichiarazione", [&] { return g.confermaInserimento({q("020"), CFD2, q("X"), q(""), q("001")}).confermato; }, &dichiarazione},
        {"memorizzazione", [&] { return g.MEMORIZZADATI({q("020"), CFS1}, personaValida(), true, {}).memorizzato; }, &sostituto},
        {"controllo del cambio", [&] { return g.controllaCambio({q("011"), CFS2}, CFS1).esito == EsitoCambio::Valido; }, &sostituto},
        {"cambio", [&] { return g.CAMBIACF({q("011"), CFS2}, CFD2); }, &dichiarazione},
        {"il suo stesso codice", [&] { return g.controllaCambio({q("010"), q("frrlcu60b12f205o")}, CFS1).esito == EsitoCambio::Valido; }, nullptr},
    };
    for (const Caso &c : casi) {
        m.clear();
        EXPECT_EQ(c.esegui(), c.messaggio == nullptr) << c.porta;
        EXPECT_EQ(m.texts(), c.messaggio ? QStringList{*c.messaggio} : QStringList()) << c.porta;
    }
    // upper() makes the two spellings equal, so a count of one excludes a second agent stored in
    // capitals beside the old one.
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("upper(CFS) = ?"), {CFS1}), 1);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CODAZI = '011' AND CFS = ?"), {CFS2}), 1);
    // The key is given as it is registered, in small letters; the plain comparison below then
    // finds the row in capitals only.
    ASSERT_TRUE(g.CAMBIACF({q("010"), q("frrlcu60b12f205o")}, CFS1));
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("CFS = ?"), {CFS1}), 1);
}
