#pragma once
// The 69 boxes of the cover page and the fields of FRONTESPIZIO they show:
// box n shows FR_n, on the page, with the width and in the stored form
// listed here. The printed return, the submission file and the importers
// read the same fields in the same forms.
#include "shared/catalogo.h"

namespace kv {

const Catalogo &catalogoFrontespizio();

// Box numbers the cover page's rules name.
namespace fr {
inline constexpr int Cognome = 1, Nome = 2, Denominazione = 3;
inline constexpr int Correttiva = 4, Integrativa = 5;
inline constexpr int ComuneNascita = 11, ProvNascita = 12, DataNascita = 13, Sesso = 14;
inline constexpr int ComuneDomicilio = 15, ProvDomicilio = 16, IndirizzoDomicilio = 17, CapDomicilio = 18;
inline constexpr int DataVariazione = 19, MeseSedeLegale = 20;
inline constexpr int ComuneSede = 21, ProvSede = 22, IndirizzoSede = 23, CapSede = 24;
inline constexpr int MeseDomicilio = 25, StatoSA = 26, NaturaSB = 27, SituazioneSC = 28, CFDicastero = 29;
inline constexpr int CFRappresentante = 30, CodiceCarica = 31, SessoRappresentante = 34;
inline constexpr int DataNascitaRappresentante = 35, ProvNascitaRappresentante = 37, ProvRappresentante = 39;
inline constexpr int CertifDipendenti = 43, CertifAutonomi = 44;
inline constexpr int CFIntermediario = 47, DataImpegno = 51, CFResponsabile = 52;
inline constexpr int CFIntermediarioRestante = 68;
inline constexpr int Ultimo = 69;
} // namespace fr

} // namespace kv
