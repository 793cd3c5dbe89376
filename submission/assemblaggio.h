#pragma once
// The submission files of a run: the work list of the selected declarations
// in ascending order of their record counts, the assignment of whole
// declarations to numbered files "MOD77003.NNN" of at most LimiteRecord
// lines (records A and Z included), and the writing of each file.
//
// A run holds a hidden marker under an advisory lock from its start to its
// end: made under a private name and locked there, then linked to its name,
// so it never stands under its name unlocked. A number is reserved by
// creating its hidden file, then its file exclusively (a name taken
// meanwhile by another workstation passes to the next number, and so does
// a number some run keeps a hidden file for); a reservation is given back
// before its hidden file. Each file is written under a
// hidden temporary name in the same folder; once the last one is written,
// all are flushed to the disk, the marker is made to name them and the
// files are renamed over their reservations, then the marker names none
// again. Reservations that received no record are deleted, then the
// marker. A set cut by a crash keeps its marker, whose lock any run of any
// workstation can then take: that run removes the set whole. On a failure
// every file this run created is deleted and the error passes to the
// caller.
#include "codificatore.h"
#include "formato.h"
#include "riscontro.h"

#include "shared/lettura.h"

#include "platform/messages.h"
#include "platform/oserrors.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kv::invio {

inline const QString kPrefissoFile = QStringLiteral("MOD77003");
inline constexpr int kLimiteFile = 7892;
inline constexpr int kLimiteFloppy = 755;

// A file of the run that could not be created or written: 61 a full disk,
// 75 any other failure of the file system.
class ErroreFileInvio : public std::runtime_error {
public:
    ErroreFileInvio(int numero, const QString &descrizione)
        : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_motivo(descrizione) {}
    // From the failure of a system call (its errno) on the file `file`.
    static ErroreFileInvio daSistema(int errore, const QString &file = QString());
    int numero() const { return m_numero; }
    // What failed, then the file and the declaration when known, one a line.
    QString descrizione() const;
    // The same error naming the submission file and the declaration it was
    // being written for (rather than a hidden temporary name).
    ErroreFileInvio conFile(const QString &file, const QString &dichiarazione) const;
    // The record of the file the reading back refused (from 1; 0 for none
    // or for the file as a whole), which tells its declaration.
    std::int64_t record() const { return m_record; }
    ErroreFileInvio conRecord(std::int64_t record) const
    {
        ErroreFileInvio e = *this;
        e.m_record = record;
        return e;
    }

private:
    int m_numero;
    std::int64_t m_record = 0;
    QString m_motivo;
    QString m_file;
    QString m_dichiarazione;
};

// One selected declaration in the work list (a line of List3).
struct VoceResoconto {
    int indice = 0;               // place in the selection
    std::int64_t conteggio = 0;   // records stored for it
    QString riga;                 // its selection line, trimmed, blank-padded or cut to 60
    QString quadri;               // the five marks separated by blanks: "S N N S N"
    int numeroFile = 0;           // 0: in no file

    QString codazi() const { return riga.mid(0, 3); }
    QString cfd() const { return riga.mid(4, 16); }
    // The List3 line: the count in four digits (more when larger), "-", the
    // 60 characters of the line, the marks.
    QString rigaLista() const;
    QString nomeFile() const;     // "MOD77003.NNN", empty when in no file
};

// The captions of the progress frame: Label10(0), Label10(1), Label7(0),
// Label11.
class AvanzamentoInvio {
public:
    enum Etichetta { Dichiarazione = 0, Nome = 1, Fase = 2, Titolo = 3 };
    virtual ~AvanzamentoInvio() = default;
    virtual void mostra(Etichetta e, const QString &testo) = 0;
    // True while the declarations are encoded one after another, each
    // showing its texts; false when that ends (the texts after it are few).
    virtual void codificaInCorso(bool) {}
};

// Writes one record as a line of the file (capitals, Windows-1252, CR LF)
// and returns its kind as written. A record not of 1898 characters or
// holding a character the code page lacks raises ErroreCodifica naming
// `campo`; a failed write raises ErroreFileInvio.
QChar scriviRecordFile(QFile &f, const QString &record, const QString &campo);

