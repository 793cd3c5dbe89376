// KVSNDOLD and KVFEEOLD as real processes, run unattended: each unusable
// previous year's archive gives its message in the log, opens no archive
// and brings the menu back.
#include "platform/archive.h"
#include "platform/settings.h"
#include "recovery/recupero.h"
#include "shared/percorsi.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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
        {"senza permesso di lettura", "KVFEEOLD",
         [](const QString &p) { QFile::setPermissions(copiaModello(p), QFileDevice::WriteOwner); },
         nonLeggibile(q("Impossibile leggere il file SKVPRIOR.MDB: Permission denied"))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (QString::fromLatin1(c.nome) == q("senza permesso di lettura") && geteuid() == 0)
            continue; // the superuser reads any file
        Esecuzione e;
        c.prepara(QDir(e.archivi).filePath(kArchivioPrecedente));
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

} // namespace
