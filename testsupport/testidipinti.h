#pragma once
// The text a label shows at each of its paints, for tests of progress that
// must be painted, not only set.
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>

namespace kv::test {

class TestiDipinti : public QObject {
public:
    explicit TestiDipinti(QLabel *l) { l->installEventFilter(this); }
    QStringList testi;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            testi << static_cast<QLabel *>(o)->text();
        return false;
    }
};

} // namespace kv::test
