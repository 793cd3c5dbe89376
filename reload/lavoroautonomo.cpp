// Self-employment reloaded from records H, by the layout the writer of
// records H reads (shared/tracciatoau.h): the fee payees into PERCPARCELLE
// through their screen's catalogue, the certifications into QUADROLAUT, and
// each foreign payee reconciled with the registry's row of the same person.
#include "statoricarica.h"

#include "shared/catalogoparcelle.h"
#include "shared/tracciatoau.h"

namespace kv::ricarica {

namespace {

// The fee payee fields that tell a foreign payee from another: every datum
// the record carries (names, birth, the two addresses, the foreign tax code,
// the state), as the staging tells the file's payees apart. Two companies
// of one name in two states are two payees.
const int kCampiIdentita[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// How a field of the identity compares: trimmed, a null as empty, a birth
// date of zeros as none, the region and the state as their numbers.
QString espressioneIdentita(int n)
{
    const QString campo = QStringLiteral("TRIM(COALESCE(APARC_%1, ''))").arg(n);
    if (n == 4)
        return QStringLiteral("(CASE WHEN %1 = '00000000' THEN '' ELSE %1 END)").arg(campo);
    if (n == 9 || n == 14)
        return QStringLiteral("CAST(%1 AS INTEGER)").arg(campo);
    return campo;
}

db::Value valoreIdentita(int n, const QString &v)
{
    const QString t = trimBlanks(v);
    if (n == 4)
        return t == u"00000000" ? QString() : t;
    if (n == 9 || n == 14)
        return std::int64_t(leadingNumber(t));
    return t;
}

// The identity of a foreign payee from its registry fields, as the
// condition below binds it.
template <class Campo>
db::Params identitaStraniero(Campo campo)
{
    db::Params p;
    for (int n : kCampiIdentita)
        p.push_back(valoreIdentita(n, campo(QStringLiteral("APARC_%1").arg(n))));
    return p;
}

// The registry rows of one identity, foreign payees only: a payee resident
// in Italy (state 0) is never taken for a foreign one.
QString condizioneIdentita()
{
    QStringList c;
    for (int n : kCampiIdentita)
        c << espressioneIdentita(n) + QStringLiteral(" = ?");
    c << espressioneIdentita(14) + QStringLiteral(" <> 0");
    return QLatin1Char('(') + c.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

} // namespace

namespace {

using tracciatoau::Tipo;
using tracciatoau::Voce;
constexpr size_t kVociPercipiente = std::size(tracciatoau::kPercipiente);
constexpr size_t kVociCertificazione = std::size(tracciatoau::kCertificazione);

// What a value holds until its element comes, also the value that tells
// "no data": zeros for a date, a year, a code of digits or an amount.
QString difetto(const Voce &v)
{
    switch (v.tipo) {
    case Tipo::Data: return QStringLiteral("00000000");
    case Tipo::Numero:
    case Tipo::Anno: return QStringLiteral("0000");
    case Tipo::Zeri:
    case Tipo::Importo: return QStringLiteral("0");
    default: return QString();
    }
}

// The box text of the fee payee screen for a value of the file: a text cut
// to its box, the birth date as the box shows it.
QString testoDelBox(const Campo &c, const QString &v)
{
    switch (c.forma) {
    case Forma::Data: return v.mid(0, 2) + QLatin1Char('/') + v.mid(2, 2) + QLatin1Char('/') + v.mid(4, 4);
    case Forma::Zeri: return v;
    default: return tagliaDestra(v, c.larghezza);
    }
}

} // namespace

// The self-employment loader of one run: the certification being gathered
// (its payee's data and its own values), and the steps that write it.
struct RicaricaDichiarazione::Stato::Autonomo {
    Stato &s;
    std::array<QString, kVociPercipiente> percipiente;
    std::array<QString, kVociCertificazione> certificazione;
    std::array<QString, kVociCertificazione> codici;
    // The foreign identification: the last foreign payee stored or found.
    db::Params identita;
    QString CFPCORR;
    // Whether the registry holds a fee payee's key, prepared once a run.
    std::unique_ptr<db::Statement> cercaParcella;
    // The payee's boxes of the fee payee registry, found once a run: each
    // one's field and element, and the element each field comes from.
    struct BoxPercipiente {
        int box;
        QString campo, elemento;
    };
    std::vector<BoxPercipiente> boxPercipiente;
    QHash<QString, QString> elementiDeiCampi;

    void prepara();
    void cancella();
    void pulisci();
    bool datiPercettore() const;
    bool datiCertificato() const;
    void registraParcella(const QString &chiave);
    void scriviCertificazione(const QString &chiave);
    void riconcilia(const QString &chiave);
    void concludi();
    void elemento(const QString &cc, const QString &cfp);
};

void RicaricaDichiarazione::Stato::Autonomo::prepara()
{
    if (s.preparatoLaut)
        return;
    s.laut.prepara(s.db, QStringLiteral("QUADROLAUT"), &s.codici);
    s.parcelle.prepara(s.db, QStringLiteral("PERCPARCELLE"), &s.codici);
    s.preparatoLaut = true;
}

// The owner's certifications, unless the user appends.
void RicaricaDichiarazione::Stato::Autonomo::cancella()
{
    if (!s.o.accodaAut)
        s.db.execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE CFD = ? AND CFS = ? AND CODAZI = ?"),
                     {s.CFDSOST, s.CFSSOST, s.CODAZISOST});
}

void RicaricaDichiarazione::Stato::Autonomo::pulisci()
{
    for (size_t i = 0; i < kVociPercipiente; ++i)
        percipiente[i] = difetto(tracciatoau::kPercipiente[i]);
    for (size_t i = 0; i < kVociCertificazione; ++i) {
        certificazione[i] = difetto(tracciatoau::kCertificazione[i]);
        codici[i].clear();
    }
}

bool RicaricaDichiarazione::Stato::Autonomo::datiPercettore() const
{
    for (size_t i = 0; i < kVociPercipiente; ++i)
        if (trimBlanks(percipiente[i]) != difetto(tracciatoau::kPercipiente[i]))
            return true;
    return false;
}

bool RicaricaDichiarazione::Stato::Autonomo::datiCertificato() const
{
    for (size_t i = 0; i < kVociCertificazione; ++i)
        if (trimBlanks(certificazione[i]) != difetto(tracciatoau::kCertificazione[i]))
            return true;
    return false;
}

// A new fee payee, stored as its screen stores the boxes; a foreign one
// becomes the foreign identification.
void RicaricaDichiarazione::Stato::Autonomo::registraParcella(const QString &chiave)
{
    const Catalogo &catalogo = catalogoParcelle();
    if (boxPercipiente.empty()) {
        for (size_t i = 0; i < kVociPercipiente; ++i) {
            const auto &v = tracciatoau::kPercipiente[i];
            const QString campo = QString::fromLatin1(v.campo);
            const QString elemento = QStringLiteral("AU001") + QString::fromLatin1(v.colonna);
            boxPercipiente.push_back({QByteArrayView(v.campo).sliced(6).toInt(), campo, elemento});
            elementiDeiCampi.insert(campo, elemento); // field -> the element it came from
        }
    }
    TestiCampi testi;
    for (size_t i = 0; i < kVociPercipiente; ++i) {
        const BoxPercipiente &b = boxPercipiente[i];
        const int box = b.box;
        const Campo &c = catalogo[box];
        const QString &campo = b.campo;
        const QString &elemento = b.elemento;
        testi[box] = testoDelBox(c, percipiente[i]);
        if (c.forma == Forma::Zeri) {
            // The box keeps the last digits: zeros on the left it cannot
            // hold are no digit lost, any other is.
            QStringView cifre = trimBlanks(QStringView(percipiente[i]));
            while (cifre.startsWith(QLatin1Char('0')))
                cifre = cifre.sliced(1);
            if (cifre.size() > c.larghezza)
                s.taglia(percipiente[i], padLeftZeros(cifre, c.larghezza), campo, elemento, c.larghezza);
        } else if (c.forma != Forma::Data) {
            s.taglia(percipiente[i], testi[box], campo, elemento, c.larghezza);
        }
    }
    auto r = s.parcelle.nuova();
    s.parcelle.imposta(r, QStringLiteral("CFP"), chiave);
    catalogo.memorizza(testi, [&](const QString &campo, const db::Value &v) {
        s.parcelle.imposta(r, campo, v, elementiDeiCampi.value(campo));
    });
    s.parcelle.inserisci(r);
    s.parcelleNuove << fiscalKey(chiave);
    if (chiave.startsWith(kStraniero))
        identita = identitaStraniero([&](const QString &campo) { return r[size_t(s.parcelle.indice(campo))].toText(); });
}

void RicaricaDichiarazione::Stato::Autonomo::scriviCertificazione(const QString &chiave)
{
    auto r = s.laut.nuova();
    s.laut.imposta(r, QStringLiteral("CODAZI"), s.CODAZISOST);
    s.laut.imposta(r, QStringLiteral("CFD"), s.CFDSOST);
    s.laut.imposta(r, QStringLiteral("CFS"), s.CFSSOST);
    s.laut.imposta(r, QStringLiteral("CFP"), chiave);
    s.laut.imposta(r, QStringLiteral("SEQ"), s.prossimo(QStringLiteral("QUADROLAUT")));
    for (size_t i = 0; i < kVociCertificazione; ++i) {
        const Voce &v = tracciatoau::kCertificazione[i];
        const QString &t = certificazione[i];
        db::Value valore;
        switch (v.tipo) {
        case Tipo::Flag: valore = tuttoBianco(t) ? QStringLiteral("0") : QStringLiteral("1"); break;
        case Tipo::Importo: valore = s.importo(t, codici[i], QLatin1StringView(v.campo)).toDouble(); break;
        default:
            valore = s.taglia(t, tagliaDestra(t, v.larghezza), QString::fromLatin1(v.campo), codici[i], v.larghezza);
            break;
        }
        s.laut.imposta(r, QString::fromLatin1(v.campo), valore, codici[i]);
    }
    s.laut.inserisci(r);
    s.certificazioneScritta();
}

// The certifications under a "*STRANIERO" key move to the registry row of
// the same foreign person, the one the registry held before the run (the
// first by key) or else the first this run made; the row of the key goes.
void RicaricaDichiarazione::Stato::Autonomo::riconcilia(const QString &chiave)
{
    if (identita.empty())
        return;
    QString scelta;
    qsizetype primaFatta = -1;
    auto q = s.db.openCursor(QStringLiteral("SELECT CFP FROM PERCPARCELLE WHERE ") + condizioneIdentita() +
                                 QStringLiteral(" ORDER BY CFP"),
                             identita);
    while (q->next()) {
        const QString cfp = q->field(0).toText();
        const qsizetype fatta = s.parcelleNuove.indexOf(fiscalKey(cfp));
        if (fatta < 0) {
            scelta = cfp;
            break;
        }
        if (primaFatta < 0 || fatta < primaFatta) {
            primaFatta = fatta;
            scelta = cfp;
        }
    }
    if (scelta.isNull())
        return;
    const db::Params chiaveCert{chiave, s.CODAZISOST, s.CFDSOST, s.CFSSOST};
    if (s.db.scalar(QStringLiteral("SELECT 1 FROM QUADROLAUT WHERE CFP = ? AND CODAZI = ? AND CFD = ? AND CFS = ? LIMIT 1"),
                    chiaveCert)
            .isNull())
        return;
    db::Params p{scelta};
    p.insert(p.end(), chiaveCert.begin(), chiaveCert.end());
    s.db.execute(QStringLiteral("UPDATE QUADROLAUT SET CFP = ? WHERE CFP = ? AND CODAZI = ? AND CFD = ? AND CFS = ?"), p);
    if (fiscalKey(scelta) != fiscalKey(chiave)) {
        db::Params d = identita;
        d.push_back(chiave);
        s.db.execute(QStringLiteral("DELETE FROM PERCPARCELLE WHERE ") + condizioneIdentita() + QStringLiteral(" AND CFP = ?"),
                     d);
    }
}

// The gathered certification finished: its payee registered when new (a
// registry row is never changed), its row written when it holds data, a
// foreign payee reconciled.
void RicaricaDichiarazione::Stato::Autonomo::concludi()
{
    const QString chiave = CFPCORR;
    const bool straniero = chiave.startsWith(kStraniero);
    if (!straniero)
        identita.clear();
    if (datiPercettore()) {
        if (!straniero) {
            // Only whether the key is registered matters: a row is never
            // read for a payee with a fiscal code.
            if (!cercaParcella)
                cercaParcella = s.db.prepareStatement(QStringLiteral("SELECT 1 FROM PERCPARCELLE WHERE CFP = ? LIMIT 1"));
            if (cercaParcella->scalar({fiscalKey(chiave)}).isNull()) {
                if (const auto scritto = s.chiaveInMinuscolo(QStringLiteral("PERCPARCELLE"), QStringLiteral("CFP"), chiave))
                    s.registratoInMinuscolo(QStringLiteral("Il percipiente"), chiave, *scritto,
                                            QStringLiteral("anagrafica dei percipienti di lavoro autonomo"));
                registraParcella(chiave);
            }
        } else {
            auto q = s.db.openQuery(QStringLiteral("SELECT * FROM PERCPARCELLE WHERE CFP = ?"), {fiscalKey(chiave)});
            if (q->eof()) {
                registraParcella(chiave);
            } else {
                q->moveFirst();
                identita = identitaStraniero([&](const QString &campo) { return q->text(campo); });
            }
        }
    }
    if (datiCertificato())
        scriviCertificazione(chiave);
    if (straniero)
        riconcilia(chiave);
}

// A value element into the payee's data or the certification's values.
void RicaricaDichiarazione::Stato::Autonomo::elemento(const QString &cc, const QString &cfp)
{
    CFPCORR = cfp;
    const QString codice = cc.left(8);
    const QString colonna = cc.mid(5, 3);
    const QString v = trimBlanks(cc.mid(8));
    if (!codiceAU(codice))
        s.fuoriTracciato(codice, v);
    if (const auto i = voceAU(tracciatoau::kPercipiente, colonna)) {
        percipiente[*i] = v;
        return;
    }
    const auto i = voceAU(tracciatoau::kCertificazione, colonna);
    if (!i)
        s.fuoriTracciato(codice, v);
    if (tracciatoau::kCertificazione[*i].tipo == Tipo::Importo)
        s.importo(v, codice, QLatin1StringView(tracciatoau::kCertificazione[*i].campo));
    certificazione[*i] = v;
    codici[*i] = codice;
}

void RicaricaDichiarazione::Stato::lavoroAutonomo()
{
    mostra(Sezione::LavAutonomo);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('H')))
        return;
    Autonomo a{*this, {}, {}, {}, {}, {}, {}, {}, {}};
    a.prepara();
    a.cancella();
    esito.acquisita = true;
    a.pulisci();
    certificazioni(
        QLatin1Char('H'), u"AU000000", [&] { a.cancella(); }, [&] { a.concludi(); }, [&] { a.pulisci(); },
        [&](const QString &) { a.pulisci(); }, [&](const QString &cc, const QString &cfp) { a.elemento(cc, cfp); });
}

} // namespace kv::ricarica
