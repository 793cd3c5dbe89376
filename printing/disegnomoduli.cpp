#include "printing/disegnomoduli.h"
#include "printing/generi.h"
#include "printing/importi.h"
#include "printing/posizioniriepilogo.h"
#include "shared/catalogoquadrosx.h"

#include <QFont>
#include <QHash>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kv {

QRectF rettangoloVoce(const Voce &v, double riga, const LarghezzaCampo &larghezza)
{
    const SpazioVoce sp = spazioVoce(v, larghezza);
    return QRectF(sp.sinistra, riga - kMargineSopra, sp.destra - sp.sinistra, lineaCm(v.corpo));
}

namespace {

bool stessaRigaDi(const Casella &a, const Casella &b)
{
    return std::abs(a.rettangolo.top() - b.rettangolo.top()) < 0.1;
}

// Whether the heading of each box stands in its row band: its run of the
// heading begins on its row.
std::vector<bool> intestateNellaFascia(const std::vector<Casella> &caselle)
{
    const std::vector<int> inizi = iniziDelleSezioni(caselle);
    std::vector<bool> r(caselle.size(), false);
    for (size_t i = 0; i < caselle.size(); ++i)
        r[i] = inizi[i] >= 0 && stessaRigaDi(caselle[size_t(inizi[i])], caselle[i]);
    return r;
}

// A field in several boxes of one row (a date, the month marks) is named
// once, at its first box; a box under a box of the same caption in the same
// column, a row or two below it (the block rows of employment page 3), is
// named by the caption above: one caption a column.
void unaDidascaliaPerColonna(std::vector<Casella> &caselle)
{
    // A column of boxes a row apart is named once, however long it runs:
    // each box is weighed against the captions as they came.
    const std::vector<Casella> date = caselle;
    // Boxes under other headings a row below share the column's caption
    // when each row's heading stands beside them.
    const std::vector<bool> intestate = intestateNellaFascia(caselle);
    for (size_t i = 0; i < caselle.size(); ++i) {
        Casella &c = caselle[i];
        if (c.etichetta.isEmpty())
            continue;
        for (size_t j = 0; j < i; ++j) {
            const Casella &prima = date[j];
            const bool stessaRiga = prima.campo == c.campo && prima.etichetta == c.etichetta
                && std::abs(prima.rettangolo.top() - c.rettangolo.top()) < 1e-6;
            const double sotto = c.rettangolo.top() - prima.rettangolo.top();
            const bool stessaColonna = prima.etichetta == c.etichetta
                && std::abs(prima.rettangolo.left() - c.rettangolo.left()) < 1e-6 && sotto > 0 && sotto < 1.3
                && (prima.sezione == c.sezione || (intestate[j] && intestate[i]));
            if (stessaRiga || stessaColonna) {
                c.etichetta.clear();
                break;
            }
        }
    }
}

// Boxes of one row that overlap and print under different conditions (a
// natural person's surname and name, and a company's name printed in their
// place) are one box as wide as all of
// them, named by all their captions: whichever prints, it fits its box.
void unisciSovrapposte(std::vector<Casella> &caselle)
{
    for (bool unite = true; unite;) {
        unite = false;
        for (size_t i = 0; i < caselle.size() && !unite; ++i)
            for (size_t j = i + 1; j < caselle.size() && !unite; ++j) {
                Casella &a = caselle[i];
                const Casella &b = caselle[j];
                if (std::abs(a.rettangolo.top() - b.rettangolo.top()) > 0.001 || a.rettangolo.right() <= b.rettangolo.left()
                    || b.rettangolo.right() <= a.rettangolo.left() || a.campo == b.campo || a.gruppo.isEmpty()
                    || b.gruppo.isEmpty() || a.gruppo == b.gruppo)
                    continue;
                a.rettangolo = a.rettangolo.united(b.rettangolo);
                if (!a.gruppo.split(QLatin1Char('+')).contains(b.gruppo))
                    a.gruppo += QLatin1Char('+') + b.gruppo;
                if (!b.etichetta.isEmpty() && !a.etichetta.split(QStringLiteral(" / ")).contains(b.etichetta))
                    a.etichetta += (a.etichetta.isEmpty() ? QString() : QStringLiteral(" / ")) + b.etichetta;
                caselle.erase(caselle.begin() + std::ptrdiff_t(j));
                unite = true;
            }
    }
}

// No caption shows twice on a page. Boxes side by side on a row under one
// caption (the four insurance schemes) are one group, named once at its
// first box; a caption that still repeats takes the heading of its box when
// the repeats stand under different headings, and its place among those
// under the same heading ("2", "3"), as the screens tell them apart; the
// first of them keeps the plain caption.
void didascalieDistinte(std::vector<Casella> &caselle)
{
    std::vector<size_t> ordine;
    for (size_t i = 0; i < caselle.size(); ++i)
        if (!caselle[i].etichetta.isEmpty())
            ordine.push_back(i);
    const auto stessaRiga = [&](size_t a, size_t b) {
        return std::abs(caselle[a].rettangolo.top() - caselle[b].rettangolo.top()) < 0.1;
    };
    std::vector<size_t> perRiga = ordine;
    std::stable_sort(perRiga.begin(), perRiga.end(), [&](size_t a, size_t b) {
        if (!stessaRiga(a, b))
            return caselle[a].rettangolo.top() < caselle[b].rettangolo.top();
        return caselle[a].rettangolo.left() < caselle[b].rettangolo.left();
    });
    for (size_t k = perRiga.size(); k-- > 1;) {
        Casella &c = caselle[perRiga[k]];
        const Casella &prima = caselle[perRiga[k - 1]];
        if (stessaRiga(perRiga[k], perRiga[k - 1]) && prima.etichetta == c.etichetta && prima.sezione == c.sezione) {
            c.etichetta.clear();
            c.seguito = true;
        }
    }
    const std::vector<bool> intestate = intestateNellaFascia(caselle);
    const auto nominaColonna = [&](size_t i) {
        for (size_t k = 0; k < caselle.size(); ++k) {
            const double sotto = caselle[k].rettangolo.top() - caselle[i].rettangolo.top();
            if (caselle[k].etichetta.isEmpty() && intestate[k] && caselle[k].sezione != caselle[i].sezione
                && std::abs(caselle[k].rettangolo.left() - caselle[i].rettangolo.left()) < 1e-6 && sotto > 0.1 && sotto < 4)
                return true;
        }
        return false;
    };
    QHash<QString, std::vector<size_t>> uguali;
    for (size_t i : ordine)
        if (!caselle[i].etichetta.isEmpty())
            uguali[caselle[i].etichetta].push_back(i);
    for (const std::vector<size_t> &gruppo : std::as_const(uguali)) {
        if (gruppo.size() < 2)
            continue;
        QHash<QString, int> perSezione;
        for (size_t i : gruppo)
            ++perSezione[caselle[i].sezione];

        const bool sezioniDiverse = perSezione.size() > 1;
        // A heading is named by its first words that tell it from the other
        // headings of the group, past the words they all begin with: "CIG",
        // "L. 88/87", "DAL 1/1/2001".
        QList<QStringList> tutte;
        for (auto it = perSezione.cbegin(); it != perSezione.cend(); ++it)
            tutte << it.key().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        qsizetype comuni = 0;
        for (bool uguali = true; uguali; comuni += uguali ? 1 : 0)
            for (const QStringList &p : tutte)
                uguali = uguali && comuni + 1 < p.size() && p[comuni] == tutte.front()[comuni];
        const auto breve = [&](const QString &sezione) {
            const QStringList parole = sezione.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(comuni);
            for (qsizetype n = 1; n < parole.size(); ++n) {
                const QStringList inizio = parole.mid(0, n);
                // A word of four letters or more, or a number ("SEZIONE 4").
                bool numero = false;
                parole[n - 1].toInt(&numero);
                bool unico = parole[n - 1].size() >= 4 || numero;
                for (const QStringList &p : tutte)
                    unico = unico && (p.mid(comuni) == parole || p.mid(comuni, n) != inizio);
                if (unico)
                    return inizio.join(QLatin1Char(' '));
            }
            return parole.join(QLatin1Char(' '));
        };
        QHash<QString, int> visti;
        for (size_t i : gruppo) {
            Casella &c = caselle[i];
            // A caption that also names its column's boxes under other
            // headings below, each heading in its row band, stays plain: it
            // names the column, the headings the rows ("Importo non
            // rimborsato" under "SALDO IRPEF 2001" and the kinds below).
            if (intestate[i] && nominaColonna(i))
                continue;
            QString testo = c.etichetta;
            // The first keeps the plain caption.
            if (sezioniDiverse && !c.sezione.isEmpty() && c.sezione != caselle[gruppo.front()].sezione)
                testo += QStringLiteral(" (") + breve(c.sezione) + QLatin1Char(')');
            const int n = ++visti[c.sezione];
            if (perSezione.value(c.sezione) > 1)
                testo += QLatin1Char(' ') + QString::number(n);
            c.etichetta = testo;
        }
    }
}

} // namespace

