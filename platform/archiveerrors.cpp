// Archive errors: the description of each number our layer raises, and
// the translation of the engine's result codes into DbError (a duplicate
// key, a read-only archive, an archive held by another workstation), so a
// program sees one kind of error whichever layer found the fault.
#include "archiveinternal.h"
#include "archiverelations.h"
#include "archivesalvage.h"
#include "messages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>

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
    case ErrMissingParent:
        return QStringLiteral("Dati collegati non trovati in archivio: i dati non sono stati memorizzati");
    case ErrNotArchive:
        return QStringLiteral("Formato di database non riconosciuto: '%1' non e' un archivio.").arg(arg);
    }
    return arg;
}

} // namespace

namespace {

std::mutex damageMutex;
DamageListener damageListener;

} // namespace

void setDamageListener(DamageListener listener)
{
    const std::lock_guard<std::mutex> l(damageMutex);
    damageListener = std::move(listener);
}

namespace detail {

void noticeDamage(const QString &path, const DbError &e)
{
    if (!isDamage(e.code()))
        return;
    DamageListener l;
    {
        const std::lock_guard<std::mutex> g(damageMutex);
        l = damageListener;
    }
    if (l)
        l(path, e);
}

[[noreturn]] void raise(int code, const QString &arg)
{
    throw DbError(code, ourMessage(code, arg));
}

QString engineDescription(int rc, const QString &engineText)
{
    // The engine's own words are English: they go to the log, for whoever
    // looks into the fault, and the user reads ours.
    logEvent(QStringLiteral("MOTORE|%1|%2").arg(rc).arg(engineText));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return QStringLiteral("L'archivio e' occupato da un'altra postazione; riprovare.");
    case SQLITE_FULL:
        return QStringLiteral("Il disco e' pieno.");
    case SQLITE_CORRUPT:
        return QStringLiteral("L'archivio e' danneggiato.");
    case SQLITE_NOTADB:
        return QStringLiteral("Il file non e' un archivio.");
    case SQLITE_IOERR:
        return QStringLiteral("Errore di lettura o scrittura sul disco dell'archivio.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile aprire il file dell'archivio.");
    case SQLITE_READONLY:
        return QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Accesso all'archivio negato.");
    case SQLITE_NOMEM:
        return QStringLiteral("Memoria insufficiente.");
    case SQLITE_NOLFS:
    case SQLITE_TOOBIG:
        return QStringLiteral("Dati troppo grandi per l'archivio.");
    case SQLITE_CONSTRAINT:
        // A rule of the archive that refuses the row says why in its own
        // words (RAISE); the engine's own checks only in the log.
        if (rc == SQLITE_CONSTRAINT_TRIGGER && !engineText.isEmpty())
            return QStringLiteral("Il valore non e' ammesso dall'archivio: %1").arg(engineText);
        return QStringLiteral("Il valore non e' ammesso dall'archivio.");
    case SQLITE_MISMATCH:
        return QStringLiteral("Errore di conversione del tipo di dati.");
    case SQLITE_SCHEMA:
        return QStringLiteral("La struttura dell'archivio e' cambiata durante l'operazione; riprovare.");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("Operazione sull'archivio interrotta.");
    case SQLITE_ERROR: {
        // A table or field the archive lacks (an older or damaged archive):
        // named as our own layer names it.
        static const QRegularExpression manca(QStringLiteral("^no such (table|column): (?:main\\.)?(\\S+)$"));
        const QRegularExpressionMatch m = manca.match(engineText);
        if (m.hasMatch())
            return ourMessage(m.captured(1) == QLatin1String("table") ? ErrNoSuchTable : ErrNoSuchField, m.captured(2));
        return QStringLiteral("Errore nell'uso dell'archivio.");
    }
    default:
        return QStringLiteral("Errore dell'archivio (codice %1).").arg(rc);
    }
}

} // namespace detail

void Database::check(int rc, const char *what) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    const QString engine = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("archivio chiuso");
    const int primary = rc & 0xff;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // "UNIQUE constraint failed: TABLE.FIELD, ...": the fields name the
        // index in the message; the rest of the text only goes to the log.
        const qsizetype colon = engine.indexOf(QLatin1Char(':'));
        logEvent(QStringLiteral("MOTORE|%1|%2").arg(rc).arg(engine));
        raise(ErrDuplicateKey, colon >= 0 ? engine.mid(colon + 1).trimmed() : QString());
    }
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) {
        // A statement outside a transaction, its own commit: undone already,
        // so what it lacked cannot be read back any more.
        logEvent(QStringLiteral("MOTORE|%1|%2").arg(rc).arg(engine));
        throw DbError(ErrMissingParent,
                      QStringLiteral("Dati collegati non trovati in archivio: i dati non sono stati memorizzati"));
    }
    const QString cartella = m_path.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
    if (primary == SQLITE_READONLY) {
        logEvent(QStringLiteral("MOTORE|%1|%2").arg(rc).arg(engine));
        // The engine opens a file it may not write read-only: the first
        // store is where the user learns it, so it names the folder and
        // what to do.
        if (cartella.isEmpty() || m_mode == OpenMode::ReadOnly)
            raise(ErrNotUpdatable);
        throw DbError(ErrNotUpdatable, ourMessage(ErrNotUpdatable, QString()) +
                                           QStringLiteral(" L'archivio %1 o la sua cartella %2 non si possono modificare "
                                                          "da questo utente: chiedere all'amministratore il permesso di scrittura, "
                                                          "oppure lavorare su un archivio in una cartella scrivibile.")
                                               .arg(QDir::toNativeSeparators(m_path), cartella));
    }
    QString msg = m_db ? engineDescription(rc, engine) : QStringLiteral("L'archivio non e' aperto.");
    if (m_db && primary == SQLITE_FULL && !cartella.isEmpty())
        msg = QStringLiteral("Il disco e' pieno (cartella %1).").arg(cartella);
    // A journal that cannot be made beside the archive: a folder this
    // account may not write.
    if (m_db && primary == SQLITE_CANTOPEN && !cartella.isEmpty())
        msg += QStringLiteral(" Controllare che la cartella %1 sia scrivibile da questo utente.").arg(cartella);
    if (what)
        msg = QString::fromUtf8(what) + QStringLiteral(": ") + msg;
    DbError e(rc, msg);
    noticeDamage(m_path, e);
    throw e;
}

} // namespace kv::db
