#include "fileappoggio.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace kv {

namespace {
// Bytes written in one call: 16 KB, a room that stays in the processor's
// cache while a run reads the archive between two writes (one of 64 KB was
// pushed out, and each piece then paid a trip to memory for its room).
constexpr qsizetype kAttesa = qsizetype(1) << 14;
}

FileAppoggio::~FileAppoggio()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileAppoggio::errore(const char *cosa) const
{
    throw std::runtime_error(std::string("File temporaneo: ") + cosa + ": " + std::strerror(errno));
}

void FileAppoggio::apri()
{
    const QByteArray cartella = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
    // Nameless from the start.
    m_fd = ::open(cartella.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (m_fd < 0) {
        // A file system without nameless files: a name removed at once.
        QByteArray modello = cartella + "/kvappoggioXXXXXX";
        m_fd = ::mkostemp(modello.data(), O_CLOEXEC);
        if (m_fd < 0)
            errore("creazione");
        ::unlink(modello.constData());
    }
    m_attesa = QByteArray(kAttesa, Qt::Uninitialized);
    m_inAttesa = 0;
}

void FileAppoggio::scriviNelFile(const char *dati, qsizetype n)
{
    qsizetype fatti = 0;
    while (fatti < n) {
        const ssize_t scritti = ::pwrite(m_fd, dati + fatti, size_t(n - fatti), m_nelFile + fatti);
        if (scritti < 0) {
            if (errno == EINTR)
                continue;
            errore("scrittura");
        }
        fatti += scritti;
    }
    m_nelFile += fatti;
}

void FileAppoggio::versa()
{
    scriviNelFile(m_attesa.constData(), m_inAttesa);
    m_inAttesa = 0;
}

std::int64_t FileAppoggio::aggiungi(const char *dati, qsizetype n)
{
    if (m_fd < 0)
        apri();
    const std::int64_t posizione = m_nelFile + m_inAttesa;
    // The room goes to the file only when full, so that every write starts
    // and ends on a page of the file: a write across a page's edge made the
    // system take that page twice, and cost nearly twice as much.
    while (n > 0) {
        const qsizetype parte = std::min(n, kAttesa - m_inAttesa);
        std::memcpy(m_attesa.data() + m_inAttesa, dati, size_t(parte));
        m_inAttesa += parte;
        dati += parte;
        n -= parte;
        if (m_inAttesa == kAttesa)
            versa();
    }
    return posizione;
}

void FileAppoggio::leggi(std::int64_t posizione, char *dove, qsizetype n)
{
    if (posizione < 0 || n < 0 || posizione + n > m_nelFile + m_inAttesa) {
        errno = EIO;
        errore("lettura");
    }
    // The bytes still in the room are taken from there: written now, they
    // would leave the room's next write across a page.
    if (posizione + n > m_nelFile) {
        const std::int64_t daStanza = std::max(posizione, m_nelFile);
        std::memcpy(dove + (daStanza - posizione), m_attesa.constData() + (daStanza - m_nelFile),
                    size_t(posizione + n - daStanza));
        n = qsizetype(daStanza - posizione);
    }
    qsizetype fatti = 0;
    while (fatti < n) {
        const ssize_t letti = ::pread(m_fd, dove + fatti, size_t(n - fatti), posizione + fatti);
        if (letti < 0) {
            if (errno == EINTR)
                continue;
            errore("lettura");
        }
        if (letti == 0) {
            errno = EIO;
            errore("lettura");
        }
        fatti += letti;
    }
}

void FileAppoggio::svuota()
{
    m_attesa.clear();
    m_inAttesa = 0;
    m_nelFile = 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace kv
