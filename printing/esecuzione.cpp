#include "printing/esecuzione.h"
#include "shared/avvio.h"
#include "shared/dichiarazione.h"
#include "shared/numbers.h"
#include "shared/appartenenza.h"
#include "shared/print.h"

#include <QCryptographicHash>
#include <QSet>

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
    verificaStato();
    stampante.endDoc();
    pagine.consegnaSegni();
}

// The run's file is written (an open job, a cancelled one, is dropped
// first), and only then are the marks its certifications wait for stored.
void EsecuzioneStampa::concludiEsecuzione(PrintRun &esecuzione, StampaPagine &pagine)
{
    // A file printer holds every job of the run until here: the archive
    // changed meanwhile, the run leaves no file and marks nothing.
    try {
        verificaStato();
    } catch (const ArchivioCambiato &) {
        esecuzione.cancel();
        pagine.perdiSegni(pagine.segniDellEsecuzione());
        throw;
    }
    try {
        esecuzione.endWithoutOpenJob();
    } catch (...) {
        pagine.perdiSegni(pagine.segniDellEsecuzione());
        throw;
    }
    pagine.registraSegni(pagine.segniDellEsecuzione());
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
    } catch (const FineProgramma &fine) {
        // The program ends: the run is cancelled here, so the jobs not yet
        // handed over (on a file printer, all of the run) are off paper and
        // the closing message names their certifications with the failure.
        esecuzione.cancel();
        pagine.perdiSegni(pagine.segniInAttesa());
        pagine.perdiSegni(pagine.segniDellEsecuzione());
        m_errore = fine.motivo;
        throw;
    } catch (const std::exception &e) {
        // What was printed before the failure stays printed, as on paper;
        // the job it cut short is cancelled once, by the end of the run,
        // and its marks dropped.
        pagine.perdiSegni(pagine.segniInAttesa());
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
    pagine.perdiSegni(pagine.segniInAttesa());
}

namespace {

// The fingerprint of every row a print of the returns of `righe` reads (the
// cover page, the sections of the declarant and of its linked companies,
// their payees and fee payees, the linked companies themselves), but for
// the printed marks that print runs store: equal fingerprints, equal pages.
QByteArray improntaDichiarazioni(db::Database &db, const QStringList &righe)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto righeDi = [&](const QString &sql, const db::Params &valori) {
        auto c = db.openCursor(sql, valori);
        std::vector<char> salta;
        for (int i = 0; i < c->columnCount(); ++i) {
            const QString nome = c->columnName(i);
            salta.push_back(nome.compare(QLatin1String("LDIP1_57"), Qt::CaseInsensitive) == 0 ||
                            nome.compare(QLatin1String("LAUT_14"), Qt::CaseInsensitive) == 0);
        }
        while (c->next()) {
            for (int i = 0; i < c->columnCount(); ++i) {
                if (salta[size_t(i)])
                    continue;
                const db::Value v = c->field(i);
                h.addData(v.isNull() ? QByteArrayView("\x01") : QByteArrayView(v.toText().toUtf8()));
                h.addData(QByteArrayView("\x1f"));
            }
            h.addData(QByteArrayView("\x1e"));
        }
        h.addData(QByteArrayView("\x1d"));
    };
    const QString aziende = QStringLiteral("(SELECT ?1 UNION SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1)");
    for (const QString &riga : righe) {
        const db::Params chiave{riga.mid(0, 3), riga.mid(4, 16)};
        righeDi(QStringLiteral("SELECT * FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY rowid"), chiave);
        righeDi(QStringLiteral("SELECT * FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 ORDER BY rowid"), {chiave[0]});
        righeDi(QStringLiteral("SELECT * FROM PERCETTORI WHERE CODAZI IN %1 ORDER BY rowid").arg(aziende), {chiave[0]});
        for (const char *tabella : {"QUADROST", "QUADROSX", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4",
                                    "QUADROLAUT"})
            righeDi(QStringLiteral("SELECT * FROM %1 WHERE CFD = ?2 AND CODAZI IN %2 ORDER BY rowid")
                        .arg(QLatin1String(tabella), aziende),
                    chiave);
        righeDi(QStringLiteral("SELECT * FROM PERCPARCELLE WHERE CFP IN (SELECT CFP FROM QUADROLAUT WHERE CFD = ?2 AND "
                               "CODAZI IN %1) ORDER BY rowid")
                    .arg(aziende),
                chiave);
    }
    return h.result();
}

} // namespace

void EsecuzioneStampa::inizioLettura(const QStringList &righe)
{
    m_versione = m_db.scalar(QStringLiteral("PRAGMA data_version")).toInt();
    m_righeLette = righe;
    m_impronta = improntaDichiarazioni(m_db, righe);
}

