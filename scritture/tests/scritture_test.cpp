// Every store of a row that belongs to a return, and every deletion and
// change of code of a declaration, a linked company, a payee, a fee payee
// or a sender, held between its checks and its write while another
// workstation deletes the declaration, changes its fiscal code or the
// linked company's, merges it into another, reloads it, deletes the sender
// or changes the rows the store read. After each case the store was refused with its message
// and the archive is as the other workstation left it, or the store went
// through; either way no row of a return is left without its declaration,
// no company code and no fiscal code is held by two cover pages.
#include "shared/catalogosostituti.h"
#include "agents/sostituti.h"
#include "cover/frontespizio.h"
#include "feepayees/parcelle.h"
#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoparcelle.h"
#include "employee/certificazioni.h"
#include "payees/percettori.h"
#include "payments/quadrost.h"
#include "selfemployed/lavoroautonomo.h"
#include "senders/fornitori.h"
#include "shared/catalogopercettori.h"
#include "summary/quadrosx.h"

#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"
#include "testsupport/gancio.h"
#include "testsupport/integrita.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kD1 = q("RSSMRA70A01H501S");      // declaration 001
const QString kD1Nuovo = q("RSSMRA70A01H501T"); // its fiscal code after a change
const QString kD3 = q("BNCGNN75B02F205Y");      // declaration 003, that absorbs 001
const QString kAgente = q("01234567890");       // agent 002, linked to 001
const QString kP1 = q("VRDLGU80A01F205X");      // a payee and fee payee of 001
const QString kP2 = q("NREGNN80A01H501U");      // a payee typed anew
const QString kP3 = q("BNCLRA85C41L219K");      // a payee of the linked company 002
// Both workstations may change the same code in one case, so the code this side gives differs from
// kD1Nuovo, which the other side gives. A check on kD1Scelto therefore can't be satisfied by the
// other workstation's change; kAgenteNuovo and kAgenteAltrove are kept apart for the same reason.
const QString kD1Scelto = q("RSSMRA70A01H501U");  // the code KVCOVERS gives 001
const QString kAgenteNuovo = q("01234567891");    // the code KVAGENTS gives 002
const QString kAgenteAltrove = q("01234567892");  // the code another workstation gives 002

// What the other workstation does.
enum class Azione {
    // The order of these values is the column order of every row in casi() and of the azioni array
    // in the main test. A value inserted in the middle shifts the expected outcomes, so all three
    // places must change together.
    Cancella,
    CambiaCodiceFiscale,
    Accorpa,
    Ricarica,
    ModificaRighe,
    CancellaFornitore,
    CambiaCodiceSostituto
};

// Label of the action for the failure trace only. The switch has no default, so a compiler that
// warns on unhandled enumerators points at a value added without its label; the empty string is
// reached only by a value outside the enum.
const char *nome(Azione a)
{
    switch (a) {
    case Azione::Cancella: return "cancella la dichiarazione";
    case Azione::CambiaCodiceFiscale: return "cambia il codice fiscale";
    case Azione::Accorpa: return "accorpa in 003";
    case Azione::Ricarica: return "ricarica";
    case Azione::ModificaRighe: return "modifica le righe lette";
    case Azione::CancellaFornitore: return "cancella il fornitore";
    case Azione::CambiaCodiceSostituto: return "cambia il codice fiscale del sostituto";
    }
    return "";
}

// The tables whose rows carry both CFD, the code of the return, and CFS, the code of the company
// the row is for. QUADROSX is left out because its rows here have no CFS, so each action and check
// that concerns it has a statement of its own.
const QStringList kQuadri = {q("QUADROLDIP1"), q("QUADROLDIP2"), q("QUADROLDIP3"),
                             q("QUADROLDIP4"), q("QUADROLAUT"),  q("QUADROST")};

// The archive every case starts from, filled once: declarations 001 and
// 003, agent 002 linked to 001, a payee with an employee-income and a
// self-employment certification, an ST row and the thirty-one SX rows of
// each declaration, a sender.
struct Partenza {
    // Declared before archivio because members are initialized in this order: the zeros are
    // already in place when the filler, which captures this, writes the real numbers. Placed after
    // it, they could be reset to 0 once the filling was done.
    std::int64_t seqDip = 0, seqAut = 0, seqSt = 0;
    ArchivioPreparato archivio{[this](ArchivioDiProva &a) { riempi(a); }};

