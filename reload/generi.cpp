/*
 * Sorts the values of a submission file into kinds and says, in Italian, why a value does not fit
 * its kind. For records made of coded elements, the caller first asks for the kind of an element
 * code and then tests the value against it. Those kinds come from a table built out of the shared
 * layouts on first use and only read afterwards. Records A and B have fixed positions, so their
 * checks slice the record directly and stop at the first wrong slice. Both paths share the same
 * small tests for digits, dates, months and amounts, and an empty optional means that nothing is
 * wrong.
 */
#include "generi.h"

#include "shared/controllovalori.h"
#include "shared/tracciatoau.h"
#include "shared/tracciatob.h"
#include "shared/tracciatofile.h"
#include "shared/tracciatog.h"
#include "shared/tracciatost.h"
#include "shared/tracciatosx.h"

#include <QHash>
#include <span>

namespace kv::ricarica {

namespace {

Genere genereDi(tracciato::Tipo t)
{
    using tracciato::Tipo;
    switch (t) {
    case Tipo::Testo:
    case Tipo::Codice: return Genere::Libero;
    case Tipo::Data: return Genere::Data;
    case Tipo::MeseAnno: return Genere::MeseAnno;
    case Tipo::Numero:
    case Tipo::Flag:
    case Tipo::Zeri: return Genere::Cifre;
    case Tipo::Anno: return Genere::Anno;
    case Tipo::Importo: return Genere::Importo;
    }
    return Genere::Libero;
}

// The signed amount has a kind of its own, because it alone may start with a minus. Rates and
// rounded amounts pass the same test as plain amounts.
Genere genereDi(tracciatog::Tipo t)
{
    using tracciatog::Tipo;
    switch (t) {
    case Tipo::Testo:
    case Tipo::Codice:
    case Tipo::CodiceFiscale:
    case Tipo::Carattere1:
    case Tipo::Carattere2:
    case Tipo::Carattere3: return Genere::Libero;
    case Tipo::Data: return Genere::Data;
    case Tipo::GiornoMese: return Genere::GiornoMese;
    case Tipo::Importo:
    case Tipo::ImportoArrotondato:
    case Tipo::Aliquota: return Genere::Importo;
    case Tipo::ImportoConSegno: return Genere::ImportoConSegno;
    case Tipo::Anno: return Genere::Anno;
    case Tipo::Numero3:
    case Tipo::Numero2:
    case Tipo::Numero5:
    case Tipo::Giorni:
    case Tipo::Flag:
    case Tipo::Cifra:
    case Tipo::Cifre:
    case Tipo::Conteggio:
    case Tipo::AnniMesi:
    case Tipo::Zeri2:
    case Tipo::Zeri10:
    case Tipo::SottoUnEuro: return Genere::Cifre;
    }
    return Genere::Libero;
}

// Brings a layout's colonna to the three characters an element code carries: "19" becomes "019",
// while one starting with a letter stays as written. The text must not be empty, since its first
// character is read unconditionally.
QString colonnaDi(const char *colonna)
{
    const QString c = QString::fromLatin1(colonna);
    return c.at(0).isDigit() ? c.rightJustified(3, QLatin1Char('0')) : c;
}

// Kinds by type letter, quadro and colonna ("HAU019"); the elements whose
// kind depends on their rigo are settled in genereElemento.
QHash<QString, Genere> costruisciGeneri()
{
    // Several tables feed the same prefix, as all the DC ones do. Inserting an existing key
    // replaces its kind, so if two tables name the same colonna the later call wins and the order
    // of the calls matters.
    QHash<QString, Genere> g;
    const auto voci = [&g](const char *chiave, std::span<const tracciato::Voce> v) {
        for (const tracciato::Voce &x : v)
            g.insert(QLatin1String(chiave) + colonnaDi(x.colonna), genereDi(x.tipo));
    };
    voci("EST", tracciatost::kRiga);
    voci("HAU", tracciatoau::kPercipiente);
    voci("HAU", tracciatoau::kCertificazione);
    const auto vociG = [&g](const char *quadro, std::span<const tracciatog::Voce> v) {
        for (const tracciatog::Voce &x : v)
            g.insert(QStringLiteral("G") + QLatin1String(quadro) + colonnaDi(x.colonna), genereDi(x.tipo));
    };
    vociG("DA", tracciatog::kDA);
    vociG("DB", tracciatog::kDB1);
    vociG("DB", tracciatog::kDB2);
    vociG("DC", tracciatog::kDC1a);
    vociG("DC", tracciatog::kDC1b);
    vociG("DC", tracciatog::kDC3);
    vociG("DC", tracciatog::kDC4);
    vociG("DC", tracciatog::kDCInpdap);
    vociG("DC", tracciatog::kDCInail);
    vociG("DD", tracciatog::kDD);
    for (const auto &m : tracciatog::kDCMesi)
        g.insert(QStringLiteral("GDC") + colonnaDi(m.colonna), Genere::Cifre);
    // Here the colonna is a number rather than a text, so it is padded on its own: 7 gives
    // "GDC007".
    for (const tracciatog::VoceSezione2 &v : tracciatog::kDC2)
        g.insert(QStringLiteral("GDC") + QString::number(v.colonna).rightJustified(3, QLatin1Char('0')), genereDi(v.tipo));
    return g;
}

// An empty text is not digits. This is what makes a blank value fail every kind that needs a
// number.
bool cifre(QByteArrayView t)
{
    if (t.isEmpty())
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Unlike the digit test, this one is true for an empty text; a blank is not a zero.
bool zeri(QByteArrayView t)
{
    for (char c : t)
        if (c != '0')
            return false;
    return true;
}

// Only spaces are dropped, and only from the view: the record's bytes stay untouched. A space
// between two digits remains and fails the digit test.
QByteArrayView senzaBianchi(QByteArrayView t)
{
    while (!t.isEmpty() && t.front() == ' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == ' ')
        t.chop(1);
    return t;
}

QString testo(QByteArrayView t)
{
    return QString::fromLatin1(t);
}

// A date written DDMMYYYY: a real calendar date.
bool data(QByteArrayView t)
{
    return t.size() == 8 && cifre(t) && dataGiornoPrimaValida(testo(t));
}

// A month written MMYYYY.
bool meseAnno(QByteArrayView t)
{
    return t.size() == 6 && cifre(t) && meseAnnoArchivioValido(testo(t.sliced(2, 4)) + testo(t.sliced(0, 2)));
}

// An amount: digits, then "," and its decimals (at most two) when there
// are any.
bool importo(QByteArrayView t)
{
    // Digits are needed on both sides of the comma: "12,5" and "12,50" pass, while ",50", "12,"
    // and "12,345" do not. A second comma fails as a non-digit among the decimals.
    const qsizetype virgola = t.indexOf(',');
    if (virgola < 0)
        return cifre(t);
    const qsizetype decimali = t.size() - virgola - 1;
    return cifre(t.sliced(0, virgola)) && decimali >= 1 && decimali <= 2 && cifre(t.sliced(virgola + 1));
}

} // namespace

Genere genereElemento(QChar tipo, QStringView codice)
{
    static const QHash<QString, Genere> generi = costruisciGeneri();
    // The length is tested first because the slices below need all eight characters.
    if (codice.size() != tracciatofile::kLunghezzaCodice)
        return Genere::Libero;
    const QStringView quadro = codice.sliced(0, 2), rigo = codice.sliced(2, 3), colonna = codice.sliced(5, 3);
    switch (tipo.unicode()) {
    case 'E':
        // Rigo 001 holds the linked agent's code.
        if (rigo == u"001")
            return Genere::Libero;
        break;
    case 'F': {
        // This record type is settled here and never reaches the table, which has no keys for it.
        if (quadro != u"SX")
            return Genere::Libero;
        // The three marks of the last rows; every other point an amount.
        for (const tracciatosx::Posto &p : tracciatosx::kSegni)
            if (rigo.toInt() == p.rigo && colonna == QLatin1String(p.voce.colonna))
                return Genere::Cifre;
        return Genere::Importo;
    }
    default:
        break;
    }
    // The rigo is left out of the key, so every row of a quadro shares its kinds: type H with code
    // "AU001019" looks up "HAU019".
    QString chiave;
    chiave.reserve(6);
    chiave += tipo;
    chiave += quadro;
    chiave += colonna;
    return generi.value(chiave, Genere::Libero);
}

std::optional<QString> valoreFuoriGenere(Genere g, QByteArrayView valore)
{
    if (g == Genere::Libero)
        return std::nullopt;
    // The value is judged without its padding, so one of blanks alone is refused by every kind
    // that gets this far.
    const QByteArrayView t = senzaBianchi(valore);
    switch (g) {
    case Genere::Libero: return std::nullopt;
    case Genere::Cifre:
        if (cifre(t))
            return std::nullopt;
        return QStringLiteral("non e' composto di sole cifre");
    case Genere::Anno:
        if (t.size() == 4 && cifre(t))
            return std::nullopt;
        return QStringLiteral("non e' un anno (AAAA)");
    case Genere::Data:
        if (data(t))
            return std::nullopt;
        return QStringLiteral("non e' una data (GGMMAAAA)");
    case Genere::GiornoMese:
        // The shared check takes the month first, so "3112" is passed on as "1231". The size test
        // must precede the slicing.
        if (t.size() == 4 && cifre(t) && giornoMeseArchivioValido(testo(t.sliced(2, 2)) + testo(t.sliced(0, 2))))
            return std::nullopt;
        return QStringLiteral("non e' un giorno e mese (GGMM)");
    case Genere::MeseAnno:
        if (meseAnno(t))
            return std::nullopt;
        return QStringLiteral("non e' un mese (MMAAAA)");
    case Genere::Importo:
        if (importo(t))
            return std::nullopt;
        return QStringLiteral("non e' un importo positivo");
    case Genere::ImportoConSegno:
        // One minus at most is removed: "-12,50" is tested as "12,50", while "-" alone and "--5"
        // are refused.
        if (importo(t.startsWith('-') ? t.sliced(1) : t))
            return std::nullopt;
        return QStringLiteral("non e' un importo");
    }
    return std::nullopt;
}

// Slices are tested untrimmed, so a blank in a digit field is an error. The record must be long
// enough for every position, since slicing does not check it.
std::optional<QString> recordAErrato(QByteArrayView r)
{
    using namespace tracciatofile;
    const auto fetta = [&r](Posizione p) { return r.sliced(p.indice(), p.lunghezza); };
    const auto errore = [](Posizione p, const QString &cosa) {
        return QStringLiteral("posizione %1: ").arg(p.da) + cosa;
    };
    if (!cifre(fetta(kTipoFornitoreA)))
        return errore(kTipoFornitoreA, QStringLiteral("il tipo fornitore non e' composto di sole cifre"));
    const QByteArrayView sesso = fetta(kSessoA);
    if (sesso != " " && sesso != "M" && sesso != "F")
        return errore(kSessoA, QStringLiteral("il sesso '%1' non e' M o F").arg(testo(sesso)));
    // All zeros stand for no birth date and pass; blanks do not.
    if (!zeri(fetta(kNascitaA)) && !data(fetta(kNascitaA)))
        return errore(kNascitaA, QStringLiteral("la data di nascita '%1' non e' una data (GGMMAAAA)").arg(testo(fetta(kNascitaA))));
    for (Posizione p : kCapA)
        if (!cifre(fetta(p)))
            return errore(p, QStringLiteral("il CAP '%1' non e' composto di sole cifre").arg(testo(fetta(p))));
    for (Posizione p : kRiservatiA)
        if (!cifre(fetta(p)))
            return errore(p, QStringLiteral("il campo '%1' non e' composto di sole cifre").arg(testo(fetta(p))));
    return std::nullopt;
}

std::optional<QString> recordBErrato(QByteArrayView r)
{
    using namespace tracciatob;
    for (const Fetta &f : kTracciatoB) {
        // A slice is checked only when both of its alternatives are numeric, since otherwise it
        // may rightly hold text.
        const bool numero = f.si.forma == tracciatob::Forma::Numero && f.no.forma == tracciatob::Forma::Numero;
        if (!numero)
            continue;
        const auto vuota = [](const Contenuto &k) { return k.regola == Regola::Riempitivo; };
        // A slice counts as a date when at least one alternative is a date and the other is a date
        // or filler. With filler on both sides it is neither date nor month, and only its digits
        // are checked.
        const bool data = (f.si.regola == Regola::Data || vuota(f.si)) && (f.no.regola == Regola::Data || vuota(f.no)) &&
                          !(vuota(f.si) && vuota(f.no));
        const bool mese = (f.si.regola == Regola::Mese || vuota(f.si)) && (f.no.regola == Regola::Mese || vuota(f.no)) &&
                          !(vuota(f.si) && vuota(f.no));
        for (int i = 0; i < f.volte; ++i) {
            // Positions count from 1 and repeated slices lie side by side: with a start of 100 and
            // a length of 8, the third begins at 116, which is index 115.
            const int da = f.da + i * f.lunghezza;
            const QByteArrayView t = r.sliced(da - 1, f.lunghezza);
            const auto errore = [&](const QString &cosa) {
                return QStringLiteral("posizione %1: il valore '%2' ").arg(da).arg(testo(t)) + cosa;
            };
            if (!cifre(t))
                return errore(QStringLiteral("non e' composto di sole cifre"));
            // The local flag hides the function of the same name, hence the qualified call. Zeros
            // pass as no date, whatever the slice's length.
            if (data && !zeri(t) && !(f.lunghezza == 8 && ::kv::ricarica::data(t)))
                return errore(QStringLiteral("non e' una data (GGMMAAAA)"));
            if (mese && !zeri(t) && !(f.lunghezza == 6 && meseAnno(t)))
                return errore(QStringLiteral("non e' un mese (MMAAAA)"));
        }
    }
    return std::nullopt;
}

} // namespace kv::ricarica