void EsecuzioneStampa::verificaStato()
{
    // The engine's count changes with every commit of another handle, of
    // this program or of another workstation; the run's own marks leave it.
    if (!m_versione)
        return;
    const std::int64_t versione = m_db.scalar(QStringLiteral("PRAGMA data_version")).toInt();
    if (versione == *m_versione)
        return;
    // Something was committed: the run goes on only if none of it is in
    // the rows it reads.
    QByteArray ora;
    {
        db::Transaction lettura(m_db, db::Transaction::Read);
        ora = improntaDichiarazioni(m_db, m_righeLette);
        lettura.commit();
    }
    if (ora != m_impronta)
        throw ArchivioCambiato();
    m_versione = versione;
}

bool EsecuzioneStampa::nessunaAssente(const QStringList &assenti, const QString &cosa)
{
    if (assenti.isEmpty())
        return true;
    m_messaggi.critical(QStringLiteral("ATTENZIONE !!! ") + cosa + QStringLiteral(" non piu' presenti in archivio\r") +
                            QStringLiteral("(cancellate o con codice fiscale cambiato da un'altra postazione):\r\r") +
                            assenti.join(QLatin1Char('\r')) +
                            QStringLiteral("\r\rStampa non eseguita: selezionare di nuovo dall'elenco aggiornato"),
                        m_didascalia);
    return false;
}

QStringList EsecuzioneStampa::certificazioniAssenti(const QStringList &righeScelte)
{
    QStringList assenti;
    if (righeScelte.isEmpty())
        return assenti;
    // An employment certification is whole with its four records.
    const QStringList tabelle = m_stato.dadovesingolo != 0
                                    ? QStringList{QStringLiteral("QUADROLAUT")}
                                    : QStringList{QStringLiteral("QUADROLDIP1"), QStringLiteral("QUADROLDIP2"),
                                                  QStringLiteral("QUADROLDIP3"), QStringLiteral("QUADROLDIP4")};
    std::vector<std::unique_ptr<db::Statement>> cerca;
    for (const QString &t : tabelle)
        cerca.push_back(m_db.prepareStatement(
            QStringLiteral("SELECT count(*) FROM %1 WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = ?3 AND CFP = ?4 AND SEQ = ?5")
                .arg(t)));
    for (const QString &l : righeScelte) {
        const QString cfp = l.mid(riga4::kCfp, 16);
        const std::int64_t seq = std::int64_t(leadingNumber(l.mid(riga4::kSeq, 10)));
        const db::Params chiave{l.mid(riga4::kCodazi, 3), l.mid(riga4::kCfd, 16), l.mid(riga4::kCfs, 16), cfp, seq};
        if (std::any_of(cerca.begin(), cerca.end(), [&](const auto &c) { return c->scalar(chiave).toInt() == 0; }))
            assenti << trimBlanks(l.mid(riga4::kCodazi, 3) + QLatin1Char(' ') + trimBlanks(l.mid(riga4::kCfd, 16)) +
                                  QStringLiteral(" percipiente ") + trimBlanks(cfp) + QStringLiteral(" n. ") +
                                  QString::number(seq));
    }
    return assenti;
}

void EsecuzioneStampa::erroreFuoriPagina(const std::exception &e)
{
    if (dynamic_cast<const ArchivioCambiato *>(&e)) {
        m_errore = QStringLiteral("stampa interrotta: archivio modificato da un'altra postazione durante la stampa");
        m_messaggi.critical(ArchivioCambiato::testo(), m_didascalia);
        m_stato.SWSTAMPA_ERR = 1;
        return;
    }
    // The run stops here: said as every failure that stops a print says it.
    // The error itself was just shown: the closing message names it short
    // (what it is, without the file and folder it goes on to name).
    m_errore = interrottaDallErrore(e);
    m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire")
                            .arg(StampaPagine::numeroErrore(e))
                            .arg(StampaPagine::descrizioneErrore(e)),
                        m_didascalia);
    m_stato.SWSTAMPA_ERR = 1;
}

namespace {

// A certification's key as one text, trailing blanks not counting, as in
// the archive's collation.
QString chiaveDi(const CertificazioneLasciata &c)
{
    return QStringList{c.tabella, trimBlanks(c.codazi), trimBlanks(c.cfs), trimBlanks(c.cfp), trimBlanks(c.seq)}.join(
        QChar(0x1f));
}

CertificazioneLasciata certificazioneDelSegno(const SegnoStampato &s)
{
    return {s.tabella, s.chiave[0].toText(), s.chiave[2].toText(), s.chiave[3].toText(), s.chiave[4].toText(), s.nome,
            QString()};
}

} // namespace

