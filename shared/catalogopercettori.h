#pragma once
// The boxes of a payee and the fields of PERCETTORI they show: box n shows
// PERC_n. The employee-income program, the submission file and the prints
// read the same fields in the same forms.
#include "shared/catalogo.h"

namespace kv {

const Catalogo &catalogoPercettori();

// Box numbers the payee's rules name.
namespace perc {
inline constexpr int Cognome = 1, Nome = 2, Sesso = 3, DataNascita = 4, ComuneNascita = 5, ProvNascita = 6;
inline constexpr int Categoria = 7, ComuneDomicilio = 8, ProvDomicilio = 9, CodiceComune = 10, Tipo = 11;
inline constexpr int CodiceDipendente = 12, CfDeceduto = 13, Previdenza = 14;
inline constexpr int Primo = 1, Ultimo = 14;
} // namespace perc

} // namespace kv
