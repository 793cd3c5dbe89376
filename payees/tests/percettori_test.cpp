// The payees registry's work on the archive: checks, store, list with
// heirs, insertion, change of fiscal code and deletion with their cascades.
#include "payees/percettori.h"

#include "archiviopercettori.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Serves as both CFD and CFS in the return of company 001, since a declarant's own payees carry
// the declarant's code in both places.
const QString kCfd = q("RSSMRA70A01H501S");     // the declarant
// CodiceDelDecedutoDiUnErede changes its last letter to A to get a code that is formally wrong but
// of the right length.
const QString kMorto = q("RSSMRA40A01H501K");   // ROSSI MARIO, deceased
// BNC comes before VRD and BIANCHI before VERDI, so the two heirs keep this order whether a list
// goes by code or by name.
const QString kErede1 = q("BNCLGU60B02F205D");  // BIANCHI
const QString kErede2 = q("VRDGPP50C03L219R");  // VERDI

// Gives each test an archive of its own holding one declaration, company 001, with the registry's
// tables already open and no payee yet. Messages are recorded and answered by script instead of
// being shown.
class Percettori : public ::testing::Test {
protected:
    Percettori() : g(a.archivio, m, q("Titolo"))
    {
        // The declaration comes before any payee because a store refuses a company code that no
        // declaration or linked company holds.
        a.frontespizio(q("001"), kCfd, {{"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")}});
        g.APRITAB();
    }
    // The body of the destructor runs before the members are destroyed, so the tables are closed
    // while the archive is still there.
    ~Percettori() override { g.CHIUDITAB(); }

    // A payee's boxes that pass every check.
    static TestiCampi valido()
    {
        // Starts from the catalogue's cleared boxes and fills only what the checks ask for. Type D
        // keeps the deceased's code out of play; a case then spoils one box, and a failure can
        // come from that box alone.
        TestiCampi t = catalogoPercettori().pulito();
        t[perc::Cognome] = q("ROSSI");
        t[perc::Nome] = q("MARIO");
        t[perc::Sesso] = q("M");
        t[perc::DataNascita] = q("01/01/1970");
        t[perc::ComuneNascita] = q("ROMA");
        t[perc::ProvNascita] = q("RM");
        t[perc::Tipo] = q("D");
        return t;
    }
    // A deceased payee with two heirs, each heir with one certification in
    // the return and the deceased with two.
    void famiglia()
    {
        // The deceased is written before the heirs that name it in PERC_13. In certification rows
        // this makes 8 for the deceased (two by four tables) and 4 for each heir, the numbers the
        // cascade tests count on.
        a.percettore(q("001"), kMorto, q("X"), q("ROSSI"), q("MARIO"));
        a.percettore(q("001"), kErede1, q("E"), q("BIANCHI"), q("ANNA"), kMorto);
        a.percettore(q("001"), kErede2, q("E"), q("VERDI"), q("GIUSEPPE"), kMorto);
        a.certificazione(q("001"), kCfd, kCfd, kMorto);
        a.certificazione(q("001"), kCfd, kCfd, kMorto);
        a.certificazione(q("001"), kCfd, kCfd, kErede1, kMorto);
        a.certificazione(q("001"), kCfd, kCfd, kErede2, kMorto);
    }
    ChiaveRitorno ritorno() const { return {kCfd, kCfd, q("001")}; }

    // The order of these three members matters: `g` keeps references to the archive and to the
    // messages, so it must be built after them and destroyed before them.
    ArchivioPercettori a;
    ScriptedMessages m;
    GestionePercettori g;
};

// A payee a repair or an upgrade made again from its certifications' key
// shows in the list by its name "DA COMPLETARE" and is completed and stored
// as any other, the screen's checks applying.
TEST_F(Percettori, UnPercettoreRifattoSiVedeESiCompleta)
{
    // Only four columns are given, so sex, birth date and birthplace are still missing and the
    // store below has to supply them.
    a.db().execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_11) VALUES ('001', ?1, 'DA COMPLETARE', 'D')"), {kErede1});
    const QStringList l = g.LISTAPERCETTORI(q("001"), OrdinePercettori::CodiceFiscale);
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const QString &r) { return r.contains(kErede1) && r.contains(q("DA COMPLETARE")); }))
        << l.join(q("\n")).toStdString();
    // The surname alone is emptied, which shows that a row already in the archive gets no
    // exemption from the checks. The flag `nuovo` is false because the payee exists; with true the
    // store would be refused as a duplicate.
    TestiCampi t = valido();
    t[perc::Cognome] = QString();
    EXPECT_FALSE(g.memorizza({q("001"), kErede1}, t, false, {}).memorizzato) << "the screen's checks apply";
    // Drops the message of the refusal, so that a failure on the next line prints only its own.
    m.clear();
    ASSERT_TRUE(g.memorizza({q("001"), kErede1}, valido(), false, {}).memorizzato) << m.texts().join(q("\n")).toStdString();
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_1").toText(), q("ROSSI"));
}

