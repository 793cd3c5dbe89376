#include "ricarica.h"

#include "lettura.h"
#include "letturab.h"

#include "shared/catalogoquadrosx.h"
#include "shared/conteggi.h"
#include "shared/keys.h"
#include "shared/numbers.h"
#include "shared/tracciatog.h"

#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>

namespace kv::ricarica {

namespace {

const QString CR = QStringLiteral("\r");
const QString kStraniero = QStringLiteral("*STRANIERO");

// One table the run adds rows to: its columns, the values a new row starts
// with (the table's defaults) and one prepared insert.
struct Scrittura {
    QStringList colonne;
    std::vector<db::Value> predefiniti;
    std::vector<bool> numerica;
    QHash<QString, int> posizione;
    std::unique_ptr<db::Statement> inserimento;

    void prepara(db::Database &db, const QString &tabella)
    {
        const db::TableInfo &info = db.tableInfo(tabella);
        auto q = db.openQuery(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?) ORDER BY cid"), {tabella});
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            const QString nome = q->text(QStringLiteral("name"));
            const db::Value d = q->field(QStringLiteral("dflt_value"));
            db::Value v;
            if (!d.isNull()) {
                const QString t = d.toText();
                if (t.startsWith(QLatin1Char('\'')))
                    v = db::Value(t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
                else if (t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) != 0)
                    v = db::Value(std::int64_t(t.toLongLong()));
            }
            posizione.insert(nome.toUpper(), int(colonne.size()));
            colonne << nome;
            predefiniti.push_back(v);
            const int i = info.columnIndex(nome);
            numerica.push_back(i >= 0 && !info.columns[size_t(i)].isText);
        }
        inserimento = db.prepareInsert(tabella, colonne);
    }
    std::vector<db::Value> nuova() const { return predefiniti; }
    // A name already in capitals, as the run's own names are, is found
    // without making its capitals again.
    int indice(const QString &colonna) const
    {
        if (const auto it = posizione.constFind(colonna); it != posizione.cend())
            return *it;
        return posizione.value(colonna.toUpper(), -1);
    }
    void imposta(std::vector<db::Value> &riga, const QString &colonna, const db::Value &v) const
    {
        riga[size_t(indice(colonna))] = v;
    }
    void inserisci(const std::vector<db::Value> &riga) { inserimento->execute(riga); }
};

QString zeri(std::int64_t n, int larghezza)
{
    return QString::number(n).rightJustified(larghezza, QLatin1Char('0'), true);
}

// Sixteen characters, blank-filled, as the element carries a fiscal code.
QString sedici(const QString &t)
{
    return t.left(16).leftJustified(16, QLatin1Char(' '));
}

bool treCifre(const QString &t)
{
    if (t.size() != 3)
        return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

bool formaAB(const QString &t)
{
    return t.size() == 3 && (t.at(0) == QLatin1Char('A') || t.at(0) == QLatin1Char('B')) && t.at(1).isDigit() &&
           t.at(2).isDigit() && t.at(1).unicode() < 128 && t.at(2).unicode() < 128;
}

bool tuttoBianco(const QString &t)
{
    return trimBlanks(t).isEmpty();
}

// "YYYYMMDD" from "DDMMYYYY", each part padded with zeros.
QString dataArchivio(const QString &ddmmyyyy)
{
    return padLeftZeros(ddmmyyyy.mid(4, 4), 4) + padLeftZeros(ddmmyyyy.mid(2, 2), 2) + padLeftZeros(ddmmyyyy.mid(0, 2), 2);
}

// Characters 5-8, 3-4 and 1-2 of a text, as they stand.
QString rovescia(const QString &t)
{
    return t.mid(4, 4) + t.mid(2, 2) + t.mid(0, 2);
}

QString cut(const QString &v, int n)
{
    return trimBlanks(trimBlanks(v).left(n));
}

QString padded(const QString &v, int n)
{
    return trimBlanks(v).left(n).leftJustified(n, QLatin1Char(' '));
}

// The cell of the SX grid (row 0 to 31, column 0 to 10) an element's rigo
// and colonna place its value in; nothing for a place the grid lacks. Row 0
// and column 0 are never stored.
std::optional<std::pair<int, int>> cellaSX(const QString &rigo, const QString &colonna)
{
    if (!treCifre(rigo) || !treCifre(colonna))
        return std::nullopt;
    const int L = rigo.toInt();
    const int C = colonna.toInt();
    if (L == 0 || L == 2 || L > 35)
        return std::nullopt;
    std::pair<int, int> cella;
    if (L == 1)
        cella = {1, C};
    else if (L == 35)
        cella = {1, C + 7};
    else if (L == 4)
        cella = {1, C + 1};
    else
        cella = {L - 3, C + 1};   // rigo 3 lands in row 0
    if (cella.second > 10)
        return std::nullopt;
    return cella;
}

// The ST colonna an element fills (0 to 11; 0 is never stored).
std::optional<int> colonnaST(const QString &colonna)
{
    if (!treCifre(colonna) || colonna.toInt() > 11)
        return std::nullopt;
    return colonna.toInt();
}

// Whether a colonna of quadro AU is a value the loader keeps: the payee's
// data (002 to 015) or the certification's (016 to 028).
bool colonnaAU(const QString &colonna)
{
    return treCifre(colonna) && colonna >= u"002" && colonna <= u"028";
}

// Whether two staged SEQ texts stand for the same number. The staging pads
// them with zeros to 16, so equal texts settle it without reading either
// number: the loaders ask it for every element.
bool stessoNumero(const QString &a, const QString &b)
{
    return a == b || std::int64_t(leadingNumber(a)) == std::int64_t(leadingNumber(b));
}

// The text cut to n characters, trailing blanks removed (fee payee fields).
QString tagliaDestra(const QString &v, int n)
{
    QString t = v.left(n);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

} // namespace

QString nomeSezione(Sezione s)
{
    switch (s) {
    case Sezione::Frontespizio: return QStringLiteral("Frontespizio");
    case Sezione::ST: return QStringLiteral("Quadro ST");
    case Sezione::SX: return QStringLiteral("Quadro SX");
    case Sezione::LavDipendente: return QStringLiteral("Quadro Lav.Dipendente");
    case Sezione::LavAutonomo: return QStringLiteral("Quadro Lav.Autonomo");
    }
    return QString();
}

QString titoloErrore(const ErroreRicarica &e)
{
    return QStringLiteral("Caricamento ") + nomeSezione(e.sezione);
}

QString messaggioErrore(const ErroreRicarica &e, const QString &descrizioneRiga)
{
    return QStringLiteral("Errore N.:") + QString::number(e.numero) + QLatin1Char(' ') + e.descrizione + CR + CR +
           titoloErrore(e) + QStringLiteral(" dichiarazione:") + CR + descrizioneRiga + CR + CR +
           QStringLiteral("Dichiarazione non acquisita: l'archivio non e' stato modificato");
}

// ---------------------------------------------------------------------------

struct RicaricaDichiarazione::Stato {
    db::Database &db;
    const OpzioniRicarica &o;
    RicaricaDichiarazione &run;
    Sezione sezione = Sezione::Frontespizio;
    EsitoRicarica esito;
    int totaleCertificazioni = 0;

    // The owner of the rows being written.
    QString CODAZISOST, CFDSOST, CFSSOST, SOSTITUTOCORR;

    Scrittura frontespizio, st, sx, sostituti, percettori, parcelle, laut;
    // The fee payees this run registered, in the order it made them.
    QStringList parcelleNuove;
    std::array<Scrittura, 4> ldip;
    // Where each field of the layout of records G stands in its table's row.
    std::vector<int> posizioniG;
    bool preparatoLdip = false, preparatoLaut = false;

    Stato(db::Database &d, const OpzioniRicarica &op, RicaricaDichiarazione &r) : db(d), o(op), run(r) {}

    [[noreturn]] void rifiuta(int numero, const QString &testo) const { throw ErroreRicarica(numero, testo, sezione); }
    [[noreturn]] void fuoriTracciato(const QString &codice, const QString &valore) const
    {
        rifiuta(ErrIndice, QStringLiteral("Elemento %1 (valore \"%2\") non previsto dal tracciato").arg(codice, valore));
    }
    Money importo(const QString &testo, const QString &codice) const
    {
        const QString t = trimBlanks(testo);
        if (t.isEmpty())
            return Money();
        const auto m = Money::fromText(t);
        if (!m)
            rifiuta(ErrTipo, QStringLiteral("Importo non valido nell'elemento %1: \"%2\"").arg(codice, t));
        return *m;
    }

    void mostra(Sezione s)
    {
        sezione = s;
        if (run.etichetta)
            run.etichetta(nomeSezione(s) + QStringLiteral(" in caricamento - ") + o.descrizione + QStringLiteral(" -"));
    }
    void certificazioneScritta()
    {
        ++esito.certificazioni;
        if (run.avanzamento)
            run.avanzamento(esito.certificazioni, std::max(totaleCertificazioni, esito.certificazioni));
    }

    // The staged rows of one record type for the declaration, in file order.
    // The staging adds the rows in the order of SERVIZIO, so the private
    // table's own order is that order, with no sort.
    std::unique_ptr<db::Cursor> righe(QChar tipo)
    {
        return db.openCursor(QStringLiteral("SELECT CFS, CFP, SEQ, CAMPO FROM SUPPMAGNETICO WHERE CFD = ? AND "
                                            "substr(CAMPO, 1, 1) = ? ORDER BY rowid"),
                             {o.cfd, QString(tipo)});
    }
    bool haRighe(QChar tipo)
    {
        return !db.scalar(QStringLiteral("SELECT 1 FROM SUPPMAGNETICO WHERE CFD = ? AND substr(CAMPO, 1, 1) = ? LIMIT 1"),
                          {o.cfd, QString(tipo)})
                    .isNull();
    }

    // The auto-numbers: the first taken from the archive, the next ones
    // counted here (the run holds the archive's write lock from its first
    // store), the last written back before the commit.
    QHash<QString, std::int64_t> contatori;
    std::int64_t prossimo(const QString &tabella)
    {
        auto it = contatori.find(tabella);
        if (it == contatori.end())
            return *contatori.insert(tabella, db.nextCounter(tabella, QStringLiteral("SEQ")));
        return ++*it;
    }
    void chiudiContatori()
    {
        if (!db.tableExists(QStringLiteral("KV_CONTATORI")))
            return;
        for (auto it = contatori.cbegin(); it != contatori.cend(); ++it)
            db.execute(QStringLiteral("UPDATE KV_CONTATORI SET ULTIMO = max(ULTIMO, ?) WHERE TABELLA = ? AND CAMPO = 'SEQ'"),
                       {it.value(), it.key().toUpper()});
    }

    void proprietarioDichiarante()
    {
        CODAZISOST = o.codazi;
        CFDSOST = o.cfd;
        CFSSOST = o.cfd;
        SOSTITUTOCORR.clear();
    }

    // AGGIORNAFRONTESPIZIO.
    void aggiornaFrontespizio(const QString &tipo)
    {
        QString campo, valore;
        if (tipo == u"ST") {
            campo = QStringLiteral("FR_45");
            valore = QStringLiteral("1");
        } else if (tipo == u"SX") {
            campo = QStringLiteral("FR_46");
            valore = QStringLiteral("1");
        } else if (tipo == u"LDIP") {
            // The payees with certifications, counted once per company as
            // every other writer of the cover page counts them.
            campo = QStringLiteral("FR_43");
            valore = QString::number(contaCertificazioniDipendenti(db, o.codazi, o.cfd));
        } else {
            campo = QStringLiteral("FR_44");
            valore = QString::number(contaCertificazioniAutonomi(db, o.codazi, o.cfd));
        }
        db.execute(QStringLiteral("UPDATE FRONTESPIZIO SET %1 = ? WHERE CODAZI = ? AND CFD = ?").arg(campo),
                   {valore, o.codazi, o.cfd});
    }

    // CERCA_SOSTITUTO: the agent of the element becomes the owner, found
    // among the companies linked to the declaration or created under the
    // first free company code.
    void cercaSostituto(const QString &valore)
    {
        CFSSOST = sedici(valore);
        const db::Value trovato = db.scalar(
            QStringLiteral("SELECT CODAZI FROM ANAGSOSTITUTI WHERE CFS = ? AND ASOST_10 = ? ORDER BY CODAZI LIMIT 1"),
            {CFSSOST, o.codazi});
        if (!trovato.isNull()) {
            CODAZISOST = trovato.toText();
            return;
        }
        std::set<int> usati;
        for (const QString &tabella : {QStringLiteral("ANAGSOSTITUTI"), QStringLiteral("FRONTESPIZIO")}) {
            auto q = db.openQuery(QStringLiteral("SELECT DISTINCT CODAZI FROM %1").arg(tabella));
            for (q->moveFirst(); !q->eof(); q->moveNext()) {
                const QString c = q->text(QStringLiteral("CODAZI"));
                if (treCifre(c))
                    usati.insert(c.toInt());
            }
        }
        int libero = 0;
        for (int c = 1; c <= 999 && !libero; ++c)
            if (!usati.count(c))
                libero = c;
        if (!libero)
            rifiuta(ErrCodiciEsauriti, QStringLiteral("Codici azienda/sostituti esauriti CONTATTARE ZAREROVIVURI"));
        CODAZISOST = zeri(libero, 3);
        if (!sostituti.inserimento)
            sostituti.prepara(db, QStringLiteral("ANAGSOSTITUTI"));
        auto r = sostituti.nuova();
        sostituti.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        sostituti.imposta(r, QStringLiteral("CFS"), CFSSOST);
        for (int i = 1; i <= 9; ++i)
            sostituti.imposta(r, QStringLiteral("ASOST_%1").arg(i), i == 4 ? QStringLiteral("00000000") : QString());
        sostituti.imposta(r, QStringLiteral("ASOST_10"), o.codazi);
        sostituti.inserisci(r);
    }

    // An agent element: when it names another agent, that agent owns the
    // rows that follow and the caller clears the agent's earlier rows.
    bool cambiaSostituto(const QString &valore)
    {
        const QString agente = sedici(valore);
        if (agente == SOSTITUTOCORR)
            return false;
        SOSTITUTOCORR = agente;
        cercaSostituto(valore);
        return true;
    }

    // The staged elements of one certification section in file order. An
    // element coded codiceAgente closes the open certification, calls
    // svuota() and may change the owner; any other element of another payee
    // or number closes the open one and opens the next with apri(seq), then
    // goes to elemento(cc, cfp). chiudi() writes the open certification.
    template <class Cancella, class Chiudi, class Svuota, class Apri, class Elemento>
    void certificazioni(QChar tipo, QStringView codiceAgente, Cancella cancella, Chiudi chiudi, Svuota svuota, Apri apri,
                        Elemento elemento)
    {
        bool inCorso = false;
        QString seqRaccolto, CFPPREC;
        auto c = righe(tipo);
        while (c->next()) {
            const QString cc = trimBlanks(c->field(3).toText().mid(1));
            const QString cfp = c->field(1).toText();
            const QString seq = c->field(2).toText();
            if (QStringView(cc).left(8) == codiceAgente) {
                if (inCorso)
                    chiudi();
                svuota();
                if (cambiaSostituto(cc.mid(8, 16)))
                    cancella();
                seqRaccolto.clear();
                CFPPREC.clear();
                inCorso = false;
                continue;
            }
            if (cfp != CFPPREC || !stessoNumero(seq, seqRaccolto)) {
                if (inCorso)
                    chiudi();
                seqRaccolto = seq;
                apri(seq);
                inCorso = true;
            }
            CFPPREC = cfp;
            elemento(cc, cfp);
        }
        if (inCorso)
            chiudi();
    }

    struct Dipendente;

    void frontespizioRicaricato();
    void quadroST();
    void quadroSX();
    void lavoroDipendente();
    void lavoroAutonomo();
};

// ---- cover page --------------------------------------------------------------

void RicaricaDichiarazione::Stato::frontespizioRicaricato()
{
    mostra(Sezione::Frontespizio);
    // The first record B by SERVIZIO: the private table's row order is that
    // order (see righe()), so the search stops at the first one instead of
    // sorting every staged row.
    const db::Value b = db.scalar(
        QStringLiteral("SELECT CAMPO FROM SUPPMAGNETICO WHERE CFD = ? AND substr(CAMPO, 1, 1) = 'B' ORDER BY rowid LIMIT 1"),
        {o.cfd});
    const db::Value rowid =
        db.scalar(QStringLiteral("SELECT rowid FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"), {o.codazi, o.cfd});
    if (!frontespizio.inserimento)
        frontespizio.prepara(db, QStringLiteral("FRONTESPIZIO"));
    std::vector<db::Value> r = frontespizio.nuova();
    // Every FR field starts from its default.
    static const std::set<int> zero{4, 5, 6, 8, 9, 18, 24, 26, 27, 28, 31, 40, 42, 43, 44, 45, 46,
                                    48, 49, 50, 53, 54, 55, 56, 61, 62, 63, 64, 65, 66, 67, 69};
    auto fr = [](int n) { return QStringLiteral("FR_%1").arg(n); };
    for (int n = 1; n <= 69; ++n) {
        QString v;
        if (zero.count(n))
            v = QStringLiteral("0");
        else if (n == 13 || n == 19 || n == 35 || n == 51)
            v = QStringLiteral("00000000");
        else if (n == 20 || n == 25)
            v = QStringLiteral("000000");
        frontespizio.imposta(r, fr(n), v);
    }
    frontespizio.imposta(r, QStringLiteral("CODAZI"), o.codazi);
    frontespizio.imposta(r, QStringLiteral("CFD"), o.cfd);
    if (b.isNull()) {
        if (rowid.isNull()) {
            frontespizio.inserisci(r);
            esito.acquisita = true;
            esito.avvisi << QStringLiteral("Attenzione !!! per questa dichiarazione non esiste frontespizio") + CR +
                                QStringLiteral("Ne verra' creato uno vuoto da integrare con i dati");
        }
        return;
    }
    esito.acquisita = true;
    const QString campo = b.toText().leftJustified(kLunghezzaRecord, QLatin1Char(' '));
    const auto fetta = [&](int posizione, int lunghezza) { return campo.mid(posizione - 1, lunghezza); };
    const bool fisica = !trimBlanks(fetta(kPosizioneSesso, 1)).isEmpty();
    auto testo = [&](int n) { return r[size_t(frontespizio.indice(fr(n)))].toText(); };
    auto converti = [&](const CampoB &c) {
        const QString s = fetta(c.posizione, c.lunghezza);
        switch (c.conversione) {
        case ConversioneB::Rifilato: return trimBlanks(s);
        case ConversioneB::Tale: return s;
        case ConversioneB::Numero: return QString::number(std::int64_t(leadingNumber(s)));
        case ConversioneB::Data:
            return tuttoBianco(s) || leadingNumber(s) == 0 ? QStringLiteral("00000000") : dataArchivio(s);
        case ConversioneB::MeseAnno:
            return tuttoBianco(s) || leadingNumber(s) == 0 ? QStringLiteral("000000")
                                                           : padLeftZeros(s.mid(2, 4), 4) + padLeftZeros(s.mid(0, 2), 2);
        case ConversioneB::Eventi: return s == u"00" ? QStringLiteral("0") : QStringLiteral("1");
        }
        return s;
    };
    for (const CampoB &c : letturaRecordB()) {
        if ((c.quando == QualeDichiarante::Fisica && !fisica) || (c.quando == QualeDichiarante::Altra && fisica))
            continue;
        if (c.ripiego) {
            // The second slice of a count or a mark stands in when the
            // first is 0 (a return with a protocol number).
            const QString ora = testo(c.campo);
            const bool zero = c.conversione == ConversioneB::Numero ? leadingNumber(ora) == 0 : trimBlanks(ora) == u"0";
            if (!zero)
                continue;
        }
        frontespizio.imposta(r, fr(c.campo), converti(c));
    }
    if (rowid.isNull()) {
        frontespizio.inserisci(r);
        return;
    }
    // The stored row keeps its key and takes every field anew.
    QStringList campi;
    db::Params valori;
    for (int n = 1; n <= 69; ++n) {
        campi << fr(n);
        valori.push_back(r[size_t(frontespizio.indice(fr(n)))]);
    }
    valori.push_back(rowid);
    db.prepareUpdate(QStringLiteral("FRONTESPIZIO"), campi)->execute(valori);
}

// ---- section ST ----------------------------------------------------------------

void RicaricaDichiarazione::Stato::quadroST()
{
    mostra(Sezione::ST);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('E')))
        return;
    st.prepara(db, QStringLiteral("QUADROST"));
    auto cancella = [&] {
        if (!o.accodaST)
            db.execute(QStringLiteral("DELETE FROM QUADROST WHERE CFD = ? AND CFS = ? AND CODAZI = ?"),
                       {CFDSOST, CFSSOST, CODAZISOST});
    };
    cancella();
    esito.acquisita = true;
    std::array<QString, 12> v;
    std::array<QString, 12> codici;
    auto pulisci = [&] {
        for (int i = 1; i <= 11; ++i)
            v[size_t(i)] = i >= 2 && i <= 6 ? QStringLiteral("0") : QString();
    };
    auto haValore = [&] {
        for (int i : {1, 7, 8, 9, 10, 11})
            if (!tuttoBianco(v[size_t(i)]))
                return true;
        for (int i = 2; i <= 6; ++i)
            if (!importo(v[size_t(i)], codici[size_t(i)]).isZero())
                return true;
        return false;
    };
    auto scrivi = [&] {
        auto r = st.nuova();
        st.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        st.imposta(r, QStringLiteral("CFD"), CFDSOST);
        st.imposta(r, QStringLiteral("CFS"), CFSSOST);
        st.imposta(r, QStringLiteral("SEQ"), prossimo(QStringLiteral("QUADROST")));
        const QString &p = v[1];
        st.imposta(r, QStringLiteral("ST_1"), p.isEmpty() ? QStringLiteral("000000")
                                                         : padLeftZeros(p.mid(2, 4), 4) + padLeftZeros(p.mid(0, 2), 2));
        for (int i = 2; i <= 6; ++i)
            st.imposta(r, QStringLiteral("ST_%1").arg(i), importo(v[size_t(i)], codici[size_t(i)]).toDouble());
        st.imposta(r, QStringLiteral("ST_7"), v[7]);
        st.imposta(r, QStringLiteral("ST_8"), v[8]);
        st.imposta(r, QStringLiteral("ST_10"), v[9]);
        st.imposta(r, QStringLiteral("ST_12"), leadingNumber(v[10]) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        st.imposta(r, QStringLiteral("ST_13"), v[11]);
        st.inserisci(r);
    };
    pulisci();
    bool aperta = false;
    std::optional<QString> rigoPrecedente;
    auto c = righe(QLatin1Char('E'));
    while (c->next()) {
        const QString el = c->field(3).toText().mid(1).leftJustified(kLunghezzaElemento, QLatin1Char(' '));
        const QString codice = el.left(8);
        if (codice == u"ST001001") {
            if (haValore())
                scrivi();
            pulisci();
            aperta = false;
            rigoPrecedente.reset();
            if (cambiaSostituto(el.mid(8, 16)))
                cancella();
            continue;
        }
        const QString rigo = el.mid(2, 3);
        const QString colonna = el.mid(5, 3);
        const QString valore = trimBlanks(el.mid(8));
        const std::optional<int> posto = colonnaST(colonna);
        if (!posto)
            fuoriTracciato(codice, valore);
        const int col = *posto;
        if (!rigoPrecedente || rigo != *rigoPrecedente) {
            if (aperta)
                scrivi();
            rigoPrecedente = rigo;
            pulisci();
            aperta = true;
        }
        if (col >= 2 && col <= 6)
            importo(valore, codice);
        v[size_t(col)] = valore;
        codici[size_t(col)] = codice;
    }
    if (haValore())
        scrivi();
    aggiornaFrontespizio(QStringLiteral("ST"));
}

// ---- section SX ----------------------------------------------------------------

void RicaricaDichiarazione::Stato::quadroSX()
{
    mostra(Sezione::SX);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('F')))
        return;
    sx.prepara(db, QStringLiteral("QUADROSX"));
    db.execute(QStringLiteral("DELETE FROM QUADROSX WHERE CFD = ? AND CODAZI = ?"), {CFDSOST, CODAZISOST});
    esito.acquisita = true;
    std::array<std::array<QString, 11>, 32> g;
    for (auto &riga : g)
        riga.fill(QStringLiteral("0"));
    auto c = righe(QLatin1Char('F'));
    while (c->next()) {
        const QString el = c->field(3).toText().mid(1).leftJustified(kLunghezzaElemento, QLatin1Char(' '));
        const QString codice = el.left(8);
        const QString rigo = el.mid(2, 3);
        const QString colonna = el.mid(5, 3);
        const QString valore = trimBlanks(el.mid(8));
        const auto cella = cellaSX(rigo, colonna);
        if (!cella)
            fuoriTracciato(codice, valore);
        const auto [riga, col] = *cella;
        if (col >= 1 && col <= 7)
            importo(valore, codice);
        g[size_t(riga)][size_t(col)] = valore;
    }
    for (int R = 1; R <= 31; ++R) {
        auto r = sx.nuova();
        sx.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        sx.imposta(r, QStringLiteral("CFD"), CFDSOST);
        sx.imposta(r, QStringLiteral("SEQ"), zeri(R, 3));
        // Amounts as the entry screen stores them; SX_1 of a line, which no
        // box shows, holds "0" as the screen creates it.
        for (int k = 1; k <= 7; ++k) {
            const Money m = importo(g[size_t(R)][size_t(k)], QStringLiteral("SX"));
            sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                       R > 1 && k == 1 && m.isZero() ? QStringLiteral("0") : testoImportoSX(m));
        }
        for (int k = 8; k <= 10; ++k)
            sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                       trimBlanks(g[size_t(R)][size_t(k)]) != u"0" ? QStringLiteral("1") : QStringLiteral("0"));
        sx.inserisci(r);
    }
    aggiornaFrontespizio(QStringLiteral("SX"));
}

