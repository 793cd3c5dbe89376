#include "recordb.h"

#include "scritturacomune.h"

#include "shared/tracciatob.h"

namespace kv::invio::scrittura {

namespace {

using namespace kv::tracciatob;

// A field of the cover page's row by its column in the table the run reads
// (-1: a field the table lacks, read by its name to be refused as such).
db::Value campoDelFrontespizio(const db::Recordset &fr, int colonna, const QString &campo)
{
    return colonna >= 0 ? fr.field(colonna) : fr.field(campo);
}

bool segno(const db::Recordset &fr, int colonna, const QString &campo)
{
    const db::Value v = campoDelFrontespizio(fr, colonna, campo);
    return trimBlanks(v.toText()) == QLatin1String("1");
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

// The columns of the fields the cover page reads, found once in the
// table's facts a run reads: the facts are kept with them, so facts at the
// same address are the same facts and the same columns.
struct ColonneFrontespizio {
    std::shared_ptr<const db::TableInfo> tabella;
    std::vector<int> si, no;   // of each slice's contents
    int fr14 = -1, fr64 = -1, fr65 = -1, fr66 = -1, fr67 = -1;
};

const QString kFR14 = QStringLiteral("FR_14");
const QString kFR64 = QStringLiteral("FR_64");
const QString kFR65 = QStringLiteral("FR_65");
const QString kFR66 = QStringLiteral("FR_66");
const QString kFR67 = QStringLiteral("FR_67");

const ColonneFrontespizio &colonneDelFrontespizio(const db::Recordset &fr)
{
    thread_local ColonneFrontespizio c;
    if (c.tabella != fr.sharedInfo()) {
        const db::TableInfo &t = fr.info();
        const auto colonna = [&](const QString &campo) { return campo.isEmpty() ? -1 : t.columnIndex(campo); };
        c.si.clear();
        c.no.clear();
        for (const FettaRisolta &f : fetteRisolte()) {
            c.si.push_back(colonna(f.si.campo));
            c.no.push_back(colonna(f.no.campo));
        }
        c.fr14 = colonna(kFR14);
        c.fr64 = colonna(kFR64);
        c.fr65 = colonna(kFR65);
        c.fr66 = colonna(kFR66);
        c.fr67 = colonna(kFR67);
        c.tabella = fr.sharedInfo();
    }
    return c;
}

// The value handed to SCRIVIPOSIZIONE for one content, into `stanza` in
// the room it has: the slices of a cover page, some hundred and twenty,
// take no room of their own.
void valore(Codificatore &c, const db::Recordset &fr, const Contenuto &k, const CampoB &r, int colonna,
            int lunghezza, int posizione, QString &stanza)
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
        v = campoDelFrontespizio(fr, colonna, campo);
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
        // Cleaned as the file carries it before it is cut to its slice, and
        // a cut listed.
        const QString t = trimBlanks(testoPulito(v.toText()));
        if (t.size() > lunghezza)
            c.segnaTaglio(campo, QStringLiteral("record B posizione %1").arg(posizione), t, lunghezza);
        poni(t);
        return;
    }
    case Regola::TestoTagliato: {
        // Cut or filled with blanks to its length.
        const QString t = testoPulito(v.toText());
        if (trimBlanks(QStringView(t)).size() > lunghezza && !trimBlanks(QStringView(t).mid(lunghezza)).isEmpty())
            c.segnaTaglio(campo, QStringLiteral("record B posizione %1").arg(posizione), trimBlanks(t), lunghezza);
        poni(QStringView(t).left(lunghezza));
        if (stanza.size() < lunghezza)
            stanza.resize(lunghezza, QLatin1Char(' '));
        return;
    }
    case Regola::Cifre: poni(padLeftZeros(trimBlanks(v.toText()), lunghezza)); return;
    case Regola::Codice: {
        const QString t = testoPulito(v.toText());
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
    case Regola::Segno: poni(segno(fr, colonna, campo) ? u"1" : u"0"); return;
    case Regola::Eventi: poni(segno(fr, colonna, campo) ? u"01" : u"00"); return;
    case Regola::Conteggio: {
        NomeCampo nome;
        nome.nome = k.campo;
        const std::int64_t n = intero(campoDelFrontespizio(fr, colonna, campo), kTestoFrontespizio, nome);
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
    const ColonneFrontespizio &colonne = colonneDelFrontespizio(fr);
    NomeCampo fr64, fr65;
    fr64.nome = "FR_64";
    fr65.nome = "FR_65";
    const std::int64_t parti = intero(campoDelFrontespizio(fr, colonne.fr64, kFR64), kTestoFrontespizio, fr64) +
                               intero(campoDelFrontespizio(fr, colonne.fr65, kFR65), kTestoFrontespizio, fr65);
    return parti != 0 || segno(fr, colonne.fr66, kFR66) || segno(fr, colonne.fr67, kFR67);
}

void FRONTESPIZIO(Codificatore &c, db::Recordset &fr)
{
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    NomeCampo campo;
    passo(kTestoFrontespizio, campo, [&] {
        c.INIZIARECORDB();
        const ColonneFrontespizio &colonne = colonneDelFrontespizio(fr);
        const db::Value sesso = campoDelFrontespizio(fr, colonne.fr14, kFR14);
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
            const int colonna = si ? colonne.si[n] : colonne.no[n];
            const QString &tipo = k.forma == Forma::Testo ? kForme[0] : kForme[1];
            for (int i = 0; i < f.volte; ++i) {
                valore(c, fr, k, r, colonna, f.lunghezza, f.da + i * f.lunghezza, v);
                c.SCRIVIPOSIZIONE(tipo, f.da + i * f.lunghezza, f.lunghezza, v);
            }
            if (f.da == kProtocolloDa) {
                // The protocol counts when a digit other than 0 was written.
                for (char ch : QByteArrayView(s.RecordPosizionale).sliced(kProtocolloDa - 1, kProtocolloLunghezza))
                    protocollo = protocollo || (ch >= '1' && ch <= '9');
            }
        }
        campo.posizione = 0;
        c.MEMORIZZARECORDB();
    });
}

} // namespace kv::invio::scrittura
