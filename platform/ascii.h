#pragma once
// Plain ASCII, the bulk of every text the archive stores and every record
// the suite writes: told and converted in plain loops, one pass each, which
// the compiler turns into vector instructions by itself.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace kv {

// Widens the bytes into `text`, reusing the room it has (the same length,
// nearly always, asks nothing of the library), and returns true when every
// byte is below 0x80 (the text then reads as their UTF-8 does). Otherwise
// returns false and what `text` holds is of no use.
inline bool asciiInto(QByteArrayView bytes, QString &text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    if (text.size() != n)
        text.resize(n);
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    unsigned char altri = 0;
    for (qsizetype i = 0; i < n; ++i) {
        altri |= s[i];
        d[i] = char16_t(s[i]);
    }
    return altri < 0x80;
}

// Writes the text to `out` one byte a character (text.size() bytes) and
// returns true when every character is below 0x80. Otherwise returns false
// and what `out` holds is of no use.
inline bool asciiToBytes(QStringView text, char *out)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    char16_t altri = 0;
    for (qsizetype i = 0; i < n; ++i) {
        altri |= s[i];
        out[i] = char(s[i]);
    }
    return altri < 0x80;
}

// Writes the bytes to `out` with the small letters a-z in capitals
// (bytes.size() bytes) and returns true when every byte is below 0x80, that
// is when UTF-8 bytes are plain ASCII. Otherwise returns false and what
// `out` holds is of no use.
inline bool asciiCapitals(QByteArrayView bytes, char *out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // The highest byte rather than all of them or-ed: a maximum stays a byte
    // in the compiler's vector code, sixteen at a time, where an or widens.
    unsigned char massimo = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        massimo = std::max(massimo, c);
        out[i] = char(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    }
    return massimo < 0x80;
}

// The same for bytes, one a character: a text as the archive's engine
// holds it, taken into a record with no text made.
inline bool printableAsciiCapitals(QByteArrayView bytes)
{
    bool altri = false;
    for (const char ch : bytes)
        altri |= ch < ' ' || ch > '~' || (ch >= 'a' && ch <= 'z');
    return !altri;
}

// True when every character is printable ASCII (blank to "~") other than
// the small letters a-z: such a text goes into a record as it stands.
inline bool printableAsciiCapitals(QStringView text)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    bool altri = false;
    for (qsizetype i = 0; i < n; ++i)
        altri |= s[i] < u' ' || s[i] > u'~' || (s[i] >= u'a' && s[i] <= u'z');
    return !altri;
}

} // namespace kv
