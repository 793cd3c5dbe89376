// The fee payees registry's work on the archive: checks, store, list,
// moves in fiscal-code order, insertion, change of fiscal code and deletion
// across every declaration.
#include "feepayees/parcelle.h"

#include "payees/tests/archiviopercettori.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The three codes sort as kA, kB, kC, and the tests of the moves rest on that order. The codes
// carry a birth date of their own (60B02 is 2 February 1960) that differs from the one in
// persona(), and storing persona() under kA is still expected to succeed: the checks don't compare
// the two.
const QString kA = q("BNCLGU60B02F205D");
const QString kB = q("GLLNNA80A41F205G");
const QString kC = q("VRDGPP50C03L219R");

// Each test gets its own archive, scripted messages and registry. The tables are opened on
// construction and closed in the destructor's body, which runs while the archive and the registry
// still exist.
class Parcelle : public ::testing::Test {
protected:
    Parcelle() : g(a.archivio, m, q("Titolo")) { g.APRITAB(); }
    ~Parcelle() override { g.CHIUDITAB(); }

    // Writes the row straight into the table, past CONTROLLOCAMPI and memorizza, so a test can set
    // up rows the checks would refuse, such as one without birth data or with a code in small
    // letters.
    void parcella(const QString &cfp, const char *cognome, const char *nome)
    {
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", cfp}, {"APARC_1", q(cognome)}, {"APARC_2", q(nome)}});
    }
    // A payee that passes all the checks, so a test can spoil one box and know which check
    // answers. With a first name present the sex, birth date, birth town and birth province are
    // required; residence province, region and state stay empty and may. 1972 is a leap year, so
    // 29/02 stands.
    static TestiCampi persona()
    {
        TestiCampi t = catalogoParcelle().pulito();
        t[aparc::Cognome] = q("BIANCHI");
        t[aparc::Nome] = q("LUIGI");
        t[aparc::Sesso] = q("M");
        t[aparc::DataNascita] = q("29/02/1972");
        t[aparc::ComuneNascita] = q("MILANO");
        t[aparc::ProvNascita] = q("MI");
        return t;
    }
    // Reads the column from the table itself, so the assertions see what was stored and not what
    // the registry reports.
    QString campo(const QString &cfp, const char *nome)
    {
        return a.campo(QStringLiteral("PERCPARCELLE"), QLatin1String(nome), q("CFP = ?"), {cfp}).toText();
    }

    // The order of these members matters: g keeps references to the archive and the messages, so
    // both must be built before it and destroyed after it.
    ArchivioPercettori a;
    ScriptedMessages m;
    GestioneParcelle g;
};

TEST_F(Parcelle, Controlli)
{
    struct Caso {
        const char *nome;
        int casella;
        const char *testo;
        const char *messaggio;
    };
    // The first field names the case in a failure. An all-zero date counts as empty and asks for
    // one, while bare separators count as a wrong date. 29/02/1971 fails because 1971 is not a
    // leap year, and 05/13/1960 because the day comes first, which makes 13 the month.
    const Caso casi[] = {
        {"sesso vuoto", aparc::Sesso, "", "Inserire Sesso"},
        {"29 febbraio 1971", aparc::DataNascita, "29/02/1971", "Data di nascita errata"},
        {"mese 13", aparc::DataNascita, "05/13/1960", "Data di nascita errata"},
        {"anno zero", aparc::DataNascita, "15/06/0000", "Data di nascita errata"},
        {"separatori", aparc::DataNascita, "//", "Data di nascita errata"},
        {"data vuota", aparc::DataNascita, "00/00/0000", "Inserire data di nascita"},
        {"comune vuoto", aparc::ComuneNascita, "", "Inserire comune di nascita"},
        {"provincia di nascita vuota", aparc::ProvNascita, "", "Inserire una provincia di nascita valida"},
        {"provincia ZZ", aparc::Provincia, "ZZ", "Inserire una provincia valida"},
        {"regione 99", aparc::Regione, "99", "Inserire un codice regione valido"},
        {"stato 999", aparc::Stato, "999", "Inserire una codice stato estero valido"},
        // Last, what the submission file would refuse.
        {"cognome con il piu'", aparc::Cognome, "+ROSSI",
         "Cognome o Denominazione: il valore '+ROSSI' non puo' iniziare con il carattere '+'"},
        {"indirizzo con il piu' dopo i blanchi", aparc::Indirizzo, "  +VIA ROMA 1",
         "Via e numero civico: il valore '+VIA ROMA 1' non puo' iniziare con il carattere '+'"},
    };
    for (const Caso &c : casi) {
        m.clear();
        // A fresh copy for each case: CONTROLLOCAMPI may change the boxes it is given, and one
        // case must not leak into the next.
        TestiCampi t = persona();
        t[c.casella] = q(c.testo);
        // -1 is no box, so a check that fails without signalling its box shows up here.
        int segnata = -1;
        EXPECT_EQ(g.CONTROLLOCAMPI(t, [&](int n) { segnata = n; }), 1) << c.nome;
        EXPECT_EQ(segnata, c.casella) << c.nome;
        // Comparing the whole list also proves that the checks stop at the first failure: a second
        // message would make the lists differ.
        EXPECT_EQ(m.texts(), QStringList{q(c.messaggio)}) << c.nome;
    }
    // Region 5 is looked up as 05, state 54 as 054; zero or empty codes
    // are not looked up.
    for (const char *regione : {"5", "0", "", "00"}) {
        // Sixteen pairs of region and state, so that neither code's padding or skipping depends on
        // the other.
        for (const char *stato : {"54", "0", "", "000"}) {
            m.clear();
            TestiCampi t = persona();
            t[aparc::Regione] = q(regione);
            t[aparc::Stato] = q(stato);
            EXPECT_EQ(g.CONTROLLOCAMPI(t, {}), 0) << regione << " " << stato;
            EXPECT_TRUE(m.texts().isEmpty());
        }
    }
}

