#pragma once
// The boxes of a fee payee and the fields of PERCPARCELLE they show: box n
// shows APARC_n (box 0, the fiscal code, is the key and is not in the
// catalogue). The self-employment program, the submission file, the prints
// and the recovery read the same fields in the same forms.
#include "shared/catalogo.h"

namespace kv {

const Catalogo &catalogoParcelle();

// Box numbers the fee payee's rules name.
namespace aparc {
inline constexpr int CodiceFiscale = 0, Cognome = 1, Nome = 2, Sesso = 3, DataNascita = 4, ComuneNascita = 5;
inline constexpr int ProvNascita = 6, Comune = 7, Provincia = 8, Regione = 9, Indirizzo = 10;
inline constexpr int CodiceEstero = 11, LocalitaEstera = 12, IndirizzoEstero = 13, Stato = 14;
inline constexpr int Primo = 1, Ultimo = 14;
} // namespace aparc

} // namespace kv
