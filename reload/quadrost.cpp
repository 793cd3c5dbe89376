// Section ST reloaded from records E, by the layout the writer of records E
// reads (shared/tracciatost.h).
#include "statoricarica.h"

#include "shared/tracciatost.h"

namespace kv::ricarica {

namespace {

using tracciatost::Tipo;
using tracciatost::Voce;
constexpr size_t kVoci = std::size(tracciatost::kRiga);

// What a value holds until its element comes: 0 for an amount.
QString difetto(const Voce &v)
{
    return v.tipo == Tipo::Importo ? QStringLiteral("0") : QString();
}

} // namespace

// The ST loader of one run: the payment row being gathered from its
// elements, and its row of QUADROST.
struct RicaricaDichiarazione::Stato::CaricatoreST {
    Stato &s;
    std::array<QString, kVoci> valori;
    std::array<QString, kVoci> codici;
    bool aperta = false;
    std::optional<QString> rigoPrecedente;

    void cancella();
    void pulisci();
    bool haValore() const;
    db::Value valore(size_t i) const;
    void scrivi();
    void agente(const QString &el);
    void elemento(const QString &el);
    void leggi(const QString &el);
};

// The owner's stored rows, unless the user appends.
void RicaricaDichiarazione::Stato::CaricatoreST::cancella()
{
    if (!s.o.accodaST)
        s.db.execute(QStringLiteral("DELETE FROM QUADROST WHERE CFD = ? AND CFS = ? AND CODAZI = ?"),
                     {s.CFDSOST, s.CFSSOST, s.CODAZISOST});
}

void RicaricaDichiarazione::Stato::CaricatoreST::pulisci()
{
    for (size_t i = 0; i < kVoci; ++i) {
        valori[i] = difetto(tracciatost::kRiga[i]);
        codici[i].clear();
    }
}

// A text, a flag or an amount other than 0.
bool RicaricaDichiarazione::Stato::CaricatoreST::haValore() const
{
    for (size_t i = 0; i < kVoci; ++i) {
        if (tracciatost::kRiga[i].tipo != Tipo::Importo ? !tuttoBianco(valori[i])
                                                         : !s.importo(valori[i], codici[i], QLatin1StringView(tracciatost::kRiga[i].campo)).isZero())
            return true;
    }
    return false;
}

// The stored value of the i-th field: the period as YYYYMM, the amounts as
// numbers, the treasury flag "1" or "0", texts as they came.
db::Value RicaricaDichiarazione::Stato::CaricatoreST::valore(size_t i) const
{
    const QString &v = valori[i];
    switch (tracciatost::kRiga[i].tipo) {
    case Tipo::MeseAnno:
        return v.isEmpty() ? QStringLiteral("000000") : padLeftZeros(v.mid(2, 4), 4) + padLeftZeros(v.mid(0, 2), 2);
    case Tipo::Importo: return s.importo(v, codici[i], QLatin1StringView(tracciatost::kRiga[i].campo)).toDouble();
    case Tipo::Flag: return leadingNumber(v) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    default: return v;
    }
}

void RicaricaDichiarazione::Stato::CaricatoreST::scrivi()
{
    auto r = s.st.nuova();
    s.st.imposta(r, QStringLiteral("CODAZI"), s.CODAZISOST);
    s.st.imposta(r, QStringLiteral("CFD"), s.CFDSOST);
    s.st.imposta(r, QStringLiteral("CFS"), s.CFSSOST);
    s.st.imposta(r, QStringLiteral("SEQ"), s.prossimo(QStringLiteral("QUADROST")));
    for (size_t i = 0; i < kVoci; ++i)
        s.st.imposta(r, QString::fromLatin1(tracciatost::kRiga[i].campo), valore(i), codici[i]);
    s.st.inserisci(r);
}

// The agent element: the row in hand is written, and the agent it names
// owns the rows that follow.
void RicaricaDichiarazione::Stato::CaricatoreST::agente(const QString &el)
{
    if (haValore())
        scrivi();
    pulisci();
    aperta = false;
    rigoPrecedente.reset();
    if (s.cambiaSostituto(el.mid(8, 16), QStringView(el).left(8)))
        cancella();
}

// A value element: a new rigo writes the row before it and opens its own.
void RicaricaDichiarazione::Stato::CaricatoreST::elemento(const QString &el)
{
    const QString codice = el.left(8);
    const QString rigo = el.mid(2, 3);
    const QString valore = trimBlanks(el.mid(8));
    if (!codiceST(codice))
        s.fuoriTracciato(codice, valore);
    const std::optional<size_t> posto = voceST(el.mid(5, 3));
    if (!rigoPrecedente || rigo != *rigoPrecedente) {
        if (aperta)
            scrivi();
        rigoPrecedente = rigo;
        pulisci();
        aperta = true;
    }
    if (!posto)
        return;
    const Voce &v = tracciatost::kRiga[*posto];
    if (v.tipo == Tipo::Importo)
        s.importo(valore, codice, QLatin1StringView(v.campo));
    valori[*posto] = valore;
    codici[*posto] = codice;
}

void RicaricaDichiarazione::Stato::CaricatoreST::leggi(const QString &el)
{
    const QString codice = el.left(8);
    if (codice == QLatin1String(tracciatost::kQuadro) + QStringLiteral("%1").arg(tracciatost::kRigoAgente, 3, 10, QLatin1Char('0')) +
                       QLatin1String(tracciatost::kAgente.colonna))
        agente(el);
    else
        elemento(el);
}

void RicaricaDichiarazione::Stato::quadroST()
{
    mostra(Sezione::ST);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('E')))
        return;
    st.prepara(db, QStringLiteral("QUADROST"), &codici);
    CaricatoreST caricatore{*this, {}, {}, false, std::nullopt};
    caricatore.cancella();
    esito.acquisita = true;
    caricatore.pulisci();
    auto c = righe(QLatin1Char('E'));
    while (c->next())
        caricatore.leggi(c->field(3).toText().mid(1).leftJustified(kLunghezzaElemento, QLatin1Char(' ')));
    if (caricatore.haValore())
        caricatore.scrivi();
    aggiornaFrontespizio(QStringLiteral("ST"));
}

} // namespace kv::ricarica
