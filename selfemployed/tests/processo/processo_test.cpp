// KVSELFEM as a real process, driven by unattended actions: the start with
// its caption, status bar and guards, the refusal of a wrong command line,
// and a certification entered and stored.
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"
#include "testsupport/rigasparita.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo =
    q(" Gestione Modello 770/2003 (Semplificato) - Certificazioni Lavoro autonomo / Provvigioni / Redditi diversi");
const QString kCfd = q("RSSMRA70A01H501S");
const QString kNuovoCodice = q("BNCLRA80A41F205G");

void dichiarazione(test::ProcessoDiProva &p)
{
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", kCfd}, {"FR_3", "STUDIO SRL"}});
}

TEST(ProcessoLavoroAutonomo, SenzaFrontespizio)
{
    test::ProcessoDiProva p;
    EXPECT_FALSE(p.esegui(q("KVSELFEM"), {"leggi|List1"}));
    EXPECT_TRUE(p.contiene(q("MSG|Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere al "
                             "programma\\r\\r") + kTitolo.trimmed()))
        << p.registro().join('\n').toStdString();
    EXPECT_TRUE(p.contiene(q("FINE|KVSELFEM|menu")));
}

TEST(ProcessoLavoroAutonomo, RegistroPercettoriVuoto)
{
    test::ProcessoDiProva p;
    dichiarazione(p);
    ASSERT_TRUE(p.esegui(q("KVSELFEM"), {"doppioclicindice|List1|0", "leggi|List1"})) << p.errore().toStdString();
    EXPECT_TRUE(p.contiene(q("PANNELLO1|Release 1.02")));
    EXPECT_EQ(p.messaggi(),
              QStringList{kTitolo + q("|Per inserire certificazioni\\r\\rInserire prima anagrafica percettori")});
}

TEST(ProcessoLavoroAutonomo, CertificazioneMemorizzata)
{
    test::ProcessoDiProva p;
    dichiarazione(p);
    p.archivio().aggiungi(q("PERCPARCELLE"), {{"CFP", "RSSGNN80A01H501U"}, {"APARC_1", "ROSSI"}, {"APARC_2", "GIOVANNI"}});
    const bool ok = p.esegui(q("KVSELFEM"), {
                                                "doppioclicindice|List1|0",
                                                "scegliindice|List2|0",
                                                "doppioclicindice|List3|0",
                                                "scrivi|Text1_1|a",
                                                "scrivi|Text1_2|2002",
                                                "scrivi|Text1_4|1234,5",
                                                // Typed over the whole amount.
                                                "tasto|Text1_4|Ctrl+A",
                                                "scrivi|Text1_4|987,6",
                                                "clic|cmdmemorizza",
                                                "leggi|LabCertifDip",
                                                "leggi|Text1_4",
                                            });
    ASSERT_TRUE(ok) << p.errore().toStdString();
    EXPECT_EQ(p.messaggi(), QStringList());
    EXPECT_TRUE(p.azione(10).endsWith(q("|OK|00000001"))) << p.azione(10).toStdString();
    EXPECT_TRUE(p.azione(11).endsWith(q("|OK|987,60"))) << p.azione(11).toStdString();
    auto &a = p.archivio();
    EXPECT_EQ(a.conta(q("QUADROLAUT")), 1);
    EXPECT_EQ(a.campo(q("QUADROLAUT"), q("LAUT_4"), q("1 = 1")).toDouble(), 987.6);
    EXPECT_EQ(a.campo(q("QUADROLAUT"), q("LAUT_1"), q("1 = 1")).toText(), q("A"));
    // The year box, cleared to "0000", takes the year typed.
    EXPECT_EQ(a.campo(q("QUADROLAUT"), q("LAUT_2"), q("1 = 1")).toText(), q("2002"));
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_44"), q("CODAZI = '001'")).toText(), q("1"));
}

