#pragma once
// The thirteen boxes of a self-employment, commission or other-income
// certification and the fields of QUADROLAUT they show: box n shows LAUT_n
// with the caption, kind and width listed here. The entry program, the
// printed return, the submission file and the importers read the same
// fields in the same forms; LAUT_14, the printed mark, has no box.
#include "shared/catalogo.h"

#include <QStringList>

namespace kv {

const Catalogo &catalogoLavoroAutonomo();

// The causale codes the causale box takes, both cases, and a blank.
inline const QString kCausaliLavoroAutonomo = QStringLiteral("ABCDEFGHILMNPQRSTUVWZabcdefghilmnpqrstuvwz ");

// The fixed causale pick list: a line beginning with two blanks continues
// the description of the code line above it.
const QStringList &righeCausaliLavoroAutonomo();

// Box numbers the certification's rules name.
namespace laut {
inline constexpr int Causale = 1, Anno = 2, Anticipazione = 3;
inline constexpr int Lordo = 4, NonSoggetteConvenzione = 5, AltreNonSoggette = 6, Imponibile = 7;
inline constexpr int Ritenute = 8, RitenuteSospese = 9, Addizionale = 10, AddizionaleSospesa = 11;
inline constexpr int ImponibilePrecedenti = 12, RitenutePrecedenti = 13;
inline constexpr int PrimoImporto = 4, Ultimo = 13;
} // namespace laut

} // namespace kv
