#include "riscontro.h"

#include "codificatore.h"
#include "quadrilavdip.h"
#include "quadrosx.h"

#include "shared/appartenenza.h"
#include "shared/numbers.h"
#include "shared/tracciatoau.h"
#include "shared/tracciatofile.h"
#include "shared/tracciatog.h"
#include "shared/tracciatost.h"
#include "shared/tracciatosx.h"

#include "platform/win1252.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace kv::invio {

namespace {

using Testo = RiscontroArchivio::Testo;

// The text `t` added to `testi`.
Testo aggiungi(QString &testi, QStringView t)
{
    const Testo r{int(testi.size()), int(t.size())};
    testi.append(t);
    return r;
}

QStringView vista(const QString &testi, Testo t)
{
    return QStringView(testi).sliced(t.da, t.n);
}

// Room for `n` more characters at the end of `testi`, which grows by half
// at least when it must: texts are added one after the other.
QChar *spazio(QString &testi, qsizetype n)
{
    const qsizetype prima = testi.size();
    if (testi.capacity() < prima + n)
        testi.reserve(std::max(prima + n, testi.capacity() + testi.capacity() / 2 + 64));
    testi.resize(prima + n);
    return testi.data() + prima;
}

// The text in capitals (as QString::toUpper gives it) added to `testi`.
Testo aggiungiMaiuscolo(QString &testi, QStringView t)
{
    for (QChar c : t)
        if (c.unicode() >= 0x80)
            return aggiungi(testi, t.toString().toUpper());
    const Testo r{int(testi.size()), int(t.size())};
    QChar *p = spazio(testi, t.size());
    for (QChar c : t)
        *p++ = c >= u'a' && c <= u'z' ? QChar(c.unicode() - 0x20) : c;
    return r;
}

bool spazioBianco(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Bytes of plain ASCII with no white space at their ends (as QString::
// trimmed of their Latin-1 reading drops it); none when a byte is past ASCII.
std::optional<QByteArrayView> asciiSenzaBianchi(QByteArrayView b)
{
    const char *inizio = b.data(), *fine = inizio + b.size();
    for (const char *c = inizio; c < fine; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return std::nullopt;
    while (inizio < fine && spazioBianco(*inizio))
        ++inizio;
    while (fine > inizio && spazioBianco(fine[-1]))
        --fine;
    return QByteArrayView(inizio, fine - inizio);
}

char maiuscola(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 0x20) : c;
}

// A field of the current row of `q` as field().toText() gives it, with no
// blank at its ends and in capitals when `pulito`, added to `testi`: plain
// ASCII, most fields, straight from the engine's bytes.
Testo aggiungiCampo(QString &testi, const db::Cursor &q, int colonna, bool pulito)
{
    if (const std::optional<QByteArrayView> b = q.textBytes(colonna)) {
        const char *inizio = b->data(), *fine = inizio + b->size();
        bool ascii = true;
        for (const char *c = inizio; c < fine; ++c)
            ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
        if (ascii) {
            if (pulito) {
                while (inizio < fine && *inizio == ' ')
                    ++inizio;
                while (fine > inizio && fine[-1] == ' ')
                    --fine;
            }
            const Testo r{int(testi.size()), int(fine - inizio)};
            QChar *p = spazio(testi, fine - inizio);
            for (const char *c = inizio; c < fine; ++c)
                *p++ = QLatin1Char(pulito ? maiuscola(*c) : *c);
            return r;
        }
    }
    const QString v = q.field(colonna).toText();
    return pulito ? aggiungiMaiuscolo(testi, trimBlanks(QStringView(v))) : aggiungi(testi, v);
}

// The bytes of a file's element as a text with no white space at its ends
// (QString::trimmed of their Latin-1 reading), in capitals when asked,
// added to `testi`.
Testo aggiungiDalFile(QString &testi, QByteArrayView b, bool maiuscolo)
{
    const std::optional<QByteArrayView> t = asciiSenzaBianchi(b);
    if (!t) {
        const QString l = QString::fromLatin1(b).trimmed();
        return maiuscolo ? aggiungi(testi, l.toUpper()) : aggiungi(testi, l);
    }
    const Testo r{int(testi.size()), int(t->size())};
    QChar *p = spazio(testi, t->size());
    for (char c : *t)
        *p++ = QLatin1Char(maiuscolo ? maiuscola(c) : c);
    return r;
}

// Whether the bytes of a file's element, read as aggiungiDalFile reads them
// in capitals, are the text `t`.
bool ugualeDalFile(QStringView t, QByteArrayView b)
{
    const std::optional<QByteArrayView> a = asciiSenzaBianchi(b);
    if (!a)
        return QString::fromLatin1(b).trimmed().toUpper() == t;
    if (a->size() != t.size())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] != QLatin1Char(maiuscola((*a)[i])))
            return false;
    return true;
}

// The period of a row as the file writes it, added to `testi`: "YYYYMM"
// becomes "MMYYYY"; none when the row has none.
Testo periodoNelFile(QString &testi, QStringView st1)
{
    const QStringView t = trimBlanks(st1);
    if (t.size() != 6 || t == u"000000")
        return {int(testi.size()), 0};
    for (QChar c : t)
        if (!c.isDigit())
            return aggiungi(testi, t);
    const Testo r{int(testi.size()), 6};
    testi.append(t.sliced(4, 2));
    testi.append(t.first(4));
    return r;
}

QString chiave(const QString &ditta, QStringView valore)
{
    QString k = ditta + QLatin1Char('|');
    k += valore;
    return k;
}

// The place of a company's name in `ditte`, added when not there.
int indiceDitta(QStringList &ditte, const QString &nome)
{
    const qsizetype i = ditte.indexOf(nome);
    if (i >= 0)
        return int(i);
    ditte.append(nome);
    return int(ditte.size() - 1);
}

QString nomeDitta(const QString &ditta)
{
    return ditta.isEmpty() ? QStringLiteral("del dichiarante") : QStringLiteral("della ditta collegata ") + ditta;
}

// A place of an element as the comparison packs it: the module (or 0), the
// rigo and the colonna.
constexpr std::uint64_t postoDi(std::uint64_t modulo, std::uint64_t rigo, std::uint64_t colonna)
{
    return (modulo << 32) | (rigo << 12) | colonna;
}
constexpr int rigoDelPosto(std::uint64_t k) { return int((k >> 12) & 0xFFFFF); }
constexpr int colonnaDelPosto(std::uint64_t k) { return int(k & 0xFFF); }

// Digits of a slice, or -1 when it holds anything else.
int numeroDelleCifre(QByteArrayView b)
{
    int n = 0;
    for (char c : b) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The digits of an element's value as the writers form it: an amount in
// whole units or with its two decimals (after "," or "."), a mark as its
// digit (`importo` false); its sign, its whole digits (17 at most) and its
// decimals (none, or two). Nullopt for anything else.
struct CifreNelFile {
    bool negativo = false;
    QByteArrayView interi, decimi;
};

constexpr std::uint64_t kOttoBlanchi = 0x2020202020202020ull;
constexpr bool kPiccolo = std::endian::native == std::endian::little;

// Past the blanks (spaces) at the start of the bytes up to `fine`, eight
// told at once where the machine's order lets them be (a value stands in
// 16 bytes, most of them blanks); the last few may be left to the caller.
const char *oltreIBlanchi(const char *inizio, const char *fine)
{
    while (kPiccolo && fine - inizio >= 8) {
        std::uint64_t otto;
        std::memcpy(&otto, inizio, 8);
        if (const std::uint64_t altro = otto ^ kOttoBlanchi)
            return inizio + std::countr_zero(altro) / 8;
        inizio += 8;
    }
    return inizio;
}

std::optional<CifreNelFile> cifreNelFile(QByteArrayView v, bool importo)
{
    // White space at the ends dropped, as QByteArrayView::trimmed does: an
    // amount stands right in its 16 bytes, most of them blanks.
    const char *fine = v.data() + v.size();
    const char *inizio = oltreIBlanchi(v.data(), fine);
    while (inizio < fine && spazioBianco(*inizio))
        ++inizio;
    while (fine > inizio && spazioBianco(fine[-1]))
        --fine;
    CifreNelFile c;
    if (inizio < fine && *inizio == '-') {
        c.negativo = true;
        ++inizio;
    }
    const char *p = inizio;
    while (p < fine && *p >= '0' && *p <= '9' && p - inizio < 17)
        ++p;
    if (p == inizio)
        return std::nullopt;
    c.interi = QByteArrayView(inizio, p - inizio);
    if (p < fine) {
        if ((*p != ',' && *p != '.') || fine - p - 1 != 2 || !importo)
            return std::nullopt;
        if (p[1] < '0' || p[1] > '9' || p[2] < '0' || p[2] > '9')
            return std::nullopt;
        c.decimi = QByteArrayView(p + 1, 2);
    }
    return c;
}

// The value of an element as the writers form it, read from its bytes (as
// cifreNelFile reads them): in cents for an amount (`importo`), as the
// number for a mark. Nullopt for anything else.
std::optional<std::int64_t> valoreNelFile(QByteArrayView v, bool importo)
{
    const std::optional<CifreNelFile> c = cifreNelFile(v, importo);
    if (!c)
        return std::nullopt;
    std::int64_t interi = 0;
    for (char d : c->interi)
        interi = interi * 10 + (d - '0');
    const std::int64_t decimi = c->decimi.isEmpty() ? 0 : (c->decimi[0] - '0') * 10 + (c->decimi[1] - '0');
    const std::int64_t n = importo ? interi * 100 + decimi : interi;
    return c->negativo ? -n : n;
}

// An amount of the archive as the run writes it, in cents: whole units
// rounded down when truncated; 0 for none, a blank or a text that is no
// amount (the writers refuse such a text before any file).
std::int64_t importoInArchivio(const db::Value &v, bool nonTroncati)
{
    std::optional<Money> m;
    if (v.isNumber())
        m = Money::tryFromDouble(v.toDouble());
    else if (v.isText() && !trimBlanks(v.toText()).isEmpty())
        m = Money::fromText(v.toText());
    if (!m)
        return 0;
    return nonTroncati ? m->cents() : m->floorUnits() * 100;
}

// A whole number by its digits, as QString::number gives it, written
// backwards from `fine` (24 bytes of room): where they start.
char *cifreFinoA(char *fine, std::int64_t n)
{
    char *p = fine;
    std::uint64_t u = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        *--p = '-';
    return p;
}

// The same as a text: records G form hundreds of thousands.
QString cifreDelNumero(std::int64_t n)
{
    char b[24];
    const char *p = cifreFinoA(b + sizeof b, n);
    return QString::fromLatin1(p, b + sizeof b - p);
}

QString importoInChiaro(std::int64_t centesimi)
{
    return Money::fromCents(centesimi).format(QStringLiteral("##########0.#0"));
}

// ---- the values of records E and H, as the layouts form them ----------------

using tracciato::Tipo;

// A colonna of three characters.
using Colonna = std::array<char, 3>;

Colonna colonnaDi(const char *c)
{
    return {c[0], c[1], c[2]};
}

// The entry of `voci` at `colonna`; null when the layout has none.
const tracciato::Voce *voceDi(std::span<const tracciato::Voce> voci, const Colonna &colonna)
{
    for (const tracciato::Voce &v : voci)
        if (colonnaDi(v.colonna) == colonna)
            return &v;
    return nullptr;
}

// The entries of a layout by their colonne of three digits, looked up by
// index: the comparison asks for one for each element of a file.
class VociPerColonna {
public:
    explicit VociPerColonna(std::span<const tracciato::Voce> voci) : m_voci(voci)
    {
        m_perColonna.fill(nullptr);
        // The first entry of a colonna, as voceDi finds it.
        for (const tracciato::Voce &v : voci) {
            const int n = numeroDelleCifre(QByteArrayView(colonnaDi(v.colonna).data(), 3));
            if (n >= 0 && !m_perColonna[size_t(n)])
                m_perColonna[size_t(n)] = &v;
        }
    }
    // voceDi(voci, colonna).
    const tracciato::Voce *voce(const Colonna &colonna) const
    {
        const int n = numeroDelleCifre(QByteArrayView(colonna.data(), 3));
        return n >= 0 ? m_perColonna[size_t(n)] : voceDi(m_voci, colonna);
    }

private:
    std::span<const tracciato::Voce> m_voci;
    std::array<const tracciato::Voce *, 1000> m_perColonna;
};

// Digits with no blank at their ends and no leading zero, padded with zeros
// to `larghezza` (a date, a month); none for a value of 0 or nothing.
QString cifreSenzaZeri(QStringView t, int larghezza = 0)
{
    t = trimBlanks(t);
    while (!t.isEmpty() && t.front() == u'0')
        t = t.sliced(1);
    if (t.isEmpty())
        return QString();
    QString r = t.toString();
    if (r.size() < larghezza)
        r.prepend(QString(larghezza - r.size(), QLatin1Char('0')));
    return r;
}

// A text as the file holds it: no blank at its ends, in capitals.
QString testoInCapitali(QStringView t)
{
    t = trimBlanks(t);
    if (t.isEmpty())
        return QString();
    // Plain ASCII, most texts, in capitals straight away.
    QString r(t.size(), Qt::Uninitialized);
    QChar *p = r.data();
    for (QChar c : t) {
        if (c.unicode() >= 0x80)
            return trimBlanks(maiuscoleWin1252(testoPulito(t.toString())));
        *p++ = c >= u'a' && c <= u'z' ? QChar(c.unicode() - 0x20) : c;
    }
    return r;
}

// A date (8 digits) or month (6) of the archive, year first, by its digits
// as the file writes it: day (or month) first.
QString giornoPrima(const db::Value &v, int n)
{
    const QString t = trimBlanks(v.toText());
    if (t.size() != n)
        return cifreSenzaZeri(t, n);
    // Digits alone, as nearly every date is: put in order in one text.
    if (std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        if (std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0'; }))
            return QString();
        QString r(n, Qt::Uninitialized);
        QChar *p = r.data();
        const auto metti = [&](qsizetype da, qsizetype quanti) {
            std::memcpy(p, t.constData() + da, size_t(quanti) * sizeof(QChar));
            p += quanti;
        };
        if (n == 8)
            metti(6, 2);
        metti(4, 2);
        metti(0, 4);
        return r;
    }
    return cifreSenzaZeri(n == 8 ? t.mid(6, 2) + t.mid(4, 2) + t.left(4) : t.mid(4, 2) + t.left(4), n);
}

// A field of the archive as the layout's kind makes it an element's value;
// none when it writes no element.
QString valoreDaArchivio(const tracciato::Voce &voce, const db::Value &v, bool nonTroncati)
{
    switch (voce.tipo) {
    case Tipo::Importo: {
        const std::int64_t c = importoInArchivio(v, nonTroncati);
        return c > 0 ? importoInChiaro(c) : QString();
    }
    case Tipo::Testo: return testoInCapitali(v.toText());
    case Tipo::Codice: return testoInCapitali(v.toText()).left(tracciatofile::kLunghezzaValore);
    case Tipo::Flag: return trimBlanks(v.toText()) == QLatin1String("1") ? QStringLiteral("1") : QString();
    case Tipo::Data:
    case Tipo::MeseAnno: return giornoPrima(v, voce.tipo == Tipo::Data ? 8 : 6);
    case Tipo::Numero:
    case Tipo::Anno:
    case Tipo::Zeri: return cifreSenzaZeri(v.toText());
    }
    return QString();
}

// An amount of an element, in cents, as importoInChiaro writes it (none for
// 0); a value that is no amount between quotes.
QString importoDalFile(QStringView t)
{
    // Read from bytes on the stack: an element is 16 characters.
    QVarLengthArray<char, 64> b(t.size());
    for (qsizetype i = 0; i < t.size(); ++i)
        b[i] = t[i].unicode() < 0x100 ? char(t[i].unicode()) : '?';
    const std::optional<std::int64_t> c = valoreNelFile(QByteArrayView(b.data(), b.size()), true);
    if (!c)
        return QStringLiteral("'%1'").arg(trimBlanks(t));
    return *c == 0 ? QString() : importoInChiaro(*c);
}

// An element's value (its continuations joined) as valoreDaArchivio gives
// the field's.
QString valoreDalFile(const tracciato::Voce *voce, QStringView t)
{
    if (!voce)
        return trimBlanks(t).toString();
    switch (voce->tipo) {
    case Tipo::Importo: return importoDalFile(t);
    case Tipo::Testo:
    case Tipo::Codice: return testoInCapitali(t);
    case Tipo::Data: return cifreSenzaZeri(t, 8);
    case Tipo::MeseAnno: return cifreSenzaZeri(t, 6);
    case Tipo::Flag:
    case Tipo::Numero:
    case Tipo::Anno:
    case Tipo::Zeri: return cifreSenzaZeri(t);
    }
    return trimBlanks(t).toString();
}

// A colonna of records G as the layout writes it ("5" is 005).
Colonna colonnaG(const char *c)
{
    // Formed in place: it is asked for each value of every module (a copy
    // padded each time cost 150 million instructions at 200 declarations).
    const size_t n = std::strlen(c);
    if (n >= 3)
        return {c[0], c[1], c[2]};
    Colonna r{'0', '0', '0'};
    std::memcpy(r.data() + 3 - n, c, n);
    return r;
}

// A field of records G as the layout makes it an element's value, in the
// run's form for an amount (lavdip's writer of each kind): a text or code
// with no blank at its ends, cut to its width, in capitals; a date or day
// by its digits, day first; a number or mark by its digits with no leading
// zero; none for what the writer writes no element for.
QString valoreDaArchivioG(tracciatog::Tipo tipo, int larghezza, const db::Value &v, bool nonTroncati)
{
    using T = tracciatog::Tipo;
    if (v.isNull())
        return QString();
    switch (tipo) {
    case T::Testo:
    case T::Codice: {
        const QString t = trimBlanks(v.toText());
        return testoInCapitali(larghezza > 0 ? QStringView(t).left(larghezza) : QStringView(t));
    }
    case T::CodiceFiscale: return testoInCapitali(v.toText()).left(tracciatofile::kLunghezzaValore);
    case T::Carattere1:
    case T::Carattere2:
    case T::Carattere3: return testoInCapitali(QStringView(v.toText()).mid(int(tipo) - int(T::Carattere1), 1));
    case T::Data: return giornoPrima(v, 8);
    case T::GiornoMese: {
        // MMGG as the file writes it: GGMM.
        const QString t = trimBlanks(v.toText());
        return cifreSenzaZeri(t.size() == 4 ? t.mid(2, 2) + t.left(2) : t, 4);
    }
    // Amounts as their cents, digits alone (importoG): a module holds many.
    case T::Importo:
    case T::ImportoConSegno: {
        const std::int64_t c = importoInArchivio(v, nonTroncati);
        return c != 0 ? cifreDelNumero(c) : QString();
    }
    case T::ImportoArrotondato: {
        // Whole units, halves up, in either form.
        const std::int64_t unita = Money::fromCents(importoInArchivio(v, true) + 50).floorUnits();
        return unita != 0 ? cifreDelNumero(unita * 100) : QString();
    }
    case T::Aliquota: {
        const std::optional<Money> m = Money::fromText(v.toText());
        return m && !m->isZero() ? cifreDelNumero(m->cents()) : QString();
    }
    case T::Numero3:
    case T::Anno:
    case T::Numero2:
    case T::Numero5:
    case T::Giorni:
        // A stored whole number by its own digits.
        if (v.isInteger() || (v.isReal() && v.toDouble() == double(v.toInt())))
            return cifreSenzaZeri(cifreDelNumero(v.toInt()));
        return cifreSenzaZeri(v.toText());
    case T::Flag: return trimBlanks(v.toText()) == QLatin1String("1") ? QStringLiteral("1") : QString();
    case T::Cifra: return cifreSenzaZeri(trimBlanks(v.toText()).right(1));
    case T::AnniMesi: return cifreSenzaZeri((QStringLiteral("00") + trimBlanks(v.toText())).right(2));
    case T::Cifre:
    case T::Conteggio:
    case T::Zeri2:
    case T::Zeri10: return cifreSenzaZeri(v.toText());
    case T::SottoUnEuro: break;
    }
    return QString();
}

// The kind of each colonna of each quadro of records G: the quadro (two
// letters) and the colonna (three characters) as the file writes them.
struct TipoNelFileG {
    std::array<char, 5> posto;
    tracciatog::Tipo tipo;
};

const std::vector<TipoNelFileG> &tipiNelFileG()
{
    static const std::vector<TipoNelFileG> tipi = [] {
        using namespace tracciatog;
        std::vector<TipoNelFileG> t;
        const auto aggiungi = [&](const char *quadro, const Colonna &c, tracciatog::Tipo tipo) {
            t.push_back({{quadro[0], quadro[1], c[0], c[1], c[2]}, tipo});
        };
        const auto tabella = [&](const char *quadro, std::span<const Voce> voci) {
            for (const Voce &v : voci)
                aggiungi(quadro, colonnaG(v.colonna), v.tipo);
        };
        tabella("DA", kDA);
        tabella("DB", kDB1);
        tabella("DB", kDB2);
        for (std::span<const Voce> voci : {std::span<const Voce>(kDC1a), std::span<const Voce>(kDC1b),
                                           std::span<const Voce>(kDC3), std::span<const Voce>(kDC4),
                                           std::span<const Voce>(kDCInpdap), std::span<const Voce>(kDCInail)})
            tabella("DC", voci);
        // The paid months: a mark and twelve of them, digits both.
        for (const auto &m : kDCMesi)
            aggiungi("DC", colonnaG(m.colonna), tracciatog::Tipo::Cifre);
        for (const VoceSezione2 &v : kDC2)
            aggiungi("DC", colonnaG(QByteArray::number(v.colonna).constData()), v.tipo);
        tabella("DD", kDD);
        std::sort(t.begin(), t.end(), [](const TipoNelFileG &a, const TipoNelFileG &b) { return a.posto < b.posto; });
        return t;
    }();
    return tipi;
}

// The kind of the element `codice` of records G (its quadro and colonna);
// none for a code no layout has.
std::optional<tracciatog::Tipo> tipoDelCodiceG(QLatin1StringView codice)
{
    if (codice.size() != 8)
        return std::nullopt;
    const char *c = codice.data();
    const std::array<char, 5> posto{c[0], c[1], c[5], c[6], c[7]};
    const std::vector<TipoNelFileG> &tipi = tipiNelFileG();
    const auto i = std::lower_bound(tipi.begin(), tipi.end(), posto,
                                    [](const TipoNelFileG &a, const std::array<char, 5> &p) { return a.posto < p; });
    if (i == tipi.end() || i->posto != posto)
        return std::nullopt;
    return i->tipo;
}

bool importoG(tracciatog::Tipo tipo)
{
    using T = tracciatog::Tipo;
    return tipo == T::Importo || tipo == T::ImportoConSegno || tipo == T::ImportoArrotondato || tipo == T::Aliquota;
}

// A value of records G as a message shows it: an amount in euro and cents.
QString valoreGInChiaro(QStringView codice, QStringView valore)
{
    const QByteArray c = codice.toLatin1();
    const std::optional<tracciatog::Tipo> tipo = tipoDelCodiceG(QLatin1StringView(c));
    bool numero = false;
    const qlonglong centesimi = valore.toLongLong(&numero);
    return tipo && importoG(*tipo) && numero ? importoInChiaro(centesimi) : valore.toString();
}

// How a value of records G of kind `tipo` (no amount) is read from the
// file: -1 a text in capitals, else by its digits padded to that width (0:
// none).
int cifreDelTipoG(tracciatog::Tipo tipo)
{
    using T = tracciatog::Tipo;
    switch (tipo) {
    case T::Testo:
    case T::Codice:
    case T::CodiceFiscale:
    case T::Carattere1:
    case T::Carattere2:
    case T::Carattere3: return -1;
    case T::Data: return 8;
    case T::GiornoMese: return 4;
    default: return 0;
    }
}

// An element of records G (its continuations joined) as valoreDaArchivioG
// gives the field's, by the kind of its code's quadro and colonna (none for
// a code no layout has: its value as it stands).
QString valoreDalFileG(const std::array<char, 8> &codice, QStringView t)
{
    const std::optional<tracciatog::Tipo> tipo = tipoDelCodiceG(QLatin1StringView(codice.data(), 8));
    if (!tipo)
        return trimBlanks(t).toString();
    if (importoG(*tipo)) {
        // Read from the element's characters as they stand, in cents.
        char byte[tracciatofile::kLunghezzaValore * 4];
        std::optional<std::int64_t> c;
        if (t.size() <= qsizetype(sizeof byte) && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch.unicode() < 0x80; })) {
            for (qsizetype i = 0; i < t.size(); ++i)
                byte[i] = char(t[i].unicode());
            c = valoreNelFile(QByteArrayView(byte, t.size()), true);
        }
        if (!c)
            return QStringLiteral("'%1'").arg(trimBlanks(t));
        return *c == 0 ? QString() : QString::number(*c);
    }
    const int larghezza = cifreDelTipoG(*tipo);
    return larghezza < 0 ? testoInCapitali(t) : cifreSenzaZeri(t, larghezza);
}

// The code of an element of records G: its quadro, its rigo in three
// digits, its colonna.
std::array<char, 8> codiceG(const char *quadro, int rigo, const Colonna &colonna)
{
    return {quadro[0], quadro[1], char('0' + rigo / 100 % 10), char('0' + rigo / 10 % 10), char('0' + rigo % 10),
            colonna[0], colonna[1], colonna[2]};
}

// ---- an element's value formed from its bytes, where a row's values go -----

// Characters written one after the other at the end of a text, room made
// ahead of them: the values of a whole declaration go into one text, none
// of them a text of its own.
class Scrittura {
public:
    explicit Scrittura(QString &testo) : m_testo(testo) { apri(testo.size()); }
    // Room for `n` characters after those written.
    QChar *spazio(qsizetype n)
    {
        if (m_fine - m_p < n) {
            const qsizetype scritti = m_p - m_inizio;
            m_testo.resize(std::max(scritti + n, 2 * m_testo.size() + 256));
            apri(scritti);
        }
        return m_p;
    }
    // What is written ends at `fine`, within the last room made.
    void finoA(QChar *fine) { m_p = fine; }
    // The text `t` written.
    void testo(QStringView t)
    {
        QChar *p = spazio(t.size());
        std::memcpy(p, t.data(), size_t(t.size()) * sizeof(QChar));
        m_p = p + t.size();
    }
    qsizetype scritti() const { return m_p - m_inizio; }
    // What was written from `n` on is taken back.
    void torna(qsizetype n) { m_p = m_inizio + n; }
    QChar *dati() { return m_inizio; }
    // The text ends where the writing does; nothing more is written.
    void chiudi() { m_testo.resize(scritti()); }

private:
    // All the text's room open to writing, the first `scritti` characters
    // written.
    void apri(qsizetype scritti)
    {
        m_testo.resize(std::max(m_testo.size(), m_testo.capacity()));
        m_inizio = m_testo.data();
        m_fine = m_inizio + m_testo.size();
        m_p = m_inizio + scritti;
    }
    QString &m_testo;
    QChar *m_inizio = nullptr, *m_p = nullptr, *m_fine = nullptr;
};

// Eight bytes at `c` written at `p` as eight characters of Latin-1, each
// byte spread to two in a number of eight.
void otto(QChar *p, const char *c)
{
    std::uint64_t b;
    std::memcpy(&b, c, 8);
    if constexpr (std::endian::native == std::endian::little) {
        const auto allarga = [](std::uint64_t x) {
            x = (x | x << 16) & 0x0000FFFF0000FFFFull;
            return (x | x << 8) & 0x00FF00FF00FF00FFull;
        };
        const std::uint64_t meta[2] = {allarga(b & 0xFFFFFFFFull), allarga(b >> 32)};
        std::memcpy(p, meta, sizeof meta);
    } else {
        for (int i = 0; i < 8; ++i)
            p[i] = QLatin1Char(c[i]);
    }
}

QChar *inLatino(QChar *p, QByteArrayView b)
{
    const char *c = b.data(), *fine = c + b.size();
    for (; fine - c >= 8; c += 8, p += 8)
        otto(p, c);
    for (; c < fine; ++c)
        *p++ = QLatin1Char(*c);
    return p;
}

// The bytes with no blank (space) at their ends, as trimBlanks drops them:
// eight told at once, a text stands left in its 16 bytes, an amount right.
QByteArrayView senzaBlanchi(QByteArrayView b)
{
    const char *fine = b.data() + b.size();
    const char *inizio = oltreIBlanchi(b.data(), fine);
    while (inizio < fine && *inizio == ' ')
        ++inizio;
    while (kPiccolo && fine - inizio >= 8) {
        std::uint64_t otto;
        std::memcpy(&otto, fine - 8, 8);
        if (const std::uint64_t altro = otto ^ kOttoBlanchi) {
            fine -= std::countl_zero(altro) / 8;
            break;
        }
        fine -= 8;
    }
    while (fine > inizio && fine[-1] == ' ')
        --fine;
    return QByteArrayView(inizio, fine - inizio);
}

// testoInCapitali of plain ASCII.
QChar *inCapitali(QChar *p, QByteArrayView b)
{
    for (char c : senzaBlanchi(b))
        *p++ = QLatin1Char(maiuscola(c));
    return p;
}

// cifreSenzaZeri of plain ASCII.
QChar *cifreScritte(QChar *p, QByteArrayView b, int larghezza)
{
    b = senzaBlanchi(b);
    while (!b.isEmpty() && b.front() == '0')
        b = b.sliced(1);
    if (b.isEmpty())
        return p;
    for (qsizetype i = b.size(); i < larghezza; ++i)
        *p++ = QLatin1Char('0');
    return inLatino(p, b);
}

// An amount of an element (cifreNelFile's digits) as importoInChiaro
// writes its cents, or (`centesimi`) as QString::number writes the cents
// alone: the digits as they stand, no arithmetic; nothing for 0.
QChar *importoScritto(QChar *p, const CifreNelFile &c, bool centesimi)
{
    const char *interi = c.interi.data(), *fineInteri = interi + c.interi.size();
    while (interi < fineInteri && *interi == '0')
        ++interi;
    const char d0 = c.decimi.isEmpty() ? '0' : c.decimi[0], d1 = c.decimi.isEmpty() ? '0' : c.decimi[1];
    if (interi == fineInteri && d0 == '0' && d1 == '0')
        return p;
    if (c.negativo)
        *p++ = QLatin1Char('-');
    for (const char *i = interi; i < fineInteri; ++i)
        *p++ = QLatin1Char(*i);
    if (centesimi) {
        if (interi < fineInteri || d0 != '0')
            *p++ = QLatin1Char(d0);
    } else {
        if (interi == fineInteri)
            *p++ = QLatin1Char('0');
        *p++ = QLatin1Char(',');
        *p++ = QLatin1Char(d0);
    }
    *p++ = QLatin1Char(d1);
    return p;
}

// A value that is no amount, between quotes.
QChar *nonImporto(QChar *p, QByteArrayView b)
{
    *p++ = QLatin1Char('\'');
    p = inLatino(p, senzaBlanchi(b));
    *p++ = QLatin1Char('\'');
    return p;
}

// The most characters a value of plain ASCII `n` bytes long is written in.
qsizetype massimoScritto(qsizetype n)
{
    return std::max<qsizetype>(n + 2, 24);
}

bool soloAscii(QByteArrayView b)
{
    // Eight bytes at a time: an element is 16.
    const char *c = b.data(), *fine = c + b.size();
    std::uint64_t alti = 0;
    for (; fine - c >= 8; c += 8) {
        std::uint64_t otto;
        std::memcpy(&otto, c, 8);
        alti |= otto;
    }
    for (; c < fine; ++c)
        alti |= static_cast<unsigned char>(*c);
    return (alti & 0x8080808080808080ull) == 0;
}

// The value of an element (its continuations joined) as valoreDalFile gives
// it, written: plain ASCII straight from its bytes, anything else read in
// the file's code page first.
void scriviDalFile(Scrittura &s, const tracciato::Voce *voce, QByteArrayView b)
{
    if (!soloAscii(b)) {
        s.testo(valoreDalFile(voce, decodificaWin1252(b)));
        return;
    }
    QChar *p = s.spazio(massimoScritto(b.size()));
    if (!voce) {
        s.finoA(inLatino(p, senzaBlanchi(b)));
        return;
    }
    switch (voce->tipo) {
    case Tipo::Importo:
        if (const std::optional<CifreNelFile> c = cifreNelFile(b, true))
            p = importoScritto(p, *c, false);
        else
            p = nonImporto(p, b);
        break;
    case Tipo::Testo:
    case Tipo::Codice: p = inCapitali(p, b); break;
    case Tipo::Data: p = cifreScritte(p, b, 8); break;
    case Tipo::MeseAnno: p = cifreScritte(p, b, 6); break;
    case Tipo::Flag:
    case Tipo::Numero:
    case Tipo::Anno:
    case Tipo::Zeri: p = cifreScritte(p, b, 0); break;
    }
    s.finoA(p);
}

// The kind of the element `codice` of records G as tipoDelCodiceG gives it,
// by a table of the quadri and colonne of digits: asked for every element
// of every module.
std::optional<tracciatog::Tipo> tipoDelCodiceG(const std::array<char, 8> &codice)
{
    constexpr int kColonne = 1000;
    static const std::array<std::int8_t, 4 * kColonne> tabella = [] {
        std::array<std::int8_t, 4 * kColonne> t;
        t.fill(-1);
        // The first of a place in the order of the kinds wins, as the
        // search of tipoDelCodiceG finds it.
        for (const TipoNelFileG &k : tipiNelFileG()) {
            const std::array<char, 5> &c = k.posto;
            const int colonna = numeroDelleCifre(QByteArrayView(c.data() + 2, 3));
            if (c[0] == 'D' && c[1] >= 'A' && c[1] <= 'D' && colonna >= 0) {
                std::int8_t &tipo = t[size_t((c[1] - 'A') * kColonne + colonna)];
                if (tipo < 0)
                    tipo = std::int8_t(k.tipo);
            }
        }
        return t;
    }();
    const int colonna = numeroDelleCifre(QByteArrayView(codice.data() + 5, 3));
    if (codice[0] == 'D' && codice[1] >= 'A' && codice[1] <= 'D' && colonna >= 0) {
        const std::int8_t tipo = tabella[size_t((codice[1] - 'A') * kColonne + colonna)];
        if (tipo < 0)
            return std::nullopt;
        return tracciatog::Tipo(tipo);
    }
    return tipoDelCodiceG(QLatin1StringView(codice.data(), 8));
}

// The value of an element of records G of plain ASCII (its continuations
// joined) as valoreDalFileG gives it, written from `p` (room for
// massimoScritto(b.size()) characters): where it ends.
QChar *valoreAsciiG(QChar *p, const std::array<char, 8> &codice, QByteArrayView b)
{
    const std::optional<tracciatog::Tipo> tipo = tipoDelCodiceG(codice);
    if (!tipo)
        return inLatino(p, senzaBlanchi(b));
    if (importoG(*tipo)) {
        std::optional<CifreNelFile> c;
        if (b.size() <= qsizetype(tracciatofile::kLunghezzaValore * 4))
            c = cifreNelFile(b, true);
        return c ? importoScritto(p, *c, true) : nonImporto(p, b);
    }
    const int larghezza = cifreDelTipoG(*tipo);
    return larghezza < 0 ? inCapitali(p, b) : cifreScritte(p, b, larghezza);
}

// How the writers lay a value out in an element's bytes: whole units from
// the right, their cents "00" (records G) or ",00" (records E and H); a
// text or code in capitals from the left; digits from the right, as many
// leading zeros as the width asks (0 for none).
enum class Disposizione { Unita, UnitaEVirgola, Testo, Cifre };

// Whether `b`, the bytes of an element, are the value `a` laid out as `d`
// lays it out, the rest blanks; the value read back from such bytes is
// `a`. False says nothing of other bytes: their value is to be formed.
bool dispostoCome(Disposizione d, qsizetype larghezza, QStringView a, QByteArrayView b)
{
    constexpr qsizetype L = tracciatofile::kLunghezzaValore;
    const qsizetype n = a.size();
    if (b.size() != L || n == 0 || n > L)
        return false;
    // The bytes `a` stands in, formed blanks first, then compared at once.
    char atteso[L];
    std::memset(atteso, ' ', sizeof atteso);
    const char16_t *t = a.utf16();
    const auto cifreDaDestra = [&](qsizetype m) {
        char *p = atteso + (L - m);
        for (qsizetype i = 0; i < m; ++i) {
            if (unsigned(t[i]) - u'0' > 9u)
                return false;
            p[i] = char(t[i]);
        }
        return true;
    };
    switch (d) {
    case Disposizione::Unita:
    case Disposizione::UnitaEVirgola: {
        // No leading zero.
        const QStringView centesimi = d == Disposizione::Unita ? QStringView(u"00") : QStringView(u",00");
        const qsizetype m = n - centesimi.size();
        if (m < 1 || t[0] == u'0' || a.sliced(m) != centesimi || !cifreDaDestra(m))
            return false;
        break;
    }
    case Disposizione::Testo:
        if (t[0] == u' ' || t[n - 1] == u' ')
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            if (t[i] >= 0x80 || unsigned(t[i]) - u'a' < 26u)
                return false;
            atteso[i] = char(t[i]);
        }
        break;
    case Disposizione::Cifre: {
        qsizetype zeri = 0;
        while (zeri < n && t[zeri] == u'0')
            ++zeri;
        if (zeri == n || zeri != std::max<qsizetype>(0, larghezza - (n - zeri)) || !cifreDaDestra(n))
            return false;
        break;
    }
    }
    return std::memcmp(atteso, b.data(), sizeof atteso) == 0;
}

