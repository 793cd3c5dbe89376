#pragma once
// A submission file made by hand for the reload tests: records A and Z,
// record B at positions, element records with their 89-character header,
// written as single-byte Windows-1252 records of 1898 characters and CR LF.
#include "platform/win1252.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <map>

namespace kv::test {

// An element: the 8-character code and the value left-aligned in 16.
inline QString el(const QString &codice, const QString &valore)
{
    return codice + valore.leftJustified(16, QLatin1Char(' '));
}
// A numeric element: the value right-aligned in 16.
inline QString num(const QString &codice, const QString &valore)
{
    return codice + valore.rightJustified(16, QLatin1Char(' '));
}

class FileDiProva {
public:
    void A() { record(QStringLiteral("A")); }
    // Record Z with the counts of the records B, E, F, G and H since the
    // last record A.
    void Z()
    {
        int conti[5] = {0, 0, 0, 0, 0};
        for (qsizetype i = m_record.size() - 1; i >= 0 && !m_record[i].startsWith(QLatin1Char('A')); --i)
            if (const qsizetype k = QStringLiteral("BEFGH").indexOf(m_record[i].left(1).toUpper()); k >= 0)
                ++conti[k];
        QString z = QStringLiteral("Z") + QString(14, QLatin1Char(' '));
        for (int c : conti)
            z += QString::number(c).rightJustified(9, QLatin1Char('0'));
        record(z);
    }
    // Record B: the declarant at 2-17 and texts at their positions.
    void B(const QString &cfd, const std::map<int, QString> &posizioni = {})
    {
        QString r = QString(1898, QLatin1Char(' '));
        r[0] = QLatin1Char('B');
        r.replace(1, 16, cfd.leftJustified(16, QLatin1Char(' ')));
        for (const auto &[p, t] : posizioni)
            r.replace(p - 1, t.size(), t);
        r[1897] = QLatin1Char('A');
        m_record << r;
    }
    // A record E, F, G or H: header and elements.
    void elementi(QChar tipo, const QString &cfd, int modulo, const QString &cfp, const QStringList &elementi)
    {
        QString r = QString(tipo) + cfd.leftJustified(16, QLatin1Char(' ')) +
                    QString::number(modulo).rightJustified(8, QLatin1Char('0')) + QStringLiteral("    ") +
                    cfp.leftJustified(16, QLatin1Char(' ')) + QString(8 + 20, QLatin1Char(' ')) +
                    QStringLiteral("00000000000     ");
        for (const QString &e : elementi)
            r += e;
        m_record << r.leftJustified(1897, QLatin1Char(' ')) + QLatin1Char('A');
    }
    void record(const QString &testo) { m_record << testo.leftJustified(1898, QLatin1Char(' ')); }

    QByteArray bytes() const
    {
        QByteArray b;
        for (const QString &r : m_record)
            b += codificaWin1252(r).value_or(QByteArray()) + "\r\n";
        return b;
    }
    void scrivi(const QString &percorso, const QByteArray &dati) const
    {
        QFile f(percorso);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(dati);
    }
    void scrivi(const QString &percorso) const { scrivi(percorso, bytes()); }

    QStringList m_record;
};

} // namespace kv::test
