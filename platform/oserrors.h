#pragma once
// The system's file errors in Italian words, for the messages of every
// program: the system's own texts follow its locale and may be English.
#include <QString>

namespace kv {

// The description of the error number `errore` (ENOSPC: "Il disco e' pieno").
QString descrizioneErroreDisco(int errore);

} // namespace kv
