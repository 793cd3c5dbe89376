// The work of KVEMPLOY on the archive: lists, load, checks, store, deletion
// and the cover page's FR_43.
#include "employee/certificazioni.h"
#include "employee/tests/archiviodipendenti.h"
#include "shared/numbers.h"
#include "testsupport/fotografia.h"
#include "testsupport/gancio.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

using namespace kv;
using namespace kv::test;

namespace {

// Each test gets a fresh archive holding the small return of ArchivioDipendenti, a scripted
// message box and the object under test. Members are built in the order they are declared, so the
// archive and the messages must stay above g, which is constructed from them.
class Dipendenti : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ritorno() gives FR_43 the value "0" when called without an argument, so the counter
        // values the tests expect are counted from zero.
        a.ritorno();
        g.APRITAB();
    }
    // The declarant's code is always kDch; a linked company differs by codazi and cfs. With seq
    // left at 0 the key stands for a certification not yet stored, which makes MEMORIZZADATI
    // insert rather than update.
    ChiaveCertificazione chiave(const QString &codazi, const QString &cfs, const QString &cfp, std::int64_t seq = 0)
    {
        return {codazi, kDch, cfs, cfp, seq};
    }
    // A new certification with one amount typed.
    EsitoMemorizzazioneDip nuova(const ChiaveCertificazione &k, const QString &importo = QStringLiteral("100"))
    {
        Certificazione c = GestioneDipendenti::PULISCICAMPI();
        // Record 1, box 1. One amount is enough for the store to go through; the text is
        // normalised on the way, so "100" comes back as "100,00".
        c[1][1] = importo;
        // The second argument stays "001" even when the key names company 002, because the counter
        // FR_43 that the store raises is on the declarant's cover page. The flag true says that
        // data were typed; with false a new certification is refused.
        return g.MEMORIZZADATI(k, QStringLiteral("001"), c, true, segnala);
    }
    ArchivioDipendenti a;
    ScriptedMessages m;
    // Built from a.archivio and m, so it must be declared after both.
    GestioneDipendenti g{a.archivio, m, QStringLiteral("Titolo")};
    std::vector<Segnalazione> segnalate;
    // Collects the signals in the order they arrive, so that a test can look at the last one. The
    // lambda reaches segnalate through this, whichever test runs it.
    GestioneDipendenti::Segnala segnala = [this](const Segnalazione &s) { segnalate.push_back(s); };
};

} // namespace

// Checks the exact text of the payee lines, the place of the heirs under their deceased, the S/N
// mark, the filter, and the way back from a line to its payee.
TEST_F(Dipendenti, ListaPercettoriConSegniEdEredi)
{
    a.percettore(QStringLiteral("001"), QStringLiteral("RSSLCU50A01F205Z"), QStringLiteral("D"), QStringLiteral("ROSSI"),
                 QStringLiteral("LUCA"));
    a.percettore(QStringLiteral("001"), QStringLiteral("RSSNNA80A41F205K"), QStringLiteral("E"), QStringLiteral("ROSSI"),
                 QStringLiteral("ANNA"), QStringLiteral("RSSLCU50A01F205Z"));
    a.certificazione(QStringLiteral("001"), kDch, kDch, kP1);
    a.certificazione(QStringLiteral("001"), kDch, kDch, QStringLiteral("RSSNNA80A41F205K"));
    {
        // Rows only an archive from before can hold: an heir of a code no
        // payee has, and a certification under the linked company's key
        // with the declarant's code, which does not mark the declarant's
        // payee.
        kv::test::RigheFuoriRegola fuori(a.db());
        a.percettore(QStringLiteral("001"), QStringLiteral("XXXNNA80A41F205K"), QStringLiteral("E"),
                     QStringLiteral("ORFANO"), QStringLiteral(""), QStringLiteral("NESSUNO"));
        a.certificazione(QStringLiteral("001"), kDch, kSos, kP2);
        fuori.commit();
    }

    // The progress callback is recorded call by call, to check the whole sequence and not just its
    // end.
    std::vector<int> avanzamento;
    const QStringList tutti = g.LISTAPERCETTORI(QStringLiteral("001"), kDch, kDch, FiltroPercettori::Tutti,
                                                OrdinePercettori::CodiceFiscale,
                                                [&](int n) { avanzamento.push_back(n); });
    // Three payees who are not heirs, one heir and the heir's note make five lines. The heir whose
    // deceased is not among the payees gets no line at all.
    ASSERT_EQ(tutti.size(), 5);
    EXPECT_EQ(tutti[0], q("001 BNCGNN75B02F205Y ") + q("BIANCHI G.").leftJustified(30) + q(" - N"));
    EXPECT_EQ(tutti[1], q("001 RSSLCU50A01F205Z ") + q("ROSSI L.").leftJustified(30) + q(" - N"));
    EXPECT_EQ(tutti[2], q("001 RSSNNA80A41F205K ") + q("ROSSI A.").leftJustified(30) + q(" - S"));
    // The 21 blanks are the width of "001 ", the 16 characters of the code and one more blank, so
    // the note starts under the name column. The heir's own code and company close the line, at
    // positions 57 and 73 counted from zero.
    EXPECT_EQ(tutti[3], QString(21, ' ') + q("EREDE DI ROSSI L") + QString(20, ' ') + q("RSSNNA80A41F205K001"));
    EXPECT_EQ(tutti[4], q("001 VRDLGU80A01F205X ") + q("VERDI L.").leftJustified(30) + q(" - S"));
    // 21 characters up to the name, 30 for the name, 4 for the mark.
    EXPECT_EQ(tutti[0].size(), 55);
    // One call with 0 before the first payee, then one per payee who is not an heir: BNCGNN,
    // RSSLCU and VRDLGU make 3. Heirs do not move the count.
    EXPECT_EQ(avanzamento, (std::vector<int>{0, 1, 2, 3}));

    // LUCA ROSSI has no certification and drops out, but his heir ANNA has one and stays, with her
    // note below. In name order she still comes at her deceased's place, before VERDI.
    const QStringList con = g.LISTAPERCETTORI(QStringLiteral("001"), kDch, kDch, FiltroPercettori::ConCertificazioni,
                                              OrdinePercettori::Nominativo);
    ASSERT_EQ(con.size(), 3);
    EXPECT_TRUE(con[0].startsWith(q("001 RSSNNA80A41F205K")));
    EXPECT_TRUE(rigaDiContinuazione(con[1]));
    EXPECT_TRUE(con[2].startsWith(q("001 VRDLGU80A01F205X")));

    // The heir's "EREDE DI " line chooses the heir.
    const auto p = GestioneDipendenti::percettoreDaRiga(con[1]);
    EXPECT_EQ(p.codazi, q("001"));
    EXPECT_EQ(p.cfp, q("RSSNNA80A41F205K"));
    EXPECT_EQ(GestioneDipendenti::percettoreDaRiga(con[2]).cfp, kP1);
}

