#include "mdi770.h"

#include "compattawindow.h"
#include "guida.h"
#include "menu/compatta.h"
#include "menu/rilascio.h"
#include "shared/avvio.h"

#include "platform/archivecheck.h"
#include "platform/archivesalvage.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <optional>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace kv {

namespace {

struct Voce {
    const char *menu;        // top-level control
    const char *titoloMenu;  // its caption
    const char *controllo;   // item control
    const char *titolo;      // item caption
    const char *programma;   // program started, or nullptr
};

const Voce kVoci[] = {
    {"IMPORTA", "&Importazione dati", "IMPORTASL", "&Importazione dati per mod.770/2003 da QBPaghe", "KVIMPORT"},
    {"ARCHIVI", "Gestione &Anagrafiche", "TABPERCIPIENTI", "&Percettori Lavoro dipendente / Assimilati /Assistenza fiscale", "KVPAYEES"},
    {"ARCHIVI", "Gestione &Anagrafiche", "TABPARCELLE", "Pe&rcettori Lavoro autonomo / Provvigioni / Redditi diversi", "KVFEEPAY"},
    {"ARCHIVI", "Gestione &Anagrafiche", "TABSOSTITUTI", "&Sostituti  (anagrafiche di ditte da operazioni straordinarie e successioni)", "KVAGENTS"},
    {"ARCHIVI", "Gestione &Anagrafiche", "RECAPARC", "Recupero anagrafiche percettori lav.aut. da 770/2002", "KVFEEOLD"},
    {"GESTDICHIARAZIONE", "Gestione D&ichiarazioni", "DICHIARAZ", "&Frontespizio", "KVCOVERS"},
    {"GESTDICHIARAZIONE", "Gestione D&ichiarazioni", "QLAVDIP", "&Certificazioni Lavoro dipendente / Assimilati /Assistenza fiscale", "KVEMPLOY"},
    {"GESTDICHIARAZIONE", "Gestione D&ichiarazioni", "QLAVAUT", "Certificazioni &Lavoro autonomo / Provvigioni / Redditi diversi", "KVSELFEM"},
    {"GESTDICHIARAZIONE", "Gestione D&ichiarazioni", "QUAST", "&Quadro ST", "KVWITHHD"},
    {"GESTDICHIARAZIONE", "Gestione D&ichiarazioni", "QUASX", "Qua&dro SX", "KVCREDIT"},
    {"GESTDICHIARAZIONE", "Gestione D&ichiarazioni", "UtilityFiliali", "&Accorpamento filiali", "KVBRANCH"},
    {"STAMPA", "Gestione &Stampe", "STDICHIARAZMODLASER", "S&tampa dichiarazioni (&laser)", "KVPRTFRM"},
    {"STAMPA", "Gestione &Stampe", "STDICHIARAZMODLASERQUAD", "Stampa mod.di q&uadratura Lav.Dip/Aut(modulo laser)", "KVPRTSUM"},
    {"MAGNETICO", "Gestione &Invio telematico", "FORNITOREMAGNETICO", "&Fornitore invio telematico (Intermediari)", "KVSENDER"},
    {"MAGNETICO", "Gestione &Invio telematico", "SCARICODICHIARAZ", "&Crea file per invio telematico", "KVTELSND"},
    {"MAGNETICO", "Gestione &Invio telematico", "IMPORTDICHIARAZ", "&Importa file dichiarazioni", "KVRELOAD"},
    {"MAGNETICO", "Gestione &Invio telematico", "RECAFORN", "Recupero anagrafiche fornitore telematico da 770/2002", "KVSNDOLD"},
    {"MAGNETICO", "Gestione &Invio telematico", "telamaticohelp", "Come predisporre dati per invio telematico", nullptr},
    {"UTILVARIE", "Utilita' &varie", "CompattaArc770", "Ripara/Compatta archivio 770/2003", nullptr},
    {"info", "?", "INFO1", "Informazioni su.....", nullptr},
};

const QString kTitoloMenu = QStringLiteral("Gestione modello 770/2003 (Semplificato)");

// A failure of the upgrade that a later start may not meet: the archive
// held by another workstation, or one this workstation may only read.
bool rinviabile(const db::DbError &e)
{
    if (e.code() < 1000)
        return db::isBusy(e.code()) || (e.code() & 0xff) == 8; // read-only
    return e.code() == db::ErrLocked || e.code() == db::ErrNotUpdatable;
}

} // namespace

