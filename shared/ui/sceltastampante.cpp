#include "sceltastampante.h"

#include <QDir>
#include <QStandardPaths>

namespace kv {

QString cartellaStampePdf()
{
    QString cartella = qEnvironmentVariable("KV770_PDF");
    if (cartella.isEmpty()) {
        QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documenti.isEmpty())
            documenti = QDir::homePath();
        cartella = QDir(documenti).filePath(QStringLiteral("Modello770"));
    }
    QDir().mkpath(cartella);
    return cartella;
}

QString percorsoStampaPdf(const QString &cosaStampa, const QDateTime &quando)
{
    return QDir(cartellaStampePdf())
        .filePath(cosaStampa + quando.toString(QStringLiteral(" yyyy-MM-dd hh.mm.ss")) + QStringLiteral(".pdf"));
}

bool stampaSuPdf()
{
    return !qEnvironmentVariable("KV770_PDF").isEmpty() || systemPrinters().empty();
}

std::unique_ptr<QtPrinter> stampantePredefinita(const QString &cosaStampa)
{
    if (stampaSuPdf())
        return QtPrinter::pdf(percorsoStampaPdf(cosaStampa));
    return QtPrinter::system();
}

QString avvisoFileStampati(const Printer &stampante)
{
    const QStringList file = stampante.writtenFiles();
    if (file.isEmpty())
        return {};
    QStringList righe{QStringLiteral("Stampa salvata nel file:")};
    for (const QString &f : file)
        righe << QDir::toNativeSeparators(f);
    return righe.join(QLatin1Char('\r'));
}

} // namespace kv