namespace {

// The payee list worked out plainly from the archive: every certified
// payee's key and the heirs under each deceased gathered first, then a
// line per payee in the order asked, its heirs' lines under it.
QStringList listaAttesa(db::Database &db, const QString &codazi, const QString &cfd, const QString &cfs,
                        FiltroPercettori filtro, OrdinePercettori ordine, int &esaminati)
{
    // The same order serves the payees and the heirs of one deceased. Heirs are not sorted among
    // the payees: they follow the deceased wherever that one falls.
    const QString perOrdine = ordine == OrdinePercettori::CodiceFiscale ? q("CODAZI, CFP") : q("CODAZI, PERC_1, PERC_2");
    // Codes are compared without the blanks at either end but with their case kept, so " ABC "
    // marks the payee "ABC" while "abc" does not. A set is enough, since several certifications of
    // a payee give one mark.
    std::set<QString> certificati;
    auto c = db.openCursor(q("SELECT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?"), {codazi, cfd, cfs});
    while (c->next())
        certificati.insert(trimBlanks(c->text(q("CFP"))));
    // Heirs are grouped by the trimmed code of the deceased, in cursor order. The four texts are
    // company, code, surname and name, as in the array used for the payees below.
    std::map<QString, std::vector<std::array<QString, 4>>> eredi;
    c = db.openCursor(q("SELECT * FROM PERCETTORI WHERE PERC_11 = 'E' AND CODAZI = ? ORDER BY ") + perOrdine, {codazi});
    while (c->next())
        eredi[trimBlanks(c->text(q("PERC_13")))].push_back(
            {c->text(q("CODAZI")), c->text(q("CFP")), c->text(q("PERC_1")), c->text(q("PERC_2"))});
    // Appends the line of one payee or heir. Code and name are padded and also cut to 16 and 30
    // characters, so a surname of 30 letters pushes out the initial and its full stop. The company
    // is written as stored, blanks included.
    const auto riga = [&](const std::array<QString, 4> &p, QStringList &righe) {
        const bool s = certificati.count(trimBlanks(p[1])) > 0;
        // Under the other filter a payee without certifications adds no line of its own; the
        // caller goes on to its heirs all the same.
        if (s || filtro == FiltroPercettori::Tutti)
            righe << p[0] + ' ' + trimBlanks(p[1]).leftJustified(16, ' ', true) + ' '
                    + (trimBlanks(p[2]) + ' ' + trimBlanks(p[3]).left(1) + '.').leftJustified(30, ' ', true)
                    + (s ? q(" - S") : q(" - N"));
    };
    QStringList righe;
    esaminati = 0;
    // In SQL a comparison with NULL is not true, so a payee whose PERC_11 is NULL is found neither
    // here nor by the query for heirs, and is missing from the list.
    c = db.openCursor(q("SELECT * FROM PERCETTORI WHERE PERC_11 <> 'E' AND CODAZI = ? ORDER BY ") + perOrdine, {codazi});
    while (c->next()) {
        const std::array<QString, 4> p{c->text(q("CODAZI")), c->text(q("CFP")), c->text(q("PERC_1")),
                                       c->text(q("PERC_2"))};
        riga(p, righe);
        // The group is read and not used up: two payees whose codes differ just by outer blanks
        // both get the same heirs. An heir named as deceased by another heir is not looked up
        // here, so that second heir does not show.
        for (const auto &e : eredi[trimBlanks(p[1])]) {
            riga(e, righe);
            // The note is added under both filters, even when the line above it was left out
            // because the heir has no certification.
            righe << GestioneDipendenti::rigaErede(p[2], p[3], e[1], trimBlanks(e[0]));
        }
        // Counts payees examined, not lines written: those the filter hides are included, heirs
        // are not.
        ++esaminati;
    }
    return righe;
}

} // namespace

