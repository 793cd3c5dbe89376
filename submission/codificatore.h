#pragma once
// The record encoder of the submission file: one record under construction
// at a time, built in place in a buffer of the record's width filled with
// blanks, each field written at its slice as its Windows-1252 bytes; field
// writers that turn a value into a 24-character element
// (an 8-character field code and a 16-character value), a positional writer
// for record B, the amount formatter, and the store of every finished
// record in the work table SUPPMAGNETICO.
//
// The run state that the record writers read and set lives in one object,
// StatoInvio, handed to the writers with the encoder; nothing of it is
// global. The writers follow one calling order: set TipoRecord and
// QuadroCorrente (for G and H also PercipienteCorrente and
// SenzaPercipiente), set NumeroModulo, start a record (NUOVORECORD,
// NUOVORECORDQUADRO or CHIUDIRECORD), call field writers, end with
// CHIUDIRECORD.
//
// Every value reaches the file as single-byte Windows-1252 text in capitals:
// a value holding a character the code page lacks, or a control character,
// raises ErroreCodifica naming the field, never a shifted record. A value
// that would have to lose characters to fit its 16 positions raises it too.
#include "submission/contaoltre.h"
#include "shared/archivio.h"
#include "shared/numbers.h"
#include "shared/tabellecodici.h"
#include "shared/tracciatofile.h"
#include "platform/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kv {
struct Campo;
}

namespace kv::invio {

// Fixed widths of the file, from its one frame table.
inline constexpr int kLunghezzaRecord = tracciatofile::kLunghezzaRecord;
inline constexpr int kLunghezzaTesta = tracciatofile::kLunghezzaTesta;
inline constexpr int kLunghezzaElemento = tracciatofile::kLunghezzaElemento;
inline constexpr int kLunghezzaValore = tracciatofile::kLunghezzaValore;
inline constexpr int kMassimoElementi = tracciatofile::kMassimoElementi;

// The error numbers the run shows for an encoding failure.
enum NumeroErroreCodifica {
    ErrTipoNonCorrispondente = 13,   // a value that is not a number where a number is due
    ErrCarattereNonAmmesso = 93,     // a character the file cannot hold
    ErrValoreTroppoLungo = 94,       // a value wider than its positions
    ErrTestoConPiu = 95,             // a text that would read back as a continuation
    ErrValoreNonAmmesso = 96,        // a value its field does not take (a date that is none, ...)
    ErrCertificazioneIncompleta = 97,   // a certification whose payee or rows the archive lacks
    ErrFileNonConforme = 98,         // a finished file its own reading back refuses
};

// A failure of the encoder: its number, its Italian description and the
// field it concerns (a field code such as "ST001002", or "posizione 113").
class ErroreCodifica : public std::runtime_error {
public:
    ErroreCodifica(int numero, const QString &descrizione, const QString &campo)
        : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione),
          m_campo(campo) {}
    int numero() const { return m_numero; }
    QString descrizione() const { return m_descrizione; }
    QString campo() const { return m_campo; }

private:
    int m_numero;
    QString m_descrizione;
    QString m_campo;
};

// A certification whose payee row (or, for records G, one of its rows) the
// archive lacks: record B counts it, so the run stops rather than leave it
// out of the file.
[[noreturn]] void certificazioneIncompleta(const QString &codazi, const QString &cfd, const QString &cfp,
                                           const QString &seq, const QString &manca);

// A certification of the declaration that the work list left out, as the
// list's guard found it: the keys it is filed under.
struct CertificazioneEsclusa {
    QString codazi, cfs, cfp, seq;
};
// The first certification of `tabella` (QUADROLDIP1 or QUADROLAUT) filed
// under the declaration of company `codazi` and declarant `cfd` (CFD the
// declarant's, CODAZI the declarant's or a linked agent's, any CFS) that the
// work list TABAPPOSTAMPA does not hold; none when it holds them all. Record
// B counts every such certification, so whatever path leaves one out, the
// run stops here rather than write a file that contradicts itself. The list
// must hold only rows of the declaration, stored once for each pair of
// company code and CFS it was filled for.
std::optional<CertificazioneEsclusa> certificazioneFuoriLista(db::Database &db, const QString &tabella,
                                                              const QString &codazi, const QString &cfd);
