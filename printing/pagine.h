#pragma once
// The page printers of the return: the cover pages, the four pages of an
// employment certification and their driver, the self-employment page and
// the pages of sections ST and SX. Each paints its model page image and
// prints every value of its position table through STAMPATESTO; errors are
// reported as the print window reports them.
#include "printing/generi.h"
#include "printing/lasciate.h"
#include "printing/posizioni.h"
#include "printing/statostampa.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/printer.h"

#include <QHash>
#include <array>
#include <functional>
#include <stdexcept>
#include <map>
#include <optional>
#include <memory>
#include <vector>

namespace kv {

// Thrown after a printer failure has been reported: the program ends
// through its normal close. It is no std::exception, so no handler on the
// way takes it for an ordinary error. `motivo` is the failure on one line
// ("stampa interrotta dall'errore N.484 (...)"), for the run's closing
// message: what it leaves off paper is named with it before the end.
struct FineProgramma {
    QString motivo;
};

// Prints `testo` at `riga`, `colonna` (cm) as STAMPATESTO does; a text
// right-aligned in a box of `larghezza` characters (0: none) that is wider
// than the box is printed whole, its right edge where the box's is.
void scriviInCasella(Printer &printer, double riga, double colonna, int larghezza, QString testo);
// Prints the text of entry `v` at `riga` in the entry's font, inside the
// entry's box: a text wider than the box (a long stored text, a sum wider
// than any one amount) is printed whole in smaller letters, down to
// kCorpoMinimo, right-aligned ones keeping their right edge. The font is
// the entry's again afterwards.
void scriviVoce(Printer &printer, const Voce &v, double riga, const QString &testo);
// The letters (points) entry `v` prints `testo` in: its own size, or as
// much smaller as the text needs to fit its box, never below kCorpoMinimo.
double corpoPerVoce(const Voce &v, const QString &testo);
// The pages' font: Courier New at `corpo` points, never bold.
void carattereModulo(Printer &printer, double corpo);

// One row read from the archive, its fields by name (case ignored).
class RigaDati {
public:
    RigaDati() = default;
    // The current row of a record set.
    static RigaDati da(const db::Query &q);
    static RigaDati da(const db::Cursor &c);
    db::Value operator()(const QString &campo) const;
    // The field of a page's entry, as (*this)(v.campo): its column is found
    // once for all the rows of the same columns (a print reads hundreds of
    // entries of thousands of rows). Rows are read in the thread that made
    // them.
    db::Value operator()(const Voce &v) const;
    QString testo(const QString &campo) const { return (*this)(campo).toText(); }
    void imposta(const QString &campo, const db::Value &valore);

private:
    // A selection's field names, found in any case (of two names equal in
    // any case the later, as a row stores them), made once for all the rows
    // of the same columns: a print reads hundreds of fields of thousands of
    // rows.
    struct Nomi {
        QStringList nomi;                // as the selection names them
        QHash<QString, int> maiuscoli;   // the name in capitals, its column
        // Where every name is plain ASCII and no two are equal in any case,
        // an ASCII name asked is found without being put in capitals.
        db::detail::NameIndex indice;
        bool conIndice = false;
        // By numeroVoce(): the column of the entry's field, -1 none, -2
        // not looked up yet.
        mutable std::vector<int> colonneVoci;
    };
    static std::shared_ptr<const Nomi> nomiDi(const QStringList &nomi);
    template <class Selezione>
    static RigaDati daSelezione(const Selezione &s);
    int colonna(const QString &campo) const;

