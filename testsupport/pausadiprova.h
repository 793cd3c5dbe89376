#pragma once
// Another workstation acting while a program run as a real process is held
// at a message: the program waits there (KV770_PAUSA, platform/messages.h)
// until the action has run in this process.
//
//   test::AltraPostazioneInPausa altra(p, "Proseguo ???", [&] { ...write... });
//   p.esegui("KVAGENTS", {...});
//   ASSERT_TRUE(altra.attendi());   // the action ran at the message
#include "processodiprova.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace kv::test {

class AltraPostazioneInPausa {
public:
    AltraPostazioneInPausa(ProcessoDiProva &p, const QString &messaggio, std::function<void()> azione)
    {
        const QString via = m_dir.filePath(QStringLiteral("via"));
        qputenv("KV770_PAUSA", (messaggio + QLatin1Char('|') + via).toUtf8());
        m_filo = std::thread([this, via, registro = p.fileRegistro(), azione = std::move(azione)] {
            for (int i = 0; i < 9000 && !m_fine; ++i) {
                QFile f(registro);
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains("\nPAUSA|")) {
                    azione();
                    m_fatto = true;
                    break;
                }
                QThread::msleep(20);
            }
            QFile(via).open(QIODevice::WriteOnly);
        });
    }
    ~AltraPostazioneInPausa()
    {
        attendi();
        qunsetenv("KV770_PAUSA");
    }
    // Ends the watch; true when the action ran.
    bool attendi()
    {
        m_fine = true;
        if (m_filo.joinable())
            m_filo.join();
        return m_fatto;
    }

private:
    QTemporaryDir m_dir;
    std::thread m_filo;
    std::atomic<bool> m_fine{false};
    std::atomic<bool> m_fatto{false};
};

// Another workstation acting at a step of the program's actions, not at a
// message: once the log holds a line beginning with `dopo` (an action
// logged as done) the action runs here, then the line
// "ALTRAPOSTAZIONE|FATTO" is added to the log, which the program's action
// "attendi|ALTRAPOSTAZIONE|FATTO" waits for.
//
//   test::AltraPostazioneAlPasso altra(p, "AZIONE|7|clic|CmdInserimento_0|OK", [&] { ... });
class AltraPostazioneAlPasso {
public:
    static QString attesa() { return QStringLiteral("attendi|ALTRAPOSTAZIONE|FATTO"); }

    AltraPostazioneAlPasso(ProcessoDiProva &p, const QString &dopo, std::function<void()> azione)
    {
        m_filo = std::thread([this, registro = p.fileRegistro(), dopo = dopo.toUtf8(), azione = std::move(azione)] {
            for (int i = 0; i < 9000 && !m_fine; ++i) {
                QFile f(registro);
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains("\n" + dopo)) {
                    f.close();
                    azione();
                    m_fatto = true;
                    QFile a(registro);
                    if (a.open(QIODevice::WriteOnly | QIODevice::Append))
                        a.write("ALTRAPOSTAZIONE|FATTO\n");
                    break;
                }
                QThread::msleep(20);
            }
        });
    }
    ~AltraPostazioneAlPasso() { attendi(); }
    bool attendi()
    {
        m_fine = true;
        if (m_filo.joinable())
            m_filo.join();
        return m_fatto;
    }

private:
    std::thread m_filo;
    std::atomic<bool> m_fine{false};
    std::atomic<bool> m_fatto{false};
};

} // namespace kv::test
