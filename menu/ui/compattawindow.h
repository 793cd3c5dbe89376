#pragma once
// The compaction window of the menu.
#include "platform/messages.h"
#include "shared/percorsi.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace kv {

class Compatta : public QDialog {
    Q_OBJECT
public:
    Compatta(const Percorsi &p, Messages &messaggi, std::function<void()> terminaMenu, QWidget *parent);
    // Shows the window (again after a refusal, without loading it anew).
    void mostra();
    void cmdconferma_Click();
    QPushButton *cmdconferma() const { return m_conferma; }
    QLabel *label1() const { return m_label1; }
    QLabel *label3() const { return m_label3; }

private:
    void IMPOSTAFRAME();
    const Percorsi &m_percorsi;
    Messages &m_messaggi;
    std::function<void()> m_terminaMenu;
    QLabel *m_label0, *m_label1, *m_label3;
    QPushButton *m_conferma, *m_uscita;
};

} // namespace kv
