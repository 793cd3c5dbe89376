/*
 * Builds the Italian messages shown when a program or the archive cannot be started, read, written
 * or kept running, and tests whether the archive takes writes. The functions keep no state and
 * show nothing themselves: each returns a text, or a plain yes or no, and the caller decides what
 * to do with it. What they report comes from their arguments, from the file system at the moment
 * of the call and, for a program that ended, from the tail of its error log. The two log helpers
 * serve both messages about an ended program, so these quote the log in the same way.
 */
#include "avvio.h"

#include "platform/archivesalvage.h"
#include "platform/settings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace kv {

QString testoArchivioIllegibile(const db::DbError &e, const QString &nomeArchivio)
{
    const QString cr = QStringLiteral("\r");
    // The code is filled in with arg() before the description and the path are appended, so a "%1"
    // inside either of them stays as it is.
    QString t = QStringLiteral("Errore di run-time '%1':").arg(e.code()) + cr + cr + e.description() + cr + cr +
                QStringLiteral("Archivio: ") + nomeArchivio + cr + cr;
    // The advice depends on the kind of error: repair or a backup copy helps only a damaged file,
    // while for other codes the user is sent to check disk, network and permissions.
    if (db::isDamage(e.code()))
        return t + QStringLiteral("Per riprendere il lavoro riparare l'archivio dal menu con \"Ripara/Compatta archivio 770/2003\" "
                                  "(Utilita' varie): ogni riga leggibile viene recuperata in un nuovo archivio e il file "
                                  "danneggiato viene conservato accanto. In alternativa ripristinare una copia di sicurezza "
                                  "dell'archivio.");
    return t + QStringLiteral("Controllare che il file e la sua cartella siano raggiungibili e leggibili (disco, rete, permessi), "
                              "poi avviare di nuovo la procedura.");
}

bool archivioScrivibile(const QString &nomeArchivio)
{
    const QFileInfo f(nomeArchivio);
    // Both tests must pass, since a writable file in a folder closed to writing is not enough.
    // access() returns 0 when the right is granted, so a file that does not exist also gives
    // false. A relative name is resolved against the current directory.
    return ::access(QFile::encodeName(f.absolutePath()).constData(), W_OK) == 0
        && ::access(QFile::encodeName(f.absoluteFilePath()).constData(), W_OK) == 0;
}

QString cartellaInSolaLettura(const Percorsi &p)
{
    // access() answers as the kernel will at the first write: the account's
    // rights and a file system mounted read-only alike.
    const bool cartella = ::access(QFile::encodeName(p.PercorsoArchivi).constData(), W_OK) == 0;
    const bool archivio = ::access(QFile::encodeName(p.NomeArchivio).constData(), W_OK) == 0;
    // The empty string is the "nothing to report" answer, so callers can test the result with
    // isEmpty().
    if (cartella && archivio)
        return QString();
    // One culprit is named. With a writable folder it must be the archive that failed; when both
    // fail, only the folder is named.
    return QStringLiteral("Attenzione !!!!") + QStringLiteral("\r") +
           (cartella ? QStringLiteral("L'archivio ") + p.NomeArchivio
                     : QStringLiteral("La cartella degli archivi ") + p.PercorsoArchivi) +
           QStringLiteral(" e' di sola lettura per questo utente: i dati si possono consultare e stampare, "
                          "ma nessuna modifica potra' essere registrata; le certificazioni stampate non vengono segnate "
                          "come stampate.") + QStringLiteral("\r\r") +
           QStringLiteral("Per lavorare chiedere all'amministratore il permesso di scrittura sulla cartella e sull'archivio, "
                          "oppure indicare una cartella scrivibile in PERCORSOARCHIVI del file delle impostazioni ") +
           Settings::filePath() + QStringLiteral(" (ARCHIVI=cartella ./run.sh).");
}

