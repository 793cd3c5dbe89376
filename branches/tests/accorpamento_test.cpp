// The merge of branch companies on a small archive: an absorbing company
// and two branches, the second with two linked agents.
#include "archivioaccorpamento.h"
#include "branches/accorpamento.h"
#include "shared/dichiarazione.h"
#include "testsupport/integrita.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Acccorpamento filiali");
// Fiscal codes as the cover pages key them, blank-filled to sixteen.
const QString CFA = QStringLiteral("RSSMRA70A01H501S");  // absorbing company 001
const QString CFB = QStringLiteral("BNCLRA80A41F205G");  // branch 002
const QString CFC = QStringLiteral("12345678903     ");  // branch 003, a VAT number
const QString CFD4 = QStringLiteral("VRDGPP75C15L219H"); // 004, not merged
const QString S1 = QStringLiteral("AGNTUN60A01H501X");   // agents of 003
const QString S2 = QStringLiteral("98765432109     ");
const QString S3 = QStringLiteral("AGNTRE60A01H501Z");   // agent of 001
const QString P1 = QStringLiteral("PRMPRC70A01H501A");   // payees
const QString P2 = QStringLiteral("SCNPRC70A01H501B");
const QString P3 = QStringLiteral("TRZPRC70A01H501C");
const QString P4 = QStringLiteral("QRTPRC70A01H501D");
const QString P5 = QStringLiteral("QNTPRC70A01H501E");
const QString P6 = QStringLiteral("SSTPRC70A01H501F");
const QString P7 = QStringLiteral("STTPRC70A01H501G");
const QString P8 = QStringLiteral("TTVPRC70A01H501H");

struct Fase {
    QString codazi;
    int n, totale;
    QString fase;
    bool operator==(const Fase &) const = default;
};
void PrintTo(const Fase &f, std::ostream *os)
{
    *os << f.codazi.toStdString() << ' ' << f.n << '/' << f.totale << ' ' << f.fase.toStdString();
}

class Accorpamento : public ::testing::Test {
protected:
    Accorpamento()
    {
        a.societa("001", CFA, "ALFA SPA", {{"FR_43", "7"}, {"FR_44", "9"}, {"FR_45", "0"}, {"FR_46", "0"}});
        a.societa("002", CFB, "BETA SRL", {{"FR_43", "3"}});
        a.societa("003", CFC, "GAMMA SNC", {{"FR_43", "4"}});
        a.societa("004", CFD4, "DELTA SAS");
        g.APRITAB();
    }
    ~Accorpamento() override { g.CHIUDITAB(); }

    // The full fixture: payees, certifications, ST rows and agents.
    void popola()
    {
        // P1 is registered by the absorbing company and by branch 002.
        a.percettore("001", P1, {{"PERC_1", "ASSORBENTE"}});
        a.certificazioneDip("001", CFA, CFA, P1);
        a.certificazioneAut("001", CFA, CFA, P4);
        a.percettore("002", P1, {{"PERC_1", "FILIALE"}});
        a.certificazioneDip("002", CFB, CFB, P1);
        a.percettore("002", P2);
        a.certificazioneDip("002", CFB, CFB, P2);
        // An heir of P2, moving with the deceased.
        a.percettore("002", P3, {{"PERC_11", "E"}, {"PERC_13", P2}});
        // A certification of 002 filed with another CFS: it becomes the
        // absorbing company's own.
        // A row only another tool can leave (no agent 002 with that CFS):
        // written with the archive's rules off.
        {
            kv::test::RigheFuoriRegola fuori(a.db());
            a.certificazioneDip("002", CFB, S1, P2);
            fuori.commit();
        }
        a.rigoST("002", CFB, CFB);
        a.rigoST("002", CFB, CFB);
        a.percettore("003", P4);
        a.certificazioneAut("003", CFC, CFC, P4);
        a.certificazioneAut("003", CFC, CFC, P8);
        // Two agents of 003 and one of the absorbing company.
        a.sostituto("010", S1, "003");
        a.percettore("010", P5);
        a.certificazioneDip("010", CFC, S1, P5);
        a.sostituto("011", S2, "003");
        a.certificazioneAut("011", CFC, S2, P6);
        a.rigoST("011", CFC, S2);
        a.sostituto("012", S3, "001");
        a.percettore("012", P7);
        a.certificazioneDip("012", CFA, S3, P7);
        // Company 004 is not merged.
        a.percettore("004", P8);
        a.certificazioneDip("004", CFD4, CFD4, P8);
        a.rigoST("004", CFD4, CFD4);
    }

    EsitoAccorpamento accorpa(std::vector<AziendaAccorpamento> assorbite = {{"002", CFB}, {"003", CFC}})
    {
        const EsitoAccorpamento e =
            g.accorpa({"001", CFA}, assorbite,
                      [this](const QString &c, int n, int t, FaseAccorpamento f) { fasi.push_back({c, n, t, nomeFase(f)}); });
        if (e != EsitoAccorpamento::Eseguito)
            g.avvisaEsito(e, QString());
        return e;
    }

