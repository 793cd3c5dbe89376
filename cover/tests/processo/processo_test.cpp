// KVCOVERS as a real process, driven by unattended actions: what a user
// types reaches the archive, and the stored declaration opens again.
#include "platform/archive.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

// Company 007, natural person ROSSI MARIO, inserted, filled in, stored and
// left; `dopoLaConferma` runs once the insertion is confirmed.
QStringList inserimentoRossi(const QString &dopoLaConferma)
{
    return {
        "doppioclic|List1|-------------- INSERIMENTO",
        "scrivi|TEXTAZI|7",
        "scrivi|TEXTCF|rssmra70a01h501s",
        "spunta|Check_PFINS",
        "scrivi|TextCOGNO|rossi",
        "scrivi|TextNOME|mario",
        "clic|CmdInserimento_0",
        dopoLaConferma,
        "scrivi|Text1_11|roma",
        "scrivi|Text1_12|rm",
        "scrivi|Text1_13|01011970",
        "scrivi|Text1_14|m",
        "scrivi|Text1_15|roma",
        "scrivi|Text1_16|rm",
        "scrivi|Text1_17|via roma 1",
        "scrivi|Text1_18|186",
        "clic|cmdmemorizza",
        "clic|cmdselprec",
    };
}

TEST(ProcessoFrontespizi, InserireMemorizzareERiaprireDallaLista)
{
    test::ProcessoDiProva p;
    const bool ok = p.esegui(QStringLiteral("KVCOVERS"),
                             inserimentoRossi(QStringLiteral("leggi|LabCOGNODEN")) + QStringList{
                                 "doppioclic|List1|007",
                                 "leggi|Text1_1",
                                 "leggi|Text1_13",
                                 "leggi|Text1_18",
                                 // The telephone box shows the zeros it was stored
                                 // with; typed digits replace them. The postcode
                                 // selected whole is typed over.
                                 "leggi|Text1_8",
                                 "scrivi|Text1_8|612345678",
                                 "fuoco|Text1_18",
                                 "tasto|Text1_18|Ctrl+A",
                                 "scrivi|Text1_18|20121",
                                 "clic|cmdmemorizza",
                             });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join("\n");
    EXPECT_EQ(p.azione(2), q("scrivi|TEXTAZI|7|OK|  7"));
    EXPECT_EQ(p.azione(3), q("scrivi|TEXTCF|rssmra70a01h501s|OK|RSSMRA70A01H501S"));
    EXPECT_EQ(p.azione(4), q("spunta|Check_PFINS|OK|1"));
    EXPECT_EQ(p.azione(8), q("leggi|LabCOGNODEN|OK|ROSSI MARIO"));
    EXPECT_EQ(p.azione(11), q("scrivi|Text1_13|01011970|OK|01/01/1970"));
    EXPECT_EQ(p.azione(19), q("doppioclic|List1|007|OK|007 RSSMRA70A01H501S ROSSI MARIO"));
    EXPECT_EQ(p.azione(20), q("leggi|Text1_1|OK|ROSSI"));
    EXPECT_EQ(p.azione(21), q("leggi|Text1_13|OK|01/01/1970"));
    EXPECT_EQ(p.azione(22), q("leggi|Text1_18|OK|00186"));
    EXPECT_TRUE(p.contiene(q("FINE|KVCOVERS|menu")));

    auto campo = [&](const char *nome) {
        return p.archivio().campo(q("FRONTESPIZIO"), q(nome), q("CODAZI = ?"), {q("007")}).toText();
    };
    EXPECT_EQ(campo("CFD"), q("RSSMRA70A01H501S"));
    EXPECT_EQ(campo("FR_1"), q("ROSSI"));
    EXPECT_EQ(campo("FR_2"), q("MARIO"));
    EXPECT_EQ(campo("FR_13"), q("19700101"));
    EXPECT_EQ(campo("FR_14"), q("M"));
    EXPECT_EQ(campo("FR_17"), q("VIA ROMA 1"));
    EXPECT_EQ(p.azione(23), q("leggi|Text1_8|OK|000000000000"));
    EXPECT_EQ(campo("FR_8"), q("000612345678"));
    EXPECT_EQ(campo("FR_11"), q("ROMA"));
    EXPECT_EQ(campo("FR_12"), q("RM"));
    EXPECT_EQ(campo("FR_15"), q("ROMA"));
    EXPECT_EQ(campo("FR_16"), q("RM"));
    EXPECT_EQ(campo("FR_18"), q("20121"));
}

// Keys pressed one at a time where the focus is, inside `frame`, as a
// keyboard user types: a blank is the Space key.
QStringList tasti(const char *frame, const QString &testo)
{
    QStringList azioni;
    for (QChar c : testo)
        azioni << q("tasto|") + q(frame) + q("|") + (c == QLatin1Char(' ') ? q("Space") : QString(c));
    return azioni;
}

