#include "employee/listacontrollo.h"

#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"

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
                auto p = db.openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI "
                                                      "WHERE CODAZI = ? AND CFP = ?"),
                                       {companyCode(codazi), fiscalKey(cfp)});
                if (!p->next()) {
                    lista.voce(QStringLiteral("DIPENDENTE NON TROVATO"));
                } else {
                    const QString nome = trimBlanks(p->text(QStringLiteral("PERC_1"))) + QLatin1Char(' ')
                        + trimBlanks(p->text(QStringLiteral("PERC_2")));
                    lista.voce(p->text(QStringLiteral("CODAZI")) + QLatin1Char(' ')
                               + trimBlanks(p->text(QStringLiteral("CFP"))).leftJustified(16, QLatin1Char(' '), true)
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