// ---- employee income -------------------------------------------------------------

namespace {

using tracciatog::Lettura;

// One field of QUADROLDIP1 to QUADROLDIP4 that an element of record G
// fills, as the layout of records G gives it.
struct CampoG {
    int tabella = 0;        // 0 for QUADROLDIP1 ... 3 for QUADROLDIP4
    QString nome;           // "LDIP2_8"; empty for a value no field holds
    Lettura lettura = Lettura::Testo;
    int altraMeta = -1;     // AnniMesi: the other half of the period
    int carattere = 0;      // Carattere: its position in LDIP3_1
};

// The layout of records G as the reload reads it: every field an element
// fills, the element codes (quadro and colonna, "DB001", "DBA69") that fill
// them and the rows of section 2 of DC.
struct LetturaG {
    std::vector<CampoG> campi;
    QHash<QString, int> perCodice;
    std::array<std::array<int, 9>, 4> sezione2{};
    int tuttiMesi = -1, mesi = -1, competenze = -1, altreCompetenze = -1, defunto = -1;

    int aggiungi(CampoG c)
    {
        campi.push_back(std::move(c));
        return int(campi.size()) - 1;
    }
    void tabella(const char *quadro, int k, std::span<const tracciatog::Voce> voci)
    {
        for (const tracciatog::Voce &v : voci) {
            CampoG c;
            c.tabella = k;
            c.nome = v.campo ? QString::fromLatin1(v.campo) : QString();
            c.lettura = tracciatog::letturaDi(v.tipo, v.campo);
            c.carattere = v.tipo == tracciatog::Tipo::Carattere2 ? 1 : v.tipo == tracciatog::Tipo::Carattere3 ? 2 : 0;
            const QString colonna = QString::fromLatin1(v.colonna);
            const int i = aggiungi(c);
            perCodice.insert(QString::fromLatin1(quadro) + (colonna.at(0).isDigit() ? padLeftZeros(colonna, 3) : colonna), i);
        }
    }
    int indice(const QString &nome) const
    {
        for (size_t i = 0; i < campi.size(); ++i)
            if (campi[i].nome == nome)
                return int(i);
        return -1;
    }
};

const LetturaG &letturaG()
{
    static const LetturaG t = [] {
        LetturaG l;
        l.tabella("DB", 0, tracciatog::kDB1);
        l.tabella("DB", 1, tracciatog::kDB2);
        l.tabella("DC", 2, tracciatog::kDC1a);
        for (const auto &m : tracciatog::kDCMesi) {
            const int i = l.aggiungi({2, QString::fromLatin1(m.campo), m.lettura});
            l.perCodice.insert(QStringLiteral("DC") + padLeftZeros(QString::fromLatin1(m.colonna), 3), i);
        }
        l.tabella("DC", 2, tracciatog::kDC1b);
        l.tabella("DC", 2, tracciatog::kDC3);
        l.tabella("DC", 2, tracciatog::kDC4);
        l.tabella("DC", 2, tracciatog::kDCInpdap);
        l.tabella("DC", 2, tracciatog::kDCInail);
        l.tabella("DD", 3, tracciatog::kDD);
        for (int k = 0; k < 4; ++k)
            for (size_t c = 0; c < std::size(tracciatog::kDC2); ++c) {
                const tracciatog::VoceSezione2 &v = tracciatog::kDC2[c];
                const QString nome = QStringLiteral("LDIP3_%1").arg(v.primoCampo + 9 * k);
                l.sezione2[size_t(k)][c] = l.aggiungi({2, nome, tracciatog::letturaDi(v.tipo, "LDIP3_")});
            }
        // The two halves of each period know each other.
        for (size_t i = 0; i < l.campi.size(); ++i)
            if (l.campi[i].lettura == Lettura::AnniMesi)
                for (size_t j = 0; j < l.campi.size(); ++j)
                    if (j != i && l.campi[j].lettura == Lettura::AnniMesi) {
                        const QString a = l.perCodice.key(int(i)), b = l.perCodice.key(int(j));
                        if (a.mid(3) == b.mid(3))
                            l.campi[i].altraMeta = int(j);
                    }
        l.tuttiMesi = l.indice(QStringLiteral("LDIP3_13"));
        l.mesi = l.indice(QStringLiteral("LDIP3_14"));
        l.competenze = l.indice(QStringLiteral("LDIP3_9"));
        l.altreCompetenze = l.indice(QStringLiteral("LDIP3_10"));
        l.defunto = l.indice(QStringLiteral("LDIP2_71"));
        return l;
    }();
    return t;
}

// Whether an element code of a record G names a place of the layout: the
// agent element, a point of quadro DA, a row of section 2 of DC, or a
// point that fills a field (or is computed from others).
bool codiceG(const QString &codice)
{
    if (codice == u"DA000000")
        return true;
    const QString quadro = codice.left(2);
    if (quadro != u"DA" && quadro != u"DB" && quadro != u"DC" && quadro != u"DD")
        return false;
    if (!treCifre(codice.mid(2, 3)))
        return false;
    const QString colonna = codice.mid(5, 3);
    if (formaAB(colonna))
        return letturaG().perCodice.contains(quadro + colonna);
    if (!treCifre(colonna))
        return false;
    const int c = colonna.toInt();
    if (quadro == u"DA")
        return c >= 1 && c <= 12;
    if (quadro == u"DC" && c >= 28 && c <= 36)
        return true;
    return letturaG().perCodice.contains(quadro + colonna);
}

// One gathered certification: the payee's registry data of quadro DA, and
// the value of every field of the layout with the element it came from.
struct Certificazione {
    std::array<QString, 12> DA;
    std::vector<QString> valori;
    std::vector<QString> elementi;
    bool dati = false;