MDI770::MDI770(Messages &messaggi, std::function<void()> termina)
    : m_messaggi(messaggi), m_termina(std::move(termina))
{
    setWindowTitle(QStringLiteral("Gestione modello 770/AAAA (semplificato)"));
    auto *centro = new QWidget(this);
    auto *lay = new QVBoxLayout(centro);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    centro->setStyleSheet(QStringLiteral("background: #2f4f6f;"));
    // Picture2: the fixed title; Picture1: the office's own background
    // picture (SFONDOA.JPG in the archive folder), when there is one.
    auto *picture2 = new QLabel(QStringLiteral("Modello 770/2003 Semplificato"), centro);
    picture2->setAlignment(Qt::AlignCenter);
    picture2->setStyleSheet(QStringLiteral("color: #f0f0f0; font-size: 20pt; font-weight: bold; padding: 24px;"));
    lay->addWidget(picture2);
    m_picture1 = new QLabel(centro);
    m_picture1->setAlignment(Qt::AlignCenter);
    lay->addWidget(m_picture1, 1);
    auto *nota = new QLabel(QStringLiteral("Dichiarazione dei sostituti d'imposta - periodo d'imposta 2002"), centro);
    nota->setAlignment(Qt::AlignCenter);
    nota->setStyleSheet(QStringLiteral("color: #c8d4e0; font-size: 10pt; padding: 16px;"));
    lay->addWidget(nota);
    setCentralWidget(centro);
    costruisciMenu();
}

void MDI770::costruisciMenu()
{
    QMenuBar *bar = menuBar();
    QAction *uscita = bar->addAction(QStringLiteral("&Uscita"));
    uscita->setObjectName(QStringLiteral("USCITA"));
    m_voci.insert(QStringLiteral("USCITA"), uscita);
    connect(uscita, &QAction::triggered, this, [this] { close(); });
    QMap<QString, QMenu *> menus;
    for (const Voce &v : kVoci) {
        const QString nomeMenu = QString::fromLatin1(v.menu);
        QMenu *m = menus.value(nomeMenu);
        if (!m) {
            m = bar->addMenu(QString::fromUtf8(v.titoloMenu));
            m->setObjectName(nomeMenu);
            menus.insert(nomeMenu, m);
        }
        QAction *a = m->addAction(QString::fromUtf8(v.titolo));
        const QString controllo = QString::fromLatin1(v.controllo);
        a->setObjectName(controllo);
        m_voci.insert(controllo, a);
        if (v.programma) {
            const QString prog = QString::fromLatin1(v.programma);
            connect(a, &QAction::triggered, this, [this, prog] { avviaProgramma(prog); });
        } else if (controllo == QLatin1String("telamaticohelp")) {
            connect(a, &QAction::triggered, this, &MDI770::telamaticohelp_Click);
        } else if (controllo == QLatin1String("CompattaArc770")) {
            connect(a, &QAction::triggered, this, &MDI770::CompattaArc770_Click);
        } else if (controllo == QLatin1String("INFO1")) {
            connect(a, &QAction::triggered, this, &MDI770::INFO1_Click);
        }
    }
}

QAction *MDI770::voce(const QString &nomeControllo) const
{
    return m_voci.value(nomeControllo);
}

QString MDI770::testoSeparatore()
{
    // The steps name what a Linux desktop offers: its region settings, or
    // the locale of the suite alone (run.sh starts it in it_IT.UTF-8).
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Attenzione !!!") + cr + cr +
           QStringLiteral("Attualmente il separatore decimale e' impostato sul '.' (punto)") + cr +
           QStringLiteral("Il programma 770 richiede come  separatore decimale la  ',' (virgola)") + cr + cr +
           QStringLiteral("Per modificare l'impostazione in ',' (virgola) eseguire una delle seguenti istruzioni:") + cr + cr +
           QStringLiteral("1 - nelle impostazioni del desktop aprire REGIONE E LINGUA (o FORMATI)") + cr +
           QStringLiteral("2 - scegliere per i NUMERI il formato 'Italia' (separatore decimale ',')") + cr +
           QStringLiteral("3 - uscire dalla sessione e rientrare") + cr + cr +
           QStringLiteral("oppure avviare il programma 770 con l'impostazione LC_NUMERIC=it_IT.UTF-8") + cr +
           QStringLiteral("(ad esempio con ./run.sh, che la imposta da solo)") + cr + cr +
           QStringLiteral("Premere 'OK': il programma 770 verrà chiuso") + cr + cr +
           QStringLiteral("N.B.: Per rendere operative le modifiche il programma 770 dovrà essere rilanciato") + cr;
}

