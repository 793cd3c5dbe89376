#include "printing/esecuzione.h"
#include "shared/appartenenza.h"
#include "shared/print.h"

namespace kv {

namespace {

const QString kAttendere = QStringLiteral("Attendere...prego - Stampa ");

} // namespace

QString avvisoTrattore()
{
    return QStringLiteral("ATTENZIONE !!\r\rLa stampante selezionata non \u00e8 una stampante laser.\r\r"
                          "La stampa laser dei moduli 770 con questa stampante potrebbe risultare illeggibile.\r\r"
                          "Si consiglia di selezionare una stampante laser o a getto d'inchiostro.");
}

bool controlliPrimaDellaStampa(Messages &messaggi, const QString &didascalia, const Printer &stampante,
                               bool dichiarazioniScelte, bool qualcosaDaStampare)
{
    if (!dichiarazioniScelte) {
        messaggi.critical(QStringLiteral("ATTENZIONE !!! Nessuna dichiarazione selezionata. Impossibile Stampare"),
                          didascalia);
        return false;
    }
    if (!qualcosaDaStampare) {
        messaggi.critical(QStringLiteral("ATTENZIONE !! Selezionare almeno un quadro da stampare"), didascalia);
        return false;
    }
    return !stampante.tractorFeed()
        || messaggi.show(avvisoTrattore() + QStringLiteral("\r\rVuoi continuare ugualmente ?"), didascalia,
                         Icon::Information, Buttons::YesNo)
               != Answer::No;
}

QString avvisoSegni(const std::vector<SegnoStampato> &segni)
{
    if (segni.empty())
        return QStringLiteral("Nessuna certificazione segnata come stampata.");
    constexpr size_t kElencate = 10;
    QString testo = QStringLiteral("Certificazioni segnate come stampate: %1").arg(segni.size());
    for (size_t i = 0; i < std::min(segni.size(), kElencate); ++i) {
        const SegnoStampato &s = segni[i];
        // The key: CODAZI, CFD, CFS, CFP, SEQ. A payee without a fiscal
        // code (a foreigner's key made up as "*STRANIERO000001") is named
        // by the person instead.
        QString chi = trimBlanks(s.chiave.at(3).toText());
        if (chi.startsWith(QLatin1Char('*')) && !s.nome.isEmpty())
            chi = s.nome;
        testo += QStringLiteral("\r") + (s.tabella == QStringLiteral("QUADROLAUT") ? QStringLiteral("lavoro autonomo ")
                                                                                   : QStringLiteral("lavoro dipendente "))
            + chi + QStringLiteral(" n. ") + trimBlanks(s.chiave.at(4).toText());
    }
    if (segni.size() > kElencate)
        testo += QStringLiteral("\re altre %1").arg(segni.size() - kElencate);
    return testo;
}

QString descriviStampante(const Printer &stampante, StatoStampa &stato)
{
    stato.PORTA = stampante.isNetworkPrinter() ? QStringLiteral("(Stampante di rete)") : QStringLiteral("(Stampante locale)");
    // The printer's name in capitals; a folder stays as it is, as names
    // are case-sensitive here and an upper-cased folder does not exist.
    QString nome = stampante.deviceName();
    const QString cartella = stampante.outputFolder();
    const qsizetype at = cartella.isEmpty() ? -1 : nome.indexOf(cartella);
    nome = at < 0 ? nome.toUpper()
                  : nome.left(at).toUpper() + cartella + nome.mid(at + cartella.size()).toUpper();
    stato.NOMESTAMPANTE = nome + QLatin1Char(' ') + stato.PORTA;
    return stato.NOMESTAMPANTE;
}

EsecuzioneStampa::EsecuzioneStampa(db::Database &db, StatoStampa &stato, const ImmaginiModuli &immagini,
                                   Messages &messaggi, QString didascalia)
    : m_db(db), m_stato(stato), m_immagini(immagini), m_messaggi(messaggi), m_didascalia(std::move(didascalia)),
      m_preparazione(db, stato)
{
}

void EsecuzioneStampa::mostra(const QString &testo)
{
    if (vista.stampante)
        vista.stampante(testo);
    if (vista.modulo)
        vista.modulo(QString(), true);
    if (vista.aggiorna)
        vista.aggiorna();
}

// Ends the job: sent when a page printer ran in it, and only then are the
// printed marks of its certifications stored; otherwise cancelled.
void EsecuzioneStampa::concludiLavoro(Printer &stampante, StampaPagine &pagine)
{
    if (m_stato.SWST_SINOSINGOLO != 1) {
        annullaLavoro(stampante, pagine);
        return;
    }
    stampante.endDoc();
    pagine.consegnaSegni();
}

// The run's file is written (an open job, a cancelled one, is dropped
// first), and only then are the marks its certifications wait for stored.
void EsecuzioneStampa::concludiEsecuzione(PrintRun &esecuzione, StampaPagine &pagine)
{
    try {
        esecuzione.endWithoutOpenJob();
    } catch (...) {
        pagine.segniDellEsecuzione().clear();
        throw;
    }
    const std::vector<SegnoStampato> segni = pagine.segniDellEsecuzione();
    scriviSegni(m_db, pagine.segniDellEsecuzione());
    pagine.segniScritti().insert(pagine.segniScritti().end(), segni.begin(), segni.end());
}

// What both runs do around their jobs: one print run; a kill of the
// program cancels it and every mark it waits for; any other error cancels
// the job it cut short, ends the run with the jobs printed before it (and
// their marks) and is shown once the run has ended. `lavori` false: the
// run found nothing to print and has cancelled itself.
bool EsecuzioneStampa::esegui(Printer &stampante, StampaPagine &pagine, const std::function<bool(PrintRun &)> &lavori)
{
    PrintRun esecuzione(stampante, fileEsecuzione);
    try {
        if (!lavori(esecuzione))
            return false;
        concludiEsecuzione(esecuzione, pagine);
    } catch (const FineProgramma &) {
        pagine.segniInAttesa().clear();
        pagine.segniDellEsecuzione().clear();
        throw;
    } catch (const std::exception &e) {
        // What was printed before the failure stays printed, as on paper;
        // the job it cut short is cancelled once, by the end of the run,
        // and its marks dropped.
        pagine.segniInAttesa().clear();
        try {
            concludiEsecuzione(esecuzione, pagine);
        } catch (const std::exception &) {
        }
        erroreFuoriPagina(e);
    }
    return true;
}

// The window back at rest after a run.
void EsecuzioneStampa::chiudiVista(bool attesa)
{
    if (attesa && vista.attesa)
        vista.attesa(QString());
    if (vista.inCorso)
        vista.inCorso(false);
    if (vista.stampante)
        vista.stampante(m_stato.NOMESTAMPANTE);
    if (vista.modulo)
        vista.modulo(QString(), true);
}

void EsecuzioneStampa::annullaLavoro(Printer &stampante, StampaPagine &pagine)
{
    stampante.killDoc();
    pagine.segniInAttesa().clear();
}

void EsecuzioneStampa::erroreFuoriPagina(const std::exception &e)
{
    m_messaggi.critical(QStringLiteral("Errore N.%1\r%2")
                            .arg(StampaPagine::numeroErrore(e))
                            .arg(StampaPagine::descrizioneErrore(e)),
                        m_didascalia);
    m_stato.SWSTAMPA_ERR = 1;
}

// A printer that writes files (PDF) names those of this run. A run an
// error stopped says, after the error, what it left: the file it wrote and
// the certifications it marked as printed.
void EsecuzioneStampa::fineMessaggio(const Printer &stampante, int fileGiaScritti,
                                     const std::vector<SegnoStampato> &segniScritti)
{
    if (m_stato.SWSTAMPA_ERR != 0) {
        const QString file = avvisoFileStampati(stampante, fileGiaScritti);
        if (file.isEmpty() && segniScritti.empty())
            return;
        QString testo = QStringLiteral("Stampa interrotta dall'errore.");
        if (!file.isEmpty())
            testo += QStringLiteral("\r\r") + file;
        testo += QStringLiteral("\r\r") + avvisoSegni(segniScritti);
        m_messaggi.info(testo, m_didascalia);
        return;
    }
    if (m_stato.SWST_SINO != 1 || m_stato.certificazioniFallite != 0)
        return;
    QString testo = QStringLiteral("Stampa terminata");
    const QString file = avvisoFileStampati(stampante, fileGiaScritti);
    if (!file.isEmpty())
        testo += QStringLiteral("\r\r") + file;
    m_messaggi.info(testo, m_didascalia);
}

// The ticked sections of one return; false when the run must stop.
bool EsecuzioneStampa::stampaDichiarazione(Printer &stampante, StampaPagine &pagine, const QString &riga,
                                           const std::array<bool, 5> &sezioni)
{
    const QString c = codiceDellaRiga(riga);
    const QString d = fiscaleDellaRiga(riga);
    const auto fermo = [&] {
        if (m_stato.SWSTAMPA_ERR == 1) {
            annullaLavoro(stampante, pagine);
            return true;
        }
        concludiLavoro(stampante, pagine);
        return false;
    };
    if (sezioni[0]) {
        mostra(kAttendere + QStringLiteral("Frontespizio in corso"));
        auto fr = m_db.openQuery(QStringLiteral("SELECT * FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"), {c, d});
        if (!fr->eof()) {
            m_stato.SWST_SINOSINGOLO = 0;
            m_stato.SWSTAMPA_ERR = 0;
            pagine.STAMPAFRONTESPIZIO(RigaDati::da(*fr));
            if (fermo())
                return false;
        }
    }
    if (sezioni[1]) {
        m_stato.NPROGRMODULO = 0;
        m_stato.NPROGRCERTIF = 0;
        m_stato.SWST_SINOSINGOLO = 0;
        m_stato.SWSTAMPA_ERR = 0;
        mostra(kAttendere + QStringLiteral("Quadro Lavoro Dip. in corso"));
        m_stato.dadovetutti = 0;
        m_preparazione.ESTRAILAVDIP(riga);
        pagine.STAMPACERTIFDIP();
        if (fermo())
            return false;
    }
    if (sezioni[2]) {
        m_stato.NPROGRMODULO = 0;
        m_stato.SWST_SINOSINGOLO = 0;
        m_stato.SWSTAMPA_ERR = 0;
        m_stato.Swnewpage = 0;
        m_stato.APPO.clear();
        mostra(kAttendere + QStringLiteral("Quadro Lavoro Aut. in corso"));
        m_stato.nmodulotot = 0;
        m_preparazione.calcola_moduli(riga, QStringLiteral("QUADROLAUT"));
        m_stato.dadovetutti = 0;
        m_preparazione.ESTRAILAVAUT(riga);
        pagine.STAMPACERTIFAUT();
        if (fermo())
            return false;
    }
    if (sezioni[3]) {
        m_stato.NPROGRMODULO = 0;
        mostra(kAttendere + QStringLiteral("Quadro ST in corso"));
        m_stato.nmodulotot = 0;
        m_preparazione.calcola_moduli(riga, QStringLiteral("QUADROST"));
        std::vector<std::pair<QString, QString>> societa = {{c, d}};
        auto s = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY CFS"), {c});
        for (; !s->eof(); s->moveNext())
            societa.emplace_back(s->text(QStringLiteral("CODAZI")), s->text(QStringLiteral("CFS")));
        for (const auto &[codazi, cfs] : societa) {
            // Each company is a job of its own that starts on its first page.
            m_stato.SWST_SINOSINGOLO = 0;
            m_stato.SWSTAMPA_ERR = 0;
            m_stato.Swnewpage = 0;
            m_stato.APPO.clear();
            std::vector<RigaDati> righe;
            auto q = m_db.openQuery(righeDellaDitta(QStringLiteral("QUADROST"), QStringLiteral("*"),
                                                    QStringLiteral("ST_1, ST_10, SEQ")),
                                    {codazi, d, cfs, c});
            for (; !q->eof(); q->moveNext())
                righe.push_back(RigaDati::da(*q));
            if (!righe.empty())
                pagine.STAMPAQUADROST(righe);
            if (fermo())
                return false;
        }
    }
    if (sezioni[4]) {
        m_stato.NPROGRMODULO = 0;
        m_stato.SWST_SINOSINGOLO = 0;
        m_stato.SWSTAMPA_ERR = 0;
        m_stato.Swnewpage = 0;
        mostra(kAttendere + QStringLiteral("Quadro SX in corso"));
        std::vector<RigaDati> righe;
        auto q = m_db.openQuery(QStringLiteral("SELECT * FROM QUADROSX WHERE CODAZI = ? AND CFD = ? ORDER BY SEQ"), {c, d});
        for (; !q->eof(); q->moveNext())
            righe.push_back(RigaDati::da(*q));
        if (!righe.empty()) {
            // The section prints when any amount is not zero or any option is ticked.
            bool pieno = false;
            for (const RigaDati &r : righe) {
                const QString seq = trimBlanks(r.testo(QStringLiteral("SEQ")));
                QStringList campi;
                for (int i = 2; i <= 7; ++i)
                    campi << QStringLiteral("SX_%1").arg(i);
                if (seq == QStringLiteral("001")) {
                    campi.prepend(QStringLiteral("SX_1"));
                    for (const char *segno : {"SX_8", "SX_9", "SX_10"})
                        pieno = pieno || r.testo(QString::fromLatin1(segno)) == QStringLiteral("1");
                }
                for (const QString &campo : campi) {
                    const QString t = r.testo(campo);
                    if (trimBlanks(t).isEmpty())
                        continue;
                    const std::optional<Money> m = Money::fromText(t);
                    if (!m)
                        throw ErroreValore(kErroreTipo,
                                           QStringLiteral("Quadro SX della dichiarazione %1 %2, rigo %3: l'importo %4 "
                                                          "\"%5\" non e' un numero")
                                               .arg(c, trimBlanks(d), seq, campo, t));
                    pieno = pieno || !m->isZero();
                }
            }
            if (pieno) {
                pagine.STAMPAQUADROSX(righe);
                if (fermo())
                    return false;
            }
        }
    }
    return true;
}

EsecuzioneStampa::Esito EsecuzioneStampa::STAMPATUTTI(Printer &stampante, const QStringList &righe,
                                                      const std::array<bool, 5> &sezioni)
{
    if (!controlliPrimaDellaStampa(m_messaggi, m_didascalia, stampante, !righe.isEmpty(),
                                   std::any_of(sezioni.begin(), sezioni.end(), [](bool b) { return b; })))
        return Esito::Rifiutata;

    m_stato.SWST_SINO = 0;
    m_stato.SWSTAMPA_ERR = 0;
    m_stato.certificazioniFallite = 0;
    const int fileGiaScritti = int(stampante.writtenFiles().size());
    if (vista.inCorso)
        vista.inCorso(true);
    StampaPagine pagine(stampante, m_stato, m_immagini, m_messaggi, m_db, m_didascalia);
    pagine.avanzamento = [this](const QString &t, bool entrambe) {
        if (vista.modulo)
            vista.modulo(t, entrambe);
        if (vista.aggiorna)
            vista.aggiorna();
    };
    pagine.aggiorna = vista.aggiorna;
    esegui(stampante, pagine, [&](PrintRun &) {
        for (m_stato.NDICH = 0; m_stato.NDICH < righe.size(); ++m_stato.NDICH)
            if (!stampaDichiarazione(stampante, pagine, righe[m_stato.NDICH], sezioni))
                break;
        return true;
    });
    chiudiVista(false);
    fineMessaggio(stampante, fileGiaScritti, pagine.segniScritti());
    return Esito::Conclusa;
}

EsecuzioneStampa::Esito EsecuzioneStampa::STAMPASINGOLO(Printer &stampante, const QStringList &righeScelte)
{
    // A run that prints nothing never ends with "Stampa terminata".
    m_stato.SWST_SINO = 0;
    m_stato.SWSTAMPA_ERR = 0;
    m_stato.certificazioniFallite = 0;
    const int fileGiaScritti = int(stampante.writtenFiles().size());
    if (vista.attesa)
        vista.attesa(QStringLiteral("Attendere prego ....... verifiche in corso"));
    StampaPagine pagine(stampante, m_stato, m_immagini, m_messaggi, m_db, m_didascalia);
    pagine.avanzamento = [this](const QString &t, bool entrambe) {
        if (vista.modulo)
            vista.modulo(t, entrambe);
        if (vista.aggiorna)
            vista.aggiorna();
    };
    pagine.aggiorna = vista.aggiorna;
    const bool stampata = esegui(stampante, pagine, [&](PrintRun &esecuzione) {
        if (m_preparazione.stagingScelte(righeScelte) == 0) {
            esecuzione.cancel();
            return false;
        }
        if (vista.attesa)
            vista.attesa(QStringLiteral("Attendere prego ....... preparazione stampa in corso"));
        if (vista.inCorso)
            vista.inCorso(true);
        m_stato.SWST_SINOSINGOLO = 0;
        if (m_stato.dadovesingolo != 0) {
            m_stato.Swnewpage = 0;
            m_stato.APPO.clear();
            mostra(kAttendere + QStringLiteral("Quadro Lavoro Aut. in corso"));
            pagine.STAMPACERTIFAUT();
        } else {
            mostra(kAttendere + QStringLiteral("Quadro Lavoro Dip. in corso"));
            pagine.STAMPACERTIFDIP();
        }
        if (m_stato.SWSTAMPA_ERR == 1)
            annullaLavoro(stampante, pagine);
        else
            concludiLavoro(stampante, pagine);
        return true;
    });
    if (!stampata) {
        if (vista.attesa)
            vista.attesa(QString());
        m_messaggi.info(QStringLiteral("Nessun certificazione selezionata per la stampa"), m_didascalia);
        return Esito::Nessuna;
    }
    chiudiVista(true);
    fineMessaggio(stampante, fileGiaScritti, pagine.segniScritti());
    return Esito::Conclusa;
}

} // namespace kv
