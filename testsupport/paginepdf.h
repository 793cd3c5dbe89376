#pragma once
// The number of pages of a PDF file a test printed, as pdfinfo counts them.
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace kv::test {

// Pages of a PDF file (-1 when pdfinfo cannot read it).
inline int pagineDelPdf(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    static const QRegularExpression r(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = r.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace kv::test
