#pragma once
// The two print runs of the print window: every chosen return's ticked
// sections (cover, employment, self-employment, ST, SX; a job per section,
// per ST company and per employment certification), and the chosen
// certifications of one company. The window gives its labels through
// VistaStampa; nothing here needs a widget.
#include "printing/pagine.h"
#include "printing/preparazione.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace kv {

// What the runs show while they print.
struct VistaStampa {
    std::function<void(const QString &)> stampante; // Label6 / Label9: the section in print, then the printer
    std::function<void(const QString &, bool entrambe)> modulo; // Label7: "Modulo in stampa n..."
    std::function<void(bool)> inCorso;  // frame caption " Dettaglio moduli in stampa" (true) or back (false)
    std::function<void(const QString &)> attesa; // Label10 of the single-return frame ("" hides it)
    std::function<void()> aggiorna;     // repaint now: the run holds the window
};

enum class Sezione { Frontespizio, Dipendente, Autonomo, QuadroST, QuadroSX };

class EsecuzioneStampa {
public:
    EsecuzioneStampa(db::Database &db, StatoStampa &stato, const ImmaginiModuli &immagini, Messages &messaggi,
                     QString didascalia);

    VistaStampa vista;
    // The file of a run on a PDF printer ("Modello 770 <date and time>.pdf"):
    // a run is one file, named when it ends. Unset: the printer's own name.
    std::function<QString()> fileEsecuzione;

    enum class Esito {
        Rifiutata,  // a check refused the run: nothing changed
        Assenti,    // a chosen return or certification is no longer in the archive: named, nothing printed
        Nessuna,    // the single-return run found nothing chosen
        Conclusa,   // the run went through (or stopped after a reported error)
    };

    // The all-returns run. `righe` are the lines of the chosen-returns list,
    // `sezioni` the ticked boxes. A printer failure throws FineProgramma
    // after its message, with the open job cancelled.
    Esito STAMPATUTTI(Printer &stampante, const QStringList &righe, const std::array<bool, 5> &sezioni);
    // The single-return run of the chosen certification lines; dadovesingolo
    // says their kind.
    Esito STAMPASINGOLO(Printer &stampante, const QStringList &righeScelte);

private:
    bool esegui(Printer &stampante, StampaPagine &pagine, const std::function<bool(PrintRun &)> &lavori);
    void concludiEsecuzione(PrintRun &esecuzione, StampaPagine &pagine);
    void chiudiVista(bool attesa);
    void concludiLavoro(Printer &stampante, StampaPagine &pagine);
    void annullaLavoro(Printer &stampante, StampaPagine &pagine);
    void erroreFuoriPagina(const std::exception &e);
    bool stampaDichiarazione(Printer &stampante, StampaPagine &pagine, const QStringList &righe, int indice,
                             const std::array<bool, 5> &sezioni);
    void mostra(const QString &testo);
    // Notes the archive's state as the run begins to read it: the engine's
    // count of commits and the fingerprint of the rows of the returns of
    // `righe` (declarations' lines) the run reads.
    void inizioLettura(const QStringList &righe);
    // Throws ArchivioCambiato when, since inizioLettura(), another handle
    // committed a change to the rows the run reads: a job is handed over
    // only while every row it read is of the state the run began with. A
    // commit elsewhere (another return, the printed marks another print
    // stores) lets the run go on.
    void verificaStato();
    // Refuses the run naming what is chosen and the archive no longer
    // holds (`cosa` the message's head); true when nothing is missing.
    bool nessunaAssente(const QStringList &assenti, const QString &cosa);
    // The chosen certification lines (of the kind dadovesingolo says) the
    // archive no longer holds under their keys, each named by its payee's
    // code and number.
    QStringList certificazioniAssenti(const QStringList &righeScelte);
    void fineMessaggio(const Printer &stampante, int fileGiaScritti, StampaPagine &pagine);
    // Stages the certifications of `tabella` (QUADROLDIP1 or QUADROLAUT)
    // of the return of righe[indice] and notes them: the staged ones as
    // meant for paper, those the list does not reach with their rule.
    void preparaCertificazioni(const QStringList &righe, int indice, const QString &tabella);
    // Notes the staged rows of TABAPPOSTAMPA as certifications of `tabella`
    // the run means to put on paper.
    void notaPreviste(const QString &tabella);
    // After a stop: the ticked certification sections of `righe` the run
    // never reached, staged and noted as if printed, so that the closing
    // message names each of their certifications.
    void notaNonRaggiunte(const QStringList &righe, const std::array<bool, 5> &sezioni);
    void iniziaEsecuzione(const Printer &stampante, StampaPagine &pagine);

    db::Database &m_db;
    StatoStampa &m_stato;
    const ImmaginiModuli &m_immagini;
    Messages &m_messaggi;
    QString m_didascalia;
    Preparazione m_preparazione;
    std::optional<std::int64_t> m_versione;   // the archive's data version as last found unchanged
    QStringList m_righeLette;                 // the returns the run reads
    QByteArray m_impronta;                    // their rows' fingerprint as the run began
    // The certifications the run's lists do not reach, each with why.
    std::vector<CertificazioneLasciata> m_lasciate;
    // Every certification the run staged for paper; those not printed in
    // the end are named in the closing message.
    std::vector<CertificazioneLasciata> m_previste;
    // The sections staged so far: (index of the return, table).
    std::set<std::pair<int, QString>> m_preparate;
    // Why the sections a stop left unreached could not be listed.
    QString m_nonElencate;
    // The failure that stopped the run, on one line, for the closing message.
    QString m_errore;
    int m_pagineAllInizio = 0;
};

// The certifications a run marked as printed, for its message after an
// error: their number and the first ten (kind, payee, number).
QString avvisoSegni(const std::vector<SegnoStampato> &segni);

// The printer description: device name in capitals, a blank and
// "(Stampante di rete)" or "(Stampante locale)"; sets PORTA and NOMESTAMPANTE.
QString descriviStampante(const Printer &stampante, StatoStampa &stato);

// The texts of the tractor-feed warning (the question adds its last line).
QString avvisoTrattore();

// The checks before a run over the chosen returns, each refusing with its
// message: no return chosen, nothing chosen to print, a tractor-fed printer
// and the user not going on. True when the run may start.
bool controlliPrimaDellaStampa(Messages &messaggi, const QString &didascalia, const Printer &stampante,
                               bool dichiarazioniScelte, bool qualcosaDaStampare);

} // namespace kv