TEST_F(Parcelle, SenzaNomeSvuotaINatali)
{
    TestiCampi t = persona();
    // Blanks alone count as no first name.
    t[aparc::Nome] = q("  ");
    // A wrong province makes a later check fail, which shows that the birth boxes are emptied
    // before it and stay empty in the caller's copy.
    t[aparc::Provincia] = q("ZZ");
    // The check fails here with an empty callback, so CONTROLLOCAMPI must test it before calling:
    // an empty std::function throws when called.
    EXPECT_EQ(g.CONTROLLOCAMPI(t, {}), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Inserire una provincia valida")});
    EXPECT_EQ(t[aparc::Sesso], QString()) << "emptied even when a later check fails";
    EXPECT_EQ(t[aparc::DataNascita], q("00/00/0000"));

    // The same boxes, already emptied, go on to the store once the province no longer stands in
    // the way.
    t[aparc::Provincia] = QString();
    const auto e = g.memorizza(kA, t, true, {});
    ASSERT_TRUE(e.memorizzato);
    // The empty date is stored as eight zeros without separators, while the other birth boxes are
    // stored as empty text.
    EXPECT_EQ(campo(kA, "APARC_4"), q("00000000"));
    EXPECT_EQ(campo(kA, "APARC_3"), QString());
    EXPECT_EQ(campo(kA, "APARC_5"), QString());
    EXPECT_EQ(campo(kA, "APARC_6"), QString());
}

// A fee payee a repair or an upgrade made again from its certifications'
// key shows in the list by its name "DA COMPLETARE" and is completed and
// stored as any other.
TEST_F(Parcelle, UnPercipienteRifattoSiVedeESiCompleta)
{
    // Just the key and the surname are given; the other columns are left to the table's defaults,
    // so the list and the store must cope with a row that has no birth data.
    a.db().execute(q("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES (?1, 'DA COMPLETARE')"), {kA});
    const QStringList l = g.LISTAPERCETTORI(OrdinePercettori::CodiceFiscale);
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const QString &r) { return r.contains(kA) && r.contains(q("DA COMPLETARE")); }))
        << l.join(q("\n")).toStdString();
    // Stored as an existing payee (nuovo is false): as a new one it would be refused because its
    // key is taken.
    ASSERT_TRUE(g.memorizza(kA, persona(), false, {}).memorizzato) << m.texts().join(q("\n")).toStdString();
    EXPECT_NE(campo(kA, "APARC_1"), q("DA COMPLETARE"));
}

