#include "printing/generi.h"

#include "shared/controllovalori.h"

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

QString primi(const QString &testo, int n)
{
    return testo.left(n);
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

QString testoVoce(const Voce &voce, const db::Value &valore, StatoStampa &s, bool vuotoZero)
{
    const QString testo = valore.toText();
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
    case GenereStampa::TestoN:
        r = primi(testo, voce.n);
        break;
    case GenereStampa::TestoRifilatoN:
        r = primi(trimBlanks(testo), voce.n);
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

} // namespace kv
