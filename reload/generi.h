#pragma once
// The kind of value each element of records E, F, G and H carries, from
// the layouts the writer encodes by (shared/tracciato*.h), and the checks a
// reading of a file makes of every value by its kind, of record A's
// sender fields and of record B's numeric slices: a file whose digit field
// holds a letter, whose date is none or whose amount is no number is not
// one the authority takes, whoever wrote it.
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace kv::ricarica {

enum class Genere : char {
    Libero,            // a text or a code: any character the file holds
    Cifre,             // digits only
    Anno,              // four digits
    Data,              // DDMMYYYY, a real date
    GiornoMese,        // DDMM, a day of the income year
    MeseAnno,          // MMYYYY, a month
    Importo,           // digits, with "," and two decimals when not truncated
    ImportoConSegno,   // the same, "-" in front when negative
};

// The kind of the element `codice` (eight characters in capitals) of a
// record of type `tipo`; Libero for a code no layout defines (the check of
// codes is the reading's own).
Genere genereElemento(QChar tipo, QStringView codice);

// Why an element's 16-character value is not of its kind ("non e' una
// data"); nullopt when it is one. A continuation ("+") of a kind other than
// Libero is refused: only texts go on.
std::optional<QString> valoreFuoriGenere(Genere g, QByteArrayView valore);

// Why record A's sender fields are not of their kind ("posizione 84: ...");
// nullopt when they are.
std::optional<QString> recordAErrato(QByteArrayView record);

// Why record B's numeric slices or its dates are not of their kind;
// nullopt when they are.
std::optional<QString> recordBErrato(QByteArrayView record);

} // namespace kv::ricarica
