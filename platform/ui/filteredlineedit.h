#pragma once
// The suite's entry box: a line edit that runs a keystroke filter on every
// typed character and reads a pasted text as one value (or key by key),
// checks the text its own editing leaves (delete, cut), keeps a maximum
// length that limits typing only, and shows the invalid mark of a failed
// check. A box takes the characters of Windows-1252, the code page of the
// files the suite exchanges, and refuses any other with a beep, unless it
// is opened to any character (a file name). Whatever refuses a key or an
// edit (the filters, the maximum length) beeps once for it. Undo and redo
// walk the box's own history: the text the program set, then one step for
// each edit the user made, however many changes the filters made for it.
#include "platform/textbox.h"

#include <QKeySequence>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace kv {

class FilteredLineEdit : public QLineEdit, public TextBox {
    Q_OBJECT
public:
    // Receives the box and a key code, the character's byte in Windows-1252
    // (8 = Backspace), and returns the key the box is to insert, 0 for none.
    // It may rewrite the text and caret.
    using KeyFilter = std::function<int(TextBox &, int key)>;

    explicit FilteredLineEdit(QWidget *parent = nullptr);
    ~FilteredLineEdit() override;

    // A pasted or composed text as a box reads it: each tab or line end
    // (CR LF counting as one) one blank, any other control character dropped.
    static QString enteredText(const QString &text);

    // What a key does to the box's history, the platform's bindings of undo
    // and redo given: Ctrl+Y redoes on every platform, beside the
    // platform's own redo key, as Windows users expect.
    enum class HistoryKey { None, Undo, Redo };
    static HistoryKey historyKey(const QKeyEvent &event, const QList<QKeySequence> &undoKeys,
                                 const QList<QKeySequence> &redoKeys);

    // Reads a pasted text as one value: the box's new text, or nullopt when
    // the box refuses the paste whole (with a beep, the text unchanged). The
    // box is seen as before the paste, its selection included.
    using PasteFilter = std::function<std::optional<QString>(const TextBox &, const QString &pasted)>;
    // Reads the text the line edit's own editing left (Delete, cut, undo,
    // redo, the context menu's entries) as a value of the box: the text to
    // show, or nullopt when the box refuses the edit (with a beep, the text
    // and the clipboard as they were).
    using ValueFilter = std::function<std::optional<QString>(const QString &text)>;

    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }
    // Without one, a paste is typed key by key through the key filter.
    void setPasteFilter(PasteFilter filter) { m_pasteFilter = std::move(filter); }
    // Without one, whatever the line edit's editing leaves is kept.
    void setValueFilter(ValueFilter filter) { m_valueFilter = std::move(filter); }
    // Without a filter typed letters become capitals; false keeps them as typed.
    void setUpperCase(bool upper) { m_upperCase = upper; }
    // True for a box whose text never reaches the archive or a file of the
    // suite (a file name): it takes any printable character.
    void setAnyCharacter(bool any) { m_anyCharacter = any; }

    // TextBox. setText keeps the caret where it was (moved back to the end of
    // a shorter text) and does nothing for an unchanged text, so a filter
    // that sets the text it returned keeps the caret it placed. Set while
    // the user edits (by a filter), the text is part of that edit's step of
    // the history; set by the program (also by QLineEdit's own setText or
    // clear), it starts the history anew.
    QString text() const override { return QLineEdit::text(); }
    void setText(const QString &text) override;
    // The value shown the way the box shows it once left (an amount with
    // its decimals, a year zero-filled): the text changes as setText does,
    // but the history keeps its steps, the one shown now showing this text,
    // so that undo still walks back to the value the box was loaded with.
    void showFormatted(const QString &text);
    // Limits typing and pasting only: 0 means no limit, and a longer text set
    // by the program is kept whole (never cut to fit the box).
    int maxLength() const override { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = qMax(0, length); }
    int caret() const override { return cursorPosition(); }
    void setCaret(int position) override;
    int selectionStart() const override
    {
        return hasSelectedText() ? QLineEdit::selectionStart() : cursorPosition();
    }
    int selectionLength() const override { return QLineEdit::selectionLength(); }
    // A refusal: heard once for the user's action that met it (a paste cut
    // to the box's length beeps once, not once a character).
    void beep() override;

    // The steps of the history before and after the text shown.
    bool canUndo() const { return m_step > 0; }
    bool canRedo() const { return m_step + 1 < m_history.size(); }

    // Black on yellow for a box whose check failed, black on white otherwise.
    // Any later change of the text gives back the neutral look. A marked box
    // is scrolled into view in the scroll areas that hold it.
    void markInvalid(bool invalid);
    void bringIntoView();
    bool isMarkedInvalid() const { return m_marked; }

    // The standard context menu with its entries that change the text fed
    // through the filters (object names "edit-undo", "edit-redo", "edit-cut",
    // "edit-paste", "edit-delete"); the caller owns the menu.
    QMenu *createFilteredContextMenu();

signals:
    // The user changed the text (typing, pasting, deleting, undoing).
    void edited();
    // Every character key the user pressed, before any filtering: the
    // Windows-1252 byte of a character, Backspace (8), Enter (13), Escape
    // (27); also for keys that are then dropped, so a window can note that
    // the user typed at all.
    void keyTyped(int key);
    // The box refused a key or an edit and beeped.
    void beeped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void typeKey(int key);
    void typeText(const QString &text);
    void insertCharacter(QChar c);
    void pasteFromClipboard(bool selection);
    template <typename Edit> void userEdit(Edit edit);
    void editTo(const QString &text);
    // `taken` runs when the filter takes the edit, before the box changes.
    void takeEdit(const QString &edited, int caret, const std::function<void()> &taken = {});
    void cutChecked();
    void deleteChecked();
    void deleteByKey(QKeyEvent *event);
    // One step back or forward in the history; nothing at either end.
    void undoChecked(bool undoing);
    // The user's edit that changed the text is a step of the history;
    // `caretBefore` is where the caret stood when it began.
    void recordStep(int caretBefore);
    void sound();
    // Shows `shown` in place of `edited`, the text an edit left, with the
    // caret before the same characters that followed it.
    void showValue(const QString &edited, const QString &shown);
    // True when the text holds a character the page lacks, with a beep.
    bool refusesOutsideThePage(const QString &text);

    KeyFilter m_filter;
    PasteFilter m_pasteFilter;
    ValueFilter m_valueFilter;
    bool m_upperCase = true;
    bool m_anyCharacter = false;
    bool m_marked = false;
    int m_maxLength = 0;
    bool m_inUserEdit = false;
    // Set by a refusal during a user's action: the beep it is owed, and
    // whether a key was refused (a paste typed key by key is then refused
    // whole).
    bool m_beepOwed = false;
    bool m_keyRefused = false;
    // The texts the box showed: the program's, then one for each user's
    // edit, each with the caret the edit left (caretReached) and the caret
    // the next edit began from (caretLeaving); m_step is the one shown.
    struct Step {
        QString text;
        int caretReached = 0;
        int caretLeaving = 0;
    };
    std::vector<Step> m_history{Step{}};
    size_t m_step = 0;
    bool m_walking = false;
    bool m_formatting = false;
    class EditProbe;
    std::unique_ptr<EditProbe> m_probe;
};

} // namespace kv
