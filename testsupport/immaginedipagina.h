#pragma once
// A page image of a picture drawn in memory, as its file would hold it (the
// model pages' files are BMP, PNG here when asked):
// what the tests and benches that draw their own pages hand the printer.
// The program linking this links Qt Gui.
#include "platform/pageimage.h"

#include <QBuffer>
#include <QImage>

namespace kv {

inline PageImage immagineDiPagina(const QImage &picture, const QString &nome = {}, const char *formato = "BMP")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, formato);
    return PageImage::fromBytes(bytes, nome);
}

} // namespace kv
