#include "compatta.h"
#include "rilascio.h"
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

#include <algorithm>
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
    struct stat gia;
    // The name a killed run gave the same file already is its name.
    const bool stessoFile = ::stat(c.constData(), &gia) == 0 && gia.st_dev == vecchio.st_dev && gia.st_ino == vecchio.st_ino;
    if (!stessoFile && ::link(a.constData(), c.constData()) != 0) {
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

// A refusal's reason in the office's words: the field it opens with (a
// column of the archive) as the screen labels its box, or as the key is
// known.
QString motivoInParole(const QString &tabella, const QString &motivo)
{
    static const std::pair<const char *, const char *> chiavi[] = {{"CODAZI", "il codice della ditta"},
                                                                   {"CFD", "il codice fiscale del dichiarante"},
                                                                   {"CFS", "il codice fiscale del sostituto"},
                                                                   {"CFP", "il codice fiscale del percettore"},
                                                                   {"SEQ", "il numero"}};
    const QString colonna = motivo.section(QLatin1Char(' '), 0, 0);
    QString nome;
    for (const auto &[c, n] : chiavi)
        if (colonna.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            nome = QString::fromLatin1(n);
    const QString propria = tabella.startsWith(QLatin1String("ORFANE_"), Qt::CaseInsensitive) ? tabella.mid(7) : tabella;
    if (const Campo *c = nome.isEmpty() ? campoDellArchivio(propria, colonna) : nullptr)
        nome = c->etichetta.trimmed().isEmpty() ? QStringLiteral("la casella %1").arg(c->numero)
                                                : QStringLiteral("la casella %1 \"%2\"").arg(c->numero).arg(c->etichetta.trimmed());
    return nome.isEmpty() ? motivo : nome + motivo.mid(colonna.size());
}

// A row as the office finds it: its return and key (company code, fiscal
// codes, payee, number), or where it has none of them its first values.
QString descrizioneRiga(const db::SalvagedRow &riga)
{
    static const std::pair<const char *, const char *> campi[] = {
        {"CODAZI", "ditta"}, {"CFD", "codice fiscale"}, {"CFS", "sostituto"}, {"CFP", "percettore"}, {"SEQ", "numero"}};
    auto valore = [&](const char *campo) -> QString {
        for (qsizetype i = 0; i < riga.columns.size() && size_t(i) < riga.values.size(); ++i)
            if (riga.columns[i].compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return riga.values[size_t(i)].isNull() ? QString() : riga.values[size_t(i)].toText().trimmed();
        return QString();
    };
    QStringList parti;
    const QString cfd = valore("CFD");
    for (const auto &[campo, nome] : campi) {
        const QString v = valore(campo);
        // A certification of the declarant's own names it once.
        if (!v.isEmpty() && !(QLatin1String(campo) == QLatin1String("CFS") && v == cfd))
            parti << QStringLiteral("%1 %2").arg(QLatin1String(nome), v);
    }
    if (parti.isEmpty()) {
        for (size_t i = 0; i < riga.values.size() && parti.size() < 3; ++i)
            if (!riga.values[i].isNull() && !riga.values[i].toText().trimmed().isEmpty())
                parti << riga.values[i].toText().trimmed();
    }
    return parti.join(QStringLiteral(", "));
}

// What the cover page says of a section: which of its rows may say the
// return has rows in it (a count above zero, a box ticked; a field left
// empty says nothing).
QString coperturaDelQuadro(const QString &tabella)
{
    auto conta = [](const char *a, const char *b) {
        return QStringLiteral("(trim(coalesce(%1, '')) = '' OR CAST(%1 AS INTEGER) > 0 OR CAST(%2 AS INTEGER) > 0)")
            .arg(QLatin1String(a), QLatin1String(b));
    };
    auto casella = [](const char *a, const char *b) {
        return QStringLiteral("(trim(coalesce(%1, '')) IN ('', '1') OR trim(coalesce(%2, '')) = '1')").arg(QLatin1String(a), QLatin1String(b));
    };
    if (tabella.startsWith(QLatin1String("QUADROLDIP"), Qt::CaseInsensitive))
        return conta("FR_43", "FR_64");
    if (tabella.compare(QLatin1String("QUADROLAUT"), Qt::CaseInsensitive) == 0)
        return conta("FR_44", "FR_65");
    if (tabella.compare(QLatin1String("QUADROST"), Qt::CaseInsensitive) == 0)
        return casella("FR_45", "FR_66");
    // The SX box says whether the section holds an amount, not whether it
    // holds rows: any value stored says the section was.
    if (tabella.compare(QLatin1String("QUADROSX"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(trim(coalesce(FR_46, '')) IN ('', '0', '1') OR trim(coalesce(FR_67, '')) <> '')");
    return QString();
}

// The returns whose rows the repair lost, refused or set apart, each
// section once. A section row lost or refused names its own return
// (company code, declarant's fiscal code) by the key its index keeps; a
// row whose parent was lost names the return it belonged to. Where a
// section lost rows no one can count, every return that may have had rows
// in it is named: those its rows still left name, those whose cover page
// says they have the section (or says nothing), and those whose cover page
// did not come back. `riparato` is the repaired archive.
std::set<DichiarazioneIncompleta> dichiarazioniIncomplete(const db::SalvageReport &r, db::Database &riparato)
{
    std::set<DichiarazioneIncompleta> elenco;
    auto valore = [](const db::SalvagedRow &riga, const char *campo) -> std::optional<QString> {
        for (qsizetype i = 0; i < riga.columns.size() && size_t(i) < riga.values.size(); ++i)
            if (riga.columns[i].compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return riga.values[size_t(i)].toText().trimmed();
        return std::nullopt;
    };
    // A lost or refused row's key as its index keeps it: a refused row's
    // own values may be the damage. (A refused row its index does not list
    // is a damaged copy of a row its index lists, counted lost.)
    // A key the damage cut or overwrote names no return.
    auto leggibile = [](const QString &x) {
        return !x.isEmpty() && std::none_of(x.begin(), x.end(), [](QChar c) { return c.unicode() < 0x20 || c == QChar::ReplacementCharacter; });
    };
    for (const db::SalvagedRow &riga : r.lostKeys) {
        const QString quadro = quadroDella(riga.table);
        const auto codazi = valore(riga, "CODAZI"), cfd = valore(riga, "CFD");
        if (quadro.isEmpty() || !codazi || !cfd)
            continue;
        if (leggibile(*codazi) && leggibile(*cfd))
            elenco.insert({*codazi, *cfd, quadro});
    }
    for (const db::SetApartRows &s : r.setApart) {
        const QString quadro = quadroDella(s.table);
        if (!quadro.isEmpty())
            for (const auto &[codazi, cfd] : s.returns)
                elenco.insert({codazi, cfd, quadro});
    }
    // The returns some section row names whose cover page is not there.
    QStringList sezioni;
    for (const db::SalvagedTable &t : r.tables)
        if (!quadroDella(t.name).isEmpty() && t.name.compare(QLatin1String("FRONTESPIZIO"), Qt::CaseInsensitive) != 0 &&
            riparato.tableExists(t.name))
            sezioni << QStringLiteral("SELECT CODAZI, CFD FROM %1").arg(db::quoted(t.name));
    const QString senzaFrontespizio =
        sezioni.isEmpty() ? QString()
                          : QStringLiteral("SELECT trim(CODAZI), trim(CFD) FROM (%1) AS s WHERE CODAZI IS NOT NULL AND CFD IS NOT NULL "
                                           "AND NOT EXISTS (SELECT 1 FROM FRONTESPIZIO AS f WHERE f.CODAZI = s.CODAZI AND f.CFD = s.CFD)")
                                .arg(sezioni.join(QStringLiteral(" UNION ")));
    for (const db::SalvagedTable &t : r.tables) {
        const QString quadro = quadroDella(t.name);
        if (!t.lostUnknown || quadro.isEmpty() || !riparato.tableExists(t.name))
            continue;
        QStringList parti;
        if (!senzaFrontespizio.isEmpty())
            parti << senzaFrontespizio;
        if (t.name.compare(QLatin1String("FRONTESPIZIO"), Qt::CaseInsensitive) != 0) {
            parti << QStringLiteral("SELECT trim(CODAZI), trim(CFD) FROM %1 WHERE CODAZI IS NOT NULL AND CFD IS NOT NULL").arg(db::quoted(t.name));
            parti << QStringLiteral("SELECT trim(CODAZI), trim(CFD) FROM FRONTESPIZIO WHERE %1").arg(coperturaDelQuadro(t.name));
            // A linked company's sections are filed under its own code in
            // its declarant's return, whose cover page counts them.
            if (riparato.tableExists(QStringLiteral("ANAGSOSTITUTI")))
                parti << QStringLiteral("SELECT trim(a.CODAZI), trim(FRONTESPIZIO.CFD) FROM ANAGSOSTITUTI AS a JOIN FRONTESPIZIO "
                                        "ON FRONTESPIZIO.CODAZI = a.ASOST_10 WHERE a.CODAZI IS NOT NULL AND %1")
                             .arg(coperturaDelQuadro(t.name));
        }
        auto c = riparato.openCursor(parti.join(QStringLiteral(" UNION ")));
        while (c->next())
            elenco.insert({c->field(0).toText(), c->field(1).toText(), quadro});
    }
    return elenco;
}

// Each return the repair lists stays marked in the repaired archive until
// the office reviews it (by its line "ditta ..., codice fiscale ...").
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

// Whether a repair's failure is one the same file will give again (its
// reading failed), not one of the disk or of the programs' installation.
bool isDamageOfTheRepair(const db::DbError &e)
{
    return e.code() == 3049;
}

QString identitaTesto(const std::optional<Identita> &i)
{
    if (!i)
        return QString();
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(qulonglong(i->dev))
        .arg(qulonglong(i->ino))
        .arg(qlonglong(i->size))
        .arg(qlonglong(i->mtime.tv_sec))
        .arg(qlonglong(i->mtime.tv_nsec));
}

// When the repair of the file `trovato` failed before (the date and time
// `segno` keeps), empty when it did not.
QString riparazioneFallita(const QString &segno, const std::optional<Identita> &trovato)
{
    QFile f(segno);
    if (!trovato || !f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return righe.size() >= 2 && righe[0] == identitaTesto(trovato) ? righe[1] : QString();
}

void segnaRiparazioneFallita(const QString &segno, const std::optional<Identita> &trovato)
{
    const QString prima = riparazioneFallita(segno, trovato);
    QFile f(segno);
    if (!trovato || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write((identitaTesto(trovato) + QLatin1Char('\n') +
             (prima.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm")) : prima) + QLatin1Char('\n'))
                .toUtf8());
}

EsitoCompattazione ripara(const Percorsi &p, const std::optional<Identita> &trovato, Riparazione *riparazione)
{
    // A folder this account may not write in is no archive in use: the
    // repair writes its new archive there.
    if (::access(QFile::encodeName(p.PercorsoArchivi).constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        throw db::DbError(75, QStringLiteral("La cartella degli archivi %1 e' di sola lettura: la riparazione vi deve scrivere "
                                             "l'archivio riparato.\rDare a questo utente il permesso di scrivere nella cartella, "
                                             "poi avviare di nuovo la procedura 770.")
                                  .arg(p.PercorsoArchivi));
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
    // A repair that failed on this very file is said to have failed before,
    // not failed again as if for the first time.
    const QString segno = p.PercorsoArchivi + kFileRiparazioneFallita;
    const QString fallita = riparazioneFallita(segno, trovato);
    try {
        r.resoconto = db::salvageArchive(p.NomeArchivio, p.PercorsoArchivi + kModello, lavoro,
                                         p.PercorsoProgrammi + kProgrammaRiparazione, rigaRecuperataErrata, modelloAlRilascio);
        {
            auto riparato = db::Database::open(lavoro, db::OpenMode::Exclusive);
            std::set<std::pair<QString, QString>> dichiarazioni;
            for (const DichiarazioneIncompleta &d : dichiarazioniIncomplete(r.resoconto, *riparato)) {
                r.dichiarazioniIncomplete << QStringLiteral("ditta %1, codice fiscale %2, %3").arg(d.codazi, d.cfd, d.quadro);
                dichiarazioni.insert({d.codazi, d.cfd});
            }
            r.daRivedere.assign(dichiarazioni.begin(), dichiarazioni.end());
            // Each listed return stays marked until the office has checked it.
            db::markForReview(*riparato, dichiarazioni);
            riparato->close();
        }
        // Each step is logged: a kill test holds the run at it.
        logEvent(QStringLiteral("RIPARA|ARCHIVIO RECUPERATO|") + lavoro);
        QString copia = nomeDanneggiato(p.NomeArchivio, QDateTime::currentDateTime());
        for (int n = 2; QFileInfo::exists(copia) || QFileInfo(copia).isSymLink(); ++n)
            copia = nomeDanneggiato(p.NomeArchivio, QDateTime::currentDateTime()).chopped(4) + QStringLiteral("_%1.MDB").arg(n);
        // A run killed between keeping the damaged file and putting the
        // repaired one in its place left it a name: the file keeps that one.
        const QFileInfo archivio(p.NomeArchivio);
        for (const QString &f : QDir(p.PercorsoArchivi).entryList({archivio.completeBaseName() + QStringLiteral("_danneggiato_*.MDB")}, QDir::Files)) {
            const std::optional<Identita> i = identita(p.PercorsoArchivi + QLatin1Char('/') + f);
            if (i && trovato && i->dev == trovato->dev && i->ino == trovato->ino)
                copia = p.PercorsoArchivi + QLatin1Char('/') + f;
        }
        mettiAlPosto(p, lavoro, copia);
        r.copiaDanneggiata = copia;
    } catch (const db::DbError &e) {
        QFile::remove(lavoro);
        if (isDamageOfTheRepair(e))
            segnaRiparazioneFallita(segno, trovato);
        QString testo = QStringLiteral("La riparazione dell'archivio non e' riuscita.") + QStringLiteral("\r") + e.description();
        if (!fallita.isEmpty())
            testo += QStringLiteral("\r") + QStringLiteral("Non era riuscita gia' il %1: riprovare non basta.").arg(fallita);
        testo += QStringLiteral("\r\r") +
                 QStringLiteral("L'archivio danneggiato e' rimasto com'era. Ripristinare una copia di sicurezza dell'archivio "
                                "(per esempio %1) al posto di %2, oppure rivolgersi all'assistenza con il file di registro.")
                     .arg(nomeCopia(p.NomeArchivio), p.NomeArchivio);
        throw db::DbError(e.code(), testo);
    } catch (...) {
        QFile::remove(lavoro);
        throw;
    }
    QFile::remove(segno);
    for (const db::SalvagedTable &t : r.resoconto.tables)
        logEvent(QStringLiteral("RIPARA|%1|%2|%3|%4|%5").arg(t.name).arg(t.recovered).arg(t.lostUnknown ? QStringLiteral("?") : QString::number(t.lost)).arg(t.refused).arg(t.fromTemplate));
    if (riparazione)
        *riparazione = r;
    return EsitoCompattazione::Riparata;
}

} // namespace

// A table as the office knows it: the section or registry its rows are.
QString descrizioneTabella(const QString &tabella)
{
    static const std::pair<const char *, const char *> nomi[] = {
        {"FRONTESPIZIO", "frontespizio"},
        {"ANAGSOSTITUTI", "sostituti collegati"},
        {"PERCETTORI", "percettori"},
        {"PERCPARCELLE", "percettori di lavoro autonomo"},
        {"QUADROLDIP1", "certificazioni di lavoro dipendente, quadro DA"},
        {"QUADROLDIP2", "certificazioni di lavoro dipendente, quadro DB"},
        {"QUADROLDIP3", "certificazioni di lavoro dipendente, quadro DC"},
        {"QUADROLDIP4", "certificazioni di lavoro dipendente, quadro DD"},
        {"QUADROLAUT", "certificazioni di lavoro autonomo"},
        {"QUADROST", "quadro ST"},
        {"QUADROSX", "quadro SX"},
        {"ANAFORNMAGNETICO", "fornitori del file telematico"},
        {"SUPPMAGNETICO", "file telematico in preparazione"},
        {"TABAPPOSTAMPA", "certificazioni in attesa di stampa"},
        {"TABCOMUNI", "comuni"},
        {"TABMIN_PROV", "province"},
        {"TABMIN_SA", "tabella SA - stato della societa' o ente"},
        {"TABMIN_SB", "tabella SB - natura giuridica"},
        {"TABMIN_SC", "tabella SC"},
        {"TABMIN_SD", "tabella SD"},
        {"TABMIN_SE", "tabella SE"},
        {"TABMIN_SF", "tabella SF"},
        {"TABMIN_SG", "tabella SG"},
        {"TABhelpDIP", "codici delle certificazioni di lavoro dipendente"},
        {"RELEASE", "versione dell'archivio"},
        {"KV_CONTATORI", "numeratori"}};
    for (const auto &[t, n] : nomi)
        if (tabella.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n);
    if (tabella.startsWith(QLatin1String("ORFANE_"), Qt::CaseInsensitive))
        return QStringLiteral("righe messe da parte di ") + descrizioneTabella(tabella.mid(7));
    return tabella;
}

QString nomeDanneggiato(const QString &nomeArchivio, const QDateTime &quando)
{
    const QFileInfo f(nomeArchivio);
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_danneggiato_") +
           quando.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".MDB");
}

std::function<void(const QString &copia)> dopoLaCopiaCompattata;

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
                if (dopoLaCopiaCompattata)
                    dopoLaCopiaCompattata(lavoro);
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
        return t + QStringLiteral("Tutte le righe sono state recuperate: nessun dato e' andato perso.");
    // A list that could run long keeps its first lines; the log keeps all.
    constexpr int kRighe = 20;
    if (!perse.empty()) {
        t += QStringLiteral("Dati che hanno perso righe:") + cr;
        for (const db::SalvagedTable &x : perse) {
            const QString quante = x.lostUnknown ? QStringLiteral("righe perse, quante non si puo' sapere")
                                   : x.lost == 1 ? QStringLiteral("1 riga persa")
                                                 : QStringLiteral("%1 righe perse").arg(x.lost);
            t += QStringLiteral("- %1: %2, %3 recuperate").arg(descrizioneTabella(x.name), quante).arg(x.recovered);
            if (x.refused > 0)
                t += x.refused == 1 ? QStringLiteral(", 1 scartata") : QStringLiteral(", %1 scartate").arg(x.refused);
            t += cr;
        }
        t += cr;
    }
    if (!s.refused.empty()) {
        // A row read twice (its tree and a page of no tree) refused twice is
        // one row.
        QStringList scartate;
        for (const db::SalvagedRow &x : s.refused) {
            const QString riga =
                QStringLiteral("- %1: %2: %3").arg(descrizioneTabella(x.table), descrizioneRiga(x), motivoInParole(x.table, x.reason));
            if (!scartate.contains(riga))
                scartate << riga;
        }
        t += QStringLiteral("Righe scartate perche' un loro valore non e' valido:") + cr;
        for (qsizetype i = 0; i < scartate.size() && i < kRighe; ++i)
            t += scartate[i] + cr;
        if (scartate.size() > kRighe)
            t += QStringLiteral("- e altre %1 (elencate nel registro)").arg(scartate.size() - kRighe) + cr;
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
                t += QStringLiteral("- %1: %2").arg(descrizioneTabella(x.name), x.fromTemplate == 1 ? QStringLiteral("1 riga del modello aggiunta")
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
    return t + QStringLiteral("Controllare questi dati, o ripristinare una copia di sicurezza dell'archivio.");
}

} // namespace kv
