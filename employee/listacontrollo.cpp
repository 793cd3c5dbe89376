#include "employee/listacontrollo.h"

#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"

#include <QHash>
#include <QSet>

namespace kv {

const QString ListaControlloDipendenti::kTitolo =
    QStringLiteral("Lista di controllo n.certificazioni presenti - quadro lavoro dipendente");
const QString ListaControlloDipendenti::kColonne = QStringLiteral("Azi ")
    + QStringLiteral("Codice fiscale").leftJustified(17) + QStringLiteral("Nominativo").leftJustified(51)
    + QStringLiteral("Numero certificazioni");

ListaControlloDipendenti::ListaControlloDipendenti(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

bool ListaControlloDipendenti::stampa(Printer &stampante, const QStringList &righe, const QString &cfd,
                                      const QString &cfs, const IntestazioneListaControllo &intestazione,
                                      const Avanzamento &avanzamento)
{
    db::Database &db = m_archivio.db();
    m_totale = 0;
    IntestazioneListaControllo i = intestazione;
    i.titolo = kTitolo;
    i.colonne = kColonne;
    ListaControllo lista(stampante, i);
    auto conta = db.prepareStatement(QStringLiteral("SELECT COUNT(*) FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? "
                                                    "AND CFS = ? AND CFP = ?"));
    // One read transaction over the whole listing: every count is taken on
    // the same state of the archive, and the read lock is taken once rather
    // than once a statement.
    struct Lettura {
        db::Database &db;
        bool propria;
        explicit Lettura(db::Database &d) : db(d), propria(d.transactionDepth() == 0)
        {
            if (propria)
                db.execute(QStringLiteral("BEGIN DEFERRED"));
        }
        ~Lettura()
        {
            if (propria) {
                try {
                    db.execute(QStringLiteral("COMMIT"));
                } catch (...) {
                }
            }
        }
    } lettura(db);
    // The payees of the companies the list names, read once in one ordered
    // scan each: the listing then costs one indexed count per entry.
    struct Nome {
        QString codazi, cfp, perc1, perc2;
    };
    QHash<QString, Nome> percettori;
    {
        QSet<QString> aziende;
        for (const QString &riga : righe)
            if (!rigaDiContinuazione(riga))
                aziende.insert(companyCode(riga.mid(0, 3)));
        for (const QString &azienda : aziende) {
            auto c = db.openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? "
                                                  "ORDER BY CODAZI, CFP"),
                                   {azienda});
            while (c->next()) {
                const Nome n{c->text(QStringLiteral("CODAZI")), c->text(QStringLiteral("CFP")),
                             c->text(QStringLiteral("PERC_1")), c->text(QStringLiteral("PERC_2"))};
                percettori.insert(companyCode(n.codazi) + fiscalKey(n.cfp), n);
            }
        }
    }
    try {
        lista.inizia();
        int esaminati = 0;
        for (const QString &riga : righe) {
            if (rigaDiContinuazione(riga)) {
                const int lunghezza = std::max<int>(0, int(riga.size()) - 21 - 19);
                lista.seguito(QString(21, QLatin1Char(' ')) + trimBlanks(riga.mid(21, lunghezza)));
            } else {
                const QString codazi = riga.mid(0, 3);
                const QString cfp = riga.mid(4, 16);
                const std::int64_t n = conta->scalar({codazi, cfd, cfs, cfp}).toInt();
                m_totale += n;
                const auto p = percettori.constFind(companyCode(codazi) + fiscalKey(cfp));
                if (p == percettori.constEnd()) {
                    lista.voce(QStringLiteral("DIPENDENTE NON TROVATO"));
                } else {
                    const QString nome = trimBlanks(p->perc1) + QLatin1Char(' ') + trimBlanks(p->perc2);
                    lista.voce(p->codazi + QLatin1Char(' ')
                               + trimBlanks(p->cfp).leftJustified(16, QLatin1Char(' '), true)
                               + QLatin1Char(' ') + nome.leftJustified(45, QLatin1Char(' '), true) + QString(12, QLatin1Char(' '))
                               + (n == 0 ? QStringLiteral("Nessuna") : ListaControllo::quattro(n)));
                }
            }
            ++esaminati;
            if (avanzamento)
                avanzamento(esaminati);
        }
        lista.chiudi(QStringLiteral("Totale certificazioni presenti "), m_totale);
    } catch (const PrinterError &e) {
        stampante.killDoc();
        m_messaggi.show(QStringLiteral("Errore N.%1\r").arg(e.number()) + e.description(), m_titolo, Icon::Critical);
        return false;
    }
    return true;
}

} // namespace kv
