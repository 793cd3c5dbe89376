#pragma once
// What the loaders of a reload run share (the cover page, sections ST and
// SX, employee income and self-employment, one file each): the run's state,
// the tables it adds rows to, and the small readings of element texts.
// Private to the reload.
#include "ricarica.h"

#include "shared/lettura.h"

#include "shared/centesimi.h"
#include "shared/conteggi.h"
#include "shared/controllovalori.h"
#include "shared/elementiprevisti.h"
#include "shared/fiscal.h"
#include "shared/keys.h"
#include "shared/numbers.h"
#include "shared/tabellecodici.h"
#include "platform/win1252.h"

#include <QHash>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace kv::ricarica {

inline const QString CR = QStringLiteral("\r");
inline const QString kStraniero = QStringLiteral("*STRANIERO");

// A value a field's entry box would refuse, met while a row is stored.
struct ValoreNonAmmesso : std::runtime_error {
    explicit ValoreNonAmmesso(const QString &d) : std::runtime_error(d.toStdString()), descrizione(d) {}
    QString descrizione;
};

// The element each value of the row being built came from, by column: a
// slot a column, and only the slots filled emptied again for the next row.
struct ElementiDellaRiga {
    std::vector<QString> perColonna;
    std::vector<int> riempite;

    void insert(int colonna, const QString &elemento)
    {
        if (size_t(colonna) >= perColonna.size())
            perColonna.resize(size_t(colonna) + 1);
        perColonna[size_t(colonna)] = elemento;
        riempite.push_back(colonna);
    }
    QString value(int colonna) const
    {
        return size_t(colonna) < perColonna.size() ? perColonna[size_t(colonna)] : QString();
    }
    void clear()
    {
        for (int c : riempite)
            perColonna[size_t(c)] = QString();
        riempite.clear();
    }
};

// One table the run adds rows to: its columns, the values a new row starts
// with (the table's defaults) and one prepared insert.
struct Scrittura {
    QString tabella;
    QStringList colonne;
    std::vector<db::Value> predefiniti;
    std::vector<bool> numerica;
    QHash<QString, int> posizione;
    std::unique_ptr<db::Statement> inserimento;
    // The elements the values of the row being built came from, by column.
    mutable ElementiDellaRiga elementi;
    // Each column's entry box (null where no screen writes the column),
    // found once: the checks run for every value of every row.
    std::vector<const Campo *> caselle;
    // The same where valoreErrato checks anything: the rest pass whatever
    // they hold and are not looked at.
    std::vector<const Campo *> verificate;
    // The columns that hold a fiscal code (the keys CFD, CFS, CFP and the
    // boxes of one): stored in capitals whatever case the file has, as
    // every door stores them.
    std::vector<size_t> fiscali;
    // Each column's value last found good: the next row most often holds
    // the same, which needs no second look.
    mutable std::vector<std::optional<db::Value>> buoni;
    // Each column's code table (none for most), checked through the run's
    // `codici`, and its width in characters (0 for no limit): a longer
    // value is refused naming its element, never cut by the archive.
    std::vector<std::optional<TabellaCodici>> tabelleCodici;
    std::vector<int> larghezze;
    CodiciDelleTabelle *codici = nullptr;
    // The columns any of those checks applies to, in order: the others
    // pass whatever they hold, and a row of hundreds of amounts is not
    // gone through column by column.
    std::vector<size_t> daControllare;

