#pragma once
// The window of KVSNDOLD and KVFEEOLD: the previous year's senders or fee
// payees listed, selected one by one or all at once, and copied into the
// current archive by "Importa Anagrafiche"; every copy run ends the
// program. The work is GestioneRecupero's; the window wires the controls,
// named as the form names them.
#include "recovery/recupero.h"
#include "shared/ui/programframe.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <map>
#include <memory>

namespace kv {

class ListaChiavi;

// The step before the current archive is opened: the previous year's
// archive checked and opened into `precedente`; when it cannot be used its
// message is shown, titled with the program's name, and false is returned.
bool controlloArchivioPrecedente(Contesto &c, TipoRecupero tipo, const QString &programma,
                                 std::unique_ptr<db::Database> &precedente);

class FinestraRecupero : public ContenutoProgramma {
    Q_OBJECT
public:
    FinestraRecupero(Contesto &c, TipoRecupero tipo, std::unique_ptr<db::Database> precedente);
    ~FinestraRecupero() override;

    void avvia() override;
    // Refused while a copy runs.
    bool chiusuraConsentita() override;
    void CHIUDITAB() override;

    // ---- the form's procedures ------------------------------------------------
    void IMPOSTAFRAME();
    // LISTAFORNITORI or LISTAPERCETTORI.
    void LISTA();
    void CHIUDIDBKVPRIOR();

    // ---- event handlers -----------------------------------------------------
    void Check1_Click();
    void Option1_Click(int indice);
    void cmduscita_Click(int indice);
    void CmdImporta_Click();

    // ---- controls ---------------------------------------------------------
    QFrame *FrmSelezione;
    std::map<int, QLabel *> Label1;
    ListaChiavi *List1, *List2;
    QFrame *Shape1;
    QFrame *FrmAvanzamento;
    QLabel *Label2, *Label4;
    QFrame *Frame1;
    QLabel *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    QCheckBox *Check1;
    QFrame *Frame2 = nullptr;
    QLabel *Label3 = nullptr;
    std::array<QRadioButton *, 2> Option1{};
    std::array<QPushButton *, 2> cmduscita{};
    QPushButton *CmdImporta;

    GestioneRecupero &gestione() { return *m_gestione; }
    bool archivioPrecedenteAperto() const { return m_precedente && m_precedente->isOpen(); }
    int caricato() const { return m_caricato; }
    // The printer of the list of those skipped; the default printer (or the
    // PDF file when there is none) unless a test gives another.
    std::function<std::unique_ptr<Printer>()> creaStampante;
    // The printer of the last print, kept until the window goes.
    Printer *ultimaStampante() const { return m_stampante.get(); }

private:
    void costruisci();
    void collega();
    void stampa(const QStringList &scartati, const QStringList &rifiutati);

    const DescrizioneRecupero &m_descrizione;
    std::unique_ptr<db::Database> m_precedente;
    std::unique_ptr<GestioneRecupero> m_gestione;
    std::unique_ptr<Printer> m_stampante;
    int m_caricato = 0;
    bool m_inCorso = false;
};

} // namespace kv