// Seeded random companies with awkward keys and names: codes with blanks
// at either end or in small letters, numbers, codes and names longer than
// their columns, names beyond ASCII or missing, heirs whose type or
// deceased is written loosely, payees without a type, certifications
// under another company or another payee's case.
TEST_F(Dipendenti, ListaPercettoriComeLaVieneDallArchivio)
{
    // A fixed range of seeds gives the same archives at every run, so the seed printed by a
    // failing check is enough to reproduce it.
    for (unsigned seme = 1; seme <= 12; ++seme) {
        std::mt19937 caso(seme);
        // A number from 0 to n - 1, so n must not be 0. The plain remainder is used because
        // mt19937 yields the same sequence everywhere, while the results of the standard
        // distributions may differ between libraries. Adding or moving a draw changes all the data
        // that follow it.
        const auto tra = [&](int n) { return int(caso() % unsigned(n)); };
        const auto codice = [&] {
            static const QString cifre = q("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab");
            QString t;
            // Three times out of four the length is 1 to 16; otherwise it is 1 to 20, which can
            // exceed the 16 characters of the code column and makes the line cut it.
            for (int n = 1 + tra(tra(4) == 0 ? 20 : 16); n > 0; --n)
                t += cifre[tra(int(cifre.size()))];
            return t;
        };
        // Dresses a code in ways a careless archive may hold: a blank in front one time in six,
        // one or two behind one time in four, small letters one time in ten. The blanks must not
        // stop a match between rows; the change of case must.
        const auto sporca = [&](QString t) {
            if (tra(6) == 0)
                t = ' ' + t;
            if (tra(4) == 0)
                t += QString(1 + tra(2), ' ');
            if (tra(10) == 0)
                t = t.toLower();
            return t;
        };
        // Used for surname and name alike. One draw in twelve gives NULL; the others pick from
        // names with outer blanks, an apostrophe, accents, nothing but blanks, and lengths at or
        // beyond the 30 characters of the column.
        const auto nome = [&]() -> db::Value {
            static const QStringList nomi{q("ROSSI"), q("BIANCHI"), q(" VERDI "), q("D'ANGELO"), q("NICOLÒ"),
                                          q("ÉLISE"), q(""), q("   "), q("DE LA CROIX DE SAINT EXUPÉRY MARIE"),
                                          q("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD")};
            if (tra(12) == 0)
                return db::Value();
            return nomi[tra(int(nomi.size()))];
        };
        db::Database &db = a.db();
        // Payees as an archive from elsewhere may hold them (heirs of codes
        // no payee has among them): written with the archive's rules off.
        kv::test::RigheFuoriRegola t(db);
        // Without these deletions the payees of SetUp and the rows of the seed before would mix
        // with those of this one.
        db.execute(q("DELETE FROM PERCETTORI"));
        db.execute(q("DELETE FROM QUADROLDIP1"));
        QStringList codici;
        for (int i = 0; i < 120; ++i) {
            const QString cfp = tra(8) == 0 ? QString::number(caso() % 100000) : codice();
            // The clean code is remembered, and each use passes through sporca on its own. A
            // payee, its heirs and its certifications can thus carry differently written forms of
            // one code. Adding it before the draws below also keeps tra() from being called with 0
            // at the first turn.
            codici << cfp;
            // The repeated entries set the weights: two draws in eight give a plain "D" and two a
            // plain "E". The loose spellings, the NULL and the unknown type take one each.
            static const QList<db::Value> tipi{q("D"), q("D"), q("E"), q("E"), q("E "), q("e"), db::Value(), q("A")};
            // One time in five the deceased is a fresh random code, most likely nobody's; of the
            // remaining draws one in eight gives NULL, and the rest name a code already drawn,
            // possibly the payee's own.
            const db::Value deceduto = tra(5) == 0 ? db::Value(codice())
                : tra(8) == 0                      ? db::Value()
                                                   : db::Value(sporca(codici[tra(int(codici.size()))]));
            // OR IGNORE skips a row that breaks a uniqueness rule, as when the same company and
            // code are drawn twice, so there may be fewer than 120 payees. The values in braces
            // are evaluated from left to right, which keeps the order of the draws fixed.
            db.execute(q("INSERT OR IGNORE INTO PERCETTORI (CODAZI, CFP, PERC_11, PERC_1, PERC_2, PERC_13) "
                         "VALUES (?, ?, ?, ?, ?, ?)"),
                       {tra(10) == 0 ? q("002") : tra(10) == 0 ? q("001 ") : q("001"), sporca(cfp), tipi[tra(8)], nome(),
                        nome(), deceduto});
        }
        for (int seq = 1; seq <= 90; ++seq) {
            // One certification in five is under the linked company's code, and one in eight under
            // CODAZI 002. Neither may mark a payee in the list asked for 001 and kDch.
            const QString cfs = tra(5) == 0 ? kSos : kDch;
            db.execute(q("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?, ?, ?, ?, ?)"),
                       {tra(8) == 0 ? q("002") : q("001"), kDch, cfs,
                        tra(10) == 0 ? codice() : sporca(codici[tra(int(codici.size()))]), seq});
        }
        // The rows must be committed before the lists are read.
        t.commit();

        for (FiltroPercettori filtro : {FiltroPercettori::Tutti, FiltroPercettori::ConCertificazioni})
            for (OrdinePercettori ordine : {OrdinePercettori::CodiceFiscale, OrdinePercettori::Nominativo}) {
                // Starting at -1 makes a callback that is never called differ from one that ends
                // at 0.
                int esaminati = 0, ultimo = -1;
                const QStringList attese = listaAttesa(db, q("001"), kDch, kDch, filtro, ordine, esaminati);
                // The whole lists are compared, so order, marks, padding and the heirs' notes are
                // checked together for both filters in both orders.
                EXPECT_EQ(g.LISTAPERCETTORI(q("001"), kDch, kDch, filtro, ordine, [&](int n) { ultimo = n; }), attese)
                    << "seed " << seme << ", filter " << int(filtro) << ", order " << int(ordine);
                EXPECT_EQ(ultimo, esaminati) << "seed " << seme;
                // Each list has lines of both marks and heirs' lines to compare.
                if (filtro == FiltroPercettori::Tutti) {
                    EXPECT_GT(attese.filter(q(" - S")).size(), 10) << "seed " << seme;
                    EXPECT_GT(attese.filter(q(" - N")).size(), 10) << "seed " << seme;
                    EXPECT_GT(attese.filter(q("EREDE DI ")).size(), 2) << "seed " << seme;
                }
            }
    }
}

// The three SEQ values are written out of order and with gaps, to tell the number shown in a line
// from the key stored in the archive.
TEST_F(Dipendenti, ListaCertificazioniInOrdineDiSeq)
{
    for (int seq : {40, 12, 15})
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            a.aggiungi(QLatin1String(t), {{"CODAZI", "001"}, {"CFD", kDch}, {"CFS", kDch}, {"CFP", kP1}, {"SEQ", seq}});
    const QStringList l = g.LISTACERTIFICAZIONI(chiave(q("001"), kDch, kP1));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], q("------- INSERIMENTO NUOVA CERTIFICAZIONE -------"));
    // The number on the left is the position in the list, the one on the right the SEQ. Sorted,
    // 12, 15 and 40 become certifications 1, 2 and 3.
    EXPECT_EQ(l[1], q("Certificazione numero 00000001") + QString(30, ' ') + q("00000012"));
    EXPECT_EQ(l[3], q("Certificazione numero 00000003") + QString(30, ' ') + q("00000040"));
    // 30 characters of text, 30 blanks and the 8 digits of SEQ. These digits are what seqDaRiga
    // has to find again.
    EXPECT_EQ(l[3].size(), 68);
    EXPECT_EQ(GestioneDipendenti::seqDaRiga(l[2]), 15);
    EXPECT_EQ(GestioneDipendenti::numeroDaRiga(l[2]), q("00000002"));
    // The heading line gives 0, the same value a key carries for a new certification, so choosing
    // that line leads to an insert.
    EXPECT_EQ(GestioneDipendenti::seqDaRiga(l[0]), 0);
}

