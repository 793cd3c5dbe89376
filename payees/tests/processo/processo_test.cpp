// KVPAYEES as a real process, driven by unattended actions: a company
// opened, a new payee inserted, typed and stored.
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

TEST(ProcessoPercettori, NuovoPercettoreInseritoEMemorizzato)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")},
                                              {"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")}});
    const bool ok = p.esegui(QStringLiteral("KVPAYEES"),
                             {
                                 "doppioclicindice|List1|0",
                                 "doppioclicindice|List2|0",
                                 "scrivi|TEXTCF|gllnna80a41f205g",
                                 "scrivi|TextCOGNO|gialli",
                                 "scrivi|TextNOME|anna",
                                 "clic|CmdInserimento_0",
                                 "scrivi|Text1_3|f",
                                 "scrivi|Text1_4|01011980",
                                 "scrivi|Text1_5|milano",
                                 "scrivi|Text1_6|mi",
                                 "scrivi|Text1_11|d",
                                 "clic|cmdmemorizza",
                                 "clic|cmdselprec_0",
                                 "leggi|List2",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList());
    auto campo = [&](const char *nome) {
        return p.archivio()
            .campo(q("PERCETTORI"), q(nome), q("CODAZI = '001' AND CFP = ?"), {q("GLLNNA80A41F205G")})
            .toText();
    };
    EXPECT_EQ(campo("PERC_1"), q("GIALLI"));
    EXPECT_EQ(campo("PERC_4"), q("19800101"));
    EXPECT_EQ(campo("PERC_11"), q("D"));
    EXPECT_EQ(campo("PERC_2"), q("ANNA"));
    EXPECT_EQ(campo("PERC_3"), q("F"));
    EXPECT_EQ(campo("PERC_5"), q("MILANO"));
    EXPECT_EQ(campo("PERC_6"), q("MI"));
}

} // namespace
