#include "messages.h"

#include "archive.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::RetryCancel:
        return Answer::Retry;
    default:
        return Answer::Yes;
    }
}

} // namespace

QString messageText(const QString &crJoined)
{
    QString t = crJoined;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

Answer ScriptedMessages::show(const QString &text, const QString &title, Icon icon,
                              Buttons buttons)
{
    if (db::openTransactions() > 0 || db::archiveHeld())
        qFatal("Message shown inside an open archive transaction: %s", qPrintable(messageText(text)));
    m_shown.push_back({text, title, icon, buttons});
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return defaultAnswer(buttons);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &s : m_shown)
        out << s.text;
    return out;
}

namespace {

// The unattended log's name as the environment holds it: a line logged
// compares these bytes with the last ones, not a text made from them.
QByteArray nomeRegistro()
{
    return qgetenv("KV770_REGISTRO");
}

} // namespace

QString unattendedLog()
{
    return QString::fromLocal8Bit(nomeRegistro());
}

namespace {

// The unattended log, opened once and kept open: a run logs every progress
// text, and the file is not opened, appended and closed again for each.
// It is opened again when the log's name changes or the
// file at that name is no longer the one open (removed or replaced).
class RegistroAperto {
public:
    ~RegistroAperto()
    {
        if (m_avvisi >= 0)
            ::close(m_avvisi);
    }

    // The file the log's name (as the environment gives it) leads to now.
    QFile *file(const QByteArray &nome)
    {
        // The name as it was last seen: its text and path are not made
        // again for every line.
        if (nome != m_nome) {
            chiudi();
            m_nome = nome;
            m_percorso = QFile::encodeName(QString::fromLocal8Bit(nome));
        }
        if (m_file && !forseCambiato())
            return m_file.get();
        if (m_file && ancoraLoStesso())
            return m_file.get();
        chiudi();
        m_file = std::make_unique<QFile>(QString::fromLocal8Bit(nome));
        // Unbuffered: each line goes to the file whole, in one write.
        if (!m_file->open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
            m_file.reset();
            return nullptr;
        }
        struct stat nuovo {};
        if (::fstat(m_file->handle(), &nuovo) == 0) {
            m_inode = nuovo.st_ino;
            m_disco = nuovo.st_dev;
        }
        osserva();
        return m_file.get();
    }

private:
    // Still linked (a number of a removed file can be given to the next
    // one) and still the file the name leads to.
    bool ancoraLoStesso() const
    {
        struct stat suDisco {}, aperto {};
        return ::fstat(m_file->handle(), &aperto) == 0 && aperto.st_nlink > 0 &&
               ::stat(m_percorso.constData(), &suDisco) == 0 && suDisco.st_ino == m_inode && suDisco.st_dev == m_disco;
    }

