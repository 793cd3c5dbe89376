// The text of a stored real: the shortest form that reads back to the same
// double, with the Italian comma.
#include "platform/value.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using kv::db::Value;

// The plain search: every precision from one digit up, the first whose text
// reads back to the same double, no exponent, a comma for the point.
QString testoCercato(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return QString::number(std::int64_t(d));
    QString s = QString::number(d, 'g', 17);
    for (int prec = 1; prec <= 17; ++prec) {
        const QString c = QString::number(d, 'g', prec);
        if (c.toDouble() == d) {
            s = c;
            break;
        }
    }
    if (s.contains('e')) {
        s = QString::number(d, 'f', 15);
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    s.replace('.', ',');
    return s;
}

TEST(Value, TestoDeiReali)
{
    struct Caso {
        double valore;
        const char *testo;
    };
    const std::vector<Caso> casi = {
        {1234.56, "1234,56"}, {-1234.56, "-1234,56"}, {0.1, "0,1"},     {12.5, "12,5"},  {1500.5, "1500,5"},
        {0.3, "0,3"},         {1e-5, "0,00001"},      {2.0, "2"},       {-0.0, "0"},     {99999999.99, "99999999,99"},
        {0.1 + 0.2, "0,30000000000000004"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Value(c.valore).toText(), QString::fromLatin1(c.testo)) << c.valore;
}

TEST(Value, IlTestoDiUnRealeELaFormaPiuCortaCheSiRilegge)
{
    // Amounts of two decimals, reals of any bits, and the edges of powers
    // of two and ten, where the shortest form is the hardest to find.
    QRandomGenerator g(2002);
    std::vector<double> valori = {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int k = 0; k < 20000; ++k)
        valori.push_back(double(std::int64_t(g.generate64() % 1000000000000ULL) - 500000000000LL) / 100.0);
    for (int k = 0; k < 5000; ++k) {
        const std::uint64_t bit = g.generate64();
        double d;
        std::memcpy(&d, &bit, sizeof d);
        valori.push_back(d);
    }
    for (int e = -1074; e <= 1023; ++e)
        for (double d : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.0),
                         std::nextafter(std::ldexp(1.0, e), std::numeric_limits<double>::infinity())})
            valori.push_back(d);
    for (int e = -320; e <= 308; ++e) {
        const double d = std::pow(10.0, e);
        valori.push_back(d);
        valori.push_back(std::nextafter(d, 0.0));
        valori.push_back(std::nextafter(d, std::numeric_limits<double>::infinity()));
    }
    int diversi = 0;
    for (double d : valori)
        if (Value(d).toText() != testoCercato(d) && ++diversi <= 10)
            ADD_FAILURE() << "valore " << qPrintable(QString::number(d, 'g', 17)) << ": "
                          << qPrintable(Value(d).toText()) << " invece di " << qPrintable(testoCercato(d));
    EXPECT_EQ(diversi, 0);
}

} // namespace
