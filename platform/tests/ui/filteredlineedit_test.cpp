#include "platform/ui/filteredlineedit.h"

#include "applicazione.h"
#include "platform/win1252.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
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

// The box with its beeps counted.
class CountingBox : public FilteredLineEdit {
public:
    CountingBox()
    {
        QObject::connect(this, &FilteredLineEdit::beeped, [this] { ++beeps; });
    }
    int beeps = 0;
};

// Every character of Windows-1252 that is text: bytes 20 to FF hex but
// 7F and the five the page leaves undefined.
QString wholeCodePage()
{
    QString page;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (const auto c = kv::carattereWin1252(static_cast<unsigned char>(b)); c && b != 0x7F)
            page += *c;
    return page;
}

class FilteredLineEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        box = std::make_unique<CountingBox>();
        box->show();
    }
    std::unique_ptr<CountingBox> box;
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
        {false, QChar(0x0153), QString(QChar(0x0152))},// oe becomes its capital
        {false, QChar(0x0141), QString()},            // outside the page: refused
        {true, QChar(0xE9), QString(QChar(0xE9))},    // a Latin-1 key reaches the filter
        {true, QChar(0x20AC), QString(QChar(0x20AC))},// the euro sign reaches it as byte 80
        {true, QChar(0x0141), QString()},             // outside the page: refused
    };
    for (const Row &r : rows) {
        box->clear();
        box->beeps = 0;
        std::vector<int> keys;
        box->setKeyFilter(r.filtered ? FilteredLineEdit::KeyFilter([&](TextBox &b, int key) {
            keys.push_back(key);
            return digitsFilter(b, key);
        })
                                     : nullptr);
        typeCharacter(box.get(), r.typed);
        EXPECT_EQ(box->text(), r.text) << int(r.typed.unicode());
        const bool refused = r.text.isEmpty();
        EXPECT_EQ(box->beeps, refused ? 1 : 0) << int(r.typed.unicode());
        if (r.filtered && !refused) {
            EXPECT_EQ(keys, std::vector<int>{int(*kv::byteWin1252(r.typed))});
        }
    }
}

