/*
 * Builds the table of a sender's boxes once and hands it out read-only. A builder lists the boxes
 * in number order and then narrows the keys of the sex box; the accessor wraps that list with its
 * table name for the generic load, clear and store loops of Catalogo. A separate test tells the
 * postcode boxes apart by number, so it has to be kept in step with the list.
 */
#include "shared/catalogofornitori.h"

namespace kv {

namespace {

// Entries must run without gaps from forn::Primo, because the sex box is reached by position: 4 -
// 2 = 2, the third entry. For the Zeri boxes the width also shapes the stored value: at width 5,
// "184" is stored as "00184".
std::vector<Campo> campiFornitori()
{
    using F = Forma;
    // Texts are stored trimmed: the store trims them before the catalogue
    // writes them (see GestioneFornitori::memorizza).
    // clang-format off
    std::vector<Campo> c = {
        campo(2,  "FORN_2",  F::Testo,         24, 1, "Cognome"),
        campo(3,  "FORN_3",  F::Testo,         20, 1, "Nome"),
        campo(4,  "FORN_4",  F::Testo,          1, 1, "Sesso    M/F"),
        campo(5,  "FORN_5",  F::Data,          10, 1, "Data di nascita"),
        campo(6,  "FORN_6",  F::Testo,         40, 1, "Comune (o Stato estero) di nascita"),
        campo(7,  "FORN_7",  F::Testo,          2, 1, "Prov.(sigla)"),
        campo(8,  "FORN_8",  F::Testo,         40, 1, "Comune residenza"),
        campo(9,  "FORN_9",  F::Testo,          2, 1, "Prov.(sigla)"),
        campo(10, "FORN_10", F::Testo,         35, 1, "Indirizzo di residenza"),
        campo(11, "FORN_11", F::Zeri,           5, 1, "Cap"),
        campo(12, "FORN_12", F::Testo,         60, 1, "Denominazione"),
        campo(13, "FORN_13", F::Testo,         40, 1, "Comune sede legale"),
        campo(14, "FORN_14", F::Testo,          2, 1, "Prov.(sigla)"),
        campo(15, "FORN_15", F::Testo,         35, 1, "Indirizzo"),
        campo(16, "FORN_16", F::Zeri,           5, 1, "Cap"),
        campo(17, "FORN_17", F::Testo,         40, 1, "Comune domicilio fiscale"),
        campo(18, "FORN_18", F::Testo,          2, 1, "Prov.(sigla)"),
        campo(19, "FORN_19", F::Testo,         35, 1, "Indirizzo"),
        campo(20, "FORN_20", F::Zeri,           5, 1, "Cap"),
        campo(21, "FORN_21", F::Testo,         40, 1, "Comune"),
        campo(22, "FORN_22", F::Testo,          2, 1, "Prov.(sigla)"),
        campo(23, "FORN_23", F::Testo,         35, 1, "Indirizzo"),
        campo(24, "FORN_24", F::Zeri,           5, 1, "Cap"),
        campo(25, "FORN_25", F::CodiceFiscale, 16, 1, "Codice fiscale"),
    };
    // clang-format on
    // The sex box holds one letter, M or F.
    c[forn::Sesso - forn::Primo].tasti = Tasti::Sesso;
    return c;
}

} // namespace

const Catalogo &catalogoFornitori()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Catalogo catalogo(QStringLiteral("ANAFORNMAGNETICO"), campiFornitori());
    return catalogo;
}

bool casellaCap(int n)
{
    // These are the same four boxes the list gives the Zeri form: 11, 16, 20 and 24.
    return n == forn::CapResidenza || n == forn::CapSede || n == forn::CapDomicilio || n == forn::CapCaf;
}

} // namespace kv