    // Rows go in after the rows they depend on: covers first, then the linked company and the
    // payees, then the certifications that name them. Values are chosen so that the amounts of the
    // start, of the other workstation and of the store under test can be told apart.
    void riempi(ArchivioDiProva &a)
    {
        // FR_44 is 1 because the return has one self-employment certification, the QUADROLAUT row
        // added below. cancellaParcella reads this box again and expects 0 once that certification
        // is gone.
        a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", kD1}, {"FR_3", q("ALFA SPA")}, {"FR_43", q("2")},
                                       {"FR_44", q("1")}, {"FR_45", q("1")}, {"FR_46", q("1")}});
        a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("003")}, {"CFD", kD3}, {"FR_3", q("GAMMA SPA")}});
        // ASOST_10 holds the CODAZI of the declaration the company is linked to. Deleting 001
        // finds its linked companies through this column, and a merge repoints it to 003.
        a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", q("002")}, {"CFS", kAgente}, {"ASOST_10", q("001")},
                                        {"ASOST_1", q("BETA SRL")},
                                        {"ASOST_4", q("00000000")}, {"ASOST_7", q("ROMA")}, {"ASOST_8", q("RM")},
                                        {"ASOST_9", q("VIA ROMA 2")}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", q("001")}, {"CFP", kP1}, {"PERC_1", q("VERDI")}, {"PERC_2", q("LUIGI")},
                                     {"PERC_3", q("M")}, {"PERC_4", q("19800101")}, {"PERC_5", q("MILANO")},
                                     {"PERC_6", q("MI")}, {"PERC_11", q("D")}});
        a.aggiungi(q("PERCPARCELLE"), {{"CFP", kP1}, {"APARC_1", q("VERDI")}, {"APARC_2", q("LUIGI")}});
        // One employee-income certification is four rows, one in each QUADROLDIP table, under a
        // single SEQ. The number is taken once from the first table's counter and used for all
        // four.
        seqDip = a.db().nextCounter(q("QUADROLDIP1"), q("SEQ"));
        for (int r = 1; r <= 4; ++r)
            a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(r),
                       {{"CODAZI", q("001")}, {"CFD", kD1}, {"CFS", kD1}, {"CFP", kP1}, {"SEQ", seqDip}});
        // The loop gives the four tables the same columns, so the amount, which belongs to the
        // first table alone, is set afterwards. It starts at 1000; ModificaRighe makes it 1500 and
        // memorizzaDipendente types 2000.
        a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 1000 WHERE SEQ = ?"), {seqDip});
        seqAut = a.db().nextCounter(q("QUADROLAUT"), q("SEQ"));
        a.aggiungi(q("QUADROLAUT"), {{"CODAZI", q("001")}, {"CFD", kD1}, {"CFS", kD1}, {"CFP", kP1}, {"SEQ", seqAut},
                                     {"LAUT_1", q("A")}, {"LAUT_2", q("2002")}, {"LAUT_4", 100.0}, {"LAUT_7", 100.0}});
        seqSt = a.db().nextCounter(q("QUADROST"), q("SEQ"));
        a.aggiungi(q("QUADROST"), {{"CODAZI", q("001")}, {"CFD", kD1}, {"CFS", kD1}, {"SEQ", seqSt},
                                   {"ST_1", q("200203")}, {"ST_2", 100.0}, {"ST_10", q("1001")}, {"ST_12", q("0")}});
        // The linked company's own rows in 001's return: an ST row, and a
        // payee of its own with an employee-income certification.
        a.aggiungi(q("QUADROST"), {{"CODAZI", q("002")}, {"CFD", kD1}, {"CFS", kAgente},
                                   {"SEQ", a.db().nextCounter(q("QUADROST"), q("SEQ"))}, {"ST_1", q("200204")},
                                   {"ST_2", 40.0}, {"ST_10", q("1001")}, {"ST_12", q("0")}});
        // The birth data agree with kP3, as an Italian fiscal code requires: 85C41 is 1 March 1985
        // with 40 added to the day for a woman, and L219 is Torino.
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", q("002")}, {"CFP", kP3}, {"PERC_1", q("BIANCHI")},
                                     {"PERC_2", q("LAURA")}, {"PERC_3", q("F")}, {"PERC_4", q("19850301")},
                                     {"PERC_5", q("TORINO")}, {"PERC_6", q("TO")}, {"PERC_11", q("D")}});
        // Kept local because no store under test opens this certification. It is there so that
        // deleting, merging or changing the code of 001 has rows of another company to carry
        // along.
        const std::int64_t seqCollegata = a.db().nextCounter(q("QUADROLDIP1"), q("SEQ"));
        for (int r = 1; r <= 4; ++r)
            a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(r),
                       {{"CODAZI", q("002")}, {"CFD", kD1}, {"CFS", kAgente}, {"CFP", kP3}, {"SEQ", seqCollegata}});
        a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 400 WHERE SEQ = ?"), {seqCollegata});
        for (const auto &[codazi, cfd] : {std::pair{q("001"), kD1}, std::pair{q("003"), kD3}})
            for (int n = 1; n <= 31; ++n) {
                // SEQ in QUADROSX is text of three digits, so 5 becomes "005". The updates of the
                // actions compare it as a string and would miss an unpadded number.
                const QString seq = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
                // Row 015 alone carries an amount, 750,00 in declaration 001 and 250,50 in 003.
                // The two differ so that their sum after a merge, 1000,50, can't be mistaken for
                // either one.
                const QString importo = n == 15 ? (codazi == q("001") ? q("750,00") : q("250,50")) : q("0");
                a.aggiungi(q("QUADROSX"), {{"CODAZI", codazi}, {"CFD", cfd}, {"SEQ", seq}, {"SX_1", q("0")},
                                           {"SX_2", importo}, {"SX_3", q("0")}, {"SX_4", q("0")}, {"SX_5", q("0")},
                                           {"SX_6", n == 15 ? importo : q("0")}, {"SX_7", q("0")},
                                           {"SX_8", q("0")}, {"SX_9", q("0")}, {"SX_10", q("0")}});
            }
        // The loop above wrote 0 in row 001, which holds the totals of the rows. With row 015 as
        // the only one filled, the total equals that row: 750,00 for 001 and 250,50 for 003.
        for (const auto &[codazi, totale] : {std::pair{q("001"), q("750,00")}, std::pair{q("003"), q("250,50")}})
            a.db().execute(q("UPDATE QUADROSX SET SX_2 = ?, SX_6 = ? WHERE CODAZI = ? AND SEQ = '001'"),
                           {totale, totale, codazi});
        // The sender is tied to no declaration. That is why the actions on returns leave its
        // stores free to go through, and why deleting it disturbs no store but its own.
        a.aggiungi(q("ANAFORNMAGNETICO"), {{"CODFORNITORE", q("001")}, {"FORN_1", q("1")}, {"FORN_2", q("NERI")},
                                           {"FORN_3", q("ANNA")}});
    }
};

const Partenza &partenza()
{
    // Built on the first call and kept for the whole run, so the filling is paid once. Cases must
    // work on the copy made by Ambiente and never on this archive, or one case would change the
    // start of the next.
    static const Partenza p;
    return p;
}

// One case's own copy of that archive.
class Ambiente {
public:
    // With `regole` the store's handle keeps the archive's relations on, as
    // every program's does; without, the store alone must leave the archive
    // whole.
    explicit Ambiente(bool regole = true)
        : a(partenza().archivio.copia()), seqDip(partenza().seqDip), seqAut(partenza().seqAut),
          seqSt(partenza().seqSt)
    {
        // A second handle on the same file, opened after the copy exists. What it commits reaches
        // the store's handle only through the archive, as it would from another program. Relations
        // are switched off, when asked, on the store's handle alone; this one stays as opened.
        altra = db::Database::open(a.percorso());
        if (!regole)
            test::senzaRelazioni(a.db());
    }