// The records of one file written as its lines, as scriviRecordFile writes
// them, from their bytes as the archive holds them (UTF-8 text, or the
// Windows-1252 bytes of the encoder's records): a record of plain ASCII goes
// straight into the lines waiting to be written; any other is made a text
// and takes scriviRecordFile's way, with its messages. `campo` is asked for
// only when a record is refused.
// The lines go to the file in blocks of 64 KB, each in one write: the file
// gets its last ones, and record Z, from finisciFileInvio.
class ScrittoreRecord {
public:
    explicit ScrittoreRecord(QFile &f);
    QChar scriviUtf8(QByteArrayView utf8, const std::function<QString()> &campo);
    QChar scriviWin1252(QByteArrayView record, const std::function<QString()> &campo);
    QChar scrivi(const QString &record, const std::function<QString()> &campo);
    // A record as the work table gives it back (RecordDellaRiga).
    QChar scrivi(const RecordLetto &record, const std::function<QString()> &campo);
    // The lines waiting written to the file; a failed write raises
    // ErroreFileInvio.
    void svuota();
    QFile &file() { return m_f; }

private:
    // Room for one more line at the end of those waiting.
    char *spazio();
    // A record of plain ASCII of the record's length written as its line,
    // its kind in `tipo`; false, having written nothing, for any other.
    bool scriviSeAscii(QByteArrayView record, QChar &tipo);
    // The first `n` bytes waiting written to the file.
    void scriviPrimi(qsizetype n);
    // The first block of those waiting written, the rest kept.
    void scriviBlocco();
    // Every few megabytes the blocks written so far go to the disk in the
    // background, so that the flush closing the file waits for the last
    // ones only.
    void avviaScrittura();

    QFile &m_f;
    QByteArray m_righeInAttesa;
    qsizetype m_inAttesa = 0;   // bytes of m_righeInAttesa in use
    QByteArray m_record;
    std::int64_t m_righe = 0;
    qint64 m_avviato = 0;   // bytes already handed to the disk
};

// Ends a file written under a hidden temporary name: record Z from the
// counts, then the file flushed (to the disk too, unless `sulDisco` is false
// for a caller that does so later) and closed, then read back whole as the
// reload reads a file (ricarica::controllaFileScritto; a disk of an export
// as the one after those whose reading left `dischi`). A file the reading
// refuses raises ErroreFileInvio ErrFileNonConforme naming its
// declaration, record and element.
// `tabelle` are the run's tables of codes, which the writers checked by.
// With `riscontro`, the same reading compares the file with the archive's
// rows (`altriDischi`: its last declaration goes on in the next file): a
// file that passes the check but is not those rows raises
// ErrFileNonConforme too.
void finisciFileInvio(ScrittoreRecord &f, const ContatoriRecord &contatori, CodiciDelleTabelle &tabelle,
                      bool sulDisco = true, ricarica::StatoLettura *dischi = nullptr,
                      RiscontroArchivio *riscontro = nullptr, bool altriDischi = false);
// finisciFileInvio with its comparison by `riscontro` when given (none of
// `altriDischi`: every row of the run must have been met), then renamed
// over `destinazione` in one step. A failure raises ErroreFileInvio.
void chiudiFileInvio(ScrittoreRecord &f, const ContatoriRecord &contatori, CodiciDelleTabelle &tabelle,
                     const QString &destinazione, ricarica::StatoLettura *dischi = nullptr,
                     RiscontroArchivio *riscontro = nullptr, bool altriDischi = false);
// The failure of a file that is not the archive's rows.
[[noreturn]] void fileNonConforme(const QString &differenza);

// The file name of a number: "MOD77003.007".
QString nomeFileInvio(int numero);
// The full path in the folder (which may or may not end with "/").
QString percorsoFileInvio(const QString &cartella, int numero);
// The first number from 1 to 999 whose file does not exist, 0 when none.
int primoNumeroLibero(const QString &cartella);
// This workstation as the hidden file names give it: its host name and the
// start of its machine id, letters, digits and "-" only.
QString identitaPostazione();
// The hidden file this process writes number `numero` under, in the folder:
// ".MOD77003.NNN.<workstation>.<pid>.tmp". A reservation of a run always has
// the run's hidden file beside it: the hidden file is created just before
// the reservation, renamed over it when the file is whole, and deleted
// after an unused reservation is.
QString percorsoTemporaneo(const QString &cartella, int numero);
// Tidies what a killed run left in the folder, whichever workstation ran
// it. First markers still under their private name whose lock can be taken.
// Then the set of each run whose marker's lock can be taken (the run is
// gone): the files the marker names that were renamed already are taken
// back under their hidden names, the marker is emptied, each hidden file's
// reservation is deleted when still empty and no other run keeps a hidden
// file for its number, then the hidden file, then the marker; a tidying cut
// at any step is finished by the next. Then hidden files with no marker
// whose lock can be taken (a run's tidying was cut, or a disk export was
// killed), but those of processes of this workstation still running: taken
// over by renaming (of two runs tidying at once, one only goes on), the
// reservation deleted when still empty, then the hidden file.
void rimuoviTemporaneiOrfani(const QString &cartella);

