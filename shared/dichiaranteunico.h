#pragma once
// One fiscal code is one declaration: every door that creates a cover page
// or gives one a new fiscal code asks, inside its write transaction, whether
// another cover page already holds that fiscal code. Archives that already
// hold two keep them; only a new one is refused.
#include "platform/archive.h"

#include <QString>
#include <optional>

namespace kv {

// The company code of a cover page holding the fiscal code `cfd` under a
// company code other than `codazi` (the lowest, when several); none when the
// fiscal code is that declaration's alone. Trailing blanks do not count.
std::optional<QString> altraDichiarazioneDelDichiarante(db::Database &db, const QString &codazi, const QString &cfd);

} // namespace kv
