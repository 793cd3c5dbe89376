#include "printing/disegnomoduli.h"
#include "printing/posizioniriepilogo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace kv {

double cellaCm(double corpo)
{
    return 0.6 * corpo / 72.0 * 2.54;
}

double lineaCm(double corpo)
{
    return 2320.0 / 2048.0 * corpo / 72.0 * 2.54;
}

int caratteriVoce(const Voce &v, const LarghezzaCampo &larghezza)
{
    switch (v.genere) {
    case GenereStampa::Testo:
    case GenereStampa::Codice:
    case GenereStampa::CodiceRifilato:
    case GenereStampa::TestoNonNumeroZero: {
        // A text column as wide as the field; a number kept as text (codes
        // of one or two digits) two. Never past the image's right edge.
        const int w = larghezza ? larghezza(v.fonte, v.campo) : 0;
        const int spazio = int((kOrigineModuloCm + kLarghezzaModuloCm - v.colonna) / cellaCm(v.corpo));
        return std::clamp(w > 0 ? w : 2, 1, std::max(1, std::min(40, spazio)));
    }
    case GenereStampa::TestoN:
    case GenereStampa::TestoRifilatoN:
    case GenereStampa::Importo:
    case GenereStampa::ImportoVal:
    case GenereStampa::ImportoUnita:
    case GenereStampa::NumeroConvertitoN:
    case GenereStampa::Contatore:
        return v.n;
    case GenereStampa::Numero:
    case GenereStampa::NumeroConvertito:
        return 4; // days, weeks, months: up to 366

    case GenereStampa::Segno:
    case GenereStampa::SegnoSeUguale:
    case GenereStampa::SegnoSeAltro:
    case GenereStampa::Carattere:
    case GenereStampa::MeseNonSpuntato:
    case GenereStampa::SottoUno:
        return 1;
    case GenereStampa::Giorno:
    case GenereStampa::Mese:
    case GenereStampa::MeseMA:
    case GenereStampa::GiornoGM:
    case GenereStampa::MeseGM:
    case GenereStampa::DueCifre:
        return 2;
    case GenereStampa::Anno:
    case GenereStampa::AnnoMA:
        return 4;
    case GenereStampa::Maschera6:
        return 6;
    case GenereStampa::Maschera:
        return 8;
    case GenereStampa::Conteggio9:
        return 9;
    }
    return 1;
}

QString etichettaCampo(const Voce &v)
{
    return v.campo;
}

namespace {

// A field in several boxes of one row (a date, the month marks) is named
// once, at its first box; a box under a box of the same caption in the same
// column, a row or two below it (the block rows of employment page 3), is
// named by the caption above: one caption a column.
void unaDidascaliaPerColonna(std::vector<Casella> &caselle)
{
    for (size_t i = 0; i < caselle.size(); ++i) {
        Casella &c = caselle[i];
        if (c.etichetta.isEmpty())
            continue;
        for (size_t j = 0; j < i; ++j) {
            const Casella &prima = caselle[j];
            const bool stessaRiga = prima.campo == c.campo && std::abs(prima.rettangolo.top() - c.rettangolo.top()) < 1e-6;
            const double sotto = c.rettangolo.top() - prima.rettangolo.top();
            const bool stessaColonna = prima.etichetta == c.etichetta
                && std::abs(prima.rettangolo.left() - c.rettangolo.left()) < 1e-6 && sotto > 0 && sotto < 1.3;
            if (stessaRiga || stessaColonna) {
                c.etichetta.clear();
                break;
            }
        }
    }
}

} // namespace

std::vector<Casella> caselle(const Modulo &m, const LarghezzaCampo &larghezza,
                             const std::function<QString(const Voce &)> &etichetta,
                             const std::function<QString(const Voce &)> &sezione)
{
    std::vector<Casella> r;
    const auto aggiungi = [&](const Voce &v, double riga, bool conEtichetta) {
        Casella c;
        const double w = caratteriVoce(v, larghezza) * cellaCm(v.corpo);
        c.rettangolo = QRectF(v.colonna, riga, w, lineaCm(v.corpo));
        c.etichetta = conEtichetta ? etichetta(v) : QString();
        c.corpo = v.corpo;
        c.campo = v.campo;
        c.sezione = sezione ? sezione(v) : QString();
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
                t1 += i == 0 ? righe::kPassoPrimaST : righe::kPassoST;
                t2 += righe::kPassoST;
            }
            break;
        }
        case Linea::StartPos: {
            double riga = righe::kPrimaSX;
            for (int i = 0; i < righe::kRigheSX; ++i) {
                aggiungi(v, riga, i == 0);
                riga += riga < righe::kSogliaSX ? righe::kPassoSX : righe::kPassoSXBasso;
            }
            break;
        }
        }
    }
    unaDidascaliaPerColonna(r);
    return r;
}

