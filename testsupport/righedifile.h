#pragma once
// The lines a test reads back from a file a program wrote (a log, a
// record of what a started program received): empty when there is no
// such file.
#include <QFile>
#include <QString>
#include <QStringList>

namespace kv::test {

inline QStringList righeDelFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace kv::test
