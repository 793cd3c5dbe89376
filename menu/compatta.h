#pragma once
// Compaction of the archive. The archive is compacted into the work file,
// the old archive is kept as the backup, and the compacted copy takes the
// archive's place by one atomic rename: at no moment is the folder left
// without an archive, and on any failure the old archive stays where it is.
#include "platform/archivesalvage.h"
#include "shared/percorsi.h"

#include <QDateTime>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {

inline const QString kFileLavoro = QStringLiteral("/mdb2003.mdb");
inline const QString kFileBlocco = QStringLiteral("/SKVPORTA.LDB");
// Beside the archive while its repair fails: which file, since when.
inline const QString kFileRiparazioneFallita = QStringLiteral("/SKVPORTA_non_riparato.txt");

enum class EsitoCompattazione { Terminata, InUso, NessunFile, Riparata };

// A section of a return that may have lost rows.
struct DichiarazioneIncompleta {
    QString codazi, cfd, quadro;
    bool operator<(const DichiarazioneIncompleta &o) const { return std::tie(codazi, cfd, quadro) < std::tie(o.codazi, o.cfd, o.quadro); }
};

// What a repair did: where the damaged file was kept, and what each table
// got back.
struct Riparazione {
    QString copiaDanneggiata;
    db::SalvageReport resoconto;
    // The returns left incomplete by the rows lost, refused or set apart,
    // once each:
    // "ditta 001, codice fiscale ..., quadro DA".
    QStringList dichiarazioniIncomplete;
    // The same returns, each once: (company code, declarant's fiscal code).
    std::vector<std::pair<QString, QString>> daRivedere;
};

// The repair's reading of the damaged file: the program beside the others.
inline const QString kProgrammaRiparazione = QStringLiteral("/KVRIPARA");

// The backup's name: the archive's name with the extension "BAK".
QString nomeCopia(const QString &nomeArchivio);

// The name the damaged archive is kept under, beside the archive: its own
// name with "_danneggiato_" and the date and time of the repair.
QString nomeDanneggiato(const QString &nomeArchivio, const QDateTime &quando);

// Compacts NomeArchivio. InUso when the lock file shows the archive open
// (nothing is touched); NessunFile when the compaction made no work file.
// An archive the engine finds damaged (or cannot read as an archive) is
// repaired instead: Riparata, with `riparazione` filled when given; InUso
// when another process holds the archive or repairs it meanwhile. The
// repair's work files have names of their own beside the archive. Any
// error raises db::DbError after the work file has been removed; until the
// repaired archive is whole, checked and synced, the archive stays as it
// was.
EsitoCompattazione compattaArchivio(const Percorsi &p, Riparazione *riparazione = nullptr);
// Tests only: called with the compacted copy's name once the copy is
// written, before it is checked.
extern std::function<void(const QString &copia)> dopoLaCopiaCompattata;

// A table as the repair's messages name it: the section or registry its
// rows are, in the office's words ("quadro ST", "percettori", "comuni").
QString descrizioneTabella(const QString &tabella);

// The message that closes a repair: the kept file, the tables that lost
// rows, the rows set apart for want of the rows they belong to, and the
// returns left incomplete, if any.
QString testoRiparazione(const Riparazione &r);

} // namespace kv
