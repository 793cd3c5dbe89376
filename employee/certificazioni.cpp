/*
 * Lists, checks, stores and deletes the certifications a company files for its payees, each spread
 * over four tables whose rows share one key including SEQ. The text rows built here carry that key
 * in fixed columns, and matching parsers read it back when a row is chosen. CARICADATI turns the
 * four rows into form texts and remembers them as read. MEMORIZZADATI runs CONTROLLOCAMPI first,
 * then writes the four rows in one transaction, measured against that memory when it edits.
 * Storing a payee's first certification and deleting the last move the counter FR_43 of the
 * return. The code lists come from one static table.
 */
#include "employee/certificazioni.h"

#include "shared/appartenenza.h"
#include "shared/conteggi.h"
#include "shared/controllovalori.h"
#include "shared/insiemecodici.h"
#include "shared/modulo.h"
#include "shared/numbers.h"
#include "shared/unavoltaperpercipiente.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

namespace kv {

// LISTACERTIFICAZIONI puts this row first and seqDaRiga compares the chosen row with it, so the
// text shown and the text tested have to stay one constant.
const QString GestioneDipendenti::kRigaNuova = QStringLiteral("------- INSERIMENTO NUOVA CERTIFICAZIONE -------");
// Told by CANCELLACERTIFICAZIONE when none of the four tables holds a row for the key.
const QString GestioneDipendenti::kNonTrovata = QStringLiteral("Certificazione non trovata in archivio");

namespace {

// The last argument makes leftJustified cut as well as fill, so the result has exactly `larghezza`
// characters and whatever follows it in a row keeps its column.
QString fisso(const QString &testo, int larghezza)
{
    return testo.leftJustified(larghezza, QLatin1Char(' '), true);
}

QString otto(std::int64_t n)
{
    // Eight zeros go in front and the last eight characters are kept: 12 becomes 0000000012, then
    // 00000012. The fixed width is what lets numeroDaRiga and seqDaRiga cut the numbers out by
    // position.
    return QStringLiteral("00000000%1").arg(n).right(8);
}

// The number a box holds for the day, week and month rules: the whole text
// read the Italian way, 0 when it is blank or not one number.
double valore(const QString &testo)
{
    return italianNumber(testo).value_or(0.0);
}

QString ordine(OrdinePercettori o)
{
    // The result is joined into the SQL text, because column names in ORDER BY cannot be bound as
    // parameters. It must therefore stay a choice between fixed fragments and never carry text
    // from a box.
    return o == OrdinePercettori::CodiceFiscale ? QStringLiteral("CODAZI, CFP")
                                                   : QStringLiteral("CODAZI, PERC_1, PERC_2");
}

// Writes `pezzi` one after the other at `d` in a column `larghezza` wide,
// cut or filled with blanks to it, and returns where the column ends.
QChar *colonna(QChar *d, std::initializer_list<QStringView> pezzi, qsizetype larghezza)
{
    // `fine` bounds every copy: a piece takes only the room left, so once the column is full the
    // later pieces add nothing. The blanks then fill up to `fine`, which makes the returned
    // pointer the same however long the pieces were.
    QChar *const fine = d + larghezza;
    for (QStringView p : pezzi)
        d = std::copy_n(p.data(), std::min(p.size(), qsizetype(fine - d)), d);
    return std::fill_n(d, fine - d, QLatin1Char(' '));
}

// A payee's line, written straight into a text of its final length: the
// list holds a line per payee.
QString riga(QStringView codazi, QStringView cfp, QStringView perc1, QStringView perc2, bool certificato)
{
    // The text starts uninitialised, so the writes below must add up to this size exactly: company
    // code, blank, 16, blank, 30, 4. A three-character company code gives 55 characters. Changing
    // a column's width here means changing it in the matching call and in percettoreDaRiga.
    QString r(codazi.size() + 1 + 16 + 1 + 30 + 4, Qt::Uninitialized);
    QChar *d = std::copy_n(codazi.data(), codazi.size(), r.data());
    *d++ = QLatin1Char(' ');
    // The fiscal code is trimmed and then padded to 16, so it begins right after the company
    // code's blank, where percettoreDaRiga looks for it.
    d = colonna(d, {trimBlanks(cfp)}, 16);
    *d++ = QLatin1Char(' ');
    // PERC_1 is followed by the initial of PERC_2 and a full stop: ROSSI and MARIO give "ROSSI M."
    // filled to 30. A PERC_1 of 30 characters or more takes the whole column and leaves no room
    // for the initial.
    d = colonna(d, {trimBlanks(perc1), u" ", trimBlanks(perc2).left(1), u"."}, 30);
    colonna(d, {certificato ? u" - S" : u" - N"}, 4);
    return r;
}

} // namespace

GestioneDipendenti::GestioneDipendenti(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

// The handles opened here belong to the archive object, and CHIUDITAB closes the same set, so a
// table added to one has to be added to the other.
void GestioneDipendenti::APRITAB()
{
    Archivio &a = m_archivio;
    a.apriTabella(a.RS_PERCETTORI, QStringLiteral("PERCETTORI"));
    a.apriTabella(a.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    a.apriTabella(a.RS_QUADROLDIP1, QStringLiteral("QUADROLDIP1"));
    a.apriTabella(a.RS_QUADROLDIP2, QStringLiteral("QUADROLDIP2"));
    a.apriTabella(a.RS_QUADROLDIP3, QStringLiteral("QUADROLDIP3"));
    a.apriTabella(a.RS_QUADROLDIP4, QStringLiteral("QUADROLDIP4"));
    a.apriTabella(a.RS_TABhelpDIP, QStringLiteral("TABhelpDIP"));
    a.apriTabella(a.RS_TABMIN_SE, QStringLiteral("TABMIN_SE"));
    a.apriTabella(a.RS_TABCOMUNI, QStringLiteral("TABCOMUNI"));
    a.apriTabella(a.RS_TABMIN_SF, QStringLiteral("TABMIN_SF"));
}

void GestioneDipendenti::CHIUDITAB()
{
    Archivio &a = m_archivio;
    chiudiTabelle({&a.RS_PERCETTORI, &a.RS_FRONTESPIZIO, &a.RS_QUADROLDIP1, &a.RS_QUADROLDIP2, &a.RS_QUADROLDIP3,
                   &a.RS_QUADROLDIP4, &a.RS_TABCOMUNI, &a.RS_TABhelpDIP, &a.RS_TABMIN_SE, &a.RS_TABMIN_SF});
}

// Records are numbered from 1 to 4 and the array from 0; another number would read outside the
// array. A handle still empty is opened on first use, so the four certification tables can be
// reached even when APRITAB has not run.
db::Recordset &GestioneDipendenti::rs(int record)
{
    Archivio &a = m_archivio;
    std::unique_ptr<db::Recordset> *h[] = {&a.RS_QUADROLDIP1, &a.RS_QUADROLDIP2, &a.RS_QUADROLDIP3, &a.RS_QUADROLDIP4};
    std::unique_ptr<db::Recordset> &handle = *h[record - 1];
    if (!handle)
        a.apriTabella(handle, tabellaQuadroLdip(record));
    return *handle;
}

void GestioneDipendenti::messaggio(const QString &testo, Icon icona)
{
    m_messaggi.show(testo, m_titolo, icona);
}

// ---- returns ---------------------------------------------------------------

QStringList GestioneDipendenti::LISTADICHIARAZIONI(OrdineDichiarazioni ordine)
{
    return listaDichiarazioni(db(), ordine, QStringLiteral("Anagrafica sostituto da integrare"));
}

bool GestioneDipendenti::haPercettori(const QString &codazi)
{
    // The query stops at the first payee found, so the answer does not cost a count. With no payee
    // there is no row, and the scalar comes back null.
    return !db().scalar(QStringLiteral("SELECT 1 FROM PERCETTORI WHERE CODAZI = ? LIMIT 1"), {codazi}).isNull();
}

// ---- payees ----------------------------------------------------------------

QString GestioneDipendenti::rigaPercettore(const QString &codazi, const QString &cfp, const QString &perc1,
                                           const QString &perc2, bool certificato)
{
    return riga(codazi, cfp, perc1, perc2, certificato);
}

// The row begins with 21 blanks and ends with 19 characters that identify the heir: the fiscal
// code filled to 16 and the company code brought to three digits, 7 becoming 007. percettoreDaRiga
// reads that tail from the right, because the names before it vary in length.
QString GestioneDipendenti::rigaErede(const QString &perc1Deceduto, const QString &perc2Deceduto,
                                      const QString &cfpErede, const QString &codaziErede)
{
    return QString(21, QLatin1Char(' ')) + QStringLiteral("EREDE DI ") + perc1Deceduto + QLatin1Char(' ')
        + trimBlanks(perc2Deceduto).left(1) + QString(20, QLatin1Char(' ')) + fisso(trimBlanks(cfpErede), 16)
        + padLeftZeros(codaziErede, 3);
}

// A click on either kind of row must lead to a payee. An heir's continuation row keeps its key in
// the last 19 characters, 16 of fiscal code and then 3 of company code; an ordinary row keeps the
// company code at 0 to 2 and the fiscal code at 4 to 19. The second reading counts on a company
// code of three characters.
GestioneDipendenti::PercettoreScelto GestioneDipendenti::percettoreDaRiga(const QString &riga)
{
    if (rigaDiContinuazione(riga)) {
        const QString coda = riga.right(19);
        return {coda.right(3), coda.left(16)};
    }
    return {riga.mid(0, 3), riga.mid(4, 16)};
}

QStringList GestioneDipendenti::LISTAPERCETTORI(const QString &codazi, const QString &cfd, const QString &cfs,
                                                FiltroPercettori filtro, OrdinePercettori ordinePerc,
                                                const Avanzamento &avanzamento)
{
    // The payees with certifications in one indexed pass over the company's
    // certifications, and the company's heirs in one query grouped by their
    // deceased, so the list costs one ordered scan of the payees. Both are
    // kept by hash: each payee asks them once.
    InsiemeCodici certificati;
    {
        auto c = db().openCursor(QStringLiteral("SELECT DISTINCT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? "
                                                "AND CFS = ?"),
                                 {codazi, cfd, cfs});
        QString stanza;
        while (c->next())
            certificati.aggiungi(trimBlanks(QStringView(c->field(0, stanza).toText())));
        // Loading ends here, before the first `contiene` below.
        certificati.chiudi();
    }
    struct Erede {
        QString codazi, cfp, perc1, perc2;
    };
    // Heirs are filed under PERC_13, which is matched with the CFP of the deceased payee. Both
    // sides are trimmed, or a code stored with trailing blanks would miss its heirs. Each vector
    // keeps the order of the query, so heirs of one payee come out in the order chosen for the
    // list.
    QHash<QString, std::vector<Erede>> eredi;
    {
        auto c = db().openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2, PERC_13 FROM PERCETTORI "
                                                "WHERE PERC_11 = 'E' AND CODAZI = ? ORDER BY ")
                                     + ordine(ordinePerc),
                                 {codazi});
        while (c->next())
            eredi[trimBlanks(c->field(4).toText())].push_back(
                {c->field(0).toText(), c->field(1).toText(), c->field(2).toText(), c->field(3).toText()});
    }

    QStringList righe;
    int esaminati = 0;
    // The progress callback is optional. It hears 0 before the scan and then the number of payees
    // examined, heirs not counted apart.
    if (avanzamento)
        avanzamento(0);
    auto c = db().openCursor(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI "
                                            "WHERE PERC_11 <> 'E' AND CODAZI = ? ORDER BY ")
                                 + ordine(ordinePerc),
                             {codazi});
    // A payee's fields are read into texts kept from row to row: each is let
    // go before the next row is read.
    QString stanze[4];
    // Heirs are left out of this scan and appear only beneath their deceased, so an heir whose
    // PERC_13 matches no payee read here gives no row.
    while (c->next()) {
        const QString codaziRiga = c->field(0, stanze[0]).toText();
        const QString cfp = c->field(1, stanze[1]).toText();
        const QString perc1 = c->field(2, stanze[2]).toText();
        const QString perc2 = c->field(3, stanze[3]).toText();
        const QString chiave = trimBlanks(cfp);
        const bool s = certificati.contiene(chiave);
        // The flag decides both the S or N at the end of the line and, unless all payees are asked
        // for, whether the line appears.
        if (s || filtro == FiltroPercettori::Tutti)
            righe << riga(codaziRiga, cfp, perc1, perc2, s);
        if (const auto it = eredi.constFind(chiave); it != eredi.cend()) {
            for (const Erede &e : *it) {
                const bool se = certificati.contiene(trimBlanks(QStringView(e.cfp)));
                if (se || filtro == FiltroPercettori::Tutti)
                    righe << riga(e.codazi, e.cfp, e.perc1, e.perc2, se);
                // This row is added whatever the filter, even when the heir's own line above was
                // left out. It names the deceased but carries the heir's codes, so choosing it
                // selects the heir.
                righe << rigaErede(perc1, perc2, e.cfp, trimBlanks(e.codazi));
            }
        }
        ++esaminati;
        if (avanzamento)
            avanzamento(esaminati);
    }
    return righe;
}

