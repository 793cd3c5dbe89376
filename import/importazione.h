#pragma once
// The import run: the check of every export file, then the seven steps in
// one transaction (cover pages with the replacement of a re-imported
// return, linked agents, employee payees, fee payees, employee-income
// certifications, self-employment certifications, section ST rows) and the
// recounts of the cover pages; the export files are deleted once the user
// has seen the end.
#include "esportazioni.h"

#include "platform/archive.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace kv::import {

inline constexpr int kPassi = 7;

enum class StatoPasso {
    DaEseguire,
    Eseguita,
    NonEseguita,      // "Non eseguita": file missing, nothing stored, or the step failed
    NonEseguitaFronte // "Non Eseguita": the cover pages' file held no record
};
QString testoStato(StatoPasso s);
bool statoVerde(StatoPasso s);

// The titles of the seven step rows, blank in front as the window shows them.
const std::array<QString, kPassi> &titoliPassi();

// The messages of the run.
QString messaggioFilesMancanti();
inline const QString kMessaggioTerminato = QStringLiteral("Acquisizione dati per 770/2003 Semplificato....Terminato");
inline const QString kAttesa = QStringLiteral("Attendere prego.....");
inline const QString kAttesaControllo = QStringLiteral("Attendere prego.....Controllo files di export");

// What the window shows of a run as it goes.
class Osservatore {
public:
    virtual ~Osservatore() = default;
    virtual void statoPasso(int passo, StatoPasso s) {}   // passo 0..6
    virtual void attesa(const QString &testo) {}           // the wait label
    virtual void avanzamento(qint64 fatti, qint64 totale) {}
};

struct EsitoImport {
    bool riuscito = false;
    QString messaggio;                 // why it failed; empty after a run
    std::array<StatoPasso, kPassi> stati{};
};

class Importazione {
public:
    Importazione(db::Database &db, const QString &cartella, Osservatore *osservatore = nullptr);

    // "FRONTE.TXT" is in the folder (by its name, or ignoring case; a
    // folder of that name too, which the run then refuses).
    bool fronteEsiste() const;
    // Reads the files, then checks them and runs the steps in one
    // transaction, committed before it returns. On any failure nothing is written: the
    // message names the file, record and field, and the failing step's row
    // reads "Non eseguita", the others "Da Eseguire".
    EsitoImport esegui();
    // Runs the steps on files already read and checked.
    EsitoImport esegui(const FilesExport &files);
    // Deletes the files the run read, and "QUADSX.TXT"; returns those that
    // could not be deleted.
    QStringList eliminaFiles();

    // Called by a run between its check and its first step (tests: another
    // workstation trying to write then).
    static inline std::function<void()> dopoIlControllo;

private:
    db::Database &m_db;
    QString m_cartella;
    Osservatore *m_osservatore;
    std::optional<FilesExport> m_files;
};

} // namespace kv::import
