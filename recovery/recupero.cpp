#include "recupero.h"
#include "shared/print.h"
#include "platform/oserrors.h"

#include "shared/codiciinminuscolo.h"
#include "shared/controllovalori.h"
#include "shared/fiscal.h"
#include "shared/numbers.h"
#include "shared/tabellecodici.h"
#include "platform/win1252.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");

QStringList campiNumerati(const QString &prefisso, int ultimo)
{
    QStringList c;
    for (int i = 1; i <= ultimo; ++i)
        c << prefisso + QString::number(i);
    return c;
}

// A key as the previous year's archive is searched: without trailing
// blanks, whatever the file's collation does with them.
QString senzaBlanchiFinali(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString nonLeggibile(const QString &motivo)
{
    return QStringLiteral("ATTENZIONE Il database del 770/2002 Semplificato non e' leggibile") + kCR + kCR + motivo + kCR
           + kCR + QStringLiteral("Impossibile continuare con l'importazione");
}

// A row the archive refuses for its own values; any other error is the
// archive's (held, full, damaged) and ends the run.
bool rigaRifiutata(const db::DbError &e)
{
    switch (e.code()) {
    case db::ErrFieldTooSmall:
    case db::ErrConversion:
    case db::ErrDuplicateKey:
        return true;
    }
    return (e.code() & 0xff) == 19; // SQLITE_CONSTRAINT: a NOT NULL or CHECK of the table
}

// The message names at most this many refused rows; the printed list names
// every one.
constexpr int kRifiutiNelMessaggio = 10;

void rifiuta(EsitoCopia &esito, const QString &voce, const QString &motivo)
{
    ++esito.rifiutate;
    esito.rifiutati << voce + QStringLiteral(" - ") + motivo;
    if (esito.rifiutate <= kRifiutiNelMessaggio) {
        if (!esito.errore.isEmpty())
            esito.errore += kCR + kCR;
        esito.errore += motivo + kCR + kCR + QStringLiteral("Anagrafica non importata: ") + voce;
    }
}

} // namespace

const DescrizioneRecupero &descrizioneRecupero(TipoRecupero tipo)
{
    static const DescrizioneRecupero fornitori{
        QStringLiteral("KVSNDOLD"),
        QStringLiteral("RECMAGN"),
        QStringLiteral(" Recupero  Anagrafica fornitore invio telematico (Intermediari) dal modello 770/2002 Semplificato"),
        QStringLiteral("ANAFORNMAGNETICO"),
        QStringLiteral("CODFORNITORE"),
        3,
        campiNumerati(QStringLiteral("FORN_"), 25),
        QStringLiteral(" Selezione fornitori invio telematico (Intermediari) da importare nel 770/2003 Semplificato"),
        QStringLiteral(" Anagrafica fornitore invio telematico 770/2002 Sempl."),
        QStringLiteral(" Lista Fornitori supporto magnetico"),
        QStringLiteral("Nella lista di sinistra sono riportate tutte le anagrafiche fornitori supporto magnetico presenti "
                       "nel database modello 770/2002 Semplificato."),
        QStringLiteral("Selezionare con un click del mouse una o più anagrafiche fornitori supporto magnetico da importare "
                       "nel 770/2003 Semplificato"),
        QStringLiteral("IMPORTAZIONE ANAGRAFICA FORNITORE :"),
        QStringLiteral("Seleziona tutti i fornitori supporto magnetico"),
        QStringLiteral("Nessun fornitore selezionato per l'esportazione"),
        false,
        9360,
    };
    static const DescrizioneRecupero percettori{
        QStringLiteral("KVFEEOLD"),
        QStringLiteral("RECPARC"),
        QStringLiteral(" Recupero Anagrafiche percettori lavoro autonomo / Provvigioni / Redditi diversi dal modello "
                       "770/2002 Semplificato"),
        QStringLiteral("PERCPARCELLE"),
        QStringLiteral("CFP"),
        16,
        campiNumerati(QStringLiteral("APARC_"), 14),
        QStringLiteral(" Selezione percettori lavoro autonomo / Provvigioni / Redditi diversi da importare nel 770/2003 "
                       "Semplificato"),
        QStringLiteral(" Percettori lavoro Autonomo mod.770/2002 Semplificato"),
        QStringLiteral(" Codice fiscale - Cognome/nome o Denominazione"),
        QStringLiteral("Nella lista di sinistra sono riportate tutte le anagrafiche percettori lavoro autonomo presenti "
                       "nel database modello 770/2002 Semplificato."),
        QStringLiteral("Selezionare con un click del mouse una o più anagrafiche percettori lavoro autonomo da importare "
                       "nel 770/2003 Semplificato"),
        QStringLiteral("IMPORTAZIONE ANAGRAFICA PERCETTORE :"),
        QStringLiteral("Seleziona tutti i Percettori lavoro autonomo"),
        QStringLiteral("Nessun percettore selezionato per l'esportazione"),
        true,
        9330,
    };
    return tipo == TipoRecupero::Fornitori ? fornitori : percettori;
}