    // The other workstation's work, on a handle of its own, in one
    // transaction as its program runs it.
    void agisci(Azione azione)
    {
        db::Database &d = *altra;
        // One transaction for the whole action, so the store's handle finds either none of it or
        // all of it. A half-done deletion would show up in the integrity checks as a fault of the
        // store.
        db::Transaction tr(d);
        switch (azione) {
        // The rows of the return are found by CFD alone, so those of linked company 002 go too.
        // Dependent rows are deleted before the cover they hang on. The fee payee in PERCPARCELLE
        // stays, which is why the fee payee stores still succeed after this action.
        case Azione::Cancella:
            for (const QString &t : kQuadri)
                d.execute(QStringLiteral("DELETE FROM %1 WHERE CFD = ?").arg(t), {kD1});
            d.execute(q("DELETE FROM QUADROSX WHERE CODAZI = '001' AND CFD = ?"), {kD1});
            d.execute(q("DELETE FROM PERCETTORI WHERE CODAZI IN ('001', '002')"));
            d.execute(q("DELETE FROM ANAGSOSTITUTI WHERE ASOST_10 = '001'"));
            d.execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001' AND CFD = ?"), {kD1});
            break;
        // Payees and the linked company are untouched, because they are tied to the declaration by
        // CODAZI 001, which doesn't change. Stores keyed on CODAZI therefore still find their row,
        // while those keyed on the old CFD must be refused.
        case Azione::CambiaCodiceFiscale:
            d.execute(q("UPDATE FRONTESPIZIO SET CFD = ? WHERE CODAZI = '001' AND CFD = ?"), {kD1Nuovo, kD1});
            for (const QString &t : kQuadri) {
                // The declarant's own rows have CFS equal to CFD and need both changed. This must
                // run before the next update: that one moves every remaining row away from kD1,
                // after which this condition would match nothing and the old CFS would stay.
                d.execute(QStringLiteral("UPDATE %1 SET CFD = ?, CFS = ? WHERE CODAZI = '001' AND CFD = ? AND CFS = ?")
                              .arg(t),
                          {kD1Nuovo, kD1Nuovo, kD1, kD1});
                // What still carries kD1 at this point belongs to the linked company. Only the
                // return's code changes there; CFS keeps the company's own code.
                d.execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CFD = ?").arg(t), {kD1Nuovo, kD1});
            }
            d.execute(q("UPDATE QUADROSX SET CFD = ? WHERE CODAZI = '001' AND CFD = ?"), {kD1Nuovo, kD1});
            break;
        // After the merge, 001 no longer exists under any key. Rows of the declarant take CODAZI,
        // CFD and CFS of 003, while those of the linked company keep CODAZI 002 and their CFS and
        // only change return. Row numbers don't change, so a store that looked for its row by SEQ
        // alone would still find it, now in another declaration.
        case Azione::Accorpa:
            for (const QString &t : kQuadri) {
                // Same order as in the change of code: rows with CFS equal to kD1 first, then the
                // rest. Reversed, the declarant's rows would keep CODAZI 001 and lose their cover
                // when it is deleted below.
                d.execute(QStringLiteral("UPDATE %1 SET CODAZI = '003', CFD = ?, CFS = ? WHERE CODAZI = '001' AND "
                                         "CFD = ? AND CFS = ?")
                              .arg(t),
                          {kD3, kD3, kD1, kD1});
                // Rows of linked company 002 follow the return into 003. Their CODAZI and CFS are
                // left alone.
                d.execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CFD = ?").arg(t), {kD3, kD1});
            }
            d.execute(q("UPDATE ANAGSOSTITUTI SET ASOST_10 = '003' WHERE ASOST_10 = '001'"));
            // Payee P1 can move as it is, because 003 starts without payees and no duplicate key
            // arises.
            d.execute(q("UPDATE PERCETTORI SET CODAZI = '003' WHERE CODAZI = '001'"));
            // The absorbed company's sums go to the absorbing declaration.
            d.execute(q("UPDATE QUADROSX SET SX_2 = '1000,50', SX_6 = '1000,50' WHERE CODAZI = '003' AND SEQ IN "
                        "('001', '015')"));
            // The rows of 001 can go because their amounts were added to 003 just above: 750,00 +
            // 250,50 = 1000,50, in row 015 and in the total row 001.
            d.execute(q("DELETE FROM QUADROSX WHERE CODAZI = '001'"));
            d.execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'"));
            break;
        // The keys of the declaration survive but the row numbers don't. A store that modifies a
        // row by its old SEQ finds nothing and must be refused, while one that adds a new row
        // still finds its declaration and goes through.
        case Azione::Ricarica:
            // The return's rows replaced by those of the file: new numbers,
            // the file's amounts.
            for (const QString &t : kQuadri)
                d.execute(QStringLiteral("UPDATE %1 SET SEQ = SEQ + 1000 WHERE CFD = ?").arg(t), {kD1});
            // Changes a line that KVCREDIT has read, so its store must be refused even though the
            // declaration is still there under the same codes.
            d.execute(q("UPDATE QUADROSX SET SX_2 = '300,00' WHERE CODAZI = '001' AND SEQ = '015'"));
            d.execute(q("UPDATE FRONTESPIZIO SET FR_3 = 'ALFA SPA RICARICATA' WHERE CODAZI = '001'"));
            break;
        // No key changes here, only contents. There is one change for each table that a modifying
        // store reads, so each of them meets a row that differs from the one it showed. A new
        // screen that modifies rows of another table needs its change added here.
        case Azione::ModificaRighe:
            d.execute(q("UPDATE QUADROST SET ST_2 = 150 WHERE SEQ = ?"), {seqSt});
            d.execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 1500 WHERE SEQ = ?"), {seqDip});
            d.execute(q("UPDATE QUADROLAUT SET LAUT_4 = 150, LAUT_7 = 150 WHERE SEQ = ?"), {seqAut});
            // Row 005 is also the line memorizzaSX types, and with the same amount, 70,00. The
            // store is still expected to be refused.
            d.execute(q("UPDATE QUADROSX SET SX_2 = '70,00', SX_6 = '70,00' WHERE CODAZI = '001' AND SEQ = '005'"));
            d.execute(q("UPDATE FRONTESPIZIO SET FR_3 = 'ALFA SPA ALTRA' WHERE CODAZI = '001'"));
            d.execute(q("UPDATE ANAFORNMAGNETICO SET FORN_3 = 'ANNA MARIA' WHERE CODFORNITORE = '001'"));
            d.execute(q("UPDATE PERCETTORI SET PERC_5 = 'TORINO', PERC_6 = 'TO' WHERE CODAZI = '001' AND CFP = ?"),
                      {kP1});
            d.execute(q("UPDATE PERCPARCELLE SET APARC_5 = 'TORINO', APARC_6 = 'TO' WHERE CFP = ?"), {kP1});
            d.execute(q("UPDATE ANAGSOSTITUTI SET ASOST_9 = 'VIA ROMA 3' WHERE CODAZI = '002'"));
            break;
        case Azione::CancellaFornitore:
            d.execute(q("DELETE FROM ANAFORNMAGNETICO WHERE CODFORNITORE = '001'"));
            break;
        // The company stays under CODAZI 002 and linked to 001; only its own code changes, in its
        // rows and in ANAGSOSTITUTI. Stores that name the company by 002 and kAgente no longer
        // find it, while those for the declarant or its payees are not concerned.
        case Azione::CambiaCodiceSostituto:
            for (const QString &t : kQuadri)
                d.execute(QStringLiteral("UPDATE %1 SET CFS = ? WHERE CODAZI = '002' AND CFS = ?").arg(t),
                          {kAgenteAltrove, kAgente});
            d.execute(q("UPDATE ANAGSOSTITUTI SET CFS = ? WHERE CODAZI = '002' AND CFS = ?"), {kAgenteAltrove, kAgente});
            break;
        }
        // Here the action becomes visible to the store's handle. The callback of the main test
        // takes its snapshot after this point, so it records the archive complete with the other
        // workstation's work.
        tr.commit();
    }