// Every character of the code page the files use, typed one key at a time
// or pasted whole, reaches the filter as its byte and is kept; the box
// without a filter upper-cases them as the page has its capitals. The two
// that show as nothing are not kept as they are: a no-break space is typed
// as a blank and a soft hyphen is dropped.
TEST_F(FilteredLineEditTest, EveryCharacterOfTheCodePageIsKept)
{
    const QString page = wholeCodePage();
    ASSERT_EQ(page.size(), 256 - 32 - 1 - 5);
    QString shown = page;
    shown.replace(QChar(0xA0), QLatin1Char(' ')).remove(QChar(0xAD));
    std::vector<int> keys;
    box->setKeyFilter([&](TextBox &, int key) {
        keys.push_back(key);
        return key;
    });
    for (QChar c : page) {
        box->clear();
        keys.clear();
        QTest::sendKeyEvent(QTest::Click, box.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (c == QChar(0xAD)) {
            EXPECT_EQ(box->text(), QString());
            EXPECT_TRUE(keys.empty());
            continue;
        }
        const QChar kept = c == QChar(0xA0) ? QChar(u' ') : c;
        EXPECT_EQ(box->text(), QString(kept)) << int(c.unicode());
        EXPECT_EQ(keys, std::vector<int>{int(*kv::byteWin1252(kept))}) << int(c.unicode());
    }
    box->clear();
    QApplication::clipboard()->setText(page);
    QTest::keySequence(box.get(), QKeySequence::Paste);
    EXPECT_EQ(box->text(), shown);

    box->clear();
    box->setKeyFilter(nullptr);
    QTest::keySequence(box.get(), QKeySequence::Paste);
    EXPECT_EQ(box->text(), kv::maiuscoleWin1252(shown));
    EXPECT_EQ(box->beeps, 0);
}

// Text copied from web pages and documents: a pasted no-break space is a
// blank and a soft hyphen is dropped, key by key and through a paste filter
// alike, so a box never looks empty while it holds something.
TEST_F(FilteredLineEditTest, NoBreakSpaceIsABlankAndSoftHyphenIsDropped)
{
    const QString nbsp(QChar(0xA0)), shy(QChar(0xAD));
    struct Row {
        bool pasteFilter;
        QString clipboard;
        QString text;
    };
    const std::vector<Row> rows = {
        {false, nbsp, " "},
        {false, shy, ""},
        {false, "bian" + shy + "chi", "BIANCHI"},
        {false, "via" + nbsp + "roma", "VIA ROMA"},
        {true, nbsp + "12" + shy, "[ 12]"},
    };
    for (const Row &r : rows) {
        box->clear();
        box->setKeyFilter(nullptr);
        box->setPasteFilter(r.pasteFilter ? FilteredLineEdit::PasteFilter([](const TextBox &, const QString &p) {
            return std::optional<QString>(QLatin1Char('[') + p + QLatin1Char(']'));
        })
                                          : FilteredLineEdit::PasteFilter());
        QApplication::clipboard()->setText(r.clipboard);
        QTest::keySequence(box.get(), QKeySequence::Paste);
        EXPECT_EQ(box->text(), r.text) << qPrintable(r.clipboard);
    }
    // A box open to any character (a file name) keeps them.
    box->clear();
    box->setPasteFilter(nullptr);
    box->setAnyCharacter(true);
    box->setUpperCase(false);
    QApplication::clipboard()->setText("a" + nbsp + "b" + shy);
    QTest::keySequence(box.get(), QKeySequence::Paste);
    EXPECT_EQ(box->text(), "a" + nbsp + "b" + shy);
}

// A box refuses with a beep a text holding a character the page lacks,
// typed, composed or pasted: nothing of it is entered. A box open to any
// character (a file name) takes it.
TEST_F(FilteredLineEditTest, CharacterOutsideTheCodePageIsRefusedWithABeep)
{
    {
        CountingBox nome;
        nome.setAnyCharacter(true);
        nome.setUpperCase(false);
        QApplication::clipboard()->setText(QString::fromUtf8("łódź.txt"));
        QTest::keySequence(&nome, QKeySequence::Paste);
        EXPECT_EQ(nome.text(), QString::fromUtf8("łódź.txt"));
        EXPECT_EQ(nome.beeps, 0);
    }
    const std::vector<QString> texts = {
        QString::fromUtf8("Ł"), QString::fromUtf8("abcŁ"), QString::fromUtf8("a😀b"), QString::fromUtf8("∑"),
    };
    for (bool filtered : {true, false}) {
        box->setKeyFilter(filtered ? FilteredLineEdit::KeyFilter(digitsFilter) : nullptr);
        for (const QString &t : texts) {
            for (int way = 0; way < 3; ++way) {
                box->setText("12");
                box->beeps = 0;
                if (way == 0) {
                    QTest::sendKeyEvent(QTest::Click, box.get(), Qt::Key_unknown, t, Qt::NoModifier);
                } else if (way == 1) {
                    QInputMethodEvent composed;
                    composed.setCommitString(t);
                    QApplication::sendEvent(box.get(), &composed);
                } else {
                    QApplication::clipboard()->setText(t);
                    QTest::keySequence(box.get(), QKeySequence::Paste);
                }
                EXPECT_EQ(box->text(), "12") << qPrintable(t) << " way " << way << " filtered " << filtered;
                EXPECT_EQ(box->beeps, 1) << qPrintable(t) << " way " << way << " filtered " << filtered;
            }
        }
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
        {true, 0, "1\n2\t3", "1 2 3"}, // a line end or a tab is a blank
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

namespace {

// A value filter of the test's own: at most two characters before the
// comma, shown as they are.
std::optional<QString> twoBeforeTheComma(const QString &text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if ((comma < 0 ? text.size() : comma) > 2)
        return std::nullopt;
    return text;
}

QAction *menuEntry(QMenu &menu, const char *name)
{
    for (QAction *a : menu.actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

} // namespace

// Delete, cut and the menu's entries that change the text leave a text the
// value filter reads: refused, the text, the selection and the clipboard
// stay as they were (with a beep); taken, the box shows what the filter
// gives, the caret before what followed the edit.
TEST_F(FilteredLineEditTest, OwnEditsGoThroughTheValueFilter)
{
    enum class Action { DeleteKey, CtrlX, ShiftDel, MenuCut, MenuDelete };
    struct Row {
        int from, length;    // the selection; length 0: the caret at `from`
        Action action;
        bool refused;
        QString text;        // the box's text after a taken edit
        QString clipboard;
        int caret;           // after a taken edit
    };
    const std::vector<Row> rows = {
        {2, 0, Action::DeleteKey, true, {}, {}, 0},   // "1234"
        {2, 1, Action::CtrlX, true, {}, {}, 0},
        {2, 1, Action::ShiftDel, true, {}, {}, 0},
        {2, 1, Action::MenuCut, true, {}, {}, 0},
        {2, 1, Action::MenuDelete, true, {}, {}, 0},
        {1, 2, Action::MenuDelete, true, {}, {}, 0},  // "134"
        {0, 0, Action::DeleteKey, false, "2,34", "keep", 0},
        {0, 1, Action::MenuDelete, false, "2,34", "keep", 0},
        {3, 2, Action::CtrlX, false, "12,", "34", 3},
        {3, 2, Action::ShiftDel, false, "12,", "34", 3},
        {3, 2, Action::MenuCut, false, "12,", "34", 3},
    };
    int edits = 0;
    QObject::connect(box.get(), &FilteredLineEdit::edited, [&] { ++edits; });
    box->setKeyFilter(digitsFilter);
    box->setValueFilter(twoBeforeTheComma);
    for (const Row &r : rows) {
        box->setText("12,34");
        box->setSelection(r.from, r.length);
        if (r.length == 0)
            box->setCursorPosition(r.from);
        QApplication::clipboard()->setText("keep");
        box->beeps = 0;
        edits = 0;
        switch (r.action) {
        case Action::DeleteKey:
            QTest::keyClick(box.get(), Qt::Key_Delete);
            break;
        case Action::CtrlX:
            QTest::keyClick(box.get(), Qt::Key_X, Qt::ControlModifier);
            break;
        case Action::ShiftDel:
            QTest::keyClick(box.get(), Qt::Key_Delete, Qt::ShiftModifier);
            break;
        case Action::MenuCut:
        case Action::MenuDelete: {
            std::unique_ptr<QMenu> menu(box->createFilteredContextMenu());
            QAction *a = menuEntry(*menu, r.action == Action::MenuCut ? "edit-cut" : "edit-delete");
            ASSERT_NE(a, nullptr);
            a->trigger();
            break;
        }
        }
        const auto where = [&] { return std::to_string(r.from) + " " + std::to_string(r.length) + " " + std::to_string(int(r.action)); };
        EXPECT_EQ(box->text(), r.refused ? QStringLiteral("12,34") : r.text) << where();
        EXPECT_EQ(box->beeps, r.refused ? 1 : 0) << where();
        EXPECT_EQ(edits, r.refused ? 0 : 1) << where();
        EXPECT_EQ(QApplication::clipboard()->text(), r.refused ? QStringLiteral("keep") : r.clipboard) << where();
        if (r.refused) {
            EXPECT_EQ(box->cursorPosition(), r.from + r.length) << where();
            EXPECT_EQ(box->selectedText(), QStringLiteral("12,34").mid(r.from, r.length)) << where();
        } else {
            EXPECT_EQ(box->cursorPosition(), r.caret) << where();
        }
    }
}

// Ctrl+Y redoes whatever the platform binds redo to: on a desktop whose
// redo is Ctrl+Shift+Z only (as on Linux desktops) as on one that binds
// Ctrl+Y itself (the offscreen platform the widget tests run on).
TEST(FilteredLineEditHistory, CtrlYRedoesOnEveryPlatform)
{
    using H = FilteredLineEdit::HistoryKey;
    const QList<QKeySequence> undo{QKeySequence(Qt::CTRL | Qt::Key_Z)};
    const QList<QKeySequence> desktop{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    const QList<QKeySequence> windows{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        H expected;
    };
    const Case cases[] = {
        {Qt::Key_Y, Qt::ControlModifier, H::Redo},
        {Qt::Key_Y, Qt::ControlModifier | Qt::KeypadModifier, H::Redo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, H::Redo},
        {Qt::Key_Z, Qt::ControlModifier, H::Undo},
        {Qt::Key_Y, Qt::NoModifier, H::None},
        {Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, H::None},
        {Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier, H::None},
        {Qt::Key_Z, Qt::NoModifier, H::None},
    };
    for (const QList<QKeySequence> *redo : {&desktop, &windows})
        for (const Case &c : cases) {
            const QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
            EXPECT_EQ(FilteredLineEdit::historyKey(e, undo, *redo), c.expected)
                << QKeySequence(QKeyCombination(c.mods, Qt::Key(c.key))).toString().toStdString() << " with "
                << (redo == &desktop ? "Ctrl+Shift+Z" : "Ctrl+Y") << " as redo";
        }
}

// Undo and redo, by key and by the menu, walk every key typed back to the
// text the program set and forward again, and stop at either end; the
// menu's entries are enabled as there is a step to walk. Each step is an
// edit the user made.
TEST_F(FilteredLineEditTest, UndoAndRedoWalkEveryKeyTyped)
{
    box->setValueFilter(twoBeforeTheComma);
    int edits = 0;
    QObject::connect(box.get(), &FilteredLineEdit::edited, [&] { ++edits; });
    const QStringList steps = {"7", "71", "712", "7123", "71234", "712345"};
    for (bool useMenu : {false, true}) {
        box->setText("7");
        box->setCursorPosition(1);
        QTest::keyClicks(box.get(), "12345");   // typing is the key filter's work
        ASSERT_EQ(box->text(), steps.back());
        auto act = [&](bool undo) {
            if (!useMenu) {
                QTest::keySequence(box.get(), undo ? QKeySequence::Undo : QKeySequence::Redo);
                return;
            }
            std::unique_ptr<QMenu> menu(box->createFilteredContextMenu());
            QAction *a = menuEntry(*menu, undo ? "edit-undo" : "edit-redo");
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->isEnabled(), undo ? box->canUndo() : box->canRedo());
            a->trigger();
        };
        edits = 0;
        for (qsizetype i = steps.size() - 2; i >= 0; --i) {
            act(true);
            EXPECT_EQ(box->text(), steps[i]) << "menu " << useMenu;
        }
        EXPECT_FALSE(box->canUndo());
        act(true);
        EXPECT_EQ(box->text(), "7") << "menu " << useMenu;
        for (qsizetype i = 1; i < steps.size(); ++i) {
            act(false);
            EXPECT_EQ(box->text(), steps[i]) << "menu " << useMenu;
        }
        EXPECT_FALSE(box->canRedo());
        act(false);
        EXPECT_EQ(box->text(), steps.back()) << "menu " << useMenu;
        EXPECT_EQ(edits, 10) << "menu " << useMenu;
        EXPECT_EQ(box->beeps, 0) << "menu " << useMenu;
        // An edit after an undo drops the steps that were ahead.
        act(true);
        act(true);
        QTest::keyClicks(box.get(), "9");
        EXPECT_EQ(box->text(), "71239");
        EXPECT_FALSE(box->canRedo());
        act(true);
        EXPECT_EQ(box->text(), "7123");
    }
}

// The value shown formatted when the box is left keeps the history: undo
// walks from it back to the loaded text; a text the program sets starts
// the history anew.
TEST_F(FilteredLineEditTest, FormattedValueKeepsTheHistory)
{
    box->setText("0");
    box->selectAll();
    QTest::keyClicks(box.get(), "12");
    box->showFormatted("12,00");
    EXPECT_EQ(box->text(), "12,00");
    EXPECT_TRUE(box->canUndo());
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "1");
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "0");
    QTest::keySequence(box.get(), QKeySequence::Redo);
    QTest::keySequence(box.get(), QKeySequence::Redo);
    EXPECT_EQ(box->text(), "12,00");
    box->setText("7");
    EXPECT_FALSE(box->canUndo());
    EXPECT_FALSE(box->canRedo());
    box->clear();
    EXPECT_FALSE(box->canUndo());
}

// A paste typed key by key is taken whole or not at all: a key the filter
// refuses (with its beep), or a text the value filter refuses, leaves the
// box as it was with one beep; characters past the maximum length are cut,
// with one beep. A key typed into the full box beeps too.
TEST_F(FilteredLineEditTest, PasteTypedKeyByKeyIsTakenWhole)
{
    struct Row {
        QString start;
        int maxLength;
        QString clipboard;
        QString text;
        int beeps;
    };
    const std::vector<Row> rows = {
        {"AB", 0, "12", "AB12", 0},
        {"AB", 0, "1x2", "AB", 1},           // a key refused: the paste is
        {"AB", 0, "xxxx", "AB", 1},          // refused whole, one beep
        {"AB", 0, "+1", "AB", 1},            // a text the value filter refuses
        {"AB", 4, "123", "AB12", 1},         // cut to the length, one beep
        {"ABCD", 4, "1", "ABCD", 1},
    };
    box->setKeyFilter([](TextBox &b, int key) {
        if (key == 'x') {
            b.beep();
            return 0;
        }
        return key;
    });
    box->setValueFilter([](const QString &t) -> std::optional<QString> {
        if (t.contains(QLatin1Char('+')))
            return std::nullopt;
        return t;
    });
    int edits = 0;
    QObject::connect(box.get(), &FilteredLineEdit::edited, [&] { ++edits; });
    for (const Row &r : rows) {
        box->setMaxLength(r.maxLength);
        box->setText(r.start);
        box->setCursorPosition(int(r.start.size()));
        box->beeps = 0;
        edits = 0;
        QApplication::clipboard()->setText(r.clipboard);
        QTest::keySequence(box.get(), QKeySequence::Paste);
        EXPECT_EQ(box->text(), r.text) << qPrintable(r.clipboard);
        EXPECT_EQ(box->beeps, r.beeps) << qPrintable(r.clipboard);
        EXPECT_EQ(edits, r.text == r.start ? 0 : 1) << qPrintable(r.clipboard);
        EXPECT_EQ(box->canUndo(), r.text != r.start) << qPrintable(r.clipboard);
    }
    box->setMaxLength(2);
    box->setText("AB");
    box->beeps = 0;
    QTest::keyClicks(box.get(), "C");
    EXPECT_EQ(box->text(), "AB");
    EXPECT_EQ(box->beeps, 1);
    QTest::keyClicks(box.get(), "x");
    EXPECT_EQ(box->beeps, 2);
}

// Without a value filter the box's own edits are kept as the line edit
// makes them.
TEST_F(FilteredLineEditTest, WithoutAValueFilterEditsAreKept)
{
    box->setText("12,34");
    box->setCursorPosition(2);
    QTest::keyClick(box.get(), Qt::Key_Delete);
    EXPECT_EQ(box->text(), "1234");
    EXPECT_EQ(box->beeps, 0);
}

namespace {

// A value filter of the test's own that rewrites: digits only, shown four
// wide with leading zeros.
std::optional<QString> fourDigits(const QString &text)
{
    if (text.size() > 4 || std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isDigit(); }))
        return std::nullopt;
    return text.rightJustified(4, QLatin1Char('0'));
}

} // namespace

// Every edit a box takes is one step of the line edit's own undo history:
// Ctrl+Z gives back the text before it, the redo the text after it, also
// where a filter rewrote what the edit left, and after an edit refused in
// between. A pasted tab or line end is one blank.
TEST_F(FilteredLineEditTest, UndoAndRedoAfterEveryEditTaken)
{
    enum class Filter { None, Kept, Rewritten, Paste };
    enum class Action { Type, Paste, DeleteKey, CtrlDelete, CtrlX, MenuCut, MenuDelete, Refused };
    struct Row {
        const char *name;
        Filter filter;
        QString start;       // set by the program: no history before it
        int from, length;    // the selection; length 0: the caret at `from`
        Action action;
        QString input;       // typed keys or the clipboard
        QString after;       // the text the edit leaves
    };
    const std::vector<Row> rows = {
        {"typing", Filter::Kept, "12,", 3, 0, Action::Type, "3", "12,3"},
        {"Delete", Filter::Kept, "12,34", 0, 0, Action::DeleteKey, {}, "2,34"},
        {"Delete of a selection", Filter::Kept, "12,34", 3, 1, Action::DeleteKey, {}, "12,4"},
        {"Delete rewritten", Filter::Rewritten, "1234", 0, 0, Action::DeleteKey, {}, "0234"},
        {"Ctrl+Delete rewritten", Filter::Rewritten, "1234", 0, 0, Action::CtrlDelete, {}, "0000"},
        {"Ctrl+X", Filter::Kept, "12,34", 3, 2, Action::CtrlX, {}, "12,"},
        {"Ctrl+X rewritten", Filter::Rewritten, "1234", 1, 2, Action::CtrlX, {}, "0014"},
        {"menu cut", Filter::Kept, "12,34", 3, 2, Action::MenuCut, {}, "12,"},
        {"menu delete", Filter::Rewritten, "1234", 0, 3, Action::MenuDelete, {}, "0004"},
        {"paste key by key", Filter::None, "", 0, 0, Action::Paste, "SAN DONA\tDI\nPIAVE", "SAN DONA DI PIAVE"},
        {"paste of CR LF", Filter::None, "VIA", 3, 0, Action::Paste, "\r\nROMA\r", "VIA ROMA "},
        {"paste as one value", Filter::Paste, "7", 0, 1, Action::Paste, "12", "[12]"},
        {"paste over a selection", Filter::Kept, "12,34", 3, 2, Action::Paste, "5", "12,5"},
        // A Delete taken, then one refused: the refusal leaves the history whole.
        {"Delete then a refusal", Filter::Kept, "12,34", 0, 0, Action::Refused, {}, "2,34"},
    };
    for (const Row &r : rows) {
        const auto where = [&] { return std::string(r.name); };
        box = std::make_unique<CountingBox>();
        box->show();
        box->setKeyFilter(digitsFilter);
        if (r.filter == Filter::Kept)
            box->setValueFilter(twoBeforeTheComma);
        if (r.filter == Filter::Rewritten)
            box->setValueFilter(fourDigits);
        if (r.filter == Filter::Paste) {
            box->setPasteFilter([](const TextBox &, const QString &pasted) -> std::optional<QString> {
                return QLatin1Char('[') + pasted + QLatin1Char(']');
            });
        }
        box->setText(r.start);
        if (r.length > 0)
            box->setSelection(r.from, r.length);
        else
            box->setCursorPosition(r.from);
        QApplication::clipboard()->setText(r.action == Action::Paste ? r.input : QStringLiteral("keep"));
        switch (r.action) {
        case Action::Type:
            QTest::keyClicks(box.get(), r.input);
            break;
        case Action::Paste:
            QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
            break;
        case Action::DeleteKey:
            QTest::keyClick(box.get(), Qt::Key_Delete);
            break;
        case Action::CtrlDelete:
            QTest::keyClick(box.get(), Qt::Key_Delete, Qt::ControlModifier);
            break;
        case Action::CtrlX:
            QTest::keyClick(box.get(), Qt::Key_X, Qt::ControlModifier);
            break;
        case Action::MenuCut:
        case Action::MenuDelete: {
            std::unique_ptr<QMenu> menu(box->createFilteredContextMenu());
            QAction *a = menuEntry(*menu, r.action == Action::MenuCut ? "edit-cut" : "edit-delete");
            ASSERT_NE(a, nullptr) << where();
            a->trigger();
            break;
        }
        case Action::Refused:
            QTest::keyClick(box.get(), Qt::Key_Delete);   // "2,34"
            QTest::keyClick(box.get(), Qt::Key_Right);
            QTest::keyClick(box.get(), Qt::Key_Delete);   // "234": refused
            EXPECT_EQ(box->beeps, 1) << where();
            break;
        }
        EXPECT_EQ(box->text(), r.after) << where();
        if (r.action == Action::CtrlX || r.action == Action::MenuCut) {
            EXPECT_EQ(QApplication::clipboard()->text(), r.start.mid(r.from, r.length)) << where();
        }
        QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), r.start) << where() << " after Ctrl+Z";
        QTest::keySequence(box.get(), QKeySequence::Redo);
        EXPECT_EQ(box->text(), r.after) << where() << " after the redo";
        QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), r.start) << where() << " after Ctrl+Z again";
    }
}

TEST(FilteredLineEditText, PastedControlCharacters)
{
    const struct {
        QString pasted, entered;
    } rows[] = {
        {"SAN DONA\tDI\nPIAVE", "SAN DONA DI PIAVE"},
        {"A\r\nB", "A B"},
        {"A\rB", "A B"},
        {"A\n\nB", "A  B"},
        {"A\tB\r\n", "A B "},
        {QStringLiteral("A") + QChar(0x01) + QChar(0x7F) + QChar(0x9F) + "B", "AB"},
        {"", ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(FilteredLineEdit::enteredText(r.pasted), r.entered) << qPrintable(r.pasted);
}
