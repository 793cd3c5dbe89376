// KVAGENTS as a real process on the offscreen display, run unattended: it
// writes what it shows to a log file and answers its messages alone.
#include "platform/archive.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

// The leading blank belongs to the caption: the message of the refused command line carries it in
// its title, while the message about the missing cover page ends with the caption trimmed.
const QString kDidascalia =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafiche di ditte da operazioni straordinarie e successioni");

// The log holds the line, whole.
bool haRiga(const test::ProcessoDiProva &p, const QString &riga)
{
    // The log is a list of lines and contains() compares whole elements, so "AVVIO|KVPORTA|"
    // matches only a launch with nothing after the last bar; a longer line with the same beginning
    // does not count.
    return p.registro().contains(riga);
}

// A declaration and one of its agents.
void dichiarazione(test::ProcessoDiProva &p)
{
    // The cover page goes in before the agent, because ASOST_10 = "001" links the agent to it.
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", "RSSMRA70A01H501S"}, {"FR_3", "ALFA"}});
    p.archivio().aggiungi(q("ANAGSOSTITUTI"),
                          {{"CODAZI", "010"}, {"CFS", "FRRLCU60B12F205O"}, {"ASOST_1", "FERRARI"}, {"ASOST_10", "001"}});
}

TEST(Processo, AvvioConReleaseERitornoAlMenu)
{
    test::ProcessoDiProva p;
    // A cover page has to exist here: with none the program shows a message and never gets ready,
    // as the next test expects.
    dichiarazione(p);
    // No action: the window gets ready and is closed as by its close box.
    ASSERT_TRUE(p.esegui(QStringLiteral("KVAGENTS"), {})) << p.errore();
    EXPECT_TRUE(haRiga(p, q("PRONTO|KVAGENTS")));
    EXPECT_TRUE(haRiga(p, q("PANNELLO1|Release 1.02")));
    EXPECT_EQ(p.quante(q("MSG|")), 0);
    EXPECT_TRUE(haRiga(p, q("FINE|KVAGENTS|menu")));
    EXPECT_TRUE(haRiga(p, q("AVVIO|KVPORTA|")));
}

TEST(Processo, SenzaFrontespiziMessaggioERitornoAlMenu)
{
    test::ProcessoDiProva p;
    // No row is added first, so the archive has no cover page; the command line itself is one the
    // program accepts.
    ASSERT_TRUE(p.eseguiConRiga(QStringLiteral("KVAGENTS"), q("OK1.02")));
    // The log writes a carriage return as the two characters backslash and r, hence the doubled
    // backslashes in the expected text.
    QString atteso = "MSG|Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere al programma\\r\\r"
                     + kDidascalia.trimmed();
    EXPECT_TRUE(haRiga(p, atteso)) << p.registro().join('\n').toStdString();
    ASSERT_TRUE(haRiga(p, q("FINE|KVAGENTS|menu")));
    EXPECT_TRUE(p.attendi(q("AVVIO|KVPORTA|")));
    // The program leaves before its window is ready, so the check on cover pages comes ahead of
    // that step.
    EXPECT_EQ(p.quante(q("PRONTO|KVAGENTS")), 0);
}

TEST(Processo, RigaDiComandoNonAutorizzata)
{
    test::ProcessoDiProva p;
    // With the declaration in place the missing cover page cannot be what stops the program; only
    // the command line differs from an accepted one.
    dichiarazione(p);
    ASSERT_TRUE(p.eseguiConRiga(QStringLiteral("KVAGENTS"), q("KO1.02"), 60000));
    EXPECT_EQ(p.quante("MSG|" + kDidascalia + "|Programma non autorizzato"), 1) << p.registro().join('\n').toStdString();
    // A refused command line ends the program without the way back to the menu: neither the
    // closing line nor the launch of KVPORTA is logged.
    EXPECT_EQ(p.quante(q("FINE|")), 0);
    EXPECT_EQ(p.quante(q("AVVIO|KVPORTA")), 0);
}

// ---- driven by unattended actions ---------------------------------------------------------------