void allargaCaselle(std::vector<Casella> &caselle, const std::vector<Voce> &altre, const LarghezzaCampo &larghezza,
                    const std::function<QString(const Voce &)> &etichetta)
{
    for (const Voce &v : altre) {
        const QRectF r(v.colonna, v.riga, caratteriVoce(v, larghezza) * cellaCm(v.corpo), lineaCm(v.corpo));
        bool unita = false;
        for (Casella &c : caselle) {
            if (std::abs(c.rettangolo.top() - r.top()) > 0.001 || c.rettangolo.right() <= r.left()
                || r.right() <= c.rettangolo.left())
                continue;
            c.rettangolo = c.rettangolo.united(r);
            unita = true;
            break;
        }
        if (!unita)
            caselle.push_back({r, etichetta(v), v.corpo, v.campo, QString()});
    }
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
constexpr double kMargineDestro = kOrigineModuloCm + kLarghezzaModuloCm;
constexpr double kRigaIntestazioni = 26.95; // headings with no room by their boxes
constexpr double kRigaModello = 27.3;       // the model's name and the page's title

QFont fontScritta(Scritta::Tipo tipo)
{
    QFont f(QStringLiteral("Liberation Sans"));
    switch (tipo) {
    case Scritta::Tipo::Etichetta:
    case Scritta::Tipo::NumeroModulo:
        f.setPixelSize(int(std::lround(0.16 * kPxCm)));
        break;
    case Scritta::Tipo::Intestazione:
        f.setPixelSize(int(std::lround(0.17 * kPxCm)));
        f.setBold(true);
        break;
    case Scritta::Tipo::Modello:
        f.setPixelSize(int(std::lround(0.35 * kPxCm)));
        f.setBold(true);
        break;
    }
    return f;
}

// The free room of a page: the boxes and the texts placed so far.
class Spazio {
public:
    void occupa(const QRectF &r) { m_occupati.push_back(r); }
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

// Places `testo` in the first of the spots that gives it its whole width,
// else in the roomiest (cut short); false when none has room for a few
// letters. Each spot is a band of rows and a starting column running right
// (or left).
struct Posto {
    double x, y;
    bool aSinistra;
    double massimo = 1e9; // the room left to the boxes beside
};

bool colloca(Spazio &spazio, std::vector<Scritta> &scritte, Scritta::Tipo tipo, const QString &testo,
             const std::vector<Posto> &posti, double minimo)
{
    const QFontMetricsF fm(fontScritta(tipo));
    const double h = fm.height() / kPxCm;
    const double intera = fm.horizontalAdvance(testo) / kPxCm;
    const Posto *migliore = nullptr;
    double spazioMigliore = 0;
    for (const Posto &p : posti) {
        // A hair of room at each end, so that a caption never touches a box.
        const double libero = std::min(spazio.liberoDa(p.x, p.y, p.y + h, p.aSinistra) - kStacco, p.massimo);
        if (libero >= intera) {
            migliore = &p;
            spazioMigliore = intera;
            break;
        }
        if (libero > spazioMigliore) {
            migliore = &p;
            spazioMigliore = libero;
        }
    }
    if (!migliore || spazioMigliore < std::min(intera, minimo))
        return false;
    const QString t = spazioMigliore >= intera ? testo
                                               : fm.elidedText(testo, Qt::ElideRight, spazioMigliore * kPxCm);
    const double w = fm.horizontalAdvance(t) / kPxCm;
    const QRectF r(migliore->aSinistra ? migliore->x - w : migliore->x, migliore->y, w, h);
    spazio.occupa(r);
    scritte.push_back({tipo, r, t});
    return true;
}

bool numeroDelModulo(const QString &campo)
{
    return campo == QStringLiteral("ncomunicaz") || campo == QStringLiteral("NPROGRMODULO");
}

} // namespace

std::vector<Scritta> scritteModulo(const Modulo &m, const std::vector<Casella> &caselle, QRectF *moduloAggiunto)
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

    // The module number box: the page's own, else one of ours where the
    // page has room for it (top right, top left, foot right).
    std::vector<Casella> tutte = caselle;
    const bool haNumero = std::any_of(caselle.begin(), caselle.end(), [](const Casella &c) { return numeroDelModulo(c.campo); });
    if (moduloAggiunto)
        *moduloAggiunto = QRectF();
    if (!haNumero) {
        const double w = 16 * cellaCm(9), h = lineaCm(9);
        const QFontMetricsF fm(fontScritta(Scritta::Tipo::NumeroModulo));
        const double etichetta = fm.horizontalAdvance(QStringLiteral("Mod. N.")) / kPxCm + 2 * kStacco;
        for (const QPointF &p : {QPointF(kMargineDestro - 0.15 - w, 0.2), QPointF(kOrigineModuloCm + 0.15 + etichetta, 0.2),
                                 QPointF(kMargineDestro - 0.15 - w, kRigaIntestazioni)}) {
            const QRectF r(p, QSizeF(w, h));
            if (!spazio.libero(r.adjusted(-etichetta, -kStacco, kStacco, kStacco)))
                continue;
            spazio.occupa(r);
            Casella c;
            c.rettangolo = r;
            c.etichetta = QStringLiteral("Mod. N.");
            c.campo = QStringLiteral("ncomunicaz");
            tutte.push_back(c);
            if (moduloAggiunto)
                *moduloAggiunto = r;
            break;
        }
    }

    // Each box's caption: above it, as far as the next captioned box of its
    // row, else right of it, left of it or below it; only when none of
    // those has room, above it over the next box's place.
    const QFontMetricsF fmE(fontScritta(Scritta::Tipo::Etichetta));
    const double hE = fmE.height() / kPxCm;
    for (const Casella &c : tutte) {
        if (c.etichetta.isEmpty())
            continue;
        const QRectF &r = c.rettangolo;
        double prossima = 1e9;
        for (const Casella &d : tutte)
            if (!d.etichetta.isEmpty() && std::abs(d.rettangolo.top() - r.top()) < 1e-6 && d.rettangolo.left() > r.left())
                prossima = std::min(prossima, d.rettangolo.left() - r.left() - kStacco);
        const double accanto = r.top() + (r.height() - hE) / 2;
        const Scritta::Tipo tipo = numeroDelModulo(c.campo) ? Scritta::Tipo::NumeroModulo : Scritta::Tipo::Etichetta;
        const double sopra = r.top() - kStacco - hE;
        if (!colloca(spazio, scritte, tipo, c.etichetta,
                     {{r.left(), sopra, false, prossima},
                      {r.right() + kStacco, accanto, false},
                      {r.left() - kStacco, accanto, true},
                      {r.left(), r.bottom() + kStacco, false}},
                     0.5))
            colloca(spazio, scritte, tipo, c.etichetta, {{r.left(), sopra, false}}, 0.5);
    }

    // The section headings, each over the first box of its section, else
    // at the left edge of that row; the others at the foot of the page.
    QStringList senzaPosto;
    QStringList viste;
    const QFontMetricsF fmI(fontScritta(Scritta::Tipo::Intestazione));
    const double hI = fmI.height() / kPxCm;
    for (const Casella &c : caselle) {
        if (c.sezione.isEmpty() || viste.contains(c.sezione))
            continue;
        viste << c.sezione;
        const double y = c.rettangolo.top() - kStacco - hE - kStacco - hI;
        if (!colloca(spazio, scritte, Scritta::Tipo::Intestazione, c.sezione,
                     {{c.rettangolo.left(), y, false}, {kOrigineModuloCm + 0.1, y, false}},
                     fmI.horizontalAdvance(c.sezione) / kPxCm))
            senzaPosto << c.sezione;
    }
    if (!senzaPosto.isEmpty())
        colloca(spazio, scritte, Scritta::Tipo::Intestazione, senzaPosto.join(QStringLiteral(" - ")),
                {{kOrigineModuloCm + 0.1, kRigaIntestazioni, false}}, 1.0);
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
        // half the resolution, wherever they fall between its pixels.
        p.setPen(QPen(Qt::black, 3));
        const auto inPixel = [](const QRectF &r) {
            return QRectF((r.left() - kOrigineModuloCm) * kPxCm, (r.top() - kOrigineModuloCm) * kPxCm, r.width() * kPxCm,
                          r.height() * kPxCm);
        };
        QRectF modulo;
        const std::vector<Scritta> scritte = scritteModulo(m, caselle, &modulo);
        std::vector<QRectF> riquadri;
        for (const Casella &c : caselle)
            riquadri.push_back(c.rettangolo);
        if (!modulo.isNull())
            riquadri.push_back(modulo);
        for (const QRectF &r : riquadri)
            p.drawRect(inPixel(r).toAlignedRect().adjusted(0, 0, -1, -1));
        for (const Scritta &s : scritte) {
            const QFont f = fontScritta(s.tipo);
            p.setFont(f);
            const QFontMetricsF fm(f);
            const QRectF r = inPixel(s.rettangolo);
            p.drawText(QPointF(r.left(), r.top() + fm.ascent()), s.testo);
        }
    }
    return img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace kv
