#pragma once
// The export of a run onto removable disks: all stored records in the order
// the run stored them, at most 755 data records a disk, each disk holding
// one file "MOD77003.001" with its own records A and Z. Between disks the
// user is asked for the next one, which must be empty; a disk that cannot
// be written is offered again from its record A.
#include "assemblaggio.h"
#include "codificatore.h"
#include "formato.h"

#include "platform/messages.h"

#include <memory>
#include <optional>

namespace kv::invio {

// Disks an export of `record` data records takes: 0 for none, else the
// whole quotient by the records of a disk, rounded up.
std::int64_t numeroFloppy(std::int64_t record, int limite = kLimiteFloppy);

struct EsitoFloppy {
    std::vector<VoceResoconto> voci;   // every declaration under file 001
    int dischi = 0;                    // disks written completely
    bool annullata = false;            // the user gave up between disks
};

class EsportazioneFloppy {
public:
    // `unita` names the drive in the prompts; `cartella` is where the disk
    // is mounted.
    EsportazioneFloppy(db::Database &db, Messages &messaggi, QString titolo, AvanzamentoInvio *avanzamento = nullptr);

    EsitoFloppy CREAFILEMOD770FLOPPY(const QString &cartella, const QString &unita, const QStringList &List2,
                                     const StatoInvio &stato, const MittenteInvio &mittente, int limite = kLimiteFloppy);
    // The tables of codes the run's writers checked by, which record A and
    // the reading back of every disk check by too; without them the
    // export's own, read once.
    void tabelleDa(CodiciDelleTabelle *tabelle) { m_tabelle = tabelle; }
    // Record A as the run read it with the declarations, in one state of
    // the archive; without it, read from the archive as each file begins.
    void recordADa(const QByteArray &record) { m_recordA = record; }
    // The rows of the archive every disk is compared with before it gets
    // its name (riscontro.h); none: the disks are not compared.
    void riscontroDa(RiscontroArchivio *riscontro) { m_riscontro = riscontro; }

private:
    // Waits for an empty disk; false when the user gave up. `chiedi` shows
    // the prompt for the next disk first.
    bool RICHIESTA_FLOPPY(bool chiedi);
    // The message of an export the user gave up.
    void annulla();
    CodiciDelleTabelle &tabelle();

    db::Database &m_db;
    Messages &m_messaggi;
    QString m_titolo;
    AvanzamentoInvio *m_avanzamento;
    QString m_cartella;
    QString m_unita;
    CodiciDelleTabelle *m_tabelle = nullptr;
    std::unique_ptr<CodiciDelleTabelle> m_tabelleProprie;
    std::optional<QByteArray> m_recordA;
    RiscontroArchivio *m_riscontro = nullptr;
};

} // namespace kv::invio
