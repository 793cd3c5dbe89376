#pragma once
// A program of the suite run as a real process for a test, driven by a file
// of unattended actions (the format is in shared/ui/programframe.h):
//
//   kv::test::ProcessoDiProva p;                 // own folders and archive
//   ASSERT_TRUE(p.esegui("KVSENDER", {"clic|cmdnuovo", "scrivi|TEXTFORN|1"}));
//   EXPECT_TRUE(p.contiene("AZIONE|2|scrivi|TEXTFORN|1|OK|1"));
//   p.archivio().conta("FORNITORI") ...         // what was stored
//
// The program is started from the program folder with "OK1.02" as the menu
// starts it, its messages answered from `risposte`; once the actions ended
// it is asked to close as by its close box (the save question, if any,
// takes the next answer), and the menu it brings back is closed too.
// The target of a test using it needs KV_PROGRAM_DIR defined and the
// program among its dependencies.
#include "platform/archive.h"
#include "platform/process.h"
#include "shared/archivio.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/righedifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <signal.h>

namespace kv::test {

class ProcessoDiProva {
public:
    ProcessoDiProva()
    {
        m_archivi = m_dir.filePath(QStringLiteral("archivi"));
        QDir().mkpath(m_archivi);
        // The archive the program opens, made from the template now so a
        // test can add rows before the program starts.
        // The template must be found in the archive folder too, as every
        // program's start requires.
        for (const QString &copia : {percorsoArchivio(), m_archivi + QStringLiteral("/SKVBLANK.MDB")}) {
            QFile::copy(QStringLiteral(KV_PROGRAM_DIR "/SKVBLANK.MDB"), copia);
            QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        QFile ini(m_dir.filePath(QStringLiteral("LUMPAGHE.ini")));
        if (ini.open(QIODevice::WriteOnly | QIODevice::Text))
            ini.write(QStringLiteral("[SOFTWARE\\TREVALON\\LUMPAGHE]\nPERCORSOARCHIVI=%1\nPERCORSOPROGRAMMI=%2\n")
                          .arg(m_archivi, QStringLiteral(KV_PROGRAM_DIR))
                          .toUtf8());
        // This process asks the programs to close: it must reach the same
        // instances, which are named after the settings file.
        m_impostazioniPrima = qgetenv("KV770_SETTINGS");
        qputenv("KV770_SETTINGS", ini.fileName().toUtf8());
    }
    ~ProcessoDiProva()
    {
        chiudiArchivio();
        // Leave no program of the test running, whatever happened.
        for (const QString &l : registro())
            if (l.startsWith(QLatin1String("PID|")))
                ::kill(pid_t(l.mid(4).toLongLong()), SIGKILL);
        if (m_impostazioniPrima.isEmpty())
            qunsetenv("KV770_SETTINGS");
        else
            qputenv("KV770_SETTINGS", m_impostazioniPrima);
    }

    QString cartellaArchivi() const { return m_archivi; }
    QString percorsoArchivio() const { return m_archivi + QStringLiteral("/SKVPORTA.MDB"); }
    QString fileRegistro() const { return m_dir.filePath(QStringLiteral("registro.txt")); }

    // The archive opened in this process, to prepare rows before a run or
    // read what a run stored (closed again by the next run).
    ArchivioDiProva &archivio()
    {
        if (!m_aperto)
            m_aperto = std::make_unique<ArchivioDiProva>(percorsoArchivio());
        return *m_aperto;
    }

    // Starts `programma` as esegui() does and returns at once, for a test
    // that ends it itself (a kill in the middle of a run); null when it did
    // not start (errore() says why).
    std::unique_ptr<QProcess> avvia(const QString &programma, const QStringList &azioni,
                                    const QString &risposte = QString())
    {
        chiudiArchivio();
        m_errore.clear();
        QFile::remove(fileRegistro());
        const QString fileAzioni = m_dir.filePath(QStringLiteral("azioni.txt"));
        {
            QFile f(fileAzioni);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                m_errore = QStringLiteral("file delle azioni non scritto");
                return nullptr;
            }
            f.write((azioni.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV770_REGISTRO"), fileRegistro());
        env.insert(QStringLiteral("KV770_AZIONI"), fileAzioni);
        env.insert(QStringLiteral("KV770_RISPOSTE"), risposte);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KV770_WINDOW_STATE"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setStandardInputFile(QProcess::nullDevice());
        // Not a pipe: the menu the program starts would inherit it and die
        // writing to it once the program ended.
        p->setStandardOutputFile(m_dir.filePath(QStringLiteral("uscita.txt")), QIODevice::Append);
        p->setStandardErrorFile(m_dir.filePath(QStringLiteral("uscita.txt")), QIODevice::Append);
        p->start(QStringLiteral(KV_PROGRAM_DIR "/") + programma, {QStringLiteral("OK1.02")});
        if (!p->waitForStarted(30000)) {
            m_errore = QStringLiteral("programma non avviato");
            return nullptr;
        }
        return p;
    }

    // Runs `programma` with the actions (one per element) and the message
    // answers ("No,Yes" ...). True when every action went through and the
    // program ended; otherwise errore() says what happened.
    bool esegui(const QString &programma, const QStringList &azioni, const QString &risposte = QString(),
                int limiteMs = 180000)
    {
        std::unique_ptr<QProcess> processo = avvia(programma, azioni, risposte);
        if (!processo)
            return false;
        QProcess &p = *processo;
        QElapsedTimer t;
        t.start();
        auto attendi = [&](const std::function<bool()> &fatto) {
            while (!fatto()) {
                if (t.elapsed() > limiteMs)
                    return false;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                p.waitForFinished(50);
            }
            return true;
        };
        auto terminato = [&] { return p.state() == QProcess::NotRunning; };
        const bool finite = attendi([&] { return contiene(QStringLiteral("AZIONI|")) || terminato(); });
        if (!finite) {
            m_errore = QStringLiteral("azioni non terminate in tempo");
        } else if (contiene(QStringLiteral("AZIONI|ERRORE"))) {
            m_errore = QStringLiteral("azione fallita");
        } else if (!contiene(QStringLiteral("AZIONI|FINE"))) {
            m_errore = QStringLiteral("il programma e' terminato prima della fine delle azioni");
        }
        // The program closes as by its close box, unless it already ended.
        if (!terminato())
            askProgramToClose(programma);
        if (!attendi(terminato)) {
            p.kill();
            p.waitForFinished(10000);
            if (m_errore.isEmpty())
                m_errore = QStringLiteral("il programma non si e' chiuso");
        }
        // The menu it brought back is closed as well.
        if (contiene(QStringLiteral("FINE|") + programma + QStringLiteral("|menu"))) {
            const bool pronto = attendi([&] {
                return contiene(QStringLiteral("PRONTO|KVPORTA")) || contiene(QStringLiteral("FINE|KVPORTA"));
            });
            if (pronto && !contiene(QStringLiteral("FINE|KVPORTA"))) {
                askProgramToClose(QStringLiteral("KVPORTA"));
                attendi([&] { return contiene(QStringLiteral("FINE|KVPORTA")); });
            }
        }
        if (!m_errore.isEmpty())
            m_errore += QStringLiteral("\n") + registro().join(QLatin1Char('\n'));
        return m_errore.isEmpty();
    }

    QString errore() const { return m_errore; }

    // Runs `programma` with the command line `riga` and no actions (a start
    // the program refuses, a guard that ends it) and waits for its end; its
    // log is read as after esegui(). False when it did not end in time.
    bool eseguiConRiga(const QString &programma, const QString &riga, int limiteMs = 120000)
    {
        chiudiArchivio();
        QFile::remove(fileRegistro());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV770_REGISTRO"), fileRegistro());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KV770_AZIONI"));
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(m_dir.filePath(QStringLiteral("uscita.txt")), QIODevice::Append);
        p.setStandardErrorFile(m_dir.filePath(QStringLiteral("uscita.txt")), QIODevice::Append);
        p.start(QStringLiteral(KV_PROGRAM_DIR "/") + programma, {riga});
        if (!p.waitForStarted(30000) || !p.waitForFinished(limiteMs)) {
            p.kill();
            p.waitForFinished(10000);
            return false;
        }
        return true;
    }

    // The lines of the last run's log.
    QStringList registro() const { return righeDelFile(fileRegistro()); }
    // True when a line of the log begins with the text.
    bool contiene(const QString &inizio) const { return quante(inizio) > 0; }
    int quante(const QString &inizio) const
    {
        int n = 0;
        for (const QString &l : registro())
            n += l.startsWith(inizio);
        return n;
    }
    // Waits until a line of the log begins with the text: true then; false
    // after `limiteMs`, a bound for a program that hangs.
    bool attendi(const QString &inizio, int limiteMs = 120000) const
    {
        QElapsedTimer t;
        t.start();
        while (!contiene(inizio)) {
            if (t.elapsed() > limiteMs)
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    // The line of action n ("" when it was not logged).
    QString azione(int n) const
    {
        const QString inizio = QStringLiteral("AZIONE|%1|").arg(n);
        for (const QString &l : registro())
            if (l.startsWith(inizio))
                return l.mid(inizio.size());
        return QString();
    }
    // The messages shown, as "title|text" with "\r" written as "\\r".
    QStringList messaggi() const
    {
        QStringList out;
        for (const QString &l : registro())
            if (l.startsWith(QLatin1String("MSG|")))
                out << l.mid(4);
        return out;
    }

private:
    void chiudiArchivio() { m_aperto.reset(); }

    QTemporaryDir m_dir;
    QString m_archivi;
    QString m_errore;
    QByteArray m_impostazioniPrima;
    std::unique_ptr<ArchivioDiProva> m_aperto;
};

} // namespace kv::test
