#pragma once
// The fixed-length records the payroll procedure exports: one layout table a
// file (position, length, field, conversion), read by one cutter. Records
// are single-byte Windows-1252 with no separator; a record is decoded and
// upper-cased as a whole before any field is cut, so positions in the
// decoded text are positions in the file.
#include "platform/value.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace kv::import {

enum class Conversione {
    Grezzo,          // the piece as it stands, blanks included
    Testo,           // the piece without blanks at either end
    Codice,          // trimmed, zeros on the left to the field's length
    CodiceFiscale,   // trimmed, blanks on the right to sixteen characters
    Importo,         // a number written the Italian way; blank reads 0
    Intero,          // a whole number (stored in a numeric field); blank reads 0
    NumeroValidato,  // a count: the number when the piece is a whole number, else 0
    FlagX,           // "1" when the trimmed piece is "X", else "0"
    Mesi,            // twelve month flags, position by position, blank read "0"
    FissoTesto,      // the table's text, whatever the record holds
    FissoNumero,     // the table's number, whatever the record holds
};

struct Campo {
    int posizione;       // 1-based; 0 for a fixed value
    int lunghezza;
    const char *nome;    // the archive field
    Conversione conversione;
    const char *fisso = "";   // value of a fixed field
};

struct Tracciato {
    const char *file;    // "FRONTE.TXT"
    int lunghezza;       // record length in bytes
    std::vector<Campo> campi;
};

// The ten files that are read, and the one deleted unread.
const Tracciato &tracciatoFronte();
const Tracciato &tracciatoSostituti();
const Tracciato &tracciatoPercettori();
const Tracciato &tracciatoPercipientiParcelle();
const Tracciato &tracciatoQuadip1();
const Tracciato &tracciatoQuadip2();
const Tracciato &tracciatoQuadip3();
const Tracciato &tracciatoQuadip4();
const Tracciato &tracciatoParcelle();
const Tracciato &tracciatoQuadst();
inline const QString kFileQuadsx = QStringLiteral("QUADSX.TXT");

// Every layout, in the order the files are checked.
std::vector<const Tracciato *> tuttiITracciati();

// A field whose piece cannot be converted: why, in Italian ("non e' un
// importo", "non e' un numero intero").
struct ErroreCampo {
    QString motivo;
};

// The piece of a field in a decoded, upper-cased record.
inline QStringView pezzo(QStringView record, const Campo &c)
{
    return record.mid(c.posizione - 1, c.lunghezza);
}

// An amount piece read the Italian way (italianNumber), blank as 0;
// nullopt when it is no number.
std::optional<double> letturaImporto(QStringView pezzo);

// The cutter: the value of one field of a record, or why it cannot be read.
// `record` is the decoded, upper-cased record of the field's layout.
db::Value taglia(QStringView record, const Campo &c, ErroreCampo *errore = nullptr);
// True when the field's piece converts (taglia without the value).
bool convertibile(QStringView record, const Campo &c, ErroreCampo *errore = nullptr);

// The archive table a layout fills ("PERCETTORI").
QString tabellaDi(const Tracciato &t);
// The field's piece converts and its value is one the field's entry box
// takes (a real date, a year, digits, a code of its list), as the screens
// check it; otherwise `errore` says why ("non e' una data").
bool ammesso(const Tracciato &t, QStringView record, const Campo &c, ErroreCampo *errore = nullptr);
// The same for a value taglia already cut without error from the field.
bool valoreAmmesso(const Tracciato &t, const Campo &c, const db::Value &valore, ErroreCampo *errore = nullptr);
// A fiscal code of the layouts (the keys of the rows and an heir's
// deceased) has the form of one, as every door of the suite asks; a fee
// payee resident abroad keeps his "*STRANIERO" key. True for any other field.
bool formaAmmessa(const Campo &c, const db::Value &valore, ErroreCampo *errore = nullptr);

// The field of a layout by name; nullptr when absent.
const Campo *campo(const Tracciato &t, const char *nome);
// The field covering a 1-based position; nullptr for a position no field reads.
const Campo *campoInPosizione(const Tracciato &t, int posizione);

} // namespace kv::import
