/*
 * Lists, checks, stores, recodes and deletes the payees of a company, together with the heirs and
 * certification rows tied to them by fiscal code. The list is built as fixed-column text lines,
 * and the selection goes back from a line to a key through those same columns. Work on one payee
 * shares the current row of the PERCETTORI recordset: cerca moves it, chiaveCorrente and
 * CARICADATI read it, and CARICADATI also keeps the snapshot that memorizza hands to the write. So
 * a payee has to be found before it is loaded, and loaded before it is changed. The change of code
 * and the deletion touch several tables and run inside one transaction each.
 */
#include "percettori.h"

#include "shared/codiciinminuscolo.h"
#include "shared/controllovalori.h"
#include "shared/appartenenza.h"
#include "shared/tabellecodici.h"
#include "shared/conteggi.h"
#include "shared/modulo.h"
#include "shared/numbers.h"
#include "shared/province.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <vector>

namespace kv {

namespace {

const QString kNessunoTrovato = QStringLiteral("Nessun percettore trovato ");
const QString kEsistente = QStringLiteral("Percettore esistente !!!!");
// A payee another workstation deleted or moved since the list was shown.
const QString kNonInArchivio =
    QStringLiteral("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                   "La lista dei percettori e' stata aggiornata.");

// Gives the sort columns only, without ORDER BY; ordine puts the keyword in front.
QString campiOrdine(OrdinePercettori o)
{
    return o == OrdinePercettori::CodiceFiscale ? QStringLiteral("CFP") : QStringLiteral("PERC_1, PERC_2");
}

QString ordine(OrdinePercettori o)
{
    return QStringLiteral(" ORDER BY ") + campiOrdine(o);
}

const QString &tabellaCertificazione(int n)
{
    // The argument n must be 1 to 4: it is used as n - 1 with no range check, so n = 4 gives
    // QUADROLDIP4. The loops in CAMBIACF and CANCELLAPERCETTORE keep to that range.
    static const QString t[] = {QStringLiteral("QUADROLDIP1"), QStringLiteral("QUADROLDIP2"),
                                QStringLiteral("QUADROLDIP3"), QStringLiteral("QUADROLDIP4")};
    return t[n - 1];
}

// Runs the optional hook dopoPrimaTabella, if one is set. Both callers call it inside their
// transaction, when the first certification table has been changed and the other three have not.
void dopoPrima()
{
    if (GestionePercettori::dopoPrimaTabella)
        GestionePercettori::dopoPrimaTabella();
}

} // namespace

// Row 0 of every list LISTAPERCETTORI builds. It is no payee, which is why passo searches from row
// 1 and treats row 0 as beyond the start.
const QString GestionePercettori::kRigaInserimento =
    QStringLiteral("-------------- INSERIMENTO NUOVA ANAGRAFICA --------------");

GestionePercettori::GestionePercettori(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

void GestionePercettori::messaggio(const QString &testo, Icon icona)
{
    m_messaggi.show(testo, m_titolo, icona);
}

// ---- tables ------------------------------------------------------------------

void GestionePercettori::APRITAB()
{
    m_archivio.apriTabella(m_archivio.RS_PERCETTORI, QStringLiteral("PERCETTORI"));
    m_archivio.apriTabella(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    m_archivio.apriTabella(m_archivio.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
    m_archivio.apriTabella(m_archivio.RS_TABMIN_SD, QStringLiteral("TABMIN_SD"));
    m_archivio.apriTabella(m_archivio.RS_TABCOMUNI, QStringLiteral("TABCOMUNI"));
}

// The tables here are the same five that APRITAB opens; a table added to one method belongs in the
// other too.
void GestionePercettori::CHIUDITAB()
{
    chiudiTabelle({&m_archivio.RS_PERCETTORI, &m_archivio.RS_FRONTESPIZIO, &m_archivio.RS_TABMIN_PROV,
                   &m_archivio.RS_TABMIN_SD, &m_archivio.RS_TABCOMUNI});
}

// Every reader of a single payee goes through this one recordset, so a seek made by one method
// changes the row the next one reads.
db::Recordset &GestionePercettori::rsPercettori() const
{
    return tabellaAperta(m_archivio.RS_PERCETTORI, QStringLiteral("PERCETTORI"));
}

// ---- companies -----------------------------------------------------------------

QStringList GestionePercettori::LISTADICHIARAZIONI(OrdineDichiarazioni o)
{
    return listaDichiarazioni(db(), o, QStringLiteral(" "));
}

ChiaveRitorno GestionePercettori::ritornoDaRiga(const QString &riga)
{
    const SceltaDichiarazione s = sceltaDaRiga(riga);
    return {s.cfd, s.cf, s.codaziDichiarante};
}

// ---- the payee list --------------------------------------------------------------

QString GestionePercettori::rigaPercettore(const QString &codazi, const QString &cfp, const QString &perc1,
                                           const QString &perc2)
{
    // The line has fixed columns: company in characters 0-2, a blank, the code in 4-19, a blank,
    // the name from 21. chiaveDaRiga, rigaDelCodice, passo and the deceased pick list all cut
    // lines at these places, so the layout cannot change here alone.
    return codazi + QLatin1Char(' ') + fiscalKey(cfp) + QLatin1Char(' ') + perc1 + QLatin1Char(' ') + perc2;
}

QString GestionePercettori::rigaErede(const QString &perc1Deceduto, const QString &perc2Deceduto)
{
    // The 21 blanks are 3 for the company, 1, 16 for the code and 1, so the text starts under the
    // name column. LISTAPERCETTORI builds the same line by hand, and the two must stay alike.
    return QString(21, QLatin1Char(' ')) + QStringLiteral("EREDE DI ") + perc1Deceduto + QLatin1Char(' ') + perc2Deceduto;
}

namespace {

// Field `c` of the cursor's row as field().toText() gives it, blanks at
// either end left out when asked: plain ASCII (nearly every field) as the
// engine's bytes, without a text of its own; anything else as a text.
struct CampoDellaRiga {
    // A view that owns nothing: it points at the bytes the cursor gave for its row, so it has to
    // be copied out before the cursor moves on.
    QByteArrayView ascii;
    QString testo;
    bool eAscii = true;

    void leggi(const db::Cursor &q, int c, bool togliBianchi = false)
    {
        const std::optional<QByteArrayView> b = q.textBytes(c);
        // With no bytes to be had the value is read as a field and turned into text. impostaTesto
        // copies it, which matters because t ends with this block.
        if (!b) {
            const QString t = q.field(c).toText();
            impostaTesto(togliBianchi ? trimBlanks(QStringView(t)) : QStringView(t));
            return;
        }
        QByteArrayView v = *b;
        if (togliBianchi) {
            while (!v.isEmpty() && v.front() == ' ')
                v = v.sliced(1);
            while (!v.isEmpty() && v.back() == ' ')
                v.chop(1);
        }
        // Only for ASCII is the number of bytes also the number of characters, and LISTAPERCETTORI
        // sizes its line by size(). An accented "à" is two bytes in UTF-8 but one character, so
        // such a value is decoded first.
        if (std::all_of(v.begin(), v.end(), [](char ch) { return uchar(ch) < 0x80; })) {
            ascii = v;
            // Has to be set again at each read: the same object serves row after row, and an
            // earlier value kept as text has left it false.
            eAscii = true;
        } else {
            impostaTesto(QString::fromUtf8(v));
        }
    }
    qsizetype size() const { return eAscii ? ascii.size() : testo.size(); }
    // Copies at most `quanti` characters to `o`; returns the end.
    QChar *copia(QChar *o, qsizetype quanti) const
    {
        // Each ASCII byte becomes one QChar. The count is limited by the shorter of the request
        // and the value, so a short code copies whole and the caller fills the rest.
        if (eAscii)
            return std::transform(ascii.begin(), ascii.begin() + std::min(quanti, ascii.size()), o,
                                  [](char ch) { return QChar(QLatin1Char(ch)); });
        return std::copy(testo.begin(), testo.begin() + std::min(quanti, testo.size()), o);
    }

private:
    void impostaTesto(QStringView t)
    {
        testo = t.toString();
        eAscii = false;
    }
};

// An heir's line with the deceased's code as stored, which orders the heirs
// of one deceased before the list's order.
struct Erede {
    QString riga;
    // The code exactly as stored, blanks included. It also owns the text that the key of the
    // heirs' hash may be a view of, so it must not be altered once the heir is in the hash.
    QString perc13;
    bool perc13Nullo = false;
};

// The order of the stored codes of the deceased: none first, then the texts
// byte by byte with the blanks on their right left out.
bool primaDi(const Erede &a, const Erede &b)
{
    // Heirs in one group share the same trimmed code, so they differ here only by a missing value
    // against a blank one, or by blanks around the code. The missing value goes first.
    if (a.perc13Nullo != b.perc13Nullo)
        return a.perc13Nullo;
    if (a.perc13 == b.perc13)
        return false;
    // Compared as UTF-8 bytes, not by locale. Only the blanks on the right are dropped, so " ABC"
    // comes before "ABC" while "ABC " and "ABC" tie, and the stable sort then leaves tied heirs in
    // the list's order.
    const QByteArray x = a.perc13.toUtf8();
    const QByteArray y = b.perc13.toUtf8();
    return trimTrailingBlanks(QByteArrayView(x)).compare(trimTrailingBlanks(QByteArrayView(y))) < 0;
}

} // namespace

// Returns the insertion row, then each payee followed by its heirs, two rows per heir: the heir's
// own line and the "EREDE DI" line. The progress callback gets 0 at the start and then the number
// of payees placed; heirs are not counted. An heir whose deceased is not among the payees read
// gets no row.
QStringList GestionePercettori::LISTAPERCETTORI(const QString &codazi, OrdinePercettori o,
                                                const Avanzamento &avanzamento)
{
    int esaminati = 0;
    if (avanzamento)
        avanzamento(esaminati);
    QStringList righe{kRigaInserimento};

    // The company's payees and heirs in one forward read in the list's
    // order; the heirs are grouped by the deceased they name (each group
    // then in the order of the codes as stored, then the list's), and put
    // under their deceased once every row is read. A row with no mark of
    // heir or payee is in neither.
    struct Percettore {
        QString riga;
        // The code without blanks, as the heirs name it: in the line from
        // `inizio` unless cut there to sixteen, then in `chiaveLunga`.
        qsizetype inizio = 0, lunghezza = 0;
        // Null means the code was not cut, and chiave() relies on that to choose its source. It is
        // filled only for codes longer than sixteen characters.
        QString chiaveLunga;
        qsizetype nome = 0; // where the name starts in the line
        // The result may be a view into riga, so it can be used only until riga is moved into the
        // final list.
        QStringView chiave() const
        {
            return chiaveLunga.isNull() ? QStringView(riga).sliced(inizio, lunghezza) : QStringView(chiaveLunga);
        }
    };
    // In blocks of their own, never one block moved and grown: a large
    // block is mapped afresh at every list and its pages faulted in again
    // (a run of the payee benchmark 1,800 page faults against 4,800-12,100).
    std::deque<Percettore> percettori;
    // The heirs by the deceased's code they name, trimmed: the key a view of
    // the first heir's stored code, whose text stays where it is while the
    // heirs are moved about. Each line written once at its final length, no
    // text made for a key: 20 lists of 5,000 payees 0.139 -> 0.112 s of processor.
    QHash<QStringView, std::vector<Erede>> eredi;
    {
        // The reads below go by column position: 0 company, 1 code, 2 and 3 the name, 4 the heir
        // or payee mark, 5 the deceased's code. A change in the order of the columns has to be
        // followed there. The company is bound as given, without companyCode.
        auto q = db().openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2, PERC_11, PERC_13 FROM PERCETTORI "
                                                "WHERE CODAZI = ?") +
                                     ordine(o),
                                 {codazi});
        CampoDellaRiga azienda, codice, cognome, nome;
        while (q->next()) {
            bool erede = false;
            // "E" with blanks on its right is an heir; another value that is present makes the row
            // a payee, and a null mark drops the row.
            if (const std::optional<QByteArrayView> m = q->textBytes(4))
                erede = trimTrailingBlanks(*m) == QByteArrayView("E");
            else if (q->field(4).isNull())
                continue;
            // The line: company, code blank-filled or cut to sixteen, name.
            azienda.leggi(*q, 0);
            // Only the code loses its blanks, because it is matched against the heirs' trimmed
            // codes; company and names go into the line as stored.
            codice.leggi(*q, 1, true);
            cognome.leggi(*q, 2);
            nome.leggi(*q, 3);
            constexpr qsizetype kCodice = 16;
            // For company "001" inizio is 4 and inizioNome is 4 + 16 + 1 = 21, the same columns as
            // in rigaPercettore.
            const qsizetype inizio = azienda.size() + 1;
            const qsizetype inizioNome = inizio + kCodice + 1;
            // The text starts uninitialized, so the copies below must write exactly this many
            // characters. With "001", "ROSSI" and "ANNA" that is 21 + 5 + 1 + 4 = 31.
            QString riga(inizioNome + cognome.size() + 1 + nome.size(), Qt::Uninitialized);
            QChar *out = azienda.copia(riga.data(), azienda.size());
            *out++ = QLatin1Char(' ');
            // Copies at most sixteen characters, then fills up with blanks: a code of 11 gets 5,
            // one of 16 or more gets none. This keeps the name at its fixed column.
            out = std::fill_n(codice.copia(out, kCodice), kCodice - std::min(kCodice, codice.size()), QLatin1Char(' '));
            *out++ = QLatin1Char(' ');
            out = cognome.copia(out, cognome.size());
            *out++ = QLatin1Char(' ');
            nome.copia(out, nome.size());
            if (erede) {
                const db::Value perc13 = q->field(5);
                Erede e{std::move(riga), perc13.toText(), perc13.isNull()};
                // Taken from e.perc13 after e is built, not from a temporary, since the hash
                // stores only the view. Heirs with a null or blank code share the empty key.
                const QStringView chiave = trimBlanks(QStringView(e.perc13));
                eredi[chiave].push_back(std::move(e));
            } else {
                Percettore &p = percettori.emplace_back();
                p.riga = std::move(riga);
                p.inizio = inizio;
                // The length of the code as it stands in the line, without the filling blanks, so
                // that chiave() compares equal to an heir's trimmed code.
                p.lunghezza = std::min(kCodice, codice.size());
                // The line shows sixteen characters, but an heir may name the full code. The whole
                // code is kept here as its own copy, because the cursor's bytes are lost at the
                // next row.
                if (codice.size() > kCodice)
                    p.chiaveLunga = codice.eAscii ? QString::fromLatin1(codice.ascii) : codice.testo;
                p.nome = inizioNome;
            }
        }
    }
    // Sorted only after the read is complete. The sort has to be stable, since equal codes must
    // keep the order in which the cursor delivered the heirs.
    for (auto it = eredi.begin(); it != eredi.end(); ++it)
        if (it->size() > 1)
            std::stable_sort(it->begin(), it->end(), primaDi);

    // An estimate to spare regrowth: one row per payee and two per group of heirs. Groups with
    // more than one heir go beyond it, and the list simply grows.
    righe.reserve(righe.size() + qsizetype(percettori.size()) + 2 * qsizetype(eredi.size()));
    for (Percettore &p : percettori) {
        const auto it = eredi.isEmpty() ? eredi.end() : eredi.find(p.chiave());
        if (it != eredi.end()) {
            // A view into p.riga, so the "EREDE DI" line must be complete before p.riga is moved
            // into the list below.
            const QStringView nominativo = QStringView(p.riga).sliced(p.nome);
            QString erede;
            // 21 blanks and the 9 characters of "EREDE DI " make the 30, to which the name is
            // added.
            erede.reserve(30 + nominativo.size());
            erede.fill(QLatin1Char(' '), 21);
            erede += QLatin1String("EREDE DI ");
            erede += nominativo;
            righe << std::move(p.riga);
            for (Erede &e : *it)
                righe << std::move(e.riga) << erede;
        } else {
            righe << std::move(p.riga);
        }
        ++esaminati;
        if (avanzamento)
            avanzamento(esaminati);
    }
    return righe;
}

// Cuts the key out of the fixed columns: characters 0-2 and 4-19. It makes sense only for a
// payee's or heir's line; the insertion row would give "---" as company.
ChiavePercettore GestionePercettori::chiaveDaRiga(const QString &riga)
{
    return {riga.left(3), riga.mid(4, 16)};
}

// Returns the first row whose code column equals the normalised code, or -1. The company is not
// compared, so the list is expected to hold one company, as LISTAPERCETTORI builds it.
int GestionePercettori::rigaDelCodice(const QStringList &righe, const QString &cfp)
{
    const QString cercato = fiscalKey(cfp);
    for (int i = 0; i < righe.size(); ++i)
        if (righe[i].mid(4, 16) == cercato)
            return i;
    return -1;
}

// Finds the row of the current payee, then walks one way past continuation rows. With rows 0
// insertion, 1 payee, 2 heir, 3 continuation and 4 payee, the next after 2 is 4, the one before 4
// is 2, and before 1 lies the limit. riga is set only when neither assente nor limite is.
PassoLista GestionePercettori::passo(const QStringList &righe, const ChiavePercettore &corrente, VersoPercettore verso)
{
    PassoLista p;
    const QString codazi = companyCode(corrente.codazi);
    const QString cfp = fiscalKey(corrente.cfp);
    int da = -1;
    for (int i = 1; i < righe.size() && da < 0; ++i)
        if (!rigaDiContinuazione(righe[i]) && righe[i].left(3) == codazi && righe[i].mid(4, 16) == cfp)
            da = i;
    // Kept apart from the limit: the current payee is not in this list at all, so there is no
    // place to step from.
    if (da < 0) {
        p.assente = true;
        return p;
    }
    const int d = verso == VersoPercettore::Successivo ? 1 : -1;
    int i = da + d;
    // The bounds are tested before the row is read, as the walk can run off either end of the
    // list.
    while (i >= 1 && i < righe.size() && rigaDiContinuazione(righe[i]))
        i += d;
    if (i < 1 || i >= righe.size()) {
        p.limite = true;
        return p;
    }
    p.riga = i;
    return p;
}

void GestionePercettori::avvisaLimite(VersoPercettore verso, const QString &azienda, const QString &nome)
{
    const QString testa = verso == VersoPercettore::Precedente ? QStringLiteral("Primo percettore per l'azienda ")
                                                               : QStringLiteral("Ultimo percettore per l'azienda ");
    messaggio(testa + trimBlanks(azienda) + QLatin1Char(' ') + trimBlanks(nome));
}

// ---- one payee -----------------------------------------------------------------

bool GestionePercettori::cerca(const ChiavePercettore &chiave)
{
    // Moves the shared current row, even when the caller only wants to know whether a payee
    // exists. A form that goes on working with another payee has to seek it again.
    return rsPercettori().seek({companyCode(chiave.codazi), fiscalKey(chiave.cfp)});
}

// Reads the key from the row itself, so the recordset must stand on a payee, normally after cerca
// has returned true.
ChiavePercettore GestionePercettori::chiaveCorrente() const
{
    const db::Recordset &rs = rsPercettori();
    return {rs.text(QStringLiteral("CODAZI")), rs.text(QStringLiteral("CFP"))};
}

TestiCampi GestionePercettori::CARICADATI() const
{
    // The snapshot and the texts come from the same row. memorizza passes the snapshot to
    // scriviRecord, whose outcome Modificata leads to the message about a change made elsewhere.
    m_mostrata = rigaMostrata(rsPercettori());
    return catalogoPercettori().carica(rsPercettori());
}

// ---- checks and store ------------------------------------------------------------

int GestionePercettori::CONTROLLOCAMPI(TestiCampi &testi, const Segnala &segnala)
{
    // The way out for a failed check: the box is marked first if a callback was given, then the
    // message is shown, and the 1 returned is what memorizza takes as a refusal. The checks stop
    // at the first failure, so their order decides which message the user sees.
    auto rifiuta = [&](int casella, const QString &testo) {
        if (segnala)
            segnala(casella);
        messaggio(testo);
        return 1;
    };
    auto t = [&](int n) { return trimBlanks(testoDi(testi, n)); };
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes.
    auto valoriDelFile = [&] {
        if (const auto r = casellaRifiutata(catalogoPercettori(), testi))
            return rifiuta(r->numero, r->messaggio);
        return 0;
    };

    if (t(perc::Cognome).isEmpty())
        return rifiuta(perc::Cognome, QStringLiteral("Inserire cognome"));
    if (t(perc::Nome).isEmpty())
        return rifiuta(perc::Nome, QStringLiteral("Inserire nome"));
    if (t(perc::Sesso).isEmpty())
        return rifiuta(perc::Sesso, QStringLiteral("Inserire sesso"));
    if (dataErrata(t(perc::DataNascita)))
        return rifiuta(perc::DataNascita, QStringLiteral("Data di nascita errata"));
    if (t(perc::DataNascita) == QLatin1String("00/00/0000"))
        return rifiuta(perc::DataNascita, QStringLiteral("Inserire data di nascita"));
    if (t(perc::ComuneNascita).isEmpty())
        return rifiuta(perc::ComuneNascita, QStringLiteral("Inserire Comune o stato estero di nascita"));
    if (t(perc::ProvNascita).isEmpty())
        return rifiuta(perc::ProvNascita, QStringLiteral("Inserire provincia di nascita"));
    // Comes after the test for an empty box, so that a missing province is asked for and a wrong
    // one is named as invalid. The province of domicile has no such test of its own, and a blank
    // there is left to ammesso to judge.
    if (!codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, t(perc::ProvNascita)))
        return rifiuta(perc::ProvNascita, QStringLiteral("Inserire una provincia valida"));
    if (!codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, t(perc::ProvDomicilio)))
        return rifiuta(perc::ProvDomicilio, QStringLiteral("Inserire una provincia valida"));
    const QString tipo = t(perc::Tipo).toUpper();
    // The length is tested as well because contains looks for a substring: an empty text and "EC"
    // are both found in "DECX".
    if (tipo.size() != 1 || !QStringLiteral("DECX").contains(tipo))
        return rifiuta(perc::Tipo, QStringLiteral("Codifica TIPO percettore non valido "));