ControlloPrecedente controlloKVPRIOR(const QString &cartellaArchivi, TipoRecupero tipo)
{
    const DescrizioneRecupero &d = descrizioneRecupero(tipo);
    const QString percorso = QDir(cartellaArchivi).filePath(kArchivioPrecedente);
    ControlloPrecedente esito;
    const QFileInfo info(percorso);
    if (!info.exists()) {
        esito.messaggio = QStringLiteral("ATTENZIONE Il database del 770/2002 Semplificato non esiste") + kCR + kCR
                          + QStringLiteral("Impossibile continuare con l'importazione");
        return esito;
    }
    {
        QFile f(percorso);
        if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
            esito.messaggio = nonLeggibile(QStringLiteral("Impossibile leggere il file %1: %2")
                                               .arg(kArchivioPrecedente,
                                                    info.isFile() ? descrizioneErroreDisco(errno)
                                                                  : QStringLiteral("non e' un file")));
            return esito;
        }
    }
    const QString nonArchivio = kArchivioPrecedente + QStringLiteral(" non e' un archivio di questa procedura");
    try {
        auto db = db::Database::open(percorso, db::OpenMode::ReadOnly);
        if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() == 0) {
            esito.messaggio = nonLeggibile(nonArchivio);
            return esito;
        }
        if (!db->tableExists(d.tabella)) {
            esito.messaggio = nonLeggibile(QStringLiteral("Manca la tabella ") + d.tabella);
            return esito;
        }
        const db::TableInfo &t = db->tableInfo(d.tabella);
        for (const QString &campo : QStringList{d.chiave} + d.campi) {
            if (t.columnIndex(campo) < 0) {
                esito.messaggio = nonLeggibile(QStringLiteral("Manca il campo %1 nella tabella %2").arg(campo, d.tabella));
                return esito;
            }
        }
        // Every page of the table is read once here, so that a damaged
        // file is refused now rather than in the middle of a copy.
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + d.tabella);
        esito.archivio = std::move(db);
    } catch (const db::DbError &) {
        esito.messaggio = nonLeggibile(nonArchivio);
    }
    return esito;
}

// ---- the work class ---------------------------------------------------------------------

GestioneRecupero::GestioneRecupero(Archivio &corrente, db::Database &precedente, Messages &messaggi, TipoRecupero tipo,
                                   QString titolo)
    : m_corrente(corrente), m_precedente(precedente), m_messaggi(messaggi), m_tipo(tipo),
      m_descrizione(descrizioneRecupero(tipo)), m_titolo(std::move(titolo))
{
}

std::unique_ptr<db::Recordset> &GestioneRecupero::handle()
{
    return m_tipo == TipoRecupero::Fornitori ? m_corrente.RS_ANAFORNMAGNETICO : m_corrente.RS_PERCPARCELLE;
}

void GestioneRecupero::APRITAB()
{
    m_corrente.apriTabella(handle(), m_descrizione.tabella);
}

