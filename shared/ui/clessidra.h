#pragma once
// The hourglass over a long step, back to the normal pointer however the
// step ends.
#include <QApplication>
#include <QLabel>

namespace kv {

class Clessidra {
public:
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

// The hourglass with a notice ("Attendere...") shown over a long step; the
// notice hides however the step ends.
class ClessidraConAvviso : public Clessidra {
public:
    explicit ClessidraConAvviso(QLabel *avviso) : m_avviso(avviso)
    {
        m_avviso->setVisible(true);
        m_avviso->repaint();
    }
    ~ClessidraConAvviso() { m_avviso->setVisible(false); }

private:
    QLabel *m_avviso;
};

} // namespace kv
