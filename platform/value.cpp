#include "value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace kv::db {

namespace {

// The fewest significant digits of a decimal that reads back to `d`, as
// std::to_chars finds its shortest form: no precision below it reads back.
int cifreSignificativeMinime(double d)
{
    char testo[64];
    const auto r = std::to_chars(testo, testo + sizeof testo, d, std::chars_format::scientific);
    if (r.ec != std::errc())
        return 1;
    int cifre = 0;
    for (const char *c = testo; c < r.ptr && *c != 'e'; ++c)
        cifre += *c >= '0' && *c <= '9';
    return cifre;
}

} // namespace

std::optional<double> parseItalianNumber(const QString &text)
{
    // Blanks around, an optional sign, digits with "." only between groups
    // of three, and "," before the decimals: "1.234,50", "-7", ",5".
    // Digits alone, too few for a double to lose one (most counts stored as
    // text), are their number as they stand.
    const QStringView cifre = QStringView(text).trimmed();
    if (!cifre.isEmpty() && cifre.size() <= 15) {
        std::int64_t n = 0;
        bool soloCifre = true;
        for (const QChar c : cifre) {
            if (c < u'0' || c > u'9') {
                soloCifre = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (soloCifre)
            return double(n);
    }
    const QString t = text.trimmed();
    int i = 0;
    QString number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        number += t[i++];
    const int comma = t.indexOf(',', i);
    const QString whole = t.mid(i, comma < 0 ? -1 : comma - i);
    const QString decimals = comma < 0 ? QString() : t.mid(comma + 1);
    auto digitsOnly = [](const QString &s) {
        for (const QChar c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    const QStringList groups = whole.split('.');
    for (int g = 0; g < groups.size(); ++g) {
        const bool sizeOk = groups.size() == 1 || (g == 0 ? groups[g].size() >= 1 && groups[g].size() <= 3 : groups[g].size() == 3);
        if (!sizeOk || !digitsOnly(groups[g]))
            return std::nullopt;
    }
    if (!digitsOnly(decimals) || (whole.isEmpty() && decimals.isEmpty()))
        return std::nullopt;
    number += groups.join(QString()) + '.' + decimals;
    bool ok = false;
    const double d = number.toDouble(&ok);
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
        // Prefer the shortest representation that round-trips. The search
        // starts one digit short of the fewest that can: amounts with
        // decimals are written for every value of every row.
        const int primo = std::isfinite(*d) ? std::max(1, cifreSignificativeMinime(*d) - 1) : 1;
        for (int prec = primo; prec <= 17; ++prec) {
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
