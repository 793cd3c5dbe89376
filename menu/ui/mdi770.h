#pragma once
// The menu window: the workstation checks, the archive's release upgrade at
// start, and a menu bar that starts every other program of the suite.
#include "shared/percorsi.h"
#include "shared/ui/programframe.h"

#include <QLabel>
#include <functional>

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
    // the menu ended.
    void avviaProgramma(const QString &nome);

    const Percorsi &percorsi() const { return m_percorsi; }
    // Menu items by control name (for tests and the status of the bar).
    QAction *voce(const QString &nomeControllo) const;

    void INFO1_Click();
    void telamaticohelp_Click();
    void CompattaArc770_Click();

    static QString testoSeparatore();
    Compatta *compattazione() const { return m_compatta; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void IMPOSTAPOSIZIONIMDI();
    // Unloads the menu's other window (the compaction window) at its end.
    void SCARICAFORM();
    void costruisciMenu();
    void caricaSfondo();

    Messages &m_messaggi;
    std::function<void()> m_termina;
    Percorsi m_percorsi;
    Archivio m_archivio;
    QLabel *m_picture1 = nullptr;
    Compatta *m_compatta = nullptr;
    QMap<QString, QAction *> m_voci;
};

} // namespace kv
