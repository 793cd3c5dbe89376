#pragma once
// The folder list of the windows that pick a folder (the output folder of
// the submission, the folder of a file to reload): ".." and the subfolders
// of the current folder, and the folder a double click on a line leads to.
#include <QString>

class QListWidget;

namespace kv {

// Fills the list with ".." and the subfolders of `cartella`, by name.
void elencaCartelle(QListWidget *lista, const QString &cartella);
// The folder the list's current line leads to from `cartella` (its parent
// for ".."); empty when no line is current.
QString cartellaDellaRiga(const QListWidget *lista, const QString &cartella);

} // namespace kv