// How far below its last row a heading's boxes may come back and still
// stand under the heading written for them.
constexpr double kRipresaSezione = 1.3;

std::vector<int> iniziDelleSezioni(const std::vector<Casella> &caselle)
{
    std::vector<size_t> ordine(caselle.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = i;
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
        if (!stessaRigaDi(caselle[a], caselle[b]))
            return caselle[a].rettangolo.top() < caselle[b].rettangolo.top();
        return caselle[a].rettangolo.left() < caselle[b].rettangolo.left();
    });
    std::vector<int> inizi(caselle.size(), -1);
    // A heading's run and the row its last box stands on.
    QHash<QString, std::pair<int, double>> corse;
    QString corrente;
    int inizio = -1;
    for (size_t i : ordine) {
        const QString &s = caselle[i].sezione;
        if (s.isEmpty())
            continue;
        const double riga = caselle[i].rettangolo.top();
        if (s != corrente) {
            corrente = s;
            // Back after a heading of its own boxes inside it, a row on (the
            // insurance schemes inside the public employees' block): the
            // same run, its heading already above.
            const auto c = corse.constFind(s);
            inizio = c != corse.cend() && riga - c->second < kRipresaSezione ? c->first : int(i);
        }
        inizi[i] = inizio;
        corse.insert(s, {inizio, riga});
    }
    return inizi;
}

