#pragma once
// Bytes a run sets aside and reads back later, kept in a file of the
// system's temporary folder that no name points to: they stay in the
// system's file cache instead of the process's memory, so a run that sets
// aside tens of megabytes neither grows by them nor pays a page fault for
// every 4 KB of them. The file goes with its owner, or with the process
// however it ends: nothing is left behind.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kv {

class FileAppoggio {
public:
    FileAppoggio() = default;
    ~FileAppoggio();
    FileAppoggio(const FileAppoggio &) = delete;
    FileAppoggio &operator=(const FileAppoggio &) = delete;

    // Appends `n` bytes and returns where they start. A failure of the file
    // raises std::runtime_error.
    std::int64_t aggiungi(const char *dati, qsizetype n);
    // Reads `n` bytes from `posizione` into `dove`.
    void leggi(std::int64_t posizione, char *dove, qsizetype n);
    // Drops everything set aside.
    void svuota();

private:
    void apri();
    void versa();   // the bytes waiting go to the file
    void scriviNelFile(const char *dati, qsizetype n);   // at its end
    [[noreturn]] void errore(const char *cosa) const;

    int m_fd = -1;
    QByteArray m_attesa;          // room for bytes not yet written, a few at a time
    qsizetype m_inAttesa = 0;     // bytes of m_attesa waiting
    std::int64_t m_nelFile = 0;   // bytes written to the file
};

} // namespace kv