// Each case spoils one box of a valid form and expects a single message, the window's caption on
// it and the mark on the right box.
TEST_F(Percettori, ControlliPrimoErrore)
{
    // `casella` is the box the case spoils and `segnata` the one that must be marked.
    struct Caso {
        const char *nome;
        int casella;
        const char *testo;
        int segnata;
        const char *messaggio;
    };
    // The dates tell two outcomes apart: 00/00/0000 counts as not typed and asks for a date, while
    // "//", 31 April and the year 0000 count as typed and wrong. A province is looked up in its
    // table, so ZZ fails in either box. Blanks alone count as empty for surname, sex and type.
    const Caso casi[] = {
        {"cognome vuoto", perc::Cognome, "  ", perc::Cognome, "Inserire cognome"},
        {"nome vuoto", perc::Nome, "", perc::Nome, "Inserire nome"},
        {"sesso vuoto", perc::Sesso, " ", perc::Sesso, "Inserire sesso"},
        {"31 aprile", perc::DataNascita, "31/04/1970", perc::DataNascita, "Data di nascita errata"},
        {"anno zero", perc::DataNascita, "15/06/0000", perc::DataNascita, "Data di nascita errata"},
        {"data non battuta", perc::DataNascita, "00/00/0000", perc::DataNascita, "Inserire data di nascita"},
        {"data di soli separatori", perc::DataNascita, "//", perc::DataNascita, "Data di nascita errata"},
        {"comune vuoto", perc::ComuneNascita, "", perc::ComuneNascita, "Inserire Comune o stato estero di nascita"},
        {"provincia vuota", perc::ProvNascita, "", perc::ProvNascita, "Inserire provincia di nascita"},
        {"provincia ZZ", perc::ProvNascita, "ZZ", perc::ProvNascita, "Inserire una provincia valida"},
        {"domicilio ZZ", perc::ProvDomicilio, "ZZ", perc::ProvDomicilio, "Inserire una provincia valida"},
        {"tipo A", perc::Tipo, "A", perc::Tipo, "Codifica TIPO percettore non valido "},
        {"tipo vuoto", perc::Tipo, " ", perc::Tipo, "Codifica TIPO percettore non valido "},
    };
    for (const Caso &c : casi) {
        // Messages pile up from one case to the next; without this the count of one below would
        // fail from the second case on.
        m.clear();
        TestiCampi t = valido();
        t[c.casella] = q(c.testo);
        // Set afresh for each case, so a check that forgets to mark its box cannot pass on the
        // mark left by the case before.
        int segnata = 0;
        EXPECT_EQ(g.CONTROLLOCAMPI(t, [&](int n) { segnata = n; }), 1) << c.nome;
        EXPECT_EQ(segnata, c.segnata) << c.nome;
        ASSERT_EQ(m.texts().size(), 1) << c.nome;
        EXPECT_EQ(m.texts()[0], q(c.messaggio)) << c.nome;
        EXPECT_EQ(m.shown()[0].title, q("Titolo"));
    }
    // Two faults at once: only the first is told.
    m.clear();
    // The surname is checked before the type, so its message is the one expected and the wrong
    // type A goes unmentioned.
    TestiCampi t = valido();
    t[perc::Cognome] = QString();
    t[perc::Tipo] = q("A");
    // The callback passed is empty. Calling an empty std::function throws, so the checks must test
    // it before marking a box.
    EXPECT_EQ(g.CONTROLLOCAMPI(t, {}), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Inserire cognome")});
    // An empty domicile province passes, in lower case the type counts too.
    m.clear();
    // The domicile province is optional, unlike that of birth: blanks pass here, whereas ZZ was
    // refused above because it was filled in with an unknown code.
    t = valido();
    t[perc::ProvDomicilio] = q("  ");
    t[perc::Tipo] = q("c");
    EXPECT_EQ(g.CONTROLLOCAMPI(t, {}), 0);
    EXPECT_TRUE(m.texts().isEmpty());
}

// For an heir the deceased's code goes through three stages: it must be there, it must have the
// right length, and a wrong check character or digit is put to the user as a question instead of
// being refused outright.
TEST_F(Percettori, CodiceDelDecedutoDiUnErede)
{
    // `risposte` holds the answers to give to the questions of the case, and a null `messaggio`
    // means that nothing may be shown.
    struct Caso {
        const char *nome;
        const char *codice;
        std::vector<Answer> risposte;
        int errore;
        const char *messaggio;
    };
    // A code made of digits is measured as a VAT number, any other as a fiscal code. 12345678903
    // is formally right: the odd places give 1+3+5+7+9 = 25, the even ones doubled, less 9 when
    // above 9, give 4+8+3+7+0 = 22, and 47 needs 3 to reach 50. Ending in 4 it is wrong. Trailing
    // blanks do not count towards the length.
    const Caso casi[] = {
        {"vuoto", "", {}, 1, "Tipo percettore = 'E'EREDE\r\rCampo C.F. Deceduto obbligatorio"},
        {"15 caratteri", "RSSMRA40A01H501", {}, 1, "Campo C.F. Deceduto\r\rLunghezza codice fiscale errata"},
        {"partita IVA corta", "1234567890", {}, 1, "Campo C.F. Deceduto\r\rLunghezza partita IVA errata"},
        {"partita IVA riempita", "12345678903     ", {}, 0, nullptr},
        {"carattere di controllo errato, Si", "RSSMRA40A01H501A", {Answer::Yes}, 0,
         "Campo C.F. Deceduto\r\rCodice fiscale formalmente errato\r\rVuoi proseguire ugualmente"},
        {"carattere di controllo errato, No", "RSSMRA40A01H501A", {Answer::No}, 1,
         "Campo C.F. Deceduto\r\rCodice fiscale formalmente errato\r\rVuoi proseguire ugualmente"},
        {"partita IVA errata, No", "12345678904", {Answer::No}, 1,
         "Campo C.F. Deceduto\r\rPartita IVA formalmente errata\r\rVuoi proseguire ugualmente ?"},
    };
    for (const Caso &c : casi) {
        m.clear();
        // The answers are queued before the check, because the question is asked and answered
        // inside the call.
        for (Answer r : c.risposte)
            m.answer(r);
        TestiCampi t = valido();
        t[perc::Tipo] = q("E");
        t[perc::CfDeceduto] = q(c.codice);
        int segnata = 0;
        EXPECT_EQ(g.CONTROLLOCAMPI(t, [&](int n) { segnata = n; }), c.errore) << c.nome;
        if (c.messaggio) {
            ASSERT_EQ(m.texts().size(), 1) << c.nome;
            EXPECT_EQ(m.texts()[0], q(c.messaggio)) << c.nome;
            // The box is marked in the Yes case as well, where the error flag is 0: the mark is
            // set when the question comes up, not when the check fails.
            EXPECT_EQ(segnata, perc::CfDeceduto) << c.nome;
        } else {
            EXPECT_TRUE(m.texts().isEmpty()) << c.nome;
        }
    }
}

// What is stored in PERC_13 depends on the type, and the boxes returned follow what was stored
// rather than what was typed.
TEST_F(Percettori, MemorizzaIlCodiceDelDecedutoSoloPerGliEredi)
{
    // A "D" with a deceased's code stores it empty; an heir's VAT number
    // is stored as a key, eleven digits and five blanks.
    TestiCampi t = valido();
    t[perc::CfDeceduto] = kMorto;
    // Company "1" is typed without zeros and the row is then read under "001", so the store pads
    // the code itself. No payee has the code kMorto here, which does no harm because a D has the
    // box emptied first.
    auto e = g.memorizza({q("1"), kErede1}, t, true, {});
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_13").toText(), QString());
    EXPECT_EQ(e.testi[perc::CfDeceduto], QString()) << "the page shows what was stored";

    // The deceased is registered beforehand, as the archive's rules do not accept an heir of a
    // code that no payee has.
    a.percettore(q("001"), q("12345678903"), q("X"), q("DEFUNTO"), q("SPA"));
    t = valido();
    // The small letter is deliberate: "e" must be treated as an heir too, or the deceased's code
    // would be emptied as it was for the D.
    t[perc::Tipo] = q("e");
    t[perc::CfDeceduto] = q("12345678903");
    e = g.memorizza({q("001"), kErede2}, t, true, {});
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(a.campo(q("001"), kErede2, "PERC_13").toText(), q("12345678903     "));
    // The date goes in as typed, 01/01/1970, and is stored year first as 19700101.
    EXPECT_EQ(a.campo(q("001"), kErede2, "PERC_4").toText(), q("19700101"));
    EXPECT_EQ(a.campo(q("001"), kErede2, "CODAZI").toText(), q("001"));
    EXPECT_EQ(e.chiave, (ChiavePercettore{q("001"), kErede2}));
}

// A birthplace abroad needs no path of its own through the checks: EE is found in the province
// table like any other code, and ZZ fails only for not being there.
TEST_F(Percettori, NatoAllEstero)
{
    // "EE", abroad, is a row of the province table.
    ASSERT_EQ(a.conta(QStringLiteral("TABMIN_PROV"), QStringLiteral("CODprov = 'EE'")), 1);
    TestiCampi t = valido();
    t[perc::ComuneNascita] = q("FRANCIA");
    t[perc::ProvNascita] = q("EE");
    const auto e = g.memorizza({q("001"), kErede1}, t, true, {});
    EXPECT_TRUE(e.memorizzato);
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_6").toText(), q("EE"));
}

// Goes through the ways a store can end without writing, then through an edit that succeeds, all
// around one registered payee.
TEST_F(Percettori, MemorizzazioneRifiutata)
{
    a.percettore(q("001"), kErede1, q("D"), q("BIANCHI"), q("ANNA"));
    // A new payee whose key another workstation took meanwhile.
    auto e = g.memorizza({q("001"), kErede1}, valido(), true, {});
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(m.texts(), QStringList{q("Percettore esistente !!!!")});
    // The surname is still the registered BIANCHI and not the ROSSI of the form, so the refused
    // insertion did not overwrite the row.
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_1").toText(), q("BIANCHI"));
    // A payee another workstation deleted is not added again.
    m.clear();
    // This payee was never registered, which looks the same to the store as one deleted meanwhile.
    // The flag `nuovo` being false is what turns a missing row into `sparito` instead of an
    // insertion.
    e = g.memorizza({q("001"), kErede2}, valido(), false, {});
    EXPECT_FALSE(e.memorizzato);
    EXPECT_TRUE(e.sparito);
    EXPECT_EQ(m.texts(), QStringList{q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                     "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di "
                                     "nuovo il percettore dall'elenco.")});
    EXPECT_FALSE(a.esiste(q("001"), kErede2));
    // A refused check writes nothing.
    m.clear();
    TestiCampi t = valido();
    t[perc::Cognome] = QString();
    // Here the row exists and only the check stands in the way; the surname read back shows that
    // nothing was written before the check failed.
    e = g.memorizza({q("001"), kErede1}, t, false, {});
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_1").toText(), q("BIANCHI"));
    // An existing payee is edited, its payroll code written back as it was.
    a.db().execute(q("UPDATE PERCETTORI SET PERC_12 = 'Q123' WHERE CFP = ?"), {kErede1});
    // The search has to come first: it makes the payee the current row, and CARICADATI reads its
    // boxes from that row.
    ASSERT_TRUE(g.cerca({q("001"), kErede1}));
    t = g.CARICADATI();
    EXPECT_EQ(t[perc::CodiceDipendente], q("Q123"));
    // The payee was seeded with names and type only, so these four boxes must be filled in before
    // the checks let the edit through.
    t[perc::Sesso] = q("F");
    t[perc::DataNascita] = q("02/03/1980");
    t[perc::ComuneNascita] = q("MILANO");
    t[perc::ProvNascita] = q("MI");
    e = g.memorizza({q("001"), kErede1}, t, false, {});
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_12").toText(), q("Q123"));
    EXPECT_EQ(a.campo(q("001"), kErede1, "PERC_5").toText(), q("MILANO"));
}

