#pragma once
// The pages of the balancing print: one set of the four employee-income
// pages, or one self-employment page, painted on the model page images with
// a set's totals at the places of the balancing layout
// (printing/posizioniriepilogo.h). Each set is a print job of its own.
#include "balancing/quadratura.h"
#include "printing/pagine.h"
#include "printing/posizioniriepilogo.h"

namespace kv {

// The window state of KVPRTSUM: the print window's (amounts mode, counters,
// printer label) and what only this program keeps.
struct StatoQuadratura : StatoStampa {
    int SWST_SINOgen = 0;   // 1 once a set of the run was printed
    QString CFDINSTAMPA;    // codes of the set being printed
    QString CFSINSTAMPA;
};

class StampaRiepilogo {
public:
    StampaRiepilogo(Printer &printer, StatoQuadratura &stato, const ImmaginiModuli &immagini, Messages &messaggi,
                    QString didascalia);

    // The four pages of an employee-income set, then the job is ended; the
    // self-employment page, then the job is ended. False when a page failed:
    // the message is shown and the whole job cancelled. A printer that
    // cannot print (484) is reported, the job cancelled, and FineProgramma
    // thrown: the program ends through its normal close.
    bool stampaDipendente(const Totali &t);
    bool stampaAutonomo(const Totali &t);

    // One page on the open job, ended with a new page (pagina 1 to 4); errors
    // are thrown to the caller.
    void stampalavdip(int pagina, const Totali &t);
    void stampalaut1(const Totali &t);

private:
    void pagina(const Modulo &m, const Totali &t, const QString &titolo, double corpoFinale);
    bool lavoro(const std::function<void()> &corpo);

    Printer &m_printer;
    StatoQuadratura &m_stato;
    const ImmaginiModuli &m_immagini;
    Messages &m_messaggi;
    QString m_didascalia;
};

} // namespace kv