// Whether `b`, the bytes of an element of records G of kind `tipo`, are
// the value `a` (as valoreAsciiG forms it) laid out as the writers lay it
// out (dispostoCome).
bool comeScrittoG(tracciatog::Tipo tipo, QStringView a, QByteArrayView b)
{
    if (importoG(tipo))
        return dispostoCome(Disposizione::Unita, 0, a, b);
    const int larghezza = cifreDelTipoG(tipo);
    return larghezza < 0 ? dispostoCome(Disposizione::Testo, 0, a, b) : dispostoCome(Disposizione::Cifre, larghezza, a, b);
}

// Whether `b`, the bytes of an element of records E or H read by `voce`,
// are the value `a` (as scriviDalFile forms it) laid out as the writers lay
// it out (dispostoCome).
bool comeScritto(const tracciato::Voce *voce, QStringView a, QByteArrayView b)
{
    if (!voce)
        return false;
    switch (voce->tipo) {
    case Tipo::Importo:
        return dispostoCome(Disposizione::UnitaEVirgola, 0, a, b);
    case Tipo::Testo:
    case Tipo::Codice:
        return dispostoCome(Disposizione::Testo, 0, a, b);
    case Tipo::Data:
        return dispostoCome(Disposizione::Cifre, 8, a, b);
    case Tipo::MeseAnno:
        return dispostoCome(Disposizione::Cifre, 6, a, b);
    case Tipo::Flag:
    case Tipo::Numero:
    case Tipo::Anno:
    case Tipo::Zeri:
        break;
    }
    return dispostoCome(Disposizione::Cifre, 0, a, b);
}

// A code of records G in one number that orders as the code's characters
// do (std::array's order): the first the highest byte, each with its sign
// bit turned.
std::uint64_t ordineDelCodice(const std::array<char, 8> &codice)
{
    std::uint64_t k;
    std::memcpy(&k, codice.data(), 8);
    if constexpr (std::endian::native == std::endian::little)
        k = __builtin_bswap64(k);
    return k ^ 0x8080808080808080ull;
}

// The value of an element of records G (its continuations joined) as
// valoreDalFileG gives it, written as scriviDalFile writes the others'.
void scriviDalFileG(Scrittura &s, const std::array<char, 8> &codice, QByteArrayView b)
{
    if (!soloAscii(b)) {
        s.testo(valoreDalFileG(codice, decodificaWin1252(b)));
        return;
    }
    QChar *p = s.spazio(massimoScritto(b.size()));
    s.finoA(valoreAsciiG(p, codice, b));
}

// The values of a row, each its place then its value, closed by
// kFineValore, in the order of the places: added to `testi`. Values of none
// are left out. A place is a colonna (three characters) or, in a module of
// records G, an element's code (eight).
constexpr QChar kFineValore = QChar(0x1E);

// The value valoriDellaRiga wrote at the start of `valori` after its place
// `posto` characters long, into `valore`: false when no kFineValore closes it.
bool valoreDopo(QStringView valori, qsizetype posto, QStringView &valore)
{
    qsizetype n = posto;
    while (n < valori.size() && valori[n] != kFineValore)
        ++n;
    if (n == valori.size())
        return false;
    valore = valori.sliced(posto, n - posto);
    return true;
}

// A value at its colonna, its characters in a room the row's values share
// (`stanza` of valoriDellaRiga): none a text of its own.
struct ValoreInColonna {
    Colonna colonna;
    Testo valore;
};

// The values of a row, kept from row to row: each formed into `stanza`.
struct ValoriInColonna {
    std::vector<ValoreInColonna> valori;
    QString stanza;
    void clear()
    {
        valori.clear();
        stanza.resize(0);
    }
    void aggiungi(const Colonna &colonna, QStringView v)
    {
        valori.push_back({colonna, ::kv::invio::aggiungi(stanza, v)});
    }
    // Bytes of plain ASCII in capitals.
    void capitali(const Colonna &colonna, QByteArrayView b)
    {
        const Testo t{int(stanza.size()), int(b.size())};
        QChar *c = spazio(stanza, t.n);
        for (char x : b)
            *c++ = QLatin1Char(maiuscola(x));
        valori.push_back({colonna, t});
    }
    // An amount above 0, in cents, as importoInChiaro writes it.
    void importo(const Colonna &colonna, std::int64_t centesimi)
    {
        char b[24];
        char *p = b + sizeof b;
        const std::uint64_t u = centesimi < 0 ? 0 - std::uint64_t(centesimi) : std::uint64_t(centesimi);
        *--p = char('0' + u % 10);
        *--p = char('0' + u / 10 % 10);
        *--p = ',';
        p = cifreFinoA(p, std::int64_t(u / 100));
        if (centesimi < 0)
            *--p = '-';
        const Testo t{int(stanza.size()), int(b + sizeof b - p)};
        QChar *c = spazio(stanza, t.n);
        for (; p < b + sizeof b; ++p)
            *c++ = QLatin1Char(*p);
        valori.push_back({colonna, t});
    }
};

