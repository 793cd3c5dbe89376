#pragma once
// Plain ASCII, the bulk of every text the archive stores and every record
// the suite writes, converted sixteen characters at a time: these run once
// for each of tens of thousands of long records.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kv {

// Widens the bytes into `text`, in the room it has, and returns true when
// every byte is below 0x80 (the text then reads as their UTF-8 does).
// Otherwise returns false and what `text` holds is of no use.
inline bool asciiInto(QByteArrayView bytes, QString &text)
{
    const char *s = bytes.data();
    const qsizetype n = bytes.size();
    // A room of its own with space enough takes the new length in place,
    // with no call into the library: every short text read passes here.
    QString::DataPointer &p = text.data_ptr();
    if (!p.needsDetach() && p.size + p.freeSpaceAtEnd() >= n && p.constAllocatedCapacity() > 0) {
        p.size = n;
        p.data()[n] = u'\0';   // as resize() leaves it
    } else {
        text.resize(n);
    }
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight bytes at a time (the codes and names the writers read are
    // mostly eight to sixteen long), widened with zeros; the rest one by one.
    for (; i + 8 <= n; i += 8) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + i));
        if (_mm_movemask_epi8(b) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(b, _mm_setzero_si128()));
    }
#endif
    for (; i < n; ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if (ch >= 0x80)
            return false;
        d[i] = char16_t(ch);
    }
    return true;
}

namespace detail {

// asciiToBytes, and when `minuscole` is given whether any character is a
// small letter a-z, told from the bytes as they are stored.
inline bool asciiToBytes(QStringView text, char *out, bool *minuscole)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    unsigned altri = 0;
    bool piccole = false;
#ifdef __SSE2__
    __m128i tutti = _mm_setzero_si128();
    // A byte b is a small letter when b + 0x1F, read as a signed byte, is
    // -103 or less: 'a' to 'z' go to -128 to -103, nothing else does.
    const __m128i scarto = _mm_set1_epi8(0x1F);
    const __m128i limite = _mm_set1_epi8(-102);
    __m128i lettere = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 8));
        tutti = _mm_or_si128(tutti, _mm_or_si128(a, b));
        // Saturated, so exact for ASCII; anything else is caught below.
        const __m128i byte = _mm_packus_epi16(a, b);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), byte);
        if (minuscole)
            lettere = _mm_or_si128(lettere, _mm_cmpgt_epi8(limite, _mm_add_epi8(byte, scarto)));
    }
    const __m128i alti = _mm_and_si128(tutti, _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(alti, _mm_setzero_si128())) != 0xFFFF)
        return false;
    piccole = _mm_movemask_epi8(lettere) != 0;
#endif
    for (; i < n; ++i) {
        altri |= s[i];
        out[i] = char(s[i]);
        piccole = piccole || (s[i] >= u'a' && s[i] <= u'z');
    }
    if (minuscole)
        *minuscole = piccole;
    return altri < 0x80;
}

} // namespace detail

// Writes the text to `out` one byte a character (text.size() bytes) and
// returns true when every character is below 0x80. Otherwise returns false
// and what `out` holds is of no use.
inline bool asciiToBytes(QStringView text, char *out)
{
    return detail::asciiToBytes(text, out, nullptr);
}

// The same, telling in `minuscole` whether any character is a small letter
// a-z (of use only when true is returned): bytes without one are already
// as asciiCapitals() would write them.
inline bool asciiToBytes(QStringView text, char *out, bool &minuscole)
{
    return detail::asciiToBytes(text, out, &minuscole);
}

// Writes the bytes to `out` with the small letters a-z in capitals
// (bytes.size() bytes) and returns true when every byte is below 0x80, that
// is when UTF-8 bytes are plain ASCII. Otherwise returns false and what
// `out` holds is of no use.
inline bool asciiCapitals(QByteArrayView bytes, char *out)
{
    const char *s = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    unsigned altri = 0;
#ifdef __SSE2__
    __m128i tutti = _mm_setzero_si128();
    const __m128i primaA = _mm_set1_epi8('a' - 1);
    const __m128i dopoZ = _mm_set1_epi8('z' + 1);
    const __m128i scarto = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        tutti = _mm_or_si128(tutti, v);
        // Signed compares: bytes from 0x80 are negative, never letters.
        const __m128i lettera = _mm_and_si128(_mm_cmpgt_epi8(v, primaA), _mm_cmplt_epi8(v, dopoZ));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_sub_epi8(v, _mm_and_si128(lettera, scarto)));
    }
    if (_mm_movemask_epi8(tutti) != 0)
        return false;
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        altri |= c;
        out[i] = char(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    }
    return altri < 0x80;
}

// The same for bytes, one a character: a text as the archive's engine
// holds it, taken into a record with no text made.
inline bool printableAsciiCapitals(QByteArrayView bytes)
{
    for (const char ch : bytes)
        if (ch < ' ' || ch > '~' || (ch >= 'a' && ch <= 'z'))
            return false;
    return true;
}

// True when every character is printable ASCII (blank to "~") other than
// the small letters a-z: such a text goes into a record as it stands.
inline bool printableAsciiCapitals(QStringView text)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Signed compares: characters from 0x8000 are negative, below the blank.
    const __m128i primaBlank = _mm_set1_epi16(' ' - 1);
    const __m128i dopoTilde = _mm_set1_epi16('~' + 1);
    const __m128i primaA = _mm_set1_epi16('a' - 1);
    const __m128i dopoZ = _mm_set1_epi16('z' + 1);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i stampabile = _mm_and_si128(_mm_cmpgt_epi16(v, primaBlank), _mm_cmplt_epi16(v, dopoTilde));
        const __m128i piccola = _mm_and_si128(_mm_cmpgt_epi16(v, primaA), _mm_cmplt_epi16(v, dopoZ));
        if (_mm_movemask_epi8(_mm_andnot_si128(piccola, stampabile)) != 0xFFFF)
            return false;
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = s[i];
        if (u < ' ' || u > '~' || (u >= 'a' && u <= 'z'))
            return false;
    }
    return true;
}

} // namespace kv
