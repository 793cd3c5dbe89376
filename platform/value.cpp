#include "value.h"

#include <cmath>
#include <optional>

namespace kv::db {

std::optional<double> parseItalianNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QString digits;
    bool seenComma = false, seenDigit = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if ((c == '+' || c == '-') && i == 0) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == '.' && !seenComma) {
            continue; // thousands separator
        } else if (c == ',' && !seenComma) {
            digits += '.';
            seenComma = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    bool ok = false;
    const double d = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

QString Value::toText() const
{
    if (const auto *s = std::get_if<QString>(&m_v))
        return *s;
    if (const auto *i = std::get_if<std::int64_t>(&m_v))
        return QString::number(*i);
    if (const auto *d = std::get_if<double>(&m_v)) {
        // Shortest form that reads back to the same double, with the
        // Italian decimal comma, as a number shown to the user reads.
        if (std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 9.0e15)
            return QString::number(std::int64_t(*d));
        QString s = QString::number(*d, 'g', 17);
        // Prefer the shortest representation that round-trips.
        for (int prec = 1; prec <= 17; ++prec) {
            const QString c = QString::number(*d, 'g', prec);
            if (c.toDouble() == *d) {
                s = c;
                break;
            }
        }
        if (s.contains('e')) {
            // Very small or large values: plain digits, no exponent.
            s = QString::number(*d, 'f', 15);
            while (s.endsWith('0'))
                s.chop(1);
            if (s.endsWith('.'))
                s.chop(1);
        }
        s.replace('.', ',');
        return s;
    }
    return QString();
}

double Value::toDouble() const
{
    if (const auto *i = std::get_if<std::int64_t>(&m_v))
        return double(*i);
    if (const auto *d = std::get_if<double>(&m_v))
        return *d;
    if (const auto *s = std::get_if<QString>(&m_v))
        return parseItalianNumber(*s).value_or(0.0);
    return 0.0;
}

std::int64_t Value::toInt() const
{
    if (const auto *i = std::get_if<std::int64_t>(&m_v))
        return *i;
    return std::int64_t(std::llround(toDouble()));
}

} // namespace kv::db