// Stops the run for the certification `e` of `tabella` (QUADROLDIP1 or
// QUADROLAUT) that the list of declaration (codazi, cfd) left out, naming
// why (shared/esclusioni.h): one whose payee row is missing as incomplete.
[[noreturn]] void certificazioneEsclusa(db::Database &db, const QString &tabella, const QString &codazi,
                                        const QString &cfd, const CertificazioneEsclusa &e);
// Stops the run for a certification the list left out, naming the
// declaration, the company code, the payee, the certification and why.
[[noreturn]] void certificazioneFuoriDalFile(const QString &codazi, const QString &cfd, const CertificazioneEsclusa &e,
                                             const QString &motivo);

// The state of one generation run or floppy count, shared by the run, the
// encoder and the record writers.
struct StatoInvio {
    // Set by the writers.
    QString TipoRecord;            // "E", "F", "G", "H"
    QString QuadroCorrente;        // "ST", "SX", "DA", "DB", "DC", "DD", "AU"
    std::int64_t NumeroModulo = 0; // header positions 18-25 (the run zeroes it per section)
    std::int64_t RigoCorrente = 0; // row the writers keep and pass as rigo
    QString PercipienteCorrente;   // payee of G and H headers
    int SenzaPercipiente = 0;      // not 0: blanks instead of the payee
    QString UltimoCfs;             // linked agent whose code element was written last
    QString TestoLavoro;           // writers' work text (dates, periods)

    // Set by the run, per declaration.
    QString AziendaCorrente;       // CODAZI, 3 characters
    QString DichiaranteCorrente;   // CFD, 16 characters
    int IndiceDichiarazione = 0;   // place in the selection, from 0
    int IndicatoreA = 0;           // not 0: "A" at header position 29
    std::int64_t ContatoreServizio = 0;
    std::vector<std::int64_t> NumRecordDichiarazione;
    std::vector<QString> QuadriDichiarazione;   // "NNNNN": B, G, H, E, F
    // The texts a writer cut to their slice where the layout cuts them,
    // one line each, for the closing message.
    std::vector<QString> Tagli;
    int RecordGenerati = 0;        // a writer was called

    // Options of the run.
    std::array<bool, 5> Check1{};  // the section boxes, as the run uses them
    int FlagNonTroncati = 0;       // 1: amounts with two decimals
    QString CodiceProduttore;      // eleven digits and five blanks

    // Left by the encoder.
    QString ImportoFormattato;     // last amount formatted by CALCIMPORTI
    // ImportoFormattato emptied, keeping its room for the next amount
    // (most amounts of a certification are zero and empty it).
    // Told in line first: most calls find it empty already.
    void svuotaImporto()
    {
        if (!ImportoFormattato.isEmpty())
            ImportoFormattato.resize(0);
    }
    QByteArray RecordPosizionale;  // record B under construction, 1898 bytes

    // Sizes the per-declaration lists: every count 0, every mark "NNNNN".
    void preparaDichiarazioni(int numero);
    // Starts declaration k: IndicatoreA and ContatoreServizio 0, its count 0
    // and its marks "NNNNN", the company and declarant codes.
    void iniziaDichiarazione(int k, const QString &codazi, const QString &cfd);
};

// One finished record as the work table keeps it.
struct RecordMemorizzato {
    QString codazi;
    QString cfd;
    QByteArray campo;   // 1898 bytes, Windows-1252
    QString servizio;   // 20 digits
    // When known, how many bytes of `campo` come before the blanks that
    // fill it up to its closing character; -1 when not known.
    qsizetype contenuto = -1;
    // When known, the number `servizio` spells, 20 digits of which the first
    // two are zeros; -1 when not known (it is read from the text).
    std::int64_t numeroServizio = -1;
};

// Where finished records go: the work table in a run, a list in tests.
class DepositoRecord {
public:
    virtual ~DepositoRecord() = default;
    virtual void memorizza(const RecordMemorizzato &r) = 0;
};

// Records only counted (the floppy count): the encoder keeps the counts.
class DepositoConteggio : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &) override {}
};

