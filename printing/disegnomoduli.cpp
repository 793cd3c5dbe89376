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

std::vector<Casella> caselle(const Modulo &m, const LarghezzaCampo &larghezza,
                             const std::function<QString(const Voce &)> &etichetta)
{
    std::vector<Casella> r;
    const auto aggiungi = [&](const Voce &v, double riga, bool conEtichetta) {
        Casella c;
        const double w = caratteriVoce(v, larghezza) * cellaCm(v.corpo);
        c.rettangolo = QRectF(v.colonna, riga, w, lineaCm(v.corpo));
        c.etichetta = conEtichetta ? etichetta(v) : QString();
        c.corpo = v.corpo;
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
            caselle.push_back({r, etichetta(v), v.corpo});
    }
}

std::vector<Casella> caselleImmagine(const Modulo &m, const LarghezzaCampo &larghezza,
                                     const std::function<QString(const Voce &)> &etichetta)
{
    std::vector<Casella> c = caselle(m, larghezza, etichetta);
    if (const Modulo *riepilogo = moduloRiepilogo(m.pagina))
        allargaCaselle(c, riepilogo->voci, larghezza, etichetta);
    return c;
}

QImage disegnaModulo(const Modulo &m, const std::vector<Casella> &caselle)
{
    const double pxCm = kDpiModuli / 2.54;
    const int w = int(std::lround(kLarghezzaModuloCm * pxCm));
    const int h = int(std::lround(kAltezzaModuloCm * pxCm));
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(std::lround(kDpiModuli / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(kDpiModuli / 0.0254)));
    {
        QPainter p(&img);
        // Two pixels, so the outlines stay dark when a page is rendered at half
        // the resolution.
        p.setPen(QPen(Qt::black, 2));
        QFont piccolo(QStringLiteral("Liberation Sans"));
        piccolo.setPixelSize(int(std::lround(0.16 * pxCm)));
        QFont titolo(QStringLiteral("Liberation Sans"));
        titolo.setPixelSize(int(std::lround(0.35 * pxCm)));
        titolo.setBold(true);
        p.setFont(titolo);
        p.drawText(QRectF(0, (27.3 - kOrigineModuloCm) * pxCm, w, 0.6 * pxCm), Qt::AlignCenter,
                   QStringLiteral("Modello 770/2003 Semplificato - ") + m.titolo);
        p.setFont(piccolo);
        // A caption longer than its box is cut to the box (or to the room a
        // field name takes), so it never runs over the boxes beside it.
        const QFontMetricsF fm(piccolo);
        const qreal minimo = fm.horizontalAdvance(QStringLiteral("LDIP1_23"));
        for (const Casella &c : caselle) {
            const QRectF r((c.rettangolo.left() - kOrigineModuloCm) * pxCm, (c.rettangolo.top() - kOrigineModuloCm) * pxCm,
                           c.rettangolo.width() * pxCm, c.rettangolo.height() * pxCm);
            p.drawRect(r.toAlignedRect().adjusted(0, 0, -1, -1));
            if (!c.etichetta.isEmpty())
                p.drawText(QPointF(r.left(), r.top() - 2),
                           fm.elidedText(c.etichetta, Qt::ElideRight, std::max(r.width(), minimo)));
        }
    }
    return img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace kv
