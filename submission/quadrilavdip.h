#pragma once
// The tables of quadri DA, DB, DC and DD of records G and the value kinds
// they use: each row names the colonna code, the field, the kind of its
// value and which rigo it goes under. One function per kind forms the value
// from the stored field (read by its column type: numbers as numbers, text
// as text) and hands it to the encoder's field writer.
#include "codificatore.h"

#include "platform/value.h"

#include <cstdint>
#include <span>

namespace kv::invio::lavdip {

enum class Tipo {
    Testo,              // trimmed, cut to `larghezza` when given; CAMPOTESTO
    Codice,             // trimmed, cut to `larghezza` when given; CAMPOTESTOFISSO
    CodiceFiscale,      // trimmed; CAMPOTESTOFISSO (cut to 16)
    Data,               // YYYYMMDD written DDMMYYYY; CAMPONUMERO
    GiornoMese,         // MMGG written GGMM; CAMPONUMERO
    Importo,            // CALCIMPORTI(larghezza); CAMPOPOSITIVO
    ImportoConSegno,    // CALCIMPORTI(larghezza); CAMPONONZERO
    ImportoArrotondato, // whole units, halves up, then as Importo (whole units when truncated)
    Aliquota,           // the number; CAMPOIMPORTO (two decimals in both modes)
    Numero3,            // the leading number; CAMPOZERI3
    Anno,               // the leading number; CAMPONUMERO
    Numero2,            // the leading number; CAMPOZERI2
    Numero5,            // the leading number; CAMPOZERI5
    Giorni,             // the leading number; CAMPOPOSITIVO
    Flag,               // "1" when the trimmed field is "1"; CAMPONUMERO
    Cifra,              // the last character of the trimmed field ("0" when empty); CAMPOPOSITIVO
    Cifre,              // the trimmed field; CAMPOPOSITIVO
    Conteggio,          // the number as plain digits; CAMPOPOSITIVO
    AnniMesi,           // the last two characters of "00" + the trimmed field; CAMPOPOSITIVO
    Zeri2,              // the trimmed field; CAMPOZERI2
    Zeri10,             // the trimmed field; CAMPOZERI10
    Carattere1,         // one character of the field; CAMPOTESTO
    Carattere2,
    Carattere3,
    SottoUnEuro,        // DD: "1" when the group's three amounts all lie in (0, 1)
};

// Which counter gives the rigo of an element.
enum class Rigo { Rigo, DB1, DB2, DB3, DB4, DC };

// When a row of DB from the first record is written.
enum class Quando { Primo, Ogni, OgniNonErede };

struct Voce {
    const char *colonna;
    const char *campo;      // null for a below-one-euro box (the group's amounts)
    Tipo tipo;
    int larghezza = 0;      // amount width, or the cut of a text
    Rigo rigo = Rigo::Rigo;
    Quando quando = Quando::Ogni;
    int impostaGruppo = -1; // DD: the group flag an amount sets when written
    int richiedeGruppo = -1; // DD: the group flag the code needs
};

std::span<const Voce> tabellaDA();
std::span<const Voce> tabellaDB1();
std::span<const Voce> tabellaDB2();
std::span<const Voce> tabellaDCSezione1a();   // codes 1-14
std::span<const Voce> tabellaDCSezione1b();   // codes 17-27
std::span<const Voce> tabellaDCSezione3();    // codes 37-56
std::span<const Voce> tabellaDCSezione4();    // codes 57-62
std::span<const Voce> tabellaDCInpdap();      // codes 63-100
std::span<const Voce> tabellaDCInail();       // codes 101-106
std::span<const Voce> tabellaDD();
// The nine codes of one row of section 2 of DC (k 1-4): fields LDIP3_26 to
// LDIP3_34 moved on by 9 × (k - 1).
struct VoceSezione2 {
    int colonna;
    int primoCampo;   // field number in row 1
    Tipo tipo;
};
std::span<const VoceSezione2> tabellaDCSezione2();

// The amount a field holds, exact to the cent: a number as stored, a text
// read the Italian way; Null and a blank text are 0. A text that is no
// number raises ErroreCodifica (13) for `campo`.
Money importoDi(const db::Value &v, const QString &campo);

// Writes one element of kind `tipo` from the stored value; nothing for a
// Null. True when an element was written.
bool scrivi(Codificatore &c, std::int64_t rigo, const QString &colonna, const db::Value &v, Tipo tipo, int larghezza,
            const QString &campo);

} // namespace kv::invio::lavdip