TEST_F(Parcelle, MemorizzaRegioneEStatoRiempiti)
{
    struct Caso {
        const char *regione, *stato, *regioneMemorizzata, *statoMemorizzato;
    };
    // Region is filled with zeros to two digits and state to three: 5 becomes 05, 54 becomes 054,
    // and an empty code becomes 00 or 000.
    const Caso casi[] = {{"5", "54", "05", "054"}, {"", "", "00", "000"}, {"07", "0", "07", "000"}};
    for (const Caso &c : casi) {
        // Each case stores the same code as new, so the row of the case before must go first.
        a.db().execute(q("DELETE FROM PERCPARCELLE"));
        TestiCampi t = persona();
        t[aparc::Regione] = q(c.regione);
        t[aparc::Stato] = q(c.stato);
        const auto e = g.memorizza(q("12345678903"), t, true, {});
        ASSERT_TRUE(e.memorizzato) << c.regione;
        EXPECT_EQ(campo(q("12345678903"), "APARC_9"), q(c.regioneMemorizzata));
        EXPECT_EQ(campo(q("12345678903"), "APARC_14"), q(c.statoMemorizzato));
        // The key is kept at 16 characters: eleven digits and five blanks.
        EXPECT_EQ(campo(q("12345678903"), "CFP"), q("12345678903     "));
        EXPECT_EQ(e.testi.at(aparc::Regione), q(c.regioneMemorizzata)) << "the page shows what is stored";
        EXPECT_EQ(e.testi.at(aparc::CodiceFiscale), q("12345678903     "));
    }
    // Refusals: a new key taken meanwhile, a row deleted meanwhile.
    m.clear();
    // The row of the loop's last case is still there, so the same code is refused as new.
    EXPECT_FALSE(g.memorizza(q("12345678903"), persona(), true, {}).memorizzato);
    // kB was not stored in this test, which stands for a row deleted meanwhile. `sparito` tells
    // the caller this apart from a failed check, after which the user could correct the boxes and
    // store again.
    const EsitoMemorizzazioneParcella sparita = g.memorizza(kB, persona(), false, {});
    EXPECT_FALSE(sparita.memorizzato);
    EXPECT_TRUE(sparita.sparito);
    EXPECT_EQ(m.texts(), (QStringList{q("Anagrafica parcella codice fiscale esistente !!!!"),
                                      q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                     "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di "
                                     "nuovo il percettore dall'elenco.")}));
    // Neither refusal added a row.
    EXPECT_EQ(a.conta(QStringLiteral("PERCPARCELLE")), 1);
}

TEST_F(Parcelle, ListaESpostamentiInOrdineDiCodice)
{
    // The surnames run against the codes: by name the order is kC, kB, kA, by code kA, kB, kC. A
    // move that followed the list's order would therefore land on the wrong payee.
    parcella(kC, "ALFA", "");
    parcella(kA, "ZETA", "ZENO");
    // Fifty letters overflow the 45 places the list gives to surname and name, to show the cut.
    parcella(kB, "BETA", QString(50, 'N').toUtf8().constData());
    std::vector<int> conteggi;
    const QStringList perNome = g.LISTAPERCETTORI(OrdinePercettori::Nominativo, [&](int n) { conteggi.push_back(n); });
    // Three payees and the insertion line, which comes first whatever the order.
    ASSERT_EQ(perNome.size(), 4);
    EXPECT_EQ(perNome[0], q("---------------- INSERIMENTO NUOVA ANAGRAFICA  ----------------"));
    EXPECT_EQ(perNome[1], kC + q(" ALFA ").leftJustified(46));
    // 16 for the code, 1 blank and 45 for the name make 62.
    EXPECT_EQ(perNome[2].size(), 62);
    // "BETA " takes 5 of the 45 places, so 40 of the 50 letters remain.
    EXPECT_EQ(perNome[2], kB + q(" BETA ") + QString(40, 'N'));
    // The progress callback is called with 0 before the first payee and then once after each.
    EXPECT_EQ(conteggi, (std::vector<int>{0, 1, 2, 3}));

    // "Successiva" from kA, sorted by name, goes to the next fiscal code.
    auto s = g.sposta(VersoParcella::Successivo, kA);
    EXPECT_EQ(s.cfp, kB);
    s = g.sposta(VersoParcella::Successivo, kC);
    // At the end both flags are set: the limit is reported and the payee it started from stays
    // current.
    EXPECT_TRUE(s.limite);
    EXPECT_TRUE(s.trovato);
    EXPECT_EQ(g.cfpCorrente(), kC);
    s = g.sposta(VersoParcella::Precedente, kA);
    EXPECT_TRUE(s.limite);
    EXPECT_EQ(m.texts(), (QStringList{q("Ultima Anagrafica"), q("Prima Anagrafica")}));
    // From a payee deleted meanwhile, the next one past its key.
    s = g.sposta(VersoParcella::Successivo, q("C"));
    EXPECT_EQ(s.cfp, kB);
}