std::vector<Casella> caselle(const Modulo &m, const LarghezzaCampo &larghezza,
                             const std::function<QString(const Voce &)> &etichetta,
                             const std::function<QString(const Voce &)> &sezione)
{
    std::vector<Casella> r;
    const auto aggiungi = [&](const Voce &v, double riga, bool conEtichetta) {
        Casella c;
        c.rettangolo = rettangoloVoce(v, riga, larghezza);
        c.etichetta = conEtichetta ? etichetta(v) : QString();
        c.corpo = v.corpo;
        c.campo = v.campo;
        c.sezione = sezione ? sezione(v) : QString();
        c.gruppo = v.gruppo;
        r.push_back(c);
    };
    for (const Voce &v : m.voci) {
        switch (v.linea) {
        case Linea::Fissa:
            aggiungi(v, v.riga, true);
            break;
        case Linea::T1:
        case Linea::T2:
        case Linea::T2Segno: {
            double t1 = righe::kT1ST, t2 = righe::kT2ST;
            for (int i = 0; i < righe::kRigheST; ++i) {
                double riga = v.linea == Linea::T1 ? t1 : t2;
                if (v.linea == Linea::T2Segno)
                    riga = t2 + (t2 >= 15.5 ? 0.06 : 0.08);
                aggiungi(v, riga, i == 0);
                r.back().riga = QStringLiteral("ST%1").arg(i + 1);
                t1 += i == 0 ? righe::kPassoPrimaST : righe::kPassoST;
                t2 += righe::kPassoST;
            }
            break;
        }
        case Linea::StartPos: {
            double riga = righe::kPrimaSX;
            for (int i = 0; i < righe::kRigheSX; ++i) {
                aggiungi(v, riga, i == 0);
                // Named as the screen names its lines ("SX5 ERARIO").
                r.back().riga = righiQuadroSX()[size_t(i)].etichetta.simplified();
                riga += riga < righe::kSogliaSX ? righe::kPassoSX : righe::kPassoSXBasso;
            }
            break;
        }
        }
    }
    unisciSovrapposte(r);
    unaDidascaliaPerColonna(r);
    didascalieDistinte(r);
    return r;
}

void allargaCaselle(std::vector<Casella> &caselle, const std::vector<Voce> &altre, const LarghezzaCampo &larghezza,
                    const std::function<QString(const Voce &)> &etichetta)
{
    for (const Voce &v : altre) {
        const QRectF r = rettangoloVoce(v, v.riga, larghezza);
        // The box of the same field, else the one it overlaps most: an
        // amount's box reaching left over a date's last box is not that
        // date's.
        Casella *scelta = nullptr;
        double sovrapposta = 0;
        for (Casella &c : caselle) {
            if (std::abs(c.rettangolo.top() - r.top()) > 0.001 || c.rettangolo.right() <= r.left()
                || r.right() <= c.rettangolo.left())
                continue;
            const double w = c.campo == v.campo ? 1e9 : c.rettangolo.intersected(r).width();
            if (w > sovrapposta) {
                scelta = &c;
                sovrapposta = w;
            }
        }
        if (scelta)
            scelta->rettangolo = scelta->rettangolo.united(r);
        const bool unita = scelta != nullptr;
        if (!unita)
            caselle.push_back({r, etichetta(v), v.corpo, v.campo, QString(), v.gruppo, false, QString()});
    }
    didascalieDistinte(caselle);
}

