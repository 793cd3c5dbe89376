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

// Control characters are no text to enter.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// Where the caret and the selection of a line edit stand, to be put back
// on it or on another line edit.
struct Selection {
    int caret, from, length;
    explicit Selection(const QLineEdit &e)
        : caret(e.cursorPosition()), from(e.hasSelectedText() ? e.selectionStart() : e.cursorPosition()),
          length(int(e.selectedText().size())) {}
    void restore(QLineEdit &e) const
    {
        if (length > 0 && caret == from)
            e.setSelection(from + length, -length);
        else if (length > 0)
            e.setSelection(from, length);
        else
            e.setCursorPosition(caret);
    }
};

} // namespace

QString FilteredLineEdit::enteredText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += QLatin1Char(' ');
        else if (!isControl(c))
            out += c;
    }
    return out;
}

// A line edit never shown, holding the box's text, caret and selection:
// the line edit's own editing by a key (Delete, a word's delete) is tried
// on it first, so that an edit the value filter refuses never reaches the
// box and its undo history.
class FilteredLineEdit::EditProbe : public QLineEdit {
public:
    // The text the key leaves, and the caret after it.
    std::pair<QString, int> tryKey(const QLineEdit &box, const QKeyEvent &event)
    {
        setEchoMode(box.echoMode());
        setText(box.text());
        Selection(box).restore(*this);
        QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                       ushort(event.count()));
        keyPressEvent(&copy);
        return {text(), cursorPosition()};
    }
};

namespace {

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

// The keys the line edit itself handles by deleting text: a character, a
// word or a line.
bool editsText(const QKeyEvent *event)
{
    static constexpr QKeySequence::StandardKey edits[] = {
        QKeySequence::Delete,          QKeySequence::DeleteStartOfWord,  QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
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
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_marked)
            markInvalid(false);
        // A text the program set starts the history anew.
        if (!m_inUserEdit && !m_formatting) {
            m_history = {Step{text, int(text.size()), int(text.size())}};
            m_step = 0;
        }
    });
    // Deleting, cutting and undoing go through the line edit itself.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_inUserEdit)
            emit edited();
    });
}

FilteredLineEdit::~FilteredLineEdit() = default;

void FilteredLineEdit::setText(const QString &text)
{
    if (text == QLineEdit::text())
        return;
    const int position = cursorPosition();
    if (m_inUserEdit)
        editTo(text);
    else
        QLineEdit::setText(text);
    setCursorPosition(qMin(position, int(text.size())));
}

void FilteredLineEdit::showFormatted(const QString &text)
{
    if (m_inUserEdit) {
        setText(text);
        return;
    }
    m_formatting = true;
    setText(text);
    m_formatting = false;
    Step &step = m_history[m_step];
    step.text = QLineEdit::text();
    step.caretReached = qMin(step.caretReached, int(step.text.size()));
    step.caretLeaving = qMin(step.caretLeaving, int(step.text.size()));
}

