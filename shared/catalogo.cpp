#include "catalogo.h"

#include "controllovalori.h"
#include "keys.h"
#include "numbers.h"
#include "platform/win1252.h"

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
const QString kMascheraPercentuale = QStringLiteral("##0.#0");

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

// A number as the boxes of the certification records type it: the whole
// text read the Italian way, 0 for a blank text or one that is not a number.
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

QString dueCifre(const QString &t)
{
    return padLeftZeros(trimBlanks(t), 2);
}

} // namespace

QString testoPulito(const Campo &c)
{
    switch (c.genere) {
    case Genere::Importo:
    case Genere::Percentuale:
        return QStringLiteral("0,00");
    case Genere::Numero:
        return QStringLiteral("0");
    case Genere::Anno:
        return QStringLiteral("0000");
    case Genere::DueCifre:
    case Genere::GiornoMese:
        return QStringLiteral("00");
    case Genere::Codice:
        return c.forma == Forma::Numero ? QStringLiteral("0") : QString();
    case Genere::Flag:
    case Genere::TuttiMesi:
    case Genere::Mesi:
    case Genere::FlagNascosto:
        return QStringLiteral("0");
    case Genere::CodiceTriplo:
    case Genere::Testo:
    case Genere::Nessuno:
        return QString();
    case Genere::Data:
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
    case Genere::Percentuale:
        return importoDa(stored).format(kMascheraPercentuale);
    case Genere::Numero:
    case Genere::Codice:
    case Genere::Testo:
        return trimBlanks(t);
    case Genere::Anno:
        return padLeftZeros(trimBlanks(t), 4);
    case Genere::DueCifre:
        return dueCifre(t);
    case Genere::GiornoMese:
        // The day part of "MMDD"; the month box is loaded by caricaCampo.
        return dueCifre(t.mid(2, 2));
    case Genere::CodiceTriplo:
        return trimBlanks(t.mid(0, 1));
    case Genere::Flag:
    case Genere::TuttiMesi:
        if (c.spuntaSeNonZero)
            return trimBlanks(t) != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
        return t == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    case Genere::Mesi:
        return padLeftZeros(trimBlanks(t), 12).mid(0, 1) == QLatin1String("1") ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
    case Genere::Nessuno:
    case Genere::FlagNascosto:
        return QString();
    case Genere::Data:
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
    case Forma::Rifilato:
        return trimBlanks(testo);
    case Forma::DueCifre:
        return dueCifre(testo);
    case Forma::GiornoMese:
        // The day alone; valoreCampo puts the month in front.
        return dueCifre(testo);
    case Forma::TreCaratteri:
        return (trimBlanks(testo) + QLatin1Char(' ')).left(1);
    case Forma::Mesi:
        return QString(testo == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    case Forma::NonScritto:
        return db::Value();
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
        // A date typed short of a digit stays as the box shows it, never
        // read as a date or as "no date": the check refuses it.
        if (testo.contains(QLatin1Char(' ')))
            return testo;
        return testo.mid(6, 4) + testo.mid(3, 2) + testo.mid(0, 2);
    case Forma::MeseAnno:
        if (vuoto(testo))
            return QStringLiteral("000000");
        if (testo.contains(QLatin1Char(' ')))
            return testo;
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

namespace {

// The parameters of DIGITANUMERO for a number box.
struct CampoNumerico {
    int segno, decimali, cifre, cifreDecimali;
};

std::optional<CampoNumerico> campoNumerico(const Campo &c)
{
    switch (c.tasti) {
    case Tasti::Importo:
        // No minus sign in an amount the file takes only above zero.
        return CampoNumerico{importoSoloPositivo(c.nome) ? 0 : 1, 1, 10, 2};
    case Tasti::Percentuale:
        return CampoNumerico{0, 1, 3, 2};
    case Tasti::Cifre:
        return CampoNumerico{0, 0, c.larghezza, 0};
    default:
        return std::nullopt;
    }
}

// The digits of a code stored zero-filled (telephone, fax, postcode, the
// registries' codes): shown as typed, leading zeros included.
bool cifreDiCodice(const Campo &c)
{
    return c.forma == Forma::Zeri && c.tasti == Tasti::Cifre && c.genere == Genere::DallaForma;
}

// The keys of a box that holds one character of a set.
std::optional<QString> caratteriDelCampo(const Campo &c)
{
    if (c.tasti == Tasti::Sesso)
        return QStringLiteral("MmFf ");
    if (c.tasti == Tasti::Caratteri)
        return c.caratteri;
    return std::nullopt;
}

// A paste into a one-character box: one character of its set, a capital
// for a small letter, replacing what the box held as a typed key does.
std::optional<QString> carattereIncollato(const QString &caratteri, const QString &incollato)
{
    QString t = incollato.trimmed();
    if (t.isEmpty() && incollato.contains(QLatin1Char(' ')))
        t = QStringLiteral(" ");
    if (t.size() != 1)
        return std::nullopt;
    const auto byte = byteWin1252(t[0]);
    int key = byte ? int(*byte) : KeyNone;
    if (key == KeyNone || key == KeyBackspace || FILTRATASTI(key, caratteri, 1) == KeyNone)
        return std::nullopt;
    return QString(*carattereWin1252(static_cast<unsigned char>(key)));
}

// A paste into a masked box as a line edit takes it: in place of the
// selection or at the caret, the empty mask counting as an empty box.
QString mascheraIncollata(const TextBox &box, const QString &incollato, const QString &maschera)
{
    QString testo = box.text();
    const QString pezzo = incollato.trimmed();
    if (vuoto(testo) || testo == maschera)
        return pezzo;
    return testo.replace(box.selectionStart(), box.selectionLength(), pezzo);
}

// The text a masked box's own editing left: a box emptied stays empty (the
// next key starts the mask again, at its first digit), the empty mask
// stays; any other text must be a whole date (month) as a paste gives it.
std::optional<QString> mascheraModificata(const QString &testo, const QString &maschera,
                                          std::optional<QString> (*leggi)(const QString &))
{
    if (vuoto(testo) || testo == maschera)
        return testo;
    return leggi(testo);
}

// A box of free text whose store refuses some texts (one opening with
// "+"): the box refuses them as they are typed. The stores that check are
// those of the fields the screens' catalogues share.
bool testoLibero(const Campo &c)
{
    if (verificaDelCampo(c) != Verifica::Testo)
        return false;
    const Campo *archivio = campoDellArchivio(c.nome);
    return archivio && verificaDelCampo(*archivio) == Verifica::Testo;
}

// True when the store takes `testo` for the field.
bool testoDelCampo(const Campo &c, const QString &testo)
{
    return !valoreErrato(c, Verifica::Testo, db::Value(testo));
}

// The text a key leaves in a box that inserts it as a line edit does: in
// place of the selection or at the caret; Backspace removes the selection
// or the character before the caret. A box already full keeps its text.
QString testoDopoIlTasto(const TextBox &box, int key)
{
    QString t = box.text();
    const int da = box.selectionStart();
    const int quanti = box.selectionLength();
    if (key == KeyBackspace) {
        if (quanti > 0)
            t.remove(da, quanti);
        else if (da > 0)
            t.remove(da - 1, 1);
        return t;
    }
    const auto carattere = key > 0 && key < 256 ? carattereWin1252(static_cast<unsigned char>(key)) : std::nullopt;
    if (!carattere || (box.maxLength() > 0 && t.size() - quanti >= box.maxLength()))
        return t;
    return t.replace(da, quanti, *carattere);
}

} // namespace

int filtraTasto(const Campo &c, TextBox &box, int key)
{
    if (cifreDiCodice(c))
        return digitaCodice(box, key);
    if (const auto n = campoNumerico(c))
        return DIGITANUMERO(box, key, n->segno, n->decimali, n->cifre, n->cifreDecimali);
    switch (c.tasti) {
    case Tasti::Data:
        box.setText(DIGITADATA(box, key));
        return KeyNone;
    case Tasti::MeseAnno:
        box.setText(DIGITAMESEANNO(box, key));
        return KeyNone;
    case Tasti::Sesso:
    case Tasti::Caratteri: {
        // One letter: every key empties the box first, so that the key
        // taken replaces what it held; a key refused beeps.
        box.setText(QString());
        const int taken = FILTRATASTI(key, *caratteriDelCampo(c), 1);
        if (taken == KeyNone)
            box.beep();
        return taken;
    }
    default:
        break;
    }
    // Capitals as the files' code page has them: "œ" gives "Œ", "ÿ" "Ÿ".
    if (key > 0 && key < 256)
        key = maiuscolaWin1252(static_cast<unsigned char>(key));
    if (testoLibero(c) && !testoDelCampo(c, testoDopoIlTasto(box, key))) {
        box.beep();
        return KeyNone;
    }
    return key;
}

bool incollaComeValore(const Campo &c)
{
    return campoNumerico(c) || c.tasti == Tasti::Data || c.tasti == Tasti::MeseAnno
           || caratteriDelCampo(c).has_value();
}

std::optional<QString> valoreIncollato(const Campo &c, const TextBox &box, const QString &incollato)
{
    if (cifreDiCodice(c))
        return codiceIncollato(box, incollato);
    if (const auto n = campoNumerico(c))
        return numeroIncollato(box, incollato, n->segno, n->decimali, n->cifre, n->cifreDecimali);
    if (c.tasti == Tasti::Data)
        return dataIncollata(mascheraIncollata(box, incollato, QStringLiteral("00/00/0000")));
    if (c.tasti == Tasti::MeseAnno)
        return meseAnnoIncollato(mascheraIncollata(box, incollato, QStringLiteral("00/0000")));
    if (const auto caratteri = caratteriDelCampo(c))
        return carattereIncollato(*caratteri, incollato);
    return std::nullopt;
}

bool controllaModifiche(const Campo &c)
{
    return campoNumerico(c) || c.tasti == Tasti::Data || c.tasti == Tasti::MeseAnno || testoLibero(c);
}

std::optional<QString> valoreModificato(const Campo &c, const QString &testo)
{
    if (const auto n = campoNumerico(c))
        return numeroModificato(testo, c.larghezza, n->segno, n->decimali, n->cifre, n->cifreDecimali);
    if (c.tasti == Tasti::Data)
        return mascheraModificata(testo, QStringLiteral("00/00/0000"), dataIncollata);
    if (c.tasti == Tasti::MeseAnno)
        return mascheraModificata(testo, QStringLiteral("00/0000"), meseAnnoIncollato);
    if (testoLibero(c) && !testoDelCampo(c, testo))
        return std::nullopt;
    return testo;
}

bool caretAllInizio(const Campo &c)
{
    return c.tasti == Tasti::Data || c.tasti == Tasti::MeseAnno || c.genere == Genere::Anno
        || c.genere == Genere::DueCifre || c.genere == Genere::GiornoMese;
}

QString testoUscendo(const Campo &c, const QString &testo)
{
    switch (c.genere) {
    case Genere::Importo:
    case Genere::Percentuale: {
        // The keystroke rule lets through only one number, so a text that
        // still does not read as one (pasted, say) shows 0 rather than a
        // figure the store would not take.
        const Money m = vuoto(testo) ? Money() : Money::fromText(testo).value_or(Money());
        return m.format(c.genere == Genere::Importo ? kMascheraImporto : kMascheraPercentuale);
    }
    case Genere::Anno:
        return padLeftZeros(trimBlanks(testo), 4);
    case Genere::DueCifre:
    case Genere::GiornoMese:
        return dueCifre(testo);
    default:
        break;
    }
    if (c.senzaZeri) {
        const QString t = trimBlanks(testo);
        if (t.isEmpty())
            return QStringLiteral("0");
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        return ok ? QString::number(n) : testo;
    }
    return testo;
}

void pulisciCampo(const Campo &c, TestiCampi &testi)
{
    if (c.nascosto())
        return;
    const QString t = testoPulito(c);
    testi[c.numero] = t;
    for (int n : c.altre)
        testi[n] = (c.genere == Genere::CodiceTriplo) ? QString() : t;
}

void caricaCampo(const Campo &c, const db::Value &stored, TestiCampi &testi)
{
    if (c.nascosto())
        return;
    testi[c.numero] = daArchivio(c, stored);
    const QString t = stored.toText();
    switch (c.genere) {
    case Genere::GiornoMese:
        if (!c.altre.empty())
            testi[c.altre[0]] = dueCifre(t.mid(0, 2));
        break;
    case Genere::CodiceTriplo:
        for (size_t i = 0; i < c.altre.size(); ++i)
            testi[c.altre[i]] = trimBlanks(t.mid(int(i) + 1, 1));
        break;
    case Genere::Mesi: {
        // A short text counts from the right: "1" is December.
        const QString m = padLeftZeros(trimBlanks(t), 12);
        for (size_t i = 0; i < c.altre.size(); ++i)
            testi[c.altre[i]] = m.mid(int(i) + 1, 1) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        break;
    }
    default:
        break;
    }
}

std::optional<db::Value> valoreCampo(const Campo &c, const TestiCampi &testi)
{
    if (c.forma == Forma::NonScritto || c.nascosto())
        return std::nullopt;
    const QString proprio = testoDi(testi, c.numero);
    switch (c.forma) {
    case Forma::GiornoMese: {
        const QString mese = c.altre.empty() ? QString() : testoDi(testi, c.altre[0]);
        return db::Value(dueCifre(mese) + dueCifre(proprio));
    }
    case Forma::TreCaratteri: {
        QString v = perArchivio(c, proprio).toText();
        for (int n : c.altre)
            v += (trimBlanks(testoDi(testi, n)) + QLatin1Char(' ')).left(1);
        return db::Value(v);
    }
    case Forma::Mesi: {
        QString v = proprio == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        for (int n : c.altre)
            v += testoDi(testi, n) == QLatin1String("1") ? QLatin1Char('1') : QLatin1Char('0');
        return db::Value(v);
    }
    default:
        return perArchivio(c, proprio);
    }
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
        if (c.parteDi == 0)
            pulisciCampo(c, t);
    return t;
}

TestiCampi Catalogo::carica(const Lettore &leggi) const
{
    TestiCampi t;
    for (const Campo &c : m_campi)
        if (c.parteDi == 0 && !c.nascosto())
            caricaCampo(c, leggi(c.nome), t);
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
        if (c.parteDi != 0 || testi.find(c.numero) == testi.end())
            continue;
        if (const std::optional<db::Value> v = valoreCampo(c, testi))
            scrivi(c.nome, *v);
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
