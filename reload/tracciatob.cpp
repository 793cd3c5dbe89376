/*
 * Serves the reload with one fixed table of field positions, built on the first call and handed
 * out by reference from then on. Each row is plain data: the loop that reads record B picks the
 * conversion and decides from the last column whether the row applies, so a change of layout is a
 * change of rows.
 */
#include "tracciatob.h"

namespace kv::ricarica {

// The static lives until the program ends, so callers may keep the reference.
const std::vector<CampoB> &tracciatoRecordB()
{
    using C = ConversioneB;
    using Q = QualeDichiarante;
    // Rows run by rising position and do not overlap: {426, 40, 15} covers characters 426 to 465
    // and the next starts at 466. A row with no fifth value gets Tutti. Fields 15 to 18 appear
    // twice, from 426 for Fisica and from 820 for Altra, so the condition decides which place
    // fills them. The row at 420 must agree with kPosizioneSesso.
    static const std::vector<CampoB> t{
        {90, 1, 54, C::Tale},           {91, 1, 4, C::Tale},            {92, 1, 5, C::Tale},
        {104, 2, 6, C::Eventi},         {113, 24, 1, C::Rifilato, Q::Fisica}, {137, 20, 2, C::Rifilato, Q::Fisica},
        {157, 60, 3, C::Tale, Q::Altra}, {231, 5, 7, C::Tale},          {236, 12, 8, C::Tale},
        {248, 12, 9, C::Tale},          {260, 30, 10, C::Rifilato},     {370, 40, 11, C::Rifilato, Q::Fisica},
        {410, 2, 12, C::Tale, Q::Fisica}, {412, 8, 13, C::Data, Q::Fisica}, {420, 1, 14, C::Tale, Q::Fisica},
        {426, 40, 15, C::Rifilato, Q::Fisica}, {466, 2, 16, C::Tale, Q::Fisica}, {468, 35, 17, C::Rifilato, Q::Fisica},
        {503, 5, 18, C::Tale, Q::Fisica}, {512, 8, 19, C::Data, Q::Fisica}, {726, 6, 20, C::MeseAnno, Q::Altra},
        {732, 40, 21, C::Rifilato, Q::Altra}, {772, 2, 22, C::Tale, Q::Altra}, {774, 35, 23, C::Rifilato, Q::Altra},
        {809, 5, 24, C::Tale, Q::Altra}, {814, 6, 25, C::MeseAnno, Q::Altra}, {820, 40, 15, C::Rifilato, Q::Altra},
        {860, 2, 16, C::Tale, Q::Altra}, {862, 35, 17, C::Rifilato, Q::Altra}, {897, 5, 18, C::Tale, Q::Altra},
        {934, 1, 26, C::Tale, Q::Altra}, {935, 2, 27, C::Tale, Q::Altra}, {937, 1, 28, C::Tale, Q::Altra},
        {1013, 11, 29, C::Tale, Q::Altra}, {1072, 16, 30, C::Rifilato}, {1100, 2, 31, C::Tale},
        {1111, 24, 32, C::Rifilato},    {1135, 20, 33, C::Rifilato},    {1155, 1, 34, C::Tale},
        {1156, 8, 35, C::Data},         {1164, 40, 36, C::Rifilato},    {1204, 2, 37, C::Tale},
        {1206, 40, 38, C::Rifilato},    {1246, 2, 39, C::Tale},         {1248, 5, 40, C::Tale},
        {1253, 35, 41, C::Rifilato},    {1288, 12, 42, C::Tale},        {1381, 8, 43, C::Numero},
        {1389, 8, 44, C::Numero},       {1397, 1, 45, C::Tale},         {1398, 1, 46, C::Tale},
        {1399, 1, 61, C::Tale},         {1400, 1, 62, C::Tale},         {1401, 8, 64, C::Numero},
        {1409, 1, 66, C::Tale},         {1410, 1, 67, C::Tale},         {1411, 8, 65, C::Numero},
        {1419, 16, 68, C::Rifilato},    {1454, 16, 47, C::Rifilato},    {1470, 5, 48, C::Tale},
        {1475, 1, 49, C::Tale},         {1476, 1, 50, C::Tale},         {1477, 8, 51, C::Data},
        {1485, 1, 63, C::Tale},         {1490, 16, 52, C::Rifilato},    {1506, 1, 53, C::Tale},
        {1507, 1, 69, C::Tale},         {1552, 17, 55, C::Tale},        {1569, 6, 56, C::Tale},
    };
    return t;
}

} // namespace kv::ricarica
