#include "shared/generi.h"

#include "shared/fiscal.h"
#include "shared/controllovalori.h"
#include "shared/numbers.h"
#include "platform/value.h"
#include "shared/tracciatoau.h"
#include "shared/tracciatob.h"
#include "shared/tracciatofile.h"
#include "shared/tracciatog.h"
#include "shared/tracciatost.h"
#include "shared/tracciatosx.h"
#include "platform/win1252.h"

#include <QHash>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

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

Genere genereDi(tracciatog::Tipo t)
{
    using tracciatog::Tipo;
    switch (t) {
    case Tipo::CodiceFiscale: return Genere::CodiceFiscale;
    case Tipo::Testo:
    case Tipo::Codice:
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

QString colonnaDi(const char *colonna)
{
    const QString c = QString::fromLatin1(colonna);
    return c.at(0).isDigit() ? c.rightJustified(3, QLatin1Char('0')) : c;
}

// Every element layout of records E, H and G, with the key prefix of its
// type letter and quadro ("EST", "HAU", "GDB"): the element kinds and the
// element codes are both worked out over the same layouts.
template <class VociEH, class VociG>
void perOgniTracciato(VociEH &&voci, VociG &&vociG)
{
    voci("EST", tracciatost::kRiga);
    voci("HAU", tracciatoau::kPercipiente);
    voci("HAU", tracciatoau::kCertificazione);
    vociG("GDA", tracciatog::kDA);
    vociG("GDB", tracciatog::kDB1);
    vociG("GDB", tracciatog::kDB2);
    vociG("GDC", tracciatog::kDC1a);
    vociG("GDC", tracciatog::kDC1b);
    vociG("GDC", tracciatog::kDC3);
    vociG("GDC", tracciatog::kDC4);
    vociG("GDC", tracciatog::kDCInpdap);
    vociG("GDC", tracciatog::kDCInail);
    vociG("GDD", tracciatog::kDD);
}

// Kinds by type letter, quadro and colonna ("HAU019"); the elements whose
// kind depends on their rigo are settled in genereElemento.
QHash<QString, Genere> costruisciGeneri()
{
    QHash<QString, Genere> g;
    const auto voci = [&g](const char *chiave, const auto &v) {
        for (const auto &x : v)
            g.insert(QLatin1String(chiave) + colonnaDi(x.colonna), genereDi(x.tipo));
    };
    // A code the layout writes as it writes fiscal codes is one only in a
    // box of sixteen (a province is not).
    const auto vociG = [&g](const char *chiave, const auto &v) {
        for (const auto &x : v) {
            Genere genere = genereDi(x.tipo);
            if (genere == Genere::CodiceFiscale && x.campo && QLatin1String(x.campo) != QLatin1String("CFP")) {
                const Campo *c = campoDellArchivio(QString::fromLatin1(x.campo));
                if (!c || !campoCodiceFiscale(*c))
                    genere = Genere::Libero;
            }
            g.insert(QLatin1String(chiave) + colonnaDi(x.colonna), genere);
        }
    };
    perOgniTracciato(voci, vociG);
    for (const auto &m : tracciatog::kDCMesi)
        g.insert(QStringLiteral("GDC") + colonnaDi(m.colonna), Genere::Cifre);
    for (const tracciatog::VoceSezione2 &v : tracciatog::kDC2)
        g.insert(QStringLiteral("GDC") + QString::number(v.colonna).rightJustified(3, QLatin1Char('0')), genereDi(v.tipo));
    return g;
}

// What the reading back checks of an element beyond its kind, by type
// letter, quadro and colonna ("HAU007"; records F by rigo too,
// "FSX035001"), from the archive field the layouts write it from: the table
// of a field that takes a table's codes, the catalogue entry of a text or
// code element whose box takes one code of a fixed list.
struct CodiciDegliElementi {
    QHash<QString, TabellaCodici> tabelle;
    QHash<QString, const Campo *> liste;
};

CodiciDegliElementi costruisciCodici()
{
    CodiciDegliElementi t;
    const auto metti = [&t](const QString &chiave, const QString &campo, bool testo) {
        if (const auto tabella = tabellaDelCampo(campo)) {
            t.tabelle.insert(chiave, *tabella);
            return;
        }
        // Only a text or a code goes out as stored; a date or a number is
        // checked by its kind.
        if (const Campo *c = testo ? campoDellArchivio(campo) : nullptr; c && campoDiCodiceDellaLista(*c))
            t.liste.insert(chiave, c);
    };
    const auto testoDi = [](tracciato::Tipo x) { return x == tracciato::Tipo::Testo || x == tracciato::Tipo::Codice; };
    const auto voci = [&](const char *chiave, std::span<const tracciato::Voce> v) {
        for (const tracciato::Voce &x : v)
            metti(QLatin1String(chiave) + colonnaDi(x.colonna), QString::fromLatin1(x.campo), testoDi(x.tipo));
    };
    perOgniTracciato(voci, [&metti](const char *chiave, std::span<const tracciatog::Voce> v) {
        for (const tracciatog::Voce &x : v)
            if (x.campo)
                metti(QLatin1String(chiave) + colonnaDi(x.colonna), QString::fromLatin1(x.campo),
                      genereDi(x.tipo) == Genere::Libero && x.tipo != tracciatog::Tipo::CodiceFiscale);
    });
    for (const auto &m : tracciatog::kDCMesi)
        metti(QStringLiteral("GDC") + colonnaDi(m.colonna), QString::fromLatin1(m.campo), false);
    for (const tracciatog::VoceSezione2 &v : tracciatog::kDC2)
        for (int k = 0; k < 4; ++k)
            metti(QStringLiteral("GDC") + QString::number(v.colonna).rightJustified(3, QLatin1Char('0')),
                  QStringLiteral("LDIP3_%1").arg(v.primoCampo + 9 * k), false);
    const auto sx = [&](int rigo, const tracciato::Voce &x) {
        metti(QStringLiteral("FSX") + QString::number(rigo).rightJustified(3, QLatin1Char('0')) + colonnaDi(x.colonna),
              QString::fromLatin1(x.campo), testoDi(x.tipo));
    };
    for (const tracciatosx::Posto &p : tracciatosx::kPrimaRiga)
        sx(p.rigo, p.voce);
    for (const tracciatosx::Posto &p : tracciatosx::kSegni)
        sx(p.rigo, p.voce);
    for (int riga = tracciatosx::kPrimaAltraRiga; riga <= tracciatosx::kUltimaRiga; ++riga)
        for (const tracciato::Voce &x : tracciatosx::kAltreRighe)
            sx(riga + tracciatosx::kScartoRigo, x);
    return t;
}

const CodiciDegliElementi &codiciDegliElementi()
{
    static const CodiciDegliElementi c = costruisciCodici();
    return c;
}

// The key of an element in CodiciDegliElementi; empty for the agent's
// rigo 001 of records E.
QString chiaveElemento(QChar tipo, QStringView codice)
{
    if (codice.size() != tracciatofile::kLunghezzaCodice)
        return QString();
    const QStringView quadro = codice.sliced(0, 2), rigo = codice.sliced(2, 3), colonna = codice.sliced(5, 3);
    if (tipo == QLatin1Char('E') && rigo == u"001")
        return QString();
    QString chiave;
    chiave.reserve(9);
    chiave += tipo;
    chiave += quadro;
    if (tipo == QLatin1Char('F'))
        chiave += rigo;
    chiave += colonna;
    return chiave;
}

bool cifre(QByteArrayView t)
{
    if (t.isEmpty())
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool zeri(QByteArrayView t)
{
    for (char c : t)
        if (c != '0')
            return false;
    return true;
}

QByteArrayView senzaBianchi(QByteArrayView t)
{
    // An element's value, 16 bytes, as two words: the blanks on each side
    // counted at once rather than byte by byte (numbers stand right-aligned
    // behind a dozen of them).
    if constexpr (std::endian::native == std::endian::little) {
        if (t.size() == 16) {
            constexpr std::uint64_t kBianchi = 0x2020202020202020ULL;
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, t.data(), 8);
            std::memcpy(&b, t.data() + 8, 8);
            // A byte of these is zero where the value holds a blank.
            a ^= kBianchi;
            b ^= kBianchi;
            if ((a | b) == 0)
                return t.first(0);
            const int prima = a != 0 ? std::countr_zero(a) / 8 : 8 + std::countr_zero(b) / 8;
            const int dopo = b != 0 ? std::countl_zero(b) / 8 : 8 + std::countl_zero(a) / 8;
            return t.sliced(prima, 16 - prima - dopo);
        }
    }
    return trimBlankBytes(t);
}

QString testo(QByteArrayView t)
{
    return QString::fromLatin1(t);
}

// The characters of a few bytes of digits, made on the stack: a file holds
// tens of thousands of dates, each otherwise a text of its own.
template <qsizetype N>
struct Caratteri {
    std::array<char16_t, N> c{};
    // `parti`: the slices of `t` (start, length), in the order wanted.
    Caratteri(QByteArrayView t, std::initializer_list<std::pair<qsizetype, qsizetype>> parti)
    {
        qsizetype k = 0;
        for (const auto &[da, lunghezza] : parti)
            for (qsizetype i = 0; i < lunghezza; ++i)
                c[size_t(k++)] = char16_t(static_cast<unsigned char>(t[da + i]));
    }
    QStringView vista() const { return QStringView(c.data(), N); }
};

// The number the digits from `da` spell (checked as digits beforehand).
int numeroDi(QByteArrayView t, qsizetype da, qsizetype quante)
{
    int n = 0;
    for (char c : t.sliced(da, quante))
        n = n * 10 + (c - '0');
    return n;
}

// A date written DDMMYYYY: a real calendar date, as the archive checks one.
bool data(QByteArrayView t)
{
    return t.size() == 8 && cifre(t) && isValidDate(numeroDi(t, 0, 2), numeroDi(t, 2, 2), numeroDi(t, 4, 4));
}

// A month written MMYYYY, as the archive checks one.
bool meseAnno(QByteArrayView t)
{
    return t.size() == 6 && cifre(t) && isValidMonthYear(numeroDi(t, 0, 2), numeroDi(t, 2, 4));
}

// An amount: digits, then "," and its decimals (at most two) when there
// are any. Read in one pass: most elements of a file are amounts.
bool importo(QByteArrayView t)
{
    const char *p = t.data();
    const char *fine = p + t.size();
    const char *c = p;
    while (c < fine && *c >= '0' && *c <= '9')
        ++c;
    if (c == fine)
        return c != p;
    // Digits before the comma, one or two after it, nothing else.
    if (*c != ',' || c == p)
        return false;
    const qsizetype decimali = fine - c - 1;
    return decimali >= 1 && decimali <= 2 && cifre(QByteArrayView(c + 1, decimali));
}

} // namespace

Genere genereElemento(QChar tipo, QStringView codice)
{
    static const QHash<QString, Genere> generi = costruisciGeneri();
    if (codice.size() != tracciatofile::kLunghezzaCodice)
        return Genere::Libero;
    const QStringView quadro = codice.sliced(0, 2), rigo = codice.sliced(2, 3), colonna = codice.sliced(5, 3);
    switch (tipo.unicode()) {
    case 'E':
        // Rigo 001 holds the linked agent's code.
        if (rigo == u"001")
            return Genere::CodiceFiscale;
        break;
    case 'H':
        // Colonna 000 the linked agent's code, 001 the payee's.
        if (quadro == u"AU" && (colonna == u"000" || colonna == u"001"))
            return Genere::CodiceFiscale;
        break;
    case 'G':
        // DA000000: the linked agent's code.
        if (quadro == u"DA" && colonna == u"000")
            return Genere::CodiceFiscale;
        break;
    case 'F': {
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
    QString chiave;
    chiave.reserve(6);
    chiave += tipo;
    chiave += quadro;
    chiave += colonna;
    return generi.value(chiave, Genere::Libero);
}

std::optional<TabellaCodici> tabellaElemento(QChar tipo, QStringView codice)
{
    const QHash<QString, TabellaCodici> &tabelle = codiciDegliElementi().tabelle;
    const auto it = tabelle.constFind(chiaveElemento(tipo, codice));
    if (it == tabelle.cend())
        return std::nullopt;
    return *it;
}

const Campo *listaElemento(QChar tipo, QStringView codice)
{
    return codiciDegliElementi().liste.value(chiaveElemento(tipo, codice), nullptr);
}

std::span<const FettaConLista> fetteConListaB()
{
    static const std::vector<FettaConLista> fette = [] {
        using namespace tracciatob;
        const auto listaDi = [](const Contenuto &c) -> const Campo * {
            switch (c.regola) {
            case Regola::Testo:
            case Regola::TestoTagliato:
            case Regola::Codice:
                if (const Campo *k = campoDellArchivio(QStringLiteral("FRONTESPIZIO"), QString::fromLatin1(c.campo));
                    k && campoDiCodiceDellaLista(*k))
                    return k;
                return nullptr;
            default:
                return nullptr;
            }
        };
        std::vector<FettaConLista> v;
        for (const Fetta &f : kTracciatoB) {
            const Campo *si = listaDi(f.si), *no = listaDi(f.no);
            if (!si && !no)
                continue;
            const Campo *c = si ? si : no;
            for (int i = 0; i < f.volte; ++i)
                v.push_back({f.da + i * f.lunghezza, f.lunghezza, (si ? f.si : f.no).campo, c});
        }
        return v;
    }();
    return fette;
}

std::span<const FettaConTabella> fetteConTabellaA()
{
    static const std::vector<FettaConTabella> fette = [] {
        std::vector<FettaConTabella> v;
        for (const tracciatofile::TestoA &t : tracciatofile::kTestiA)
            if (const auto tabella = tabellaDelCampo(QStringLiteral("ANAFORNMAGNETICO"), QString::fromLatin1(t.campo)))
                v.push_back({t.posizione.da, t.posizione.lunghezza, t.campo, *tabella});
        return v;
    }();
    return fette;
}

std::span<const FettaConTabella> fetteConTabellaB()
{
    static const std::vector<FettaConTabella> fette = [] {
        using namespace tracciatob;
        // The table of a content that writes a field; nullopt for a filler,
        // a constant or a field of no table.
        const auto tabellaDi = [](const Contenuto &c) -> std::optional<TabellaCodici> {
            switch (c.regola) {
            case Regola::Testo:
            case Regola::TestoTagliato:
            case Regola::Cifre:
            case Regola::Codice:
                return tabellaDelCampo(QStringLiteral("FRONTESPIZIO"), QString::fromLatin1(c.campo));
            default:
                return std::nullopt;
            }
        };
        std::vector<FettaConTabella> v;
        for (const Fetta &f : kTracciatoB) {
            const auto si = tabellaDi(f.si), no = tabellaDi(f.no);
            if (!si && !no)
                continue;
            // The other content of a coded slice is a filler (blanks or
            // zeros, no code) or a field of the same table.
            const Contenuto &c = si ? f.si : f.no;
            const TabellaCodici t = si ? *si : *no;
            for (int i = 0; i < f.volte; ++i)
                v.push_back({f.da + i * f.lunghezza, f.lunghezza, c.campo, t});
        }
        return v;
    }();
    return fette;
}

std::optional<QString> CodiciDelFile::codiceErrato(TabellaCodici t, QByteArrayView valore)
{
    const QByteArrayView v = senzaBianchi(valore);
    if (v.isEmpty())
        return std::nullopt;
    bool ammesso = false;
    if (v.size() <= 7) {
        std::uint64_t chiave = std::uint64_t(v.size());
        for (char c : v)
            chiave = (chiave << 8) | std::uint8_t(c);
        QHash<std::uint64_t, bool> &visti = m_visti[size_t(t)];
        if (const auto it = visti.constFind(chiave); it != visti.cend()) {
            ammesso = *it;
        } else {
            ammesso = m_codici.ammesso(t, decodificaWin1252(v));
            visti.insert(chiave, ammesso);
        }
    } else {
        ammesso = m_codici.ammesso(t, decodificaWin1252(v));
    }
    if (ammesso)
        return std::nullopt;
    return motivoCodiceErrato(t);
}

std::optional<QString> CodiciDelFile::valoreFuoriLista(const Campo &c, QByteArrayView valore)
{
    const QByteArrayView v = senzaBianchi(valore);
    if (v.isEmpty())
        return std::nullopt;
    if (v.size() > 7)
        return valoreErrato(c, db::Value(decodificaWin1252(v)));
    std::uint64_t chiave = std::uint64_t(v.size());
    for (char ch : v)
        chiave = (chiave << 8) | std::uint8_t(ch);
    Buono &buono = m_buoni[size_t(((reinterpret_cast<std::uintptr_t>(&c) >> 4) ^ chiave) * 0x9E3779B97F4A7C15ULL >> 58)];
    if (buono.campo == &c && buono.chiave == chiave)
        return std::nullopt;
    const std::pair<const Campo *, std::uint64_t> k(&c, chiave);
    std::optional<QString> motivo;
    if (const auto it = m_liste.constFind(k); it != m_liste.cend()) {
        motivo = *it;
    } else {
        motivo = valoreErrato(c, db::Value(decodificaWin1252(v)));
        m_liste.insert(k, motivo);
    }
    if (!motivo)
        buono = {&c, chiave};
    return motivo;
}

namespace {

// valoreDelGenere of the kinds read with a calendar or as a fiscal code.
Q_NEVER_INLINE bool dataOCodiceDelGenere(Genere g, QByteArrayView t)
{
    switch (g) {
    case Genere::Data: return data(t);
    case Genere::GiornoMese:
        return t.size() == 4 && cifre(t) && giornoMeseArchivioValido(Caratteri<4>(t, {{2, 2}, {0, 2}}).vista());
    case Genere::MeseAnno: return meseAnno(t);
    case Genere::CodiceFiscale: return formaCodiceFiscale(t);
    default: return true;
    }
}

} // namespace

bool valoreDelGenere(Genere g, QByteArrayView valore)
{
    // Digits and amounts, most of a file's values, told here; the rest
    // elsewhere, so that this stays short.
    switch (g) {
    case Genere::Libero: return true;
    case Genere::Cifre: return cifre(senzaBianchi(valore));
    case Genere::Anno: {
        const QByteArrayView t = senzaBianchi(valore);
        return t.size() == 4 && cifre(t);
    }
    case Genere::Importo: return importo(senzaBianchi(valore));
    case Genere::ImportoConSegno: {
        const QByteArrayView t = senzaBianchi(valore);
        return importo(t.startsWith('-') ? t.sliced(1) : t);
    }
    default: return dataOCodiceDelGenere(g, senzaBianchi(valore));
    }
}

std::optional<QString> valoreFuoriGenere(Genere g, QByteArrayView valore)
{
    if (valoreDelGenere(g, valore))
        return std::nullopt;
    switch (g) {
    case Genere::Libero: return std::nullopt;
    case Genere::Cifre: return QStringLiteral("non e' composto di sole cifre");
    case Genere::Anno: return QStringLiteral("non e' un anno (AAAA)");
    case Genere::Data: return QStringLiteral("non e' una data (GGMMAAAA)");
    case Genere::GiornoMese: return QStringLiteral("non e' un giorno e mese (GGMM)");
    case Genere::MeseAnno: return QStringLiteral("non e' un mese (MMAAAA)");
    case Genere::Importo: return QStringLiteral("non e' un importo positivo");
    case Genere::ImportoConSegno: return QStringLiteral("non e' un importo");
    case Genere::CodiceFiscale: return motivoFormaCodiceFiscale(decodificaWin1252(senzaBianchi(valore)));
    }
    return std::nullopt;
}

namespace {

// Why a coded slice of record A or B is not a code of its table.
std::optional<QString> fettaErrata(QByteArrayView r, const FettaConTabella &f, CodiciDelFile &codici)
{
    const QByteArrayView t = r.sliced(f.da - 1, f.lunghezza);
    const auto motivo = codici.codiceErrato(f.tabella, t);
    if (!motivo)
        return std::nullopt;
    return QStringLiteral("posizione %1 (%2): il valore '%3' ")
               .arg(f.da)
               .arg(QLatin1String(f.campo), decodificaWin1252(senzaBianchi(t))) +
           *motivo;
}

} // namespace

std::optional<QString> codiceFiscaleAErrato(QByteArrayView r)
{
    using namespace tracciatofile;
    const QByteArrayView codice = r.sliced(kCodiceFiscaleA.indice(), kCodiceFiscaleA.lunghezza);
    if (const auto motivo = motivoFormaCodiceFiscale(decodificaWin1252(codice)))
        return QStringLiteral("posizione %1: il codice fiscale '%2' ").arg(kCodiceFiscaleA.da).arg(trimBlanks(testo(codice))) +
               *motivo;
    return std::nullopt;
}

std::optional<QString> recordAErrato(QByteArrayView r, CodiciDelFile &codici)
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
    if (!zeri(fetta(kNascitaA)) && !data(fetta(kNascitaA)))
        return errore(kNascitaA, QStringLiteral("la data di nascita '%1' non e' una data (GGMMAAAA)").arg(testo(fetta(kNascitaA))));
    for (Posizione p : kCapA)
        if (!cifre(fetta(p)))
            return errore(p, QStringLiteral("il CAP '%1' non e' composto di sole cifre").arg(testo(fetta(p))));
    for (Posizione p : kRiservatiA)
        if (!cifre(fetta(p)))
            return errore(p, QStringLiteral("il campo '%1' non e' composto di sole cifre").arg(testo(fetta(p))));
    if (auto e = codiceFiscaleAErrato(r))
        return e;
    for (const FettaConTabella &f : fetteConTabellaA())
        if (auto e = fettaErrata(r, f, codici))
            return e;
    return std::nullopt;
}

std::span<const FettaCodiceFiscale> fetteCodiceFiscaleB()
{
    using namespace tracciatob;
    static const std::vector<FettaCodiceFiscale> fette = [] {
        std::vector<FettaCodiceFiscale> v;
        const auto fiscale = [](const Contenuto &k) {
            if (k.regola == Regola::Riempitivo || k.regola == Regola::Costante || k.regola == Regola::Dichiarante ||
                !k.campo)
                return false;
            const Campo *c = campoDellArchivio(QStringLiteral("FRONTESPIZIO"), QString::fromLatin1(k.campo));
            return c && campoCodiceFiscale(*c);
        };
        for (const Fetta &f : kTracciatoB)
            for (const Contenuto *k : {&f.si, &f.no})
                if (fiscale(*k)) {
                    for (int i = 0; i < f.volte; ++i)
                        v.push_back({f.da + i * f.lunghezza, f.lunghezza, k->campo});
                    break;
                }
        return v;
    }();
    return fette;
}

std::optional<QString> recordBErrato(QByteArrayView r, CodiciDelFile &codici)
{
    using namespace tracciatob;
    for (const Fetta &f : kTracciatoB) {
        const bool numero = f.si.forma == tracciatob::Forma::Numero && f.no.forma == tracciatob::Forma::Numero;
        if (!numero)
            continue;
        const auto vuota = [](const Contenuto &k) { return k.regola == Regola::Riempitivo; };
        const bool data = (f.si.regola == Regola::Data || vuota(f.si)) && (f.no.regola == Regola::Data || vuota(f.no)) &&
                          !(vuota(f.si) && vuota(f.no));
        const bool mese = (f.si.regola == Regola::Mese || vuota(f.si)) && (f.no.regola == Regola::Mese || vuota(f.no)) &&
                          !(vuota(f.si) && vuota(f.no));
        for (int i = 0; i < f.volte; ++i) {
            const int da = f.da + i * f.lunghezza;
            const QByteArrayView t = r.sliced(da - 1, f.lunghezza);
            const auto errore = [&](const QString &cosa) {
                return QStringLiteral("posizione %1: il valore '%2' ").arg(da).arg(testo(t)) + cosa;
            };
            if (!cifre(t))
                return errore(QStringLiteral("non e' composto di sole cifre"));
            if (data && !zeri(t) && !(f.lunghezza == 8 && ::kv::ricarica::data(t)))
                return errore(QStringLiteral("non e' una data (GGMMAAAA)"));
            if (mese && !zeri(t) && !(f.lunghezza == 6 && meseAnno(t)))
                return errore(QStringLiteral("non e' un mese (MMAAAA)"));
        }
    }
    // The fiscal codes of the cover page (the signatories' and the
    // intermediaries') have the form of one; the declarant's is the head's.
    for (const FettaCodiceFiscale &f : fetteCodiceFiscaleB()) {
        const QByteArrayView t = r.sliced(f.da - 1, f.lunghezza);
        if (formaCodiceFiscale(t))
            continue;
        if (const auto motivo = motivoFormaCodiceFiscale(decodificaWin1252(t)))
            return QStringLiteral("posizione %1 (%2): il codice fiscale '%3' ")
                       .arg(f.da)
                       .arg(QLatin1String(f.campo), testo(t)) +
                   *motivo;
    }
    for (const FettaConTabella &f : fetteConTabellaB())
        if (auto e = fettaErrata(r, f, codici))
            return e;
    for (const FettaConLista &f : fetteConListaB()) {
        const QByteArrayView t = r.sliced(f.da - 1, f.lunghezza);
        if (const auto motivo = codici.valoreFuoriLista(*f.voce, t))
            return QStringLiteral("posizione %1 (%2): il valore '%3' ")
                       .arg(f.da)
                       .arg(QLatin1String(f.campo), decodificaWin1252(senzaBianchi(t))) +
                   *motivo;
    }
    return std::nullopt;
}

} // namespace kv::ricarica