std::optional<TestataPercettore> GestioneDipendenti::testataPercettore(const QString &codazi, const QString &cfp)
{
    // Both parts of the key pass through companyCode and fiscalKey before they are bound, as in
    // the other lookups of a single payee here.
    auto q = db().openQuery(QStringLiteral("SELECT CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"),
                            {companyCode(codazi), fiscalKey(cfp)});
    if (q->eof())
        return std::nullopt;
    return TestataPercettore{QLatin1Char(' ') + q->text(QStringLiteral("CFP")),
                             QLatin1Char(' ') + trimBlanks(q->text(QStringLiteral("PERC_1"))) + QLatin1Char(' ')
                                 + trimBlanks(q->text(QStringLiteral("PERC_2")))};
}

// ---- certifications ----------------------------------------------------------

QString GestioneDipendenti::rigaCertificazione(int numero, std::int64_t seq)
{
    // The position in the list comes first and the SEQ last, with 30 blanks between: number 2 with
    // SEQ 15 ends its first part in 00000002 and the row in 00000015. The position is counted
    // afresh for each list, so it shifts after a deletion, while the SEQ still identifies the
    // rows.
    return QStringLiteral("Certificazione numero ") + otto(numero) + QString(30, QLatin1Char(' ')) + otto(seq);
}

