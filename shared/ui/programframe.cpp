#include "programframe.h"

#include "shared/avvio.h"
#include "shared/ui/azioni.h"
#include "shared/ui/legamecampi.h"

#include "platform/process.h"
#include "platform/ui/screen.h"
#include "platform/ui/qtmessages.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>

#include <atomic>

namespace kv {

QString Contesto::didascalia() const
{
    return finestra ? finestra->windowTitle() : QString();
}

QString testoErroreGenerico(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return testoErrore(*d);
    return QStringLiteral("Si e' verificato l'errore n:0") + QStringLiteral("\r") + QString::fromUtf8(e.what());
}

bool ContenutoProgramma::protetto(const std::function<void()> &work)
{
    // The click that left a box whose check failed does nothing.
    if (gestoAnnullato())
        return false;
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        m_contesto.messaggi->show(testoErroreGenerico(e), m_contesto.didascalia(), Icon::Critical);
    }
    return false;
}

bool ContenutoProgramma::protettoVero(const std::function<bool()> &domanda)
{
    bool vero = false;
    if (!protetto([&] { vero = domanda(); }))
        return false;
    return vero;
}

void ContenutoProgramma::chiudi()
{
    if (m_contesto.finestra)
        m_contesto.finestra->close();
}

// ------------------------------------------------------------ the window

FinestraProgramma::FinestraProgramma()
{
    auto *bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    // Panel 1 is 3800 twips wide; panel 2 (9000 twips) takes what is left
    // of the window, as its end lay beyond the window's edge anyway.
    for (int i = 0; i < 2; ++i) {
        m_pannelli[i] = new QLabel(bar);
        m_pannelli[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_pannelli[0]->setFixedWidth(twipsToPixels(3800));
    m_pannelli[1]->setMinimumWidth(0);
    m_pannelli[1]->setMaximumWidth(twipsToPixels(9000));
    m_pannelli[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_pannelli[0]);
    bar->addWidget(m_pannelli[1], 1);
    setStatusBar(bar);
}

void FinestraProgramma::impostaPannello(int pannello, const QString &testo)
{
    if (pannello == 1 || pannello == 2) {
        logEvent(QStringLiteral("PANNELLO%1|").arg(pannello) + testo);
        m_pannelli[pannello - 1]->setText(testo);
        m_pannelli[pannello - 1]->repaint();
    }
}

QString FinestraProgramma::pannello(int pannello) const
{
    return (pannello == 1 || pannello == 2) ? m_pannelli[pannello - 1]->text() : QString();
}

void FinestraProgramma::impostaDimensioni(int larghezzaTwips, int altezzaTwips)
{
    const int w = twipsToPixels(larghezzaTwips), h = twipsToPixels(altezzaTwips);
    // The outer size is what the twips give, as the original frame was
    // measured with its border and caption.
    resize(w, h);
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2);
    }
}

void FinestraProgramma::portaInPrimoPiano()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void FinestraProgramma::closeEvent(QCloseEvent *e)
{
    if (m_chiusa) {
        e->accept();
        return;
    }
    if (allaChiusura && !allaChiusura()) {
        e->ignore();
        return;
    }
    m_chiusa = true;
    e->accept();
    if (dopoLaChiusura)
        dopoLaChiusura();
}

// --------------------------------------------------------------- the run

bool installaTraduzioneQt()
{
    // Owned by the application: a new application loads it again.
    static QPointer<QTranslator> traduzione;
    if (traduzione)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    traduzione = t;
    return true;
}

void impostaAspetto()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    QApplication::setFont(f);
}

namespace {

// The menu brought back by a program at its end, which waits until the
// menu's window is ready: a menu that dies before it is named, with how it
// ended and what to do. False when it could not be started at all.
bool menuRiportato(const Percorsi &p, Messages &messaggi, const QString &titolo)
{
    if (activateProgram(QStringLiteral("KVPORTA")))
        return true;
    const QString file = p.PercorsoProgrammi + QStringLiteral("/KVPORTA");
    const QString registro = errorLogFile(QStringLiteral("KVPORTA"));
    const WatchedStart avvio = startProgramWatched(file, {}, registro, WindowState::Normal, false);
    if (avvio.outcome == WatchedStart::Outcome::NotStarted)
        return false;
    if (avvio.outcome == WatchedStart::Outcome::Ended && (avvio.exitCode != 0 || avvio.signal != 0)) {
        logEvent(QStringLiteral("PASSAGGIO|TERMINATO|KVPORTA|%1|%2").arg(avvio.exitCode).arg(avvio.signal));
        messaggi.show(testoProgrammaTerminato(QStringLiteral("KVPORTA"), file, avvio.exitCode, avvio.signal, registro), titolo,
                      Icon::Critical);
    }
    return true;
}

} // namespace