const QString kCfd = QStringLiteral("RSSMRA70A01H501S");
const QString kCfs = QStringLiteral("FRRLCU60B12F205O");

// Seeds one agent with rows in five section tables. QUADROLAUT stays empty, which is why the tests
// below go through five tables and not six.
void dichiarazioneESostituto(test::ArchivioDiProva &a)
{
    // FR_43 starts at "1" for the agent's single payee; the deletion test later reads it back as
    // "0".
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", kCfd}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"},
                                                {"FR_14", "M"}, {"FR_43", "1"}, {"FR_44", "1"}});
    a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "010"}, {"CFS", kCfs}, {"ASOST_1", "FERRARI"},
                                                 {"ASOST_4", "00000000"}, {"ASOST_7", "MILANO"}, {"ASOST_8", "MI"},
                                                 {"ASOST_9", "VIA VERDI 1"}, {"ASOST_10", "001"}});
    // The agent's rows in the return of 001, and its payee.
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "010"}, {"CFP", "BNCLGU80B02F205X"}, {"PERC_1", "BIANCHI"}});
    // The payee is stored before these rows, which name it in CFP. CODAZI, CFD and CFS together
    // tie each row to the agent in the return of 001.
    for (int k = 1; k <= 4; ++k)
        a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), {{"CODAZI", "010"}, {"CFD", kCfd}, {"CFS", kCfs},
                                                           {"CFP", "BNCLGU80B02F205X"}, {"SEQ", 1}});
    a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "010"}, {"CFD", kCfd}, {"CFS", kCfs}, {"SEQ", 1}, {"ST_1", "200201"}});
}

TEST(ProcessoSostituti, NuovoSostitutoInseritoEMemorizzato)
{
    test::ProcessoDiProva p;
    dichiarazioneESostituto(p.archivio());
    // Row 0 of List1 is the insertion line, so the double click starts a new agent.
    // CmdInserimento_0 confirms the key boxes and cmdmemorizza stores the details written after
    // it.
    const bool ok = p.esegui(QStringLiteral("KVAGENTS"),
                             {
                                 "doppioclicindice|List1|0",
                                 "scrivi|TEXTAZI|20",
                                 "scrivi|TEXTCF|clmnna85d50h501u",
                                 "scrivi|TextCOGNO|nuova srl",
                                 "scrivi|TextAZICOL|1",
                                 "clic|CmdInserimento_0",
                                 "leggi|LabAZI",
                                 "scrivi|Text1_7|roma",
                                 "scrivi|Text1_8|rm",
                                 "scrivi|Text1_9|via nazionale 5",
                                 "clic|cmdmemorizza",
                                 "clic|cmdselprec",
                                 "leggi|List1",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList());
    // Actions are counted from one: the reading of LabAZI is the seventh in the list. The typed
    // "20" has become "020" by then.
    EXPECT_EQ(p.azione(7), QStringLiteral("leggi|LabAZI|OK|020"));
    // The condition asks for the code in three digits and the fiscal code in capitals, so a value
    // comes back only if both typed texts were converted before the store.
    auto campo = [&](const char *nome) {
        return p.archivio()
            .campo(q("ANAGSOSTITUTI"), q(nome), q("CODAZI = '020' AND CFS = ?"), {q("CLMNNA85D50H501U")})
            .toText();
    };
    EXPECT_EQ(campo("ASOST_1"), q("NUOVA SRL"));
    // No first name was typed, so the agent is stored as a company, with zeros for the date of
    // birth.
    EXPECT_EQ(campo("ASOST_4"), q("00000000"));
    EXPECT_EQ(campo("ASOST_7"), q("ROMA"));
    EXPECT_EQ(campo("ASOST_8"), q("RM"));
    EXPECT_EQ(campo("ASOST_9"), q("VIA NAZIONALE 5"));
    EXPECT_EQ(campo("ASOST_10"), q("001"));
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI")), 2);
}

TEST(ProcessoSostituti, CambioDelCodiceFiscaleECancellazione)
{
    test::ProcessoDiProva p;
    dichiarazioneESostituto(p.archivio());
    const QString nuovo = q("GLLPLA72E10L219N");
    const bool ok = p.esegui(QStringLiteral("KVAGENTS"),
                             {
                                 "scegli|List1|010",
                                 "clic|CmdCambia",
                                 "scrivi|Text2|gllpla72e10l219n",
                                 "clic|CmdConfermaCF",
                             });
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    // One message is the question before the change, the other the report after it; the run
    // answers the question by itself.
    ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_TRUE(m[0].endsWith(q("|Il codice fiscale del sostituto selezionato sara' cambiato\\r\\rProseguo ???")))
        << m[0].toStdString();
    EXPECT_TRUE(m[1].contains(q("Cambio codice fiscale eseguito !"))) << m[1].toStdString();
    EXPECT_TRUE(m[1].endsWith(q("Nuovo codice fiscale ") + nuovo)) << m[1].toStdString();
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST"}) {
        // Counting one row under the new code and none under the old shows that the rows were
        // moved, neither copied nor left behind.
        EXPECT_EQ(p.archivio().conta(q(t), q("CODAZI = '010' AND CFS = ?"), {nuovo}), 1) << t;
        EXPECT_EQ(p.archivio().conta(q(t), q("CFS = ?"), {kCfs}), 0) << t;
    }
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI"), q("CODAZI = '010' AND CFS = ?"), {nuovo}), 1);

    // Then the agent deleted, with its rows and its payee.
    const bool cancellato = p.esegui(QStringLiteral("KVAGENTS"),
                                     {
                                         "scegli|List1|010",
                                         "clic|Cmdcancella",
                                     });
    ASSERT_TRUE(cancellato) << p.errore();
    EXPECT_TRUE(p.messaggi().last().endsWith(q("|Cancellazione effettuata"))) << p.messaggi().join('\n').toStdString();
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI")), 0);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST", "PERCETTORI"})
        EXPECT_EQ(p.archivio().conta(q(t)), 0) << t;
    // The count of the linked return is worked out again on deletion: its only payee was the
    // agent's, so "1" becomes "0".
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("0"));
}

} // namespace