    std::int64_t conta(const char *tabella, const QString &condizione, const db::Params &valori)
    {
        return a.conta(QString::fromLatin1(tabella), condizione, valori);
    }

    test::ArchivioAccorpamento a;
    ScriptedMessages m;
    GestioneAccorpamento g{a.archivio, m, kTitolo};
    std::vector<Fase> fasi;
};

// ---- the lists ------------------------------------------------------------------------

TEST(RigaAzienda, ColumnsAndNames)
{
    struct Caso {
        const char *codazi, *cfd, *fr1, *fr2, *fr3, *fr14, *atteso;
    } casi[] = {
        // Not a natural person: the denomination, even with names filled.
        {"001", "RSSMRA70A01H501S", "ROSSI", "MARIO", "ALFA SPA", "", "001 RSSMRA70A01H501S ALFA SPA"},
        // A VAT number is followed by five blanks; the name starts at 22.
        {"002", "12345678903", "", "", "BETA SRL", " ", "002 12345678903      BETA SRL"},
        // A natural person shows surname and first name even with FR_3.
        {"003", "BNCLRA80A41F205G", "BIANCHI", "LAURA", "IGNORATA", "F", "003 BNCLRA80A41F205G BIANCHI LAURA"},
        // A natural person without names: two blanks after the code.
        {"004", "VRDGPP75C15L219H", "", "", "", "M", "004 VRDGPP75C15L219H  "},
        // Names keep their blanks, inside and at the end.
        {"005", "  VRDGPP75C15L219H ", "DE  ROSSI ", "ANNA ", "", "F", "005 VRDGPP75C15L219H DE  ROSSI  ANNA "},
    };
    for (const Caso &c : casi) {
        const QString r = rigaDichiarazione(q(c.codazi), q(c.cfd), q(c.fr1), q(c.fr2), q(c.fr3), q(c.fr14));
        EXPECT_EQ(r, q(c.atteso)) << c.codazi;
        const AziendaAccorpamento k = GestioneAccorpamento::aziendaDaRiga(r);
        EXPECT_EQ(k.codazi, q(c.codazi));
        EXPECT_EQ(k.cfd.size(), 16);
        EXPECT_EQ(k.cfd.trimmed(), q(c.cfd).trimmed());
    }
}

TEST_F(Accorpamento, ListsInCodeOrderWithoutTheAbsorbingCode)
{
    // A second cover page with the absorbing code is never offered either
    // (one the cover page program refuses: an older archive's).
    {
        test::RigheFuoriRegola fuori(a.db());
        a.societa("001", CFD4, "OMONIMA");
        fuori.commit();
    }
    const QStringList tutte = g.LISTADICHIARAZIONI();
    ASSERT_EQ(tutte.size(), 5);
    EXPECT_EQ(tutte[0], q("001 RSSMRA70A01H501S ALFA SPA"));
    EXPECT_EQ(tutte[1], q("001 VRDGPP75C15L219H OMONIMA"));
    EXPECT_EQ(tutte[3], q("003 12345678903      GAMMA SNC"));
    EXPECT_EQ(g.LISTAFILIALI(tutte[0]),
              (QStringList{q("002 BNCLRA80A41F205G BETA SRL"), q("003 12345678903      GAMMA SNC"),
                           q("004 VRDGPP75C15L219H DELTA SAS")}));
}

// ---- the run -----------------------------------------------------------------------------

TEST_F(Accorpamento, PayeesMovedAndTheOneBothCompaniesRegisterEndsAsOneRow)
{
    popola();
    ASSERT_EQ(accorpa(), EsitoAccorpamento::Eseguito);
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('\n');

    // P1, registered by both: one row, the absorbing company's, and the
    // branch's certifications of P1 under it; nothing left under 002.
    EXPECT_EQ(conta("PERCETTORI", "CFP = ?", {P1}), 1);
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CODAZI = '001' AND CFP = ?", {P1}).toText(), q("ASSORBENTE"));
    EXPECT_EQ(conta("QUADROLDIP1", "CFP = ? AND CODAZI <> '001'", {P1}), 0);
    // P2 and its heir moved, the heir still pointing at P2.
    EXPECT_EQ(conta("PERCETTORI", "CODAZI = '001' AND CFP IN (?, ?)", {P2, P3}), 2);
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_13", "CODAZI = '001' AND CFP = ?", {P3}).toText(), P2);
    EXPECT_EQ(conta("PERCETTORI", "CODAZI = '002'", {}), 0);
    EXPECT_EQ(test::difettiIntegrita(a.db()), QStringList());
    // 003's payee moved; the agents' payees stay under the agents' codes.
    EXPECT_EQ(conta("PERCETTORI", "CODAZI = '001' AND CFP = ?", {P4}), 1);
    EXPECT_EQ(conta("PERCETTORI", "CODAZI = '010' AND CFP = ?", {P5}), 1);
    EXPECT_EQ(conta("PERCETTORI", "CODAZI = '004'", {}), 1);
}

