#include "messages.h"

namespace kv {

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
    m_shown.push_back({text, title, icon, buttons});
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    default:
        return Answer::Yes;
    }
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &s : m_shown)
        out << s.text;
    return out;
}

} // namespace kv