TEST_F(Percettori, ListaConEredi)
{
    famiglia();
    {
        // An heir stored before its deceased: the archive asks for both at the end.
        db::Transaction t(a.db());
        // The heir goes in before its deceased, which works only because both are in one
        // transaction and the rule is applied at its end. NERI has no type and so is not listed;
        // GIALLI, whose deceased is therefore not in the list, must be missing too.
        a.percettore(q("001"), q("GLLNNA80A41F205G"), q("E"), q("GIALLI"), q("ANNA"), q("NRENRC75D10H501Q"));
        a.percettore(q("001"), q("NRENRC75D10H501Q"), db::Value(), q("NERI"), q("ENRICO"));
        t.commit();
    }
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", q("002")}, {"CFD", q("ALTRADITTA00000X")}});
    // A payee of another company, there to show that the list keeps to the company asked for.
    a.percettore(q("002"), q("BNCNNA82E50L219V"), q("D"), q("ALTRA"), q("DITTA"));
    std::vector<int> conteggi;
    const QStringList l = g.LISTAPERCETTORI(q("001"), OrdinePercettori::CodiceFiscale,
                                            [&](int n) { conteggi.push_back(n); });
    // ROSSI is the only payee who is neither an heir nor without a type. The heirs follow by code,
    // BNC before VRD, each with a second line that is blank where the key would stand.
    const QStringList attese = {
        q("-------------- INSERIMENTO NUOVA ANAGRAFICA --------------"),
        q("001 RSSMRA40A01H501K ROSSI MARIO"),
        q("001 BNCLGU60B02F205D BIANCHI ANNA"),
        q("                     EREDE DI ROSSI MARIO"),
        q("001 VRDGPP50C03L219R VERDI GIUSEPPE"),
        q("                     EREDE DI ROSSI MARIO"),
    };
    EXPECT_EQ(l, attese);
    // The count goes from 0 to 1 and stops: of five payees in the company only ROSSI is counted,
    // while the three heirs and the payee without a type are not.
    EXPECT_EQ(conteggi, (std::vector<int>{0, 1}));

    // By name the heirs follow the same order.
    a.percettore(q("001"), q("FRRLCU90M01D612H"), q("E"), q("ALBERTI"), q("LUCA"), kMorto);
    const QStringList n = g.LISTAPERCETTORI(q("001"), OrdinePercettori::Nominativo);
    EXPECT_EQ(n.mid(2, 1), QStringList{q("001 FRRLCU90M01D612H ALBERTI LUCA")});
    EXPECT_EQ(n[4], q("001 BNCLGU60B02F205D BIANCHI ANNA"));

    // A company without payees: the insertion line alone, the count at 0.
    conteggi.clear();
    // No declaration has company 009 either, and the list still comes back with its first line
    // instead of failing.
    EXPECT_EQ(g.LISTAPERCETTORI(q("009"), OrdinePercettori::CodiceFiscale, [&](int k) { conteggi.push_back(k); }),
              QStringList{GestionePercettori::kRigaInserimento});
    EXPECT_EQ(conteggi, std::vector<int>{0});
}

