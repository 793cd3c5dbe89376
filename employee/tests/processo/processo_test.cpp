// KVEMPLOY as a real process, driven by unattended actions: a company and
// a payee opened, a new certification typed and stored; the start-up guard
// on an archive without cover pages and the refusal of a command line that
// does not come from the menu.
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"
#include "testsupport/rigasparita.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kDidascalia =
    q(" Gestione Modello 770/2003 (Semplificato) - Certificazioni Lavoro dipendente / Assimilati /Assistenza fiscale");

void ritorno(test::ProcessoDiProva &p)
{
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}, {"FR_1", q("ROSSI")},
                                              {"FR_2", q("MARIO")}, {"FR_14", q("M")}, {"FR_43", q("0")}});
    p.archivio().aggiungi(q("PERCETTORI"), {{"CODAZI", q("001")}, {"CFP", q("VRDLGU80A01F205X")}, {"PERC_11", q("D")},
                                            {"PERC_1", q("VERDI")}, {"PERC_2", q("LUIGI")}});
}

const QString kNuovoCodice = q("BNCLRA80A41F205G");

// A certification of 100,00 stored for the payee by the program itself.
void certificazioneMemorizzata(test::ProcessoDiProva &p)
{
    ASSERT_TRUE(p.esegui(QStringLiteral("KVEMPLOY"), {"doppioclicindice|List1|0", "scegli|List2|001 VRDLGU80A01F205X",
                                                      "doppioclicindice|List3|0", "scrivi|Text1_1|100",
                                                      "clic|cmdmemorizza"}))
        << p.errore();
    ASSERT_EQ(p.archivio().conta(q("QUADROLDIP1"), q("CFP = 'VRDLGU80A01F205X'")), 1);
}

