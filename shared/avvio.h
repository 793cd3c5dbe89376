#pragma once
// What a program says when it cannot start or cannot work as asked: which
// file or folder, what happened and what the user can do.
#include "platform/archive.h"
#include "shared/percorsi.h"

#include <QString>

namespace kv {

// The message of a program that cannot start on its archive: the engine's
// error, the archive's path and what the user can do (repair a damaged one,
// or restore a copy).
QString testoArchivioIllegibile(const db::DbError &e, const QString &nomeArchivio);

// When this account cannot write the archive or its folder (a read-only
// folder, file or disk), the message that says so and what to do; empty
// otherwise.
QString cartellaInSolaLettura(const Percorsi &p);

// True when this account can store into the archive `nomeArchivio`: the
// file and its folder (where the engine makes its journal) take writes.
bool archivioScrivibile(const QString &nomeArchivio);

// The message for a program of the suite that could not be started from
// `file`: which, why (from the file, or the system's error number
// `errore` when the file looks whole), and where to look.
QString testoProgrammaNonAvviato(const QString &nome, const QString &file, int errore = 0);

// The message for a program started from `file` that ended before its
// window was ready, without a word of its own: which, how it ended (exit
// code or signal), the last lines of its error log `registro`, and what to
// do.
QString testoProgrammaTerminato(const QString &nome, const QString &file, int codice, int segnale, const QString &registro);

// The message for a program started from the menu that ended, once its
// window was up, by a signal (a crash, a kill) or with a non-zero code and
// no word of its own: which, how it ended in words, the last lines of its
// error log `registro`, and what to do.
QString testoProgrammaInterrotto(const QString &nome, int codice, int segnale, const QString &registro);

// The message of a program that meets a damaged archive while it runs:
// which archive, what to do, and that the program ends and the menu comes
// back.
QString testoArchivioDanneggiatoInUso(const QString &nomeArchivio);

} // namespace kv