    // Only an heir keeps the deceased's code.
    if (tipo != QLatin1String("E")) {
        testi[perc::CfDeceduto] = QString();
        return 0;
    }
    if (t(perc::CfDeceduto).isEmpty())
        return rifiuta(perc::CfDeceduto,
                       QStringLiteral("Tipo percettore = 'E'EREDE\r\rCampo C.F. Deceduto obbligatorio"));
    // controllaCodice receives the messages, the title and the callback that marks the box, so a
    // refusal only returns 1 here and adds no second message.
    const EsitoCodice e =
        controllaCodice(testoDi(testi, perc::CfDeceduto), QStringLiteral("Campo C.F. Deceduto"), m_messaggi, m_titolo,
                        [&] {
                            if (segnala)
                                segnala(perc::CfDeceduto);
                        });
    if (e == EsitoCodice::Rifiutato)
        return 1;
    return valoriDelFile();
}

// Checks the texts, writes the row under its normalised key and reads it back. testi is a copy, so
// the caller sees changes only through esito.testi. When the store is refused, memorizzato is left
// unset and the key and texts returned are those to go on editing.
EsitoMemorizzazionePercettore GestionePercettori::memorizza(const ChiavePercettore &corrente, TestiCampi testi,
                                                            bool nuovo, const Segnala &segnala)
{
    EsitoMemorizzazionePercettore esito;
    esito.chiave = corrente;
    esito.testi = testi;
    if (CONTROLLOCAMPI(testi, segnala) == 1) {
        // Copied again because CONTROLLOCAMPI takes the texts by reference and may have changed
        // them.
        esito.testi = testi;
        return esito;
    }
    esito.testi = testi;
    // Optional hook between the checks and the write, the stretch in which another workstation can
    // still change the archive.
    if (dopoIControlli)
        dopoIControlli();
    const QString codazi = companyCode(corrente.codazi);
    const QString cfp = fiscalKey(corrente.cfp);
    // Only a new payee can bring in a code that is already there in small letters; an existing one
    // is stored under the key it has.
    if (nuovo)
        if (const auto scritto = codiceInMinuscolo(codazi, cfp)) {
            messaggio(*scritto, Icon::Critical);
            return esito;
        }
    db::Recordset &rs = rsPercettori();
    // The first callback fills the record from the checked texts, the second is the condition for
    // the write. m_mostrata is the row as CARICADATI last showed it.
    const EsitoScrittura scrittura =
        scriviRecord(db(), rs, {QStringLiteral("CODAZI"), QStringLiteral("CFP")}, {codazi, cfp}, nuovo,
                     [&] { catalogoPercettori().memorizza(testi, rs); },
                     // A payee is a company's: its declaration (or the one
                     // of the linked company) must still be there.
                     [&] { return dichiaranteDellaDitta(db(), codazi).has_value(); }, m_mostrata);
    if (scrittura != EsitoScrittura::Scritta) {
        if (scrittura == EsitoScrittura::SenzaDichiarazione)
            messaggio(kDichiarazioneNonTrovata);
        else if (scrittura == EsitoScrittura::Modificata)
            messaggio(kModificataAltrove);
        else if (scrittura == EsitoScrittura::Esistente)
            messaggio(kEsistente, Icon::Critical);
        else {
            // Tells the caller that the payee is gone, not merely refused, so that it need not
            // stay on a row that no longer exists.
            esito.sparito = true;
            messaggio(kPercettoreSparito);
        }
        return esito;
    }
    esito.memorizzato = true;
    // Read back from the archive so that the form shows what was stored. CARICADATI also renews
    // m_mostrata here; without that a second store would be compared with the row as it was before
    // this one. If the row is not found, memorizzato stays true and ritrovato unset.
    if (rs.seek({codazi, cfp})) {
        esito.ritrovato = true;
        esito.chiave = chiaveCorrente();
        esito.testi = CARICADATI();
    }
    return esito;
}

// ---- insertion -------------------------------------------------------------------

EsitoInserimentoPercettore GestionePercettori::confermaInserimento(const DatiInserimentoPercettore &dati,
                                                                   const std::function<void()> &segnalaCodice)
{
    // Only checks and returns the key for the new payee; nothing is written here. confermato is
    // set at the very end, so every early return means a refusal, with segna naming the box to go
    // to where one was chosen.
    EsitoInserimentoPercettore e;
    using C = CasellaInserimentoPercettore;
    const QString cf = trimBlanks(dati.codiceFiscale);
    // An empty code is let through here and asked for further down, after the company, so that the
    // user is led through the boxes in order.
    if (!cf.isEmpty() && controllaCodice(cf, QString(), m_messaggi, m_titolo, segnalaCodice) == EsitoCodice::Rifiutato) {
        e.segna = C::CodiceFiscale;
        return e;
    }
    e.azienda = companyCode(dati.azienda);
    auto rifiuta = [&](C casella, const QString &etichetta) {
        e.segna = casella;
        messaggio(QStringLiteral("Inserire ") + etichetta);
        return e;
    };
    if (valoreZero(e.azienda))
        return rifiuta(C::Azienda, QStringLiteral("Codice Azienda"));
    if (cf.isEmpty())
        return rifiuta(C::CodiceFiscale, QStringLiteral("Codice Fiscale"));
    if (vuoto(dati.cognome))
        return rifiuta(C::Cognome, QStringLiteral("Cognome"));
    if (vuoto(dati.nome))
        return rifiuta(C::Nome, QStringLiteral("Nome"));
    // Tested before the search for small letters, so a payee already stored under this very code
    // gets the plain "existing" message.
    if (cerca({e.azienda, cf})) {
        messaggio(kEsistente, Icon::Critical);
        return e;
    }
    if (const auto scritto = codiceInMinuscolo(e.azienda, cf)) {
        e.segna = C::CodiceFiscale;
        messaggio(*scritto, Icon::Critical);
        return e;
    }
    e.confermato = true;
    // The code goes out as typed, not in the trimmed form cf; memorizza puts it through fiscalKey
    // before it is used as a key.
    e.chiave = {e.azienda, dati.codiceFiscale};
    return e;
}

// ---- change of fiscal code ---------------------------------------------------------

EsitoNuovoCodicePercettore GestionePercettori::controllaNuovoCodice(const QString &codazi, const QString &testoNuovo,
                                                                    const std::function<void()> &segnala,
                                                                    const QString &vecchio)
{
    // An empty text is its own outcome, without a message or a mark, and the caller decides what
    // it means.
    if (vuoto(testoNuovo))
        return EsitoNuovoCodicePercettore::Vuoto;
    // When the code is taken, this seek leaves the shared row on the other payee, so the selected
    // one must be sought again before its data are read.
    if (cerca({codazi, testoNuovo})) {
        if (segnala)
            segnala();
        messaggio(kEsistente, Icon::Critical);
        return EsitoNuovoCodicePercettore::Rifiutato;
    }
    // vecchio is left out of the search, so a payee stored in small letters can be given the same
    // code in capitals.
    if (const auto scritto = codiceInMinuscolo(codazi, testoNuovo, vecchio)) {
        if (segnala)
            segnala();
        messaggio(*scritto, Icon::Critical);
        return EsitoNuovoCodicePercettore::Rifiutato;
    }
    if (controllaCodice(testoNuovo, QString(), m_messaggi, m_titolo, segnala) == EsitoCodice::Rifiutato)
        return EsitoNuovoCodicePercettore::Rifiutato;
    return EsitoNuovoCodicePercettore::Valido;
}

bool GestionePercettori::confermaCambio()
{
    return m_messaggi.show(QStringLiteral("Il codice fiscale del percettore selezionato sara' cambiato\r\rProseguo ???"),
                           m_titolo, Icon::Critical, Buttons::YesNo) == Answer::Yes;
}

// Moves the payee, its certifications and its heirs' references to the new code in one
// transaction. Each refusal returns before the first update, so nothing has been written by then.
// True means that the change was made; on false the message has been shown.
bool GestionePercettori::CAMBIACF(const ChiaveRitorno &ritorno, const ChiavePercettore &vecchio, const QString &nuovo)
{
    Q_UNUSED(ritorno);
    const QString codazi = companyCode(vecchio.codazi);
    const QString cfp = fiscalKey(vecchio.cfp);
    const QString cfNuovo = fiscalKey(nuovo);
    // The reason for the first refusal below; the later checks replace it before they return.
    QString rifiuto = kNonInArchivio;
    const bool fatto = inTransazione(db(), [&] {
        if (!db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"), {codazi, cfp})
                 .toInt())
            return false;
        // The check of the new code made again: another workstation may
        // have stored a payee under it while the question was open.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"), {codazi, cfNuovo})
                .toInt()) {
            // Reached also when the new code equals the old one, because the count then finds the
            // payee itself.
            rifiuto = kEsistente;
            return false;
        }
        // The payee's own code in small letters may become its capitals.
        if (const auto scritto = codiceInMinuscolo(codazi, cfNuovo, cfp)) {
            rifiuto = *scritto;
            return false;
        }
        // Every certification of the payee follows it, under whatever
        // declaration key the archive holds now (another workstation may
        // have changed the declarant's code since the list was shown).
        for (int n = 1; n <= 4; ++n) {
            // A table name cannot be bound as a parameter, so it is put into the text from the
            // fixed list of tabellaCertificazione; the values are bound.
            db().execute(QStringLiteral("UPDATE %1 SET CFP = ? WHERE CODAZI = ? AND CFP = ?").arg(tabellaCertificazione(n)),
                         {cfNuovo, codazi, cfp});
            if (n == 1)
                dopoPrima();
        }
        // The heirs are collected while PERC_13 still holds the old code. After the update below
        // this query would find none, and the last loop needs their codes.
        QStringList eredi;
        auto q = db().openQuery(QStringLiteral("SELECT CFP FROM PERCETTORI WHERE PERC_11 = 'E' AND CODAZI = ? "
                                               "AND PERC_13 = ? ORDER BY CODAZI, CFP"),
                                {codazi, cfp});
        for (q->moveFirst(); !q->eof(); q->moveNext())
            eredi << q->text(QStringLiteral("CFP"));
        // The deceased takes the new code before its heirs name it.
        db().execute(QStringLiteral("UPDATE PERCETTORI SET CFP = ? WHERE CODAZI = ? AND CFP = ?"), {cfNuovo, codazi, cfp});
        db().execute(QStringLiteral("UPDATE PERCETTORI SET PERC_13 = ? WHERE PERC_11 = 'E' AND CODAZI = ? AND PERC_13 = ?"),
                     {cfNuovo, codazi, cfp});
        // The first certification table of each heir carries the deceased's code too, in LDIP1_37.
        // The heir's own CFP does not change, so the rows are found by it.
        for (const QString &erede : eredi)
            db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_37 = ? WHERE CODAZI = ? AND CFP = ?"),
                         {cfNuovo, codazi, erede});
        return true;
    });
    if (!fatto)
        messaggio(rifiuto, rifiuto == kNonInArchivio ? Icon::Information : Icon::Critical);
    return fatto;
}