std::int64_t GestioneDipendenti::seqDaRiga(const QString &riga)
{
    // Zero stands for a certification not stored yet, and MEMORIZZADATI takes a key with seq 0 as
    // a new one. The row for a new certification and any text too short to hold a SEQ both give
    // it.
    if (riga == kRigaNuova || riga.size() < 8)
        return 0;
    return riga.right(8).toLongLong();
}

QString GestioneDipendenti::numeroDaRiga(const QString &riga)
{
    // The words before the number, with their blank, take 22 characters, so the eight digits start
    // at 22. Rewording rigaCertificazione moves them.
    return riga.mid(22, 8);
}

QStringList GestioneDipendenti::LISTACERTIFICAZIONI(const ChiaveCertificazione &chiave)
{
    QStringList righe{kRigaNuova};
    auto c = db().openCursor(QStringLiteral("SELECT SEQ FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ? "
                                            "AND CFP = ? ORDER BY SEQ"),
                             {chiave.codazi, chiave.cfd, chiave.cfs, chiave.cfp});
    int n = 1;
    // Rows follow SEQ, so number 1 is the certification with the lowest SEQ, the same one
    // avvisoUnaVoltaPerPercipiente takes as the first.
    while (c->next())
        righe << rigaCertificazione(n++, c->field(0).toInt());
    return righe;
}

int GestioneDipendenti::certificazioniPercettore(const ChiaveCertificazione &chiave)
{
    // SEQ is left out of the condition on purpose of the count: it covers all the payee's
    // certifications in one declaration. The store asks it before adding and the deletion after
    // removing, and 0 tells the payee's first or last certification in either case.
    return int(db().scalar(QStringLiteral("SELECT COUNT(*) FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ? "
                                          "AND CFP = ?"),
                           {chiave.codazi, chiave.cfd, chiave.cfs, chiave.cfp})
                   .toInt());
}

Certificazione GestioneDipendenti::PULISCICAMPI()
{
    Certificazione c;
    // The empty texts come from the catalogue of each record, so a new certification starts from
    // the same values CARICADATI gives to a missing row.
    for (int r = 1; r <= 4; ++r)
        c[r] = catalogoQuadroLdip(r).pulito();
    return c;
}

std::optional<RigaMostrata> GestioneDipendenti::mostrata(const ChiaveCertificazione &chiave, int r) const
{
    // The remembered rows count only for the key they were read with. For any other certification
    // the answer is empty, so rows of one are not compared with rows of another.
    if (!m_mostrate || m_mostrate->first != chiave.params())
        return std::nullopt;
    return m_mostrate->second[size_t(r - 1)];
}