    // The slots given a value since the last pulisci(): a certification
    // fills a few of its hundreds, and emptying them all for every one
    // was a good part of a reload.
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

bool elementoPrevisto(QChar tipo, const QString &codice)
{
    if (codice.size() != 8)
        return false;
    const QString rigo = codice.mid(2, 3), colonna = codice.mid(5, 3);
    switch (tipo.unicode()) {
    case 'E': return codice.startsWith(u"ST") && treCifre(rigo) && colonnaST(colonna).has_value();
    case 'F': return codice.startsWith(u"SX") && cellaSX(rigo, colonna).has_value();
    case 'G': return codiceG(codice);
    case 'H':
        return codice == u"AU000000" || codice == u"AU001001" ||
               (codice.startsWith(u"AU") && treCifre(rigo) && colonnaAU(colonna));
    default: return false;
    }
}

// The employee-income loader of one run: the gathered certification, the
// payees' data by their groups, and the steps from element to rows.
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

    explicit Dipendente(Stato &stato) : s(stato) { cert.pulisci(); }

    void prepara();
    void cancella();
    std::optional<db::Value> valore(size_t i) const;
    std::optional<db::Value> valoreTesto(size_t i) const;
    db::Value valoreMesi(const QString &slot) const;
    db::Value valoreCarattere(size_t i) const;
    std::optional<DatiPercettore> datiDelPercettore(const QString &chiave);
    void registraPercettore(const DatiPercettore &dati);
    void scriviRighe();
    void concludi();
    void decodifica(const QString &cc);
};

// The four tables and the payee registry, prepared once a run.
void RicaricaDichiarazione::Stato::Dipendente::prepara()
{
    if (s.preparatoLdip)
        return;
    for (int k = 0; k < 4; ++k)
        s.ldip[size_t(k)].prepara(s.db, QStringLiteral("QUADROLDIP%1").arg(k + 1));
    s.percettori.prepara(s.db, QStringLiteral("PERCETTORI"));
    for (const CampoG &c : layout.campi)
        s.posizioniG.push_back(c.nome.isEmpty() ? -1 : s.ldip[size_t(c.tabella)].indice(c.nome));
    s.preparatoLdip = true;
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
        return db::Value(s.importo(t, cert.elementi[i]).toDouble());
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
        DatiPercettore dati{cert.DA, trimBlanks(cert.valori[size_t(layout.defunto)])};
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
    const auto &DA = dati.DA;
    auto r = percettori.nuova();
    auto p = [&](const char *c, const QString &v) { percettori.imposta(r, QString::fromLatin1(c), v); };
    p("CFP", CFPCORR);
    p("CODAZI", s.CODAZISOST);
    // Quadro DA as the layout of records G sends it: DA00n in slot n - 1,
    // each field cut to its width; the town and province of residence
    // blank-filled to it.
    QString categoria;
    for (const tracciatog::Voce &v : tracciatog::kDA) {
        const QString campo = QString::fromLatin1(v.campo);
        if (campo == u"CFP")
            continue;
        const QString &slot = DA[size_t(QByteArrayView(v.colonna).toInt() - 1)];
        QString valore;
        if (v.tipo == tracciatog::Tipo::Data)
            valore = rovescia(trimBlanks(slot));
        else if (campo == u"PERC_8" || campo == u"PERC_9")
            valore = padded(slot, v.larghezza);
        else
            valore = cut(slot, v.larghezza);
        if (campo == u"PERC_7")
            categoria = valore;
        percettori.imposta(r, campo, valore);
    }
    const bool erede = categoria == u"Z";
    const QString defunto = erede ? dati.defunto : QString();
    p("PERC_11", erede ? QStringLiteral("E") : QStringLiteral("D"));
    p("PERC_13", defunto);
    p("PERC_12", s.CODAZISOST);
    percettori.inserisci(r);
    if (erede)
        s.db.execute(QStringLiteral("UPDATE PERCETTORI SET PERC_13 = ?, PERC_11 = 'X' WHERE CFP = ? AND CODAZI = ?"),
                     {CFPCORR, defunto, s.CODAZISOST});
}

// The four rows of the gathered certification.
void RicaricaDichiarazione::Stato::Dipendente::scriviRighe()
{
    const std::int64_t seq = s.prossimo(QStringLiteral("QUADROLDIP1"));
    std::array<std::vector<db::Value>, 4> righe;
    for (int k = 0; k < 4; ++k) {
        Scrittura &t = s.ldip[size_t(k)];
        auto &r = righe[size_t(k)];
        r = t.nuova();
        t.imposta(r, QStringLiteral("CODAZI"), s.CODAZISOST);
        t.imposta(r, QStringLiteral("CFD"), s.CFDSOST);
        t.imposta(r, QStringLiteral("CFS"), s.CFSSOST);
        t.imposta(r, QStringLiteral("CFP"), CFPCORR);
        t.imposta(r, QStringLiteral("SEQ"), seq);
    }
    // Not yet printed.
    s.ldip[0].imposta(righe[0], QStringLiteral("LDIP1_57"), QStringLiteral("N"));
    for (size_t i = 0; i < layout.campi.size(); ++i) {
        if (s.posizioniG[i] < 0)
            continue;
        if (const auto v = valore(i))
            righe[size_t(layout.campi[i].tabella)][size_t(s.posizioniG[i])] = *v;
    }
    for (int k = 0; k < 4; ++k)
        s.ldip[size_t(k)].inserisci(righe[size_t(k)]);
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
    if (dati && cercaPercettore->scalar({s.CODAZISOST, chiave}).isNull())
        registraPercettore(*dati);
    if (cert.datiCertificato())
        scriviRighe();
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
    const int c = colonna.toInt();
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
    d.cancella();
    esito.acquisita = true;
    certificazioni(
        QLatin1Char('G'), u"DA000000", [&] { d.cancella(); }, [&] { d.concludi(); }, [&] { d.cert.pulisci(); },
        [&](const QString &seq) {
            d.numeroRaccolto = std::int64_t(leadingNumber(seq));
            d.cert.pulisci();
        },
        [&](const QString &cc, const QString &cfp) {
            d.CFPCORR = cfp;
            d.decodifica(cc);
        });
    aggiornaFrontespizio(QStringLiteral("LDIP"));
}

// ---- self-employment -------------------------------------------------------------

void RicaricaDichiarazione::Stato::lavoroAutonomo()
{
    mostra(Sezione::LavAutonomo);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('H')))
        return;
    if (!preparatoLaut) {
        laut.prepara(db, QStringLiteral("QUADROLAUT"));
        parcelle.prepara(db, QStringLiteral("PERCPARCELLE"));
        preparatoLaut = true;
    }
    auto cancella = [&] {
        if (!o.accodaAut)
            db.execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE CFD = ? AND CFS = ? AND CODAZI = ?"),
                       {CFDSOST, CFSSOST, CODAZISOST});
    };
    cancella();
    esito.acquisita = true;

    static const QString difettiAparc[15] = {{}, {}, {}, {}, QStringLiteral("00000000"), {}, {}, {}, {},
                                             QStringLiteral("0"), {}, {}, {}, {}, QStringLiteral("0")};
    std::array<QString, 15> aparc;
    std::array<QString, 14> lautv;
    std::array<QString, 14> codiciLaut;
    auto pulisci = [&] {
        for (int i = 1; i <= 14; ++i)
            aparc[size_t(i)] = difettiAparc[i];
        for (int i = 1; i <= 13; ++i) {
            lautv[size_t(i)] = i == 2 ? QStringLiteral("0000") : i >= 4 ? QStringLiteral("0") : QString();
            codiciLaut[size_t(i)].clear();
        }
    };
    auto difettoLaut = [](int i) { return i == 2 ? QStringLiteral("0000") : i >= 4 ? QStringLiteral("0") : QString(); };
    QString cognome, nome, nascita;   // the foreign identification
    QString CFPCORR;

    auto riconcilia = [&](const QString &chiave) {
        const QString c = trimBlanks(cognome), n = trimBlanks(nome), d = trimBlanks(nascita);
        // One registry row per person: the one the registry held before the
        // run (the first by key), else the first this run made.
        QString scelta;
        qsizetype primaFatta = -1;
        auto q = db.openCursor(QStringLiteral("SELECT CFP FROM PERCPARCELLE WHERE TRIM(APARC_1) = ? AND "
                                              "TRIM(APARC_2) = ? AND TRIM(APARC_4) = ? ORDER BY CFP"),
                               {c, n, d});
        while (q->next()) {
            const QString cfp = q->field(0).toText();
            const qsizetype fatta = parcelleNuove.indexOf(fiscalKey(cfp));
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
        const db::Params chiaveCert{chiave, CODAZISOST, CFDSOST, CFSSOST};
        if (db.scalar(QStringLiteral("SELECT 1 FROM QUADROLAUT WHERE CFP = ? AND CODAZI = ? AND CFD = ? AND CFS = ? LIMIT 1"),
                      chiaveCert)
                .isNull())
            return;
        db::Params p{scelta};
        p.insert(p.end(), chiaveCert.begin(), chiaveCert.end());
        db.execute(QStringLiteral("UPDATE QUADROLAUT SET CFP = ? WHERE CFP = ? AND CODAZI = ? AND CFD = ? AND CFS = ?"), p);
        if (fiscalKey(scelta) != fiscalKey(chiave))
            db.execute(QStringLiteral("DELETE FROM PERCPARCELLE WHERE TRIM(APARC_1) = ? AND TRIM(APARC_2) = ? AND "
                                      "TRIM(APARC_4) = ? AND CFP = ?"),
                       {c, n, d, chiave});
    };

    auto concludi = [&] {
        bool datiPerc = false, datiCert = false;
        for (int i = 1; i <= 14; ++i)
            datiPerc = datiPerc || trimBlanks(aparc[size_t(i)]) != difettiAparc[i];
        for (int i = 1; i <= 13; ++i)
            datiCert = datiCert || trimBlanks(lautv[size_t(i)]) != difettoLaut(i);
        const QString chiave = CFPCORR;
        const bool straniero = chiave.startsWith(kStraniero);
        if (!straniero) {
            cognome.clear();
            nome.clear();
            nascita.clear();
        }
        if (datiPerc) {
            auto q = db.openQuery(QStringLiteral("SELECT APARC_1, APARC_2, APARC_4 FROM PERCPARCELLE WHERE CFP = ?"),
                                  {fiscalKey(chiave)});
            if (q->eof()) {
                auto r = parcelle.nuova();
                auto a = [&](int n, const QString &v) { parcelle.imposta(r, QStringLiteral("APARC_%1").arg(n), v); };
                parcelle.imposta(r, QStringLiteral("CFP"), chiave);
                const auto &v = aparc;
                a(1, tagliaDestra(v[1], 30));
                a(2, tagliaDestra(v[2], 20));
                a(3, tagliaDestra(v[3], 1));
                a(4, v[4].mid(4, 4) + v[4].mid(2, 2) + v[4].mid(0, 2));
                a(5, tagliaDestra(v[5], 40));
                a(6, tagliaDestra(v[6], 2));
                a(7, tagliaDestra(v[7], 40));
                // The region and the state as the fee payee registry stores
                // its digit boxes, zero-padded ("00", "000" when empty); the
                // province as its text box stores it.
                a(8, tagliaDestra(v[8], 2));
                a(9, padLeftZeros(v[9], 2));
                a(10, tagliaDestra(v[10], 35));
                a(11, tagliaDestra(v[11], 30));
                a(12, tagliaDestra(v[12], 40));
                a(13, tagliaDestra(v[13], 35));
                a(14, padLeftZeros(v[14], 3));
                parcelle.inserisci(r);
                parcelleNuove << fiscalKey(chiave);
                if (straniero) {
                    cognome = r[size_t(parcelle.indice(QStringLiteral("APARC_1")))].toText();
                    nome = r[size_t(parcelle.indice(QStringLiteral("APARC_2")))].toText();
                    nascita = r[size_t(parcelle.indice(QStringLiteral("APARC_4")))].toText();
                }
            } else if (straniero) {
                q->moveFirst();
                cognome = q->text(QStringLiteral("APARC_1"));
                nome = q->text(QStringLiteral("APARC_2"));
                nascita = q->text(QStringLiteral("APARC_4"));
            }
        }
        if (datiCert) {
            auto r = laut.nuova();
            laut.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
            laut.imposta(r, QStringLiteral("CFD"), CFDSOST);
            laut.imposta(r, QStringLiteral("CFS"), CFSSOST);
            laut.imposta(r, QStringLiteral("CFP"), chiave);
            laut.imposta(r, QStringLiteral("SEQ"), prossimo(QStringLiteral("QUADROLAUT")));
            laut.imposta(r, QStringLiteral("LAUT_1"), tagliaDestra(lautv[1], 1));
            laut.imposta(r, QStringLiteral("LAUT_2"), tagliaDestra(lautv[2], 4));
            laut.imposta(r, QStringLiteral("LAUT_3"), tuttoBianco(lautv[3]) ? QStringLiteral("0") : QStringLiteral("1"));
            for (int i = 4; i <= 13; ++i)
                laut.imposta(r, QStringLiteral("LAUT_%1").arg(i), importo(lautv[size_t(i)], codiciLaut[size_t(i)]).toDouble());
            laut.inserisci(r);
            certificazioneScritta();
        }
        if (straniero)
            riconcilia(chiave);
    };

    pulisci();
    certificazioni(
        QLatin1Char('H'), u"AU000000", cancella, concludi, pulisci, [&](const QString &) { pulisci(); },
        [&](const QString &cc, const QString &cfp) {
            CFPCORR = cfp;
            const QString codice = cc.left(8);
            const QString colonna = cc.mid(5, 3);
            const QString v = trimBlanks(cc.mid(8));
            if (!colonnaAU(colonna))
                fuoriTracciato(codice, v);
            const int col = colonna.toInt();
            if (col <= 15) {
                aparc[size_t(col - 1)] = v;
            } else {
                if (col >= 19)
                    importo(v, codice);
                lautv[size_t(col - 15)] = v;
                codiciLaut[size_t(col - 15)] = codice;
            }
        });
    aggiornaFrontespizio(QStringLiteral("LAUT"));
}

