#include "balancing/esecuzionequadratura.h"

#include "printing/esecuzione.h"
#include "printing/preparazione.h"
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

// Every certification staged for the set in hand is out of the totals,
// for `motivo`; those already named keep their first reason.
void EsecuzioneQuadratura::lasciaInsieme(bool dipendente, const QString &motivo)
{
    const auto giaDetta = [&](const db::Query &r) {
        return std::any_of(m_lasciate.begin(), m_lasciate.end(), [&](const CertificazioneLasciata &l) {
            return l.codazi == r.text(QStringLiteral("CODAZI")) && l.cfs == r.text(QStringLiteral("CFS")) &&
                l.cfp == r.text(QStringLiteral("CFP")) && l.seq == r.text(QStringLiteral("SEQ"));
        });
    };
    auto q = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFS, CFP, SEQ FROM TABAPPOSTAMPA ORDER BY rowid"));
    for (; !q->eof(); q->moveNext())
        if (!giaDetta(*q))
            m_lasciate.push_back({dipendente ? QStringLiteral("QUADROLDIP1") : QStringLiteral("QUADROLAUT"),
                                  q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS")),
                                  q->text(QStringLiteral("CFP")), q->text(QStringLiteral("SEQ")), QString(), motivo});
}

bool EsecuzioneQuadratura::azienda(StampaRiepilogo &pagine, const QString &riga, TipoQuadratura tipo)
{
    const QString codazi = codiceDellaRiga(riga);
    const QString cfd = fiscaleDellaRiga(riga);
    const bool dip = tipo == TipoQuadratura::Dipendente;
    for (Insieme insieme : {Insieme::Dichiarante, Insieme::Collegate}) {
        Totali t;
        try {
            m_stato.NPROGRMODULO = 0;
            m_stato.nmodulotot = 0;
            m_stato.nmodulotot = dip ? m_quadratura.preparaDipendente(codazi, cfd, insieme)
                                     : m_quadratura.preparaAutonomo(codazi, cfd, insieme);
            // What the set's list does not reach, and (employment) the
            // listed certifications whose records are not all there: the
            // totals leave them out, and the closing message names them.
            const QString tabella = dip ? QStringLiteral("QUADROLDIP1") : QStringLiteral("QUADROLAUT");
            for (CertificazioneLasciata &l :
                 certificazioniFuoriElenco(m_db, tabella, codazi, cfd,
                                           insieme == Insieme::Dichiarante ? SocietaDellElenco::Dichiarante
                                                                           : SocietaDellElenco::Collegate))
                m_lasciate.push_back(std::move(l));
            if (dip)
                for (CertificazioneLasciata &l : certificazioniIncomplete(m_db))
                    m_lasciate.push_back(std::move(l));
            m_stato.SWST_SINO = 0;
            t = dip ? m_quadratura.totalizzaDipendente(m_stato.nmodulotot)
                    : m_quadratura.totalizzaAutonomo(m_stato.nmodulotot);
        } catch (const ErroreValore &e) {
            // A listed amount without a value: this set is abandoned, and
            // each of its certifications is out of the totals.
            m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire").arg(e.numero()).arg(e.descrizione()),
                                m_didascalia);
            lasciaInsieme(dip, QStringLiteral("i totali del suo insieme non sono stampati (Errore N.%1 %2)")
                                   .arg(e.numero())
                                   .arg(e.descrizione()));
            continue;
        } catch (const std::exception &e) {
            // The archive failed: the run ends in order.
            m_messaggi.critical(QStringLiteral("Errore N.%1\r%2")
                                    .arg(StampaPagine::numeroErrore(e))
                                    .arg(StampaPagine::descrizioneErrore(e)),
                                m_didascalia);
            return false;
        }
        m_stato.NPROGRMODULO = t.NPROGRMODULO;
        m_stato.CFDINSTAMPA = t.CFDINSTAMPA;
        m_stato.CFSINSTAMPA = t.CFSINSTAMPA;
        if (!t.SWST_SINO)
            continue;
        m_stato.SWST_SINO = 1;
        if (dip ? pagine.stampaDipendente(t) : pagine.stampaAutonomo(t))
            m_stato.SWST_SINOgen = 1;
        else
            lasciaInsieme(dip, QStringLiteral("la pagina dei totali del suo insieme non e' stata stampata"));
        if (vista.aggiorna)
            vista.aggiorna();
    }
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
    if (vista.inCorso)
        vista.inCorso(true);
    StampaRiepilogo pagine(stampante, m_stato, m_immagini, m_messaggi, m_didascalia);
    const QString inCorso = tipo == TipoQuadratura::Dipendente
        ? QStringLiteral("Attendere...prego - Stampa Quadro Lavoro Dip. in corso")
        : QStringLiteral("Attendere...prego - Stampa Quadro Lavoro Aut. in corso");
    bool inOrdine = true;
    const int quante = int(righe.size());
    // The run's guard cancels it when the program ends inside it; an
    // archive error is handled per company and ends the run in order.
    PrintRun esecuzione(stampante, fileEsecuzione);
    try {
        for (m_stato.NDICH = 0; m_stato.NDICH < quante && inOrdine; ++m_stato.NDICH) {
            m_stato.NPROGRMODULO = 0;
            if (tipo == TipoQuadratura::Autonomo)
                m_stato.nmodulotot = 0;
            if (vista.stampante)
                vista.stampante(inCorso);
            if (vista.modulo)
                vista.modulo(QString());
            if (vista.aggiorna)
                vista.aggiorna();
            inOrdine = azienda(pagine, righe[m_stato.NDICH], tipo);
        }
        esecuzione.end();
    } catch (const PrinterError &e) {
        // The run's file could not be written: nothing of it is left.
        m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire").arg(e.number()).arg(e.description()),
                            m_didascalia);
        inOrdine = false;
    }
    if (vista.inCorso)
        vista.inCorso(false);
    if (vista.stampante)
        vista.stampante(m_stato.NOMESTAMPANTE);
    if (vista.modulo)
        vista.modulo(QString());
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
    return Esito::Conclusa;
}

} // namespace kv