std::optional<Certificazione> GestioneDipendenti::CARICADATI(const ChiaveCertificazione &chiave)
{
    // The first row decides whether the certification exists. When it is missing the method leaves
    // before touching the remembered rows, which stay those of the last certification loaded.
    if (!rs(1).seek(chiave.params()))
        return std::nullopt;
    Certificazione c;
    // The memory is replaced as a whole before it is filled, so a row missing among 2 to 4 is
    // remembered as absent and not as the previous certification's.
    m_mostrate = {chiave.params(), {}};
    m_mostrate->second[0] = rigaMostrata(rs(1));
    c[1] = catalogoQuadroLdip(1).carica(rs(1));
    for (int r = 2; r <= 4; ++r) {
        const bool c_e = rs(r).seek(chiave.params());
        if (c_e)
            m_mostrate->second[size_t(r - 1)] = rigaMostrata(rs(r));
        // A missing row among 2 to 4 does not stop the load: its boxes take the empty values, and
        // MEMORIZZADATI adds the row again at the next store.
        c[r] = c_e ? catalogoQuadroLdip(r).carica(rs(r)) : catalogoQuadroLdip(r).pulito();
    }
    // "Tutti" ticked leaves the month boxes unticked whatever they hold.
    if (testoDi(c[3], ldip::TuttiMesi) == QLatin1String("1"))
        for (int k = 1; k <= 12; ++k)
            c[3][ldip::mese(k)] = QStringLiteral("0");
    return c;
}

// ---- checks ------------------------------------------------------------------

int GestioneDipendenti::CONTROLLOCAMPI(const Certificazione &c, bool nuova, bool variato, const Segnala &segnala)
{
    // Returns 1 to stop the store and 0 to let it go on. The checks see only the texts passed in;
    // the window is reached through `segnala`, which may be empty, and through the messages.
    int errore = 0;
    if (nuova && !variato) {
        messaggio(QStringLiteral("Nessun dato inserito... il nuovo certificato non viene memorizzato"));
        errore = 1;
    }
    // The income year of the return: 2002, which has no 29 February.
    const int giorniAnno = isValidDate(QStringLiteral("29/02/%1").arg(kAnnoRedditi)) ? 366 : 365;

    auto mostra = [&](int pagina, int record, std::vector<int> caselle) {
        if (segnala)
            segnala(Segnalazione{pagina, record, std::move(caselle)});
    };
    // The boxes are shown before the message, so the user reads it with the right page in view. It
    // returns false in every case, which lets a check end with `return rifiuta(...)`.
    auto rifiuta = [&](int pagina, int record, std::vector<int> caselle, const QString &testo) {
        mostra(pagina, record, std::move(caselle));
        messaggio(testo);
        return false;
    };
    // Only the upper limit is tested. A blank box, or one that is not a number, reads as 0 and
    // passes here.
    auto giorni = [&](int pagina, int record, int n) {
        if (valore(testoDi(c[record], n)) > giorniAnno)
            return rifiuta(pagina, record, {n}, QStringLiteral("N.GG Non puo' essere maggiore di  %1").arg(giorniAnno));
        return true;
    };
    auto mese = [&](int pagina, int record, int n) {
        if (valore(testoDi(c[record], n)) > 12)
            return rifiuta(pagina, record, {n}, QStringLiteral("MM non puo' essere maggiore di 12"));
        return true;
    };
    // Over 52 weeks is a question and not a refusal: 52 passes silently and 53 asks. The page is
    // brought up first with no box marked, and the box is pointed out only when the user answers
    // No.
    auto settimane = [&](int pagina, int record, int n) {
        if (valore(testoDi(c[record], n)) <= 52)
            return true;
        mostra(pagina, record, {});
        const Answer a = m_messaggi.show(QStringLiteral("N.settimane maggiore di 52\r\rRispondendo Si conferma il dato "
                                                        "inserito\rRispondendo No correggi il dato inserito"),
                                         m_titolo, Icon::Information, Buttons::YesNo);
        if (a == Answer::Yes) {
            errore = 0;
            return true;
        }
        mostra(pagina, record, {n});
        return false;
    };
    // An empty code passes, since this check judges only what was typed. The callback lets
    // controllaCodice bring up the box itself, and only the outcome Rifiutato stops the store.
    auto codice = [&](int pagina, int record, int n) {
        const QString testo = testoDi(c[record], n);
        if (vuoto(testo))
            return true;
        const EsitoCodice e =
            controllaCodice(testo, QString(), m_messaggi, m_titolo, [&] { mostra(pagina, record, {n}); });
        return e != EsitoCodice::Rifiutato;
    };
    // Day and month sit in two boxes and are tested together as a date of the income year: 31 and
    // 4 become 31/04/2002. Both at 0 or blank mean no date and pass; one filled without the other
    // still goes to the test, and a refusal marks both boxes.
    auto giornoMese = [&](int pagina, int record, int giorno, int meseBox, const QString &testo) {
        const QString g = testoDi(c[record], giorno), m = testoDi(c[record], meseBox);
        if (valore(g) == 0 && valore(m) == 0)
            return true;
        const QString data = padLeftZeros(g, 2) + QLatin1Char('/') + padLeftZeros(m, 2) + QLatin1Char('/')
            + QString::number(kAnnoRedditi);
        if (!dataValida(data))
            return rifiuta(pagina, record, {giorno, meseBox}, testo);
        return true;
    };

    // The checks run in this order and the first to fail ends the run, so the user is told of one
    // error at a time. Inside an entry, && stops in the same way at the first box refused.
    const std::vector<std::function<bool()>> controlli = {
        [&] { return giorni(1, 1, 4); },
        [&] { return giorni(2, 1, 31); },
        [&] { return codice(2, 1, 37); },
        [&] { return codice(2, 1, 63); },
        [&] { return mese(4, 2, 9) && mese(4, 2, 11); },
        [&] { return mese(5, 2, 13) && mese(5, 2, 75); },
        [&] { return codice(7, 2, 71) && codice(7, 2, 72); },
        [&] { return settimane(8, 3, 11); },
        [&] { return giorni(8, 3, 12); },
        [&] {
            for (int n = 124; n <= 127; ++n)
                if (!giorni(10, 3, n))
                    return false;
            return true;
        },
        [&] { return giornoMese(8, 3, 18, 218, QStringLiteral("GG/MM cessazione errato")); },
        [&] {
            // One pass covers weeks and days mixed in the numbering: box 30 holds weeks and 31 to
            // 33 days, box 39 weeks and 40 to 42 days. Numbers in neither group, such as 34 to 38,
            // are passed over.
            for (int n = 30; n <= 77; ++n) {
                const bool settimana = n == 30 || n == 39 || n == 48 || n == 57 || n == 62 || (n >= 65 && n <= 77);
                const bool giorno = (n >= 31 && n <= 33) || (n >= 40 && n <= 42) || (n >= 49 && n <= 51)
                    || (n >= 58 && n <= 60);
                if (settimana && !settimane(n < 58 ? 8 : 9, 3, n))
                    return false;
                if (giorno && !giorni(8, 3, n))
                    return false;
            }
            return true;
        },
        [&] { return codice(10, 3, 88) && codice(10, 3, 130) && codice(10, 3, 131); },
        [&] { return giorni(10, 3, 92); },
        [&] { return giorni(10, 3, 101); },
        [&] { return codice(13, 4, 63); },
        [&] { return giornoMese(13, 4, 65, 165, QStringLiteral("GG/MM ricezione mod.730-4 errato")); },
        [&] {
            return giornoMese(13, 4, 66, 166, QStringLiteral("GG/MM ricezione mod.730-4 rettificativo errato"));
        },
        [&] { return mese(11, 4, 1); },
        [&] { return mese(12, 4, 31) && mese(12, 4, 36) && mese(12, 4, 44); },
        // An impossible date is refused here too, not only when its box is
        // left: a date pasted or loaded damaged must not reach the archive.
        [&] {
            for (int r = 1; r <= 4; ++r)
                for (const Campo &campo : catalogoQuadroLdip(r).campi())
                    if (campo.genere == Genere::Data) {
                        const QString t = testoDi(c[r], campo.numero);
                        // The text 00/00/0000 is how a date left empty looks, so it passes; any
                        // other text dataErrata rejects is refused on the page and box the
                        // catalogue gives.
                        if (trimBlanks(t) != QLatin1String("00/00/0000") && dataErrata(t))
                            return rifiuta(campo.pagina, r, {campo.numero}, QStringLiteral("Data errata"));
                    }
            return true;
        },
        // Last, the one check every box of the form passes before a store:
        // the value kept is one the submission file takes.
        [&] {
            for (int r = 1; r <= 4; ++r)
                if (const auto e = casellaRifiutata(catalogoQuadroLdip(r), c[r]))
                    return rifiuta(catalogoQuadroLdip(r)[e->numero].pagina, r, {e->numero}, e->messaggio);
            return true;
        },
    };
    // The list holds closures over the lambdas and locals above, so it has to be run before this
    // method returns.
    for (const auto &controllo : controlli)
        if (!controllo())
            return 1;
    return errore;
}

