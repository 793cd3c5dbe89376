#pragma once
// The kind of value each element of records E, F, G and H carries, from
// the layouts the writer encodes by (shared/tracciato*.h), and the checks a
// reading of a file makes of every value by its kind, of record A's
// sender fields and of record B's numeric slices: a file whose digit field
// holds a letter, whose date is none or whose amount is no number is not
// one the authority takes, whoever wrote it.
#include "shared/catalogo.h"
#include "shared/tabellecodici.h"

#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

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
    CodiceFiscale,     // a fiscal code's form (shared/fiscal.h), or blanks
};

// The kind of the element `codice` (eight characters in capitals) of a
// record of type `tipo`; Libero for a code no layout defines (the check of
// codes is the reading's own).
Genere genereElemento(QChar tipo, QStringView codice);

// True when an element's 16-byte value is of its kind, blanks on either
// side aside: digits, a year, a date, a day and month, a month, an amount
// with or without its sign, a fiscal code's form (shared/fiscal.h).
// Read on the bytes with no text made, each value once: most of a file's
// values are digits and amounts.
bool valoreDelGenere(Genere g, QByteArrayView valore);

// Why an element's 16-character value is not of its kind ("non e' una
// data"); nullopt when it is one. A continuation ("+") of a kind other than
// Libero is refused: only texts go on.
std::optional<QString> valoreFuoriGenere(Genere g, QByteArrayView valore);

// The table whose codes the element `codice` (eight characters in
// capitals) of a record of type `tipo` takes: the table of the archive field
// the layouts write the element from. Nullopt for an element of no table.
std::optional<TabellaCodici> tabellaElemento(QChar tipo, QStringView codice);

// The catalogue entry of the element's field when its box takes one code
// of a fixed list (a sex, a one-character code) and the file carries the
// value as stored; null for any other element.
const Campo *listaElemento(QChar tipo, QStringView codice);

// A slice of record A or B whose value is a code of a table, from the
// archive field the layout writes there.
struct FettaConTabella {
    int da;               // first position, from 1
    int lunghezza;
    const char *campo;    // the archive field
    TabellaCodici tabella;
};
// Record A's sender fields (ANAFORNMAGNETICO) that take a table's codes.
std::span<const FettaConTabella> fetteConTabellaA();
// Record B's slices (FRONTESPIZIO) that take a table's codes.
std::span<const FettaConTabella> fetteConTabellaB();

// Record B's slices of a box that takes one code of a fixed list.
struct FettaConLista {
    int da;
    int lunghezza;
    const char *campo;
    const Campo *voce;   // the catalogue entry of the box
};
std::span<const FettaConLista> fetteConListaB();

// Record B's slices that hold a fiscal code (the signatories', the
// intermediaries'), from the archive field the layout writes there; the
// declarant's own is the head's.
struct FettaCodiceFiscale {
    int da;
    int lunghezza;
    const char *campo;
};
std::span<const FettaCodiceFiscale> fetteCodiceFiscaleB();

// The values of a file checked against the codes of their tables (the
// tables the writers check by, read once for the run), each distinct value
// looked up once: a file repeats a few codes over thousands of records.
class CodiciDelFile {
public:
    explicit CodiciDelFile(CodiciDelleTabelle &codici) : m_codici(codici) {}
    // Why the value (an element's or a slice's, blanks around it aside) is
    // not a code of the table; nullopt when it is one or no code at all.
    std::optional<QString> codiceErrato(TabellaCodici t, QByteArrayView valore);
    // Why the value is not one code of the box's fixed list ("non e' un
    // sesso (M o F)"); nullopt when it is one or blank.
    std::optional<QString> valoreFuoriLista(const Campo &c, QByteArrayView valore);

private:
    CodiciDelleTabelle &m_codici;
    // By table: the value's bytes (up to seven) and its length in one key.
    std::array<QHash<std::uint64_t, bool>, 6> m_visti;
    QHash<std::pair<const Campo *, std::uint64_t>, std::optional<QString>> m_liste;
    // Values of a list found good lately, told again with no hash of the
    // pair: a box's few values come back in record after record.
    struct Buono {
        const Campo *campo = nullptr;
        std::uint64_t chiave = 0;
    };
    std::array<Buono, 64> m_buoni{};
};

// Why record A's sender fields are not of their kind or not codes of their
// tables ("posizione 84: ..."); nullopt when they are.
std::optional<QString> recordAErrato(QByteArrayView record, CodiciDelFile &codici);
// Why record A's sender code has not the form of a fiscal code
// ("posizione 84: ..."); nullopt when it has. recordAErrato asks it, and
// so does the reload's reading.
std::optional<QString> codiceFiscaleAErrato(QByteArrayView record);

// Why record B's numeric slices or its dates are not of their kind, or its
// coded slices not codes of their tables; nullopt when they are.
std::optional<QString> recordBErrato(QByteArrayView record, CodiciDelFile &codici);

} // namespace kv::ricarica