// FR_43 counts payees with certifications, each payee once per company, and it is kept on the
// declarant's cover page even when the payee belongs to a linked company.
TEST_F(Dipendenti, PrimaCertificazioneDiUnaDittaCollegataAlzaFr43DelDichiarante)
{
    const EsitoMemorizzazioneDip e = nuova(chiave(q("002"), kSos, kP1));
    ASSERT_TRUE(e.memorizzato);
    EXPECT_TRUE(e.nuova);
    EXPECT_GT(e.seq, 0);
    EXPECT_EQ(a.fr43(), q("1"));
    // One certification is a row in each of the four tables, all sharing one SEQ.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(a.righe(t, e.seq), 1) << t;
    // The outcome returns the texts as they stand after the store, so the amount typed as "100"
    // comes back with its decimals.
    EXPECT_EQ(testoDi(e.testi[1], 1), q("100,00"));
    // LDIP1_57 is not typed by the test: the insert itself sets it to "N".
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_57", "SEQ = " + QString::number(e.seq)).toText(), q("N"));

    // The second certification of the same payee does not count again.
    const EsitoMemorizzazioneDip e2 = nuova(chiave(q("002"), kSos, kP1));
    ASSERT_TRUE(e2.memorizzato);
    EXPECT_NE(e2.seq, e.seq);
    EXPECT_EQ(a.fr43(), q("1"));
    // The same payee under the declarant is another company: it counts.
    ASSERT_TRUE(nuova(chiave(q("001"), kDch, kP1)).memorizzato);
    EXPECT_EQ(a.fr43(), q("2"));
}

// A payee's later certification under the company holding, in a box the
// file carries once for the payee, a value other than the first's is
// stored with a word saying the file cannot be made so; equal values pass
// without a word.
TEST_F(Dipendenti, UnaCertificazioneSuccessivaConRigo1DiversoLoDice)
{
    // Box 1 of record 1 is one of those compared among the certifications of a payee. Two equal
    // amounts give no message.
    ASSERT_TRUE(nuova(chiave(q("001"), kDch, kP1), q("100")).memorizzato);
    ASSERT_TRUE(nuova(chiave(q("001"), kDch, kP1), q("100")).memorizzato);
    EXPECT_TRUE(m.shown().empty()) << qPrintable(m.texts().join(QLatin1Char('\n')));
    // The third certification differs from the first, hence "numero 1 e 3" in the message. It is a
    // warning and not a refusal: the certification is stored.
    const EsitoMemorizzazioneDip e = nuova(chiave(q("001"), kDch, kP1), q("200"));
    EXPECT_TRUE(e.memorizzato);
    ASSERT_EQ(m.shown().size(), 1u);
    const QString testo = m.shown()[0].text;
    EXPECT_EQ(m.shown()[0].icon, Icon::Exclamation);
    for (const QString &t : {kP1, q("certificazioni numero 1 e 3"), q("LDIP1_1"), q("non puo' essere generato")})
        EXPECT_TRUE(testo.contains(t)) << qPrintable(t) << "\n" << qPrintable(testo);
}

// With FR_43 at NULL the first certification must bring it to "1", and neither fail nor leave it
// NULL.
TEST_F(Dipendenti, UnContatoreVuotoContaZero)
{
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = NULL"));
    ASSERT_TRUE(nuova(chiave(q("001"), kDch, kP1)).memorizzato);
    EXPECT_EQ(a.fr43(), q("1"));
}

// An update keeps the SEQ, adds no row and leaves FR_43 alone, since the payee was already
// counted.
TEST_F(Dipendenti, AggiornamentoScriveLeStesseRigheELasciaICampiSenzaCasella)
{
    const std::int64_t seq = nuova(chiave(q("001"), kDch, kP1)).seq;
    // The insert wrote "N" here. A different value shows whether the update writes the column
    // again or leaves it as found.
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_57 = 'S'"));
    const ChiaveCertificazione k = chiave(q("001"), kDch, kP1, seq);
    std::optional<Certificazione> c = g.CARICADATI(k);
    ASSERT_TRUE(c);
    (*c)[1][1] = q("1234,56");
    (*c)[3][ldip::TuttiMesi] = q("1");
    (*c)[3][ldip::mese(3)] = q("1");
    (*c)[3][ldip::mese(4)] = q("1");
    // The box for all months is typed together with March and April. The single months prevail:
    // LDIP3_14 holds one digit per month, so the third and fourth become 1, while LDIP3_13 goes
    // back to 0, and so does the text returned.
    const EsitoMemorizzazioneDip e = g.MEMORIZZADATI(k, q("001"), *c, true, segnala);
    ASSERT_TRUE(e.memorizzato);
    EXPECT_FALSE(e.nuova);
    EXPECT_EQ(e.seq, seq);
    EXPECT_EQ(a.conta("QUADROLDIP1"), 1);
    EXPECT_EQ(a.fr43(), q("1"));
    const QString dove = "SEQ = " + QString::number(seq);
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_57", dove).toText(), q("S"));
    EXPECT_DOUBLE_EQ(a.campo("QUADROLDIP1", "LDIP1_1", dove).toDouble(), 1234.56);
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_14", dove).toText(), q("001100000000"));
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_13", dove).toText(), q("0"));
    EXPECT_EQ(testoDi(e.testi[3], ldip::TuttiMesi), q("0"));
}