// Only the characters that differ are replaced, by the line edit's own
// editing.
void FilteredLineEdit::editTo(const QString &text)
{
    const QString old = QLineEdit::text();
    qsizetype head = 0;
    while (head < old.size() && head < text.size() && old[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < text.size() - head
           && old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const int removed = int(old.size() - head - tail);
    const QString added = text.mid(head, text.size() - head - tail);
    if (removed > 0)
        setSelection(int(head), removed);
    else
        setCursorPosition(int(head));
    if (!added.isEmpty())
        insert(added);
    else if (removed > 0)
        del();
}

void FilteredLineEdit::setCaret(int position)
{
    setCursorPosition(qBound(0, position, int(QLineEdit::text().size())));
}

void FilteredLineEdit::beep()
{
    if (!m_inUserEdit) {
        sound();
        return;
    }
    m_beepOwed = true;
    m_keyRefused = true;
}

void FilteredLineEdit::sound()
{
    emit beeped();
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

// Runs one user action: a change of the text is one step of the history,
// reported once; a refusal met on the way beeps once.
template <typename Edit> void FilteredLineEdit::userEdit(Edit edit)
{
    const QString before = QLineEdit::text();
    const int caret = cursorPosition();
    const bool nested = m_inUserEdit;
    m_inUserEdit = true;
    edit();
    m_inUserEdit = nested;
    if (nested)
        return;
    const bool changed = QLineEdit::text() != before;
    if (changed && !m_walking)
        recordStep(caret);
    if (m_beepOwed) {
        m_beepOwed = false;
        sound();
    }
    m_keyRefused = false;
    if (changed)
        emit edited();
}

void FilteredLineEdit::recordStep(int caretBefore)
{
    m_history.erase(m_history.begin() + m_step + 1, m_history.end());
    m_history[m_step].caretLeaving = caretBefore;
    m_history.push_back(Step{QLineEdit::text(), cursorPosition(), cursorPosition()});
    ++m_step;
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
// open to any character, which takes every printable one.
void FilteredLineEdit::typeText(const QString &typed)
{
    const QString text = enteredText(typed);
    if (refusesOutsideThePage(text))
        return;
    for (QChar c : text) {
        const int key = keyOf(c);
        if (key >= 0)
            typeKey(key);
        else if (c.isPrint())
            insertCharacter(m_upperCase ? c.toUpper() : c);
    }
}

// Inserts at the caret, replacing a selection, while the text left is
// shorter than the maximum length; a character past it is cut, with a beep
// (no key is refused by the filters for that).
void FilteredLineEdit::insertCharacter(QChar c)
{
    const qsizetype kept = QLineEdit::text().size() - selectedText().size();
    if (m_maxLength > 0 && kept >= m_maxLength) {
        if (m_inUserEdit)
            m_beepOwed = true;
        else
            sound();
        return;
    }
    insert(QString(c));
}

void FilteredLineEdit::pasteFromClipboard(bool selection)
{
    if (isReadOnly())
        return;
    QString pasted = enteredText(QApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
    if (!m_anyCharacter)
        pasted = spaziVisibili(pasted);
    if (!m_pasteFilter) {
        // Typed key by key, and taken only as a whole: a key the filter
        // refuses, or a text the value filter refuses, leaves the box as
        // it was (with one beep); characters past the maximum length are
        // cut, with a beep.
        const QString before = QLineEdit::text();
        const Selection selection(*this);
        userEdit([&] {
            m_keyRefused = false;
            typeText(pasted);
            const QString typed = QLineEdit::text();
            std::optional<QString> value = typed;
            if (m_keyRefused)
                value.reset();
            else if (m_valueFilter && typed != before)
                value = m_valueFilter(typed);
            if (!value) {
                QLineEdit::setText(before);
                selection.restore(*this);
                m_beepOwed = true;
            } else if (*value != typed) {
                showValue(*value, typed.mid(cursorPosition()));
            }
        });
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

// The text an edit of the line edit's own would leave, read by the value
// filter before the box is touched: refused, the box stays as it was, its
// selection and undo history included (with a beep); taken, the box goes to
// what the filter gives through its own editing, the caret before the
// characters that followed it.
void FilteredLineEdit::takeEdit(const QString &edited, int caret, const std::function<void()> &taken)
{
    const std::optional<QString> value = m_valueFilter ? m_valueFilter(edited) : edited;
    if (!value) {
        beep();
        return;
    }
    if (taken)
        taken();
    userEdit([&] { showValue(*value, edited.mid(caret)); });
}

// Cut is read before anything reaches the clipboard: a refused cut leaves
// the clipboard as it was.
void FilteredLineEdit::cutChecked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    if (!m_valueFilter) {
        userEdit([this] { cut(); });
        return;
    }
    const int from = selectionStart();
    takeEdit(QLineEdit::text().remove(from, selectionLength()), from, [this] {
        // As the line edit's cut: a hidden text never reaches the clipboard.
        if (echoMode() == QLineEdit::Normal)
            copy();
    });
}

void FilteredLineEdit::deleteChecked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    const int from = selectionStart();
    takeEdit(QLineEdit::text().remove(from, selectionLength()), from);
}

void FilteredLineEdit::deleteByKey(QKeyEvent *event)
{
    if (!m_valueFilter) {
        userEdit([&] { QLineEdit::keyPressEvent(event); });
        return;
    }
    if (!m_probe)
        m_probe = std::make_unique<EditProbe>();
    const auto [edited, caret] = m_probe->tryKey(*this, *event);
    if (edited != QLineEdit::text())
        takeEdit(edited, caret);
}

// Undo and redo walk the box's own history, each text of which the box
// showed: the program's, or one a user's edit left and the filters took.
// The caret goes where it stood when the user left that text (undo) or
// where the edit put it (redo), so typing goes on from there.
void FilteredLineEdit::undoChecked(bool undoing)
{
    if (isReadOnly())
        return;
    const qsizetype to = qsizetype(m_step) + (undoing ? -1 : 1);
    if (to < 0 || to >= qsizetype(m_history.size()))
        return;
    const Step &step = m_history[size_t(to)];
    m_walking = true;
    userEdit([&] {
        QLineEdit::setText(step.text);
        setCursorPosition(undoing ? step.caretLeaving : step.caretReached);
    });
    m_walking = false;
    m_step = size_t(to);
}

FilteredLineEdit::HistoryKey FilteredLineEdit::historyKey(const QKeyEvent &event, const QList<QKeySequence> &undoKeys,
                                                          const QList<QKeySequence> &redoKeys)
{
    // The key as QKeyEvent::matches() reads it against the bindings.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const QKeySequence key(QKeyCombination(mods, Qt::Key(event.key())));
    if (undoKeys.contains(key))
        return HistoryKey::Undo;
    if (redoKeys.contains(key) || key == QKeySequence(Qt::CTRL | Qt::Key_Y))
        return HistoryKey::Redo;
    return HistoryKey::None;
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
    const HistoryKey history = historyKey(*event, QKeySequence::keyBindings(QKeySequence::Undo),
                                          QKeySequence::keyBindings(QKeySequence::Redo));
    if (history != HistoryKey::None) {
        undoChecked(history == HistoryKey::Undo);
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
        deleteByKey(event);
        event->accept();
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
        {QLineEdit::tr("&Undo"), "edit-undo", [this] { undoChecked(true); }},
        {QLineEdit::tr("&Redo"), "edit-redo", [this] { undoChecked(false); }},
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
            // The line edit's own history is not the box's.
            if (action->objectName() == QLatin1String("edit-undo"))
                action->setEnabled(canUndo());
            if (action->objectName() == QLatin1String("edit-redo"))
                action->setEnabled(canRedo());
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

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_filteredlineedit.cpp"
