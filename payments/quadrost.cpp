/*
 * Lists, loads, checks, stores and deletes the rows of table QUADROST. A row is known to the list
 * by its SEQ: LISTAQUADROST writes it at the end of the line, seqDaRiga reads it back, and
 * chiaveRiga turns it into the stored key that CARICADATI, MEMORIZZADATI and CANCELLARIGA seek.
 * CARICADATI also keeps a picture of the row in m_mostrata, against which the next store of that
 * row is made. Storing and deleting keep the FR_45 mark of the cover page in step within the same
 * transaction. A SEQ of 0 stands for a row not stored yet.
 */
#include "payments/quadrost.h"

#include "shared/appartenenza.h"
#include "shared/controllovalori.h"
#include "shared/keys.h"
#include "shared/tabellecodici.h"

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");
const QString kRigaNonTrovata = QStringLiteral("Riga non trovata in archivio: i dati non sono stati memorizzati");

QString t(const TestiCampi &testi, int n)
{
    return testoDi(testi, n);
}

// Empty for the no-data check: the month "00", the year "0000", an amount
// that reads 0, a blank text, an unticked box.
bool casellaVuota(const TestiCampi &testi, int n)
{
    switch (n) {
    case st::Mese:
        // Padding makes "", "0" and "00" the same empty month; the year below works alike with
        // four digits.
        return padLeftZeros(trimBlanks(t(testi, n)), 2) == QLatin1String("00");
    case st::Anno:
        return padLeftZeros(trimBlanks(t(testi, n)), 4) == QLatin1String("0000");
    case st::Tesoreria:
        return t(testi, n) != QLatin1String("1");
    case st::Note:
    case st::Eventi:
    case st::Tributo:
    case st::Regione:
        return trimBlanks(t(testi, n)).isEmpty();
    default:
        // The remaining boxes are amounts. A text that does not read as a number also counts as
        // empty here, because valoreCasella gives zero for it.
        return valoreCasella(t(testi, n)).isZero();
    }
}

Money somma(const TestiCampi &testi, std::initializer_list<int> caselle)
{
    Money s;
    for (int n : caselle)
        s += valoreCasella(t(testi, n));
    return s;
}

// The first three parts of a row's key, in the order CODAZI, CFD, CFS; chiaveRiga adds SEQ as the
// fourth before a seek.
db::Params chiaveRighe(const ChiaveST &k)
{
    return {companyCode(k.codazi), fiscalKey(k.cfd), fiscalKey(k.cfs)};
}

// The company's rows as every program takes them (righeDellaDitta): those
// filed with an empty CFS, or a linked company's under the declarant's code,
// included.
db::Params chiaveDitta(const ChiaveST &k)
{
    // The order must match the four parameters of righeDellaDitta. chiaveRiga relies on there
    // being exactly four when it names its own parameter ?5.
    return {companyCode(k.codazi), fiscalKey(k.cfd), fiscalKey(k.cfs), companyCode(k.codaziDichiarante)};
}

// A null and a number Money cannot hold are both shown as zero, in the same pattern pulito uses,
// so a loaded zero and an untouched box look alike.
QString formatoImporto(const db::Value &v)
{
    if (v.isNull())
        return Money().format(QStringLiteral("##########0.#0"));
    const auto m = Money::tryFromDouble(v.toDouble());
    return (m ? *m : Money()).format(QStringLiteral("##########0.#0"));
}

} // namespace

// The cf of the chosen line becomes the CFS of the key. The codes are not normalised here:
// companyCode and fiscalKey are applied wherever the key reaches the archive.
ChiaveST chiaveSTDaRiga(const QString &riga)
{
    const SceltaDichiarazione s = sceltaDaRiga(riga);
    return {s.codazi, trimBlanks(s.cfd), trimBlanks(s.cf), s.codaziDichiarante};
}

// An empty or unreadable text gives zero, so a caller cannot tell a wrong text from a true 0 by
// this value alone.
Money valoreCasella(const QString &testo)
{
    return Money::fromText(trimBlanks(testo)).value_or(Money());
}