RiscontroArchivio::Testo valoriDellaRiga(QString &testi, ValoriInColonna &riga)
{
    std::vector<ValoreInColonna> &valori = riga.valori;
    const auto prima = [](const ValoreInColonna &a, const ValoreInColonna &b) { return a.colonna < b.colonna; };
    // The layouts and the files give them in order: sorted only when not.
    if (!std::is_sorted(valori.begin(), valori.end(), prima))
        std::stable_sort(valori.begin(), valori.end(), prima);
    qsizetype n = 0;
    for (const ValoreInColonna &v : valori)
        n += v.valore.n == 0 ? 0 : qsizetype(v.colonna.size()) + 1 + v.valore.n;
    const RiscontroArchivio::Testo r{int(testi.size()), int(n)};
    QChar *p = spazio(testi, n);
    const QChar *stanza = riga.stanza.constData();
    for (const ValoreInColonna &v : valori) {
        if (v.valore.n == 0)
            continue;
        for (char c : v.colonna)
            *p++ = QLatin1Char(c);
        std::memcpy(p, stanza + v.valore.da, size_t(v.valore.n) * sizeof(QChar));
        p += v.valore.n;
        *p++ = kFineValore;
    }
    return r;
}

// The values valoriDellaRiga wrote, back by their places `posto` long.
std::vector<std::pair<QStringView, QStringView>> valoriLetti(QStringView t, qsizetype posto)
{
    std::vector<std::pair<QStringView, QStringView>> r;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype fine = t.indexOf(kFineValore, i);
        const QStringView v = t.sliced(i, (fine < 0 ? t.size() : fine) - i);
        r.emplace_back(v.first(std::min(posto, v.size())), v.sliced(std::min(posto, v.size())));
        i = fine < 0 ? t.size() : fine + 1;
    }
    return r;
}

// Row "001" of section SX: rigi 1, 4 and 35; row n (2 to 31) at n + 3.
int rigaSXDelRigo(int rigo)
{
    using namespace tracciatosx;
    if (rigo == kPrimaRiga[0].rigo || rigo == kPrimaRiga[1].rigo || rigo == kSegni[0].rigo)
        return 1;
    return rigo - kScartoRigo;
}

// The rigo past any a file can carry, for a row of section SX no rigo takes.
constexpr int kSenzaRigo = 1000;

// The private table of the declarations' rows, one packed declaration a row.
const QString &tabellaRiscontro()
{
    static const QString t = kSchemaRecord + QStringLiteral(".RISCONTRO");
    return t;
}

// A declaration packed: each number in its bytes as the machine holds it
// (the table lives and dies with the run), with no room between them; a
// text as its length and form, then its characters, one byte each when
// each fits in one, else two; a list as its length, then its items.
class ImpaccaRiscontro {
public:
    // `massimo` bytes at most will be written.
    ImpaccaRiscontro(QByteArray &byte, qsizetype massimo) : m_byte(byte)
    {
        m_byte.resize(massimo);
        m_p = m_byte.data();
    }
    void fine() { m_byte.resize(m_p - m_byte.data()); }
    template <typename T>
    void numero(T n)
    {
        std::memcpy(m_p, &n, sizeof n);
        m_p += sizeof n;
    }
    void quanti(size_t n) { numero(std::uint32_t(n)); }
    void testo(QStringView t)
    {
        // Single bytes unless a character needs two: told first over the
        // whole text, then each character narrowed, two plain loops the
        // compiler runs many characters at a time.
        const qsizetype n = t.size();
        const char16_t *u = t.utf16();
        char16_t alti = 0;
        for (qsizetype i = 0; i < n; ++i)
            alti |= u[i];
        if (alti > 0xFF) {
            numero(std::uint32_t(n) << 1 | 1);
            std::memcpy(m_p, u, size_t(n) * 2);
            m_p += n * 2;
            return;
        }
        numero(std::uint32_t(n) << 1);
        for (qsizetype i = 0; i < n; ++i)
            m_p[i] = char(u[i]);
        m_p += n;
    }
    void parte(RiscontroArchivio::Testo t)
    {
        numero(std::int32_t(t.da));
        numero(std::int32_t(t.n));
    }
    // The most bytes a text takes.
    static qsizetype massimoTesto(QStringView t) { return 4 + 2 * t.size(); }
    static constexpr qsizetype kRiga = 4 + 8 * 4 + 8, kValore = 8 + 8 + 4, kParte = 8;

private:
    QByteArray &m_byte;
    char *m_p = nullptr;
};

// The reading of ImpaccaRiscontro's bytes: `ok` false once they do not
// hold what is read, and stays so.
class SpaccaRiscontro {
public:
    explicit SpaccaRiscontro(QByteArrayView b) : m_p(b.data()), m_fine(m_p + b.size()) {}
    bool ok = true;
    bool finito() const { return ok && m_p == m_fine; }
    template <typename T>
    T numero()
    {
        T n{};
        if (m_fine - m_p < qsizetype(sizeof n)) {
            ok = false;
            return n;
        }
        std::memcpy(&n, m_p, sizeof n);
        m_p += sizeof n;
        return n;
    }
    // A count of items of `byte` bytes each.
    size_t quanti(qsizetype byte)
    {
        const std::uint32_t n = numero<std::uint32_t>();
        if (!ok || n > std::uint64_t(m_fine - m_p) / std::uint64_t(byte)) {
            ok = false;
            return 0;
        }
        return n;
    }
    QString testo()
    {
        const std::uint32_t testa = numero<std::uint32_t>();
        const qsizetype n = qsizetype(testa >> 1), byte = (testa & 1) ? n * 2 : n;
        if (!ok || byte > m_fine - m_p) {
            ok = false;
            return QString();
        }
        const char *p = m_p;
        m_p += byte;
        if (!(testa & 1))
            return QString::fromLatin1(p, n);
        QString t(n, Qt::Uninitialized);
        std::memcpy(t.data(), p, size_t(byte));
        return t;
    }
    // The bytes of a list of items of `byte` bytes each, and how many they
    // are (`n`): read from them with preso().
    const char *elenco(size_t &n, qsizetype byte)
    {
        n = quanti(byte);
        const char *p = m_p;
        m_p += qsizetype(n) * byte;
        return p;
    }
    template <typename T>
    static T preso(const char *&p)
    {
        T n;
        std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        return n;
    }
    // A slice of texts `lunghezza` long, and whether it lies within them.
    static RiscontroArchivio::Testo parte(const char *&p, qsizetype lunghezza, bool &dentro)
    {
        RiscontroArchivio::Testo t;
        t.da = preso<std::int32_t>(p);
        t.n = preso<std::int32_t>(p);
        dentro &= t.da >= 0 && t.n >= 0 && t.da <= lunghezza - t.n;
        return t;
    }

private:
    const char *m_p, *m_fine;
};

// ---- records G: each certification's elements, as the writer makes them ------

using tracciatog::Quando;

// The fields each table of records G is walked with, after CFP and SEQ:
// each entry of a layout table by the column of its field among them (-1:
// none).
// The fields of a part of a layout of records G (by their place among a
// table's fields), and those of them where a 0 is written: a row where none
// holds a value, nor a 0 that is written, gives the part no element.
constexpr size_t kMassimoCampiG = 256;
// A set of a table's fields, a bit each.
using CampiInsieme = std::array<std::uint64_t, kMassimoCampiG / 64>;
struct ParteG {
    CampiInsieme campi{}, zeroScritto{};
    // The part's entries by field, for a part made of a layout table: those
    // of the field `f` are voci[da[f]] up to voci[da[f + 1]].
    std::array<std::uint16_t, kMassimoCampiG + 1> da{};
    std::vector<std::uint16_t> voci;
    // The colonna of each entry, formed once.
    std::vector<Colonna> colonne;
};

struct CampiG {
    std::array<QString, 4> campi;   // QUADROLDIP1-4
    std::array<QStringList, 4> nomi;   // the fields after CFP and SEQ
    // The fields of one row: QUADROLDIP1's by its row id, the others' by
    // the row id of the QUADROLDIP1 row of their certification.
    std::array<QString, 4> perRiga;
    std::vector<int> db1, db2, dc1a, dc1b, dc3, dc4, inpdap, inail, dd;
    std::array<int, 36> dc2{};   // section 2 of DC, row after row
    std::array<Colonna, std::size(tracciatog::kDC2)> colonneDC2{};
    int tuttiPagati = -1, nonPagati = -1;
    std::array<int, 4> collaborazione{};
    std::array<int, 4> quanti{};
    ParteG parteDB1, parteDB2, parteDC1a, parteDC1b, parteDC3, parteDC4, parteInpdap, parteInail, parteDD;
    std::array<ParteG, 4> parteDC2;   // each row of section 2
};

const CampiG &campiG()
{
    static const CampiG c = [] {
        using namespace tracciatog;
        CampiG c;
        std::array<QStringList, 4> t;
        const auto colonna = [](QStringList &campi, const QString &campo) {
            qsizetype i = campi.indexOf(campo);
            if (i < 0) {
                campi.append(campo);
                i = campi.size() - 1;
            }
            return int(i);
        };
        const auto colonne = [&](QStringList &campi, std::span<const Voce> voci) {
            std::vector<int> v;
            for (const Voce &voce : voci)
                v.push_back(voce.campo ? colonna(campi, QString::fromLatin1(voce.campo)) : -1);
            return v;
        };
        c.db1 = colonne(t[0], kDB1);
        c.db2 = colonne(t[1], kDB2);
        c.dc1a = colonne(t[2], kDC1a);
        c.dc1b = colonne(t[2], kDC1b);
        c.dc3 = colonne(t[2], kDC3);
        c.dc4 = colonne(t[2], kDC4);
        c.inpdap = colonne(t[2], kDCInpdap);
        c.inail = colonne(t[2], kDCInail);
        for (int k = 0; k < 4; ++k)
            for (size_t i = 0; i < std::size(kDC2); ++i)
                c.dc2[size_t(k) * std::size(kDC2) + i] =
                    colonna(t[2], QStringLiteral("LDIP3_%1").arg(kDC2[i].primoCampo + 9 * k));
        for (size_t i = 0; i < std::size(kDC2); ++i)
            c.colonneDC2[i] = colonnaG(QByteArray::number(kDC2[i].colonna).constData());
        c.tuttiPagati = colonna(t[2], QString::fromLatin1(kDCMesi[0].campo));
        c.nonPagati = colonna(t[2], QString::fromLatin1(kDCMesi[1].campo));
        for (int k = 0; k < 4; ++k)
            c.collaborazione[size_t(k)] = colonna(t[2], QStringLiteral("LDIP3_%1").arg(84 + k));
        c.dd = colonne(t[3], kDD);
        const auto aggiungiCampo = [](ParteG &p, int campo, tracciatog::Tipo tipo) {
            if (campo < 0)
                return;
            if (size_t(campo) >= kMassimoCampiG)
                throw std::out_of_range("campiG");
            p.campi[size_t(campo) / 64] |= std::uint64_t(1) << (campo % 64);
            if (lavdip::zeroDi(tipo) == lavdip::Zero::Scritto)
                p.zeroScritto[size_t(campo) / 64] |= std::uint64_t(1) << (campo % 64);
        };
        const auto parte = [&](const std::vector<int> &campi, std::span<const Voce> voci) {
            ParteG p;
            if (voci.size() > kMassimoCampiG)
                throw std::out_of_range("campiG");
            for (size_t i = 0; i < voci.size(); ++i)
                aggiungiCampo(p, campi[i], voci[i].tipo);
            for (size_t f = 0; f < kMassimoCampiG; ++f) {
                p.da[f] = std::uint16_t(p.voci.size());
                for (size_t i = 0; i < voci.size(); ++i)
                    if (campi[i] == int(f))
                        p.voci.push_back(std::uint16_t(i));
            }
            p.da[kMassimoCampiG] = std::uint16_t(p.voci.size());
            for (const Voce &v : voci)
                p.colonne.push_back(colonnaG(v.colonna));
            return p;
        };
        c.parteDB1 = parte(c.db1, kDB1);
        c.parteDB2 = parte(c.db2, kDB2);
        c.parteDC1a = parte(c.dc1a, kDC1a);
        c.parteDC1b = parte(c.dc1b, kDC1b);
        c.parteDC3 = parte(c.dc3, kDC3);
        c.parteDC4 = parte(c.dc4, kDC4);
        c.parteInpdap = parte(c.inpdap, kDCInpdap);
        c.parteInail = parte(c.inail, kDCInail);
        c.parteDD = parte(c.dd, kDD);
        for (size_t k = 0; k < 4; ++k)
            for (size_t i = 0; i < std::size(kDC2); ++i)
                aggiungiCampo(c.parteDC2[k], c.dc2[k * std::size(kDC2) + i], kDC2[i].tipo);
        for (size_t k = 0; k < 4; ++k) {
            c.campi[k] = QStringLiteral("CFP, SEQ, ") + t[k].join(QStringLiteral(", "));
            c.nomi[k] = t[k];
            // The same key as the writer seeks a certification's rows by.
            c.perRiga[k] = k == 0 ? QStringLiteral("SELECT %1 FROM QUADROLDIP1 WHERE rowid = ?1").arg(t[k].join(QStringLiteral(", ")))
                                  : QStringLiteral("SELECT r.%1 FROM QUADROLDIP1 c JOIN QUADROLDIP%2 r ON r.CODAZI = c.CODAZI "
                                                   "AND r.CFD = c.CFD AND r.CFS IS c.CFS AND r.CFP = c.CFP AND r.SEQ = c.SEQ "
                                                   "WHERE c.rowid = ?1")
                                        .arg(t[k].join(QStringLiteral(", r.")))
                                        .arg(k + 1);
            c.quanti[k] = int(t[k].size());
        }
        return c;
    }();
    return c;
}

// The columns `n` columns from `prima` on.
std::span<const int> colonneDa(int prima, int n)
{
    static const std::vector<int> colonne = [] {
        std::vector<int> v(512);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = int(i);
        return v;
    }();
    if (prima < 0 || n < 0 || size_t(prima + n) > colonne.size())
        throw std::out_of_range("colonneDa");
    return std::span<const int>(colonne).subspan(size_t(prima), size_t(n));
}

// ---- records G: the archive's values formed as the file's bytes -------------

// The room a declaration's values of records G are formed in, one after the
// other, kept from declaration to declaration: a run forms hundreds of
// thousands of them, none a text of its own.
using ByteG = std::string;

// A value of records G in a ByteG: its bytes as the file's code page has
// them (none: no element); `utf8` for a text with a character the page
// lacks, which no file carries (the writer refuses it), kept as UTF-8 so
// that a message shows it as it is.
struct ValoreG {
    int da = 0;
    int n = 0;
    bool utf8 = false;
};

// A text (valoreDaArchivioG's) added to `b` as ValoreG holds it.
ValoreG aggiungiTestoG(ByteG &b, const QString &t)
{
    ValoreG v{int(b.size()), int(t.size()), false};
    if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (QChar c : t)
            b.push_back(char(c.unicode()));
        return v;
    }
    if (const std::optional<QByteArray> c = codificaWin1252(t)) {
        b.append(c->constData(), size_t(c->size()));
        v.n = int(c->size());
        return v;
    }
    const QByteArray u = t.toUtf8();
    b.append(u.constData(), size_t(u.size()));
    v.n = int(u.size());
    v.utf8 = true;
    return v;
}

// Bytes added to `b`.
ValoreG aggiungiByteG(ByteG &b, std::string_view t)
{
    const ValoreG v{int(b.size()), int(t.size()), false};
    b.append(t);
    return v;
}

// A whole number by its digits, as cifreDelNumero writes it, added to `b`.
void cifreInByte(ByteG &b, std::int64_t n)
{
    char c[24];
    const char *p = cifreFinoA(c + sizeof c, n);
    b.append(p, size_t(c + sizeof c - p));
}

// senzaBlanchi of a view of the run's own bytes.
std::string_view senzaSpazi(std::string_view t)
{
    const QByteArrayView v = senzaBlanchi(QByteArrayView(t.data(), qsizetype(t.size())));
    return std::string_view(v.data(), size_t(v.size()));
}

// Plain ASCII in capitals, added to `b`.
void capitaliInByte(ByteG &b, std::string_view t)
{
    for (char c : t)
        b.push_back(maiuscola(c));
}

// cifreSenzaZeri of plain ASCII (no width), added to `b`.
void senzaZeriInByte(ByteG &b, std::string_view t)
{
    t = senzaSpazi(t);
    while (!t.empty() && t.front() == '0')
        t.remove_prefix(1);
    b.append(t);
}

// The kinds of records G a stored whole number gives by its digits, and a
// text by its digits with no leading zero.
bool perCifre(tracciatog::Tipo tipo)
{
    using T = tracciatog::Tipo;
    switch (tipo) {
    case T::Numero3:
    case T::Anno:
    case T::Numero2:
    case T::Numero5:
    case T::Giorni:
    case T::Cifre:
    case T::Conteggio:
    case T::Zeri2:
    case T::Zeri10: return true;
    default: return false;
    }
}

// valoreDaArchivioG of the field `colonna` of the current row of `q`, added
// to `b`: the kinds most fields have straight from the engine's number or
// plain ASCII bytes, any other through the value as a text.
ValoreG valoreInByteG(ByteG &b, tracciatog::Tipo tipo, int larghezza, const db::Cursor &q, int colonna,
                      bool nonTroncati)
{
    using T = tracciatog::Tipo;
    const int da = int(b.size());
    const auto fatto = [&] { return ValoreG{da, int(b.size()) - da, false}; };
    switch (tipo) {
    case T::Importo:
    case T::ImportoConSegno:
    case T::ImportoArrotondato:
        // As importoInArchivio reads a number.
        if (const std::optional<double> x = q.number(colonna)) {
            const std::optional<Money> m = Money::tryFromDouble(*x);
            std::int64_t c = 0;
            if (tipo == T::ImportoArrotondato)
                c = Money::fromCents((m ? m->cents() : 0) + 50).floorUnits() * 100;
            else if (m)
                c = nonTroncati ? m->cents() : m->floorUnits() * 100;
            if (c != 0)
                cifreInByte(b, c);
            return fatto();
        }
        break;
    default:
        if (!perCifre(tipo) && tipo != T::Flag)
            break;
        if (const std::optional<std::int64_t> n = q.integer(colonna)) {
            if (tipo == T::Flag) {
                if (*n == 1)
                    b.push_back('1');
            } else if (*n != 0) {
                cifreInByte(b, *n);
            }
            return fatto();
        }
        break;
    }
    const std::optional<QByteArrayView> testo = q.textBytes(colonna);
    if (testo && soloAscii(*testo)) {
        const std::string_view t(testo->data(), size_t(testo->size()));
        switch (tipo) {
        case T::Testo:
        case T::Codice: {
            std::string_view v = senzaSpazi(t);
            if (larghezza > 0 && v.size() > size_t(larghezza))
                v = senzaSpazi(v.substr(0, size_t(larghezza)));
            capitaliInByte(b, v);
            return fatto();
        }
        case T::CodiceFiscale:
            capitaliInByte(b, senzaSpazi(t).substr(0, size_t(tracciatofile::kLunghezzaValore)));
            return fatto();
        case T::Carattere1:
        case T::Carattere2:
        case T::Carattere3: {
            const size_t i = size_t(int(tipo) - int(T::Carattere1));
            if (i < t.size() && t[i] != ' ')
                b.push_back(maiuscola(t[i]));
            return fatto();
        }
        case T::Data: {
            const std::string_view v = senzaSpazi(t);
            if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
                break;
            if (v.find_first_not_of('0') != std::string_view::npos) {
                b.append(v.substr(6, 2));
                b.append(v.substr(4, 2));
                b.append(v.substr(0, 4));
            }
            return fatto();
        }
        case T::Flag:
            if (senzaSpazi(t) == "1")
                b.push_back('1');
            return fatto();
        default:
            if (perCifre(tipo)) {
                senzaZeriInByte(b, t);
                return fatto();
            }
            break;
        }
    }
    return aggiungiTestoG(b, valoreDaArchivioG(tipo, larghezza, q.field(colonna), nonTroncati));
}

