#include "ricarica.h"

#include "lettura.h"
#include "letturab.h"

#include "shared/conteggi.h"
#include "shared/keys.h"
#include "shared/numbers.h"

#include <QHash>
#include <array>
#include <memory>
#include <set>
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
    int indice(const QString &colonna) const { return posizione.value(colonna.toUpper(), -1); }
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
    std::array<Scrittura, 4> ldip;
    // Where each field of the four tables stands in a row (and the second
    // field of a pair).
    std::array<std::vector<std::pair<int, int>>, 4> colonne;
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
        if (!treCifre(colonna) || colonna.toInt() > 11)
            fuoriTracciato(codice, valore);
        const int col = colonna.toInt();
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
        if (!treCifre(rigo) || !treCifre(colonna))
            fuoriTracciato(codice, valore);
        const int L = rigo.toInt();
        const int C = colonna.toInt();
        if (L == 0 || L == 2 || L > 35)
            fuoriTracciato(codice, valore);
        int riga, col;
        if (L == 1) {
            riga = 1;
            col = C;
        } else if (L == 35) {
            riga = 1;
            col = C + 7;
        } else if (L == 4) {
            riga = 1;
            col = C + 1;
        } else {
            riga = L - 3;   // rigo 3 lands in row 0, never stored
            col = C + 1;
        }
        if (col > 10)
            fuoriTracciato(codice, valore);
        if (col >= 1 && col <= 7)
            importo(valore, codice);
        g[size_t(riga)][size_t(col)] = valore;
    }
    for (int R = 1; R <= 31; ++R) {
        auto r = sx.nuova();
        sx.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        sx.imposta(r, QStringLiteral("CFD"), CFDSOST);
        sx.imposta(r, QStringLiteral("SEQ"), zeri(R, 3));
        for (int k = 1; k <= 7; ++k)
            sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                       importo(g[size_t(R)][size_t(k)], QStringLiteral("SX")).format(QStringLiteral("###########.0#")));
        for (int k = 8; k <= 10; ++k)
            sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                       trimBlanks(g[size_t(R)][size_t(k)]) != u"0" ? QStringLiteral("1") : QStringLiteral("0"));
        sx.inserisci(r);
    }
    aggiornaFrontespizio(QStringLiteral("SX"));
}

// ---- employee income -------------------------------------------------------------

