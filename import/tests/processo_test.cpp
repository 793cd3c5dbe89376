// KVIMPORT as a real process, started as the menu starts it and driven by
// the launch frame's unattended actions: a whole import with its end
// message and the return to the menu, and an import killed in the middle
// of the employee-income certifications.
#include "import/tests/generatore.h"
#include "testsupport/passoapasso.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Writes each map entry as a file named by its key, replacing one that is already there. It must
// stay void because ASSERT_TRUE returns without a value; a failed open is recorded and leaves this
// helper only.
void scrivi(const QString &cartella, const std::map<QString, QByteArray> &files)
{
    for (const auto &[nome, dati] : files) {
        QFile f(cartella + QLatin1Char('/') + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
}

// Sorted, so that lists taken before and after a run can be compared with ==. Only names are
// compared, not what the files hold.
QStringList esportazioni(const QString &cartella)
{
    QStringList l = QDir(cartella).entryList({QStringLiteral("*.TXT")}, QDir::Files);
    l.sort();
    return l;
}

// Every row of every table, for "the archive is as it was".
QString contenuto(db::Database &db)
{
    QString s;
    // Ordered by name, so that two snapshots list the tables in the same sequence whatever their
    // order in the schema.
    auto tabelle = db.openQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (tabelle->moveFirst(); !tabelle->eof(); tabelle->moveNext()) {
        const QString t = tabelle->field(0).toText();
        // The quotes let any ordinary table name through. ORDER BY rowid fixes the row order and
        // needs tables that have a rowid.
        auto q = db.openQuery(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        // The name goes in even when no rows follow, so an empty table that appears or vanishes
        // also changes the text.
        s += t + QLatin1Char('\n');
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            for (int i = 0; i < q->columnCount(); ++i)
                s += q->field(i).toText() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
    }
    return s;
}

TEST(ProcessoImport, ImportsTheFolderAnswersTheEndAndReturnsToTheMenu)
{
    ProcessoDiProva p;
    p.archivio().aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", "DITTA000001SPAZZ"}});
    p.archivio().aggiungi("QUADROSX", {{"CODAZI", "001"}, {"CFD", "DITTA000001SPAZZ"}, {"SEQ", "001"}});
    auto files = filesDiEsempio(2, 3, 2, 4);
    // Content that is no export row: the run must still end normally, QUADROSX must keep its
    // single seeded row, and this file too must be gone from the folder.
    files["QUADSX.TXT"] = "non letto";
    scrivi(p.cartellaArchivi(), files);
    ASSERT_TRUE(p.esegui("KVIMPORT", {"clic|cmdconferma"})) << p.errore().toStdString();
    const QString titolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Importazione dati per mod.770/2003 da procedura Paghe");
    // Compared as a whole list, so a second message fails the test as surely as a missing one.
    EXPECT_EQ(p.messaggi(), QStringList{titolo + QStringLiteral("|Acquisizione dati per 770/2003 Semplificato....Terminato")});
    EXPECT_TRUE(p.contiene("FINE|KVIMPORT|menu"));
    EXPECT_TRUE(p.contiene("ATTESA|Attendere prego.....Acquisizione QUADRO ST"));
    EXPECT_TRUE(esportazioni(p.cartellaArchivi()).isEmpty()) << esportazioni(p.cartellaArchivi()).join(',').toStdString();
    ArchivioDiProva &a = p.archivio();
    // The totals follow from filesDiEsempio(2, 3, 2, 4): 2 x 3 = 6, 2 x 2 = 4 and 2 x 4 = 8.
    // FRONTESPIZIO ends at 2 although 001 was seeded, so that company is not doubled.
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 2);
    EXPECT_EQ(a.conta("QUADROLDIP1"), 6);
    EXPECT_EQ(a.conta("QUADROLDIP4"), 6);
    EXPECT_EQ(a.conta("QUADROLAUT"), 4);
    EXPECT_EQ(a.conta("QUADROST"), 8);
    EXPECT_EQ(a.conta("PERCETTORI"), 6);
    EXPECT_EQ(a.conta("PERCPARCELLE"), 4);
    EXPECT_EQ(a.conta("QUADROSX"), 1);
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_43 || '|' || FR_44 || '|' || FR_45", "CODAZI = '002'").toText(), "3|2|1");
}

// A kill while the certifications are being written leaves the archive as
// it was before the run and every export file in place.
TEST(ProcessoImport, AKillInTheMiddleLeavesTheArchiveAsBefore)
{
    ProcessoDiProva p;
    p.archivio().aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", "DITTA000001SPAZZ"}, {"FR_3", "PRIMA"}});
    p.archivio().aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "RSSMRA70A01H501S"}, {"PERC_1", "ROSSI"}});
    p.archivio().aggiungi("QUADROLDIP1", {{"CODAZI", "001"}, {"CFD", "DITTA000001SPAZZ"}, {"CFS", "DITTA000001SPAZZ"},
                                          {"CFP", "RSSMRA70A01H501S"}, {"SEQ", 1}});
    // Taken after the seeding and before the process starts; the seeded rows make a lost or
    // altered record visible.
    const QString prima = contenuto(p.archivio().db());
    scrivi(p.cartellaArchivi(), filesDiEsempio(200, 50, 20, 24));
    const QStringList filesPrima = esportazioni(p.cartellaArchivi());
    // Keeps the last comparison from passing on two empty lists.
    ASSERT_EQ(filesPrima.size(), 9);

    const QString passo5 = QStringLiteral("ATTESA|Attendere prego.....Acquisizione QUADRO Certificazioni Lavoro dipendente");
    // Kept outside the archive folder: QDir name filters ignore case by default, so there this
    // .txt would be listed as an export and spoil the final comparison.
    const QString fileAzioni = p.cartellaArchivi() + QStringLiteral("/../azioni-import.txt");
    {
        // The inner block closes the file, so the action is on disk before the process starts.
        QFile f(fileAzioni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("clic|cmdconferma\n");
    }
    // The run holds itself as the step starts, and is killed there.
    FermoAlPasso fermo(passo5);
    // This is a copy: variables set in the test's own environment after this point do not reach
    // the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV770_REGISTRO"), p.fileRegistro());
    env.insert(QStringLiteral("KV770_AZIONI"), fileAzioni);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess proc;
    proc.setProcessEnvironment(env);
    // Started directly, because the hold and the kill both need the QProcess.
    proc.start(QStringLiteral(KV_PROGRAM_DIR "/KVIMPORT"), {QStringLiteral("OK1.02")});
    ASSERT_TRUE(proc.waitForStarted(30000));
    ASSERT_TRUE(fermo.attendi(p.fileRegistro(), proc)) << p.registro().join('\n').toStdString();
    ASSERT_TRUE(p.contiene(passo5)) << p.registro().join('\n').toStdString();
    // No message logged yet means the end message has not been shown, so the kill lands inside the
    // run.
    EXPECT_FALSE(p.contiene("MSG|")) << "the run ended before the kill";
    ::kill(pid_t(proc.processId()), SIGKILL);
    ASSERT_TRUE(proc.waitForFinished(30000));
    // On Unix a death by signal is reported as CrashExit; NormalExit would mean the program had
    // finished by itself.
    EXPECT_EQ(proc.exitStatus(), QProcess::CrashExit);

    db::Database &db = p.archivio().db();
    // If the kill left a rollback journal behind, SQLite undoes the unfinished transaction at the
    // next read, so these checks see the recovered archive.
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toText(), "ok");
    EXPECT_EQ(contenuto(db), prima);
    EXPECT_EQ(esportazioni(p.cartellaArchivi()), filesPrima);
}

} // namespace