// The row in QUADROLDIP1 decides whether a certification exists. The other three may be missing:
// they load as clean records and are created again at the next store.
TEST_F(Dipendenti, RigheDaDueAQuattroMancantiSiVedonoPuliteESiRicreano)
{
    const std::int64_t seq = nuova(chiave(q("001"), kDch, kP1)).seq;
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET LDIP2_1 = 5"));
    // Amounts left empty by another program show as zero.
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_5 = NULL, LDIP1_7 = ''"));
    a.db().execute(QStringLiteral("DELETE FROM QUADROLDIP3"));
    a.db().execute(QStringLiteral("DELETE FROM QUADROLDIP4"));
    // Another certification's rows stand next to it: they are not touched.
    a.aggiungi(QStringLiteral("QUADROLDIP3"), {{"CODAZI", "001"}, {"CFD", kDch}, {"CFS", kDch}, {"CFP", kP1}, {"SEQ", 999},
                                                {"LDIP3_9", 7}});
    const ChiaveCertificazione k = chiave(q("001"), kDch, kP1, seq);
    std::optional<Certificazione> c = g.CARICADATI(k);
    ASSERT_TRUE(c);
    // A row that is present is still read, so the 5 just written tells a real load from a clean
    // record.
    EXPECT_EQ(testoDi((*c)[2], 1), q("5,00"));
    EXPECT_EQ(testoDi((*c)[1], 5), q("0,00"));
    EXPECT_EQ(testoDi((*c)[1], 7), q("0,00"));
    EXPECT_EQ((*c)[3], GestioneDipendenti::PULISCICAMPI()[3]);
    (*c)[3][9] = q("3");
    ASSERT_TRUE(g.MEMORIZZADATI(k, q("001"), *c, true, segnala).memorizzato);
    EXPECT_EQ(a.righe("QUADROLDIP3", seq), 1);
    EXPECT_EQ(a.righe("QUADROLDIP4", seq), 1);
    // The row of certification 999 has the same payee and company and differs by SEQ alone. A
    // store that looked for its row without SEQ would hit this one too.
    EXPECT_EQ(a.campo(q("QUADROLDIP3"), q("LDIP3_9"), q("SEQ = 999")).toInt(), 7);
    EXPECT_DOUBLE_EQ(a.campo("QUADROLDIP3", "LDIP3_9", "SEQ = " + QString::number(seq)).toDouble(), 3.0);
}

TEST_F(Dipendenti, CertificazioneCancellataDaUnAltraPostazione)
{
    const std::int64_t seq = nuova(chiave(q("001"), kDch, kP1)).seq;
    // A second connection to the same file plays the other workstation. It removes just the first
    // row, leaving those in the other three tables.
    ArchivioDiProva altra(a.percorso());
    altra.db().execute(QStringLiteral("DELETE FROM QUADROLDIP1"));
    const ChiaveCertificazione k = chiave(q("001"), kDch, kP1, seq);
    EXPECT_FALSE(g.CARICADATI(k));

    // The messages are compared as a whole list below, so what came before has to go.
    m.clear();
    Certificazione c = GestioneDipendenti::PULISCICAMPI();
    const EsitoMemorizzazioneDip e = g.MEMORIZZADATI(k, q("001"), c, true, segnala);
    EXPECT_FALSE(e.memorizzato);
    // sparita sets this refusal apart from one due to the data: the lists on the screen are out of
    // date and the user has to choose again.
    EXPECT_TRUE(e.sparita);
    EXPECT_EQ(m.texts(), QStringList{q("Certificazione non trovata in archivio: e' stata cancellata o cambiata da un'altra postazione.\r\r"
                                     "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di "
                                     "nuovo il percettore e la certificazione dall'elenco.")});
    EXPECT_EQ(a.conta("QUADROLDIP1"), 0);
    EXPECT_EQ(a.righe("QUADROLDIP2", seq), 1);   // nothing written, nothing added

    // The deletion takes the remaining rows; then a second one finds none.
    // No certification (first row) was deleted here: the count stays.
    m.clear();
    // Finding any row of the certification is enough for the deletion to succeed, even with the
    // first one gone.
    EXPECT_TRUE(g.CANCELLACERTIFICAZIONE(k, q("001")));
    EXPECT_EQ(a.righe("QUADROLDIP2", seq), 0);
    EXPECT_EQ(a.fr43(), q("1"));
    EXPECT_FALSE(g.CANCELLACERTIFICAZIONE(k, q("001")));
    EXPECT_EQ(m.texts(), QStringList{q("Certificazione non trovata in archivio")});
    EXPECT_EQ(a.fr43(), q("1"));
}

