#include "assemblaggio.h"

#include "shared/numbers.h"
#include "shared/percorsi.h"
#include "platform/win1252.h"

#include "platform/ascii.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::invio {

namespace {

QString tre(int n)
{
    return padLeftZeros(QString::number(n), 3);
}

QString sessanta(const QString &riga)
{
    const QString t = trimBlanks(riga);
    return t.size() >= 60 ? t.left(60) : t + QString(60 - t.size(), QLatin1Char(' '));
}

QString conSeparatore(const QString &cartella)
{
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

QString temporaneoDi(const QString &percorso, qint64 pid)
{
    const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
    return percorso.left(barra + 1) + QLatin1Char('.') + percorso.mid(barra + 1) + QLatin1Char('.') +
           identitaPostazione() + QLatin1Char('.') + QString::number(pid) + QStringLiteral(".tmp");
}

// The hidden file of this process for a reservation's path.
QString temporaneoDi(const QString &riservato)
{
    return temporaneoDi(riservato, QCoreApplication::applicationPid());
}

// The marker of a process's set of files: ".MOD77003.<workstation>.<pid>.set".
QString marcatoreDi(const QString &cartella, qint64 pid)
{
    return conSeparatore(cartella) + QLatin1Char('.') + kPrefissoFile + QLatin1Char('.') + identitaPostazione() +
           QLatin1Char('.') + QString::number(pid) + QStringLiteral(".set");
}

// The hidden file of a run of any workstation for number `numero`.
QString nascostoDi(const QString &cartella, const QString &numero, const QString &postazione, const QString &pid)
{
    return conSeparatore(cartella) + QLatin1Char('.') + kPrefissoFile + QLatin1Char('.') + numero + QLatin1Char('.') + postazione +
           QLatin1Char('.') + pid + QStringLiteral(".tmp");
}

// The numbers another run holds a hidden file for: not free, whatever the
// folder says of their names, as that run or its tidying still acts on them.
QSet<int> numeriConNascosto(const QString &cartella)
{
    QSet<int> numeri;
    const QString mia = QLatin1Char('.') + identitaPostazione() + QLatin1Char('.') +
                        QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp");
    for (const QString &nome : QDir(cartella).entryList({QStringLiteral(".MOD77003.???.*.tmp")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (nome.endsWith(mia))
            continue;
        bool ok = false;
        const int n = nome.mid(kPrefissoFile.size() + 2, 3).toInt(&ok);
        if (ok)
            numeri.insert(n);
    }
    return numeri;
}

// A process of this workstation, other than this one, that has ended.
bool processoFinito(qint64 pid)
{
    return pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// The errno of a failed operation on `f`: Qt reports a full disk as a
// resource error, which errno may no longer tell.
int erroreDi(const QFileDevice &f)
{
    const int e = errno;
    if (f.error() == QFileDevice::ResourceError && e != EMFILE && e != ENFILE && e != ENOMEM)
        return e == EDQUOT ? EDQUOT : ENOSPC;
    return e != 0 ? e : EIO;
}

// Makes the renames and creations in the folder reach the disk.
void sincronizzaCartella(const QString &cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Written by pointer: the file keeps no reference to a line that is
// rewritten for the next record.
void scriviRiga(QFile &f, const QByteArray &riga)
{
    errno = 0;
    if (f.write(riga.constData(), riga.size()) != riga.size())
        throw ErroreFileInvio::daSistema(erroreDi(f));
}

bool rinomina(const QString &da, const QString &a)
{
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

} // namespace

ErroreFileInvio ErroreFileInvio::daSistema(int errore, const QString &file)
{
    ErroreFileInvio e(errore == ENOSPC || errore == EDQUOT ? 61 : 75, descrizioneErroreDisco(errore));
    e.m_file = file;
    return e;
}

QString ErroreFileInvio::descrizione() const
{
    QString t = m_motivo;
    if (!m_file.isEmpty())
        t += QStringLiteral("\rFile ") + m_file;
    if (!m_dichiarazione.isEmpty())
        t += QStringLiteral("\rDichiarazione ") + m_dichiarazione;
    return t;
}

ErroreFileInvio ErroreFileInvio::conFile(const QString &file, const QString &dichiarazione) const
{
    ErroreFileInvio e = *this;
    e.m_file = file;
    e.m_dichiarazione = dichiarazione;
    return e;
}

QString VoceResoconto::rigaLista() const
{
    return padLeftZeros(QString::number(conteggio), std::max(4, int(QString::number(conteggio).size()))) +
           QLatin1Char('-') + riga + quadri;
}

QString VoceResoconto::nomeFile() const
{
    return numeroFile > 0 ? nomeFileInvio(numeroFile) : QString();
}

QString nomeFileInvio(int numero)
{
    return kPrefissoFile + QLatin1Char('.') + tre(numero);
}

QString percorsoFileInvio(const QString &cartella, int numero)
{
    return conSeparatore(cartella) + nomeFileInvio(numero);
}

QString identitaPostazione()
{
    static const QString identita = [] {
        // The machine id tells apart workstations that share a host name.
        QString grezza = QSysInfo::machineHostName().left(32);
        const QByteArray macchina = QSysInfo::machineUniqueId();
        if (!macchina.isEmpty())
            grezza += QLatin1Char('-') + QString::fromLatin1(macchina.left(8));
        QString pulita;
        for (QChar c : grezza) {
            const bool ammesso = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                                 (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                                 (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
            pulita += ammesso ? c : QLatin1Char('-');
        }
        return pulita.isEmpty() ? QStringLiteral("postazione") : pulita;
    }();
    return identita;
}

QString percorsoTemporaneo(const QString &cartella, int numero)
{
    return temporaneoDi(percorsoFileInvio(cartella, numero));
}

int primoNumeroLibero(const QString &cartella)
{
    for (int i = 1; i <= 999; ++i)
        if (!QFileInfo::exists(percorsoFileInvio(cartella, i)))
            return i;
    return 0;
}

std::vector<VoceResoconto> creaLista3(const QStringList &List2, const StatoInvio &s)
{
    std::vector<VoceResoconto> voci;
    for (int k = 0; k < List2.size(); ++k) {
        VoceResoconto v;
        v.indice = k;
        v.conteggio = k < int(s.NumRecordDichiarazione.size()) ? s.NumRecordDichiarazione[size_t(k)] : 0;
        v.riga = sessanta(List2[k]);
        const QString marche = k < int(s.QuadriDichiarazione.size()) ? s.QuadriDichiarazione[size_t(k)]
                                                                      : QStringLiteral("NNNNN");
        QStringList lettere;
        for (QChar c : marche)
            lettere << QString(c);
        v.quadri = lettere.join(QLatin1Char(' '));
        voci.push_back(v);
    }
    // A count is a number: 10000 records come after 9999.
    std::stable_sort(voci.begin(), voci.end(), [](const VoceResoconto &a, const VoceResoconto &b) {
        if (a.conteggio != b.conteggio)
            return a.conteggio < b.conteggio;
        if (a.codazi() != b.codazi())
            return a.codazi() < b.codazi();
        return a.cfd() < b.cfd();
    });
    return voci;
}

AssemblaggioFile::AssemblaggioFile(db::Database &db, Messages &messaggi, QString titolo, AvanzamentoInvio *avanzamento)
    : m_db(db), m_messaggi(messaggi), m_titolo(std::move(titolo)), m_avanzamento(avanzamento)
{
}

CodiciDelleTabelle &AssemblaggioFile::tabelle()
{
    return tabelleDellaCorsa(m_db, m_tabelle, m_tabelleProprie);
}

void AssemblaggioFile::mostra(AvanzamentoInvio::Etichetta e, const QString &t)
{
    if (m_avanzamento)
        m_avanzamento->mostra(e, t);
}

int AssemblaggioFile::NFILELIBERO()
{
    m_esaurita = false;
    const QSet<int> occupati = numeriConNascosto(m_cartella);
    for (int i = 1; i <= 999; ++i) {
        const QString nome = percorsoFileInvio(m_cartella, i);
        if (QFileInfo::exists(nome) || occupati.contains(i))
            continue;
        // The hidden file comes before the reservation and goes after it: a
        // reservation of a run always has the run's hidden file beside it,
        // under the run's marker, so a run cut at any point leaves nothing a
        // tidying cannot tell as its own.
        const QString temporaneo = temporaneoDi(nome);
        QFile t(temporaneo);
        if (!t.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ErroreFileInvio::daSistema(erroreDi(t), nome);
        t.close();
        m_temporanei << temporaneo;
        if (passo)
            passo(QStringLiteral("nascosto ") + tre(i));
        // Created exclusively: a name another workstation took meanwhile
        // is simply the next one taken.
        QFile f(nome);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const int errore = erroreDi(f);
            QFile::remove(temporaneo);
            m_temporanei.removeAll(temporaneo);
            if (QFileInfo::exists(nome))
                continue;
            throw ErroreFileInvio::daSistema(errore, nome);
        }
        f.close();
        m_riservati << nome;
        m_ultimoRiservato = i;
        return i;
    }
    m_esaurita = true;
    const QString cr = QStringLiteral("\r");
    m_messaggi.info(QStringLiteral("Attenzione !!!") + cr + cr +
                        QStringLiteral("Numerazione esaurita per nomi file 770/2003 presenti nella cartella:") + cr + cr +
                        trimBlanks(m_cartella) + cr + cr +
                        QStringLiteral("Verranno creati solo i file 'MOD77003.NNN' con eventuali sequenze") + cr +
                        QStringLiteral("libere comprese tra ") + tre(m_primoLibero) + QStringLiteral(" e ") +
                        tre(m_ultimoRiservato) + cr + cr +
                        QStringLiteral("Procedere alla cancellazione dei file non utilizzati oppure spostarli in un'altra cartella") +
                        cr + cr +
                        QStringLiteral("Ripetere l'operazione per le aziende che non sono incluse nella lista dei file generati") +
                        cr + QStringLiteral("stampata al termine di questa operazione") + cr,
                    m_titolo);
    return 0;
}

namespace {

// A record as its line of the file: capitals, Windows-1252, CR LF.
QByteArray rigaFile(const QString &record, const QString &campo, QChar &tipo)
{
    if (record.size() != kLunghezzaRecord)
        throw ErroreCodifica(ErrValoreTroppoLungo,
                             QStringLiteral("Record di %1 caratteri invece di %2").arg(record.size()).arg(kLunghezzaRecord),
                             campo);
    const QString maiuscolo = maiuscoleWin1252(record);
    std::optional<QByteArray> byte = codificaWin1252(maiuscolo);
    if (!byte)
        testoPerFile(record, campo);   // names the character
    byte->append("\r\n", 2);
    tipo = maiuscolo.at(0);
    return *std::move(byte);
}

// Lines waiting in a writer go to the file 64 KB at a time, the lines cut
// where the block ends: every write starts and ends on the same edge of
// the file's pages, which the system then takes whole and once, never a
// page twice. A room this size stays in the processor's cache from one
// write to the next, so a line's bytes are still there when the system
// copies them.
constexpr qsizetype kBloccoScrittura = qsizetype(1) << 16;

} // namespace

QChar scriviRecordFile(QFile &f, const QString &record, const QString &campo)
{
    QChar tipo;
    scriviRiga(f, rigaFile(record, campo, tipo));
    return tipo;
}

ScrittoreRecord::ScrittoreRecord(QFile &f)
    : m_f(f), m_righeInAttesa(kBloccoScrittura + kLunghezzaRecord + 2, Qt::Uninitialized)
{
    // Every line is written whole before it goes to the file: the room needs no filling.
}

char *ScrittoreRecord::spazio()
{
    // A line fits past anything short of a block.
    if (m_inAttesa >= kBloccoScrittura)
        scriviBlocco();
    return m_righeInAttesa.data() + m_inAttesa;
}

void ScrittoreRecord::scriviPrimi(qsizetype n)
{
    errno = 0;
    if (m_f.write(m_righeInAttesa.constData(), n) != n)
        throw ErroreFileInvio::daSistema(erroreDi(m_f));
}

void ScrittoreRecord::scriviBlocco()
{
    scriviPrimi(kBloccoScrittura);
    // What the block cut off is the start of the next.
    m_inAttesa -= kBloccoScrittura;
    std::memmove(m_righeInAttesa.data(), m_righeInAttesa.constData() + kBloccoScrittura, size_t(m_inAttesa));
}

void ScrittoreRecord::svuota()
{
    if (m_inAttesa == 0)
        return;
    scriviPrimi(m_inAttesa);
    m_inAttesa = 0;
}

void ScrittoreRecord::avviaScrittura()
{
    constexpr std::int64_t kRigheAvvio = 1024;   // about 2 MB
    if (++m_righe % kRigheAvvio != 0)
        return;
    // The blocks written so far: the lines waiting go with their block.
    errno = 0;
    if (!m_f.flush())
        throw ErroreFileInvio::daSistema(erroreDi(m_f));
#ifdef __linux__
    // Only a start: the flush to the disk when the file ends still waits
    // for every byte, so a failure here changes nothing and is let be.
    const qint64 fine = m_f.pos();
    ::sync_file_range(m_f.handle(), m_avviato, fine - m_avviato, SYNC_FILE_RANGE_WRITE);
    m_avviato = fine;
#endif
}

bool ScrittoreRecord::scriviSeAscii(QByteArrayView record, QChar &tipo)
{
    // Capitals and bytes in one pass, straight into the lines waiting.
    if (record.size() != kLunghezzaRecord)
        return false;
    char *riga = spazio();
    if (!asciiCapitals(record, riga))
        return false;
    riga[kLunghezzaRecord] = '\r';
    riga[kLunghezzaRecord + 1] = '\n';
    m_inAttesa += kLunghezzaRecord + 2;
    avviaScrittura();
    tipo = QLatin1Char(riga[0]);
    return true;
}

QChar ScrittoreRecord::scriviUtf8(QByteArrayView utf8, const std::function<QString()> &campo)
{
    QChar tipo;
    return scriviSeAscii(utf8, tipo) ? tipo : scrivi(QString::fromUtf8(utf8), campo);
}

QChar ScrittoreRecord::scriviWin1252(QByteArrayView record, const std::function<QString()> &campo)
{
    QChar tipo;
    return scriviSeAscii(record, tipo) ? tipo : scrivi(decodificaWin1252(record), campo);
}

QChar ScrittoreRecord::scrivi(const QString &record, const std::function<QString()> &campo)
{
    QChar tipo;
    const QByteArray riga = rigaFile(record, campo(), tipo);
    std::memcpy(spazio(), riga.constData(), size_t(riga.size()));
    m_inAttesa += riga.size();
    avviaScrittura();
    return tipo;
}

QChar ScrittoreRecord::scrivi(const RecordLetto &record, const std::function<QString()> &campo)
{
    // A packed record straight into its line: capitals made on the bytes
    // kept alone, then the blanks they left out put back, which need none.
    if (record.forma == RecordLetto::Forma::Impacchettato) {
        const QByteArrayView tenuti = record.byte;
        const qsizetype n = tenuti.size();
        char *riga = spazio();
        if (asciiCapitals(tenuti.first(n - 1), riga) &&
            asciiCapitals(tenuti.last(1), riga + kLunghezzaRecord - 1)) {
            std::memset(riga + n - 1, ' ', size_t(kLunghezzaRecord - n));
            riga[kLunghezzaRecord] = '\r';
            riga[kLunghezzaRecord + 1] = '\n';
            m_inAttesa += kLunghezzaRecord + 2;
            avviaScrittura();
            return QLatin1Char(riga[0]);
        }
    }
    if (const auto byte = record.win1252(m_record))
        return scriviWin1252(*byte, campo);
    return scriviUtf8(record.byte, campo);
}

namespace {

// The declarations whose lines a failed write held: from the one the file
// on the disk ends in to the one being written, "da ... a ..." when they
// are not the same.
QString dichiarazioniNonScritte(QFile &f, const std::vector<std::pair<qint64, QString>> &inizi, const QString &corrente)
{
    struct stat st {};
    if (inizi.empty() || !f.isOpen() || ::fstat(f.handle(), &st) != 0)
        return corrente;
    QString prima = inizi.front().second;
    for (const auto &[inizio, nome] : inizi)
        if (inizio <= qint64(st.st_size))
            prima = nome;
    return prima == corrente ? corrente : QStringLiteral("da %1 a %2").arg(prima, corrente);
}

// The declaration (company code and fiscal code) whose lines hold record
// `record` of the file (from 1), or none for record A, Z or the file whole.
QString dichiarazioneDelRecord(const std::vector<std::pair<qint64, QString>> &inizi, std::int64_t record)
{
    if (record <= 1 || inizi.size() < 2)
        return QString();
    const qint64 posizione = qint64(record - 1) * (kLunghezzaRecord + 2);
    QString trovata;
    for (size_t k = 1; k < inizi.size() && inizi[k].first <= posizione; ++k)
        trovata = inizi[k].second;
    return trovata;
}

} // namespace

void AssemblaggioFile::scriviFile(int numero, const std::vector<const VoceResoconto *> &voci, const MittenteInvio &mittente)
{
    const QString destinazione = percorsoFileInvio(m_cartella, numero);
    const QString temporaneo = temporaneoDi(destinazione);
    QString dichiarazione;   // the one being written, for an error
    // Where each declaration's lines begin in the file: the lines are
    // buffered, so a write that fails may hold lines of earlier ones.
    std::vector<std::pair<qint64, QString>> inizi;
    QFile f(temporaneo);
    try {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ErroreFileInvio::daSistema(erroreDi(f));
        ContatoriRecord contatori;
        std::int64_t scritti = 0;
        if (!voci.empty())
            dichiarazione = voci.front()->codazi() + QLatin1Char(' ') + trimBlanks(voci.front()->cfd());
        inizi.emplace_back(0, dichiarazione);
        ScrittoreRecord scrittore(f);
        scrittore.scriviWin1252(m_recordA ? *m_recordA : SCRIVI_RECORD_A(m_db, mittente, tabelle()),
                         [] { return QStringLiteral("record A"); });
        std::unique_ptr<db::Cursor> righe;
        LettoreRecord perChiave;
        for (const VoceResoconto *v : voci) {
            dichiarazione = v->codazi() + QLatin1Char(' ') + trimBlanks(v->cfd());
            // Counted, not asked of the file: a device has no position.
            inizi.emplace_back(qint64(1 + scritti) * (kLunghezzaRecord + 2), dichiarazione);
            const auto campo = [v] { return QStringLiteral("dichiarazione %1 %2").arg(v->codazi(), v->cfd().trimmed()); };
            // Streamed: a declaration can hold thousands of records.
            LettoreRecord *letti = nullptr;
            if (m_deposito) {
                letti = m_deposito->recordDi(v->codazi(), v->cfd());
            } else {
                const db::Params chiave{v->codazi(), v->cfd()};
                if (righe)
                    righe->rerun(chiave);
                else
                    righe = m_db.openCursor(
                        QStringLiteral("SELECT CAMPO FROM %1 WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY SERVIZIO").arg(kTabellaRecord),
                        chiave);
                perChiave.su(righe.get(), 0);
                letti = &perChiave;
            }
            while (letti && letti->prossimo()) {
                // Counted as written, so record Z always agrees with the file.
                contatori.conta(scrittore.scrivi(letti->record(), campo));
                ++scritti;
            }
        }
        righe.reset();
        if (scritti == 0) {
            // A file receives its head only with its first record.
            f.close();
            rilascia(destinazione);
            return;
        }
        // Renamed with the others once the last file is whole; flushed to
        // the disk with them, before the marker.
        // The file carries every row the archive holds of its declarations,
        // and no other.
        finisciFileInvio(scrittore, contatori, tabelle(), false, nullptr, m_riscontro);
    } catch (const ErroreFileInvio &e) {
        // A file its reading back refused names the declaration of the
        // record refused, by its company code and fiscal code.
        throw e.conFile(destinazione, e.numero() == ErrFileNonConforme ? dichiarazioneDelRecord(inizi, e.record())
                                                                        : dichiarazioniNonScritte(f, inizi, dichiarazione));
    }
    m_completi << destinazione;
    if (passo)
        passo(QStringLiteral("scritto ") + tre(numero));
}

void AssemblaggioFile::rinominaTutti()
{
    if (m_completi.isEmpty())
        return;
    // Every file on the disk before the marker names it. Flushed together
    // once all are written, the disk's journal is written once for them
    // rather than once a file.
    for (const QString &destinazione : std::as_const(m_completi)) {
        const int fd = ::open(QFile::encodeName(temporaneoDi(destinazione)).constData(), O_RDONLY | O_CLOEXEC);
        errno = 0;
        if (fd < 0 || ::fsync(fd) != 0) {
            const int errore = errno;
            if (fd >= 0)
                ::close(fd);
            throw ErroreFileInvio::daSistema(errore, destinazione);
        }
        ::close(fd);
    }
    // The list in the marker first, on the disk before any rename: a run
    // cut among the renames leaves it, and a later run removes the set whole.
    QByteArray righe;
    for (const QString &d : m_completi)
        righe += QFileInfo(d).fileName().toUtf8() + '\n';
    errno = 0;
    if (::pwrite(m_marcatore.fd, righe.constData(), size_t(righe.size()), 0) != righe.size() || ::fsync(m_marcatore.fd) != 0)
        throw ErroreFileInvio::daSistema(errno != 0 ? errno : EIO, m_marcatore.percorso);
    if (passo)
        passo(QStringLiteral("marcatore"));
    for (const QString &destinazione : QStringList(m_completi)) {
        const QString temporaneo = temporaneoDi(destinazione);
        if (!rinomina(temporaneo, destinazione))
            throw ErroreFileInvio::daSistema(errno, destinazione);
        m_temporanei.removeAll(temporaneo);
        m_scritti << destinazione;
        if (passo)
            passo(QStringLiteral("rinominato ") + destinazione.right(3));
    }
    sincronizzaCartella(m_cartella);
    // The files are whole under their names: the marker names none now, so
    // a run cut from here on leaves them.
    if (::ftruncate(m_marcatore.fd, 0) == 0)
        ::fsync(m_marcatore.fd);
    m_completi.clear();
}

void finisciFileInvio(ScrittoreRecord &scrittore, const ContatoriRecord &contatori, CodiciDelleTabelle &tabelle,
                      bool sulDisco, ricarica::StatoLettura *dischi, RiscontroArchivio *riscontro, bool altriDischi)
{
    scrittore.scriviWin1252(SCRIVI_RECORD_Z(contatori), [] { return QStringLiteral("record Z"); });
    scrittore.svuota();
    QFile &f = scrittore.file();
    errno = 0;
    if (!f.flush() || (sulDisco && ::fsync(f.handle()) != 0))
        throw ErroreFileInvio::daSistema(erroreDi(f));
    f.close();
    // Every file is read back as the reload reads one, before any name is
    // given to it: whatever a writer let through, a file the authority
    // would refuse is never published. The comparison with the archive
    // takes the records of that one reading.
    ricarica::OgniRecord alRiscontro;
    if (riscontro) {
        riscontro->iniziaFile();
        alRiscontro = [riscontro](QByteArrayView r, std::int64_t, std::int64_t) { riscontro->record(r); };
    }
    if (const auto guasto = ricarica::controllaFileScritto(f.fileName(), tabelle, dischi, alRiscontro))
        throw ErroreFileInvio(ErrFileNonConforme, ricarica::messaggioGuastoScritto(*guasto))
            .conRecord(guasto->dichiarante.isEmpty() ? 0 : guasto->record);
    if (riscontro)
        if (const std::optional<QString> differenza = riscontro->fineFile(altriDischi))
            fileNonConforme(*differenza);
}

void fileNonConforme(const QString &differenza)
{
    throw ErroreFileInvio(ErrFileNonConforme,
                          QStringLiteral("Il file appena scritto non corrisponde all'archivio e non viene creato: ") +
                              differenza);
}

void chiudiFileInvio(ScrittoreRecord &f, const ContatoriRecord &contatori, CodiciDelleTabelle &tabelle,
                     const QString &destinazione, ricarica::StatoLettura *dischi, RiscontroArchivio *riscontro,
                     bool altriDischi)
{
    const QString temporaneo = f.file().fileName();
    try {
        finisciFileInvio(f, contatori, tabelle, true, dischi, riscontro, altriDischi);
        if (riscontro && !altriDischi)
            if (const std::optional<QString> mancanti = riscontro->mancanti())
                fileNonConforme(*mancanti);
    } catch (const ErroreFileInvio &e) {
        throw e.conFile(destinazione, QString());
    }
    if (!rinomina(temporaneo, destinazione))
        throw ErroreFileInvio::daSistema(errno, destinazione);
}

namespace {

void passoRiordino(const QString &passo)
{
    if (AssemblaggioFile::passoRiordino)
        AssemblaggioFile::passoRiordino(passo);
}

// An open file, closed however the scope is left: a lock taken on it goes
// with it, as with a process that ends.
struct Descrittore {
    int fd = -1;
    ~Descrittore()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Deletes the empty reservation of number `numero` when no hidden file of
// another run than the one of `nascosto` stands beside it: a run keeps its
// hidden file for as long as it holds a reservation.
bool rimuoviRiservazioneVuota(const QDir &d, const QString &numero, const QString &nascosto)
{
    const QFileInfo r(d.filePath(kPrefissoFile + QLatin1Char('.') + numero));
    if (!r.exists() || !r.isFile() || r.size() != 0)
        return false;
    for (const QString &altro : d.entryList({QStringLiteral(".MOD77003.") + numero + QStringLiteral(".*.tmp")},
                                            QDir::Files | QDir::Hidden | QDir::System))
        if (altro != nascosto)
            return false;
    return QFile::remove(r.filePath());
}

// Takes the lock of the file at `percorso` when free and the file is still
// the one at that name: the descriptor holding it, else -1.
int bloccaSeLibero(const QString &percorso)
{
    const QByteArray p = QFile::encodeName(percorso);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat aperto {}, ora {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &aperto) != 0 || ::stat(p.constData(), &ora) != 0 ||
        aperto.st_ino != ora.st_ino || aperto.st_dev != ora.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The set of the run whose marker is `nome`, of any workstation, when that
// run is gone: its lock can be taken. Every step can be cut and done again
// by the next tidying: the renamed files are taken back under their hidden
// names (which keep the numbers from other runs), the marker is emptied,
// each reservation goes before its hidden file, and the marker goes last.
void riordinaSerie(const QDir &d, const QString &nome)
{
    // "", "MOD77003", workstation, pid, "set"
    const QStringList parti = nome.split(QLatin1Char('.'));
    if (parti.size() != 5)
        return;
    const QString percorso = d.filePath(nome);
    const QByteArray p = QFile::encodeName(percorso);
    Descrittore m{::open(p.constData(), O_RDWR | O_CLOEXEC)};
    if (m.fd < 0 || ::flock(m.fd, LOCK_EX | LOCK_NB) != 0)
        return;   // its run is still running, or another run tidies it now
    // Still the marker at that name: its run ends by deleting it under the
    // lock, and a tidying by deleting it last.
    struct stat aperto {}, ora {};
    if (::fstat(m.fd, &aperto) != 0 || ::stat(p.constData(), &ora) != 0 || aperto.st_ino != ora.st_ino || aperto.st_dev != ora.st_dev)
        return;
    QByteArray contenuto;
    char blocco[4096];
    for (ssize_t n; (n = ::read(m.fd, blocco, sizeof blocco)) > 0;)
        contenuto.append(blocco, n);
    const QString postazione = parti[2], pid = parti[3];
    const QString cartella = d.path();
    bool rinominati = false;
    for (const QString &f : QString::fromUtf8(contenuto).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!f.startsWith(kPrefissoFile + QLatin1Char('.')) || f.size() != kPrefissoFile.size() + 4)
            continue;
        rinominati = true;
        const QString finale = d.filePath(f);
        const QString nascosto = nascostoDi(cartella, f.right(3), postazione, pid);
        // A file still hidden was never renamed; one renamed goes back.
        if (!QFileInfo::exists(nascosto) && QFileInfo::exists(finale) && rinomina(finale, nascosto))
            passoRiordino(QStringLiteral("ripreso ") + f.right(3));
    }
    if (rinominati) {
        if (::ftruncate(m.fd, 0) != 0 || ::fsync(m.fd) != 0)
            return;
        passoRiordino(QStringLiteral("svuotato"));
    }
    const QString fine = QLatin1Char('.') + postazione + QLatin1Char('.') + pid + QStringLiteral(".tmp");
    for (const QString &n : d.entryList({QStringLiteral(".MOD77003.???") + fine}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString numero = n.mid(kPrefissoFile.size() + 2, 3);
        // While the hidden file stands no other run takes the number; the
        // reservation goes first, unless the run never got it (another run
        // holds it, and keeps its own hidden file beside it).
        if (rimuoviRiservazioneVuota(d, numero, n))
            passoRiordino(QStringLiteral("riservazione ") + numero);
        if (QFile::remove(d.filePath(n)))
            passoRiordino(QStringLiteral("nascosto ") + numero);
    }
    sincronizzaCartella(cartella);
    if (::unlink(p.constData()) == 0)
        passoRiordino(QStringLiteral("marcatore"));
}

} // namespace

void rimuoviTemporaneiOrfani(const QString &cartella)
{
    QDir d(cartella);
    const QString io = identitaPostazione();
    const qint64 mio = QCoreApplication::applicationPid();
    // Markers still under their private name: a run that made one and never
    // took its lock, or that is gone.
    for (const QString &nome : d.entryList({QStringLiteral(".MOD77003.*.nuovo")}, QDir::Files | QDir::Hidden | QDir::System)) {
        Descrittore m{bloccaSeLibero(d.filePath(nome))};
        if (m.fd >= 0)
            ::unlink(QFile::encodeName(d.filePath(nome)).constData());
    }
    // The sets of runs that are gone, whichever workstation ran them.
    for (const QString &nome : d.entryList({QStringLiteral(".MOD77003.*.set")}, QDir::Files | QDir::Hidden | QDir::System))
        riordinaSerie(d, nome);
    // Hidden files with no marker, of any workstation: a run holds its
    // marker from before its first hidden file until after its last, so
    // their run is gone (or its tidying was cut). A hidden file written
    // without a marker (a disk export) is held under its own lock while
    // written; one of a process of this workstation still running is left.
    const QStringList nomi = d.entryList({QStringLiteral(".MOD77003.*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nome : nomi) {
        // "", "MOD77003", NNN, workstation, pid, "tmp"
        const QStringList parti = nome.split(QLatin1Char('.'));
        if (parti.size() != 6 || parti[2].size() != 3)
            continue;
        if (QFileInfo::exists(d.filePath(QStringLiteral(".%1.%2.%3.set").arg(kPrefissoFile, parti[3], parti[4]))))
            continue;
        bool ok = false;
        const int numero = parti[2].toInt(&ok);
        if (!ok || numero < 1)
            continue;
        const qint64 pid = parti[4].toLongLong(&ok);
        if (!ok || (parti[3] == io && !processoFinito(pid)))
            continue;
        Descrittore bloccato{bloccaSeLibero(d.filePath(nome))};
        if (bloccato.fd < 0)
            continue;
        // Taken over in one step: another run tidying now finds it gone.
        const QString riservato = percorsoFileInvio(cartella, numero);
        const QString preso = temporaneoDi(riservato, mio);
        if (QFileInfo::exists(preso) || !rinomina(d.filePath(nome), preso))
            continue;
        // The reservation before the hidden file, as a run gives one back.
        rimuoviRiservazioneVuota(d, parti[2], QFileInfo(preso).fileName());
        QFile::remove(preso);
    }
}

void AssemblaggioFile::rilascia(const QString &riservato)
{
    // The reservation before its hidden file, which stands for it.
    QFile::remove(riservato);
    m_riservati.removeAll(riservato);
    const QString temporaneo = temporaneoDi(riservato);
    QFile::remove(temporaneo);
    m_temporanei.removeAll(temporaneo);
}

void AssemblaggioFile::pulisci()
{
    for (const QString &f : m_scritti + m_riservati)
        QFile::remove(f);
    for (const QString &f : m_temporanei)
        QFile::remove(f);
    // The marker last: it stands for the files until they are gone.
    rilasciaMarcatore();
    m_temporanei.clear();
    m_completi.clear();
    m_scritti.clear();
    m_riservati.clear();
}

namespace {

int creaMarcatoreBloccato(const QString &percorso)
{
    // Made and locked under a private name, then linked to its own: the
    // marker never stands under its name unlocked, where a tidying could
    // take it for a gone run's. A tidying may delete the private file before
    // its lock is taken: the link then fails and the marker is made again.
    const QString privato = percorso.left(percorso.size() - 4) + QStringLiteral(".nuovo");
    const QByteArray p = QFile::encodeName(percorso), pp = QFile::encodeName(privato);
    for (int tentativo = 0;; ++tentativo) {
        errno = 0;
        const int fd = ::open(pp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            throw ErroreFileInvio::daSistema(errno, percorso);
        if (AssemblaggioFile::passo)
            AssemblaggioFile::passo(QStringLiteral("marcatore creato"));
        // Waits out a tidying holding it for the moment it takes to delete it.
        if (::flock(fd, LOCK_EX) != 0) {
            const int errore = errno;
            ::unlink(pp.constData());
            ::close(fd);
            throw ErroreFileInvio::daSistema(errore, percorso);
        }
        if (::link(pp.constData(), p.constData()) == 0) {
            ::unlink(pp.constData());
            return fd;
        }
        const int errore = errno;
        ::close(fd);
        if (errore != ENOENT || tentativo >= 8) {
            ::unlink(pp.constData());
            throw ErroreFileInvio::daSistema(errore, percorso);
        }
    }
}

} // namespace

void AssemblaggioFile::prendiMarcatore()
{
    const QString percorso = marcatoreDi(m_cartella, QCoreApplication::applicationPid());
    m_marcatore.fd = creaMarcatoreBloccato(percorso);
    m_marcatore.percorso = percorso;
    sincronizzaCartella(m_cartella);
}

void AssemblaggioFile::rilasciaMarcatore()
{
    // Deleted under the lock: a run that takes it after finds no marker.
    if (!m_marcatore.percorso.isEmpty())
        ::unlink(QFile::encodeName(m_marcatore.percorso).constData());
    if (m_marcatore.fd >= 0)
        ::close(m_marcatore.fd);
    m_marcatore = {};
}

AssemblaggioFile::~AssemblaggioFile()
{
    if (m_marcatore.fd >= 0)
        pulisci();
}

EsitoFile AssemblaggioFile::CREAFILEMOD770(const QString &cartella, const QStringList &List2, const StatoInvio &stato,
                                           const MittenteInvio &mittente, int primoLibero, int limiteRecord)
{
    m_cartella = cartella;
    m_primoLibero = primoLibero;
    m_riservati.clear();
    m_completi.clear();
    m_scritti.clear();
    m_temporanei.clear();
    EsitoFile esito;
    rimuoviTemporaneiOrfani(cartella);
    try {
        prendiMarcatore();
        mostra(AvanzamentoInvio::Dichiarazione, QString());
        mostra(AvanzamentoInvio::Nome, QString());
        mostra(AvanzamentoInvio::Fase, QStringLiteral("\""));
        int numeroFile = NFILELIBERO();
        esito.voci = creaLista3(List2, stato);
        if (numeroFile != 0) {
            mostra(AvanzamentoInvio::Dichiarazione, QStringLiteral("Organizzazione file da scaricare in corso"));
            mostra(AvanzamentoInvio::Nome, QString());
            mostra(AvanzamentoInvio::Fase, QStringLiteral("Creazione file ") + nomeFileInvio(numeroFile));
            std::int64_t totale = 0;
            for (const VoceResoconto &v : esito.voci)
                totale += v.conteggio;
            const bool unFile = totale + 2 <= limiteRecord;
            std::int64_t righeNelFile = 0;
            for (VoceResoconto &v : esito.voci) {
                if (!unFile && righeNelFile + v.conteggio + 2 > limiteRecord) {
                    numeroFile = NFILELIBERO();
                    if (numeroFile == 0)
                        break;
                    righeNelFile = 0;
                }
                v.numeroFile = numeroFile;
                righeNelFile += v.conteggio;
            }
            // Each file in number order; in one file the declarations follow
            // by company code and fiscal code.
            std::vector<int> numeri;
            for (const VoceResoconto &v : esito.voci)
                if (v.numeroFile > 0 && std::find(numeri.begin(), numeri.end(), v.numeroFile) == numeri.end())
                    numeri.push_back(v.numeroFile);
            for (int n : numeri) {
                std::vector<const VoceResoconto *> voci;
                for (const VoceResoconto &v : esito.voci)
                    if (v.numeroFile == n)
                        voci.push_back(&v);
                if (unFile)
                    std::stable_sort(voci.begin(), voci.end(), [](const VoceResoconto *a, const VoceResoconto *b) {
                        return std::pair(a->codazi(), a->cfd()) < std::pair(b->codazi(), b->cfd());
                    });
                mostra(AvanzamentoInvio::Dichiarazione, QStringLiteral("Scrittura in corso"));
                mostra(AvanzamentoInvio::Nome, QString());
                mostra(AvanzamentoInvio::Fase, QStringLiteral("File ") + nomeFileInvio(n));
                scriviFile(n, voci, mittente);
            }
            if (m_riscontro)
                if (const std::optional<QString> mancanti = m_riscontro->mancanti())
                    throw ErroreFileInvio(ErrFileNonConforme, QStringLiteral("I file non corrispondono all'archivio e "
                                                                             "non vengono creati: ") +
                                                                  *mancanti);
            rinominaTutti();
        }
        esito.numerazioneEsaurita = m_esaurita;
    } catch (...) {
        pulisci();
        throw;
    }
    // Reservations that received nothing are given back; the marker goes
    // once no hidden file of the run is left.
    for (const QString &r : QStringList(m_riservati))
        if (!m_scritti.contains(r))
            rilascia(r);
    rilasciaMarcatore();
    for (VoceResoconto &v : esito.voci)
        if (v.numeroFile > 0 && !m_scritti.contains(percorsoFileInvio(m_cartella, v.numeroFile)))
            v.numeroFile = 0;
    esito.file = m_scritti;
    m_riservati.clear();
    m_scritti.clear();
    return esito;
}

} // namespace kv::invio
