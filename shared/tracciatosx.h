#pragma once
// The layout of record F of the submission file: section SX, one module.
// Row "001" of QUADROSX carries line SX1 at rigo 001, the six totals of
// line SX4 at rigo 004 and the three flags of line SX35 at rigo 035 (written
// after every other row); rows "002" to "031" carry lines SX5 to SX34, six
// amounts each, at rigo row + 3. Read by the writer of KVTELSND and by the
// reload.
#include "shared/tracciatoelementi.h"

namespace kv::tracciatosx {

using tracciato::Tipo;
using tracciato::Voce;

inline constexpr char kQuadro[] = "SX";

// An element of row "001": its rigo and its entry.
struct Posto {
    int rigo;
    Voce voce;
};

inline constexpr Posto kPrimaRiga[] = {
    {1, {"001", "SX_1", Tipo::Importo, 14}},
    {4, {"001", "SX_2", Tipo::Importo, 14}},
    {4, {"002", "SX_3", Tipo::Importo, 14}},
    {4, {"003", "SX_4", Tipo::Importo, 14}},
    {4, {"004", "SX_5", Tipo::Importo, 14}},
    {4, {"005", "SX_6", Tipo::Importo, 14}},
    {4, {"006", "SX_7", Tipo::Importo, 14}},
};

inline constexpr Posto kSegni[] = {
    {35, {"001", "SX_8", Tipo::Flag, 1}},
    {35, {"002", "SX_9", Tipo::Flag, 1}},
    {35, {"003", "SX_10", Tipo::Flag, 1}},
};

// Rows "002" to "031": rigo = row + kScartoRigo.
inline constexpr int kPrimaAltraRiga = 2;
inline constexpr int kUltimaRiga = 31;
inline constexpr int kScartoRigo = 3;
inline constexpr Voce kAltreRighe[] = {
    {"001", "SX_2", Tipo::Importo, 14},
    {"002", "SX_3", Tipo::Importo, 14},
    {"003", "SX_4", Tipo::Importo, 14},
    {"004", "SX_5", Tipo::Importo, 14},
    {"005", "SX_6", Tipo::Importo, 14},
    {"006", "SX_7", Tipo::Importo, 14},
};

} // namespace kv::tracciatosx