// The work list, sorted: by count, then CODAZI, then CFD.
std::vector<VoceResoconto> creaLista3(const QStringList &List2, const StatoInvio &s);

struct EsitoFile {
    std::vector<VoceResoconto> voci;   // List3 order, with their files
    QStringList file;                  // full paths of the files written, in number order
    bool numerazioneEsaurita = false;
};

class AssemblaggioFile {
public:
    AssemblaggioFile(db::Database &db, Messages &messaggi, QString titolo, AvanzamentoInvio *avanzamento = nullptr);

    // Runs at each step of the run's files: "marcatore creato" once the
    // marker exists under its private name, before its lock, "nascosto NNN"
    // once a number's hidden file exists, before its reservation, "scritto
    // NNN" once a file is whole under its hidden name, "marcatore" once the
    // marker is on the disk, "rinominato NNN" after each rename. Tests stop
    // a process there.
    static inline std::function<void(const QString &passo)> passo;
    // Runs at each step of tidying a set cut by a run that is gone:
    // "ripreso NNN" once a renamed file is back under its hidden name,
    // "svuotato" once the marker names no file, "riservazione NNN" and
    // "nascosto NNN" once each is deleted, "marcatore" at the end.
    static inline std::function<void(const QString &passo)> passoRiordino;

    ~AssemblaggioFile();
    AssemblaggioFile(const AssemblaggioFile &) = delete;
    AssemblaggioFile &operator=(const AssemblaggioFile &) = delete;

    // CREAFILEMOD770: the files of the records stored in the private
    // SUPPMAGNETICO (kTabellaRecord).
    // `cartella` is the output folder, `primoLibero` the number found free
    // when the run began (for the exhaustion message).
    EsitoFile CREAFILEMOD770(const QString &cartella, const QStringList &List2, const StatoInvio &stato,
                             const MittenteInvio &mittente, int primoLibero, int limiteRecord = kLimiteFile);
    // The run's records are read where `deposito` stored them, by the rows
    // it knows each declaration's to lie in; without it, by their keys.
    void recordDa(const DepositoSuppMagnetico &deposito) { m_deposito = &deposito; }
    // The tables of codes the run's writers checked by (Codificatore::
    // codiciDelleTabelle), which record A and the reading back of every
    // file check by too; without them the files' own, read once.
    void tabelleDa(CodiciDelleTabelle *tabelle) { m_tabelle = tabelle; }
    // Record A as the run read it with the declarations, in one state of
    // the archive; without it, read from the archive as each file begins.
    void recordADa(const QByteArray &record) { m_recordA = record; }
    // The archive's rows of the run's declarations, which every file is
    // compared with before any gets its name (riscontro.h).
    void riscontroDa(RiscontroArchivio *riscontro) { m_riscontro = riscontro; }

private:
    int NFILELIBERO();
    void mostra(AvanzamentoInvio::Etichetta e, const QString &t);
    void scriviFile(int numero, const std::vector<const VoceResoconto *> &voci, const MittenteInvio &mittente);
    // Gives the whole files their final names together, under the marker.
    void rinominaTutti();
    // Gives back a reservation that received nothing, with its hidden file.
    void rilascia(const QString &riservato);
    void pulisci();
    // The run's marker, created at its start and held under its lock until
    // it ends; deleted, and the lock let go, by rilasciaMarcatore.
    void prendiMarcatore();
    void rilasciaMarcatore();
    CodiciDelleTabelle &tabelle();

    db::Database &m_db;
    Messages &m_messaggi;
    QString m_titolo;
    AvanzamentoInvio *m_avanzamento;
    const DepositoSuppMagnetico *m_deposito = nullptr;
    CodiciDelleTabelle *m_tabelle = nullptr;
    RiscontroArchivio *m_riscontro = nullptr;
    std::unique_ptr<CodiciDelleTabelle> m_tabelleProprie;
    std::optional<QByteArray> m_recordA;
    QString m_cartella;
    int m_primoLibero = 0;
    int m_ultimoRiservato = 0;
    bool m_esaurita = false;
    QStringList m_riservati;     // reservations of this run
    QStringList m_temporanei;    // hidden files being written
    QStringList m_completi;      // reservations whose hidden file is whole
    QStringList m_scritti;       // files renamed over their reservation
    struct Marcatore {
        QString percorso;
        int fd = -1;
    } m_marcatore;               // the marker while it exists
};

} // namespace kv::invio
