#pragma once
// A field's value as the archive holds it: null, text or number. Numbers are
// kept as an integer or as a double exactly as SQLite stores them; amounts
// are taken out of a value through Money (shared/money.h) so that no binary
// fraction ever reaches a comparison.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <variant>

namespace kv::db {

// The whole text as a number with "," as the decimal separator and "." as
// the thousands separator between groups of three, blanks around it allowed
// ("1.234,50" is 1234.5; "12.5" is not a number); nullopt when the text is
// not a number.
std::optional<double> parseItalianNumber(const QString &text);

class Value {
public:
    Value() = default;                       // null
    Value(const QString &t) : m_v(t) {}
    Value(const char *t) : m_v(QString::fromUtf8(t)) {}
    Value(int i) : m_v(std::int64_t(i)) {}
    Value(std::int64_t i) : m_v(i) {}
    Value(double d) : m_v(d) {}

    static Value null() { return Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_v); }
    bool isReal() const { return std::holds_alternative<double>(m_v); }
    bool isNumber() const { return isInteger() || isReal(); }

    // The value as text: null gives the empty text, a number its plain
    // decimal form with the Italian comma ("12", "12,5").
    QString toText() const;
    // The value as a number: null and text that is not a number give 0.
    // Text is read with "," as the decimal separator (the Italian reading).
    double toDouble() const;
    std::int64_t toInt() const;

    bool operator==(const Value &o) const { return m_v == o.m_v; }

    const std::variant<std::monostate, QString, std::int64_t, double> &raw() const { return m_v; }

private:
    std::variant<std::monostate, QString, std::int64_t, double> m_v;
};

} // namespace kv::db
