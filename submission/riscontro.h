#pragma once
// The comparison of every finished file with the archive it was made from:
// for each declaration of the run, the rows of section ST and the
// self-employment certifications of the declarant and of each linked
// company that the archive holds, taken while the declaration is encoded
// (inside the run's reading of the archive), are the rows the file
// carries; section SX goes out when the archive holds an amount of it. A
// row the archive holds and the file lacks, or one the file carries and
// the archive does not hold, stops the run with no file, naming the
// declaration, the section and the row.
#include "platform/archive.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kv::invio {

class RiscontroArchivio {
public:
    // The rows of the declaration (codazi, cfd) of the sections ticked in
    // `sezioni` (cover, employee income, self-employment, ST, SX), read
    // from `db` as the run reads it.
    void leggi(db::Database &db, const QString &codazi, const QString &cfd, const std::array<bool, 5> &sezioni);
    // Why the file at `percorso` is not the archive's rows of the
    // declarations it holds; nullopt when it is.
    std::optional<QString> confronta(const QString &percorso);
    // Why a declaration with rows in the archive reached no file.
    std::optional<QString> mancanti() const;

private:
    // One row the archive holds: the company it goes under (the linked
    // company's fiscal code, empty for the declarant's own), what the file
    // shows of it and how a message names it.
    struct Riga {
        QString ditta;
        QString chiave;
        QString nome;
    };
    struct Dichiarazione {
        QString codazi;
        QString cfd;
        std::vector<Riga> st;
        std::vector<Riga> au;
        bool sx = false;
        bool conSx = false;   // section SX ticked
        bool visto = false;
    };
    QHash<QString, Dichiarazione> m_dichiarazioni;   // by fiscal code, trimmed
    // The run's selections, prepared once each.
    db::Cursor &selezione(db::Database &db, const QString &sql, const db::Params &valori);
    std::map<QString, std::unique_ptr<db::Cursor>> m_selezioni;
};

} // namespace kv::invio