TEST_F(Parcelle, Inserimento)
{
    parcella(kA, "ZETA", "ZENO");
    using C = CasellaInserimentoParcella;
    struct Caso {
        const char *nome;
        DatiInserimentoParcella dati;
        bool confermato;
        C segna;
        const char *messaggio;
    };
    // A refused code that is all digits is measured as a VAT number, any other as a fiscal code,
    // hence the two length messages. 12345678903 has a correct check digit: the odd places give
    // 25, the doubled even ones 22, and 3 brings 47 to 50. So no question about its form is
    // expected.
    const Caso casi[] = {
        {"esistente", {kA, q("X"), q("")}, false, C::CodiceFiscale, "Anagrafica parcella codice fiscale esistente !!!!"},
        {"vuoto", {q(""), q("X"), q("")}, false, C::CodiceFiscale, "Inserire Codice Fiscale"},
        {"cognome vuoto", {kB, q(" "), q("")}, false, C::Cognome, "Inserire Cognome o Denom."},
        {"corto", {q("ABC"), q("X"), q("")}, false, C::CodiceFiscale, "Lunghezza codice fiscale errata"},
        {"cifre corte", {q("123456789"), q("X"), q("")}, false, C::CodiceFiscale, "Lunghezza partita IVA errata"},
        {"societa'", {q("12345678903"), q(" ALFA SPA "), q("")}, true, C::Nessuna, nullptr},
    };
    for (const Caso &c : casi) {
        m.clear();
        const auto e = g.confermaInserimento(c.dati);
        EXPECT_EQ(e.confermato, c.confermato) << c.nome;
        EXPECT_EQ(e.segna, c.segna) << c.nome;
        // A refused length says what to type, a foreign payee's code included.
        const QString atteso = c.messaggio && QByteArray(c.messaggio).startsWith("Lunghezza")
            ? q(c.messaggio) + q("\r\r") + kAiutoCodiceParcella
            : q(c.messaggio);
        EXPECT_EQ(m.texts(), c.messaggio ? QStringList{atteso} : QStringList()) << c.nome;
    }
    EXPECT_TRUE(kAiutoCodiceParcella.contains(q("DE123456789XXXXX")));
    EXPECT_TRUE(kAiutoCodiceParcella.contains(q("Codice di identificazione fiscale estero")));
    // The foreign code the hint tells of goes in once the question is answered Yes.
    m.clear();
    // The answer must be queued before the call, because the question is put and answered inside
    // confermaInserimento.
    m.answer(Answer::Yes);
    EXPECT_TRUE(g.confermaInserimento({q("DE123456789XXXXX"), q("MUELLER"), q("HANS")}).confermato);
    EXPECT_EQ(m.texts(), QStringList{q("Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente")});
    const auto e = g.confermaInserimento({q("12345678903"), q(" ALFA SPA "), q("")});
    // The surname is trimmed and the blank that parts it from the first name stays even when that
    // name is empty.
    EXPECT_EQ(e.testata, q("ALFA SPA "));
    EXPECT_EQ(e.nomi.at(aparc::Cognome), q("ALFA SPA"));
    // Still just kA: confirming an insertion checks the code and prepares the page, but writes no
    // row. The row comes with memorizza.
    EXPECT_EQ(a.conta(QStringLiteral("PERCPARCELLE")), 1);
}

// Three declarations hold certifications of kA: 001 has two (and one of kB), 002 has one, and 003
// has one through company 010 linked to it. 004 has none. FR_44 starts at 9, which is wrong for
// all four, so a recount can be told from a value left alone.
class ParcelleInTreDichiarazioni : public Parcelle {
protected:
    ParcelleInTreDichiarazioni()
    {
        a.frontespizio(q("001"), q("RSSMRA70A01H501S"), {{"FR_44", q("9")}});
        a.frontespizio(q("002"), q("01234567890"), {{"FR_44", q("9")}});
        a.frontespizio(q("003"), q("NRENRC75D10H501Q"), {{"FR_44", q("9")}});
        a.frontespizio(q("004"), q("BNCNNA82E50L219V"), {{"FR_44", q("9")}});
        a.sostituto(q("010"), q("FRRLCU90M01D612H"), q("003"));
        parcella(kA, "ZETA", "ZENO");
        parcella(kB, "BETA", "BRUNO");
        a.parcella(q("001"), q("RSSMRA70A01H501S"), q("RSSMRA70A01H501S"), kA);
        a.parcella(q("001"), q("RSSMRA70A01H501S"), q("RSSMRA70A01H501S"), kA);
        a.parcella(q("001"), q("RSSMRA70A01H501S"), q("RSSMRA70A01H501S"), kB);
        a.parcella(q("002"), q("01234567890"), q("01234567890"), kA);
        a.parcella(q("010"), q("NRENRC75D10H501Q"), q("FRRLCU90M01D612H"), kA);
    }
    QString fr44(const char *codazi)
    {
        return a.campo(QStringLiteral("FRONTESPIZIO"), q("FR_44"), q("CODAZI = ?"), {q(codazi)}).toText();
    }
};