std::vector<Casella> caselleImmagine(const Modulo &m, const LarghezzaCampo &larghezza,
                                     const std::function<QString(const Voce &)> &etichetta,
                                     const std::function<QString(const Voce &)> &sezione)
{
    std::vector<Casella> c = caselle(m, larghezza, etichetta, sezione);
    if (const Modulo *riepilogo = moduloRiepilogo(m.pagina))
        allargaCaselle(c, riepilogo->voci, larghezza, etichetta);
    return c;
}

namespace {

constexpr double kPxCm = kDpiModuli / 2.54;
constexpr double kStacco = 0.03;       // between a caption and its box
// A box's top outline stands this much higher than its other sides (it is
// drawn above the box, clear of the room kept above the text): a caption
// over a box keeps as clear of it.
constexpr double kContornoSopra = 2 / kPxCm;
constexpr double kTraTesti = 0.07;     // between two texts side by side: more than a blank
constexpr double kMargineDestro = kOrigineModuloCm + kLarghezzaModuloCm;
constexpr double kRigaModello = 27.3;       // the model's name and the page's title

// The letters' size of a kind of text (cm), and the smallest a caption or
// a heading is made to show whole where its place is narrow.
double altezzaDi(Scritta::Tipo tipo)
{
    switch (tipo) {
    case Scritta::Tipo::Etichetta:
    case Scritta::Tipo::NumeroModulo:
    case Scritta::Tipo::NomeRiga:
        return 0.16;
    case Scritta::Tipo::Intestazione:
        return 0.17;
    case Scritta::Tipo::Modello:
        return 0.35;
    }
    return 0.16;
}
// Never below the letters of a normal caption: smaller ones lose their
// strokes on the one-bit images. A caption with no room at that size is
// written shorter by hand.
constexpr double kAltezzaMinima = 0.16;
static_assert(kAltezzaMinima / 2.54 * 72 >= kCorpoMinimo);
constexpr int kRigheMassime = 3;

} // namespace

double altezzaLettere(const Scritta &s)
{
    return s.altezza > 0 ? s.altezza : altezzaDi(s.tipo);
}

namespace {

QFont fontScritta(Scritta::Tipo tipo, double altezza = 0)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(int(std::lround((altezza > 0 ? altezza : altezzaDi(tipo)) * kPxCm)));
    f.setBold(tipo == Scritta::Tipo::Intestazione || tipo == Scritta::Tipo::Modello);
    return f;
}

// The free room of a page: the boxes and the texts placed so far.
class Spazio {
public:
    void occupa(const QRectF &r) { m_occupati.push_back(r); }
    // A text keeps a blank's room from the next text on its line, so two
    // captions never read as one.
    void occupaTesto(const QRectF &r) { m_occupati.push_back(r.adjusted(-kTraTesti / 2, 0, kTraTesti / 2, 0)); }
    bool libero(const QRectF &r) const
    {
        if (r.left() < kOrigineModuloCm || r.right() > kMargineDestro || r.top() < kOrigineModuloCm
            || r.bottom() > kOrigineModuloCm + kAltezzaModuloCm)
            return false;
        for (const QRectF &o : m_occupati)
            if (o.intersects(r))
                return false;
        return true;
    }
    // How far a band of rows [y0, y1] is free from x0 rightwards (leftwards
    // when `aSinistra`), up to the page's edge.
    double liberoDa(double x0, double y0, double y1, bool aSinistra) const
    {
        if (y0 < kOrigineModuloCm || y1 > kOrigineModuloCm + kAltezzaModuloCm)
            return 0;
        double fino = aSinistra ? kOrigineModuloCm : kMargineDestro;
        for (const QRectF &o : m_occupati) {
            if (o.bottom() <= y0 || o.top() >= y1)
                continue;
            if (aSinistra) {
                if (o.left() >= x0)
                    continue;
                fino = std::max(fino, o.right());
            } else {
                if (o.right() <= x0)
                    continue;
                fino = std::min(fino, o.left());
            }
        }
        return std::max(0.0, aSinistra ? x0 - fino : fino - x0);
    }

private:
    std::vector<QRectF> m_occupati;
};