TEST_F(Accorpamento, CertificationsStRowsAndAgentsRekeyed)
{
    popola();
    ASSERT_EQ(accorpa(), EsitoAccorpamento::Eseguito);

    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        SCOPED_TRACE(t);
        // Nothing left in the branches' returns.
        EXPECT_EQ(conta(t, "CFD IN (?, ?)", {CFB, CFC}), 0);
        EXPECT_EQ(conta(t, "CODAZI IN ('002', '003')", {}), 0);
        // Company 004 untouched.
        EXPECT_EQ(conta(t, "CODAZI = '004' AND CFD = ? AND CFS = ?", {CFD4, CFD4}), t == std::string("QUADROLAUT") ? 0 : 1);
    }
    // The branches' rows are the absorbing company's own, whatever their CFS.
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '001' AND CFD = ? AND CFS = ?", {CFA, CFA}), 4);
    EXPECT_EQ(conta("QUADROLDIP4", "CODAZI = '001' AND CFD = ? AND CFS = ?", {CFA, CFA}), 4);
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '001' AND CFP = ?", {P2}), 2);
    EXPECT_EQ(conta("QUADROLAUT", "CODAZI = '001' AND CFD = ? AND CFS = ?", {CFA, CFA}), 3);
    EXPECT_EQ(conta("QUADROST", "CODAZI = '001' AND CFD = ? AND CFS = ?", {CFA, CFA}), 2);

    // Both agents of 003 now belong to 001, their rows filed in its return
    // under their own code and CFS; 001's own agent unchanged.
    EXPECT_EQ(conta("ANAGSOSTITUTI", "ASOST_10 = '001'", {}), 3);
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '010' AND CFD = ? AND CFS = ? AND CFP = ?", {CFA, S1, P5}), 1);
    EXPECT_EQ(conta("QUADROLDIP3", "CODAZI = '010' AND CFD = ? AND CFS = ?", {CFA, S1}), 1);
    EXPECT_EQ(conta("QUADROLAUT", "CODAZI = '011' AND CFD = ? AND CFS = ?", {CFA, S2}), 1);
    EXPECT_EQ(conta("QUADROST", "CODAZI = '011' AND CFD = ? AND CFS = ?", {CFA, S2}), 1);
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '012' AND CFD = ? AND CFS = ?", {CFA, S3}), 1);

    // The absorbed cover pages are gone, the others stay.
    EXPECT_EQ(conta("FRONTESPIZIO", "CODAZI IN ('002', '003')", {}), 0);
    EXPECT_EQ(conta("FRONTESPIZIO", "CODAZI IN ('001', '004')", {}), 2);
    EXPECT_EQ(g.LISTADICHIARAZIONI(), (QStringList{q("001 RSSMRA70A01H501S ALFA SPA"), q("004 VRDGPP75C15L219H DELTA SAS")}));

    // One company at a time, five phases each, then the absorbing company.
    ASSERT_EQ(fasi.size(), 12u);
    EXPECT_EQ(fasi[0], (Fase{"002", 1, 2, "percettori"}));
    EXPECT_EQ(fasi[4], (Fase{"002", 1, 2, "frontespizio"}));
    EXPECT_EQ(fasi[8], (Fase{"003", 2, 2, "sostituti"}));
    EXPECT_EQ(fasi[10], (Fase{"001", 2, 2, "quadro SX"}));
    EXPECT_EQ(fasi[11], (Fase{"001", 2, 2, "conteggi"}));
}

TEST_F(Accorpamento, CountersArePayeesWithCertificationsAndSectionFlagsFollowTheRows)
{
    popola();
    a.rigoSX("002", CFB, "004", {{"SX_3", "5,00"}});
    ASSERT_EQ(accorpa(), EsitoAccorpamento::Eseguito);
    // Employee income: P1 (certified in both companies, counted once), P2,
    // and the agents' P5 and P7. The old 7 and the branches' 3 and 4 count
    // for nothing.
    EXPECT_EQ(a.fr("001", CFA, "FR_43"), q("4"));
    // Self-employment: P4 (twice) and P8 for the company, P6 for agent 011.
    EXPECT_EQ(a.fr("001", CFA, "FR_44"), q("3"));
    // ST rows arrived and an SX amount is not zero.
    EXPECT_EQ(a.fr("001", CFA, "FR_45"), q("1"));
    EXPECT_EQ(a.fr("001", CFA, "FR_46"), q("1"));
}

