#pragma once
// Reading a submission file back: the check of the whole file before
// anything is listed (the reload's, and the generation's of every file it
// writes), and the reload's staging of its records, element by element,
// into the private work table SUPPMAGNETICO. The file is read a block of
// records at a time, so memory does not grow with its size. A file spread
// over several disks is one file: the reading state runs on from one disk to
// the next.
#include "platform/archive.h"
#include "shared/tabellecodici.h"
#include "shared/tracciatofile.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kv::ricarica {

// A record of the file: 1898 characters, then CR LF (the file's one frame
// table, which the writer builds by too).
inline constexpr int kByteRecord = tracciatofile::kByteRecord;
inline constexpr int kLunghezzaRecord = tracciatofile::kLunghezzaRecord;
inline constexpr int kInizioElementi = tracciatofile::kInizioElementi;     // first element, from 1
inline constexpr int kLunghezzaElemento = tracciatofile::kLunghezzaElemento;
inline constexpr int kMassimoElementi = tracciatofile::kMassimoElementi;

// Where the check found a file unusable: the record (from 1; 0 for the file
// as a whole), what is wrong with it, and the declarant whose record it is
// (empty for records A and Z and for the file as a whole).
struct GuastoFile {
    GuastoFile(std::int64_t r = 0, QString d = QString(), QString cfd = QString())
        : record(r), descrizione(std::move(d)), dichiarante(std::move(cfd)) {}
    std::int64_t record;
    QString descrizione;
    QString dichiarante;
};

// The message that refuses a file: "Il file MOD77003.001 non e' nel
// tracciato ministeriale: record 12 ...".
QString messaggioGuasto(const QString &nomeFile, const GuastoFile &g);

// The declarants the check has met so far in one reading (all its disks):
// a declaration is read once, its records together, so a declarant met
// again after another's records, or a second record B of one declarant,
// is the same declaration a second time.
struct DichiarantiLetti {
    QSet<QString> visti;   // every declarant code met
    QSet<QString> conB;    // those whose record B was met
    QString ultimo;        // the declarant of the last data record
    QChar ultimoTipo;      // and its type letter
    std::int64_t ultimoModulo = 0;   // and its module number (E, F, G, H)
    QSet<QByteArray> file; // the fingerprint of each disk's file read
};

// What one reading of a file (all its disks) remembers from a record to the
// next, for the check and for the staging alike.
struct StatoLettura {
    DichiarantiLetti dichiaranti;
    // The row sequence SERVIZIO and the next "*STRANIERO" number.
    std::int64_t servizio = 0;
    std::int64_t contatoreStranieri = 1;
    // The certification number of records G and H.
    std::int64_t numeroCertificazione = 0;
    // The remembered declarant, agent, payee and rigo, and the type letter of
    // the last data record (records A and Z leave them as they are).
    QString dichiarante, sostituto, percipiente, rigo;
    QChar tipo;
    // Header of the last record G or H: its declarant field, module number,
    // whether its payee field was blank; and whether its last element (of
    // kind `tipoUltimoElemento`) can be continued by a "+" element.
    QString ultimoDichiaranteTesta, ultimoModulo;
    bool ultimaTestaSenzaPercipiente = false;
    QChar tipoUltimoElemento;
    // A record other than A and Z was staged.
    bool datiCaricati = false;
    // The check of a file just written: the counts of the record B of the
    // declaration the disk before ended in, and the modules of records G
    // and H met of it so far, which the next disk goes on counting.
    struct ConteggiB {
        bool aperta = false;
        bool protocollo = false;
        std::int64_t record = 0;
        QString cfd;
        std::array<std::array<std::int64_t, 2>, 2> attesi{};
        std::array<std::int64_t, 2> moduli{};
        std::array<std::int64_t, 2> ultimo{};   // the module number of the last record G, H
    } conteggiB;
    // More disks follow the one checked: the declaration it ends in is
    // compared with its counts on the disk that ends it.
    bool altriDischi = false;
};

// A record of a file handed over as a reading goes: its bytes (with its
// closing CR LF), its number from 1 and the file's count of records.
using OgniRecord = std::function<void(QByteArrayView record, std::int64_t n, std::int64_t totale)>;

