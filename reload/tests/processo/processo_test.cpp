// KVRELOAD as a real process, driven by unattended actions: a file read and
// a declaration reloaded, back to the menu; and runs killed while they load
// or stage, which leave the archive as it was.
#include "reload/tests/archiviocompleto.h"
#include "reload/tests/filediprova.h"
#include "testsupport/dichiarazioniuniche.h"
#include "testsupport/fotografia.h"
#include "testsupport/passoapasso.h"
#include "testsupport/processodiprova.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501U");

// A declaration with `payees` payees of two certifications each.
void fileGrande(const QString &percorso, int percipienti, int recordPieni = 0)
{
    FileDiProva f;
    f.A();
    f.B(CFD, {{157, "SOCIETA DI PROVA"}});
    f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002"), num("ST002002", "100")});
    // Records full of elements, so that staging them takes seconds: module
    // 1 going on, before the records G as a file lists them.
    QStringList pieni;
    for (int k = 0; k < 75; ++k)
        pieni << el(QStringLiteral("ST%1").arg(k % 12 + 2, 3, 10, QLatin1Char('0')) + QStringLiteral("007"), "A");
    for (int i = 0; i < recordPieni; ++i)
        f.elementi('E', CFD, 1, QString(), pieni);
    for (int i = 0; i < percipienti; ++i) {
        const QString cfp = QStringLiteral("PRC%1X").arg(i, 12, 10, QLatin1Char('0'));
        f.elementi('G', CFD, i + 1, cfp,
                   {el("DA001001", cfp), el("DA001002", "COGNOME"), el("DA001003", "NOME"), num("DB001001", "1000"),
                    num("DB001011", "200,50"), num("DC001013", "12"), num("DB002001", "500")});
    }
    f.Z();
    f.scrivi(percorso);
}

