#pragma once
// The comparison of every finished file with the archive it was made from:
// for each declaration of the run, the rows the archive holds, taken while
// the declaration is encoded (inside the run's reading of the archive),
// are the rows the file carries:
// - section ST: each payment row under its company (the declarant, or the
//   linked company whose code element opens its rows), by its period, and
//   every value of the row at its colonna;
// - section SX: each amount and mark of each row at its rigo and colonna,
//   with its value;
// - records G: one module for each company and payee with employee-income
//   certifications, the company by its code element, the payee by the
//   header and by the code of quadro DA that opens the module, and every
//   value of its quadri DA, DB, DC and DD at its element, each
//   certification under its rigo (submission/lavorodipendente.cpp makes
//   them so: the points carried once for the payee with its first
//   certification, an heir's deceased from its registry row, the rigi of
//   section 2 of DC, the group codes of DD);
// - records H: each self-employment certification under its company and
//   payee, every value of it at its colonna, and the payee's code and
//   registry data on the module's first rigo.
// The values are those the record layouts (shared/tracciatost.h,
// shared/tracciatoau.h, shared/tracciatog.h) say each field becomes, formed
// here from the archive's fields and, on the file's side, from its elements
// as the reading gives them (a text's continuations joined): an amount in
// the run's form (whole units or cents), a date or month by its digits, a
// text in capitals; a value of none (a blank, 0, an amount not above 0, or
// what the writer of records G writes no element for) is no element.
// A row the archive holds and the file lacks, one the file carries and the
// archive does not hold, or a value that differs, stops the run with no
// file, naming the declaration, the section and the row, and for a value the
// element and both values. The messages' descriptions of rows are formed
// only for the row a message names.
//
// An export to disks compares each disk as it is closed: a declaration that
// goes on to the next disk is held for it, and what a disk carries of it
// must already be the archive's; what the archive holds and no disk
// carried is told when the declaration ends.
//
// A declaration's rows are packed once read and kept as one row of a table
// of the run's private database (the one of the held records, kSchemaRecord),
// which goes with the run: only the declaration being compared is held in
// memory, whatever the size of the selection, beside each declaration's key
// and whether a file carried it, and the values of each fee payee's registry
// row the selection's certifications name (read once a run).
#include "platform/archive.h"
#include "shared/tracciatoelementi.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kv::invio {

class RiscontroArchivio {
public:
    // Gives the handle's private database (preparaTabellaRecord) the table
    // of the declarations' rows; outside any transaction.
    explicit RiscontroArchivio(db::Database &db);
    ~RiscontroArchivio();
    RiscontroArchivio(const RiscontroArchivio &) = delete;
    RiscontroArchivio &operator=(const RiscontroArchivio &) = delete;
    // Amounts as the run writes them: whole units (truncated) or to the cent.
    void importiNonTroncati(bool nonTroncati) { m_nonTroncati = nonTroncati; }
    // The rows of the declaration (codazi, cfd) of the sections ticked in
    // `sezioni` (cover, employee income, self-employment, ST, SX), read
    // from `db` as the run reads it.
    void leggi(db::Database &db, const QString &codazi, const QString &cfd, const std::array<bool, 5> &sezioni);
    // Records G: the writer hands each row of the certification tables it
    // stands on (`tabella` 1 to 4, QUADROLDIP1 to 4) with its cursor, under
    // `certificazione`, the row id of the certification's QUADROLDIP1 row;
    // leggi() then forms that row's elements from what was handed rather
    // than reading the row a second time. Which certifications the
    // declaration holds leggi() still asks the archive, by the keys of
    // QUADROLDIP1; a row no writer handed it reads by itself. `colonne` are
    // the cursor's columns of each field compared, colonneDelCursoreG()
    // once for each cursor: empty when the cursor lacks one, and then
    // nothing is taken. `contenuti`, when given, tells what each column of
    // the row holds (db::Cursor::contents of all of them).
    // `tabella` 0 hands a payee's registry row (PERCETTORI) under its own
    // row id (`certificazione`), with `contenuti`: a module's quadro DA is
    // formed from it when it is the row leggi() takes for the module's
    // payee (the first of the code in the company's registry, told by the
    // registry's keys), else from that row read by itself.
    // The columns and the highest of them, told once for the cursor rather
    // than for each of its rows; made only by colonneDelCursoreG(), ST() and
    // SX().
    class ColonneG {
    public:
        bool empty() const { return m_colonne.empty(); }
    private:
        friend class RiscontroArchivio;
        std::vector<int> m_colonne;
        int m_alta = -1;
    };
    static ColonneG colonneDelCursoreG(int tabella, const db::Cursor &q);
    void rigaG(int tabella, const db::Cursor &q, const ColonneG &colonne,
               const db::Cursor::Content *contenuti, std::int64_t certificazione);
    // Section ST: the writer hands each row it writes, its cursor standing
    // on it, with colonneDelCursoreST() of the cursor (the row id as
    // KV_TROVATA and every field compared; empty when one lacks, and then
    // nothing is taken). Which rows the declaration holds, their companies
    // and numbers leggi() still asks the archive, by the table's key; a
    // row's values it forms from the row handed under its row id, or from
    // the row read by itself when none was.
    static ColonneG colonneDelCursoreST(const db::Cursor &q);
    void rigaST(const db::Cursor &q, const ColonneG &colonne);
    // Section SX, as section ST: the row id as KV_TROVATA, SEQ and SX_1 to
    // SX_10.
    static ColonneG colonneDelCursoreSX(const db::Cursor &q);
    void rigaSX(const db::Cursor &q, const ColonneG &colonne);
    // A finished file is compared as the one reading of its check gives
    // its records (ricarica::controllaFileScritto): iniziaFile(), then
    // record() for each record in the file's order, then fineFile(), which
    // says why the file is not the archive's rows of the declarations it
    // holds, or nullopt when it is. With `altriDischi` the file's last
    // declaration goes on in the next file compared: what it carries so far
    // is compared, what it lacks waits for that file.
    void iniziaFile();
    void record(QByteArrayView r);
    std::optional<QString> fineFile(bool altriDischi = false);
    // The file last compared is kept (it got its name): the next one goes
    // on from it. Until then a file compared again (a disk written again)
    // is compared as the first time.
    void accetta();
    // Why a declaration with rows in the archive reached no file.
    std::optional<QString> mancanti() const;