// What another workstation does while the certification is open: the payee
// gets another fiscal code and its certifications follow it, or the payee
// and its certifications are deleted.
void ricodifica(test::ProcessoDiProva &p)
{
    auto d = db::Database::open(p.percorsoArchivio());
    db::Transaction t(*d);
    d->execute(q("UPDATE PERCETTORI SET CFP = ? WHERE CODAZI = '001' AND CFP = 'VRDLGU80A01F205X'"), {kNuovoCodice});
    for (const char *r : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        d->execute(q("UPDATE %1 SET CFP = ? WHERE CODAZI = '001' AND CFP = 'VRDLGU80A01F205X'").arg(q(r)), {kNuovoCodice});
    t.commit();
}

void cancellazione(test::ProcessoDiProva &p)
{
    auto d = db::Database::open(p.percorsoArchivio());
    db::Transaction t(*d);
    for (const char *r : {"QUADROLDIP4", "QUADROLDIP3", "QUADROLDIP2", "QUADROLDIP1"})
        d->execute(q("DELETE FROM %1 WHERE CODAZI = '001' AND CFP = 'VRDLGU80A01F205X'").arg(q(r)));
    d->execute(q("DELETE FROM PERCETTORI WHERE CODAZI = '001' AND CFP = 'VRDLGU80A01F205X'"));
    t.commit();
}

// A stored certification open while another workstation re-keys or deletes
// its payee: "Memorizza" says the certification was changed elsewhere and
// that nothing was stored, the lists are built again from the archive (the
// payee under its new code, or gone), and the lists' "Uscita" closes the
// window asking nothing more; "Uscita" then "Salvare ?" "Si'" says it
// once and leaves.
TEST(ProcessoDipendenti, CertificazioneApertaPercettoreCambiatoAltrove)
{
    for (const test::CasoRigaSparita &c : test::kCasiRigaSparita) {
        SCOPED_TRACE(c.nome);
        test::ProcessoDiProva p;
        ritorno(p);
        certificazioneMemorizzata(p);
        if (::testing::Test::HasFatalFailure())
            return;
        test::AltraPostazioneAlPasso altra(p, q("AZIONE|3|doppioclicindice|List3|1|OK"),
                                           [&] { c.ricodificato ? ricodifica(p) : cancellazione(p); });
        // After "Memorizza" the payee list is the archive's again: the
        // payee under its new code.
        test::eseguiConRigaSparita(p, altra, c, QStringLiteral("KVEMPLOY"),
                                   {"doppioclicindice|List1|0", "scegli|List2|001 VRDLGU80A01F205X",
                                    "doppioclicindice|List3|1", test::AltraPostazioneAlPasso::attesa(),
                                    "tasto|Text1_1|Ctrl+A", "scrivi|Text1_1|1234,56"},
                                   c.ricodificato ? QStringList{q("scegli|List2|001 ") + kNuovoCodice} : QStringList(),
                                   kDidascalia);
        if (::testing::Test::HasFatalFailure())
            return;
        // Nothing stored: what the other workstation left stands.
        EXPECT_EQ(p.archivio().conta(q("QUADROLDIP1"), q("CFP = 'VRDLGU80A01F205X'")), 0);
        EXPECT_EQ(p.archivio().conta(q("QUADROLDIP1"), q("LDIP1_1 = 1234.56")), 0);
        EXPECT_EQ(p.archivio().conta(q("QUADROLDIP1"), q("CFP = ?"), {kNuovoCodice}), c.ricodificato ? 1 : 0);
    }
}

TEST(ProcessoDipendenti, NuovaCertificazioneMemorizzata)
{
    test::ProcessoDiProva p;
    ritorno(p);
    const bool ok = p.esegui(QStringLiteral("KVEMPLOY"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scegli|List2|001 VRDLGU80A01F205X",
                                 "doppioclicindice|List3|0",
                                 "leggi|LabCertifDip",
                                 "scrivi|Text1_1|1234,56",
                                 "clic|cmdavanti",
                                 "scrivi|Text1_18|10",
                                 "clic|cmdmemorizza",
                                 "leggi|LabCertifDip",
                                 "leggi|Text1_18",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList());
    EXPECT_TRUE(p.contiene(q("PANNELLO1|Release 1.02")));
    EXPECT_TRUE(p.azione(4).endsWith(q("|OK|NUOVA"))) << p.azione(4);
    EXPECT_TRUE(p.azione(9).endsWith(q("|OK|00000001"))) << p.azione(9);
    EXPECT_TRUE(p.azione(10).endsWith(q("|OK|10,00"))) << p.azione(10);
    EXPECT_DOUBLE_EQ(p.archivio().campo(q("QUADROLDIP1"), q("LDIP1_1"), q("CFP = 'VRDLGU80A01F205X'")).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(p.archivio().campo(q("QUADROLDIP1"), q("LDIP1_18"), q("CFP = 'VRDLGU80A01F205X'")).toDouble(), 10.0);
    EXPECT_EQ(p.archivio().conta(q("QUADROLDIP4")), 1);
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("1"));
}

// The payee deleted by another workstation while the new certification is
// typed: "Memorizza" refuses it, nothing stored, FR_43 still 0.
TEST(ProcessoDipendenti, PercettoreCancellatoMentreSiScriveLaCertificazione)
{
    test::ProcessoDiProva p;
    ritorno(p);
    test::AltraPostazioneAlPasso altra(p, q("AZIONE|3|doppioclicindice|List3|0|OK"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        d->execute(q("DELETE FROM PERCETTORI WHERE CODAZI = '001' AND CFP = 'VRDLGU80A01F205X'"));
    });
    const bool ok = p.esegui(QStringLiteral("KVEMPLOY"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scegli|List2|001 VRDLGU80A01F205X",
                                 "doppioclicindice|List3|0",
                                 test::AltraPostazioneAlPasso::attesa(),
                                 "scrivi|Text1_1|1234,56",
                                 "clic|cmdmemorizza",
                             },
                             q("Ok,No"));
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m[0].endsWith(q("|") + test::kPercettoreSparitoNelRegistro)) << m.join('\n').toStdString();
    EXPECT_EQ(m.size(), 1) << m.join('\n').toStdString();
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        EXPECT_EQ(p.archivio().conta(q(t)), 0) << t;
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("0"));
}

