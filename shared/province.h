#pragma once
// The provinces of TABMIN_PROV, as every registry lists them (the check of
// a province is codiciDelleTabelle's, shared/tabellecodici.h).
#include "shared/archivio.h"

#include <QString>
#include <QStringList>

namespace kv {

// The lines of the province pick list: "MI MILANO", the code, a blank and
// the name trimmed, in CHIAVE order.
QStringList righeProvince(const std::unique_ptr<db::Recordset> &rs);

} // namespace kv
