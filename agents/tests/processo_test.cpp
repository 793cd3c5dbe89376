// KVAGENTS as a real process on the offscreen display, run unattended: it
// writes what it shows to a log file and answers its messages alone.
#include "platform/archive.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "shared/percorsi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

using namespace kv;

namespace {

const QString kDidascalia =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafiche di ditte da operazioni straordinarie e successioni");

QCoreApplication *applicazione()
{
    static int argc = 1;
    static char nome[] = "agents_process_tests";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication *a = new QCoreApplication(argc, argv);
    return a;
}

class Processo : public ::testing::Test {
protected:
    void SetUp() override
    {
        applicazione();
        ASSERT_TRUE(dir.isValid());
        archivi = dir.filePath("archivi");
        QDir().mkpath(archivi);
        for (const char *nome : {"/SKVBLANK.MDB", "/SKVPORTA.MDB"}) {
            QFile::copy(QStringLiteral(KV_PROGRAM_DIR "/SKVBLANK.MDB"), archivi + QLatin1String(nome));
            QFile::setPermissions(archivi + QLatin1String(nome), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
        qputenv("KV770_REGISTRO", dir.filePath("registro.txt").toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Settings::write(kChiaveRegistro, kValoreArchivi, archivi);
        Settings::write(kChiaveRegistro, kValoreProgrammi, QStringLiteral(KV_PROGRAM_DIR));
    }
    void TearDown() override
    {
        // Leave no program of this test running (the menu it brings back too).
        for (const QString &l : registro())
            if (l.startsWith("PID|"))
                ::kill(pid_t(l.mid(4).toLongLong()), SIGKILL);
        qunsetenv("KV770_REGISTRO");
        qunsetenv("KV770_SETTINGS");
    }

    void dichiarazione()
    {
        auto db = db::Database::open(archivi + "/SKVPORTA.MDB");
        db->execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('001', 'RSSMRA70A01H501S', 'ALFA')"));
        db->execute(QStringLiteral("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES ('010', "
                                   "'FRRLCU60B12F205O', 'FERRARI', '001')"));
    }

    QStringList registro()
    {
        QFile f(dir.filePath("registro.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the log holds the line (generous limit for a loaded machine).
    bool attendi(const QString &riga, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (registro().contains(riga))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    int quante(const QString &prefisso)
    {
        int n = 0;
        for (const QString &l : registro())
            n += l.startsWith(prefisso);
        return n;
    }

    QTemporaryDir dir;
    QString archivi;
};

TEST_F(Processo, AvvioConReleaseERitornoAlMenu)
{
    dichiarazione();
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVAGENTS"), {"OK1.02"}));
    ASSERT_TRUE(attendi("PRONTO|KVAGENTS"));
    EXPECT_TRUE(attendi("PANNELLO1|Release 1.02"));
    EXPECT_EQ(quante("MSG|"), 0);
    ASSERT_TRUE(askProgramToClose("KVAGENTS"));
    ASSERT_TRUE(attendi("FINE|KVAGENTS|menu"));
    EXPECT_TRUE(attendi("AVVIO|KVPORTA|"));
}

TEST_F(Processo, SenzaFrontespiziMessaggioERitornoAlMenu)
{
    ASSERT_TRUE(startProgram(QStringLiteral(KV_PROGRAM_DIR "/KVAGENTS"), {"OK1.02"}));
    QString atteso = "MSG|Controlli 770/2003 semplificato|Inserire prima il frontespizio per accedere al programma\\r\\r"
                     + kDidascalia.trimmed();
    EXPECT_TRUE(attendi(atteso)) << registro().join('\n').toStdString();
    ASSERT_TRUE(attendi("FINE|KVAGENTS|menu"));
    EXPECT_TRUE(attendi("AVVIO|KVPORTA|"));
    EXPECT_EQ(quante("PRONTO|KVAGENTS"), 0);
}

TEST_F(Processo, RigaDiComandoNonAutorizzata)
{
    dichiarazione();
    QProcess p;
    p.start(QStringLiteral(KV_PROGRAM_DIR "/KVAGENTS"), {"KO1.02"});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(quante("MSG|" + kDidascalia + "|Programma non autorizzato"), 1) << registro().join('\n').toStdString();
    EXPECT_EQ(quante("FINE|"), 0);
    EXPECT_EQ(quante("AVVIO|KVPORTA"), 0);
}

} // namespace
