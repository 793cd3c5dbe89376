// The reload run of one declaration: the five loaders in their order, in
// one transaction, and the messages of a refused declaration. Each loader
// lives in a file of its own beside the layout it reads.
#include "statoricarica.h"

#include "dichiarazioni.h"

#include "platform/archiverelations.h"

namespace kv::ricarica {

QString nomeSezione(Sezione s)
{
    switch (s) {
    case Sezione::Frontespizio: return QStringLiteral("Frontespizio");
    case Sezione::ST: return QStringLiteral("Quadro ST");
    case Sezione::SX: return QStringLiteral("Quadro SX");
    case Sezione::LavDipendente: return QStringLiteral("Quadro Lav.Dipendente");
    case Sezione::LavAutonomo: return QStringLiteral("Quadro Lav.Autonomo");
    }
    return QString();
}

QString recordDellaSezione(Sezione s)
{
    switch (s) {
    case Sezione::Frontespizio: return QStringLiteral("record B");
    case Sezione::ST: return QStringLiteral("record E");
    case Sezione::SX: return QStringLiteral("record F");
    case Sezione::LavDipendente: return QStringLiteral("record G");
    case Sezione::LavAutonomo: return QStringLiteral("record H");
    }
    return QString();
}

QString titoloErrore(const ErroreRicarica &e)
{
    return QStringLiteral("Caricamento ") + nomeSezione(e.sezione);
}

QString messaggioErrore(const ErroreRicarica &e, const QString &descrizioneRiga)
{
    return QStringLiteral("Errore N.:") + QString::number(e.numero) + QLatin1Char(' ') + e.descrizione + CR + CR +
           titoloErrore(e) + QStringLiteral(" (") + recordDellaSezione(e.sezione) + QStringLiteral(" del file) dichiarazione:") +
           CR + descrizioneRiga + CR + CR +
           QStringLiteral("Dichiarazione non acquisita: l'archivio non e' stato modificato");
}

QString messaggioAcquisita(const QString &rigaAcquisita, const EsitoRicarica &esito)
{
    QString m = QStringLiteral("Dichiarazione:") + trimBlanks(rigaAcquisita.left(47)) + QStringLiteral(" acquisita");
    if (esito.troncati.isEmpty())
        return m;
    // Every cut value is named: the list is the user's only trace of them,
    // kept short on the screen with the rest counted.
    constexpr int kElencati = 20;
    m += CR + CR + QStringLiteral("Valori troncati alla lunghezza del campo:");
    for (qsizetype i = 0; i < esito.troncati.size() && i < kElencati; ++i)
        m += CR + esito.troncati[i];
    if (esito.troncati.size() > kElencati)
        m += CR + QStringLiteral("e altri %1").arg(esito.troncati.size() - kElencati);
    return m;
}

int RicaricaDichiarazione::Stato::totaleDaMostrare()
{
    // The rows are counted, not kept: the loaders read them again, which
    // costs less than a copy of every row in hand (a first reload of a
    // process takes 15% less processor time so).
    // The agent, payee and number of the row before: they hold for a whole
    // certification, so the row's own are compared with them and only a
    // change is made into texts and counted.
    struct Colonna {
        bool letta = false, nulla = false;
        QByteArray byte;
    };
    std::array<Colonna, 3> ultime;
    QSet<QByteArray> terne;
    bool contata = false;
    bool contabile = true;
    for (const QChar tipo : {QLatin1Char('G'), QLatin1Char('H')}) {
        auto c = righe(tipo);
        while (contabile && c->next()) {
            for (int col = 0; col < 3 && contabile; ++col) {
                const db::Cursor::Look l = c->look(col);
                Colonna &u = ultime[size_t(col)];
                if (l.text) {
                    if (u.letta && !u.nulla && *l.text == u.byte)
                        continue;
                    u.byte = l.text->toByteArray();
                    u.nulla = false;
                } else if (l.content == db::Cursor::Content::Null) {
                    if (u.letta && u.nulla)
                        continue;
                    u.byte.clear();
                    u.nulla = true;
                } else {
                    // A number or bytes: left to the engine's count.
                    contabile = false;
                }
                u.letta = true;
                contata = false;
            }
            const std::optional<QByteArrayView> campo = c->textBytes(3);
            if (!contabile || !campo) {
                contabile = false;
                break;
            }
            const QByteArrayView codice = campo->size() >= 9 ? campo->sliced(1, 8) : QByteArrayView();
            if (!contata && codice != "DA000000" && codice != "AU000000") {
                // The three as DISTINCT tells them: a null equal to a null,
                // a text equal to one of the same bytes once trailing blanks
                // are dropped (the columns' RTRIM).
                QByteArray terna;
                for (const Colonna &u : ultime) {
                    const QByteArrayView netto = trimTrailingBlanks(QByteArrayView(u.byte));
                    const std::int64_t lunghezza = u.nulla ? -1 : std::int64_t(netto.size());
                    terna.append(reinterpret_cast<const char *>(&lunghezza), sizeof lunghezza);
                    terna.append(netto);
                }
                terne.insert(terna);
                contata = true;
            }
        }
    }
    if (contabile)
        return int(terne.size());
    const QString certificazioni = QStringLiteral("SELECT CFS, CFP, SEQ FROM SUPPMAGNETICO WHERE %1 AND substr(CAMPO, 2, 8) "
                                                  "NOT IN ('DA000000', 'AU000000')");
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1 UNION %2)")
                             .arg(certificazioni.arg(righeStaged(QStringLiteral("'G'"))),
                                  certificazioni.arg(righeStaged(QStringLiteral("'H'")))),
                         {o.cfd})
                   .toInt());
}

