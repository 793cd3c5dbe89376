// Section ST's work on the archive: checks, stored forms, the row list, the
// cover page's ST flag on store and deletion.
#include "payments/quadrost.h"

#include "archivioquadrost.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The declarant files its own rows, so this code stands twice in the key that dichiarante()
// builds; in a linked company's key kCfs takes the second place.
const QString kCfd = q("RSSMRA70A01H501S");
const QString kCfs = q("01234567890");   // a linked company

// Each test gets a new archive with one declarant (001) and one company linked to it (002), an ST
// section open on it, and a message box that records its texts and gives scripted answers. The
// tests call the section directly, without a window.
class QuadroST : public ::testing::Test {
protected:
    QuadroST() : g(a.archivio, m, q("Titolo"))
    {
        // FR_45 starts empty, so a "1" or "0" read from it later was written during the test.
        a.frontespizio(q("001"), kCfd, {{"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")}, {"FR_45", q("")}});
        a.sostituto(q("002"), kCfs, q("001"), {{"ASOST_1", q("ALFA SRL")}});
        g.APRITAB();
    }
    // The body of a destructor runs before the members are destroyed, so the archive and the
    // messages still exist while the section closes its tables.
    ~QuadroST() override { g.CHIUDITAB(); }

    ChiaveST dichiarante() const { return {q("001"), kCfd, kCfd, q("001")}; }
    // Differs from dichiarante() in the first and third parts, the company's own number and code.
    // The second and fourth still name the declarant, which is how a row of 002 finds the cover
    // page of 001.
    ChiaveST collegata() const { return {q("002"), kCfd, kCfs, q("001")}; }

    // A row that passes every check.
    static TestiCampi valida()
    {
        // Over the blank form only the period, one amount and its tax code are filled, so a test
        // that overrides one box changes the outcome through that box.
        TestiCampi t = GestioneQuadroST::pulito();
        t[st::Mese] = q("03");
        t[st::Anno] = q("2002");
        t[st::Ritenute] = q("100,00");
        t[st::Tributo] = q("1001");
        return t;
    }

    // Runs the checks, recording the boxes marked or focused.
    int controlla(const TestiCampi &t)
    {
        // Cleared here so the list holds the last run alone. The messages are not cleared: a test
        // that checks twice calls m.clear() itself in between.
        segnalate.clear();
        return g.CONTROLLOCAMPI(t, [this](int n, bool segna) { segnalate.emplace_back(n, segna); });
    }

    // The order of these members matters: g is built from a.archivio and m, and members are built
    // in declaration order and destroyed in reverse.
    ArchivioQuadroST a;
    ScriptedMessages m;
    GestioneQuadroST g;
    // Box number and whether it is marked as wrong (true) or just given the focus (false), in the
    // order the checks report them.
    std::vector<std::pair<int, bool>> segnalate;
};

