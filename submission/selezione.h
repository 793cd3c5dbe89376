#pragma once
// The lists of the generation screen, apart from the window: the company
// lines of the declarations, the sender and sender-type code lists, the
// output folder's trailing separator and the list of produced files.
#include "shared/archivio.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::invio {

// One line per cover page (rigaDichiarazione, the name as stored), in key
// order (CODAZI, CFD).
QStringList CARICALISTAAZIENDE(db::Database &db);
// The refusal of a selection that would put one declarant twice into a
// file (an archive may hold two declarations of one fiscal code from
// before): the first fiscal code two lines share, with both company codes;
// none when every declarant is selected once.
std::optional<QString> dichiaranteDueVolte(const QStringList &righe);
// One line per sender of a known kind, in code order.
QStringList righeFornitori(db::Database &db);
// The eighteen lines of the sender-type list.
QStringList righeTipiFornitore();
// The type a line of that list stands for (a continuation line gives its
// entry's code).
QString tipoDaRiga(const QStringList &righe, int riga);

// The folder with one trailing "/".
QString IMPOSTADIRECTORY(const QString &percorso);

// One produced file of the folder.
struct FileProdotto {
    QString nome;        // "MOD77003.001"
    QDateTime quando;    // last written
    // The 85-character line of the list for the order: 0 by date, 1 by name.
    QString riga(int ordine) const;
};
// The files MOD77003.??? of the folder whose ending is a number, in the
// order of their list lines.
std::vector<FileProdotto> fileProdotti(const QString &cartella, int ordine);

} // namespace kv::invio