TEST_F(Dipendenti, IlContatoreDeiPercettoriSiMuoveSoloPerUnaPrimaRigaCancellata)
{
    // Payee kP1 of agent 002 with two certifications; the first row of one
    // of them is gone. Deleting its rest leaves FR_43 as it is; deleting
    // the other while a first row remains too; the last one lowers it.
    const std::int64_t s1 = nuova(chiave(q("002"), kSos, kP1)).seq;
    const std::int64_t s2 = nuova(chiave(q("002"), kSos, kP1)).seq;
    const std::int64_t s3 = nuova(chiave(q("002"), kSos, kP1)).seq;
    // The counter is set to 5 on purpose, away from the true number of payees. A deletion that
    // counted again would write 0 or 1, while one that takes off one gives 4.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = '5'"));
    a.db().execute(QStringLiteral("DELETE FROM QUADROLDIP1 WHERE SEQ = ?"), {s1});
    ASSERT_TRUE(g.CANCELLACERTIFICAZIONE(chiave(q("002"), kSos, kP1, s1), q("001")));
    EXPECT_EQ(a.fr43(), q("5"));
    for (const char *t : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(a.righe(t, s1), 0) << t;
    // Here a first row is deleted, but the one of s3 remains, so the payee still counts.
    ASSERT_TRUE(g.CANCELLACERTIFICAZIONE(chiave(q("002"), kSos, kP1, s2), q("001")));
    EXPECT_EQ(a.fr43(), q("5"));
    ASSERT_TRUE(g.CANCELLACERTIFICAZIONE(chiave(q("002"), kSos, kP1, s3), q("001")));
    EXPECT_EQ(a.fr43(), q("4"));
}

TEST_F(Dipendenti, CancellazioneDiUnaDiDueEDellUltima)
{
    const std::int64_t s1 = nuova(chiave(q("002"), kSos, kP1)).seq;
    const std::int64_t s2 = nuova(chiave(q("002"), kSos, kP1)).seq;
    EXPECT_EQ(a.fr43(), q("1"));
    ASSERT_TRUE(g.CANCELLACERTIFICAZIONE(chiave(q("002"), kSos, kP1, s1), q("001")));
    EXPECT_EQ(a.fr43(), q("1"));
    // The numbers shown are positions, so after s1 is gone the surviving certification becomes
    // number 1 while keeping its own SEQ.
    const QStringList l = g.LISTACERTIFICAZIONI(chiave(q("002"), kSos, kP1));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(GestioneDipendenti::numeroDaRiga(l[1]), q("00000001"));
    EXPECT_EQ(GestioneDipendenti::seqDaRiga(l[1]), s2);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(a.righe(t, s1), 0) << t;
    ASSERT_TRUE(g.CANCELLACERTIFICAZIONE(chiave(q("002"), kSos, kP1, s2), q("001")));
    EXPECT_EQ(a.fr43(), q("0"));
    // Never below zero.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = '0'"));
    const std::int64_t s3 = nuova(chiave(q("002"), kSos, kP1)).seq;
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = ''"));
    ASSERT_TRUE(g.CANCELLACERTIFICAZIONE(chiave(q("002"), kSos, kP1, s3), q("001")));
    EXPECT_EQ(a.fr43(), q("0"));
}

TEST_F(Dipendenti, LaConfermaDellaCancellazione)
{
    // The answer is queued before the call, because the question is asked inside it.
    m.answer(Answer::No);
    // No certification is stored in this test: the question is built from the key, the number
    // passed in and the payee's name read from the archive. Deleting is a separate call, which the
    // caller makes after a yes.
    EXPECT_FALSE(g.confermaCancellazione(chiave(q("001"), kDch, kP1, 3), q("00000001")));
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Vuoi cancellare la certificazione corrente\r\rN.certificazione 00000001\r"
                                   "001 VRDLGU80A01F205X VERDI LUIGI"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
}

TEST_F(Dipendenti, UnaNuovaCertificazioneSenzaDatiNonSiMemorizza)
{
    // The flag false, and not the content of the record, says that nothing was typed. The store
    // stops before writing, so neither the tables nor FR_43 change.
    const EsitoMemorizzazioneDip e =
        g.MEMORIZZADATI(chiave(q("001"), kDch, kP1), q("001"), GestioneDipendenti::PULISCICAMPI(), false, segnala);
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(m.texts(), QStringList{q("Nessun dato inserito... il nuovo certificato non viene memorizzato")});
    EXPECT_EQ(a.conta("QUADROLDIP1"), 0);
    EXPECT_EQ(a.fr43(), q("0"));
}

// ---- the checks, each in its order ---------------------------------------------

namespace {

// One case of CONTROLLOCAMPI: the boxes typed on a clean certification, the answers to the
// questions it asks, and what must come out.
struct CasoControllo {
    const char *nome;
    std::vector<std::tuple<int, int, const char *>> caselle;   // record, box, text
    std::vector<Answer> risposte;
    // The value CONTROLLOCAMPI returns: 0 lets the store go on, 1 stops it.
    int errore;
    // A null pointer leaves the message unchecked, while "" requires that none was shown.
    const char *messaggio;   // the last message shown ("" none)
    int pagina;              // the page of the last segnalazione (0 none)
    // The boxes marked by the last signal. Empty with a page given means that the signal came and
    // took the marks away, as when week 53 is confirmed.
    std::vector<int> segnate;
};

} // namespace

TEST_F(Dipendenti, IControlliNelLoroOrdine)
{
    // Some cases put two wrong boxes together to fix the order: month 14 in box 9 on page 4 wins
    // over month 13 in box 75 on page 5, and a wrong month on page 12 wins over an impossible date
    // on page 4, so dates come after months. Day and month pairs are marked together: 18 goes with
    // 218 in record 3, 65 with 165 in record 4. A badly formed fiscal code that the user keeps
    // returns 0 but stays marked.
    const std::vector<CasoControllo> casi = {
        {"365 giorni passano", {{1, 4, "365"}}, {}, 0, "", 0, {}},
        {"366 giorni", {{1, 4, "366"}}, {}, 1, "N.GG Non puo' essere maggiore di  365", 1, {4}},
        {"giorni INPDAP", {{3, 126, "400"}}, {}, 1, "N.GG Non puo' essere maggiore di  365", 10, {126}},
        {"settimana 52", {{3, 11, "52"}}, {}, 0, "", 0, {}},
        {"settimana 53 confermata", {{3, 11, "53"}}, {Answer::Yes}, 0,
         "N.settimane maggiore di 52\r\rRispondendo Si conferma il dato inserito\rRispondendo No correggi il dato "
         "inserito",
         8, {}},
        {"settimana 53 da correggere", {{3, 11, "53"}}, {Answer::No}, 1, "N.settimane maggiore di 52\r\rRispondendo Si "
         "conferma il dato inserito\rRispondendo No correggi il dato inserito", 8, {11}},
        {"settimane utili senza regola", {{3, 21, "60"}}, {}, 0, "", 0, {}},
        {"settimana di pagina 9", {{3, 65, "60"}}, {Answer::No}, 1, nullptr, 9, {65}},
        {"giorni sezione 2", {{3, 50, "366"}}, {}, 1, "N.GG Non puo' essere maggiore di  365", 8, {50}},
        {"mese 13", {{4, 1, "13"}}, {}, 1, "MM non puo' essere maggiore di 12", 11, {1}},
        {"mese 12", {{4, 36, "12"}}, {}, 0, "", 0, {}},
        {"dieci cifre", {{1, 37, "0123456789"}}, {}, 1, "Lunghezza partita IVA errata", 2, {37}},
        {"quindici caratteri", {{1, 63, "RSSMRA70A01H501"}}, {}, 1, "Lunghezza codice fiscale errata", 2, {63}},
        {"codice fiscale tenuto", {{2, 71, "RSSMRA70A01H501X"}}, {Answer::Yes}, 0,
         "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", 7, {71}},
        {"codice fiscale con blanchi", {{4, 63, "  RSSMRA70A01H501S "}}, {}, 0, "", 0, {}},
        {"31 aprile", {{3, 18, "31"}, {3, 218, "04"}}, {}, 1, "GG/MM cessazione errato", 8, {18, 218}},
        {"29 febbraio 2002", {{4, 65, "29"}, {4, 165, "02"}}, {}, 1, "GG/MM ricezione mod.730-4 errato", 13, {65, 165}},
        {"giorno senza mese", {{4, 66, "5"}, {4, 166, ""}}, {}, 1, "GG/MM ricezione mod.730-4 rettificativo errato", 13,
         {66, 166}},
        {"coppia vuota", {{3, 18, ""}, {3, 218, "0"}}, {}, 0, "", 0, {}},
        {"mese di pagina 4 prima di pagina 5", {{2, 75, "13"}, {2, 9, "14"}}, {}, 1, "MM non puo' essere maggiore di 12",
         4, {9}},
        {"mese di pagina 5", {{2, 75, "13"}}, {}, 1, "MM non puo' essere maggiore di 12", 5, {75}},
        {"data impossibile", {{2, 6, "31/02/2002"}}, {}, 1, "Data errata", 4, {6}},
        {"data anno zero", {{3, 129, "01/01/0000"}}, {}, 1, "Data errata", 10, {129}},
        {"data dopo il controllo 20", {{2, 7, "31/02/2002"}, {4, 44, "13"}}, {}, 1, "MM non puo' essere maggiore di 12",
         12, {44}},
        {"numero letto rigorosamente", {{1, 4, "1,2,3"}}, {}, 0, "", 0, {}},
        // Last, what the submission file would refuse, in any box.
        {"ente con una lettera", {{3, 2, "1A"}}, {}, 1, "Ente: il valore '1A' non e' un numero di 2 cifre al massimo", 8,
         {2}},
        {"anno di due cifre", {{1, 56, "59"}}, {}, 1, "Periodo d'imposta AAAA: il valore '59' non e' un anno", 3, {56}},
        {"importo negativo dove il file li vuole positivi", {{1, 2, "-5,00"}}, {}, 1,
         "Redditi assimilati a quelli di lavoro dipendente per i quali non è possibile fruire delle detrazioni: il valore "
         "'-5,00' e' negativo: il campo ammette solo valori positivi",
         1, {2}},
        {"testo col piu'", {{3, 15, "+1"}}, {}, 1, "Codice: il valore '+1' non puo' iniziare con il carattere '+'", 8, {15}},
    };
    for (const CasoControllo &caso : casi) {
        Certificazione c = GestioneDipendenti::PULISCICAMPI();
        for (const auto &[r, n, t] : caso.caselle)
            c[r][n] = q(t);
        // Messages and signals are shared by all cases. Without clearing both, a case expecting
        // none would see those of the case before.
        m.clear();
        segnalate.clear();
        for (Answer r : caso.risposte)
            m.answer(r);
        // The two flags, false and true, keep the check for an empty new certification out of the
        // way, so a case types just the boxes it is about.
        EXPECT_EQ(g.CONTROLLOCAMPI(c, false, true, segnala), caso.errore) << caso.nome;
        if (caso.messaggio) {
            EXPECT_EQ(m.texts().isEmpty() ? QString() : m.texts().last(), q(caso.messaggio)) << caso.nome;
        }
        if (caso.pagina == 0) {
            EXPECT_TRUE(segnalate.empty()) << caso.nome;
        } else {
            // back() on an empty vector is undefined, so this has to be an ASSERT. It ends the
            // whole test, and the cases after it do not run.
            ASSERT_FALSE(segnalate.empty()) << caso.nome;
            EXPECT_EQ(segnalate.back().pagina, caso.pagina) << caso.nome;
            EXPECT_EQ(segnalate.back().caselle, caso.segnate) << caso.nome;
        }
    }
}

// A new certification without data raises an error first, acknowledged with Ok. The question on
// the weeks comes later, 60 being above 52, and the Yes sets the result back to 0: the outcome
// follows the last answer, though two messages were shown.
TEST_F(Dipendenti, LaDomandaDelleSettimaneCancellaLErroreDellaCertificazioneVuota)
{
    Certificazione c = GestioneDipendenti::PULISCICAMPI();
    c[3][30] = q("60");
    m.answer(Answer::Ok);
    m.answer(Answer::Yes);
    EXPECT_EQ(g.CONTROLLOCAMPI(c, true, false, segnala), 0);
    EXPECT_EQ(m.texts().size(), 2);
}

TEST_F(Dipendenti, UnErroreDellArchivioNonLasciaNullaAMeta)
{
    const std::int64_t seq = nuova(chiave(q("001"), kDch, kP1)).seq;
    Certificazione c = GestioneDipendenti::PULISCICAMPI();
    c[1][1] = q("9");
    c[2][1] = q("9");
    {
        // The hook runs inside the store, once the second of the four rows is written, and throws
        // as a locked archive would. Two rows are then pending and have to be undone.
        test::GancioDiProva guasto(GestioneDipendenti::dopoSecondaRiga,
                                   [] { throw db::DbError(db::ErrLocked, QStringLiteral("bloccato")); });
        // First an insert for a payee without certifications, then an update of the stored one:
        // the two take different paths, and both must let the error through to the caller.
        EXPECT_THROW(g.MEMORIZZADATI(chiave(q("001"), kDch, kP2), q("001"), c, true, segnala), db::DbError);
        EXPECT_THROW(g.MEMORIZZADATI(chiave(q("001"), kDch, kP1, seq), q("001"), c, true, segnala), db::DbError);
    }
    // Still the single certification stored at the start, with 100 and 0 in its boxes and not the
    // 9 of the interrupted update. FR_43 does not count kP2 either.
    EXPECT_EQ(a.conta("QUADROLDIP1"), 1);
    EXPECT_EQ(a.conta("QUADROLDIP2"), 1);
    EXPECT_DOUBLE_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_1"), q("1")).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(a.campo(q("QUADROLDIP2"), q("LDIP2_1"), q("1")).toDouble(), 0.0);
    EXPECT_EQ(a.fr43(), q("1"));
}

TEST_F(Dipendenti, ListeDeiCodici)
{
    EXPECT_EQ(GestioneDipendenti::listeCodici().size(), 40u);
    // A number without a list gives a null pointer, so callers have to test it before using it.
    EXPECT_EQ(GestioneDipendenti::listaCodici(7), nullptr);
    const ListaCodiciDip &se = *GestioneDipendenti::listaCodici(99);
    // Descriptions are broken every 50 characters. 100 letters fill two lines exactly, without an
    // empty third; 101 need three; 50 need one. Together they make the six lines expected.
    a.aggiungi(q("TABMIN_SE"), {{"cod_tmse", "1"}, {"descr_tmse", QString(100, 'a')}});
    a.aggiungi(q("TABMIN_SE"), {{"cod_tmse", "2"}, {"descr_tmse", QString(100, 'b') + q("c")}});
    a.aggiungi(q("TABMIN_SE"), {{"cod_tmse", "3"}, {"descr_tmse", QString(50, 'd')}});
    const QStringList r = g.righeListaCodici(se);
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0], q("1 ") + QString(50, 'a'));
    EXPECT_EQ(r[1], q("  ") + QString(50, 'a'));
    EXPECT_EQ(r[4], q("  c"));
    EXPECT_EQ(r[5], q("3 ") + QString(50, 'd'));
    EXPECT_EQ(codiceDaRiga(r, 4, GestioneDipendenti::posizioneCodice(se)), q("2"));
    EXPECT_EQ(GestioneDipendenti::didascaliaLista(se), q(" Tabella ministeriale SE"));

    // An explanatory key without rows gives an empty list; a long code is cut.
    const ListaCodiciDip &tipo = *GestioneDipendenti::listaCodici(13);
    EXPECT_TRUE(g.righeListaCodici(tipo).isEmpty());
    // The rows of this kind of list are picked by the key in CAMPO and come in the order of
    // sequenza. The code column is two characters wide, so "ABC" shows as "AB".
    a.aggiungi(q("TABhelpDIP"), {{"CAMPO", "DIP3T19"}, {"sequenza", 1}, {"CODICE", "ABC"}, {"DESCRIZIONE", "Primo"}});
    a.aggiungi(q("TABhelpDIP"), {{"CAMPO", "DIP3T19"}, {"sequenza", 2}, {"CODICE", ""}, {"DESCRIZIONE", "seguito"}});
    const QStringList t = g.righeListaCodici(tipo);
    ASSERT_EQ(t.size(), 2);
    // Two characters of code, one blank and 50 of description make the fixed width of 53.
    EXPECT_EQ(t[0], q("AB Primo").leftJustified(53));
    EXPECT_EQ(t[1], q("   seguito").leftJustified(53));
    // A pick on the continuation line gives the code as shown, already cut to "AB".
    EXPECT_EQ(codiceDaRiga(t, 1, GestioneDipendenti::posizioneCodice(tipo)), q("AB"));
    EXPECT_EQ(GestioneDipendenti::didascaliaLista(tipo), q(" Codifica mod.770/2003"));

    // A municipality row ends with its code.
    const ListaCodiciDip &comuni = *GestioneDipendenti::listaCodici(37);
    const QStringList c = g.righeListaCodici(comuni);
    ASSERT_FALSE(c.isEmpty());
    // QStringList matches the expression against the whole line, hence the ".*" that takes in the
    // rest of it up to the code.
    const int roma = int(c.indexOf(QRegularExpression(q("ROMA RM .*"))));
    // The index is used on the next line, so a missing ROMA must stop the test here.
    ASSERT_GE(roma, 0);
    EXPECT_EQ(codiceDaRiga(c, roma, GestioneDipendenti::posizioneCodice(comuni)), q("H501"));
    EXPECT_EQ(g.righeListaCodici(*GestioneDipendenti::listaCodici(40)).size(), 21);
}

