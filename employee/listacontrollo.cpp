#include "employee/listacontrollo.h"
#include "shared/print.h"

#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

namespace {

// The column that starts at `da` cut or filled with blanks to `larghezza`.
void incolonna(QString &riga, qsizetype da, qsizetype larghezza)
{
    riga.resize(da + larghezza, QLatin1Char(' '));
}

// A payee's key: its company (numbered in the run) and its fiscal code as
// fiscalKey gives it, held in place: a listing keys thousands of payees,
// and a key that makes no text costs no allocation.
struct Chiave {
    int azienda = 0;
    char16_t cf[16] = {};
};

bool operator==(const Chiave &a, const Chiave &b) noexcept
{
    return a.azienda == b.azienda && std::equal(std::begin(a.cf), std::end(a.cf), std::begin(b.cf));
}

size_t qHash(const Chiave &k, size_t seed = 0) noexcept
{
    return qHashBits(&k, sizeof k, seed);
}

Chiave chiavePercettore(int azienda, QStringView cfp)
{
    const QStringView t = trimBlanks(cfp).left(16);
    Chiave k;
    k.azienda = azienda;
    std::copy(t.utf16(), t.utf16() + t.size(), k.cf);
    std::fill(k.cf + t.size(), std::end(k.cf), u' ');
    return k;
}

// The company of a list line, its code and its number, made again only
// when the line's first three characters differ from the line before's.
class AziendaDellaRiga {
public:
    explicit AziendaDellaRiga(const QHash<QString, int> &numeri) : m_numeri(numeri) {}
    const QString &di(const QString &riga)
    {
        const QStringView grezza = QStringView(riga).left(3);
        m_nuova = !m_pronta || grezza != QStringView(m_grezza);
        if (m_nuova) {
            m_grezza = grezza.toString();
            m_codice = companyCode(m_grezza);
            m_numero = m_numeri.value(m_codice, -1);
            m_pronta = true;
        }
        return m_codice;
    }
    // The number of the company di() last gave: -1 for one not yet numbered.
    int numero() const { return m_numero; }
    // True when di() made the company again for the last line.
    bool nuova() const { return m_nuova; }

private:
    const QHash<QString, int> &m_numeri;
    QString m_grezza, m_codice;
    int m_numero = -1;
    bool m_pronta = false, m_nuova = false;
};

// The count column as ListaControllo::quattro writes it, added to `riga`
// without a text of its own.
void aggiungiQuattro(QString &riga, std::int64_t n)
{
    char cifre[24];
    const auto fine = std::to_chars(std::begin(cifre), std::end(cifre), n).ptr;
    const qsizetype lunghezza = fine - cifre;
    if (lunghezza > 4) {
        riga += QLatin1String("****");
        return;
    }
    riga.resize(riga.size() + 4 - lunghezza, QLatin1Char(' '));
    riga += QLatin1String(cifre, lunghezza);
}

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
    // each table a company: the listing then costs no lookup per line. Each
    // payee's line is composed as its row is read, into one text whose
    // count is added once the counts are known: the print only hands it on.
    struct Percettore {
        QString riga;
        bool inAnagrafica = false;
        std::int64_t certificazioni = 0;
    };
    QHash<Chiave, Percettore> percettori;
    QHash<QString, int> numeri;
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
        AziendaDellaRiga aziendaRiga(numeri);
        for (const QString &riga : righe)
            if (!rigaDiContinuazione(riga)) {
                const QString &azienda = aziendaRiga.di(riga);
                if (aziendaRiga.nuova() && !numeri.contains(azienda)) {
                    aziende.insert(azienda);
                    numeri.insert(azienda, int(numeri.size()));
                }
            }
        percettori.reserve(righe.size());
        // The fields of a row made in rooms kept from row to row: plain
        // ASCII text costs no allocation.
        QString stanzaCodazi, stanzaCfp, stanza1, stanza2;
        for (const QString &azienda : aziende) {
            const int numero = numeri.value(azienda);
            auto c = db.openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? "
                                                  "ORDER BY CODAZI, CFP"),
                                   {azienda});
            while (c->next()) {
                const QString codazi = c->field(0, stanzaCodazi).toText();
                const QString cfp = c->field(1, stanzaCfp).toText();
                const QString perc1 = c->field(2, stanza1).toText();
                const QString perc2 = c->field(3, stanza2).toText();
                Percettore &p = percettori[chiavePercettore(numero, cfp)];
                p.inAnagrafica = true;
                // Composed in place, in one piece of memory, with room for
                // the count.
                QString &r = p.riga;
                r.resize(0);
                r.reserve(codazi.size() + 1 + 16 + 1 + 45 + 12 + 7);
                r += codazi;
                r += QLatin1Char(' ');
                const qsizetype cf = r.size();
                r += trimBlanks(QStringView(cfp));
                incolonna(r, cf, 16);
                r += QLatin1Char(' ');
                const qsizetype nome = r.size();
                r += trimBlanks(QStringView(perc1));
                r += QLatin1Char(' ');
                r += trimBlanks(QStringView(perc2));
                incolonna(r, nome, 45);
                r.resize(r.size() + 12, QLatin1Char(' '));
            }
            // Each certification counted under its payee's key as the
            // index gives them, in order: a payee's rows come together, so
            // the key is made and looked up again only when the code
            // differs from the row before's, and the engine keeps no groups.
            auto n = db.openCursor(QStringLiteral("SELECT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?"),
                                   {azienda, cfd, cfs});
            std::string precedente;
            bool comePrecedente = false;
            Percettore *corrente = nullptr;
            while (n->next()) {
                const std::optional<QByteArrayView> testo = n->textBytes(0);
                if (!comePrecedente || !testo || std::string_view(testo->data(), size_t(testo->size())) != precedente) {
                    corrente = &percettori[chiavePercettore(numero, n->field(0, stanzaCfp).toText())];
                    comePrecedente = testo.has_value();
                    if (testo)
                        precedente.assign(testo->data(), size_t(testo->size()));
                }
                ++corrente->certificazioni;
            }
        }
    }
    for (Percettore &p : percettori)
        if (p.inAnagrafica) {
            if (p.certificazioni == 0)
                p.riga += QLatin1String("Nessuna");
            else
                aggiungiQuattro(p.riga, p.certificazioni);
        }
    try {
        lista.inizia();
        int esaminati = 0;
        AziendaDellaRiga aziendaRiga(numeri);
        const QString nonTrovato = QStringLiteral("DIPENDENTE NON TROVATO");
        for (const QString &riga : righe) {
            if (rigaDiContinuazione(riga)) {
                const int lunghezza = std::max<int>(0, int(riga.size()) - 21 - 19);
                lista.seguito(QString(21, QLatin1Char(' ')) + trimBlanks(riga.mid(21, lunghezza)));
            } else {
                aziendaRiga.di(riga);
                const auto p = percettori.constFind(chiavePercettore(aziendaRiga.numero(), QStringView(riga).mid(4, 16)));
                const std::int64_t n = p == percettori.constEnd() ? 0 : p->certificazioni;
                m_totale += n;
                if (p == percettori.constEnd() || !p->inAnagrafica)
                    lista.voce(nonTrovato);
                else
                    lista.voce(p->riga);
            }
            ++esaminati;
            if (avanzamento)
                avanzamento(esaminati);
        }
        lista.chiudi(QStringLiteral("Totale certificazioni presenti "), m_totale);
    } catch (const PrinterError &e) {
        stampante.killDoc();
        m_messaggi.show(testoErroreStampante(e), m_titolo, Icon::Critical);
        return false;
    }
    return true;
}

} // namespace kv