// It ends in eight dashes, which seqDaRiga cannot read as a number: choosing this line gives SEQ
// 0, the value MEMORIZZADATI takes for a new row.
const QString GestioneQuadroST::kRigaInserimento = QStringLiteral("-------- INSERIMENTO NUOVA RIGA --------");

GestioneQuadroST::GestioneQuadroST(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

// ---- tables ------------------------------------------------------------------

void GestioneQuadroST::APRITAB()
{
    Archivio &a = m_archivio;
    a.apriTabella(a.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    a.apriTabella(a.RS_TABMIN_SF, QStringLiteral("TABMIN_SF"));
    a.apriTabella(a.RS_QUADROST, QStringLiteral("QUADROST"));
}

void GestioneQuadroST::CHIUDITAB()
{
    Archivio &a = m_archivio;
    chiudiTabelle({&a.RS_FRONTESPIZIO, &a.RS_QUADROST, &a.RS_TABMIN_SF});
}

db::Recordset &GestioneQuadroST::rsQuadroST()
{
    return tabellaAperta(m_archivio.RS_QUADROST, QStringLiteral("QUADROST"));
}

db::Recordset &GestioneQuadroST::rsFrontespizio()
{
    return tabellaAperta(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
}

// ---- declarations ----------------------------------------------------------------

QStringList GestioneQuadroST::LISTADICHIARAZIONI(OrdineDichiarazioni ordine)
{
    return listaDichiarazioni(db(), ordine, QStringLiteral("Anagrafica sostituto da integrare"));
}

// ---- rows ----------------------------------------------------------------------

QStringList GestioneQuadroST::LISTAQUADROST(const ChiaveST &chiave)
{
    // The insertion line comes first and is there even when the company has no rows, so the first
    // stored row is at index 1.
    QStringList righe{kRigaInserimento};
    auto q = db().openQuery(righeDellaDitta(QStringLiteral("QUADROST"), QStringLiteral("SEQ, ST_1, ST_10"),
                                            QStringLiteral("ST_1, ST_10, SEQ")),
                            chiaveDitta(chiave));
    int posizione = 0;
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        ++posizione;
        // The position is counted afresh at each listing and is only for the reader; the last
        // eight digits are the SEQ that identifies the row. The third row with SEQ 41 starts with
        // "Riga numero 00000003" and ends with "00000041".
        righe << QStringLiteral("Riga numero ") + QStringLiteral("%1").arg(posizione, 8, 10, QLatin1Char('0')).right(8)
                     + QString(30, QLatin1Char(' '))
                     + QStringLiteral("%1").arg(q->field(QStringLiteral("SEQ")).toInt(), 8, 10, QLatin1Char('0')).right(8);
    }
    return righe;
}

// Finds the key under which the row is really filed. The row may lie under an empty CFS or the
// declarant's code, where a seek with the key chosen on the screen would miss it.
db::Params GestioneQuadroST::chiaveRiga(const ChiaveST &chiave, std::int64_t seq)
{
    // The key as chosen is the fallback when the query finds no such row; the caller's seek then
    // decides whether the row exists.
    db::Params k = chiaveRighe(chiave);
    k.push_back(db::Value(seq));
    db::Params ditta = chiaveDitta(chiave);
    ditta.push_back(db::Value(seq));
    // The company's own selection is the inner query, so a SEQ that belongs to another company is
    // not picked up. ?5 is the SEQ appended after the four company parameters.
    auto q = db().openQuery(QStringLiteral("SELECT CODAZI, CFD, CFS FROM (%1) WHERE SEQ = ?5")
                                .arg(righeDellaDitta(QStringLiteral("QUADROST"), QStringLiteral("CODAZI, CFD, CFS, SEQ"),
                                                     QString())),
                            ditta);
    if (!q->eof())
        k = {q->field(0), q->field(1), q->field(2), db::Value(seq)};
    return k;
}

// Reads the SEQ that LISTAQUADROST put in the last eight characters. A shorter line or a text that
// is no number gives 0, which loads and deletes refuse and a store takes as a new row.
std::int64_t GestioneQuadroST::seqDaRiga(const QString &riga)
{
    if (riga.size() < 8)
        return 0;
    bool ok = false;
    const std::int64_t seq = riga.right(8).trimmed().toLongLong(&ok);
    return ok ? seq : 0;
}

// The texts of a new row. Each value is one that casellaVuota counts as empty, so storing the form
// untouched is refused as having no data.
TestiCampi GestioneQuadroST::pulito()
{
    TestiCampi testi;
    const QString zero = Money().format(QStringLiteral("##########0.#0"));
    testi[st::Mese] = QStringLiteral("00");
    testi[st::Anno] = QStringLiteral("0000");
    for (int n : st::Importi)
        testi[n] = zero;
    // The region starts as empty text, not "00": casellaVuota would take "00" for a filled box.
    testi[st::Note] = testi[st::Eventi] = testi[st::Tributo] = testi[st::Regione] = QString();
    testi[st::Tesoreria] = QStringLiteral("0");
    return testi;
}

std::optional<TestiCampi> GestioneQuadroST::CARICADATI(const ChiaveST &chiave, std::int64_t seq)
{
    db::Recordset &rs = rsQuadroST();
    const db::Params k = chiaveRiga(chiave, seq);
    // Nothing is returned for a new row or for one deleted since the list was filled. m_mostrata
    // keeps its earlier value in that case.
    if (seq <= 0 || !rs.seek(k))
        return std::nullopt;
    // The picture is kept together with its SEQ, so MEMORIZZADATI can tell whether it belongs to
    // the row being stored.
    m_mostrata = {seq, rigaMostrata(rs)};
    TestiCampi testi;
    const QString periodo = rs.text(QStringLiteral("ST_1"));
    // ST_1 is "YYYYMM": "200203" fills the boxes with "03" and "2002". periodoMemorizzato joins
    // them again.
    testi[st::Mese] = periodo.mid(4, 2);
    testi[st::Anno] = periodo.left(4);
    for (int n : st::Importi)
        testi[n] = formatoImporto(rs.field(QStringLiteral("ST_%1").arg(n)));
    testi[st::Note] = trimBlanks(rs.text(QStringLiteral("ST_7")));
    testi[st::Eventi] = trimBlanks(rs.text(QStringLiteral("ST_8")));
    testi[st::Tributo] = trimBlanks(rs.text(QStringLiteral("ST_10")));
    testi[st::Tesoreria] = rs.text(QStringLiteral("ST_12")) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    // One digit is widened to two, so "3" shows as "03". MEMORIZZADATI turns a "00" in this box
    // back into the empty text.
    testi[st::Regione] = padLeftZeros(trimBlanks(rs.text(QStringLiteral("ST_13"))), 2);
    return testi;
}

// ---- checks and store ------------------------------------------------------------

namespace {

// ST_1 as the row stores the two boxes: "YYYYMM".
QString periodoMemorizzato(const TestiCampi &testi)
{
    // Both boxes are padded before they are joined: month "3" and year "2002" give "200203", and
    // two empty boxes give "000000".
    return padLeftZeros(trimBlanks(t(testi, st::Anno)), 4) + padLeftZeros(trimBlanks(t(testi, st::Mese)), 2);
}

} // namespace

// Returns 0 when the texts may be stored and 1 after a refusal. The checks run in a fixed order
// and stop at the first refusal, except for a wrong note letter, which lets the tax code and
// region checks run first. Nothing is written here.
int GestioneQuadroST::CONTROLLOCAMPI(const TestiCampi &testi, const Segnala &segnala)
{
    auto rifiuta = [&](int casella, bool segna, const QString &messaggio) {
        // The callback is optional. It runs before the message, so the box is already pointed out
        // while the user reads it.
        if (segnala)
            segnala(casella, segna);
        m_messaggi.show(messaggio, m_titolo, Icon::Information, Buttons::Ok);
        return 1;
    };
    int vuoti = 0;
    for (int n : st::Caselle)
        vuoti += casellaVuota(testi, n) ? 1 : 0;
    // Only a form with every box empty is refused here. This comes first, since the amount check
    // further down would otherwise answer an untouched form with a less fitting message.
    if (vuoti == int(std::size(st::Caselle)))
        return rifiuta(st::Mese, false, QStringLiteral("Nessun dato inserito non procedo alla memorizzazione"));

    // Money counts in cents, so 1200 is the value 12.00: month 12 passes and 13 is refused. An
    // empty month is left to the period check below.
    if (!casellaVuota(testi, st::Mese) && valoreCasella(t(testi, st::Mese)) > Money::fromCents(1200))
        return rifiuta(st::Mese, true, QStringLiteral("Periodo di rifemento 'MESE ERRATO'"));
    // 190000 cents is the value 1900.00, so 1900 is the first year accepted. An empty year is not
    // refused at this point.
    if (!casellaVuota(testi, st::Anno) && valoreCasella(t(testi, st::Anno)) < Money::fromCents(190000))
        return rifiuta(st::Anno, true, QStringLiteral("Periodo di riferimento 'ANNO NON VALIDO'"));
    // The period as it is stored must be one the submission file takes: a
    // month and a year, or neither (the same check the generation makes).
    if (valoreErrato(QStringLiteral("QUADROST"), QStringLiteral("ST_1"), periodoMemorizzato(testi)))
        return rifiuta(valoreZero(t(testi, st::Mese)) ? st::Mese : st::Anno, true,
                       QStringLiteral("Periodo di riferimento incompleto: indicare mese e anno, oppure nessuno dei due"));
    if (somma(testi, {st::Ritenute, st::Eccesso, st::Compensate, st::Versato, st::Interessi}).isZero())
        return rifiuta(st::Ritenute, true, QStringLiteral("Nessun importo inserito"));

    int errore = 0;
    const QString note = t(testi, st::Note);
    const int lunghezza = int(trimBlanks(note).size());
    for (int i = 0; i < lunghezza && i < note.size(); ++i) {
        // Upper case is used for the comparison alone, so "a" passes as "A" and the text keeps its
        // case. The loop stops at the first wrong letter, so one message is shown however many
        // there are.
        const QChar c = note.at(i).toUpper();
        if (!kCodiciNoteST.contains(c)) {
            // The checks go on: a missing tax code or a bad region is told too.
            errore = rifiuta(st::Note, true,
                             QStringLiteral("Campo NOTE codifica non valida ") + c + kCR + kCR
                                 + QStringLiteral("Codifica valida A B C D E K L M N P Q"));
            break;
        }
    }
    // A row whose only amounts are in Eccesso or Compensate may go without a tax code; the other
    // three amounts call for one.
    if (!somma(testi, {st::Ritenute, st::Versato, st::Interessi}).isZero() && trimBlanks(t(testi, st::Tributo)).isEmpty())
        return rifiuta(st::Tributo, true, QStringLiteral("Codice tributo mancante"));
    if (!codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Regioni, trimBlanks(t(testi, st::Regione))))
        return rifiuta(st::Regione, true,
                       QStringLiteral("Codifica  regione 'NON VALIDO'") + kCR + kCR
                           + QStringLiteral("Codifica valida DA 1 A 21 "));
    // A wrong note has been told already. Returning here keeps the general check below from adding
    // another message for the same store.
    if (errore)
        return errore;
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes.
    if (const auto r = casellaRifiutata(catalogoQuadroST(), testi))
        return rifiuta(r->numero, true, r->messaggio);
    return 0;
}

// Checks the texts, stores the row and marks the cover page. seq above 0 updates that row,
// otherwise a new one is added. The texts are taken by value because the region box may be
// changed, and they go back in esito.testi on each return, so the form can show what was kept.
EsitoMemorizzazioneST GestioneQuadroST::MEMORIZZADATI(const ChiaveST &chiave, std::int64_t seq, TestiCampi testi,
                                                      const Segnala &segnala)
{
    EsitoMemorizzazioneST esito;
    esito.errore = CONTROLLOCAMPI(testi, segnala);
    if (esito.errore == 1) {
        esito.testi = std::move(testi);
        return esito;
    }
    // "00" in the region box stores the empty text and empties the box.
    QString regione;
    if (trimBlanks(t(testi, st::Regione)) == QLatin1String("00"))
        testi[st::Regione] = QString();
    else
        regione = padLeftZeros(trimBlanks(t(testi, st::Regione)), 2);
    // An optional hook between the checks and the transaction. What it changes in the archive is
    // still noticed, since the declaration and the row are sought again afterwards.
    if (dopoIControlli)
        dopoIControlli();

    // The row is filed under the key chosen on the screen: the declaration
    // (and the linked company) it names is sought again here, and an edited
    // row must still be there; a row gone is never added again as new.
    QString rifiuto;
    {
        // The block ends the transaction before any refusal is shown, so it does not stay open
        // while a message waits for an answer. A refusal leaves the block without reaching commit.
        db::Transaction tr(db());
        db::Recordset &rs = rsQuadroST();
        // Taken before CODAZI and CFS are rewritten below: the seek needs the key the row has now,
        // not the one it will get.
        const db::Params k = chiaveRiga(chiave, seq);
        const std::optional<QString> dichiarante = dichiaranteDellaRiga(db(), chiave.codazi, chiave.cfd, chiave.cfs);
        if (!dichiarante) {
            rifiuto = kDichiarazioneNonTrovata;
        } else if (seq > 0 && !rs.seek(k)) {
            rifiuto = kRigaNonTrovata;
        } else {
            if (seq > 0) {
                // Written over the row as it was shown: when another
                // workstation changed it since, the update is refused.
                modificaMostrata(rs, m_mostrata && m_mostrata->first == seq ? std::optional(m_mostrata->second)
                                                                            : std::nullopt);
                // A row filed with an empty CFS or under the declarant's
                // code takes its company's key as it is stored again.
                rs.setField(QStringLiteral("CODAZI"), companyCode(chiave.codazi));
                rs.setField(QStringLiteral("CFS"), fiscalKey(chiave.cfs));
            } else {
                // SEQ is not set for a new row; it is read back from the stored record after the
                // update.
                rs.addNew();
                rs.setField(QStringLiteral("CODAZI"), companyCode(chiave.codazi));
                rs.setField(QStringLiteral("CFD"), fiscalKey(chiave.cfd));
                rs.setField(QStringLiteral("CFS"), fiscalKey(chiave.cfs));
            }
            // From here on the fields are the same for a new and an edited row; the branches above
            // differ only in how the record is opened and which key fields are set.
            rs.setField(QStringLiteral("ST_1"), periodoMemorizzato(testi));
            // The box number is also the field number: box n goes to ST_n, as CARICADATI reads it.
            // An empty box stores 0, not null.
            for (int n : st::Importi)
                rs.setField(QStringLiteral("ST_%1").arg(n), valoreCasella(t(testi, n)).toDouble());
            rs.setField(QStringLiteral("ST_7"), t(testi, st::Note));
            rs.setField(QStringLiteral("ST_8"), t(testi, st::Eventi));
            rs.setField(QStringLiteral("ST_10"), t(testi, st::Tributo));
            rs.setField(QStringLiteral("ST_12"), t(testi, st::Tesoreria) == QLatin1String("1") ? QStringLiteral("1")
                                                                                                : QStringLiteral("0"));
            rs.setField(QStringLiteral("ST_13"), regione);
            try {
                rs.update();
            } catch (const db::DbError &e) {
                // Only a row changed or deleted elsewhere becomes a refusal told to the user. Any
                // other archive error goes on to the caller, and commit is not reached.
                if (e.code() != db::ErrDataChanged && e.code() != db::ErrRecordDeleted)
                    throw;
                rifiuto = kModificataAltrove;
            }
        }
        if (rifiuto.isEmpty()) {
            rs.moveToLastModified();
            // Needed for a new row above all: with the SEQ in the result, the caller can store
            // again as an edit instead of adding a second row.
            esito.seq = rs.field(QStringLiteral("SEQ")).toInt();
            // What the screen holds from now on is the row as stored.
            m_mostrata = {esito.seq, rigaMostrata(rs)};

            // The row first, then the cover page of the declaration found
            // above, so that a linked company's rows mark their declarant's
            // return.
            db::Recordset &fr = rsFrontespizio();
            // The page is written only while its mark reads as 0, so a return already marked is
            // left alone. A missing cover page does not stop the store: the row is committed
            // without it.
            if (fr.seek({*dichiarante, fiscalKey(chiave.cfd)})
                && leadingNumber(trimBlanks(fr.text(QStringLiteral("FR_45")))) == 0) {
                fr.edit();
                fr.setField(QStringLiteral("FR_45"), QStringLiteral("1"));
                fr.update();
            }
            // One commit covers the row and the mark, so an error on the cover page does not leave
            // a stored row with its return unmarked.
            tr.commit();
        }
    }
    // Reported with the same errore 1 as a failed check, but without calling segnala: no single
    // box is at fault. The user's texts go back with the result.
    if (!rifiuto.isEmpty()) {
        m_messaggi.show(rifiuto, m_titolo, Icon::Information, Buttons::Ok);
        esito.errore = 1;
        esito.testi = std::move(testi);
        return esito;
    }
    esito.testi = std::move(testi);
    return esito;
}

// ---- deletion ------------------------------------------------------------------

bool GestioneQuadroST::confermaCancellazione()
{
    // This only asks. CANCELLARIGA deletes without a question of its own, so the caller has to ask
    // first.
    return m_messaggi.show(QStringLiteral("Vuoi cancellare la riga corrente"), m_titolo, Icon::Critical, Buttons::YesNo)
           == Answer::Yes;
}

std::int64_t GestioneQuadroST::righeDellaDichiarazione(const ChiaveST &chiave)
{
    // Counts across the whole return: the rows under the declarant's code and those of the
    // companies whose ASOST_10 names it. The code is passed twice because each "?" takes its own
    // value.
    const QString dichiarante = companyCode(chiave.codaziDichiarante);
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM QUADROST WHERE CFD = ? AND (CODAZI = ? OR CODAZI IN "
                                      "(SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?))"),
                       {fiscalKey(chiave.cfd), dichiarante, dichiarante})
        .toInt();
}

