#pragma once
// The layout of records H of the submission file: quadro AU, the
// self-employment certifications, one module per run of certifications of
// one payee, the n-th at rigo n. The linked company's fiscal code opens its
// certifications at rigo 000; the payee's fiscal code (a payee resident in
// Italy only) and its registry data go with the module's first
// certification at rigo 001. Read by the writer of KVTELSND and by the
// reload.
#include "shared/tracciatoelementi.h"

namespace kv::tracciatoau {

using tracciato::Tipo;
using tracciato::Voce;

inline constexpr char kQuadro[] = "AU";

// Rigo 000: the linked company whose certifications follow.
inline constexpr Voce kAgente{"000", "CFS", Tipo::Codice, 16};
// Rigo 001: the fiscal code of a payee resident in Italy.
inline constexpr Voce kCodiceFiscale{"001", "CFP", Tipo::Codice, 16};
inline constexpr int kRigoPercipiente = 1;

// The fee payee's registry data (PERCPARCELLE), rigo 001.
inline constexpr Voce kPercipiente[] = {
    {"002", "APARC_1", Tipo::Testo, 30},
    {"003", "APARC_2", Tipo::Testo, 20},
    {"004", "APARC_3", Tipo::Testo, 1},
    {"005", "APARC_4", Tipo::Data, 8},
    {"006", "APARC_5", Tipo::Testo, 40},
    {"007", "APARC_6", Tipo::Codice, 2},
    {"008", "APARC_7", Tipo::Testo, 40},
    {"009", "APARC_8", Tipo::Codice, 2},
    {"010", "APARC_9", Tipo::Zeri, 2},
    {"011", "APARC_10", Tipo::Testo, 35},
    {"012", "APARC_11", Tipo::Testo, 30},
    {"013", "APARC_12", Tipo::Testo, 40},
    {"014", "APARC_13", Tipo::Testo, 35},
    {"015", "APARC_14", Tipo::Zeri, 3},
};

// The certification (QUADROLAUT), at the module's rigo.
inline constexpr Voce kCertificazione[] = {
    {"016", "LAUT_1", Tipo::Testo, 1},
    {"017", "LAUT_2", Tipo::Anno, 4},
    {"018", "LAUT_3", Tipo::Flag, 1},
    {"019", "LAUT_4", Tipo::Importo, 14},
    {"020", "LAUT_5", Tipo::Importo, 14},
    {"021", "LAUT_6", Tipo::Importo, 15},
    {"022", "LAUT_7", Tipo::Importo, 14},
    {"023", "LAUT_8", Tipo::Importo, 14},
    {"024", "LAUT_9", Tipo::Importo, 14},
    {"025", "LAUT_10", Tipo::Importo, 14},
    {"026", "LAUT_11", Tipo::Importo, 14},
    {"027", "LAUT_12", Tipo::Importo, 14},
    {"028", "LAUT_13", Tipo::Importo, 15},
};

} // namespace kv::tracciatoau