// The lines carry the fields as stored: codes trimmed then blank-filled or
// cut to sixteen, names with their blanks and accents; an heir names its
// deceased by the code with or without blanks around it.
TEST_F(Percettori, ListaConCampiComeMemorizzati)
{
    // The code has a trailing blank, seventeen characters in all, and is listed with sixteen. The
    // blank after the surname is kept, so two blanks separate it from the name.
    a.percettore(q("001"), q("MRTNCL80A01H501Z "), q("X"), q("MORTÈ "), q("NICOLÒ"));
    // Seventeen characters without blanks: the line keeps the first sixteen and drops the final X.
    // CCC below goes the other way and is filled with thirteen blanks, so the names stay in one
    // column.
    a.percettore(q("001"), q("ZZZZZZ99Z99Z999ZX"), q("D"), q("DE  ROSSI"), q("GIAN LUCA "));
    a.percettore(q("001"), q("CCC"), q("D"), q("COSTA"), q(""));
    // The deceased is stored with one blank after its code, this heir names it with two and the
    // next with none. Both must end up under it, so the match cannot be made on the raw text.
    a.percettore(q("001"), q("BLLZOE85A41H501X"), q("E"), q("ÀLBA"), q("ZOË"), q("MRTNCL80A01H501Z  "));
    a.percettore(q("001"), q("ANTNLL85A41H501Y"), q("E"), q("ANTONELLI"), q("LIA"), q("MRTNCL80A01H501Z"));
    // An heir of a code no payee has is not listed: a row only another
    // tool can leave, so written here with the archive's rules off.
    {
        kv::test::RigheFuoriRegola fuori(a.db());
        a.percettore(q("001"), q("ORFNLL85A41H501W"), q("E"), q("ORFANO"), q("LUCA"), q("NESSUNO"));
        fuori.commit();
    }
    std::vector<int> conteggi;
    const QString erede = q("                     EREDE DI MORTÈ  NICOLÒ");
    const QStringList attese = {
        GestionePercettori::kRigaInserimento,
        q("001 CCC              COSTA "),
        q("001 MRTNCL80A01H501Z MORTÈ  NICOLÒ"),
        q("001 ANTNLL85A41H501Y ANTONELLI LIA"),
        erede,
        q("001 BLLZOE85A41H501X ÀLBA ZOË"),
        erede,
        q("001 ZZZZZZ99Z99Z999Z DE  ROSSI GIAN LUCA "),
    };
    EXPECT_EQ(g.LISTAPERCETTORI(q("001"), OrdinePercettori::CodiceFiscale, [&](int n) { conteggi.push_back(n); }),
              attese);
    // Three payees are counted, CCC, MRT and ZZZ; neither their heirs nor the orphan move the
    // count.
    EXPECT_EQ(conteggi, (std::vector<int>{0, 1, 2, 3}));

    // By name: the payees and, under the deceased, its heirs by name too.
    const QStringList perNome = {
        GestionePercettori::kRigaInserimento,
        q("001 CCC              COSTA "),
        q("001 ZZZZZZ99Z99Z999Z DE  ROSSI GIAN LUCA "),
        q("001 MRTNCL80A01H501Z MORTÈ  NICOLÒ"),
        q("001 ANTNLL85A41H501Y ANTONELLI LIA"),
        erede,
        q("001 BLLZOE85A41H501X ÀLBA ZOË"),
        erede,
    };
    // ANTONELLI stays ahead of ÀLBA by name as well: the accented letter sorts after the plain A,
    // so the second letters are never compared.
    EXPECT_EQ(g.LISTAPERCETTORI(q("001"), OrdinePercettori::Nominativo), perNome);
}