void GestioneRecupero::CHIUDITAB()
{
    chiudiTabelle({&handle()});
}

namespace {

// `testo` without its blanks at either end, appended to `r`.
void aggiungiSenzaBlanchi(QString &r, const QString &testo)
{
    r += trimBlanks(QStringView(testo));
}

// A field of the cursor's row without its blanks at either end, appended
// to `r` straight from the engine's bytes, without a text of its own.
void aggiungiSenzaBlanchi(QString &r, const db::Cursor &q, int colonna)
{
    const std::optional<QByteArrayView> byte = q.textBytes(colonna);
    if (!byte) {
        aggiungiSenzaBlanchi(r, q.field(colonna).toText());
        return;
    }
    QByteArrayView t = trimTrailingBlanks(*byte);
    while (!t.isEmpty() && t.front() == ' ')
        t = t.sliced(1);
    if (std::all_of(t.begin(), t.end(), [](char c) { return uchar(c) < 0x80; }))
        r.append(QLatin1StringView(t.data(), t.size()));
    else
        r += QString::fromUtf8(t);
}

// A sender's line: its code and, by its type, its names; empty for a
// type not listed. `campo(r, i)` appends to `r` the i-th of FORN_2, FORN_3,
// FORN_12, FORN_21 and FORN_23.
template <typename Campo>
QString rigaFornitoreDa(const QString &codice, QStringView tipo, const Campo &campo)
{
    const QStringView t = trimBlanks(tipo);
    if (t.size() != 1 || t[0] < QLatin1Char('1') || t[0] > QLatin1Char('3'))
        return QString();
    // Built in one text: the list holds a line per sender.
    QString r;
    r.reserve(codice.size() + 80);
    r += codice;
    r += QLatin1Char(' ');
    switch (t[0].unicode()) {
    case '1':
        campo(r, 0);
        r += QLatin1Char(' ');
        campo(r, 1);
        break;
    case '2':
        campo(r, 2);
        break;
    default:
        r += QLatin1String("Caf sede di ");
        campo(r, 3);
        r += QLatin1Char(' ');
        campo(r, 4);
        break;
    }
    return r;
}

// A fee payee's line, 16 + 1 + 45 characters, built in one text of its
// final length; `aparc1` and `aparc2` append those fields to it.
template <typename Aggiungi1, typename Aggiungi2>
QString rigaPercettoreDa(QStringView cfp, const Aggiungi1 &aparc1, const Aggiungi2 &aparc2)
{
    QString r;
    r.reserve(62);
    r += trimBlanks(cfp).left(16);
    r.resize(16, QLatin1Char(' '));
    r += QLatin1Char(' ');
    aparc1(r);
    r += QLatin1Char(' ');
    aparc2(r);
    if (r.size() > 62)
        r.truncate(62);
    r.resize(62, QLatin1Char(' '));
    return r;
}

} // namespace

QString GestioneRecupero::rigaFornitore(const QString &codice, const QString &tipo, const QString &forn2,
                                        const QString &forn3, const QString &forn12, const QString &forn21,
                                        const QString &forn23)
{
    const QString *const campi[] = {&forn2, &forn3, &forn12, &forn21, &forn23};
    return rigaFornitoreDa(codice, tipo, [&](QString &r, int i) { aggiungiSenzaBlanchi(r, *campi[i]); });
}

QString GestioneRecupero::rigaPercettore(const QString &cfp, const QString &aparc1, const QString &aparc2)
{
    return rigaPercettoreDa(
        cfp, [&](QString &r) { aggiungiSenzaBlanchi(r, aparc1); }, [&](QString &r) { aggiungiSenzaBlanchi(r, aparc2); });
}

