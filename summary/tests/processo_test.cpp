// KVCREDIT as a real process, driven by unattended actions: a declaration's
// rows created on its first opening, a line and the totals stored; the
// guard on an archive without cover pages; the refused command line; a store
// held while another workstation merges a company into the declaration,
// stores the same section or deletes the declaration.
#include "testsupport/integrita.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kDidascalia = q(" Gestione Modello 770/2003 (Semplificato) - Gestione Quadro SX - Riepilogo delle compensazioni");

// Follows one amount from the window to the archive and back. Boxes 12 to 17 of the open line are
// stored as SX_2 to SX_7 of its row, and boxes 2 to 7 show the same columns of the totals row 001.
// Closing the declaration and opening it again makes the last reading come from what was stored.
TEST(ProcessoQuadroSX, RigoETotaliMemorizzati)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}, {"FR_3", q("ALFA")}});
    const bool ok = p.esegui(QStringLiteral("KVCREDIT"),
                             {
                                 "doppioclicindice|List1|0",
                                 "leggi|LabCOGNODEN",
                                 "doppioclic|List2|SX18 PIEMONTE",
                                 "scrivi|Text1_12|250,5",
                                 "scrivi|Text1_16|250,5",
                                 "clic|cmdconferma",
                                 "clic|Cmdtotali",
                                 "leggi|Text1_2",
                                 "clic|cmdmemorizza",
                                 "clic|cmdselprec_1",
                                 "doppioclicindice|List1|0",
                                 "leggi|Text1_6",
                             });
    ASSERT_TRUE(ok) << p.errore();
    // No question is expected: 250,5 as credit and 250,5 as compensation satisfy the line rules,
    // and Cmdtotali has already brought the totals level with the lines before the store.
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join("\n");
    EXPECT_TRUE(p.contiene(q("PANNELLO1|Release 1.02")));
    // Actions are numbered from 1 in the order of the list above, so 8 is the reading after
    // Cmdtotali and 12 the one after reopening. Inserting an action shifts these numbers.
    EXPECT_EQ(p.azione(2), q("leggi|LabCOGNODEN|OK| ALFA"));
    EXPECT_EQ(p.azione(8), q("leggi|Text1_2|OK|250,50"));
    EXPECT_EQ(p.azione(12), q("leggi|Text1_6|OK|250,50"));
    // SEQ alone is enough to find the row because the archive holds a single declaration.
    auto sx = [&](const char *seq, const char *campo) {
        return p.archivio().campo(q("QUADROSX"), q(campo), q("SEQ = ?"), {q(seq)}).toText();
    };
    // All the section's rows exist although only one line was filled in.
    EXPECT_EQ(p.archivio().conta(q("QUADROSX")), 31);
    EXPECT_EQ(sx("015", "SX_2"), q("250,50"));
    EXPECT_EQ(sx("001", "SX_6"), q("250,50"));
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_46"), q("CODAZI = '001'")).toText(), q("1"));
}

TEST(ProcessoQuadroSX, SenzaFrontespiziMessaggioEFine)
{
    test::ProcessoDiProva p;
    EXPECT_FALSE(p.esegui(QStringLiteral("KVCREDIT"), {"leggi|List1"}));
    // The doubled backslashes stand for a literal backslash and r, as the log writes a line break.
    // Here the window caption closes the message text, without its leading blank.
    EXPECT_EQ(p.messaggi(), QStringList{q("Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere "
                                          "al programma\\r\\r")
                                        + kDidascalia.trimmed()})
        << p.registro().join("\n");
    EXPECT_FALSE(p.contiene(q("PRONTO|KVCREDIT")));
}

TEST(ProcessoQuadroSX, RigaDiComandoNonAutorizzata)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}});
    ASSERT_TRUE(p.eseguiConRiga(q("KVCREDIT"), q("KO1.02")));
    EXPECT_EQ(p.quante(q("MSG|") + kDidascalia + q("|Programma non autorizzato")), 1) << p.registro().join("\n");
    EXPECT_FALSE(p.contiene(q("PRONTO|KVCREDIT")));
    // A refused command line must stop the program without starting KVPORTA either.
    EXPECT_FALSE(p.contiene(q("AVVIO|KVPORTA")));
    // The archive was not even read: no rows were created.
    EXPECT_EQ(p.archivio().conta(q("QUADROSX")), 0);
}

const QString kCf = q("RSSMRA70A01H501S");