void MDI770::IMPOSTAPOSIZIONIMDI()
{
    setWindowTitle(kTitoloMenu);
    impostaDimensioni();
}

void MDI770::caricaSfondo()
{
    QPixmap sfondo;
    if (ESISTEFILE(m_percorsi.PercorsoSfondo))
        sfondo.load(m_percorsi.PercorsoSfondo);
    m_picture1->setPixmap(sfondo);
    m_picture1->repaint();
}

void MDI770::rifiuta()
{
    m_codiceUscita = 1;
    m_termina();
}

std::optional<db::DbError> MDI770::verificaVersione(bool intero, bool aggiorna)
{
    // What the upgrade could not do on a read-only archive or one held
    // elsewhere is done at a later start; an archive that cannot be read
    // (damaged, cut short, not an archive) is returned.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<db::DbError> guasto;
    db::RelationsUpgrade relazioni;
    try {
        APRIARCHIVIO(m_archivio, m_percorsi);
        // The shape at every start, before the upgrade rewrites any table;
        // every page only with a reason (a use that did not end cleanly, a
        // program that ended abnormally): the whole file is not read, nor
        // carried over the network, at every start.
        db::checkShape(m_archivio.db());
        if (intero)
            db::checkPages(m_archivio.db());
        if (aggiorna)
            relazioni = AGGIORNARELEASE(m_archivio.db());
    } catch (const db::DbError &e) {
        logEvent(QStringLiteral("RILASCIO|%1 %2").arg(e.code()).arg(e.description()));
        if (!rinviabile(e))
            guasto = e;
    }
    CHIUDIARCHIVIO(m_archivio);
    QApplication::restoreOverrideCursor();
    // Rows the upgrade set apart are named once, when it set them apart.
    if (const QString separate = db::setApartMessage(relazioni); !separate.isEmpty())
        m_messaggi.show(separate, QStringLiteral("KVPORTA"), Icon::Exclamation);
    return guasto;
}

bool MDI770::controllaArchivio(bool intero, bool aggiorna)
{
    db::UseMark segno(m_percorsi.NomeArchivio);
    // A last use that did not end cleanly is a reason for the whole check.
    intero = intero || segno.present();
    logEvent(QStringLiteral("CONTROLLO|") + (intero ? QStringLiteral("INTERO") : QStringLiteral("FORMA")));
    std::optional<db::DbError> guasto = verificaVersione(intero, aggiorna);
    if (guasto && db::isDamage(guasto->code())) {
        // A damaged archive: what to do, and the repair offered at once.
        const Answer a = m_messaggi.show(testoArchivioIllegibile(*guasto, m_percorsi.NomeArchivio) + QStringLiteral("\r\r") +
                                             QStringLiteral("Riparare l'archivio adesso?"),
                                         QStringLiteral("KVPORTA"), Icon::Critical, Buttons::YesNo);
        if (a != Answer::Yes || !riparaAllAvvio())
            return false;
        guasto = verificaVersione(false, aggiorna);
    }
    if (guasto) {
        m_messaggi.show(testoArchivioIllegibile(*guasto, m_percorsi.NomeArchivio), QStringLiteral("KVPORTA"), Icon::Critical);
        return false;
    }
    // Checked: from now on the archive is in use until the menu's end.
    segno.set();
    return true;
}

bool MDI770::riparaAllAvvio()
{
    Riparazione r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EsitoCompattazione esito;
    try {
        esito = compattaArchivio(m_percorsi, &r);
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        m_messaggi.show(testoErrore(e) + QStringLiteral("\r\r") + QStringLiteral("L'archivio non e' stato toccato: ") +
                            m_percorsi.NomeArchivio,
                        QStringLiteral("Compatta archivio 770"), Icon::Critical);
        return false;
    }
    QApplication::restoreOverrideCursor();
    switch (esito) {
    case EsitoCompattazione::InUso:
        m_messaggi.show(QStringLiteral("Attenzione !!!!") + QStringLiteral("\r") + QStringLiteral("Il file ") +
                            m_percorsi.NomeArchivio + QStringLiteral("\r") + QStringLiteral("Risulta in uso da altro utente") +
                            QStringLiteral("\r") + QStringLiteral("Non e' possibile riparare") + QStringLiteral("\r") +
                            QStringLiteral("Per riparare l'archivio tutti gli utenti devono chiudere la procedura 770, "
                                           "poi avviarla di nuovo"),
                        QStringLiteral("Compatta archivio 770"), Icon::Critical);
        return false;
    case EsitoCompattazione::Riparata:
        m_messaggi.show(testoRiparazione(r), QStringLiteral("Compatta archivio 770"),
                        r.resoconto.damaged().empty() && r.resoconto.schemaRead ? Icon::Information : Icon::Exclamation);
        return true;
    case EsitoCompattazione::Terminata:
    case EsitoCompattazione::NessunFile:
        return true;
    }
    return true;
}

