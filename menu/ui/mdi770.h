#pragma once
// The menu window: the workstation checks, the archive's release upgrade at
// start, and a menu bar that starts every other program of the suite.
#include "shared/percorsi.h"
#include "shared/ui/programframe.h"
#include "platform/process.h"

#include <QLabel>
#include <functional>
#include <optional>

namespace kv {

class Compatta;

class MDI770 : public FinestraProgramma {
    Q_OBJECT
public:
    // `termina` ends the menu at once (the process, in the real program).
    MDI770(Messages &messaggi, std::function<void()> termina);

    // The start-up: checks, folders, release upgrade. False when the menu
    // has ended (or must end) during it.
    bool avvio(Instance *istanza);

    // The hand-over to the program of that name: the archive closed, the
    // running program activated or the program started with "OK1.02", and
    // the menu hidden once its window is ready, waiting for its end. A
    // program that ends before it is named (unless it said why itself), and
    // the menu stays.
    void avviaProgramma(const QString &nome);
    // The program the menu waits for, hidden ("" when none).
    QString programmaInCorso() const { return m_inCorso; }
    // Another start of the menu asked for it: the program it waits for
    // comes to the front, or the menu when none runs.
    void attivato();

    const Percorsi &percorsi() const { return m_percorsi; }
    // Menu items by control name (for tests and the status of the bar).
    QAction *voce(const QString &nomeControllo) const;

    void INFO1_Click();
    void telamaticohelp_Click();
    void CompattaArc770_Click();

    static QString testoSeparatore();
    // The process's exit code when the menu ends: 1 after a refusal at
    // start (a damaged archive not repaired, no settings, no template).
    int codiceUscita() const { return m_codiceUscita; }
    Compatta *compattazione() const { return m_compatta; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void IMPOSTAPOSIZIONIMDI();
    // Unloads the menu's other window (the compaction window) at its end.
    void SCARICAFORM();
    void costruisciMenu();
    void caricaSfondo();
    // Ends the menu after a refusal at start.
    void rifiuta();
    // Opens the archive for the release upgrade and closes it again; the
    // error of an archive that cannot be read, if any. Its shape is
    // checked, and every page too when `intero`.
    std::optional<db::DbError> verificaVersione(bool intero, bool aggiorna = true);
    // The archive checked, a damaged one named and its repair offered;
    // false when it cannot be used (the message has been shown).
    bool controllaArchivio(bool intero, bool aggiorna);
    // The program started by the menu has ended, as `come` says: the menu
    // back, an abnormal end named and the whole archive checked.
    void ritorno(const QString &nome, const QString &registro, const WatchedStart &come);
    // The repair of a damaged archive offered at start; false when it was
    // refused or failed (the message has been shown).
    bool riparaAllAvvio();

    Messages &m_messaggi;
    std::function<void()> m_termina;
    int m_codiceUscita = 0;
    Percorsi m_percorsi;
    Archivio m_archivio;
    QLabel *m_picture1 = nullptr;
    Compatta *m_compatta = nullptr;
    QString m_inCorso;
    QMap<QString, QAction *> m_voci;
};

} // namespace kv
