#pragma once
// The check listing of KVEMPLOY: the payee list as the payee screen shows
// it, each payee with the number of its certifications in the return
// ("Nessuna" for none), the heir notes, and the total.
#include "platform/messages.h"
#include "platform/printer.h"
#include "shared/archivio.h"
#include "shared/listacontrollo.h"

#include <QStringList>
#include <functional>

namespace kv {

class ListaControlloDipendenti {
public:
    static const QString kTitolo;
    static const QString kColonne;

    ListaControlloDipendenti(Archivio &archivio, Messages &messaggi, QString titolo);

    using Avanzamento = std::function<void(int esaminati)>;
    // Prints the listing of the lines of the payee list `righe` for the
    // return (cfd, cfs) under the heading's labels. The keys are read from
    // the lines themselves. A printer failure cancels the job and shows
    // "Errore N." with its number and description; returns false then.
    bool stampa(Printer &stampante, const QStringList &righe, const QString &cfd, const QString &cfs,
                const IntestazioneListaControllo &intestazione, const Avanzamento &avanzamento = {});

    // The total of the last run.
    std::int64_t totale() const { return m_totale; }

private:
    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    std::int64_t m_totale = 0;
};

} // namespace kv
