#pragma once
// How the reload reads record B back: the cover-page fields, their slices
// and how each slice becomes the stored value. The slices come from the one
// layout table of record B (shared/tracciatob.h) that the writer encodes
// from, so the two cannot disagree; only the reading of each slice is the
// reload's own.
#include <QString>
#include <vector>

namespace kv::ricarica {

enum class ConversioneB {
    Rifilato,   // the slice trimmed
    Tale,       // the slice as it stands, blanks and zeros kept
    Numero,     // the whole number the slice begins with
    Data,       // DDMMYYYY to YYYYMMDD, "00000000" for blank or zero
    MeseAnno,   // MMYYYY to YYYYMM, "000000" for blank or zero
    Eventi,     // "00" gives "0", anything else "1"
};
enum class QualeDichiarante { Tutti, Fisica, Altra };

struct CampoB {
    int posizione;           // from 1
    int lunghezza;
    int campo;               // FR_n
    ConversioneB conversione;
    QualeDichiarante quando = QualeDichiarante::Tutti;
    // A second slice of the same field: read only when the first gave 0.
    bool ripiego = false;
};

// The sex at position 420: not blank marks a natural person.
inline constexpr int kPosizioneSesso = 420;

// The fields in the order of their slices.
const std::vector<CampoB> &letturaRecordB();

} // namespace kv::ricarica
