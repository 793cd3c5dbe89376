// KVSNDOLD and KVFEEOLD as real processes, run unattended: each unusable
// previous year's archive gives its message in the log, opens no archive
// and brings the menu back; a copy driven through the window's controls
// ends the program and brings the menu back; a copy of 5,000 fee payees
// killed past half leaves the archive as it was.
#include "platform/archive.h"
#include "platform/settings.h"
#include "../archiviorecupero.h"
#include "recovery/recupero.h"
#include "shared/percorsi.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"
#include "testsupport/passoapasso.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <signal.h>
#include <unistd.h>

using namespace kv;
using test::q;

namespace {

QString nonLeggibile(const QString &motivo)
{
    return q("ATTENZIONE Il database del 770/2002 Semplificato non e' leggibile\\r\\r") + motivo
           + q("\\r\\rImpossibile continuare con l'importazione");
}

QString copiaModello(const QString &percorso)
{
    QFile::remove(percorso);
    QFile::copy(QStringLiteral(KV_PROGRAM_DIR "/SKVBLANK.MDB"), percorso);
    QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return percorso;
}

void scrivi(const QString &percorso, const QByteArray &byte)
{
    QFile f(percorso);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(byte);
}

// One program run in its own folders, its log read back; every program the
// log names is ended at the end, once sure its id is still one of ours.
class Esecuzione {
public:
    Esecuzione()
    {
        archivi = m_dir.filePath(QStringLiteral("archivi"));
        QDir().mkpath(archivi);
        copiaModello(archivi + QStringLiteral("/SKVBLANK.MDB"));
        copiaModello(archivi + QStringLiteral("/SKVPORTA.MDB"));
        QFile ini(m_dir.filePath(QStringLiteral("LUMPAGHE.ini")));
        ini.open(QIODevice::WriteOnly | QIODevice::Text);
        ini.write(QStringLiteral("[SOFTWARE\\TREVALON\\LUMPAGHE]\nPERCORSOARCHIVI=%1\nPERCORSOPROGRAMMI=%2\n")
                      .arg(archivi, QStringLiteral(KV_PROGRAM_DIR))
                      .toUtf8());
    }
    ~Esecuzione()
    {
        for (const QString &l : registro()) {
            const qint64 pid = l.startsWith(QStringLiteral("PID|")) ? l.mid(4).toLongLong() : 0;
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (pid > 0 && f.open(QIODevice::ReadOnly) && f.readAll().startsWith(KV_PROGRAM_DIR "/"))
                ::kill(pid_t(pid), SIGKILL);
        }
    }
    // Runs the program as the menu starts it and waits for its end.
    bool esegui(const QString &programma)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV770_SETTINGS"), m_dir.filePath(QStringLiteral("LUMPAGHE.ini")));
        env.insert(QStringLiteral("KV770_REGISTRO"), m_dir.filePath(QStringLiteral("registro.txt")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral(KV_PROGRAM_DIR "/") + programma, {QStringLiteral("OK1.02")});
        return p.waitForStarted(30000) && p.waitForFinished(180000);
    }
    QStringList registro() const
    {
        QFile f(m_dir.filePath(QStringLiteral("registro.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString archivi;

private:
    QTemporaryDir m_dir;
};

TEST(ProcessiRecupero, UnusablePriorArchiveEndsBeforeTheArchiveIsOpened)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "recovery_process_tests";
        static char *argv[] = {nome, nullptr};
        new QCoreApplication(argc, argv);
    }
    QByteArray casuali(4096, '\0');
    for (int i = 0; i < casuali.size(); ++i)
        casuali[i] = char((i * 7919 + 13) % 251);
    struct Caso {
        const char *nome;
        const char *programma;
        std::function<void(const QString &)> prepara;
        QString messaggio;
    } casi[] = {
        {"mancante", "KVFEEOLD", [](const QString &) {},
         q("ATTENZIONE Il database del 770/2002 Semplificato non esiste\\r\\rImpossibile continuare con l'importazione")},
        {"vuoto", "KVFEEOLD", [](const QString &p) { scrivi(p, {}); },
         nonLeggibile(q("SKVPRIOR.MDB non e' un archivio di questa procedura"))},
        {"byte a caso", "KVSNDOLD", [&](const QString &p) { scrivi(p, casuali); },
         nonLeggibile(q("SKVPRIOR.MDB non e' un archivio di questa procedura"))},
        {"testo", "KVFEEOLD", [](const QString &p) { scrivi(p, "CFP;APARC_1\r\nRSSMRA70A01H501S;ROSSI\r\n"); },
         nonLeggibile(q("SKVPRIOR.MDB non e' un archivio di questa procedura"))},
        {"senza tabella", "KVFEEOLD",
         [](const QString &p) { db::Database::open(copiaModello(p))->execute(q("DROP TABLE PERCPARCELLE")); },
         nonLeggibile(q("Manca la tabella PERCPARCELLE"))},
        {"senza campo", "KVFEEOLD",
         [](const QString &p) {
             db::Database::open(copiaModello(p))->execute(q("ALTER TABLE PERCPARCELLE DROP COLUMN APARC_7"));
         },
         nonLeggibile(q("Manca il campo APARC_7 nella tabella PERCPARCELLE"))},
        {"senza permesso di lettura", "KVFEEOLD", [](const QString &p) { test::rendiIlleggibile(copiaModello(p)); },
         nonLeggibile(q("Impossibile leggere il file SKVPRIOR.MDB: Accesso negato"))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esecuzione e;
        c.prepara(QDir(e.archivi).filePath(kArchivioPrecedente));
        if (QString::fromLatin1(c.nome) == q("senza permesso di lettura")
            && QFile(QDir(e.archivi).filePath(kArchivioPrecedente)).open(QIODevice::ReadOnly))
            continue; // no file this process may not read
        QStringList prima;
        {
            auto d = db::Database::open(QDir(e.archivi).filePath(q("SKVPORTA.MDB")));
            prima = test::fotografia(*d, test::tabelleArchivio());
        }
        ASSERT_TRUE(e.esegui(q(c.programma)));
        // The program's own lines: up to its end (the menu it brings back
        // writes after that).
        QStringList righe;
        for (const QString &l : e.registro()) {
            righe << l;
            if (l.startsWith(q("FINE|")))
                break;
        }
        EXPECT_EQ(righe.filter(q("MSG|")), QStringList{q("MSG|") + q(c.programma) + q("|") + c.messaggio})
            << righe.join('\n');
        // No archive opened: the release never reached the status bar, the
        // window never became ready.
        EXPECT_TRUE(righe.filter(q("PANNELLO1|")).isEmpty()) << righe.join('\n');
        EXPECT_TRUE(righe.filter(q("PRONTO|")).isEmpty()) << righe.join('\n');
        EXPECT_EQ(righe.last(), q("FINE|") + q(c.programma) + q("|menu"));
        auto d = db::Database::open(QDir(e.archivi).filePath(q("SKVPORTA.MDB")));
        EXPECT_EQ(test::fotografia(*d, test::tabelleArchivio()), prima);
    }
}

// The previous year's archive beside the current one, filled through a
// handle closed before the program starts.
std::unique_ptr<db::Database> precedente(test::ProcessoDiProva &p)
{
    return db::Database::open(copiaModello(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente)));
}

QByteArray byteDi(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every table of the archive, for the snapshot of a killed run.
QStringList tutteLeTabelle(db::Database &d)
{
    QStringList t;
    auto q = d.openQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (q->moveFirst(); !q->eof(); q->moveNext())
        t << q->field(0).toText();
    return t;
}

// A copy run ends the program from inside its click: the actions up to it
// went through and the program ended by itself, bringing the menu back.
::testing::AssertionResult eseguiFinoAllaFine(test::ProcessoDiProva &p, const QString &programma,
                                              const QStringList &azioni, const QString &risposte)
{
    if (p.esegui(programma, azioni, risposte))
        return ::testing::AssertionFailure() << "the program did not end by itself\n" << p.registro().join('\n');
    if (!p.errore().startsWith(q("il programma e' terminato prima della fine delle azioni")))
        return ::testing::AssertionFailure() << p.errore();
    if (!p.contiene(q("FINE|") + programma + q("|menu")))
        return ::testing::AssertionFailure() << "no menu back\n" << p.registro().join('\n');
    return ::testing::AssertionSuccess();
}

TEST(ProcessiRecupero, SendersCopiedFromTheMenuTheSkippedOnePrintedAndTheMenuBack)
{
    test::ProcessoDiProva p;
    QTemporaryDir pdf;
    qputenv("KV770_PDF", QFile::encodeName(pdf.path()));
    {
        auto d = precedente(p);
        d->execute(q("INSERT INTO ANAFORNMAGNETICO (CODFORNITORE, FORN_1, FORN_2, FORN_3, FORN_25) "
                     "VALUES ('001', '1', 'ROSSI', 'MARIO', 'RSSMRA70A01H501S')"));
        d->execute(q("INSERT INTO ANAFORNMAGNETICO (CODFORNITORE, FORN_1, FORN_12) VALUES ('002', '2', 'ALFA SPA')"));
        d->execute(q("INSERT INTO ANAFORNMAGNETICO (CODFORNITORE, FORN_1, FORN_21, FORN_23) "
                     "VALUES ('003', '3', 'ROMA', 'VIA ROMA 1')"));
    }
    p.archivio().aggiungi(q("ANAFORNMAGNETICO"), {{"CODFORNITORE", "002"}, {"FORN_1", "2"}, {"FORN_12", "ALFA ATTUALE"}});
    const QByteArray primaDelPrecedente = byteDi(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente));

    ASSERT_TRUE(eseguiFinoAllaFine(p, q("KVSNDOLD"), {q("spunta|Check1"), q("clic|CmdImporta")}, q("Ok,Ok")));
    qunsetenv("KV770_PDF");
    EXPECT_EQ(p.azione(1), q("spunta|Check1|OK|1"));
    const QStringList messaggi = p.messaggi();
    ASSERT_EQ(messaggi.size(), 2) << p.registro().join('\n');
    EXPECT_TRUE(messaggi[0].endsWith(q("|Importazione Completata. Verrà stampata una lista delle Anagrafiche non importate")))
        << messaggi[0];
    const QStringList file = QDir(pdf.path()).entryList({q("ANAGRAFICHE_NON_IMPORTATE *.pdf")}, QDir::Files);
    ASSERT_EQ(file.size(), 1);
    EXPECT_TRUE(messaggi[1].endsWith(q("|Stampa salvata nel file:\\r") + QDir(pdf.path()).filePath(file[0])))
        << messaggi[1];
    // Nothing else left in the folder: no temporary of the print.
    EXPECT_EQ(QDir(pdf.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    test::ArchivioDiProva &a = p.archivio();
    EXPECT_EQ(a.conta(q("ANAFORNMAGNETICO")), 3);
    EXPECT_EQ(a.campo(q("ANAFORNMAGNETICO"), q("FORN_2 || FORN_3 || FORN_25"), q("CODFORNITORE = '001'")).toText(),
              q("ROSSIMARIORSSMRA70A01H501S"));
    EXPECT_EQ(a.campo(q("ANAFORNMAGNETICO"), q("FORN_12"), q("CODFORNITORE = '002'")).toText(), q("ALFA ATTUALE"));
    EXPECT_EQ(a.campo(q("ANAFORNMAGNETICO"), q("FORN_23"), q("CODFORNITORE = '003'")).toText(), q("VIA ROMA 1"));
    EXPECT_EQ(byteDi(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente)), primaDelPrecedente);
}

TEST(ProcessiRecupero, FeePayeesChosenInNameOrderCopiedFromTheMenu)
{
    test::ProcessoDiProva p;
    {
        auto d = precedente(p);
        const char *righe[][3] = {{"RSSMRA70A01H501S", "ZETA", "ANNA"},
                                  {"BNCLRA80A41F205G", "ALFA", "BRUNO"},
                                  {"12345678903     ", "BETA SRL", ""}};
        for (const auto &r : righe)
            d->execute(q("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2, APARC_14) VALUES (?, ?, ?, '029')"),
                       {q(r[0]), q(r[1]), q(r[2])});
    }
    const QByteArray primaDelPrecedente = byteDi(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente));
    ASSERT_TRUE(eseguiFinoAllaFine(p, q("KVFEEOLD"),
                                   {q("clic|Option1_1"), q("scegliindice|List1|0"), q("scegli|List1|12345678903"),
                                    q("clic|CmdImporta")},
                                   q("Ok")));
    EXPECT_EQ(p.azione(1), q("clic|Option1_1|OK|1"));
    // In name order ALFA comes first.
    EXPECT_TRUE(p.azione(2).startsWith(q("scegliindice|List1|0|OK|BNCLRA80A41F205G ALFA BRUNO"))) << p.azione(2);
    const QStringList messaggi = p.messaggi();
    ASSERT_EQ(messaggi.size(), 1) << p.registro().join('\n');
    EXPECT_TRUE(messaggi[0].endsWith(q("|Importazione Completata"))) << messaggi[0];
    test::ArchivioDiProva &a = p.archivio();
    EXPECT_EQ(a.conta(q("PERCPARCELLE")), 2);
    EXPECT_EQ(a.campo(q("PERCPARCELLE"), q("APARC_1 || APARC_14"), q("CFP = 'BNCLRA80A41F205G'")).toText(), q("ALFA029"));
    // The VAT number found under its padded key, stored trimmed.
    EXPECT_EQ(a.campo(q("PERCPARCELLE"), q("APARC_1"), q("CFP = '12345678903'")).toText(), q("BETA SRL"));
    EXPECT_EQ(byteDi(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente)), primaDelPrecedente);
}

// 5,000 fee payees with every field filled, a tenth already in the archive:
// killed as the copy passes half of them, the archive is as it was and
// passes its integrity check.
TEST(ProcessiRecupero, CopyOfFiveThousandFeePayeesKilledPastHalfLeavesTheArchiveAsBefore)
{
    test::ProcessoDiProva p;
    constexpr int kPercettori = 5000;
    {
        auto d = precedente(p);
        db::Transaction t(*d);
        QStringList campi{q("CFP")}, segni{q("?")};
        for (int c = 1; c <= 14; ++c) {
            campi << q("APARC_%1").arg(c);
            segni << q("?");
        }
        const QString sql = q("INSERT INTO PERCPARCELLE (%1) VALUES (%2)").arg(campi.join(','), segni.join(','));
        // Every field as wide as the archive takes it.
        const int larghezze[] = {30, 20, 1, 8, 40, 2, 40, 2, 2, 35, 30, 40, 35, 3};
        for (int i = 0; i < kPercettori; ++i) {
            db::Params v{q("PRC%1").arg(i, 13, 10, QLatin1Char('0'))};
            // The sex, the date of birth and the codes of the tables as the
            // entry screen takes them.
            for (int c = 1; c <= 14; ++c)
                v.push_back(c == 3              ? q("M")
                            : c == 4            ? q("19700101")
                            : c == 6 || c == 8  ? q("MI")
                            : c == 9            ? q("05")
                            : c == 14           ? q("087")
                                                : q("%1%2").arg(i).arg(c).repeated(20).left(larghezze[c - 1]));
            d->execute(sql, v);
        }
        t.commit();
    }
    {
        db::Database &d = p.archivio().db();
        db::Transaction t(d);
        for (int i = 0; i < kPercettori; i += 10)
            d.execute(q("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES (?, 'GIA PRESENTE')"),
                      {q("PRC%1").arg(i, 13, 10, QLatin1Char('0'))});
        t.commit();
    }
    const QStringList tabelle = tutteLeTabelle(p.archivio().db());
    ASSERT_TRUE(tabelle.contains(q("PERCPARCELLE")));
    const QStringList prima = test::fotografia(p.archivio().db(), tabelle);
    const QByteArray primaDelPrecedente = byteDi(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente));