    // A text of a declaration's (or a file's) texts, kept one after the
    // other in one string: where it starts and how long it is.
    struct Testo {
        int da = 0;
        int n = 0;
        bool operator==(const Testo &) const = default;
    };
    // A row of a declaration as the file names it: its company (an index of
    // the declaration's companies' names), what the file shows of it (a
    // period, a payee), a further text a message names it by (the tax
    // code), and why no company of the declaration takes it.
    // `valori`: the values the file carries of the row, each as its colonna
    // then the value, one after the other (riscontro.cpp, valoriDellaRiga).
    struct Riga {
        int ditta = 0;
        Testo valore, altro, fuori, valori;
        std::int64_t seq = 0;
        bool operator==(const Riga &) const = default;
    };
    // An amount or mark at its place: the key packs the place, the value is
    // in cents (a mark is 1); `riga` indexes the row that holds it.
    struct Valore {
        std::uint64_t chiave = 0;
        std::int64_t valore = 0;
        int riga = 0;
        bool operator<(const Valore &o) const { return chiave < o.chiave; }
        bool operator==(const Valore &) const = default;
    };
    // The rows the archive holds of one declaration.
    struct Dichiarazione {
        QString codazi;
        QString cfd;
        // The companies' names, each once: empty for the declarant's own
        // rows, a linked company's fiscal code, "?" for rows of the
        // declaration no company takes.
        QStringList ditte{QString()};
        QString testi;
        std::vector<Riga> st;
        std::vector<Riga> au;
        // Records H: each company's payee once, its code and registry data
        // in `valori`; `valore` its code as the file's header shows it
        // (none for a payee resident abroad).
        std::vector<Riga> percipientiAU;
        // Section SX: the places and values; the rows by their SEQ.
        std::vector<Valore> sx;
        std::vector<Testo> righeSX;
        // Records G: one module for each company and payee, the values of
        // its elements in `valori`, each at its code (quadro, rigo, colonna).
        std::vector<Riga> dip;
        bool operator==(const Dichiarazione &) const = default;
    };
    // A declaration packed into `byte` (written over), and back: the same
    // declaration; nullopt for bytes that are no packed declaration, or one
    // whose slices or indexes fall outside its texts, companies or rows.
    static void impacchetta(const Dichiarazione &d, QByteArray &byte);
    static std::optional<Dichiarazione> spacchetta(QByteArrayView byte);

private:
    // A row the files carry: its module and rigo, its company (an index of
    // the companies the files name) and what they show of it; `uno` when
    // its first colonna gave it.
    struct Voce {
        int modulo = 0;
        int rigo = 0;
        int ditta = 0;
        Testo valore;
        bool uno = false;
    };
    // An element of records E, G or H as read: its module, rigo and
    // colonna, its 16 bytes (in the reading's `byte`), and (records G) its
    // code: quadro, rigo in three digits, colonna.
    struct Elemento {
        int modulo = 0;
        int rigo = 0;
        std::array<char, 3> colonna{};
        Testo valore;
        std::array<char, 8> codice{};
    };
    // What the files carry of one declaration, as far as read, in the order
    // read.
    struct Letta {
        QStringList ditte{QString()};
        QString testi;
        // The elements' values as the file has them, one after the other:
        // each is formed as the layout reads it only when compared.
        std::string byte;
        std::vector<Voce> st, au, moduliG;
        std::unordered_set<std::uint64_t> postiAU;   // the module and rigo of each row of `au`
        std::vector<Elemento> elementiST, elementiAU, elementiG;
        std::vector<Valore> sx;
        int dittaST = 0, dittaAU = 0, dittaG = 0;
        // Emptied for the next declaration, its room kept.
        void svuota();
    };
    // A declaration's reading done with, for the next one: a file of some
    // hundred declarations grows each one's room once.
    std::unique_ptr<Letta> m_lettaLibera;
    std::optional<QString> confrontaDichiarazione(Dichiarazione &d, Letta &l, bool completa) const;
    // The values of each row of a whole declaration whose rows the file
    // carries (`righeST`, `righeAU`, `moduliG`: the file's rows, each once
    // by module and rigo; `dittaDelFile`: the declaration's company of each the file
    // names), the messages opening with `testa`.
    std::optional<QString> confrontaValori(const Dichiarazione &d, const Letta &l, const std::vector<int> &dittaDelFile,
                                           const QString &testa, const std::vector<Voce> &righeST,
                                           const std::vector<Voce> &righeAU, const std::vector<Voce> &moduliG) const;
    // Whether the file's modules of records G (`moduliG`, each once) are,
    // one for one and in the same order, the archive's modules with the
    // same company, payee and values, each value formed from the file's
    // bytes and compared where it stands, none gathered. False also when
    // the file carries them otherwise (another order, another count):
    // confrontaValori's comparison then tells.
    static bool moduliGComeInArchivio(const Dichiarazione &d, const Letta &l, const std::vector<int> &dittaDelFile,
                                      const std::vector<Voce> &moduliG);
    // Compares what the files carry of the declaration `nome` (`l`) with
    // the archive's rows, when the archive holds it; what is not `completa`
    // waits for the next file.
    std::optional<QString> confrontaLetta(const QString &nome, std::unique_ptr<Letta> l, bool completa);
    // A declaration of the run: its row of the private table, its company
    // code, whether it has rows a file must carry and whether one did.
    struct Tenuta {
        std::int64_t riga = 0;
        QString codazi;
        bool conRighe = false;
        bool visto = false;
    };
    QHash<QString, Tenuta> m_dichiarazioni;   // by fiscal code, trimmed
    // The rows of records G the writer handed for the declaration being
    // read, by table and row id.
    struct RigheG;
    std::unique_ptr<RigheG> m_righeG;
    // Each fee payee's registry row as leggi() forms it, by its code: a run
    // reads one state of the archive, so each is read once a run.
    struct RegistriAU;
    std::unique_ptr<RegistriAU> m_registriAU;
    // The rows of section ST the writer handed for the declaration being
    // read.
    struct RigheST;
    std::unique_ptr<RigheST> m_righeST;
    // Those of section SX.
    struct RigheSX;
    std::unique_ptr<RigheSX> m_righeSX;
    db::Database &m_db;
    std::unique_ptr<db::Statement> m_memorizza;
    std::unique_ptr<db::Cursor> m_carica;
    QByteArray m_byte;   // the packed declaration, its room kept
    bool m_nonTroncati = false;
    // A declaration that goes on in the next disk, and what the disks so far
    // carried of it.
    QString m_inCorso, m_inCorsoDopo;
    std::unique_ptr<Letta> m_lettaInCorso, m_lettaInCorsoDopo;
    // The file being read: the declaration of its last records (its name,
    // what the file carried of it, its declarant's bytes as the file has
    // them) and the first difference met.
    struct InLettura {
        QString nome;
        std::unique_ptr<Letta> letta;
        QByteArray ultimoDichiarante;
        std::optional<QString> differenza;
    };
    std::unique_ptr<InLettura> m_file;
    // The columns of `campi` in `q` after that of the row id (KV_TROVATA);
    // empty when one lacks.
    static ColonneG colonneConId(const db::Cursor &q, const QStringList &campi);
    // The row id of the row `q` stands on, when `colonne` are of its kind.
    static std::optional<std::int64_t> idPassato(const db::Cursor &q, const ColonneG &colonne);
    // The run's selections, prepared once each.
    db::Cursor &selezione(db::Database &db, const QString &sql, const db::Params &valori);
    std::map<QString, std::unique_ptr<db::Cursor>> m_selezioni;
    std::map<std::pair<QString, int>, QString> m_testiSelezioni;
};

// A field of the archive as the file carries it at its element (a text in
// capitals, a date day first, ...), as the comparison above forms it; empty
// when the file writes no element for it.
QString valoreComeNelFile(const tracciato::Voce &voce, const db::Value &v);

} // namespace kv::invio