// Deletes the row and, with the last one of the return, clears the mark on the cover page. False
// means that nothing was deleted, either for a new row or for one already gone; no message is
// shown here.
bool GestioneQuadroST::CANCELLARIGA(const ChiaveST &chiave, std::int64_t seq)
{
    db::Transaction tr(db());
    db::Recordset &rs = rsQuadroST();
    const db::Params k = chiaveRiga(chiave, seq);
    if (seq <= 0 || !rs.seek(k))
        return false;
    // The deletion precedes the count, so the row no longer weighs in it. If the declarant has no
    // rows left but a linked company still has one, the count is 1 and the mark stays.
    rs.deleteCurrent();
    // No row left in the return: section ST is no longer declared.
    if (righeDellaDichiarazione(chiave) == 0) {
        db::Recordset &fr = rsFrontespizio();
        // The page sought is the declarant's, also when the deleted row was a linked company's. A
        // mark that is already "0" is not written again.
        if (fr.seek({companyCode(chiave.codaziDichiarante), fiscalKey(chiave.cfd)})
            && fr.text(QStringLiteral("FR_45")) != QLatin1String("0")) {
            fr.edit();
            fr.setField(QStringLiteral("FR_45"), QStringLiteral("0"));
            fr.update();
        }
    }
    // The deletion and the cleared mark become final together.
    tr.commit();
    return true;
}

