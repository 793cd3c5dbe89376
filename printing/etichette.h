#pragma once
// What the page image generator writes beside each box: the field's caption
// where an entry program's catalogue has one, else the field name; and the
// widths of the fields printed as stored, from the archive's own columns.
#include "printing/disegnomoduli.h"
#include "platform/archive.h"

namespace kv {

// The table a field of the model pages lives in, by its name.
QString tabellaDelCampo(const QString &campo);
LarghezzaCampo larghezzaDaArchivio(db::Database &db);
QString etichettaVoce(const Voce &v);

} // namespace kv