bool MDI770::avvio(Instance *istanza)
{
    IMPOSTAPOSIZIONIMDI();
    show();
    if (SEPARATOREDECIMALE(14) == QLatin1String(".")) {
        // Nothing here can change the desktop's locale for the user: the
        // message says how, offers only OK and the menu ends.
        m_messaggi.show(testoSeparatore(), windowTitle(), Icon::Critical, Buttons::Ok);
        rifiuta();
        return false;
    }
    const QSize schermo = screenSizePixels();
    if (schermo.width() == 640 && schermo.height() == 480) {
        m_messaggi.show(QStringLiteral("Attenzione !!!") + QStringLiteral("\r") + QStringLiteral("La risoluzione video deve essere 800x600"),
                        windowTitle(), Icon::Information);
        rifiuta();
        return false;
    }
    if (const EsitoAvvio e = IMPOSTAPERCORSI(m_percorsi, m_messaggi, windowTitle(), istanza); e != EsitoAvvio::Ok) {
        // A second menu has only handed over to the first.
        if (e == EsitoAvvio::AltraIstanza)
            m_termina();
        else
            rifiuta();
        return false;
    }
    caricaSfondo();
    impostaPannello(1, QStringLiteral("Release ") + kRilascio);
    impostaPannello(2, QStringLiteral(" Attendere prego ... verifica versione Archivio 770"));
    if (!controllaArchivio(false, true)) {
        rifiuta();
        return false;
    }
    // A folder this account may only read: said now, not at the first store.
    if (const QString sola = cartellaInSolaLettura(m_percorsi); !sola.isEmpty())
        m_messaggi.show(sola, windowTitle(), Icon::Exclamation);
    impostaPannello(2, QStringLiteral(" Archivio ") + m_percorsi.NomeArchivio);
    return true;
}

void MDI770::avviaProgramma(const QString &nome)
{
    CHIUDIARCHIVIO(m_archivio);
    logEvent(QStringLiteral("PASSAGGIO|") + nome);
    if (activateProgram(nome)) {
        // The program the menu waits for stays in front; one started
        // elsewhere brings the menu back at its own end.
        if (nome != m_inCorso)
            m_termina();
        return;
    }
    // The menu steps back only once the program's window is ready: a program
    // that dies before it (a file cut short, a missing library, an early exit)
    // is named here, and the menu stays. Meanwhile no second command.
    const QString file = m_percorsi.PercorsoProgrammi + QStringLiteral("/") + nome;
    const QString registro = errorLogFile(nome);
    menuBar()->setEnabled(false);
    const WatchedStart avvio =
        startProgramWatched(file, {QStringLiteral("OK") + kRilascio}, registro, WindowState::Normal, true, true);
    menuBar()->setEnabled(true);
    switch (avvio.outcome) {
    case WatchedStart::Outcome::Ready: {
        // One window of the suite at a time: the menu waits hidden, the
        // archive closed, and comes back however the program ends.
        hide();
        m_inCorso = nome;
        auto *fine = new ProgramEnd(avvio, this);
        connect(fine, &ProgramEnd::ended, this, [this, fine, nome, registro](const WatchedStart &come) {
            fine->deleteLater();
            ritorno(nome, registro, come);
        });
        return;
    }
    case WatchedStart::Outcome::EndedSaying:
        // The program said why it ended; the menu is back in front.
        logEvent(QStringLiteral("PASSAGGIO|RITORNO|") + nome);
        portaInPrimoPiano();
        return;
    case WatchedStart::Outcome::Ended:
        logEvent(QStringLiteral("PASSAGGIO|TERMINATO|%1|%2|%3").arg(nome).arg(avvio.exitCode).arg(avvio.signal));
        // Ended with no word and no fault: the menu stays, silent.
        if (avvio.exitCode != 0 || avvio.signal != 0)
            m_messaggi.show(testoProgrammaTerminato(nome, file, avvio.exitCode, avvio.signal, registro), windowTitle(),
                            Icon::Critical);
        portaInPrimoPiano();
        return;
    case WatchedStart::Outcome::NotStarted:
        logEvent(QStringLiteral("PASSAGGIO|NON AVVIATO|") + nome);
        m_messaggi.show(testoProgrammaNonAvviato(nome, file, avvio.error), windowTitle(), Icon::Critical);
        return;
    }
}

