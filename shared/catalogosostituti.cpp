/*
 * Builds, on the first call, the catalogue that ties the ten boxes of an agent's page to
 * ANAGSOSTITUTI, and returns that same object from then on.
 */
#include "shared/catalogosostituti.h"

namespace kv {

const Catalogo &catalogoSostituti()
{
    static const Catalogo c = [] {
        using F = Forma;
        // Order matters: the sex box is picked below by position, as campi[2] for box 3, so an
        // entry inserted before it would pass its key rule to another box. Labels do not identify
        // a box either, as 6 and 8 share one.
        std::vector<Campo> campi = {
            campo(1, QStringLiteral("ASOST_1"), F::Testo, 30, 1, QStringLiteral("Cognome o Denominazione")),
            campo(2, QStringLiteral("ASOST_2"), F::Testo, 20, 1, QStringLiteral("Nome")),
            campo(3, QStringLiteral("ASOST_3"), F::Testo, 1, 1, QStringLiteral("Sesso ( M/F )")),
            campo(4, QStringLiteral("ASOST_4"), F::Data, 10, 1, QStringLiteral("Data di nascita")),
            campo(5, QStringLiteral("ASOST_5"), F::Testo, 40, 1, QStringLiteral("Comune (o Stato estero) di nascita")),
            campo(6, QStringLiteral("ASOST_6"), F::Testo, 2, 1, QStringLiteral("Prov.(sigla)")),
            campo(7, QStringLiteral("ASOST_7"), F::Testo, 40, 1, QStringLiteral("Comune")),
            campo(8, QStringLiteral("ASOST_8"), F::Testo, 2, 1, QStringLiteral("Prov.(sigla)")),
            campo(9, QStringLiteral("ASOST_9"), F::Testo, 35, 1, QStringLiteral("Via e numero civico")),
            campo(10, QStringLiteral("ASOST_10"), F::Zeri, 3, 1, QStringLiteral("Codice azienda collegata")),
        };
        // Every key replaces the sex.
        campi[2].tasti = Tasti::Sesso;
        return Catalogo(QStringLiteral("ANAGSOSTITUTI"), std::move(campi));
    }();
    return c;
}

} // namespace kv
