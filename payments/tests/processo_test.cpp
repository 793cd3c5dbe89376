// KVWITHHD as a real process, driven by unattended actions: a row typed and
// stored for a declarant and opened again; the guard on an archive without
// cover pages; the refusal of a command line the menu did not write; a new
// row and an edit held while another workstation deletes the declaration or
// changes its fiscal code.
#include "testsupport/integrita.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kDidascalia = q(" Gestione Modello 770/2003 (Semplificato) - Gestione Quadro ST - Ritenute operate "
                              ",trattenute per assistenza fiscale e imposte sostitutive");

TEST(ProcessoQuadroST, RigaMemorizzataERiaperta)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}, {"FR_3", q("ALFA")}});
    const bool ok = p.esegui(QStringLiteral("KVWITHHD"),
                             {
                                 "doppioclicindice|List1|0",
                                 "leggi|LabCOGNODENsost",
                                 "doppioclicindice|List2|0",
                                 "scrivi|Text1_0|3",
                                 "scrivi|Text1_1|2002",
                                 "scrivi|Text1_2|150,5",
                                 "scrivi|Text1_10|1001",
                                 "clic|cmdmemorizza",
                                 "doppioclicindice|List2|1",
                                 "leggi|Text1_0",
                                 "leggi|Text1_2",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join("\n");
    EXPECT_TRUE(p.contiene(q("PANNELLO1|Release 1.02")));
    EXPECT_EQ(p.azione(2), q("leggi|LabCOGNODENsost|OK| ALFA"));
    EXPECT_EQ(p.azione(10), q("leggi|Text1_0|OK|03"));
    EXPECT_EQ(p.azione(11), q("leggi|Text1_2|OK|150,50"));
    EXPECT_EQ(p.archivio().campo(q("QUADROST"), q("ST_1"), q("CODAZI = '001'")).toText(), q("200203"));
    EXPECT_EQ(p.archivio().campo(q("QUADROST"), q("ST_2"), q("CODAZI = '001'")).toDouble(), 150.5);
    EXPECT_EQ(p.archivio().campo(q("QUADROST"), q("ST_10"), q("CODAZI = '001'")).toText(), q("1001"));
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_45"), q("CODAZI = '001'")).toText(), q("1"));
}

// A new row typed with the keyboard alone: after the double click on the
// insertion line the month box has the focus, Tab walks the row's boxes in
// order and then to "Memorizza", which Enter presses.
TEST(ProcessoQuadroST, NuovaRigaDaTastiera)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}, {"FR_3", q("ALFA")}});
    QStringList azioni = {q("doppioclicindice|List1|0"), q("doppioclicindice|List2|0")};
    // Month, year, withheld, two empty amounts, paid, interest, notes,
    // events, tax code, treasury, region, back button, Memorizza.
    const QStringList campi = {q("12"), q("2002"), q("1300"), {}, {}, q("1300"), {}, {}, {}, q("1001"), {}, {}, {}};
    for (const QString &campo : campi) {
        for (QChar c : campo)
            azioni << q("tasto|Frminserimento|") + c;
        azioni << q("tasto|Frminserimento|Tab");
    }
    azioni << q("tasto|Frminserimento|Return") << q("leggi|List2");
    ASSERT_TRUE(p.esegui(QStringLiteral("KVWITHHD"), azioni)) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join("\n");
    auto campo = [&](const char *nome) { return p.archivio().campo(q("QUADROST"), q(nome), q("CODAZI = '001'")); };
    EXPECT_EQ(p.archivio().conta(q("QUADROST")), 1);
    EXPECT_EQ(campo("ST_1").toText(), q("200212"));
    EXPECT_EQ(campo("ST_2").toDouble(), 1300.0);
    EXPECT_EQ(campo("ST_3").toDouble(), 0.0);
    EXPECT_EQ(campo("ST_4").toDouble(), 0.0);
    EXPECT_EQ(campo("ST_5").toDouble(), 1300.0);
    EXPECT_EQ(campo("ST_10").toText(), q("1001"));
}

TEST(ProcessoQuadroST, SenzaFrontespiziMessaggioEFine)
{
    test::ProcessoDiProva p;
    EXPECT_FALSE(p.esegui(QStringLiteral("KVWITHHD"), {"leggi|List1"}));
    EXPECT_EQ(p.messaggi(), QStringList{q("Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere "
                                          "al programma\\r\\r")
                                        + kDidascalia.trimmed()})
        << p.registro().join("\n");
    EXPECT_FALSE(p.contiene(q("PRONTO|KVWITHHD")));
}

