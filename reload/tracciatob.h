#pragma once
// Where record B carries the cover-page fields the reload reads back: one
// row per field, walked by one loop. Positions count characters from 1.
#include <QString>
#include <vector>

namespace kv::ricarica {

enum class ConversioneB { Rifilato, Tale, Numero, Data, MeseAnno, Eventi };
enum class QualeDichiarante { Tutti, Fisica, Altra };

struct CampoB {
    int posizione;
    int lunghezza;
    int campo;               // FR_n
    ConversioneB conversione;
    QualeDichiarante quando = QualeDichiarante::Tutti;
};

// The sex at position 420: not blank marks a natural person.
inline constexpr int kPosizioneSesso = 420;

const std::vector<CampoB> &tracciatoRecordB();

} // namespace kv::ricarica