// FR_45 and FR_46 after merging a branch, from an absorbing cover page
// with both "0": each case adds the rows named.
TEST(BandiereSezioni, FollowTheRowsTheReturnNowHolds)
{
    struct Caso {
        const char *nome;
        std::function<void(test::ArchivioAccorpamento &)> prepara;
        const char *fr45, *fr46;
    } casi[] = {
        {"nothing anywhere", [](test::ArchivioAccorpamento &) {}, "0", "0"},
        {"a branch's ST row", [](test::ArchivioAccorpamento &a) { a.rigoST("004", CFD4, CFD4); }, "1", "0"},
        {"an ST row of the absorbing company's agent",
         [](test::ArchivioAccorpamento &a) {
             a.sostituto("012", S3, "001");
             a.rigoST("012", CFA, S3);
         },
         "1", "0"},
        {"an ST row of its agent filed in another return",
         [](test::ArchivioAccorpamento &a) {
             a.sostituto("012", S3, "001");
             a.rigoST("012", CFD4, S3);
         },
         "0", "0"},
        {"an ST row of another company's agent",
         [](test::ArchivioAccorpamento &a) {
             a.sostituto("013", S1, "005");
             a.rigoST("013", CFA, S1);
         },
         "0", "0"},
        {"a branch's amount", [](test::ArchivioAccorpamento &a) { a.rigoSX("004", CFD4, "012", {{"SX_4", "0,01"}}); }, "0",
         "1"},
        {"a mark of the absorbing row 001",
         [](test::ArchivioAccorpamento &a) { a.rigoSX("001", CFA, "001", {{"SX_9", "1"}}); }, "0", "1"},
        // A branch's marks are dropped, and SX_1 beyond row 001 is no amount
        // of the section.
        {"a branch's mark", [](test::ArchivioAccorpamento &a) { a.rigoSX("004", CFD4, "001", {{"SX_8", "1"}}); }, "0",
         "0"},
        {"SX_1 of row 005", [](test::ArchivioAccorpamento &a) { a.rigoSX("001", CFA, "005", {{"SX_1", "3"}}); }, "0",
         "0"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        test::ArchivioAccorpamento a;
        a.societa("001", CFA, "ALFA SPA", {{"FR_45", "0"}, {"FR_46", "0"}});
        a.societa("004", CFD4, "DELTA SAS");
        // Some cases hold rows only another tool can leave (an agent of no
        // declaration, an agent's row filed in another return): written
        // with the archive's rules off.
        {
            kv::test::RigheFuoriRegola fuori(a.db());
            c.prepara(a);
            fuori.commit();
        }
        ScriptedMessages m;
        GestioneAccorpamento g(a.archivio, m, kTitolo);
        g.APRITAB();
        ASSERT_EQ(g.accorpa({"001", CFA}, {{"004", CFD4}}), EsitoAccorpamento::Eseguito) << g.messaggio().toStdString();
        g.CHIUDITAB();
        EXPECT_EQ(a.fr("001", CFA, "FR_45"), q(c.fr45));
        EXPECT_EQ(a.fr("001", CFA, "FR_46"), q(c.fr46));
    }
}

TEST_F(Accorpamento, EmptyBranchCreatesZeroSxRowsAndClearsNoFlag)
{
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_45 = '1', FR_46 = '1' WHERE CODAZI = '001'"));
    ASSERT_EQ(accorpa({{"004", CFD4}}), EsitoAccorpamento::Eseguito);
    EXPECT_EQ(conta("QUADROSX", "CODAZI = '001' AND CFD = ?", {CFA}), 31);
    EXPECT_EQ(a.sx("001", CFA, "001", "SX_1"), q("0,00"));
    EXPECT_EQ(a.sx("001", CFA, "017", "SX_1"), q("0"));
    EXPECT_EQ(a.sx("001", CFA, "017", "SX_7"), q("0,00"));
    EXPECT_EQ(a.sx("001", CFA, "031", "SX_10"), q("0"));
    EXPECT_EQ(a.fr("001", CFA, "FR_43"), q("0"));
    EXPECT_EQ(a.fr("001", CFA, "FR_44"), q("0"));
    EXPECT_EQ(a.fr("001", CFA, "FR_45"), q("1"));
    EXPECT_EQ(a.fr("001", CFA, "FR_46"), q("1"));
}

TEST_F(Accorpamento, SxSumsInExactCents)
{
    // The absorbing company has rows 001 and 005 only.
    a.rigoSX("001", CFA, "001", {{"SX_1", "0"}, {"SX_2", "1.000,00"}, {"SX_8", "1"}, {"SX_9", "0"}, {"SX_10", "0"}});
    a.rigoSX("001", CFA, "005", {{"SX_1", "3"}, {"SX_2", "10,00"}, {"SX_3", "0"}});
    // Branch 002: its marks and its SX_1 beyond row 001 are dropped; rows
    // "035" and "000" add nothing.
    a.rigoSX("002", CFB, "001", {{"SX_1", "0,10"}, {"SX_2", "0,01"}, {"SX_8", "1"}, {"SX_10", "1"}});
    a.rigoSX("002", CFB, "005", {{"SX_1", "9,00"}, {"SX_2", "2,50"}});
    a.rigoSX("002", CFB, "035", {{"SX_2", "100,00"}});
    a.rigoSX("002", CFB, "000", {{"SX_2", "50,00"}});
    // Branch 003: null amounts count 0; its row 031 has no absorbing row.
    a.rigoSX("003", CFC, "001", {{"SX_1", "0,20"}, {"SX_2", db::Value()}});
    a.rigoSX("003", CFC, "005", {{"SX_2", "  "}, {"SX_3", "0,05"}});
    a.rigoSX("003", CFC, "031", {{"SX_7", "1.234,56"}, {"SX_1", "7"}});

    ASSERT_EQ(accorpa(), EsitoAccorpamento::Eseguito);
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('\n');

    struct Atteso {
        const char *seq, *campo, *valore;
    } attesi[] = {
        {"001", "SX_1", "0,30"},     // 0 + 0,10 + 0,20, not 0.30000000000000004
        {"001", "SX_2", "1000,01"},
        {"001", "SX_8", "1"},        // the absorbing company's marks stay
        {"001", "SX_9", "0"},
        {"001", "SX_10", "0"},       // a branch's mark is lost
        {"005", "SX_1", "3"},        // SX_1 beyond row 001 keeps its text
        {"005", "SX_2", "12,50"},
        {"005", "SX_3", "0,05"},
        {"031", "SX_1", "0"},        // created to hold its sums
        {"031", "SX_7", "1234,56"},
        {"031", "SX_8", "0"},
        {"002", "SX_2", "0,00"},     // created, nothing to hold
    };
    for (const Atteso &x : attesi)
        EXPECT_EQ(a.sx("001", CFA, q(x.seq), x.campo), q(x.valore)) << x.seq << ' ' << x.campo;
    EXPECT_EQ(conta("QUADROSX", "CODAZI = '001' AND CFD = ?", {CFA}), 31);
    // No branch keeps an SX row, not even "035" or "000".
    EXPECT_EQ(conta("QUADROSX", "CODAZI IN ('002', '003')", {}), 0);
    EXPECT_EQ(g.somme()[0][0], Money::fromCents(30));
}

// Apostrophes in names and codes go through the run as data: an archive
// built with them merges into the same rows, text for text, as one built
// with another character in their place.
void popolaConApice(test::ArchivioAccorpamento &a, QChar apice)
{
    auto t = [apice](const char *s) { return q(s).replace(QLatin1Char('\''), apice); };
    a.societa("001", CFA, t("L'ALBA SPA"), {{"FR_43", "0"}, {"FR_44", "0"}, {"FR_45", "0"}, {"FR_46", "0"}});
    a.societa("002", t("DANGL'80A01H501X"), t("D'ANGELO & C. SNC"));
    a.societa("004", CFD4, t("DELL'ORTO SAS"));
    const QString cfb = t("DANGL'80A01H501X"), cfp = t("D'NGLO80A01H501Y"), cfs = t("SST'GN60A01H501Z");
    a.percettore("002", cfp, {{"PERC_1", t("D'ANGELO")}, {"PERC_2", t("NICOLO'")}});
    a.certificazioneDip("002", cfb, cfb, cfp);
    a.certificazioneAut("002", cfb, cfb, cfp);
    a.rigoST("002", cfb, cfb);
    a.rigoSX("002", cfb, "003", {{"SX_2", "5,00"}});
    // An agent of the branch with a quote in its code.
    a.sostituto("010", cfs, "002");
    a.percettore("010", cfp, {{"PERC_1", t("D'ANGELO")}});
    a.certificazioneDip("010", cfb, cfs, cfp);
    // The same payee under company 004, which is not merged.
    a.percettore("004", cfp, {{"PERC_1", t("D'ANGELO")}});
    a.certificazioneDip("004", CFD4, CFD4, cfp);
    a.rigoST("004", CFD4, CFD4);
}

TEST(AccorpamentoConApostrofi, DataMovesIntactAndNothingElseChanges)
{
    const QString cfb = q("DANGL'80A01H501X"), cfp = q("D'NGLO80A01H501Y"), cfs = q("SST'GN60A01H501Z");
    test::ArchivioAccorpamento a;
    popolaConApice(a, QLatin1Char('\''));
    ScriptedMessages m;
    GestioneAccorpamento g(a.archivio, m, kTitolo);
    g.APRITAB();
    const EsitoAccorpamento e = g.accorpa({"001", CFA}, {{"002", cfb}});
    g.CHIUDITAB();
    ASSERT_EQ(e, EsitoAccorpamento::Eseguito) << g.messaggio();

    auto conta = [&a](const char *tabella, const char *condizione, const db::Params &valori) {
        return a.conta(q(tabella), q(condizione), valori);
    };
    // The payee and its names moved as they were, once.
    EXPECT_EQ(conta("PERCETTORI", "CODAZI = '001' AND CFP = ?", {cfp}), 1);
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CODAZI = '001' AND CFP = ?", {cfp}).toText(), q("D'ANGELO"));
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_2", "CODAZI = '001' AND CFP = ?", {cfp}).toText(), q("NICOLO'"));
    // The branch's rows are the absorbing company's own; the agent's keep
    // its code.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(conta(t, "CFD = ?", {cfb}), 0);
        EXPECT_EQ(conta(t, "CODAZI = '001' AND CFD = ? AND CFS = ?", {CFA, CFA}), 1);
    }
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '001' AND CFP = ?", {cfp}), 1);
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '010' AND CFD = ? AND CFS = ? AND CFP = ?", {CFA, cfs, cfp}), 1);
    EXPECT_EQ(conta("ANAGSOSTITUTI", "ASOST_10 = '001' AND CFS = ?", {cfs}), 1);
    EXPECT_EQ(a.sx("001", CFA, "003", "SX_2"), q("5,00"));
    EXPECT_EQ(conta("QUADROSX", "CFD = ?", {cfb}), 0);
    EXPECT_EQ(conta("FRONTESPIZIO", "CFD = ?", {cfb}), 0);
    EXPECT_EQ(a.fr("001", CFA, "FR_3"), q("L'ALBA SPA"));
    // Company 004 and its payee with the same code untouched.
    EXPECT_EQ(a.fr("004", CFD4, "FR_3"), q("DELL'ORTO SAS"));
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_1", "CODAZI = '004' AND CFP = ?", {cfp}).toText(), q("D'ANGELO"));
    EXPECT_EQ(conta("QUADROLDIP1", "CODAZI = '004' AND CFD = ? AND CFP = ?", {CFD4, cfp}), 1);

    // Row for row, field for field, the same archive as the merge of the
    // twin without apostrophes.
    test::ArchivioAccorpamento gemello;
    popolaConApice(gemello, QLatin1Char('#'));
    ScriptedMessages mg;
    GestioneAccorpamento gg(gemello.archivio, mg, kTitolo);
    gg.APRITAB();
    ASSERT_EQ(gg.accorpa({"001", CFA}, {{"002", q("DANGL#80A01H501X")}}), EsitoAccorpamento::Eseguito);
    gg.CHIUDITAB();
    QStringList dopo = test::fotografia(a.db(), test::tabelleArchivio());
    for (QString &r : dopo)
        r.replace(QLatin1Char('\''), QLatin1Char('#'));
    EXPECT_EQ(dopo, test::fotografia(gemello.db(), test::tabelleArchivio()));
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('\n');
}