// A spot for a text: a starting column running right (or left) and the
// line it stands on: above a box the text's foot stays where it is and a
// second line goes upwards; beside a box the text is centred on it.
struct Posto {
    double x, y;          // the column; the foot of the text (sopra) or its middle (accanto)
    bool aSinistra;
    double massimo = 1e9; // the room left to the boxes beside
    bool accanto = false;
    double cima = -1e9;   // the text goes no higher: the foot of the row above
};

// `testo` in `righe` lines parted at blanks, the widest as narrow as it
// can be made; empty when it has too few words.
QStringList righeDi(const QString &testo, int righe, const QFontMetricsF &fm)
{
    const QStringList parole = testo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (righe == 1)
        return {testo};
    if (parole.size() < righe)
        return {};
    // The narrowest width at which the words fill no more than `righe` lines.
    const auto riempi = [&](double larghezza) {
        QStringList linee;
        for (const QString &p : parole) {
            if (!linee.isEmpty() && fm.horizontalAdvance(linee.back() + QLatin1Char(' ') + p) <= larghezza)
                linee.back() += QLatin1Char(' ') + p;
            else
                linee << p;
        }
        return linee;
    };
    double basso = 0, alto = fm.horizontalAdvance(testo);
    for (int i = 0; i < 20; ++i) {
        const double mezzo = (basso + alto) / 2;
        (riempi(mezzo).size() <= righe ? alto : basso) = mezzo;
    }
    QStringList linee = riempi(alto);
    return linee.size() == righe ? linee : QStringList();
}

// Places `testo` whole in the first spot that has room for it, trying
// each spot at the kind's own size in one line, then in two, then smaller
// letters down to the smallest. Only when none has room and `tagliare`
// allows it is the text cut short in the roomiest spot; false when even
// that leaves less than `minimo`.
bool colloca(Spazio &spazio, std::vector<Scritta> &scritte, Scritta::Tipo tipo, const QString &testo,
             const std::vector<Posto> &posti, double minimo, bool tagliare = true, bool primaIlPosto = false,
             int casella = -1)
{
    // Either every size in the first spot before the next spot (a heading
    // keeps to its box), or every spot at one size before a smaller one.
    const size_t giri = primaIlPosto ? posti.size() : 1;
    for (size_t giro = 0; giro < giri; ++giro)
    for (double altezza = altezzaDi(tipo); altezza >= kAltezzaMinima - 1e-9; altezza -= 0.01) {
        const QFontMetricsF fm(fontScritta(tipo, altezza));
        const double h = fm.height() / kPxCm;
        for (int righe = 1; righe <= kRigheMassime; ++righe) {
            const QStringList linee = righeDi(testo, righe, fm);
            if (linee.isEmpty())
                continue;
            double w = 0;
            for (const QString &l : linee)
                w = std::max(w, fm.horizontalAdvance(l) / kPxCm);
            for (size_t k = primaIlPosto ? giro : 0; k < (primaIlPosto ? giro + 1 : posti.size()); ++k) {
                const Posto &p = posti[k];
                const double alto = p.accanto ? p.y - righe * h / 2 : p.y - righe * h;
                if (alto < p.cima)
                    continue;
                // A hair of room at each end, so that a text never touches a box.
                const double libero = std::min(spazio.liberoDa(p.x, alto, alto + righe * h, p.aSinistra) - kStacco, p.massimo);
                if (libero < w)
                    continue;
                const QRectF r(p.aSinistra ? p.x - w : p.x, alto, w, righe * h);
                spazio.occupaTesto(r);
                scritte.push_back({tipo, r, linee.join(QLatin1Char('\n')),
                                   std::abs(altezza - altezzaDi(tipo)) < 1e-9 ? 0.0 : altezza, casella});
                return true;
            }
        }
    }
    if (!tagliare)
        return false;
    const QFontMetricsF fm(fontScritta(tipo, kAltezzaMinima));
    const double h = fm.height() / kPxCm;
    const Posto *migliore = nullptr;
    double spazioMigliore = 0;
    for (const Posto &p : posti) {
        const double alto = p.accanto ? p.y - h / 2 : p.y - h;
        if (alto < p.cima)
            continue;
        const double libero = std::min(spazio.liberoDa(p.x, alto, alto + h, p.aSinistra) - kStacco, p.massimo);
        if (libero > spazioMigliore) {
            migliore = &p;
            spazioMigliore = libero;
        }
    }
    if (!migliore || spazioMigliore < minimo)
        return false;
    const QString t = fm.elidedText(testo, Qt::ElideRight, spazioMigliore * kPxCm);
    const double w = fm.horizontalAdvance(t) / kPxCm;
    const double alto = migliore->accanto ? migliore->y - h / 2 : migliore->y - h;
    const QRectF r(migliore->aSinistra ? migliore->x - w : migliore->x, alto, w, h);
    spazio.occupaTesto(r);
    scritte.push_back({tipo, r, t, kAltezzaMinima, casella});
    return true;
}

