#include "compatta.h"
#include "platform/oserrors.h"

#include "platform/archive.h"
#include "platform/archivesalvage.h"
#include "platform/lockfile.h"
#include "platform/messages.h"
#include "shared/controllovalori.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QDir>
#include <QSysInfo>
#include <QTemporaryFile>

#include <optional>
#include <set>
#include <tuple>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

[[noreturn]] void erroreFile(const QString &cosa)
{
    throw db::DbError(75, QStringLiteral("Errore di accesso al percorso/file: %1 (%2)").arg(cosa, descrizioneErroreDisco(errno)));
}

void rimuovi(const QString &f)
{
    if (QFileInfo::exists(f) && !QFile::remove(f))
        erroreFile(f);
}

} // namespace

QString nomeCopia(const QString &nomeArchivio)
{
    const QString t = nomeArchivio.trimmed();
    return nomeArchivio.left(t.size() - 3) + QStringLiteral("BAK");
}

namespace {

// Puts the finished work file in the archive's place: first it takes the
// old archive's permission bits and owner, then the old archive gets the
// name `copia` as well (a hard link, or a synced copy), and only then the
// work file takes the archive's name by one atomic rename.
void mettiAlPosto(const Percorsi &p, const QString &lavoro, const QString &copia)
{
    const QByteArray a = QFile::encodeName(p.NomeArchivio), l = QFile::encodeName(lavoro);
    // The new archive is the old one's for every account that could use
    // it: its permission bits, and its owner and group where this process
    // may set them.
    struct stat vecchio;
    if (::stat(a.constData(), &vecchio) != 0)
        erroreFile(p.NomeArchivio);
    if (::chmod(l.constData(), vecchio.st_mode & 07777) != 0)
        erroreFile(lavoro);
    if (::chown(l.constData(), vecchio.st_uid, vecchio.st_gid) != 0 && errno != EPERM)
        erroreFile(lavoro);
    if (::chown(l.constData(), uid_t(-1), vecchio.st_gid) != 0 && errno != EPERM)
        erroreFile(lavoro);
    if (!db::syncFile(lavoro))
        erroreFile(lavoro);
    const QByteArray c = QFile::encodeName(copia);
    if (::link(a.constData(), c.constData()) != 0) {
        if (!QFile::copy(p.NomeArchivio, copia) || !db::syncFile(copia)) {
            QFile::remove(copia);
            erroreFile(copia);
        }
    }
    db::syncFolder(p.PercorsoArchivi);
    logEvent(QStringLiteral("SOSTITUZIONE|") + copia);
    if (::rename(l.constData(), a.constData()) != 0)
        erroreFile(p.NomeArchivio);
    db::syncFolder(p.PercorsoArchivi);
}

// The section a table's rows belong to, for the list of incomplete returns.
QString quadroDella(const QString &tabella)
{
    static const std::pair<const char *, const char *> quadri[] = {
        {"FRONTESPIZIO", "frontespizio"}, {"QUADROLDIP1", "quadro DA"}, {"QUADROLDIP2", "quadro DB"},
        {"QUADROLDIP3", "quadro DC"},     {"QUADROLDIP4", "quadro DD"}, {"QUADROLAUT", "quadro AU"},
        {"QUADROST", "quadro ST"},        {"QUADROSX", "quadro SX"}};
    for (const auto &[t, q] : quadri)
        if (tabella.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(q);
    return QString();
}

// The returns whose rows the repair lost, refused or set apart: a section
// row lost or refused names its own return (company code, declarant's
// fiscal code) by the key its index keeps; a row whose parent was lost (a
// payee, a fee payee, a linked company, a declaration, an heir's deceased)
// was set apart, and names the return it belonged to.
QStringList dichiarazioniIncomplete(const db::SalvageReport &r)
{
    std::set<std::tuple<QString, QString, QString>> elenco;
    auto valore = [](const db::SalvagedRow &riga, const char *campo) -> std::optional<QString> {
        for (qsizetype i = 0; i < riga.columns.size() && size_t(i) < riga.values.size(); ++i)
            if (riga.columns[i].compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return riga.values[size_t(i)].toText().trimmed();
        return std::nullopt;
    };
    // A lost or refused row's key as its index keeps it: a refused row's
    // own values may be the damage. (A refused row its index does not list
    // is a damaged copy of a row its index lists, counted lost.)
    for (const db::SalvagedRow &riga : r.lostKeys) {
        const QString quadro = quadroDella(riga.table);
        const auto codazi = valore(riga, "CODAZI"), cfd = valore(riga, "CFD");
        if (!quadro.isEmpty() && codazi && cfd)
            elenco.insert({*codazi, *cfd, quadro});
    }
    for (const db::SetApartRows &s : r.setApart) {
        const QString quadro = quadroDella(s.table);
        if (!quadro.isEmpty())
            for (const auto &[codazi, cfd] : s.returns)
                elenco.insert({codazi, cfd, quadro});
    }
    QStringList out;
    for (const auto &[codazi, cfd, quadro] : elenco)
        out << QStringLiteral("ditta %1, codice fiscale %2, %3").arg(codazi, cfd, quadro);
    return out;
}

// Each return the repair lists stays marked in the repaired archive until
// the office reviews it (by its line "ditta ..., codice fiscale ...").
void segnaDaVerificare(const QString &archivio, const QStringList &dichiarazioni)
{
    static const QRegularExpression chiave(QStringLiteral("^ditta ([^,]*), codice fiscale ([^,]*)(,|$)"));
    std::set<std::pair<QString, QString>> segnate;
    for (const QString &d : dichiarazioni)
        if (const QRegularExpressionMatch m = chiave.match(d); m.hasMatch())
            segnate.insert({m.captured(1), m.captured(2)});
    if (segnate.empty())
        return;
    auto db = db::Database::open(archivio, db::OpenMode::Exclusive);
    db::markForReview(*db, segnate);
    db->close();
}

// Identity of the file found damaged: a repair starts only on that file.
struct Identita {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    bool operator==(const Identita &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

std::optional<Identita> identita(const QString &file)
{
    struct stat s;
    if (::stat(QFile::encodeName(file).constData(), &s) != 0)
        return std::nullopt;
    return Identita{s.st_dev, s.st_ino, s.st_size, s.st_mtim};
}

// The work files of a repair: beside the archive, named after this
// workstation and process, so that no other run takes or removes them.
QString nomiDiLavoro()
{
    return QStringLiteral("SKVPORTA_riparazione_") + QSysInfo::machineHostName();
}

QString prefissoLavoro(const Percorsi &p, qint64 pid)
{
    return p.PercorsoArchivi + QLatin1Char('/') + nomiDiLavoro() + QStringLiteral("_%1_").arg(pid);
}

// A name of this run's own, reserved by creating it; the work files a
// killed repair of this workstation left are removed first.
QString fileDiLavoro(const Percorsi &p)
{
    const QString nostri = nomiDiLavoro();
    for (const QString &f : QDir(p.PercorsoArchivi).entryList({nostri + QStringLiteral("_*")}, QDir::Files)) {
        const qint64 pid = f.mid(nostri.size() + 1).section(QLatin1Char('_'), 0, 0).toLongLong();
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(p.PercorsoArchivi + QLatin1Char('/') + f);
    }
    QTemporaryFile f(prefissoLavoro(p, ::getpid()) + QStringLiteral("XXXXXX.tmp"));
    f.setAutoRemove(false);
    if (!f.open())
        erroreFile(f.fileTemplate());
    return f.fileName();
}

EsitoCompattazione ripara(const Percorsi &p, const std::optional<Identita> &trovato, Riparazione *riparazione)
{
    // One repair at a time: the line in the lock file is taken only when no
    // other process holds the archive, and kept to the end.
    const QString voce = db::LockFile::addAlone(p.NomeArchivio);
    if (voce.isEmpty())
        return EsitoCompattazione::InUso;
    struct Rilascio {
        const QString &archivio, &voce;
        ~Rilascio() { db::LockFile::remove(archivio, voce); }
    } rilascio{p.NomeArchivio, voce};
    // Another workstation has repaired it meanwhile: not again.
    if (!trovato || identita(p.NomeArchivio) != trovato)
        return EsitoCompattazione::InUso;

    const QString lavoro = fileDiLavoro(p);
    Riparazione r;
    try {
        r.resoconto = db::salvageArchive(p.NomeArchivio, p.PercorsoArchivi + kModello, lavoro,
                                         p.PercorsoProgrammi + kProgrammaRiparazione, rigaRecuperataErrata);
        r.dichiarazioniIncomplete = dichiarazioniIncomplete(r.resoconto);
        segnaDaVerificare(lavoro, r.dichiarazioniIncomplete);
        // Each step is logged: a kill test holds the run at it.
        logEvent(QStringLiteral("RIPARA|ARCHIVIO RECUPERATO|") + lavoro);
        QString copia = nomeDanneggiato(p.NomeArchivio, QDateTime::currentDateTime());
        for (int n = 2; QFileInfo::exists(copia) || QFileInfo(copia).isSymLink(); ++n)
            copia = nomeDanneggiato(p.NomeArchivio, QDateTime::currentDateTime()).chopped(4) + QStringLiteral("_%1.MDB").arg(n);
        mettiAlPosto(p, lavoro, copia);
        r.copiaDanneggiata = copia;
    } catch (...) {
        QFile::remove(lavoro);
        throw;
    }
    for (const db::SalvagedTable &t : r.resoconto.tables)
        logEvent(QStringLiteral("RIPARA|%1|%2|%3|%4|%5").arg(t.name).arg(t.recovered).arg(t.lostUnknown ? QStringLiteral("?") : QString::number(t.lost)).arg(t.refused).arg(t.fromTemplate));
    if (riparazione)
        *riparazione = r;
    return EsitoCompattazione::Riparata;
}

} // namespace

QString nomeDanneggiato(const QString &nomeArchivio, const QDateTime &quando)
{
    const QFileInfo f(nomeArchivio);
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_danneggiato_") +
           quando.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".MDB");
}

EsitoCompattazione compattaArchivio(const Percorsi &p, Riparazione *riparazione)
{
    // Lines of processes of this machine that died do not count; a lock
    // file of another workstation, or one we cannot read, does.
    db::LockFile::inUse(p.NomeArchivio);
    if (ESISTEFILE(p.PercorsoArchivi + kFileBlocco))
        return EsitoCompattazione::InUso;
    const std::optional<Identita> trovato = identita(p.NomeArchivio);

    const QString lavoro = p.PercorsoArchivi + kFileLavoro;
    rimuovi(lavoro);
    try {
        // Held exclusively from the check to the rename: a program that
        // starts meanwhile waits, and then opens the compacted archive (or
        // stops with the engine's error when the wait is too long); nobody
        // writes into the old file, which becomes the backup.
        std::unique_ptr<db::Database> db;
        bool danneggiato = false;
        try {
            db = db::Database::open(p.PercorsoArchivi + kArchivio, db::OpenMode::Exclusive);
            // A damaged page may lie where a copy would not look: the
            // engine checks every page and index first.
            const QString ok = db->scalar(QStringLiteral("PRAGMA integrity_check")).toText();
            if (ok != QLatin1String("ok")) {
                logEvent(QStringLiteral("COMPATTA|danneggiato|") + ok);
                danneggiato = true;
            } else {
                db->execute(QStringLiteral("VACUUM INTO ?"), {lavoro});
            }
        } catch (const db::DbError &e) {
            // Another workstation took it meanwhile (a repair holds it
            // through the lock file), or another tool holds it past the
            // wait: in use, not a failure.
            if (e.code() == db::ErrLocked || db::isBusy(e.code()))
                return EsitoCompattazione::InUso;
            if (!db::isDamage(e.code()))
                throw;
            logEvent(QStringLiteral("COMPATTA|danneggiato|%1 %2").arg(e.code()).arg(e.description()));
            danneggiato = true;
        }
        if (danneggiato) {
            // The recovery reads the file through a handle of its own.
            if (db)
                db->close();
            QFile::remove(lavoro);
            return ripara(p, trovato, riparazione);
        }
        if (!QFileInfo::exists(lavoro))
            return EsitoCompattazione::NessunFile;
        {
            auto check = db::Database::open(lavoro, db::OpenMode::Exclusive);
            const QString ok = check->scalar(QStringLiteral("PRAGMA integrity_check")).toText();
            check->close();
            if (ok != QLatin1String("ok")) {
                // The engine's list of faults is English: the log keeps it.
                logEvent(QStringLiteral("COMPATTA|integrita'|") + ok);
                throw db::DbError(3049, QStringLiteral("La copia compattata non e' integra."));
            }
        }
        const QString copia = nomeCopia(p.NomeArchivio);
        rimuovi(copia);
        mettiAlPosto(p, lavoro, copia);
        db->close();
    } catch (...) {
        QFile::remove(lavoro);
        throw;
    }
    return EsitoCompattazione::Terminata;
}

QString testoRiparazione(const Riparazione &r)
{
    const QString cr = QStringLiteral("\r");
    QString t = QStringLiteral("Riparazione archivio 770 terminata") + cr + cr +
                QStringLiteral("L'archivio danneggiato e' conservato come ") + r.copiaDanneggiata + cr + cr;
    const db::SalvageReport &s = r.resoconto;
    std::int64_t recuperate = 0;
    for (const db::SalvagedTable &x : s.tables)
        recuperate += x.recovered;
    if (recuperate == 0 && s.unplaced.empty() && s.refused.empty())
        return t + QStringLiteral("Dell'archivio danneggiato non si e' potuta leggere nessuna riga: l'archivio riparato ha solo "
                                  "le tabelle del modello.") + cr +
               QStringLiteral("Ripristinare una copia di sicurezza dell'archivio.");
    const std::vector<db::SalvagedTable> perse = s.damaged();
    bool aggiunte = false;
    for (const db::SalvagedTable &x : s.tables)
        aggiunte = aggiunte || x.fromTemplate > 0;
    if (perse.empty() && s.unplaced.empty() && s.setApart.empty() && s.cannotPlace.empty() && !aggiunte && !s.upgradeAgain)
        return t + QStringLiteral("Tutte le righe sono state recuperate: nessuna tabella ha perso righe.");
    // A list that could run long keeps its first lines; the log keeps all.
    constexpr int kRighe = 20;
    if (!perse.empty()) {
        t += QStringLiteral("Tabelle che hanno perso righe:") + cr;
        for (const db::SalvagedTable &x : perse) {
            const QString quante = x.lostUnknown ? QStringLiteral("righe forse perse (quante non si puo' dire)")
                                   : x.lostAtLeast ? QStringLiteral("almeno %1 righe perse").arg(x.lost)
                                   : x.lost == 1   ? QStringLiteral("1 riga persa")
                                                   : QStringLiteral("%1 righe perse").arg(x.lost);
            t += QStringLiteral("- %1: %2, %3 recuperate").arg(x.name, quante).arg(x.recovered);
            if (x.refused > 0)
                t += x.refused == 1 ? QStringLiteral(", 1 scartata") : QStringLiteral(", %1 scartate").arg(x.refused);
            t += cr;
        }
        t += cr;
    }
    if (!s.refused.empty()) {
        t += QStringLiteral("Righe scartate perche' un loro valore non e' valido:") + cr;
        for (size_t i = 0; i < s.refused.size() && i < size_t(kRighe); ++i)
            t += QStringLiteral("- %1, riga %2: %3").arg(s.refused[i].table).arg(s.refused[i].rowid).arg(s.refused[i].reason) + cr;
        if (s.refused.size() > size_t(kRighe))
            t += QStringLiteral("- e altre %1 (elencate nel registro)").arg(s.refused.size() - size_t(kRighe)) + cr;
        t += cr;
    }
    if (!s.unplaced.empty()) {
        t += QStringLiteral("Righe recuperate che non appartengono a nessuna tabella: %1 (elencate nel registro)").arg(s.unplaced.size()) + cr;
        for (size_t i = 0; i < s.unplaced.size() && i < size_t(kRighe); ++i) {
            QStringList valori;
            for (const db::Value &v : s.unplaced[i].values)
                valori << (v.isNull() ? QString() : v.toText().trimmed());
            t += QStringLiteral("- pagina %1: %2").arg(s.unplaced[i].page).arg(valori.join(QLatin1Char('|'))) + cr;
        }
        t += cr;
    }
    if (!s.setApart.empty()) {
        t += QStringLiteral("Righe recuperate i cui dati di appartenenza sono andati persi: sono rimaste al loro posto e i dati "
                            "mancanti sono stati creati di nuovo con il nome \"%1\", da completare:").arg(db::kDaCompletare) + cr;
        for (const QString &x : db::remadeLines(s.remade))
            t += QStringLiteral("- ") + x + cr;
        t += cr;
    }
    if (!s.cannotPlace.empty())
        t += QStringLiteral("Righe recuperate che non si sono potute collocare: %1, scritte con tutti i loro valori nel file %2")
                 .arg(s.cannotPlace.size())
                 .arg(s.reportFile) + cr + cr;
    if (aggiunte) {
        t += QStringLiteral("Tabelle dei codici completate con le righe del modello:") + cr;
        for (const db::SalvagedTable &x : s.tables)
            if (x.fromTemplate > 0)
                t += QStringLiteral("- %1: %2").arg(x.name, x.fromTemplate == 1 ? QStringLiteral("1 riga del modello aggiunta")
                                                                                 : QStringLiteral("%1 righe del modello aggiunte").arg(x.fromTemplate)) + cr;
        t += cr;
    }
    if (s.upgradeAgain)
        t += QStringLiteral("Gli aggiornamenti delle tabelle dei codici saranno eseguiti di nuovo.") + cr + cr;
    if (!r.dichiarazioniIncomplete.isEmpty()) {
        t += QStringLiteral("Dichiarazioni ora incomplete, da completare prima di generare il file:") + cr;
        for (const QString &d : r.dichiarazioniIncomplete)
            t += QStringLiteral("- ") + d + cr;
        t += cr;
    }
    return t + QStringLiteral("Controllare i dati di queste tabelle, o ripristinare una copia di sicurezza dell'archivio.");
}

} // namespace kv