QStringList GestioneRecupero::lista(int ordine)
{
    // Only the fields a line shows are read, in the order of the whole
    // record set's walk.
    QStringList righe;
    m_righeLista.clear();
    m_chiaviLista.clear();
    m_chiaviPerRiga.clear();
    if (m_tipo == TipoRecupero::Fornitori) {
        auto q = m_precedente.openCursor(QStringLiteral("SELECT CODFORNITORE, FORN_1, FORN_2, FORN_3, FORN_12, FORN_21, "
                                                        "FORN_23 FROM ANAFORNMAGNETICO ORDER BY CODFORNITORE"));
        while (q->next()) {
            // The names appended from the engine's bytes: through texts of
            // their own, filling and selecting 10,000 lines took 24% more
            // processor time (callgrind).
            const QString c = q->field(0).toText();
            const QString r =
                rigaFornitoreDa(c, q->field(1).toText(), [&](QString &s, int i) { aggiungiSenzaBlanchi(s, *q, i + 2); });
            if (!r.isEmpty()) {
                righe << r;
                m_chiaviLista << c;
            }
        }
    } else {
        auto q = m_precedente.openCursor(ordine == 0
                                             ? QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE  order by cfp")
                                             : QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE  order by "
                                                              "APARC_1,APARC_2"));
        while (q->next()) {
            // The names appended from the engine's bytes: through texts of
            // their own, filling and selecting 10,000 lines took 17% more
            // processor time (callgrind).
            const QString c = q->field(0).toText();
            righe << rigaPercettoreDa(
                c, [&](QString &r) { aggiungiSenzaBlanchi(r, *q, 1); }, [&](QString &r) { aggiungiSenzaBlanchi(r, *q, 2); });
            m_chiaviLista << c;
        }
    }
    // The lines are shared, not copied.
    m_righeLista = righe;
    return righe;
}

QString GestioneRecupero::chiaveMemorizzata(const QString &riga) const
{
    // Lines are found again by their text only when a copy asks: the
    // listing runs at every refill, a copy once.
    if (m_chiaviPerRiga.isEmpty() && !m_righeLista.isEmpty()) {
        m_chiaviPerRiga.reserve(m_righeLista.size());
        for (qsizetype i = 0; i < m_righeLista.size(); ++i)
            m_chiaviPerRiga.insert(m_righeLista[i], m_chiaviLista[i]);
    }
    const auto k = m_chiaviPerRiga.constFind(riga);
    return k != m_chiaviPerRiga.constEnd() ? *k : chiaveDaRiga(riga);
}

void GestioneRecupero::avvisaNessunaSelezione()
{
    m_messaggi.show(m_descrizione.nessunaSelezione, m_titolo, Icon::Information);
}

