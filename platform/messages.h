#pragma once
// Every message box and question of the suite goes through Messages, so that
// a window shows it with Qt and a test answers it from a script.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <deque>
#include <vector>

namespace kv {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// The texts of the suite join their lines with a carriage return alone (two
// leave an empty line); this is the one place that turns such a text into the
// lines a message box shows.
QString messageText(const QString &crJoined);

class Messages {
public:
    virtual ~Messages() = default;
    // Shows a message or asks a question; the answer is Ok for a plain message.
    virtual Answer show(const QString &text, const QString &title, Icon icon,
                        Buttons buttons = Buttons::Ok) = 0;

    void info(const QString &text, const QString &title)
    {
        show(text, title, Icon::Information, Buttons::Ok);
    }
    void critical(const QString &text, const QString &title)
    {
        show(text, title, Icon::Critical, Buttons::Ok);
    }
};

// A scripted stand-in for tests: records every message and answers from a
// queue (Yes for a question, Retry for Retry/Cancel and Ok for a message when
// the queue is empty). A message shown while a transaction is open on an
// archive of this process ends the test at once: the box would keep every
// other workstation waiting on the archive for as long as it stays up.
class ScriptedMessages : public Messages {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };
    Answer show(const QString &text, const QString &title, Icon icon,
                Buttons buttons = Buttons::Ok) override;
    void answer(Answer a) { m_answers.push_back(a); }
    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); m_answers.clear(); }

private:
    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

// For programs run unattended (tests of whole processes): when the
// environment names a log file in KV770_REGISTRO, every message is written
// there as one line "MSG|title|text" (carriage returns as "\\r") and answered
// from KV770_RISPOSTE (a list like "No,Yes", "Retry"), then Ok/Yes/Retry by
// default. A message shown inside an open transaction is logged as
// "ERRORE|TRANSAZIONE APERTA|text" and ends the run (exit code 4). A message
// is a logged line, so KV770_PAUSA (passoDiProva below) can hold the run at
// it, unanswered: a test acts meanwhile as another workstation would.
class LoggedMessages : public Messages {
public:
    explicit LoggedMessages(const QString &answers = QString());
    Answer show(const QString &text, const QString &title, Icon icon,
                Buttons buttons = Buttons::Ok) override;

private:
    std::deque<Answer> m_answers;
};

// The log file of an unattended run, or "" in a normal run.
QString unattendedLog();
// Appends one line to the unattended run's log (nothing in a normal run);
// the line is a step passoDiProva can hold.
void logEvent(const QString &line);

// A named step of an unattended run, where a test may hold the run to act
// as another workstation or to kill it there (never on a timer). With
// KV770_PAUSA set to "text|file", the first step holding the text (every
// logged line is a step too) is logged as "PAUSA|step" and held until the
// file exists (two minutes at most); "text|file|n" holds at the n-th such
// step. Only one step is held in a process's life. Nothing happens in a
// normal run.
void passoDiProva(const QString &passo);
// The progress of a long run as a step: "OLTRE LA META|fase" while more
// than half and not all of it is done.
void avanzamentoDiProva(const QString &fase, qint64 fatti, qint64 totale);

} // namespace kv
