#include "platform/ui/enterkey.h"

#include "applicazione.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Enter and the keypad's Enter press the focused push button once, in a
// plain window and in a dialog alike; outside a dialog a box, a check box
// and Enter with Ctrl are left alone; a disabled button is never pressed.
TEST(EnterKey, PressesTheFocusedPushButton)
{
    ensureApplication();
    kv::installEnterPressesFocusedButton();
    kv::installEnterPressesFocusedButton();   // a second call adds nothing
    for (const bool dialog : {false, true}) {
        std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
        auto *button = new QPushButton("Conferma", window.get());
        auto *other = new QPushButton("Altro", window.get());
        other->setGeometry(0, 40, 80, 24);
        auto *box = new QLineEdit(window.get());
        box->setGeometry(0, 80, 80, 20);
        auto *tick = new QCheckBox(window.get());
        tick->setGeometry(0, 110, 80, 20);
        int clicks = 0;
        int otherClicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
        window->show();
        QApplication::setActiveWindow(window.get());
        button->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());

        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicks, 1) << "dialog " << dialog;
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicks, 2) << "dialog " << dialog;
        EXPECT_EQ(otherClicks, 0);
        if (!dialog) {
            // In a dialog these are the dialog's own (its default button).
            QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
            tick->setFocus();
            QTest::keyClick(tick, Qt::Key_Return);
            EXPECT_FALSE(tick->isChecked());
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(clicks + otherClicks, 2);
        }

        button->setFocus();
        button->setEnabled(false);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicks, 2);
    }
}

} // namespace