TEST(ProcessoRicarica, LeggereUnFileGeneratoERicaricareUnaDichiarazione)
{
    ProcessoDiProva p;
    {
        // The file of a complete archive, written by the generation run.
        ArchivioDiProva origine;
        dichiarazioni(origine);
        QTemporaryDir uscita;
        genera(origine, uscita.path());
        ASSERT_TRUE(QFile::copy(uscita.filePath("MOD77003.001"), p.cartellaArchivi() + "/MOD77003.001"));
    }
    const bool ok = p.esegui(QStringLiteral("KVRELOAD"), {
                                                             "scrivi|Text1|mod77003.001",
                                                             "clic|CmdConferma_0",
                                                             "leggi|List1",
                                                             "doppioclicindice|List1|1",
                                                             "scrivi|Text2|1",
                                                             "clic|CmdConferma_1",
                                                             "leggi|List1",
                                                         });
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_EQ(p.azione(1), q("scrivi|Text1|mod77003.001|OK|MOD77003.001"));
    EXPECT_TRUE(p.azione(7).contains(q("- Dic. ACQUISITA    - RSSMRA70A01H501U ROSSI"))) << p.azione(7);
    EXPECT_EQ(p.messaggi(), QStringList{q(" Gestione Modello 770/2003 (Semplificato) - Importa file dichiarazioni|"
                                          "Dichiarazione:RSSMRA70A01H501U ROSSI                    M. acquisita")});
    EXPECT_TRUE(p.contiene(q("FINE|KVRELOAD|menu")));
    EXPECT_EQ(p.archivio().conta(q("QUADROLDIP1"), q("CFD = ?"), {PF}), 6);
    EXPECT_EQ(p.archivio().conta(q("QUADROLAUT"), q("CFD = ?"), {PF}), 8);
    EXPECT_EQ(p.archivio().conta(q("QUADROSX"), q("CFD = ?"), {PF}), 31);
    EXPECT_EQ(p.archivio().campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001'")).toText(), q("5"));
    EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO")), 1);   // the company's stays to acquire
}

// Starts the program with the actions, holds it at the step `passo`
// (test::FermoAlPasso) and kills it (SIGKILL) there; false when the run
// never reached the step.
bool uccidiAlPasso(ProcessoDiProva &p, const QStringList &azioni, const QString &passo)
{
    FermoAlPasso fermo(passo);
    std::unique_ptr<QProcess> proc = p.avvia(QStringLiteral("KVRELOAD"), azioni);
    if (!proc)
        return false;
    const bool tenuto = fermo.attendi(p.fileRegistro(), *proc);
    ::kill(pid_t(proc->processId()), SIGKILL);
    proc->waitForFinished(30000);
    return tenuto;
}

TEST(ProcessoRicarica, UnaRicaricaUccisaAMetaNonLasciaNulla)
{
    ProcessoDiProva p;
    fileGrande(p.cartellaArchivi() + QStringLiteral("/MOD77003.001"), 3000);
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", CFD}, {"FR_3", q("VECCHIA")}});
    p.archivio().aggiungi(q("QUADROST"), {{"CODAZI", q("001")}, {"CFD", CFD}, {"CFS", CFD}, {"SEQ", 1}, {"ST_1", q("200101")}});
    const QStringList prima = fotografia(p.archivio().db(), tabelleArchivio());
    // The list is read first; the reload of the declaration is killed past
    // half of its records.
    const bool ucciso = uccidiAlPasso(p,
                                      {"scrivi|Text1|MOD77003.001", "clic|CmdConferma_0", "doppioclicindice|List1|0",
                                       "scrivi|Text2|1", "clic|CmdConferma_1"},
                                      q("OLTRE LA META|RICARICA"));
    ASSERT_TRUE(ucciso) << p.registro().join('\n').right(2000).toStdString();
    EXPECT_TRUE(p.contiene(q("ETICHETTA|Quadro Lav.Dipendente"))) << p.registro().join('\n').right(2000).toStdString();
    EXPECT_EQ(fotografia(p.archivio().db(), tabelleArchivio()), prima);
    EXPECT_EQ(p.archivio().db().scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
}

TEST(ProcessoRicarica, UnaLetturaUccisaAMetaNonLasciaNulla)
{
    ProcessoDiProva p;
    fileGrande(p.cartellaArchivi() + QStringLiteral("/MOD77003.001"), 100, 20000);
    const QStringList prima = fotografia(p.archivio().db(), tabelleArchivio());
    const bool ucciso = uccidiAlPasso(p, {"scrivi|Text1|MOD77003.001", "clic|CmdConferma_0"}, q("OLTRE LA META|LETTURA"));
    ASSERT_TRUE(ucciso) << p.registro().join('\n').right(2000).toStdString();
    EXPECT_EQ(fotografia(p.archivio().db(), tabelleArchivio()), prima);
    EXPECT_EQ(p.archivio().db().scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    EXPECT_EQ(p.archivio().conta(q("SUPPMAGNETICO")), 0);
}

// A second workstation: KVRELOAD started with settings of its own that name
// the same archive folder, its own log and actions; its actions end with
// "chiudi". The menu it brings back at its end is ended too.
class SecondaPostazione {
public:
    explicit SecondaPostazione(ProcessoDiProva &p)
    {
        QFile ini(m_dir.filePath(QStringLiteral("LUMPAGHE.ini")));
        if (ini.open(QIODevice::WriteOnly | QIODevice::Text))
            ini.write(QStringLiteral("[SOFTWARE\\TREVALON\\LUMPAGHE]\nPERCORSOARCHIVI=%1\nPERCORSOPROGRAMMI=%2\n")
                          .arg(p.cartellaArchivi(), QStringLiteral(KV_PROGRAM_DIR))
                          .toUtf8());
    }
    ~SecondaPostazione()
    {
        for (const QString &l : registro())
            if (l.startsWith(QLatin1String("PID|")))
                ::kill(pid_t(l.mid(4).toLongLong()), SIGKILL);
    }
    // True when every action ran and the program ended.
    bool esegui(const QStringList &azioni)
    {
        QFile f(m_dir.filePath(QStringLiteral("azioni.txt")));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write((azioni.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV770_SETTINGS"), m_dir.filePath(QStringLiteral("LUMPAGHE.ini")));
        env.insert(QStringLiteral("KV770_REGISTRO"), m_dir.filePath(QStringLiteral("registro.txt")));
        env.insert(QStringLiteral("KV770_AZIONI"), f.fileName());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KV770_PAUSA"));
        env.remove(QStringLiteral("KV770_RISPOSTE"));
        env.remove(QStringLiteral("KV770_WINDOW_STATE"));
        QProcess proc;
        proc.setProcessEnvironment(env);
        proc.setStandardInputFile(QProcess::nullDevice());
        proc.setStandardOutputFile(m_dir.filePath(QStringLiteral("uscita.txt")));
        proc.setStandardErrorFile(m_dir.filePath(QStringLiteral("uscita.txt")));
        proc.start(QStringLiteral(KV_PROGRAM_DIR "/KVRELOAD"), {QStringLiteral("OK1.02")});
        if (!proc.waitForStarted(30000) || !proc.waitForFinished(180000))
            return false;
        return registro().contains(QStringLiteral("AZIONI|FINE|%1").arg(azioni.size()));
    }
    QStringList registro() const
    {
        QFile f(m_dir.filePath(QStringLiteral("registro.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList messaggi() const
    {
        QStringList m;
        for (const QString &l : registro())
            if (l.startsWith(QLatin1String("MSG|")))
                m << l;
        return m;
    }

private:
    QTemporaryDir m_dir;
};

// Two workstations reload into the same new company code 005. The first,
// told by "Conferma" that 005 is free, is held before its run while the
// second reloads into 005 another company's declaration, or the same
// declaration: the first run finds that inside its transaction and refuses,
// storing nothing (never two cover pages under 005, never a declaration
// overwritten without the question).
TEST(ProcessoRicarica, DueRicaricheNelloStessoCodiceNuovo)
{
    const QString CFD2 = QStringLiteral("VRDGPP75C15L219H");
    const struct {
        const char *caso;
        const char *rigaAltra;   // the declaration the second workstation reloads
        QString rifiuto;
    } casi[] = {
        {"un'altra ditta", "1", "Codice azienda: 005 gia' attribuito...utilizzare altra numerazione "},
        {"la stessa dichiarazione", "0",
         "Dichiarazione:005 " + CFD + " memorizzata nel frattempo da un'altra postazione\\r\\rConfermare di nuovo per "
                                      "sovrascriverla"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        ProcessoDiProva p;
        {
            FileDiProva f;
            f.A();
            f.B(CFD, {{157, "SOCIETA UNO"}});
            f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002"), num("ST002002", "100")});
            f.B(CFD2, {{157, "SOCIETA DUE"}});
            f.elementi('E', CFD2, 1, QString(), {el("ST002001", "022002"), num("ST002002", "200")});
            f.Z();
            f.scrivi(p.cartellaArchivi() + QStringLiteral("/MOD77003.001"));
        }
        const QStringList prima = [&] {
            FermoAlPasso fermo(QStringLiteral("ETICHETTA|Attendere prego.....acquisizione in corso"));
            std::unique_ptr<QProcess> a = p.avvia(QStringLiteral("KVRELOAD"),
                                                  {"scrivi|Text1|MOD77003.001", "clic|CmdConferma_0",
                                                   "doppioclicindice|List1|0", "scrivi|Text2|5", "clic|CmdConferma_1",
                                                   "leggi|Text2", "chiudi"});
            EXPECT_TRUE(a && fermo.attendi(p.fileRegistro(), *a)) << p.registro().join('\n').toStdString();
            SecondaPostazione b(p);
            EXPECT_TRUE(b.esegui({"scrivi|Text1|MOD77003.001", "clic|CmdConferma_0",
                                  QStringLiteral("doppioclicindice|List1|") + QString::fromLatin1(k.rigaAltra),
                                  "scrivi|Text2|5", "clic|CmdConferma_1", "chiudi"}))
                << b.registro().join('\n').toStdString();
            EXPECT_EQ(b.messaggi().size(), 1);
            EXPECT_TRUE(b.messaggi().value(0).endsWith(QStringLiteral(" acquisita"))) << b.messaggi().value(0).toStdString();
            ArchivioDiProva dopoLAltra(p.percorsoArchivio());
            const QStringList foto = fotografia(dopoLAltra.db(), tabelleArchivio());
            fermo.rilascia();
            if (a)
                a->waitForFinished(180000);
            return foto;
        }();
        const QStringList m = p.messaggi();
        ASSERT_EQ(m.size(), 1) << p.registro().join('\n').toStdString();
        EXPECT_TRUE(m[0].contains(q("|") + k.rifiuto + q("\\r\\rDichiarazione non acquisita: l'archivio non e' stato "
                                                          "modificato")))
            << m[0].toStdString();
        // The code the other workstation took is emptied; a declaration it
        // stored keeps the code, for the user to confirm again.
        EXPECT_EQ(p.azione(6), q("leggi|Text2|OK|") + (QByteArray(k.rigaAltra) == "1" ? q("") : q("  5")));
        EXPECT_EQ(fotografia(p.archivio().db(), tabelleArchivio()), prima);
        EXPECT_EQ(p.archivio().conta(q("FRONTESPIZIO"), q("CODAZI = '005'")), 1);
        EXPECT_EQ(dichiarazioniDoppie(p.archivio().db()), QStringList());
    }
}

} // namespace