    std::shared_ptr<const Nomi> m_nomi;
    std::vector<db::Value> m_valori;        // by column of m_nomi
    QHash<QString, db::Value> m_altri;      // fields set that the selection has not, by capitals
};

// The nine model page images, in the order of the holders; a holder whose
// file could not be read stays empty and paints nothing.
struct ImmaginiModuli {
    std::array<PageImage, kNumeroPagine> immagini;
    const PageImage &operator[](Pagina p) const { return immagini[size_t(p)]; }
    // Loads every image from `cartella` ("MODULI770" of the program folder);
    // returns the full names of the files that could not be read.
    QStringList carica(const QString &cartella);
};

// The keys of the printed marks waiting for their job to end.
struct SegnoStampato;
// A payee's surname and name as the messages show them.
QString nomeDelPercettore(const QString &cognome, const QString &nome);
// Stores "S" in every waiting mark, in one transaction, and forgets them.
void scriviSegni(db::Database &db, std::vector<SegnoStampato> &segni);
struct SegnoStampato {
    QString tabella;   // QUADROLDIP1 or QUADROLAUT
    QString campo;     // LDIP1_57 or LAUT_14
    db::Params chiave; // CODAZI, CFD, CFS, CFP, SEQ
    QString nome;      // the payee's surname and name, for the messages
};

// A print run's stop when the archive changed (another workstation
// committed) after the run read its first row: what it printed since would
// mix two states of the archive, so the job is not handed over.
class ArchivioCambiato : public std::runtime_error {
public:
    ArchivioCambiato()
        : std::runtime_error(testo().toStdString()) {}
    static QString testo()
    {
        return QStringLiteral("ATTENZIONE !!! L'archivio e' stato modificato da un'altra postazione durante la stampa.\r\r"
                              "La stampa e' stata interrotta perche' non mescoli dati di prima e di dopo la modifica: "
                              "ripetere la stampa.");
    }
};

class StampaPagine {
public:
    StampaPagine(Printer &printer, StatoStampa &stato, const ImmaginiModuli &immagini, Messages &messaggi,
                 db::Database &db, QString didascalia);

    // The progress line ("Modulo in stampa n.3 di 9"); `tutteEDue` is false
    // where only the all-returns label shows it (section ST).
    std::function<void(const QString &testo, bool tutteEDue)> avanzamento;
    // Called after each certification or page so the window repaints.
    std::function<void()> aggiorna;
    // Called before each job this class ends is handed over: throws
    // ArchivioCambiato when the run may no longer hand it over.
    std::function<void()> primaDiConsegnare;

    // The two cover pages of a declaration.
    void STAMPAFRONTESPIZIO(const RigaDati &frontespizio);
    // The staged employment certifications, a job each.
    void STAMPACERTIFDIP();
    // The staged self-employment certifications, one job the caller ends.
    void STAMPACERTIFAUT();
    // The rows of one company of section ST, from the first page.
    void STAMPAQUADROST(const std::vector<RigaDati> &righe);
    // The page of section SX of one return.
    void STAMPAQUADROSX(const std::vector<RigaDati> &righe);

    // The pages of one employment certification; false when the page failed
    // and its job was cancelled.
    bool stampalavdip1(const RigaDati &appoggio, const RigaDati &ldip1, const RigaDati *percettore);
    bool stampalavdip2(const RigaDati &appoggio, const RigaDati &ldip2, const RigaDati *percettore);
    bool stampalavdip3(const RigaDati &appoggio, const RigaDati &ldip3, const RigaDati *percettore);
    bool stampalavdip4(const RigaDati &appoggio, const RigaDati &ldip4, const RigaDati *percettore);

    // Marks of the open job, written when it ends (see Lavoro).
    std::vector<SegnoStampato> &segniInAttesa() { return m_segni; }
    // After a job ended: its marks are written, or, on a printer that holds
    // the run's jobs for its end (a PDF file), kept for concludiEsecuzione().
    void consegnaSegni();
    // Marks of the ended jobs a file printer still holds.
    std::vector<SegnoStampato> &segniDellEsecuzione() { return m_segniEsecuzione; }
    // Marks stored in the archive since these pages were made (one run).
    std::vector<SegnoStampato> &segniScritti() { return m_segniScritti; }
    // True on an archive this account cannot write: the pages print and no
    // mark is stored; those the run would have stored are kept in
    // segniNonScritti() for its closing message.
    bool senzaSegni = false;
    std::vector<SegnoStampato> &segniNonScritti() { return m_segniNonScritti; }
    // Stores the marks `segni` (and empties it), or keeps them aside when
    // senzaSegni; either way they are the run's.
    void registraSegni(std::vector<SegnoStampato> &segni);