namespace {

// Why last year's row is not copied: a value its entry box refuses (a date
// that is none, a code not of its list or of its table, a control
// character), named with its field; nullopt for a row every value of which
// the screens take. The values are as the screens store them already.
// `caselle` holds each field's entry box (caselleDeiCampi), `verifiche`
// the check of its box (verificaDelCampo) and `tabelle` the table of codes
// it takes (tabelleDeiCampi), all found once a copy.
std::optional<QString> rigaNonAmmessa(const DescrizioneRecupero &d, const std::vector<const Campo *> &caselle,
                                      const std::vector<Verifica> &verifiche,
                                      const std::vector<std::optional<TabellaCodici>> &tabelle,
                                      const std::vector<db::Value> &campi, CodiciDelleTabelle &codici)
{
    for (int c = 0; c < int(d.campi.size()); ++c) {
        const db::Value &v = campi[size_t(c)];
        std::optional<QString> motivo = v.isText() ? testoNonAmmesso(v.toText()) : std::nullopt;
        if (!motivo && caselle[size_t(c)])
            motivo = valoreErrato(*caselle[size_t(c)], verifiche[size_t(c)], v);
        if (!motivo && tabelle[size_t(c)] && !codici.ammesso(*tabelle[size_t(c)], v))
            motivo = motivoCodiceErrato(*tabelle[size_t(c)]);
        if (motivo)
            return QStringLiteral("%1 '%2' %3").arg(d.campi[c], trimBlanks(v.toText()), *motivo);
    }
    return std::nullopt;
}

// Why last year's key cannot be one of this year's rows: a key no screen
// could store (none, blanks only, not a text, a control character, a fee
// payee's code without the form of a fiscal code or of a foreign payee's
// key); nullopt for a good one. `tipo` is how the archive holds the key.
std::optional<QString> chiaveNonAmmessa(const db::Value &chiave, const QString &tipo, TipoRecupero recupero)
{
    if (chiave.isNull() || trimBlanks(chiave.toText()).isEmpty())
        return QStringLiteral("chiave vuota");
    if (tipo.compare(QLatin1String("text"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("chiave che non e' un testo");
    if (const std::optional<QString> motivo = testoNonAmmesso(chiave.toText()))
        return QStringLiteral("chiave che ") + *motivo;
    if (recupero == TipoRecupero::Percettori)
        return motivoFormaChiaveParcella(chiave.toText());
    return std::nullopt;
}

std::vector<const Campo *> caselleDeiCampi(const DescrizioneRecupero &d)
{
    std::vector<const Campo *> caselle;
    for (const QString &campo : d.campi)
        caselle.push_back(campoDellArchivio(d.tabella, campo));
    return caselle;
}

std::vector<Verifica> verificheDeiCampi(const std::vector<const Campo *> &caselle)
{
    std::vector<Verifica> verifiche;
    for (const Campo *c : caselle)
        verifiche.push_back(c ? verificaDelCampo(*c) : Verifica::Nessuna);
    return verifiche;
}

std::vector<std::optional<TabellaCodici>> tabelleDeiCampi(const DescrizioneRecupero &d)
{
    std::vector<std::optional<TabellaCodici>> tabelle;
    for (const QString &campo : d.campi)
        tabelle.push_back(tabellaDelCampo(d.tabella, campo));
    return tabelle;
}

} // namespace

EsitoCopia GestioneRecupero::copia(const QStringList &selezionate, const Avanzamento &avanzamento)
{
    const DescrizioneRecupero &d = m_descrizione;
    EsitoCopia esito;
    esito.selezionate = int(selezionate.size());

    // The previous year's rows, read once, found again by their key without
    // its trailing blanks.
    // Each value is taken as the entry screen stores it (capitals where the
    // box turns keys to capitals, a no-break space as a blank): what a
    // screen shows and keeps is copied, not refused.
    const std::vector<const Campo *> caselle = caselleDeiCampi(d);
    QHash<QString, std::vector<db::Value>> precedenti;
    QHash<QString, QString> chiaviNonAmmesse;
    {
        auto q = m_precedente.openCursor(
            QStringLiteral("SELECT %1, typeof(%1), %2 FROM %3").arg(d.chiave, d.campi.join(','), d.tabella));
        while (q->next()) {
            const db::Value chiave = q->field(0);
            const QString k = senzaBlanchiFinali(chiave.toText());
            if (precedenti.contains(k))
                continue; // the first row of a key, as a seek finds it
            if (const std::optional<QString> motivo = chiaveNonAmmessa(chiave, q->field(1).toText(), m_tipo))
                chiaviNonAmmesse.insert(k, *motivo);
            std::vector<db::Value> v;
            v.reserve(size_t(d.campi.size()));
            for (int c = 0; c < int(d.campi.size()); ++c) {
                const db::Value campo = q->field(c + 2);
                if (caselle[size_t(c)])
                    v.push_back(comeLoMemorizzaLoSchermo(*caselle[size_t(c)], campo));
                else
                    v.push_back(campo.isText() ? db::Value(spaziVisibili(campo.toText())) : campo);
            }
            precedenti.insert(k, std::move(v));
        }
    }
    // The two fields that name an entry: surname and first name.
    const int nome1 = m_tipo == TipoRecupero::Fornitori ? 1 : 0;
    const int nome2 = nome1 + 1;
    // The codes of the tables, read once a copy, and the table each field
    // takes, found once a copy rather than by name a row.
    CodiciDelleTabelle codici(corrente());
    const std::vector<std::optional<TabellaCodici>> tabelle = tabelleDeiCampi(d);
    const std::vector<Verifica> verifiche = verificheDeiCampi(caselle);

    db::Database &db = corrente();
    // The table's record set stands open (APRITAB); a row is stored as it
    // would store one after AddNew: the key and the fields, every other
    // number 0, every counter drawn.
    const db::TableInfo &tabella = tabellaAperta(handle(), d.tabella).info();
    const QStringList copiati = QStringList{d.chiave} + d.campi;
    QStringList scritte = copiati, zeri;
    QStringList contatori;
    std::vector<bool> contatoreScritto;
    for (const db::Column &c : tabella.columns) {
        const bool copiato = copiati.contains(c.name, Qt::CaseInsensitive);
        if (c.isCounter) {
            contatori << c.name;
            contatoreScritto.push_back(!copiato);
            if (!copiato)
                scritte << c.name;
        } else if (!c.isText && !copiato) {
            zeri << c.name;
        }
    }
    scritte << zeri;
    // One insert prepared at the first row stored, rather than the record
    // set's insert found again by its text a row: 8% fewer instructions a
    // copy of 5,000 fee payees. A field the table lacks is refused there,
    // as setting it by name refuses it.
    std::unique_ptr<db::Statement> inserisci;
    db::Params valori;
    // A row is a single INSERT unless a counter is drawn for it first: a
    // refused INSERT undoes itself, so only then does a row need a
    // savepoint of its own.
    const bool conContatore = !contatori.isEmpty();
    db::Transaction tr(db);
    // The keys the current table holds, read once in the copy's transaction
    // as the keys compare (trailing blanks not counted); each row copied
    // joins them. A look-up a row took 7% more instructions (2,000 fee payees).
    // In the same reading, the codes it holds in small letters, by their
    // capitals: the same code as a copy's in capitals.
    QSet<QString> presenti;
    QHash<QString, QString> inMinuscolo;
    {
        auto q = db.openCursor(QStringLiteral("SELECT %1 FROM %2").arg(d.chiave, d.tabella));
        while (q->next())
            if (const db::Value v = q->field(0); !v.isNull()) {
                const QString codice = v.toText();
                presenti.insert(senzaBlanchiFinali(codice));
                if (const QString maiuscolo = codice.toUpper(); maiuscolo != codice)
                    inMinuscolo.insert(trimBlanks(maiuscolo), trimBlanks(codice));
            }
    }
    int fatte = 0;
    for (const QString &riga : selezionate) {
        ++fatte;
        const QString chiave = chiaveMemorizzata(riga);
        const auto trovato = precedenti.constFind(senzaBlanchiFinali(chiave));
        if (trovato == precedenti.constEnd())
            continue;
        const std::vector<db::Value> &campi = *trovato;
        const QString nomi = campi[size_t(nome1)].toText() + QLatin1Char(' ') + campi[size_t(nome2)].toText();
        // A fee payee's code in small letters is the same code: stored in
        // capitals, as the screen stores it.
        const QString nuova = m_tipo == TipoRecupero::Percettori ? trimBlanks(chiave).toUpper() : trimBlanks(chiave);
        if (const auto nonAmmessa = chiaviNonAmmesse.constFind(senzaBlanchiFinali(chiave));
            nonAmmessa != chiaviNonAmmesse.constEnd()) {
            rifiuta(esito, trimBlanks(riga), QStringLiteral("Valore non ammesso: %1 '%2' %3").arg(d.chiave, nuova, *nonAmmessa));
        } else if (presenti.contains(senzaBlanchiFinali(nuova))) {
            esito.scartati << nuova + QLatin1Char(' ') + nomi;
            ++esito.scartate;
        } else if (const auto scritto = inMinuscolo.constFind(nuova);
                   m_tipo == TipoRecupero::Percettori && scritto != inMinuscolo.constEnd()) {
            rifiuta(esito, trimBlanks(riga),
                    messaggioCodiceInMinuscolo(QStringLiteral("Il percipiente"), nuova, *scritto,
                                               QStringLiteral("nell'anagrafica dei percipienti di lavoro autonomo")));
        } else if (const std::optional<QString> motivo = rigaNonAmmessa(d, caselle, verifiche, tabelle, campi, codici)) {
            // Refused as the entry screen would refuse it, and listed with
            // the other rows not copied, with its reason.
            rifiuta(esito, trimBlanks(riga), QStringLiteral("Valore non ammesso: ") + *motivo);
        } else {
            // Each row alone: one the archive refuses is undone by itself,
            // listed, and the run goes on; a failure of the archive itself
            // ends the run and the outer transaction undoes it.
            if (conContatore)
                db.begin();
            try {
                valori.clear();
                valori.push_back(nuova);
                valori.insert(valori.end(), campi.begin(), campi.end());
                for (qsizetype c = 0; c < contatori.size(); ++c)
                    if (const db::Value n(db.nextCounter(d.tabella, contatori[c])); contatoreScritto[size_t(c)])
                        valori.push_back(n);
                valori.resize(size_t(scritte.size()), db::Value(std::int64_t(0)));
                if (!inserisci)
                    inserisci = db.prepareInsert(d.tabella, scritte);
                inserisci->execute(valori);
                if (conContatore)
                    db.commit();
                presenti.insert(senzaBlanchiFinali(nuova));
                ++esito.copiate;
            } catch (const db::DbError &e) {
                if (conContatore)
                    db.rollback();
                if (!rigaRifiutata(e))
                    throw;
                rifiuta(esito, trimBlanks(riga), QStringLiteral("Errore N.:%1 %2").arg(e.code()).arg(e.description()));
            }
        }
        if (avanzamento)
            avanzamento(nomi, fatte, esito.copiate, esito.scartate);
    }
    tr.commit();
    if (esito.rifiutate > kRifiutiNelMessaggio)
        esito.errore += kCR + kCR
                        + QStringLiteral("Altre %1 anagrafiche non importate: sono nella lista stampata.")
                              .arg(esito.rifiutate - kRifiutiNelMessaggio);
    return esito;
}

void GestioneRecupero::avvisaFine(const EsitoCopia &esito)
{
    if (!esito.errore.isEmpty())
        m_messaggi.show(esito.errore, m_titolo, Icon::Critical);
    m_messaggi.show(daStampare(esito) ? QStringLiteral("Importazione Completata. Verrà stampata una lista delle Anagrafiche "
                                                       "non importate")
                                      : QStringLiteral("Importazione Completata"),
                    m_titolo, Icon::Information);
}

bool GestioneRecupero::daStampare(const EsitoCopia &esito)
{
    if (!esito.rifiutati.isEmpty())
        return true;
    for (const QString &s : esito.scartati)
        if (!trimBlanks(s).isEmpty())
            return true;
    return false;
}

void GestioneRecupero::stampaScartati(Printer &p, const QStringList &scartati, const QStringList &rifiutati)
{
    const QString trattini(80, QLatin1Char('-'));
    p.setFontName(QStringLiteral("Courier New"));
    p.setFontSize(12);
    p.setFontBold(true);
    p.print(trattini);
    p.print(QStringLiteral("Lista Anagrafiche non importate nel 770/2003 in quanto già esistenti"));
    p.print(trattini);
    p.setFontBold(false);
    p.print(QString());
    p.setFontSize(10);
    for (const QString &s : scartati)
        p.print(s);
    p.setFontSize(12);
    p.setFontBold(true);
    p.print(trattini);
    p.setFontBold(false);
    if (!rifiutati.isEmpty()) {
        p.print(QString());
        p.setFontBold(true);
        p.print(QStringLiteral("Anagrafiche non importate per errore"));
        p.print(trattini);
        p.setFontBold(false);
        p.setFontSize(10);
        for (const QString &s : rifiutati)
            p.print(s);
        p.setFontSize(12);
        p.setFontBold(true);
        p.print(trattini);
        p.setFontBold(false);
    }
    p.endDoc();
}

QString GestioneRecupero::testoErroreStampa(const PrinterError &e)
{
    return testoErroreStampante(e);
}

} // namespace kv