    ArchivioDiProva a;
    // Collects the messages the program would show. The main test reads them after the store: a
    // refusal must have left at least one, a success none.
    ScriptedMessages m;
    // Declared after the archive copy, so it is destroyed, and its handle closed, before the copy
    // is.
    std::unique_ptr<db::Database> altra;
    std::int64_t seqDip = 0, seqAut = 0, seqSt = 0;
};

// A store as its window runs it: what the screen read first, then the store
// whose checks pass; `altra` runs where the store's checks are over and its
// transaction not yet begun. True when it reports the data stored.
using Memorizzazione = std::function<bool(Ambiente &, const std::function<void()> &altra)>;

// A complete new row, valid by itself, so that a refusal can only come from what the other
// workstation did. The amount 999,00 appears nowhere in the starting archive.
TestiCampi rigaST()
{
    TestiCampi t = GestioneQuadroST::pulito();
    t[st::Mese] = q("04");
    t[st::Anno] = q("2002");
    t[st::Ritenute] = q("999,00");
    t[st::Tributo] = q("1001");
    return t;
}

bool memorizzaST(Ambiente &e, const std::function<void()> &altra, const ChiaveST &chiave, bool modifica)
{
    // The new row and the modified row share this path: number 0 asks for a new row, e.seqSt for
    // the existing one. That number belongs to the declarant's row, so modifica goes with
    // kSTDichiarante and not with the linked company's key.
    GestioneQuadroST g(e.a.archivio, e.m, q("KVWITHHD"));
    g.APRITAB();
    TestiCampi t = rigaST();
    if (modifica) {
        // Read before the hook is set, so the row shown is the one from before the other
        // workstation's change. The store needs this difference to be able to notice it.
        std::optional<TestiCampi> letta = g.CARICADATI(chiave, e.seqSt);
        EXPECT_TRUE(letta.has_value());
        t = *letta;
        t[st::Ritenute] = q("999,00");
    }
    // From here to the end of the scope the action runs at the point of the store called
    // dopoIControlli. Set after the reading, it can fire only in the store itself.
    GancioDiProva gancio(GestioneQuadroST::dopoIControlli, altra);
    const bool fatto = g.MEMORIZZADATI(chiave, modifica ? e.seqSt : 0, t, {}).errore == 0;
    g.CHIUDITAB();
    return fatto;
}

TestiCampi caselleSX(const TestiCampi &lette)
{
    // The boxes go back as they were read, except box 1, which gets 0,00.
    TestiCampi t = lette;
    t[1] = q("0,00");
    return t;
}

struct VistaMuta : VistaSX {
    void segna(int, bool) override {}
    void fuoco(int) override {}
};

bool memorizzaSX(Ambiente &e, const std::function<void()> &altra)
{
    GestioneQuadroSX g(e.a.archivio, e.m, q("KVCREDIT"));
    g.APRITAB();
    const DichiarazioneSX d{q("001"), kD1};
    // The reading is what the store later compares the archive with, so it has to come before the
    // hook. It also supplies the boxes handed back to MEMORIZZADATI.
    TestiCampi caselle = g.LEGGICREAQUADROSX(d);
    // Line SX8 gets 70,00 and the totals follow.
    TestiCampi rigo;
    // Positions 12 and 16 hold the typed amount. The loop gives 0 to the others from 13 to 17,
    // that is 13, 14, 15 and 17; the count test keeps it from overwriting 16.
    rigo[12] = q("70,00");
    rigo[16] = q("70,00");
    for (int k = 13; k <= 17; ++k)
        if (!rigo.count(k))
            rigo[k] = q("0");
    // The line is handed to the manager before the totals are recomputed, since RICALCOLAIMPORTI
    // works on the lines it holds. Nothing is stored until MEMORIZZADATI.
    g.MEMORIZZAARRAY(q("005"), rigo);
    g.RICALCOLAIMPORTI(caselle);
    GancioDiProva gancio(GestioneQuadroSX::dopoIControlli, altra);
    // The outcome comes back through this pointer and not as a return value. It starts false, so a
    // store that leaves it untouched counts as refused.
    bool memorizzato = false;
    g.MEMORIZZADATI(d, caselleSX(caselle), &memorizzato);
    g.CHIUDITAB();
    return memorizzato;
}

TestiCampi percettoreValido()
{
    // The personal data agree with kP2, as the Italian fiscal code requires: 80A01 is 1 January
    // 1980 for a man and H501 is Roma. Change one without the other and the code no longer matches
    // the data.
    TestiCampi t = catalogoPercettori().pulito();
    t[perc::Cognome] = q("NERI");
    t[perc::Nome] = q("GIANNI");
    t[perc::Sesso] = q("M");
    t[perc::DataNascita] = q("01/01/1980");
    t[perc::ComuneNascita] = q("ROMA");
    t[perc::ProvNascita] = q("RM");
    t[perc::Tipo] = q("D");
    return t;
}

bool memorizzaPercettore(Ambiente &e, const std::function<void()> &altra, bool nuovo)
{
    GestionePercettori g(e.a.archivio, e.m, q("KVPAYEES"));
    g.APRITAB();
    const ChiavePercettore chiave{q("001"), nuovo ? kP2 : kP1};
    TestiCampi t = percettoreValido();
    if (!nuovo) {
        // cerca comes first because CARICADATI takes no key: it loads the payee that was found.
        EXPECT_TRUE(g.cerca(chiave));
        t = g.CARICADATI();
        // The new surname has the same first three consonants, VRD, as the old one, so it still
        // agrees with the fiscal code kP1 and the change is one a user could really store.
        t[perc::Cognome] = q("VERDINI");
    }
    GancioDiProva gancio(GestionePercettori::dopoIControlli, altra);
    const bool fatto = g.memorizza(chiave, t, nuovo, {}).memorizzato;
    g.CHIUDITAB();
    return fatto;
}

// KVPAYEES' deletion and change of code of payee P1, chosen in the list of
// declaration 001 before the other workstation acted.
bool cancellaPercettore(Ambiente &e, const std::function<void()> &altra)
{
    GestionePercettori g(e.a.archivio, e.m, q("KVPAYEES"));
    g.APRITAB();
    const ChiaveRitorno ritorno{kD1, kD1, q("001")};
    // There is no hook here: the action falls between the choice in the list and the whole of
    // CANCELLAPERCETTORE, so the checks of that method already see the changed archive. After a
    // merge payee P1 is under 003 and the deletion must be refused; after a change of the
    // declaration's code it is still under 001 and goes through.
    altra();
    const bool fatto = g.CANCELLAPERCETTORE(ritorno, {q("001"), kP1});
    g.CHIUDITAB();
    return fatto;
}

