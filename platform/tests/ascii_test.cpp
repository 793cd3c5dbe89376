// The sixteen-at-a-time ASCII conversions against the same conversion one
// character at a time, on texts of every length around the block size with
// a character beyond ASCII anywhere or nowhere.
#include "platform/ascii.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <random>

using namespace kv;

namespace {

// A text of `n` printable ASCII characters, small letters among them, and
// with probability one in three one character beyond ASCII at a random place.
QString testo(std::mt19937 &rng, int n)
{
    QString t;
    for (int i = 0; i < n; ++i)
        t += QChar(char16_t(32 + rng() % 95));
    if (n > 0 && rng() % 3 == 0)
        t[int(rng() % unsigned(n))] = QChar(char16_t(rng() % 2 ? 0x80 + rng() % 0x80 : 0x100 + rng() % 0xFF00));
    return t;
}

bool ascii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

TEST(Ascii, TextToBytesAgreesWithOneCharacterAtATime)
{
    std::mt19937 rng(1898);
    int fuori = 0;
    for (int giro = 0; giro < 3000; ++giro) {
        const QString t = testo(rng, int(rng() % 70));
        QByteArray out(t.size(), '?');
        const bool ok = asciiToBytes(t, out.data());
        ASSERT_EQ(ok, ascii(t)) << giro;
        if (ok) {
            EXPECT_EQ(out, t.toLatin1()) << giro;
        }
        fuori += !ok;
    }
    EXPECT_GT(fuori, 500);   // the refusals were tried too
}

// Bytes widened into a room kept from one text to the next, longer and
// shorter ones in turn: the room holds exactly the text's characters.
TEST(Ascii, BytesIntoARoomAgreeWithOneByteAtATime)
{
    std::mt19937 rng(1977);
    QString stanza;
    int fuori = 0;
    for (int giro = 0; giro < 3000; ++giro) {
        const QByteArray in = testo(rng, int(rng() % 40)).toUtf8();
        const bool ok = asciiInto(in, stanza);
        bool atteso = true;
        QString caratteri;
        for (char c : in) {
            atteso = atteso && static_cast<unsigned char>(c) < 0x80;
            caratteri += QChar(char16_t(static_cast<unsigned char>(c)));
        }
        ASSERT_EQ(ok, atteso) << giro;
        if (ok) {
            EXPECT_EQ(stanza, caratteri) << giro;
        }
        fuori += !ok;
    }
    EXPECT_GT(fuori, 500);
}

TEST(Ascii, CapitalsOfUtf8BytesAgreeWithOneByteAtATime)
{
    std::mt19937 rng(2003);
    int fuori = 0;
    for (int giro = 0; giro < 3000; ++giro) {
        const QByteArray in = testo(rng, int(rng() % 70)).toUtf8();
        QByteArray out(in.size(), '?');
        const bool ok = asciiCapitals(in, out.data());
        bool atteso = true;
        QByteArray capitali;
        for (char c : in) {
            atteso = atteso && static_cast<unsigned char>(c) < 0x80;
            capitali += c >= 'a' && c <= 'z' ? char(c - 32) : c;
        }
        ASSERT_EQ(ok, atteso) << giro;
        if (ok) {
            EXPECT_EQ(out, capitali) << giro;
        }
        fuori += !ok;
    }
    EXPECT_GT(fuori, 500);
    // The bytes around the letters stay as they are.
    QByteArray out(8, '?');
    ASSERT_TRUE(asciiCapitals(QByteArrayView("`az{@AZ["), out.data()));
    EXPECT_EQ(out, QByteArray("`AZ{@AZ["));
}

TEST(Ascii, PrintableCapitalsAgreeWithOneCharacterAtATime)
{
    // The bounds of every range the test tells apart, and the characters
    // whose signed reading differs from the unsigned one.
    const char16_t scelte[] = {0, 9, 31, 32, 'A', 'Z', '0', '`', 'a', 'm', 'z', '{', '~', 127, 0x80, 0xC0, 0xFF,
                               0x100, 0x7FFF, 0x8000, 0x8020, 0xFF41, 0xFFFF};
    std::mt19937 rng(770);
    int accettati = 0;
    for (int giro = 0; giro < 5000; ++giro) {
        // Mostly capitals, so that a single other character decides.
        QString t;
        const int n = int(rng() % 40);
        for (int i = 0; i < n; ++i)
            t += QChar(char16_t(rng() % 8 ? 32 + rng() % 59 : scelte[rng() % std::size(scelte)]));
        bool atteso = true;
        for (QChar c : t)
            atteso = atteso && c.unicode() >= 32 && c.unicode() < 127 && !(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        ASSERT_EQ(printableAsciiCapitals(t), atteso) << giro << ' ' << qPrintable(t.toUtf8().toHex());
        accettati += atteso;
    }
    EXPECT_GT(accettati, 500);
    EXPECT_LT(accettati, 4500);
}
