#include "platform/ui/filteredlineedit.h"

#include "applicazione.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Failures show texts as text.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using kv::FilteredLineEdit;
using kv::TextBox;

namespace {

// A filter of the test's own: digits pass, "." becomes ",", "x" is dropped
// and every other key passes unchanged.
int digitsFilter(TextBox &, int key)
{
    if (key == '.')
        return ',';
    if (key == 'x')
        return 0;
    return key;
}

// Rewrites the text itself and returns 0, as the date filters' callers do:
// a digit overwrites the character at the caret of "00/00", skipping the
// slash.
int maskFilter(TextBox &box, int key)
{
    if (box.text().isEmpty())
        box.setText("00/00");
    const int p = box.caret();
    if (key >= '0' && key <= '9' && p < 5 && p != 2) {
        QString t = box.text();
        t[p] = QChar(key);
        box.setText(t);
        box.setCaret(p == 1 ? 3 : qMin(p + 1, 4));
    }
    box.setText(box.text());
    return 0;
}

// A key of a character that QTest cannot type (outside ASCII), as the
// keyboard delivers it.
void typeCharacter(QWidget *w, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
}

class FilteredLineEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        box = std::make_unique<FilteredLineEdit>();
        box->show();
    }
    std::unique_ptr<FilteredLineEdit> box;
};

} // namespace

TEST_F(FilteredLineEditTest, UnfilteredLettersBecomeCapitals)
{
    struct Row {
        bool upper;
        int maxLength;
        QString keys;
        QString text;
    };
    const std::vector<Row> rows = {
        {true, 0, "abc 1", "ABC 1"},
        {false, 0, "abc", "abc"},
        {true, 3, "abcdef", "ABC"},
    };
    for (const Row &r : rows) {
        box->clear();
        box->setUpperCase(r.upper);
        box->setMaxLength(r.maxLength);
        QTest::keyClicks(box.get(), r.keys);
        EXPECT_EQ(box->text(), r.text) << qPrintable(r.keys);
    }
}

TEST_F(FilteredLineEditTest, AccentedLettersAndOtherCharacters)
{
    struct Row {
        bool filtered;
        QChar typed;
        QString text;
    };
    const std::vector<Row> rows = {
        {false, QChar(0xE9), QString(QChar(0xC9))},   // e acute becomes capital
        {false, QChar(0x20AC), QString(QChar(0x20AC))},// the euro sign is kept
        {true, QChar(0xE9), QString(QChar(0xE9))},    // a Latin-1 key reaches the filter
        {true, QChar(0x20AC), QString()},             // no Latin-1 key: dropped
    };
    for (const Row &r : rows) {
        box->clear();
        box->setKeyFilter(r.filtered ? FilteredLineEdit::KeyFilter(digitsFilter) : nullptr);
        typeCharacter(box.get(), r.typed);
        EXPECT_EQ(box->text(), r.text) << int(r.typed.unicode());
    }
}

TEST_F(FilteredLineEditTest, FilterDecidesEachKey)
{
    struct Row {
        QString keys;
        QString text;
    };
    const std::vector<Row> rows = {
        {"12.5", "12,5"},
        {"1x2", "12"},
        {"abc", "abc"},     // a filter replaces the upper-casing
        {"123456", "1234"}, // the maximum length still holds
    };
    box->setMaxLength(4);
    box->setKeyFilter(digitsFilter);
    for (const Row &r : rows) {
        box->clear();
        QTest::keyClicks(box.get(), r.keys);
        EXPECT_EQ(box->text(), r.text) << qPrintable(r.keys);
    }
}

TEST_F(FilteredLineEditTest, BackspaceThroughTheFilter)
{
    std::vector<int> seen;
    int answer = 8;
    box->setKeyFilter([&](TextBox &, int key) {
        seen.push_back(key);
        return key == 8 ? answer : key;
    });
    box->setMaxLength(3);
    QTest::keyClicks(box.get(), "123");
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(seen.back(), 8);

    answer = 0;   // dropped
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "12");

    answer = '0'; // another key in place of Backspace, inserted while there is room
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "120");
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "120");
}

TEST_F(FilteredLineEditTest, FilterThatRewritesTheTextKeepsItsCaret)
{
    box->setKeyFilter(maskFilter);
    QTest::keyClicks(box.get(), "1234");
    EXPECT_EQ(box->text(), "12/34");
    EXPECT_EQ(box->caret(), 4);
    QTest::keyClicks(box.get(), "a");
    EXPECT_EQ(box->text(), "12/34");
}

TEST_F(FilteredLineEditTest, TypedKeyReplacesTheSelection)
{
    box->setKeyFilter(digitsFilter);
    box->setMaxLength(5);
    box->setText("12345");
    box->selectAll();
    QTest::keyClicks(box.get(), "9");
    EXPECT_EQ(box->text(), "9");
}

TEST_F(FilteredLineEditTest, ProgramTextIsNeverCutToTheMaximumLength)
{
    box->setMaxLength(3);
    box->setText("ABCDEF");
    EXPECT_EQ(box->text(), "ABCDEF");
    QTest::keyClicks(box.get(), "g");
    EXPECT_EQ(box->text(), "ABCDEF");
}

TEST_F(FilteredLineEditTest, SetTextKeepsTheCaret)
{
    box->setText("ABCDEF");
    box->setCaret(2);
    box->setText("XYZW");
    EXPECT_EQ(box->caret(), 2);
    box->setText("X");
    EXPECT_EQ(box->caret(), 1);
    box->setCaret(99);
    EXPECT_EQ(box->caret(), 1);
}

