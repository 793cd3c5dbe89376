#pragma once
// Message boxes on screen, with the Italian button captions.
#include "platform/messages.h"

class QWidget;

namespace kv {

class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons = Buttons::Ok) override;

private:
    QWidget *m_parent;
};

} // namespace kv
