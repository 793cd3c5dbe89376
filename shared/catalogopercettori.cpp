/*
 * Lists the boxes of a payee with their PERCETTORI fields and wraps them in a Catalogo that is
 * built on the first call and shared from then on. The entries are written in number order, the
 * sex box gets its own keys, and a pass over the list gives out the section headings by box
 * number.
 */
#include "shared/catalogopercettori.h"

namespace kv {

const Catalogo &catalogoPercettori()
{
    static const Catalogo c = [] {
        // Box n must stay at index n - 1, since the line that sets the keys of the sex box counts
        // on it.
        std::vector<Campo> campi = {
            campo(perc::Cognome, QStringLiteral("PERC_1"), Forma::Testo, 24, 1, QStringLiteral("Cognome")),
            campo(perc::Nome, QStringLiteral("PERC_2"), Forma::Testo, 20, 1, QStringLiteral("Nome")),
            campo(perc::Sesso, QStringLiteral("PERC_3"), Forma::Testo, 1, 1, QStringLiteral("Sesso M/F")),
            campo(perc::DataNascita, QStringLiteral("PERC_4"), Forma::Data, 10, 1, QStringLiteral("Data di nascita")),
            campo(perc::ComuneNascita, QStringLiteral("PERC_5"), Forma::Testo, 40, 1,
                  QStringLiteral("Comune (o Stato estero) di nascita")),
            campo(perc::ProvNascita, QStringLiteral("PERC_6"), Forma::Testo, 2, 1, QStringLiteral("Prov.(sigla)")),
            campo(perc::Categoria, QStringLiteral("PERC_7"), Forma::Testo, 2, 1, QStringLiteral("Categorie particolari")),
            campo(perc::ComuneDomicilio, QStringLiteral("PERC_8"), Forma::Testo, 40, 1, QStringLiteral("Comune")),
            campo(perc::ProvDomicilio, QStringLiteral("PERC_9"), Forma::Testo, 2, 1, QStringLiteral("Prov.(sigla)")),
            campo(perc::CodiceComune, QStringLiteral("PERC_10"), Forma::Testo, 4, 1, QStringLiteral("Codice comune")),
            campoCaratteri(perc::Tipo, QStringLiteral("PERC_11"), 1, QStringLiteral("Tipo percettore"),
                           QStringLiteral("DdEeCcXx ")),
            campo(perc::CodiceDipendente, QStringLiteral("PERC_12"), Forma::Testo, 10, 1,
                  QStringLiteral("Codice Dipendente (QBPAGHE)")),
            campo(perc::CfDeceduto, QStringLiteral("PERC_13"), Forma::ChiaveFiscale, 16, 1, QStringLiteral("C.f. Deceduto")),
            campo(perc::Previdenza, QStringLiteral("PERC_14"), Forma::Testo, 1, 1,
                  QStringLiteral("Previdenza complementare")),
        };
        campi[perc::Sesso - 1].tasti = Tasti::Sesso;
        // The screen's two groups: the payee, and the domicile.
        for (Campo &k : campi) {
            // Box 14 is named apart because it belongs with the payee although its number lies
            // after the domicile. Boxes 1 to 7 and 14 take the first heading, 8 to 10 the second;
            // 11, 12 and 13 pass neither test and get no heading here.
            if (k.numero <= perc::Categoria || k.numero == perc::Previdenza)
                k.sezione = QStringLiteral("DATI RELATIVI AL DIPENDENTE, PENSIONATO O ALTRO PERCETTORE DELLE SOMME");
            else if (k.numero <= perc::CodiceComune)
                k.sezione = QStringLiteral("Domicilio fiscale al 31/12/2002 o alla data di cessazione del rapporto di "
                                           "lavoro se precedente");
        }
        // The changes to campi have to be finished by this point, as the move hands its contents
        // over.
        return Catalogo(QStringLiteral("PERCETTORI"), std::move(campi));
    }();
    return c;
}

} // namespace kv