// ---- pick lists ------------------------------------------------------------------

QStringList GestioneQuadroST::righeNote()
{
    // The letters that open an entry are the ones CONTROLLOCAMPI names in its message, so a code
    // added here must be added there and to kCodiciNoteST. Lines starting with four blanks
    // continue the entry above.
    static const char *const righe[] = {
        "A - se il sostituto ha effettuato i versamenti alla",
        "    scadenza  prevista dall'art. 2, comma 1, del D.P.R.",
        "    n. 445 del 1997",
        "B - se il versamento si riferisce a ritenute operate ai",
        "    sensi degli artt. 23 e 24 del D.P.R. n. 600 del 1973,",
        "    su somme e valori relativi al 2002 erogati entro il",
        "    12 gennaio 2003",
        "C - se l'importo indicato nel punto 5 è parte di un",
        "    versamento cumulativo relativo a ritenute effettuate",
        "    in piu' mesi",
        "D - se il codice tributo e' stato oggetto di comunicazione",
        "    all' ufficio locale dell'Agenzia delle Entrate",
        "E - se il codice regione è stato oggetto di comunicazione",
        "    all' ufficio locale dell'Agenzia delle Entrate",
        "K - se nel rigo sono riportati i dati delle ritenute,",
        "    operate dal soggetto estinto nei casi di operazioni",
        "    societarie straordinarie o di successioni, il cui",
        "    versamento e' esposto nel prospetto ST intestato al",
        "    soggetto che prosegue l'attivita'",
        "L - se nel rigo sono riportati i dati del versamento,",
        "    effettuato dal soggetto che prosegue l'attivita'",
        "    nei casi di operazioni societarie straordinarie o",
        "    di successioni, relativo a ritenute indicate nel",
        "    prospetto ST intestato al soggetto estinto",
        "M - se nel rigo sono riportati i dati dell'ammontare",
        "    complessivo delle residue rate di addizionale",
        "    regionale all'IRPEF non prelevate per effetto del",
        "    passaggio di dipendenti con prosecuzione del rapporto",
        "    di lavoro, senza estinzione del precedente sostituto",
        "    d'imposta",
        "N - se nel rigo sono riportati i dati dell'ammontare",
        "    complessivo delle residue rate di addizionale comunale",
        "    all'IRPEF non prelevate per effetto del passaggio di",
        "    dipendenti con prosecuzione del rapporto di lavoro,",
        "    senza estinzione del precedente sostituto d'imposta",
        "P - se nel rigo sono riportati i dati dell'ammontare",
        "    complessivo delle residue rate di addizionale",
        "    regionale all'IRPEF prelevate dal successivo sostituto",
        "    d'imposta per effetto del passaggio di dipendenti con",
        "    prosecuzione del rapporto di lavoro, senza estinzione",
        "    del precedente sostituto d'imposta",
        "Q - se nel rigo sono riportati i dati dell'ammontare",
        "    complessivo delle residue rate di addizionale",
        "    comunale all'IRPEF prelevate  dal successivo sostituto",
        "    d'imposta per effetto del passaggio di dipendenti",
        "    con prosecuzione del rapporto di lavoro, senza estinzione",
        "    del precedente sostituto d’imposta",
    };
    QStringList r;
    // The texts hold accented letters and typographic apostrophes, so they must be read as UTF-8
    // and this source saved in it.
    for (const char *riga : righe)
        r << QString::fromUtf8(riga);
    return r;
}