// ---- store -----------------------------------------------------------------------

EsitoMemorizzazioneDip GestioneDipendenti::MEMORIZZADATI(const ChiaveCertificazione &chiave,
                                                       const QString & /*codaziDichiarante*/, Certificazione c,
                                                       bool variato, const Segnala &segnala,
                                                       const std::function<void()> &inizio)
{
    EsitoMemorizzazioneDip esito;
    // A key with seq 0 asks for a new certification; any other seq asks to write over rows that
    // must still exist.
    const bool nuova = chiave.seq == 0;
    if (CONTROLLOCAMPI(c, nuova, variato, segnala) == 1)
        return esito;
    // Called only once the checks have passed, so a refused store never gives the caller this
    // signal.
    if (inizio)
        inizio();

    // The month boxes override "Tutti".
    for (int k = 1; k <= 12; ++k)
        if (testoDi(c[3], ldip::mese(k)) == QLatin1String("1"))
            c[3][ldip::TuttiMesi] = QStringLiteral("0");

    // The caller's key stays as it came, with seq 0 for a new certification; this copy takes the
    // SEQ given to the row and is the key used for rows 2 to 4, the warning and the reload.
    ChiaveCertificazione scritta = chiave;
    bool sparita = false;   // told once the transaction is rolled back
    bool senzaPercettore = false;
    bool senzaDichiarazione = false;
    bool modificata = false;
    {
        db::Transaction t(db());
        db::Recordset &r1 = rs(1);
        bool prima = false;
        // The declaration the rows are filed in, sought by the key they
        // carry: another workstation may have deleted it, changed its fiscal
        // code or merged it since the company was chosen (payees survive
        // when another declaration shares the company code).
        const std::optional<QString> dichiarante = dichiaranteDellaRiga(db(), chiave.codazi, chiave.cfd, chiave.cfs);
        // The payee was chosen when the row was opened: another workstation
        // may have deleted it since, and a certification is never stored
        // for a payee the company no longer registers.
        if (!dichiarante) {
            senzaDichiarazione = true;
        } else if (nuova
            && db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"),
                           {companyCode(chiave.codazi), fiscalKey(chiave.cfp)})
                       .toInt()
                   == 0) {
            senzaPercettore = true;
        } else if (nuova) {
            // Asked before the row is added, because afterwards the count would include the new
            // certification and could never be 0.
            prima = certificazioniPercettore(chiave) == 0;
            r1.addNew();
            r1.setField(QStringLiteral("CODAZI"), chiave.codazi);
            r1.setField(QStringLiteral("CFD"), chiave.cfd);
            r1.setField(QStringLiteral("CFS"), chiave.cfs);
            r1.setField(QStringLiteral("CFP"), chiave.cfp);
            // The new row already has its SEQ before it is updated. It is read here because rows 2
            // to 4 must carry the same one to belong to this certification.
            scritta.seq = r1.field(QStringLiteral("SEQ")).toInt();
        } else if (r1.seek(chiave.params())) {
            // Over the rows as they were shown: another workstation's change
            // since is never overwritten.
            modificaMostrata(r1, mostrata(chiave, 1));
        } else {
            sparita = true;
        }
        // When one of the three flags is set nothing is written, and leaving the block without a
        // commit ends the transaction with the archive as it was.
        if (!sparita && !senzaPercettore && !senzaDichiarazione) {
            try {
                catalogoQuadroLdip(1).memorizza(c[1], r1);
                r1.update();
                for (int r = 2; r <= 4; ++r) {
                    db::Recordset &rr = rs(r);
                    // Rows 2 to 4 are found by the whole key; a missing one is added
                    // again, never another certification's row written over.
                    if (!nuova && rr.seek(scritta.params())) {
                        modificaMostrata(rr, mostrata(chiave, r));
                    } else {
                        rr.addNew();
                        rr.setField(QStringLiteral("CODAZI"), scritta.codazi);
                        rr.setField(QStringLiteral("CFD"), scritta.cfd);
                        rr.setField(QStringLiteral("CFS"), scritta.cfs);
                        rr.setField(QStringLiteral("CFP"), scritta.cfp);
                        rr.setField(QStringLiteral("SEQ"), scritta.seq);
                    }
                    catalogoQuadroLdip(r).memorizza(c[r], rr);
                    rr.update();
                    // When set, this is called inside the transaction, with the first two rows
                    // written and the last two still to come. An exception from it leaves before
                    // the commit.
                    if (r == 2 && dopoSecondaRiga)
                        dopoSecondaRiga();
                }
                // Only a payee's first certification raises FR_43: a second one, or an edit,
                // leaves it alone. If the counter cannot be moved the commit is skipped, so the
                // new rows are given up with it and the counter and the rows stay in step.
                if (prima && !muoviContatoreFrontespizio(db(), QStringLiteral("FR_43"), *dichiarante, chiave.cfd, +1))
                    senzaDichiarazione = true;
                else
                    t.commit();
            } catch (const db::DbError &e) {
                // Only a change made elsewhere becomes a message here. Any other database error
                // goes on to the caller, and the transaction is abandoned on the way out.
                if (e.code() != db::ErrDataChanged)
                    throw;
                modificata = true;
            }
        }
    }
    if (modificata) {
        messaggio(kModificataAltrove);
        return esito;
    }
    if (senzaDichiarazione) {
        messaggio(kDichiarazioneNonTrovata);
        return esito;
    }
    if (sparita) {
        esito.sparita = true;
        messaggio(kCertificazioneSparita);
        return esito;
    }
    if (senzaPercettore) {
        // A vanished payee is reported through the same flag as a vanished certification, so the
        // caller handles both alike and only the message differs.
        esito.sparita = true;
        messaggio(kPercettoreSparito);
        return esito;
    }
    esito.memorizzato = true;
    esito.nuova = nuova;
    esito.seq = scritta.seq;
    avvisoUnaVoltaPerPercipiente(scritta);
    // Reading back gives the form the texts as the archive now holds them and renews the
    // remembered rows, so the next store is compared with this one's result. If the first row can
    // no longer be found, the texts just written are returned.
    if (std::optional<Certificazione> letta = CARICADATI(scritta))
        esito.testi = std::move(*letta);
    else
        esito.testi = c;
    return esito;
}

