#pragma once
// The layout of records E of the submission file: section ST, the payment
// rows of a company, twelve rows a module at rigo 002 to 013, the linked
// company's fiscal code at rigo 001. Read by the writer of KVTELSND and by
// the reload.
#include "shared/tracciatoelementi.h"

namespace kv::tracciatost {

using tracciato::Tipo;
using tracciato::Voce;

inline constexpr char kQuadro[] = "ST";
inline constexpr int kRigoAgente = 1;
inline constexpr int kPrimoRigo = 2;
inline constexpr int kUltimoRigo = 13;

// Rigo 001: the linked company whose rows follow.
inline constexpr Voce kAgente{"001", "CFS", Tipo::Codice, 16};

// The colonne of one payment row, in writing order. ST_9 and ST_11 do not
// travel.
inline constexpr Voce kRiga[] = {
    {"001", "ST_1", Tipo::MeseAnno, 6},
    {"002", "ST_2", Tipo::Importo, 13},
    {"003", "ST_3", Tipo::Importo, 13},
    {"004", "ST_4", Tipo::Importo, 13},
    {"005", "ST_5", Tipo::Importo, 13},
    {"006", "ST_6", Tipo::Importo, 13},
    {"007", "ST_7", Tipo::Testo, 11},
    {"008", "ST_8", Tipo::Testo, 2},
    {"009", "ST_10", Tipo::Testo, 4},
    {"010", "ST_12", Tipo::Flag, 1},
    {"011", "ST_13", Tipo::Zeri, 2},
};

} // namespace kv::tracciatost
