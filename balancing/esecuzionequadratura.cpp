#include "balancing/esecuzionequadratura.h"

#include "printing/esecuzione.h"
#include "printing/preparazione.h"
#include "shared/dichiarazione.h"
#include "shared/numbers.h"
#include "shared/print.h"

#include <algorithm>

namespace kv {

EsecuzioneQuadratura::EsecuzioneQuadratura(db::Database &db, StatoQuadratura &stato, const ImmaginiModuli &immagini,
                                           Messages &messaggi, QString didascalia)
    : m_db(db), m_stato(stato), m_immagini(immagini), m_messaggi(messaggi), m_didascalia(std::move(didascalia)),
      m_quadratura(db)
{
    m_quadratura.avanzamento = [this](const QString &t) {
        if (vista.modulo)
            vista.modulo(t);
        if (vista.aggiorna)
            vista.aggiorna();
    };
}

// The certifications staged for the set in hand (TABAPPOSTAMPA), kept with
// the set read, so that the set's failure can name them after the reading.
std::vector<CertificazioneLasciata> EsecuzioneQuadratura::righeInsieme(bool dipendente)
{
    std::vector<CertificazioneLasciata> righe;
    auto q = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFS, CFP, SEQ FROM TABAPPOSTAMPA ORDER BY rowid"));
    for (; !q->eof(); q->moveNext())
        righe.push_back({dipendente ? QStringLiteral("QUADROLDIP1") : QStringLiteral("QUADROLAUT"),
                         q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS")),
                         q->text(QStringLiteral("CFP")), q->text(QStringLiteral("SEQ")), QString(), QString()});
    return righe;
}

// Every certification of the set is out of the totals, for `motivo`; those
// already named keep their first reason.
void EsecuzioneQuadratura::lasciaInsieme(const std::vector<CertificazioneLasciata> &insieme, const QString &motivo)
{
    const auto giaDetta = [&](const CertificazioneLasciata &r) {
        return std::any_of(m_lasciate.begin(), m_lasciate.end(), [&](const CertificazioneLasciata &l) {
            return l.codazi == r.codazi && l.cfs == r.cfs && l.cfp == r.cfp && l.seq == r.seq;
        });
    };
    for (const CertificazioneLasciata &r : insieme)
        if (!giaDetta(r)) {
            m_lasciate.push_back(r);
            m_lasciate.back().motivo = motivo;
        }
}

std::vector<EsecuzioneQuadratura::Letto> EsecuzioneQuadratura::leggi(const QStringList &righe, TipoQuadratura tipo)
{
    const bool dip = tipo == TipoQuadratura::Dipendente;
    std::vector<Letto> letti;
    // The archive failed: the run ends in order.
    const auto archivioGuasto = [](Letto &l, const std::exception &e) {
        l.esito = Letto::Esito::Archivio;
        l.errore = QStringLiteral("Errore N.%1\r%2").arg(StampaPagine::numeroErrore(e)).arg(StampaPagine::descrizioneErrore(e));
        l.motivo = interrottaDallErrore(e);
    };
    for (const QString &riga : righe) {
        if (vista.modulo)
            vista.modulo(QString());
        if (vista.aggiorna)
            vista.aggiorna();
        const QString codazi = codiceDellaRiga(riga);
        const QString cfd = fiscaleDellaRiga(riga);
        for (Insieme insieme : {Insieme::Dichiarante, Insieme::Collegate}) {
            Letto &l = letti.emplace_back();
            try {
                l.nmodulotot = dip ? m_quadratura.preparaDipendente(codazi, cfd, insieme)
                                   : m_quadratura.preparaAutonomo(codazi, cfd, insieme);
                // What the set's list does not reach, and (employment) the
                // listed certifications whose records are not all there: the
                // totals leave them out, and the closing message names them.
                const QString tabella = dip ? QStringLiteral("QUADROLDIP1") : QStringLiteral("QUADROLAUT");
                l.lasciate = certificazioniFuoriElenco(m_db, tabella, codazi, cfd,
                                                       insieme == Insieme::Dichiarante ? SocietaDellElenco::Dichiarante
                                                                                       : SocietaDellElenco::Collegate);
                if (dip)
                    for (CertificazioneLasciata &c : certificazioniIncomplete(m_db))
                        l.lasciate.push_back(std::move(c));
                // The set's own certifications, named should its page fail.
                l.insieme = righeInsieme(dip);
                l.totali = dip ? m_quadratura.totalizzaDipendente(l.nmodulotot)
                               : m_quadratura.totalizzaAutonomo(l.nmodulotot);
            } catch (const ErroreValore &e) {
                // A listed amount without a value: this set is abandoned,
                // and each of its certifications is out of the totals.
                l.esito = Letto::Esito::Valore;
                l.errore = QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire").arg(e.numero()).arg(e.descrizione());
                l.motivo = QStringLiteral("i totali del suo insieme non sono stampati (Errore N.%1 %2)")
                               .arg(e.numero())
                               .arg(e.descrizione());
                try {
                    l.insieme = righeInsieme(dip);
                } catch (const std::exception &a) {
                    archivioGuasto(l, a);
                    return letti;
                }
            } catch (const std::exception &e) {
                archivioGuasto(l, e);
                return letti;
            }
        }
    }
    return letti;
}

bool EsecuzioneQuadratura::stampa(StampaRiepilogo &pagine, const Letto &letto, TipoQuadratura tipo)
{
    m_stato.NPROGRMODULO = 0;
    m_stato.nmodulotot = letto.nmodulotot;
    for (const CertificazioneLasciata &c : letto.lasciate)
        m_lasciate.push_back(c);
    if (letto.esito != Letto::Esito::Letto) {
        m_messaggi.critical(letto.errore, m_didascalia);
        if (letto.esito == Letto::Esito::Valore)
            lasciaInsieme(letto.insieme, letto.motivo);
        return letto.esito == Letto::Esito::Valore;
    }
    const Totali &t = letto.totali;
    m_stato.SWST_SINO = 0;
    m_stato.NPROGRMODULO = t.NPROGRMODULO;
    m_stato.CFDINSTAMPA = t.CFDINSTAMPA;
    m_stato.CFSINSTAMPA = t.CFSINSTAMPA;
    if (!t.SWST_SINO)
        return true;
    m_stato.SWST_SINO = 1;
    if (tipo == TipoQuadratura::Dipendente ? pagine.stampaDipendente(t) : pagine.stampaAutonomo(t))
        m_stato.SWST_SINOgen = 1;
    else
        lasciaInsieme(letto.insieme, QStringLiteral("la pagina dei totali del suo insieme non e' stata stampata"));
    if (vista.aggiorna)
        vista.aggiorna();
    return true;
}

EsecuzioneQuadratura::Esito EsecuzioneQuadratura::cmdstampa(Printer &stampante, const QStringList &righe,
                                                            TipoQuadratura tipo)
{
    if (!stampante.jobOpen() && stampante.paperSize() != PaperSize::A4)
        stampante.setPaperSize(PaperSize::A4);
    m_stato.SWST_SINOgen = 0;
    if (!controlliPrimaDellaStampa(m_messaggi, m_didascalia, stampante, !righe.isEmpty(), tipo != TipoQuadratura::Nessuno))
        return Esito::Rifiutata;

    m_stato.SWST_SINO = 0;
    m_lasciate.clear();
    const int pagineAllInizio = stampante.pagesEnded();
    const qsizetype fileGiaScritti = stampante.writtenFiles().size();
    const QString inCorso = tipo == TipoQuadratura::Dipendente
        ? QStringLiteral("Attendere...prego - Stampa Quadro Lavoro Dip. in corso")
        : QStringLiteral("Attendere...prego - Stampa Quadro Lavoro Aut. in corso");
    if (vista.inCorso)
        vista.inCorso(true);
    if (vista.stampante)
        vista.stampante(inCorso);
    // Every chosen company, and every set of it, read in one state of the
    // archive, the run holding it for reading from its first read to its
    // last: another workstation's change (a merge, a deletion, a new fiscal
    // code) is either read whole or waits for the run, and past the
    // engine's wait is refused there as "archivio occupato". Only then is
    // anything shown or printed, as no message or job may wait on a
    // transaction.
    QStringList assenti, daCompletare;
    std::vector<Letto> letti;
    {
        db::Transaction lettura(m_db, db::Transaction::Read);
        assenti = dichiarazioniAssenti(m_db, righe);
        if (assenti.isEmpty()) {
            try {
                daCompletare = dichiarazioniDaCompletare(m_db, righe);
            } catch (const db::DbError &) {
                // A table the archive cannot read: the reading below stops
                // at it and names the error, in order.
            }
        }
        if (assenti.isEmpty() && daCompletare.isEmpty())
            letti = leggi(righe, tipo);
        lettura.commit();
    }
    if (!daCompletare.isEmpty()) {
        if (vista.inCorso)
            vista.inCorso(false);
        if (vista.stampante)
            vista.stampante(m_stato.NOMESTAMPANTE);
        m_messaggi.critical(messaggioDaCompletare(daCompletare, QStringLiteral("Stampa non eseguita")), m_didascalia);
        return Esito::Rifiutata;
    }
    if (!assenti.isEmpty()) {
        if (vista.inCorso)
            vista.inCorso(false);
        if (vista.stampante)
            vista.stampante(m_stato.NOMESTAMPANTE);
        m_messaggi.critical(QStringLiteral("ATTENZIONE !!! Aziende selezionate non piu' presenti in archivio") + QLatin1Char('\r') +
                                QStringLiteral("(cancellate o con codice fiscale cambiato da un'altra postazione):") +
                                QStringLiteral("\r\r") + assenti.join(QLatin1Char('\r')) + QStringLiteral("\r\r") +
                                QStringLiteral("Stampa non eseguita: selezionare di nuovo le aziende dall'elenco aggiornato"),
                            m_didascalia);
        return Esito::Assenti;
    }
    StampaRiepilogo pagine(stampante, m_stato, m_immagini, m_messaggi, m_didascalia);
    bool inOrdine = true;
    // The run's guard cancels it when the program ends inside it; an
    // archive error ends the run in order after the sets read before it.
    PrintRun esecuzione(stampante, fileEsecuzione);
    // A stop: the returns whose totals the run never printed, and why.
    QStringList nonStampate;
    QString fermata;
    size_t k = 0;
    // The window back at rest after the run.
    const auto riposo = [this] {
        if (vista.inCorso)
            vista.inCorso(false);
        if (vista.stampante)
            vista.stampante(m_stato.NOMESTAMPANTE);
        if (vista.modulo)
            vista.modulo(QString());
    };
    try {
        for (; k < letti.size() && inOrdine; ++k) {
            m_stato.NDICH = int(k / 2);
            inOrdine = stampa(pagine, letti[k], tipo);
        }
        // The companies the run went through, the one it stopped at included.
        m_stato.NDICH = inOrdine ? int(righe.size()) : int((k - 1) / 2) + 1;
        if (!inOrdine) {
            // An archive error: the set it failed on, and every one after
            // it, was never read, so their certifications cannot be listed.
            fermata = letti[k - 1].motivo;
            for (qsizetype i = qsizetype((k - 1) / 2); i < righe.size(); ++i)
                nonStampate << codiceDellaRiga(righe[i]) + QLatin1Char(' ') + trimBlanks(fiscaleDellaRiga(righe[i]));
        }
        esecuzione.end();
    } catch (const PrinterError &e) {
        // The run's file could not be written: nothing of it is left, and
        // no set's totals are on paper.
        m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire").arg(e.number()).arg(e.description()),
                            m_didascalia);
        for (const Letto &l : letti)
            lasciaInsieme(l.insieme, interrottaDallErrore(e));
        inOrdine = false;
    } catch (const FineProgramma &fine) {
        // The printer is gone and the program ends: the sets from the one
        // it failed on (on a file printer, every set: the run leaves no
        // file) are off paper, and the message names their certifications.
        const bool tutte = stampante.holdsJobsUntilRunEnds();
        esecuzione.cancel();
        for (size_t i = tutte ? 0 : k; i < letti.size(); ++i) {
            // The sets never reached: what their totals leave out by rule
            // was not named yet.
            if (i > k)
                m_lasciate.insert(m_lasciate.end(), letti[i].lasciate.begin(), letti[i].lasciate.end());
            lasciaInsieme(letti[i].insieme, fine.motivo);
        }
        riposo();
        const QString fuori = avvisoLasciate(m_lasciate, QStringLiteral("Certificazioni escluse dai totali"));
        if (!fuori.isEmpty())
            m_messaggi.info(QStringLiteral("Stampa interrotta dall'errore.\r\r") + fuori, m_didascalia);
        throw;
    }
    riposo();
    const QString fuori = avvisoLasciate(m_lasciate, QStringLiteral("Certificazioni escluse dai totali"));
    if (inOrdine && (m_stato.SWST_SINOgen == 1 || !fuori.isEmpty())) {
        // A printer that writes files names those of this run; a run whose
        // totals leave certifications out says how many pages it wrote and
        // names each of them with why.
        QString testo = QStringLiteral("Stampa terminata");
        const QString file = avvisoFileStampati(stampante, int(fileGiaScritti));
        if (!file.isEmpty())
            testo += QStringLiteral("\r\r") + file;
        if (!fuori.isEmpty())
            testo += QStringLiteral("\r\rPagine scritte: %1\r\r").arg(stampante.pagesEnded() - pagineAllInizio) + fuori;
        m_messaggi.info(testo, m_didascalia);
    }
    if (!inOrdine && (!fuori.isEmpty() || !nonStampate.isEmpty())) {
        QString testo = QStringLiteral("Stampa interrotta dall'errore.");
        if (!fuori.isEmpty())
            testo += QStringLiteral("\r\r") + fuori;
        if (!nonStampate.isEmpty())
            testo += QStringLiteral("\r\rTotali non stampati delle dichiarazioni (%1): %2")
                         .arg(fermata, nonStampate.join(QStringLiteral(", ")));
        m_messaggi.info(testo, m_didascalia);
    }
    return Esito::Conclusa;
}

} // namespace kv
