#include "recordb.h"

#include "scritturacomune.h"

#include "shared/tracciatob.h"

namespace kv::invio::scrittura {

namespace {

using namespace kv::tracciatob;

bool segno(const db::Recordset &fr, const QString &campo)
{
    return trimBlanks(fr.text(campo)) == QLatin1String("1");
}

// A content's field (or constant) named once, with the catalogue entry its
// values are checked by for the rules that write the field's value.
struct CampoB {
    QString campo;
    const Campo *catalogo = nullptr;
};

// The rules that write a field of the cover page's row.
bool scriveIlCampo(Regola r)
{
    switch (r) {
    case Regola::Testo:
    case Regola::TestoTagliato:
    case Regola::Cifre:
    case Regola::Codice:
    case Regola::Data:
    case Regola::Mese:
        return true;
    default:
        return false;
    }
}

CampoB risolto(const Contenuto &k)
{
    CampoB r{k.campo ? QString::fromLatin1(k.campo) : QString()};
    if (scriveIlCampo(k.regola))
        r.catalogo = campoDaControllare(r.campo);
    return r;
}

// The contents of every slice of the layout, resolved once: a run writes
// each of them for every declaration.
struct FettaRisolta {
    CampoB si, no;
};
const std::vector<FettaRisolta> &fetteRisolte()
{
    static const std::vector<FettaRisolta> fette = [] {
        std::vector<FettaRisolta> v;
        for (const Fetta &f : kTracciatoB)
            v.push_back({risolto(f.si), risolto(f.no)});
        return v;
    }();
    return fette;
}

// The value handed to SCRIVIPOSIZIONE for one content, into `stanza` in
// the room it has: the slices of a cover page, some hundred and twenty,
// take no room of their own.
void valore(Codificatore &c, const db::Recordset &fr, const Contenuto &k, const CampoB &r, int lunghezza,
            QString &stanza)
{
    StatoInvio &s = c.stato();
    const QString &campo = r.campo;
    const auto poni = [&](QStringView t) {
        stanza.resize(0);
        stanza.append(t);
    };
    // The field of the rules that write its value, read once.
    db::Value v;
    if (scriveIlCampo(k.regola)) {
        v = fr.field(campo);
        // The value is one its entry box takes, or the record is not made.
        if (r.catalogo)
            controllaValore(r.catalogo, campo, v, [&] { return campo; }, c.codiciDelleTabelle());
    }
    switch (k.regola) {
    case Regola::Riempitivo: poni({}); return;
    case Regola::Costante: poni(campo); return;
    case Regola::Dichiarante: poni(trimBlanks(QStringView(s.DichiaranteCorrente))); return;
    case Regola::Produttore: poni(campoProduttore(s.CodiceProduttore)); return;
    case Regola::Testo: {
        const QString t = v.toText();
        poni(trimBlanks(QStringView(t)));
        return;
    }
    case Regola::TestoTagliato: {
        // Cut or filled with blanks to its length.
        const QString t = v.toText();
        poni(QStringView(t).left(lunghezza));
        if (stanza.size() < lunghezza)
            stanza.resize(lunghezza, QLatin1Char(' '));
        return;
    }
    case Regola::Cifre: poni(padLeftZeros(trimBlanks(v.toText()), lunghezza)); return;
    case Regola::Codice: {
        const QString t = v.toText();
        poni(trimBlanks(QStringView(t)).left(lunghezza));
        return;
    }
    case Regola::Data:
        s.TestoLavoro = dataGiornoPrima(v.toText());
        poni(s.TestoLavoro);
        return;
    case Regola::Mese:
        s.TestoLavoro = meseAnno(v.toText());
        poni(s.TestoLavoro);
        return;
    case Regola::Segno: poni(segno(fr, campo) ? u"1" : u"0"); return;
    case Regola::Eventi: poni(segno(fr, campo) ? u"01" : u"00"); return;
    case Regola::Conteggio: {
        NomeCampo nome;
        nome.nome = k.campo;
        const std::int64_t n = intero(fr.field(campo), kTestoFrontespizio, nome);
        poni(padLeftZeros(QString::number(std::max<std::int64_t>(0, n)), lunghezza));
        return;
    }
    }
    poni({});
}

// Runs of filler slices that always apply, side by side and of one form,
// each written by one call as its slices one after the other would write
// it (a cover page has some 150 filler slices, many of one position): at
// the run's first slice its length and its last slice, 0 at any other.
struct Corsa {
    int lunghezza = 0;
    size_t ultima = 0;
};
const std::vector<Corsa> &corseDiRiempitivo()
{
    static const std::vector<Corsa> corse = [] {
        const auto riempitivo = [](const Fetta &f) {
            return f.condizione == Condizione::Sempre && f.si.regola == Regola::Riempitivo && f.da != kProtocolloDa;
        };
        std::vector<Corsa> v(std::size(kTracciatoB));
        for (size_t n = 0; n < std::size(kTracciatoB);) {
            const Fetta &f = kTracciatoB[n];
            if (!riempitivo(f)) {
                ++n;
                continue;
            }
            size_t m = n;
            int fine = f.fine();
            while (m + 1 < std::size(kTracciatoB) && riempitivo(kTracciatoB[m + 1]) &&
                   kTracciatoB[m + 1].si.forma == f.si.forma && kTracciatoB[m + 1].da == fine + 1)
                fine = kTracciatoB[++m].fine();
            v[n] = {fine - f.da + 1, m};
            n = m + 1;
        }
        return v;
    }();
    return corse;
}

} // namespace

bool dueParti(const db::Recordset &fr)
{
    NomeCampo fr64, fr65;
    fr64.nome = "FR_64";
    fr65.nome = "FR_65";
    const std::int64_t parti = intero(fr.field(QStringLiteral("FR_64")), kTestoFrontespizio, fr64) +
                               intero(fr.field(QStringLiteral("FR_65")), kTestoFrontespizio, fr65);
    return parti != 0 || segno(fr, QStringLiteral("FR_66")) || segno(fr, QStringLiteral("FR_67"));
}

void FRONTESPIZIO(Codificatore &c, db::Recordset &fr)
{
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    NomeCampo campo;
    passo(kTestoFrontespizio, campo, [&] {
        c.INIZIARECORDB();
        const db::Value sesso = fr.field(QStringLiteral("FR_14"));
        const bool nome = !trimBlanks(sesso.toText()).isEmpty();
        const bool nascita = !sesso.isNull() && !sesso.toText().isEmpty();
        const bool dueP = dueParti(fr);
        bool protocollo = false;
        static const QString kForme[] = {QString(QLatin1Char(char(Forma::Testo))),
                                         QString(QLatin1Char(char(Forma::Numero)))};
        const std::vector<FettaRisolta> &risolte = fetteRisolte();
        const std::vector<Corsa> &corse = corseDiRiempitivo();
        QString v;   // each slice's value, in one room
        for (size_t n = 0; n < std::size(kTracciatoB); ++n) {
            const Fetta &f = kTracciatoB[n];
            campo.posizione = f.da;
            if (const Corsa &corsa = corse[n]; corsa.lunghezza > 0) {
                v.resize(0);
                c.SCRIVIPOSIZIONE(f.si.forma == Forma::Testo ? kForme[0] : kForme[1], f.da, corsa.lunghezza, v);
                n = corsa.ultima;
                continue;
            }
            bool si = true;
            switch (f.condizione) {
            case Condizione::Sempre: break;
            case Condizione::Nome: si = nome; break;
            case Condizione::Nascita: si = nascita; break;
            case Condizione::Casella1: si = s.Check1[1]; break;
            case Condizione::Casella2: si = s.Check1[2]; break;
            case Condizione::Casella3: si = s.Check1[3]; break;
            case Condizione::Casella4: si = s.Check1[4]; break;
            case Condizione::DueParti: si = dueP; break;
            case Condizione::Protocollo1: si = protocollo && s.Check1[1]; break;
            case Condizione::Protocollo2: si = protocollo && s.Check1[2]; break;
            case Condizione::Protocollo3: si = protocollo && s.Check1[3]; break;
            case Condizione::Protocollo4: si = protocollo && s.Check1[4]; break;
            }
            const Contenuto &k = si ? f.si : f.no;
            const CampoB &r = si ? risolte[n].si : risolte[n].no;
            const QString &tipo = k.forma == Forma::Testo ? kForme[0] : kForme[1];
            for (int i = 0; i < f.volte; ++i) {
                valore(c, fr, k, r, f.lunghezza, v);
                c.SCRIVIPOSIZIONE(tipo, f.da + i * f.lunghezza, f.lunghezza, v);
            }
            if (f.da == kProtocolloDa) {
                // The protocol counts when a digit other than 0 was written.
                for (QChar ch : s.RecordPosizionale.mid(kProtocolloDa - 1, kProtocolloLunghezza))
                    protocollo = protocollo || (ch >= QLatin1Char('1') && ch <= QLatin1Char('9'));
            }
        }
        campo.posizione = 0;
        c.MEMORIZZARECORDB();
    });
}

} // namespace kv::invio::scrittura
