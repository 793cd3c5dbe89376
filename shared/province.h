#pragma once
// The provinces of TABMIN_PROV, as every registry checks and lists them.
#include "shared/archivio.h"

#include <QString>
#include <QStringList>

namespace kv {

// True when the abbreviation (blanks around it ignored) is a row of
// TABMIN_PROV. `rs` is the archive's RS_TABMIN_PROV, open on CHIAVE.
bool provinciaValida(const std::unique_ptr<db::Recordset> &rs, const QString &testo);

// The lines of the province pick list: "MI MILANO", the code, a blank and
// the name trimmed, in CHIAVE order.
QStringList righeProvince(const std::unique_ptr<db::Recordset> &rs);

} // namespace kv