// Checks one file (one disk's file) whole, from the state the earlier disks
// left: records of 1900 bytes ending in CR LF, bytes of the single-byte code
// page, record A first and record Z last with no byte after it, only the
// record kinds the format defines, a declarant in every record E, F, G and
// H, every declaration's records by kind (B, E, F, G, H) and each kind's
// modules numbered 1, 2, 3 (a record goes on with its module's number or
// opens the next), only element codes their record defines (read in
// capitals), no continuation element without the element it continues,
// record Z's counts equal to the records read, one record A only, and
// every declaration once. Nullopt when the file is sound, and
// then `letti` (when given) takes the declarants met up to its end; a file
// that cannot be opened or read is a fault of record 0.
std::optional<GuastoFile> controllaFile(const QString &percorso, const StatoLettura &stato,
                                        DichiarantiLetti *letti = nullptr);

// The same check of a file just written, stricter: every element's value of its
// kind, record A's sender fields and record B's numeric slices of theirs
// (generi.h); every value of a box that takes a table's codes (an element,
// a slice of record B, a province of record A) a code of `tabelle`, the
// tables the writers check by, and every value of a box of a fixed list
// one of its codes; and record B's payee counts (and their copies beside a
// protocol) equal to the modules of records G and H of its declaration;
// without the fingerprint that tells one disk from another. The generation
// reads every file back so before it gives it its name. Read alone, or,
// with `seguito`, as the next disk of those whose reading left it (a
// declaration still open at the end of a disk is compared on the disk that
// ends it, unless `seguito->altriDischi` is false); a file that passes
// moves it on. `ogniRecord`, when given, is handed each record whose
// checks passed, as it is read: what else judges the file judges the same
// bytes, read once.
std::optional<GuastoFile> controllaFileScritto(const QString &percorso, CodiciDelleTabelle &tabelle,
                                               StatoLettura *seguito = nullptr, const OgniRecord &ogniRecord = {});

// The message of a fault of a file just written: the declaration, the
// record and what is wrong ("record G, elemento 3 (DB001005): ...").
QString messaggioGuastoScritto(const GuastoFile &g);

// The first "*STRANIERO" number not yet given: one above the highest such key
// of PERCPARCELLE and PERCETTORI.
std::int64_t primoStraniero(db::Database &db);

// The condition that picks, in SUPPMAGNETICO, the staged rows of the
// declarant bound as ?1 and of the record kind `tipo` (an SQL expression of
// one letter: "?2", "'B'"). The staging notes the first and the last row of
// each declarant's records of each kind, so a look-up steps that stretch of
// the table alone and no index over every staged row is built.
QString righeStaged(const QString &tipo);
// The query of the declarants staged, each once, by their code: those the
// staging noted beside their rows.
QString dichiarantiStaged();

// Staging of a reload into the handle's private SUPPMAGNETICO.
class Caricamento {
public:
    explicit Caricamento(db::Database &db) : m_db(db) {}

    // A new reload: an empty private work table and a fresh reading state.
    void inizia();
    // Checks one disk's file, then stages its records in one transaction.
    // A fault refuses the whole reload: the work table is emptied and the
    // fault returned.
    std::optional<GuastoFile> caricaFile(const QString &percorso);
    // Called with the records read and the file's records.
    std::function<void(std::int64_t fatti, std::int64_t totale)> avanzamento;

    const StatoLettura &stato() const { return m_stato; }
    // What the reading set aside and the user must be told: a declaration
    // a disk read first continues from a disk before ("... continua dal
    // disco precedente: leggere prima quel disco").
    const QStringList &avvisi() const { return m_avvisi; }
    bool datiCaricati() const { return m_stato.datiCaricati; }

private:
    // Empties the work table: nothing of a refused reload stays staged.
    void rifiuta();

    db::Database &m_db;
    StatoLettura m_stato;
    QStringList m_avvisi;
    // The declaration set aside that the last disk ended in: the next
    // disk's records of it are set aside too.
    QString m_messaDaParte;
    // The row staged last, which a continuation on the next disk extends.
    std::optional<std::int64_t> m_ultimoRowid;
    // A row of a record H with a "*STRANIERO" payee key was staged: only
    // then are the keys numbered again, which reads the whole work table.
    bool m_stranieri = false;
};

} // namespace kv::ricarica