bool cambiaCodicePercettore(Ambiente &e, const std::function<void()> &altra)
{
    GestionePercettori g(e.a.archivio, e.m, q("KVPAYEES"));
    g.APRITAB();
    const ChiaveRitorno ritorno{kD1, kD1, q("001")};
    // As in the deletion, the key in ritorno was taken before the action and may by now name a
    // return whose code has changed.
    altra();
    const bool fatto = g.CAMBIACF(ritorno, {q("001"), kP1}, kP2);
    g.CHIUDITAB();
    if (fatto) {
        // Every certification of the payee followed it.
        EXPECT_EQ(e.a.db().scalar(q("SELECT count(*) FROM QUADROLDIP1 WHERE CFP = ?"), {kP1}).toInt(), 0);
        // One, because P1 has a single employee-income certification and each certification has
        // one row in QUADROLDIP1. A reload renumbers that row but doesn't multiply it.
        EXPECT_EQ(e.a.db().scalar(q("SELECT count(*) FROM QUADROLDIP1 WHERE CFP = ?"), {kP2}).toInt(), 1);
    }
    return fatto;
}

bool memorizzaDipendente(Ambiente &e, const std::function<void()> &altra, bool nuova)
{
    GestioneDipendenti g(e.a.archivio, e.m, q("KVEMPLOY"));
    g.APRITAB();
    // The last part of the key is the certification's number: 0 asks for a new one. After a reload
    // e.seqDip belongs to no row, which is why only the modification is refused then.
    ChiaveCertificazione chiave{q("001"), kD1, kD1, kP1, nuova ? 0 : e.seqDip};
    Certificazione c = GestioneDipendenti::PULISCICAMPI();
    if (!nuova) {
        std::optional<Certificazione> letta = g.CARICADATI(chiave);
        EXPECT_TRUE(letta.has_value());
        if (letta)
            c = *letta;
    }
    // A new certification of the payee types an amount the file carries
    // with every certification: its income (box 1) goes with the first.
    c[1][nuova ? 60 : 1] = q("2000");
    // This store takes the action as its last argument instead of through a GancioDiProva, so no
    // hook object is needed here.
    const bool fatto = g.MEMORIZZADATI(chiave, q("001"), c, true, [](const Segnalazione &) {}, altra).memorizzato;
    g.CHIUDITAB();
    return fatto;
}

TestiCampi autonomoValido()
{
    // Gross and taxable amount are equal, as in the starting row, where both are 100. The
    // modification below raises the two together to 200,00 to keep them consistent.
    TestiCampi t = GestioneLavoroAutonomo::PULISCICAMPI();
    t[laut::Causale] = q("A");
    t[laut::Anno] = q("2002");
    t[laut::Lordo] = q("200,00");
    t[laut::Imponibile] = q("200,00");
    return t;
}

bool memorizzaAutonomo(Ambiente &e, const std::function<void()> &altra, bool nuova)
{
    GestioneLavoroAutonomo g(e.a.archivio, e.m, q("KVSELFEM"));
    g.APRITAB();
    const ChiaveCertificazioni chiave{q("001"), kD1, kD1, kP1, q("001")};
    TestiCampi t = autonomoValido();
    if (!nuova) {
        // The row is read under its old number before the hook is set. After a reload that number
        // is gone, so the modification must be refused, while a new certification, stored with
        // number 0, goes through.
        std::optional<TestiCampi> letta = g.CARICADATI(chiave, e.seqAut);
        EXPECT_TRUE(letta.has_value());
        if (letta) {
            t = *letta;
            t[laut::Lordo] = q("200,00");
            t[laut::Imponibile] = q("200,00");
        }
    }
    GancioDiProva gancio(GestioneLavoroAutonomo::dopoIControlli, altra);
    const bool fatto = g.MEMORIZZADATI(chiave, nuova ? 0 : e.seqAut, t, {}).memorizzato;
    g.CHIUDITAB();
    return fatto;
}

bool memorizzaFrontespizio(Ambiente &e, const std::function<void()> &altra)
{
    GestioneFrontespizio g(e.a.archivio, e.m, q("KVCOVERS"));
    g.APRITAB();
    const ChiaveDichiarazione chiave{q("001"), kD1};
    EXPECT_TRUE(g.cerca(chiave));
    TestiCampi t = g.CARICADATI();
    t[fr::Denominazione] = q("ALFA SPA NUOVA");
    // The action runs between loading the screen and the whole store, so the store's own checks
    // have to notice it. The key still holds the code the screen was opened with.
    altra();
    bool fatto = false;
    // A refusal can come in two forms: a result marked rifiutato, or an error raised by the
    // archive. In the second case fatto stays false and the message is recorded, because the main
    // test fails a refusal that shows none.
    try {
        const EsitoMemorizzazione r = g.memorizza(chiave, t, GestioneFrontespizio::personaFisica(t));
        fatto = !r.rifiutato;
    } catch (const db::DbError &err) {
        // The window shows the archive's own message.
        e.m.show(err.description(), q("KVCOVERS"), Icon::Critical);
    }
    g.CHIUDITAB();
    return fatto;
}

bool memorizzaSostituto(Ambiente &e, const std::function<void()> &altra)
{
    GestioneSostituti g(e.a.archivio, e.m, q("KVAGENTS"));
    g.APRITAB();
    // The company is named by CODAZI and its own code. A change of kAgente by the other
    // workstation therefore makes this key stale, although company 002 still exists.
    const ChiaveSostituto chiave{q("002"), kAgente};
    EXPECT_TRUE(g.cerca(chiave));
    TestiCampi t = g.CARICADATI();
    t[as::Cognome] = q("BETA SRL NUOVA");
    GancioDiProva gancio(GestioneSostituti::dopoIControlli, altra);
    const bool fatto = g.MEMORIZZADATI(chiave, t, false, {}).memorizzato;
    g.CHIUDITAB();
    return fatto;
}

bool memorizzaParcella(Ambiente &e, const std::function<void()> &altra)
{
    GestioneParcelle g(e.a.archivio, e.m, q("KVFEEPAY"));
    g.APRITAB();
    EXPECT_TRUE(g.cerca(kP1));
    // The stored row has only the surname and first name, so the remaining personal data are typed
    // below. They agree with the code kP1: 80A01 is 1 January 1980 for a man and F205 is Milano.
    TestiCampi t = g.CARICADATI();
    t[aparc::Cognome] = q("VERDINI");
    t[aparc::Sesso] = q("M");
    t[aparc::DataNascita] = q("01/01/1980");
    t[aparc::ComuneNascita] = q("MILANO");
    t[aparc::ProvNascita] = q("MI");
    // A fee payee is tied to no declaration, so the actions on returns leave this store free to go
    // through. Only ModificaRighe, which changes the very row loaded above, must stop it.
    altra();
    const bool fatto = g.memorizza(kP1, t, false, {}).memorizzato;
    g.CHIUDITAB();
    return fatto;
}

