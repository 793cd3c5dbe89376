#pragma once
// Records A and Z of the submission file: the head of every file (supply
// code, sender type and the sender or the presenting company) and its tail
// (how many records of each kind the file holds).
#include "shared/archivio.h"
#include "shared/tabellecodici.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kv::invio {

// The supply code of the return at positions 16-20 of record A.
inline const QString kCodiceFornitura = QStringLiteral("77S03");

// The tax authority's web site, where its control program is downloaded.
inline const QString kSitoAgenzia = QStringLiteral("www.agenziaentrate.it");

// The sender of a submission as the screen gives it.
struct MittenteInvio {
    int FlagEsportazione = 0;    // 1: export, record A keeps only the sender type
    QString TipoFornitore;       // typed or picked type ("01" ... "10")
    QString codiceFornitore;     // Text1(0), a code of ANAFORNMAGNETICO or "000"
    QString codiceAzienda;       // Text1(2), the presenting company's CODAZI or "000"
    QString cfAzienda;           // Text1(3), its CFD
};

// Per-kind counts of the records written into the open file.
struct ContatoriRecord {
    std::int64_t B = 0, E = 0, F = 0, G = 0, H = 0;
    // Counts one record by its first character; other kinds count nothing.
    void conta(QChar tipo);
};

// What a run was asked to read and the archive no longer holds (the
// sender, the presenting company, a selected declaration: deleted or given
// another code by another workstation since the screen showed it), told in
// words the user reads. The run writes no file.
class AssenteInArchivio : public std::runtime_error {
public:
    // DaCompletare: a selected return holds data to complete or to check.
    enum Cosa { Dichiarazioni, Fornitore, AziendaPresentatrice, DaCompletare };
    AssenteInArchivio(Cosa cosa, const QString &testo)
        : std::runtime_error(testo.toStdString()), m_cosa(cosa), m_testo(testo) {}
    Cosa cosa() const { return m_cosa; }
    const QString &testo() const { return m_testo; }

private:
    Cosa m_cosa;
    QString m_testo;
};

// Record A, its 1898 Windows-1252 bytes. Reads ANAFORNMAGNETICO and
// FRONTESPIZIO through bound lookups; a sender or a presenting company
// named and not found raises AssenteInArchivio: record A never goes out
// without the code and the name chosen. The sender's fields are checked by their kind
// and their provinces against `codici` (the run's tables, read once); a
// value refused or a character the file cannot hold raises ErroreCodifica.
// A text cut to its slice is added to `tagli` when given.
QByteArray SCRIVI_RECORD_A(db::Database &db, const MittenteInvio &m, CodiciDelleTabelle &codici,
                           std::vector<QString> *tagli = nullptr);

// Record Z from the counts, its 1898 bytes.
QByteArray SCRIVI_RECORD_Z(const ContatoriRecord &c);

} // namespace kv::invio