// A transaction over the run's private work tables: deferred, so that it
// locks the shared archive only if it reads it, never for writing. Rolled
// back unless committed.
class TransazioneLavoro {
public:
    explicit TransazioneLavoro(db::Database &db);
    ~TransazioneLavoro();
    void commit();
    TransazioneLavoro(const TransazioneLavoro &) = delete;
    TransazioneLavoro &operator=(const TransazioneLavoro &) = delete;

private:
    db::Database &m_db;
    bool m_fatto = false;
};

// The run's private table of records: SUPPMAGNETICO's fields, in a
// database of the handle's own rather than among its temporary tables.
// Reached only by this name: unqualified, SUPPMAGNETICO is the shared table.
inline const QString kSchemaRecord = QStringLiteral("kvrecord");
inline const QString kTabellaRecord = kSchemaRecord + QStringLiteral(".SUPPMAGNETICO");
// Gives the handle its private, empty table of records (kTabellaRecord);
// outside any transaction.
void preparaTabellaRecord(db::Database &db);
// The private table of records let go with its file, at the run's end.
void chiudiTabellaRecord(db::Database &db);

// One record as a row of the private table gives it back.
struct RecordLetto {
    enum class Forma : unsigned char {
        Impacchettato,   // `byte` are those kept of a record of kLunghezzaRecord bytes (DepositoSuppMagnetico)
        Byte,            // `byte` are Windows-1252 bytes that are no packed record, as they are
        Testo,           // `byte` are the UTF-8 of a text
    };
    Forma forma = Forma::Testo;
    QByteArrayView byte;
    // The record's Windows-1252 bytes, put back together in `appoggio` when
    // packed (valid until the next call with it); nullopt for a text.
    std::optional<QByteArrayView> win1252(QByteArray &appoggio) const;
};

// The records one row of the private table holds in a column: a text is
// one record; bytes (a BLOB) are records packed one after another, each as
// two bytes giving how many follow (1 to kLunghezzaRecord, low byte first)
// and then those bytes: a record's bytes before the blanks that fill it,
// then its closing one. Bytes that are not so, all of them, are one record
// as they are, for the writing of the file to refuse by its length. A
// value neither text nor bytes is one record, its text.
class RecordDellaRiga {
public:
    // Starts on the current row of `righe`; what it gives stays valid until
    // the cursor moves.
    void leggi(const db::Cursor &righe, int colonna);
    // The row's next record; false past its last.
    bool prossimo(RecordLetto &r);

private:
    QByteArrayView m_resto;   // packed records not given yet
    bool m_pacco = false;
    bool m_intero = false;    // a whole record not given yet
    RecordLetto m_intera;
    QByteArray m_testo;       // the text of a value neither text nor bytes
};

// The records of the rows a selection gives, one after another
// (RecordDellaRiga), or those a list holds.
class LettoreRecord {
public:
    // The rows of `righe`, the records in column `colonna`; the cursor is
    // not owned.
    void su(db::Cursor *righe, int colonna);
    // The next record, in record(); false past the last.
    bool prossimo();
    const RecordLetto &record() const { return m_record; }

private:
    friend class DepositoSuppMagnetico;
    db::Cursor *m_righe = nullptr;
    int m_colonna = 0;
    bool m_inRiga = false;
    RecordDellaRiga m_riga;
    RecordLetto m_record;
    // Records held in the order to give them, when a list holds them.
    struct Tenuto {
        RecordLetto::Forma forma;
        QByteArray byte;
    };
    std::vector<Tenuto> m_lista;
    std::size_t m_prossimo = 0;
    bool m_daLista = false;
};

// Rows of the private SUPPMAGNETICO (kTabellaRecord) on an archive handle
// (CFS, CFP and SEQ left empty): the run's only store of the records it
// holds until the files are assembled. A declaration's records of the
// record's length, numbered one after another, go packed into few rows
// (RecordDellaRiga), each row's SERVIZIO that of its first record, the
// rest numbered on from it; a record of another length goes alone as its
// text, one of a SERVIZIO not 20 digits alone too. A row is stored, in one
// statement, once it is full or the next record cannot join it; scarica()
// stores the row pending and must be called before the table is read.
// Records not yet stored when the run fails are dropped with it.
class DepositoSuppMagnetico : public DepositoRecord {
public:
    explicit DepositoSuppMagnetico(db::Database &db);
    ~DepositoSuppMagnetico() override;
    void memorizza(const RecordMemorizzato &r) override;
    void scarica();