// Returns the finished message when the code is already registered in small letters, or nothing.
// It shows nothing itself: the callers do, and CAMBIACF only once its transaction is over. escluso
// is a code that does not count as a find.
std::optional<QString> GestionePercettori::codiceInMinuscolo(const QString &codazi, const QString &cfp,
                                                             const QString &escluso)
{
    const QString ditta = companyCode(codazi);
    const auto scritto =
        CodiciInMinuscolo(db(), QStringLiteral("PERCETTORI"), QStringLiteral("CFP"), QStringLiteral("CODAZI"))
            .registrato(cfp, ditta, escluso);
    if (!scritto)
        return std::nullopt;
    return messaggioCodiceInMinuscolo(QStringLiteral("Il percipiente"), cfp, *scritto,
                                      QStringLiteral("nell'anagrafica dei percipienti della ditta ") + ditta);
}

QString GestionePercettori::messaggioCambioEseguito(const QString &riga, const QString &nuovo)
{
    return QStringLiteral("Per il percettore ") + trimBlanks(riga) + QStringLiteral("\r\rCambio codice fiscale eseguito !") +
           QStringLiteral("\r\rNuovo codice fiscale ") + fiscalKey(nuovo);
}

// ---- deletion ------------------------------------------------------------------------

bool GestionePercettori::confermaCancellazione(const ChiavePercettore &chiave)
{
    // The payee's line heads the question only if the payee is found. If not, the question is
    // asked without it, and CANCELLAPERCETTORE reports the missing payee.
    QString testo;
    bool conEredi = false;
    if (cerca(chiave)) {
        const db::Recordset &rs = rsPercettori();
        testo = trimBlanks(rs.text(QStringLiteral("CODAZI"))) + QLatin1Char(' ') + trimBlanks(rs.text(QStringLiteral("CFP"))) +
                QLatin1Char(' ') + trimBlanks(rs.text(QStringLiteral("PERC_1"))) + QLatin1Char(' ') +
                trimBlanks(rs.text(QStringLiteral("PERC_2"))) + QStringLiteral("\r\r");
        // Heirs are looked for only under a payee marked "X", the same condition under which
        // CANCELLAPERCETTORE deletes them, so the question and the deletion agree.
        if (rs.text(QStringLiteral("PERC_11")) == QLatin1String("X"))
            conEredi = db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCETTORI WHERE PERC_11 = 'E' AND CODAZI = ? "
                                                  "AND PERC_13 = ?"),
                                   {companyCode(chiave.codazi), fiscalKey(chiave.cfp)})
                           .toInt() > 0;
    }
    testo += QStringLiteral("Vuoi cancellare l'anagrafica del percettore selezionato ?\r\r"
                            "Rispondendo affermativamente si cancellano, dalla dichiarazione\r"
                            "770 corrente, tutte le certificazioni di lavoro dipendente\r");
    testo += conEredi ? QStringLiteral("ed eventuali eredi collegati al percettore selezionato\r")
                      : QStringLiteral("collegate al percettore selezionato");
    return m_messaggi.show(testo, m_titolo, Icon::Critical, Buttons::YesNo) == Answer::Yes;
}

