#pragma once
// What the page image generator writes beside each box: the field's caption
// as its entry or registry screen shows it, or for the keys and counters no
// screen shows the model's own words; the heading of the section the box
// stands under; and the widths of the fields printed as stored, from the
// archive's own columns.
#include "printing/disegnomoduli.h"
#include "platform/archive.h"

namespace kv {

// The table a field of the model pages lives in, by its name.
QString tabellaArchivioDelCampo(const QString &campo);
LarghezzaCampo larghezzaDaArchivio(db::Database &db);
QString etichettaVoce(const Voce &v);
// The heading of the month marks, which fall on the months not worked.
inline const QString kDidascaliaMesiNonLavorati = QStringLiteral("Mesi non lavorati");
QString sezioneVoce(const Voce &v);

} // namespace kv
