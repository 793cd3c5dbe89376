#include "controllovalori.h"
#include "centesimi.h"
#include "fiscal.h"
#include "tracciatog.h"

#include <QSet>

#include "catalogofornitori.h"
#include "catalogofrontespizio.h"
#include "catalogolavoroautonomo.h"
#include "catalogoparcelle.h"
#include "catalogopercettori.h"
#include "catalogoquadroldip.h"
#include "catalogoquadrost.h"
#include "catalogoquadrosx.h"
#include "catalogosostituti.h"
#include "numbers.h"
#include "tracciatoau.h"
#include "tracciatog.h"
#include "tracciatost.h"
#include "tracciatosx.h"
#include "platform/ascii.h"
#include "platform/win1252.h"

#include <QHash>
#include <QSet>
#include <span>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>
#include <utility>

namespace kv {

namespace {

bool cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool tuttiZeri(QStringView t)
{
    for (QChar c : t)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// No value: blanks only, or the zeros an empty date, month or day-month is
// stored as.
bool nessunValore(QStringView t)
{
    const QStringView s = trimBlanks(t);
    return s.isEmpty() || tuttiZeri(s);
}

} // namespace

// ---- one check a kind ----------------------------------------------------------

bool dataValida(const QString &ddmmyyyy)
{
    // The calendar itself lives in one place (isValidDate): the boxes'
    // "Data errata", the stored dates and the file's dates all go through it.
    return isValidDate(ddmmyyyy);
}

bool meseAnnoValido(const QString &mmyyyy)
{
    return isValidMonthYear(mmyyyy);
}

namespace {

// The number the digits from `da` spell (checked as digits beforehand):
// the stored dates are checked as numbers, with no text made for them.
int numeroDi(QStringView cifre, qsizetype da, qsizetype quante)
{
    int n = 0;
    for (QChar c : cifre.mid(da, quante))
        n = n * 10 + (c.unicode() - u'0');
    return n;
}

} // namespace

bool dataArchivioValida(QStringView yyyymmdd)
{
    if (yyyymmdd.size() != 8 || !soloCifre(yyyymmdd))
        return false;
    return isValidDate(numeroDi(yyyymmdd, 6, 2), numeroDi(yyyymmdd, 4, 2), numeroDi(yyyymmdd, 0, 4));
}

bool dataGiornoPrimaValida(QStringView ddmmyyyy)
{
    if (ddmmyyyy.size() != 8 || !soloCifre(ddmmyyyy))
        return false;
    return isValidDate(numeroDi(ddmmyyyy, 0, 2), numeroDi(ddmmyyyy, 2, 2), numeroDi(ddmmyyyy, 4, 4));
}

bool meseAnnoArchivioValido(QStringView yyyymm)
{
    if (yyyymm.size() != 6 || !soloCifre(yyyymm))
        return false;
    return isValidMonthYear(numeroDi(yyyymm, 4, 2), numeroDi(yyyymm, 0, 4));
}

bool giornoMeseArchivioValido(QStringView mmdd, int anno)
{
    if (mmdd.size() != 4 || !soloCifre(mmdd))
        return false;
    return isValidDate(numeroDi(mmdd, 2, 2), numeroDi(mmdd, 0, 2), anno);
}

namespace {

// The values a box of two digits may still come to hold, between `da` and `a`.
std::vector<int> valoriPossibili(QStringView testo, int da, int a)
{
    QString cifre;
    for (QChar c : testo)
        if (c != QLatin1Char(' '))
            cifre += c;
    std::vector<int> r;
    bool ok = soloCifre(cifre);
    const int v = ok && !cifre.isEmpty() ? cifre.toInt() : 0;
    for (int n = da; n <= a; ++n)
        if (!ok || v == 0 || (cifre.size() >= 2 ? n == v : n == v || n / 10 == v))
            r.push_back(n);
    return r;
}

} // namespace

bool giornoMesePossibile(QStringView giorno, QStringView mese, int anno)
{
    for (int m : valoriPossibili(mese, 1, 12))
        for (int g : valoriPossibili(giorno, 1, 31))
            if (isValidDate(g, m, anno))
                return true;
    return false;
}

bool annoValido(QStringView anno)
{
    return anno.size() == 4 && soloCifre(anno);
}

bool soloCifre(QStringView testo, int larghezza)
{
    if (testo.isEmpty() || (larghezza > 0 && testo.size() > larghezza))
        return false;
    for (QChar c : testo)
        if (!cifra(c))
            return false;
    return true;
}

bool codiceAmmesso(QStringView testo, const QString &codici)
{
    const QStringView t = trimBlanks(testo);
    if (t.isEmpty())
        return true;
    if (t.size() != 1)
        return false;
    const QChar c = t.front();
    // A capital is its own capital; of ASCII, every character but a-z.
    const bool capitale = c.unicode() < 0x80 ? !(c >= QLatin1Char('a') && c <= QLatin1Char('z')) : c.toUpper() == c;
    return capitale && std::find(codici.cbegin(), codici.cend(), c) != codici.cend();
}

std::optional<QString> testoNonAmmesso(QStringView testo)
{
    for (QChar c : testo) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            continue;
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return QStringLiteral("contiene un carattere di controllo (%1 esadecimale)")
                .arg(QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        if (!byteWin1252(c))
            return QStringLiteral("contiene un carattere che non puo' essere scritto nei file (U+%1)")
                .arg(QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    return std::nullopt;
}

// ---- a field of a catalogue --------------------------------------------------

bool importoSoloPositivo(const QString &nome)
{
    // Read from the layouts of the file: the amounts every entry of which
    // is written only above zero. An amount written with its sign anywhere
    // (a balance of record G) takes a negative value.
    static const QSet<QString> positivi = [] {
        QSet<QString> si, no;
        const auto voce = [&](const char *campo, bool positivo) {
            if (campo)
                (positivo ? si : no).insert(QString::fromLatin1(campo));
        };
        using TE = tracciato::Tipo;
        for (const auto &v : tracciatost::kRiga)
            voce(v.campo, v.tipo == TE::Importo);
        for (const auto &p : tracciatosx::kPrimaRiga)
            voce(p.voce.campo, p.voce.tipo == TE::Importo);
        for (const auto &v : tracciatosx::kAltreRighe)
            voce(v.campo, v.tipo == TE::Importo);
        for (const auto &v : tracciatoau::kCertificazione)
            voce(v.campo, v.tipo == TE::Importo);
        using TG = tracciatog::Tipo;
        const auto positivoG = [](TG t) { return t == TG::Importo || t == TG::ImportoArrotondato; };
        for (const auto &tabella : {std::span<const tracciatog::Voce>(tracciatog::kDA), std::span<const tracciatog::Voce>(tracciatog::kDB1),
                                    std::span<const tracciatog::Voce>(tracciatog::kDB2), std::span<const tracciatog::Voce>(tracciatog::kDC1a),
                                    std::span<const tracciatog::Voce>(tracciatog::kDC1b), std::span<const tracciatog::Voce>(tracciatog::kDC3),
                                    std::span<const tracciatog::Voce>(tracciatog::kDC4), std::span<const tracciatog::Voce>(tracciatog::kDCInpdap),
                                    std::span<const tracciatog::Voce>(tracciatog::kDCInail), std::span<const tracciatog::Voce>(tracciatog::kDD)})
            for (const auto &v : tabella)
                voce(v.campo, positivoG(v.tipo));
        for (int riga = 0; riga < 4; ++riga)
            for (const auto &v : tracciatog::kDC2)
                (positivoG(v.tipo) ? si : no).insert(QStringLiteral("LDIP3_%1").arg(v.primoCampo + 9 * riga));
        for (const QString &n : no)
            si.remove(n);
        return si;
    }();
    return positivi.contains(nome.toUpper());
}

bool campoDiCifre(const Campo &c)
{
    if (c.genere == Genere::Anno || c.genere == Genere::Data || c.forma == Forma::Data || c.forma == Forma::MeseAnno
        || c.forma == Forma::GiornoMese)
        return false;
    return c.genere == Genere::Numero || c.genere == Genere::DueCifre || c.forma == Forma::Zeri
        || c.forma == Forma::Conteggio
        || ((c.genere == Genere::DallaForma || c.genere == Genere::Testo) && c.tasti == Tasti::Cifre);
}

bool campoCodiceFiscale(const Campo &c)
{
    // A fiscal code shown in a box of its own, and one kept as a key (the
    // deceased's code of an heir).
    if (c.forma == Forma::CodiceFiscale || c.forma == Forma::ChiaveFiscale)
        return true;
    // The fiscal codes of the employee-income sections, as the file's
    // layout writes them.
    static const QSet<QString> nomi = [] {
        QSet<QString> n;
        const auto aggiungi = [&n](const auto &voci) {
            for (const tracciatog::Voce &v : voci)
                if (v.tipo == tracciatog::Tipo::CodiceFiscale && v.campo)
                    n.insert(QString::fromLatin1(v.campo));
        };
        aggiungi(tracciatog::kDA);
        aggiungi(tracciatog::kDB1);
        aggiungi(tracciatog::kDB2);
        aggiungi(tracciatog::kDC1a);
        aggiungi(tracciatog::kDC1b);
        aggiungi(tracciatog::kDC3);
        aggiungi(tracciatog::kDC4);
        aggiungi(tracciatog::kDCInpdap);
        aggiungi(tracciatog::kDCInail);
        aggiungi(tracciatog::kDD);
        n.remove(QStringLiteral("CFP"));
        return n;
    }();
    // The layout writes some codes of two characters (a province) the way
    // it writes fiscal codes: only a box of sixteen holds one.
    return c.larghezza == 16 && nomi.contains(c.nome.toUpper());
}

Verifica verificaDelCampo(const Campo &c)
{
    if (c.nome.isEmpty() || c.parteDi != 0 || c.forma == Forma::NonScritto || c.casella() || c.nascosto())
        return Verifica::Nessuna;
    if (campoCodiceFiscale(c))
        return Verifica::CodiceFiscale;
    switch (c.forma) {
    case Forma::Data:
        return Verifica::Data;
    case Forma::MeseAnno:
        return Verifica::MeseAnno;
    case Forma::GiornoMese:
        return Verifica::GiornoMese;
    default:
        break;
    }
    if (c.genere == Genere::Data)
        return Verifica::Data;
    if (c.genere == Genere::Anno)
        return Verifica::Anno;
    if (campoDiCifre(c))
        return Verifica::Cifre;
    if (c.tasti == Tasti::Sesso)
        return Verifica::Sesso;
    if (c.tasti == Tasti::Caratteri && (c.genere == Genere::DallaForma || c.genere == Genere::Codice))
        return Verifica::Codice;
    if (c.tasti == Tasti::Liberi && (c.forma == Forma::Testo || c.forma == Forma::Rifilato))
        return Verifica::Testo;
    return Verifica::Nessuna;
}

namespace {

// The whole number a numeric value stands for, when its text is that
// number's plain digits (toText writes such a value as QString::number of
// it); nullopt for text, for decimals and for reals too large for that form.
std::optional<std::int64_t> interoDelValore(const db::Value &v)
{
    if (v.isInteger())
        return v.toInt();
    if (v.isReal()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return std::int64_t(d);
    }
    return std::nullopt;
}

int cifreDi(std::int64_t n)
{
    int k = 1;
    while (n >= 10) {
        n /= 10;
        ++k;
    }
    return k;
}

} // namespace

bool valoreVerificato(const Campo &c)
{
    return verificaDelCampo(c) != Verifica::Nessuna;
}

bool campoDiCodiceDellaLista(const Campo &c)
{
    const Verifica v = verificaDelCampo(c);
    return v == Verifica::Sesso || v == Verifica::Codice;
}

std::optional<QString> valoreErrato(const Campo &c, const db::Value &v)
{
    return valoreErrato(c, verificaDelCampo(c), v);
}

std::optional<QString> valoreErrato(const Campo &c, Verifica verifica, const db::Value &v)
{
    if (verifica == Verifica::Nessuna || v.isNull())
        return std::nullopt;
    // A number stored as a number is digits; a real with decimals is not.
    // The text of a whole number is its digits (a minus sign is no digit),
    // so such a value is checked without writing it.
    auto cifre = [&](int larghezza) -> bool {
        if (v.isReal() && v.toDouble() != double(v.toInt()))
            return false;
        if (const std::optional<std::int64_t> n = interoDelValore(v))
            return *n >= 0 && (larghezza <= 0 || cifreDi(*n) <= larghezza);
        const QString testo = v.toText();
        const QStringView t = trimBlanks(QStringView(testo));
        // Zeros on the left that the width cannot hold are no digit lost:
        // the file drops them as well.
        QStringView d = t;
        while (larghezza > 0 && d.size() > larghezza && d.startsWith(QLatin1Char('0')))
            d = d.sliced(1);
        return t.isEmpty() || soloCifre(d, larghezza);
    };
    if (verifica == Verifica::Anno) {
        // Four digits, or none: the file writes a year as its four digits,
        // and a number of fewer ("59", a year 0059 kept as a number) is none.
        if (const std::optional<std::int64_t> n = interoDelValore(v)) {
            if (*n != 0 && (*n < 1000 || *n > 9999))
                return QStringLiteral("non e' un anno");
            return std::nullopt;
        }
        if (v.isReal())
            return QStringLiteral("non e' un anno");
        const QString testo = v.toText();
        const QStringView t = trimBlanks(QStringView(testo));
        if (!nessunValore(t) && !annoValido(t))
            return QStringLiteral("non e' un anno");
        return std::nullopt;
    }
    if (verifica == Verifica::Cifre) {
        if (!cifre(c.larghezza))
            return c.larghezza > 0 ? QStringLiteral("non e' un numero di %1 cifre al massimo").arg(c.larghezza)
                                   : QStringLiteral("non e' un numero");
        return std::nullopt;
    }
    // A text is read where it stands; a number is written first.
    QString scritto;
    const QString *testo = std::get_if<QString>(&v.raw());
    if (!testo) {
        scritto = v.toText();
        testo = &scritto;
    }
    const QStringView t = trimBlanks(QStringView(*testo));
    switch (verifica) {
    case Verifica::Data:
        if (!nessunValore(t) && !dataArchivioValida(t))
            return QStringLiteral("non e' una data");
        return std::nullopt;
    case Verifica::MeseAnno:
        if (!nessunValore(t) && !meseAnnoArchivioValido(t))
            return QStringLiteral("non e' un mese/anno");
        return std::nullopt;
    case Verifica::GiornoMese:
        if (!nessunValore(t) && !giornoMeseArchivioValido(t))
            return QStringLiteral("non e' un giorno e mese del %1").arg(kAnnoDeiRedditi);
        return std::nullopt;
    case Verifica::Testo:
        // A text opening with "+" would be read back from the file as the
        // continuation of the field before it.
        if (t.startsWith(QLatin1Char('+')))
            return QStringLiteral("non puo' iniziare con il carattere '+'");
        return std::nullopt;
    case Verifica::CodiceFiscale:
        return motivoFormaCodiceFiscale(t);
    case Verifica::Sesso:
        if (!codiceAmmesso(t, QStringLiteral("MF")))
            return QStringLiteral("non e' un sesso (M o F)");
        return std::nullopt;
    case Verifica::Codice: {
        // A code kept as a number, or one of a list of digits, is 0 when
        // none was chosen.
        const bool nessuno = (c.forma == Forma::Numero || soloCifre(trimBlanks(QStringView(c.caratteri))))
            && (t.isEmpty() || (v.isNumber() && v.toDouble() == 0) || t == QLatin1String("0"));
        if (!nessuno && !codiceAmmesso(t, c.caratteri))
        {
            QString ammessi;
            for (QChar ch : c.caratteri.toUpper())
                if (ch != QLatin1Char(' ') && !ammessi.contains(ch))
                    ammessi += ch;
            return QStringLiteral("non e' un codice ammesso (%1)").arg(ammessi);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

namespace {

using Indice = std::map<std::pair<QString, QString>, const Campo *>;

void indicizza(Indice &indice, const Catalogo &cat)
{
    // A field shown in two boxes of its own, a month of two digits and a
    // year of four (the period of ST_1), is stored "YYYYMM": it is checked
    // as a month. Any other field of several boxes is no one box's kind.
    static std::deque<Campo> mesi;
    std::map<QString, std::vector<const Campo *>> caselle;
    for (const Campo &c : cat.campi())
        if (!c.nome.isEmpty() && c.parteDi == 0)
            caselle[c.nome.toUpper()].push_back(&c);
    for (const auto &[nome, cc] : caselle) {
        const auto chiave = std::pair(cat.tabella().toUpper(), nome);
        if (cc.size() == 1) {
            indice.emplace(chiave, cc.front());
        } else if (cc.size() == 2 && cc[0]->forma == Forma::Zeri && cc[1]->forma == Forma::Zeri
                   && cc[0]->larghezza + cc[1]->larghezza == 6) {
            Campo m = *cc[0];
            m.forma = Forma::MeseAnno;
            m.larghezza = 7;
            m.tasti = Tasti::MeseAnno;
            mesi.push_back(m);
            indice.emplace(chiave, &mesi.back());
        }
    }
}

const Indice &indiceCampi()
{
    static const Indice indice = [] {
        Indice i;
        indicizza(i, catalogoFrontespizio());
        indicizza(i, catalogoFornitori());
        indicizza(i, catalogoPercettori());
        indicizza(i, catalogoParcelle());
        indicizza(i, catalogoLavoroAutonomo());
        for (int r = 1; r <= 4; ++r)
            indicizza(i, catalogoQuadroLdip(r));
        indicizza(i, catalogoQuadroST());
        indicizza(i, catalogoQuadroSX());
        indicizza(i, catalogoSostituti());
        return i;
    }();
    return indice;
}

QString maiuscole(const QString &t)
{
    // Printable ASCII with no small letter is its own capital (most values
    // are): no copy made.
    if (printableAsciiCapitals(t))
        return t;
    // As the boxes turn a typed key: a letter whose capital the code page
    // lacks as one character stays as it is.
    QString u = t;
    for (QChar &ch : u) {
        const QChar up = ch.toUpper();
        if (up.unicode() < 256)
            ch = up;
    }
    return u;
}

} // namespace

const Campo *campoDellArchivio(const QString &tabella, const QString &nome)
{
    const Indice &i = indiceCampi();
    const auto it = i.find(std::pair(tabella.toUpper(), nome.toUpper()));
    return it == i.end() ? nullptr : it->second;
}

std::optional<QString> valoreErrato(const QString &tabella, const QString &nome, const db::Value &v)
{
    const Campo *c = campoDellArchivio(tabella, nome);
    return c ? valoreErrato(*c, v) : std::nullopt;
}

namespace {

// Hashed: the generation looks up the field of every value it writes. A
// name two tables share keeps the first table's field, in the order of the
// index by table.
QHash<QString, const Campo *> indicePerNome()
{
    QHash<QString, const Campo *> i;
    for (const auto &[chiave, c] : indiceCampi())
        if (!i.contains(chiave.second))
            i.insert(chiave.second, c);
    return i;
}

} // namespace

namespace {

// ASCII with no small letter: a name its capitals leave as it is.
bool maiuscoleAscii(const QString &nome)
{
    for (QChar ch : nome)
        if (ch.unicode() >= 0x80 || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')))
            return false;
    return true;
}

} // namespace

const Campo *campoDellArchivio(const QString &nome)
{
    static const QHash<QString, const Campo *> indice = indicePerNome();
    // The writers name fields in capitals already, as the index keeps them.
    auto it = indice.constFind(nome);
    if (it == indice.cend() && !maiuscoleAscii(nome))
        it = indice.constFind(nome.toUpper());
    return it == indice.cend() ? nullptr : *it;
}

std::optional<QString> valoreErrato(const QString &nome, const db::Value &v)
{
    const Campo *c = campoDellArchivio(nome);
    return c ? valoreErrato(*c, v) : std::nullopt;
}

std::optional<QString> valoreNonMemorizzabile(const Campo &c, const db::Value &v)
{
    if (std::optional<QString> motivo = valoreErrato(c, v))
        return motivo;
    // The archive and the file hold cents: a finer amount is refused, never
    // rounded in silence.
    if (c.tasti == Tasti::Importo && !c.casella() && !v.isNull() &&
        (v.isNumber() ? oltreIlCentesimo(v.toDouble()) : oltreIlCentesimo(v.toText())))
        return QStringLiteral("ha piu' di due decimali: il file porta i centesimi");
    if (c.tasti != Tasti::Importo || c.casella() || !importoSoloPositivo(c.nome) || v.isNull())
        return std::nullopt;
    // A negative amount the file takes only above zero would be lost from
    // the return.
    bool negativo = false;
    if (v.isNumber()) {
        negativo = v.toDouble() < 0;
    } else {
        const std::optional<Money> m = Money::fromText(trimBlanks(v.toText()));
        negativo = m && *m < Money();
    }
    if (negativo)
        return QStringLiteral("e' negativo: il campo ammette solo valori positivi");
    return std::nullopt;
}

std::optional<CasellaRifiutata> casellaRifiutata(const Catalogo &catalogo, const TestiCampi &testi,
                                                 const std::function<bool(int numero)> &inUso)
{
    for (const Campo &c : catalogo.campi()) {
        if (c.parteDi != 0 || c.nome.isEmpty() || !testi.count(c.numero) || (inUso && !inUso(c.numero)))
            continue;
        const std::optional<db::Value> v = valoreCampo(c, testi);
        if (!v)
            continue;
        // Compared as stored: a small letter the store turns into a capital.
        // An amount as typed: the store would round a fraction of a cent.
        const bool oltre = c.tasti == Tasti::Importo && !c.casella() && oltreIlCentesimo(testoDi(testi, c.numero));
        if (const std::optional<QString> motivo = oltre ? valoreNonMemorizzabile(c, db::Value(testoDi(testi, c.numero)))
                                                        : valoreNonMemorizzabile(c, comeLoMemorizzaLoSchermo(c, *v))) {
            const QString etichetta = trimBlanks(c.etichetta);
            return CasellaRifiutata{c.numero, QStringLiteral("%1: il valore '%2' %3")
                                                  .arg(etichetta.isEmpty() ? c.nome : etichetta,
                                                       trimBlanks(testoDi(testi, c.numero)), *motivo)};
        }
    }
    return std::nullopt;
}

db::Value comeLoMemorizzaLoSchermo(const Campo &c, const db::Value &v)
{
    if (!v.isText() || c.casella() || c.nascosto())
        return v;
    // A box holds no no-break space and no soft hyphen (see spaziVisibili).
    const QString testo = spaziVisibili(v.toText());
    switch (c.tasti) {
    case Tasti::Liberi:
    case Tasti::Sesso:
    case Tasti::Caratteri:
        return db::Value(maiuscole(testo));
    default:
        return testo.size() == v.toText().size() ? v : db::Value(testo);
    }
}

db::Value comeLoMemorizzaLoSchermo(const QString &tabella, const QString &nome, const db::Value &v)
{
    const Campo *c = campoDellArchivio(tabella, nome);
    return c ? comeLoMemorizzaLoSchermo(*c, v) : v;
}

db::Value comeLoMemorizzaLoSchermo(const QString &nome, const db::Value &v)
{
    const Campo *c = campoDellArchivio(nome);
    return c ? comeLoMemorizzaLoSchermo(*c, v) : v;
}

namespace {

// The keys of the rows (declarant, agent, payee or fee payee) have no box
// of their own: their form is checked as the doors check it. A fee payee
// resident abroad keeps his own key, in his row and in his fees'.
std::optional<QString> chiaveNonAmmessa(const QString &tabella, const QString &campo, const QString &valore)
{
    if (campo != u"CFD" && campo != u"CFS" && campo != u"CFP")
        return std::nullopt;
    const bool parcella = campo == u"CFP" && (tabella.endsWith(u"PERCPARCELLE") || tabella.endsWith(u"QUADROLAUT"));
    return parcella ? motivoFormaChiaveParcella(valore) : motivoFormaCodiceFiscale(valore);
}

} // namespace

std::optional<QString> rigaRecuperataErrata(const QString &tabella, const QStringList &campi,
                                            const std::vector<db::Value> &valori)
{
    for (qsizetype i = 0; i < campi.size() && size_t(i) < valori.size(); ++i) {
        const db::Value &v = valori[size_t(i)];
        std::optional<QString> motivo = v.isText() ? testoNonAmmesso(v.toText()) : std::nullopt;
        const Campo *c = campoDellArchivio(tabella, campi[i]);
        if (!motivo && c)
            motivo = valoreErrato(*c, v);
        if (!motivo && v.isText())
            motivo = chiaveNonAmmessa(tabella, campi[i], v.toText());
        if (!motivo && c && v.isReal()
            && (c->tasti == Tasti::Importo || c->tasti == Tasti::Percentuale || c->genere == Genere::Importo
                || c->genere == Genere::Percentuale)) {
            // Amounts are kept to the cent: any other double is no amount
            // any screen or door stored.
            const std::optional<Money> m = Money::tryFromDouble(v.toDouble());
            if (!m || m->toDouble() != v.toDouble())
                motivo = QStringLiteral("non e' un importo al centesimo (%1)").arg(v.toDouble(), 0, 'g', 17);
        }
        if (motivo)
            return QStringLiteral("%1 %2").arg(campi[i], *motivo);
    }
    return std::nullopt;
}

} // namespace kv
