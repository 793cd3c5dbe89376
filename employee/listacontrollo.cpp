#include "employee/listacontrollo.h"

#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"

#include <QHash>
#include <QSet>

namespace kv {

namespace {

// The text without its leading and trailing blanks, as trimBlanks gives it.
QStringView senzaSpazi(QStringView t)
{
    while (!t.isEmpty() && t.front() == QLatin1Char(' '))
        t = t.mid(1);
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

// The column that starts at `da` cut or filled with blanks to `larghezza`.
void incolonna(QString &riga, qsizetype da, qsizetype larghezza)
{
    riga.resize(da + larghezza, QLatin1Char(' '));
}

// A payee's key in `chiave`: its company's code, then its fiscal code as
// fiscalKey gives it, made in place: a listing keys thousands of payees.
void chiavePercettore(QString &chiave, const QString &azienda, QStringView cfp)
{
    const QStringView t = trimBlanks(cfp);
    chiave.resize(0);
    chiave += azienda;
    chiave += t.left(16);
    chiave.resize(azienda.size() + 16, QLatin1Char(' '));
}

// The company code of a list line, made again only when the line's first
// three characters differ from the line before's.
class AziendaDellaRiga {
public:
    const QString &di(const QString &riga)
    {
        const QStringView grezza = QStringView(riga).left(3);
        if (!m_pronta || grezza != QStringView(m_grezza)) {
            m_grezza = grezza.toString();
            m_codice = companyCode(m_grezza);
            m_pronta = true;
        }
        return m_codice;
    }

private:
    QString m_grezza, m_codice;
    bool m_pronta = false;
};

} // namespace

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
    QString chiave;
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
        AziendaDellaRiga aziendaRiga;
        for (const QString &riga : righe)
            if (!rigaDiContinuazione(riga))
                aziende.insert(aziendaRiga.di(riga));
        percettori.reserve(righe.size());
        for (const QString &azienda : aziende) {
            auto c = db.openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? "
                                                  "ORDER BY CODAZI, CFP"),
                                   {azienda});
            while (c->next()) {
                chiavePercettore(chiave, azienda, c->field(1).toText());
                Percettore &p = percettori[chiave];
                p.codazi = c->field(0).toText();
                p.cfp = c->field(1).toText();
                p.perc1 = c->field(2).toText();
                p.perc2 = c->field(3).toText();
                p.inAnagrafica = true;
            }
            auto n = db.openCursor(QStringLiteral("SELECT CFP, COUNT(*) FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? "
                                                  "AND CFS = ? GROUP BY CFP"),
                                   {azienda, cfd, cfs});
            while (n->next()) {
                chiavePercettore(chiave, azienda, n->field(0).toText());
                percettori[chiave].certificazioni += n->field(1).toInt();
            }
        }
    }
    try {
        lista.inizia();
        int esaminati = 0;
        AziendaDellaRiga aziendaRiga;
        for (const QString &riga : righe) {
            if (rigaDiContinuazione(riga)) {
                const int lunghezza = std::max<int>(0, int(riga.size()) - 21 - 19);
                lista.seguito(QString(21, QLatin1Char(' ')) + trimBlanks(riga.mid(21, lunghezza)));
            } else {
                chiavePercettore(chiave, aziendaRiga.di(riga), QStringView(riga).mid(4, 16));
                const auto p = percettori.constFind(chiave);
                const std::int64_t n = p == percettori.constEnd() ? 0 : p->certificazioni;
                m_totale += n;
                if (p == percettori.constEnd() || !p->inAnagrafica) {
                    lista.voce(QStringLiteral("DIPENDENTE NON TROVATO"));
                } else {
                    // Composed in place, in one piece of memory: a listing
                    // runs to thousands of lines.
                    QString r;
                    r.reserve(p->codazi.size() + 1 + 16 + 1 + 45 + 12 + 7);
                    r += p->codazi;
                    r += QLatin1Char(' ');
                    const qsizetype cf = r.size();
                    r += senzaSpazi(p->cfp);
                    incolonna(r, cf, 16);
                    r += QLatin1Char(' ');
                    const qsizetype nome = r.size();
                    r += senzaSpazi(p->perc1);
                    r += QLatin1Char(' ');
                    r += senzaSpazi(p->perc2);
                    incolonna(r, nome, 45);
                    r.resize(r.size() + 12, QLatin1Char(' '));
                    if (n == 0)
                        r += QLatin1String("Nessuna");
                    else
                        r += ListaControllo::quattro(n);
                    lista.voce(r);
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
