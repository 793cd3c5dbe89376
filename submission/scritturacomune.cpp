#include "scritturacomune.h"

#include "platform/ascii.h"
#include "shared/centesimi.h"
#include "shared/numbers.h"

#include <array>
#include <bit>
#include <cmath>

namespace kv::invio::scrittura {

void tipoNonCorrispondente(const QString &testoFisso, const NomeCampo &campo)
{
    throw ErroreScrittore(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"), testoFisso, campo.testo());
}

namespace {

// An amount stored as a number; one no amount can hold is refused.
Money importoDelNumero(double d, const QString &testoFisso, const NomeCampo &campo)
{
    if (oltreIlCentesimo(d))
        throw ErroreScrittore(ErrValoreNonAmmesso, messaggioOltreIlCentesimo(QString::number(d, 'g', 17), campo.testo()),
                              testoFisso, campo.testo());
    if (const std::optional<Money> m = Money::tryFromDouble(d))
        return *m;
    tipoNonCorrispondente(testoFisso, campo);
}

} // namespace

std::optional<Money> importo(const db::Value &v, const QString &testoFisso, const NomeCampo &campo)
{
    if (v.isNull())
        return std::nullopt;
    if (v.isNumber())
        return importoDelNumero(v.toDouble(), testoFisso, campo);
    const QString t = v.toText();
    if (trimBlanks(t).isEmpty())
        return Money();
    if (oltreIlCentesimo(t))
        throw ErroreScrittore(ErrValoreNonAmmesso, messaggioOltreIlCentesimo(trimBlanks(t), campo.testo()), testoFisso,
                              campo.testo());
    if (const std::optional<Money> m = Money::fromText(t))
        return m;
    tipoNonCorrispondente(testoFisso, campo);
}

std::int64_t intero(const db::Value &v, const QString &testoFisso, const NomeCampo &campo)
{
    if (v.isNull())
        return 0;
    double d = 0;
    if (v.isNumber()) {
        d = v.toDouble();
    } else {
        const QString t = v.toText();
        if (trimBlanks(t).isEmpty())
            return 0;
        const std::optional<double> n = italianNumber(t);
        if (!n)
            tipoNonCorrispondente(testoFisso, campo);
        d = *n;
    }
    if (!std::isfinite(d) || std::fabs(d) >= 1e15)
        tipoNonCorrispondente(testoFisso, campo);
    return std::int64_t(std::trunc(d));
}

QString dataGiornoPrima(const QString &aaaammgg)
{
    QString t;
    dataGiornoPrima(aaaammgg, t);
    return t;
}

QString meseAnno(const QString &aaaamm)
{
    QString t;
    meseAnno(aaaamm, t);
    return t;
}

void unisci(QStringView testo, std::initializer_list<std::pair<qsizetype, qsizetype>> pezzi, QString &unito)
{
    // Joined apart first: `unito` may share its characters with `testo`.
    // A date's pieces are a few characters: joined on the stack.
    std::array<char16_t, 16> t;
    qsizetype n = 0;
    for (const auto &[da, quanti] : pezzi) {
        const QStringView p = testo.mid(da, quanti);
        if (n + p.size() > qsizetype(t.size())) {
            QString lungo;
            for (const auto &[d, q] : pezzi)
                lungo += testo.mid(d, q);
            unito = lungo;
            return;
        }
        std::copy(p.utf16(), p.utf16() + p.size(), t.data() + n);
        n += p.size();
    }
    unito.resize(n);
    std::copy(t.data(), t.data() + n, reinterpret_cast<char16_t *>(unito.data()));
}

void dataGiornoPrima(QStringView aaaammgg, QString &testo)
{
    unisci(aaaammgg, {{6, 2}, {4, 2}, {0, 4}}, testo);
}

void meseAnno(QStringView aaaamm, QString &testo)
{
    unisci(aaaamm, {{4, 2}, {0, 4}}, testo);
}

QString chiave16(const QString &codice)
{
    const QString t = trimBlanks(codice);
    return t.size() >= 16 ? t.left(16) : t + QString(16 - t.size(), QLatin1Char(' '));
}

bool cfsDellaDittaDaCercare(const StatoInvio &s, QStringView codazi, QStringView cfs)
{
    cfs = trimBlanks(cfs);
    return cfs.isEmpty() || (cfs == trimBlanks(QStringView(s.DichiaranteCorrente)) &&
                             trimBlanks(codazi) != trimBlanks(QStringView(s.AziendaCorrente)));
}

QString cfsDellaDitta(Codificatore &c, QStringView codazi, QStringView cfs)
{
    const StatoInvio &s = c.stato();
    if (!cfsDellaDittaDaCercare(s, codazi, cfs))
        return trimBlanks(cfs).toString();
    const QStringView codice = trimBlanks(codazi);
    if (codice == trimBlanks(QStringView(s.AziendaCorrente)))
        return trimBlanks(s.DichiaranteCorrente);
    db::Cursor &agenti = c.selezione(kAgenti, {s.AziendaCorrente});
    const FermaSelezione fine{agenti};
    while (agenti.next())
        if (trimBlanks(agenti.field(0).toText()) == codice)
            return trimBlanks(agenti.field(1).toText());
    // No linked company under the code: the lists take no such row.
    return trimBlanks(cfs).toString();
}

VoceRisolta::VoceRisolta(const tracciato::Voce &v)
    : voce(&v), numero(QByteArrayView(v.colonna).toInt()), colonna(QString::number(numero)),
      campo(QString::fromLatin1(v.campo)),
      // A value the field's entry box refuses (a date that is none, a code
      // not of its list) never goes out; amounts and flags are the writers'.
      catalogo(v.tipo != tracciato::Tipo::Importo && v.tipo != tracciato::Tipo::Flag ? campoDaControllare(campo)
                                                                                     : nullptr)
{
}

std::vector<VoceRisolta> risolte(std::span<const tracciato::Voce> voci)
{
    return std::vector<VoceRisolta>(voci.begin(), voci.end());
}

namespace {

// An amount of entry `risolta` at `rigo`, its element named in `campo`
// already.
void scriviImporto(Codificatore &c, const NomeCampo &campo, std::int64_t rigo, const VoceRisolta &risolta, Money m)
{
    const tracciato::Voce &voce = *risolta.voce;
    const QString &colonna = risolta.colonna;
    const auto entro = [&](QStringView t) {
        if (t.size() > voce.larghezza)
            throw ErroreCodifica(ErrValoreTroppoLungo,
                                 QStringLiteral("Il valore %1 supera i %2 caratteri del campo").arg(t).arg(voce.larghezza),
                                 campo.testo());
    };
    if (c.stato().FlagNonTroncati != 1) {
        // In whole units the text formed is the digits alone: a positive
        // amount wider than its field is refused before it is written.
        if (m > Money()) {
            const std::int64_t unita = m.floorUnits();
            int cifre = 1;
            for (std::int64_t u = unita; u >= 10; u /= 10)
                ++cifre;
            if (cifre > voce.larghezza)
                entro(QString::number(unita));
        }
        if (c.scriviImportoIntero(rigo, colonna, m, voce.larghezza, false))
            return;
    }
    c.CALCIMPORTI(m, voce.larghezza);
    QString &t = c.importoDaScrivere();
    if (m > Money())
        entro(trimBlanks(QStringView(t)));
    c.CAMPOPOSITIVO(rigo, colonna, t);
}

} // namespace

void scriviVoce(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &risolta,
                const db::Value &valore, const QString &testoFisso, Accettati *accettati)
{
    using tracciato::Tipo;
    StatoInvio &s = c.stato();
    const tracciato::Voce &voce = *risolta.voce;
    const QString &colonna = risolta.colonna;
    campo.elemento(rigo, risolta.numero, &risolta.campo);
    // A value wider than its field stops the run rather than go out cut or
    // spill into the next: the layout and the archive disagree.
    const auto entro = [&](QStringView t) {
        if (t.size() > voce.larghezza)
            throw ErroreCodifica(ErrValoreTroppoLungo,
                                 QStringLiteral("Il valore %1 supera i %2 caratteri del campo").arg(t).arg(voce.larghezza),
                                 campo.testo());
    };
    // The codes of a linked company and of a payee have the form of fiscal
    // codes, as every door takes them.
    if (QByteArrayView(voce.campo) == "CFS" || QByteArrayView(voce.campo) == "CFP")
        controllaFormaCodice(trimBlanks(valore.toText()),
                             QByteArrayView(voce.campo) == "CFS" ? QStringLiteral("della ditta collegata")
                                                                 : QStringLiteral("del percipiente"),
                             [&] { return campo.testo(); });
    if (risolta.catalogo && !(accettati && accettati->gia(risolta, valore))) {
        controllaValore(risolta.catalogo, risolta.campo, valore, [&] { return campo.testo(); }, c.codiciDelleTabelle());
        if (accettati)
            accettati->accettato(valore);
    }
    // Dates, months and amounts are written from the value itself: their
    // text is not made (an amount's is the dearest of all).
    const bool comeTesto = voce.tipo != Tipo::Data && voce.tipo != Tipo::MeseAnno && voce.tipo != Tipo::Importo;
    QString v = comeTesto ? trimBlanks(valore.toText()) : QString();
    if (comeTesto)
        entro(v);
    switch (voce.tipo) {
    case Tipo::Testo: c.CAMPOTESTO(rigo, colonna, v); return;
    case Tipo::Codice: c.CAMPOTESTOFISSO(rigo, colonna, v); return;
    case Tipo::Numero: c.CAMPONUMERO(rigo, colonna, v); return;
    case Tipo::Anno: c.CAMPOANNO(rigo, colonna, v); return;
    case Tipo::Data:
        if (const QString *t = std::get_if<QString>(&valore.raw()))
            dataGiornoPrima(*t, s.TestoLavoro);
        else
            dataGiornoPrima(valore.toText(), s.TestoLavoro);
        entro(trimBlanks(QStringView(s.TestoLavoro)));
        c.CAMPODATA(rigo, colonna, s.TestoLavoro);
        return;
    case Tipo::MeseAnno:
        if (const QString *t = std::get_if<QString>(&valore.raw()))
            meseAnno(*t, s.TestoLavoro);
        else
            meseAnno(valore.toText(), s.TestoLavoro);
        entro(trimBlanks(QStringView(s.TestoLavoro)));
        c.CAMPOMESEANNO(rigo, colonna, s.TestoLavoro);
        return;
    case Tipo::Flag:
        if (v == QLatin1String("1"))
            c.CAMPONUMERO(rigo, colonna, v);
        return;
    case Tipo::Zeri:
        if (voce.larghezza == 3)
            c.CAMPOZERI3(rigo, colonna, v);
        else
            c.CAMPOZERI2(rigo, colonna, v);
        return;
    case Tipo::Importo:
        if (const std::optional<Money> m = importo(valore, testoFisso, campo))
            scriviImporto(c, campo, rigo, risolta, *m);
        return;   // a missing amount writes nothing
    }
}

void scriviCampoVisto(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &voce,
                      const db::Cursor &righe, int colonna, db::Cursor::Content contenuto, const QString &testoFisso,
                      Accettati *accettati)
{
    using tracciato::Tipo;
    using Contenuto = db::Cursor::Content;
    // A field the selection lacks is asked for by name, which names it in
    // the failure.
    if (colonna < 0) {
        scriviVoce(c, campo, rigo, voce, righe.field(voce.campo), testoFisso, accettati);
        return;
    }
    const Tipo tipo = voce.voce->tipo;
    // An amount (of 0 or none, passed over before) held as a number is
    // read as one, no value formed; one held as a text goes the general way
    // below.
    if (tipo == Tipo::Importo && contenuto == Contenuto::Other) {
        if (const std::optional<double> d = righe.number(colonna)) {
            campo.elemento(rigo, voce.numero, &voce.campo);
            scriviImporto(c, campo, rigo, voce, importoDelNumero(*d, testoFisso, campo));
            return;
        }
    }
    // The field looked at once: what it holds, and its bytes when a text.
    const db::Cursor::Look f = righe.look(colonna);
    // A text or code of printable capitals that fits its element and has
    // been checked already (or needs no check) goes from its bytes straight
    // into the record; anything else the general way, which refuses what
    // must be refused.
    if ((tipo == Tipo::Testo || tipo == Tipo::Codice) && f.text) {
        const QByteArrayView b = *f.text;
        const QByteArrayView t = trimBlankBytes(b);
        if (printableAsciiCapitals(b) && t.size() <= voce.voce->larghezza && t.size() <= 16 &&
            !(tipo == Tipo::Testo && t.startsWith('+')) &&
            (!voce.catalogo || (accettati && accettati->giaTesto(voce, b)))) {
            campo.elemento(rigo, voce.numero, &voce.campo);
            if (!t.isEmpty())
                c.testoStampabile(rigo, voce.colonna, t);
            return;
        }
    }
    // Any field but an amount holds a text nearly always: taken as one
    // first. An amount is most often a number, or nothing at all.
    thread_local QString testo;
    if (tipo != Tipo::Importo && f.text && asciiInto(*f.text, testo)) {
        scriviVoce(c, campo, rigo, voce, db::Value(testo), testoFisso, accettati);
        return;
    }
    const Contenuto k = f.content;
    if (k != Contenuto::Other) {
        campo.elemento(rigo, voce.numero, &voce.campo);
        // An amount of 0 writes nothing and empties the last amount, as its
        // writer does; a Null one is passed over.
        if (tipo == Tipo::Importo) {
            if (k == Contenuto::Zero)
                c.stato().svuotaImporto();
            return;
        }
        if (k == Contenuto::Null && !voce.catalogo && tipo != Tipo::Data && tipo != Tipo::MeseAnno)
            return;
        // Nor does a Null text or code whose check passed Null already.
        if (k == Contenuto::Null && (tipo == Tipo::Testo || tipo == Tipo::Codice) && accettati &&
            accettati->giaNullo(voce))
            return;
    }
    if (tipo == Tipo::Importo && f.text && asciiInto(*f.text, testo)) {
        scriviVoce(c, campo, rigo, voce, db::Value(testo), testoFisso, accettati);
        return;
    }
    scriviVoce(c, campo, rigo, voce, f.text ? righe.field(colonna) : f.value, testoFisso, accettati);
}

QString ultimoCampoLetto(const QStringList &colonne, const QStringList &letti)
{
    for (auto i = colonne.rbegin(); i != colonne.rend(); ++i)
        if (letti.contains(*i, Qt::CaseInsensitive))
            return db::quoted(*i);
    return QString();
}

QString ultimoCampoLetto(const db::TableInfo &tabella, const QStringList &letti)
{
    QStringList colonne;
    for (const db::Column &c : tabella.columns)
        colonne << c.name;
    return ultimoCampoLetto(colonne, letti);
}

void testoDelCampo(const db::Cursor &righe, int colonna, QString &testo)
{
    const std::optional<QByteArrayView> b = righe.textBytes(colonna);
    if (!b || !asciiInto(*b, testo))
        testo = righe.field(colonna).toText();
}

bool Accettati::uguale(const Ultimo &u, const db::Value &valore)
{
    switch (u.genere) {
    case Genere::Nessuno: return false;
    case Genere::Nullo: return valore.isNull();
    case Genere::Testo: {
        const QString *t = std::get_if<QString>(&valore.raw());
        return t && *t == u.testo;
    }
    case Genere::Intero: {
        const std::int64_t *i = std::get_if<std::int64_t>(&valore.raw());
        return i && std::bit_cast<std::uint64_t>(*i) == u.bit;
    }
    case Genere::Reale: {
        // The same bits: a check never tells apart two values stored alike.
        const double *d = std::get_if<double>(&valore.raw());
        return d && std::bit_cast<std::uint64_t>(*d) == u.bit;
    }
    }
    return false;
}

std::size_t Accettati::trova(const void *voce)
{
    std::size_t k = m_prossimo;
    if (k >= m_ultimi.size() || m_ultimi[k].voce != voce) {
        k = 0;
        while (k < m_ultimi.size() && m_ultimi[k].voce != voce)
            ++k;
        if (k == m_ultimi.size())
            m_ultimi.push_back({voce, Genere::Nessuno, QString(), 0});
    }
    return k;
}

bool Accettati::gia(const void *voce, const db::Value &valore)
{
    const std::size_t k = trova(voce);
    m_corrente = k;
    m_prossimo = k + 1;
    return uguale(m_ultimi[k], valore);
}

bool Accettati::giaTesto(const VoceRisolta &voce, QByteArrayView ascii)
{
    const std::size_t k = trova(&voce);
    const Ultimo &u = m_ultimi[k];
    bool uguali = u.genere == Genere::Testo && u.testo.size() == ascii.size();
    for (qsizetype i = 0; uguali && i < ascii.size(); ++i)
        uguali = u.testo[i].unicode() == char16_t(static_cast<unsigned char>(ascii[i]));
    return trovato(k, uguali);
}

bool Accettati::giaNullo(const VoceRisolta &voce)
{
    const std::size_t k = trova(&voce);
    return trovato(k, m_ultimi[k].genere == Genere::Nullo);
}

void Accettati::accettato(const db::Value &valore)
{
    Ultimo &u = m_ultimi[m_corrente];
    const auto &v = valore.raw();
    if (const QString *t = std::get_if<QString>(&v)) {
        // Copied into the entry's own room: sharing the reader's text would
        // make it take new room at the next field.
        u.testo.resize(t->size());
        std::copy(t->cbegin(), t->cend(), u.testo.data());
        u.genere = Genere::Testo;
    } else if (const std::int64_t *i = std::get_if<std::int64_t>(&v)) {
        u.bit = std::bit_cast<std::uint64_t>(*i);
        u.genere = Genere::Intero;
    } else if (const double *d = std::get_if<double>(&v)) {
        u.bit = std::bit_cast<std::uint64_t>(*d);
        u.genere = Genere::Reale;
    } else {
        u.genere = Genere::Nullo;
    }
}

QString NomeCampo::testo() const
{
    if (quadro) {
        const QString elemento = QLatin1String(quadro) +
                                 QStringLiteral("%1%2").arg(rigo, 3, 10, QLatin1Char('0')).arg(colonna, 3, 10, QLatin1Char('0'));
        // The box the user fills, beside the element it goes to.
        return archivio && !archivio->isEmpty() ? *archivio + QStringLiteral(" (elemento ") + elemento + QLatin1Char(')')
                                                : elemento;
    }
    if (nome)
        return QLatin1String(nome);
    if (posizione > 0)
        return QStringLiteral("posizione %1").arg(posizione);
    return QString();
}

void fallitoErroreCodifica(const ErroreCodifica &e, const QString &testoFisso, const QString &percipiente)
{
    throw ErroreScrittore(e.numero(), e.descrizione(), testoFisso, e.campo(), percipiente);
}

void fallitoErroreArchivio(const db::DbError &e, const QString &testoFisso, const NomeCampo &campo,
                           const QString &percipiente)
{
    throw ErroreScrittore(e.code(), e.description(), testoFisso, campo.testo(), percipiente);
}

} // namespace kv::invio::scrittura