// A step starts from the payee's key and not from a line number, so it still works when the list
// has been rebuilt since.
TEST_F(Percettori, PrecedenteESuccessivoDallaChiave)
{
    famiglia();
    a.percettore(q("001"), q("NRENRC75D10H501Q"), q("D"), q("NERI"), q("ENRICO"));
    const QStringList l = g.LISTAPERCETTORI(q("001"), OrdinePercettori::CodiceFiscale);
    // 0 insertion, 1 NERI, 2 ROSSI, 3 BIANCHI, 4 its line, 5 VERDI, 6 its line.
    ASSERT_EQ(l.size(), 7);
    using V = VersoPercettore;
    struct Caso {
        const char *nome;
        QString cfp;
        V verso;
        int riga;
        bool limite, assente;
    };
    const Caso casi[] = {
        {"primo, indietro", q("NRENRC75D10H501Q"), V::Precedente, -1, true, false},
        {"primo, avanti", q("NRENRC75D10H501Q"), V::Successivo, 2, false, false},
        {"deceduto, avanti all'erede", kMorto, V::Successivo, 3, false, false},
        {"erede, avanti oltre la riga", kErede1, V::Successivo, 5, false, false},
        {"erede, indietro oltre la riga", kErede2, V::Precedente, 3, false, false},
        {"ultimo erede, avanti", kErede2, V::Successivo, -1, true, false},
        {"non in lista", q("FRRLCU90M01D612H"), V::Successivo, -1, false, true},
    };
    for (const Caso &c : casi) {
        const PassoLista p = GestionePercettori::passo(l, {q("001"), c.cfp}, c.verso);
        EXPECT_EQ(p.riga, c.riga) << c.nome;
        EXPECT_EQ(p.limite, c.limite) << c.nome;
        EXPECT_EQ(p.assente, c.assente) << c.nome;
    }
    // Both texts are given with blanks around them and the message shows neither, so the method
    // trims them before putting the sentence together.
    g.avvisaLimite(V::Successivo, q(" 001"), q(" ROSSI MARIO "));
    EXPECT_EQ(m.texts(), QStringList{q("Ultimo percettore per l'azienda 001 ROSSI MARIO")});
}

// Runs the insertion frame's checks one by one against an archive with a single payee, and ends by
// showing that even the confirmed cases left it as it was.
TEST_F(Percettori, Inserimento)
{
    a.percettore(q("001"), kErede1, q("D"), q("BIANCHI"), q("ANNA"));
    using C = CasellaInserimentoPercettore;
    struct Caso {
        const char *nome;
        DatiInserimentoPercettore dati;
        bool confermato;
        C segna;
        const char *messaggio;
    };
    // "1" finds the payee registered under "001", so the code is padded before the search. The
    // same fiscal code is free in 002, because a key is company and code together. "0" counts as
    // no company. Sixteen digits have the length of a fiscal code but are judged as a VAT number,
    // and refused. An existing payee marks no box.
    const Caso casi[] = {
        {"esistente", {q("1"), kErede1, q("X"), q("Y")}, false, C::Nessuna, "Percettore esistente !!!!"},
        {"altra ditta", {q("002"), kErede1, q("X"), q("Y")}, true, C::Nessuna, nullptr},
        {"codice vuoto", {q("001"), q(" "), q("X"), q("Y")}, false, C::CodiceFiscale, "Inserire Codice Fiscale"},
        {"ditta zero", {q("0"), kErede2, q("X"), q("Y")}, false, C::Azienda, "Inserire Codice Azienda"},
        {"cognome vuoto", {q("001"), kErede2, q(""), q("Y")}, false, C::Cognome, "Inserire Cognome"},
        {"nome vuoto", {q("001"), kErede2, q("X"), q(" ")}, false, C::Nome, "Inserire Nome"},
        {"partita IVA di 16 cifre", {q("001"), q("1234567890123456"), q("X"), q("Y")}, false, C::CodiceFiscale,
         "Lunghezza partita IVA errata"},
        {"partita IVA", {q("001"), q("12345678903"), q("X"), q("Y")}, true, C::Nessuna, nullptr},
    };
    for (const Caso &c : casi) {
        m.clear();
        const auto e = g.confermaInserimento(c.dati);
        EXPECT_EQ(e.confermato, c.confermato) << c.nome;
        EXPECT_EQ(e.segna, c.segna) << c.nome;
        EXPECT_EQ(m.texts(), c.messaggio ? QStringList{q(c.messaggio)} : QStringList()) << c.nome;
    }
    EXPECT_EQ(g.confermaInserimento({q("2"), kErede2, q("X"), q("Y")}).azienda, q("002"));
    EXPECT_EQ(a.conta(QStringLiteral("PERCETTORI")), 1) << "the insertion writes nothing";
}

