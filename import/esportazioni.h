#pragma once
// The export files of one run: found in the archive folder, read record by
// record, and checked whole before anything is written.
#include "tracciati.h"

#include "platform/archive.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kv::import {

// An export file that was found: its size when found fixes its number of
// records, which are read one after the other by LettoreRecord, so memory
// stays the same whatever the file's size.
struct FileExport {
    QString nome;       // the name the payroll procedure writes: "FRONTE.TXT"
    QString percorso;   // the file found, the one deleted at the end
    qint64 dimensione = 0;
    QDateTime modificato;   // when found: a file rewritten since is refused
    const Tracciato *tracciato = nullptr;   // nullptr for a file deleted unread
    // The contents of a file given in memory (tests, fuzzing); such a file
    // has no path to read.
    std::optional<QByteArray> inMemoria;
    // The fingerprint of the records' bytes, taken by the first reading
    // that reaches the end of the file (the check) and compared by every
    // later one: what is stored is what was checked.
    mutable std::optional<size_t> impronta;
    // The same fingerprint as it stood after each block of that reading: a
    // later reading knows, block by block, that it reads the checked bytes.
    mutable std::vector<size_t> impronteBlocchi;

    // Whole records; a shorter remainder is ignored.
    int numeroRecord() const { return tracciato ? int(dimensione / tracciato->lunghezza) : 0; }
};

// A file that cannot be found unambiguously or read.
class ErroreFile : public std::runtime_error {
public:
    explicit ErroreFile(const QString &m) : std::runtime_error(m.toStdString()), messaggio(m) {}
    QString messaggio;
};

// A file whose records differ from those read before in the same run.
class ErroreFileModificato : public ErroreFile {
public:
    explicit ErroreFileModificato(const QString &nome)
        : ErroreFile(QStringLiteral("Il file %1 e' stato modificato durante l'importazione: ripetere l'importazione.").arg(nome))
    {
    }
};

// Reads the whole records of an export file in order, a block of records
// at a time. Throws ErroreFile when the file cannot be opened or read, or
// has become shorter than when it was found, and ErroreFileModificato at
// the end when its records differ from those of the file's first reading.
class LettoreRecord {
public:
    explicit LettoreRecord(const FileExport &f);
    LettoreRecord(const LettoreRecord &) = delete;
    LettoreRecord &operator=(const LettoreRecord &) = delete;

    // Moves to the next record; false after the last one, once the
    // fingerprint is compared.
    bool prossimo();
    // Compares the fingerprint of the records read, all of them by now,
    // with the file's (or keeps it as the file's, at the first reading).
    void concludi();
    // The current record: its number (from 1), its bytes, and its text
    // decoded from Windows-1252 and upper-cased, as long as the record.
    int numero() const { return m_numero; }
    QByteArrayView byte() const { return QByteArrayView(m_blocco.constData() + m_inizio, m_lunghezza); }
    const QString &record();
    // The current record's bytes are those the file's first reading (the
    // check) read in the same place: its block, and every block before it,
    // fingerprint as they did then. False at the first reading and for a
    // file given in memory.
    bool giaControllato() const { return m_bloccoControllato; }
    // The field reads a piece of the current record, and the piece holds
    // blanks only: found from a map of the record's blanks, made once, with
    // a mask or two for most fields.
    bool vuoto(const Campo &c)
    {
        if (c.posizione <= 0)
            return false;
        if (!m_mappato)
            mappa();
        // As pezzo cuts it: a field past the record's end reads nothing.
        const size_t inizio = size_t(c.posizione - 1);
        if (inizio >= size_t(m_lunghezza))
            return true;
        const size_t n = std::min(size_t(c.lunghezza), size_t(m_lunghezza) - inizio);
        const size_t bit = inizio % 64, fine = bit + n;
        const std::uint64_t *p = m_pieni.data() + inizio / 64;
        const std::uint64_t tutti = ~std::uint64_t(0);
        if (fine <= 64)
            return (p[0] & (tutti << bit) & (fine == 64 ? tutti : (std::uint64_t(1) << fine) - 1)) == 0;
        if (fine <= 128)
            return (p[0] & (tutti << bit)) == 0 && (p[1] & (fine == 128 ? tutti : (std::uint64_t(1) << (fine - 64)) - 1)) == 0;
        return vuotoLungo(inizio, n);
    }
    // Appends to `campi` the fields whose piece of the current record holds
    // anything but blanks: `campoDelByte` gives, by the 0-based position of
    // a byte, the place in the layout of the field reading it (-1: none).
    // In the order of the record's positions, each field once.
    void campiNonVuoti(const std::vector<int> &campoDelByte, std::vector<int> &campi);

private:
    void leggiBlocco();
    void mappa();
    bool vuotoLungo(size_t inizio, size_t n) const;

    const FileExport &m_f;
    QFile m_file;
    QByteArray m_blocco;
    qsizetype m_lunghezza;
    qsizetype m_inizio = 0;
    qsizetype m_fineBlocco = 0;
    int m_numero = 0;
    int m_totale;
    QString m_record;
    bool m_decodificato = false;
    std::vector<std::uint64_t> m_pieni;   // a bit a byte: set when not a blank
    bool m_mappato = false;
    size_t m_impronta = 0;
    std::vector<size_t> m_impronteBlocchi;
    bool m_bloccoControllato = false;
    bool m_concluso = false;
};

class FilesExport {
public:
    // The files of the folder: each by its exact name, else the one file
    // whose name matches it ignoring case. Those with a layout are read.
    // Throws ErroreFile when two files match a name or one cannot be read.
    static FilesExport cerca(const QString &cartella);
    // Files given in memory (tests, fuzzing): name to contents.
    static FilesExport daMemoria(const std::map<QString, QByteArray> &files);

    const FileExport *file(const QString &nome) const;
    const FileExport *file(const Tracciato &t) const { return file(QString::fromLatin1(t.file)); }
    const std::vector<FileExport> &tutti() const { return m_files; }

private:
    std::vector<FileExport> m_files;
};

// The names in the archive folder the export files are looked for among:
// files, and folders as well.
QStringList vociCartella(const QString &cartella);

// The check before writing: every file present, record by record. Returns
// the message that names the file, the record, the field with its positions
// and the value, or nullopt when everything can be imported. `db` (may be
// null) is the archive the company codes of the cover pages are compared
// with.
std::optional<QString> controlla(const FilesExport &files, db::Database *db);

// The message prefix of a field of a record: "QUADIP3.TXT, record 12, campo
// LDIP3_29 (posizioni 221-234)".
QString luogoCampo(const Tracciato &t, int record, const Campo &c);

} // namespace kv::import
