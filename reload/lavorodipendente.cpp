// Employee income reloaded from records G, by the layout the writer of
// records G reads (shared/tracciatog.h).
#include "statoricarica.h"

#include "shared/tracciatog.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <vector>

namespace kv::ricarica {

// ---- employee income -------------------------------------------------------------

namespace {

using tracciatog::Lettura;

// One gathered certification: the payee's registry data of quadro DA, and
// the value of every field of the layout with the element it came from.
struct Certificazione {
    std::array<QString, 12> DA;
    std::vector<QString> valori;
    std::vector<QString> elementi;
    bool dati = false;

    // The slots given a value since the last pulisci(): a certification
    // fills a few of its hundreds, so only those are emptied.
    std::vector<size_t> riempiti;

    void pulisci()
    {
        DA.fill({});
        const size_t n = letturaG().campi.size();
        if (valori.size() != n || elementi.size() != n) {
            valori.assign(n, QString());
            elementi.assign(n, QString());
        } else {
            for (size_t i : riempiti) {
                valori[i] = QString();
                elementi[i] = QString();
            }
        }
        riempiti.clear();
        dati = false;
    }
    void metti(size_t i, const QString &valore, const QString &elemento)
    {
        valori[i] = valore;
        elementi[i] = elemento;
        riempiti.push_back(i);
        dati = true;
    }
    bool presente(int i) const { return i >= 0 && !valori[size_t(i)].isEmpty(); }
    bool datiPercettore() const
    {
        for (size_t i = 1; i <= 11; ++i)
            if (!DA[i].isEmpty())
                return true;
        return false;
    }
    bool datiCertificato() const { return dati; }
};

} // namespace

struct RicaricaDichiarazione::Stato::Dipendente {
    Stato &s;
    const LetturaG &layout = letturaG();
    Certificazione cert;
    std::unique_ptr<db::Statement> cercaPercettore;
    struct DatiPercettore {
        std::array<QString, 12> DA;
        QString defunto;
    };
    // Node-based: a payee's thirteen texts are not moved as the map grows.
    std::unordered_map<QString, DatiPercettore> datiPercettori;
    QString CFPCORR;
    std::int64_t numeroRaccolto = 0;   // the open certification's SEQ as a number
    // The value each field takes when its element did not come, for the
    // fields whose value then depends on nothing else: worked out once, as
    // a certification leaves most of its hundreds of fields without one.
    std::vector<std::optional<std::optional<db::Value>>> valoriAssenti;
    // The four rows every certification starts from: the new-row values
    // with each field left without its element already at the value it
    // then takes, and the fields read from others, worked out each time.
    // A certification then goes through the few fields its elements filled
    // rather than all of them. Unused (every field gone through) should two
    // fields or a field and the owner's columns share a column, where the
    // order of the writes decides.
    std::array<std::vector<db::Value>, 4> righeIniziali;
    std::vector<size_t> daAltri, daScrivere;
    bool conRigheIniziali = false;
    // Where CODAZI, CFD, CFS, CFP and SEQ stand in each of the four tables.
    std::array<std::array<int, 5>, 4> colonneProprietario{};
    // The fields of quadro DA the payee registry takes, found once a run
    // with their element, their slot of DA and their column; and the
    // columns of the registry's own fields.
    struct CampoDA {
        const tracciatog::Voce *voce;
        QString campo, elemento;
        size_t slot;
        int colonna;
    };
    std::vector<CampoDA> campiDA;
    struct {
        int CFP = -1, CODAZI = -1, PERC_11 = -1, PERC_13 = -1, PERC_12 = -1;
    } colonnePercettore;

    explicit Dipendente(Stato &stato) : s(stato) { cert.pulisci(); }

