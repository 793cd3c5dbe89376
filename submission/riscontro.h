#pragma once
// The comparison of every finished file with the archive it was made from:
// for each declaration of the run, the rows the archive holds, taken while
// the declaration is encoded (inside the run's reading of the archive),
// are the rows the file carries:
// - section ST: each payment row under its company (the declarant, or the
//   linked company whose code element opens its rows), by its period;
// - section SX: each amount and mark of each row at its rigo and colonna,
//   with its value;
// - records G: one module for each company and payee with employee-income
//   certifications, the company by its code element, the payee by the
//   header and by the code of quadro DA that opens the module;
// - records H: each self-employment certification under its company and
//   payee.
// A row the archive holds and the file lacks, one the file carries and the
// archive does not hold, or a value that differs, stops the run with no
// file, naming the declaration, the section and the row. The messages'
// descriptions of rows are formed only for the row a message names.
//
// An export to disks compares each disk as it is closed: a declaration that
// goes on to the next disk is held for it, and what a disk carries of it
// must already be the archive's; what the archive holds and no disk
// carried is told when the declaration ends.
#include "platform/archive.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kv::invio {

class RiscontroArchivio {
public:
    // Amounts as the run writes them: whole units (truncated) or to the cent.
    void importiNonTroncati(bool nonTroncati) { m_nonTroncati = nonTroncati; }
    // The rows of the declaration (codazi, cfd) of the sections ticked in
    // `sezioni` (cover, employee income, self-employment, ST, SX), read
    // from `db` as the run reads it.
    void leggi(db::Database &db, const QString &codazi, const QString &cfd, const std::array<bool, 5> &sezioni);
    // Why the file at `percorso` is not the archive's rows of the
    // declarations it holds; nullopt when it is. With `altriDischi` the
    // file's last declaration goes on in the next file compared: what it
    // carries so far is compared, what it lacks waits for that file.
    std::optional<QString> confronta(const QString &percorso, bool altriDischi = false);
    // The file last compared is kept (it got its name): the next one goes
    // on from it. Until then a file compared again (a disk written again)
    // is compared as the first time.
    void accetta();
    // Why a declaration with rows in the archive reached no file.
    std::optional<QString> mancanti() const;

    // One company of a declaration's return as the file names it: its
    // fiscal code, empty for the declarant's own rows, "?" for rows of the
    // declaration no company takes.
    struct Riga {
        QString ditta;
        QString valore;   // what the file shows of the row (a period, a payee)
        std::int64_t seq = 0;
        QString altro;    // a further text a message names it by (the tax code)
        QString fuori;    // why no company of the declaration takes it
    };
    // An amount or mark at its place: the key packs the place, the value is
    // in cents (a mark is 1); `riga` indexes the row that holds it.
    struct Valore {
        std::uint64_t chiave = 0;
        std::int64_t valore = 0;
        int riga = 0;
        bool operator<(const Valore &o) const { return chiave < o.chiave; }
    };

private:
    struct Dichiarazione {
        QString codazi;
        QString cfd;
        std::vector<Riga> st;
        std::vector<Riga> au;
        // Section SX: the places and values; the rows by their SEQ.
        std::vector<Valore> sx;
        std::vector<QString> righeSX;
        // Records G: one module for each company and payee.
        std::vector<Riga> dip;
        bool visto = false;
    };
    // What the files carry of one declaration, as far as read.
    struct Letta {
        std::map<std::pair<int, int>, QString> st, au;   // by module and rigo
        std::vector<Valore> sx;
        std::map<int, QString> moduliG;   // by module number: company and payee
        QString dittaST, dittaAU, dittaG;
    };
    std::optional<QString> confrontaDichiarazione(Dichiarazione &d, Letta &l, bool completa) const;
    QHash<QString, Dichiarazione> m_dichiarazioni;   // by fiscal code, trimmed
    bool m_nonTroncati = false;
    // A declaration that goes on in the next disk, and what the disks so far
    // carried of it.
    QString m_inCorso, m_inCorsoDopo;
    std::unique_ptr<Letta> m_lettaInCorso, m_lettaInCorsoDopo;
    // The run's selections, prepared once each.
    db::Cursor &selezione(db::Database &db, const QString &sql, const db::Params &valori);
    std::map<QString, std::unique_ptr<db::Cursor>> m_selezioni;
};

} // namespace kv::invio
