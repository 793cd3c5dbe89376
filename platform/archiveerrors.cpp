// Archive errors: the description of each number our layer raises, and
// the translation of the engine's result codes into DbError (a duplicate
// key, a read-only archive, an archive held by another workstation), so a
// program sees one kind of error whichever layer found the fault.
#include "archiveinternal.h"

namespace kv::db {

using namespace detail;

namespace {

QString ourMessage(int code, const QString &arg)
{
    switch (code) {
    case ErrNoCurrentRecord:
        return QStringLiteral("Nessun record corrente.");
    case ErrFieldTooSmall:
        return QStringLiteral("Il campo %1 e' troppo piccolo per i dati che si e' tentato di inserire.").arg(arg);
    case ErrNoSuchField:
        return QStringLiteral("Campo %1 non trovato.").arg(arg);
    case ErrNoSuchTable:
        return QStringLiteral("Impossibile trovare la tabella '%1'.").arg(arg);
    case ErrNoSuchIndex:
        return QStringLiteral("'%1' non e' un indice di questa tabella.").arg(arg);
    case ErrNotUpdatable:
        return QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura.");
    case ErrNotInEdit:
        return QStringLiteral("Update o CancelUpdate senza AddNew o Edit.");
    case ErrDuplicateKey:
        return QStringLiteral("Le modifiche richieste non sono state apportate perche' creerebbero valori duplicati nell'indice %1.").arg(arg);
    case ErrClosed:
        return QStringLiteral("L'oggetto non e' piu' valido.");
    case ErrConversion:
        return QStringLiteral("Errore di conversione del tipo di dati (campo %1).").arg(arg);
    case ErrLocked:
        return QStringLiteral("L'archivio e' in uso esclusivo da un'altra postazione.");
    case ErrDataChanged:
        return QStringLiteral("Il motore di database ha interrotto il processo perche' un altro utente e l'utente corrente "
                              "stanno tentando di modificare contemporaneamente gli stessi dati.");
    case ErrRecordDeleted:
        return QStringLiteral("Record eliminato.");
    case ErrNotArchive:
        return QStringLiteral("Formato di database non riconosciuto: '%1' non e' un archivio.").arg(arg);
    }
    return arg;
}

} // namespace

namespace detail {

[[noreturn]] void raise(int code, const QString &arg)
{
    throw DbError(code, ourMessage(code, arg));
}

} // namespace detail

void Database::check(int rc, const char *what) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("archivio chiuso");
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        msg = QStringLiteral("L'archivio e' occupato da un'altra postazione; riprovare. (%1)").arg(msg);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        raise(ErrDuplicateKey, msg);
    if (primary == SQLITE_READONLY)
        raise(ErrNotUpdatable);
    if (what)
        msg = QString::fromUtf8(what) + QStringLiteral(": ") + msg;
    throw DbError(rc, msg);
}

} // namespace kv::db