namespace {

// How a slot of a gathered certification becomes a field.
enum class Regola {
    Importo,          // amount; an empty slot leaves the field as a new row has it
    ContaSePresente,  // CONTROLLANUMERO of a slot that is not empty
    ContaSempre,      // CONTROLLANUMERO, an empty slot 0
    Flag,             // "1" for exactly "1", else "0"
    Testo,            // the slot, trimmed
    TestoSePresente,  // the slot when it is not empty
    Segno,            // the printed mark "N"
    DataSempre,       // DDMMYYYY to YYYYMMDD, an empty slot the empty text
    Data,             // the same, "00000000" for a slot of value 0
    Coppia,           // two fields from the A and B pairs
    Codice3,          // LDIP3_1 from three slots
    Mesi,             // the twelve month flags, inverted
    GiornoMese,       // the two pairs exchanged, "0000" for a slot of value 0
    DueCifre,         // the last two characters of "00" and the slot
    FlagNonZero,      // "1" when the slot's leading number is not 0
};

struct CampoLdip {
    int campo;
    int slot;
    Regola regola;
};

// QUADROLDIP1 from the DB columns 1 to 61.
std::vector<CampoLdip> campiLdip1()
{
    using R = Regola;
    std::vector<CampoLdip> t{{1, 1, R::Importo}, {2, 2, R::Importo}, {3, 4, R::Importo}, {4, 5, R::ContaSePresente},
                             {5, 10, R::Importo}, {6, 3, R::Flag}};
    for (int f = 7; f <= 20; ++f)
        t.push_back({f, f + 4, R::Importo});
    t.push_back({21, 26, R::Importo});
    t.push_back({22, 25, R::Importo});
    for (int f = 23; f <= 26; ++f)
        t.push_back({f, f + 4, R::Importo});
    t.push_back({28, 33, R::Importo});
    t.push_back({29, 34, R::Importo});
    t.push_back({30, 35, R::Flag});
    t.push_back({31, 36, R::ContaSempre});
    for (int f = 32; f <= 36; ++f)
        t.push_back({f, f + 5, R::Importo});
    t.push_back({37, 42, R::Testo});
    t.push_back({38, 43, R::Testo});
    t.push_back({39, 44, R::Testo});
    for (int f = 40; f <= 55; ++f)
        t.push_back({f, f + 5, R::Importo});
    t.push_back({56, 61, R::Testo});
    t.push_back({57, 0, R::Segno});
    t.push_back({58, 6, R::Importo});
    t.push_back({59, 7, R::TestoSePresente});
    t.push_back({60, 8, R::Importo});
    t.push_back({61, 9, R::Importo});
    t.push_back({62, 31, R::Importo});
    t.push_back({63, 32, R::TestoSePresente});
    return t;
}

// QUADROLDIP2 from the DB columns 62 to 127 and the A/B pairs.
std::vector<CampoLdip> campiLdip2()
{
    using R = Regola;
    std::vector<CampoLdip> t;
    for (int f = 1; f <= 5; ++f)
        t.push_back({f, f, R::Importo});
    t.push_back({6, 6, R::DataSempre});
    t.push_back({7, 7, R::DataSempre});
    t.push_back({8, 8, R::Coppia});
    t.push_back({10, 9, R::Coppia});
    t.push_back({12, 24, R::Coppia});
    t.push_back({14, 25, R::Importo});
    t.push_back({15, 10, R::Importo});
    t.push_back({16, 11, R::ContaSePresente});
    t.push_back({17, 12, R::Flag});
    t.push_back({18, 13, R::Importo});
    t.push_back({19, 14, R::Testo});
    t.push_back({20, 15, R::Importo});
    t.push_back({21, 16, R::Testo});
    t.push_back({22, 17, R::Importo});
    t.push_back({23, 18, R::Importo});
    t.push_back({24, 19, R::Testo});
    t.push_back({25, 20, R::Importo});
    t.push_back({26, 21, R::Testo});
    t.push_back({27, 22, R::Importo});
    t.push_back({28, 23, R::Importo});
    t.push_back({29, 26, R::Importo});
    t.push_back({30, 27, R::Importo});
    t.push_back({31, 28, R::Testo});
    t.push_back({32, 29, R::Importo});
    t.push_back({33, 30, R::Testo});
    t.push_back({34, 31, R::Importo});
    t.push_back({35, 32, R::Importo});
    t.push_back({36, 33, R::Testo});
    t.push_back({41, 39, R::Importo});
    t.push_back({42, 40, R::Importo});
    for (int f = 48; f <= 50; ++f)
        t.push_back({f, f - 5, R::Importo});
    t.push_back({51, 46, R::Testo});
    for (int f = 52; f <= 68; ++f)
        t.push_back({f, f - 5, R::Importo});
    t.push_back({71, 64, R::Testo});
    t.push_back({72, 65, R::Testo});
    t.push_back({73, 66, R::Importo});
    t.push_back({74, 34, R::Coppia});
    for (int f = 76; f <= 78; ++f)
        t.push_back({f, f - 41, R::Importo});
    t.push_back({79, 38, R::Flag});
    t.push_back({80, 41, R::Importo});
    t.push_back({81, 42, R::Importo});
    return t;
}

// QUADROLDIP3 from the DC columns (slots as the decoder fills them).
std::vector<CampoLdip> campiLdip3()
{
    using R = Regola;
    std::vector<CampoLdip> t{{1, 1, R::Codice3}};
    for (int f = 2; f <= 4; ++f)
        t.push_back({f, f + 2, R::Testo});
    for (int f = 5; f <= 8; ++f)
        t.push_back({f, f + 2, R::Flag});
    t.push_back({9, 11, R::Importo});
    t.push_back({10, 12, R::Importo});
    t.push_back({11, 13, R::ContaSempre});
    t.push_back({12, 14, R::ContaSempre});
    t.push_back({13, 15, R::Flag});
    t.push_back({14, 16, R::Mesi});
    for (int f = 15; f <= 17; ++f)
        t.push_back({f, f + 2, R::Testo});
    t.push_back({18, 20, R::GiornoMese});
    t.push_back({19, 21, R::Testo});
    t.push_back({20, 22, R::Testo});
    t.push_back({21, 23, R::ContaSempre});
    t.push_back({22, 24, R::Importo});
    for (int f = 23; f <= 25; ++f)
        t.push_back({f, f + 2, R::Testo});
    // The four rows of columns 28 to 36: field = slot - 2.
    const Regola blocco[9] = {R::Testo, R::Data, R::Data, R::Importo, R::ContaSempre,
                              R::ContaSempre, R::ContaSempre, R::ContaSempre, R::Importo};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 9; ++c)
            t.push_back({26 + 9 * k + c, 28 + 9 * k + c, blocco[c]});
    t.push_back({62, 64, R::ContaSempre});
    t.push_back({63, 65, R::Importo});
    t.push_back({64, 66, R::Importo});
    for (int f = 65; f <= 77; ++f)
        t.push_back({f, f + 2, R::ContaSempre});
    t.push_back({78, 80, R::Importo});
    for (int f = 79; f <= 81; ++f)
        t.push_back({f, f + 2, R::Flag});
    t.push_back({82, 84, R::Data});
    t.push_back({83, 85, R::Data});
    for (int f = 84; f <= 87; ++f)
        t.push_back({f, f + 2, R::Importo});
    t.push_back({88, 90, R::Testo});
    for (int f = 89; f <= 91; ++f)
        t.push_back({f, f + 2, R::Data});
    t.push_back({92, 94, R::ContaSempre});
    for (int f = 93; f <= 100; ++f)
        t.push_back({f, f + 2, R::Testo});
    t.push_back({101, 103, R::Importo});
    t.push_back({102, 104, R::Testo});
    t.push_back({124, 105, R::ContaSempre});
    t.push_back({103, 106, R::Testo});
    t.push_back({125, 107, R::ContaSempre});
    t.push_back({104, 108, R::Testo});
    t.push_back({126, 109, R::ContaSempre});
    t.push_back({105, 110, R::Testo});
    t.push_back({127, 111, R::ContaSempre});
    for (int f = 106; f <= 113; ++f)
        t.push_back({f, f + 6, R::Importo});
    t.push_back({128, 120, R::Importo});
    t.push_back({129, 121, R::Data});
    t.push_back({130, 122, R::Testo});
    t.push_back({131, 123, R::Testo});
    for (int f = 114; f <= 116; ++f)
        t.push_back({f, f + 10, R::Importo});
    t.push_back({117, 127, R::Flag});
    t.push_back({118, 128, R::Testo});
    t.push_back({119, 129, R::Testo});
    t.push_back({120, 130, R::GiornoMese});
    t.push_back({121, 131, R::GiornoMese});
    t.push_back({122, 132, R::Testo});
    t.push_back({123, 133, R::Flag});
    return t;
}