// A company declaration entered from the keyboard: Enter on the focused
// "Conferma inserimento", the province typed and Tab to the address (the
// list button beside the province takes no focus), the one-digit codes typed
// over their "0"; opened again, part of the stored telephone number is
// selected and typed over; the archive holds what was typed.
TEST(ProcessoFrontespizi, DaTastieraConInvioESovrascritturaParziale)
{
    test::ProcessoDiProva p;
    QStringList azioni = {
        "doppioclic|List1|-------------- INSERIMENTO",
        "scrivi|TEXTAZI|8",
        "scrivi|TEXTCF|01234567897",
        "scrivi|TextDENOM|alfa srl",
        "tasto|TextDENOM|Tab",
        "tasto|FrmInserimento|Return",
        "leggi|LabCOGNODEN",
        "scrivi|Text1_21|roma",
        "fuoco|Text1_22",
    };
    azioni << tasti("Frmmoduli_0", q("rm")) << q("tasto|Frmmoduli_0|Tab") << tasti("Frmmoduli_0", q("via roma 1"));
    azioni << q("scrivi|Text1_24|186") << q("scrivi|Text1_8|612345678") << q("tasto|Text1_26|1") << q("tasto|Text1_28|6")
           << q("clic|cmdmemorizza") << q("clic|cmdselprec") << q("doppioclic|List1|008") << q("leggi|Text1_8")
           << q("fuoco|Text1_8") << q("tasto|Text1_8|Home");
    for (int i = 0; i < 3; ++i)
        azioni << q("tasto|Text1_8|Right");
    azioni << q("tasto|Text1_8|Shift+Right") << q("tasto|Text1_8|Shift+Right") << tasti("Frmmoduli_0", q("72"))
           << q("leggi|Text1_8") << q("clic|cmdmemorizza");
    ASSERT_TRUE(p.esegui(QStringLiteral("KVCOVERS"), azioni)) << p.errore();
    EXPECT_EQ(p.messaggi(), QStringList()) << p.registro().join("\n");
    EXPECT_EQ(p.azione(7), q("leggi|LabCOGNODEN|OK|ALFA SRL"));
    const int riletto = int(azioni.indexOf(q("doppioclic|List1|008"))) + 2;
    EXPECT_EQ(p.azione(riletto), q("leggi|Text1_8|OK|000612345678"));
    EXPECT_EQ(p.azione(int(azioni.size()) - 1), q("leggi|Text1_8|OK|000722345678"));

    auto campo = [&](const char *nome) {
        return p.archivio().campo(q("FRONTESPIZIO"), q(nome), q("CODAZI = ?"), {q("008")}).toText();
    };
    EXPECT_EQ(campo("FR_3"), q("ALFA SRL"));
    EXPECT_EQ(campo("FR_22"), q("RM"));
    EXPECT_EQ(campo("FR_23"), q("VIA ROMA 1"));
    EXPECT_EQ(campo("FR_26"), q("1"));
    EXPECT_EQ(campo("FR_28"), q("6"));
    EXPECT_EQ(campo("FR_8"), q("000722345678"));
}

// A fault in the file of actions ends the program at once, logged, with no
// menu brought back and the actions after it not run.
TEST(ProcessoFrontespizi, UnErroreDelleAzioniFermaIlProgramma)
{
    struct Caso {
        const char *azione;
        const char *motivo;
    } casi[] = {
        {"clic|NessunControllo", "controllo sconosciuto"},
        {"premi|List1", "azione sconosciuta"},
        {"clic|cmdmemorizza", "controllo nascosto"},
        {"scegli|List1|999", "riga non trovata"},
        {"scrivi|List1|x", "non e' una casella di testo"},
    };
    for (const Caso &c : casi) {
        test::ProcessoDiProva p;
        EXPECT_FALSE(p.esegui(QStringLiteral("KVCOVERS"), {"leggi|Option2_0", q(c.azione), "leggi|List1"})) << c.azione;
        EXPECT_EQ(p.azione(1), q("leggi|Option2_0|OK|1")) << c.azione;
        EXPECT_EQ(p.azione(2), q(c.azione) + q("|ERRORE|") + q(c.motivo));
        EXPECT_TRUE(p.contiene(q("AZIONI|ERRORE|2"))) << c.azione;
        EXPECT_EQ(p.azione(3), QString()) << c.azione;
        EXPECT_FALSE(p.contiene(q("FINE|"))) << c.azione;
        EXPECT_FALSE(p.contiene(q("AVVIO|KVPORTA"))) << c.azione;
    }
}

} // namespace