void EsecuzioneStampa::notaPreviste(const QString &tabella)
{
    const QString nome = tabella == QStringLiteral("QUADROLAUT")
        ? QStringLiteral("(SELECT p.%1 FROM PERCPARCELLE p WHERE p.CFP = t.CFP LIMIT 1)")
        : QStringLiteral("(SELECT p.%1 FROM PERCETTORI p WHERE p.CODAZI = t.CODAZI AND p.CFP = t.CFP LIMIT 1)");
    const bool autonomo = tabella == QStringLiteral("QUADROLAUT");
    auto q = m_db.openQuery(QStringLiteral("SELECT t.CODAZI, t.CFS, t.CFP, t.SEQ, %1 AS COGNOME, %2 AS NOME "
                                           "FROM TABAPPOSTAMPA t ORDER BY t.rowid")
                                .arg(nome.arg(autonomo ? QStringLiteral("APARC_1") : QStringLiteral("PERC_1")),
                                     nome.arg(autonomo ? QStringLiteral("APARC_2") : QStringLiteral("PERC_2"))));
    for (; !q->eof(); q->moveNext())
        m_previste.push_back({tabella, q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS")),
                              q->text(QStringLiteral("CFP")), q->text(QStringLiteral("SEQ")),
                              nomeDelPercettore(q->text(QStringLiteral("COGNOME")), q->text(QStringLiteral("NOME"))),
                              QString()});
}

void EsecuzioneStampa::preparaCertificazioni(const QStringList &righe, int indice, const QString &tabella)
{
    const QString &riga = righe[indice];
    m_stato.dadovetutti = 0;
    if (tabella == QStringLiteral("QUADROLAUT"))
        m_preparazione.ESTRAILAVAUT(riga);
    else
        m_preparazione.ESTRAILAVDIP(riga);
    for (CertificazioneLasciata &l :
         certificazioniFuoriElenco(m_db, tabella, codiceDellaRiga(riga), fiscaleDellaRiga(riga), SocietaDellElenco::Tutte))
        m_lasciate.push_back(std::move(l));
    notaPreviste(tabella);
    m_preparate.insert({indice, tabella});
}

void EsecuzioneStampa::notaNonRaggiunte(const QStringList &righe, const std::array<bool, 5> &sezioni)
{
    QStringList dichiarazioni;
    try {
        for (int i = 0; i < righe.size(); ++i)
            for (const auto &[sezione, tabella] : {std::pair{1, QStringLiteral("QUADROLDIP1")},
                                                   std::pair{2, QStringLiteral("QUADROLAUT")}})
                if (sezioni[size_t(sezione)] && !m_preparate.count({i, tabella})) {
                    if (!dichiarazioni.contains(righe[i]))
                        dichiarazioni << righe[i];
                    preparaCertificazioni(righe, i, tabella);
                }
    } catch (const std::exception &e) {
        QStringList nomi;
        for (const QString &r : dichiarazioni)
            nomi << codiceDellaRiga(r) + QLatin1Char(' ') + trimBlanks(fiscaleDellaRiga(r));
        m_nonElencate = QStringLiteral("Non stampate, e non elencate per l'errore N.%1 (%2), anche le certificazioni "
                                       "delle dichiarazioni: %3")
                            .arg(StampaPagine::numeroErrore(e))
                            .arg(StampaPagine::descrizioneErrore(e))
                            .arg(nomi.join(QStringLiteral(", ")));
    }
}