bool numeroDelModulo(const QString &campo)
{
    return campo == QStringLiteral("ncomunicaz") || campo == QStringLiteral("NPROGRMODULO");
}

} // namespace

double cimaDellaFascia(const std::vector<Casella> &caselle, const QRectF &r)
{
    double cima = std::max(kOrigineModuloCm, r.top() - kFasciaMassima);
    for (const Casella &c : caselle)
        if (c.rettangolo.bottom() <= r.top() + 1e-6)
            cima = std::max(cima, c.rettangolo.bottom());
    return cima;
}

std::vector<Scritta> scritteModulo(const Modulo &m, const std::vector<Casella> &caselle)
{
    std::vector<Scritta> scritte;
    Spazio spazio;
    for (const Casella &c : caselle)
        spazio.occupa(c.rettangolo);

    // The model's name and the page's title, at the foot of every page.
    {
        const QString testo = kNomeModello + QStringLiteral(" - ") + m.titolo;
        const QFontMetricsF fm(fontScritta(Scritta::Tipo::Modello));
        const double w = std::min(fm.horizontalAdvance(testo) / kPxCm, kLarghezzaModuloCm);
        const QRectF r(kOrigineModuloCm + (kLarghezzaModuloCm - w) / 2, kRigaModello, w, fm.height() / kPxCm);
        spazio.occupa(r);
        scritte.push_back({Scritta::Tipo::Modello, r, testo});
    }

    const double hE = QFontMetricsF(fontScritta(Scritta::Tipo::Etichetta)).height() / kPxCm;
    // The section headings first, each in the row band of the first box it
    // heads: over the box's caption, from the box or from the page's left
    // edge, else beside the row on its left; in smaller letters or two
    // lines where the band is narrow, never on another row.
    const std::vector<int> inizi = iniziDelleSezioni(caselle);
    std::vector<size_t> daIntestare;
    for (size_t i = 0; i < caselle.size(); ++i)
        if (inizi[i] == int(i))
            daIntestare.push_back(i);
    std::stable_sort(daIntestare.begin(), daIntestare.end(), [&](size_t a, size_t b) {
        if (!stessaRigaDi(caselle[a], caselle[b]))
            return caselle[a].rettangolo.top() < caselle[b].rettangolo.top();
        return caselle[a].rettangolo.left() < caselle[b].rettangolo.left();
    });
    const double hI = QFontMetricsF(fontScritta(Scritta::Tipo::Intestazione)).height() / kPxCm;
    // A heading followed by others on its row stands a line higher, over
    // them (the outstanding adjustments over their eight kinds), and takes
    // its place after them.
    std::vector<bool> sopraAltre(daIntestare.size(), false);
    const QFontMetricsF fmI(fontScritta(Scritta::Tipo::Intestazione));
    for (size_t k = 0; k + 1 < daIntestare.size(); ++k) {
        const Casella &c = caselle[daIntestare[k]], &dopo = caselle[daIntestare[k + 1]];
        sopraAltre[k] = stessaRigaDi(dopo, c)
            && fmI.horizontalAdvance(c.sezione) / kPxCm > dopo.rettangolo.left() - c.rettangolo.left();
    }
    std::vector<size_t> ordineIntestazioni(daIntestare.size());
    for (size_t k = 0; k < ordineIntestazioni.size(); ++k)
        ordineIntestazioni[k] = k;
    std::stable_partition(ordineIntestazioni.begin(), ordineIntestazioni.end(), [&](size_t k) { return !sopraAltre[k]; });
    for (size_t k : ordineIntestazioni) {
        const Casella &c = caselle[daIntestare[k]];
        const QRectF &r = c.rettangolo;
        const double sopra = r.top() - kContornoSopra - 2 * kStacco - hE - (sopraAltre[k] ? hI + kStacco : 0);
        const Casella *prima = &c;
        for (const Casella &d : caselle)
            if (std::abs(d.rettangolo.top() - r.top()) < 0.1 && d.rettangolo.left() < prima->rettangolo.left())
                prima = &d;
        const double primaADestra = prima->rettangolo.left();
        // Beside the row, the heading leaves the first box's caption its
        // place on the box's left where it has none above the box: the
        // caption then stands between the heading and its box, never on the
        // box's far side.
        double riserva = 0;
        if (!prima->etichetta.isEmpty()
            && prima->rettangolo.top() - cimaDellaFascia(caselle, prima->rettangolo) < hE + 2 * kStacco)
            riserva = QFontMetricsF(fontScritta(Scritta::Tipo::Etichetta)).horizontalAdvance(prima->etichetta) / kPxCm
                + 2 * kStacco + kTraTesti;
        const double cima = cimaDellaFascia(caselle, r);
        colloca(spazio, scritte, Scritta::Tipo::Intestazione, c.sezione,
                {{r.left(), sopra, false, 1e9, false, cima},
                 {kOrigineModuloCm + 0.1, sopra, false, 1e9, false, cima},
                 {primaADestra - kStacco - riserva, r.center().y(), true, 1e9, true},
                 {r.left(), r.top() - kContornoSopra - kStacco, false, 1e9, false, cima}},
                1.0, true, true, int(daIntestare[k]));
    }
    // The names of the repeated rows, left of the first box of each of a
    // row's lines: an ST row's second line stands as near the next row as
    // its own.
    std::vector<size_t> lineeNominate;
    for (size_t i = 0; i < caselle.size(); ++i) {
        const Casella &c = caselle[i];
        if (c.riga.isEmpty() || std::any_of(lineeNominate.begin(), lineeNominate.end(), [&](size_t k) {
                return caselle[k].riga == c.riga && stessaRigaDi(caselle[k], c);
            }))
            continue;
        lineeNominate.push_back(i);
        size_t prima = i;
        for (size_t j = 0; j < caselle.size(); ++j)
            if (caselle[j].riga == c.riga && stessaRigaDi(caselle[j], c)
                && caselle[j].rettangolo.left() < caselle[prima].rettangolo.left())
                prima = j;
        const QRectF &r = caselle[prima].rettangolo;
        colloca(spazio, scritte, Scritta::Tipo::NomeRiga, c.riga, {{r.left() - kStacco, r.center().y(), true, 1e9, true}},
                0.5, true, false, int(prima));
    }
    // Each box's caption: above it, as far as the next captioned box of its
    // row, else right of it or left of it; never below it, where it would
    // read as the caption of the box underneath. Only when none of those
    // has room, even in smaller letters, above it over the next box's place.
    std::vector<size_t> senzaPosto;
    for (size_t i = 0; i < caselle.size(); ++i) {
        const Casella &c = caselle[i];
        if (c.etichetta.isEmpty())
            continue;
        const QRectF &r = c.rettangolo;
        double prossima = 1e9;
        for (const Casella &d : caselle)
            if (!d.etichetta.isEmpty() && std::abs(d.rettangolo.top() - r.top()) < 1e-6 && d.rettangolo.left() > r.left())
                prossima = std::min(prossima, d.rettangolo.left() - r.left() - kTraTesti);
        const double mezzo = r.center().y();
        const Scritta::Tipo tipo = numeroDelModulo(c.campo) ? Scritta::Tipo::NumeroModulo : Scritta::Tipo::Etichetta;
        const double sopra = r.top() - kContornoSopra - kStacco;
        // Left of the box before right of it: a caption on its right reads
        // as the caption of what follows.
        if (!colloca(spazio, scritte, tipo, c.etichetta,
                     {{r.left(), sopra, false, prossima},
                      {r.left() - kStacco, mezzo, true, 1e9, true},
                      {r.right() + kStacco, mezzo, false, 1e9, true}},
                     0.5, false, false, int(i)))
            senzaPosto.push_back(i);
    }
    // Those that found no room, once every other caption has its own: above
    // the box ending over its right edge, else running on over the place
    // of the box beside.
    for (size_t i : senzaPosto) {
        const QRectF &r = caselle[i].rettangolo;
        const Scritta::Tipo tipo = numeroDelModulo(caselle[i].campo) ? Scritta::Tipo::NumeroModulo : Scritta::Tipo::Etichetta;
        if (!colloca(spazio, scritte, tipo, caselle[i].etichetta, {{r.right(), r.top() - kContornoSopra - kStacco, true, r.width() + 0.6}},
                     0.5, false, false, int(i)))
            colloca(spazio, scritte, tipo, caselle[i].etichetta, {{r.left(), r.top() - kContornoSopra - kStacco, false}}, 0.5, true, false,
                    int(i));
    }

    return scritte;
}