// The fee payee deleted by another workstation while the new certification
// is typed: "Memorizza" refuses it, nothing stored, FR_44 unchanged.
TEST(ProcessoLavoroAutonomo, PercettoreCancellatoMentreSiScriveLaCertificazione)
{
    test::ProcessoDiProva p;
    dichiarazione(p);
    p.archivio().aggiungi(q("PERCPARCELLE"), {{"CFP", "RSSGNN80A01H501U"}, {"APARC_1", "ROSSI"}, {"APARC_2", "GIOVANNI"}});
    test::AltraPostazioneAlPasso altra(p, q("AZIONE|3|doppioclicindice|List3|0|OK"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        d->execute(q("DELETE FROM PERCPARCELLE WHERE CFP = 'RSSGNN80A01H501U'"));
    });
    const bool ok = p.esegui(q("KVSELFEM"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scegliindice|List2|0",
                                 "doppioclicindice|List3|0",
                                 test::AltraPostazioneAlPasso::attesa(),
                                 "scrivi|Text1_1|a",
                                 "scrivi|Text1_2|2002",
                                 "scrivi|Text1_4|1234,5",
                                 "clic|cmdmemorizza",
                             },
                             q("Ok,No"));
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore().toStdString();
    const QStringList m = p.messaggi();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m, QStringList{kTitolo + q("|") + test::kPercettoreSparitoNelRegistro}) << m.join('\n').toStdString();
    EXPECT_EQ(p.archivio().conta(q("QUADROLAUT")), 0);
    EXPECT_NE(p.archivio().campo(q("FRONTESPIZIO"), q("FR_44"), q("CODAZI = '001'")).toText(), q("1"));
}

// A certification of 1234,50 stored for the payee by the program itself.
void certificazioneMemorizzata(test::ProcessoDiProva &p)
{
    ASSERT_TRUE(p.esegui(q("KVSELFEM"), {"doppioclicindice|List1|0", "scegliindice|List2|0", "doppioclicindice|List3|0",
                                         "scrivi|Text1_1|a", "scrivi|Text1_2|2002", "scrivi|Text1_4|1234,5",
                                         "clic|cmdmemorizza"}))
        << p.errore().toStdString();
    ASSERT_EQ(p.archivio().conta(q("QUADROLAUT"), q("CFP = 'RSSGNN80A01H501U'")), 1);
}

// What another workstation does while the certification is open: the payee
// gets another fiscal code and its certifications follow it, or the payee
// and its certifications are deleted.
void ricodifica(test::ProcessoDiProva &p)
{
    auto d = db::Database::open(p.percorsoArchivio());
    db::Transaction t(*d);
    d->execute(q("UPDATE PERCPARCELLE SET CFP = ? WHERE CFP = 'RSSGNN80A01H501U'"), {kNuovoCodice});
    d->execute(q("UPDATE QUADROLAUT SET CFP = ? WHERE CFP = 'RSSGNN80A01H501U'"), {kNuovoCodice});
    t.commit();
}

void cancellazione(test::ProcessoDiProva &p)
{
    auto d = db::Database::open(p.percorsoArchivio());
    db::Transaction t(*d);
    d->execute(q("DELETE FROM QUADROLAUT WHERE CFP = 'RSSGNN80A01H501U'"));
    d->execute(q("DELETE FROM PERCPARCELLE WHERE CFP = 'RSSGNN80A01H501U'"));
    t.commit();
}

