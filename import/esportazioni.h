#pragma once
// The export files of one run: found in the archive folder, read record by
// record, and checked whole before anything is written.
#include "tracciati.h"

#include "platform/archive.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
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

    // Whole records; a shorter remainder is ignored.
    int numeroRecord() const { return tracciato ? int(dimensione / tracciato->lunghezza) : 0; }
};

// A file that cannot be found unambiguously or read.
class ErroreFile : public std::runtime_error {
public:
    explicit ErroreFile(const QString &m) : std::runtime_error(m.toStdString()), messaggio(m) {}
    QString messaggio;
};

// Reads the whole records of an export file in order, a block of records
// at a time. Throws ErroreFile when the file cannot be opened or read, or
// has become shorter than when it was found.
class LettoreRecord {
public:
    explicit LettoreRecord(const FileExport &f);
    LettoreRecord(const LettoreRecord &) = delete;
    LettoreRecord &operator=(const LettoreRecord &) = delete;

    // Moves to the next record; false after the last one.
    bool prossimo();
    // The current record: its number (from 1), its bytes, and its text
    // decoded from Windows-1252 and upper-cased, as long as the record.
    int numero() const { return m_numero; }
    QByteArrayView byte() const { return QByteArrayView(m_blocco.constData() + m_inizio, m_lunghezza); }
    const QString &record();

private:
    void leggiBlocco();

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
