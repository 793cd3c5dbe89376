#pragma once
// The list of declarations with their linked companies, from which the
// programs that work on one company of a return (payees, employee-income
// certifications, self-employment certifications, section ST) choose it.
//
// Each line is 130 characters: the company code (1-3), a blank, its fiscal
// code (5-20), a blank, its name in 60 (22-81), 30 blanks, then the key of
// the declaration that files it: the declarant's fiscal code (112-127) and
// company code (128-130). The key lies beyond the visible width and ties a
// linked company to its declaration. Under each linked company a
// continuation line names the declarant: 21 blanks, "Presentata dalla
// ditta ", its code and its names.
#include "platform/archive.h"
#include "shared/ordini.h"

#include <QString>
#include <QStringList>

namespace kv {

inline constexpr int kLarghezzaRigaDichiarazione = 130;
inline constexpr int kLarghezzaNomeDichiarazione = 60;

// The name a linked company's line shows: surname or denomination, a blank,
// first name; `nomeVuoto` when both are blank (each program says what).
QString nomeSostituto(const QString &asost1, const QString &asost2, const QString &nomeVuoto);

// One line: the company's code, fiscal code and name, then the key of its
// declaration (for a declarant, its own code and fiscal code again). A
// declarant's name is nomeDichiarante() of shared/dichiarazione.h, its parts
// trimmed.
QString rigaDittaDichiarazione(const QString &codazi, const QString &cf, const QString &nome, const QString &cfdDichiarante,
                          const QString &codaziDichiarante);
// The continuation line under a linked company.
QString rigaPresentataDa(const QString &codaziDichiarante, const QString &fr1, const QString &fr2, const QString &fr3);

// The whole list in the given order: each declaration, then each of its
// linked companies with its continuation line. `nomeVuoto` is what a linked
// company without names shows.
QStringList listaDichiarazioni(db::Database &db, OrdineDichiarazioni ordine,
                               const QString &nomeVuoto = QStringLiteral(" "));

// A continuation line (its first 21 characters blank), of this list or of
// any keyed list of the suite.
bool rigaDiContinuazione(const QString &riga);
// The line a handler works on when line `indice` is chosen: the line above
// a continuation line, else the line itself; -1 outside the list.
int rigaPrincipale(const QStringList &righe, int indice);

// What a line tells of the company chosen.
struct SceltaDichiarazione {
    QString codazi;              // characters 1-3
    QString cf;                  // characters 5-20 (CFS; the declarant's CFD on its own line)
    QString nome;                // characters 22-81, trimmed
    QString cfd;                 // the declarant's fiscal code, from the key at the end
    QString codaziDichiarante;   // the declarant's company code, from the key at the end
};
SceltaDichiarazione sceltaDaRiga(const QString &riga);

// The header over a chosen company: the declarant on the first row, the
// company itself on the second (the declarant again for its own line).
// Every text begins with a blank, as the labels show it.
struct TestataDichiarazione {
    bool dichiaranteTrovato = false;   // the declarant's cover row was found
    QString nomeDichiarante, cfDichiarante, aziendaDichiarante;
    QString nomeSostituto, cfSostituto, aziendaSostituto;
};
// The header of a line; the declarant's row is read from FRONTESPIZIO by
// the key at the end of the line. Not found: its three texts stay empty and
// dichiaranteTrovato is false (the window keeps what its labels held).
TestataDichiarazione testataDichiarazione(db::Database &db, const QString &riga);

} // namespace kv