QStringList GestioneQuadroST::righeEventi()
{
    // Laid out like the note list: a letter opens an entry, four blanks continue it. The letters
    // run from A to G and then Z.
    static const char *const righe[] = {
        "A - se il sostituto d'imposta ha fruito della sospensione",
        "    dei termini relativi ai versamenti delle ritenute alla",
        "    fonte prevista dall’art. 1 del D.L. 23 dicembre 1993,",
        "    n. 532, convertito dalla L. 17 febbraio 1994, n. 111",
        "    e dall'art.6 del D.L. 2 ottobre 1995, n. 415, convertito,",
        "    con modificazioni, dalla L. 29 novembre 1995, n. 507 a",
        "    favore delle piccole e medie imprese creditrici del",
        "    soppresso EFIM",
        "B - se il sostituto d'imposta ha fruito delle agevolazioni",
        "    di cui all’art. 20, comma 2, della L.23 febbraio 1999,",
        "    n. 44, previste per le vittime di richiesta estorsive",
        "    ed dell’usura",
        "C - se il sostituto d'imposta ha fruito della sospensione",
        "    (dal 31 ottobre 2002 fino al 31 marzo 2003) dei termini",
        "    relativi ai versamenti delle ritenute alla fonte prevista",
        "    dai decreti 14 novembre 2002 (G.U.n.270 del 18 nov.2002)",
        "    e 15 novembre 2002 (G.U.n.272 del 20 novembre 2002)",
        "    emanati a seguito degli eventi sismici verificatisi in",
        "    data 31 ottobre 2002 nel territorio delle province di",
        "    Campobasso e Foggia",
        "D - se il sostituto d'imposta ha fruito della sospensione",
        "    (dal 29 ottobre 2002 fino al 31 marzo 2003) dei termini",
        "    relativi ai versamenti delle ritenute alla fonte prevista",
        "    dal decreto 14 novembre 2002 (G.U.n.270 del 18 nov. 2002)",
        "    emanato a seguito dell’eruzione del vulcano Etna verificatasi",
        "    dal 29 ottobre 2002 nella provincia di Catania",
        "E - se il sostituto d'imposta ha fruito della sospensione",
        "    (dal 25 novembre 2002 fino al 31 marzo 2003) dei termini",
        "    relativi ai versamenti delle ritenute alla fonte prevista",
        "    dal decreto 5 dicembre 2002 (G.U. n. 288 del 9 dicembre 2002)",
        "    emanato a seguito degli eventi alluvionali verificatisi dal",
        "    25 novembre 2002 nel territorio delle regioni Liguria, Lombardia,",
        "    Piemonte, Veneto, Friuli Venezia Giulia ed Emilia Romagna",
        "F - se il sostituto d’imposta ha fruito della sospensione",
        "    (dal 18 aprile 2002 fino al 31 ottobre 2002) dei termini",
        "    relativi ai versamenti delle ritenute alla fonte prevista",
        "    dal decreto 28 giugno 2002 (G.U. n.156 del 5 luglio 2002)",
        "    emanato a seguito dell’evento che ha interessato il",
        "    'grattacielo Pirelli'",
        "G - se il sostituto d’imposta ha fruito del differimento al",
        "    17 aprile 2002 dei termini relativi ai versamenti delle",
        "    ritenute alla fonte scadenti in data 16 aprile 2002 previsto",
        "    dal decreto 24 maggio 2002 (G.U. n.129 del 4 giugno 2002) a",
        "    seguito dello sciopero generale del giorno 16 aprile 2002",
        "Z - in caso di agevolazioni previste da altre disposizioni",
    };
    QStringList r;
    for (const char *riga : righe)
        r << QString::fromUtf8(riga);
    return r;
}