// Between the checks and the store another workstation deletes the payee
// the new certification is for: nothing stored, FR_43 as it was, and the
// message says why. An update of a stored certification is not concerned.
TEST_F(Dipendenti, PercettoreCancellatoTraIControlliELaMemorizzazione)
{
    Certificazione c = GestioneDipendenti::PULISCICAMPI();
    c[1][1] = q("100");
    QStringList dopo;
    // A connection of its own, opened beforehand, so that the deletion comes from outside the
    // store under test.
    auto altra = db::Database::open(a.percorso());
    const EsitoMemorizzazioneDip e =
        g.MEMORIZZADATI(chiave(q("001"), kDch, kP1), q("001"), c, true, segnala, [&] {
            altra->execute(q("DELETE FROM PERCETTORI WHERE CODAZI = '001' AND CFP = ?"), {kP1});
            // The picture is taken after the other workstation's deletion. Comparing with it shows
            // what the store itself changed, which must be nothing.
            dopo = fotografia(*altra, tabelleArchivio());
        });
    EXPECT_FALSE(e.memorizzato);
    EXPECT_FALSE(e.nuova);
    ASSERT_FALSE(m.texts().isEmpty());
    // The same flag as for a vanished certification, though here it is the payee that is gone: the
    // screen has to reload its lists in both cases.
    EXPECT_TRUE(e.sparita);
    EXPECT_EQ(m.texts().last(),
              q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                 "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di "
                                 "nuovo il percettore dall'elenco."));
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), dopo);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(a.conta(t), 0) << t;
    EXPECT_EQ(a.fr43(), q("0"));
    // The refusal must not leave a transaction open, or the next work on this connection would end
    // up inside it.
    EXPECT_EQ(a.db().transactionDepth(), 0);

    // The payee of company 002 with the same fiscal code does not stand in.
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = '002' AND CFP = ?"), {kP1}), 1);
}
