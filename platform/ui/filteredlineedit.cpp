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

namespace kv {

namespace {

constexpr int KeyBackspace = 8;

bool isPrintableLatin1(int code)
{
    return (code >= 32 && code < 127) || (code >= 160 && code <= 255);
}

// The character code a key press delivers, as a key-press handler of the
// suite receives it; -1 for a key that types no character (arrows, F keys).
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
    if (text.size() == 1 && text[0].unicode() < 256)
        return text[0].unicode();
    return -1;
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
    int result = key;
    if (m_filter)
        result = m_filter(*this, key);
    else if (m_upperCase && key != KeyBackspace)
        result = QChar(key).toUpper().unicode();
    if (result == 0)
        return;
    if (result == KeyBackspace)
        backspace();
    else
        insertCharacter(QChar(result));
}

// Typed, pasted or composed text, one character at a time. Characters that
// are no Latin-1 key are dropped by a filtered box; an unfiltered box takes
// any printable character. Control characters (line ends, tabs) are dropped.
void FilteredLineEdit::typeText(const QString &text)
{
    for (QChar c : text) {
        if (isPrintableLatin1(c.unicode()))
            typeKey(c.unicode());
        else if (!m_filter && c.isPrint())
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
    const QString pasted =
        QApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (!m_pasteFilter) {
        userEdit([&] { typeText(pasted); });
        return;
    }
    const std::optional<QString> value = m_pasteFilter(*this, pasted);
    if (!value) {
        beep();
        return;
    }
    userEdit([&] {
        setText(*value);
        setCaret(int(value->size()));
    });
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
    const int code = characterCode(event);
    if (code >= 0)
        emit keyTyped(code);
    if (code == KeyBackspace) {
        userEdit([&] { typeKey(KeyBackspace); });
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint()) {
        userEdit([&] { typeText(text); });
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QMenu *FilteredLineEdit::createFilteredContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    // The standard entry is known by its (translated) text and shortcut.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteText)
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        QObject::disconnect(action, nullptr, this, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteFromClipboard(false); });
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
