/*
 * Paints the totals of one set onto the model pages and sends them as a single print job. The two
 * public print calls hand their pages to lavoro, which ends the job or cancels it on an error; the
 * page methods only draw, and let errors rise. Totals come in ready made, while the state shared
 * with the window supplies the amounts mode and receives the text being printed.
 */
#include "balancing/pagineriepilogo.h"

#include "shared/print.h"

namespace kv {

// Only the caption is kept as an own copy: printer, state, images and messages are held by
// reference and must outlive this object.
StampaRiepilogo::StampaRiepilogo(Printer &printer, StatoQuadratura &stato, const ImmaginiModuli &immagini,
                                 Messages &messaggi, QString didascalia)
    : m_printer(printer), m_stato(stato), m_immagini(immagini), m_messaggi(messaggi),
      m_didascalia(std::move(didascalia))
{
}

void StampaRiepilogo::pagina(const Modulo &m, const Totali &t, const QString &titolo, double corpoFinale)
{
    if (!m_printer.jobOpen() && m_printer.paperSize() != PaperSize::A4)
        m_printer.setPaperSize(PaperSize::A4);
    const PageImage &img = m_immagini[m.pagina];
    if (!img.isNull())
        STAMPAIMMAGINE(m_printer, img, 0.1, 0.1, 20, 28);
    // In the declarant's own set the two codes are equal, so the entries of group CFS are skipped.
    const bool codiciDiversi = trimBlanks(t.CFDINSTAMPA) != trimBlanks(t.CFSINSTAMPA);
    for (const Voce &v : m.voci) {
        if (v.gruppo == QStringLiteral("CFS") && !codiciDiversi)
            continue;
        carattereModulo(m_printer, v.corpo);
        QString testo;
        // A counter is padded with zeros and cut to its last v.n characters: 7 with v.n 5 prints
        // 00007. Amounts are looked up by field name, so LDIP2_15 reads TOTLDIP[1][15], and a name
        // that fits no total gives zero.
        if (v.fonte == Fonte::Stato) {
            QString valore;
            if (v.campo == QStringLiteral("NPROGRMODULO"))
                valore = formaDecimale(t.NPROGRMODULO);
            else if (v.campo == QStringLiteral("CFDINSTAMPA"))
                valore = t.CFDINSTAMPA;
            else if (v.campo == QStringLiteral("CFSINSTAMPA"))
                valore = t.CFSINSTAMPA;
            else if (v.campo == QStringLiteral("TITOLO"))
                valore = titolo;
            // A code or the title whole: a longer one prints narrower.
            testo = v.genere == GenereStampa::Contatore ? (QString(16, QLatin1Char('0')) + valore).right(v.n) : valore;
        } else if (v.genere == GenereStampa::ImportoUnita) {
            testo = importoUnita(m_stato, t.totale(v.campo), v.n);
        } else {
            testo = CALCIMPORTI(m_stato, t.totale(v.campo), v.n);
        }
        m_stato.CAMPOINSTAMPA = testo;
        scriviVoce(m_printer, v, v.riga, testo);
        m_stato.CAMPOINSTAMPA.clear();
    }
    carattereModulo(m_printer, corpoFinale);
    m_printer.newPage();
}

void StampaRiepilogo::stampalavdip(int n, const Totali &t)
{
    // Counts on the four employee pages having consecutive values: n = 3 gives Dipendente1 + 2.
    const Modulo *m = moduloRiepilogo(Pagina(int(Pagina::Dipendente1) + n - 1));
    pagina(*m, t, kTitoloRiepilogoDipendente, 9);
}

void StampaRiepilogo::stampalaut1(const Totali &t)
{
    pagina(*moduloRiepilogo(Pagina::Autonomo), t, kTitoloRiepilogoAutonomo, 10);
}

// True only once endDoc has succeeded, since its errors land in the same handlers as those of the
// pages.
bool StampaRiepilogo::lavoro(const std::function<void()> &corpo)
{
    try {
        corpo();
        m_printer.endDoc();
        return true;
    } catch (const PrinterError &e) {
        if (e.number() == ErrPrinterUnavailable) {
            m_printer.killDoc();
            m_messaggi.critical(QStringLiteral("Errore N.%1\rNessuna stampante installata non e' possibile proseguire")
                                    .arg(e.number()),
                                QStringLiteral("Attenzione !!!"));
            // Thrown inside a handler, this is not caught by the std::exception one below and
            // leaves lavoro.
            throw FineProgramma{interrottaDallErrore(e)};
        }
        m_printer.killDoc();
        m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire").arg(e.number()).arg(e.description()),
                            m_didascalia);
    } catch (const std::exception &e) {
        // No partial set: the pages drawn so far go with the job.
        m_printer.killDoc();
        m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire")
                                .arg(StampaPagine::numeroErrore(e))
                                .arg(StampaPagine::descrizioneErrore(e)),
                            m_didascalia);
    }
    return false;
}

bool StampaRiepilogo::stampaDipendente(const Totali &t)
{
    return lavoro([&] {
        for (int n = 1; n <= 4; ++n)
            stampalavdip(n, t);
    });
}

bool StampaRiepilogo::stampaAutonomo(const Totali &t)
{
    return lavoro([&] { stampalaut1(t); });
}

} // namespace kv