    // The records of a declaration, as the table gives them (keys compared
    // without trailing blanks, in ascending SERVIZIO, then as stored); null
    // when it has none. Valid until the next call.
    LettoreRecord *recordDi(const QString &codazi, const QString &cfd) const;

    // Most bytes a row holds: a row is read back whole, so this bounds the
    // memory of storing and reading alike.
    static constexpr qsizetype kByteRiga = 64 * 1024;

private:
    // The row being filled: its declaration's codes, its first record's
    // service number (numero, or the text when not 20 digits), how many
    // records it holds and their bytes packed, or the text of a record of
    // another length.
    struct Riga {
        QString codazi, cfd;
        std::int64_t numero = -1;
        QString servizio;
        qsizetype record = 0;
        QByteArray byte;
        std::optional<QString> testo;
    };
    // The row pending into the table.
    void inserisci();
    static QString chiave(const QString &codazi, const QString &cfd);

    db::Database &m_db;
    std::unique_ptr<db::Statement> m_inserisci;
    std::vector<std::optional<QByteArrayView>> m_valori;   // a row's values for m_inserisci
    Riga m_riga;
    // Where a declaration's rows lie in the table: they are read back by
    // row number, with no index on the table to keep up at every row.
    struct InTabella {
        std::int64_t primo = 0, ultimo = 0; // the row numbers of its first and last row
        std::int64_t servizio = -1;         // SERVIZIO of its last record
        bool inOrdine = true;               // stored in ascending SERVIZIO
        // Its rows and their keys without trailing blanks, when all have
        // the same (`unaChiave`): those the table compares them by.
        std::int64_t righe = 0;
        QString codazi, cfd;
        bool conChiavi = false;   // codazi and cfd set, from its first row
        bool unaChiave = true;
    };
    std::unordered_map<QString, InTabella> m_inTabella;
    // The selections of recordDi: rows in the order stored, with the keys
    // compared or without (for rows that are all the declaration's), and
    // their reading.
    mutable std::array<std::unique_ptr<db::Cursor>, 2> m_righe;
    mutable LettoreRecord m_lettore;
};

// The linked agents of a declaring company (?1), in the order their
// certifications go into the file: by the fiscal code as the file shows it
// (capitals, no blanks at either end), so that an archive an older release
// left with small letters gives the file of the same archive in capitals.
inline const QString kAgenti = QStringLiteral(
    "SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 ORDER BY upper(trim(CFS, ' ')), CFS, CODAZI");

// The producer's code of the build, used when the settings name none.
QString codiceProduttorePredefinito();
// The producer's code of the header: the settings value CODICEPRODUTTORE,
// else the build's; `valido` is false when that is not eleven digits.
QString codiceProduttore(bool *valido = nullptr);
// The eleven digits followed by five blanks, as positions 74-89 hold them.
QString campoProduttore(const QString &codice);

class Codificatore;
// Numbers the rows of the work list TABAPPOSTAMPA, emptied and then filled
// in the list's order, from 1 in their storing order (ncomunicaz): one pass
// once all are stored, rather than a count kept by the engine for every row
// of every selection that stores them, unless the list's number is its rows'
// key (rendiPrivataLista) and so given as they are stored. Then checks them as the engine stored
// them from the archive's rows: a key or mark longer than its field stops
// the run, as storing the rows field by field did.
// With `forseOltre` false the rows were stored by selections whose
// kv_oltre counted none that may hold a field too long: the check, which
// would find none, is passed over.
void numeraEControllaLista(Codificatore &c, bool forseOltre = true);
// The order of a key in the file's order: the code as the file shows it
// (capitals, no blanks at either end), then as stored, so that twins
// differing in their letters' case alone still come in one order.
QString ordineDelFile(const QString &campo);
// Refuses (ErrValoreNonAmmesso) a work list holding one company's payee
// twice, under two codes the file shows alike (the same code in small
// letters and in capitals, as an older release could leave it): the file
// would carry one payee as two. The message names both codes and
// `anagrafica`, the registry where the two rows are to be made one.
void controllaCodiciDoppi(Codificatore &c, const QString &anagrafica);
// The run's private copy of the work list (db::Database::makePrivate), its
// number made its rows' key where the archive's table allows: the engine
// numbers the rows as they are stored.
void rendiPrivataLista(db::Database &db);

