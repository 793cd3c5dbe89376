/*
 * Reads stored values into amounts or numbers and turns those into the text of a print position.
 * importoDi yields a Money, which CALCIMPORTI or importoUnita then rounds to the mode held in
 * SW_TRONCATO and aligns; numeroDi yields a double, which formaDecimale writes out. Readers throw
 * ErroreValore rather than return a default, so a caller wanting a blank to count as 0 must test
 * for it first. The StatoStampa passed in carries the mode in and the number printed, VALORE, out.
 */
#include "printing/importi.h"

#include <array>
#include <cmath>

namespace kv {

namespace {

QString nomeCampo(const QString &campo)
{
    return campo.isEmpty() ? QString() : QStringLiteral(" (campo %1)").arg(campo);
}

QString allineato(const QString &testo, int n)
{
    return rightAligned(testo, n);
}

// A box of n blanks, what most amounts of a page print (zero): made once
// for each width, then shared.
QString spazi(int n)
{
    constexpr int kFatti = 64;
    // Width 0 has to stay out of the table: an empty entry there means "not made yet".
    if (n <= 0 || n >= kFatti)
        return QString(n, QLatin1Char(' '));
    // One table for each thread, so filling an entry needs no lock.
    thread_local std::array<QString, kFatti> fatti;
    QString &s = fatti[size_t(n)];
    if (s.isEmpty())
        s = QString(n, QLatin1Char(' '));
    return s;
}

} // namespace

Money importoDi(const db::Value &valore, const QString &campo)
{
    if (valore.isNull())
        throw ErroreValore(kErroreNull, QStringLiteral("Utilizzo non valido di Null") + nomeCampo(campo));
    if (valore.isNumber()) {
        if (auto m = Money::tryFromDouble(valore.toDouble()))
            return *m;
        throw ErroreValore(kErroreTipo, QStringLiteral("Tipo non corrispondente") + nomeCampo(campo));
    }
    const QString t = valore.toText();
    if (trimBlanks(t).isEmpty())
        throw ErroreValore(kErroreTipo, QStringLiteral("Tipo non corrispondente") + nomeCampo(campo));
    if (auto m = Money::fromText(t))
        return *m;
    throw ErroreValore(kErroreTipo, QStringLiteral("Tipo non corrispondente") + nomeCampo(campo));
}

QString CALCIMPORTI(StatoStampa &s, Money importo, int nspace)
{
    s.CAMPOINSTAMPA.clear();
    s.VALORE = 0;
    const int n = std::max(nspace, 1);
    QString testo;
    if (s.SW_TRONCATO == 1) {
        s.VALORE = importo.toDouble();
        testo = importo.format(QStringLiteral("##########0.#0"));
    } else {
        // Rounding is downwards, not towards zero: 0,99 becomes 0 and prints blank, while -0,01
        // becomes -1 and prints.
        const std::int64_t unita = importo.floorUnits();
        s.VALORE = double(unita);
        if (unita != 0) // zero prints a blank box
            testo = QString::number(unita);
    }
    // The zero test reads the whole text: "0" and "0,00" are blank boxes.
    const bool zero = s.SW_TRONCATO == 1 ? importo.format(QStringLiteral("0.00")) == QStringLiteral("0,00")
                                         : s.VALORE == 0;
    s.CAMPOINSTAMPA = zero ? spazi(n) : allineato(testo, n);
    return s.CAMPOINSTAMPA;
}

QString importoUnita(StatoStampa &s, Money importo, int n)
{
    // Halves go upwards for either sign: -1,50 gives -1 and -0,51 gives -1. CAMPOINSTAMPA is left
    // to the caller, unlike in CALCIMPORTI.
    const std::int64_t unita = (importo + Money::fromCents(50)).floorUnits();
    s.VALORE = double(unita);
    if (unita == 0)
        return spazi(n);
    const QString testo = s.SW_TRONCATO == 1 ? Money::fromCents(unita * 100).format(QStringLiteral("##########0.#0"))
                                             : QString::number(unita);
    return allineato(testo, n);
}

bool leggeNonZero(const QString &testo)
{
    return !readLeadingNumber(testo).isZero();
}

QString numeroIniziale(const QString &testo)
{
    const LeadingNumber n = readLeadingNumber(testo);
    if (n.isZero())
        return QString();
    QString r = n.negative ? QStringLiteral("-") : QString();
    // A text such as ".50" has no whole digits and comes out as "0.5".
    r += n.integerDigits.isEmpty() ? QStringLiteral("0") : n.integerDigits;
    QString frazione = n.fractionDigits;
    while (frazione.endsWith(QLatin1Char('0')))
        frazione.chop(1);
    if (!frazione.isEmpty())
        r += QLatin1Char('.') + frazione;
    return r;
}

QString formaDecimale(double valore)
{
    if (valore == 0)
        return QStringLiteral("0");
    // Below 9.0e15 a double holds whole numbers exactly and the cast cannot overflow.
    if (valore == std::trunc(valore) && std::fabs(valore) < 9.0e15)
        return QString::number(std::int64_t(valore));
    // Takes the fewest decimals that read back as the same double, so 0.1 stops at "0.1" without
    // its binary tail.
    for (int prec = 1; prec <= 17; ++prec) {
        const QString c = QString::number(valore, 'f', prec);
        if (c.toDouble() == valore)
            return c;
    }
    // Reached by values 17 decimals cannot carry: 1e-20 gives "0.000000".
    return QString::number(valore, 'f', 6);
}

double numeroDi(const db::Value &valore, const QString &campo)
{
    if (valore.isNull())
        throw ErroreValore(kErroreNull, QStringLiteral("Utilizzo non valido di Null") + nomeCampo(campo));
    if (valore.isNumber())
        return valore.toDouble();
    // The Italian reading decides first; the decimal point form is tried only when that fails.
    const QString t = trimBlanks(valore.toText());
    if (auto d = italianNumber(t))
        return *d;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    throw ErroreValore(kErroreTipo, QStringLiteral("Tipo non corrispondente") + nomeCampo(campo));
}

} // namespace kv