    QTemporaryDir pdf;
    qputenv("KV770_PDF", QFile::encodeName(pdf.path()));
    // The copy holds itself as it passes half of its rows, inside its
    // transaction, and is killed there.
    test::FermoAlPasso fermo(q("OLTRE LA META|COPIA"));
    std::unique_ptr<QProcess> processo = p.avvia(q("KVFEEOLD"), {q("spunta|Check1"), q("clic|CmdImporta")});
    qunsetenv("KV770_PDF");
    ASSERT_TRUE(processo) << p.errore();
    QProcess &proc = *processo;
    ASSERT_TRUE(fermo.attendi(p.fileRegistro(), proc)) << p.registro().join('\n');
    ::kill(pid_t(proc.processId()), SIGKILL);
    ASSERT_TRUE(proc.waitForFinished(30000));
    EXPECT_EQ(proc.exitStatus(), QProcess::CrashExit);
    // The run had not ended: no closing message.
    EXPECT_TRUE(p.messaggi().isEmpty()) << p.registro().join('\n');
    // The kill caught the copy inside its transaction, more than half of the
    // rows stored: its rollback journal is still beside the archive. (The
    // rows may not have left the program's memory yet; nothing of them may
    // be found.)
    EXPECT_GT(QFileInfo(p.percorsoArchivio() + q("-journal")).size(), 0);

    db::Database &d = p.archivio().db();
    EXPECT_EQ(d.scalar(q("PRAGMA integrity_check")).toText(), q("ok"));
    const QStringList dopo = test::fotografia(d, tabelle);
    EXPECT_EQ(dopo.size(), prima.size());
    EXPECT_TRUE(dopo == prima);
    // The previous year's archive, only ever read, is untouched by the kill.
    EXPECT_EQ(byteDi(QDir(p.cartellaArchivi()).filePath(kArchivioPrecedente)), primaDelPrecedente);
}

} // namespace
