// KVSENDER as a real process, driven by unattended actions: a new sender
// typed and stored, found again from the list, and its row in the archive.
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

// Feeds one script of pipe-separated actions to the program, then judges the run from outside: no
// messages, the reports of chosen actions, and the row left in ANAFORNMAGNETICO. The order of the
// script matters. The code is confirmed before the boxes are filled, and the store comes before
// the return to the list, because the double click on 007 needs the stored line.
TEST(ProcessoFornitori, NuovoFornitoreMemorizzatoERiaperto)
{
    test::ProcessoDiProva p;
    const bool ok = p.esegui(QStringLiteral("KVSENDER"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scrivi|TEXTFORN|7",
                                 "clic|CmdInserimento_0",
                                 "scrivi|Text1_25|rssmra70a01h501s",
                                 "scrivi|Text1_2|rossi",
                                 "scrivi|Text1_3|mario",
                                 "scrivi|Text1_4|m",
                                 "scrivi|Text1_5|05031960",
                                 "scrivi|Text1_6|roma",
                                 "scrivi|Text1_7|rm",
                                 "scrivi|Text1_8|milano",
                                 "scrivi|Text1_9|mi",
                                 "scrivi|Text1_10|via dante 1",
                                 "scrivi|Text1_11|123",
                                 "clic|cmdmemorizza",
                                 "clic|cmdselprec",
                                 "doppioclic|List1|007",
                                 "leggi|Text1_2",
                                 "leggi|Text1_5",
                                 "leggi|Option1_0",
                             });
    // Stops here when the run failed, since the reports and the archive read below would then
    // prove nothing.
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList());
    // Reports are counted from 1, so 2 is the TEXTFORN action. A report repeats the action, then
    // gives OK and the resulting text. The code is still blank-padded here; the list later shows
    // it as 007.
    EXPECT_EQ(p.azione(2), q("scrivi|TEXTFORN|7|OK|  7"));
    EXPECT_EQ(p.azione(8), q("scrivi|Text1_5|05031960|OK|05/03/1960"));
    EXPECT_EQ(p.azione(17), q("doppioclic|List1|007|OK|007 ROSSI MARIO"));
    EXPECT_EQ(p.azione(18), q("leggi|Text1_2|OK|ROSSI"));
    EXPECT_EQ(p.azione(19), q("leggi|Text1_5|OK|05/03/1960"));
    EXPECT_EQ(p.azione(20), q("leggi|Option1_0|OK|1"));

    // Reads one column of row 007 as text.
    auto campo = [&](const char *nome) {
        return p.archivio().campo(q("ANAFORNMAGNETICO"), q(nome), q("CODFORNITORE = ?"), {q("007")}).toText();
    };
    EXPECT_EQ(campo("FORN_1"), q("1"));
    EXPECT_EQ(campo("FORN_2"), q("ROSSI"));
    // Typed day first, stored year first: 05/03/1960 becomes 19600305.
    EXPECT_EQ(campo("FORN_5"), q("19600305"));
    EXPECT_EQ(campo("FORN_11"), q("00123"));
    EXPECT_EQ(campo("FORN_25"), q("RSSMRA70A01H501S"));
    EXPECT_EQ(campo("FORN_3"), q("MARIO"));
    EXPECT_EQ(campo("FORN_4"), q("M"));
    EXPECT_EQ(campo("FORN_6"), q("ROMA"));
    EXPECT_EQ(campo("FORN_7"), q("RM"));
    EXPECT_EQ(campo("FORN_8"), q("MILANO"));
    EXPECT_EQ(campo("FORN_9"), q("MI"));
    EXPECT_EQ(campo("FORN_10"), q("VIA DANTE 1"));
}

} // namespace
