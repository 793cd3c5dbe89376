#include "dichiaranteunico.h"

namespace kv {

std::optional<QString> altraDichiarazioneDelDichiarante(db::Database &db, const QString &codazi, const QString &cfd)
{
    // The key columns compare without trailing blanks, as the archive's
    // index on the fiscal code does.
    const db::Value altra = db.scalar(
        QStringLiteral("SELECT CODAZI FROM FRONTESPIZIO WHERE CFD = ? AND CODAZI <> ? ORDER BY CODAZI LIMIT 1"),
        {cfd, codazi});
    if (altra.isNull())
        return std::nullopt;
    return altra.toText();
}

} // namespace kv
