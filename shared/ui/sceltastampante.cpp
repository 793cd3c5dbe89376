/*
 * Decides where a print goes: to a system printer or to a PDF file whose path is built here.
 * stampantePredefinita settles it without a dialog by asking stampaSuPdf, while scegliStampante
 * lets the user pick from a list. Both take the PDF path from percorsoStampaPdf, which puts the
 * file in the folder named by cartellaStampePdf.
 */
#include "sceltastampante.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kv {

QString cartellaStampePdf()
{
    QString cartella = qEnvironmentVariable("KV770_PDF");
    // A variable set to an empty text counts as not set, here as in stampaSuPdf.
    if (cartella.isEmpty()) {
        QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documenti.isEmpty())
            documenti = QDir::homePath();
        cartella = QDir(documenti).filePath(QStringLiteral("Modello770"));
    }
    return cartella;
}

QString percorsoStampaPdf(const QString &cosaStampa, const QDateTime &quando)
{
    // A file is to be written there: the folder is made now.
    const QString cartella = cartellaStampePdf();
    // mkpath also makes missing parent folders, and does nothing when the folder is already there.
    QDir().mkpath(cartella);
    return QDir(cartella).filePath(cosaStampa + quando.toString(QStringLiteral(" yyyy-MM-dd hh.mm.ss")) + QStringLiteral(".pdf"));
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

std::unique_ptr<QtPrinter> scegliStampante(QWidget *padre, const QString &cosaStampa)
{
    QDialog d(padre);
    d.setWindowTitle(QStringLiteral("Stampa"));
    auto *lista = new QListWidget(&d);
    // Read once, since both the rows and the choice below index this vector. With 3 printers, rows
    // 0 to 2 are printers and row 3 is the PDF entry.
    const std::vector<SystemPrinter> stampanti = systemPrinters();
    int corrente = -1;
    for (const SystemPrinter &s : stampanti) {
        lista->addItem(s.description.isEmpty() || s.description == s.name ? s.name
                                                                           : s.name + QStringLiteral(" - ") + s.description);
        if (s.isDefault)
            corrente = lista->count() - 1;
    }
    lista->addItem(QStringLiteral("File PDF (cartella %1)").arg(QDir::toNativeSeparators(cartellaStampePdf())));
    // With no default printer corrente is still -1, and the PDF entry, the last row, is selected.
    lista->setCurrentRow(corrente >= 0 ? corrente : lista->count() - 1);
    auto *bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(bottoni, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bottoni, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto *l = new QVBoxLayout(&d);
    l->addWidget(lista);
    l->addWidget(bottoni);
    d.resize(480, 300);
    if (d.exec() != QDialog::Accepted || lista->currentRow() < 0)
        return nullptr;
    const int riga = lista->currentRow();
    if (riga < int(stampanti.size()))
        return QtPrinter::system(stampanti[size_t(riga)].name);
    return QtPrinter::pdf(percorsoStampaPdf(cosaStampa));
}

} // namespace kv