// A selection of the run (Codificatore::selezione) stopped however its walk
// ends: it stays prepared for the next declaration and holds no read of the
// archive meanwhile.
struct FermaSelezione {
    db::Cursor &c;
    ~FermaSelezione() { c.stop(); }
};

class RiscontroArchivio;

// The column code of an element as a writer names it for every value of a
// layout entry, formed once for the entry: a plain code (one to three ASCII
// characters with no blank at either end, as all of the layouts' are) keeps
// the three bytes it fills in an element's code, zeros before it; any other
// goes the general way by its text, which also names it in a message.
struct ColonnaElemento {
    ColonnaElemento() = default;
    // Implicit: a writer names a column by its text wherever it has no
    // entry's code at hand.
    ColonnaElemento(const QString &colonna);
    QString testo;
    std::array<char, 3> byte{};
    bool breve = false;
};

class Codificatore {
public:
    // Notes in the run's list of cuts that the text `originale` of `campo`
    // went into the file cut to `larghezza` characters at `dove` (an
    // element's code, a record's position).
    void segnaTaglio(const QString &campo, const QString &dove, const QString &originale, int larghezza);
    // The element code of `rigo`, `colonna` of the current quadro, as a
    // message names it.
    QString nomeElemento(std::int64_t rigo, const QString &colonna) const { return codiceCampo(rigo, colonna).testo(); }
    Codificatore(StatoInvio &stato, DepositoRecord &deposito, Archivio *archivio = nullptr);

    StatoInvio &stato() { return m_stato; }
    // The archive the writers read (null in tests that feed values).
    Archivio *archivio() const { return m_archivio; }
    // The run's comparison of its files with the archive (null when none):
    // the writers hand it the rows they read, so that it need not read them
    // again.
    RiscontroArchivio *riscontro() const { return m_riscontro; }
    void riscontroDa(RiscontroArchivio *r) { m_riscontro = r; }
    // The codes of the authority's tables the writers check values against,
    // each table read once for the encoder's run; null with no archive.
    CodiciDelleTabelle *codiciDelleTabelle();
    // A selection the writers make for every declaration, prepared at its
    // first use in the run and run again with the new values after; one walk
    // of each at a time. Needs the archive.
    db::Cursor &selezione(const QString &sql, const db::Params &valori);
    // Likewise an insert of those columns of a work table (as
    // db::Database::prepareInsert stores them).
    db::Statement &inserimento(const QString &tabella, const QStringList &colonne);
    // Likewise a statement that changes work tables (run with execute()).
    // One naming kv_oltre( calls the run's own count of the rows that may
    // hold a value too long (contaoltre.h).
    db::Statement &istruzione(const QString &sql);
    // The check of numeraEControllaLista, its text formed from the work
    // list's field widths once a run: the rowid of the first row with a key
    // or mark longer than its field (run with scalar()).
    db::Statement &controlloLista();
    // The widths of the work list's fields CODAZI, CFD, CFS, CFP and
    // stampato as kv_oltre takes them, each after its value: a field the
    // check passes over is given a width no value reaches.
    const std::array<db::Value, 5> &larghezzeLista();
    // Stores a declaration's work list by `elenco` (?1 the company, ?2 the
    // declarant, ?3 the agent's CFS), run for the declaring company `codazi`
    // itself and then for each of its linked agents (perOgniAgente). A
    // selection naming kv_oltre takes the widths above as ?4 to ?8,
    // `conLarghezze`: then true when it counted a row that may hold a field
    // too long, the `forseOltre` of numeraEControllaLista. `codiciFuoriForma`,
    // when given, is set when it counted a row whose payee code is not in the
    // form the list's order takes as it stands (kv_oltre given the code after
    // its pairs, contaoltre.h).
    bool elencaPerAgenti(db::Statement &elenco, const QString &codazi, const QString &cfd, bool conLarghezze,
                         bool *codiciFuoriForma = nullptr);

