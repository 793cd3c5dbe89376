#pragma once
// The ten boxes of an agent's detail page and the fields of ANAGSOSTITUTI
// they show: box n shows ASOST_n, with the width and in the stored form
// listed here.
#include "shared/catalogo.h"

namespace kv {

const Catalogo &catalogoSostituti();

// Box numbers the agent's rules name.
namespace as {
inline constexpr int Cognome = 1, Nome = 2, Sesso = 3, DataNascita = 4, ComuneNascita = 5, ProvNascita = 6;
inline constexpr int Comune = 7, Prov = 8, Indirizzo = 9, AziendaCollegata = 10;
inline constexpr int Ultimo = 10;
} // namespace as

} // namespace kv