// The current row of a table of records G, its fields (CampiG's, in their
// order) at the cursor's columns `colonne`: each field's value as the writer
// forms it, read only when the writer reads it (Null, and a 0 its kind
// passes over, are none), formed in `byte`.
class RigaG {
public:
    // `tutti`, when given: what each column of the row holds, told already;
    // `alta` the highest of `colonne` (told once for the cursor).
    RigaG(const db::Cursor &q, std::span<const int> colonne, bool nonTroncati, ByteG &byte,
          const db::Cursor::Content *tutti = nullptr, int alta = -1)
        : m_q(q), m_colonne(colonne), m_nonTroncati(nonTroncati), m_byte(byte)
    {
        if (colonne.size() > m_contenuti.size())
            throw std::out_of_range("RigaG");
        if (!tutti) {
            q.contents(colonne, m_contenuti.data());
        } else {
            if (!colonne.empty() && (alta < 0 || alta >= q.columnCount()))
                throw std::out_of_range("RigaG");
            for (size_t i = 0; i < colonne.size(); ++i)
                m_contenuti[i] = tutti[colonne[i]];
        }
        // insiemi() reads the fields eight at a time: those past the last
        // are none.
        std::memset(m_contenuti.data() + colonne.size(), 0, std::min<size_t>(8, m_contenuti.size() - colonne.size()));
        insiemi(colonne.size());
    }
    // Whether the row gives the part `p` no element: none of its fields
    // holds a value, nor a 0 it writes. Most parts of most rows.
    bool senzaValori(const ParteG &p) const
    {
        std::uint64_t o = 0;
        for (size_t w = 0; w < m_pieni.size(); ++w)
            o |= (m_pieni[w] & p.campi[w]) | (m_zeri[w] & p.zeroScritto[w]);
        return o == 0;
    }
    // The fields of the part `p` whose value is read: those holding one,
    // and those holding a 0 some entry of the part writes.
    CampiInsieme daLeggere(const ParteG &p) const
    {
        CampiInsieme s;
        for (size_t w = 0; w < s.size(); ++w)
            s[w] = (m_pieni[w] & p.campi[w]) | (m_zeri[w] & p.zeroScritto[w]);
        return s;
    }
    // Told from the row's one look, most fields being none, before any
    // value is formed.
    ValoreG valore(int i, tracciatog::Tipo tipo, int larghezza) const
    {
        if (i < 0 || m_contenuti[size_t(i)] == db::Cursor::Content::Null)
            return {};
        if (m_contenuti[size_t(i)] == db::Cursor::Content::Zero && lavdip::zeroDi(tipo) != lavdip::Zero::Scritto)
            return {};
        return valoreInByteG(m_byte, tipo, larghezza, m_q, m_colonne[size_t(i)], m_nonTroncati);
    }
    ByteG &byte() const { return m_byte; }
    // The field as stored; Null for none.
    db::Value campo(int i) const
    {
        if (i < 0 || m_contenuti[size_t(i)] == db::Cursor::Content::Null)
            return db::Value();
        return m_q.field(m_colonne[size_t(i)]);
    }
    // The amount of the field to the cent, as the writer reads it for a
    // test (0 for none).
    std::int64_t centesimi(int i) const
    {
        if (i < 0 || m_contenuti[size_t(i)] != db::Cursor::Content::Other)
            return 0;
        return importoInArchivio(m_q.field(m_colonne[size_t(i)]), true);
    }

private:
    const db::Cursor &m_q;
    std::span<const int> m_colonne;
    bool m_nonTroncati;
    ByteG &m_byte;
    // Room for the widest table's fields, kept on the stack (one a row) and
    // not cleared: only the row's fields and the few insiemi() reads past
    // them are written.
    std::array<db::Cursor::Content, kMassimoCampiG> m_contenuti;
    // The fields holding a value, and those holding 0.
    CampiInsieme m_pieni{}, m_zeri{};
    // m_pieni and m_zeri of the first `n` fields, the rest being Null: on
    // a little-endian machine eight told at once, each field's content a
    // byte (Null 0, Zero 1, Other 2) gathered into a bit of a byte by one
    // multiplication.
    void insiemi(size_t n)
    {
        static_assert(int(db::Cursor::Content::Null) == 0 && int(db::Cursor::Content::Zero) == 1 &&
                      int(db::Cursor::Content::Other) == 2 && sizeof(db::Cursor::Content) == 1);
        if constexpr (kPiccolo) {
            constexpr std::uint64_t kUno = 0x0101010101010101ull, kRaccogli = 0x0102040810204080ull;
            for (size_t i = 0; i < n; i += 8) {
                std::uint64_t otto;
                std::memcpy(&otto, m_contenuti.data() + i, 8);
                m_pieni[i / 64] |= ((((otto >> 1) & kUno) * kRaccogli) >> 56) << (i % 64);
                m_zeri[i / 64] |= (((otto & kUno) * kRaccogli) >> 56) << (i % 64);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                if (m_contenuti[i] == db::Cursor::Content::Other)
                    m_pieni[i / 64] |= std::uint64_t(1) << (i % 64);
                else if (m_contenuti[i] == db::Cursor::Content::Zero)
                    m_zeri[i / 64] |= std::uint64_t(1) << (i % 64);
            }
        }
    }
};

// An element one row of a certification writes, before the certification's
// place in its module is known: its quadro and colonna, its rigo (the
// certification's, or in section 2 of DC its row's place among the
// certification's four rigi), whether it goes only with the payee's first
// certification or only for a payee that is no heir, and its value.
struct ElementoRiga {
    const char *quadro;
    Colonna colonna;
    int scarto = -1;
    Quando quando = Quando::Ogni;
    ValoreG valore;
};
// The elements of the rows of a declaration, one row's next to each other,
// kept from declaration to declaration; a row's are a slice of them.
using ElementiRiga = std::vector<ElementoRiga>;
struct FettaG {
    std::uint32_t da = 0, n = 0;
};

// Adds to `e` the element of value `v`, when it is one; true when it is.
bool elemento(ElementiRiga &e, const char *quadro, const Colonna &colonna, ValoreG v, Quando quando = Quando::Ogni,
              int scarto = -1)
{
    if (v.n == 0)
        return false;
    e.push_back({quadro, colonna, scarto, quando, v});
    return true;
}

// The elements of each entry of `voci` the row writes; `scritto` told of each.
template <typename F>
void elementiDellaTabella(ElementiRiga &e, const char *quadro, std::span<const tracciatog::Voce> voci,
                          const std::vector<int> &colonne, const ParteG &parte, const RigaG &r, F &&scritto)
{
    if (r.senzaValori(parte))
        return;
    // Most fields are none: only the entries of the fields read, gathered
    // by the row's sets of fields and put back in the table's order.
    std::array<std::uint16_t, kMassimoCampiG> lette;
    size_t n = 0;
    const CampiInsieme daLeggere = r.daLeggere(parte);
    for (size_t w = 0; w < daLeggere.size(); ++w)
        for (std::uint64_t b = daLeggere[w]; b != 0; b &= b - 1) {
            const size_t f = w * 64 + size_t(std::countr_zero(b));
            for (size_t j = parte.da[f]; j < parte.da[f + 1]; ++j)
                lette[n++] = parte.voci[j];
        }
    std::sort(lette.begin(), lette.begin() + std::ptrdiff_t(n));
    for (size_t k = 0; k < n; ++k) {
        const size_t i = lette[k];
        // The colonna is formed only for a value.
        const ValoreG v = r.valore(colonne[i], voci[i].tipo, voci[i].larghezza);
        if (v.n != 0) {
            elemento(e, quadro, parte.colonne[i], v, voci[i].quando);
            scritto(i);
        }
    }
}

// Quadro DB from the first record (QUADROLDIP1) and from the second: an
// heir's empty deceased (colonna 125) is filled when the module is made.
void elementiDB(ElementiRiga &e, const RigaG &r, int record)
{
    const CampiG &k = campiG();
    if (record == 1)
        elementiDellaTabella(e, "DB", tracciatog::kDB1, k.db1, k.parteDB1, r, [](size_t) {});
    else
        elementiDellaTabella(e, "DB", tracciatog::kDB2, k.db2, k.parteDB2, r, [](size_t) {});
}

// Quadro DC (QUADROLDIP3): the collaboration amounts in place of the
// employment's sections; the paid months beside a pay; the rows of section
// 2 each at the next of the certification's four rigi when it writes an
// element.
void elementiDC(ElementiRiga &e, const RigaG &r)
{
    using namespace tracciatog;
    const CampiG &k = campiG();
    const auto nessuno = [](size_t) {};
    std::int64_t collaborazione = 0;
    for (int i : k.collaborazione)
        collaborazione += r.centesimi(i);
    if (collaborazione == 0) {
        bool retribuzione = false;
        elementiDellaTabella(e, "DC", kDC1a, k.dc1a, k.parteDC1a, r, [&](size_t i) {
            retribuzione = retribuzione || std::strcmp(kDC1a[i].colonna, "11") == 0 || std::strcmp(kDC1a[i].colonna, "12") == 0;
        });
        if (retribuzione) {
            const db::Value tutti = r.campo(k.tuttiPagati);
            if (!tutti.isNull() && trimBlanks(tutti.toText()) == QLatin1String("1")) {
                elemento(e, "DC", colonnaG(kDCMesi[0].colonna), aggiungiByteG(r.byte(), "1"));
            } else if (const db::Value nonPagati = r.campo(k.nonPagati); !nonPagati.isNull()) {
                // The months not paid marked "1", from the months paid ("1").
                const QString mesi = nonPagati.toText();
                char v[12];
                for (int m = 0; m < 12; ++m)
                    v[m] = m < mesi.size() && mesi.at(m) == QLatin1Char('0') ? '1' : '0';
                const std::string_view t(v, sizeof v);
                elemento(e, "DC", colonnaG(kDCMesi[1].colonna), aggiungiByteG(r.byte(), t.substr(std::min(t.find('1'), t.size()))));
            }
        }
        elementiDellaTabella(e, "DC", kDC1b, k.dc1b, k.parteDC1b, r, nessuno);
        int ultimo = 0;
        for (int riga = 0; riga < 4; ++riga) {
            if (r.senzaValori(k.parteDC2[size_t(riga)]))
                continue;
            const int posto = riga == 0 ? 0 : ultimo + 1;
            bool scritta = false;
            for (size_t i = 0; i < std::size(kDC2); ++i)
                scritta = elemento(e, "DC", k.colonneDC2[i],
                                   r.valore(k.dc2[size_t(riga) * std::size(kDC2) + i], kDC2[i].tipo, 11), Quando::Ogni,
                                   posto) ||
                          scritta;
            if (scritta)
                ultimo = posto;
        }
        elementiDellaTabella(e, "DC", kDC3, k.dc3, k.parteDC3, r, nessuno);
    }
    elementiDellaTabella(e, "DC", kDC4, k.dc4, k.parteDC4, r, nessuno);
    if (collaborazione == 0)
        elementiDellaTabella(e, "DC", kDCInpdap, k.inpdap, k.parteInpdap, r, nessuno);
    elementiDellaTabella(e, "DC", kDCInail, k.inail, k.parteInail, r, nessuno);
}

// Quadro DD (QUADROLDIP4), with the payee's first certification only: a box
// below one euro "1" when the three amounts since the box before all lie
// strictly between 0 and 1 euro; a group's code only once an amount of the
// group is written.
void elementiDD(ElementiRiga &e, const RigaG &r)
{
    using namespace tracciatog;
    const CampiG &k = campiG();
    // No amount, so no box below one euro either.
    if (r.senzaValori(k.parteDD))
        return;
    bool gruppi[4] = {false, false, false, false};
    // The last three amounts since the box before, one bit each: below one euro.
    unsigned ultimi = 0;
    int importi = 0;
    for (size_t i = 0; i < std::size(kDD); ++i) {
        const Voce &v = kDD[i];
        if (v.tipo == tracciatog::Tipo::SottoUnEuro) {
            if (importi >= 3 && ultimi == 7)
                elemento(e, "DD", colonnaG(v.colonna), aggiungiByteG(r.byte(), "1"), Quando::Primo);
            ultimi = 0;
            importi = 0;
            continue;
        }
        if (v.tipo == tracciatog::Tipo::Importo) {
            const std::int64_t c = r.centesimi(k.dd[i]);
            ultimi = ((ultimi << 1) | unsigned(c > 0 && c < 100)) & 7;
            ++importi;
        }
        if (v.richiedeGruppo >= 0 && !gruppi[v.richiedeGruppo])
            continue;
        // The colonna formed only for a value, as for the other quadri.
        if (const ValoreG valore = r.valore(k.dd[i], v.tipo, v.larghezza); valore.n != 0) {
            elemento(e, "DD", colonnaG(v.colonna), valore, Quando::Primo);
            if (v.impostaGruppo >= 0)
                gruppi[v.impostaGruppo] = true;
        }
    }
}

// The elements of a row of QUADROLDIP(k + 1), added to `e`: their slice.
FettaG elementiDellaRiga(ElementiRiga &e, size_t k, const RigaG &riga)
{
    const size_t prima = e.size();
    if (k <= 1)
        elementiDB(e, riga, int(k) + 1);
    else if (k == 2)
        elementiDC(e, riga);
    else
        elementiDD(e, riga);
    return {std::uint32_t(prima), std::uint32_t(e.size() - prima)};
}

// A value of a module of records G at its code.
struct ValoreGInElemento {
    std::array<char, 8> codice;
    ValoreG valore;
};

// The payee of a module: its quadro DA, whether it is an heir and the
// deceased's code of its registry row.
struct PercipienteG {
    // Its code in capitals (in RigheG::codici) and its values of quadro DA
    // (std::size(tracciatog::kDA) of RigheG::da from `daDa`).
    Testo codice;
    size_t daDa = 0;
    bool erede = false;
    ValoreG defunto;
    // The registry row's id.
    std::int64_t riga = 0;
};

// The most fields campiDA() has.
constexpr size_t kMassimoCampiDA = 64;

// The fields of a payee's registry row its quadro DA is formed from: those
// of the layout, then the heir's mark and the deceased's code.
const QStringList &campiDA()
{
    static const QStringList c = [] {
        QStringList c;
        for (const tracciatog::Voce &v : tracciatog::kDA)
            c << QString::fromLatin1(v.campo);
        return c << QStringLiteral("PERC_11") << QStringLiteral("PERC_13");
    }();
    return c;
}

// The current row of `p`, campiDA() at its columns `colonne` (what each
// holds in `contenuti`, by the same place): its quadro DA added to `da`
// (from the returned payee's `daDa`), its values to `byte`; the payee's
// code is not set.
PercipienteG registroDA(const db::Cursor &p, std::span<const int> colonne, const db::Cursor::Content *contenuti,
                        ByteG &byte, std::vector<ValoreGInElemento> &da, bool nonTroncati)
{
    constexpr size_t kTipo = std::size(tracciatog::kDA);
    static_assert(kTipo + 2 <= kMassimoCampiDA);
    // The codes of quadro DA's elements, made once.
    static const std::array<std::array<char, 8>, kTipo> kCodiciDA = [] {
        std::array<std::array<char, 8>, kTipo> c{};
        for (size_t k = 0; k < c.size(); ++k)
            c[k] = codiceG("DA", 1, colonnaG(tracciatog::kDA[k].colonna));
        return c;
    }();
    const auto valoreDA = [&](tracciatog::Tipo tipo, int larghezza, size_t k) {
        if (contenuti[k] == db::Cursor::Content::Null)
            return ValoreG{};
        return valoreInByteG(byte, tipo, larghezza, p, colonne[k], nonTroncati);
    };
    PercipienteG percipiente;
    percipiente.daDa = da.size();
    for (size_t k = 0; k < kTipo; ++k)
        da.push_back({kCodiciDA[k], valoreDA(tracciatog::kDA[k].tipo, tracciatog::kDA[k].larghezza, k)});
    if (const std::optional<QByteArrayView> tipo = p.textBytes(colonne[kTipo])) {
        const QByteArrayView t = senzaBlanchi(*tipo);
        percipiente.erede = t.size() == 1 && maiuscola(t[0]) == 'E';
    } else {
        percipiente.erede = trimBlanks(p.field(colonne[kTipo]).toText()).toUpper() == QLatin1String("E");
    }
    percipiente.defunto = valoreDA(tracciatog::Tipo::CodiceFiscale, 0, kTipo + 1);
    return percipiente;
}

// The elements of the rows of the `n`-th certification (from 1) of a
// payee's module, added to `valori` at their codes: the points carried once
// for the payee only with its first certification, the codes of another
// payee only for one that is no heir, an heir's deceased from its registry
// row when the box is empty. `righe`: slices of `elementi`.
void elementiDellaCertificazione(std::vector<ValoreGInElemento> &valori, int n, const PercipienteG &p,
                                 const ElementiRiga &elementi, std::initializer_list<std::optional<FettaG>> righe)
{
    static const Colonna kDefunto = colonnaG("125");
    bool defunto = false;
    for (const std::optional<FettaG> &r : righe) {
        if (!r)
            continue;
        for (const ElementoRiga &e : std::span(elementi).subspan(r->da, r->n)) {
            if ((e.quando == Quando::Primo && n != 1) || (e.quando == Quando::OgniNonErede && p.erede))
                continue;
            defunto = defunto || (e.quadro[1] == 'B' && e.colonna == kDefunto);
            valori.push_back({codiceG(e.quadro, e.scarto < 0 ? n : 4 * (n - 1) + 1 + e.scarto, e.colonna), e.valore});
        }
    }
    if (p.erede && !defunto && p.defunto.n != 0)
        valori.push_back({codiceG("DB", n, kDefunto), p.defunto});
}

// The values of a module, as valoriDellaRiga writes a row's (each its code,
// then its value, then kFineValore, in the order of the codes), added to
// `testi` from their bytes in `byte`.
RiscontroArchivio::Testo valoriDelModulo(QString &testi, std::vector<ValoreGInElemento> &valori, const ByteG &byte)
{
    const auto prima = [](const ValoreGInElemento &a, const ValoreGInElemento &b) { return a.codice < b.codice; };
    if (!std::is_sorted(valori.begin(), valori.end(), prima))
        std::stable_sort(valori.begin(), valori.end(), prima);
    const qsizetype inizio = testi.size();
    // One character a byte, but for a text kept as UTF-8.
    const auto bytesDi = [&](const ValoreG &v) { return std::string_view(byte.data() + v.da, size_t(v.n)); };
    qsizetype n = 0;
    for (const ValoreGInElemento &v : valori)
        if (v.valore.n != 0)
            n += 9 + (v.valore.utf8 ? QString::fromUtf8(bytesDi(v.valore)).size() : v.valore.n);
    QChar *p = spazio(testi, n);
    for (const ValoreGInElemento &v : valori) {
        if (v.valore.n == 0)
            continue;
        const std::string_view b = bytesDi(v.valore);
        p = inLatino(p, QByteArrayView(v.codice.data(), 8));
        if (v.valore.utf8) {
            const QString t = QString::fromUtf8(b);
            std::memcpy(p, t.constData(), size_t(t.size()) * sizeof(QChar));
            p += t.size();
        } else {
            for (char c : b) {
                const unsigned char u = static_cast<unsigned char>(c);
                *p++ = u < 0x80 ? QLatin1Char(c) : carattereWin1252(u).value_or(QChar(QChar::ReplacementCharacter));
            }
        }
        *p++ = kFineValore;
    }
    return {int(inizio), int(n)};
}

} // namespace

void RiscontroArchivio::impacchetta(const Dichiarazione &d, QByteArray &byte)
{
    // The room the most bytes would take, so that nothing is grown as it
    // is written.
    using P = ImpaccaRiscontro;
    qsizetype massimo = P::massimoTesto(d.codazi) + P::massimoTesto(d.cfd) + P::massimoTesto(d.testi) + 4 * 7;
    for (const QString &t : d.ditte)
        massimo += P::massimoTesto(t);
    massimo += qsizetype(d.st.size() + d.au.size() + d.percipientiAU.size() + d.dip.size()) * P::kRiga + qsizetype(d.sx.size()) * P::kValore +
               qsizetype(d.righeSX.size()) * P::kParte;
    P p(byte, massimo);
    p.testo(d.codazi);
    p.testo(d.cfd);
    p.quanti(size_t(d.ditte.size()));
    for (const QString &t : d.ditte)
        p.testo(t);
    p.testo(d.testi);
    for (const std::vector<Riga> *righe : {&d.st, &d.au, &d.percipientiAU, &d.dip}) {
        p.quanti(righe->size());
        for (const Riga &r : *righe) {
            p.numero(std::int32_t(r.ditta));
            p.parte(r.valore);
            p.parte(r.altro);
            p.parte(r.fuori);
            p.parte(r.valori);
            p.numero(r.seq);
        }
    }
    p.quanti(d.sx.size());
    for (const Valore &v : d.sx) {
        p.numero(v.chiave);
        p.numero(v.valore);
        p.numero(std::int32_t(v.riga));
    }
    p.quanti(d.righeSX.size());
    for (const Testo &t : d.righeSX)
        p.parte(t);
    p.fine();
}

std::optional<RiscontroArchivio::Dichiarazione> RiscontroArchivio::spacchetta(QByteArrayView byte)
{
    using P = ImpaccaRiscontro;
    SpaccaRiscontro s(byte);
    Dichiarazione d;
    d.codazi = s.testo();
    d.cfd = s.testo();
    d.ditte.clear();
    const size_t ditte = s.quanti(4);
    d.ditte.reserve(qsizetype(ditte));
    for (size_t i = 0; i < ditte && s.ok; ++i)
        d.ditte.append(s.testo());
    d.testi = s.testo();
    const qsizetype lunghezza = d.testi.size();
    const qsizetype numeroDitte = d.ditte.size();
    // What lies outside the declaration's texts, companies or rows.
    bool dentro = true;
    size_t n = 0;
    for (std::vector<Riga> *righe : {&d.st, &d.au, &d.percipientiAU, &d.dip}) {
        const char *p = s.elenco(n, P::kRiga);
        righe->resize(n);
        for (Riga &r : *righe) {
            r.ditta = SpaccaRiscontro::preso<std::int32_t>(p);
            dentro &= r.ditta >= 0 && r.ditta < numeroDitte;
            r.valore = SpaccaRiscontro::parte(p, lunghezza, dentro);
            r.altro = SpaccaRiscontro::parte(p, lunghezza, dentro);
            r.fuori = SpaccaRiscontro::parte(p, lunghezza, dentro);
            r.valori = SpaccaRiscontro::parte(p, lunghezza, dentro);
            r.seq = SpaccaRiscontro::preso<std::int64_t>(p);
        }
    }
    const char *valori = s.elenco(n, P::kValore);
    d.sx.resize(n);
    for (Valore &v : d.sx) {
        v.chiave = SpaccaRiscontro::preso<std::uint64_t>(valori);
        v.valore = SpaccaRiscontro::preso<std::int64_t>(valori);
        v.riga = SpaccaRiscontro::preso<std::int32_t>(valori);
    }
    const char *parti = s.elenco(n, P::kParte);
    d.righeSX.resize(n);
    for (Testo &t : d.righeSX)
        t = SpaccaRiscontro::parte(parti, lunghezza, dentro);
    for (const Valore &v : d.sx)
        dentro &= v.riga >= 0 && size_t(v.riga) < d.righeSX.size();
    if (!dentro)
        return std::nullopt;
    if (!s.finito())
        return std::nullopt;
    return d;
}

