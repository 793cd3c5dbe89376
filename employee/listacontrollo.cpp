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
    // The payees of the companies the list names, and how many
    // certifications each has under the return, read in one ordered scan of
    // each table a company: the listing then costs no lookup per line.
    struct Percettore {
        QString codazi, cfp, perc1, perc2;
        bool inAnagrafica = false;
        std::int64_t certificazioni = 0;
    };
    QHash<QString, Percettore> percettori;
    {
        // One read transaction over the reads: every count is taken on the
        // same state of the archive, and the read lock is taken once rather
        // than once a statement. It ends, with every statement, before the
        // first page: a slow printer must not keep another workstation's
        // store waiting.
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
                        // Never left open behind the print.
                        try { db.execute(QStringLiteral("ROLLBACK")); } catch (...) {}
                    }
                }
            }
        } lettura(db);
        QSet<QString> aziende;
        for (const QString &riga : righe)
            if (!rigaDiContinuazione(riga))
                aziende.insert(companyCode(riga.mid(0, 3)));
        percettori.reserve(righe.size());
        for (const QString &azienda : aziende) {
            auto c = db.openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? "
                                                  "ORDER BY CODAZI, CFP"),
                                   {azienda});
            while (c->next()) {
                Percettore &p = percettori[azienda + fiscalKey(c->field(1).toText())];
                p.codazi = c->field(0).toText();
                p.cfp = c->field(1).toText();
                p.perc1 = c->field(2).toText();
                p.perc2 = c->field(3).toText();
                p.inAnagrafica = true;
            }
            auto n = db.openCursor(QStringLiteral("SELECT CFP, COUNT(*) FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? "
                                                  "AND CFS = ? GROUP BY CFP"),
                                   {azienda, cfd, cfs});
            while (n->next())
                percettori[azienda + fiscalKey(n->field(0).toText())].certificazioni += n->field(1).toInt();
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
                const auto p = percettori.constFind(companyCode(riga.mid(0, 3)) + fiscalKey(riga.mid(4, 16)));
                const std::int64_t n = p == percettori.constEnd() ? 0 : p->certificazioni;
                m_totale += n;
                if (p == percettori.constEnd() || !p->inAnagrafica) {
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
