#pragma once
// Windows-1252, the single-byte code page of every file the suite exchanges
// with other systems (submission files, payroll exports): one byte a
// character. Five bytes of the page are undefined (81, 8D, 8F, 90, 9D hex);
// they decode to nothing valid and no character encodes to them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kv {

// The character of one byte; nullopt for the five undefined bytes.
std::optional<QChar> carattereWin1252(unsigned char byte);
// The byte of one character; nullopt when the page has no such character.
std::optional<unsigned char> byteWin1252(QChar c);

// The bytes of a text, one a character. When a character has no byte,
// nothing is returned and `posizione` (when given) receives its index.
std::optional<QByteArray> codificaWin1252(const QString &text, int *posizione = nullptr);
// The text of some bytes; an undefined byte becomes U+FFFD, so the length
// in characters is always the length in bytes.
QString decodificaWin1252(QByteArrayView bytes);

// Capitals character by character, keeping the length: a character takes
// its capital only when that capital is a single character of the page, so
// "à" gives "À" and "ÿ" gives "Ÿ", while "ß" and "µ" stay as they are.
QString maiuscoleWin1252(const QString &text);
// The byte of the capital of the character of one byte, as
// maiuscoleWin1252 gives it ("œ" 9C gives "Œ" 8C, "ÿ" FF gives "Ÿ" 9F); the
// byte itself when the character has no capital in the page.
unsigned char maiuscolaWin1252(unsigned char byte);

// Two characters of the page that text copied from web pages and documents
// carries and that show as nothing or as a blank: the no-break space (A0)
// and the soft hyphen (AD).
inline constexpr char16_t kSpazioIndivisibile = 0x00A0;
inline constexpr char16_t kTrattinoMorbido = 0x00AD;
// The text as a box and the archive keep it: a no-break space is a blank
// and a soft hyphen is dropped, so a value never looks empty, or shorter,
// than it is and the checks of a required box see the blanks. The text
// itself when it holds neither.
QString spaziVisibili(const QString &text);

// The first byte of a record that cannot stand in a record of a single-byte
// Windows-1252 file: a control byte (below 32, or 127), an undefined byte,
// or the first byte of a UTF-8 pair of the Latin-1 range (C2 or C3 followed
// by 80 to BF: a file written in the wrong code page). Nullopt when every
// byte is fine.
std::optional<int> primoByteNonValido(QByteArrayView record);
// Every byte printable ASCII (20 to 7E), as the bulk of every record is:
// such bytes need no other check of a single-byte file.
bool asciiStampabile(QByteArrayView testo);

// The Italian description of what primoByteNonValido() found at `pos`, for
// the messages of the readers: "carattere di controllo (00 esadecimale)",
// "carattere non previsto dalla codifica Windows-1252 (81 esadecimale)",
// "carattere UTF-8 (C3 80 esadecimale): codifica del file errata".
QString descrizioneByteNonValido(QByteArrayView record, int pos);

} // namespace kv