TEST_F(FilteredLineEditTest, PasteGoesThroughTheFilter)
{
    struct Row {
        bool filtered;
        int maxLength;
        QString clipboard;
        QString text;
    };
    const std::vector<Row> rows = {
        {true, 0, "1x2.3", "12,3"},
        {true, 0, "1\n2\t3", "123"},   // line ends and tabs are dropped
        {false, 4, "abcdef", "ABCD"},
    };
    for (bool useMenu : {false, true}) {
        for (const Row &r : rows) {
            box->clear();
            box->setKeyFilter(r.filtered ? FilteredLineEdit::KeyFilter(digitsFilter) : nullptr);
            box->setMaxLength(r.maxLength);
            QApplication::clipboard()->setText(r.clipboard);
            if (useMenu) {
                std::unique_ptr<QMenu> menu(box->createFilteredContextMenu());
                QAction *paste = nullptr;
                for (QAction *a : menu->actions())
                    if (a->objectName() == QLatin1String("edit-paste"))
                        paste = a;
                ASSERT_NE(paste, nullptr);
                paste->trigger();
            } else {
                QTest::keySequence(box.get(), QKeySequence::Paste);
            }
            EXPECT_EQ(box->text(), r.text) << qPrintable(r.clipboard) << " menu " << useMenu;
        }
    }
}

// A box with a paste filter takes what the filter reads from the pasted
// text, whole, or refuses it whole (the text and the key filter untouched);
// the user's change is reported once.
TEST_F(FilteredLineEditTest, PasteFilterTakesOrRefusesTheWholeText)
{
    int edits = 0;
    int keysFiltered = 0;
    QObject::connect(box.get(), &FilteredLineEdit::edited, [&] { ++edits; });
    box->setKeyFilter([&](TextBox &b, int key) { ++keysFiltered; return digitsFilter(b, key); });
    box->setPasteFilter([](const TextBox &, const QString &pasted) -> std::optional<QString> {
        if (pasted == QLatin1String("no"))
            return std::nullopt;
        return QLatin1Char('[') + pasted + QLatin1Char(']');
    });
    box->setText("7");
    QApplication::clipboard()->setText("12");
    QTest::keySequence(box.get(), QKeySequence::Paste);
    EXPECT_EQ(box->text(), "[12]");
    EXPECT_EQ(box->caret(), 4);
    EXPECT_EQ(edits, 1);
    QApplication::clipboard()->setText("no");
    QTest::keySequence(box.get(), QKeySequence::Paste);
    EXPECT_EQ(box->text(), "[12]");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(keysFiltered, 0);
}

TEST_F(FilteredLineEditTest, ComposedTextGoesThroughTheFilter)
{
    box->setKeyFilter(digitsFilter);
    QInputMethodEvent composed;
    composed.setCommitString("1x2.3");
    QApplication::sendEvent(box.get(), &composed);
    EXPECT_EQ(box->text(), "12,3");
}

TEST_F(FilteredLineEditTest, InvalidMarkAndNeutralLook)
{
    box->markInvalid(true);
    EXPECT_TRUE(box->isMarkedInvalid());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0, 0, 0));

    QTest::keyClicks(box.get(), "a");   // a typed change clears the mark
    EXPECT_FALSE(box->isMarkedInvalid());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 255));

    box->markInvalid(true);
    box->setText("other");               // so does a change by the program
    EXPECT_FALSE(box->isMarkedInvalid());

    box->markInvalid(true);
    box->setText("other");               // the same text is no change
    EXPECT_TRUE(box->isMarkedInvalid());
}

TEST_F(FilteredLineEditTest, EditedOnlyWhenTheUserChangesTheText)
{
    int edits = 0;
    std::vector<int> keys;
    QObject::connect(box.get(), &FilteredLineEdit::edited, [&] { ++edits; });
    QObject::connect(box.get(), &FilteredLineEdit::keyTyped, [&](int k) { keys.push_back(k); });
    box->setKeyFilter(digitsFilter);

    QTest::keyClicks(box.get(), "12");
    EXPECT_EQ(edits, 2);
    QTest::keyClicks(box.get(), "x");          // dropped: no change
    EXPECT_EQ(edits, 2);
    box->setText("99");                          // the program's change
    EXPECT_EQ(edits, 2);
    QTest::keyClick(box.get(), Qt::Key_Home);
    QTest::keyClick(box.get(), Qt::Key_Delete);  // the box's own editing
    EXPECT_EQ(edits, 3);
    EXPECT_EQ(box->text(), "9");
    QTest::keyClick(box.get(), Qt::Key_Return);
    EXPECT_EQ(edits, 3);
    EXPECT_EQ(keys, (std::vector<int>{'1', '2', 'x', 13}));

    box->setKeyFilter(maskFilter);               // a filter that sets the text
    box->clear();
    QTest::keyClicks(box.get(), "5");
    EXPECT_EQ(edits, 4);
}

TEST_F(FilteredLineEditTest, ReadOnlyBoxTakesNothing)
{
    int calls = 0;
    box->setKeyFilter([&](TextBox &, int key) { ++calls; return key; });
    box->setReadOnly(true);
    QTest::keyClicks(box.get(), "12");
    QApplication::clipboard()->setText("34");
    QTest::keySequence(box.get(), QKeySequence::Paste);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(calls, 0);
}