TEST_F(QuadroST, NessunDatoSoloFuocoSulMese)
{
    EXPECT_EQ(controlla(GestioneQuadroST::pulito()), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Nessun dato inserito non procedo alla memorizzazione")});
    ASSERT_EQ(segnalate.size(), 1u);
    EXPECT_EQ(segnalate[0], std::make_pair(st::Mese, false));
    // One field filled is data enough for the no-data check.
    m.clear();
    TestiCampi t = GestioneQuadroST::pulito();
    t[st::Tesoreria] = q("1");
    // Tesoreria is no amount, so this run gets past the no-data check and stops at the amounts.
    // The untouched period raises no message of its own.
    EXPECT_EQ(controlla(t), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Nessun importo inserito")});
}

TEST_F(QuadroST, ControlliConIlLoroMessaggio)
{
    struct Caso {
        const char *nome;
        std::vector<std::pair<int, const char *>> caselle;
        int segnata;   // -1: passes
        const char *messaggio;
    };
    // Each case overrides boxes of valida(). Amounts are judged by their sum: 100,00 and -100,00
    // give "Nessun importo inserito", and that message comes before the refusal of a negative
    // Versato. "00" and "0000" count as a missing month and year, so together they pass and alone
    // they are refused. Ritenute, Versato and Interessi require a tax code; Eccesso and Compensate
    // do not.
    const Caso casi[] = {
        {"mese 13", {{st::Mese, "13"}}, st::Mese, "Periodo di rifemento 'MESE ERRATO'"},
        {"mese 00 con l'anno", {{st::Mese, "00"}}, st::Mese,
         "Periodo di riferimento incompleto: indicare mese e anno, oppure nessuno dei due"},
        {"mese e anno vuoti passano", {{st::Mese, "00"}, {st::Anno, "0000"}}, -1, ""},
        {"anno 1899", {{st::Anno, "1899"}}, st::Anno, "Periodo di riferimento 'ANNO NON VALIDO'"},
        {"anno 1900", {{st::Anno, "1900"}}, -1, ""},
        {"anno 0000 col mese", {{st::Anno, "0000"}, {st::Mese, "05"}}, st::Anno,
         "Periodo di riferimento incompleto: indicare mese e anno, oppure nessuno dei due"},
        {"importi che si annullano", {{st::Ritenute, "100,00"}, {st::Versato, "-100,00"}}, st::Ritenute,
         "Nessun importo inserito"},
        {"ritenute senza tributo", {{st::Tributo, " "}}, st::Tributo, "Codice tributo mancante"},
        {"versato senza tributo", {{st::Ritenute, "0,00"}, {st::Versato, "5,00"}, {st::Tributo, ""}}, st::Tributo,
         "Codice tributo mancante"},
        {"interessi senza tributo", {{st::Ritenute, "0,00"}, {st::Interessi, "0,01"}, {st::Tributo, ""}}, st::Tributo,
         "Codice tributo mancante"},
        {"solo eccesso", {{st::Ritenute, "0,00"}, {st::Eccesso, "5,00"}, {st::Tributo, ""}}, -1, ""},
        {"solo compensate", {{st::Ritenute, "0,00"}, {st::Compensate, "5,00"}, {st::Tributo, ""}}, -1, ""},
        {"regione 22", {{st::Regione, "22"}}, st::Regione,
         "Codifica  regione 'NON VALIDO'\r\rCodifica valida DA 1 A 21 "},
        {"regione 99", {{st::Regione, "99"}}, st::Regione,
         "Codifica  regione 'NON VALIDO'\r\rCodifica valida DA 1 A 21 "},
        {"regione 21", {{st::Regione, "21"}}, -1, ""},
        // Last, what the submission file would refuse.
        {"versato negativo", {{st::Ritenute, "10,00"}, {st::Versato, "-5,00"}}, st::Versato,
         "Importo versato: il valore '-5,00' e' negativo: il campo ammette solo valori positivi"},
        {"tributo col piu'", {{st::Tributo, "+104"}}, st::Tributo,
         "Codice tributo: il valore '+104' non puo' iniziare con il carattere '+'"},
        {"regione 5", {{st::Regione, "5"}}, -1, ""},
        {"regione 00", {{st::Regione, "00"}}, -1, ""},
        {"note KLM", {{st::Note, "KLM"}}, -1, ""},
        {"note minuscole", {{st::Note, "ab"}}, -1, ""},
        {"note con spazi dopo", {{st::Note, "AB   "}}, -1, ""},
        {"note AX", {{st::Note, "AX"}}, st::Note,
         "Campo NOTE codifica non valida X\r\rCodifica valida A B C D E K L M N P Q"},
        {"nota con spazio davanti", {{st::Note, " A"}}, st::Note,
         "Campo NOTE codifica non valida  \r\rCodifica valida A B C D E K L M N P Q"},
        // A box that reads as no number counts as 0 and stops nothing.
        {"importo solo segno", {{st::Eccesso, "-"}, {st::Compensate, ","}}, -1, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        m.clear();
        // Built again for each case, so an override does not leak into the next one.
        TestiCampi t = valida();
        for (const auto &[n, testo] : c.caselle)
            t[n] = q(testo);
        const int errore = controlla(t);
        if (c.segnata < 0) {
            EXPECT_EQ(errore, 0);
            EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|');
        } else {
            EXPECT_EQ(errore, 1);
            EXPECT_EQ(m.texts(), QStringList{q(c.messaggio)});
            // Stops the test here if nothing was reported, since back() on an empty vector is
            // undefined.
            ASSERT_FALSE(segnalate.empty());
            // The last report is the one compared, because a run may report more than one box, as
            // the next test shows.
            EXPECT_EQ(segnalate.back(), std::make_pair(c.segnata, true));
        }
    }
}

TEST_F(QuadroST, NotaErrataETributoMancanteDueMessaggiFuocoSulTributo)
{
    TestiCampi t = valida();
    t[st::Note] = q("AX");
    t[st::Tributo] = QString();
    // A wrong note does not end the checks, so a second message follows. The result is still 1: it
    // tells that the row is refused, not how many errors it has.
    EXPECT_EQ(controlla(t), 1);
    EXPECT_EQ(m.texts(), (QStringList{q("Campo NOTE codifica non valida X\r\rCodifica valida A B C D E K L M N P Q"),
                                      q("Codice tributo mancante")}));
    ASSERT_EQ(segnalate.size(), 2u);
    EXPECT_EQ(segnalate.back().first, st::Tributo);
    // With a region that is wrong as well the region is told instead.
    m.clear();
    // The tax code is put right first, so the two messages counted below come from the note and
    // the region.
    t[st::Tributo] = q("1001");
    t[st::Regione] = q("30");
    EXPECT_EQ(controlla(t), 1);
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(segnalate.back().first, st::Regione);
}

TEST_F(QuadroST, FormeMemorizzateERilettura)
{
    TestiCampi t = valida();
    t[st::Mese] = q("3");   // one digit, as typed
    t[st::Ritenute] = q("   1234,50");
    t[st::Eccesso] = q("-");
    t[st::Note] = q("AB");
    t[st::Eventi] = q("C");
    t[st::Tesoreria] = q("1");
    t[st::Regione] = q("7");
    // Sequence number 0 asks for a new row; the number it was given comes back in e.seq and serves
    // for the reads and edits below.
    const EsitoMemorizzazioneST e = g.MEMORIZZADATI(dichiarante(), 0, t, {});
    ASSERT_EQ(e.errore, 0);
    // Year first and month padded to two digits: "3" and "2002" become "200203", so text order is
    // also date order.
    EXPECT_EQ(a.st(e.seq, "ST_1").toText(), q("200203"));
    // The column is read as a double and compared as Money, in whole cents: 1234,50 is 123450.
    EXPECT_EQ(Money::tryFromDouble(a.st(e.seq, "ST_2").toDouble()), Money::fromCents(123450));
    EXPECT_EQ(Money::tryFromDouble(a.st(e.seq, "ST_3").toDouble()), Money());
    EXPECT_EQ(a.st(e.seq, "ST_7").toText(), q("AB"));
    EXPECT_EQ(a.st(e.seq, "ST_12").toText(), q("1"));
    EXPECT_EQ(a.st(e.seq, "ST_13").toText(), q("07"));

    const auto letti = g.CARICADATI(dichiarante(), e.seq);
    ASSERT_TRUE(letti);
    EXPECT_EQ(testoDi(*letti, st::Mese), q("03"));
    EXPECT_EQ(testoDi(*letti, st::Anno), q("2002"));
    EXPECT_EQ(testoDi(*letti, st::Ritenute), q("1234,50"));
    EXPECT_EQ(testoDi(*letti, st::Eccesso), q("0,00"));
    EXPECT_EQ(testoDi(*letti, st::Eventi), q("C"));
    EXPECT_EQ(testoDi(*letti, st::Tesoreria), q("1"));
    EXPECT_EQ(testoDi(*letti, st::Regione), q("07"));

    // An empty region stores "00"; "00" stores the empty text, empties the
    // box and loads back as "00". Both edits of the same row.
    t[st::Regione] = QString();
    // Passing the row's own number rewrites it in place, which is why the count further down is
    // still 1.
    EXPECT_EQ(g.MEMORIZZADATI(dichiarante(), e.seq, t, {}).seq, e.seq);
    EXPECT_EQ(a.st(e.seq, "ST_13").toText(), q("00"));
    t[st::Regione] = q("00");
    const EsitoMemorizzazioneST e2 = g.MEMORIZZADATI(dichiarante(), e.seq, t, {});
    // The result also carries the box texts as they stand after storing, here with the region
    // emptied.
    EXPECT_EQ(testoDi(e2.testi, st::Regione), QString());
    EXPECT_EQ(a.st(e.seq, "ST_13").toText(), QString());
    EXPECT_EQ(testoDi(*g.CARICADATI(dichiarante(), e.seq), st::Regione), q("00"));
    EXPECT_EQ(a.conta(q("QUADROST")), 1);

    // A refused row stores nothing.
    m.clear();
    t[st::Mese] = q("13");
    // With number 0 an accepted row would be added, so an unchanged count shows that the checks
    // run before anything is written.
    EXPECT_EQ(g.MEMORIZZADATI(dichiarante(), 0, t, {}).errore, 1);
    EXPECT_EQ(a.conta(q("QUADROST")), 1);
}

TEST_F(QuadroST, ListaPerPeriodoETributo)
{
    EXPECT_EQ(g.LISTAQUADROST(dichiarante()), QStringList{GestioneQuadroST::kRigaInserimento});
    // The rows go in out of order. 200112 must come first, then the two of 200201 by tax code,
    // 1001 before 1040: s2, s3, s1.
    const auto s1 = a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_10", q("1040")}});
    const auto s2 = a.riga(q("001"), kCfd, kCfd, q("200112"));
    const auto s3 = a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_10", q("1001")}});
    // Its period, 200101, is the earliest of all, so without the filter by company it would head
    // the list.
    a.riga(q("002"), kCfd, kCfs, q("200101"));   // another company's row
    const QStringList righe = g.LISTAQUADROST(dichiarante());
    ASSERT_EQ(righe.size(), 4);
    auto attesa = [](int pos, std::int64_t seq) {
        // 12 characters of text, 8 digits of position, 30 blanks and 8 digits of sequence number
        // make the 58 checked below. The number at the end is what seqDaRiga reads back.
        return q("Riga numero ") + QStringLiteral("%1").arg(pos, 8, 10, QLatin1Char('0')) + QString(30, ' ')
               + QStringLiteral("%1").arg(seq, 8, 10, QLatin1Char('0'));
    };
    EXPECT_EQ(righe[1], attesa(1, s2));
    EXPECT_EQ(righe[2], attesa(2, s3));
    EXPECT_EQ(righe[3], attesa(3, s1));
    EXPECT_EQ(righe[1].size(), 58);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(GestioneQuadroST::seqDaRiga(righe[3]), s1);
    // The insert line yields 0, the same value MEMORIZZADATI takes as a request for a new row.
    EXPECT_EQ(GestioneQuadroST::seqDaRiga(GestioneQuadroST::kRigaInserimento), 0);
}

TEST_F(QuadroST, FlagFR45SulFrontespizioDelDichiarante)
{
    // A linked company's row marks its declarant's cover page, not one
    // filed under the linked company's own code.
    a.frontespizio(q("002"), kCfs, {{"FR_45", q("0")}});
    const auto e1 = g.MEMORIZZADATI(collegata(), 0, valida(), {});
    ASSERT_EQ(e1.errore, 0);
    EXPECT_EQ(a.fr45(q("001")), q("1"));
    // This page was filed with "0", so a flag set on the wrong cover page would show here as "1".
    EXPECT_EQ(a.fr45(q("002")), q("0"));
    EXPECT_EQ(a.st(e1.seq, "CODAZI").toText(), q("002"));
    EXPECT_EQ(a.st(e1.seq, "CFS").toText().trimmed(), kCfs);
    const auto e2 = g.MEMORIZZADATI(dichiarante(), 0, valida(), {});

    // Deleting one of two rows leaves it; deleting the last one clears it.
    EXPECT_TRUE(g.CANCELLARIGA(collegata(), e1.seq));
    // The remaining row belongs to the declarant and the deleted one to the linked company: the
    // flag depends on the rows of both.
    EXPECT_EQ(a.fr45(q("001")), q("1"));
    EXPECT_FALSE(g.CANCELLARIGA(dichiarante(), e1.seq));   // gone already: nothing done
    EXPECT_TRUE(g.CANCELLARIGA(dichiarante(), e2.seq));
    EXPECT_EQ(a.fr45(q("001")), q("0"));
    EXPECT_EQ(a.conta(q("QUADROST")), 0);
    // A missing row gives an empty result, so a caller must test it before reading the fields.
    EXPECT_FALSE(g.CARICADATI(dichiarante(), e2.seq).has_value());
}

TEST_F(QuadroST, ConfermaCancellazioneEListe)
{
    // The answer is queued before the question is asked, because confermaCancellazione() needs it
    // at once.
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaCancellazione());
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Vuoi cancellare la riga corrente"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);

    const QStringList note = g.righeListaCodici(0);
    EXPECT_EQ(note.first(), q("A - se il sostituto ha effettuato i versamenti alla"));
    // The pattern counts the lines that open a code and skips the explanation lines below them.
    // The 11 found match the letters listed in the note check's message.
    EXPECT_EQ(note.filter(QRegularExpression(q("^[A-Z] - "))).size(), 11);
    EXPECT_EQ(g.righeListaCodici(1).filter(QRegularExpression(q("^[A-Z] - "))).size(), 8);
    const QStringList regioni = g.righeListaCodici(2);
    // One line per region, in step with the highest region the checks accept, 21.
    EXPECT_EQ(regioni.size(), 21);
    EXPECT_EQ(regioni.first(), q("01 Abruzzo"));
    EXPECT_EQ(GestioneQuadroST::aggiungiNota(q("AK"), q("K")), q("AK"));
    // The trailing blank is dropped before the letter is added, and the letters already there keep
    // their case.
    EXPECT_EQ(GestioneQuadroST::aggiungiNota(q("ak "), q("B")), q("akB"));

    const QStringList dich = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda);
    // Three lines for two companies: the linked one also takes a continuation line.
    ASSERT_EQ(dich.size(), 3);
    EXPECT_EQ(chiaveSTDaRiga(dich[1]), collegata());
    EXPECT_EQ(chiaveSTDaRiga(dich[0]), dichiarante());
}

} // namespace