bool memorizzaFornitore(Ambiente &e, const std::function<void()> &altra)
{
    GestioneFornitori g(e.a.archivio, e.m, q("KVSENDER"));
    g.APRITAB();
    EXPECT_TRUE(g.cerca(q("001")));
    // The type of sender is read with the texts and handed back unchanged, so the store differs
    // from the archive only through what the other workstation did.
    const SchedaFornitore s = g.CARICADATI();
    TestiCampi t = s.testi;
    altra();
    bool fatto = false;
    try {
        fatto = g.memorizza(q("001"), t, s.tipo, false).memorizzato;
    } catch (const db::DbError &err) {
        e.m.show(err.description(), q("KVSENDER"), Icon::Critical);
    }
    g.CHIUDITAB();
    return fatto;
}

// A deletion from a program's list, the line chosen before the other
// workstation acted: the window says a row no longer found and builds the
// list again; a commit the archive refuses is shown with its message.
bool cancellaDaElenco(Ambiente &e, const QString &titolo, const QString &nonTrovata,
                      const std::function<bool()> &cancella)
{
    bool fatto = false;
    try {
        // Both ways of failing end with false and a message: a return of false gets the text for a
        // row not found, while an error leaves the assignment undone and shows the archive's
        // description.
        fatto = cancella();
        if (!fatto)
            e.m.show(nonTrovata, titolo, Icon::Information);
    } catch (const db::DbError &err) {
        e.m.show(err.description(), titolo, Icon::Critical);
    }
    return fatto;
}

// KVCOVERS' deletion and change of fiscal code of declaration 001.
bool cancellaDichiarazione(Ambiente &e, const std::function<void()> &altra)
{
    GestioneFrontespizio g(e.a.archivio, e.m, q("KVCOVERS"));
    g.APRITAB();
    altra();
    // The key names 001 by its old code. After a change of code or a merge no cover has it any
    // more, so the deletion must report nothing found and leave the renamed or merged return
    // alone.
    const bool fatto = cancellaDaElenco(e, q("KVCOVERS"), q("Dichiarazione non trovata in archivio"),
                                        [&] { return g.CANCELLADICHIARAZIONE({q("001"), kD1}); });
    g.CHIUDITAB();
    if (fatto) {
        // The return went whole: its linked company and that company's rows too.
        EXPECT_EQ(e.a.db().scalar(q("SELECT count(*) FROM ANAGSOSTITUTI WHERE CODAZI = '002'")).toInt(), 0);
        // Company 002 is counted together with 001 because its rows were part of the same return.
        // Left behind, they would have no declaration.
        for (const QString &t : kQuadri)
            EXPECT_EQ(e.a.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CODAZI IN ('001', '002')").arg(t))
                          .toInt(),
                      0)
                << t.toStdString();
    }
    return fatto;
}

bool cambiaCodiceDichiarazione(Ambiente &e, const std::function<void()> &altra)
{
    GestioneFrontespizio g(e.a.archivio, e.m, q("KVCOVERS"));
    g.APRITAB();
    altra();
    bool fatto = false;
    try {
        // Results other than Valido are not given a message here. It must come from the manager
        // itself, through the messages it was built with, or the main test reports a refusal
        // without one.
        fatto = g.CAMBIACF({q("001"), kD1}, kD1Scelto) == EsitoNuovoCodice::Valido;
    } catch (const db::DbError &err) {
        e.m.show(err.description(), q("KVCOVERS"), Icon::Critical);
    }
    g.CHIUDITAB();
    // The search for any other CFD covers the whole table. It works because 003 has no rows in
    // these tables at the start, and a success is not expected after a merge.
    if (fatto) {
        // Every row of the return followed it, the linked company's too.
        for (const QString &t : kQuadri)
            EXPECT_EQ(e.a.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CFD <> ?").arg(t), {kD1Scelto})
                          .toInt(),
                      0)
                << t.toStdString();
        // The count above would also be 0 if the linked company's row had been deleted. This one
        // makes sure that its single ST row is still there under the new code.
        EXPECT_EQ(e.a.db().scalar(q("SELECT count(*) FROM QUADROST WHERE CODAZI = '002' AND CFD = ?"), {kD1Scelto})
                      .toInt(),
                  1);
    }
    return fatto;
}

// KVAGENTS' deletion and change of fiscal code of agent 002.
bool cancellaSostituto(Ambiente &e, const std::function<void()> &altra)
{
    GestioneSostituti g(e.a.archivio, e.m, q("KVAGENTS"));
    g.APRITAB();
    altra();
    // The company is found by 002 and kAgente whichever declaration it is linked to, so the
    // deletion is expected to succeed after a merge as well. It fails only when the company is
    // gone or has another code.
    const bool fatto = cancellaDaElenco(e, q("KVAGENTS"), q("Sostituto non trovato in archivio"),
                                        [&] { return g.CANCELLASOSTITUTO({q("002"), kAgente}); });
    g.CHIUDITAB();
    if (fatto) {
        // Its rows and its payees went with it.
        for (const QString &t : kQuadri)
            EXPECT_EQ(e.a.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CODAZI = '002'").arg(t)).toInt(), 0)
                << t.toStdString();
        EXPECT_EQ(e.a.db().scalar(q("SELECT count(*) FROM PERCETTORI WHERE CODAZI = '002'")).toInt(), 0);
    }
    return fatto;
}

bool cambiaCodiceSostituto(Ambiente &e, const std::function<void()> &altra)
{
    GestioneSostituti g(e.a.archivio, e.m, q("KVAGENTS"));
    g.APRITAB();
    altra();
    bool fatto = false;
    try {
        // The new code differs from the one the other workstation may have given, so the counts
        // below can be met only by this change.
        fatto = g.CAMBIACF({q("002"), kAgente}, kAgenteNuovo);
    } catch (const db::DbError &err) {
        e.m.show(err.description(), q("KVAGENTS"), Icon::Critical);
    }
    g.CHIUDITAB();
    if (fatto) {
        // The company's rows followed it: its ST row and its certification.
        for (const QString &t : kQuadri) {
            EXPECT_EQ(
                e.a.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CODAZI = '002' AND CFS = ?").arg(t), {kAgente})
                    .toInt(),
                0)
                << t.toStdString();
            // Company 002 starts with one certification, a row in each QUADROLDIP table, and one
            // ST row, hence 1. It has no self-employment certification, hence 0 for QUADROLAUT.
            // Counting the new code as well shows that the rows were moved and not deleted.
            EXPECT_EQ(e.a.db()
                          .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CODAZI = '002' AND CFS = ?").arg(t),
                                  {kAgenteNuovo})
                          .toInt(),
                      t == q("QUADROLAUT") ? 0 : 1)
                << t.toStdString();
        }
    }
    return fatto;
}

