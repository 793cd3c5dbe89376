#pragma once
// The boxes of a sender and the fields of ANAFORNMAGNETICO they show: box n
// shows FORN_n, with the width and in the stored form listed here. The
// submission file builder and the previous-year recovery read the same
// fields in the same forms.
#include "shared/catalogo.h"

namespace kv {

const Catalogo &catalogoFornitori();

// Box numbers the sender's rules name.
namespace forn {
inline constexpr int Cognome = 2, Nome = 3, Sesso = 4, DataNascita = 5, ComuneNascita = 6, ProvNascita = 7;
inline constexpr int ComuneResidenza = 8, ProvResidenza = 9, IndirizzoResidenza = 10, CapResidenza = 11;
inline constexpr int Denominazione = 12, ComuneSede = 13, ProvSede = 14, IndirizzoSede = 15, CapSede = 16;
inline constexpr int ComuneDomicilio = 17, ProvDomicilio = 18, IndirizzoDomicilio = 19, CapDomicilio = 20;
inline constexpr int ComuneCaf = 21, ProvCaf = 22, IndirizzoCaf = 23, CapCaf = 24;
inline constexpr int CodiceFiscale = 25;
inline constexpr int Primo = 2, Ultimo = 25;
} // namespace forn

// The four postcode boxes.
bool casellaCap(int n);

} // namespace kv
