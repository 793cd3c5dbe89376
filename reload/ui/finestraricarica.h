#pragma once
// The window of KVRELOAD: the file screen (drive, folder and file name),
// the declarations screen with the list of declarations found and the
// target panel where a declaration is given its company code and reloaded.
// The reading, the list and the run are the work classes' (reload/); the
// window gathers the choices, shows the progress and the messages.
#include "shared/lettura.h"
#include "shared/ui/programframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <memory>
#include <vector>

namespace kv {

class ListaChiavi;
class FilteredLineEdit;

class FinestraRicarica : public ContenutoProgramma {
    Q_OBJECT
public:
    explicit FinestraRicarica(Contesto &c);
    ~FinestraRicarica() override;

    void avvia() override;
    // The close box is refused while a file is read or a declaration loaded.
    bool chiusuraConsentita() override { return !m_inCorso; }

    // ---- the form's procedures ----------------------------------------------
    void IMPOSTADIRECTORY();
    void AGGIORNALABINFODIREC();
    void impostaCartella(const QString &cartella);
    void CARICAFILE();
    void LISTADARICARICARE();
    void caricalistadichesi();
    void AZZERASELEZ();
    void CARICADICHIARAZIONE();

    // ---- event handlers -------------------------------------------------------
    void Drive1_Change();
    void Dir1_DblClick();
    void CmdConferma_Click(int indice);
    void cmduscita_Click(int indice);
    void Command1_Click();
    void CmdSelPrec_Click(int indice);
    void List1_Click();
    void List1_DblClick();
    void List2_Click();
    void List2_DblClick();

    // ---- controls ----------------------------------------------------------------
    QFrame *FrameRichiesta, *FrameDich, *FrameSelezCaric;
    std::array<QLabel *, 2> Label1;
    QLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11, *Label12,
        *Label14;
    QComboBox *Drive1;
    QListWidget *Dir1;
    FilteredLineEdit *Text1, *Text2;
    ListaChiavi *List1, *List2;
    std::array<QPushButton *, 2> cmduscita, CmdConferma, CmdSelPrec;
    QPushButton *Command1;
    QCheckBox *Check1, *Check2, *Check3;
    // Records read of the file's, certifications written of the declaration's.
    QProgressBar *Avanzamento;

    QString PercorsoImport;
    QString CFDDICH, CODAZIDICH;
    std::vector<int> CODICIPRESENTI;

private:
    void costruisci();
    void collega();
    void ritornaAllArchivio();
    // The typed name in the chosen folder: as typed, else the one file whose
    // name matches it ignoring case; empty when there is none.
    QString fileScelto() const;
    // Shows the progress, at most every 100 ms (and always the last step).
    void mostraAvanzamento(std::int64_t fatti, std::int64_t totale);
    void mostraEtichetta(QLabel *l, const QString &testo);

    std::unique_ptr<ricarica::Caricamento> m_caricamento;
    bool m_inCorso = false;
    bool m_cambioUnita = false;
    QElapsedTimer m_ultimoAvanzamento;
};

} // namespace kv
