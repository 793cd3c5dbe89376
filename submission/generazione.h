#pragma once
// The generation run behind "Genera": the checks of the screen's settings
// in their order, the encoding of every selected declaration section by
// section through the record writers into the private work table
// SUPPMAGNETICO, then the submission files, the closing message and the
// summary. A class without widgets: the settings come in, what was written
// comes out.
//
// A failure anywhere in the run is shown (a writer's own message, or
// "Errore N." with the declaration and the step), every file the run created
// is deleted, the work tables are emptied and the run returns; the archive
// itself is never written.
#include "assemblaggio.h"
#include "codificatore.h"
#include "floppy.h"
#include "formato.h"
#include "riscontro.h"
#include "scrittori.h"

#include "platform/messages.h"
#include "shared/archivio.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace kv::invio {

// The section boxes Check1(0) to Check1(4).
enum Sezione { SezFrontespizio = 0, SezDipendente = 1, SezAutonomo = 2, SezST = 3, SezSX = 4 };

// The settings of the generation screen.
struct OpzioniGenerazione {
    QStringList List2;                   // the selected declaration lines
    std::array<bool, 5> Check1{};        // the section boxes
    int importi = 0;                     // Option2: 0 truncated, 1 non-truncated, -1 none chosen
    MittenteInvio mittente;              // mode, sender type and the sender fields
    QString PercorsoScarico;             // output folder
    bool destinazioneRimovibile = false; // the folder is a removable volume (a floppy)
    QString unita;                       // that volume as the messages name it
    int recordPerDisco = kLimiteFloppy;  // data records a removable disk takes
};

// What the run did.
struct EsitoGenerazione {
    bool eseguita = false;          // the checks passed and the encoding ran
    bool completata = false;        // files written (or none due) without an error
    bool frontespizioSpuntato = false;   // submission ticked the cover-page box
    std::vector<int> campiSegnati;  // Text1 boxes to show black on yellow
    int campoFuoco = -1;            // Text1 box to give the focus
    EsitoFile file;                 // the files and the work list
    bool suFloppy = false;          // written on removable disks
    bool esportazioneAnnullata = false;   // the user gave up between disks
    // Refused because a selected declaration, the sender or the presenting
    // company is no longer in the archive: the window shows the lists again.
    bool archivioCambiato = false;
};

class GenerazioneInvio {
public:
    GenerazioneInvio(Archivio &archivio, Messages &messaggi, QString titolo, ScrittoriRecord &scrittori,
                     AvanzamentoInvio *avanzamento = nullptr);

    // Prints the summary of a finished run; a failure is shown and the
    // files stay.
    std::function<void(const EsitoGenerazione &, const OpzioniGenerazione &)> stampaResoconto;

    // cmdgenera_Click.
    EsitoGenerazione cmdgenera_Click(const OpzioniGenerazione &o);

    // cmdcalcfloppy_Click: encodes the selection only to count its records
    // and tells how many disks an export takes; -1 when a check refused.
    std::int64_t cmdcalcfloppy_Click(const OpzioniGenerazione &o);

    const StatoInvio &stato() const { return m_stato; }

    // The captions of the five sections while they are encoded.
    static QString testoFase(Sezione s);

private:
    bool controlli(const OpzioniGenerazione &o, EsitoGenerazione &esito, QString &codiceProduttore);
    void codifica(const OpzioniGenerazione &o, Codificatore &c);
    void dichiarazione(const OpzioniGenerazione &o, Codificatore &c, int k);
    // Every selected declaration, from one state of the archive; with
    // `recordA` the sender's record A too, read in that state.
    void codificaTutte(const OpzioniGenerazione &o, Codificatore &c, QByteArray *recordA = nullptr);
    // Raises AssenteInArchivio naming every selected declaration the
    // archive no longer holds under the keys the list showed.
    void verificaSelezione(const OpzioniGenerazione &o);
    // Shows a failure of the run in its form; true when one was caught.
    // With `esito`, a refusal for what the archive no longer holds is
    // noted in it.
    bool mostraErrore(const std::function<void()> &lavoro, EsitoGenerazione *esito = nullptr);
    void preparaTabelle();
    void svuotaTabelle();
    void mostra(AvanzamentoInvio::Etichetta e, const QString &t);
    void messaggioErrore(const QString &testo);
    void chiusura(const OpzioniGenerazione &o, const EsitoGenerazione &esito);
    // The texts the run cut to their slices, for the closing message.
    QString testoTagli() const;

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    ScrittoriRecord &m_scrittori;
    AvanzamentoInvio *m_avanzamento;
    StatoInvio m_stato;
    // Where a failure happened, for its message.
    QString m_faseCorrente;
    // The archive's cache as the run found it, given back when it ends.
    std::optional<std::int64_t> m_cacheArchivio;
    // The run's selection of a company's QUADROST rows (selezioneQuadroST).
    QString m_selezioneST;
    // The same of the declarant's rows by its own key (selezioneQuadroSTChiave).
    QString m_selezioneSTChiave;
    // The run's selection of a declaration's QUADROSX rows (selezioneQuadroSX).
    QString m_selezioneSX;
    // The archive's rows the files of the run are compared with, taken
    // while each declaration is encoded (none for a count of disks).
    RiscontroArchivio *m_riscontro = nullptr;
};

// The sender types a submission accepts.
bool tipoFornitoreAmmesso(const QString &tipo);

} // namespace kv::invio