// The employee-income loader of one run: the gathered certification, the
// payees' data by their groups, and the steps from element to rows.
// ---- the run ------------------------------------------------------------------------

RicaricaDichiarazione::RicaricaDichiarazione(db::Database &db, OpzioniRicarica opzioni) : m_db(db), m_o(std::move(opzioni))
{
    m_o.cfd = sedici(trimBlanks(m_o.cfd));
    m_o.codazi = companyCode(m_o.codazi);
}

RicaricaDichiarazione::~RicaricaDichiarazione() = default;

EsitoRicarica RicaricaDichiarazione::esegui()
{
    Stato s(m_db, m_o, *this);
    try {
        // The total serves the progress only: a run that shows it counts the
        // declaration's rows of records G and H here, before the loaders
        // read them; a run that shows none only loads them.
        if (avanzamento)
            s.totaleCertificazioni = s.totaleDaMostrare();
        db::Transaction t(m_db);
        // The choice's checks again, on what this transaction sees: the
        // code or the fiscal code may have been taken, the declaration
        // stored, deleted or re-keyed since "Conferma".
        confermaDestinazione();
        // A row left without the row it hangs on (a payee, a deceased, a
        // company) is told at the part of the file that wrote it, not at
        // the commit, where only the last part would be named.
        for (void (Stato::*parte)() : {&Stato::frontespizioRicaricato, &Stato::quadroST, &Stato::quadroSX,
                                       &Stato::lavoroDipendente, &Stato::lavoroAutonomo}) {
            (s.*parte)();
            if (const std::optional<QString> manca = db::pendingMissingParent(m_db))
                s.rifiuta(db::ErrMissingParent, *manca);
        }
        // The payee counts of the cover page from the certifications the
        // declaration holds once reloaded, whatever record B said and
        // whether or not the file carried records G and H: a count that is
        // not its payees' stops the next generation.
        s.aggiornaFrontespizio(QStringLiteral("LDIP"));
        s.aggiornaFrontespizio(QStringLiteral("LAUT"));
        s.chiudiContatori();
        t.commit();
    } catch (const ErroreRicarica &) {
        throw;
    } catch (const SceltaSuperata &) {
        throw;
    } catch (const ValoreNonAmmesso &e) {
        throw ErroreRicarica(ErrTipo, e.descrizione, s.sezione);
    } catch (const db::DbError &e) {
        throw ErroreRicarica(e.code(), e.description(), s.sezione);
    } catch (const std::exception &e) {
        throw ErroreRicarica(0, QString::fromStdString(e.what()), s.sezione);
    }
    return s.esito;
}

void RicaricaDichiarazione::confermaDestinazione()
{
    const Destinazione d = esaminaDestinazione(m_db, m_o.codazi, m_o.cfd);
    const QString dichiarazione =
        QStringLiteral("Dichiarazione:") + m_o.codazi + QLatin1Char(' ') + trimBlanks(m_o.cfd);
    if (m_o.confermata == Confermata::Sovrascrittura && d.stato != Destinazione::Sovrascrive)
        throw SceltaSuperata(dichiarazione + QStringLiteral(" non piu' presente in archivio: cancellata o modificata da "
                                                            "un'altra postazione"),
                             false);
    if (d.stato == Destinazione::Rifiutata)
        throw SceltaSuperata(d.messaggio, true);
    if (m_o.confermata == Confermata::Nuova && d.stato == Destinazione::Sovrascrive)
        // Never overwritten without the question.
        throw SceltaSuperata(dichiarazione + QStringLiteral(" memorizzata nel frattempo da un'altra postazione") + CR + CR +
                                 QStringLiteral("Confermare di nuovo per sovrascriverla"),
                             false);
}

} // namespace kv::ricarica