TEST(ProcessoQuadroST, RigaDiComandoNonAutorizzata)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}});
    ASSERT_TRUE(p.eseguiConRiga(q("KVWITHHD"), q("KO1.02")));
    EXPECT_EQ(p.quante(q("MSG|") + kDidascalia + q("|Programma non autorizzato")), 1) << p.registro().join("\n");
    EXPECT_FALSE(p.contiene(q("PRONTO|KVWITHHD")));
    EXPECT_FALSE(p.contiene(q("AVVIO|KVPORTA")));
}

const QString kCf = q("RSSMRA70A01H501S");
const QString kNonTrovata = q("Dichiarazione non trovata in archivio: i dati non sono stati memorizzati");

// The run went through the other workstation's step and ended, the store
// was refused as the declaration it hung on was no longer there, and no row
// was left without its declaration.
void rifiutataSenzaDichiarazione(test::ProcessoDiProva &p, test::AltraPostazioneAlPasso &altra, bool ok)
{
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    ASSERT_FALSE(p.messaggi().isEmpty()) << p.registro().join("\n");
    EXPECT_TRUE(p.messaggi()[0].endsWith(q("|") + kNonTrovata)) << p.registro().join("\n");
    EXPECT_EQ(test::difettiIntegrita(p.archivio().db()), QStringList());
}

// A new row of 001 typed; another workstation deletes 001 before
// "Memorizza": the store is refused with its message, nothing is left
// behind that a later declaration 001 with the same code would inherit.
TEST(ProcessoQuadroST, NuovaRigaDiUnaDichiarazioneCancellataRifiutata)
{
    test::ProcessoDiProva p;
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", kCf}, {"FR_3", q("ALFA")}});
    test::AltraPostazioneAlPasso altra(p, q("AZIONE|6|"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        d->execute(q("DELETE FROM QUADROST WHERE CFD = ?"), {kCf});
        d->execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'"));
        t.commit();
    });
    const bool ok = p.esegui(QStringLiteral("KVWITHHD"),
                             {
                                 "doppioclicindice|List1|0",
                                 "doppioclicindice|List2|0",
                                 "scrivi|Text1_0|3",
                                 "scrivi|Text1_1|2002",
                                 "scrivi|Text1_2|150,5",
                                 "scrivi|Text1_10|1001",
                                 test::AltraPostazioneAlPasso::attesa(),
                                 "clic|cmdmemorizza",
                             },
                             // The store refused; leaving, the changes are dropped.
                             q("Ok,No"));
    ASSERT_NO_FATAL_FAILURE(rifiutataSenzaDichiarazione(p, altra, ok));
    EXPECT_EQ(p.archivio().conta(q("QUADROST")), 0);
}

// Row 1 changed from 100 to 999 while another workstation changes 001's
// fiscal code: refused, no orphan row under the old code, the declaration
// keeps its one row of 100.
TEST(ProcessoQuadroST, ModificaDopoCambioCodiceFiscaleRifiutata)
{
    test::ProcessoDiProva p;
    const QString nuovo = q("RSSMRA70A01H501T");
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", kCf}, {"FR_3", q("ALFA")}, {"FR_45", q("1")}});
    p.archivio().aggiungi(q("QUADROST"), {{"CODAZI", q("001")}, {"CFD", kCf}, {"CFS", kCf}, {"SEQ", 1},
                                          {"ST_1", q("200203")}, {"ST_2", 100.0}, {"ST_10", q("1001")}});
    test::AltraPostazioneAlPasso altra(p, q("AZIONE|4|"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        d->execute(q("UPDATE FRONTESPIZIO SET CFD = ? WHERE CODAZI = '001'"), {nuovo});
        d->execute(q("UPDATE QUADROST SET CFD = ?, CFS = ? WHERE CODAZI = '001'"), {nuovo, nuovo});
        t.commit();
    });
    const bool ok = p.esegui(QStringLiteral("KVWITHHD"),
                             {
                                 "doppioclicindice|List1|0",
                                 "doppioclicindice|List2|1",
                                 "cancella|Text1_2",
                                 "scrivi|Text1_2|999",
                                 test::AltraPostazioneAlPasso::attesa(),
                                 "clic|cmdmemorizza",
                             },
                             q("Ok,No"));
    ASSERT_NO_FATAL_FAILURE(rifiutataSenzaDichiarazione(p, altra, ok));
    EXPECT_EQ(p.archivio().conta(q("QUADROST")), 1);
    EXPECT_EQ(p.archivio().campo(q("QUADROST"), q("ST_2"), q("CFD = ?"), {nuovo}).toDouble(), 100.0);
}

} // namespace