QString testoProgrammaNonAvviato(const QString &nome, const QString &file, int errore)
{
    const QFileInfo f(file);
    // The order of the tests matters: the file's own state comes before the error number. A
    // missing file is reported as missing whatever `errore` holds. Folders usually carry the
    // execute bit, hence the separate isDir() test. Only a file that looks whole gets as far as
    // `errore`: ENOEXEC or EIO gives "incompleto o danneggiato", and the default 0 gives the
    // general sentence.
    const QString perche = !f.exists()                    ? QStringLiteral("Il file del programma non esiste.")
                           : !f.isExecutable() || f.isDir() ? QStringLiteral("Il file non e' un programma eseguibile.")
                           : errore == ENOEXEC || errore == EIO
                               ? QStringLiteral("Il file del programma e' incompleto o danneggiato (forse una copia interrotta).")
                               : QStringLiteral("Il sistema non ha potuto avviarlo.");
    return QStringLiteral("Impossibile avviare il programma ") + nome + QStringLiteral("\r\r") + QStringLiteral("File: ") + file +
           QStringLiteral("\r") + perche + QStringLiteral("\r\r") +
           QStringLiteral("Controllare la cartella dei programmi, indicata in PERCORSOPROGRAMMI del file delle impostazioni ") +
           Settings::filePath() + QStringLiteral(", oppure installare di nuovo la procedura con ./run.sh.");
}

namespace {

// The last lines of a log, at most `righe` lines and about 800 characters.
QString codaRegistro(const QString &registro, int righe)
{
    QFile f(registro);
    // A log that cannot be opened counts as an empty one; paragrafoRegistro then writes that it
    // says nothing more.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const qint64 dimensione = f.size();
    // Only the tail is read, however large the log: 2000 bytes start at 1200, while 300 bytes
    // would give -500 and start at 0. The 800 are bytes, so the cut may fall inside a multibyte
    // character, which goes away with the partial first line below.
    f.seek(std::max<qint64>(0, dimensione - 800));
    // Empty lines are skipped here so that they do not use up the `righe` allowed.
    QStringList l = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (dimensione > 800 && !l.isEmpty())
        l.removeFirst(); // cut in the middle
    // Lines go from the front, so the newest remain: with 8 lines and a limit of 5, the 3 oldest
    // are dropped.
    while (l.size() > righe)
        l.removeFirst();
    return l.join(QStringLiteral("\r")).trimmed();
}

// The last lines of a program's error log, or that it says nothing more.
QString paragrafoRegistro(const QString &registro)
{
    const QString coda = codaRegistro(registro, 5);
    return coda.isEmpty() ? QStringLiteral("Il registro degli errori ") + registro + QStringLiteral(" non dice altro.")
                          : QStringLiteral("Ultime righe del registro degli errori ") + registro + QStringLiteral(":\r") + coda;
}

} // namespace

QString testoProgrammaTerminato(const QString &nome, const QString &file, int codice, int segnale, const QString &registro)
{
    const QString cr = QStringLiteral("\r");
    // A signal other than 0 decides the wording and `codice` is then left out; the exit code is
    // quoted only when `segnale` is 0.
    const QString come = segnale != 0 ? QStringLiteral("e' stato interrotto dal sistema (segnale %1)").arg(segnale)
                                      : QStringLiteral("si e' chiuso con il codice di uscita %1").arg(codice);
    return QStringLiteral("Il programma ") + nome + QStringLiteral(" ") + come +
           QStringLiteral(" prima di aprire la sua finestra.") + cr + cr + QStringLiteral("File: ") + file + cr + cr +
           paragrafoRegistro(registro) +
           cr + cr +
           QStringLiteral("Il file del programma o una libreria che usa puo' essere incompleto o mancante (una copia o un "
                          "aggiornamento interrotti): reinstallare la procedura con ./run.sh, poi avviare di nuovo il "
                          "programma dal menu. Se l'errore resta, conservare il registro ") +
           registro + QStringLiteral(" per l'assistenza.");
}

