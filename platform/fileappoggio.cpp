#include "fileappoggio.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace kv {

namespace {
constexpr qsizetype kAttesa = qsizetype(1) << 16;   // bytes written in one call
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
    m_attesa.reserve(kAttesa);
}

void FileAppoggio::versa()
{
    qsizetype fatti = 0;
    while (fatti < m_attesa.size()) {
        const ssize_t n = ::pwrite(m_fd, m_attesa.constData() + fatti, size_t(m_attesa.size() - fatti), m_nelFile + fatti);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errore("scrittura");
        }
        fatti += n;
    }
    m_nelFile += fatti;
    m_attesa.resize(0);
}

std::int64_t FileAppoggio::aggiungi(const char *dati, qsizetype n)
{
    if (m_fd < 0)
        apri();
    const std::int64_t posizione = m_nelFile + m_attesa.size();
    if (m_attesa.size() + n > kAttesa)
        versa();
    if (n >= kAttesa) {
        m_attesa.append(dati, n);
        versa();
    } else {
        m_attesa.append(dati, n);
    }
    return posizione;
}

void FileAppoggio::leggi(std::int64_t posizione, char *dove, qsizetype n)
{
    if (!m_attesa.isEmpty())
        versa();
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
    m_nelFile = 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace kv