namespace {

// The keys of the boxes as the catalogue gives them to the window.
TEST(TastiST, EventiEccezionaliUnaLetteraSola)
{
    const Campo &eventi = catalogoQuadroST()[st::Eventi];
    PlainTextBox box(QString(), eventi.larghezza);
    // Each key passes through the filter, which sees the box's present text, and the box receives
    // what the filter returns.
    auto digita = [&](int key) { box.insertKey(filtraTasto(eventi, box, key)); };
    digita('b');
    EXPECT_EQ(box.text(), q("B"));
    // A second valid letter replaces the first instead of joining it, so the box holds "C" and not
    // "BC".
    digita('c');
    EXPECT_EQ(box.text(), q("C"));
    // This key adds no letter and also wipes the "C" already there.
    digita('h');
    EXPECT_EQ(box.text(), QString());
    digita('Z');
    // Key 8 is backspace, harmless on a box that is already empty.
    digita(8);
    EXPECT_EQ(box.text(), QString());

    const Campo &note = catalogoQuadroST()[st::Note];
    PlainTextBox n(QString(), note.larghezza);
    for (int k : {'a', 'k'})
        n.insertKey(filtraTasto(note, n, k));
    // The notes box, unlike the events one, collects letters: "a" then "k" gives "AK", both turned
    // to capitals.
    EXPECT_EQ(n.text(), q("AK"));
}

} // namespace