    // The marks `segni` of pages whose job or file the run then lost
    // (cancelled, never written), kept aside and emptied: none of those
    // certifications is on paper, and the closing message names them.
    void perdiSegni(std::vector<SegnoStampato> &segni);
    std::vector<SegnoStampato> &segniPersi() { return m_segniPersi; }
    // The last error a page showed, on one line ("Errore N.94 ...").
    const QString &ultimoErrore() const { return m_ultimoErrore; }

    // The certifications these pages left out (a page that failed, a
    // record missing), each with why; none of them is marked as printed.
    std::vector<CertificazioneLasciata> &lasciate() { return m_lasciate; }

    // The staged rows of TABAPPOSTAMPA in their stored order.
    std::vector<RigaDati> righeInAppoggio();

    // The texts of an error as the window shows them.
    static int numeroErrore(const std::exception &e);
    static QString descrizioneErrore(const std::exception &e);

private:
    struct Fonti {
        const RigaDati *riga = nullptr;
        const RigaDati *percettore = nullptr;
        const RigaDati *appoggio = nullptr;
    };
    db::Value valore(const Voce &v, const Fonti &f) const;
    void carattere(double corpo);
    void scrivi(const Voce &v, double riga, QString testo);
    void stampaVoce(const Voce &v, const Fonti &f, double riga, bool vuotoZero = false);
    void immagine(Pagina p);
    void testataDipendente(const Modulo &m, const Fonti &f);
    // A failure of a printer: 484 reported and the program ends; any other
    // error reported with "Non e' possibile proseguire".
    [[noreturn]] void fallimentoStampante(const PrinterError &e, bool annulla);
    void errore(const std::exception &e);
    // Runs a page of an employment certification under its handler.
    bool paginaDipendente(const std::function<void()> &corpo);
    // Runs a section printer under its handler: a printer failure ends the
    // program, any other error is shown and asks the run to stop.
    void sezione(const std::function<void()> &corpo, bool annullaSuGuasto);
    // The first row of a selection, none when it has none; each selection
    // prepared once for the whole print, as it is run for every
    // certification.
    std::optional<RigaDati> primaRiga(const QString &sql, const db::Params &p);
    // The same through the selection `c` keeps, prepared from `sql` the
    // first time.
    std::optional<RigaDati> primaRiga(std::unique_ptr<db::Cursor> &c, const QString &sql, const db::Params &p);
    // The five key fields of a staged row (CODAZI, CFD, CFS, CFP, SEQ), by
    // which its certification's records are found.
    static db::Params chiaveCertificato(const RigaDati &appoggio);
    // One certification record of `tabella` by its five key fields, through
    // a selection whose text is made once for the table.
    std::optional<RigaDati> rigaCertificato(const QString &tabella, const db::Params &chiave);

    Printer &m_printer;
    StatoStampa &m_stato;
    const ImmaginiModuli &m_immagini;
    Messages &m_messaggi;
    db::Database &m_db;
    QString m_didascalia;
    std::vector<SegnoStampato> m_segni;
    std::vector<SegnoStampato> m_segniEsecuzione;
    std::vector<SegnoStampato> m_segniScritti;
    std::vector<CertificazioneLasciata> m_lasciate;
    std::vector<SegnoStampato> m_segniNonScritti;
    std::vector<SegnoStampato> m_segniPersi;
    QString m_ultimoErrore; // the last error shown, "Errore N.94 ..." on one line
    std::map<QString, std::unique_ptr<db::Cursor>> m_letture;
    struct LetturaCertificato {
        QString sql;
        std::unique_ptr<db::Cursor> cursore;
    };
    std::map<QString, LetturaCertificato> m_certificati; // by table
};

} // namespace kv
