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

// Watches the program's log from a thread of its own until it holds a
// line beginning with `riga`, then runs `azione` and `dopo`; `infine` runs
// when the watch ends, whether or not the line came.
class OsservaRegistro {
public:
    ~OsservaRegistro() { attendi(); }
    // Ends the watch; true when the action ran.
    bool attendi()
    {
        m_fine = true;
        if (m_filo.joinable())
            m_filo.join();
        return m_fatto;
    }

protected:
    void osserva(const QString &registro, const QByteArray &riga, std::function<void()> azione,
                 std::function<void()> dopo, std::function<void()> infine)
    {
        m_filo = std::thread([this, registro, riga = "\n" + riga, azione = std::move(azione), dopo = std::move(dopo),
                              infine = std::move(infine)] {
            for (int i = 0; i < 9000 && !m_fine; ++i) {
                QFile f(registro);
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains(riga)) {
                    f.close();
                    azione();
                    m_fatto = true;
                    if (dopo)
                        dopo();
                    break;
                }
                QThread::msleep(20);
            }
            if (infine)
                infine();
        });
    }

private:
    std::thread m_filo;
    std::atomic<bool> m_fine{false};
    std::atomic<bool> m_fatto{false};
};

class AltraPostazioneInPausa : public OsservaRegistro {
public:
    AltraPostazioneInPausa(ProcessoDiProva &p, const QString &messaggio, std::function<void()> azione)
    {
        const QString via = m_dir.filePath(QStringLiteral("via"));
        qputenv("KV770_PAUSA", (messaggio + QLatin1Char('|') + via).toUtf8());
        osserva(p.fileRegistro(), "PAUSA|", std::move(azione), nullptr, [via] { QFile(via).open(QIODevice::WriteOnly); });
    }
    ~AltraPostazioneInPausa()
    {
        attendi();
        qunsetenv("KV770_PAUSA");
    }

private:
    QTemporaryDir m_dir;
};

// Another workstation acting at a step of the program's actions, not at a
// message: once the log holds a line beginning with `dopo` (an action
// logged as done) the action runs here, then the line
// "ALTRAPOSTAZIONE|FATTO" is added to the log, which the program's action
// "attendi|ALTRAPOSTAZIONE|FATTO" waits for.
//
//   test::AltraPostazioneAlPasso altra(p, "AZIONE|7|clic|CmdInserimento_0|OK", [&] { ... });
class AltraPostazioneAlPasso : public OsservaRegistro {
public:
    static QString attesa() { return QStringLiteral("attendi|ALTRAPOSTAZIONE|FATTO"); }

    AltraPostazioneAlPasso(ProcessoDiProva &p, const QString &dopo, std::function<void()> azione)
    {
        const QString registro = p.fileRegistro();
        osserva(registro, dopo.toUtf8(), std::move(azione),
                [registro] {
                    QFile a(registro);
                    if (a.open(QIODevice::WriteOnly | QIODevice::Append))
                        a.write("ALTRAPOSTAZIONE|FATTO\n");
                },
                nullptr);
    }
};

} // namespace kv::test