// The change must reach the payee's own row, its certifications and both places where an heir
// names its deceased, yet stay within the one company.
TEST_F(Percettori, CambioCodiceDelDecedutoSeguitoDaEredi)
{
    famiglia();
    // The same person in company 002 with a certification of its own.
    a.frontespizio(q("002"), q("01234567890"));
    // The same two codes are registered again under 002, so a cascade that filtered by fiscal code
    // and forgot the company would be caught.
    a.percettore(q("002"), kMorto, q("X"), q("ROSSI"), q("MARIO"));
    a.certificazione(q("002"), q("01234567890"), q("01234567890"), kMorto);
    a.percettore(q("002"), kErede1, q("E"), q("BIANCHI"), q("ANNA"), kMorto);
    a.certificazione(q("002"), q("01234567890"), q("01234567890"), kErede1, kMorto);

    EXPECT_EQ(g.controllaNuovoCodice(q("001"), q("12345678903")), EsitoNuovoCodicePercettore::Valido);
    ASSERT_TRUE(g.CAMBIACF(ritorno(), {q("001"), kMorto}, q("12345678903")));
    // The code is typed with eleven digits and stored filled to sixteen, so the new key must be
    // looked up with its five blanks.
    const QString nuovo = q("12345678903     ");
    EXPECT_FALSE(a.esiste(q("001"), kMorto));
    EXPECT_EQ(a.campo(q("001"), nuovo, "PERC_1").toText(), q("ROSSI"));
    // Two certifications of four rows each have moved, and the next line shows that none stayed
    // behind under the old code.
    EXPECT_EQ(a.certificazioni(q("001"), nuovo), 8);
    EXPECT_EQ(a.certificazioni(q("001"), kMorto), 0);
    for (const QString &e : {kErede1, kErede2}) {
        EXPECT_EQ(a.campo(q("001"), e, "PERC_13").toText(), nuovo) << e;
        EXPECT_EQ(a.campo(QStringLiteral("QUADROLDIP1"), q("LDIP1_37"), q("CODAZI = '001' AND CFP = ?"), {e}).toText(),
                  nuovo)
            << e;
    }
    // Company 002 keeps the old code everywhere.
    EXPECT_TRUE(a.esiste(q("002"), kMorto));
    EXPECT_EQ(a.certificazioni(q("002"), kMorto), 4);
    EXPECT_EQ(a.campo(q("002"), kErede1, "PERC_13").toText(), kMorto);
    EXPECT_EQ(a.campo(QStringLiteral("QUADROLDIP1"), q("LDIP1_37"), q("CODAZI = '002'"), {}).toText(), kMorto);

    // The blank at the end of the list line is trimmed, while the new code is shown filled to
    // sixteen as it is stored.
    EXPECT_EQ(GestionePercettori::messaggioCambioEseguito(q("001 RSSMRA40A01H501K ROSSI MARIO "), q("12345678903")),
              q("Per il percettore 001 RSSMRA40A01H501K ROSSI MARIO\r\rCambio codice fiscale eseguito !\r\r"
                "Nuovo codice fiscale 12345678903     "));
}

TEST_F(Percettori, CambioCodiceRifiutatoOSenzaPercettore)
{
    famiglia();
    struct Caso {
        const char *nome;
        const char *nuovo;
        EsitoNuovoCodicePercettore esito;
        const char *messaggio;
    };
    // The payee's own code is refused like anyone else's here, because the call does not say whose
    // code is being changed. An empty box is a result of its own and shows no message.
    const Caso casi[] = {
        {"vuoto", "  ", EsitoNuovoCodicePercettore::Vuoto, nullptr},
        {"lo stesso", "RSSMRA40A01H501K", EsitoNuovoCodicePercettore::Rifiutato, "Percettore esistente !!!!"},
        {"di un altro", "BNCLGU60B02F205D", EsitoNuovoCodicePercettore::Rifiutato, "Percettore esistente !!!!"},
        {"16 cifre", "1234567890123456", EsitoNuovoCodicePercettore::Rifiutato, "Lunghezza partita IVA errata"},
    };
    for (const Caso &c : casi) {
        m.clear();
        EXPECT_EQ(g.controllaNuovoCodice(q("001"), q(c.nuovo)), c.esito) << c.nome;
        EXPECT_EQ(m.texts(), c.messaggio ? QStringList{q(c.messaggio)} : QStringList()) << c.nome;
    }
    // A payee another workstation deleted: nothing moves.
    m.clear();
    // The code is that of nobody in the archive. The change must notice before touching the
    // certifications, or rows would be left under a code without a payee.
    EXPECT_FALSE(g.CAMBIACF(ritorno(), {q("001"), q("NRENRC75D10H501Q")}, q("12345678903")));
    EXPECT_EQ(m.texts(), QStringList{q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                       "La lista dei percettori e' stata aggiornata.")});
    EXPECT_EQ(a.conta(QStringLiteral("QUADROLDIP1"), q("CFP = '12345678903'")), 0);
    // The new code stored by another workstation after the check: refused
    // inside the change, nothing moves.
    m.clear();
    {
        // A second connection to the same archive file plays the other workstation. It writes
        // after the first has opened its tables, so the change must look at the archive again and
        // cannot rely on an earlier check.
        auto altra = db::Database::open(a.percorso());
        altra->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('001', '09876543217')"));
    }
    const qint64 prima = a.certificazioni(q("001"), kMorto);
    EXPECT_FALSE(g.CAMBIACF(ritorno(), {q("001"), kMorto}, q("09876543217")));
    EXPECT_EQ(m.texts(), QStringList{q("Percettore esistente !!!!")});
    // Without this the comparison that follows could pass with nothing to move; the deceased has 8
    // rows at this point.
    EXPECT_GT(prima, 0);
    EXPECT_EQ(a.certificazioni(q("001"), kMorto), prima);
    EXPECT_EQ(a.certificazioni(q("001"), q("09876543217")), 0);
    // A code holding an apostrophe is data like any other.
    ASSERT_TRUE(g.CAMBIACF(ritorno(), {q("001"), kErede1}, q("O'NEILL")));
    EXPECT_TRUE(a.esiste(q("001"), q("O'NEILL")));
    EXPECT_EQ(a.certificazioni(q("001"), q("O'NEILL")), 4);
}

