#pragma once
// Scripted messages that let a test act as another workstation at the
// moment a given question is on the screen.
#include "platform/messages.h"

#include <QString>

#include <functional>
#include <utility>

namespace kv::test {

// Messages that run `durante` once, when a text containing `quando` is shown.
struct MessaggiConAzione : ScriptedMessages {
    QString quando;
    std::function<void()> durante;
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        const Answer r = ScriptedMessages::show(text, title, icon, buttons);
        if (durante && text.contains(quando))
            std::exchange(durante, {})();
        return r;
    }
};

} // namespace kv::test
