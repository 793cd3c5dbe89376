#pragma once
// The value kinds of records G (the tables are in shared/tracciatog.h):
// one function per kind forms the value from the stored field (read by its
// column type: numbers as numbers, text as text) and hands it to the
// encoder's field writer.
#include "codificatore.h"

#include "platform/archive.h"
#include "platform/value.h"
#include "shared/tracciatog.h"

#include <cstdint>
#include <span>

namespace kv::invio::lavdip {

using tracciatog::Quando;
using tracciatog::Rigo;
using tracciatog::Tipo;
using tracciatog::Voce;
using tracciatog::VoceSezione2;

std::span<const Voce> tabellaDA();
std::span<const Voce> tabellaDB1();
std::span<const Voce> tabellaDB2();
std::span<const Voce> tabellaDCSezione1a();   // codes 1-14
std::span<const Voce> tabellaDCSezione1b();   // codes 17-27
std::span<const Voce> tabellaDCSezione3();    // codes 37-56
std::span<const Voce> tabellaDCSezione4();    // codes 57-62
std::span<const Voce> tabellaDCInpdap();      // codes 63-100
std::span<const Voce> tabellaDCInail();       // codes 101-106
std::span<const Voce> tabellaDD();
std::span<const VoceSezione2> tabellaDCSezione2();   // one row of section 2 of DC

// The amount a field holds, exact to the cent: a number as stored, a text
// read the Italian way; Null and a blank text are 0. A text that is no
// number raises ErroreCodifica (13) for `campo`.
Money importoDi(const db::Value &v, const QString &campo);

// What a kind writes for a stored number zero: an element (its field
// writer decides), or nothing, some kinds clearing the formatted amount as
// their field writer does.
enum class Zero { Scritto, Passato, PassatoAzzerando };
constexpr Zero zeroDi(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Importo:
    case Tipo::ImportoConSegno:
    case Tipo::ImportoArrotondato:
    case Tipo::Giorni:
    case Tipo::Cifra:
    case Tipo::Cifre:
    case Tipo::Conteggio:
    case Tipo::AnniMesi:
        return Zero::PassatoAzzerando;
    case Tipo::Aliquota:
    case Tipo::Numero3:
    case Tipo::Anno:
    case Tipo::Numero2:
    case Tipo::Numero5:
    case Tipo::Flag:
    case Tipo::Zeri2:
    case Tipo::Zeri10:
        return Zero::Passato;
    default:
        return Zero::Scritto;
    }
}

// For a stored number zero: true when a kind writes nothing for it (having
// cleared what its field writer clears), as scrivi() would; false when the
// kind must be written through scrivi().
bool zeroPassato(Codificatore &c, Tipo tipo);

// Writes one element of kind `tipo` from the stored value; nothing for a
// Null. True when an element was written.
bool scrivi(Codificatore &c, std::int64_t rigo, const QString &colonna, const db::Value &v, Tipo tipo, int larghezza,
            const QString &campo);
// scrivi() of a value that is neither Null nor a zero its kind passes over,
// for a field whose catalogue entry was found once (campoDaControllare of
// `campo`).
bool scriviValore(Codificatore &c, std::int64_t rigo, const QString &colonna, const db::Value &v, Tipo tipo,
                  int larghezza, const QString &campo, const Campo *catalogo);
// scriviValore() of an amount (kind Importo or ImportoConSegno, a field
// with no catalogue entry) the archive holds as the number `numero` (a
// whole number as its double): formed from the number in hand, with no
// Value and no text.
bool scriviImporto(Codificatore &c, std::int64_t rigo, const QString &colonna, double numero, Tipo tipo,
                   int larghezza);
// Whether a field of kind `tipo` holding `contenuto` is passed over
// unwritten: Null always, the number 0 (exactly, -0 too) when its kind
// passes 0 over, clearing the formatted amount when its kind says so.
inline bool passatoOltre(Codificatore &c, db::Cursor::Content contenuto, Tipo tipo)
{
    if (contenuto == db::Cursor::Content::Null)
        return true;
    if (contenuto != db::Cursor::Content::Zero)
        return false;
    const Zero z = zeroDi(tipo);
    if (z == Zero::PassatoAzzerando)
        c.stato().svuotaImporto();
    return z != Zero::Scritto;
}
// The same as scrivi() for such a field. In line: most fields of a
// certification hold 0 or nothing, passed over here.
inline bool scrivi(Codificatore &c, std::int64_t rigo, const QString &colonna, const db::Value &v, Tipo tipo,
                   int larghezza, const QString &campo, const Campo *catalogo)
{
    const auto &raw = v.raw();
    const std::int64_t *i = std::get_if<std::int64_t>(&raw);
    const double *d = std::get_if<double>(&raw);
    const db::Cursor::Content contenuto = v.isNull()                        ? db::Cursor::Content::Null
                                          : (i && *i == 0) || (d && *d == 0.0) ? db::Cursor::Content::Zero
                                                                               : db::Cursor::Content::Other;
    if (passatoOltre(c, contenuto, tipo))
        return false;
    return scriviValore(c, rigo, colonna, v, tipo, larghezza, campo, catalogo);
}

} // namespace kv::invio::lavdip