    void prepara(db::Database &db, const QString &tabella, CodiciDelleTabelle *codiciDelRun)
    {
        this->tabella = tabella;
        codici = codiciDelRun;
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
            larghezze.push_back(i >= 0 && info.columns[size_t(i)].isText ? info.columns[size_t(i)].width : 0);
            tabelleCodici.push_back(tabellaDelCampo(tabella, nome));
            const Campo *casella = campoDellArchivio(tabella, nome);
            caselle.push_back(casella);
            verificate.push_back(casella && valoreVerificato(*casella) ? casella : nullptr);
            const QString maiuscolo = nome.toUpper();
            if (maiuscolo == u"CFD" || maiuscolo == u"CFS" || maiuscolo == u"CFP" || (casella && campoCodiceFiscale(*casella)))
                fiscali.push_back(colonne.size() - 1);
        }
        for (size_t i = 0; i < larghezze.size(); ++i)
            if (verificate[i] || (codici && tabelleCodici[i]) || larghezze[i] > 0)
                daControllare.push_back(i);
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
    // The value is stored as the entry screens store it: capitals where
    // their boxes turn keys to capitals. `elemento` is the file's element
    // it came from, named if the value is refused.
    void imposta(std::vector<db::Value> &riga, const QString &colonna, const db::Value &v,
                 const QString &elemento = QString()) const
    {
        impostaIn(riga, indice(colonna), v, elemento);
    }
    // The same for the column at `i`, found once by the caller.
    void impostaIn(std::vector<db::Value> &riga, int i, const db::Value &v, const QString &elemento = QString()) const
    {
        const Campo *casella = caselle[size_t(i)];
        if (casella)
            riga[size_t(i)] = comeLoMemorizzaLoSchermo(*casella, v);
        else
            riga[size_t(i)] = v.isText() ? db::Value(spaziVisibili(v.toText())) : v;
        if (!elemento.isEmpty())
            elementi.insert(i, elemento);
    }
    // The row goes in only when every value is one its entry box takes: a
    // date that is none, a year or a code that is not one refuses the file
    // (the run's transaction then leaves the archive as it was).
    void inserisci(std::vector<db::Value> &riga)
    {
        maiuscoleFiscali(riga);
        controlla(riga);
        inserimento->execute(riga);
    }
    // Every fiscal code of the row in capitals, however its value was set.
    void maiuscoleFiscali(std::vector<db::Value> &riga) const
    {
        for (const size_t i : fiscali)
            if (i < riga.size() && riga[i].isText())
                if (const QString t = riga[i].toText(), m = codiceFiscaleMaiuscolo(t); m != t)
                    riga[i] = db::Value(m);
    }
    void controlla(const std::vector<db::Value> &riga) const
    {
        if (buoni.size() != riga.size())
            buoni.assign(riga.size(), std::nullopt);
        for (const size_t i : daControllare) {
            if (i >= riga.size())
                break;
            const bool tabellato = codici && tabelleCodici[i];
            const bool limitato = larghezze[i] > 0 && riga[i].isText();
            if ((!verificate[i] && !tabellato && !limitato) || (buoni[i] && *buoni[i] == riga[i]))
                continue;
            std::optional<QString> motivo;
            if (limitato && riga[i].toText().size() > larghezze[i])
                motivo = QStringLiteral("e' piu' lungo di %1 caratteri").arg(larghezze[i]);
            if (!motivo && verificate[i])
                motivo = valoreErrato(*verificate[i], riga[i]);
            if (!motivo && tabellato && !codici->ammesso(*tabelleCodici[i], riga[i]))
                motivo = motivoCodiceErrato(*tabelleCodici[i]);
            if (motivo) {
                const QString elemento = elementi.value(int(i));
                const QString dove = elemento.isEmpty() ? QString() : QStringLiteral(" (elemento %1)").arg(elemento);
                throw ValoreNonAmmesso(QStringLiteral("Valore non ammesso nel campo %1%2: \"%3\" %4")
                                           .arg(colonne[qsizetype(i)], dove, trimBlanks(riga[i].toText()), *motivo));
            }
            buoni[i] = riga[i];
        }
        elementi.clear();
    }
};

inline QString zeri(std::int64_t n, int larghezza)
{
    return QString::number(n).rightJustified(larghezza, QLatin1Char('0'), true);
}

// Sixteen characters, blank-filled, as the element carries a fiscal code.
inline QString sedici(const QString &t)
{
    return t.left(16).leftJustified(16, QLatin1Char(' '));
}

inline bool tuttoBianco(const QString &t)
{
    return trimBlanks(t).isEmpty();
}

// "YYYYMMDD" from "DDMMYYYY", each part padded with zeros.
inline QString dataArchivio(const QString &ddmmyyyy)
{
    return padLeftZeros(ddmmyyyy.mid(4, 4), 4) + padLeftZeros(ddmmyyyy.mid(2, 2), 2) + padLeftZeros(ddmmyyyy.mid(0, 2), 2);
}

// Characters 5-8, 3-4 and 1-2 of a text, as they stand.
inline QString rovescia(const QString &t)
{
    return t.mid(4, 4) + t.mid(2, 2) + t.mid(0, 2);
}

inline QString cut(const QString &v, int n)
{
    return trimBlanks(trimBlanks(v).left(n));
}

inline QString padded(const QString &v, int n)
{
    return trimBlanks(v).left(n).leftJustified(n, QLatin1Char(' '));
}