// KVFEEPAY's deletion of fee payee P1 and KVSENDER's of sender 001.
bool cancellaParcella(Ambiente &e, const std::function<void()> &altra)
{
    GestioneParcelle g(e.a.archivio, e.m, q("KVFEEPAY"));
    g.APRITAB();
    altra();
    bool fatto = false;
    try {
        // The certifications of P1 must go with it, whichever declaration holds them by now: 001
        // under its old or new code, or 003 after a merge.
        fatto = g.CANCELLAPERCETTORE(kP1);
    } catch (const db::DbError &err) {
        e.m.show(err.description(), q("KVFEEPAY"), Icon::Critical);
    }
    g.CHIUDITAB();
    if (fatto) {
        EXPECT_EQ(e.a.db().scalar(q("SELECT count(*) FROM QUADROLAUT WHERE CFP = ?"), {kP1}).toInt(), 0);
        // The declaration that lost the certification counts none.
        auto f = e.a.db().openQuery(q("SELECT CODAZI, FR_44 FROM FRONTESPIZIO"));
        // All covers are checked, since the only self-employment certification of the archive was
        // P1's. Cover 003 starts without a value in FR_44, and blank text converts to 0, so it
        // passes too.
        for (f->moveFirst(); !f->eof(); f->moveNext())
            EXPECT_EQ(f->text(q("FR_44")).trimmed().toInt(), 0) << f->text(q("CODAZI")).toStdString();
    }
    return fatto;
}

bool cancellaFornitore(Ambiente &e, const std::function<void()> &altra)
{
    GestioneFornitori g(e.a.archivio, e.m, q("KVSENDER"));
    g.APRITAB();
    altra();
    // Only the sender's own deletion makes this one fail, as no other action removes the row with
    // code 001.
    const bool fatto = cancellaDaElenco(e, q("KVSENDER"), q("Fornitore non trovato in archivio"),
                                        [&] { return g.CANCELLAFORNITORE(q("001")); });
    g.CHIUDITAB();
    return fatto;
}

// One line of the table: a store, its label for the failure trace and what must happen under each
// action. The array has as many places as Azione has values.
struct Caso {
    const char *store;
    Memorizzazione memorizza;
    // The outcome under each action, in the order of Azione: true stored.
    std::array<bool, 7> memorizzata;
    // Refused, when the other workstation changed the rows it showed, with
    // the message of a store written over the rows as shown.
    bool rifiutoModificate = false;
};

// The second part is the code of the return and the third that of the company the row is for. For
// the declarant the two are equal; for the linked company the return is still kD1 but the company
// is kAgente, so only that key goes stale when the company's code changes.
const ChiaveST kSTDichiarante{q("001"), kD1, kD1, q("001")};
const ChiaveST kSTCollegata{q("002"), kD1, kAgente, q("001")};

// A store is refused when the action removed or renamed something its key names, or changed the
// rows it showed. Adding a new ST row survives a reload, for example, while modifying one doesn't,
// because its number has changed. Where ModificaRighe is refused and the last field is left out,
// as for KVCREDIT, the main test asks for some message but not for a particular one.
const std::vector<Caso> &casi()
{
    //                         cancella cambiaCF accorpa ricarica modifica canc.forn. cambiaCF sost.
    static const std::vector<Caso> c = {
        {"KVWITHHD nuova riga", [](Ambiente &e, auto altra) { return memorizzaST(e, altra, kSTDichiarante, false); },
         {false, false, false, true, true, true, true}},
        {"KVWITHHD nuova riga della collegata",
         [](Ambiente &e, auto altra) { return memorizzaST(e, altra, kSTCollegata, false); },
         {false, false, false, true, true, true, false}},
        {"KVWITHHD modifica riga", [](Ambiente &e, auto altra) { return memorizzaST(e, altra, kSTDichiarante, true); },
         {false, false, false, false, false, true, true}, true},
        {"KVCREDIT", [](Ambiente &e, auto altra) { return memorizzaSX(e, altra); },
         {false, false, false, false, false, true, true}},
        {"KVPAYEES nuovo percettore", [](Ambiente &e, auto altra) { return memorizzaPercettore(e, altra, true); },
         {false, true, false, true, true, true, true}},
        {"KVPAYEES modifica percettore", [](Ambiente &e, auto altra) { return memorizzaPercettore(e, altra, false); },
         {false, true, false, true, false, true, true}, true},
        {"KVPAYEES cancella percettore", [](Ambiente &e, auto altra) { return cancellaPercettore(e, altra); },
         {false, true, false, true, true, true, true}},
        {"KVPAYEES cambia codice fiscale del percettore",
         [](Ambiente &e, auto altra) { return cambiaCodicePercettore(e, altra); },
         {false, true, false, true, true, true, true}},
        {"KVFEEPAY modifica percettore", [](Ambiente &e, auto altra) { return memorizzaParcella(e, altra); },
         {true, true, true, true, false, true, true}, true},
        {"KVEMPLOY nuova certificazione", [](Ambiente &e, auto altra) { return memorizzaDipendente(e, altra, true); },
         {false, false, false, true, true, true, true}},
        {"KVEMPLOY modifica certificazione",
         [](Ambiente &e, auto altra) { return memorizzaDipendente(e, altra, false); },
         {false, false, false, false, false, true, true}, true},
        {"KVSELFEM nuova certificazione", [](Ambiente &e, auto altra) { return memorizzaAutonomo(e, altra, true); },
         {false, false, false, true, true, true, true}},
        {"KVSELFEM modifica certificazione", [](Ambiente &e, auto altra) { return memorizzaAutonomo(e, altra, false); },
         {false, false, false, false, false, true, true}, true},
        {"KVCOVERS Memorizza", [](Ambiente &e, auto altra) { return memorizzaFrontespizio(e, altra); },
         {false, false, false, false, false, true, true}},
        {"KVAGENTS Memorizza", [](Ambiente &e, auto altra) { return memorizzaSostituto(e, altra); },
         {false, true, false, true, false, true, false}, true},
        {"KVSENDER Memorizza", [](Ambiente &e, auto altra) { return memorizzaFornitore(e, altra); },
         {true, true, true, true, false, false, true}},
        {"KVCOVERS cancella dichiarazione", [](Ambiente &e, auto altra) { return cancellaDichiarazione(e, altra); },
         {false, false, false, true, true, true, true}},
        {"KVCOVERS cambia codice fiscale della dichiarazione",
         [](Ambiente &e, auto altra) { return cambiaCodiceDichiarazione(e, altra); },
         {false, false, false, true, true, true, true}},
        {"KVAGENTS cancella sostituto", [](Ambiente &e, auto altra) { return cancellaSostituto(e, altra); },
         {false, true, true, true, true, true, false}},
        {"KVAGENTS cambia codice fiscale del sostituto",
         [](Ambiente &e, auto altra) { return cambiaCodiceSostituto(e, altra); },
         {false, true, true, true, true, true, false}},
        {"KVFEEPAY cancella percettore", [](Ambiente &e, auto altra) { return cancellaParcella(e, altra); },
         {true, true, true, true, true, true, true}},
        {"KVSENDER cancella fornitore", [](Ambiente &e, auto altra) { return cancellaFornitore(e, altra); },
         {true, true, true, true, true, false, true}},
    };
    return c;
}