// Deletes the payee, its certifications and, for a deceased one, the heirs with theirs, then
// recounts the declarant's cover rows. All of it is one transaction, so the count and the rows
// change together. chiave gives the company of the payee, ritorno only the declarant whose cover
// is updated.
bool GestionePercettori::CANCELLAPERCETTORE(const ChiaveRitorno &ritorno, const ChiavePercettore &chiave)
{
    const QString codazi = companyCode(chiave.codazi);
    const QString cfp = fiscalKey(chiave.cfp);
    const bool fatto = inTransazione(db(), [&] {
        auto q = db().openQuery(QStringLiteral("SELECT PERC_11 FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"),
                                {codazi, cfp});
        q->moveFirst();
        // Looked up inside the transaction, since the payee may have gone while the question was
        // open. Nothing has been deleted at this point.
        if (q->eof())
            return false;
        // Stays empty unless the payee is marked "X", and the loops over it then do nothing. It is
        // filled before any deletion, because the heirs can be found only through their own
        // PERCETTORI rows.
        QStringList eredi;
        if (q->text(QStringLiteral("PERC_11")) == QLatin1String("X")) {
            auto e = db().openQuery(QStringLiteral("SELECT CFP FROM PERCETTORI WHERE PERC_11 = 'E' AND CODAZI = ? "
                                                   "AND PERC_13 = ? ORDER BY CODAZI, CFP"),
                                    {codazi, cfp});
            for (e->moveFirst(); !e->eof(); e->moveNext())
                eredi << e->text(QStringLiteral("CFP"));
        }
        // A payee's certifications go with it, whatever declaration key
        // they carry now: another workstation may have changed the
        // declarant's or the linked company's code since the list was shown.
        auto cancellaCertificazioni = [&](const QString &chi) {
            for (int n = 1; n <= 4; ++n) {
                db().execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFP = ?").arg(tabellaCertificazione(n)),
                             {codazi, chi});
                // The second condition keeps the hook to one call per deletion: for the payee's
                // own first table, not again for each heir.
                if (n == 1 && chi == cfp)
                    dopoPrima();
            }
        };
        cancellaCertificazioni(cfp);
        for (const QString &erede : eredi)
            cancellaCertificazioni(erede);
        for (const QString &erede : eredi)
            db().execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"), {codazi, erede});
        db().execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"), {codazi, cfp});

        // FR_43 of the declarant's cover row as the archive holds it now,
        // over the declarant's payees and those of every linked company,
        // whichever company lost the payee.
        const QString d = companyCode(ritorno.codaziDichiarante);
        // There may be more than one cover row for the declarant, one per CFD, and each gets its
        // own count.
        auto f = db().openQuery(QStringLiteral("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ? ORDER BY CFD"), {d});
        for (f->moveFirst(); !f->eof(); f->moveNext()) {
            const QString cfd = fiscalKey(f->text(QStringLiteral("CFD")));
            // Counted after the deletions above; done earlier, the count would still include the
            // certifications just removed.
            const int n = contaCertificazioniDipendenti(db(), d, cfd);
            db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = ? WHERE CODAZI = ? AND CFD = ?"),
                         {QString::number(n), d, cfd});
        }
        return true;
    });
    if (!fatto)
        messaggio(kNonInArchivio);
    return fatto;
}