// A stored certification opened again: the integer part of two amounts
// selected from the keyboard and typed over digit by digit; the archive
// holds the numbers typed, decimals kept.
TEST(ProcessoDipendenti, ParteDiUnImportoSovrascritta)
{
    test::ProcessoDiProva p;
    ritorno(p);
    ASSERT_TRUE(p.esegui(QStringLiteral("KVEMPLOY"), {
                                                         "doppioclicindice|List1|0",
                                                         "scegli|List2|001 VRDLGU80A01F205X",
                                                         "doppioclicindice|List3|0",
                                                         "scrivi|Text1_1|30000",
                                                         "scrivi|Text1_5|6100,5",
                                                         "clic|cmdavanti",
                                                         "scrivi|Text1_18|10",
                                                         "clic|cmdmemorizza",
                                                     }))
        << p.errore();
    ASSERT_DOUBLE_EQ(p.archivio().campo(q("QUADROLDIP1"), q("LDIP1_5"), q("1 = 1")).toDouble(), 6100.5);
    // Home and Shift+Right as many times as the digits before the comma.
    auto sovrascrivi = [](const char *casella, int cifre, const QString &nuove) {
        const QString box = q(casella);
        QStringList a = {q("fuoco|") + box, q("tasto|") + box + q("|Home")};
        for (int i = 0; i < cifre; ++i)
            a << q("tasto|") + box + q("|Shift+Right");
        for (QChar c : nuove)
            a << q("tasto|") + box + q("|") + c;
        a << q("leggi|") + box;
        return a;
    };
    QStringList azioni = {q("doppioclicindice|List1|0"), q("scegli|List2|001 VRDLGU80A01F205X"),
                          q("doppioclicindice|List3|1"), q("leggi|Text1_5")};
    azioni << sovrascrivi("Text1_5", 4, q("7200")) << sovrascrivi("Text1_1", 5, q("45000")) << q("clic|cmdmemorizza");
    ASSERT_TRUE(p.esegui(QStringLiteral("KVEMPLOY"), azioni)) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join(q("\n")).toStdString();
    EXPECT_EQ(p.azione(4), q("leggi|Text1_5|OK|6100,50"));
    EXPECT_EQ(p.azione(4 + 11), q("leggi|Text1_5|OK|       7200,50"));
    EXPECT_EQ(p.azione(4 + 11 + 13), q("leggi|Text1_1|OK|      45000,00"));
    EXPECT_DOUBLE_EQ(p.archivio().campo(q("QUADROLDIP1"), q("LDIP1_5"), q("1 = 1")).toDouble(), 7200.5);
    EXPECT_DOUBLE_EQ(p.archivio().campo(q("QUADROLDIP1"), q("LDIP1_1"), q("1 = 1")).toDouble(), 45000.0);
    EXPECT_EQ(p.archivio().conta(q("QUADROLDIP1")), 1);
}

TEST(ProcessoDipendenti, SenzaFrontespiziIlProgrammaSiFerma)
{
    test::ProcessoDiProva p;
    EXPECT_FALSE(p.esegui(QStringLiteral("KVEMPLOY"), {"leggi|List1"}));
    EXPECT_EQ(p.messaggi(), QStringList{q("Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere al "
                                          "programma\\r\\r")
                                        + kDidascalia.trimmed()});
    EXPECT_FALSE(p.contiene(q("PRONTO|KVEMPLOY")));
}

TEST(ProcessoDipendenti, RigaDiComandoNonAutorizzata)
{
    test::ProcessoDiProva p;
    ritorno(p);
    p.archivio();
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV770_REGISTRO"), p.fileRegistro());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(KV_PROGRAM_DIR "/KVEMPLOY"), {QStringLiteral("KO1.02")});
    ASSERT_TRUE(proc.waitForStarted(30000));
    ASSERT_TRUE(proc.waitForFinished(120000));
    EXPECT_EQ(p.quante(q("MSG|") + kDidascalia + q("|Programma non autorizzato")), 1) << p.registro().join(q("\n"));
    EXPECT_EQ(p.quante(q("FINE|")), 0);
    EXPECT_EQ(p.quante(q("AVVIO|KVPORTA")), 0);
}

} // namespace
