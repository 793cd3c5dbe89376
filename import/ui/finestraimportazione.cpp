/*
 * Builds the import window at fixed twip positions and drives one run from the confirm button. The
 * run is a local import::Importazione that gets the window as its observer and works inside the
 * click handler, so the event loop turns only when ridisegna lets it. Its reports come back
 * through statoPasso, attesa and avanzamento. m_inCorso ties the run to chiusuraConsentita, and
 * m_ultimoDisegno limits how often progress is redrawn. The export files are deleted only after a
 * successful run.
 */
#include "finestraimportazione.h"

#include "platform/messages.h"
#include "shared/ui/clessidra.h"
#include "shared/ui/disposizione.h"

#include <QCoreApplication>

namespace kv {

namespace {

const QColor kRosso(255, 0, 0);
const QColor kVerde(0, 255, 0);

// `padre` owns the label through Qt's parent link, so callers keep a plain pointer and never
// delete it.
QLabel *etichettaBordata(QWidget *padre, const QString &testo, const QRect &r, int punti, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(testo, padre);
    l->setGeometry(r);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(grassetto(l, punti));
    l->setAlignment(a);
    return l;
}

// Setting the role without a colour group sets it for active, inactive and disabled alike, so the
// labels keep their colours while the run has the frame disabled.
void colora(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

} // namespace

FinestraImportazione::FinestraImportazione(Contesto &c) : ContenutoProgramma(c)
{
    // Parent of the controls below: disabling this one frame blocks both buttons during a run.
    FrmACQUISIZIONE = new QFrame(this);
    FrmACQUISIZIONE->setGeometry(daTwips(60, 540, 11715, 6015));
    QWidget *f = FrmACQUISIZIONE;

    Label1[0] = etichettaBordata(f, QStringLiteral(" Importazione dati per mod.770/2003 da procedura Paghe"),
                                 daTwips(120, 300, 11475, 315), 10, Qt::AlignCenter);
    colora(Label1[0], QColor(192, 0, 0));
    // Created before the rows so that it lies beneath them. The rows are its siblings, not its
    // children, otherwise its style sheet would reach them too.
    auto *bordo = new QFrame(f);
    bordo->setGeometry(daTwips(120, 780, 11475, 2565));
    bordo->setStyleSheet(QStringLiteral("border: 1px solid rgb(128,128,128)"));
    // Row tops in twips, 330 apart. kPassi may not exceed these seven entries; an eighth step
    // would also write its title into Label2[8], the status of step 0.
    const int cime[] = {870, 1200, 1530, 1860, 2190, 2520, 2850};
    for (int k = 0; k < import::kPassi; ++k) {
        Label2[size_t(k)] = etichettaBordata(f, import::titoliPassi()[size_t(k)], daTwips(210, cime[k], 9465, 285), 8);
        colora(Label2[size_t(k)], QColor(0, 0, 128));
        // A step's status sits 8 places after its title: step 2 has its title in Label2[2] and its
        // status in Label2[10].
        Label2[size_t(k + 8)] = etichettaBordata(f, QString(), daTwips(9690, cime[k], 1815, 285), 8, Qt::AlignCenter);
    }
    Label3 = etichettaBordata(f, QStringLiteral("Attendere prego.........Elaborazione in corso"), daTwips(120, 3840, 11445, 345), 8,
                              Qt::AlignCenter);
    colora(Label3, QColor(0, 0, 128));
    Label3->hide();
    // The records done of the file's total, under the wait label.
    Avanzamento = new QProgressBar(f);
    Avanzamento->setGeometry(daTwips(120, 4200, 11445, 200));
    Avanzamento->setTextVisible(false);
    Avanzamento->hide();
    Label1[2] = new QLabel(QStringLiteral("Attenzione !!! Questo programma deve essere eseguito da una unica postazione (se in rete)"), f);
    Label1[2]->setGeometry(daTwips(150, 4440, 11325, 315));
    Label1[2]->setFont(grassetto(Label1[2], 10));
    Label1[2]->setAlignment(Qt::AlignCenter);
    colora(Label1[2], QColor(0, 0, 192));
    cmduscita[1] = new QPushButton(QStringLiteral("&Uscita"), f);
    cmduscita[1]->setGeometry(daTwips(120, 4890, 2055, 795));
    cmdconferma = new QPushButton(QStringLiteral("&Conferma Importazione dati"), f);
    cmdconferma->setGeometry(daTwips(2190, 4890, 2265, 795));
    auto *riquadro = new QFrame(f);
    riquadro->setGeometry(daTwips(4500, 4890, 7125, 795));
    riquadro->setStyleSheet(QStringLiteral("border: 1px solid rgb(128,128,128)"));
    Label1[1] = new QLabel(QStringLiteral("Attenzione !!! Se il programma 'Importazione dati per mod.770/2003 da procedura Paghe' viene "
                                          "eseguito piu' volte, per dichiarazione 770 uguale, l'ultima importazione sostituisce "
                                          "quella esistente"),
                           f);
    Label1[1]->setGeometry(daTwips(4530, 4920, 7065, 735));
    Label1[1]->setFont(grassetto(Label1[1], 10));
    Label1[1]->setAlignment(Qt::AlignCenter);
    Label1[1]->setWordWrap(true);
    colora(Label1[1], QColor(192, 0, 0));

    // The form's names, by which unattended runs find the controls.
    FrmACQUISIZIONE->setObjectName(QStringLiteral("FrmACQUISIZIONE"));
    cmdconferma->setObjectName(QStringLiteral("cmdconferma"));
    cmduscita[1]->setObjectName(QStringLiteral("cmduscita_1"));
    Label3->setObjectName(QStringLiteral("Label3"));
    // Element 7 stays null, hence the check.
    for (size_t i = 0; i < Label2.size(); ++i) {
        if (Label2[i])
            Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    }
    collegaClic(cmdconferma, &FinestraImportazione::cmdconferma_Click);
    collegaClic(cmduscita[1], &FinestraImportazione::cmduscita_Click, 1);
    // Comes last because it writes to the status labels, which must exist by now.
    IMPOSTAFRAME();
}

// Also called at the start of each run, so the marks of an earlier one do not linger.
void FinestraImportazione::IMPOSTAFRAME()
{
    for (int k = 0; k < import::kPassi; ++k)
        statoPasso(k, import::StatoPasso::DaEseguire);
}

bool FinestraImportazione::chiusuraConsentita()
{
    // Closing in the middle of a run would leave it to the archive's
    // rollback; the user waits for the end instead.
    return !m_inCorso;
}

// `passo` counts from 0. The repaint is immediate because the run holds the event loop and a
// posted update would wait.
void FinestraImportazione::statoPasso(int passo, import::StatoPasso s)
{
    QLabel *l = Label2[size_t(passo + 8)];
    l->setText(import::testoStato(s));
    colora(l, import::statoVerde(s) ? kVerde : kRosso);
    l->repaint();
}

// An empty text only blanks the label: nothing is shown, rewound or logged.
void FinestraImportazione::attesa(const QString &testo)
{
    Label3->setText(testo);
    if (!testo.isEmpty()) {
        Label3->show();
        Avanzamento->reset();
        Avanzamento->show();
        logEvent(QStringLiteral("ATTESA|") + testo);
    }
    Label3->repaint();
    ridisegna();
}

// Drops a report that comes within 100 ms of the last redraw, unless it is the final one: 4990 of
// 5000 after 40 ms is skipped, 5000 of 5000 is drawn.
void FinestraImportazione::avanzamento(qint64 fatti, qint64 totale)
{
    if (m_ultimoDisegno.isValid() && m_ultimoDisegno.elapsed() < 100 && fatti < totale)
        return;
    // The bar counts in int, so both numbers are capped: a total of 3000000000 becomes 2147483647.
    // The maximum goes first because QProgressBar ignores a value outside its range.
    Avanzamento->setMaximum(int(std::min<qint64>(totale, INT_MAX)));
    Avanzamento->setValue(int(std::min<qint64>(fatti, INT_MAX)));
    ridisegna();
}

void FinestraImportazione::ridisegna()
{
    m_ultimoDisegno.restart();
    // The frame is disabled and the close box refused: only painting and
    // the refused close reach the window here.
    QCoreApplication::processEvents();
}

void FinestraImportazione::cmdconferma_Click()
{
    IMPOSTAFRAME();
    import::Importazione imp(contesto().archivio.db(), contesto().percorsi.PercorsoArchivi, this);
    Messages &m = *contesto().messaggi;
    // Checked before anything is disabled, so this return has nothing to restore.
    if (!imp.fronteEsiste()) {
        m.info(import::messaggioFilesMancanti(), contesto().didascalia());
        return;
    }
    FrmACQUISIZIONE->setEnabled(false);
    m_inCorso = true;
    // Restores the window on every exit from here on, the failure return included. It runs when
    // the handler ends, so the frame stays disabled and closing stays refused while the messages
    // are up and the files are being deleted.
    struct Fine {
        FinestraImportazione *w;
        ~Fine()
        {
            w->Label3->hide();
            w->Label3->setText(QString());
            w->Avanzamento->hide();
            w->FrmACQUISIZIONE->setEnabled(true);
            w->m_inCorso = false;
        }
    } fine{this};
    Clessidra clessidra;
    const import::EsitoImport esito = imp.esegui();
    if (!esito.riuscito) {
        // Returning here leaves the export files in place, so the import can be tried again.
        m.critical(esito.messaggio, contesto().didascalia());
        return;
    }
    m.info(import::kMessaggioTerminato, contesto().didascalia());
    // What comes back are the files still there; the import itself stands, so this is a warning
    // and not a failure.
    const QStringList rimasti = imp.eliminaFiles();
    if (!rimasti.isEmpty())
        m.show(QStringLiteral("L'importazione e' stata registrata, ma non e' stato possibile cancellare i files di export:\r") +
                   rimasti.join(QLatin1Char('\r')) + QStringLiteral("\r\rCancellarli prima di una nuova importazione."),
               contesto().didascalia(), Icon::Exclamation);
}

void FinestraImportazione::cmduscita_Click(int)
{
    chiudi();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_finestraimportazione.cpp"