int eseguiProgramma(int argc, char **argv, const ProfiloProgramma &profilo, const CreaContenuto &crea,
                    const PrimaDellArchivio &prima)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(profilo.nome);
    QApplication::setQuitOnLastWindowClosed(false);
    installaTraduzioneQt();
    impostaAspetto();
    installArchiveWaitCursor();
    installEnterPressesFocusedButton();

    Contesto ctx;
    FinestraProgramma finestra;
    ctx.finestra = &finestra;
    QtMessages schermo(&finestra);
    LoggedMessages registro(qEnvironmentVariable("KV770_RISPOSTE"));
    Messages &messaggi = unattendedLog().isEmpty() ? static_cast<Messages &>(schermo) : registro;
    ctx.messaggi = &messaggi;
    logEvent(QStringLiteral("AVVIO|") + profilo.nome + '|' + commandLineText(QApplication::arguments().mid(1)));
    logEvent(QStringLiteral("PID|%1").arg(QCoreApplication::applicationPid()));
    finestra.setWindowTitle(profilo.didascalia);
    QStringList args = app.arguments();
    args.removeFirst();
    ctx.rigaComando = commandLineText(args);

    auto mostra = [&] {
        finestra.impostaDimensioni();
        if (startedWindowState() == WindowState::Minimized)
            finestra.showMinimized();
        else
            finestra.show();
    };

    if (profilo.mostra == ProfiloProgramma::Mostra::PrimaDeiPercorsi)
        mostra();
    auto prefisso = [&] { finestra.setWindowTitle(kPrefissoDidascalia + profilo.didascalia.trimmed()); };
    if (profilo.prefisso && !profilo.prefissoDopoIlControllo)
        prefisso();

    Instance istanza(profilo.nome);
    QObject::connect(&istanza, &Instance::activationRequested, &finestra, [&] {
        logEvent(QStringLiteral("ATTIVATO|") + profilo.nome);
        finestra.portaInPrimoPiano();
    });
    if (!unattendedLog().isEmpty())
        QObject::connect(&istanza, &Instance::closeRequested, &finestra, &QWidget::close);
    // A refusal at start ends with a code that says so; a second instance
    // has only handed over to the first.
    if (const EsitoAvvio e = IMPOSTAPERCORSI(ctx.percorsi, messaggi, finestra.windowTitle(), &istanza); e != EsitoAvvio::Ok) {
        if (e != EsitoAvvio::AltraIstanza)
            tellStarter(StarterNews::EndingSaying);
        endProcessNow(e == EsitoAvvio::AltraIstanza ? 0 : 1);
    }

    if (profilo.mostra == ProfiloProgramma::Mostra::PrimaDelControllo)
        mostra();
    const bool autorizzato = ctx.rigaComando.left(2).trimmed() == QStringLiteral("OK");
    if (!autorizzato) {
        messaggi.show(QStringLiteral("Programma non autorizzato"), finestra.windowTitle(), Icon::Critical);
        tellStarter(StarterNews::EndingSaying);
        endProcessNow(1);
    }
    if (profilo.prefisso && profilo.prefissoDopoIlControllo)
        prefisso();

    ContenutoProgramma *contenuto = nullptr; // owned by the window
    // The end of every program: its tables, the archive, the menu back when
    // it was started from the menu (a menu still waiting for this program's
    // window only stays), then the process ends at once with `codice`.
    bool finito = false;
    auto fine = [&](int codice = 0) {
        if (finito)
            return;
        finito = true;
        // From here a menu's request finds no program and starts a new one.
        istanza.release();
        try {
            if (contenuto)
                contenuto->CHIUDITAB();
        } catch (...) {
        }
        try {
            CHIUDIARCHIVIO(ctx.archivio);
        } catch (...) {
        }
        const bool menu = ctx.rigaComando.startsWith(QStringLiteral("OK"));
        logEvent(QStringLiteral("FINE|") + profilo.nome + (menu ? QStringLiteral("|menu") : QString()));
        // A menu that cannot be started is said, not left to vanish. A
        // menu watching on from the hand-over hears that an end with a
        // code has been said here: it only checks its archive.
        const bool menuAttende = starterWaits();
        if (menuAttende || codice != 0)
            tellStarter(StarterNews::EndingSaying);
        if (!menuAttende && menu && !menuRiportato(ctx.percorsi, messaggi, finestra.windowTitle())) {
            logEvent(QStringLiteral("PASSAGGIO|NON AVVIATO|KVPORTA"));
            messaggi.show(testoProgrammaNonAvviato(QStringLiteral("KVPORTA"), ctx.percorsi.PercorsoProgrammi + QStringLiteral("/KVPORTA")),
                          finestra.windowTitle(), Icon::Critical);
        }
        endProcessNow(codice);
    };
    finestra.allaChiusura = [&] { return !contenuto || contenuto->chiusuraConsentita(); };
    finestra.dopoLaChiusura = [&] { fine(); };

    // The suite's archive found damaged, by whatever step met it and
    // whatever it said: once that step is over (no message open, no
    // transaction), the archive is named with the way out and the program
    // ends, the menu back. Nothing can be stored in a damaged archive.
    const QString archivioCanonico = QFileInfo(ctx.percorsi.NomeArchivio).canonicalFilePath();
    bool danno = false;                   // handled (or said by the start)
    std::atomic<bool> dannoVisto = false; // met, in any thread
    std::function<void()> chiudiPerDanno;
    chiudiPerDanno = [&] {
        const bool occupato = QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
                              (ctx.archivio.DBArchivio && ctx.archivio.DBArchivio->isOpen() &&
                               ctx.archivio.DBArchivio->transactionDepth() > 0);
        if (occupato) {
            QTimer::singleShot(200, &finestra, chiudiPerDanno);
            return;
        }
        QApplication::restoreOverrideCursor();
        messaggi.show(testoArchivioDanneggiatoInUso(ctx.percorsi.NomeArchivio), finestra.windowTitle(), Icon::Critical);
        fine(1);
    };
    db::setDamageListener([&](const QString &file, const db::DbError &) {
        if (archivioCanonico.isEmpty() || QFileInfo(file).canonicalFilePath() != archivioCanonico)
            return;
        dannoVisto = true;
        // Told from whichever thread met it; handled once, in the window's.
        QMetaObject::invokeMethod(&finestra, [&] {
            if (danno)
                return;
            danno = true;
            logEvent(QStringLiteral("DANNO|") + profilo.nome);
            chiudiPerDanno();
        }, Qt::QueuedConnection);
    });
    // A step of the start that fails ends the program after its message,
    // and the way out after it when the archive was found damaged.
    auto fineAllAvvio = [&](const QString &testo) {
        danno = true;
        const bool dannoArchivio = dannoVisto;
        messaggi.show(testo, finestra.windowTitle(), Icon::Critical);
        if (dannoArchivio)
            messaggi.show(testoArchivioDanneggiatoInUso(ctx.percorsi.NomeArchivio), finestra.windowTitle(), Icon::Critical);
        fine(dannoArchivio ? 1 : 0);
    };

    if (prima) {
        mostra();
        if (!prima(ctx)) {
            fine();
            return 0;
        }
    }
    try {
        APRIARCHIVIO(ctx.archivio, ctx.percorsi);
    } catch (const db::DbError &e) {
        // Said with the way out (the repair, a copy), and the menu back.
        danno = true;
        messaggi.show(testoArchivioIllegibile(e, ctx.percorsi.NomeArchivio), profilo.nome, Icon::Critical);
        fine(1);
        return 1;
    }
    if (profilo.guardiaFrontespizio) {
        try {
            if (CONTROLLAFRONTESPIZIO(ctx.archivio, messaggi, finestra.windowTitle().trimmed()) == 1) {
                fine();
                return 0;
            }
        } catch (const db::DbError &e) {
            fineAllAvvio(testoErrore(e));
            return 0;
        }
    }
    QString rilascio = ctx.rigaComando.mid(2);
    if (profilo.rilascioRifilato)
        rilascio = rilascio.trimmed();
    finestra.impostaPannello(1, QStringLiteral("Release ") + rilascio);

    contenuto = crea(ctx);
    finestra.setCentralWidget(contenuto);
    try {
        contenuto->avvia();
    } catch (const std::exception &e) {
        fineAllAvvio(testoErroreGenerico(e));
        return 1;
    }
    if (profilo.mostra == ProfiloProgramma::Mostra::DopoIlControllo)
        mostra();
    logEvent(QStringLiteral("PRONTO|") + profilo.nome);
    tellStarter(StarterNews::Ready);

    // An unattended run may drive the window from a file of actions; a
    // failed action ends the program at once (nobody is there to go on).
    std::unique_ptr<EsecutoreAzioni> azioni;
    const QString fileAzioni = qEnvironmentVariable("KV770_AZIONI");
    if (!unattendedLog().isEmpty() && !fileAzioni.isEmpty()) {
        QFile f(fileAzioni);
        if (!f.open(QIODevice::ReadOnly)) {
            logEvent(QStringLiteral("AZIONI|ERRORE|0|file non leggibile"));
            endProcessNow(3);
        }
        azioni = std::make_unique<EsecutoreAzioni>(leggiAzioni(QString::fromUtf8(f.readAll())), [&] {
            try {
                if (contenuto)
                    contenuto->CHIUDITAB();
                CHIUDIARCHIVIO(ctx.archivio);
            } catch (...) {
            }
            endProcessNow(3);
        });
        finestra.activateWindow();
        QTimer::singleShot(0, azioni.get(), &EsecutoreAzioni::avvia);
    }
    return app.exec();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_programframe.cpp"
