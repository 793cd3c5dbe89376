// KVCREDIT as a real process, driven by unattended actions: a declaration's
// rows created on its first opening, a line and the totals stored; the
// guard on an archive without cover pages; the refused command line.
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kDidascalia = q(" Gestione Modello 770/2003 (Semplificato) - Gestione Quadro SX - Riepilogo delle compensazioni");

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
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join("\n");
    EXPECT_TRUE(p.contiene(q("PANNELLO1|Release 1.02")));
    EXPECT_EQ(p.azione(2), q("leggi|LabCOGNODEN|OK| ALFA"));
    EXPECT_EQ(p.azione(8), q("leggi|Text1_2|OK|250,50"));
    EXPECT_EQ(p.azione(12), q("leggi|Text1_6|OK|250,50"));
    auto sx = [&](const char *seq, const char *campo) {
        return p.archivio().campo(q("QUADROSX"), q(campo), q("SEQ = ?"), {q(seq)}).toText();
    };
    EXPECT_EQ(p.archivio().conta(q("QUADROSX")), 31);
    EXPECT_EQ(sx("015", "SX_2"), q("250,50"));
    EXPECT_EQ(sx("001", "SX_6"), q("250,50"));
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_46"), q("CODAZI = '001'")).toText(), q("1"));
}

TEST(ProcessoQuadroSX, SenzaFrontespiziMessaggioEFine)
{
    test::ProcessoDiProva p;
    EXPECT_FALSE(p.esegui(QStringLiteral("KVCREDIT"), {"leggi|List1"}));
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
    EXPECT_FALSE(p.contiene(q("AVVIO|KVPORTA")));
    // The archive was not even read: no rows were created.
    EXPECT_EQ(p.archivio().conta(q("QUADROSX")), 0);
}

} // namespace