TEST(ScrittureControAltraPostazione, RifiutateConMessaggioOCoerenti)
{
    // Used with the same index as Caso::memorizzata, so the order must be that of the columns in
    // casi().
    const std::array<Azione, 7> azioni = {Azione::Cancella,          Azione::CambiaCodiceFiscale, Azione::Accorpa,
                                          Azione::Ricarica,          Azione::ModificaRighe,       Azione::CancellaFornitore,
                                          Azione::CambiaCodiceSostituto};
    // The first round runs with the relations off, so that a store can't lean on the archive to
    // reject an orphan row. The second runs them as the programs do. The expected outcomes are the
    // same in both.
    for (const bool regole : {false, true})
    for (const Caso &c : casi()) {
        for (size_t i = 0; i < azioni.size(); ++i) {
            SCOPED_TRACE(std::string(c.store) + " / " + nome(azioni[i]) +
                         (regole ? " / relazioni dell'archivio attive" : " / senza relazioni"));
            // A new copy for each combination, so no case sees what an earlier one wrote.
            Ambiente e(regole);
            // An assertion that stops the test: if the starting archive already had defects, those
            // found after the store would say nothing about the store.
            ASSERT_EQ(difettiIntegrita(e.a.db()), QStringList()) << "the starting archive";
            QStringList dopoAltra;
            std::map<QString, std::int64_t> totaliDopoAltra;
            bool agito = false;
            // The snapshot and the totals are taken right after the action, before the store
            // writes. Compared with the archive at the end, they separate what the store did from
            // what the other workstation did.
            const bool memorizzata = c.memorizza(e, [&] {
                e.agisci(azioni[i]);
                agito = true;
                dopoAltra = fotografia(e.a.db(), tabelleArchivio());
                totaliDopoAltra = totaliImporti(e.a.db());
            });
            // A store turned away by its first checks never reaches the hook. Without this check
            // such a case could pass as a refusal without having met the other workstation at all.
            EXPECT_TRUE(agito) << "the other workstation never acted: " << e.m.texts().join(q(" / "));
            EXPECT_EQ(memorizzata, c.memorizzata[i]) << e.m.texts().join(q(" / "));
            if (!memorizzata) {
                EXPECT_FALSE(e.m.texts().isEmpty()) << "refused without a message";
                // A refusal must leave every table as the other workstation left it. Comparing
                // whole tables also catches a store that wrote part of its rows before giving up.
                EXPECT_EQ(fotografia(e.a.db(), tabelleArchivio()), dopoAltra) << "a refused store wrote";
                // For these stores any message isn't enough: it must be the one saying that the
                // row was modified elsewhere, and it must be the only one.
                if (c.rifiutoModificate && azioni[i] == Azione::ModificaRighe) {
                    EXPECT_EQ(e.m.texts(), QStringList{kModificataAltrove});
                }
            } else {
                // A store that went through must not have shown a warning or an error on the way.
                EXPECT_EQ(e.m.texts(), QStringList());
            }
            // Checked after refusals and successes alike. With the relations off, this is what
            // finds a row left without its declaration.
            EXPECT_EQ(difettiIntegrita(e.a.db()), QStringList());
            // No sum lost: what the other workstation left is still there,
            // apart from the amounts this store itself typed.
            const std::map<QString, std::int64_t> totali = totaliImporti(e.a.db());
            // The totals are compared only after a refusal. A store that went through may rightly
            // have changed them with the amounts it typed or the rows it deleted.
            if (!memorizzata) {
                EXPECT_EQ(totali, totaliDopoAltra);
            }
        }
    }
}

// The sums a merge brought into a declaration survive a KVCREDIT store
// held across the merge: it is refused, not written over them.
TEST(ScrittureControAltraPostazione, AccorpamentoNonPerdeLeSommeDelQuadroSX)
{
    Ambiente e;
    GestioneQuadroSX g(e.a.archivio, e.m, q("KVCREDIT"));
    g.APRITAB();
    const DichiarazioneSX d{q("003"), kD3};
    // Read before the merge, so the manager holds 250,50 for row 015. The merge makes it 1000,50
    // in the archive, and storing the old boxes over it would lose the 750,00 that came from 001.
    TestiCampi caselle = g.LEGGICREAQUADROSX(d);
    {
        // The hook lives only in this block. If it were still set for the second store below, the
        // merge would run again.
        GancioDiProva gancio(GestioneQuadroSX::dopoIControlli, [&] { e.agisci(Azione::Accorpa); });
        // Starts true, so the check below passes only if the method itself reports that nothing
        // was stored.
        bool memorizzato = true;
        g.MEMORIZZADATI(d, caselle, &memorizzato);
        EXPECT_FALSE(memorizzato);
    }
    EXPECT_EQ(e.m.texts(), QStringList{q("Righi del quadro SX modificati da un'altra postazione: i dati non sono "
                                          "stati memorizzati")});
    EXPECT_EQ(e.a.campo(q("QUADROSX"), q("SX_2"), q("CODAZI = '003' AND SEQ = '015'")).toText(), q("1000,50"));
    // Opened again, the merged sums are there to be stored.
    e.m.clear();
    // Reading again replaces the rows the manager compares with, so the same object can now store.
    // With the old reading it would be refused again.
    caselle = g.LEGGICREAQUADROSX(d);
    bool memorizzato = false;
    g.MEMORIZZADATI(d, caselle, &memorizzato);
    EXPECT_TRUE(memorizzato);
    // The accepted store must write back the merged sum, not the 250,50 read the first time.
    EXPECT_EQ(e.a.campo(q("QUADROSX"), q("SX_2"), q("CODAZI = '003' AND SEQ = '015'")).toText(), q("1000,50"));
    g.CHIUDITAB();
}

} // namespace