// ---- pick lists ---------------------------------------------------------------------

const ListaCodiciPercettore &GestionePercettori::listaCodici(int indice)
{
    // The position in this table is the list's number, and righeListaCodici and
    // listaDecedutiConsentita use the same numbers, so entries cannot be reordered here alone.
    // Each entry names the box to fill, the place and title of the list, and where the code lies
    // in a chosen line. For the deceased, 5 and 20 fit characters 4-19 of a rigaPercettore line
    // counted from one.
    static const ListaCodiciPercettore liste[] = {
        {perc::ProvNascita, QRect(5790, 2520, 4335, 1950), QStringLiteral(" Tabella province"), PosizioneCodice::inizio(2)},
        {perc::ProvDomicilio, QRect(7080, 3840, 4335, 1950), QStringLiteral(" Tabella province"),
         PosizioneCodice::inizio(2)},
        {perc::Categoria, QRect(6360, 2520, 4755, 3210), QStringLiteral(" Tabella categorie particolari"),
         PosizioneCodice::inizio(2)},
        {perc::Tipo, QRect(1200, 2650, 3135, 1500), QStringLiteral(" Tipo percettore"), PosizioneCodice::inizio(1)},
        {perc::CfDeceduto, QRect(270, 1530, 5355, 2595), QStringLiteral(" Lista percettori deceduti"),
         PosizioneCodice::caratteri(5, 20)},
        {perc::CodiceComune, QRect(4770, 3840, 6105, 1935), QStringLiteral(" Lista comuni"), PosizioneCodice::fine(4)},
    };
    // A number out of range is brought to the nearest entry: -1 gives the first, 9 the last.
    return liste[qBound(0, indice, 5)];
}

