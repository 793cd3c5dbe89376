#include "win1252.h"

#include "platform/ascii.h"

#include <algorithm>

namespace kv {

namespace {

// The characters of bytes 80 to 9F; 0 marks the undefined ones. Bytes
// below 80 are ASCII and A0 to FF are Latin-1.
constexpr char16_t kAlti[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString esadecimale(unsigned char b)
{
    return QStringLiteral("%1").arg(int(b), 2, 16, QLatin1Char('0')).toUpper();
}

bool primoDiCoppiaUtf8(QByteArrayView r, qsizetype i)
{
    const auto b = static_cast<unsigned char>(r[i]);
    if ((b != 0xC2 && b != 0xC3) || i + 1 >= r.size())
        return false;
    const auto n = static_cast<unsigned char>(r[i + 1]);
    return n >= 0x80 && n <= 0xBF;
}

} // namespace

std::optional<QChar> carattereWin1252(unsigned char byte)
{
    if (byte < 0x80 || byte >= 0xA0)
        return QChar(char16_t(byte));
    const char16_t c = kAlti[byte - 0x80];
    if (!c)
        return std::nullopt;
    return QChar(c);
}

std::optional<unsigned char> byteWin1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kAlti[i] && kAlti[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::optional<QByteArray> codificaWin1252(const QString &text, int *posizione)
{
    // Written in place: a submission file is tens of thousands of records.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    const QChar *c = text.constData();
    // Plain ASCII, every record of a submission, in one pass without tests.
    if (asciiToBytes(text, d))
        return out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u < 0x80) {
            d[i] = char(u);
            continue;
        }
        const auto b = byteWin1252(c[i]);
        if (!b) {
            if (posizione)
                *posizione = int(i);
            return std::nullopt;
        }
        d[i] = char(*b);
    }
    return out;
}

QString decodificaWin1252(QByteArrayView bytes)
{
    // Written in place: exports run to tens of megabytes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80 || b >= 0xA0)
            *d++ = QChar(char16_t(b));
        else
            *d++ = kAlti[b - 0x80] ? QChar(kAlti[b - 0x80]) : QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString maiuscoleWin1252(const QString &text)
{
    // Read from the text, written in the copy: a text already in capitals
    // (every record of a submission) is shared, not copied.
    QString out = text;
    // One pass without early exit finds whether anything is to change.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    unsigned daCambiare = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        daCambiare |= unsigned(char16_t(u[i] - u'a') < 26) | unsigned(u[i] >= 0x80);
    if (daCambiare == 0)
        return out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Plain ASCII first: the common case, and no locale rules apply.
        if (c.unicode() < 0x80) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                out[i] = QChar(c.unicode() - 32);
            continue;
        }
        const QString capitale = QString(c).toUpper();
        if (capitale.size() == 1 && byteWin1252(capitale[0]))
            out[i] = capitale[0];
    }
    return out;
}

unsigned char maiuscolaWin1252(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - 32);
    const auto c = carattereWin1252(byte);
    if (!c || byte < 0x80)
        return byte;
    return byteWin1252(maiuscoleWin1252(QString(*c))[0]).value_or(byte);
}

bool asciiStampabile(QByteArrayView testo)
{
    // The lowest and the highest byte, with no branch a byte.
    unsigned char minimo = 0xFF, massimo = 0;
    for (const char c : testo) {
        const auto b = static_cast<unsigned char>(c);
        minimo = std::min(minimo, b);
        massimo = std::max(massimo, b);
    }
    return testo.isEmpty() || (minimo >= 32 && massimo < 127);
}

std::optional<int> primoByteNonValido(QByteArrayView record)
{
    if (asciiStampabile(record))
        return std::nullopt;
    // A record holding anything else is read byte by byte only in the
    // stretches that hold something else.
    constexpr qsizetype kTratto = 64;
    for (qsizetype da = 0; da < record.size(); da += kTratto) {
        const qsizetype fine = std::min(record.size(), da + kTratto);
        if (asciiStampabile(record.sliced(da, fine - da)))
            continue;
        for (qsizetype i = da; i < fine; ++i) {
            const auto b = static_cast<unsigned char>(record[i]);
            if (b >= 32 && b < 127)
                continue;
            if (b < 32 || b == 127 || !carattereWin1252(b) || primoDiCoppiaUtf8(record, i))
                return int(i);
        }
    }
    return std::nullopt;
}

QString descrizioneByteNonValido(QByteArrayView record, int pos)
{
    const auto b = static_cast<unsigned char>(record[pos]);
    if (b < 32 || b == 127)
        return QStringLiteral("carattere di controllo (%1 esadecimale)").arg(esadecimale(b));
    if (!carattereWin1252(b))
        return QStringLiteral("carattere non previsto dalla codifica Windows-1252 (%1 esadecimale)").arg(esadecimale(b));
    return QStringLiteral("carattere UTF-8 (%1 %2 esadecimale): codifica del file errata")
        .arg(esadecimale(b), esadecimale(static_cast<unsigned char>(record[pos + 1])));
}

QString spaziVisibili(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] != QChar(kSpazioIndivisibile) && text[i] != QChar(kTrattinoMorbido))
        ++i;
    if (i == text.size())
        return text;
    QString t = text.left(i);
    t.reserve(text.size());
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(kTrattinoMorbido))
            continue;
        t += c == QChar(kSpazioIndivisibile) ? QChar(u' ') : c;
    }
    return t;
}

} // namespace kv