void MDI770::ritorno(const QString &nome, const QString &registro, const WatchedStart &come)
{
    m_inCorso.clear();
    const bool normale = come.exitCode == 0 && come.signal == 0;
    portaInPrimoPiano();
    logEvent(QStringLiteral("PASSAGGIO|RIENTRO|%1|%2|%3").arg(nome).arg(come.exitCode).arg(come.signal));
    if (normale)
        return;
    // A program that said why it ended (a damaged archive) is not named
    // again; any abnormal end may have left damage: every page is checked.
    if (come.outcome == WatchedStart::Outcome::Ended)
        m_messaggi.show(testoProgrammaInterrotto(nome, come.exitCode, come.signal, registro), windowTitle(), Icon::Critical);
    impostaPannello(2, QStringLiteral(" Attendere prego ... controllo Archivio 770"));
    controllaArchivio(true, false);
    impostaPannello(2, QStringLiteral(" Archivio ") + m_percorsi.NomeArchivio);
}

void MDI770::attivato()
{
    logEvent(QStringLiteral("ATTIVATO|KVPORTA"));
    // A program at its end has given up its instance before it asks for
    // the menu: then the menu comes.
    if (!m_inCorso.isEmpty() && activateProgram(m_inCorso))
        return;
    portaInPrimoPiano();
    if (!m_inCorso.isEmpty())
        logEvent(QStringLiteral("PASSAGGIO|RIPRESO|") + m_inCorso);
}

void MDI770::INFO1_Click()
{
    // The captions in capitals, the folders as they are: names are
    // case-sensitive here, and an upper-cased folder does not exist.
    const QString testo = (QStringLiteral("770/2003 Semplificato - Versione ") + kRilascio).toUpper() +
                          QStringLiteral("\r\r") + QStringLiteral("Directory Programmi:").toUpper() +
                          m_percorsi.PercorsoProgrammi + QStringLiteral("\r\r") +
                          QStringLiteral("Directory Archivi:").toUpper() + m_percorsi.PercorsoArchivi;
    m_messaggi.show(testo, QStringLiteral("Informazioni 770/2003 Semplificato"), Icon::Information);
}

void MDI770::telamaticohelp_Click()
{
    const QString chm = m_percorsi.PercorsoProgrammi + QStringLiteral("/770vodor.chm");
    const QString hlp = m_percorsi.PercorsoProgrammi + QStringLiteral("/770vodor.hlp");
    if (ESISTEFILE(chm)) {
        mostraGuida(this, chm, QStringLiteral("contenuti.html"));
    } else if (ESISTEFILE(hlp)) {
        mostraGuida(this, hlp, QString());
    } else {
        m_messaggi.show(QStringLiteral("Impossibile trovare il file della Guida ") + hlp + QStringLiteral("."),
                        QStringLiteral("Guida"), Icon::Exclamation);
    }
}

void MDI770::CompattaArc770_Click()
{
    if (!m_compatta) {
        m_compatta = new Compatta(m_percorsi, m_messaggi, m_termina, this);
    }
    m_compatta->mostra();
}

void MDI770::SCARICAFORM()
{
    if (m_compatta)
        m_compatta->hide();
}

void MDI770::closeEvent(QCloseEvent *e)
{
    // Unload: the compaction window goes, the archive is closed, the menu
    // ends, and with it this workstation's use of the archive.
    SCARICAFORM();
    CHIUDIARCHIVIO(m_archivio);
    if (!m_percorsi.NomeArchivio.isEmpty())
        db::UseMark(m_percorsi.NomeArchivio).clear();
    e->accept();
    logEvent(QStringLiteral("FINE|KVPORTA"));
    m_termina();
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_mdi770.cpp"
