#include "catalogo.h"

#include "keys.h"
#include "numbers.h"

#include <cmath>
#include <stdexcept>

namespace kv {

Tasti tastiDellaForma(Forma forma)
{
    switch (forma) {
    case Forma::Zeri:
    case Forma::Conteggio:
        return Tasti::Cifre;
    case Forma::Data:
        return Tasti::Data;
    case Forma::MeseAnno:
        return Tasti::MeseAnno;
    default:
        return Tasti::Liberi;
    }
}

Campo campo(int numero, const QString &nome, Forma forma, int larghezza, int pagina,
            const QString &etichetta)
{
    Campo c;
    c.numero = numero;
    c.nome = nome;
    c.forma = forma;
    c.larghezza = larghezza;
    c.pagina = pagina;
    c.etichetta = etichetta;
    c.tasti = tastiDellaForma(forma);
    return c;
}

Campo campoCaratteri(int numero, const QString &nome, int pagina, const QString &etichetta,
                     const QString &caratteri)
{
    Campo c = campo(numero, nome, Forma::Testo, 1, pagina, etichetta);
    c.tasti = Tasti::Caratteri;
    c.caratteri = caratteri;
    return c;
}

QString testoDi(const TestiCampi &testi, int n)
{
    const auto it = testi.find(n);
    return it == testi.end() ? QString() : it->second;
}

namespace {

const QString kMascheraImporto = QStringLiteral("##########0.#0");

// An amount as stored: a number, or a text read the Italian way; anything
// else (null, blank, not a number) is 0.
Money importoDa(const db::Value &v)
{
    if (v.isNumber())
        return Money::tryFromDouble(v.toDouble()).value_or(Money());
    if (v.isText())
        return Money::fromText(v.toText()).value_or(Money());
    return Money();
}

// A number as the boxes type it: the whole text read the Italian way, 0 for
// a blank text or one that is not a number.
db::Value numeroDa(const QString &testo)
{
    const std::optional<double> n = italianNumber(testo);
    if (!n)
        return std::int64_t(0);
    if (*n == std::trunc(*n) && std::fabs(*n) < 9.0e15)
        return std::int64_t(*n);
    // Amounts go in exact to the cent.
    if (const std::optional<Money> m = Money::fromText(testo))
        return m->toDouble();
    return *n;
}

} // namespace

QString testoPulito(const Campo &c)
{
    switch (c.genere) {
    case Genere::Importo:
        return QStringLiteral("0,00");
    case Genere::Anno:
        return QStringLiteral("0000");
    case Genere::DallaForma:
        break;
    }
    switch (c.forma) {
    case Forma::Flag:
    case Forma::Zeri:
    case Forma::Conteggio:
        return QStringLiteral("0");
    case Forma::Data:
        return QStringLiteral("00/00/0000");
    case Forma::MeseAnno:
        return QStringLiteral("00/0000");
    default:
        return QString();
    }
}

QString daArchivio(const Campo &c, const db::Value &stored)
{
    const QString t = stored.toText();
    switch (c.genere) {
    case Genere::Importo:
        return importoDa(stored).format(kMascheraImporto);
    case Genere::Anno:
        return padLeftZeros(trimBlanks(t), 4);
    case Genere::DallaForma:
        break;
    }
    switch (c.forma) {
    case Forma::Flag:
        return t == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    case Forma::Data:
        // A field that holds no date shows the empty mask, which the date
        // checks know; other texts are cut apart as stored, so a damaged
        // date shows damaged and the check refuses it.
        if (vuoto(t))
            return QStringLiteral("00/00/0000");
        return t.mid(6, 2) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.mid(0, 4);
    case Forma::MeseAnno:
        if (vuoto(t))
            return QStringLiteral("00/0000");
        return t.mid(4, 2) + QLatin1Char('/') + t.mid(0, 4);
    default:
        return t;
    }
}

db::Value perArchivio(const Campo &c, const QString &testo)
{
    switch (c.forma) {
    case Forma::Numero:
        return numeroDa(testo);
    case Forma::Flag:
        return QString(testo == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    case Forma::Zeri:
        return padLeftZeros(testo, c.larghezza);
    case Forma::Conteggio: {
        const db::Value v = CONTROLLANUMERO(testo);
        if (v.isText() && !vuoto(v.toText()))
            return trimBlanks(v.toText());
        return QStringLiteral("0");
    }
    case Forma::Data:
        if (vuoto(testo))
            return QStringLiteral("00000000");
        return testo.mid(6, 4) + testo.mid(3, 2) + testo.mid(0, 2);
    case Forma::MeseAnno:
        if (vuoto(testo))
            return QStringLiteral("000000");
        return testo.mid(3, 4) + testo.mid(0, 2);
    case Forma::CodiceFiscale:
        return trimBlanks(testo);
    case Forma::ChiaveFiscale:
        return vuoto(testo) ? QString() : fiscalKey(testo);
    case Forma::Testo:
        break;
    }
    return testo;
}

int filtraTasto(const Campo &c, TextBox &box, int key)
{
    switch (c.tasti) {
    case Tasti::Importo:
        return DIGITANUMERO(box, key, 1, 1, 10, 2);
    case Tasti::Cifre:
        return DIGITANUMERO(box, key, 0, 0, c.larghezza, 0);
    case Tasti::Data:
        box.setText(DIGITADATA(box, key));
        return KeyNone;
    case Tasti::MeseAnno:
        box.setText(DIGITAMESEANNO(box, key));
        return KeyNone;
    case Tasti::Sesso:
        // One letter: every key replaces what the box held.
        box.setText(QString());
        return FILTRATASTI(key, QStringLiteral("MmFf "), 1);
    case Tasti::Caratteri:
        box.setText(QString());
        return FILTRATASTI(key, c.caratteri, 1);
    case Tasti::Liberi:
        break;
    }
    if (key > 0 && key < 256) {
        const QChar upper = QChar(key).toUpper();
        if (upper.unicode() < 256)
            return upper.unicode();
    }
    return key;
}

bool caretAllInizio(const Campo &c)
{
    return c.tasti == Tasti::Data || c.tasti == Tasti::MeseAnno || c.genere == Genere::Anno;
}

QString testoUscendo(const Campo &c, const QString &testo)
{
    switch (c.genere) {
    case Genere::Importo: {
        // The keystroke rule lets through only one number, so a text that
        // still does not read as one shows 0 rather than a figure the store
        // would not take.
        const Money m = vuoto(testo) ? Money() : Money::fromText(testo).value_or(Money());
        return m.format(kMascheraImporto);
    }
    case Genere::Anno:
        return padLeftZeros(trimBlanks(testo), 4);
    case Genere::DallaForma:
        break;
    }
    return testo;
}

// ---- Catalogo -------------------------------------------------------------

Catalogo::Catalogo(QString tabella, std::vector<Campo> campi)
    : m_tabella(std::move(tabella)), m_campi(std::move(campi))
{
    for (size_t i = 0; i < m_campi.size(); ++i)
        m_indice[m_campi[i].numero] = i;
}

const Campo *Catalogo::trova(int numero) const
{
    const auto it = m_indice.find(numero);
    return it == m_indice.end() ? nullptr : &m_campi[it->second];
}

const Campo &Catalogo::operator[](int numero) const
{
    if (const Campo *c = trova(numero))
        return *c;
    throw std::out_of_range("casella " + std::to_string(numero) + " assente dal catalogo");
}

std::vector<int> Catalogo::numeri() const
{
    std::vector<int> n;
    n.reserve(m_campi.size());
    for (const Campo &c : m_campi)
        n.push_back(c.numero);
    return n;
}

TestiCampi Catalogo::pulito() const
{
    TestiCampi t;
    for (const Campo &c : m_campi)
        t[c.numero] = testoPulito(c);
    return t;
}

TestiCampi Catalogo::carica(const Lettore &leggi) const
{
    TestiCampi t;
    for (const Campo &c : m_campi)
        t[c.numero] = daArchivio(c, leggi(c.nome));
    return t;
}

TestiCampi Catalogo::carica(const db::Recordset &rs) const
{
    return carica([&rs](const QString &f) { return rs.field(f); });
}

TestiCampi Catalogo::carica(const db::Query &q) const
{
    return carica([&q](const QString &f) { return q.field(f); });
}

void Catalogo::memorizza(const TestiCampi &testi, const Scrittore &scrivi) const
{
    for (const Campo &c : m_campi) {
        const auto it = testi.find(c.numero);
        if (it != testi.end())
            scrivi(c.nome, perArchivio(c, it->second));
    }
}

void Catalogo::memorizza(const TestiCampi &testi, db::Recordset &rs) const
{
    memorizza(testi, [&rs](const QString &f, const db::Value &v) { rs.setField(f, v); });
}

// ---- texts -----------------------------------------------------------------

bool vuoto(const QString &testo)
{
    return trimBlanks(testo).isEmpty();
}

bool valoreZero(const QString &testo)
{
    return readLeadingNumber(testo).isZero();
}

bool numerico(const QString &testo)
{
    return italianNumber(testo).has_value();
}

} // namespace kv