// ---- the run ------------------------------------------------------------------------

RicaricaDichiarazione::RicaricaDichiarazione(db::Database &db, OpzioniRicarica opzioni) : m_db(db), m_o(std::move(opzioni))
{
    m_o.cfd = sedici(trimBlanks(m_o.cfd));
    m_o.codazi = companyCode(m_o.codazi);
}

RicaricaDichiarazione::~RicaricaDichiarazione() = default;

EsitoRicarica RicaricaDichiarazione::esegui()
{
    Stato s(m_db, m_o, *this);
    try {
        s.totaleCertificazioni = int(
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT CFS, CFP, SEQ FROM SUPPMAGNETICO WHERE CFD = ? "
                                       "AND substr(CAMPO, 1, 1) IN ('G', 'H') AND substr(CAMPO, 2, 8) NOT IN "
                                       "('DA000000', 'AU000000'))"),
                        {m_o.cfd})
                .toInt());
        db::Transaction t(m_db);
        s.frontespizioRicaricato();
        s.quadroST();
        s.quadroSX();
        s.lavoroDipendente();
        s.lavoroAutonomo();
        s.chiudiContatori();
        t.commit();
    } catch (const ErroreRicarica &) {
        throw;
    } catch (const db::DbError &e) {
        throw ErroreRicarica(e.code(), e.description(), s.sezione);
    } catch (const std::exception &e) {
        throw ErroreRicarica(0, QString::fromStdString(e.what()), s.sezione);
    }
    return s.esito;
}

} // namespace kv::ricarica