// Deleting a deceased payee takes its heirs along with the certifications of all three, and the
// declaration's FR_43 is brought up to date in the same call.
TEST_F(Percettori, CancellazioneDelDecedutoConEredi)
{
    famiglia();
    {
        // Another return under the same company code, which only another
        // tool can leave.
        kv::test::RigheFuoriRegola fuori(a.db());
        // Two declarations with one company code break the archive's rules, so these rows are
        // written with the rules off.
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("ALTRO0000000000X")}});
        a.certificazione(q("001"), q("ALTRO0000000000X"), q("ALTRO0000000000X"), kErede1, kMorto);
        fuori.commit();
    }
    // No answer was queued and the scripted messages reply Yes; the last case of the next test has
    // to queue a No.
    ASSERT_TRUE(g.confermaCancellazione({q("001"), kMorto}));
    EXPECT_TRUE(m.texts()[0].startsWith(q("001 RSSMRA40A01H501K ROSSI MARIO\r\rVuoi cancellare")));
    // The heirs are mentioned because this payee is of type X; for other types the question ends
    // with the certifications.
    EXPECT_TRUE(m.texts()[0].endsWith(q("ed eventuali eredi collegati al percettore selezionato\r")));
    ASSERT_TRUE(g.CANCELLAPERCETTORE(ritorno(), {q("001"), kMorto}));
    for (const QString &p : {kMorto, kErede1, kErede2})
        EXPECT_FALSE(a.esiste(q("001"), p)) << p;
    EXPECT_EQ(a.certificazioni(q("001"), kMorto), 0);
    EXPECT_EQ(a.certificazioni(q("001"), kErede2), 0);
    // The other return's certification hangs on the heir deleted: it goes too.
    EXPECT_EQ(a.certificazioni(q("001"), kErede1), 0);
    // With the three payees of the family gone, no certification is left to count.
    EXPECT_EQ(a.campo(QStringLiteral("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("0"));

    // The payee is gone now: nothing to delete.
    m.clear();
    EXPECT_FALSE(g.CANCELLAPERCETTORE(ritorno(), {q("001"), kMorto}));
    EXPECT_EQ(m.texts(), QStringList{q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                       "La lista dei percettori e' stata aggiornata.")});
}

// FR_43 counts payees with certifications, not the certifications themselves, and takes in the
// linked companies of the return. The recount also has to happen when the payee deleted had none.
TEST_F(Percettori, CancellazioneRicontaFr43SuTuttoIlRitorno)
{
    // P1 with two certifications, P2 with none, P3 of a linked company with one.
    a.sostituto(q("010"), q("01234567890"), q("001"));
    a.percettore(q("001"), kErede1, q("D"), q("P1"), q("UNO"));
    a.percettore(q("001"), kErede2, q("C"), q("P2"), q("DUE"));
    a.percettore(q("010"), kMorto, q("D"), q("P3"), q("TRE"));
    a.certificazione(q("001"), kCfd, kCfd, kErede1);
    a.certificazione(q("001"), kCfd, kCfd, kErede1);
    a.certificazione(q("010"), kCfd, q("01234567890"), kMorto);
    ASSERT_TRUE(g.confermaCancellazione({q("001"), kErede2}));
    EXPECT_TRUE(m.texts()[0].endsWith(q("tutte le certificazioni di lavoro dipendente\rcollegate al percettore selezionato")));
    ASSERT_TRUE(g.CANCELLAPERCETTORE(ritorno(), {q("001"), kErede2}));
    // Three certifications remain but they belong to two payees, P1 with two and P3 with one, so
    // the figure is 2.
    EXPECT_EQ(a.campo(QStringLiteral("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("2"));

    // The linked company's payee: its rows carry its code and CFS.
    ASSERT_TRUE(g.CANCELLAPERCETTORE({kCfd, q("01234567890"), q("001")}, {q("010"), kMorto}));
    EXPECT_EQ(a.certificazioni(q("010"), kMorto), 0);
    EXPECT_EQ(a.campo(QStringLiteral("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("1"));
    // No means nothing deleted.
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaCancellazione({q("001"), kErede1}));
}

// Checks the lists together with the position each one gives for its code, since a position that
// does not fit the lines would fill the box with the wrong characters.
TEST_F(Percettori, ListeDiCodici)
{
    // An 80-character category gives three lines; a continuation line takes
    // its entry's code. A municipality line gives its last four characters.
    const QString d = QString(38, 'A') + QString(38, 'B') + q("CCCC");
    // 80 characters are broken into lines of 38, 38 and 4. The later lines start with two blanks
    // in place of the code, so the texts stay aligned.
    a.aggiungi(QStringLiteral("TABMIN_SD"), {{"cod_tmsd", q("7")}, {"descR_tmsd", d}});
    const auto cat = g.righeListaCodici(2, q("001"));
    ASSERT_TRUE(cat.has_value());
    EXPECT_EQ(*cat, (QStringList{q("7 ") + QString(38, 'A'), q("  ") + QString(38, 'B'), q("  CCCC")}));
    const PosizioneCodice pc = GestionePercettori::listaCodici(2).posizione;
    EXPECT_EQ(codiceDaRiga(*cat, 1, pc), q("7"));
    EXPECT_EQ(codiceDaRiga(*cat, 2, pc), q("7"));

    const auto comuni = g.righeListaCodici(5, q("001"));
    ASSERT_TRUE(comuni.has_value());
    const int roma = int(comuni->indexOf(q("ROMA RM H501")));
    // indexOf gives -1 when the line is missing, and the test stops here rather than read a code
    // from that index.
    ASSERT_GE(roma, 0);
    EXPECT_EQ(codiceDaRiga(*comuni, roma, GestionePercettori::listaCodici(5).posizione), q("H501"));
    EXPECT_EQ(GestionePercettori::listaCodici(5).casella, perc::CodiceComune);

    // The deceased list: only for an heir, and only when there is one.
    EXPECT_FALSE(g.listaDecedutiConsentita(4, q("D")));
    EXPECT_TRUE(g.listaDecedutiConsentita(4, q("e")));
    // No deceased payee is registered yet, so the result is empty as an optional, which tells the
    // caller not to open the list at all.
    EXPECT_FALSE(g.righeListaCodici(4, q("001")).has_value());
    // Two messages for three calls: the refused type D and the company without deceased payees
    // each show one, and the accepted "e" shows none.
    EXPECT_EQ(m.texts(), (QStringList{q("Lista percettori defunti solo con 'Tipo percettore = E Erede'"),
                                      q("Nessun percettore deceduto presente in archivio percettori")}));
    famiglia();
    // The company is typed as "1" and its payees are found under "001". The heirs, though in the
    // same company, are not in the list.
    const auto morti = g.righeListaCodici(4, q("1"));
    ASSERT_TRUE(morti.has_value());
    EXPECT_EQ(*morti, QStringList{q("001 RSSMRA40A01H501K ROSSI MARIO")});
    EXPECT_EQ(codiceDaRiga(*morti, 0, GestionePercettori::listaCodici(4).posizione), kMorto);
}

// An empty table is not a refusal: the optional holds a list without lines, unlike the deceased
// list, which gives no list at all when it has nothing to show.
TEST_F(Percettori, TabellaCategorieVuota)
{
    const auto righe = g.righeListaCodici(2, q("001"));
    ASSERT_TRUE(righe.has_value());
    EXPECT_TRUE(righe->isEmpty());
}

} // namespace

// A payee an older release registered with its code in small letters is the
// same person as the code typed in capitals: insertion, store and change of
// code refuse it naming the code as registered (nothing stored twice); in
// another company, or for the payee's own row, the capitals are taken.
TEST_F(Percettori, CodiceRegistratoInMinuscoloNonRegistraUnSecondoPercettore)
{
    // The same code as kMorto in small letters. A plain comparison would take the two for
    // different payees, so the registry has to look for this case separately.
    const QString minuscolo = q("rssmra40a01h501k");
    a.percettore(q("001"), minuscolo, q("D"), q("ROSSI"), q("MARIO"));
    a.percettore(q("001"), kErede1, q("D"), q("BIANCHI"), q("ANNA"));
    const QString atteso =
        q("Il percipiente RSSMRA40A01H501K e' gia' nell'anagrafica dei percipienti della ditta 001 con il codice "
          "fiscale scritto in minuscolo (\"rssmra40a01h501k\"): correggerlo in maiuscolo con \"Cambia C.F.\" "
          "nell'anagrafica dei percipienti della ditta 001");
    // Each way into the registry is wrapped as a function that returns true when the code was
    // accepted, so one loop can check them all.
    struct Caso {
        const char *porta;
        std::function<bool()> esegui;
        bool rifiutato;
    };
    // The order counts: the last case re-keys the row in capitals, after which there would be no
    // small letters left to refuse. The fourth and sixth cases differ only in whose code is being
    // changed, kErede1's or the row's own, and that decides between refusal and acceptance.
    const Caso casi[] = {
        {"inserimento", [&] { return g.confermaInserimento({q("1"), kMorto, q("ROSSI"), q("MARIO")}).confermato; }, true},
        {"inserimento con spazi", [&] { return g.confermaInserimento({q("001"), q(" RSSMRA40A01H501K "), q("R"), q("M")}).confermato; }, true},
        {"memorizzazione", [&] { return g.memorizza({q("001"), kMorto}, valido(), true, {}).memorizzato; }, true},
        {"controllo del cambio", [&] { return g.controllaNuovoCodice(q("001"), kMorto, {}, kErede1) == EsitoNuovoCodicePercettore::Valido; }, true},
        {"cambio di un altro", [&] { return g.CAMBIACF(ritorno(), {q("001"), kErede1}, kMorto); }, true},
        {"controllo del suo stesso codice", [&] { return g.controllaNuovoCodice(q("001"), kMorto, {}, minuscolo) == EsitoNuovoCodicePercettore::Valido; }, false},
        {"altra ditta", [&] { return g.confermaInserimento({q("002"), kMorto, q("ROSSI"), q("MARIO")}).confermato; }, false},
        {"il suo stesso codice", [&] { return g.CAMBIACF(ritorno(), {q("001"), minuscolo}, kMorto); }, false},
    };
    for (const Caso &c : casi) {
        m.clear();
        EXPECT_EQ(c.esegui(), !c.rifiutato) << c.porta;
        // The accepted cases must be silent too, so a warning shown along with a success would
        // fail here.
        EXPECT_EQ(m.texts(), c.rifiutato ? QStringList{atteso} : QStringList()) << c.porta;
    }
    // Compares in capitals, so a second row in either spelling would be counted and make this 2.
    EXPECT_EQ(a.conta(QStringLiteral("PERCETTORI"), q("CODAZI = '001' AND upper(CFP) = ?"), {kMorto}), 1);
    EXPECT_TRUE(a.esiste(q("001"), kMorto)) << "its own row re-keyed in capitals";
    // The refused change of this payee left it under its old code.
    EXPECT_TRUE(a.esiste(q("001"), kErede1));
}