// A stored certification open while another workstation re-keys or deletes
// its payee: "Memorizza" says the certification was changed elsewhere and
// that nothing was stored, the lists are built again from the archive (the
// payee under its new code), and the lists' "Uscita" closes the window
// asking nothing more; "Uscita" then "Salvare ?" "Si'" says it once and
// leaves.
TEST(ProcessoLavoroAutonomo, CertificazioneApertaPercettoreCambiatoAltrove)
{
    for (const test::CasoRigaSparita &c : test::kCasiRigaSparita) {
        SCOPED_TRACE(c.nome);
        test::ProcessoDiProva p;
        dichiarazione(p);
        p.archivio().aggiungi(q("PERCPARCELLE"),
                              {{"CFP", "RSSGNN80A01H501U"}, {"APARC_1", "ROSSI"}, {"APARC_2", "GIOVANNI"}});
        certificazioneMemorizzata(p);
        if (::testing::Test::HasFatalFailure())
            return;
        test::AltraPostazioneAlPasso altra(p, q("AZIONE|3|doppioclicindice|List3|1|OK"),
                                           [&] { c.ricodificato ? ricodifica(p) : cancellazione(p); });
        // After "Memorizza" the payee list is the archive's again: the
        // payee under its new code.
        test::eseguiConRigaSparita(p, altra, c, q("KVSELFEM"),
                                   {"doppioclicindice|List1|0", "scegliindice|List2|0", "doppioclicindice|List3|1",
                                    test::AltraPostazioneAlPasso::attesa(), "tasto|Text1_4|Ctrl+A",
                                    "scrivi|Text1_4|999"},
                                   c.ricodificato ? QStringList{q("scegli|List2|001 ") + kNuovoCodice} : QStringList(),
                                   kTitolo);
        if (::testing::Test::HasFatalFailure())
            return;
        // Nothing stored: what the other workstation left stands.
        EXPECT_EQ(p.archivio().conta(q("QUADROLAUT"), q("CFP = 'RSSGNN80A01H501U'")), 0);
        EXPECT_EQ(p.archivio().conta(q("QUADROLAUT"), q("LAUT_4 = 999")), 0);
        EXPECT_EQ(p.archivio().conta(q("QUADROLAUT"), q("CFP = ?"), {kNuovoCodice}), c.ricodificato ? 1 : 0);
    }
}

// A stored certification opened again: the first two digits of the year
// selected from the keyboard and typed over; the archive holds the year typed.
TEST(ProcessoLavoroAutonomo, ParteDellAnnoSovrascritta)
{
    test::ProcessoDiProva p;
    dichiarazione(p);
    p.archivio().aggiungi(q("PERCPARCELLE"), {{"CFP", "RSSGNN80A01H501U"}, {"APARC_1", "ROSSI"}, {"APARC_2", "GIOVANNI"}});
    const QStringList apri = {q("doppioclicindice|List1|0"), q("scegliindice|List2|0")};
    ASSERT_TRUE(p.esegui(q("KVSELFEM"), apri + QStringList{q("doppioclicindice|List3|0"), q("scrivi|Text1_1|a"),
                                                           q("scrivi|Text1_2|2002"), q("scrivi|Text1_4|100"),
                                                           q("clic|cmdmemorizza")}))
        << p.errore().toStdString();
    ASSERT_EQ(p.archivio().campo(q("QUADROLAUT"), q("LAUT_2"), q("1 = 1")).toText(), q("2002"));
    ASSERT_TRUE(p.esegui(q("KVSELFEM"), apri + QStringList{q("doppioclicindice|List3|1"), q("leggi|Text1_2"),
                                                           q("fuoco|Text1_2"), q("tasto|Text1_2|Home"),
                                                           q("tasto|Text1_2|Shift+Right"), q("tasto|Text1_2|Shift+Right"),
                                                           q("tasto|Text1_2|1"), q("tasto|Text1_2|9"),
                                                           q("leggi|Text1_2"), q("clic|cmdmemorizza")}))
        << p.errore().toStdString();
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join('\n').toStdString();
    EXPECT_EQ(p.azione(4), q("leggi|Text1_2|OK|2002"));
    EXPECT_EQ(p.azione(11), q("leggi|Text1_2|OK|1902"));
    EXPECT_EQ(p.archivio().conta(q("QUADROLAUT")), 1);
    EXPECT_EQ(p.archivio().campo(q("QUADROLAUT"), q("LAUT_2"), q("1 = 1")).toText(), q("1902"));
}

TEST(ProcessoLavoroAutonomo, RigaDiComandoRifiutata)
{
    test::ProcessoDiProva p;
    dichiarazione(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(q("KV770_REGISTRO"), p.fileRegistro());
    env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    QProcess figlio;
    figlio.setProcessEnvironment(env);
    figlio.setStandardInputFile(QProcess::nullDevice());
    figlio.start(q(KV_PROGRAM_DIR "/KVSELFEM"), {q("KO1.02")});
    ASSERT_TRUE(figlio.waitForFinished(120000));
    EXPECT_EQ(p.messaggi(), QStringList{kTitolo + q("|Programma non autorizzato")}) << p.registro().join('\n').toStdString();
    EXPECT_FALSE(p.contiene(q("FINE|KVSELFEM|menu")));
}

} // namespace
