#pragma once
// What the layouts of records E, F and H (shared/tracciatost.h,
// shared/tracciatosx.h, shared/tracciatoau.h) share: the kind of value an
// element carries and one entry of a layout. The writer of KVTELSND encodes
// each field by its entry and the reload reads it back by the same entry,
// so the two cannot drift apart.

namespace kv::tracciato {

// How a field becomes its element's value, and what the reload takes back.
enum class Tipo {
    Testo,      // trimmed; CAMPOTESTO, longer texts continued in "+" elements
    Codice,     // trimmed; CAMPOTESTOFISSO, left-aligned in 16
    Data,       // YYYYMMDD written DDMMYYYY; CAMPODATA
    MeseAnno,   // YYYYMM written MMYYYY; CAMPOMESEANNO
    Numero,     // trimmed; CAMPONUMERO, right-aligned in 16
    Anno,       // a year, four digits; CAMPOANNO, right-aligned in 16
    Flag,       // "1" written only when the field is "1"; CAMPONUMERO
    Zeri,       // trimmed, zero-padded to its width; CAMPOZERI2 / CAMPOZERI3
    Importo,    // CALCIMPORTI of its width; CAMPOPOSITIVO, only above 0
};

// One element of a layout: its colonna (three digits), the archive field it
// carries, its kind and its width (the field's own width for a text or a
// code, the digits of a zero-padded code, the width CALCIMPORTI formats an
// amount to).
struct Voce {
    const char *colonna;
    const char *campo;
    Tipo tipo;
    int larghezza;
};

} // namespace kv::tracciato
