#include "filteredlineedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>

#include "platform/win1252.h"

namespace kv {

namespace {

constexpr int KeyBackspace = 8;

// The key of a character: its byte in Windows-1252, -1 when the page has
// none.
int keyOf(QChar c)
{
    const auto byte = byteWin1252(c);
    return byte ? int(*byte) : -1;
}

// Line ends, tabs and the other control characters are no text to enter:
// a paste or a composed text drops them.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// The character code a key press delivers, as a key-press handler of the
// suite receives it; -1 for a key that types no character (arrows, F keys)
// or a character outside the code page.
int characterCode(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return KeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1)
        return keyOf(text[0]);
    return -1;
}

// The keys the line edit itself handles by changing the text: the deletes
// of a character, a word or a line, undo and redo.
bool editsText(const QKeyEvent *event)
{
    static constexpr QKeySequence::StandardKey edits[] = {
        QKeySequence::Delete,        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine, QKeySequence::Undo,
        QKeySequence::Redo,
    };
    for (const auto key : edits)
        if (event->matches(key))
            return true;
    return event->key() == Qt::Key_Delete;
}

} // namespace

FilteredLineEdit::FilteredLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // Dropped text would bypass the filter.
    setAcceptDrops(false);
    markInvalid(false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_marked)
            markInvalid(false);
    });
    // Deleting, cutting and undoing go through the line edit itself.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_inUserEdit)
            emit edited();
    });
}

void FilteredLineEdit::setText(const QString &text)
{
    if (text == QLineEdit::text())
        return;
    const int position = cursorPosition();
    QLineEdit::setText(text);
    setCursorPosition(qMin(position, int(text.size())));
}

void FilteredLineEdit::setCaret(int position)
{
    setCursorPosition(qBound(0, position, int(QLineEdit::text().size())));
}

void FilteredLineEdit::beep()
{
    QApplication::beep();
}

void FilteredLineEdit::markInvalid(bool invalid)
{
    // Only the enabled look changes: a disabled box keeps the style's grey.
    QPalette pal = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, invalid ? QColor(255, 255, 0) : QColor(255, 255, 255));
        pal.setColor(group, QPalette::Text, QColor(0, 0, 0));
    }
    setPalette(pal);
    m_marked = invalid;
    if (invalid)
        bringIntoView();
}

// A box marked below or above the visible part of a scrolled page would be
// typed into unseen: every scroll area holding it scrolls to it.
void FilteredLineEdit::bringIntoView()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(this);
}

// Runs one user action and reports it once, when it changed the text.
template <typename Edit> void FilteredLineEdit::userEdit(Edit edit)
{
    const QString before = QLineEdit::text();
    const bool nested = m_inUserEdit;
    m_inUserEdit = true;
    edit();
    m_inUserEdit = nested;
    if (!nested && QLineEdit::text() != before)
        emit edited();
}

// One key through the filter (or, without one, upper-cased), then what the
// box itself does with the key that remains: nothing for 0, Backspace as
// usual, any other key inserted at the caret while there is room.
void FilteredLineEdit::typeKey(int key)
{
    // A no-break space is a blank and a soft hyphen nothing (see
    // spaziVisibili): typed or pasted, the box never holds what it does not
    // show.
    if (!m_anyCharacter && key == kTrattinoMorbido)
        return;
    if (!m_anyCharacter && key == kSpazioIndivisibile)
        key = ' ';
    int result = key;
    if (m_filter)
        result = m_filter(*this, key);
    else if (m_upperCase && key != KeyBackspace)
        result = maiuscolaWin1252(static_cast<unsigned char>(key));
    if (result <= 0 || result > 255)
        return;
    if (result == KeyBackspace)
        backspace();
    else if (const auto c = carattereWin1252(static_cast<unsigned char>(result)))
        insertCharacter(*c);
}

// A box holds only what the files can carry: a text with a character of
// no Windows-1252 byte is refused whole, with a beep.
bool FilteredLineEdit::refusesOutsideThePage(const QString &text)
{
    if (m_anyCharacter)
        return false;
    for (QChar c : text) {
        if (!isControl(c) && keyOf(c) < 0) {
            beep();
            return true;
        }
    }
    return false;
}

// Typed, pasted or composed text, one character at a time. A text holding
// a character outside Windows-1252 is refused (with a beep), but by a box
// open to any character, which takes every printable one. Control
// characters (line ends, tabs) are dropped.
void FilteredLineEdit::typeText(const QString &text)
{
    if (refusesOutsideThePage(text))
        return;
    for (QChar c : text) {
        if (isControl(c))
            continue;
        const int key = keyOf(c);
        if (key >= 0)
            typeKey(key);
        else if (c.isPrint())
            insertCharacter(m_upperCase ? c.toUpper() : c);
    }
}