// QUADROLDIP4 from the DD columns; columns 5, 9, 13, 18, 23, 28 and 33 are
// values the writer computes and no field holds.
std::vector<CampoLdip> campiLdip4()
{
    using R = Regola;
    std::vector<CampoLdip> t;
    const std::set<int> saltate{5, 9, 13, 18, 23, 28, 33};
    const std::set<int> dueCifre{1, 31, 36, 44};
    const std::set<int> testi{11, 15, 19, 23, 27, 28, 35, 46, 63, 64};
    int slot = 0;
    for (int f = 1; f <= 66; ++f) {
        do
            ++slot;
        while (saltate.count(slot));
        Regola r = R::Importo;
        if (dueCifre.count(f))
            r = R::DueCifre;
        else if (testi.count(f))
            r = R::Testo;
        else if (f == 29 || f == 30)
            r = R::FlagNonZero;
        else if (f == 65 || f == 66)
            r = R::GiornoMese;
        t.push_back({f, slot, r});
    }
    return t;
}

const std::array<std::vector<CampoLdip>, 4> &campiLdip()
{
    static const std::array<std::vector<CampoLdip>, 4> t{campiLdip1(), campiLdip2(), campiLdip3(), campiLdip4()};
    return t;
}

// One gathered certification: the slots of the five arrays and the element
// each slot came from (for the messages).
struct Certificazione {
    std::array<QString, 12> DA;
    std::array<QString, 62> DB1;
    std::array<QString, 67> DB2;
    std::array<QString, 134> DC;
    std::array<QString, 74> DD;
    QHash<const QString *, QString> elemento;

    void pulisci()
    {
        DA.fill({});
        DB1.fill({});
        DB2.fill({});
        DC.fill({});
        DD.fill({});
        elemento.clear();
    }
    template <size_t N> static bool qualcosa(const std::array<QString, N> &a, size_t ultimo)
    {
        for (size_t i = 1; i <= ultimo && i < N; ++i)
            if (!a[i].isEmpty())
                return true;
        return false;
    }
    bool datiPercettore() const { return qualcosa(DA, 11); }
    bool datiCertificato() const
    {
        return qualcosa(DB1, 61) || qualcosa(DB2, 66) || qualcosa(DC, 133) || qualcosa(DD, 73);
    }
};

} // namespace

