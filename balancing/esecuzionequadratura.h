#pragma once
// The run of the balancing print ("Stampa"): the checks, then for every
// chosen company its two sets (own certifications, then all its linked
// companies together), each staged and added up, all of them in one state
// of the archive, then each printed as a job of its own; the progress shown
// through VistaQuadratura, nothing needing a widget.
#include "balancing/pagineriepilogo.h"
#include "printing/lasciate.h"

namespace kv {

struct VistaQuadratura {
    std::function<void(const QString &)> stampante; // Label6: the kind in print, then the printer
    std::function<void(const QString &)> modulo;    // Label7(0): "Modulo in totalizzazione ..."
    std::function<void(bool)> inCorso;              // Frame5 " Dettaglio moduli in stampa" and Label7 shown, or back
    std::function<void()> aggiorna;                 // repaint now: the run holds the window
};

enum class TipoQuadratura { Nessuno, Dipendente, Autonomo };

class EsecuzioneQuadratura {
public:
    EsecuzioneQuadratura(db::Database &db, StatoQuadratura &stato, const ImmaginiModuli &immagini, Messages &messaggi,
                         QString didascalia);

    VistaQuadratura vista;
    // The file of a run on a PDF printer ("Quadratura 770 <date and
    // time>.pdf"): a run is one file, named when it ends. Unset: the
    // printer's own name.
    std::function<QString()> fileEsecuzione;

    enum class Esito {
        Rifiutata, // a check refused the run: nothing changed
        Assenti,   // a chosen company is no longer in the archive: named, nothing printed
        Conclusa,  // the run went through, or stopped in order after an archive error
    };

    // The run over `righe` (the chosen companies' lines, CODAZI in
    // characters 1-3 and CFD in 5-20). The printer is put on A4 paper first.
    // A printer that cannot print throws FineProgramma after its message.
    Esito cmdstampa(Printer &stampante, const QStringList &righe, TipoQuadratura tipo);

private:
    // One set of a company as the run read it: its totals, or the
    // message of the failure that ended its reading; what its totals leave
    // out, and its own certifications, named should its page fail.
    struct Letto {
        Totali totali;
        double nmodulotot = 0;
        enum class Esito { Letto, Valore, Archivio } esito = Esito::Letto;
        QString errore;
        QString motivo; // why the set is out, when a value or the archive stopped it
        std::vector<CertificazioneLasciata> lasciate;
        std::vector<CertificazioneLasciata> insieme;
    };
    // Every chosen company's two sets, read in one state of the archive;
    // an archive error ends the reading with the set it failed on.
    std::vector<Letto> leggi(const QStringList &righe, TipoQuadratura tipo);
    // A set read, printed as a job of its own (or its failure shown);
    // false when an archive error ended the run.
    bool stampa(StampaRiepilogo &pagine, const Letto &letto, TipoQuadratura tipo);
    std::vector<CertificazioneLasciata> righeInsieme(bool dipendente);
    void lasciaInsieme(const std::vector<CertificazioneLasciata> &insieme, const QString &motivo);

    db::Database &m_db;
    StatoQuadratura &m_stato;
    const ImmaginiModuli &m_immagini;
    Messages &m_messaggi;
    QString m_didascalia;
    Quadratura m_quadratura;
    // The certifications the run's totals leave out, each with why.
    std::vector<CertificazioneLasciata> m_lasciate;
};

} // namespace kv