QImage disegnaModulo(const Modulo &m, const std::vector<Casella> &caselle)
{
    const int w = int(std::lround(kLarghezzaModuloCm * kPxCm));
    const int h = int(std::lround(kAltezzaModuloCm * kPxCm));
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(std::lround(kDpiModuli / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(kDpiModuli / 0.0254)));
    {
        QPainter p(&img);
        // Three pixels, so the outlines stay dark when a page is rendered at
        // half the resolution, wherever they fall between its pixels. All
        // four are drawn outside the box, so the room the box keeps above
        // its text (where accented capitals reach) and the text's own width
        // and foot stay white.
        constexpr int kSpessore = 3;
        const auto inPixel = [](const QRectF &r) {
            return QRectF((r.left() - kOrigineModuloCm) * kPxCm, (r.top() - kOrigineModuloCm) * kPxCm, r.width() * kPxCm,
                          r.height() * kPxCm);
        };
        const std::vector<Scritta> scritte = scritteModulo(m, caselle);
        // Every outline outside its box, a pixel clear of it where the text
        // may reach the box's edge (the stroke of "_" fills its cell, the
        // tails of comma, cedilla and Q reach the line's foot).
        struct Contorno {
            int l, d, t, b; // the first pixel of each line
        };
        std::vector<Contorno> contorni;
        contorni.reserve(caselle.size());
        for (const Casella &c : caselle) {
            const QRectF r = inPixel(c.rettangolo);
            const int sx = int(std::floor(r.left() + 1e-6)), dx = int(std::ceil(r.right() - 1e-6));
            const int su = int(std::floor(r.top() + 1e-6)), giu = int(std::ceil(r.bottom() - 1e-6));
            // A printer rounds each letter's advance to its own dots: a long
            // text runs past its cells' nominal width by up to a quarter
            // percent.
            const int oltre = int(std::ceil(r.width() * 0.0025));
            contorni.push_back({sx - 1 - kSpessore, dx + 2 + oltre, su - kSpessore, giu + 1});
        }
        // A box standing close over another shares one line with it, drawn
        // halfway between the upper text's foot and the room the lower box
        // keeps above its own: two lines there would run into both texts.
        for (size_t i = 0; i < caselle.size(); ++i)
            for (size_t j = 0; j < caselle.size(); ++j) {
                Contorno &su = contorni[i], &giu = contorni[j];
                if (i == j || su.d + kSpessore <= giu.l || giu.d + kSpessore <= su.l
                    || caselle[j].rettangolo.top() < caselle[i].rettangolo.bottom() - 1e-6 || giu.t > su.b + 2 * kSpessore)
                    continue;
                const double fondo = inPixel(caselle[i].rettangolo).bottom();
                const double testa = inPixel(caselle[j].rettangolo).top() + kMargineSopra * kPxCm;
                const int riga = int(std::lround((fondo + testa - kSpessore) / 2));
                su.b = riga;
                giu.t = riga;
            }
        for (const Contorno &c : contorni) {
            p.fillRect(c.l, c.t, c.d + kSpessore - c.l, kSpessore, Qt::black);
            p.fillRect(c.l, c.b, c.d + kSpessore - c.l, kSpessore, Qt::black);
            p.fillRect(c.l, c.t, kSpessore, c.b + kSpessore - c.t, Qt::black);
            p.fillRect(c.d, c.t, kSpessore, c.b + kSpessore - c.t, Qt::black);
        }
        for (const Scritta &s : scritte) {
            const QFont f = fontScritta(s.tipo, s.altezza);
            p.setFont(f);
            const QFontMetricsF fm(f);
            const QRectF r = inPixel(s.rettangolo);
            const QStringList linee = s.testo.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < linee.size(); ++i)
                p.drawText(QPointF(r.left(), r.top() + i * fm.height() + fm.ascent()), linee[i]);
        }
    }
    return img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace kv
