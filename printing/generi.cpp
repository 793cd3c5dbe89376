#include "printing/generi.h"

#include "shared/controllovalori.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// A piece of a stored date, month or day-month: hidden only when it is
// digits reading 0 (an empty date). A piece that is no number is printed as
// stored, so a damaged date shows whole instead of losing its month.
QString pezzoData(const QString &testo, int da, int quanti)
{
    const QString p = testo.mid(da, quanti);
    if (trimBlanks(p).isEmpty())
        return QString();
    if (!soloCifre(p))
        return p;
    return leggeNonZero(p) ? p : QString();
}

} // namespace

bool allineataADestra(GenereStampa g)
{
    switch (g) {
    case GenereStampa::Importo:
    case GenereStampa::ImportoVal:
    case GenereStampa::ImportoUnita:
    case GenereStampa::NumeroConvertitoN:
    case GenereStampa::Maschera6:
    case GenereStampa::Conteggio9:
        return true;
    default:
        return false;
    }
}

int larghezzaVoce(const Voce &v)
{
    if (!allineataADestra(v.genere))
        return 0;
    if (v.genere == GenereStampa::Conteggio9)
        return 9;
    if (v.genere == GenereStampa::Maschera6)
        return 6;
    return v.n;
}

namespace {

// Whether a kind reads its value's text; amounts and numbers converted
// whole read the value itself, and most fields of a page are amounts.
bool leggeIlTesto(GenereStampa g, bool vuotoZero)
{
    switch (g) {
    case GenereStampa::Importo:
    case GenereStampa::ImportoVal:
    case GenereStampa::ImportoUnita:
    case GenereStampa::Maschera6:
    case GenereStampa::Maschera:
        return vuotoZero; // a blank amount counts as 0
    case GenereStampa::NumeroConvertito:
    case GenereStampa::NumeroConvertitoN:
    case GenereStampa::SottoUno:
        return false;
    default:
        return true;
    }
}

} // namespace