    // ---- field writers: (rigo, colonna, valore); when they write, valore
    // is left holding the text written (before capitals) ------------------
    void CAMPOTESTO(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOTESTOFISSO(std::int64_t rigo, const QString &colonna, QString &valore);
    // What CAMPOTESTO and CAMPOTESTOFISSO write for a text with no blanks
    // at either end of 1 to 16 printable capitals, digits or blanks (for
    // CAMPOTESTO not opening with "+"), given as its bytes: the element
    // written straight from them, no text made. Most texts of a walk are so.
    void testoStampabile(std::int64_t rigo, const ColonnaElemento &colonna, QByteArrayView testo);
    void testoStampabile(std::int64_t rigo, const ColonnaElemento &colonna, QStringView testo);
    void CAMPONUMERO(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOZERI2(std::int64_t rigo, const QString &colonna, QString &valore) { campoZeri(rigo, colonna, valore, 2); }
    void CAMPOZERI3(std::int64_t rigo, const QString &colonna, QString &valore) { campoZeri(rigo, colonna, valore, 3); }
    void CAMPOZERI5(std::int64_t rigo, const QString &colonna, QString &valore) { campoZeri(rigo, colonna, valore, 5); }
    void CAMPOZERI6(std::int64_t rigo, const QString &colonna, QString &valore) { campoZeri(rigo, colonna, valore, 6); }
    void CAMPOZERI10(std::int64_t rigo, const QString &colonna, QString &valore) { campoZeri(rigo, colonna, valore, 10); }
    // The writers of the elements of a kind: the value is checked as that
    // kind before it is written (DDMMYYYY a real date, DDMM a day of the
    // income year, MMYYYY a month, four digits a year); no value (blanks or
    // zeros) writes nothing. Anything else raises ErrValoreNonAmmesso.
    void CAMPODATA(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOGIORNOMESE(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOMESEANNO(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOANNO(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOPOSITIVO(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPONONZERO(std::int64_t rigo, const QString &colonna, QString &valore);
    void CAMPOIMPORTO(std::int64_t rigo, const QString &colonna, QString &valore);
    // A box of digits holds digits only (blanks around them aside): anything
    // else raises ErrTipoNonCorrispondente for the field.
    void soloCifreNelCampo(std::int64_t rigo, const QString &colonna, QStringView valore) const;

    // Tests only: alters every finished record before it is stored, as a
    // faulty writer would, to show that the reading back of the file
    // catches what a writer lets through; a record it empties is not
    // stored at all. Record A of every file passes through it too (an
    // emptied one stays as written). Null in a run.
    static inline std::function<void(QString &record)> provaGuastoRecord;

    // ---- records -----------------------------------------------------------
    void NUOVORECORD();
    void NUOVORECORDQUADRO();
    void CHIUDIRECORD();
    // What is written of the record under construction, as text (empty
    // before its first header).
    QString RecordCorrente() const;
    // How many bytes of it are written: a writer compares it before and
    // after a field to tell whether the field was written.
    qsizetype lunghezzaRecordCorrente() const { return m_scritti; }

    // ---- record B ----------------------------------------------------------
    // RecordPosizionale becomes 1898 blanks (call before the first position).
    // Each value goes in at its slice as its Windows-1252 bytes.
    void INIZIARECORDB();
    // tipo "0" text, "1" number, other: the value as it stands.
    void SCRIVIPOSIZIONE(const QString &tipo, int posizione, int lunghezza, QString &valore);
    // Stores RecordPosizionale as the declaration's record B ("A" at 1898),
    // marks the cover page and sets IndicatoreA from the protocol number at
    // positions 1552-1568, so that the heads that follow agree with record B.
    void MEMORIZZARECORDB();

    // ---- amounts -----------------------------------------------------------
    // A copy of ImportoFormattato for a field writer to write (and leave
    // holding the text written): one text of the encoder, reused for every
    // amount, valid until the next call.
    QString &importoDaScrivere();
    // An empty text for a field writer to fill and write (and leave holding
    // the text written): one text of the encoder, its room kept from one
    // value to the next, valid until the next call.
    QString &testoDaScrivere();
    // ImportoFormattato = the amount, right-aligned in nspace: in whole units
    // (the largest whole number not greater than the amount) or, with
    // FlagNonTroncati, with two decimals. Never cut: a wider text is kept whole.
    void CALCIMPORTI(Money TABVALORE, int nspace);
    // CALCIMPORTI of `importo` in whole units followed by CAMPOPOSITIVO of
    // the text it formed (CAMPONONZERO when `conSegno`), with the same
    // refusals and the same state left behind, the digits written as they
    // were formed rather than read back from the text. False, having done
    // nothing, for an amount with two decimals (FlagNonTroncati) or with
    // more digits than a plain reading takes: those go the general way.
    bool scriviImportoIntero(std::int64_t rigo, const ColonnaElemento &colonna, Money importo, int nspace,
                             bool conSegno);

private:
    // The field code of an element as the record holds it: the common code
    // as its eight bytes in place, any other as its bytes apart. testo()
    // spells it out for a message.
    class CodiceCampo {
    public:
        CodiceCampo(const QString &quadro, std::int64_t rigo, const QString &colonna);
        QByteArrayView byte() const { return m_lungo.isEmpty() ? QByteArrayView(m_breve.data(), 8) : QByteArrayView(m_lungo); }
        QString testo() const { return QString::fromLatin1(byte()); }

    private:
        std::array<char, 8> m_breve;
        QByteArray m_lungo;
    };

    void campoZeri(std::int64_t rigo, const QString &colonna, QString &valore, int zeri);
    [[noreturn]] void nonAmmesso(std::int64_t rigo, const QString &colonna, QStringView testo, const QString &cosa) const;
    // Reads valore as a number the Italian way; conversion failure is error 13
    // for the field code of rigo and colonna.
    struct Lettura { bool positivo; bool zero; };
    Lettura leggiNumero(const QString &valore, std::int64_t rigo, const QString &colonna) const;
    CodiceCampo codiceCampo(std::int64_t rigo, const QString &colonna) const
    {
        return CodiceCampo(m_stato.QuadroCorrente, rigo, colonna);
    }
    // Appends one or more elements for the field code and the value as the
    // file holds it (testoPerFile).
    void AGGIUNGIELEMENTO(const CodiceCampo &codice, const QString &valore);
    // Room for one more element: the record started, or the full one closed.
    void apriElemento();
    // The element's code written after what the record holds: where its 16
    // bytes go, blanks until the caller writes over them.
    char *posaCodice(QByteArrayView codice);
    // A new element, its code written (the record started or closed first
    // when it has no room): where its 16 bytes go, as posaCodice.
    char *nuovoElemento(const CodiceCampo &codice);
    // The same for the code of rigo and colonna in the current quadro.
    char *nuovoElemento(std::int64_t rigo, const ColonnaElemento &colonna);
    // ImportoFormattato = the characters `cifre`, right-aligned in nspace.
    void formattaCifre(const char *cifre, qsizetype n, int nspace);
    // testo, the trimmed number, becomes valore right-aligned in 16 and is
    // written; testo may lie in valore, and is not read once valore changes.
    void scriviNumerico(std::int64_t rigo, const QString &colonna, QString &valore, QStringView testo);
    // Stores a finished record; posizione is its mark (0-4), -1 for none;
    // contenuto as RecordMemorizzato has it.
    void memorizza(const QByteArray &campo, int posizione, qsizetype contenuto = -1);
    // The record under construction becomes the header alone (with the
    // payee's code, or blanks in its place).
    void iniziaRecord(bool conPercipiente);

    db::Database &archivioAperto() const;

    StatoInvio &m_stato;
    DepositoRecord &m_deposito;
    Archivio *m_archivio;
    RiscontroArchivio *m_riscontro = nullptr;
    // Before the statements that name it, so that it outlives them.
    std::unique_ptr<ContaOltre> m_oltre;
    ContaOltre &contaOltre();
    std::map<QString, std::unique_ptr<db::Cursor>> m_selezioni;
    std::map<QString, std::unique_ptr<db::Statement>> m_inserimenti;
    std::map<QString, std::unique_ptr<db::Statement>> m_istruzioni;
    QString m_testoControllo;
    std::array<db::Value, 5> m_larghezzeLista;
    QString m_importoDaScrivere;
    QString m_testoDaScrivere;
    std::unique_ptr<CodiciDelleTabelle> m_codici;
    // The record under construction: kLunghezzaRecord bytes, blanks where
    // nothing is written, its closing byte last; m_scritti of them written
    // (0 before the first header).
    QByteArray m_record;
    qsizetype m_scritti = 0;
    int m_contaElementi = 0;
    // The codes of the heads checked last by their form (controllaFormaCodice).
    QString m_dichiaranteControllato, m_percipienteControllato;
    // The last header formed and the texts it was formed from (its number
    // and mark A aside, written for every record): a record with the same
    // texts takes it as it stands.
    struct Testa {
        std::array<char, kLunghezzaTesta> byte{};
        QString tipo, dichiarante, percipiente, produttore;
        bool conPercipiente = false;
        bool formata = false;
    } m_testa;
    // Forms m_testa from the current texts, checking them as a new header must.
    void formaTesta(bool conPercipiente);
    QString m_servizio;   // the last record's service number
};

// The value of archive field `nomeCampo` checked as the entry screens check
// it (shared/controllovalori.h): one they refuse raises ErrValoreNonAmmesso
// for `campo` (the element or position it was to fill). Boxes of digits are
// left to the number writers; a letter in a code of a list of digits raises
// ErrTipoNonCorrispondente, as those writers do for a text that is no number.
void controllaValore(const QString &nomeCampo, const db::Value &v, const QString &campo,
                     CodiciDelleTabelle *codici);
// The same, `campo` made only for a value that is refused: the writers check
// every value they write.
void controllaValore(const QString &nomeCampo, const db::Value &v, const std::function<QString()> &campo,
                     CodiciDelleTabelle *codici);
// The catalogue entry controllaValore checks a field's values by: null for a
// field with no check (neither of its kind nor of a table's codes). Writers
// find it once per layout entry, not per value.
const Campo *campoDaControllare(const QString &nomeCampo);
// controllaValore of a field whose entry campoDaControllare gave. A field
// that takes the codes of one of the authority's tables is checked against
// `codici` too: a code out of its table raises ErrValoreNonAmmesso; with no
// codes (no archive) such a field raises the archive's error, never passes.
void controllaValore(const Campo *catalogo, const QString &nomeCampo, const db::Value &v,
                     const std::function<QString()> &campo, CodiciDelleTabelle *codici);

// `f` with the company code and the CFS of each linked agent of the
// declaring company `codazi` (kAgenti, the run's prepared selection), in
// the order their certifications go into the file.
void perOgniAgente(Codificatore &c, const QString &codazi,
                   const std::function<void(const db::Value &codazi, const db::Value &cfs)> &f);
// The list made again from scratch, company by company, with `elenco`
// (?1 the company's code, ?2 the declarant's fiscal code, ?3 the company's
// fiscal code, ?4 the declarant's code: shared/appartenenza.h's
// righeDellaDitta): the declarant's company first, then each linked agent;
// the declarant's company registered as a linked company of its own under
// the declarant's fiscal code takes no row the declarant's list has not,
// so it is listed once.
void elencaOgniDitta(Codificatore &c, db::Database &db, db::Statement &elenco, const QString &codazi,
                     const QString &cfd);

// The text in capitals as the file holds it, checked: a character the code
// page lacks or a control character raises ErroreCodifica for `campo`.
// Every text goes into the file through it, cleaned by testoPulito first.
QString testoPerFile(const QString &testo, const QString &campo);
// Raises ErroreCodifica (ErrValoreNonAmmesso) for `campo` when `codice` has
// not the form of a fiscal code (shared/fiscal.h); `chi` says whose it is
// ("del dichiarante").
void controllaFormaCodice(QStringView codice, const QString &chi, const QString &campo);
// Whether controllaFormaCodice refuses `codice`.
bool formaCodiceRifiutata(QStringView codice);
// The same, with the field's name formed by `campo()` only for a refusal:
// the writers check a code for every module.
template <typename Campo>
    requires std::is_invocable_r_v<QString, Campo &>
void controllaFormaCodice(QStringView codice, const QString &chi, Campo &&campo)
{
    if (formaCodiceRifiutata(codice))
        controllaFormaCodice(codice, chi, QString(campo()));
}
// The text with every no-break space (0xA0) a blank and every soft hyphen
// (0xAD) dropped, as the file carries it; a writer that cuts a text to its
// slice cleans it first, so that the cut falls where the reader sees it.
QString testoPulito(const QString &testo);

} // namespace kv::invio