TEST(ImportoSX, ReadingOfStoredAmounts)
{
    struct Caso {
        db::Value valore;
        std::int64_t centesimi;
    } casi[] = {
        {db::Value(), 0}, {db::Value(""), 0}, {db::Value("   "), 0}, {db::Value("0"), 0},
        {db::Value("1.234,50"), 123450}, {db::Value(" 12,3 "), 1230}, {db::Value(0.1), 10},
        {db::Value(std::int64_t(7)), 700}, {db::Value("-2,50"), -250},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(importoSX(c.valore, "SX_2").cents(), c.centesimi) << c.valore.toText();
    // A text that is no amount stops the run rather than count as 0.
    EXPECT_THROW(importoSX(db::Value("abc"), "SX_2"), db::DbError);
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(Accorpamento, AbsorbingCoverPageDeletedByAnotherWorkstation)
{
    popola();
    {
        // The cover row alone, as a tool other than the suite's could.
        auto altra = kv::test::altraSenzaRelazioni(a.percorso());
        altra->execute(QStringLiteral("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'"));
    }
    const QStringList prima = test::fotografia(a.db(), test::tabelleArchivio());
    EXPECT_EQ(accorpa(), EsitoAccorpamento::AccorpatriceMancante);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("La dichiarazione dell'azienda accorpatrice non e' piu' presente in archivio"));
    EXPECT_EQ(m.shown()[0].title, kTitolo);
    EXPECT_EQ(test::fotografia(a.db(), test::tabelleArchivio()), prima);
    EXPECT_TRUE(fasi.empty());
}

// Between the lists and the merge another workstation changes an absorbed
// declaration: its fiscal code, or the whole declaration gone. The merge
// would find some of its rows by company and others by fiscal code; it is
// refused with the archive as it was.
TEST_F(Accorpamento, AbsorbedDeclarationChangedByAnotherWorkstation)
{
    // What another workstation did after the lists were read. A company
    // code now under another fiscal code is refused; a company with no
    // cover page any more is merged as the list showed it.
    struct Caso {
        const char *nome;
        const char *sql;
        const char *rifiutata; // the company named by the refusal, or null
    };
    const Caso casi[] = {
        {"fiscal code of 002 changed", "UPDATE FRONTESPIZIO SET CFD = 'NWCFDX80A41F205G' WHERE CODAZI = '002'", "002"},
        {"003 deleted and its code taken by another declaration",
         "UPDATE FRONTESPIZIO SET CFD = 'NWCFDX80A41F205G' WHERE CODAZI = '003'", "003"},
        {"declaration 003 deleted", "DELETE FROM FRONTESPIZIO WHERE CODAZI = '003'", nullptr},
        {"003 renumbered 005", "UPDATE FRONTESPIZIO SET CODAZI = '005' WHERE CODAZI = '003'", nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        test::ArchivioAccorpamento b;
        b.societa("001", CFA, "ALFA SPA", {{"FR_43", "7"}});
        b.societa("002", CFB, "BETA SRL", {{"FR_43", "3"}});
        b.societa("003", CFC, "GAMMA SNC", {{"FR_43", "4"}});
        b.percettore("002", P2);
        b.certificazioneDip("002", CFB, CFB, P2);
        b.percettore("003", P4);
        b.certificazioneAut("003", CFC, CFC, P4);
        b.rigoSX("002", CFB, "001", {{"SX_1", "1,00"}});
        ScriptedMessages mm;
        GestioneAccorpamento gg{b.archivio, mm, kTitolo};
        gg.APRITAB();
        {
            // The cover row alone, as a tool other than the suite's could.
            auto altra = kv::test::altraSenzaRelazioni(b.percorso());
            altra->execute(QString::fromLatin1(c.sql));
        }
        const QStringList prima = test::fotografia(b.db(), test::tabelleArchivio());
        const EsitoAccorpamento e = gg.accorpa({"001", CFA}, {{"002", CFB}, {"003", CFC}});
        if (c.rifiutata) {
            EXPECT_EQ(e, EsitoAccorpamento::AssorbitaMancante);
            gg.avvisaEsito(e, QString());
            ASSERT_EQ(mm.shown().size(), 1u);
            EXPECT_EQ(mm.shown()[0].text, QStringLiteral("La dichiarazione dell'azienda %1 da accorpare non e' piu' presente "
                                                         "in archivio con il codice fiscale mostrato")
                                              .arg(QLatin1String(c.rifiutata)));
            EXPECT_EQ(mm.shown()[0].icon, Icon::Critical);
            EXPECT_EQ(test::fotografia(b.db(), test::tabelleArchivio()), prima);
        } else {
            EXPECT_EQ(e, EsitoAccorpamento::Eseguito);
            // Both companies' payees and certifications are the absorbing one's.
            EXPECT_EQ(b.conta("PERCETTORI", "CODAZI = '001'"), 2);
            EXPECT_EQ(b.conta("QUADROLDIP1", "CODAZI = '001' AND CFD = ?", {CFA}), 1);
            EXPECT_EQ(b.conta("QUADROLAUT", "CODAZI = '001' AND CFD = ?", {CFA}), 1);
            EXPECT_EQ(b.conta("FRONTESPIZIO", "CODAZI IN ('002', '003')"), 0);
        }
        gg.CHIUDITAB();
    }
}

TEST_F(Accorpamento, FailureInTheFourthPhaseOfTheSecondCompanyChangesNothing)
{
    popola();
    a.rigoSX("002", CFB, "001", {{"SX_1", "1,00"}});
    // The archive refuses to move 003's agents.
    a.db().execute(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE OF ASOST_10 ON ANAGSOSTITUTI "
                                  "WHEN OLD.ASOST_10 = '003' BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END"));
    const QStringList prima = test::fotografia(a.db(), test::tabelleArchivio());

    EXPECT_EQ(accorpa(), EsitoAccorpamento::Fallito);
    EXPECT_EQ(test::fotografia(a.db(), test::tabelleArchivio()), prima);
    ASSERT_EQ(m.shown().size(), 1u);
    const QString testo = m.shown()[0].text;
    EXPECT_TRUE(testo.startsWith(q("Si e' verificato l'errore n:"))) << testo;
    EXPECT_TRUE(testo.contains(q("riga bloccata"))) << testo;
    EXPECT_TRUE(testo.endsWith(q("\r\rAccorpamento non eseguito: azienda 003, fase sostituti. "
                                 "L'archivio non e' stato modificato")))
        << testo;
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(fasi.back(), (Fase{"003", 2, 2, "sostituti"}));
    // The archive is usable afterwards: the handle holds no transaction.
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

TEST_F(Accorpamento, UnreadableSxAmountStopsTheRunInItsPhase)
{
    a.rigoSX("002", CFB, "001", {{"SX_2", "dieci"}});
    const QStringList prima = test::fotografia(a.db(), test::tabelleArchivio());
    EXPECT_EQ(accorpa(), EsitoAccorpamento::Fallito);
    EXPECT_EQ(test::fotografia(a.db(), test::tabelleArchivio()), prima);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.contains(q("dieci")));
    EXPECT_TRUE(m.shown()[0].text.endsWith(q("azienda 002, fase quadro SX. L'archivio non e' stato modificato")));
}

TEST_F(Accorpamento, QuestionsAndClosingMessage)
{
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaAccorpamento());
    EXPECT_TRUE(g.confermaAccorpamento());
    g.avvisaNessunaSelezione();
    ASSERT_EQ(m.shown().size(), 3u);
    EXPECT_EQ(m.shown()[0].text, q("Attenzione !!!\r\rSei sicuro della variazione ?"));
    EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(m.shown()[2].text, q("Nessuna azienda da accorpare e' stata selezionata "));
    EXPECT_EQ(GestioneAccorpamento::messaggioFine(q("001 RSSMRA70A01H501S ALFA SPA")),
              q("Elaborazione terminata......\r\rLe dichiarazioni delle aziende selezionate sono confluite\r"
                "nella dichiarazione dell'azienda accorpatrice :\r\r001 RSSMRA70A01H501S ALFA SPA"));
}

} // namespace