namespace {

// How a program ended, in words: the signal's cause as the user meets it,
// or the code.
QString comeTerminato(int codice, int segnale)
{
    struct Segnale {
        int numero;
        const char *nome;
        const char *causa;
    };
    // Keyed by the system's constants because some signal numbers differ between platforms. Each
    // `causa` must read on from "e' stato interrotto dal sistema", so a new entry needs a phrase
    // that fits there.
    static const Segnale kSegnali[] = {
        {SIGSEGV, "SIGSEGV", "per un accesso non valido alla memoria"},
        {SIGABRT, "SIGABRT", "per un errore interno che lo ha fatto arrestare"},
        {SIGKILL, "SIGKILL", "con una chiusura forzata (da un altro programma, dall'utente o per mancanza di memoria)"},
        {SIGTERM, "SIGTERM", "con una richiesta di chiusura"},
        {SIGBUS, "SIGBUS", "per un file o una memoria non piu' raggiungibili"},
        {SIGFPE, "SIGFPE", "per un errore di calcolo"},
        {SIGILL, "SIGILL", "per un'istruzione non valida"},
        {SIGHUP, "SIGHUP", "per la chiusura della sessione"},
        {SIGINT, "SIGINT", "con un'interruzione da tastiera"},
        {SIGPIPE, "SIGPIPE", "per una scrittura su un canale chiuso"},
    };
    if (segnale != 0) {
        // On Linux, signal 11 matches SIGSEGV and gives "per un accesso non valido alla memoria
        // (segnale 11, SIGSEGV)".
        for (const Segnale &s : kSegnali)
            if (s.numero == segnale)
                return QStringLiteral("e' stato interrotto dal sistema %1 (segnale %2, %3)")
                    .arg(QString::fromUtf8(s.causa))
                    .arg(segnale)
                    .arg(QLatin1String(s.nome));
        // A signal outside the table, such as SIGQUIT, is still reported, by number alone.
        return QStringLiteral("e' stato interrotto dal sistema (segnale %1)").arg(segnale);
    }
    return QStringLiteral("si e' chiuso con il codice di uscita %1, che segnala un errore (un programma che finisce "
                          "normalmente esce con il codice 0)")
        .arg(codice);
}

} // namespace

// The text tells the user that the menu is now checking the whole archive, so it suits only a
// caller that starts that check.
QString testoProgrammaInterrotto(const QString &nome, int codice, int segnale, const QString &registro)
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Il programma ") + nome + QStringLiteral(" si e' chiuso in modo anomalo mentre era in uso: ") +
           comeTerminato(codice, segnale) + QStringLiteral(".") + cr + cr +
           paragrafoRegistro(registro) +
           cr + cr +
           QStringLiteral("Quanto non era ancora stato salvato nella finestra del programma e' perso; quanto salvato prima "
                          "resta nell'archivio, che il menu ora controlla per intero. Avviare di nuovo il programma dal menu "
                          "e controllare l'ultimo lavoro fatto; se l'errore si ripete, conservare il registro ") +
           registro + QStringLiteral(" per l'assistenza.");
}

// Takes no error code, so the caller must already know that the archive is damaged. The closing
// sentence announces that the program ends, which is left to the caller. The repair command is
// quoted here and in testoArchivioIllegibile; if its caption changes, both texts must follow.
QString testoArchivioDanneggiatoInUso(const QString &nomeArchivio)
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("L'archivio ") + nomeArchivio + QStringLiteral(" e' danneggiato: il lavoro non puo' continuare.") + cr + cr +
           QStringLiteral("Dal menu scegliere \"Ripara/Compatta archivio 770/2003\" (Utilita' varie): ogni riga leggibile "
                          "viene recuperata in un nuovo archivio e il file danneggiato viene conservato accanto. In alternativa "
                          "ripristinare una copia di sicurezza dell'archivio.") +
           cr + cr + QStringLiteral("Il programma viene chiuso e si torna al menu.");
}

} // namespace kv