namespace {

// A field as field().toText() gives it; plain ASCII, most of them, is read
// into `testo`, the same room each time.
QStringView testoDelCampo(const db::Cursor &q, int colonna, QString &testo)
{
    if (const std::optional<QByteArrayView> b = q.textBytes(colonna)) {
        bool ascii = true;
        for (char c : *b)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            testo.resize(b->size());
            QChar *p = testo.data();
            for (char c : *b)
                *p++ = QLatin1Char(c);
            return QStringView(testo);
        }
    }
    testo = q.field(colonna).toText();
    return QStringView(testo);
}

// The values of the fields of `voci` at the cursor's columns `colonne` (one
// each) added to `valori`; `contenuti` and `stanza` rooms kept from row to
// row.
// The fields of a row told in one look: a Null gives no value of any
// kind, nor does 0 as an amount or a mark, so no Value is made for them;
// an amount the engine holds as a number is read as one, and a text
// into a room kept from field to field.
void valoriDeiCampi(ValoriInColonna &valori, const db::Cursor &q, std::span<const int> colonne,
                    std::span<const tracciato::Voce> voci, bool nonTroncati, std::vector<db::Cursor::Content> &contenuti,
                    QString &stanza)
{
    contenuti.resize(voci.size());
    q.contents(colonne.first(voci.size()), contenuti.data());
    for (size_t k = 0; k < voci.size(); ++k) {
        const tracciato::Voce &voce = voci[k];
        const db::Cursor::Content c = contenuti[k];
        if (c == db::Cursor::Content::Null ||
            (c == db::Cursor::Content::Zero && (voce.tipo == Tipo::Importo || voce.tipo == Tipo::Flag)))
            continue;
        if (voce.tipo == Tipo::Importo)
            if (const std::optional<double> n = q.number(colonne[k])) {
                const std::optional<Money> m = Money::tryFromDouble(*n);
                const std::int64_t centesimi = !m ? 0 : nonTroncati ? m->cents() : m->floorUnits() * 100;
                if (centesimi > 0)
                    valori.importo(colonnaDi(voce.colonna), centesimi);
                continue;
            }
        // A text of plain ASCII, most of them, in capitals straight from
        // the engine's bytes (as testoInCapitali forms it).
        if (voce.tipo == Tipo::Testo || voce.tipo == Tipo::Codice)
            if (const std::optional<QByteArrayView> b = q.textBytes(colonne[k]); b && soloAscii(*b)) {
                QByteArrayView t = senzaBlanchi(*b);
                if (voce.tipo == Tipo::Codice)
                    t = t.first(std::min<qsizetype>(t.size(), tracciatofile::kLunghezzaValore));
                valori.capitali(colonnaDi(voce.colonna), t);
                continue;
            }
        valori.aggiungi(colonnaDi(voce.colonna), valoreDaArchivio(voce, q.field(colonne[k], stanza), nonTroncati));
    }
}

// The fields of a row of section ST the comparison forms it from: ST_1
// (its period), ST_10, then those of tracciatost::kRiga.
const QStringList &campiST()
{
    static const QStringList c = [] {
        QStringList c{QStringLiteral("ST_1"), QStringLiteral("ST_10")};
        for (const tracciato::Voce &v : tracciatost::kRiga)
            c << QString::fromLatin1(v.campo);
        return c;
    }();
    return c;
}

// A row of section ST as the file shows it: its period, ST_10 (which a
// message names it by) and its values, added to `testi`.
struct RigaST {
    Testo valore, altro, valori;
};

// The current row of `q`, campiST() at its columns `colonne`; `valori`,
// `contenuti`, `testo` and `stanza` rooms kept from row to row.
RigaST rigaSTDi(QString &testi, const db::Cursor &q, std::span<const int> colonne, bool nonTroncati,
                ValoriInColonna &valori, std::vector<db::Cursor::Content> &contenuti, QString &testo, QString &stanza)
{
    RigaST r;
    r.valore = periodoNelFile(testi, testoDelCampo(q, colonne[0], testo));
    r.altro = aggiungiCampo(testi, q, colonne[1], false);
    valori.clear();
    valoriDeiCampi(valori, q, colonne.subspan(2), tracciatost::kRiga, nonTroncati, contenuti, stanza);
    r.valori = valoriDellaRiga(testi, valori);
    return r;
}

// The fields of a row of section SX the comparison forms it from: SEQ,
// then SX_1 to SX_10.
const QStringList &campiSX()
{
    static const QStringList c = [] {
        QStringList c{QStringLiteral("SEQ")};
        for (int n = 1; n <= 10; ++n)
            c << QStringLiteral("SX_%1").arg(n);
        return c;
    }();
    return c;
}

// A row of section SX: its number, its rigo (0 for a number with none),
// and of each field SX_1 to SX_10 the row's rigo carries its value: an
// amount above 0 in cents, a mark set 1; else 0.
struct RigaSX {
    QString seq;
    int rigo = 0;
    std::array<std::int64_t, 10> valori{};
};

// The current row of `q`, campiSX() at its columns `colonne`.
RigaSX rigaSXDi(const db::Cursor &q, std::span<const int> colonne, bool nonTroncati, QString &testo)
{
    using namespace tracciatosx;
    RigaSX r;
    r.seq = trimBlanks(q.field(colonne[0]).toText());
    r.rigo = scrittura::rigoSX(r.seq);
    const bool prima = r.rigo == kPrimaRiga[1].rigo;
    // Most fields are none: told in one look at the row.
    std::array<db::Cursor::Content, 10> contenuti{};
    q.contents(colonne.subspan(1, contenuti.size()), contenuti.data());
    const auto importo = [&](int campo) {
        if (contenuti[size_t(campo - 1)] != db::Cursor::Content::Other)
            return;
        const std::int64_t v = importoInArchivio(q.field(colonne[size_t(campo)], testo), nonTroncati);
        if (v > 0)
            r.valori[size_t(campo - 1)] = v;
    };
    if (prima)
        importo(1);
    for (int n = 2; n <= 7; ++n)
        importo(n);
    if (prima)
        for (int n = 8; n <= 10; ++n)
            if (contenuti[size_t(n - 1)] == db::Cursor::Content::Other &&
                trimBlanks(q.field(colonne[size_t(n)], testo).toText()) == QLatin1String("1"))
                r.valori[size_t(n - 1)] = 1;
    return r;
}

// Rows a writer handed, each under a row id, put in the order of their ids;
// rows handed under one id keep the order they were handed in (the writer
// hands them in its own order, most often that of the ids).
template <typename T>
void ordinaPerId(std::vector<std::pair<std::int64_t, T>> &presi)
{
    const auto primaId = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!std::is_sorted(presi.begin(), presi.end(), primaId))
        std::stable_sort(presi.begin(), presi.end(), primaId);
}

// The row handed under the row id `id` among `presi` (ordinaPerId), the
// last handed when it was handed again; null when none was.
template <typename T>
const T *passata(const std::vector<std::pair<std::int64_t, T>> &presi, std::int64_t id)
{
    const auto dopo = std::upper_bound(presi.begin(), presi.end(), id,
                                       [](std::int64_t x, const std::pair<std::int64_t, T> &p) { return x < p.first; });
    return dopo != presi.begin() && std::prev(dopo)->first == id ? &std::prev(dopo)->second : nullptr;
}

} // namespace

struct RiscontroArchivio::RigheSX {
    // Each row handed, by its row id, in the order handed (a row handed
    // again holds as last handed).
    std::vector<std::pair<std::int64_t, RigaSX>> righe;
    QString testo;
};

struct RiscontroArchivio::RigheST {
    // Each row handed, by its row id, in the order handed (a row handed
    // again holds as last handed); its texts in `testi`.
    std::vector<std::pair<std::int64_t, RigaST>> righe;
    QString testi;
    // Rooms kept from row to row.
    ValoriInColonna valori;
    std::vector<db::Cursor::Content> contenuti;
    QString testo, stanza;
};

struct RiscontroArchivio::RigheG {
    // Each row's elements (a slice of `elementi`, their values in `byte`),
    // by table, with the row id of its certification, in the order handed
    // (a row handed again holds as last handed).
    std::array<std::vector<std::pair<std::int64_t, FettaG>>, 4> perTabella;
    ElementiRiga elementi;
    ByteG byte;
    // The values of the module being formed.
    std::vector<ValoreGInElemento> modulo;
    // Quadro DA of the payees of the declaration's companies, one after the
    // other (PercipienteG::daDa), and their codes in capitals: kept from
    // declaration to declaration.
    std::vector<ValoreGInElemento> da;
    QString codici;
    // The payees' registry rows the writer handed (by row id, in the order
    // handed: a row handed again holds as last handed), their quadro DA in
    // `daPresi`, their values in `byte`.
    std::vector<std::pair<std::int64_t, PercipienteG>> registri;
    std::vector<ValoreGInElemento> daPresi;
};

struct RiscontroArchivio::RegistriAU {
    struct Registro {
        bool trovato = false;
        // The code as the header shows it (empty for a payee resident
        // abroad) and the values of rigo 1, as valoriDellaRiga writes them.
        QString codice, valori;
        // Where they stand in the texts of the declaration `dichiarazione`
        // (by the number of leggi()), once added there.
        int dichiarazione = -1;
        Testo inCodice, inValori;
    };
    // By the code's bytes as the archive holds them.
    std::unordered_map<std::string, Registro> perCodice;
    int dichiarazione = 0;
};

RiscontroArchivio::RiscontroArchivio(db::Database &db)
    : m_righeG(std::make_unique<RigheG>()), m_registriAU(std::make_unique<RegistriAU>()),
      m_righeST(std::make_unique<RigheST>()), m_righeSX(std::make_unique<RigheSX>()), m_db(db)
{
    // Made anew for each run: the database goes with the run.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tabellaRiscontro()));
    db.execute(QStringLiteral("CREATE TABLE %1 (N INTEGER PRIMARY KEY, RIGHE BLOB NOT NULL)").arg(tabellaRiscontro()));
    m_memorizza = db.prepareStatement(QStringLiteral("INSERT OR REPLACE INTO %1 (N, RIGHE) VALUES (?1, ?2)").arg(tabellaRiscontro()));
}

RiscontroArchivio::~RiscontroArchivio() = default;

RiscontroArchivio::ColonneG RiscontroArchivio::colonneDelCursoreG(int tabella, const db::Cursor &q)
{
    if (tabella < 0 || tabella > 4)
        return {};
    ColonneG c;
    for (const QString &campo : tabella == 0 ? campiDA() : campiG().nomi[size_t(tabella - 1)])
        c.m_colonne.push_back(q.columnIndex(campo));
    if (c.m_colonne.empty() || std::find(c.m_colonne.begin(), c.m_colonne.end(), -1) != c.m_colonne.end())
        return {};
    c.m_alta = *std::max_element(c.m_colonne.begin(), c.m_colonne.end());
    return c;
}

void RiscontroArchivio::rigaG(int tabella, const db::Cursor &q, const ColonneG &colonne,
                              const db::Cursor::Content *contenuti, std::int64_t certificazione)
{
    if (tabella < 0 || tabella > 4 || colonne.empty())
        return;
    if (tabella == 0) {
        if (!contenuti || colonne.m_alta >= q.columnCount())
            return;
        // What each field holds, by its place among campiDA().
        std::array<db::Cursor::Content, kMassimoCampiDA> suoi{};
        const std::vector<int> &c = colonne.m_colonne;
        if (c.size() > suoi.size())
            return;
        for (size_t i = 0; i < c.size(); ++i)
            suoi[i] = contenuti[c[i]];
        m_righeG->registri.emplace_back(certificazione, registroDA(q, c, suoi.data(), m_righeG->byte, m_righeG->daPresi,
                                                                   m_nonTroncati));
        return;
    }
    const size_t k = size_t(tabella - 1);
    const RigaG riga(q, colonne.m_colonne, m_nonTroncati, m_righeG->byte, contenuti, colonne.m_alta);
    m_righeG->perTabella[k].emplace_back(certificazione, elementiDellaRiga(m_righeG->elementi, k, riga));
}

RiscontroArchivio::ColonneG RiscontroArchivio::colonneConId(const db::Cursor &q, const QStringList &campi)
{
    ColonneG c;
    c.m_colonne.push_back(q.columnIndex(QStringLiteral("KV_TROVATA")));
    for (const QString &campo : campi)
        c.m_colonne.push_back(q.columnIndex(campo));
    if (std::find(c.m_colonne.begin(), c.m_colonne.end(), -1) != c.m_colonne.end())
        return {};
    c.m_alta = *std::max_element(c.m_colonne.begin(), c.m_colonne.end());
    return c;
}

std::optional<std::int64_t> RiscontroArchivio::idPassato(const db::Cursor &q, const ColonneG &colonne)
{
    if (colonne.empty() || colonne.m_alta >= q.columnCount())
        return std::nullopt;
    return q.integer(colonne.m_colonne[0]);
}

RiscontroArchivio::ColonneG RiscontroArchivio::colonneDelCursoreST(const db::Cursor &q)
{
    return colonneConId(q, campiST());
}

void RiscontroArchivio::rigaST(const db::Cursor &q, const ColonneG &colonne)
{
    const std::optional<std::int64_t> id = idPassato(q, colonne);
    if (!id)
        return;
    RigheST &st = *m_righeST;
    st.righe.emplace_back(*id, rigaSTDi(st.testi, q, std::span<const int>(colonne.m_colonne).subspan(1), m_nonTroncati,
                                        st.valori, st.contenuti, st.testo, st.stanza));
}

RiscontroArchivio::ColonneG RiscontroArchivio::colonneDelCursoreSX(const db::Cursor &q)
{
    return colonneConId(q, campiSX());
}

void RiscontroArchivio::rigaSX(const db::Cursor &q, const ColonneG &colonne)
{
    const std::optional<std::int64_t> id = idPassato(q, colonne);
    if (!id)
        return;
    m_righeSX->righe.emplace_back(
        *id, rigaSXDi(q, std::span<const int>(colonne.m_colonne).subspan(1), m_nonTroncati, m_righeSX->testo));
}

db::Cursor &RiscontroArchivio::selezione(db::Database &db, const QString &sql, const db::Params &valori)
{
    // Prepared once a run: the same few selections serve every declaration.
    std::unique_ptr<db::Cursor> &c = m_selezioni[sql];
    if (c && c->isOpen())
        c->rerun(valori);
    else
        c = db.openCursor(sql, valori);
    return *c;
}