void RicaricaDichiarazione::Stato::lavoroDipendente()
{
    mostra(Sezione::LavDipendente);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('G')))
        return;
    if (!preparatoLdip) {
        for (int k = 0; k < 4; ++k)
            ldip[size_t(k)].prepara(db, QStringLiteral("QUADROLDIP%1").arg(k + 1));
        percettori.prepara(db, QStringLiteral("PERCETTORI"));
        for (int k = 0; k < 4; ++k)
            for (const CampoLdip &c : campiLdip()[size_t(k)]) {
                const QString prefisso = QStringLiteral("LDIP%1_").arg(k + 1);
                colonne[size_t(k)].push_back({ldip[size_t(k)].indice(prefisso + QString::number(c.campo)),
                                              ldip[size_t(k)].indice(prefisso + QString::number(c.campo + 1))});
            }
        preparatoLdip = true;
    }
    auto cancella = [&] {
        if (o.accodaDip)
            return;
        for (int k = 1; k <= 4; ++k)
            db.execute(QStringLiteral("DELETE FROM QUADROLDIP%1 WHERE CFD = ? AND CFS = ? AND CODAZI = ?").arg(k),
                       {CFDSOST, CFSSOST, CODAZISOST});
    };
    cancella();
    esito.acquisita = true;

    Certificazione cert;
    cert.pulisci();
    std::unique_ptr<db::Statement> cercaPercettore;
    struct DatiPercettore {
        std::array<QString, 12> DA;
        QString defunto;
    };
    // Node-based: a payee's thirteen texts are not moved as the map grows.
    std::unordered_map<QString, DatiPercettore> datiPercettori;
    QString CFPCORR;
    std::int64_t numeroRaccolto = 0;   // the open certification's SEQ as a number

    // The value a rule gives a field, or nothing when the field keeps its
    // new-row value.
    auto valore = [&](const Scrittura &s, int indice, int numeroCampo, int tabella, const QString &slot,
                      const QString *sorgente, Regola r) -> std::optional<db::Value> {
        const QString t = trimBlanks(slot);
        const auto elemento = [&] { return cert.elemento.value(sorgente); };
        const auto campo = [&] { return QStringLiteral("LDIP%1_%2").arg(tabella + 1).arg(numeroCampo); };
        switch (r) {
        case Regola::Importo:
            if (t.isEmpty())
                return std::nullopt;
            return db::Value(importo(t, elemento()).toDouble());
        case Regola::ContaSePresente:
            if (t.isEmpty())
                return std::nullopt;
            return CONTROLLANUMERO(slot);
        case Regola::ContaSempre: return CONTROLLANUMERO(slot);
        case Regola::Flag: return db::Value(t == u"1" ? QStringLiteral("1") : QStringLiteral("0"));
        case Regola::Testo:
        case Regola::TestoSePresente: {
            if (r == Regola::TestoSePresente && t.isEmpty())
                return std::nullopt;
            if (s.numerica[size_t(indice)]) {
                // A number field takes a whole number; blank is 0.
                if (t.isEmpty())
                    return db::Value(0);
                bool ok = false;
                const qlonglong n = t.toLongLong(&ok);
                if (!ok)
                    rifiuta(ErrTipo, QStringLiteral("Valore non numerico nell'elemento %1 per il campo %2: \"%3\"")
                                         .arg(elemento(), campo(), t));
                return db::Value(std::int64_t(n));
            }
            return db::Value(t);
        }
        case Regola::Segno: return db::Value(QStringLiteral("N"));
        case Regola::DataSempre: return db::Value(rovescia(t));
        case Regola::Data:
            return db::Value(leadingNumber(slot) == 0 ? QStringLiteral("00000000") : rovescia(slot));
        case Regola::Mesi: {
            if (leadingNumber(t) == 0)
                return db::Value(QStringLiteral("000000000000"));
            QString m;
            for (QChar ch : slot)
                m += ch == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
            return db::Value(trimBlanks(m));
        }
        case Regola::GiornoMese:
            if (t.isEmpty() || leadingNumber(t) == 0)
                return db::Value(QStringLiteral("0000"));
            return db::Value(slot.mid(2, 2) + slot.mid(0, 2));
        case Regola::DueCifre: return db::Value(padLeftZeros(t, 2).right(2));
        case Regola::FlagNonZero:
            return db::Value(leadingNumber(slot) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        case Regola::Coppia:
        case Regola::Codice3: break;
        }
        return std::nullopt;
    };

    auto scrivi = [&] {
        const bool datiPerc = cert.datiPercettore();
        const bool datiCert = cert.datiCertificato();
        if (!cercaPercettore)
            cercaPercettore = db.prepareStatement(QStringLiteral("SELECT 1 FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"));
        const QString chiave = fiscalKey(CFPCORR);
        // The payee's data as its group carried them (the file sends them
        // with the payee's first certification only).
        std::optional<DatiPercettore> dati;
        if (datiPerc) {
            dati = DatiPercettore{cert.DA, trimBlanks(cert.DB2[64])};
            datiPercettori.insert_or_assign(chiave, *dati);
        } else if (const auto it = datiPercettori.find(chiave); datiCert && it != datiPercettori.end()) {
            // A certification of a linked agent inside the payee's group:
            // without the payee under the agent's code it would be lost at
            // the next generation, so the payee is registered from its group.
            dati = it->second;
        }
        if (dati && cercaPercettore->scalar({CODAZISOST, chiave}).isNull()) {
            const auto &DA = dati->DA;
            auto r = percettori.nuova();
            auto p = [&](const char *c, const QString &v) { percettori.imposta(r, QString::fromLatin1(c), v); };
            p("CFP", CFPCORR);
            p("CODAZI", CODAZISOST);
            p("PERC_1", cut(DA[1], 24));
            p("PERC_2", cut(DA[2], 20));
            p("PERC_3", cut(DA[3], 1));
            p("PERC_4", rovescia(trimBlanks(DA[4])));
            p("PERC_5", cut(DA[5], 40));
            p("PERC_6", cut(DA[6], 2));
            p("PERC_14", cut(DA[7], 1));
            const QString categoria = cut(DA[8], 2);
            p("PERC_7", categoria);
            p("PERC_8", padded(DA[9], 40));
            p("PERC_9", padded(DA[10], 2));
            p("PERC_10", cut(DA[11], 4));
            const bool erede = categoria == u"Z";
            const QString defunto = erede ? dati->defunto : QString();
            p("PERC_11", erede ? QStringLiteral("E") : QStringLiteral("D"));
            p("PERC_13", defunto);
            p("PERC_12", CODAZISOST);
            percettori.inserisci(r);
            if (erede)
                db.execute(QStringLiteral("UPDATE PERCETTORI SET PERC_13 = ?, PERC_11 = 'X' WHERE CFP = ? AND CODAZI = ?"),
                           {CFPCORR, defunto, CODAZISOST});
        }
        if (!datiCert)
            return;
        const std::int64_t seq = prossimo(QStringLiteral("QUADROLDIP1"));
        const QString *sorgenti[4] = {cert.DB1.data(), cert.DB2.data(), cert.DC.data(), cert.DD.data()};
        for (int k = 0; k < 4; ++k) {
            Scrittura &s = ldip[size_t(k)];
            auto r = s.nuova();
            s.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
            s.imposta(r, QStringLiteral("CFD"), CFDSOST);
            s.imposta(r, QStringLiteral("CFS"), CFSSOST);
            s.imposta(r, QStringLiteral("CFP"), CFPCORR);
            s.imposta(r, QStringLiteral("SEQ"), seq);
            const auto &campi = campiLdip()[size_t(k)];
            const auto &pos = colonne[size_t(k)];
            for (size_t i = 0; i < campi.size(); ++i) {
                const CampoLdip &c = campi[i];
                const QString *slot = &sorgenti[k][c.slot];
                if (c.regola == Regola::Importo && slot->isEmpty())
                    continue;   // the field keeps its new-row value
                if (c.regola == Regola::Coppia) {
                    if (trimBlanks(*slot).isEmpty())
                        continue;
                    r[size_t(pos[i].first)] = slot->mid(0, 2);
                    r[size_t(pos[i].second)] = slot->mid(2, 2);
                    continue;
                }
                if (c.regola == Regola::Codice3) {
                    // Rebuilt by position: a blank holds the place of a
                    // missing character.
                    QString codice;
                    bool qualcuno = false;
                    for (int j = 1; j <= 3; ++j) {
                        const QString p = trimBlanks(cert.DC[size_t(j)]);
                        qualcuno = qualcuno || !p.isEmpty();
                        codice += p.isEmpty() ? QStringLiteral(" ") : p;
                    }
                    while (codice.endsWith(QLatin1Char(' ')))
                        codice.chop(1);
                    r[size_t(pos[i].first)] = qualcuno ? codice : QString();
                    continue;
                }
                if (const auto v = valore(s, pos[i].first, c.campo, k, *slot, slot, c.regola))
                    r[size_t(pos[i].first)] = *v;
            }
            s.inserisci(r);
        }
        certificazioneScritta();
    };

    auto decodifica = [&](const QString &cc, std::int64_t seqNumero) {
        const QString quadro = cc.left(2);
        if (quadro != u"DA" && quadro != u"DB" && quadro != u"DC" && quadro != u"DD")
            return;   // another quadro: ignored
        const QString colonna = cc.mid(5, 3);
        const QString v = trimBlanks(cc.mid(8));
        const QString codice = cc.left(8);
        auto metti = [&](QString &slot, const QString &valore) {
            slot = valore;
            cert.elemento.insert(&slot, codice);
        };
        if (formaAB(colonna)) {
            if (quadro != u"DB")
                return;
            const int n = colonna.mid(1).toInt();
            int slot = n == 69 ? 8 : n == 70 ? 9 : n == 85 ? 24 : n == 95 ? 34 : 0;
            if (!slot)
                return;
            const QString coppia = (QStringLiteral("00") + v).right(2);
            if (colonna.at(0) == QLatin1Char('A'))
                metti(cert.DB2[size_t(slot)], coppia);
            else
                metti(cert.DB2[size_t(slot)], cert.DB2[size_t(slot)] + coppia);
            return;
        }
        if (!treCifre(colonna))
            fuoriTracciato(codice, v);
        const int c = colonna.toInt();
        if (quadro == u"DA") {
            if (c >= 1 && c <= 12)
                metti(cert.DA[size_t(c - 1)], v);
        } else if (quadro == u"DB") {
            if (c >= 1 && c <= 61)
                metti(cert.DB1[size_t(c)], v);
            else if ((c >= 62 && c <= 68) || (c >= 71 && c <= 84) || (c >= 86 && c <= 94) || (c >= 96 && c <= 127))
                metti(cert.DB2[size_t(c - 61)], v);
        } else if (quadro == u"DC") {
            if (c >= 1 && c <= 27) {
                metti(cert.DC[size_t(c)], v);
            } else if (c >= 28 && c <= 36) {
                // Four rows a certification: the n-th of a payee has rows
                // 4n-3 to 4n.
                const std::int64_t base = 4 * (std::max<std::int64_t>(seqNumero, 1) - 1) + 1;
                const std::int64_t riga = std::int64_t(leadingNumber(cc.mid(2, 3)));
                const std::int64_t k = riga - base;
                if (k >= 0 && k <= 3)
                    metti(cert.DC[size_t(c + 9 * k)], v);
            } else if (c >= 37 && c <= 106) {
                metti(cert.DC[size_t(c + 27)], v);
            }
        } else if (c >= 1 && c <= 73) {
            metti(cert.DD[size_t(c)], v);
        }
    };

    certificazioni(
        QLatin1Char('G'), u"DA000000", cancella, scrivi, [&] { cert.pulisci(); },
        [&](const QString &seq) {
            numeroRaccolto = std::int64_t(leadingNumber(seq));
            cert.pulisci();
        },
        [&](const QString &cc, const QString &cfp) {
            CFPCORR = cfp;
            decodifica(cc, numeroRaccolto);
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
        // The oldest registry row of the same person (its key first).
        const db::Value scelta = db.scalar(QStringLiteral("SELECT CFP FROM PERCPARCELLE WHERE TRIM(APARC_1) = ? AND "
                                                          "TRIM(APARC_2) = ? AND TRIM(APARC_4) = ? ORDER BY CFP LIMIT 1"),
                                           {c, n, d});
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
        if (fiscalKey(scelta.toText()) != fiscalKey(chiave))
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
                a(8, v[8].left(2).leftJustified(2, QLatin1Char(' ')));
                a(9, v[9].left(2).leftJustified(2, QLatin1Char(' ')));
                a(10, tagliaDestra(v[10], 35));
                a(11, tagliaDestra(v[11], 30));
                a(12, tagliaDestra(v[12], 40));
                a(13, tagliaDestra(v[13], 35));
                a(14, tagliaDestra(v[14], 3));
                parcelle.inserisci(r);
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
            if (!treCifre(colonna) || colonna < u"002" || colonna > u"028")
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
