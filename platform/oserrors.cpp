/*
 * Maps an errno value to a fixed Italian phrase in a single switch, keeping no state and not
 * reading errno itself.
 */
#include "oserrors.h"

#include <cerrno>

namespace kv {

// Pass errno as saved right after the failing call: a later library call may overwrite it.
QString descrizioneErroreDisco(int errore)
{
    switch (errore) {
    case ENOSPC:
        return QStringLiteral("Il disco e' pieno");
    case EDQUOT:
        return QStringLiteral("Lo spazio su disco concesso all'utente e' esaurito");
    case EFBIG:
        return QStringLiteral("Il file supera la dimensione massima consentita");
    case EACCES:
    case EPERM:
        return QStringLiteral("Accesso negato");
    case EROFS:
        return QStringLiteral("Il disco e' protetto da scrittura");
    case ENOENT:
        return QStringLiteral("Cartella inesistente");
    case ENOTDIR:
        return QStringLiteral("Nel percorso c'e' un file al posto di una cartella");
    case EIO:
        return QStringLiteral("Errore di lettura o scrittura sul disco");
    case EEXIST:
        return QStringLiteral("Il file esiste gia'");
    case ENAMETOOLONG:
        return QStringLiteral("Nome del file troppo lungo");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Troppi file aperti");
    // Zero lands here too; the number stays in the text so the cause can be looked up: EBUSY, 16
    // on Linux, gives "Errore del disco (codice 16)".
    default:
        return QStringLiteral("Errore del disco (codice %1)").arg(errore);
    }
}

} // namespace kv