    // False when nothing can have changed: the kernel tells of the file's
    // links (a removal, a file renamed over it), of its moves and of its
    // attributes, so a line costs a read that finds nothing, not a walk of
    // the path. Without that word every line looks at the path.
    bool forseCambiato()
    {
        if (m_osservato < 0)
            return true;
        bool toccato = false;
        alignas(inotify_event) char eventi[4096];
        for (;;) {
            const ssize_t n = ::read(m_avvisi, eventi, sizeof eventi);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(eventi + i);
                // Those of a file watched before are left behind.
                if (e->wd == m_osservato)
                    toccato = true;
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return toccato;
    }

    void osserva()
    {
        if (m_avvisi < 0)
            m_avvisi = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_avvisi < 0)
            return;
        const int w = ::inotify_add_watch(m_avvisi, m_percorso.constData(), IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
        if (w < 0)
            return;
        // The name may have been given to another file between the opening
        // and the watch: then the path is looked at for every line.
        if (ancoraLoStesso())
            m_osservato = w;
        else
            ::inotify_rm_watch(m_avvisi, w);
    }

    void chiudi()
    {
        if (m_osservato >= 0)
            ::inotify_rm_watch(m_avvisi, m_osservato);
        m_osservato = -1;
        m_file.reset();
    }

    std::unique_ptr<QFile> m_file;
    QByteArray m_nome;
    QByteArray m_percorso;
    ino_t m_inode = 0;
    dev_t m_disco = 0;
    int m_avvisi = -1;    // the kernel's notices of the file open
    int m_osservato = -1; // its watch among them, -1 when not watched
};

} // namespace

void logEvent(const QString &line)
{
    const QByteArray nome = nomeRegistro();
    if (nome.isEmpty())
        return;
    static QMutex guardia;
    static RegistroAperto registro;
    {
        const QMutexLocker bloccato(&guardia);
        if (QFile *f = registro.file(nome)) {
            // One line per event: its own line breaks are written as \r, \n.
            QByteArray riga;
            if (line.contains(QChar('\r')) || line.contains(QChar('\n'))) {
                QString l = line;
                l.replace(QChar('\r'), QStringLiteral("\\r"));
                l.replace(QChar('\n'), QStringLiteral("\\n"));
                riga = l.toUtf8();
            } else {
                riga = line.toUtf8();
            }
            riga += '\n';
            // Whoever reads the log (a test, the benchmarks) sees each line as
            // soon as it is logged.
            f->write(riga);
        }
    }
    // The line is in the file before the run may be held at it (the hold
    // logs a line of its own, so the file is not kept locked meanwhile).
    passoDiProva(line);
}

LoggedMessages::LoggedMessages(const QString &answers)
{
    for (const QString &a : answers.split(',', Qt::SkipEmptyParts)) {
        const QString t = a.trimmed().toLower();
        if (t == QLatin1String("yes") || t == QLatin1String("si"))
            m_answers.push_back(Answer::Yes);
        else if (t == QLatin1String("no"))
            m_answers.push_back(Answer::No);
        else if (t == QLatin1String("retry") || t == QLatin1String("riprova"))
            m_answers.push_back(Answer::Retry);
        else if (t == QLatin1String("cancel") || t == QLatin1String("annulla"))
            m_answers.push_back(Answer::Cancel);
        else
            m_answers.push_back(Answer::Ok);
    }
}

Answer LoggedMessages::show(const QString &text, const QString &title, Icon, Buttons buttons)
{
    if (db::openTransactions() > 0 || db::archiveHeld()) {
        logEvent(QStringLiteral("ERRORE|TRANSAZIONE APERTA|") + text);
        std::fflush(nullptr);
        std::_Exit(4);
    }
    logEvent(QStringLiteral("MSG|") + title + '|' + text);
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return defaultAnswer(buttons);
}

void passoDiProva(const QString &passo)
{
    // "text|file" or "text|file|n": hold at the first (n-th) step holding
    // the text, once in the process's life, until the file exists.
    static std::atomic<int> viste{0};
    static std::atomic<bool> tenuta{false};
    if (tenuta || passo.startsWith(QLatin1String("PAUSA|")) || qEnvironmentVariableIsEmpty("KV770_PAUSA") ||
        nomeRegistro().isEmpty())
        return;
    const QString pausa = qEnvironmentVariable("KV770_PAUSA");
    QStringList c = pausa.split(QLatin1Char('|'));
    int volta = 1;
    bool numero = false;
    if (c.size() >= 3) {
        volta = c.last().toInt(&numero);
        if (numero)
            c.removeLast();
        else
            volta = 1;
    }
    if (c.size() < 2)
        return;
    const QString file = c.takeLast();
    const QString testo = c.join(QLatin1Char('|'));
    if (testo.isEmpty() || !passo.contains(testo) || ++viste < volta || tenuta.exchange(true))
        return;
    logEvent(QStringLiteral("PAUSA|") + passo);
    std::fflush(nullptr);
    for (int i = 0; i < 6000 && !QFile::exists(file); ++i)
        QThread::msleep(20);
}

void avanzamentoDiProva(const QString &fase, qint64 fatti, qint64 totale)
{
    if (2 * fatti > totale && fatti < totale && !qEnvironmentVariableIsEmpty("KV770_PAUSA"))
        passoDiProva(QStringLiteral("OLTRE LA META|") + fase);
}

} // namespace kv