// The boxes the file carries once for the payee, with its first
// certification under the company: a later certification holding there a
// value other than the first's stops the generation, so the store says so
// (stored all the same: the user may be correcting the first next).
void GestioneDipendenti::avvisoUnaVoltaPerPercipiente(const ChiaveCertificazione &k)
{
    // One entry per certification in SEQ order, each with two maps of column name to value: 0 for
    // QUADROLDIP1 and 1 for QUADROLDIP4.
    std::vector<std::array<QHash<QString, db::Value>, 2>> certificazioni;
    QHash<QString, size_t> perSeq;
    // QUADROLDIP1 has to be read first, because it creates the entries and records their positions
    // by SEQ; the second pass only fills them.
    for (int t = 0; t < 2; ++t) {
        auto q = db().openQuery(QStringLiteral("SELECT * FROM QUADROLDIP%1 WHERE CODAZI = ? AND CFD = ? AND CFS = ? AND "
                                               "CFP = ? ORDER BY SEQ")
                                    .arg(t == 0 ? 1 : 4),
                                {k.codazi, k.cfd, k.cfs, k.cfp});
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            const QString seq = q->text(QStringLiteral("SEQ"));
            if (t == 0) {
                // The position is taken before the entry is added, so the size is the index of the
                // entry about to be made: 0 for the first, 1 for the second.
                perSeq.insert(seq, certificazioni.size());
                certificazioni.emplace_back();
            }
            const auto i = perSeq.constFind(seq);
            // A fourth row whose first row does not exist belongs to no certification in the list
            // and is left out.
            if (i == perSeq.cend())
                continue;
            for (int c = 0; c < q->columnCount(); ++c)
                certificazioni[*i][size_t(t)].insert(q->columnName(c).toUpper(), q->field(c));
        }
    }
    // Makes the reader campiDiversiDallaPrima asks for values: the prefix LDIP4_ sends a name to
    // the second table's map and any other name to the first's. Names are stored and sought in
    // upper case, so the case of the column does not matter.
    const auto di = [&](size_t n) {
        return [&certificazioni, n](const QString &nome) {
            return certificazioni[n][nome.startsWith(QLatin1String("LDIP4_")) ? 1 : 0].value(nome.toUpper());
        };
    };
    // Each later certification is compared with the first, not with its neighbour. The first one
    // that differs is reported and ends the search, so a store gives at most one such message.
    // Index 1 is announced as number 2, the number the list shows for it.
    for (size_t n = 1; n < certificazioni.size(); ++n) {
        const QStringList diversi = campiDiversiDallaPrima(di(0), di(n));
        if (!diversi.isEmpty()) {
            messaggio(messaggioCampiDiversi(k.cfp, QStringLiteral("certificazioni numero 1 e %1").arg(n + 1), diversi) +
                          QStringLiteral("\r\rLa certificazione e' stata memorizzata, ma il file non puo' essere generato "
                                         "finche' quei valori sono diversi."),
                      Icon::Exclamation);
            return;
        }
    }
}