// While KVCOVERS asks "Proseguo ???" for a new fiscal code, this process
// stores declaration 002 under that code: the change is refused, and two
// declarations never share one code.
TEST(ProcessoFrontespizi, CambioVersoUnCodiceMemorizzatoNelFrattempo)
{
    test::ProcessoDiProva p;
    const QString cf = q("RSSMRA70A01H501S");
    const QString nuovo = q("VRDGPP75C15L219H");
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", cf}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}});
    p.archivio().aggiungi(q("QUADROST"), {{"CODAZI", "001"}, {"CFD", cf}, {"CFS", cf}, {"SEQ", 1}, {"ST_1", "200201"}});
    test::AltraPostazioneInPausa altra(p, q("Proseguo ???"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        d->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('002', ?, 'ALTRA SRL')"), {nuovo});
    });
    const bool ok = p.esegui(QStringLiteral("KVCOVERS"),
                             {
                                 "scegli|List1|001",
                                 "clic|CmdCambia",
                                 "scrivi|Text2|vrdgpp75c15l219h",
                                 "clic|CmdConfermaCF",
                             });
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
    EXPECT_TRUE(m[0].endsWith(q("Proseguo ???"))) << m[0].toStdString();
    EXPECT_TRUE(m[1].endsWith(q("|Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + nuovo)) << m[1].toStdString();
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO"), q("CFD = ?"), {nuovo}), 1);
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO"), q("CODAZI = '001' AND CFD = ?"), {cf}), 1);
    EXPECT_EQ(p.archivio().conta(q("QUADROST"), q("CODAZI = '001' AND CFD = ?"), {cf}), 1);
}

// Between "Conferma inserimento" and "Memorizza" another workstation stores
// company 007 under another fiscal code and company 008 under the fiscal
// code typed: the store is refused with the insertion's own message, and so
// is the store offered on leaving; the archive holds only the other
// workstation's two declarations.
TEST(ProcessoFrontespizi, InserimentoMemorizzatoDopoCheUnAltraPostazioneHaPresoCodici)
{
    test::ProcessoDiProva p;
    const QString cf = q("RSSMRA70A01H501S");
    const QString altro = q("VRDGPP75C15L219H");
    test::AltraPostazioneAlPasso altra(p, q("AZIONE|7|clic|CmdInserimento_0|OK"), [&] {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        d->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('007', ?, 'ALTRA SRL')"), {altro});
        d->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_1, FR_2, FR_14) VALUES ('008', ?, 'ROSSI', 'MARIO', 'M')"),
                   {cf});
        t.commit();
    });
    const bool ok = p.esegui(QStringLiteral("KVCOVERS"),
                             // Leaving offers the store again: Yes, refused
                             // again, the page stays.
                             inserimentoRossi(test::AltraPostazioneAlPasso::attesa()),
                             q("Ok,Yes,Ok,No"));
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QString rifiuto = q("|Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + cf;
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 4) << m.join('\n').toStdString();
    EXPECT_TRUE(m[0].endsWith(rifiuto)) << m[0].toStdString();
    EXPECT_TRUE(m[2].endsWith(rifiuto)) << m[2].toStdString();
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO")), 2);
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO"), q("CODAZI = '007'")), 1);
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO"), q("CFD = ?"), {cf}), 1);
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("CFD"), q("CODAZI = '007'")).toText(), altro);
}

// Another workstation holds the archive when "Memorizza" stores a new
// declaration, and stores company 007 while the busy message is on the
// screen: the store on leaving, minutes later, is refused and company 007
// keeps one declaration, the other workstation's.
TEST(ProcessoFrontespizi, DopoLArchivioOccupatoLaMemorizzazioneUscendoNonDuplicaLAzienda)
{
    test::ProcessoDiProva p;
    const QString cf = q("RSSMRA70A01H501S");
    const QString altro = q("VRDGPP75C15L219H");
    std::unique_ptr<db::Database> tenuta;
    test::AltraPostazioneAlPasso presa(p, q("AZIONE|7|clic|CmdInserimento_0|OK"), [&] {
        tenuta = db::Database::open(p.percorsoArchivio());
        tenuta->markAsOtherWorkstation();
        tenuta->execute(q("BEGIN IMMEDIATE"));
    });
    test::AltraPostazioneInPausa altra(p, q("occupato da un'altra postazione"), [&] {
        tenuta->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('007', ?, 'IMPORTATA SRL')"), {altro});
        tenuta->execute(q("COMMIT"));
        tenuta.reset();
    });
    const bool ok = p.esegui(QStringLiteral("KVCOVERS"),
                             inserimentoRossi(test::AltraPostazioneAlPasso::attesa()),
                             q("Ok,Yes,Ok,No"));
    ASSERT_TRUE(presa.attendi());
    ASSERT_TRUE(altra.attendi());
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 4) << m.join('\n').toStdString();
    EXPECT_TRUE(m[0].contains(q("occupato da un'altra postazione"))) << m[0].toStdString();
    EXPECT_TRUE(m[2].endsWith(q("|Attenzione !!! Il codice azienda inserito e' gia' presente nel frontespizio con codice "
                                "fiscale ")
                              + altro))
        << m[2].toStdString();
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO")), 1);
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("CFD"), q("CODAZI = '007'")).toText(), altro);
}