QString testoVoce(const Voce &voce, const db::Value &valore, StatoStampa &s, bool vuotoZero)
{
    const QString testo = leggeIlTesto(voce.genere, vuotoZero) ? valore.toText() : QString();
    QString r;
    const auto importo = [&]() {
        if (vuotoZero && (valore.isNull() || trimBlanks(testo).isEmpty()))
            return Money();
        return importoDi(valore, voce.campo);
    };
    switch (voce.genere) {
    case GenereStampa::Testo:
        r = testo;
        break;
    // Whole, however long: the page narrows a text wider than its box.
    case GenereStampa::TestoN:
        r = testo;
        break;
    case GenereStampa::TestoRifilatoN:
        r = trimBlanks(testo);
        break;
    case GenereStampa::Importo:
        r = CALCIMPORTI(s, importo(), voce.n);
        break;
    case GenereStampa::ImportoVal:
        r = CALCIMPORTI(s, importo(), voce.n);
        if (!leggeNonZero(r))
            r.clear();
        break;
    case GenereStampa::ImportoUnita:
        r = importoUnita(s, importo(), voce.n);
        break;
    case GenereStampa::Numero:
        r = numeroIniziale(testo);
        s.VALORE = leadingNumber(testo);
        break;
    case GenereStampa::NumeroConvertito:
    case GenereStampa::NumeroConvertitoN: {
        s.VALORE = numeroDi(valore, voce.campo);
        if (s.VALORE != 0) {
            r = formaDecimale(s.VALORE);
            if (voce.genere == GenereStampa::NumeroConvertitoN)
                r = rightAligned(r, voce.n);
        }
        break;
    }
    case GenereStampa::Codice:
        r = leggeNonZero(testo) ? testo : QString();
        break;
    case GenereStampa::CodiceRifilato:
        r = leggeNonZero(testo) ? trimBlanks(testo) : QString();
        break;
    case GenereStampa::Segno:
        r = testo == QStringLiteral("1") ? QStringLiteral("X") : QStringLiteral(" ");
        break;
    case GenereStampa::SegnoSeUguale:
        r = testo == voce.lettera ? QStringLiteral("X") : QStringLiteral(" ");
        break;
    case GenereStampa::SegnoSeAltro:
        r = !trimBlanks(testo).isEmpty() && testo != voce.lettera ? QStringLiteral("X") : QStringLiteral(" ");
        break;
    case GenereStampa::Giorno:
        r = pezzoData(testo, 6, 2);
        break;
    case GenereStampa::Mese:
        r = pezzoData(testo, 4, 2);
        break;
    case GenereStampa::Anno:
        r = pezzoData(testo, 0, 4);
        break;
    case GenereStampa::MeseMA:
        r = pezzoData(testo, 4, 2);
        break;
    case GenereStampa::AnnoMA:
        r = pezzoData(testo, 0, 4);
        break;
    case GenereStampa::GiornoGM:
        r = pezzoData(testo, 2, 2);
        break;
    case GenereStampa::MeseGM:
        r = pezzoData(testo, 0, 2);
        break;
    case GenereStampa::Carattere:
        r = testo.mid(voce.n - 1, 1);
        break;
    case GenereStampa::MeseNonSpuntato:
        r = testo.mid(voce.n - 1, 1) == QStringLiteral("0") ? QStringLiteral("X") : QString();
        break;
    case GenereStampa::Contatore:
        r = (QString(16, QLatin1Char('0')) + trimBlanks(testo)).right(voce.n);
        break;
    case GenereStampa::DueCifre: {
        const QString d = (QStringLiteral("00") + trimBlanks(testo)).right(2);
        r = leggeNonZero(d) ? d : QString();
        break;
    }
    case GenereStampa::Maschera6:
    case GenereStampa::Maschera: {
        const Money m = importo();
        s.VALORE = m.toDouble();
        if (!m.isZero() && m.format(QStringLiteral("0.00")) != QStringLiteral("0,00")) {
            const QString f = m.format(voce.genere == GenereStampa::Maschera6 ? QStringLiteral("##0.#0")
                                                                        : QStringLiteral("####0.#0"));
            r = voce.genere == GenereStampa::Maschera6 ? rightAligned(f, 6) : f;
        }
        break;
    }
    case GenereStampa::Conteggio9: {
        const QString c = rightAligned(testo, 9);
        r = leggeNonZero(c) ? c : QString();
        break;
    }
    case GenereStampa::TestoNonNumeroZero: {
        const bool numerico = db::parseItalianNumber(testo).has_value();
        r = numerico && !leggeNonZero(testo) ? QString() : testo;
        break;
    }
    case GenereStampa::SottoUno:
        break; // worked out by the page from its three amounts
    }
    s.CAMPOINSTAMPA = r;
    return r;
}

double cellaCm(double corpo)
{
    return 0.6 * corpo / 72.0 * 2.54;
}

double lineaCm(double corpo)
{
    return 2320.0 / 2048.0 * corpo / 72.0 * 2.54;
}

int caratteriImportoMassimi()
{
    // What the formatters print for the archive's widest amounts, in whole
    // units and with decimals: -9999999999,99 is "-10000000000" and
    // "-9999999999,99"; a whole-unit amount (social security, never below
    // zero) 9999999999,99 is "10000000000" and "10000000000,00".
    static const int massimi = [] {
        int r = 0;
        for (int troncato : {0, 1}) {
            StatoStampa s;
            s.SW_TRONCATO = troncato;
            for (const Money m : {kImportoMassimo, -kImportoMassimo})
                r = std::max<int>(r, int(trimBlanks(CALCIMPORTI(s, m, 1)).size()));
            r = std::max<int>(r, int(trimBlanks(importoUnita(s, kImportoMassimo, 1)).size()));
        }
        return r;
    }();
    return massimi;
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
        const int spazio = std::max(1, std::min(40, int((kOrigineModuloCm + kLarghezzaModuloCm - v.colonna) / cellaCm(v.corpo))));
        if (!larghezza)
            return spazio;
        const int w = larghezza(v.fonte, v.campo);
        return std::clamp(w > 0 ? w : 2, 1, spazio);
    }
    case GenereStampa::Importo:
    case GenereStampa::ImportoVal:
    case GenereStampa::ImportoUnita:
        return std::max(v.n, caratteriImportoMassimi());
    case GenereStampa::TestoN:
    case GenereStampa::TestoRifilatoN:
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
    // A percentage keyed holds "999,99"; one imported any amount, printed
    // whole in letters no smaller than the pages' smallest: the box holds it.
    case GenereStampa::Maschera6:
    case GenereStampa::Maschera: {
        const int propri = v.genere == GenereStampa::Maschera6 ? 6 : 8;
        return std::max(propri, int(std::ceil(caratteriImportoMassimi() * kCorpoMinimo / v.corpo - 1e-9)));
    }
    case GenereStampa::Conteggio9:
        return 9;
    }
    return 1;
}