    void prepara();
    void preparaRigheIniziali();
    void preparaColonne();
    static bool daAltriCampi(const CampoG &c);
    void scriviCampo(std::array<std::vector<db::Value>, 4> &righe, size_t i);
    void cancella();
    std::optional<db::Value> valore(size_t i) const;
    std::optional<db::Value> valoreDelCampo(size_t i);
    std::optional<db::Value> valoreTesto(size_t i) const;
    db::Value valoreMesi(const QString &slot) const;
    db::Value valoreCarattere(size_t i) const;
    std::optional<DatiPercettore> datiDelPercettore(const QString &chiave);
    void registraPercettore(const DatiPercettore &dati);
    // senzaPercettore: no registry row takes the certification (refused
    // once its values are read, which may be refused first).
    void scriviRighe(bool senzaPercettore = false);
    void concludi();
    void decodifica(const QString &cc);
};

// The four tables and the payee registry, prepared once a run.
void RicaricaDichiarazione::Stato::Dipendente::prepara()
{
    if (s.preparatoLdip)
        return;
    for (int k = 0; k < 4; ++k)
        s.ldip[size_t(k)].prepara(s.db, QStringLiteral("QUADROLDIP%1").arg(k + 1), &s.codici);
    s.percettori.prepara(s.db, QStringLiteral("PERCETTORI"), &s.codici);
    for (const CampoG &c : layout.campi)
        s.posizioniG.push_back(c.nome.isEmpty() ? -1 : s.ldip[size_t(c.tabella)].indice(c.nome));
    s.preparatoLdip = true;
}

void RicaricaDichiarazione::Stato::Dipendente::preparaColonne()
{
    for (int k = 0; k < 4; ++k) {
        const Scrittura &t = s.ldip[size_t(k)];
        colonneProprietario[size_t(k)] = {t.indice(QStringLiteral("CODAZI")), t.indice(QStringLiteral("CFD")),
                                          t.indice(QStringLiteral("CFS")), t.indice(QStringLiteral("CFP")),
                                          t.indice(QStringLiteral("SEQ"))};
    }
}

// The current owner's certifications, unless the user appends.
void RicaricaDichiarazione::Stato::Dipendente::cancella()
{
    if (s.o.accodaDip)
        return;
    for (int k = 1; k <= 4; ++k)
        s.db.execute(QStringLiteral("DELETE FROM QUADROLDIP%1 WHERE CFD = ? AND CFS = ? AND CODAZI = ?").arg(k),
                     {s.CFDSOST, s.CFSSOST, s.CODAZISOST});
}

// The value field i takes, by its reading kind, or nothing when it keeps
// its new-row value.
std::optional<db::Value> RicaricaDichiarazione::Stato::Dipendente::valore(size_t i) const
{
    const CampoG &c = layout.campi[i];
    const QString &slot = cert.valori[i];
    const QString t = trimBlanks(slot);
    const bool presente = !t.isEmpty();
    switch (c.lettura) {
    case Lettura::Importo:
        if (!presente)
            return std::nullopt;
        return db::Value(s.importo(t, cert.elementi[i], c.nome).toDouble());
    case Lettura::ContaSePresente:
        if (!presente)
            return std::nullopt;
        return CONTROLLANUMERO(slot);
    case Lettura::ContaSempre: return CONTROLLANUMERO(slot);
    case Lettura::Flag: return db::Value(t == u"1" ? QStringLiteral("1") : QStringLiteral("0"));
    case Lettura::FlagNonZero: return db::Value(leadingNumber(slot) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    case Lettura::Testo:
    case Lettura::TestoSePresente: return valoreTesto(i);
    case Lettura::DataSempre: return db::Value(rovescia(t));
    case Lettura::Data: return db::Value(leadingNumber(slot) == 0 ? QStringLiteral("00000000") : rovescia(slot));
    case Lettura::GiornoMese:
        if (!presente || leadingNumber(t) == 0)
            return db::Value(QStringLiteral("0000"));
        return db::Value(slot.mid(2, 2) + slot.mid(0, 2));
    case Lettura::DueCifre: return db::Value(padLeftZeros(t, 2).right(2));
    case Lettura::AnniMesi:
        // Years and months apart: a period of months only keeps its
        // months, with the years as an empty box stores them.
        if (presente)
            return db::Value((QStringLiteral("00") + t).right(2));
        if (cert.presente(c.altraMeta))
            return db::Value(QStringLiteral("00"));
        return std::nullopt;
    case Lettura::Mesi: return valoreMesi(slot);
    case Lettura::Carattere:
        if (c.carattere != 0)
            return std::nullopt;
        return valoreCarattere(i);
    case Lettura::Nessuna: break;
    }
    return std::nullopt;
}

// valore(i), the value of a field left without its element taken from
// valoriAssenti. A period's half, the paid months and the first character
// of LDIP3_1 read other fields as well, and are worked out every time.
std::optional<db::Value> RicaricaDichiarazione::Stato::Dipendente::valoreDelCampo(size_t i)
{
    if (daAltriCampi(layout.campi[i]) || !cert.valori[i].isEmpty())
        return valore(i);
    if (valoriAssenti.size() != layout.campi.size())
        valoriAssenti.assign(layout.campi.size(), std::nullopt);
    auto &v = valoriAssenti[i];
    if (!v)
        v = valore(i);
    return *v;
}

bool RicaricaDichiarazione::Stato::Dipendente::daAltriCampi(const CampoG &c)
{
    return c.lettura == Lettura::AnniMesi || c.lettura == Lettura::Mesi ||
           (c.lettura == Lettura::Carattere && c.carattere == 0);
}

// Worked out while no certification is gathered: every slot is empty.
void RicaricaDichiarazione::Stato::Dipendente::preparaRigheIniziali()
{
    conRigheIniziali = false;
    std::array<std::vector<bool>, 4> prese;
    for (int k = 0; k < 4; ++k) {
        Scrittura &t = s.ldip[size_t(k)];
        prese[size_t(k)].assign(size_t(t.colonne.size()), false);
        for (const QString &c : {QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("CFS"),
                                 QStringLiteral("CFP"), QStringLiteral("SEQ")})
            if (const int i = t.indice(c); i >= 0)
                prese[size_t(k)][size_t(i)] = true;
    }
    if (const int i = s.ldip[0].indice(QStringLiteral("LDIP1_57")); i >= 0)
        prese[0][size_t(i)] = true;
    for (size_t i = 0; i < layout.campi.size(); ++i) {
        const CampoG &c = layout.campi[i];
        // A field that never takes a value writes nothing.
        if (s.posizioniG[i] < 0 || c.lettura == Lettura::Nessuna || (c.lettura == Lettura::Carattere && c.carattere != 0))
            continue;
        auto &presa = prese[size_t(c.tabella)];
        if (presa[size_t(s.posizioniG[i])])
            return;
        presa[size_t(s.posizioniG[i])] = true;
    }
    daAltri.clear();
    for (int k = 0; k < 4; ++k)
        righeIniziali[size_t(k)] = s.ldip[size_t(k)].nuova();
    for (size_t i = 0; i < layout.campi.size(); ++i) {
        if (s.posizioniG[i] < 0)
            continue;
        if (daAltriCampi(layout.campi[i]))
            daAltri.push_back(i);
        else if (const auto v = valoreDelCampo(i))
            righeIniziali[size_t(layout.campi[i].tabella)][size_t(s.posizioniG[i])] = *v;
    }
    conRigheIniziali = true;
}

// A text field, or a number field the layout sends as text: a number field
// takes a whole number, blank as 0.
std::optional<db::Value> RicaricaDichiarazione::Stato::Dipendente::valoreTesto(size_t i) const
{
    const CampoG &c = layout.campi[i];
    const QString t = trimBlanks(cert.valori[i]);
    const bool presente = !t.isEmpty();
    if (c.lettura == Lettura::TestoSePresente && !presente)
        return std::nullopt;
    if (!s.ldip[size_t(c.tabella)].numerica[size_t(s.posizioniG[i])])
        return db::Value(t);
    if (!presente)
        return db::Value(0);
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        s.rifiuta(ErrTipo, QStringLiteral("Valore non numerico nell'elemento %1 per il campo %2: \"%3\"")
                               .arg(cert.elementi[i], c.nome, t));
    return db::Value(std::int64_t(n));
}

// The paid months: the file marks the months not paid; no DC016 beside the
// pay means every month paid.
db::Value RicaricaDichiarazione::Stato::Dipendente::valoreMesi(const QString &slot) const
{
    static const QString tuttiUno(12, QLatin1Char('1'));
    static const QString tuttiZero(12, QLatin1Char('0'));
    const QString t = trimBlanks(slot);
    if (!t.isEmpty()) {
        if (leadingNumber(t) == 0)
            return db::Value(tuttiUno);
        QString m;
        for (QChar ch : slot)
            m += ch == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        return db::Value(trimBlanks(m));
    }
    const bool pagato = cert.presente(layout.competenze) || cert.presente(layout.altreCompetenze);
    return db::Value(!cert.presente(layout.tuttiMesi) && pagato ? tuttiUno : tuttiZero);
}

// LDIP3_1 rebuilt by position from the three elements that carry it: a
// blank holds the place of a missing character; three positions, as the
// certification editor stores them.
db::Value RicaricaDichiarazione::Stato::Dipendente::valoreCarattere(size_t i) const
{
    QString codice;
    bool qualcuno = false;
    for (size_t j = i; j < i + 3; ++j) {
        const QString p = trimBlanks(cert.valori[j]);
        qualcuno = qualcuno || !p.isEmpty();
        codice += p.isEmpty() ? QStringLiteral(" ") : p;
    }
    return db::Value(qualcuno ? codice : QString());
}

// The payee's data as its group carried them (the file sends them with the
// payee's first certification only); nothing when the payee is not to be
// registered from this certification.
std::optional<RicaricaDichiarazione::Stato::Dipendente::DatiPercettore>
RicaricaDichiarazione::Stato::Dipendente::datiDelPercettore(const QString &chiave)
{
    if (cert.datiPercettore()) {
        // The deceased's code in capitals, as the payee it names is keyed.
        DatiPercettore dati{cert.DA, codiceFiscaleMaiuscolo(trimBlanks(cert.valori[size_t(layout.defunto)]))};
        datiPercettori.insert_or_assign(chiave, dati);
        return dati;
    }
    // A certification of a linked agent inside the payee's group: without
    // the payee under the agent's code it would be lost at the next
    // generation, so the payee is registered from its group.
    if (const auto it = datiPercettori.find(chiave); cert.datiCertificato() && it != datiPercettori.end())
        return it->second;
    return std::nullopt;
}

// A PERCETTORI row for the payee under the current owner, and the link of
// an heir to the deceased payee.
void RicaricaDichiarazione::Stato::Dipendente::registraPercettore(const DatiPercettore &dati)
{
    Scrittura &percettori = s.percettori;
    if (campiDA.empty()) {
        for (const tracciatog::Voce &v : tracciatog::kDA) {
            const QString campo = QString::fromLatin1(v.campo);
            if (campo == u"CFP")
                continue;
            campiDA.push_back({&v, campo, QStringLiteral("DA001") + padLeftZeros(QString::fromLatin1(v.colonna), 3),
                               size_t(QByteArrayView(v.colonna).toInt() - 1), percettori.indice(campo)});
        }
        colonnePercettore = {percettori.indice(QStringLiteral("CFP")), percettori.indice(QStringLiteral("CODAZI")),
                             percettori.indice(QStringLiteral("PERC_11")), percettori.indice(QStringLiteral("PERC_13")),
                             percettori.indice(QStringLiteral("PERC_12"))};
    }
    const auto &DA = dati.DA;
    auto r = percettori.nuova();
    percettori.impostaIn(r, colonnePercettore.CFP, CFPCORR);
    percettori.impostaIn(r, colonnePercettore.CODAZI, s.CODAZISOST);
    // Quadro DA as the layout of records G sends it: DA00n in slot n - 1,
    // each field cut to its width; the town and province of residence
    // blank-filled to it.
    QString categoria;
    for (const CampoDA &d : campiDA) {
        const tracciatog::Voce &v = *d.voce;
        const QString &slot = DA[d.slot];
        QString valore;
        if (v.tipo == tracciatog::Tipo::Data)
            valore = rovescia(trimBlanks(slot));
        else if (d.campo == u"PERC_8" || d.campo == u"PERC_9")
            valore = s.taglia(slot, padded(slot, v.larghezza), d.campo, d.elemento, v.larghezza);
        else
            valore = s.taglia(slot, cut(slot, v.larghezza), d.campo, d.elemento, v.larghezza);
        if (d.campo == u"PERC_7")
            categoria = valore;
        percettori.impostaIn(r, d.colonna, valore, d.elemento);
    }
    const bool erede = categoria == u"Z";
    const QString defunto = erede ? dati.defunto : QString();
    // An heir stored without its deceased would be left out of every list
    // and refused by the next generation.
    if (erede && defunto.isEmpty())
        throw ValoreNonAmmesso(QStringLiteral("Il percipiente %1 e' un erede (categoria Z nel quadro DA) ma il record G non "
                                              "porta il codice fiscale del dipendente deceduto (colonna 125 del quadro DB): "
                                              "indicarlo nella certificazione dell'erede e generare di nuovo il file")
                                   .arg(trimBlanks(CFPCORR)));
    percettori.impostaIn(r, colonnePercettore.PERC_11, erede ? QStringLiteral("E") : QStringLiteral("D"));
    percettori.impostaIn(r, colonnePercettore.PERC_13, defunto);
    percettori.impostaIn(r, colonnePercettore.PERC_12, s.CODAZISOST);
    percettori.inserisci(r);
    if (erede)
        s.db.execute(QStringLiteral("UPDATE PERCETTORI SET PERC_13 = ?, PERC_11 = 'X' WHERE CFP = ? AND CODAZI = ?"),
                     {CFPCORR, defunto, s.CODAZISOST});
}

void RicaricaDichiarazione::Stato::Dipendente::scriviCampo(std::array<std::vector<db::Value>, 4> &righe, size_t i)
{
    if (s.posizioniG[i] < 0)
        return;
    if (const auto v = valoreDelCampo(i)) {
        const int t = int(layout.campi[i].tabella);
        righe[size_t(t)][size_t(s.posizioniG[i])] = *v;
        if (!cert.elementi[i].isEmpty())
            s.ldip[size_t(t)].elementi.insert(s.posizioniG[i], cert.elementi[i]);
    }
}

// The four rows of the gathered certification.
void RicaricaDichiarazione::Stato::Dipendente::scriviRighe(bool senzaPercettore)
{
    const std::int64_t seq = s.prossimo(QStringLiteral("QUADROLDIP1"));
    std::array<std::vector<db::Value>, 4> righe;
    for (int k = 0; k < 4; ++k) {
        Scrittura &t = s.ldip[size_t(k)];
        auto &r = righe[size_t(k)];
        r = conRigheIniziali ? righeIniziali[size_t(k)] : t.nuova();
        const auto &c = colonneProprietario[size_t(k)];
        t.impostaIn(r, c[0], s.CODAZISOST);
        t.impostaIn(r, c[1], s.CFDSOST);
        t.impostaIn(r, c[2], s.CFSSOST);
        t.impostaIn(r, c[3], CFPCORR);
        t.impostaIn(r, c[4], seq);
    }
    // Not yet printed.
    s.ldip[0].imposta(righe[0], QStringLiteral("LDIP1_57"), QStringLiteral("N"));
    if (conRigheIniziali) {
        // The filled fields and those read from others, in the layout's
        // order: the first refused value is the one named.
        daScrivere.assign(cert.riempiti.begin(), cert.riempiti.end());
        daScrivere.insert(daScrivere.end(), daAltri.begin(), daAltri.end());
        std::sort(daScrivere.begin(), daScrivere.end());
        daScrivere.erase(std::unique(daScrivere.begin(), daScrivere.end()), daScrivere.end());
        for (size_t i : daScrivere)
            scriviCampo(righe, i);
    } else {
        for (size_t i = 0; i < layout.campi.size(); ++i)
            scriviCampo(righe, i);
    }
    for (int k = 0; k < 4; ++k)
        s.ldip[size_t(k)].inserisci(righe[size_t(k)]);
    // Certification data for a payee neither the archive nor the file's
    // quadro DA registers: refused here, once its values passed their own checks,
    // naming the section and the record, rather than by the archive's
    // relations at the commit (the declaration's rows are rolled back).
    if (senzaPercettore)
        s.rifiuta(ErrTipo, QStringLiteral("Record G del percipiente %1: la certificazione di lavoro dipendente non ha il "
                                          "quadro DA e il percipiente non e' in archivio per la ditta %2. Registrare "
                                          "il percipiente o ricaricare un file che porti il quadro DA.")
                               .arg(trimBlanks(CFPCORR), s.CODAZISOST));
    s.certificazioneScritta();
}

// The gathered certification finished: its payee registered when new
// under the owner, its rows written when it holds data.
void RicaricaDichiarazione::Stato::Dipendente::concludi()
{
    if (!cercaPercettore)
        cercaPercettore = s.db.prepareStatement(QStringLiteral("SELECT 1 FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"));
    const QString chiave = fiscalKey(CFPCORR);
    const std::optional<DatiPercettore> dati = datiDelPercettore(chiave);
    const bool registrato = !cercaPercettore->scalar({s.CODAZISOST, chiave}).isNull();
    if (!registrato)
        if (const auto scritto = s.chiaveInMinuscolo(QStringLiteral("PERCETTORI"), QStringLiteral("CFP"), chiave,
                                                     QStringLiteral(" AND CODAZI = ?2"), {s.CODAZISOST}))
            s.registratoInMinuscolo(QStringLiteral("Il percipiente"), chiave, *scritto,
                                    QStringLiteral("anagrafica dei percipienti della ditta ") + s.CODAZISOST);
    if (dati && !registrato)
        registraPercettore(*dati);
    if (cert.datiCertificato())
        scriviRighe(!dati && !registrato);
}

// One element into the gathered certification: quadro DA into the payee's
// data, the rows of section 2 of DC by their place in the certification's
// four, any other point into its field.
void RicaricaDichiarazione::Stato::Dipendente::decodifica(const QString &cc)
{
    // The quadro and the column read in place, without copies: a reload
    // reads tens of thousands of elements.
    const QString quadro = QString::fromRawData(cc.constData(), std::min<qsizetype>(2, cc.size()));
    if (quadro != u"DA" && quadro != u"DB" && quadro != u"DC" && quadro != u"DD")
        return;   // another quadro: ignored
    const qsizetype inizioColonna = std::min<qsizetype>(5, cc.size());
    const QString colonna =
        QString::fromRawData(cc.constData() + inizioColonna, std::min<qsizetype>(3, cc.size() - inizioColonna));
    const QString v = trimBlanks(cc.mid(8));
    // The field of quadro and column: the key made on the stack.
    const auto perCodice = [&] {
        std::array<QChar, 5> k{};
        if (colonna.size() != 3)
            return layout.perCodice.value(quadro + colonna, -1);
        std::copy(quadro.begin(), quadro.end(), k.begin());
        std::copy(colonna.begin(), colonna.end(), k.begin() + 2);
        return layout.perCodice.value(QString::fromRawData(k.data(), qsizetype(k.size())), -1);
    };
    auto metti = [&](int i) {
        if (i < 0)
            return;
        cert.metti(size_t(i), v, cc.left(8));
    };
    if (formaAB(colonna)) {
        if (quadro == u"DB")
            metti(perCodice());
        return;
    }
    if (!treCifre(colonna))
        s.fuoriTracciato(cc.left(8), v);
    // Three ASCII digits, read in place.
    const int c = (colonna.at(0).unicode() - '0') * 100 + (colonna.at(1).unicode() - '0') * 10 + (colonna.at(2).unicode() - '0');
    if (quadro == u"DA") {
        if (c >= 1 && c <= 12)
            cert.DA[size_t(c - 1)] = v;
    } else if (quadro == u"DC" && c >= 28 && c <= 36) {
        // Four rows a certification: the n-th of a payee has rows 4n-3 to
        // 4n.
        const std::int64_t base = 4 * (std::max<std::int64_t>(numeroRaccolto, 1) - 1) + 1;
        const std::int64_t riga = std::int64_t(leadingNumber(cc.mid(2, 3)));
        const std::int64_t k = riga - base;
        if (k >= 0 && k <= 3)
            metti(layout.sezione2[size_t(k)][size_t(c - 28)]);
    } else {
        metti(perCodice());
    }
}

void RicaricaDichiarazione::Stato::lavoroDipendente()
{
    mostra(Sezione::LavDipendente);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('G')))
        return;
    Dipendente d(*this);
    d.prepara();
    d.preparaColonne();
    d.preparaRigheIniziali();
    d.cancella();
    esito.acquisita = true;
    certificazioni(
        QLatin1Char('G'), u"DA000000", [&] { d.cancella(); }, [&] { d.concludi(); }, [&] { d.cert.pulisci(); },
        [&](const QString &seq) {
            d.numeroRaccolto = numeroSeq(seq);
            d.cert.pulisci();
        },
        [&](const QString &cc, const QString &cfp) {
            d.CFPCORR = cfp;
            d.decodifica(cc);
        });
}

} // namespace kv::ricarica