// A printer that writes files (PDF) names those of this run. A run an
// error stopped says, after the error, what it left: the file it wrote and
// the certifications it marked as printed. Any run says which
// certifications it left out and why, with the pages it wrote, and, on an
// archive it may not write, that it marked none.
void EsecuzioneStampa::fineMessaggio(const Printer &stampante, int fileGiaScritti, StampaPagine &pagine)
{
    std::vector<CertificazioneLasciata> lasciate = m_lasciate;
    lasciate.insert(lasciate.end(), pagine.lasciate().begin(), pagine.lasciate().end());
    // Named already, or on paper: by key, as a run holds thousands.
    QSet<QString> dette, suCarta;
    for (const CertificazioneLasciata &l : lasciate)
        dette.insert(chiaveDi(l));
    // Those put on pages the run then lost, and those staged it never
    // reached: not on paper either, and why.
    const QString perso = !m_errore.isEmpty()           ? m_errore
                          : pagine.ultimoErrore().isEmpty() ? QStringLiteral("stampa interrotta")
                                                            : QStringLiteral("stampa interrotta: ") + pagine.ultimoErrore();
    for (const SegnoStampato &s : pagine.segniPersi()) {
        CertificazioneLasciata c = certificazioneDelSegno(s);
        c.motivo = perso;
        if (!dette.contains(chiaveDi(c))) {
            dette.insert(chiaveDi(c));
            lasciate.push_back(std::move(c));
        }
    }
    for (const auto *segni : {&pagine.segniScritti(), &pagine.segniNonScritti()})
        for (const SegnoStampato &s : *segni)
            suCarta.insert(chiaveDi(certificazioneDelSegno(s)));
    for (CertificazioneLasciata c : m_previste) {
        const QString chiave = chiaveDi(c);
        if (suCarta.contains(chiave) || dette.contains(chiave))
            continue;
        dette.insert(chiave);
        c.motivo = perso;
        lasciate.push_back(std::move(c));
    }
    QString fuori = avvisoLasciate(lasciate, QStringLiteral("Certificazioni non stampate"));
    if (!m_nonElencate.isEmpty())
        fuori += (fuori.isEmpty() ? QString() : QStringLiteral("\r\r")) + m_nonElencate;
    const QString senzaSegni = pagine.segniNonScritti().empty()
        ? QString()
        : QStringLiteral("L'archivio e' di sola lettura per questo utente: le %1 certificazioni stampate non sono state "
                         "segnate come stampate.")
              .arg(pagine.segniNonScritti().size());
    const auto aggiungi = [](QString &testo, const QString &parte) {
        if (!parte.isEmpty())
            testo += QStringLiteral("\r\r") + parte;
    };
    if (m_stato.SWSTAMPA_ERR != 0) {
        const QString file = avvisoFileStampati(stampante, fileGiaScritti);
        if (file.isEmpty() && pagine.segniScritti().empty() && fuori.isEmpty() && senzaSegni.isEmpty())
            return;
        QString testo = QStringLiteral("Stampa interrotta dall'errore.");
        aggiungi(testo, file);
        aggiungi(testo, senzaSegni.isEmpty() ? avvisoSegni(pagine.segniScritti()) : senzaSegni);
        aggiungi(testo, fuori);
        m_messaggi.info(testo, m_didascalia);
        return;
    }
    if (m_stato.SWST_SINO != 1 && fuori.isEmpty())
        return;
    QString testo = QStringLiteral("Stampa terminata");
    aggiungi(testo, avvisoFileStampati(stampante, fileGiaScritti));
    if (!fuori.isEmpty())
        aggiungi(testo, QStringLiteral("Pagine scritte: %1").arg(stampante.pagesEnded() - m_pagineAllInizio));
    aggiungi(testo, fuori);
    aggiungi(testo, senzaSegni);
    m_messaggi.info(testo, m_didascalia);
}

// The run's start: nothing left out yet, the pages counted from here, and
// on an archive this account cannot write no mark is stored.
void EsecuzioneStampa::iniziaEsecuzione(const Printer &stampante, StampaPagine &pagine)
{
    m_lasciate.clear();
    m_previste.clear();
    m_preparate.clear();
    m_nonElencate.clear();
    m_errore.clear();
    m_pagineAllInizio = stampante.pagesEnded();
    pagine.senzaSegni = !m_db.path().isEmpty() && !archivioScrivibile(m_db.path());
}