// ---- deletion ----------------------------------------------------------------------

bool GestioneDipendenti::confermaCancellazione(const ChiaveCertificazione &chiave, const QString &numero)
{
    // The payee's line only helps the user recognise what is being deleted. If the payee is no
    // longer registered it stays empty and the question is asked all the same.
    QString riga;
    auto q = db().openQuery(QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? AND "
                                           "CFP = ?"),
                            {companyCode(chiave.codazi), fiscalKey(chiave.cfp)});
    if (!q->eof())
        riga = q->text(QStringLiteral("CODAZI")) + QLatin1Char(' ') + fisso(trimBlanks(q->text(QStringLiteral("CFP"))), 16)
            + QLatin1Char(' ') + q->text(QStringLiteral("PERC_1")) + QLatin1Char(' ') + q->text(QStringLiteral("PERC_2"));
    // Only an explicit Yes counts as consent; any other answer returns false.
    return m_messaggi.show(QStringLiteral("Vuoi cancellare la certificazione corrente\r\rN.certificazione ") + numero
                               + QLatin1Char('\r') + riga,
                           m_titolo, Icon::Critical, Buttons::YesNo)
        == Answer::Yes;
}

bool GestioneDipendenti::CANCELLACERTIFICAZIONE(const ChiaveCertificazione &chiave,
                                                const QString & /*codaziDichiarante*/)
{
    bool trovata = false;
    {
        db::Transaction t(db());
        bool primaRiga = false;
        // All four tables are tried even when the first has no row, so rows left without it can
        // still be removed.
        for (int r = 1; r <= 4; ++r) {
            if (rs(r).seek(chiave.params())) {
                rs(r).deleteCurrent();
                trovata = true;
                primaRiga = primaRiga || r == 1;
            }
        }
        // The payee counts as certified by the first row alone:
        // rows 2-4 left without it were never counted. The counter is the
        // one of the return the rows are filed in; rows whose declaration
        // is gone have none and go all the same.
        if (primaRiga && certificazioniPercettore(chiave) == 0)
            if (const std::optional<QString> dichiarante = dichiaranteDellaRiga(db(), chiave.codazi, chiave.cfd, chiave.cfs))
                (void)muoviContatoreFrontespizio(db(), QStringLiteral("FR_43"), *dichiarante, chiave.cfd, -1);
        // The rows and the counter become final together here. When nothing was found there is
        // nothing to commit.
        if (trovata)
            t.commit();
    }
    // Shown once the archive is free again.
    if (!trovata)
        messaggio(kNonTrovata);
    return trovata;
}

// ---- code lists ------------------------------------------------------------------

const std::vector<ListaCodiciDip> &GestioneDipendenti::listeCodici()
{
    using F = ListaCodiciDip::Fonte;
    // Built once and kept for the life of the program, so the pointers listaCodici returns stay
    // valid. Entries may share a key, as those with DIP2T19 do, and then offer the same rows for
    // different boxes.
    static const std::vector<ListaCodiciDip> liste = {
        {0, 2, 1, 39, 1, F::Spiegazioni, "DIP1T39", 5100, 2620},
        {1, 5, 2, 19, 2, F::Spiegazioni, "DIP2T19", 4800, 2550},
        {2, 5, 2, 21, 2, F::Spiegazioni, "DIP2T19", 4980, 2550},
        {3, 5, 2, 24, 2, F::Spiegazioni, "DIP2T19", 1740, 3720},
        {4, 5, 2, 26, 2, F::Spiegazioni, "DIP2T19", 4920, 3720},
        {5, 5, 2, 31, 2, F::Spiegazioni, "DIP2T19", 1710, 2210},
        {6, 5, 2, 33, 2, F::Spiegazioni, "DIP2T19", 4890, 2210},
        {8, 8, 3, 1, 1, F::Spiegazioni, "DIP3T1", 2700, 2160},
        {9, 8, 3, 231, 1, F::Spiegazioni, "DIP3T131", 3360, 2160},
        {10, 8, 3, 232, 1, F::Spiegazioni, "DIP3T132", 4020, 2160},
        {11, 8, 3, 2, 2, F::Spiegazioni, "DIP3T2", 4740, 2160},
        {12, 8, 3, 16, 2, F::Spiegazioni, "DIP3T16", 5550, 3270},
        {13, 8, 3, 19, 3, F::Spiegazioni, "DIP3T19", 4650, 4300},
        {14, 8, 3, 26, 3, F::Spiegazioni, "DIP3T26", 1920, 1950},
        {15, 8, 3, 35, 3, F::Spiegazioni, "DIP3T26", 1920, 2380},
        {16, 8, 3, 44, 3, F::Spiegazioni, "DIP3T26", 1920, 2760},
        {17, 8, 3, 53, 3, F::Spiegazioni, "DIP3T26", 1920, 3170},
        {18, 10, 3, 93, 2, F::Spiegazioni, "DIP3T93", 3060, 2280},
        {19, 10, 3, 94, 1, F::Spiegazioni, "DIP3T94", 3780, 2280},
        {20, 10, 3, 95, 1, F::Spiegazioni, "DIP3T94", 4440, 2280},
        {21, 10, 3, 96, 1, F::Spiegazioni, "DIP3T94", 5130, 2280},
        {22, 10, 3, 97, 1, F::Spiegazioni, "DIP3T94", 5760, 2280},
        {23, 10, 3, 98, 2, F::Spiegazioni, "DIP3T98", 2190, 3100},
        {24, 10, 3, 99, 2, F::Spiegazioni, "DIP3T99", 3000, 3100},
        {25, 10, 3, 100, 1, F::Spiegazioni, "DIP3T100", 3720, 3100},
        {26, 10, 3, 102, 2, F::Spiegazioni, "DIP3T102", 1050, 3100},
        {27, 10, 3, 103, 2, F::Spiegazioni, "DIP3T102", 2400, 3100},
        {28, 10, 3, 104, 2, F::Spiegazioni, "DIP3T102", 3750, 3100},
        {29, 10, 3, 105, 2, F::Spiegazioni, "DIP3T102", 5070, 3100},
        {30, 10, 3, 118, 2, F::Spiegazioni, "DIP3T118", 2670, 3120},
        {31, 12, 4, 27, 1, F::Spiegazioni, "DIP4T27", 2970, 3030},
        {32, 12, 4, 28, 1, F::Spiegazioni, "DIP4T28", 4500, 3030},
        {33, 12, 4, 35, 1, F::Spiegazioni, "DIP4T35", 5610, 3930},
        {34, 13, 4, 46, 1, F::Spiegazioni, "DIP4T46", 2520, 2280},
        {35, 5, 2, 36, 2, F::Spiegazioni, "DIP2T19", 1760, 3120},
        {37, 11, 4, 19, 4, F::Comuni, "", 5190, 2190},
        {38, 11, 4, 23, 4, F::Comuni, "", 5190, 3090},
        {39, 11, 4, 15, 2, F::Regioni, "", 5150, 1330},
        {40, 11, 4, 11, 2, F::Regioni, "", 5150, 3900},
        {99, 2, 1, 38, 1, F::TabellaSE, "", 4470, 2620},
    };
    return liste;
}

