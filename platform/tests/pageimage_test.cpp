/*
 * Checks that image files are accepted or refused as a whole at the moment they are read. Small
 * monochrome pages are encoded as PNG or BMP and handed to PageImage, directly as bytes or through
 * a file on disk, and the result is compared in size, name and bytes. The damaged cases start from
 * the same encoder and change one good file in one way, so a null result can be put down to that
 * change.
 */
#include "platform/pageimage.h"
#include "testsupport/immaginedipagina.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kv::PageImage;

namespace {

// The empty second argument leaves the picture unnamed; a test that needs a name gives it to
// PageImage itself.
QByteArray fileOf(int width, int height, const char *format = "PNG")
{
    QImage img(width, height, QImage::Format_Mono);
    img.fill(0);
    img.setPixel(0, 0, 1);
    return kv::immagineDiPagina(img, {}, format).bytes();
}

} // namespace

TEST(PageImage, AWholeFileGivesItsSizeAndNameAndKeepsItsBytes)
{
    for (const char *format : {"BMP", "PNG"}) {
        const QByteArray bytes = fileOf(37, 52, format);
        ASSERT_FALSE(bytes.isEmpty()) << format;
        const PageImage img = PageImage::fromBytes(bytes, QStringLiteral("LADIP403.bmp"));
        ASSERT_FALSE(img.isNull()) << format;
        EXPECT_EQ(img.size(), QSize(37, 52)) << format;
        EXPECT_EQ(img.width(), 37);
        EXPECT_EQ(img.height(), 52);
        EXPECT_EQ(img.name(), "LADIP403.bmp");
        EXPECT_EQ(img.bytes(), bytes);
        const PageImage copy = img;
        EXPECT_TRUE(copy.sharesDataWith(img));
        EXPECT_FALSE(PageImage::fromBytes(bytes).sharesDataWith(img)); // read again: other bytes
    }
    // Null images share with nothing, not even with each other.
    EXPECT_FALSE(PageImage().sharesDataWith(PageImage()));
    EXPECT_TRUE(PageImage().bytes().isEmpty());
}

// What a damaged or foreign file yields: nothing to paint, found when the
// file is read and not in the middle of a print.
TEST(PageImage, BytesThatAreNoWholeImageAreNull)
{
    const QByteArray png = fileOf(20, 30), bmp = fileOf(20, 30, "BMP");
    // The undamaged files must load first, or the refusals below would prove nothing.
    ASSERT_FALSE(PageImage::fromBytes(png).isNull());
    ASSERT_FALSE(PageImage::fromBytes(bmp).isNull());
    QByteArray bmpNoWidth = bmp;
    // A BMP keeps its width in four bytes at offset 18, after 14 bytes of file header and the
    // 4-byte size of the info header.
    bmpNoWidth[18] = bmpNoWidth[19] = bmpNoWidth[20] = bmpNoWidth[21] = 0;
    QByteArray flipped = png;
    // One bit changes and the length stays, so only a check of the content can notice it.
    flipped[png.size() / 2] = char(flipped[png.size() / 2] ^ 0x10);
    QByteArray noSize = png;
    // The width of a PNG starts at byte 16: 8 of signature, 4 of chunk length, 4 of chunk type.
    noSize[16] = noSize[17] = noSize[18] = noSize[19] = 0; // width 0, its CRC still the old
    // The closing IEND chunk of a PNG takes 12 bytes: one case drops it whole, another only the
    // last byte of its CRC. The first 54 bytes of the BMP are its two headers, 14 + 40, without
    // pixels.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"signature only", png.left(8)},
        {"cut in the header", png.left(20)},
        {"cut before the end", png.left(png.size() - 12)},
        {"cut in the last chunk", png.chopped(1)},
        {"a byte changed", flipped},
        {"a width of 0", noSize},
        {"another format", QByteArray("GIF89a") + png.mid(6)},
        {"BMP header only", bmp.left(54)},
        {"BMP cut in its last row", bmp.chopped(1)},
        {"BMP of width 0", bmpNoWidth},
        {"text", QByteArray("Non e' un'immagine\n")},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(PageImage::fromBytes(c.bytes).isNull()) << c.name;
}

TEST(PageImage, ReadsAFileAndIsNullForOneThatCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("FRONTE.png"));
    // These are BMP bytes, though the file is called .png: the format has to come from the
    // content, not from the extension.
    const QByteArray png = fileOf(12, 9, "BMP");
    {
        // The scope closes the file, so its bytes are flushed before fromFile reads them.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    const PageImage img = PageImage::fromFile(path, QStringLiteral("FRONTE.bmp"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(12, 9));
    EXPECT_EQ(img.name(), "FRONTE.bmp");
    EXPECT_EQ(img.bytes(), png);
    EXPECT_TRUE(PageImage::fromFile(dir.filePath(QStringLiteral("MANCA.png"))).isNull());
    EXPECT_TRUE(PageImage::fromFile(dir.path()).isNull()); // a folder
}
