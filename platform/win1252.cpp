#include "win1252.h"

#include "platform/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether the n bytes (32 or more) are all printable ASCII, told by their
// lowest and highest byte: both from 32 to 126, every byte between them is.
// A few operations for every 64 bytes and no test until the end; the last
// bytes read again where the length is no multiple of the step. False tells
// nothing more where the instructions are not built.
bool soloAsciiStampabile(const unsigned char *p, qsizetype n)
{
#if defined(__SSE2__)
    const auto carica = [p](qsizetype i) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)); };
    __m128i basso = _mm_set1_epi8(char(0xFF)), alto = _mm_setzero_si128();
    qsizetype i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i a = carica(i), b = carica(i + 16), c = carica(i + 32), d = carica(i + 48);
        basso = _mm_min_epu8(basso, _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)));
        alto = _mm_max_epu8(alto, _mm_max_epu8(_mm_max_epu8(a, b), _mm_max_epu8(c, d)));
    }
    for (; i + 16 <= n; i += 16) {
        const __m128i x = carica(i);
        basso = _mm_min_epu8(basso, x);
        alto = _mm_max_epu8(alto, x);
    }
    const __m128i x = carica(n - 16);
    basso = _mm_min_epu8(basso, x);
    alto = _mm_max_epu8(alto, x);
    // Lanes whose lowest byte is 32 or more and whose highest is 126 or less.
    const __m128i bassoBuono = _mm_cmpeq_epi8(_mm_max_epu8(basso, _mm_set1_epi8(32)), basso);
    const __m128i altoBuono = _mm_cmpeq_epi8(_mm_min_epu8(alto, _mm_set1_epi8(126)), alto);
    return _mm_movemask_epi8(_mm_and_si128(bassoBuono, altoBuono)) == 0xFFFF;
#else
    (void)p;
    (void)n;
    return false;
#endif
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

std::optional<int> primoByteNonValido(QByteArrayView record)
{
    // Blocks of printable ASCII, the bulk of every record, are passed with
    // no branch a byte; the first block holding anything else (a letter of
    // the page's upper half, or a fault) is read byte by byte below.
    const auto *p = reinterpret_cast<const unsigned char *>(record.data());
    constexpr qsizetype kBlocco = 64;
    qsizetype inizio = 0;
    // A sound record, nearly every one, is told at once.
    if (record.size() >= 32 && soloAsciiStampabile(p, record.size()))
        return std::nullopt;
#if defined(__SSE2__)
    // Sixteen bytes a step: a byte b is printable when b - 32 is below 95,
    // that is when b + 96, read as a signed byte, is -34 or less.
    const __m128i scarto = _mm_set1_epi8(96);
    const __m128i limite = _mm_set1_epi8(-34);
    for (; inizio + kBlocco <= record.size(); inizio += kBlocco) {
        __m128i fuori = _mm_setzero_si128();
        for (qsizetype k = 0; k < kBlocco; k += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + inizio + k));
            fuori = _mm_or_si128(fuori, _mm_cmpgt_epi8(_mm_add_epi8(x, scarto), limite));
        }
        if (_mm_movemask_epi8(fuori) != 0)
            break;
    }
    // The rest, and the block that held something, a step at a time.
    for (; inizio + 16 <= record.size(); inizio += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + inizio));
        if (_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_add_epi8(x, scarto), limite)) != 0)
            break;
    }
#else
    for (; inizio + kBlocco <= record.size(); inizio += kBlocco) {
        // Gathered in a byte, so that the compiler keeps sixteen bytes to a
        // register rather than widening each to a word.
        unsigned char fuori = 0;
        for (qsizetype k = 0; k < kBlocco; ++k)
            fuori |= static_cast<unsigned char>(static_cast<unsigned char>(p[inizio + k] - 32) >= 95);
        if (fuori)
            break;
    }
#endif
    for (qsizetype i = inizio; i < record.size(); ++i) {
        const auto b = static_cast<unsigned char>(record[i]);
        if (b >= 32 && b < 127)
            continue;   // printable ASCII, the bulk of every record
        if (b < 32 || b == 127 || !carattereWin1252(b) || primoDiCoppiaUtf8(record, i))
            return int(i);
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