// While KVAGENTS asks "Proseguo ???", this process changes the fiscal code
// of the agent's declaration: the change of the agent's code follows it,
// every row of the agent in that return takes the new code.
TEST(ProcessoSostituti, CambioMentreUnAltroProcessoCambiaLaDichiarazione)
{
    test::ProcessoDiProva p;
    dichiarazioneESostituto(p.archivio());
    const QString nuovo = q("GLLPLA72E10L219N");
    const QString cfdNuovo = q("VRDGPP65C03L219X");
    // Set up before the run starts, since the action has to be ready when the question appears.
    test::AltraPostazioneInPausa altra(p, q("Proseguo ???"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        // One transaction covers the cover page and the section rows, so KVAGENTS sees the
        // declaration wholly under the old code or wholly under the new one.
        db::Transaction t(*d);
        for (const char *tab : {"FRONTESPIZIO", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST"})
            d->execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CFD = ?").arg(QLatin1String(tab)), {cfdNuovo, kCfd});
        t.commit();
    });
    const bool ok = p.esegui(QStringLiteral("KVAGENTS"),
                             {
                                 "scegli|List1|010",
                                 "clic|CmdCambia",
                                 "scrivi|Text2|gllpla72e10l219n",
                                 "clic|CmdConfermaCF",
                             });
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_TRUE(m[1].contains(q("Cambio codice fiscale eseguito !"))) << m[1].toStdString();
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROST"}) {
        // A change that used the declarant's code read before the question would match no row
        // here: the rows have moved to cfdNuovo, so the code has to be read again afterwards.
        EXPECT_EQ(p.archivio().conta(q(t), q("CODAZI = '010' AND CFD = ? AND CFS = ?"), {cfdNuovo, nuovo}), 1) << t;
        EXPECT_EQ(p.archivio().conta(q(t), q("CFS = ?"), {kCfs}), 0) << t;
    }
    EXPECT_EQ(p.archivio().conta(q("ANAGSOSTITUTI"), q("CODAZI = '010' AND CFS = ?"), {nuovo}), 1);
}
