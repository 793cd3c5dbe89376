#pragma once
// The reload run of one declaration: the cover page from record B, the
// sections ST and SX from records E and F, the employee-income
// certifications from records G and the self-employment ones from records H,
// with the linked agents found or created. Everything runs in one archive
// transaction: a failure anywhere rolls the whole declaration back and is
// raised as ErroreRicarica, so the archive is left as it was.
#include "platform/archive.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace kv::ricarica {

// The five parts of a declaration, in the order the run loads them.
enum class Sezione { Frontespizio, ST, SX, LavDipendente, LavAutonomo };
// "Frontespizio", "Quadro ST", ... as the progress label and the error title
// name them.
QString nomeSezione(Sezione s);
// The records of the file each part is read from ("record G").
QString recordDellaSezione(Sezione s);

// Numbers the run raises for an element the file layout does not define.
enum NumeroErroreRicarica {
    ErrIndice = 9,              // an element with no place (colonna, rigo)
    ErrTipo = 13,               // a value that is not what its field takes
    ErrCodiciEsauriti = 3022,   // no company code left for a new agent
};

class ErroreRicarica : public std::runtime_error {
public:
    ErroreRicarica(int numero, const QString &descrizione, Sezione sezione)
        : std::runtime_error(descrizione.toStdString()), numero(numero), descrizione(descrizione), sezione(sezione) {}
    int numero;
    QString descrizione;
    Sezione sezione;
};

// The refusal shown for a failed declaration, titled titoloErrore().
QString messaggioErrore(const ErroreRicarica &e, const QString &descrizioneRiga);
QString titoloErrore(const ErroreRicarica &e);

// A choice the archive no longer bears out when the run starts: another
// workstation stored, deleted or re-keyed a declaration, or took the code,
// since "Conferma". Raised before anything is written; `messaggio` says why.
class SceltaSuperata : public std::runtime_error {
public:
    SceltaSuperata(const QString &messaggio, bool svuotaCodice)
        : std::runtime_error(messaggio.toStdString()), messaggio(messaggio), svuotaCodice(svuotaCodice) {}
    QString messaggio;
    bool svuotaCodice;   // the code typed is no longer one to give
};

// What the user confirmed: a new declaration (asked nothing), or the stored
// one overwritten (after the question). Unsaid, the run takes the archive as
// it finds it; in every case a new declaration needs a free code and a
// fiscal code no other declaration holds.
enum class Confermata { Qualsiasi, Nuova, Sovrascrittura };

struct OpzioniRicarica {
    QString cfd;      // CFDDICH
    QString codazi;   // CODAZIDICH
    Confermata confermata = Confermata::Qualsiasi;
    QString descrizione;   // positions 23-69 of the chosen line, trimmed
    bool accodaST = false, accodaDip = false, accodaAut = false;
};

struct EsitoRicarica {
    bool acquisita = false;    // DICHACQUISITA
    QStringList avvisi;        // messages to show once the run is committed
    // Values the layout cuts to their field that lost characters: field,
    // element and the value as the file had it, for the closing message.
    QStringList troncati;
    int certificazioni = 0;    // certifications written (G and H)
};

// The closing message of a declaration acquired ("Dichiarazione:... acquisita"),
// from its line in the list (`rigaAcquisita`, from position 23), listing the
// values the run stored cut.
QString messaggioAcquisita(const QString &rigaAcquisita, const EsitoRicarica &esito);

class RicaricaDichiarazione {
public:
    RicaricaDichiarazione(db::Database &db, OpzioniRicarica opzioni);
    ~RicaricaDichiarazione();

    // The progress label's text ("Quadro ST in caricamento - ... -").
    std::function<void(const QString &)> etichetta;
    // Certifications written of the declaration's total.
    std::function<void(int fatti, int totale)> avanzamento;

    // Loads the declaration; throws ErroreRicarica, or SceltaSuperata when
    // the confirmed choice no longer holds, with nothing changed.
    EsitoRicarica esegui();

private:
    // Raises SceltaSuperata when the archive no longer bears out the choice.
    void confermaDestinazione();
    struct Stato;
    db::Database &m_db;
    OpzioniRicarica m_o;
};

} // namespace kv::ricarica