// A payee one company of the merge registers with its code in small letters
// and another under the same code in capitals is one person: the merge would
// make it stand twice under the absorbing company, so it stops, naming the
// code as registered and the company where to correct it, and changes
// nothing. A company outside the merge, or a payee in small letters alone,
// does not stop it.
TEST(AccorpamentoMinuscole, APayeeInSmallLettersAndInCapitalsStopsTheMerge)
{
    const QString minuscolo = P1.toLower();
    const auto messaggio = [&](const char *ditta, const QString &scritto) {
        return q("Il percipiente ") + P1 + q(" e' gia' nell'anagrafica dei percipienti della ditta ") + q(ditta)
               + q(" con il codice fiscale scritto in minuscolo (\"") + scritto
               + q("\"): correggerlo in maiuscolo con \"Cambia C.F.\" nell'anagrafica dei percipienti della ditta ")
               + q(ditta) + q(" e ripetere l'accorpamento.\r\rAccorpamento non eseguito: l'archivio non e' stato modificato");
    };
    struct Caso {
        const char *nome;
        std::vector<std::pair<const char *, QString>> percettori;   // company, code
        const char *dittaMinuscola;   // nullptr: the merge goes through
        QString scritto;
    };
    const Caso casi[] = {
        {"minuscolo nella filiale", {{"001", P1}, {"002", minuscolo}}, "002", minuscolo},
        {"minuscolo nell'accorpatrice", {{"001", minuscolo}, {"002", P1}}, "001", minuscolo},
        {"tra due filiali", {{"002", minuscolo}, {"003", P1}}, "002", minuscolo},
        {"in parte minuscolo", {{"001", P1}, {"003", q("PRMPRC70a01h501a")}}, "003", q("PRMPRC70a01h501a")},
        {"minuscolo in due modi", {{"002", q("PRMPRC70a01h501a")}, {"003", minuscolo}}, "002", q("PRMPRC70a01h501a")},
        {"fuori dall'accorpamento", {{"001", P1}, {"004", minuscolo}}, nullptr, {}},
        {"solo minuscolo", {{"002", minuscolo}}, nullptr, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        test::ArchivioAccorpamento a;
        a.societa("001", CFA, "ALFA SPA");
        a.societa("002", CFB, "BETA SRL");
        a.societa("003", CFC, "GAMMA SNC");
        a.societa("004", CFD4, "DELTA SAS");
        const QHash<QString, QString> dichiaranti{{q("001"), CFA}, {q("002"), CFB}, {q("003"), CFC}, {q("004"), CFD4}};
        for (const auto &[ditta, cfp] : c.percettori) {
            a.percettore(q(ditta), cfp);
            a.certificazioneDip(q(ditta), dichiaranti[q(ditta)], dichiaranti[q(ditta)], cfp);
        }
        ScriptedMessages m;
        GestioneAccorpamento g{a.archivio, m, kTitolo};
        g.APRITAB();
        const QStringList prima = test::fotografia(a.db(), test::tabelleArchivio());
        const EsitoAccorpamento e = g.accorpa({"001", CFA}, {{"002", CFB}, {"003", CFC}});
        if (c.dittaMinuscola) {
            EXPECT_EQ(e, EsitoAccorpamento::Fallito);
            EXPECT_EQ(g.messaggio(), messaggio(c.dittaMinuscola, c.scritto));
            EXPECT_EQ(test::fotografia(a.db(), test::tabelleArchivio()), prima);
        } else {
            EXPECT_EQ(e, EsitoAccorpamento::Eseguito) << g.messaggio();
        }
        g.CHIUDITAB();
    }
}