SpazioVoce spazioVoce(const Voce &v, const LarghezzaCampo &larghezza)
{
    const double cella = cellaCm(v.corpo);
    const double w = caratteriVoce(v, larghezza) * cella;
    // A right-aligned text ends where its n characters end; a wider one
    // starts left of the column, never over the neighbour on its left.
    const int n = larghezzaVoce(v);
    if (n > 0) {
        const double destra = v.colonna + n * cella;
        return {std::max(destra - w, v.sinistraMinima), destra};
    }
    return {v.colonna, v.destraMassima > v.colonna ? std::min(v.colonna + w, v.destraMassima) : v.colonna + w};
}

void limitaAlleVicine(std::vector<Voce> &voci, const std::vector<Voce> &altre)
{
    // Between two boxes side by side: a blank or so, so that two values
    // never read as one word.
    constexpr double kStaccoCaselle = 0.15;
    // A text printed as stored counts its own two characters here: its
    // field's width is the archive's, and the tests hold its box apart.
    const LarghezzaCampo senzaArchivio = [](Fonte, const QString &) { return 0; };
    std::vector<Voce> tutte = voci;
    tutte.insert(tutte.end(), altre.begin(), altre.end());
    // Two entries whose boxes may stand side by side: another field on the
    // same line, both printed together.
    const auto vicine = [](const Voce &v, const Voce &w) {
        return w.campo != v.campo && w.linea == v.linea
            && (w.gruppo.isEmpty() || v.gruppo.isEmpty() || w.gruppo == v.gruppo)
            && std::abs(w.riga - v.riga) < std::max(lineaCm(v.corpo), lineaCm(w.corpo)) - 1e-9;
    };
    for (Voce &v : voci) {
        const int n = larghezzaVoce(v);
        const SpazioVoce sp = spazioVoce(v);
        if (n > 0) {
            // Widened leftwards past its own characters: not over the box
            // on its left, counted by that box's own characters.
            if (caratteriVoce(v) <= n)
                continue;
            double minima = -1;
            for (const Voce &w : tutte) {
                if (!vicine(v, w))
                    continue;
                const int nw = larghezzaVoce(w);
                const double fine = nw > 0 ? w.colonna + nw * cellaCm(w.corpo) : spazioVoce(w, senzaArchivio).destra;
                if (fine + kStaccoCaselle > sp.sinistra && fine <= sp.destra - n * cellaCm(v.corpo) + 1e-9)
                    minima = std::max(minima, fine + kStaccoCaselle);
            }
            v.sinistraMinima = minima;
        } else {
            // Running rightwards: it ends before the next column on its line.
            double massima = -1;
            for (const Voce &w : tutte)
                if (vicine(v, w) && w.colonna > v.colonna + 1e-9 && w.colonna < sp.destra + kStaccoCaselle
                    && (massima < 0 || w.colonna - kStaccoCaselle < massima))
                    massima = w.colonna - kStaccoCaselle;
            v.destraMassima = massima;
        }
    }
}

} // namespace kv