bool GestionePercettori::listaDecedutiConsentita(int indice, const QString &tipo)
{
    // Number 4 is the list of the deceased, the only one with a condition. The type is trimmed and
    // put in capitals first, so " e" passes.
    if (indice != 4 || trimBlanks(tipo).toUpper() == QLatin1String("E"))
        return true;
    messaggio(QStringLiteral("Lista percettori defunti solo con 'Tipo percettore = E Erede'"));
    return false;
}

// Builds the lines for one list. No value means that there is nothing to offer and the user has
// been told; an empty list, as for an unknown number, comes without a message.
std::optional<QStringList> GestionePercettori::righeListaCodici(int indice, const QString &codazi)
{
    switch (indice) {
    case 0:
    case 1:
        return righeProvince(m_archivio.RS_TABMIN_PROV);
    case 2: {
        db::Recordset &t = tabellaAperta(m_archivio.RS_TABMIN_SD, QStringLiteral("TABMIN_SD"));
        std::vector<VoceCodice> voci;
        for (t.moveFirst(); !t.eof(); t.moveNext())
            voci.emplace_back(t.text(QStringLiteral("cod_tmsd")), t.text(QStringLiteral("descR_tmsd")));
        return righeCodici(voci, FormatoRighe{38, QStringLiteral("  "), true});
    }
    case 3:
        // The first character of each line is the code, and the four letters are those
        // CONTROLLOCAMPI accepts in "DECX". A new type has to be added in both places.
        return QStringList{QStringLiteral("C Collab.coord. e cont."), QStringLiteral("D Lavoratore dipendente"),
                           QStringLiteral("E Erede"), QStringLiteral("X Deceduto")};
    case 4: {
        QStringList righe;
        // No ORDER BY, so the lines come in the order the engine gives them. rigaPercettore puts
        // the code in the columns from which listaCodici takes it.
        auto q = db().openQuery(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI "
                                               "WHERE PERC_11 = 'X' AND CODAZI = ?"),
                                {companyCode(codazi)});
        for (q->moveFirst(); !q->eof(); q->moveNext())
            righe << rigaPercettore(q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFP")),
                                    q->text(QStringLiteral("PERC_1")), q->text(QStringLiteral("PERC_2")));
        if (righe.isEmpty()) {
            messaggio(QStringLiteral("Nessun percettore deceduto presente in archivio percettori"));
            return std::nullopt;
        }
        return righe;
    }
    case 5: {
        db::Recordset &t = tabellaAperta(m_archivio.RS_TABCOMUNI, QStringLiteral("TABCOMUNI"));
        QStringList righe;
        // CODICE is put last because the entry in listaCodici takes the code from the end of the
        // line; the length of the name before it then does not matter.
        for (t.moveFirst(); !t.eof(); t.moveNext())
            righe << t.text(QStringLiteral("COMUNE")) + QLatin1Char(' ') + t.text(QStringLiteral("PROV")) + QLatin1Char(' ') +
                         t.text(QStringLiteral("CODICE"));
        return righe;
    }
    default:
        return QStringList();
    }
}

} // namespace kv
