#include "quadrilavdip.h"

#include "scritturacomune.h"
#include "platform/ascii.h"
#include "shared/centesimi.h"
#include "shared/controllovalori.h"
#include "shared/numbers.h"

#include <charconv>
#include <iterator>

namespace kv::invio::lavdip {

namespace {

QString trimmed(const db::Value &v)
{
    return trimBlanks(v.toText());
}

// The value's text without the blanks around it, in the encoder's text to
// write: its room serves every value, so that a field writer leaving it
// holding the text written takes no new room for it.
QString &rifilato(Codificatore &c, const db::Value &v)
{
    QString &t = c.testoDaScrivere();
    if (const QString *testo = std::get_if<QString>(&v.raw()))
        t.append(trimBlanks(QStringView(*testo)));
    else
        t.append(trimmed(v));
    return t;
}

// A number field's value as its writer checks it: a stored whole number
// its own digits, a text trimmed as it stands ("0" when blank), so that a
// text holding anything but digits is refused by the writer, never read as
// the digits it begins with. Formed in the encoder's text to write, whose
// room serves every value.
QString &numeroIniziale(Codificatore &c, const db::Value &v)
{
    QString &t = c.testoDaScrivere();
    if (v.isNumber() && !(v.isReal() && v.toDouble() != double(v.toInt()))) {
        char cifre[24];
        const char *fine = std::to_chars(std::begin(cifre), std::end(cifre), v.toInt()).ptr;
        t.append(QLatin1StringView(cifre, fine - cifre));
        return t;
    }
    rifilato(c, v);
    if (t.isEmpty())
        t.append(QLatin1Char('0'));
    return t;
}

// The field as an amount rounded to whole units, halves up.
std::int64_t arrotondato(Money m)
{
    return (m + Money::fromCents(50)).floorUnits();
}

} // namespace

std::span<const Voce> tabellaDA() { return tracciatog::kDA; }
std::span<const Voce> tabellaDB1() { return tracciatog::kDB1; }
std::span<const Voce> tabellaDB2() { return tracciatog::kDB2; }
std::span<const Voce> tabellaDCSezione1a() { return tracciatog::kDC1a; }
std::span<const Voce> tabellaDCSezione1b() { return tracciatog::kDC1b; }
std::span<const Voce> tabellaDCSezione3() { return tracciatog::kDC3; }
std::span<const Voce> tabellaDCSezione4() { return tracciatog::kDC4; }
std::span<const Voce> tabellaDCInpdap() { return tracciatog::kDCInpdap; }
std::span<const Voce> tabellaDCInail() { return tracciatog::kDCInail; }
std::span<const Voce> tabellaDD() { return tracciatog::kDD; }
std::span<const VoceSezione2> tabellaDCSezione2() { return tracciatog::kDC2; }

Money importoDi(const db::Value &v, const QString &campo)
{
    if (v.isNull())
        return Money();
    if (v.isNumber()) {
        if (oltreIlCentesimo(v.toDouble()))
            throw ErroreCodifica(ErrValoreNonAmmesso, messaggioOltreIlCentesimo(QString::number(v.toDouble(), 'g', 17), campo),
                                 campo);
        return Money::fromDouble(v.toDouble());
    }
    const QString t = trimBlanks(v.toText());
    if (t.isEmpty())
        return Money();
    if (oltreIlCentesimo(t))
        throw ErroreCodifica(ErrValoreNonAmmesso, messaggioOltreIlCentesimo(t, campo), campo);
    const std::optional<Money> m = Money::fromText(t);
    if (!m)
        throw ErroreCodifica(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"), campo);
    return *m;
}

namespace {

// One writer per value kind: the stored value (never Null here) becomes the
// text its field writer takes.
using Scrittura = void (*)(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v,
                           int larghezza, const QString &campo);

// The stored text trimmed and cut to `larghezza`, when it is one the
// encoder writes as it stands (testoStampabile): most are.
std::optional<QStringView> stampabile(const db::Value &v, int larghezza, bool conPiu)
{
    const QString *proprio = std::get_if<QString>(&v.raw());
    if (!proprio)
        return std::nullopt;
    QStringView t = trimBlanks(QStringView(*proprio));
    // A text longer than its slice is cut apart, and the cut listed.
    if (larghezza > 0 && t.size() > larghezza)
        return std::nullopt;
    if (t.isEmpty() || t.size() > kLunghezzaValore || (!conPiu && t.startsWith(QLatin1Char('+'))) ||
        !printableAsciiCapitals(t))
        return std::nullopt;
    return t;
}

// The stored text trimmed, cleaned as the file carries it (testoPulito),
// and cut to `larghezza` when the layout cuts it there: a cut is listed,
// never made in silence.
QString tagliato(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int larghezza,
                 const QString &campo)
{
    QString valore = trimBlanks(testoPulito(trimmed(v)));
    if (larghezza > 0 && valore.size() > larghezza) {
        c.segnaTaglio(campo, c.nomeElemento(rigo, colonna.testo), valore, larghezza);
        valore = trimBlanks(valore.left(larghezza));
    }
    return valore;
}

void testo(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int larghezza,
           const QString &campo)
{
    if (const std::optional<QStringView> t = stampabile(v, larghezza, false)) {
        c.testoStampabile(rigo, colonna, *t);
        return;
    }
    QString valore = tagliato(c, rigo, colonna, v, larghezza, campo);
    c.CAMPOTESTO(rigo, colonna.testo, valore);
}

void codice(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int larghezza,
            const QString &campo)
{
    if (const std::optional<QStringView> t = stampabile(v, larghezza, true)) {
        c.testoStampabile(rigo, colonna, *t);
        return;
    }
    QString valore = tagliato(c, rigo, colonna, v, larghezza, campo);
    c.CAMPOTESTOFISSO(rigo, colonna.testo, valore);
}

// The pieces of the stored value's text joined in the encoder's text to
// write.
QString &unione(Codificatore &c, const db::Value &v, std::initializer_list<std::pair<qsizetype, qsizetype>> pezzi)
{
    const QString *proprio = std::get_if<QString>(&v.raw());
    const QString altro = proprio ? QString() : v.toText();
    QString &t = c.testoDaScrivere();
    scrittura::unisci(proprio ? *proprio : altro, pezzi, t);
    return t;
}

// The writers' work text becomes `testo`, in its own room.
void lavoro(Codificatore &c, const QString &testo)
{
    QString &t = c.stato().TestoLavoro;
    t.resize(0);
    t.append(testo);
}

// The digits `cifre` (printable ASCII, at most 16) as the number writers
// put them in an element: right-aligned after blanks.
void cifreAllineate(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, QStringView cifre)
{
    std::array<char16_t, kLunghezzaValore> elemento;
    std::fill(elemento.begin(), elemento.end() - cifre.size(), u' ');
    std::copy(cifre.utf16(), cifre.utf16() + cifre.size(), elemento.end() - cifre.size());
    c.testoStampabile(rigo, colonna, QStringView(elemento.data(), elemento.size()));
}

void data(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int, const QString &)
{
    QString &valore = unione(c, v, {{6, 2}, {4, 2}, {0, 4}});   // YYYYMMDD as DDMMYYYY
    lavoro(c, valore);
    // A real date (as nearly all are) is eight digits, never all zeros: the
    // date writer would pass it and write it as a number, as here.
    if (dataGiornoPrimaValida(valore)) {
        cifreAllineate(c, rigo, colonna, valore);
        return;
    }
    c.CAMPODATA(rigo, colonna.testo, valore);
}

void giornoMese(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
                const db::Value &v, int, const QString &)
{
    QString &valore = unione(c, v, {{2, 2}, {0, 2}});   // MMDD as DDMM
    lavoro(c, valore);
    c.CAMPOGIORNOMESE(rigo, colonna.testo, valore);
}

// A zero amount is never written and leaves no formatted amount, as its
// field writer would have it; most amounts of a certification are zero.
bool zero(Codificatore &c, Money m)
{
    if (!m.isZero())
        return false;
    c.stato().svuotaImporto();
    return true;
}

// The amount of an Importo (CAMPOPOSITIVO) or, `conSegno`, of an
// ImportoConSegno (CAMPONONZERO).
void importoDa(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
               Money m, int larghezza, bool conSegno)
{
    if (zero(c, m) || c.scriviImportoIntero(rigo, colonna, m, larghezza, conSegno))
        return;
    c.CALCIMPORTI(m, larghezza);
    if (conSegno)
        c.CAMPONONZERO(rigo, colonna.testo, c.importoDaScrivere());
    else
        c.CAMPOPOSITIVO(rigo, colonna.testo, c.importoDaScrivere());
}

void importo(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int larghezza,
             const QString &campo)
{
    importoDa(c, rigo, colonna, importoDi(v, campo), larghezza, false);
}

void importoConSegno(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
                     const db::Value &v, int larghezza,
                     const QString &campo)
{
    importoDa(c, rigo, colonna, importoDi(v, campo), larghezza, true);
}

// Whole units, halves up; with two decimals the whole units in that form.
void importoArrotondato(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
                        const db::Value &v, int larghezza,
                        const QString &campo)
{
    const std::int64_t unita = arrotondato(importoDi(v, campo));
    if (zero(c, Money::fromCents(unita * 100)))
        return;
    QString &valore = c.testoDaScrivere();
    if (c.stato().FlagNonTroncati == 1) {
        c.CALCIMPORTI(Money::fromCents(unita * 100), larghezza > 0 ? larghezza : 11);
        valore.append(c.stato().ImportoFormattato);
    } else {
        char cifre[24];
        const char *fine = std::to_chars(std::begin(cifre), std::end(cifre), unita).ptr;
        valore.append(QLatin1StringView(cifre, fine - cifre));
    }
    c.CAMPOPOSITIVO(rigo, colonna.testo, valore);
}

void aliquota(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
              const db::Value &v, int, const QString &)
{
    QString &valore = c.testoDaScrivere();
    if (const QString *testo = std::get_if<QString>(&v.raw()))
        valore.append(*testo);
    else
        valore.append(v.toText());
    c.CAMPOIMPORTO(rigo, colonna.testo, valore);
}

// A whole number stored as one, from 1 to the largest of `zeri` digits (as
// nearly all codes of digits are), as the writer of such a code puts it:
// its digits after zeros to `zeri` places, right-aligned. False, having
// written nothing, for any other value, which goes that writer's way.
template <int zeri>
bool numeroConZeri(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v)
{
    static_assert(zeri >= 1 && zeri <= 9);
    const std::int64_t *n = std::get_if<std::int64_t>(&v.raw());
    std::int64_t limite = 1;
    for (int i = 0; i < zeri; ++i)
        limite *= 10;
    if (!n || *n <= 0 || *n >= limite)
        return false;
    std::array<char16_t, zeri> cifre;
    std::int64_t resto = *n;
    for (int i = zeri - 1; i >= 0; --i, resto /= 10)
        cifre[size_t(i)] = char16_t(u'0' + resto % 10);
    cifreAllineate(c, rigo, colonna, QStringView(cifre.data(), cifre.size()));
    return true;
}

// A field writer of the encoder (CAMPOANNO, CAMPOZERI2, ...).
using ScritturaCampo = void (Codificatore::*)(std::int64_t, const QString &, QString &);

// The value as `forma` gives it (numeroIniziale, rifilato) to the field
// writer `scrivi`.
template <QString &(*forma)(Codificatore &, const db::Value &), ScritturaCampo scrivi>
void formatoPer(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int,
                const QString &)
{
    (c.*scrivi)(rigo, colonna.testo, forma(c, v));
}

// A code of `zeri` digits (CAMPOZERI2, 3, 5: `scrivi`): a whole number
// stored in range as its digits, any other value as that writer takes it.
template <int zeri, ScritturaCampo scrivi>
void numeroZeri(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int larghezza,
                const QString &campo)
{
    if (!numeroConZeri<zeri>(c, rigo, colonna, v))
        formatoPer<numeroIniziale, scrivi>(c, rigo, colonna, v, larghezza, campo);
}

void giorni(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
            const db::Value &v, int, const QString &)
{
    QString &valore = numeroIniziale(c, v);
    c.soloCifreNelCampo(rigo, colonna.testo, valore);
    c.CAMPOPOSITIVO(rigo, colonna.testo, valore);
}

void flag(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int, const QString &)
{
    QString &valore = rifilato(c, v);
    if (valore != QLatin1String("1"))
        return;
    c.CAMPONUMERO(rigo, colonna.testo, valore);
}

void cifra(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int, const QString &)
{
    QString &valore = rifilato(c, v);
    c.soloCifreNelCampo(rigo, colonna.testo, valore);
    // Its last digit, "0" when blank.
    if (valore.isEmpty())
        valore.append(QLatin1Char('0'));
    else
        valore.remove(0, valore.size() - 1);
    c.CAMPOPOSITIVO(rigo, colonna.testo, valore);
}

// The digits as typed ("05" stays "05"), and counts as plain digits.
void cifre(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, int, const QString &)
{
    QString &valore = rifilato(c, v);
    c.soloCifreNelCampo(rigo, colonna.testo, valore);
    c.CAMPOPOSITIVO(rigo, colonna.testo, valore);
}

void anniMesi(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
              const db::Value &v, int, const QString &)
{
    QString &valore = rifilato(c, v);
    c.soloCifreNelCampo(rigo, colonna.testo, valore);
    // Its last two digits, zeros before one or none.
    if (valore.size() >= 2)
        valore.remove(0, valore.size() - 2);
    else
        valore.insert(0, QLatin1StringView("00", 2 - valore.size()));
    c.CAMPOPOSITIVO(rigo, colonna.testo, valore);
}

template <int k>
void carattere(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna,
               const db::Value &v, int, const QString &)
{
    // The character at k, none past the text's end.
    QString &valore = c.testoDaScrivere();
    const QString *proprio = std::get_if<QString>(&v.raw());
    const QString altro = proprio ? QString() : v.toText();
    const QString &testo = proprio ? *proprio : altro;
    if (k < testo.size())
        valore.append(testo.at(k));
    c.CAMPOTESTO(rigo, colonna.testo, valore);
}

Scrittura scritturaDi(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Testo: return testo;
    case Tipo::Codice:
    case Tipo::CodiceFiscale: return codice;
    case Tipo::Data: return data;
    case Tipo::GiornoMese: return giornoMese;
    case Tipo::Importo: return importo;
    case Tipo::ImportoConSegno: return importoConSegno;
    case Tipo::ImportoArrotondato: return importoArrotondato;
    case Tipo::Aliquota: return aliquota;
    case Tipo::Numero3: return numeroZeri<3, &Codificatore::CAMPOZERI3>;
    case Tipo::Anno: return formatoPer<numeroIniziale, &Codificatore::CAMPOANNO>;
    case Tipo::Numero2: return numeroZeri<2, &Codificatore::CAMPOZERI2>;
    case Tipo::Numero5: return numeroZeri<5, &Codificatore::CAMPOZERI5>;
    case Tipo::Giorni: return giorni;
    case Tipo::Flag: return flag;
    case Tipo::Cifra: return cifra;
    case Tipo::Cifre:
    case Tipo::Conteggio: return cifre;
    case Tipo::AnniMesi: return anniMesi;
    case Tipo::Zeri2: return formatoPer<rifilato, &Codificatore::CAMPOZERI2>;
    case Tipo::Zeri10: return formatoPer<rifilato, &Codificatore::CAMPOZERI10>;
    case Tipo::Carattere1: return carattere<0>;
    case Tipo::Carattere2: return carattere<1>;
    case Tipo::Carattere3: return carattere<2>;
    case Tipo::SottoUnEuro: break;   // formed by the quadro DD writer from its group
    }
    return nullptr;
}

} // namespace

// A stored number zero is the value of most fields of a certification: the
// numeric kinds write nothing for it, some clearing the formatted amount as
// their field writer does; the others go their way.
bool zeroPassato(Codificatore &c, Tipo tipo)
{
    switch (zeroDi(tipo)) {
    case Zero::PassatoAzzerando:
        c.stato().svuotaImporto();
        return true;
    case Zero::Passato:
        return true;
    case Zero::Scritto:
        break;
    }
    return false;
}

bool scrivi(Codificatore &c, std::int64_t rigo, const QString &colonna, const db::Value &v, Tipo tipo, int larghezza,
            const QString &campo)
{
    return scrivi(c, rigo, colonna, v, tipo, larghezza, campo, campo.isEmpty() ? nullptr : campoDaControllare(campo));
}

bool scriviValore(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, const db::Value &v, Tipo tipo,
                  int larghezza, const QString &campo, const Campo *catalogo, scrittura::Accettati *accettati,
                  const void *voce)
{
    const Scrittura scrittura = scritturaDi(tipo);
    if (!scrittura)
        return false;
    // The value is one its entry box takes, or nothing is written.
    if (catalogo && !(accettati && accettati->gia(voce, v))) {
        controllaValore(catalogo, campo, v, [&] { return campo; }, c.codiciDelleTabelle());
        if (accettati)
            accettati->accettato(v);
    }
    // Written when the record grew or a full one was stored.
    const qsizetype prima = c.lunghezzaRecordCorrente();
    const std::int64_t servizioPrima = c.stato().ContatoreServizio;
    scrittura(c, rigo, colonna, v, larghezza, campo);
    return c.lunghezzaRecordCorrente() != prima || c.stato().ContatoreServizio != servizioPrima;
}

bool scriviImporto(Codificatore &c, std::int64_t rigo, const ColonnaElemento &colonna, double numero, Tipo tipo,
                   int larghezza)
{
    const qsizetype prima = c.lunghezzaRecordCorrente();
    const std::int64_t servizioPrima = c.stato().ContatoreServizio;
    // What importoDi gives for a stored number; one beyond the cent is
    // refused there (the caller names its field).
    if (oltreIlCentesimo(numero)) [[unlikely]] {
        const QString elemento =
            c.stato().QuadroCorrente + padLeftZeros(QString::number(rigo), 3) + padLeftZeros(colonna.testo, 3);
        throw ErroreCodifica(ErrValoreNonAmmesso, messaggioOltreIlCentesimo(QString::number(numero, 'g', 17), elemento),
                             elemento);
    }
    importoDa(c, rigo, colonna, Money::fromDouble(numero), larghezza, tipo == Tipo::ImportoConSegno);
    return c.lunghezzaRecordCorrente() != prima || c.stato().ContatoreServizio != servizioPrima;
}

} // namespace kv::invio::lavdip