// Index 0 gives the notes and 1 the events, both fixed texts; any other index reads the tax codes
// from TABMIN_SF at each call.
QStringList GestioneQuadroST::righeListaCodici(int indice)
{
    if (indice == 0)
        return righeNote();
    if (indice == 1)
        return righeEventi();
    QStringList righe;
    db::Recordset &tab = tabellaAperta(m_archivio.RS_TABMIN_SF, QStringLiteral("TABMIN_SF"));
    // The code is kept as stored and only the description is trimmed; one blank parts them, so the
    // code stays at the start of the line.
    for (tab.moveFirst(); !tab.eof(); tab.moveNext())
        righe << tab.text(QStringLiteral("cod_tmsf")) + QLatin1Char(' ') + trimBlanks(tab.text(QStringLiteral("descr_tmsf")));
    return righe;
}

// Adds a picked code once, whatever its case: "AB" with "C" gives "ABC", while "ab" with "B" stays
// "ab". An empty code changes nothing. Blanks around the note are dropped before the code is
// added, so the letters stay together.
QString GestioneQuadroST::aggiungiNota(const QString &note, const QString &codice)
{
    if (codice.isEmpty() || note.contains(codice, Qt::CaseInsensitive))
        return note;
    return trimBlanks(note) + codice;
}

} // namespace kv
