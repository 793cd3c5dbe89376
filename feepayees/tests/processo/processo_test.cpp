// KVFEEPAY as a real process, driven by unattended actions: a company
// inserted with its VAT number and a region, stored as the other programs
// read it.
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

TEST(ProcessoParcelle, NuovaSocietaMemorizzata)
{
    test::ProcessoDiProva p;
    const bool ok = p.esegui(QStringLiteral("KVFEEPAY"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scrivi|TEXTCF|12345678903",
                                 "scrivi|TextCOGNO|alfa spa",
                                 "clic|CmdInserimento_0",
                                 "scrivi|Text1_9|5",
                                 "clic|cmdmemorizza",
                                 "leggi|Text1_9",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList());
    auto campo = [&](const char *nome) {
        return p.archivio().campo(q("PERCPARCELLE"), q(nome), q("CFP = ?"), {q("12345678903")}).toText();
    };
    EXPECT_EQ(campo("CFP"), q("12345678903     "));
    EXPECT_EQ(campo("APARC_1"), q("ALFA SPA"));
    EXPECT_EQ(campo("APARC_9"), q("05"));
    EXPECT_EQ(campo("APARC_4"), q("00000000"));
}

} // namespace