void RiscontroArchivio::leggi(db::Database &db, const QString &codazi, const QString &cfd,
                              const std::array<bool, 5> &sezioni)
{
    Dichiarazione d;
    d.codazi = codazi;
    d.cfd = trimBlanks(cfd).toUpper();
    // The texts of the rows of section ST the writer handed open the
    // declaration's: each such row's slices stand as they were formed.
    d.testi.swap(m_righeST->testi);
    // The companies of the return: the declarant, then its linked ones;
    // each by the place of its name.
    std::vector<RipartizioneDitte::Ditta> ditte{{db::Value(codazi), db::Value(cfd)}};
    std::vector<int> nomi{0};
    db::Cursor &agenti = selezione(db, kAgenti, {codazi});
    while (agenti.next()) {
        ditte.push_back({agenti.field(0), agenti.field(1)});
        nomi.push_back(indiceDitta(d.ditte, trimBlanks(agenti.field(1).toText()).toUpper()));
    }
    // Every row of the return in a table, read once and each given to the
    // company whose selection takes it (shared/appartenenza.h: an empty CFS
    // is the declarant's), in the order those selections give them; a row of
    // the return none takes is held for no company, and no file carries it.
    const RipartizioneDitte ripartizione(codazi, cfd, ditte);
    QString testo;
    // Of each row righe() last gave, its place in the order read.
    std::vector<size_t> ordineLetto;
    const auto righe = [&](const QString &tabella, const QString &campi, auto &&prendi) {
        // The selection's text made once for each table and number of
        // companies.
        QString &sql = m_testiSelezioni[{tabella, int(ditte.size())}];
        if (sql.isEmpty())
            sql = ripartizione.selezione(tabella, campi + QStringLiteral(", CODAZI, CFS"));
        db::Cursor &q = selezione(db, sql, ripartizione.parametri());
        const int colonnaCodazi = q.columnCount() - 2, colonnaCfs = colonnaCodazi + 1;
        std::vector<std::pair<std::pair<unsigned, size_t>, Riga>> lette;
        while (q.next()) {
            const int posto = ripartizione.posto(q, colonnaCodazi, colonnaCfs);
            Riga r;
            if (posto >= 0) {
                r.ditta = nomi[size_t(RipartizioneDitte::dittaDelPosto(posto))];
            } else {
                r.ditta = indiceDitta(d.ditte, QStringLiteral("?"));
                r.fuori = aggiungi(d.testi, QStringLiteral(" (ditta %1, CFS '%2': di nessuna ditta della dichiarazione)")
                                                .arg(trimBlanks(q.field(colonnaCodazi).toText()),
                                                     trimBlanks(q.field(colonnaCfs).toText())));
            }
            prendi(r, q);
            lette.emplace_back(std::pair{unsigned(posto), lette.size()}, r);
        }
        const auto prima = [](const auto &a, const auto &b) { return a.first.first < b.first.first; };
        if (!std::is_sorted(lette.begin(), lette.end(), prima))
            std::stable_sort(lette.begin(), lette.end(), prima);
        std::vector<Riga> v;
        v.reserve(lette.size());
        ordineLetto.clear();
        for (const auto &[posto, r] : lette) {
            v.push_back(r);
            ordineLetto.push_back(posto.second);
        }
        return v;
    };
    // The fields of a layout, named after `primi`, for a selection.
    const auto campiDi = [](QString primi, std::span<const tracciato::Voce> voci) {
        for (const tracciato::Voce &v : voci)
            primi += QStringLiteral(", ") + QString::fromLatin1(v.campo);
        return primi;
    };
    ValoriInColonna valori;
    std::vector<db::Cursor::Content> contenuti;
    QString stanza;
    // The values of the fields of `voci`, from the column `prima` on.
    const auto valoriDi = [&](const db::Cursor &q, int prima, std::span<const tracciato::Voce> voci) {
        valoriDeiCampi(valori, q, colonneDa(prima, int(voci.size())), voci, m_nonTroncati, contenuti, stanza);
    };
    // A field as field().toInt() gives it; a whole number the engine holds,
    // most of them, read with no Value made.
    const auto numeroDi = [](const db::Cursor &q, int colonna) -> std::int64_t {
        if (const std::optional<std::int64_t> n = q.integer(colonna))
            return *n;
        return q.field(colonna).toInt();
    };
    if (sezioni[3]) {
        // The rows by the table's key alone, which its key index holds; each
        // row's values from the row the writer handed under its row id, or
        // from the row read by itself.
        auto &presi = m_righeST->righe;
        ordinaPerId(presi);
        static const QString kRigaST =
            QStringLiteral("SELECT %1 FROM QUADROST WHERE rowid = ?1").arg(campiST().join(QStringLiteral(", ")));
        d.st = righe(QStringLiteral("QUADROST"), QStringLiteral("SEQ, rowid"),
                     [&](Riga &r, const db::Cursor &q) {
                         r.seq = numeroDi(q, 0);
                         const std::int64_t id = numeroDi(q, 1);
                         std::optional<RigaST> v;
                         if (const RigaST *data = passata(presi, id)) {
                             v = *data;
                         } else {
                             db::Cursor &p = selezione(db, kRigaST, {db::Value(id)});
                             if (p.next())
                                 v = rigaSTDi(d.testi, p, colonneDa(0, int(campiST().size())), m_nonTroncati, valori,
                                              contenuti, testo, stanza);
                             p.stop();
                         }
                         if (v) {
                             r.valore = v->valore;
                             r.altro = v->altro;
                             r.valori = v->valori;
                         }
                     });
    }
    const auto percipiente = [&](Riga &r, const db::Cursor &q) {
        r.valore = aggiungiCampo(d.testi, q, 0, true);
        r.seq = numeroDi(q, 1);
    };
    if (sezioni[2]) {
        // Each fee payee's registry row read once a run (RegistriAU) and
        // added to a declaration's texts once: a payee stands in many
        // declarations, and a lookup in the archive for each of its rows
        // cost more than the rest of the row.
        using Registro = RegistriAU::Registro;
        const int questa = ++m_registriAU->dichiarazione;
        Registro senzaChiave;
        const auto registroDi = [&](const db::Cursor &q) -> const Registro & {
            // A code that is no text (none in the screens' archives) is
            // read again each time.
            const std::optional<QByteArrayView> chiaveByte = q.textBytes(0);
            Registro *g = &senzaChiave;
            if (chiaveByte) {
                auto [i, nuovo] = m_registriAU->perCodice.try_emplace(std::string(chiaveByte->data(), size_t(chiaveByte->size())));
                g = &i->second;
                if (!nuovo) {
                    if (g->dichiarazione != questa && g->trovato) {
                        g->inCodice = aggiungi(d.testi, g->codice);
                        g->inValori = aggiungi(d.testi, g->valori);
                        g->dichiarazione = questa;
                    }
                    return *g;
                }
            } else {
                senzaChiave = Registro();
            }
            static const QString kRegistro = QStringLiteral("SELECT CFP") + campiDi(QString(), tracciatoau::kPercipiente) +
                                             QStringLiteral(" FROM PERCPARCELLE WHERE CFP = ?1");
            db::Cursor &p = selezione(db, kRegistro, {q.field(0)});
            if (p.next()) {
                g->trovato = true;
                const bool estero = !readLeadingNumber(p.field(int(std::size(tracciatoau::kPercipiente))).toText()).isZero();
                valori.clear();
                if (!estero) {
                    g->codice = valoreDaArchivio(tracciatoau::kCodiceFiscale, p.field(0), m_nonTroncati);
                    valori.aggiungi(colonnaDi(tracciatoau::kCodiceFiscale.colonna), g->codice);
                }
                valoriDi(p, 1, tracciatoau::kPercipiente);
                QString righe;
                g->valori = vista(righe, valoriDellaRiga(righe, valori)).toString();
                g->inCodice = aggiungi(d.testi, g->codice);
                g->inValori = aggiungi(d.testi, g->valori);
                g->dichiarazione = questa;
            }
            p.stop();
            return *g;
        };
        std::vector<Riga> percipienti;
        static const QString kCampiAU = campiDi(QStringLiteral("CFP, SEQ"), tracciatoau::kCertificazione);
        d.au = righe(QStringLiteral("QUADROLAUT"), kCampiAU,
                     [&](Riga &r, const db::Cursor &q) {
                         percipiente(r, q);
                         const Registro &g = registroDi(q);
                         r.altro = g.trovato ? g.inCodice : Testo{};
                         valori.clear();
                         valoriDi(q, 2, tracciatoau::kCertificazione);
                         r.valori = valoriDellaRiga(d.testi, valori);
                         if (g.trovato)
                             percipienti.push_back({r.ditta, r.valore, g.inCodice, {}, g.inValori, 0});
                     });
        // One a company and payee, the first met: told by putting them in
        // order, each where it was met kept beside.
        const auto chiaveDi = [&](size_t i) { return std::pair{percipienti[i].ditta, vista(d.testi, percipienti[i].valore)}; };
        std::vector<size_t> ordine(percipienti.size());
        for (size_t i = 0; i < ordine.size(); ++i)
            ordine[i] = i;
        std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return chiaveDi(a) < chiaveDi(b); });
        std::vector<bool> primo(percipienti.size(), false);
        for (size_t i = 0; i < ordine.size(); ++i)
            primo[ordine[i]] = i == 0 || chiaveDi(ordine[i - 1]) != chiaveDi(ordine[i]);
        for (size_t i = 0; i < percipienti.size(); ++i)
            if (primo[i])
                d.percipientiAU.push_back(percipienti[i]);
    }
    if (sezioni[1]) {
        // A module of records G for each company and payee, whatever the
        // number of its certifications (the first of them names it); chosen
        // by the keys of QUADROLDIP1 alone, which the table's key index
        // holds, walked once. Each certification's elements are formed from
        // the rows the writer handed under it, or from its rows read by
        // themselves when none did.
        const CampiG &campi = campiG();
        auto &presi = m_righeG->perTabella;
        std::vector<std::int64_t> id;
        const std::vector<Riga> tutte = righe(QStringLiteral("QUADROLDIP1"), QStringLiteral("CFP, SEQ, rowid"),
                                              [&](Riga &r, const db::Cursor &q) {
                                                  percipiente(r, q);
                                                  id.push_back(q.integer(2).value_or(0));
                                              });
        // Each row's id in the order righe() gave them.
        std::vector<std::int64_t> idDi(tutte.size());
        for (size_t i = 0; i < tutte.size(); ++i)
            idDi[i] = id[ordineLetto[i]];
        // The rows handed by their certification's row id, the last handed
        // of each after the others: the writer hands them in its order of
        // the certifications, most often that of the row ids.
        for (auto &t : presi)
            ordinaPerId(t);
        auto &registriPresi = m_righeG->registri;
        ordinaPerId(registriPresi);
        // The elements of the row of QUADROLDIP(k + 1) of the certification
        // `i` of `tutte`; none when there is none (the writer refuses the
        // certification).
        const auto rigaDi = [&](size_t k, size_t i) -> std::optional<FettaG> {
            const std::int64_t certificazione = idDi[i];
            if (const FettaG *data = passata(presi[k], certificazione))
                return *data;
            db::Cursor &p = selezione(db, campi.perRiga[k], {db::Value(certificazione)});
            std::optional<FettaG> e;
            if (p.next())
                e = elementiDellaRiga(m_righeG->elementi, k,
                                      RigaG(p, colonneDa(0, campi.quanti[k]), m_nonTroncati, m_righeG->byte));
            p.stop();
            return e;
        };
        const auto minore = [&](const Riga &a, const Riga &b) {
            return std::pair{a.ditta, vista(d.testi, a.valore)} < std::pair{b.ditta, vista(d.testi, b.valore)};
        };
        const auto uguale = [&](const Riga &a, const Riga &b) {
            return a.ditta == b.ditta && vista(d.testi, a.valore) == vista(d.testi, b.valore);
        };
        const bool tutteInOrdine = std::is_sorted(tutte.begin(), tutte.end(), minore);
        if (tutteInOrdine) {
            // The key index's order, as most returns give it.
            for (const Riga &r : tutte)
                if (d.dip.empty() || !uguale(d.dip.back(), r))
                    d.dip.push_back(r);
        } else {
            std::vector<int> ordine(tutte.size());
            for (size_t i = 0; i < ordine.size(); ++i)
                ordine[i] = int(i);
            std::stable_sort(ordine.begin(), ordine.end(),
                             [&](int a, int b) { return minore(tutte[size_t(a)], tutte[size_t(b)]); });
            std::vector<bool> prima(tutte.size(), false);
            for (size_t i = 0; i < ordine.size(); ++i)
                if (i == 0 || !uguale(tutte[size_t(ordine[i - 1])], tutte[size_t(ordine[i])]))
                    prima[size_t(ordine[i])] = true;
            for (size_t i = 0; i < tutte.size(); ++i)
                if (prima[i])
                    d.dip.push_back(tutte[i]);
        }
        // Each module's certifications in the writer's order, by SEQ: the
        // n-th goes under rigo n.
        // The certifications by company and payee, next to each other.
        std::vector<size_t> perModulo(tutte.size());
        for (size_t i = 0; i < perModulo.size(); ++i)
            perModulo[i] = i;
        if (!tutteInOrdine)
            std::stable_sort(perModulo.begin(), perModulo.end(),
                             [&](size_t a, size_t b) { return minore(tutte[a], tutte[b]); });
        std::vector<size_t> sue;
        size_t dopoIlModulo = 0;
        // Quadro DA of each module: the payee's registry row of its
        // company's code, each company's rows read once, by the payee's
        // code (the first row of a code holds), in the order of the codes.
        struct RegistroDitta {
            QString codazi;
            std::vector<PercipienteG> percipienti;
            // Past the payee last found: the modules come in the order of
            // the payees' codes, as most returns give them.
            size_t prossimo = 0;
        };
        std::vector<RegistroDitta> registri;
        std::vector<ValoreGInElemento> &tuttiDA = m_righeG->da;
        QString &codici = m_righeG->codici;
        tuttiDA.clear();
        codici.resize(0);
        const auto codiceDi = [&](const PercipienteG &p) { return vista(codici, p.codice); };
        std::vector<ValoreGInElemento> &elementi = m_righeG->modulo;
        ByteG &byte = m_righeG->byte;
        for (Riga &r : d.dip) {
            if (d.ditte[r.ditta] == QLatin1String("?"))
                continue;
            size_t posto = 0;
            while (posto < nomi.size() && nomi[posto] != r.ditta)
                ++posto;
            if (posto == nomi.size())
                continue;
            const QString codaziDitta = ditte[posto].codazi.toText();
            auto g = std::find_if(registri.begin(), registri.end(),
                                  [&](const RegistroDitta &x) { return x.codazi == codaziDitta; });
            if (g == registri.end()) {
                g = registri.insert(registri.end(), RegistroDitta{codaziDitta, {}});
                // The keys alone, which the table's key index holds: the
                // values of the rows of the modules' payees only, most of
                // them as the writer handed them.
                static const QString kChiaviG = QStringLiteral("SELECT CFP, rowid FROM PERCETTORI WHERE CODAZI = ?1");
                db::Cursor &p = selezione(db, kChiaviG, {ditte[posto].codazi});
                while (p.next()) {
                    PercipienteG percipiente;
                    // Formed as each module's payee is (percipiente()), so
                    // that the two meet whatever the code holds.
                    percipiente.codice = aggiungiCampo(codici, p, 0, true);
                    percipiente.riga = numeroDi(p, 1);
                    g->percipienti.push_back(percipiente);
                }
                p.stop();
                // In the order of the codes, the first of a code before the
                // others: the archive's key index gives most in order.
                const auto primo = [&](const PercipienteG &a, const PercipienteG &b) { return codiceDi(a) < codiceDi(b); };
                if (!std::is_sorted(g->percipienti.begin(), g->percipienti.end(), primo))
                    std::stable_sort(g->percipienti.begin(), g->percipienti.end(), primo);
            }
            const QStringView chi = vista(d.testi, r.valore);
            // The first payee of the code: the one past the last found when
            // it is (the one before holds another code), else sought.
            const std::vector<PercipienteG> &elenco = g->percipienti;
            auto i = elenco.begin() + std::ptrdiff_t(g->prossimo);
            if (!(g->prossimo < elenco.size() && codiceDi(*i) == chi && (g->prossimo == 0 || codiceDi(*std::prev(i)) != chi)))
                i = std::lower_bound(elenco.begin(), elenco.end(), chi,
                                     [&](const PercipienteG &a, QStringView c) { return codiceDi(a) < c; });
            if (i == elenco.end() || codiceDi(*i) != chi)
                continue;
            g->prossimo = size_t(i - elenco.begin()) + 1;
            // Its registry row as the writer handed it, or read by itself.
            const PercipienteG *data = passata(registriPresi, i->riga);
            PercipienteG percipiente;
            if (data) {
                percipiente = *data;
            } else {
                static const QString kRegistroG = QStringLiteral("SELECT %1 FROM PERCETTORI WHERE rowid = ?1")
                                                      .arg(campiDA().join(QStringLiteral(", ")));
                db::Cursor &p = selezione(db, kRegistroG, {db::Value(i->riga)});
                if (!p.next()) {
                    p.stop();
                    continue;
                }
                const std::span<const int> colonne = colonneDa(0, int(campiDA().size()));
                std::array<db::Cursor::Content, kMassimoCampiDA> contenuti{};
                p.contents(colonne, contenuti.data());
                percipiente = registroDA(p, colonne, contenuti.data(), byte, tuttiDA, m_nonTroncati);
                p.stop();
            }
            const std::vector<ValoreGInElemento> &da = data ? m_righeG->daPresi : tuttiDA;
            elementi.assign(da.begin() + std::ptrdiff_t(percipiente.daDa),
                            da.begin() + std::ptrdiff_t(percipiente.daDa + std::size(tracciatog::kDA)));
            sue.clear();
            // Its first certification: the one past the last module's when
            // it is (the one before is another module's), else sought.
            auto c = perModulo.begin() + std::ptrdiff_t(dopoIlModulo);
            if (!(c != perModulo.end() && uguale(tutte[*c], r) && (c == perModulo.begin() || !uguale(tutte[*std::prev(c)], r))))
                c = std::lower_bound(perModulo.begin(), perModulo.end(), r,
                                     [&](size_t a, const Riga &b) { return minore(tutte[a], b); });
            for (; c != perModulo.end() && uguale(tutte[*c], r); ++c)
                sue.push_back(*c);
            dopoIlModulo = size_t(c - perModulo.begin());
            std::stable_sort(sue.begin(), sue.end(), [&](size_t a, size_t b) { return tutte[a].seq < tutte[b].seq; });
            for (size_t n = 0; n < sue.size(); ++n)
                elementiDellaCertificazione(elementi, int(n) + 1, percipiente, m_righeG->elementi,
                                            {rigaDi(0, sue[n]), rigaDi(1, sue[n]), rigaDi(2, sue[n]),
                                             n == 0 ? rigaDi(3, sue[n]) : std::nullopt});
            r.valori = valoriDelModulo(d.testi, elementi, byte);
        }
    }
    if (sezioni[4]) {
        // Every amount above 0 and every mark of every row at its rigo and
        // colonna; a row whose number has no rigo is held where no file
        // carries it. The rows by the table's key alone, which its key index
        // holds; each row's values from the row the writer handed under its
        // row id, or from the row read by itself.
        using namespace tracciatosx;
        auto &presi = m_righeSX->righe;
        ordinaPerId(presi);
        static const QString kRigaSX =
            QStringLiteral("SELECT %1 FROM QUADROSX WHERE rowid = ?1").arg(campiSX().join(QStringLiteral(", ")));
        db::Cursor &q = selezione(db, QStringLiteral("SELECT rowid FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY SEQ"),
                                  {db::Value(codazi), db::Value(cfd)});
        RigaSX letta;
        while (q.next()) {
            const std::int64_t id = numeroDi(q, 0);
            const RigaSX *r = passata(presi, id);
            if (!r) {
                db::Cursor &p = selezione(db, kRigaSX, {db::Value(id)});
                if (p.next()) {
                    letta = rigaSXDi(p, colonneDa(0, int(campiSX().size())), m_nonTroncati, testo);
                    r = &letta;
                }
                p.stop();
            }
            if (!r)
                continue;
            const int riga = int(d.righeSX.size());
            const int rigo = r->rigo != 0 ? r->rigo : kSenzaRigo + riga;
            const auto importo = [&](int rigoVoce, int colonna, int campo) {
                if (const std::int64_t v = r->valori[size_t(campo - 1)]; v > 0)
                    d.sx.push_back({postoDi(0, std::uint64_t(rigoVoce), std::uint64_t(colonna)), v, riga});
            };
            if (rigo == kPrimaRiga[1].rigo) {
                importo(kPrimaRiga[0].rigo, 1, 1);
                for (int n = 2; n <= 7; ++n)
                    importo(kPrimaRiga[1].rigo, n - 1, n);
                for (int n = 8; n <= 10; ++n)
                    importo(kSegni[0].rigo, n - 7, n);
            } else {
                for (int n = 2; n <= 7; ++n)
                    importo(rigo, n - 1, n);
            }
            d.righeSX.push_back(aggiungi(d.testi, r->seq));
        }
        std::sort(d.sx.begin(), d.sx.end());
    }
    // What the writer handed served this declaration only.
    for (auto &presi : m_righeG->perTabella)
        presi.clear();
    m_righeG->registri.clear();
    m_righeG->daPresi.clear();
    m_righeST->righe.clear();
    m_righeST->testi.resize(0);
    m_righeSX->righe.clear();
    m_righeG->elementi.clear();
    m_righeG->byte.clear();
    // A declaration named twice is held as last read.
    Tenuta &t = m_dichiarazioni[d.cfd];
    if (t.riga == 0)
        t.riga = m_dichiarazioni.size();
    t.codazi = d.codazi;
    t.conRighe = !d.st.empty() || !d.au.empty() || !d.percipientiAU.empty() || !d.sx.empty() || !d.dip.empty();
    t.visto = false;
    impacchetta(d, m_byte);
    char numero[24];
    const int cifre = std::snprintf(numero, sizeof numero, "%lld", static_cast<long long>(t.riga));
    m_memorizza->executeUtf8({QByteArrayView(numero, cifre), QByteArrayView(m_byte)}, 1u << 1);
}