const ListaCodiciDip *GestioneDipendenti::listaCodici(int indice)
{
    // The list is searched by `indice` and not used as an array, because the numbers have gaps: 7
    // and 36 are absent and 99 follows 40. An unknown number gives a null pointer, which the
    // caller must test.
    for (const ListaCodiciDip &l : listeCodici())
        if (l.indice == indice)
            return &l;
    return nullptr;
}

QString GestioneDipendenti::didascaliaLista(const ListaCodiciDip &l)
{
    // Lists read from the explanations table have no caption of their own and fall through to the
    // general one after the switch.
    switch (l.fonte) {
    case ListaCodiciDip::Fonte::Comuni:
        return QStringLiteral(" Tabella Comuni");
    case ListaCodiciDip::Fonte::Regioni:
        return QStringLiteral(" Tabella Codici regione");
    case ListaCodiciDip::Fonte::TabellaSE:
        return QStringLiteral(" Tabella ministeriale SE");
    case ListaCodiciDip::Fonte::Spiegazioni:
        break;
    }
    return QStringLiteral(" Codifica mod.770/2003");
}

// Tells where in a row the code stands, so it must agree with the layout righeListaCodici builds
// for the same source. Changing one without the other would copy the wrong characters into the
// box.
PosizioneCodice GestioneDipendenti::posizioneCodice(const ListaCodiciDip &l)
{
    switch (l.fonte) {
    case ListaCodiciDip::Fonte::Comuni:
        // Town rows begin with the name, whose length varies, so the code is taken from the end of
        // the row.
        return PosizioneCodice::fine(l.larghezza);
    case ListaCodiciDip::Fonte::TabellaSE:
        // Continuation rows begin with two blanks.
        return {PosizioneCodice::Dove::Inizio, 1, l.larghezza, 2};
    case ListaCodiciDip::Fonte::Regioni:
    case ListaCodiciDip::Fonte::Spiegazioni:
        break;
    }
    // An explanatory row whose code is empty begins with three blanks.
    return {PosizioneCodice::Dove::Inizio, 1, l.larghezza, 3};
}

QStringList GestioneDipendenti::righeListaCodici(const ListaCodiciDip &l)
{
    QStringList righe;
    switch (l.fonte) {
    // The code is written last with nothing after it, which is what reading it from the end relies
    // on.
    case ListaCodiciDip::Fonte::Comuni: {
        auto c = db().openCursor(QStringLiteral("SELECT COMUNE, PROV, CODICE FROM TABCOMUNI ORDER BY COMUNE, PROV, CODICE"));
        while (c->next())
            righe << c->text(QStringLiteral("COMUNE")) + QLatin1Char(' ') + c->text(QStringLiteral("PROV"))
                    + QLatin1Char(' ') + c->text(QStringLiteral("CODICE"));
        break;
    }
    case ListaCodiciDip::Fonte::Regioni: {
        auto c = db().openCursor(QStringLiteral("SELECT cod_tmsf, descr_tmsf FROM TABMIN_SF ORDER BY cod_tmsf"));
        while (c->next())
            righe << c->text(QStringLiteral("cod_tmsf")) + QLatin1Char(' ') + trimBlanks(c->text(QStringLiteral("descr_tmsf")));
        break;
    }
    case ListaCodiciDip::Fonte::TabellaSE: {
        std::vector<VoceCodice> voci;
        auto c = db().openCursor(QStringLiteral("SELECT cod_tmse, descr_tmse FROM TABMIN_SE ORDER BY cod_tmse"));
        while (c->next())
            voci.emplace_back(c->text(QStringLiteral("cod_tmse")), c->text(QStringLiteral("descr_tmse")));
        FormatoRighe f;
        f.pezzo = 50;
        righe = righeCodici(voci, f);
        break;
    }
    case ListaCodiciDip::Fonte::Spiegazioni: {
        // CAMPO is trimmed in the query, so a key stored with trailing blanks still matches, and
        // `sequenza` keeps the rows of one explanation in their intended order.
        auto c = db().openCursor(QStringLiteral("SELECT CODICE, DESCRIZIONE FROM TABhelpDIP WHERE TRIM(CAMPO) = ? "
                                                "ORDER BY CAMPO, sequenza"),
                                 {QString::fromLatin1(l.chiave)});
        while (c->next())
            righe << (trimBlanks(c->text(QStringLiteral("CODICE"))) + QStringLiteral("  ")).left(2) + QLatin1Char(' ')
                    + (trimBlanks(c->text(QStringLiteral("DESCRIZIONE"))) + QString(50, QLatin1Char(' '))).left(50);
        break;
    }
    }
    return righe;
}

} // namespace kv
