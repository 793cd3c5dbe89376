/*
 * Describes the fourteen boxes shown for a fee payee and hands them out as one shared catalogue.
 * The list is written in box order, adjusted by position for the sex box and by number for the
 * headings, and then moved into the Catalogo. This happens once, on the first call; later calls
 * return the same object.
 */
#include "shared/catalogoparcelle.h"

namespace kv {

const Catalogo &catalogoParcelle()
{
    static const Catalogo c = [] {
        // The order matters: box n must stand at index n - 1, because the adjustment of the sex
        // box below finds its entry that way.
        std::vector<Campo> campi = {
            campo(aparc::Cognome, QStringLiteral("APARC_1"), Forma::Testo, 30, 1, QStringLiteral("Cognome o Denominazione")),
            campo(aparc::Nome, QStringLiteral("APARC_2"), Forma::Testo, 20, 1, QStringLiteral("Nome")),
            campo(aparc::Sesso, QStringLiteral("APARC_3"), Forma::Testo, 1, 1, QStringLiteral("Sesso ( M/F )")),
            campo(aparc::DataNascita, QStringLiteral("APARC_4"), Forma::Data, 10, 1, QStringLiteral("Data di nascita")),
            campo(aparc::ComuneNascita, QStringLiteral("APARC_5"), Forma::Testo, 40, 1,
                  QStringLiteral("Comune (o Stato estero) di nascita")),
            campo(aparc::ProvNascita, QStringLiteral("APARC_6"), Forma::Testo, 2, 1, QStringLiteral("Prov.(sigla)")),
            campo(aparc::Comune, QStringLiteral("APARC_7"), Forma::Testo, 40, 1, QStringLiteral("Comune")),
            campo(aparc::Provincia, QStringLiteral("APARC_8"), Forma::Testo, 2, 1, QStringLiteral("Prov.(sigla)")),
            campo(aparc::Regione, QStringLiteral("APARC_9"), Forma::Zeri, 2, 1, QStringLiteral("Codice regione")),
            campo(aparc::Indirizzo, QStringLiteral("APARC_10"), Forma::Testo, 35, 1, QStringLiteral("Via e numero civico")),
            campo(aparc::CodiceEstero, QStringLiteral("APARC_11"), Forma::Testo, 30, 1,
                  QStringLiteral("Codice di identificazione fiscale estero")),
            campo(aparc::LocalitaEstera, QStringLiteral("APARC_12"), Forma::Testo, 40, 1,
                  QString::fromUtf8("Località di residenza estera")),
            campo(aparc::IndirizzoEstero, QStringLiteral("APARC_13"), Forma::Testo, 35, 1,
                  QStringLiteral("Frazione,via e numero civico")),
            campo(aparc::Stato, QStringLiteral("APARC_14"), Forma::Zeri, 3, 1, QStringLiteral("Codice stato estero")),
        };
        // Sesso is 3, so this is index 2. The box keeps its one-character text form; just the keys
        // change.
        campi[aparc::Sesso - 1].tasti = Tasti::Sesso;
        // The screen's headings beside its two groups of boxes.
        for (Campo &k : campi)
            k.sezione = k.numero < aparc::CodiceEstero ? QStringLiteral("DATI RELATIVI AL PERCIPIENTE DELLE SOMME")
                                                       : QStringLiteral("RISERVATO AI PERCIPIENTI ESTERI");
        // Boxes 1 to 10 carry the first heading by now and 11 to 14 the second. campi is not used
        // again after the move.
        return Catalogo(QStringLiteral("PERCPARCELLE"), std::move(campi));
    }();
    return c;
}

} // namespace kv
