#include "messages.h"

#include "archive.h"

#include <QFile>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {

Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::RetryCancel:
        return Answer::Retry;
    default:
        return Answer::Yes;
    }
}

} // namespace

QString messageText(const QString &crJoined)
{
    QString t = crJoined;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

Answer ScriptedMessages::show(const QString &text, const QString &title, Icon icon,
                              Buttons buttons)
{
    if (db::openTransactions() > 0 || db::archiveHeld())
        qFatal("Message shown inside an open archive transaction: %s", qPrintable(messageText(text)));
    m_shown.push_back({text, title, icon, buttons});
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return defaultAnswer(buttons);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &s : m_shown)
        out << s.text;
    return out;
}

QString unattendedLog()
{
    return qEnvironmentVariable("KV770_REGISTRO");
}

void logEvent(const QString &line)
{
    const QString file = unattendedLog();
    if (file.isEmpty())
        return;
    QFile f(file);
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QString l = line;
        l.replace(QChar('\r'), QStringLiteral("\\r"));
        l.replace(QChar('\n'), QStringLiteral("\\n"));
        f.write((l + '\n').toUtf8());
    }
}

void LoggedMessages::pausaDiProva(const QString &text)
{
    // "text|file": at a message holding the text, wait for the file.
    const QString pausa = qEnvironmentVariable("KV770_PAUSA");
    const qsizetype sep = pausa.lastIndexOf(QLatin1Char('|'));
    if (sep <= 0 || !text.contains(pausa.left(sep)))
        return;
    logEvent(QStringLiteral("PAUSA|") + text);
    std::fflush(nullptr);
    const QString file = pausa.mid(sep + 1);
    for (int i = 0; i < 6000 && !QFile::exists(file); ++i)
        QThread::msleep(20);
}

LoggedMessages::LoggedMessages(const QString &answers)
{
    for (const QString &a : answers.split(',', Qt::SkipEmptyParts)) {
        const QString t = a.trimmed().toLower();
        if (t == QLatin1String("yes") || t == QLatin1String("si"))
            m_answers.push_back(Answer::Yes);
        else if (t == QLatin1String("no"))
            m_answers.push_back(Answer::No);
        else if (t == QLatin1String("retry") || t == QLatin1String("riprova"))
            m_answers.push_back(Answer::Retry);
        else if (t == QLatin1String("cancel") || t == QLatin1String("annulla"))
            m_answers.push_back(Answer::Cancel);
        else
            m_answers.push_back(Answer::Ok);
    }
}

Answer LoggedMessages::show(const QString &text, const QString &title, Icon, Buttons buttons)
{
    if (db::openTransactions() > 0 || db::archiveHeld()) {
        logEvent(QStringLiteral("ERRORE|TRANSAZIONE APERTA|") + text);
        std::fflush(nullptr);
        std::_Exit(4);
    }
    logEvent(QStringLiteral("MSG|") + title + '|' + text);
    pausaDiProva(text);
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return defaultAnswer(buttons);
}

} // namespace kv
