#pragma once
// A text entry box as the keystroke filters see it: its text, the number of
// characters typing may reach, and the caret. The Qt entry boxes implement it,
// and PlainTextBox stands in for them in tests and in code without a window.
#include <QString>

namespace kv {

class TextBox {
public:
    virtual ~TextBox() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    // 0 means no limit, as for a box whose maximum length was never set.
    virtual int maxLength() const = 0;
    // Caret position: 0 is before the first character.
    virtual int caret() const = 0;
    // Moving the caret drops the selection.
    virtual void setCaret(int position) = 0;
    // The selected characters: where they start and how many they are; a
    // box with nothing selected has a length of 0. Setting a different
    // text drops the selection.
    virtual int selectionStart() const { return caret(); }
    virtual int selectionLength() const { return 0; }
    // The system beep of a refused key in the date filters.
    virtual void beep() {}
};

class PlainTextBox : public TextBox {
public:
    explicit PlainTextBox(QString text = QString(), int maxLength = 0, int caret = -1)
        : m_text(std::move(text)), m_maxLength(maxLength),
          m_caret(caret < 0 ? int(m_text.size()) : caret) {}
    QString text() const override { return m_text; }
    // As the entry box: an unchanged text keeps the caret and the selection.
    void setText(const QString &text) override
    {
        if (text == m_text)
            return;
        m_text = text;
        m_selectionLength = 0;
        if (m_caret > m_text.size())
            m_caret = int(m_text.size());
    }
    int maxLength() const override { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; }
    int caret() const override { return m_caret; }
    void setCaret(int position) override
    {
        m_caret = qBound(0, position, int(m_text.size()));
        m_selectionLength = 0;
    }
    int selectionStart() const override { return m_selectionLength > 0 ? m_selectionStart : m_caret; }
    int selectionLength() const override { return m_selectionLength; }
    // Selects `length` characters from `start`, the caret after them.
    void select(int start, int length)
    {
        m_selectionStart = qBound(0, start, int(m_text.size()));
        m_selectionLength = qBound(0, length, int(m_text.size()) - m_selectionStart);
        m_caret = m_selectionStart + m_selectionLength;
    }
    void beep() override { ++m_beeps; }
    int beeps() const { return m_beeps; }

    // What the box itself does with the key a filter let through: a key of 0
    // inserts nothing, Backspace removes the selection or the character
    // before the caret, any other key replaces the selection or is inserted
    // at the caret while the text left is shorter than the maximum length.
    void insertKey(int key)
    {
        if (key == 0)
            return;
        if (m_selectionLength > 0 && (key == 8 || m_maxLength <= 0
                                      || m_text.size() - m_selectionLength < m_maxLength)) {
            m_text.remove(m_selectionStart, m_selectionLength);
            m_caret = m_selectionStart;
            m_selectionLength = 0;
            if (key == 8)
                return;
        }
        if (key == 8) {
            if (m_caret > 0) {
                m_text.remove(m_caret - 1, 1);
                --m_caret;
            }
            return;
        }
        if (m_maxLength > 0 && m_text.size() >= m_maxLength)
            return;
        m_text.insert(m_caret, QChar(key));
        ++m_caret;
    }

private:
    QString m_text;
    int m_maxLength;
    int m_caret;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_beeps = 0;
};

} // namespace kv