// The thirty-one rows of 001, row 015 (SX18) holding `piemonte`.
void righeSX(test::ProcessoDiProva &p, const QString &piemonte)
{
    for (int n = 1; n <= 31; ++n) {
        const QString seq = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        // The amount goes into the line and into the totals row 001, so the totals equal the sum
        // of the lines before the test touches anything.
        const QString importo = n == 15 || n == 1 ? piemonte : q("0");
        p.archivio().aggiungi(q("QUADROSX"), {{"CODAZI", q("001")}, {"CFD", kCf}, {"SEQ", seq}, {"SX_1", q("0")},
                                              {"SX_2", importo}, {"SX_3", q("0")}, {"SX_4", q("0")}, {"SX_5", q("0")},
                                              {"SX_6", importo}, {"SX_7", q("0")}, {"SX_8", q("0")},
                                              {"SX_9", q("0")}, {"SX_10", q("0")}});
    }
}

// What another workstation does while line SX8 waits to be stored.
struct CasoSX {
    const char *nome;
    const char *sql;          // run in one transaction on the archive
    const char *messaggio;    // the refusal
    int righe;                // SX rows afterwards
    const char *piemonte;     // row 015, SX_2, afterwards ("" when none)
};

// In each case the store works on rows that were read before the other workstation changed them.
// It must be refused as a whole, leaving the archive as the other workstation left it.
TEST(ProcessoQuadroSX, MemorizzazioneTrattenutaMentreUnAltraPostazioneCambiaLaDichiarazione)
{
    const CasoSX casi[] = {
        // A branch merged into 001: its sums added to row 015.
        {"accorpamento", "UPDATE QUADROSX SET SX_2 = '1000,00', SX_6 = '1000,00' WHERE SEQ IN ('001', '015')",
         "Righi del quadro SX modificati da un'altra postazione: i dati non sono stati memorizzati", 31, "1000,00"},
        // Another KVCREDIT stored line SX8.
        {"altro KVCREDIT", "UPDATE QUADROSX SET SX_2 = '70,00', SX_6 = '70,00' WHERE SEQ = '005'",
         "Righi del quadro SX modificati da un'altra postazione: i dati non sono stati memorizzati", 31, "250,50"},
        {"cancellazione", "DELETE FROM QUADROSX; DELETE FROM FRONTESPIZIO",
         "Dichiarazione non trovata in archivio: i dati non sono stati memorizzati", 0, ""},
    };
    for (const CasoSX &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own process and archive, so the changes of one do not reach the next.
        test::ProcessoDiProva p;
        p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", kCf}, {"FR_3", q("ALFA")}});
        righeSX(p, q("250,50"));
        // The fifth action is the click on cmdconferma, and the waiting step follows it in the
        // list. The other commit therefore falls after the line is confirmed in the window and
        // before cmdmemorizza.
        test::AltraPostazioneAlPasso altra(p, q("AZIONE|5|"), [&] {
            // A separate connection to the same file plays the other workstation, with its own
            // transaction.
            auto d = db::Database::open(p.percorsoArchivio());
            db::Transaction t(*d);
            // A case may hold several statements, which are run one at a time. The deletion splits
            // into two, both committed together, so no state with only one table emptied is ever
            // visible.
            for (const QString &istruzione : q(c.sql).split(q("; ")))
                d->execute(istruzione);
            t.commit();
        });
        // SX8 is row 005. Typing 70 brings the lines to 250,50 + 70,00 = 320,50 while the SX4 box
        // still shows 250,50, which is why the store first asks about recalculating. The answers
        // are used in order, so a further question would shift them all.
        const bool ok = p.esegui(QStringLiteral("KVCREDIT"),
                                 {
                                     "doppioclicindice|List1|0",
                                     "doppioclic|List2|SX8 ",
                                     "scrivi|Text1_12|70",
                                     "scrivi|Text1_16|70",
                                     "clic|cmdconferma",
                                     test::AltraPostazioneAlPasso::attesa(),
                                     "clic|cmdmemorizza",
                                 },
                                 // Totals to recalculate: Yes; the refusal;
                                 // leaving, the changes are dropped.
                                 q("Yes,Ok,No"));
        // Checked first, because the refusal means something only if the other workstation's
        // change really took place.
        ASSERT_TRUE(altra.attendi());
        ASSERT_TRUE(ok) << p.errore();
        EXPECT_EQ(p.quante(q("MSG|") + kDidascalia + q("|") + q(c.messaggio)), 1) << p.registro().join("\n");
        // After the deletion the count must stay at 0: the refused store may not bring the rows
        // back.
        EXPECT_EQ(p.archivio().conta(q("QUADROSX")), c.righe);
        // In the first case 1000,00 must survive; a store from the rows read earlier would have
        // put 250,50 back over it.
        EXPECT_EQ(p.archivio().campo(q("QUADROSX"), q("SX_2"), q("SEQ = '015'")).toText(), q(c.piemonte));
        EXPECT_EQ(test::difettiIntegrita(p.archivio().db()), QStringList());
    }
}

} // namespace