// The number a staged SEQ text stands for, as leadingNumber reads it. The
// staging writes digits only, read here in one pass with no text made; a
// number too long to be exact, or any other text, takes the full reading.
inline std::int64_t numeroSeq(const QString &t)
{
    std::int64_t n = 0;
    int cifre = 0;
    if (t.isEmpty())
        return std::int64_t(leadingNumber(t));
    for (QChar c : t) {
        if (c.unicode() < '0' || c.unicode() > '9' || ((n != 0 || c.unicode() != '0') && ++cifre > 15))
            return std::int64_t(leadingNumber(t));
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// Whether two staged SEQ texts stand for the same number. The staging pads
// them with zeros to 16, so equal texts settle it without reading either
// number: the loaders ask it for every element.
inline bool stessoNumero(const QString &a, const QString &b)
{
    return a == b || numeroSeq(a) == numeroSeq(b);
}

// The text cut to n characters, trailing blanks removed (fee payee fields).
inline QString tagliaDestra(const QString &v, int n)
{
    QString t = v.left(n);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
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
    // The codes of the authority's tables, each read once a run.
    CodiciDelleTabelle codici{db};

    Scrittura frontespizio, st, sx, sostituti, percettori, parcelle, laut;
    // The fee payees this run registered, in the order it made them.
    QStringList parcelleNuove;
    std::array<Scrittura, 4> ldip;
    // Whether a registry holds a key in small letters, by "table.field".
    std::map<QString, bool> conMinuscole;
    // Where each field of the layout of records G stands in its table's row.
    std::vector<int> posizioniG;
    bool preparatoLdip = false, preparatoLaut = false;

    Stato(db::Database &d, const OpzioniRicarica &op, RicaricaDichiarazione &r) : db(d), o(op), run(r) {}

    [[noreturn]] void rifiuta(int numero, const QString &testo) const { throw ErroreRicarica(numero, testo, sezione); }
    [[noreturn]] void fuoriTracciato(const QString &codice, const QString &valore) const
    {
        rifiuta(ErrIndice, QStringLiteral("Elemento %1 (valore \"%2\") non previsto dal tracciato").arg(codice, valore));
    }
    // An amount of element `codice`, for the box `campo`, each named when
    // it is refused.
    Money importo(const QString &testo, const QString &codice, QLatin1StringView campo) const
    {
        const QString t = trimBlanks(testo);
        if (t.isEmpty())
            return Money();
        const auto m = Money::fromText(t);
        if (!m)
            rifiuta(ErrTipo, QStringLiteral("Importo non valido nell'elemento %1 per il campo %2: \"%3\"").arg(codice, campo, t));
        // The archive holds cents: a finer amount is never rounded in silence.
        if (oltreIlCentesimo(t))
            rifiuta(ErrTipo, QStringLiteral("Importo con piu' di due decimali nell'elemento %1 per il campo %2: \"%3\"")
                                 .arg(codice, campo, t));
        return *m;
    }
    Money importo(const QString &testo, const QString &codice, const QString &campo) const
    {
        const QByteArray c = campo.toLatin1();
        return importo(testo, codice, QLatin1StringView(c));
    }

    void mostra(Sezione s)
    {
        sezione = s;
        if (run.etichetta)
            run.etichetta(nomeSezione(s) + QStringLiteral(" in caricamento - ") + o.descrizione + QStringLiteral(" -"));
    }
    // A value the layout cuts to its field: stored cut, and listed in the
    // closing message of the run when the cut dropped anything but blanks.
    QString taglia(const QString &originale, const QString &tagliato, const QString &campo,
                   const QString &elemento, int larghezza)
    {
        if (trimBlanks(tagliato) != trimBlanks(originale))
            esito.troncati << QStringLiteral("%1 (elemento %2): \"%3\" troncato a %4 caratteri")
                                  .arg(campo, elemento, trimBlanks(originale))
                                  .arg(larghezza);
        return tagliato;
    }
    void certificazioneScritta()
    {
        ++esito.certificazioni;
        if (run.avanzamento)
            run.avanzamento(esito.certificazioni, std::max(totaleCertificazioni, esito.certificazioni));
    }

    // The certifications of the declaration: its staged G and H rows of
    // distinct agent, payee and number (as the engine's DISTINCT tells them
    // on these columns, trailing blanks aside), agent elements left out.
    int totaleDaMostrare();

    // The staged rows of one record type for the declaration, in file order.
    // The staging adds the rows in the order of SERVIZIO, so the private
    // table's own order is that order, with no sort.
    std::unique_ptr<db::Cursor> righe(QChar tipo)
    {
        return db.openCursor(QStringLiteral("SELECT CFS, CFP, SEQ, CAMPO FROM SUPPMAGNETICO WHERE %1 ORDER BY rowid")
                                 .arg(righeStaged(QStringLiteral("?2"))),
                             {o.cfd, QString(tipo)});
    }
    bool haRighe(QChar tipo)
    {
        return !db.scalar(QStringLiteral("SELECT 1 FROM SUPPMAGNETICO WHERE %1 LIMIT 1").arg(righeStaged(QStringLiteral("?2"))),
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

    // The key a registry holds in small letters for the code `chiave` (in
    // capitals, as this run stores it), as a release before or another tool
    // could leave it; `condizione` (with ?2 on) narrows the registry. This
    // run storing the code in capitals beside it would make one payee or
    // agent stand twice, so the caller refuses the declaration. A table is
    // searched only when it holds a key in small letters at all, which is
    // looked at once a run.
    std::optional<QString> chiaveInMinuscolo(const QString &tabella, const QString &campo, const QString &chiave,
                                             const QString &condizione = QString(), const db::Params &valori = {})
    {
        auto [presenza, nuova] = conMinuscole.try_emplace(tabella + QLatin1Char('.') + campo, false);
        if (nuova)
            presenza->second =
                !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 <> upper(%2) LIMIT 1").arg(tabella, campo)).isNull();
        if (!presenza->second)
            return std::nullopt;
        db::Params p{trimBlanks(chiave)};
        p.insert(p.end(), valori.begin(), valori.end());
        const db::Value trovata = db.scalar(
            QStringLiteral("SELECT %2 FROM %1 WHERE %2 <> upper(%2) AND upper(rtrim(%2)) = ?1%3 ORDER BY %2 LIMIT 1")
                .arg(tabella, campo, condizione),
            p);
        if (trovata.isNull())
            return std::nullopt;
        return trimBlanks(trovata.toText());
    }
    // The refusal of a code the archive holds in small letters: what to
    // correct, where, and that the load is to be made again.
    [[noreturn]] void registratoInMinuscolo(const QString &chi, const QString &codice, const QString &scritto,
                                            const QString &anagrafica) const
    {
        rifiuta(ErrTipo, QStringLiteral("%1 %2 e' gia' nell'%3 con il codice fiscale scritto in minuscolo (\"%4\"): "
                                        "correggerlo in maiuscolo con \"Cambia C.F.\" nell'%3 e ripetere il caricamento")
                             .arg(chi, trimBlanks(codice), anagrafica, scritto));
    }

    // CERCA_SOSTITUTO: the agent of the element becomes the owner, found
    // among the companies linked to the declaration or created under the
    // first free company code.
    void cercaSostituto(const QString &valore)
    {
        CFSSOST = sedici(codiceFiscaleMaiuscolo(valore));
        const db::Value trovato = db.scalar(
            QStringLiteral("SELECT CODAZI FROM ANAGSOSTITUTI WHERE CFS = ? AND ASOST_10 = ? ORDER BY CODAZI LIMIT 1"),
            {CFSSOST, o.codazi});
        if (!trovato.isNull()) {
            CODAZISOST = trovato.toText();
            return;
        }
        if (const auto scritto = chiaveInMinuscolo(QStringLiteral("ANAGSOSTITUTI"), QStringLiteral("CFS"), CFSSOST,
                                                   QStringLiteral(" AND ASOST_10 = ?2"), {o.codazi}))
            registratoInMinuscolo(QStringLiteral("Il sostituto"), CFSSOST, *scritto, QStringLiteral("anagrafica dei sostituti"));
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
            sostituti.prepara(db, QStringLiteral("ANAGSOSTITUTI"), &codici);
        auto r = sostituti.nuova();
        sostituti.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        sostituti.imposta(r, QStringLiteral("CFS"), CFSSOST);
        for (int i = 1; i <= 9; ++i)
            sostituti.imposta(r, QStringLiteral("ASOST_%1").arg(i), i == 4 ? QStringLiteral("00000000") : QString());
        sostituti.imposta(r, QStringLiteral("ASOST_10"), o.codazi);
        sostituti.inserisci(r);
    }

    // An agent element (`elemento` its code): when it names another agent,
    // that agent owns the rows that follow and the caller clears the
    // agent's earlier rows. The agent's code has the form of a fiscal code,
    // as every door takes it.
    bool cambiaSostituto(const QString &valore, QStringView elemento)
    {
        const QString agente = sedici(codiceFiscaleMaiuscolo(valore));
        if (agente == SOSTITUTOCORR)
            return false;
        if (const std::optional<QString> motivo = motivoFormaCodiceFiscale(valore))
            throw ValoreNonAmmesso(QStringLiteral("Valore non ammesso nel campo CFS (elemento %1): \"%2\" %3")
                                       .arg(elemento, trimBlanks(valore), *motivo));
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
        auto passo = [&](const QString &campo, const QString &cfp, const QString &seq) {
            const QString cc = trimBlanks(campo.mid(1));
            if (QStringView(cc).left(8) == codiceAgente) {
                if (inCorso)
                    chiudi();
                svuota();
                if (cambiaSostituto(cc.mid(8, 16), codiceAgente))
                    cancella();
                seqRaccolto.clear();
                CFPPREC.clear();
                inCorso = false;
                return;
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
        };
        auto c = righe(tipo);
        while (c->next()) {
            const QString campo = c->field(3).toText();
            passo(campo, c->field(1).toText(), c->field(2).toText());
        }
        if (inCorso)
            chiudi();
    }

    struct Dipendente;
    struct CaricatoreST;
    struct CaricatoreSX;
    struct Autonomo;

    void frontespizioRicaricato();
    void quadroST();
    void quadroSX();
    void lavoroDipendente();
    void lavoroAutonomo();
};

} // namespace kv::ricarica