namespace {

// Eight bytes of a code that are all white space: no element from there on.
bool senzaCodice(const char *c)
{
    // A code starts with its quadro's letters: looked at first.
    if (c[0] != ' ' && (c[0] < '\t' || c[0] > '\r'))
        return false;
    for (int i = 1; i < 8; ++i)
        if (c[i] != ' ' && (c[i] < '\t' || c[i] > '\r'))
            return false;
    return true;
}

bool uguali(const char *a, const char (&b)[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Whether three bytes come before `b` in the order of bytes.
bool precede(const char *a, const char (&b)[4])
{
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return false;
}

} // namespace

void RiscontroArchivio::iniziaFile()
{
    // A declaration a disk before left open goes on from there.
    m_file = std::make_unique<InLettura>();
    if (m_lettaInCorso) {
        m_file->nome = m_inCorso;
        m_file->letta = std::make_unique<Letta>(*m_lettaInCorso);
    }
    m_inCorsoDopo.clear();
    m_lettaInCorsoDopo.reset();
}

void RiscontroArchivio::record(QByteArrayView r)
{
    using namespace tracciatofile;
    static_assert(kLunghezzaCodice == 8);
    // What the file carries of the declaration read is compared with the
    // archive's rows when the next one starts (the last at the file's end).
    // The first difference stops the comparing, not the reading. Only the
    // records E, F, G and H are taken apart, and only their elements that
    // name a company or a row, or hold a value compared, are read.
    if (!m_file)
        return;
    InLettura &f = *m_file;
    if (f.differenza || r.size() < kLunghezzaRecord)
        return;
    const char tipo = r.at(0);
    if (tipo != 'E' && tipo != 'F' && tipo != 'G' && tipo != 'H')
        return;
    const QByteArrayView dichiaranteByte = r.sliced(kDichiarante.indice(), kDichiarante.lunghezza);
    if (!f.letta || f.ultimoDichiarante.size() != dichiaranteByte.size() ||
        std::memcmp(dichiaranteByte.data(), f.ultimoDichiarante.constData(), size_t(dichiaranteByte.size())) != 0) {
        f.ultimoDichiarante = dichiaranteByte.toByteArray();
        QString dichiarante = QString::fromLatin1(dichiaranteByte).trimmed().toUpper();
        if (!f.letta || f.nome != dichiarante) {
            if (f.letta) {
                f.differenza = confrontaLetta(f.nome, std::move(f.letta), true);
                if (f.differenza)
                    return;
            }
            f.nome = std::move(dichiarante);
            if (m_lettaLibera) {
                f.letta = std::move(m_lettaLibera);
            } else {
                f.letta = std::make_unique<Letta>();
                // The elements' bytes of a declaration of some hundred
                // records without growing them.
                f.letta->byte.reserve(size_t(kMassimoElementi * kLunghezzaValore) * 32);
            }
        }
    }
    Letta *l = f.letta.get();
    // A company's code element: the place of its name among those the
    // file names.
    const auto ditta = [&](QByteArrayView v) {
        return indiceDitta(l->ditte, QString::fromLatin1(v).trimmed().toUpper());
    };
    const int numeroModulo = std::max(0, numeroDelleCifre(r.sliced(kModulo.indice(), kModulo.lunghezza)));
    const QByteArrayView percipienteByte = r.sliced(kPercipiente.indice(), kPercipiente.lunghezza);
    // The payee of a record H, formed once a record and only when not met
    // already.
    std::optional<std::pair<int, Testo>> chiaveAU;
    // The bytes of an element's value as the file has them, blanks and all
    // (a long text goes on in the next element): the record's elements are
    // kept whole, once, at the first one read.
    qsizetype inizioByte = -1;
    const auto byteDelValore = [&](qsizetype da) -> Testo {
        if (inizioByte < 0) {
            inizioByte = qsizetype(l->byte.size());
            l->byte.append(r.data() + (kInizioElementi - 1), size_t(kMassimoElementi) * kLunghezzaElemento);
        }
        return {int(inizioByte + da + kLunghezzaCodice - (kInizioElementi - 1)), kLunghezzaValore};
    };
    for (int k = 0; k < kMassimoElementi; ++k) {
        const qsizetype da = kInizioElementi - 1 + qsizetype(k) * kLunghezzaElemento;
        const char *codice = r.data() + da;
        if (senzaCodice(codice))
            break;
        const char *colonna = codice + 5;
        const int cifreRigo = numeroDelleCifre(QByteArrayView(codice + 2, 3));
        const int rigo = std::max(0, cifreRigo);
        const QByteArrayView valoreByte = r.sliced(da + kLunghezzaCodice, kLunghezzaValore);
        if (tipo == 'E' && codice[0] == 'S' && codice[1] == 'T') {
            if (rigo == 1 && uguali(colonna, "001")) {
                l->dittaST = ditta(valoreByte);
                continue;
            }
            l->elementiST.push_back({numeroModulo, rigo, colonnaDi(colonna), byteDelValore(da)});
            // One row for each module and rigo: its first colonna gives its
            // value (the last one met), any other colonna only its place.
            const bool uno = uguali(colonna, "001");
            Voce *v = l->st.empty() ? nullptr : &l->st.back();
            if (!v || v->modulo != numeroModulo || v->rigo != rigo) {
                l->st.push_back({numeroModulo, rigo, l->dittaST, {int(l->testi.size()), 0}, false});
                v = &l->st.back();
            } else if (!uno) {
                continue;
            }
            if (uno) {
                v->ditta = l->dittaST;
                v->valore = aggiungiDalFile(l->testi, valoreByte, false);
                v->uno = true;
            }
        } else if (tipo == 'F' && codice[0] == 'S' && codice[1] == 'X') {
            const int c = numeroDelleCifre(QByteArrayView(colonna, 3));
            const std::optional<std::int64_t> v = valoreNelFile(valoreByte, rigo != tracciatosx::kSegni[0].rigo);
            // A value that is no number is held as one no row has.
            l->sx.push_back({postoDi(0, std::uint64_t(rigo), std::uint64_t(std::max(0, c))),
                             v ? *v : std::numeric_limits<std::int64_t>::min(), 0});
        } else if (tipo == 'G') {
            // A linked company's code opens its first module and holds for
            // the next ones; the payee is the header's, and the code of
            // quadro DA that opens the module says the same.
            if (std::memcmp(codice, "DA000000", 8) == 0) {
                l->dittaG = ditta(valoreByte);
                continue;
            }
            if (l->moduliG.empty() || l->moduliG.back().modulo != numeroModulo) {
                Voce m{numeroModulo, 0, l->dittaG, aggiungiDalFile(l->testi, percipienteByte, true), false};
                if (std::memcmp(codice, "DA001001", 8) == 0 && !ugualeDalFile(vista(l->testi, m.valore), valoreByte)) {
                    QString diverso = vista(l->testi, m.valore).toString();
                    diverso += QStringLiteral(" con DA001001 ");
                    diverso += QString::fromLatin1(valoreByte).trimmed().toUpper();
                    l->testi.resize(m.valore.da);
                    m.valore = aggiungi(l->testi, diverso);
                }
                l->moduliG.push_back(m);
            }
            // Every element of every quadro, at its code.
            // Its code as the file writes it, a rigo that is no number as
            // 000.
            Elemento e{numeroModulo, rigo, colonnaDi(colonna), byteDelValore(da), {}};
            std::memcpy(e.codice.data(), codice, 8);
            if (cifreRigo < 0)
                std::memcpy(e.codice.data() + 2, "000", 3);
            l->elementiG.push_back(e);
        } else if (tipo == 'H' && codice[0] == 'A' && codice[1] == 'U') {
            if (uguali(colonna, "000")) {
                l->dittaAU = ditta(valoreByte);
                continue;
            }
            l->elementiAU.push_back({numeroModulo, rigo, colonnaDi(colonna), byteDelValore(da)});
            // A row's place is met first (most often it is the row
            // before's), its payee formed once a record.
            if (rigo >= 1 && !precede(colonna, "016") &&
                (l->au.empty() || l->au.back().modulo != numeroModulo || l->au.back().rigo != rigo) &&
                l->postiAU.insert(std::uint64_t(numeroModulo) << 32 | std::uint64_t(rigo)).second) {
                if (!chiaveAU)
                    chiaveAU.emplace(l->dittaAU, aggiungiDalFile(l->testi, percipienteByte, true));
                l->au.push_back({numeroModulo, rigo, chiaveAU->first, chiaveAU->second, false});
            }
        }
    }
}

std::optional<QString> RiscontroArchivio::fineFile(bool altriDischi)
{
    std::unique_ptr<InLettura> f = std::move(m_file);
    if (!f)
        return QStringLiteral("il file non e' stato riletto");
    if (f->differenza)
        return f->differenza;
    if (f->letta)
        return confrontaLetta(f->nome, std::move(f->letta), !altriDischi);
    return std::nullopt;
}

std::optional<QString> RiscontroArchivio::confrontaLetta(const QString &nome, std::unique_ptr<Letta> l, bool completa)
{
    const auto t = m_dichiarazioni.find(nome);
    if (t != m_dichiarazioni.end()) {
        t->visto = true;
        // The declaration's rows, fetched for this comparison only.
        if (!m_carica || !m_carica->isOpen())
            m_carica = m_db.openCursor(QStringLiteral("SELECT RIGHE FROM %1 WHERE N = ?1").arg(tabellaRiscontro()),
                                       {db::Value(t->riga)});
        else
            m_carica->rerun({db::Value(t->riga)});
        std::optional<Dichiarazione> d;
        if (m_carica->next())
            if (const std::optional<QByteArrayView> b = m_carica->blobBytes(0))
                d = spacchetta(*b);
        m_carica->stop();
        if (!d)
            return QStringLiteral("Dichiarazione %1 %2: le sue righe in archivio non possono essere rilette")
                .arg(t->codazi, nome);
        if (auto e = confrontaDichiarazione(*d, *l, completa))
            return e;
    }
    if (!completa) {
        m_inCorsoDopo = nome;
        m_lettaInCorsoDopo = std::move(l);
    } else {
        l->svuota();
        m_lettaLibera = std::move(l);
    }
    return std::nullopt;
}

void RiscontroArchivio::Letta::svuota()
{
    ditte = QStringList{QString()};
    testi.resize(0);
    byte.clear();
    st.clear();
    au.clear();
    moduliG.clear();
    postiAU.clear();
    elementiST.clear();
    elementiAU.clear();
    elementiG.clear();
    sx.clear();
    dittaST = dittaAU = dittaG = 0;
}

std::optional<QString> RiscontroArchivio::confrontaDichiarazione(Dichiarazione &d, Letta &l, bool completa) const
{
    const QString testa = QStringLiteral("Dichiarazione %1 %2, ").arg(d.codazi, d.cfd);
    const QString nonNelFile = QStringLiteral(" e' in archivio ma non nel file");
    // The companies the file names, by the place of the same name in the
    // declaration's; a name the declaration lacks after all of those.
    std::vector<int> dittaDelFile(size_t(l.ditte.size()));
    for (qsizetype i = 0; i < l.ditte.size(); ++i) {
        const qsizetype j = d.ditte.indexOf(l.ditte[i]);
        dittaDelFile[size_t(i)] = int(j >= 0 ? j : d.ditte.size() + i);
    }
    const auto nomeDi = [&](int ditta) {
        return ditta < d.ditte.size() ? d.ditte[ditta] : l.ditte[ditta - d.ditte.size()];
    };
    // The rows the file carries by module and rigo, each once: the first
    // met, or the last that its first colonna gave (as an entry by place
    // that the first colonna writes over).
    const auto perPosto = [](std::vector<Voce> voci, bool ultimaDellaColonnaUno) {
        const auto prima = [](const Voce &a, const Voce &b) {
            return std::pair{a.modulo, a.rigo} < std::pair{b.modulo, b.rigo};
        };
        // A file's rows come in their order: sorted only when not.
        if (!std::is_sorted(voci.begin(), voci.end(), prima))
            std::stable_sort(voci.begin(), voci.end(), prima);
        std::vector<Voce> una;
        for (const Voce &v : voci) {
            if (una.empty() || una.back().modulo != v.modulo || una.back().rigo != v.rigo)
                una.push_back(v);
            else if (ultimaDellaColonnaUno && v.uno)
                una.back() = v;
        }
        return una;
    };
    // Rows by their keys: those the archive holds are met in the file one
    // for one; a part of a declaration (a disk that goes on) holds no key
    // the archive lacks, and lacks one only when it is whole.
    const auto perChiave = [&](const QString &sezione, const std::vector<Riga> &attese, const std::vector<Voce> &nelFile,
                               bool senzaCodice, const std::function<QString(const Riga &)> &nome) -> std::optional<QString> {
        if (attese.empty() && nelFile.empty())
            return std::nullopt;
        // The rows met in the same order on both sides, as most files carry
        // them, are matched one for one; the rest by their keys.
        size_t pari = 0;
        while (pari < attese.size() && pari < nelFile.size() &&
               attese[pari].ditta == dittaDelFile[size_t(nelFile[pari].ditta)] &&
               vista(d.testi, attese[pari].valore) == vista(l.testi, nelFile[pari].valore))
            ++pari;
        // The file's keys, each with how many rows carry it and the first
        // of them.
        struct Gruppo {
            int ditta;
            QStringView valore;
            int quante;
            size_t prima;
            bool operator<(const Gruppo &o) const { return std::tie(ditta, valore) < std::tie(o.ditta, o.valore); }
        };
        std::vector<Gruppo> file;
        file.reserve(nelFile.size() - pari);
        for (size_t i = pari; i < nelFile.size(); ++i)
            file.push_back({dittaDelFile[size_t(nelFile[i].ditta)], vista(l.testi, nelFile[i].valore), 1, i});
        std::stable_sort(file.begin(), file.end());
        size_t m = 0;
        for (size_t i = 0; i < file.size(); ++i) {
            if (m > 0 && !(file[m - 1] < file[i]))
                ++file[m - 1].quante;
            else
                file[m++] = file[i];
        }
        file.resize(m);
        const auto trova = [&](int ditta, QStringView valore) -> Gruppo * {
            const Gruppo g{ditta, valore, 0, 0};
            const auto i = std::lower_bound(file.begin(), file.end(), g);
            return i != file.end() && !(g < *i) && i->quante > 0 ? &*i : nullptr;
        };
        const Riga *mancante = nullptr;
        for (size_t i = pari; i < attese.size(); ++i) {
            const Riga &a = attese[i];
            if (Gruppo *g = trova(a.ditta, vista(d.testi, a.valore))) {
                --g->quante;
                continue;
            }
            // A payee resident abroad goes without its code.
            if (senzaCodice)
                if (Gruppo *g = trova(a.ditta, QStringView())) {
                    --g->quante;
                    continue;
                }
            if (!mancante)
                mancante = &a;
        }
        // The first row in the file's order that the archive does not hold.
        const Gruppo *oltre = nullptr;
        for (const Gruppo &g : file)
            if (g.quante > 0 && (!oltre || g.prima < oltre->prima))
                oltre = &g;
        if (oltre) {
            const QString k = chiave(nomeDi(oltre->ditta), oltre->valore);
            QString e = testa + QStringLiteral("%1 %2: il file porta una riga (%3) che non e' in archivio")
                                    .arg(sezione, nomeDitta(k.section(QLatin1Char('|'), 0, 0)), k.section(QLatin1Char('|'), 1));
            // The archive's row of the same company the file lacks, most
            // often the one it carries changed.
            if (completa && mancante && mancante->ditta == oltre->ditta)
                e += QStringLiteral("; in archivio la %1 non e' nel file").arg(nome(*mancante));
            return e;
        }
        if (completa && mancante)
            return testa + QStringLiteral("%1 %2: la %3").arg(sezione, nomeDitta(d.ditte[mancante->ditta]), nome(*mancante)) +
                   nonNelFile;
        return std::nullopt;
    };
    // Values at their places, both sides sorted: a place on one side only,
    // or with another value, is a difference.
    enum class Lato { Archivio, File, Diversi };
    const auto perValore = [&](const std::vector<Valore> &attesi, std::vector<Valore> &nelFile,
                               const std::function<QString(Lato, const Valore *, const Valore *)> &messaggio)
        -> std::optional<QString> {
        std::vector<Valore> file = nelFile;
        std::sort(file.begin(), file.end());
        size_t i = 0, j = 0;
        while (i < attesi.size() || j < file.size()) {
            if (j == file.size() || (i < attesi.size() && attesi[i].chiave < file[j].chiave)) {
                // The first difference in the order of the places; a part
                // of a declaration may lack what a later file carries.
                if (completa)
                    return messaggio(Lato::Archivio, &attesi[i], nullptr);
                ++i;
            } else if (i == attesi.size() || file[j].chiave < attesi[i].chiave) {
                return messaggio(Lato::File, nullptr, &file[j]);
            } else {
                if (attesi[i].valore != file[j].valore)
                    return messaggio(Lato::Diversi, &attesi[i], &file[j]);
                ++i;
                ++j;
            }
        }
        return std::nullopt;
    };
    const auto valoreInChiaro = [](std::int64_t v, bool importo) {
        if (v == std::numeric_limits<std::int64_t>::min())
            return QStringLiteral("un valore che non e' un numero");
        return importo ? importoInChiaro(v) : QString::number(v);
    };

    // The file's rows by place, each once: for the rows, then their values.
    const std::vector<Voce> righeST = perPosto(l.st, true), righeAU = perPosto(l.au, false),
                            moduliG = perPosto(l.moduliG, false);
    if (auto e = perChiave(QStringLiteral("quadro ST"), d.st, righeST, false, [&](const Riga &a) {
            return QStringLiteral("riga %1 (periodo %2, tributo %3)")
                       .arg(a.seq)
                       .arg(vista(d.testi, a.valore), trimBlanks(vista(d.testi, a.altro))) +
                   vista(d.testi, a.fuori).toString();
        }))
        return e;

    if (auto e = perValore(d.sx, l.sx, [&](Lato lato, const Valore *a, const Valore *f) {
            const Valore &v = a ? *a : *f;
            const int rigo = rigoDelPosto(v.chiave);
            const bool segno = rigo == tracciatosx::kSegni[0].rigo;
            const QString riga = rigo >= kSenzaRigo
                                     ? QStringLiteral("'%1'").arg(vista(d.testi, d.righeSX[size_t(a->riga)]))
                                     : QString::number(rigaSXDelRigo(rigo));
            const QString dove = QStringLiteral("riga %1 (rigo %2, colonna %3)")
                                     .arg(riga)
                                     .arg(rigo >= kSenzaRigo ? 0 : rigo)
                                     .arg(colonnaDelPosto(v.chiave));
            switch (lato) {
            case Lato::Archivio:
                return testa + QStringLiteral("quadro SX: la %1, %2 %3,").arg(dove, segno ? QStringLiteral("casella")
                                                                                              : QStringLiteral("importo"),
                                                                               valoreInChiaro(a->valore, !segno)) +
                       nonNelFile;
            case Lato::File:
                return testa + QStringLiteral("quadro SX: il file porta la %1 con %2, che non e' in archivio")
                                   .arg(dove, valoreInChiaro(f->valore, !segno));
            case Lato::Diversi:
                break;
            }
            return testa + QStringLiteral("quadro SX: la %1 vale %2 in archivio e %3 nel file")
                               .arg(dove, valoreInChiaro(a->valore, !segno), valoreInChiaro(f->valore, !segno));
        }))
        return e;

    // Records G: the modules by company and payee.
    if (auto e = perChiave(QStringLiteral("certificazioni di lavoro dipendente (record G)"), d.dip, moduliG,
                           false, [&](const Riga &a) {
                               return QStringLiteral("certificazione %1 del percipiente %2")
                                          .arg(a.seq)
                                          .arg(vista(d.testi, a.valore)) +
                                      vista(d.testi, a.fuori).toString();
                           }))
        return e;

    const auto certificazioneAU = [&](const Riga &a) {
        return QStringLiteral("certificazione %1 del percipiente %2").arg(a.seq).arg(vista(d.testi, a.valore)) +
               vista(d.testi, a.fuori).toString();
    };
    if (auto e = perChiave(QStringLiteral("quadro AU"), d.au, righeAU, true, certificazioneAU))
        return e;
    // The rows are the archive's: each one's values now, once the whole
    // declaration is read.
    if (!completa)
        return std::nullopt;
    return confrontaValori(d, l, dittaDelFile, testa, righeST, righeAU, moduliG);
}

bool RiscontroArchivio::moduliGComeInArchivio(const Dichiarazione &d, const Letta &l,
                                              const std::vector<int> &dittaDelFile, const std::vector<Voce> &moduliG)
{
    if (d.dip.size() != moduliG.size())
        return false;
    const std::vector<Elemento> &elementi = l.elementiG;
    const auto byteDi = [&](const Elemento &e) { return QByteArrayView(l.byte).sliced(e.valore.da, e.valore.n); };
    // An element that goes on with the one before (the same code).
    const auto continua = [&](size_t j, size_t fine, const std::array<char, 8> &codice) {
        if (j >= fine)
            return false;
        const Elemento &e = elementi[j];
        return e.valore.n > 0 && l.byte[size_t(e.valore.da)] == tracciatofile::kContinuazione && e.codice == codice;
    };
    QByteArray unito;
    QString lungo, nonAscii;
    std::array<QChar, 64> breve;
    size_t k = 0;
    for (size_t i = 0; i < moduliG.size(); ++i) {
        const Voce &m = moduliG[i];
        const Riga &a = d.dip[i];
        if (a.ditta != dittaDelFile[size_t(m.ditta)] || vista(d.testi, a.valore) != vista(l.testi, m.valore))
            return false;
        // The module's elements, next to each other in the file, against
        // the archive's values: each its code, its value and kFineValore,
        // the codes in order (as confrontaValori gathers the file's).
        QStringView resto = vista(d.testi, a.valori);
        size_t fine = k;
        while (fine < elementi.size() && elementi[fine].modulo == m.modulo)
            ++fine;
        std::uint64_t ultimo = 0;
        for (; k < fine; ++k) {
            const Elemento &e = elementi[k];
            QByteArrayView v = byteDi(e);
            const bool unoSolo = !continua(k + 1, fine, e.codice);
            if (!unoSolo) {
                unito = v.toByteArray();
                for (; continua(k + 1, fine, e.codice); ++k)
                    unito += byteDi(elementi[k + 1]).sliced(1);
                v = unito;
            }
            // The archive's next value, when at the element's code.
            QChar codice[8];
            otto(codice, e.codice.data());
            QStringView inArchivio;
            bool aCodice = resto.size() > 8 && std::memcmp(resto.data(), codice, sizeof codice) == 0 &&
                           valoreDopo(resto, 8, inArchivio);
            const std::optional<tracciatog::Tipo> tipo =
                aCodice && unoSolo ? tipoDelCodiceG(e.codice) : std::optional<tracciatog::Tipo>();
            if (!tipo || !comeScrittoG(*tipo, inArchivio, v)) {
                // The value formed from the bytes, as confrontaValori forms it.
                QStringView valore;
                if (soloAscii(v)) {
                    QChar *p = breve.data();
                    if (massimoScritto(v.size()) > qsizetype(breve.size())) {
                        lungo.resize(massimoScritto(v.size()));
                        p = lungo.data();
                    }
                    valore = QStringView(p, valoreAsciiG(p, e.codice, v));
                } else {
                    nonAscii = valoreDalFileG(e.codice, decodificaWin1252(v));
                    valore = nonAscii;
                }
                // A value of none is no element.
                if (valore.isEmpty())
                    continue;
                if (!aCodice || valore != inArchivio)
                    return false;
            }
            const std::uint64_t o = ordineDelCodice(e.codice);
            if (o < ultimo)
                return false;
            ultimo = o;
            resto = resto.sliced(8 + inArchivio.size() + 1);
        }
        if (!resto.isEmpty())
            return false;
    }
    return k == elementi.size();
}

std::optional<QString> RiscontroArchivio::confrontaValori(const Dichiarazione &d, const Letta &l,
                                                          const std::vector<int> &dittaDelFile, const QString &testa,
                                                          const std::vector<Voce> &righeST,
                                                          const std::vector<Voce> &righeAU,
                                                          const std::vector<Voce> &moduliG) const
{
    // A row of either side: its company, its key (the period, the payee as
    // the header shows it), its values; on the archive's side the row, on
    // the file's its module and rigo.
    struct Unita {
        int ditta = 0;
        QStringView chiave, valori;
        const Riga *riga = nullptr;
        int modulo = 0, rigo = 0;
    };
    // The values the file carries, gathered by a key of its elements (their
    // module and rigo, or their module alone), each at its place within
    // (`sede`: its colonna, or its code), in `valoriFile`: the keys in
    // order, each with its values' slice.
    // Records G, most of the values, are gathered only when the file
    // carries them otherwise than the archive.
    const bool moduliGUguali = moduliGComeInArchivio(d, l, dittaDelFile, moduliG);
    QString valoriFile;
    const std::size_t quanti =
        l.elementiST.size() + 2 * l.elementiAU.size() + (moduliGUguali ? 0 : l.elementiG.size());
    valoriFile.reserve(qsizetype(quanti) * 24);
    Scrittura scrittura(valoriFile);
    using Valori = std::vector<std::pair<std::uint64_t, Testo>>;
    const auto valoriPerPosto = [&](const std::vector<Elemento> &elementi, auto &&posto, auto &&sede, auto &&forma) {
        using Sede = std::decay_t<decltype(sede(elementi.front()))>;
        constexpr qsizetype N = qsizetype(std::tuple_size_v<Sede>);
        // The elements by their key, in the file's order within each; each
        // value formed once where the row's values go, straight from the
        // file's bytes unless a continuation joins it.
        std::vector<std::pair<std::uint64_t, const Elemento *>> perChiave;
        perChiave.reserve(elementi.size());
        for (const Elemento &e : elementi)
            if (const std::optional<std::uint64_t> k = posto(e))
                perChiave.emplace_back(*k, &e);
        const auto primaChiave = [](const auto &a, const auto &b) { return a.first < b.first; };
        if (!std::is_sorted(perChiave.begin(), perChiave.end(), primaChiave))
            std::stable_sort(perChiave.begin(), perChiave.end(), primaChiave);
        const auto byteDi = [&](const Elemento &e) { return QByteArrayView(l.byte).sliced(e.valore.da, e.valore.n); };
        const auto continua = [&](size_t i, std::uint64_t k, const Sede &dove) {
            if (i >= perChiave.size() || perChiave[i].first != k)
                return false;
            const Elemento &e = *perChiave[i].second;
            return e.valore.n > 0 && l.byte[size_t(e.valore.da)] == tracciatofile::kContinuazione && sede(e) == dove;
        };
        // Each value written as valoriDellaRiga writes it: its place, the
        // value, kFineValore; a value of none taken back. The places in
        // order, as the layouts and the files give them: put in order only
        // when not.
        // A place in the order of its characters, as std::array orders
        // them, in one number.
        const auto ordine = [](const Sede &dove) {
            static_assert(N <= 8);
            // The characters first to last as the bytes high to low, each
            // with its sign bit turned so that they order as chars do.
            unsigned char b[8] = {};
            std::memcpy(b, dove.data(), size_t(N));
            std::uint64_t k = 0;
            for (unsigned char c : b)
                k = k << 8 | c;
            return (k ^ 0x8080808080808080ull) >> (8 * (8 - N));
        };
        struct Scritto {
            std::uint64_t ordine;
            qsizetype da, n;
        };
        std::vector<Scritto> scritti;
        QString copia;
        QByteArray unito;
        Valori r;
        for (size_t i = 0; i < perChiave.size();) {
            const std::uint64_t k = perChiave[i].first;
            const qsizetype inizio = scrittura.scritti();
            scritti.clear();
            bool inOrdine = true;
            while (i < perChiave.size() && perChiave[i].first == k) {
                const Elemento &e = *perChiave[i++].second;
                const Sede dove = sede(e);
                QByteArrayView v = byteDi(e);
                if (continua(i, k, dove)) {
                    unito = v.toByteArray();
                    for (; continua(i, k, dove); ++i)
                        unito += byteDi(*perChiave[i].second).sliced(1);
                    v = unito;
                }
                const qsizetype da = scrittura.scritti();
                QChar *p = scrittura.spazio(N);
                if constexpr (N == 8)
                    otto(p, dove.data());
                else
                    inLatino(p, QByteArrayView(dove.data(), N));
                scrittura.finoA(p + N);
                forma(dove, v);
                if (scrittura.scritti() == da + N) {
                    scrittura.torna(da);
                    continue;
                }
                p = scrittura.spazio(1);
                *p++ = kFineValore;
                scrittura.finoA(p);
                const std::uint64_t o = ordine(dove);
                inOrdine = inOrdine && (scritti.empty() || !(o < scritti.back().ordine));
                scritti.push_back({o, da, scrittura.scritti() - da});
            }
            if (!inOrdine) {
                copia = QStringView(valoriFile).sliced(inizio, scrittura.scritti() - inizio).toString();
                std::stable_sort(scritti.begin(), scritti.end(),
                                 [](const Scritto &a, const Scritto &b) { return a.ordine < b.ordine; });
                QChar *p = scrittura.dati() + inizio;
                for (const Scritto &x : scritti) {
                    std::memcpy(p, copia.constData() + (x.da - inizio), size_t(x.n) * sizeof(QChar));
                    p += x.n;
                }
            }
            r.emplace_back(k, Testo{int(inizio), int(scrittura.scritti() - inizio)});
        }
        return r;
    };
    const auto colonnaDellElemento = [](const Elemento &e) { return e.colonna; };
    const auto postoDellaRiga = [](int modulo, int rigo) { return std::uint64_t(modulo) << 32 | std::uint64_t(rigo); };
    // How each layout reads an element's value.
    static const VociPerColonna vociST(tracciatost::kRiga), vociAU(tracciatoau::kCertificazione),
        vociRegistroAU(tracciatoau::kPercipiente);
    const auto voceST = [&](const Colonna &c) { return vociST.voce(c); };
    const auto voceAU = [&](const Colonna &c) { return vociAU.voce(c); };
    const auto voceRegistroAU = [&](const Colonna &c) {
        return c == colonnaDi(tracciatoau::kCodiceFiscale.colonna) ? &tracciatoau::kCodiceFiscale : vociRegistroAU.voce(c);
    };
    const auto layoutST = [&](const Colonna &c, QByteArrayView v) { scriviDalFile(scrittura, voceST(c), v); };
    const auto layoutAU = [&](const Colonna &c, QByteArrayView v) { scriviDalFile(scrittura, voceAU(c), v); };
    const auto registroAU = [&](const Colonna &c, QByteArrayView v) { scriviDalFile(scrittura, voceRegistroAU(c), v); };
    const Colonna primaCertificazione = colonnaDi(tracciatoau::kCertificazione[0].colonna);
    const auto postoST = [&](const Elemento &e) -> std::optional<std::uint64_t> { return postoDellaRiga(e.modulo, e.rigo); };
    const auto postoAU = [&](const Elemento &e) -> std::optional<std::uint64_t> {
        if (e.colonna < primaCertificazione)
            return std::nullopt;
        return postoDellaRiga(e.modulo, e.rigo);
    };
    const auto postoRegistroAU = [&](const Elemento &e) -> std::optional<std::uint64_t> {
        if (!(e.colonna < primaCertificazione))
            return std::nullopt;
        return postoDellaRiga(e.modulo, 0);
    };
    // The rows of a section whose values the file carries as the archive
    // holds them, one for one and in the same order (as perValori below
    // meets them first): each value checked against the archive's where it
    // stands in the file, formed from its bytes only when laid out
    // otherwise (comeScritto). False also when the file carries them
    // otherwise: they are then gathered and compared as below.
    QString formato;
    Scrittura formando(formato);
    std::vector<std::pair<std::uint64_t, const Elemento *>> filtrati;
    QByteArray unito;
    struct RigaDelFile {
        int ditta;
        QStringView chiave;
        std::uint64_t posto;
        const Riga *riga;
    };
    std::vector<RigaDelFile> righeFile;
    std::vector<size_t> ordineA, ordineF;
    const auto righeComeInArchivio = [&](const std::vector<Riga> &righe, bool chiaveNelFile, const std::vector<Voce> &voci,
                                         bool modulo, const std::vector<Elemento> &elementi, auto &&posto,
                                         auto &&voceDi) {
        // The section's elements by their key, in the file's order: the
        // keys in order, or unsure.
        filtrati.clear();
        for (const Elemento &e : elementi)
            if (const std::optional<std::uint64_t> k = posto(e)) {
                if (!filtrati.empty() && *k < filtrati.back().first)
                    return false;
                filtrati.emplace_back(*k, &e);
            }
        const auto byteDi = [&](const Elemento &e) { return QByteArrayView(l.byte).sliced(e.valore.da, e.valore.n); };
        // The file's rows (as comeNelFile makes them) each with the
        // archive's row of the same company and key: the one in the same
        // place, or else the one at the same place once both sides are put
        // in the order of their companies and keys.
        righeFile.clear();
        for (size_t i = 0; i < voci.size(); ++i) {
            const Voce &v = voci[i];
            if (modulo && i > 0 && voci[i - 1].modulo == v.modulo)
                continue;
            righeFile.push_back({dittaDelFile[size_t(v.ditta)], vista(l.testi, v.valore),
                                 postoDellaRiga(v.modulo, modulo ? 0 : v.rigo), nullptr});
        }
        if (righeFile.size() != righe.size())
            return false;
        const auto chiaveDi = [&](const Riga &a) { return vista(d.testi, chiaveNelFile ? a.altro : a.valore); };
        bool inOrdine = true;
        for (size_t i = 0; i < righe.size() && inOrdine; ++i)
            inOrdine = righe[i].ditta == righeFile[i].ditta && chiaveDi(righe[i]) == righeFile[i].chiave;
        if (inOrdine) {
            for (size_t i = 0; i < righe.size(); ++i)
                righeFile[i].riga = &righe[i];
        } else {
            ordineA.resize(righe.size());
            ordineF.resize(righe.size());
            for (size_t i = 0; i < righe.size(); ++i)
                ordineA[i] = ordineF[i] = i;
            std::stable_sort(ordineA.begin(), ordineA.end(), [&](size_t x, size_t y) {
                return std::pair(righe[x].ditta, chiaveDi(righe[x])) < std::pair(righe[y].ditta, chiaveDi(righe[y]));
            });
            std::stable_sort(ordineF.begin(), ordineF.end(), [&](size_t x, size_t y) {
                return std::pair(righeFile[x].ditta, righeFile[x].chiave) < std::pair(righeFile[y].ditta, righeFile[y].chiave);
            });
            for (size_t t = 0; t < righe.size(); ++t) {
                const Riga &a = righe[ordineA[t]];
                RigaDelFile &f = righeFile[ordineF[t]];
                if (a.ditta != f.ditta || chiaveDi(a) != f.chiave)
                    return false;
                f.riga = &a;
            }
        }
        size_t j = 0;
        for (const RigaDelFile &f : righeFile) {
            const Riga &a = *f.riga;
            const std::uint64_t k = f.posto;
            // Elements of a key no row of the file has are no row's values.
            while (j < filtrati.size() && filtrati[j].first < k)
                ++j;
            // The row's values as valoriDellaRiga wrote them: each its
            // colonna, its value and kFineValore, the colonne in order.
            QStringView resto = vista(d.testi, a.valori);
            const Colonna *ultima = nullptr;
            for (; j < filtrati.size() && filtrati[j].first == k; ++j) {
                const Elemento &e = *filtrati[j].second;
                const auto continua = [&](size_t x) {
                    if (x >= filtrati.size() || filtrati[x].first != k)
                        return false;
                    const Elemento &c = *filtrati[x].second;
                    return c.valore.n > 0 && l.byte[size_t(c.valore.da)] == tracciatofile::kContinuazione &&
                           c.colonna == e.colonna;
                };
                QByteArrayView b = byteDi(e);
                const bool unoSolo = !continua(j + 1);
                if (!unoSolo) {
                    unito = b.toByteArray();
                    for (; continua(j + 1); ++j)
                        unito += byteDi(*filtrati[j + 1].second).sliced(1);
                    b = unito;
                }
                const tracciato::Voce *voce = voceDi(e.colonna);
                // The archive's next value, when at the element's colonna.
                bool aColonna = resto.size() > 3 && resto[0] == QLatin1Char(e.colonna[0]) &&
                                resto[1] == QLatin1Char(e.colonna[1]) && resto[2] == QLatin1Char(e.colonna[2]);
                QStringView inArchivio;
                aColonna = aColonna && valoreDopo(resto, 3, inArchivio);
                if (!aColonna || !unoSolo || !comeScritto(voce, inArchivio, b)) {
                    formando.torna(0);
                    scriviDalFile(formando, voce, b);
                    const QStringView valore(formando.dati(), formando.scritti());
                    // A value of none is no element.
                    if (valore.isEmpty())
                        continue;
                    if (!aColonna || valore != inArchivio)
                        return false;
                }
                if (ultima && e.colonna < *ultima)
                    return false;
                ultima = &e.colonna;
                resto = resto.sliced(3 + inArchivio.size() + 1);
            }
            if (!resto.isEmpty())
                return false;
        }
        return true;
    };
    const bool stUguali = righeComeInArchivio(d.st, false, righeST, false, l.elementiST, postoST, voceST);
    const bool auUguali = righeComeInArchivio(d.au, true, righeAU, false, l.elementiAU, postoAU, voceAU);
    const bool registriUguali =
        righeComeInArchivio(d.percipientiAU, true, righeAU, true, l.elementiAU, postoRegistroAU, voceRegistroAU);
    const Valori st = stUguali ? Valori() : valoriPerPosto(l.elementiST, postoST, colonnaDellElemento, layoutST);
    const Valori au = auUguali ? Valori() : valoriPerPosto(l.elementiAU, postoAU, colonnaDellElemento, layoutAU);
    const Valori registri =
        registriUguali ? Valori() : valoriPerPosto(l.elementiAU, postoRegistroAU, colonnaDellElemento, registroAU);
    const Valori quadriG =
        moduliGUguali
            ? Valori()
            : valoriPerPosto(
                  l.elementiG,
                  [&](const Elemento &e) -> std::optional<std::uint64_t> { return postoDellaRiga(e.modulo, 0); },
                  [](const Elemento &e) { return e.codice; },
                  [&](const std::array<char, 8> &codice, QByteArrayView v) { scriviDalFileG(scrittura, codice, v); });
    scrittura.chiudi();
    // Views into `valoriFile` only once it is whole.
    const auto valoriDi = [&](const Valori &m, std::uint64_t k) {
        const auto i = std::lower_bound(m.begin(), m.end(), k, [](const auto &a, std::uint64_t b) { return a.first < b; });
        return i == m.end() || i->first != k ? QStringView() : vista(valoriFile, i->second);
    };
    const auto comeNelFile = [&](const std::vector<Voce> &voci, const Valori &valori, bool modulo) {
        std::vector<Unita> u;
        u.reserve(voci.size());
        // The rows come by module and rigo: a module's are next to each other.
        for (size_t i = 0; i < voci.size(); ++i) {
            const Voce &v = voci[i];
            if (modulo && i > 0 && voci[i - 1].modulo == v.modulo)
                continue;
            u.push_back({dittaDelFile[size_t(v.ditta)], vista(l.testi, v.valore),
                         valoriDi(valori, postoDellaRiga(v.modulo, modulo ? 0 : v.rigo)), nullptr, v.modulo,
                         modulo ? tracciatoau::kRigoPercipiente : v.rigo});
        }
        return u;
    };
    const auto comeInArchivio = [&](const std::vector<Riga> &righe, bool chiaveNelFile) {
        std::vector<Unita> u;
        u.reserve(righe.size());
        for (const Riga &r : righe)
            u.push_back({r.ditta, vista(d.testi, chiaveNelFile ? r.altro : r.valore), vista(d.testi, r.valori), &r, 0, 0});
        return u;
    };
    // A value at its place (a colonna, or an element's code of records G).
    const auto valoreInChiaro = [](QStringView posto, QStringView v) {
        if (v.isEmpty())
            return QStringLiteral("nessun valore");
        return posto.size() == 8 ? valoreGInChiaro(posto, v) : v.toString();
    };
    // Each row of the archive is met by one of the file with the same
    // company, key and values; the first that is not names the first value
    // that differs in the row of the file with its company and key.
    const auto perValori = [&](const QString &sezione, const char *quadro, const std::vector<Unita> &attese,
                               const std::vector<Unita> &file,
                               const std::function<QString(const Riga &)> &nome) -> std::optional<QString> {
        const auto minore = [](const Unita &a, const Unita &b) {
            return std::tie(a.ditta, a.chiave, a.valori) < std::tie(b.ditta, b.chiave, b.valori);
        };
        // Most files carry the rows in the archive's order.
        if (attese.size() == file.size() &&
            std::equal(attese.begin(), attese.end(), file.begin(), [](const Unita &a, const Unita &b) {
                return a.ditta == b.ditta && a.chiave == b.chiave && a.valori == b.valori;
            }))
            return std::nullopt;
        std::vector<size_t> ordine(file.size());
        for (size_t i = 0; i < ordine.size(); ++i)
            ordine[i] = i;
        std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return minore(file[a], file[b]); });
        std::vector<bool> preso(file.size(), false);
        const Unita *a = nullptr;
        for (const Unita &u : attese) {
            auto i = std::lower_bound(ordine.begin(), ordine.end(), u,
                                      [&](size_t k, const Unita &v) { return minore(file[k], v); });
            for (; i != ordine.end() && !minore(u, file[*i]); ++i)
                if (!preso[*i])
                    break;
            if (i != ordine.end() && !minore(u, file[*i]) && !preso[*i])
                preso[*i] = true;
            else if (!a)
                a = &u;
        }
        const Unita *f = nullptr;
        for (int giro = 0; giro < 3 && !f; ++giro)
            for (size_t i = 0; i < file.size() && !f; ++i)
                if (!preso[i] && (giro == 2 || (a && file[i].ditta == a->ditta && (giro == 1 || file[i].chiave == a->chiave))))
                    f = &file[i];
        if (!a && !f)
            return std::nullopt;
        const auto nomeDi = [&](int ditta) {
            return nomeDitta(ditta < d.ditte.size() ? d.ditte[ditta] : l.ditte[ditta - int(d.ditte.size())]);
        };
        if (!f)
            return testa + QStringLiteral("%1 %2: la %3 e' in archivio ma non nel file").arg(sezione, nomeDi(a->ditta), nome(*a->riga));
        // A place is a colonna, or (records G, no quadro given) an element's code.
        const qsizetype posto = quadro ? 3 : 8;
        const auto inArchivio = a ? valoriLetti(a->valori, posto) : std::vector<std::pair<QStringView, QStringView>>();
        const auto nelFile = valoriLetti(f->valori, posto);
        size_t i = 0, j = 0;
        while (i < inArchivio.size() || j < nelFile.size()) {
            QStringView colonna, va, vf;
            if (j == nelFile.size() || (i < inArchivio.size() && inArchivio[i].first < nelFile[j].first)) {
                colonna = inArchivio[i].first;
                va = inArchivio[i++].second;
            } else if (i == inArchivio.size() || nelFile[j].first < inArchivio[i].first) {
                colonna = nelFile[j].first;
                vf = nelFile[j++].second;
            } else {
                colonna = inArchivio[i].first;
                va = inArchivio[i++].second;
                vf = nelFile[j++].second;
                if (va == vf)
                    continue;
            }
            QString dove;
            if (quadro) {
                dove = QStringLiteral("elemento %1%2%3 (modulo %4)")
                           .arg(QLatin1String(quadro))
                           .arg(f->rigo, 3, 10, QLatin1Char('0'))
                           .arg(colonna)
                           .arg(f->modulo);
            } else {
                // Quadri DB and DC carry each certification under its rigo
                // (section 2 of DC, colonne 28 to 36, four rigi each).
                dove = QStringLiteral("elemento %1 (modulo %2").arg(colonna).arg(f->modulo);
                if (colonna.startsWith(u"DB") || colonna.startsWith(u"DC")) {
                    const int rigo = colonna.sliced(2, 3).toInt();
                    const int c = colonna.sliced(5).toInt();
                    const bool sezione2 = colonna.startsWith(u"DC") && c >= 28 && c <= 36;
                    dove += QStringLiteral(", certificazione %1 del percipiente").arg(sezione2 ? (rigo + 3) / 4 : rigo);
                }
                dove += QLatin1Char(')');
            }
            if (!a)
                return testa + QStringLiteral("%1 %2: il file porta al %3 il valore %4, di una riga che non e' in archivio")
                                   .arg(sezione, nomeDi(f->ditta), dove, valoreInChiaro(colonna, vf));
            const QString riga = quadro ? nome(*a->riga) : nome(*a->riga) + QStringLiteral(" (quadro %1)").arg(colonna.first(2));
            return testa + QStringLiteral("%1 %2: la %3, %4, vale %5 in archivio e %6 nel file")
                               .arg(sezione, nomeDi(a->ditta), riga, dove, valoreInChiaro(colonna, va),
                                    valoreInChiaro(colonna, vf));
        }
        return testa + QStringLiteral("%1 %2: il file porta al modulo %3, rigo %4, una riga che non e' in archivio")
                           .arg(sezione, nomeDi(f->ditta))
                           .arg(f->modulo)
                           .arg(f->rigo);
    };
    const auto rigaST = [&](const Riga &a) {
        return QStringLiteral("riga %1 (periodo %2, tributo %3)")
            .arg(a.seq)
            .arg(vista(d.testi, a.valore), trimBlanks(vista(d.testi, a.altro)));
    };
    if (!stUguali)
        if (auto e = perValori(QStringLiteral("quadro ST"), tracciatost::kQuadro, comeInArchivio(d.st, false),
                               comeNelFile(righeST, st, false), rigaST))
            return e;
    if (!auUguali)
        if (auto e = perValori(QStringLiteral("quadro AU"), tracciatoau::kQuadro, comeInArchivio(d.au, true),
                               comeNelFile(righeAU, au, false), [&](const Riga &a) {
                                   return QStringLiteral("certificazione %1 del percipiente %2")
                                       .arg(a.seq)
                                       .arg(vista(d.testi, a.valore));
                               }))
            return e;
    if (!moduliGUguali)
        if (auto e = perValori(QStringLiteral("certificazioni di lavoro dipendente (record G)"), nullptr,
                               comeInArchivio(d.dip, false), comeNelFile(moduliG, quadriG, true), [&](const Riga &a) {
                                   return QStringLiteral("riga del percipiente %1").arg(vista(d.testi, a.valore));
                               }))
            return e;
    if (!registriUguali)
        if (auto e = perValori(QStringLiteral("quadro AU"), tracciatoau::kQuadro, comeInArchivio(d.percipientiAU, true),
                               comeNelFile(righeAU, registri, true), [&](const Riga &a) {
                                   return QStringLiteral("riga del percipiente %1").arg(vista(d.testi, a.valore));
                               }))
            return e;
    return std::nullopt;
}

void RiscontroArchivio::accetta()
{
    m_inCorso = m_inCorsoDopo;
    m_lettaInCorso = std::move(m_lettaInCorsoDopo);
}

std::optional<QString> RiscontroArchivio::mancanti() const
{
    // The first such declaration of the selection, whatever the order the
    // table keeps them in.
    auto prima = m_dichiarazioni.cend();
    for (auto d = m_dichiarazioni.cbegin(); d != m_dichiarazioni.cend(); ++d)
        if (!d->visto && d->conRighe && (prima == m_dichiarazioni.cend() || d->riga < prima->riga))
            prima = d;
    if (prima == m_dichiarazioni.cend())
        return std::nullopt;
    return QStringLiteral("Dichiarazione %1 %2: le sue righe in archivio non sono in nessun file")
        .arg(prima->codazi, prima.key());
}

QString valoreComeNelFile(const tracciato::Voce &voce, const db::Value &v)
{
    return valoreDaArchivio(voce, v, true);
}

} // namespace kv::invio
