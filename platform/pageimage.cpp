#include "platform/pageimage.h"

#include <QFile>
#include <array>
#include <cstdint>

namespace kv {

namespace {

quint32 pngWord(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

quint32 bmpWord(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[3]) << 24 | quint32(u[2]) << 16 | quint32(u[1]) << 8 | quint32(u[0]);
}

quint16 bmpHalf(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[1] << 8 | u[0]);
}

// The size a whole BMP's header gives (its rows stored bottom up or top
// down); an invalid size when the file is cut before its last row.
QSize bmpSize(const QByteArray &bmp)
{
    if (bmp.size() < 26 || !bmp.startsWith("BM"))
        return {};
    const char *d = bmp.constData();
    const quint32 offset = bmpWord(d + 10), header = bmpWord(d + 14);
    qint64 w = 0, h = 0, bits = 0, compression = 0;
    if (header == 12) { // the old OS/2 header
        w = bmpHalf(d + 18);
        h = bmpHalf(d + 20);
        bits = bmpHalf(d + 24);
    } else if (header >= 40 && bmp.size() >= 54) {
        w = qint32(bmpWord(d + 18));
        h = qint32(bmpWord(d + 22));
        bits = bmpHalf(d + 28);
        compression = bmpWord(d + 30);
        if (h < 0)
            h = -h;
    } else {
        return {};
    }
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || bits == 0 || offset >= quint32(bmp.size()))
        return {};
    // Rows stored as they are (no run-length coding) can be counted.
    if (compression == 0 || compression == 3) {
        const qint64 row = (w * bits + 31) / 32 * 4;
        if (qint64(offset) + row * h > bmp.size())
            return {};
    }
    return QSize(int(w), int(h));
}

// The CRC-32 each PNG chunk closes with (polynomial 0xEDB88320).
quint32 pngCrc(const char *data, qsizetype size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The size a whole PNG's header gives; an invalid size when the bytes are
// not a whole PNG (a file cut short or damaged is found here, when it is
// read, not in the middle of a print).
QSize pngSize(const QByteArray &png)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (png.size() < 8 || !png.startsWith(QByteArrayView(signature, 8)))
        return {};
    QSize size;
    qsizetype at = 8;
    bool first = true;
    while (png.size() - at >= 12) {
        const char *chunk = png.constData() + at;
        const quint32 length = pngWord(chunk);
        if (length > quint32(png.size() - at - 12))
            return {};
        const QByteArrayView type(chunk + 4, 4);
        if (pngCrc(chunk + 4, qsizetype(length) + 4) != pngWord(chunk + 8 + length))
            return {};
        if (first) {
            if (type != "IHDR" || length != 13)
                return {};
            const quint32 w = pngWord(chunk + 8), h = pngWord(chunk + 12);
            if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
                return {};
            size = QSize(int(w), int(h));
            first = false;
        } else if (type == "IEND") {
            return size;
        }
        at += 12 + qsizetype(length);
    }
    return {};
}

} // namespace

PageImage PageImage::fromBytes(QByteArray bytes, const QString &name)
{
    const QSize size = bytes.startsWith("BM") ? bmpSize(bytes) : pngSize(bytes);
    if (!size.isValid())
        return {};
    PageImage image;
    image.m_d = std::make_shared<const Data>(Data{std::move(bytes), size, name});
    return image;
}

PageImage PageImage::fromFile(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(file.readAll(), name);
}

} // namespace kv
