#include "print.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <utility>

namespace kv {

int twipsFromCm(double cm)
{
    constexpr std::int64_t kMicro = 1000000;
    if (!std::isfinite(cm) || std::fabs(cm) > 1e6)
        throw PrinterError(ErrOverflow, QStringLiteral("Overflow"));
    // Millionths are far finer than the two decimals a position carries and
    // far coarser than a double's error, so the decimal value meant is kept.
    const std::int64_t micro = std::llround(cm * kMicro);
    const std::int64_t product = 567 * micro; // at most 5.67e14: no overflow
    std::int64_t twips = product / kMicro;
    if (product % kMicro != 0 && product < 0)
        --twips; // rounding down, not toward zero
    return static_cast<int>(twips);
}

void STAMPATESTO(Printer &printer, double row, double column, QString &text)
{
    bool blanksOnly = true;
    // Read through a const view: the text is shared with its caller's
    // copies, and a writable walk would copy it first.
    for (QChar c : std::as_const(text)) {
        if (c != QLatin1Char(' ')) {
            blanksOnly = false;
            break;
        }
    }
    if (blanksOnly)
        return;
    const int x = twipsFromCm(column);
    const int y = twipsFromCm(row);
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.print(text);
    text = QString();
}

void STAMPAIMMAGINE(Printer &printer, const PageImage &picture, double left, double top,
                    double width, double height)
{
    printer.paintPicture(picture, twipsFromCm(left), twipsFromCm(top), twipsFromCm(width),
                         twipsFromCm(height));
}

QString avvisoFileStampati(const Printer &stampante, int dal)
{
    const QStringList file = stampante.writtenFiles().mid(dal);
    if (file.isEmpty())
        return {};
    constexpr int kMassimoElencati = 5;
    if (file.size() > kMassimoElencati) {
        QStringList cartelle;
        for (const QString &f : file) {
            const QString c = QDir::toNativeSeparators(QFileInfo(f).absolutePath());
            if (!cartelle.contains(c))
                cartelle << c;
        }
        return QStringLiteral("Stampa salvata in %1 file nella cartella:\r").arg(file.size()) +
               cartelle.join(QLatin1Char('\r'));
    }
    QStringList righe{QStringLiteral("Stampa salvata nel file:")};
    for (const QString &f : file)
        righe << QDir::toNativeSeparators(f);
    return righe.join(QLatin1Char('\r'));
}

QString testoErroreStampante(const PrinterError &e)
{
    return QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire").arg(e.number()).arg(e.description());
}

} // namespace kv
