#pragma once
// The value kinds of records G (the tables are in shared/tracciatog.h):
// one function per kind forms the value from the stored field (read by its
// column type: numbers as numbers, text as text) and hands it to the
// encoder's field writer.
#include "codificatore.h"

#include "platform/archive.h"
#include "platform/value.h"
#include "shared/tracciatog.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace kv::invio::scrittura {
class Accettati;
}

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
// `campo`). With `accettati`, a value its check accepted last for the same
// entry `voce` (any address that names the entry) is not checked again.
bool scriviValore(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, Tipo tipo,
                  int larghezza, const QString &campo, const Campo *catalogo,
                  scrittura::Accettati *accettati = nullptr, const void *voce = nullptr);
// scriviValore() of an amount (kind Importo or ImportoConSegno, a field
// with no catalogue entry) the archive holds as the number `numero` (a
// whole number as its double): formed from the number in hand, with no
// Value and no text.
bool scriviImporto(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, double numero, Tipo tipo,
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
// scrivi(i), in order, for each of the `n` entries of a layout table whose
// field is not passed over (lavdip::passatoOltre: Null, or the number 0
// where its kind does not write 0), the others passed over as passatoOltre
// does; with `attivi`, only the entries where it holds 1 are looked at. Of
// the hundreds of fields of a certification a handful are written: eight
// at a time are told passed over, having cleared the formatted amount once
// for all of them when one of their zeros clears it.
template <typename F>
void perOgniScritto(Codificatore &c, const db::Cursor::Content *contenuti, const unsigned char *zeroScritto,
                    const unsigned char *zeroAzzera, const unsigned char *attivi, size_t n, F &&scrivi)
{
    using Content = db::Cursor::Content;
    static_assert(int(Content::Null) == 0 && int(Content::Zero) == 1 && int(Content::Other) == 2);
    static_assert(sizeof(Content) == 1);
    const auto uno = [&](size_t i) {
        if (attivi && !attivi[i])
            return;
        switch (contenuti[i]) {
        case Content::Null:
            return;
        case Content::Zero:
            if (zeroScritto[i])
                scrivi(i);
            else if (zeroAzzera[i])
                c.stato().svuotaImporto();
            return;
        case Content::Other:
            scrivi(i);
            return;
        }
    };
    constexpr std::uint64_t kUno = 0x0101010101010101;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t k, scritto, azzera, attivo = kUno;
        std::memcpy(&k, contenuti + i, 8);
        std::memcpy(&scritto, zeroScritto + i, 8);
        std::memcpy(&azzera, zeroAzzera + i, 8);
        if (attivi)
            std::memcpy(&attivo, attivi + i, 8);
        const std::uint64_t altro = (k >> 1) & kUno;   // Other
        const std::uint64_t zero = k & kUno;            // the number 0
        if (((altro | (zero & scritto)) & attivo) == 0) {
            // Nothing written between them: one clearing is all of theirs.
            if (zero & azzera & attivo)
                c.stato().svuotaImporto();
            continue;
        }
        // Only the entries written or clearing are visited, in order: a
        // handful of the eight at most.
        const std::uint64_t scritti = (altro | (zero & scritto)) & attivo;
        for (std::uint64_t azioni = scritti | (zero & ~scritto & azzera & attivo); azioni != 0; azioni &= azioni - 1) {
            const int b = std::countr_zero(azioni);
            if ((scritti >> b) & 1)
                scrivi(i + size_t(b / 8));
            else
                c.stato().svuotaImporto();
        }
    }
    for (; i < n; ++i)
        uno(i);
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