// The ticked sections of one return; false when the run must stop.
bool EsecuzioneStampa::stampaDichiarazione(Printer &stampante, StampaPagine &pagine, const QStringList &righe,
                                           int indice, const std::array<bool, 5> &sezioni)
{
    const QString &riga = righe[indice];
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
        preparaCertificazioni(righe, indice, QStringLiteral("QUADROLDIP1"));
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
        preparaCertificazioni(righe, indice, QStringLiteral("QUADROLAUT"));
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

    // The chosen returns checked, and the archive's state noted, as one
    // state: every job is handed over only while it is still that state.
    QStringList assenti, daCompletare;
    {
        db::Transaction lettura(m_db, db::Transaction::Read);
        assenti = dichiarazioniAssenti(m_db, righe);
        daCompletare = dichiarazioniDaCompletare(m_db, righe);
        inizioLettura(righe);
        lettura.commit();
    }
    if (!nessunaAssente(assenti, QStringLiteral("Dichiarazioni selezionate")))
        return Esito::Assenti;
    if (!daCompletare.isEmpty()) {
        m_messaggi.critical(messaggioDaCompletare(daCompletare, QStringLiteral("Stampa non eseguita")), m_didascalia);
        return Esito::Rifiutata;
    }

    m_stato.SWST_SINO = 0;
    m_stato.SWSTAMPA_ERR = 0;
    m_stato.certificazioniFallite = 0;
    const int fileGiaScritti = int(stampante.writtenFiles().size());
    if (vista.inCorso)
        vista.inCorso(true);
    StampaPagine pagine(stampante, m_stato, m_immagini, m_messaggi, m_db, m_didascalia);
    pagine.primaDiConsegnare = [this] { verificaStato(); };
    pagine.avanzamento = [this](const QString &t, bool entrambe) {
        if (vista.modulo)
            vista.modulo(t, entrambe);
        if (vista.aggiorna)
            vista.aggiorna();
    };
    pagine.aggiorna = vista.aggiorna;
    iniziaEsecuzione(stampante, pagine);
    try {
        esegui(stampante, pagine, [&](PrintRun &) {
            for (m_stato.NDICH = 0; m_stato.NDICH < righe.size(); ++m_stato.NDICH)
                if (!stampaDichiarazione(stampante, pagine, righe, m_stato.NDICH, sezioni))
                    break;
            return true;
        });
    } catch (const FineProgramma &) {
        // The printer is gone: before the program ends, what the run left
        // off paper is named as after any failure.
        notaNonRaggiunte(righe, sezioni);
        chiudiVista(false);
        fineMessaggio(stampante, fileGiaScritti, pagine);
        throw;
    }
    if (m_stato.SWSTAMPA_ERR != 0)
        notaNonRaggiunte(righe, sezioni);
    chiudiVista(false);
    fineMessaggio(stampante, fileGiaScritti, pagine);
    return Esito::Conclusa;
}

EsecuzioneStampa::Esito EsecuzioneStampa::STAMPASINGOLO(Printer &stampante, const QStringList &righeScelte)
{
    // A run that prints nothing never ends with "Stampa terminata".
    m_stato.SWST_SINO = 0;
    m_stato.SWSTAMPA_ERR = 0;
    m_stato.certificazioniFallite = 0;
    const int fileGiaScritti = int(stampante.writtenFiles().size());
    QStringList assenti, daCompletare;
    {
        db::Transaction lettura(m_db, db::Transaction::Read);
        assenti = certificazioniAssenti(righeScelte);
        // The returns the chosen certifications are filed under.
        QStringList dichiarazioni;
        for (const QString &l : righeScelte) {
            const QString d = l.mid(riga4::kCodazi, 3) + QLatin1Char(' ') + l.mid(riga4::kCfd, 16);
            if (!dichiarazioni.contains(d))
                dichiarazioni << d;
        }
        daCompletare = dichiarazioniDaCompletare(m_db, dichiarazioni);
        inizioLettura(dichiarazioni);
        lettura.commit();
    }
    if (!nessunaAssente(assenti, QStringLiteral("Certificazioni selezionate")))
        return Esito::Assenti;
    if (!daCompletare.isEmpty()) {
        m_messaggi.critical(messaggioDaCompletare(daCompletare, QStringLiteral("Stampa non eseguita")), m_didascalia);
        return Esito::Rifiutata;
    }
    if (vista.attesa)
        vista.attesa(QStringLiteral("Attendere prego ....... verifiche in corso"));
    StampaPagine pagine(stampante, m_stato, m_immagini, m_messaggi, m_db, m_didascalia);
    pagine.primaDiConsegnare = [this] { verificaStato(); };
    pagine.avanzamento = [this](const QString &t, bool entrambe) {
        if (vista.modulo)
            vista.modulo(t, entrambe);
        if (vista.aggiorna)
            vista.aggiorna();
    };
    pagine.aggiorna = vista.aggiorna;
    iniziaEsecuzione(stampante, pagine);
    bool stampata = false;
    try {
        stampata = esegui(stampante, pagine, [&](PrintRun &esecuzione) {
            if (m_preparazione.stagingScelte(righeScelte) == 0) {
                esecuzione.cancel();
                return false;
            }
            notaPreviste(m_stato.dadovesingolo != 0 ? QStringLiteral("QUADROLAUT") : QStringLiteral("QUADROLDIP1"));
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
    } catch (const FineProgramma &) {
        chiudiVista(true);
        fineMessaggio(stampante, fileGiaScritti, pagine);
        throw;
    }
    if (!stampata) {
        if (vista.attesa)
            vista.attesa(QString());
        m_messaggi.info(QStringLiteral("Nessun certificazione selezionata per la stampa"), m_didascalia);
        return Esito::Nessuna;
    }
    chiudiVista(true);
    fineMessaggio(stampante, fileGiaScritti, pagine);
    return Esito::Conclusa;
}

} // namespace kv
