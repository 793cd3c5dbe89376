#pragma once
// A page image as the printer takes it: the bytes of a BMP or PNG file as
// read, with the width and height its header gives. Nothing here decodes pixels
// (the printer's backend does, once per image), so the work below the
// windows prints pictures without Qt Gui. Copies share one set of bytes.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>

namespace kv {

class PageImage {
public:
    // A null image: nothing to paint.
    PageImage() = default;

    // The image of the bytes of a BMP or PNG file, named `name` (the file
    // it came from, as a recording printer notes it). Null unless the bytes
    // are a whole image of a width and height above 0: a BMP holding every
    // row its header counts, a PNG with every chunk whole and intact up to
    // the closing one.
    static PageImage fromBytes(QByteArray bytes, const QString &name = {});
    // The image of the file at `path`; null when the file cannot be read or
    // is no whole BMP or PNG.
    static PageImage fromFile(const QString &path, const QString &name = {});

    bool isNull() const { return !m_d; }
    QSize size() const { return m_d ? m_d->size : QSize(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    // The file's bytes; empty for a null image.
    QByteArray bytes() const { return m_d ? m_d->bytes : QByteArray(); }
    QString name() const { return m_d ? m_d->name : QString(); }
    // True when both are copies of one image (the same bytes read once):
    // what a backend keys its decoded pictures by.
    bool sharesDataWith(const PageImage &other) const { return m_d && m_d == other.m_d; }

private:
    struct Data {
        QByteArray bytes;
        QSize size;
        QString name;
    };
    std::shared_ptr<const Data> m_d;
};

} // namespace kv