// Inserts at the caret, replacing a selection, while the text left is
// shorter than the maximum length.
void FilteredLineEdit::insertCharacter(QChar c)
{
    const qsizetype kept = QLineEdit::text().size() - selectedText().size();
    if (m_maxLength > 0 && kept >= m_maxLength)
        return;
    insert(QString(c));
}

void FilteredLineEdit::pasteFromClipboard(bool selection)
{
    if (isReadOnly())
        return;
    QString pasted = QApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (!m_anyCharacter)
        pasted = spaziVisibili(pasted);
    if (!m_pasteFilter) {
        userEdit([&] { typeText(pasted); });
        return;
    }
    if (refusesOutsideThePage(pasted))
        return;
    const std::optional<QString> value = m_pasteFilter(*this, pasted);
    if (!value) {
        beep();
        return;
    }
    // The caret goes after the pasted text, before what followed it.
    const QString following = QLineEdit::text().mid(selectionStart() + selectionLength());
    userEdit([&] { showValue(*value, following); });
}

void FilteredLineEdit::showValue(const QString &shown, const QString &following)
{
    setText(shown);
    setCaret(int(shown.endsWith(following) ? shown.size() - following.size() : shown.size()));
}

// One of the line edit's own edits, whose text the value filter reads; a
// refused edit gives back the text, the caret and the selection it found.
template <typename Edit> void FilteredLineEdit::checkedEdit(Edit edit)
{
    userEdit([&] {
        const QString before = QLineEdit::text();
        const int caret = cursorPosition();
        const int from = selectionStart();
        const int length = selectionLength();
        edit();
        const QString edited = QLineEdit::text();
        if (!m_valueFilter || edited == before)
            return;
        if (const std::optional<QString> value = m_valueFilter(edited)) {
            showValue(*value, edited.mid(cursorPosition()));
            return;
        }
        QLineEdit::setText(before);
        if (length > 0 && caret == from)
            setSelection(from + length, -length);
        else if (length > 0)
            setSelection(from, length);
        else
            setCursorPosition(caret);
        beep();
    });
}

// Cut is read before anything reaches the clipboard: a refused cut leaves
// the clipboard as it was.
void FilteredLineEdit::cutChecked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    if (m_valueFilter && echoMode() == QLineEdit::Normal) {
        const QString edited = QLineEdit::text().remove(selectionStart(), selectionLength());
        if (!m_valueFilter(edited)) {
            beep();
            return;
        }
    }
    checkedEdit([this] { cut(); });
}

void FilteredLineEdit::deleteChecked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    checkedEdit([this] { del(); });
}

void FilteredLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard(false);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutChecked();
        event->accept();
        return;
    }
    const int code = characterCode(event);
    if (code >= 0)
        emit keyTyped(code);
    if (code == KeyBackspace) {
        userEdit([&] { typeKey(KeyBackspace); });
        event->accept();
        return;
    }
    const QString text = event->text();
    // Ctrl with a letter is a shortcut, not a character; AltGr (Ctrl+Alt on
    // some systems) types characters such as the euro sign.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shortcut = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    if (!text.isEmpty() && !isControl(text[0]) && !shortcut) {
        userEdit([&] { typeText(text); });
        event->accept();
        return;
    }
    if (editsText(event)) {
        checkedEdit([&] { QLineEdit::keyPressEvent(event); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QMenu *FilteredLineEdit::createFilteredContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    // The standard entries are known by their (translated) texts.
    const struct {
        QString text;
        const char *name;
        std::function<void()> act;
    } entries[] = {
        {QLineEdit::tr("&Undo"), "edit-undo", [this] { checkedEdit([this] { undo(); }); }},
        {QLineEdit::tr("&Redo"), "edit-redo", [this] { checkedEdit([this] { redo(); }); }},
        {QLineEdit::tr("Cu&t"), "edit-cut", [this] { cutChecked(); }},
        {QLineEdit::tr("&Paste"), "edit-paste", [this] { pasteFromClipboard(false); }},
        {QLineEdit::tr("Delete"), "edit-delete", [this] { deleteChecked(); }},
    };
    for (QAction *action : menu->actions()) {
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        for (const auto &entry : entries) {
            if (text != entry.text)
                continue;
            action->setObjectName(QLatin1String(entry.name));
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, entry.act);
        }
    }
    return menu;
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createFilteredContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle-button paste of the X11 selection goes through the filter too.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()
        && !isReadOnly()) {
        deselect();
        pasteFromClipboard(true);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent preeditOnly(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&preeditOnly);
    userEdit([&] { typeText(committed); });
    event->accept();
}

} // namespace kv