TEST_F(ParcelleInTreDichiarazioni, CambioCodiceInOgniDichiarazione)
{
    // Without `vecchio` the payee's own code is refused like any other already registered.
    EXPECT_EQ(g.controllaNuovoCodice(kA), EsitoNuovoCodiceParcella::Rifiutato);
    EXPECT_EQ(g.controllaNuovoCodice(kB), EsitoNuovoCodiceParcella::Rifiutato);
    EXPECT_EQ(g.controllaNuovoCodice(q("1234567890123456")), EsitoNuovoCodiceParcella::Rifiutato);
    // A blank code is reported by the result alone: four calls, three messages.
    EXPECT_EQ(g.controllaNuovoCodice(q(" ")), EsitoNuovoCodiceParcella::Vuoto);
    EXPECT_EQ(m.texts(), (QStringList{q("Anagrafica parcella codice fiscale esistente !!!!"),
                                      q("Anagrafica parcella codice fiscale esistente !!!!"),
                                      q("Lunghezza partita IVA errata\r\r") + kAiutoCodiceParcella}));
    ASSERT_EQ(g.controllaNuovoCodice(q("12345678903")), EsitoNuovoCodiceParcella::Valido);
    ASSERT_TRUE(g.CAMBIACF(kA, q("12345678903")));
    // Two certifications in 001, one in 002 and one in company 010; the one of kB keeps its code.
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT"), q("CFP = ?"), {q("12345678903     ")}), 4);
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT"), q("CFP = ?"), {kA}), 0);
    EXPECT_EQ(campo(q("12345678903"), "APARC_1"), q("ZETA"));
    EXPECT_EQ(a.conta(QStringLiteral("PERCPARCELLE"), q("CFP = ?"), {kA}), 0);
    // Gone meanwhile: nothing changes.
    m.clear();
    // kA no longer exists after the change above, so the old code is the one not found.
    EXPECT_FALSE(g.CAMBIACF(kA, kC));
    EXPECT_EQ(m.texts(), QStringList{q("Nessun percettore trovato ")});
    // The new code stored by another workstation after the check: refused
    // inside the change, nothing moves.
    m.clear();
    // A second connection to the same file plays the other workstation. Its row goes in after the
    // code was found valid, so CAMBIACF must check again by itself and not rely on
    // controllaNuovoCodice.
    auto altra = db::Database::open(a.percorso());
    altra->execute(q("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES ('09876543217', 'ALTRA')"));
    const qint64 prima = a.conta(QStringLiteral("QUADROLAUT"), q("CFP = ?"), {q("12345678903     ")});
    EXPECT_FALSE(g.CAMBIACF(q("12345678903"), q("09876543217")));
    EXPECT_EQ(m.texts(), QStringList{q("Anagrafica parcella codice fiscale esistente !!!!")});
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT"), q("CFP = ?"), {q("12345678903     ")}), prima);
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT"), q("CFP = ?"), {q("09876543217     ")}), 0);
}

TEST_F(ParcelleInTreDichiarazioni, CancellazioneRicontaFr44)
{
    // The question alone deletes nothing; CANCELLAPERCETTORE does the work and asks nothing more.
    ASSERT_TRUE(g.confermaCancellazione(kA));
    EXPECT_EQ(m.texts()[0], q("BNCLGU60B02F205D ZETA ZENO\r\rVuoi cancellare l'anagrafica del percettore selezionato ?\r\r"
                              "Rispondendo affermativamente si cancellano tutte\rle certificazioni di lavoro autonomo da "
                              "tutte le\rdichiarazioni 770 in cui e'presente\r"));
    ASSERT_TRUE(g.CANCELLAPERCETTORE(kA));
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT"), q("CFP = ?"), {kA}), 0);
    // Of the five certifications the four of kA are gone and the one of kB is left.
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLAUT")), 1);
    EXPECT_EQ(fr44("001"), q("1")) << "kB remains";
    EXPECT_EQ(fr44("002"), q("0"));
    EXPECT_EQ(fr44("003"), q("0")) << "through its linked company";
    EXPECT_EQ(fr44("004"), q("9")) << "a declaration that lost nothing is left alone";
    m.clear();
    // The deletion runs after a Yes, so two messages are expected: the question, then the refusal
    // for the row already gone.
    EXPECT_FALSE(g.confermaCancellazione(kA) && g.CANCELLAPERCETTORE(kA));
    EXPECT_TRUE(m.texts()[0].startsWith(q("Vuoi cancellare"))) << "no payee line for a missing row";
    EXPECT_EQ(m.texts()[1], q("Nessun percettore trovato "));
}

TEST_F(Parcelle, ListeDiCodici)
{
    const QStringList stati = g.righeListaCodici(3);
    ASSERT_FALSE(stati.isEmpty());
    // 40 places for the name, a blank and three digits of code.
    for (const QString &r : stati)
        EXPECT_EQ(r.size(), 44) << r;
    const int francia = int(stati.indexOf(q("FRANCIA").leftJustified(40) + q(" 029")));
    // indexOf gives -1 when the line is missing; the test must stop here because the next step
    // uses the value as a row number.
    ASSERT_GE(francia, 0);
    EXPECT_EQ(codiceDaRiga(stati, francia, GestioneParcelle::listaCodici(3).posizione), q("029"));
    // Here the code comes before the name, unlike in the state list, so the place to read it from
    // has to come from the list's own `posizione`.
    const QStringList regioni = g.righeListaCodici(2);
    EXPECT_EQ(regioni.value(0), q("01 Abruzzo"));
    EXPECT_EQ(codiceDaRiga(regioni, 0, GestioneParcelle::listaCodici(2).posizione), q("01"));
}

} // namespace

// A fee payee an older release registered with its code in small letters is
// the same person as the code typed in capitals: insertion, store and change
// of code refuse it naming the code as registered (nothing stored twice);
// its own row takes its code in capitals.
TEST_F(Parcelle, CodiceRegistratoInMinuscoloNonRegistraUnSecondoPercipiente)
{
    // The same code as kA in small letters, put in directly as an old row would be.
    const QString minuscolo = q("bnclgu60b02f205d");
    parcella(minuscolo, "BIANCHI", "LUIGI");
    parcella(kB, "GALLI", "ANNA");
    const QString atteso =
        q("Il percipiente BNCLGU60B02F205D e' gia' nell'anagrafica dei percipienti di lavoro autonomo con il codice "
          "fiscale scritto in minuscolo (\"bnclgu60b02f205d\"): correggerlo in maiuscolo con \"Cambia C.F.\" "
          "nell'anagrafica dei percipienti di lavoro autonomo");
    struct Caso {
        const char *porta;
        std::function<bool()> esegui;
        bool rifiutato;
    };
    // The order matters: the last case re-keys the row in capitals, after which the refusals above
    // it would give another message. The same new code is refused when the change is for kB and
    // accepted when it is for the row that already holds it in small letters.
    const Caso casi[] = {
        {"inserimento", [&] { return g.confermaInserimento({kA, q("BIANCHI"), q("LUIGI")}).confermato; }, true},
        {"memorizzazione", [&] { return g.memorizza(kA, persona(), true, {}).memorizzato; }, true},
        {"controllo del cambio", [&] { return g.controllaNuovoCodice(kA, {}, kB) == EsitoNuovoCodiceParcella::Valido; }, true},
        {"cambio di un altro", [&] { return g.CAMBIACF(kB, kA); }, true},
        {"controllo del suo stesso codice", [&] { return g.controllaNuovoCodice(kA, {}, minuscolo) == EsitoNuovoCodiceParcella::Valido; }, false},
        {"il suo stesso codice", [&] { return g.CAMBIACF(minuscolo, kA); }, false},
    };
    for (const Caso &c : casi) {
        m.clear();
        EXPECT_EQ(c.esegui(), !c.rifiutato) << c.porta;
        EXPECT_EQ(m.texts(), c.rifiutato ? QStringList{atteso} : QStringList()) << c.porta;
    }
    // upper() counts the row in either form, so a second registration beside the one in small
    // letters would give 2.
    EXPECT_EQ(a.conta(QStringLiteral("PERCPARCELLE"), q("upper(CFP) = ?"), {kA}), 1);
    EXPECT_EQ(campo(kA, "APARC_1"), q("BIANCHI")) << "its own row re-keyed in capitals";
    EXPECT_EQ(campo(kB, "APARC_1"), q("GALLI"));
}
